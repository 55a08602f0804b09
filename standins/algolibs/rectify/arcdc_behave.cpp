// Behaviour of the stand-in ArcSoft distortion correction library: the engine keeps its own copy
// of the map given, or computes one from the lens record heading the calibration blob, and
// corrects a frame that shows the central 1/factor of the sensor (1 without a factor) in place
// or into the output, and moves the faces the caller hands with the frame. Records handed over
// are journalled byte for byte.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ArcDCRecords.h"
#include "FusionRecords.h"
#include "standin_rectify.h"
#include "standin_resample.h"
#include "standin_rt.h"

namespace {

using android::fusion::ASVLOffscreen;
using arcdc::ArcDCMapInfo;
using arcdc::ArcDCProcessParam;
using arcdc::ArcDCRect;
using standin_rectify::LensCalibration;

// Resamples frames through a lens map that the engine owns. The map comes either from the caller's
// two coordinate arrays or from a calibration record expanded point by point, and the one set last
// replaces the one before. Processing needs a map: it builds a function that takes a corrected
// frame position back to the position to read, resamples the picture with it, and then inverts the
// same function numerically to move the face corners. The engine lives in memory from the handle
// store, so the map is a plain pointer that is deleted by hand.
struct Engine {
    std::vector<float>* map;  // (x, y) pairs, width x height
    int32_t width, height;
    ArcDCRect crop;
    int32_t mode;
};

standin_lib* self() { return standin_self(); }

// Takes over the vector's storage by move and deletes the map held before, so a map can be set
// repeatedly. The size is stored along with it because lookups compute their offsets from the
// width.
void setMap(Engine* e, int32_t w, int32_t h, std::vector<float>&& xy) {
    delete e->map;
    e->map = new std::vector<float>(std::move(xy));
    e->width = w;
    e->height = h;
}

}  // namespace

// Control "null_version": 1 gives no record, 2 a record without its version text.
const void* behave_ARC_DC_GetVersion() {
    // One record serves all calls and stays valid after the return. Its version text is set anew
    // below, so a later call can change what an earlier caller still points at.
    static arcdc::ArcDCVersion v{1, 2, 0, 7, nullptr, "2024-05-01", "standin"};
    const int fault = standin_control_int(self(), "null_version", 0);
    if (fault == 1) return nullptr;
    v.Version = fault == 2 ? nullptr : standin_version(self());
    return &v;
}

int behave_ARC_DC_Init(void** handle, int mode) {
    if (handle == nullptr) return -1;
    auto* e = static_cast<Engine*>(standin_handle_new(self(), sizeof(Engine)));
    if (e == nullptr) return -1;
    e->mode = mode;
    *handle = e;
    return 0;
}

int behave_ARC_DC_SET_MapInfo(void* handle, void* info) {
    auto* m = static_cast<const ArcDCMapInfo*>(info);
    // A null record is journalled with length 0 before it is refused.
    standin_journal_record(self(), "ArcDCMapInfo", m, m != nullptr ? sizeof(*m) : 0);
    if (m == nullptr || m->mapX == nullptr || m->mapY == nullptr || m->width <= 0 || m->height <= 0) return -2;
    const size_t n = static_cast<size_t>(m->width) * m->height;
    std::vector<float> xy(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // The two arrays are interleaved, so point i sits at 2i and 2i + 1. As this is a copy, the
        // caller may free its arrays after the call.
        xy[2 * i] = m->mapX[i];
        xy[2 * i + 1] = m->mapY[i];
    }
    setMap(static_cast<Engine*>(handle), m->width, m->height, std::move(xy));
    return 0;
}

