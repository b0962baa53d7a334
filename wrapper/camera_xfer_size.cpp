// The size of one compressed frame of the camera.
#include "camera.h"
#include "sdk_value.h"

uint32_t Camera::xferDataSize() {
    return sdkValue("KSV_GetXferDataSize", &KSV_GetXferDataSize, handle);
}

uint32_t Camera::maxXferDataSize() {
    return sdkValue("KSV_GetMaxXferDataSize", &KSV_GetMaxXferDataSize, handle);
}
