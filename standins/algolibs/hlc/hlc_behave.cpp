// Behaviour of the stand-in horizon-line correction library: the engine keeps the last gravity
// reading and turns an 8-bit gray, NV12 or NV21 image (in place or not) about its centre by the
// angle of that reading (atan2 of its first two values; nearest sample, outside the source reads
// black). Called without a destination image (the preview form) it leaves the image alone and
// answers the level crop: the four corners of the image inset by |sin(angle)| x half the
// shorter side, as (x, y) float pairs.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ArcRectifyRecords.h"
#include "standin_rt.h"

namespace {

struct Engine {
    double gx, gy;
};

// Turns plane p (w x h samples of n bytes) about its centre; the source is copied first, so the
// destination may be the source.
void turnPlane(const archlc::Offscreen& src, const archlc::Offscreen& dst, int p, int w, int h, int n, double a) {
    const int pitch = src.pi32Pitch[p];
    const std::vector<uint8_t> in(src.ppu8Plane[p], src.ppu8Plane[p] + size_t(pitch) * h);
    const double c = std::cos(a), s = std::sin(a), cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx, dy = y - cy;
            const long sx = std::lround(c * dx + s * dy + cx), sy = std::lround(-s * dx + c * dy + cy);
            const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
            uint8_t* out = dst.ppu8Plane[p] + size_t(y) * dst.pi32Pitch[p] + size_t(x) * n;
            for (int k = 0; k < n; ++k) out[k] = inside ? in[size_t(sy) * pitch + size_t(sx) * n + k] : (p == 0 ? 0 : 128);
        }
}

}  // namespace

// Fault switches "init_null_handle" (success without an engine) and "init_fail_with_handle"
// (the engine is written, then that status is answered).
long behave_ARC_HLC_Init(void** handle, int /*mode*/) {
    if (handle == nullptr) return -1;
    standin_lib* self = standin_self();
    if (standin_control_int(self, "init_null_handle", 0) != 0) return 0;
    auto* e = static_cast<Engine*>(standin_handle_new(self, sizeof(Engine)));
    if (e == nullptr) return -1;
    e->gx = 0;
    e->gy = 1;
    *handle = e;
    return long(standin_control_int(self, "init_fail_with_handle", 0));
}

// Fault switch "keep_handle_on_uninit": the engine is freed but the caller's handle is left set.
long behave_ARC_HLC_Uninit(void** handle) {
    if (handle == nullptr) return -1;
    standin_lib* self = standin_self();
    if (!standin_handle_free(self, *handle)) {
        standin_log(self, "ARC_HLC_Uninit: unknown handle");
        return -1;
    }
    if (standin_control_int(self, "keep_handle_on_uninit", 0) == 0) *handle = nullptr;
    return 0;
}

long behave_ARC_HLC_SetSensorData(void* handle, archlc::SensorData* data) {
    if (data == nullptr) return -2;
    standin_journal_record(standin_self(), "SensorData", data, sizeof(*data));
    auto* e = static_cast<Engine*>(handle);
    e->gx = data->fData[0];
    e->gy = data->fData[1];
    return 0;
}

const void* behave_ARC_HLC_GetVersion(void) {
    static const struct {
        void* fields[4];
        const char* text;
    } kVersion = {{nullptr, nullptr, nullptr, nullptr}, "StandinHLC 2.0"};
    return &kVersion;
}

long behave_ARC_HLC_Process(void* handle, archlc::Offscreen* src, archlc::Meta* meta, archlc::Offscreen* dst,
                            archlc::Result* result) {
    if (src != nullptr && dst != nullptr && dst->ppu8Plane[0] == nullptr && meta != nullptr && result != nullptr) {
        standin_journal_record(standin_self(), "Meta", meta, sizeof(*meta));
        int planes = 0;
        for (const uint8_t* plane : src->ppu8Plane) planes += plane != nullptr;
        standin_journal(standin_self(), "preview source planes %d", planes);
        if (src->ppu8Plane[0] == nullptr || src->i32Width <= 0 || src->i32Height <= 0) return -2;
        const auto* e = static_cast<const Engine*>(handle);
        const float w = float(src->i32Width), h = float(src->i32Height);
        const float d = float(std::fabs(std::sin(std::atan2(e->gx, e->gy)))) * std::fmin(w, h) / 2;
        const float points[8] = {d, d, w - d, d, w - d, h - d, d, h - d};
        std::memcpy(result->bytes, points, sizeof(points));
        // Fault switch "mark_output": the output record keeps a plane the library set.
        static uint8_t mark;
        if (standin_control_int(standin_self(), "mark_output", 0) != 0) dst->ppu8Plane[0] = &mark;
        return 0;
    }
    const bool semiPlanar = src != nullptr && (src->u32PixelArrayFormat == 0x801 || src->u32PixelArrayFormat == 0x802);
    if (src == nullptr || dst == nullptr || meta == nullptr || src->ppu8Plane[0] == nullptr ||
        dst->ppu8Plane[0] == nullptr || (src->u32PixelArrayFormat != 0x701 && !semiPlanar) ||
        src->i32Width != dst->i32Width || src->i32Height != dst->i32Height ||
        (semiPlanar && (src->ppu8Plane[1] == nullptr || dst->ppu8Plane[1] == nullptr)))
        return -2;
    standin_journal_record(standin_self(), "Meta", meta, sizeof(*meta));
    const auto* e = static_cast<const Engine*>(handle);
    const double a = std::atan2(e->gx, e->gy);
    turnPlane(*src, *dst, 0, src->i32Width, src->i32Height, 1, a);
    if (semiPlanar) turnPlane(*src, *dst, 1, src->i32Width / 2, src->i32Height / 2, 2, a);
    return 0;
}
