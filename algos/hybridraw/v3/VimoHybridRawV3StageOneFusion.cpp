// Hybrid raw, staged version: stage one (process type 64), the library's fusion pass over what
// raw align prepared, waited for within a bound, and the hand-over of its results: the P010 into
// input slot 0, the mask to the local-HDR record, the skin mask to face information, the keys the
// later units, the bokeh and the HDR transform read; then the other inputs are released.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCaptureModeManager.h"
#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZThreadGroupUtil.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZFaceRecords.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRun.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/HybridRawV3Bokeh.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"
#include "turbohdr/TurboHdrHandBack.h"

namespace android {

using namespace hybridraw3;

// Declared up here because publishFusion calls it before its definition. It has to stay outside
// the unnamed namespace, or the two would be different functions.
void hybridRawSetSkinMaskData(AlgoProcessData* data, ::Image* skin);

namespace {

// An entry of a JSON switch array, 0 when the array is shorter.
int32_t switchEntry(const char* key, int index) {
    // Zero-filled, so that an entry the reader did not write counts as off.
    int32_t values[64] = {};
    const size_t count = hybridraw::readJsonInts(key, values, 64);
    // With 3 entries in the array, index 3 or -1 gives 0, so a value the configuration does not
    // know switches the feature off. The test against 64 protects the local array even if the
    // reader reports a larger count.
    if (index < 0 || static_cast<size_t>(index) >= count || index >= 64) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "get json data %s failed, count:%d", key, static_cast<int>(count));
        return 0;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "get json data %s, dataArray[%d] = %d", key, index, values[index]);
    return values[index];
}

// Light-up needs four yeses: the switch of the capture mode, of the scene and of the sunset
// status, plus support by the capture mode. It reads the base frame by its original index and that
// frame's metadata block, so it must run before hybridrawReleaseInputBuffer reorders the frames.
bool lightUpEnabled(AlgoProcessData* data, int base, const HybridRawGlobalObject* record,
                    const HybridRawProcess_InputParamsV3& params) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "isLightUpEnabled E");
    camera_metadata* meta = hybridraw::frameMeta(data, base);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pMetadata:%p is nullptr!", static_cast<void*>(meta));
        return false;
    }
    const int mode = static_cast<int>(data->capMode);
    const int32_t enable = switchEntry("com.tavro.diz.params.hdrtransform.lightup.enable", mode);
    int32_t scene = 0;
    // Without the tag the scene stays 0 and entry 0 of the scene switches decides.
    if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.asd.ui.value"), &scene)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "get presetAiScene: %d", scene);
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "get presetAiScene null");
    }
    // Negative scene or sunset values index nothing.
    const int32_t sceneEnable = switchEntry("com.tavro.diz.params.hdrtransform.lightup.scene.enable", scene);
    const int32_t tmcEnable = switchEntry("com.tavro.diz.params.hdrtransform.lightup.tmcmode.enable",
                                          hybridraw::paramInt(data, stageKey(StageKey::SunsetStatus)));
    constexpr const char* kThresholdKey = "com.tavro.diz.params.hdrtransform.lightup.bokeh.luxindex.threshold";
    int32_t threshold = 310;
    if (hybridraw::readJsonInts(kThresholdKey, &threshold, 1) >= 1) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "get json data %s, dataArray[0] = %d", kThresholdKey, threshold);
    } else {
        // Restores the default whatever a failed read may have left in the variable.
        threshold = 310;
    }
    // Capture modes other than rear bokeh need no further test and keep this 1.
    int32_t support = 1;
    if (mode == DIZ_CAPMODE_REAR_BOKEH) {
        // A bright enough base frame with a face, and both darker frames warped and present.
        const HybridRawMetadata* block = base < kHybridRawMaxFrames ? params.metaDatas[base] : nullptr;
        // A base frame without a metadata block counts as lux 0 with no faces, and the decision
        // below turns it down as well.
        const int32_t lux = block != nullptr ? block->luxIndex : 0;
        const int32_t faces = block != nullptr ? block->faceInfo.face_cnt : 0;
        void* ev12 = record != nullptr ? record->pBokehNegEv12ImgPtr : nullptr;
        void* ev24 = record != nullptr ? record->pBokehNegEv24ImgPtr : nullptr;
        DIZ_LOGI(ALGO_FACERESTORE, "luxIndex: %d, fusionFrameStatus: %d, faceNum: %d, ev12: %p, ev24: %p", lux,
                 record != nullptr ? record->fusionFrameStatus : 0, faces, ev12, ev24);
        // The lux index must lie strictly above the threshold: with the default 310, a value of
        // 310 fails and 311 passes. Each darker frame needs both its info record marked enabled
        // and its image pointer, since either can be missing alone.
        support = block != nullptr && lux > threshold && record != nullptr && record->fusionFrameStatus == 0 &&
                          record->pBokehNegEv12ImgInfo != nullptr && record->pBokehNegEv12ImgInfo->isEnable != 0 &&
                          ev12 != nullptr && record->pBokehNegEv24ImgInfo != nullptr &&
                          record->pBokehNegEv24ImgInfo->isEnable != 0 && ev24 != nullptr && faces > 0
                      ? 1
                      : 0;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "X, lightupEnable: %d, lightupSceneEnable: %d, lightupTMCEnable: %d, currentCapModeSupportLightup: %d",
             enable, sceneEnable, tmcEnable, support);
    return enable != 0 && sceneEnable != 0 && tmcEnable != 0 && support != 0;
}

