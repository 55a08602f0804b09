// The preview face beauty node: initialisation, the enable rules, and the own and outside-app
// processing paths.
#include "DIZFaceBeautyNode.h"

#include <cutils/properties.h>
#include <system/camera_metadata.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZAlgoVisual.h"
#include "DIZBufferDataspace.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZParamsHolder.h"
#include "DIZPreviewHost.h"
#include "DIZTimeCalculater.h"
#include "faceBeautyPreview.h"
#include "facebeauty/v0/AiFaceBeauty/FbParamHeaders.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"

namespace android {

namespace {

// Runs preview frames through a FaceBeautyPreview adapter in place and passes each processed frame
// to the pipeline. doInit builds the working record and the adapter and fixes the mode: a frame
// that carries outside-app parameters sets the record's level to kPfbOutsideAppLevel, and
// getEnable and doProcess then branch on that level. Both processing paths lock the first input
// image, fill a parameter block, call the adapter, unlock and deliver. getEnable leaves a reset
// request in process-wide atomics, which the camera path consumes just before its next library
// call. doUninit drops the adapter and makes the parameter file be read again, while the record
// lives on until the next doInit or the destructor.
constexpr const char* kPfbNodeFile = "DIZFaceBeautyNode.cpp";
constexpr const char* kPfbParamsKey = "diz_facebeauty_params";
constexpr const char* kPfbPlatformFaces = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr uint64_t kPfbLockUsage = 0x33;

// Shared by every face beauty node of the process (two nodes run on two command threads).
std::atomic<int32_t> sNeedReset{0};
// The host enable state that getEnable saw last in outside-app mode; comparing against it finds
// the change from off to on. It belongs to the process, not to one node.
std::atomic<bool> sLastThirdPartyEnable{false};
// Stored by doInit and handed back to bindCpuCores by doProcess, to undo the temporary binding of
// a frame.
std::atomic<int> sDefaultCpuCores{0};
std::atomic<long long> sLastProcessTimeUs{0};

// An unset or empty property is logged and gives an empty text, so the caller always gets a
// terminated string. Values longer than 63 characters are cut to fit the field.
void pfbText(const char* property, char (&out)[64], const char* failure) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(property, value, "") <= 0) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "%s", failure);
        out[0] = '\0';
        return;
    }
    std::snprintf(out, sizeof(out), "%s", value);
}

// Maps a frame's streamKind to the capture mode type used for choosing the parameter file. Kinds 2
// and 3 share type 2, kind 9 gives 1, and an unlisted kind such as 4 falls to 0.
int32_t pfbCaptureModeType(int32_t mode) {
    switch (mode) {
        case 2:
        case 3: return 2;
        case 5: return 3;
        case 8: return 4;
        case 9: return 1;
        default: return 0;
    }
}

// The record starts zeroed, so a field not set here reads as 0 or an empty text.
fileParseInfo_t pfbFileInfo(const char* sensor, int32_t cameraType, int32_t region, int32_t capmode) {
    fileParseInfo_t info{};
    std::snprintf(info.fb_param_xml_path, sizeof(info.fb_param_xml_path), "%s", "/odm/etc/camera/");
    // Longer sensor names are cut to the record's field.
    std::snprintf(info.sensor_name, sizeof(info.sensor_name), "%.*s", int(sizeof(info.sensor_name) - 1), sensor);
    info.camera_type = cameraType;
    info.stream_type = 0;
    info.region_type = region;
    info.capmode_type = capmode;
    return info;
}

// The result borrows the plane pointers of the locked buffer and is usable only while that lock is
// held. The file descriptor is not set here; both processing paths add it before they call the
// library.
fb_image_data_t pfbImage(DizBufferPlanes& planes, int32_t type) {
    fb_image_data_t image{};
    image.imageType = type;
    image.yBuffer = static_cast<uint8_t*>(planes.planes[0].data);
    image.uvBuffer = static_cast<uint8_t*>(planes.planes[1].data);
    image.width = int32_t(planes.width);
    image.height = int32_t(planes.height);
    image.stride = int32_t(planes.planes[0].rowStride);
    image.scanline = int32_t(planes.planes[0].scanline);
    return image;
}

// A frame without a parameter holder gives an empty text, which doInit takes as the camera
// application's own stream and algoProcess3rdParty as no new settings.
std::string pfbParamText(AlgoPreviewProcessData* frame) {
    return frame->pParamsHolder != nullptr ? frame->pParamsHolder->getValue(kPfbParamsKey) : std::string();
}

}  // namespace

