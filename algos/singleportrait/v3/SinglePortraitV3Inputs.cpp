// Per-stage single portrait, step 22: input ordering, the per-request block, the base and EV-
// copies, the spotlight crop and the image dump.
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "singleportrait/SinglePortraitCopy.h"
#include "singleportrait/SinglePortraitParams.h"
#include "singleportrait/v3/SinglePortraitV3Internal.h"

namespace android {

namespace {

// Prepares a request for the later bokeh stages. singlePortraitPreProcess_V3 may reorder the input
// frames, singlePortraitSetupParameters_V3 resets and fills the parameter block in the shared
// context, doCopyNegtiveEvFrame adds the EV- copy, and doCropSpolightImg swaps the request's
// spotlight image for one cropped and resized to frame 0. The setup has to come before the EV-
// copy: it clears the block and sets the mdCHdrEnable flag that isSinglePortraitNagEvEnable_V3
// tests. The dumps hang on one process-wide switch, gDumpEnable.
int gDumpEnable = 0;

constexpr uint32_t kP010 = 54;
constexpr uint32_t kP010Alt = 0x7FA30C0A;

// Either code makes a base frame eligible for ultraHdrEnable; any other format keeps that word at
// 0 even when the request asks for ultra HDR.
bool isP010(uint32_t format) { return format == kP010 || format == kP010Alt; }

std::string timeText() {
    char t[128] = {};
    getFormatTime(t, sizeof(t));
    return t;
}

}  // namespace

namespace v3 {

int dumpEnable() { return gDumpEnable; }
void setDumpEnable(int value) { gDumpEnable = value; }

// The name carries row stride and scanline instead of the visible size because padding is written
// too, and a viewer needs both numbers to line up the rows. An overlong path is cut by snprintf at
// 511 characters.
int dumpGray(const DizBufferPlanes& planes, const char* tag) {
    char name[512];
    std::snprintf(name, sizeof(name), "%sselfbokeh/IMG%s_%ux%u_%s.gray", DIZDump::getDumpPath().c_str(),
                  timeText().c_str(), planes.planes[0].rowStride, planes.planes[0].scanline, tag);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "dump file name: %s", name);
    return DIZDump::dumpImage(name, planes.planes[0].data, planes.size);
}

// The lock is held until the write returns, since view points into the buffer. A null frame or a
// failed lock costs only the dump: it is logged and the caller carries on. data itself must not be
// null.
void dumpFrameZero(AlgoProcessData* data, const char* tag) {
    void* frame = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes view;
    if (frame == nullptr || camDizBufferLockPlanes(frame, &view, 51, -1) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "frame 0 not locked, %s not dumped", tag);
        return;
    }
    singlePortraitDumpImage_V3(singlePortraitContextV3(), view, tag);
    camDizBufferUnlock(frame);
}

SinglePortraitV3* loadedContext() {
    SinglePortraitV3* c = singlePortraitContextV3();
    if (c == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "gSinglePortrait  is nullptr!");
        return nullptr;
    }
    if (c->mBokehAlgoHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "bokeh handle is nullptr!");
        return nullptr;
    }
    return c;
}

}  // namespace v3

// capture_mfnr_num says how many frames to sort. At 0 the count becomes frameNum capped at 6, so 8
// frames give 6 and 4 give 4. A number above frameNum, say 5 wanted with 3 delivered, turns the
// sort off. Platform 2 and DIZ_ALGO_MFLL in the enabled list are needed as well. Skipping the sort
// is not an error: both paths return 0.
int singlePortraitPreProcess_V3(AlgoProcessData* data) {
    AutoTimeCalculater timer("singlePortraitPreProcess_V3");
    DIZTraceScope trace("singlePortraitPreProcess_V3");
    int n = glue::param<int>(data, "capture_mfnr_num", 0);
    const bool sort = n == 0 || data->frameNum >= n;
    if (n == 0) n = data->frameNum < 6 ? data->frameNum : 6;
    bool mfll = false;
    for (AlgoType t : data->enabledAlgoList) mfll = mfll || t == DIZ_ALGO_MFLL;
    if (sort && getPlatform() == 2 && mfll) {
        DIZBufferManager::getInstance()->releaseAndSortFrame(data, n);
        return 0;
    }
    DIZ_LOGI(LOGIC, "Frame order has been swapped.");
    return 0;
}

