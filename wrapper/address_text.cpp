/*
 * Converts IPv4 addresses held as 32-bit numbers, and six-byte MAC addresses, to and from text.
 * Parsing goes through scanFields, which reads a fixed number of unsigned fields and requires the
 * separator exactly where each field's scan stopped. ipFromString then checks each octet's range
 * and packs the octets, with 0 standing for failure. parseIPAddress turns that 0 into a
 * WrapperException, and macFromString keeps the low byte of each field.
 */
#include "address_text.h"

#include <cstdio>

#include "ksv_exception.h"
#include "unsigned_scan.h"

namespace {

// Reads `count` fields separated by `separator`, each separator matched at once; true when all
// converted. What follows the last field is not looked at.
template <size_t count>
bool scanFields(const std::string &text, int base, char separator,
                std::array<uint32_t, count> &fields) {
    const char *p = text.c_str();
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // The separator must sit exactly where the previous field's scan stopped.
            if (*p != separator) {
                return false;
            }
            ++p;
        }
        if (scanUnsigned32(p, base, fields[i]) != UnsignedScan::converted) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ipToString(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

uint32_t ipFromString(const std::string &text) {
    std::array<uint32_t, 4> octets{};
    if (!scanFields(text, 10, '.', octets)) {
        return 0;
    }
    uint32_t address = 0;
    for (uint32_t octet : octets) {
        if (octet > 255) {
            return 0;
        }
        address = (address << 8) | octet;
    }
    return address;
}

uint32_t parseIPAddress(const std::string &text, const std::string &argName) {
    const uint32_t address = ipFromString(text);
    if (address == 0) {
        throw WrapperException(argName + " is not a valid IP address: \"" + text + "\"");
    }
    return address;
}

std::string macToString(const uint8_t *mac) {
    // Seventeen characters plus the terminating NUL.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

std::string macToString(const MacAddress &mac) {
    return macToString(mac.data());
}

MacAddress macFromString(const std::string &text) {
    std::array<uint32_t, 6> fields{};
    MacAddress mac{};
    if (scanFields(text, 16, ':', fields)) {
        for (size_t i = 0; i < mac.size(); ++i) {
            // For example, field 0x1AB gives byte 0xAB.
            mac[i] = static_cast<uint8_t>(fields[i] & 0xFF);
        }
    }
    return mac;
}
