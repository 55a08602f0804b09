// The bokeh contexts' multi-frame denoise engine on the stand-in dual-camera blurless library:
// binding, the base frame (sharpest, named, outside the burst, none), faces scaled into the
// frame, the merge of the burst on the worker, both generations' waits, a run without an
// instance, and the buffers released through destroy.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"
#include "standin_root.h"
#include "standin_rt.h"

using namespace android;

namespace {

constexpr int kW = 64, kH = 48, kBytes = kW * kH * 3 / 2;
constexpr const char* kLib = "libVDDualCameraBlurlessAPI";

// A textured scene (a checkerboard of 4-pixel cells) blurred by radius blur, plus noise of
// sigma seeded per frame.
std::vector<uint8_t> scene(int blur, double sigma, unsigned seed) {
    std::vector<uint8_t> f(kBytes, 128);
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    auto clean = [](int x, int y) { return ((x / 4 + y / 4) % 2) != 0 ? 200.0 : 60.0; };
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            double sum = 0;
            int n = 0;
            for (int dx = -blur; dx <= blur; ++dx) {
                sum += clean(std::clamp(x + dx, 0, kW - 1), y);
                ++n;
            }
            const double v = std::round(sum / n + (sigma > 0 ? noise(gen) : 0.0));
            f[static_cast<size_t>(y * kW + x)] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
        }
    }
    return f;
}

double residual(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double s = 0;
    for (int i = 0; i < kW * kH; ++i) s += (a[i] - b[i]) * static_cast<double>(a[i] - b[i]);
    return std::sqrt(s / (kW * kH));
}

DizBufferPlanes planesOf(std::vector<uint8_t>& f) {
    DizBufferPlanes p;
    p.format = 17;
    p.width = kW;
    p.height = kH;
    p.size = kBytes;
    p.planes[0].data = f.data();
    p.planes[0].rowStride = kW;
    p.planes[0].scanline = kH;
    p.planes[1].data = f.data() + kW * kH;
    p.planes[1].rowStride = kW;
    p.planes[1].scanline = kH / 2;
    return p;
}

