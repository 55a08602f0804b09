// The watermark's own work on a 4000 x 3000 photo in a 4000 x 3400 canvas, without slogans (so
// without the library's blend): canvas fills, texture and blurred backgrounds, colour card; and
// the JPEG texture decode.
#include <android/log.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "VimoWaterMark.h"
#include "WaterMarkProcess.h"
#include "WaterMarkUtils.h"
#include "jpeg_fixture.h"

namespace {

constexpr const char* kTexture = "/sdcard/Android/data/com.tavro.camera/bench_texture.jpg";

android::DIZParamsHolder* newHolder() {
    auto* h = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(*h), __FILE__, __LINE__));
    return h;
}

// The device root of the build, with a texture in the application folder; the capture adapter.
void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    __android_log_set_logger([](const struct __android_logger_data*, const char*) {});
    dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
    setenv("QUORVEL_DEVICE_ROOT", QUORVEL_DEVICE_DIR, 1);
    const std::string dir = std::string(QUORVEL_DEVICE_DIR) + "/sdcard/Android/data/com.tavro.camera";
    ::mkdir(dir.c_str(), 0755);
    const std::vector<uint8_t> jpeg = wmtest::encodeJpeg(1920, 1088, 2);
    std::ofstream(dizfs::devicePath(kTexture), std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
    android::AlgoProcessData request;
    request.pParamsHolder = newHolder();
    android::watermarkRegister(&request);
}

// A capture request with a patterned photo and the canvas settings of a case.
std::unique_ptr<android::AlgoProcessData> makeRequest(uint32_t format, const std::vector<std::pair<std::string, std::string>>& params,
                                                      uint32_t bgType) {
    auto r = std::make_unique<android::AlgoProcessData>();
    r->pParamsHolder = newHolder();
    for (const auto& [k, v] : params) r->pParamsHolder->setValue(k, v);
    DizHostBufferSpec spec;
    spec.format = format;
    spec.width = 4000;
    spec.height = 3000;
    void* photo = DizHostBuffers::create(spec);
    uint8_t* bytes = DizHostBuffers::data(photo);
    DizHostBufferLayout layout;
    DizHostBuffers::layout(photo, &layout);
    for (size_t i = 0; i < layout.allocSize; i += 64) bytes[i] = uint8_t(i >> 6);
    r->dizInputBuff[0].imageBuffer = photo;
    r->frameNum = 1;
    r->sloganInfo.bgWidth = 4000;
    r->sloganInfo.bgHeight = 3400;
    r->sloganInfo.bgType = bgType;
    r->sloganInfo.makeupY = 200;
    return r;
}

void runProcess(benchmark::State& state, uint32_t format, const std::vector<std::pair<std::string, std::string>>& params,
                uint32_t bgType = 7) {
    prepare();
    for (auto _ : state) {
        state.PauseTiming();
        auto request = makeRequest(format, params, bgType);
        state.ResumeTiming();
        const int status = android::watermarkProcess(request.get());
        benchmark::DoNotOptimize(status);
        state.PauseTiming();
        if (status != 0) state.SkipWithError("watermark process failed");
        request.reset();
        state.ResumeTiming();
    }
}

const std::vector<std::pair<std::string, std::string>> kMakeup = {{"watermark_makeup_enable", "1"}};
const std::vector<std::pair<std::string, std::string>> kAiMaster = {
    {"ai_master_watermark_enable", "1"}, {"watermark_background_path", kTexture}};

void BM_WatermarkNoCanvas(benchmark::State& state) { runProcess(state, 17, {}); }
void BM_WatermarkPolaroid8bit(benchmark::State& state) { runProcess(state, 17, kMakeup); }
void BM_WatermarkPolaroidP010(benchmark::State& state) { runProcess(state, 54, kMakeup); }
void BM_WatermarkTexture(benchmark::State& state) { runProcess(state, 17, kAiMaster, 1); }
void BM_WatermarkBlurredBackground(benchmark::State& state) { runProcess(state, 17, kAiMaster, 2); }
void BM_WatermarkColorCard(benchmark::State& state) {
    runProcess(state, 17,
               {{"watermark_makeup_enable", "1"}, {"watermark_color_enable", "1"}, {"watermark_color_count", "5"},
                {"watermark_color_radius", "60"}, {"watermark_color_y", "80"}, {"watermark_color_blur_scope", "4"},
                {"watermark_color_distance", "30"}});
}
BENCHMARK(BM_WatermarkNoCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatermarkPolaroid8bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatermarkPolaroidP010)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatermarkTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatermarkBlurredBackground)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatermarkColorCard)->Unit(benchmark::kMillisecond);

void BM_SwJpegToNv21(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint8_t> jpeg = wmtest::encodeJpeg(w, h, 2);
    for (auto _ : state) {
        void* out = nullptr;
        android::swJpegToNv21(jpeg.data(), int(jpeg.size()), &out);
        if (out == nullptr) state.SkipWithError("decode failed");
        state.PauseTiming();
        DIZMemTrace::HardwareBuff::release(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 3 / 2);
}
BENCHMARK(BM_SwJpegToNv21)->Args({1920, 1088})->Args({4000, 3008})->Unit(benchmark::kMillisecond);

}  // namespace
