// The zoom scene: one world seen by the ultra-wide, wide and tele cameras of a phone, all looking
// the same way from one point. The world is a plane of tangent coordinates (X, Y) = (tan of the
// horizontal angle, tan of the vertical angle): a grey field with dark grid lines and, in a central
// square, a fine grain only the tele camera resolves. Each camera images it with its field of view
// and zoom (the frame shows the central 1/zoom of the camera's field); the ultra-wide through a
// radial-tangential lens polynomial.
#pragma once

#include <cstdint>

namespace standin_rectify {
struct LensCalibration;
}

namespace sim::zoomscene {

struct World {
    double gridSpacing = 0.25;  // tangent units between lines
    double gridOffset[2] = {};  // a vertical line at X = gridOffset[0], a horizontal one at Y = gridOffset[1]
    double lineSigma = 0.008;   // tangent units
    double base = 150;          // luma of the field
    double lineDepth = 80;      // luma taken by a line at its middle
    double textureHalf = 0.6;   // the grain covers |X|, |Y| <= textureHalf, fading out at the lines
    double textureCell = 0.002; // side of one grain cell
    double textureAmplitude = 60;
};

struct View {
    double fovDegrees = 80;     // horizontal field of view of the camera
    double zoom = 1;
    const standin_rectify::LensCalibration* lens = nullptr;  // distortion, in the frame's pixels
};

// Luma of a width x height frame (row stride `stride`): each pixel the mean of 4 x 4 samples of the
// world over its area (pixel centres at integer positions, the axis at (width / 2, height / 2)).
void render(const World& world, const View& view, int width, int height, uint8_t* luma, int stride);

// Where the axis-centred ideal pixel (x, y) of a frame of width `width` looks, in tangent units.
double tangentPerPixel(const View& view, int width);

}  // namespace sim::zoomscene
