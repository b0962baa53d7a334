// The body of the block kernels. kernels_portable.cpp and kernels_avx2.cpp include it inside a
// namespace of their own, so each instruction set gets its own copy. Every arithmetic operation
// is written out in one order for both: only loads, shuffles and stores differ between them.
// (No include guard: included once by each kernel build.)

typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));

#define KSVSIM_KERNEL inline __attribute__((always_inline))

// cos(k*pi/16)/2: the orthonormal DCT-II factors of an 8-point transform.
constexpr float c1 = 0.49039264020161522f;
constexpr float c2 = 0.46193976625564337f;
constexpr float c3 = 0.41573480615127262f;
constexpr float c4 = 0.35355339059327379f;
constexpr float c5 = 0.27778511650980114f;
constexpr float c6 = 0.19134171618254492f;
constexpr float c7 = 0.097545161008064166f;

// Inverse 8-point DCT along the array index, lane by lane: v[k] holds frequency k on entry and
// sample k on return.
KSVSIM_KERNEL void inverseDct8(F8 (&v)[8]) {
    const F8 p = (v[0] + v[4]) * c4;
    const F8 q = (v[0] - v[4]) * c4;
    const F8 r = v[2] * c2 + v[6] * c6;
    const F8 s = v[2] * c6 - v[6] * c2;
    const F8 e0 = p + r;
    const F8 e3 = p - r;
    const F8 e1 = q + s;
    const F8 e2 = q - s;
    const F8 o0 = v[1] * c1 + v[3] * c3 + v[5] * c5 + v[7] * c7;
    const F8 o1 = v[1] * c3 - v[3] * c7 - v[5] * c1 - v[7] * c5;
    const F8 o2 = v[1] * c5 - v[3] * c1 + v[5] * c7 + v[7] * c3;
    const F8 o3 = v[1] * c7 - v[3] * c5 + v[5] * c3 - v[7] * c1;
    v[0] = e0 + o0;
    v[7] = e0 - o0;
    v[1] = e1 + o1;
    v[6] = e1 - o1;
    v[2] = e2 + o2;
    v[5] = e2 - o2;
    v[3] = e3 + o3;
    v[4] = e3 - o3;
}

// inverseDct8 for inputs whose frequencies `nonZero` to 7 (nonZero 2 or 4) are all zero, of
// either sign: the same operations without the terms that are zero. Leaving out a zero changes
// no result but the sign of a zero, so the samples are equal in value to inverseDct8's and give
// the same pixels.
template <int nonZero>
KSVSIM_KERNEL void inverseDct8Low(F8 (&v)[8]) {
    static_assert(nonZero == 2 || nonZero == 4);
    const F8 p = v[0] * c4;
    F8 e0 = p;
    F8 e1 = p;
    F8 e2 = p;
    F8 e3 = p;
    F8 o0 = v[1] * c1;
    F8 o1 = v[1] * c3;
    F8 o2 = v[1] * c5;
    F8 o3 = v[1] * c7;
    if constexpr (nonZero == 4) {
        const F8 r = v[2] * c2;
        const F8 s = v[2] * c6;
        e0 = p + r;
        e3 = p - r;
        e1 = p + s;
        e2 = p - s;
        o0 = o0 + v[3] * c3;
        o1 = o1 - v[3] * c7;
        o2 = o2 - v[3] * c1;
        o3 = o3 - v[3] * c5;
    }
    v[0] = e0 + o0;
    v[7] = e0 - o0;
    v[1] = e1 + o1;
    v[6] = e1 - o1;
    v[2] = e2 + o2;
    v[5] = e2 - o2;
    v[3] = e3 + o3;
    v[4] = e3 - o3;
}

