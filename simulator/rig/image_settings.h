// What one frame looks like and when it is taken: resolution, frame rate and shutter, exposure,
// the transfer ring buffer and time-outs, and the quantization table, within a model's limits.
// Every setter checks its values first and changes nothing when it refuses them.
#ifndef KSVSIM_IMAGE_SETTINGS_H
#define KSVSIM_IMAGE_SETTINGS_H

#include <cstdint>

#include "camera_model.h"
#include "ksvlib.h"
#include "quantization_table.h"

namespace ksvsim {

struct Size {
    int32_t width;
    int32_t height;
};

class ImageSettings {
  public:
    // Power-on values: the largest resolution at the model's default frame rate and shutter.
    explicit ImageSettings(const CameraModel &model);

    Size resolution() const { return {width, height}; }
    // 6 outside the model's ranges and steps, or when the pixel rate does not allow it at the
    // current frame rate.
    KSVRESULT setResolution(int32_t newWidth, int32_t newHeight);
    // The largest resolution at the current frame rate: full width, as many lines as fit.
    Size maxResolution() const;
    // The highest frame rate at the current resolution.
    int32_t maxFramerate() const;

    int32_t framerate() const { return framerateFps; }
    int32_t shutter() const { return shutterSpeed; }
    // 7 for a frame rate outside the model's range or above maxFramerate(); 8 for a shutter below
    // the frame rate or shorter than the minimum exposure. The exposure becomes 1/shutter second,
    // at most the frame period less the minimum non-exposure time.
    KSVRESULT setFramerateShutter(int32_t newFramerate, int32_t newShutter);

    int32_t exposeOn() const { return exposeOnNs; }
    int32_t exposeOff() const { return exposeOffNs; }
    // 8 unless both are at least the model's minimum and add up to the frame period exactly. The
    // shutter becomes the nearest 1/x second to the exposure.
    KSVRESULT setExposeTime(int32_t on, int32_t off);

    int32_t ringBufferCount() const { return ringBuffers; }
    // 24 outside KSV_MIN_RING_BUF_COUNT..KSV_MAX_RING_BUF_COUNT.
    KSVRESULT setRingBufferCount(int32_t count);

    int32_t singleTimeout() const { return singleTimeoutMs; }
    int32_t continuousTimeout() const { return continuousTimeoutMs; }
    // Milliseconds; 0 = chosen from the frame rate, -1 = no time-out. 5 for other negatives.
    KSVRESULT setXferTimeout(int32_t single, int32_t continuous);

    const QuantizationTable &quantization() const { return table; }
    void setQuantization(const QuantizationTable &newTable) { table = newTable; }
    // 5 for an index beyond the table.
    KSVRESULT setQuantization(uint32_t index, uint16_t value);

  private:
    void exposeFromShutter();

    const CameraModel *model;
    int32_t width;
    int32_t height;
    int32_t framerateFps;
    int32_t shutterSpeed;
    int32_t exposeOnNs = 0;
    int32_t exposeOffNs = 0;
    int32_t ringBuffers = 16;
    int32_t singleTimeoutMs = static_cast<int32_t>(KSV_XFER_TIMEOUT_AUTO);
    int32_t continuousTimeoutMs = static_cast<int32_t>(KSV_XFER_TIMEOUT_AUTO);
    QuantizationTable table = defaultQuantizationTable;
};

}  // namespace ksvsim

#endif
