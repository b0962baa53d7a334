// The coded image: a 168-byte image header, then fixed-size coded 8x8 blocks.
//
// Image header (little-endian):
//   0    u8       format version, 1
//   1    u8       device code: 0xFF KR5, 0xA7 NX-4 monochrome, 0xA8 NX-4 colour
//   2    u16      width in pixels (1..65535)
//   4    u16      height in pixels (1..65535)
//   6    u8       bytes of one coded block (blockBytesFor below)
//   7    u8       reserved, 0
//   8    u8[32]   bits of each coefficient's field, 4 bits each, coefficient 8*row+col in the
//                 low nibble of byte 8+i/2 when i is even, the high nibble when odd; at most
//                 12 for the DC and 9 for the AC coefficients
//   40   u16[64]  the quantization table the camera used, natural order
//
// Coded grid: monochrome pictures are padded (edge pixels repeated) to multiples of 8. Colour
// pictures are an RGGB Bayer mosaic (R at even row and even column, B at odd and odd); its four
// planes R, G (even rows), G (odd rows), B are each ceil(width/2) x ceil(height/2), padded to
// multiples of 8, and lie as quadrants of the grid: R top left, G top right, G bottom left,
// B bottom right. Blocks are stored row by row over the whole grid.
//
// A coded block, read as a little-endian bit string (bit k is bit k%8 of byte k/8):
//   bits 0-3  shift s of the block's AC coefficients
//   then for each coefficient i = 0..63 in natural order whose width w_i is not 0, w_i bits of
//   a two's complement value v_i.
// Coefficient i of the block is v_0 x table[0] for the DC (i = 0) and (v_i << s) x table[i]
// for the others, with the table the decoder is given, clamped to -32768..32767. The encoder
// quantizes the orthonormal DCT-II of (pixel - 128) with the camera's table (round to nearest;
// an entry of 0 zeroes its coefficient), picks the widths of each image from its coefficients
// so that the fields fit the block, and gives a block whose values do not fit the smallest
// shift that makes them fit.
//
// Size: codedWidth/8 x codedHeight/8 blocks of blockBytes = min(32, max(4, width*height /
// (2 * blocks))) bytes, so that an image holds at most half a byte per pixel besides its header.
//
// Line length of a pixel decode: the bytes from one destination row to the next. Colour output
// has three bytes a pixel (blue, green, red); a colour line length equal to the region's width
// counts pixels (rows of 3 x width bytes), any other must be at least 3 x width.
#ifndef KSVSIM_CODEC_IMAGE_FORMAT_H
#define KSVSIM_CODEC_IMAGE_FORMAT_H

#include <cstddef>
#include <cstdint>

#include "components/codec_interface.h"

namespace ksvsim::codec {

inline constexpr uint8_t imageFormatVersion = 1;
inline constexpr size_t imageHeaderBytes = 168;
inline constexpr int maxBlockBytes = 32;
inline constexpr int shiftBits = 4;
// Every field and its offset within its first byte fit 16 bits, which the decoder relies on.
inline constexpr int maxDcBits = 12;  // the DC follows the 4 bits of the shift
inline constexpr int maxAcBits = 9;

bool isColorCode(int deviceCode);
bool isKnownCode(int deviceCode);

// The geometry of an image of that model and size, without its coding; false when the codec
// cannot code it (unknown model, width or height outside 1..65535).
bool imageGeometry(int deviceCode, int width, int height, ImageInfo *info);

uint32_t imageSize(int deviceCode, int width, int height);

void writeImageHeader(const ImageInfo &info, uint8_t *image);

// KSV_ERROR_XFER_DATA_INVALID_HEADER unless the header is one this codec writes for a frame of
// `deviceCode`.
KSVRESULT readImageHeader(const uint8_t *image, int deviceCode, ImageInfo *info);

// The destination row pitch in bytes of a pixel decode, or 0 when the line length is refused.
ptrdiff_t destinationPitch(int lineLength, int width, bool color);

}  // namespace ksvsim::codec

#endif
