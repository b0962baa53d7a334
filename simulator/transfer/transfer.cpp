/*
 * Runs each camera's continuous transfer on a detached thread and keeps the process-wide table of
 * transfers. Transfers::begin creates a Transfer under its own lock and the camera's; the thread
 * codes one frame to warm up, then loops: it waits until a frame is due or a stop is requested,
 * moves the frames taken since into the ring under the rig's lock, renders up to batchFrames of
 * them in parallel and calls the callback for each in order. end and endAll ask for the stop under
 * the lock and wait outside it; close does not wait. The dropped-frame count and the free-run flag
 * are atomics shared by every transfer.
 */
#include "transfer.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "sdk_call/sdk_camera_call.h"

namespace ksvsim {

namespace {

// Counts frames lost to a full ring in takeArrivals and frames whose rendering failed in
// deliverBatch, summed over all transfers; transfer threads add to it while callers read or reset
// it.
std::atomic<uint64_t> dropped{0};
// Read by each transfer thread when it decides whether to wait and again when it counts arrivals.
std::atomic<bool> freeRunning{false};

std::chrono::steady_clock::duration framePeriod(int32_t framerate) {
    // Whole nanoseconds per frame; a frame rate of 0 or less counts as 1 per second. Example: 30
    // gives 33,333,333 ns.
    return std::chrono::nanoseconds(1'000'000'000LL / (framerate > 0 ? framerate : 1));
}

// Takes the rig's lock; does nothing when the rig no longer has a camera with that id.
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

// The settings are copied now, so a settings change made later does not alter frames already
// waiting in the ring.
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

// The size is checked before rendering: an unknown model or a missing codec gives size 0 and so
// KSV_ERROR_ILLEGAL_ARG here. The record's fields are written only on success; its data pointer is
// the caller's.
KSVRESULT writeFrame(const TakenFrame &frame, KSV_XFER_DATA *data, uint32_t capacity) {
    const uint32_t size = cameraFrameSize(frame.deviceCode, frame.width, frame.height);
    if (size == 0 || size > capacity) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    // Any result other than zero is passed on unchanged, and the record is left as it was.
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

namespace {

// Set on transfer threads: they never wait for a transfer to end.
thread_local bool onTransferThread = false;

}  // namespace

Transfer::Transfer(uint64_t cameraId, KSV_HANDLE handle, size_t ringCapacity,
                   KSV_XFER_CALLBACK callback, void *context)
    : cameraId(cameraId),
      handle(handle),
      ringCapacity(ringCapacity),
      callback(callback),
      context(context),
      nextFrameDue(std::chrono::steady_clock::now()) {}

// The constructor is private, so the shared_ptr is built from new. The thread's lambda holds its
// own copy of the pointer, which keeps the Transfer alive after Transfers has let it go. If the
// thread cannot be created, std::thread throws out of here.
std::shared_ptr<Transfer> Transfer::start(uint64_t cameraId, KSV_HANDLE handle, size_t ringCapacity,
                                          KSV_XFER_CALLBACK callback, void *context) {
    std::shared_ptr<Transfer> transfer(
        new Transfer(cameraId, handle, ringCapacity, callback, context));
    std::thread([transfer] { transfer->run(); }).detach();
    return transfer;
}

void Transfer::requestStop() {
    {
        // Set under the mutex so that the wait predicate in run and the check before each callback
        // cannot miss it; notify_all then wakes a thread waiting for its next frame.
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = true;
    }
    wake.notify_all();
}

void Transfer::waitEnded() {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate guards against spurious wake-ups and against wake-ups meant for a stop
    // request, since both share the condition variable.
    wake.wait(lock, [&] { return threadEnded; });
}

bool Transfer::ended() {
    std::lock_guard<std::mutex> lock(mutex);
    return threadEnded;
}

bool Transfer::takeLatest(TakenFrame *frame) {
    std::lock_guard<std::mutex> lock(mutex);
    // Each frame is reported once: a second call with no new arrival returns false.
    if (!latestIsNew) {
        return false;
    }
    *frame = latest;
    latestIsNew = false;
    return true;
}

void Transfer::run() {
    // Makes Transfers::waitEnded return at once for end or endAll called from inside a callback.
    onTransferThread = true;
    // Tells waiters that no callback runs any more, however the loop ends.
    struct EndNotice {
        Transfer &transfer;
        // Runs on every way out of run(), returns and exceptions alike, so waitEnded never waits
        // for ever.
        ~EndNotice() {
            {
                std::lock_guard<std::mutex> lock(transfer.mutex);
                transfer.threadEnded = true;
            }
            transfer.wake.notify_all();
        }
    } endNotice{*this};
    try {
        // The camera gets ready before it takes its first frame: the still part of its picture
        // is coded now, so that the first frames do not fall behind the frame rate.
        if (!warmUp()) {
            return;
        }
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // With frames still in the ring, or in free-run, the thread does not wait but goes
                // on delivering; otherwise wait_until returns at nextFrameDue even though no stop
                // was requested.
                if (ring.empty() && !freeRun()) {
                    wake.wait_until(lock, nextFrameDue, [&] { return stopRequested; });
                }
                if (stopRequested) {
                    return;
                }
            }
            if (!takeArrivals()) {
                return;
            }
            if (!ring.empty() && !deliverBatch()) {
                return;
            }
        }
    } catch (abi::__forced_unwind &) {
        // A thread being cancelled unwinds with abi::__forced_unwind; the catch-all below would
        // swallow it and end the process, so it is rethrown.
        throw;  // the thread is being cancelled: let the unwinding finish
    } catch (...) {
        // Out of memory: the transfer ends, as a camera's would.
    }
}

// Copies the settings under the rig's lock, then codes outside it. The result is discarded: no
// frame is delivered and no sequence number is used. nextFrameDue is set only after the coding, so
// its time does not count as a late first frame.
bool Transfer::warmUp() {
    TakenFrame frame;
    const bool found = RigState::instance().with([&](Rig &rig) {
        Camera *camera = rig.findById(cameraId);
        if (camera == nullptr) {
            return false;
        }
        const FrameSettings settings = camera->frameSettings();
        frame.deviceCode = settings.deviceCode;
        frame.width = settings.resolution.width;
        frame.height = settings.resolution.height;
        frame.table = settings.quantization;
        return true;
    });
    if (!found) {
        return false;
    }
    frameBuffers.resize(1);
    // cameraFrameSize gives 0 for an unknown model; writeFrame then fails, and the failure is
    // ignored.
    frameBuffers[0].resize(cameraFrameSize(frame.deviceCode, frame.width, frame.height));
    KSV_XFER_DATA record{};
    record.data = frameBuffers[0].data();
    writeFrame(frame, &record, static_cast<uint32_t>(frameBuffers[0].size()));
    nextFrameDue = std::chrono::steady_clock::now();
    return true;
}

bool Transfer::takeArrivals() {
    const auto now = std::chrono::steady_clock::now();
    const bool unpaced = freeRun();
    // Not yet due: nothing is taken, and run goes back to waiting or to delivering what the ring
    // holds.
    if (!unpaced && now < nextFrameDue) {
        return true;
    }
    return RigState::instance().with([&](Rig &rig) {
        Camera *camera = rig.findById(cameraId);
        // A different handle means the camera was closed and opened again, or the rig was
        // replaced.
        if (camera == nullptr || camera->handle != reinterpret_cast<uintptr_t>(handle)) {
            return false;  // closed, or the rig was replaced
        }
        const auto period = framePeriod(camera->image.framerate());
        int64_t arrivals = 1;
        if (unpaced) {
            // As many frames as one batch makes, without dropping any.
            arrivals = static_cast<int64_t>(std::clamp<size_t>(
                std::min(batchFrames, ringCapacity - std::min(ringCapacity, ring.size())), 1,
                batchFrames));
            // The next frame falls one period after now, so turning free-run off paces from now
            // without making up missed periods.
            nextFrameDue = now + period;
        } else {
            // One frame plus every whole period already past the due time. Example: a period of
            // 33.3 ms and now 70 ms past due give 1 + 2 = 3 arrivals, and nextFrameDue moves on
            // 100 ms, to 30 ms after now.
            arrivals += (now - nextFrameDue) / period;
            nextFrameDue += arrivals * period;
        }
        TakenFrame frame;
        uint64_t lost = 0;
        for (int64_t i = 0; i < arrivals; ++i) {
            // Each frame uses up a sequence number, even one that is then dropped.
            frame = takeFrame(*camera);
            if (ring.size() < ringCapacity) {
                ring.push_back(frame);
            } else {
                ++lost;
            }
        }
        dropped += lost;
        // The transfer's mutex is taken inside the rig's lock; takeLatest takes the transfer's
        // mutex alone.
        std::lock_guard<std::mutex> lock(mutex);
        // The last frame taken in this look, whether it reached the ring or was dropped.
        latest = frame;
        latestIsNew = true;
        return true;
    });
}

bool Transfer::deliverBatch() {
    const size_t count = std::min(ring.size(), batchFrames);
    // The buffers only grow and are reused between batches; each is resized to its own frame's
    // size below.
    if (frameBuffers.size() < count) {
        frameBuffers.resize(count);
    }
    std::vector<KSV_XFER_DATA> records(count);
    std::vector<KSVRESULT> results(count);
    for (size_t i = 0; i < count; ++i) {
        const TakenFrame &frame = ring[i];
        frameBuffers[i].resize(cameraFrameSize(frame.deviceCode, frame.width, frame.height));
        records[i].data = frameBuffers[i].data();
    }
    // Each part writes only its own index of results, records and frameBuffers, and the ring is
    // not changed until every part has returned.
    runFrameParts(static_cast<int>(count), [&](int i) {
        const auto at = static_cast<size_t>(i);
        results[at] =
            writeFrame(ring[at], &records[at], static_cast<uint32_t>(frameBuffers[at].size()));
    });
    // The batch leaves the ring before its callbacks run, so a stop in mid-batch discards the rest
    // of it undelivered.
    ring.erase(ring.begin(), ring.begin() + static_cast<ptrdiff_t>(count));
    for (size_t i = 0; i < count; ++i) {
        // A frame that could not be rendered counts as dropped; its sequence number stays used.
        if (results[i] != KSV_SUCCEEDED) {
            ++dropped;
            continue;
        }
        // The last look at the stop request comes right before the call: a stop requested at
        // any earlier moment (a close that has returned) keeps the callback from starting.
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopRequested) {
                return false;
            }
        }
        // No lock is held here, so the callback may itself call end or close.
        callback(&records[i], context);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Transfers

Transfers &Transfers::instance() {
    // Never destroyed: a transfer thread may still run while the process exits.
    static Transfers *transfers = new Transfers();
    return *transfers;
}

void Transfers::beforeFork() {
    // Same order as begin and end: Transfers' mutex, then the rig's lock.
    instance().mutex.lock();  // the transfers' lock comes before the rig's
    RigState::instance().lockForFork();
}

void Transfers::afterForkInParent() {
    RigState::instance().unlockAfterFork();
    instance().mutex.unlock();
}

void Transfers::afterForkInChild() {
    Transfers &transfers = instance();
    // The rig's lock is released first, because markTransferEnded takes it while Transfers' mutex
    // is still held.
    RigState::instance().unlockAfterFork();
    // Marking each camera idle lets begin start a new transfer for it in the child.
    for (const auto &entry : transfers.running) {
        markTransferEnded(entry.first);
    }
    // Dropped without a look inside: their locks may have been held by the parent's threads.
    // Each stays alive anyway, owned also by the thread that the child does not have.
    transfers.running.clear();
    transfers.stopping.clear();
    transfers.mutex.unlock();
}

KSVRESULT Transfers::begin(KSV_HANDLE handle, KSV_XFER_CALLBACK callback, void *context) {
    if (callback == nullptr) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    std::lock_guard<std::mutex> lock(mutex);
    return withCamera(handle, [&](Camera &camera) -> KSVRESULT {
        // Only this flag refuses a second transfer; a stopped one that is still in its callback
        // does not count, since end and close clear the flag at once.
        if (camera.transferRunning) {
            return KSV_ERROR_XFERRING;
        }
        try {
            // If the thread cannot be created, the new Transfer is freed with its shared_ptr and
            // the camera stays idle.
            running[camera.id()] = Transfer::start(
                camera.id(), handle, static_cast<size_t>(camera.image.ringBufferCount()), callback,
                context);
        } catch (...) {
            return KSV_ERROR_XFER_DATA_BEGIN;  // no thread to be had
        }
        camera.transferRunning = true;
        return KSV_SUCCEEDED;
    });
}

// Moves the running transfer to stopping and drops every transfer that has ended. The result also
// holds this camera's earlier stopped transfers still in a callback. Example: two quick begin and
// end pairs both wait for the first callback if it is still running.
std::vector<std::shared_ptr<Transfer>> Transfers::stopLocked(uint64_t cameraId) {
    const auto found = running.find(cameraId);
    if (found != running.end()) {
        found->second->requestStop();
        stopping.push_back(found->second);
        running.erase(found);
    }
    // Forget the transfers that have ended; hand back this camera's others.
    std::vector<std::shared_ptr<Transfer>> mine;
    std::vector<std::shared_ptr<Transfer>> still;
    for (auto &transfer : stopping) {
        if (transfer->ended()) {
            continue;
        }
        if (transfer->cameraId == cameraId) {
            mine.push_back(transfer);
        }
        still.push_back(transfer);
    }
    stopping.swap(still);
    return mine;
}

void Transfers::waitEnded(const std::vector<std::shared_ptr<Transfer>> &transfers) {
    // Skipped on a transfer thread: its own callback is the caller, and waiting for it there would
    // never end.
    if (onTransferThread) {
        return;
    }
    for (const auto &transfer : transfers) {
        transfer->waitEnded();
    }
}

KSVRESULT Transfers::end(KSV_HANDLE handle) {
    std::vector<std::shared_ptr<Transfer>> ending;
    {
        std::lock_guard<std::mutex> lock(mutex);
        uint64_t cameraId = 0;
        if (const KSVRESULT result = withCamera(handle, [&](Camera &camera) {
                cameraId = camera.id();
                return KSV_SUCCEEDED;
            })) {
            return result;
        }
        ending = stopLocked(cameraId);
        // The camera is idle before the wait, so another caller may begin a new transfer while the
        // old callback is still finishing.
        markTransferEnded(cameraId);
    }
    // Outside Transfers' mutex, so a callback that calls into Transfers can still finish.
    waitEnded(ending);
    return KSV_SUCCEEDED;
}

void Transfers::endAll() {
    std::vector<std::shared_ptr<Transfer>> ending;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The ids are copied first because stopLocked erases from running.
        std::vector<uint64_t> cameraIds;
        for (const auto &entry : running) {
            cameraIds.push_back(entry.first);
        }
        for (uint64_t cameraId : cameraIds) {
            stopLocked(cameraId);
            markTransferEnded(cameraId);
        }
        // Waits for every transfer still ending, other cameras' earlier stops included.
        ending = stopping;
    }
    waitEnded(ending);
}

KSVRESULT Transfers::close(KSV_HANDLE handle) {
    std::lock_guard<std::mutex> lock(mutex);
    // Stops without waiting and marks the camera idle before the rig closes it.
    return withCamera(handle, [&](Rig &rig, Camera &camera) {
        stopLocked(camera.id());
        camera.transferRunning = false;
        rig.close(camera);
        return KSV_SUCCEEDED;
    });
}

bool Transfers::latestFrame(uint64_t cameraId, TakenFrame *frame, KSVRESULT *result) {
    std::shared_ptr<Transfer> transfer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = running.find(cameraId);
        if (found == running.end()) {
            return false;
        }
        // The copied pointer keeps the transfer alive, so takeLatest runs without Transfers'
        // mutex.
        transfer = found->second;
    }
    *result = transfer->takeLatest(frame) ? KSV_SUCCEEDED : KSV_ERROR_XFER_DATA_WAIT;
    return true;
}

}  // namespace ksvsim
