/*
 * Loads the HDR library, builds and tears down its one engine, and answers the SDK's progress
 * callbacks. Register waits for ownership, reads the JSON settings, loads the library if needed
 * and, in parallel or pre-init modes, calls turboHdrPreProcess, which reuses the engine or
 * rebuilds it. These steps share one State plus gTurboHdrLib and gTurboHdrParam, and loading,
 * building and teardown run under lifecycleLock. The last unregister ends the engine and, off
 * Qualcomm, unloads the library. Cancel and the timer do not end a run themselves; processCallback
 * turns their requests into the stop answer.
 */
#include "turbohdr/v1/VimoTurboHdr.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "DIZCaptureModeManager.h"
#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "turbohdr/TurboBokehLink.h"
#include "turbohdr/TurboRawLib.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v1/VimoTurboHdrPropRows.h"

namespace android {

namespace turbohdr1 {

State& state() {
    static State s;
    return s;
}

// Recursive because turboHdrRegisterV1 holds it while calling turboHdrPreProcess, which locks it
// again on the same thread; a plain mutex would deadlock there.
std::recursive_mutex& lifecycleLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Copies field by field from a fresh State, because the atomic members make State non-assignable.
// The engine handle is overwritten, not uninitialised, so a live engine has to be ended before
// this call.
void resetState() {
    State& s = state();
    const State start;
    s.loadedAtContextInit = start.loadedAtContextInit;
    s.engine = start.engine;
    for (bool& f : s.engineInited) f = false;
    s.cameraIndex = start.cameraIndex;
    s.lastCameraIndex = start.lastCameraIndex;
    s.lastInitWidth = start.lastInitWidth;
    s.lastInitHeight = start.lastInitHeight;
    s.lastCameraMode = start.lastCameraMode;
    s.lastTurboRawMode = start.lastTurboRawMode;
    s.lastIZoomMode = start.lastIZoomMode;
    s.captureMode = start.captureMode.load();
    s.owner.reset();
    s.timedOut = start.timedOut.load();
    s.processStart = start.processStart.load();
    s.timeEstimate = start.timeEstimate.load();
    s.lastProcessTime = start.lastProcessTime.load();
    s.lastCpuMask = start.lastCpuMask;
    s.bindCpuMask = start.bindCpuMask;
    s.singleWidth = start.singleWidth;
    s.singleHeight = start.singleHeight;
    s.singleDiffer = start.singleDiffer;
    s.settings = Settings{};
    turbohdr::noteRequestScene(nullptr);
    gTurboHdrStatus = -1;
}

void inputRecordSize(int32_t* width, int32_t* height) {
    const State& s = state();
    // initSize stores 0 for both sides when fewer than two values are configured, so the tests for
    // 1 or more also mean "configured". With 8192, 6144 and differ 0 the result is 8192x6144; with
    // differ 1 it is the gTurboHdrParam size.
    const bool single = s.singleWidth >= 1 && s.singleHeight >= 1 && s.singleDiffer == 0;
    *width = single ? s.singleWidth : gTurboHdrParam.src_w;
    *height = single ? s.singleHeight : gTurboHdrParam.src_h;
}

}  // namespace turbohdr1

using turbohdr::jsonInts;
using turbohdr::param;
using turbohdr1::Setting;
using turbohdr1::settingRow;
using turbohdr1::state;

namespace {

// There is a single engine handle for all camera slots, so once it is gone or distrusted no slot
// may stay marked, or turboHdrPreProcess could return early for an engine that no longer exists.
void clearFlags() {
    for (bool& f : state().engineInited) f = false;
}

// A scope that restores the calling thread's priority to 0 when it raised it.
class InitPriority {
public:
    // Priority 0 means "leave the thread alone": nothing is set here and the destructor restores
    // nothing.
    explicit InitPriority(int32_t priority) : mRaised(priority != 0) {
        if (mRaised) DIZCmdThread::setPriority(priority);
    }
    ~InitPriority() {
        if (mRaised) DIZCmdThread::setPriority(0);
    }
    // A copy would reset the priority a second time, possibly while the original scope still
    // relies on it.
    InitPriority(const InitPriority&) = delete;
    InitPriority& operator=(const InitPriority&) = delete;

private:
    bool mRaised;
};

// Most settings are overwritten only when their key yields at least one value, so an absent key
// keeps what the field already holds. The night memory size, the CPU mask, preInit and vrmsEnable
// are instead worked out afresh at each call. The caller holds lifecycleLock.
void readSettings(AlgoProcessData* data) {
    turbohdr1::Settings& st = state().settings;
    int32_t v[2] = {};
    // The count is tested first, so v[0] counts only when the key supplied a value.
    st.vrmsEnable = jsonInts("com.tavro.diz.turbohdr.initvrms.enable", v, 1) > 0 && v[0] != 0;
    // Read before the bind mask, which falls back to this current mask when its key is absent.
    state().lastCpuMask = DIZCmdThread::getCpuCores();
    if (jsonInts("com.tavro.diz.turbohdr.bindCpuCores", v, 1) > 0) {
        state().bindCpuMask = v[0];
    } else {
        state().bindCpuMask = state().lastCpuMask;
        DIZ_LOGI(ALGO_TURBO_HDR, "get com.tavro.diz.turbohdr.bindCpuCores json param failed, use default param");
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "turbohdr lastCpuMask: 0x%x bindCpuMask : 0x%x", state().lastCpuMask,
             state().bindCpuMask);
    if (jsonInts(settingRow(Setting::RunTimeMemSize).key, v, 1) > 0) st.runTimeMemSize = v[0];
    if (jsonInts(settingRow(Setting::IzoomMemSize).key, v, 1) > 0) st.izoomMemSize = v[0];
    // Has to follow the runTimeMemSize read, since that value is the fallback: with no night key
    // and a runtime size of 800, the night size is also 800.
    st.nightMemSize = jsonInts("com.tavro.diz.turbohdr.night.memsize", v, 1) > 0 ? v[0] : int32_t{st.runTimeMemSize};
    if (jsonInts(settingRow(Setting::CancelTime).key, v, 1) > 0) st.canceltime = v[0];
    const char* logicKey = param<bool>(data, "is_from_camera_extension", false)
                               ? settingRow(Setting::ExtensionLogicCameraId).key
                               : settingRow(Setting::SatLogicCameraId).key;
    if (jsonInts(logicKey, v, 1) > 0) st.logicCameraId = v[0];
    turbohdr::readSensorNames(st.sensorNames);
    if (jsonInts(settingRow(Setting::Spotlight).key, v, 1) > 0) st.spotlightEnable = v[0];
    if (jsonInts(settingRow(Setting::SinglePortraitSpotlight).key, v, 1) > 0) st.singlePortraitSpotlightEnable = v[0];
    if (jsonInts(settingRow(Setting::SeparateLpnr).key, v, 1) > 0) st.separateLpnr = v[0];
    // Two values fit the setting; further ones are ignored.
    int32_t pair[2] = {settingRow(Setting::ThreadPriority).def, settingRow(Setting::LowMemoryThreshold).def};
    // The array starts with both defaults, so missing entries come out as defaults. A list [5]
    // sets the priority to 5 and leaves lowMemoryThreshold as it was; [5, 300] sets both.
    const size_t priorities = jsonInts(settingRow(Setting::ThreadPriority).key, pair, 2);
    st.threadPriority = pair[0];
    // Absent: both defaults; one value keeps the threshold.
    if (priorities != 1) st.lowMemoryThreshold = pair[1];
    if (jsonInts(settingRow(Setting::InitThreadPriority).key, v, 1) > 0) st.initThreadPriority = v[0];
    jsonInts("com.tavro.diz.inner.turboraw.vrms.params", st.rearVrms, 2);
    jsonInts("com.tavro.diz.front.inner.turboraw.vrms.params", st.frontVrms, 2);
    int32_t modes[64] = {};
    const size_t nModes = jsonInts("com.tavro.diz.preinitMode", modes, 64);
    // Cleared first so that a match from an earlier capture mode does not carry over. The second
    // loop bound keeps the index inside the array even if the returned count exceeds 64.
    st.preInit = false;
    for (size_t i = 0; i < nModes && i < 64; ++i) {
        if (data != nullptr && modes[i] == static_cast<int32_t>(data->capMode)) st.preInit = true;
    }
    if (jsonInts("com.tavro.diz.turbohdr.israw2raw", nullptr, 0) > 0) st.raw2raw = true;
    // Placed after the CancelTime key so that it wins over it. Level 11 forces 40000, while level
    // 10 or a missing level (-1) leaves the value alone.
    if (param<int>(data, "thermal_level", -1) >= 11) st.canceltime = 40000;
    DIZ_LOGI(ALGO_TURBO_HDR, "turbohdr thread priority: %d, lowMemoryThreshold: %d, gTurboHdrInitThreadPriority: %d",
             st.threadPriority, st.lowMemoryThreshold, st.initThreadPriority);
    DIZ_LOGI(ALGO_TURBO_HDR, "turbohdr runTimeMemSize: %d, canceltime: %lld, support separate lpnr: %d",
             int32_t{st.runTimeMemSize}, static_cast<long long>(st.canceltime), st.separateLpnr);
}

// Loads the library into a record of the host's tracked allocator; -1 (record freed) on failure.
int loadInto(const char* allocFailText) {
    if (turboHdrAllocLib() == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "%s", allocFailText);
        return -1;
    }
    if (turboHdrLoadlib() != 0) {
        DIZ_LOGE(ALGO_TURBO_HDR, "turboHdrLoadlib fail");
        // Callers take a non-null gTurboHdrLib to mean "already loaded", so a record whose load
        // failed must not be kept.
        turboHdrFreeLib();
        return -1;
    }
    return 0;
}

// A non-zero property wins. With the property at 0 the level is 2 if every info tag is on, else 0.
int32_t sdkLogLevel() {
    int32_t level = turbohdr1::debugProperty(turbohdr1::Prop::SdkLog);
    if (level == 0 && turbohdr::everyInfoTagOn()) level = 2;
    return level;
}

// Needs both the library and a live engine; turboHdrPreProcess checks them before calling. The
// postProcess status is only logged, because the handle is uninitialised whatever it says.
void endEngine() {
    TurboHdrLib* lib = gTurboHdrLib;
    // A reference to the shared handle, so that unInit receives the address of State's own pointer
    // and the reset below reaches it.
    void*& engine = state().engine;
    const int ret = lib->postProcess(engine);
    DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_HDR_PostProcess ret = %d \n", ret);
    lib->unInit(&engine);
    engine = nullptr;
    clearFlags();
}

// The size handed to the engine's init and compared with that of the previous one.
struct Sizes {
    int32_t width;
    int32_t height;
};

// Picks the engine size in layers, each later one replacing the earlier: the sensor's configured
// size or 4096x3072, the 50M size when highPic is set, the bokeh size in rear bokeh, then the
// first input buffer's override. For example, 4096x3072 becomes 8192x6144 through a 50M entry, and
// 4000x3000 if the buffer also overrides it. The result is left in gTurboHdrParam too, and data
// must not be null.
Sizes initSize(AlgoProcessData* data, const char* sensor, int highPic) {
    int32_t big[3] = {};
    // Expects width, height and an optional differ flag. A lone value counts as not configured,
    // and all three fields then become 0, which inputRecordSize relies on.
    const size_t nBig = jsonInts("TURBO_HDR_RAW_SINGLE_50M_SENSOR_SIZE", big, std::size(big), sensor);
    const int32_t bigW = nBig >= 2 ? big[0] : 0;
    const int32_t bigH = nBig >= 2 ? big[1] : 0;
    state().singleWidth = bigW;
    state().singleHeight = bigH;
    state().singleDiffer = nBig >= 3 ? big[2] : 0;
    if (nBig >= 2) {
        DIZ_LOGI(ALGO_TURBO_HDR,
                 "sensor %s: 50M sigle camera reconfigure init size, sensorWith: %d sensorHight: %d, isHighpicDiffer: %d",
                 sensor, bigW, bigH, nBig >= 3 ? big[2] : 0);
    } else {
        DIZ_LOGI(ALGO_TURBO_HDR,
                 "sensor %s: 50M sigle camera not config init size, use default value, sensorWith: %d sensorHight: %d",
                 sensor, bigW, bigH);
    }
    int32_t v[1] = {};
    if (jsonInts("TURBO_HDR_RAW_WIDTH", v, 1, sensor) > 0) {
        gTurboHdrParam.src_w = v[0];
    } else {
        // The default is written explicitly because src_w may still hold the 50M, bokeh or
        // override width of an earlier initialisation.
        gTurboHdrParam.src_w = 4096;
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : TURBO_HDR_RAW_WIDTH not config,use default !!!", sensor);
    }
    if (jsonInts("TURBO_HDR_RAW_HEIGHT", v, 1, sensor) > 0) {
        gTurboHdrParam.src_h = v[0];
    } else {
        gTurboHdrParam.src_h = 3072;
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : TURBO_HDR_RAW_HEIGHT not config,use default !!!", sensor);
    }
    // Both sides must be at least 1, so a missing or zero 50M entry leaves the size chosen above.
    if (highPic != 0 && bigW >= 1 && bigH >= 1) {
        gTurboHdrParam.src_w = bigW;
        gTurboHdrParam.src_h = bigH;
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s :50M sigle camera, set init size to src_w: %d src_h: %d", sensor, bigW, bigH);
    }
    if (data->capMode == DIZ_CAPMODE_REAR_BOKEH) {
        int32_t bokeh[2] = {};
        if (jsonInts("TURBO_HDR_RAW_BOKEH_SENSOR_SIZE", bokeh, 2, sensor) == 2) {
            gTurboHdrParam.src_w = bokeh[0];
            gTurboHdrParam.src_h = bokeh[1];
            DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s: bokeh need to reconfigure init size, sensorWith: %d sensorHight: %d",
                     sensor, bokeh[0], bokeh[1]);
        } else {
            DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s: bokeh not config init size, use default value", sensor);
        }
    }
    // Checked last, so the buffer's own override beats every configured size.
    const DIZBufferInfo& first = data->dizInputBuff[0];
    if (first.sizeOverride != 0) {
        gTurboHdrParam.src_w = first.overrideWidth;
        gTurboHdrParam.src_h = first.overrideHeight;
    }
    return {gTurboHdrParam.src_w, gTurboHdrParam.src_h};
}

