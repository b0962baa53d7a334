// The registration steps of the module body, one function per group, called in order by
// defineModule.
#ifndef PYKSVLIB_BINDINGS_H
#define PYKSVLIB_BINDINGS_H

#include <pybind11/pybind11.h>

namespace py = pybind11;

void defineModule(py::module_ &m);

void defineEnumerations(py::module_ &m);
void defineConstants(py::module_ &m);
void defineModuleFunctions(py::module_ &m);
void defineCameraFactory(py::module_ &m);
void defineCamera(py::module_ &m);
void defineValueRecords(py::module_ &m);
void defineXferData(py::module_ &m);
void defineDecoder(py::module_ &m);
void defineCleanup(py::module_ &m);
void defineExceptionTypes(py::module_ &m);
void registerExceptionTranslator();

#endif
