// Continuous transfers: one thread per transferring camera that takes frames at the camera's
// frame rate, keeps them in a ring of the camera's ring buffer count and hands them, oldest
// first, to the caller's callback on that thread.
//
// The ring holds what each frame needs to be rendered, not its bytes. The frames waiting in the
// ring are rendered and coded together, up to `batchFrames` at a time on the codec's worker
// threads, each into a buffer that stays valid until its callback returns; then their callbacks
// run in order.
// When the callback falls behind and the ring is full, the newest frames are dropped and
// counted; their sequence numbers are used up all the same, as on a camera.
#ifndef KSVSIM_TRANSFER_H
#define KSVSIM_TRANSFER_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "camera_frames.h"
#include "ksvlib.h"
#include "rig/quantization_table.h"

namespace ksvsim {

// One frame as the camera took it: enough to render and code it later.
struct TakenFrame {
    int32_t deviceCode = 0;
    int32_t width = 0;
    int32_t height = 0;
    QuantizationTable table{};
    FrameStamp stamp;
};

class Camera;

// The camera's next frame, taken now: it uses up a sequence number. The rig must be locked.
TakenFrame takeFrame(Camera &camera);

// Renders and codes `frame` into data->data, which holds at least `capacity` bytes, and fills
// the record's size and sequence number.
KSVRESULT writeFrame(const TakenFrame &frame, KSV_XFER_DATA *data, uint32_t capacity);

// One camera's continuous transfer. Its thread owns it together with Transfers: the thread runs
// detached and keeps the state alive until it has ended, so stopping a transfer never has to
// join a thread (whose callback may be waiting for a lock that the stopping caller holds).
class Transfer {
  public:
    static constexpr size_t batchFrames = 8;

    // Starts the thread.
    static std::shared_ptr<Transfer> start(uint64_t cameraId, KSV_HANDLE handle,
                                           size_t ringCapacity, KSV_XFER_CALLBACK callback,
                                           void *context);

    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    const uint64_t cameraId;

    // No further callback starts once this has been called.
    void requestStop();
    // Returns once the thread has ended: no callback runs any more.
    void waitEnded();
    bool ended();

    // The newest frame taken since the previous call; false when none was.
    bool takeLatest(TakenFrame *frame);

  private:
    Transfer(uint64_t cameraId, KSV_HANDLE handle, size_t ringCapacity, KSV_XFER_CALLBACK callback,
             void *context);

    void run();
    // Codes a frame of the camera's settings without taking one; false when the camera is gone.
    bool warmUp();
    // Moves the frames that the camera took since the last look into the ring, dropping what
    // does not fit; false when the camera is gone.
    bool takeArrivals();
    // Renders the frames at the front of the ring and hands them to the callback in order
    // unless a stop was requested; false when one was.
    bool deliverBatch();

    const KSV_HANDLE handle;
    const size_t ringCapacity;
    const KSV_XFER_CALLBACK callback;
    void *const context;

    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false;
    bool threadEnded = false;
    bool latestIsNew = false;
    TakenFrame latest;

    // Used by the transfer thread only.
    std::deque<TakenFrame> ring;
    std::vector<std::vector<uint8_t>> frameBuffers;
    std::chrono::steady_clock::time_point nextFrameDue;
};

// Every transfer of the process, by camera. Its lock is taken before the rig's, and is never held
// while waiting for a transfer's thread.
class Transfers {
  public:
    static Transfers &instance();

    // Starts the transfer of the camera open under `handle`; 23 when one runs already.
    KSVRESULT begin(KSV_HANDLE handle, KSV_XFER_CALLBACK callback, void *context);
    // Stops that camera's transfer and returns once no callback of it runs any more; 0 also when
    // none runs. Called on a transfer thread (from a callback), it does not wait: a callback of
    // its own transfer is the caller, and waiting for another could close a cycle of waits.
    KSVRESULT end(KSV_HANDLE handle);
    // Stops every transfer, as end() does.
    void endAll();
    // Closes the camera open under `handle`; a running transfer stops at once, without waiting
    // for a callback in progress (the caller may hold a lock that the callback is waiting for).
    KSVRESULT close(KSV_HANDLE handle);
    // The newest frame of the camera's running transfer since the previous call: 21 when none
    // was taken since; false when the camera has no running transfer.
    bool latestFrame(uint64_t cameraId, TakenFrame *frame, KSVRESULT *result);

    // Parts of the simulator's fork() handlers (fork_handlers.cpp). A child has none of the
    // parent's threads, so its copies of the parent's transfers have no thread to deliver frames
    // or to end: the child forgets them, and ending or closing their cameras returns at once.
    // The transfers' and the rig's locks are held across the fork, so that the child's copies
    // are whole.
    static void beforeFork();
    static void afterForkInParent();
    static void afterForkInChild();

  private:
    Transfers() = default;

    // With `mutex` held: stops the camera's running transfer and returns every transfer of that
    // camera that may still be ending. The caller marks the camera idle.
    std::vector<std::shared_ptr<Transfer>> stopLocked(uint64_t cameraId);
    // Waits for the transfers to end, unless the caller is a transfer thread.
    void waitEnded(const std::vector<std::shared_ptr<Transfer>> &stopping);

    std::mutex mutex;
    std::map<uint64_t, std::shared_ptr<Transfer>> running;
    std::vector<std::shared_ptr<Transfer>> stopping;  // asked to stop, maybe still in a callback
};

// Frames dropped by every transfer since the last reset.
uint64_t droppedFrames();
void resetDroppedFrames();

// Free-run: transfers and single grabs do not wait for the frame rate.
bool freeRun();
void setFreeRun(bool on);

}  // namespace ksvsim

#endif