// Takes the effect mode from the request, so that the setup's blur_value and the blur_value_list
// entries converted at refine go through the same mapping.
float getBlurStrength(int value, AlgoProcessData* data) {
    return portrait::blurStrength(data, glue::param<int>(data, "single_portrait_effect_mode", 0), value);
}

// Three conditions must hold: the configuration switch, mdCHdrEnable (capture feature types 24 and
// 30) and a frameNum other than 1, as the EV- copy reads input frame 1. mdCHdrEnable comes from
// the context, so the answer only fits this request once its setup has run.
bool isSinglePortraitNagEvEnable_V3(AlgoProcessData* data) {
    const int32_t config = portrait::evSwitch();
    SinglePortraitV3* c = singlePortraitContextV3();
    if (data == nullptr || c == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "gSinglePortrait: %p, pParam: %p", static_cast<void*>(c), static_cast<void*>(data));
        return false;
    }
    const bool enabled = config != 0 && c->param.mdCHdrEnable != 0 && data->frameNum != 1;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "ev-config: %d, frameNum: %d, mdchdrEnable: %d, singleportrait ev- frame enabled: %d",
             config, data->frameNum, c->param.mdCHdrEnable, enabled ? 1 : 0);
    return enabled;
}

// Success is judged by baseCopy alone, so a null buffer, a failed lock and a failed copy all end
// in the same -1. That relies on baseCopy being null on entry, which is why the setup resets the
// block first.
int singlePortraitCopyBaseFrame_V3(SinglePortraitParamV3* param, AlgoProcessData* data, int baseIndex) {
    if (baseIndex < 0 || baseIndex >= data->frameNum || baseIndex >= AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "base index is invalid: %d", baseIndex);
        return -1;
    }
    void* buffer = data->dizInputBuff[baseIndex].imageBuffer;
    DizBufferPlanes view;
    if (buffer != nullptr && camDizBufferLockPlanes(buffer, &view, 2, -1) == 0) {
        param->basePlanes = view;
        param->baseCopy = portrait::copyLockedPlanes(param->basePlanes, dizBaseName(__FILE__), __LINE__);
        // Both the request key and a P010 frame are required, since && binds tighter than the ?:
        // that picks 1 or 0. Refine chooses its 10-bit image description from this word, so an
        // 8-bit base frame has to leave it at 0.
        param->ultraHdrEnable = glue::param<bool>(data, "ultra_hdr_enable", false) && isP010(view.format) ? 1 : 0;
        camDizBufferUnlock(buffer);
    }
    if (param->baseCopy == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Allocate memory for copy base frame fail!");
        return -1;
    }
    return 0;
}

