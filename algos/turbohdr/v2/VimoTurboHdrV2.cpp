#include "turbohdr/v2/VimoTurboHdrV2.h"

#include <cstring>

#include "DIZCaptureModeManager.h"
#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "turbohdr/v2/TurboRawPropRows.h"

namespace android {

namespace turbohdr2 {

State& state() {
    static State s;
    return s;
}

}  // namespace turbohdr2

using turbohdr::jsonInts;
using turbohdr::param;
using turbohdr2::Setting;
using turbohdr2::settingRow;
using turbohdr2::state;

namespace {

void clearFlags() {
    for (bool& f : state().engineInited) f = false;
}

// A list of up to n values that replaces the leading entries; more than n values clears all.
void boundedList(const char* key, int32_t* out, size_t n) {
    int32_t values[8] = {};
    const size_t count = jsonInts(key, values, n);
    if (count == 0 || count > n) {
        for (size_t i = 0; i < n; ++i) out[i] = 0;
        return;
    }
    for (size_t i = 0; i < count; ++i) out[i] = values[i];
}

}  // namespace

TurboRaw::~TurboRaw() = default;

TurboRaw* TurboRaw::getInstance() {
    static TurboRaw instance;
    return &instance;
}

int TurboRaw::loadLib() {
    const int r = turboRawLoadLib(mLib);
    noteBinding();
    return r;
}

int TurboRaw::unloadLib() {
    const int r = turboRawUnloadLib(mLib);
    noteBinding();
    return r;
}

void TurboRaw::noteBinding() {
    mBokehRunBound.store(mLib.sdkHandle != nullptr && mTRBokehOps.Bokeh_Process != nullptr);
}

int TurboRaw::turboHdrContextInit(AlgoProcessData* data) {
    std::lock_guard<std::recursive_mutex> guard(mLifecycleLock);
    int32_t after = 0;
    if (jsonInts("com.tavro.should.load.TR.after.capture", &after, 1) > 0) {
        DIZ_LOGI(ALGO_INTERFACE, "get com.tavro.should.load.TR.after.capture value:%d", after);
    } else {
        DIZ_LOGE(ALGO_INTERFACE, "get com.tavro.should.load.TR.after.capture fail");
        after = 0;
    }
    turbohdr2::State& s = state();
    if (!isQcomPlatform()) {
        s.loadedAtContextInit = false;
        return 0;
    }
    s.loadedAtContextInit = param<bool>(data, "is_from_system_camera", false) && after == 0;
    return s.loadedAtContextInit ? loadLib() : 0;
}

int TurboRaw::turboHdrContextUnInit(AlgoProcessData* /*data*/) {
    std::lock_guard<std::recursive_mutex> guard(mLifecycleLock);
    if (state().loadedAtContextInit) unloadLib();
    return 0;
}

void TurboRaw::deBugAndDump(AlgoProcessData* /*data*/) {
    std::memset(mDumpName, 0, sizeof(mDumpName));
    sdkLogLevel = turbohdr2::debugProperty(turbohdr2::Prop::SdkLog);
    dumpLevel = turbohdr2::debugProperty(turbohdr2::Prop::Dump);
    bokehDebug = turbohdr2::debugProperty(turbohdr2::Prop::BokehDebug);
    localHdrBypass = turbohdr2::debugProperty(turbohdr2::Prop::LocalHdrBypass);
    lpnrEnable = turbohdr2::debugProperty(turbohdr2::Prop::LpnrEnable);
    localHdrDebug = turbohdr2::debugProperty(turbohdr2::Prop::LocalHdrDebug);
    nightSeDisable = turbohdr2::debugProperty(turbohdr2::Prop::NightSeDisable);
    state().cancelTiming = turbohdr2::debugProperty(turbohdr2::Prop::CancelTiming);
    if (sdkLogLevel == 0 && turbohdr::everyInfoTagOn()) sdkLogLevel = 2;
}

void TurboRaw::parseJsonParams(AlgoProcessData* data) {
    int32_t v[2] = {};
    if (jsonInts(settingRow(Setting::NormalMemSize).key, v, 1) > 0) normalMemSize = v[0];
    if (jsonInts(settingRow(Setting::DolMemSize).key, v, 1) > 0) dolMemSize = v[0];
    if (jsonInts(settingRow(Setting::IzoomMemSize).key, v, 1) > 0) izoomMemSize = v[0];
    nightMemSize = jsonInts("com.tavro.diz.turbohdr.night.memsize", v, 1) > 0 ? v[0] : normalMemSize.load();
    if (jsonInts(settingRow(Setting::ProcessTimeout).key, v, 1) > 0) processTimeout = v[0];
    if (param<int>(data, "thermal_level", -1) >= 11) processTimeout = 40000;
    const int32_t timing = state().cancelTiming;
    if (timing >= 1) {
        processTimeout = timing;
        processTimeoutNs = static_cast<int64_t>(timing % 1000) * 1000000;
        DIZ_LOGI(LOGIC, "[TR Cancel Delay Test] appSet = %d ms", timing);
    }
    turbohdr::readSensorNames(sensorNames);
    if (jsonInts(settingRow(Setting::SeparateLpnr).key, v, 1) > 0) separateLpnr = v[0] != 0;
    int32_t pair[2] = {threadPriority, lowMemoryThreshold};
    if (jsonInts(settingRow(Setting::ThreadPriority).key, pair, 2) > 0) {
        threadPriority = pair[0];
        lowMemoryThreshold = pair[1];
    }
    if (jsonInts(settingRow(Setting::InitThreadPriority).key, v, 1) > 0) initThreadPriority = v[0];
    // A list of one value leaves the second entry as it was.
    jsonInts("com.tavro.diz.inner.turboraw.vrms.params", rearVrms, 2);
    jsonInts("com.tavro.diz.front.inner.turboraw.vrms.params", frontVrms, 2);
    frontZoomCropInUpscale = settingRow(Setting::FrontZoomCrop).def != 0;
    if (jsonInts(settingRow(Setting::FrontZoomCrop).key, v, 1) > 0) {
        frontZoomCropInUpscale = (v[0] & 0xFF) != 0;
        DIZ_LOGI(ALGO_TURBO_HDR, "enable front zoom crop in upscale: %d", frontZoomCropInUpscale ? 1 : 0);
    }
    boundedList("com.tavro.diz.turbvarido.support", turboBokehSupport, 2);
    // A short list replaces the leading entries only.
    int32_t cancels[5] = {};
    for (size_t i = 0; i < 5; ++i) cancels[i] = cancelSupport[i].load();
    boundedList("com.tavro.diz.turboCancel.supportCancel", cancels, 5);
    for (size_t i = 0; i < 5; ++i) cancelSupport[i].store(cancels[i]);
    spotlightSwitch = jsonInts(settingRow(Setting::Spotlight).key, v, 1) > 0 ? v[0] : settingRow(Setting::Spotlight).def;
    tmcCallbackEnable = (jsonInts(settingRow(Setting::TmcCallback).key, v, 1) > 0 ? v[0] : settingRow(Setting::TmcCallback).def) != 0;
    singlePortraitSpotlightSwitch =
        jsonInts(settingRow(Setting::SinglePortraitSpotlight).key, v, 1) > 0 ? v[0] : settingRow(Setting::SinglePortraitSpotlight).def;
}

int TurboRaw::turboHdrRegister(AlgoProcessData* data) {
    // Waits while another capture owns the engine; the lock is taken only once this one does.
    turbohdr::RegisterTurn turn(mOwner, data, "turboHdrRegister");
    if (!turn) return -1;
    std::lock_guard<std::recursive_mutex> guard(mLifecycleLock);
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrRegister in");
    turbohdr::noteRequestScene(data);
    deBugAndDump(data);
    parseJsonParams(data);
    const bool raised = initThreadPriority != 0;
    if (raised) DIZCmdThread::setPriority(initThreadPriority);
    clearFlags();
    int status = 0;
    {
        DIZTraceScope trace("turboHdrRegister");
        status = loadLib();
        if (status != 0) {
            DIZ_LOGE(ALGO_TURBO_HDR, "turboHdrLoadlib fail");
        } else {
            if (const char* text = turbohdr::versionText(mTRBokehOps.GetVersion())) {
                DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_HDR_GetVersion Version = %s", text);
            }
            if (data != nullptr && param<bool>(data, "is_diz_parallel_mode", true) && isParallelMode(data->capMode)) {
                turboHdrPreProcess(data);
            }
        }
    }
    // Restored on every exit, the failed load included.
    if (raised) DIZCmdThread::setPriority(0);
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrRegister out");
    return status;
}

int TurboRaw::turboHdrUnregister(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrUnregister in");
    const void* capture = data != nullptr ? static_cast<const void*>(data) : this;
    // Only the last registered capture ends the engine or unloads the library.
    if (mOwner.leave(capture, "turboHdrUnregister")) {
        {
            std::lock_guard<std::recursive_mutex> guard(mLifecycleLock);
            DIZTraceScope trace("turboHdrUnregister");
            turboRawUnInit();
            if (!state().loadedAtContextInit) unloadLib();
        }
        mOwner.release(capture);
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrUnregister out");
    return 0;
}

int TurboRaw::turbohdrPreSendFrame(AlgoProcessData* data) {
    if (data == nullptr || !mOwner.mayPreSend(data, "turbohdrPreSendFrame")) return -1;
    return preSendFrameOwned(data);
}

int TurboRaw::turboHdrProcess(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "turboHdrProcess: no request");
        return -1;
    }
    turbohdr::CaptureHold hold(mOwner, data, "turboHdrProcess");
    if (!hold) return -1;
    return processOwned(data);
}