class BokehMdEngine : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = dizfs::deviceRoot();
        dizfs::setDeviceRoot(root_.root());
        std::memset(static_cast<void*>(&engine_), 0, sizeof(engine_));
        std::memset(static_cast<void*>(&bokeh_), 0, sizeof(bokeh_));
        meta_ = std::make_unique<BokehMetaData>();
        std::memset(static_cast<void*>(meta_.get()), 0, sizeof(BokehMetaData));
        request_.pParamsHolder = &params_;
        bokeh_.denoiseParam = {800, 2, 3, 1.5f, 4, 5, 6, 25, 7, 8};
        bokeh_.iso_value = 800;
        baseline_ = DIZMemTrace::outstanding().count;
        log_.take();
    }
    void TearDown() override {
        if (engine_.libHandle != nullptr) {
            bokehMdDestoryEngine(&engine_);
            bokehMdDeinit(&engine_);
            bokehMdUnloadLibrary(&engine_);
        }
        request_.pParamsHolder = nullptr;
        dizfs::setDeviceRoot(saved_);
    }

    void bind(bool v1 = false) {
        ASSERT_EQ(0, v1 ? bokehMdLoadLibraryV1(&engine_) : bokehMdLoadLibrary(&engine_));
        ASSERT_EQ(0, v1 ? bokehMdInitV1(&engine_) : bokehMdInit(&engine_));
    }

    // Set-up and start on the frames (request frame count = 2 x frames, as with a slave half).
    int start(int ref = -1) {
        planes_.clear();
        for (auto& f : frames_) planes_.push_back(planesOf(f));
        request_.frameNum = static_cast<int>(frames_.size()) * 2;
        bokehv1::BokehParam v1{};
        v1.iso = bokeh_.iso_value;
        v1.denoiseParam = bokeh_.denoiseParam;
        BokehMdParam* p = engine_.generation1 ? bokehMdAllocSetupParamV1(&v1, &request_, meta_.get(), planes_)
                                              : bokehMdAllocSetupParam(&bokeh_, &request_, meta_.get(), planes_);
        engine_.refIndex = ref;
        const int rc = bokehMdDoDenoise(&engine_, p, meta_.get(), &request_);
        bokehMdFreeParam(p);
        return rc;
    }
    std::vector<uint8_t> output() const {
        return std::vector<uint8_t>(engine_.outBuffer, engine_.outBuffer + engine_.outSize);
    }

    size_t logged(const std::string& text) {
        for (LogLine& l : log_.take()) lines_.push_back(l.text);
        return static_cast<size_t>(
            std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
    }
    // Lines whose message is exactly text.
    size_t said(const std::string& text) {
        logged(text);
        return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
            const std::optional<std::string> m = messageAt(l);
            return m && *m == text;
        }));
    }
    // Messages that contain text.
    std::vector<std::string> messagesWith(const std::string& text) {
        logged(text);
        std::vector<std::string> out;
        for (const std::string& l : lines_) {
            const std::optional<std::string> m = messageAt(l);
            if (m && m->find(text) != std::string::npos) out.push_back(*m);
        }
        return out;
    }
    size_t journaled(const std::string& text) {
        size_t n = 0;
        for (const std::string& l : journalLines(kLib))  // the library's calls, the loader's lines aside
            n += l.rfind("dl", 0) != 0 && l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    void expectReleased() {
        bokehMdDestoryEngine(&engine_);
        EXPECT_EQ(engine_.outBuffer, nullptr);
        EXPECT_EQ(engine_.inputs, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding().count, baseline_) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kLib), 0);
    }

    StandinRoot root_;
    std::string saved_;
    LogMasksOn masks_;
    LogCapture log_;
    std::vector<std::string> lines_;
    multiframeDenoiseEngine engine_;
    BokehParam bokeh_;
    std::unique_ptr<BokehMetaData> meta_;
    DIZParamsHolder params_;
    AlgoProcessData request_{};
    std::vector<std::vector<uint8_t>> frames_;
    std::vector<DizBufferPlanes> planes_;
    size_t baseline_ = 0;
};

