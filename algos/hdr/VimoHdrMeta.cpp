// Capture metadata of the YUV HDR runs.
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DIZJsonParser.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"

namespace android {

namespace {

// The platform face block: faces (at most 10), scaled into the frame.
template <typename Param>
void readFaces(Param* param, const HdrMetaSource& src) {
    const void* block = src.named("com.tavro.PlatformFaceROIInfoDIZ", kPlatformFaceBlockBytes);
    DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData %p %lu", block, static_cast<unsigned long>(kPlatformFaceBlockBytes));
    if (block == nullptr) {
        DIZ_LOGE(ALGO_HDR, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return;
    }
    float scale = 1.0f;
    int32_t declared = 0;
    param->faceNum = hdrDecodeFaceBlock(block, param->width, param->height, param->faceRect, param->faceAngle, &scale, &declared);
    DIZ_LOGI(ALGO_HDR, "yuv hdr face_num _%d scale:%.4f", declared, static_cast<double>(scale));
    for (int i = 0; i < param->faceNum; ++i) {
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData faceInfo.resultROI[%d].faceRect.left _%d ,top %d width %d height %d", i,
                 param->faceRect[i][0], param->faceRect[i][1], param->faceRect[i][2], param->faceRect[i][3]);
    }
}

// A float tag with its found and missing lines (the missing line at error or warning level).
#define HDR_READ_FLOAT(src, name, out, found, missing, warn)            \
    do {                                                               \
        if (hdrReadFirst(src, name, out)) {                               \
            DIZ_LOGI(ALGO_HDR, found, static_cast<double>(out));       \
        } else if (warn) {                                             \
            DIZ_LOGW(ALGO_HDR, "%s", missing);                         \
        } else {                                                       \
            DIZ_LOGE(ALGO_HDR, "%s", missing);                         \
        }                                                              \
    } while (0)

// A tag's first value; both lines at info level, under the found and the missing tag.
#define HDR_READ_I32(src, name, out, found, missing, foundTag, missingTag) \
    do {                                                                   \
        if (hdrReadFirst(src, name, out)) {                                   \
            DIZ_LOGI(foundTag, found, out);                                \
        } else {                                                           \
            DIZ_LOGI(missingTag, "%s", missing);                           \
        }                                                                  \
    } while (0)

// Exposure, lux, scope, sensitivity and boost: the values both versions read alike.
template <typename Param>
void readExposure(Param* param, const HdrMetaSource& src, bool warn) {
    HDR_READ_FLOAT(src, "com.qti.stats_control.aec_3hdr_ratio", param->aec3hdrRatio,
                   "getHDRAlgoMetaData aec_3hdr_ratio __%2.4f", "getHDRAlgoMetaData aec_3hdr_ratio is null", warn);
    HDR_READ_FLOAT(src, "com.tavro.aec.roiAdjustRatio", param->roiAdjustRatio, "getHDRAlgoMetaData roiAdjustRatio __%2.4f",
                   "getHDRAlgoMetaData roiAdjustRatio is null", warn);
    float gain = 0;
    if (hdrReadFirst(src, "com.qti.stats_control.aec_long_gain", gain)) {
        param->iso = hdrToInt32(gain * 100 + 0.5f);
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData preview_iso_%d", param->iso);
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData aec_long_gain is null");
    }
    HDR_READ_FLOAT(src, "com.tavro.rawhdr.isp.luxindex", param->luxIndex, "getHDRAlgoMetaData preview_lux_index %f",
                   "getHDRAlgoMetaData luxindex is null", false);
}

void readScopeAndIso(int32_t& hdrScope, int32_t& iso, float& ispDgain, const HdrMetaSource& src, AlgoProcessData* pd) {
    hdrScope = pd->processDataResult.asdPipelineResult.hdrScope;
    DIZ_LOGI(ALGO_LAO, "hdr.scope %d", hdrScope);
    if (const void* p = src.standard(ANDROID_SENSOR_SENSITIVITY)) {
        std::memcpy(&iso, p, 4);
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData preview_iso:%d", iso);
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData preview_iso is null");
    }
    if (const void* p = src.standard(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
        int32_t boost = 0;
        std::memcpy(&boost, p, 4);
        ispDgain = static_cast<float>(boost) / 100.0f;
        iso = hdrToInt32(ispDgain * static_cast<float>(iso));
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData preview_isp_dgain:%f", static_cast<double>(ispDgain));
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData total_iso:%d", iso);
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData preview_isp_dgain is null");
    }
}

// Scene labels and confidences: up to n values of each tag.
void readScene(int32_t* ids, float* levels, int n, const HdrMetaSource& src, bool warn) {
    size_t count = 0;
    if (const void* p = src.named("com.tavro.sceneClassifyLabelID", 1, &count)) {
        std::memcpy(ids, p, sizeof(int32_t) * (count < static_cast<size_t>(n) ? count : static_cast<size_t>(n)));
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData aiSceneID %d %d %d", ids[0], ids[1], n > 2 ? ids[2] : 0);
    } else if (warn) {
        DIZ_LOGW(ALGO_HDR, "getHDRAlgoMetaData aiSceneID is null");
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData aiSceneID is null");
    }
    if (const void* p = src.named("com.tavro.sceneClassifyConfidenceLevel", 1, &count)) {
        std::memcpy(levels, p, sizeof(float) * (count < static_cast<size_t>(n) ? count : static_cast<size_t>(n)));
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData aiSceneConfidenceLevel %f %f %f", static_cast<double>(levels[0]),
                 static_cast<double>(levels[1]), static_cast<double>(n > 2 ? levels[2] : 0.0f));
    } else if (warn) {
        DIZ_LOGW(ALGO_HDR, "getHDRAlgoMetaData aiSceneConfidenceLevel is null");
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData aiSceneConfidenceLevel is null");
    }
}

void readPositionAndSensor(int32_t& position, char (&sensor)[128], const HdrMetaSource& src, AlgoProcessData* pd) {
    position = hdrCameraPosition(src, pd);
    DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData position:%d", position);
    if (hdrReadText(src, "com.tavro.SensorName", sensor, sizeof(sensor))) {
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData sensorName: %s", sensor);
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData SensorName is null");
    }
}

int readEvList(int32_t* ev, int maxValues, AlgoProcessData* pd) {
    int read = pd->pParamsHolder != nullptr ? pd->pParamsHolder->getArray<int>("input_ev_list:", ev, maxValues) : 0;
    if (read < 0) read = 0;
    return read < pd->frameNum ? read : pd->frameNum;
}

}  // namespace

HdrMetaSource::HdrMetaSource(AlgoProcessData* pd) : HdrMetaSource(pd, pd != nullptr ? pd->metaIndex : 0) {}

HdrMetaSource::HdrMetaSource(AlgoProcessData* pd, int index) {
    if (pd == nullptr) return;
    meta = pd->logicMeta[index >= 0 && index < AlgoProcessData::kMaxBuffers ? index : 0];
    tags = pd->vendorTagMap;
}

const void* HdrMetaSource::named(const char* name, size_t minCount, size_t* count) const {
    void* data = nullptr;
    size_t n = 0;
    if (meta == nullptr || tags == nullptr || DIZMetadata::getMetadata(meta, tags, name, &data, &n) != 0) return nullptr;
    if (count != nullptr) *count = n;
    return n >= minCount ? data : nullptr;
}

const void* HdrMetaSource::standard(int tag, size_t minCount) const {
    void* data = nullptr;
    size_t n = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, tag, &data, &n) != 0) return nullptr;
    return n >= minCount ? data : nullptr;
}

