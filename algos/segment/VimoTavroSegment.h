// Portrait segmentation for capture requests: one shared node (reference counted by the
// registrations) over "/odm/lib64/libTZAlgoCamSegment.so", its pre-process and process stages
// (one-shot run, staged runs 1 to 3) and the library's records. The masks go to the request's
// segmentation block (pSegResult).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "segment/VimoTavroSegmentInterface.h"

namespace android {

inline constexpr const char* kTavroSegmentLib = "/odm/lib64/libTZAlgoCamSegment.so";
inline constexpr int kTavroSegMaxFaces = 10;
inline constexpr int kTavroSegMaxObjects = 10;
inline constexpr int kTavroSegOutputs = 8;

enum AlgoInitStatus : int32_t { ALGO_INIT_NONE = 0, ALGO_INIT_RUNNING = 1, ALGO_INIT_DONE = 2 };
enum TavroSegProcessStage : int32_t { TAVRO_SEG_STAGE_ONE = 1, TAVRO_SEG_STAGE_TWO = 2, TAVRO_SEG_STAGE_THREE = 3 };
enum TavroSegProcessType : int32_t {
    PROCESS_TAVRO_SEG_STAGE_ONE = 73,
    PROCESS_TAVRO_SEG_STAGE_TWO = 74,
    PROCESS_TAVRO_SEG_STAGE_THREE = 75,
};

struct TavroSeg_InitParams {
    int32_t mode = 0;  // 128 rear bokeh, 256 otherwise
    uint8_t reserved4[60] = {};
};

// The run's image lists: the master image and the outputs the library writes.
struct TavroSegInputImage {
    InputImage input;
    InputImage output;
};

struct TavroSegProcess_GetParams {
    int32_t getParamType = 0;
    int32_t mode = 0;
    TavroSegInputImage* inputImage = nullptr;
    InputImage* pOutImage = nullptr;
    int32_t outImageNum = 0;  // written by the library
    int32_t reserved28 = 0;
};

struct TavroSegProcess_OutputParams {
    InputImage* pOutImage = nullptr;
    int32_t doCrop = 0;
    int32_t crop[4] = {};
    int32_t reserved28 = 0;
    const char* pName = nullptr;  // staged runs only
    uint8_t reserved40[24] = {};
};

struct _FaceInfoParam {
    int32_t faceNum = 0;
    int32_t left[kTavroSegMaxFaces] = {};
    int32_t top[kTavroSegMaxFaces] = {};
    int32_t width[kTavroSegMaxFaces] = {};
    int32_t height[kTavroSegMaxFaces] = {};
    int32_t orientation[kTavroSegMaxFaces] = {};
    float yaw[kTavroSegMaxFaces] = {};
    float roll[kTavroSegMaxFaces] = {};
    float pitch[kTavroSegMaxFaces] = {};
};

struct TavroObject {
    uint32_t id = 0, type = 0, confidence = 0, evaluationScore = 0;
    uint32_t left = 0, top = 0, width = 0, height = 0;
};

struct TavroMultiObjects {
    uint32_t requestId = 0;
    uint32_t word4 = 0;  // copied from the metadata unchanged
    uint8_t count = 0;
    uint8_t focusIndexArray[7] = {};
    TavroObject objects[kTavroSegMaxObjects];
};

struct RearPortraitParams {
    int32_t focus_dist = 0;  // cm
    float fNumber = 0.0f;
    int32_t zoomRatio = 0;
    _FaceInfoParam faces;
    TavroMultiObjects objects;
};

struct TavroSegProcess_InputParams {
    int32_t mode = 0;
    int32_t reserved4 = 0;
    RearPortraitParams* pPortraitParams = nullptr;
    int32_t preProcessFlag = 0;
    int32_t reserved20 = 0;
    const char* pName = nullptr;
    uint8_t reserved32[32] = {};
};

DIZ_CHECK_OFFSET(TavroSegProcess_GetParams, inputImage, 8);
DIZ_CHECK_OFFSET(TavroSegProcess_GetParams, pOutImage, 16);
DIZ_CHECK_OFFSET(TavroSegProcess_GetParams, outImageNum, 24);
DIZ_CHECK_OFFSET(TavroSegProcess_OutputParams, doCrop, 8);
DIZ_CHECK_OFFSET(TavroSegProcess_OutputParams, pName, 32);
DIZ_CHECK_SIZE(_FaceInfoParam, 324);
DIZ_CHECK_OFFSET(TavroMultiObjects, objects, 16);
DIZ_CHECK_SIZE(TavroMultiObjects, 336);
DIZ_CHECK_OFFSET(RearPortraitParams, faces, 12);
DIZ_CHECK_OFFSET(RearPortraitParams, objects, 336);
DIZ_CHECK_SIZE(RearPortraitParams, 672);
DIZ_CHECK_OFFSET(TavroSegProcess_InputParams, pPortraitParams, 8);
DIZ_CHECK_OFFSET(TavroSegProcess_InputParams, preProcessFlag, 16);
DIZ_CHECK_OFFSET(TavroSegProcess_InputParams, pName, 24);

class VimoTavroSegment : public DIZAlgoBase_V2 {
public:
    VimoTavroSegment();
    ~VimoTavroSegment() override;

