/*
 * Produces camera frames for continuous transfers and for single grabs. Transfers keeps one
 * Transfer per camera id. Each Transfer owns a thread that follows the camera's frame-period grid:
 * under the rig lock it takes the frames that are due into a ring bounded by the camera's ring
 * buffer count, then renders the oldest and hands it to the caller's callback. Frames that
 * overflow the ring or fail to render add to one process-wide drop count. The newest frame is also
 * kept for single grabs.
 */
#include "transfer.h"

#include <cxxabi.h>

#include <atomic>

#include "sdk_camera_call.h"

namespace ksvsim {

namespace {

std::atomic<uint64_t> dropped{0};
std::atomic<bool> freeRunning{false};

// A framerate of zero or less counts as 1 fps, giving a 1 s period instead of a division by zero;
// 30 fps gives 33,333,333 ns.
std::chrono::steady_clock::duration framePeriod(int32_t framerate) {
    return std::chrono::nanoseconds(1'000'000'000LL / (framerate > 0 ? framerate : 1));
}

// Clears the flag that begin set, so the camera accepts a new transfer; a camera closed meanwhile
// is not found and is skipped.
void markTransferEnded(uint64_t cameraId) {
    RigState::instance().with([&](Rig &rig) {
        if (Camera *camera = rig.findById(cameraId)) {
            camera->transferRunning = false;
        }
    });
}

}  // namespace

uint64_t droppedFrames() {
    return dropped.load();
}
void resetDroppedFrames() {
    dropped = 0;
}
bool freeRun() {
    return freeRunning.load();
}
void setFreeRun(bool on) {
    freeRunning = on;
}

TakenFrame takeFrame(Camera &camera) {
    const FrameSettings settings = camera.frameSettings();
    TakenFrame frame;
    frame.deviceCode = settings.deviceCode;
    frame.width = settings.resolution.width;
    frame.height = settings.resolution.height;
    frame.table = settings.quantization;
    frame.stamp.clockSeconds = settings.epochSeconds;
    frame.stamp.sequenceNo = camera.takeSequenceNo();
    frame.stamp.imageNo = frame.stamp.sequenceNo;
    return frame;
}

// data->data must hold capacity bytes. A size of 0 (no codec, or an unsupported format) or one
// above capacity gives KSV_ERROR_ILLEGAL_ARG, and a render failure returns its own code; only
// success fills dataSize, sequenceNo and isDamaged.
KSVRESULT writeFrame(const TakenFrame &frame, KSV_XFER_DATA *data, uint32_t capacity) {
    const uint32_t size = cameraFrameSize(frame.deviceCode, frame.width, frame.height);
    if (size == 0 || size > capacity) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    if (const KSVRESULT result =
            renderCameraFrame(frame.deviceCode, frame.width, frame.height, frame.table.data(),
                              frame.stamp, data->data, capacity)) {
        return result;
    }
    data->dataSize = size;
    data->sequenceNo = frame.stamp.sequenceNo;
    data->isDamaged = 0;
    return KSV_SUCCEEDED;
}

// ---------------------------------------------------------------------------------------------
// Transfer

Transfer::Transfer(uint64_t cameraId, KSV_HANDLE handle, size_t ringCapacity,
                   KSV_XFER_CALLBACK callback, void *context)
    : cameraId(cameraId),
      handle(handle),
      ringCapacity(ringCapacity),
      callback(callback),
      context(context),
      nextFrameDue(std::chrono::steady_clock::now()),
      thread(&Transfer::run, this) {}

// Joins the transfer thread, so this must not run on that thread; Transfers::finish parks such a
// transfer instead.
Transfer::~Transfer() {
    requestStop();
    thread.join();
}

void Transfer::requestStop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = true;
    }
    wake.notify_all();
}

bool Transfer::takeLatest(TakenFrame *frame) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!latestIsNew) {
        return false;
    }
    *frame = latest;
    latestIsNew = false;
    return true;
}

void Transfer::run() {
    try {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Sleeps until the next frame is due, unless frames wait in the ring or free-run
                // is on; a stop request wakes it early.
                if (ring.empty() && !freeRun()) {
                    wake.wait_until(lock, nextFrameDue, [&] { return stopRequested; });
                }
                if (stopRequested) {
                    return;
                }
            }
            // False once the camera is closed or no longer has this handle: the thread then ends,
            // while the Transfer stays registered until it is ended.
            if (!takeArrivals()) {
                return;
            }
            // Only one frame is delivered per pass, so a stop request is seen between callbacks;
            // any backlog drains on the next passes without waiting.
            if (!ring.empty()) {
                const TakenFrame frame = std::move(ring.front());
                ring.pop_front();
                deliver(frame);
            }
        }
    } catch (abi::__forced_unwind &) {
        throw;  // the thread is being cancelled: let the unwinding finish
    } catch (...) {
        // Out of memory or a failing callback: the transfer ends, as a camera's would.
    }
}

// Takes every frame whose time has come. Example at 100 fps (10 ms period): with now 25 ms past
// nextFrameDue, arrivals is 1 + 25/10 = 3, and nextFrameDue moves 30 ms on, to 5 ms after now, so
// the grid holds. In free-run, each call takes one frame and the next is due one period after now.
bool Transfer::takeArrivals() {
    const auto now = std::chrono::steady_clock::now();
    const bool unpaced = freeRun();
    if (!unpaced && now < nextFrameDue) {
        return true;
    }
    return RigState::instance().with([&](Rig &rig) {
        Camera *camera = rig.findById(cameraId);
        if (camera == nullptr || camera->handle != reinterpret_cast<uintptr_t>(handle)) {
            return false;  // closed, or the rig was replaced
        }
        const auto period = framePeriod(camera->image.framerate());
        int64_t arrivals = 1;
        if (unpaced) {
            nextFrameDue = now + period;
        } else {
            arrivals += (now - nextFrameDue) / period;
            nextFrameDue += arrivals * period;
        }
        TakenFrame frame;
        uint64_t lost = 0;
        // Each arrival uses up a sequence number even when the ring is full, so lost frames show
        // as gaps in sequenceNo.
        for (int64_t i = 0; i < arrivals; ++i) {
            frame = takeFrame(*camera);
            if (ring.size() < ringCapacity) {
                ring.push_back(frame);
            } else {
                ++lost;
            }
        }
        dropped += lost;
        std::lock_guard<std::mutex> lock(mutex);
        latest = frame;
        latestIsNew = true;
        return true;
    });
}

