// A project decision's computed variables, per-frame parameters and result parameters over a
// frame whose tags and variables come from the input (any count, any bytes), then remapInputImages over input slots, a sensor-mode list and
// parameters from the input, then the MFNR rules over a decided capture from the input. The
// variables must keep their ranges, the sensor-mode list its modes, the EV list its 24 slots and
// a switched capture its form.
#include <system/camera_metadata.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZHostEvStep.h"
#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "DIZJsonParser.h"
#include "DizPreviewDecision51327.h"
#include "DizPreviewDecision51609.h"
#include "ProjectRig.h"

namespace {

// LLVMFuzzerInitialize registers these by position, each with its own type, so a name moved or
// inserted here needs the same change there.
const char* const kTags[] = {"com.tavro.count.down.estimator",     "com.tavro.count.down.estimator.nightmode",
                             "com.tavro.PlatformFaceROIInfoDIZ",   "com.tavro.zoom.state",
                             "com.tavro.asd.ui.value",             "com.tavro.DolExposureInfo",
                             "com.qti.stats_control.drc_gain",     "com.qti.stats_control.aec_short_gain",
                             "com.tavro.sensor.mode.list.result",  "com.tavro.aec.dol.states",
                             "com.qti.stats_control.hdr_EV_Minus", "com.qti.stats_control.is_flash_snapshot",
                             "com.tavro.sceneClassifyLabelID",     "com.tavro.sceneClassifyConfidenceLevel"};
// Integer variables written straight into the rig before the lookups, so that computed variables
// meet inputs a real frame might not give.
const char* const kInts[] = {"fwkLuxIdx", "thermalLevel", "currentPipeline", "motionCaptureEnable",
                             "aiSceneValue", "hdrSceneState", "currentIso", "captureMode",
                             "highPicSizeEnable", "turbohdrFlagCnt", "mfnrFlagCnt", "bracketMode", "focusDistCM",
                             "fwkDrcIso"};
// Variables asked for by name, each once as int32_t and once as bool, whichever type it really
// has.
const char* const kAsked[] = {"isPfEnable", "nightTotalExpTime", "ROICount", "isNeedFaceRectify",
                              "turboRawNightLimiter", "qbc2xEnable", "turbohdrthreshold", "isNightMotionLimiter",
                              "isHdrDetected", "curSensorMode", "hrDebugMode", "hqRawIsoLimiter",
                              "hqRawLuxLimiter", "portraitTurboNightEnable", "isInZoom", "performancePlan",
                              "isQuickCapEnable", "isMotionDetectEnabled", "professionalExposureTime"};
// Parameters for the last stage only; they are set just before the MFNR rules and removed at the
// end of the run.
const char* const kMfnrParams[] = {"exposure_time_from_app", "raw_value", "current_burst_capture_type",
                                   "ultra_hdr_enable", "quick_shot_mode", "runtime_hal_memory_size",
                                   "diz_cache_memory", "defer_job_amount", "govern_capture_times"};
const char* const kNames[] = {"diz_algo_turbo_hdr", "diz_algo_hybridraw", "diz_algo_edof", "diz_algo_mask_refine",
                              "diz_algo_upscale", "diz_algo_hdr_transform"};
// Used twice, first as the frame's parameters and then as the capture request's. The colon in
// "input_ev_list:" is part of the key and must match the later lookups.
const char* const kParams[] = {"night_se_enable", "livephoto_enable", "motion_capture_enable", "ASD_scene_icon",
                               "capture_feature_type", "operation_mode", "raw_value", "master_role",
                               "capture_scene", "is_remap_input_evlist", "input_ev_list:",
                               "is_from_camera_extension", "exposure_time_from_app", "thermal_decision_data",
                               "auto_composition_open", "avai_memory", "original.professional.exposure.time",
                               "interval_capture_repeat"};

// The position matters: the first kProjects rigs follow kProjectCodes, then come 51609 and 51516.
// LLVMFuzzerTestOneInput works out the project code from the index alone.
std::vector<ProjectRig*>* gRigs = nullptr;
std::vector<uint32_t> gTagIds;

// Builds a frame of up to nine entries, which the caller must free; null means the allocation
// failed. A tag drawn twice is added twice, as nothing looks for an earlier entry.
camera_metadata* frameFrom(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(16, 32 * 1024);
    const int entries = in.byte() % 10;
    for (int e = 0; e < entries && meta != nullptr; ++e) {
        const uint32_t tag = gTagIds[in.byte() % gTagIds.size()];
        const int type = get_camera_metadata_tag_type(tag);
        if (type < 0) continue;
        const size_t unit = camera_metadata_type_size[type];
        // Either a long entry, up to 3100 values, or a short one of 0 to 7.
        const size_t count = in.flag() ? in.range(0, 3100) : in.byte() % 8;
        std::vector<uint8_t> bytes(count * unit);
        for (uint8_t& b : bytes) b = in.byte();
        // The result is ignored, so an entry that does not fit in the remaining space is left out:
        // 3100 int64 values take 24800 bytes, and a second such entry would exceed the 32 KiB.
        add_camera_metadata_entry(meta, tag, bytes.data(), count);
    }
    return meta;
}

}  // namespace

