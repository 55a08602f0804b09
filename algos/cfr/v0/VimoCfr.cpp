#include "cfr/v0/VimoCfr.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZValueText.h"

namespace android {

namespace {

constexpr int kSuperPhotoValues = 23;
constexpr std::array<int32_t, kSuperPhotoValues> kSuperPhotoDefaults = {
    450, 4096, 4096, 90, 90, 150, 300, 600, 150, 250, 350, 600, 1, 0, 0, 2, 0, 6, -1, 25, 20, 1, -1};
std::array<int32_t, kSuperPhotoValues> gSuperPhoto = kSuperPhotoDefaults;
bool gIzoomCropRegion = true;
bool gReleaseInitResource = false;

// The first value of a global JSON key, or false.
bool firstFlag(const char* key, bool& out) {
    size_t n = 0;
    const int32_t* v = stepinput::jsonInts(key, &n);
    if (v == nullptr || n == 0) return false;
    out = v[0] != 0;
    return true;
}

void readTuning() {
    size_t n = 0;
    const int32_t* v = stepinput::jsonInts("com.tavro.diz.params.superphoto", &n);
    if (v != nullptr && n > 0) {
        std::memcpy(gSuperPhoto.data(), v, sizeof(int32_t) * (n < size_t(kSuperPhotoValues) ? n : kSuperPhotoValues));
        const int32_t* p = gSuperPhoto.data();
        DIZ_LOGI(ALGO_CFR, "estimateTime:%d, %d %d, gainThreshold:%d %d", p[0], p[1], p[2], p[3], p[4]);
        DIZ_LOGI(ALGO_CFR, "Zoom Level Type0:%d %d %d, Type1:%d %d %d %d", p[5], p[6], p[7], p[8], p[9], p[10], p[11]);
        DIZ_LOGI(ALGO_CFR,
                 "AISR override: luminanceNoiseReduction:%d, sharpen:%d, movingObjectNoiseRemoval:%d, "
                 "preSharpenStrength:%d, effectiveFrames:%d, baseFrame:%d, numberOfNLMNeighbors:%d, "
                 "inputSharpnessThreshold:%d, saveMotionFilteringMask:%d, EstimateRuntimeMem:%d",
                 p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22]);
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "get %s failed", "com.tavro.diz.params.superphoto");
    }
    if (firstFlag("com.tavro.diz.OffIzoomCropRegion", gIzoomCropRegion))
        DIZ_LOGI(ALGO_CFR, "superphoto diz IzoomCropRegion:%d", int(gIzoomCropRegion));
    if (firstFlag("com.tavro.diz.cfr.release.resource", gReleaseInitResource))
        DIZ_LOGI(ALGO_CFR, "diz release cfr InitResource:%d", int(gReleaseInitResource));
}

// The capture faces ("com.tavro.diz.capture.HalInputFaceROI"), unscaled, in place of the platform's.
void captureFaces(AlgoProcessData* data, alCFR_FACE_T& faces) {
    void* v = nullptr;
    size_t n = 0;
    if (DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, "com.tavro.diz.capture.HalInputFaceROI", &v,
                                 &n) != 0 ||
        v == nullptr || n < sizeof(PlatformFaceROIInfo))
        return;
    auto info = std::make_unique<PlatformFaceROIInfo>();
    std::memcpy(info.get(), v, sizeof(PlatformFaceROIInfo));
    std::memset(&faces, 0, sizeof(faces));
    faces.m_dFaceInfoCount =
        int32_t(info->faceNum < uint32_t(alCFR_FACE_T::kMaxFaces) ? info->faceNum : alCFR_FACE_T::kMaxFaces);
    for (int i = 0; i < faces.m_dFaceInfoCount; ++i) {
        const PlatformFaceROIInfo::Face& f = info->captureFaces[i];
        faces.m_tFaceInfoWOI[i] = {uint16_t(f.left), uint16_t(f.top), uint16_t(f.width), uint16_t(f.height)};
    }
    DIZ_LOGI(ALGO_CFR, "get tag, left: %d, top: %d, width: %d, height: %d", int(info->captureFaces[0].left),
             int(info->captureFaces[0].top), int(info->captureFaces[0].width), int(info->captureFaces[0].height));
}

