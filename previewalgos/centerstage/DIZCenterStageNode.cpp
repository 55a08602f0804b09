// The centre stage node: properties, the library binding, the per-frame flow around the crop
// library (output or backup buffer, lazy init, orientation, mapping hand-off) and teardown.
#include "DIZCenterStageNode.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <type_traits>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZSurfaceBuffer.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr const char* kCenterStageFile = "DIZCenterStageNode.cpp";
constexpr const char* kCenterStageLibrary = "/odm/lib64/libRuviCentorStage.so";
constexpr uint64_t kLockUsage = 0x33;
constexpr uint64_t kBackupUsage = 0x20003;

// The library's descriptor of a locked view (all zero for a view without planes).
su_image_data describePlanes(const DizBufferPlanes& p) {
    su_image_data d{};
    if (p.planes[0].data == nullptr) return d;
    d.plane0 = static_cast<uint8_t*>(p.planes[0].data);
    d.plane1 = static_cast<uint8_t*>(p.planes[1].data);
    DIZCenterStageNode::formatMapping(p.format, d.format);
    d.width = int32_t(p.width);
    d.height = int32_t(p.height);
    d.stride = int32_t(p.planes[0].rowStride);
    d.scanline = int32_t(p.planes[0].scanline);
    return d;
}

}  // namespace

DIZCenterStageNode* DIZCenterStageNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZCenterStageNode>(info, kCenterStageFile, __LINE__,
                                                 [](DIZCenterStageNode* node, DIZNodeCreateInfo* record) {
                                                     DIZ_LOGI(ALGO_CENTER_STAGE, "create center stage node successfully");
                                                     return node->initialize(record);
                                                 });
}

DIZCenterStageNode::DIZCenterStageNode() {
    mMap.touch.x = nodeDebugProperty("vendor.diz.centerstage.touchpointx");
    mMap.touch.y = nodeDebugProperty("vendor.diz.centerstage.touchpointy");
    mDrawInput = nodeDebugProperty("vendor.diz.centerstage.drawInput");
    mDrawOutput = nodeDebugProperty("vendor.diz.centerstage.drawOutput");
    mDrawFace = nodeDebugProperty("vendor.diz.centerstage.drawFace");
    mDrawBody = nodeDebugProperty("vendor.diz.centerstage.drawBody");
    mDumpInput = nodeDebugProperty("vendor.diz.centerstage.dumpInputBuffer");
    mDumpOutput = nodeDebugProperty("vendor.diz.centerstage.dumpOutputBuffer");
    mSkipMapping = nodeDebugProperty("vendor.diz.centerstage.skipMapping");
    mBypass = nodeDebugProperty("vendor.diz.centerstage.bypass");
}

DIZCenterStageNode::~DIZCenterStageNode() {
    // A node torn down without doUninit still releases the library and the backup buffer.
    if (m_pCenterStageOps != nullptr || mBackupBuffer != nullptr) doUninit(nullptr);
}

int DIZCenterStageNode::initialize(DIZNodeCreateInfo* info) {
    mIsVideoMode = info != nullptr && info->streamKind == 2;
    DIZ_LOGI(ALGO_CENTER_STAGE, "center stage isVideoMode %d", mIsVideoMode);
    return DIZAlgoNode::init(info);
}

bool DIZCenterStageNode::loadLibrary() {
    DIZ_LOGI(ALGO_CENTER_STAGE, "centerStageLoadLib E");
    // Kept as the load step's guard; doInit, its only caller, has already made the record.
    if (m_pCenterStageOps == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "m_pCenterStageOps is null!");
        return false;
    }
    dlerror();
    void* handle = dizfs::dlopen(kCenterStageLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* e = dlerror();
        DIZ_LOGE(ALGO_CENTER_STAGE, "dlopen failed, %s", e != nullptr ? e : "");
        return false;
    }
    CenterStageOps* ops = m_pCenterStageOps;
    auto bind = [handle](const char* name, auto& fn) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dizfs::dlsym(handle, name));
        if (fn != nullptr) return true;
        const char* e = dlerror();
        DIZ_LOGE(ALGO_CENTER_STAGE, "load %s failed, %s", name, e != nullptr ? e : "");
        return false;
    };
    if (!bind("CenterStageInit", ops->init) || !bind("CenterStageGetVersion", ops->getVersion) ||
        !bind("CenterStageSetLogLevel", ops->setLogLevel) || !bind("CenterStageOrientChanged", ops->orientChanged) ||
        !bind("CenterStageProcess", ops->process) || !bind("CenterStageMapping", ops->mapping) ||
        !bind("CenterStageDestroy", ops->destroy) || !bind("CenterStageResize", ops->resize)) {
        dizfs::dlclose(handle);
        return false;
    }
    ops->handle = handle;
    DIZ_LOGI(ALGO_CENTER_STAGE, "centerStageLoadLib X");
    return true;
}

