/*
 * Decodes compressed frames, taken either from a camera transfer or from a uint8 array, into
 * images, DCT coefficients or DC block values through the SDK, and reads sequence numbers and
 * headers from such data. A Decoder keeps its own quantization table, which is either copied from
 * a camera's cache or set from a list clamped to 0..65535. Each decode copies that table before
 * the SDK call. Array inputs are checked for length and writeability, then turned into bytes from
 * their first element by CompressedBytes. Both kinds of input reach the SDK through a FrameRead,
 * whose end is called inside the unlocked scope once the SDK call returns.
 */
#include "decoder.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "camera.h"
#include "frame_readers.h"
#include "interpreter_lock.h"
#include "ksv_exception.h"
#include "sdk_loader.h"
#include "xfer_data.h"

namespace {

constexpr int32_t quantizationMax = 65535;

void checkDecodeSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        throw WrapperException("decode width and height must be positive.");
    }
}

}  // namespace

// Every decoder starts the SDK through initializeSdk, so a decoder can be built without any
// camera.
Decoder::Decoder() {
    initializeSdk();
}

// This delegates first, so the SDK is started before the table is checked and set.
Decoder::Decoder(const std::vector<int32_t> &table) : Decoder() {
    setQuantization(table);
}

// The new decoder copies the table last written by setQuantization or setQuantization2. It does
// not read the table back from the camera.
std::unique_ptr<Decoder> Camera::decoder() const {
    auto made = std::make_unique<Decoder>();
    made->quantizationTable = quantizationCache;
    return made;
}

std::vector<int32_t> Decoder::quantization() const {
    return std::vector<int32_t>(quantizationTable.begin(), quantizationTable.end());
}

// A wrong length throws before any entry changes. Otherwise every entry is clamped, so -3 becomes
// 0 and 70000 becomes 65535.
void Decoder::setQuantization(const std::vector<int32_t> &table) {
    if (table.size() != quantizationTable.size()) {
        throw WrapperException("quantization may be illegal size.");
    }
    for (size_t i = 0; i < table.size(); ++i) {
        const int32_t value = table[i] < 0 ? 0 : std::min(table[i], quantizationMax);
        quantizationTable[i] = static_cast<uint16_t>(value);
    }
}

// The whole frame is decoded from (0, 0) at the resolution recorded with the transfer.
py::array_t<uint8_t> Decoder::decode(const XferData &data) {
    FrameRead read(data);
    const Resolution resolution = data.resolution();
    return decodeImpl(read, 0, 0, resolution.width, resolution.height);
}

py::array_t<uint8_t> Decoder::decode(const XferData &data, int32_t x, int32_t y, int32_t width,
                                     int32_t height) {
    FrameRead read(data);
    return decodeImpl(read, x, y, width, height);
}

py::array_t<uint8_t> Decoder::decode(const CompressedArray &array, const Resolution &resolution) {
    return decode(array, 0, 0, resolution.width, resolution.height);
}

// The checks run in this order: at least two bytes, then writeable, then the contiguous copy. A
// read-only array is therefore refused before any copy is made.
py::array_t<uint8_t> Decoder::decode(const CompressedArray &array, int32_t x, int32_t y,
                                     int32_t width, int32_t height) {
    checkDataLength(array);
    checkWriteable(array);
    const CompressedBytes bytes(array);
    FrameRead read(bytes.data());
    return decodeImpl(read, x, y, width, height);
}

