// Blurless process of one version (chosen with --blurless_version=1, 2, 4, 5 or 6; default 6) on
// bursts of 4, 6 and 8 NV21 frames of 12 MP: the time of our code outside the library, that is
// the whole process call minus the time the stand-in library reports spending in its fusion
// and mask entries ("busy_us"). Each version runs in a process of its own because the glue
// chooses the version once per process from the library's version text.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "BenchTempDir.h"
#include "BlurlessBuilds.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "blurless/VimoBlurlessInterface.h"
#include "dizcommon/AlgoProcessData.h"
#include "standin_rt.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

using blurlesstest::Build;
using blurlesstest::buildOf;
using blurlesstest::mix;

// A private device root holding the version's build with its text, the journal off.
void stageRoot(int version) {
    const std::string root = benchroot::tempDir("blurless", {"/odm", "/odm/lib64", "/standin", "/sdcard"});
    const Build b = buildOf(version);
    const std::string bin = QUORVEL_BINARY_DIR;
    const std::string lib = *b.variant != '\0' ? bin + "/standin-variants/" + b.variant + "/odm/lib64/libVDBlurless.so"
                                               : bin + "/device/odm/lib64/libVDBlurless.so";
    if (symlink(lib.c_str(), (root + "/odm/lib64/libVDBlurless.so").c_str()) != 0) std::abort();
    std::ofstream(root + "/standin/libVDBlurless.json") << "{\"journal\": false, \"version\": \"" << b.text << "\"}";
    setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
    standin_rt_reset(root.c_str());
}

// n textured NV21 frames (luma then chroma rows, kWidth bytes each), the third blurred by
// averaging neighbouring columns.
std::vector<std::vector<uint8_t>> frames(int n) {
    std::vector<std::vector<uint8_t>> out;
    const size_t luma = size_t(kWidth) * kHeight;
    for (int f = 0; f < n; ++f) {
        std::vector<uint8_t> img(luma * 3 / 2);
        for (size_t i = 0; i < img.size(); ++i) {
            const uint32_t texture = mix(uint32_t(i % luma) * 2654435761u) % 120;
            img[i] = uint8_t(70 + texture + mix(uint32_t(i) ^ uint32_t(f * 977)) % 7);
        }
        if (f == 2)
            for (size_t i = 2; i + 2 < luma; ++i) img[i] = uint8_t((img[i - 2] + img[i - 1] + img[i] + img[i + 1] + img[i + 2]) / 5);
        out.push_back(std::move(img));
    }
    return out;
}

camera_metadata* frameMeta() {
    camera_metadata* meta = allocate_camera_metadata(16, 1024);
    const char sensor[] = "IMX_BENCH";
    const uint32_t sensorTag = android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
    add_camera_metadata_entry(meta, sensorTag, sensor, sizeof(sensor));
    const float gain = 4.0f;
    const uint32_t gainTag = android::DIZVendorTags::registerTag("com.qti.stats_control.aec_long_gain", TYPE_FLOAT);
    add_camera_metadata_entry(meta, gainTag, &gain, 1);
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);
    free_camera_metadata(meta);
    return copy;
}

// A capture request of the frames in host buffers, with their metadata.
struct Request {
    std::unique_ptr<android::AlgoProcessData> pd = std::make_unique<android::AlgoProcessData>();
    camera_metadata* statics = allocate_camera_metadata(4, 64);
    android::DIZVendorTagMap tags;

    explicit Request(const std::vector<std::vector<uint8_t>>& images) {
        android::AlgoProcessData& r = *pd;
        r.frameNum = int(images.size());
        r.pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r.pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
        for (size_t i = 0; i < images.size(); ++i) {
            void* buffer = nullptr;
            DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, DIZ_FMT_NV21, &buffer, 0x20003, "bench", __LINE__);
            for (uint32_t y = 0; y < uint32_t(kHeight) * 3 / 2; ++y) {
                const int plane = y < uint32_t(kHeight) ? 0 : 1;
                const uint32_t row = plane == 0 ? y : y - kHeight;
                std::memcpy(DizHostBuffers::planeRow(buffer, plane, row), &images[i][size_t(y) * kWidth], kWidth);
            }
            r.dizInputBuff[i].imageBuffer = buffer;
            r.dizInputBuff[i].role = 1;
            r.dizInputBuff[i].frameId = int64_t(100 + i);
            r.logicMeta[i] = frameMeta();
        }
        const uint8_t facing = ANDROID_LENS_FACING_BACK;
        add_camera_metadata_entry(statics, ANDROID_LENS_FACING, &facing, 1);
        r.staticMetadata = statics;
        android::DIZVendorTags::fillVendorTagMap(tags);
        r.vendorTagMap = &tags;
    }
    ~Request() {
        pd.reset();
        free_camera_metadata(statics);
    }
};

long long libraryUs() { return standin_counter_get("libVDBlurless", "busy_us"); }

void BM_BlurlessOutsideLibrary(benchmark::State& state) {
    const std::vector<std::vector<uint8_t>> images = frames(int(state.range(0)));
    android::AlgoProcessData registration;
    if (android::blurlessRegister(&registration) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    double totalUs = 0, insideUs = 0;
    for (auto _ : state) {
        Request request(images);
        const long long inside0 = libraryUs();
        const auto t0 = std::chrono::steady_clock::now();
        const int ret = android::blurlessProcess(request.pd.get());
        const auto t1 = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        const double inside = double(libraryUs() - inside0);
        if (ret != 0) state.SkipWithError("process failed");
        totalUs += us;
        insideUs += inside;
        state.SetIterationTime((us - inside) / 1e6);
    }
    android::blurlessUnregister(&registration);
    state.counters["library_ms"] = benchmark::Counter(insideUs / 1000.0 / double(state.iterations()));
    state.counters["call_ms"] = benchmark::Counter(totalUs / 1000.0 / double(state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
    int version = 6;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--blurless_version=", 19) == 0) {
            version = std::atoi(argv[i] + 19);
        } else {
            args.push_back(argv[i]);
        }
    }
    stageRoot(version);
    const std::string name = "BM_BlurlessOutsideLibrary/v" + std::to_string(version);
    benchmark::RegisterBenchmark(name.c_str(), BM_BlurlessOutsideLibrary)
        ->Arg(4)
        ->Arg(6)
        ->Arg(8)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(benchcheck::iterations(5));
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
