// Benchmarks of the preview nodes' per-frame work over idle stand-in libraries (they answer
// without reading pixels, so the node's own work is measured): the scene node's doProcess, the
// face attribute node's doProcess and its result hand-off, the 10-bit to NV21 conversion the
// gesture node runs, the auto composition worker's upright RGB picture, the EIS node's frame and
// the edge filter's whole frame with either kernel, and the anti-banding and long exposure
// nodes' frames with their libraries answering at once. Each reports the operator new calls per frame
// ("allocs").
#include <benchmark/benchmark.h>
#include <system/camera_metadata.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "DIZSurfaceBuffer.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "aicomposition/APSAICompositionNode.h"
#include "antibanding/DIZAntiBandingNode.h"
#include "autocomposition/DIZAutoCompositionGeometry.h"
#include "centerstage/DIZCenterStageNode.h"
#include "dizandroid/PropertyTable.h"
#include "fad/APSFADNode.h"
#include "FusionRecords.h"
#include "rectify/DIZRectifyNode.h"
#include "DCShotRecords.h"
#include "DIZStabilisationTags.h"
#include "supereis/SuperEISSamples.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}

void* operator new(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// The private device root with idle, unjournalled scene stand-ins and an unjournalled face
// SDK; library logs off.
void quietRoot() {
    static const bool done = [] {
        g_dizInterfaceLogInfo.outputSwitch = 0;
        NodeTestRoot& root = NodeTestRoot::get();
        for (const char* lib : {"libVDPostureDetection", "libHDRDetection", "libTAVROMotionDetection", "libaisd",
                                "libaisd_fullfov", "libai_perception_scene_detect", "libTZAlgoCamGroupClassifier"})
            root.writeControl(lib, "{\"idle\": true, \"journal\": false}");
        root.writeControl("libcvface_api", "{\"journal\": false}");  // its tracker finds the drawn faces
        return true;
    }();
    (void)done;
}

// Allocations per iteration since `start`.
void reportAllocations(benchmark::State& state, uint64_t start) {
    state.counters["allocs"] =
        benchmark::Counter(double(gAllocations.load() - start), benchmark::Counter::kAvgIterations);
}

// How a node's frames run: beforeFrame runs ahead of each frame; ready (if given) is polled after
// the stream starts until the node can process; hostAsks adds the host's getEnable and
// tryProcess to each frame (a frame either declines stops the run with an error).
struct NodeFrameLoop {
    std::function<void()> beforeFrame;
    std::function<bool(android::DIZAlgoNode*)> ready;
    bool hostAsks = false;
};

// Makes the node, starts its stream with one frame (which sets the node up), then runs doProcess
// on every iteration and reports the allocations per frame.
void runNodeFrames(benchmark::State& state, const char* name, PreviewTestFrame& f, const NodeFrameLoop& loop,
                   android::DIZAlgoPipeline& pipeline) {
    android::DIZAlgoNode* node = createNode(name, &pipeline, &f.data);
    if (node == nullptr) {
        state.SkipWithError(name);
        return;
    }
    {
        android::DIZNodeDriver driver(node, &pipeline);
        driver.startStream(&f.data);
        for (int i = 0; i < 2000 && loop.ready && !loop.ready(node); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (loop.beforeFrame) loop.beforeFrame();
        const bool processed = driver.runFrame(&f.data).processed;
        const uint64_t start = gAllocations.load();
        int32_t index = 2;
        bool declined = false;
        for (auto _ : state) {
            f.data.frameNumber = index++;
            if (loop.beforeFrame) loop.beforeFrame();
            if (loop.hostAsks) declined |= !node->getEnable(&f.data) || !node->tryProcess(&f.data);
            benchmark::DoNotOptimize(node->doProcess(&f.data));
        }
        reportAllocations(state, start);
        if (!processed || declined) state.SkipWithError("a frame was declined");
        driver.stopStream(&f.data);
    }
    android::releaseAlgoNode(node);
}

void runNodeFrames(benchmark::State& state, const char* name, PreviewTestFrame& f,
                   const std::function<void()>& beforeFrame = {}) {
    android::DIZAlgoPipeline pipeline;
    NodeFrameLoop loop;
    loop.beforeFrame = beforeFrame;
    runNodeFrames(state, name, f, loop, pipeline);
}

std::unique_ptr<PreviewTestFrame> sceneFrame(uint32_t w, uint32_t h, uint32_t format) {
    auto f = std::make_unique<PreviewTestFrame>(1);
    f->addInput(format, w, h, 19, [h](int, int y) { return uint8_t(y < int(h) / 2 ? 250 : 10); });
    f->addOutput(format, w, h);
    f->setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{1});
    f->setAndroidTag(-1, ANDROID_LENS_FACING, std::vector<uint8_t>{1});
    return f;
}

// Arguments: width, height, 1 for P010.
void BM_SceneNodeProcess(benchmark::State& state) {
    quietRoot();
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    auto f = sceneFrame(w, h, state.range(2) != 0 ? DIZ_FMT_P010 : DIZ_FMT_NV21);
    android::DIZAlgoPipeline pipeline;
    android::DIZAlgoNode* node = createNode("preview_asd", &pipeline, &f->data);
    if (node == nullptr) {
        state.SkipWithError("no scene node");
        return;
    }
    {
        android::DIZNodeDriver driver(node, &pipeline);
        driver.startStream(&f->data);
        driver.runFrame(&f->data);  // the first processed frame initialises the libraries
        const uint64_t start = gAllocations.load();
        int32_t index = 2;
        for (auto _ : state) {
            f->data.frameNumber = index++;
            f->data.params176.clear();
            benchmark::DoNotOptimize(node->doProcess(&f->data));
        }
        reportAllocations(state, start);
        if (!f->result("asd_scene_value")) state.SkipWithError("the frames were not analysed");
        driver.stopStream(&f->data);
    }
    android::releaseAlgoNode(node);
}
BENCHMARK(BM_SceneNodeProcess)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({4000, 3000, 0})
    ->Args({4000, 3000, 1})
    ->Unit(benchmark::kMicrosecond);

constexpr uint32_t kFaceW = 1280, kFaceH = 960;  // the preview stride and scanline (64-aligned) fit

// A face attribute node whose engine is ready, over a frame with n drawn faces.
struct FadBench {
    explicit FadBench(int faces) : frame(std::make_unique<PreviewTestFrame>(0)) {
        quietRoot();
        frame->addInput(DIZ_FMT_NV21, kFaceW, kFaceH, 0, [faces](int x, int y) {
            for (int i = 0; i < faces; ++i) {
                const int x0 = 100 + 280 * i, y0 = 200;
                if (x >= x0 && x < x0 + 160 && y >= y0 && y < y0 + 160) return uint8_t(220);
            }
            return uint8_t(30);
        });
        frame->addOutput(DIZ_FMT_NV21, kFaceW, kFaceH);
        frame->setTag(0, "com.tavro.facebeauty.level", std::vector<int32_t>{3});
        node = createNode("preview_fad", &pipeline, &frame->data);
        if (node == nullptr) return;
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        driver->startStream(&frame->data);
        for (int i = 0; i < 400 && !node->getEnable(&frame->data); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        driver->runFrame(&frame->data);
    }
    ~FadBench() {
        if (node == nullptr) return;
        driver->stopStream(&frame->data);
        driver.reset();
        android::releaseAlgoNode(node);
    }
    bool ready() { return node != nullptr && node->getEnable(&frame->data); }

    std::unique_ptr<PreviewTestFrame> frame;
    android::DIZAlgoPipeline pipeline;
    android::DIZAlgoNode* node = nullptr;
    std::unique_ptr<android::DIZNodeDriver> driver;
};

// Argument: faces drawn.
void BM_FaceAttributeProcess(benchmark::State& state) {
    FadBench b(int(state.range(0)));
    if (!b.ready()) {
        state.SkipWithError("face engine not ready");
        return;
    }
    const uint64_t start = gAllocations.load();
    int32_t index = 1;
    for (auto _ : state) {
        b.frame->data.frameNumber = index++;
        benchmark::DoNotOptimize(b.node->doProcess(&b.frame->data));
    }
    reportAllocations(state, start);
    if (android::APSFADNode::queueSize() == 0) state.SkipWithError("no face results");
}
BENCHMARK(BM_FaceAttributeProcess)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The consumer's read. Argument 0: after each processed frame, with the result of the frame
// the lag (two frames) back in the queue. Argument 1: the node has stalled with no more results
// than the lag, so each read waits for it (four 5 ms naps) and then republishes the last one.
void BM_FillFaceData(benchmark::State& state) {
    FadBench b(1);
    if (!b.ready()) {
        state.SkipWithError("face engine not ready");
        return;
    }
    const bool stalled = state.range(0) != 0;
    android::AlgoPreviewProcessData& d = b.frame->data;
    for (int32_t i = 1; i <= 3; ++i) {
        d.frameNumber = i;
        b.node->doProcess(&d);
    }
    d.frameNumber = 4;  // takes frame 2's result and keeps frames 2 and 3
    android::APSFADNode::fillFaceData(&d);
    if (android::APSFADNode::queueSize() != 2) {
        state.SkipWithError("unexpected queue");
        return;
    }
    int32_t index = 4;
    int answer = 0;
    for (auto _ : state) {
        if (stalled) {
            d.frameNumber = 5;
        } else {
            state.PauseTiming();
            d.frameNumber = index++;
            b.node->doProcess(&d);
            state.ResumeTiming();
        }
        answer = android::APSFADNode::fillFaceData(&d);
    }
    if (answer != 0) state.SkipWithError("the consumer was not served");
}
BENCHMARK(BM_FillFaceData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The gesture node's conversion of a 10-bit frame to NV21 (64-aligned strides).
void BM_P010ToNv21(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const int stride = (w + 63) / 64 * 64, scanline = (h + 63) / 64 * 64;
    std::vector<uint8_t> src(size_t(stride) * 2 * scanline * 3 / 2, 0x40), dst(size_t(stride) * scanline * 3 / 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DIZFormatConverter::p010MSB2NV21(src.data(), dst.data(), w, h, stride * 2,
                                                                          scanline, stride, scanline));
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 3);
}
BENCHMARK(BM_P010ToNv21)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

// The auto composition worker's own share of a pass: the NV12 image turned into the upright RGB
// picture for the library, and the recomposition of its box.
void BM_AutoCompositionPicture(benchmark::State& state) {
    const unsigned w = unsigned(state.range(0)), h = unsigned(state.range(1));
    std::vector<uint8_t> nv12(size_t(w) * h * 3 / 2, 128), rgb(size_t(w) * h * 3);
    const uint64_t before = gAllocations.load();
    for (auto _ : state) {
        int pw = int(w), ph = int(h);
        android::nv12ToRgbAndRotate(w, h, nv12.data(), 0, &pw, &ph, rgb.data());
        android::RectCoordinate_t box{uint32_t(pw) / 3, uint32_t(ph) / 3, uint32_t(pw) / 5, uint32_t(ph) / 5};
        benchmark::DoNotOptimize(android::processCompositionRect(&box, pw, ph));
        benchmark::DoNotOptimize(rgb.data());
    }
    reportAllocations(state, before);
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 3);
}
BENCHMARK(BM_AutoCompositionPicture)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMillisecond);
// The EIS node's share of a frame over the idle engine: preview (in place) and the video
// steady state (the exchange with the oldest of three held records). Arguments: width, height,
// 1 for video.
void BM_EisNodeFrame(benchmark::State& state) {
    static const bool quiet = [] {
        g_dizInterfaceLogInfo.outputSwitch = 0;
        NodeTestRoot::get().writeControl("libarc_sateis", "{\"idle\": 1, \"journal\": false, \"queue_count\": 3}");
        return true;
    }();
    (void)quiet;
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    const bool video = state.range(2) != 0;
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    for (int i = 0; i < 4; ++i) {
        frames.push_back(std::make_unique<PreviewTestFrame>(i));
        frames.back()->addInput(DIZ_FMT_NV21, w, h);
        frames.back()->addOutput(DIZ_FMT_NV21, w, h);
        frames.back()->data.videoProcessFlag = 1;
    }
    android::DIZAlgoPipeline pipeline;
    android::DIZAlgoNode* node = createNode(video ? "preview_video_eis" : "preview_eis", &pipeline, &frames[0]->data);
    if (node == nullptr) {
        state.SkipWithError("no EIS node");
        return;
    }
    {
        android::DIZNodeDriver driver(node, &pipeline);
        driver.startStream(&frames[0]->data);
        if (video)
            for (int i = 0; i < 3; ++i) node->doProcess(&frames[size_t(i)]->data);
        android::AlgoPreviewProcessData* arriving = &frames[3]->data;
        const uint64_t start = gAllocations.load();
        int status = 0;
        for (auto _ : state) status |= node->doProcess(arriving);
        reportAllocations(state, start);
        if (status != 0) state.SkipWithError("a frame was not handed on");
        android::AlgoPreviewProcessData empty;
        driver.stopStream(&empty);
    }
    android::releaseAlgoNode(node);
}
BENCHMARK(BM_EisNodeFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({4000, 3000, 0})
    ->Args({4000, 3000, 1})
    ->Unit(benchmark::kMicrosecond);

// The frame-rate conversion node's share of a recorded frame once both queues are full: the
// frame passes on with a marker record for the host. One record stands for every frame queued
// (no pixel is touched while recording). Arguments: width, height.
void BM_FrcNodeFrame(benchmark::State& state) {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    auto f = std::make_unique<PreviewTestFrame>(1);
    f->addInput(DIZ_FMT_NV21, w, h);
    f->data.inputImages[0].detachedFormBQ = 1;
    f->data.extraImages.push_back(f->data.inputImages[0]);
    f->setParam("intelligent_fps_range", "30");
    android::DIZAlgoPipeline pipeline;
    android::DIZAlgoNode* node = createNode("preview_video_frc", &pipeline, &f->data);
    if (node == nullptr) {
        state.SkipWithError("no frame-rate conversion node");
        return;
    }
    {
        android::DIZNodeDriver driver(node, &pipeline);
        driver.startStream(&f->data);
        while (node->doProcess(&f->data) != 0) {
        }
        const uint64_t start = gAllocations.load();
        int status = 0;
        for (auto _ : state) status |= node->doProcess(&f->data);
        reportAllocations(state, start);
        if (status != 0) state.SkipWithError("a frame was kept");
        pipeline.clearHandBacks();
        driver.stopStream(&f->data);
    }
    android::releaseAlgoNode(node);
}
BENCHMARK(BM_FrcNodeFrame)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

// The super EIS node's share of a frame over the stand-in engine (journal off): the metadata and
// samples step and the preview exchange (one frame late) or the video steady state (the exchange
// with the oldest of three held records). Each frame carries a new gyro frame time. Arguments:
// width, height, 1 for video.
void BM_SuperEisNodeFrame(benchmark::State& state) {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    android::registerStabilisationVendorTags();
    NodeTestRoot::get().writeControl("libEIS", "{\"journal\": false}");
    NodeTestRoot::get().writeControl("libhyperlapse", "{\"journal\": false}");
    dizandroid::setProperty("foto.frame_count", "3");
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    const bool video = state.range(2) != 0;
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    for (int i = 0; i < 5; ++i) {
        frames.push_back(std::make_unique<PreviewTestFrame>(i));
        frames.back()->addInput(DIZ_FMT_NV21, w, h);
        frames.back()->addOutput(DIZ_FMT_NV21, w, h);
        frames.back()->data.streamKind = video ? 10 : 9;
        android::EisGyroBlob gyro = {};
        gyro.count = 20;
        gyro.frameTime = uint64_t(i + 1);
        frames.back()->setTagBytes(0, "com.tavro.camera.gyro.value.gyrotoeis", &gyro, sizeof(gyro));
    }
    android::DIZAlgoPipeline pipeline;
    android::DIZAlgoNode* node =
        createNode(video ? "preview_video_supereis" : "preview_supereis", &pipeline, &frames[0]->data);
    if (node == nullptr) {
        state.SkipWithError("no super EIS node");
        return;
    }
    {
        android::DIZNodeDriver driver(node, &pipeline);
        driver.startStream(&frames[0]->data);
        for (int i = 1; i < 4; ++i) node->doProcess(&frames[size_t(i)]->data);
        android::AlgoPreviewProcessData* arriving = &frames[4]->data;
        void* tag = nullptr;
        int status = 0;
        uint64_t frameTime = 100;
        const uint64_t start = gAllocations.load();
        for (auto _ : state) {
            // The frame time travels with the exchanged input entry: set it on the arriving one.
            android::DIZMetadata::getMetadata(arriving->inputImages[0].metadata, arriving->vendorTagMap,
                                              "com.tavro.camera.gyro.value.gyrotoeis", &tag);
            if (tag != nullptr) static_cast<android::EisGyroBlob*>(tag)->frameTime = ++frameTime;
            status |= node->doProcess(arriving);
        }
        reportAllocations(state, start);
        if (status != 0) state.SkipWithError("a frame was not handed on");
        android::AlgoPreviewProcessData empty;
        driver.stopStream(&empty);
    }
    android::releaseAlgoNode(node);
    dizandroid::setProperty("foto.frame_count", "");
}
BENCHMARK(BM_SuperEisNodeFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({4000, 3000, 0})
    ->Args({4000, 3000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The edge filter's whole frame (lock, Sobel, marking, hand-on) over a frame of bars. Arguments:
// width, height, 1 for P010, 1 for the NEON kernels.
void BM_EdgeFilterNodeProcess(benchmark::State& state) {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    auto f = std::make_unique<PreviewTestFrame>(1);
    f->addInput(state.range(2) != 0 ? DIZ_FMT_P010 : DIZ_FMT_NV21, w, h, 0,
                [](int x, int) { return uint8_t((x / 32) % 2 ? 200 : 20); });
    f->addOutput(DIZ_FMT_NV21, 16, 16);
    dizandroid::setProperty("persist.vendor.camera.edge.neon", state.range(3) != 0 ? "1" : "0");
    runNodeFrames(state, "preview_edge_filter", *f);
    dizandroid::clearProperties();
}
BENCHMARK(BM_EdgeFilterNodeProcess)
    ->Args({1920, 1080, 0, 1})
    ->Args({1920, 1080, 0, 0})
    ->Args({1920, 1080, 1, 1})
    ->Args({4000, 3000, 0, 1})
    ->Args({4000, 3000, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// The video watermark node's frame with the library answering at once (a 64 x 32 bitmap):
// lock, format and orientation choice, image records, and the hand-over. Arguments: width,
// height, 1 for the copy into a surface buffer of another stride (else the exchange).
void BM_WaterMarkNodeFrame(benchmark::State& state) {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    const bool surfaceCopy = state.range(2) != 0;
    std::vector<uint8_t> bitmap(64 * 32 * 3 / 2, 200);
    auto f = std::make_unique<PreviewTestFrame>(1);
    f->addInput(DIZ_FMT_NV21, w, h, 0, [](int, int) { return uint8_t(40); });
    f->addOutput(DIZ_FMT_NV21, w, h);
    f->data.watermarkWidth = 64;
    f->data.watermarkHeight = 32;
    f->data.sloganBuffer = bitmap.data();
    f->setParam("video_watermark_enable", "1");
    void* surface = f->makeBuffer(DIZ_FMT_NV21, w, h, w + 64);
    if (surfaceCopy) f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
    runNodeFrames(state, "video_watermark_process_on_input", *f, [&] {
        if (surfaceCopy) android::DizSurfaceBufScript::push(surface);
    });
    android::DizSurfaceBufScript::reset();
}
BENCHMARK(BM_WaterMarkNodeFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({4000, 3000, 0})
    ->Args({4000, 3000, 1})
    ->Unit(benchmark::kMicrosecond);

// The preview face beauty node's frame on the outside-app path with the library answering at
// once: the parameter text, the lock, the platform face rectangles scaled to the image, the
// strengths of the eleven features and the library records. Arguments: width, height.
void BM_FaceBeautyNodeFrame(benchmark::State& state) {
    static const bool quiet = [] {
        g_dizInterfaceLogInfo.outputSwitch = 0;
        NodeTestRoot::get().writeControl("libFaceBeautyPre", "{\"journal\": false}");
        return true;
    }();
    (void)quiet;
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    auto f = std::make_unique<PreviewTestFrame>(1);
    f->data.cameraId = 1;
    f->addInput(DIZ_FMT_NV21, w, h, 0, [](int, int) { return uint8_t(40); });
    f->setParam("diz_facebeauty_params", text);
    auto faces = std::make_unique<android::PlatformFaceROIInfo>();
    faces->ROICount = 2;
    faces->fdDimensionW = 640;
    faces->fdDimensionH = 480;
    faces->faces[0] = {1, 0, 100, 100, 120, 120};
    faces->faces[1] = {2, 0, 300, 200, 100, 100};
    f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), sizeof(*faces));
    runNodeFrames(state, "preview_fb", *f);
}
BENCHMARK(BM_FaceBeautyNodeFrame)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

// The rectify node's own share of a corrected frame around the engine call: the ten faces scaled
// from the sensor to the image and back into the metadata, and the two engines' image records.
void BM_RectifyFrameShare(benchmark::State& state) {
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    camera_metadata_t* meta = allocate_camera_metadata(4, 1024);
    std::vector<int32_t> rects;
    for (int i = 0; i < 10; ++i) rects.insert(rects.end(), {400 + i, 300, 800, 600});
    add_camera_metadata_entry(meta, ANDROID_STATISTICS_FACE_RECTANGLES, rects.data(), rects.size());
    DizBufferPlanes planes;
    planes.format = 17;
    planes.width = w;
    planes.height = h;
    planes.planeCount = 2;
    std::vector<uint8_t> pixels(size_t(w) * h * 3 / 2);
    planes.planes[0].data = pixels.data();
    planes.planes[0].rowStride = w;
    planes.planes[1].data = pixels.data() + size_t(w) * h;
    planes.planes[1].rowStride = w;
    android::DIZRectifyNode node;
    int32_t faceRects[40] = {};
    android::__tag_ARC_DC_FACE faces;
    faces.rects = faceRects;
    int32_t index = 1;
    const uint64_t before = gAllocations.load();
    for (auto _ : state) {
        node.prepareFaceInfo(meta, {int32_t(w), int32_t(h)}, {4000, 3000}, &faces, index);
        android::fusion::ASVLOffscreen arc;
        node.rectifyPrepareImage(planes, arc);
        dcshot::WDCImage own;
        node.rectifyPrepareImage(planes, own);
        node.updataROI(meta, &faces, {int32_t(w), int32_t(h)}, {4000, 3000}, index);
        ++index;
        benchmark::DoNotOptimize(arc);
        benchmark::DoNotOptimize(own);
    }
    reportAllocations(state, before);
    free_camera_metadata(meta);
}
BENCHMARK(BM_RectifyFrameShare)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

// A centre stage frame over the stand-in crop library, the output of another format than the
// input (the library writes the backup buffer, which the node converts into the output), ten
// faces, a body and the track region carried into the reframed picture. The node's own share is
// the conversion and the region bookkeeping; the operator new calls per frame are all ours.
void BM_CenterStageFrame(benchmark::State& state) {
    static const bool quiet = [] {
        g_dizInterfaceLogInfo.outputSwitch = 0;
        NodeTestRoot::get().writeControl("libRuviCentorStage", "{\"journal\": false}");
        return true;
    }();
    (void)quiet;
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    // Two frames in turn, so that each frame's metadata block is new to the node.
    std::unique_ptr<PreviewTestFrame> frames[2];
    for (int i = 0; i < 2; ++i) {
        auto& f = frames[i];
        f = std::make_unique<PreviewTestFrame>(i);
        f->addInput(DIZ_FMT_NV21, w, h);
        f->addOutput(DIZ_FMT_YCBCR_420_888, w, h);
        f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 4000, 3000});
        std::vector<int32_t> rects;
        for (int k = 0; k < 10; ++k) rects.insert(rects.end(), {1000 + 10 * k, 600, 1400, 1100});
        f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, rects);
        f->setTag<int32_t>(0, "com.tavro.sod.follow.track.data",
                           {0, int32_t(w / 4), int32_t(h / 4), int32_t(3 * w / 4), int32_t(3 * h / 4)});
        f->setTag<int32_t>(0, "com.tavro.sod.follow.detect.region", {1, 800, 400, 1600, 1200});
        f->setTag<int32_t>(0, "com.tavro.sod.track.region", {800, 400, 1600, 1200});
    }
    android::DIZAlgoPipeline pipeline;
    android::DIZAlgoNode* node = createNode("preview_center_stage", &pipeline, &frames[0]->data);
    if (node == nullptr) {
        state.SkipWithError("no centre stage node");
        return;
    }
    {
        android::DIZNodeDriver driver(node, &pipeline);
        driver.startStream(&frames[0]->data);
        node->doProcess(&frames[1]->data);  // initialises the library and allocates the backup buffer
        const uint64_t start = gAllocations.load();
        int status = 0;
        size_t next = 0;
        for (auto _ : state) status |= node->doProcess(&frames[next++ % 2]->data);
        reportAllocations(state, start);
        if (status != 0) state.SkipWithError("a frame failed");
        android::AlgoPreviewProcessData empty;
        driver.stopStream(&empty);
    }
    android::releaseAlgoNode(node);
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 3 / 2);
}
BENCHMARK(BM_CenterStageFrame)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

// An AI composition frame (all ours): five persons of face, head, upper half and whole body and
// one second-family subject grouped, followed, framed and published, with face and body
// smoothing on; the frames' indexes advance so no frame repeats.
void BM_AiCompositionFrame(benchmark::State& state) {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    dizandroid::setProperty("persist.vendor.camera.body.smooth", "1");
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    PreviewTestFrame f(1);
    f.addInput(DIZ_FMT_NV21, w, h);
    f.addOutput(DIZ_FMT_NV21, w, h);
    f.setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 4000, 3000});
    f.setAndroidTag<int32_t>(0, ANDROID_JPEG_ORIENTATION, {0});
    f.setParam("ai_composition_open", "true");
    android::CompositionMultiObject objects;
    const auto add = [&objects](uint32_t id, uint32_t type, uint32_t x, uint32_t y, uint32_t side) {
        android::ROIData& o = objects.objects[objects.count++];
        o.id = id;
        o.type = type;
        o.rect = {x, y, side, side};
    };
    for (uint32_t p = 0; p < 5; ++p) {
        const uint32_t x = 500 + 600 * p;
        add(p + 1, 4, x + 40, 900, 120);
        add(p + 1, 3, x + 20, 880, 160);
        add(p + 1, 10, x, 860, 400);
        add(p + 1, 2, x, 860, 900);
    }
    add(9, 8, 1800, 400, 300);
    f.setTagBytes(0, "com.tavro.multiobjects.objectinfo", &objects, sizeof(objects));
    android::APSAICompositionNode node;
    const uint64_t start = gAllocations.load();
    for (auto _ : state) {
        ++f.data.frameNumber;
        f.data.params176.clear();
        node.processCompositionRect(&f.data, 0);
    }
    reportAllocations(state, start);
    dizandroid::clearProperties();
}
BENCHMARK(BM_AiCompositionFrame)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

