/*
 * Builds the grid that the codec codes from a picture of one byte per pixel. For monochrome, the
 * picture is copied and padded right and down by repeating its last column and row. For colour,
 * the left (top) half of the grid takes the mosaic's even columns (rows) and the right (bottom)
 * half the odd ones, so each quadrant holds one Bayer plane, and each plane's last sample repeats
 * into the padding. gridSourceColumn and gridSourceRow expose this mapping, and codedGrid applies
 * it, working out the column map once for all rows.
 */
#include "coded_grid.h"

#include <algorithm>

namespace ksvsim::codec {

namespace {

// The last index below `size` with the parity of `parity`, or size - 1 when there is none.
int lastOfParity(int size, int parity) {
    const int last = size - 1;
    // last == 0 covers a size of 1, where no index of the other parity exists: size 1 with parity
    // 1 gives 0. Otherwise, size 5 with parity 1 gives last 4, which is even, so 3.
    if ((last & 1) == parity || last == 0) {
        return last;
    }
    return last - 1;
}

// The sample of plane `parity` (0 or 1 along one axis) that plane index p shows: the last one
// repeats into the padding.
int planeSource(int size, int p, int parity) {
    const int planeSize = (size + 1) / 2;
    // Size 5, parity 1: planeSize is 3, but the odd plane holds only 1 and 3, so p = 2 gives 5
    // clamped to 3, and any larger p does the same.
    return std::min(2 * std::min(p, planeSize - 1) + parity, lastOfParity(size, parity));
}

int gridSource(int size, int codedSize, bool color, int g) {
    if (!color) {
        return std::min(g, size - 1);
    }
    const int half = codedSize / 2;
    // Codeds size 16: g = 9 lies in the odd half, so p = 1 and the mosaic index is 2 * 1 + 1 = 3.
    const int parity = g >= half ? 1 : 0;
    return planeSource(size, g - parity * half, parity);
}

}  // namespace

int gridSourceColumn(const ImageInfo &info, int gx) {
    return gridSource(info.width, info.codedWidth, info.color, gx);
}

int gridSourceRow(const ImageInfo &info, int gy) {
    return gridSource(info.height, info.codedHeight, info.color, gy);
}

std::vector<uint8_t> codedGrid(const ImageInfo &info, const uint8_t *picture) {
    std::vector<uint8_t> grid(static_cast<size_t>(info.codedWidth) * info.codedHeight);
    if (!info.color) {
        for (int y = 0; y < info.codedHeight; ++y) {
            const uint8_t *source =
                picture + static_cast<size_t>(std::min(y, info.height - 1)) * info.width;
            uint8_t *row = grid.data() + static_cast<size_t>(y) * info.codedWidth;
            std::copy(source, source + info.width, row);
            // Grid rows below the picture reuse its last row, since the source row is clamped.
            std::fill(row + info.width, row + info.codedWidth, source[info.width - 1]);
        }
        return grid;
    }
    std::vector<int> columns(static_cast<size_t>(info.codedWidth));
    for (int gx = 0; gx < info.codedWidth; ++gx) {
        columns[static_cast<size_t>(gx)] = gridSourceColumn(info, gx);
    }
    for (int gy = 0; gy < info.codedHeight; ++gy) {
        const uint8_t *source = picture + static_cast<size_t>(gridSourceRow(info, gy)) * info.width;
        uint8_t *row = grid.data() + static_cast<size_t>(gy) * info.codedWidth;
        for (int gx = 0; gx < info.codedWidth; ++gx) {
            row[gx] = source[columns[static_cast<size_t>(gx)]];
        }
    }
    return grid;
}

}  // namespace ksvsim::codec
