// Camera members for the image size, frame rate and shutter, colour type, and the transfer ring
// buffer and time-outs.
#include "camera.h"
#include "ksv_exception.h"
#include "sdk_value.h"

Resolution Camera::resolution() {
    const auto size = sdkPair("KSV_GetResolution", KSV_GetResolution, handle);
    return Resolution(size.first, size.second);
}

// Only non-positive sizes are refused here, before the SDK is called. Every other range rule, such
// as resolutionMax or the steps of resolutionLimit, is left to the SDK.
void Camera::setResolution(const Resolution &resolution) {
    if (resolution.width <= 0 || resolution.height <= 0) {
        throw WrapperException("resolution width and height must be positive.");
    }
    checkResult("KSV_SetResolution",
                KSV_SetResolution(handle, resolution.width, resolution.height));
}

// This goes through the Resolution overload, so the positivity check applies here too.
void Camera::setResolution(int32_t width, int32_t height) {
    setResolution(Resolution(width, height));
}

Resolution Camera::resolutionMax() {
    const auto size = sdkPair("KSV_GetMaxResolution", KSV_GetMaxResolution, handle);
    return Resolution(size.first, size.second);
}

// The SDK's single limit record is split into a width Limit and a height Limit, each built as
// minimum, maximum and step in that order.
ResolutionLimit Camera::resolutionLimit() {
    const auto limit = sdkValue("KSV_GetResolutionLimit", KSV_GetResolutionLimit, handle);
    ResolutionLimit result;
    result.limitW = Limit{limit.widthMin, limit.widthMax, limit.widthStep};
    result.limitH = Limit{limit.heightMin, limit.heightMax, limit.heightStep};
    return result;
}

FramerateLimit Camera::framerateLimit() {
    const auto limit = sdkValue("KSV_GetFramerateLimit", KSV_GetFramerateLimit, handle);
    FramerateLimit result;
    result.limitMin = limit.framerateMin;
    result.limitMax = limit.framerateMax;
    return result;
}

// framerate and shutter each fetch both values through one KSV_GetFramerateShutter call and keep
// one half of the pair.
int32_t Camera::framerate() {
    return framerateShutter().first;
}

int32_t Camera::framerateMax() {
    return sdkValue("KSV_GetMaxFramerate", KSV_GetMaxFramerate, handle);
}

int32_t Camera::shutter() {
    return framerateShutter().second;
}

std::pair<int32_t, int32_t> Camera::framerateShutter() {
    return sdkPair("KSV_GetFramerateShutter", KSV_GetFramerateShutter, handle);
}

void Camera::setFramerate(int32_t framerate) {
    // The shutter speed may not fall below the frame rate, so it follows a faster frame rate.
    const int32_t currentShutter = framerateShutter().second;
    // This sends the larger of the two values as the shutter. With a current shutter of 1000, a
    // new frame rate of 2000 sends (2000, 2000), while a new frame rate of 500 sends (500, 1000).
    setFramerateShutter(framerate, framerate > currentShutter ? framerate : currentShutter);
}

// The current frame rate is read and sent back unchanged, because the SDK sets both values in one
// call. The shutter is not compared with the frame rate here.
void Camera::setShutter(int32_t shutter) {
    setFramerateShutter(framerateShutter().first, shutter);
}

// setFramerate and setShutter both end here, so this positivity check covers them as well, and a
// zero or negative value throws before the SDK sees it.
void Camera::setFramerateShutter(int32_t framerate, int32_t shutter) {
    if (framerate <= 0 || shutter <= 0) {
        throw WrapperException("framerate and shutter must be positive.");
    }
    checkResult("KSV_SetFramerateShutter", KSV_SetFramerateShutter(handle, framerate, shutter));
}

KSV_COLOR_TYPE Camera::colortype() {
    return sdkValue("KSV_GetColorType", KSV_GetColorType, handle);
}

int32_t Camera::ringBufferCount() {
    return sdkValue("KSV_GetRingBufferCount", KSV_GetRingBufferCount, handle);
}

// count goes to the SDK as given, with no range check in this layer.
void Camera::setRingBufferCount(int32_t count) {
    checkResult("KSV_SetRingBufferCount", KSV_SetRingBufferCount(handle, count));
}

std::pair<int32_t, int32_t> Camera::xferTimeout() {
    return sdkPair("KSV_GetXferTimeOut", KSV_GetXferTimeOut, handle);
}

void Camera::setXferTimeout(int32_t single, int32_t continuous) {
    checkResult("KSV_SetXferTimeOut", KSV_SetXferTimeOut(handle, single, continuous));
}