// Whether only the coefficients of rows and columns 0 to 3 of a block (v in transposed order)
// are non-zero, as in most blocks of smooth pictures. A zero table entry times a negative field
// gives -0.0f, which counts as zero: the sign bits are left out of the test.
KSVSIM_KERNEL bool lowFrequenciesOnly(const F8 (&v)[8]) {
    constexpr I8 upperLanes = {0, 0, 0, 0, -1, -1, -1, -1};
    constexpr int32_t magnitude = 0x7fffffff;
    const I8 high = (I8(v[4]) | I8(v[5])) | (I8(v[6]) | I8(v[7])) |
                    (((I8(v[0]) | I8(v[1])) | (I8(v[2]) | I8(v[3]))) & upperLanes);
#if defined(__AVX2__)
    return _mm256_testz_si256(__m256i(high), _mm256_set1_epi32(magnitude)) != 0;
#else
    int32_t any = 0;
    for (int lane = 0; lane < 8; ++lane) {
        any |= high[lane];
    }
    return (any & magnitude) == 0;
#endif
}

// Forward 8-point DCT along the array index, lane by lane: sample k in, frequency k out.
KSVSIM_KERNEL void forwardDct8(F8 (&v)[8]) {
    const F8 s0 = v[0] + v[7];
    const F8 s1 = v[1] + v[6];
    const F8 s2 = v[2] + v[5];
    const F8 s3 = v[3] + v[4];
    const F8 d0 = v[0] - v[7];
    const F8 d1 = v[1] - v[6];
    const F8 d2 = v[2] - v[5];
    const F8 d3 = v[3] - v[4];
    const F8 a = s0 - s3;
    const F8 b = s1 - s2;
    v[0] = ((s0 + s3) + (s1 + s2)) * c4;
    v[4] = ((s0 + s3) - (s1 + s2)) * c4;
    v[2] = a * c2 + b * c6;
    v[6] = a * c6 - b * c2;
    v[1] = d0 * c1 + d1 * c3 + d2 * c5 + d3 * c7;
    v[3] = d0 * c3 - d1 * c7 - d2 * c1 - d3 * c5;
    v[5] = d0 * c5 - d1 * c1 + d2 * c7 + d3 * c3;
    v[7] = d0 * c7 - d1 * c5 + d2 * c3 - d3 * c1;
}

// Lane picks of the transposes: pairs of lanes, pairs of pairs and halves of two vectors.
constexpr I8 unpackLow = {0, 8, 1, 9, 4, 12, 5, 13};
constexpr I8 unpackHigh = {2, 10, 3, 11, 6, 14, 7, 15};
constexpr I8 pairsLow = {0, 1, 8, 9, 4, 5, 12, 13};
constexpr I8 pairsHigh = {2, 3, 10, 11, 6, 7, 14, 15};
constexpr I8 halvesLow = {0, 1, 2, 3, 8, 9, 10, 11};
constexpr I8 halvesHigh = {4, 5, 6, 7, 12, 13, 14, 15};

// Transposes 8 vectors of 8 lanes.
KSVSIM_KERNEL void transpose8(F8 (&v)[8]) {
    F8 t[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = __builtin_shuffle(v[i], v[i + 1], unpackLow);
        t[i + 1] = __builtin_shuffle(v[i], v[i + 1], unpackHigh);
    }
    F8 u[8];
    for (int i = 0; i < 8; i += 4) {
        u[i] = __builtin_shuffle(t[i], t[i + 2], pairsLow);
        u[i + 1] = __builtin_shuffle(t[i], t[i + 2], pairsHigh);
        u[i + 2] = __builtin_shuffle(t[i + 1], t[i + 3], pairsLow);
        u[i + 3] = __builtin_shuffle(t[i + 1], t[i + 3], pairsHigh);
    }
    for (int i = 0; i < 4; ++i) {
        v[i] = __builtin_shuffle(u[i], u[i + 4], halvesLow);
        v[i + 4] = __builtin_shuffle(u[i], u[i + 4], halvesHigh);
    }
}

