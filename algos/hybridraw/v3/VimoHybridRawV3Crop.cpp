// Hybrid raw, staged version: the crop rectangle of a frame fitted to the output aspect and size
// mode, kept inside a border, aligned and written as the frame's crop region; the base frame's
// crop is kept for the post stage.
#include <algorithm>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCodecs.h"
#include "DIZCropUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;

using namespace hybridraw;

namespace {

// Width and height of a slot's buffer; false without one.
bool slotSize(AlgoProcessData* data, int slot, int32_t* w, int32_t* h) {
    if (slot < 0 || slot >= AlgoProcessData::kMaxBuffers || data->dizInputBuff[slot].imageBuffer == nullptr) return false;
    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[slot].imageBuffer, &desc);
    *w = static_cast<int32_t>(desc.width);
    *h = static_cast<int32_t>(desc.height);
    return true;
}

int32_t clampSize(int32_t value, int32_t limit, int32_t mask) {
    if (value < 0) return 0;
    return std::min(limit, value & mask);
}

int32_t alignUp4(int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(v) + 3) & ~int64_t(3)); }

}  // namespace

int hybridrawClampRect(APSRECT& rect, int width, int height) {
    auto w = static_cast<int32_t>(rect.width);
    auto h = static_cast<int32_t>(rect.height);
    auto l = static_cast<int32_t>(rect.left);
    auto t = static_cast<int32_t>(rect.top);
    w = w < 0 ? 0 : std::min(w, width);
    h = h < 0 ? 0 : std::min(h, height);
    l = l < 0 ? 0 : std::min(l, width - w);
    t = t < 0 ? 0 : std::min(t, height - h);
    rect = APSRECT{uint32_t(l), uint32_t(t), uint32_t(w), uint32_t(h)};
    DIZ_LOGI(ALGO_HYBRIDRAW, "rect_clamp %d %d %d %d", l, t, w, h);
    return 0;
}

int hybridrawUpdateCropRegionByOutRatio(APSRECT& crop, PictureSize& out, PictureSize& input, PictureSize& param,
                                        float& scale) {
    const auto W = static_cast<int32_t>(crop.width);
    const auto H = static_cast<int32_t>(crop.height);
    float sx = 0.0f;
    float sy = 0.0f;
    if (W != 0) {
        scale = static_cast<float>(input.width) / static_cast<float>(W);
        sx = static_cast<float>(param.width) / static_cast<float>(W);
    }
    if (H != 0) sy = static_cast<float>(param.height) / static_cast<float>(H);
    DIZ_LOGI(ALGO_HYBRIDRAW, "qpan scaleX:%f, scaleY:%f", static_cast<double>(sx), static_cast<double>(sy));
    out = PictureSize{W, H};
    // A zero scale leaves the side as it is.
    if (sx > sy)
        out.height = toInt32(static_cast<float>(param.height) / sx);
    else if (sy != 0.0f)
        out.width = toInt32(static_cast<float>(param.width) / sy);
    DIZ_LOGI(ALGO_HYBRIDRAW, "qpan croprect width:%d, height:%d", out.width, out.height);
    // 64-bit differences: a side past the input's (or a saturated one) must not overflow.
    crop.left = uint32_t((int64_t{input.width} - out.width) / 2);
    crop.top = uint32_t((int64_t{input.height} - out.height) / 2);
    DIZ_LOGI(ALGO_HYBRIDRAW, "qpan croprect left:%d, top:%d width:%d, height:%d, active width:%d height:%d",
             int32_t(crop.left), int32_t(crop.top), W, H, out.width, out.height);
    return 0;
}

int hybridrawUpdateCropRegionBySizeMode(APSRECT& crop, PictureSize& out, PictureSize& input, PictureSize& param,
                                        PictureSize& aspect, float& scale) {
    if (crop.width != 0) scale = static_cast<float>(input.width) / static_cast<float>(crop.width);
    // A zero scale gives no size.
    crop.width = scale != 0.0f ? toUint32(static_cast<float>(input.width) / scale) : 0;
    crop.height = scale != 0.0f ? toUint32(static_cast<float>(input.height) / scale) : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "zoomFactor %f, cropWidth%d x cropHeight%d dw%d*dh%d cw%dxch%d", static_cast<double>(scale),
             param.width, param.height, input.width, input.height, crop.width, crop.height);
    DIZ_LOGI(ALGO_HYBRIDRAW, "before change size crop:[%d, %d, %d, %d]", crop.left, crop.top, crop.width, crop.height);
    const float cropAspect = param.height != 0 ? static_cast<float>(param.width) / static_cast<float>(param.height) : 0.0f;
    const float defaultAspect =
        aspect.height != 0 ? static_cast<float>(aspect.width) / static_cast<float>(aspect.height) : 0.0f;
    DIZ_LOGI(ALGO_HYBRIDRAW, "cropAspectRatio: %f, defaultAspectRatio: %f", static_cast<double>(cropAspect),
             static_cast<double>(defaultAspect));
    const auto pw = static_cast<uint32_t>(param.width);
    const auto ph = static_cast<uint32_t>(param.height);
    if (cropAspect < defaultAspect) {
        const uint32_t w = ph != 0 ? static_cast<uint32_t>(static_cast<uint64_t>(pw) * crop.height / ph) : 0;
        out.width = static_cast<int32_t>(w);
        crop.left += (crop.width - w) / 2;
        DIZ_LOGI(ALGO_HYBRIDRAW, "correct left shift to %d", crop.left);
    } else if (cropAspect > defaultAspect) {
        const uint32_t h = pw != 0 ? static_cast<uint32_t>(static_cast<uint64_t>(ph) * crop.width / pw) : 0;
        out.height = static_cast<int32_t>(h);
        crop.top += (crop.height - h) / 2;
        DIZ_LOGI(ALGO_HYBRIDRAW, "correct top shift to %d", crop.top);
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "after change size crop:[%d, %d, %d, %d]", crop.left, crop.top, crop.width, crop.height);
    return 0;
}

