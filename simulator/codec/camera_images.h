// The images a virtual camera delivers, coded fast enough for the camera's frame rate.
//
// Only the disc and the digits of the scene change from frame to frame. So for each picture
// size, model and table the coder keeps the image of the still scene, coded once with field
// widths picked from frame 0, and per frame codes only the blocks that the disc reaches; the
// blocks that the digits reach are kept, coded, for each value of the digits they show. Every
// block holds the bytes that coding the frame's whole picture with those widths would give it,
// so a frame decodes to the scene of its sequence number as any coded picture does.
#ifndef KSVSIM_CODEC_CAMERA_IMAGES_H
#define KSVSIM_CODEC_CAMERA_IMAGES_H

#include <cstdint>

#include "components/codec_interface.h"

namespace ksvsim::codec {

// Codes the scene of frame `sequenceNo` as the camera of the geometry in `info` sees it (colour
// cameras through their Bayer filter) with the camera's table into out (info.size bytes).
void codeCameraImage(const ImageInfo &info, const uint16_t *table, uint32_t sequenceNo,
                     uint8_t *out);

}  // namespace ksvsim::codec

#endif
