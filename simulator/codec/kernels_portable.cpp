// The block kernels for any processor: scalar field reads, generic vector arithmetic.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "block_kernels.h"
#include "block_layout.h"

namespace ksvsim::codec::portable {

namespace {

#include "block_kernels_body.h"

void decodeRun(const DecodePlan &plan, const uint8_t *block, int count, uint8_t *out,
               ptrdiff_t pitch) {
    for (int k = 0; k < count; ++k, block += plan.blockBytes, out += 8) {
        uint8_t padded[paddedBlockBytes] = {};
        std::memcpy(padded, block, plan.blockBytes);
        F8 v[8];
        dequantizeBlock(
            plan, padded[0] & 15,
            [&](int g) {
                F8 value;
                for (int lane = 0; lane < 8; ++lane) {
                    const int j = 8 * g + lane;
                    value[lane] = static_cast<float>(readField(
                        padded, plan.byteOffset[j], plan.leftShift[j], plan.rightShift[j]));
                }
                return value;
            },
            v);
        inverseDctBlock(v);
        for (int r = 0; r < 8; ++r) {
            const I8 pixels = pixelsOfRow(v[r]);
            for (int c = 0; c < 8; ++c) {
                out[r * pitch + c] = static_cast<uint8_t>(std::clamp(pixels[c], 0, 255));
            }
        }
    }
}

void demosaicRow(const uint8_t *up, const uint8_t *row, const uint8_t *down, int x, bool redRow,
                 int width, uint8_t *out) {
    demosaicPixels(up, row, down, x, redRow, 0, width, out);
}

}  // namespace

const BlockKernels &kernels() {
    static const BlockKernels set{decodeRun, forwardDctBlock, demosaicRow};
    return set;
}

}  // namespace ksvsim::codec::portable
