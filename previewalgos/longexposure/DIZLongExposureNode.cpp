// The long exposure node: the hand-held estimate, the engine instance per sequence with its sub
// mode and HDR-plus strength, the per-frame run, the crop keys and the capture's skip flag.
#include "DIZLongExposureNode.h"

#include <cstring>
#include <new>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "LongExposure.h"

namespace android {

// Runs one long-exposure sequence at a time through a LongExposure engine, with the result written
// into the input buffer itself. tryProcess gates each frame and, while capture is not enabled,
// trains the shared hand-held counter. doInit must come before doProcess, which fills the engine
// record, opens an instance on the first frame, runs the engine and closes the instance on the
// last frame. The scene, lux and hand-held choices are made at that opening and hold until the
// instance closes. Engine, descriptors and crop live from doInit to doUninit, the face block only
// within one doProcess call.
std::atomic<int32_t> DIZLongExposureNode::mIsHandFramesWhilePreview{DIZLongExposureNode::kHandHeldFrames};

namespace {

constexpr const char* kLenFile = "DIZLongExposureNode.cpp";

camera_metadata* lenMeta(AlgoPreviewProcessData* frame) {
    return frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
}

// On failure out is left untouched, so the value the caller put there beforehand serves as the
// default, such as 0 faces in doProcess.
bool lenVendor(AlgoPreviewProcessData* frame, const char* name, void* out, size_t bytes) {
    const void* v = readVendorRecord(lenMeta(frame), frame->vendorTagMap, name, bytes);
    if (v == nullptr) return false;
    std::memcpy(out, v, bytes);
    return true;
}

// The first four bytes are copied as they are, not converted, so the JSON entry must be held as an
// int32. def comes back when the lookup fails or the entry is empty.
int32_t lenJsonInt(const char* key, const std::string& sensor, int32_t def) {
    const void* v = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &count, sensor.c_str()) != 0 || v == nullptr || count == 0) return def;
    int32_t out = 0;
    std::memcpy(&out, v, sizeof(out));
    return out;
}

}  // namespace

DIZLongExposureNode* DIZLongExposureNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZLongExposureNode>(info, kLenFile, __LINE__);
}

// The counter is static, so building a node puts the estimate back to fully hand-held for the
// existing nodes too.
DIZLongExposureNode::DIZLongExposureNode() { mIsHandFramesWhilePreview.store(kHandHeldFrames); }

// Inside a destructor the virtual call resolves to this class's doUninit, and the null frame makes
// it skip the base class's part. After a normal doUninit both pointers are null, so nothing is
// released twice.
DIZLongExposureNode::~DIZLongExposureNode() {
    // A node torn down without doUninit still releases what doInit made.
    if (mEngine != nullptr || mInDesc != nullptr) doUninit(nullptr);
}

bool DIZLongExposureNode::tryProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "pParms is null");
        return false;
    }
    // The estimate moves only while the capture flag is off, so frames of an enabled capture leave
    // it as it was.
    if (!param<bool>(frame, "long_exposure_capture_enable", false)) {
        float gyro = 0.0f;
        if (lenVendor(frame, "com.tavro.gyroSqrCutom", &gyro, sizeof(gyro))) {
            // Bounded steps as one compare-and-swap each: two nodes never push the counter past
            // its bounds.
            int32_t v = mIsHandFramesWhilePreview.load();
            // Above 0.008 counts as motion and adds one, up to 12; anything else takes one off,
            // down to 0. A failed compare_exchange_weak reloads v, so the bound is tested against
            // the fresh value before each retry.
            if (double(gyro) > 0.008) {
                while (v < kHandHeldFrames && !mIsHandFramesWhilePreview.compare_exchange_weak(v, v + 1)) {
                }
            } else {
                while (v >= 1 && !mIsHandFramesWhilePreview.compare_exchange_weak(v, v - 1)) {
                }
            }
        } else {
            DIZ_LOGE(ALGO_LONGEXPOSURE, "com.tavro.gyroSqrCutom: fail get the gyrotag");
            // Without a gyro value the phone is taken as hand-held at once, not step by step.
            mIsHandFramesWhilePreview.store(kHandHeldFrames);
        }
        DIZ_LOGI(ALGO_LONGEXPOSURE, "com.tavro.gyroSqrCutom: %f, mIsHandFramesWhilePreview: %d, frameIndex: %d, mIsCaptureNode: %d",
                 double(gyro), mIsHandFramesWhilePreview.load(), frame->frameNumber, mIsCaptureNode);
    }
    return param<bool>(frame, "long_exposure_capture_enable", false);
}

