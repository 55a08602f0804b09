// Blurless version 1, the process: the burst sorted for an HDR step behind it, the frames at the
// reference exposure fused by VDBlurless_Process into a new buffer that takes one frame's place.
#include <string>

#include "DIZHostUtils.h"
#include "blurless/common/BlurlessLibrary.h"
#include "blurless/VimoBlurlessInterface.h"
#include "blurless/common/BlurlessDump.h"
#include "blurless/common/BlurlessEarlyRun.h"
#include "blurless/common/BlurlessMeta.h"
#include "blurless/common/BlurlessOrder.h"
#include "blurless/common/BlurlessTuning.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

using namespace blurless;

namespace {

// Runs one version 1 fusion from request to finished output, with an EarlyRun holding the metadata
// record, the gathered frames and the output buffer. The exposure helpers decide which frames are
// gathered, and outputTarget uses the same test to choose the index given to finish. The engine
// lives for a single run: it is initialised with the frame count, used once and released. Sorting
// the burst and remapping it enclose all of this, so an exit added between them would leave the
// request sorted.
bool evFiltered(int capMode) { return capMode == 0 || capMode == 1 || capMode == 3; }
// Past the record's 20 EV entries a frame counts as one at the reference exposure (entry 1).
int32_t evAt(const vd_blurless_param_t& p, int i) { return i >= 0 && i < 20 ? p.evList[i] : p.evList[1]; }

blurless_runtime_param_t runtimeParams(const engine_cfg_t& c) {
    // The braces zero the record, so a field without an assignment below reaches the library as 0.
    blurless_runtime_param_t r{};
    for (int i = 0; i < 10; ++i) {
        r.lnr[i] = c.lnr[i];
        r.cnr[i] = c.cnr[i];
        r.sharpen[i] = c.sharpen[i];
    }
    r.brightening = c.brightening;
    r.colorBoost = c.colorBoost;
    r.movingObjectNoiseRemoval = c.movingObjectNoiseRemoval;
    r.inputSharpnessThreshold = c.inputSharpnessThreshold;
    r.inputBrightnessThreshold = c.inputBrightnessThreshold;
    r.allocate = c.allocate;
    r.runtimeField144 = c.runtimeField144;
    r.baseFrame = c.baseFrame;
    r.faceNoiseReductionStrength = c.faceNoiseReductionStrength;
    r.skinNoiseReductionStrength = c.skinNoiseReductionStrength;
    r.runtimeField160 = c.runtimeField160;
    r.runtimeField164 = c.runtimeField164;
    // This word and the next are fixed here and cannot be tuned through the settings.
    r.word168 = 0;
    r.word172 = 0.2f;
    r.runtimeField176 = c.runtimeField176;
    return r;
}

// Where the output goes: for an HDR run of a normal or front-bokeh capture the first kept frame
// at the reference exposure, otherwise frame 0.
int outputTarget(AlgoProcessData* r, const vd_blurless_param_t& p, int k) {
    // Either algorithm being enabled is enough to make it an HDR run.
    const bool hdr = isAlgoEnabled(r, static_cast<AlgoType>(4)) || isAlgoEnabled(r, static_cast<AlgoType>(37));
    DIZ_LOGD(ALGO_BLURLESS, "isBlurlessHDR:%d", hdr ? 1 : 0);
    if (!hdr || !evFiltered(r->capMode)) return 0;
    // With evList -6, 0, 0, 6 and k = 2, index 0 differs from entry 1 and index 1 matches, so the
    // output goes to frame 1.
    for (int j = 0; j < k; ++j) {
        if (evAt(p, j) == evAt(p, 1)) {
            DIZ_LOGI(ALGO_BLURLESS, "ev[%d] is 0", j);
            return j;
        }
    }
    return 0;
}

}  // namespace

