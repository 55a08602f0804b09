/*
 * Runs the generation 0 looks on a request's frames, sending the LMT, ODT and vignette stages
 * through one library object that capture and reference calls share. A process entry goes through
 * lockedEntry, picks its stages and calls runFrameV0, which locks the input, fills one zeroed
 * parameter record stage by stage, prepares both buffers, processes and commits. A step that
 * returns nonzero ends the frame before the commit. Only the capture entry hands the run's result
 * to its caller; the reference, LMT+ODT and vignette entries return 0.
 */
#include "basictone/v0/VimoBasicTone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZParamsHolder.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "basictone/BasicToneFrame.h"

namespace android {

namespace {

using basictone::FrameRun;
using basictone::Stages;

basictone::Generation gV0;

constexpr size_t kFaceRecordBytes = 12072;
constexpr uint32_t kMaxFaces = 10;
// A face record must hold its count word (bytes 8 to 11); shorter records count as absent.
constexpr size_t kFaceCountEnd = 12;

// Laid directly over the tag's bytes, so order and widths must stay: six 4-byte floats fill bytes
// 0 to 23 and three 8-byte times bytes 24 to 47, which makes 48.
struct DolExposureInfo {
    float sensorGain, middleSensorGain, shortSensorGain, ispGain, middleIspGain, shortIspGain;
    uint64_t exposureTime, middleExposureTime, shortExposureTime;
};
static_assert(sizeof(DolExposureInfo) == 48, "DOL exposure record");

// Tries the capture tag first and the platform tag only when that one is absent; with neither, the
// count stays 0 and lmtParamsV0 leaves the DRC gain without its EV ratio.
uint32_t faceCountV0(AlgoProcessData* data) {
    const void* face = basictone::tag(data, "com.tavro.diz.capture.HalInputFaceROI", kFaceCountEnd);
    if (face != nullptr) {
        DIZ_LOGD(ALGO_BASIC_TONE, "faceinfo %p, size %lu ", face, static_cast<unsigned long>(kFaceRecordBytes));
    } else {
        DIZ_LOGI(ALGO_BASIC_TONE, "get new face tag com.tavro.diz.capture.HalInputFaceROI fail");
        face = basictone::tag(data, "com.tavro.PlatformFaceROIInfoDIZ", kFaceCountEnd);
        if (face != nullptr)
            DIZ_LOGD(ALGO_BASIC_TONE, "faceinfo %p, size %lu ", face, static_cast<unsigned long>(kFaceRecordBytes));
        else
            DIZ_LOGI(ALGO_BASIC_TONE, "get face tag com.tavro.PlatformFaceROIInfoDIZ fail");
    }
    uint32_t count = 0;
    if (face != nullptr) std::memcpy(&count, static_cast<const uint8_t*>(face) + 8, sizeof(count));
    // The count is unsigned, so the cap also covers a stored -1: it reads as 4294967295 and
    // becomes 10, as a count of 14 does.
    if (count > kMaxFaces) count = kMaxFaces;
    DIZ_LOGI(ALGO_BASIC_TONE, "faceCount %d ", int(count));
    return count;
}

// The DRC gain of a two-exposure capture's frame, by the EV of the reference frame.
float dolCorrection(AlgoProcessData* data, float gain) {
    const int feature = basictone::intParam(data, "capture_feature_type", 0);
    const int ref = basictone::intParam(data, "ref_frame_index", 0);
    // The slots carry no EV word: the frames' EVs are the request's EV list. A reference index
    // outside the slots counts as EV 0.
    int evList[AlgoProcessData::kMaxBuffers] = {};
    if (data->pParamsHolder != nullptr)
        data->pParamsHolder->getArray<int>("input_ev_list:", evList, AlgoProcessData::kMaxBuffers);
    const int ev = ref >= 0 && ref < AlgoProcessData::kMaxBuffers ? evList[ref] : 0;
    const auto* dol = static_cast<const DolExposureInfo*>(basictone::tag(data, "com.tavro.DolExposureInfo", sizeof(DolExposureInfo)));
    // Only feature type 50 with a full exposure record is corrected; otherwise the gain passes
    // through unchanged.
    if (feature != 50 || dol == nullptr) return gain;
    DIZ_LOGI(ALGO_BASIC_TONE,
             "EV %d sensorGain: %f, middleSensorGain: %f, shortSensorGain: %f, ispGain: %f, middleIspGain: %f, "
             "shortIspGain: %f, exposureTime: %llu, middleExposureTime: %llu, shortExposureTime: %llu",
             ev, dol->sensorGain, dol->middleSensorGain, dol->shortSensorGain, dol->ispGain, dol->middleIspGain,
             dol->shortIspGain, static_cast<unsigned long long>(dol->exposureTime),
             static_cast<unsigned long long>(dol->middleExposureTime),
             static_cast<unsigned long long>(dol->shortExposureTime));
    // A negative EV drops the gain to 1. EV 0 at an even reference index divides it by the long to
    // short exposure ratio: with gain 4 and a long exposure 8 times the short one, 4 / 8 gives
    // 0.5. A positive EV, or EV 0 at an odd index, keeps the gain.
    if (ev < 0) {
        gain = 1.0f;
    } else if (ev == 0 && ref % 2 == 0) {
        const float longer = dol->sensorGain * dol->ispGain * float(dol->exposureTime);
        const float shorter = dol->shortSensorGain * dol->shortIspGain * float(dol->shortExposureTime);
        gain = gain / (longer / shorter);
    }
    DIZ_LOGI(ALGO_BASIC_TONE, "get drcGain: %f", gain);
    return gain;
}

// Processes one frame of the request. callerKind is 0 for the capture entry and 1 for the others,
// and here it decides whether the crop size applies.
int runFrameV0(AlgoProcessData* data, int callerKind, const Stages& stages, int frameIndex) {
    if (int r = basictone::checkRun(gV0.object, data); r != 0) return r;
    DIZTraceScope trace("doBasicToneProcess");
    AutoTimeCalculater timer("doBasicToneProcess", 20, 0);
    FrameRun run(gV0.object, data, callerKind, frameIndex);
    if (int r = run.lockInput(); r != 0) return r;
    run.dump("before", stages, "", run.input());
    basictone::ProcessParamV0 param{};
    // Stage 0 is LMT, 1 is ODT and the rest vignette. The record starts zeroed, so a stage that is
    // not in the list leaves its flag at 0. The vignette fields are taken from the input planes,
    // which is why the input is locked first.
    const int walked = run.walkStages(stages, [&](int stage) {
        if (stage == 0) basictone::lmtParamsV0(param, data);
        else if (stage == 1) param.odtFlag = 1;
        else {
            basictone::vignetteParams(param, data, run.input());
            param.emPhysicId = basictone::physicId(data);
        }
    });
    if (walked != 0) return walked;
    if (int r = run.prepareInput(); r != 0) return r;
    uint32_t width = run.input().width, height = run.input().height;
    // Each side is replaced on its own: a 4000x3000 input with crop_width 3000 and crop_height 0
    // gives a 3000x3000 output.
    if (callerKind == 0) {
        const int cropW = basictone::intParam(data, "crop_width", 0), cropH = basictone::intParam(data, "crop_height", 0);
        // A negative value keeps the input's side, as no buffer has a negative size.
        if (cropW > 0) width = uint32_t(cropW);
        if (cropH > 0) height = uint32_t(cropH);
    }
    const bool tenBit = basictone::boolParam(data, "10bits_enable", false);
    const bool dolby = tenBit && basictone::boolParam(data, "dolby_enable", false);
    // P010 needs 10 bits without Dolby; a Dolby request gets NV21 even when 10 bits are enabled.
    const uint32_t format = tenBit && !dolby ? basictone::kFormatP010Qc : uint32_t(DIZ_FMT_NV21);
    if (int r = run.prepareOutput(width, height, format); r != 0) return r;
    if (int r = run.process(&param, nullptr); r != 0) return r;
    run.dump("after", stages, "", run.output());
    // Reached only after a successful process, and after the dump has read the output planes.
    run.commit();
    DIZ_LOGI(ALGO_BASIC_TONE, "X");
    return 0;
}

// Process type 60 or an enabled Dolby flag reduces the run to ODT; any other request takes all
// three stages in one pass.
int requestFormV0(AlgoProcessData* data, int callerKind) {
    Stages stages = {"lmt", "odt", "vig"};
    if (basictone::processType(data, true) == 60) stages = {"odt"};
    if (basictone::boolParam(data, "dolby_enable", false)) stages = {"odt"};
    return basictone::reportRun(runFrameV0(data, callerKind, stages, 0));
}

int registerV0(AlgoProcessData* data) {
    return basictone::registerObject(
        gV0, data, "VimoBasicTone",
        basictone::makeObject<VimoBasicTone>,
        [data](DIZAlgoBase_V2* object, int logLevel) {
            // The setting follows the capMode of the registration that runs this callback, not
            // that of later process calls.
            basictone::InitParamV0 init = basictone::initParamV0(data->capMode);
            const int ret = object->initAlgo(&init, logLevel);
            DIZ_LOGI(ALGO_BASIC_TONE, "X path: %s", init.settingPath);
            return ret;
        });
}

}  // namespace

namespace basictone {

// Modes 7, 31 and 33 give setting mode 0, mode 9 gives 5 together with its own Dolby setting
// directory, and other modes give 1 with the common directory.
InitParamV0 initParamV0(int32_t capMode) {
    InitParamV0 init{};
    init.lmtPath = kLmtPath;
    init.odtPath = kOdtPath;
    init.vigPath = kVigPath;
    init.settingPath = kSettingPath;
    if (capMode == 7 || capMode == 31 || capMode == 33) {
        init.settingMode = 0;
    } else if (capMode == 9) {
        init.settingMode = 5;
        init.settingPath = "/odm/etc/camera/basictone/setting_dolby";
    } else {
        init.settingMode = 1;
    }
    return init;
}

// The order matters for the gain: EV ratio and face count are found first, then the tag's gain is
// scaled, and the two-exposure correction works on that result.
void lmtParamsV0(ProcessParamV0& p, AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BASIC_TONE, "E");
    p.lmtFlag = 1;
    p.iSaturation = intParam(data, "master_mode_saturation", 0);
    p.iContrast = intParam(data, "master_mode_contrast", 0);
    readLuxAndCct(data, p.iLux, p.iCCT);
    float ratio = 1.0f;
    if (const void* v = tag(data, "com.qti.stats_control.hdr_EV_Zero")) {
        const float ev = adjustEvValue(*static_cast<const float*>(v));
        // Six steps of the adjusted EV double the ratio: 6 gives 2, -6 gives 0.5 and 0 gives 1.
        ratio = std::pow(2.0f, ev / 6.0f);
        DIZ_LOGI(ALGO_BASIC_TONE, "get HDR EV_Zero: %f, zslEvZeroAdjRatio: %f", ev, ratio);
    }
    const uint32_t faces = faceCountV0(data);
    if (const void* v = tag(data, "com.qti.stats_control.drc_gain")) {
        const float gain = *static_cast<const float*>(v);
        // The ratio applies only with a face present and a gain that differs from 1. With one
        // face, gain 2 and ratio 2 the result is 4; a gain of 1 stays 1.
        p.fDrcGain = faces != 0 && std::fabs(gain - 1.0f) > 1e-6f ? gain * ratio : gain;
        DIZ_LOGI(ALGO_BASIC_TONE, "get aDrcGain: %f", p.fDrcGain);
    } else {
        DIZ_LOGI(ALGO_BASIC_TONE, "get 'com.qti.stats_control.drc_gain' is null !");
        p.fDrcGain = 1.0f;
    }
    p.fDrcGain = dolCorrection(data, p.fDrcGain);
    if (const void* v = tag(data, "com.tavro.aec.faceLumaRatio")) {
        // Clamping at 0 keeps -1 free to mean that the tag is absent.
        p.fFaceLumaRatio = std::max(0.0f, *static_cast<const float*>(v));
        DIZ_LOGI(ALGO_BASIC_TONE, "get faceLumaRatio:%f ", p.fFaceLumaRatio);
    } else {
        p.fFaceLumaRatio = -1.0f;
        DIZ_LOGI(ALGO_BASIC_TONE, "get 'com.tavro.aec.faceLumaRatio' is null");
    }
    DIZ_LOGI(ALGO_BASIC_TONE, "X");
}

}  // namespace basictone