int TurboRaw::turboHdrCancel(AlgoProcessData* data) {
    turbohdr2::State& s = state();
    const int night = param<int>(data, "super_night_scene", 0);
    int entry = 0;
    if (night == 2 || night == 3) {
        entry = 3;
    } else if (s.lastCaptureMode != DIZ_CAPMODE_REAR_BOKEH) {
        entry = s.lastAlgoMode == 5 ? 4 : 0;
    } else {
        entry = enableTRBokeh && mBokehRunBound ? 2 : 1;
    }
    // The cancel keeps its capture: it stops only that capture's run.
    if (cancelSupport[entry] != 0) {
        mOwner.cancel(data, param<bool>(data, "algo_cancel_status", false));
        DIZ_LOGI(ALGO_TURBO_HDR, "turboCancel");
    } else {
        mOwner.cancel(data, false);
        DIZ_LOGI(ALGO_TURBO_HDR, "turboCancel not support");
    }
    return 0;
}

int TurboRaw::turboHdrGetInfo(AlgoInfoData* info) {
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrGetInfo in");
    if (info != nullptr) {
        turbohdr2::State& s = state();
        info->processTimeEstimate = turbohdr::nextEstimate(s.timeEstimate, s.lastProcessTime);
        const turbohdr::RequestScene scene = turbohdr::lastRequestScene();
        const int night = scene.nightScene;
        const int feature = scene.featureType;
        if (night == 2 || night == 3) {
            info->runTimeMemSize = nightMemSize;
        } else if (feature == 50 || feature == 66 || feature == 73 || feature == 74) {
            info->runTimeMemSize = dolMemSize;
        } else if (feature == 49 || feature == 65) {
            info->runTimeMemSize = izoomMemSize;
        } else {
            info->runTimeMemSize = normalMemSize;
        }
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrGetInfo out");
    return 0;
}

int turboHdrContextInitV2(AlgoProcessData* data) { return TurboRaw::getInstance()->turboHdrContextInit(data); }
int turboHdrContextUnInitV2(AlgoProcessData* data) {
    TurboRaw::getInstance()->turboHdrContextUnInit(data);
    return 0;
}
int turboHdrRegisterV2(AlgoProcessData* data) { return TurboRaw::getInstance()->turboHdrRegister(data); }
int turboHdrUnregisterV2(AlgoProcessData* data) {
    TurboRaw::getInstance()->turboHdrUnregister(data);
    return 0;
}
int turbohdrPreSendFrameV2(AlgoProcessData* data) { return TurboRaw::getInstance()->turbohdrPreSendFrame(data); }
int turboHdrProcessV2(AlgoProcessData* data) { return TurboRaw::getInstance()->turboHdrProcess(data); }
int turboHdrCancelV2(AlgoProcessData* data) {
    TurboRaw::getInstance()->turboHdrCancel(data);
    return 0;
}
int turboHdrGetInfoV2(AlgoInfoData* info) {
    TurboRaw::getInstance()->turboHdrGetInfo(info);
    return 0;
}

}  // namespace android
