// Conversions between the SDK's IPv4 and MAC address values and their text.
#ifndef PYKSVLIB_ADDRESS_TEXT_H
#define PYKSVLIB_ADDRESS_TEXT_H

#include <array>
#include <cstdint>
#include <string>

using MacAddress = std::array<uint8_t, 6>;

// The four octets in plain decimal joined by dots, first octet from the most significant byte.
std::string ipToString(uint32_t address);

// Reads the text as scanf's "%u.%u.%u.%u" does (white space and a sign allowed before each
// field, nothing after the fourth field looked at); 0 unless all four fields convert and are
// at most 255. A field too large for 32 bits also gives 0.
uint32_t ipFromString(const std::string &text);

// ipFromString, refusing a result of 0 with WrapperException
// "<argName> is not a valid IP address: "<text>"".
uint32_t parseIPAddress(const std::string &text, const std::string &argName);

// "%02X:%02X:%02X:%02X:%02X:%02X".
std::string macToString(const MacAddress &mac);
std::string macToString(const uint8_t *mac);

// Reads the text as scanf's "%x:%x:%x:%x:%x:%x" does; byte i is the low eight bits of field i,
// or all six bytes are 0 unless all six fields convert.
MacAddress macFromString(const std::string &text);

#endif
