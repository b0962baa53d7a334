// The camera's synchronisation signals, LED, capabilities and signal timings.
#include "camera.h"
#include "not_negative.h"
#include "sdk_value.h"

// One SDK call returns the mode and the signal together, and setSyncInMode takes them back as the
// same two parts.
std::pair<KSV_SYNC_MODE, KSV_SIGNAL> Camera::syncInMode() {
    return sdkPair("KSV_GetSyncInMode", &KSV_GetSyncInMode, handle);
}

void Camera::setSyncInMode(KSV_SYNC_MODE mode, KSV_SIGNAL signal) {
    checkResult("KSV_SetSyncInMode", KSV_SetSyncInMode(handle, mode, signal));
}

KSV_SIGNAL Camera::syncOutSignal() {
    return sdkValue("KSV_GetSyncOutSignal", &KSV_GetSyncOutSignal, handle);
}

void Camera::setSyncOutSignal(KSV_SIGNAL signal) {
    checkResult("KSV_SetSyncOutSignal", KSV_SetSyncOutSignal(handle, signal));
}

// The getter returns the SDK's value as it is, without the requireNotNegative check that its
// setter applies.
int32_t Camera::syncOutDelay() {
    return sdkValue("KSV_GetSyncOutDelay", &KSV_GetSyncOutDelay, handle);
}

void Camera::setSyncOutDelay(int32_t delay) {
    // The value goes through requireNotNegative, with the argument's name, before the SDK call.
    // Every timing setter in this file follows the same pattern.
    requireNotNegative(delay, "delay");
    checkResult("KSV_SetSyncOutDelay", KSV_SetSyncOutDelay(handle, delay));
}

int32_t Camera::syncOutWidth() {
    return sdkValue("KSV_GetSyncOutWidth", &KSV_GetSyncOutWidth, handle);
}

void Camera::setSyncOutWidth(int32_t width) {
    requireNotNegative(width, "width");
    checkResult("KSV_SetSyncOutWidth", KSV_SetSyncOutWidth(handle, width));
}

int32_t Camera::syncOutMagnification() {
    return sdkValue("KSV_GetSyncOutMagnification", &KSV_GetSyncOutMagnification, handle);
}

void Camera::setSyncOutMagnification(int32_t magnification) {
    requireNotNegative(magnification, "magnification");
    checkResult("KSV_SetSyncOutMagnification", KSV_SetSyncOutMagnification(handle, magnification));
}

// The times value passes straight through in both directions, with no check in this layer.
KSV_SYNC_OUT_TIMES Camera::syncOutTimes() {
    return sdkValue("KSV_GetSyncOutTimes", &KSV_GetSyncOutTimes, handle);
}

void Camera::setSyncOutTimes(KSV_SYNC_OUT_TIMES times) {
    checkResult("KSV_SetSyncOutTimes", KSV_SetSyncOutTimes(handle, times));
}

// Only the value 1 reads as true, and every other value the SDK returns reads as false.
bool Camera::ledMode() {
    return sdkValue("KSV_GetLEDMode", &KSV_GetLEDMode, handle) == 1;
}

void Camera::setLEDMode(bool mode) {
    // true is sent as KSV_ON and false as KSV_OFF.
    checkResult("KSV_SetLEDMode", KSV_SetLEDMode(handle, mode ? KSV_ON : KSV_OFF));
}

// The capability answer is a byte, and any non-zero value counts as supported.
bool Camera::isSupported(KSV_CAPABILITY capability) {
    uint8_t supported = 0;
    checkResult("KSV_IsSupported", KSV_IsSupported(handle, capability, &supported));
    return supported != 0;
}

int32_t Camera::syncInDelay() {
    return sdkValue("KSV_GetSyncInDelay", &KSV_GetSyncInDelay, handle);
}

void Camera::setSyncInDelay(int32_t delay) {
    // Like setSyncOutDelay, the delay is checked by requireNotNegative before the SDK call.
    requireNotNegative(delay, "delay");
    checkResult("KSV_SetSyncInDelay", KSV_SetSyncInDelay(handle, delay));
}

int32_t Camera::trigInDelay() {
    return sdkValue("KSV_GetTrigInDelay", &KSV_GetTrigInDelay, handle);
}

void Camera::setTrigInDelay(int32_t delay) {
    // The trigger-in delay gets the same requireNotNegative check as the other delays.
    requireNotNegative(delay, "delay");
    checkResult("KSV_SetTrigInDelay", KSV_SetTrigInDelay(handle, delay));
}

int32_t Camera::trigOutWidth() {
    return sdkValue("KSV_GetTrigOutWidth", &KSV_GetTrigOutWidth, handle);
}

void Camera::setTrigOutWidth(int32_t width) {
    // Width setters pass the name "width", while delay setters pass "delay".
    requireNotNegative(width, "width");
    checkResult("KSV_SetTrigOutWidth", KSV_SetTrigOutWidth(handle, width));
}

int32_t Camera::exposeDelay() {
    return sdkValue("KSV_GetExposeDelay", &KSV_GetExposeDelay, handle);
}

void Camera::setExposeDelay(int32_t delay) {
    // The expose delay is checked like every other delay here before it reaches the SDK.
    requireNotNegative(delay, "delay");
    checkResult("KSV_SetExposeDelay", KSV_SetExposeDelay(handle, delay));
}

int32_t Camera::ppOutWidth() {
    return sdkValue("KSV_GetPPOutWidth", &KSV_GetPPOutWidth, handle);
}

void Camera::setPPOutWidth(int32_t width) {
    // The PP output width gets the same requireNotNegative check as the other widths.
    requireNotNegative(width, "width");
    checkResult("KSV_SetPPOutWidth", KSV_SetPPOutWidth(handle, width));
}

int32_t Camera::ppOutDelay() {
    return sdkValue("KSV_GetPPOutDelay", &KSV_GetPPOutDelay, handle);
}

void Camera::setPPOutDelay(int32_t delay) {
    // The PP output delay is checked like setSyncOutDelay.
    requireNotNegative(delay, "delay");
    checkResult("KSV_SetPPOutDelay", KSV_SetPPOutDelay(handle, delay));
}
