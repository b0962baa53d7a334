// The block kernels for any processor: scalar field reads, generic vector arithmetic.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "block_kernels.h"
#include "block_layout.h"

namespace ksvsim::codec::portable {

namespace {

#include "block_kernels_body.h"

// Whether none of the bits of `mask` is set in the block.
bool noneSet(const DecodePlan &plan, const uint8_t *padded, const uint8_t *mask) {
    // Only the block's own blockBytes bytes are tested; the zero padding after them cannot set a
    // bit.
    uint8_t set = 0;
    for (uint32_t b = 0; b < plan.blockBytes; ++b) {
        set |= padded[b] & mask[b];
    }
    return set == 0;
}

void decodeRun(const DecodePlan &plan, const uint8_t *block, int count, uint8_t *out,
               ptrdiff_t pitch) {
    for (int k = 0; k < count; ++k, block += plan.blockBytes, out += 8) {
        // Zero padding lets field reads run past blockBytes without reading past the image's last
        // block.
        uint8_t padded[paddedBlockBytes] = {};
        std::memcpy(padded, block, plan.blockBytes);
        const auto field = [&](int j) {
            return readField(padded, plan.byteOffset[j], plan.leftShift[j], plan.rightShift[j]);
        };
        // When none of the bits fieldsBeyond[0] marks is set, field 0 alone gives one value for
        // all 64 pixels.
        if (noneSet(plan, padded, plan.fieldsBeyond[0])) {
            const uint8_t pixel = dcOnlyPixel(plan, field(0));
            for (int r = 0; r < 8; ++r) {
                std::memset(out + r * pitch, pixel, 8);
            }
            continue;
        }
        // The first mask that finds no set bits picks the kind, which limits how many field groups
        // blockSamples asks for.
        const BlockKind kind = noneSet(plan, padded, plan.fieldsBeyond[1])   ? BlockKind::upTo2
                               : noneSet(plan, padded, plan.fieldsBeyond[2]) ? BlockKind::upTo4
                                                                             : BlockKind::any;
        F8 v[8];
        blockSamples(
            plan, padded[0] & 15, kind,
            [&](int g) {
                // Group g is fields 8g to 8g + 7, read one at a time into the float lanes.
                F8 value;
                for (int lane = 0; lane < 8; ++lane) {
                    value[lane] = static_cast<float>(field(8 * g + lane));
                }
                return value;
            },
            v);
        for (int r = 0; r < 8; ++r) {
            const I8 pixels = pixelsOfRow(v[r]);
            for (int c = 0; c < 8; ++c) {
                // pixelsOfRow's integers can fall outside 0..255; this kernel clamps them one by
                // one.
                out[r * pitch + c] = static_cast<uint8_t>(std::clamp(pixels[c], 0, 255));
            }
        }
    }
}

void demosaicRow(const uint8_t *up, const uint8_t *row, const uint8_t *down, int x, bool redRow,
                 int width, uint8_t *out) {
    // The whole row, from pixel 0, takes the scalar arithmetic.
    demosaicPixels(up, row, down, x, redRow, 0, width, out);
}

}  // namespace

const BlockKernels &kernels() {
    // Built on the first call; the entries are this file's decodeRun and demosaicRow with
    // forwardDctBlock from the included body.
    static const BlockKernels set{decodeRun, forwardDctBlock, demosaicRow};
    return set;
}

}  // namespace ksvsim::codec::portable
