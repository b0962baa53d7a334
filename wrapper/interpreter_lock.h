// Lets other Python threads run while the calling thread waits inside the SDK.
#ifndef PYKSVLIB_INTERPRETER_LOCK_H
#define PYKSVLIB_INTERPRETER_LOCK_H

// Whether the interpreter may still be used: true until interpreterFinished() was called. The
// interpreter's own "initialized" flag is not enough: it drops while modules are still being
// torn down at shutdown, when the lock is held and Python objects still exist.
bool interpreterRunning();
// Called at process exit, after the interpreter has gone, before cameras are closed there.
void interpreterFinished();

// Releases the interpreter lock for its lifetime when the interpreter is running and this thread
// holds the lock, and takes it back when it ends; otherwise it does nothing, so it is safe on
// any thread at any time.
class InterpreterLockRelease {
  public:
    InterpreterLockRelease();
    ~InterpreterLockRelease();

    InterpreterLockRelease(const InterpreterLockRelease &) = delete;
    InterpreterLockRelease &operator=(const InterpreterLockRelease &) = delete;

  private:
    void *savedThreadState;
};

#endif
