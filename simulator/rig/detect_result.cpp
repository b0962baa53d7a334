/*
 * Stores, per thread, the camera ids of the last detection together with the generation of the rig
 * they came from.
 */
#include "detect_result.h"

#include <utility>

namespace ksvsim {

namespace {

struct DetectResult {
    uint64_t rigGeneration = 0;
    std::vector<uint64_t> cameraIds;
};

thread_local DetectResult latest;

}  // namespace

void rememberDetected(uint64_t rigGeneration, std::vector<uint64_t> cameraIds) {
    latest = DetectResult{rigGeneration, std::move(cameraIds)};
}

std::optional<uint64_t> detectedCamera(uint64_t rigGeneration, uint32_t index) {
    // An entry from an older rig generation gives nothing, even when the index is in range.
    if (latest.rigGeneration != rigGeneration || index >= latest.cameraIds.size()) {
        return std::nullopt;
    }
    return latest.cameraIds[index];
}

}  // namespace ksvsim
