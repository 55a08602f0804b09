// The turbo raw engine: the second generation of turbo HDR as one long-lived object that owns the
// Turbo RAW SDK library, its entry table and one engine handle.
#pragma once

#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "DIZCommon.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZGeometry.h"
#include "turbohdr/TurboCaptureOwner.h"
#include "turbohdr/TurboHdrParamText.h"
#include "TurboHdrRecords.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/VimoTurboHdrInterface.h"
#include "turbohdr/TurboRawLib.h"
#include "turbohdr/v2/TurboRawSettingRows.h"

namespace android {


// The engine's initialisation key, built on the caller's stack.
struct TRInitParam {
    int32_t cameraMode = 0;
    int32_t isHDRMode = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool isIZoomMode = false;
    int32_t algoMode = 0;
};

// The buffers of one run. Destruction neither unlocks nor releases: the release step does.
struct TRBufferInfo {
    void* outputBuffer = nullptr;
    void* backupBuffer = nullptr;
    int32_t backupFrameIndex = 0;
    DizBufferPlanes outputBufferPlanes;
    DizBufferPlanes backupBufferPlanes;
    DizBufferPlanes linearMaskBufferPlanes;
    DizBufferPlanes singleSpotlightImgPlanes;
    std::vector<DizBufferPlanes> inputBufferPlanes;
};

// The SDK's dual-camera crop records.
struct _tag_ARC_TRB_DCIR_CROPHOMOINFO {
    int32_t i32NeedCrop = 0;
    int32_t cropRect[4] = {};  // left, top, right, bottom
};
static_assert(sizeof(_tag_ARC_TRB_DCIR_CROPHOMOINFO) == 20, "SDK record size");

struct _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2 {
    int32_t i32NeedCrop = 0;
    float cropRect[4] = {};
    int32_t MainInputSize[2] = {};
    int32_t SubInputSize[2] = {};
    int32_t i32NeedFallback = 0;
    float recMainCaliCrop[4] = {};
    float recSubCaliCrop[4] = {};
};
static_assert(sizeof(_tag_ARC_TRB_DCIR_CROPHOMOINFO_V2) == 72, "SDK record size");

// The face record: the main set, then one set per frame.
struct TRFaceRecord {
    TRFaceParam main;
    TRFaceParam frames[kEvEntries];
};
static_assert(sizeof(TRFaceRecord) == 504, "SDK record size");

// The flash trigger record of SetParam 71.
struct TRFlashTrigger {
    int32_t count = 0;
    int32_t flags[kEvEntries] = {};
};

// The per-process SDK parameter area, cleared at the start of each process step.
struct TRProcessArea {
    int32_t pOutImgRect[4] = {};
    int32_t zoomCrop[4] = {};
    int32_t i32RefIndex = 0;
    int32_t zoomModeData = 0;
    int32_t scene_mode = 0;
    int32_t deviceOrientation = 0;
    float irratio = 0.0f;
    float faceLumaRatio = 0.0f;
    int32_t isFoggingScene = 0;
    float zoomRatio = 0.0f;
    APSRECT zoomCropRect;
    _tag_ARC_TRB_DCIR_CROPHOMOINFO cropInfo;
    _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2 cropInfoV2;
    TRProcParam colour;
    TRFaceRecord faces;
    TRFace1DLut faceCurve;
    TRImgInputInfo output{};
    TRFlashTrigger flash;
};

class TurboRaw {
public:
    virtual int applyInnerSchedQMV(void* request, int unused);
    virtual int cancelInnerSchedQMV(void* request, int unused);
    virtual ~TurboRaw();

    static TurboRaw* getInstance();

