#include "interpreter_lock.h"

#include <Python.h>

namespace {

bool finished = false;  // written once, at process exit

}  // namespace

bool interpreterRunning() {
    return !finished;
}

void interpreterFinished() {
    finished = true;
}

InterpreterLockRelease::InterpreterLockRelease() : savedThreadState(nullptr) {
    if (interpreterRunning() && PyGILState_Check()) {
        savedThreadState = PyEval_SaveThread();
    }
}

InterpreterLockRelease::~InterpreterLockRelease() {
    if (savedThreadState != nullptr) {
        PyEval_RestoreThread(static_cast<PyThreadState *>(savedThreadState));
    }
}