// Reads the night mode as the base, then lets the zoom key for the feature type replace it. With a
// night value of 5 and a QBC value of 9, feature type 65 ends with 9 and feature type 0 with 5. If
// no key matches, gTurboHdrParam.cameraMode keeps its previous value.
void readCameraMode(const char* sensor, int featureType, bool izoomBinning) {
    int32_t v[1] = {};
    if (jsonInts("NIGHT_SCENE_CAMERA_MODE_V7", v, 1, sensor) > 0) {
        gTurboHdrParam.cameraMode = v[0];
    } else {
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : camera mode not config !!!", sensor);
    }
    if (featureType == 49 || featureType == 66 || featureType == 74 || izoomBinning) {
        if (jsonInts("IZOOM_CAMERA_MODE_V7", v, 1, sensor) > 0) {
            gTurboHdrParam.cameraMode = v[0];
        } else {
            DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : izoom camera mode not config !!!", sensor);
        }
    } else if (featureType == 65 || featureType == 76) {
        if (jsonInts("IZOOM_QBC_CAMERA_MODE_V7", v, 1, sensor) > 0) {
            gTurboHdrParam.cameraMode = v[0];
        } else {
            DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : izoom qbc camera mode not config !!!", sensor);
        }
    }
}

}  // namespace

// On Qualcomm a system camera gets the library loaded here, ahead of the first register. In the
// other cases turboHdrRegisterV1 loads it on demand when it finds gTurboHdrLib null.
int turboHdrContextInitV1(AlgoProcessData* data) {
    std::lock_guard<std::recursive_mutex> guard(turbohdr1::lifecycleLock());
    turbohdr1::State& s = state();
    if (!isQcomPlatform()) {
        s.loadedAtContextInit = false;
        return 0;
    }
    s.loadedAtContextInit = param<bool>(data, "is_from_system_camera", false);
    if (s.loadedAtContextInit && gTurboHdrLib == nullptr) {
        if (loadInto("gTurboHdrLib DIZ_MEM_MALLOC fail!") != 0) return -1;
    }
    return 0;
}

