/*
 * Works out where each coefficient's bits lie in a coded block from the 64 field widths, reads a
 * block's quantized values through that layout, and turns a quantized value into a clamped 16-bit
 * coefficient. A layout only reads blocks coded with the same widths.
 */
#include "block_layout.h"

#include <algorithm>
#include <cstring>

#include "image_format.h"

namespace ksvsim::codec {

FieldLayout fieldLayout(const uint8_t (&widths)[64]) {
    FieldLayout layout{};
    // Fields are packed from the first bit after the shift field. Example: bit 12, width 5 gives
    // byteOffset 1, leftShift 23, rightShift 27.
    int bit = shiftBits;
    for (int i = 0; i < 64; ++i) {
        const int width = widths[i];
        layout.byteOffset[i] = static_cast<uint8_t>(width == 0 ? 0 : bit / 8);
        // Shift 32 marks an empty field; readField returns 0 for it without shifting.
        layout.leftShift[i] = static_cast<uint8_t>(width == 0 ? 32 : 32 - bit % 8 - width);
        layout.rightShift[i] = static_cast<uint8_t>(32 - width);
        bit += width;
    }
    return layout;
}

int readBlock(const uint8_t *block, uint32_t blockBytes, const FieldLayout &layout, int32_t *v) {
    // Zeroed padding gives defined bytes to windows past blockBytes, which must not exceed
    // paddedBlockBytes.
    uint8_t padded[paddedBlockBytes] = {};
    std::memcpy(padded, block, blockBytes);
    for (int i = 0; i < 64; ++i) {
        v[i] = readField(padded, layout.byteOffset[i], layout.leftShift[i], layout.rightShift[i]);
    }
    // The AC shift sits in the low 4 bits of the first byte.
    return padded[0] & 15;
}

int16_t dequantize(int32_t v, int shift, uint16_t step) {
    // A power of two multiplies: v is negative for half the coefficients, and shifting a negative
    // value left is undefined.
    const int64_t value = static_cast<int64_t>(v) * (int64_t{1} << shift) * step;
    return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

}  // namespace ksvsim::codec
