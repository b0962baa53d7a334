// Decoding images (format in image_format.h): pixels of a region, dequantized coefficients, and
// the DC image. Each checks its arguments against the image and writes only the destination
// they describe; none reads past the image's info.size bytes.
#ifndef KSVSIM_CODEC_IMAGE_DECODER_H
#define KSVSIM_CODEC_IMAGE_DECODER_H

#include <cstdint>

#include "components/codec_interface.h"

namespace ksvsim::codec {

inline constexpr int maxDecodeThreads = KSV_MAX_DECODE_THREAD_COUNT;

// The region (inside the picture) into request.destination; colour as blue, green, red with
// the request's white-balance gains. KSV_ERROR_ILLEGAL_ARG for a region outside the picture, a
// line length too short for it (see image_format.h) or a thread count outside 1..32.
KSVRESULT decodePixels(const uint8_t *image, const ImageInfo &info, const PixelRequest &request);

// The dequantized coefficients of the blocks that the region covers: the region's corner lies on
// the block grid and the region inside the coded grid; block (i, j) of the region fills rows
// 8j..8j+7 and columns 8i..8i+7 of the destination, whose rows lie lineBytes apart.
KSVRESULT decodeCoefficients(const uint8_t *image, const ImageInfo &info, int16_t *destination,
                             int x, int y, int width, int height, int lineBytes,
                             const uint16_t *table);

// clamp(round(DC / 8 + 128)) of countX x countY blocks from block (bx, by), the DC dequantized
// with the camera's table, row by row into countX x countY bytes.
KSVRESULT decodeDc(const uint8_t *image, const ImageInfo &info, uint8_t *destination, int bx,
                   int by, int countX, int countY);

}  // namespace ksvsim::codec

#endif
