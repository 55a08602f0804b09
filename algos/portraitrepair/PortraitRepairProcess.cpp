// Portrait repair: one run of the library on input slot 0, for the wrapper entry and the
// parallel process unit, with the bypass, dumps, face drawing and performance hint.
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "portraitrepair/PortraitRepair.h"

namespace android {

namespace {

using portraitrepair::engine;
using portraitrepair::Engine;
using portraitrepair::state;
using portraitrepair::State;

constexpr uint64_t kLockUsage = 0x33;
constexpr int kHintAction = 4;

// How the wrapper entry and the parallel unit differ.
struct RunKind {
    bool parallel;
    int hintMs;
};

void dump(const _yuv_image& image, const DizBufferPlanes& planes, AlgoProcessData* data, const char* suffix) {
    char stamp[128] = {0};
    getFormatTime(stamp, sizeof(stamp));
    const std::string dir = DIZDump::getDumpPath();
    createDumpDirectory(dir + "prdump/");
    char path[512];
    std::snprintf(path, sizeof(path), "%sprdump/IMG%s_portraitrepair_%dx%d_%lld_%s.yuv", dir.c_str(), stamp,
                  image.width, image.height, static_cast<long long>(data->dizInputBuff[0].frameId), suffix);
    DIZDump::dumpImage(path, planes.planes[0].data, planes.size);
}

// The face rectangles drawn into luma, kept inside the plane.
void drawFaces(const _yuv_image& image, const PortraitRepairFaceInfo& faces, bool parallel) {
    const int s = image.stride, W = image.width, H = image.height;
    for (int i = 0; i < faces.faceNum && i < PortraitRepairFaceInfo::kMaxFaces; ++i) {
        const _stm_rect& r = faces.rects[i];
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (parallel)
            DIZ_LOGI(ALGO_PORTRAITREPAIR,
                     "Detected Face Rect[%d]:(left,top,right,bottom) = (%d,%d,%d,%d) (w,h) = (%d,%d), rowStride = %d",
                     i, r.left, r.top, r.right, r.bottom, w, h, s);
        else
            DIZ_LOGI(ALGO_PORTRAITREPAIR,
                     "Detected Face Rect[%d]: (left,top,right,bottom) = (%d,%d,%d,%d) (w,h) = (%d,%d)", i, r.left,
                     r.top, r.right, r.bottom, w, h);
        if (image.luma == nullptr) continue;
        const int x0 = std::max(r.left, 0), x1 = std::min(r.right, W);
        for (const int row : {r.top, r.bottom})
            if (row >= 0 && row < H && x1 > x0) std::memset(image.luma + size_t(row) * s + x0, 255, size_t(x1 - x0));
        for (int row = std::max(r.top + 1, 0); row <= r.bottom - 1 && row < H; ++row)
            for (const int col : {r.left, r.right})
                if (col >= 0 && col < W) image.luma[size_t(row) * s + col] = 255;
    }
}

void sendTuning(void* instance, const Engine& e) {
    const portraitrepair::Tuning& t = portraitrepair::tuning();
    struct Send {
        int id;
        int field;
    };
    static constexpr Send kExtended[] = {{1, kPrAlpha},           {4, kPrEye},
                                         {5, kPrEyebrow},         {2, kPrBeta},
                                         {6, kPrSmoothness},      {3, kPrMouth},
                                         {7, kPrQualityStrength}, {9, kPrQualityDebug},
                                         {10, kPrBlendWeightMouth}, {11, kPrBlendWeightEye},
                                         {12, kPrBlendWeightEyebrow}, {13, kPrBlendWeightFace},
                                         {14, kPrBlendWeightBorder}, {19, kPrBlendWeightJaw}};
    if (t.exTwo.f[kPrBlendWeightJaw] != 0.0f) {
        for (const Send& s : kExtended) e.config(instance, s.id, &t.exTwo.f[s.field]);
        return;
    }
    for (int i = 0; i < 8; ++i) e.config(instance, kExtended[i].id, &t.param.f[kExtended[i].field]);
    e.config(instance, STM_CONFIG_ISO_THRES, &t.isoThres);
    if (t.param.f[kPrBlendWeightMouth] != 0.0f && t.param.f[kPrBlendWeightEye] != 0.0f)
        for (int i = 8; i < 13; ++i) e.config(instance, kExtended[i].id, &t.param.f[kExtended[i].field]);
}

struct Hint {
    DIZTunelo* client = nullptr;
    int64_t handle = -1;
    void request(int ms) {
        client = new DIZTunelo("portraitRepair");
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(client, 16, dizBaseName(__FILE__), __LINE__));
        handle = client->applyTunelo(static_cast<TuneloAction>(kHintAction), ms);
    }
    void release() {
        if (client == nullptr) return;
        client->releaseTunelo(handle);
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(client));
        delete client;
        client = nullptr;
    }
};

