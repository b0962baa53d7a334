// The SDK's decode and extraction functions.
#include "control_state/call_args.h"
#include "decoding/white_balance.h"
#include "frames/frame_access.h"
#include "ksvlib.h"
#include "sdk_call/sdk_call.h"

using namespace ksvsim;

namespace {

// Both pixel decoders end up here. withFrame resolves the codec and the frame view of source, and
// the request carries the caller's region, buffer and table as given. The white-balance gains are
// read on every call, so a KSV_SetWhiteBalanceGain made earlier applies to later decodes.
KSVRESULT decodePixels(uint8_t *destination, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t lineLength, const uint8_t *source, const uint16_t *table,
                       int32_t threadCount) {
    return withFrame(source, [&](const CodecInterface &codec, const FrameView &view) {
        PixelRequest request;
        request.destination = destination;
        request.x = x;
        request.y = y;
        request.width = width;
        request.height = height;
        request.lineLength = lineLength;
        request.table = table;
        // threadCount is passed on unchecked; KSV_DecodeData always passes 1.
        request.threads = threadCount;
        request.gains = whiteBalance();
        return codec.decodePixels(view.image, &view.info, &request);
    });
}

}  // namespace

KSVLIB_API KSVRESULT KSV_DecodeData(uint8_t *destination, int32_t x, int32_t y, int32_t width,
                                    int32_t height, int32_t lineLength, const uint8_t *source,
                                    const uint16_t *table) {
    // This is available only after start, like the other decode calls; the header-time and
    // white-balance calls are available always.
    return sdkCall("KSV_DecodeData",
                   callArgs("destination", destination, "x", x, "y", y, "width", width, "height",
                            height, "lineLength", lineLength, "source", source, "table", table),
                   Availability::afterStart, [&] {
                       return decodePixels(destination, x, y, width, height, lineLength, source,
                                           table, 1);
                   });
}

KSVLIB_API KSVRESULT KSV_DecodeDataMultiThread(uint8_t *destination, int32_t x, int32_t y,
                                               int32_t width, int32_t height, int32_t lineLength,
                                               const uint8_t *source, const uint16_t *table,
                                               int32_t threadCount) {
    return sdkCall("KSV_DecodeDataMultiThread",
                   callArgs("destination", destination, "x", x, "y", y, "width", width, "height",
                            height, "lineLength", lineLength, "source", source, "table", table,
                            "threadCount", threadCount),
                   Availability::afterStart, [&] {
                       return decodePixels(destination, x, y, width, height, lineLength, source,
                                           table, threadCount);
                   });
}

// The coefficients go out as int16_t. The region and lineBytes are passed to the codec unchanged,
// and the codec alone checks them against the frame.
KSVLIB_API KSVRESULT KSV_DecodeDCTData(int16_t *destination, int32_t x, int32_t y, int32_t width,
                                       int32_t height, int32_t lineBytes, const uint8_t *source,
                                       const uint16_t *table) {
    return sdkCall(
        "KSV_DecodeDCTData",
        callArgs("destination", destination, "x", x, "y", y, "width", width, "height", height,
                 "lineBytes", lineBytes, "source", source, "table", table),
        Availability::afterStart, [&] {
            return withFrame(source, [&](const CodecInterface &codec, const FrameView &view) {
                return codec.decodeCoefficients(view.image, &view.info, destination, x, y, width,
                                                height, lineBytes, table);
            });
        });
}

// All arguments go straight to the codec's decodeDc; only withFrame's own checks on source come
// first.
KSVLIB_API KSVRESULT KSV_DecodeDCData(uint8_t *destination, int32_t bx, int32_t by, int32_t countX,
                                      int32_t countY, const uint8_t *source) {
    return sdkCall(
        "KSV_DecodeDCData",
        callArgs("destination", destination, "bx", bx, "by", by, "countX", countX, "countY", countY,
                 "source", source),
        Availability::afterStart, [&] {
            return withFrame(source, [&](const CodecInterface &codec, const FrameView &view) {
                return codec.decodeDc(view.image, &view.info, destination, bx, by, countX, countY);
            });
        });
}

KSVLIB_API KSVRESULT KSV_ExtractSequenceNo(const uint8_t *source, int32_t width, int32_t height,
                                           uint16_t *sequenceNo) {
    return sdkCall(
        "KSV_ExtractSequenceNo",
        callArgs("source", source, "width", width, "height", height, "sequenceNo", sequenceNo),
        Availability::afterStart, [&] {
            // The output pointer is checked before the frame is resolved. A null sequenceNo
            // therefore gives KSV_ERROR_ILLEGAL_ARG even when source is not a frame.
            if (sequenceNo == nullptr) {
                return KSV_ERROR_ILLEGAL_ARG;
            }
            return withFrame(source, [&](const CodecInterface &, const FrameView &view) {
                // NX-4 data carry the number in their transfer header, so for them the given width
                // and height are not compared with the frame.
                if (isNx4Code(view.deviceCode)) {
                    TransferHeader header;
                    readTransferHeader(source, &header);
                    *sequenceNo = header.stamp.sequenceNo;
                } else if (view.info.width != width || view.info.height != height) {
                    // The number lies after the image, whose size the width and height give.
                    return KSV_ERROR_ILLEGAL_RESOLUTION;
                } else {
                    *sequenceNo = kr5SequenceNo(view);
                }
                // The forced value replaces whichever number was found, on both success paths. The
                // resolution error returns before this line, so nothing is written in that case.
                applyForcedOutput("KSV_ExtractSequenceNo", "sequenceNo", sequenceNo);
                return KSV_SUCCEEDED;
            });
        });
}

