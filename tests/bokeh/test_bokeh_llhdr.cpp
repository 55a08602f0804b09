// The bokeh contexts' five-frame low-light HDR engine on the stand-in low-light HDR library:
// the inputs taken from the burst, EV list, ISO with the ISP gain, faces, tuning rows by ISO
// zone, the serial switch, the fallback to the third frame, both generations' waits, and binding
// (neon library first, an old library without the EV step).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <system/camera_metadata_tags.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "HdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ThreadFault.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "standin_root.h"
#include "standin_rt.h"

using namespace android;
using hdrtest::Capture;
using hdrtest::Meta;

namespace {

constexpr const char* kLib = "libarcsoft_low_light_hdr_for_neon";
constexpr const char* kTuningKey = "diz.params.snapshot.bokehllhdr";

std::vector<double> evs(int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(-2 + 2 * (i % 5));
    return v;
}

// The six strengths of a row after the ISO threshold.
std::vector<float> tuning(const std::vector<int>& thresholds) {
    std::vector<float> v{static_cast<float>(thresholds.size())};
    for (size_t r = 0; r < thresholds.size(); ++r) {
        v.push_back(static_cast<float>(thresholds[r]));
        for (int k = 0; k < 6; ++k) v.push_back(static_cast<float>(r * 10 + static_cast<size_t>(k)));
    }
    return v;
}

class BokehLlhdrEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // The captures' root (another suite of this binary may have pointed elsewhere).
        dizfs::setDeviceRoot(hdrtest::hdrRoot().root());
        standin_rt_reset(hdrtest::hdrRoot().root().c_str());
        DIZJsonParser::clearJsonValues();
        std::memset(static_cast<void*>(&engine_), 0, sizeof(engine_));
        meta_ = std::make_unique<BokehMetaData>();
        std::memset(static_cast<void*>(meta_.get()), 0, sizeof(BokehMetaData));
        meta_->orientation = 90;
        hdrtest::clearJournal(kLib);
        hdrtest::hdrRoot().removeControl(kLib);
        log_.take();
    }
    void TearDown() override {
        unlock();
        owned_.reset();
        if (engine_.libHandle != nullptr) {
            bokehLLHdrDestoryEngine(&engine_);
            bokehLLHdrDeinit(&engine_);
            bokehLLHdrUnloadLibrary(&engine_);
        }
        DIZJsonParser::clearJsonValues();
        hdrtest::hdrRoot().removeControl(kLib);
    }

    void bind(bool v1 = false) {
        ASSERT_EQ(0, v1 ? bokehLLHdrLoadLibraryV1(&engine_) : bokehLLHdrLoadLibrary(&engine_));
        ASSERT_EQ(0, v1 ? bokehMpbaseLoadLibraryLLV1(&engine_) : bokehMpbaseLoadLibraryLL(&engine_));
        ASSERT_EQ(0, v1 ? bokehLLHdrInitV1(&engine_) : bokehLLHdrInit(&engine_));
    }
    void lock(Capture& c) {
        capture_ = &c;
        planes_.assign(static_cast<size_t>(c.pd().frameNum), DizBufferPlanes());
        for (int i = 0; i < c.pd().frameNum; ++i)
            ASSERT_EQ(0, camDizBufferLockPlanes(c.pd().dizInputBuff[i].imageBuffer, planes_[static_cast<size_t>(i)],
                                                0x3, -1));
    }
    // A capture the fixture keeps until the next one or the end (its frames unlocked first).
    template <typename... Args>
    Capture& make(Args&&... args) {
        unlock();
        owned_ = std::make_unique<Capture>(std::forward<Args>(args)...);
        return *owned_;
    }
    void unlock() {
        if (capture_ == nullptr) return;
        for (size_t i = 0; i < planes_.size(); ++i) camDizBufferUnlock(capture_->pd().dizInputBuff[i].imageBuffer);
        planes_.clear();
        capture_ = nullptr;
    }
    // Binds the generation's engine and sets it up on a ten-frame capture, nothing started.
    void setUpTen(bool v1) {
        bind(v1);
        lines_.clear();
        Capture& c = make(evs(10));
        lock(c);
        bokehLLHdrAllocSetupParam(&engine_, &c.pd(), meta_.get(), planes_);
    }
    // Unlocks the capture and releases what bind() took.
    void unbind() {
        unlock();
        bokehLLHdrDeinit(&engine_);
        bokehLLHdrUnloadLibrary(&engine_);
    }
    // Set-up, start and wait.
    bool run(Capture& c) {
        lock(c);
        bokehLLHdrAllocSetupParam(&engine_, &c.pd(), meta_.get(), planes_);
        if (bokehLLHdrProcess(&engine_) != 0) return false;
        return bokehLLHdrWaitForRoutineDone(&engine_);
    }
    // Rows of the output's plane (1: the chroma after stride x scanline bytes).
    std::vector<uint8_t> outputRows(int plane = 0) const {
        const DizBufferPlanes& p = planes_[0];
        const size_t stride = p.planes[0].rowStride;
        const uint8_t* base = engine_.outBuffer + (plane == 0 ? 0 : stride * p.planes[0].scanline);
        std::vector<uint8_t> out;
        for (uint32_t y = 0; y < (plane == 0 ? p.height : p.height / 2); ++y)
            out.insert(out.end(), base + y * stride, base + y * stride + p.width);
        return out;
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
    // Lines whose message matches pattern as a whole.
    size_t saidMatching(const std::string& pattern) {
        logged(pattern);
        const std::regex re(pattern);
        return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
            const std::optional<std::string> m = messageAt(l);
            return m && std::regex_match(*m, re);
        }));
    }
    bool journaled(const std::string& text) { return hdrtest::journalHas(text, kLib); }

    LogMasksOn masks_;
    LogCapture log_;
    std::vector<std::string> lines_;
    hdr_5frame_engine engine_;
    std::unique_ptr<BokehMetaData> meta_;
    Capture* capture_ = nullptr;
    std::unique_ptr<Capture> owned_;
    std::vector<DizBufferPlanes> planes_;
};