TEST_F(BokehMdEngine, SharpestFrameIsTheBaseAndTheBurstIsAveraged) {
    bind();
    // Eight frames of noise sigma 8; frame 5 is the only unblurred one.
    for (int i = 0; i < 8; ++i) frames_.push_back(scene(i == 5 ? 0 : 2, 8.0, 100u + static_cast<unsigned>(i)));
    const std::vector<std::vector<uint8_t>> before = frames_;
    bokehMdPrepareDebug(&engine_, 3, 77);  // a mode without dumps
    ASSERT_EQ(0, start());
    EXPECT_EQ(engine_.refIndex, 5);
    // The image description (NV21 as 8, 64 x 48, no padding, 8 frames, little-endian words) on 4 cores.
    EXPECT_EQ(journaled("record DcBlurlessInitConfig 24 080000004000000030000000000000000000000008000000"), 1u);
    EXPECT_EQ(journaled("cores 4 useDsp 0"), 1u);
    ASSERT_EQ(1, bokehMdWaitForRoutineDone(&engine_));
    EXPECT_EQ(frames_, before);  // the burst is read only
    EXPECT_EQ(journaled("VDDualCameraBlurless_GetSharpness"), 8u);
    EXPECT_EQ(engine_.outSize, kBytes);
    EXPECT_EQ(engine_.block.baseFrame, 5);
    EXPECT_EQ(engine_.block.luminanceNoiseReduction, 2);
    EXPECT_EQ(engine_.block.skinNoiseReductionStrength, 8);
    EXPECT_FLOAT_EQ(engine_.block.sharpen, 1.5f);
    // The base frame is the engine's own copy; the others are used in place.
    EXPECT_NE(engine_.inputs[5], frames_[5].data());
    EXPECT_EQ(engine_.inputs[4], frames_[4].data());
    // The merge: the mean of the eight frames, its noise far below one frame's.
    const std::vector<uint8_t> out = output();
    std::vector<uint8_t> mean(kBytes);
    for (int k = 0; k < kBytes; ++k) {
        int s = 0;
        for (const auto& f : frames_) s += f[k];
        mean[k] = static_cast<uint8_t>((s + 4) / 8);
    }
    EXPECT_LE(residual(out, mean), 1.0);
    // Against the noise-free burst's mean: well under half one frame's noise (1/sqrt(8)).
    std::vector<uint8_t> cleanMean(kBytes);
    const std::vector<uint8_t> sharp = scene(0, 0, 0), blurred = scene(2, 0, 0);
    for (int k = 0; k < kBytes; ++k) cleanMean[k] = static_cast<uint8_t>((7 * blurred[k] + sharp[k] + 4) / 8);
    EXPECT_LT(residual(out, cleanMean), residual(frames_[0], blurred) * 0.5);
    EXPECT_EQ(1u, logged("final lnr: 2, cnr: 3, sharpen: 1.50, brightening: 4, cb: 5, monr: 6, sharpTh: 25, fnrs: 7, snrs: 8"));
    EXPECT_EQ(1u, logged("VDDualCameraBlurless luminanceNoiseReduction:2.000000 chromaNoiseReduction:3.000000"));
    // The worker's line names every field of the block the library gets, each from its tuning value.
    const std::vector<std::string> block = messagesWith("VDDualCameraBlurless luminanceNoiseReduction:");
    ASSERT_EQ(block.size(), 1u);
    for (const char* field : {" sharpen:1.5", " brightening:4 ", " colorBoost:5 ", " movingObjectNoiseRemoval:6 ",
                              " inputSharpnessThreshold:25 ", " allocate:0 ", " baseFrame:5 ",
                              " faceNoiseReductionStrength:7.000000 ", " skinNoiseReductionStrength:8.000000"})
        EXPECT_NE(block[0].find(field), std::string::npos) << field << " in " << block[0];
    // Each frame's luma and chroma plane addresses, in that order.
    for (size_t i = 0; i < frames_.size(); ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "inputYBuffers[i]:%p inputUVBuffers[i]:%p", static_cast<void*>(frames_[i].data()),
                      static_cast<void*>(frames_[i].data() + kW * kH));
        EXPECT_EQ(1u, logged(line)) << line;
    }
    // The set-up counts the burst it takes.
    EXPECT_EQ(1u, logged("md_param->frame_count:8"));
    expectReleased();
    // Destroy clears the run's sizes, flags, dump fields and block.
    EXPECT_EQ(engine_.outSize, 0);
    EXPECT_EQ(engine_.frameCount, 0);
    EXPECT_EQ(engine_.sync.done, 0);
    EXPECT_EQ(engine_.debugMode, 0);
    EXPECT_EQ(engine_.captureId, 0u);
    EXPECT_EQ(engine_.block.baseFrame, 0);
    EXPECT_EQ(engine_.block.skinNoiseReductionStrength, 0);
    EXPECT_EQ(1u, logged("bokeh_md free buffers"));
    EXPECT_EQ(1u, logged("bokeh_md freed buffers"));
}

