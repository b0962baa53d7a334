#include "interpreter_lock.h"

#include <Python.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Written once, at process exit; read by the SDK's transfer threads too.
std::atomic<bool> finished{false};

// Set at exit, before the interpreter is finalized, by the thread that finalizes it.
std::atomic<bool> returnsClosed{false};
std::thread::id closingThread;
// Threads between their check of `returnsClosed` and having taken the lock back.
std::atomic<int> returning{0};

// A child made by fork() has only the thread that forked, which holds the lock: no thread of
// the child is between the check and having taken the lock back.
void afterForkInChild() {
    returning.store(0);
}

[[maybe_unused]] const int forkHandlerRegistered = pthread_atfork(nullptr, nullptr, &afterForkInChild);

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

void waitWithoutLockUntilNone(const std::atomic<int> &threads) {
    if (threads.load() == 0) {
        return;
    }
    Py_BEGIN_ALLOW_THREADS while (threads.load() != 0) {
        // Runs at exit, and only while another thread is between a gate and the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Py_END_ALLOW_THREADS
}

void closeInterpreterLockReturns() {
    closingThread = std::this_thread::get_id();
    returnsClosed.store(true);
    // Threads that saw the gate open are waiting for the lock: let them take it and go on.
    waitWithoutLockUntilNone(returning);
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
    // Counted before the check: closeInterpreterLockReturns sets the flag before it counts, so
    // either this thread sees the gate closed or the closing thread waits for this one.
    returning.fetch_add(1);
    if (returnsClosed.load() && std::this_thread::get_id() != closingThread) {
        returning.fetch_sub(1);
        // Once the interpreter is being finalized, taking its lock back ends this thread by
        // unwinding it, and the unwinding cannot pass this destructor: the process would be
        // terminated. The thread stays here instead, as the interpreter keeps its own threads.
        stayUntilExit();
    }
    PyEval_RestoreThread(static_cast<PyThreadState *>(savedThreadState));
    returning.fetch_sub(1);
}
