/*
 * Sizes, renders and splits camera frames through the frame codec from findCodec. With no codec, a
 * frame's size is 0 and rendering gives KSV_ERROR_MODULE_LOAD, while the parts of a split still
 * run in turn on the calling thread.
 */
#include "camera_frames.h"

#include "frames/codec_access.h"

namespace ksvsim {

uint32_t cameraFrameSize(int deviceCode, int width, int height) {
    const CodecInterface *codec = findCodec();
    return codec == nullptr ? 0 : frameSize(*codec, deviceCode, width, height);
}

KSVRESULT renderCameraFrame(int deviceCode, int width, int height, const uint16_t *table,
                            const FrameStamp &stamp, uint8_t *out, size_t outSize) {
    const CodecInterface *codec = findCodec();
    if (codec == nullptr) {
        return KSV_ERROR_MODULE_LOAD;
    }
    const uint32_t size = frameSize(*codec, deviceCode, width, height);
    if (size == 0 || outSize < size || table == nullptr || out == nullptr) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    return encodeCameraFrame(*codec, TransferHeader{deviceCode, stamp}, width, height, table, out);
}

// The codec gets part's address as a void* context, and the lambda casts that context back to call
// part with each index; part must stay valid while the codec calls it.
void runFrameParts(int parts, const std::function<void(int)> &part) {
    const CodecInterface *codec = findCodec();
    if (codec == nullptr) {
        for (int i = 0; i < parts; ++i) {
            part(i);
        }
        return;
    }
    codec->runParts(
        parts,
        [](void *context, int index) {
            (*static_cast<const std::function<void(int)> *>(context))(index);
        },
        const_cast<std::function<void(int)> *>(&part));
}

}  // namespace ksvsim
