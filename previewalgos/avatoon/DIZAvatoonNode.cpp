// The avatar node: the wrapper library and its init thread, the per-frame state machine over the
// application's avatar text, the load and render calls, and the library's load callback.
#include "DIZAvatoonNode.h"

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <new>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "avatoon/AvatoonOrientation.h"

namespace android {

// Decides for each frame whether to skip it, load an avatar or render one into the preview. doInit
// opens the wrapper library, the first frame through stateMachine starts its initialisation on a
// thread, and later frames compare the application's text with the remembered one. The outcome is
// passed in mByPass and mNeedUpdateAvator, from which doProcess picks load or render. The library
// reports a finished load through a callback without arguments, so the node is found through the
// static mThis. While mLoadStatus is not 2, frames are delivered without avatar work.
std::atomic<DIZAvatoonNode*> DIZAvatoonNode::mThis{nullptr};
// Raised by stateMachine and lowered by the next render that locks its image, so one request
// affects one rendered frame even if a load comes in between.
std::atomic<bool> DIZAvatoonNode::mIsDiscardCurrFrame{false};

namespace {

constexpr const char* kAvFile = "DIZAvatoonNode.cpp";

// Only these two spellings match; "Null" would be taken as an avatar text.
bool nullWord(const std::string& s) { return s == "NULL" || s == "null"; }

long long avatoonMicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

DIZAvatoonNode* DIZAvatoonNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZAvatoonNode>(info, kAvFile, __LINE__);
}

// The newest node becomes the one the callback reaches.
DIZAvatoonNode::DIZAvatoonNode() {
    mThis.store(this);
    mIsDiscardCurrFrame.store(false);
}

DIZAvatoonNode::~DIZAvatoonNode() {
    // A callback arriving after this node is gone finds no node rather than a dangling one.
    DIZAvatoonNode* self = this;
    // Clears the pointer only if it is still this node; a node created later keeps its
    // registration.
    mThis.compare_exchange_strong(self, nullptr);
    // A node released without uninit still ends its init thread and its library.
    if (mInitThread.joinable()) mInitThread.join();
    // After a doUninit mLib is already null, and this just sets the two states to 0 again.
    avatoonUnregister();
}

// Called by the library. Status 2 lets frames into the state machine again, and preload state 2
// makes further "init" texts skip.
void DIZAvatoonNode::avatarLoadCallBack() {
    DIZ_LOGI(ALGO_AVATOON, "avatarLoadCallBack");
    DIZAvatoonNode* node = mThis.load();
    if (node == nullptr) return;
    node->mLoadStatus.store(2);
    node->mPreloadState.store(2);
}

// Keeps a library that is already loaded, so repeated calls open it once. On failure mLib is null
// again, which stateMachine and doProcess test before using it.
int DIZAvatoonNode::avatoonRegister() {
    if (mLib != nullptr) return 0;
    mLib = avatoon::newLib();
    if (mLib == nullptr) {
        DIZ_LOGE(ALGO_AVATOON, "avatoonRegister malloc DizAvatoonLibHandle failed!");
        return -1;
    }
    mLib->library = dizfs::dlopen(avatoon::kWrapperLibrary, RTLD_LAZY | RTLD_NODELETE);
    bool ok = mLib->library != nullptr;
    if (!ok) DIZ_LOGE(ALGO_AVATOON, "dlopen failed %s", dlerror());
    // After the first failure the remaining calls do nothing, so a failed dlopen never leads to a
    // dlsym on a null handle and only the first missing name is logged.
    const auto bind = [&](auto& slot, const char* name) {
        if (!ok) return;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dizfs::dlsym(mLib->library, name));
        if (slot == nullptr) {
            const char* e = dlerror();
            DIZ_LOGE(ALGO_AVATOON, "dlsym %s failed %s", name, e != nullptr ? e : "");
            ok = false;
        }
    };
    bind(mLib->fuWrapperInit, "fuWrapperInit");
    bind(mLib->fuWrapperPreprocess, "fuWrapperPreprocess");
    bind(mLib->fuWrapperDoprocess, "fuWrapperDoprocess");
    bind(mLib->fuWrapperUnint, "fuWrapperUnint");
    if (!ok) {
        DIZ_LOGE(ALGO_AVATOON, "avatoonLoadLib failed!");
        avatoon::releaseLib(mLib);
        mLib = nullptr;
        return -1;
    }
    return 0;
}