TEST_F(BokehLlhdrEngine, TenFramesMergeTheFirstFiveWithTheCaptureValues) {
    bind();
    EXPECT_FALSE(engine_.oldLibrary);
    Meta m = Meta::typical();  // ISO 800, boost 150
    m.floats.push_back({"com.qti.stats_control.drc_gain", {1.0f}});
    Capture& c = make(evs(10), 64, 48, m);
    c.pd().logicCameraId = 1;
    bokehLLHdrPrepareDebug(&engine_, 3, 77);  // a mode without dumps
    ASSERT_TRUE(run(c));
    EXPECT_EQ(1u, said("yuvllhdr getHDRAlgoMetaData position:1"));
    EXPECT_EQ(0u, said("yuvllhdr getHDRAlgoMetaData drc_gain is null"));
    EXPECT_EQ(1u, said(std::string("getHDRAlgoMetaData sensorName: ") + hdrtest::kSensor));
    EXPECT_EQ(0u, said("getHDRAlgoMetaData SensorName is null"));
    EXPECT_EQ(1u, said("bokehLLHdrStartRoutine"));
    EXPECT_EQ(engine_.inputCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine_.luma[i], planes_[static_cast<size_t>(i)].planes[0].data);
    EXPECT_EQ(std::vector<int32_t>(engine_.capture.m_EV, engine_.capture.m_EV + 5), (std::vector<int32_t>{0, 2, 4, 6, 8}));
    EXPECT_TRUE(journaled("ev 0 2 4 6 8"));
    EXPECT_EQ(engine_.capture.iso, 1200);
    EXPECT_FLOAT_EQ(engine_.capture.ispGain, 1.5f);
    EXPECT_TRUE(journaled("images=5 format=2050 size=64x48"));
    EXPECT_TRUE(journaled("iso=1200 cameraType=0"));
    EXPECT_TRUE(journaled("default param iso=0 cameraType=0"));  // nothing held before the first run
    EXPECT_TRUE(journaled("settings drc=1 isp=1.5 ev=0 step=6 ori=90"));
    EXPECT_TRUE(journaled("intensity 60 light 40 saturation 55 sharpen 0 y 50 uv 50 fdInside 0"));
    EXPECT_EQ(engine_.faceStatus, 3);
    EXPECT_EQ(1u, logged("arcsoft_llhdr_param is NULL!!!"));
    EXPECT_EQ(1u, logged("llhdr set_ev_value [0.000000 2.000000 4.000000 6.000000 8.000000],"));
    // The set-up's lines: each input with its geometry, the output's pitch, the default tuning
    // with the ISP gain, the ISO and camera type, and no face.
    EXPECT_EQ(1u, logged("bokehLLHdrAllocSetupParam E"));
    const DizBufferPlane& y0 = planes_[0].planes[0];
    const std::string pitch = std::to_string(y0.rowStride), lines = std::to_string(y0.scanline);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(1u, logged("LLHDR imgNum" + std::to_string(i) + " inputImg wxh {64x48} stride_scanline {" + pitch + "x" +
                             lines + "} inputBuffSize:" + std::to_string(planes_[static_cast<size_t>(i)].size) +
                             " format:2050"));
    EXPECT_EQ(1u, logged(" pi32Pitch:" + pitch + ",scanline:" + lines + ",stride:" + pitch));
    EXPECT_EQ(1u, logged("llhdr1 [1.500000 60 40],"));
    EXPECT_EQ(1u, logged("llhdr2 [55,0 50 50],"));
    EXPECT_EQ(1u, logged("llhdr3 [1200,0 0],"));
    EXPECT_EQ(1u, logged("LLHDR p_param->face_data[0 0 0 0 0 0] "));
    EXPECT_EQ(0u, logged("LLHDR 0["));
    // The mean of the five frames, brighter by the ISP gain.
    double in = 0, out = 0;
    for (uint8_t v : c.luma(0)) in += v;
    for (uint8_t v : outputRows()) out += v;
    EXPECT_GT(out, in);
    // Every frame holds the same chroma: the merge keeps it, after the luma of both planes.
    EXPECT_EQ(outputRows(1), c.chroma(0));
    EXPECT_EQ(engine_.algoHandle, nullptr);  // released by the worker
    EXPECT_EQ(engine_.debugMode, 3);
    EXPECT_EQ(engine_.captureId, 77u);
    bokehLLHdrDestoryEngine(&engine_);
    EXPECT_EQ(engine_.outBuffer, nullptr);
    // Nor does the output image point into the freed buffer.
    EXPECT_EQ(engine_.output.ppu8Plane[0], nullptr);
    EXPECT_EQ(engine_.output.ppu8Plane[1], nullptr);
    // Destroy clears the run's size, done flag and dump fields.
    EXPECT_EQ(engine_.outSize, 0);
    EXPECT_EQ(engine_.sync.done, 0);
    EXPECT_EQ(engine_.debugMode, 0);
    EXPECT_EQ(engine_.captureId, 0u);
    EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
    EXPECT_EQ(standin_handle_count(kLib), 0);
}

