// The hand gesture node: enable test with low-light thinning, the detector library on an init
// thread, 10-bit frames converted to NV21, the gesture key.
#include "DIZGestureNode.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

namespace {

// Runs a hand detector on preview frames and reports what it finds as text under "GESTURE_TYPE".
// getEnable decides whether a frame takes part; the first one to reach doProcess starts a thread
// that runs doGestureInit, and frames pass through undetected until mInitStatus is set. From then
// on doProcess converts 10-bit input to NV21 if needed, calls the detector and reads its result
// bytes. The init thread fills the function pointers, handle, parameters and model flags without a
// lock, so doProcess may use them only after it has seen mInitStatus true. doUninit joins that
// thread before it releases anything.
constexpr const char* kFile = "DIZGestureNode.cpp";
constexpr const char* kLibrary = "/odm/lib64/libeffect_custom.so";
constexpr int kHandBytes = 344;
// The count follows two hand records of 344 bytes each: 2 * 344 = 688.
constexpr int kCountOffset = 688;

// One model file and the type number handed to the detector with it. The types are single bits,
// and the detection config in doProcess is a sum of them.
struct Model {
    int type;
    const char* path;
};
// The order matters because doGestureInit picks entries by index: 0 to 2 are loaded without a
// presence test, 3 and 4 only as a pair, and 5 only when that pair is there.
constexpr Model kModels[] = {
    {1, "/odm/etc/camera/gesture/tt_hand_det_v11.0.model"},
    {2, "/odm/etc/camera/gesture/tt_hand_box_reg_v12.0.model"},
    {4, "/odm/etc/camera/gesture/tt_hand_gesture_v11.1.model"},
    {8, "/odm/etc/camera/gesture/tt_hand_kp_v6.0.model"},
    {64, "/odm/etc/camera/gesture/tt_hand_lr_v3.0.model"},
    {256, "/odm/etc/camera/gesture/tt_hand_shouxinbei_v1.0.model"},
};

bool exists(const char* path) { return dizfs::access(path, F_OK) == 0; }

bool isP010(uint32_t format) { return format == 54 || format == 0x7FA30C0A; }

// Element i of a JSON value (the host store holds each key in the type its reader reads).
template <typename T>
T jsonItem(const void* data, size_t i) {
    // Elements are 4 bytes apart, so T has to be a 4-byte type; i = 1 reads bytes 4 to 7. The copy
    // avoids any demand on the alignment of data.
    T v{};
    std::memcpy(&v, static_cast<const uint8_t*>(data) + 4 * i, sizeof(v));
    return v;
}

}  // namespace

DIZGestureNode* DIZGestureNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZGestureNode>(info, kFile, __LINE__);
}

// A node released without uninit still ends its init thread, detector, library and buffer.
DIZGestureNode::~DIZGestureNode() {
    // The join comes first because the init thread may still be writing the handle and library
    // pointers tested below, and destroying a joinable std::thread ends the process.
    if (mInitThread.joinable()) mInitThread.join();
    if (mHandle != nullptr && mFuncDetectDestroy != nullptr) mFuncDetectDestroy(mHandle);
    if (mLibrary != nullptr) dizfs::dlclose(mLibrary);
    if (mNv21Buffer != nullptr) DIZMemTrace::HardwareBuff::release(mNv21Buffer, kFile, __LINE__);
}

