// The reference image of a quick capture (1440 x 1080) on a surfaceless GLES context: blur and
// colour retention of one face, the frame read back, segmented and rendered by the stand-in
// libraries into the spare texture (their shaders included), with the operator-new allocations
// of one frame.
#include <benchmark/benchmark.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "BenchMemTrace.h"
#include "BenchNews.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "singleportrait/ref/VimoSinglePortraitRef.h"
#include "standin_egl.h"

namespace {

constexpr int kW = 1440, kH = 1080;

android::DIZVendorTagMap& faceTags() {
    static android::DIZVendorTagMap map = [] {
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

void runRender(benchmark::State& state, int effectMode) {
    static const std::string root =
        benchroot::make("spref", {{"libBokehPre", "{\"journal\": false}"}, {"libaiseg", "{\"journal\": false}"}});
    benchroot::use(root);
    static standin_egl::Context context;
    if (!context.ok() || !context.makeCurrent()) {
        state.SkipWithError("no GLES context");
        return;
    }
    benchtrace::Leftovers leftovers(state);
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 7) % 251);
    const GLuint in = standin_egl::makeTexture(kW, kH, px);
    const GLuint out = standin_egl::makeTexture(kW, kH);
    android::DIZParamsHolder holder;
    holder.setValue("quick_jpeg_version", "2");
    holder.setValue("host_ref_buffer_size", "[1440, 1080]");
    holder.setValue("blur_value", "40");
    holder.setValue("single_portrait_effect_mode", std::to_string(effectMode));
    auto info = std::make_unique<android::PlatformFaceROIInfo>();
    info->ROICount = 1;
    info->fdDimensionW = kW;
    info->fdDimensionH = kH;
    info->faces[0].left = 600;
    info->faces[0].top = 400;
    info->faces[0].width = 240;
    info->faces[0].height = 300;
    camera_metadata* meta = allocate_camera_metadata(8, sizeof(android::PlatformFaceROIInfo) + 256);
    android::DIZMetadata::setMetadata(meta, faceTags(), "com.tavro.PlatformFaceROIInfoDIZ", info.get(),
                                      int(sizeof(android::PlatformFaceROIInfo)));
    auto r = std::make_unique<android::AlgoProcessData>();
    r->vendorTagMap = &faceTags();
    r->pParamsHolder = &holder;
    r->cameraId = 1;
    r->logicMeta[0] = meta;
    if (android::singlePortraitRefRegister(r.get()) != 0) state.SkipWithError("register failed");
    benchnews::timeWithNews(state, "news/frame", [&] {
        r->refTextureIn = int32_t(in);
        r->refTextureOut = int32_t(out);
        benchmark::DoNotOptimize(android::singlePortraitRefProcess(r.get()));
        glFinish();
        return true;
    });
    android::singlePortraitRefUnregister(r.get());
    r->logicMeta[0] = nullptr;
    r->pParamsHolder = nullptr;
    free_camera_metadata(meta);
    const GLuint t[2] = {in, out};
    glDeleteTextures(2, t);
}

void BM_SinglePortraitRefBlur(benchmark::State& state) { runRender(state, 0); }
void BM_SinglePortraitRefColourRetention(benchmark::State& state) { runRender(state, 1); }
BENCHMARK(BM_SinglePortraitRefBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SinglePortraitRefColourRetention)->Unit(benchmark::kMillisecond);

}  // namespace
