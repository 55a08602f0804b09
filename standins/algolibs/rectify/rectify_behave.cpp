// Behaviour of the stand-in lib_rectify.so: maps from the lens model of the calibration blob,
// the wrapped map (header and (x, y) pairs) or a copy of two plain maps, and a bilinear resampling of NV21 / NV12 / P010
// frames that show the crop's part of the sensor, in place or into the output image. Every
// record handed over is journalled byte for byte.
#include <cstring>
#include <vector>

#include "DCShotRecords.h"
#include "standin_rectify.h"
#include "standin_resample.h"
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

// Builds lens maps and resamples frames through them. Calls without a handle read the calibration
// blob and return its numbers or fill two map arrays of the caller's, which a further call can
// pack into one interleaved block. Calls with a handle first set a map, and optionally the sensor
// size, and then process frames. A wrapped block is only pointed at, so it has to stay readable
// for as long as frames are processed with it, whereas two plain maps are copied into the
// instance. Setting a map of one kind switches the other kind off.
struct Instance {
    // Start of the caller's wrapped block, header included, or null while plain maps are in use.
    const uint8_t* map;
    const float* rawX;  // the instance's copy of two maps given as such (no wrapped map), or null
    const float* rawY;
    std::vector<float>* rawCopy;  // holds rawX, then rawY
    int32_t mapWidth, mapHeight;
    DCRect crop;
    int32_t sensorWidth, sensorHeight;
    int32_t mode;
};

constexpr int32_t kWdcGray = 256;

standin_lib* self() { return standin_self(); }

// Reads the record from the head of the blob, which may be longer. The output is already
// overwritten when the last test fails, so it is meaningful only after a true result.
bool readCalibration(const WideCalibInput* in, LensCalibration* out) {
    if (in == nullptr || in->distortionData == nullptr || in->distortionLength < static_cast<int32_t>(sizeof(*out)))
        return false;
    std::memcpy(out, in->distortionData, sizeof(*out));
    return out->width > 0 && out->height > 0 && out->fx != 0 && out->fy != 0;
}