// Combines the "gesture_enable" parameter, the base class's answer and frame thinning. The
// thinning settings are atomic because the init thread may store them while this runs; until it
// does, the period is 0 and no frame is thinned out.
bool DIZGestureNode::getEnable(AlgoPreviewProcessData* frame) {
    const bool enabled = frame != nullptr && frame->pParamsHolder != nullptr &&
                         frame->pParamsHolder->get<bool>("gesture_enable", false);
    DIZ_LOGD(ALGO_GESTURE, "gestureEnable = %d", enabled);
    bool skip = false;
    int lux = 0;
    const int32_t period = mSkipFrameNum.load(std::memory_order_acquire);
    if (period != 0 && frame != nullptr) {
        float* aec = frame->inputImages.empty()
                         ? nullptr
                         : static_cast<float*>(getMetaData(frame->inputImages[0].metadata, frame->vendorTagMap,
                                                           "com.qti.chi.statsaec.AecLux"));
        if (aec != nullptr) {
            // Rounds to the nearest whole number for positive values: 349.6 becomes 350, which is
            // not below the default threshold of 350. Without the metadata lux stays 0, so a
            // positive threshold still leads to thinning.
            lux = int(*aec + 0.5f);
        } else {
            DIZ_LOGD(ALGO_GESTURE, "get meta com.qti.chi.statsaec.AecLux is null");
        }
        // Only frames whose number is a multiple of the period are kept: with a period of 3,
        // frames 0, 3 and 6 run while 1, 2, 4 and 5 are skipped.
        if (lux < mLuxThreshold.load(std::memory_order_acquire)) skip = frame->frameNumber % period != 0;
    }
    DIZ_LOGD(ALGO_GESTURE, "get luxIdx: %d, isSkipFrame: %d", lux, skip);
    // The base class is asked first, so its test runs for every frame, including those this node
    // turns down.
    return DIZAlgoNode::getEnable(frame) && enabled && !skip;
}

// Loads nothing and only rejects a null frame; the slow library and model loading is left to the
// thread that doProcess starts.
int DIZGestureNode::doInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_GESTURE, "E");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_GESTURE, "input param is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_GESTURE, "X, init no process, init Run only on the first frame");
    return 0;
}

// Stops no work: an init thread that is already running carries on, and doUninit or the destructor
// joins it.
int DIZGestureNode::doCancel(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_GESTURE, "E doCancel");
    if (frame == nullptr) {
        DIZ_LOGI(ALGO_GESTURE, "input param is NULL");
        return -22;
    }
    return 0;
}

// Turns the JPEG orientation into quarter turns for the detector, 90 degrees giving 1 and 270
// giving 3. The result is also kept in mOrientation, which doProcess passes on. The frame must not
// be null.
int DIZGestureNode::getOrientation(AlgoPreviewProcessData* frame) {
    void* data = nullptr;
    camera_metadata* meta = frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
    // A frame without input images takes this path too, since its metadata pointer is then null;
    // the answer is 3 whatever the camera.
    if (meta == nullptr || DIZMetadata::getMetadata(meta, ANDROID_JPEG_ORIENTATION, &data) != 0 || data == nullptr) {
        DIZ_LOGE(ALGO_GESTURE, "get meta data failed");
        mOrientation = 3;
        return mOrientation;
    }
    int32_t degrees = 0;
    std::memcpy(&degrees, data, sizeof(degrees));
    DIZ_LOGD(ALGO_GESTURE, "get meta data, orientation: %d, cameraId = %d", degrees, frame->cameraId);
    switch (degrees) {
        case 0: mOrientation = 0; break;
        case 90: mOrientation = 1; break;
        case 180: mOrientation = 2; break;
        case 270: mOrientation = 3; break;
        // Any other angle, such as 45, falls back on the camera: 3 for camera 1 and 1 for the
        // rest.
        default: mOrientation = frame->cameraId == 1 ? 3 : 1; break;
    }
    DIZ_LOGD(ALGO_GESTURE, "current platfrom mOrientation = %d", mOrientation);
    return mOrientation;
}

