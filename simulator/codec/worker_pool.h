// The codec's worker threads: one pool for the process, shared by every decode and encode that
// asks for more than one thread. The pool grows on demand up to maxWorkers and joins its
// threads when the library is unloaded. A caller waits for its helpers by polling: they are
// finishing their last part, and waking the caller would cost more than that.
#ifndef KSVSIM_CODEC_WORKER_POOL_H
#define KSVSIM_CODEC_WORKER_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ksvsim::codec {

class WorkerPool {
  public:
    static constexpr int maxWorkers = 31;

    static WorkerPool &shared();

    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Calls part(i) for every i in [0, parts) on up to `threads` threads, the caller's among
    // them, and returns when all calls have returned. Calls may run in any order; part must not
    // throw.
    void run(int parts, int threads, const std::function<void(int)> &part);

  private:
    struct Job;

    void work();
    Job *takeQueued();  // with mutex held
    void ensureWorkers(size_t count);

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job *> queue;  // one entry per helper a job asked for
    std::vector<std::thread> workers;
    bool stopping = false;
};

// Threads for the codec's own work (rendering, encoding): the machine's cores, at most 8.
int codecThreads();

}  // namespace ksvsim::codec

#endif
