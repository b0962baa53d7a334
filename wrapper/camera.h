// One camera that the factory created: how it is reached, its open device and its transfer.
#ifndef PYKSVLIB_CAMERA_H
#define PYKSVLIB_CAMERA_H

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "ksvlib.h"
#include "value_records.h"
#include "xfer_callback_slot.h"

class Decoder;
class XferData;

// What an XferCallback throws when its callable raised: the error's description, which the
// frame handler writes to standard output.
class XferCallbackError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Camera {
  public:
    // A USB camera is (KSV_DEVICE_KR5, its device number, 0), a network camera
    // (KSV_DEVICE_NX4, -1, its address). Makes no SDK call.
    Camera(KSV_DEVICE_TYPE deviceType, int32_t deviceNo, uint32_t ip);
    // Closes the device once more when it is still open.
    ~Camera();

    // A copy would share the open device.
    Camera(const Camera &) = delete;
    Camera &operator=(const Camera &) = delete;

    // Opens the device (a network camera's address is asked directly first) and reads its
    // quantization table.
    void open();
    // Stops a running transfer and closes the device; swallows the SDK's failures, keeping the
    // handle then. Always leaves the transfer state cleared.
    void close();
    // Whether the SDK reports a running transfer for this camera.
    bool isXferring();
    // Stops the continuous transfer; the stored callable is dropped whatever the SDK answers.
    void endXfer();
    // A new decoder holding a copy of this camera's quantization table; it keeps no link to
    // the camera. Starts the SDK like any decoder.
    std::unique_ptr<Decoder> decoder() const;
    // Starts a continuous transfer that hands every frame to `callback` on the SDK's thread.
    void beginXfer(XferCallback callback);
    // Fetches one frame into a new buffer; the caller owns the result.
    std::unique_ptr<XferData> grab();
    // The SDK's transfer callback; `context` is the camera.
    static void xferDataCallback(const KSV_XFER_DATA *info, void *context);
    // Hands one frame of the continuous transfer to the stored callable.
    void onXferData(const KSV_XFER_DATA *info);
    // Whether the calling thread is inside a frame handler, where the SDK cannot wait for its
    // transfer threads to stop.
    static bool insideFrameHandler();

    // Image, timing, buffer and device-information members (Python registrations 3 to 34).

    // Signal, exposure, clock, network, quantization and data-size members (Python
    // registrations 35 to 82).


    // Written by the caller's thread, read once per frame by the SDK's transfer thread, like
    // xferring and xferResolution.
    XferCallbackSlot xferCallback;
    std::atomic<bool> xferring{false};
    std::atomic<Resolution> xferResolution{Resolution()};
    KSV_HANDLE handle = nullptr;  // nullptr = not open
    const KSV_DEVICE_TYPE deviceType;
    const int32_t deviceNo;
    const uint32_t ip;
    std::array<uint16_t, KSV_Q_COUNT> quantizationCache{};

    // Calls of this camera in progress on other threads with the interpreter lock let go;
    // changed only with the lock held. The factory does not free a camera while one runs.
    int callsWaiting = 0;
    // Set when the SDK accepted a transfer, cleared once KSV_EndXferData has confirmed that no
    // frame handler of it runs any more. While set, the SDK may still call into this camera, so
    // the factory does not free it. Changed only with the interpreter lock held.
    bool xferMayCallBack = false;
};

#endif
