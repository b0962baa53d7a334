/*
 * Parses one unsigned 32-bit number from a C string the way the C library's scanners do. It skips
 * white space, then takes a sign and, in base 16, a 0x prefix, then accumulates digits. The
 * caller's pointer and value change only on success.
 */
#include "unsigned_scan.h"

#include <cctype>
#include <limits>

namespace {

// Letters count as digits only in base 16, so in base 10 an 'a' ends the number.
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

}  // namespace

UnsignedScan scanUnsigned32(const char *&p, int base, uint32_t &value) {
    const char *q = p;
    while (std::isspace(static_cast<unsigned char>(*q))) {
        ++q;
    }
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (base == 16 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
        q += 2;
        if (digitValue(*q, base) < 0) {
            // The C library's scan takes a bare prefix as the number 0 and goes on after it.
            value = 0;
            p = q;
            return UnsignedScan::converted;
        }
    }
    if (digitValue(*q, base) < 0) {
        return UnsignedScan::noDigits;
    }
    uint64_t number = 0;
    // The total is kept in 64 bits and tested after each digit, so overflow is caught before it
    // can wrap: in base 10, 4294967295 converts but 4294967296 returns outOfRange.
    for (int digit; (digit = digitValue(*q, base)) >= 0; ++q) {
        number = number * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (number > std::numeric_limits<uint32_t>::max()) {
            return UnsignedScan::outOfRange;
        }
    }
    value = static_cast<uint32_t>(number);
    if (negative) {
        // Negation wraps modulo 2^32, so "-1" yields 4294967295.
        value = 0u - value;
    }
    p = q;
    return UnsignedScan::converted;
}