// frameBuffer is reused between frames, so the pointer the callback gets is valid only until the
// next delivery. A frame that fails to render counts as dropped and skips the callback.
void Transfer::deliver(const TakenFrame &frame) {
    frameBuffer.resize(cameraFrameSize(frame.deviceCode, frame.width, frame.height));
    KSV_XFER_DATA info{};
    info.data = frameBuffer.data();
    if (writeFrame(frame, &info, static_cast<uint32_t>(frameBuffer.size())) != KSV_SUCCEEDED) {
        ++dropped;
        return;
    }
    callback(&info, context);
}

// ---------------------------------------------------------------------------------------------
// Transfers

Transfers &Transfers::instance() {
    // Never destroyed: a transfer thread may still run while the process exits.
    static Transfers *transfers = new Transfers();
    return *transfers;
}

// transferRunning is set under the rig lock before the thread starts, so a second begin gets
// KSV_ERROR_XFERRING; the flag is cleared again if the Transfer cannot be created. Transfers
// parked earlier are joined first.
KSVRESULT Transfers::begin(KSV_HANDLE handle, KSV_XFER_CALLBACK callback, void *context) {
    if (callback == nullptr) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    uint64_t cameraId = 0;
    size_t ringCapacity = 0;
    const KSVRESULT opened = withCamera(handle, [&](Camera &camera) {
        if (camera.transferRunning) {
            return KSV_ERROR_XFERRING;
        }
        camera.transferRunning = true;
        cameraId = camera.id();
        ringCapacity = static_cast<size_t>(camera.image.ringBufferCount());
        return KSV_SUCCEEDED;
    });
    if (opened != KSV_SUCCEEDED) {
        return opened;
    }
    std::vector<std::unique_ptr<Transfer>> done;
    {
        std::lock_guard<std::mutex> lock(mutex);
        done.swap(finishing);
    }
    finish(std::move(done));
    try {
        auto transfer =
            std::make_unique<Transfer>(cameraId, handle, ringCapacity, callback, context);
        std::lock_guard<std::mutex> lock(mutex);
        running[cameraId] = std::move(transfer);
    } catch (...) {
        markTransferEnded(cameraId);
        return KSV_ERROR_XFER_DATA_BEGIN;
    }
    return KSV_SUCCEEDED;
}

// Succeeds even with no transfer running. The Transfer is removed under the mutex but joined
// outside it, so a callback that calls latestFrame meanwhile cannot block the join.
KSVRESULT Transfers::end(KSV_HANDLE handle) {
    uint64_t cameraId = 0;
    const KSVRESULT opened = withCamera(handle, [&](Camera &camera) {
        cameraId = camera.id();
        return KSV_SUCCEEDED;
    });
    if (opened != KSV_SUCCEEDED) {
        return opened;
    }
    std::vector<std::unique_ptr<Transfer>> stopping;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = running.find(cameraId);
        if (found != running.end()) {
            stopping.push_back(std::move(found->second));
            running.erase(found);
        }
        for (auto &transfer : finishing) {
            stopping.push_back(std::move(transfer));
        }
        finishing.clear();
    }
    finish(std::move(stopping));
    markTransferEnded(cameraId);
    return KSV_SUCCEEDED;
}

void Transfers::endAll() {
    std::vector<std::unique_ptr<Transfer>> stopping;
    std::vector<uint64_t> cameraIds;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto &[cameraId, transfer] : running) {
            cameraIds.push_back(cameraId);
            stopping.push_back(std::move(transfer));
        }
        running.clear();
        for (auto &transfer : finishing) {
            stopping.push_back(std::move(transfer));
        }
        finishing.clear();
    }
    finish(std::move(stopping));
    for (uint64_t cameraId : cameraIds) {
        markTransferEnded(cameraId);
    }
}

// Every stop request goes out before any join, so the threads wind down together. A transfer whose
// own thread runs this, as when its callback ends the transfer, cannot join itself. It is parked
// in finishing for a later begin, end or endAll.
void Transfers::finish(std::vector<std::unique_ptr<Transfer>> transfers) {
    for (auto &transfer : transfers) {
        transfer->requestStop();
    }
    for (auto &transfer : transfers) {
        if (transfer->onOwnThread()) {
            std::lock_guard<std::mutex> lock(mutex);
            finishing.push_back(std::move(transfer));
        } else {
            transfer.reset();
        }
    }
}

// False when the camera has no continuous transfer, so the grab takes its own frame. Otherwise
// true, with KSV_ERROR_XFER_DATA_WAIT in result when no new frame has arrived since the last grab.
bool Transfers::latestFrame(uint64_t cameraId, TakenFrame *frame, KSVRESULT *result) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = running.find(cameraId);
    if (found == running.end()) {
        return false;
    }
    *result = found->second->takeLatest(frame) ? KSV_SUCCEEDED : KSV_ERROR_XFER_DATA_WAIT;
    return true;
}

}  // namespace ksvsim
