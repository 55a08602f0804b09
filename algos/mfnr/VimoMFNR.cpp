// MFNR hand-off: the host merges the raw burst into frame 0; this side marks the crop stage, checks
// the reference frame is raw, copies the burst's faces into frame 0 and picks the merge's path.
#include "mfnr/VimoMFNR.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"

namespace android {

namespace {

// Prepares a raw burst for the host's merge and tidies the request afterwards. The one-argument
// mfnrProcess sets the crop values, checks the reference format, copies the faces, and then takes
// either the couple-HDR path, which holds the last frame out of the merge, or the plain path over
// all frames. When a path completes, it releases the used frames through the buffer manager and
// sets metaIndex to 0. Trouble with the face tag is only logged and does not stop the merge.
constexpr size_t kFaceBytes = sizeof(PlatformFaceROIInfo);
// setFaceInfo copies the record as raw bytes between tag and struct, so a changed layout has to
// stop the build.
static_assert(kFaceBytes == 12072, "the face tag is one 12072-byte record");

// Format of the reference slot's buffer; 0 when the index names no slot or the slot is empty.
uint32_t referenceFormat(AlgoProcessData* data, int ref) {
    // The index comes from a request parameter and is checked before it reaches the slot array.
    // Each failure here gives 0 instead of an error, and mfnrProcess ends early for anything but
    // the two raw formats.
    if (ref < 0 || ref >= AlgoProcessData::kMaxBuffers || data->dizInputBuff[ref].imageBuffer == nullptr) return 0;
    DizBufferDesc desc;
    desc.reset();
    const params_list_t attrs(1);
    if (camDizBufferDesc(data->dizInputBuff[ref].imageBuffer, &desc, attrs) != 0) return 0;
    return desc.format;
}

void logFaces(const PlatformFaceROIInfo& info) {
    if (info.faceNum == 0) {
        DIZ_LOGI(ALGO_MFNR, "faceInfo has no face data");
        return;
    }
    // The count is limited while still unsigned, so a huge value from the tag can neither turn
    // negative nor index past captureFaces.
    const int n = int(std::min<uint32_t>(info.faceNum, PlatformFaceROIInfo::kMaxFaces));
    for (int i = 0; i < n; ++i) {
        const PlatformFaceROIInfo::Face& f = info.captureFaces[i];
        DIZ_LOGD(ALGO_MFNR,
                 "MFNR faceInfo.resultROI[%d].faceRect.left=%d top=%d width=%d height=%d fdDimensionW=%d "
                 "fdDimensionH=%d oritation=%d",
                 i, int(f.left), int(f.top), int(f.width), int(f.height), info.fdDimensionW, info.fdDimensionH,
                 info.orientation);
    }
}

int chdrMfnr(AlgoProcessData* data, int ref) {
    // With frameNum 6, five frames are merged and index 5, the last frame, goes to b2yProcess on
    // its own.
    const int merged = data->frameNum - 1;
    // This is the host's six-argument function, not the entry point of the same name below.
    const int status = mfnrProcess(data, 0, ref, merged, 0, false);
    const int converted = b2yProcess(data, merged, data->metaIndex, merged, false, nullptr, 1);
    DIZ_LOGI(ALGO_MFNR, "do extension CHDRMFNR, mfnrNum: %d, frameNum:%d, ret %d", merged, data->frameNum, converted);
    if (status != 0 || converted != 0) {
        DIZ_LOGE(ALGO_MFNR, "chdrmfnrProcess fail");
        return status;
    }
    DIZBufferManager::getInstance()->releaseAndSortFrame(data, merged);
    // The old index named a position in the burst before it was sorted, so it is reset along with
    // the frames.
    data->metaIndex = 0;
    return 0;
}

// Merges the whole burst. The parameter holder is used without a check, since mfnrProcess has
// already refused a request without one. If the merge fails, no frame is released and metaIndex
// keeps its value.
int masterMfnr(AlgoProcessData* data, int ref) {
    DIZParamsHolder* holder = data->pParamsHolder;
    const bool fallback = isPortrait3xFallback(holder) || isPortrait6xFallback(holder);
    const int status = mfnrProcess(data, 0, ref, data->frameNum, 0, fallback);
    DIZ_LOGI(ALGO_MFNR, "do master MFNR, frameNum: %d, baseIdx %d", data->frameNum, ref);
    if (status != 0) {
        DIZ_LOGE(ALGO_MFNR, "mfnrProcess fail");
        return status;
    }
    DIZBufferManager::getInstance()->releaseAndSortFrame(data, data->frameNum);
    data->metaIndex = 0;
    return 0;
}

}  // namespace

int mfnrRegister(AlgoProcessData*) {
    DIZTraceScope trace("MFNRRegister");
    return 0;
}

int mfnrUnregister(AlgoProcessData*) {
    DIZTraceScope trace("MFNRUnregister");
    return 0;
}

// The figures are fixed and do not depend on the request; a null info is tolerated and still
// returns 0.
int mfnrGetInfo(AlgoInfoData* info) {
    if (info != nullptr) {
        info->processTimeEstimate = 300;
        info->runTimeMemSize = 200;
    }
    return 0;
}

void setFaceInfo(AlgoProcessData* data) {
    int faceIdx = data->metaIndex;
    // On platform 1 the faces are read from the frame after the base frame, unless the base is the
    // last one: with 6 frames, metaIndex 2 reads frame 3 and metaIndex 5 stays at 5.
    if (getPlatform() == 1 && data->metaIndex < data->frameNum - 1) faceIdx = data->metaIndex + 1;
    DIZ_LOGI(ALGO_MFNR, "param->metaIndex:%d [%d], faceMetaIdx:%d", data->metaIndex, data->frameNum, faceIdx);
    void* value = nullptr;
    size_t count = 0;
    // A face frame outside the burst, or a tag shorter than the record, counts as absent.
    const bool inBurst = faceIdx >= 0 && faceIdx < std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    // inBurst is tested first because it guards the logicMeta index. A failed lookup clears value,
    // so that it ends in the same exit as a missing tag.
    if (inBurst && data->vendorTagMap != nullptr && data->logicMeta[faceIdx] != nullptr &&
        DIZMetadata::getMetadata(data->logicMeta[faceIdx], data->vendorTagMap, kMfnrFaceTag, &value, &count) != 0)
        value = nullptr;
    DIZ_LOGD(ALGO_MFNR, "Meta 'capture.HalInputFaceROI' %p %d ", value, int(kFaceBytes));
    if (!inBurst) DIZ_LOGE(ALGO_MFNR, "face frame %d is not one of the %d frames", faceIdx, data->frameNum);
    // A shorter tag would make the fixed-size copy below read past its end.
    if (value != nullptr && count < kFaceBytes) {
        DIZ_LOGE(ALGO_MFNR, "Meta 'capture.HalInputFaceROI' holds %zu bytes, %zu expected", count, kFaceBytes);
        value = nullptr;
    }
    if (value == nullptr) {
        DIZ_LOGE(ALGO_MFNR, "get meta 'capture.HalInputFaceROI' fail");
        // Frame 0 keeps whatever face tag it already had.
        return;
    }
    // Copied out first: the face frame may be frame 0, whose block the write changes.
    auto info = std::make_unique<PlatformFaceROIInfo>();
    std::memcpy(info.get(), value, kFaceBytes);
    // If frame 0 has no metadata the write is skipped without a message, and the faces are still
    // logged.
    if (data->logicMeta[0] != nullptr &&
        DIZMetadata::setMetadata(data->logicMeta[0], data->vendorTagMap, kMfnrFaceTag, info.get(), int(kFaceBytes)) != 0)
        DIZ_LOGE(ALGO_MFNR, "set meta 'capture.HalInputFaceROI' of frame 0 fail");
    logFaces(*info);
}

int mfnrProcess(AlgoProcessData* data) {
    DIZTraceScope trace("MFNRProcess");
    DIZ_LOGI(ALGO_MFNR, "start");
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_MFNR, "request or its parameters missing");
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    const int ref = p.get<int>("ref_frame_index", 0);
    // Set before the format check, so a request that turns out not to be raw leaves with the crop
    // values changed too.
    p.set<bool>("ipe_crop", data->capMode != 2);
    setCropStage(data, getCropType(data));
    const uint32_t format = referenceFormat(data, ref);
    if (format != DIZ_FMT_RAW16 && format != DIZ_FMT_RAW10) {
        DIZ_LOGI(ALGO_MFNR, "format not supported, end");
        // A non-raw reference is not an error: 0 is returned with the frames unmerged and
        // metaIndex untouched.
        return 0;
    }
    // Must come before the merge, because both paths release frames and reset the metaIndex from
    // which the face frame is found.
    setFaceInfo(data);
    const bool chdr = p.get<bool>("is_from_camera_extension", false) && isAlgoEnabled(data, DIZ_ALGO_COUPLE_HDR);
    const int result = chdr ? chdrMfnr(data, ref) : masterMfnr(data, ref);
    DIZ_LOGI(ALGO_MFNR, "end");
    return result;
}

}  // namespace android