bool hdrJsonFirstInt(const char* key, const char* sensor, int32_t& out) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, sensor != nullptr ? sensor : "");
    if (value == nullptr || count == 0) return false;
    std::memcpy(&out, value, sizeof(out));
    return true;
}

int hdrCameraPosition(const HdrMetaSource& src, AlgoProcessData* pd) {
    return src.named("com.tavro.InputMetadataOpticalZoomDIZ") != nullptr ? pd->dizInputBuff[0].role : pd->logicCameraId;
}

bool hdrReadText(const HdrMetaSource& src, const char* tag, char* out, size_t size) {
    size_t count = 0;
    // A zero-byte entry is taken as absent; what an empty entry means is not given for these texts.
    const void* p = src.named(tag, 1, &count);
    if (p == nullptr || size == 0) return false;
    const size_t n = strnlen(static_cast<const char*>(p), count < size - 1 ? count : size - 1);
    std::memcpy(out, p, n);
    out[n] = '\0';
    return true;
}

int hdrDecodeFaceBlock(const void* block, int width, int height, uint32_t (*rects)[4], int32_t* angles, float* scale,
                       int32_t* declared) {
    const auto* b = static_cast<const uint8_t*>(block);
    int32_t count = 0, spaceW = 0, spaceH = 0;
    std::memcpy(&count, b + 8, 4);
    std::memcpy(&spaceW, b + 11740, 4);
    std::memcpy(&spaceH, b + 11744, 4);
    float s = 1.0f;
    if (spaceW != 0 && spaceH != 0) {
        const float sw = static_cast<float>(width) / static_cast<float>(spaceW);
        const float sh = static_cast<float>(height) / static_cast<float>(spaceH);
        s = sw > sh ? sw : sh;
    }
    if (scale != nullptr) *scale = s;
    if (declared != nullptr) *declared = count;
    if (count < 0 || count > kHdrMaxFaces) {
        DIZ_LOGW(ALGO_HDR, "face count %d out of 0..%d, clamped", count, kHdrMaxFaces);
        count = count < 0 ? 0 : kHdrMaxFaces;
    }
    for (int i = 0; i < count; ++i) {
        uint32_t rect[4];
        std::memcpy(rect, b + 11468 + 24 * i, sizeof(rect));
        for (int k = 0; k < 4; ++k) rects[i][k] = hdrToUint32(static_cast<float>(rect[k]) * s);
        float angle = 0;
        std::memcpy(&angle, b + 11952 + 4 * i, 4);
        angles[i] = hdrToInt32(angle);
    }
    return count;
}

