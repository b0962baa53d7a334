// KSVLIB: the camera SDK interface as pyksvlib uses it.
//
// Every function returns a KSVRESULT (0 = KSV_SUCCEEDED). Records are little-endian with natural
// alignment; their sizes and field offsets are checked at compile time below. IPv4 addresses are
// unsigned 32-bit numbers with the first octet in the most significant byte; 0 means none.
#ifndef KSVLIB_H
#define KSVLIB_H

#include <cstddef>
#include <cstdint>

#if defined(KSVLIB_BUILD)
// When KSVLIB_BUILD is defined, the functions get default symbol visibility through a GCC/Clang
// attribute. Otherwise the macro expands to nothing.
#define KSVLIB_API __attribute__((visibility("default")))
#else
#define KSVLIB_API
#endif

// ---------------------------------------------------------------------------------------------
// Constants

inline constexpr uint32_t KSV_DETECT_TARGET_ALL = 0;  // detect every model
// These are the bits for KSV_DETECT_CONDITION::targetFlags. For example, 1|2 = 3 names both
// models.
inline constexpr uint32_t KSV_DETECT_TARGET_KR5 = 1;  // the USB camera
inline constexpr uint32_t KSV_DETECT_TARGET_NX4 = 2;  // the network camera
// KSV_DEVICE_LIST and KSV_DETECT_RESULT hold 16 entries per array, so an index taken from their
// count runs from 0 to 15.
inline constexpr int32_t KSV_MAX_DEVICE = 16;         // capacity of device and adapter lists
inline constexpr int32_t KSV_MAX_LEN = 256;
// Matches the 8 by 8 layout described for the quantization functions: entry 8*row + col, so the
// last entry is 8*7 + 7 = 63.
inline constexpr int32_t KSV_Q_COUNT = 64;  // entries of a quantization table
// These are the bounds of the ring buffer count. The upper one, 65535, is the largest 16-bit
// unsigned value, 2^16 − 1.
inline constexpr int32_t KSV_MIN_RING_BUF_COUNT = 4;
inline constexpr int32_t KSV_MAX_RING_BUF_COUNT = 65535;
inline constexpr uint32_t KSV_XFER_TIMEOUT_AUTO = 0;  // time-out chosen from the frame rate
// All 32 bits are set. Passed as an int32_t argument of KSV_SetXferTimeOut, it reads as -1.
inline constexpr uint32_t KSV_XFER_TIMEOUT_INFINITE = 0xFFFFFFFFu;
// A magnification of one half is passed here as 0, while KSV_SYNC_OUT_TIMES encodes its half step
// as X0_5 = 0x101. The two encodings differ.
inline constexpr int32_t KSV_SYNC_OUT_MAGNIFICATION_0_5 = 0;
// The largest threadCount intended for KSV_DecodeDataMultiThread.
inline constexpr int32_t KSV_MAX_DECODE_THREAD_COUNT = 32;
// Six bytes, the length of KSV_NETWORK_RECORD::macAddress.
inline constexpr int32_t KSV_MAC_ADDRESS_SIZE = 6;
inline constexpr int32_t KSV_DEVICECODE_NX4_MONO = 0xA7;   // byte 1 of NX-4 monochrome frames
inline constexpr int32_t KSV_DEVICECODE_NX4_COLOR = 0xA8;  // byte 1 of NX-4 colour frames
inline constexpr int32_t KSV_DEVICECODE_KR5 = 0xFF;        // byte 1 of KR5 frames

// ---------------------------------------------------------------------------------------------
// Enumerations (signed 32-bit)

enum KSV_COLOR_TYPE : int32_t { KSV_COLOR_MONO = 0, KSV_COLOR_COLOR = 1 };

// Used together with a KSV_SIGNAL polarity by KSV_GetSyncInMode and KSV_SetSyncInMode.
enum KSV_SYNC_MODE : int32_t {
    KSV_SYNC_INTERNAL = 0,
    KSV_SYNC_EXTERNAL = 1,
    KSV_SYNC_EXTERNAL_PTP = 2,
};

enum KSV_SIGNAL : int32_t { KSV_SIGNAL_POSI = 0, KSV_SIGNAL_NEGA = 1 };

// The DeviceInfo bindings compare against KSV_DEVICE_NX4 (1) to report deviceNo as None.
// KSV_DETECT_RESULT stores these values as uint32_t.
enum KSV_DEVICE_TYPE : int32_t { KSV_DEVICE_KR5 = 0, KSV_DEVICE_NX4 = 1 };

