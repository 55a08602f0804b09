// Dual-portrait capture bokeh: the depth-map stage (gravity, refocus values, depth input, the
// preview depth map and the multi-segment mask handed to the library) and its local-HDR hand-off.
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <algorithm>

#include "DIZHostUtils.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZTimeCalculater.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/dualportrait/TavrvAridoDump.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoExports.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/dualportrait/TavrvAridoRefocus.h"

namespace android {

namespace {

// Offsets of the library's stage record.
constexpr size_t kDepthWidthAt = 4, kDepthHeightAt = 8, kGravityAt = 12, kMultiObjectAt = 40, kFacesAt = 48;
constexpr size_t kExtensionAt = 64, kMasterAt = 72, kSlaveAt = 80, kRefocusAt = 88, kPreviewDepthAt = 96;
constexpr size_t kCommandAt = 104, kDepthInputAt = 120, kMasterZoomAt = 128, kSlaveZoomAt = 136, kHybridRawAt = 144;
constexpr size_t kExtensionSize = 152;
constexpr size_t kImageMetaPrefix = 216;  // faces, angles, lens shift, object distance

struct DualPortraitDepthInputInfo {
    uint32_t shortIso;
    float aecLux;
    uint8_t masterPrefix[208];
    uint8_t reserved216[8];
    float shutter;
};
static_assert(offsetof(DualPortraitDepthInputInfo, masterPrefix) == 8 &&
                  offsetof(DualPortraitDepthInputInfo, shutter) == 224 && sizeof(DualPortraitDepthInputInfo) == 228,
              "DualPortraitDepthInputInfo");

template <typename T>
void put(tavrv::DualPortraitStageParams& params, size_t at, const T& value) {
    std::memcpy(params.bytes + at, &value, sizeof(value));
}

void freeMask(tavrv::BokehGlobalObject* obj) { tavrv::freeSegMask(obj); }

// The engine's mask as the dump's image record: its size, rows and pixels.
void dumpMask(const tavrv::Tavrvarido* context, const ::android::image_data_t& mask) {
    tavrv::image_data_t image{};
    image.mData.width = mask.width;
    image.mData.height = mask.height;
    image.mData.paddingWidth = mask.stride;
    image.mData.paddingHeight = mask.scanline;
    image.y = mask.Y;
    tavrv::dumpMultiSegToFile(context->pictureTitle, &image);
}

// The last entry of the list whose key is exactly key; def without one.
float listValue(const params_list_t& list, const char* key, float def) {
    float value = def;
    for (const params_key_value_t& kv : list)
        if (kv.key == key) value = static_cast<float>(std::atof(kv.value.c_str()));
    return value;
}

// The request's local-HDR record is the parallel bokeh's (its master type first, no "local HDR
// produced" byte): that state is the parallel bokeh's local-HDR rule, here and in the effect stage.
void handToLocalHdr(AlgoProcessData* data, tavrv::Tavrvarido* context) {
    if (data->pLocalHdrBokehInfo == nullptr || !paral::isSupportLocalHdr(data)) return;
    DIZ_LOGI(ALGO_BOKEH, "set for localhdr");
    paral::BokehLocalHdrInfo* h = data->pLocalHdrBokehInfo;
    const tavrv::BokehParam& p = context->param;
    h->isBigfaceEnable = p.isBigfaceEnable;
    h->isPetsEnable = p.isPetsEnable;
    // Blocks an earlier capture hung on the record are given back first.
    paral::bokehFreeTracked(h->imageExtension);
    paral::bokehFreeTracked(h->imageMeta);
    h->imageExtension = reinterpret_cast<paral::BokehCameraExtension*>(
        paral::bokehTrackedCopy(&p.cameraRoll, kExtensionSize, "bokehImageExtension DIZ_MEM_MALLOC fail!"));
    h->imageMeta = reinterpret_cast<image_metadata_t*>(
        paral::bokehTrackedCopy(&context->masterImage.mData, kImageMetaPrefix, "bokehMeta DIZ_MEM_MALLOC fail!"));
}

}  // namespace

int getPreviewDepth(AlgoProcessData* data, tavrv::image_params_ext_t* out) {
    if (out == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "depthMapData or previewDepthInfo is nullptr");
        return 0;
    }
    if (data->previewDepthBuffer == nullptr || data->previewDepthSize == 0) {
        DIZ_LOGE(ALGO_BOKEH, "depth buffer is nullptr %p", data->previewDepthBuffer);
        return 0;
    }
    tavrv::BokehGlobalObject* obj = tavrv::objectOf(data);
    if (obj == nullptr || obj->g_pTavrvArido == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "BokehGlobalObject is nullptr !");
        return 0;
    }
    out->buffer = data->previewDepthBuffer;
    out->bufferLen = static_cast<uint32_t>(data->previewDepthSize);
    out->width = static_cast<uint32_t>(data->previewDepthWidth);
    out->height = static_cast<uint32_t>(data->previewDepthHeight);
    out->depthQuantScale = listValue(data->previewDepthParams, "depth_quant_scale", out->depthQuantScale);
    out->depthQuantOffset = listValue(data->previewDepthParams, "depth_quant_offset", out->depthQuantOffset);
    if (tavrv::dumpsOn(obj->g_pTavrvArido->param)) {
        char path[256];  // a longer path is cut to the buffer
        std::snprintf(path, sizeof(path), "%sbokehdump/%s_process_previewDpmData_in_ss=%dx%d.gray",
                      DIZDump::getDumpPath().c_str(), tavrv::safeDumpPrefix(obj->g_pTavrvArido->pictureTitle).c_str(),
                      data->previewDepthWidth, data->previewDepthHeight);
        const uint64_t area = static_cast<uint64_t>(out->width) * out->height;
        dumpYuvToFileParal(path, out->buffer, static_cast<unsigned>(std::min<uint64_t>(area, out->bufferLen)), false);
    }
    DIZ_LOGI(ALGO_BOKEH, "previewdepth info: width %d height %d, bufferLen %d, buffer %p", out->width, out->height,
             out->bufferLen, out->buffer);
    DIZ_LOGI(ALGO_BOKEH, "depthQuantScale %f, depthQuantOffset %f", static_cast<double>(out->depthQuantScale),
             static_cast<double>(out->depthQuantOffset));
    return 1;
}

