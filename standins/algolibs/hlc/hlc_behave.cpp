// Behaviour of the stand-in horizon-line correction library: the engine keeps the last gravity
// reading and turns an 8-bit gray image about its centre by the angle of that reading
// (atan2 of its first two values; nearest sample, outside the source reads 0).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ArcRectifyRecords.h"
#include "standin_rt.h"

namespace {

struct Engine {
    double gx, gy;
};

}  // namespace

long behave_ARC_HLC_Init(void** handle, int /*mode*/) {
    if (handle == nullptr) return -1;
    auto* e = static_cast<Engine*>(standin_handle_new(standin_self(), sizeof(Engine)));
    if (e == nullptr) return -1;
    e->gx = 0;
    e->gy = 1;
    *handle = e;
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

long behave_ARC_HLC_Process(void* handle, archlc::Offscreen* src, archlc::Meta* meta, archlc::Offscreen* dst,
                            archlc::Result* /*result*/) {
    if (src == nullptr || dst == nullptr || meta == nullptr || src->ppu8Plane[0] == nullptr ||
        dst->ppu8Plane[0] == nullptr || src->u32PixelArrayFormat != 0x701 || src->i32Width != dst->i32Width ||
        src->i32Height != dst->i32Height)
        return -2;
    standin_journal_record(standin_self(), "Meta", meta, sizeof(*meta));
    const auto* e = static_cast<const Engine*>(handle);
    const double a = std::atan2(e->gx, e->gy), c = std::cos(a), s = std::sin(a);
    const int w = src->i32Width, h = src->i32Height;
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx, dy = y - cy;
            const long sx = std::lround(c * dx + s * dy + cx), sy = std::lround(-s * dx + c * dy + cy);
            const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
            dst->ppu8Plane[0][size_t(y) * dst->pi32Pitch[0] + x] =
                inside ? src->ppu8Plane[0][size_t(sy) * src->pi32Pitch[0] + sx] : 0;
        }
    return 0;
}