TEST_F(BokehMdEngine, BaseFrameEdgeCases) {
    struct Case {
        const char* name;
        int ref;
        const char* control;  // scripted sharpness by frame
        int base;
        unsigned sharpnessCalls;
        bool copied;  // the base frame was copied
    } cases[] = {
        {"named frame 2", 2, "{}", 2, 0, true},
        {"tie keeps the earlier", -1, R"({"sharpness": [3, 9, 9, 1]})", 1, 4, true},
        {"all at -1 or below", -1, R"({"sharpness": [-1, -2, -5, -1]})", -1, 4, false},
        {"named past the burst", 4, R"({"sharpness": [1, 2, 7, 1]})", 2, 4, true},
        {"named below -1", -3, R"({"sharpness": [8, 2, 7, 1]})", 0, 4, true},
    };
    bind();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_.writeControl(kLib, c.control);
        standin_journal_clear(kLib);
        frames_.assign(4, scene(1, 2.0, 7));
        ASSERT_EQ(0, start(c.ref));
        EXPECT_EQ(engine_.refIndex, c.base);
        EXPECT_EQ(journaled("VDDualCameraBlurless_GetSharpness"), c.sharpnessCalls);
        bool copied = false;
        for (int i = 0; i < 4; ++i) copied = copied || engine_.copies[i] != nullptr;
        EXPECT_EQ(copied, c.copied);
        ASSERT_EQ(1, bokehMdWaitForRoutineDone(&engine_));
        EXPECT_EQ(engine_.block.baseFrame, c.base);
        bokehMdDestoryEngine(&engine_);
    }
    EXPECT_EQ(1u, logged("ref_frame_index 4 outside the 4 frames, chosen by sharpness"));
    expectReleased();
}

// A worker that cannot be joined (here the thread itself) is logged and forgotten. Not under
// ThreadSanitizer, whose join wants a thread it created.
TEST_F(BokehMdEngine, DestroyForgetsAWorkerItCannotJoin) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the runtime joins only its own threads";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the runtime joins only its own threads";
#endif
#endif
    bind();
    engine_.worker = pthread_self();
    engine_.hasWorker = true;
    bokehMdDestoryEngine(&engine_);
    EXPECT_FALSE(engine_.hasWorker);
    logged("");
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                            [](const std::string& l) { return messageAt(l, "INFO") == "pthread dead already"; }),
              1);
}

TEST_F(BokehMdEngine, FacesScaledIntoTheFrameAndCut) {
    struct Case {
        PlatformFaceROIInfo::Face face;
        int32_t frameW, frameH;
        std::vector<int32_t> out;
    } cases[] = {
        {{90, 70, 20, 10, {}}, 100, 75, {360, 280, 40, 20}},
        {{120, 80, 5, 5, {}}, 100, 75, {399, 299, 1, 1}},
        {{10, 10, 5, 5, {}}, 100, 75, {40, 40, 20, 20}},
        {{100, 75, 5, 5, {}}, 100, 75, {399, 299, 1, 1}},  // edges exactly at the width and height
    };
    for (const Case& c : cases) {
        int32_t out[4];
        bokehMdScaleFace(c.face, c.frameW, c.frameH, 400, 300, out);
        EXPECT_EQ(std::vector<int32_t>(out, out + 4), c.out);
    }
    bind();
    PlatformFaceROIInfo& f = meta_->faceInfo;
    f.faceNum = 1;
    f.faces[0] = {8, 6, 4, 4, {}};
    // Flat frames of luma 90 with scripted sharpness: each frame's line shows both values.
    root_.writeControl(kLib, R"({"sharpness": [5, 3]})");
    frames_.assign(2, std::vector<uint8_t>(kBytes, 90));
    // The face frame is half the image: the face doubles.
    f.fdDimensionW = kW / 2;
    f.fdDimensionH = kH / 2;
    ASSERT_EQ(0, start());
    EXPECT_EQ(journaled("face0 16 12 8 8"), 2u);
    EXPECT_EQ(1u, said("[debugface]face_coors:16,12,8,8"));
    EXPECT_EQ(1u, said("face_count:1 i:0: sharpness:5.000000 brightness:90.000000"));
    EXPECT_EQ(1u, said("face_count:1 i:1: sharpness:3.000000 brightness:90.000000"));
    ASSERT_EQ(1, bokehMdWaitForRoutineDone(&engine_));
    bokehMdDestoryEngine(&engine_);
    // A face frame without a size gives no faces.
    f.fdDimensionW = 0;
    standin_journal_clear(kLib);
    ASSERT_EQ(0, start());
    EXPECT_EQ(journaled("face0"), 0u);
    EXPECT_EQ(journaled("VDDualCameraBlurless_GetSharpness"), 2u);
    ASSERT_EQ(1, bokehMdWaitForRoutineDone(&engine_));
    expectReleased();
}

