#include "gpu_setup_in_force.h"

#include <pthread.h>

#include <mutex>

namespace {

// Never destroyed: a daemon thread may still decode while the process exits.
std::shared_mutex *lockInUse = new std::shared_mutex();

std::shared_mutex &setupLock() {
    return *lockInUse;
}

// Guarded by setupLock().
std::optional<GPUSetup> inForce;

// A child made by fork() has only the thread that forked, so a decode, set-up or teardown of
// another thread would hold the child's copy of the lock for ever. The forking thread holds it
// across the fork instead, before the SDK's locks as a decode takes them (the SDK registers its
// handlers first, so they run after this one), and the child's copy of the size in force is
// whole. The child cannot let go of its copy, held by a thread id that is not its own, so it
// takes a new lock.
void beforeFork() {
    setupLock().lock();
}

void afterForkInParent() {
    setupLock().unlock();
}

void afterForkInChild() {
    lockInUse = new std::shared_mutex();
}

[[maybe_unused]] const int forkHandlerRegistered =
    pthread_atfork(&beforeFork, &afterForkInParent, &afterForkInChild);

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
