// The scene detection node ("preview_asd"): AI scene classes, HDR scenes, moving objects and
// device motion, and group photos of the preview frames, published in the frame's result list
// and scene-detection result block. Its libraries are loaded on the first processed frame.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "APSASDStatics.h"
#include "APSASDTypes.h"
#include "DIZAlgoNode.h"

namespace android {

class DIZAlgoBase_V2;

class APSASDNode : public DIZAlgoNode {
public:
    static APSASDNode* create(DIZNodeCreateInfo* info);

    APSASDNode();
    ~APSASDNode() override;

    bool isProcessOnInputMem() override { return true; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData*) override { return 0; }

    // Configuration.
    bool isNeedInitASD(AlgoPreviewProcessData* frame);
    int getASDConfig(AlgoPreviewProcessData* frame);
    int parseJsonParams(AlgoPreviewProcessData* frame);
    void parseJsonParamDebugPrint(int rows);

    // Libraries and the first-frame initialisation.
    int doASDInit(AlgoPreviewProcessData* frame);
    int getASDLibInfo();
    int loadVDlib();
    int loadVDlib_v2();
    int loadTavrolib();
    int doTavroASDInit();
    int loadAISDlib(asd_dll_export_t& table, bool isSubView);
    int loadAIPerceptionLib(ai_perception::AIPerceptionMethods& methods);
    int clearASDLibInfo(AlgoPreviewProcessData* frame);
    int clearASDLibInfo_v2(AlgoPreviewProcessData* frame);
    int clearASDTavroLibInfo(AlgoPreviewProcessData* frame);
    int unLoadVDlib();
    int unLoadTavrolib();
    int unLoadAISDlib(asd_dll_export_t& table);

    // Faces and group photos.
    int getPreviewFaceInfo(AlgoPreviewProcessData* frame, GPFaceInfo& faces);
    void groupDetection(AlgoPreviewProcessData* frame);
    void groupFaceFilter(AlgoPreviewProcessData* frame, PreviewGroupInfo* group);

    // Per frame.
    int fillAsdInfo(AlgoPreviewProcessData* frame, DizBufferPlanes& planes);
    int getASDProcessUtilData();

    // Filtering and publishing.
    int setAISceneData(asd_result_data_t& result, AlgoPreviewProcessData* frame);
    int setHDRSceneData(asd_result_data_t& result, AlgoPreviewProcessData* frame);
    int filterAISceneData(ai_scene_result_t* in, ai_scene_result_t* out, float zoomRatio, AlgoPreviewProcessData* frame);
    int filterAISceneDataV2(ai_scene_result_t* in, ai_scene_result_t* out, float zoomRatio, AlgoPreviewProcessData* frame);
    int filterAISceneDataV3(ai_scene_result_t* in, ai_scene_result_t* out, float zoomRatio, AlgoPreviewProcessData* frame);
    void keepMoonlikeScene(int* icon);
    bool isSunSetHumanBody(AlgoPreviewProcessData* frame);
    bool sunSetFaceJudge(AlgoPreviewProcessData* frame, GPFaceInfo& faces, CommonMultiObjects& objects, int bodyCase,
                         int index);

    // Debug output.
    int printASDInfo(asd_result_data_t* result, std::string* text);
    void printAiClass(ClassOutput_t out, std::string* text);
    void printAIDetecetResult(SceneResult_t result);
    void aiScenesVisualDebug(AlgoPreviewProcessData* frame);

    // AI scene, sub-view and perception.
    void doAISceneDetect(AlgoPreviewProcessData* frame, DizBufferPlanes& planes, bool hasSubView);
    void doSubAISceneDetect(AlgoPreviewProcessData* frame, int orientationCode, SegclsResult_t& seg);
    void doAIPerceptionDetect(AlgoPreviewProcessData* frame, DizBufferPlanes& planes, int orientationCode);
    static float getSegmentProportion(SegclsResult_t* seg, int type);

    // Ring of gyro samples: long enough for the window of every processing interval.
    static constexpr int kGyroRing = 30;

private:
    friend class APSASDNodeProbe;  // tests

    void freeOwnedRecords();
    bool openVdLib(int mode);
    bool vdBindFailed(const char* missing);
    int clearLibTable(int generation);
    int hdrSceneThreshold() const;
    void gyroMotionRule();
    void runDetectors(const DizBufferPlanes& planes, bool& processed);
    void applyThresholdRules();
    void dumpParams(AlgoPreviewProcessData* frame);
    void copySceneResult(const SceneResult_t& lib, ai_scene_result_t& out, bool sub);
    int sensorRow() const;

