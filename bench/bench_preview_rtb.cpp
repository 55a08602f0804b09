// Our share of the generation-0 and generation-1 preview bokeh nodes' frame over the dual-camera
// stand-in (generation 1: its 14-entry edition) answering
// at once ("idle": no pixels read or written, journal off): doProcess of a rendered frame (records,
// input metadata, calibration, the two library calls) and of a preview-switch frame (the plain
// copy of the master). Each reports the operator new calls per frame ("allocs") and what the
// memory trace holds after the node is released ("buffers_left", "native_left"). Generation 2 runs
// over the preview dual-portrait stand-in, whose effect (a 3-tap row mean of the master in place)
// is part of its time.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocFault.h"
#include "BenchMemTrace.h"
#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "NodeTestRoot.h"
#include "RtbFrame.h"
#include "dizandroid/PropertyTable.h"
#include "rtb/v0/APSRTBNode.h"
#include "rtb/v1/APSRTBNodeV1.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace {

void quietRtbRoot() {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    registerRtbTags();
    NodeTestRoot::get().writeControl(kRtbLib, "{\"idle\": true, \"journal\": false}");
}

// Arguments: width, height; 1 for the preview switch's plain copy of the master; the generation.
void BM_RtbNodeFrame(benchmark::State& state) {
    const bool copy = state.range(2) != 0;
    const bool v1 = state.range(3) == 1;
    quietRtbRoot();
    if (v1) NodeTestRoot::get().useVariant("rtb-v1", kRtbFile);
    DIZJsonParser::clearJsonValues();
    loadRtbTuning();
    dizandroid::clearProperties();
    g_PropEnableFlag = true;
    if (copy) dizandroid::setProperty("cam.diz.preview_switch", "1");
    const int w = int(state.range(0)), h = int(state.range(1));
    {
        benchtrace::Leftovers left(state);
        android::DIZAlgoPipeline pipeline;
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_rtb";
        info.pipeline = &pipeline;
        info.streamKind = 1;
        auto* node = static_cast<android::APSRTBNode*>(v1 ? android::APSRTBNodeV1::create(&info)
                                                          : android::APSRTBNode::create(&info));
        auto frame = std::make_unique<RtbFrame>(7, w, h);
        frame->meta.cameraMetadata[0].afFocusROI = {w / 4, h / 4, 3 * w / 4, 3 * h / 4};
        frame->writeMeta();
        if (node == nullptr || node->doInit(&frame->data) != 0) {
            state.SkipWithError("the node did not start");
        } else if (node->doProcess(&frame->data) != 0 ||
                   frame->data.processDataResult.previewResult.result != (copy ? 0 : v1 ? 1 : -1)) {
            state.SkipWithError("the first frame did not take the expected road");
        } else {
            const long start = allocfault::count();
            int32_t index = 8;
            for (auto _ : state) {
                frame->data.frameNumber = index++;
                benchmark::DoNotOptimize(node->doProcess(&frame->data));
            }
            state.counters["allocs"] =
                benchmark::Counter(double(allocfault::count() - start), benchmark::Counter::kAvgIterations);
        }
        if (node != nullptr) {
            android::AlgoPreviewProcessData empty;
            node->doUninit(&empty);
            android::releaseAlgoNode(node);
        }
        frame.reset();
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    NodeTestRoot::get().clearControls();
    NodeTestRoot::get().restore(kRtbFile);
}
BENCHMARK(BM_RtbNodeFrame)
    ->Args({1920, 1080, 0, 0})
    ->Args({4000, 3000, 0, 0})
    ->Args({1920, 1080, 1, 0})
    ->Args({4000, 3000, 1, 0})
    ->Args({1920, 1080, 0, 1})
    ->Args({4000, 3000, 0, 1})
    ->Args({1920, 1080, 1, 1})
    ->Args({4000, 3000, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// Arguments: width, height. A generation-2 frame past its first (the message accepted).
void BM_RtbV2NodeFrame(benchmark::State& state) {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    registerRtbTags();
    NodeTestRoot::get().writeControl("libTZAlgoCamPreviewDualPortrait", "{\"journal\": false}");
    DIZJsonParser::clearJsonValues();
    dizandroid::clearProperties();
    const int w = int(state.range(0)), h = int(state.range(1));
    {
        benchtrace::Leftovers left(state);
        android::DIZAlgoPipeline pipeline;
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_rtb";
        info.pipeline = &pipeline;
        info.streamKind = 1;
        auto* node = static_cast<android::APSRTBNodeV2*>(android::APSRTBNodeV2::create(&info));
        auto frame = std::make_unique<RtbFrame>(7, w, h);
        if (node == nullptr || node->doInit(&frame->data) != 0) {
            state.SkipWithError("the node did not start");
        } else {
            node->m_frameNeedToSkip = 0;
            node->rtbDistanceThres[0] = 400, node->rtbDistanceThres[1] = 30;
            node->rtbLowLightTriggerIso[0] = 6000, node->rtbLowLightTriggerIso[1] = 5600;
            node->m_lastBokehMsg = 1;
            if (node->doProcess(&frame->data) != 0) {
                state.SkipWithError("the first frame failed");
            } else {
                const long start = allocfault::count();
                int32_t index = 8;
                for (auto _ : state) {
                    frame->data.frameNumber = index++;
                    benchmark::DoNotOptimize(node->doProcess(&frame->data));
                }
                state.counters["allocs"] =
                    benchmark::Counter(double(allocfault::count() - start), benchmark::Counter::kAvgIterations);
            }
        }
        if (node != nullptr) {
            android::AlgoPreviewProcessData empty;
            node->doUninit(&empty);
            android::releaseAlgoNode(node);
        }
        frame.reset();
    }
    NodeTestRoot::get().clearControls();
}
BENCHMARK(BM_RtbV2NodeFrame)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

}  // namespace
