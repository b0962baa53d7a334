// Camera methods of the continuous transfer, of single frames and of the camera's decoder.
#include "camera_class.h"
#include "decoder.h"
#include "decoder_docstrings.h"
#include "docstring.h"
#include "python_call_gate.h"
#include "python_xfer_callback.h"
#include "xfer_data.h"

// The argument of beginXfer: a Python callable, or None, which beginXfer refuses with a message
// of its own. Anything else is refused by the argument conversion.
struct XferCallable {
    // The object keeps the callable (or None) referenced for as long as the XferCallable lives.
    py::object callable;
};

namespace pybind11 {
namespace detail {

// The specialization makes XferCallable a pybind11 argument type, rendered in signatures as
// collections.abc.Callable[[XferData], None] through the XferData pointer caster's name.
template <>
struct type_caster<XferCallable> {
    PYBIND11_TYPE_CASTER(XferCallable, const_name("collections.abc.Callable[[") +
                                           make_caster<XferData *>::name + const_name("], None]"));

    // The conversion flag is ignored, so the check is the same in both of pybind11's overload
    // passes.
    bool load(handle source, bool) {
        // Returning false makes pybind11 reject the call with its own TypeError. None is let
        // through so that beginXfer can raise a message that names the problem.
        if (!source.is_none() && !PyCallable_Check(source.ptr())) {
            return false;
        }
        // reinterpret_borrow adds a reference of its own, so the stored object stays valid after
        // the call's argument tuple is released.
        value.callable = reinterpret_borrow<object>(source);
        return true;
    }
};

}  // namespace detail
}  // namespace pybind11

namespace {

using Entry = Docstring::Entry;

std::string beginXferDoc() {
    return Docstring()
        .summary("Begin continuous transfer and start callback.")
        .paragraph({"The transfer runs on an internal thread, and the",
                    "callback to the given function starts at once."})
        .section("Parameters", {Entry{"function : function<void(XferData*)>",
                                      {"The callback function called with each frame."}}})
        .str();
}

// The trailing empty line puts a padded blank line between the paragraph and the closing quotes.
std::string endXferDoc() {
    return Docstring()
        .summary("Finish continuous transfer.")
        .paragraph({"Stops the internal transfer thread and the", "callback."})
        .line("")
        .str();
}

std::string isXferringDoc() {
    return Docstring()
        .summary("Check if continuous transfer is in progress.")
        .section("Returns", {Entry{"bool", {"True during transfer, false otherwise."}}})
        .str();
}

std::string grabDoc() {
    return Docstring()
        .summary("Grab the image data from the device.")
        .paragraph({"Returns one image as an XferData object holding",
                    "compressed data, which must be decoded with a",
                    "decoder to be treated as an image."})
        .paragraph({"While a transfer started by beginXfer runs, it",
                    "returns the latest frame without waiting; when no",
                    "new frame has arrived since the last call,",
                    "KSVException is raised with errorCode",
                    "KSV_ERROR_XFER_DATA_WAIT, which is expected when",
                    "polling faster than the camera's frame rate."})
        .section("Returns", {Entry{"data : Xferdata obj", {"The compressed data of one frame."}}})
        .str();
}

// The wrapper is bound instead of Camera::beginXfer, so that the SDK never receives a callback
// built from None.
void beginXfer(Camera &camera, const XferCallable &argument) {
    if (argument.callable.is_none()) {
        throw py::type_error(
            "beginXfer() needs a callable that takes one XferData; None cannot receive the "
            "frames.");
    }
    camera.beginXfer(pythonXferCallback(argument.callable));
}

}  // namespace

// Only beginXfer goes through a wrapper. The other four methods are bound as Camera members
// directly, and decoder takes its text from the decoder docstrings.
void defineCameraTransferMethods(CameraClass &camera) {
    camera.def("beginXfer", &beginXfer, beginXferDoc().c_str())
        .def("endXfer", &Camera::endXfer, endXferDoc().c_str())
        .def("isXferring", &Camera::isXferring, isXferringDoc().c_str())
        .def("decoder", &Camera::decoder, decoder_docs::cameraDecoder().c_str())
        .def("grab", &Camera::grab, grabDoc().c_str());
    // At exit, transfer threads stop calling Python before the interpreter is finalized.
    py::module_::import("atexit").attr("register")(py::cpp_function(&closePythonToSdkThreads));
}
