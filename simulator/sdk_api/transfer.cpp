// Frame transfer: the size of a frame, continuous transfers and single grabs.
#include <chrono>
#include <thread>

#include "sdk_call/reported_format.h"
#include "sdk_call/sdk_camera_call.h"
#include "transfer/camera_frames.h"
#include "transfer/transfer.h"

using namespace ksvsim;

namespace {

// When the camera takes its next frame: frames come on a grid of the frame period.
std::chrono::nanoseconds untilNextFrame(int32_t framerate) {
    const int64_t period = 1'000'000'000LL / (framerate > 0 ? framerate : 1);
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    return std::chrono::nanoseconds(period - now % period);
}

// How long a single grab waits: the camera's single time-out; 0 lets the frame rate decide
// (two frame periods and 100 ms), a negative one waits without end.
std::chrono::nanoseconds singleTimeout(const FrameSettings &settings) {
    if (settings.singleTimeoutMs < 0) {
        return std::chrono::nanoseconds::max();
    }
    if (settings.singleTimeoutMs == 0) {
        return 2 * std::chrono::nanoseconds(1'000'000'000LL / std::max(settings.framerate, 1)) +
               std::chrono::milliseconds(100);
    }
    return std::chrono::milliseconds(settings.singleTimeoutMs);
}

}  // namespace

KSVLIB_API KSVRESULT KSV_GetXferDataSize(KSV_HANDLE handle, uint32_t *size) {
    uint64_t cameraId = 0;
    const KSVRESULT result =
        getValue("KSV_GetXferDataSize", handle, "size", size, [&](const Camera &camera) {
            cameraId = camera.id();
            const Size resolution = camera.image.resolution();
            return cameraFrameSize(camera.model().deviceCode, resolution.width,
                                   resolution.height);
        });
    if (result == KSV_SUCCEEDED) {
        // The size reported, a forced one included: the caller sizes its buffer from it.
        noteReportedFrameSize(handle, cameraId, *size);
    }
    return result;
}

KSVLIB_API KSVRESULT KSV_GetMaxXferDataSize(KSV_HANDLE handle, uint32_t *size) {
    return getValue("KSV_GetMaxXferDataSize", handle, "size", size, [](const Camera &camera) {
        const CameraModel &model = camera.model();
        return cameraFrameSize(model.deviceCode, model.width.max, model.height.max);
    });
}

KSVLIB_API KSVRESULT KSV_BeginXferData(KSV_HANDLE handle, KSV_XFER_CALLBACK callback,
                                       void *context) {
    return sdkCall("KSV_BeginXferData",
                   callArgs("handle", handle, "callback", reinterpret_cast<void *>(callback),
                            "context", context),
                   Availability::afterStart,
                   [&] { return Transfers::instance().begin(handle, callback, context); });
}

KSVLIB_API KSVRESULT KSV_EndXferData(KSV_HANDLE handle) {
    return sdkCall("KSV_EndXferData", callArgs("handle", handle), Availability::afterStart,
                   [&] { return Transfers::instance().end(handle); });
}

KSVLIB_API KSVRESULT KSV_GetSingleXferData(KSV_HANDLE handle, KSV_XFER_DATA *data) {
    return sdkCall(
        "KSV_GetSingleXferData",
        callArgs("handle", handle, "data", data == nullptr ? nullptr : data->data),
        Availability::afterStart, [&]() -> KSVRESULT {
            if (data == nullptr || data->data == nullptr) {
                return KSV_ERROR_ILLEGAL_ARG;
            }
            uint64_t cameraId = 0;
            FrameSettings settings{};
            uint32_t capacity = 0;
            const KSVRESULT opened = withCamera(handle, [&](Camera &camera) {
                cameraId = camera.id();
                settings = camera.frameSettings();
                capacity = cameraFrameSize(settings.deviceCode, settings.resolution.width,
                                           settings.resolution.height);
                return KSV_SUCCEEDED;
            });
            if (opened != KSV_SUCCEEDED) {
                return opened;
            }
            // The frame that this thread was told to expect: another thread may have changed
            // the resolution since, and the caller's buffer holds only the size it was told.
            const ReportedFormat reported = takeReportedFormat(handle, cameraId);
            const Size expected = reported.resolution.value_or(settings.resolution);
            capacity = reported.frameSize.value_or(capacity);
            const auto deliver = [&](const TakenFrame &frame) {
                if (frame.width != expected.width || frame.height != expected.height ||
                    cameraFrameSize(frame.deviceCode, frame.width, frame.height) > capacity) {
                    return KSV_ERROR_NOTEQUAL_READ_SIZE;
                }
                return writeFrame(frame, data, capacity);
            };

            // During a continuous transfer: its newest frame at once.
            TakenFrame frame;
            KSVRESULT latest = KSV_SUCCEEDED;
            if (Transfers::instance().latestFrame(cameraId, &frame, &latest)) {
                return latest == KSV_SUCCEEDED ? deliver(frame) : latest;
            }

            // Otherwise the camera's next frame, within the single time-out.
            if (!freeRun()) {
                const auto wait = untilNextFrame(settings.framerate);
                const auto timeout = singleTimeout(settings);
                if (wait > timeout) {
                    std::this_thread::sleep_for(timeout);
                    return KSV_ERROR_XFER_DATA_WAIT;
                }
                std::this_thread::sleep_for(wait);
            }
            // The camera may have been closed while the caller waited.
            const KSVRESULT taken = withCamera(handle, [&](Camera &camera) {
                frame = takeFrame(camera);
                return KSV_SUCCEEDED;
            });
            if (taken != KSV_SUCCEEDED) {
                return taken;
            }
            // The camera may have changed its resolution while the caller waited.
            return deliver(frame);
        });
}