int turboHdrContextUnInitV1(AlgoProcessData* /*data*/) {
    std::lock_guard<std::recursive_mutex> guard(turbohdr1::lifecycleLock());
    // Undoes only a load that belongs to the context; off Qualcomm the flag is false and the last
    // unregister does the unloading.
    if (state().loadedAtContextInit) turboHdrUnloadlib();
    return 0;
}

bool isTbrV1BypassInnerQmvWhenDeferJob(AlgoProcessData* data) { return turbohdr::isDeferJobBypass(data); }

// Returns -1 for a null request, a refused turn or a failed library load. An engine initialisation
// that fails here does not change the result.
int turboHdrRegisterV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BLOCK, "turboHdrRegister in");
    AutoMemCalculator meter("turboHdrRegister");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "turboHdrRegister: no request");
        return -1;
    }
    turbohdr1::State& s = state();
    // Waits while another capture owns the generation; the lock is taken only once this one does.
    turbohdr::RegisterTurn turn(s.owner, data, "turboHdrRegister");
    if (!turn) return -1;
    // Must come after the turn. The owner's unregister needs this lock before it gives up
    // ownership, so waiting for the turn with the lock held would block both captures.
    std::lock_guard<std::recursive_mutex> guard(turbohdr1::lifecycleLock());
    turbohdr::noteRequestScene(data);
    int32_t v[1] = {};
    std::unique_ptr<DIZTunelo> hint;
    int64_t hintHandle = -1;
    // The key is read directly because readSettings has not run yet, and the hint is meant to
    // cover that work and the library load. The handle stays -1 when the deferred-job bypass
    // applies.
    if (jsonInts("com.tavro.diz.turbohdr.initvrms.enable", v, 1) > 0 && v[0] != 0) {
        hint = std::make_unique<DIZTunelo>("TuborHdr");
        if (!isTbrV1BypassInnerQmvWhenDeferJob(data)) hintHandle = hint->applyTunelo(TUNELO_ACTION_DEFAULT, 1000);
    }
    readSettings(data);
    int status = 0;
    {
        // The init priority holds until register ends, on every path.
        InitPriority priority(s.settings.initThreadPriority);
        // Forces a rebuild for each registration: with no slot marked, turboHdrPreProcess cannot
        // take its reuse path and ends any engine left from before.
        clearFlags();
        DIZTraceScope trace("turboHdrRegister");
        if (gTurboHdrLib == nullptr) {
            status = loadInto("gTurboHdrLib malloc fail!");
            if (status == 0) {
                if (const char* text = turbohdr::versionText(gTurboHdrLib->getVersion())) {
                    DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_HDR_GetVersion Version = %s\n", text);
                }
            }
        }
        if (status == 0) {
            DIZ_LOGI(ALGO_BLOCK, "turboHdrRegister out");
            // A missing is_diz_parallel_mode counts as true, leaving the decision to
            // isParallelMode. The return value is dropped on purpose of the status: after a
            // failure the slot stays unmarked, so a later call tries again.
            const bool parallel = param<bool>(data, "is_diz_parallel_mode", true) && isParallelMode(data->capMode);
            if (parallel || s.settings.preInit) turboHdrPreProcess(data);
        }
    }
    // Reached after both a successful and a failed load, once the thread priority has been
    // restored.
    if (hint != nullptr) hint->releaseTunelo(hintHandle);
    return status;
}

