#include "image_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "block_kernels.h"
#include "block_layout.h"
#include "coded_grid.h"
#include "image_format.h"
#include "worker_pool.h"

namespace ksvsim::codec {

namespace {

const uint8_t *blocksOf(const uint8_t *image) {
    return image + imageHeaderBytes;
}

int blocksAcross(const ImageInfo &info) {
    return info.codedWidth / 8;
}

bool regionInside(int x, int y, int width, int height, int areaWidth, int areaHeight) {
    return x >= 0 && y >= 0 && width >= 1 && height >= 1 && width <= areaWidth - x &&
           height <= areaHeight - y;
}

// Decodes grid blocks [firstColumn, endColumn) of block row `blockRow`, cropped to the window
// [left, left + width) x [top, top + height) of grid pixels, into out (the window's corner).
// Blocks that the window covers whole are decoded in place; the others through a tile.
void decodeBlockRow(const DecodePlan &plan, const ImageInfo &info, int blockRow, int left, int top,
                    int width, int height, uint8_t *out, ptrdiff_t pitch) {
    const BlockKernels &kernels = blockKernels();
    const int rowTop = 8 * blockRow;
    const int firstLine = std::max(top, rowTop) - rowTop;
    const int endLine = std::min(top + height, rowTop + 8) - rowTop;
    const int firstColumn = left / 8;
    const int endColumn = (left + width + 7) / 8;
    const uint8_t *rowBlocks =
        plan.blocks + static_cast<size_t>(blockRow) * blocksAcross(info) * plan.blockBytes;
    uint8_t *rowOut = out + (rowTop + firstLine - top) * pitch;

    // The blocks that the window covers whole, if any: [wholeFirst, wholeEnd).
    int wholeFirst = 0;
    int wholeEnd = 0;
    if (firstLine == 0 && endLine == 8) {
        wholeFirst = (left + 7) / 8;
        wholeEnd = std::max(wholeFirst, (left + width) / 8);
        kernels.decodeRun(plan, rowBlocks + static_cast<size_t>(wholeFirst) * plan.blockBytes,
                          wholeEnd - wholeFirst, rowOut + 8 * wholeFirst - left, pitch);
    }
    for (int column = firstColumn; column < endColumn; ++column) {
        if (column >= wholeFirst && column < wholeEnd) {
            continue;
        }
        uint8_t tile[64];
        kernels.decodeRun(plan, rowBlocks + static_cast<size_t>(column) * plan.blockBytes, 1, tile,
                          8);
        const int from = std::max(left, 8 * column);
        const int to = std::min(left + width, 8 * column + 8);
        for (int line = firstLine; line < endLine; ++line) {
            std::memcpy(rowOut + (line - firstLine) * pitch + (from - left),
                        tile + 8 * line + (from - 8 * column), static_cast<size_t>(to - from));
        }
    }
}

// Decodes the window of grid pixels [left, left + width) x [top, top + height) into out.
void decodeWindow(const DecodePlan &plan, const ImageInfo &info, int left, int top, int width,
                  int height, uint8_t *out, ptrdiff_t pitch, int threads) {
    const int firstRow = top / 8;
    const int rows = (top + height + 7) / 8 - firstRow;
    WorkerPool::shared().run(rows, threads, [&](int row) {
        decodeBlockRow(plan, info, firstRow + row, left, top, width, height, out, pitch);
    });
}

// Mirrors an index at the picture's edges, which keeps its Bayer parity.
int mirror(int i, int size) {
    if (size < 2) {
        return 0;
    }
    return i < 0 ? -i : (i >= size ? 2 * size - 2 - i : i);
}

struct GainTables {
    uint8_t blue[256];
    uint8_t green[256];
    uint8_t red[256];
};

void fillGain(uint8_t *table, double gain) {
    for (int v = 0; v < 256; ++v) {
        table[v] = static_cast<uint8_t>(std::min(255.0, std::floor(v * gain + 0.5)));
    }
}

// The four Bayer planes of a region, decoded whole blocks at a time.
class PlaneWindow {
  public:
    PlaneWindow(const ImageInfo &info, int mosaicLeft, int mosaicTop, int mosaicRight,
                int mosaicBottom)
        : left(8 * (mosaicLeft / 2 / 8)),
          top(8 * (mosaicTop / 2 / 8)),
          width(8 * (mosaicRight / 2 / 8) + 8 - left),
          height(8 * (mosaicBottom / 2 / 8) + 8 - top),
          quadrantWidth(info.codedWidth / 2),
          quadrantHeight(info.codedHeight / 2),
          pixels(static_cast<size_t>(4) * width * height) {}