    int turboHdrContextInit(AlgoProcessData* data);
    int turboHdrContextUnInit(AlgoProcessData* data);
    int turboHdrRegister(AlgoProcessData* data);
    int turboHdrUnregister(AlgoProcessData* data);
    // Pre-send and process of a capture: only the capture that owns the engine runs them (see
    // mOwner); the work itself is preSendFrameOwned and processOwned.
    int turbohdrPreSendFrame(AlgoProcessData* data);
    int turboHdrProcess(AlgoProcessData* data);
    int preSendFrameOwned(AlgoProcessData* data);
    int processOwned(AlgoProcessData* data);
    int turboHdrCancel(AlgoProcessData* data);
    int turboHdrGetInfo(AlgoInfoData* info);
    void deBugAndDump(AlgoProcessData* data);
    void parseJsonParams(AlgoProcessData* data);

    int loadLib();
    int unloadLib();
    void noteBinding();
    // Initialisation: the key, the predicted or real snapshot size, the SDK's Init variant.
    int turboHdrPreProcess(AlgoProcessData* data);
    void checkAndInitBeforeProcess(AlgoProcessData* data);
    void prepareInitParam(AlgoProcessData* data, TRInitParam& param);
    void predictSnapshotSize(AlgoProcessData* data, int& width, int& height);
    int checkAndInitTurboRaw(AlgoProcessData* data, TRInitParam& param);
    int turboRawInit(AlgoProcessData* data, TRInitParam& param);
    // Ends and uninitialises the engine (PostProcess, UnInit), clearing every camera's flag.
    int turboRawUnInit(AlgoProcessData* data = nullptr);
    bool isSnapshotSizeDiff(AlgoProcessData* data, int width, int height);
    // The engine is initialised for the request's camera index (0..4).
    bool isInitedFor(AlgoProcessData* data) const;

    // Frames: the process step's input checks.
    int getFirstValidIdx(AlgoProcessData* data);
    int checkInputFrameInfo(AlgoProcessData* data, TRBufferInfo& buffers);
    // Per-process preparation: reference, state, zoom mode, gamma, input mode, faces, the rest.
    void preparedProcessParam(AlgoProcessData* data);
    void setProcessFaceInfo(AlgoProcessData* data);
    void setProcessOtherParams(AlgoProcessData* data);
    // Zoom ratio and the crop records for a zoomed or cropped bokeh capture (ids 65, 38, 57).
    void prepareBokehCrop(AlgoProcessData* data);
    void setTRBCropHomoInfoV2(AlgoProcessData* data, _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2* cropInfoV2,
                              _tag_ARC_TRB_DCIR_CROPHOMOINFO* cropInfo);
    // Frees the face record's rectangles (the main set, and the per-frame sets of frames frames).
    void releaseFaceRects(int frames);

    // Buffers around the run: output, backup and side images; crop type and stage; hand-back.
    int fillOutputBufferInfo(AlgoProcessData* data, TRBufferInfo& buffers);
    bool makeBackup(AlgoProcessData* data, TRBufferInfo& buffers);
    void describeOutput(TRBufferInfo& buffers, int32_t width, int32_t height);
    void describeMask(TRBufferInfo& buffers, void* mask, int32_t width, int32_t height);
    void reCalcCropInfo(AlgoProcessData* data, int32_t* rect);
    void releBufAndCallback(AlgoProcessData* data, TRBufferInfo& buffers, int result);

    // The process step's pieces.
    void beforeTurboProcess(AlgoProcessData* data);
    void afterTurboProcess(AlgoProcessData* data);
    void setParamsBeforProcess(AlgoProcessData* data);
    int turboRawProcess(AlgoProcessData* data);
    int turboRawBokehProcess(AlgoProcessData* data);
    int runSdk(AlgoProcessData* data, TRProcessFn entry, void* faces);
    void cropAfterRun(AlgoProcessData* data);
    bool isDeferJobCancelled(AlgoProcessData* data);
    void turboProcessExit(AlgoProcessData* data, TRBufferInfo& buffers, int result);
    int doCorrectImage(AlgoProcessData* data, TRBufferInfo& buffers);
    void cropSideImages(AlgoProcessData* data, TRBufferInfo& buffers);

