/*
 * Keeps the one beauty handle of the process and rebuilds it when the capture mode, camera or
 * sensor name differs from the remembered entry state. faceBeauty_init tears the old handle down,
 * builds the parameter objects, reads the sensor's parameter file and only then selects the mode,
 * because the mode depends on the version and flags read from that file. The process factory is
 * created last, for that mode. Teardown takes the entry mutex itself, even below a caller that
 * already holds it, so the mutex has to be recursive.
 */
#include <cstdio>
#include <cstring>
#include <mutex>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "AiFaceBeauty/FbDebugCommand.h"
#include "FaceBeautyDriver.h"
#include "FaceBeautyEntries.h"
#include "FaceBeautyFaces.h"
#include "FaceBeautyMeta.h"
#include "FaceBeautyRequest.h"
#include "Utils/FbDebugHelpers.h"
#include "Utils/FbTrace.h"
#include "AiFaceBeauty/stages/ProcessDecrator.h"

namespace {

using facebeauty::entryState;

// Null while no handle is built. A rebuild frees the old block, so a pointer taken through
// beautyHandle() must not be kept across faceBeauty_init.
FaceBeautyHandle* gHandle = nullptr;

configParam_t logConfig() { return configParam_t{kFaceBeautyLogTag, facebeauty::debugLevel(), 0}; }

// Needs a non-null gHandle. The block comes from calloc and is released with a plain free that
// runs no destructors, so the three objects it owns are deleted first.
void destroyHandle() {
    FaceBeautyHandle* h = gHandle;
    facebeauty::trackedDelete(h->paramAdjustFactory, __LINE__);
    facebeauty::trackedDelete(h->processFactory, __LINE__);
    facebeauty::trackedDelete(h->faceBeautyParam, __LINE__);
    DIZ_LOGI(ALGO_FACEBEAUTY, "free g_faceBeautyHandle %p", static_cast<void*>(h));
    DIZMemTrace::Native::free(h, __FILE__, __LINE__);
    gHandle = nullptr;
}

}  // namespace

namespace facebeauty {

std::recursive_mutex& entryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

FaceBeautyHandle* beautyHandle() { return gHandle; }

// Later rules override earlier ones. Front camera with version 10 starts at 12; feature bit 29
// turns that into 14 or 15, another application into 16, and a non-zero stage word into 17
// whatever came before.
int selectBeautyMode(const ModeInputs& in) {
    const int v = in.versionId;
    const bool portrait = in.capMode == 2 || in.capMode == 3;
    int m = 5;
    if (in.front) {
        m = v == 4 ? 6 : v == 9 ? 4 : (v == 10 || v == 12) ? 12 : v == 11 ? 13 : 5;
    } else if (portrait && in.beautyLevel == 0) {
        m = v == 4 ? 11 : v == 9 ? 0 : 5;
    } else {
        m = v == 4 ? 2 : v == 9 ? (portrait ? 0 : 1) : 5;
    }
    // Without the enabled bit, a rear camera whose version is neither 4 nor 9 ends at 3, so the 5
    // chosen above for it never survives; for the front camera 5 can stand.
    if (in.featureFlag.enable != 0 && (static_cast<uint32_t>(in.featureFlag.value) & (1u << 29)) != 0)
        m = in.countryRegion != 0 && in.useAiDeblemishFlagIN != 0 ? 15 : 14;
    else if (!in.front && v != 4 && v != 9)
        m = 3;
    if (in.otherApp) m = 16;
    if (in.stageWord != 0) m = 17;
    return m;
}

}  // namespace facebeauty

