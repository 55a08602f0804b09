// Behaviour of the stand-in lib_rectify.so: maps from the lens model of the calibration blob,
// the wrapped map (header and (x, y) pairs), and a bilinear resampling of NV21 / NV12 / P010
// frames that show the crop's part of the sensor, in place or into the output image. Every
// record handed over is journalled byte for byte.
#include <cstring>
#include <vector>

#include "DCShotRecords.h"
#include "standin_rectify.h"
#include "standin_rt.h"

namespace {

using dcshot::DCMapInfo;
using dcshot::DCMapSource;
using dcshot::DCRect;
using dcshot::DistortionMapXY;
using dcshot::WDCImage;
using dcshot::WideCalibInput;
using dcshot::WideCalibResult;
using standin_rectify::LensCalibration;
using standin_rectify::WrappedMapHeader;

struct Instance {
    const uint8_t* map;
    int32_t mapWidth, mapHeight;
    DCRect crop;
    int32_t sensorWidth, sensorHeight;
    int32_t mode;
};

standin_lib* self() { return standin_self(); }

bool readCalibration(const WideCalibInput* in, LensCalibration* out) {
    if (in == nullptr || in->distortionData == nullptr || in->distortionLength < static_cast<int32_t>(sizeof(*out)))
        return false;
    std::memcpy(out, in->distortionData, sizeof(*out));
    return out->width > 0 && out->height > 0 && out->fx != 0 && out->fy != 0;
}

// Bilinear interpolation of at(x, y) over a width x height grid, edges clamped.
template <typename At>
double bilinear(At at, int width, int height, double x, double y) {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x > width - 1) x = width - 1;
    if (y > height - 1) y = height - 1;
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = x0 + 1 < width ? x0 + 1 : x0, y1 = y0 + 1 < height ? y0 + 1 : y0;
    const double fx = x - x0, fy = y - y0;
    return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

// One channel of a plane (samples `step` apart in a row, 8- or 16-bit).
double sample(const uint8_t* plane, int stride, int width, int height, int step, int offset, bool wide, double x,
              double y) {
    auto at = [&](int xx, int yy) -> double {
        const uint8_t* row = plane + static_cast<size_t>(yy) * stride;
        const size_t i = static_cast<size_t>(xx) * step + offset;
        if (!wide) return row[i];
        uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        return v;
    };
    return bilinear(at, width, height, x, y);
}

void store(uint8_t* row, size_t i, bool wide, double v) {
    const double max = wide ? 65535.0 : 255.0;
    v = v < 0 ? 0 : (v > max ? max : v);
    const auto q = static_cast<uint16_t>(v + 0.5);
    if (wide)
        std::memcpy(row + 2 * i, &q, 2);
    else
        row[i] = static_cast<uint8_t>(q);
}

// Source position in map pixels of map point (mx, my), interpolated over the wrapped map.
void lookup(const Instance& e, double mx, double my, double* sx, double* sy) {
    const float* xy = reinterpret_cast<const float*>(e.map + sizeof(WrappedMapHeader));
    for (int c = 0; c < 2; ++c) {
        auto at = [&](int xx, int yy) { return static_cast<double>(xy[2 * (static_cast<size_t>(yy) * e.mapWidth + xx) + c]); };
        *(c == 0 ? sx : sy) = bilinear(at, e.mapWidth, e.mapHeight, mx, my);
    }
}

}  // namespace

int behave_getWideSingleCalibrationData(void* input, void* result) {
    auto* in = static_cast<const WideCalibInput*>(input);
    standin_journal_record(self(), "WideCalibInput", in, sizeof(WideCalibInput));
    LensCalibration c;
    if (result == nullptr || !readCalibration(in, &c)) return -2;
    WideCalibResult r;
    r.imageWidth = c.width;
    r.imageHeight = c.height;
    r.centreU = c.centreU;
    r.centreV = c.centreV;
    r.fx = c.fx;
    r.fy = c.fy;
    r.k1 = c.k1;
    r.k2 = c.k2;
    r.k3 = c.k3;
    r.k4 = c.k4;
    r.p1 = c.p1;
    r.p2 = c.p2;
    std::memcpy(result, &r, sizeof(r));
    return 0;
}