// Frees the image record only; its buffer has been handed on.
void releaseImageRecord(::Image*& image) {
    if (image == nullptr) return;
    hybridraw::untrackObject(image, __FILE__, __LINE__);
    delete image;
    // The parameter is a reference, so the owner's pointer is cleared too and a later release
    // finds nothing to free a second time.
    image = nullptr;
}

// The fusion's report for the later units, the bokeh and the HDR transform.
void publishFusion(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawProcess_OutputParamsV3& out,
                   const HybridRawProcess_InputParamsV3& params, int dump) {
    // Dereferenced without a test here because hybridRawProcessStageOne has already turned away a
    // request without a holder.
    DIZParamsHolder& p = *data->pParamsHolder;
    p.setArray<float>("light_up_coeff", object.lightUpCoeff, 5);
    DIZ_LOGI(ALGO_HYBRIDRAW, "imageCoeff {%f, %f, %f, %f, %f}", static_cast<double>(object.lightUpCoeff[0]),
             static_cast<double>(object.lightUpCoeff[1]), static_cast<double>(object.lightUpCoeff[2]),
             static_cast<double>(object.lightUpCoeff[3]), static_cast<double>(object.lightUpCoeff[4]));
    // The skin image is looked at only when the library flags it. hybridRawSetSkinMaskData copies
    // it, so the output record can be released later.
    if (out.skinMaskForFaceInfoFlag != 0) {
        hybridRawSetSkinMaskData(data, out.skinMaskForFaceInfo);
        DIZ_LOGE(ALGO_HYBRIDRAW, "skinMaskForFaceInfoFlag %d", out.skinMaskForFaceInfoFlag);
    }
    p.set<int>("hr_case_id", out.hybridrawModelCaseId);
    DIZ_LOGI(ALGO_HYBRIDRAW, "AITeleAlgoTag: %d, aiFusionFlag: %d, cvtmStatus: %d hybridrawModelCaseId: %d",
             out.AITeleAlgoTag, out.aiFusionFlag, out.cvtmStatus, out.hybridrawModelCaseId);
    p.set<int>("hybridraw_aifusion_flag", out.aiFusionFlag);
    p.set<int>("hybridraw_cvtm_status", out.cvtmStatus);
    // Only the rear bokeh reads the two darker frames, so their planes are handed on in this mode
    // alone.
    if (data->capMode == DIZ_CAPMODE_REAR_BOKEH)
        hybridrawSetOutInfoTvArido(data, out, params, object.ev12Planes, object.ev24Planes, dump);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw processImage %d rect: left:%d, top:%d, right:%d, bottom:%d, dngBaselineExposure: %f",
             0, out.motionCropRegion[0], out.motionCropRegion[1], out.motionCropRegion[2], out.motionCropRegion[3],
             static_cast<double>(out.dngBaselineExposure));
}

}  // namespace

