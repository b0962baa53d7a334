// Opening, closing and resetting devices.
#include "control_state/call_args.h"
#include "ksvlib.h"
#include "rig/detect_result.h"
#include "rig/rig_state.h"
#include "rig/transports.h"
#include "sdk_call/sdk_call.h"
#include "sdk_call/sdk_camera_call.h"
#include "transfer/transfer.h"

using namespace ksvsim;

namespace {

// Opens `camera` (nullptr: none there, 3) and reports its handle.
KSVRESULT openCamera(const char *function, Rig &rig, Camera *camera, KSV_HANDLE *handle) {
    // A null camera means the lookup by device number or by index found nothing, so no open is
    // attempted.
    if (camera == nullptr) {
        return KSV_ERROR_NOT_EXIST_DEVICE_NO;
    }
    // Any nonzero result from rig.open is returned as it is, and the forced output is then
    // skipped.
    if (const KSVRESULT result = rig.open(*camera, handle)) {
        return result;
    }
    // The forced "handle" output runs only after a successful open, over the handle that rig.open
    // wrote.
    applyForcedOutput(function, "handle", handle);
    return KSV_SUCCEEDED;
}

// The USB camera with that device number, when the bus enumerates it.
Camera *usbCamera(Rig &rig, const UsbBus &bus, int32_t deviceNo) {
    // A camera counts only when both hold: the rig knows the device number and the bus enumerates
    // it. For example, a rig camera with number 2 that bus.enumerate({2}) does not return gives
    // nullptr.
    Camera *camera = rig.findUsb(deviceNo);
    if (camera == nullptr) {
        return nullptr;
    }
    // The bus is asked about this one number only, yet each number it returns is still compared,
    // so any other numbers in the answer are ignored.
    for (const int32_t found : bus.enumerate({deviceNo})) {
        if (found == deviceNo) {
            return camera;
        }
    }
    return nullptr;
}

}  // namespace

KSVLIB_API KSVRESULT KSV_OpenDevice(int32_t deviceNo, KSV_HANDLE *handle) {
    return sdkCall("KSV_OpenDevice", callArgs("deviceNo", deviceNo), Availability::afterStart,
                   [&]() -> KSVRESULT {
                       // The bus is checked before the handle, so with no bus even a null handle
                       // gives KSV_ERROR_MODULE_LOAD.
                       const UsbBus *bus = usbBus();
                       if (bus == nullptr) {
                           return KSV_ERROR_MODULE_LOAD;
                       }
                       if (handle == nullptr) {
                           return KSV_ERROR_ILLEGAL_ARG;
                       }
                       // The USB lookup and the open both run inside one RigState::with call, on
                       // the same rig reference.
                       return RigState::instance().with([&](Rig &rig) {
                           return openCamera("KSV_OpenDevice", rig, usbCamera(rig, *bus, deviceNo),
                                             handle);
                       });
                   });
}

KSVLIB_API KSVRESULT KSV_OpenDevice2(uint32_t index, KSV_HANDLE *handle) {
    return sdkCall(
        "KSV_OpenDevice2", callArgs("index", index), Availability::afterStart, [&]() -> KSVRESULT {
            // This path needs no USB bus; the camera is found by its detection index instead.
            if (handle == nullptr) {
                return KSV_ERROR_ILLEGAL_ARG;
            }
            return RigState::instance().with([&](Rig &rig) {
                // The index is resolved against the rig's current generation; an index with no
                // detected camera, or an id that findById does not find, gives a null camera and
                // so KSV_ERROR_NOT_EXIST_DEVICE_NO.
                const auto id = detectedCamera(rig.generation, index);
                return openCamera("KSV_OpenDevice2", rig, id ? rig.findById(*id) : nullptr, handle);
            });
        });
}

KSVLIB_API KSVRESULT KSV_CloseDevice(KSV_HANDLE handle) {
    // A running transfer stops with the close, in one step.
    return sdkCall("KSV_CloseDevice", callArgs("handle", handle), Availability::afterStart,
                   [&] { return Transfers::instance().close(handle); });
}

KSVLIB_API KSVRESULT KSV_ResetDevice(int32_t deviceNo) {
    return sdkCall("KSV_ResetDevice", callArgs("deviceNo", deviceNo), Availability::afterStart,
                   [&]() -> KSVRESULT {
                       const UsbBus *bus = usbBus();
                       if (bus == nullptr) {
                           return KSV_ERROR_MODULE_LOAD;
                       }
                       // Only a USB camera has a device number; a network camera cannot be
                       // reset through one.
                       const KSVRESULT result = RigState::instance().with([&](Rig &rig) {
                           // The same rule as opening: the camera must be known to the rig and
                           // enumerated on the bus.
                           Camera *camera = usbCamera(rig, *bus, deviceNo);
                           if (camera == nullptr) {
                               return KSV_ERROR_NOT_EXIST_DEVICE_NO;
                           }
                           // A camera that is not idle returns requireIdle's result and is neither
                           // restarted nor has its port reset.
                           if (const KSVRESULT busy = camera->requireIdle()) {
                               return busy;
                           }
                           camera->restart();
                           return KSV_SUCCEEDED;
                       });
                       // The port reset runs after the rig callback has returned and only on
                       // success, so a missing or busy camera leaves the bus untouched.
                       if (result == KSV_SUCCEEDED) {
                           bus->resetPort(deviceNo);
                       }
                       return result;
                   });
}

KSVLIB_API KSVRESULT KSV_ResetSequenceNo(KSV_HANDLE handle) {
    // The sequence number is reset through cameraCall, not idleSetting, so this body makes no idle
    // check of its own.
    return cameraCall("KSV_ResetSequenceNo", callArgs("handle", handle), handle,
                      [](Camera &camera) {
                          camera.resetSequenceNo();
                          return KSV_SUCCEEDED;
                      });
}

KSVLIB_API KSVRESULT KSV_IsXferring(KSV_HANDLE handle, uint32_t *state) {
    return getValue("KSV_IsXferring", handle, "state", state,
                    [](const Camera &camera) { return camera.transferRunning ? 1u : 0u; });
}
