// What KSV_OpenDevice2 opens: an entry of the calling thread's most recent KSV_DetectDevice2
// result. Kept per thread, so that threads that each detect and open a camera do not pick up
// each other's results.
#ifndef KSVSIM_DETECT_RESULT_H
#define KSVSIM_DETECT_RESULT_H

#include <cstdint>
#include <optional>
#include <vector>

namespace ksvsim {

// The cameras of a result, by camera id, in the result's order.
void rememberDetected(uint64_t rigGeneration, std::vector<uint64_t> cameraIds);

// The camera of entry `index`, when the latest result holds it and its rig is still the same.
std::optional<uint64_t> detectedCamera(uint64_t rigGeneration, uint32_t index);

}  // namespace ksvsim

#endif
