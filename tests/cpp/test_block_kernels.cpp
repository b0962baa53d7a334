// The AVX2 and portable block kernels give the same bytes and coefficients.
#include <cstring>
#include <random>
#include <vector>

#include "codec/block_kernels.h"
#include "codec/image_format.h"
#include "unit.h"

using namespace ksvsim;
using namespace ksvsim::codec;

namespace {

// An image geometry with random field widths that fill up to its blocks, random block bytes
// and a table with zeros and steps large enough to need clamping; odd seeds keep only the
// frequencies 0 to 3, which the decoder transforms on a shorter path.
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
    }
};

}  // namespace

TEST(avx2_and_portable_decodes_are_bit_identical) {
    const BlockKernels *avx2 = avx2Kernels();
    if (avx2 == nullptr) {
        return;  // nothing to compare on this processor
    }
    for (unsigned seed = 0; seed < 200; ++seed) {
        RandomImage image(seed);
        const uint8_t *blocks = image.bytes.data() + imageHeaderBytes;
        const DecodePlan plan = makeDecodePlan(image.info, blocks, image.table);
        const int count = image.info.codedWidth / 8 * (image.info.codedHeight / 8);
        std::vector<uint8_t> portableOut(static_cast<size_t>(count) * 64);
        std::vector<uint8_t> avx2Out(portableOut.size());
        portableKernels().decodeRun(plan, blocks, count, portableOut.data(), 8 * count);
        avx2->decodeRun(plan, blocks, count, avx2Out.data(), 8 * count);
        CHECK(portableOut == avx2Out);
    }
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