int behave_WideAngleDistortionProcessFast(void* input, int a1, int a2, void* a3, void* maps) {
    (void)a1;
    (void)a2;
    (void)a3;
    auto* in = static_cast<const WideCalibInput*>(input);
    auto* m = static_cast<DistortionMapXY*>(maps);
    standin_journal_record(self(), "DistortionMapXY", m, m != nullptr ? sizeof(*m) : 0);
    LensCalibration c;
    if (!readCalibration(in, &c) || m == nullptr || m->mapX == nullptr || m->mapY == nullptr || m->width <= 0 ||
        m->height <= 0)
        return -2;
    const double sx = static_cast<double>(c.width) / m->width, sy = static_cast<double>(c.height) / m->height;
    for (int y = 0; y < m->height; ++y) {
        for (int x = 0; x < m->width; ++x) {
            double xd = 0, yd = 0;
            standin_rectify::distort(c, x * sx, y * sy, &xd, &yd);
            const size_t i = static_cast<size_t>(y) * m->width + x;
            m->mapX[i] = static_cast<float>(xd / sx);
            m->mapY[i] = static_cast<float>(yd / sy);
        }
    }
    return 0;
}

int behave_DC_APIGetMapBytes(int* bytes, int width, int height) {
    if (bytes == nullptr) return -1;
    const size_t n = standin_rectify::wrappedMapBytes(width, height);
    *bytes = n > 0x7fffffff ? 0 : static_cast<int>(n);
    return 0;
}

int behave_DC_APIWrapMap(void* source, void* info) {
    auto* src = static_cast<const DCMapSource*>(source);
    auto* out = static_cast<DCMapInfo*>(info);
    standin_journal_record(self(), "DCMapSource", src, src != nullptr ? sizeof(*src) : 0);
    standin_journal_record(self(), "DCMapInfo", out, out != nullptr ? sizeof(*out) : 0);
    if (src == nullptr || out == nullptr || out->wrappedMap == nullptr || src->mapX == nullptr ||
        src->mapY == nullptr || out->width <= 0 || out->height <= 0)
        return -2;
    WrappedMapHeader h{out->width, out->height};
    auto* block = static_cast<uint8_t*>(out->wrappedMap);
    std::memcpy(block, &h, sizeof(h));
    auto* xy = reinterpret_cast<float*>(block + sizeof(h));
    const size_t n = static_cast<size_t>(out->width) * out->height;
    for (size_t i = 0; i < n; ++i) {
        xy[2 * i] = src->mapX[i];
        xy[2 * i + 1] = src->mapY[i];
    }
    return 0;
}

int behave_DC_APIInit(void** handle, int mode) {
    if (handle == nullptr) return -1;
    auto* e = static_cast<Instance*>(standin_handle_new(self(), sizeof(Instance)));
    if (e == nullptr) return -1;
    e->mode = mode;
    *handle = e;
    return 0;
}

int behave_DC_APISET_MapInfo(void* handle, void* info) {
    auto* e = static_cast<Instance*>(handle);
    auto* m = static_cast<const DCMapInfo*>(info);
    standin_journal_record(self(), "DCMapInfo", m, m != nullptr ? sizeof(*m) : 0);
    if (m == nullptr || m->wrappedMap == nullptr || m->width <= 0 || m->height <= 0) return -2;
    WrappedMapHeader h;
    std::memcpy(&h, m->wrappedMap, sizeof(h));
    if (h.width != m->width || h.height != m->height) return -2;
    e->map = static_cast<const uint8_t*>(m->wrappedMap);
    e->mapWidth = m->width;
    e->mapHeight = m->height;
    return 0;
}

