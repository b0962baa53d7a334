// The synthetic scene that every virtual camera looks at: a smoothly shaded background with a
// still wave, a dark wedge with a straight slanted edge, a row of bars, a shaded disc that moves
// from frame to frame and the frame's sequence number in seven-segment digits. Edges are soft
// over about two pixels, as a lens would leave them.
//
// Only the disc and the digits change from frame to frame, and each only inside a box that
// Scene names, so a coder may keep everything else of a picture from one frame to the next.
#ifndef KSVSIM_CODEC_SCENE_H
#define KSVSIM_CODEC_SCENE_H

#include <cstdint>
#include <vector>

namespace ksvsim::codec {

// The scene of frame `sequenceNo` as width x height pixels: one byte a pixel (luminance) or,
// for colour, blue, green, red.
void renderScene(int width, int height, bool color, uint32_t sequenceNo, uint8_t *out);

// The scene as a colour camera's sensor samples it: an RGGB Bayer mosaic, one byte a pixel.
void renderMosaic(int width, int height, uint32_t sequenceNo, uint8_t *out);

struct Rgb {
    float r, g, b;
};

// Pixels [left, right] x [top, bottom], both ends included.
struct PixelBox {
    int left, top, right, bottom;

    bool meets(const PixelBox &other) const {
        return left <= other.right && other.left <= right && top <= other.bottom &&
               other.top <= bottom;
    }
};

inline constexpr int sceneDigitCount = 5;

// The scene at one picture size: what stays from frame to frame, worked out once.
class Scene {
  public:
    // What one frame adds: where the disc is and which digits show.
    struct Moving {
        bool hasDisc = true;
        float discX = 0, discY = 0;
        int digits[sceneDigitCount] = {};
    };

    Scene(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    Moving moving(uint32_t sequenceNo) const;
    // The scene without the disc, showing the given digits.
    Moving withoutDisc(const int (&digits)[sceneDigitCount]) const;

    Rgb at(const Moving &frame, int x, int y) const;
    // The 8x8 block of pixels at columns xs[0..7] and rows ys[0..7], as luminance or as the
    // Bayer mosaic's samples, row by row into out. `still`, where given, holds the same block of
    // the scene without the disc, showing any digits: then only the pixels that the disc's edge
    // crosses or that lie near the digits' plate are worked out.
    void block(const Moving &frame, bool color, const int *xs, const int *ys, const uint8_t *still,
               uint8_t *out) const;
    uint8_t luminanceAt(const Moving &frame, int x, int y) const;
    // The sample the Bayer filter's site at (x, y) lets through.
    uint8_t mosaicAt(const Moving &frame, int x, int y) const;

    // The pixels whose values the disc of that frame can change.
    PixelBox discReach(const Moving &frame) const;
    // Whether the disc of that frame can change a pixel of the box: a box that discReach
    // meets, and whose nearest pixel centre lies less than half the soft edge (a pixel) beyond
    // the disc's radius from its centre.
    bool discTouches(const Moving &frame, const PixelBox &box) const;
    // Whether digit i's value can change a pixel of the box: one whose centre lies less than
    // half the soft edge (a pixel) from the digit's cell, with a little to spare.
    bool digitTouches(int i, const PixelBox &box) const;

  private:
    struct Box {
        float left, top, right, bottom;
        float distance(float x, float y) const;
    };

    Rgb background(int x, int y) const;
    Rgb discPaint(float fromCentre) const;
    static float discDistance(const Moving &frame, float px, float py);
    bool insideDisc(const Moving &frame, const PixelBox &box) const;
    void discBlock(const Moving &frame, bool color, const int *xs, const int *ys,
                   uint8_t *out) const;
    void discEdgeBlock(const Moving &frame, bool color, const int *xs, const int *ys,
                       const uint8_t *still, uint8_t *out) const;
    float digitDistance(const Moving &frame, float x, float y) const;
    float digitLeft(int i) const;
    bool nearDigits(float x, float y) const;

    int width_, height_;
    std::vector<float> waveAcross;  // background shading, separable
    std::vector<float> waveDown;
    // the wedge: points with lineA*x + lineB*y > lineC
    float lineA, lineB, lineC;
    Box bars;
    float barWidth;
    float discRadius;
    Box plate;
    float digitWidth, digitHeight, digitGap, stroke;
    Box digitCells;  // where any digit lights a pixel: the cells and the soft edge around them
    Box segments[sceneDigitCount][7];
    Box cells[sceneDigitCount];  // each digit's segments lie in its cell
};

}  // namespace ksvsim::codec

#endif
