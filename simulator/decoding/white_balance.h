// The process-wide white-balance gains that every colour decode applies.
#ifndef KSVSIM_WHITE_BALANCE_H
#define KSVSIM_WHITE_BALANCE_H

#include "components/codec_interface.h"

namespace ksvsim {

WhiteBalance whiteBalance();
// false (nothing changed) unless every gain is finite and not negative.
bool setWhiteBalance(const WhiteBalance &gains);
void resetWhiteBalance();

// Around fork(): the gains' lock, held by the forking thread and let go in parent and child.
void lockWhiteBalanceForFork();
void unlockWhiteBalanceAfterFork();

}  // namespace ksvsim

#endif