    int init(AlgoProcessData* data);
    int unInit(AlgoProcessData* data);
    int tavroSegmentReInit(AlgoProcessData* data);
    int tavroSegPrepareInitParam(AlgoProcessData* data, TavroSeg_InitParams& params);
    void SetInitState(AlgoInitStatus state);
    AlgoInitStatus GetInitState();
    void waitForInitDone();
    int addNodeRef() { return ++mRefCount; }
    int removeNodeRef() { return --mRefCount; }
    int getNodeRef() const { return mRefCount.load(); }
    int tavroSegmentGetInfoFunc(AlgoInfoData* info);

    int tavroSegmentProcess(AlgoProcessData* data);
    int tavroSegmentPreProcess(AlgoProcessData* data);
    int segmentProcess(AlgoProcessData* data);
    int segmentProcessPortrait(AlgoProcessData* data, TavroSegProcessStage stage);
    int tavroSegGetOutputInfo(TavroSegProcess_GetParams& query, TavroSegInputImage* input, int mode);
    int tavroSegLoadPreProcessorResult(AlgoProcessData* data);

    // The request's master slot: "copied_base_frame_index", negative or past the slots taken as 0.
    static int getMasterBaseFramIndex(AlgoProcessData* data);
    int tavroSegPrepareInputParam(AlgoProcessData* data, RearPortraitParams& params, int frameIndex);
    int tavroSegGetFocusDistance(AlgoProcessData* data);
    int tavroSegGetPreviewFaceInfo(AlgoProcessData* data, _FaceInfoParam& faces, int frameIndex);

    int32_t initMode() const { return mInitMode; }
    int32_t maxPreResTime() const { return mMaxPreResTime; }

private:
    // Locks the slot's planes, runs the library with the mode and hands the outputs on; the
    // part shared by the one-shot and the staged runs.
    int runLibrary(AlgoProcessData* data, int slot, int mode, int stage, const char* fn);

    uint32_t mEstimateTime = 100;
    uint32_t mRunTimeMemSize = 500;
    std::mutex mInitMutex;
    std::mutex mProcessMutex;
    std::condition_variable mInitCond;
    // Held shared by pre-process calls while they use the library's handle, exclusively while
    // re-initialisation replaces it.
    std::shared_mutex mHandleMutex;
    AlgoInitStatus mInitState = ALGO_INIT_NONE;
    int32_t mInitMode = 0;
    std::atomic<int32_t> mRefCount{0};
    int32_t mMaxPreResTime = 5000;
};

class VimoTavroSegmentManager {
public:
    struct Key {
        int32_t capMode = 0;
        bool matchAnyMode = false;
        bool operator<(const Key& o) const {
            return capMode != o.capMode ? capMode < o.capMode : matchAnyMode < o.matchAnyMode;
        }
    };

    static VimoTavroSegmentManager* getInstance();
    virtual ~VimoTavroSegmentManager() = default;

    int addSegmentNode(AlgoProcessData* data);
    int removeSegmentNode(AlgoProcessData* data);
    VimoTavroSegment* getVimoSegmentNode(const AlgoProcessData* data);  // caller holds mSegMutex
    VimoTavroSegment* getVimoSegmentNodeLocked(const AlgoProcessData* data);
    void addSegmentNodeRef(VimoTavroSegment* node);
    void removeSegmentNodeRef(VimoTavroSegment* node);
    int getSegmentNodeRef(VimoTavroSegment* node);
    size_t nodeCount();

private:
    std::mutex mSegMutex;
    std::map<Key, VimoTavroSegment*> mVimoSegmentNodeMap;
};

// Init mode of a capture mode: 128 for rear bokeh, else 256.
int32_t getInitModeByCapmode(int32_t capMode);
// "picture_title" or the time text, cut to 255 characters.
std::string tavroSegNameText(AlgoProcessData* data);
// The segmentation dump switch (0 while the host's property switch is off).
int tavroSegDumpSwitch();
// True when the host's switch is on and "persist.camera.tavro.segment.bypass" is not 0.
bool tavroSegBypass();

int segmentSetMultiObjects(AlgoProcessData* data, TavroMultiObjects& objects, int frameIndex);
void segmentDumpParameters(const Image& image, const TavroSegProcess_InputParams& params, const char* name);
// Frees the first-plane data the output images still hold.
void tavroSegReleaseGetParams(TavroSegProcess_GetParams& query);
// Copies the staged run's crop and images into the stage's block of the request's result.
int setTavrvAridoSegParams(AlgoProcessData* data, TavroSegProcess_OutputParams* out, int stage);
// Moves output images list[0..2] into the portrait, hair and pet masks of the request's result.
int tavroSegDeliverParams(AlgoProcessData* data, TavroSegProcess_GetParams& query, const int* list, size_t count);
// A pre-processing job's request: its result goes to the job's store and leaves the request.
int tavroSegHandToPreProcessor(AlgoProcessData* data);

}  // namespace android