int behave_ARC_DC_SET_CaliData(void* handle, void* data, int length) {
    standin_journal_record(self(), "calibration", data, data != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
    LensCalibration c;
    // The blob may be longer than the record, of which only the head is read.
    if (data == nullptr || length < static_cast<int>(sizeof(c))) return -2;
    std::memcpy(&c, data, sizeof(c));
    // The upper limit bounds the allocation below: 8192 x 8192 points of two floats take 512 MiB.
    if (c.width <= 0 || c.height <= 0 || c.width > 8192 || c.height > 8192 || c.fx == 0 || c.fy == 0) return -2;
    std::vector<float> xy(2 * static_cast<size_t>(c.width) * c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            double xd = 0, yd = 0;
            standin_rectify::distort(c, x, y, &xd, &yd);
            const size_t i = static_cast<size_t>(y) * c.width + x;
            xy[2 * i] = static_cast<float>(xd);
            xy[2 * i + 1] = static_cast<float>(yd);
        }
    }
    setMap(static_cast<Engine*>(handle), c.width, c.height, std::move(xy));
    return 0;
}

int behave_ARC_DC_SET_CropSize(void* handle, arcdc::ArcDCRect rect) {
    standin_journal_record(self(), "crop", &rect, sizeof(rect));
    static_cast<Engine*>(handle)->crop = rect;
    return 0;
}

