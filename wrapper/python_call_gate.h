// Calls into Python from the SDK's transfer threads, which the interpreter does not know.
//
// Such a thread calls Python only inside a SdkThreadPythonCall. It takes the interpreter lock
// while Python may still be called, and does nothing once the interpreter is shutting down or
// has gone, so that no transfer thread waits for or holds the lock while the interpreter is
// being finalized: the interpreter would end or park that thread, and whoever stops the transfer
// at shutdown would wait for it forever.
#ifndef PYKSVLIB_PYTHON_CALL_GATE_H
#define PYKSVLIB_PYTHON_CALL_GATE_H

// Takes the interpreter lock for its lifetime when Python may still be called from this thread.
class SdkThreadPythonCall {
  public:
    SdkThreadPythonCall();
    ~SdkThreadPythonCall();

    SdkThreadPythonCall(const SdkThreadPythonCall &) = delete;
    SdkThreadPythonCall &operator=(const SdkThreadPythonCall &) = delete;

    // Whether this thread holds the lock and may call Python.
    explicit operator bool() const { return entered; }

  private:
    bool entered;
    int gilState;
};

// Called with the interpreter lock held when the interpreter begins to exit, before it is
// finalized: no transfer thread calls Python from now on. Waits, with the lock released, until
// the threads that are calling Python (or waiting for the lock to do so) have finished.
void closePythonToSdkThreads();

#endif