int DIZCenterStageNode::doInit(AlgoPreviewProcessData* frame) {
    AutoMemCalculator memory("centerStageNode");
    DIZ_LOGI(ALGO_CENTER_STAGE, "DIZCenterStage doinit E");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "input param is NULL!");
        return -22;
    }
    // A second doInit without doUninit releases the first binding rather than leaking it.
    if (m_pCenterStageOps != nullptr) releaseLibrary();
    m_pCenterStageOps = new (std::nothrow) CenterStageOps{};
    if (m_pCenterStageOps == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "DIZ_NEW m_pCenterStageOps failed!");
        return -1;
    }
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(m_pCenterStageOps, sizeof(CenterStageOps), kCenterStageFile, __LINE__));
    if (!loadLibrary()) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "load center stage lib failed, result: %d", -1);
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pCenterStageOps, kCenterStageFile, __LINE__));
        delete m_pCenterStageOps;
        m_pCenterStageOps = nullptr;
        return -1;
    }
    const char* version = m_pCenterStageOps->getVersion();
    DIZ_LOGI(ALGO_CENTER_STAGE, "centerstage version %s", version != nullptr ? version : "");
    DIZ_LOGI(ALGO_CENTER_STAGE, "DIZCenterStage doinit X");
    return 0;
}

void DIZCenterStageNode::formatMapping(uint32_t format, int32_t& code) {
    switch (format) {
        case 17: code = 1; break;
        case 35: code = 0; break;
        case 0x32315659: code = 2; break;
        default:
            DIZ_LOGE(ALGO_CENTER_STAGE, "output buffer format undefined %d", int(format));
            code = 0;
            break;
    }
}

void DIZCenterStageNode::orientationMapping(AlgoPreviewProcessData* frame, int32_t& code) {
    camera_metadata* meta = frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
    void* data = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, frame->vendorTagMap, "com.tavro.preview.orientation", &data) != 0 ||
        data == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "get preview.orientation fail");
        return;
    }
    int32_t degrees = 0;
    std::memcpy(&degrees, data, sizeof(degrees));
    DIZ_LOGD(ALGO_CENTER_STAGE, "preview.orientation %d", degrees);
    if (frame->logicCameraId == 1) return;
    const bool second = getPlatform() == 2;
    switch (degrees) {
        case 90: code = 2; break;
        case 180: code = second ? 4 : 1; break;
        case 270: code = 8; break;
        case 0: code = second ? 1 : 4; break;
        case 360: code = second ? 15 : 4; break;
        default: code = 15; break;
    }
}

void DIZCenterStageNode::rememberMetadata(AlgoPreviewProcessData* frame) {
    camera_metadata* meta = frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
    mSameMetadata = meta != nullptr && meta == mLastMetadata;
    mLastMetadata = meta;
    mStaticMetadata = frame->metadata;
}

void DIZCenterStageNode::subjectRegion(int32_t* track, int32_t inW, int32_t inH, bool* reset) {
    CenterStageRect& r = mMap.subject;
    r = {};
    if (track == nullptr) {
        DIZ_LOGD(ALGO_CENTER_STAGE, "get sod.follow.track.data null");
        *reset = true;
    } else {
        DIZ_LOGD(ALGO_CENTER_STAGE, "sod track roi %d,%d,%d,%d,%d", track[0], track[1], track[2], track[3], track[4]);
        *reset = track[0] != 0;
        const int32_t x = std::max(0, track[1]);
        const int32_t y = std::max(0, track[2]);
        const int32_t w = int32_t(std::min<int64_t>(inW, int64_t(track[3]) - track[1]));
        const int32_t h = int32_t(std::min<int64_t>(inH, int64_t(track[4]) - track[2]));
        if (w >= 1 && h >= 1) {
            r = {x, y, w, h};
            if (int64_t(x) + w >= inW) r.width = inW - x;
            if (int64_t(y) + h >= inH) r.height = inH - y;
            // A region that starts outside the picture keeps nothing of it.
            if (r.width < 1 || r.height < 1) r = {};
        }
    }
    if (mResetFlag && r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0) {
        if (track != nullptr) track[0] = 1;
        *reset = true;
    }
    DIZ_LOGD(ALGO_CENTER_STAGE, "resetFlag %d, input roi x %d,y %d, w %d, h %d", *reset, r.x, r.y, r.width, r.height);
}

