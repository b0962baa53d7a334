#include "image_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "block_kernels.h"
#include "block_layout.h"
#include "coded_grid.h"
#include "image_format.h"
#include "worker_pool.h"

namespace ksvsim::codec {

namespace {

constexpr int maxValueBits = 12;  // the DCT of 8-bit pixels quantized with a step of 1

// Bits of the two's complement field that holds v.
int bitsFor(int32_t v) {
    if (v == 0) {
        return 0;
    }
    const uint32_t magnitude = v < 0 ? ~static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    return magnitude == 0 ? 1 : 33 - __builtin_clz(magnitude);
}

// Rounds to nearest, halves away from zero, as std::lround does, without a library call: the
// fraction left after truncation is exact for the magnitudes a DCT of 8-bit pixels has.
int32_t roundHalfAway(float value) {
    const int32_t whole = static_cast<int32_t>(value);
    const float fraction = value - static_cast<float>(whole);
    return whole + (fraction >= 0.5f ? 1 : 0) - (fraction <= -0.5f ? 1 : 0);
}

int32_t quantize(float coefficient, uint32_t step) {
    return step == 0 ? 0 : roundHalfAway(coefficient / static_cast<float>(step));
}

using Histogram = std::array<std::array<uint32_t, maxValueBits + 2>, 64>;

void storeLittleEndian(uint8_t *at, uint64_t value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap64(value);
#endif
    std::memcpy(at, &value, sizeof value);
}

// Pass 1: the quantized values of every block at shift 0, and how many bits they need.
void quantizeRows(const std::vector<uint8_t> &grid, int codedWidth, const uint16_t *table,
                  int firstRow, int endRow, int blocksAcross, int16_t *values, Histogram &needs) {
    const BlockKernels &kernels = blockKernels();
    for (int by = firstRow; by < endRow; ++by) {
        for (int bx = 0; bx < blocksAcross; ++bx) {
            alignas(32) float coefficients[64];
            kernels.forwardDct(grid.data() + static_cast<size_t>(8 * by) * codedWidth + 8 * bx,
                               codedWidth, coefficients);
            int16_t *v = values + (static_cast<size_t>(by) * blocksAcross + bx) * 64;
            for (int i = 0; i < 64; ++i) {
                const int32_t q = quantize(coefficients[i], table[i]);
                v[i] = static_cast<int16_t>(q);
                ++needs[i][std::min(bitsFor(q), maxValueBits + 1)];
            }
        }
    }
}

// The field widths: the DC's holds every DC; the AC widths are the narrowest that leave at
// most t blocks needing more at any coefficient, for the smallest t whose widths fit the block.
void chooseWidths(const Histogram &needs, uint32_t blocks, uint32_t blockBits, uint8_t *widths) {
    int dcWidth = 0;
    for (int bits = 0; bits <= maxValueBits + 1; ++bits) {
        if (needs[0][bits] != 0) {
            dcWidth = std::min(bits, maxValueBits);
        }
    }
    const auto acWidths = [&needs](uint32_t allowed, uint8_t *out) {
        int total = 0;
        for (int i = 1; i < 64; ++i) {
            uint32_t above = 0;  // blocks needing more than `width` bits
            int width = maxValueBits;
            for (int bits = maxValueBits + 1; bits > 0; --bits) {
                above += needs[i][bits];
                if (above > allowed) {
                    break;
                }
                width = bits - 1;
            }
            out[i] = static_cast<uint8_t>(std::min(width, maxAcBits));
            total += out[i];
        }
        return total;
    };
    const int acBudget = static_cast<int>(blockBits) - shiftBits - dcWidth;
    uint32_t low = 0;
    uint32_t high = blocks;
    uint8_t trial[64];
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (acWidths(middle, trial) <= acBudget) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    acWidths(low, widths);
    widths[0] = static_cast<uint8_t>(dcWidth);
}

// Pass 1 over the whole picture: every block's values and the widths they ask for.
struct Quantized {
    std::vector<uint8_t> grid;
    std::vector<int16_t> values;
    int blocksAcross = 0;
    int blocksDown = 0;
    int parts = 0;
};

Quantized quantizePicture(const ImageInfo &info, const uint8_t *picture, const uint16_t *table,
                          uint8_t *widths) {
    Quantized q;
    q.grid = codedGrid(info, picture);
    q.blocksAcross = info.codedWidth / 8;
    q.blocksDown = info.codedHeight / 8;
    const uint32_t blocks = static_cast<uint32_t>(q.blocksAcross) * q.blocksDown;
    q.values.resize(static_cast<size_t>(blocks) * 64);
    q.parts = std::min(q.blocksDown, 4 * codecThreads());
    const int parts = q.parts;
    const int blocksDown = q.blocksDown;
    std::vector<Histogram> partNeeds(static_cast<size_t>(parts), Histogram{});
    WorkerPool::shared().run(parts, threadsFor(blocks, 128, codecThreads()), [&](int part) {
        quantizeRows(q.grid, info.codedWidth, table, blocksDown * part / parts,
                     blocksDown * (part + 1) / parts, q.blocksAcross, q.values.data(),
                     partNeeds[static_cast<size_t>(part)]);
    });
    Histogram needs{};
    for (const Histogram &part : partNeeds) {
        for (int i = 0; i < 64; ++i) {
            for (size_t bits = 0; bits < part[i].size(); ++bits) {
                needs[i][bits] += part[i][bits];
            }
        }
    }
    chooseWidths(needs, blocks, 8 * info.blockBytes, widths);
    return q;
}

}  // namespace

void pickWidths(const ImageInfo &info, const uint8_t *picture, const uint16_t *table,
                uint8_t *widths) {
    quantizePicture(info, picture, table, widths);
}

BlockCoder::BlockCoder(const uint8_t *widths, const uint16_t *table, uint32_t blockBytes)
    : blockBytes(blockBytes) {
    for (int i = 0; i < 64; ++i) {
        step[i] = table[i] == 0 ? 1.0f : static_cast<float>(table[i]);
        used[i] = table[i] == 0 ? 0 : -1;
        const int width = widths[i];
        const int limit = width > 0 ? 1 << (width - 1) : 0;
        const bool checked = i > 0 && width > 0;
        low[i] = static_cast<int16_t>(checked ? -limit : INT16_MIN);
        high[i] = static_cast<int16_t>(checked ? limit - 1 : INT16_MAX);
        if (width > 0) {
            fieldIndex[fieldCount] = static_cast<uint8_t>(i);
            fieldWidth[fieldCount] = static_cast<uint8_t>(width);
            ++fieldCount;
        }
    }
}

bool BlockCoder::allFit(const int16_t *values) const {
    typedef int16_t Shorts __attribute__((vector_size(16)));
    Shorts outside = {};
    for (int g = 0; g < 64; g += 8) {
        Shorts v, lowest, highest;
        std::memcpy(&v, values + g, sizeof v);
        std::memcpy(&lowest, low + g, sizeof lowest);
        std::memcpy(&highest, high + g, sizeof highest);
        outside |= (v < lowest) | (v > highest);
    }
    uint64_t lanes[2];
    std::memcpy(lanes, &outside, sizeof lanes);
    return (lanes[0] | lanes[1]) == 0;
}

void BlockCoder::quotients(const uint8_t *pixels, ptrdiff_t pitch, float *out) const {
    alignas(32) float coefficients[64];
    blockKernels().forwardDct(pixels, pitch, coefficients);
    typedef float Floats __attribute__((vector_size(32)));
    for (int g = 0; g < 64; g += 8) {
        Floats c, divisor;
        std::memcpy(&c, coefficients + g, sizeof c);
        std::memcpy(&divisor, step + g, sizeof divisor);
        const Floats q = c / divisor;
        std::memcpy(out + g, &q, sizeof q);
    }
}

// quantize() eight coefficients at a time, the quotients scaled by a power of two first: the
// quotient by the step times 2^shift is the quotient by the step, scaled exactly.
void BlockCoder::round(const float *quotients, float scale, int16_t *values) const {
    typedef float Floats __attribute__((vector_size(32)));
    typedef int32_t Ints __attribute__((vector_size(32)));
    for (int g = 0; g < 64; g += 8) {
        Floats q;
        Ints mask;
        std::memcpy(&q, quotients + g, sizeof q);
        std::memcpy(&mask, used + g, sizeof mask);
        q *= scale;
        const Ints whole = __builtin_convertvector(q, Ints);
        const Floats fraction = q - __builtin_convertvector(whole, Floats);
        // A true comparison is -1 in every bit.
        const Ints rounded = (whole - (fraction >= 0.5f) + (fraction <= -0.5f)) & mask;
        for (int lane = 0; lane < 8; ++lane) {
            values[g + lane] = static_cast<int16_t>(rounded[lane]);
        }
    }
}

// The smallest AC shift at which the values fit, and the values at that shift.
int BlockCoder::fitShift(const float *quotients, int16_t *values) const {
    const int16_t dc = values[0];
    int shift = 0;
    while (shift < 15 && !allFit(values)) {
        ++shift;
        round(quotients, 1.0f / static_cast<float>(1 << shift), values);
    }
    values[0] = dc;
    return shift;
}

// Fields least significant bit first, eight bytes stored at a time: the bytes below `at` are
// complete, the bits from there on wait in `pending`.
void BlockCoder::write(int shift, const int16_t *values, uint8_t *out) const {
    // Room for the widest fields the format allows and the last store.
    uint8_t bits[(shiftBits + maxDcBits + 63 * maxAcBits) / 8 + 9] = {};
    uint8_t *at = bits;
    uint64_t pending = static_cast<uint64_t>(shift);
    int pendingBits = shiftBits;
    for (int f = 0; f < fieldCount; ++f) {
        const int width = fieldWidth[f];
        const int32_t limit = 1 << (width - 1);
        const uint32_t field =
            static_cast<uint32_t>(std::clamp<int32_t>(values[fieldIndex[f]], -limit, limit - 1)) &
            ((1u << width) - 1);
        pending |= static_cast<uint64_t>(field) << pendingBits;
        pendingBits += width;
        storeLittleEndian(at, pending);
        at += pendingBits / 8;
        pending >>= pendingBits & ~7;
        pendingBits &= 7;
    }
    storeLittleEndian(at, pending);
    std::memcpy(out, bits, std::min<size_t>(blockBytes, sizeof bits));
}

// Pass 2: one block's fields, with the smallest AC shift at which its values fit.
void BlockCoder::pack(const uint8_t *pixels, ptrdiff_t pitch, const int16_t *values,
                      uint8_t *out) const {
    if (allFit(values)) {
        write(0, values, out);
        return;
    }
    alignas(32) float q[64];
    quotients(pixels, pitch, q);
    alignas(16) int16_t shifted[64];
    std::copy(values, values + 64, shifted);
    write(fitShift(q, shifted), shifted, out);
}

void BlockCoder::code(const uint8_t *pixels, ptrdiff_t pitch, uint8_t *out) const {
    alignas(32) float q[64];
    quotients(pixels, pitch, q);
    alignas(16) int16_t values[64];
    round(q, 1.0f, values);
    write(fitShift(q, values), values, out);
}

void encodeImage(const ImageInfo &geometry, const uint8_t *picture, const uint16_t *table,
                 uint8_t *out) {
    ImageInfo info = geometry;
    std::copy(table, table + 64, info.cameraTable);
    const Quantized q = quantizePicture(info, picture, table, info.widths);
    const int blocksAcross = q.blocksAcross;
    const int blocksDown = q.blocksDown;
    const int parts = q.parts;
    const uint32_t blocks = static_cast<uint32_t>(blocksAcross) * blocksDown;
    writeImageHeader(info, out);
    uint8_t *blockData = out + imageHeaderBytes;
    const BlockCoder coder(info.widths, table, info.blockBytes);
    WorkerPool::shared().run(parts, threadsFor(blocks, 128, codecThreads()), [&](int part) {
        for (int by = blocksDown * part / parts; by < blocksDown * (part + 1) / parts; ++by) {
            for (int bx = 0; bx < blocksAcross; ++bx) {
                const size_t index = static_cast<size_t>(by) * blocksAcross + bx;
                coder.pack(q.grid.data() + static_cast<size_t>(8 * by) * info.codedWidth + 8 * bx,
                           info.codedWidth, q.values.data() + index * 64,
                           blockData + index * info.blockBytes);
            }
        }
    });
}

}  // namespace ksvsim::codec
