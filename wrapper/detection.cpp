/*
 * Turns the SDK's search result into DeviceInfo records, one for each reported camera.
 */
#include "detection.h"

#include "address_text.h"

std::vector<DeviceInfo> toDeviceInfoList(const KSV_DETECT_RESULT &result) {
    std::vector<DeviceInfo> devices;
    // The count is also capped at KSV_MAX_DEVICE, so a larger count never reads past the result's
    // arrays.
    for (uint32_t i = 0; i < result.count && i < static_cast<uint32_t>(KSV_MAX_DEVICE); ++i) {
        DeviceInfo device;
        device.deviceNo = static_cast<int32_t>(result.deviceNo[i]);
        device.deviceType = static_cast<KSV_DEVICE_TYPE>(result.deviceType[i]);
        // An address of 0 leaves the record's default address.
        if (result.ipAddress[i] != 0) {
            device.ipAddress = ipToString(result.ipAddress[i]);
        }
        devices.push_back(std::move(device));
    }
    return devices;
}