// The backup buffer for a library output of another format; a new one whenever the geometry or
// format changes, so a larger later output never runs past it.
void* DIZCenterStageNode::backupFor(uint32_t width, uint32_t height, uint32_t format) {
    if (mBackupBuffer != nullptr && (mBackupWidth != width || mBackupHeight != height || mBackupFormat != format)) {
        DIZMemTrace::HardwareBuff::release(mBackupBuffer, kCenterStageFile, __LINE__);
        mBackupBuffer = nullptr;
    }
    if (mBackupBuffer == nullptr) {
        if (DIZMemTrace::HardwareBuff::allocate(width, height, format, &mBackupBuffer, kBackupUsage, kCenterStageFile,
                                                __LINE__) != 0 ||
            mBackupBuffer == nullptr) {
            mBackupBuffer = nullptr;
            return nullptr;
        }
        mBackupWidth = width;
        mBackupHeight = height;
        mBackupFormat = format;
    }
    return mBackupBuffer;
}

int DIZCenterStageNode::doProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "pParams is NULL!");
        return -1;
    }
    camera_metadata* meta = frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "metadata is NULL!");
        return -1;
    }
    auto* track = static_cast<int32_t*>(const_cast<void*>(
        readVendorRecord(meta, frame->vendorTagMap, "com.tavro.sod.follow.track.data", 5 * sizeof(int32_t))));
    rememberMetadata(frame);
    DIZTraceScope trace("DIZCenterStageNode::doProcess");
    AutoTimeCalculater timer("DIZCenterStageNode::doProcess", 0, 0);
    if (mInitialised && mHandle == nullptr) return 0;

    NodeBufferLock input(frame->inputImages[0].imageBuffer, kLockUsage);
    DizBufferPlanes& inPlanes = input.planes();
    const int32_t inW = int32_t(inPlanes.width);
    const int32_t inH = int32_t(inPlanes.height);
    bool reset = true;
    subjectRegion(track, inW, inH, &reset);
    if (mBypass != 0) {
        DIZ_LOGI(ALGO_CENTER_STAGE, "force bypass, resetFlag %d", reset);
        reset = true;
    }
    mResetFlag = reset;
    int32_t orientation = 1;
    orientationMapping(frame, orientation);

    su_image_data in = describePlanes(inPlanes);
    DIZ_LOGD(ALGO_CENTER_STAGE, "input wxh %dx%d, stride %d, scanline %d, format %d, %d", in.width, in.height,
             in.stride, in.scanline, int(inPlanes.format), in.format);

    bool gotVideoBuffer = false;
    const auto outputBuffer = [frame]() -> void* {
        return frame->outputImages.empty() ? nullptr : frame->outputImages[0].imageBuffer;
    };
    if (mIsVideoMode && outputBuffer() == nullptr && frame->outputBufferSupplier != nullptr) {
        const int tenBit = param<int>(frame, "video_3hdr_10bit", 0);
        auto supply = reinterpret_cast<DIZSurfaceBufFunc>(frame->outputBufferSupplier);
        gotVideoBuffer = (int(supply(mPipeline, this, frame, 1, tenBit == 1 ? 1 : 0)) & 1) != 0;
        DIZ_LOGD(ALGO_CENTER_STAGE, "getVideoBuf %d", gotVideoBuffer);
        frame->outputTimeStamp = frame->identity;
    }
    if (outputBuffer() == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "output buffer is null, isVideo %d, getVideoBuf %d, getSurfaceBufFunc: %p",
                 mIsVideoMode, gotVideoBuffer, frame->outputBufferSupplier);
        return 0;
    }
    NodeBufferLock output(outputBuffer(), kLockUsage);
    DizBufferPlanes& outPlanes = output.planes();

    // The image the library writes: the output buffer, or the backup of the input's format.
    std::optional<NodeBufferLock> backupLock;
    su_image_data out{};
    DizBufferPlanes* written = &outPlanes;
    if (outPlanes.format == inPlanes.format) {
        out = describePlanes(outPlanes);
    } else if (backupFor(outPlanes.width, outPlanes.height, inPlanes.format) == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "alloc backup buffer fail");
    } else {
        backupLock.emplace(mBackupBuffer, kLockUsage);
        out = describePlanes(backupLock->planes());
        written = &backupLock->planes();
    }
    DIZ_LOGD(ALGO_CENTER_STAGE, "output wxh %dx%d, stride %d, scanline %d, format %d, bufferlocked %p", out.width,
             out.height, out.stride, out.scanline, out.format, backupLock ? mBackupBuffer : nullptr);

    int status = 0;
    if (!mInitialised) {
        if (m_pCenterStageOps == nullptr) {
            status = -1;
        } else {
            CenterStageInitParam init{in.width, in.height, int32_t(outPlanes.width), int32_t(outPlanes.height),
                                      1280.0, inPlanes.format != 35 ? 1 : 0, 1, 8, frame->logicCameraId};
            status = m_pCenterStageOps->init(&mHandle, &init, nullptr);
            if (status != 0) {
                DIZ_LOGE(ALGO_CENTER_STAGE, "center stage init fail, result %d, initHandle %p", status, mHandle);
            } else {
                mInitialised = true;
                if (mHandle != nullptr) {
                    m_pCenterStageOps->setLogLevel(mHandle, nodeDebugProperty("vendor.diz.centerstage.logLevel", 3));
                    m_pCenterStageOps->orientChanged(mHandle, orientation);
                    DIZ_LOGI(ALGO_CENTER_STAGE, "orientation %d, %d", mCurrentOrientation, orientation);
                    mCurrentOrientation = orientation;
                }
            }
        }
    }
    if (status == 0 && mInitialised && mHandle != nullptr) {
        if (!mIsVideoMode) {
            prepareMappingInfo(frame, in.width, in.height);
            if (mDrawInput != 0) drawRoi(in.plane0, in.stride, in.width, in.height, true);
        }
        if (mDumpInput != 0) dumpImage(&in, frame->frameNumber, "centerstage-in");
        if (orientation != mCurrentOrientation) {
            m_pCenterStageOps->orientChanged(mHandle, orientation);
            DIZ_LOGI(ALGO_CENTER_STAGE, "orientation %d, %d", mCurrentOrientation, orientation);
            mCurrentOrientation = orientation;
        }
        if (out.plane0 == nullptr) {
            // No image to write into (backup allocation failed): a failed process.
            status = -1;
        } else {
            status = m_pCenterStageOps->process(&mHandle, &in, 0, &mMap.subject, reset ? 1 : 0, &out);
        }
        if (status != 0) DIZ_LOGE(ALGO_CENTER_STAGE, "center stage process error %d", status);
        if (status == 0 && !mIsVideoMode) {
            if (mSkipMapping != 0 || reset) {
                DIZ_LOGI(ALGO_CENTER_STAGE, "force skipMapping %d or resetFlag %d", mSkipMapping, reset);
                resizeRect(in.width, in.height, out.width, out.height);
            } else {
                libraryMapping();
            }
            if (mDrawOutput != 0) drawRoi(out.plane0, out.stride, out.width, out.height, false);
            updateMappingInfo(frame, out.width, out.height);
        }
    }
    if (status != 0) {
        copyBufferToOutput(&inPlanes, &outPlanes);
        DIZ_LOGE(ALGO_CENTER_STAGE, "center statge process err %d, copy input to output", status);
    } else if (backupLock) {
        copyBufferToOutput(written, &outPlanes);
    }
    // An all-zero descriptor (no backup buffer) has no image to dump.
    if (mDumpOutput != 0 && out.plane0 != nullptr) dumpImage(&out, frame->frameNumber, "centerstage-out");
    return 0;
}