// Debug: face outlines in luma (windows that reach outside the image are clipped to it).
void drawFaces(const DizBufferPlanes& planes, const alCFR_FACE_T& faces) {
    auto* y = static_cast<uint8_t*>(planes.planes[0].data);
    const long stride = planes.planes[0].rowStride;
    const long w = planes.width, h = planes.height;
    auto dot = [&](long x, long r) {
        if (y != nullptr && x >= 0 && r >= 0 && x < w && r < h) y[r * stride + x] = 255;
    };
    for (int i = 0; i < faces.m_dFaceInfoCount; ++i) {
        const alCFR_WOI_T& f = faces.m_tFaceInfoWOI[i];
        const long l = int16_t(f.m_wLeft), t = int16_t(f.m_wTop), fw = int16_t(f.m_wWidth), fh = int16_t(f.m_wHeight);
        for (long x = l; x < l + fw; ++x) {
            dot(x, t);
            dot(x, t + fh);
        }
        for (long r = t + 1; r < t + fh; ++r) {
            dot(l, r);
            dot(l + fw, r);
        }
    }
}

void setZoom(VcfrEngine* e, AlgoProcessData* data, const DizBufferPlanes& planes) {
    vd_cfr_param_t meta;
    std::memset(&meta, 0, sizeof(meta));
    getAlgoMetaData(&meta, data, planes);
    int32_t left = meta.left, top = meta.top;
    int32_t width = int32_t(uint32_t(meta.right) - uint32_t(meta.left)), height = int32_t(uint32_t(meta.bottom) - uint32_t(meta.top));
    DIZ_LOGI(ALGO_CFR, "set zoom info with crop region (%d, %d, %d, %d)", left, top, width, height);
    const void* v = nullptr;
    size_t n = 0;
    int32_t regionSet = 0;
    if (DIZJsonParser::getJsonMetadata("CFR_IZOOM_REGION_SET", &v, &n, e->sensorName) == 0 && v != nullptr && n > 0)
        std::memcpy(&regionSet, v, sizeof(regionSet));
    if (regionSet == 1) {
        const int mode =
            data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("previewdecision_sensor_mode", -1) : -1;
        if (mode == 1 || mode == 4 || mode == 5) {
            left = int16_t(left) / 2 + int32_t(e->imgWidth >> 2);
            top = int16_t(top) / 2 + int32_t(e->imgHeight >> 2);
            width = int16_t(width) / 2;
            height = int16_t(height) / 2;
            DIZ_LOGI(ALGO_CFR, "reset zoominfo for izoom");
        }
    }
    cfr::setZoomWindow(e, {uint16_t(left), uint16_t(top), uint16_t(width), uint16_t(height)});
}

// Steps of a run after the lock: 0 or the failing status.
struct Switches {
    int debug;
    int drawing;
};

int run(AlgoProcessData* data, DizBufferPlanes& planes, void* ctx) {
    VcfrEngine* e = cfr0::statics().engine;
    const int debug = static_cast<const Switches*>(ctx)->debug, drawing = static_cast<const Switches*>(ctx)->drawing;
    CFRInImgInfo image;
    if (!cfr::fillImage(planes, image)) return -1;
    bool needInit = planes.width != e->imgWidth || planes.height != e->imgHeight;
    e->imgWidth = planes.width;
    e->imgHeight = planes.height;
    cfr::logImage(needInit, image, e->imgWidth, e->imgHeight);
    if (!cfr::takeSensorName(e, data, needInit)) return -1;
    alCFR_FACE_T faces;
    std::memset(&faces, 0, sizeof(faces));
    cfr::platformFaces(data, e, faces, nullptr);
    captureFaces(data, faces);
    if (e->hInstance == nullptr || needInit) {
        DIZ_LOGI(ALGO_CFR, "Initializing Altek CFR for size[%dx%d]", int(e->imgWidth), int(e->imgHeight));
        cfr::closeInstance(e);
        const int status = cfr::initInstance(e);
        if (status != 0) return status;
    }
    if (drawing != 0 && faces.m_dFaceInfoCount >= 1) drawFaces(planes, faces);
    cfr::setFaces(e, faces);
    if (e->alCFR_Instance_ZoomInfo_Set != nullptr) setZoom(e, data, planes);
    int result = -1;
    if (e->alCFR_Instance_Run != nullptr && e->pCFRTuningData != nullptr) {
        result = e->alCFR_Instance_Run(&image, e->hInstance, e->imgWidth, e->imgHeight, e->pCFRTuningData);
        if (result != 0) {
            DIZ_LOGE(ALGO_CFR, "Error: Failed to run Altek CFR. Error:%d ", result);
            return result;
        }
        if ((debug & 1) != 0) dumpcfrProcessParameters(e, &faces, 0);
        DIZ_LOGI(ALGO_CFR, "run Altek CFR Successfully");
    } else {
        cfr::closeInstance(e);
        DIZ_LOGE(ALGO_CFR, "Error: BuildFrame or alCFR_Run pointer:%p or pCFRTuningData:%p is failed/NULL",
                 reinterpret_cast<void*>(e->alCFR_Instance_Run), e->pCFRTuningData);
    }
    if (e->hInstance != nullptr && gReleaseInitResource) cfr::closeInstance(e);
    return result;
}

}  // namespace

