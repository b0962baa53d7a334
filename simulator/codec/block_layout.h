// Where each coefficient's field lies in a coded block (see image_format.h), and reading the
// quantized values of one block with plain scalar code.
#ifndef KSVSIM_CODEC_BLOCK_LAYOUT_H
#define KSVSIM_CODEC_BLOCK_LAYOUT_H

#include <cstdint>
#include <cstring>

namespace ksvsim::codec {

// Bytes a block is copied into before its fields are read: a field's 4-byte window may reach
// 3 bytes past the last byte of a 32-byte block.
inline constexpr int paddedBlockBytes = 40;

// A field is read as the 32-bit little-endian word at byteOffset, shifted left by leftShift and
// then arithmetically right by rightShift; a field of width 0 has both shifts 32 (value 0).
struct FieldLayout {
    uint8_t byteOffset[64];
    uint8_t leftShift[64];
    uint8_t rightShift[64];
};

FieldLayout fieldLayout(const uint8_t (&widths)[64]);

// One field of a block copied into paddedBlockBytes bytes.
inline int32_t readField(const uint8_t *padded, int byteOffset, int leftShift, int rightShift) {
    if (leftShift == 32) {
        return 0;
    }
    uint32_t word;
    std::memcpy(&word, padded + byteOffset, sizeof word);
    return static_cast<int32_t>(word << leftShift) >> rightShift;
}

// The block's AC shift; v receives the 64 quantized values in natural order. Reads blockBytes
// bytes of block.
int readBlock(const uint8_t *block, uint32_t blockBytes, const FieldLayout &layout, int32_t *v);

// The coefficient that a quantized value stands for: (v << shift) x step, clamped to 16 bits.
int16_t dequantize(int32_t v, int shift, uint16_t step);

}  // namespace ksvsim::codec

#endif
