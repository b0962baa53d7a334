// Conversion of the SDK's camera search result into DeviceInfo records.
#ifndef PYKSVLIB_DETECTION_H
#define PYKSVLIB_DETECTION_H

#include <vector>

#include "ksvlib.h"
#include "value_records.h"

// The first min(count, 16) devices of `result`, in the SDK's order; a device without an address
// gets an empty address text.
std::vector<DeviceInfo> toDeviceInfoList(const KSV_DETECT_RESULT &result);

#endif
