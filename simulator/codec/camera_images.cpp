#include "camera_images.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "coded_grid.h"
#include "image_encoder.h"
#include "image_format.h"
#include "process_instance.h"
#include "scene.h"
#include "worker_pool.h"

namespace ksvsim::codec {

namespace {

constexpr size_t keptCodings = 8;  // sizes, models and tables kept at once
constexpr int maxKeptDigits = 3;   // a block that more digits reach is coded every frame

// The picture columns (or rows) that one column (row) of blocks shows, first to last.
struct SourceRange {
    int first, last;
};

// One picture size, model and table: the still image and what each block depends on.
class StillCoding {
  public:
    StillCoding(const ImageInfo &geometry, const uint16_t *table);

    bool codes(const ImageInfo &geometry, const uint16_t *table) const {
        return info.deviceCode == geometry.deviceCode && info.width == geometry.width &&
               info.height == geometry.height && std::equal(table, table + 64, info.cameraTable);
    }

    void code(uint32_t sequenceNo, uint8_t *out);

  private:
    // A block that digits reach, with its coded bytes for each value of those digits. A
    // value's bytes are written once, under digitMutex, before its flag is set.
    struct DigitBlock {
        uint32_t index;
        int digits[maxKeptDigits];
        int digitCount;
        std::vector<uint8_t> coded;                      // blockBytes for each value
        std::unique_ptr<std::atomic<uint8_t>[]> filled;  // whether that value's bytes are there
    };

    // Codes the block of that frame; `stillShown` uses the still scene's pixels where the disc
    // does not change them.
    void codeBlock(const Scene::Moving &frame, uint32_t index, bool stillShown, uint8_t *out) const;
    bool discReaches(const Scene::Moving &frame, uint32_t index) const;

    ImageInfo info;
    Scene scene;
    int blocksAcross;
    int blocksDown;
    std::vector<int> columnSource;  // per grid column and row: the picture's
    std::vector<int> rowSource;
    std::vector<SourceRange> blockColumns;
    std::vector<SourceRange> blockRows;
    std::vector<uint8_t> stillPixels;  // each block's 64 pixels of the scene without the disc
    std::vector<uint8_t> still;
    std::optional<BlockCoder> coder;
    std::vector<uint32_t> uncachedDigitBlocks;  // reached by more digits than are kept

