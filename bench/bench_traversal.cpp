// Traversal mode of the decision tree on the 120-node configuration: the list build of a fresh
// process (every mode and camera listing every algorithm), and a frame with a selected case
// beside a plain frame on the same warm object.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "BenchTempDir.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZPreviewHost.h"
#include "DizAlgoTraversal.h"
#include "TreeFrameRig.h"

namespace {

constexpr int kRealisticNodes = 120;

// The device root of the traversal's files, with a switch file naming every algorithm.
const std::string& traversalRoot() {
    static const std::string root = [] {
        const std::string r = benchroot::tempDir("traversal");
        dizfs::setDeviceRoot(r);
        for (const char* d : {"/odm", "/odm/etc", "/odm/etc/camera", "/odm/etc/camera/config", "/sdcard",
                              "/sdcard/Download", "/sdcard/Download/com.tavro.camera"})
            dizfs::mkdir(d, 0777);
        std::ofstream out(dizfs::devicePath(DizAlgoTraversal::kAlgoSwitchPath));
        out << "{\"diz_capture_configs\": [";
        for (int mode = 0; mode <= 36; ++mode) {
            out << (mode ? "," : "") << "{\"mode\": \"" << android::getDIZCapModeString(mode) << "\", \"entity\": [";
            for (int camera = 0; camera < 2; ++camera) {
                out << (camera ? "," : "") << "{\"id\": " << camera << ", \"enable\": 1";
                for (int a = 0; a < 95; ++a)
                    out << ", \"" << android::algoTypeToString(static_cast<AlgoType>(a)) << "\": 1";
                out << "}";
            }
            out << "]}";
        }
        out << "]}";
        return r;
    }();
    dizfs::setDeviceRoot(root);
    return root;
}

struct TraversalFrame : TreeFrameRig {
    TraversalFrame() : TreeFrameRig(traversalRoot(), kRealisticNodes) {}
};

// A list is built once per process and decision object: each iteration takes a fresh one.
void BM_TraversalListBuild(benchmark::State& state) {
    const std::string list = dizfs::devicePath(DizAlgoTraversal::kAlgoListFile);
    size_t cases = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(list.c_str());
        auto f = std::make_unique<TraversalFrame>();
        f->holder.setValue("algoTraversalFlag", "3");
        state.ResumeTiming();
        f->run();
        cases = DizAlgoTraversal::mKey2AlgoTraversalResult.size();
        state.PauseTiming();
        f.reset();
        DizAlgoTraversal::resetProcessState();
        state.ResumeTiming();
    }
    state.counters["cases"] = double(cases);
    DizAlgoTraversal::resetProcessState();
}
BENCHMARK(BM_TraversalListBuild)->Unit(benchmark::kMillisecond);

// Arg 0: a plain frame; 1: the same frame with the list's first case selected.
void BM_TraversalCaseFrame(benchmark::State& state) {
    TraversalFrame f;
    if (state.range(0) == 1) {
        f.holder.setValue("algoTraversalFlag", "3");
        f.holder.setValue("algoTraversalCaseId", "case_0");
        f.holder.setValue("simulationStateFlag", "1");
    }
    for (int i = 0; i < 8; ++i) f.run();
    for (auto _ : state) {
        f.run();
        benchmark::DoNotOptimize(f.rig.result.mMultiFrameCount);
    }
    state.counters["selected"] = double(f.rig.decision->mAlgoTraversal->isActive());
    DizAlgoTraversal::resetProcessState();
}
BENCHMARK(BM_TraversalCaseFrame)->Arg(0)->Arg(1)->ArgName("selected")->Unit(benchmark::kMicrosecond);

}  // namespace
