// Merge HDR run: the MediaTek reorder of an over-long burst, the library initialised again only
// when the scene changed, the merge of the locked frames into a new buffer (or the last frame's)
// that takes slot 0, the base frame's metadata on it, the other frames released and the surplus
// application images handed to the host's data callback.
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "DIZCaptureSteps.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZRecordRelease.h"
#include "mergehdr/HybridHDR.h"
#include "mergehdr/MergeHdrRunParts.h"

namespace android {

namespace {

// getHDRAlgoMetaData reads the list under this same key, so what preProcess writes back here is
// what the later parameter step sees.
constexpr const char* kEvListKey = "input_ev_list:";


int64_t elapsedMs(std::chrono::steady_clock::time_point since) {
    // The steady clock keeps the duration right when the wall clock is changed during a merge.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// Hands the application images past the first k to the host's data callback (message 7); the
// request keeps the first k.
void handBackImages(AlgoProcessData* pd) {
    void* address = dizrec::readAddress(pd->pParamsHolder, "jni_custom_data_callback_ptr");
    if (address == nullptr) return;
    std::vector<image_info_t>& images = pd->imageInfoList;
    // Two images stay when the list is longer than the burst, otherwise one, and none when the
    // list is empty: 4 frames with 6 images keep 2, 4 with 4 keep 1. The burst's frame count must
    // still be in place here.
    const size_t k = std::min<size_t>(static_cast<size_t>(pd->frameNum) < images.size() ? 2 : 1, images.size());
    std::vector<image_info_t> rest(images.begin() + static_cast<std::ptrdiff_t>(k), images.end());
    images.erase(images.begin() + static_cast<std::ptrdiff_t>(k), images.end());
    std::vector<callback_data_t> list(1);
    // The list entry is given the address of a local vector, which lives only until this function
    // returns.
    stepwords::setCallbackImageList(list[0], &rest);
    std::vector<params_key_value_t> attributes;
    reinterpret_cast<DIZDataCallback>(address)(7, list, nullptr, attributes);
}

}  // namespace

// Compares the denoise, camera-mode and HDR-mode values with those of the last successful
// initialisation and returns 0 without touching the library when all agree. A remembered HDR mode
// of 0 never matches, so mode 0 initialises on each run unless bypass is set.
int HybridHDR::initForRun(const MergeHdrParam& p, bool queryVersion, bool bypass) {
    if (bypass || (mLastInitDenoise == p.bEnableDenoise && mLastInitCameraMode == p.cameraMode && mLastInitHdrMode != 0 &&
                   mLastInitHdrMode == p.hdrMode)) {
        DIZ_LOGI(ALGO_HDR,
                 "The current scene is the same as the last scene, so skip initialization. last hdrApiGetVersion: %s",
                 versionText());
        return 0;
    }
    // Stays -1 when there is no engine, so that case takes the failure path below.
    int status = -1;
    if (mMergeHdrEngine != nullptr) {
        // The old handle goes first, because the call below writes a new one into the same field.
        uninitHandle();
        status = mMergeHdrEngine->hdrApiInit(&mMergeHdrEngine->handle, p.bEnableDenoise, p.cameraMode, p.hdrMode);
    }
    if (status != 0) {
        DIZ_LOGE(ALGO_HDR, "hdrApiInit error: %d", status);
        uninitHandle();
        // Forgetting the remembered values keeps the next run from matching a scene that has no
        // working handle.
        resetTriple();
        return status;
    }
    mLastInitDenoise = p.bEnableDenoise;
    mLastInitCameraMode = p.cameraMode;
    mLastInitHdrMode = p.hdrMode;
    if (queryVersion && mMergeHdrEngine->handle != nullptr) {
        mVersion = nullptr;
        mMergeHdrEngine->hdrApiGetHDRVersion(mMergeHdrEngine->handle, &mVersion);
        DIZ_LOGI(ALGO_HDR, "hdrApiGetVersion: %s", versionText());
    }
    return 0;
}

int HybridHDR::preProcess(AlgoProcessData* pd) {
    AutoTimeCalculater timer("mergeHdrPreProcess");
    DIZTraceScope trace("mergeHdrPreProcess");
    DIZ_LOGI(LOGIC, "mergeHdrPreProcess in");
    DIZParamsHolder* holder = pd->pParamsHolder;
    int keep = holder != nullptr ? holder->get<int>("capture_mfnr_num", 0) : 0;
    // Without a configured count up to six frames are kept: a burst of 8 gives 6 and goes on to
    // the reorder, while a burst of 5 gives 5 and returns below unchanged.
    if (keep == 0) keep = std::min(pd->frameNum, 6);
    if (holder == nullptr || pd->frameNum <= keep || getPlatform() != 2 ||
        !(isAlgoEnabled(pd, static_cast<AlgoType>(23)) || isAlgoEnabled(pd, static_cast<AlgoType>(29)))) {
        DIZ_LOGI(LOGIC, "Frame order has been swapped.");
        DIZ_LOGI(LOGIC, "mergeHdrPreProcess out");
        return 0;
    }
    DIZBufferManager* slots = DIZBufferManager::getInstance();
    slots->releaseAndSortFrame(pd, keep);
    int ev[kMergeHdrSlots] = {};
    holder->getArray<int>(kEvListKey, ev, kMergeHdrSlots);
    // Puts the larger of the two EVs at index 1. Entries missing from the list count as 0, since
    // the array starts zeroed.
    if (ev[1] < ev[2]) std::swap(ev[1], ev[2]);
    const bool rawFirst = holder->get<bool>("homologous_raw_before_yuv", false);
    DIZ_LOGI(LOGIC, "homologousRawBeforeYuv: %d, param->frameNum: %d", rawFirst ? 1 : 0, pd->frameNum);
    // Exchanges with slots the burst does not have are skipped.
    auto swapWithin = [&](int a, int b) {
        const int frames = pd->frameNum;
        if (a < 0 || b < 0 || a >= frames || b >= frames) {
            DIZ_LOGW(LOGIC, "swap of slots %d and %d skipped: %d frames", a, b, frames);
            return;
        }
        slots->swapBufferInfo(pd, a, b);
    };
    if (!rawFirst) swapWithin(1, 2);
    // The exchanges build on each other, so their order matters. With six frames A B C D E F and
    // rawFirst false, the swap above gives A C B D E F, and these three give A F B D E C, then A E
    // B D F C, then A D B E F C.
    for (int k = 1; k <= 3; ++k) swapWithin(1, pd->frameNum - k);
    // Held to the size of ev, so the conversion below never reads past the array, and the stored
    // list is cut to the frames left.
    const int frames = std::max(0, std::min(pd->frameNum, kMergeHdrSlots));
    holder->setValue(kEvListKey, DIZParamsHolder::Converter<int>::array2str(ev, frames));
    std::vector<image_info_t>& images = pd->imageInfoList;
    if (images.size() >= 2) {
        // Moves the last two images to the front, where handBackImages keeps its share: a b c d
        // becomes c d a b. With exactly two images both swaps are of an element with itself.
        std::swap(images[0], images[images.size() - 2]);
        std::swap(images[1], images[images.size() - 1]);
    }
    DIZ_LOGI(LOGIC, "mergeHdrPreProcess out");
    return 0;
}

int HybridHDR::mHdrprocess(AlgoProcessData* pd) {
    AutoTimeCalculater timer("mergeHdrProcess");
    DIZTraceScope trace("mergeHdrProcess");
    if (pd == nullptr) {
        DIZ_LOGE(ALGO_HDR, "mergeHdrProcess: request is null");
        return -1;
    }
    // The work sits in a lambda so that each return destroys the run object before the check after
    // it, which may release the library handle.
    const int status = [&]() -> int {
        preProcess(pd);
        const auto start = std::chrono::steady_clock::now();
        MergeHdrRun run(*this, pd);
        applyInnerSchedQMV(&run.hint, 0);
        DIZParamsHolder* holder = pd->pParamsHolder;
        const int featureType = holder != nullptr ? holder->get<int>("capture_feature_type", 0) : 0;
        run.debugType = getDebugType();
        run.n = pd->frameNum;
        // Comes before the frames are locked and before slots 0 and 1 are compared further down.
        if (!MergeHdrRun::frameCountFits(run.n, "mergeHdrProcess")) return -1;
        if (!run.allocateParam("mParamPtr malloc fail!")) return -1;
        if (!run.allocateBlock("hdrDenoiseParam malloc fail!")) return -1;
        if (!run.lockFrames()) return -1;
        MergeHdrParam& p = *mParamPtr;
        run.fillGeometry();
        getHDRAlgoMetaData(&p, pd);
        // Each step feeds the next: the metadata gives the versions, these and the scene give
        // hdrMode, hdrMode gives cameraMode, and initForRun compares both modes with the last
        // run's.
        p.hdrMode = getHdrMode(&p, pd);
        p.cameraMode = getCapMode(pd, p.hdrMode);
        DIZ_LOGI(ALGO_LAO, "position %d, cameraMode:%d, hdrMode:%d", p.position, p.cameraMode, p.hdrMode);
        DIZ_LOGI(ALGO_HDR, "param:%p, mParamPtr:%p ", static_cast<void*>(pd), static_cast<void*>(mParamPtr));
        if (!run.collectPlanes()) return -1;
        // Placed after the metadata so that simulated values win. The modes are already chosen and
        // do not follow the overrides.
        overrideMergeHdrParam(&p, run.debugType);
        if (mMergeHdrEngine != nullptr) {
            run.linkRecords();
            setupArcParam(mMergeHdrEngine, &p, pd, p.hdrMode);
        }
        int status = initForRun(p, true, false);
        if (status != 0) return status;

        // A higher frame id in slot 0 than in slot 1 marks a burst stored newest first. Feature
        // type 30 is never treated as reversed.
        const bool reverse = featureType != 30 && pd->dizInputBuff[0].frameId > pd->dizInputBuff[1].frameId;
        dump(pd, &p, &run.frames, run.debugType, reverse ? 1 : 0);
        run.logLibraryParams();
        if (!run.buildInputs(reverse, "hdrInput.pInputImages malloc failed!")) return -1;

        const bool reuse = bufferReuseFlag != 0;
        const int n = run.n;
        bool callLibrary = true;
        if (reuse) {
            // The output shares the last frame's buffer, so that frame's descriptor is passed as
            // the output.
            run.input.i32OutputFd = p.inputFd[n - 1];
        } else {
            if (!run.allocateOutput()) return -1;
            run.useOutputView(MergeHdrRun::alignOutput());
            if (run.result.ppu8Plane[0] == nullptr) {
                DIZ_LOGE(ALGO_HDR, "resultOffscreen.ppu8Plane[0] malloc failed!");
                status = -1;
                callLibrary = false;
            }
        }
        if (callLibrary) {
            status = mMergeHdrEngine->hdrApiProcess(mMergeHdrEngine->handle, &run.input, &run.result,
                                                    mMergeHdrEngine->hdrDenoiseParam);
            if (run.debugType != 0) saveParamsTxt(status);
            // A library error does not return: the hand-over below still leaves the host one
            // frame, with frame 0's image copied into the new buffer, and the status reports the
            // failure.
            if (status != 0) {
                DIZ_LOGE(ALGO_HDR, "hdr process error %d", status);
                if (!reuse) run.copyFrame0ToOutput();
            }
            const int64_t ms = elapsedMs(start);
            cancelInnerSchedQMV(&run.hint, 0);
            DIZ_LOGI(ALGO_HDR, "process_time = %d", static_cast<int>(ms));
            // The input pair shown is frame 0's planes: the line names no frame for it.
            DIZ_LOGI(ALGO_LAO,
                     "handle %p, input %p %p, output %p %p, input size %d %d, output size %d %d, i32OutputFd %d",
                     mMergeHdrEngine->handle, static_cast<void*>(run.frames.inputYBuffers[0]),
                     static_cast<void*>(run.frames.inputUVBuffers[0]), static_cast<void*>(run.result.ppu8Plane[0]),
                     static_cast<void*>(run.result.ppu8Plane[1]), p.Width, p.Height, run.result.i32Width,
                     run.result.i32Height, run.input.i32OutputFd);
            if (run.debugType != 0) {
                const DizBufferPlane& plane0 = reuse ? run.views[0].planes[0] : run.outputView.planes[0];
                char name[128];
                snprintf(name, sizeof(name), "hdr_%s_out_%dx%d_iso%d", mDumpTime, static_cast<int>(plane0.rowStride),
                         static_cast<int>(plane0.scanline), p.iso_value);
                vimoDump(reinterpret_cast<const char*>(run.result.ppu8Plane[0]), static_cast<int>(plane0.rowStride),
                         static_cast<int>(plane0.scanline), name);
            }
        }

        // Hand-over: one frame stays, with the base frame's metadata.
        if (reuse) {
            // The result lies in the last frame's buffer; the exchange brings it to slot 0, the
            // one slot that is kept.
            std::swap(pd->dizInputBuff[0].imageBuffer, pd->dizInputBuff[n - 1].imageBuffer);
        } else {
            run.outputIntoSlot0();
        }
        // The base frame is the record's baseFrameIndex (the base-frame step's choice), not the host's metaIndex.
        const int base = pd->baseFrameIndex;
        if (base >= 0 && base < n) {
            // Exchanged, not overwritten, so slot 0's former entry stays in the array at the base
            // index. It must happen before baseFrameIndex is cleared and the other slots are
            // released.
            std::swap(pd->logicMeta[0], pd->logicMeta[base]);
        } else {
            DIZ_LOGE(ALGO_HDR, "base frame %d outside the %d frames: slot 0 keeps its metadata", base, n);
        }
        pd->baseFrameIndex = 0;
        // metaIndex too: with one frame left, any other index names a released slot.
        pd->metaIndex = 0;
        run.releaseOtherSlots();
        // Must precede the assignment of 1 to frameNum, because the number of images kept depends
        // on the burst's count.
        handBackImages(pd);
        for (const image_info_t& image : pd->imageInfoList) {
            DIZ_LOGI(ALGO_HDR, "rest appInputImagebuff %p, %p %p %p", image.imageBuffer, image.bufferPtr[0],
                     image.bufferPtr[1], image.bufferPtr[2]);
        }
        pd->frameNum = 1;
        return status;
    }();
    // Also reached after an early return. A handle last initialised for a non-zero mode is kept,
    // so that the next run of the same scene can skip the initialisation.
    if (mLastInitHdrMode == 0) {
        uninitHandle();
        resetTriple();
        DIZ_LOGI(ALGO_HDR, "do HDR2.0 uninit after process");
    }
    return status;
}

}  // namespace android
