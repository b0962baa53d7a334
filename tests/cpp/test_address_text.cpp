/*
 * Checks the IP and MAC address text conversions: formatting, parsing compared with sscanf-based
 * references over lists of edge-case texts, and the message that parseIPAddress throws for bad
 * input.
 */
#include <cstdio>
#include <vector>

#include "address_text.h"
#include "ksv_exception.h"
#include "unit.h"

namespace {

// The first octet goes in the high byte.
constexpr uint32_t ip192_168_0_10 = (192u << 24) | (168u << 16) | (0u << 8) | 10u;

// The C library's own formatted scan, for comparison.
uint32_t scanfIp(const std::string &text) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 ||
        c > 255 || d > 255) {
        return 0;
    }
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// Each field keeps its low 8 bits: "1FF" gives 0xFF, "-1" gives 0xFFFFFFFF and then 0xFF. Any
// count other than six fields gives all zeros.
MacAddress scanfMac(const std::string &text) {
    unsigned f[6] = {};
    MacAddress mac{};
    if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]) ==
        6) {
        for (int i = 0; i < 6; ++i) {
            mac[i] = static_cast<uint8_t>(f[i]);
        }
    }
    return mac;
}

const std::string nothingThrown = "(nothing thrown)";

// The message of the WrapperException that parseIPAddress throws, or nothingThrown.
std::string parseFailure(const char *text, const char *name) {
    // Only WrapperException is caught; any other exception leaves the test.
    try {
        parseIPAddress(text, name);
    } catch (const WrapperException &e) {
        return e.what();
    }
    return nothingThrown;
}

const std::vector<std::string> ipTexts = {
    "192.168.0.10",      " 192.168.0.10",    "192. 168.0.10",
    "+192.168.0.10",     "192.168.0.10xyz",  "192.168.0.10 ",
    "192.168.0.10.99",   "192.168.000.010",  "",
    "192.168.0",         "192.168.0.",       "192 .168.0.10",
    "192..168.0.10",     "256.1.1.1",        "-1.1.1.1",
    "0x10.1.1.1",        "a.b.c.d",          "192-168-0-10",
    "0.0.0.0",           "-0.0.0.1",         "\t\n1.2.3.4",
    "1.2.3.+4",          "1.2.3.-0",         "+.1.2.3",
    "- 1.2.3.4",         "255.255.255.255",  "1.2.3.4\0.5",
    "4294967295.1.1.1",  "01.02.03.04",      "1.2.3. 4",
    "-4294967295.0.0.1", "1.2.3.4294967295",
};

const std::vector<std::string> macTexts = {
    "00:1a:2b:3c:4d:5e", "0:1a:2b:3c:4d:5e", "0x00:0x1a:0x2b:0x3c:0x4d:0x5e",
    "00-1A-2B-3C-4D-5E", "00:1A:2B:3C:4D",   "",
    "1FF:0:0:0:0:-1",    " a: B:c :d:e:f",   "a:b:c:d:e:f:",
    "+0X1:2:3:4:5:6",    "g:1:2:3:4:5",      "FFFFFFFF:1:2:3:4:5",
    "0x:1:2:3:4:5",      "1:2:0X:3:4:5",     "1:2:3:4:5:0x",
    "0xg:1:2:3:4:5",     "1:2:3:4:5:0xg",    "-0x:1:2:3:4:5",
};

}  // namespace

TEST(ip_to_string_writes_four_decimal_octets) {
    CHECK_EQ(ipToString(ip192_168_0_10), "192.168.0.10");
    CHECK_EQ(ipToString(0), "0.0.0.0");
    CHECK_EQ(ipToString(0xFFFFFFFFu), "255.255.255.255");
}

TEST(ip_from_string_accepts_what_the_formatted_scan_accepts) {
    for (const char *text :
         {"192.168.0.10", " 192.168.0.10", "192. 168.0.10", "+192.168.0.10", "192.168.0.10xyz",
          "192.168.0.10 ", "192.168.0.10.99", "192.168.000.010"}) {
        CHECK_EQ(ipFromString(text), ip192_168_0_10);
    }
    for (const char *text :
         {"", "192.168.0", "192.168.0.", "192 .168.0.10", "192..168.0.10", "256.1.1.1", "-1.1.1.1",
          "0x10.1.1.1", "a.b.c.d", "192-168-0-10", "0.0.0.0"}) {
        CHECK_EQ(ipFromString(text), 0u);
    }
    CHECK_EQ(ipFromString("-0.0.0.1"), 1u);
}

TEST(ip_from_string_matches_the_c_library_scan) {
    for (const std::string &text : ipTexts) {
        CHECK_EQ(ipFromString(text), scanfIp(text));
    }
}

// sscanf leaves the result undefined for values that do not fit, so these texts are checked on
// their own, not against scanfIp.
TEST(ip_fields_beyond_32_bits_are_refused) {
    CHECK_EQ(ipFromString("4294967296.0.0.1"), 0u);
    CHECK_EQ(ipFromString("1.2.3.99999999999999999999"), 0u);
}

TEST(parse_ip_address_names_the_argument_and_quotes_the_text) {
    CHECK_EQ(parseIPAddress("192.168.0.10", "ip"), ip192_168_0_10);
    for (const char *text : {"300.1.1.1", "0.0.0.0", " x "}) {
        CHECK_EQ(parseFailure(text, "adapterIP"),
                 "adapterIP is not a valid IP address: \"" + std::string(text) + "\"");
    }
    // The quote marks count: 9 + 28 + 1 + 9 + 1 gives 48 characters.
    CHECK_EQ(parseFailure("300.1.1.1", "adapterIP").size(), 48u);
    CHECK_EQ(parseFailure("192.168.0.10", "ip"), nothingThrown);
}

TEST(mac_to_string_is_upper_case_hex_pairs) {
    CHECK_EQ(macToString(MacAddress{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00:1A:2B:3C:4D:5E");
    CHECK_EQ(macToString(MacAddress{}), "00:00:00:00:00:00");
}

TEST(mac_from_string_reads_six_hex_fields_or_gives_zeros) {
    const MacAddress expected{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    for (const char *text :
         {"00:1a:2b:3c:4d:5e", "0:1a:2b:3c:4d:5e", "0x00:0x1a:0x2b:0x3c:0x4d:0x5e"}) {
        CHECK(macFromString(text) == expected);
    }
    for (const char *text : {"00-1A-2B-3C-4D-5E", "00:1A:2B:3C:4D", ""}) {
        CHECK(macFromString(text) == MacAddress{});
    }
    CHECK(macFromString("1FF:0:0:0:0:-1") == (MacAddress{0xFF, 0, 0, 0, 0, 0xFF}));
}

TEST(mac_from_string_matches_the_c_library_scan) {
    for (const std::string &text : macTexts) {
        // Compared as text, so a mismatch shows both addresses.
        CHECK_EQ(macToString(macFromString(text)), macToString(scanfMac(text)));
    }
}
