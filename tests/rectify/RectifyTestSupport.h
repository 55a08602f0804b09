// Ultra-wide frames for the rectify tests: a line grid seen through the stand-in's lens model,
// the calibration tags, and the straightness of the grid's lines in a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BlurlessTestSupport.h"
#include "standin_rectify.h"

struct camera_metadata;

namespace rectifytest {

using blurlesstest::Pixels;
using standin_rectify::LensCalibration;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kSpacing = 32;

LensCalibration lens(int width = kWidth, int height = kHeight);
// The calibration blob: the lens record heading `length` bytes (zero-padded).
std::vector<uint8_t> calibrationBlob(const LensCalibration& c, size_t length);

// Dark lines (additive, Gaussian profile) every kSpacing pixels, seen straight or through the lens;
// crop: the frame shows the central 1/factor of the sensor.
Pixels grid(const LensCalibration* lensModel, double factor = 1.0);

// Positions of the vertical line near x0, row by row (rows margin..height-margin), each the
// darkness centroid in a window that follows the line.
std::vector<double> trackColumn(const Pixels& p, double x0, int margin = 8);
// The same for the horizontal line near y0, column by column.
std::vector<double> trackRow(const Pixels& p, double y0, int margin = 8);

struct Straightness {
    double maxSpread = 0;  // the most any line wanders (max - min of its positions)
    double maxOffset = 0;  // the most a position lies off the line's straight place
};
// Every grid line of a frame, tracked from where the lens model puts its middle (null: straight).
Straightness measure(const Pixels& p, const LensCalibration* lensModel = nullptr);

// Static metadata holding the given vendor byte tags (free with free_camera_metadata).
camera_metadata* staticMeta(const std::vector<blurlesstest::Entry>& entries);

}  // namespace rectifytest