// The init thread must have been joined: it calls through mLib and sets mInitDone, which decides
// here whether the wrapper has anything to shut down.
void DIZAvatoonNode::avatoonUnregister() {
    if (mLib != nullptr) {
        if (mInitDone.load() == 1 && mLib->fuWrapperUnint != nullptr) mLib->fuWrapperUnint();
        avatoon::releaseLib(mLib);
        mLib = nullptr;
    }
    // Both at 0 is the condition on which stateMachine starts a new initialisation.
    mInitDone.store(0);
    mInitState.store(0);
}

int DIZAvatoonNode::doInit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AVATOON, "input param is NULL");
        return -22;
    }
    AutoMemCalculator memory("avatoonNode");
    DIZAlgoNode::doInit(frame);
    const int rc = avatoonRegister();
    // Set even when the library failed to load. doProcess leaves out the avatar work once two
    // frames are queued, well before this limit.
    setProcessQueueMaxLength(4);
    return rc;
}

int DIZAvatoonNode::avatoonInit() {
    // Assigning to a joinable std::thread would end the process; an init that was already started
    // counts as success.
    if (mInitThread.joinable()) return 0;
    try {
        mInitThread = std::thread([this] { initThreadFuWrapper(); });
    } catch (...) {
        // std::thread throws when the system cannot start a thread; the caller turns this into
        // init state 2.
        return -1;
    }
    return 0;
}

// Runs beside the frame path, which looks only at the two atomics until the state is 3. A failure
// leaves state 2, which stateMachine never retries; only avatoonUnregister resets it.
void DIZAvatoonNode::initThreadFuWrapper() {
    const auto start = std::chrono::steady_clock::now();
    const int rc = mLib->fuWrapperInit(avatoon::kResourceFolder, avatoon::kInitValue);
    if (rc == 0) {
        // Stored before the state, so a frame that sees 3 also finds mInitDone at 1.
        mInitDone.store(1);
        mInitState.store(3);
    } else {
        DIZ_LOGE(ALGO_AVATOON, "m_fuWrapperInit failed,ret =  %d", rc);
        mInitState.store(2);
    }
    DIZ_LOGI(ALGO_AVATOON, "avatoon Init time: %lld", avatoonMicrosSince(start));
}

void DIZAvatoonNode::takeAvatar(const std::string& text) {
    // The buffer holds 8191 characters: a longer text is cut.
    const size_t n = text.size() < kAvatarTextMax ? text.size() : kAvatarTextMax;
    std::memcpy(mAvatarText, text.data(), n);
    mAvatarText[n] = '\0';
    // The full text is remembered even when the buffer got a cut one. Compared with the cut text,
    // an unchanged long text would look new on each frame.
    mCurrentAvatar = text;
}

