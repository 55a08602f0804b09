// A 4000 x 3000 bokeh capture of two frames on the stand-in library, generation 0 on the rear
// context and generation 1 on the front (its library is the generation-1 build): the bypass
// (debug mode 5: no vendor call; metadata, parameters, locks, image records) and a render whose
// vendor calls are near free (a flat scripted depth map, so the effect copies), which leaves the
// library's own share including the private input copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "BenchDeviceRoot.h"
#include "BokehCaptureFixture.h"
#include "BokehFixtures.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v1/bokeh/VimvAridoProcessV1.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace {

// A private device root with the staged libraries, a calibration file and the stand-in's
// control file (flat depth), made once; pointed at on each call.
void benchRoot() {
    static const std::string root = [] {
        const std::string r = benchroot::make(
            "bokeh",
            {{"libarcsoft_dualcam_bokeh_api", R"({"depth_fill": 0, "journal": false})"},
             {"libarcsoft_dualcam_bokeh_frt_api", R"({"depth_fill": 0, "journal": false})"}},
            {"/mnt", "/mnt/vendor", "/mnt/vendor/persist", "/mnt/vendor/persist/camera",
             "/mnt/vendor/persist/camera/dual_calibration"});
        std::ofstream(r + "/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin", std::ios::binary)
            << bokehtest::packet();
        const std::string front = r + "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so";
        unlink(front.c_str());
        symlink((std::string(QUORVEL_BINARY_DIR) + "/standin-variants/bokeh-v1/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so")
                    .c_str(),
                front.c_str());
        return r;
    }();
    benchroot::use(root);
}

template <typename Ctx>
void runCapture(benchmark::State& state, int debugMode, bool front, int (*reg)(android::AlgoProcessData*),
                int (*process)(android::AlgoProcessData*), int (*unreg)(android::AlgoProcessData*), Ctx* const& ctx) {
    benchRoot();
    bokehtest::StereoScene scene;
    scene.width = 4000;
    scene.height = 3000;
    scene.subject[0] = 1200;
    scene.subject[1] = 800;
    scene.subject[2] = 1600;
    scene.subject[3] = 1400;
    bokehtest::StereoCapture capture(2, scene, {},
                                     front ? android::DIZ_CAPMODE_FRONT_BOKEH : android::DIZ_CAPMODE_REAR_BOKEH);
    if (front) capture.get()->cameraId = 1;
    if (reg(capture.get()) != 0 || ctx == nullptr || ctx->libHandle == nullptr) {
        state.SkipWithError("register failed");
        return;
    }
    ctx->param.debugMode = debugMode;
    for (auto _ : state) {
        if (process(capture.get()) != 0) {
            state.SkipWithError("capture failed");
            break;
        }
    }
    unreg(nullptr);
    state.SetItemsProcessed(state.iterations());
}

void runCapture(benchmark::State& state, int debugMode) {
    runCapture(state, debugMode, false, android::dvAridoRegister, android::dvAridoProcess, android::dvAridoUnregister,
               android::g_pBokeh);
}

void runCaptureV1(benchmark::State& state, int debugMode) {
    runCapture(state, debugMode, true, android::doFrontBokehRegisterV1, android::doFrontBokehProcessV1,
               android::doFrontBokehUnregisterV1, android::bokehv1::g_pFrontBokeh);
}

void BM_BokehCaptureBypass4000x3000(benchmark::State& state) { runCapture(state, 5); }
void BM_BokehCaptureFlatDepth4000x3000(benchmark::State& state) { runCapture(state, 0); }
void BM_BokehV1CaptureBypass4000x3000(benchmark::State& state) { runCaptureV1(state, 5); }
void BM_BokehV1CaptureFlatDepth4000x3000(benchmark::State& state) { runCaptureV1(state, 0); }

BENCHMARK(BM_BokehCaptureBypass4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BokehCaptureFlatDepth4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BokehV1CaptureBypass4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BokehV1CaptureFlatDepth4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
