// The turbo raw engine's process step: the order of the step, the SDK parameters before the run,
// the plain and the bokeh run, the progress callback, the time-out and the crop rectangle.
#include <system/camera_metadata.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "DIZCmdThread.h"
#include "DIZCodecs.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZThreadGroupUtil.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"
#include "turbohdr/TurboBokehLink.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {

using namespace turbohdr;
using turbohdr2::state;

namespace {

void setText(AlgoProcessData* data, const char* key, long long value) {
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue(key, std::to_string(value));
}

// The time-out, or a cancel of the running capture (another capture's cancel does not stop it).
bool stopAsked() { return state().timedOut.load() || TurboRaw::getInstance()->mOwner.stopRequested(); }

}  // namespace

namespace turbohdr2 {

long processCallback(long progress, long status, void* /*user*/) {
    State& s = state();
    DIZ_LOGD(ALGO_TURBO_HDR, "turboHdrProcess Callback lProgress %ld lStatus %ld, processTime %lld", progress, status,
             static_cast<long long>(getPresentTime() - s.processStart.load()));
    long answer = kAnswerGoOn;
    if (stopAsked()) {
        DIZTraceCounter("turboHdrCancel", 1);
        s.cancelSeen.store(true);
        if (s.cancelTiming >= 1) {
            // A clock that fails leaves 0: the time stays unset and a later call tries again.
            int ms = 0;
            getClockTimeMs(ms);
            int32_t expected = 0;
            if (s.cancelDetected.compare_exchange_strong(expected, ms)) {
                DIZ_LOGI(ALGO_TURBO_HDR, "[TR Cancel Delay Test] first detected");
            }
        }
        DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrProcess Callback  MERR_USER_CANCEL ");
        answer = kAnswerStop;
    }
    if (status == 92) {
        if (s.l1Boost.load()) {
            const int32_t tid = static_cast<int32_t>(gettid());
            std::lock_guard<std::mutex> lock(s.workerLock);
            if (std::find(s.workers.begin(), s.workers.end(), tid) == s.workers.end()) {
                s.workers.push_back(tid);
                DIZTraceScope trace("setTmcThread2CamBgGroup");
                DIZThreadGroupUtil::getInstance()->setThread2CamBgGroup(tid, 2);
            }
        }
        // The thread that takes the hint flag alone takes the request, so the hint starts once
        // and is never split between two threads. The setter stores the request before the flag.
        if (s.pendingHint.exchange(0) == 1) {
            AlgoProcessData* pending = s.pendingRequest.exchange(nullptr);
            if (pending != nullptr) {
                DIZTraceScope trace("setTmcInnerVrms");
                TurboRaw::getInstance()->addThdrInnerVrms(pending);
            }
        }
    } else if (status == kStatusEasy) {
        DIZTraceScope trace("processCallback, lStatus = THDR_STATUS_EASY");
        gTurboHdrStatus.store(kStatusEasy);
        if (s.lastCaptureMode == DIZ_CAPMODE_REAR_BOKEH) notifyCalcBokehDepth();
    } else if (status == 100) {
        DIZTraceScope trace("processCallback, lStatus = BOKEH_TR_STATUS_EASY");
        DIZ_LOGI(ALGO_TURBO_HDR, "Bokeh TR Process Success !");
        std::lock_guard<std::mutex> lock(s.bokehLock);
        ++s.bokehCount;
        s.bokehDone.notify_all();
    }
    return answer;
}

void flashTrigger(const int32_t* values, size_t count, int frames, TRFlashTrigger& out) {
    out = TRFlashTrigger{};
    out.count = frames;
    // Only the values the tag holds, at most 20.
    const size_t n = std::min<size_t>({count, static_cast<size_t>(std::max(frames, 0)), static_cast<size_t>(kEvEntries)});
    if (values != nullptr && n > 0) std::memcpy(out.flags, values, n * sizeof(int32_t));
}

void turboHdrTimerFunc(sigval value) {
    state().timedOut.store(true);
    DIZ_LOGE(ALGO_TURBO_HDR, "timeout, sigval: %d, turboraw algo flag %d error!!!", value.sival_int, 1);
}

}  // namespace turbohdr2

bool TurboRaw::isDeferJobCancelled(AlgoProcessData* data) {
    return param<int>(data, "capture_job_type", -1) == 1 && mOwner.cancelled(data) && !state().timedOut.load();
}

