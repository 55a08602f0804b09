// Mask refinement entry: registration with the libraries it binds, the dispatch by process type,
// the whole refinement, the bokeh split (keyed by its request) and the get-info estimate.
#include "maskrefine/VimoMaskRefine.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZRecordRelease.h"
#include "glue/DIZGlueCommon.h"
#include "maskrefine/ArcRectify.h"
#include "maskrefine/LocalHdrUlx.h"
#include "maskrefine/MaskBokeh.h"
#include "maskrefine/ProMist.h"
#include "DIZFileSystem.h"

namespace android {

OperatorInstance mOperatorInstance;

namespace {

constexpr const char* kUlxPath = "/data/vendor/camera_update/localHdrUlx.xml";
constexpr const char* kRectifyLib = "/odm/lib64/lib_rectify.so";
constexpr const char* kFaceRectifyLib = "/odm/lib64/libFaceDistortionCorrection.so";
constexpr const char* kImageWarpLib = "/odm/lib64/libImageWarpMask.so";
constexpr const char* kIspPreLib = "/odm/lib64/libisp_pre.so";
constexpr int kOpenFlags = RTLD_LAZY | RTLD_NODELETE;  // 0x1001
constexpr uint64_t kMaskUsage = 0x33;

std::atomic<bool> sRenderInitiated{false};
std::atomic<int32_t> sProcessTime{60};
std::atomic<int32_t> sTimeEstimate{60};

// The bokeh split's geometry, from process type 43 to 44 of the same request (the request, its
// local-HDR record and its mask name it, so a later request at a reused address does not match).
using SplitKey = std::tuple<const void*, const void*, const void*>;
std::mutex sSplitLock;
std::map<SplitKey, MaskInfo> sSplits;

SplitKey splitKey(AlgoProcessData* data) {
    return {data, data->pLocalHDRMeta, data->pLocalHDRMeta->linearMaskBuffer};
}

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "unknown";
}

bool lockMask(LocalHDRData* h, DizBufferPlanes& planes) {
    planes.reset();
    return camDizBufferLockPlanes(h->linearMaskBuffer, &planes, kMaskUsage, -1, params_list_t(1)) == 0;
}

void unlockMask(LocalHDRData* h) { camDizBufferUnlock(h->linearMaskBuffer, DizUnlockArg(), params_list_t(1)); }

int32_t elapsedSince(int64_t start) {
    const int32_t t = int32_t(getPresentTime() - start);
    sProcessTime.store(t);
    DIZ_LOGI(ALGO_MASKREFINE, "process_time: %d", t);
    return t;
}

int readDecimalProperty(const char* key) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(key, value, "") <= 0) return 0;
    return std::atoi(value);
}

void loadSettings(AlgoProcessData* /*data*/) {
    OperatorInstance& op = mOperatorInstance;
    if (op.pUlxStr != nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "Warning mOperatorInstance.pUlxStr:%p not NULL!", static_cast<void*>(op.pUlxStr));
        DIZMemTrace::Native::free(op.pUlxStr, dizBaseName(__FILE__), __LINE__);
        op.pUlxStr = nullptr;
    }
    // A second registration replaces the text: the object parsed from the old one goes first.
    if (op.pLocalHdrUlx != nullptr) {
        op.pLocalHdrUlx->destroyUlxConfiguration();
        dizrec::deleteTracked(op.pLocalHdrUlx, __LINE__);
    }
    DIZ_LOGI(ALGO_MASKREFINE, "InitLocalHdrUlx in");
    FILE* f = dizfs::fopen(kUlxPath, "rb");
    if (f == nullptr) return;
    long size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    if (size <= 0) {
        std::fclose(f);
        return;
    }
    auto* text = static_cast<char*>(DIZMemTrace::Native::calloc(size_t(size) + 1, 1, dizBaseName(__FILE__), __LINE__));
    if (text == nullptr || std::fread(text, 1, size_t(size), f) != size_t(size)) {
        DIZ_LOGI(ALGO_MASKREFINE, "fread file %s failed!", kUlxPath);
        DIZMemTrace::Native::free(text, dizBaseName(__FILE__), __LINE__);
        std::fclose(f);
        return;
    }
    std::fclose(f);
    op.pUlxStr = text;
    op.pLocalHdrUlx = new LocalHdrUlx();
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(op.pLocalHdrUlx, sizeof(LocalHdrUlx), dizBaseName(__FILE__), __LINE__));
    op.pLocalHdrUlx->createUlxConfiguration(text);
    DIZ_LOGI(ALGO_MASKREFINE, "InitLocalHdrUlx buildDateUtc:%d done", op.buildDateUtc);
}

