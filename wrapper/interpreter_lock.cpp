#include "interpreter_lock.h"

#include <Python.h>

#include <atomic>

namespace {

// Written once, at process exit; read by the SDK's transfer threads too.
std::atomic<bool> finished{false};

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