// The anti-banding node's frame with the library answering at once: the host's enable decision
// (exposure window, platform flicker, parameters, memory, format), the lock, the image record,
// the library's timestamp and the hand-on. Arguments: width, height.
void BM_AntibandingNodeFrame(benchmark::State& state) {
    static const bool quiet = [] {
        g_dizInterfaceLogInfo.outputSwitch = 0;
        NodeTestRoot::get().writeControl(
            "libarcsoft_preview_antibanding",
            R"({"journal": false, "status": {"AntiBanding_Preview_Process_TimeStamp": 0, "AntiBanding_Preview_Process": 0}})");
        return true;
    }();
    (void)quiet;
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    auto f = std::make_unique<PreviewTestFrame>(1);
    f->addInput(DIZ_FMT_NV21, w, h, 0, [](int, int y) { return uint8_t(y % 2 == 0 ? 60 : 100); });
    f->addOutput(DIZ_FMT_NV21, w, h);
    f->setAndroidTag<int64_t>(0, ANDROID_SENSOR_EXPOSURE_TIME, {5000000});
    DizHostAnswers::setSystemMemInfo("MemAvailable", 4000000);  // above the low memory threshold
    android::DIZAlgoPipeline pipeline;
    NodeFrameLoop loop;
    loop.ready = [](android::DIZAlgoNode* node) { return static_cast<android::DIZAntibandingNode*>(node)->initDone(); };
    loop.hostAsks = true;
    runNodeFrames(state, "preview_antibanding", *f, loop, pipeline);
    DizHostAnswers::reset();
}
BENCHMARK(BM_AntibandingNodeFrame)->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);