// Works out camera, raw mode and size, returns 0 early if the current engine already fits them,
// and otherwise ends the old engine and runs init then preProcess. A slot is marked only after
// both succeed.
int turboHdrPreProcess(AlgoProcessData* data) {
    std::lock_guard<std::recursive_mutex> guard(turbohdr1::lifecycleLock());
    DIZ_LOGI(ALGO_BLOCK, "turboHdr init + Preprocess begin");
    DIZTraceScope trace("turboHdrPreProcess");
    turbohdr1::State& s = state();
    if (data == nullptr || gTurboHdrLib == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "turboHdrPreProcess: no request or library");
        return -1;
    }
    const int scene = param<int>(data, "turbo_raw_sence", 0);
    const int highPic = param<int>(data, "high_pic_size_enable", 0);
    const int featureType = param<int>(data, "capture_feature_type", 0);
    int32_t binning = 0;
    jsonInts("com.tavro.diz.support.bokeh2x.binning", &binning, 1);
    // The default operation mode 0x8011 differs from 0x8030, so a request without the parameter
    // never matches. An absent binning key leaves 0, which does satisfy the last condition.
    const bool izoomBinning = getPlatform() == 1 && featureType == 48 &&
                              param<int>(data, "operation_mode", 0x8011) == 0x8030 && binning == 0;
    int32_t cameraIndex = data->cameraId;
    // The logical id stands for no single sensor, so pre-init uses the camera of the last engine
    // initialisation, or 0 when there has been none (lastCameraIndex is -1).
    if (s.settings.preInit && cameraIndex == s.settings.logicCameraId) {
        cameraIndex = s.lastCameraIndex < 0 ? 0 : s.lastCameraIndex;
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : physical id not config, reset to gLastCameraIndex for preInit!!!",
                 turbohdr::sensorNameAt(s.settings.sensorNames, cameraIndex));
    }
    // Guards the engineInited index below, and so runs after the logical id has been replaced.
    if (cameraIndex < 0 || cameraIndex >= turbohdr::kCameraSlots) {
        DIZ_LOGE(ALGO_TURBO_HDR, "camera index %d outside 0..%d, no engine", cameraIndex, turbohdr::kCameraSlots - 1);
        return -1;
    }
    s.cameraIndex = cameraIndex;
    s.captureMode = static_cast<int32_t>(data->capMode);
    const bool night = scene == 2 || scene == 3;
    // Scene 2 or 3 gives 2 in rear bokeh and 0 in other capture modes; any other scene gives 1.
    const int32_t turboRawMode = !night ? 1 : (data->capMode == DIZ_CAPMODE_REAR_BOKEH ? 2 : 0);
    const bool izoomMode = izoomBinning || featureType == 49 || featureType == 65 || featureType == 66 ||
                           featureType == 74 || featureType == 76;
    const char* sensor = turbohdr::sensorNameAt(s.settings.sensorNames, cameraIndex);
    const Sizes size = initSize(data, sensor, highPic);
    DIZ_LOGI(ALGO_TURBO_HDR,
             "cameraIndex = %d, turboRawScene = %d, turboRawMode = %d, isIZoomMode = %d, gTurboHdrParam.src_w: %d, "
             "gTurboHdrParam.src_h: %d, gLastCapInitSize.width: %d, gLastCapInitSize.height: %d",
             cameraIndex, scene, turboRawMode, izoomMode ? 1 : 0, size.width, size.height, s.lastInitWidth,
             s.lastInitHeight);
    // An engine is bound to the parameters it was initialised with, so one difference is enough to
    // unmark the slot. Going from 4096x3072 to 8192x6144 on the same camera rebuilds it, and the
    // initial lastCameraIndex of -1 makes the first call differ.
    if (turboRawMode != s.lastTurboRawMode || izoomMode != s.lastIZoomMode || cameraIndex != s.lastCameraIndex ||
        size.width != s.lastInitWidth || size.height != s.lastInitHeight ||
        s.lastCameraMode != gTurboHdrParam.cameraMode) {
        s.engineInited[cameraIndex] = false;
        DIZ_LOGI(ALGO_TURBO_HDR, "switch scene, need to init again");
    }
    if (s.engineInited[cameraIndex]) {
        DIZ_LOGI(ALGO_TURBO_HDR, "same sensor, no need to init again");
        s.lastTurboRawMode = turboRawMode;
        s.lastIZoomMode = izoomMode;
        return 0;
    }
    // The engine about to be built has received no frames, so every buffer is marked as not sent.
    // The reuse path above leaves these marks untouched.
    bool notSent[AlgoProcessData::kMaxBuffers] = {};
    data->pParamsHolder->setArray<bool>("is_preSendAlgo", notSent, AlgoProcessData::kMaxBuffers);
    readCameraMode(sensor, featureType, izoomBinning);
    const int32_t logLevel = sdkLogLevel();
    // Returns 0 without building an engine and with the slot unmarked, so a 0 from this method
    // does not prove that s.engine is set.
    if (turbohdr1::debugProperty(turbohdr1::Prop::Bypass) != 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "turboHdr init + Preprocess bypass");
        return 0;
    }
    TurboHdrLib* lib = gTurboHdrLib;
    // Init writes its handle into s.engine, so the old one has to be ended first or it would be
    // lost.
    if (s.engine != nullptr) {
        endEngine();
        DIZ_LOGI(ALGO_TURBO_HDR, "switch to another sensor, need to unit first");
    }
    int ret = 0;
    {
        DIZ_LOGI(ALGO_BLOCK, "%s start", "ARC_Turbo_HDR_Init");
        const int64_t start = getPresentTime();
        // initV2 may be null. It accepts all three raw modes, while init knows only night (0) or
        // not (1), so night bokeh, mode 2, is passed to it as 0.
        if (lib->initV2 != nullptr) {
            ret = lib->initV2(&s.engine, gTurboHdrParam.cameraMode, turboRawMode, size.width, size.height, 0, logLevel);
        } else {
            ret = lib->init(&s.engine, gTurboHdrParam.cameraMode, night ? 0 : 1, size.width, size.height, 0, logLevel);
        }
        DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "ARC_Turbo_HDR_Init", static_cast<long>(getPresentTime() - start));
    }
    // Recorded even when init failed. That cannot cause a false reuse, because the reuse path also
    // needs the slot's flag, which is still false.
    s.lastInitWidth = size.width;
    s.lastInitHeight = size.height;
    s.lastCameraIndex = cameraIndex;
    s.lastCameraMode = gTurboHdrParam.cameraMode;
    if (ret != 0 || s.engine == nullptr) {
        DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_HDR_Init fail, nRet = %ld\n", static_cast<long>(ret));
        // An engine that answers success without a handle is a failure too.
        return ret != 0 ? ret : -1;
    }
    {
        DIZ_LOGI(ALGO_BLOCK, "%s start", "ARC_Turbo_HDR_preProcess");
        const int64_t start = getPresentTime();
        ret = lib->preProcess(s.engine);
        DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "ARC_Turbo_HDR_preProcess",
                 static_cast<long>(getPresentTime() - start));
    }
    // The handle stays in s.engine with its slot unmarked, so the next rebuild or the last
    // unregister uninitialises it.
    if (ret != 0) {
        lib->postProcess(s.engine);
        DIZ_LOGE(ALGO_TURBO_HDR, "ARC_Turbo_HDR_PreProcess fail, nRet = %d \n", ret);
        return ret;
    }
    if (const char* text = turbohdr::versionText(lib->getAlgVersion(s.engine))) {
        DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_RAW_GetAlgVersion Version = %s\n", text);
    }
    // Set only here, after init and preProcess have both succeeded; the reuse path depends on
    // that.
    s.engineInited[cameraIndex] = true;
    s.lastTurboRawMode = turboRawMode;
    s.lastIZoomMode = izoomMode;
    DIZ_LOGI(ALGO_BLOCK, "turboHdr init + Preprocess end");
    return 0;
}

