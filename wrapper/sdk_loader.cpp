#include "sdk_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "ksv_exception.h"
#include "ksvlib.h"

namespace {

// Set once KSV_Initialize has succeeded; never cleared. Callers hold the interpreter lock.
bool sdkInitialized = false;

// The component libraries, in load order.
constexpr const char *componentLibraries[] = {"libkolusb.so", "libdravnet.so", "libmerclib.so"};

}  // namespace

void preloadSdkModules() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&preloadSdkModules), &info) == 0 ||
        info.dli_fname == nullptr) {
        return;
    }
    const std::string path = info.dli_fname;
    if (path.empty() || path.size() >= PATH_MAX) {
        return;
    }
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return;
    }
    const std::string folder = path.substr(0, slash + 1);
    for (const char *name : componentLibraries) {
        const std::string library = folder + name;
        if (access(library.c_str(), F_OK) != 0) {
            continue;
        }
        // The handle is dropped on purpose: the library stays loaded for the process.
        (void)dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    }
}

void initializeSdk() {
    if (sdkInitialized) {
        return;
    }
    preloadSdkModules();
    checkResult("KSV_Initialize", KSV_Initialize());
    sdkInitialized = true;
}
