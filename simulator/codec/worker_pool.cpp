#include "worker_pool.h"

#include <algorithm>
#include <chrono>

#include "process_instance.h"

namespace ksvsim::codec {

namespace {

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// How long a worker that has finished a job looks for the next before it sleeps.
constexpr std::chrono::microseconds spinBeforeSleep{50};

}  // namespace

// The parts are split into one run of consecutive parts per thread. Each thread starts on its
// own run, so that a picture's bands keep going to the same threads from one job to the next
// (and their memory stays in those cores' caches), then helps with the others' runs.
struct WorkerPool::Job {
    struct alignas(64) Run {
        std::atomic<int> next{0};
        int end = 0;
    };

    const std::function<void(int)> &part;
    const int runs;
    Run run[maxWorkers + 1];
    std::atomic<int> helpersOut{0};  // helpers handed the job that have not let go of it

    Job(const std::function<void(int)> &part, int parts, int threads) : part(part), runs(threads) {
        for (int r = 0; r < runs; ++r) {
            run[r].next.store(static_cast<int>(static_cast<long long>(parts) * r / runs),
                              std::memory_order_relaxed);
            run[r].end = static_cast<int>(static_cast<long long>(parts) * (r + 1) / runs);
        }
    }

    // Runs parts until none is left, starting with run `home`.
    void takeParts(int home) {
        for (int k = 0; k < runs; ++k) {
            Run &from = run[(home + k) % runs];
            for (int i = from.next.fetch_add(1, std::memory_order_relaxed); i < from.end;
                 i = from.next.fetch_add(1, std::memory_order_relaxed)) {
                part(i);
            }
        }
    }
};

struct WorkerPool::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    // The job handed to this worker and not yet taken up: the worker or the job's caller,
    // whichever comes first, swaps it out.
    std::atomic<Job *> handed{nullptr};
    int home = 0;       // the run of the handed job to start with, written before it is handed
    int index = 0;      // the worker's place in the pool, for a steady order of helpers
    bool stop = false;  // guarded by mutex
    std::thread thread;
};

int codecThreads() {
    static const int threads =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return threads;
}

int threadsFor(long long units, long long perThread, int threads) {
    const long long useful = perThread > 0 ? units / perThread : units;
    return static_cast<int>(std::clamp<long long>(useful, 1, std::max(1, threads)));
}

WorkerPool &WorkerPool::shared() {
    // A forked child starts a pool of its own: its copy of the parent's would hand parts to
    // workers that do not run there.
    return ProcessInstance<WorkerPool>::get();
}

WorkerPool::WorkerPool() = default;

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    for (const auto &worker : workers) {
        {
            std::lock_guard<std::mutex> lock(worker->mutex);
            worker->stop = true;
        }
        worker->wake.notify_one();
    }
    for (const auto &worker : workers) {
        worker->thread.join();
    }
}

std::vector<WorkerPool::Worker *> WorkerPool::takeIdle(int count) {
    std::vector<Worker *> taken;
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping) {
        return taken;
    }
    while (static_cast<int>(taken.size()) < count) {
        if (!idle.empty()) {
            taken.push_back(idle.back());
            idle.pop_back();
        } else if (workers.size() < static_cast<size_t>(maxWorkers)) {
            auto worker = std::make_unique<Worker>();
            Worker *started = worker.get();
            started->index = static_cast<int>(workers.size());
            started->thread = std::thread([this, started] { work(*started); });
            alive.fetch_add(1, std::memory_order_relaxed);
            workers.push_back(std::move(worker));
            taken.push_back(started);
        } else {
            break;  // every worker is busy: the caller and the others do the job
        }
    }
    return taken;
}

void WorkerPool::run(int parts, int threads, const std::function<void(int)> &part) {
    const int helpers = std::min(threads, parts) - 1;
    std::vector<Worker *> helping;
    if (helpers > 0) {
        helping = takeIdle(helpers);
        std::sort(helping.begin(), helping.end(),
                  [](const Worker *a, const Worker *b) { return a->index < b->index; });
    }
    Job job(part, parts, static_cast<int>(helping.size()) + 1);
    job.helpersOut.store(static_cast<int>(helping.size()), std::memory_order_relaxed);
    for (size_t h = 0; h < helping.size(); ++h) {
        Worker *worker = helping[h];
        worker->home = static_cast<int>(h) + 1;
        worker->handed.store(&job, std::memory_order_release);
        // A worker that is still spinning takes the job up without the wake-up; one that is
        // about to sleep holds the lock while it checks for a job, so it sees this one or is
        // asleep when notified.
        {
            std::lock_guard<std::mutex> lock(worker->mutex);
        }
        worker->wake.notify_one();
    }
    job.takeParts(0);
    // Helpers that have not taken the job up yet are not needed any more: they go back to
    // the idle workers as they are.
    std::vector<Worker *> untaken;
    for (Worker *worker : helping) {
        Job *expected = &job;
        if (worker->handed.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel)) {
            job.helpersOut.fetch_sub(1, std::memory_order_relaxed);
            untaken.push_back(worker);
        }
    }
    if (!untaken.empty()) {
        std::lock_guard<std::mutex> lock(mutex);
        idle.insert(idle.end(), untaken.begin(), untaken.end());
    }
    // The others are each finishing their last part.
    for (int spins = 0; job.helpersOut.load(std::memory_order_acquire) != 0; ++spins) {
        if (spins < 512) {
            pause();
        } else {
            std::this_thread::yield();  // a helper was preempted: let it run
        }
    }
}

int WorkerPool::liveWorkers() const {
    return alive.load(std::memory_order_relaxed);
}

void WorkerPool::work(Worker &worker) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        // Jobs often come back to back (the frames of a stream, the bands of a picture): a
        // worker that has just finished one waits a little for the next before it sleeps.
        Job *job = nullptr;
        const Clock::time_point spinEnd = Clock::now() + spinBeforeSleep;
        for (int spins = 1;; ++spins) {
            if (worker.handed.load(std::memory_order_relaxed) != nullptr) {
                job = worker.handed.exchange(nullptr, std::memory_order_acq_rel);
                break;
            }
            if (spins % 64 == 0 && Clock::now() >= spinEnd) {
                break;
            }
            pause();
        }
        if (job == nullptr) {
            std::unique_lock<std::mutex> lock(worker.mutex);
            worker.wake.wait(lock, [&] {
                return worker.stop || worker.handed.load(std::memory_order_relaxed) != nullptr;
            });
            if (worker.stop) {
                alive.fetch_sub(1, std::memory_order_relaxed);
                return;
            }
            // Null when the job's caller took it back first; that caller made this worker idle.
            job = worker.handed.exchange(nullptr, std::memory_order_acq_rel);
        }
        if (job == nullptr) {
            continue;
        }
        job->takeParts(worker.home);
        // The job may be gone once this is seen: nothing of it is touched after.
        job->helpersOut.fetch_sub(1, std::memory_order_release);
        std::lock_guard<std::mutex> lock(mutex);
        idle.push_back(&worker);
    }
}

}  // namespace ksvsim::codec
