/*
 * Pass their arguments to the SDK and turn any nonzero result into a KSVException.
 */
#include "module_functions.h"

#include "ksv_exception.h"
#include "ksvlib.h"

void setWhiteBalanceGain(double gainR, double gainG, double gainB) {
    checkResult("KSV_SetWhiteBalanceGain", KSV_SetWhiteBalanceGain(gainR, gainG, gainB));
}

uint64_t timeCode2EPOC(const CompressedArray &array) {
    // The array is checked before the SDK reads its bytes.
    checkNx4HeaderLength(array);
    checkWriteable(array);
    const CompressedBytes bytes(array);
    uint64_t epochSeconds = 0;
    checkResult("KSV_GetTimeCode2EPOC", KSV_GetTimeCode2EPOC(bytes.data(), &epochSeconds));
    return epochSeconds;
}
