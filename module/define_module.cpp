#include <pybind11/numpy.h>

#include "bindings.h"

namespace {

constexpr const char *moduleDoc =
    "Python wrapper for SDK(KSVLIB) of the VALDOR high-speed camera \n"
    "See README to more instruction to control package \n"
    "Notice: the SDK libraries must lie in the folder of this module.";

}  // namespace

// Registers everything in the order that Python sees as the module's namespace order.
void defineModule(py::module_ &m) {
    m.doc() = moduleDoc;
    defineEnumerations(m);
    defineConstants(m);
    defineModuleFunctions(m);
    defineCameraFactory(m);
    defineCamera(m);
    defineValueRecords(m);
    defineXferData(m);
    defineDecoder(m);
    defineCleanup(m);
    defineExceptionTypes(m);
    registerExceptionTranslator();
    // The binding library's first look-up of NumPy lets go of the interpreter lock for a moment.
    // Done here, on the importing thread, it cannot fall to a daemon thread's first array while
    // the interpreter exits, where taking the lock back would end the process. Without NumPy
    // the module still imports; what needs an array fails when it is called.
    try {
        py::detail::npy_api::get();
    } catch (const py::error_already_set &) {
    }
}
