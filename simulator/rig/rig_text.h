// The rig's text form: one item a line, '#' starts a comment.
//
//   adapter IP MASK GATEWAY MAC                          a network adapter of the host
//   kr5 DEVICENO [mono] [sequence N]                     a USB camera
//   nx4 mono|color IP MAC [ADAPTERIP] [sequence N]       a network camera
//   gpu on|off
//   discovery-timeout MS
#ifndef KSVSIM_RIG_TEXT_H
#define KSVSIM_RIG_TEXT_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/net_address.h"
#include "ksvlib.h"

namespace ksvsim {

struct AdapterItem {
    uint32_t ip;
    uint32_t mask;
    uint32_t gateway;
    MacAddress mac;
};

struct Kr5Item {
    int32_t deviceNo;
    uint16_t firstSequenceNo;
};

struct Nx4Item {
    KSV_COLOR_TYPE colorType;
    uint32_t ip;
    MacAddress mac;
    uint32_t adapterIP;  // named on the line, or the adapter whose subnet holds ip
    uint16_t firstSequenceNo;
};

struct RigDescription {
    std::vector<AdapterItem> adapters;
    std::vector<Kr5Item> kr5Cameras;
    std::vector<Nx4Item> nx4Cameras;
    bool gpu = true;
    int32_t discoveryTimeoutMs = 100;
};

// Limits of a rig.
inline constexpr int32_t maxUsbDeviceNo = KSV_MAX_DEVICE - 1;
inline constexpr int32_t maxAdapters = KSV_MAX_DEVICE;
inline constexpr int32_t maxDiscoveryTimeoutMs = 60000;

// A text that is not a rig; what() names the line and what is wrong with it.
class RigTextError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The rig that a text describes; throws RigTextError.
RigDescription parseRigText(const std::string &text);

// The rig of a process that was given none.
const char *defaultRigText();

}  // namespace ksvsim

#endif
