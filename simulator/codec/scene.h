// The synthetic scene that every virtual camera looks at: a smoothly shaded background, a
// dark wedge with a straight slanted edge, a row of bars, a shaded disc that moves from frame to
// frame and the frame's sequence number in seven-segment digits. Edges are soft over about two
// pixels, as a lens would leave them.
#ifndef KSVSIM_CODEC_SCENE_H
#define KSVSIM_CODEC_SCENE_H

#include <cstdint>

namespace ksvsim::codec {

// The scene of frame `sequenceNo` as width x height pixels: one byte a pixel (luminance) or,
// for colour, blue, green, red.
void renderScene(int width, int height, bool color, uint32_t sequenceNo, uint8_t *out);

// The scene as a colour camera's sensor samples it: an RGGB Bayer mosaic, one byte a pixel.
void renderMosaic(int width, int height, uint32_t sequenceNo, uint8_t *out);

}  // namespace ksvsim::codec

#endif
