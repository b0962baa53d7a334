#include "worker_pool.h"

#include <algorithm>

namespace ksvsim::codec {

namespace {

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

struct WorkerPool::Job {
    const std::function<void(int)> &part;
    const int parts;
    std::atomic<int> next{0};
    std::atomic<int> helpersRunning{0};

    Job(const std::function<void(int)> &part, int parts) : part(part), parts(parts) {}

    void takeParts() {
        for (int i = next.fetch_add(1); i < parts; i = next.fetch_add(1)) {
            part(i);
        }
    }
};

int codecThreads() {
    static const int threads =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return threads;
}

WorkerPool &WorkerPool::shared() {
    // Never destroyed: a transfer thread may still be coding a frame while the process exits.
    static WorkerPool *pool = new WorkerPool();
    return *pool;
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread &worker : workers) {
        worker.join();
    }
}

void WorkerPool::ensureWorkers(size_t count) {
    count = std::min<size_t>(count, maxWorkers);
    while (workers.size() < count) {
        workers.emplace_back([this] { work(); });
    }
}

void WorkerPool::run(int parts, int threads, const std::function<void(int)> &part) {
    const int helpers = std::min(threads, parts) - 1;
    if (helpers <= 0) {
        for (int i = 0; i < parts; ++i) {
            part(i);
        }
        return;
    }
    Job job(part, parts);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ensureWorkers(static_cast<size_t>(helpers));
        queue.insert(queue.end(), static_cast<size_t>(helpers), &job);
    }
    wake.notify_all();  // one wake-up call; workers that find no entry left sleep again
    job.takeParts();
    {
        // Helpers that no worker has taken up yet are not needed any more.
        std::lock_guard<std::mutex> lock(mutex);
        queue.erase(std::remove(queue.begin(), queue.end(), &job), queue.end());
    }
    // The helpers still running are each finishing their last part.
    while (job.helpersRunning.load(std::memory_order_acquire) != 0) {
        pause();
    }
}

WorkerPool::Job *WorkerPool::takeQueued() {
    Job *job = queue.front();
    queue.pop_front();
    job->helpersRunning.fetch_add(1, std::memory_order_acq_rel);
    return job;
}

void WorkerPool::work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) {
            return;
        }
        Job *job = takeQueued();
        lock.unlock();
        job->takeParts();
        job->helpersRunning.fetch_sub(1, std::memory_order_acq_rel);
        lock.lock();
    }
}

}  // namespace ksvsim::codec
