// Face information's generation-1 work outside the library: converting 30 Vega objects into face
// records (over an in-process table that answers at once), the merged copy of a 4000 x 3000 frame
// whose planes lie apart, and the portrait-mask box filter at 1000 x 750.
#include <benchmark/benchmark.h>

#include <android/log.h>

#include <cstring>
#include <vector>

#include "DIZMemTrace.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"
#include "faceinfo/v0/ffd/VeridFaceDetect.h"
#include "faceinfo/v0/skindetect/PortraitMaskFilter.h"
#include "faceinfo/v1/ffd/VegaFaceDetect.h"

namespace {

constexpr int kObjects = 30;

struct FakeObject {
    float rect[4];
    float points[285][2];
    uint8_t occlusions[285];
};
struct FakeResult {
    FakeObject objects[kObjects];
};
FakeResult gResult;

int fakeDetect(void*, const void*, void** result) {
    *result = &gResult;
    return 0;
}
int fakeAttributeDetect(void*, const void*, void*) { return 0; }
int fakeCount(void*, int* n) {
    *n = kObjects;
    return 0;
}
int fakeFlag(void*, int* f) {
    *f = 0;
    return 0;
}
int fakeAt(void* r, int i, void** o) {
    *o = &static_cast<FakeResult*>(r)->objects[i];
    return 0;
}
int fakeRect(void* o, uint32_t* id, int32_t* type, float* score, float* rect) {
    *id = 1;
    *type = 4;
    *score = 0.9f;
    std::memcpy(rect, static_cast<FakeObject*>(o)->rect, sizeof(float) * 4);
    return 0;
}
int fakeFloat(void*, float* v) {
    v[0] = 10.0f;
    return 0;
}
int fakeAngles(void*, float* v) {
    v[0] = v[1] = 0.0f;
    v[2] = 100.0f;
    return 0;
}
int fakePointsCnt(void*, int* n) {
    *n = 285;
    return 0;
}
int fakeBufSize(void*, int* n) {
    *n = 285 * 8;
    return 0;
}
int fakePoints(void* o, void* record) {
    auto* p = static_cast<vega::Points*>(record);
    std::memcpy(p->buf, static_cast<FakeObject*>(o)->points, sizeof(FakeObject::points));
    p->count = 285;
    return 0;
}
int fakeOcclusions(void* o, uint8_t* occ) {
    std::memcpy(occ, static_cast<FakeObject*>(o)->occlusions, 285);
    return 0;
}
int fakeAttribute(void*, void* record) {
    auto* a = static_cast<vega::Attribute*>(record);
    *a = vega::Attribute{};
    a->age = 30;
    a->genderScore = 0.5f;
    return 0;
}
int fakeRelease(void*) { return 0; }

void quietLogger(const struct __android_logger_data*, const char*) {}

void BM_VegaConvert30Faces(benchmark::State& state) {
    __android_log_set_logger(quietLogger);
    for (int i = 0; i < kObjects; ++i) {
        FakeObject& o = gResult.objects[i];
        const float l = 100.0f + static_cast<float>(i % 6) * 600.0f, t = 100.0f + static_cast<float>(i / 6) * 550.0f;
        o.rect[0] = l;
        o.rect[1] = t;
        o.rect[2] = l + 300;
        o.rect[3] = t + 300;
        for (int k = 0; k < 285; ++k) {
            o.points[k][0] = l + static_cast<float>(k % 17 * 16);
            o.points[k][1] = t + static_cast<float>(k / 17 * 16);
            o.occlusions[k] = static_cast<uint8_t>(k % 7 == 0);
        }
    }
    VegaCommonDetectLib table{};
    table.entries[vega::kDetect] = reinterpret_cast<void*>(&fakeDetect);
    table.entries[vega::kAttributeDetect] = reinterpret_cast<void*>(&fakeAttributeDetect);
    table.entries[vega::kRetGetFlag] = reinterpret_cast<void*>(&fakeFlag);
    table.entries[vega::kRetGetObjectsCnt] = reinterpret_cast<void*>(&fakeCount);
    table.entries[vega::kRetGetObjectAt] = reinterpret_cast<void*>(&fakeAt);
    table.entries[vega::kRetGetObjectRect] = reinterpret_cast<void*>(&fakeRect);
    table.entries[vega::kRetGetObjectEvaluation] = reinterpret_cast<void*>(&fakeFloat);
    table.entries[vega::kRetGetFaceEyeDist] = reinterpret_cast<void*>(&fakeFloat);
    table.entries[vega::kRetGetFaceEulerAngle] = reinterpret_cast<void*>(&fakeAngles);
    table.entries[vega::kRetGetFaceAttribute] = reinterpret_cast<void*>(&fakeAttribute);
    table.entries[vega::kRetGetObjectPointsCnt] = reinterpret_cast<void*>(&fakePointsCnt);
    table.entries[vega::kRetGetObjectPointsBufSize] = reinterpret_cast<void*>(&fakeBufSize);
    table.entries[vega::kRetGetObjectPoints] = reinterpret_cast<void*>(&fakePoints);
    table.entries[vega::kRetGetObjectOcclusions] = reinterpret_cast<void*>(&fakeOcclusions);
    table.entries[vega::kReleaseResult] = reinterpret_cast<void*>(&fakeRelease);
    VegaCommonDetectLib* saved = g_vega_common_detect_lib;
    g_vega_common_detect_lib = &table;
    std::vector<uint8_t> frame(4000u * 3000u * 3 / 2, 90);
    int32_t degrees = 0;
    faceinfov1::img_info image{};
    image.pixelFormat = 3;
    image.planeY = frame.data();
    image.planeUV = frame.data() + 4000u * 3000u;
    image.width = image.stride = 4000;
    image.height = image.scanline = 3000;
    image.orientationPtr = &degrees;
    std::vector<FfdFace> faces(kObjects);
    std::vector<FaceAttrResult> attrs(kObjects);
    faceinfov1::FdConfig config{};
    for (auto _ : state) {
        FfdResultWithFaceNum result{0, 0, faces.data()};
        benchmark::DoNotOptimize(VEGA_face_detect(1, 1, &image, &config, &result, attrs.data()));
        benchmark::DoNotOptimize(faces.data());
    }
    g_vega_common_detect_lib = saved;
    __android_log_set_logger(__android_log_stderr_logger);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(BM_VegaConvert30Faces)->Unit(benchmark::kMicrosecond);

void BM_VegaMergedCopy(benchmark::State& state) {
    const int32_t w = 4000, h = 3000, stride = 4032, scanline = 3008;
    std::vector<uint8_t> luma(size_t(stride) * scanline, 90), chroma(size_t(stride) * scanline / 2, 128);
    for (auto _ : state) {
        uint8_t* merged = faceinfo::mergePlanes(luma.data(), chroma.data(), stride, scanline);
        benchmark::DoNotOptimize(merged);
        DIZMemTrace::Native::free(merged, __FILE__, __LINE__);
    }
    (void)w;
    (void)h;
    state.SetBytesProcessed(int64_t(state.iterations()) * stride * scanline * 3 / 2);
}
BENCHMARK(BM_VegaMergedCopy)->Unit(benchmark::kMillisecond);

void BM_PortraitBoxFilter(benchmark::State& state) {
    const int w = 1000, h = 750, r = int(state.range(0));
    std::vector<uint8_t> mask(size_t(w) * h);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = uint8_t((i * 2654435761u) >> 24);
    std::vector<float> out(mask.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(boxFilterNEON(mask.data(), out.data(), w, h, 0, 0, r, 0));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_PortraitBoxFilter)->Arg(1)->Arg(32)->Arg(127)->Unit(benchmark::kMillisecond);

}  // namespace