int turboHdrUnregisterV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BLOCK, "turboHdrUnregister in");
    turbohdr1::State& s = state();
    // The address serves only as an identity. A null request gets the address of the state, which
    // no registered capture can have.
    const void* capture = data != nullptr ? static_cast<const void*>(data) : &s;
    // Only the last registered capture ends the engine or unloads the library.
    if (!s.owner.leave(capture, "turboHdrUnregister")) {
        DIZ_LOGI(ALGO_BLOCK, "turboHdrUnregister out");
        return 0;
    }
    // Gives up ownership on every path out. It is declared before the lock guard, so it is
    // destroyed after it: the mutex is already free when a waiting register gets its turn.
    struct Release {
        turbohdr::CaptureOwner& owner;
        const void* capture;
        ~Release() { owner.release(capture); }
    } release{s.owner, capture};
    std::lock_guard<std::recursive_mutex> guard(turbohdr1::lifecycleLock());
    DIZTraceScope trace("turboHdrUnregister");
    int result = 0;
    bool ranPostProcess = false;
    TurboHdrLib* lib = gTurboHdrLib;
    if (s.engine != nullptr && lib != nullptr) {
        DIZ_LOGI(ALGO_BLOCK, "%s start", "ARC_Turbo_HDR_PostProcess");
        int64_t start = getPresentTime();
        result = lib->postProcess(s.engine);
        ranPostProcess = true;
        DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "ARC_Turbo_HDR_PostProcess",
                 static_cast<long>(getPresentTime() - start));
        DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_HDR_PostProcess nRet = %d \n", result);
        if (result != 0) DIZ_LOGE(ALGO_TURBO_HDR, "ARC_Turbo_HDR_PostProcess fail, nRet = %d \n", result);
        DIZ_LOGI(ALGO_BLOCK, "%s start", "ARC_Turbo_HDR_Uninit");
        start = getPresentTime();
        // Runs even if postProcess failed, and before the library is unloaded, since the call goes
        // through the library's own function pointer.
        lib->unInit(&s.engine);
        DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "ARC_Turbo_HDR_Uninit",
                 static_cast<long>(getPresentTime() - start));
        s.engine = nullptr;
    }
    clearFlags();
    bool unloaded = false;
    // On Qualcomm the library stays loaded, so the next register skips loadInto; elsewhere it is
    // reloaded each time.
    if (gTurboHdrLib != nullptr && !isQcomPlatform()) {
        turboHdrUnloadlib();
        unloaded = true;
    }
    DIZ_LOGI(ALGO_BLOCK, "turboHdrUnregister out");
    // A postProcess failure is reported only while the library stays loaded: status 5 returns 5 on
    // Qualcomm and 0 elsewhere.
    return ranPostProcess && !unloaded ? result : 0;
}

