// IPv4 and MAC addresses as the rig and the virtual network use them. Header-only, so that the
// component libraries share the rules without linking the SDK.
#ifndef KSVSIM_NET_ADDRESS_H
#define KSVSIM_NET_ADDRESS_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace ksvsim {

using MacAddress = std::array<uint8_t, 6>;

// "a.b.c.d", four decimal fields of 0..255 and nothing else; the first octet ends up in the most
// significant byte.
inline std::optional<uint32_t> parseIPv4(const std::string &text) {
    uint32_t value = 0;
    size_t pos = 0;
    for (int field = 0; field < 4; ++field) {
        if (field > 0) {
            if (pos >= text.size() || text[pos] != '.') {
                return std::nullopt;
            }
            ++pos;
        }
        const size_t start = pos;
        uint32_t octet = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3) {
            octet = octet * 10 + static_cast<uint32_t>(text[pos] - '0');
            ++pos;
        }
        if (pos == start || octet > 255) {
            return std::nullopt;
        }
        value = (value << 8) | octet;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return value;
}

inline std::string formatIPv4(uint32_t ip) {
    return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 0xFF) + "." +
           std::to_string((ip >> 8) & 0xFF) + "." + std::to_string(ip & 0xFF);
}

// "XX:XX:XX:XX:XX:XX", two hexadecimal digits a byte.
inline std::optional<MacAddress> parseMac(const std::string &text) {
    if (text.size() != 17) {
        return std::nullopt;
    }
    MacAddress mac{};
    for (size_t i = 0; i < mac.size(); ++i) {
        const size_t at = i * 3;
        if (i > 0 && text[at - 1] != ':') {
            return std::nullopt;
        }
        unsigned byte = 0;
        for (size_t k = at; k < at + 2; ++k) {
            const char c = text[k];
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
            byte = byte * 16 + digit;
        }
        mac[i] = static_cast<uint8_t>(byte);
    }
    return mac;
}

inline std::string formatMac(const MacAddress &mac) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

// A mask of leading one bits followed by zeros, with at least one of each.
inline bool isSubnetMask(uint32_t mask) {
    const uint32_t inverted = ~mask;
    return mask != 0 && inverted != 0 && (inverted & (inverted + 1)) == 0;
}

inline bool sameSubnet(uint32_t a, uint32_t b, uint32_t mask) {
    return (a & mask) == (b & mask);
}

// An address that one host may own on a subnet with this mask: not 0.x.x.x, loopback, multicast
// or reserved, and neither the subnet's own address nor its broadcast address.
inline bool isHostAddress(uint32_t ip, uint32_t mask) {
    const uint32_t first = ip >> 24;
    if (first == 0 || first == 127 || first >= 224) {
        return false;
    }
    const uint32_t host = ip & ~mask;
    return host != 0 && host != ~mask;
}

// A complete network setting: a host address, a proper mask, and a gateway that is either none
// or another host of the same subnet.
inline bool isValidNetworkSetting(uint32_t ip, uint32_t mask, uint32_t gateway) {
    return isSubnetMask(mask) && isHostAddress(ip, mask) &&
           (gateway == 0 ||
            (gateway != ip && sameSubnet(gateway, ip, mask) && isHostAddress(gateway, mask)));
}

}  // namespace ksvsim

#endif