bool DIZFaceBeautyNode::resetPending() { return sNeedReset.load() != 0; }

DIZFaceBeautyNode* DIZFaceBeautyNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZFaceBeautyNode>(info, kPfbNodeFile, __LINE__);
}

DIZFaceBeautyNode::DIZFaceBeautyNode() {
    sNeedReset.store(0);
    resetPfbLutVote();
}

DIZFaceBeautyNode::~DIZFaceBeautyNode() {
    // The adapter is doUninit's; one left by a stream that never ended goes here.
    releaseAdapter();
    if (m_pFaceBeautyMetaData != nullptr) DIZMemTrace::Native::free(m_pFaceBeautyMetaData, kPfbNodeFile, __LINE__);
    m_pFaceBeautyMetaData = nullptr;
}

// Does nothing without an adapter, which lets doInit, doUninit and the destructor all call it
// freely. The library is shut down before the object is deleted, the trace entry is removed while
// the pointer still identifies it, and clearing m_isInited makes algoProcessDiz pass frames
// through until the next doInit.
void DIZFaceBeautyNode::releaseAdapter() {
    if (m_pFaceBeautyPreview == nullptr) return;
    m_pFaceBeautyPreview->uninit();
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pFaceBeautyPreview, kPfbNodeFile, __LINE__));
    delete m_pFaceBeautyPreview;
    m_pFaceBeautyPreview = nullptr;
    m_isInited = false;
}

void DIZFaceBeautyNode::deliver(AlgoPreviewProcessData* frame) {
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
}

// On a failed lock the frame has already been delivered when this returns false, so the caller
// must just return; a second deliver would hand the same frame on twice.
bool DIZFaceBeautyNode::lockedOrDelivered(const NodeBufferLock& lock, AlgoPreviewProcessData* frame) {
    if (lock.ok()) return true;
    DIZ_LOGE(ALGO_PREFACEBEAUTY, "lock of frame %d failed, not processed", frame->frameNumber);
    deliver(frame);
    return false;
}

