// How many calls of one camera are in progress with the interpreter lock let go.
#ifndef PYKSVLIB_CALLS_WAITING_H
#define PYKSVLIB_CALLS_WAITING_H

#include <unistd.h>

// Counted with the interpreter lock held. A child made by fork() has only the thread that forked,
// which held the lock and so was inside no such call: the parent's count means nothing there, so
// the count belongs to the process that made it and reads as zero in any other.
class CallsWaiting {
  public:
    // Counts one call in, and out again when it ends.
    class Scope {
      public:
        explicit Scope(CallsWaiting &calls) : calls(calls) { calls.enter(); }
        ~Scope() { calls.leave(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

      private:
        CallsWaiting &calls;
    };

    bool any() const { return owner == getpid() && count > 0; }

  private:
    void enter() {
        const pid_t self = getpid();
        if (owner != self) {
            owner = self;
            count = 0;
        }
        ++count;
    }
    void leave() {
        if (owner == getpid()) {
            --count;
        }
    }

    pid_t owner = 0;
    int count = 0;
};

#endif
