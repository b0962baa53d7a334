// The block kernels for x86-64 processors with AVX2 (this file is compiled with -mavx2): the
// fields are gathered 16 at a time with byte shuffles and sign-extended with 16-bit multiplies
// (which is why a field spans at most 16 bits), and pixels are packed
// with saturating vector instructions, which clamp them to 0..255. The arithmetic is the portable
// kernels'.
#include <immintrin.h>

#include <cstring>
#include <type_traits>

#include "block_kernels.h"
#include "block_layout.h"

namespace ksvsim::codec::avx2 {

namespace {

#include "block_kernels_body.h"

KSVSIM_KERNEL __m256i load256(const void *at) {
    return _mm256_load_si256(static_cast<const __m256i *>(at));
}

// One half of a block's 32 bytes in both 128-bit lanes, for the byte shuffles.
KSVSIM_KERNEL __m256i broadcastHalf(const uint8_t *at) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)));
}

// Rows r to r + 3 of 8-byte pixels, packed in this order, to out.
KSVSIM_KERNEL void storeFourRows(__m256i rows, uint8_t *out, ptrdiff_t pitch) {
    const __m128i first = _mm256_castsi256_si128(rows);
    const __m128i second = _mm256_extracti128_si256(rows, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), first);
    _mm_storeh_pi(reinterpret_cast<__m64 *>(out + pitch), _mm_castsi128_ps(first));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 2 * pitch), second);
    _mm_storeh_pi(reinterpret_cast<__m64 *>(out + 3 * pitch), _mm_castsi128_ps(second));
}

KSVSIM_KERNEL void storeRows(const I8 (&pixels)[8], uint8_t *out, ptrdiff_t pitch) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (int r = 0; r < 8; r += 4) {
        const __m256i words01 = _mm256_packs_epi32(__m256i(pixels[r]), __m256i(pixels[r + 1]));
        const __m256i words23 = _mm256_packs_epi32(__m256i(pixels[r + 2]), __m256i(pixels[r + 3]));
        storeFourRows(_mm256_permutevar8x32_epi32(_mm256_packus_epi16(words01, words23), order),
                      out + r * pitch, pitch);
    }
}

void decodeRun(const DecodePlan &plan, const uint8_t *block, int count, uint8_t *out,
               ptrdiff_t pitch) {
    const __m256i beyond1 = load256(plan.fieldsBeyond[0]);
    const __m256i beyond2 = load256(plan.fieldsBeyond[1]);
    const __m256i beyond4 = load256(plan.fieldsBeyond[2]);
    for (int k = 0; k < count; ++k, block += plan.blockBytes, out += 8) {
        const uint8_t *at = block;
        alignas(32) uint8_t tail[paddedBlockBytes];
        if (plan.blocksEnd - block < 32) {
            // The image's last block: read no further than its end.
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, block, plan.blockBytes);
            at = tail;
        }
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
        if (_mm256_testz_si256(bytes, beyond1)) {
            const uint8_t pixel = dcOnlyPixel(
                plan, readField(at, plan.byteOffset[0], plan.leftShift[0], plan.rightShift[0]));
            const __m128i row = _mm_set1_epi8(static_cast<char>(pixel));
            for (int r = 0; r < 8; ++r) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out + r * pitch), row);
            }
            continue;
        }
        const BlockKind kind = _mm256_testz_si256(bytes, beyond2)   ? BlockKind::upTo2
                               : _mm256_testz_si256(bytes, beyond4) ? BlockKind::upTo4
                                                                    : BlockKind::any;
        const __m256i low = broadcastHalf(at);
        const __m256i high = broadcastHalf(at + 16);
        __m256i fields[4];
        // fields[h] holds groups 2h and 2h + 1; a block's kind tells how many groups it needs.
        const int needed = kind == BlockKind::upTo2 ? 1 : (kind == BlockKind::upTo4 ? 2 : 4);
        for (int h = 0; h < needed; ++h) {
            const __m256i words =
                _mm256_or_si256(_mm256_shuffle_epi8(low, load256(plan.shuffleLow[h])),
                                _mm256_shuffle_epi8(high, load256(plan.shuffleHigh[h])));
            fields[h] = _mm256_mulhi_epi16(_mm256_mullo_epi16(words, load256(plan.raise[h])),
                                           load256(plan.lower[h]));
        }
        F8 v[8];
        blockSamples(
            plan, at[0] & 15, kind,
            [&](int g) {
                const __m128i half = g % 2 == 0 ? _mm256_castsi256_si128(fields[g / 2])
                                                : _mm256_extracti128_si256(fields[g / 2], 1);
                return F8(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(half)));
            },
            v);
        I8 pixels[8];
        for (int r = 0; r < 8; ++r) {
            pixels[r] = pixelsOfRow(v[r]);
        }
        storeRows(pixels, out, pitch);
    }
}