// Returns -22 (-EINVAL) for a null frame and -1 when the record can't be allocated. Missing
// properties, metadata or JSON entries don't fail it: they are logged or leave the defaults in
// place.
int DIZFaceBeautyNode::doInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZPreFaceBeauty doinit");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "input param is NULL!");
        return -22;
    }
    DIZAlgoNode::doInit(frame);
    AutoMemCalculator memory("faceBeautyNode");
    DIZTraceScope trace("DIZ PFB doInit");
    // A repeated init starts from a fresh record and adapter.
    releaseAdapter();
    if (m_pFaceBeautyMetaData != nullptr) DIZMemTrace::Native::free(m_pFaceBeautyMetaData, kPfbNodeFile, __LINE__);
    // The zeroed record means level 0 and no 296-point data, so a new stream begins in camera mode
    // until the outside-app text below says otherwise.
    m_pFaceBeautyMetaData = static_cast<pre_face_beauty_meta_t*>(
        DIZMemTrace::Native::calloc(1, sizeof(pre_face_beauty_meta_t), kPfbNodeFile, __LINE__));
    if (m_pFaceBeautyMetaData == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "new m_pFaceBeautyMetaData failed!");
        return -1;
    }
    pre_face_beauty_meta_t& meta = *m_pFaceBeautyMetaData;
    int lensFacing = 0;
    camera_metadata_ro_entry_t entry{};
    if (frame->metadata != nullptr && find_camera_metadata_ro_entry(frame->metadata, ANDROID_LENS_FACING, &entry) == 0 &&
        entry.count > 0)
        lensFacing = entry.data.u8[0];
    else
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "get meta data ANDROID_LENS_FACING fail!");
    // The side comes from the camera id: id 1 is the front camera and every other id counts as
    // back. The lens facing read above goes only to the log.
    meta.isBackCamera = frame->cameraId != 1 ? 1 : 0;
    pfbText("persist.sys.locale", meta.locale, "get language failed!!!");
    pfbText("ro.ruvi.version", meta.versionText, "get version failed!!!");
    pfbText("persist.sys.tavro.region", meta.regionText, "get region failed!!!");
    // Needs the three texts above, so they have to be read first.
    meta.countryRegion = getCountryRegion(meta.versionText, meta.regionText, meta.locale);
    char defaults[] = "/odm/etc/camera/fb_default";
    getFbVersionID(defaults, &m_versionId);
    getFbPlatform(defaults, &m_platformId);
    getWechatPlatform(defaults, &m_wechatPlatform);
    meta.versionId = m_versionId;
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "lensFacing: %d, m_versionId: %d, m_platformId: %d, m_wechatPlatform: %d", lensFacing,
             m_versionId, m_platformId, m_wechatPlatform);
    // The mode is decided here, from the parameters of the init frame. Text that first appears on
    // a later frame does not switch a running stream to the outside-app path.
    const std::string text = pfbParamText(frame);
    const bool outsideApp = !text.empty();
    if (outsideApp) {
        parseFbParam(text.c_str(), &m_isOpen, meta.fbParam);
        meta.faceBeautyLevel = kPfbOutsideAppLevel;
        // The queue may grow to 20 frames, but algoProcess3rdParty already stops beautifying once
        // two are waiting.
        setProcessQueueMaxLength(20);
    }
    // Platform 0 gets no adapter unless an outside application asks for one. Without it m_isInited
    // stays false and the frames of the camera path are delivered unchanged.
    if (m_platformId != 0 || outsideApp) {
        m_pFaceBeautyPreview = new (std::nothrow) FaceBeautyPreview();
        // A failed allocation is not an init error: doInit goes on to return 0, and both
        // processing paths check for the missing adapter.
        if (m_pFaceBeautyPreview == nullptr) {
            DIZ_LOGE(ALGO_PREFACEBEAUTY, "new FaceBeautyPreview failed!");
        } else {
            DIZMemTrace::nativeMemAdd(
                DIZMemTrace::mapInsert(m_pFaceBeautyPreview, sizeof(FaceBeautyPreview), kPfbNodeFile, __LINE__));
            fb_init_param_t init{};
            init.width = frame->streamGeometry[0];
            init.height = frame->streamGeometry[1];
            // Stride and scanline are worked out from the stream size because no buffer is locked
            // yet; the per-frame values come from the real planes.
            getPreviewStrideAndScanline(init.width, init.height, &init.stride, &init.scanline);
            init.versionId = m_versionId;
            init.countryRegion = meta.countryRegion;
            init.modelPath = "/odm/etc/camera/fb_model/";
            init.dataPath = "/odm/etc/camera/pfb_bin/";
            init.frontCamera = meta.isBackCamera == 0;
            init.videoMode = frame->streamKind == 9;
            init.wechatPlatform = m_wechatPlatform;
            init.platformId = m_platformId;
            m_pFaceBeautyPreview->init(&init);
            m_isInited = true;
        }
    }
    // These three switches are taken once per init, so a change to them shows only after the next
    // doInit.
    m_drawFFD = nodeDebugProperty("vendor.tavro.diz.preview.drawmarks", 0);
    m_drawLipPoints = nodeDebugProperty("vendor.tavro.diz.preview.lip.points", 0);
    m_printDebugInfo = nodeDebugProperty("vendor.tavro.diz.enviro.param.debug", 0);
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "m_drawFFD: %d, m_drawLipPoints: %d, m_printDebugInfo: %d", m_drawFFD,
             m_drawLipPoints, m_printDebugInfo);
    sDefaultCpuCores.store(DIZCmdThread::getCpuCores());
    const void* data = nullptr;
    size_t count = 0;
    // Both numbers are taken together, hence the demand for two entries. Otherwise the limit and
    // the mask keep their current values, initially 0 (no grace frames) and 255 (no binding).
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.facebueatynode", &data, &count, "") == 0 &&
        data != nullptr && count >= 2) {
        const auto* pair = static_cast<const int32_t*>(data);
        maxNofaceFrameProcess = pair[0];
        bindCpuMask = pair[1];
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "maxNofaceFrameProcess: %d, bindCpuMask: %d", maxNofaceFrameProcess, bindCpuMask);
    }
    data = nullptr;
    count = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.fb.thirdparty.dataspaceflag", &data, &count, "") == 0 &&
        data != nullptr && count != 0) {
        dataspaceflag = *static_cast<const int32_t*>(data);
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "dataspaceflag is %d", dataspaceflag);
    }
    return 0;
}