// Takes no lifecycle lock, so a cancel does not wait behind a register that is loading the library
// or building the engine. The request takes effect when processCallback next asks the owner.
int turboHdrCancelV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_TURBO_HDR, "E");
    state().owner.cancel(data, param<bool>(data, "algo_cancel_status", false));
    DIZ_LOGI(ALGO_TURBO_HDR, "X");
    return 0;
}

// Runs without the lifecycle lock, which is why the estimates are atomics and the memory sizes
// shared values. The scene is the one noted at the last register, and a null info is ignored with
// 0 returned.
int turboHdrGetInfoV1(AlgoInfoData* info) {
    DIZ_LOGI(ALGO_BLOCK, "turboHdrGetInfo in");
    if (info != nullptr) {
        turbohdr1::State& s = state();
        info->processTimeEstimate = turbohdr::nextEstimate(s.timeEstimate, s.lastProcessTime);
        const turbohdr::RequestScene scene = turbohdr::lastRequestScene();
        const int nightScene = scene.nightScene;
        const int featureType = scene.featureType;
        // Night is tested first and wins: scene 2 with feature type 65 reports nightMemSize, while
        // scene 0 with type 65 reports izoomMemSize.
        if (nightScene == 2 || nightScene == 3) {
            info->runTimeMemSize = s.settings.nightMemSize;
        } else if (featureType == 49 || featureType == 65 || featureType == 76) {
            info->runTimeMemSize = s.settings.izoomMemSize;
        } else {
            info->runTimeMemSize = s.settings.runTimeMemSize;
        }
    }
    DIZ_LOGI(ALGO_BLOCK, "turboHdrGetInfo out");
    return 0;
}