py::array_t<uint8_t> Decoder::decodeImpl(FrameRead &read, int32_t x, int32_t y, int32_t width,
                                         int32_t height) {
    checkDecodeSize(width, height);
    const uint8_t *data = read.bytes();
    // Byte 1 selects the shape. NX4 colour data gives height x width x 3, so 640 x 480 colour
    // becomes (480, 640, 3). Any other code, or null bytes, gives height x width.
    py::array_t<uint8_t> image =
        data != nullptr && data[1] == KSV_DEVICECODE_NX4_COLOR
            ? py::array_t<uint8_t>({py::ssize_t{height}, py::ssize_t{width}, py::ssize_t{3}})
            : py::array_t<uint8_t>({py::ssize_t{height}, py::ssize_t{width}});
    uint8_t *destination = image.mutable_data();
    // The thread count is read once, so the SDK call and the function name passed to checkResult
    // always agree.
    const int32_t threads = decodeThreadCount;
    // The table in force now, whole, even when another thread changes the decoder's meanwhile.
    const QuantizationTable table = quantizationTable;
    KSVRESULT result;
    {
        InterpreterLockRelease unlocked;
        result = threads > 1
                     ? KSV_DecodeDataMultiThread(destination, x, y, width, height, width, data,
                                                 table.data(), threads)
                     : KSV_DecodeData(destination, x, y, width, height, width, data, table.data());
        // end runs after the SDK call returns and before checkResult, so it is reached even when
        // the result is a failure.
        read.end();
    }
    checkResult(threads > 1 ? "KSV_DecodeDataMultiThread" : "KSV_DecodeData", result);
    return image;
}

py::array_t<int16_t> Decoder::decodeDCT(const CompressedArray &array, int32_t x, int32_t y,
                                        int32_t width, int32_t height) {
    checkDataLength(array);
    checkWriteable(array);
    const CompressedBytes bytes(array);
    FrameRead read(bytes.data());
    return decodeDCTImpl(read, x, y, width, height);
}

py::array_t<int16_t> Decoder::decodeDCT(const XferData &data, int32_t x, int32_t y, int32_t width,
                                        int32_t height) {
    FrameRead read(data);
    return decodeDCTImpl(read, x, y, width, height);
}

py::array_t<int16_t> Decoder::decodeDCTImpl(FrameRead &read, int32_t x, int32_t y, int32_t width,
                                            int32_t height) {
    checkDecodeSize(width, height);
    // Whole 8 x 8 blocks; computed wide so that sizes near the int range cannot overflow.
    const int64_t width8 = (int64_t{width} + 7) & ~int64_t{7};
    const int64_t height8 = (int64_t{height} + 7) & ~int64_t{7};
    // Each int16 coefficient takes two bytes, so a width of 1001 rounds up to 1008 columns and a
    // line of 2016 bytes.
    const int64_t lineBytes = width8 * 2;
    // Any width above about 1.07e9 ends up here, because the padded width times 2 no longer fits
    // an int32_t stride.
    if (lineBytes > std::numeric_limits<int32_t>::max()) {
        throw WrapperException("decode width " + std::to_string(width) +
                               " is too large for a line of DCT coefficients.");
    }
    py::array_t<int16_t> coefficients({py::ssize_t{height8}, py::ssize_t{width8}});
    int16_t *destination = coefficients.mutable_data();
    // The whole padded grid is zeroed first, so any cells the SDK leaves unwritten read as 0.
    std::fill_n(destination, coefficients.size(), int16_t{0});
    const QuantizationTable table = quantizationTable;
    KSVRESULT result;
    {
        InterpreterLockRelease unlocked;
        result = KSV_DecodeDCTData(destination, x, y, width, height,
                                   static_cast<int32_t>(lineBytes), read.bytes(), table.data());
        read.end();
    }
    checkResult("KSV_DecodeDCTData", result);
    return coefficients;
}

py::array_t<uint8_t> Decoder::decodeDC(const CompressedArray &array, int32_t bx, int32_t by,
                                       int32_t countX, int32_t countY) {
    checkDataLength(array);
    // A negative count fails here, in the array layer, before anything reaches the SDK.
    py::array_t<uint8_t> blocks({py::ssize_t{countY}, py::ssize_t{countX}});
    checkWriteable(array);
    const CompressedBytes bytes(array);
    FrameRead read(bytes.data());
    decodeDCInto(blocks, read, bx, by, countX, countY);
    return blocks;
}