// 0 is the only success value. Codes 1 to 37 each name one failure, so callers test result !=
// KSV_SUCCEEDED rather than checking for any single error.
enum KSVRESULT : int32_t {
    KSV_SUCCEEDED = 0,
    KSV_ERROR_UNINITIALIZE = 1,
    KSV_ERROR_INITIALIZED = 2,
    KSV_ERROR_NOT_EXIST_DEVICE_NO = 3,
    KSV_ERROR_ILLEGAL_DEVICE_HANDLE = 4,
    KSV_ERROR_ILLEGAL_ARG = 5,
    KSV_ERROR_ILLEGAL_RESOLUTION = 6,
    KSV_ERROR_ILLEGAL_FRAME_RATE = 7,
    KSV_ERROR_ILLEGAL_EXPOSE_CLOCK = 8,
    KSV_ERROR_DEVICE_OPEN = 9,
    KSV_ERROR_DEVICE_NOTOPEN = 10,
    KSV_ERROR_DEVICE_READ = 11,
    KSV_ERROR_DEVICE_WRITE = 12,
    KSV_ERROR_MODULE_LOAD = 13,
    KSV_ERROR_LOCK_TIMEOUT = 14,
    KSV_ERROR_GET_CMD = 15,
    KSV_ERROR_SET_CMD = 16,
    KSV_ERROR_NOTEQUAL_READ_SIZE = 17,
    KSV_ERROR_NOTEQUAL_WRITE_SIZE = 18,
    KSV_ERROR_XFER_DATA_INVALID_HEADER = 19,
    KSV_ERROR_XFER_DATA_BEGIN = 20,
    KSV_ERROR_XFER_DATA_WAIT = 21,
    KSV_ERROR_XFER_DATA_FINISH = 22,
    KSV_ERROR_XFERRING = 23,
    KSV_ERROR_RING_BUF_COUNT = 24,
    KSV_ERROR_SYNC_EXTERNAL = 25,
    KSV_ERROR_NOTSUPPORT = 26,
    KSV_ERROR_GPU_DECODE_PROCESS = 27,
    KSV_ERROR_ALLOCATE_BUFFUER = 28,
    KSV_ERROR_FREE_BUFFER = 29,
    KSV_ERROR_GPU_SYNCHRONIZE = 30,
    KSV_ERROR_GPU_MEMORY_COPY = 31,
    KSV_ERROR_GPU_UNINITIALIZE = 32,
    KSV_ERROR_GET_ADAPTER_INFO = 33,
    KSV_ERROR_DETECT_DEVICE = 34,
    KSV_ERROR_SET_NETWORK_SETTING = 35,
    KSV_ERROR_DEVICE_CLOSE = 36,
    KSV_ERROR_NO_SYNC = 37,
};

// The on/off value used by the fan and LED getters and setters.
enum KSV_MODE : int32_t { KSV_OFF = 0, KSV_ON = 1 };

// Each capability is asked about separately through KSV_IsSupported, which answers in a uint8_t.
enum KSV_CAPABILITY : int32_t {
    KSV_CAP_RESET_DEVICE = 0,
    KSV_CAP_COMMAND_PASSTHROUGH = 1,
    KSV_CAP_SYNC_OUT_SIGNAL = 2,
    KSV_CAP_SYNC_OUT_MAGNIFICATION = 3,
    KSV_CAP_SYNC_OUT_TIMES = 4,
    KSV_CAP_SYNC_IN_DELAY = 5,
    KSV_CAP_TRIG_IN_DELAY = 6,
    KSV_CAP_TRIG_OUT_WIDTH = 7,
    KSV_CAP_EXPOSE_DELAY = 8,
    KSV_CAP_PP_OUT = 9,
    KSV_CAP_EXTERNAL_SYNC_STATUS = 10,
    KSV_CAP_EPOC_TIME = 11,
    KSV_CAP_KEEP_ALIVE = 12,
    KSV_CAP_MAC_ADDRESS = 13,
    KSV_CAP_HARDWARE_VERSION = 14,
    KSV_CAP_NETWORK_INFO = 15,
    KSV_CAP_PIXEL_DEFECT = 16,
    KSV_CAP_GENERAL_IO = 17,
    KSV_CAP_FLASH_RESET = 18,
    KSV_CAP_XFER_TIMEOUT = 19,
    KSV_CAP_GPU_DECODE = 20,
    KSV_CAP_FAN = 21,
};

// Each signal comes as a _POS/_NEG pair at 2k and 2k+1, so the even values are the positive ones.
// For example, EXPOSE_POS is 2 and EXPOSE_NEG is 3.
enum KSV_GENERAL_OUT_SIGNAL_TYPE : int32_t {
    VSYNC_POS = 0,
    VSYNC_NEG = 1,
    EXPOSE_POS = 2,
    EXPOSE_NEG = 3,
    REC_POS = 4,
    REC_NEG = 5,
    TRIGGER_POS = 6,
    TRIGGER_NEG = 7,
    READY_POS = 8,
    READY_NEG = 9,
    IRIG_RESET_POS = 10,
    IRIG_RESET_NEG = 11,
    STRADDLING_POS = 12,
    STRADDLING_NEG = 13,
    PTP_PP_POS = 14,
    PTP_PP_NEG = 15,
};