// Moves the output buffer and one mask from the object to the request. Each is unlocked, stored
// and then cleared in the object, so that a single owner remains. It must run after the last
// reader of outputPlanes and outputBuffer, such as the bokeh's copy, because both are empty
// afterwards.
void hybridraw3::fusedToRequest(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawProcess_OutputParamsV3& out, int base) {
    // Plane addresses hold only while the buffer is locked, so the planes are reset together with
    // the unlock.
    camDizBufferUnlock(object.outputBuffer, 0, stepinput::oneEmptyEntry());
    object.outputPlanes.reset();
    data->need2IPE = 1;
    DIZBufferInfo& slot0 = data->dizInputBuff[0];
    // The fused image replaces the frame in slot 0, whose buffer would be lost if it were
    // overwritten without a release.
    if (slot0.imageBuffer != nullptr) DIZMemTrace::HardwareBuff::release(slot0.imageBuffer, __FILE__, __LINE__);
    slot0.imageBuffer = object.outputBuffer;
    object.outputBuffer = nullptr;
    // A slot 0 without such data gets a copy from the base frame. Copying rather than sharing
    // keeps two slots from owning the same buffer. With base 0 the condition cannot hold, as both
    // tests look at the same pointer.
    if (slot0.tdataBuffer == nullptr && data->dizInputBuff[base].tdataBuffer != nullptr)
        slot0.tdataBuffer = DIZUtils::copyHardwareBuffer(data->dizInputBuff[base].tdataBuffer, nullptr, true);
    LocalHDRData* hdr = data->pLocalHDRMeta;
    // The linear mask takes precedence, and the gray one is used only when there is none.
    const bool linear = object.linearMaskBuffer != nullptr;
    // A reference to the object's own field, so that setting mask to null below also ends the
    // object's ownership.
    void*& mask = linear ? object.linearMaskBuffer : object.grayBuffer;
    DizBufferPlanes& maskPlanes = linear ? object.linearPlanes : object.grayPlanes;
    if (mask == nullptr || hdr == nullptr) return;  // without a record the object's release takes the mask
    // The hand-over only stores the new mask, which would lose one already there: released first.
    if (hdr->hwBuffer72 != nullptr) DIZMemTrace::HardwareBuff::release(hdr->hwBuffer72, __FILE__, __LINE__);
    // Needs the planes, so it comes before the unlock and the reset. The size is saved right after
    // it for the log lines, which print it once the planes are cleared.
    fillHrLocalHDRDataV3(data, nullptr, &maskPlanes);
    const int w = static_cast<int>(maskPlanes.width), h = static_cast<int>(maskPlanes.height);
    camDizBufferUnlock(mask, 0, stepinput::oneEmptyEntry());
    maskPlanes.reset();
    hdr->hwBuffer72 = mask;
    mask = nullptr;
    if (linear) {
        // The 0 also tells hybridRawProcessStageOne that it may release this mask again when
        // light-up is turned down.
        hdr->valid = 0;  // the linear mask serves the HDR transform only
        DIZ_LOGI(ALGO_HYBRIDRAW, "linearmaskbuffer for hdrTransform is valid: %p %d, width * height: (%d %d)",
                 hdr->hwBuffer72, static_cast<int>(hdr->valid), w, h);
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "linearmaskbuffer is valid: %p, width * height: (%d %d)", hdr->hwBuffer72, w, h);
    }
    // Frees only the record belonging to the mask that was handed on. As the pointer in out is
    // cleared too, the releaseMem that follows does not meet it again.
    releaseImageRecord(linear ? out.linearImage : out.grayImage);
}

// Runs the library over the inputs raw align left in the object and answers 0 only if the library
// did and its completion arrived in time. The pass must have been begun for this same request. A
// library answer of 0 with a timeout becomes -1, while a library error such as 5 stays 5 with or
// without a completion.
int hybridraw3::runFusionPass(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawRequestState& state,
                              int timeFlag) {
    if (passState().current() != data) {
        // Raw align's pass belongs to another request (or ended): no completion can be waited for.
        DIZ_LOGE(ALGO_HYBRIDRAW, "no library pass of this request is running");
        return -1;
    }
    InputImage in{object.inputImages, object.inputImageNum, 0};
    int status = object.processImage(&in, &object.outputImage, state.params.get(), state.out.get(), nullptr,
                                     static_cast<TimeProcessFlag>(timeFlag));
    // Waited for whatever the library answered; a library that never posts fails the pass.
    const bool posted = passState().wait(hybridraw::passTimeoutMs());
    // The request stops being current here, not at the next run: a late event must not touch it.
    passState().end();
    // Without a completion the library may still be using the inputs, so the state marks them as
    // locked. A completed pass clears the mark.
    state.inputsLocked = !posted;
    if (!posted) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "no completion within %d ms", hybridraw::passTimeoutMs());
        // The library's own error is kept, as it says more than the timeout.
        if (status == 0) status = -1;
    }
    return status;
}

