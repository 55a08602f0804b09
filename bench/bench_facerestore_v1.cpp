// Face restore, first generation, at 12 MP (4000 x 3000 NV21, two capture faces of 600 x 600):
// our share of a capture call (lock, image, input record, thresholds) with the first-generation
// stand-in answering at once, beside a call in which it rates and sharpens the faces.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "BenchDeviceRoot.h"
#include "BenchTwoFaces.h"
#include "facerestore/VimoFaceRestoreInterface.h"

namespace {

namespace fr1 = android::facerestorev1;

// A root whose face restore library is the first-generation build.
std::string firstGenerationRoot(const char* name, const char* control) {
    const std::string r = benchroot::make(name, {{"libTZAlgoCamFaceRestore", control}});
    const std::string lib = r + "/odm/lib64/libTZAlgoCamFaceRestore.so";
    unlink(lib.c_str());
    const std::string variant =
        std::string(QUORVEL_BINARY_DIR) + "/standin-variants/fr-first-generation/odm/lib64/libTZAlgoCamFaceRestore.so";
    if (symlink(variant.c_str(), lib.c_str()) != 0) return "";
    return r;
}

void run(benchmark::State& state, const std::string& r) {
    if (r.empty()) {
        state.SkipWithError("no first-generation library");
        return;
    }
    benchroot::use(r);
    auto pd = benchfaces::twoFaceCapture(0);
    if (fr1::faceRestoreRegisterV1(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(fr1::faceRestoreProcessV1(pd.get()));
    fr1::faceRestoreUnregisterV1(pd.get());
}

void BM_FaceRestoreV1OurShare(benchmark::State& state) {
    static const std::string r =
        firstGenerationRoot("facerestore_v1_share", R"({"journal": false, "status": {"processImage": 0}})");
    run(state, r);
}
BENCHMARK(BM_FaceRestoreV1OurShare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FaceRestoreV1WithStandinRestore(benchmark::State& state) {
    static const std::string r = firstGenerationRoot("facerestore_v1_restore", R"({"journal": false})");
    run(state, r);
}
BENCHMARK(BM_FaceRestoreV1WithStandinRestore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
