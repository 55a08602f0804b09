#include "singleportrait/SinglePortraitParams.h"

#include <cmath>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZRefFrameSelector.h"
#include "DIZStepInputs.h"
#include "glue/DIZGlueCommon.h"
#include "dizcommon/DIZSaturate.h"
#include "singleportrait/SinglePortraitRecords.h"
#include <system/camera_metadata.h>

namespace android {
namespace portrait {

namespace {

constexpr const char* kEvKey = "com.tavro.params.singleportraitEV-";
constexpr const char* kLuxTag = "com.qti.chi.statsaec.AecLux";

camera_metadata* slotMeta(AlgoProcessData* data, int32_t index) {
    if (data == nullptr || index < 0 || index >= AlgoProcessData::kMaxBuffers) return nullptr;
    return data->logicMeta[index];
}

}  // namespace

camera_metadata* requestMeta(AlgoProcessData* data) { return slotMeta(data, data != nullptr ? data->metaIndex : -1); }

camera_metadata* baseFrameMeta(AlgoProcessData* data) {
    return slotMeta(data, data != nullptr ? data->baseFrameIndex : -1);
}

void readFaceBlock(AlgoProcessData* data, camera_metadata* meta, PlatformFaceROIInfo* info) {
    *info = PlatformFaceROIInfo();
    void* tag = nullptr;
    size_t count = 0;
    DIZMetadata::getMetadata(meta, data->vendorTagMap, kFaceRoiTag, &tag, &count);
    if (tag == nullptr || count < sizeof(PlatformFaceROIInfo)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "%s is null", kFaceRoiTag);
        return;
    }
    std::memcpy(static_cast<void*>(info), tag, sizeof(PlatformFaceROIInfo));
    // The reference path shares this reader, so its captures log this debug line too.
    DIZ_LOGD(ALGO_SINGLEPORTRAIT, "face_num:%d", static_cast<int32_t>(info->ROICount));
}

float blurStrength(AlgoProcessData* data, int effectParam, int value, float ratio) {
    DizBufferDesc desc;
    uint32_t w = 0, h = 0;
    if (data->frameNum > 0 && data->dizInputBuff[0].imageBuffer != nullptr &&
        camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc) == 0) {
        w = desc.width;
        h = desc.height;
    }
    const float d = std::sqrt(static_cast<float>(w * w + h * h)) / 16000.0f;
    float s = (effectParam == 2 ? 2.0f * d : d * static_cast<float>(value) / 60.0f) * ratio;
    const int level = stepinput::propertyInt("persist.camera.bokeh.blur_level", 0);
    if (level >= 1 && level <= 100) s = d * static_cast<float>(level) / 60.0f;
    if (s < 0.01f) s = 0.01f;
    if (s > 1.0f) s = 1.0f;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "blurStrength:%f", static_cast<double>(s));
    return s;
}

bool readEstimatePair(const char* key, int32_t* estimate, int32_t* memory) {
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(key, &count);
    if (values == nullptr || count != 2) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "get %s failed", key);
        return false;
    }
    *estimate = values[0];
    *memory = values[1];
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "estimateTime: %d, runTimeMemSize: %d", *estimate, *memory);
    return true;
}

int32_t baseIndex(AlgoProcessData* data, bool lowLight, int32_t selectorFallback) {
    int32_t index = glue::param<int>(data, "ref_frame_index", -1);
    if (index >= 0 && index < data->frameNum) return index;
    if (data->frameNum == 1) return 0;
    const long address = glue::param<long>(data, "reference_frame_selector_ptr", 0);
    DIZRefFrameSelector* selector =
        address != 0 ? DIZRefFrameSelector::fromAddress(static_cast<intptr_t>(address)) : nullptr;
    if (selector == nullptr) return lowLight ? 2 : 0;
    index = selector->getReference(data);
    if (index == -1) index = selectorFallback;
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue("ref_frame_index", std::to_string(index));
    return index;
}

