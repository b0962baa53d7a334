// The per-block work of the codec: the inverse DCT of coded blocks into pixels and the forward
// DCT of pixel blocks. Two builds of the same arithmetic exist, a portable one and, on x86-64,
// one for AVX2; the faster one that the processor runs is chosen once. Both perform the same
// single-precision operations in the same order (no fused multiply-add), so their results are
// bit-identical.
#ifndef KSVSIM_CODEC_BLOCK_KERNELS_H
#define KSVSIM_CODEC_BLOCK_KERNELS_H

#include <cstddef>
#include <cstdint>

#include "components/codec_interface.h"
#include "image_format.h"

namespace ksvsim::codec {

// What decoding the blocks of one image with one table needs, worked out once per decode.
// Coefficients are held in transposed order: entry 8*col + row is coefficient 8*row + col.
struct DecodePlan {
    uint32_t blockBytes = 0;
    const uint8_t *blocks = nullptr;     // the image's first block
    const uint8_t *blocksEnd = nullptr;  // no read reaches this address
    int64_t largestDc = 0;               // the largest magnitude a DC field times its step can have
    int64_t largestAc = 0;               // the same for the AC fields, before the block's shift
    alignas(32) int32_t byteOffset[64];
    alignas(32) int32_t leftShift[64];
    alignas(32) int32_t rightShift[64];
    alignas(32) float step[64];
    // The fields 16 at a time (entries 16h..16h+15), each in a 16-bit lane: the two bytes it
    // lies in, taken from the block's first or second half, then multipliers that move the
    // field to the top of the lane and back down with its sign.
    alignas(32) uint8_t shuffleLow[4][32];
    alignas(32) uint8_t shuffleHigh[4][32];
    alignas(32) int16_t raise[4][16];
    alignas(32) int16_t lower[4][16];
    // The bits of the fields of the coefficients outside rows and columns 0 to n - 1, for n = 1
    // (every AC field), 2 and 4: a block with none of them set is a dcOnly, upTo2 or upTo4 block
    // of the kernels, whose inverse DCT leaves those coefficients out.
    alignas(32) uint8_t fieldsBeyond[3][maxBlockBytes];
};

DecodePlan makeDecodePlan(const ImageInfo &info, const uint8_t *blocks, const uint16_t *table);

struct BlockKernels {
    // Decodes `count` consecutive blocks into 8x8 pixel tiles side by side: block k's row r
    // goes to out + r*pitch + 8*k.
    void (*decodeRun)(const DecodePlan &plan, const uint8_t *firstBlock, int count, uint8_t *out,
                      ptrdiff_t pitch);
    // The orthonormal DCT-II of (pixel - 128) of the 8x8 block at pixels, in natural order.
    void (*forwardDct)(const uint8_t *pixels, ptrdiff_t pitch, float *coefficients);
    // Bilinear demosaicing of one row of an RGGB mosaic into blue, green, red bytes: pixel i
    // (column x + i, on a red row or a blue row) from the mosaic rows up, row and down, each
    // readable from index -1 to width. Each colour is the pixel's own sample or the mean of its
    // nearest samples of that colour, rounded half up.
    void (*demosaicRow)(const uint8_t *up, const uint8_t *row, const uint8_t *down, int x,
                        bool redRow, int width, uint8_t *out);
};

const BlockKernels &portableKernels();
// Null where the build or the processor has no AVX2.
const BlockKernels *avx2Kernels();
// The kernels in use: AVX2 where available, else portable.
const BlockKernels &blockKernels();

}  // namespace ksvsim::codec

#endif
