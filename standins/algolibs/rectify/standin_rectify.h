// Stand-in rectify libraries: the lens calibration blob they read (our own format) and the
// radial-tangential lens model they correct with, shared with the tests and the simulator.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace standin_rectify {

// Heads a calibration tag of any length: image size, centre, focal lengths, k1..k4, p1, p2.
struct LensCalibration {
    int32_t width = 0;
    int32_t height = 0;
    float centreU = 0, centreV = 0, fx = 0, fy = 0;
    float k1 = 0, k2 = 0, k3 = 0, k4 = 0;
    float p1 = 0, p2 = 0;
};
static_assert(sizeof(LensCalibration) == 48, "layout");

// A lens centred in a width x height frame with focal lengths focalShare x width.
inline LensCalibration centredLens(int32_t width, int32_t height, float focalShare, float k1, float k2) {
    LensCalibration c;
    c.width = width;
    c.height = height;
    c.centreU = static_cast<float>(width / 2.0);
    c.centreV = static_cast<float>(height / 2.0);
    c.fx = c.fy = static_cast<float>(width) * focalShare;
    c.k1 = k1;
    c.k2 = k2;
    return c;
}

// Header of the wrapped map of lib_rectify.so, followed by width x height (x, y) float pairs.
struct WrappedMapHeader {
    int32_t width = 0;
    int32_t height = 0;
};

inline size_t wrappedMapBytes(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    return sizeof(WrappedMapHeader) + static_cast<size_t>(width) * static_cast<size_t>(height) * 2 * sizeof(float);
}

// Where the lens puts the scene point seen straight at (x, y), in calibration pixels.
inline void distort(const LensCalibration& c, double x, double y, double* xd, double* yd) {
    const double fx = c.fx != 0 ? c.fx : 1.0, fy = c.fy != 0 ? c.fy : 1.0;
    const double u = (x - c.centreU) / fx, v = (y - c.centreV) / fy;
    const double r2 = u * u + v * v;
    const double radial = 1 + r2 * (c.k1 + r2 * (c.k2 + r2 * (c.k3 + r2 * c.k4)));
    const double du = u * radial + 2 * c.p1 * u * v + c.p2 * (r2 + 2 * u * u);
    const double dv = v * radial + c.p1 * (r2 + 2 * v * v) + 2 * c.p2 * u * v;
    *xd = du * fx + c.centreU;
    *yd = dv * fy + c.centreV;
}

// The inverse of distort by fixed-point iteration (for drawing distorted test scenes).
inline void undistort(const LensCalibration& c, double xd, double yd, double* x, double* y) {
    double ux = xd, uy = yd;
    for (int i = 0; i < 40; ++i) {
        double px = 0, py = 0;
        distort(c, ux, uy, &px, &py);
        ux += xd - px;
        uy += yd - py;
    }
    *x = ux;
    *y = uy;
}

}  // namespace standin_rectify
