#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "worker_pool.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace ksvsim::codec {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float edgeWidth = 2.0f;  // pixels over which an edge goes from one side to the other

// How much of a pixel a shape covers, from the signed distance of the pixel's centre to the
// shape's outline (negative inside).
float coverage(float distance) {
    return std::clamp(0.5f - distance / edgeWidth, 0.0f, 1.0f);
}

// Fully covered pixels take the paint as it is, so what lies under a shape's inside does not
// matter to them.
void blend(Rgb &pixel, const Rgb &paint, float amount) {
    if (amount >= 1.0f) {
        pixel = paint;
        return;
    }
    pixel.r += (paint.r - pixel.r) * amount;
    pixel.g += (paint.g - pixel.g) * amount;
    pixel.b += (paint.b - pixel.b) * amount;
}

// Segments a..g of a seven-segment digit, and which of them each digit lights.
constexpr unsigned char digitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                             0x6D, 0x7D, 0x07, 0x7F, 0x6F};

uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::clamp(std::floor(value + 0.5f), 0.0f, 255.0f));
}

uint8_t luminance(const Rgb &pixel) {
    return toByte(0.299f * pixel.r + 0.587f * pixel.g + 0.114f * pixel.b);
}

// The sample the Bayer filter's site at (x, y) lets through.
uint8_t mosaicSample(const Rgb &pixel, int x, int y) {
    return toByte((y & 1) == 0 ? ((x & 1) == 0 ? pixel.r : pixel.g)
                               : ((x & 1) == 0 ? pixel.g : pixel.b));
}

// Rows are independent: they are rendered on the codec's worker threads.
void renderRows(int width, int height, const std::function<void(int)> &row) {
    WorkerPool::shared().run(height, threadsFor(int64_t{width} * height, 16384, codecThreads()),
                             row);
}

int floorToInt(float v) {
    return static_cast<int>(std::floor(v));
}

int ceilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}

}  // namespace

float Scene::Box::distance(float x, float y) const {
    return std::max(std::max(left - x, x - right), std::max(top - y, y - bottom));
}

Scene::Scene(int width, int height) : width_(width), height_(height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    waveAcross.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        waveAcross[static_cast<size_t>(x)] = std::sin(2 * pi * 1.3f * (x + 0.5f) / w);
    }
    waveDown.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        waveDown[static_cast<size_t>(y)] = std::cos(2 * pi * 0.8f * (y + 0.5f) / h);
    }
    // The wedge's edge runs from (0.62w, 0) to (w, 0.45h).
    const float dx = 0.38f * w;
    const float dy = 0.45f * h;
    const float length = std::hypot(dx, dy);
    lineA = dy / length;
    lineB = -dx / length;
    lineC = lineA * 0.62f * w;
    bars = {0.56f * w, 0.62f * h, 0.94f * w, 0.92f * h};
    barWidth = (bars.right - bars.left) / 6;
    discRadius = std::max(2.0f, 0.11f * std::min(w, h));
    digitHeight = std::max(9.0f, h / 9);
    digitWidth = 0.55f * digitHeight;
    digitGap = 0.35f * digitWidth;
    stroke = std::max(1.6f, digitHeight / 7);
    const float margin = std::max(2.0f, h / 40);
    plate = {margin, margin,
             margin + 2 * stroke + sceneDigitCount * digitWidth + (sceneDigitCount - 1) * digitGap,
             margin + 2 * stroke + digitHeight};
    const float top = plate.top + stroke;
    const float m = top + digitHeight / 2;
    const float b = top + digitHeight;
    // Neighbouring segments overlap by half a stroke, so that no seam shows.
    const float half = stroke / 2;
    for (int i = 0; i < sceneDigitCount; ++i) {
        const float l = digitLeft(i);
        const float r = l + digitWidth;
        const Box cell[7] = {
            {l + half, top, r - half, top + stroke},   // a
            {r - stroke, top + half, r, m + half},     // b
            {r - stroke, m - half, r, b - half},       // c
            {l + half, b - stroke, r - half, b},       // d
            {l, m - half, l + stroke, b - half},       // e
            {l, top + half, l + stroke, m + half},     // f
            {l + half, m - half, r - half, m + half},  // g
        };
        std::copy(cell, cell + 7, segments[i]);
        cells[i] = {l, top, r, b};
    }
    digitCells = {digitLeft(0), top, digitLeft(sceneDigitCount - 1) + digitWidth, b};
}