TEST_F(BokehLlhdrEngine, InputsFromTheBurstsFirstHalf) {
    struct Case {
        int frames, inputs;
        bool countError;
    } cases[] = {{10, 5, false}, {7, 3, false}, {5, 2, false}, {4, 2, true}, {20, 8, false}};
    bind();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frames);
        lines_.clear();
        Capture& c = make(evs(k.frames));
        ASSERT_TRUE(run(c));
        EXPECT_EQ(engine_.inputCount, k.inputs);
        EXPECT_EQ(logged("frameNum(should >=5):" + std::to_string(k.frames) + ", param:"), k.countError ? 1u : 0u);
        bokehLLHdrDestoryEngine(&engine_);
        unlock();
    }
    // Eight inputs: the first five EV values set, the rest left cleared.
    std::vector<double> rising;
    for (int i = 0; i < 20; ++i) rising.push_back(-2 + 2 * i);
    Capture& c = make(rising);
    hdrtest::clearJournal(kLib);
    ASSERT_TRUE(run(c));
    EXPECT_EQ(std::vector<int32_t>(engine_.capture.m_EV, engine_.capture.m_EV + 8),
              (std::vector<int32_t>{0, 2, 4, 6, 8, 10, 12, 14}));
    EXPECT_TRUE(journaled("ev 0 2 4 6 8 0 0 0"));
}

TEST_F(BokehLlhdrEngine, TuningRowByIsoZone) {
    struct Case {
        std::vector<int> thresholds;
        int32_t iso, boost;
        int row;  // -1: the defaults
    } cases[] = {
        {{6400, 3200, 1600, 800, 100}, 1000, 100, 3},
        {{6400, 3200, 1600, 800, 100}, 50, 100, 0},
        {{6400, 3200}, 1000, 100, 0},  // only the rows the table holds are searched
        {{6400, 3200, 1600, 1000, 800, 600, 400, 200, 100, 10}, 50, 100, 9},  // the tenth row, the last
    };
    bind();
    int32_t held = 0;  // the ISO of the run before, which the default parameters are asked for
    for (const Case& k : cases) {
        SCOPED_TRACE(k.iso);
        DIZJsonParser::setJsonFloats(kTuningKey, tuning(k.thresholds), hdrtest::kSensor);
        Meta m = Meta::typical();
        m.standard = {{ANDROID_SENSOR_SENSITIVITY, k.iso}, {ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, k.boost}};
        Capture& c = make(evs(10), 64, 48, m);
        hdrtest::clearJournal(kLib);
        ASSERT_TRUE(run(c));
        EXPECT_TRUE(journaled("default param iso=" + std::to_string(held) + " cameraType=0"));
        held = k.iso;
        const int base = k.row * 10;
        EXPECT_EQ(engine_.params.i32Intensity, base);
        EXPECT_EQ(engine_.params.i32UVReprocIntensity, base + 5);
        EXPECT_GE(logged("[BOKEHLLHDR] sensorName:IMX_TEST, param_index:" + std::to_string(k.row)), 1u);
        bokehLLHdrDestoryEngine(&engine_);
        unlock();
    }
}

