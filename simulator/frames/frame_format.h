// A camera frame as the SDK delivers it: the coded image (codec/image_format.h) with what the
// transfer adds around it.
//
// NX-4 frame: the 16-byte transfer header, then the image.
//   0      u8    header version, 1
//   1      u8    device code: 0xA7 monochrome, 0xA8 colour
//   2-3    u16   image number: the camera's own frame count
//   4-8    u8    flags, 0 or 1 each: packet dropped, no sync, over sync, PTP, trigger
//   9-13   u40   time code of the camera clock, UTC, little-endian, from the low bit up:
//                second 6 bits, minute 6, hour 5, day 5, month 4, year 14
//   14-15  u16   sequence number of the frame (as KSV_XFER_DATA.sequenceNo)
// KR5 frame: the image, then its sequence number as u16; where that lies depends on the width
// and height, as the image's size does.
// Byte 1 is the device code in both. All numbers little-endian.
#ifndef KSVSIM_FRAME_FORMAT_H
#define KSVSIM_FRAME_FORMAT_H

#include <cstddef>
#include <cstdint>

#include "components/codec_interface.h"

namespace ksvsim {

inline constexpr size_t transferHeaderBytes = 16;
inline constexpr uint8_t transferHeaderVersion = 1;
inline constexpr size_t sequenceTrailerBytes = 2;

bool isNx4Code(int deviceCode);
bool isKnownDeviceCode(int deviceCode);

// What a camera stamps on a frame besides its picture. KR5 frames carry only the sequence
// number; NX-4 frames all of it in their transfer header.
struct FrameStamp {
    uint16_t sequenceNo = 0;  // also picks the scene: the moving disc and the digits shown
    uint16_t imageNo = 0;
    uint64_t clockSeconds = 0;  // the camera clock, UTC seconds since the epoch
    bool packetDropped = false;
    bool noSync = false;
    bool overSync = false;
    bool ptp = false;
    bool trigger = false;
};

struct TransferHeader {
    int deviceCode = 0;
    FrameStamp stamp;
};

// The latest clock the time code holds: the end of year 16383.
uint64_t latestTimeCode();

// Writes the header; a clock beyond latestTimeCode() is stored as that.
void writeTransferHeader(const TransferHeader &header, uint8_t *frame);

// Reads the 16 bytes at frame: KSV_ERROR_XFER_DATA_INVALID_HEADER unless they are a valid
// NX-4 transfer header.
KSVRESULT readTransferHeader(const uint8_t *frame, TransferHeader *header);

// Bytes of a frame of that model and size; 0 when it cannot be coded.
uint32_t frameSize(const CodecInterface &codec, int deviceCode, int width, int height);

// A checked frame: its headers are valid and its image lies at `image`.
struct FrameView {
    int deviceCode = 0;
    const uint8_t *image = nullptr;
    ImageInfo info;
};

// Validates the frame's headers, reading nothing past a field that fails.
// KSV_ERROR_XFER_DATA_INVALID_HEADER for an unknown model or an invalid header.
KSVRESULT viewFrame(const CodecInterface &codec, const uint8_t *frame, FrameView *view);

// The KR5 sequence number of a frame seen by viewFrame.
uint16_t kr5SequenceNo(const FrameView &view);

// Codes a picture into a whole frame: the image with the header or trailer of its model.
// out holds frameSize bytes.
KSVRESULT encodeFrame(const CodecInterface &codec, const TransferHeader &header, int width,
                      int height, const uint8_t *picture, const uint16_t *table, uint8_t *out);

// Renders and codes what a camera sees at frame header.stamp.sequenceNo into a whole frame.
KSVRESULT encodeCameraFrame(const CodecInterface &codec, const TransferHeader &header, int width,
                            int height, const uint16_t *table, uint8_t *out);

}  // namespace ksvsim

#endif