namespace {

// Reads the NX-4 transfer header at source (other data have none) and stores what `take` gives
// of it in *out.
template <typename T, typename Take>
KSVRESULT fromTransferHeader(const uint8_t *source, T *out, Take &&take) {
    // Both pointers are checked before the header is read. When the read fails, its result is
    // returned unchanged and *out is not written.
    if (source == nullptr || out == nullptr) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    TransferHeader header;
    if (const KSVRESULT result = readTransferHeader(source, &header)) {
        return result;
    }
    *out = take(header);
    return KSV_SUCCEEDED;
}

// Builds the public record from the parsed header. The version comes from transferHeaderVersion
// rather than from the data, and record{} zeroes every field not set here. After all fields are
// filled, each can be overridden by a forced output of the same name under
// KSV_ExtractNx4XferHeader.
KSV_NX4_XFER_HEADER headerRecord(const TransferHeader &header) {
    KSV_NX4_XFER_HEADER record{};
    record.version = transferHeaderVersion;
    // The device code is narrowed to uint8_t, so only its low byte is kept.
    record.deviceType = static_cast<uint8_t>(header.deviceCode);
    record.imageNo = header.stamp.imageNo;
    record.isPacketDropped = header.stamp.packetDropped;
    record.isNoSync = header.stamp.noSync;
    record.isOverSync = header.stamp.overSync;
    record.isPtp = header.stamp.ptp;
    record.isTrigger = header.stamp.trigger;
    record.epochTime = header.stamp.clockSeconds;
    constexpr const char *function = "KSV_ExtractNx4XferHeader";
    applyForcedOutput(function, "version", &record.version);
    applyForcedOutput(function, "deviceType", &record.deviceType);
    applyForcedOutput(function, "imageNo", &record.imageNo);
    applyForcedOutput(function, "isPacketDropped", &record.isPacketDropped);
    applyForcedOutput(function, "isNoSync", &record.isNoSync);
    applyForcedOutput(function, "isOverSync", &record.isOverSync);
    applyForcedOutput(function, "isPtp", &record.isPtp);
    applyForcedOutput(function, "isTrigger", &record.isTrigger);
    applyForcedOutput(function, "epochTime", &record.epochTime);
    return record;
}

}  // namespace

KSVLIB_API KSVRESULT KSV_ExtractSequenceNo_NX4(const uint8_t *source, uint16_t *sequenceNo) {
    return sdkCall("KSV_ExtractSequenceNo_NX4",
                   callArgs("source", source, "sequenceNo", sequenceNo), Availability::afterStart,
                   [&] {
                       // The forced sequence number is applied inside take, so it happens only
                       // after the header was read successfully.
                       return fromTransferHeader(source, sequenceNo, [](const TransferHeader &h) {
                           uint16_t value = h.stamp.sequenceNo;
                           applyForcedOutput("KSV_ExtractSequenceNo_NX4", "sequenceNo", &value);
                           return value;
                       });
                   });
}

KSVLIB_API KSVRESULT KSV_ExtractNx4XferHeader(const uint8_t *source, KSV_NX4_XFER_HEADER *header) {
    // headerRecord serves as the take step, so all forcing of the header fields happens inside it.
    return sdkCall("KSV_ExtractNx4XferHeader", callArgs("source", source, "header", header),
                   Availability::afterStart,
                   [&] { return fromTransferHeader(source, header, headerRecord); });
}

KSVLIB_API KSVRESULT KSV_GetTimeCode2EPOC(const uint8_t *source, uint64_t *epochSeconds) {
    // Available always: it reads only the data it is given and needs no started SDK.
    return sdkCall("KSV_GetTimeCode2EPOC", callArgs("source", source, "epochSeconds", epochSeconds),
                   Availability::always, [&] {
                       return fromTransferHeader(source, epochSeconds, [](const TransferHeader &h) {
                           uint64_t value = h.stamp.clockSeconds;
                           applyForcedOutput("KSV_GetTimeCode2EPOC", "epochSeconds", &value);
                           return value;
                       });
                   });
}

KSVLIB_API KSVRESULT KSV_SetWhiteBalanceGain(double gainR, double gainG, double gainB) {
    return sdkCall(
        "KSV_SetWhiteBalanceGain", callArgs("gainR", gainR, "gainG", gainG, "gainB", gainB),
        Availability::always, [&] {
            // setWhiteBalance decides which gains are acceptable, and a refusal becomes
            // KSV_ERROR_ILLEGAL_ARG. Stored gains are used by later pixel decodes through
            // whiteBalance().
            return setWhiteBalance({gainR, gainG, gainB}) ? KSV_SUCCEEDED : KSV_ERROR_ILLEGAL_ARG;
        });
}