// Decides whether the frame goes to doProcess, and also keeps the no-face count and the reset
// request up to date. It has side effects, so an extra call for the same frame would count that
// frame twice.
bool DIZFaceBeautyNode::getEnable(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "pParams is nullptr");
        return false;
    }
    if (m_pFaceBeautyMetaData == nullptr) return false;
    pre_face_beauty_meta_t& meta = *m_pFaceBeautyMetaData;
    int32_t level = 0;
    uint32_t faces = 0;
    if (frame->inputImages.empty()) {
        // A frame without input images counts as one without faces, and its level stays 0.
        ++m_noFaceFrameCount;
    } else {
        camera_metadata* m = frame->inputImages[0].metadata;
        size_t count = 0;
        const void* v = getMetaData(m, frame->vendorTagMap, "com.tavro.facebeauty.level", &count);
        if (v != nullptr && count > 0) std::memcpy(&level, v, sizeof(level));
        // The face count is the four bytes at offset 8, so a record of 12 bytes is enough to hold
        // it.
        const void* record = readVendorRecord(m, frame->vendorTagMap, kPfbPlatformFaces, 12);
        if (record != nullptr) std::memcpy(&faces, static_cast<const uint8_t*>(record) + 8, sizeof(faces));
        // One frame with faces restarts the count.
        m_noFaceFrameCount = faces != 0 ? 0 : m_noFaceFrameCount + 1;
    }
    const bool faceGate = level != 0 && (meta.isBackCamera == 0 || faces > 0);
    // The limit gives the back camera some grace when faces vanish. With a limit of 5 and a
    // nonzero level, the first four frames without a face stay enabled; the fifth brings the count
    // to 5 and faceGate then demands a face. The front camera needs only a nonzero level either
    // way, and with the default limit of 0 faceGate always decides.
    const bool fbEnable = m_noFaceFrameCount < maxNofaceFrameProcess ? level != 0 : faceGate;
    const bool outsideApp = meta.faceBeautyLevel == kPfbOutsideAppLevel;
    const bool host = DIZAlgoNode::getEnable(frame);
    if (outsideApp) {
        // Only the change from off to on resets the library. If there is no adapter at that
        // moment, the request stays set; on the frames that follow it is cleared.
        if (!sLastThirdPartyEnable.load()) {
            sNeedReset.store(host ? 1 : 0);
            if (host && m_pFaceBeautyPreview != nullptr) {
                DIZ_LOGI(ALGO_PREFACEBEAUTY, "Facebeauty Reset at %d frame!", frame->frameNumber);
                m_pFaceBeautyPreview->reset();
                sNeedReset.store(0);
            }
        } else {
            sNeedReset.store(0);
        }
        sLastThirdPartyEnable.store(host);
    } else if (!fbEnable) {
        // A pause in camera mode asks for a reset, so the library doesn't carry its state over the
        // gap. It is done in algoProcessDiz, before the next processed frame.
        sNeedReset.store(1);
    }
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "%d, m_platformId: %d, fbLevel: %d, faceNum: %d, isFrontCamera: %d, fbEnable: %d",
             frame->frameNumber, m_platformId, level, int(faces), meta.isBackCamera == 0 ? 1 : 0, fbEnable ? 1 : 0);
    return host && (outsideApp || fbEnable);
}

// Can hold back only the first frame, and only on the front camera: it returns false when that
// frame has no platform face record. The flag is cleared before the checks, so the second call
// returns true whatever the frame holds.
bool DIZFaceBeautyNode::tryProcess(AlgoPreviewProcessData* frame) {
    if (!m_isFirstFrame) return true;
    m_isFirstFrame = false;
    if (m_pFaceBeautyMetaData == nullptr || m_pFaceBeautyMetaData->isBackCamera != 0) return true;
    if (frame == nullptr || frame->inputImages.empty()) return false;
    return getMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, kPfbPlatformFaces) != nullptr;
}