// A run that stops before the engine, or whose initialisation or fusion fails, keeps its frames,
// releases the output and returns the failure.
int doBlurlessProcess_v1(AlgoProcessData* request) {
    blurless_lib_t* lib = g_diz_blurless_lib;
    if (request == nullptr || lib == nullptr || lib->handle == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "param:%p g_diz_blurless_lib:%p;param is NULL return ", static_cast<void*>(request),
                 static_cast<void*>(lib));
        return -1;
    }
    DIZTraceScope trace("blurlessProcess");
    const int featureType = paramInt(request, "capture_feature_type", 0);
    // Comes after the only early return, so each sorted request also reaches the remap at the end,
    // which needs the same featureType. The frame count, the run and the metadata are all taken
    // from the request after the sort.
    sortInputBuffers_v3(request, featureType);
    const int n = fusionCount(request, paramInt(request, "capture_mfnr_num", 0));

    EarlyRun run(request, n);
    vd_blurless_param_t& p = run.record();
    getAlgoMetaData(&p, request);
    run.logGeometry();
    const bool dumping = propertyInt("persist.camera.swmf.debug", 0) == 1;
    // Stays -1 when the output cannot be allocated or locked, a plane is null or no frame is kept.
    int result = -1;
    bool fused = false;
    if (run.allocateOutput(35)) {
        DIZ_LOGI(ALGO_LAO, "capmode: %d", request->capMode);
        for (int i = 0; i < n; ++i) {
            // The first frame of another role ends the gathering, even if later frames match
            // again: roles 0, 0, 1, 0 give at most two frames.
            if (run.frames().role(i) != run.frames().role(0)) {
                DIZ_LOGE(ALGO_BLURLESS, "this role %d is not the master", run.frames().role(i));
                break;
            }
            // For capMode 0 and evList -6, 0, 0, 6 only frames 1 and 2 pass. From here on,
            // positions in the gathered set (0 and 1) are not positions in the burst.
            if (evFiltered(request->capMode) && evAt(p, i) != evAt(p, 1)) continue;
            run.gather(i);
        }
        const int k = run.gathered();
        DIZ_LOGI(ALGO_BLURLESS, "the master frameNum is %d", k);
        // A negative nullPlane means no plane is missing; the output is locked only then.
        if (run.nullPlane() < 0 && run.lockOutput()) {
            run.dumpInputs(diz_dump, dumping);
            run.startClock(lib->VDBlurless_GetVersion);
            // Happens, for example, with n = 1 when evList[0] differs from evList[1]: the only
            // frame is filtered out and the engine is not started.
            if (k == 0) {
                DIZ_LOGE(ALGO_BLURLESS, "input_images is NULL!");
            } else {
                const blurlessFrameInfo& f = p.frameInfo;
                std::vector<blurless_image_t> images = run.images();
                blurless_image_t output = run.outputImage();
                // Padding is given as the excess over the picture: 4000x3000 in a stride of 4032
                // and a scanline of 3008 gives 8 rows and 32 columns. The k here has to equal the
                // count passed to VDBlurless_Process.
                blurless_init_param_v1_t init{kBlurlessFormat8Bit, f.inputWidth, f.inputHeight, f.scanline - f.inputHeight,
                                              f.stride - f.inputWidth, k, 1, 2000, 8};
                void* engine = nullptr;
                const int initRet = lib->VDInitializeBlurless(&init, &engine);
                DIZ_LOGI(ALGO_BLURLESS, "blurless  VDInitializeBlurless %d", initRet);
                if (initRet != 0 || engine == nullptr) {
                    DIZ_LOGE(ALGO_BLURLESS, "blurless engine not initialised, the frames are kept");
                    // A zero return with a null engine becomes -1, so it is not reported as
                    // success.
                    result = initRet != 0 ? initRet : -1;
                } else {
                    run.chooseSettings(dizBlurlessProcessRear, dizBlurlessProcessFrontCamera, blurlessBuiltinTable(), k);
                    blurless_runtime_param_t params = runtimeParams(run.settings());
                    const int selected = lib->VDBlurless_Process(images.data(), k, &output, &params, nullptr, engine);
                    DIZ_LOGI(ALGO_BLURLESS, "blurless VDBlurless_Process select_frames %d", selected);
                    // Released whatever the fusion returned, since each initialised engine belongs
                    // to this run alone.
                    const int released = lib->VDReleaseBlurless(&engine);
                    DIZ_LOGI(ALGO_BLURLESS, "blurless VDReleaseBlurless %d...\n", released);
                    fused = selected > 0;
                    // Three selected frames and a release code of 0 give 0; no selected frame
                    // gives -1; a selection of -5 is returned as -5.
                    result = fused ? released : (selected < 0 ? selected : -1);
                    run.stopClock(diz_dump, dumping && fused);
                }
            }
        }
    }
    // The target index was worked out on the sorted burst, so this has to come before the remap.
    run.finish(fused ? outputTarget(request, p, run.gathered()) : -1);
    remapInputBuffers_v3(request, featureType);
    // Written after the remap, on failed runs too.
    setParamText(request, "ref_frame_index", std::to_string(request->baseFrameIndex));
    DIZ_LOGI(ALGO_BLURLESS, "blurless finished %d", result);
    return result;
}

}  // namespace android
