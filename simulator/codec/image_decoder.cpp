/*
 * Decodes coded images three ways: pixels of a region, dequantized coefficients of whole blocks,
 * and one byte per block from the DC alone. For monochrome pixels, block rows of the coded grid
 * are shared out to the worker pool, and blocks cut by the region's edge are decoded into a tile
 * and cropped. For colour, PlaneWindow first decodes the blocks of all four Bayer planes that
 * cover the region plus a one-pixel margin. The rows are then split into bands, each with its own
 * MosaicRows, which rebuilds mosaic rows from the planes with mirrored edges and passes three at a
 * time to the demosaic kernel and then the gain tables.
 */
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

// The blocks follow the header directly, row by row, blocksAcross blocks to a row.
const uint8_t *blocksOf(const uint8_t *image) {
    return image + imageHeaderBytes;
}

int blocksAcross(const ImageInfo &info) {
    return info.codedWidth / 8;
}

// The comparisons subtract x from the area instead of adding it to width, a sum that could
// overflow int for large arguments.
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
    // The window's lines within this block row: with top 5 and height 10, block row 0 gives lines
    // [5, 8) and block row 1 gives [0, 7).
    const int firstLine = std::max(top, rowTop) - rowTop;
    const int endLine = std::min(top + height, rowTop + 8) - rowTop;
    const int firstColumn = left / 8;
    // Every block the window touches: left 5 and width 10 give columns 0 and 1.
    const int endColumn = (left + width + 7) / 8;
    const uint8_t *rowBlocks =
        plan.blocks + static_cast<size_t>(blockRow) * blocksAcross(info) * plan.blockBytes;
    uint8_t *rowOut = out + (rowTop + firstLine - top) * pitch;

    // The blocks that the window covers whole, if any: [wholeFirst, wholeEnd).
    int wholeFirst = 0;
    int wholeEnd = 0;
    // Blocks are decoded in place only when all 8 lines fall inside the window. The run then spans
    // ceil(left / 8) to floor((left + width) / 8): left 5 and width 20 give blocks 1 and 2, that
    // is pixels 8..23. The max keeps the count at 0 when the window lies inside one block (left 5,
    // width 2).
    if (firstLine == 0 && endLine == 8) {
        wholeFirst = (left + 7) / 8;
        wholeEnd = std::max(wholeFirst, (left + width) / 8);
        // The run's first block starts 8 * wholeFirst - left pixels into the window's line.
        kernels.decodeRun(plan, rowBlocks + static_cast<size_t>(wholeFirst) * plan.blockBytes,
                          wholeEnd - wholeFirst, rowOut + 8 * wholeFirst - left, pitch);
    }
    for (int column = firstColumn; column < endColumn; ++column) {
        if (column >= wholeFirst && column < wholeEnd) {
            continue;
        }
        // A partial block is decoded whole into the tile, at pitch 8, and only its overlap [from,
        // to) with the window is copied, line by line.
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
    // Each task decodes one block row. The rows write disjoint lines of out, so tasks share no
    // output.
    const int rows = (top + height + 7) / 8 - firstRow;
    const int used = threadsFor(static_cast<long long>(rows) * ((width + 7) / 8), 128, threads);
    WorkerPool::shared().run(rows, used, [&](int row) {
        decodeBlockRow(plan, info, firstRow + row, left, top, width, height, out, pitch);
    });
}

// Mirrors an index at the picture's edges, which keeps its Bayer parity.
int mirror(int i, int size) {
    // Only one reflection is done, so i must lie within size - 1 of the edges. With size 10, -1
    // maps to 1 and 10 to 8; an odd index stays odd and an even one even. A size of 0 or 1 maps
    // everything to 0.
    if (size < 2) {
        return 0;
    }
    return i < 0 ? -i : (i >= size ? 2 * size - 2 - i : i);
}

// Lookup tables for each output channel, indexed by the demosaiced byte.
struct GainTables {
    bool unit = true;  // every gain 1: the tables change nothing
    uint8_t blue[256];
    uint8_t green[256];
    uint8_t red[256];
};

// Each entry is v * gain rounded half up and capped at 255 (gain 1.5: v = 3 gives 5). unit stays
// true only while every entry equals its index.
void fillGain(uint8_t *table, double gain, bool *unit) {
    for (int v = 0; v < 256; ++v) {
        table[v] = static_cast<uint8_t>(std::min(255.0, std::floor(v * gain + 0.5)));
        *unit = *unit && table[v] == v;
    }
}

// The four Bayer planes of a region, decoded whole blocks at a time.
class PlaneWindow {
  public:
    // Mosaic bounds are halved into plane coordinates and widened to whole blocks. mosaicLeft 37
    // and mosaicRight 70 give plane columns 18..35, so left 16 and width 24, which covers plane
    // columns 16..39. pixels holds the four planes one after another, each width x height.
    PlaneWindow(const ImageInfo &info, int mosaicLeft, int mosaicTop, int mosaicRight,
                int mosaicBottom)
        : left(8 * (mosaicLeft / 2 / 8)),
          top(8 * (mosaicTop / 2 / 8)),
          width(8 * (mosaicRight / 2 / 8) + 8 - left),
          height(8 * (mosaicBottom / 2 / 8) + 8 - top),
          quadrantWidth(info.codedWidth / 2),
          quadrantHeight(info.codedHeight / 2),
          pixels(static_cast<size_t>(4) * width * height) {}

