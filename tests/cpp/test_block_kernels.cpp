// The AVX2 and portable block kernels give the same bytes and coefficients, and the bytes of
// blocks that take the shorter low-frequency inverse DCT are those of the full one.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "codec/block_kernels.h"
#include "codec/block_layout.h"
#include "codec/image_format.h"
#include "unit.h"

// The kernels' arithmetic once more, with the portable field reads, to decode a block through
// the full inverse DCT whatever its coefficients.
namespace ksvsim::codec::reference {

#include "codec/block_kernels_body.h"

struct Decoded {
    float coefficients[64];  // transposed order
    uint8_t pixels[64];
};

// Whether the portable kernels take the shorter path for these coefficients.
bool takesShortPath(const float *coefficients) {
    F8 v[8];
    std::memcpy(v, coefficients, sizeof v);
    return lowFrequenciesOnly(v);
}

Decoded decodeFull(const DecodePlan &plan, const uint8_t *block) {
    uint8_t padded[paddedBlockBytes] = {};
    std::memcpy(padded, block, plan.blockBytes);
    F8 v[8];
    dequantizeBlock<8>(
        plan, padded[0] & 15,
        [&](int g) {
            F8 value;
            for (int lane = 0; lane < 8; ++lane) {
                const int j = 8 * g + lane;
                value[lane] = static_cast<float>(
                    readField(padded, plan.byteOffset[j], plan.leftShift[j], plan.rightShift[j]));
            }
            return value;
        },
        v);
    Decoded decoded;
    std::memcpy(decoded.coefficients, v, sizeof v);
    inverseDct8(v);
    transpose8(v);
    inverseDct8(v);
    for (int r = 0; r < 8; ++r) {
        const I8 row = pixelsOfRow(v[r]);
        for (int c = 0; c < 8; ++c) {
            decoded.pixels[8 * r + c] = static_cast<uint8_t>(std::clamp(row[c], 0, 255));
        }
    }
    return decoded;
}

}  // namespace ksvsim::codec::reference

#if defined(KSVSIM_HAVE_AVX2_KERNELS)
namespace ksvsim::codec::reference_avx2 {
bool takesShortPath(const float *coefficients);  // short_path_avx2.cpp
}
#endif

using namespace ksvsim;
using namespace ksvsim::codec;

namespace {

// An image geometry with random field widths that fill up to its blocks, random block bytes
// and a table with zeros and steps large enough to need clamping; odd seeds keep only the
// frequencies 0 to 3 (the others are zeros of either sign), which the decoder transforms on a
// shorter path. Seeds 2, 6, 10, ... clear, block by block, every field outside rows and columns
// 0 to n - 1 with n 1, 2, 4 or 8 at random, as smooth pictures' blocks are, which the decoder
// also transforms on shorter paths; seeds 2, 10, 18, ... have small DC steps, so that a DC alone
// gives pixels of every value, the others steps that may need clamping.
struct RandomImage {
    ImageInfo info;
    std::vector<uint8_t> bytes;
    uint16_t table[64];

    explicit RandomImage(unsigned seed) {
        std::mt19937 random(seed);
        imageGeometry(KSV_DEVICECODE_NX4_MONO, 64 + seed % 17, 40, &info);
        int bits = shiftBits;
        for (int i = 0; i < 64; ++i) {
            const int limit = i == 0 ? maxDcBits : maxAcBits;
            int width = static_cast<int>(random() % (limit + 1));
            width = std::min(width, static_cast<int>(8 * info.blockBytes) - bits);
            info.widths[i] = static_cast<uint8_t>(width);
            bits += width;
            table[i] =
                static_cast<uint16_t>(random() % 5 == 0 ? 0 : random() % (i < 4 ? 60000 : 40));
            if (seed % 2 == 1 && (i / 8 >= 4 || i % 8 >= 4)) {
                table[i] = 0;
            }
        }
        bytes.resize(info.size);
        for (uint8_t &byte : bytes) {
            byte = static_cast<uint8_t>(random());
        }
        if (seed % 4 == 2) {
            if (seed % 8 == 2) {
                table[0] = static_cast<uint16_t>(1 + random() % 8);
            }
            for (size_t at = imageHeaderBytes; at < bytes.size(); at += info.blockBytes) {
                clearFieldsBeyond(bytes.data() + at, 1 << (random() % 4));
            }
        }
    }

    // Zeroes the bits of the fields of coefficients outside rows and columns 0 to n - 1.
    void clearFieldsBeyond(uint8_t *block, int n) const {
        for (int i = 0, bit = shiftBits; i < 64; bit += info.widths[i], ++i) {
            for (int b = bit; b < bit + info.widths[i] && (i / 8 >= n || i % 8 >= n); ++b) {
                block[b / 8] &= static_cast<uint8_t>(~(1 << (b % 8)));
            }
        }
    }
};

// Whether some coefficient of a row or column 4 to 7 is -0.0f.
bool highNegativeZero(const float *coefficients) {
    for (int j = 0; j < 64; ++j) {
        if ((j / 8 >= 4 || j % 8 >= 4) && coefficients[j] == 0.0f &&
            std::signbit(coefficients[j])) {
            return true;
        }
    }
    return false;
}

struct KernelSet {
    const BlockKernels *kernels;
    bool (*takesShortPath)(const float *coefficients);
};

// The kernel sets that this processor runs.
std::vector<KernelSet> kernelSets() {
    std::vector<KernelSet> sets = {{&portableKernels(), reference::takesShortPath}};
#if defined(KSVSIM_HAVE_AVX2_KERNELS)
    if (avx2Kernels() != nullptr) {
        sets.push_back({avx2Kernels(), reference_avx2::takesShortPath});
    }
#endif
    return sets;
}

}  // namespace

