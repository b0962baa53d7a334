// libmerclib.so's codec entry: the table of codec functions that libksvlib.so looks up.
#include "camera_images.h"
#include "components/codec_interface.h"
#include "components/component.h"
#include "image_decoder.h"
#include "image_encoder.h"
#include "image_format.h"
#include "scene.h"
#include "worker_pool.h"

namespace ksvsim::codec {

namespace {

// Encodes caller-given pixels. An unsupported device code or size is rejected with
// KSV_ERROR_ILLEGAL_ARG before out is touched.
KSVRESULT encodeGiven(int deviceCode, int width, int height, const uint8_t *pixels,
                      const uint16_t *table, uint8_t *out) {
    ImageInfo info;
    if (!imageGeometry(deviceCode, width, height, &info)) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    encodeImage(info, pixels, table, out);
    return KSV_SUCCEEDED;
}

// Only the sizes are checked here. Any sizes of at least 1 by 1 render, with no device geometry
// involved.
KSVRESULT renderGiven(int width, int height, bool color, uint32_t sequenceNo, uint8_t *out) {
    if (width < 1 || height < 1) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    renderScene(width, height, color, sequenceNo, out);
    return KSV_SUCCEEDED;
}

// Codes the scene's frame `sequenceNo` through the kept still coding for that geometry and table.
// The first call for a new size, model or table builds it, so it takes much longer than later
// ones.
KSVRESULT encodeCamera(int deviceCode, int width, int height, const uint16_t *table,
                       uint32_t sequenceNo, uint8_t *out) {
    ImageInfo info;
    if (!imageGeometry(deviceCode, width, height, &info)) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    codeCameraImage(info, table, sequenceNo, out);
    return KSV_SUCCEEDED;
}

KSVRESULT decodePixelsEntry(const uint8_t *image, const ImageInfo *info,
                            const PixelRequest *request) {
    return decodePixels(image, *info, *request);
}

KSVRESULT decodeCoefficientsEntry(const uint8_t *image, const ImageInfo *info, int16_t *destination,
                                  int x, int y, int width, int height, int lineBytes,
                                  const uint16_t *table) {
    return decodeCoefficients(image, *info, destination, x, y, width, height, lineBytes, table);
}

KSVRESULT decodeDcEntry(const uint8_t *image, const ImageInfo *info, uint8_t *destination, int bx,
                        int by, int countX, int countY) {
    return decodeDc(image, *info, destination, bx, by, countX, countY);
}

KSVRESULT readHeaderEntry(const uint8_t *image, int deviceCode, ImageInfo *info) {
    return readImageHeader(image, deviceCode, info);
}

// Runs the caller's C callback once per part index on the shared pool, with the codec's thread
// count. `context` is passed through unchanged.
void runPartsEntry(int parts, void (*part)(void *context, int index), void *context) {
    WorkerPool::shared().run(parts, codecThreads(), [&](int index) { part(context, index); });
}

unsigned workerThreadsEntry() {
    return static_cast<unsigned>(WorkerPool::shared().liveWorkers());
}

// Aggregate initialization is positional: the entries must stay in the order of CodecInterface's
// members, and the version first.
constexpr CodecInterface codecInterface = {
    codecInterfaceVersion, imageSize,     readHeaderEntry,    encodeGiven,
    renderGiven,           encodeCamera,  decodePixelsEntry,  decodeCoefficientsEntry,
    decodeDcEntry,         runPartsEntry, workerThreadsEntry,
};

}  // namespace

}  // namespace ksvsim::codec

// The exported C entry that libksvlib.so looks up. It returns the address of a constant with
// static storage, so the table stays valid while the library is loaded.
KSVSIM_COMPONENT_API const ksvsim::CodecInterface *MERCLIB_CodecInterface(void) {
    return &ksvsim::codec::codecInterface;
}
