// Plain value records passed between the wrapper's classes and Python.
#ifndef PYKSVLIB_VALUE_RECORDS_H
#define PYKSVLIB_VALUE_RECORDS_H

#include <cstdint>
#include <string>

#include "ksvlib.h"

// The size of an image in pixels.
struct Resolution {
    Resolution() = default;
    Resolution(int32_t width, int32_t height) : width(width), height(height) {}

    int32_t width = 0;
    int32_t height = 0;
};

// The range of one setting.
struct Limit {
    int32_t min = 0;
    int32_t max = 0;
    int32_t step = 0;
};

// The allowed widths and heights of a camera.
struct ResolutionLimit {
    Limit limitW;
    Limit limitH;
};

// The allowed frame rates of a camera.
struct FramerateLimit {
    int32_t limitMin = 0;
    int32_t limitMax = 0;
};

// The image size for which GPU decoding is set up.
struct GPUSetup {
    GPUSetup() = default;
    GPUSetup(int32_t width, int32_t height) : width(width), height(height) {}

    int32_t width = 1246;
    int32_t height = 1008;
};

// One detected camera: a USB camera by device number, a network camera by address.
struct DeviceInfo {
    int32_t deviceNo = 0;
    KSV_DEVICE_TYPE deviceType = KSV_DEVICE_KR5;
    std::string ipAddress;  // dotted text; empty when the SDK reported none
};

// The network setting of a host adapter or of a network camera.
struct NetworkInfo {
    std::string ipAddress;
    std::string subnetmask;
    std::string defaultGateway;
    std::string macAddress;
    int32_t deviceCode = 0;
};

// The parsed 16-byte transfer header of NX-4 frame data.
struct Nx4XferHeader {
    int32_t version = 0;
    int32_t deviceType = 0;  // the header's device type number, not a KSV_DEVICE_TYPE
    int32_t imageNo = 0;
    bool isPacketDropped = false;
    bool isNoSync = false;
    bool isOverSync = false;
    bool isPtp = false;
    bool isTrigger = false;
    uint64_t epochTime = 0;
};

#endif