// Answers through two flags: bypass without update skips the frame, bypass with update loads
// without rendering, and no bypass renders, with or without a new text. For example, text A being
// shown and then "null" gives status 1; A again gives 4 and renders at once, while B gives 5 and
// is loaded first. B directly after A gives 3 and rendering goes on.
void DIZAvatoonNode::stateMachine(AlgoPreviewProcessData* frame) {
    mFirstLoad = false;
    mPreloadRequest = false;
    const std::string v = frame->pParamsHolder != nullptr ? frame->pParamsHolder->getValue("avatar_json_info") : "";
    // Met by the first frame only. That frame is skipped, and so are the following ones until the
    // thread has answered.
    if (mInitDone.load() == 0 && mInitState.load() == 0) {
        // "Started" is written before the thread runs: its own answer (3 or 2) must not be
        // overwritten by it.
        mInitState.store(1);
        if (mLib == nullptr || avatoonInit() != 0) mInitState.store(2);
        mByPass = true;
        mNeedUpdateAvator = false;
        return;
    }
    // 1 is still running and 2 has failed; in both cases the frame is skipped.
    if (mInitState.load() != 3) {
        mByPass = true;
        mNeedUpdateAvator = false;
        return;
    }
    // "init" asks for a load ahead of the first real text. Only the first such frame requests it;
    // mCurrentAvatar is not touched, so the text that follows is still judged as new.
    if (v == "init") {
        const int32_t preload = mPreloadState.load();
        if (preload == 0) {
            mByPass = true;
            mNeedUpdateAvator = true;
            mPreloadRequest = true;
            return;
        }
        if (preload == 1 || preload == 2) {
            mByPass = true;
            mNeedUpdateAvator = false;
            return;
        }
    }
    // The remembered text stays in mCurrentAvatar, and status 1 records that it is switched off,
    // so its return can be recognised below.
    if (nullWord(v)) {
        mAvatarStatus = nullWord(mCurrentAvatar) ? 0 : 1;
        mByPass = true;
        mNeedUpdateAvator = false;
        return;
    }
    // No avatar so far: this frame loads the text, and the same text on a later frame renders.
    if (nullWord(mCurrentAvatar)) {
        mAvatarStatus = 2;
        mByPass = true;
        mNeedUpdateAvator = true;
        mFirstLoad = true;
        takeAvatar(v);
        return;
    }
    if (v == mCurrentAvatar) {
        // Coming back from switched off, the first render goes to a copy of the frame.
        if (mAvatarStatus == 1) mIsDiscardCurrFrame.store(true);
        mAvatarStatus = 4;
        mByPass = false;
        mNeedUpdateAvator = false;
        return;
    }
    // A different text after a switch-off is loaded before anything is rendered. The raised
    // discard flag waits for the first render after that load.
    if (mAvatarStatus == 1) {
        mAvatarStatus = 5;
        mByPass = true;
        mNeedUpdateAvator = true;
        takeAvatar(v);
        mIsDiscardCurrFrame.store(true);
    } else {
        mAvatarStatus = 3;
        mByPass = false;
        mNeedUpdateAvator = true;
        takeAvatar(v);
    }
}

// The record starts zeroed, so fields that load and render do not set go out as 0. It is null when
// memory runs out, and both callers then leave the frame alone. Needs the flags stateMachine has
// just set.
std::unique_ptr<AvatoonPreInfo> DIZAvatoonNode::preInfo(const DizBufferPlanes& planes, int32_t orientation) {
    std::unique_ptr<AvatoonPreInfo> info(new (std::nothrow) AvatoonPreInfo());
    if (info == nullptr) return info;
    info->orientation = orientation;
    info->width = int32_t(planes.width);
    info->height = int32_t(planes.height);
    info->lensFacing = mLensFacing;
    info->needUpdate = mNeedUpdateAvator ? 1 : 0;
    std::memcpy(info->avatar, mAvatarText, sizeof(info->avatar));
    // The text goes to the library once.
    std::memset(mAvatarText, 0, sizeof(mAvatarText));
    return info;
}

