#include "python_xfer_callback.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "interpreter_lock.h"
#include "python_call_gate.h"
#include "python_error_text.h"
#include "xfer_data_class.h"

namespace {

// One reference to a Python object, given up with the interpreter lock held. When no lock can
// be had (the interpreter is shutting down or has gone), the reference is left as it is.
class PythonReference {
  public:
    explicit PythonReference(py::object object) : object(object.release().ptr()) {}
    ~PythonReference() {
        if (!interpreterRunning()) {
            return;
        }
        if (PyGILState_Check()) {
            Py_DECREF(object);
            return;
        }
        if (SdkThreadPythonCall call{}) {
            Py_DECREF(object);
        }
    }

    PythonReference(const PythonReference &) = delete;
    PythonReference &operator=(const PythonReference &) = delete;

    PyObject *const object;
};

// Calls the callable with the frame; the lock is held. The frame's Python object is expired
// before the frame goes away. Returns the description of the callable's error, if it raised.
std::optional<std::string> callWithFrame(PyObject *callable, XferData *frame) {
    try {
        const py::object frameObject = callbackFrameObject(frame);
        PyObject *result = PyObject_CallOneArg(callable, frameObject.ptr());
        expireCallbackFrame(frameObject, frame);
        if (result == nullptr) {
            return takePythonErrorText();
        }
        Py_DECREF(result);
        return std::nullopt;
    } catch (py::error_already_set &raised) {
        // Described here, while the lock is held: describing it later would take the lock again.
        raised.restore();
        return takePythonErrorText();
    }
}

class PythonXferCallback {
  public:
    explicit PythonXferCallback(py::object callable)
        : callable(std::make_shared<PythonReference>(std::move(callable))) {}

    void operator()(XferData *frame) const {
        std::optional<std::string> error;
        {
            const SdkThreadPythonCall call;
            if (!call) {
                return;  // Python can no longer be called: the frame is dropped
            }
            error = callWithFrame(callable->object, frame);
        }
        if (error) {
            throw XferCallbackError(std::move(*error));
        }
    }

  private:
    std::shared_ptr<const PythonReference> callable;
};

}  // namespace

XferCallback pythonXferCallback(py::object callable) {
    return PythonXferCallback(std::move(callable));
}
