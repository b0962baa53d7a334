#include "python_error_text.h"

#include "bindings.h"

#include <frameobject.h>

#include <optional>
#include <utility>

namespace {

// What is written in place of the message when the text cannot be formed.
constexpr const char *unformedMessageNote = "(the exception's message could not be formed)";

// The error taken from the thread, normalized: its type, exception object and traceback.
struct TakenError {
    py::object type;
    py::object value;
    py::object trace;
};

TakenError takeError() {
    TakenError error;
#if PY_VERSION_HEX >= 0x030C0000
    error.value = py::reinterpret_steal<py::object>(PyErr_GetRaisedException());
    if (error.value) {
        error.type = py::reinterpret_borrow<py::object>(
            reinterpret_cast<PyObject *>(Py_TYPE(error.value.ptr())));
        error.trace =
            py::reinterpret_steal<py::object>(PyException_GetTraceback(error.value.ptr()));
    }
#else
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *trace = nullptr;
    PyErr_Fetch(&type, &value, &trace);
    PyErr_NormalizeException(&type, &value, &trace);
    error.type = py::reinterpret_steal<py::object>(type);
    error.value = py::reinterpret_steal<py::object>(value);
    error.trace = py::reinterpret_steal<py::object>(trace);
#endif
    return error;
}

const char *typeName(PyObject *type) {
    return PyType_Check(type) ? reinterpret_cast<PyTypeObject *>(type)->tp_name
                              : Py_TYPE(type)->tp_name;
}

// A text object as UTF-8, with what UTF-8 cannot hold written as backslash escapes. Nothing
// when it is no text object.
std::optional<std::string> utf8(PyObject *text) {
    const auto bytes = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(text, "utf-8", "backslashreplace"));
    if (!bytes) {
        return std::nullopt;
    }
    char *buffer = nullptr;
    Py_ssize_t length = 0;
    if (PyBytes_AsStringAndSize(bytes.ptr(), &buffer, &length) == -1) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

#if PY_VERSION_HEX >= 0x030B0000
// The notes, as the binding layer writes a list of them: a line with their count, then each
// note. Notes are any sequence of texts: a list, a tuple or a sequence class; a text itself is
// not a sequence of notes. Nothing when the notes are no such sequence or hold something else
// than texts; a Python error may then be left set.
std::optional<std::string> notesText(PyObject *notes) {
    if (PyUnicode_Check(notes) || PyBytes_Check(notes) || !PySequence_Check(notes)) {
        return std::nullopt;
    }
    const Py_ssize_t count = PySequence_Size(notes);
    if (count < 0) {
        return std::nullopt;
    }
    std::string text = "\n__notes__ (len=" + std::to_string(count) + "):";
    for (Py_ssize_t i = 0; i < count; ++i) {
        // A reference of its own: a sequence class can drop its items while it is asked.
        const auto item = py::reinterpret_steal<py::object>(PySequence_GetItem(notes, i));
        if (!item) {
            return std::nullopt;
        }
        const std::optional<std::string> note = utf8(item.ptr());
        if (!note) {
            return std::nullopt;
        }
        text += '\n';
        text += *note;
    }
    return text;
}
#endif

// The message, and on interpreters that have them the exception's notes. Nothing when a part
// cannot be formed; a Python error may then be left set.
std::optional<std::string> messageText(PyObject *value) {
    const auto text = py::reinterpret_steal<py::object>(PyObject_Str(value));
    if (!text) {
        return std::nullopt;
    }
    std::optional<std::string> message = utf8(text.ptr());
    if (!message) {
        return std::nullopt;
    }
#if PY_VERSION_HEX >= 0x030B0000
    const auto notes =
        py::reinterpret_steal<py::object>(PyObject_GetAttrString(value, "__notes__"));
    if (!notes) {
        PyErr_Clear();  // no notes
        return message;
    }
    const std::optional<std::string> noteLines = notesText(notes.ptr());
    if (!noteLines) {
        return std::nullopt;
    }
    *message += *noteLines;
#endif
    return message;
}

// The frames from the deepest of the traceback outwards, one line each. Nothing when a name
// cannot be formed.
std::optional<std::string> traceText(PyObject *trace) {
    auto *entry = reinterpret_cast<PyTracebackObject *>(trace);
    while (entry->tb_next != nullptr) {
        entry = entry->tb_next;
    }
    std::string text = "\n\nAt:\n";
    auto frame = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject *>(entry->tb_frame));
    while (frame) {
        auto *framePointer = reinterpret_cast<PyFrameObject *>(frame.ptr());
        const auto code = py::reinterpret_steal<py::object>(
            reinterpret_cast<PyObject *>(PyFrame_GetCode(framePointer)));
        const auto *codePointer = reinterpret_cast<PyCodeObject *>(code.ptr());
        const std::optional<std::string> file = utf8(codePointer->co_filename);
        const std::optional<std::string> function = utf8(codePointer->co_name);
        if (!file || !function) {
            return std::nullopt;
        }
        text += "  " + *file + '(' + std::to_string(PyFrame_GetLineNumber(framePointer)) +
                "): " + *function + '\n';
        frame = py::reinterpret_steal<py::object>(
            reinterpret_cast<PyObject *>(PyFrame_GetBack(framePointer)));
    }
    return text;
}

// The whole description; nothing when a part cannot be formed.
std::optional<std::string> formedText(const TakenError &error) {
    std::string text = typeName(error.type.ptr());
#if PY_VERSION_HEX >= 0x030C0000
    if (PyObject_HasAttrString(error.value.ptr(), "__notes__") == 1) {
        text += "[WITH __notes__]";
    }
    PyErr_Clear();
#endif
    std::optional<std::string> message = messageText(error.value.ptr());
    if (!message) {
        return std::nullopt;
    }
    text += ": ";
    text += message->empty() ? "<EMPTY MESSAGE>" : *message;
    if (error.trace) {
        std::optional<std::string> trace = traceText(error.trace.ptr());
        if (!trace) {
            return std::nullopt;
        }
        text += *trace;
    }
    return text;
}

}  // namespace

std::string takePythonErrorText() {
    const TakenError error = takeError();
    if (!error.value) {
        return std::string(unformedMessageNote) + '\n';  // no error was set
    }
    std::optional<std::string> text = formedText(error);
    PyErr_Clear();  // an error raised while forming the text
    if (text) {
        return std::move(*text);
    }
    return std::string(typeName(error.type.ptr())) + ": " + unformedMessageNote + '\n';
}
