// The gallery-edit face edit's beauty run on a 4000 x 3000 gallery image with four drawn faces,
// through the gallery-edit row of type 15 as the gallery host calls it, in a pbuffer GLES context:
// the stand-in beauty library drawing nothing (our share: the copy, the import, the conversion
// back into the output texture) and beautifying the faces (ours and the stand-in's), with the
// operator-new allocations of one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "BenchFourFaces.h"
#include "BenchMemTrace.h"
#include "BenchNews.h"
#include "DIZAlgoWrapperList.h"
#include "DIZBufferAccess.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "standin_egl.h"

namespace {

constexpr int kW = 4000, kH = 3000;

std::string editRoot(bool pixels) {
    const std::string beauty = std::string("{\"pixels\": ") + (pixels ? "1" : "0") + ", \"journal\": false}";
    const std::string r = benchroot::make(pixels ? "faceedit-pixels" : "faceedit",
                                          {{"libTZAlgoCamRiveDezoduZur", beauty},
                                           {"libstface_fd_api", "{\"journal\": false}"}},
                                          {"/odm/etc", "/odm/etc/camera"});
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/facebeauty/fb_default");
    std::ofstream(r + "/odm/etc/camera/fb_default") << in.rdbuf();
    return r;
}

// The gallery image: grey, with four 600 x 600 faces in the marker luma the face stand-ins find.
void* galleryImage() {
    void* buffer = benchfaces::frame(kW, kH);
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, &planes, 0x33, -1) != 0 || planes.planes[0].data == nullptr) return buffer;
    const size_t stride = planes.planes[0].rowStride;
    auto* luma = static_cast<uint8_t*>(planes.planes[0].data);
    for (int y = 0; y < kH; ++y) std::memset(luma + size_t(y) * stride, 110, kW);
    for (int i = 0; i < 4; ++i)
        for (int y = 800; y < 1400; ++y) std::memset(luma + size_t(y) * stride + 200 + size_t(i) * 900, 201, 600);
    auto* chroma = static_cast<uint8_t*>(planes.planes[1].data);
    if (chroma != nullptr)
        for (int y = 0; y < kH / 2; ++y) std::memset(chroma + size_t(y) * planes.planes[1].rowStride, 128, kW);
    camDizBufferUnlock(buffer);
    return buffer;
}

bool faceEditRow(IPUAlgoWrapper* row) {
    std::vector<IPUAlgoWrapper> list;
    getIPUAlgoWrapperList(list);
    for (const IPUAlgoWrapper& w : list)
        if (w.algoType == DIZ_ALGO_FACEBEAUTY) *row = w;
    return row->registerFunc != nullptr && row->process != nullptr && row->unregister != nullptr;
}

void runBeauty(benchmark::State& state, bool pixels) {
    static const std::string roots[2] = {editRoot(false), editRoot(true)};
    benchroot::use(roots[pixels ? 1 : 0]);
    static standin_egl::Context context(standin_egl::Surface::Pbuffer);
    if (!context.ok() || !context.makeCurrent()) {
        state.SkipWithError("no GLES context");
        return;
    }
    IPUAlgoWrapper row;
    if (!faceEditRow(&row)) {
        state.SkipWithError("no gallery-edit row of type 15");
        return;
    }
    benchtrace::Leftovers leftovers(state);
    void* image = galleryImage();
    const GLuint in = standin_egl::makeTexture(kW, kH, std::vector<uint8_t>(size_t(kW) * kH * 4, 128));
    const GLuint out = standin_egl::makeTexture(kW, kH);
    auto holder = std::make_shared<android::DIZParamsHolder>();
    benchfaces::galleryRequest(holder.get());
    holder->setValue("custom_beauty_param", "40,40,40,40,40,40,40,40,40,40,40,40,40,40");
    holder->setValue("input_image_data", std::to_string(reinterpret_cast<uintptr_t>(image)));
    holder->setValue("init_data_input_texture_id", std::to_string(in));
    holder->setValue("init_data_output_texture_id", std::to_string(out));
    holder->setValue("input_image_width", std::to_string(kW));
    holder->setValue("input_image_height", std::to_string(kH));
    holder->setValue("algo_init_type", "1");
    int status = row.registerFunc(holder);
    holder->setValue("algo_process_type", "0");
    if (status == 0) status = row.process(holder);
    holder->setValue("algo_process_type", "2");
    if (status == 0)
        benchnews::timeWithNews(state, "news/run", [&] {
            status = row.process(holder);
            glFinish();
            return status == 0;
        });
    if (status != 0) state.SkipWithError(("face edit status " + std::to_string(status)).c_str());
    row.unregister(holder);
    context.makeCurrent();
    const GLuint t[2] = {in, out};
    glDeleteTextures(2, t);
    DIZMemTrace::HardwareBuff::release(image);
}

void BM_FaceEditBeauty4000x3000OurShare(benchmark::State& state) { runBeauty(state, false); }
void BM_FaceEditBeauty4000x3000WithStandin(benchmark::State& state) { runBeauty(state, true); }
BENCHMARK(BM_FaceEditBeauty4000x3000OurShare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FaceEditBeauty4000x3000WithStandin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
