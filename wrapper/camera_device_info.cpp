// Camera members for the device itself: reset, sequence number, fan, temperature and identity.
#include "camera.h"
#include "ksv_exception.h"
#include "sdk_output.h"

void Camera::resetDevice() {
    // Only a USB camera has a device number to reset by; the handle plays no part.
    if (deviceType != KSV_DEVICE_KR5) {
        throw KSVException("KSV_ResetDevice", KSV_ERROR_NOTSUPPORT);
    }
    checkResult("KSV_ResetDevice", KSV_ResetDevice(deviceNo));
}

void Camera::resetSequenceNo() {
    checkResult("KSV_ResetSequenceNo", KSV_ResetSequenceNo(handle));
}

bool Camera::fanState() {
    return readOutput<KSV_MODE>("KSV_GetFanState", handle, KSV_GetFanState) != KSV_OFF;
}

void Camera::setFanState(bool state) {
    checkResult("KSV_SetFanState", KSV_SetFanState(handle, state ? KSV_ON : KSV_OFF));
}

int32_t Camera::sensorTemperature() {
    return readOutput<int32_t>("KSV_GetSensorTemperature", handle, KSV_GetSensorTemperature);
}

int32_t Camera::deviceName() {
    return readOutput<int32_t>("KSV_GetDeviceName", handle, KSV_GetDeviceName);
}

int32_t Camera::modelCode() {
    return readOutput<int32_t>("KSV_GetDeviceType", handle, KSV_GetDeviceType);
}

int32_t Camera::deviceVersion() {
    return readOutput<int32_t>("KSV_GetDeviceVersion", handle, KSV_GetDeviceVersion);
}

uint64_t Camera::serialNo() {
    return readOutput<uint64_t>("KSV_GetSerialNo", handle, KSV_GetSerialNo);
}
