// Our share of the two colour-retention preview nodes' frame: the dual-camera node (records,
// input metadata, faces, the refocus message, one timestamped library call) and the video node
// (its faces scaled to the buffer, one library call), each over its stand-in, whose effect (a
// grey-out away from the focus) is part of the time. Each reports the operator new calls per frame
// ("allocs") and what the memory trace holds after the node is released.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "AllocFault.h"
#include "BenchMemTrace.h"
#include "DIZAlgoPipeline.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "NodeTestRoot.h"
#include "RtbFrame.h"
#include "aicolor/APSAIColorNode.h"
#include "dizandroid/PropertyTable.h"
#include "videoaicolor/DIZVideoAIColorNode.h"

namespace {

// Both benchmarks store their face record under this tag: the dual-camera one as 12072 raw zero
// bytes, the video one as a filled struct.
constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";

// The two table bitmaps in the root's own camera folder (the staged entries linked in).
void writeColourTables() {
    const std::string camera = NodeTestRoot::get().path() + "/odm/etc/camera";
    struct stat st {};
    // lstat looks at the link itself where stat would follow it. A linked camera folder is swapped
    // for a real one, so the tables are not written through the link into its target. On later
    // calls the folder is already real and the failing mkdir is ignored.
    if (lstat(camera.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        ::unlink(camera.c_str());
        ::mkdir(camera.c_str(), 0755);
    }
    ::mkdir((camera + "/aicolor").c_str(), 0755);
    // Each byte is 90, the 54 ahead of the table data included, so the files have the expected
    // length but no real bitmap header.
    const std::vector<uint8_t> bytes(54 + android::aicolor::kTableBytes, 90);
    for (const char* name : {"duallut_portrait.bmp", "duallut_background.bmp"}) {
        FILE* f = std::fopen((camera + "/aicolor/" + name).c_str(), "wb");
        if (f == nullptr) continue;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Takes the concrete node type and accepts null, since create may have failed. It also runs after
// a failed doInit or first frame, and doUninit must come before the release because it needs a
// live node.
template <class Node>
void releaseNode(Node* node) {
    if (node == nullptr) return;
    android::AlgoPreviewProcessData empty;
    node->doUninit(&empty);
    android::releaseAlgoNode(node);
}

// Expects a node that has already processed one frame, so that first-frame work stays out of both
// the time and the allocation count.
void timeFrames(benchmark::State& state, android::DIZAlgoNode* node, android::AlgoPreviewProcessData& frame) {
    const long start = allocfault::count();
    // One past the 7 both callers build their frame with, so the number keeps rising.
    int32_t index = 8;
    for (auto _ : state) {
        frame.frameNumber = index++;
        benchmark::DoNotOptimize(node->doProcess(&frame));
    }
    // kAvgIterations divides the total by the iterations: 30 allocations over 10 frames report 3.
    state.counters["allocs"] = benchmark::Counter(double(allocfault::count() - start), benchmark::Counter::kAvgIterations);
}

// Arguments: width, height.
void BM_AIColorNodeFrame(benchmark::State& state) {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    registerRtbTags();
    NodeTestRoot::get().writeControl("libarcsoft_aicolor_video", "{\"journal\": false}");
    DIZJsonParser::clearJsonValues();
    dizandroid::clearProperties();
    writeColourTables();
    const int w = int(state.range(0)), h = int(state.range(1));
    {
        // Declared first in this scope and so destroyed last, after the pipeline, the node and the
        // frame are gone.
        benchtrace::Leftovers left(state);
        android::DIZAlgoPipeline pipeline;
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_aicolor";
        info.pipeline = &pipeline;
        info.streamKind = 1;
        auto* node = static_cast<android::APSAIColorNode*>(android::APSAIColorNode::create(&info));
        auto frame = std::make_unique<RtbFrame>(7, w, h);
        frame->meta.cameraMetadata[1].cameraId = 2;
        frame->writeMeta();
        frame->setTagBytes(0, kFaceTag, std::vector<uint8_t>(12072, 0).data(), 12072);
        // The middle four values span the central half of the picture: at 1920 x 1080 they are
        // 480, 270, 1440, 810.
        frame->setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{0, w / 4, h / 4, 3 * w / 4, 3 * h / 4, 1});
        if (node == nullptr || node->doInit(&frame->data) != 0) {
            state.SkipWithError("the node did not start");
        } else if (node->doProcess(&frame->data) != 0) {
            state.SkipWithError("the first frame failed");
        } else {
            timeFrames(state, node, frame->data);
        }
        // Reached on the error paths too, as SkipWithError does not leave the function. The node
        // goes before the frame it was given.
        releaseNode(node);
        frame.reset();
    }
    // Done after the scope closes, so the control file stays in place while the node is released.
    NodeTestRoot::get().clearControls();
}
BENCHMARK(BM_AIColorNodeFrame)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

// Arguments: width, height. Two faces in the buffer's own space.
void BM_VideoAIColorNodeFrame(benchmark::State& state) {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    registerRtbTags();
    NodeTestRoot::get().writeControl("libarcsoft_singlecam_aicolor_video", "{\"journal\": false}");
    dizandroid::clearProperties();
    const int w = int(state.range(0)), h = int(state.range(1));
    {
        benchtrace::Leftovers left(state);
        android::DIZAlgoPipeline pipeline;
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_video_aicolor";
        info.pipeline = &pipeline;
        info.streamKind = 2;
        auto* node = static_cast<android::DIZVideoAIColorNode*>(android::DIZVideoAIColorNode::create(&info));
        auto frame = std::make_unique<PreviewTestFrame>(7);
        // A diagonal gradient that wraps at 256: x + y = 215 gives 255 and 216 gives 0.
        frame->addInput(DIZ_FMT_NV21, uint32_t(w), uint32_t(h), 0, [](int x, int y) { return uint8_t(40 + x + y); });
        frame->addOutput(DIZ_FMT_NV21, uint32_t(w), uint32_t(h));
        ::PlatformFaceROIInfo faces{};
        faces.faceNum = 2;
        // At 1920 x 1080 this face is 480, 270, 240, 135 and the next 960, 360, 192, 108.
        faces.faces[0] = {uint32_t(w / 4), uint32_t(h / 4), uint32_t(w / 8), uint32_t(h / 8), {}};
        faces.faces[1] = {uint32_t(w / 2), uint32_t(h / 3), uint32_t(w / 10), uint32_t(h / 10), {}};
        // The detection size equals the buffer size, so scaling the faces keeps their coordinates.
        faces.fdDimensionW = w;
        faces.fdDimensionH = h;
        frame->setTagBytes(0, kFaceTag, &faces, sizeof(faces));
        if (node == nullptr || node->doInit(&frame->data) != 0) {
            state.SkipWithError("the node did not start");
        } else if (node->doProcess(&frame->data) != 0) {
            state.SkipWithError("the first frame failed");
        } else {
            timeFrames(state, node, frame->data);
        }
        releaseNode(node);
        frame.reset();
    }
    NodeTestRoot::get().clearControls();
}
BENCHMARK(BM_VideoAIColorNodeFrame)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

}  // namespace