void hybridraw3::readRefAlignFailed(DIZParamsHolder& p, HybridRawProcess_InputParamsV3& params) {
    // Without the key the field keeps the value it already had in params.
    if (!p.hasValue("is_ref_frame_align_failed")) return;
    params.refFrameAlignFailed = hybridraw::paramOf<int>(p, stageKey(StageKey::IsRefFrameAlignFailed));
    DIZ_LOGI(ALGO_HYBRIDRAW, "is ref frame align failed :%d", params.refFrameAlignFailed);
}

// Gives face information its own copy of the library's skin plane. When the configuration key is
// absent or 0, when image or face record is missing, or when an allocation fails, it returns
// before touching the face record, which then keeps the mask it had.
void hybridRawSetSkinMaskData(AlgoProcessData* data, ::Image* skin) {
    int32_t apply = 0;
    const size_t count = hybridraw::readJsonInts("com.tavro.diz.use.hybridraw.skinMask", &apply, 1);
    // Zero entries means the key is absent, which is logged as an error, whereas a present 0 is an
    // ordinary way to switch the mask off.
    if (count == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.diz.use.hybridraw.skinMask is null");
        return;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridraw  skinMaskApply: %d, count: %d", apply, static_cast<int>(count));
    if (apply == 0) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.diz.use.hybridraw.skinMask is 0  return");
        return;
    }
    if (skin != nullptr) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "skinMaskForFaceInfo imageWidth%d imageHeight%d numPlane%d imageSize%d imageBufferSize%d",
                 skin->imageWidth, skin->imageHeight, skin->numPlane, skin->imageSize, skin->imageBufferSize);
        DIZ_LOGI(ALGO_HYBRIDRAW, "skinMaskForFaceInfo orientation%d format%d width%d height%d stride%d scanLine %d",
                 skin->orientation, skin->format, skin->planes[0].width, skin->planes[0].height, skin->planes[0].stride,
                 skin->planes[0].scanline);
    }
    SnapFaceInfo* face = data->pSnapFaceInfo;
    if (skin == nullptr || face == nullptr || skin->planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "skinMaskData: no face information or skin image");
        return;
    }
    // Row padding is included, at one byte per pixel: stride 512 and scanline 384 make 196608
    // bytes. The product is formed in 64 bits because, for example, 70000 times 40000 would not
    // fit into 32.
    const int64_t size = static_cast<int64_t>(skin->planes[0].stride) * skin->planes[0].scanline;
    // An image without a block leaves the face record without a mask record (none that nothing frees).
    auto* mask = static_cast<SkinMaskData*>(DIZMemTrace::Native::calloc(1, sizeof(SkinMaskData), __FILE__, __LINE__));
    uint8_t* plane =
        size >= 1 ? static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(size), __FILE__, __LINE__))
                  : nullptr;
    // A size below 1 leaves plane null and so ends here too, together with real allocation
    // failures.
    if (mask == nullptr || plane == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "skinMaskData->Y alloc fail!");
        // One of the two may have succeeded, so both are given back.
        DIZMemTrace::Native::free(mask, __FILE__, __LINE__);
        DIZMemTrace::Native::free(plane, __FILE__, __LINE__);
        return;
    }
    // The plane belongs to the library's output image, and the copy lets the mask outlive it.
    std::memcpy(plane, skin->planes[0].data, static_cast<size_t>(size));
    mask->Y = plane;
    mask->width = skin->planes[0].width;
    mask->height = skin->planes[0].height;
    mask->stride = skin->planes[0].stride;
    mask->scanline = skin->planes[0].scanline;
    // A mask this request already handed over goes first.
    if (face->useHybridrawSkinMask != 0 && face->skinMaskData != nullptr &&
        face->skinMaskData == data->pFaceSkinMaskCopy) {
        // Only a mask the request itself recorded is freed here, the plane before the record that
        // points to it. Clearing the request's pointer lets the new mask be recorded below.
        DIZMemTrace::Native::free(face->skinMaskData->Y, __FILE__, __LINE__);
        DIZMemTrace::Native::free(face->skinMaskData, __FILE__, __LINE__);
        data->pFaceSkinMaskCopy = nullptr;
    }
    face->skinMaskData = mask;
    // The request releases the mask with itself unless face information already recorded a copy.
    if (data->pFaceSkinMaskCopy == nullptr) data->pFaceSkinMaskCopy = mask;
    face->useHybridrawSkinMask = 1;
    DIZ_LOGI(ALGO_HYBRIDRAW, "useHybridrawSkinMask: %d", 1);
    DIZ_LOGI(ALGO_HYBRIDRAW, "skinMaskData: %p", static_cast<void*>(mask));
    const int dump = dumpsOn() ? 1 : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "dumpEnable: %d", dump);
    if (dump == 0) return;
    // The mask's levels spread 40 times for viewing (modulo 256).
    auto* view = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(size), __FILE__, __LINE__));
    if (view == nullptr) return;
    // Level 3 shows as 120 and level 6 as 240, while level 7 gives 280 and wraps to 24.
    for (int64_t i = 0; i < size; ++i) view[i] = static_cast<uint8_t>(plane[i] * 40);
    ::Image image{};
    image.imageWidth = mask->width;
    image.imageHeight = mask->height;
    image.planes[0].stride = mask->stride;
    image.planes[0].scanline = mask->scanline;
    image.planes[0].data = view;
    dumpImage(image, "_out_skinmask.gray");
    DIZMemTrace::Native::free(view, __FILE__, __LINE__);
}