// 16 bytes of a mosaic row as 16-bit lanes.
KSVSIM_KERNEL __m256i widened(const uint8_t *at) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)));
}

// 16-bit lanes (each at most 255) back to 16 bytes.
KSVSIM_KERNEL __m128i narrowed(__m256i v) {
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0xD8));
}

// Where the bytes of blue, green and red go in each third of 16 pixels' 48 output bytes.
struct Interleave {
    alignas(16) uint8_t masks[3][3][16];  // [third][channel][byte]

    constexpr Interleave() : masks() {
        for (int third = 0; third < 3; ++third) {
            for (int t = 0; t < 16; ++t) {
                const int k = 16 * third + t;
                for (int channel = 0; channel < 3; ++channel) {
                    masks[third][channel][t] =
                        static_cast<uint8_t>(k % 3 == channel ? k / 3 : 0x80);
                }
            }
        }
    }
};
constexpr Interleave interleave;

KSVSIM_KERNEL __m128i mask(int third, int channel) {
    return _mm_load_si128(reinterpret_cast<const __m128i *>(interleave.masks[third][channel]));
}

// 16 pixels at a time with the arithmetic of demosaicPixels in 16-bit lanes; the rest one by one.
void demosaicRow(const uint8_t *up, const uint8_t *row, const uint8_t *down, int x, bool redRow,
                 int width, uint8_t *out) {
    const __m256i alternate = _mm256_set1_epi32(0x0000ffff);  // lanes 0, 2, 4, ...
    const __m256i even =
        (x & 1) == 0 ? alternate : _mm256_xor_si256(alternate, _mm256_set1_epi32(-1));
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i two = _mm256_set1_epi16(2);
    const auto pick = [&](__m256i atEven, __m256i atOdd) {
        return _mm256_blendv_epi8(atOdd, atEven, even);
    };
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m256i own = widened(row + i);
        const __m256i left = widened(row + i - 1);
        const __m256i right = widened(row + i + 1);
        const __m256i above = widened(up + i);
        const __m256i below = widened(down + i);
        const __m256i sides = _mm256_add_epi16(left, right);
        const __m256i ends = _mm256_add_epi16(above, below);
        const __m256i across = _mm256_srli_epi16(_mm256_add_epi16(sides, one), 1);
        const __m256i vertical = _mm256_srli_epi16(_mm256_add_epi16(ends, one), 1);
        const __m256i cross =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(sides, ends), two), 2);
        const __m256i corners =
            _mm256_add_epi16(_mm256_add_epi16(widened(up + i - 1), widened(up + i + 1)),
                             _mm256_add_epi16(widened(down + i - 1), widened(down + i + 1)));
        const __m256i diagonal = _mm256_srli_epi16(_mm256_add_epi16(corners, two), 2);
        const __m128i blue = narrowed(redRow ? pick(diagonal, vertical) : pick(across, own));
        const __m128i green = narrowed(redRow ? pick(cross, own) : pick(own, cross));
        const __m128i red = narrowed(redRow ? pick(own, across) : pick(vertical, diagonal));
        for (int third = 0; third < 3; ++third) {
            const __m128i bytes =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blue, mask(third, 0)),
                                          _mm_shuffle_epi8(green, mask(third, 1))),
                             _mm_shuffle_epi8(red, mask(third, 2)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * i + 16 * third), bytes);
        }
    }
    demosaicPixels(up, row, down, x, redRow, i, width, out);
}

}  // namespace

const BlockKernels &kernels() {
    static const BlockKernels set{decodeRun, forwardDctBlock, demosaicRow};
    return set;
}

}  // namespace ksvsim::codec::avx2
