// Turbo moon process: one capture's RAW16 burst fused into a new 10-bit frame under the
// time-out, the corrected reference frame as fall-back, and the request reduced to that frame.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZFrameCopy.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"
#include "supernight/SuperNightFrames.h"
#include "turbomoon/TurboMoonInputs.h"
#include "turbomoon/VimoTurboMoon.h"

namespace android {
namespace tmoon {

namespace {

constexpr uint32_t kRaw16 = 32;
constexpr int kTimerType = 8;
constexpr int kMinFrames = 4;

constexpr char kCostText[] = "process_time";
using EngineCall = supernight::EngineCall<getPresentTime, kCostText, diztag::ALGO_TURBO_MOON>;

int dumpLevel() { return supernight::propertyInt("persist.vendor.tavro.turbomoon.dump", 0); }

float evAt(const State& s, int index) {
    return index >= 0 && index < kMaxEngineFrames ? static_cast<float>(s.raw.i32EV[index]) : 0.0f;
}

int32_t held(int64_t v) { return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(v, INT32_MAX), INT32_MIN)); }

// The reference frame inside the request's frames and its 24 slots.
bool referenceInside(const AlgoProcessData* data) {
    return data->baseFrameIndex >= 0 && data->baseFrameIndex < std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
}

// The request keeps its frames: the reference frame gets the post-RAW boost of an earlier
// frame fill, and every lock is undone.
int inputErrorExit(AlgoProcessData* data, supernight::LockedFrames& frames) {
    const State& s = state();
    if (referenceInside(data) && data->logicMeta[data->baseFrameIndex] != nullptr)
        DIZMetadata::setMetadata(data->logicMeta[data->baseFrameIndex], ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST,
                                 &s.refPostRawBoost, 1);
    const uint32_t format0 = frames.locked > 0 ? frames.planes[0].format : 0;
    DIZ_LOGE(ALGO_TURBO_MOON, "inputNum: %d, format: %d input params error! just Ignore it.", data->frameNum,
             static_cast<int>(format0));
    frames.unlockAll();
    releaseFaces();
    return 0;
}

// Hands frames 0 .. min(inputNum, 20) - 1 to the engine: 0 or the first refusal's status.
long addFrames(AlgoProcessData* data, const supernight::LockedFrames& frames) {
    State& s = state();
    const Params& p = s.param;
    EngineCall loop("ARC_TFM::prepare rawInfo & add one input");
    for (int i = 0; i < std::min(p.inputNum, kMaxEngineFrames); ++i) {
        tfusion::fillImage(s.input, p.cameraState, i, p.inputNum, p.srcFormat, p.srcWidth, p.srcHeight,
                           frames.planes[static_cast<size_t>(i)].planes[0].data, p.srcStride, evAt(s, i),
                           camDizBufferGetFd(data->dizInputBuff[i].imageBuffer));
        DIZ_LOGI(ALGO_TURBO_MOON, "[InputFrameIndex:%d]", i);
        getRawInfoMetaData(data, &s.raw, i);
        if (dumpLevel() == 1) saveParametes(s, i, i == p.inputNum - 1);
        long ret = 0;
        {
            EngineCall call("ARC_TFM_addOneInputInfo");
            ret = s.lib->AddOneInputInfo(s.handle, &s.raw, &s.input);
        }
        DIZ_LOGI(ALGO_TURBO_MOON, "ARC_TFM_addOneInputInfo nRet:%ld", ret);
        if (ret != 0) {
            DIZ_LOGI(ALGO_TURBO_MOON, "ARC_TFM_addOneInputInfo error::index = %d, nRet = %ld \n", i, ret);
            DIZ_LOGI(ALGO_TURBO_MOON, "ARC_TFM_AddOneInputInfo::error::nRet = %ld \n", ret);
            return ret;
        }
    }
    return 0;
}

// The reference frame's crop-region and output-shift tags after a fusion, where they hold the
// values written.
void updateReferenceTags(AlgoProcessData* data) {
    const State& s = state();
    const HdrMetaSource ref = metaSource(data, data->baseFrameIndex);
    size_t count = 0;
    if (const void* v = ref.named("com.qti.cropregions.crop_regions", 8, &count)) {
        std::vector<int32_t> regions(count);
        std::memcpy(regions.data(), v, sizeof(int32_t) * count);
        const int64_t factor = getQCFAFactor(data, 0);
        regions[4] = regions[5] = 0;
        regions[6] = held(s.param.srcWidth * factor);
        regions[7] = held(s.param.srcHeight * factor);
        DIZMetadata::setMetadata(ref.meta, ref.tags, "com.qti.cropregions.crop_regions", regions.data(),
                                 static_cast<int>(count));
    }
    if (const void* v = ref.named("com.tavro.snapshot.outputshift", 2, &count)) {
        std::vector<int32_t> shift(count);
        std::memcpy(shift.data(), v, sizeof(int32_t) * count);
        shift[0] = shift[1] = 0;
        DIZMetadata::setMetadata(ref.meta, ref.tags, "com.tavro.snapshot.outputshift", shift.data(), static_cast<int>(count));
    }
}

// The fusion under the time-out: the engine's status; on success the crop and tags are set.
long fuse(AlgoProcessData* data, const tfusion::RunBuffer& output, int dump) {
    State& s = state();
    Params& p = s.param;
    int32_t crop[4] = {};
    long ret = 0;
    {
        DIZTimer timer(kTimerType, turboMoonTimerFunc, static_cast<long>(s.processTimeout / 1000), 0);
        EngineCall call("ARC_TFM_Process");
        if (p.supportSetIpeGamma) {
            TFMIpeGammaParam gamma{TFM_IPE_GAMMA_POINTS, s.ipeGammaX, s.ipeGammaY};
            s.lib->SetParam(s.handle, TFM_PARAM_IPE_GAMMA, &gamma);
        }
        ret = s.lib->Process(s.handle, &s.faces, &s.proc, &s.output, nullptr, p.sceneMode, p.cameraState, p.dataType,
                             p.zoomRect, crop, processCancelCallback, nullptr, p.exposureComposition,
                             p.deviceOrientation, s.refIndex);
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "TM::ARC_TFM_Process end, i32RefIndex: %d, exposureComposition: %d, return=%ld", s.refIndex,
             p.exposureComposition, ret);
    if (ret != 0) {
        DIZ_LOGE(ALGO_TURBO_MOON, "TM::ARC_TFM_Process fail %ld\n", ret);
        return ret;
    }
    if (dump != 0) dumpOutImage(output.planes, s);
    updateReferenceTags(data);
    data->cropRect.left = crop[0];
    data->cropRect.top = crop[1];
    data->cropRect.right = crop[2];
    data->cropRect.bottom = crop[3];
    DIZ_LOGI(ALGO_TURBO_MOON, "crop rect (%d,%d,%d,%d)", crop[0], crop[1], crop[2], crop[3]);
    return 0;
}

// The fall-back: the saved reference frame converted into the output; its status, else status.
long correctReference(AlgoProcessData* data, const tfusion::RunBuffer& reference, long status) {
    State& s = state();
    const Params& p = s.param;
    DIZ_LOGI(ALGO_TURBO_MOON, "TM_EXIT copy input to output");
    if (reference.buffer == nullptr || s.lib == nullptr || s.lib->handle == nullptr) {
        DIZ_LOGE(ALGO_TURBO_MOON, "TM_EXIT saveBuffer is null");
        return status;
    }
    if (s.lib->CorrectImage == nullptr || s.handle == nullptr) return status;
    tfusion::fillImage(s.input, p.cameraState, 0, 1, p.srcFormat, p.srcWidth, p.srcHeight, reference.planes.planes[0].data,
                       p.srcStride, evAt(s, data->baseFrameIndex), camDizBufferGetFd(reference.buffer));
    getRawInfoMetaData(data, &s.raw, data->baseFrameIndex);
    status = s.lib->CorrectImage(s.handle, &s.raw, &s.proc, &s.input, s.param.zoomRect, &s.output);
    DIZ_LOGE(ALGO_TURBO_MOON, "TM_EXIT correctImage nRet: %ld", status);
    return status;
}

}  // namespace

}  // namespace tmoon

