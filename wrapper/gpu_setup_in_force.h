// The SDK's GPU decoding set-up is one for the whole process, while each decoder shapes its
// downloads from its own last set-up. This keeps the size that the module set up last (none
// after a teardown) and keeps set-ups and teardowns from running during a GPU decode, so that a
// decoder can tell, for the whole of its decode, whether the set-up in force is its own.
#ifndef PYKSVLIB_GPU_SETUP_IN_FORCE_H
#define PYKSVLIB_GPU_SETUP_IN_FORCE_H

#include <optional>
#include <shared_mutex>

#include "ksvlib.h"
#include "value_records.h"

// KSV_SetupGPUDecode with `size`, with no GPU decode running; on success `size` is in force.
KSVRESULT setUpGpuDecoding(GPUSetup size);
// KSV_TeardownGPUDecode, with no GPU decode running; on success no set-up is in force.
KSVRESULT tearDownGpuDecoding();

// While it lives, the set-up in force does not change.
class GpuDecodeScope {
  public:
    GpuDecodeScope();
    // The size set up through the module last; none after a teardown or before any set-up.
    std::optional<GPUSetup> setupInForce() const;

    GpuDecodeScope(const GpuDecodeScope &) = delete;
    GpuDecodeScope &operator=(const GpuDecodeScope &) = delete;

  private:
    std::shared_lock<std::shared_mutex> lock;
};

#endif
