// The camera's general-purpose output and input ports and its external synchronisation status.
#include "camera.h"
#include "sdk_value.h"

// The port number goes to the SDK unchecked, so the SDK alone decides which ports exist. type is
// value-initialised before the SDK fills it.
KSV_GENERAL_OUT_SIGNAL_TYPE Camera::generalOutSignal(int32_t portNo) {
    KSV_GENERAL_OUT_SIGNAL_TYPE type{};
    checkResult("KSV_GetGeneralOutSignal", KSV_GetGeneralOutSignal(handle, portNo, &type));
    return type;
}

void Camera::setGeneralOutSignal(int32_t portNo, KSV_GENERAL_OUT_SIGNAL_TYPE type) {
    checkResult("KSV_SetGeneralOutSignal", KSV_SetGeneralOutSignal(handle, portNo, type));
}

// The SDK answers with a byte, and any non-zero value counts as supported. Unlike the getters,
// this asks about a signal type for the camera as a whole, not for one port.
bool Camera::supportedGeneralOutSignal(KSV_GENERAL_OUT_SIGNAL_TYPE type) {
    uint8_t supported = 0;
    checkResult("KSV_GetSupportedGeneralOutSignal",
                KSV_GetSupportedGeneralOutSignal(handle, type, &supported));
    return supported != 0;
}

KSV_GENERAL_IN_SIGNAL_TYPE Camera::generalInSignal(int32_t portNo) {
    KSV_GENERAL_IN_SIGNAL_TYPE type{};
    checkResult("KSV_GetGeneralInSignal", KSV_GetGeneralInSignal(handle, portNo, &type));
    return type;
}

void Camera::setGeneralInSignal(int32_t portNo, KSV_GENERAL_IN_SIGNAL_TYPE type) {
    checkResult("KSV_SetGeneralInSignal", KSV_SetGeneralInSignal(handle, portNo, type));
}

// Works like supportedGeneralOutSignal, but for the input signal types.
bool Camera::supportedGeneralInSignal(KSV_GENERAL_IN_SIGNAL_TYPE type) {
    uint8_t supported = 0;
    checkResult("KSV_GetSupportedGeneralInSignal",
                KSV_GetSupportedGeneralInSignal(handle, type, &supported));
    return supported != 0;
}

// Both ints come from one SDK call through sdkPair, in the order that call writes them.
std::pair<int32_t, int32_t> Camera::externalSyncStatus() {
    return sdkPair("KSV_GetExternalSyncStatus", &KSV_GetExternalSyncStatus, handle);
}