TEST_F(BokehMdEngine, SetUpAndStartRefusals) {
    bind();
    frames_.assign(1, scene(0, 0, 1));
    planes_ = {planesOf(frames_[0])};
    // Two frames on the denoise-then-HDR path leave no burst.
    bokeh_.isMdHdr = 1;
    request_.frameNum = 2;
    EXPECT_EQ(bokehMdAllocSetupParam(&bokeh_, &request_, meta_.get(), planes_), nullptr);
    EXPECT_EQ(1u, logged("input is NULL"));
    // Without the bokeh parameters or the request the setup fails the same way, in both generations.
    bokehv1::BokehParam v1{};
    EXPECT_EQ(bokehMdAllocSetupParam(nullptr, &request_, meta_.get(), planes_), nullptr);
    EXPECT_EQ(2u, logged("input is NULL"));
    EXPECT_EQ(bokehMdAllocSetupParamV1(&v1, nullptr, meta_.get(), planes_), nullptr);
    EXPECT_EQ(3u, logged("input is NULL"));
    EXPECT_EQ(-1, bokehMdDoDenoise(&engine_, nullptr, meta_.get(), &request_));
    EXPECT_EQ(1u, logged("input param is NULL  md_engine:"));
    EXPECT_EQ(engine_.sync.started, 0);
    EXPECT_EQ(0, bokehMdWaitForRoutineDone(&engine_));
    EXPECT_EQ(1u, logged("engine is not started"));
    // A frame smaller than the first one's geometry is refused; nothing is left to wait for.
    bokeh_.isMdHdr = 0;
    frames_.assign(2, scene(0, 0, 1));
    frames_[1].resize(kBytes / 2);
    planes_ = {planesOf(frames_[0]), planesOf(frames_[1])};
    planes_[1].size = kBytes / 2;
    request_.frameNum = 4;
    BokehMdParam* p = bokehMdAllocSetupParam(&bokeh_, &request_, meta_.get(), planes_);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->frame_count, 2);
    EXPECT_EQ(-1, bokehMdDoDenoise(&engine_, p, meta_.get(), &request_));
    bokehMdFreeParam(p);
    EXPECT_EQ(engine_.sync.started, 0);
    EXPECT_EQ(1u, logged("[1  2] frame geometry differs from frame 0"));
    // A frame without a luma plane.
    bokehMdDestoryEngine(&engine_);
    frames_.assign(2, scene(0, 0, 1));
    planes_ = {planesOf(frames_[0]), planesOf(frames_[1])};
    planes_[1].planes[0].data = nullptr;
    p = bokehMdAllocSetupParam(&bokeh_, &request_, meta_.get(), planes_);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(-1, bokehMdDoDenoise(&engine_, p, meta_.get(), &request_));
    bokehMdFreeParam(p);
    EXPECT_EQ(engine_.sync.started, 0);
    EXPECT_EQ(1u, said("[1  2] param->input[i].pY is NULL!!!"));
    EXPECT_EQ(bokehMultiframeProcessRoutine(nullptr), nullptr);
    EXPECT_EQ(1u, said("md_engine is null"));
    expectReleased();
}