    void decode(const DecodePlan &plan, const ImageInfo &info, int threads) {
        const int rows = height / 8;
        WorkerPool::shared().run(4 * rows, threads, [&](int part) {
            const int quadrant = part / rows;
            const int gridLeft = (quadrant & 1) * quadrantWidth + left;
            const int gridTop = (quadrant >> 1) * quadrantHeight + top;
            decodeBlockRow(plan, info, gridTop / 8 + part % rows, gridLeft, gridTop, width, height,
                           plane(quadrant), width);
        });
    }

    // The mosaic sample at (x, y), which must lie inside the window.
    uint8_t sample(int x, int y) const {
        return plane(quadrantOf(x, y))[(y / 2 - top) * width + (x / 2 - left)];
    }

  private:
    const uint8_t *plane(int quadrant) const {
        return pixels.data() + static_cast<size_t>(quadrant) * width * height;
    }
    uint8_t *plane(int quadrant) {
        return pixels.data() + static_cast<size_t>(quadrant) * width * height;
    }

    const int left;  // plane pixels
    const int top;
    const int width;
    const int height;
    const int quadrantWidth;
    const int quadrantHeight;
    std::vector<uint8_t> pixels;
};

// Bilinear demosaicing of one output row: each colour is the pixel's own sample or the mean of
// its nearest samples of that colour (rounded half up). The three mosaic rows around the row are
// gathered first, a chunk of columns at a time, with the picture's edges mirrored.
void demosaicRow(const PlaneWindow &planes, const ImageInfo &info, const GainTables &gains, int y,
                 int x, int width, uint8_t *out) {
    constexpr int chunk = 256;
    uint8_t rows[3][chunk + 2];
    const int sourceRows[3] = {mirror(y - 1, info.height), y, mirror(y + 1, info.height)};
    for (int start = x; start < x + width; start += chunk) {
        const int count = std::min(chunk, x + width - start);
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; i < count + 2; ++i) {
                rows[r][i] = planes.sample(mirror(start - 1 + i, info.width), sourceRows[r]);
            }
        }
        const uint8_t *up = rows[0] + 1;
        const uint8_t *row = rows[1] + 1;
        const uint8_t *down = rows[2] + 1;
        for (int i = 0; i < count; ++i, out += 3) {
            const int own = row[i];
            const int across = (row[i - 1] + row[i + 1] + 1) >> 1;
            const int vertical = (up[i] + down[i] + 1) >> 1;
            int red;
            int green;
            int blue;
            switch (quadrantOf(start + i, y)) {
                case 0:  // red site
                    red = own;
                    green = (row[i - 1] + row[i + 1] + up[i] + down[i] + 2) >> 2;
                    blue = (up[i - 1] + up[i + 1] + down[i - 1] + down[i + 1] + 2) >> 2;
                    break;
                case 1:  // green on a red row
                    red = across, green = own, blue = vertical;
                    break;
                case 2:  // green on a blue row
                    red = vertical, green = own, blue = across;
                    break;
                default:  // blue site
                    red = (up[i - 1] + up[i + 1] + down[i - 1] + down[i + 1] + 2) >> 2;
                    green = (row[i - 1] + row[i + 1] + up[i] + down[i] + 2) >> 2;
                    blue = own;
                    break;
            }
            out[0] = gains.blue[blue];
            out[1] = gains.green[green];
            out[2] = gains.red[red];
        }
    }
}

