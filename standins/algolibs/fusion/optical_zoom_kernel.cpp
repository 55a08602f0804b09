#include "optical_zoom_kernel.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace standin_zoom {

using android::fusion::ASVLOffscreen;

namespace {

// Bytes per sample of a two-plane format: 1 for NV21 and NV12, 2 for P010, 0 for others.
int sampleBytes(const ASVLOffscreen& i) {
    switch (i.u32PixelArrayFormat) {
        case android::fusion::ASVL_PAF_NV21:
        case android::fusion::ASVL_PAF_NV12: return 1;
        case android::fusion::ASVL_PAF_P010: return 2;
        default: return 0;
    }
}

bool twoPlanes(const ASVLOffscreen& i) {
    const int b = sampleBytes(i);
    return b > 0 && i.i32Width >= 2 && i.i32Height >= 2 && i.i32Width <= 16384 && i.i32Height <= 16384 &&
           i.ppu8Plane[0] != nullptr && i.ppu8Plane[1] != nullptr && i.pi32Pitch[0] >= b * i.i32Width &&
           i.pi32Pitch[1] >= b * i.i32Width;
}

// The centre insert in samples of type T.
template <typename T>
void insert(const ASVLOffscreen& aux, const ASVLOffscreen& out, int cw, int ch, int x0, int y0) {
    const int aw = aux.i32Width, ah = aux.i32Height;
    for (int y = 0; y < ch; ++y) {
        const int sy = static_cast<int>((static_cast<int64_t>(2 * y + 1) * ah) / (2 * ch));
        T* dst = reinterpret_cast<T*>(out.ppu8Plane[0] + static_cast<size_t>(y0 + y) * out.pi32Pitch[0]) + x0;
        const T* src = reinterpret_cast<const T*>(aux.ppu8Plane[0] + static_cast<size_t>(sy) * aux.pi32Pitch[0]);
        for (int x = 0; x < cw; ++x) dst[x] = src[(static_cast<int64_t>(2 * x + 1) * aw) / (2 * cw)];
    }
    const int cpw = cw / 2, cph = ch / 2, apw = aw / 2, aph = ah / 2;
    for (int y = 0; y < cph; ++y) {
        const int sy = static_cast<int>((static_cast<int64_t>(2 * y + 1) * aph) / (2 * cph));
        T* dst = reinterpret_cast<T*>(out.ppu8Plane[1] + static_cast<size_t>(y0 / 2 + y) * out.pi32Pitch[1]) + x0;
        const T* src = reinterpret_cast<const T*>(aux.ppu8Plane[1] + static_cast<size_t>(sy) * aux.pi32Pitch[1]);
        for (int x = 0; x < cpw; ++x) {
            const int64_t sx = (static_cast<int64_t>(2 * x + 1) * apw) / (2 * cpw);
            dst[2 * x] = src[2 * sx];
            dst[2 * x + 1] = src[2 * sx + 1];
        }
    }
}

}  // namespace

double zoomOf(int activeWidth, int64_t w) {
    if (activeWidth <= 0 || w <= 0) return 1.0;
    return static_cast<double>(activeWidth) / static_cast<double>(w);
}

double auxShare(double fovMaster, double fovAux, double zMaster, double zAux) {
    const double kPi = 3.14159265358979323846;
    if (!(fovMaster > 0 && fovMaster < 180 && fovAux > 0 && fovAux < 180 && zMaster > 0 && zAux > 0)) return 0;
    return std::tan(fovAux * kPi / 360.0) / std::tan(fovMaster * kPi / 360.0) * zMaster / zAux;
}

bool centreInsert(const ASVLOffscreen& master, const ASVLOffscreen& aux, const ASVLOffscreen& out, double share) {
    if (!twoPlanes(master) || !twoPlanes(aux) || !twoPlanes(out) || master.u32PixelArrayFormat != out.u32PixelArrayFormat ||
        sampleBytes(aux) != sampleBytes(out) || master.i32Width != out.i32Width ||
        master.i32Height != out.i32Height)
        return false;
    const int W = out.i32Width, H = out.i32Height, bytes = sampleBytes(out);
    for (int r = 0; r < H; ++r)
        std::memcpy(out.ppu8Plane[0] + static_cast<size_t>(r) * out.pi32Pitch[0],
                    master.ppu8Plane[0] + static_cast<size_t>(r) * master.pi32Pitch[0], static_cast<size_t>(W * bytes));
    for (int r = 0; r < H / 2; ++r)
        std::memcpy(out.ppu8Plane[1] + static_cast<size_t>(r) * out.pi32Pitch[1],
                    master.ppu8Plane[1] + static_cast<size_t>(r) * master.pi32Pitch[1], static_cast<size_t>(W * bytes));
    if (!(share > 0)) return true;
    const double s = share > 1 ? 1 : share;
    const int cw = static_cast<int>(std::lround(s * W)) & ~1, ch = static_cast<int>(std::lround(s * H)) & ~1;
    if (cw < 2 || ch < 2) return true;
    const int x0 = ((W - cw) / 2) & ~1, y0 = ((H - ch) / 2) & ~1;
    if (bytes == 2) {
        insert<uint16_t>(aux, out, cw, ch, x0, y0);
    } else {
        insert<uint8_t>(aux, out, cw, ch, x0, y0);
    }
    return true;
}

}  // namespace standin_zoom