void getHDRAlgoMetaDataV1(hdr_param_t* param, void* procData) {
    auto* pd = static_cast<AlgoProcessData*>(procData);
    if (param == nullptr || pd == nullptr) {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaDataV1: record %p, request %p", static_cast<void*>(param), procData);
        return;
    }
    const HdrMetaSource src(pd);
    const int n = readEvList(param->m_EV, kHdrV1MaxEv, pd);
    const int featureType = pd->pParamsHolder != nullptr ? pd->pParamsHolder->get<int>("capture_feature_type", 0) : 0;
    if (n == 3 && featureType == 30 && param->m_EV[2] == 0) {
        int32_t* ev = param->m_EV;
        DIZ_LOGI(ALGO_HDR, "Enabled AheadHdr before swap evlist:[%d, %d, %d]", ev[0], ev[1], ev[2]);
        const int32_t a = ev[0], b = ev[1];
        ev[0] = 0;
        ev[1] = a;
        ev[2] = b;
        DIZ_LOGI(ALGO_HDR, "Enabled AheadHdr after swap evlist:[%d, %d, %d]", ev[0], ev[1], ev[2]);
    }
    for (int i = 0; i < n; ++i) DIZ_LOGI(ALGO_HDR, "ptrParam->m_EV[%d]: %d", i, param->m_EV[i]);

    readFaces(param, src);
    readExposure(param, src, false);
    if (hdrReadFirst(src, "com.tavro.aec.faceLumaRatio", param->faceLumaRatio)) {
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData faceLumaRatio %f", static_cast<double>(param->faceLumaRatio));
    } else {
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData faceLumaRatio is null");
    }
    HDR_READ_I32(src, "com.qti.stats_control.aec_short_gain", param->aecShortGain,
                 "getHDRAlgoMetaData aec_short_gain %f",
                 "getHDRAlgoMetaData aec_short_gain is null", ALGO_HDR, ALGO_HDR);
    HDR_READ_I32(src, "com.qti.stats_control.drc_gain", param->drcGain, "getHDRAlgoMetaData drc_gain %f",
                 "getHDRAlgoMetaData drc_gain is null", ALGO_HDR, ALGO_HDR);
    HDR_READ_I32(src, "com.qti.stats_control.dark_boost_gain", param->darkBoostGain, "getHDRAlgoMetaData dark_boost_gain %f",
                 "getHDRAlgoMetaData dark_boost_gain is null", ALGO_HDR, ALGO_HDR);
    HDR_READ_I32(src, "com.tavro.control.bv", param->currentBv, "getHDRAlgoMetaData currentbv %d",
                 "getHDRAlgoMetaData currentbv is null", ALGO_HDR, ALGO_HDR);
    HDR_READ_I32(src, "com.tavro.control.algo.target", param->aeAlgoTarget, "getHDRAlgoMetaData aeAlgoTarget %d",
                 "getHDRAlgoMetaData aeAlgoTarget is null", ALGO_HDR, ALGO_HDR);
    HDR_READ_I32(src, "com.tavro.control.bt.y", param->aeBTY, "getHDRAlgoMetaData aeBTY %d",
                 "getHDRAlgoMetaData aeBTY is null", ALGO_HDR, ALGO_HDR);
    HDR_READ_I32(src, "com.tavro.control.dr.oeratio", param->currentOeRatio, "getHDRAlgoMetaData currentOeRatio %d",
                 "getHDRAlgoMetaData currentOeRatio is null", ALGO_HDR, ALGO_COUPLEHDR);
    HDR_READ_I32(src, "com.mediatek.3afeature.aishutExistMotion", param->aishutExistMotion,
                 "getHDRAlgoMetaData aishutExistMotion %d", "getHDRAlgoMetaData aishutExistMotion is null", ALGO_COUPLEHDR,
                 ALGO_COUPLEHDR);
    HDR_READ_I32(src, "com.tavro.control.dr.b2d", param->b2d, "getHDRAlgoMetaData b2d %d", "getHDRAlgoMetaData b2d is null",
                 ALGO_COUPLEHDR, ALGO_COUPLEHDR);
    HDR_READ_I32(src, "com.tavro.control.dr.oeltm", param->currentOeLtm, "getHDRAlgoMetaData currentOeLtm %d",
                 "getHDRAlgoMetaData currentOeLtm is null", ALGO_COUPLEHDR, ALGO_COUPLEHDR);
    readScopeAndIso(param->hdrScope, param->iso, param->ispDgain, src, pd);
    readScene(param->aiSceneID, param->aiSceneConfidenceLevel, 3, src, false);
    readPositionAndSensor(param->position, param->sensorName, src, pd);
    DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData, SensorName:%s, cameraId:%d", param->sensorName, pd->cameraId);
}

