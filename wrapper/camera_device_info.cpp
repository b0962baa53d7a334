// Camera members for the device itself: reset, sequence number, fan, temperature and identity.
#include "camera.h"
#include "ksv_exception.h"
#include "sdk_value.h"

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
    return sdkValue("KSV_GetFanState", KSV_GetFanState, handle) != KSV_OFF;
}

void Camera::setFanState(bool state) {
    checkResult("KSV_SetFanState", KSV_SetFanState(handle, state ? KSV_ON : KSV_OFF));
}

int32_t Camera::sensorTemperature() {
    return sdkValue("KSV_GetSensorTemperature", KSV_GetSensorTemperature, handle);
}

int32_t Camera::deviceName() {
    return sdkValue("KSV_GetDeviceName", KSV_GetDeviceName, handle);
}

int32_t Camera::modelCode() {
    return sdkValue("KSV_GetDeviceType", KSV_GetDeviceType, handle);
}

int32_t Camera::deviceVersion() {
    return sdkValue("KSV_GetDeviceVersion", KSV_GetDeviceVersion, handle);
}

uint64_t Camera::serialNo() {
    return sdkValue("KSV_GetSerialNo", KSV_GetSerialNo, handle);
}