namespace android {

int faceBeauty_uninit() {
    std::lock_guard<std::recursive_mutex> lock(facebeauty::entryMutex());
    facebeauty::EntryState& s = entryState();
    if (gHandle == nullptr)
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyHandle is null, return");
    else
        destroyHandle();
    vimo_trace_uninit(s.traceFd, s.traceEnable);
    // Reset even when there was no handle, so the next faceBeauty_init does not match a request
    // that is gone.
    s.lastCapMode = 37;
    s.lastCameraId = -1;
    s.lastSensor[0] = '\0';
    return 0;
}

int faceBeauty_init(AlgoProcessData* data, faceBeauty_processParam_t* param) {
    AutoTimeCalculater timing("faceBeauty_init", 20, 0);
    facebeauty::EntryState& s = entryState();
    const int capMode = static_cast<int>(data->capMode);
    DIZ_LOGI(ALGO_FACEBEAUTY, "fb capMode: %d, g_lastCapMode: %d, cameraId: %d, g_lastCameraId: %d", capMode,
             s.lastCapMode, data->cameraId, s.lastCameraId);
    // A null name is treated as empty text, because it is compared, stored and put into the file
    // record below.
    const char* sensor = param->sensorName != nullptr ? param->sensorName : "";
    // The parameter file is the sensor's, so a new sensor name rebuilds the handle too.
    if (gHandle != nullptr && capMode == s.lastCapMode && data->cameraId == s.lastCameraId &&
        std::strncmp(sensor, s.lastSensor, sizeof(s.lastSensor)) == 0)
        return 0;
    const facebeauty::MonoStamp start = facebeauty::monoNow();
    // Must precede the three assignments below, since it resets the same remembered values.
    faceBeauty_uninit();
    s.lastCapMode = capMode;
    s.lastCameraId = data->cameraId;
    std::snprintf(s.lastSensor, sizeof(s.lastSensor), "%s", sensor);
    auto* h = static_cast<FaceBeautyHandle*>(DIZMemTrace::Native::calloc(1, sizeof(FaceBeautyHandle), __FILE__, __LINE__));
    if (h == nullptr) {
        // The mode and camera stay remembered; without a handle the next request builds again.
        DIZ_LOGE(ALGO_FACEBEAUTY, "g_faceBeautyHandle is null, memory alloc failed, return");
        return -3;
    }
    // Published before its members are built, so that faceBeauty_uninit can release a half-built
    // handle on the failure path below.
    gHandle = h;
    DIZ_LOGI(ALGO_FACEBEAUTY, "ALLOC g_faceBeautyHandle %p", static_cast<void*>(h));
    faceBeauty_debug(&h->fbCommand);
    configParam_t config = logConfig();
    FaceBeautyConfigParam_t factoryCfg{};
    factoryCfg.logTag = config.logTag;
    factoryCfg.logLevel = config.logLevel;
    h->paramAdjustFactory = facebeauty::trackedNew<ParamAdjustFactory>(__LINE__, &factoryCfg);
    h->faceBeautyParam = facebeauty::trackedNew<FaceBeautyParam>(__LINE__, &config);
    if (h->paramAdjustFactory == nullptr || h->faceBeautyParam == nullptr || h->faceBeautyParam->paramSet == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "g_faceBeautyHandle is null, memory alloc failed, return");
        faceBeauty_uninit();
        return -3;
    }
    FaceBeautyParam* fp = h->faceBeautyParam;
    fp->countryRegion = getCountryRegion(param->version, param->region, param->language);
    fp->fbCommand = &h->fbCommand;
    // The sizes and image format are left at 0 because fillFileInfo reads only front and capMode.
    facebeauty::RequestFacts facts{param->isFrontCamera != 0, capMode, 0, 0, 0, 0, 0, param->flashStatus != 0};
    fileParseInfo_t info;
    facebeauty::fillFileInfo(sensor, facts, fp->countryRegion, &info);
    DIZ_LOGI(ALGO_FACEBEAUTY, "before skinLutType: %d", fp->faceParams[0].skinLutType);
    // Has to run before the mode is selected: versionId, featureFlag and useAiDeblemishFlagIN are
    // taken from the set afterwards.
    h->paramAdjustFactory->getParamFromFile(fp, &info);
    const FaceBeautyParamSet_t& set = *fp->paramSet;
    // The skin LUT type of these two lines is face 0's: the line names no face, so no row pins it.
    DIZ_LOGI(ALGO_LAO, "snapshot fbVersionID: %d, featureFlag: {%d, %d}, skinLutType: %d", set.versionId,
             set.featureFlag.enable, set.featureFlag.value, fp->faceParams[0].skinLutType);
    facebeauty::ModeInputs in{param->isFrontCamera != 0, capMode, param->faceBeautyLevel, set.versionId,
                              set.featureFlag, fp->countryRegion, set.useAiDeblemishFlagIN, param->is3rdApp,
                              data->fbStageMode};
    h->mode = facebeauty::selectBeautyMode(in);
    DIZ_LOGI(ALGO_FACEBEAUTY, "faceBeautyMode:%d", h->mode);
    h->processFactory = facebeauty::trackedNew<ProcessFactory>(__LINE__, &config, h->mode);
    DIZ_LOGD(ALGO_FACEBEAUTY, "faceBeauty_init time:%lld",
             static_cast<long long>(facebeauty::elapsedUs(start, facebeauty::monoNow())));
    return 0;
}

}  // namespace android
