// The device: fan, sensor temperature, identity, capabilities and LED.
#include "ksvlib.h"
#include "sdk_call/sdk_camera_call.h"

using namespace ksvsim;

namespace {

// Only the two named modes pass; any other integer cast into KSV_MODE makes the fan and LED
// setters below fail with KSV_ERROR_ILLEGAL_ARG.
bool isMode(KSV_MODE mode) {
    return mode == KSV_OFF || mode == KSV_ON;
}

}  // namespace

KSVLIB_API KSVRESULT KSV_GetFanState(KSV_HANDLE handle, KSV_MODE *state) {
    // The read passes KSV_CAP_FAN to getValue, the same capability that the setter below checks
    // with camera.require.
    return getValue(
        "KSV_GetFanState", handle, "state", state,
        [](const Camera &camera) { return camera.fan(); }, KSV_CAP_FAN);
}

KSVLIB_API KSVRESULT KSV_SetFanState(KSV_HANDLE handle, KSV_MODE state) {
    return cameraCall("KSV_SetFanState", callArgs("handle", handle, "state", state), handle,
                      [&](Camera &camera) {
                          // The capability check comes before the argument check, so a model
                          // without a fan returns the require result even for an invalid state
                          // such as 7.
                          if (const KSVRESULT missing = camera.require(KSV_CAP_FAN)) {
                              return missing;
                          }
                          if (!isMode(state)) {
                              return KSV_ERROR_ILLEGAL_ARG;
                          }
                          // The fan state is stored only after both checks have passed, so a
                          // rejected call leaves the previous state in place.
                          camera.setFan(state);
                          return KSV_SUCCEEDED;
                      });
}

KSVLIB_API KSVRESULT KSV_GetSensorTemperature(KSV_HANDLE handle, int32_t *temperature) {
    // Unlike the fan, the temperature read names no capability, so any camera can answer it.
    return getValue("KSV_GetSensorTemperature", handle, "temperature", temperature,
                    [](const Camera &camera) { return camera.sensorTemperature(); });
}

KSVLIB_API KSVRESULT KSV_GetDeviceName(KSV_HANDLE handle, int32_t *name) {
    // The device name comes from the camera's model as a 32-bit integer, not as text.
    return getValue("KSV_GetDeviceName", handle, "name", name,
                    [](const Camera &camera) { return camera.model().deviceName; });
}

KSVLIB_API KSVRESULT KSV_GetDeviceType(KSV_HANDLE handle, int32_t *code) {
    return getValue("KSV_GetDeviceType", handle, "code", code,
                    [](const Camera &camera) { return camera.model().modelCode; });
}

KSVLIB_API KSVRESULT KSV_GetDeviceVersion(KSV_HANDLE handle, int32_t *version) {
    return getValue("KSV_GetDeviceVersion", handle, "version", version,
                    [](const Camera &camera) { return camera.model().deviceVersion; });
}

KSVLIB_API KSVRESULT KSV_GetSerialNo(KSV_HANDLE handle, uint64_t *serialNo) {
    // The serial number is read from the camera itself, while name, type and version above come
    // from its model.
    return getValue("KSV_GetSerialNo", handle, "serialNo", serialNo,
                    [](const Camera &camera) { return camera.serialNo(); });
}

KSVLIB_API KSVRESULT KSV_IsSupported(KSV_HANDLE handle, KSV_CAPABILITY capability,
                                     uint8_t *supported) {
    return cameraCall("KSV_IsSupported", callArgs("handle", handle, "capability", capability),
                      handle, [&](Rig &rig, Camera &camera) {
                          // The null check runs inside the body given to cameraCall, so a null
                          // output is reported only for a handle that reaches this body.
                          if (supported == nullptr) {
                              return KSV_ERROR_ILLEGAL_ARG;
                          }
                          // Frames decode on the GPU only where the rig has one.
                          const bool gpu = capability != KSV_CAP_GPU_DECODE || rig.gpu;
                          *supported = camera.model().supports(capability) && gpu ? 1 : 0;
                          // Worked case: KSV_CAP_GPU_DECODE on a model that supports it, in a rig
                          // whose gpu is false, gives 1 && false, so 0 is written; any other
                          // capability makes gpu true and leaves the model's answer alone. A
                          // forced "supported" value is then applied over that result.
                          applyForcedOutput("KSV_IsSupported", "supported", supported);
                          return KSV_SUCCEEDED;
                      });
}

KSVLIB_API KSVRESULT KSV_GetLEDMode(KSV_HANDLE handle, KSV_MODE *mode) {
    // The LED mode is a plain field of the camera and is read without any capability check, unlike
    // the fan.
    return getValue("KSV_GetLEDMode", handle, "mode", mode,
                    [](const Camera &camera) { return camera.led; });
}

KSVLIB_API KSVRESULT KSV_SetLEDMode(KSV_HANDLE handle, KSV_MODE mode) {
    return cameraCall("KSV_SetLEDMode", callArgs("handle", handle, "mode", mode), handle,
                      [&](Camera &camera) {
                          // The LED setter checks only the mode value; there is no capability
                          // requirement, so every camera model takes it.
                          if (!isMode(mode)) {
                              return KSV_ERROR_ILLEGAL_ARG;
                          }
                          camera.led = mode;
                          return KSV_SUCCEEDED;
                      });
}