// Uses the same pairing as the output signals: the even values end in POS_IN and the odd values in
// NEG_IN, as in TRIG_POS_IN = 2 and TRIG_NEG_IN = 3.
enum KSV_GENERAL_IN_SIGNAL_TYPE : int32_t {
    EVENT_POS_IN = 0,
    EVENT_NEG_IN = 1,
    TRIG_POS_IN = 2,
    TRIG_NEG_IN = 3,
    READY_POS_IN = 4,
    READY_NEG_IN = 5,
    SYNC_POS_IN = 6,
    SYNC_NEG_IN = 7,
    POWER_OFF_POS_IN = 8,
    POWER_OFF_NEG_IN = 9,
    EXPOSE_POS_IN = 10,
    EXPOSE_NEG_IN = 11,
};

// Selects which setting KSV_SetNetworkInfo writes with its value argument.
enum KSV_NETWORK_INFO_TYPE : int32_t {
    IPADDRESS = 0,
    NETMASK = 1,
    GATEWAY = 2,
    DHCP_ON = 3,
    DHCP_OFF = 4,
};

// Whole multipliers are stored as the multiplier itself, as in X4 = 4 and X30 = 30. The half step
// is the separate code 0x101, which is 257.
enum KSV_SYNC_OUT_TIMES : int32_t {
    X0_5 = 0x101,
    X1 = 1,
    X2 = 2,
    X4 = 4,
    X6 = 6,
    X8 = 8,
    X10 = 10,
    X20 = 20,
    X30 = 30,
};

// ---------------------------------------------------------------------------------------------
// Records

// An open device; nullptr = none.
typedef void *KSV_HANDLE;

// Filled by KSV_DetectDevice: the USB device numbers.
struct KSV_DEVICE_LIST {
    // The number of leading deviceNo entries that are filled.
    uint32_t count;
    uint32_t deviceNo[KSV_MAX_DEVICE];
    // The 140 reserved bytes bring the record to 208 bytes: 4 + 16*4 + 140.
    uint8_t reserved[140];
};

// Search condition of KSV_DetectDevice2.
struct KSV_DETECT_CONDITION {
    uint32_t targetFlags;  // KSV_DETECT_TARGET_* bits; 0 = every model
    uint32_t adapterIP;    // adapter to run the discovery on; 0 = every adapter
    uint32_t targetIP;     // the one network device to ask; 0 = none
    uint32_t direct;       // 1 = ask targetIP directly, without discovery
    // The 16 reserved bytes bring the record to 32 bytes: four 4-byte fields and then padding.
    uint8_t reserved[16];
};

// Result of KSV_DetectDevice2.
struct KSV_DETECT_RESULT {
    // Entry i of deviceNo, deviceType and ipAddress describes one detected device. KSV_OpenDevice2
    // opens such an entry by index. The size is 4 + 3*64 = 196 bytes.
    uint32_t count;
    uint32_t deviceNo[KSV_MAX_DEVICE];
    uint32_t deviceType[KSV_MAX_DEVICE];  // KSV_DEVICE_TYPE values
    uint32_t ipAddress[KSV_MAX_DEVICE];   // 0 for a USB device
};

// A network adapter of the host, a discovered device, or a network setting to force.
struct KSV_NETWORK_RECORD {
    uint32_t ipAddress;
    uint32_t subnetMask;
    uint32_t defaultGateway;
    uint8_t macAddress[KSV_MAC_ADDRESS_SIZE];
    // macAddress occupies offsets 12 to 17, and these two bytes move deviceCode to its 4-byte
    // boundary at offset 20.
    uint8_t reserved[2];
    uint32_t deviceCode;  // KSV_DEVICECODE_*
};

// The fields go max, min, step, with width before height. This differs from the min, max, step
// order of the Limit class.
struct KSV_RESOLUTION_LIMIT {
    int32_t widthMax;
    int32_t heightMax;
    int32_t widthMin;
    int32_t heightMin;
    int32_t widthStep;
    int32_t heightStep;
};

struct KSV_FRAMERATE_LIMIT {
    int32_t framerateMin;
    int32_t framerateMax;
};

// One transferred frame.
struct alignas(8) KSV_XFER_DATA {
    // The 8-byte pointer of the 64-bit layout that the asserts require is why the record is
    // aligned to 8 and dataSize starts at offset 8.
    uint8_t *data;        // the frame's compressed bytes
    uint32_t dataSize;    // bytes at data that make up the frame
    // For example, 65535 is followed by 0.
    uint16_t sequenceNo;  // counts up by one per frame, wraps at 65536
    uint8_t isDamaged;    // non-zero when the frame is damaged
    // Fills the record to 16 bytes: 8 + 4 + 2 + 1 + 1.
    uint8_t reserved;
};

