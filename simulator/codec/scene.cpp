#include "scene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "worker_pool.h"

namespace ksvsim::codec {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float edgeWidth = 2.0f;  // pixels over which an edge goes from one side to the other
constexpr int digitCount = 5;

struct Rgb {
    float r, g, b;
};

// How much of a pixel a shape covers, from the signed distance of the pixel's centre to the
// shape's outline (negative inside).
float coverage(float distance) {
    return std::clamp(0.5f - distance / edgeWidth, 0.0f, 1.0f);
}

void blend(Rgb &pixel, const Rgb &paint, float amount) {
    pixel.r += (paint.r - pixel.r) * amount;
    pixel.g += (paint.g - pixel.g) * amount;
    pixel.b += (paint.b - pixel.b) * amount;
}

struct Box {
    float left, top, right, bottom;

    float distance(float x, float y) const {
        return std::max(std::max(left - x, x - right), std::max(top - y, y - bottom));
    }
};

// Segments a..g of a seven-segment digit, and which of them each digit lights.
constexpr unsigned char digitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                             0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Where everything of one frame lies.
struct SceneLayout {
    int width, height;
    std::vector<float> waveAcross;  // background shading, separable
    std::vector<float> waveDown;
    // the wedge: points with lineA*x + lineB*y > lineC
    float lineA, lineB, lineC;
    Box bars;
    float barWidth;
    float discX, discY, discRadius;
    Box plate;
    float digitWidth, digitHeight, digitGap, stroke;
    int digits[digitCount];

    SceneLayout(int width, int height, uint32_t sequenceNo) : width(width), height(height) {
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        const float n = static_cast<float>(sequenceNo % 100000u);
        waveAcross.resize(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) {
            waveAcross[static_cast<size_t>(x)] =
                std::sin(2 * pi * (1.3f * (x + 0.5f) / w + n / 180.0f));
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
        // The disc bounces across the frame every 256 frames and bobs up and down.
        discRadius = std::max(2.0f, 0.11f * std::min(w, h));
        const float phase = static_cast<float>(sequenceNo % 256u) / 128.0f;
        const float across = phase <= 1 ? phase : 2 - phase;
        discX = discRadius + 2 + (w - 2 * discRadius - 4) * across;
        discY = 0.42f * h + 0.12f * h * std::sin(2 * pi * n / 200.0f);
        digitHeight = std::max(9.0f, h / 9);
        digitWidth = 0.55f * digitHeight;
        digitGap = 0.35f * digitWidth;
        stroke = std::max(1.6f, digitHeight / 7);
        const float margin = std::max(2.0f, h / 40);
        plate = {margin, margin,
                 margin + 2 * stroke + digitCount * digitWidth + (digitCount - 1) * digitGap,
                 margin + 2 * stroke + digitHeight};
        uint32_t rest = sequenceNo % 100000u;
        for (int i = digitCount - 1; i >= 0; --i, rest /= 10) {
            digits[i] = static_cast<int>(rest % 10);
        }
    }

    Rgb background(int x, int y) const {
        const float u = (x + 0.5f) / width;
        const float v = (y + 0.5f) / height;
        const float base =
            40 + 105 * u + 50 * v +
            16 * waveAcross[static_cast<size_t>(x)] * waveDown[static_cast<size_t>(y)];
        return {base + 30 * (v - 0.5f), base, base + 35 * (0.5f - u)};
    }

    // Distance to the nearest lit segment of the digits.
    float digitDistance(float x, float y) const {
        const float left = plate.left + stroke;
        const float top = plate.top + stroke;
        const float pitch = digitWidth + digitGap;
        const int index = static_cast<int>((x - left + digitGap / 2) / pitch);
        float nearest = 1e9f;
        for (int i = std::max(0, index - 1); i <= std::min(digitCount - 1, index + 1); ++i) {
            const float l = left + i * pitch;
            const float r = l + digitWidth;
            const float m = top + digitHeight / 2;
            const float b = top + digitHeight;
            // Neighbouring segments overlap by half a stroke, so that no seam shows.
            const float h = stroke / 2;
            const Box segments[7] = {
                {l + h, top, r - h, top + stroke},  // a
                {r - stroke, top + h, r, m + h},    // b
                {r - stroke, m - h, r, b - h},      // c
                {l + h, b - stroke, r - h, b},      // d
                {l, m - h, l + stroke, b - h},      // e
                {l, top + h, l + stroke, m + h},    // f
                {l + h, m - h, r - h, m + h},       // g
            };
            for (int s = 0; s < 7; ++s) {
                if (digitSegments[digits[i]] & (1 << s)) {
                    nearest = std::min(nearest, segments[s].distance(x, y));
                }
            }
        }
        return nearest;
    }

    Rgb at(int x, int y) const {
        Rgb pixel = background(x, y);
        const float px = x + 0.5f;
        const float py = y + 0.5f;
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
        const float reach = discRadius + edgeWidth;
        const float fromCentre = std::abs(px - discX) < reach && std::abs(py - discY) < reach
                                     ? std::hypot(px - discX, py - discY)
                                     : reach;
        if (fromCentre < reach) {
            const float shade = 1 - 0.35f * std::min(1.0f, fromCentre / discRadius);
            blend(pixel, {230 * shade, 95 * shade, 45 * shade}, coverage(fromCentre - discRadius));
        }
        if (plate.distance(px, py) < edgeWidth) {
            blend(pixel, {18, 18, 18}, coverage(plate.distance(px, py)));
            const float lit = coverage(digitDistance(px, py));
            if (lit > 0) {
                blend(pixel, {240, 240, 235}, lit);
            }
        }
        return pixel;
    }
};

uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::clamp(std::floor(value + 0.5f), 0.0f, 255.0f));
}

uint8_t luminance(const Rgb &pixel) {
    return toByte(0.299f * pixel.r + 0.587f * pixel.g + 0.114f * pixel.b);
}

// Rows are independent: they are rendered on the codec's worker threads.
void renderRows(int height, const std::function<void(int)> &row) {
    WorkerPool::shared().run(height, codecThreads(), row);
}

}  // namespace

void renderScene(int width, int height, bool color, uint32_t sequenceNo, uint8_t *out) {
    const SceneLayout scene(width, height, sequenceNo);
    const size_t rowBytes = static_cast<size_t>(width) * (color ? 3 : 1);
    renderRows(height, [&](int y) {
        uint8_t *row = out + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            const Rgb pixel = scene.at(x, y);
            if (color) {
                *row++ = toByte(pixel.b);
                *row++ = toByte(pixel.g);
                *row++ = toByte(pixel.r);
            } else {
                *row++ = luminance(pixel);
            }
        }
    });
}

void renderMosaic(int width, int height, uint32_t sequenceNo, uint8_t *out) {
    const SceneLayout scene(width, height, sequenceNo);
    renderRows(height, [&](int y) {
        uint8_t *row = out + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const Rgb pixel = scene.at(x, y);
            const float sample = (y & 1) == 0 ? ((x & 1) == 0 ? pixel.r : pixel.g)
                                              : ((x & 1) == 0 ? pixel.g : pixel.b);
            *row++ = toByte(sample);
        }
    });
}

}  // namespace ksvsim::codec
