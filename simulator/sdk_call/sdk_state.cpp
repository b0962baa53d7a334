#include "sdk_state.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "components/component.h"

namespace ksvsim {

namespace {

struct ComponentLibrary {
    const char *soname;
    const char *identity;  // the symbol every build of that library exports
};

// The libraries that the SDK needs beside itself. It does not load them: the host program must
// have loaded them before the start.
constexpr ComponentLibrary componentLibraries[] = {
    {KSVSIM_KOLUSB_SONAME, KSVSIM_KOLUSB_IDENTITY},
    {KSVSIM_DRAVNET_SONAME, KSVSIM_DRAVNET_IDENTITY},
    {KSVSIM_MERCLIB_SONAME, KSVSIM_MERCLIB_IDENTITY},
};

std::atomic<bool> initialized{false};
std::mutex startMutex;

bool componentsLoaded() {
    for (const ComponentLibrary &library : componentLibraries) {
        void *handle = dlopen(library.soname, RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) {
            return false;
        }
        const bool genuine = dlsym(handle, library.identity) != nullptr;
        dlclose(handle);  // only drops the reference that RTLD_NOLOAD took
        if (!genuine) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool sdkInitialized() {
    return initialized.load(std::memory_order_acquire);
}

KSVRESULT startSdk() {
    std::lock_guard<std::mutex> lock(startMutex);
    if (initialized.load(std::memory_order_relaxed)) {
        return KSV_ERROR_INITIALIZED;
    }
    if (!componentsLoaded()) {
        return KSV_ERROR_MODULE_LOAD;
    }
    initialized.store(true, std::memory_order_release);
    return KSV_SUCCEEDED;
}

}  // namespace ksvsim
