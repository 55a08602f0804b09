// A three-frame HDR capture, version 1, on the stand-in engine: the whole run, and the run with an
// engine that returns at once, which leaves the library's own share (capture values, tuning, the
// noise pack, the engine's records, the result delivered into the first frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "BenchHdrCapture.h"
#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "hdr/VimoHdrInterface.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoProcessData;

constexpr const char* kSensor = "BENCH_SENSOR";
constexpr const char* kEngine = "libarcsoft_hdr_denoise_api";

// A private device root: the staged libraries linked in, a noise pack for the run's geometry and
// the engine's control file. Made once; pointed at on each get().
class BenchRoot {
public:
    static BenchRoot& get() {
        static BenchRoot root;
        benchroot::use(root.root_);
        return root;
    }
    // Writes the engine's control file (write, then rename, as the stand-in expects).
    void control(const std::string& text) const {
        const std::string path = root_ + "/standin/" + kEngine + ".json";
        std::ofstream(path + ".tmp") << text;
        std::rename((path + ".tmp").c_str(), path.c_str());
    }
    void noisePack(int width, int height) const { benchhdr::writeNoisePack(root_, kSensor, width, height); }

private:
    BenchRoot()
        : root_(benchroot::make("hdr", {}, {"/odm/etc", "/odm/etc/camera", "/odm/etc/camera/ashdr"})) {
        // ISO rows 1000, 900, 800 of the sensor's tuning.
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr",
                                     {1.0f, 3.0f, 1000, 11, 12, 13, 14, 15, 16, 17, 0, 19, 900, 21, 22, 23, 24, 25, 26,
                                      27, 0, 29, 800, 31, 32, 33, 34, 35, 36, 37, 0, 39},
                                     kSensor);
    }
    std::string root_;
};

// EV -2, 0, +2 NV21 frames of a ramp scene with their metadata.
std::unique_ptr<AlgoProcessData> hdrCapture(int width, int height) {
    static android::DIZVendorTagMap vendorMap;
    auto pd = std::make_unique<AlgoProcessData>();
    pd->identity = 1;
    pd->cameraId = 1;
    pd->frameNum = 3;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
    const int evs[3] = {-2, 0, 2};
    for (int i = 0; i < 3; ++i) {
        void* buffer = nullptr;
        DIZMemTrace::HardwareBuff::allocate(width, height, DIZ_FMT_NV21, &buffer, 0x20003, "bench", __LINE__);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
            for (int x = 0; x < width; ++x) {
                const int v = ((4 + 247 * x / (width - 1)) << (evs[i] + 2)) >> 2;
                row[x] = static_cast<uint8_t>(v > 255 ? 255 : v);
            }
        }
        for (int y = 0; y < height / 2; ++y)
            std::memset(DizHostBuffers::planeRow(buffer, 1, static_cast<uint32_t>(y)), 128, static_cast<size_t>(width));
        pd->dizInputBuff[i].imageBuffer = buffer;
        pd->dizInputBuff[i].frameId = 10 + i;
        pd->logicMeta[i] = benchhdr::frameMeta(kSensor);
    }
    android::DIZVendorTags::fillVendorTagMap(vendorMap);
    pd->vendorTagMap = &vendorMap;
    pd->pParamsHolder->setValue("input_ev_list:", "[-2, 0, 2]");
    return pd;
}

void runHdr(benchmark::State& state, const char* control) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    BenchRoot& root = BenchRoot::get();
    root.noisePack(width, height);
    root.control(control);
    auto pd = hdrCapture(width, height);
    if (android::hdrRegister_v1(pd.get()) != 0) {
        state.SkipWithError("the stand-in engine did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::hdrProcess_v1(pd.get()));
    android::hdrUnregister_v1(pd.get());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * width * height * 3 / 2);
}

// The engine fuses (the stand-in's exposure fusion).
void BM_HdrV1Capture(benchmark::State& state) { runHdr(state, R"({"journal": false})"); }
BENCHMARK(BM_HdrV1Capture)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

// The engine answers at once: what remains is the library's work around it.
void BM_HdrV1CaptureLibraryShare(benchmark::State& state) {
    runHdr(state, R"({"journal": false, "status": {"hdrApiProcess": 0}})");
}
BENCHMARK(BM_HdrV1CaptureLibraryShare)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

}  // namespace