// The library's front zoom crop as a border, and the reference-library rectangle fitted inside it.
void frontCropUpdate(AlgoProcessData* data, HybridRawProcess_OutputParamsV3& out,
                     const HybridRawProcess_InputParamsV3& params) {
    // Rewrites the crop in place, from a margin per side to the edges of a border. Four zeros mean
    // that the library did not crop, and then ref_frame_crop_info stays as it is.
    int32_t* z = out.frontZoomCorp;
    if (z[0] == 0 && z[1] == 0 && z[2] == 0 && z[3] == 0) return;
    DIZ_LOGI(ALGO_HYBRIDRAW, "frontZoomCorp info:[%d, %d, %d, %d]", z[0], z[1], z[2], z[3]);
    const int32_t W = params.width;
    const int32_t H = params.height;
    // The larger margin of each axis is applied to both sides, which keeps the border centred. For
    // a 4000 by 3000 image, margins 100, 50, 120, 40 give mx 120 and my 50, hence the border 120,
    // 50, 3880, 2950.
    const auto mx = static_cast<int32_t>(std::max(static_cast<uint32_t>(z[0]), static_cast<uint32_t>(z[2])));
    const auto my = static_cast<int32_t>(std::max(static_cast<uint32_t>(z[1]), static_cast<uint32_t>(z[3])));
    z[0] = mx;
    z[1] = my;
    z[2] = W - mx;
    z[3] = H - my;
    int32_t ref[4] = {};
    hybridraw::paramInts(data, "ref_frame_crop_info", ref, 4);
    DIZParamsHolder& p = *data->pParamsHolder;
    // The key holds left, top, right and bottom, but the rectangle wants a size: 200, 100, 3800,
    // 2900 becomes 200, 100 with 3600 by 2800. After the update it is turned back into edges, the
    // form in which the key is read.
    APSRECT rect{uint32_t(ref[0]), uint32_t(ref[1]), uint32_t(ref[2] - ref[0]), uint32_t(ref[3] - ref[1])};
    Rect border{z[0], z[1], z[2], z[3]};
    PictureSize correct{ref[2] - ref[0], ref[3] - ref[1]};
    PictureSize src{W, H};
    // Without a crop size of its own the request counts as using the full image.
    PictureSize crop{p.get<int>("crop_width", W), p.get<int>("crop_height", H)};
    updateFrontCropRegionWithCropBorder(rect, border, correct, src, crop);
    const int32_t updated[4] = {int32_t(rect.left), int32_t(rect.top), int32_t(rect.left + rect.width),
                                int32_t(rect.top + rect.height)};
    p.setArray<int32_t>("ref_frame_crop_info", const_cast<int32_t*>(updated), 4);
}