// Each kernel set decodes every block to the bytes of the full inverse DCT, so the two sets
// agree; the blocks of odd seeds all take the shorter path, some with zeros of negative sign,
// and there are blocks of a DC alone, some of it clamped.
TEST(decodes_give_the_full_inverse_dcts_bytes_on_either_path) {
    int shortWithNegativeZeros = 0;
    int dcAlone = 0;
    int dcAloneClamped = 0;
    for (unsigned seed = 0; seed < 200; ++seed) {
        RandomImage image(seed);
        const uint8_t *blocks = image.bytes.data() + imageHeaderBytes;
        const DecodePlan plan = makeDecodePlan(image.info, blocks, image.table);
        const int count = image.info.codedWidth / 8 * (image.info.codedHeight / 8);
        std::vector<reference::Decoded> expected;
        for (int k = 0; k < count; ++k) {
            expected.push_back(reference::decodeFull(plan, blocks + k * plan.blockBytes));
            const float *coefficients = expected.back().coefficients;
            if (std::all_of(coefficients + 1, coefficients + 64, [](float c) { return c == 0; })) {
                ++dcAlone;
                dcAloneClamped += std::fabs(coefficients[0]) >= 32767;
            }
        }
        for (const KernelSet &set : kernelSets()) {
            int shortBlocks = 0;
            for (const reference::Decoded &block : expected) {
                const bool shortPath = set.takesShortPath(block.coefficients);
                shortBlocks += shortPath;
                shortWithNegativeZeros += shortPath && highNegativeZero(block.coefficients);
            }
            if (seed % 2 == 1) {
                CHECK_EQ(shortBlocks, count);
            }
            const ptrdiff_t pitch = 8 * count;
            std::vector<uint8_t> out(static_cast<size_t>(count) * 64);
            set.kernels->decodeRun(plan, blocks, count, out.data(), pitch);
            bool same = true;
            for (int k = 0; k < count; ++k) {
                for (int r = 0; r < 8; ++r) {
                    same &= std::memcmp(out.data() + r * pitch + 8 * k, expected[k].pixels + 8 * r,
                                        8) == 0;
                }
            }
            CHECK(same);
        }
    }
    CHECK(shortWithNegativeZeros > 0);
    CHECK(dcAlone > 100);
    CHECK(dcAloneClamped > 0);
}

TEST(avx2_and_portable_forward_dcts_are_bit_identical) {
    const BlockKernels *avx2 = avx2Kernels();
    if (avx2 == nullptr) {
        return;
    }
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        uint8_t pixels[64];
        for (uint8_t &pixel : pixels) {
            pixel = static_cast<uint8_t>(random());
        }
        float portable[64];
        float vector[64];
        portableKernels().forwardDct(pixels, 8, portable);
        avx2->forwardDct(pixels, 8, vector);
        CHECK(std::memcmp(portable, vector, sizeof portable) == 0);
    }
}

// v x 2^shift x step, clamped to 16 bits, negative values included.
TEST(dequantize_scales_by_the_shift_and_step) {
    struct Case {
        int32_t v;
        int shift;
        uint16_t step;
        int16_t expected;
    };
    const Case cases[] = {
        {0, 0, 7, 0},
        {5, 0, 3, 15},
        {-5, 0, 3, -15},
        {-1, 15, 1, -32768},
        {-3, 4, 2, -96},
        {-255, 2, 9, -9180},
        {-256, 9, 65535, -32768},
        {256, 9, 65535, 32767},
        {-4096, 15, 1, -32768},
    };
    for (const Case &c : cases) {
        CHECK_EQ(ksvsim::codec::dequantize(c.v, c.shift, c.step), c.expected);
    }
}

TEST(avx2_and_portable_demosaicing_give_the_same_bytes) {
    const BlockKernels *avx2 = avx2Kernels();
    if (avx2 == nullptr) {
        return;
    }
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        const int width = 1 + static_cast<int>(random() % 70);  // vector runs and tails
        std::vector<uint8_t> rows[3];
        for (auto &row : rows) {
            row.resize(static_cast<size_t>(width) + 2);
            for (uint8_t &sample : row) {
                sample = static_cast<uint8_t>(random());
            }
        }
        const int x = static_cast<int>(random() % 4);
        const bool redRow = trial % 2 == 0;
        std::vector<uint8_t> portable(3 * static_cast<size_t>(width));
        std::vector<uint8_t> vector(portable.size());
        portableKernels().demosaicRow(rows[0].data() + 1, rows[1].data() + 1, rows[2].data() + 1, x,
                                      redRow, width, portable.data());
        avx2->demosaicRow(rows[0].data() + 1, rows[1].data() + 1, rows[2].data() + 1, x, redRow,
                          width, vector.data());
        CHECK(portable == vector);
    }
}