void getHDRAlgoMetaDataV2(hdr_param_v2_t* param, void* procData) {
    auto* pd = static_cast<AlgoProcessData*>(procData);
    if (param == nullptr || pd == nullptr) {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaDataV2: record %p, request %p", static_cast<void*>(param), procData);
        return;
    }
    const HdrMetaSource src(pd);
    readFaces(param, src);
    readExposure(param, src, true);
    readScopeAndIso(param->hdrScope, param->iso, param->ispDgain, src, pd);
    readScene(param->aiSceneID, param->aiSceneConfidenceLevel, kHdrV2MaxEv, src, true);
    int read = pd->pParamsHolder != nullptr ? pd->pParamsHolder->getArray<int>("input_ev_list:", param->m_EV, kHdrV2MaxEv) : 0;
    if (read < 0) read = 0;
    for (int i = 0; i < read; ++i) DIZ_LOGI(ALGO_HDR, "ptrParam->m_EV[%d]: %d", i, param->m_EV[i]);
    // Exposure values relative to the last one listed (the reference), every entry below the frame
    // count less one, listed or not; nothing to do without a reference.
    if (read > 0) {
        const int32_t ref = param->m_EV[read - 1];
        for (int i = 0; i < pd->frameNum - 1 && i < kHdrV2MaxEv; ++i) {
            const int64_t offset = static_cast<int64_t>(param->m_EV[i]) - ref;  // held to the record's range
            param->m_EV[i] = static_cast<int32_t>(offset > INT32_MAX ? INT32_MAX : (offset < INT32_MIN ? INT32_MIN : offset));
            DIZ_LOGI(ALGO_HDR, "OFFSET ptrParam->m_EV[%d]: %d, tempEV0: %d, frameNum: %d;", i, param->m_EV[i], ref,
                     pd->frameNum);
        }
    }
    readPositionAndSensor(param->position, param->sensorName, src, pd);
    DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData, SensorName:%s", param->sensorName);
    hdrset2IPEenable_v2(param, pd);
}

void hdrset2IPEenable_v2(hdr_param_v2_t* param, AlgoProcessData* pd) {
    if (param == nullptr || pd == nullptr) return;
    if (!hdrJsonFirstInt("ENABLE_HDR_2IPE", param->sensorName, pd->need2IPE)) {
        DIZ_LOGI(ALGO_HDR, "ENABLE_HDR_2IPE not find, hdr+2ipe is disabled");
    }
    DIZ_LOGI(ALGO_LAO, "2IPEhdrEn:%d capMode=%d logicCameraId=%d", pd->need2IPE, static_cast<int>(pd->capMode),
             pd->logicCameraId);
}

}  // namespace android