// Rows 0 to rows - 1 (rows 2 or 4) of the transpose of 8 vectors whose lanes 4 to 7 are left
// out: their lower halves are paired first (v[i] with v[i + 4]), so 4x4 transposes within halves
// do the rest. The other rows are not formed: the shorter inverse DCT does not read them.
template <int rows>
KSVSIM_KERNEL void transposeLow(F8 (&v)[8]) {
    F8 w[4];
    for (int i = 0; i < 4; ++i) {
        w[i] = __builtin_shuffle(v[i], v[i + 4], halvesLow);
    }
    const F8 t0 = __builtin_shuffle(w[0], w[1], unpackLow);
    const F8 t2 = __builtin_shuffle(w[2], w[3], unpackLow);
    v[0] = __builtin_shuffle(t0, t2, pairsLow);
    v[1] = __builtin_shuffle(t0, t2, pairsHigh);
    if constexpr (rows == 4) {
        const F8 t1 = __builtin_shuffle(w[0], w[1], unpackHigh);
        const F8 t3 = __builtin_shuffle(w[2], w[3], unpackHigh);
        v[2] = __builtin_shuffle(t1, t3, pairsLow);
        v[3] = __builtin_shuffle(t1, t3, pairsHigh);
    }
}

// The 2-D inverse DCT of a block in transposed order into 8 rows of samples, for a block whose
// coefficients outside rows and columns 0 to n - 1 (n 2 or 4) are all zero: only lanes 0 to n - 1
// of groups 0 to n - 1 count.
template <int n>
KSVSIM_KERNEL void inverseDctLowBlock(F8 (&v)[8]) {
    inverseDct8Low<n>(v);
    transposeLow<n>(v);
    inverseDct8Low<n>(v);
}

// The 2-D inverse DCT of a block in transposed order into 8 rows of samples.
KSVSIM_KERNEL void inverseDctBlock(F8 (&v)[8]) {
    if (lowFrequenciesOnly(v)) {
        inverseDctLowBlock<4>(v);
    } else {
        inverseDct8(v);
        transpose8(v);
        inverseDct8(v);
    }
}

// Quantized values to coefficients: (v x 2^shift) x step for the AC, v x step for the DC (lane 0
// of group 0, whose power is 1), clamped to the 16-bit range when `clamp` says a value may leave
// it. Exact wherever the result is within that range.
template <bool shifted, bool clamp>
KSVSIM_KERNEL F8 dequantize8(F8 value, F8 power, const float *step) {
    F8 steps;
    __builtin_memcpy(&steps, step, sizeof steps);
    F8 result = (shifted ? value * power : value) * steps;
    if constexpr (clamp) {
        result = result < -32768.0f ? F8{} - 32768.0f : result;
        result = result > 32767.0f ? F8{} + 32767.0f : result;
    }
    return result;
}

KSVSIM_KERNEL F8 powerOfShift(int shift) {
    return F8{} + static_cast<float>(1 << shift);
}

// The DC's lane of group 0 is never shifted.
KSVSIM_KERNEL F8 dcPower(F8 power) {
    F8 result = power;
    result[0] = 1.0f;
    return result;
}

// Whether a block with that AC shift may hold a coefficient beyond the 16-bit range.
KSVSIM_KERNEL bool mayOverflow(const DecodePlan &plan, int shift) {
    return plan.largestDc > 32767 || (plan.largestAc << shift) > 32767;
}

// The coefficients of a block from its quantized values, fieldsOf(g) giving those of group g
// (coefficients 8g..8g+7 in transposed order), for groups 0 to groups - 1. Most blocks have
// shift 0 and no coefficient that could leave the 16-bit range; they take the shortest path.
template <int groups, typename Fields>
KSVSIM_KERNEL void dequantizeBlock(const DecodePlan &plan, int shift, Fields &&fieldsOf,
                                   F8 (&v)[8]) {
    const F8 power = powerOfShift(shift);
    const auto run = [&](auto shifted, auto clamp) {
        for (int g = 0; g < groups; ++g) {
            v[g] = dequantize8<shifted, clamp>(fieldsOf(g), g == 0 ? dcPower(power) : power,
                                               plan.step + 8 * g);
        }
    };
    const bool clamp = mayOverflow(plan, shift);
    if (shift == 0 && !clamp) {
        run(std::false_type{}, std::false_type{});
    } else if (!clamp) {
        run(std::true_type{}, std::false_type{});
    } else {
        run(std::true_type{}, std::true_type{});
    }
}

// Which coefficients of a block may be non-zero, as its fields show: only the DC, those of rows
// and columns 0 to 1 or 0 to 3, or any. The inverse DCT leaves out the others.
enum class BlockKind { dcOnly, upTo2, upTo4, any };

