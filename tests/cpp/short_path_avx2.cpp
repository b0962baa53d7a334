// The AVX2 kernels' choice of inverse DCT path, for test_block_kernels.cpp (this file is
// compiled with -mavx2, so the choice is made as in kernels_avx2.cpp).
#include <immintrin.h>

#include <cstring>
#include <type_traits>

#include "codec/block_kernels.h"

namespace ksvsim::codec::reference_avx2 {

#include "codec/block_kernels_body.h"

// Whether the AVX2 kernels take the shorter path for these 64 coefficients (transposed order).
bool takesShortPath(const float *coefficients) {
    F8 v[8];
    std::memcpy(v, coefficients, sizeof v);
    return lowFrequenciesOnly(v);
}

}  // namespace ksvsim::codec::reference_avx2