    // SetParam with a bound entry and a live engine only; -1 otherwise.
    int setTRParam(int id, void* value);

    // Parameter assembly.
    int parseTurboHdrInfo(AlgoProcessData* data, void* buffer = nullptr, void* metadata = nullptr);
    int getIpeMetaIdx(AlgoProcessData* data);
    bool isTurboMoonScene(AlgoProcessData* data);
    void getGammaJsonParam(const char* sensor);
    void parseImageFormat(AlgoProcessData* data, const char* sensor);
    void parseSensorJsonParam(AlgoProcessData* data, const char* sensor);
    void parseOtherCommonParams(AlgoProcessData* data);

    // The SDK's per-frame metadata record: EV0 values, one frame's values, shading tables and the
    // static black level (the metadata argument of the last is not used).
    void getEv0RawInfoMetaData(AlgoProcessData* data, _tag_ARC_Turbo_RAW_MetaInfo* record, int frameIndex,
                               camera_metadata* logicMeta, camera_metadata* physicMeta);
    void getRawInfoMetaData(AlgoProcessData* data, _tag_ARC_Turbo_RAW_MetaInfo* record, int frameIndex,
                            camera_metadata* meta);
    void getTurboShadingTable(AlgoProcessData* data, _tag_ARC_Turbo_RAW_MetaInfo* record, int frameIndex,
                              camera_metadata* logicMeta, camera_metadata* physicMeta);
    void getTurboHdrOb(_tag_ARC_Turbo_RAW_MetaInfo* record, AlgoProcessData* data, camera_metadata* meta);

    // Adds the frames not pre-sent to the SDK; 0 or the first failing AddOneInputInfo result.
    int prepareTurboHdrInputInfo(AlgoProcessData* data, TRBufferInfo& buffers);

    // The SDK input mode, exposure composition and flicker mode of the request.
    void setProcessInputMode(AlgoProcessData* data);

    // Local HDR, metadata to the HAL and the inner hint.
    bool isSupportLocalHDR(AlgoProcessData* data);
    void fillLocalHDRData(AlgoProcessData* data, TRBufferInfo& buffers);
    void updateMetaInfo(AlgoProcessData* data);
    void updateMetaInfo2HAL(AlgoProcessData* data, int baseIndex);
    void addThdrInnerVrms(AlgoProcessData* data);
    void removeThdrInnerVrms(AlgoProcessData* data);
    bool isBypassInnerQmvWhenDeferJob(AlgoProcessData* data);

    // Dumps: kind 1 inputs, 2 output, 3 linear mask, 4 spotlight.
    void dumpImageInfo(AlgoProcessData* data, TRBufferInfo& buffers, int kind);
    void dumpInputRaw(const char* path, const char* buffer, int rowBytes, int rows, size_t available);
    void dumpOutImage(const DizBufferPlane& plane0, const DizBufferPlane& plane1, const char* path, int rowPitch,
                      int rows);
    // The parameter text of frame i right before it is added (buffers empty at pre-send), and
    // text of the turbo-raw bokeh appended to the same file while the dump switch is on.
    void dumpTRParamsTxt(AlgoProcessData* data, int i, _tag_ARC_Turbo_RAW_MetaInfo& record, TRBufferInfo& buffers);
    void dumpTRParamsTxtAppend(AlgoProcessData* data, const char* text);

    void* mTRHandle = nullptr;
    TurboRawBinding mLib;
    TRBokehOps& mTRBokehOps = mLib.ops;
    // The library loaded with its bokeh run bound, as the cancel reads it: set by loadLib and
    // unloadLib, which another capture's register or unregister runs while a cancel may read.
    std::atomic<bool> mBokehRunBound{false};

    // Per-process SDK area.
    int32_t cameraState = 0;
    int32_t lastAlgoMode = 0;
    int32_t inputMode = 0;
    int32_t exposureComposition = 0;
    int32_t flickerMode = 0;

