// Windows of the third upscale generation.
#include <cmath>

#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "UpscaleCommon.h"
#include "VimoUpscaleV3.h"

namespace android {

void getCropInfoV3(void* request, const DizBufferPlanes& planes, _Rect& rect) {
    auto* data = static_cast<AlgoProcessData*>(request);
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    DIZParamsHolder& p = *data->pParamsHolder;
    const uint32_t W = planes.width, H = planes.height;
    const double zoom = upscale::zoomRatio(p);
    const int cw = p.get<int>("crop_width", 0), ch = p.get<int>("crop_height", 0);
    if (cw >= 1 && ch >= 1) {
        const float rCrop = float(cw) / float(ch), rImg = float(W) / float(H == 0 ? 1 : H);
        if (std::fabs(double(rImg - rCrop)) > 0.01 && std::fabs(double(rImg - float(ch) / float(cw))) > 0.01) {
            DIZ_LOGI(ALGO_UPSCALE, "The ratio is different: %f to %f, use crop size", double(rCrop), double(rImg));
            rect = {data->cropRect.left, data->cropRect.top, data->cropRect.right, data->cropRect.bottom};
            return;
        }
    }
    const float z = float(zoom);
    const int32_t w = int32_t(float(W) / z), h = int32_t(float(H) / z);
    rect.left = int32_t((uint32_t(W - uint32_t(w)) >> 1) & 0x7FFFFFFEu);
    rect.top = int32_t((uint32_t(H - uint32_t(h)) >> 1) & 0x7FFFFFFEu);
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
    if (p.get<int>("rearSelfMode", 0) == 1) {
        APSRECT region;
        DIZCropUtils::getCropRegion(data, region, 0, true);
        rect.left = int32_t(region.left & ~1u);
        rect.top = int32_t(region.top & ~1u);
        rect.right = rect.left + int32_t(region.width);
        rect.bottom = rect.top + int32_t(region.height);
    }
    DIZ_LOGI(ALGO_UPSCALE, "input: width_%d, height_%d. CropRegion: left_%d, top_%d, right_%d, bottom_%d. zoomRation:%f",
             int(W), int(H), rect.left, rect.top, rect.right, rect.bottom, double(z));
}

void adjustCropRect(AlgoProcessData* data, int width, int height, _Rect& rect, _UpScaleRuntimeParams& params) {
    if (data == nullptr) return;
    const int32_t L = data->cropRect.left, T = data->cropRect.top, R = data->cropRect.right, B = data->cropRect.bottom;
    DIZ_LOGI(ALGO_UPSCALE, "original crop:(%d %d %d %d ) IMG Width:%d, Height:%d", L, T, R, B, L + R, T + B);
    if (int64_t(L) + R <= 0 || int64_t(T) + B <= 0) {
        DIZ_LOGE(ALGO_UPSCALE, "adjustCropRect: crop (%d %d %d %d) implies no full frame, window kept", L, T, R, B);
        return;
    }
    const double sx = double(width) / double(int64_t(L) + R), sy = double(height) / double(int64_t(T) + B);
    const int64_t x = int64_t(L * sx), y = int64_t(T * sy);
    rect.left = x < 0 ? 0 : int32_t(std::min<int64_t>(width, x) & ~int64_t(1));
    rect.top = y < 0 ? 0 : int32_t(std::min<int64_t>(height, y) & ~int64_t(1));
    const int64_t cw = int64_t((int64_t(R) - L) * sx) & ~int64_t(1);
    const int64_t ch = int64_t((int64_t(B) - T) * sy) & ~int64_t(1);
    rect.right = cw < 0 ? rect.left : int32_t(std::min<int64_t>(width, rect.left + cw));
    rect.bottom = ch < 0 ? rect.top : int32_t(std::min<int64_t>(height, rect.top + ch));
    params.numThreads = 2;
}

void evaluateCropSize(const _Rect& size, const _Rect& ratio, _Rect& out) {
    const int32_t sw = size.right, sh = size.bottom, rw = ratio.right, rh = ratio.bottom;
    if (int64_t(rh) * sw > int64_t(rw) * sh) {
        const int32_t w = upscale::roundDiv(rw * sh, rh);
        out = {(sw - w) >> 1, 0, w, sh};
    } else {
        const int32_t h = upscale::roundDiv(rh * sw, rw);
        out = {0, (sh - h) >> 1, sw, h};
    }
}

bool checkCropRectValid(_Rect r, int width, int height) {
    return upscale::windowInside(r.left, r.top, r.right, r.bottom, width, height);
}

void updatePictureSize(void* request, const DizBufferDesc& desc, PictureSize& size, _Rect& roi) {
    upscale::pictureSizeWindow(request, desc, size, roi);
}

void getRotateMirrorInfo(AlgoProcessData* data, int& angle, int& mirror) {
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    if (isAlgoEnabled(data, DIZ_ALGO_FILTER) || isAlgoEnabled(data, DIZ_ALGO_BOKEH) ||
        isAlgoEnabled(data, DIZ_ALGO_SINGLE_PORTRAIT)) {
        angle = data->pParamsHolder->get<int>("has_done_rotate_angle", 0);
        mirror = data->pParamsHolder->get<int>("has_done_mirror", 0);
        DIZ_LOGI(ALGO_UPSCALE, "srcOri: %d, srcMirror: %d", angle, mirror);
    }
}

_Rect rect2SrcRectV3(int angle, int mirror, _Rect r, int sw, int sh) {
    _Rect out = r;
    switch (angle) {
        case 0: DIZ_LOGI(ALGO_UPSCALE, "do not need rotate rect for src iamge"); break;
        case 90: out = {r.top, sh - r.right, r.bottom, sh - r.left}; break;
        case 180: out = {sw - r.right, sh - r.bottom, sw - r.left, sh - r.top}; break;
        case 270: out = {sw - r.bottom, r.left, sw - r.top, r.right}; break;
        default: DIZ_LOGE(ALGO_UPSCALE, "invalid angle %d", angle); break;
    }
    if (mirror != 0) {
        if (angle == 0 || angle == 180) {
            const int32_t l = sw - out.right, rt = sw - out.left;
            out.left = l;
            out.right = rt;
        } else {
            const int32_t t = sh - out.bottom, b = sh - out.top;
            out.top = t;
            out.bottom = b;
        }
    }
    DIZ_LOGI(ALGO_UPSCALE, "src crop rect (%d,%d,%d,%d)", out.left, out.right, out.top, out.bottom);
    return out;
}

}  // namespace android