int behave_ARC_DC_Process(void* handle, void* input, void* output, void* param, float value) {
    (void)value;
    auto* e = static_cast<Engine*>(handle);
    auto* in = static_cast<const ASVLOffscreen*>(input);
    auto* out = static_cast<const ASVLOffscreen*>(output);
    auto* p = static_cast<const ArcDCProcessParam*>(param);
    standin_journal_record(self(), "input", in, in != nullptr ? sizeof(*in) : 0);
    standin_journal_record(self(), "param", p, p != nullptr ? sizeof(*p) : 0);
    const float factor = p != nullptr && p->zoomFactor != nullptr ? *p->zoomFactor : 1.0f;
    standin_journal(self(), "factor %.4f", factor);
    // Written as a negated comparison so that a NaN factor is refused along with zero and negative
    // ones.
    if (e->map == nullptr || in == nullptr || out == nullptr || !(factor > 0)) return -2;
    const uint32_t f = in->u32PixelArrayFormat;
    if ((f != android::fusion::ASVL_PAF_NV12 && f != android::fusion::ASVL_PAF_NV21 && f != android::fusion::ASVL_PAF_P010) ||
        out->u32PixelArrayFormat != f)
        return -3;
    // The input's size is used for both images, so the output planes have to hold a picture at
    // least that large.
    const int w = in->i32Width, h = in->i32Height;
    const double mw = e->width, mh = e->height;
    const std::vector<float>& xy = *e->map;
    // Frame position -> sensor (map) position -> where the lens put it -> frame position.
    auto source = [&](double x, double y, double* fx, double* fy) {
        // The centres coincide and the frame's width spans 1/factor of the map. For a map 4000
        // wide, a frame 1000 wide and factor 2, x = 750 gives 2000 + 250 x 4000 / (2 x 1000) =
        // 2500.
        const double sx = mw / 2 + (x - w / 2.0) * mw / (factor * w);
        const double sy = mh / 2 + (y - h / 2.0) * mh / (factor * h);
        double d[2];
        // The first pass interpolates the stored x, the second the stored y, both at the same map
        // position.
        for (int c = 0; c < 2; ++c) {
            auto at = [&](int xx, int yy) { return static_cast<double>(xy[2 * (static_cast<size_t>(yy) * e->width + xx) + c]); };
            d[c] = standin_rectify::bilinear(at, e->width, e->height, sx, sy);
        }
        *fx = w / 2.0 + (d[0] - mw / 2) * factor * w / mw;
        *fy = h / 2.0 + (d[1] - mh / 2) * factor * h / mh;
    };
    standin_rectify::Frame fin, fout;
    fin.width = fout.width = w;
    fin.height = fout.height = h;
    // P010 has 16-bit samples, the two other formats 8-bit ones.
    fin.wide = fout.wide = f == android::fusion::ASVL_PAF_P010;
    for (int i = 0; i < 2; ++i) {
        fin.planes[i] = in->ppu8Plane[i];
        fin.strides[i] = in->pi32Pitch[i];
        fout.planes[i] = out->ppu8Plane[i];
        fout.strides[i] = out->pi32Pitch[i];
    }
    if (!standin_rectify::resample(fin, fout, source)) return -3;
    // The preview caller puts its face record in the first eight bytes: each rectangle moves to
    // where the correction put its corners.
    struct Faces {
        int32_t count;
        int32_t* rects;
        int32_t* orients;
    };
    const Faces* faces = nullptr;
    // The reserved bytes hold the address of the face record, not the record itself. Without
    // parameters or with a null address the call ends here with success, the frame being done
    // already.
    if (p != nullptr) std::memcpy(&faces, p->reserved, sizeof(faces));
    if (faces == nullptr || faces->rects == nullptr) return 0;
    bool zeroed = faces->orients != nullptr;
    // Stops at the first value that is not zero. Up to ten entries are read whatever the face
    // count is, so an orientation array has to have that many.
    for (int i = 0; zeroed && i < 10; ++i) zeroed = faces->orients[i] == 0;
    standin_journal(self(), "face orientations %s", zeroed ? "zeroed" : faces->orients == nullptr ? "null" : "set");
    for (int32_t i = 0; i < faces->count && i < 10; ++i) {
        int32_t* r = faces->rects + 4 * i;
        // Just two opposite corners are moved, integers 0 and 1 and then 2 and 3, so the result is
        // again an upright rectangle.
        for (int corner = 0; corner < 2; ++corner) {
            const double tx = r[2 * corner], ty = r[2 * corner + 1];
            // Newton steps on source(o) = t with a numeric Jacobian.
            double ox = tx, oy = ty;
            // The function leads from output to input, while a face corner is known in the input.
            // Its new place is the output position that maps onto it, searched for from the old
            // corner in at most twelve steps.
            for (int k = 0; k < 12; ++k) {
                double sx = 0, sy = 0, ax = 0, ay = 0, bx = 0, by = 0;
                source(ox, oy, &sx, &sy);
                source(ox + 0.5, oy, &ax, &ay);
                source(ox, oy + 0.5, &bx, &by);
                // Forward differences over half a pixel: j11 and j21 tell how the source x and y
                // change with the output x, j12 and j22 how they change with the output y.
                const double j11 = (ax - sx) / 0.5, j21 = (ay - sy) / 0.5, j12 = (bx - sx) / 0.5, j22 = (by - sy) / 0.5;
                const double det = j11 * j22 - j12 * j21;
                // A determinant near zero cannot be divided by, so the corner stays where the
                // steps so far have brought it.
                if (std::fabs(det) < 1e-9) break;
                const double ex = tx - sx, ey = ty - sy;
                // Applies the inverse of the 2x2 matrix to the remaining error. With j11 = j22 =
                // 2, the others 0 and an error of 6 in x, ox moves by 2 x 6 / 4 = 3.
                ox += (j22 * ex - j12 * ey) / det;
                oy += (j11 * ey - j21 * ex) / det;
            }
            r[2 * corner] = static_cast<int32_t>(std::lround(ox));
            r[2 * corner + 1] = static_cast<int32_t>(std::lround(oy));
        }
    }
    // Sixteen bytes are one rectangle of four integers. The cap of ten matches the loop above, and
    // a negative count records nothing.
    standin_journal_record(self(), "faces", faces->rects, static_cast<size_t>(std::max(0, std::min(faces->count, 10))) * 16);
    return 0;
}

int behave_ARC_DC_Uninit(void** handle) {
    // The handle is looked up before the engine is touched, so an unknown one is refused rather
    // than dereferenced.
    if (handle == nullptr || !standin_handle_valid(self(), *handle)) return -1;
    auto* e = static_cast<Engine*>(*handle);
    // The map has to go before the handle is freed, as the pointer to it lies in the handle's
    // memory.
    delete e->map;
    e->map = nullptr;
    standin_handle_free(self(), *handle);
    *handle = nullptr;
    return 0;
}
