// Frame transfer: starting a continuous transfer, grabbing single frames, and the frame handler
// that runs on the SDK's transfer thread.
#include <cxxabi.h>

#include <cstdio>
#include <string_view>

#include "camera.h"
#include "frame_readers.h"
#include "interpreter_lock.h"
#include "ksv_exception.h"
#include "xfer_data.h"

namespace {

// Frame handlers running on this thread.
thread_local int handlersRunning = 0;

struct HandlerScope {
    HandlerScope() { ++handlersRunning; }
    ~HandlerScope() { --handlersRunning; }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;
};

// Writes a failure's text to the process's standard output as it is, NUL bytes included, with
// nothing added.
void writeUnchanged(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void Camera::beginXfer(XferCallback callback) {
    xferResolution = resolution();
    checkResult("KSV_BeginXferData", KSV_BeginXferData(handle, &Camera::xferDataCallback, this));
    xferMayCallBack = true;
    ++xfersBegun;
    // The callable is stored before the flag is set; frames that come earlier are dropped.
    const XferCallbackSlot::Shared replaced = xferCallback.exchange(std::move(callback));
    xferring = true;
}

std::unique_ptr<XferData> Camera::grab() {
    const Resolution frameResolution = resolution();
    std::unique_ptr<XferData> frame = XferData::owning(frameResolution, xferDataSize());
    KSVRESULT result;
    {
        const CallsWaiting::Scope waiting(callsWaiting);
        // The SDK may wait for the camera's next frame.
        InterpreterLockRelease unlocked;
        result = KSV_GetSingleXferData(handle, frame->xferRecord());
    }
    checkResult("KSV_GetSingleXferData", result);
    return frame;
}

bool Camera::insideFrameHandler() {
    return handlersRunning > 0;
}

void Camera::xferDataCallback(const KSV_XFER_DATA *info, void *context) {
    if (context == nullptr) {
        return;
    }
    static_cast<Camera *>(context)->onXferData(info);
}

void Camera::onXferData(const KSV_XFER_DATA *info) {
    if (!xferring) {
        return;  // not (or no longer) transferring: the frame is dropped
    }
    // Destroyed last: waits, after the call, for the calls that still read the frame's bytes on
    // other threads (the frame was handed to them), before the buffer goes back to the SDK.
    FrameReaders readers;
    XferData frame(*info, xferResolution, &readers);
    // This handler's own reference: the callable outlives the call even when the camera drops
    // it meanwhile. Nothing of the camera is used after this point, so a camera stopped and
    // freed from inside the callable is never touched again.
    const XferCallbackSlot::Shared callback = xferCallback.load();
    if (!callback || !*callback) {
        return;
    }
    const HandlerScope scope;
    try {
        (*callback)(&frame);
    } catch (abi::__forced_unwind &) {
        throw;  // the thread is being cancelled: let the unwinding finish
    } catch (const XferCallbackError &error) {
        // The callable's error: written out whole, and the transfer goes on.
        writeUnchanged(error.text());
    } catch (const std::exception &error) {
        // A failure around the call, such as no memory for the frame's Python object: written
        // out, and the transfer goes on.
        writeUnchanged(error.what());
    } catch (...) {
        // Nothing may leave the handler into the SDK's thread.
    }
}
