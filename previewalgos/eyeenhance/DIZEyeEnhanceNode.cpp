// The preview eye enhancement node: the face records of the frame, the library call and the
// delivery.
#include "DIZEyeEnhanceNode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "DIZAlgoPipeline.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace android {

namespace {

// Runs eye enhancement on preview frames in place and passes each non-null frame on. doInit builds
// an EyeEnhancePreview, which loads the library. For each frame doProcess locks the first input
// buffer, lets getInputMetadata turn the frame's tags into a face count and landmark slots, hands
// these with the luma pointer to the wrapper, then unlocks and delivers. Processing errors show in
// the log and in doProcess's return value, while delivery goes ahead regardless. The wrapper
// pointer is the state shared between the calls, and releaseWrapper is the one place that frees
// it.
constexpr const char* kEyeFile = "DIZEyeEnhanceNode.cpp";
constexpr size_t kEyeSlotBytes = sizeof(EyeTuneFaceSlot) * eyeTunePreviewParams::kMaxFaces;  // 24640

}  // namespace

DIZEyeEnhanceNode* DIZEyeEnhanceNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZEyeEnhanceNode>(info, kEyeFile, __LINE__);
}

DIZEyeEnhanceNode::~DIZEyeEnhanceNode() { releaseWrapper(); }

// The null check and the reset to null make this repeatable: doInit, doUninit and the destructor
// all call it, in whatever order they come. The tracker entry is taken out while the pointer still
// names a live object.
void DIZEyeEnhanceNode::releaseWrapper() {
    if (m_pEyeEnhancePreview == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pEyeEnhancePreview, kEyeFile, __LINE__));
    delete m_pEyeEnhancePreview;
    m_pEyeEnhancePreview = nullptr;
}

// Returns 0 even when the wrapper could not be allocated. doProcess copes with a null wrapper:
// frames with faces then get -1 as the result, and every frame is still delivered.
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

// The count is settled before the landmarks are looked at, so a caller without a landmark record
// still learns how many faces there are. slots may be null in that case, because the function
// returns before touching it; otherwise it must hold at least *faceNum slots.
int readEyeFaces(const void* faceInfo, size_t faceInfoBytes, const void* ffd, size_t ffdBytes, int32_t* faceNum,
                 EyeTuneFaceSlot* slots) {
    *faceNum = 0;
    if (faceInfo != nullptr && faceInfoBytes >= offsetof(face_data_app_new_t, fixedWord)) {
        int32_t count = 0;
        // Copied bytewise, so the tag data needs no int alignment. A stored count of 7 becomes 4
        // and -1 becomes 0, which keeps the slot loop within kMaxFaces.
        std::memcpy(&count, static_cast<const uint8_t*>(faceInfo) + offsetof(face_data_app_new_t, face_num), sizeof(count));
        *faceNum = std::clamp(count, 0, int32_t(eyeTunePreviewParams::kMaxFaces));
    }
    // A record shorter than its five slots counts as absent: the copy reads all of it.
    if (ffd == nullptr || ffdBytes < sizeof(FfdPreviewAppData)) return -1;
    const auto* record = static_cast<const FfdPreviewAppData*>(ffd);
    for (int f = 0; f < *faceNum; ++f)
        for (int p = 0; p < FfdPreviewAppData::kPoints; ++p) {
            // Only the slots of counted faces are written. The slot header and the entries after
            // the last landmark keep what the caller put there, which is why getInputMetadata
            // passes zeroed memory.
            slots[f].points[p][0] = record->faces[f].x[p];
            slots[f].points[p][1] = record->faces[f].y[p];
            slots[f].points[p][2] = 1;
        }
    return 0;
}

namespace {

// A vendor tag's data and size in bytes; null when absent.
const void* eyeTag(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* bytes) {
    void* data = nullptr;
    size_t count = 0, elementSize = 0;
    *bytes = 0;
    // The null tests come first because tags is dereferenced in the call. On failure *bytes stays
    // 0, so callers can test either the pointer or the size.
    if (meta == nullptr || tags == nullptr ||
        DIZMetadata::getMetadata(meta, *tags, name, &data, &count, &elementSize) != 0)
        return nullptr;
    *bytes = count * elementSize;
    return data;
}

}  // namespace

// Reads inputImages[0] unchecked, so the frame must have an input image; doProcess makes sure of
// that. On -1 params->faces is still null while faceNum may already be above 0, a pair that the
// wrapper's process answers with -1.
int DIZEyeEnhanceNode::getInputMetadata(AlgoPreviewProcessData* frame, eyeTunePreviewParams* params) {
    DIZ_LOGD(ALGO_EYEENHANCE, "getInputMetadata E");
    camera_metadata* meta = frame->inputImages[0].metadata;
    size_t infoBytes = 0, ffdBytes = 0, roiBytes = 0;
    const void* info = eyeTag(meta, frame->vendorTagMap, "com.tavro.fb.face.info", &infoBytes);
    const void* ffd = eyeTag(meta, frame->vendorTagMap, "com.tavro.preview.ffd", &ffdBytes);
    if (ffd == nullptr || ffdBytes < sizeof(FfdPreviewAppData)) {
        // Called for the face count alone: a null landmark record makes it return before it would
        // use the null slots.
        readEyeFaces(info, infoBytes, nullptr, 0, &params->faceNum, nullptr);
        DIZ_LOGE(ALGO_EYEENHANCE, "get preview ffd fail");
        return -1;
    }
    const void* roi = eyeTag(meta, frame->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &roiBytes);
    if (roi == nullptr || roiBytes != sizeof(PlatformFaceROIInfo)) DIZ_LOGE(ALGO_EYEENHANCE, "get face meta data fail");
    // Zeroed memory gives the library defined values in the headers, the unfilled entries and the
    // slots past the last face. It comes from the tracked allocator, so it must go back through
    // DIZMemTrace::Native::free, as doProcess does.
    auto* slots = static_cast<EyeTuneFaceSlot*>(DIZMemTrace::Native::calloc(1, kEyeSlotBytes, kEyeFile, __LINE__));
    if (slots == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "face slots of %zu bytes not allocated", kEyeSlotBytes);
        return -1;
    }
    readEyeFaces(info, infoBytes, ffd, ffdBytes, &params->faceNum, slots);
    params->faces = slots;
    params->frameIndex = frame->frameNumber;
    DIZ_LOGD(ALGO_EYEENHANCE, "getInputMetadata X");
    return 0;
}

// The return value carries the library's answer, but deliverBuffer is given 0 in every case, so a
// failed enhancement does not hold the frame back. The buffer lock lives in the inner block and
// therefore ends before delivery.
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
            // Value-initialised so that faces is null and faceNum is 0 if getInputMetadata stops
            // early; the tests below rely on both.
            eyeTunePreviewParams params{};
            params.width = int32_t(planes.width);
            params.height = int32_t(planes.height);
            params.stride = int32_t(planes.planes[0].rowStride);
            params.scanline = int32_t(planes.planes[0].scanline);
            params.nv21 = planes.format == 17 ? 1 : 0;
            // The return code is not needed here: success and failure can be read from
            // params.faceNum and params.faces.
            getInputMetadata(frame, &params);
            if (params.faceNum >= 1) {
                result = m_pEyeEnhancePreview != nullptr
                             ? m_pEyeEnhancePreview->process(static_cast<uint8_t*>(planes.planes[0].data), &params)
                             : -1;
                if (result != 0) DIZ_LOGE(ALGO_EYEENHANCE, "EyeEnhancePreview Process failed!");
            }
            // Stands outside the face test because the slots are allocated even when the count is
            // 0.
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