// The rigs are built first, then the tags are registered, and only then are the ids collected,
// because the map can only hold names registered by that point.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRigs = new std::vector<ProjectRig*>();
    for (const char* code : kProjectCodes) {
        gRigs->push_back(new ProjectRig(code));
        gRigs->back()->init(0);
    }
    // 51609 and 51516 after the rigs of the shared form.
    for (const char* code : {"51609", "51516"}) {
        gRigs->push_back(new ProjectRig(code));
        gRigs->back()->init(0);
    }
    // Registers each tag with its type, then takes the ids.
    FrameMeta m;
    // The frame built here is thrown away; what counts is that each call ties a name to its type.
    // The faces call takes no name and covers the block at index 2.
    m.i64(kTags[0], {0}).i64(kTags[1], {0}).faces({}).i32(kTags[3], {0}).i32(kTags[4], {0});
    m.bytes(kTags[5], std::vector<uint8_t>(48)).f32(kTags[6], {0}).f32(kTags[7], {0}).i32(kTags[8], {0});
    m.i32(kTags[9], {0}).f32(kTags[10], {0}).i32(kTags[11], {0}).i32(kTags[12], {0}).f32(kTags[13], {0});
    free_camera_metadata(m.build());
    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    // at() throws for a name that was not registered, so a gap between kTags and the calls above
    // stops the fuzzer at start-up.
    for (const char* t : kTags) gTagIds.push_back(tags.at(t));
    // These are platform tags with fixed ids, so they need no registration.
    for (uint32_t t : {ANDROID_SENSOR_EXPOSURE_TIME, ANDROID_FLASH_MODE, ANDROID_CONTROL_ZOOM_RATIO})
        gTagIds.push_back(t);
    return 0;
}

