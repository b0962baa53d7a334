// Camera members for the image size, frame rate and shutter, colour type, and the transfer ring
// buffer and time-outs.
#include "camera.h"
#include "ksv_exception.h"
#include "sdk_output.h"

Resolution Camera::resolution() {
    const auto size = readOutputPair<int32_t>("KSV_GetResolution", handle, KSV_GetResolution);
    return Resolution(size.first, size.second);
}

void Camera::setResolution(const Resolution &resolution) {
    if (resolution.width <= 0 || resolution.height <= 0) {
        throw WrapperException("resolution width and height must be positive.");
    }
    checkResult("KSV_SetResolution",
                KSV_SetResolution(handle, resolution.width, resolution.height));
}

void Camera::setResolution(int32_t width, int32_t height) {
    setResolution(Resolution(width, height));
}

Resolution Camera::resolutionMax() {
    const auto size = readOutputPair<int32_t>("KSV_GetMaxResolution", handle, KSV_GetMaxResolution);
    return Resolution(size.first, size.second);
}

ResolutionLimit Camera::resolutionLimit() {
    const auto limit =
        readOutput<KSV_RESOLUTION_LIMIT>("KSV_GetResolutionLimit", handle, KSV_GetResolutionLimit);
    ResolutionLimit result;
    result.limitW = Limit{limit.widthMin, limit.widthMax, limit.widthStep};
    result.limitH = Limit{limit.heightMin, limit.heightMax, limit.heightStep};
    return result;
}

FramerateLimit Camera::framerateLimit() {
    const auto limit =
        readOutput<KSV_FRAMERATE_LIMIT>("KSV_GetFramerateLimit", handle, KSV_GetFramerateLimit);
    FramerateLimit result;
    result.limitMin = limit.framerateMin;
    result.limitMax = limit.framerateMax;
    return result;
}

int32_t Camera::framerate() {
    return framerateShutter().first;
}

int32_t Camera::framerateMax() {
    return readOutput<int32_t>("KSV_GetMaxFramerate", handle, KSV_GetMaxFramerate);
}

int32_t Camera::shutter() {
    return framerateShutter().second;
}

std::pair<int32_t, int32_t> Camera::framerateShutter() {
    return readOutputPair<int32_t>("KSV_GetFramerateShutter", handle, KSV_GetFramerateShutter);
}

void Camera::setFramerate(int32_t framerate) {
    // The shutter speed may not fall below the frame rate, so it follows a faster frame rate.
    const int32_t currentShutter = framerateShutter().second;
    setFramerateShutter(framerate, framerate > currentShutter ? framerate : currentShutter);
}

void Camera::setShutter(int32_t shutter) {
    setFramerateShutter(framerateShutter().first, shutter);
}

void Camera::setFramerateShutter(int32_t framerate, int32_t shutter) {
    if (framerate <= 0 || shutter <= 0) {
        throw WrapperException("framerate and shutter must be positive.");
    }
    checkResult("KSV_SetFramerateShutter", KSV_SetFramerateShutter(handle, framerate, shutter));
}

KSV_COLOR_TYPE Camera::colortype() {
    return readOutput<KSV_COLOR_TYPE>("KSV_GetColorType", handle, KSV_GetColorType);
}

int32_t Camera::ringBufferCount() {
    return readOutput<int32_t>("KSV_GetRingBufferCount", handle, KSV_GetRingBufferCount);
}

void Camera::setRingBufferCount(int32_t count) {
    checkResult("KSV_SetRingBufferCount", KSV_SetRingBufferCount(handle, count));
}

std::pair<int32_t, int32_t> Camera::xferTimeout() {
    return readOutputPair<int32_t>("KSV_GetXferTimeOut", handle, KSV_GetXferTimeOut);
}

void Camera::setXferTimeout(int32_t single, int32_t continuous) {
    checkResult("KSV_SetXferTimeOut", KSV_SetXferTimeOut(handle, single, continuous));
}
