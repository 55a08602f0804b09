// The auto composition node: enable test, library on an init thread, the frame path that hands a
// new tap's image to the worker or publishes the worker's rectangle, teardown.
#include "DIZAutoCompositionNode.h"

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "DIZAlgoPipeline.h"
#include "DIZAutoFocusCropLib.h"
#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

// Moves one tap at a time from the frame path to a worker and brings the answer back on a later
// frame. tryProcess starts the load, initLibrary fills mLib and starts the worker, and from then
// on doProcess and the worker meet only through the members under mDataMutex and the wake-up count
// under mSignalMutex. A mResult that is not all zero means a rectangle waits to be published.
// Where both mutexes are needed, mDataMutex is taken first. doUninit undoes the load in the order
// init thread, worker, library, because each of them uses the next.
constexpr const char* kAutoCompositionFile = "DIZAutoCompositionNode.cpp";
constexpr const char* kAutoFocusCropLibrary = "/odm/lib64/libAutoFocusCrop.so";
constexpr const char* kCropModel = "/odm/etc/camera/model/auto_crop_model.tflite";
constexpr const char* kDetectModel = "/odm/etc/camera/model/obj_det.tflite";
constexpr uint32_t kFormatP010 = 0x36;

bool frameFlag(AlgoPreviewProcessData* frame, const char* key) {
    return frame->pParamsHolder != nullptr && frame->pParamsHolder->get<bool>(key, false);
}

// A missing holder or key reads as 0, so a frame without tap coordinates yields (0, 0), which
// doProcess takes as no tap.
int frameInt(AlgoPreviewProcessData* frame, const char* key) {
    return frame->pParamsHolder != nullptr ? frame->pParamsHolder->get<int>(key, 0) : 0;
}

// The frame leaves with its input image as its output.
void exchangeEntries(AlgoPreviewProcessData* frame) {
    // Both lists must have an entry; otherwise the frame keeps its images as they are.
    if (!frame->inputImages.empty() && !frame->outputImages.empty())
        std::swap(frame->inputImages[0], frame->outputImages[0]);
}

// The locked image as tightly packed rows (luma, then half as many chroma rows), the layout the
// worker reads; a tracked block the caller owns, null when the view lacks the planes.
uint8_t* packImage(const DizBufferPlanes& p, size_t* size) {
    const size_t width = p.width;
    const size_t height = p.height;
    const auto* luma = static_cast<const uint8_t*>(p.planes[0].data);
    if (luma == nullptr || width == 0 || height == 0 || p.planes[0].rowStride < width) return nullptr;
    const uint8_t* chroma = static_cast<const uint8_t*>(p.planes[1].data);
    size_t chromaStride = p.planes[1].rowStride;
    // Without a chroma pointer of its own, the chroma is taken to follow the luma in one block,
    // after all its rows with their padding: a stride of 1024 and a scanline of 768 put it at byte
    // 786432.
    if (chroma == nullptr) {
        chroma = luma + size_t(p.planes[0].rowStride) * p.planes[0].scanline;
        chromaStride = p.planes[0].rowStride;
    }
    if (chromaStride < width) return nullptr;
    *size = width * height + width * (height / 2);
    // A 640 x 480 image needs 307200 + 153600 = 460800 bytes. An odd height rounds down in the
    // size and in the chroma loop alike, so 5 luma rows go with 2 chroma rows and the copy stays
    // inside the block.
    auto* out = new (std::nothrow) uint8_t[*size];
    if (out == nullptr) return nullptr;
    // Entered in the memory trace under the block's address; releaseImage takes the entry out
    // again, so the block has to be freed there.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(out, *size, kAutoCompositionFile, __LINE__));
    for (size_t y = 0; y < height; ++y) std::memcpy(out + y * width, luma + y * p.planes[0].rowStride, width);
    for (size_t y = 0; y < height / 2; ++y)
        std::memcpy(out + width * height + y * width, chroma + y * chromaStride, width);
    return out;
}

}  // namespace

// On false the value is left untouched, so the caller's default stands.
bool autoCompositionJsonInt(const char* key, int32_t* value) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, "");
    if (data == nullptr || count < 1) return false;
    std::memcpy(value, data, sizeof(*value));
    return true;
}

DIZAutoCompositionNode* DIZAutoCompositionNode::create(DIZNodeCreateInfo* info) {
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "create node");
    return createTrackedNode<DIZAutoCompositionNode>(info, kAutoCompositionFile, __LINE__);
}

DIZAlgoNode* DIZAutoCompositionNodeCreate(DIZNodeCreateInfo* info) { return DIZAutoCompositionNode::create(info); }