// Three stages run on one rig: the frame's variables and parameters, a capture request through
// remapInputImages, then one MFNR rule. The rig and the decision tree's static tables outlive the
// run, so each stage resets the result record or parameters it is about to use.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const size_t project = in.byte() % gRigs->size();
    ProjectRig& r = *(*gRigs)[project];
    // Maps the index back to its code: below kProjects it is read from kProjectCodes, at kProjects
    // it is 51609 and one further it is 51516. The code later selects the rule and guards a
    // downcast, so it must agree with the order of gRigs.
    const int code = project < static_cast<size_t>(kProjects) ? std::atoi(kProjectCodes[project])
                                                                : (project == static_cast<size_t>(kProjects) ? 51609 : 51516);
    const bool p51609 = code == 51609;
    // The performance thresholds as an entry of any length.
    const int thresholds = in.byte() % 8;
    if (thresholds > 0) {
        // Two values, 5 and -1, give a list ending in [5, -1]]}} less one bracket, that is [5,
        // -1]}}; a count of 0 loads nothing at all.
        std::string json = R"({"global": {"com.tavro.diz.params.performance.threshold": [)";
        for (int i = 0; i < thresholds; ++i) json += (i > 0 ? ", " : "") + std::to_string(in.take<int32_t>());
        DIZJsonParser::loadJsonString(json + "]}}");
    }
    camera_metadata* meta = frameFrom(in);
    if (meta == nullptr) return 0;
    const int params = in.byte() % 6;
    for (int i = 0; i < params; ++i) r.frameParams.setValue(kParams[in.byte() % std::size(kParams)], in.text(40));
    // The rig's own frame runs first; the fields and variables written after it are therefore the
    // ones the lookups see.
    r.frame(FrameMeta());
    r.rig.input.mZoomRatio = in.take<float>();
    r.rig.input.mCameraId = in.byte() % 3;
    r.rig.input.mPiEnable = in.byte() % 2;
    const int vars = in.byte() % 8;
    for (int i = 0; i < vars; ++i) r.set(kInts[in.byte() % std::size(kInts)], in.take<int32_t>());
    for (const char* name : kAsked) {
        int32_t i = 0;
        bool b = false;
        // Asked with the input and the fuzzed metadata so that the value can be computed from
        // them. The return values are ignored here; the ranges are checked afterwards.
        DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>(name, i, r.rig.input, meta);
        DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<bool>(name, b, r.rig.input, meta);
    }
    int32_t mode = 0;
    // A variable that is not found passes; one that is found must be -1, 0, 3 or 5.
    if (DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("curSensorMode", mode) &&
        !(mode == -1 || mode == 0 || mode == 3 || mode == 5))
        std::abort();
    int32_t plan = 0;
    if (DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("performancePlan", plan) && (plan < 0 || plan > 3))
        std::abort();
    // Undoes the load above, so neither the later stages nor the next input see these thresholds.
    if (thresholds > 0) DIZJsonParser::clearJsonValues();

    // The frame's parameters and the result of its decided capture.
    r.rig.input.mPhysicCameraId = in.range(-3, 12);
    r.rig.input.mMultiCameraMode = in.byte() % 3;
    r.setBool("isFromMainMenu", in.flag());
    r.setBool("turboRawNightLimiter", in.flag());
    // Runs with the same fuzzed metadata, after the ids and the two flags are in place. The first
    // eight slots of the shared sensor-mode list must then each be -1, 2 or 3.
    r.rig.decision->initParamsExt(r.rig.input, r.rig.result, meta);
    for (int i = 0; i < 8; ++i) {
        const int32_t m = DizPreviewDecisionTree::mCommonParam.sensorModeList()[i];
        if (m != -1 && m != 2 && m != 3) std::abort();
    }
    // A reference to the rig's own record, not a copy, so what is set here is also what the rig
    // holds. It is reset first to drop the previous decision.
    decisionResult_info_t& frameRes = r.rig.result;
    frameRes = decisionResult_info_t();
    frameRes.mDizDecisionFeatureType = in.range(-2, 90);
    frameRes.mDizDecisionSceneMode = in.flag() ? 43 : in.range(-2, 50);
    frameRes.mMultiFrameCount = in.flag() ? in.take<int32_t>() : in.range(0, 12);
    frameRes.mSupportCaptureZoomFeature = in.byte() % 2;
    frameRes.mRequestFormat = 35;
    for (int i = 0, names = in.byte() % 4; i < names; ++i)
        frameRes.mDizAlgoFlag.push_back(kNames[in.byte() % std::size(kNames)]);
    for (int32_t& ev : frameRes.mCaptureEVList) ev = in.flag() ? in.take<int32_t>() : 0;
    // The drawn range includes zero and negative steps, so the EV handling has to cope with both.
    DizHostAnswers::setEvStep(in.flag() ? 6 : in.range(-3, 24));
    r.rig.decision->updateOtherParams(r.rig.input, frameRes, meta);
    // Written between the two hooks, so debugParams works on its own pipeline, camera and sensor
    // mode rather than on those updateOtherParams saw.
    r.set("currentPipeline", in.range(-1, 3));
    r.set("physicalId", in.range(-3, 12));
    DizPreviewDecisionTree::mCommonParam[kCpSensorMode] = in.range(-2, 8);
    r.rig.decision->debugParams(r.rig.input, frameRes, meta);
    // The format was set to 35 above; the hooks may keep it or change it to 37 and nothing else.
    if (frameRes.mRequestFormat != 35 && frameRes.mRequestFormat != 37) std::abort();
    // Each extended mask is 0, 1 or the shared sensor mask of the same slot; a mask taken from
    // another slot fails unless the values happen to agree.
    for (int i = 0; i < 4; ++i)
        if (frameRes.mSensorMaskExt[i] != 0 && frameRes.mSensorMaskExt[i] != 1 &&
            frameRes.mSensorMaskExt[i] != DizPreviewDecisionTree::mCommonParam.sensorMask[i])
            std::abort();
    // The parameters belong to the long-lived rig, so they are removed by name, including names
    // this input never set.
    for (const char* p : kParams) r.frameParams.removeValue(p);

    // The capture request of remapInputImages: its slots' metadata are the frame's.
    android::AlgoProcessData request;
    android::DIZParamsHolder holder;
    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    request.vendorTagMap = &tags;
    request.pParamsHolder = &holder;
    // The request names exactly one algorithm, one of two.
    request.enabledAlgoList = {static_cast<AlgoType>(in.flag() ? DIZ_ALGO_HYBRIDRAW : DIZ_ALGO_TURBO_HDR)};
    request.capMode = static_cast<android::DIZCapMode>(in.byte() % 40);
    request.frameNum = in.range(-2, 300);
    request.metaIndex = in.range(-2, 30);
    request.physicCameraId = in.range(-3, 12);
    // All slots share the one metadata buffer. With three roles and four frame ids, slots often
    // repeat each other's pair.
    for (int i = 0; i < android::AlgoProcessData::kMaxBuffers; ++i) {
        request.dizInputBuff[i].role = in.byte() % 3;
        request.dizInputBuff[i].frameId = in.byte() % 4;
        request.logicMeta[i] = meta;
    }
    holder.setValue(android::kPslFramesKey, in.text(80));
    const int rparams = in.byte() % 6;
    for (int i = 0; i < rparams; ++i) holder.setValue(kParams[in.byte() % std::size(kParams)], in.text(40));
    // Noted before the call because the drawn parameters may already contain this key with
    // arbitrary text. Only a list that appears during remapInputImages has to hold 24 values.
    const bool givenList = holder.hasValue("input_ev_list:");
    r.rig.decision->remapInputImages(&request);
    // A list the hook wrote holds its 24 slots.
    int list[32] = {};
    const int n = holder.getArray<int>("input_ev_list:", list, 32);
    if (!givenList && holder.hasValue("input_ev_list:") && n != 24) std::abort();
    // The buffer, map and holder are only borrowed. The slots are cleared before the single free,
    // so the request holds no pointer to them when it is destroyed.
    for (int i = 0; i < android::AlgoProcessData::kMaxBuffers; ++i) request.logicMeta[i] = nullptr;
    request.vendorTagMap = nullptr;
    request.pParamsHolder = nullptr;
    free_camera_metadata(meta);

    r.frame(FrameMeta());
    const int mparams = in.byte() % 8;
    for (int i = 0; i < mparams; ++i)
        r.frameParams.setValue(kMfnrParams[in.byte() % std::size(kMfnrParams)], in.text(24));
    decisionResult_info_t& res = r.rig.result;
    // The same record the first stage used, cleared again so that its flags and EV list do not
    // reach the rules.
    res = decisionResult_info_t();
    res.mDizDecisionFeatureType = in.range(-2, 90);
    res.mDizDecisionSceneMode = in.range(-2, 50);
    res.mTurboRwScene = in.byte() % 6;
    res.mDizBracketMode = in.range(-1, 40);
    res.mMultiFrameCount = in.take<int32_t>();
    res.mMFSRFrameCount = in.take<int32_t>();
    res.mRequestFormat = in.take<int32_t>();
    res.mCaptureTurboRawCnt() = in.take<int32_t>();
    res.mCaptureMFNRCnt() = in.take<int32_t>();
    // Kept for the check after the rule, which may add at most one name: starting from 4, the list
    // may end with 5.
    const int names = in.byte() % 5;
    for (int i = 0; i < names; ++i) res.mDizAlgoFlag.push_back(kNames[in.byte() % std::size(kNames)]);
    r.rig.input.mAvailableMemory = in.take<int64_t>();
    r.rig.input.mCaptureMode = in.flag() ? "master" : nullptr;
    r.rig.input.mRawValue = in.flag() ? "hq_raw" : nullptr;
    const int rule = in.byte() % 3;
    // Rule 0 runs switchToMFNR for any project. Otherwise 51609 has its own function, 51327 with
    // rule 2 takes the last branch and the rest go to memoryPeakRule. The static_cast there is not
    // checked at run time, so it relies on the code matching the type of the rig's decision.
    if (rule == 0)
        r.rig.decision->switchToMFNR(r.rig.input, res, nullptr);
    else if (p51609)
        DizPreviewDecision51609::updateQuickShotParams(r.rig.input, res, nullptr);
    else if (rule == 1 || code != 51327)
        dizproject::memoryPeakRule(code, r.rig.input, res, nullptr);
    else
        static_cast<DizPreviewDecision51327*>(r.rig.decision)->updateRawMaxQuickShotParams(r.rig.input, res, nullptr);
    if (res.mDizAlgoFlag.size() > static_cast<size_t>(names) + 1) std::abort();
    // A switched capture: four MFNR frames, or 51609's three MFSR frames.
    const bool switched = resultParam(res, "algo_remapping_is_remapped") == "1";
    // Applies to 51609 as well when rule 0 ran, since that path goes through switchToMFNR. A
    // capture that was not switched is only held to the name limit above.
    if (switched && !(p51609 && rule != 0) &&
        (res.mDizDecisionFeatureType != 3 || res.mMultiFrameCount != 4 || res.mCaptureEVList[0] != 0))
        std::abort();
    if (switched && p51609 && rule != 0 && (res.mMFSRFrameCount != 3 || res.mCaptureEVList[0] != 0)) std::abort();
    // The rig is used again, so the pointers and the parameters of this stage are taken back
    // before the run ends.
    r.rig.input.mCaptureMode = nullptr;
    r.rig.input.mRawValue = nullptr;
    for (const char* p : kMfnrParams) r.frameParams.removeValue(p);
    return 0;
}