using namespace tmoon;

int turboMoonProcess(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TURBO_MOON, "turboMoonProcess: request is null");
        return 0;
    }
    State& s = state();
    DIZParamsHolder* holder = data->pParamsHolder;
    // The reference frame index is the request's base frame index, the field turbo HDR reads too;
    // metaIndex is not read, and is set to 0 with it at the end.
    s.refIndex = holder != nullptr ? holder->get<int>("ref_frame_index", data->baseFrameIndex) : data->baseFrameIndex;
    s.timeout.store(false);
    DIZTraceScope trace("turboMoonProcess");
    DIZ_LOGI(ALGO_TURBO_MOON, "TM_process in");
    tfusion::setParam(holder, "crop_type", "2");
    tfusion::CoreBinding cores(diztag::ALGO_TURBO_MOON, "turbomoon", s);
    const int dump = dumpLevel();
    s.param = Params{};
    s.param.exposureComposition = holder != nullptr ? holder->get<int>("exposure_composition_from_app", 0) : 0;
    tfusion::setIpeHandOff(holder);
    // With -1 the request's index stays for our copy, metadata and swap; the engine gets -1.
    if (s.refIndex != -1) data->baseFrameIndex = s.refIndex;
    const int64_t start = getPresentTime();
    stepwords::setSecondIpePass(*data, 1);
    getFormatTime(s.formatTime, sizeof(s.formatTime));

    supernight::LockedFrames frames;
    frames.lockAll(data);
    if (data->frameNum > AlgoProcessData::kMaxBuffers)
        DIZ_LOGE(ALGO_TURBO_MOON, "%d frames past the request's %d slots", data->frameNum, AlgoProcessData::kMaxBuffers);
    if (!referenceInside(data))
        DIZ_LOGE(ALGO_TURBO_MOON, "reference frame %d outside the %d frames", data->baseFrameIndex, data->frameNum);
    if (data->frameNum < kMinFrames || data->frameNum > AlgoProcessData::kMaxBuffers || frames.locked == 0 ||
        frames.planes[0].format != kRaw16 || !referenceInside(data))
        return inputErrorExit(data, frames);

    prepareParaInfo(data);
    Params& p = s.param;
    if (!supernight::framesHoldRun(diztag::ALGO_TURBO_MOON, frames, p.srcWidth, p.srcHeight, p.srcStride))
        return inputErrorExit(data, frames);
    if (p.cameraState != s.lastCameraState) {
        std::memset(s.initMask, 0, sizeof(s.initMask));
        s.lastCameraState = p.cameraState;
    }
    const int camera = p.cameraId >= 0 && p.cameraId < kCameras ? p.cameraId : 0;
    long status = 0;
    bool fallback = false;
    tfusion::RunBuffer reference, output;
    if (s.bypass != 0) {
        status = 1;
        fallback = true;
    } else {
        const DizBufferPlanes& frame0 = frames.planes[0];
        if (reference.allocate(frame0.width, frame0.height, frame0.format)) {
            if (reference.lock()) {
                copyBufferPlanes(frames.planes[static_cast<size_t>(data->baseFrameIndex)], reference.planes);
            } else {
                DIZ_LOGE(ALGO_TURBO_MOON, "saveBuffer cannot be locked: no saved copy");
                reference.release();
            }
        }
        const uint32_t outFormat = tfusion::outputFormat();
        if (!output.allocate(static_cast<uint32_t>(p.srcWidth), static_cast<uint32_t>(p.srcHeight), outFormat) ||
            !output.lock()) {
            DIZ_LOGE(ALGO_TURBO_MOON, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed");
            output.release();
            status = -1;
        } else {
            tfusion::fillOutputImage(s.output, p.cameraState, p.srcWidth, p.srcHeight, output);
            getEv0RawInfoMetaData(data);
            if (!s.initMask[camera]) {
                const int64_t prepared = turboMoonPrepare(camera);
                if (prepared != 0 || s.handle == nullptr) {
                    DIZ_LOGE(ALGO_TURBO_MOON, "ARC_TFM_PreProcess::error::nRet = %ld \n", static_cast<long>(prepared));
                    status = prepared != 0 ? static_cast<long>(prepared) : -1;
                }
            }
            if (status == 0) status = addFrames(data, frames);
            if (status == 0 && dump != 0) turboMoonDumpRaw(frames.planes.data(), static_cast<int>(frames.planes.size()), s);
            if (status == 0) status = fuse(data, output, dump);
            fallback = status != 0;
        }
    }
    if (fallback) status = correctReference(data, reference, status);

    frames.unlockAll();
    output.unlock();
    if (status != 0) {
        output.release();
        DIZ_LOGI(ALGO_TURBO_MOON, "error nRet %ld", status);
    }
    tfusion::handOver(diztag::ALGO_TURBO_MOON, data, output, status == 0, &AlgoProcessData::baseFrameIndex);
    cores.restore();
    tfusion::notifyHost(data);
    releaseFaces();
    if (status != 0) releaseEngine();
    reference.release();
    s.lastProcessTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_TURBO_MOON, "process_time:%lld", static_cast<long long>(s.lastProcessTime));
    return 0;
}

}  // namespace android
