#include "python_call_gate.h"

#include <Python.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "interpreter_lock.h"

namespace {

std::atomic<bool> closed{false};
// Transfer threads between their check of `closed` and their release of the lock.
std::atomic<int> callsInside{0};
// This thread's part of callsInside.
thread_local int callsInsideHere = 0;

void countIn() {
    callsInside.fetch_add(1);
    ++callsInsideHere;
}

void countOut() {
    --callsInsideHere;
    callsInside.fetch_sub(1);
}

// A child made by fork() has only the thread that forked: the calls of the parent's other
// threads are not inside in the child, and would keep its exit waiting for ever.
void afterForkInChild() {
    callsInside.store(callsInsideHere);
}

[[maybe_unused]] const int forkHandlerRegistered = pthread_atfork(nullptr, nullptr, &afterForkInChild);

bool interpreterFinalizing() {
#if PY_VERSION_HEX >= 0x030D0000
    return Py_IsFinalizing() != 0;
#else
    return _Py_IsFinalizing() != 0;
#endif
}

// The Python thread state of a thread that the interpreter did not start, made at the thread's
// first call into Python and kept until the thread ends, instead of one made and deleted per
// call. At the thread's end it is deleted while Python may still be called; afterwards it is left
// to the interpreter, which deletes the states of other threads when it is finalized.
class KeptThreadState {
  public:
    KeptThreadState() = default;
    ~KeptThreadState();

    // Makes this thread's state, then releases the lock and keeps the state.
    void make() {
        first = PyGILState_Ensure();
        state = PyEval_SaveThread();
    }

    KeptThreadState(const KeptThreadState &) = delete;
    KeptThreadState &operator=(const KeptThreadState &) = delete;

  private:
    PyGILState_STATE first = PyGILState_UNLOCKED;
    PyThreadState *state = nullptr;
};

thread_local std::unique_ptr<KeptThreadState> keptState;

// Counts this thread in and says whether it may take the lock.
bool enter() {
    // Counted before the check: closePythonToSdkThreads sets `closed` before it counts, so
    // either this thread sees the gate closed or the closing thread sees this thread inside.
    countIn();
    if (closed.load() || !interpreterRunning() || !Py_IsInitialized() || interpreterFinalizing()) {
        countOut();
        return false;
    }
    return true;
}

KeptThreadState::~KeptThreadState() {
    if (state != nullptr && enter()) {
        PyEval_RestoreThread(state);
        PyGILState_Release(first);  // deletes the state and releases the lock
        countOut();
    }
}

}  // namespace

SdkThreadPythonCall::SdkThreadPythonCall() : entered(false), gilState(0) {
    if (!enter()) {
        return;
    }
    if (!keptState && PyGILState_GetThisThreadState() == nullptr) {
        // A thread new to Python: its state is made now and kept for the next calls.
        try {
            keptState = std::make_unique<KeptThreadState>();
        } catch (...) {
            countOut();
            throw;
        }
        keptState->make();
    }
    gilState = PyGILState_Ensure();
    entered = true;
}

SdkThreadPythonCall::~SdkThreadPythonCall() {
    if (entered) {
        PyGILState_Release(static_cast<PyGILState_STATE>(gilState));
        countOut();
    }
}

void closePythonToSdkThreads() {
    closed.store(true);
    if (callsInside.load() == 0) {
        return;
    }
    Py_BEGIN_ALLOW_THREADS while (callsInside.load() != 0) {
        // Runs once, at exit, and only while a transfer thread is inside a call.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Py_END_ALLOW_THREADS
}
