#include <exception>

#include <pybind11/gil_safe_call_once.h>

#include "bindings.h"
#include "ksv_exception.h"

namespace {

// The two Python exception types, made by the first run of the module body and kept for the
// life of the process (never released, so nothing is freed through a finalized interpreter).
PYBIND11_CONSTINIT py::gil_safe_call_once_and_store<py::exception<KSVException>> ksvExceptionType;
PYBIND11_CONSTINIT py::gil_safe_call_once_and_store<py::exception<WrapperException>>
    wrapperExceptionType;

void translateException(std::exception_ptr pending) {
    if (!pending) {
        return;
    }
    try {
        std::rethrow_exception(pending);
    } catch (const KSVException &e) {
        const py::object type = ksvExceptionType.get_stored();
        py::object instance = type(py::str(e.what()));
        instance.attr("errorCode") = py::int_(e.errorCode);
        PyErr_SetObject(type.ptr(), instance.ptr());
    } catch (const WrapperException &e) {
        const py::object type = wrapperExceptionType.get_stored();
        const py::object instance = type(py::str(e.what()));
        PyErr_SetObject(type.ptr(), instance.ptr());
    }
}

}  // namespace

void defineExceptionTypes(py::module_ &m) {
    ksvExceptionType.call_once_and_store_result(
        [&] { return py::exception<KSVException>(m, "KSVException", PyExc_RuntimeError); });
    wrapperExceptionType.call_once_and_store_result(
        [&] { return py::exception<WrapperException>(m, "WrapperException", PyExc_RuntimeError); });
}

void registerExceptionTranslator() {
    py::register_exception_translator(&translateException);
}