    // Engine settings. The cancel reads the atomic ones while another capture registers or
    // initialises the engine.
    std::atomic<bool> enableTRBokeh{false};
    int32_t turboBokehSupport[2] = {};
    std::atomic<int32_t> cancelSupport[5] = {};
    // Read by get-info at any time.
    std::atomic<int32_t> nightMemSize{0};
    std::atomic<int32_t> dolMemSize{turbohdr2::settingRow(turbohdr2::Setting::DolMemSize).def};
    std::atomic<int32_t> izoomMemSize{turbohdr2::settingRow(turbohdr2::Setting::IzoomMemSize).def};
    std::atomic<int32_t> normalMemSize{turbohdr2::settingRow(turbohdr2::Setting::NormalMemSize).def};
    int32_t initThreadPriority = turbohdr2::settingRow(turbohdr2::Setting::InitThreadPriority).def;
    int64_t processTimeout = turbohdr2::settingRow(turbohdr2::Setting::ProcessTimeout).def;
    int64_t processTimeoutNs = 0;
    int32_t lastCameraMode = 0;
    int32_t highPicSize[2] = {};
    int32_t threadPriority = turbohdr2::settingRow(turbohdr2::Setting::ThreadPriority).def;
    int32_t lowMemoryThreshold = turbohdr2::settingRow(turbohdr2::Setting::LowMemoryThreshold).def;
    turbohdr::SensorNameTable sensorNames;
    bool separateLpnr = turbohdr2::settingRow(turbohdr2::Setting::SeparateLpnr).def != 0;
    int32_t rearVrms[2] = {};
    int32_t frontVrms[2] = {};
    bool frontZoomCropInUpscale = false;
    int32_t spotlightSwitch = 0;
    int32_t singlePortraitSpotlightSwitch = 0;
    bool tmcCallbackEnable = false;
    int32_t src_format = 0;
    bool adrcForced = false;
    bool daytimeTripodEnable = true;

    char mDumpName[256] = {};
    // The parameter text's last path and the zoom rectangle of its tail; the text takes the run's
    // other values from the SDK parameter area the process preparation fills.
    char mParamTextPath[256] = {};
    turbohdr::ParamTextEngineTail mParamTextTail;
    // Debug settings.
    int32_t dumpLevel = 0;
    int32_t sdkLogLevel = 0;
    int32_t localHdrDebug = 0;
    int32_t bokehDebug = 0;
    int32_t localHdrBypass = 0;
    int32_t lpnrEnable = 1;
    int32_t nightSeDisable = 0;

    int32_t mEvList[kEvEntries] = {};
    TRProcessArea mArea;
    float transformCcm[9] = {};
    float faceCcm[9] = {};
    float maxExposure = 0.0f;  // of the burst, reset by its first pre-sent frame
    int64_t burstStart = 0;
    int32_t MetaEV[kEvEntries] = {};
    int32_t snapshotWidth = 0;
    int32_t snapshotHeight = 0;
    int32_t snapshotStride = 0;
    // The capture's sensor name, owned by the engine (the metadata may be released before use).
    char sensorName[128] = "imx586";

    // Assembly results.
    int32_t previewLuxIndex = 0;
    float gammaX[kGammaEntries] = {};
    float gammaY[kGammaEntries] = {};
    int32_t gammaCount = 0;
    uint16_t ipeGammaX[kGammaEntries] = {};
    uint16_t ipeGammaY[kGammaEntries] = {};
    int32_t ipeGammaCount = 0;
    int32_t isFlashSnapshot = 0;
    int32_t faceCount = 0;  // set by the per-process face step
    // -1: not configured until the first assembly (0 would force input mode 0 on a capture that
    // never configured it).
    int32_t forceDaytimeMotionInputModeNumber = -1;
    bool supportInputMotionGlobal = false;
    bool supportSetIpeGamma = false;
    bool supportSetFaceCcm = false;
    bool pureRawEnableLsc = false;
    bool dynamicObEnable = true;
    bool evBlackLevelSupport = false;
    int32_t cropStatus = 0;
    TRBackGroundParam arcBackGroundParam;
    int32_t turnONTMC = 0;
    int32_t turnONTMCEV = 0;
    float eVFixAE = 0.0f;
    float ccm[9] = {};
    uint8_t flickerModeArcSupport = 0;
    int32_t zslLastFrameIndex = 0;
    bool disableNightSeInputMode = false;
    bool deferCancelBypassCorrect = false;
    bool portraitSupportCrop = false;
    bool is2Dol = false;
    bool spotlightEnable = false;
    bool singlePortraitSpotlightEnable = false;
    bool localHdrEnable = false;

