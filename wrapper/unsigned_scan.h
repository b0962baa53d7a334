// Reading one unsigned 32-bit number from text as the C library's scanners read it.
#ifndef PYKSVLIB_UNSIGNED_SCAN_H
#define PYKSVLIB_UNSIGNED_SCAN_H

#include <cstdint>

enum class UnsignedScan { converted, noDigits, outOfRange };

// Reads the number at `p` in `base` (10 or 16): leading white space, an optional sign ('-'
// negates in unsigned 32-bit arithmetic), for base 16 an optional 0x prefix (alone, it reads as
// 0), then digits up to the first character that is not one. A magnitude above 32 bits is out of
// range. Advances `p` past the number and sets `value` only when it converted.
UnsignedScan scanUnsigned32(const char *&p, int base, uint32_t &value);

#endif
