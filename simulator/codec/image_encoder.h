// Coding a picture into an image (format in image_format.h).
#ifndef KSVSIM_CODEC_IMAGE_ENCODER_H
#define KSVSIM_CODEC_IMAGE_ENCODER_H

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

// Codes one 8x8 block of pixels (rows `pitch` apart) with the given field widths into the
// info.blockBytes bytes at out.
void encodeBlock(const uint8_t *pixels, int pitch, const uint8_t *widths, const uint16_t *table,
                 uint32_t blockBytes, uint8_t *out);

}  // namespace ksvsim::codec

#endif