    // Held by context init and uninit, register and unregister of overlapping captures.
    std::recursive_mutex mLifecycleLock;
    // The capture that owns the engine, the registered ones and each capture's cancel; plain turbo
    // HDR captures and the turbo-raw bokeh share it. The progress callback stops a run on
    // mOwner.stopRequested(); a run marks itself with turbohdr::RunMark (dropping earlier cancels).
    turbohdr::CaptureOwner mOwner{"turbo raw engine"};

private:
    TurboRaw() = default;
};

namespace turbohdr2 {

// File-level state of the engine.
struct State {
    bool loadedAtContextInit = false;
    bool engineInited[turbohdr::kCameraSlots] = {};
    int32_t lastHdrMode = 1;
    bool lastIZoomMode = false;
    int32_t lastCameraIndex = -1;
    // Read by the cancel of any capture.
    std::atomic<int32_t> lastCaptureMode{0};
    std::atomic<int32_t> lastAlgoMode{0};
    int32_t lastSnapshot[2] = {};
    int32_t lastSizeMode = 0;
    int32_t lastMasterType = 0;
    std::atomic<bool> timedOut{false};
    std::atomic<bool> cancelSeen{false};
    std::atomic<int32_t> cancelDetected{0};  // first stop seen by the progress callback (ms)
    std::atomic<bool> l1Boost{false};
    std::mutex workerLock;
    std::vector<int32_t> workers;  // SDK threads moved to the background group
    // A bokeh run's wait for the SDK's completion status.
    std::mutex bokehLock;
    std::condition_variable bokehDone;
    int32_t bokehCount = 0;
    std::atomic<int64_t> processStart{0};
    int32_t cancelTiming = 0;
    // Get-info reads them while a capture runs.
    std::atomic<int32_t> timeEstimate{2500};
    std::atomic<int64_t> lastProcessTime{2500};
    // A hint the progress callback starts at the SDK's TMC stage, taken by exchange.
    std::atomic<int32_t> pendingHint{0};
    std::atomic<AlgoProcessData*> pendingRequest{nullptr};
};

State& state();

// The dump name: "picture_title" when set, else the formatted current time; at most 255 bytes.
void setDumpName(TurboRaw& engine, AlgoProcessData* data);

// The SDK's progress callback of both runs, and the time-out of the host timer.
long processCallback(long progress, long status, void* user);
void turboHdrTimerFunc(sigval value);

// Tracked hardware buffers of a run (usage 0x20003); null for an empty size.
void* allocateBuffer(uint32_t width, uint32_t height, int32_t format, const char* name);
void releaseBuffer(void*& buffer);
// 54 on platform 2, else the platform's 10-bit format.
int32_t outputFormat();
// The optical-zoom tag's crop regions into the request, scaled.
void opticalZoomCrop(AlgoProcessData* data, float scale);
// The colour transform's nine rationals (numerator, denominator) as a 3 x 3 matrix, transposed
// with flip; false (out untouched) unless there are nine, every denominator non-zero and every
// value finite.
bool colourTransform(const int32_t* rationals, size_t count, bool flip, float out[9]);
// The flash trigger record of a burst of frames frames from a tag of count values.
void flashTrigger(const int32_t* values, size_t count, int frames, TRFlashTrigger& out);

}  // namespace turbohdr2
}  // namespace android
