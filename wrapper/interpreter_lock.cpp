#include "interpreter_lock.h"

#include <Python.h>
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
    } catch (...) {
        // Only the interpreter's ending of this thread leaves the call this way: once it is being
        // finalized, it ends a thread that comes back for its lock by unwinding it. The
        // unwinding may not leave this destructor, and the frames above hold Python objects that
        // must not be released without the lock. So the thread stays here until the process
        // exits, as later interpreters keep such threads themselves. (The handler binds nothing:
        // the unwinding carries no exception object.)
        stayUntilExit();
    }
}
