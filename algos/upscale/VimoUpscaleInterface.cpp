/*
 * Routes the crop-and-upscale entry points to one of three generations, and rescales the reference
 * frame itself. Registering probes the device's upscale libraries and stores the generation in a
 * global that the unregister, process and get-info entries read, so it has to run before them. The
 * reference path picks a crop, scales into a new buffer, puts that buffer in the first input slot
 * and then rescales the gain map to follow. The old image is released only once the scale has
 * succeeded, so the request holds a usable buffer at each exit.
 */
#include "upscale/VimoUpscaleInterface.h"

#include <new>
#include <string>

#include "DIZAlgoBase.h"
#include "DIZBufferAccess.h"
#include "DIZFormatConverter.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

int32_t gUpscaleVersion = -1;

namespace android {

namespace {

constexpr const char* kUpScaleLibrary = "/odm/lib64/libUpScale.so";
constexpr const char* kUpScaleSymbol = "UpScale_IsSupportedFormat";
constexpr const char* kVDUpScaleLibrary = "/odm/lib64/libVDUpScale.so";
constexpr const char* kVDUpScaleSymbol = "VDUpScale_IsSupportedFormat";

// The order decides: a device with both libraries gets 3, because V3 is probed first. 1 is the
// fallback when neither symbol is found.
int32_t probeVersion() {
    if (DIZAlgoBase::isSupportAlgoAPI(kUpScaleLibrary, kUpScaleSymbol)) return 3;
    if (DIZAlgoBase::isSupportAlgoAPI(kVDUpScaleLibrary, kVDUpScaleSymbol)) return 2;
    return 1;
}

int32_t chooseVersion() {
    const int32_t version = probeVersion();
    DIZ_LOGI(ALGO_UPSCALE, "gUpscaleVersion: %d", version);
    return version;
}

constexpr uint64_t kNewBufferUsage = 0x20003;
constexpr uint64_t kLockUsage = 0x33;
constexpr uint32_t kGainMapFormat = 3;  // RGB_888
constexpr uint32_t kGainMapBytesPerPixel = 3;

// Crop edges as fractions of the image size, measured from its left and top. All four at zero
// stands for no crop asked, which is also what absent parameters give.
struct Ratios {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool any() const { return left != 0.0f || top != 0.0f || right != 0.0f || bottom != 0.0f; }
    // Each ratio within [0, 1], and the far edges beyond the near ones: other ratios would give a
    // crop outside the frame or an unsigned size wrapped around.
    bool valid() const {
        // A NaN fails both comparisons, so it is refused together with values outside the range.
        auto unit = [](float r) { return r >= 0.0f && r <= 1.0f; };
        return unit(left) && unit(top) && unit(right) && unit(bottom) && right > left && bottom > top;
    }
};

// The prefix selects the parameter family: "upscale_crop" reads "upscale_crop_left_ratio" and its
// three siblings.
Ratios readRatios(AlgoProcessData* data, const char* prefix) {
    const std::string p(prefix);
    Ratios r;
    r.left = glue::param<float>(data, p + "_left_ratio", 0.0f);
    r.top = glue::param<float>(data, p + "_top_ratio", 0.0f);
    r.right = glue::param<float>(data, p + "_right_ratio", 0.0f);
    r.bottom = glue::param<float>(data, p + "_bottom_ratio", 0.0f);
    return r;
}

// A zeroed rectangle fails the strict comparisons, so an unset application crop counts as none.
bool validRect(const rect_info_t& r) { return r.left >= 0 && r.right > r.left && r.top >= 0 && r.bottom > r.top; }

// Replaces the gain map of the output's Ultra HDR data by one rescaled to half the output
// size (3 bytes a pixel) from the half crop rectangle. A failed allocation keeps the old one.
void rescaleGainMap(AlgoProcessData* data, uint32_t outWidth, uint32_t outHeight, const APSRECT& half) {
    UltraHDRInfo* info = data->pUltraHDRInfo;
    if (info == nullptr || info->pGainMap == nullptr || info->pGainMap->pGainMapImage == nullptr) return;
    // A reference to the owner's pointer, so the assignment at the end replaces the map inside the
    // Ultra HDR data itself.
    buffer_info_t*& cell = info->pGainMap->pGainMapImage;
    auto* map = new (std::nothrow) buffer_info_t();
    if (map == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "gain map record allocation failed, gain map kept");
        return;
    }
    map->format = kGainMapFormat;
    // Sizes are halved with the remainder dropped. An output of 4000x3000 gives a 2000x1500 map
    // with a stride of 6000 and 9,000,000 bytes of data.
    map->width = outWidth / 2;
    map->height = outHeight / 2;
    map->stride = kGainMapBytesPerPixel * map->width;
    map->data = DIZMemTrace::Native::malloc(static_cast<size_t>(map->height) * map->stride, __FILE__, __LINE__);
    if (map->data == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "gain map allocation of %ux%u failed, gain map kept", map->width, map->height);
        // The record is not yet in the memory trace here, so a plain delete is enough.
        delete map;
        return;
    }
    // The record comes from plain new, so it is entered in the trace by hand; the removal further
    // down mirrors this.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(map, sizeof(*map), __FILE__, __LINE__));
    DIZFormatConverter::scale(cell, map, &half);  // its result is not used
    // The old map is the source of the scale, so it can be freed only after it. Its pixel data
    // goes first, since the pointer to it is in the record deleted below.
    buffer_info_t* old = cell;
    DIZMemTrace::Native::free(old->data, __FILE__, __LINE__);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(old, __FILE__, __LINE__));
    delete old;
    cell = map;
}

}  // namespace