// Returns 0 for any frame that isn't null, even if the chosen path failed; the paths deliver the
// frame themselves in that case.
int DIZFaceBeautyNode::doProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "pParams is NULL!");
        return -1;
    }
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "pfb doprocess");
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    // A mask of 255 means no binding. The decision is kept in a variable so that the cores are
    // restored exactly when they were changed.
    const bool bind = bindCpuMask != 255 && frame->streamKind == 2;
    if (bind) DIZCmdThread::bindCpuCores(bindCpuMask);
    {
        DIZTraceScope trace("DIZ PFB doProcess");
        if (m_pFaceBeautyMetaData != nullptr && m_pFaceBeautyMetaData->faceBeautyLevel == kPfbOutsideAppLevel)
            algoProcess3rdParty(frame);
        else
            algoProcessDiz(frame);
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    // The nanosecond difference may be negative and the seconds make up for it. From 1 s 999999000
    // ns to 2 s 1000 ns gives 1000000 + 1 - 999999 = 2 microseconds.
    const long long us = (long long)(end.tv_sec - start.tv_sec) * 1000000 + end.tv_nsec / 1000 - start.tv_nsec / 1000;
    sLastProcessTimeUs.store(us);
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "process_time: %lld", us);
    if (bind) DIZCmdThread::bindCpuCores(sDefaultCpuCores.load());
    return 0;
}

// The camera application's path. Every way out delivers the frame exactly once: unchanged with -1
// when the node isn't ready or the lock fails, otherwise after the work with 0.
int DIZFaceBeautyNode::algoProcessDiz(AlgoPreviewProcessData* frame) {
    if (!m_isInited || m_pFaceBeautyPreview == nullptr || m_pFaceBeautyMetaData == nullptr ||
        frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "Error Cannot Process [%d][%p][%p]", m_isInited ? 1 : 0,
                 static_cast<void*>(m_pFaceBeautyPreview), static_cast<void*>(m_pFaceBeautyMetaData));
        deliver(frame);
        return -1;
    }
    pre_face_beauty_meta_t& meta = *m_pFaceBeautyMetaData;
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, kPfbLockUsage);
    if (!lockedOrDelivered(lock, frame)) return -1;
    DizBufferPlanes& planes = lock.planes();
    fb_image_data_t image = pfbImage(planes, planes.format == 35 ? 0 : 1);
    DIZ_LOGD(ALGO_PREFACEBEAUTY,
             "imageType: %d, width: %d, height: %d,stride: %d, scanline: %d, yBuffer: %p, uvBuffer: %p, format: 0x%x",
             image.imageType, image.width, image.height, image.stride, image.scanline,
             static_cast<void*>(image.yBuffer), static_cast<void*>(image.uvBuffer), planes.format);
    // The image size is set before getInputMetaData, which is given the same record.
    meta.imageWidth = image.width;
    meta.imageHeight = image.height;
    getInputMetaData(frame, &meta);
    // Works on the pixels before the library changes them, so the lip colour is that of the
    // original image. It is limited to the 137-point model on the front camera at a nonzero level.
    if (m_pointCount == 137 && meta.isBackCamera == 0 && meta.faceBeautyLevel != 0)
        calcuLipColor(planes, &meta, m_drawLipPoints != 0);
    updataInputMetaData(frame, &meta);
    if (m_pointCount == 296 && meta.ffd296 != nullptr) updataInputMetaData296(frame, &meta);
    // Waits for the first processed frame because doInit leaves sensorName empty. doUninit sets
    // the flag again, so the next stream reads its own file.
    if (m_isFirstReadFbParam) {
        fileParseInfo_t info =
            pfbFileInfo(meta.sensorName, meta.isBackCamera, meta.countryRegion, pfbCaptureModeType(frame->streamKind));
        getFbParamFromFile(&info);
        m_isFirstReadFbParam = false;
    }
    // Works on a copy of the shared set, so another node that loads its file meanwhile can't
    // change the values halfway through this frame.
    const FaceBeautyParamSet_t set = pfbParamSet();
    // Either of the two bits is enough: a flag value of 0x10 or 0x40 passes, 0x20 does not. When
    // this fails the image is left as it is, but the frame is still delivered.
    if (m_platformId != 0 && (set.featureFlag.value & 0x50) != 0) {
        fb_process_param_t param{};
        // The per-face arrays hold four faces. The minimum is taken unsigned, so 7 becomes 4 and
        // the cast can't turn negative.
        param.faceNum = int32_t(std::min<uint32_t>(meta.faceROI.ROICount, 4));
        adjustPfbParam(&meta, &set, &param);
        image.fd = camDizBufferGetFd(frame->inputImages[0].imageBuffer);
        int32_t pending = 1;
        // Exchanging 1 for 0 in one step lets only one of the nodes running in parallel take a
        // request, and doesn't lose one that arrives later.
        if (sNeedReset.compare_exchange_strong(pending, 0)) {
            // Forgets the timestamp from before the gap, so the first frame after a reset uses its
            // own.
            m_lastFrameTimestamp = -1;
            m_pFaceBeautyPreview->reset();
        }
        m_pFaceBeautyPreview->process(&image, &param);
        // Yields the timestamp of the frame processed before this one. For frames stamped 100, 133
        // and 166 after a reset, previous is 100, 100 and 133. The frame's own value must be saved
        // on the next line before identity is overwritten below, or the chain would repeat old
        // stamps.
        const int64_t previous = m_lastFrameTimestamp == -1 ? frame->identity : m_lastFrameTimestamp;
        m_lastFrameTimestamp = frame->identity;
        if (mStreamWord <= 1) {
            // These frames keep their identity and get the earlier stamp only in secondTimeStamp;
            // platform 3 on the back camera gets its own stamp there too. All other frames have
            // both fields moved back by one frame.
            if (frame->cameraId == 1 || frame->streamKind == 2 || m_platformId == 3) {
                frame->secondTimeStamp = m_platformId == 3 && meta.isBackCamera == 1 ? frame->identity : previous;
            } else {
                frame->identity = previous;
                frame->secondTimeStamp = previous;
            }
        }
    }
    // Asked for on every frame, unlike the switches stored by doInit. The debug marks are drawn
    // after the library call, so they are not beautified themselves.
    if (nodeDebugProperty("vendor.tavro.diz.preview.drawFFD", 0) != 0 && meta.ffd296 != nullptr) {
        static const uint8_t kVisible[3] = {0, 255, 255};
        static const uint8_t kHidden[3] = {255, 0, 255};
        // Keeps a face count outside the range from indexing past the four faces drawn here.
        const int faces = std::clamp(m_faceData.face_num, 0, 4);
        for (int i = 0; i < faces; ++i)
            for (int k = 0; k < FfdPreviewAppData::kPoints; ++k) {
                const FfdPreviewAppData::Face& f = meta.ffd296->faces[i];
                drawPointFfd296(planes, {f.x[k], f.y[k]}, 6, f.flag[k] != 0 ? kVisible : kHidden);
            }
    }
    if (m_drawFFD != 0) drawFFDPoint(planes, &m_faceData);
    if (m_printDebugInfo != 0) printDebugInfo(planes, &meta);
    // The lock is given up before delivery, since the frame then belongs to the next stage.
    lock.unlock();
    deliver(frame);
    return 0;
}

