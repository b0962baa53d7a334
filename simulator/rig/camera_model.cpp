#include "camera_model.h"

namespace ksvsim {

int32_t StepRange::floorToStep(int64_t value) const {
    if (value >= max) {
        return max;
    }
    const int64_t floored = value - value % step;
    return floored < min ? min : static_cast<int32_t>(floored);
}

namespace {

constexpr uint32_t bit(int n) {
    return 1u << n;
}

// Features that both models have.
constexpr uint32_t commonCapabilities =
    bit(KSV_CAP_SYNC_OUT_SIGNAL) | bit(KSV_CAP_SYNC_OUT_MAGNIFICATION) |
    bit(KSV_CAP_SYNC_OUT_TIMES) | bit(KSV_CAP_SYNC_IN_DELAY) | bit(KSV_CAP_TRIG_IN_DELAY) |
    bit(KSV_CAP_TRIG_OUT_WIDTH) | bit(KSV_CAP_EXPOSE_DELAY) | bit(KSV_CAP_EXTERNAL_SYNC_STATUS) |
    bit(KSV_CAP_HARDWARE_VERSION) | bit(KSV_CAP_PIXEL_DEFECT) | bit(KSV_CAP_XFER_TIMEOUT) |
    bit(KSV_CAP_GPU_DECODE) | bit(KSV_CAP_FAN);

// The USB camera: reset through its device number; no network, PTP or general-purpose I/O.
constexpr CameraModel kr5{
    "KR5",
    KSV_DEVICE_KR5,
    KSV_DEVICECODE_KR5,
    KSV_COLOR_MONO,
    0x0501,                      // model code
    0x4B5235,                    // device name: "KR5"
    0x0102,                      // firmware 1.2
    5100000,                     // serial numbers from here
    {64, 1280, 16},              // width
    {16, 1024, 4},               // height
    1,                           // frame rate min
    10000,                       // frame rate max
    int64_t{1280} * 1024 * 500,  // pixel rate: full frame at 500 fps
    2000,                        // minimum exposure, ns
    1000,                        // minimum non-exposure, ns
    50,                          // frame rate at power-on
    100,                         // shutter at power-on
    commonCapabilities | bit(KSV_CAP_RESET_DEVICE),
    0,   // general-purpose outputs
    0,   // general-purpose inputs
    0,   // output types
    0,   // input types
    41,  // settles at, fan on
    56,  // settles at, fan off
};

constexpr uint32_t nx4Capabilities = commonCapabilities | bit(KSV_CAP_PP_OUT) |
                                     bit(KSV_CAP_EPOC_TIME) | bit(KSV_CAP_KEEP_ALIVE) |
                                     bit(KSV_CAP_MAC_ADDRESS) | bit(KSV_CAP_NETWORK_INFO) |
                                     bit(KSV_CAP_GENERAL_IO) | bit(KSV_CAP_FLASH_RESET);

// Every output type but IRIG reset and straddling; every input type but power-off and expose.
constexpr uint32_t nx4OutTypes = 0xFFFFu & ~(bit(IRIG_RESET_POS) | bit(IRIG_RESET_NEG) |
                                             bit(STRADDLING_POS) | bit(STRADDLING_NEG));
constexpr uint32_t nx4InTypes = 0x0FFFu & ~(bit(POWER_OFF_POS_IN) | bit(POWER_OFF_NEG_IN) |
                                            bit(EXPOSE_POS_IN) | bit(EXPOSE_NEG_IN));

// The network camera, monochrome or with a Bayer colour sensor.
constexpr CameraModel makeNx4(const char *name, int32_t deviceCode, KSV_COLOR_TYPE colorType,
                              int32_t modelCode) {
    return CameraModel{
        name,
        KSV_DEVICE_NX4,
        deviceCode,
        colorType,
        modelCode,
        0x4E5834,                     // device name: "NX4"
        0x0203,                       // firmware 2.3
        4000000000ull,                // serial numbers from here
        {96, 1246, 2},                // width
        {64, 1008, 2},                // height
        1,                            // frame rate min
        20000,                        // frame rate max
        int64_t{1246} * 1008 * 1000,  // pixel rate: full frame at 1000 fps
        1000,                         // minimum exposure, ns
        500,                          // minimum non-exposure, ns
        50,                           // frame rate at power-on
        100,                          // shutter at power-on
        nx4Capabilities,
        2,  // general-purpose outputs
        2,  // general-purpose inputs
        nx4OutTypes,
        nx4InTypes,
        44,  // settles at, fan on
        61,  // settles at, fan off
    };
}

constexpr CameraModel nx4Mono =
    makeNx4("NX-4 mono", KSV_DEVICECODE_NX4_MONO, KSV_COLOR_MONO, 0x0401);
constexpr CameraModel nx4Color =
    makeNx4("NX-4 color", KSV_DEVICECODE_NX4_COLOR, KSV_COLOR_COLOR, 0x0402);

}  // namespace

const CameraModel &kr5Model() {
    return kr5;
}

const CameraModel &nx4Model(KSV_COLOR_TYPE colorType) {
    return colorType == KSV_COLOR_COLOR ? nx4Color : nx4Mono;
}

}  // namespace ksvsim
