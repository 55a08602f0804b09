// The super EIS node ("preview_supereis", "preview_video_supereis", "preview_hyperlapse",
// "preview_video_hyperlapse"): stabilises preview frames one frame late and video frames
// frameCount frames late on the EIS engine library, selecting hyperlapse frames in video; a
// cancel in video hands the held frames back on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "DIZAlgoNode.h"
#include "SuperEISEngine.h"
#include "SuperEISSamples.h"

namespace android {

// Keeps what one stabilising node needs between frames: the two libraries and their engines, the
// latest frame's metadata, the held records and the crop ramp. doProcess starts the init thread
// when needed and refuses frames until m_eisReady is set; after that it reads the metadata into
// members and calls eisEngineProcess, which picks the video or the preview step. Both steps hand
// back an older frame by exchanging record contents with an entry of m_frameQueue. The video stop
// works on another thread, so the queue, the selection state and the ramp are used under
// m_queueLock.
class DIZSuperEISDump;

// Blob layouts of the motion sample tags.
constexpr size_t kEisGyroBlobBytes = 2896;
constexpr size_t kEisOisBlobBytes = 1608;
constexpr size_t kEisDualOisBlobBytes = 3208;
// Bounds the node's three gyro arrays: a larger count from a blob has to be cut to this before
// copying, or the writes run past them.
constexpr uint32_t kEisGyroSamples = 120;
constexpr uint32_t kEisOisSamples = 100;

class DIZSuperEISNode : public DIZAlgoNode {
public:
    static DIZAlgoNode* create(DIZNodeCreateInfo* info);
    DIZSuperEISNode() = default;
    ~DIZSuperEISNode() override;

    bool getEnable(AlgoPreviewProcessData* record) override;
    int doInit(AlgoPreviewProcessData* data) override;
    int doProcess(AlgoPreviewProcessData* data) override;
    int doUninit(AlgoPreviewProcessData* data) override;
    int doCancel(AlgoPreviewProcessData* data) override;

    int initialize(DIZNodeCreateInfo* info);
    int doEISInit(AlgoPreviewProcessData* data);
    int doLoadlib();
    int doLoadHyperlib();
    void reset();
    // Releases nothing, so a caller that needs the threads, engines or buffers gone cannot rely on
    // this call.
    void destroy(bool) {}
    int eisEngineDeferThreadCreate();

    // Configuration of the engine for the record that initialises the node.
    void cfgInitialize(AlgoPreviewProcessData* data);

    // Per-frame metadata and motion samples.
    void getEISAlgoMetaData(AlgoPreviewProcessData* data);
    void calculateTimeStamp(uint64_t& timestamp, int64_t& exposureTime);
    void hyperlapseCalculateTimeStamp(uint64_t& timestamp, int64_t& exposureTime);
    static int32_t convertComplement2Original(uint32_t value);
    void addIMUSamples(uint32_t count, float* xyz, uint64_t* timestamps, uint32_t exposure);
    void addOISSamples(uint32_t count, float* x, float* y, uint64_t* timestamps, int64_t exposure);
    void addDualOISSamples(uint32_t count, float* values, uint64_t* timestamps, int64_t exposure);
    void doHyperlapseAddImuSamples(hyperlapse_engine_t_* engine, uint32_t count, const float* xyz,
                                   const uint64_t* timestamps, uint32_t exposure);

    // Geometry and the record exchange.
    int calcISPCrop(unsigned, int fullWidth, int fullHeight, GT_RECT* crop);
    int adjustRectangle(AlgoPreviewProcessData* record);
    void checkFaceRect();
    // False (nothing exchanged) when a record lacks an entry the exchange needs.
    static bool swapAlgoPreviewProcessData(AlgoPreviewProcessData* current, AlgoPreviewProcessData* held,
                                           bool swapOutput);
    // Linear interpolation without a clamp: getPt(1.0, 1.5, 0.5) gives 1.25, and a t outside 0 to
    // 1 extrapolates beyond a or b.
    static float getPt(float a, float b, float t) { return a + (b - a) * t; }

    // The frame step and the engine's forwarding members.
    int eisEngineProcess(AlgoPreviewProcessData* data);
    float bezier();
    int processFrame(EIS_IMAGE_FRAME* in, EIS_IMAGE_FRAME* out, uint64_t extra);
    int addSelectedFrames(uint32_t* ids, uint32_t count);
    int getAdjustedRectangle(GT_RECT* in, GT_RECT* out);
    // The engine argument is ignored; the call goes to m_hyperlapseEngine whatever is passed.
    int doHyperlapseProcess(hyperlapse_engine_t_* engine, hyperlapse_image_frame_t_* frame,
                            hyperlapse_to_eis_t_* result);