    std::mutex digitMutex;  // taken to write a digit block's bytes
    std::vector<DigitBlock> digitBlocks;
};

StillCoding::StillCoding(const ImageInfo &geometry, const uint16_t *table)
    : info(geometry),
      scene(geometry.width, geometry.height),
      blocksAcross(geometry.codedWidth / 8),
      blocksDown(geometry.codedHeight / 8) {
    std::copy(table, table + 64, info.cameraTable);
    for (int gx = 0; gx < info.codedWidth; ++gx) {
        columnSource.push_back(gridSourceColumn(info, gx));
    }
    for (int gy = 0; gy < info.codedHeight; ++gy) {
        rowSource.push_back(gridSourceRow(info, gy));
    }
    const auto ranges = [](const std::vector<int> &source, int count) {
        std::vector<SourceRange> out;
        for (int b = 0; b < count; ++b) {
            const auto [low, high] =
                std::minmax_element(source.begin() + 8 * b, source.begin() + 8 * b + 8);
            out.push_back({*low, *high});
        }
        return out;
    };
    blockColumns = ranges(columnSource, blocksAcross);
    blockRows = ranges(rowSource, blocksDown);

    // Widths from frame 0 as a whole; the still image without the disc.
    const auto render = [&](const Scene::Moving &frame) {
        std::vector<uint8_t> picture(static_cast<size_t>(info.width) * info.height);
        WorkerPool::shared().run(
            info.height,
            threadsFor(static_cast<long long>(info.width) * info.height, 16384, codecThreads()),
            [&](int y) {
                uint8_t *row = picture.data() + static_cast<size_t>(y) * info.width;
                for (int x = 0; x < info.width; ++x) {
                    row[x] =
                        info.color ? scene.mosaicAt(frame, x, y) : scene.luminanceAt(frame, x, y);
                }
            });
        return picture;
    };
    const Scene::Moving first = scene.moving(0);
    pickWidths(info, render(first).data(), table, info.widths);
    coder.emplace(info.widths, info.cameraTable, info.blockBytes);
    const uint32_t blocks = static_cast<uint32_t>(blocksAcross) * blocksDown;
    still.resize(info.size);
    writeImageHeader(info, still.data());
    stillPixels.resize(64 * static_cast<size_t>(blocks));
    const Scene::Moving empty = scene.withoutDisc(first.digits);
    WorkerPool::shared().run(
        static_cast<int>(blocksDown), threadsFor(blocks, 128, codecThreads()), [&](int by) {
            for (int bx = 0; bx < blocksAcross; ++bx) {
                const uint32_t index = static_cast<uint32_t>(by) * blocksAcross + bx;
                uint8_t *pixels = stillPixels.data() + 64 * static_cast<size_t>(index);
                scene.block(empty, info.color, columnSource.data() + 8 * bx,
                            rowSource.data() + 8 * by, nullptr, pixels);
                coder->code(pixels, 8, still.data() + imageHeaderBytes + index * info.blockBytes);
            }
        });

    for (uint32_t index = 0; index < blocks; ++index) {
        const PixelBox source = {
            blockColumns[index % blocksAcross].first, blockRows[index / blocksAcross].first,
            blockColumns[index % blocksAcross].last, blockRows[index / blocksAcross].last};
        DigitBlock block{index, {}, 0, {}, {}};
        bool tooMany = false;
        for (int i = 0; i < sceneDigitCount; ++i) {
            if (scene.digitTouches(i, source)) {
                if (block.digitCount == maxKeptDigits) {
                    tooMany = true;
                    break;
                }
                block.digits[block.digitCount++] = i;
            }
        }
        if (tooMany) {
            uncachedDigitBlocks.push_back(index);
        } else if (block.digitCount > 0) {
            size_t values = 1;
            for (int k = 0; k < block.digitCount; ++k) {
                values *= 10;
            }
            block.coded.resize(values * info.blockBytes);
            block.filled.reset(new std::atomic<uint8_t>[values]());
            digitBlocks.push_back(std::move(block));
        }
    }
}

void StillCoding::codeBlock(const Scene::Moving &frame, uint32_t index, bool stillShown,
                            uint8_t *out) const {
    uint8_t pixels[64];
    scene.block(frame, info.color, columnSource.data() + 8 * (index % blocksAcross),
                rowSource.data() + 8 * (index / blocksAcross),
                stillShown ? stillPixels.data() + 64 * static_cast<size_t>(index) : nullptr,
                pixels);
    coder->code(pixels, 8, out);
}

bool StillCoding::discReaches(const Scene::Moving &frame, uint32_t index) const {
    const SourceRange &columns = blockColumns[index % blocksAcross];
    const SourceRange &rows = blockRows[index / blocksAcross];
    return scene.discTouches(frame, {columns.first, rows.first, columns.last, rows.last});
}

void StillCoding::code(uint32_t sequenceNo, uint8_t *out) {
    std::memcpy(out, still.data(), info.size);
    uint8_t *blocks = out + imageHeaderBytes;
    const Scene::Moving frame = scene.moving(sequenceNo);
    const PixelBox reach = scene.discReach(frame);

    for (DigitBlock &block : digitBlocks) {
        if (discReaches(frame, block.index)) {
            continue;  // coded with the disc below
        }
        size_t value = 0;
        for (int k = 0; k < block.digitCount; ++k) {
            value = 10 * value + static_cast<size_t>(frame.digits[block.digits[k]]);
        }
        uint8_t *at = blocks + static_cast<size_t>(block.index) * info.blockBytes;
        uint8_t *kept = block.coded.data() + value * info.blockBytes;
        if (block.filled[value].load(std::memory_order_acquire) != 0) {
            std::memcpy(at, kept, info.blockBytes);
            continue;
        }
        codeBlock(frame, block.index, false, at);
        std::lock_guard<std::mutex> lock(digitMutex);
        if (block.filled[value].load(std::memory_order_relaxed) == 0) {
            std::memcpy(kept, at, info.blockBytes);
            block.filled[value].store(1, std::memory_order_release);
        }
    }
    for (const uint32_t index : uncachedDigitBlocks) {
        if (!discReaches(frame, index)) {
            codeBlock(frame, index, false, blocks + static_cast<size_t>(index) * info.blockBytes);
        }
    }

    // The blocks the disc reaches, in every quadrant for colour; the others keep the still
    // scene's bytes.
    std::vector<uint32_t> reached;
    for (int by = 0; by < blocksDown; ++by) {
        const SourceRange &rows = blockRows[static_cast<size_t>(by)];
        if (rows.last < reach.top || rows.first > reach.bottom) {
            continue;
        }
        for (int bx = 0; bx < blocksAcross; ++bx) {
            const SourceRange &columns = blockColumns[static_cast<size_t>(bx)];
            const uint32_t index = static_cast<uint32_t>(by) * blocksAcross + bx;
            if (columns.last >= reach.left && columns.first <= reach.right &&
                discReaches(frame, index)) {
                reached.push_back(index);
            }
        }
    }
    const int count = static_cast<int>(reached.size());
    const int threads = threadsFor(count, 32, codecThreads());
    const int parts = std::min(count, 4 * threads);
    WorkerPool::shared().run(parts, threads, [&](int part) {
        for (int i = count * part / parts; i < count * (part + 1) / parts; ++i) {
            const uint32_t index = reached[static_cast<size_t>(i)];
            codeBlock(frame, index, true, blocks + static_cast<size_t>(index) * info.blockBytes);
        }
    });
}

// The codings kept for reuse. A forked child keeps its own (process_instance.h): a coding's
// digitMutex, or the list's lock, may have been held by another thread of the parent.
struct KeptCodings {
    std::mutex mutex;
    std::vector<std::shared_ptr<StillCoding>> codings;  // newest first
};

std::shared_ptr<StillCoding> codingFor(const ImageInfo &info, const uint16_t *table) {
    KeptCodings &kept = ProcessInstance<KeptCodings>::get();
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        auto &codings = kept.codings;
        const auto found = std::find_if(codings.begin(), codings.end(), [&](const auto &coding) {
            return coding->codes(info, table);
        });
        if (found != codings.end()) {
            std::rotate(codings.begin(), found, found + 1);
            return codings.front();
        }
    }
    // Built without the lock: other cameras go on meanwhile.
    auto coding = std::make_shared<StillCoding>(info, table);
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.codings.insert(kept.codings.begin(), coding);
    if (kept.codings.size() > keptCodings) {
        kept.codings.pop_back();
    }
    return coding;
}

}  // namespace

void codeCameraImage(const ImageInfo &info, const uint16_t *table, uint32_t sequenceNo,
                     uint8_t *out) {
    codingFor(info, table)->code(sequenceNo, out);
}

}  // namespace ksvsim::codec
