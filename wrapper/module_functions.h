// The module's two plain functions: they reach the SDK without starting it first.
#ifndef PYKSVLIB_MODULE_FUNCTIONS_H
#define PYKSVLIB_MODULE_FUNCTIONS_H

#include <cstdint>

#include "compressed_data.h"

// The process-wide gains of the colour conversion of every later decode.
void setWhiteBalanceGain(double gainR, double gainG, double gainB);
// The epoch time in seconds of the time code in NX-4 data's transfer header.
uint64_t timeCode2EPOC(const CompressedArray &array);

#endif