    // Owned records (tracked allocations).
    ASDConfig* m_pASDConfig = nullptr;
    ASDParam* asdParam = nullptr;
    ASDLibInfo* m_pASDLibInfo = nullptr;
    ASDProcessUtilData* m_pASDProcessUtilData = nullptr;
    asd_result_data_t* m_pASDResult = nullptr;
    asd_result_data_t* m_pSubASDResult = nullptr;

    // Configuration and lifecycle.
    int32_t m_processInterval = 0;
    bool m_isContinuousAsd = false;
    int64_t m_totalMemory = 0;
    int64_t m_availMemory = 0;
    bool m_lastGroupPhotoEnable = false;
    int32_t m_sensorTypeNum = 0;
    int32_t m_superNightAsdEnable = 0;
    int32_t m_skipFrameCnt = 2;
    int32_t m_skipFrameCntOutside = 0;
    int32_t m_hdrFilterEnable = 1;
    int32_t m_skipResultCnt = 16;
    bool m_isSupportUninit = false;
    bool m_bypassHdrMotionDetect = false;
    bool m_isASDNewInterface = false;
    bool m_portraitFilterEnable = true;
    bool m_groupDetectionEnable = false;
    bool m_isAllSceneUpdateImmediately = false;
    std::unordered_map<int, std::pair<int, int>> sceneSwitchThresholds;
    bool m_isASDInited = false;
    bool m_isSubASDInited = false;
    bool m_groupLoadFailed = false;   // the classifier failed to load in this stream
    bool m_printAIresult = false;
    bool m_dumpParams = false;
    bool m_isDisableHdrAndMotion = false;
    bool m_isDisableMotion = false;
    int32_t m_asdLibGeneration = 0;
    int32_t m_isVDNewLib = 0;
    int32_t aiSceneVersion = 0;
    bool m_isVdThresholdFromProp = false;
    DIZAlgoBase_V2* m_groupDetectionHandle = nullptr;
    ASDFileStatics m_statics;  // the shared configuration as this frame sees it

    // Library handles and instances.
    void* m_pVdASDdl = nullptr;
    void* m_pTavroHdrdl = nullptr;
    void* m_pTAVROMOTIONdl = nullptr;
    void* m_aiPerceptionHandle = nullptr;
    void* m_vdHandle = nullptr;
    void* m_hdrHandle = nullptr;
    void* m_motionHandle = nullptr;
    // A detector runs only after its initialisation succeeded (init_mask bit 0, m_motionReady);
    // once one was initialised, whatever it answered, the release step runs and every instance
    // the library handed back is given back to it.
    bool m_detectorsNeedRelease = false;
    bool m_motionReady = false;
    bool m_isAIPerceptionInited = false;
    ai_perception::AIPerceptionMethods m_aiPerceptionMethods = {};
    asd_dll_export_t m_aisdLib = {};  // the AI scene library, kept open across streams
    bool m_aisdInited = false;        // AISceneInit ran and no AISceneUnInit since

    // Library blocks and records kept in the node.
    LibParamBlock m_vdInitParam = {};
    LibParamBlock m_vdProcessParam = {};
    LibParamBlock m_hdrInitParam = {};
    LibParamBlock m_motionInitParam = {};
    LibParamBlock m_motionProcessParam = {};
    VDOutputRecord m_vdOutput = {};
    HDRFrameDescriptor m_hdrDesc = {};
    HDRInputRecord m_hdrIn = {};
    HDROutputRecord m_hdrOut = {};
    MotionFrameDescriptor m_motionDesc = {};
    MotionOutputRecord m_motionOut = {};
    PerceptionResultRecord m_perceptionResult = {};

    // Per-frame state.
    float m_focusDistance = 0.0f;
    int32_t lastSceneIcon = 0;
    std::string lastClsNames;
    int32_t sceneHistory[29] = {};
    int32_t hdrHistory[19] = {};
    float gyroHistory[kGyroRing] = {};
    int32_t gyroSampleCount = 0;
    int32_t m_numAIProcessed = 0;
    AiSceneOut savedAiSceneOut;
    int32_t m_longShot = 0;
    int32_t m_flashSnapshot = 0;
    float m_shortGain = 1.0f;
    int32_t m_motionFrames = 0;
    int64_t m_exposureTimeNs = 0;
    int32_t m_cameraFacing = 0;
    int32_t m_motionState = 0;
    float maxGyroValue = 0.0f;
    int32_t motionThreshold = 0;
    float gSensorZ = -1.0f;
    PlatformFaceROIInfo m_platformFaceInfo;
};

// Local time as "%04d%02d%02d%02d%02d%02d" (14 digits and a NUL) into out; nothing when out is
// null or the time is unavailable.
void getTimeFormat(char* out);

}  // namespace android
