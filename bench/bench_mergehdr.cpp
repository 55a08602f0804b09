// A three-frame 4000 x 3000 merge-HDR run on the stand-in library: the whole run (the stand-in's
// exposure fusion), and the run with a library that answers at once, which leaves our share
// (frame locks, the request's values, tuning rows and noise table, the library records, the new
// output buffer and the hand-over that leaves one frame). Every iteration takes a fresh request,
// made and destroyed outside the measured time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "BenchDeviceRoot.h"
#include "BenchHdrCapture.h"
#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "mergehdr/HybridHDR.h"
#include "standin_rt.h"

namespace {

using android::AlgoProcessData;

constexpr const char* kSensor = "BENCH_SENSOR";
constexpr const char* kLib = "libarcsoft_merge_hdr_denoise_api";
constexpr int kWidth = 4000, kHeight = 3000;

// The device root: staged libraries, the sensor's noise file for the frame size and its tuning.
const std::string& benchRoot() {
    static const std::string root = [] {
        const std::string r = benchroot::make("mergehdr", {}, {"/odm/etc", "/odm/etc/camera", "/odm/etc/camera/ashdr"});
        benchhdr::writeNoisePack(r, kSensor, kWidth, kHeight);
        // needNcf, three ISO rows 1000, 900, 800.
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr",
                                     {1, 3, 1, 1000, 11, 12, 13, 14, 300, 16, 17, 18, 2, 19, 900, 21, 22, 23, 24, 200, 26,
                                      27, 28, 1, 29, 800, 31, 32, 33, 34, 100, 36, 37, 38, 0, 39},
                                     kSensor);
        standin_rt_reset(r.c_str());  // the stand-ins read this root's control files
        return r;
    }();
    benchroot::use(root);
    return root;
}

void control(const std::string& text) {
    const std::string path = benchRoot() + "/standin/" + kLib + ".json";
    std::ofstream(path + ".tmp") << text;
    std::rename((path + ".tmp").c_str(), path.c_str());
    standin_control_reload(kLib);
}

// NV21 frames at EV -12, 0, +12 (contents as allocated), rear camera, capture scene 1.
std::unique_ptr<AlgoProcessData> capture() {
    static android::DIZVendorTagMap vendorMap;
    auto pd = std::make_unique<AlgoProcessData>();
    pd->cameraId = 0;
    pd->frameNum = 3;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
    for (int i = 0; i < 3; ++i) {
        void* buffer = nullptr;
        DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, DIZ_FMT_NV21, &buffer, 0x20003, "bench", __LINE__);
        pd->dizInputBuff[i].imageBuffer = buffer;
        pd->dizInputBuff[i].frameId = 10 + i;
        pd->logicMeta[i] = benchhdr::frameMeta(kSensor);
    }
    android::DIZVendorTags::fillVendorTagMap(vendorMap);
    pd->vendorTagMap = &vendorMap;
    pd->pParamsHolder->setValue("input_ev_list:", "[-12, 0, 12]");
    pd->pParamsHolder->setValue("capture_scene", "1");
    return pd;
}

void runMergeHdr(benchmark::State& state, const char* libraryControl) {
    benchRoot();
    control(libraryControl);
    auto pd = capture();
    if (android::mergeHdrRegister(pd.get()) != 0) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        pd = capture();
        state.ResumeTiming();
        const int status = android::mergeHdrProcess(pd.get());
        state.PauseTiming();
        if (status != 0 || pd->frameNum != 1) state.SkipWithError("the run failed");
        pd.reset();
        state.ResumeTiming();
    }
    android::mergeHdrUnregister(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * kWidth * kHeight * 3 / 2);
}

// The library fuses (the stand-in's exposure fusion).
void BM_MergeHdrRun(benchmark::State& state) { runMergeHdr(state, R"({"journal": false})"); }
BENCHMARK(BM_MergeHdrRun)->Iterations(benchcheck::iterations(3))->Unit(benchmark::kMillisecond);

// The library answers at once: what remains is our work around it.
void BM_MergeHdrRunOurShare(benchmark::State& state) {
    runMergeHdr(state, R"({"journal": false, "status": {"hdrApiProcess": 0}})");
}
BENCHMARK(BM_MergeHdrRunOurShare)->Iterations(benchcheck::iterations(200))->Unit(benchmark::kMillisecond);

}  // namespace
