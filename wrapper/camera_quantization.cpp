// The camera's quantization table and the camera's copy of it.
#include <algorithm>

#include "camera.h"
#include "ksv_exception.h"

namespace {

// Every table here has exactly KSV_Q_COUNT entries, and both setters refuse a vector of any other
// length.
constexpr uint32_t tableSize = KSV_Q_COUNT;

void requireTableSize(const std::vector<int32_t> &table) {
    if (table.size() != tableSize) {
        throw WrapperException("quantization table size must be 64");
    }
}

// Out-of-range entries are pinned to the nearer end before the cast: -5 becomes 0 and 70000
// becomes 65535.
uint16_t clampEntry(int32_t value) {
    return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, 65535));
}

}  // namespace

std::vector<uint16_t> Camera::quantization2() {
    std::vector<uint16_t> table(tableSize, 0);
    checkResult("KSV_GetQuantization2", KSV_GetQuantization2(handle, table.data()));
    return table;
}

void Camera::setQuantization2(const std::vector<int32_t> &table) {
    requireTableSize(table);
    std::array<uint16_t, KSV_Q_COUNT> clamped{};
    std::transform(table.begin(), table.end(), clamped.begin(), clampEntry);
    checkResult("KSV_SetQuantization2", KSV_SetQuantization2(handle, clamped.data()));
    // The cache is replaced only after checkResult has seen the SDK's result, so when checkResult
    // throws, the cache keeps its earlier table.
    quantizationCache = clamped;
}

// This reads one entry per SDK call, whereas quantization2 fills the whole table in a single call.
std::vector<uint16_t> Camera::quantization() {
    std::vector<uint16_t> table(tableSize, 0);
    for (uint32_t index = 0; index < tableSize; ++index) {
        uint16_t value = 0;
        checkResult("KSV_GetQuantization", KSV_GetQuantization(handle, index, &value));
        table[index] = value;
    }
    return table;
}

// Entries are sent and cached one at a time. If checkResult throws at some index, the camera and
// the cache keep new values before that index and old ones from it on.
void Camera::setQuantization(const std::vector<int32_t> &table) {
    requireTableSize(table);
    for (uint32_t index = 0; index < tableSize; ++index) {
        const uint16_t value = clampEntry(table[index]);
        checkResult("KSV_SetQuantization", KSV_SetQuantization(handle, index, value));
        quantizationCache[index] = value;
    }
}