// Opens the detector library and binds the five functions used here. It succeeds only if all are
// found; otherwise the library is closed again and mLibrary is null.
bool DIZGestureNode::loadLibrary() {
    DIZ_LOGI(ALGO_GESTURE, "Gesture loadLibrary E");
    // Clears any earlier loader error, so that the text logged below belongs to this load.
    dlerror();
    // RTLD_NODELETE keeps the library's code mapped after dlclose.
    mLibrary = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (mLibrary == nullptr) {
        const char* e = dlerror();
        DIZ_LOGE(ALGO_GESTURE, "dlopen error %s.", e != nullptr ? e : "");
        return false;
    }
    // The cast takes its type from the member passed in, so the declarations in the class decide
    // each function's signature; dlsym cannot check that they match the library.
    auto bind = [this](const char* name, auto& fn) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(mLibrary, name));
        return fn != nullptr;
    };
    if (bind("bef_effect_ai_hand_detect_create", mFuncDetectCreate) &&
        bind("bef_effect_ai_hand_detect_setmodel", mFuncDetectSetmodel) &&
        bind("bef_effect_ai_hand_detect_setparam", mFuncDetectSetparam) &&
        bind("bef_effect_ai_hand_detect", mFuncDetect) && bind("bef_effect_ai_hand_detect_destroy", mFuncDetectDestroy))
        return true;
    const char* e = dlerror();
    DIZ_LOGE(ALGO_GESTURE, "dlopen error %s.", e != nullptr ? e : "");
    dizfs::dlclose(mLibrary);
    mLibrary = nullptr;
    return false;
}

// Runs on the init thread: library, settings, detector, models, then parameters. Models and
// parameters need the handle from the create call, and mInitStatus is set at the very end. The
// frame argument is not used.
int DIZGestureNode::doGestureInit(AlgoPreviewProcessData*) {
    DIZTraceScope trace("DIZGestureNode::doGestureInit");
    DIZ_LOGI(ALGO_GESTURE, "INIT E");
    if (!loadLibrary()) {
        DIZ_LOGE(ALGO_GESTURE, "ERROR: load library failed!");
        return -1;
    }
    const char* key = "com.tavro.diz.params.gesture";
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, "");
    if (data != nullptr && count > 0) {
        float* fields = &mParams.maxHandNum;
        // Walks the Params members as consecutive floats, so their order must match the JSON
        // array. A shorter array leaves the later defaults alone: three values replace the first
        // three and detectionFreq stays 2.0. Values beyond the seventh are ignored.
        for (size_t i = 0; i < count && i < 7; ++i) fields[i] = jsonItem<float>(data, i);
        DIZ_LOGI(ALGO_GESTURE,
                 "count: %lu, maxHandNum = %f, clsSmoothFactor = %f, narutoGesture = %f, detectionFreq: %f, "
                 "delayFrameCount = %f, scaling: %f",
                 static_cast<unsigned long>(count), mParams.maxHandNum, mParams.clsSmoothFactor, mParams.narutoGesture,
                 mParams.detectionFreq, mParams.delayFrameCount, mParams.scaling);
    } else {
        DIZ_LOGI(ALGO_GESTURE, "get %s failed", key);
    }
    key = "com.tavro.diz.params.gesture.skip.frame";
    DIZJsonParser::getJsonMetadata(key, &data, &count, "");
    if (data != nullptr && count >= 1) {
        mSkipFrameNum.store(jsonItem<int32_t>(data, 0), std::memory_order_release);
        // With a single value only the period changes and the threshold keeps its default of 350.
        if (count >= 2) mLuxThreshold.store(jsonItem<int32_t>(data, 1), std::memory_order_release);
        DIZ_LOGI(ALGO_GESTURE, "mSkipFrameNum: %d, lux threshold: %d", mSkipFrameNum.load(), mLuxThreshold.load());
    } else {
        DIZ_LOGD(ALGO_GESTURE, "com.tavro.diz.params.gesture.skip.frame is not config");
    }
    int rc = mFuncDetectCreate(&mHandle, 0);
    if (rc != 0) {
        // A handle the library handed back anyway stays for doUninit to destroy.
        DIZ_LOGE(ALGO_GESTURE, "hand_detect_create fail ret = %d", rc);
        return -1;
    }
    for (int i = 0; i < 3; ++i) {
        rc = mFuncDetectSetmodel(mHandle, kModels[i].type, kModels[i].path);
        if (i == 2 && rc != 0) DIZ_LOGE(ALGO_GESTURE, "hand_detect_setmodel fail ret = %d", rc);
    }
    // These models are optional. The flags set here record which files were present and later
    // select the detection config.
    if (exists(kModels[3].path) && exists(kModels[4].path)) {
        for (int i = 3; i < 5; ++i) {
            rc = mFuncDetectSetmodel(mHandle, kModels[i].type, kModels[i].path);
            DIZ_LOGD(ALGO_GESTURE, "hand_detect_setmodel %s ret = %d", kModels[i].path, rc);
        }
        mKeyPointModels = true;
        if (exists(kModels[5].path)) {
            rc = mFuncDetectSetmodel(mHandle, kModels[5].type, kModels[5].path);
            DIZ_LOGD(ALGO_GESTURE, "hand_detect_setmodel %s ret = %d", kModels[5].path, rc);
            mShouxinbeiModel = true;
        }
    }
    mFuncDetectSetparam(mHandle, 2, mParams.maxHandNum);
    mFuncDetectSetparam(mHandle, 4, mParams.clsSmoothFactor);
    mFuncDetectSetparam(mHandle, 12, mParams.narutoGesture);
    rc = mFuncDetectSetparam(mHandle, 14, mParams.detectionFreq);
    // Zero means the side limit is not set, and parameter 22 is then not sent to the detector.
    if (mParams.detectionMaxSide != 0.0f) {
        rc = mFuncDetectSetparam(mHandle, 22, mParams.detectionMaxSide);
        DIZ_LOGI(ALGO_GESTURE, "detectionMaxSide %f", mParams.detectionMaxSide);
    }
    if (rc != 0) DIZ_LOGE(ALGO_GESTURE, "hand_detect_setparam fail ret = %d", rc);
    // The result of this call is only logged; it has no part in whether the node becomes ready.
    if (mKeyPointModels) {
        const int two = mFuncDetectSetparam(mHandle, 10, 1.0f);
        DIZ_LOGD(ALGO_GESTURE, "mFuncDetectSetparam BEF_HAND_IS_USE_DOUBLE_GESTURE ret = %d", two);
    }
    DIZ_LOGI(ALGO_GESTURE, "INIT X, ret = %d, mHandle = %p, mInitStatus = %d", rc, mHandle, rc == 0);
    // The release store pairs with the acquire load in doProcess, making everything written above
    // visible to the frame thread. Setting the flag any earlier would let a frame use a
    // half-prepared detector.
    if (rc == 0) mInitStatus.store(true, std::memory_order_release);
    return 0;
}