// Whether a digit can light the point: farther than edgeWidth / 2 from every segment, no digit
// covers any of it.
bool Scene::nearDigits(float x, float y) const {
    return digitCells.distance(x, y) < edgeWidth / 2;
}

Scene::Moving Scene::moving(uint32_t sequenceNo) const {
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    const float n = static_cast<float>(sequenceNo % 100000u);
    Moving frame;
    // The disc bounces across the frame every 256 frames and bobs up and down.
    const float phase = static_cast<float>(sequenceNo % 256u) / 128.0f;
    const float across = phase <= 1 ? phase : 2 - phase;
    frame.discX = discRadius + 2 + (w - 2 * discRadius - 4) * across;
    frame.discY = 0.42f * h + 0.12f * h * std::sin(2 * pi * n / 200.0f);
    uint32_t rest = sequenceNo % 100000u;
    for (int i = sceneDigitCount - 1; i >= 0; --i, rest /= 10) {
        frame.digits[i] = static_cast<int>(rest % 10);
    }
    return frame;
}

Scene::Moving Scene::withoutDisc(const int (&digits)[sceneDigitCount]) const {
    Moving frame;
    frame.hasDisc = false;
    std::copy(digits, digits + sceneDigitCount, frame.digits);
    return frame;
}

Rgb Scene::background(int x, int y) const {
    const float u = (x + 0.5f) / width_;
    const float v = (y + 0.5f) / height_;
    const float base = 40 + 105 * u + 50 * v +
                       16 * waveAcross[static_cast<size_t>(x)] * waveDown[static_cast<size_t>(y)];
    return {base + 30 * (v - 0.5f), base, base + 35 * (0.5f - u)};
}

float Scene::digitLeft(int i) const {
    return plate.left + stroke + i * (digitWidth + digitGap);
}

// Distance to the nearest lit segment of the digits.
float Scene::digitDistance(const Moving &frame, float x, float y) const {
    const float left = plate.left + stroke;
    const float pitch = digitWidth + digitGap;
    const int index = static_cast<int>((x - left + digitGap / 2) / pitch);
    float nearest = 1e9f;
    for (int i = std::max(0, index - 1); i <= std::min(sceneDigitCount - 1, index + 1); ++i) {
        // A digit whose cell lies edgeWidth / 2 away or more lights nothing here.
        if (cells[i].distance(x, y) >= edgeWidth / 2) {
            continue;
        }
        const unsigned lit = digitSegments[frame.digits[i]];
        for (int s = 0; s < 7; ++s) {
            if (lit & (1u << s)) {
                nearest = std::min(nearest, segments[i][s].distance(x, y));
            }
        }
    }
    return nearest;
}

inline Rgb Scene::discPaint(float fromCentre) const {
    const float shade = 1 - 0.35f * std::min(1.0f, fromCentre / discRadius);
    return {230 * shade, 95 * shade, 45 * shade};
}

inline float Scene::discDistance(const Moving &frame, float px, float py) {
    return std::sqrt((px - frame.discX) * (px - frame.discX) +
                     (py - frame.discY) * (py - frame.discY));
}

inline Rgb Scene::at(const Moving &frame, int x, int y) const {
    const float px = x + 0.5f;
    const float py = y + 0.5f;
    const float reach = discRadius + edgeWidth;
    const float fromCentre =
        frame.hasDisc && std::abs(px - frame.discX) < reach && std::abs(py - frame.discY) < reach
            ? discDistance(frame, px, py)
            : reach;
    const float discCover = coverage(fromCentre - discRadius);
    Rgb pixel{};
    // Under the disc's inside nothing of the still scene shows.
    if (discCover < 1.0f) {
        pixel = background(x, y);
        const float wedge = lineC - (lineA * px + lineB * py);
        if (wedge < edgeWidth) {
            blend(pixel, {60, 110, 90}, coverage(wedge));
        }
        if (bars.distance(px, py) < edgeWidth) {
            const int bar = std::clamp(static_cast<int>((px - bars.left) / barWidth), 0, 5);
            for (int i = std::max(0, bar - 1); i <= std::min(5, bar + 1); ++i) {
                const Box one = {bars.left + i * barWidth, bars.top, bars.left + (i + 1) * barWidth,
                                 bars.bottom};
                const float amount = coverage(one.distance(px, py));
                if (amount > 0) {
                    blend(pixel, i % 2 == 0 ? Rgb{225, 210, 70} : Rgb{40, 60, 165}, amount);
                }
            }
        }
    }
    if (fromCentre < reach) {
        blend(pixel, discPaint(fromCentre), discCover);
    }
    if (plate.distance(px, py) < edgeWidth) {
        blend(pixel, {18, 18, 18}, coverage(plate.distance(px, py)));
        const float lit = nearDigits(px, py) ? coverage(digitDistance(frame, px, py)) : 0.0f;
        if (lit > 0) {
            blend(pixel, {240, 240, 235}, lit);
        }
    }
    return pixel;
}

