#include "ZoomScene.h"

#include <algorithm>
#include <cmath>

#include "standin_rectify.h"

namespace sim::zoomscene {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t hash(int64_t a, int64_t b) {
    uint32_t h = uint32_t(a) * 0x9E3779B1u ^ uint32_t(b) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

double line(double v, const World& w, double sigma) {
    const double m = v - w.gridSpacing * std::floor(v / w.gridSpacing + 0.5);
    return std::exp(-m * m / (2 * sigma * sigma));
}

// The grain fades out towards the lines (three line widths), so the lines stay trackable.
double luma(const World& w, double X, double Y) {
    const double lx = X - w.gridOffset[0], ly = Y - w.gridOffset[1];
    double v = w.base - w.lineDepth * std::max(line(lx, w, w.lineSigma), line(ly, w, w.lineSigma));
    if (std::fabs(X) <= w.textureHalf && std::fabs(Y) <= w.textureHalf && w.textureCell > 0) {
        const auto cx = int64_t(std::floor(X / w.textureCell)), cy = int64_t(std::floor(Y / w.textureCell));
        const double fade = 1 - std::max(line(lx, w, 3 * w.lineSigma), line(ly, w, 3 * w.lineSigma));
        v += fade * w.textureAmplitude * (double(hash(cx, cy) % 2001) / 1000.0 - 1.0);
    }
    return v;
}

}  // namespace

double tangentPerPixel(const View& view, int width) {
    const double zoom = view.zoom > 0 ? view.zoom : 1.0;
    return std::tan(view.fovDegrees * kPi / 360.0) / (width / 2.0) / zoom;
}

void render(const World& world, const View& view, int width, int height, uint8_t* out, int stride) {
    const double t = tangentPerPixel(view, width);
    const double cx = width / 2.0, cy = height / 2.0;
    constexpr int kSub = 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int j = 0; j < kSub; ++j) {
                for (int i = 0; i < kSub; ++i) {
                    double px = x - 0.5 + (i + 0.5) / kSub, py = y - 0.5 + (j + 0.5) / kSub;
                    if (view.lens != nullptr) standin_rectify::undistort(*view.lens, px, py, &px, &py);
                    sum += luma(world, (px - cx) * t, (py - cy) * t);
                }
            }
            const long v = std::lround(sum / (kSub * kSub));
            out[size_t(y) * size_t(stride) + size_t(x)] = uint8_t(std::clamp(v, 0L, 255L));
        }
    }
}

}  // namespace sim::zoomscene
