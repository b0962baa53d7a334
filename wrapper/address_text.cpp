#include "address_text.h"

#include <cctype>
#include <cstdio>
#include <limits>

#include "ksv_exception.h"

namespace {

int digitValue(char c, int base) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (base == 16 && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (base == 16 && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads one unsigned field at `p` the way scanf's %u (base 10) or %x (base 16) does: leading
// white space, an optional sign ('-' negates in unsigned 32-bit arithmetic), for base 16 an
// optional 0x prefix, then at least one digit. Advances `p` past what it read. A field whose
// digits exceed 32 bits is refused here, where scanf's result would be undefined.
bool scanField(const char *&p, int base, uint32_t &value) {
    const char *q = p;
    while (std::isspace(static_cast<unsigned char>(*q))) {
        ++q;
    }
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (base == 16 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && digitValue(q[2], 16) >= 0) {
        q += 2;
    }
    if (digitValue(*q, base) < 0) {
        return false;
    }
    uint64_t number = 0;
    for (int digit; (digit = digitValue(*q, base)) >= 0; ++q) {
        number = number * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (number > std::numeric_limits<uint32_t>::max()) {
            return false;
        }
    }
    value = static_cast<uint32_t>(number);
    if (negative) {
        value = 0u - value;
    }
    p = q;
    return true;
}

// Reads `count` fields separated by `separator`, each separator matched at once; true when all
// converted. What follows the last field is not looked at.
template <size_t count>
bool scanFields(const std::string &text, int base, char separator,
                std::array<uint32_t, count> &fields) {
    const char *p = text.c_str();
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            if (*p != separator) {
                return false;
            }
            ++p;
        }
        if (!scanField(p, base, fields[i])) {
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
            mac[i] = static_cast<uint8_t>(fields[i] & 0xFF);
        }
    }
    return mac;
}
