// Frames of the virtual cameras, for the transfer: how big one is, and one rendered and coded as
// the camera delivers it. Safe to call from any thread, also before KSV_Initialize.
#ifndef KSVSIM_CAMERA_FRAMES_H
#define KSVSIM_CAMERA_FRAMES_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "frames/frame_format.h"
#include "ksvlib.h"

namespace ksvsim {

// Bytes of one frame of the model with that device code (KSV_DEVICECODE_*) at width x height;
// 0 when the model is unknown, the size cannot be coded or the codec library is missing.
uint32_t cameraFrameSize(int deviceCode, int width, int height);

// Renders the scene of frame stamp.sequenceNo as the camera sees it (colour cameras through
// their Bayer filter) and codes it with the camera's table into out. KSV_ERROR_ILLEGAL_ARG for
// an unknown model or size, or when outSize is smaller than cameraFrameSize;
// KSV_ERROR_MODULE_LOAD when the codec library is missing.
KSVRESULT renderCameraFrame(int deviceCode, int width, int height, const uint16_t *table,
                            const FrameStamp &stamp, uint8_t *out, size_t outSize);

// Calls part(i) for every i in [0, parts) on the codec's worker threads and the caller's; on
// the caller's alone when the codec library is missing.
void runFrameParts(int parts, const std::function<void(int)> &part);

}  // namespace ksvsim

#endif