void DIZAvatoonNode::load(AlgoPreviewProcessData* frame, int32_t orientation) {
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, 51);
    if (!lock.ok()) return;
    std::unique_ptr<AvatoonPreInfo> info = preInfo(lock.planes(), orientation);
    if (info == nullptr) return;
    info->firstLoad = mFirstLoad ? 1 : 0;
    info->callback = &DIZAvatoonNode::avatarLoadCallBack;
    // A preload is marked as such and carries no update. State 1 makes the "init" frames that
    // follow skip instead of asking again.
    if (mPreloadRequest) {
        mPreloadRequest = false;
        info->needUpdate = 0;
        mPreloadState.store(1);
        info->preload = 1;
    }
    // Written before the call, because the callback may arrive during it. Written afterwards, it
    // could replace the callback's 2 with 1, and no later frame would get past the test in
    // doProcess.
    mLoadStatus.store(1);
    mLib->fuWrapperPreprocess(info.get());
    DIZ_LOGD(ALGO_AVATOON, "trigger load avatar from cancel model base on async");
}

// Hands the library the text and flags first and the image after that, both while the buffer is
// locked.
void DIZAvatoonNode::render(AlgoPreviewProcessData* frame, int32_t orientation) {
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, 51);
    if (!lock.ok()) return;
    DizBufferPlanes& planes = lock.planes();
    std::unique_ptr<AvatoonPreInfo> info = preInfo(planes, orientation);
    if (info == nullptr) return;
    info->renderWidth = info->width;
    info->renderHeight = info->height;
    const int32_t stride = int32_t(planes.planes[0].rowStride);
    const int32_t scanline = int32_t(planes.planes[0].scanline);
    AvatoonRenderInfo r{};
    r.format = planes.format == 17 ? 4 : 2;
    r.width = int32_t(planes.width);
    r.height = int32_t(planes.height);
    r.stride = stride;
    r.scanline = scanline;
    // Reads and lowers the flag in one step.
    if (mIsDiscardCurrFrame.exchange(false)) {
        DIZ_LOGE(ALGO_AVATOON, "kesmarot discard curr frame");
        // Luma plus half as much chroma: stride 1920 and scanline 1088 give 3133440 bytes.
        const size_t bytes = size_t(stride) * size_t(scanline) * 3 / 2;
        const auto* luma = static_cast<const uint8_t*>(planes.planes[0].data);
        // Reads no further than the locked extent. The resize fills a shortfall with zeros, so the
        // chroma pointer set below always lies inside the copy.
        mFrameCopy.assign(luma, luma + (bytes < lock.extent() ? bytes : lock.extent()));
        mFrameCopy.resize(bytes, 0);
        info->isDiscardCopy = 1;
        // The library now works on the copy, and the frame's own image goes on without the avatar.
        r.luma = mFrameCopy.data();
        r.chroma = mFrameCopy.data() + size_t(stride) * size_t(scanline);
    } else {
        r.luma = static_cast<uint8_t*>(planes.planes[0].data);
        r.chroma = static_cast<uint8_t*>(planes.planes[1].data);
    }
    mLib->fuWrapperPreprocess(info.get());
    DIZ_LOGI(ALGO_AVATOON, "in-format=%d, w=%d, h=%d, size=%d, stride=%d, scanline=%d, Y_addr=%p, UV_addr=%p", r.format,
             r.width, r.height, int(planes.size), r.stride, r.scanline, static_cast<void*>(r.luma),
             static_cast<void*>(r.chroma));
    const auto start = std::chrono::steady_clock::now();
    // The preview form of the render call: the record alone (the count word is 0).
    const int rc = mLib->fuWrapperDoprocess(&r, 0);
    if (rc != 0) DIZ_LOGE(ALGO_AVATOON, "process failed,ret = %d", rc);
    lock.unlock();
    DIZ_LOGI(ALGO_AVATOON, "avatoon Process time: %lld", avatoonMicrosSince(start));
}

