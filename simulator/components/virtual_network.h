// The virtual network that libdravnet.so provides: the host's adapters and the network cameras
// on their links, discovery, direct asks and forced network settings.
//
// The SDK hands the network a snapshot of the rig's adapters and network devices; the network
// decides who answers and how long that takes, and never holds the rig's lock while it waits.
#ifndef KSVSIM_VIRTUAL_NETWORK_H
#define KSVSIM_VIRTUAL_NETWORK_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/net_address.h"
#include "ksvlib.h"

namespace ksvsim {

struct NetAdapter {
    uint32_t ip;
    uint32_t mask;
    uint32_t gateway;
    MacAddress mac;
};

struct NetDevice {
    uint32_t ip;
    uint32_t mask;
    uint32_t gateway;
    MacAddress mac;
    uint32_t adapterIP;  // the adapter whose link the device is on
    bool inSession;      // a host has it open
};

struct NetworkView {
    std::vector<NetAdapter> adapters;
    std::vector<NetDevice> devices;
    std::chrono::milliseconds discoveryTimeout;
};

class VirtualNetwork {
  public:
    // Broadcasts a discovery on the adapter at adapterIP (0: on every adapter, one after the
    // other) and gathers the answers during the discovery time-out of each. Devices in a session
    // do not answer. Fills `answers` with indexes into view.devices in the order they answered;
    // 33 when adapterIP names no adapter.
    virtual KSVRESULT discover(const NetworkView &view, uint32_t adapterIP,
                               std::vector<size_t> &answers) const = 0;
    // Asks targetIP directly through the adapter at adapterIP, or when 0 through whichever
    // adapter's subnet holds it; no discovery, so no waiting. `answer` is the device that
    // answered, if any; 33 when adapterIP names no adapter.
    virtual KSVRESULT ask(const NetworkView &view, uint32_t adapterIP, uint32_t targetIP,
                          std::optional<size_t> &answer) const = 0;
    // The device that a setting forced through the adapter at adapterIP (0: any) onto `mac`
    // reaches, after checking that it may take the setting: 33 when adapterIP names no adapter,
    // 35 when no device with that MAC is on the link, when it is in a session, when the setting
    // is no valid host setting or when another device on the link has the address already.
    virtual KSVRESULT forceTarget(const NetworkView &view, uint32_t adapterIP,
                                  const MacAddress &mac, uint32_t ip, uint32_t mask,
                                  uint32_t gateway, size_t &device) const = 0;

  protected:
    ~VirtualNetwork() = default;
};

}  // namespace ksvsim

// The symbol through which the SDK finds the network.
#define KSVSIM_DRAVNET_NETWORK "DRAVNET_Network"

#endif