DIZAutoCompositionNode::DIZAutoCompositionNode() { DIZ_LOGI(ALGO_AUTO_COMPOSITION, "init mutex"); }

// Destroying a std::thread that is still joinable ends the process, so both threads are tested
// along with the library. The null frame makes doUninit leave out the base class's part.
DIZAutoCompositionNode::~DIZAutoCompositionNode() {
    // A node torn down without doUninit still stops its threads and unloads the library.
    if (mInitThread.joinable() || mProcessThread.joinable() || mLib != nullptr) doUninit(nullptr);
    // Does nothing if the teardown has already dropped the image, because releaseImage nulls the
    // pointer.
    releaseImage();
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "destroy mutex");
}

// Either key enables the node, but only "ai_composition_open" also makes the worker recompose the
// box; doProcess passes that one on.
bool DIZAutoCompositionNode::getEnable(AlgoPreviewProcessData* frame) {
    if (!DIZAlgoNode::getEnable(frame) || frame == nullptr) return false;
    return frameFlag(frame, "ai_composition_open") || frameFlag(frame, "auto_composition_open");
}

// Returns false until the library is up. The mutex keeps two callers from both starting a load. A
// finished init thread stays joinable until doUninit joins it, so a failed load is not repeated on
// every frame; mInitTried does the same for the synchronous load, which has no thread.
bool DIZAutoCompositionNode::tryProcess(AlgoPreviewProcessData*) {
    std::lock_guard<std::mutex> lock(mNodeMutex);
    if (!mInitDone.load(std::memory_order_acquire) && !mInitThread.joinable() && !mInitTried) {
        // The debug switch for hosts that step frames: the library loads here and each tap's
        // pass runs in the frame path, its result still published by a later frame.
        mSynchronous = nodeDebugProperty("persist.camera.autozoom.sync") != 0;
        // The synchronous load completes inside this call, so the return below can already be true
        // for the same frame.
        if (mSynchronous) {
            mInitTried = true;
            initLibrary();
        }
        else
            mInitThread = std::thread([this] { initLibrary(); });
    }
    return mInitDone.load(std::memory_order_acquire);
}

int DIZAutoCompositionNode::doInit(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZAutoCompositionNode::doInit");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, "input param is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "DIZAutoCompositionNode::doInit E");
    AutoMemCalculator memory("autoComposition");
    int32_t priority = 0;
    if (autoCompositionJsonInt("com.tavro.diz.autocomposition.init.thread.priority", &priority))
        mInitThreadPriority = priority;
    const int previous = DIZCmdThread::getPriority();
    if (mInitThreadPriority != 0) DIZCmdThread::setPriority(mInitThreadPriority);
    if (mInitThreadPriority != 0) DIZCmdThread::setPriority(previous);
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "DIZAutoCompositionNode::doInit X");
    return 0;
}

int DIZAutoCompositionNode::doCancel(AlgoPreviewProcessData*) { return 0; }

// Fills the record the caller has allocated. The handle is stored only when all five entry points
// were found; on any failure it is closed here and the caller frees the record.
bool DIZAutoCompositionNode::loadLibrary() {
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "autoFocusCropLoadLib E");
    // Clears an earlier error, so that the text logged below belongs to this dlopen.
    dlerror();
    // RTLD_NODELETE keeps the library mapped after dlclose, so a later load finds its static data
    // as it was left.
    void* handle = dizfs::dlopen(kAutoFocusCropLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* e = dlerror();
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, "dlopen failed, %s", e != nullptr ? e : "");
        return false;
    }
    // The cast takes its type from the slot being filled, so a changed signature in
    // AutoFocusCropLib needs no change here. The chain below stops at the first name that is not
    // found.
    auto bind = [handle](const char* name, auto& fn) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dizfs::dlsym(handle, name));
        if (fn != nullptr) return true;
        const char* e = dlerror();
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, "load %s failed, %s", name, e != nullptr ? e : "");
        return false;
    };
    if (!bind("AutoFocusCrop_create", mLib->create) || !bind("AutoFocusCrop_destroy", mLib->destroy) ||
        !bind("AutoFocusCrop_init", mLib->init) || !bind("AutoFocusCrop_run", mLib->run) ||
        !bind("AutoFocusCrop_release", mLib->release)) {
        dizfs::dlclose(handle);
        return false;
    }
    mLib->handle = handle;
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "autoFocusCropLoadLib X");
    return true;
}

