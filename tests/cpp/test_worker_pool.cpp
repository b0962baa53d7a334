// The codec's worker pool: every part of every job runs exactly once and before run() returns,
// also with many small jobs handed in from several threads at once, where helpers are taken
// back before they start; and the helpers taken back are not lost to later jobs.
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "codec/worker_pool.h"
#include "unit.h"

using ksvsim::codec::WorkerPool;

TEST(every_part_runs_once_with_small_jobs_from_several_threads) {
    WorkerPool pool;
    constexpr int callers = 6;
    constexpr int jobs = 3000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int caller = 0; caller < callers; ++caller) {
        threads.emplace_back([&, caller] {
            std::mt19937 random(static_cast<unsigned>(caller));
            for (int job = 0; job < jobs; ++job) {
                const int parts = 1 + static_cast<int>(random() % 24);
                const int helpers = 1 + static_cast<int>(random() % 8);
                std::vector<std::atomic<int>> calls(static_cast<size_t>(parts));
                pool.run(parts, helpers,
                         [&](int part) { calls[static_cast<size_t>(part)].fetch_add(1); });
                // Read right after run() returns: a part still running would show up here.
                for (const auto &count : calls) {
                    if (count.load() != 1) {
                        wrong.fetch_add(1);
                    }
                }
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    CHECK_EQ(wrong.load(), 0);

    // Eight parts on eight threads can all run at once: each waits for the others (with a
    // deadline that only a missing helper reaches), which needs seven helpers of this pool.
    std::atomic<int> running{0};
    std::atomic<int> together{0};
    pool.run(8, 8, [&](int) {
        running.fetch_add(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (running.load() < 8 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        together.fetch_add(running.load() == 8);
    });
    CHECK_EQ(together.load(), 8);
}

TEST(a_job_with_more_threads_than_workers_still_runs_every_part) {
    WorkerPool pool;
    std::vector<std::atomic<int>> calls(200);
    pool.run(200, 32, [&](int part) { calls[static_cast<size_t>(part)].fetch_add(1); });
    int once = 0;
    for (const auto &count : calls) {
        once += count.load() == 1;
    }
    CHECK_EQ(once, 200);
}