// Whether every pixel centre of the box lies well inside the disc (the farthest is a corner)
// and away from the plate: there a pixel is the disc's paint alone.
bool Scene::insideDisc(const Moving &frame, const PixelBox &box) const {
    if (!frame.hasDisc) {
        return false;
    }
    const float left = box.left + 0.5f - frame.discX;
    const float right = box.right + 0.5f - frame.discX;
    const float top = box.top + 0.5f - frame.discY;
    const float bottom = box.bottom + 0.5f - frame.discY;
    const float dx = std::max(std::abs(left), std::abs(right));
    const float dy = std::max(std::abs(top), std::abs(bottom));
    const float inner = discRadius - edgeWidth;  // coverage 1 with room to spare
    return inner > 0 && dx * dx + dy * dy < inner * inner &&
           plate.distance(box.left + 0.5f, box.top + 0.5f) > 2 * edgeWidth &&
           (box.top + 0.5f > plate.bottom + 2 * edgeWidth ||
            box.left + 0.5f > plate.right + 2 * edgeWidth);
}

#if defined(__SSE2__)
namespace {

// The Bayer filter's site (0 red .. 3 blue) that every pixel of the block lies on, or -1 when
// they lie on several: a colour block lies in one Bayer plane, except where a picture one pixel
// wide or high repeats its only column or row into the other plane.
int blockSite(const int *xs, const int *ys) {
    for (int i = 1; i < 8; ++i) {
        if (((xs[i] ^ xs[0]) & 1) != 0 || ((ys[i] ^ ys[0]) & 1) != 0) {
            return -1;
        }
    }
    return (ys[0] & 1) * 2 + (xs[0] & 1);
}

// The bytes that the disc's paint gives four pixels `fromCentre` from the disc's centre: the
// operations of discPaint, luminance or mosaicSample and toByte in the same order, so the bytes
// are theirs. Paint is never negative, so truncating value + 0.5 is its floor.
__m128i discPaintBytes(__m128 fromCentre, float discRadius, bool color, int site) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 shade = _mm_sub_ps(
        one, _mm_mul_ps(_mm_set1_ps(0.35f),
                        _mm_min_ps(one, _mm_div_ps(fromCentre, _mm_set1_ps(discRadius)))));
    const __m128 red = _mm_mul_ps(_mm_set1_ps(230.0f), shade);
    const __m128 green = _mm_mul_ps(_mm_set1_ps(95.0f), shade);
    const __m128 blue = _mm_mul_ps(_mm_set1_ps(45.0f), shade);
    __m128 value;
    if (color) {
        value = site == 0 ? red : (site == 3 ? blue : green);
    } else {
        value = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.299f), red),
                                      _mm_mul_ps(_mm_set1_ps(0.587f), green)),
                           _mm_mul_ps(_mm_set1_ps(0.114f), blue));
    }
    const __m128 clamped = _mm_min_ps(
        _mm_set1_ps(255.0f), _mm_max_ps(_mm_setzero_ps(), _mm_add_ps(value, _mm_set1_ps(0.5f))));
    return _mm_cvttps_epi32(clamped);
}

__m128 pixelCentres(const int *xs) {
    return _mm_setr_ps(xs[0] + 0.5f, xs[1] + 0.5f, xs[2] + 0.5f, xs[3] + 0.5f);
}

}  // namespace