// Binds the rectify library; false when a required symbol is missing.
bool bindRectify(RectifyData& r) {
    struct Slot {
        const char* name;
        void* RectifyData::*slot;
        bool required;
    } constexpr kSlots[] = {
        {"DC_APIInit", &RectifyData::init, true},
        {"getWideSingleCalibrationData", &RectifyData::getWideSingleCalibrationData, true},
        {"WideAngleDistortionProcessFast", &RectifyData::wideAngleDistortionProcessFast, true},
        {"DC_APIGetMapBytes", &RectifyData::getMapBytes, true},
        {"DC_APIWrapMap", &RectifyData::wrapMap, true},
        {"DC_APISET_MapInfo", &RectifyData::setMapInfo, true},
        {"DC_APISET_CropSize", &RectifyData::setCropSize, true},
        {"DC_APIProcess", &RectifyData::process, true},
        {"DC_APIUninit", &RectifyData::uninit, true},
        {"DC_APISET_SensorSize", &RectifyData::setSensorSize, false},
    };
    for (const Slot& s : kSlots) {
        r.*s.slot = dizfs::dlsym(r.handle, s.name);
        if (r.*s.slot == nullptr && s.required) return false;
    }
    return true;
}

// A library record: allocated, its library opened and bound; a library that does not open or
// bind leaves the record null. False only when the record is not allocated.
template <typename Record, typename Bind>
bool loadRecord(Record*& record, const char* path, const char* allocFailed, bool logDump, Bind&& bind) {
    if (record != nullptr) return true;
    record = static_cast<Record*>(DIZMemTrace::Native::calloc(1, sizeof(Record), dizBaseName(__FILE__), __LINE__));
    if (record == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "%s", allocFailed);
        return false;
    }
    record->handle = dizfs::dlopen(path, kOpenFlags);
    if (record->handle == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "loadlibrary: %s load failed reason = %s", path, loaderError());
    } else {
        if (logDump)
            DIZ_LOGI(ALGO_MASKREFINE, "loadlibrary: %s link ok rectify_dlPtr:%p dumpSettings:%d", path, record->handle,
                     mOperatorInstance.dumpSettings);
        else
            DIZ_LOGI(ALGO_MASKREFINE, "loadlibrary: %s link ok rectify_dlPtr:%p", path, record->handle);
        if (bind(*record)) return true;
        dizfs::dlclose(record->handle);
        DIZ_LOGE(ALGO_MASKREFINE, "loadlibrary: %s dlsym failed!", path);
    }
    DIZMemTrace::Native::free(record, dizBaseName(__FILE__), __LINE__);
    record = nullptr;
    return true;
}

// The optical- and face-distortion libraries; false only when a record is not allocated.
bool loadDistortionLibraries() {
    OperatorInstance& op = mOperatorInstance;
    return loadRecord(op.gRectifydata, kRectifyLib, "mOperatorInstance.gRectifydata DIZ_MEM_MALLOC failed",
                      true, bindRectify) &&
           loadRecord(op.gFaceRectifydata, kFaceRectifyLib, "mOperatorInstance.gFaceRectifydata DIZ_MEM_MALLOC failed",
                      false, [](FaceRectifyData& f) {
                          f.getAlgoAPI = dizfs::dlsym(f.handle, "getAlgoAPI");
                          return f.getAlgoAPI != nullptr;
                      });
}