// The memory calculator lives until the routine returns, so its scope spans the whole of
// doGestureInit.
void* DIZGestureNode::gestureInitThreadRoutine(void* node) {
    AutoMemCalculator memory("gestureNode");
    static_cast<DIZGestureNode*>(node)->doGestureInit(nullptr);
    return nullptr;
}

int DIZGestureNode::doProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_GESTURE, "input param is NULL");
        return -22;
    }
    DIZTraceScope trace("DIZGestureNode::doProcess");
    const bool ready = mInitStatus.load(std::memory_order_acquire);
    DIZ_LOGI(ALGO_GESTURE, "E frameIdx: %d, mInitStatus = %d, mInitThread = %lu", frame->frameNumber, ready,
             static_cast<unsigned long>(mInitThread.joinable()));
    // A finished thread stays joinable until it is joined, so a failed init is not started again
    // on each frame; frames keep passing through until doUninit has joined it.
    if (!ready && !mInitThread.joinable()) {
        DIZ_LOGI(ALGO_GESTURE, "gesture thread create");
        mInitThread = std::thread([this] { gestureInitThreadRoutine(this); });
    } else if (ready && mInitThread.joinable()) {
        DIZ_LOGI(ALGO_GESTURE, "gesture thread join");
        // Happens once, on the first frame that sees the flag set. The thread has little left to
        // do by then, so the wait is short.
        mInitThread.join();
    }
    if (!ready) {
        if (!frame->inputImages.empty() && !frame->outputImages.empty())
            std::swap(frame->inputImages[0], frame->outputImages[0]);
        DIZ_LOGI(ALGO_GESTURE, "DIZGestureNode is not inited, bypass");
        return 0;
    }
    if (frame->inputImages.empty()) return -22;
    void* input = frame->inputImages[0].imageBuffer;
    DizBufferDesc desc;
    desc.reset();
    camDizBufferDesc(input, &desc);
    void* detection = input;
    if (isP010(desc.format)) {
        NodeBufferLock source(input, 51);
        if (!source.ok()) return 0;
        const DizBufferPlanes& s = source.planes();
        // Allocated on the first 10-bit frame and reused for later ones until doUninit or the
        // destructor releases it. If allocation fails, the frame goes on without a gesture and the
        // next 10-bit frame tries again.
        if (mNv21Buffer == nullptr &&
            DIZMemTrace::HardwareBuff::allocate(s.width, s.height, 17, &mNv21Buffer, 0x20003, kFile, __LINE__) != 0) {
            DIZ_LOGE(ALGO_GESTURE, "nv21 buffer allocation failed: frame %d not detected", frame->frameNumber);
            mNv21Buffer = nullptr;
            return 0;
        }
        NodeBufferLock target(mNv21Buffer, 3);
        if (!target.ok()) return 0;
        const DizBufferPlanes& d = target.planes();
        DIZ_LOGI(ALGO_GESTURE, "nv21 stride %d, scanline %d ,bufferPlanes.width %d , bufferPlanes.height %d",
                 d.planes[0].rowStride, d.planes[0].scanline, s.width, s.height);
        // Source and target each bring their own stride and scanline, because the two buffers may
        // be padded differently.
        DIZFormatConverter::p010MSB2NV21(s.planes[0].data, d.planes[0].data, int(s.width), int(s.height),
                                         int(s.planes[0].rowStride), int(s.planes[0].scanline),
                                         int(d.planes[0].rowStride), int(d.planes[0].scanline));
        // Both conversion locks end here, before mNv21Buffer is locked again for detection.
        target.unlock();
        source.unlock();
        DIZ_LOGI(ALGO_GESTURE, "10 bit to 8-bit conversion successful");
        detection = mNv21Buffer;
    }
    NodeBufferLock image(detection, 51);
    if (!image.ok()) return 0;
    const DizBufferPlanes& p = image.planes();
    // A converted frame arrives here as format 17, the one its buffer was allocated with, and so
    // uses detector format 7.
    if (p.format == 17) {
        mImageFmt = 7;
    } else if (p.format == 35) {
        mImageFmt = 6;
    } else if (isP010(p.format)) {
        DIZ_LOGE(ALGO_GESTURE, "ERROR: get image failed!");
    } else {
        DIZ_LOGI(ALGO_GESTURE, "buffer format (0x%x) is not supported!", p.format);
        return -22;
    }
    getOrientation(frame);
    // Sums of the model types: 7 is 1 + 2 + 4, 79 adds 8 and 64, and 271 is 1 + 2 + 4 + 8 + 256.
    const unsigned long long config = mShouxinbeiModel ? 271 : (mKeyPointModels ? 79 : 7);
    // The library writes two hand records and the hand count after them; an std::array so a read
    // past the end aborts.
    std::array<uint8_t, kCountOffset + 8> result{};
    DIZ_LOGD(ALGO_GESTURE,
             "planes[0].data = %p, mImageFmt = %d, sizeWidth = %d, sizeHeight = %d, mOrientation = %d, detectionConfig "
             "= %llu",
             p.planes[0].data, mImageFmt, p.planes[0].rowStride, p.planes[0].scanline, mOrientation, config);
    // Width and stride both receive rowStride and height receives scanline, so the detector is
    // given the padded size of the plane. The two float settings are passed as integers: the
    // defaults become 4 and 3.
    mFuncDetect(mHandle, static_cast<const unsigned char*>(p.planes[0].data), mImageFmt, int(p.planes[0].rowStride),
                int(p.planes[0].scanline), int(p.planes[0].rowStride), mOrientation, config, result.data(),
                dizcommon::saturatedInt32(mParams.delayFrameCount), dizcommon::saturatedInt32(mParams.scaling));
    // The result buffer starts zeroed, so if the detector writes nothing the count reads 0 and no
    // key is added. Each hand's action sits 20 bytes into its record, at offsets 20 and 364.
    int32_t count = 0;
    int32_t actions[2] = {};
    std::memcpy(&count, &result[kCountOffset], sizeof(count));
    std::memcpy(&actions[0], &result[20], sizeof(int32_t));
    std::memcpy(&actions[1], &result[kHandBytes + 20], sizeof(int32_t));
    if (count == 1) {
        DIZ_LOGI(ALGO_GESTURE, "[gesture_b]p_hands[0],hand_count = %d,action = %d", count, actions[0]);
        // Zero counts as a gesture and is written as "0"; only negative actions are dropped.
        if (actions[0] >= 0) {
            appendToVector(frame->params176, "GESTURE_TYPE", std::to_string(actions[0]));
            DIZ_LOGD(ALGO_GESTURE, "save GESTURE_TYPE to Vector action = %d", actions[0]);
        } else {
            DIZ_LOGI(ALGO_GESTURE, "[gesture_b]p_hands[0],hand_count = %d,action = %d,action_type is fail", count,
                     actions[0]);
        }
    } else if (count == 2) {
        DIZ_LOGI(ALGO_GESTURE, "[gesture_b],hand_count = %d,gestureType1 = %d,gestureType2 = %d", count, actions[0],
                 actions[1]);
        // With two hands only action 5 is reported, and one hand showing it is enough: 2 and 5
        // give "5", while 2 and 2 give nothing.
        if (actions[0] == 5 || actions[1] == 5) {
            appendToVector(frame->params176, "GESTURE_TYPE", "5");
            DIZ_LOGD(ALGO_GESTURE, "save GESTURE_TYPE to Vector action = BEF_TT_HAND_GESTURE_HAND_OPEN");
        } else {
            DIZ_LOGI(ALGO_GESTURE, "[gesture_b], hand_count = %d, Hand is not open", count);
        }
    } else {
        DIZ_LOGI(ALGO_GESTURE, "[byte]hand_count = %d", count);
    }
    image.unlock();
    DIZ_LOGI(ALGO_GESTURE, "X frameIdx: %d", frame->frameNumber);
    return 0;
}