// The face block is read before the effect mode because effectModeOf depends on the face count.
// After a -1 the context holds an incomplete block: without metadata it stays at its defaults, and
// after a failed base copy the effect and capture flags are set but iso and aecLux are not.
int singlePortraitSetupParameters_V3(AlgoProcessData* data, SinglePortraitV3* context) {
    DIZTraceScope trace("singlePortraitSetupParameters_V3");
    SinglePortraitParamV3& p = context->param;
    // The block owns its copies: they go before it is cleared.
    v3::releaseRequestCopies(context);
    p = SinglePortraitParamV3();
    if (portrait::requestMeta(data) == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "metaAddr is NULL");
        return -1;
    }
    portrait::readFaceBlock(data, portrait::requestMeta(data), &p.faceRoiInfo);
    const int effect = glue::param<int>(data, "single_portrait_effect_mode", 0);
    p.effect.effectMode = portrait::effectModeOf(effect, portrait::faceCount(p.faceRoiInfo));
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortrait effect mode is %d", p.effect.effectMode);
    // The strength is mapped from the requested mode, which getBlurStrength reads from the request
    // again, not from the effectMode computed above.
    p.effect.blurStrength = getBlurStrength(glue::param<int>(data, "blur_value", 0), data);
    p.effect.lightStrength = 0.7f;
    p.effect.portraitLutPath = kPortraitLutPath;
    p.effect.backgroundLutPath = kBackgroundLutPath;
    // The branches exclude each other, so one capture type marks one kind of processing; an
    // unlisted type, such as the default 0, leaves the flags as the reset made them. neonEnable[0]
    // also influences the base index chosen below.
    const int t = glue::param<int>(data, "capture_feature_type", 0);
    if (t == 4 || t == 26 || t == 33) {
        p.chdrEnable = 1;
    } else if (t == 24 || t == 30) {
        p.mdCHdrEnable = 1;
    } else if (t == 8) {
        p.neonEnable[0] = p.neonEnable[1] = 1;
    } else if (t == 2) {
        p.mdEnable = 1;
    }
    // A selector's -1 falls back to the request's base-frame index here (baseFrameIndex), where the
    // earlier forms take metaIndex, the frame whose metadata describes the request.
    const int base = portrait::baseIndex(data, p.neonEnable[0] != 0, data->baseFrameIndex);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "chdrEnable:%d, neonEnable:%d/%d, mdEnable: %d, mdCHdrEnable: %d, featureType: %d, baseIndex: %d",
             p.chdrEnable, p.neonEnable[0], p.neonEnable[1], p.mdEnable, p.mdCHdrEnable, t, base);
    if (singlePortraitCopyBaseFrame_V3(&p, data, base) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCopyBaseFrame fail!");
        return -1;
    }
    portrait::readExposure(data, &p.iso, &p.aecLux);
    return 0;
}

// Input frame 1 is taken as the EV- frame. When the copy is not wanted the block is left untouched
// and 0 is returned, so callers cannot tell a skipped copy from a made one by the result.
int doCopyNegtiveEvFrame(AlgoProcessData* data) {
    AutoTimeCalculater timer("doCopyNagtiveEvFrame");
    if (!isSinglePortraitNagEvEnable_V3(data)) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "don't need copy ev-");
        return 0;
    }
    SinglePortraitParamV3& p = singlePortraitContextV3()->param;
    // Frees the copy of an earlier call first, so that running this step twice on one request does
    // not leak it.
    portrait::freeCopy(p.evCopy, dizBaseName(__FILE__), __LINE__);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "lock before");
    DizBufferPlanes view;
    const int locked = DIZBufferManager::getLockPlanes(data->dizInputBuff[1].imageBuffer, &view, 51, -1);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "lock after");
    if (locked == 0) {
        p.evPlanes = view;
        p.evCopy = portrait::copyLockedPlanes(p.evPlanes, dizBaseName(__FILE__), __LINE__);
    }
    if (p.evCopy == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Allocate memory for ev- frame fail!");
        // evPlanes may already hold the addresses of frame 1's own planes. Clearing them keeps a
        // later stage from reading that buffer through the block when there is no copy.
        p.evPlanes.planes[0].data = p.evPlanes.planes[1].data = nullptr;
        return -1;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "copy nagtive frame buffer:%p, rowstride%d, colstride%d", static_cast<void*>(p.evCopy),
             p.evPlanes.planes[0].rowStride, p.evPlanes.planes[0].scanline);
    return 0;
}