TEST_F(BokehLlhdrEngine, FacesScaledWithOrientationsKeptInTheEngine) {
    const int angles[][2] = {{0, 0},     {90, 90},    {180, 180},  {270, 270},  {359, 0},   {45, 0},  {46, 90},
                             {135, 90},  {136, 180},  {225, 180},  {226, 270},  {315, 270}, {316, 0}};
    for (const auto& a : angles) EXPECT_EQ(bokehLLHdrOrientation(a[0]), a[1]);
    bind();
    Meta m = Meta::typical();
    // Face frame 16 x 12 on a 64 x 36 input: the larger scale, 4.
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", hdrtest::faceBlock({{2, 1, 3, 2, 100.0f}}, 16, 12)});
    Capture& c = make(evs(10), 64, 36, m);
    ASSERT_TRUE(run(c));
    EXPECT_EQ(engine_.faceStatus, 2);
    EXPECT_EQ(engine_.faceRecord.faceNum, 1);
    EXPECT_EQ(engine_.faceRecord.rcFace, engine_.faceRects);
    EXPECT_EQ(std::vector<int32_t>(engine_.faceRects[0], engine_.faceRects[0] + 4),
              (std::vector<int32_t>{8, 4, 20, 12}));
    EXPECT_EQ(engine_.faceOrients[0], 90);
    EXPECT_EQ(1u, logged("LLHDR 0[8 4 20 12 ]"));
    EXPECT_EQ(1u, logged("LLHDR 0["));  // one line a face
    EXPECT_EQ(1u, logged("LLHDR p_param->face_data[1 8 4 20 12 90] "));
    // A second engine's set-up leaves this engine's faces alone.
    hdr_5frame_engine other{};
    ASSERT_EQ(0, bokehLLHdrLoadLibrary(&other));
    ASSERT_EQ(0, bokehMpbaseLoadLibraryLL(&other));
    bokehLLHdrInit(&other);
    Capture plain(evs(10));
    std::vector<DizBufferPlanes> planes(10);
    for (int i = 0; i < 10; ++i) camDizBufferLockPlanes(plain.pd().dizInputBuff[i].imageBuffer, planes[i], 3, -1);
    bokehLLHdrAllocSetupParam(&other, &plain.pd(), meta_.get(), planes);
    EXPECT_EQ(other.faceRecord.faceNum, 0);
    EXPECT_EQ(engine_.faceRects[0][2], 20);
    bokehLLHdrDestoryEngine(&other);
    bokehLLHdrDeinit(&other);
    for (int i = 0; i < 10; ++i) camDizBufferUnlock(plain.pd().dizInputBuff[i].imageBuffer);
    // A face record shorter than the whole record counts as absent.
    bokehLLHdrDestoryEngine(&engine_);
    unlock();
    Meta shortFaces = Meta::typical();
    std::vector<uint8_t> block = hdrtest::faceBlock({{2, 1, 3, 2, 0.0f}}, 16, 12);
    block.resize(block.size() - 1);
    shortFaces.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", block});
    Capture& s = make(evs(10), 64, 36, shortFaces);
    ASSERT_TRUE(run(s));
    EXPECT_EQ(engine_.faceStatus, 3);
    EXPECT_EQ(engine_.faceRecord.faceNum, 0);
    EXPECT_GE(logged("yuvllhdr com.tavro.PlatformFaceROIInfoDIZ is null"), 1u);
    // Twelve faces in the record: the first ten are handed over.
    bokehLLHdrDestoryEngine(&engine_);
    unlock();
    Meta many = Meta::typical();
    std::vector<hdrtest::Face> twelve;
    for (uint32_t k = 0; k < 12; ++k) twelve.push_back({k, 1, 2, 2, 0.0f});
    many.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", hdrtest::faceBlock(twelve, 16, 12)});
    const size_t before = logged("LLHDR 0[");
    Capture& t = make(evs(10), 64, 36, many);
    ASSERT_TRUE(run(t));
    EXPECT_EQ(engine_.faceRecord.faceNum, 10);
    EXPECT_EQ(logged("LLHDR 0[") - before, 10u);
    EXPECT_EQ(1u, logged("LLHDR 0[36 4 44 12 ]"));
    EXPECT_EQ(0u, logged("LLHDR 0[40 4 48 12 ]"));
}

