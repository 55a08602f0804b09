// The process of blurless versions 4, 5 and 6 over the engine entries: the burst ordered, the
// frames chosen (first N or the best-frame selection), described to the library, fused into a new
// buffer and handed on as frame 0; the frame counts written for later stages. Each version's file
// instantiates lateProcess with its number.
#pragma once

#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZRefFrameSelector.h"
#include "SceneDump.h"
#include "blurless/common/BlurlessDump.h"
#include "blurless/common/BlurlessLateRun.h"
#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessMeta.h"
#include "blurless/common/BlurlessOrder.h"
#include "blurless/common/BlurlessTuning.h"
#include "blurless/common/BlurlessVersions.h"
#include "iceainr/VimoIceAinr.h"

namespace android {
namespace blurless {

// The primary template has no body, so lateProcess with a number other than 4, 5 or 6 does not
// compile. Each specialisation ties a version to its library pointer, record types, log texts and
// callback, which lets the shared process name them without knowing the version.
template <int V>
struct Late;

template <>
struct Late<4> {
    using Lib = blurless_lib_v4_t;
    using Params = VDBlurlessProcessParameters_v4_s;
    using Init = blurless_init_param_t;
    using Cfg = engine_cfg_v4_t;
    // Read on every call, so lateProcess sees the current pointer, which may be null and is tested
    // there.
    static Lib* lib() { return g_diz_blurless_lib_v4; }
    static constexpr const char* kMissing = "param:%p g_diz_blurless_lib_v4:%p;param is NULL return ";
    static constexpr const char* kTrace = "blurlessProcessV4";
    static constexpr BlurlessCallback kCallback = blurlessCallback_v4;
};

template <>
struct Late<5> {
    using Lib = blurless_lib_v5_t;
    using Params = VDBlurlessProcessParameters_v5_s;
    using Init = blurless_init_param_t;
    using Cfg = engine_cfg_v5_t;
    static Lib* lib() { return g_diz_blurless_lib_v5; }
    static constexpr const char* kMissing = "param:%p g_diz_blurless_lib_v5:%p;param is NULL return ";
    static constexpr const char* kTrace = "blurlessProcessV5";
    static constexpr BlurlessCallback kCallback = blurlessCallback_v5;
};

// Version 6 has its own init record, with GPU and init option entries that the one shared by
// versions 4 and 5 is not given. The braced lists in lateProcess depend on the field order of
// these records.
template <>
struct Late<6> {
    using Lib = diz_blurless_lib_t;
    using Params = VDBlurlessProcessParameters_v6_s;
    using Init = BlurlessInitParams;
    using Cfg = engine_cfg_v6_t;
    static Lib* lib() { return g_diz_blurless_lib_v6; }
    static constexpr const char* kMissing = "param:%p g_diz_blurless_lib_v6:%p;param is NULL return ";
    static constexpr const char* kTrace = "blurlessProcessV6";
    static constexpr BlurlessCallback kCallback = blurlessCallback_v6;
};

// The version-4 best-frame prelude: with a selection and a base index of 4 or more, the base
// becomes 0 (a best frame was found) or the host selector's choice on four frames (the frames
// from slot 4 on are released then).
void bestFramePrelude_v4(AlgoProcessData* request, const PicBestProcResult& selection);
// Version 4's output format: frame 0's, or on platform 1 for NV21 the forced or per-camera choice.
uint32_t outputFormat_v4(AlgoProcessData* request, uint32_t format, int32_t scanline);

// Fills the library record from the settings (the fields every version shares).
template <typename Params, typename Cfg>
void fillCommon(Params& out, const Cfg& c) {
    // The three curves have ten entries in both records. Versions 4 and 5 come through here;
    // version 6 names its settings fields differently and is copied field by field in lateProcess.
    for (int i = 0; i < 10; ++i) {
        out.luminanceNoiseReduction[i] = c.lnr[i];
        out.chromaNoiseReduction[i] = c.cnr[i];
        out.sharpen[i] = c.sharpen[i];
    }
    out.brightening = c.brightening;
    out.colorBoost = c.colorBoost;
    out.movingObjectNoiseRemoval = c.movingObjectNoiseRemoval;
    out.inputSharpnessThreshold = c.inputSharpnessThreshold;
    out.inputBrightnessThreshold = c.inputBrightnessThreshold;
    out.allocate = c.allocate;
    out.faceNoiseReductionStrength = c.faceNoiseReductionStrength;
    out.skinNoiseReductionStrength = c.skinNoiseReductionStrength;
    out.faceSharpnessWeight = c.faceSharpnessWeight;
    out.effectiveFrames = c.effectiveFrames;
    out.deghostingStrength = c.deghostingStrength;
    out.ispPreProcessingUsed = c.ispPreProcessingUsed;
    // These last three are constants, not settings, so tuning has no effect on them.
    out.useTripodMode = 0;
    out.registrationAreaRatio = 0.02f;
    out.dithering = 0;
}

// The debug overrides of bit 1 of the debug word.
template <typename Params>
void debugOverrides(Params& out) {
    // The default of -1 means no override, while 0 is a real value that flattens the curve to
    // zero. One number replaces all ten entries: 0.5 for nf sets every luminance entry to 0.5.
    const float nf = propertyFloat("persist.camera.swmf.debug.nf", -1.0f);
    const float cf = propertyFloat("persist.camera.swmf.debug.cf", -1.0f);
    const float sh = propertyFloat("persist.camera.swmf.debug.sh", -1.0f);
    // Unlike the curves, this defaults to 8, so switching the overrides on sets effectiveFrames to
    // 8 even when the property is absent. A value below 1 keeps the count chosen earlier.
    const int ef = propertyInt("persist.camera.swmf.debug.ef", 8);
    for (int i = 0; i < 10; ++i) {
        if (nf >= 0) out.luminanceNoiseReduction[i] = nf;
        if (cf >= 0) out.chromaNoiseReduction[i] = cf;
        if (sh >= 0) out.sharpen[i] = sh;
    }
    if (ef >= 1) out.effectiveFrames = ef;
}

// The image dump of a version.
LateRun::DumpFn imageDump(int version);

void logSummary(int version, const vd_blurless_param_t& p, int iso, int frames, int index, double brightening,
                int ispPreProcessingUsed, int keepFov, int baseFrame, int processMode, int picBestFlag,
                const float* lnr, const float* cnr, const float* sharpen, const float* lowFrequency,
                int movingObject);

template <int V>
int lateProcess(AlgoProcessData* request) {
    using L = Late<V>;
    typename L::Lib* lib = L::lib();
    // The tests run left to right, so handle is read only once lib is known to exist. Leaving here
    // happens before the sort, with the request untouched.
    if (request == nullptr || lib == nullptr || lib->handle == nullptr) {
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
        // The format text comes from the traits and is not a literal, so the line is built here
        // first and logged through "%s". It takes the request pointer, then the library pointer,
        // and is cut at 127 characters.
        char line[128];
        std::snprintf(line, sizeof(line), L::kMissing, static_cast<void*>(request), static_cast<void*>(lib));
#pragma clang diagnostic pop
        DIZ_LOGE(ALGO_BLURLESS, "%s", line);
        return -1;
    }
    DIZTraceScope trace(L::kTrace);
    VersionState& s = versionState(V);
    const int featureType = paramInt(request, "capture_feature_type", 0);
    // Sorting comes first because everything after it addresses frames by slot. The remap call at
    // the end takes the same featureType.
    if constexpr (V == 4) sortInputBuffers(request, featureType);
    if constexpr (V == 5) sortInputBuffers_v5(request, featureType);
    if constexpr (V == 6) sortInputBuffers_v6(request, featureType);
    const int m = paramInt(request, "capture_mfnr_num", 0);
    // Version 6 keeps its engine settings in engineV6, a separate record from the one versions 4
    // and 5 use.
    const int32_t coresMask = V == 6 ? s.engineV6.cpuCoresMask : s.engine.cpuCoresMask;
    const int32_t engineProcessMode = V == 6 ? s.engineV6.processMode : s.engine.processMode;
    CoreBinding cores(static_cast<uint32_t>(coresMask), s.lastCpuMask,
                      "DIZ thread bind cpu cores current:0x%x lastCpuMask:0x%x, gCpuAdjustMask:0x%x",
                      "DIZ thread restore cpu cores mask:%x");

    // Keeps its default values when versions 5 and 6 find no result on the request, so the flag
    // can be read further down without a null test.
    PicBestProcResult selection;
    if constexpr (V == 4) {
        selection = request->picBestSelection();
        // Must stay ahead of fusionCount: the prelude may release slots and lower frameNum, and a
        // count taken earlier would still include the released frames.
        if (selection.picBestProcessFlag > 0) bestFramePrelude_v4(request, selection);
    } else {
        if (request->picBestProcResult() != nullptr) selection = *request->picBestProcResult();
    }
    const int n = fusionCount(request, m);
    LateRun run(request, runSlots(request, n, &selection));
    vd_blurless_param_t& p = run.record();
    blurlessFrameInfo& f = p.frameInfo;
    // Version 5 passes 4 and stops whenever the check fails. Versions 4 and 6 pass 3 and stop
    // after a failed check only if the run has no frames, so a failed check with two frames ends
    // version 5 but not the other two.
    if (!run.frameCheck(V == 5 ? 4 : 3) && (V == 5 || run.n() == 0)) {
        // This return skips the unlock at the end of the function, so the frames are unlocked
        // here.
        run.unlock();
        DIZ_LOGI(ALGO_BLURLESS, "blurless finished %d", -1);
        return -1;
    }
    // Version 4 does not read this parameter; the fixed 0 and the version tests further down keep
    // it off the ais branches.
    const int aisState = V == 4 ? 0 : paramInt(request, "ais_state", 0);
    if constexpr (V == 4 || V == 6) f.capMode = request->capMode;
    if constexpr (V != 4) p.aisState = aisState;
    // The metadata fills the record and the library's face lists, so it has to run before anything
    // below reads the ISO, the stride, the bracket mode, the base frame or the faces. Version 5 is
    // also given the last slot of the run, which needs at least one frame.
    if constexpr (V == 4) getAlgoMetaData_v4(&p, request, lib->faces);
    if constexpr (V == 5) getAlgoMetaData_v5(&p, request, run.n(), lib->faces, run.frames().slot(run.n() - 1));
    if constexpr (V == 6) getAlgoMetaData_v6(&p, request, run.n(), lib->faces, run.frames().slots().data());

    // Bit 0 (value 1) turns on the dumps and bit 1 (value 2) the parameter overrides, so 3 does
    // both.
    const int debugWord = propertyIntUngated("persist.camera.swmf.debug", 0);
    run.logGeometry();
    const uint32_t fmt0 = run.format0();
    // Format 54 is treated as P010 in version 4 only; for versions 5 and 6 it goes to the library
    // as 8-bit.
    const bool p010 = fmt0 == kFormatP010Qc || (V == 4 && fmt0 == 54);
    const int32_t imageFormat = p010 ? kBlurlessFormatP010 : kBlurlessFormat8Bit;
    if constexpr (V != 6) DIZ_LOGI(ALGO_BLURLESS, "inputImageFormat %d", imageFormat);

    // k is the number of images the library is told about and the frame count used for rear
    // tuning, the summary and the written frame counts.
    const int k = run.walkRoles();
    // Version 5: the first position at the upstream base frame; version 6: the last. Version 6 too takes
    // role and frame number from the collected frames after a selection: the library's frame j is that one.
    int baseMatch = -1;
    // If positions 1 and 3 both carry the base frame's id, version 5 stops at 1 while the loop
    // runs on to 3 for the others. Without a match it stays -1. The value is used on the ais path
    // alone.
    for (int j = 0; j < k; ++j) {
        if (request->dizInputBuff[run.frames().slot(j)].frameId == p.blurlessBaseFrame) {
            baseMatch = j;
            if (V == 5) break;
        }
    }
    // Declared at function level because the engine receives a pointer into this vector; the
    // records must outlive SetImages, Process and Release.
    std::vector<blurless_image_t> images = run.inputImages(imageFormat, V == 4);
    const uint32_t outFormat = V == 4 ? outputFormat_v4(request, fmt0, f.scanline) : fmt0;
    // A failed allocation is not acted on here but further down, where the output is tested before
    // it is locked.
    run.allocateOutput(outFormat);

    int status = 0;
    bool fused = false;
    int used = 0;
    if (run.nullPlane() >= 0) {
        // No engine is created for a null plane. fused stays false, so version 4 leaves frame 0's
        // buffer in place, and the cleanup at the end still runs.
        status = 0;
    } else if (!run.output().allocated() || !run.lockOutput()) {
        DIZ_LOGE(ALGO_BLURLESS, "outputBuffer error, camDizBufferAllocate failed");
        status = 0;
    } else {
        if (debugWord & 1) run.dumpInputs(imageDump(V));
        if constexpr (V == 4) {
            // A mismatch with the size from the metadata is logged and the run goes on. The first
            // plane alone is compared.
            const DizBufferPlanes& ov = run.output().view();
            if (static_cast<int32_t>(ov.planes[0].scanline) != f.scanline ||
                static_cast<int32_t>(ov.planes[0].rowStride) != f.stride)
                DIZ_LOGE(ALGO_BLURLESS,
                         "output buffer size differs with input buffer, this may cause crash in subsequent process!");
        }
        blurless_image_t output = run.outputImage(imageFormat, V == 4);
        typename L::Init init{};
        if constexpr (V == 6) {
            // The list follows the order of the fields in BlurlessInitParams, with enableGPU
            // between enableVPU and dspTimeout; a changed record needs the same change here.
            const BlurlessEngineSettings& e = s.engineV6;
            init = {imageFormat, e.numberOfCores, e.enableHexagonHVX, e.enableVPU, e.enableGPU, e.dspTimeout, e.initOption};
        } else {
            const BlurlessEngineParams& e = s.engine;
            init = {imageFormat, e.numberOfCores, e.enableHexagonHVX, e.enableVPU, e.dspTimeout};
        }
        typename L::Params params{};
        if constexpr (V == 4) params.picBestProcFlag = selection.picBestProcessFlag;
        if (infoLogging() && lib->api.VDBlurless_GetVersion != nullptr) {
            const char* text = lib->api.VDBlurless_GetVersion();
            DIZ_LOGI(ALGO_BLURLESS, "VDBlurless_GetVersion:%s", text != nullptr ? text : "");
        }
        // The clock starts before initialisation, so the logged process time covers engine setup,
        // fusion and release.
        run.startClock();
        if constexpr (V == 5) {
            // The init record is written before the library call, erased when the call succeeds
            // and renamed when it fails. If the call never returns, the dump remains under its
            // first name with the input that led there.
            if (sceneDump_v5().mDumpLevel != 0) sceneDump_v5().dumpData(&init, sizeof(init), "blurlessProcess_v5___init___params");
        }
        void* engine = nullptr;
        const int initRet = lib->api.VDBlurless_Initialize(&init, &engine);
        DIZ_LOGI(ALGO_BLURLESS, "VDInitializeBlurlessWithCores  ret:%d Mask:%d baseFrame:%d enableHexagonHVX:%d enableVPU %d",
                 initRet, f.mask, params.baseFrame, init.enableHexagonHVX, init.enableVPU);
        DIZ_LOGI(ALGO_BLURLESS, "blurless  VDInitializeBlurless %d", initRet);
        if constexpr (V == 5) {
            if (initRet != 0) {
                sceneDump_v5().renameDumpSuffix("blurlessProcess_v5___init___paramsFailed");
            } else {
                sceneDump_v5().eraseDump();
            }
        }
        // A failed initialisation ends the run: no engine entry is called on a handle the library did not set up.
        if (initRet != 0 || engine == nullptr) {
            DIZ_LOGE(ALGO_BLURLESS, "blurless engine not initialised (%d), the frames are kept", initRet);
            // A return of 0 with a null engine must not look like success, so it becomes -1;
            // otherwise the library's own code is returned.
            status = initRet != 0 ? initRet : -1;
        } else {
            int iso = f.iso_value;
            if constexpr (V == 4) {
                // Version 4 applies the ISO override before the tuning lookup, so it changes the
                // chosen settings and isoValue. Versions 5 and 6 read the same property after the
                // lookup, under the debug bit, where it reaches only the logged and drawn ISO.
                const int overrideIso = propertyInt("vendor.diz.override.preview.iso", 0);
                if (overrideIso > 0) iso = overrideIso;
                const int flash = propertyInt("vendor.diz.override.flashmode", -1);
                if (flash != -1) f.flash_mode = static_cast<uint8_t>(flash);
            }
            typename L::Cfg cfg{};
            // For an openId other than 0 or 1 no tuning function runs: the settings keep their
            // defaults, index stays 0, and these values are what the library record receives.
            int index = 0;
            const int twoIpe = request->get2IPEBlurlessEn();
            if (f.openId == 1) {
                if constexpr (V == 4) dizBlurlessProcessFrontCamera_v4(&p, cfg, iso, 0.0f, 0.0f, &index, twoIpe);
                if constexpr (V == 5) dizBlurlessProcessFrontCamera_v5(&p, cfg, iso, 0.0f, 0.0f, &index, twoIpe);
                if constexpr (V == 6) dizBlurlessProcessFrontCamera_v6(&p, cfg, iso, 0.0f, 0.0f, &index, twoIpe);
            } else if (f.openId == 0) {
                // The rear lookup also takes a table and the frame count k, which the front one
                // does not. The same row count is passed with all three tables, so each needs at
                // least that many rows.
                if constexpr (V == 4)
                    dizBlurlessProcessRear_v4(&p, cfg, blurlessBuiltinTable_v4(), iso, kBlurlessBuiltinRows_v4, k, &index, twoIpe);
                if constexpr (V == 5)
                    dizBlurlessProcessRear_v5(&p, cfg, blurlessBuiltinTable_v5(), iso, kBlurlessBuiltinRows_v4, k, &index, twoIpe);
                if constexpr (V == 6)
                    dizBlurlessProcessRear_v6(&p, cfg, blurlessBuiltinTable_v6(), iso, kBlurlessBuiltinRows_v4, k, &index, twoIpe);
            }
            // The library record.
            if constexpr (V == 6) {
                // Does by hand what fillCommon does for versions 4 and 5, because the field names
                // differ, and adds the low-frequency curve and the weight mask setting.
                for (int i = 0; i < 10; ++i) {
                    params.luminanceNoiseReduction[i] = cfg.luminanceNoiseReduction[i];
                    params.chromaNoiseReduction[i] = cfg.chromaNoiseReduction[i];
                    params.sharpen[i] = cfg.sharpen[i];
                    params.lowFrequencyNoiseReduction[i] = cfg.lowFrequencyNoiseReduction[i];
                }
                params.brightening = cfg.brightening;
                params.colorBoost = cfg.colorBoost;
                params.movingObjectNoiseRemoval = cfg.movingObjectNoiseRemoval;
                params.inputSharpnessThreshold = cfg.inputSharpnessThreshold;
                params.inputBrightnessThreshold = cfg.inputBrightnessThreshold;
                params.allocate = cfg.allocate;
                params.faceNoiseReductionStrength = cfg.faceNoiseReductionStrength;
                params.skinNoiseReductionStrength = cfg.skinNoiseReductionStrength;
                params.faceSharpnessWeight = cfg.faceSharpnessWeight;
                params.effectiveFrames = cfg.effectiveFrames;
                params.deghostingStrength = cfg.deghostingStrength;
                params.ispPreProcessingUsed = cfg.ispPreProcessingUsed;
                params.saveFilteringWeightMask = cfg.saveFilteringWeightMask;
                params.useTripodMode = 0;
                params.registrationAreaRatio = 0.02f;
                params.dithering = 0;
                // Version 6 takes the rejection threshold and the local contrast values from the
                // record, where versions 4 and 5 use a fixed 0.3 for the threshold.
                params.movingPixelsRatioRejectionThreshold = p.movingPixelsRatioRejectionThreshold;
                params.isoValue = p.sensorIso;
                params.localContrastEnhance = p.localContrastEnhance;
                params.localContrastSigma = p.localContrastSigma;
            } else {
                fillCommon(params, cfg);
                // One value from the record fills every entry of the array.
                for (float& v : params.brightnessNoiseReductionAdjustments) v = p.modifyBlurlessSimulate;
                params.movingPixelsRatioRejectionThreshold = 0.3f;
                // Version 4 reports the ISO that drove the tuning, override included; version 5
                // reports the sensor's.
                params.isoValue = V == 4 ? iso : p.sensorIso;
            }
            params.keepFOV = p.keepFovEnable;
            // Any nonzero setting becomes 1, so 3 is passed as 1. The ais path below can still
            // raise it to 2.
            params.processMode = engineProcessMode != 0 ? 1 : 0;
            if constexpr (V == 5) {
                params.contrastEnhancement = 0;
                params.localContrastEnhance = 0;
                params.localContrastSigma = 1.5f;
                params.blendingStrengthForLowPassFilter = 0.2f;
                params.drcGain = f.adrc_gain;
            }
            if constexpr (V == 6) params.contrastEnhancement = 0;
            // Base frame.
            int32_t jsonBase = 0;
            // Version 5 is ruled out first, so it never looks the key up. The key must be present
            // and equal to 1.
            const bool jsonBaseOn = V != 5 && jsonFirst("com.tavro.diz.params.blurless.baseframe", nullptr, &jsonBase) &&
                                    jsonBase == 1;
            // The base frame is settled in steps, each replacing the one before: the tuned value
            // or the request's index (-1 when absent), then the matched position on the ais path,
            // then 0 for a best frame or a long exposure. With index 2, match 1 and a best frame
            // found, the result is 0.
            params.baseFrame = jsonBaseOn ? cfg.baseFrame : paramInt(request, "ref_frame_index", -1);
            if (V != 5) DIZ_LOGI(ALGO_BLURLESS, "baseframe:%d", params.baseFrame);
            if (V != 4 && aisPath(aisState)) {
                params.baseFrame = baseMatch;
                params.processMode = 2;
            }
            // Without bracketing the tuned count is dropped for a fixed 10 in version 4 or 8 in
            // the others. The debug override comes later and can still change it.
            if (p.bracketMode == 0) params.effectiveFrames = V == 4 ? 10 : 8;
            // All four conditions must hold, front camera included, and an exposure of exactly
            // 50000000 does not count.
            const bool longExposure = f.CapExposureTime > 50000000 && featureType != 30 && p.isMDHdr && f.openId == 1;
            if (selection.picBestProcessFlag == 1 || longExposure) params.baseFrame = 0;
            if constexpr (V != 4) {
                float simulate = 0;
                int32_t simulateInt = 0;
                if (jsonFirst("MODIFY_BLURLESS_SIMULATE", f.sensorName, &simulateInt)) {
                    simulate = static_cast<float>(simulateInt);
                    DIZ_LOGI(ALGO_INTERFACE, "MODIFY_BLURLESS_SIMULATE is %f", static_cast<double>(simulate));
                } else {
                    DIZ_LOGE(ALGO_INTERFACE, "MODIFY_BLURLESS_SIMULATE not find, usedefault value 0");
                }
            }
            // Placed after the tuning and the fixed values, so the overrides win, and before the
            // summary, so the log shows what the library receives.
            if (debugWord & 2) {
                debugOverrides(params);
                if constexpr (V == 5) {
                    // With the bit set, unset properties also change values through their
                    // defaults: localContrastEnhance goes from 0 to 4 and localContrastSigma from
                    // 1.5 to 2.0.
                    params.contrastEnhancement = propertyFloat("persist.camera.blurless.ce", 0.0f);
                    params.localContrastEnhance = propertyInt("persist.camera.blurless.lce", 4);
                    params.localContrastSigma = propertyFloat("persist.camera.blurless.lcs", 2.0f);
                    params.blendingStrengthForLowPassFilter = propertyFloat("persist.camera.blurless.blp", 0.2f);
                }
                if constexpr (V == 6) {
                    const float lfnf = propertyFloat("persist.camera.swmf.debug.lfnf", -1.0f);
                    // Here 0 means no override, unlike nf, cf and sh, where 0 is applied.
                    if (lfnf > 0)
                        for (float& v : params.lowFrequencyNoiseReduction) v = lfnf;
                    params.contrastEnhancement = propertyFloat("persist.camera.blurless.ce", 0.0f);
                    params.localContrastEnhance = propertyInt("persist.camera.blurless.lce", 4);
                    params.localContrastSigma = propertyFloat("persist.camera.blurless.lcs", 2.0f);
                    DIZ_LOGI(ALGO_BLURLESS, "set debug mode, nf=%.2f cf=%.2f sh=%.2f ef=%d lfnf=%.2f",
                             static_cast<double>(params.luminanceNoiseReduction[0]),
                             static_cast<double>(params.chromaNoiseReduction[0]), static_cast<double>(params.sharpen[0]),
                             params.effectiveFrames, static_cast<double>(params.lowFrequencyNoiseReduction[0]));
                } else {
                    DIZ_LOGI(ALGO_BLURLESS, "set debug mode, nf=%.2f cf=%.2f sh=%.2f ef=%d",
                             static_cast<double>(params.luminanceNoiseReduction[0]),
                             static_cast<double>(params.chromaNoiseReduction[0]), static_cast<double>(params.sharpen[0]),
                             params.effectiveFrames);
                }
                if constexpr (V != 4) {
                    const int overrideIso = propertyInt("vendor.diz.override.preview.iso", 0);
                    if (overrideIso > 0) iso = overrideIso;
                    if constexpr (V == 5) {
                        const int flash = propertyInt("vendor.diz.override.flashmode", -1);
                        if (flash != -1) f.flash_mode = static_cast<uint8_t>(flash);
                    }
                }
            }
            DIZ_LOGI(ALGO_BLURLESS, "get bracketMode:%d, set effectFrames:%d", p.bracketMode, params.effectiveFrames);
            const float* lowFrequency = nullptr;
            if constexpr (V == 6) lowFrequency = params.lowFrequencyNoiseReduction;
            logSummary(V, p, iso, k, index, static_cast<double>(params.brightening), params.ispPreProcessingUsed,
                       params.keepFOV, params.baseFrame, params.processMode, selection.picBestProcessFlag,
                       params.luminanceNoiseReduction, params.chromaNoiseReduction, params.sharpen, lowFrequency,
                       params.movingObjectNoiseRemoval);

            // The engine.
            int setRet = lib->api.VDBlurlessEngine_SetImages(engine, k, images.data(), &output);
            if (setRet != 0) {
                if (V == 4) {
                    DIZ_LOGI(ALGO_BLURLESS, "blurless  setImages ret %d", setRet);
                } else {
                    DIZ_LOGI(ALGO_BLURLESS, "blurless setImages ret %d", setRet);
                }
                // A failure does not end the run: frame 0 is copied so that the output holds a
                // picture, and the engine is still asked to process.
                run.copyFrame0ToOutput();
            }
            // Each rectangle is four integers, and rects points to the first of count such rows.
            // The engine handle is captured, so callers pass only frame, count and rectangles.
            auto faces = [&](int frame, int count, int32_t (*rects)[4]) {
                const int ret = lib->api.VDBlurlessEngine_SetImageFaces(engine, frame, count, rects);
                return ret;
            };
            if constexpr (V == 6) {
                // Version 6 has one face list per frame, so each frame gets its own. The second
                // limit keeps i within the lists the library object holds, and frames without
                // faces are skipped.
                for (int i = 0; i < run.n() && i < kBlurlessFaceFrames; ++i) {
                    BlurlessFrameFaces& b = lib->faces[i];
                    if (b.count < 1) continue;
                    const int ret = faces(i, b.count, b.rects);
                    if (ret != 0) {
                        DIZ_LOGI(ALGO_BLURLESS, "blurless setImageFaces ret %d", ret);
                        run.copyFrame0ToOutput();
                    }
                    DIZ_LOGI(ALGO_BLURLESS, "blurless setImageFaces");
                }
            } else if (lib->faces.faceCount >= 1) {
                // Versions 4 and 5 have one face list for the run. Whether it goes to all frames
                // depends on jsonFirst finding the key; the value it stores in any is not looked
                // at.
                int32_t any = 0;
                const bool allFrames = V == 4 && jsonFirst("com.tavro.diz.params.blurless.face.allframes.enable", nullptr, &any);
                if (allFrames) {
                    // The codes are combined with |=, so one failing frame is enough to make
                    // setRet nonzero, and an earlier SetImages error stays in it. The branch below
                    // overwrites setRet with frame 0's code instead.
                    for (int i = 0; i < k; ++i) setRet |= faces(i, lib->faces.faceCount, lib->faces.faceRects);
                    DIZ_LOGI(ALGO_BLURLESS, "get Blurless json param com.tavro.diz.params.blurless.face.allframes.enable "
                                            "success, set all frames face enable");
                } else {
                    setRet = faces(0, lib->faces.faceCount, lib->faces.faceRects);
                    if (V == 4)
                        DIZ_LOGI(ALGO_BLURLESS, "get Blurless json param com.tavro.diz.params.blurless.face.allframes."
                                                "enable failed, use default param");
                }
                if (setRet != 0) {
                    DIZ_LOGI(ALGO_BLURLESS, "blurless setImageFaces ret %d", setRet);
                    run.copyFrame0ToOutput();
                }
                DIZ_LOGI(ALGO_BLURLESS, "blurless setImageFaces");
            }
            // Has to come before the gIceAinrObj test further down, which decides whether the
            // weight mask is fetched.
            if (V != 4 && (aisState == 3 || aisState == 6)) iceAinrInit();
            if constexpr (V == 5) {
                if (sceneDump_v5().mDumpLevel != 0)
                    sceneDump_v5().dumpData(&params, sizeof(params), "blurlessProcess_v5__process__bRuntimeParameters");
            }
            // The engine writes the number of blended frames to used and reports its base frame
            // through the callback, which stores it in the version's state.
            int processRet = lib->api.VDBlurlessEngine_Process(engine, &params, L::kCallback, &used);
            if constexpr (V == 5) {
                if (processRet != 0) {
                    sceneDump_v5().renameDumpSuffix("blurlessProcess_v5__process__bRuntimeParametersFailed");
                } else {
                    sceneDump_v5().eraseDump();
                }
            }
            if (V != 4 && (aisState == 3 || aisState == 6) && gIceAinrObj != nullptr &&
                lib->api.VDBlurlessEngine_GetFilteringWeightMask != nullptr) {
                blurless_image_t mask{};
                // The mask is asked from the live engine, so this must stay between Process and
                // Release.
                const int maskRet = takeWeightMask(lib->api.VDBlurlessEngine_GetFilteringWeightMask(engine, &mask),
                                                   mask, f.inputWidth, f.inputHeight);
                // Version 5 counts a failed mask request as a failed run; version 6 keeps the fusion's result.
                if constexpr (V == 5) processRet = maskRet;
            }
            // A return of 0 is not enough: with no frame blended there is no fused picture to hand
            // on.
            fused = processRet == 0 && used > 0;
            if (fused && V != 4) {
                DIZ_LOGI(ALGO_BLURLESS, "blurless process success");
                // Versions 5 and 6 copy the result into frame 0's own buffer while both are still
                // locked. Version 4 copies nothing and swaps the buffer in after the unlock.
                run.copyOutputToFrame0();
            } else if (!fused) {
                DIZ_LOGI(ALGO_BLURLESS, "blurless process ret %d, use[%d] frames for blending, stride=%d scanLine=%d",
                         processRet, used, f.stride, f.scanline);
            }
            if (debugWord & 1) {
                if constexpr (V == 4) {
                    diz_dump_para_v4(params, used, processRet, &p);
                    dumpVDBlurlessProcessParameters_v4(params, used, processRet, &p);
                }
                if constexpr (V == 5) {
                    diz_dump_para_v5(params, used, processRet, &p);
                    dumpVDBlurlessProcessParameters_v5(params, used, processRet, &p);
                }
                if constexpr (V == 6) {
                    diz_dump_para_v6(params, used, processRet, &p);
                    dumpVDBlurlessProcessParameters_v6(params, used, processRet, &p);
                }
            }
            // Needs the base frame stored by the callback, so it follows Process. It runs for
            // unfused runs as well.
            writeFrameCounts(request, used, k, s.callbackBaseFrame, V == 6, V == 5);
            // From here on status is the release's code; processRet shows up in the logs and dumps
            // but is not returned.
            status = lib->api.VDBlurlessEngine_Release(engine);
            DIZ_LOGI(ALGO_BLURLESS, "blurless VDReleaseBlurless %d...\n", status);
            const uint64_t us = run.elapsedUs();
            DIZ_LOGI(ALGO_BLURLESS, "process_time = %llu", static_cast<unsigned long long>(us));
            if constexpr (V == 6) s.lastProcessUs = us;
            // Reads the output's planes, so it must come before run.unlock().
            if (debugWord & 1) run.dumpOutput(imageDump(V));
            // Version 6 draws into frame 0 as version 5 does; its output buffer is released right after.
            if (V != 4 && g_PropEnableFlag && propertyInt("persist.camera.blurless.printinfo", 0) >= 1) {
                char texts[5][256];
                std::snprintf(texts[0], 256, "iso: %d", iso);
                std::snprintf(texts[1], 256, "exposure time: %d", f.CapExposureTime);
                if (V == 5) {
                    std::snprintf(texts[2], 256, "adrc_gain: %f", static_cast<double>(f.adrc_gain));
                    std::snprintf(texts[3], 256, "dark_boost_gain: %f", static_cast<double>(f.dark_boost_gain));
                } else {
                    std::snprintf(texts[2], 256, "exposure time: %d", f.CapExposureTime);
                    std::snprintf(texts[3], 256, "exposure time: %d", f.CapExposureTime);
                }
                std::snprintf(texts[4], 256, "numberOfUsedFrames: %d", used);
                // The text goes onto frame 0's first plane after the result was copied there;
                // drawn earlier, the copy would cover it. It also needs frame 0 still locked.
                drawDebugText(run.frames().plane(0, 0), f.stride, f.scanline,
                              {texts[0], texts[1], texts[2], texts[3], texts[4]});
            }
        }
    }
    // Everything above that touches pixels relies on the locks. The buffers are replaced and
    // released only after this.
    run.unlock();
    // An unfused run keeps frame 0's own buffer; the output would only hold its copy. The fused
    // one takes the run's frame 0's place (slot 0 whenever the selection starts there).
    if (V == 4 && fused) run.output().replace(request, run.frames().slot(0));
    // Does not depend on fused: on the ais path the request is cut to its first frame even when
    // the fusion failed.
    if (V != 4 && aisPath(aisState) && run.n() != 1) run.keepFirstFrameOnly();
    // Versions 5 and 6 no longer need the output, since a fused picture is already in frame 0.
    run.output().release();
    // Comes after the replacement because the run's slots refer to the sorted order; remapped
    // earlier, slot 0 of the run could name a different buffer.
    if constexpr (V == 4) remapInputBuffers(request, featureType);
    if constexpr (V == 5) remapInputBuffers_v5(request, featureType);
    if constexpr (V == 6) remapInputBuffers_v6(request, featureType);
    cores.restore();
    DIZ_LOGI(ALGO_BLURLESS, "blurless finished %d", status);
    // Besides a finished run, 0 is also returned when a plane was null or the output could not be
    // allocated or locked.
    return status;
}

}  // namespace blurless
}  // namespace android