// The disc's paint of a block four pixels at a time, as discDistance and discPaint give it.
void Scene::discBlock(const Moving &frame, bool color, const int *xs, const int *ys,
                      uint8_t *out) const {
    const __m128 centreX = _mm_set1_ps(frame.discX);
    const int site = blockSite(xs, ys);
    for (int r = 0; r < 8; ++r) {
        const float dy = ys[r] + 0.5f - frame.discY;
        const __m128 dy2 = _mm_set1_ps(dy * dy);
        for (int c = 0; c < 8; c += 4) {
            const __m128 dx = _mm_sub_ps(pixelCentres(xs + c), centreX);
            const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dy2));
            alignas(16) int32_t bytes[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(bytes),
                            discPaintBytes(distance, discRadius, color, site));
            for (int i = 0; i < 4; ++i) {
                out[8 * r + c + i] = static_cast<uint8_t>(bytes[i]);
            }
        }
    }
}

// A block that the disc's edge may cross, four pixels at a time. What at() gives a pixel away
// from the plate: the still pixel where the disc does not cover it at all (blending nothing
// leaves it as it is), the disc's paint where the disc covers it whole; only the pixels of the
// soft edge and those near the plate take at() itself.
void Scene::discEdgeBlock(const Moving &frame, bool color, const int *xs, const int *ys,
                          const uint8_t *still, uint8_t *out) const {
    const int site = blockSite(xs, ys);
    const float reach = discRadius + edgeWidth;
    const __m128 reaches = _mm_set1_ps(reach);
    const __m128 centreX = _mm_set1_ps(frame.discX);
    const __m128 noSign = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (int r = 0; r < 8; ++r) {
        const float py = ys[r] + 0.5f;
        const float dy = py - frame.discY;
        const bool rowNear = std::abs(dy) < reach;
        const __m128 dy2 = _mm_set1_ps(dy * dy);
        const __m128 plateRows = _mm_set1_ps(std::max(plate.top - py, py - plate.bottom));
        for (int c = 0; c < 8; c += 4) {
            const __m128 px = pixelCentres(xs + c);
            const __m128 dx = _mm_sub_ps(px, centreX);
            // fromCentre and coverage as at() takes them
            const __m128 near =
                rowNear ? _mm_cmplt_ps(_mm_and_ps(dx, noSign), reaches) : _mm_setzero_ps();
            const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dy2));
            const __m128 fromCentre =
                _mm_or_ps(_mm_and_ps(near, distance), _mm_andnot_ps(near, reaches));
            const __m128 cover = _mm_min_ps(
                _mm_set1_ps(1.0f),
                _mm_max_ps(_mm_setzero_ps(),
                           _mm_sub_ps(_mm_set1_ps(0.5f),
                                      _mm_div_ps(_mm_sub_ps(fromCentre, _mm_set1_ps(discRadius)),
                                                 _mm_set1_ps(edgeWidth)))));
            const __m128 plateDistance =
                _mm_max_ps(_mm_max_ps(_mm_sub_ps(_mm_set1_ps(plate.left), px),
                                      _mm_sub_ps(px, _mm_set1_ps(plate.right))),
                           plateRows);
            const int own =
                _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(plateDistance, _mm_set1_ps(edgeWidth)),
                                          _mm_and_ps(_mm_cmpgt_ps(cover, _mm_setzero_ps()),
                                                     _mm_cmplt_ps(cover, _mm_set1_ps(1.0f)))));
            // The still pixels, or the paint where the disc covers them whole.
            const __m128i painted = _mm_castps_si128(_mm_cmpge_ps(cover, _mm_set1_ps(1.0f)));
            int32_t keptBytes;
            std::memcpy(&keptBytes, still + 8 * r + c, sizeof keptBytes);
            const __m128i zero = _mm_setzero_si128();
            __m128i bytes =
                _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(keptBytes), zero), zero);
            if (_mm_movemask_epi8(painted) != 0) {
                bytes = _mm_or_si128(
                    _mm_and_si128(painted, discPaintBytes(fromCentre, discRadius, color, site)),
                    _mm_andnot_si128(painted, bytes));
            }
            const int32_t packed =
                _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(bytes, zero), zero));
            uint8_t *pixels = out + 8 * r + c;
            std::memcpy(pixels, &packed, sizeof packed);
            for (int lanes = own; lanes != 0; lanes &= lanes - 1) {
                const int i = __builtin_ctz(static_cast<unsigned>(lanes));
                pixels[i] = color ? mosaicAt(frame, xs[c + i], ys[r])
                                  : luminanceAt(frame, xs[c + i], ys[r]);
            }
        }
    }
}
#endif