TEST_F(BokehLlhdrEngine, PixelFormats) {
    const struct {
        uint32_t in, out;
        bool unknown;
    } cases[] = {{17, 0x802, false}, {35, 0x801, false}, {34, 0x802, true}, {0, 0x802, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.in);
        lines_.clear();
        EXPECT_EQ(formatVimoToLLHdr(k.in), k.out);
        EXPECT_EQ(said("unknown format:" + std::to_string(k.in) + ", set to default nv21"), k.unknown ? 1u : 0u);
        EXPECT_EQ(said("inFormat:" + std::to_string(k.in) + " outFormat:" + std::to_string(k.out)), 1u);
    }
}

// The JSON switch set: the worker body runs before the start returns; 0 or absent: a worker.
TEST_F(BokehLlhdrEngine, SerialSwitchRunsOnTheCallersThread) {
    const std::string key = "com.tavro.diz.neonllhdr.need.serial";
    const struct {
        std::vector<int32_t> value;  // empty: absent
        bool serial;
        std::string read;
    } cases[] = {
        {{1}, true, "get json param " + key + " get value 1"},
        {{0}, false, "get json param " + key + " get value 0"},
        {{}, false, "get json param " + key + " failed json count 0"},
    };
    bind();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.read);
        DIZJsonParser::clearJsonValues();
        if (!k.value.empty()) DIZJsonParser::setJsonRawWords(key, k.value);
        bokehLLHdrDestoryEngine(&engine_);
        lines_.clear();
        Capture& c = make(evs(10));
        lock(c);
        bokehLLHdrAllocSetupParam(&engine_, &c.pd(), meta_.get(), planes_);
        ASSERT_EQ(0, bokehLLHdrProcess(&engine_));
        EXPECT_EQ(engine_.hasWorker, !k.serial);
        if (k.serial) EXPECT_EQ(engine_.sync.done, 1);  // finished before the start returned
        EXPECT_EQ(k.serial ? 1u : 0u, said("Neon llhdr Run Serial"));
        EXPECT_EQ(1u, said(k.read));
        EXPECT_TRUE(bokehLLHdrWaitForRoutineDone(&engine_));
        if (k.serial) EXPECT_EQ(0u, logged("waiting for arcsoft hdr proc"));
    }
}

// A worker that cannot be made: the start returns the creation error, the wait reports not done
// and the destroy still frees the output.
TEST_F(BokehLlhdrEngine, RefusedWorkerFailsTheStart) {
    if (!threadfault::available()) GTEST_SKIP() << "the sanitizer runtime makes the threads";
    for (bool v1 : {false, true}) {
        SCOPED_TRACE(v1 ? "generation 1" : "generation 0");
        setUpTen(v1);
        ASSERT_NE(engine_.outBuffer, nullptr);
        threadfault::refuseFrom(0);
        const int rc = v1 ? bokehLLHdrProcessV1(&engine_) : bokehLLHdrProcess(&engine_);
        threadfault::clear();
        EXPECT_EQ(rc, EAGAIN);
        EXPECT_EQ(1u, said("pthread_create failed, ret:" + std::to_string(EAGAIN)));
        EXPECT_FALSE(v1 ? bokehLLHdrWaitForRoutineDoneV1(&engine_) : bokehLLHdrWaitForRoutineDone(&engine_));
        EXPECT_FALSE(journaled("ARC_LLHDR_Process"));
        v1 ? bokehLLHdrDestoryEngineV1(&engine_) : bokehLLHdrDestoryEngine(&engine_);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        unbind();
    }
}