void loadImageWarp() {
    OperatorInstance& op = mOperatorInstance;
    if (op.imageWarpMaskHandle != nullptr) return;
    op.imageWarpMaskHandle = dizfs::dlopen(kImageWarpLib, kOpenFlags);
    if (op.imageWarpMaskHandle == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "loadlibrary: %s load failed reason = %s", kImageWarpLib, loaderError());
        return;
    }
    op.imageWarpMaskGetAlgoAPI = dizfs::dlsym(op.imageWarpMaskHandle, "getAlgoAPI");
    if (op.imageWarpMaskGetAlgoAPI == nullptr)
        DIZ_LOGE(ALGO_MASKREFINE, "dlsym library: %s link failed reason = %s", kImageWarpLib, loaderError());
}

// The ISP pre-processing library: false only when it cannot be opened.
bool loadIspPre() {
    OperatorInstance& op = mOperatorInstance;
    if (op.ispPreHandle != nullptr) return true;
    op.ispPreHandle = dizfs::dlopen(kIspPreLib, kOpenFlags);
    if (op.ispPreHandle == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "loadlibrary: %s load failed reason = %s", kIspPreLib, loaderError());
        return false;
    }
    op.processGamma = dizfs::dlsym(op.ispPreHandle, "process_gamma");
    op.processClip = dizfs::dlsym(op.ispPreHandle, "process_clip");
    op.processCrop = dizfs::dlsym(op.ispPreHandle, "process_crop");
    op.processFlip = dizfs::dlsym(op.ispPreHandle, "process_flip");
    op.processRotate = dizfs::dlsym(op.ispPreHandle, "process_rotate");
    op.processResize = dizfs::dlsym(op.ispPreHandle, "process_resize");
    if (op.processGamma == nullptr || op.processClip == nullptr || op.processCrop == nullptr ||
        op.processFlip == nullptr || op.processRotate == nullptr || op.processResize == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "gamma/resize/crop/flip/clip/rotate:%p/%p/%p/%p/%p/%p/", op.processGamma,
                 op.processClip, op.processCrop, op.processFlip, op.processRotate, op.processResize);
        DIZ_LOGE(ALGO_MASKREFINE, "dlsym library: %s link failed reason = %s", kIspPreLib, loaderError());
    }
    return true;
}

bool localHdrUsable(AlgoProcessData* data) {
    if (data == nullptr || data->pLocalHDRMeta == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "pLocalHDRInfo is nullptr!");
        return false;
    }
    if (data->pLocalHDRMeta->valid == 0) {
        DIZ_LOGI(ALGO_MASKREFINE, "localHdrInfo is not valid!");
        return false;
    }
    return true;
}

// The version-1 flow; its line carries this function's name.
void refineProcess_V1(AlgoProcessData* data, MaskInfo* info) {
    DIZ_LOGI(ALGO_MASKREFINE, "maskinfo stride/width/height: (%d/%d/%d), left/top/right/bottom: (%d/%d/%d/%d)",
             info->stride, info->width, info->height, info->left, info->top, info->right, info->bottom);
    refineBasicProcess(data, info);
    faceRelatedProcess(data, info);
}

}  // namespace

int refineRegister(AlgoProcessData* data) {
    DIZTraceScope trace("refineRegister");
    OperatorInstance& op = mOperatorInstance;
    op.dumpSettings = g_PropEnableFlag ? readDecimalProperty("tavro.diz.debug.maskrefine") : 0;
    float version = 2.0f;
    const void* v = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.localhdr.version", &v, &count, "") == 0 && count >= 1)
        std::memcpy(&version, v, sizeof(float));
    op.localHdrVersion = int32_t(std::floor(version));
    if (op.localHdrVersion <= 1) op.localHdrVersion = 2;
    char date[PROPERTY_VALUE_MAX] = {};
    property_get("ro.build.date.utc", date, "0");
    op.buildDateUtc = std::atoi(date);
    loadSettings(data);
    if (!loadDistortionLibraries()) return -1;
    loadImageWarp();
    if (glue::param<int>(data, "blacksoft_enable", 0) != 0) {
        const bool ready = proMistInit() != -1;
        sRenderInitiated.store(ready);
        if (!ready) DIZ_LOGE(ALGO_MASKREFINE, "proMist init fail");
    }
    if (!loadIspPre()) return -1;
    return 0;
}

