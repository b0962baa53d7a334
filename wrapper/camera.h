// One camera that the factory created: how it is reached, its open device and its transfer.
#ifndef PYKSVLIB_CAMERA_H
#define PYKSVLIB_CAMERA_H

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "ksvlib.h"
#include "value_records.h"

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

    // Image, timing, buffer and device-information members (Python registrations 3 to 34).
    // Each passes `handle` to the SDK as it is and throws KSVException named after the SDK
    // function when the SDK refuses; setters check their arguments first (WrapperException).

    Resolution resolution();
    // Width, then height, must be positive.
    void setResolution(const Resolution &resolution);
    void setResolution(int32_t width, int32_t height);
    // The largest resolution at the current frame rate.
    Resolution resolutionMax();
    ResolutionLimit resolutionLimit();
    FramerateLimit framerateLimit();
    int32_t framerate();
    // The highest frame rate at the current resolution.
    int32_t framerateMax();
    // Shutter speed as 1/x second.
    int32_t shutter();
    // (frame rate, shutter speed)
    std::pair<int32_t, int32_t> framerateShutter();
    // Reads the current pair first; the shutter speed is raised to the frame rate when it
    // would be below it.
    void setFramerate(int32_t framerate);
    // Reads the current pair first and keeps its frame rate.
    void setShutter(int32_t shutter);
    // Frame rate, then shutter speed, must be positive.
    void setFramerateShutter(int32_t framerate, int32_t shutter);
    KSV_COLOR_TYPE colortype();
    int32_t ringBufferCount();
    // The SDK alone judges the count.
    void setRingBufferCount(int32_t count);
    // (single, continuous) in milliseconds
    std::pair<int32_t, int32_t> xferTimeout();
    void setXferTimeout(int32_t single, int32_t continuous);

    // Resets a USB camera by its device number, open or not; a network camera has none and is
    // refused with KSV_ERROR_NOTSUPPORT without asking the SDK.
    void resetDevice();
    void resetSequenceNo();
    bool fanState();
    void setFanState(bool state);
    int32_t sensorTemperature();
    // A number, not a text.
    int32_t deviceName();
    // The SDK's model code, whose values differ from KSV_DEVICE_TYPE.
    int32_t modelCode();
    int32_t deviceVersion();
    uint64_t serialNo();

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