TEST_F(BokehLlhdrEngine, FailedProcessKeepsTheThirdFrame) {
    bind();
    hdrtest::hdrRoot().writeControl(kLib, R"({"status": {"ARC_LLHDR_Process": 5}})");
    Capture& c = make(evs(10));
    c.pd().logicCameraId = 0;
    ASSERT_TRUE(run(c));
    EXPECT_EQ(1u, said("yuvllhdr getHDRAlgoMetaData position:0"));
    EXPECT_EQ(1u, said("yuvllhdr getHDRAlgoMetaData drc_gain is null"));
    EXPECT_EQ(1u, logged("llhdr process error 5,evlist[0.000000,2.000000,4.000000,6.000000,8.000000]"));
    EXPECT_EQ(1u, saidMatching("process time = [0-9]+ ms, error 5"));
    const size_t bytes = static_cast<size_t>(engine_.capture.stride) * engine_.capture.scanline * 3 / 2;
    EXPECT_EQ(0, std::memcmp(engine_.outBuffer, planes_[2].planes[0].data, bytes));
    // Three inputs hold a third frame, which is copied; two do not, and nothing is copied. Each
    // row fills its third frame with its own byte: the output buffer may come back from the
    // allocator holding the previous row's copy.
    struct Row {
        int frames;
        uint8_t fill;
        bool copied;
    };
    for (const Row& r : {Row{6, 0x5A, true}, Row{5, 0xA5, false}}) {
        SCOPED_TRACE(r.frames);
        bokehLLHdrDestoryEngine(&engine_);
        Capture& k = make(evs(r.frames));
        DizBufferPlanes third;
        ASSERT_EQ(0, camDizBufferLockPlanes(k.pd().dizInputBuff[2].imageBuffer, &third, 0x3, -1));
        std::memset(third.planes[0].data, r.fill, bytes);
        camDizBufferUnlock(k.pd().dizInputBuff[2].imageBuffer);
        ASSERT_TRUE(run(k));
        EXPECT_EQ(r.copied, std::memcmp(engine_.outBuffer, planes_[2].planes[0].data, bytes) == 0);
    }
}

// An init that leaves no instance: the worker skips the library and reports the init status;
// generation 0 says so again where it would release the instance, generation 1 at destroy.
TEST_F(BokehLlhdrEngine, InitWithoutInstance) {
    for (bool v1 : {false, true}) {
        SCOPED_TRACE(v1 ? "generation 1" : "generation 0");
        bind(v1);
        hdrtest::hdrRoot().writeControl(kLib, R"({"status": {"ARC_LLHDR_Init": 7}})");
        lines_.clear();
        Capture& c = make(evs(10));
        ASSERT_TRUE(run(c));
        EXPECT_EQ(1u, said("llhdr process error 7,evlist[0.000000,2.000000,4.000000,6.000000,8.000000]"));
        EXPECT_EQ(1u, saidMatching("process time = [0-9]+ ms, error 7"));
        EXPECT_EQ(1u, said("hdr_engine->engine is nullptr"));
        EXPECT_EQ(v1 ? 0u : 1u, said("llhdr_engine->engine is nullptr"));
        v1 ? bokehLLHdrDestoryEngineV1(&engine_) : bokehLLHdrDestoryEngine(&engine_);
        EXPECT_EQ(v1 ? 2u : 1u, said("hdr_engine->engine is nullptr"));
        EXPECT_FALSE(journaled("ARC_LLHDR_Process"));
        unbind();
        hdrtest::hdrRoot().removeControl(kLib);
    }
}

// A wait on a set-up engine whose worker was never started; the worker on no engine.
TEST_F(BokehLlhdrEngine, WaitWithoutStartAndWorkerWithoutEngine) {
    for (bool v1 : {false, true}) {
        SCOPED_TRACE(v1 ? "generation 1" : "generation 0");
        setUpTen(v1);
        EXPECT_FALSE(v1 ? bokehLLHdrWaitForRoutineDoneV1(&engine_) : bokehLLHdrWaitForRoutineDone(&engine_));
        char line[96];
        std::snprintf(line, sizeof line, "engine is not started, hdr_engine: %p", static_cast<void*>(&engine_));
        EXPECT_EQ(v1 ? 0u : 1u, said(line));
        EXPECT_EQ(v1 ? 1u : 0u, said("engine is not started"));
        bokehLLHdrDestoryEngine(&engine_);
        unbind();
    }
    EXPECT_EQ(bokehLLHdrArcsfotRoutine(nullptr), nullptr);
    EXPECT_EQ(1u, said("hdr_engine is null"));
}

TEST_F(BokehLlhdrEngine, SlowLibraryWaits) {
    bind();
    hdrtest::hdrRoot().writeControl(kLib, R"({"sleep_ms": {"ARC_LLHDR_Process": 200}})");
    Capture& c = make(evs(10));
    ASSERT_TRUE(run(c));
    EXPECT_GE(logged("waiting for arcsoft hdr proc"), 1u);
    bokehLLHdrDestoryEngine(&engine_);
    // Generation 1: at most 6 s, then destroy joins the worker and releases the instance.
    unbind();
    bind(true);
    hdrtest::hdrRoot().writeControl(kLib, R"({"sleep_ms": {"ARC_LLHDR_Process": 6500}})");
    Capture& d = make(evs(10));
    EXPECT_FALSE(run(d));
    EXPECT_EQ(1u, logged("waiting for arcsoft hdr proc time out 110"));
    bokehLLHdrDestoryEngineV1(&engine_);
    EXPECT_EQ(standin_handle_count(kLib), 0);
    EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
}

