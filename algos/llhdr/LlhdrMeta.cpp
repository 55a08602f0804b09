// Capture values of the low-light HDR runs.
#include "llhdr/LlhdrMeta.h"

#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"

namespace android {

// The face block is scaled with param->width and param->height, so both must be set before the
// call.
void llhdrReadFaces(llhdr_param_t* param, const HdrMetaSource& src) {
    const void* block = src.named("com.tavro.PlatformFaceROIInfoDIZ", kPlatformFaceBlockBytes);
    DIZ_LOGI(ALGO_HDR, "yuvllhdr getLLHDRAlgoMetaData %p %lu", block, static_cast<unsigned long>(kPlatformFaceBlockBytes));
    // Leaves face_data as it was. In a zeroed record that means no faces, and llhdrRun then keeps
    // the tuning key without ".face" unless a face is simulated.
    if (block == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "yuvllhdr com.tavro.PlatformFaceROIInfoDIZ is null");
        return;
    }
    uint32_t rects[kLlhdrMaxFaces][4] = {};
    int32_t angles[kLlhdrMaxFaces] = {};
    float scale = 1.0f;
    int32_t declared = 0;
    // The returned n, not the block's declared count, sets num_faces and bounds the copy loop;
    // declared is only logged.
    const int n = hdrDecodeFaceBlock(block, param->width, param->height, rects, angles, &scale, &declared);
    DIZ_LOGI(ALGO_HDR, "yuvllhdr yuv hdr face_num _%d scale:%.4f", declared, static_cast<double>(scale));
    param->face_data.num_faces = n;
    for (int i = 0; i < n; ++i) {
        llhdr_face_t& f = param->face_data.faces[i];
        std::memcpy(f.rect, rects[i], sizeof(f.rect));
        f.angle = angles[i];
        DIZ_LOGI(ALGO_HDR, "yuvllhdr getHDRAlgoMetaData faceInfo.resultROI[%d].faceRect.left _%d ,top %d width %d height %d", i,
                 f.rect[0], f.rect[1], f.rect[2], f.rect[3]);
    }
}