// Can be called again without doUninit: the engine and the three buffers are kept when they exist,
// while the records are cleared and wired anew. After a -1 the buffers already made stay in the
// members for doUninit to release.
int DIZLongExposureNode::doInit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "input params nullptr");
        return -22;
    }
    AutoMemCalculator memory("longExposureNode");
    AutoTimeCalculater timer("DIZLongExposureNode::doInit");
    DIZTraceScope trace("DIZLongExposureNode::doInit");
    DIZAlgoNode::doInit(frame);
    // Must be settled before loadLib, which picks the capture or the preview library from it.
    mIsCaptureNode = mPipeline != nullptr && mPipeline->getName() == "pipeline_capture";
    if (mIsCaptureNode) DIZ_LOGI(ALGO_LONGEXPOSURE, "DIZLongExposureNode IS CAPTURE NODE");
    if (mEngine == nullptr) {
        mEngine = new (std::nothrow) LongExposure();
        if (mEngine != nullptr) {
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(mEngine, sizeof(LongExposure), kLenFile, __LINE__));
            mEngine->loadLib(mIsCaptureNode);
        }
    }
    // This also wipes the image and crop pointers, so they are set again below once the buffers
    // exist; the fill functions write through them without a check.
    std::memset(&mInputInfo, 0, sizeof(mInputInfo));
    std::memset(&mOutputInfo, 0, sizeof(mOutputInfo));
    if (mInDesc == nullptr) mInDesc = static_cast<PtImage*>(DIZMemTrace::Native::malloc(sizeof(PtImage), kLenFile, __LINE__));
    if (mCrop == nullptr) mCrop = static_cast<int32_t*>(DIZMemTrace::Native::malloc(4 * sizeof(int32_t), kLenFile, __LINE__));
    if (mOutDesc == nullptr) mOutDesc = static_cast<PtImage*>(DIZMemTrace::Native::malloc(sizeof(PtImage), kLenFile, __LINE__));
    if (mInDesc == nullptr || mCrop == nullptr || mOutDesc == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "malloc fail!");
        return -1;
    }
    // Only the crop must start zeroed; the descriptors are cleared too, the library reads only the planes in use.
    std::memset(mInDesc, 0, sizeof(PtImage));
    std::memset(mOutDesc, 0, sizeof(PtImage));
    std::memset(mCrop, 0, 4 * sizeof(int32_t));
    mInputInfo.image = mInDesc;
    mOutputInfo.image = mOutDesc;
    mOutputInfo.crop = mCrop;
    return 0;
}

// Chooses between two JSON values of the sensor: a plain strength, 0 when absent, and an 11-entry
// table indexed by scene and faces. The table is a member, so one that was loaded stays in use
// when a later lookup finds none.
float DIZLongExposureNode::hdrPlusStrength(const std::string& sensor, int32_t faces, int32_t scene) {
    float strength = 0.0f;
    const void* v = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata("LONG_EXPOSURE_HDR_PLUS", &v, &count, sensor.c_str()) == 0 && v != nullptr &&
        count > 0)
        std::memcpy(&strength, v, sizeof(strength));
    if (DIZJsonParser::getJsonMetadata("LONG_EXPOSURE_HDR_PLUS_CUSTOM", &v, &count, sensor.c_str()) == 0 && v != nullptr &&
        count > 0) {
        if (count < 11) {
            // A short table would be read past its end: the plain strength stands.
            DIZ_LOGW(ALGO_LONGEXPOSURE, "LONG_EXPOSURE_HDR_PLUS_CUSTOM holds %zu values, 11 needed", count);
            return strength;
        }
        std::memcpy(mHdrPlusTable, v, sizeof(mHdrPlusTable));
    } else {
        DIZ_LOGD(ALGO_LONGEXPOSURE, "LONG_EXPOSURE_HDR_PLUS_CUSTOM is null");
    }
    // Entry 0 doubles as the switch: the built-in table starts with 0, so until a JSON table is
    // loaded the plain strength is returned.
    if (mHdrPlusTable[0] != 0.0f) {
        // The table covers scene types 0 to 5; other scenes keep the plain strength.
        if (scene < 0 || scene > 5) return strength;
        // Having no faces shifts the index by five: scene 2 reads entry 2 with faces and entry 7
        // without. The highest index is 5 + 5 = 10, the last of the 11 entries.
        strength = mHdrPlusTable[faces > 0 ? scene : scene + 5];
    }
    return strength;
}

