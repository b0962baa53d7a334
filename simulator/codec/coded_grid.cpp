#include "coded_grid.h"

#include <algorithm>

namespace ksvsim::codec {

namespace {

// The last index below `size` with the parity of `parity`, or size - 1 when there is none.
int lastOfParity(int size, int parity) {
    const int last = size - 1;
    if ((last & 1) == parity || last == 0) {
        return last;
    }
    return last - 1;
}

}  // namespace

std::vector<uint8_t> codedGrid(const ImageInfo &info, const uint8_t *picture) {
    std::vector<uint8_t> grid(static_cast<size_t>(info.codedWidth) * info.codedHeight);
    if (!info.color) {
        for (int y = 0; y < info.codedHeight; ++y) {
            const uint8_t *source =
                picture + static_cast<size_t>(std::min(y, info.height - 1)) * info.width;
            uint8_t *row = grid.data() + static_cast<size_t>(y) * info.codedWidth;
            std::copy(source, source + info.width, row);
            std::fill(row + info.width, row + info.codedWidth, source[info.width - 1]);
        }
        return grid;
    }
    const int planeWidth = (info.width + 1) / 2;
    const int planeHeight = (info.height + 1) / 2;
    const int quadrantWidth = info.codedWidth / 2;
    const int quadrantHeight = info.codedHeight / 2;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const int dx = quadrant & 1;
        const int dy = quadrant >> 1;
        const int lastX = lastOfParity(info.width, dx);
        const int lastY = lastOfParity(info.height, dy);
        for (int py = 0; py < quadrantHeight; ++py) {
            const int y = std::min(2 * std::min(py, planeHeight - 1) + dy, lastY);
            const uint8_t *source = picture + static_cast<size_t>(y) * info.width;
            uint8_t *row = grid.data() +
                           static_cast<size_t>(dy * quadrantHeight + py) * info.codedWidth +
                           dx * quadrantWidth;
            for (int px = 0; px < quadrantWidth; ++px) {
                row[px] = source[std::min(2 * std::min(px, planeWidth - 1) + dx, lastX)];
            }
        }
    }
    return grid;
}

}  // namespace ksvsim::codec