int refineUnregister(AlgoProcessData* /*data*/) {
    DIZTraceScope trace("refineUnregister");
    OperatorInstance& op = mOperatorInstance;
    if (op.ispPreHandle != nullptr) dizfs::dlclose(op.ispPreHandle);
    if (op.imageWarpMaskHandle != nullptr) dizfs::dlclose(op.imageWarpMaskHandle);
    if (op.gFaceRectifydata != nullptr) {
        if (op.gFaceRectifydata->handle != nullptr) dizfs::dlclose(op.gFaceRectifydata->handle);
        DIZMemTrace::Native::free(op.gFaceRectifydata, dizBaseName(__FILE__), __LINE__);
    }
    if (op.pLocalHdrUlx != nullptr) {
        op.pLocalHdrUlx->destroyUlxConfiguration();
        dizrec::deleteTracked(op.pLocalHdrUlx, __LINE__);
    }
    DIZMemTrace::Native::free(op.pUlxStr, dizBaseName(__FILE__), __LINE__);
    if (op.gRectifydata != nullptr) {
        DIZMemTrace::Native::free(const_cast<void*>(op.gRectifydata->calib.stereoData), dizBaseName(__FILE__),
                                  __LINE__);
        DIZMemTrace::Native::free(const_cast<void*>(op.gRectifydata->calib.distortionData), dizBaseName(__FILE__),
                                  __LINE__);
        if (op.gRectifydata->handle != nullptr) dizfs::dlclose(op.gRectifydata->handle);
        DIZMemTrace::Native::free(op.gRectifydata, dizBaseName(__FILE__), __LINE__);
    }
    bokehUnregister();
    singlePortraitUnRegister();
    if (sRenderInitiated.exchange(false)) proMistUninit();
    arcRectifyUninit();
    op = OperatorInstance{};
    op.localHdrVersion = 0;
    return 0;
}

int refineProcessitf(AlgoProcessData* data) {
    switch (glue::processType(data)) {
        case 0: return refineProcess(data);
        case 43: return maskDvAridoProcess(data);
        case 44: return maskAfterBokehProcess(data);
        default: return -1;
    }
}

int refineProcess(AlgoProcessData* data) {
    if (!localHdrUsable(data)) return -1;
    DIZ_LOGI(ALGO_MASKREFINE, "refineProcess E ");
    DIZTraceScope trace("refineProcess");
    const int64_t start = getPresentTime();
    LocalHDRData* h = data->pLocalHDRMeta;
    MaskInfo info;
    DizBufferPlanes planes;
    if (!lockMask(h, planes) || getMaskBasicParams(data, &info, &planes) != 0) {
        unlockMask(h);
        DIZMemTrace::Native::free(info.workBuffer, dizBaseName(__FILE__), __LINE__);
        DIZ_LOGE(ALGO_MASKREFINE, "Fatal error! \n");
        return -1;
    }
    getMaskFaceParams(data, &info);
    fillLocalHDRData(data);
    refineProcess_V1(data, &info);
    putMaskParams(data, &info, &planes);
    unlockMask(h);
    refineProcessExit(data, &info);
    elapsedSince(start);
    DIZ_LOGI(ALGO_MASKREFINE, "refineProcess X ");
    return 0;
}

int maskDvAridoProcess(AlgoProcessData* data) {
    if (!localHdrUsable(data)) return -1;
    DIZ_LOGI(ALGO_MASKREFINE, "maskDvAridoProcess E ");
    DIZTraceScope trace("maskDvAridoProcess");
    glue::boostIfAsked(data);
    const SplitKey key = splitKey(data);
    {
        std::lock_guard<std::mutex> lock(sSplitLock);
        sSplits.erase(key);
    }
    const int64_t start = getPresentTime();
    LocalHDRData* h = data->pLocalHDRMeta;
    MaskInfo info;
    DizBufferPlanes planes;
    if (!lockMask(h, planes) || getMaskBasicParams(data, &info, &planes) != 0) {
        unlockMask(h);
        DIZ_LOGE(ALGO_MASKREFINE, "Fatal error! \n");
        return -1;
    }
    fillLocalHDRData(data);
    // The basic step writes through the plane address: the buffer stays locked for it.
    refineBasicProcess(data, &info);
    unlockMask(h);
    info.maskBuffer = nullptr;
    {
        std::lock_guard<std::mutex> lock(sSplitLock);
        sSplits[key] = info;
    }
    elapsedSince(start);
    DIZ_LOGI(ALGO_MASKREFINE, "maskDvAridoProcess X ");
    return 0;
}