void DIZCenterStageNode::releaseLibrary() {
    if (m_pCenterStageOps == nullptr) return;
    if (mHandle != nullptr) {
        const int result = m_pCenterStageOps->destroy(&mHandle);
        mHandle = nullptr;
        DIZ_LOGI(ALGO_CENTER_STAGE, "uninit result:%d", result);
    }
    mInitialised = false;
    if (m_pCenterStageOps->handle != nullptr) dizfs::dlclose(m_pCenterStageOps->handle);
    DIZ_LOGI(ALGO_CENTER_STAGE, "dlclose finished");
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pCenterStageOps, kCenterStageFile, __LINE__));
    delete m_pCenterStageOps;  // past the trace: only the leak checker of the asan tree sees it left out
    m_pCenterStageOps = nullptr;
}

int DIZCenterStageNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_CENTER_STAGE, "DIZCenterStageNode douninit");
    DIZAlgoNode::doUninit(frame);
    if (mBackupBuffer != nullptr) DIZMemTrace::HardwareBuff::release(mBackupBuffer, kCenterStageFile, __LINE__);
    mBackupBuffer = nullptr;
    if (m_pCenterStageOps != nullptr) {
        releaseLibrary();
    } else {
        DIZ_LOGE(ALGO_CENTER_STAGE, "m_pCenterStageOps is NULL or load library failed!");
    }
    return 0;
}

int DIZCenterStageNode::doCancel(AlgoPreviewProcessData*) {
    DIZ_LOGI(ALGO_CENTER_STAGE, "DIZCenterStageNode docancel");
    return 0;
}

}  // namespace android