// Shrinks the request to the single fused frame in slot 0. baseIndex counts in the order before
// the call and is meaningless afterwards, so whatever needs it has to be done first.
int hybridrawReleaseInputBuffer(AlgoProcessData* data, int baseIndex) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam:%p", static_cast<void*>(data));
        return -1;
    }
    // Slot 0 now holds the fused image and needs the base frame's metadata beside it. Swapping
    // keeps both entries in the array, each once. A base of 0 is in place already, and an index
    // out of range is ignored.
    if (baseIndex > 0 && baseIndex < AlgoProcessData::kMaxBuffers) {
        std::swap(data->logicMeta[0], data->logicMeta[baseIndex]);
        DIZ_LOGI(ALGO_HYBRIDRAW, "swap base frame[%d] metadata to frame[0]", baseIndex);
    }
    data->metaIndex = 0;
    // The loop still needs the old frame count, so it has to run before frameNum becomes 1. Slot 0
    // is left out because it holds the result.
    for (int i = 1; i < std::min(data->frameNum, AlgoProcessData::kMaxBuffers); ++i) data->releaseInputBuffer(i);
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue("ref_frame_index", "0");
    // Count, base index, metadata index and the reference key change together, so that no later
    // reader is led to a slot released above.
    data->frameNum = 1;
    data->baseFrameIndex = 0;
    // The host's custom-data callback learns which images remain.
    turbohdr::customDataCallback(data, isParallelMode(data->capMode));
    return 0;
}

