#include "camera.h"

#include "address_text.h"
#include "detection.h"
#include "interpreter_lock.h"
#include "ksv_exception.h"

Camera::Camera(KSV_DEVICE_TYPE deviceType, int32_t deviceNo, uint32_t ip)
    : deviceType(deviceType), deviceNo(deviceNo), ip(ip) {}

Camera::~Camera() {
    if (handle != nullptr) {
        close();
    }
}

void Camera::open() {
    KSV_HANDLE opened = nullptr;
    KSVRESULT result;
    const char *openFunction;
    if (deviceType == KSV_DEVICE_NX4) {
        KSV_DETECT_CONDITION condition{};
        condition.targetFlags = KSV_DETECT_TARGET_NX4;
        condition.adapterIP = 0;
        condition.targetIP = ip;
        condition.direct = 1;
        KSV_DETECT_RESULT detected{};
        checkResult("KSV_DetectDevice2", KSV_DetectDevice2(&condition, &detected));
        if (toDeviceInfoList(detected).empty()) {
            throw KSVException(
                KSVException::Message{"couldn't find the camera at " + ipToString(ip)},
                KSV_ERROR_DETECT_DEVICE);
        }
        openFunction = "KSV_OpenDevice2";
        result = KSV_OpenDevice2(0, &opened);
    } else {
        openFunction = "KSV_OpenDevice";
        result = KSV_OpenDevice(deviceNo, &opened);
    }
    if (result != KSV_SUCCEEDED) {
        // A failed open opened nothing: a device this camera already has open (the SDK answers
        // 9 for it) keeps its handle, so close still reaches it.
        throw KSVException(openFunction, result);
    }
    handle = opened;
    checkResult("KSV_GetQuantization2", KSV_GetQuantization2(handle, quantizationCache.data()));
}

void Camera::close() {
    if (handle != nullptr) {
        try {
            if (isXferring()) {
                endXfer();
            }
            checkResult("KSV_CloseDevice", KSV_CloseDevice(handle));
            handle = nullptr;
        } catch (const KSVException &) {
            // The handle stays recorded; a later close or the destructor tries again.
        }
    }
    xferring = false;
    const XferCallbackSlot::Shared dropped = xferCallback.take();
}

bool Camera::isXferring() {
    uint32_t state = 0;
    checkResult("KSV_IsXferring", KSV_IsXferring(handle, &state));
    return state == 1;
}

void Camera::endXfer() {
    xferring = false;  // frames that arrive from now on are dropped
    const uint64_t stopped = xfersBegun;
    KSVRESULT result;
    {
        const CallsWaiting::Scope waiting(callsWaiting);
        // A frame handler may be waiting for the interpreter lock; let it finish so that the
        // SDK can stop its thread.
        InterpreterLockRelease unlocked;
        result = KSV_EndXferData(handle);
    }
    if (xfersBegun == stopped) {
        if (result == KSV_SUCCEEDED && !insideFrameHandler()) {
            xferMayCallBack = false;  // the SDK has waited for its handlers
        }
        // A handler still using the callable keeps it alive until its call returns.
        const XferCallbackSlot::Shared dropped = xferCallback.take();
    }
    // Otherwise another thread began a transfer while the SDK stopped this one: its callable,
    // its flag and its frame handlers are the new transfer's.
    checkResult("KSV_EndXferData", result);
}
