// The preview dual-camera bokeh node of generation 1: the 14-entry edition of the library, its
// table and instance owned by the node (no class mutex, nothing shared with the capture side).
// The calibration, tag readers, message rules and dump switches are the generation-0 node's.
#pragma once

#include <cstdint>

#include "rtb/v0/APSRTBNode.h"
#include "APSRTBRecordsV1.h"

namespace android {

// The library's entry table: slot 0 the library handle, then the entries in slot order.
struct RTBFuncTableV1 {
    void* libHandle;                                                    // 0
    int (*rtbInitialize)(void** handle, int mode);                       // 1
    int (*rtbGetVersion)(void* h, void* record);                         // 2
    int (*rtbSetLogLevel)(void* h, int level);                           // 3
    int (*rtbSetCalibData)(void* h, int type, void* calib);              // 4
    int (*rtbSetCameraImageInfo)(void* h, void* info);                   // 5
    int (*rtbSetInputRotation)(void* h, int degrees);                    // 6
    int (*rtbdvAridoEffect)(void* h, void* master, void* slave, void* depth, void* output, void* focusAndBlur,
                            int* confidence);                            // 7
    int (*rtbdeInitialize)(void** handle);                               // 8
    void* rtbReset;                                                      // 9
    int (*rtbOcclusionDetect)(void* h, void* master, void* slave, int32_t* masterRet, int32_t* slaveRet,
                              int lowLight);                             // 10
    void* rtbGetCalibData;                                               // 11
    void* unused12;                                                      // 12
    int (*rtbSetBackgroundSaturation)(void* h, int saturation);          // 13
};
static_assert(sizeof(RTBFuncTableV1) == 14 * sizeof(void*), "14 slots");

class APSRTBNodeV1 : public APSRTBNode {
public:
    APSRTBNodeV1();
    ~APSRTBNodeV1() override;

    static DIZAlgoNode* create(DIZNodeCreateInfo* info);
    static int initialize(DIZNodeCreateInfo* info);
    static int destroy(int value) { return value; }
    // This generation renders no reference frames.
    static int rtbQuickProcess(void* master, void* refocusParameters, long long timestamp, void* output);

    int getPriority() override { return DIZAlgoNode::getPriority(); }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;

    int doLoadLibrary(AlgoPreviewProcessData* frame);
    int doUnloadLibrary();
    int doRTBInit(AlgoPreviewProcessData* frame);
    int doRTBDeInit();

    // Metadata of the frame into the process record (always 0).
    int getInputMetaData(AlgoPreviewProcessData* frame, BokehMetaData* meta);
    int getCameraStreamInfo(AlgoPreviewProcessData* frame, rtb::image_data_t_v1* master, rtb::image_data_t_v1* slave,
                            rtb::image_data_t_v1* output);
    int getCameraImageInfo(AlgoPreviewProcessData* frame);

    int configRTBMsg(AlgoPreviewProcessData* frame, rtb::rtb_process_params_t_v1* params, int32_t* message);
    int fillBokehRetMsg(int32_t* message, rtb::rtb_process_params_t_v1* params);
    int filterMsg(int rc, int32_t* message, rtb::rtb_process_params_t_v1* params);
    int doRTBProcess(rtb::rtb_process_params_t_v1* params);
    int configAlogProcessParams(rtb::rtb_process_params_t_v1* params);
    int getBlurIntensity(int scene, int width, int distance);
    // Bounded like generation 0's copy: never past either image's planes.
    int copyImage(rtb::image_data_t_v1* dst, rtb::image_data_t_v1* src);
    // The parameter text of the frame (master, focus, blur and crop lines).
    int dumpPreviewParamTxt(AlgoPreviewProcessData* frame);
    // Count dumps only: this generation has no extra dumps.
    void dumpFrameImage(rtb::image_data_t* image, int frameNumber, const char* name, const char* pointerLine);

    // Consecutive covered results of this generation's mono-portrait check.
    static std::atomic<int32_t> s_coveredCount;

    // ---- Node state (read by tests) ----
    RTBFuncTableV1* m_funcTable = nullptr;
    void* m_algoHandle = nullptr;  // this node's instance
    rtb::rtb_process_params_t_v1 m_paramsV1{};
    int32_t m_calibType = 0;
    uint32_t m_focusType = 0;  // 2 touch focus
};

// The generation-1 tuning row (rewritten by every init) and the last occlusion results.
extern int32_t g_rtbParamsV1[21];
extern int32_t g_masterOcclusionRetV1;
extern int32_t g_slaveOcclusionRetV1;

}  // namespace android
