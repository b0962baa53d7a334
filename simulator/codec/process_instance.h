// One object of a type for the process, shared by its threads, made on first use and never
// destroyed: a transfer thread may still be coding a frame while the process exits.
//
// A child made by fork() has only the thread that forked. Its copy of the object may hold locks
// that other threads of the parent held at the fork, or hand work to threads that do not run
// there. The child leaves that copy as it is and makes an object of its own on first use.
#ifndef KSVSIM_CODEC_PROCESS_INSTANCE_H
#define KSVSIM_CODEC_PROCESS_INSTANCE_H

#include <pthread.h>

#include <atomic>
#include <memory>

namespace ksvsim::codec {

template <typename T>
class ProcessInstance {
  public:
    static T &get() {
        (void)forkHandlerRegistered;  // registers the handler when the library loads
        T *object = instance.load(std::memory_order_acquire);
        if (object == nullptr) {
            auto made = std::make_unique<T>();
            // The first of threads that came here at once makes it; the others' are dropped.
            if (instance.compare_exchange_strong(object, made.get(), std::memory_order_acq_rel)) {
                object = made.release();
            }
        }
        return *object;
    }

  private:
    static void forgetInChild() { instance.store(nullptr, std::memory_order_relaxed); }

    static inline std::atomic<T *> instance{nullptr};
    static inline const int forkHandlerRegistered =
        pthread_atfork(nullptr, nullptr, &ProcessInstance::forgetInChild);
};

}  // namespace ksvsim::codec

#endif