// Releases in the reverse order of loading and nulls each pointer, so the destructor does not
// release it a second time. A null frame returns before anything is released, which leaves the
// work to the destructor.
int DIZGestureNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_GESTURE, "E");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_GESTURE, "input param is NULL");
        return -22;
    }
    // Must come before the flag is cleared, as a thread still running could set it to true again
    // afterwards.
    if (mInitThread.joinable()) mInitThread.join();
    // A frame after this finds the node not initialised, never the destroyed detector.
    mInitStatus.store(false, std::memory_order_release);
    if (mHandle != nullptr) {
        // The detector is destroyed while the library is still open, because the destroy function
        // lives in that library.
        mFuncDetectDestroy(mHandle);
        mHandle = nullptr;
        DIZ_LOGE(ALGO_GESTURE, "Gesture releaseRes succeed");
    } else {
        DIZ_LOGE(ALGO_GESTURE, "Gesture releaseRes X, mHandle == nullptr");
    }
    if (mLibrary != nullptr) {
        dizfs::dlclose(mLibrary);
        mLibrary = nullptr;
    }
    if (mNv21Buffer != nullptr) {
        DIZMemTrace::HardwareBuff::release(mNv21Buffer, kFile, __LINE__);
        mNv21Buffer = nullptr;
    }
    DIZ_LOGI(ALGO_GESTURE, "X");
    return 0;
}

}  // namespace android