int run(AlgoProcessData* data, const RunKind kind) {
    DIZTraceScope trace("portraitRepairProcess");
    Engine* e = engine();
    if (data == nullptr || e == nullptr) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "param:%p gPortraitRepairEngine:%p;param is NULL return ",
                 static_cast<void*>(data), static_cast<void*>(e));
        return -1;
    }
    const int debug = getDebugType();
    if (debug == 2) {
        DIZ_LOGI(ALGO_PORTRAITREPAIR, "Debug process bypass !");
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    desc.reset();
    if (buffer != nullptr) camDizBufferDesc(buffer, desc, stepinput::oneEmptyEntry());
    if (desc.format == 0x7FA30C0A || desc.format == 54) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "not support P010 format !");
        return -1;
    }
    State& s = state();
    int64_t start = getPresentTime();
    Hint hint;
    if (s.applyTunelo != 0 && (kind.parallel || !isPortraitRepairBypassInnerQmvWhenDeferJob(data)))
        hint.request(kind.hintMs);
    if (kind.parallel) {
        start = getPresentTime();
    } else {
        if (s.instance == nullptr) {
            const int rc = portraitrepair::createInstance();
            if (rc != 0) DIZ_LOGI(ALGO_PORTRAITREPAIR, "stm_portrait_repair_create failed! result: %d", rc);
        }
        const char* version = e->version();
        if (version != nullptr) DIZ_LOGI(ALGO_PORTRAITREPAIR, "portraitRepair Version=%s", version);
    }
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "lock input buffer failed");
        hint.release();
        return -1;
    }
    _yuv_image image{};
    prepareImage(planes, &image);
    float iso = 200.0f;
    PortraitRepairFaceInfo faces{};
    prepareProcessParams(data, &image, faces, iso);
    if (s.extend[0] != '\0') {
        e->config(s.instance, STM_CONFIG_EXTEND, s.extend);
        DIZ_LOGI(ALGO_PORTRAITREPAIR, "stm_portrait_repair_config STM_CONFIG_EXTEND sucess");
    }
    sendTuning(s.instance, *e);
    if (debug == 1) dump(image, planes, data, "in");
    if (g_PropEnableFlag && stepinput::propertyInt("vendor.tavro.prface.roi.drawing", 0) != 0 && faces.faceNum >= 1)
        drawFaces(image, faces, kind.parallel);
    if (kind.parallel)
        DIZ_LOGI(ALGO_LAO, "isoValue: %f, faceNum: %d, faceAngle: %d", double(iso), faces.faceNum, faces.faceOrient);
    else
        DIZ_LOGI(ALGO_PORTRAITREPAIR, "isoValue: %f, faceNum: %d, faceAngle: %d", double(iso), faces.faceNum,
                 faces.faceOrient);
    if (s.internalFaceDetect) faces.faceNum = 0;
    const int rc = e->processWithYuvExt(s.instance, &image, &faces.rects[0], faces.faceNum, faces.faceOrient, nullptr,
                                        iso);
    const int status = rc == 0 ? 0 : -1;
    if (!kind.parallel) hint.release();
    s.lastRunMs = getPresentTime() - start;
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "stm_portrait_repair_process_with_yuv_ext process_time %lld ms, result: %d",
             static_cast<long long>(s.lastRunMs), rc);
    if (debug == 1) dump(image, planes, data, "out");
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    hint.release();
    return status;
}

}  // namespace

int getDebugType() { return stepinput::propertyInt("vendor.camera.portraitrepair.debug", 0); }

bool isPortraitRepairBypassInnerQmvWhenDeferJob(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "pParamsHolder is nullptr!");
        return false;
    }
    if (data->pParamsHolder->get<int>("capture_job_type", -1) != 1) return false;
    const int level = data->pParamsHolder->get<int>("job_level", 5);
    return level >= 1 && level <= 4;
}

int portraitRepairProcess(AlgoProcessData* data) { return run(data, RunKind{false, 1000}); }

int portraitRepairProcessParallel(AlgoProcessData* data) { return run(data, RunKind{true, 400}); }

}  // namespace android
