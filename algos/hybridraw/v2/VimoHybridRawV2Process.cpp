// Hybrid raw, second version: the capture run. One library pass fuses the locked RAW frames into
// a P010 buffer and a half-crop linear mask (the library hands the inputs back through its event
// callback while the run waits a bounded time); the P010 then stands in slot 0 for the host's
// IPE pass, the faces are written back, the mask goes to the local-HDR record and the second
// pass runs. A failed pass converts the base frame instead. Professional modes leave for their
// own run. The run holds the version lock; callbacks reach the request only through the pass
// state.
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZBufferPool.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawFaceWriteback.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v2/HybridRawV2RunKeys.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v2/VimoHybridRawV2Run.h"

namespace android {

using hybridraw2::CaptureRun;
using hybridraw2::gHybridRawObj;
using hybridraw2::gProcessParams;
using hybridraw2::RunKey;
using hybridraw2::runKey;

namespace {

constexpr uint32_t kFaceMaskW = 1024;
constexpr uint32_t kFaceMaskH = 768;

// Raised priority until the tail after the library pass, or until an earlier exit.
struct PriorityScope {
    bool raised = true;
    PriorityScope() { hybridRawSetThreadPriorityV2(); }
    ~PriorityScope() { release(); }
    void release() {
        if (raised) hybridRawReleaseThreadPriorityV2();
        raised = false;
    }
};

// Checks, re-initialisation for the capture's algorithm type; 0 to go on, else the result.
int checkAndInit(AlgoProcessData* data) {
    const int type = hybridrawGetInitType(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "algoType:%d, gLastInitAlgoType:%d, capMode:%d", type, hybridraw2::gLastInitAlgoType,
             data != nullptr ? static_cast<int>(data->capMode) : 0);
    if (type != hybridraw2::gLastInitAlgoType) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawUninitV2!");
        hybridRawUninitV2();
    }
    const int init = hybridRawInitV2(data);
    if (init != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawInitV2 failed!");
        return init;
    }
    return hybridraw::readyToRun(data, gHybridRawObj, gHybridRawObj != nullptr && gHybridRawObj->config.isInited, false)
               ? 0
               : -1;
}

// Slot 0 takes the fused P010 and frame j's metadata; every other input goes.
void handOver(CaptureRun& run) {
    AlgoProcessData* d = run.data;
    if (d->dizInputBuff[0].imageBuffer != nullptr) {
        DIZBufferPool::getInstance()->release(d->dizInputBuff[0].imageBuffer);
        d->dizInputBuff[0].imageBuffer = nullptr;
    }
    hybridraw2::fusedIntoSlotZero(run);
    const int j = run.baseSlot == run.count - 1 ? run.baseSlot : run.baseSlot + 1;
    std::swap(d->logicMeta[0], d->logicMeta[j]);
    DIZ_LOGI(ALGO_HYBRIDRAW, "swap frame[%d] metadata to frame[0]", j);
    d->metaIndex = 0;
    for (int i = 1; i < run.count; ++i) {
        if (d->dizInputBuff[i].imageBuffer != nullptr) {
            DIZBufferPool::getInstance()->release(d->dizInputBuff[i].imageBuffer);
            d->dizInputBuff[i].imageBuffer = nullptr;
        }
        d->releaseInputBuffer(i);
    }
    run.p.setValue("ref_frame_index", "0");
    d->frameNum = 1;
}

void shiftFaces(CaptureRun& run) {
    hybridraw::publishShiftedFaces(run.p, run.out.shiftFaceNum, run.out.shiftFaceInfo);
}

}  // namespace

