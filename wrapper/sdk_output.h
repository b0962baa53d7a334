// Reading a getter's outputs from the SDK: the call's result is tested before any output is used.
#ifndef PYKSVLIB_SDK_OUTPUT_H
#define PYKSVLIB_SDK_OUTPUT_H

#include <utility>

#include "ksv_exception.h"
#include "ksvlib.h"

// The one value that getter(handle, &value) reports; KSVException named sdkFunctionName when it
// fails.
template <typename T, typename Getter>
T readOutput(const char *sdkFunctionName, KSV_HANDLE handle, Getter getter) {
    T value{};
    checkResult(sdkFunctionName, getter(handle, &value));
    return value;
}

// The two values that getter(handle, &first, &second) reports, in that order.
template <typename T, typename Getter>
std::pair<T, T> readOutputPair(const char *sdkFunctionName, KSV_HANDLE handle, Getter getter) {
    T first{};
    T second{};
    checkResult(sdkFunctionName, getter(handle, &first, &second));
    return {first, second};
}

#endif
