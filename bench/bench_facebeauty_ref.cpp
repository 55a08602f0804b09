// The reference-frame face beauty's process on a 1440 x 1080 reference texture pair with four
// preview faces, on a surfaceless GLES context: the stand-in slender library drawing nothing (our
// share) and blurring the faces (ours and the stand-in's), with the operator-new allocations of
// one frame.
#include <benchmark/benchmark.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "BenchMemTrace.h"
#include "BenchNews.h"
#include "DIZAlgoEntries.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "standin_egl.h"

namespace {

constexpr int kRefW = 1440, kRefH = 1080;

android::DIZVendorTagMap& refTags() {
    static android::DIZVendorTagMap map = [] {
        android::DIZVendorTags::registerTag("com.tavro.fb.face.info", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.preview.ffd", TYPE_BYTE);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

// "com.tavro.fb.face.info" with four faces of 137 points in a row across the preview.
std::vector<uint8_t> fourFaceTag() {
    std::vector<uint8_t> b(6868, 0);
    auto put = [&b](size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    put(4, 4);
    put(12, 137);
    for (int i = 0; i < 4; ++i) {
        const int left = 60 + i * 340, top = 300, side = 260;
        const size_t block = 48 + size_t(i) * 1644;
        for (int j = 0; j < 137; ++j) {
            put(block + 4 * size_t(j), left + (j * 7) % side);
            put(block + 548 + 4 * size_t(j), top + (j * 13) % side);
            put(block + 1096 + 4 * size_t(j), 1);
        }
        put(32 + 4 * size_t(i), i & 1);
        put(6764 + 4 * size_t(i), i + 1);
    }
    put(6744, 800);
    return b;
}

void runReference(benchmark::State& state, bool pixels) {
    static const std::string roots[2] = {
        benchroot::make("fbref", {{"lib2DSlender", "{\"pixels\": 0, \"journal\": false}"}},
                        {"/odm/etc", "/odm/etc/camera", "/odm/etc/camera/config"}),
        benchroot::make("fbref-pixels", {{"lib2DSlender", "{\"pixels\": 1, \"journal\": false}"}},
                        {"/odm/etc", "/odm/etc/camera", "/odm/etc/camera/config"})};
    benchroot::use(roots[pixels ? 1 : 0]);
    static standin_egl::Context context;
    if (!context.ok() || !context.makeCurrent()) {
        state.SkipWithError("no GLES context");
        return;
    }
    benchtrace::Leftovers leftovers(state);
    const GLuint in = standin_egl::makeTexture(kRefW, kRefH, std::vector<uint8_t>(size_t(kRefW) * kRefH * 4, 128));
    const GLuint out = standin_egl::makeTexture(kRefW, kRefH);
    android::DIZParamsHolder holder;
    holder.setValue("quick_jpeg_version", "2");
    holder.setValue("host_ref_buffer_size", "[1440, 1080]");
    holder.setValue("custom_beauty_param", "80,60,20,10,30,30,50,30");
    holder.setValue("face_beauty_enable", "1");
    camera_metadata* meta = allocate_camera_metadata(8, 40000);
    const std::vector<uint8_t> tag = fourFaceTag();
    android::DIZMetadata::setMetadata(meta, refTags(), "com.tavro.fb.face.info", tag.data(), int(tag.size()));
    auto r = std::make_unique<android::AlgoProcessData>();
    r->vendorTagMap = &refTags();
    r->pParamsHolder = &holder;
    r->cameraId = 1;
    r->logicMeta[0] = meta;
    android::faceBeautyRefRegister(r.get());
    benchnews::timeWithNews(state, "news/frame", [&] {
        r->refTextureIn = int32_t(in);
        r->refTextureOut = int32_t(out);
        benchmark::DoNotOptimize(android::faceBeautyRefProcess(r.get()));
        return true;
    });
    glFinish();
    android::faceBeautyRefUnregister(r.get());
    r->logicMeta[0] = nullptr;
    r->pParamsHolder = nullptr;
    free_camera_metadata(meta);
    const GLuint t[2] = {in, out};
    glDeleteTextures(2, t);
}

void BM_FbRefFourFacesOurShare(benchmark::State& state) { runReference(state, false); }
void BM_FbRefFourFacesWithStandin(benchmark::State& state) { runReference(state, true); }
BENCHMARK(BM_FbRefFourFacesOurShare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FbRefFourFacesWithStandin)->Unit(benchmark::kMicrosecond);

}  // namespace