int doTavrvAridoCalDepthMap(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoCalDepthMap E");
    DIZTraceScope trace("doTavrvAridoCalDepthMap");
    tavrv::BokehGlobalObject* obj = tavrv::stageObject(data);
    if (obj == nullptr) return -1;
    tavrv::Tavrvarido* context = obj->g_pTavrvArido;
    tavrv::BokehParam& p = context->param;
    DIZ_LOGI(ALGO_BOKEH, "pTavrvArido: %p, pTavrvAridoParam: %p", static_cast<void*>(context), static_cast<void*>(&p));
    float gravity[3] = {};
    const char* gravityTag = "com.tavro.nscdata.gravity";
    const int base = getMasterBaseFramIndex(data);
    camera_metadata* frameMeta = base < AlgoProcessData::kMaxBuffers ? data->logicMeta[base] : nullptr;
    void* g = nullptr;
    size_t count = 0, unit = 0;
    // Three floats, read only when the tag's bytes hold them.
    if (frameMeta != nullptr && data->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(frameMeta, *data->vendorTagMap, gravityTag, &g, &count, &unit) == 0 && g != nullptr &&
        count * unit >= sizeof(gravity)) {
        std::memcpy(gravity, g, sizeof(gravity));
        DIZ_LOGI(ALGO_BOKEH, "get GsensorX: %f,GsensorY: %f,GsensorZ: %f", static_cast<double>(gravity[0]),
                 static_cast<double>(gravity[1]), static_cast<double>(gravity[2]));
    } else {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] fail", gravityTag);
    }
    tavrv::configRefocusParamsParal(context, &context->meta);
    if (tavrv::dumpsOn(p)) {
        tavrv::dumpImgDataToFile(context->pictureTitle, &context->masterImage, "master_depth_input");
        tavrv::dumpImgDataToFile(context->pictureTitle, &context->slaveImage, "slave_depth_input");
    }
    DIZ_LOGI(ALGO_BOKEH, "pTavrvAridoParam->portraitMode:%d, rotation:%d, nreeEnable: %d, output: %p", p.portraitMode,
             p.rotation, 0, static_cast<void*>(&context->outputImage));
    DualPortraitDepthInputInfo depthInput{};
    depthInput.shortIso = static_cast<uint32_t>(context->meta.shortIso);
    depthInput.aecLux = context->meta.aecLux;
    std::memcpy(depthInput.masterPrefix, &context->masterImage.mData, sizeof(depthInput.masterPrefix));
    depthInput.shutter = context->meta.shutter;

    int rc = 0;
    if (p.debugMode == 5) {
        DIZ_LOGI(ALGO_BOKEH, "bypass bokeh cal depthmap ");
    } else {
        tavrv::DualPortraitStageParams& params = obj->stageParams;
        params = {};
        put(params, kDepthWidthAt, static_cast<uint32_t>(p.depthWidth));
        put(params, kDepthHeightAt, static_cast<uint32_t>(p.depthHeight));
        DIZ_LOGI(ALGO_BOKEH, "bokehSetDepthmapSize, widthxheight: %d x %d", p.depthWidth, p.depthHeight);
        put(params, kGravityAt, gravity);
        put(params, kDepthInputAt, static_cast<const void*>(&depthInput));
        put(params, kMasterAt, static_cast<const void*>(&context->masterImage));
        put(params, kSlaveAt, static_cast<const void*>(&context->slaveImage));
        put(params, kExtensionAt, static_cast<const void*>(&p.cameraRoll));
        put(params, kMultiObjectAt, static_cast<const void*>(context->meta.multiObjects));
        put(params, kFacesAt, static_cast<const void*>(&p.faceRoiInfo));
        if (tavrv::dumpsOn(p))
            tavrv::dumpInputParamsToFile(context->pictureTitle, &context->masterImage, 0, &context->slaveImage, 0,
                                         &context->outputImage, &p, &context->meta);
        DIZ_LOGI(ALGO_BOKEH, "tempblurIntensity , blur_value is %d, blurlevelRatio is, blurIntensity is %d", p.blurValue,
                 p.refocus_param.blur_intensity);
        if (obj->rtbOutputMsg != 1) {
            DIZ_LOGI(ALGO_BOKEH, "no depth scene");
            DIZ_LOGI(ALGO_BOKEH, "isCalcDepthmapSucceed:%d", 0);
        } else {
            DIZ_LOGI(ALGO_BOKEH, "bokehCalcDepthmap enter");
            AutoTimeCalculater timer("bokehCalcDepthmap", 20, 0);
            put(params, kHybridRawAt, static_cast<uint32_t>(p.ishybridraw));
            put(params, kRefocusAt, static_cast<const void*>(&p.refocus_param));
            p.refocus_param.faceLandmarks = &p.faceLandmarks;
            put(params, kMasterZoomAt, static_cast<const void*>(&p.masterZoomRatioParam));
            put(params, kSlaveZoomAt, static_cast<const void*>(&p.slaveZoomRatioParam));
            put(params, kCommandAt, uint32_t{0});
            tavrv::image_params_ext_t preview{};
            put(params, kPreviewDepthAt, static_cast<const void*>(getPreviewDepth(data, &preview) == 1 ? &preview : nullptr));
            Image mask{};
            const depth_ixo_seg_engine& seg = obj->segEngine;
            if (seg.sdkHandle != nullptr && p.isMultisemsegEnable != 0 && seg.mask != nullptr && seg.mask->Y != nullptr) {
                DIZ_LOGI(ALGO_BOKEH, "need multisegmask");
                if (tavrv::dumpsOn(p)) dumpMask(context, *seg.mask);
                mask.format = 1;
                mask.imageWidth = seg.mask->width;
                mask.imageHeight = seg.mask->height;
                mask.planes[0].stride = seg.mask->stride;
                mask.planes[0].scanline = seg.mask->scanline;
                mask.planes[0].data = seg.mask->Y;
            }
            InputImage input{&mask, 0, 0};
            rc = obj->gTavrvAridoObj->processImage(&input, nullptr, &params, nullptr, nullptr);
            if (rc == 0) {
                handToLocalHdr(data, context);
                freeMask(obj);
                DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoCalDepthMap X");
                return 0;
            }
            DIZ_LOGI(ALGO_BOKEH, "isCalcDepthmapSucceed:%d", 0);
        }
    }
    freeMask(obj);
    DIZ_LOGE(ALGO_BOKEH, "process_fail, rc:%d", rc);
    return -1;
}

}  // namespace android
