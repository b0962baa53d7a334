// The camera's exposure and non-exposure time.
#include "camera.h"
#include "not_negative.h"
#include "sdk_value.h"

// Returns (exposure, non-exposure), in nanoseconds.
std::pair<int32_t, int32_t> Camera::exposeTime() {
    return sdkPair("KSV_GetExposeTime", &KSV_GetExposeTime, handle);
}

std::pair<int32_t, int32_t> Camera::minExposeTime() {
    return sdkPair("KSV_GetMinExposeTime", &KSV_GetMinExposeTime, handle);
}

// expOff is checked first, so when both values are negative the error names expOff.
void Camera::setExposeTime(int32_t expOn, int32_t expOff) {
    requireNotNegative(expOff, "expOff");
    requireNotNegative(expOn, "expOn");
    checkResult("KSV_SetExposeTime", KSV_SetExposeTime(handle, expOn, expOff));
}