    // The video stop.
    int doProcessVideoStop();
    void markFrameIdToEis(hyperlapse_image_frame_t_* frame, hyperlapse_to_eis_t_* selection, int speed);

    // ---- Inspection (tests, simulator) ----
    bool isVideo() const { return m_isVideo; }
    bool isHyperlapse() const { return m_isHyperlapse; }
    bool supportsHyperlapseV2() const { return isSupportHyperlapseV2; }
    bool ready() const { return m_eisReady.load(); }
    bool hasEngine() const { return m_eisEngine != nullptr; }
    bool hasHyperlapseEngine() const { return m_hyperlapseEngine != nullptr; }
    uint32_t hyperlapseSpeed() const { return m_hyperlapseCfg.speed; }
    float cropValue() const { return m_cropValue; }
    uint32_t camCfgCapacity() const { return m_camCfgCount; }
    const EIS_CFG& config() const { return m_eisCfg; }
    bool defaultHall() const { return useDefaultHall; }
    bool videoDump() const { return m_videoDump; }
    const DIZSuperEISDump* dumpWriter() const { return m_dump; }
    uint32_t streamWidth() const { return m_streamWidth; }
    uint32_t streamHeight() const { return m_streamHeight; }
    size_t heldCount();
    uint64_t processedFrames();
    const float* easing() const { return m_bezier; }
    int32_t cameraIndex() const { return m_cameraIndex; }
    bool multiExposure() const { return mVhdrMultiExp; }
    bool oisSamplesUsed() const { return m_useOisSamples; }
    uint64_t frameTimestamp() const { return m_frameTimestamp; }
    // The frame step compares this value with the last frame's, so setting the same time for two
    // frames sends the second one through the bypass.
    void setFrameTimestamp(uint64_t t) { m_frameTimestamp = t; }
    uint32_t faceCount() const { return m_faceNum; }
    static bool resetSupported() { return sResetSupported.load(); }
    // The shared ring of the stability test, cleared (tests).
    static void clearGyroRing();

private:
    void startInitThread(AlgoPreviewProcessData* data);
    void joinThreads();
    // Writes and frees the dump writer; after the threads that write through it have ended.
    void releaseDump();
    // Frees the held preview record the node made (the records it holds are the host's).
    void releaseOwnRecord();
    // The engine resets and the selection state; the caller holds the queue lock.
    void resetState();
    bool tenBit(AlgoPreviewProcessData* data) const;
    // Callers test the result for null and then use zero for the readout and the full frame size.
    const EIS_CAM_CFG_HEAD* cameraRecord(int32_t index) const;
    const EIS_CAM_CFG_HEAD* cameraRecordById(uint32_t id) const;
    void correctTimeStamp(uint64_t& timestamp, int64_t exposure, const char* name);
    void readMotionSamples(camera_metadata* meta, DIZVendorTagMap* tags, float lag);
    void readOisSamples(camera_metadata* meta, DIZVendorTagMap* tags, float lag);
    void moveCrop(AlgoPreviewProcessData* data);
    void stabilityTag(AlgoPreviewProcessData* data);
    void hyperlapseSelect(AlgoPreviewProcessData* data, hyperlapse_to_eis_t_* result);
    void buildInputImage(AlgoPreviewProcessData* data, EIS_IMAGE* image, EIS_IMAGE_FRAME* frame, uint32_t format);
    // engineUs is written only when the engine is called; in dump mode, or when no output buffer
    // is found, the caller's 0 stays.
    int videoSteadyStep(AlgoPreviewProcessData* data, EIS_IMAGE_FRAME* in, EIS_IMAGE_FRAME* out, EIS_IMAGE* outImage,
                        const hyperlapse_to_eis_t_& result, int64_t& engineUs);
    int previewSteadyStep(AlgoPreviewProcessData* data, EIS_IMAGE_FRAME* in, EIS_IMAGE_FRAME* out, int64_t& engineUs);
    AlgoPreviewProcessData* newLastFrameRecord();
    void fillOutputFrame(EIS_IMAGE_FRAME* frame, EIS_IMAGE* image, int64_t frameId, void* buffer, uint32_t format);