int behave_DC_APISET_CropSize(void* handle, dcshot::DCRect rect) {
    standin_journal_record(self(), "crop", &rect, sizeof(rect));
    static_cast<Instance*>(handle)->crop = rect;
    return 0;
}

int behave_DC_APISET_SensorSize(void* handle, int width, int height) {
    auto* e = static_cast<Instance*>(handle);
    e->sensorWidth = width;
    e->sensorHeight = height;
    return 0;
}

int behave_DC_APIProcess(void* handle, void* input, void* output, void* rect) {
    auto* e = static_cast<Instance*>(handle);
    auto* in = static_cast<const WDCImage*>(input);
    auto* out = static_cast<WDCImage*>(output);
    standin_journal_record(self(), "input", in, in != nullptr ? sizeof(*in) : 0);
    standin_journal_record(self(), "output", out, out != nullptr ? sizeof(*out) : 0);
    standin_journal_record(self(), "rect", rect, rect != nullptr ? sizeof(DCRect) : 0);
    if (e->map == nullptr || in == nullptr || out == nullptr || rect == nullptr) return -2;
    if (in->format != out->format || in->width != out->width || in->height != out->height || in->width <= 1 ||
        in->height <= 1 || in->planes[0] == nullptr || in->planes[1] == nullptr || out->planes[0] == nullptr ||
        out->planes[1] == nullptr)
        return -3;
    const bool wide = in->format == dcshot::kWdcP010;
    if (!wide && in->format != dcshot::kWdcNV12 && in->format != dcshot::kWdcNV21) return -3;
    DCRect r;
    std::memcpy(&r, rect, sizeof(r));
    double left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    if (e->sensorWidth > 0 && e->sensorHeight > 0) {
        const double sx = static_cast<double>(e->mapWidth) / e->sensorWidth;
        const double sy = static_cast<double>(e->mapHeight) / e->sensorHeight;
        left *= sx;
        right *= sx;
        top *= sy;
        bottom *= sy;
    }
    if (right - left <= 0 || bottom - top <= 0) return -3;
    const int w = in->width, h = in->height;
    const double kx = (right - left) / w, ky = (bottom - top) / h;

    // The source planes (copied first when correcting in place).
    const int bytes = wide ? 2 : 1;
    std::vector<uint8_t> copy[2];
    const uint8_t* src[2] = {static_cast<const uint8_t*>(in->planes[0]), static_cast<const uint8_t*>(in->planes[1])};
    const int rows[2] = {h, h / 2};
    for (int p = 0; p < 2; ++p) {
        if (in->planes[p] != out->planes[p]) continue;
        copy[p].assign(src[p], src[p] + static_cast<size_t>(in->strides[p]) * (rows[p] - 1) + static_cast<size_t>(w) * bytes);
        src[p] = copy[p].data();
    }
    // Frame position (x, y) seen corrected -> frame position to read.
    auto source = [&](double x, double y, double* fx, double* fy) {
        double sx = 0, sy = 0;
        lookup(*e, left + x * kx, top + y * ky, &sx, &sy);
        *fx = (sx - left) / kx;
        *fy = (sy - top) / ky;
    };
    for (int y = 0; y < h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(out->planes[0]) + static_cast<size_t>(y) * out->strides[0];
        for (int x = 0; x < w; ++x) {
            double fx, fy;
            source(x, y, &fx, &fy);
            store(row, x, wide, sample(src[0], in->strides[0], w, h, 1, 0, wide, fx, fy));
        }
    }
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* row = static_cast<uint8_t*>(out->planes[1]) + static_cast<size_t>(y) * out->strides[1];
        for (int x = 0; x < w / 2; ++x) {
            double fx, fy;
            source(2 * x + 0.5, 2 * y + 0.5, &fx, &fy);
            for (int c = 0; c < 2; ++c)
                store(row, 2 * x + c, wide,
                      sample(src[1], in->strides[1], w / 2, h / 2, 2, c, wide, (fx - 0.5) / 2, (fy - 0.5) / 2));
        }
    }
    return 0;
}

