/*
 * Writes and checks what surrounds a coded image: NX-4 frames carry a 16-byte transfer header
 * before the image, KR5 frames a 2-byte sequence number after it. Encoding has the codec write the
 * image at its offset inside the output, and wrapImage then adds the header or trailer. viewFrame
 * goes the other way, checking the device code, then the NX-4 header when there is one, then the
 * codec's own image header. The camera clock travels as a packed 40-bit date and time, converted
 * to and from epoch seconds by the civil-calendar helpers.
 */
#include "frame_format.h"

#include <algorithm>

#include "base/little_endian.h"

namespace ksvsim {

namespace {

constexpr int64_t secondsPerDay = 86400;
// The largest year that the 14-bit year field holds.
constexpr int64_t latestYear = (1 << 14) - 1;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and back.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Counting the year from March puts 29 February at its end. Example 1970-01-01: year 1969, era
    // 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    // Subtracting 399 for negative years makes the division round down rather than toward zero.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Maps March to February onto 0 to 11; (153 * m + 2) / 5 is the first day of month m in that
    // year, so January (m = 10) starts at 306.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Inverse of daysFromCivil. Example days 0: shifted to 719468, era 4, dayOfEra 135080, yearOfEra
// 369, dayOfYear 306, monthIndex 10, giving day 1, month 1, year 369 + 1600 + 1 = 1970.
void civilFromDays(int64_t days, int64_t *year, int64_t *month, int64_t *day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    *month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    *year = yearOfEra + era * 400 + (*month <= 2);
}

// month must be 1 to 12; unpackTimeCode relies on its earlier month checks short-circuiting before
// this is called.
int64_t daysInMonth(int64_t year, int64_t month) {
    static constexpr int64_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Clamping first keeps the year within 14 bits, so the code fits the 40 bits written. Example:
// 86461 seconds is 1970-01-02 00:01:01, coded as 1 | 1 << 6 | 2 << 17 | 1 << 22 | 1970 << 26.
uint64_t packTimeCode(uint64_t seconds) {
    seconds = std::min(seconds, latestTimeCode());
    int64_t year;
    int64_t month;
    int64_t day;
    civilFromDays(static_cast<int64_t>(seconds / secondsPerDay), &year, &month, &day);
    const uint64_t ofDay = seconds % secondsPerDay;
    return (ofDay % 60) | ((ofDay / 60 % 60) << 6) | ((ofDay / 3600) << 12) |
           (static_cast<uint64_t>(day) << 17) | (static_cast<uint64_t>(month) << 22) |
           (static_cast<uint64_t>(year) << 26);
}

bool unpackTimeCode(uint64_t code, uint64_t *seconds) {
    // The masks match the field widths: second and minute 6 bits, hour and day 5, month 4, year
    // the rest.
    const int64_t second = static_cast<int64_t>(code & 63);
    const int64_t minute = static_cast<int64_t>((code >> 6) & 63);
    const int64_t hour = static_cast<int64_t>((code >> 12) & 31);
    const int64_t day = static_cast<int64_t>((code >> 17) & 31);
    const int64_t month = static_cast<int64_t>((code >> 22) & 15);
    const int64_t year = static_cast<int64_t>(code >> 26);
    // Years before 1970 are refused because the result is unsigned seconds since the epoch; the
    // 5-bit hour and day fields can hold 31 and so need the range checks too.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    *seconds = static_cast<uint64_t>(daysFromCivil(year, month, day) * secondsPerDay + hour * 3600 +
                                     minute * 60 + second);
    return true;
}

// A flag byte is valid only as 0 or 1.
bool isFlag(uint8_t byte) {
    return byte <= 1;
}

// NX-4 images start after the transfer header; KR5 images start at byte 0.
uint32_t imageOffset(int deviceCode) {
    return isNx4Code(deviceCode) ? transferHeaderBytes : 0;
}

}  // namespace

bool isNx4Code(int deviceCode) {
    return deviceCode == KSV_DEVICECODE_NX4_MONO || deviceCode == KSV_DEVICECODE_NX4_COLOR;
}

bool isKnownDeviceCode(int deviceCode) {
    return isNx4Code(deviceCode) || deviceCode == KSV_DEVICECODE_KR5;
}

// One second before 16384-01-01 00:00:00 UTC.
uint64_t latestTimeCode() {
    return static_cast<uint64_t>(daysFromCivil(latestYear + 1, 1, 1) * secondsPerDay - 1);
}

// The device code is stored as its low byte and the time code as 5 little-endian bytes at 9 to 13.
void writeTransferHeader(const TransferHeader &header, uint8_t *frame) {
    frame[0] = transferHeaderVersion;
    const FrameStamp &stamp = header.stamp;
    frame[1] = static_cast<uint8_t>(header.deviceCode);
    writeU16(frame + 2, stamp.imageNo);
    frame[4] = stamp.packetDropped;
    frame[5] = stamp.noSync;
    frame[6] = stamp.overSync;
    frame[7] = stamp.ptp;
    frame[8] = stamp.trigger;
    const uint64_t timeCode = packTimeCode(stamp.clockSeconds);
    for (int i = 0; i < 5; ++i) {
        frame[9 + i] = static_cast<uint8_t>(timeCode >> (8 * i));
    }
    writeU16(frame + 14, stamp.sequenceNo);
}

// Checks run in byte order and stop at the first failure, and *header is written only when all
// pass.
KSVRESULT readTransferHeader(const uint8_t *frame, TransferHeader *header) {
    if (frame[0] != transferHeaderVersion || !isNx4Code(frame[1])) {
        return KSV_ERROR_XFER_DATA_INVALID_HEADER;
    }
    TransferHeader read;
    read.deviceCode = frame[1];
    read.stamp.imageNo = readU16(frame + 2);
    for (int i = 4; i <= 8; ++i) {
        if (!isFlag(frame[i])) {
            return KSV_ERROR_XFER_DATA_INVALID_HEADER;
        }
    }
    read.stamp.packetDropped = frame[4];
    read.stamp.noSync = frame[5];
    read.stamp.overSync = frame[6];
    read.stamp.ptp = frame[7];
    read.stamp.trigger = frame[8];
    uint64_t timeCode = 0;
    for (int i = 0; i < 5; ++i) {
        timeCode |= static_cast<uint64_t>(frame[9 + i]) << (8 * i);
    }
    if (!unpackTimeCode(timeCode, &read.stamp.clockSeconds)) {
        return KSV_ERROR_XFER_DATA_INVALID_HEADER;
    }
    read.stamp.sequenceNo = readU16(frame + 14);
    *header = read;
    return KSV_SUCCEEDED;
}

// A zero image size means the codec cannot code that model and size and is passed through;
// otherwise an image of 1000 bytes gives 1016 for NX-4 and 1002 for KR5.
uint32_t frameSize(const CodecInterface &codec, int deviceCode, int width, int height) {
    const uint32_t image = codec.imageSize(deviceCode, width, height);
    if (image == 0) {
        return 0;
    }
    return image + (isNx4Code(deviceCode) ? transferHeaderBytes : sequenceTrailerBytes);
}

KSVRESULT viewFrame(const CodecInterface &codec, const uint8_t *frame, FrameView *view) {
    // Byte 1 is read first in both layouts, so the model decides whether a transfer header is
    // expected at all.
    const int deviceCode = frame[1];
    if (!isKnownDeviceCode(deviceCode)) {
        return KSV_ERROR_XFER_DATA_INVALID_HEADER;
    }
    if (isNx4Code(deviceCode)) {
        TransferHeader header;
        if (const KSVRESULT result = readTransferHeader(frame, &header)) {
            return result;
        }
    }
    FrameView read;
    read.deviceCode = deviceCode;
    read.image = frame + imageOffset(deviceCode);
    if (const KSVRESULT result = codec.readImageHeader(read.image, deviceCode, &read.info)) {
        return result;
    }
    *view = read;
    return KSV_SUCCEEDED;
}

uint16_t kr5SequenceNo(const FrameView &view) {
    // The trailer sits directly after the image, info.size bytes from its start, as
    // readImageHeader reported it.
    return readU16(view.image + view.info.size);
}

namespace {

// Puts the header or the trailer of the frame's model around its image, already coded in place.
void wrapImage(const CodecInterface &codec, const TransferHeader &header, int width, int height,
               uint8_t *frame) {
    if (isNx4Code(header.deviceCode)) {
        writeTransferHeader(header, frame);
    } else {
        // The KR5 trailer goes right after the image, at the image size for that width and height.
        writeU16(frame + codec.imageSize(header.deviceCode, width, height),
                 header.stamp.sequenceNo);
    }
}

}  // namespace

KSVRESULT encodeFrame(const CodecInterface &codec, const TransferHeader &header, int width,
                      int height, const uint8_t *picture, const uint16_t *table, uint8_t *out) {
    // The codec writes the image at its offset inside out, leaving room for the NX-4 header in
    // front.
    const KSVRESULT result = codec.encodeImage(header.deviceCode, width, height, picture, table,
                                               out + imageOffset(header.deviceCode));
    // Header or trailer is added only when coding succeeded.
    if (result == KSV_SUCCEEDED) {
        wrapImage(codec, header, width, height, out);
    }
    return result;
}

KSVRESULT encodeCameraFrame(const CodecInterface &codec, const TransferHeader &header, int width,
                            int height, const uint16_t *table, uint8_t *out) {
    const KSVRESULT result =
        codec.encodeCameraImage(header.deviceCode, width, height, table, header.stamp.sequenceNo,
                                out + imageOffset(header.deviceCode));
    if (result == KSV_SUCCEEDED) {
        wrapImage(codec, header, width, height, out);
    }
    return result;
}

}  // namespace ksvsim