namespace {

CropBorder bordersOf(const Rect& r) {
    return CropBorder{uint32_t(r.left), uint32_t(r.top), uint32_t(r.right), uint32_t(r.bottom)};
}
}  // namespace

int updateCropRegionWithCropBorder(APSRECT& crop, Rect& border, PictureSize& correct, PictureSize& src,
                                   PictureSize& param, PictureSize& dst) {
    return fitCropInside(crop, bordersOf(border), correct, src, param, &dst, false);
}

int updateFrontCropRegionWithCropBorder(APSRECT& crop, Rect& border, PictureSize& correct, PictureSize& src,
                                        PictureSize& param) {
    return fitCropInside(crop, bordersOf(border), correct, src, param, nullptr, false);
}

bool isCropRectValid(AlgoProcessData* data, __tag_rect rect) {
    int32_t w = 0;
    int32_t h = 0;
    if (data != nullptr) slotSize(data, 0, &w, &h);
    if ((rect.right == rect.left && rect.bottom == rect.top) ||
        (rect.right - rect.left == w && rect.bottom - rect.top == h)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "not need to crop");
        return false;
    }
    return true;
}

int hybridrawUpdateCropRegion(AlgoProcessData* data, int frameIndex, int baseIndex) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "input param is null");
        return -1;
    }
    HybridRawRequestState* state = requestStateOf(data);
    HybridRawProcess_InputParamsV3* params = state != nullptr ? state->params.get() : nullptr;
    if (params == nullptr || frameIndex < 0 || frameIndex >= kHybridRawMaxFrames) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "index:%d, pParam->frameNum:%d", frameIndex, data->frameNum);
        return -1;
    }
    hybridraw3::StagedCapture& c = hybridraw3::staged();
    int32_t* cr = c.sensor.cropRect;
    const int feature = paramInt(data, stageKey(StageKey::CaptureFeatureType));
    const int cw = paramInt(data, "crop_width", params->width);
    const int ch = paramInt(data, "crop_height", params->height);
    const int sizeMode = paramInt(data, stageKey(StageKey::SizeMode));
    const DIZCropUtils::PictureSize o43 = DIZCropUtils::hybridrawGetOutputImgSize4_3(cw, ch, sizeMode);
    DIZ_LOGI(ALGO_HYBRIDRAW, "sizeMode :%d outputImgSize4_3 w:%d h:%d", sizeMode, o43.width, o43.height);
    PictureSize out{cr[2], cr[3]};
    float scale = 1.0f;
    PictureSize input{params->width, params->height};
    slotSize(data, frameIndex, &input.width, &input.height);
    int32_t bw = params->width;
    int32_t unusedH = 0;
    slotSize(data, baseIndex, &bw, &unusedH);

    const bool masterHigh = DIZUtils::isMasterModeHighResolution(data);
    const bool fullBinning = data->pParamsHolder != nullptr &&
                             hybridraw::paramOf<bool>(*data->pParamsHolder, stageKey(StageKey::FullBiningQbcOpen));
    PictureSize aspect = input;
    bool align4 = false;
    if (feature == 72 || (feature == 77 && fullBinning)) {
        aspect = PictureSize{c.outputWidthP010, c.outputHeightP010};
    } else if (feature == 77) {
        aspect = input;
    } else if (feature == 60 && masterHigh) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "outputDefaultAspectImageSize width: %d, height: %d", cr[2] & ~3, cr[3] & ~3);
        aspect = PictureSize{o43.width, o43.height};
        align4 = true;
    } else {
        align4 = feature == 60;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "inputImageSize width :%d height:%d outputDefaultAspectImageSize width:%d, height:%d",
             input.width, input.height, aspect.width, aspect.height);
    APSRECT rect{uint32_t(cr[0]), uint32_t(cr[1]), uint32_t(cr[2]), uint32_t(cr[3])};
    PictureSize param{cw, ch};
    const int mode = static_cast<int>(data->capMode);
    if (mode == 29 || mode == 34) {
        aspect = PictureSize{cw, static_cast<int32_t>(static_cast<int64_t>(cw) * 3 / 4)};
        hybridrawUpdateCropRegionByOutRatio(rect, out, input, param, scale);
    }
    const bool bySizeMode = sizeMode != 0 && sizeMode != 8;
    if (bySizeMode) hybridrawUpdateCropRegionBySizeMode(rect, out, input, param, aspect, scale);
    const bool byBorder = mode != 1 && mode != 2;
    DIZ_LOGI(ALGO_HYBRIDRAW, "isUpdateStartPointBySizeMode %d isUpdateByCropBoder:%d", bySizeMode ? 1 : 0,
             byBorder ? 1 : 0);
    Rect border{input.width / 100, input.height / 100, static_cast<int32_t>(static_cast<int64_t>(input.width) * 99 / 100),
                static_cast<int32_t>(static_cast<int64_t>(input.height) * 99 / 100)};
    const bool refCrop = data->pParamsHolder != nullptr && data->pParamsHolder->hasValue("ref_frame_crop_info");
    if (refCrop) {
        int32_t v[4] = {};
        paramInts(data, "ref_frame_crop_info", v, 4);
        const float s = bw != 0 ? static_cast<float>(input.width) / static_cast<float>(bw) : 0.0f;
        DIZ_LOGI(ALGO_HYBRIDRAW, "Overwrite cropRect by RefLib output: [%d %d %d %d] scale:%f", v[0], v[1], v[2], v[3],
                 static_cast<double>(s));
        border = Rect{int32_t(toUint32(static_cast<float>(v[0]) * s)), int32_t(toUint32(static_cast<float>(v[1]) * s)),
                      int32_t(toUint32(static_cast<float>(v[2]) * s)), int32_t(toUint32(static_cast<float>(v[3]) * s))};
        DIZ_LOGI(ALGO_HYBRIDRAW, "ajustCropInfo: [%u %u %u %u]", uint32_t(border.left), uint32_t(border.top),
                 uint32_t(border.right), uint32_t(border.bottom));
    }
    if (byBorder) {
        updateCropRegionWithCropBorder(rect, border, out, input, param, aspect);
    } else if (mode == 2 && refCrop && frameIndex == baseIndex) {
        APSRECT adjusted = rect;
        PictureSize t = out;
        updateCropRegionWithCropBorder(adjusted, border, t, input, param, aspect);
        int32_t* a = c.adjustedCropRegion;
        a[0] = int32_t(adjusted.left);
        a[1] = int32_t(adjusted.top);
        a[2] = t.width;
        a[3] = t.height;
        std::copy(a, a + 4, state->adjustedCropRegion);
    }
    // Corner on multiples of 4, sizes even (multiples of 4 for a master-mode 4-aligned capture).
    int32_t l = alignUp4(int32_t(rect.left));
    int32_t t = alignUp4(int32_t(rect.top));
    const int32_t mask = align4 && masterHigh ? ~3 : ~1;
    int32_t w = clampSize(int32_t(rect.width), input.width, mask);
    int32_t h = clampSize(int32_t(rect.height), input.height, mask);
    cr[0] = l;
    cr[1] = t;
    cr[2] = w;
    cr[3] = h;
    HybridRawMetadata* m = params->metaDatas[frameIndex];
    int32_t region[4] = {l, t, l + w, t + h};
    if (frameIndex == baseIndex) {
        int32_t* b = c.baseCropRegion;
        b[0] = l;
        b[1] = t;
        b[2] = out.width;
        b[3] = out.height;
        std::copy(b, b + 4, state->baseCropRegion);
        DIZ_LOGE(ALGO_HYBRIDRAW, "cropRegion_baseIdx:%d: left: %d, top: %d, width: %d, height: %d ", baseIndex, b[0],
                 b[1], b[2], b[3]);
    }
    if (region[0] < 0 || region[1] < 0 || region[2] < 1 || region[3] < 1) {
        region[0] = region[1] = 0;
        region[2] = input.width;
        region[3] = input.height;
    }
    if (m != nullptr) std::copy(region, region + 4, m->cropRegion);
    const std::string title = data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("picture_title") : "";
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "final cropRegion: [%d, %d, %d, %d], width:%d, height:%d, index:%d, baseIndex:%d, picture:%s ", region[0],
             region[1], region[2], region[3], region[2] - region[0], region[3] - region[1], frameIndex, baseIndex,
             title.c_str());
    return 0;
}

}  // namespace android
