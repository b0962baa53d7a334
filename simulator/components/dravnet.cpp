// libdravnet.so: SDK component library for the virtual network (adapters, NX-4 cameras,
// discovery).
#include <thread>

#include "component.h"
#include "virtual_network.h"

namespace {

using ksvsim::MacAddress;
using ksvsim::NetAdapter;
using ksvsim::NetDevice;
using ksvsim::NetworkView;

// Holds no state of its own: each call reads only the NetworkView it is given and reports matches
// as indexes into view.devices.
class Network final : public ksvsim::VirtualNetwork {
  public:
    KSVRESULT discover(const NetworkView &view, uint32_t adapterIP,
                       std::vector<size_t> &answers) const override {
        std::vector<const NetAdapter *> searched;
        // A nonzero result from selectAdapters is handed back at once, before answers is cleared,
        // so on that error the caller's vector stays as it was.
        if (const KSVRESULT result = selectAdapters(view, adapterIP, searched)) {
            return result;
        }
        answers.clear();
        for (const NetAdapter *adapter : searched) {
            // The broadcast reaches every device on the link, whatever its subnet; each answers
            // unless a host has it open. The search of a link ends when its time-out runs out.
            for (size_t i = 0; i < view.devices.size(); ++i) {
                const NetDevice &device = view.devices[i];
                if (device.adapterIP == adapter->ip && !device.inSession) {
                    answers.push_back(i);
                }
            }
            // The wait comes once per searched adapter, so with adapterIP 0 and three adapters a
            // search lasts three time-outs even when nothing answers.
            std::this_thread::sleep_for(view.discoveryTimeout);
        }
        return KSV_SUCCEEDED;
    }

    KSVRESULT ask(const NetworkView &view, uint32_t adapterIP, uint32_t targetIP,
                  std::optional<size_t> &answer) const override {
        std::vector<const NetAdapter *> routes;
        if (const KSVRESULT result = selectAdapters(view, adapterIP, routes)) {
            return result;
        }
        // Not finding the target is no error: the call succeeds with answer left empty, and the
        // first match in adapter order wins.
        answer.reset();
        for (const NetAdapter *adapter : routes) {
            // A direct ask goes out only through an adapter whose subnet holds the target.
            if (!ksvsim::sameSubnet(adapter->ip, targetIP, adapter->mask)) {
                continue;
            }
            for (size_t i = 0; i < view.devices.size(); ++i) {
                const NetDevice &device = view.devices[i];
                if (device.adapterIP == adapter->ip && device.ip == targetIP) {
                    answer = i;
                    return KSV_SUCCEEDED;
                }
            }
        }
        return KSV_SUCCEEDED;
    }

    KSVRESULT forceTarget(const NetworkView &view, uint32_t adapterIP, const MacAddress &mac,
                          uint32_t ip, uint32_t mask, uint32_t gateway,
                          size_t &device) const override {
        std::vector<const NetAdapter *> links;
        if (const KSVRESULT result = selectAdapters(view, adapterIP, links)) {
            return result;
        }
        std::optional<size_t> found;
        for (const NetAdapter *adapter : links) {
            // Matching by MAC looks at every selected link whatever its subnet; once a device is
            // found, the remaining loops do no work, so the first match in adapter then device
            // order wins.
            for (size_t i = 0; i < view.devices.size() && !found; ++i) {
                if (view.devices[i].adapterIP == adapter->ip && view.devices[i].mac == mac) {
                    found = i;
                }
            }
        }
        // Each refusal (unknown MAC, device held open by a host, bad setting, address in use)
        // gives the same error and leaves device unchanged.
        if (!found || view.devices[*found].inSession ||
            !ksvsim::isValidNetworkSetting(ip, mask, gateway) ||
            addressTaken(view, view.devices[*found], ip)) {
            return KSV_ERROR_SET_NETWORK_SETTING;
        }
        device = *found;
        return KSV_SUCCEEDED;
    }

  private:
    static KSVRESULT selectAdapters(const NetworkView &view, uint32_t adapterIP,
                                    std::vector<const NetAdapter *> &selected) {
        selected.clear();
        for (const NetAdapter &adapter : view.adapters) {
            // An adapterIP of 0 selects every adapter; it is an error only when a nonzero
            // adapterIP matches none, so a view with no adapters and 0 still succeeds with an
            // empty list.
            if (adapterIP == 0 || adapter.ip == adapterIP) {
                selected.push_back(&adapter);
            }
        }
        return adapterIP != 0 && selected.empty() ? KSV_ERROR_GET_ADAPTER_INFO : KSV_SUCCEEDED;
    }

    // Whether another device or the adapter on the device's link already uses ip.
    static bool addressTaken(const NetworkView &view, const NetDevice &device, uint32_t ip) {
        for (const NetAdapter &adapter : view.adapters) {
            // Only the adapter of the device's own link counts: an IP held by an adapter on
            // another link is not taken here.
            if (adapter.ip == device.adapterIP && adapter.ip == ip) {
                return true;
            }
        }
        for (const NetDevice &other : view.devices) {
            // The device itself is skipped, so giving it the address it already has is allowed.
            if (&other != &device && other.adapterIP == device.adapterIP && other.ip == ip) {
                return true;
            }
        }
        return false;
    }
};

// One shared instance, whose address DRAVNET_Network hands out for the library's lifetime.
const Network network;

}  // namespace

// The identity symbol that the SDK checks for before it starts.
KSVSIM_COMPONENT_API const char *DRAVNET_ComponentVersion(void) {
    return "DRAVNET 1.0";
}

KSVSIM_COMPONENT_API const ksvsim::VirtualNetwork *DRAVNET_Network(void) {
    return &network;
}
