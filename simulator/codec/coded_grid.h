// The picture as the codec codes it: the monochrome picture padded to multiples of 8, or the
// four planes of a Bayer mosaic laid out as quadrants (see image_format.h).
#ifndef KSVSIM_CODEC_CODED_GRID_H
#define KSVSIM_CODEC_CODED_GRID_H

#include <cstdint>
#include <vector>

#include "components/codec_interface.h"

namespace ksvsim::codec {

// The picture's pixels (one byte each) arranged as the codedWidth x codedHeight grid of info.
std::vector<uint8_t> codedGrid(const ImageInfo &info, const uint8_t *picture);

// The picture column that grid column gx shows, and the picture row that grid row gy shows
// (for colour, the mosaic's).
int gridSourceColumn(const ImageInfo &info, int gx);
int gridSourceRow(const ImageInfo &info, int gy);

// The quadrant (0 top left .. 3 bottom right) that holds the samples at mosaic (x, y).
inline int quadrantOf(int x, int y) {
    return (y & 1) * 2 + (x & 1);
}

}  // namespace ksvsim::codec

#endif