TEST_F(BokehLlhdrEngine, GenerationOneTuningFollowsTheFilter) {
    bind(true);
    DIZJsonParser::setJsonFloats(kTuningKey, tuning({100}), hdrtest::kSensor);
    Capture& plain = make(evs(10));
    ASSERT_TRUE(run(plain));
    EXPECT_TRUE(journaled("intensity 40 light 0 saturation 50 sharpen 0 y 20 uv 10"));
    bokehLLHdrDestoryEngineV1(&engine_);
    unlock();
    Capture& neon = make(evs(10));
    neon.param("filter_type", "neon-2020.cube.rgb.bin");
    ASSERT_TRUE(run(neon));
    EXPECT_TRUE(journaled("intensity 0 light 1 saturation 2 sharpen 3 y 4 uv 5"));
}

TEST_F(BokehLlhdrEngine, UnboundEngineDoesNothing) {
    Capture& c = make(evs(10));
    lock(c);
    bokehLLHdrAllocSetupParam(&engine_, &c.pd(), meta_.get(), planes_);
    EXPECT_EQ(engine_.capture.iso, 1200);  // the capture values are gathered
    EXPECT_EQ(engine_.inputCount, 0);
    EXPECT_EQ(-1, bokehLLHdrProcess(&engine_));
    EXPECT_FALSE(bokehLLHdrWaitForRoutineDone(&engine_));
    bokehLLHdrDestoryEngine(&engine_);
}

// The debug fields under both names: stored, then cleared; a null engine is passed over.
TEST_F(BokehLlhdrEngine, DebugFieldsStoredAndCleared) {
    struct Names {
        const char* what;
        void (*prepare)(hdr_5frame_engine*, int32_t, uint64_t);
        void (*destroy)(hdr_5frame_engine*);
    };
    const Names names[] = {
        {"generation 0", bokehLLHdrPrepareDebug, bokehLLHdrDestroyDebug},
        {"generation 1", [](hdr_5frame_engine* e, int32_t m, uint64_t id) { bokehLLHdrPrepareDebugV1(e, m, int32_t(id)); },
         bokehLLHdrDestroyDebugV1},
    };
    for (const Names& n : names) {
        n.prepare(&engine_, 2, 77);
        EXPECT_EQ(engine_.debugMode, 2) << n.what;
        EXPECT_EQ(engine_.captureId, 77u) << n.what;
        n.destroy(&engine_);
        EXPECT_EQ(engine_.debugMode, 0) << n.what;
        EXPECT_EQ(engine_.captureId, 0u) << n.what;
        n.prepare(nullptr, 2, 77);
        n.destroy(nullptr);
    }
}

