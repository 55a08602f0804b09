// Blurless version 2, the process: the frames of the master camera fused by the YUV-planar entries
// (front or rear) into a new buffer that replaces frame 0, on the configured cores.
#include <vector>

#include "blurless/VimoBlurlessInterface.h"
#include "blurless/common/BlurlessDump.h"
#include "blurless/common/BlurlessEarlyRun.h"
#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessMeta.h"
#include "blurless/common/BlurlessTuning.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

using namespace blurless;

namespace {

// Runs one version 2 fusion with the core masks kept in state_v2, which registration fills, so
// register has to come first. Unlike version 1 it neither sorts the burst nor filters by exposure:
// frames are gathered in order until the camera role changes. Their plane pointers are then handed
// to the front or rear planar entry as two parallel arrays. The engine is created and released
// inside the run, and both branches end in finish, which gets 0 after a fusion and -1 otherwise.
blurless_planar_param_t planarParams(const engine_cfg_t& c) {
    blurless_planar_param_t r{};
    // The planar record has room for one value per strength, so just entry 0 of each table is
    // used, where version 1 copies ten.
    r.lnr0 = c.lnr[0];
    r.cnr0 = c.cnr[0];
    r.sharpen0 = c.sharpen[0];
    r.brightening = c.brightening;
    r.colorBoost = c.colorBoost;
    r.movingObjectNoiseRemoval = c.movingObjectNoiseRemoval;
    r.inputSharpnessThreshold = c.inputSharpnessThreshold;
    r.allocate = c.allocate;
    r.runtimeField144 = c.runtimeField144;
    return r;
}

}  // namespace

// As version 1: a run that stops before the engine, or whose initialisation or fusion fails,
// keeps its frames, releases the output and returns the failure.
int doBlurlessProcess_v2(AlgoProcessData* request) {
    blurless_lib_v2_t* lib = g_diz_blurless_lib_v2;
    // A library bound without the cores entry is refused like a missing one: nothing unbound is called.
    if (request == nullptr || lib == nullptr || lib->handle == nullptr || lib->VDInitializeBlurlessWithCores == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "param:%p g_diz_blurless_lib_v2:%p;param is NULL return ", static_cast<void*>(request),
                 static_cast<void*>(lib));
        return -1;
    }
    DIZTraceScope trace("blurlessProcessV2");
    const int n = fusionCount(request, 0);
    EarlyRun run(request, n);
    vd_blurless_param_t& p = run.record();
    getAlgoMetaData_v2(&p, request);
    run.logGeometry();
    const bool dumping = propertyInt("persist.camera.swmf.debug", 0) == 1;
    VersionState& s = state_v2();
    int result = -1;
    bool fused = false;
    if (n == 0) DIZ_LOGE(ALGO_BLURLESS, "input_images malloc fail!");
    // An empty request skips the allocation and goes straight to finish(-1), with result still -1.
    if (n > 0 && run.allocateOutput(0)) {
        bool nullPlane = false;
        for (int i = 0; i < n; ++i) {
            // A change of role ends the loop but keeps what was gathered, while a null plane below
            // gives up the whole fusion.
            if (run.frames().role(i) != run.frames().role(0)) {
                DIZ_LOGE(ALGO_BLURLESS, "this role %d is not the master", run.frames().role(i));
                break;
            }
            run.gather(i);
            // No frame is skipped in this loop, so burst index i is also the gathered index and
            // the planes can be checked right after gather.
            if (run.luma(i) == nullptr || run.chroma(i) == nullptr) {
                DIZ_LOGE(ALGO_BLURLESS, "input buff is null_%d", i);
                nullPlane = true;
                break;
            }
        }
        const int k = run.gathered();
        DIZ_LOGI(ALGO_BLURLESS, "the master frameNum is %d", k);
        // Lives to the end of this block, so the engine's initialisation, fusion and release and
        // the finish call all happen before its destructor runs. Without a configured bindCpuMask
        // both masks are the same.
        CoreBinding cores(s.bindCpuMask, s.lastCpuMask, "Blurless DIZ thread set cpu cores mask 0x%x",
                          "Blurless DIZ thread restore cpu cores mask 0x%x");
        if (!nullPlane && run.lockOutput()) {
            run.dumpInputs(diz_dump_v2, dumping);
            run.startClock(lib->VDBlurless_GetVersion);
            const blurlessFrameInfo& f = p.frameInfo;
            // The fourth and fifth values are padding: a height of 3000 in a scanline of 3008
            // gives 8, a width of 4000 in a stride of 4032 gives 32.
            blurless_init_param_v2_t init{kBlurlessFormatV2, f.inputWidth, f.inputHeight, f.scanline - f.inputHeight,
                                          f.stride - f.inputWidth, k, 1000};
            // Passed by address, so the log after the call shows the value as the library left it.
            int useDsp = 1;
            void* engine = nullptr;
            const int initRet = lib->VDInitializeBlurlessWithCores(&init, 8, &useDsp, &engine);
            DIZ_LOGI(ALGO_BLURLESS, "VDInitializeBlurlessWithCores  ret:%d Mask:%d baseFrame:%d useHexagonDSP:%d", initRet,
                     f.mask, -1, useDsp);
            DIZ_LOGI(ALGO_BLURLESS, "blurless  VDInitializeBlurless %d", initRet);
            // Without an engine neither the process nor the release entry is called, and a zero
            // return still ends as -1.
            if (initRet != 0 || engine == nullptr) {
                DIZ_LOGE(ALGO_BLURLESS, "blurless engine not initialised, the frames are kept");
                result = initRet != 0 ? initRet : -1;
            } else {
                run.chooseSettings(dizBlurlessProcessRear_v2, dizBlurlessProcessFrontCamera_v2, blurlessBuiltinTable(), k);
                blurless_planar_param_t params = planarParams(run.settings());
                // Entry j of both arrays has to come from the same frame. The process call takes
                // no frame count, so their length must match the k given at initialisation.
                std::vector<uint8_t*> y, uv;
                for (int j = 0; j < k; ++j) {
                    y.push_back(run.luma(j));
                    uv.push_back(run.chroma(j));
                }
                // An openId of 0 takes the rear entry, any other value the front one.
                auto process = f.openId != 0 ? lib->VDBlurless_ProcessFront_YUVPlanar : lib->VDBlurless_ProcessRear_YUVPlanar;
                const int selected =
                    process(y.data(), uv.data(), run.outputLuma(), run.outputChroma(), &params, nullptr, 0, engine);
                DIZ_LOGI(ALGO_BLURLESS, "blurless VDBlurless_Process select_frames %d", selected);
                const int released = lib->VDReleaseBlurless(&engine);
                DIZ_LOGI(ALGO_BLURLESS, "blurless VDReleaseBlurless %d...\n", released);
                fused = selected > 0;
                // After a fusion the release code is the result, so a nonzero one is returned
                // although the output is used.
                result = fused ? released : (selected < 0 ? selected : -1);
                // The clock stops for failed fusions too, but the output is dumped only after a
                // good one.
                run.stopClock(diz_dump_v2, dumping && fused);
            }
        }
        run.finish(fused ? 0 : -1);
    } else {
        run.finish(-1);
    }
    // Logged at error level for each run that gets this far, so the line alone does not mean a
    // failure.
    DIZ_LOGE(ALGO_BLURLESS, "blurless finished %d", result);
    return result;
}

}  // namespace android