    // Each task is one block row of one quadrant: part / rows picks the quadrant and part % rows
    // the row. Right and bottom quadrants are offset by half the coded grid. The window lies on
    // block boundaries, so decodeBlockRow decodes all of it in place.
    void decode(const DecodePlan &plan, const ImageInfo &info, int threads) {
        const int rows = height / 8;
        const int used = threadsFor(static_cast<long long>(4) * rows * (width / 8), 128, threads);
        WorkerPool::shared().run(4 * rows, used, [&](int part) {
            const int quadrant = part / rows;
            const int gridLeft = (quadrant & 1) * quadrantWidth + left;
            const int gridTop = (quadrant >> 1) * quadrantHeight + top;
            decodeBlockRow(plan, info, gridTop / 8 + part % rows, gridLeft, gridTop, width, height,
                           plane(quadrant), width);
        });
    }

    // Mosaic row y (inside the window) at columns [from, to) into out, which must also lie
    // inside the window: the samples of its two planes, interleaved.
    void mosaicRow(int y, int from, int to, uint8_t *out) const {
        // The plane pointers are offset by -left, so plane column x / 2 can be indexed directly.
        // Quadrant 2 * (y & 1) holds this row parity's even columns and the next quadrant its odd
        // ones.
        const size_t offset = static_cast<size_t>(y / 2 - top) * width;
        const uint8_t *even = plane(2 * (y & 1)) + offset - left;
        const uint8_t *odd = plane(2 * (y & 1) + 1) + offset - left;
        int x = from;
        // Starting at an odd x, one odd sample is emitted first, so that even[x / 2] and odd[x /
        // 2] form each pair that follows.
        if (x & 1) {
            *out++ = odd[x / 2];
            ++x;
        }
        typedef uint8_t Bytes __attribute__((vector_size(16)));
        // Indices 0..15 pick from a and 16..31 from b, so the outputs alternate even and odd
        // samples: 16 of each give 32 mosaic pixels.
        constexpr Bytes lowHalf = {0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23};
        constexpr Bytes highHalf = {8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31};
        for (; x + 32 <= to; x += 32, out += 32) {
            Bytes a;
            Bytes b;
            std::memcpy(&a, even + x / 2, sizeof a);
            std::memcpy(&b, odd + x / 2, sizeof b);
            const Bytes low = __builtin_shuffle(a, b, lowHalf);
            const Bytes high = __builtin_shuffle(a, b, highHalf);
            std::memcpy(out, &low, sizeof low);
            std::memcpy(out + 16, &high, sizeof high);
        }
        // The tail of fewer than 32 pixels is interleaved one sample at a time.
        for (; x < to; ++x) {
            *out++ = (x & 1) ? odd[x / 2] : even[x / 2];
        }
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

// Mosaic rows of the output's columns [x - 1, x + width] with the picture's edges mirrored,
// kept for the next output rows as a band of rows is demosaiced top down.
class MosaicRows {
  public:
    MosaicRows(const PlaneWindow &planes, const ImageInfo &info, int x, int width)
        : planes(planes), info(info), x(x), width(width) {
        for (auto &row : rows) {
            // Column x - 1 is kept at index 0, so each row holds the width + 2 columns x - 1
            // through x + width.
            row.resize(static_cast<size_t>(width) + 2 + 32);
        }
    }

    // Rows y - 1, y, y + 1 (mirrored at the picture's edges).
    void moveTo(int y, const uint8_t *(&out)[3]) {
        for (int r = 0; r < 3; ++r) {
            // Row y lies inside the picture and is not mirrored. out[r] points one past the start,
            // so out[r][-1] is column x - 1.
            const int wanted = r == 1 ? y : mirror(y + r - 1, info.height);
            out[r] = fetch(wanted) + 1;
        }
    }

  private:
    // Holds up to three rows. held starts at -10, which no requested row (0 or more) can equal, so
    // the first fetches always build their rows.
    const uint8_t *fetch(int y) {
        for (int slot = 0; slot < 3; ++slot) {
            if (held[slot] == y) {
                return rows[slot].data();
            }
        }
        // Replace the row furthest from y: rows are asked for top down.
        int slot = 0;
        for (int s = 1; s < 3; ++s) {
            if (std::abs(held[s] - y) > std::abs(held[slot] - y)) {
                slot = s;
            }
        }
        uint8_t *row = rows[slot].data();
        // The columns are clamped to the picture; PlaneWindow was sized for exactly this range, as
        // mosaicRow requires.
        const int from = std::max(0, x - 1);
        const int to = std::min(info.width, x + width + 1);
        planes.mosaicRow(y, from, to, row + (from - (x - 1)));
        // At the left edge, column -1 is filled from mirrored column 1, which has the same parity.
        if (x == 0) {
            const int mirrored = mirror(-1, info.width);
            planes.mosaicRow(y, mirrored, mirrored + 1, row);
        }
        // At the right edge, column info.width is filled from info.width - 2.
        if (x + width == info.width) {
            const int mirrored = mirror(info.width, info.width);
            planes.mosaicRow(y, mirrored, mirrored + 1, row + width + 1);
        }
        held[slot] = y;
        return row;
    }

    const PlaneWindow &planes;
    const ImageInfo &info;
    const int x;
    const int width;
    std::vector<uint8_t> rows[3];
    int held[3] = {-10, -10, -10};
};

// One output row: demosaiced by the block kernels, then each channel through its gain.
void demosaicRow(const uint8_t *up, const uint8_t *row, const uint8_t *down,
                 const GainTables &gains, int y, int x, int width, uint8_t *out) {
    // Only the parity of y is passed on, as a flag that is true for even rows.
    blockKernels().demosaicRow(up, row, down, x, (y & 1) == 0, width, out);
    // Skipped when all three tables are identities, as each then leaves the bytes unchanged.
    if (!gains.unit) {
        for (int i = 0; i < width; ++i, out += 3) {
            out[0] = gains.blue[out[0]];
            out[1] = gains.green[out[1]];
            out[2] = gains.red[out[2]];
        }
    }
}

KSVRESULT decodeColor(const DecodePlan &plan, const ImageInfo &info, const PixelRequest &request,
                      ptrdiff_t pitch) {
    GainTables gains;
    fillGain(gains.blue, request.gains.blue, &gains.unit);
    fillGain(gains.green, request.gains.green, &gains.unit);
    fillGain(gains.red, request.gains.red, &gains.unit);
    // The margin of one mosaic pixel on each side, clamped to the picture, gives the demosaic its
    // neighbours; these bounds are the same columns MosaicRows fetches.
    PlaneWindow planes(info, std::max(0, request.x - 1), std::max(0, request.y - 1),
                       std::min(info.width - 1, request.x + request.width),
                       std::min(info.height - 1, request.y + request.height));
    // The planes must be decoded before any band reads them.
    planes.decode(plan, info, request.threads);
    const int threads =
        threadsFor(static_cast<long long>(request.width) * request.height, 16384, request.threads);
    // Band b covers lines [height * b / bands, height * (b + 1) / bands): height 10 in 4 bands
    // gives 0-2, 2-5, 5-7 and 7-10.
    const int bands = std::min(request.height, 4 * threads);
    WorkerPool::shared().run(bands, threads, [&](int band) {
        // Each band gets its own row cache, because fetch overwrites rows as it goes.
        MosaicRows rows(planes, info, request.x, request.width);
        for (int line = request.height * band / bands; line < request.height * (band + 1) / bands;
             ++line) {
            const uint8_t *around[3];
            rows.moveTo(request.y + line, around);
            demosaicRow(around[0], around[1], around[2], gains, request.y + line, request.x,
                        request.width, request.destination + line * pitch);
        }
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
    // A pitch of 0 marks a line length the region cannot use.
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
    // Whole blocks are written, so a destination row must hold width rounded up to 8 values: width
    // 10 needs 16 values, at least 32 bytes. The region's corner must lie on the block grid.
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
            // readBlock returns the block's AC shift along with its 64 values.
            const int shift =
                readBlock(blocksOf(image) + index * info.blockBytes, info.blockBytes, layout, v);
            int16_t *tile = destination + static_cast<ptrdiff_t>(8 * j) * lineValues + 8 * i;
            for (int k = 0; k < 64; ++k) {
                // The DC is always dequantized at shift 0. Coefficient k goes to row k / 8 and
                // column k % 8 of the block's 8 x 8 tile.
                tile[(k / 8) * lineValues + k % 8] = dequantize(v[k], k == 0 ? 0 : shift, table[k]);
            }
        }
    }
    return KSV_SUCCEEDED;
}

KSVRESULT decodeDc(const uint8_t *image, const ImageInfo &info, uint8_t *destination, int bx,
                   int by, int countX, int countY) {
    // Bounds are checked by subtraction, like regionInside. An empty count succeeds before
    // destination is checked, so it may then be null.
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
            // The block is copied into a zeroed buffer of paddedBlockBytes, and readField reads
            // from this copy, not from the image.
            uint8_t padded[paddedBlockBytes] = {};
            std::memcpy(padded, blocksOf(image) + index * info.blockBytes, info.blockBytes);
            const int32_t v =
                readField(padded, layout.byteOffset[0], layout.leftShift[0], layout.rightShift[0]);
            // For example, dc 20 gives 1048 >> 3 = 131, which is 130.5 rounded up; a dc below
            // -1028 gives a negative value that clamps to 0.
            const int dc = dequantize(v, 0, info.cameraTable[0]);
            // round(dc / 8 + 128) with halves up is floor((dc + 1028) / 8)
            destination[static_cast<size_t>(j) * countX + i] =
                static_cast<uint8_t>(std::clamp((dc + 1028) >> 3, 0, 255));
        }
    }
    return KSV_SUCCEEDED;
}

}  // namespace ksvsim::codec