// Each case in a child process on a root of its own (a library once opened stays mapped).
TEST_F(BokehLlhdrEngine, Binding) {
    struct Case {
        const char* name;
        void (*prepare)(const StandinRoot&);
        int status;
        bool old;
        std::vector<std::string> lines;
    } cases[] = {
        {"old neon library", [](const StandinRoot& r) {
             r.useVariant("llhdr-neon-old", "libarcsoft_low_light_hdr_for_neon.so");
         }, 0, true, {"can not find function ARC_LLHDR_SetEVStep", "llhdr use old version"}},
        {"no neon library", [](const StandinRoot& r) {
             ::remove(r.lib64("libarcsoft_low_light_hdr_for_neon.so").c_str());
         }, 0, false, {"Neon lib is not existed, try to load llhdr lib"}},
        {"no process entry", [](const StandinRoot& r) {
             r.useVariant("llhdr-neon-noprocess", "libarcsoft_low_light_hdr_for_neon.so");
         }, -1, false, {"can not find function ARC_LLHDR_Process"}},
        {"neither library", [](const StandinRoot& r) {
             ::remove(r.lib64("libarcsoft_low_light_hdr_for_neon.so").c_str());
             ::remove(r.lib64("libarcsoft_low_light_hdr.so").c_str());
         }, -1, false, {"libarcsoft_low_light_hdr_for_neon.so dlopen failed!! dlerror:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = fork();
        if (pid == 0) {
            StandinRoot root;
            dizfs::setDeviceRoot(root.root());
            c.prepare(root);
            hdr_5frame_engine e{};
            bool ok = bokehLLHdrLoadLibrary(&e) == c.status && is_bokeh_llhdr_library_loaded(&e) == (c.status == 0) &&
                      e.oldLibrary == c.old;
            for (const std::string& line : c.lines) ok = ok && logged(line) == 1;
            _exit(ok ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

}  // namespace

namespace {

// Dump mode 8: the first five inputs as NV21 files and the parameter text, named by generation
// (the text with the width plus 32), one face section per face.
TEST_F(BokehLlhdrEngine, FiveFrameDumpsByGeneration) {
    const std::string dir = hdrtest::hdrRoot().root() + "/data/vendor/camera_dump/bokehdump/";
    StandinRoot::mkdirs(dir);
    for (const bool v1 : {false, true}) {
        SCOPED_TRACE(v1 ? "gen 1" : "gen 0");
        if (engine_.libHandle != nullptr) {
            unlock();
            bokehLLHdrDestoryEngine(&engine_);
            bokehLLHdrDeinit(&engine_);
            bokehLLHdrUnloadLibrary(&engine_);
            std::memset(static_cast<void*>(&engine_), 0, sizeof(engine_));
        }
        std::filesystem::remove_all(dir);
        StandinRoot::mkdirs(dir);
        // Generation 1 with a version text of 300 characters: the last piece is written whole.
        if (v1) hdrtest::hdrRoot().writeControl(kLib, R"({"long_version": 300})");
        bind(v1);
        engine_.debugMode = 8;
        engine_.captureId = 77;
        Meta m = Meta::typical();
        m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ",
                           hdrtest::faceBlock({{2, 1, 3, 2, 0.0f}, {6, 2, 2, 2, 90.0f}, {10, 4, 3, 3, 180.0f}}, 16, 12)});
        Capture& c = make(evs(10), 64, 36, m);
        ASSERT_TRUE(run(c));
        const int stride = engine_.inputs[0].pi32Pitch[0];
        const int scanline = engine_.capture.scanline;
        std::vector<std::string> expected;
        for (int i = 0; i < 5; ++i) {
            const std::string geometry = std::to_string(stride) + "x" + std::to_string(scanline) + "_ev_" +
                                         std::to_string(engine_.capture.m_EV[i]) + ".nv21";
            expected.push_back(v1 ? "llhdrinputIMG_77_" + std::to_string(i) + "_" + geometry
                                  : "IMG77_llhdrinput_" + std::to_string(i) + "_" + geometry);
        }
        const std::string text = v1 ? "llhdrinputIMG_77_0_96x36_ev_0.txt" : "IMG77_llhdrinput_0_96x36_ev_0.txt";
        expected.push_back(text);
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(std::filesystem::file_size(dir + expected[0]), static_cast<uintmax_t>(stride) * scanline * 3 / 2);
        std::ifstream in(dir + text);
        const std::string body((std::istreambuf_iterator<char>(in)), {});
        std::string tail = "yuv-llhdr version:ArcSoft low light HDR neon stand-in 3.1.0";
        if (v1) tail.resize(tail.size() - 41 + 300, 'v');
        // ISO 800 with the boost 150, no lux or DRC gain; faces scaled by 4 (16 x 12 on 64 x 36);
        // the default strengths of each generation; no final line break.
        const std::string strengths = v1 ? "Intensity=40\nLightIntensity=0\nSaturation=50\nSharpenIntensity=0\n"
                                           "YReprocIntensity=20\nUVReprocIntensity=10\n"
                                         : "Intensity=60\nLightIntensity=40\nSaturation=55\nSharpenIntensity=0\n"
                                           "YReprocIntensity=50\nUVReprocIntensity=50\n";
        EXPECT_EQ(body,
                  "[0]\niso=1200\nluxindex=0.000\nispgain=1.500\ndrcgain=0.000\nimageorient=90\ninputFrameNum=5\n"
                  "fEvCompVal_0=0\nfEvCompVal_1=2\nfEvCompVal_2=4\nfEvCompVal_3=6\nfEvCompVal_4=8\n"
                  "facenum=3\n"
                  "[face_0]\nleft=8\ntop=4\nright=20\nbottom=12\norient=0\n"
                  "[face_1]\nleft=24\ntop=8\nright=32\nbottom=16\norient=90\n"
                  "[face_2]\nleft=40\ntop=16\nright=52\nbottom=28\norient=180\n" +
                      strengths + "EnableFDInside=0\ncameraId=0x0\ninputFormat=0x802\n" + tail);
        EXPECT_EQ(1u, said("llhdrApiGetVersion: " + tail.substr(std::strlen("yuv-llhdr version:"))));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
