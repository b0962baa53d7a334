// The camera clock and the camera's own network address and setting.
#include <stdexcept>

#include "address_text.h"
#include "camera.h"
#include "not_negative.h"
#include "sdk_value.h"
#include "unsigned_scan.h"

namespace {

// The number of a DHCP_ON or DHCP_OFF setting: empty text is 0; otherwise the text is read as
// the standard text-to-unsigned-long conversion reads it where unsigned long has 32 bits, so a
// value needs 32 bits at most whatever this platform's unsigned long holds.
uint32_t decimalNumber(const std::string &value) {
    if (value.empty()) {
        return 0;
    }
    const char *p = value.c_str();
    uint32_t number = 0;
    switch (scanUnsigned32(p, 10, number)) {
        case UnsignedScan::converted:
            break;
        case UnsignedScan::noDigits:
            throw std::invalid_argument("invalid stoul argument");
        case UnsignedScan::outOfRange:
            throw std::out_of_range("stoul argument out of range");
    }
    return number;
}

// The number of an IPADDRESS, NETMASK or GATEWAY setting. A text that gives 0 is refused unless
// it is the zero address written out in full.
uint32_t addressNumber(const std::string &value) {
    const uint32_t number = ipFromString(value);
    if (number == 0 && value != "0.0.0.0") {
        throw WrapperException("invalid IP address format: " + value);
    }
    return number;
}

}  // namespace

void Camera::setEPOCTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second) {
    requireNotNegative(second, "second");
    requireNotNegative(minute, "minute");
    requireNotNegative(hour, "hour");
    requireNotNegative(day, "day");
    requireNotNegative(month, "month");
    requireNotNegative(year, "year");
    checkResult("KSV_SetEPOCTime", KSV_SetEPOCTime(handle, year, month, day, hour, minute, second));
}

void Camera::setTimeOfDay(uint64_t epochSeconds) {
    checkResult("KSV_SetTimeOfDay", KSV_SetTimeOfDay(handle, epochSeconds));
}

std::string Camera::macAddress() {
    MacAddress mac{};  // bytes the SDK does not write read as 0
    checkResult("KSV_GetMacAddress", KSV_GetMacAddress(handle, mac.data()));
    return macToString(mac);
}

std::string Camera::ipAddress() {
    return ipToString(sdkValue("KSV_GetIPAddress", &KSV_GetIPAddress, handle));
}

void Camera::setNetworkInfo(KSV_NETWORK_INFO_TYPE type, const std::string &value) {
    const bool isAddress = static_cast<uint32_t>(type) <= GATEWAY;
    const uint32_t number = isAddress ? addressNumber(value) : decimalNumber(value);
    checkResult("KSV_SetNetworkInfo", KSV_SetNetworkInfo(handle, type, number));
}
