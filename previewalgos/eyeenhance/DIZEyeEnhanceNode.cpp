// The preview eye enhancement node: the face records of the frame, the library call and the
// delivery.
#include "DIZEyeEnhanceNode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "DIZAlgoPipeline.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace android {

namespace {

constexpr const char* kEyeFile = "DIZEyeEnhanceNode.cpp";
constexpr size_t kEyeSlotBytes = sizeof(EyeTuneFaceSlot) * eyeTunePreviewParams::kMaxFaces;  // 24640

}  // namespace

DIZEyeEnhanceNode* DIZEyeEnhanceNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZEyeEnhanceNode>(info, kEyeFile, __LINE__);
}

DIZEyeEnhanceNode::~DIZEyeEnhanceNode() { releaseWrapper(); }

void DIZEyeEnhanceNode::releaseWrapper() {
    if (m_pEyeEnhancePreview == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pEyeEnhancePreview, kEyeFile, __LINE__));
    delete m_pEyeEnhancePreview;
    m_pEyeEnhancePreview = nullptr;
}

int DIZEyeEnhanceNode::doInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_EYEENHANCE, "eyeenhance doInit E");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "input param is NULL");
        return -22;
    }
    AutoMemCalculator memory("eyeEnhanceNode");
    DIZTraceScope trace("DIZ EyeEnhance doInit");
    // A second doInit would otherwise lose the first wrapper with its library.
    releaseWrapper();
    m_pEyeEnhancePreview = new (std::nothrow) EyeEnhancePreview();
    if (m_pEyeEnhancePreview != nullptr)
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(m_pEyeEnhancePreview, sizeof(EyeEnhancePreview), kEyeFile, __LINE__));
    DIZ_LOGI(ALGO_EYEENHANCE, "eyeenhance doInit X");
    return 0;
}

int DIZEyeEnhanceNode::getInputMetadata(AlgoPreviewProcessData* frame, eyeTunePreviewParams* params) {
    DIZ_LOGD(ALGO_EYEENHANCE, "getInputMetadata E");
    params->faceNum = 0;
    camera_metadata* meta = frame->inputImages[0].metadata;
    const auto* faces = static_cast<const face_data_app_new_t*>(
        readVendorRecord(meta, frame->vendorTagMap, "com.tavro.fb.face.info", offsetof(face_data_app_new_t, fixedWord)));
    if (faces != nullptr) {
        int32_t count = 0;
        std::memcpy(&count, &faces->face_num, sizeof(count));
        params->faceNum = std::clamp(count, 0, int32_t(eyeTunePreviewParams::kMaxFaces));
    }
    // A record shorter than its five slots is treated as absent: the copy below reads all of it.
    const auto* ffd = static_cast<const FfdPreviewAppData*>(
        readVendorRecord(meta, frame->vendorTagMap, "com.tavro.preview.ffd", sizeof(FfdPreviewAppData)));
    if (ffd == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "get preview ffd fail");
        return -1;
    }
    size_t roiCount = 0;
    const void* roi = getMetaData(meta, frame->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &roiCount);
    if (roi == nullptr || roiCount != sizeof(PlatformFaceROIInfo)) DIZ_LOGE(ALGO_EYEENHANCE, "get face meta data fail");
    auto* slots = static_cast<EyeTuneFaceSlot*>(DIZMemTrace::Native::calloc(1, kEyeSlotBytes, kEyeFile, __LINE__));
    if (slots == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "face slots of %zu bytes not allocated", kEyeSlotBytes);
        return -1;
    }
    for (int f = 0; f < params->faceNum; ++f)
        for (int p = 0; p < FfdPreviewAppData::kPoints; ++p) {
            slots[f].points[p][0] = ffd->faces[f].x[p];
            slots[f].points[p][1] = ffd->faces[f].y[p];
            slots[f].points[p][2] = 1;
        }
    params->faces = slots;
    params->frameIndex = frame->frameNumber;
    DIZ_LOGD(ALGO_EYEENHANCE, "getInputMetadata X");
    return 0;
}

int DIZEyeEnhanceNode::doProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "input param is NULL");
        return -22;
    }
    DIZTraceScope trace("DIZ eyeenhance doProcess");
    DIZ_LOGI(ALGO_EYEENHANCE, "eyeenhance doProcess E");
    AutoTimeCalculater timer("eyeenhance::doProcess()", 20, 0);
    int result = 0;
    if (!frame->inputImages.empty()) {
        NodeBufferLock lock(frame->inputImages[0].imageBuffer, 0x33);
        if (lock.ok()) {
            DizBufferPlanes& planes = lock.planes();
            eyeTunePreviewParams params{};
            params.width = int32_t(planes.width);
            params.height = int32_t(planes.height);
            params.stride = int32_t(planes.planes[0].rowStride);
            params.scanline = int32_t(planes.planes[0].scanline);
            params.nv21 = planes.format == 17 ? 1 : 0;
            getInputMetadata(frame, &params);
            if (params.faceNum >= 1) {
                result = m_pEyeEnhancePreview != nullptr
                             ? m_pEyeEnhancePreview->process(static_cast<uint8_t*>(planes.planes[0].data), &params)
                             : -1;
                if (result != 0) DIZ_LOGE(ALGO_EYEENHANCE, "EyeEnhancePreview Process failed!");
            }
            if (params.faces != nullptr) DIZMemTrace::Native::free(params.faces, kEyeFile, __LINE__);
        } else {
            DIZ_LOGE(ALGO_EYEENHANCE, "lock of frame %d failed, not processed", frame->frameNumber);
        }
    }
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    DIZ_LOGI(ALGO_EYEENHANCE, "eyeenhance doProcess X, ret: %d", result);
    return result;
}

int DIZEyeEnhanceNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_EYEENHANCE, "eyeenhance doUninit E");
    DIZTraceScope trace("DIZ eyeenhance doUninit");
    DIZAlgoNode::doUninit(frame);
    releaseWrapper();
    DIZ_LOGI(ALGO_EYEENHANCE, "eyeenhance doUninit X");
    return 0;
}

}  // namespace android