// Combines sensor sensitivity and post-raw boost into one ISO, which later picks the tuning row.
// Sensitivity 800 with boost 200 gives gain 2.0 and ISO 1600.
void llhdrReadIso(llhdr_param_t* param, const HdrMetaSource& src) {
    if (const void* p = src.standard(ANDROID_SENSOR_SENSITIVITY)) {
        std::memcpy(&param->iso, p, sizeof(param->iso));
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRMetaData  ANDROID_SENSOR_SENSITIVITY null");
        param->iso = 0;
    }
    if (const void* p = src.standard(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
        int32_t boost = 0;
        std::memcpy(&boost, p, sizeof(boost));
        // The boost is a percentage, so 100 means no extra gain.
        param->ispGain = static_cast<float>(boost) / 100.0f;
        const float total = param->ispGain * static_cast<float>(param->iso);
        param->iso = hdrToInt32(total);
        DIZ_LOGI(ALGO_HDR, "Total iso with ISP digital gain %d, ISP gain %f", param->iso, static_cast<double>(param->ispGain));
    } else {
        // Without a boost the ISO keeps the plain sensor value instead of being multiplied by this
        // zero gain.
        param->ispGain = 0;
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData ISP digital gain is null");
    }
}

void llhdrReadEvList(llhdr_param_t* param, AlgoProcessData* pd) {
    // A missing holder or a negative result counts as nothing read; entries past the count keep
    // what the record held.
    int read = pd->pParamsHolder != nullptr ? pd->pParamsHolder->getArray<int>("input_ev_list:", param->m_EV, kLlhdrMaxEv) : 0;
    if (read < 0) read = 0;
    for (int i = 0; i < read; ++i) DIZ_LOGI(ALGO_HDR, "ptrParam->m_EV[%d]: %d", i, param->m_EV[i]);
    // Saved before the loop because entry 0 is itself rewritten to 0 there. The list 2, -4, -10
    // becomes 0, -6, -12, and unread zeros after it become -2.
    param->originEv0Value = param->m_EV[0];
    // Subtracting zero would change nothing, so a zero first value, also the case when nothing was
    // read into a zeroed record, ends here.
    if (param->originEv0Value == 0) return;
    DIZ_LOGI(ALGO_HDR, "LLHDR correct m_EV, EVCompensation:%d", param->originEv0Value);
    for (int32_t& ev : param->m_EV) {
        // The difference is taken in 64 bits and clamped, since INT32_MIN minus 1 would overflow a
        // 32-bit int.
        const int64_t v = static_cast<int64_t>(ev) - param->originEv0Value;
        ev = static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
    }
}

namespace {

// The first tag wins and the second is tried only when it is absent. With neither, luxIndex keeps
// its earlier value.
void readLux(llhdr_param_t* param, const HdrMetaSource& src) {
    if (hdrReadFirst(src, "com.tavro.rawhdr.isp.luxindex", param->luxIndex)) {
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData preview_lux_index %f", static_cast<double>(param->luxIndex));
        return;
    }
    DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData luxindex is null");
    if (hdrReadFirst(src, "com.qti.chi.statsaec.AecLux", param->luxIndex)) {
        DIZ_LOGI(ALGO_HDR, "get tavro LuxIndex: %f", static_cast<double>(param->luxIndex));
    } else {
        DIZ_LOGI(ALGO_HDR, "com.qti.chi.statsaec.AecLux is NULL");
    }
}

}  // namespace

// Fills the record piece by piece; a missing tag logs a line and does not stop the rest. The
// caller sets the frame's size first.
void getLLHDRAlgoMetaData_v1(llhdr_param_t* param, AlgoProcessData* pd) {
    if (param == nullptr || pd == nullptr) {
        DIZ_LOGE(ALGO_HDR, "getLLHDRAlgoMetaData: record %p, request %p", static_cast<void*>(param), static_cast<void*>(pd));
        return;
    }
    // The first input frame's metadata.
    HdrMetaSource src(nullptr);
    src.meta = pd->logicMeta[0];
    src.tags = pd->vendorTagMap;
    llhdrReadFaces(param, src);
    param->position = hdrCameraPosition(src, pd);
    DIZ_LOGI(ALGO_HDR, "yuvllhdr getHDRAlgoMetaData position:%d", param->position);
    if (hdrReadFirst(src, "com.qti.stats_control.drc_gain", param->drcGain)) {
        DIZ_LOGI(ALGO_HDR, "yuvllhdr getHDRAlgoMetaData drc_gain __%2.4f", static_cast<double>(param->drcGain));
    } else {
        DIZ_LOGE(ALGO_HDR, "yuvllhdr getHDRAlgoMetaData drc_gain is null");
    }
    llhdrReadIso(param, src);
    // The preview pipeline's scope is the starting value, and the metadata tag read next replaces
    // it when present.
    param->hdrScope = pd->processDataResult.asdPipelineResult.hdrScope;
    DIZ_LOGI(ALGO_BOKEH, "hdr.scope from previewResultData: %d", param->hdrScope);
    if (hdrReadFirst(src, "com.tavro.rawhdr.hdr.scope", param->hdrScope)) {
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData hdrscope:%d", param->hdrScope);
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData hdrscope is null");
    }
    llhdrReadEvList(param, pd);
    readLux(param, src);
    // The name is the lookup key for the tuning table, the camera type and the 2-IPE switch, so it
    // must be read before any of them.
    if (hdrReadText(src, "com.tavro.SensorName", param->sensorName, sizeof(param->sensorName))) {
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData sensorName: %s", param->sensorName);
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData SensorName is null");
    }
    DIZ_LOGI(ALGO_HDR, "getLLHDRAlgoMetaData, SensorName:%s", param->sensorName);
}

void getLLHDRAlgoMetaDataV2(llhdr_param_t* param, AlgoProcessData* pd) {
    getLLHDRAlgoMetaData_v1(param, pd);
    // Must follow the v1 reader, which fills the sensor name used for this lookup.
    llhdrset2IPEenable_v2(param, pd);
}

void llhdrset2IPEenable_v2(llhdr_param_t* param, AlgoProcessData* pd) {
    // Tested again because the V2 reader calls this even after the v1 reader has refused a null
    // pointer.
    if (param == nullptr || pd == nullptr) return;
    if (!hdrJsonFirstInt("ENABLE_LLHDR_2IPE", param->sensorName, pd->need2IPE)) {
        DIZ_LOGI(ALGO_HDR, "ENABLE_LLHDR_2IPE not find, llhdr+2ipe is disabled");
    }
    DIZ_LOGI(ALGO_LAO, "2IPElldrEn:%d capMode=%d logicCameraId=%d", pd->need2IPE, static_cast<int>(pd->capMode),
             pd->logicCameraId);
}

}  // namespace android
