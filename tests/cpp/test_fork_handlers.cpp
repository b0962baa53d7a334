// fork() while other threads keep taking the simulator's locks: in each child, whose only thread
// is the one that forked, the emulated GPU, the white-balance gains, the call records, the
// codec's worker pool and its camera images answer, and the pool's jobs run on threads of the
// child's own.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "codec/camera_images.h"
#include "codec/image_format.h"
#include "codec/worker_pool.h"
#include "control_state/control.h"
#include "decoding/gpu_emulation.h"
#include "decoding/white_balance.h"
#include "unit.h"

using namespace ksvsim;

// The case runs in the builds without a sanitizer runtime. ThreadSanitizer does not follow a
// forked child of a threaded process that starts threads of its own, as the child's pool does.
// AddressSanitizer's allocator (GCC 12's runtime) takes none of its locks at fork: the busy
// threads here allocate without pause, so a child often inherits one of those locks held and
// hangs in its first allocation, whatever the simulator does.
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)

namespace {

// Whether a job of the child's pool runs on more than the calling thread: each part waits until
// a second thread has come, or until a generous time-out when none comes.
bool poolHasHelpers() {
    std::mutex mutex;
    std::condition_variable arrived;
    std::set<std::thread::id> threads;
    codec::WorkerPool::shared().run(8, 4, [&](int) {
        std::unique_lock<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        arrived.notify_all();
        arrived.wait_for(lock, std::chrono::seconds(30), [&] { return threads.size() > 1; });
    });
    return threads.size() > 1;
}

// The child's calls, each taking one of the locks.
bool childCallsWork() {
    GpuEmulation &gpu = GpuEmulation::instance();
    bool setUp = false;
    if (gpu.setup({64, 64}) != KSV_SUCCEEDED || gpu.isSetup(&setUp) != KSV_SUCCEEDED || !setUp ||
        gpu.teardown() != KSV_SUCCEEDED) {
        return false;
    }
    if (!setWhiteBalance({2.0, 1.0, 0.5}) || whiteBalance().red != 2.0) {
        return false;
    }
    const unsigned before = Control::instance().callCount("KSV_IsSetupGPUDecode");
    Control::instance().enter("KSV_IsSetupGPUDecode", "isSetup=0");
    if (Control::instance().callCount("KSV_IsSetupGPUDecode") != before + 1) {
        return false;
    }
    return poolHasHelpers();
}

// Forks `children` children one after another, each running `child` alone; the number of them,
// counted until the first that fails, that returned true within a generous time.
int childrenThatPass(int children, const std::function<bool()> &child) {
    int finished = 0;
    for (; finished < children; ++finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(60);  // a lock that stays held ends the child instead of keeping it
            _exit(child() ? 0 : 1);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            break;
        }
    }
    return finished;
}

// Frame `sequenceNo` of a small KR5 picture, coded with a table of `step` in every entry.
std::vector<uint8_t> cameraImage(uint16_t step, uint32_t sequenceNo) {
    ImageInfo info;
    codec::imageGeometry(KSV_DEVICECODE_KR5, 64, 48, &info);
    uint16_t table[64];
    std::fill(table, table + 64, step);
    std::vector<uint8_t> image(info.size);
    codec::codeCameraImage(info, table, sequenceNo, image.data());
    return image;
}

}  // namespace

TEST(a_child_forked_while_threads_take_the_simulators_locks_finds_them_free) {
    constexpr int children = 16;
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    busy.emplace_back([&] {
        bool setUp = false;
        while (!stop) {
            GpuEmulation::instance().setup({64, 64});
            GpuEmulation::instance().isSetup(&setUp);
        }
    });
    busy.emplace_back([&] {
        while (!stop) {
            setWhiteBalance({1.0, 1.0, 1.0});
            whiteBalance();
        }
    });
    busy.emplace_back([&] {
        while (!stop) {
            Control::instance().enter("KSV_GetGPULastError", "error=0");
        }
    });
    busy.emplace_back([&] {
        while (!stop) {
            codec::WorkerPool::shared().run(8, 4, [](int) {});
        }
    });
    const int finished = childrenThatPass(children, childCallsWork);
    stop = true;
    for (std::thread &thread : busy) {
        thread.join();
    }
    CHECK_EQ(finished, children);
}

TEST(a_child_forked_while_threads_code_camera_images_codes_its_own) {
    // More tables than the coder keeps codings for, and new digits in every frame: the threads
    // keep taking the locks of the kept codings and of their digit blocks.
    constexpr int children = 100;
    constexpr uint16_t tables = 12;
    const std::vector<uint8_t> expected = cameraImage(1, 4321);
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (uint32_t thread = 0; thread < 3; ++thread) {
        busy.emplace_back([&, thread] {
            for (uint32_t n = thread; !stop; n += 3) {
                cameraImage(static_cast<uint16_t>(1 + n % tables), n);
            }
        });
    }
    const int finished =
        childrenThatPass(children, [&] { return cameraImage(1, 4321) == expected; });
    stop = true;
    for (std::thread &thread : busy) {
        thread.join();
    }
    CHECK_EQ(finished, children);
}
#endif