// A request without a spotlight image succeeds with nothing done. On each -1 the original image
// stays attached to the request; it is replaced only after a successful crop.
int doCropSpolightImg(AlgoProcessData* data) {
    void* spotlight = data->spotlightImgo;
    if (spotlight == nullptr) return 0;
    DizBufferDesc desc;
    camDizBufferDesc(spotlight, &desc);
    struct {
        int32_t left, top, right, bottom;
    } rect{data->cropRect.left, data->cropRect.top, data->cropRect.right, data->cropRect.bottom};
    // APSRECT holds origin and size while rect holds edges: left 100 with width 400 becomes right
    // 500.
    auto fromRegion = [&rect](const APSRECT& r) {
        rect = {static_cast<int32_t>(r.left), static_cast<int32_t>(r.top), static_cast<int32_t>(r.left + r.width),
                static_cast<int32_t>(r.top + r.height)};
    };
    // The request's cropRect is the fallback: it stays in force when this condition is false or a
    // lookup fails. Platform 2 uses the region as found, other platforms first map it through
    // getInputCropRegion.
    if (!glue::param<bool>(data, "qcom_isp_aidl", false) && glue::param<int>(data, "crop_stage", 0) == 1) {
        APSRECT region{};
        if (DIZCropUtils::getCropRegion(data, region, data->baseFrameIndex, true) == 0) {
            if (getPlatform() == 2) {
                fromRegion(region);
            } else {
                APSRECT out{};
                if (DIZCropUtils::getInputCropRegion(data, region, out, 0) == 0) {
                    fromRegion(out);
                } else {
                    DIZ_LOGE(ALGO_SINGLEPORTRAIT, "getInputCropRegion failed");
                }
            }
        }
    }
    // Halves whichever rectangle was chosen above: [200, 100, 4200, 3100] becomes [100, 50, 2100,
    // 1550]. This has to precede the bounds check, which compares the final edges with the
    // spotlight image's size.
    if (DIZJsonParser::getJsonValue<int>("com.tavro.diz.localhdr.smallfrontsize.support", 0) == 1) {
        rect = {rect.left >> 1, rect.top >> 1, rect.right >> 1, rect.bottom >> 1};
    }
    // The rectangle must lie inside the spotlight image, not only fit its size.
    if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
        static_cast<uint32_t>(rect.right) > desc.width || static_cast<uint32_t>(rect.bottom) > desc.height) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "cropRect or spotlightImg format is invalid!");
        return -1;
    }
    DizBufferDesc frame0;
    camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &frame0);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "crop [%d, %d, %d, %d] from [%d, %d] and resize to [%d, %d]", rect.left, rect.top,
             rect.right, rect.bottom, desc.width, desc.height, frame0.width, frame0.height);
    void* cropped = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(frame0.width, frame0.height, desc.format, &cropped, 0x20003,
                                            dizBaseName(__FILE__), __LINE__) != 0)
        return -1;
    DizBufferPlanes src, dst;
    camDizBufferLockPlanes(spotlight, &src, 51, -1);
    camDizBufferLockPlanes(cropped, &dst, 51, -1);
    if (gDumpEnable) v3::dumpGray(src, "origin");
    // Back to origin and size for the crop. The check above guarantees right > left and bottom >
    // top, so neither size is zero or negative.
    APSRECT region{static_cast<uint32_t>(rect.left), static_cast<uint32_t>(rect.top),
                   static_cast<uint32_t>(rect.right - rect.left), static_cast<uint32_t>(rect.bottom - rect.top)};
    DIZCropUtils::adjustFrameRatio(data, region);
    const int result = DIZFormatConverter::cropY16(src, dst, region);
    camDizBufferUnlock(spotlight);
    camDizBufferUnlock(cropped);
    if (result != 0) {
        DIZMemTrace::HardwareBuff::release(cropped, dizBaseName(__FILE__), __LINE__);
        return -1;
    }
    // The old image goes only now that the crop has succeeded and both locks are released. The new
    // buffer then belongs to the request.
    DIZMemTrace::HardwareBuff::release(spotlight, dizBaseName(__FILE__), __LINE__);
    data->spotlightImgo = cropped;
    return 0;
}

// Writes stride x scanline x 3/2 bytes from plane 0, which covers a 4:2:0 image whose chroma
// directly follows its luma: 4096 x 3072 gives 18,874,368 bytes. The planes must be readable
// during the call; the context argument is not used.
int singlePortraitDumpImage_V3(SinglePortraitV3*, DizBufferPlanes& planes, const char* tag) {
    char name[512];
    std::snprintf(name, sizeof(name), "%sselfbokeh/IMG%s_%ux%u_%s.yuv", DIZDump::getDumpPath().c_str(),
                  timeText().c_str(), planes.planes[0].rowStride, planes.planes[0].scanline, tag);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "dump file name: %s", name);
    return DIZDump::dumpImage(name, planes.planes[0].data,
                              static_cast<size_t>(planes.planes[0].rowStride) * planes.planes[0].scanline * 3 / 2);
}

}  // namespace android