int hybridRawProcessV2(AlgoProcessData* data) {
    DIZTraceScope trace("hybridRawProcess");
    if (hybridraw::debugProperty(hybridraw::Prop::ProcessBypass) != 0) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess bypass");
        return -1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess E");
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    const int checked = checkAndInit(data);
    if (checked != 0) return checked;
    PriorityScope priority;
    DIZParamsHolder& p = *data->pParamsHolder;
    const int capMode = static_cast<int>(data->capMode);
    DIZ_LOGI(ALGO_HYBRIDRAW, "basicToneEnable:%d, capMode:%d", isAlgoEnabled(data, static_cast<AlgoType>(78)) ? 1 : 0,
             capMode);
    const int feature = hybridraw::paramOf<int>(p, runKey(RunKey::CaptureFeatureType));
    DIZ_LOGI(ALGO_HYBRIDRAW, "captureFeatureType:%d", feature);
    p.setValue("need_roi_crop", "0");
    hybridraw2::gIsHR2Dol = 0;
    if (capMode == 7 || capMode == 29 || capMode == 33) {
        hybridraw2::gIsHR2Dol = feature == 61 || feature == 62 ? 1 : 0;
        hybridRawProcessProfV2(data);
        return 0;
    }
    if (!hybridraw::readyToRun(data, gHybridRawObj, true, true)) return -1;

    CaptureRun run(data);
    hybridraw2::startCapture(run);
    if (hybridraw2::fillRecord(run, false) != 0) return -1;
    run.out.grayImageEnable = 1;
    const int cropW = p.get<int>("crop_width", gProcessParams.width);
    const int cropH = p.get<int>("crop_height", gProcessParams.height);
    DIZ_LOGI(ALGO_HYBRIDRAW, "process cropWidth %d, cropHeight: %d", cropW, cropH);
    if (hybridraw2::allocateOutputs(run, cropW, cropH, false) != 0) return -1;

    // Without the face mask the run stops before any input is locked; the run gives back the rest.
    hybridraw2::RunBuffer faceMask;
    if (!faceMask.allocate(kFaceMaskW, kFaceMaskH, 0x20203859u, 0x333, "hybridRawFaceMask")) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "face mask %ux%u not allocated", kFaceMaskW, kFaceMaskH);
        return -1;
    }
    auto* maskImage = new Image();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(maskImage, sizeof(Image), __FILE__, __LINE__));
    gProcessParams.pFaceMask = maskImage;
    int result = hybridraw2::prepareImages(run, true);
    if (result == 0) {
        std::memcpy(maskImage->reserved160, &faceMask.buffer, sizeof(void*));
        result = gHybridRawObj->prepareImage(&faceMask.planes, maskImage, data, 0);
        if (result != 0)
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepare output error, bufferPlanes: %p image: %p",
                     static_cast<void*>(&faceMask.planes), static_cast<void*>(maskImage));
        DIZ_LOGI(ALGO_HYBRIDRAW, "faceMaskBufferPlanes pFaceMask data:%p, width:%d height:%d, stride:%d, scanline:%d",
                 static_cast<void*>(maskImage->planes[0].data), maskImage->planes[0].width,
                 maskImage->planes[0].height, maskImage->planes[0].stride, maskImage->planes[0].scanline);
    }
    bool passFailed = false;
    if (result == 0) {
        result = hybridraw2::runPass(run, TIME_PROCESS_4);
        passFailed = result != 0;
        if (!passFailed) hybridraw2::finishPass(run);
    }
    // The fallback and the second pass release or replace the inputs: none stays locked.
    run.inputs.unlock();
    faceMask.release();
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(maskImage, __FILE__, __LINE__));
    delete maskImage;
    gProcessParams.pFaceMask = nullptr;
    if (passFailed) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "process img failed, raw to yuv!");
        run.p010.release();
        run.gray.release();
        hybridRawFailProcessV2(data);
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess X");
        return -1;
    }
    // The IPE pass, the hand-offs and the second pass (which raises it again) run at the normal priority.
    priority.release();
    hybridraw2::copyZslExif(data);  // frame 0's metadata before the swap
    if (result != 0) {
        run.p010.release();
        DIZ_LOGI(ALGO_HYBRIDRAW, "release linearMaskBuffer, ret = %d", result);
        run.gray.release();
    } else {
        handOver(run);
        shiftFaces(run);
        hybridraw::ipeWithCropCleared(data, gProcessParams.width, gProcessParams.height);
        p.setValue("hr_shift_face_num", "0");
        hybridRawUpdateFaceRoi(data);
        hybridraw2::maskToLocalHdr(run);
    }
    hybridRawPostProcessV2(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "all steps process_time: %d", static_cast<int>(getPresentTime() - run.start));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess X");
    return result;
}

}  // namespace android