// The 16-byte transfer header at the start of NX-4 data, parsed.
struct KSV_NX4_XFER_HEADER {
    uint8_t version;
    uint8_t deviceType;
    // A 16-bit field at offset 2, right after the two single-byte fields.
    uint16_t imageNo;
    uint8_t isPacketDropped;
    uint8_t isNoSync;
    uint8_t isOverSync;
    uint8_t isPtp;
    uint8_t isTrigger;
    // Seven reserved bytes at offsets 9 to 15 place the uint64_t epochTime at offset 16. The
    // parsed record is therefore 24 bytes, more than the 16-byte header it is read from.
    uint8_t reserved[7];
    uint64_t epochTime;  // seconds since the epoch, UTC
};

// Frame size for GPU decoding; passed by value.
struct KSV_GPU_SETUP {
    // Passed by value to KSV_SetupGPUDecode.
    int32_t width;
    int32_t height;
};

// Called on the SDK's transfer thread once per frame; info is valid until it returns.
typedef void (*KSV_XFER_CALLBACK)(const KSV_XFER_DATA *info, void *context);

// If any compiler or target lays out these types differently, the build fails here instead of the
// program misreading records that cross the SDK boundary.
static_assert(sizeof(KSVRESULT) == 4, "KSVRESULT is 32 bits");
// An 8-byte KSV_HANDLE ties the build to 64-bit pointers.
static_assert(sizeof(KSV_HANDLE) == 8, "KSV_HANDLE is 8 bytes");
static_assert(sizeof(KSV_DEVICE_LIST) == 208, "KSV_DEVICE_LIST size");
static_assert(offsetof(KSV_DEVICE_LIST, deviceNo) == 4, "KSV_DEVICE_LIST.deviceNo");
static_assert(sizeof(KSV_DETECT_CONDITION) == 32, "KSV_DETECT_CONDITION size");
static_assert(offsetof(KSV_DETECT_CONDITION, adapterIP) == 4, "KSV_DETECT_CONDITION.adapterIP");
static_assert(offsetof(KSV_DETECT_CONDITION, targetIP) == 8, "KSV_DETECT_CONDITION.targetIP");
static_assert(offsetof(KSV_DETECT_CONDITION, direct) == 12, "KSV_DETECT_CONDITION.direct");
static_assert(offsetof(KSV_DETECT_CONDITION, reserved) == 16, "KSV_DETECT_CONDITION.reserved");
static_assert(sizeof(KSV_DETECT_RESULT) == 196, "KSV_DETECT_RESULT size");
static_assert(offsetof(KSV_DETECT_RESULT, deviceNo) == 4, "KSV_DETECT_RESULT.deviceNo");
static_assert(offsetof(KSV_DETECT_RESULT, deviceType) == 68, "KSV_DETECT_RESULT.deviceType");
static_assert(offsetof(KSV_DETECT_RESULT, ipAddress) == 132, "KSV_DETECT_RESULT.ipAddress");
static_assert(sizeof(KSV_NETWORK_RECORD) == 24, "KSV_NETWORK_RECORD size");
static_assert(offsetof(KSV_NETWORK_RECORD, subnetMask) == 4, "KSV_NETWORK_RECORD.subnetMask");
static_assert(offsetof(KSV_NETWORK_RECORD, defaultGateway) == 8, "KSV_NETWORK_RECORD.gateway");
static_assert(offsetof(KSV_NETWORK_RECORD, macAddress) == 12, "KSV_NETWORK_RECORD.macAddress");
static_assert(offsetof(KSV_NETWORK_RECORD, reserved) == 18, "KSV_NETWORK_RECORD.reserved");
static_assert(offsetof(KSV_NETWORK_RECORD, deviceCode) == 20, "KSV_NETWORK_RECORD.deviceCode");
static_assert(sizeof(KSV_RESOLUTION_LIMIT) == 24, "KSV_RESOLUTION_LIMIT size");
static_assert(offsetof(KSV_RESOLUTION_LIMIT, heightMax) == 4, "KSV_RESOLUTION_LIMIT.heightMax");
static_assert(offsetof(KSV_RESOLUTION_LIMIT, widthMin) == 8, "KSV_RESOLUTION_LIMIT.widthMin");
static_assert(offsetof(KSV_RESOLUTION_LIMIT, heightMin) == 12, "KSV_RESOLUTION_LIMIT.heightMin");
static_assert(offsetof(KSV_RESOLUTION_LIMIT, widthStep) == 16, "KSV_RESOLUTION_LIMIT.widthStep");
static_assert(offsetof(KSV_RESOLUTION_LIMIT, heightStep) == 20, "KSV_RESOLUTION_LIMIT.heightStep");
static_assert(sizeof(KSV_FRAMERATE_LIMIT) == 8, "KSV_FRAMERATE_LIMIT size");
static_assert(offsetof(KSV_FRAMERATE_LIMIT, framerateMax) == 4, "KSV_FRAMERATE_LIMIT.max");
// Size and alignment are checked together. With 4-byte pointers the size would still round up to
// 16, but dataSize would sit at offset 4 and the next assert would fail.
static_assert(sizeof(KSV_XFER_DATA) == 16 && alignof(KSV_XFER_DATA) == 8, "KSV_XFER_DATA size");
static_assert(offsetof(KSV_XFER_DATA, dataSize) == 8, "KSV_XFER_DATA.dataSize");
static_assert(offsetof(KSV_XFER_DATA, sequenceNo) == 12, "KSV_XFER_DATA.sequenceNo");
static_assert(offsetof(KSV_XFER_DATA, isDamaged) == 14, "KSV_XFER_DATA.isDamaged");
static_assert(offsetof(KSV_XFER_DATA, reserved) == 15, "KSV_XFER_DATA.reserved");
// 24 bytes in total: the flag and number fields fill offsets 0 to 8, reserved fills 9 to 15, and
// epochTime fills 16 to 23.
static_assert(sizeof(KSV_NX4_XFER_HEADER) == 24, "KSV_NX4_XFER_HEADER size");
static_assert(offsetof(KSV_NX4_XFER_HEADER, deviceType) == 1, "KSV_NX4_XFER_HEADER.deviceType");
static_assert(offsetof(KSV_NX4_XFER_HEADER, imageNo) == 2, "KSV_NX4_XFER_HEADER.imageNo");
static_assert(offsetof(KSV_NX4_XFER_HEADER, isPacketDropped) == 4, "KSV_NX4_XFER_HEADER.flags");
static_assert(offsetof(KSV_NX4_XFER_HEADER, isNoSync) == 5, "KSV_NX4_XFER_HEADER.isNoSync");
static_assert(offsetof(KSV_NX4_XFER_HEADER, isOverSync) == 6, "KSV_NX4_XFER_HEADER.isOverSync");
static_assert(offsetof(KSV_NX4_XFER_HEADER, isPtp) == 7, "KSV_NX4_XFER_HEADER.isPtp");
static_assert(offsetof(KSV_NX4_XFER_HEADER, isTrigger) == 8, "KSV_NX4_XFER_HEADER.isTrigger");
static_assert(offsetof(KSV_NX4_XFER_HEADER, reserved) == 9, "KSV_NX4_XFER_HEADER.reserved");
static_assert(offsetof(KSV_NX4_XFER_HEADER, epochTime) == 16, "KSV_NX4_XFER_HEADER.epochTime");
static_assert(sizeof(KSV_GPU_SETUP) == 8, "KSV_GPU_SETUP size");
static_assert(offsetof(KSV_GPU_SETUP, height) == 4, "KSV_GPU_SETUP.height");