void TurboRaw::beforeTurboProcess(AlgoProcessData* data) {
    if (param<int>(data, "init_flag", 0) >= 1) {
        DIZCmdThread::setPriority(-15);
    } else if (threadPriority != 0 && getSystemMemInfo("MemAvailable") < lowMemoryThreshold) {
        DIZCmdThread::setPriority(threadPriority);
    }
    applyInnerSchedQMV(data, 0);
}

void TurboRaw::afterTurboProcess(AlgoProcessData* data) {
    if (threadPriority != 0) DIZCmdThread::setPriority(0);
    cancelInnerSchedQMV(data, 0);
}

void TurboRaw::setParamsBeforProcess(AlgoProcessData* data) {
    if (mTRBokehOps.SetParam == nullptr || mTRHandle == nullptr) return;
    const long long grf = param<long long>(data, "thdr_grf_info", 0LL);
    if (grf != 0) {
        void* info = reinterpret_cast<void*>(static_cast<intptr_t>(grf));
        setTRParam(9, info);
        DIZ_LOGI(ALGO_TURBO_HDR, "set grf info: %p", info);
    }
    setTRParam(5, &mArea.irratio);
    if (supportSetIpeGamma) {
        struct {
            int32_t count;
            alignas(8) uint16_t* x;
            uint16_t* y;
        } gamma{ipeGammaCount, ipeGammaX, ipeGammaY};
        setTRParam(1, &gamma);
    }
    if (data->capMode == DIZ_CAPMODE_REAR_BOKEH && arcBackGroundParam.index != 0) setTRParam(2, &arcBackGroundParam);
    if (mTRBokehOps.SetTMCStatus != nullptr && turnONTMC != 0) {
        mTRBokehOps.SetTMCStatus(mTRHandle, turnONTMC, turnONTMCEV, eVFixAE);
    }
    if (supportSetFaceCcm) setTRParam(10, faceCcm);
    int32_t ai = data->processDataResult.asdPipelineResult.sceneIcon;
    if (ai >= 35) ai = 0;
    DIZ_LOGI(ALGO_TURBO_HDR, "aiSceneValue:%d", ai);
    if (ai == 6) {
        setTRParam(26, &ai);
        DIZ_LOGI(ALGO_TURBO_HDR, "aiSceneValue:%d sent to arc", ai);
    }
    if (mArea.isFoggingScene >= 0) {
        setTRParam(54, &mArea.isFoggingScene);
        DIZ_LOGI(ALGO_TURBO_HDR, "isFoggingScene:%d sent to arc", mArea.isFoggingScene);
    }
    if (flickerMode >= 0) {
        setTRParam(25, &flickerMode);
        DIZ_LOGI(ALGO_TURBO_HDR, "flickerMode:%d sent to arc", flickerMode);
    }
    if (param<int>(data, "decision_bracket_mode", 0) == 39) {
        camera_metadata* meta = frameMeta(data, 0);
        void* value = nullptr;
        size_t count = 0;
        if (meta != nullptr && data->vendorTagMap != nullptr &&
            DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.flash.snapshot.trigger.list", &value, &count) == 0 &&
            value != nullptr) {
            turbohdr2::flashTrigger(static_cast<const int32_t*>(value), count, data->frameNum, mArea.flash);
            setTRParam(71, &mArea.flash);
        } else {
            DIZ_LOGW(LOGIC, "get com.tavro.flash.snapshot.trigger.list fail");
        }
    }
}

int TurboRaw::runSdk(AlgoProcessData* /*data*/, TRProcessFn entry, void* faces) {
    if (entry == nullptr || mTRHandle == nullptr) return -1;
    return entry(mTRHandle, faces, &mArea.colour, &mArea.output, nullptr, mArea.scene_mode, cameraState, inputMode,
                 mArea.faceLumaRatio, 0.0f, mArea.zoomModeData, mArea.pOutImgRect, turbohdr2::processCallback, nullptr,
                 mArea.faceCurve.enable == 1 ? &mArea.faceCurve : nullptr, nullptr, exposureComposition,
                 mArea.deviceOrientation, mArea.i32RefIndex);
}

