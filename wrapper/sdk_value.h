// Reading values that an SDK getter writes through pointers, under the result-code rule.
#ifndef PYKSVLIB_SDK_VALUE_H
#define PYKSVLIB_SDK_VALUE_H

#include <utility>

#include "ksv_exception.h"
#include "ksvlib.h"

// The one value that getter(handle, &value) writes, zeroed first; KSVException named `function`
// when the getter fails.
template <typename T>
T sdkValue(const char *function, KSVRESULT (*getter)(KSV_HANDLE, T *), KSV_HANDLE handle) {
    T value{};
    checkResult(function, getter(handle, &value));
    return value;
}

// The two values that getter(handle, &first, &second) writes, zeroed first, in that order.
template <typename T1, typename T2>
std::pair<T1, T2> sdkPair(const char *function, KSVRESULT (*getter)(KSV_HANDLE, T1 *, T2 *),
                          KSV_HANDLE handle) {
    std::pair<T1, T2> values{};
    checkResult(function, getter(handle, &values.first, &values.second));
    return values;
}

#endif
