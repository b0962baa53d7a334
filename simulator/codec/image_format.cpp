/*
 * Computes the padded block grid, block size and total byte size of a coded image for a device
 * code, and writes and checks the 168-byte header. imageGeometry is the one place that derives
 * codedWidth, codedHeight, blockBytes and size; imageSize and readImageHeader both go through it.
 * readImageHeader accepts a header only if its stored block size equals the one recomputed from
 * its width and height, and its field widths fit that block.
 */
#include "image_format.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"

namespace ksvsim::codec {

namespace {

int roundUp8(int value) {
    // Next multiple of 8: 13 gives 20 & ~7 = 16, and 16 stays 16.
    return (value + 7) & ~7;
}

int bitsOfWidths(const uint8_t (&widths)[64]) {
    // The 4 shift bits plus each coefficient's field width; a width of 0 adds nothing.
    int bits = shiftBits;
    for (const uint8_t width : widths) {
        bits += width;
    }
    return bits;
}

}  // namespace

bool isColorCode(int deviceCode) {
    return deviceCode == KSV_DEVICECODE_NX4_COLOR;
}

bool isKnownCode(int deviceCode) {
    return deviceCode == KSV_DEVICECODE_KR5 || deviceCode == KSV_DEVICECODE_NX4_MONO ||
           deviceCode == KSV_DEVICECODE_NX4_COLOR;
}

bool imageGeometry(int deviceCode, int width, int height, ImageInfo *info) {
    if (!isKnownCode(deviceCode) || width < 1 || width > 65535 || height < 1 || height > 65535) {
        return false;
    }
    ImageInfo geometry;
    geometry.deviceCode = deviceCode;
    geometry.width = width;
    geometry.height = height;
    geometry.color = isColorCode(deviceCode);
    if (geometry.color) {
        // Each Bayer plane is ceil(width/2) wide, padded to 8, and two planes sit side by side:
        // width 13 gives (14/2 = 7 → 8) x 2 = 16.
        geometry.codedWidth = 2 * roundUp8((width + 1) / 2);
        geometry.codedHeight = 2 * roundUp8((height + 1) / 2);
    } else {
        geometry.codedWidth = roundUp8(width);
        geometry.codedHeight = roundUp8(height);
    }
    const uint64_t blocks =
        static_cast<uint64_t>(geometry.codedWidth / 8) * (geometry.codedHeight / 8);
    // Monochrome 100x100 pads to 104x104, so 169 blocks and 10000 / 338 = 29 bytes a block; 1x1
    // gives 0, clamped up to 4.
    const uint64_t halfBytes = static_cast<uint64_t>(width) * height / (2 * blocks);
    geometry.blockBytes = static_cast<uint32_t>(std::clamp<uint64_t>(halfBytes, 4, maxBlockBytes));
    const uint64_t size = imageHeaderBytes + blocks * geometry.blockBytes;
    if (size > UINT32_MAX) {
        return false;
    }
    geometry.size = static_cast<uint32_t>(size);
    *info = geometry;
    return true;
}

uint32_t imageSize(int deviceCode, int width, int height) {
    ImageInfo info;
    return imageGeometry(deviceCode, width, height, &info) ? info.size : 0;
}

void writeImageHeader(const ImageInfo &info, uint8_t *image) {
    // Zeroing first is needed because the nibbles are ORed in, and it leaves reserved byte 7 at 0.
    std::memset(image, 0, imageHeaderBytes);
    image[0] = imageFormatVersion;
    image[1] = static_cast<uint8_t>(info.deviceCode);
    writeU16(image + 2, static_cast<uint16_t>(info.width));
    writeU16(image + 4, static_cast<uint16_t>(info.height));
    image[6] = static_cast<uint8_t>(info.blockBytes);
    for (int i = 0; i < 64; ++i) {
        image[8 + i / 2] |= static_cast<uint8_t>((info.widths[i] & 15) << (4 * (i & 1)));
        writeU16(image + 40 + 2 * i, info.cameraTable[i]);
    }
}

KSVRESULT readImageHeader(const uint8_t *image, int deviceCode, ImageInfo *info) {
    // Byte by byte in order, so that nothing past a field that fails is read.
    if (image[0] != imageFormatVersion || image[1] != deviceCode) {
        return KSV_ERROR_XFER_DATA_INVALID_HEADER;
    }
    ImageInfo read;
    // A header whose block size differs from the recomputed one, or whose reserved byte is not 0,
    // is refused.
    if (!imageGeometry(deviceCode, readU16(image + 2), readU16(image + 4), &read) ||
        image[6] != read.blockBytes || image[7] != 0) {
        return KSV_ERROR_XFER_DATA_INVALID_HEADER;
    }
    for (int i = 0; i < 64; ++i) {
        read.widths[i] = static_cast<uint8_t>((image[8 + i / 2] >> (4 * (i & 1))) & 15);
        read.cameraTable[i] = readU16(image + 40 + 2 * i);
    }
    const bool acFit = std::all_of(read.widths + 1, read.widths + 64,
                                   [](uint8_t width) { return width <= maxAcBits; });
    // With blockBytes 4 the block holds 32 bits: 4 for the shift and at most 28 for the fields.
    if (read.widths[0] > maxDcBits || !acFit ||
        bitsOfWidths(read.widths) > static_cast<int>(8 * read.blockBytes)) {
        return KSV_ERROR_XFER_DATA_INVALID_HEADER;
    }
    *info = read;
    return KSV_SUCCEEDED;
}

// Colour width 10: line length 10 gives 30, 20 gives 0 and 40 gives 40; monochrome 10 gives 10.
ptrdiff_t destinationPitch(int lineLength, int width, bool color) {
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(width) * (color ? 3 : 1);
    if (color && lineLength == width) {
        return rowBytes;
    }
    return lineLength >= rowBytes ? lineLength : 0;
}

}  // namespace ksvsim::codec
