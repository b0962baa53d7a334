// The codec that libmerclib.so holds, as libksvlib.so reaches it: one exported entry returns a
// table of function pointers. libksvlib.so does not link libmerclib.so; it looks the entry up in
// the copy that is in the process (see frames/codec_access.h).
//
// The codec works on "images": the image header and the coded blocks (layout in
// codec/image_format.h). The frame around an image (the NX-4 transfer header, the KR5 sequence
// trailer) is libksvlib.so's (frames/frame_format.h).
#ifndef KSVSIM_CODEC_INTERFACE_H
#define KSVSIM_CODEC_INTERFACE_H

#include <cstddef>
#include <cstdint>

#include "ksvlib.h"

#define KSVSIM_MERCLIB_CODEC_ENTRY "MERCLIB_CodecInterface"

namespace ksvsim {

inline constexpr uint32_t codecInterfaceVersion = 3;

// What a valid image header says.
struct ImageInfo {
    int deviceCode = 0;
    int width = 0;  // pixels of the picture
    int height = 0;
    bool color = false;  // four Bayer planes as quadrants of the coded grid
    int codedWidth = 0;  // pixels of the block grid (multiples of 8)
    int codedHeight = 0;
    uint32_t blockBytes = 0;
    uint32_t size = 0;              // header and blocks
    uint8_t widths[64] = {};        // bits of each coefficient, natural order
    uint16_t cameraTable[64] = {};  // the table the camera quantized with
};

// The process-wide white-balance gains that colour decoding applies.
struct WhiteBalance {
    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
};

// A pixel decode: the region (x, y, width, height) of the picture into destination, whose rows
// lie lineLength apart (see image_format.h for how a line length is read for colour output).
struct PixelRequest {
    uint8_t *destination = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int lineLength = 0;
    const uint16_t *table = nullptr;
    int threads = 1;
    WhiteBalance gains;
};

struct CodecInterface {
    uint32_t version;  // codecInterfaceVersion
    // Bytes of a coded image of that model and size; 0 when the codec cannot code it.
    uint32_t (*imageSize)(int deviceCode, int width, int height);
    // Validates the image header that starts at `image` for a frame of `deviceCode`.
    KSVRESULT (*readImageHeader)(const uint8_t *image, int deviceCode, ImageInfo *info);
    // Codes a picture (one byte a pixel; the Bayer mosaic for colour) into out, which holds
    // imageSize bytes.
    KSVRESULT (*encodeImage)(int deviceCode, int width, int height, const uint8_t *pixels,
                             const uint16_t *table, uint8_t *out);
    // The synthetic scene of frame `sequenceNo`: one byte a pixel, or blue, green, red.
    KSVRESULT (*renderScene)(int width, int height, bool color, uint32_t sequenceNo, uint8_t *out);
    // Renders what a camera of that model sees at frame `sequenceNo` and codes it into out.
    KSVRESULT (*encodeCameraImage)(int deviceCode, int width, int height, const uint16_t *table,
                                   uint32_t sequenceNo, uint8_t *out);
    KSVRESULT (*decodePixels)(const uint8_t *image, const ImageInfo *info,
                              const PixelRequest *request);
    KSVRESULT (*decodeCoefficients)(const uint8_t *image, const ImageInfo *info,
                                    int16_t *destination, int x, int y, int width, int height,
                                    int lineBytes, const uint16_t *table);
    KSVRESULT (*decodeDc)(const uint8_t *image, const ImageInfo *info, uint8_t *destination, int bx,
                          int by, int countX, int countY);
    // Calls part(context, i) for every i in [0, parts) on the codec's worker threads and the
    // caller's, and returns when all have returned.
    void (*runParts)(int parts, void (*part)(void *context, int index), void *context);
    // Worker threads that the codec has started and that have not ended.
    unsigned (*workerThreads)();
};

}  // namespace ksvsim

#endif