// Runs on the init thread, or inside tryProcess in synchronous mode. Every early return leaves
// mInitDone false, so tryProcess keeps answering false.
void DIZAutoCompositionNode::initLibrary() {
    AutoMemCalculator memory("DIZAutoCompositionNode");
    DIZTraceScope trace("DIZAutoCompositionNode::DIZAutoCompositionNodeInit");
    // The zeroed record matters: instance starts as null, which is how a failed create is noticed
    // below.
    mLib = static_cast<AutoFocusCropLib*>(
        DIZMemTrace::Native::calloc(1, sizeof(AutoFocusCropLib), kAutoCompositionFile, __LINE__));
    if (mLib == nullptr) {
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, "g_autoFocusCropLib malloc fail!");
        return;
    }
    if (!loadLibrary()) {
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, "autoFocusCropLoadLib fail!");
        DIZMemTrace::Native::free(mLib, kAutoCompositionFile, __LINE__);
        mLib = nullptr;
        return;
    }
    mLib->create(&mLib->instance);
    // The record and the open library stay in mLib here; doUninit closes and frees them and skips
    // the instance calls.
    if (mLib->instance == nullptr) {
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, "create fail!");
        return;
    }
    mLib->init(mLib->instance, kCropModel, kDetectModel, 4);
    // Set before the worker starts, because processingLoop returns at once when it finds mReady
    // false. The release order makes the filled mLib visible to a thread that reads the flag with
    // acquire.
    mReady.store(true, std::memory_order_release);
    mInitDone.store(true, std::memory_order_release);
    // A frame may hand over a tap before this thread first waits; mPending keeps that wake-up for
    // it.
    if (!mSynchronous && !mProcessThread.joinable()) mProcessThread = std::thread([this] { doProcessing(this); });
}

// The one place where the packed image is freed. Needs mDataMutex while the worker or the frame
// path may run; repeated calls do nothing.
void DIZAutoCompositionNode::releaseImage() {
    if (mYuvData == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mYuvData, kAutoCompositionFile, __LINE__));
    delete[] mYuvData;
    mYuvData = nullptr;
}

// Copies the input image for the worker (10-bit input converted to 8-bit first). The data
// mutex is held.
void DIZAutoCompositionNode::handOver(AlgoPreviewProcessData* frame) {
    NodeBufferLock input(frame->inputImages[0].imageBuffer, 0x33);
    if (!input.ok()) return;
    const DizBufferPlanes& p = input.planes();
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "FrameId %d, rowStride %d, colStride %d w %d h %d size %d", frame->frameNumber,
             p.planes[0].rowStride, p.planes[0].scanline, p.width, p.height, p.size);
    // An image the worker has not reached yet is dropped for the new one, so at most one is held.
    // The wake-up of the dropped image remains, and the pass it starts may find no image and
    // return early.
    releaseImage();
    size_t size = 0;
    void* tmp = nullptr;
    if (p.format == kFormatP010 &&
        DIZMemTrace::HardwareBuff::allocate(p.width, p.height, 17, &tmp, 0x20003, kAutoCompositionFile, __LINE__) ==
            0) {
        {
            // This lock goes out of scope before the buffer under it is released.
            NodeBufferLock converted(tmp, 0x30);
            if (converted.ok()) {
                const DizBufferPlanes& d = converted.planes();
                DIZFormatConverter::p010MSB2NV21(p.planes[0].data, d.planes[0].data, int(p.width), int(p.height),
                                                 int(p.planes[0].rowStride), int(p.planes[0].scanline),
                                                 int(d.planes[0].rowStride), int(d.planes[0].scanline));
                // Packing the converted picture removes its row padding and gives the worker a
                // block that outlives the temporary buffer.
                mYuvData = packImage(d, &size);
            }
        }
        DIZMemTrace::HardwareBuff::release(tmp, kAutoCompositionFile, __LINE__);
    } else {
        mYuvData = packImage(p, &size);
    }
    // Without an image there is nothing to wake the worker for.
    if (mYuvData == nullptr) return;
    mYuvWidth = int32_t(p.width);
    mYuvHeight = int32_t(p.height);
    mYuvSize = int64_t(size);
    // Taken while mDataMutex is held. The worker lets go of the signal mutex before it asks for
    // the data mutex, so the two threads cannot block each other.
    std::lock_guard<std::mutex> signal(mSignalMutex);
    // A notify without a waiter is lost, while the count stays and is seen at the next wait.
    ++mPending;
    mSignal.notify_one();
}