    bool m_isVideo = false;
    bool m_isHyperlapse = false;
    bool isSupportHyperlapseV2 = false;
    // The crop the quick ramp starts from and returns to; the other end is m_eisCfg.cropFactor.
    float m_cropValue = 1.0f;
    uint32_t m_camCfgCount = 3;
    uint32_t m_appInputWidth = 0;
    uint32_t m_appInputHeight = 0;
    uint32_t m_streamWidth = 1920;
    uint32_t m_streamHeight = 1080;
    void* m_eisLibHandle = nullptr;
    PFN_EISLibGet m_eisLibGet = nullptr;
    const EisLibTable* mEISlib = nullptr;
    EisEngine* m_eisEngine = nullptr;
    void* m_hyperlapseLibHandle = nullptr;
    PFN_HyperlapseLibGet m_hyperlapseLibGet = nullptr;
    const HyperlapseLibTable* m_hyperlapseLib = nullptr;
    hyperlapse_engine_t_* m_hyperlapseEngine = nullptr;
    HyperlapseCfg m_hyperlapseCfg = {0, 0};
    bool m_hyperlapseLibLoaded = false;
    EIS_CFG m_eisCfg = {};
    bool useDefaultHall = false;
    // Atomic because frame calls test it while the init thread may still be running.
    std::atomic<bool> m_eisReady{false};
    // A std::thread that is still joinable when destroyed ends the process, so both this and
    // m_deferThread must be joined before the node goes.
    std::thread m_initThread;
    AlgoPreviewProcessData* m_initData = nullptr;
    std::thread m_deferThread;
    // Oldest record at the front. In video these are the host's records, held until a later frame
    // takes their place; in preview the frame step keeps at most one, the node's own copy.
    std::deque<AlgoPreviewProcessData*> m_frameQueue;
    std::mutex m_queueLock;  // the frame queue and every engine frame call
    // Raised after the frame step returns, even for a bypassed or failed frame, so during the step
    // it is the number of earlier frames.
    uint64_t m_processedFrame = 0;
    uint32_t m_outputFrameCount = 0;
    bool m_previewStarted = false;
    // The same pointer as the record preview keeps in the queue. Ownership lies here, so the queue
    // entry must not be freed as well.
    AlgoPreviewProcessData* m_previewCopy = nullptr;
    // Scratch target for video frames that are not selected: the engine still needs somewhere to
    // render them. It is allocated on the first video frame and then reused.
    void* m_tmpbuffer = nullptr;
    // While set, the frame step skips the engine's processFrame and passes records to m_dump
    // instead.
    bool m_videoDump = false;
    DIZSuperEISDump* m_dump = nullptr;

    // Per-frame metadata.
    alignas(8) uint8_t m_ipeCrop[112] = {};
    int32_t m_userCrop[4] = {};
    alignas(8) uint8_t m_ifeCrop[112] = {};
    const int32_t* m_activeArray = nullptr;
    const int32_t* m_faceRect = nullptr;
    uint32_t m_faceNum = 0;
    const uint8_t* m_aecFrameControl = nullptr;
    int64_t m_exposureTime = 0;
    // Preferred over the camera record's readout when it is not zero and the frame is not
    // multi-exposure.
    uint32_t m_rollingShutterTime = 0;
    uint64_t m_frameTimestamp = 0;
    int32_t m_cameraIndex = 0;
    int32_t m_lastSrcCamID = 0;
    int32_t m_lastCameraId = 0;
    bool mVhdrMultiExp = false;
    bool m_useOisSamples = false;
    EisGyroBlob m_gyroData = {};
    float m_gyroSamples[kEisGyroSamples][3] = {};
    uint64_t m_gyroTimestamp[kEisGyroSamples] = {};
    uint64_t m_hyperlapseGyroTimestamp[kEisGyroSamples] = {};
    EisOisBlob m_ois_data = {};
    float m_oisXShift[kEisOisSamples] = {};
    float m_oisYShift[kEisOisSamples] = {};
    EisDualOisBlob m_dualOISData = {};
    float m_dualOISShift[kEisOisSamples][5] = {};
    uint64_t m_oisTimestamp[kEisOisSamples] = {};

    // Frame step.
    uint64_t m_lastFrameTimestamp = 0;
    uint64_t m_lastEnableTimestamp = 0;
    // Capture time of the picture in the held preview record, so that the engine gets that picture
    // with its own time and not the newer frame's.
    uint64_t m_heldTimestamp = 0;
    // Kept from frame to frame for the V2 selection, which updates it and hands out a copy.
    hyperlapse_to_eis_t_ m_hyp2eis = {};
    // Zero means that no hyperlapse frame has been stamped yet; the first one takes its own time
    // and later ones are spaced evenly from it.
    uint64_t m_hyperlapseTimestamp = 0;
    // True while the ramp towards the configured crop still has steps to run; it also holds back
    // the stability tag.
    bool m_quickEisRequest = false;
    // Set once the ramp has moved the crop, so the way back runs only when there is something to
    // undo.
    bool m_quickEisActive = false;
    bool m_quickEisDone = false;
    // Goes from 0 to 10 on the way in and back down to 0 on the way out.
    int32_t m_quickEisStep = 0;
    // Easing weights filled by bezier(). If they were still zero, the ramp would hold the start
    // crop for ten frames and then jump.
    float m_bezier[10] = {};

    static std::atomic<bool> sResetSupported;
};

}  // namespace android
