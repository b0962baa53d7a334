// What each camera model can do: sensor limits, timing, capabilities and identity codes.
#ifndef KSVSIM_CAMERA_MODEL_H
#define KSVSIM_CAMERA_MODEL_H

#include <cstdint>

#include "ksvlib.h"

namespace ksvsim {

// min..max in multiples of step.
struct StepRange {
    int32_t min;
    int32_t max;
    int32_t step;

    bool holds(int32_t value) const { return value >= min && value <= max && value % step == 0; }
    // The largest allowed value at or below `value` (min when there is none).
    int32_t floorToStep(int64_t value) const;
};

struct CameraModel {
    const char *name;
    KSV_DEVICE_TYPE deviceType;
    int32_t deviceCode;  // byte 1 of the model's frames
    KSV_COLOR_TYPE colorType;
    int32_t modelCode;      // KSV_GetDeviceType
    int32_t deviceName;     // KSV_GetDeviceName: the model name's characters packed as a number
    int32_t deviceVersion;  // firmware 0xMMmm
    uint64_t serialBase;

    StepRange width;
    StepRange height;
    int32_t framerateMin;  // frames per second
    int32_t framerateMax;
    int64_t pixelRate;    // pixels per second the sensor reads out: frame rate x pixels is bounded
    int32_t minExposeOn;  // nanoseconds
    int32_t minExposeOff;

    int32_t defaultFramerate;
    int32_t defaultShutter;

    uint32_t capabilities;  // bit n = KSV_CAPABILITY n
    int32_t generalOutPorts;
    int32_t generalInPorts;
    uint32_t generalOutTypes;  // bit n = KSV_GENERAL_OUT_SIGNAL_TYPE n
    uint32_t generalInTypes;   // bit n = KSV_GENERAL_IN_SIGNAL_TYPE n

    // Sensor temperature in degrees Celsius that the camera settles at, with and without its fan.
    int32_t temperatureFanOn;
    int32_t temperatureFanOff;

    bool supports(KSV_CAPABILITY capability) const {
        const auto bit = static_cast<uint32_t>(capability);
        return bit < 32 && (capabilities >> bit & 1u) != 0;
    }
};

const CameraModel &kr5Model();
const CameraModel &nx4Model(KSV_COLOR_TYPE colorType);

// Frame period in nanoseconds at a frame rate.
inline int32_t framePeriodNs(int32_t framerate) {
    return static_cast<int32_t>(1000000000 / framerate);
}

}  // namespace ksvsim

#endif
