/*
 * Resets the white-balance gains and the emulated GPU's decoding state together.
 */
#include "decoding_state.h"

#include "gpu_emulation.h"
#include "white_balance.h"

namespace ksvsim {

void resetDecodingState() {
    resetWhiteBalance();
    GpuEmulation::instance().reset();
}

}  // namespace ksvsim
