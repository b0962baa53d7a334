// The module's entry point: the interpreter-version check, the refusal of sub-interpreters, and
// the multi-phase definition whose exec step runs defineModule once per interpreter.
//
// The module runs only in the main interpreter: the SDK and the exception types are process-wide.
// The entry and the definition are those that PYBIND11_MODULE generates, with a sub-interpreter
// refused at two places that pybind11 gives no hook for. Until 3.12 a sub-interpreter's import
// calls the entry in that sub-interpreter, and pybind11's set-up there takes the interpreter lock
// through the thread's own state, which waits forever on 3.9 to 3.11 for the lock the importing
// thread already holds: the entry refuses before that set-up. From 3.13 the entry always runs in
// the main interpreter, and the create step is the first to run in the sub-interpreter.
#include "bindings.h"

namespace {

// Sets ImportError and returns true when the running interpreter is not the main one.
bool refuseSubInterpreter() {
    PyInterpreterState *interpreter = PyInterpreterState_Get();
    if (interpreter == PyInterpreterState_Main()) {
        return false;
    }
    PyErr_Format(PyExc_ImportError,
                 "pyksvlib runs only in the main interpreter; it cannot be imported into a "
                 "sub-interpreter (interpreter id %lld).",
                 static_cast<long long>(PyInterpreterState_GetID(interpreter)));
    return true;
}

PyObject *createModule(PyObject *spec, PyModuleDef *definition) {
    if (refuseSubInterpreter()) {
        return nullptr;
    }
    return py::detail::cached_create_module(spec, definition);
}

}  // namespace

static int pybind11_exec_pyksvlib(PyObject *);

extern "C" PYBIND11_EXPORT PyObject *PyInit_pyksvlib() {
    PYBIND11_CHECK_PYTHON_VERSION
    if (refuseSubInterpreter()) {
        return nullptr;
    }
    try {
        py::detail::ensure_internals();
        static PyModuleDef_Slot slots[] = {
            {Py_mod_create, reinterpret_cast<void *>(&createModule)},
            {Py_mod_exec, reinterpret_cast<void *>(&pybind11_exec_pyksvlib)},
#ifdef Py_mod_multiple_interpreters
            {Py_mod_multiple_interpreters, Py_MOD_MULTIPLE_INTERPRETERS_NOT_SUPPORTED},
#endif
            {0, nullptr}};
        static PyModuleDef definition{PyModuleDef_HEAD_INIT,
                                      "pyksvlib",
                                      nullptr,  // no docstring: the body sets __doc__
                                      0,        // no per-module state
                                      nullptr,  // no method table: the body adds everything
                                      slots,
                                      nullptr,
                                      nullptr,
                                      nullptr};
        return PyModuleDef_Init(&definition);
    }
    PYBIND11_CATCH_INIT_EXCEPTIONS
    return nullptr;
}

PYBIND11_MODULE_EXEC(pyksvlib, m) {
    defineModule(m);
}
