// Couple-HDR run: the frame kept in the copy slot moves next to the HDR result in slot 0, and the
// two are merged in mode 8 into a new buffer that replaces slot 0, leaving one frame.
#include <cutils/properties.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "mergehdr/HybridHDR.h"
#include "mergehdr/MergeHdrRunParts.h"

namespace android {

namespace {

// Merges the frame kept in the copy slot with the HDR result of slot 0 and leaves a single frame
// in the request. The copy is swapped to the index just past the current frames, the frame count
// grows by one, and a MergeHdrRun object carries the run's buffers, geometry and library records.
// The parameters are filled and overridden before the library set-up reads them, and the library
// must be initialised before the input and output images are built. At the end the output takes
// slot 0, the other slots are released and both frame indices point to 0.
constexpr int kCoupleMode = 8;

// Returns -1 to run the library normally; any other number skips the process call. An unset
// property yields length 0 and so -1, while a property of "0" gives 0 and does bypass.
int bypassApi() {
    if (!g_PropEnableFlag) return -1;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get("persist.camera.mchd.bypassapi.debug", value, "") <= 0) return -1;
    return std::atoi(value);
}


}  // namespace

int HybridHDR::mChdrProcess(AlgoProcessData* pd) {
    AutoTimeCalculater timer("mergeChdrpostProcess");
    if (pd == nullptr || pd->pParamsHolder == nullptr) return -1;
    DIZParamsHolder* holder = pd->pParamsHolder;
    const int copy = holder->get<int>("HDR5_COPYFRAME_SLOT", -1);
    const int bypass = bypassApi();
    DIZ_LOGI(ALGO_HDR, "debug mchdrdebug bypassapi: %d", bypass);
    const auto start = std::chrono::steady_clock::now();
    DIZTraceScope trace("chdrProcess");
    holder->setValue("HDR5_COPYFRAME_FLAG", std::to_string(1));
    // Reached by a direct call only: the process dispatch refuses such slots before this run.
    if (copy < 1 || copy >= kMergeHdrSlots) {
        DIZ_LOGE(ALGO_HDR, "HDR5_COPYFRAME_SLOT %d is not a slot of 1..%d", copy, kMergeHdrSlots - 1);
        return 0;
    }
    // This reference names the slot, not the frame: after the swap below it would show what stood
    // at index m before, so the later log reads dizInputBuff[m] instead.
    DIZBufferInfo& slot = pd->dizInputBuff[copy];
    DIZ_LOGI(ALGO_HDR, "index:%d frameId:%lld slot:%d imageadd:%p tdata:%p", copy, static_cast<long long>(slot.frameId),
             copy, slot.imageBuffer, slot.tdataBuffer);
    if (slot.imageBuffer == nullptr && slot.tdataBuffer == nullptr && pd->logicMeta[copy] == nullptr) {
        DIZ_LOGE(ALGO_HDR, "error slot:%d frameId:%lld image:%p tdata:%p meta:%p", copy,
                 static_cast<long long>(slot.frameId), slot.imageBuffer, slot.tdataBuffer,
                 static_cast<void*>(pd->logicMeta[copy]));
        return 0;
    }
    const int m = pd->frameNum;
    // The copy needs one index beyond the m frames present, so m + 1 has to fit the library's
    // frame limit. A refusal still hands the copy slot to releaseCopySlot, since no later step
    // would do so.
    if (m < 1 || m + 1 > MERGE_HDR_MAX_FRAMES) {
        DIZ_LOGE(ALGO_HDR, "couple HDR after %d frames: refused", m);
        MergeHdrRun::releaseCopySlot(pd, copy);
        return -1;
    }
    // Makes the frames contiguous from index 0. With copy = 5 and m = 1, slots 5 and 1 are
    // exchanged and the run then covers indices 0 and 1.
    DIZBufferManager::getInstance()->swapBufferInfo(pd, copy, m);
    DIZ_LOGD(ALGO_HDR, "after swap imag[1] frameNum:%d frameId:%lld slot:%d imageadd:%p tdata:%p", m,
             static_cast<long long>(pd->dizInputBuff[m].frameId), m, pd->dizInputBuff[m].imageBuffer,
             pd->dizInputBuff[m].tdataBuffer);
    pd->frameNum = m + 1;

    MergeHdrRun run(*this, pd);
    run.n = m + 1;
    applyInnerSchedQMV(&run.hint, 0);
    run.debugType = getDebugType();
    const bool align = MergeHdrRun::alignOutput();
    if (!run.allocateParam("mParamPtr mem fail!")) return -1;
    if (!run.allocateBlock("hdrDenoiseParam mem fail!")) return -1;
    if (!run.lockFrames()) return -1;
    MergeHdrParam& p = *mParamPtr;
    run.fillGeometry();
    getHDRAlgoMetaData(&p, pd);
    // The last argument is the copy's index after the swap, which is m and no longer the value of
    // HDR5_COPYFRAME_SLOT.
    getChdrAlgoMetaData(&p, pd, m);
    p.hdrMode = getHdrMode(&p, pd);
    p.cameraMode = getCapMode(pd, p.hdrMode);
    DIZ_LOGI(ALGO_LAO, "position %d, cameraMode:%d, hdrMode:%d isUseAlign:%d", p.position, p.cameraMode, p.hdrMode,
             align ? 1 : 0);
    DIZ_LOGI(ALGO_HDR, "param:%p, mParamPtr:%p ", static_cast<void*>(pd), static_cast<void*>(mParamPtr));
    if (!run.collectPlanes()) return -1;
    // Comes before the set-up so that debug values take part in the tuning chosen by
    // setupArcParam.
    overrideMergeHdrParam(&p, run.debugType);
    if (mMergeHdrEngine != nullptr) {
        run.linkRecords();
        setupArcParam(mMergeHdrEngine, &p, pd, kCoupleMode);
    }
    int status = initForRun(p, false, bypass != -1);
    if (status != 0) return status;
    DIZTraceScope r2y("chdrR2y");
    run.logLibraryParams();
    // Placed after the set-up, because the text prints the linked records, and before the library
    // call, because the simulation bits replace frame data and tuning levels in place.
    dump(pd, &p, &run.frames, run.debugType, 0);
    if (!run.buildInputs(false, "hdrInput.pInputImages mem failed!")) return -1;
    if (!run.allocateOutput()) return -1;
    run.useOutputView(align);
    bool callLibrary = true;
    if (run.result.ppu8Plane[0] == nullptr) {
        DIZ_LOGE(ALGO_HDR, "resultOffscreen.ppu8Plane[0] mem failed!");
        status = -1;
        callLibrary = false;
    }
    // With the bypass active status stays 0 from initForRun, so the timing, dump and hand-over
    // steps run as they do after a successful call.
    if (callLibrary) {
        if (bypass == -1) {
            status = mMergeHdrEngine->hdrApiProcess(mMergeHdrEngine->handle, &run.input, &run.result,
                                                    mMergeHdrEngine->hdrDenoiseParam);
        }
        if (run.debugType != 0) saveParamsTxt(status);
        // The error is kept in status and returned, but the flow still hands the output over to
        // slot 0, which is why copyFrame0ToOutput is called first.
        if (status != 0) {
            DIZ_LOGE(ALGO_HDR, "hdr process error %d", status);
            run.copyFrame0ToOutput();
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        cancelInnerSchedQMV(&run.hint, 0);
        DIZ_LOGI(ALGO_HDR, "hdr process_time = %d", static_cast<int>(ms.count()));
        DIZ_LOGI(ALGO_LAO, "handle %p, input %p %p, output %p %p, input size %d %d, output size %d %d, i32OutputFd %d",
                 mMergeHdrEngine != nullptr ? mMergeHdrEngine->handle : nullptr,
                 static_cast<void*>(run.frames.inputYBuffers[0]), static_cast<void*>(run.frames.inputUVBuffers[0]),
                 static_cast<void*>(run.result.ppu8Plane[0]), static_cast<void*>(run.result.ppu8Plane[1]), p.Width,
                 p.Height, run.result.i32Width, run.result.i32Height, run.input.i32OutputFd);
        if (run.debugType != 0) {
            const DizBufferPlane& plane0 = run.outputView.planes[0];
            char name[128];
            snprintf(name, sizeof(name), "hdr_%s_out_%dx%d_iso%d", mDumpTime, static_cast<int>(plane0.rowStride),
                     static_cast<int>(plane0.scanline), p.iso_value);
            vimoDump(reinterpret_cast<const char*>(run.result.ppu8Plane[0]), static_cast<int>(plane0.rowStride),
                     static_cast<int>(plane0.scanline), name);
        }
    }
    run.outputIntoSlot0();
    pd->baseFrameIndex = 0;
    // metaIndex too: with one frame left, any other index names a released slot.
    pd->metaIndex = 0;
    run.releaseOtherSlots();
    pd->frameNum = 1;
    return status;
}

}  // namespace android
