// The argument check of settings that take no negative value.
#ifndef PYKSVLIB_NOT_NEGATIVE_H
#define PYKSVLIB_NOT_NEGATIVE_H

#include <cstdint>
#include <string>

#include "ksv_exception.h"

// WrapperException "<name> must not be negative." for a value below 0; 0 passes.
inline void requireNotNegative(int32_t value, const char *name) {
    if (value < 0) {
        throw WrapperException(std::string(name) + " must not be negative.");
    }
}

#endif