int basicToneRegisterV0(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BASIC_TONE, "cap gVimoBasicTonePtr: %p", static_cast<void*>(gV0.object));
    return registerV0(data);
}

int basicToneRefRegisterV0(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BASIC_TONE, "ref gVimoBasicTonePtr: %p", static_cast<void*>(gV0.object));
    return registerV0(data);
}

int basicToneUnregisterV0(AlgoProcessData*) { return basictone::unregisterObject(gV0); }

int basicToneRefUnregisterV0(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BASIC_TONE, "E");
    return basicToneUnregisterV0(data);
}

int basicToneGetInfoFuncV0(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    info->processTimeEstimate = 0;
    info->runTimeMemSize = 200;
    return 0;
}

int basicToneProcessV0(AlgoProcessData* data) {
    return basictone::lockedEntry(gV0, "E", "X", [data] { return requestFormV0(data, 0); });
}

// The run's result is dropped here, so a failed frame still returns 0 to the reference path.
int basicToneRefProcessV0(AlgoProcessData* data) {
    basictone::lockedEntry(gV0, "E", "X", [data] { return requestFormV0(data, 1); });
    return 0;
}

int basicToneLmtOdtProcessV0(AlgoProcessData* data) {
    basictone::lockedEntry(gV0, "lmt+odt E", "lmt+odt X", [data] {
        // The frame count is read before checkRun sees the request, hence the null test. Each
        // frame's result is ignored, so one failing frame does not stop those after it.
        const int frames = data != nullptr ? data->frameNum : 0;
        for (int i = 0; i < frames; ++i) runFrameV0(data, 1, {"lmt", "odt"}, i);
        return 0;
    });
    return 0;
}

int basicToneVigProcessV0(AlgoProcessData* data) {
    basictone::lockedEntry(gV0, "vig E", "vig X", [data] { return runFrameV0(data, 1, {"vig"}, 0); });
    return 0;
}

int basicToneCancelV0(AlgoProcessData*) { return 0; }

}  // namespace android
