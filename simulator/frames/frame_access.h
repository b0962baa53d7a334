// Runs an SDK function's work on a checked frame: the codec found and the frame's headers valid.
#ifndef KSVSIM_FRAME_ACCESS_H
#define KSVSIM_FRAME_ACCESS_H

#include "codec_access.h"
#include "frame_format.h"

namespace ksvsim {

// body(const CodecInterface &, const FrameView &) gives the result when the frame is valid.
template <typename Body>
KSVRESULT withFrame(const uint8_t *source, Body &&body) {
    if (source == nullptr) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    const CodecInterface *codec = findCodec();
    if (codec == nullptr) {
        return KSV_ERROR_MODULE_LOAD;
    }
    FrameView view;
    if (const KSVRESULT result = viewFrame(*codec, source, &view)) {
        return result;
    }
    return body(*codec, view);
}

}  // namespace ksvsim

#endif