// Reads mInputInfo and mCustomParam, so doProcess must have run ptFillCommon and read the JSON
// flag first. Without a scene tag the mode is 0.
int32_t DIZLongExposureNode::subMode(AlgoPreviewProcessData* frame, int32_t luxThreshold) const {
    int32_t scene = 0;
    if (!lenVendor(frame, "com.tavro.long.exposure.scene.type", &scene, sizeof(scene))) return 0;
    const int32_t lux = mInputInfo.i32LuxIndex;
    // faces is the block built from the face record, not the face count used for the strength.
    // With lux 350, scene 1 and faces, the mode is 3 by default (350 > 330) but 0 with custom
    // parameters (350 is not above 400). Without faces the scene falls through to mode 1.
    if ((scene == 1 || scene == 5) && mInputInfo.faces != nullptr) return lux > (mCustomParam != 0 ? 400 : 330) ? 3 : 0;
    if (scene == 2 && lux > luxThreshold) return 2;
    if (scene == 4 && lux > luxThreshold) return 4;
    return 1;
}

// Returns the engine's status, yet a processed frame is delivered whatever that status is. Only a
// null frame and a failed opening return without delivering.
int DIZLongExposureNode::doProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "input params nullptr");
        return -22;
    }
    AutoTimeCalculater timer("DIZLongExposureNode::doProcess");
    DIZTraceScope trace("DIZLongExposureNode::doProcess");
    // doUninit nulls both pointers, so a frame that arrives after it takes this path as well.
    if (frame->inputImages.empty() || mInDesc == nullptr || mEngine == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "frame %d: no input or no doInit, passed", frame->frameNumber);
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
        return 0;
    }
    const std::string sensor = ptSensorName(frame);
    int32_t faces = 0;
    if (!lenVendor(frame, "com.qti.stats_control.aec_face_num", &faces, sizeof(faces)))
        DIZ_LOGD(ALGO_LONGEXPOSURE, "com.qti.stats_control.aec_face_num is null");
    int32_t scene = 0;
    if (!lenVendor(frame, "com.tavro.long.exposure.scene.type", &scene, sizeof(scene)))
        DIZ_LOGD(ALGO_LONGEXPOSURE, "com.tavro.long.exposure.scene.type is null");
    mCustomParam = lenJsonInt("LONG_EXPOSURE_IS_CUSTOM_PARAM", sensor, 0);
    const float hdrPlus = hdrPlusStrength(sensor, faces, scene);
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, 51);
    if (!lock.ok()) {
        // No status is given for a failed lock: the frame passes as one without input does.
        DIZ_LOGE(ALGO_LONGEXPOSURE, "lock of frame %d failed, passed", frame->frameNumber);
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
        return 0;
    }
    DizBufferPlanes& planes = lock.planes();
    // The preview or capture fill must run before ptFillCommon, because it sets the input
    // descriptor's format, which ptFillCommon copies to the output descriptor.
    if (mIsCaptureNode) {
        ptFillCapture(frame, sensor, &mInputInfo, &mFill);
    } else {
        ptFillPreview(frame, planes, &mInputInfo);
    }
    ptFillCommon(frame, planes, &mInputInfo, &mOutputInfo, &mFill);
    // Mode, camera state and strength are handed to the engine only here, so values that change in
    // later frames take effect with the next sequence.
    if (!mInstanceOpen) {
        const int32_t handHeld = mIsHandFramesWhilePreview.load();
        // Six still frames after a full count of 12 leave 6, which is not above 6, so state 0 is
        // passed.
        const int32_t cameraState = handHeld > 6 ? 1 : 0;
        const int32_t threshold = mCustomParam != 0 ? 400 : 300;
        const int32_t mode = subMode(frame, threshold);
        DIZ_LOGI(ALGO_LONGEXPOSURE,
                 "algoSubMode: %d, mInputInfo.i32LuxIndex: %d, LUX_THRESHOLD: %d,                 cameraState: %d, "
                 "mIsHandFramesWhilePreview: %d, mIsCaptureNode: %d",
                 mode, mInputInfo.i32LuxIndex, threshold, cameraState, handHeld, mIsCaptureNode);
        if (mEngine->init(0, cameraState, int(planes.width), int(planes.height), mode, hdrPlus) != 0) {
            // The engine may have opened an instance before its parameters failed: closed here,
            // else every retry would leave one behind.
            mEngine->uninit();
            // mInstanceOpen stays false, so the next frame tries to open again. The face block has
            // to be freed on this exit too, since the next fill overwrites the pointer.
            lock.unlock();
            ptFreeFaces(mInputInfo.faces);
            return -1;
        }
        // Drops the count this frame's fill may just have made, so an opening frame is never
        // treated as shaking.
        mFill.shakeFrames = 0;
        mInstanceOpen = true;
    }
    const bool last = param<bool>(frame, "capture_last_frame", false);
    // The seventh shaking frame in a row sets this. ptFillCommon no longer resets a counter above
    // 6, so it then holds until the sequence ends.
    const bool shaking = mFill.shakeFrames > 6;
    const int status = mIsCaptureNode ? mEngine->processCapture(&mInputInfo, &mOutputInfo, planes, last, shaking, mCustomParam != 0)
                                      : mEngine->processPreview(&mInputInfo, &mOutputInfo, planes, last, shaking);
    bool keys = true;
    if (mIsCaptureNode) {
        // In the capture pipeline only the last frame yields a result and a crop, so earlier
        // frames set the flag and skip the block below. The last frame sets it only when no
        // reprocess is needed.
        if (!last) {
            frame->faceBeautyFlag = 1;
            keys = false;
        } else if (!param<bool>(frame, "capture_need_reprocess", true)) {
            frame->faceBeautyFlag = 1;
        }
    }
    if (keys) {
        // The engine writes the crop through mOutputInfo.crop. The zeros left by doInit, or a
        // rectangle with an edge at 0, set no keys.
        if (mCrop[0] >= 1 && mCrop[1] >= 1 && mCrop[2] >= 1 && mCrop[3] >= 1 && frame->pParamsHolder != nullptr) {
            const char* const names[] = {"crop_left", "crop_top", "crop_right", "crop_bottom"};
            for (int i = 0; i < 4; ++i) frame->pParamsHolder->setValue(names[i], std::to_string(mCrop[i]));
            DIZ_LOGI(ALGO_LONGEXPOSURE, "[%s] crop info: [%d %d %d %d]",
                     mPipeline != nullptr ? mPipeline->getName().c_str() : "", mCrop[0], mCrop[1], mCrop[2], mCrop[3]);
        }
        // Reached for the last frame in both pipelines, since keys is cleared only for earlier
        // capture frames. The next frame then opens a new instance.
        if (last) {
            mEngine->uninit();
            mInstanceOpen = false;
            mFill.shakeFrames = 0;
        }
    }
    lock.unlock();
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    // Freed only now, because the engine calls above read the faces through mInputInfo.
    ptFreeFaces(mInputInfo.faces);
    return status;
}

int DIZLongExposureNode::doUninit(AlgoPreviewProcessData* frame) {
    AutoTimeCalculater timer("DIZLongExposureNode::doUninit");
    DIZTraceScope trace("DIZLongExposureNode::doUninit");
    if (frame != nullptr) DIZAlgoNode::doUninit(frame);
    if (mEngine != nullptr) {
        // The instance must be closed before unloadLib, since closing goes through the function
        // table that unloadLib frees.
        if (mInstanceOpen) {
            mEngine->uninit();
            mInstanceOpen = false;
        }
        mEngine->unloadLib();
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mEngine, kLenFile, __LINE__));
        delete mEngine;
        mEngine = nullptr;
    }
    DIZMemTrace::Native::free(mInDesc, kLenFile, __LINE__);
    DIZMemTrace::Native::free(mCrop, kLenFile, __LINE__);
    DIZMemTrace::Native::free(mOutDesc, kLenFile, __LINE__);
    mInDesc = mOutDesc = nullptr;
    mCrop = nullptr;
    mInputInfo.image = nullptr;
    mOutputInfo.image = nullptr;
    mOutputInfo.crop = nullptr;
    return 0;
}

}  // namespace android
