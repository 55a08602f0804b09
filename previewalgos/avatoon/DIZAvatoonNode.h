// The avatar node ("preview_avatoon"): renders the application's avatar over preview frames in
// place with the face-avatar wrapper library, initialised on a thread of the node's own; avatar
// loads run inside the library, which reports their end through a callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DIZAlgoNode.h"
#include "avatoon/AvatoonLib.h"

namespace android {

// The pre-process record of fuWrapperPreprocess (8240 bytes).
struct AvatoonPreInfo {
    int32_t orientation;
    uint8_t isDiscardCopy;
    uint8_t reserved5[3];
    int32_t width;
    int32_t height;
    int32_t renderWidth;
    int32_t renderHeight;
    int32_t lensFacing;
    uint8_t needUpdate;
    uint8_t firstLoad;
    char avatar[8192];
    uint8_t reserved8222[2];
    void (*callback)();
    uint8_t preload;
    uint8_t reserved8233[7];
};
static_assert(sizeof(AvatoonPreInfo) == 8240, "AvatoonPreInfo");
static_assert(offsetof(AvatoonPreInfo, callback) == 8224, "AvatoonPreInfo callback");

// The render record of fuWrapperDoprocess (40 bytes).
struct AvatoonRenderInfo {
    uint8_t* luma;
    uint8_t* chroma;
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t reserved36;
};
static_assert(sizeof(AvatoonRenderInfo) == 40, "AvatoonRenderInfo");

class DIZAvatoonNode : public DIZAlgoNode {
public:
    static constexpr size_t kAvatarTextMax = 8191;

    static DIZAvatoonNode* create(DIZNodeCreateInfo* info);
    static void destroy(int) {}
    DIZAvatoonNode();
    ~DIZAvatoonNode() override;

    bool isProcessOnInputMem() override { return true; }
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    // Called by the library when an avatar load has finished.
    static void avatarLoadCallBack();
    int getAlgoMetaData(AlgoPreviewProcessData* frame);

    int32_t initState() const { return mInitState.load(); }
    int32_t avatarStatus() const { return mAvatarStatus; }
    int32_t loadStatus() const { return mLoadStatus.load(); }
    bool byPass() const { return mByPass; }

private:
    static std::atomic<DIZAvatoonNode*> mThis;
    static std::atomic<bool> mIsDiscardCurrFrame;

    int avatoonRegister();
    void avatoonUnregister();
    int avatoonInit();
    void initThreadFuWrapper();
    void stateMachine(AlgoPreviewProcessData* frame);
    void takeAvatar(const std::string& text);
    void render(AlgoPreviewProcessData* frame, int32_t orientation);
    void load(AlgoPreviewProcessData* frame, int32_t orientation);
    // A zeroed pre-process record with the fields both paths fill; takes the avatar text.
    std::unique_ptr<AvatoonPreInfo> preInfo(const DizBufferPlanes& planes, int32_t orientation);

    DizAvatoonLibHandle* mLib = nullptr;
    std::atomic<int32_t> mInitDone{0};
    std::thread mInitThread;
    int32_t mLensFacing = 1;
    bool mByPass = true;
    bool mNeedUpdateAvator = false;
    bool mFirstLoad = false;
    bool mPreloadRequest = false;
    std::atomic<int32_t> mPreloadState{0};
    char mAvatarText[kAvatarTextMax + 1] = {};
    std::vector<uint8_t> mFrameCopy;
    std::string mLastMetaText;
    std::string mCurrentAvatar = "NULL";
    std::atomic<int32_t> mLoadStatus{2};
    int32_t mAvatarStatus = 0;
    std::atomic<int32_t> mInitState{0};
};

}  // namespace android