// The n-th tracked allocation of a start fails: sharpness, brightness, input table, frame
// copies, the output mapping, then the face array.
TEST_F(BokehMdEngine, AllocationFailuresFailTheRun) {
    struct Case {
        int nth;
        int faces;
        const char* line;
    } cases[] = {
        {1, 0, "sharpnesses  is NULL"},
        {2, 0, "brightnesses  is NULL"},
        {5, 0, "Error:: ION MMAP failed"},
        {6, 1, "face_coors malloc fail!"},
    };
    bind();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        meta_->faceInfo.faceNum = static_cast<uint32_t>(c.faces);
        meta_->faceInfo.faces[0] = {8, 6, 4, 4, {}};
        meta_->faceInfo.fdDimensionW = kW;
        meta_->faceInfo.fdDimensionH = kH;
        frames_.assign(3, scene(0, 0, 1));
        planes_.clear();
        for (auto& f : frames_) planes_.push_back(planesOf(f));
        request_.frameNum = 6;
        BokehMdParam* p = bokehMdAllocSetupParam(&bokeh_, &request_, meta_.get(), planes_);
        ASSERT_NE(p, nullptr);
        engine_.refIndex = -1;
        DIZMemTrace::failNthAllocation(c.nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(-1, bokehMdDoDenoise(&engine_, p, meta_.get(), &request_));
        DIZMemTrace::clearFaults();
        bokehMdFreeParam(p);
        EXPECT_EQ(engine_.sync.started, 0);
        EXPECT_EQ(1u, said(c.line));
        EXPECT_EQ(0u, logged("VDDualCameraBlurless_Process"));
        bokehMdDestoryEngine(&engine_);
        lines_.clear();
    }
    expectReleased();
}

