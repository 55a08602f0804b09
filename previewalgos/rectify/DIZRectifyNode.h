// The distortion rectify node ("preview_rectify"): corrects the lens distortion of ultra-wide
// preview frames in place. The correction libraries are loaded and the engine is prepared on an
// init thread; the first frame after it started waits for it. Two engines: the ArcSoft one fed
// with maps the own library computes (useArcForPreview non-zero), or the own library alone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "AsvlOffscreen.h"
#include "DIZAlgoNode.h"
#include "rectify/RectifyConfig.h"

struct DizBufferPlanes;
namespace dcshot {
struct WDCImage;
}

namespace android {

struct DizRectifyLibHandle;
struct DizRectifyTavroLib;
struct RectifyParam;

// The faces handed to the ArcSoft engine: count (0 to 10), ten rectangles of left, top, right,
// bottom, ten orientations.
struct __tag_ARC_DC_FACE {
    int32_t faceCount = 0;
    int32_t* rects = nullptr;
    int32_t* i32faceOrient = nullptr;
};

struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
};

class DIZRectifyNode : public DIZAlgoNode {
public:
    static DIZRectifyNode* create(DIZNodeCreateInfo* info);
    static void destroy(int) {}
    DIZRectifyNode() = default;
    ~DIZRectifyNode() override;

    bool isProcessOnInputMem() override { return true; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    bool isNeedRectify(AlgoPreviewProcessData* frame, size_t entryIndex);
    static int32_t convertToArcsoftOrientation(int32_t degrees);

    int rectifyRegister(AlgoPreviewProcessData* frame);
    int rectifyUnregister(AlgoPreviewProcessData* frame);
    int rectifyProcess(AlgoPreviewProcessData* frame);

    int rectifyLoadLibArc(DizRectifyLibHandle* handle);
    int rectifyLoadLibTavro();
    int rectifyPrepareParam(AlgoPreviewProcessData* frame, DizRectifyLibHandle* handle);
    int rectifyPrepareArcsoftParam(AlgoPreviewProcessData* frame, DizRectifyLibHandle* handle);
    int rectifyInitArc(AlgoPreviewProcessData* frame, DizRectifyLibHandle* handle);
    int rectifyInitTavro(AlgoPreviewProcessData* frame, DizRectifyLibHandle* handle);
    static int rectifyDestroyParam(RectifyParam* param);

    int prepareFaceInfo(camera_metadata* metadata, PictureSize imageSize, PictureSize sensorSize,
                        __tag_ARC_DC_FACE* faces, int32_t frameIndex);
    int updataROI(camera_metadata* metadata, __tag_ARC_DC_FACE* faces, PictureSize imageSize, PictureSize sensorSize,
                  int32_t frameIndex);
    void rectifyPrepareImage(const DizBufferPlanes& planes, fusion::ASVLOffscreen& image);
    void rectifyPrepareImage(const DizBufferPlanes& planes, dcshot::WDCImage& image);

    // Inspection (tests).
    int32_t registrationResult() const { return mRegisterResult.load(std::memory_order_acquire); }
    const RectifyConfig& config() const { return mConfig; }
    int32_t mapMode() const { return mMapMode; }
    const __tag_ARC_DC_FACE& faces() const { return mFaces; }

private:
    void initThreadRun();
    void releaseInitThread();

    DizRectifyLibHandle* mRectifyLibHandle = nullptr;
    DizRectifyTavroLib* mDCLibHandle = nullptr;
    std::atomic<int32_t> mRegisterResult{-1};
    RectifyConfig mConfig;
    int32_t mRectifyEnable = 1;
    int32_t mSatRectifyEnable = 0;
    std::thread mInitThread;
    bool mInitWaitPending = false;  // an init thread started and no frame has waited for it yet
    AlgoPreviewProcessData* mFrameCopy = nullptr;
    uint32_t mInitDoneCount = 0;
    std::mutex mInitMutex;
    std::condition_variable mInitCond;
    __tag_ARC_DC_FACE mFaces;
    int32_t mLastFrameIndex = 0;
    int32_t mMapMode = 1;
};

}  // namespace android