py::array_t<uint8_t> Decoder::decodeDC(const XferData &data, int32_t bx, int32_t by, int32_t countX,
                                       int32_t countY) {
    FrameRead read(data);
    // No positivity check runs for DC counts. A zero count gives an array with a zero dimension,
    // which is still passed to the SDK.
    py::array_t<uint8_t> blocks({py::ssize_t{countY}, py::ssize_t{countX}});
    decodeDCInto(blocks, read, bx, by, countX, countY);
    return blocks;
}

void Decoder::decodeDCInto(py::array_t<uint8_t> &out, FrameRead &read, int32_t bx, int32_t by,
                           int32_t countX, int32_t countY) {
    // out must already hold countY x countX bytes, as both decodeDC overloads allocate it.
    uint8_t *destination = out.mutable_data();
    KSVRESULT result;
    {
        InterpreterLockRelease unlocked;
        result = KSV_DecodeDCData(destination, bx, by, countX, countY, read.bytes());
        read.end();
    }
    checkResult("KSV_DecodeDCData", result);
}

// The result depends on byte 1. NX4 mono or colour needs the 16-byte header and ignores width and
// height. KR5 needs a positive width and height. Any other code throws.
uint16_t Decoder::extractSequenceNo(const CompressedArray &array, int32_t width, int32_t height) {
    checkDataLength(array);
    const CompressedBytes bytes(array);
    const uint8_t code = bytes.deviceCode();
    uint16_t sequenceNo = 0;
    if (code == KSV_DEVICECODE_NX4_MONO || code == KSV_DEVICECODE_NX4_COLOR) {
        checkNx4HeaderLength(array);
        checkWriteable(array);
        checkResult("KSV_ExtractSequenceNo_NX4",
                    KSV_ExtractSequenceNo_NX4(bytes.data(), &sequenceNo));
        return sequenceNo;
    }
    if (code != KSV_DEVICECODE_KR5) {
        // An unknown device code is reported as an SDK-style error, without any SDK call.
        throw KSVException("KSV_ExtractSequenceNo", KSV_ERROR_XFER_DATA_INVALID_HEADER);
    }
    if (width <= 0 || height <= 0) {
        throw WrapperException(
            "width and height of the data are required to find the sequence number of KR5 data.");
    }
    checkWriteable(array);
    checkResult("KSV_ExtractSequenceNo",
                KSV_ExtractSequenceNo(bytes.data(), width, height, &sequenceNo));
    return sequenceNo;
}

// The length is checked before the writeability, and the header is read by the SDK before each
// field is copied.
Nx4XferHeader Decoder::extractNx4XferHeader(const CompressedArray &array) {
    checkNx4HeaderLength(array);
    KSV_NX4_XFER_HEADER header{};
    checkWriteable(array);
    const CompressedBytes bytes(array);
    checkResult("KSV_ExtractNx4XferHeader", KSV_ExtractNx4XferHeader(bytes.data(), &header));
    Nx4XferHeader parsed;
    parsed.version = header.version;
    parsed.deviceType = header.deviceType;
    parsed.imageNo = header.imageNo;
    // Each flag byte becomes a bool, and any non-zero value counts as true.
    parsed.isPacketDropped = header.isPacketDropped != 0;
    parsed.isNoSync = header.isNoSync != 0;
    parsed.isOverSync = header.isOverSync != 0;
    parsed.isPtp = header.isPtp != 0;
    parsed.isTrigger = header.isTrigger != 0;
    parsed.epochTime = header.epochTime;
    return parsed;
}

// Only NX4 colour data gives true, while NX4 mono and KR5 both give false.
bool Decoder::isColorData(const CompressedArray &array) {
    checkDataLength(array);
    checkWriteable(array);
    return CompressedBytes(array).deviceCode() == KSV_DEVICECODE_NX4_COLOR;
}