void Scene::block(const Moving &frame, bool color, const int *xs, const int *ys,
                  const uint8_t *still, uint8_t *out) const {
#if defined(__SSE2__)
    // A colour block whose pixels lie on several filter sites takes at() for each.
    if (frame.hasDisc && (!color || blockSite(xs, ys) >= 0)) {
        const PixelBox box = {*std::min_element(xs, xs + 8), *std::min_element(ys, ys + 8),
                              *std::max_element(xs, xs + 8), *std::max_element(ys, ys + 8)};
        if (insideDisc(frame, box)) {
            // What at() gives there, without looking at the still scene.
            discBlock(frame, color, xs, ys, out);
            return;
        }
        if (still != nullptr) {
            discEdgeBlock(frame, color, xs, ys, still, out);
            return;
        }
    }
#else
    (void)still;
#endif
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            *out++ = color ? mosaicAt(frame, xs[c], ys[r]) : luminanceAt(frame, xs[c], ys[r]);
        }
    }
}

uint8_t Scene::luminanceAt(const Moving &frame, int x, int y) const {
    return luminance(at(frame, x, y));
}

uint8_t Scene::mosaicAt(const Moving &frame, int x, int y) const {
    return mosaicSample(at(frame, x, y), x, y);
}

// A pixel's value depends on the disc only where its centre lies within `reach` of the disc's
// centre on both axes; one pixel more on each side keeps the box safe from rounding.
PixelBox Scene::discReach(const Moving &frame) const {
    const float reach = discRadius + edgeWidth;
    return {floorToInt(frame.discX - reach - 0.5f) - 1, floorToInt(frame.discY - reach - 0.5f) - 1,
            ceilToInt(frame.discX + reach - 0.5f) + 1, ceilToInt(frame.discY + reach - 0.5f) + 1};
}

bool Scene::discTouches(const Moving &frame, const PixelBox &box) const {
    if (!frame.hasDisc || !discReach(frame).meets(box)) {
        return false;
    }
    const float dx = std::clamp(frame.discX, box.left + 0.5f, box.right + 0.5f) - frame.discX;
    const float dy = std::clamp(frame.discY, box.top + 0.5f, box.bottom + 0.5f) - frame.discY;
    // From edgeWidth / 2 beyond its radius on, the disc covers nothing of a pixel (at() blends
    // its paint with the amount 0); a quarter of a pixel to spare.
    const float reach = discRadius + edgeWidth / 2 + 0.25f;
    return dx * dx + dy * dy < reach * reach;
}

// Digit i lights pixels whose centre lies less than edgeWidth / 2 from its cell (digitDistance
// skips it for the others); the box's pixel centre nearest to the cell on each axis is the
// nearest one. A tenth of a pixel to spare keeps the test safe from rounding.
bool Scene::digitTouches(int i, const PixelBox &box) const {
    const Box &cell = cells[i];
    const float x = std::clamp((cell.left + cell.right) / 2, box.left + 0.5f, box.right + 0.5f);
    const float y = std::clamp((cell.top + cell.bottom) / 2, box.top + 0.5f, box.bottom + 0.5f);
    return cell.distance(x, y) < edgeWidth / 2 + 0.1f;
}

void renderScene(int width, int height, bool color, uint32_t sequenceNo, uint8_t *out) {
    const Scene scene(width, height);
    const Scene::Moving frame = scene.moving(sequenceNo);
    const size_t rowBytes = static_cast<size_t>(width) * (color ? 3 : 1);
    renderRows(width, height, [&](int y) {
        uint8_t *row = out + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            if (color) {
                const Rgb pixel = scene.at(frame, x, y);
                *row++ = toByte(pixel.b);
                *row++ = toByte(pixel.g);
                *row++ = toByte(pixel.r);
            } else {
                *row++ = scene.luminanceAt(frame, x, y);
            }
        }
    });
}

void renderMosaic(int width, int height, uint32_t sequenceNo, uint8_t *out) {
    const Scene scene(width, height);
    const Scene::Moving frame = scene.moving(sequenceNo);
    renderRows(width, height, [&](int y) {
        uint8_t *row = out + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            *row++ = scene.mosaicAt(frame, x, y);
        }
    });
}

}  // namespace ksvsim::codec
