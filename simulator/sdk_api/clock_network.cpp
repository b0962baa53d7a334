// The camera clock and the network camera's own address and setting.
#include <algorithm>
#include <cstddef>

#include "ksvlib.h"
#include "sdk_call/sdk_camera_call.h"

using namespace ksvsim;

namespace {

// Sets the clock to `epochSeconds` (5 when there is no such time).
KSVRESULT setClock(const char *function, std::string args, KSV_HANDLE handle,
                   std::optional<uint64_t> epochSeconds) {
    // The capability check runs before the time is looked at. A camera without an epoch clock
    // therefore answers with its capability error even when the date or time itself is impossible.
    return cameraCall(function, std::move(args), handle, [&](Camera &camera) {
        if (const KSVRESULT missing = camera.require(KSV_CAP_EPOC_TIME)) {
            return missing;
        }
        // An empty optional and a time that the camera clock refuses are treated alike: both give
        // KSV_ERROR_ILLEGAL_ARG, and the clock is left as it was.
        if (!epochSeconds || !camera.clock.set(*epochSeconds)) {
            return KSV_ERROR_ILLEGAL_ARG;
        }
        return KSV_SUCCEEDED;
    });
}

// The camera's setting with one part changed, when that is a valid setting whose address no
// other device on the camera's link uses.
std::optional<NetworkSetting> changedSetting(Rig &rig, const Camera &camera,
                                             KSV_NETWORK_INFO_TYPE type, uint32_t value) {
    // The work is done on a copy, so the camera's setting changes only when the caller stores the
    // returned value. The next line picks the field: IPADDRESS changes the ip, NETMASK the mask,
    // and any other type the gateway.
    NetworkSetting setting = camera.network->setting;
    (type == IPADDRESS ? setting.ip : type == NETMASK ? setting.mask : setting.gateway) = value;
    if (!isValidNetworkSetting(setting.ip, setting.mask, setting.gateway)) {
        return std::nullopt;
    }
    // A clash counts only between network cameras behind the same adapter IP; cameras on another
    // adapter may use the same address. The camera itself is skipped, so setting its current
    // address again is accepted.
    for (Camera &other : rig.cameras()) {
        if (&other != &camera && other.network &&
            other.network->adapterIP == camera.network->adapterIP &&
            other.network->setting.ip == setting.ip) {
            return std::nullopt;
        }
    }
    // The new address may not be the adapter's own address on that link either.
    if (setting.ip == camera.network->adapterIP) {
        return std::nullopt;
    }
    return setting;
}

}  // namespace

KSVLIB_API KSVRESULT KSV_SetEPOCTime(KSV_HANDLE handle, int32_t year, int32_t month, int32_t day,
                                     int32_t hour, int32_t minute, int32_t second) {
    // The calendar fields become epoch seconds through CameraClock::fromCalendar before the camera
    // is looked up. A date it rejects arrives as an empty optional and ends as
    // KSV_ERROR_ILLEGAL_ARG, but only after the capability check.
    return setClock("KSV_SetEPOCTime",
                    callArgs("handle", handle, "year", year, "month", month, "day", day, "hour",
                             hour, "minute", minute, "second", second),
                    handle, CameraClock::fromCalendar(year, month, day, hour, minute, second));
}

// The raw seconds are always a present optional, so only the capability check and the clock's own
// check can refuse them.
KSVLIB_API KSVRESULT KSV_SetTimeOfDay(KSV_HANDLE handle, uint64_t epochSeconds) {
    return setClock("KSV_SetTimeOfDay", callArgs("handle", handle, "epochSeconds", epochSeconds),
                    handle, epochSeconds);
}

KSVLIB_API KSVRESULT KSV_GetMacAddress(KSV_HANDLE handle, uint8_t *macAddress) {
    return cameraCall(
        "KSV_GetMacAddress", callArgs("handle", handle), handle, [&](const Camera &camera) {
            if (const KSVRESULT missing = camera.require(KSV_CAP_MAC_ADDRESS)) {
                return missing;
            }
            if (macAddress == nullptr) {
                return KSV_ERROR_ILLEGAL_ARG;
            }
            // The MAC is copied, so forced values change only what is written out, never the
            // camera's own address.
            MacAddress mac = camera.network->mac;
            // A forced value is the six bytes as one number, first byte highest.
            if (const auto forced =
                    Control::instance().forcedOutput("KSV_GetMacAddress", "macAddress")) {
                // For example, a forced 0x001122334455 writes 00 11 22 33 44 55. Each byte takes
                // eight bits of the number, and anything above the low 48 bits is dropped.
                for (size_t i = 0; i < mac.size(); ++i) {
                    mac[i] = static_cast<uint8_t>(*forced >> (8 * (5 - i)));
                }
            }
            // A forced "macAddressBytes" writes only that many leading bytes (0 to 6), as a
            // device that answers short would.
            size_t written = mac.size();
            if (const auto forced =
                    Control::instance().forcedOutput("KSV_GetMacAddress", "macAddressBytes")) {
                // With the clamp, a forced -3 writes nothing and a forced 9 writes all six bytes.
                // Caller bytes past `written` keep whatever they held before.
                written = static_cast<size_t>(std::clamp<long long>(*forced, 0, 6));
            }
            std::copy(mac.begin(), mac.begin() + static_cast<std::ptrdiff_t>(written), macAddress);
            return KSV_SUCCEEDED;
        });
}

KSVLIB_API KSVRESULT KSV_GetIPAddress(KSV_HANDLE handle, uint32_t *ipAddress) {
    // The address is read from the camera's current setting, so it shows a change made by
    // KSV_SetNetworkInfo.
    return getValue(
        "KSV_GetIPAddress", handle, "ipAddress", ipAddress,
        [](const Camera &camera) { return camera.network->setting.ip; }, KSV_CAP_NETWORK_INFO);
}

KSVLIB_API KSVRESULT KSV_SetNetworkInfo(KSV_HANDLE handle, KSV_NETWORK_INFO_TYPE type,
                                        uint32_t value) {
    return cameraCall("KSV_SetNetworkInfo",
                      callArgs("handle", handle, "type", type, "value", value), handle,
                      [&](Rig &rig, Camera &camera) {
                          if (const KSVRESULT missing = camera.require(KSV_CAP_NETWORK_INFO)) {
                              return missing;
                          }
                          // A type outside the five listed cases leaves the switch and gets
                          // KSV_ERROR_ILLEGAL_ARG at its end.
                          switch (type) {
                              case IPADDRESS:
                              case NETMASK:
                              case GATEWAY: {
                                  // A running transfer streams to the camera's address.
                                  if (const KSVRESULT busy = camera.requireIdle()) {
                                      return busy;
                                  }
                                  // changedSetting does both the validity check and the
                                  // address-clash check. A refusal leaves the camera's setting
                                  // untouched.
                                  const auto setting = changedSetting(rig, camera, type, value);
                                  if (!setting) {
                                      return KSV_ERROR_ILLEGAL_ARG;
                                  }
                                  // The whole setting is replaced at once, so the two fields that
                                  // were not named keep their old values.
                                  camera.network->setting = *setting;
                                  return KSV_SUCCEEDED;
                              }
                              case DHCP_ON:
                              case DHCP_OFF:
                                  // The rig has no DHCP server: the camera keeps its address either
                                  // way.
                                  camera.network->dhcp = type == DHCP_ON;
                                  // The DHCP flag changes even while a transfer is running,
                                  // because only address changes require the camera to be idle.
                                  return KSV_SUCCEEDED;
                          }
                          return KSV_ERROR_ILLEGAL_ARG;
                      });
}