// Each frame that is not null is delivered, whether it was skipped, loaded from or rendered,
// provided there is a pipeline.
int DIZAvatoonNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("doProcess");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AVATOON, "input param is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_AVATOON, "process frameIndex: %d, frameId: %lld, timestamp: %lld", frame->frameNumber,
             frame->inputImages.empty() ? 0LL : static_cast<long long>(frame->inputImages[0].frameId),
             static_cast<long long>(frame->identity));
    DIZ_LOGI(ALGO_AVATOON, "avatar load status = %d", mLoadStatus.load());
    const int queue = getProcessQueueLength();
    DIZ_LOGI(ALGO_AVATOON, "avatoon queue length %d", queue);
    // With two or more frames waiting, the avatar work is left out so that the queue can drain.
    // The state machine does not run either, so a text change is noticed on a later frame.
    if (queue >= 2) {
        frame->faceBeautyFlag = 1;
    } else if (mLoadStatus.load() == 2 && !frame->inputImages.empty()) {
        stateMachine(frame);
        DIZ_LOGI(ALGO_AVATOON, "status=%d, mByPass=%d, mNeedUpdateAvator=%d,mInitState=%d", mAvatarStatus, mByPass,
                 mNeedUpdateAvator, mInitState.load());
        // -1 goes to the library when the frame's metadata has no orientation.
        int32_t orientation = -1;
        if (auto* v = static_cast<const int32_t*>(
                getMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, "com.tavro.preview.orientation"))) {
            orientation = *v;
            avatoon::storeOrientation(orientation);
            DIZ_LOGI(ALGO_AVATOON, "get meta data, orientation: %d", orientation);
        } else {
            DIZ_LOGE(ALGO_AVATOON, "get meta data failed");
        }
        // Camera 1 gives 0, every other id gives 1.
        mLensFacing = frame->cameraId != 1 ? 1 : 0;
        DIZ_LOGI(ALGO_AVATOON, "mLensFacing:%d", mLensFacing);
        if (mByPass && !mNeedUpdateAvator) {
            DIZ_LOGI(ALGO_AVATOON, "skip frame, frameIndex:%d", frame->frameNumber);
        } else if (mLib != nullptr && mByPass) {
            load(frame, orientation);
        } else if (mLib != nullptr) {
            render(frame, orientation);
        }
    }
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    return 0;
}

// Takes a decision of its own, apart from stateMachine: it compares with mLastMetaText instead of
// mCurrentAvatar and sets the same two flags and the same text buffer.
int DIZAvatoonNode::getAlgoMetaData(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) return -22;
    const std::string v = frame->pParamsHolder != nullptr ? frame->pParamsHolder->getValue("avatar_json_info") : "";
    // "NULL", "null" and "init" have four characters each, so none of them counts as an avatar
    // here.
    if (v.size() > 4) {
        mByPass = false;
        DIZ_LOGI(ALGO_AVATOON, "avatorString is [%s]", v.c_str());
        if (v != mLastMetaText) {
            mNeedUpdateAvator = true;
            const size_t n = v.size() < kAvatarTextMax ? v.size() : kAvatarTextMax;
            std::memcpy(mAvatarText, v.data(), n);
            mAvatarText[n] = '\0';
            DIZ_LOGI(ALGO_AVATOON, "ready to updata avator");
        } else {
            mNeedUpdateAvator = false;
            DIZ_LOGI(ALGO_AVATOON, "no need to updata avator");
        }
    } else {
        mByPass = true;
        DIZ_LOGI(ALGO_AVATOON, "mByPass:%d", mByPass);
    }
    // Remembered for short texts too, so an avatar that returns after "null" counts as changed and
    // is sent again.
    mLastMetaText = v;
    return 0;
}

// A null frame returns before anything is released; the destructor then ends the thread and the
// library.
int DIZAvatoonNode::doUninit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AVATOON, "input param is NULL");
        return -22;
    }
    // Joined first, because the thread calls through mLib, which avatoonUnregister frees.
    if (mInitThread.joinable()) mInitThread.join();
    DIZAlgoNode::doUninit(frame);
    avatoonUnregister();
    return 0;
}

int DIZAvatoonNode::doCancel(AlgoPreviewProcessData*) {
    DIZ_LOGI(ALGO_AVATOON, "DIZAvatoonNode docancel");
    return 0;
}

}  // namespace android
