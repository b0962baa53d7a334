/*
 * Builds the DecodePlan that both kernel sets read, and picks the kernel set in use.
 * makeDecodePlan walks the 64 coefficients once. It stores layout and steps in transposed order,
 * and derives the 16-lane shuffle and multiplier tables and the masks that mark sparse blocks.
 * blockKernels settles on the AVX2 or portable kernels at its first call.
 */
#include "block_kernels.h"

#include <algorithm>

#include "block_layout.h"
#include "image_format.h"

namespace ksvsim::codec {

DecodePlan makeDecodePlan(const ImageInfo &info, const uint8_t *blocks, const uint16_t *table) {
    DecodePlan plan;
    plan.blockBytes = info.blockBytes;
    plan.blocks = blocks;
    plan.blocksEnd = blocks + (info.size - imageHeaderBytes);
    const FieldLayout layout = fieldLayout(info.widths);
    // Zeroed because the loop below only ORs bits in.
    std::fill(&plan.fieldsBeyond[0][0], &plan.fieldsBeyond[0][0] + sizeof plan.fieldsBeyond,
              uint8_t{0});
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int natural = 8 * row + col;
            const int j = 8 * col + row;
            plan.byteOffset[j] = layout.byteOffset[natural];
            plan.leftShift[j] = layout.leftShift[natural];
            plan.rightShift[j] = layout.rightShift[natural];
            plan.step[j] = static_cast<float>(table[natural]);
            const int width = info.widths[natural];
            // A field of width w holds magnitudes up to 2^(w-1), so width 5 with step 3 gives 48;
            // a zero-width field adds nothing.
            const int64_t largest = width == 0 ? 0 : (int64_t{1} << (width - 1)) * table[natural];
            (natural == 0 ? plan.largestDc : plan.largestAc) =
                std::max(natural == 0 ? plan.largestDc : plan.largestAc, largest);
            const int half = j / 16;
            const int lane = j % 16;
            const bool field = width != 0;
            // Position of the field's lowest bit in its two bytes. For example, leftShift 20 and
            // width 5 give 7, so raise is 1<<4 = 16 and bits is 0xF80: 0x80 in the first byte,
            // 0x0F in the second.
            const int bitShift = field ? 32 - layout.leftShift[natural] - width : 0;
            plan.raise[half][lane] = static_cast<int16_t>(field ? 1 << (16 - bitShift - width) : 0);
            plan.lower[half][lane] = static_cast<int16_t>(field ? 1 << width : 0);
            // The field's bits, in the two bytes it lies in, for every kind of block whose rows
            // and columns leave it out.
            const uint32_t bits = field ? ((1u << width) - 1) << bitShift : 0;
            for (int kind = 0; kind < 3; ++kind) {
                // Kind 0 takes every coefficient but DC, kind 1 those outside rows and columns
                // 0..1, and kind 2 those outside 0..3.
                if (std::max(row, col) >= 1 << kind) {
                    // Stops at maxBlockBytes so that a field in a block's last byte writes no mask
                    // byte past the array.
                    for (int b = 0; b < 2 && layout.byteOffset[natural] + b < maxBlockBytes; ++b) {
                        plan.fieldsBeyond[kind][layout.byteOffset[natural] + b] |=
                            static_cast<uint8_t>(bits >> (8 * b));
                    }
                }
            }
            for (int b = 0; b < 2; ++b) {
                const int source = layout.byteOffset[natural] + b;
                plan.shuffleLow[half][2 * lane + b] =
                    static_cast<uint8_t>(source < 16 ? source : 0x80);
                plan.shuffleHigh[half][2 * lane + b] =
                    static_cast<uint8_t>(source >= 16 && source < 32 ? source - 16 : 0x80);
            }
        }
    }
    return plan;
}

namespace portable {
const BlockKernels &kernels();
}
#if defined(KSVSIM_HAVE_AVX2_KERNELS)
namespace avx2 {
const BlockKernels &kernels();
}
#endif

const BlockKernels &portableKernels() {
    return portable::kernels();
}

const BlockKernels *avx2Kernels() {
#if defined(KSVSIM_HAVE_AVX2_KERNELS)
    if (__builtin_cpu_supports("avx2")) {
        return &avx2::kernels();
    }
#endif
    return nullptr;
}

const BlockKernels &blockKernels() {
    // Being a function-local static, the choice is made once, on the first call.
    static const BlockKernels &chosen =
        avx2Kernels() != nullptr ? *avx2Kernels() : portableKernels();
    return chosen;
}

}  // namespace ksvsim::codec
