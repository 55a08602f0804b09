// Portrait repair at 12 MP (4000 x 3000 NV21, two 600 x 600 HAL faces): our share of a run (the
// lock, the inputs and tuning read, the settings sent) with the stand-in answering at once, beside
// a run in which the stand-in blurs the faces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "BenchHdrCapture.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "portraitrepair/PortraitRepair.h"

namespace {

using android::AlgoProcessData;

constexpr uint32_t kWidth = 4000, kHeight = 3000;

std::string root(const char* name, const char* control) {
    return benchroot::make(name, {{"libportrait_repair_ocl", control}});
}

// The sensor's metadata with a HAL face block of two faces.
camera_metadata* meta() {
    camera_metadata* base = benchhdr::frameMeta("IMX_BENCH");
    camera_metadata* meta = allocate_camera_metadata(32, 64 * 1024);
    append_camera_metadata(meta, base);
    free_camera_metadata(base);
    std::vector<uint8_t> block(12072, 0);
    const uint32_t count = 2;
    const uint32_t faces[2][4] = {{800, 600, 600, 600}, {2400, 1200, 600, 600}};
    std::memcpy(&block[8], &count, 4);
    for (int i = 0; i < 2; ++i) std::memcpy(&block[260 + 24 * i], faces[i], 16);
    const uint32_t tag = android::DIZVendorTags::registerTag("com.tavro.diz.capture.HalInputFaceROI", TYPE_BYTE);
    add_camera_metadata_entry(meta, tag, block.data(), block.size());
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);
    free_camera_metadata(meta);
    return copy;
}

android::DIZVendorTagMap& tagMap() {
    static android::DIZVendorTagMap map;
    android::DIZVendorTags::fillVendorTagMap(map);
    return map;
}

void run(benchmark::State& state, const std::string& r) {
    benchroot::use(r);
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder)));
    DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, 17, &pd->dizInputBuff[0].imageBuffer, 0x20003);
    pd->logicMeta[0] = meta();
    pd->vendorTagMap = &tagMap();
    if (android::portraitRepairRegister(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::portraitRepairProcess(pd.get()));
    android::portraitRepairUnregister(pd.get());
}

void BM_PortraitRepairOurShare(benchmark::State& state) {
    static const std::string r =
        root("portraitrepair_share", R"({"journal": false, "status": {"stm_portrait_repair_process_with_yuv_ext": 0}})");
    run(state, r);
}
BENCHMARK(BM_PortraitRepairOurShare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PortraitRepairWithStandinBlur(benchmark::State& state) {
    static const std::string r = root("portraitrepair_blur", R"({"journal": false})");
    run(state, r);
}
BENCHMARK(BM_PortraitRepairWithStandinBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