namespace cfr0 {
cfr::Statics& statics() {
    static cfr::Statics s;
    return s;
}
int32_t* superPhotoParams() { return gSuperPhoto.data(); }
bool& izoomCropRegion() { return gIzoomCropRegion; }
bool& releaseInitResource() { return gReleaseInitResource; }
void resetTuning() {
    gSuperPhoto = kSuperPhotoDefaults;
    gIzoomCropRegion = true;
    gReleaseInitResource = false;
}
}  // namespace cfr0

void dumpcfrProcessParameters(VcfrEngine* engine, alCFR_FACE_T* faces, int ret) {
    if (engine == nullptr || faces == nullptr) return;
    std::string text = "Cfr:\n";
    DIZDump::printfParams(text, "Algo Ret", &ret, 1);
    text += "cachedPath:";
    text += engine->cachedPath;
    text += "\nsensorName:";
    text += engine->sensorName;
    text += "\n";
    DIZDump::printfParams(text, "m_dFaceInfoCount", &faces->m_dFaceInfoCount, 1);
    const int count = faces->m_dFaceInfoCount < alCFR_FACE_T::kMaxFaces ? faces->m_dFaceInfoCount : alCFR_FACE_T::kMaxFaces;
    for (int i = 0; i < count; ++i) {
        const std::string at = "m_tFaceInfoWOI[" + std::to_string(i);
        const alCFR_WOI_T& f = faces->m_tFaceInfoWOI[i];
        DIZDump::printfParams(text, at + "].m_wLeft", &f.m_wLeft, 1);
        DIZDump::printfParams(text, at + "].m_wTop", &f.m_wTop, 1);
        DIZDump::printfParams(text, at + "].m_wWidth", &f.m_wWidth, 1);
        DIZDump::printfParams(text, at + "].m_wHeight", &f.m_wHeight, 1);
    }
    DIZDump::dumpParam("_cfr_v0_para_output.txt", text, "");
}

int doCfrRegister(AlgoProcessData* data) {
    DIZTraceScope trace("cfrRegister");
    cfr::Statics& s = cfr0::statics();
    const int status = cfr::registerEngine(s, data, false);
    if (status != 0) return status;
    readTuning();
    return 0;
}

int doCfrUnregister(AlgoProcessData*) { return cfr::unregisterEngine(cfr0::statics()); }

int doCfrGetInfo(AlgoInfoData* info) { return cfr::getInfo(cfr0::statics(), info); }

int doCfrProcess(AlgoProcessData* data) {
    DIZTraceScope trace("cfrProcess");
    DIZ_LOGI(ALGO_CFR, "cfr_process E");
    struct timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const int debug = stepinput::propertyInt("persist.camera.cfr.debug", 0);
    const int drawing = stepinput::propertyInt("vendor.tavro.cfr.roi.drawing", 0);
    cfr::Statics& s = cfr0::statics();
    if (s.engine == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_CFR, "ERROR: Altek CFR Engine handle is NULL.");
        return -1;
    }
    Switches switches = {debug, drawing};
    return cfr::timedOnLocked(s, data->dizInputBuff[0].imageBuffer, start, run, data, &switches);
}

}  // namespace android
