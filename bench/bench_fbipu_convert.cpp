// The gallery-edit import and conversion of a 4000 x 3000 NV21 result on a surfaceless GLES
// context: HWBuffer2OES::process and yuv420spTex2rgbaTex per call (glFinish ends each), with the
// image layer's buffer upload reported apart ("upload_ms") and the operator-new allocations of a
// call; the conversion pass alone on one imported texture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "AllocFault.h"
#include "BenchMemTrace.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "dizandroid/EglImageShim.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "facebeauty/ipu/hwbuffer2oes/HWBuffer2OESIPU.h"
#include "facebeauty/ipu/hwbuffer2oes/TexConvertIPU.h"
#include "standin_egl.h"

namespace {

constexpr int kConvW = 4000, kConvH = 3000;
constexpr GLenum kConvOes = 0x8D65;

struct ConvertScene {
    void* buffer = nullptr;
    GLuint out = 0, framebuffer = 0;
    android::TexConvertData* data = nullptr;
    bool ok = false;
    ConvertScene() {
        static standin_egl::Context context;
        if (!context.ok() || !context.makeCurrent()) return;
        if (DIZMemTrace::HardwareBuff::allocate(kConvW, kConvH, 17, &buffer, 0x20003, "bench", 1) != 0) return;
        uint8_t* bytes = DizHostBuffers::data(buffer);
        DizHostBufferLayout layout;
        DizHostBuffers::layout(buffer, &layout);
        for (size_t i = 0; i < layout.size; ++i) bytes[i] = uint8_t(i * 7 + i / 4001);
        out = standin_egl::makeTexture(kConvW, kConvH);
        data = android::initTexConvert("/mnt/wexa/shader/fb_binary/");
        ok = out != 0 && data != nullptr && android::GL_CreateFBO(out, &framebuffer, GL_TEXTURE_2D) == 0;
    }
    ~ConvertScene() {
        android::uninitTexConvert(data);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &out);
        DIZMemTrace::HardwareBuff::release(buffer);
    }
    int convert(GLuint oes) const {
        return android::yuv420spTex2rgbaTex(oes, framebuffer, kConvW, kConvH, kConvW, kConvH, data, 2, true);
    }
};

void BM_FbIpuImportAndConvert12MP(benchmark::State& state) {
    benchtrace::Leftovers leftovers(state);
    ConvertScene scene;
    if (!scene.ok) {
        state.SkipWithError("no GLES context");
        return;
    }
    long allocations = 0;
    const uint64_t uploadBefore = dizeglimage::uploadNanos();
    for (auto _ : state) {
        const long before = allocfault::count();
        android::HWBuffer2OES import;
        GLuint oes = 0;
        benchmark::DoNotOptimize(import.process(static_cast<AHardwareBuffer*>(scene.buffer), kConvOes, &oes));
        benchmark::DoNotOptimize(scene.convert(oes));
        glFinish();
        import.release();
        glDeleteTextures(1, &oes);
        allocations += allocfault::count() - before;
    }
    const double calls = double(state.iterations());
    state.counters["upload_ms"] = double(dizeglimage::uploadNanos() - uploadBefore) / 1e6 / calls;
    state.counters["news/call"] = double(allocations) / calls;
}

void BM_FbIpuConvertPass12MP(benchmark::State& state) {
    benchtrace::Leftovers leftovers(state);
    ConvertScene scene;
    if (!scene.ok) {
        state.SkipWithError("no GLES context");
        return;
    }
    android::HWBuffer2OES import;
    GLuint oes = 0;
    if (import.process(static_cast<AHardwareBuffer*>(scene.buffer), kConvOes, &oes) != 0) {
        state.SkipWithError("import failed");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        const long before = allocfault::count();
        benchmark::DoNotOptimize(scene.convert(oes));
        glFinish();
        allocations += allocfault::count() - before;
    }
    state.counters["news/call"] = double(allocations) / double(state.iterations());
    import.release();
    glDeleteTextures(1, &oes);
}

BENCHMARK(BM_FbIpuImportAndConvert12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbIpuConvertPass12MP)->Unit(benchmark::kMillisecond);

}  // namespace