int upScaleRegister(AlgoProcessData* data) {
    glue::chooseVersion(gUpscaleVersion, glue::Choice::Once, chooseVersion);
    if (gUpscaleVersion == 3) return upScaleRegisterV3(data);
    if (gUpscaleVersion == 2) return upScaleRegisterV2(data);
    return upScaleRegisterV1(data);
}

// Depends on the generation stored by register. Before that the value is -1, which falls through
// to V1 here and in the process and get-info entries.
int upScaleUnregister(AlgoProcessData* data) {
    if (gUpscaleVersion == 2) return upScaleUnregisterV2(data);
    if (gUpscaleVersion == 3) return upScaleUnregisterV3(data);
    return upScaleUnregisterV1(data);
}

int upScaleProcess(AlgoProcessData* data) {
    if (gUpscaleVersion == 2) return upScaleProcessV2(data);
    if (gUpscaleVersion == 3) return upScaleProcessV3(data);
    return upScaleProcessV1(data);
}

int upScaleGetInfoFunc(AlgoInfoData* info) {
    if (gUpscaleVersion == 2) return upScaleGetInfoFuncV2(info);
    if (gUpscaleVersion == 3) return upScaleGetInfoFuncV3(info);
    return upScaleGetInfoFuncV1(info);
}

// The reference path loads no library and keeps no state, so it has nothing to set up or tear
// down.
int upScaleRefRegister(AlgoProcessData*) { return 0; }

int upScaleRefUnregister(AlgoProcessData*) { return 0; }

