// One camera that the factory created: how it is reached, its open device and its transfer.
#ifndef PYKSVLIB_CAMERA_H
#define PYKSVLIB_CAMERA_H

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "ksvlib.h"
#include "value_records.h"

class Decoder;
class XferData;

// The callable that a continuous transfer hands each frame to; empty when none is stored.
using XferCallback = std::function<void(XferData *)>;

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

    // Image, timing, buffer and device-information members (Python registrations 3 to 34).

    // Signal, exposure, clock, network, quantization and data-size members (Python
    // registrations 35 to 82).


    XferCallback xferCallback;
    // Written by the caller's thread, read once per frame by the SDK's transfer thread.
    std::atomic<bool> xferring{false};
    Resolution xferResolution;
    KSV_HANDLE handle = nullptr;  // nullptr = not open
    const KSV_DEVICE_TYPE deviceType;
    const int32_t deviceNo;
    const uint32_t ip;
    std::array<uint16_t, KSV_Q_COUNT> quantizationCache{};

    // Calls of this camera in progress on other threads with the interpreter lock let go;
    // changed only with the lock held. The factory does not free a camera while one runs.
    int callsWaiting = 0;
};

#endif
