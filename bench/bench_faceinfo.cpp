// Face information's per-capture work outside the SDK: converting detector records, filling the
// face block, ranking group faces, copying the skin mask, and the contiguous copy of a frame whose
// planes lie apart.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "DIZMemTrace.h"
#include "dizcommon/AlgoProcessData.h"
#include "faceinfo/FaceInfoBlock.h"
#include "faceinfo/v0/ffd/VeridFaceDetect.h"

namespace {

// n detector records spread over a 4000 x 3000 frame, with their landmarks and attribute points.
struct SdkFaces {
    explicit SdkFaces(int n) : faces(size_t(n)), points(size_t(n) * kFfdAttrPoints) {
        for (int i = 0; i < n; ++i) {
            cv_face_t& f = faces[size_t(i)];
            std::memset(&f, 0, sizeof f);
            const int l = 100 + (i % 6) * 600, t = 100 + (i / 6) * 550;
            f.rect[0] = l;
            f.rect[1] = t;
            f.rect[2] = l + 300 + i;
            f.rect[3] = t + 300;
            f.score = 0.9f;
            f.eye_dist = 80.0f;
            for (int k = 0; k < cv_face_t::kLandmarks; ++k) {
                f.landmarks[k] = {float(l + k % 17 * 16), float(t + k / 17 * 16)};
                f.visibility[k] = uint8_t(k % 7 != 0);
            }
            f.points_array = &points[size_t(i) * kFfdAttrPoints];
        }
    }
    std::vector<cv_face_t> faces;
    std::vector<cv_face_attr_point_t> points;
};

void BM_ConvertSdkFaces(benchmark::State& state) {
    const int n = int(state.range(0));
    SdkFaces sdk(n);
    std::vector<FfdFace> out(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) faceinfo::veridConvertFace(sdk.faces[size_t(i)], 1, 4000, 3000, &out[size_t(i)]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_ConvertSdkFaces)->Arg(30);

std::vector<FfdFace> convertedFaces(int n) {
    SdkFaces sdk(n);
    std::vector<FfdFace> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) faceinfo::veridConvertFace(sdk.faces[size_t(i)], 1, 4000, 3000, &out[size_t(i)]);
    return out;
}

// The main view (10 faces) and the group view (30), each face with its attribute record.
void BM_FillFaceBlock(benchmark::State& state) {
    const std::vector<FfdFace> faces = convertedFaces(30);
    std::vector<int32_t> attrs(30 * kFaceAttrSlots, 7);
    auto block = std::make_unique<SnapFaceInfo>();
    auto group = std::make_unique<GroupSnapFaceFfdData>();
    auto groupAttr = std::make_unique<GroupSnapFaceAttrData>();
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            const int32_t* a = &attrs[size_t(i) * kFaceAttrSlots];
            faceinfo::putFace(*group, i, faces[size_t(i)], true);
            faceinfo::putAttributes(*groupAttr, i, a, a[kAttrAge], a[kAttrGender]);
            if (i < 10) {
                faceinfo::putFace(block->snapFaceFFdData, i, faces[size_t(i)], true);
                faceinfo::putAttributes(block->snapFaceAttrData, i, a, a[kAttrAge], a[kAttrGender]);
            }
        }
        benchmark::DoNotOptimize(block.get());
        benchmark::DoNotOptimize(group.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 40);
}
BENCHMARK(BM_FillFaceBlock);

void BM_RankGroupFaces(benchmark::State& state) {
    const std::vector<FfdFace> faces = convertedFaces(30);
    auto group = std::make_unique<GroupSnapFaceFfdData>();
    for (int i = 0; i < 30; ++i) faceinfo::putFace(*group, i, faces[size_t(i)], true);
    for (auto _ : state) benchmark::DoNotOptimize(faceinfo::rankByArea(*group, 30));
}
BENCHMARK(BM_RankGroupFaces);

// The parallel-mode copy of the detector's 640 x 480 mask, recorded on the request (the previous
// copy released first).
void BM_SkinMaskCopy(benchmark::State& state) {
    std::vector<uint8_t> plane(640 * 480, 1);
    SkinMaskData mask{plane.data(), nullptr, 640, 480, 640, 480};
    auto request = std::make_unique<android::AlgoProcessData>();
    void* block = ::operator new(sizeof(SnapFaceInfo));
    std::memset(block, 0, sizeof(SnapFaceInfo));
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo), "bench", 1));
    request->pSnapFaceInfo = static_cast<SnapFaceInfo*>(block);
    for (auto _ : state) {
        if (faceinfo::publishSkinMask(request.get(), request->pSnapFaceInfo, &mask, true, "copy failed") != 0)
            state.SkipWithError("mask copy failed");
        benchmark::DoNotOptimize(request->pSnapFaceInfo->skinMaskData);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_SkinMaskCopy);

// A frame whose chroma plane lies apart from its luma plane, made contiguous for the SDK; and a
// plain copy of the same bytes for comparison.
struct SplitFrame {
    SplitFrame(int w, int h) : luma(size_t(w) * h, 90), chroma(size_t(w) * h / 2, 128) {
        std::memset(&info, 0, sizeof info);
        info.pixel_format = VERID_PIX_FMT_NV21;
        info.planes[0] = luma.data();
        info.planes[1] = chroma.data();
        info.pitches[0] = info.pitches[1] = w;
        info.width = info.stride = w;
        info.height = info.scanline = h;
    }
    std::vector<uint8_t> luma, chroma;
    img_info info;
};

void BM_MergeSplitPlanes(benchmark::State& state) {
    SplitFrame f(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        uint8_t* merged = faceinfo::mergedImage(&f.info);
        if (merged == nullptr) state.SkipWithError("no merged image");
        benchmark::DoNotOptimize(merged);
        DIZMemTrace::Native::free(merged, __FILE__, __LINE__);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.luma.size() + f.chroma.size()));
}
BENCHMARK(BM_MergeSplitPlanes)->Args({4000, 3000});

void BM_PlainCopySplitPlanes(benchmark::State& state) {
    SplitFrame f(int(state.range(0)), int(state.range(1)));
    std::vector<uint8_t> out(f.luma.size() + f.chroma.size());
    for (auto _ : state) {
        std::memcpy(out.data(), f.luma.data(), f.luma.size());
        std::memcpy(out.data() + f.luma.size(), f.chroma.data(), f.chroma.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_PlainCopySplitPlanes)->Args({4000, 3000});

}  // namespace