// The reference path reports 0 in every case: a frame that cannot be rescaled stays as it was,
// with an error line.
int upScaleRefProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("upScaleRefProcess", 0, 0);
    DIZTraceScope trace("upScaleRefProcess");
    if (data == nullptr || data->dizInputBuff[0].imageBuffer == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "upScaleRefProcess: no reference image");
        return 0;
    }
    void* image = data->dizInputBuff[0].imageBuffer;
    const params_list_t attrs(1);
    DizBufferDesc desc;
    if (camDizBufferDesc(image, &desc, attrs) != 0) {
        DIZ_LOGE(ALGO_UPSCALE, "upScaleRefProcess: no description of %p", image);
        return 0;
    }
    // A missing output size falls back to the image's own, so without a crop the request ends at
    // the early return below.
    const uint32_t outWidth = glue::param<uint32_t>(data, "output_width", desc.width);
    const uint32_t outHeight = glue::param<uint32_t>(data, "output_height", desc.height);
    const rect_info_t& app = data->refCropRect;
    DIZ_LOGI(ALGO_UPSCALE,
             "upScaleRefProcess, imageBuffer: %p, outputWidth: %d, outputHeight: %d, desc.width: %d, desc.height: %d, "
             "pParam->refCropRect: (%d, %d, %d, %d)",
             image, static_cast<int>(outWidth), static_cast<int>(outHeight), static_cast<int>(desc.width),
             static_cast<int>(desc.height), app.left, app.top, app.right, app.bottom);
    const Ratios upscale = readRatios(data, "upscale_crop");
    const bool autoComposition = glue::param<bool>(data, "auto_composition_enable", false);
    const Ratios composition = readRatios(data, "composition_crop");
    const bool fromPreview = glue::param<bool>(data, "ref_frame_from_preview", true);

    // Composition ratios win over the upscale ratios, but count only for a reference frame taken
    // from the preview. The upscale ratios count only with auto composition on.
    Ratios ratios = upscale;
    bool ratioCrop = autoComposition && upscale.any();
    if (fromPreview && composition.any()) {
        ratios = composition;
        ratioCrop = true;
    }
    // Bad ratios drop the ratio crop alone; a valid application rectangle is still used further
    // down.
    if (ratioCrop && !ratios.valid()) {
        DIZ_LOGE(ALGO_UPSCALE, "crop ratios (%f, %f, %f, %f) out of range, ratio crop skipped", ratios.left, ratios.top,
                 ratios.right, ratios.bottom);
        ratioCrop = false;
    }
    const bool appCrop = validRect(app);
    // With the size unchanged and no crop to apply, the image stays in place and no buffer is
    // allocated.
    if (outWidth == desc.width && outHeight == desc.height && !ratioCrop && !appCrop) return 0;
    // A zero output size would give an empty buffer to scale into.
    if (outWidth == 0 || outHeight == 0) {
        DIZ_LOGE(ALGO_UPSCALE, "output size %ux%u refused", outWidth, outHeight);
        return 0;
    }

    void* output = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(outWidth, outHeight, desc.format, &output, kNewBufferUsage, __FILE__,
                                            __LINE__) != 0 ||
        output == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "output buffer %ux%u allocation failed", outWidth, outHeight);
        return 0;
    }
    DizBufferPlanes src;
    DizBufferPlanes dst;
    // Both locks are tried and remembered separately, so that after a single failure just the
    // buffer that was locked gets unlocked.
    const bool srcLocked = camDizBufferLockPlanes(image, &src, kLockUsage, -1, attrs) == 0;
    const bool dstLocked = camDizBufferLockPlanes(output, &dst, kLockUsage, -1, attrs) == 0;
    // Starts as a failure, so a lock that did not succeed takes the same cleanup path as a failed
    // scale.
    int ret = -1;
    APSRECT crop;
    const APSRECT* roi = nullptr;
    if (srcLocked && dstLocked) {
        const uint32_t w = src.width;
        const uint32_t h = src.height;
        if (ratioCrop) {
            // Both edges are truncated before subtracting, so the size matches the pixel edges.
            // With a width of 4000 and ratios 0.25 and 0.75, left is 1000 and the width is 3000 -
            // 1000 = 2000.
            crop.left = static_cast<uint32_t>(ratios.left * static_cast<float>(w));
            crop.top = static_cast<uint32_t>(ratios.top * static_cast<float>(h));
            crop.width = static_cast<uint32_t>(ratios.right * static_cast<float>(w)) - crop.left;
            crop.height = static_cast<uint32_t>(ratios.bottom * static_cast<float>(h)) - crop.top;
            DIZ_LOGI(ALGO_UPSCALE, "cropRect from app(%d, %d, %d, %d)", static_cast<int>(crop.left),
                     static_cast<int>(crop.top), static_cast<int>(crop.width), static_cast<int>(crop.height));
            roi = &crop;
        } else if (appCrop) {
            crop.left = static_cast<uint32_t>(app.left);
            crop.top = static_cast<uint32_t>(app.top);
            crop.width = static_cast<uint32_t>(app.right - app.left);
            crop.height = static_cast<uint32_t>(app.bottom - app.top);
            roi = &crop;
        }
        ret = DIZFormatConverter::scale(src, dst, roi, false);
    } else {
        DIZ_LOGE(ALGO_UPSCALE, "lock failed: reference %d, output %d", srcLocked ? 0 : -1, dstLocked ? 0 : -1);
    }
    // The gain map is cropped in coordinates of half the image size. A crop at (1000, 750) of
    // 2000x1500 becomes (500, 375) of 1000x750; without a crop the region is the halved whole
    // image.
    APSRECT half;
    if (roi != nullptr) {
        half = {crop.left >> 1, crop.top >> 1, crop.width >> 1, crop.height >> 1};
    } else {
        half = {0, 0, src.width / 2, src.height / 2};
    }
    // Unlocking comes before the release of either buffer below, and covers the success and
    // failure paths alike.
    if (srcLocked) camDizBufferUnlock(image, nullptr, attrs);
    if (dstLocked) camDizBufferUnlock(output, nullptr, attrs);
    if (ret != 0) {
        // This code's own line: a failed scale is otherwise silent, the reference kept.
        DIZ_LOGE(ALGO_UPSCALE, "scale to %ux%u failed: %d, reference kept", outWidth, outHeight, ret);
        DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
        return 0;
    }
    // The request's slot takes ownership of the new buffer, so the old one must be released here
    // or its last reference in this function is lost.
    DIZMemTrace::HardwareBuff::release(image, __FILE__, __LINE__);
    data->dizInputBuff[0].imageBuffer = output;
    rescaleGainMap(data, outWidth, outHeight, half);
    return 0;
}

}  // namespace android