// A frame takes one of three ways: it passes because the worker is busy or there is no new tap, it
// publishes a waiting rectangle through deliverBuffer, or it hands its image over as a new tap.
// Publishing comes before the tap is looked at, so a frame that does it starts no pass.
int DIZAutoCompositionNode::doProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AUTO_COMPOSITION, "input param is NULL");
        return -22;
    }
    // Stored even if the worker is busy. The worker reads it after the library run, so the latest
    // frame's setting decides, not that of the tap's frame.
    mCompositionOpen.store(frameFlag(frame, "ai_composition_open"), std::memory_order_relaxed);
    // The worker holds this mutex for a whole pass, library run included; waiting for it would
    // stall the preview that long.
    std::unique_lock<std::mutex> data(mDataMutex, std::try_to_lock);
    if (!data.owns_lock()) {
        exchangeEntries(frame);
        return 0;
    }
    if (mResult.left != 0 || mResult.top != 0 || mResult.width != 0 || mResult.height != 0) {
        std::vector<std::string> values(4, "0");
        // The rectangle goes out as corners: left 100, top 50, width 200, height 300 become "100",
        // "50", "300", "350". A result marked invalid goes out as four "0" strings, so the
        // application still gets an answer.
        if (mResultValid) {
            values = {std::to_string(mResult.left), std::to_string(mResult.top),
                      std::to_string(mResult.left + mResult.width), std::to_string(mResult.top + mResult.height)};
        }
        appendToVector(frame->params176, "composition_app_rect", convertVector2String(values));
        // Back to all zero, so the rectangle is published once.
        mResult = {};
        // Released first, so the worker is not kept waiting during the pipeline call.
        data.unlock();
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
        return 0;
    }
    // A position equal to the last one taken counts as the same tap: (400, 300) repeated over ten
    // frames starts one pass.
    const int x = frameInt(frame, "auto_composition_click_x");
    const int y = frameInt(frame, "auto_composition_click_y");
    const int orientation = frameInt(frame, "auto_composition_device_orientation");
    // A frame without an input image has nothing to hand over: it passes and its tap waits.
    if ((x == 0 && y == 0) || (x == mTapX && y == mTapY) || frame->inputImages.empty()) {
        exchangeEntries(frame);
        return 0;
    }
    // Position, orientation and image are written under one hold of the mutex, so a pass sees them
    // together.
    mTapX = x;
    mTapY = y;
    mOrientation = orientation;
    handOver(frame);
    // No worker consumes the wake-up that handOver counted, so it is taken back before the pass
    // runs here. processPass needs the data mutex, which is still held.
    if (mSynchronous && mYuvData != nullptr) {
        {
            std::lock_guard<std::mutex> signal(mSignalMutex);
            mPending = 0;
        }
        processPass();
    }
    data.unlock();
    exchangeEntries(frame);
    return 0;
}

int DIZAutoCompositionNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "doUninit E");
    DIZTraceScope trace("DIZAutoCompositionNode::doUninit");
    // The init thread ends first, so that it cannot start the worker after the stop below.
    if (mInitThread.joinable()) mInitThread.join();
    mInitThread = std::thread();
    // Lets the next tryProcess load again in synchronous mode.
    mInitTried = false;
    // Cleared before the wake-up below. The other way round, the worker could use up the wake-up,
    // still see true and wait again, and the join would never return.
    mReady.store(false, std::memory_order_release);
    mInitDone.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> signal(mSignalMutex);
        // Counted without an image, just to get the worker out of its wait.
        ++mPending;
        mSignal.notify_one();
    }
    if (mProcessThread.joinable()) mProcessThread.join();
    // Wake-ups left unconsumed would start passes without an image after the next init.
    mPending = 0;
    // The worker clears the image and the result itself when it ends; in synchronous mode there is
    // none to do it.
    if (mSynchronous) {
        std::lock_guard<std::mutex> data(mDataMutex);
        releaseImage();
        mResult = {};
    }
    if (frame != nullptr) DIZAlgoNode::doUninit(frame);
    // Reached only after both joins, because a running pass calls through mLib.
    if (mLib != nullptr) {
        const int64_t start = getPresentTime();
        DIZ_LOGI(ALGO_AUTO_COMPOSITION, "%s start", "autoFocusCropLib release");
        if (mLib->instance != nullptr) {
            if (mLib->release != nullptr) mLib->release(mLib->instance);
            if (mLib->destroy != nullptr) mLib->destroy(mLib->instance);
        }
        DIZ_LOGI(ALGO_AUTO_COMPOSITION, "%s process_time %ld ms", "autoFocusCropLib release",
                 long(getPresentTime() - start));
        // Closed after the calls above, whose code lives in this library.
        dizfs::dlclose(mLib->handle);
        DIZMemTrace::Native::free(mLib, kAutoCompositionFile, __LINE__);
        mLib = nullptr;
    }
    DIZ_LOGI(ALGO_AUTO_COMPOSITION, "doUninit X");
    return 0;
}

}  // namespace android
