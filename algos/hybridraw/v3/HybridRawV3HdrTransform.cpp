/*
 * Hands an exposure and colour summary of one frame to a later reader through the request's
 * parameter holder. Publishing frees the block of an earlier pass, allocates a zeroed one, has it
 * filled from the base frame's metadata and stores its address as text. The block stays allocated
 * on return, and the holder's entry is then the only handle to it.
 */
#include "hybridraw/v3/HybridRawV3HdrTransform.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;

HybridRawMetadata* getHdrTransformMetadata(HybridRawMetadata* source, HdrTransformMetadataHDR* record) {
    if (source == nullptr || record == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "getHdrTransformMetadata input is null");
        return source;
    }
    record->FrameIdx = source->InputFrameIndex;
    record->EV = source->EV;
    record->LuxIndex = source->luxIndex;
    record->ExpIndex = source->expIndex;
    record->HRCameraMode = source->camera_mode;
    record->SceneMode = source->scene_mode;
    record->IsZoomMode = source->isIZoomMode;
    record->TotoalGain = source->totalGain;
    record->SensorGain = source->sensorGain;
    record->ISPGain = source->ispGain;
    record->ISO = source->ISO;
    record->Shutter = source->shutter;
    record->AdrcGain = source->adrc_gain;
    record->DarkBoostGain = source->darkBoostGain;
    record->ZoomFactor = source->zoomFactor;
    record->FaceLightRatio = source->faceLightRatio;
    record->IRRatio = source->IRRatio;
    record->CCT = source->CCT;
    // Only the face count is taken; the rest of FaceInfos keeps what the record held before.
    record->FaceInfos.faceNum = source->faceInfo.face_cnt;
    return source;
}

int publishHdrTransformMetadata(AlgoProcessData* data, const HybridRawProcess_InputParamsV3& params) {
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    DIZParamsHolder& p = *data->pParamsHolder;
    // A repeated pass replaces the summary: the old one would otherwise be lost.
    if (const long long old = hybridraw::paramOf<long long>(p, stageKey(StageKey::HybridRawMetadata)); old != 0) {
        DIZMemTrace::Native::free(reinterpret_cast<void*>(static_cast<uintptr_t>(old)), __FILE__, __LINE__);
        // Dropped together with the block, so a failed allocation below leaves no stale address to
        // be read or freed again.
        p.removeValue("hybridRawMetadata");
    }
    // Zeroed because the copy sets only some fields, and none without a source.
    auto* record = static_cast<HdrTransformMetadataHDR*>(
        DIZMemTrace::Native::calloc(1, sizeof(HdrTransformMetadataHDR), __FILE__, __LINE__));
    if (record == nullptr) {
        // No summary to hand over: the filling fails.
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawMetadata not allocated");
        return -1;
    }
    const int base = params.baseFrameIndex;
    // A base index of -1, for example, passes null: the error is logged, yet the zeroed record is
    // still published and 0 returned.
    getHdrTransformMetadata(base >= 0 && base < kHybridRawMaxFrames ? params.metaDatas[base] : nullptr, record);
    // The address travels as decimal text: 0x1000 becomes "4096".
    p.setValue("hybridRawMetadata", std::to_string(reinterpret_cast<uintptr_t>(record)));
    return 0;
}

}  // namespace android
