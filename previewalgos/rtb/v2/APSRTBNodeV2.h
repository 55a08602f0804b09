// The preview dual-camera bokeh node of generation 2: the own preview dual-portrait library
// driven through the second-generation adapter. The adapter is one process-wide instance,
// shared by every node of this class (counted) and by the capture side under m_Mutex. The
// calibration, stream and camera-image readers, the dump switches and the sample files are
// the generation-0 node's.
#pragma once

#include <cstdint>
#include <mutex>

#include "DIZExport.h"
#include "dizcommon/DIZGeometry.h"

#include "rtb/v0/APSRTBNode.h"
#include "rtb/v2/APSRTBDepth.h"
#include "rtb/v2/APSRTBRecordsV2.h"

struct Image;
namespace android {

class DIZAlgoBase_V2;

// Worker threads the library reports at init (264 bytes, written by the library).
struct RTBWorkerThreads {
    int32_t uxValue;
    int32_t count;
    int32_t tids[64];
};
static_assert(sizeof(RTBWorkerThreads) == 264, "264-byte thread record");

class APSRTBNodeV2 : public APSRTBNode {
public:
    APSRTBNodeV2() { m_calibRule = 2; }
    // Drops this node's share of the adapter when uninit did not.
    ~APSRTBNodeV2() override;

    static DIZAlgoNode* create(DIZNodeCreateInfo* info);
    static int initialize(DIZNodeCreateInfo* info);
    static int destroy(int value) { return value; }
    // The capture side's depth fetch and reference render with the shared instance (m_Mutex).
    static DIZ_EXPORT int rtbGetPreviewDepth(depth_map_data* depth);
    static DIZ_EXPORT int rtbQuickProcess(quickProcessInputParam& input);
    static void debugRtbDepthMap(rtb::rtb_depth_info_t& map, const char* name, int quick);

    bool isProcessOnInputMem() override { return true; }
    int getPriority() override { return -2; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    // doCancel is generation 0's: 0, or -1 without a frame record.

    int doRTBInit(AlgoPreviewProcessData* frame);
    void updInitializeParams(AlgoPreviewProcessData* frame);
    // The camera image information the library is handed (this generation's rules, not generation 0's).
    void getCameraImageInfoV2();
    void parseRtbParams(AlgoPreviewProcessData* frame);
    bool isNeedUpdParams(AlgoPreviewProcessData* frame);
    int doRTBDeInit();
    void setRtbWorkerThreadUx(bool on);

    // Frame step pieces; images are the locked master, slave and output planes.
    int configRTBMsg(AlgoPreviewProcessData* frame, rtb::rtb_process_params_v2_t* params, int32_t* message,
                     DizBufferPlanes* images);
    int doRTBProcess(rtb::rtb_process_params_v2_t* params, DizBufferPlanes* images, int count);
    int fillBokehRetMsg(int32_t* message, rtb::rtb_process_params_v2_t* params);
    int filterMsg(int rc, int32_t* message);
    void occlusionDetect(rtb::rtb_process_params_v2_t* params, DizBufferPlanes* images, int32_t* masterResult,
                         int32_t* slaveResult, bool lowLight);
    // Blur intensity and f-number of the frame into the process record.
    void getBlurIntensity(AlgoPreviewProcessData* frame);
    int getBlurIntensity(int scene, int width, int distance);
    int adjustBlurLevelDynamic(rtb::rtb_process_params_v2_t* params);
    void getFnum(int level);
    // The frame's metadata into the process record: -1 without metadata on input 0, else what
    // the motion samples' hand-over answers.
    int getInputMetaData(AlgoPreviewProcessData* frame, BokehMetaData* meta);
    void fillFocusRect(AlgoPreviewProcessData* frame, InputMetadataBokehDIZ* record, BokehMetaData* meta,
                       uint32_t entry);
    void fillMasterFaceInfo(AlgoPreviewProcessData* frame, BokehMetaData* meta);
    void fillSlaveFaceInfo(AlgoPreviewProcessData* frame, InputMetadataBokehDIZ* record, uint32_t entry);
    // The 2x in-sensor zoom test; unlike generation 0 only the result list of sensor modes counts.
    bool isPortrait2xIZOOM(AlgoPreviewProcessData* frame);
    // The face-angle bucket; a NaN angle gives 90.
    int getFaceOri(float angle);
    void fillRtbZoomCropInfo(rtb::zoom_ratio_t& zoom, float ratio, APSRECT& rect);
    // The frame's gyro, OIS and AF DAC samples to the library: 0, or -1 without metadata.
    int setRtbOISParams(AlgoPreviewProcessData* frame);
    // The camera's Hall coefficients from the JSON key's seven triples (by mode, 6x fallback 1).
    void getRtbHalCoeffData(AlgoPreviewProcessData* frame, paral::ConfigHalCoeff& out, const std::string& key);
    // Debug dumps under the host's dump folder (the count steps once per frame with a dump).
    int dumpRtb(rtb::image_data_t* image, int index, int frameNumber, std::string name);
    void dumpFrameImage(rtb::image_data_t* image, int frameNumber, const char* name, const char* pointerLine);
    int dumpPreviewParamTxt(AlgoPreviewProcessData* frame);
    void fillImagedata(rtb::image_data_t& image, DizBufferPlanes& planes);
    void formatConvert(DizBufferPlanes& planes, rtb::image_data_t* image);

    // ---- Class statics, shared with the capture side ----
    static std::mutex m_Mutex;
    static DIZAlgoBase_V2* gBokehPreivew;
    static int32_t gBokehPreivewRefs;  // nodes holding gBokehPreivew (under m_Mutex)

    // ---- Node state (read by tests) ----
    bool m_holdsAdapter = false;  // this node counts in gBokehPreivewRefs
    uint32_t m_rtbEngineInitialized = 0;
    calibData_t m_calib{};  // init releases its own; a frame's re-read stays until the next one or the uninit
    int32_t m_calibType = 0;
    int32_t m_initMode = 0;
    uint8_t m_isIzoomMode = 0;
    uint8_t m_isUpdParams = 0;
    uint8_t m_isFromCameraExtension = 0;
    int32_t m_logLevel = 0;
    void* m_dataCallback = nullptr;  // the host's data callback of the init frame
    RTBWorkerThreads m_workerThreads{};
    rtb::rtb_process_params_v2_t m_paramsV2{};
    uint32_t m_occlusionFrames = 0;
    BokehMetaData m_frameMeta{};  // the metadata reader's record, zeroed each frame
    // The OIS hand-over (the master's samples are in m_oisX, m_oisY, m_oisTs).
    rtb::rtb_ois_block_v2_t m_oisBlockV2{};
    float m_slaveOisX[100] = {};
    float m_slaveOisY[100] = {};
    uint64_t m_slaveOisTs[100] = {};
};

// The 6x-fallback state of the last frame seen.
extern uint8_t g_fallbackStatus;

// The tunable blur table shared by the generation-2 nodes (13 rows of 28).
extern int32_t g_rtbV2BlurTable[13][28];

// The image record's format code of a host format: 7 P010, 1 YUV 420 888, 0 any other.
int32_t rtbV2FormatCode(uint32_t hostFormat);
// A library image from locked planes: 0, or 1 for a null argument; an unknown format leaves
// only the header words.
int rtbV2PrepareImage(DizBufferPlanes* planes, ::Image* image);

}  // namespace android