int TurboRaw::turboRawProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BLOCK, "%s start", "turboRawProcess");
    const int64_t t0 = getPresentTime();
    int64_t enhance = param<bool>(data, "turboraw_resolution_enhance", false) ? 1 : 0;
    setTRParam(24, &enhance);
    const bool hiRes = DIZCropUtils::isTurboRawReScene(data);
    const bool moon = isTurboMoonScene(data);
    if (hiRes || moon) {
        const int ref = param<int>(data, "ref_frame_index", 0);
        APSRECT rect, out;
        DIZCropUtils::getCropRegion(data, rect, ref, true);
        DIZCropUtils::getInputCropRegion(data, rect, out, ref);
        int32_t* z = mArea.zoomCrop;
        z[0] = saturateToInt(out.left);
        z[1] = saturateToInt(out.top);
        z[2] = saturateToInt(static_cast<double>(out.left) + out.width);
        z[3] = saturateToInt(static_cast<double>(out.top) + out.height);
        setTRParam(hiRes ? 40 : 44, z);
        DIZ_LOGI(ALGO_TURBO_HDR, "zoom crop isHighResolution:%d, isTRMoonScene:%d, rect:[%d, %d, %d, %d], width:%d, height:%d",
                 hiRes ? 1 : 0, moon ? 1 : 0, z[0], z[1], z[2], z[3], static_cast<int>(out.width),
                 static_cast<int>(out.height));
    }
    const int r = runSdk(data, mTRBokehOps.Process, &mArea.faces);
    DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "turboRawProcess", static_cast<long>(getPresentTime() - t0));
    const int32_t* c = mArea.pOutImgRect;
    DIZ_LOGI(ALGO_TURBO_HDR, "nRet: %ld, mTRHandle: %p, i32RefIndex: %d, exposureComposition: %d, pOutImgRect: [%d %d %d %d]",
             static_cast<long>(r), mTRHandle, mArea.i32RefIndex, exposureComposition, c[0], c[1], c[2], c[3]);
    return r;
}

int TurboRaw::turboRawBokehProcess(AlgoProcessData* data) {
    turbohdr2::State& s = state();
    struct {
        TRFaceRect rects[16];
        int32_t orientation[16];
        int32_t count;
    } faces{};
    const TRFaceParam& main = mArea.faces.main;
    faces.count = main.pFaceRects != nullptr ? std::clamp(main.faceNum, 0, kMaxFaces) : 0;
    for (int i = 0; i < faces.count; ++i) {
        faces.rects[i] = main.pFaceRects[i];
        faces.orientation[i] = main.orientation;
    }
    int64_t effect = param<bool>(data, "do_turbo_bokeh_effect", false) ? 1 : 0;
    setTRParam(15, &effect);
    DIZ_LOGI(ALGO_BLOCK, "%s start", "turboRawBokehProcess");
    const int64_t t0 = getPresentTime();
    {
        std::lock_guard<std::mutex> lock(s.bokehLock);
        s.bokehCount = 0;
    }
    int r = runSdk(data, mTRBokehOps.Bokeh_Process, &faces);
    if (r != 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "doTRProcess failed");
        return r;
    }
    {
        // The completion is awaited no longer than the run's time-out; a late one finds the count reset.
        std::unique_lock<std::mutex> lock(s.bokehLock);
        const auto limit = std::chrono::milliseconds(std::max<int64_t>(processTimeout, 1));
        if (s.bokehDone.wait_for(lock, limit, [&] { return s.bokehCount > 0; })) {
            --s.bokehCount;
        } else {
            DIZ_LOGE(ALGO_TURBO_HDR, "bokeh completion not reported within %lld ms", static_cast<long long>(processTimeout));
            s.timedOut.store(true);
        }
        s.bokehCount = 0;
    }
    // A run whose time-out fired (or whose completion never came within it) ends as a stopped run,
    // even when no progress call was left to see the flag.
    r = (s.cancelSeen.load() || s.timedOut.load()) ? 6 : 0;
    const int ref = param<int>(data, "ref_frame_index", -1);
    if (ref != mArea.i32RefIndex) {
        setText(data, "ref_frame_changed_flag", 1);
        DIZ_LOGI(ALGO_TURBO_HDR, "RefIndex changed! before %d after %d", mArea.i32RefIndex, ref);
    } else {
        APSRECT region;
        DIZCropUtils::getCropRegion(data, region, ref, true);
        const int32_t* c = mArea.pOutImgRect;
        if (static_cast<int64_t>(c[0]) > region.left || static_cast<int64_t>(c[1]) > region.top) {
            setText(data, "ref_frame_changed_flag", 1);
            DIZ_LOGI(ALGO_TURBO_HDR, "RefFrame changed! cropRegion [%d %d %d %d] cropRect [%d %d %d %d]",
                     static_cast<int>(region.left), static_cast<int>(region.top), static_cast<int>(region.width),
                     static_cast<int>(region.height), c[0], c[1], c[2], c[3]);
        }
    }
    DIZ_LOGI(ALGO_TURBO_HDR,
             "turboRawBokehProcess end, mTRHandle:%p, i32RefIndex: %d, exposureComposition: %d, isDvArido:%ld, return=%ld",
             mTRHandle, mArea.i32RefIndex, exposureComposition, 1L, static_cast<long>(r));
    DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "turboRawBokehProcess", static_cast<long>(getPresentTime() - t0));
    return r;
}