// Only raises a flag; the run goes on until the SDK next calls processCallback, which reads it.
void turboHdrTimerFunc(sigval value) {
    state().timedOut.store(true);
    DIZ_LOGE(ALGO_TURBO_HDR, "timeout, sigval: %d, turboraw algo flag %d error!!!", value.sival_int, 1);
}

// Tells the SDK at each progress report whether to go on. A timeout or a cancel is enough to stop
// the run.
long processCallback(long progress, long status, void* /*userData*/) {
    turbohdr1::State& s = state();
    // Used for the log lines only; the timeout is decided by the timer's flag, not by comparing
    // this value with canceltime.
    const int64_t elapsed = getPresentTime() - s.processStart.load();
    // Only the running capture's own cancel stops this run.
    const bool cancel = s.owner.stopRequested();
    DIZ_LOGD(ALGO_TURBO_HDR, "turboHdrProcess Callback lProgress %ld lStatus %ld, processTime %lld gNeedCancel %d",
             progress, status, static_cast<long long>(elapsed), cancel ? 1 : 0);
    long answer = turbohdr::kAnswerGoOn;
    if (s.timedOut.load()) {
        DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrProcess Callback, %lld > %lld ", static_cast<long long>(elapsed),
                 static_cast<long long>(s.settings.canceltime));
        answer = turbohdr::kAnswerStop;
    }
    if (cancel) {
        DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrProcess Callback, gNeedCancel %d", 1);
        answer = turbohdr::kAnswerStop;
    }
    // Handled even when the answer is to stop, so the status is published and, in rear bokeh, the
    // depth calculation is still notified.
    if (status == turbohdr::kStatusEasy) {
        DIZTraceScope trace("processCallback, lStatus = THDR_STATUS_EASY");
        gTurboHdrStatus.store(turbohdr::kStatusEasy);
        if (s.captureMode.load() == DIZ_CAPMODE_REAR_BOKEH) notifyCalcBokehDepth();
    }
    return answer;
}

}  // namespace android
