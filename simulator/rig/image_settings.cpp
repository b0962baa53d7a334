/*
 * Holds one camera's image settings and checks each change against its model. Width and height
 * must lie on their steps, frame rate times pixel count must stay within the pixel rate, and
 * exposure must fit in the frame period. Shutter and exposure are linked: setFramerateShutter
 * recomputes the exposure from the shutter, and setExposeTime recomputes the shutter from the
 * exposure.
 */
#include "image_settings.h"

#include <algorithm>
#include <cmath>

namespace ksvsim {

namespace {

constexpr int64_t nsPerSecond = 1000000000;

// The product is int64. Example: KR5 at 1280 x 1024 and 500 fps gives exactly its pixelRate, so
// 500 fps passes and 501 does not.
bool pixelRateAllows(const CameraModel &model, int64_t framerate, int64_t width, int64_t height) {
    return framerate * width * height <= model.pixelRate;
}

}  // namespace

ImageSettings::ImageSettings(const CameraModel &model)
    : model(&model),
      width(model.width.max),
      height(model.height.max),
      framerateFps(model.defaultFramerate),
      shutterSpeed(model.defaultShutter) {
    // KR5 at power-on: 50 fps gives a period of 20,000,000 ns. Shutter 100 gives on =
    // min(10,000,000, 19,999,000) = 10,000,000 ns, and off is 10,000,000 ns.
    exposeFromShutter();
}

KSVRESULT ImageSettings::setResolution(int32_t newWidth, int32_t newHeight) {
    if (!model->width.holds(newWidth) || !model->height.holds(newHeight) ||
        !pixelRateAllows(*model, framerateFps, newWidth, newHeight)) {
        return KSV_ERROR_ILLEGAL_RESOLUTION;
    }
    width = newWidth;
    height = newHeight;
    return KSV_SUCCEEDED;
}

Size ImageSettings::maxResolution() const {
    const int64_t pixels = model->pixelRate / framerateFps;
    const int32_t fullWidth = model->width.max;
    // KR5 at 1000 fps: pixels = 655,360, divided by 1280 gives 512 lines, which is already on the
    // step of 4, so the result is 1280 x 512.
    const int32_t lines = model->height.floorToStep(pixels / fullWidth);
    if (pixelRateAllows(*model, framerateFps, fullWidth, lines)) {
        return {fullWidth, lines};
    }
    // Not even the fewest lines fit at full width: narrow the frame instead.
    return {model->width.floorToStep(pixels / model->height.min), model->height.min};
}

int32_t ImageSettings::maxFramerate() const {
    // Example: 1280 x 512 allows 1000 fps, which is then capped at framerateMax.
    const int64_t byPixelRate = model->pixelRate / (int64_t{width} * height);
    return static_cast<int32_t>(std::min<int64_t>(model->framerateMax, byPixelRate));
}

KSVRESULT ImageSettings::setFramerateShutter(int32_t newFramerate, int32_t newShutter) {
    if (newFramerate < model->framerateMin || newFramerate > model->framerateMax ||
        !pixelRateAllows(*model, newFramerate, width, height)) {
        return KSV_ERROR_ILLEGAL_FRAME_RATE;
    }
    // The shutter must be at least the frame rate, so that 1/shutter fits in a period. It may be
    // at most the rate whose exposure is still minExposeOn; for a KR5 that is 1e9/2000 = 500,000.
    if (newShutter < newFramerate || newShutter > nsPerSecond / model->minExposeOn) {
        return KSV_ERROR_ILLEGAL_EXPOSE_CLOCK;
    }
    framerateFps = newFramerate;
    shutterSpeed = newShutter;
    exposeFromShutter();
    return KSV_SUCCEEDED;
}

void ImageSettings::exposeFromShutter() {
    const int32_t period = framePeriodNs(framerateFps);
    exposeOnNs =
        std::min(static_cast<int32_t>(nsPerSecond / shutterSpeed), period - model->minExposeOff);
    exposeOffNs = period - exposeOnNs;
}

KSVRESULT ImageSettings::setExposeTime(int32_t on, int32_t off) {
    if (on < model->minExposeOn || off < model->minExposeOff ||
        int64_t{on} + off != framePeriodNs(framerateFps)) {
        return KSV_ERROR_ILLEGAL_EXPOSE_CLOCK;
    }
    exposeOnNs = on;
    exposeOffNs = off;
    // The shutter is rounded to the nearest integer: on = 3,000,000 ns gives 333.33, stored as
    // 333.
    shutterSpeed = static_cast<int32_t>(std::lround(static_cast<double>(nsPerSecond) / on));
    return KSV_SUCCEEDED;
}

KSVRESULT ImageSettings::setRingBufferCount(int32_t count) {
    if (count < KSV_MIN_RING_BUF_COUNT || count > KSV_MAX_RING_BUF_COUNT) {
        return KSV_ERROR_RING_BUF_COUNT;
    }
    ringBuffers = count;
    return KSV_SUCCEEDED;
}

KSVRESULT ImageSettings::setXferTimeout(int32_t single, int32_t continuous) {
    // Any value of 0 or more is accepted, along with -1. Nothing is changed on refusal.
    if (single < -1 || continuous < -1) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    singleTimeoutMs = single;
    continuousTimeoutMs = continuous;
    return KSV_SUCCEEDED;
}

KSVRESULT ImageSettings::setQuantization(uint32_t index, uint16_t value) {
    if (index >= table.size()) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    table[index] = value;
    return KSV_SUCCEEDED;
}

}  // namespace ksvsim
