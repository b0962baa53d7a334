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

bool fits(int32_t v, int width) {
    return width > 0 ? bitsFor(v) <= width : v == 0;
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

// Writes fields least significant bit first into consecutive bytes, four bytes at a time.
class BitWriter {
  public:
    explicit BitWriter(uint8_t *out) : out(out) {}

    void put(int32_t value, int width) {
        pending |= (static_cast<uint64_t>(value) & ((uint64_t{1} << width) - 1)) << pendingBits;
        pendingBits += width;
        if (pendingBits >= 32) {
            for (int i = 0; i < 4; ++i) {
                *out++ = static_cast<uint8_t>(pending >> (8 * i));
            }
            pending >>= 32;
            pendingBits -= 32;
        }
    }

    void flush() {
        for (; pendingBits > 0; pendingBits -= 8, pending >>= 8) {
            *out++ = static_cast<uint8_t>(pending);
        }
    }

  private:
    uint8_t *out;
    uint64_t pending = 0;
    int pendingBits = 0;
};

// Pass 2: one block's fields, with the smallest AC shift at which its values fit.
void packBlock(const uint8_t *pixels, int pitch, const int16_t *values, const uint8_t *widths,
               const uint16_t *table, uint8_t *out) {
    int32_t v[64];
    std::copy(values, values + 64, v);
    int shift = 0;
    const auto allFit = [&] {
        for (int i = 1; i < 64; ++i) {
            if (widths[i] > 0 && !fits(v[i], widths[i])) {
                return false;
            }
        }
        return true;
    };
    if (!allFit()) {
        alignas(32) float coefficients[64];
        blockKernels().forwardDct(pixels, pitch, coefficients);
        do {
            ++shift;
            for (int i = 1; i < 64; ++i) {
                v[i] = quantize(coefficients[i], static_cast<uint32_t>(table[i]) << shift);
            }
        } while (shift < 15 && !allFit());
    }
    BitWriter writer(out);
    writer.put(shift, shiftBits);
    for (int i = 0; i < 64; ++i) {
        if (widths[i] == 0) {
            continue;
        }
        const int32_t limit = 1 << (widths[i] - 1);
        writer.put(std::clamp(v[i], -limit, limit - 1), widths[i]);
    }
    writer.flush();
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

void encodeBlock(const uint8_t *pixels, int pitch, const uint8_t *widths, const uint16_t *table,
                 uint32_t blockBytes, uint8_t *out) {
    alignas(32) float coefficients[64];
    blockKernels().forwardDct(pixels, pitch, coefficients);
    // quantize() eight coefficients at a time: the same division and rounding in each lane.
    typedef float Floats __attribute__((vector_size(32)));
    typedef int32_t Ints __attribute__((vector_size(32)));
    int16_t values[64];
    for (int g = 0; g < 64; g += 8) {
        Floats c;
        std::memcpy(&c, coefficients + g, sizeof c);
        Floats step;
        Ints used;
        for (int lane = 0; lane < 8; ++lane) {
            step[lane] = table[g + lane] == 0 ? 1.0f : static_cast<float>(table[g + lane]);
            used[lane] = table[g + lane] == 0 ? 0 : -1;
        }
        const Floats q = c / step;
        const Ints whole = __builtin_convertvector(q, Ints);
        const Floats fraction = q - __builtin_convertvector(whole, Floats);
        // A true comparison is -1 in every bit.
        const Ints rounded = (whole - (fraction >= 0.5f) + (fraction <= -0.5f)) & used;
        for (int lane = 0; lane < 8; ++lane) {
            values[g + lane] = static_cast<int16_t>(rounded[lane]);
        }
    }
    std::memset(out, 0, blockBytes);
    packBlock(pixels, pitch, values, widths, table, out);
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
    std::memset(blockData, 0, static_cast<size_t>(blocks) * info.blockBytes);
    WorkerPool::shared().run(parts, threadsFor(blocks, 128, codecThreads()), [&](int part) {
        for (int by = blocksDown * part / parts; by < blocksDown * (part + 1) / parts; ++by) {
            for (int bx = 0; bx < blocksAcross; ++bx) {
                const size_t index = static_cast<size_t>(by) * blocksAcross + bx;
                packBlock(q.grid.data() + static_cast<size_t>(8 * by) * info.codedWidth + 8 * bx,
                          info.codedWidth, q.values.data() + index * 64, info.widths, table,
                          blockData + index * info.blockBytes);
            }
        }
    });
}

}  // namespace ksvsim::codec