// ---------------------------------------------------------------------------------------------
// Functions

extern "C" {

// Start of the SDK. KOLUSB, DRAVNET and MERCLIB must already be loaded into the process.
KSVLIB_API KSVRESULT KSV_Initialize(void);

// Detection and network
KSVLIB_API KSVRESULT KSV_DetectDevice(KSV_DEVICE_LIST *list);
// The SDK keeps this result for KSV_OpenDevice2, so a later detection changes which device a given
// index opens.
KSVLIB_API KSVRESULT KSV_DetectDevice2(const KSV_DETECT_CONDITION *condition,
                                       KSV_DETECT_RESULT *result);
// adapters needs room for KSV_MAX_DEVICE records.
KSVLIB_API KSVRESULT KSV_GetAdaptersInfoList(uint32_t *count, KSV_NETWORK_RECORD *adapters);
// adapterIP uses the address encoding from the header comment.
KSVLIB_API KSVRESULT KSV_DiscoveryDevice(uint32_t adapterIP, uint32_t *count,
                                         KSV_NETWORK_RECORD *devices);
KSVLIB_API KSVRESULT KSV_ForceSetNetworkSetting(uint32_t adapterIP,
                                                const KSV_NETWORK_RECORD *setting,
                                                uint32_t temporary, KSV_NETWORK_RECORD *result);

// Opening and closing; KSV_OpenDevice2 opens entry `index` of the latest KSV_DetectDevice2 result.
KSVLIB_API KSVRESULT KSV_OpenDevice(int32_t deviceNo, KSV_HANDLE *handle);
KSVLIB_API KSVRESULT KSV_OpenDevice2(uint32_t index, KSV_HANDLE *handle);
KSVLIB_API KSVRESULT KSV_CloseDevice(KSV_HANDLE handle);
// Takes a device number, as KSV_OpenDevice does, not a handle.
KSVLIB_API KSVRESULT KSV_ResetDevice(int32_t deviceNo);
KSVLIB_API KSVRESULT KSV_ResetSequenceNo(KSV_HANDLE handle);

// Image, timing and buffers
KSVLIB_API KSVRESULT KSV_GetResolution(KSV_HANDLE handle, int32_t *width, int32_t *height);
KSVLIB_API KSVRESULT KSV_SetResolution(KSV_HANDLE handle, int32_t width, int32_t height);
KSVLIB_API KSVRESULT KSV_GetMaxResolution(KSV_HANDLE handle, int32_t *width, int32_t *height);
KSVLIB_API KSVRESULT KSV_GetResolutionLimit(KSV_HANDLE handle, KSV_RESOLUTION_LIMIT *limit);
KSVLIB_API KSVRESULT KSV_GetFramerateLimit(KSV_HANDLE handle, KSV_FRAMERATE_LIMIT *limit);
// Frame rate and shutter are read together.
KSVLIB_API KSVRESULT KSV_GetFramerateShutter(KSV_HANDLE handle, int32_t *framerate,
                                             int32_t *shutter);
// Frame rate and shutter are set in one call.
KSVLIB_API KSVRESULT KSV_SetFramerateShutter(KSV_HANDLE handle, int32_t framerate, int32_t shutter);
KSVLIB_API KSVRESULT KSV_GetMaxFramerate(KSV_HANDLE handle, int32_t *framerate);
KSVLIB_API KSVRESULT KSV_GetExposeTime(KSV_HANDLE handle, int32_t *expOn, int32_t *expOff);
KSVLIB_API KSVRESULT KSV_SetExposeTime(KSV_HANDLE handle, int32_t expOn, int32_t expOff);
KSVLIB_API KSVRESULT KSV_GetMinExposeTime(KSV_HANDLE handle, int32_t *expOn, int32_t *expOff);
KSVLIB_API KSVRESULT KSV_GetColorType(KSV_HANDLE handle, KSV_COLOR_TYPE *colorType);
KSVLIB_API KSVRESULT KSV_GetRingBufferCount(KSV_HANDLE handle, int32_t *count);
KSVLIB_API KSVRESULT KSV_SetRingBufferCount(KSV_HANDLE handle, int32_t count);
// The single and continuous time-outs are separate values.
KSVLIB_API KSVRESULT KSV_GetXferTimeOut(KSV_HANDLE handle, int32_t *single, int32_t *continuous);
// Accepts KSV_XFER_TIMEOUT_AUTO (0) and KSV_XFER_TIMEOUT_INFINITE, which arrives here as -1
// through int32_t.
KSVLIB_API KSVRESULT KSV_SetXferTimeOut(KSV_HANDLE handle, int32_t single, int32_t continuous);
KSVLIB_API KSVRESULT KSV_GetXferDataSize(KSV_HANDLE handle, uint32_t *size);
// Reports the largest transfer size, while KSV_GetXferDataSize reports the current one.
KSVLIB_API KSVRESULT KSV_GetMaxXferDataSize(KSV_HANDLE handle, uint32_t *size);

// Quantization table: 64 entries, entry 8*row + col quantizes that coefficient of a block.
KSVLIB_API KSVRESULT KSV_GetQuantization2(KSV_HANDLE handle, uint16_t *table);
// Reads all KSV_Q_COUNT (64) entries of table, so table must hold at least that many.
KSVLIB_API KSVRESULT KSV_SetQuantization2(KSV_HANDLE handle, const uint16_t *table);
// index addresses one entry of the same 64-entry table, from 0 to 63.
KSVLIB_API KSVRESULT KSV_GetQuantization(KSV_HANDLE handle, uint32_t index, uint16_t *value);
KSVLIB_API KSVRESULT KSV_SetQuantization(KSV_HANDLE handle, uint32_t index, uint16_t value);

// Device
KSVLIB_API KSVRESULT KSV_GetFanState(KSV_HANDLE handle, KSV_MODE *state);
KSVLIB_API KSVRESULT KSV_SetFanState(KSV_HANDLE handle, KSV_MODE state);
KSVLIB_API KSVRESULT KSV_GetSensorTemperature(KSV_HANDLE handle, int32_t *temperature);
KSVLIB_API KSVRESULT KSV_GetDeviceName(KSV_HANDLE handle, int32_t *name);
KSVLIB_API KSVRESULT KSV_GetDeviceType(KSV_HANDLE handle, int32_t *code);
KSVLIB_API KSVRESULT KSV_GetDeviceVersion(KSV_HANDLE handle, int32_t *version);
// The serial number is 64 bits wide.
KSVLIB_API KSVRESULT KSV_GetSerialNo(KSV_HANDLE handle, uint64_t *serialNo);
// Answers for one KSV_CAPABILITY per call through *supported.
KSVLIB_API KSVRESULT KSV_IsSupported(KSV_HANDLE handle, KSV_CAPABILITY capability,
                                     uint8_t *supported);
KSVLIB_API KSVRESULT KSV_GetLEDMode(KSV_HANDLE handle, KSV_MODE *mode);
KSVLIB_API KSVRESULT KSV_SetLEDMode(KSV_HANDLE handle, KSV_MODE mode);

// Synchronisation signals; delays and widths in nanoseconds
KSVLIB_API KSVRESULT KSV_GetSyncInMode(KSV_HANDLE handle, KSV_SYNC_MODE *mode, KSV_SIGNAL *signal);
KSVLIB_API KSVRESULT KSV_SetSyncInMode(KSV_HANDLE handle, KSV_SYNC_MODE mode, KSV_SIGNAL signal);
KSVLIB_API KSVRESULT KSV_GetSyncOutSignal(KSV_HANDLE handle, KSV_SIGNAL *signal);
KSVLIB_API KSVRESULT KSV_SetSyncOutSignal(KSV_HANDLE handle, KSV_SIGNAL signal);
KSVLIB_API KSVRESULT KSV_GetSyncOutDelay(KSV_HANDLE handle, int32_t *delay);
KSVLIB_API KSVRESULT KSV_SetSyncOutDelay(KSV_HANDLE handle, int32_t delay);
KSVLIB_API KSVRESULT KSV_GetSyncOutWidth(KSV_HANDLE handle, int32_t *width);
KSVLIB_API KSVRESULT KSV_SetSyncOutWidth(KSV_HANDLE handle, int32_t width);
KSVLIB_API KSVRESULT KSV_GetSyncOutMagnification(KSV_HANDLE handle, int32_t *magnification);
// KSV_SYNC_OUT_MAGNIFICATION_0_5 is the only named value for this plain int32_t.
KSVLIB_API KSVRESULT KSV_SetSyncOutMagnification(KSV_HANDLE handle, int32_t magnification);
// Uses the KSV_SYNC_OUT_TIMES codes, where the half step is 0x101.
KSVLIB_API KSVRESULT KSV_GetSyncOutTimes(KSV_HANDLE handle, KSV_SYNC_OUT_TIMES *times);
KSVLIB_API KSVRESULT KSV_SetSyncOutTimes(KSV_HANDLE handle, KSV_SYNC_OUT_TIMES times);
KSVLIB_API KSVRESULT KSV_GetSyncInDelay(KSV_HANDLE handle, int32_t *delay);
KSVLIB_API KSVRESULT KSV_SetSyncInDelay(KSV_HANDLE handle, int32_t delay);
KSVLIB_API KSVRESULT KSV_GetTrigInDelay(KSV_HANDLE handle, int32_t *delay);
KSVLIB_API KSVRESULT KSV_SetTrigInDelay(KSV_HANDLE handle, int32_t delay);
KSVLIB_API KSVRESULT KSV_GetTrigOutWidth(KSV_HANDLE handle, int32_t *width);
KSVLIB_API KSVRESULT KSV_SetTrigOutWidth(KSV_HANDLE handle, int32_t width);
KSVLIB_API KSVRESULT KSV_GetExposeDelay(KSV_HANDLE handle, int32_t *delay);
KSVLIB_API KSVRESULT KSV_SetExposeDelay(KSV_HANDLE handle, int32_t delay);
KSVLIB_API KSVRESULT KSV_GetPPOutWidth(KSV_HANDLE handle, int32_t *width);
KSVLIB_API KSVRESULT KSV_SetPPOutWidth(KSV_HANDLE handle, int32_t width);
KSVLIB_API KSVRESULT KSV_GetPPOutDelay(KSV_HANDLE handle, int32_t *delay);
KSVLIB_API KSVRESULT KSV_SetPPOutDelay(KSV_HANDLE handle, int32_t delay);

// General-purpose ports and external synchronisation
KSVLIB_API KSVRESULT KSV_GetGeneralOutSignal(KSV_HANDLE handle, int32_t portNo,
                                             KSV_GENERAL_OUT_SIGNAL_TYPE *type);
KSVLIB_API KSVRESULT KSV_SetGeneralOutSignal(KSV_HANDLE handle, int32_t portNo,
                                             KSV_GENERAL_OUT_SIGNAL_TYPE type);
// Asks about one signal type, not about a port.
KSVLIB_API KSVRESULT KSV_GetSupportedGeneralOutSignal(KSV_HANDLE handle,
                                                      KSV_GENERAL_OUT_SIGNAL_TYPE type,
                                                      uint8_t *supported);
KSVLIB_API KSVRESULT KSV_GetGeneralInSignal(KSV_HANDLE handle, int32_t portNo,
                                            KSV_GENERAL_IN_SIGNAL_TYPE *type);
KSVLIB_API KSVRESULT KSV_SetGeneralInSignal(KSV_HANDLE handle, int32_t portNo,
                                            KSV_GENERAL_IN_SIGNAL_TYPE type);
KSVLIB_API KSVRESULT KSV_GetSupportedGeneralInSignal(KSV_HANDLE handle,
                                                     KSV_GENERAL_IN_SIGNAL_TYPE type,
                                                     uint8_t *supported);
// Reports a status and a frequency in the same call.
KSVLIB_API KSVRESULT KSV_GetExternalSyncStatus(KSV_HANDLE handle, int32_t *status,
                                               int32_t *frequency);

// Camera clock and network
KSVLIB_API KSVRESULT KSV_SetEPOCTime(KSV_HANDLE handle, int32_t year, int32_t month, int32_t day,
                                     int32_t hour, int32_t minute, int32_t second);
// Takes the time as a single count of seconds, the same unit as KSV_NX4_XFER_HEADER::epochTime.
// KSV_SetEPOCTime instead takes calendar fields.
KSVLIB_API KSVRESULT KSV_SetTimeOfDay(KSV_HANDLE handle, uint64_t epochSeconds);
// Writes KSV_MAC_ADDRESS_SIZE (6) bytes' worth of address into macAddress.
KSVLIB_API KSVRESULT KSV_GetMacAddress(KSV_HANDLE handle, uint8_t *macAddress);
// The address uses the encoding from the header comment.
KSVLIB_API KSVRESULT KSV_GetIPAddress(KSV_HANDLE handle, uint32_t *ipAddress);
KSVLIB_API KSVRESULT KSV_SetNetworkInfo(KSV_HANDLE handle, KSV_NETWORK_INFO_TYPE type,
                                        uint32_t value);

// Transfer. The callback runs on the SDK's thread; after KSV_EndXferData returns none runs.
KSVLIB_API KSVRESULT KSV_BeginXferData(KSV_HANDLE handle, KSV_XFER_CALLBACK callback,
                                       void *context);
// No callback runs once this returns, so the context passed to KSV_BeginXferData can be released
// after it returns, but not before.
KSVLIB_API KSVRESULT KSV_EndXferData(KSV_HANDLE handle);
KSVLIB_API KSVRESULT KSV_IsXferring(KSV_HANDLE handle, uint32_t *state);
KSVLIB_API KSVRESULT KSV_GetSingleXferData(KSV_HANDLE handle, KSV_XFER_DATA *data);

// Decoding. The source holds one compressed frame; no length is passed.
KSVLIB_API KSVRESULT KSV_DecodeData(uint8_t *destination, int32_t x, int32_t y, int32_t width,
                                    int32_t height, int32_t lineLength, const uint8_t *source,
                                    const uint16_t *table);
// threadCount should not exceed KSV_MAX_DECODE_THREAD_COUNT (32).
KSVLIB_API KSVRESULT KSV_DecodeDataMultiThread(uint8_t *destination, int32_t x, int32_t y,
                                               int32_t width, int32_t height, int32_t lineLength,
                                               const uint8_t *source, const uint16_t *table,
                                               int32_t threadCount);
// Writes int16_t values, and its stride is named lineBytes where the other decoders name it
// lineLength.
KSVLIB_API KSVRESULT KSV_DecodeDCTData(int16_t *destination, int32_t x, int32_t y, int32_t width,
                                       int32_t height, int32_t lineBytes, const uint8_t *source,
                                       const uint16_t *table);
KSVLIB_API KSVRESULT KSV_DecodeDCData(uint8_t *destination, int32_t bx, int32_t by, int32_t countX,
                                      int32_t countY, const uint8_t *source);
// Takes the frame's width and height, while the NX4 variant below reads from source alone.
KSVLIB_API KSVRESULT KSV_ExtractSequenceNo(const uint8_t *source, int32_t width, int32_t height,
                                           uint16_t *sequenceNo);
KSVLIB_API KSVRESULT KSV_ExtractSequenceNo_NX4(const uint8_t *source, uint16_t *sequenceNo);
// Parses the 16-byte header at source into the 24-byte KSV_NX4_XFER_HEADER.
KSVLIB_API KSVRESULT KSV_ExtractNx4XferHeader(const uint8_t *source, KSV_NX4_XFER_HEADER *header);
// These two work also before KSV_Initialize.
KSVLIB_API KSVRESULT KSV_GetTimeCode2EPOC(const uint8_t *source, uint64_t *epochSeconds);
// Takes no handle.
KSVLIB_API KSVRESULT KSV_SetWhiteBalanceGain(double gainR, double gainG, double gainB);

// GPU decoding. With download 1 *buffer is the host destination; with 0 the SDK stores the
// device address of the decoded image in *buffer.
KSVLIB_API KSVRESULT KSV_GetAvailableGPUProcess(void);
// Pairs with KSV_TeardownGPUDecode. KSV_IsSetupGPUDecode reports which of the two ran last.
KSVLIB_API KSVRESULT KSV_SetupGPUDecode(KSV_GPU_SETUP setup);
KSVLIB_API KSVRESULT KSV_TeardownGPUDecode(void);
KSVLIB_API KSVRESULT KSV_IsSetupGPUDecode(uint8_t *isSetup);
// Reports a GPU error code that is separate from the KSVRESULT.
KSVLIB_API KSVRESULT KSV_GetGPULastError(int32_t *error);
// buffer is a void** because with download 0 the SDK writes an address back through it. pitch is
// the row stride of the image.
KSVLIB_API KSVRESULT KSV_DecodeGPU(uint32_t download, const uint8_t *source, void **buffer,
                                   int32_t pitch);

}  // extern "C"

#endif  // KSVLIB_H