void TurboRaw::cropAfterRun(AlgoProcessData* data) {
    const int m = static_cast<int>(data->capMode);
    const int b = data->baseFrameIndex;
    int32_t* rect = mArea.pOutImgRect;
    if (data->pParamsHolder != nullptr && data->pParamsHolder->hasValue("ref_frame_crop_info")) {
        int32_t v[4] = {rect[0], rect[1], rect[2], rect[3]};
        data->pParamsHolder->getArray<int>("ref_frame_crop_info", v, 4);
        std::memcpy(rect, v, sizeof(v));
        DIZ_LOGI(ALGO_TURBO_HDR, "Overwrite cropRect by RefLib output: [%d %d %d %d]", rect[0], rect[1], rect[2], rect[3]);
    }
    if (rect[0] == 0 && rect[1] == 0 && rect[2] == 0 && rect[3] == 0) {
        rect[2] = mArea.output.images[0].width;
        rect[3] = mArea.output.images[0].height;
    }
    int W = mArea.output.images[0].width, H = mArea.output.images[0].height;
    if (m == DIZ_CAPMODE_REAR_BOKEH && (param<bool>(data, "portrait_support_zoom_crop", false) ||
                                        DIZUtils::isBokehNeedCrop(data, b) || isPortrait3xFallback(data->pParamsHolder))) {
        int cropW = std::min(W, param<int>(data, "crop_width", 0));
        int cropH = std::min(H, param<int>(data, "crop_height", 0));
        DIZCropUtils::getImageCropWidth(data, cropW, cropH);
        const APSRECT& z = mArea.zoomCropRect;
        const int64_t x = z.left, y = z.top, w = z.width, h = z.height;
        DIZ_LOGI(ALGO_TURBO_HDR, "zoomCropRect: [%d %d %d %d]", static_cast<int>(x), static_cast<int>(y),
                 saturateToInt(static_cast<double>(x + w)), saturateToInt(static_cast<double>(y + h)));
        const float wr = w != 0 ? static_cast<float>(cropW) / static_cast<float>(w) : 0.0f;
        const float hr = h != 0 ? static_cast<float>(cropH) / static_cast<float>(h) : 0.0f;
        auto margin = [](float ratio, int64_t diff) { return diff > 0 ? saturateToInt(std::trunc(ratio * diff)) : 0; };
        const int32_t ml = margin(wr, rect[0] - x), mt = margin(hr, rect[1] - y);
        const int32_t mr = margin(wr, x + w - rect[2]), mb = margin(hr, y + h - rect[3]);
        DIZ_LOGI(ALGO_TURBO_HDR, "margin: [%d %d %d %d], widthRatio:%f, heightRatio:%f", ml, mt, mr, mb,
                 static_cast<double>(wr), static_cast<double>(hr));
        rect[0] = ml;
        rect[1] = mt;
        rect[2] = saturateToInt(static_cast<double>(cropW) - mr);
        rect[3] = saturateToInt(static_cast<double>(cropH) - mb);
        setText(data, "bokeh_crop_by_upscale", 1);
        DIZ_LOGI(ALGO_TURBO_HDR, "update pOutImgRect: [%d %d %d %d]", rect[0], rect[1], rect[2], rect[3]);
        W = cropW;
        H = cropH;
    }
    if (param<bool>(data, "fb_fdc_fusion_process", false) && m == DIZ_CAPMODE_REAR_BOKEH) {
        data->cropRect.left = rect[0];
        data->cropRect.top = rect[1];
        data->cropRect.right = rect[2];
        data->cropRect.bottom = rect[3];
        setText(data, "fb_fdc_adjust_crop", 1);
    } else {
        DIZCropUtils::updateTurboHdrCropRegion(data, rect, W, H);
        const rect_info_t& c = data->cropRect;
        if (param<bool>(data, "bokeh_crop_by_upscale", false) && static_cast<int64_t>(c.right) - c.left == W &&
            static_cast<int64_t>(c.bottom) - c.top == H) {
            DIZ_LOGI(ALGO_TURBO_HDR, "turbo bokeh no need to crop");
            setText(data, "bokeh_crop_by_upscale", 0);
        }
    }
}

