#include "gpu_setup_in_force.h"

#include <mutex>

namespace {

std::shared_mutex &setupLock() {
    // Never destroyed: a daemon thread may still decode while the process exits.
    static std::shared_mutex *lock = new std::shared_mutex();
    return *lock;
}

// Guarded by setupLock().
std::optional<GPUSetup> inForce;

}  // namespace

KSVRESULT setUpGpuDecoding(GPUSetup size) {
    const std::unique_lock<std::shared_mutex> exclusive(setupLock());
    KSV_GPU_SETUP setup{};
    setup.width = size.width;
    setup.height = size.height;
    const KSVRESULT result = KSV_SetupGPUDecode(setup);
    if (result == KSV_SUCCEEDED) {
        inForce = size;
    }
    return result;
}

KSVRESULT tearDownGpuDecoding() {
    const std::unique_lock<std::shared_mutex> exclusive(setupLock());
    const KSVRESULT result = KSV_TeardownGPUDecode();
    if (result == KSV_SUCCEEDED) {
        inForce.reset();
    }
    return result;
}

GpuDecodeScope::GpuDecodeScope() : lock(setupLock()) {}

std::optional<GPUSetup> GpuDecodeScope::setupInForce() const {
    return inForce;
}
