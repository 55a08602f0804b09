// The face attribute node ("preview_fad"): tracks up to four faces per preview frame with a
// face SDK loaded on an init thread, estimates age and gender on an attribute thread, and
// hands a per-frame face record to the preview face beauty node through fillFaceData.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "APSFADGeometry.h"
#include "DIZAlgoNode.h"

namespace android {

// One entry of the face SDK's attribute results as the node keeps them.
struct FADAttrResult {
    int32_t gender = 0;  // class x 100
    int32_t age = 0;
    int32_t words[2] = {};
    int32_t smile = 0;
};

// The face SDK's entry points and the hand-off to the attribute thread.
struct FADLibInfo {
    void* libHandle = nullptr;
    void* tracker = nullptr;
    void* attrDetector = nullptr;
    int32_t faceCount = 0;
    int32_t attrWidth = 0;
    int32_t attrHeight = 0;
    int32_t attrFaceCount = 0;
    void* trackerInUse = nullptr;
    void* attrDetectorInUse = nullptr;
    void* attrFaces = nullptr;       // handed to the attribute thread, which releases them
    uint8_t* attr_Buff = nullptr;    // luma copy of the hand-off
    size_t attrBuffSize = 0;
    FADAttrResult* tz_face_attr = nullptr;
    std::thread attrThread;
    bool busy = false;
    std::mutex lock;
    std::condition_variable cond;
    bool frameReady = false;
    bool exitRequest = false;
    int32_t attrThreadEnabled = 0;
    void* attrResults = nullptr;     // 64 bytes: 4 results of 16 bytes

    const char* (*cv_face_algorithm_info)() = nullptr;
    const char* (*cv_face_get_version)() = nullptr;
    void* cv_face_detect_get_threshold = nullptr;
    void* cv_face_detect_set_threshold = nullptr;
    void* cv_face_destroy_detector = nullptr;
    void* cv_face_detect = nullptr;
    void* cv_face_release_detector_result = nullptr;
    int (*cv_face_create_tracker)(void** handle, const char* model, unsigned config) = nullptr;
    int (*cv_face_destroy_tracker)(void* handle) = nullptr;
    int (*cv_face_track)(void* handle, const unsigned char* image, int format, int width, int height, int stride,
                         int orientation, void** faces, int* count) = nullptr;
    void* cv_face_reset_tracker = nullptr;
    void (*cv_face_release_tracker_result)(void* faces, int count) = nullptr;
    int (*cv_face_track_set_detect_face_cnt_limit)(void* handle, int limit, int* previous) = nullptr;
    int (*cv_face_track_set_detect_interval)(void* handle, int interval, int* previous) = nullptr;
    void* cv_face_track_set_alignment_threshold = nullptr;
    void* cv_face_create_attribute_detector = nullptr;
    void* cv_face_attribute_detector_detect = nullptr;
    void* cv_face_destroy_attribute_detector = nullptr;
    int (*cv_face_create_matrix_attribute_detector)(void** handle, const char* model, unsigned config) = nullptr;
    int (*cv_face_matrix_attribute_detect)(void* handle, const unsigned char* image, int format, int width, int height,
                                           int stride, const void* faces, int count, void** results,
                                           int resultCount) = nullptr;
    int (*cv_face_destroy_matrix_attribute_detector)(void* handle) = nullptr;
    void (*cv_face_open_log)(bool enable) = nullptr;
};

// The per-frame result: the frame index and the record of "com.tavro.fb.face.info".
struct FADResult {
    int32_t frameIndex = 0;
    face_data_app_new_t faces;
};

class APSFADNode : public DIZAlgoNode {
public:
    // Null while another face attribute node lives (the engine exists once per process).
    static APSFADNode* create(DIZNodeCreateInfo* info);

    APSFADNode();
    ~APSFADNode() override;

    bool isProcessOnInputMem() override { return true; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData*) override { return 0; }

    static void* initThread(void* node);
    int doFADInit();
    int loadFADlib(void* libInfo);
    int setFADInitConfig(void* config);
    static void* face_attr_thread_loop(void* unused);
    int clearFADLibInfo(AlgoPreviewProcessData* frame);
    int runFAD(const FDPerFrameSettings* settings, CVFaceROIInformation* roi, FDSWEngineFrameInfo* frameInfo);
    static int setFADFrameSkip(FDPerFrameSettings* settings);
    int calcuLipColor(DizBufferPlanes& planes, CVFaceROIInformation* roi, int32_t* out);

    // The face beauty node's read of the latest result: writes "com.tavro.fb.face.info".
    DIZ_EXPORT static int fillFaceData(AlgoPreviewProcessData* frame);

    // Results kept at most: the lag and a few more.
    static size_t queueLimit();
    static size_t queueSize();  // tests
    static int cachedNum();

private:
    uint32_t m_faceFrameCnt = 0;
    std::atomic<bool> m_initDone{false};
    std::atomic<bool> m_skipNextFrame{false};
    uint32_t m_cameraId = 0;
    uint32_t m_previewWidth = 0;
    uint32_t m_previewHeight = 0;
    std::thread m_initThread;
};

}  // namespace android
