// The codec's worker threads: one pool for the process, shared by every decode and encode that
// asks for more than one thread. It grows on demand up to maxWorkers and is never destroyed
// (process_instance.h); a pool made apart joins its threads when destroyed.
//
// A job wakes only the idle workers it needs, each on its own condition variable, so a hand-off
// costs a wake-up call per helper and no contended lock; a worker that finished a job moments
// ago is still looking for the next and takes it up without one. When the caller has run out of
// parts, helpers that have not started yet are taken back instead of waited for; the caller
// waits only for helpers that are finishing a part. Each thread of a job starts on its own run of
// consecutive parts, the helpers in a steady order, so that one picture's bands go to the same
// cores job after job.
#ifndef KSVSIM_CODEC_WORKER_POOL_H
#define KSVSIM_CODEC_WORKER_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ksvsim::codec {

class WorkerPool {
  public:
    static constexpr int maxWorkers = 31;

    static WorkerPool &shared();

    WorkerPool();
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Calls part(i) for every i in [0, parts) on up to `threads` threads, the caller's among
    // them, and returns when all calls have returned. Calls may run in any order; part must not
    // throw.
    void run(int parts, int threads, const std::function<void(int)> &part);

    // Worker threads this pool has started and that have not ended.
    int liveWorkers() const;

  private:
    struct Job;
    struct Worker;

    void work(Worker &worker);
    // Idle workers for up to `count` helpers, started when the pool has fewer.
    std::vector<Worker *> takeIdle(int count);

    std::mutex mutex;  // guards idle, workers and stopping
    std::vector<Worker *> idle;
    std::vector<std::unique_ptr<Worker>> workers;
    bool stopping = false;
    std::atomic<int> alive{0};  // read without the lock, by the control interface
};

// Threads for the codec's own work (rendering, encoding): the machine's cores, at most 8.
int codecThreads();

// Threads worth using for `units` of work of which one thread should get at least `perThread`,
// at most `threads`: below that, waking a helper costs more than it saves.
int threadsFor(long long units, long long perThread, int threads);

}  // namespace ksvsim::codec

#endif
