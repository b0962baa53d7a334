#include "interpreter_lock.h"

#include <Python.h>

InterpreterLockRelease::InterpreterLockRelease() : savedThreadState(nullptr) {
    if (Py_IsInitialized() && PyGILState_Check()) {
        savedThreadState = PyEval_SaveThread();
    }
}

InterpreterLockRelease::~InterpreterLockRelease() {
    if (savedThreadState != nullptr) {
        PyEval_RestoreThread(static_cast<PyThreadState *>(savedThreadState));
    }
}
