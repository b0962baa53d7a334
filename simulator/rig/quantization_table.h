// The quantization table that every camera starts with.
#ifndef KSVSIM_QUANTIZATION_TABLE_H
#define KSVSIM_QUANTIZATION_TABLE_H

#include <array>
#include <cstdint>

#include "ksvlib.h"

namespace ksvsim {

using QuantizationTable = std::array<uint16_t, KSV_Q_COUNT>;

namespace detail {

// The JPEG luminance table in natural order: entry 8*row + col quantizes the coefficient at that
// row and column of an 8 x 8 block.
constexpr QuantizationTable jpegLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};

// The table scaled to a JPEG quality of 50 to 100 the way libjpeg scales it.
constexpr QuantizationTable scaledLuminance(int quality) {
    QuantizationTable table{};
    const int scale = 200 - 2 * quality;
    for (size_t i = 0; i < table.size(); ++i) {
        const int value = (jpegLuminance[i] * scale + 50) / 100;
        table[i] = static_cast<uint16_t>(value < 1 ? 1 : value);
    }
    return table;
}

}  // namespace detail

// The JPEG luminance table at quality 90, in natural row-major order.
inline constexpr QuantizationTable defaultQuantizationTable = detail::scaledLuminance(90);

}  // namespace ksvsim

#endif