// Source position in map pixels of map point (mx, my), interpolated over the wrapped map.
void lookup(const Instance& e, double mx, double my, double* sx, double* sy) {
    // The pairs begin right behind the header. Without a wrapped block the two plain arrays are
    // read, so one of the two kinds must have been set; processing checks that before it gets
    // here.
    const float* xy = e.map != nullptr ? reinterpret_cast<const float*>(e.map + sizeof(WrappedMapHeader)) : nullptr;
    for (int c = 0; c < 2; ++c) {
        auto at = [&](int xx, int yy) {
            const size_t i = static_cast<size_t>(yy) * e.mapWidth + xx;
            if (xy == nullptr) return static_cast<double>((c == 0 ? e.rawX : e.rawY)[i]);
            return static_cast<double>(xy[2 * i + c]);
        };
        *(c == 0 ? sx : sy) = standin_rectify::bilinear(at, e.mapWidth, e.mapHeight, mx, my);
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
    (void)a3;
    auto* in = static_cast<const WideCalibInput*>(input);
    auto* m = static_cast<DistortionMapXY*>(maps);
    standin_journal(self(), "map mode %d ratio %d", a1, a2);
    standin_journal_record(self(), "DistortionMapXY", m, m != nullptr ? sizeof(*m) : 0);
    LensCalibration c;
    if (!readCalibration(in, &c) || m == nullptr || m->mapX == nullptr || m->mapY == nullptr || m->width <= 0 ||
        m->height <= 0)
        return -2;
    // Distortion is computed at the calibration's scale and divided back into map pixels. With a
    // calibration 4000 wide and a map 1000 wide, sx is 4: column 250 is evaluated at 1000, and a
    // result of 1010 is stored as 252.5.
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
    // A size that does not fit an int is reported as 0 bytes while the call still returns 0, so
    // the caller has to look at the size as well as the result.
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
    // The caller supplies this memory, which has to hold the header and two floats for each point.
    auto* block = static_cast<uint8_t*>(out->wrappedMap);
    // The size stored here is compared with the record's when the block is later set as a map.
    std::memcpy(block, &h, sizeof(h));
    auto* xy = reinterpret_cast<float*>(block + sizeof(h));
    const size_t n = static_cast<size_t>(out->width) * out->height;
    for (size_t i = 0; i < n; ++i) {
        // Same layout as lookup reads: x of point i at 2i, y at 2i + 1.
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
    // The copied maps are a separate allocation, so this callback deletes them when the handle is
    // released by a route other than DC_APIUninit.
    standin_handle_on_release(self(), e, [](void* h) { delete static_cast<Instance*>(h)->rawCopy; });
    *handle = e;
    return 0;
}

int behave_DC_APISET_MapInfo(void* handle, void* info) {
    auto* e = static_cast<Instance*>(handle);
    auto* m = static_cast<const DCMapInfo*>(info);
    standin_journal_record(self(), "DCMapInfo", m, m != nullptr ? sizeof(*m) : 0);
    // This call accepts two record types. A null wrapped pointer together with a zero word32 marks
    // the plain kind, and the same address is then read as the other type.
    if (m != nullptr && m->wrappedMap == nullptr && m->word32 == 0) {
        // The two float maps themselves (a DCMapSource).
        auto* src = static_cast<const DCMapSource*>(info);
        if (src->mapX == nullptr || src->mapY == nullptr || src->width <= 0 || src->height <= 0) return -2;
        // The caller may free its maps once they are handed over.
        const size_t n = static_cast<size_t>(src->width) * static_cast<size_t>(src->height);
        // Reached only after the checks, so a refused record leaves the earlier map in use.
        delete e->rawCopy;
        e->rawCopy = new std::vector<float>(2 * n);
        std::memcpy(e->rawCopy->data(), src->mapX, n * sizeof(float));
        // The y values fill the second half: with n = 12, x takes entries 0 to 11 and y takes 12
        // to 23.
        std::memcpy(e->rawCopy->data() + n, src->mapY, n * sizeof(float));
        // Lookup prefers the wrapped block whenever this pointer is set, so it has to be cleared
        // for the plain maps to count.
        e->map = nullptr;
        e->rawX = e->rawCopy->data();
        e->rawY = e->rawCopy->data() + n;
        e->mapWidth = src->width;
        e->mapHeight = src->height;
        return 0;
    }
    if (m == nullptr || m->wrappedMap == nullptr || m->width <= 0 || m->height <= 0) return -2;
    WrappedMapHeader h;
    std::memcpy(&h, m->wrappedMap, sizeof(h));
    // Lookup computes its offsets from the record's size, so a block packed for another size would
    // be read at the wrong points.
    if (h.width != m->width || h.height != m->height) return -2;
    e->map = static_cast<const uint8_t*>(m->wrappedMap);
    // The copy behind these pointers stays allocated until another plain map is set or the
    // instance is released.
    e->rawX = e->rawY = nullptr;
    e->mapWidth = m->width;
    e->mapHeight = m->height;
    return 0;
}

int behave_DC_APIUninit(void** handle) {
    if (handle == nullptr || !standin_handle_valid(self(), *handle)) return -1;
    auto* e = static_cast<Instance*>(*handle);
    delete e->rawCopy;
    // Cleared so that the release callback finds null, which delete ignores, instead of freeing
    // the copy twice.
    e->rawCopy = nullptr;
    standin_handle_free(self(), *handle);
    *handle = nullptr;
    return 0;
}

int behave_DC_APISET_CropSize(void* handle, dcshot::DCRect rect) {
    standin_journal_record(self(), "crop", &rect, sizeof(rect));
    static_cast<Instance*>(handle)->crop = rect;
    return 0;
}

// Tells in which pixels the rectangle given to processing is measured. While either size is zero
// or negative, the rectangle is taken as map pixels.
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
    // A caller whose record goes on past the rectangle says how many bytes it hands over.
    const auto rectBytes = static_cast<size_t>(standin_control_int(self(), "process_rect_bytes", sizeof(DCRect)));
    standin_journal_record(self(), "rect", rect, rect != nullptr ? rectBytes : 0);
    if ((e->map == nullptr && e->rawX == nullptr) || in == nullptr || out == nullptr || rect == nullptr) return -2;
    // Formats and sizes have to agree because one size and one sample width are used for both
    // images further down.
    if (in->format != out->format || in->width != out->width || in->height != out->height || in->width <= 1 ||
        in->height <= 1 || in->planes[0] == nullptr || in->planes[1] == nullptr || out->planes[0] == nullptr ||
        out->planes[1] == nullptr)
        return -3;
    const bool wide = in->format == dcshot::kWdcP010;
    // 256: an 8-bit gray plane with a scratch plane 1 of half its size.
    if (!wide && in->format != dcshot::kWdcNV12 && in->format != dcshot::kWdcNV21 && in->format != kWdcGray)
        return -3;
    DCRect r;
    std::memcpy(&r, rect, sizeof(r));
    double left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    if (e->sensorWidth > 0 && e->sensorHeight > 0) {
        // Brings the rectangle from sensor to map pixels: with a map 1000 wide for a sensor 4000
        // wide, a left edge of 400 becomes 100.
        const double sx = static_cast<double>(e->mapWidth) / e->sensorWidth;
        const double sy = static_cast<double>(e->mapHeight) / e->sensorHeight;
        left *= sx;
        right *= sx;
        top *= sy;
        bottom *= sy;
    }
    // Also keeps kx and ky above zero, since the position function divides by them.
    if (right - left <= 0 || bottom - top <= 0) return -3;
    const int w = in->width, h = in->height;
    // Map pixels per frame pixel: a rectangle 1000 wide shown on a frame 2000 wide gives kx = 0.5.
    const double kx = (right - left) / w, ky = (bottom - top) / h;
    // Frame position seen corrected -> frame position to read.
    auto source = [&](double x, double y, double* fx, double* fy) {
        double sx = 0, sy = 0;
        // With left = 100 and kx = 0.5, frame column 200 looks up map column 200. If the map holds
        // 210 there, the column to read is (210 - 100) / 0.5 = 220.
        lookup(*e, left + x * kx, top + y * ky, &sx, &sy);
        *fx = (sx - left) / kx;
        *fy = (sy - top) / ky;
    };
    standin_rectify::Frame fin, fout;
    fin.width = fout.width = w;
    fin.height = fout.height = h;
    fin.wide = fout.wide = wide;
    // The gray format takes the same route, its scratch plane standing in as plane 1, which is why
    // two planes are demanded of every format.
    for (int p = 0; p < 2; ++p) {
        fin.planes[p] = static_cast<uint8_t*>(in->planes[p]);
        fin.strides[p] = in->strides[p];
        fout.planes[p] = static_cast<uint8_t*>(out->planes[p]);
        fout.strides[p] = out->strides[p];
    }
    if (!standin_rectify::resample(fin, fout, source)) return -3;
    return 0;
}

