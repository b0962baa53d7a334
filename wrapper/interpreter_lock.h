// Lets other Python threads run while the calling thread waits inside the SDK.
#ifndef PYKSVLIB_INTERPRETER_LOCK_H
#define PYKSVLIB_INTERPRETER_LOCK_H

// Releases the interpreter lock for its lifetime when this thread holds it, and takes it back
// when it ends. Does nothing when the interpreter is not running (at process exit, after it was
// finalized) or this thread does not hold the lock, so it is safe on any thread at any time.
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
