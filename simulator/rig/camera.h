// One camera of the rig: its model, how it is reached, its settings and its running state.
//
// Locking: a Camera has no lock of its own. It belongs to the Rig, and every access goes through
// RigState, whose one mutex guards the whole rig (see rig_state.h); a transfer thread reads what a
// frame needs the same way, once per frame.
#ifndef KSVSIM_CAMERA_H
#define KSVSIM_CAMERA_H

#include <cstdint>
#include <optional>

#include "base/net_address.h"
#include "camera_clock.h"
#include "camera_model.h"
#include "image_settings.h"
#include "ksvlib.h"
#include "sensor_temperature.h"
#include "signal_settings.h"

namespace ksvsim {

struct NetworkSetting {
    uint32_t ip;
    uint32_t mask;
    uint32_t gateway;
};

// A network camera's place on the virtual network.
struct CameraNetwork {
    MacAddress mac;
    uint32_t adapterIP;  // the host adapter whose link the camera is plugged into
    NetworkSetting setting;
    bool dhcp = false;
};

// What the frame side needs of a camera to make one frame, copied at one moment.
struct FrameSettings {
    int32_t deviceCode;  // byte 1 of the frame
    KSV_COLOR_TYPE colorType;
    Size resolution;
    int32_t framerate;
    int32_t ringBufferCount;
    int32_t singleTimeoutMs;  // 0: from the frame rate, -1: none
    int32_t continuousTimeoutMs;
    QuantizationTable quantization;
    uint64_t epochSeconds;  // the camera clock
};

class Camera {
  public:
    // A camera as it comes up at power-on. `id` is unique in the process.
    Camera(uint64_t id, const CameraModel &model, int32_t deviceNo,
           std::optional<CameraNetwork> network, uint16_t firstSequenceNo);

    uint64_t id() const { return cameraId; }
    const CameraModel &model() const { return *cameraModel; }
    // The USB device number; -1 for a network camera.
    int32_t deviceNo() const { return usbDeviceNo; }
    uint64_t serialNo() const;

    // Only network cameras have one.
    std::optional<CameraNetwork> network;

    ImageSettings image;
    SignalSettings signals;
    CameraClock clock;

    KSV_MODE fan() const { return fanMode; }
    void setFan(KSV_MODE mode);
    int32_t sensorTemperature() const { return temperature.celsius(); }
    KSV_MODE led = KSV_ON;

    // The number of the next frame; counts up by one per frame and wraps at 65536.
    uint16_t sequenceNo() const { return nextSequenceNo; }
    uint16_t takeSequenceNo() { return nextSequenceNo++; }
    void resetSequenceNo() { nextSequenceNo = 0; }

    // 0 while the camera is not open.
    uintptr_t handle = 0;
    // Set by the transfer while it runs.
    bool transferRunning = false;

    // The one check of every setting that a running transfer depends on: 23 while it runs.
    KSVRESULT requireIdle() const { return transferRunning ? KSV_ERROR_XFERRING : KSV_SUCCEEDED; }
    // 26 when the model lacks the feature.
    KSVRESULT require(KSV_CAPABILITY capability) const {
        return cameraModel->supports(capability) ? KSV_SUCCEEDED : KSV_ERROR_NOTSUPPORT;
    }

    // For a transfer thread, which holds the rig's lock while it reads this and takes the
    // frame's sequence number.
    FrameSettings frameSettings() const;

    // Back to the power-on state, as after a device reset; the handle and network stay.
    void restart();

  private:
    uint64_t cameraId;
    const CameraModel *cameraModel;
    int32_t usbDeviceNo;
    uint16_t firstSequenceNo;
    uint16_t nextSequenceNo;
    KSV_MODE fanMode = KSV_ON;
    SensorTemperature temperature;
};

}  // namespace ksvsim

#endif