// The outside-app path. It uses the record without a null check, because doProcess comes here only
// after finding one.
int DIZFaceBeautyNode::algoProcess3rdParty(AlgoPreviewProcessData* frame) {
    pre_face_beauty_meta_t& meta = *m_pFaceBeautyMetaData;
    const std::string text = pfbParamText(frame);
    // New text replaces the settings for this frame and the ones after it; a frame without text
    // keeps the last ones.
    if (!text.empty()) parseFbParam(text.c_str(), &m_isOpen, meta.fbParam);
    // Drops the effect, not the frame, when work piles up: with two or more waiting, the frame is
    // marked with faceBeautyFlag and handed on at once, so the queue can drain.
    if (getProcessQueueLength() >= 2) {
        frame->faceBeautyFlag = 1;
        deliver(frame);
        return 0;
    }
    if (!m_isOpen || m_pFaceBeautyPreview == nullptr || frame->inputImages.empty()) {
        deliver(frame);
        return 0;
    }
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, kPfbLockUsage);
    if (!lockedOrDelivered(lock, frame)) return -1;
    DizBufferPlanes& planes = lock.planes();
    fb_image_data_t image = pfbImage(planes, planes.format == 34 || planes.format == 35 ? 0 : 1);
    meta.imageWidth = image.width;
    meta.imageHeight = image.height;
    int32_t faceCount = 0;
    // Mode 1 with no faces is what a back camera frame keeps, since readThirdPartyFaces runs only
    // for the front camera.
    int32_t rectMode = 1;
    if (meta.isBackCamera == 0)
        rectMode = readThirdPartyFaces(frame, &faceCount);
    else
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "back camera");
    // Only mode 0 replaces the face count of the record; in other modes the earlier value stays.
    if (rectMode == 0) meta.faceROI.ROICount = uint32_t(faceCount);
    DIZ_LOGD(ALGO_PREFACEBEAUTY,
             "imageType: %d, width: %d, height: %d,stride: %d, scanline: %d, yBuffer: %p, uvBuffer: %p, "
             "m_isFirstReadFbParam:%d",
             image.imageType, image.width, image.height, image.stride, image.scanline,
             static_cast<void*>(image.yBuffer), static_cast<void*>(image.uvBuffer), m_isFirstReadFbParam ? 1 : 0);
    if (m_isFirstReadFbParam) {
        // The camera type is fixed at 3 and the capture mode at 0 here, so camera side and stream
        // kind play no part in choosing the file.
        fileParseInfo_t info = pfbFileInfo(meta.sensorName, 3, meta.countryRegion, 0);
        getFbParamFromFile3rd(&info);
        m_isFirstReadFbParam = false;
    }
    fb_process_param_t param{};
    param.faceNum = std::min(faceCount, 4);
    // One number, fbParam[0], drives softening and both face shape strengths, while whitening has
    // its own at index 8. The other strengths start at 0, and adjustPfbParam3rd then works on the
    // whole block.
    param.strength[kPfbSkinSoften] = meta.fbParam[0];
    param.strength[kPfbSlimFace] = meta.fbParam[0];
    param.strength[kPfbSmallFace] = meta.fbParam[0];
    param.strength[kPfbSkinWhiten] = meta.fbParam[8];
    param.faceWords = m_thirdPartyFaces.faceWords;
    // The block only points into m_thirdPartyFaces, so those arrays must stay unchanged until
    // process returns.
    param.landmarks = &m_thirdPartyFaces.landmarks[0][0];
    param.rects = m_thirdPartyFaces.rects;
    param.faceIds = m_thirdPartyFaces.faceIds;
    param.rectMode = rectMode;
    param.inputHandle = camDizBufferGetHandle(frame->inputImages[0].imageBuffer);
    image.fd = camDizBufferGetFd(frame->inputImages[0].imageBuffer);
    const FaceBeautyParamSet3rd set = pfbParamSet3rd();
    adjustPfbParam3rd(&meta, &set, &param);
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "adjusr after fbParam: depouch %d, soften %d, whiten %d, narrowNose %d, enlargeEyes %d",
             param.strength[0], param.strength[1], param.strength[2], param.strength[3], param.strength[4]);
    DIZ_LOGI(ALGO_PREFACEBEAUTY,
             "adjusr after fbParam: slimFace %d, smallFace %d, cheekBone %d, dragChin %d, shadow %d, makeUp %d",
             param.strength[5], param.strength[6], param.strength[7], param.strength[8], param.strength[9],
             param.strength[10]);
    m_pFaceBeautyPreview->process(&image, &param);
    const int inputDataspace =
        frame->pParamsHolder != nullptr ? frame->pParamsHolder->get<int>("input_buffer_dataspace", 0) : 0;
    const int bufferDataspace = camDizBufferGetDataspace(frame->inputImages[0].imageBuffer);
    const int32_t role = frame->inputImages[0].role;
    // Brings the holder's dataspace in line with the real buffer, for images of role 0, 2 or 3 and
    // only with the JSON flag set. If the holder has no value, 0 is compared: a buffer reporting 5
    // then stores "5". This has to happen before deliver, so that later stages see the new value.
    if (dataspaceflag != 0 && inputDataspace != bufferDataspace && frame->pParamsHolder != nullptr &&
        (role == 0 || role == 2 || role == 3))
        frame->pParamsHolder->setValue("input_buffer_dataspace", std::to_string(bufferDataspace));
    lock.unlock();
    deliver(frame);
    return 0;
}

// Only logs: the adapter and record stay as they are, and releasing the adapter is left to
// doUninit.
int DIZFaceBeautyNode::doCancel(AlgoPreviewProcessData*) {
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "DIZFaceBeautyNode docancel");
    return 0;
}

int DIZFaceBeautyNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "DIZPreFaceBeautyNode douninit");
    DIZTraceScope trace("DIZ PFB doUninit");
    DIZAlgoNode::doUninit(frame);
    // Makes the next stream load the parameter file for its own sensor and mode.
    m_isFirstReadFbParam = true;
    m_platformId = 1;
    // Only the adapter goes here. The record remains, so meta() still returns it after the stream
    // has ended.
    releaseAdapter();
    return 0;
}

}  // namespace android
