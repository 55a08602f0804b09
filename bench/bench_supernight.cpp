// Super night, first and seventh generations, on bursts of eight RAW16 frames of 12 MP with the
// stand-in engines answering at once (their input and process entries skipped): what remains is
// our share of a run (frame locks and checks, capture parameters, the per-frame raw records and
// shading tables; for the seventh generation also the reference copy, the 10-bit output buffer,
// the time-out timer and the hand-off of the request). Library logs off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "NodeTestRoot.h"
#include "dizcommon/AlgoProcessData.h"
#include "supernight/VimoSuperNightInterface.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoProcessData;

constexpr int kWidth = 4000, kHeight = 3000, kFrames = 8;
constexpr const char* kSensor = "IMX_BENCH_NIGHT";

void quietRoot() {
    static const bool done = [] {
        g_dizInterfaceLogInfo.outputSwitch = 0;
        for (auto& group : g_dizInterfaceLogInfo.mask)
            for (uint64_t& m : group) m = 0;
        NodeTestRoot& root = NodeTestRoot::get();
        root.writeControl("libarcsoft_super_night_raw",
                          R"({"journal": false, "status": {"ARC_SN_AddOneInputInfo": 0, "ARC_SN_Process": 0}})");
        root.writeControl("libarcsoft_turbo_fusion_raw_super_night",
                          R"({"journal": false, "status": {"ARC_TFRSN_AddOneInputInfo": 0, "ARC_TFRSN_Process": 0}})");
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {")") + kSensor +
                                      R"(": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0, "NIGHT_SCENE_CAMERA_MODE": 5,
            "NIGHT_SCENE_CAMERA_MODE_V7": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "NIGHT_AI_PURERAW_ENABLE_LSC": 1}}})");
        return true;
    }();
    (void)done;
}

// One frame's metadata: sensor, ISO 800, 1/30 s, white balance, a 4 x 17 x 13 shading map.
camera_metadata* frameMeta() {
    camera_metadata* meta = allocate_camera_metadata(16, 4096);
    const uint32_t sensorTag = android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
    add_camera_metadata_entry(meta, sensorTag, kSensor, std::strlen(kSensor) + 1);
    const int32_t iso = 800;
    const int64_t exposure = 33333333;
    const float gains[4] = {2.0f, 1.0f, 1.0f, 1.5f};
    const std::vector<float> shading(4 * 17 * 13, 1.25f);
    add_camera_metadata_entry(meta, ANDROID_SENSOR_SENSITIVITY, &iso, 1);
    add_camera_metadata_entry(meta, ANDROID_SENSOR_EXPOSURE_TIME, &exposure, 1);
    add_camera_metadata_entry(meta, ANDROID_COLOR_CORRECTION_GAINS, gains, 4);
    add_camera_metadata_entry(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);  // the request's slot owns it
    free_camera_metadata(meta);
    return copy;
}

// Eight flat RAW16 frames with their metadata.
std::unique_ptr<AlgoProcessData> burst() {
    static android::DIZVendorTagMap vendorMap;
    static camera_metadata* statics = allocate_camera_metadata(4, 64);
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = kFrames;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
    for (int i = 0; i < kFrames; ++i) {
        void* buffer = nullptr;
        DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, DIZ_FMT_RAW16, &buffer, 0x20003, "bench", __LINE__);
        const uint16_t level = static_cast<uint16_t>(300 + i);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y)));
            std::fill(row, row + kWidth, level);
        }
        pd->dizInputBuff[i].imageBuffer = buffer;
        pd->logicMeta[i] = frameMeta();
    }
    android::DIZVendorTags::fillVendorTagMap(vendorMap);
    pd->vendorTagMap = &vendorMap;
    pd->staticMetadata = statics;
    pd->pParamsHolder->setValue("input_ev_list:", "[0, 0, 0, 0, 0, 0, 0, 0]");
    return pd;
}

using Entry = int (*)(AlgoProcessData*);

// Registers once, then times the process call alone. The first generation leaves the burst as it
// was (the engine answers at once), so one burst serves every run; the seventh replaces and
// releases the frames, so each run gets a fresh burst.
void runNight(benchmark::State& state, Entry reg, Entry process, Entry unreg, bool freshBurst) {
    quietRoot();
    if (reg(nullptr) != 0) {
        state.SkipWithError("the stand-in engine did not load");
        return;
    }
    auto pd = burst();
    for (auto _ : state) {
        if (freshBurst) pd = burst();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(process(pd.get()));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (pd->frameNum != (freshBurst ? 1 : kFrames)) state.SkipWithError("the run did not finish");
    }
    unreg(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kWidth * kHeight * 2);
}

void BM_SuperNightV1OurShare(benchmark::State& state) {
    runNight(state, android::superNightRegisterV1, android::superNightProcessV1, android::superNightUnregisterV1, false);
}
BENCHMARK(BM_SuperNightV1OurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_SuperNightV7OurShare(benchmark::State& state) {
    runNight(state, android::superNightRegisterV7, android::superNightProcessV7, android::superNightUnregisterV7, true);
}
BENCHMARK(BM_SuperNightV7OurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