// Checks that raw align is done, runs the fusion pass, publishes the report, moves the buffers to
// the request, releases the working memory and finally reduces the request to one frame. Missing
// preconditions answer -1, a failed pass or copy goes through failStagedPass, and the bypass
// answers 0 without touching the request.
int hybridRawProcessStageOne(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is nullptr");
        return -1;
    }
    DIZTraceScope trace("hybridRawProcessStageOne");
    if (hybridraw::debugProperty(hybridraw::Prop::ProcessBypass) != 0) return 0;
    VimoHybridRaw3* object = gHybridRawObj;
    if (object == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj:%p", static_cast<void*>(object));
        return -1;
    }
    HybridRawGlobalObject* record = recordOf(data);
    HybridRawRequestState* state = record != nullptr ? &stateOf(record) : nullptr;
    // Raw align must have finished for this request and left its parameters, because the pass
    // below reuses them instead of building new ones.
    if (state == nullptr || !state->rawAlignDone || state->params == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawProcStageOneRawAlign:%d", state != nullptr && state->rawAlignDone ? 1 : 0);
        return -1;
    }
    if (professionalMode(data)) {
        // The professional captures answer 0 whatever their unit did.
        hybridRawProcessProfStageOne(data);
        return 0;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    const int64_t start = getPresentTime();
    // Cleared before any work, so that a failing run cannot leave a finished mark from an earlier
    // one.
    state->stageOneDone = state->ipeDone = false;
    HybridRawProcess_InputParamsV3& params = *state->params;
    HybridRawProcess_OutputParamsV3& out = *state->out;
    const int frames = std::max(1, std::min(data->frameNum, AlgoProcessData::kMaxBuffers));
    // The reference is forced into the existing frames: with 6 frames, -1 becomes 0, 9 becomes 5
    // and 3 stays.
    const int base = std::min(std::max(0, hybridraw::paramOf<int>(p, stageKey(StageKey::RefFrameIndex))), frames - 1);
    const int dump = dumpsOn() ? 1 : 0;
    // In camera mode 16 the masks are not prepared and params keeps the segmentation fields it
    // came with.
    if (staged().sensor.cameraMode != 16) prepareSegmentation(data, *object, params, dump);
    // Moves only the calling thread, which is the one that waits for the library below.
    if (hybridraw::paramOf<bool>(p, stageKey(StageKey::JobL1Boost)))
        DIZThreadGroupUtil::getInstance()->setThread2CamBgGroup(static_cast<int>(gettid()), 2);
    // Emptied first, so that a failed pass leaves a zero rectangle; the success path fills it from
    // the library's crop region.
    std::memset(state->outputRect, 0, sizeof(state->outputRect));
    params.processType = 5;
    DIZ_LOGI(ALGO_HYBRIDRAW, "process img frame num:%d  w h:%d %d, processType:%d, idx:%d bypass:%d!", params.frameNum,
             params.width, params.height, params.processType, base, params.bypass);
    // Has to precede the pass, as the library receives params there.
    readRefAlignFailed(p, params);
    const int status = runFusionPass(data, *object, *state, TIME_PROCESS_4);
    if (status != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "processImage ret: %d, process img failed raw to yuv", status);
        return failStagedPass(data, state, status, start);
    }
    publishFusion(data, *object, out, params, dump);
    std::memcpy(state->outputRect, out.motionCropRegion, sizeof(state->outputRect));
    frontCropUpdate(data, out, params);
    // Dumped while the object still holds its output planes, which fusedToRequest drops.
    if (dump != 0) dumpStageOneOutputs(*object, out, true);
    object->config.processTime = static_cast<int32_t>(getPresentTime() - start);
    DIZ_LOGI(ALGO_HYBRIDRAW, "process_time: %d", object->config.processTime);
    // Frame 0's metadata for the EXIF, before the inputs are released.
    hybridraw::copyZslExif(data, hybridraw::paramOf<int>(p, stageKey(StageKey::DecisionBracketMode)), true);
    // The bokeh's copy of the stage-one output.
    if (isAlgoEnabled(data, static_cast<AlgoType>(2)) && record->hrStageOneOutImageP010 != nullptr) {
        ::Image& copy = *record->hrStageOneOutImageP010;
        // The description is made from the output's planes, one more reason for this block to stay
        // ahead of fusedToRequest.
        const int prepared = object->prepareImage(&object->outputPlanes, &copy, data, 0);
        if (prepared != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepareImage hrStageOneOutImageP010 ret: %d", prepared);
            return failStagedPass(data, state, prepared, start);
        }
        // The bokeh gets a buffer of its own, because the original becomes input slot 0 of the
        // request.
        setImageBuffer(copy, DIZUtils::copyHardwareBuffer(object->outputBuffer, nullptr, true));
        // An address prepared from the original's planes would not belong to the copied buffer.
        copy.planes[0].data = nullptr;
    }
    fusedToRequest(data, *object, out, base);
    hybridraw::publishShiftedFaces(p, out.shiftFaceNum, out.shiftFaceInfo);
    record->hybridrawProcessResult = 1;
    // The record's address travels as a number, so it is good only while the record lives, and the
    // reader has to turn it back into the same type.
    p.set<int64_t>("hr_to_bokeh_buffer_ptr", static_cast<int64_t>(reinterpret_cast<uintptr_t>(record)));
    // The fusion's release: the per-frame metadata blocks stay for the light-up decision and the
    // post pass. Beside it the object lets go of what no later unit reads (the input images, a mask
    // no local-HDR record took): unregister would not free them.
    releaseMem(data, params, out);
    releaseHybridRawVrmsV3(data);
    object->releaseWorkingBuffers();
    // Set only here, once the results are with the request, so none of the failure returns above
    // can leave it true.
    state->stageOneDone = true;
    p.set<float>("dng_baseline_exposure", out.dngBaselineExposure);
    p.set<int>("sunsetStatus", out.sunsetStatus);
    // A sunset status of 0 or below gives type 1, and 1 or above gives type 3.
    p.set<int>("ipe_type", out.sunsetStatus < 1 ? 1 : 3);
    {
        const bool lightUp = lightUpEnabled(data, base, record, params);
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess lightUpEnable: %d", lightUp ? 1 : 0);
        p.set<bool>("hdrtransform_lightup", lightUp);
        LocalHDRData* hdr = data->pLocalHDRMeta;
        // Without light-up the linear mask has no reader, so it is released and its pointer
        // cleared. A record whose valid flag is not 0 keeps its mask.
        if (!lightUp && hdr != nullptr && hdr->valid == 0 && hdr->hwBuffer72 != nullptr) {
            DIZMemTrace::HardwareBuff::release(hdr->hwBuffer72, __FILE__, __LINE__);
            hdr->hwBuffer72 = nullptr;
        }
    }
    // Last use of base, since this call reorders the metadata and releases the other frames.
    hybridrawReleaseInputBuffer(data, base);
    turbohdr::faceRestoreCopy(data, static_cast<int>(data->capMode), true, diztag::ALGO_HYBRIDRAW, true);
    DIZ_LOGI(ALGO_HYBRIDRAW, "all steps one hybridRawProcStageOneRet:%d, process_time: %d", 1,
             static_cast<int>(getPresentTime() - start));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess X");
    return 0;
}

}  // namespace android
