// Coding a picture into an image (format in image_format.h).
#ifndef KSVSIM_CODEC_IMAGE_ENCODER_H
#define KSVSIM_CODEC_IMAGE_ENCODER_H

#include <cstddef>
#include <cstdint>

#include "components/codec_interface.h"

namespace ksvsim::codec {

// Codes the picture (one byte a pixel, the Bayer mosaic for colour) of the geometry in `info`
// with the camera's table into out, which holds info.size bytes.
void encodeImage(const ImageInfo &info, const uint8_t *picture, const uint16_t *table,
                 uint8_t *out);

// The field widths encodeImage would pick for the picture (natural order) into widths.
void pickWidths(const ImageInfo &info, const uint8_t *picture, const uint16_t *table,
                uint8_t *widths);

// Codes 8x8 blocks of pixels with one image's field widths and table: what every block needs of
// them is worked out once, when the coder is made.
class BlockCoder {
  public:
    BlockCoder(const uint8_t *widths, const uint16_t *table, uint32_t blockBytes);

    // Codes the block of pixels (rows `pitch` apart) into the blockBytes bytes at out.
    void code(const uint8_t *pixels, ptrdiff_t pitch, uint8_t *out) const;
    // The same, given the block's values quantized with the table at shift 0.
    void pack(const uint8_t *pixels, ptrdiff_t pitch, const int16_t *values, uint8_t *out) const;

  private:
    // The block's DCT coefficients divided by the table's steps.
    void quotients(const uint8_t *pixels, ptrdiff_t pitch, float *out) const;
    // The quotients times scale, rounded to the nearest value (halves away from zero); 0 where
    // the table's entry is 0.
    void round(const float *quotients, float scale, int16_t *values) const;
    bool allFit(const int16_t *values) const;
    int fitShift(const float *quotients, int16_t *values) const;
    void write(int shift, const int16_t *values, uint8_t *out) const;

    uint32_t blockBytes;
    alignas(32) float step[64];    // the table's steps, 1 for an entry of 0
    alignas(32) int32_t used[64];  // -1 where the table's entry is not 0, else 0
    // The values each field holds: every AC value must lie in [low, high] at the block's shift;
    // a field of no bits and the DC field take any. The DC is clamped to its field instead.
    alignas(16) int16_t low[64];
    alignas(16) int16_t high[64];
    // The fields in order: coefficient and width.
    int fieldCount = 0;
    uint8_t fieldIndex[64];
    uint8_t fieldWidth[64];
};

}  // namespace ksvsim::codec

#endif