// The long exposure node's frame inside a running sequence with the engine answering at once: the
// host's asks (the sequence switch; the gyro count between sequences), the tags and tuning keys,
// the input and output records from the locked planes and the engine calls. Arguments: width,
// height, 1 for the capture pipeline (frames added, no preview).
void BM_LongExposureNodeFrame(benchmark::State& state) {
    static const bool quiet = [] {
        g_dizInterfaceLogInfo.outputSwitch = 0;
        const char* answers = R"({"journal": false, "status": {"ARC_PT_AddFrame": 0, "ARC_PT_GetPreview": 0}})";
        NodeTestRoot::get().writeControl("libarcsoft_long_exposure_preview", answers);
        NodeTestRoot::get().writeControl("libarcsoft_long_exposure_capture", answers);
        return true;
    }();
    (void)quiet;
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    auto f = std::make_unique<PreviewTestFrame>(1);
    f->addInput(DIZ_FMT_NV21, w, h, 0, [](int, int) { return uint8_t(40); });
    f->setParam("long_exposure_capture_enable", "true");
    f->setTag<float>(0, "com.tavro.gyroSqrCutom", {0.001f});
    android::DIZAlgoPipeline preview;
    android::DIZAlgoPipeline capture{"pipeline_capture"};
    NodeFrameLoop loop;
    loop.hostAsks = true;
    runNodeFrames(state, "preview_long_exposure", *f, loop, state.range(2) != 0 ? capture : preview);
}
BENCHMARK(BM_LongExposureNodeFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({4000, 3000, 0})
    ->Args({4000, 3000, 1})
    ->Unit(benchmark::kMicrosecond);
