// Basic tone, face base retouch and EDOF at 12 MP (4000 x 3000): our share of a capture step (the
// stand-in's process answering at once) beside a run in which the stand-in does its pixel work.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <system/camera_metadata.h>

#include "BenchDeviceRoot.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "basictone/VimoBasicToneItf.h"
#include "dizcommon/DIZFaceRecords.h"
#include "edof/VimoEdof.h"
#include "facebaseretouch/VimoFaceBaseRetouch.h"

namespace {

using android::AlgoProcessData;

constexpr uint32_t kW = 4000, kH = 3000;

std::unique_ptr<AlgoProcessData> newRequest() {
    auto r = std::make_unique<AlgoProcessData>();
    r->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder)));
    return r;
}

void* frame(uint32_t format) {
    void* b = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &b, 0x20003, "bench", __FILE__, __LINE__) != 0) return nullptr;
    DizHostBufferLayout l{};
    if (!DizHostBuffers::layout(b, &l)) return b;
    for (uint32_t y = 0; y < kH; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(b, 0, y);
        for (uint32_t x = 0; x < l.planes[0].rowBytes; ++x) row[x] = uint8_t((x ^ y) & 0xFF);
    }
    if (format == DIZ_FMT_NV21)
        for (uint32_t y = 0; y < kH / 2; ++y) std::memset(DizHostBuffers::planeRow(b, 1, y), 128, kW);
    return b;
}

void writeFile(const std::string& path, const std::string& text) {
    for (size_t i = 1; (i = path.find('/', i)) != std::string::npos; ++i) mkdir(path.substr(0, i).c_str(), 0755);
    std::ofstream(path, std::ios::binary) << text;
}

// A root whose stand-in answers process at once (share) or runs it (work).
std::string root(const char* name, const char* lib, const char* processSymbol, bool share) {
    const std::string control = share ? std::string(R"({"journal": false, "status": {")") + processSymbol + R"(": 0}})"
                                      : std::string(R"({"journal": false})");
    const std::string r = benchroot::make(name, {{lib, control}});
    std::string lmt(256, '\0'), odt(256, '\0');
    for (int i = 0; i < 256; ++i) lmt[i] = char(255 - i), odt[i] = char(i / 2);
    writeFile(r + "/odm/etc/camera/basictone/lmt", lmt);
    writeFile(r + "/odm/etc/camera/basictone/odt", odt);
    writeFile(r + "/odm/etc/camera/fb_model/unify_skin_base.bin", "Bmodel");
    writeFile(r + "/odm/etc/camera/fb_model/faceshine_base.bin", "Sh");
    return r;
}

camera_metadata* emptyMeta() {
    camera_metadata* m = allocate_camera_metadata(4, 64);
    camera_metadata* copy = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    return copy;
}

// A one-frame NV21 capture of that mode on the root.
std::unique_ptr<AlgoProcessData> nv21Capture(const std::string& r, int capMode) {
    benchroot::use(r);
    auto request = newRequest();
    static android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    request->vendorTagMap = &tags;
    request->capMode = static_cast<android::DIZCapMode>(capMode);
    request->dizInputBuff[0].imageBuffer = frame(DIZ_FMT_NV21);
    request->frameNum = 1;
    return request;
}

// Basic tone generation 1, process type 0 (LMT, ODT and vignette) on an NV21 capture: each run
// replaces frame 0 with its output.
void basicTone(benchmark::State& state, const std::string& r) {
    auto request = nv21Capture(r, 7);
    request->logicMeta[0] = emptyMeta();
    request->pParamsHolder->setValue("process_type" + std::to_string(gettid()), "0");
    if (android::basicToneRegisterV1(request.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state)
        if (android::basicToneProcessV1(request.get()) != 0) state.SkipWithError("process failed");
    android::basicToneUnregisterV1(request.get());
}

// Face base retouch of four capture faces of 600 x 600.
void faceBase(benchmark::State& state, const std::string& r) {
    auto request = nv21Capture(r, 2);
    void* raw = ::operator new(sizeof(SnapFaceInfo));
    std::memset(raw, 0, sizeof(SnapFaceInfo));
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(raw, sizeof(SnapFaceInfo), __FILE__, __LINE__));
    auto* face = static_cast<SnapFaceInfo*>(raw);
    face->snapFaceFFdData.faceNum = 4;
    for (int f = 0; f < 4; ++f) {
        FaceLandmarks& l = face->snapFaceFFdData.landmarks[f];
        const int x0 = 400 + 900 * f, y0 = 800;
        for (int i = 0; i < kFaceLandmarkSlots; ++i) {
            l.x[i] = x0 + (i * 37) % 600;
            l.y[i] = y0 + (i * 53) % 600;
            l.flag[i] = 1;
        }
    }
    request->pSnapFaceInfo = face;
    if (android::faceBaseRetouchRegister(request.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) {
        if (android::faceBaseRetouchPreProcess(request.get()) != 0 || android::faceBaseRetouchProcess(request.get()) != 0)
            state.SkipWithError("process failed");
    }
    android::faceBaseRetouchUnregister(request.get());
}

// EDOF over six RAW16 frames (three focus pairs): the share holds the host's RAW-to-YUV pair
// conversion besides our hand-over; the frames are made again outside the timing before each run.
void edof(benchmark::State& state, const std::string& r) {
    benchroot::use(r);
    auto request = newRequest();
    auto burst = [&] {
        for (int i = 0; i < 6; ++i) {
            request->releaseInputBuffer(i);
            request->dizInputBuff[i].imageBuffer = frame(DIZ_FMT_RAW16);
            camera_metadata* m = allocate_camera_metadata(4, 64);
            const float d = 1.0f + float(i);
            if (i % 2 == 1) add_camera_metadata_entry(m, ANDROID_LENS_FOCUS_DISTANCE, &d, 1);
            if (request->logicMeta[i] != nullptr) DIZMemTrace::Native::free(request->logicMeta[i], __FILE__, __LINE__);
            request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
        }
        request->frameNum = 6;
    };
    burst();
    if (android::edofRegister(request.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        burst();
        state.ResumeTiming();
        if (android::edofProcess(request.get()) != 0) state.SkipWithError("process failed");
    }
    android::edofUnregister(request.get());
}

using Step = void (*)(benchmark::State&, const std::string&);

// One root per library and mode, made on first use.
void BM_Step(benchmark::State& state, Step step, const char* lib, const char* processSymbol, bool share) {
    static std::map<std::string, std::string> roots;
    const std::string key = std::string(lib) + (share ? "_share" : "_work");
    auto it = roots.find(key);
    if (it == roots.end()) it = roots.emplace(key, root(key.c_str(), lib, processSymbol, share)).first;
    step(state, it->second);
}

BENCHMARK_CAPTURE(BM_Step, BasicToneOurShare, basicTone, "libBasicTonePhoto", "processImage", true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Step, BasicToneWithStandin, basicTone, "libBasicTonePhoto", "processImage", false)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Step, FaceBaseRetouchOurShare, faceBase, "libTZAlgoCamAiUnifySkin", "processImage", true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Step, FaceBaseRetouchWithStandin, faceBase, "libTZAlgoCamAiUnifySkin", "processImage", false)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Step, EdofOurShare, edof, "libvdmacrofocus", "VDMacroFocus_Process", true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Step, EdofWithStandin, edof, "libvdmacrofocus", "VDMacroFocus_Process", false)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