// The 8 rows of samples of a block that is not dcOnly: only the groups that its kind needs are
// read (fieldsOf(g) for g below 2, 4 or 8).
template <typename Fields>
KSVSIM_KERNEL void blockSamples(const DecodePlan &plan, int shift, BlockKind kind,
                                Fields &&fieldsOf, F8 (&v)[8]) {
    if (kind == BlockKind::upTo2) {
        dequantizeBlock<2>(plan, shift, fieldsOf, v);
        inverseDctLowBlock<2>(v);
    } else if (kind == BlockKind::upTo4) {
        dequantizeBlock<4>(plan, shift, fieldsOf, v);
        inverseDctLowBlock<4>(v);
    } else {
        dequantizeBlock<8>(plan, shift, fieldsOf, v);
        inverseDctBlock(v);
    }
}

// The one pixel value of a dcOnly block whose DC field holds dcField: the only operations of
// the inverse DCT whose operands are not zero, (dc x step x c4) x c4, and the rounding of
// pixelsOfRow. A DC beyond the 16-bit range, which dequantizeBlock clamps, gives 0 or 255 with or
// without the clamp, and a 12-bit field times a 16-bit step keeps the sample within int32_t.
KSVSIM_KERNEL uint8_t dcOnlyPixel(const DecodePlan &plan, int32_t dcField) {
    const float sample = static_cast<float>(dcField) * plan.step[0] * c4 * c4;
    const int32_t pixel = static_cast<int32_t>(sample + 128.5f);
    return static_cast<uint8_t>(pixel < 0 ? 0 : (pixel > 255 ? 255 : pixel));
}

// Pixels of one row before clamping to 0..255: round half up of (sample + 128), as the
// truncation of (sample + 128.5); clamping after the truncation gives the same bytes.
KSVSIM_KERNEL I8 pixelsOfRow(F8 row) {
    return __builtin_convertvector(row + 128.5f, I8);
}

KSVSIM_KERNEL void loadPixelBlock(const uint8_t *pixels, ptrdiff_t pitch, F8 (&v)[8]) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            v[r][c] = static_cast<float>(pixels[r * pitch + c]) - 128.0f;
        }
    }
}

void forwardDctBlock(const uint8_t *pixels, ptrdiff_t pitch, float *coefficients) {
    F8 v[8];
    loadPixelBlock(pixels, pitch, v);
    forwardDct8(v);  // along y: v[ky] holds lanes x
    transpose8(v);   // v[x] holds lanes ky
    forwardDct8(v);  // along x: v[kx] holds lanes ky
    transpose8(v);   // v[ky] holds lanes kx: natural order
    __builtin_memcpy(coefficients, v, sizeof v);
}

// Demosaicing of pixels [from, to) of a row (see BlockKernels::demosaicRow), one at a time.
KSVSIM_KERNEL void demosaicPixels(const uint8_t *up, const uint8_t *row, const uint8_t *down, int x,
                                  bool redRow, int from, int to, uint8_t *out) {
    for (int i = from; i < to; ++i) {
        const int own = row[i];
        const int across = (row[i - 1] + row[i + 1] + 1) >> 1;
        const int vertical = (up[i] + down[i] + 1) >> 1;
        const int cross = (row[i - 1] + row[i + 1] + up[i] + down[i] + 2) >> 2;
        const int diagonal = (up[i - 1] + up[i + 1] + down[i - 1] + down[i + 1] + 2) >> 2;
        const bool even = ((x + i) & 1) == 0;
        int red;
        int green;
        int blue;
        if (redRow) {  // red sites at even columns, green at odd
            red = even ? own : across;
            green = even ? cross : own;
            blue = even ? diagonal : vertical;
        } else {  // green sites at even columns, blue at odd
            red = even ? vertical : diagonal;
            green = even ? own : cross;
            blue = even ? across : own;
        }
        out[3 * i] = static_cast<uint8_t>(blue);
        out[3 * i + 1] = static_cast<uint8_t>(green);
        out[3 * i + 2] = static_cast<uint8_t>(red);
    }
}