int maskAfterBokehProcess(AlgoProcessData* data) {
    MaskInfo info;
    bool prepared = false;
    if (data != nullptr && data->pLocalHDRMeta != nullptr && data->pLocalHDRMeta->valid != 0) {
        std::lock_guard<std::mutex> lock(sSplitLock);
        auto it = sSplits.find(splitKey(data));
        if (it != sSplits.end()) {
            info = it->second;
            sSplits.erase(it);
            prepared = true;
        }
    }
    if (!prepared) {
        DIZ_LOGI(ALGO_MASKREFINE, "localHdrInfo or gmMaskInfoStatus is not valid!");
        return -1;
    }
    const int64_t start = getPresentTime();
    DIZTraceScope trace("maskAfterBokehProcess");
    glue::boostIfAsked(data);
    LocalHDRData* h = data->pLocalHDRMeta;
    DizBufferPlanes planes;
    if (!lockMask(h, planes)) {
        DIZ_LOGE(ALGO_MASKREFINE, "Fatal error! \n");
        return -1;
    }
    // The face step works on the mask while it is locked again.
    info.maskBuffer = planes.planes[0].data;
    getMaskFaceParams(data, &info);
    faceRelatedProcess(data, &info);
    putMaskParams(data, &info, &planes);
    unlockMask(h);
    refineProcessExit(data, &info);
    elapsedSince(start);
    return 0;
}

int refineGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    const int32_t estimate = (sProcessTime.load() + sTimeEstimate.load()) / 2;
    sTimeEstimate.store(estimate);
    info->processTimeEstimate = estimate;
    info->runTimeMemSize = 20;
    return 0;
}

bool renderInitiated() { return sRenderInitiated.load(); }

bool needCropByUpscale(AlgoProcessData* data) {
    if (glue::param<int>(data, "rearSelfMode", 0) == 1) return true;
    const int cropStage = glue::param<int>(data, "crop_stage", 0);
    int32_t front = 0;
    const bool hasFront = glue::jsonFirstInt("com.tavro.diz.upscale.frontzoomsupport", &front);
    bool upscale = false;
    if (data->capMode == 1 && hasFront && front == 1)
        upscale = true;
    else if (data->capMode == 9 && data->cameraId == 1 && hasFront && front == 1)
        upscale = true;
    else if (data->capMode == 2 && glue::param<bool>(data, "bokeh_crop_by_upscale", false))
        upscale = true;
    else
        upscale = DIZCropUtils::isSupportTurboRawEgdeCropByUpscale(data);
    int32_t small = 0;
    if (glue::jsonFirstInt("com.tavro.diz.localhdr.smallfrontsize.support", &small) && small == 1 && data->capMode == 5)
        return true;
    return cropStage == 16 && upscale;
}

namespace {

void dumpUnder(const char* property, const char* format, const char* tag, const void* data, int width, int height,
               int size) {
    if (!g_PropEnableFlag || data == nullptr || readDecimalProperty(property) == 0) return;
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    char name[256] = {};
    std::snprintf(name, sizeof(name), format, DIZDump::getDumpPath().c_str(), tag, time, width, height);
    DIZDump::dumpImage(name, data, size_t(std::max(size, 0)));
}

}  // namespace

void dumpMask(const char* tag, const void* data, int width, int height, int size) {
    dumpUnder("tavro.diz.debug.maskrefine", "%s%s_%s_%dx%d.raw", tag, data, width, height, size);
}

void dumpGray(const char* tag, const void* data, int width, int height, int size) {
    dumpUnder("tavro.diz.debug.bokeh", "%s%s_%s_%dx%d.gray", tag, data, width, height, size);
}

}  // namespace android