KSVRESULT decodeColor(const DecodePlan &plan, const ImageInfo &info, const PixelRequest &request,
                      ptrdiff_t pitch) {
    GainTables gains;
    fillGain(gains.blue, request.gains.blue);
    fillGain(gains.green, request.gains.green);
    fillGain(gains.red, request.gains.red);
    PlaneWindow planes(info, std::max(0, request.x - 1), std::max(0, request.y - 1),
                       std::min(info.width - 1, request.x + request.width),
                       std::min(info.height - 1, request.y + request.height));
    planes.decode(plan, info, request.threads);
    WorkerPool::shared().run(request.height, request.threads, [&](int line) {
        demosaicRow(planes, info, gains, request.y + line, request.x, request.width,
                    request.destination + line * pitch);
    });
    return KSV_SUCCEEDED;
}

}  // namespace

KSVRESULT decodePixels(const uint8_t *image, const ImageInfo &info, const PixelRequest &request) {
    if (request.destination == nullptr || request.table == nullptr ||
        !regionInside(request.x, request.y, request.width, request.height, info.width,
                      info.height) ||
        request.threads < 1 || request.threads > maxDecodeThreads) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    const ptrdiff_t pitch = destinationPitch(request.lineLength, request.width, info.color);
    if (pitch == 0) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    const DecodePlan plan = makeDecodePlan(info, blocksOf(image), request.table);
    if (info.color) {
        return decodeColor(plan, info, request, pitch);
    }
    decodeWindow(plan, info, request.x, request.y, request.width, request.height,
                 request.destination, pitch, request.threads);
    return KSV_SUCCEEDED;
}

KSVRESULT decodeCoefficients(const uint8_t *image, const ImageInfo &info, int16_t *destination,
                             int x, int y, int width, int height, int lineBytes,
                             const uint16_t *table) {
    if (destination == nullptr || table == nullptr || x % 8 != 0 || y % 8 != 0 ||
        !regionInside(x, y, width, height, info.codedWidth, info.codedHeight) ||
        lineBytes % 2 != 0 || lineBytes / 2 < ((width + 7) & ~7)) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    const FieldLayout layout = fieldLayout(info.widths);
    const ptrdiff_t lineValues = lineBytes / 2;
    for (int j = 0; j < (height + 7) / 8; ++j) {
        for (int i = 0; i < (width + 7) / 8; ++i) {
            const size_t index = static_cast<size_t>(y / 8 + j) * blocksAcross(info) + x / 8 + i;
            int32_t v[64];
            const int shift =
                readBlock(blocksOf(image) + index * info.blockBytes, info.blockBytes, layout, v);
            int16_t *tile = destination + static_cast<ptrdiff_t>(8 * j) * lineValues + 8 * i;
            for (int k = 0; k < 64; ++k) {
                tile[(k / 8) * lineValues + k % 8] = dequantize(v[k], k == 0 ? 0 : shift, table[k]);
            }
        }
    }
    return KSV_SUCCEEDED;
}

KSVRESULT decodeDc(const uint8_t *image, const ImageInfo &info, uint8_t *destination, int bx,
                   int by, int countX, int countY) {
    if (bx < 0 || by < 0 || countX < 0 || countY < 0 || countX > blocksAcross(info) - bx ||
        countY > info.codedHeight / 8 - by) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    if (countX == 0 || countY == 0) {
        return KSV_SUCCEEDED;
    }
    if (destination == nullptr) {
        return KSV_ERROR_ILLEGAL_ARG;
    }
    const FieldLayout layout = fieldLayout(info.widths);
    for (int j = 0; j < countY; ++j) {
        for (int i = 0; i < countX; ++i) {
            const size_t index = static_cast<size_t>(by + j) * blocksAcross(info) + bx + i;
            uint8_t padded[paddedBlockBytes] = {};
            std::memcpy(padded, blocksOf(image) + index * info.blockBytes, info.blockBytes);
            const int32_t v =
                readField(padded, layout.byteOffset[0], layout.leftShift[0], layout.rightShift[0]);
            const int dc = dequantize(v, 0, info.cameraTable[0]);
            // round(dc / 8 + 128) with halves up is floor((dc + 1028) / 8)
            destination[static_cast<size_t>(j) * countX + i] =
                static_cast<uint8_t>(std::clamp((dc + 1028) >> 3, 0, 255));
        }
    }
    return KSV_SUCCEEDED;
}

}  // namespace ksvsim::codec
