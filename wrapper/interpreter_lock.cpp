#include "interpreter_lock.h"

#include <Python.h>
#include <cxxabi.h>
#include <unistd.h>

#include <atomic>

namespace {

// Written once, at process exit; read by the SDK's transfer threads too.
std::atomic<bool> finished{false};

// Keeps the calling thread here until the process exits.
[[noreturn]] void stayUntilExit() {
    for (;;) {
        pause();
    }
}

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
    if (savedThreadState == nullptr) {
        return;
    }
    try {
        PyEval_RestoreThread(static_cast<PyThreadState *>(savedThreadState));
    } catch (abi::__forced_unwind &) {
        // The interpreter is being finalized, and it ends a thread that comes back for its lock
        // by unwinding it; the unwinding may not leave this destructor, and the frames above
        // hold Python objects that must not be released without the lock. So the thread stays
        // here until the process exits, as later interpreters keep such threads themselves.
        stayUntilExit();
    }
}
