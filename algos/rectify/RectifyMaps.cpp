// Correction maps from the own rectify library, shared by the capture and preview paths.
#include "rectify/RectifyMaps.h"

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "glue/DIZGlueCommon.h"

namespace android {
namespace rectifymaps {

namespace {

constexpr const char* kRectifyMapsFile = "RectifyMaps.cpp";

// The pointer comes in by reference, so the field itself is cleared and freeing the same record
// again does nothing.
void freeMapBlock(float*& m) {
    if (m != nullptr) DIZMemTrace::Native::free(m, kRectifyMapsFile, __LINE__);
    m = nullptr;
}

}  // namespace

void logDistortionParam(const dcshot::WideCalibResult& cal) {
    DIZ_LOGI(ALGO_RECTIFY, "Print distortion param:");
    DIZ_LOGI(ALGO_RECTIFY, "Calibration distance: %d, image dimension: WxH (%d x %d)", cal.distance, cal.imageWidth,
             cal.imageHeight);
    DIZ_LOGI(ALGO_RECTIFY, "Intrinsic params:");
    DIZ_LOGI(ALGO_RECTIFY, "\tCenter: (u, v) = (%.3f, %.3f), (fx, fy) = (%.3f, %.3f)", cal.centreU, cal.centreV, cal.fx,
             cal.fy);
    DIZ_LOGI(ALGO_RECTIFY, "\tRadial distortion params: (k1, k2, k3, k4) = (%.3f, %.3f, %.3f, %.3f)", cal.k1, cal.k2,
             cal.k3, cal.k4);
    DIZ_LOGI(ALGO_RECTIFY, "\tTangential distortion params: (p1, p2) = (%.3f, %.3f)", cal.p1, cal.p2);
}

void freeMaps(RectifyParam& p) {
    freeMapBlock(p.mapX);
    freeMapBlock(p.mapY);
    freeMapBlock(p.workMapX);
    freeMapBlock(p.workMapY);
}

int computeMaps(RectifyParam& p, const dcshot::WideCalibResult& cal, dcshot::WideCalibInput& input, MapFunction mapper) {
    const int32_t w = cal.imageWidth, h = cal.imageHeight;
    // The product is taken in 64 bits, since two 32-bit sizes can overflow a 32-bit product. 16384
    // x 16384 is exactly 2^28 cells and passes; 16385 x 16384 is refused.
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > (int64_t{1} << 28)) {
        DIZ_LOGE(ALGO_RECTIFY, "distortion map size %d x %d refused", w, h);
        return -1;
    }
    freeMaps(p);
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The maps are built in the working slots, and mapX and mapY stay null until the library has
    // succeeded. calloc makes cells the library does not write read as 0.
    p.workMapX = static_cast<float*>(DIZMemTrace::Native::calloc(cells, sizeof(float), kRectifyMapsFile, __LINE__));
    p.workMapY = static_cast<float*>(DIZMemTrace::Native::calloc(cells, sizeof(float), kRectifyMapsFile, __LINE__));
    if (p.workMapX == nullptr || p.workMapY == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "distortion map allocation failed");
        freeMaps(p);
        return -1;
    }
    int32_t dcRatio = 1;
    glue::jsonFirstInt("com.tavro.diz.params.dcRatio", &dcRatio);
    DIZ_LOGI(ALGO_RECTIFY, "dcRatio %d", dcRatio);
    dcshot::DistortionMapXY maps;
    maps.mapX = p.workMapX;
    maps.mapY = p.workMapY;
    maps.height = h;
    maps.width = w;
    // A null map function takes the same failure path as a library error, so both end with the
    // working maps freed.
    const int ret = mapper != nullptr ? mapper(&input, 0, dcRatio, nullptr, &maps) : -1;
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "WideAngleDistortionProcessFast failed %d", ret);
        freeMaps(p);
        return -1;
    }
    // The rectangle holds edges, not sizes; from the origin they coincide, so a 4000 x 3000
    // calibration gives {0, 0, 4000, 3000}.
    p.crop = arcdc::ArcDCRect{0, 0, w, h};
    p.mapWidth = w;
    p.mapHeight = h;
    p.mapX = p.workMapX;
    p.mapY = p.workMapY;
    // Ownership has moved to mapX and mapY. Were the working pointers left set, freeMaps would
    // free the same blocks twice.
    p.workMapX = p.workMapY = nullptr;
    p.mapReady = 1;
    return 0;
}

}  // namespace rectifymaps
}  // namespace android
