// The decoding side's process-wide state, for KSVSIM_Reset.
#ifndef KSVSIM_DECODING_STATE_H
#define KSVSIM_DECODING_STATE_H

namespace ksvsim {

// White-balance gains back to 1.0, the GPU set-up torn down and its last error cleared.
void resetDecodingState();

}  // namespace ksvsim

#endif
