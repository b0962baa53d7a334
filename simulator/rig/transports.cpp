#include "transports.h"

#include <dlfcn.h>

#include <atomic>

#include "components/component.h"

namespace ksvsim {

namespace {

// What `symbol` of the loaded library `soname` returns, or nullptr. The library's handle is kept:
// the library then stays in the process for as long as the SDK may call into it.
template <typename Part>
const Part *findPart(std::atomic<const Part *> &cache, const char *soname, const char *symbol) {
    if (const Part *part = cache.load(std::memory_order_acquire)) {
        return part;
    }
    void *library = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return nullptr;
    }
    using Entry = const Part *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, symbol));
    if (entry == nullptr) {
        dlclose(library);
        return nullptr;
    }
    const Part *part = entry();
    cache.store(part, std::memory_order_release);
    return part;
}

std::atomic<const UsbBus *> bus{nullptr};
std::atomic<const VirtualNetwork *> network{nullptr};

}  // namespace

const UsbBus *usbBus() {
    return findPart(bus, KSVSIM_KOLUSB_SONAME, KSVSIM_KOLUSB_BUS);
}

const VirtualNetwork *virtualNetwork() {
    return findPart(network, KSVSIM_DRAVNET_SONAME, KSVSIM_DRAVNET_NETWORK);
}

}  // namespace ksvsim