void readExposure(AlgoProcessData* data, int32_t* iso, float* lux) {
    camera_metadata* meta = requestMeta(data);
    void* v = nullptr;
    if (DIZMetadata::getMetadata(meta, ANDROID_SENSOR_SENSITIVITY, &v) == 0 && v != nullptr) {
        std::memcpy(iso, v, sizeof(*iso));
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "single portrait iso:%d", *iso);
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "single portrait iso is null");
    }
    v = nullptr;
    if (DIZMetadata::getMetadata(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &v) == 0 && v != nullptr) {
        int32_t boost = 0;
        std::memcpy(&boost, v, sizeof(boost));
        *iso = dizcommon::saturatedInt32(static_cast<float>(*iso) * static_cast<float>(boost) / 100.0f);
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getHDRAlgoMetaData total_iso:%d", *iso);
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "single portrait preview_isp_dgain is null");
    }
    v = nullptr;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, kLuxTag, &v) == 0 && v != nullptr) {
        std::memcpy(lux, v, sizeof(*lux));
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s is %f", kLuxTag, static_cast<double>(*lux));
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "%s is null", kLuxTag);
    }
}

int32_t evSwitch() {
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(kEvKey, &count);
    if (values == nullptr || count == 0) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "get filter json param %s failed, use default param", kEvKey);
        return 0;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singleportrait ev- frame enable: %d, count: %zu", values[0], count);
    return values[0];
}

bool allocFaceArrays(int faces, int32_t* arrays[5]) {
    static const char* const kFail[5] = {"faceLeft malloc fail!", "faceTop malloc fail!", "faceWidth malloc fail!",
                                         "faceHeight malloc fail!", "faceYaw malloc fail!"};
    bool missing = false;
    for (int i = 0; i < 5; ++i) {
        arrays[i] = faces > 0 ? static_cast<int32_t*>(DIZMemTrace::Native::calloc(
                                    static_cast<size_t>(faces), sizeof(int32_t), dizBaseName(__FILE__), __LINE__))
                              : nullptr;
        if (arrays[i] == nullptr) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "%s", kFail[i]);
            missing = true;
        }
    }
    if (faces == 0 || !missing) return true;
    freeFaceArrays(arrays);
    return false;
}

void freeFaceArrays(int32_t* arrays[5]) {
    for (int i = 0; i < 5; ++i) {
        DIZMemTrace::Native::free(arrays[i], dizBaseName(__FILE__), __LINE__);
        arrays[i] = nullptr;
    }
}

void fillSegmentParams(BokehProcessParam& bp, const DizBufferPlanes& base, const PlatformFaceROIInfo& info,
                       int32_t* arrays[5], const SinglePortraitEffect& effect, int32_t iso, float lux) {
    const uint32_t W = base.width, H = base.height;
    const int faces = faceCount(info);
    const float fw = static_cast<float>(info.fdDimensionW), fh = static_cast<float>(info.fdDimensionH);
    const float sx = fw != 0.0f ? static_cast<float>(W) / fw : 1.0f;
    const float sy = fh != 0.0f ? static_cast<float>(H) / fh : 1.0f;
    for (int i = 0; i < faces; ++i) {
        const FaceROIData& f = info.faces[i];
        arrays[0][i] = dizcommon::saturatedInt32(sx * static_cast<float>(f.left));
        arrays[1][i] = dizcommon::saturatedInt32(sy * static_cast<float>(f.top));
        arrays[2][i] = dizcommon::saturatedInt32(sx * static_cast<float>(f.width));
        arrays[3][i] = dizcommon::saturatedInt32(sy * static_cast<float>(f.height));
        arrays[4][i] = 0;
        DIZ_LOGD(ALGO_SINGLEPORTRAIT, "snapshot_width:%d snapshot_hight:%d face l:%d t:%d w:%d h:%d roll:%f", W, H,
                 arrays[0][i], arrays[1][i], arrays[2][i], arrays[3][i], static_cast<double>(info.roll[i]));
    }
    const int32_t rotation = rotationOfRoll(info.roll[0]);
    DIZ_LOGD(ALGO_SINGLEPORTRAIT, "face angle:%d", rotation);
    bp = BokehProcessParam();
    bp.format = 3;
    bp.width = static_cast<int32_t>(W);
    bp.height = static_cast<int32_t>(H);
    bp.widthPadding = static_cast<int32_t>(base.planes[0].rowStride);
    bp.heightPadding = static_cast<int32_t>(base.planes[0].scanline);
    bp.rotation = rotation;
    bp.faceCount = faces;
    bp.faceLeft = arrays[0];
    bp.faceTop = arrays[1];
    bp.faceWidth = arrays[2];
    bp.faceHeight = arrays[3];
    bp.faceYaw = arrays[4];
    bp.effect = effect;
    bp.iso = iso;
    bp.luxIndex = dizcommon::saturatedInt32(lux);
}

}  // namespace portrait
}  // namespace android