// The routine on the caller's thread (an inline run) and the mode-6 replay with no dumped burst
// both mark their bounds.
TEST_F(BokehMdEngine, InlineRunAndReplayLogTheirBounds) {
    bind();
    engine_.inlineRun = true;
    frames_.assign(2, scene(0, 0, 1));
    // The worker sets its done flag under the engine's lock: with the lock held here (recursive,
    // so the inline worker can take it too), every take is matched by its release.
    pthread_mutexattr_t recursive;
    pthread_mutexattr_init(&recursive);
    pthread_mutexattr_settype(&recursive, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_destroy(&engine_.sync.mutex);
    pthread_mutex_init(&engine_.sync.mutex, &recursive);
    pthread_mutexattr_destroy(&recursive);
    pthread_mutex_lock(&engine_.sync.mutex);
    ASSERT_EQ(0, start());
    EXPECT_EQ(0, pthread_mutex_unlock(&engine_.sync.mutex));
    EXPECT_EQ(engine_.sync.done, 1);
    EXPECT_EQ(1u, said("bokeh_SD SIMULATE   start"));
    EXPECT_EQ(1u, said("bokeh_SD SIMULATE   end"));
    EXPECT_EQ(1u, logged("X   frame_used:"));
    bokehMdDestoryEngine(&engine_);
    lines_.clear();
    engine_.inlineRun = false;
    bokehMdPrepareDebug(&engine_, 6, 7);
    ASSERT_EQ(0, start());
    EXPECT_EQ(1u, said("bokeh_SD SIMULATE   start"));
    EXPECT_EQ(1u, said("bokeh_SD SIMULATE   end"));
    EXPECT_EQ(0u, logged("debug_process_index:"));
    // The replay's file list cannot be had (the ninth allocation of a start: the set-up's three,
    // sharpness, brightness, input table, frame copy, output mapping, then the list): the run
    // fails before reading anything.
    bokehMdDestoryEngine(&engine_);
    lines_.clear();
    bokehMdPrepareDebug(&engine_, 6, 7);
    DIZMemTrace::failNthAllocation(9, DIZMemTrace::Kind::Native);
    EXPECT_EQ(-1, start());
    DIZMemTrace::clearFaults();
    EXPECT_EQ(1u, said("bokeh_SD SIMULATE   start"));
    EXPECT_EQ(1u, said("malloc failed!!"));
    EXPECT_EQ(0u, said("bokeh_SD SIMULATE   end"));
    expectReleased();
}

TEST_F(BokehMdEngine, SlowLibraryIsWaitedForAndARunWithoutInstanceKeepsTheMaster) {
    bind();
    root_.writeControl(kLib, R"({"sleep_ms": {"VDDualCameraBlurless_Process": 300}})");
    frames_.assign(3, scene(0, 4.0, 3));
    ASSERT_EQ(0, start());
    EXPECT_EQ(1, bokehMdWaitForRoutineDone(&engine_));
    EXPECT_GE(logged("waiting for vd multiframe proc"), 1u);
    EXPECT_NE(output(), std::vector<uint8_t>(kBytes, 0));
    bokehMdDestoryEngine(&engine_);
    root_.writeControl(kLib, R"({"null_handle": 1})");
    ASSERT_EQ(0, start());
    EXPECT_EQ(0, bokehMdWaitForRoutineDone(&engine_));
    EXPECT_EQ(1u, logged("engine is not started"));
    expectReleased();
    EXPECT_GE(logged("X   frame_used:0 based:0"), 1u);
}

TEST_F(BokehMdEngine, GenerationOneCopiesEveryFrameAndWaitsAtMostFourSeconds) {
    bind(true);
    EXPECT_TRUE(engine_.generation1);
    root_.writeControl(kLib, R"({"sleep_ms": {"VDDualCameraBlurless_Process": 4500}})");
    frames_.assign(2, scene(0, 4.0, 3));
    ASSERT_EQ(0, start());
    for (int i = 0; i < 2; ++i) EXPECT_NE(engine_.inputs[i], frames_[static_cast<size_t>(i)].data());
    EXPECT_EQ(0, bokehMdWaitForRoutineDoneV1(&engine_));
    EXPECT_EQ(1u, logged("waiting for vd multiframe proc time out 110"));
    bokehMdDestoryEngineV1(&engine_);  // joins the worker before releasing its buffers
    EXPECT_EQ(engine_.outBuffer, nullptr);
    EXPECT_EQ(engine_.inputs, nullptr);
    EXPECT_EQ(1u, logged("bokeh_md freed buffers"));
    expectReleased();
    EXPECT_GE(logged("VDDualCameraBlurless luminanceNoiseReduction:2 chromaNoiseReduction:3"), 1u);
}

// Each case in a child process (a library once opened stays mapped under its path).
TEST_F(BokehMdEngine, BindingFailures) {
    struct Case {
        const char* name;
        std::function<void(const StandinRoot&)> prepare;
        int status;
        std::vector<std::string> lines;
        size_t closes;  // the loader's closes of the library, unload included
    } cases[] = {
        {"whole library", [](const StandinRoot&) {}, 0, {"parse lib:/odm/lib64/libVDDualCameraBlurlessAPI.so OK"}, 1},
        {"no frames-used entry",
         [](const StandinRoot& r) { r.useVariant("dualblurless-noframesused", "libVDDualCameraBlurlessAPI.so"); }, -1,
         {"can not find function VDDualCameraBlurless_GetNumberOfFramesUsedForOutput",
          "VDDualCameraBlurless_GetNumberOfFramesUsedForOutput failed!! dlerror:",
          "parse lib:/odm/lib64/libVDDualCameraBlurlessAPI.so failed!!"},
         1},
        {"no library", [](const StandinRoot& r) { ::remove(r.lib64("libVDDualCameraBlurlessAPI.so").c_str()); }, -1,
         {"libVDDualCameraBlurlessAPI.so dlopen failed!! dlerror:"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = fork();
        if (pid == 0) {
            c.prepare(root_);
            multiframeDenoiseEngine e{};
            bool ok = bokehMdLoadLibrary(&e) == c.status && isBokehMdLibraryLoaded(&e) == (c.status == 0);
            for (const std::string& line : c.lines) ok = ok && logged(line) == 1;
            // Unloading hands the library back to the loader.
            if (c.status == 0)
                ok = ok && bokehMdUnloadLibrary(&e) == 0 && !isBokehMdLibraryLoaded(&e) && standin_handle_count(kLib) == 0;
            const std::vector<std::string> journal = journalLines(kLib);
            ok = ok && size_t(std::count(journal.begin(), journal.end(), "dlclose")) == c.closes;
            _exit(ok ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(-1, bokehMdLoadLibrary(nullptr));
    EXPECT_EQ(1u, logged("invalid arguments"));
}

}  // namespace