int TurboRaw::processOwned(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "turboHdrProcess: no request");
        return -1;
    }
    turbohdr2::State& s = state();
    turbohdr2::setDumpName(*this, data);
    const int64_t start = getPresentTime();
    s.processStart.store(start);
    s.timedOut.store(false);
    DIZTraceScope trace("turboHdrProcess");
    // Every exit of the step sets the cancel counter back to 0 after the buffers, inside the section.
    struct CancelCounterReset {
        ~CancelCounterReset() { DIZTraceCounter("turboHdrCancel", 0); }
    } cancelCounter;
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrProcess in");
    {
        std::lock_guard<std::mutex> lock(s.workerLock);
        s.workers.clear();
    }
    s.l1Boost.store(param<bool>(data, "job_l1_boost", false));
    TRBufferInfo buffers;
    releaseFaceRects(kEvEntries);
    mArea = TRProcessArea{};
    for (int32_t& e : mEvList) e = 0;
    gTurboHdrStatus.store(0);
    s.timedOut.store(false);
    // A cancel that arrived before the run is dropped.
    mOwner.cancel(data, false);
    s.cancelDetected.store(0);
    s.cancelSeen.store(false);
    if (checkInputFrameInfo(data, buffers) != 0) return -1;
    beforeTurboProcess(data);
    parseTurboHdrInfo(data, nullptr, nullptr);
    checkAndInitBeforeProcess(data);
    preparedProcessParam(data);
    int r = 0;
    if (fillOutputBufferInfo(data, buffers) != 0) {
        DIZ_LOGE(ALGO_TURBO_HDR, "camDizBufferAllocate outputBuffer failed");
        r = -1;
    } else if ((r = prepareTurboHdrInputInfo(data, buffers)) != 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "prepareTurboHdrInputInfo fail, nRet = %ld \n", static_cast<long>(r));
    } else {
        dumpImageInfo(data, buffers, 1);
        int32_t fakePsl = param<int>(data, "fake_psl_num", 0);
        if (setTRParam(43, &fakePsl) != -1 || mTRBokehOps.SetParam != nullptr) {
            DIZ_LOGI(ALGO_TURBO_HDR, "setTRParam when process, fakePslNum: %d", fakePsl);
        }
        if (!isInitedFor(data)) {
            r = -1;
        } else {
            setParamsBeforProcess(data);
            {
                turbohdr::RunMark mark(mOwner, data, false);
                DIZTimer timer(8, turbohdr2::turboHdrTimerFunc, static_cast<long>(processTimeout / 1000),
                               static_cast<long>(processTimeoutNs), 0);
                AutoCallback delay(data, s.cancelDetected, s.cancelTiming);
                const bool bokeh = enableTRBokeh && data->capMode == DIZ_CAPMODE_REAR_BOKEH &&
                                   mTRBokehOps.Bokeh_Process != nullptr;
                r = bokeh ? turboRawBokehProcess(data) : turboRawProcess(data);
            }
        }
        if (isDeferJobCancelled(data)) setText(data, "force_canceled_deferjob", 1);
        if (r == 0 && isInitedFor(data)) {
            dumpImageInfo(data, buffers, 2);
        } else {
            DIZ_LOGE(ALGO_TURBO_HDR, "ARC_Turbo_HDR_Process fail , nRet = %ld\n", static_cast<long>(r));
        }
    }
    cropAfterRun(data);
    turboProcessExit(data, buffers, r);
    afterTurboProcess(data);
    s.lastProcessTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_TURBO_HDR, "process_time:%lld", static_cast<long long>(s.lastProcessTime));
    return 0;
}

}  // namespace android
