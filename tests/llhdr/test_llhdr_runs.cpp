// Low-light HDR runs of both versions on the stand-in engine: the merge delivered into the first
// frame, what the engine is handed, the old engine without an exposure step, failures that keep
// the source, refused requests, loading, the debug layer and the glue's version choice.
#include <gtest/gtest.h>

#include <regex>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "HdrTestUtil.h"
#include "LlhdrTestUtil.h"
#include "LogMasks.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "hdr/VimoHdrInterface.h"
#include "llhdr/LlhdrRun.h"
#include "standin_root.h"
#include "standin_rt.h"

using namespace android;
using namespace hdrtest;
using llhdrtest::Logged;

namespace {

constexpr const char* kLib = "libarcsoft_low_light_hdr";
constexpr const char* kFile = "libarcsoft_low_light_hdr.so";

// The entry points of one version, held as pointers so that one case table can cover both. They
// are called in the order reg, process, unreg.
struct Version {
    int number;
    int (*reg)(AlgoProcessData*);
    int (*unreg)(AlgoProcessData*);
    int (*process)(AlgoProcessData*);
};
const Version kV1{1, llhdrRegister_v1, llhdrUnregister_v1, llhdrProcess_v1};
const Version kV2{2, llhdrRegister_v2, llhdrUnregister_v2, llhdrProcess_v2};

// Gives each test an empty store and journal on the shared device root, and afterwards checks that
// the engine library was released. Tests that switch to a root of their own must return to the
// shared one before they end, since TearDown works on it.
class LlhdrRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        DIZJsonParser::clearJsonValues();
        clearJournal(kLib);
        // The baseline for the leak check: buffers may already be outstanding before a test, so
        // only the difference counts.
        hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    }
    void TearDown() override {
        // Both versions are unregistered even if the test did so already or stopped at a failed
        // assertion. This has to come before the handle count below, which would otherwise include
        // a library still loaded.
        llhdrUnregister_v1(nullptr);
        llhdrUnregister_v2(nullptr);
        DIZJsonParser::clearJsonValues();
        DIZDump::mDumpEnable = false;
        g_PropEnableFlag = false;
        // A control file left in place would make the engine fail in the next test too.
        root.removeControl(kLib);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        EXPECT_EQ(std::system(("rm -rf '" + root.root() + "/sdcard' '" + root.root() + "/data/vendor/camera_dump'").c_str()), 0);
    }
    // A dark, noisy scene (luma 20, sigma 6) with a DRC gain of 2 (ISO 1200, ISP gain 1.5).
    static Capture darkCapture(int frames, int cameraId, Meta m = Meta::typical()) {
        // Meta is taken by value, so adding the gain does not alter the caller's copy, which may
        // be used for several captures.
        m.floats.push_back({"com.qti.stats_control.drc_gain", {2.0f}});
        Capture c(std::vector<double>(static_cast<size_t>(frames), 0.0), 64, 48, m);
        c.pd().cameraId = cameraId;
        llhdrtest::noisyFlatScene(c, 20.0, 6.0);
        return c;
    }
    // One complete cycle that returns the status of the process step. The checks here do not stop
    // the function, so unregister follows even when register or process has failed. Cases
    // expecting a refusal still need register to give 0.
    static int run(const Version& v, Capture& c) {
        EXPECT_EQ(v.reg(&c.pd()), 0);
        const int status = v.process(&c.pd());
        EXPECT_EQ(v.unreg(&c.pd()), 0);
        return status;
    }
    // Lists a folder's entries by name. A folder that does not exist gives an empty set, so a
    // missing dump shows up in the caller's comparison rather than here.
    static std::set<std::string> files(const std::string& folder) {
        std::set<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) names.insert(e->d_name);
            closedir(d);
        }
        return names;
    }
    LogMasksOn masks;
    // A reference to the root shared by the tests, not a private copy, which is why dumps and
    // control files are removed after each one.
    const StandinRoot& root = hdrRoot();
    size_t hardwareBefore = 0;
};

// The merge averages the frames and multiplies by the gain of 3. Averaging N frames divides the
// noise by the square root of N. From a sigma near 6, five frames give about 3 * 6 / 2.24 = 8,
// where a single brightened frame would show 18.
TEST_F(LlhdrRunTest, NoisyDarkBurstBecomesABrighterQuieterFirstFrame) {
    struct Case {
        const Version& v;
        // Here images is the number of frames the engine should get. It is smaller than frames in
        // the second case, where the first version passes on five of seven.
        int frames, cameraId, images;
        const char* cameraType;
    } cases[] = {
        {kV1, 5, 1, 5, "cameraType=1"},
        {kV1, 7, 1, 5, "cameraType=1"},  // the first five merged, all seven locked and unlocked
        {kV2, 6, 0, 6, "cameraType=0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.v.number) + "/" + std::to_string(k.frames));
        clearJournal(kLib);
        Capture c = darkCapture(k.frames, k.cameraId);
        // The camera type reported to the engine follows the logical camera, so it is set together
        // with the physical one.
        c.pd().logicCameraId = k.cameraId;
        void* first = c.pd().dizInputBuff[0].imageBuffer;
        // Measured before the run, because the merge overwrites this frame.
        const llhdrtest::Stats one = llhdrtest::stats(c.luma(0));
        EXPECT_EQ(run(k.v, c), 0);
        EXPECT_EQ(c.pd().dizInputBuff[0].imageBuffer, first);  // in place
        const llhdrtest::Stats merged = llhdrtest::stats(c.luma(0));
        // Gain: DRC 2 x ISP 1.5.
        EXPECT_NEAR(merged.mean, 3.0 * one.mean, 3.0);
        // Uses the measured sigma rather than the nominal 6, so that rounding to 8 bits is already
        // part of the expectation.
        const double expected = 3.0 * one.sigma / std::sqrt(static_cast<double>(k.images));
        EXPECT_NEAR(merged.sigma, expected, 0.25 * expected);
        // Covers the frames that were not merged as well, since they are locked along with the
        // others and have to be unlocked too.
        for (int i = 0; i < k.frames; ++i) {
            EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0) << i;
            EXPECT_EQ(DizHostBuffers::lastLockUsage(c.pd().dizInputBuff[i].imageBuffer), 51u) << i;
        }

        EXPECT_TRUE(journalHas("images=" + std::to_string(k.images) + " format=2050 size=64x48", kLib));
        EXPECT_TRUE(journalHas(std::string("iso=1200 ") + k.cameraType, kLib));
        // ISO 1200 takes the built-in table's 1200 row.
        EXPECT_TRUE(journalHas("intensity 20 light 0 saturation 50 sharpen 45 y 60 uv 20 fdInside 1", kLib));
        EXPECT_TRUE(journalHas("settings drc=2 isp=1.5 ev=0 step=6 ori=0 gain=3", kLib));
        EXPECT_TRUE(journalHas("faces embedded=yes", kLib));
        EXPECT_TRUE(journalHas("faces n=0", kLib));
    }
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
    // The engine's working memory has to be returned as well, not only the frame buffers.
    EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
}

// The merge reaches the first frame plane by plane, each at its own stride: a chroma plane with
// rows wider than the luma's is copied whole.
TEST_F(LlhdrRunTest, MergedChromaIsCopiedAtItsOwnStride) {
    for (const Version* v : {&kV1, &kV2}) {
        SCOPED_TRACE(v->number);
        Capture c = darkCapture(5, 1);
        for (int i = 0; i < 5; ++i) {
            DizHostBufferSpec spec;
            spec.format = 17;
            spec.width = 64;
            spec.height = 48;
            // Chroma rows are 96 bytes apart but hold 64 bytes of pixels. A copy that stepped by
            // the luma stride would land in the padding and miss later rows.
            spec.chromaRowStride = 96;
            void* wide = DizHostBuffers::create(spec, __FILE__, __LINE__);
            ASSERT_NE(wide, nullptr);
            // A reference into the request, so the assignment at the end of the loop swaps the
            // frame that the run will see.
            void*& slot = c.pd().dizInputBuff[i].imageBuffer;
            // The luma is taken over from the old buffer, which therefore must not be released
            // until this loop is done.
            for (uint32_t y = 0; y < 48; ++y)
                std::memcpy(DizHostBuffers::planeRow(wide, 0, y), DizHostBuffers::planeRow(slot, 0, y), 64);
            // The first frame gets 100 and the other four get 200, so the merged value is (100 + 4
            // * 200) / 5 = 180. An untouched first frame would still read 100.
            for (uint32_t y = 0; y < 24; ++y) std::memset(DizHostBuffers::planeRow(wide, 1, y), i == 0 ? 100 : 200, 64);
            DIZMemTrace::HardwareBuff::release(slot, __FILE__, __LINE__);
            slot = wide;
        }
        EXPECT_EQ(run(*v, c), 0);
        EXPECT_EQ(c.chroma(0), std::vector<uint8_t>(64 * 24, 180));  // the mean of the five frames
    }
}

// Follows tuning, camera type and faces from their sources to the engine. Having faces selects the
// ".face" tuning key, whose single row for ISO 0 fits the capture's ISO of 1200.
TEST_F(LlhdrRunTest, TuningRowsCameraTypeAndFacesReachTheEngine) {
    DIZJsonParser::setJsonFloats("diz.params.snapshot.llhdr.face", {1, 0, 31, 32, 33, 34, 35, 36}, kSensor);
    // 7 is outside the positions used here, so seeing it in the journal proves that the first
    // version took the key. The second version ignores it.
    DIZJsonParser::setJsonInts("LLHDR_CAMERATYPE", {7}, kSensor);
    Meta m = Meta::typical();
    // The face space equals the capture size, so the scale is 1. Corners replace sizes on the way
    // to the engine: left 10 with width 6 gives right 16, and top 4 with height 8 gives bottom 12.
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ",
                       faceBlock({{10, 4, 6, 8, 100.0f}, {1, 1, 2, 2, 226.0f}}, 64, 48)});
    struct Case {
        const Version& v;
        int cameraId;
        const char* cameraType;  // v1 reads the JSON key, v2 the position only (1 or 2, else 0)
    } cases[] = {{kV1, 1, "7"}, {kV2, 2, "2"}, {kV2, 3, "0"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.v.number) + " at " + std::to_string(k.cameraId));
        clearJournal(kLib);
        Capture c = darkCapture(5, k.cameraId, m);
        c.pd().logicCameraId = k.cameraId;
        Logged log;
        EXPECT_EQ(run(k.v, c), 0);
        EXPECT_TRUE(journalHas(std::string("cameraType=") + k.cameraType, kLib));
        EXPECT_EQ(countMessages(log.lines(), "INFO", [&](const std::string& l) {
                      return l == std::string("nRetIndex 0, nISO 1200, nCamreaType ") + k.cameraType;
                  }),
                  1u);
        // The run's lines: images, faces, the engine's version and settings, the row's intensities.
        const std::vector<LogLine>& lines = log.lines();
        for (const char* line : {"LLHDR SrcInput.i32ImgNum:5 !!!", "LLHDR p_param->face_data.num_faces 2",
                                 "llhdrApiGetVersion: ArcSoft low light HDR stand-in 3.1.0", "process isp gain 1.500000",
                                 "process ev value 0.000000", "process img ori 270", "i32Intensity         = 31",
                                 "i32LightIntensity    = 32", "i32Saturation        = 33", "i32SharpenIntensity  = 34",
                                 "i32YReprocIntensity  = 35", "i32UVReprocIntensity = 36", "bEnableFDInside      = 1",
                                 "nFace                = 2"})
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        // Counts the messages that fit a pattern as a whole. It serves the lines holding addresses
        // or times, which cannot be compared as fixed text.
        auto matching = [&lines](const std::string& pattern) {
            return countMessages(lines, "INFO", [&](const std::string& m) { return std::regex_match(m, std::regex(pattern)); });
        };
        EXPECT_EQ(matching("get llHDRParams hdr_handle 0x[0-9a-f]+, Intensity 0, Sharpen: 0"), 1u);
        EXPECT_EQ(matching("i = [0-4], i32ImgNum = 5, u32PixelArrayFormat = 2050, width/height \\(64, 48\\), "
                           "ppu8Plane\\[0\\] 0x[0-9a-f]+, pImage\\[i\\] =0x[0-9a-f]+"),
                  5u);
        EXPECT_EQ(matching("llhdr process_time = [0-9]+"), 1u);
        EXPECT_EQ(matching("get HDRParams llhdr_handle 0x[0-9a-f]+ out"), 1u);
        EXPECT_TRUE(journalHas("intensity 31 light 32 saturation 33 sharpen 34 y 35 uv 36", kLib));
        // The run's faces, not the engine's default face; the image takes the last face's orientation.
        EXPECT_TRUE(journalHas("faces n=2 [10,4,16,12/90] [1,1,3,3/270]", kLib));
        // The two faces are turned by 90 and 270. The image gets 270, the orientation of the last
        // one.
        EXPECT_TRUE(journalHas("ori=270", kLib));
    }
    // One face takes the face key too; ISO 150 without a base key takes the built-in table's
    // last row (ISO 0).
    Meta one = Meta::typical();
    one.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{10, 4, 6, 8, 100.0f}}, 64, 48)});
    Meta low = Meta::typical();
    for (auto& e : low.standard)
        if (e.first == ANDROID_SENSOR_SENSITIVITY) e.second = 100;  // raised by the boost of 150
    // The second pair has no faces and no stored key without ".face", so neither JSON lookup helps
    // and the built-in table is used. The face key stored above must not be picked up in that
    // case.
    for (const auto& [meta, tuning] : {std::pair<Meta, const char*>{one, "intensity 31 light 32 saturation 33 sharpen 34 y 35 uv 36"},
                                       std::pair<Meta, const char*>{low, "intensity 8 light 0 saturation 60 sharpen 35 y 50 uv 20"}}) {
        clearJournal(kLib);
        Capture c = darkCapture(5, 1, meta);
        EXPECT_EQ(run(kV1, c), 0);
        EXPECT_TRUE(journalHas(tuning, kLib)) << tuning;
    }
}

// The exposure value set on the engine is entry 2 of the list made relative to its first entry.
TEST_F(LlhdrRunTest, EngineExposureValueIsTheThirdRelativeEntry) {
    Capture c = darkCapture(5, 0);
    // Taking the first value off turns the list into 0, 4, 6, 4, 0. Entry 2 is 2 - (-4) = 6, which
    // no other entry shares, so the journal's ev=6 identifies it.
    c.param("input_ev_list:", "[-4, 0, 2, 0, -4]");
    clearJournal(kLib);
    EXPECT_EQ(run(kV1, c), 0);
    EXPECT_TRUE(journalHas("settings drc=2 isp=1.5 ev=6 ", kLib));
}

// Angles are rounded to quarter turns, and the cases sit on both sides of each limit. 45 still
// counts as 0 while 46 gives 90, and from 316 upward the result wraps round to 0.
TEST_F(LlhdrRunTest, FaceAnglesGiveEngineOrientations) {
    const struct {
        float angle;
        int degrees;
    } cases[] = {{45, 0}, {46, 90}, {135, 90}, {136, 180}, {225, 180}, {226, 270}, {315, 270}, {316, 0}};
    for (const auto& k : cases) {
        clearJournal(kLib);
        Meta m = Meta::typical();
        m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{10, 4, 6, 8, k.angle}}, 64, 48)});
        Capture c = darkCapture(5, 1, m);
        EXPECT_EQ(run(kV1, c), 0);
        EXPECT_TRUE(journalHas("/" + std::to_string(k.degrees) + "]", kLib)) << k.angle;
    }
}

// The exposure step setter is the one symbol an engine may lack. Register then logs that an old
// version is in use and succeeds, and the run leaves the step out, which the journal shows as -1.
TEST_F(LlhdrRunTest, OldEngineLoadsAndSkipsTheExposureStep) {
    {
        // Lives only in this block, so the old engine's root is used for this run alone.
        StandinRoot variant;
        dizfs::setDeviceRoot(variant.root());
        variant.useVariant("llhdr-old", kFile);
        Logged log;
        Capture c = darkCapture(5, 1);
        EXPECT_EQ(run(kV1, c), 0);
        EXPECT_TRUE(log.has("loadlibrary: find set_ev_step failed! llhdr use old version"));
        EXPECT_TRUE(journalHas("step=-1", kLib));
        EXPECT_FALSE(log.has("process ev step = "));
    }
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
}

// When the engine's process call fails, its status is returned unchanged, the first frame keeps
// its pixels and the locks are ended. With dumping enabled, a text record and all input frames are
// written to the error folder.
TEST_F(LlhdrRunTest, EngineFailureKeepsTheSourceAndReturnsItsStatus) {
    Meta m = Meta::typical();
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{10, 4, 6, 8, 100.0f}}, 64, 48)});
    m.ints.push_back({"com.tavro.rawhdr.hdr.scope", {7}});
    const struct {
        const Version& v;
        int cameraId;
        // The logical camera, which becomes the camera type in the engine call and in the record.
        // No JSON key is stored here, so the first version uses the position too.
        int position;
        const char* line;
        const char* faces;  // the face block of the error record's text, per version's labels
    } cases[] = {{kV1, 1, 1, "llhdr process error 23,",
                  "cnt              :0,\nrcFace.left      :10,\nrcFace.top       :4,\nrcFace.right     :16,\n"
                  "rcFace.bottom    :12,\nlFaceOrient      :90,\n========== Face Info End"},
                 {kV2, 0, 2, "llhdr process error 23, return source image",
                  "rcFace       :0,\nrcFace.left  :10,\nrcFace.top   :4,\nrcFace.right :16,\nrcFace.bottom:12,\n"
                  "lFaceOrient  :90,\n========== Face Info End"}};
    const std::string folder = root.root() + "/data/vendor/camera_dump/algoerror/";
    for (const auto& k : cases) {
        SCOPED_TRACE(k.v.number);
        // Both versions write to the same folder, so it is emptied first. Otherwise the second
        // pass could read the first one's record.
        EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        root.writeControl(kLib, R"({"status": {"ARC_LLHDR_Process": 23}})");
        Capture c = darkCapture(5, k.cameraId, m);
        c.pd().logicCameraId = k.position;
        // Copied before the run, to be compared with the frame afterwards.
        const auto source = c.luma(0);
        Logged log;
        // Switched on for this run only, because the flag is global and would make other runs
        // write files.
        DIZDump::mDumpEnable = true;
        EXPECT_EQ(run(k.v, c), 23);
        DIZDump::mDumpEnable = false;
        EXPECT_EQ(c.luma(0), source);
        EXPECT_TRUE(log.has(k.line));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0);
        // The error record reached the host's dump with the engine's status and the run's values.
        std::string text;
        std::set<std::string> images;  // the dumped frames, by the host's "_<number>_<w>x<h>.yuv" ending
        for (const std::string& n : files(folder)) {
            if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") {
                std::ifstream in(folder + n);
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            const size_t cut = n.find("_diz_algo_lowlight_hdr_");
            if (cut != std::string::npos && n.size() > 4 && n.substr(n.size() - 4) == ".yuv") {
                // The prefix length leaves out the underscore before the number, so the stored
                // ending starts with it, as in "_10_64x48.yuv". Whatever precedes the prefix in
                // the file name is dropped.
                images.insert(n.substr(cut + std::strlen("_diz_algo_lowlight_hdr")));
            }
        }
        // Every input frame, under its frame number.
        EXPECT_EQ(images, (std::set<std::string>{"_10_64x48.yuv", "_11_64x48.yuv", "_12_64x48.yuv", "_13_64x48.yuv",
                                                 "_14_64x48.yuv"}));
        EXPECT_NE(text.find("diz_algo_lowlight_hdr"), std::string::npos);
        EXPECT_NE(text.find("status: 23"), std::string::npos);
        EXPECT_NE(text.find("nISO                :1200,\n"), std::string::npos) << text;
        EXPECT_NE(text.find(k.faces), std::string::npos);
        EXPECT_NE(text.find("nCamreaType         :" + std::to_string(k.position) + ",\n"), std::string::npos);
        // DRC gain 2, ISP gain 1.5, the orientation of the one face, the first EV as read.
        // ... then the lux index and the HDR scope close the section.
        EXPECT_NE(text.find("drcGain             :2,\nispGain             :1.5,\nimgOri              :90,\n"
                            "originEv0Value      :0,\nlux                 :240,\nhdrscop             :7,\n"
                            "========== LLHDR Parameters End ==========\n\n"),
                  std::string::npos)
            << text;
    }
}

// A refused request returns -1 before the engine's process call and leaves the source untouched.
// The fourth case is the counterpart: with debug properties not allowed, the "open" switch is
// ignored and the run succeeds.
TEST_F(LlhdrRunTest, RefusedRequestsDoNothingAndFail) {
    struct Case {
        const char* name;
        const Version& v;
        int frames;
        // Sets g_PropEnableFlag, which decides whether the property in the next field has an
        // effect.
        bool debugAllowed;
        const char* open;     // "vendor.tavro.llhdr.open"
        const char* control;  // the stand-in's control file, "" for none
        int status;
        const char* line;
    } cases[] = {
        {"four frames", kV1, 4, false, "", "", -1, "frameNum(should >=5):4, param:"},
        {"four frames v2", kV2, 4, false, "", "", -1, "frameNum(should >=5):4, param:"},
        {"switched off", kV2, 5, true, "0", "", -1, "tets no to llhdrProcess"},
        {"switch ignored without debug", kV2, 5, false, "0", "", 0, "LLHDR process end"},
        {"init fails", kV1, 5, false, "", R"({"fail_init": -4})", -1, "llhdrApiInit error:-4"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clearJournal(kLib);
        g_PropEnableFlag = k.debugAllowed;
        dizandroid::setProperty("vendor.tavro.llhdr.open", k.open);
        // The file has to exist before the run. In the last case register still succeeds, and the
        // failing init appears only in the process step.
        if (*k.control != '\0') root.writeControl(kLib, k.control);
        Capture c = darkCapture(k.frames, 1);
        const auto source = c.luma(0);
        Logged log;
        EXPECT_EQ(run(k.v, c), k.status);
        // Removed directly after the run, so that a later run gets a working engine.
        root.removeControl(kLib);
        EXPECT_TRUE(log.has(k.line));
        if (k.status != 0) {
            EXPECT_EQ(c.luma(0), source);
            // The journal has no process entry, so the request was stopped before the merge and
            // not undone after it.
            EXPECT_FALSE(journalHas("process engine", kLib));
        }
        for (int i = 0; i < k.frames; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0);
    }
    dizandroid::setProperty("vendor.tavro.llhdr.open", "");
    Logged log;
    EXPECT_EQ(llhdrProcess_v1(nullptr), -1);
    EXPECT_EQ(llhdrProcess_v2(nullptr), -1);
    EXPECT_TRUE(log.has("param is NULL!!"));
    Capture c = darkCapture(5, 1);
    // The run helper unregistered after each case, so there is no library record at this point and
    // a valid request is refused as well.
    EXPECT_EQ(llhdrProcess_v1(&c.pd()), -1);  // never registered
    EXPECT_TRUE(log.has("g_diz_hdr_lib llhdr not register."));
    // No scratch image: nothing merged, the first frame kept and every lock ended.
    const auto pixels = c.luma(0);
    // An assertion, because without a successful register the next call would be refused for
    // another reason than the missing scratch image.
    ASSERT_EQ(llhdrRegister_v1(&c.pd()), 0);
    // The limit lets small blocks through but stops the output image: 64 * 48 luma bytes plus half
    // as many for chroma make 4608. The control is reloaded after writing and again after removal,
    // so the failure covers just this one call.
    root.writeControl("libmpbase", R"({"fail_alloc_min": 256})");
    standin_control_reload("libmpbase");
    EXPECT_EQ(llhdrProcess_v1(&c.pd()), -1);
    root.removeControl("libmpbase");
    standin_control_reload("libmpbase");
    EXPECT_TRUE(log.has("LLHDR output image of 4608 bytes cannot be made"));
    EXPECT_EQ(c.luma(0), pixels);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0) << i;
    EXPECT_EQ(llhdrUnregister_v1(&c.pd()), 0);
}

// The second version passes on at most eight frames, where the first stops at five. The ninth is
// not merged, but its lock still has to end.
TEST_F(LlhdrRunTest, MoreThanEightFramesMergeTheFirstEight) {
    Capture c = darkCapture(9, 0);
    Logged log;
    EXPECT_EQ(run(kV2, c), 0);
    EXPECT_TRUE(log.has("9 input frames, the engine takes the first 8"));
    EXPECT_TRUE(journalHas("images=8 ", kLib));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0) << i;
}

// Register needs a native allocation for its library record. If that fails it answers -1 with one
// ERROR line, and the unregister that follows must cope with there being no record.
TEST_F(LlhdrRunTest, RegisterWithoutItsLibraryRecordFails) {
    Capture c = darkCapture(5, 1);
    for (const Version* v : {&kV1, &kV2}) {
        SCOPED_TRACE(v->number);
        Logged log;
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(v->reg(&c.pd()), -1);
        // Cleared before unregister and before the next version, so that the injected failure
        // cannot hit a later allocation.
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(log.lines(), "ERROR", "g_diz_llhdr_lib malloc fail!"), 1u);
        EXPECT_EQ(v->unreg(&c.pd()), 0);
    }
    // No record to load into; the silent unload frees a loaded one.
    Logged log;
    EXPECT_EQ(llhdrLoadlib_v1(), -1);
    EXPECT_EQ(linesAt(log.lines(), "ERROR", "g_diz_hdr_lib llhdr not register."), 1u);
    ASSERT_EQ(llhdrRegister_v1(&c.pd()), 0);
    // Unloading also frees the record made by register, so a further load needs a new register
    // first.
    EXPECT_EQ(llhdrUnloadlib_v1(), 0);
    EXPECT_EQ(llhdrLoadlib_v1(), -1);  // the record is gone
}

// A failed load must leave nothing behind that process could use, nor block a later attempt. The
// first half removes the library file for the first version, and the second half removes one
// symbol at a time for the second.
TEST_F(LlhdrRunTest, MissingLibraryOrSymbolFailsRegisterAndTheNextRegisterLoadsAgain) {
    Capture c = darkCapture(5, 1);
    Logged log;
    {
        StandinRoot absent;
        dizfs::setDeviceRoot(absent.root());
        const std::string lib = absent.lib64(kFile);
        ::remove(lib.c_str());
        EXPECT_EQ(llhdrRegister_v1(&c.pd()), -1);
        EXPECT_TRUE(log.has("llhdr loadlibrary: /odm/lib64/libarcsoft_low_light_hdr.so load fileed reason = "));
        EXPECT_EQ(llhdrProcess_v1(&c.pd()), -1);
        // Puts the library back as a link without resetting anything else, so the next register
        // succeeds only if it tries the load again.
        ASSERT_EQ(0, symlink((std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/" + kFile).c_str(), lib.c_str()));
        EXPECT_EQ(llhdrRegister_v1(&c.pd()), 0);
        EXPECT_EQ(llhdrUnregister_v1(&c.pd()), 0);
        // Both registers enter the load; only the second leaves it.
        const std::vector<LogLine>& lines = log.lines();
        EXPECT_EQ(linesAt(lines, "INFO", "llhdr_v1_loadlib E"), 2u);
        EXPECT_EQ(linesAt(lines, "INFO", "llhdr_v1_loadlib out"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "llhdr_v1_unregister in"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "llhdr_v1_unregister out"), 1u);
    }
    const struct {
        // Each variant is the engine library without one required symbol, and the line names the
        // lookup that failed. The texts differ, so one log can serve all variants.
        const char* variant;
        const char* line;
    } variants[] = {
        {"llhdr-noinit", "loadlibrary: find llhdrApiInit failed!"},
        {"llhdr-noversion", "loadlibrary: find llhdrApiGetHDRVersion failed!"},
        {"llhdr-nouninit", "loadlibrary: find hdrApiUninit failed!"},
        {"llhdr-noprocess", "loadlibrary: find hdrApiProcess failed!"},
        {"llhdr-nodefaults", "loadlibrary: find llhdrApiGetParameter failed!"},
        {"llhdr-nodrc", "loadlibrary: find set_drc_gain failed!"},
        {"llhdr-noisp", "loadlibrary: find set_isp_gain failed!"},
        {"llhdr-noevvalue", "loadlibrary: find set_ev_value failed!"},
        {"llhdr-noori", "loadlibrary: find set_img_ori failed!"},
        {"llhdr-nocallback", "loadlibrary: find llhdrApiSetCallback failed!"},
    };
    for (const auto& v : variants) {
        StandinRoot variant;
        dizfs::setDeviceRoot(variant.root());
        variant.useVariant(v.variant, kFile);
        EXPECT_EQ(llhdrRegister_v2(&c.pd()), -1) << v.variant;
        EXPECT_TRUE(log.has(v.line)) << v.variant;
        // A failed register followed by process must be refused, not run with a partly filled set
        // of functions.
        EXPECT_EQ(llhdrProcess_v2(&c.pd()), -1) << v.variant;
    }
    // The variant roots are gone after the loop, so the shared root is restored in all three
    // places before TearDown uses it.
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
}

TEST_F(LlhdrRunTest, TimeEstimateAveragesTheLastRunAndFormatTestAnswersNo) {
    // Estimate = (previous + last run in ms) / 2, from 18 ms: whatever the earlier runs took (k ms),
    // two calls give (18 + k) / 2 and then (that + k) / 2.
    AlgoInfoData info;
    EXPECT_EQ(llhdrGetInfoFunc_v1(&info), 0);
    const int first = info.processTimeEstimate;
    EXPECT_EQ(info.runTimeMemSize, 260);
    EXPECT_EQ(llhdrGetInfoFunc_v1(&info), 0);
    bool fits = false;
    // Integer division loses a bit, so two values of k are possible for one first estimate. With a
    // first estimate of 10, k is 2 or 3, and the second estimate must be (10 + k) / 2 = 6.
    // Negative values of k are excluded because a run time cannot be below 0.
    for (int k = 2 * first - 18; k <= 2 * first - 17; ++k) fits |= k >= 0 && (first + k) / 2 == info.processTimeEstimate;
    EXPECT_TRUE(fits) << first << " then " << info.processTimeEstimate;
    // A null record is accepted and still answers 0.
    EXPECT_EQ(llhdrGetInfoFunc_v2(nullptr), 0);
    EXPECT_EQ(isLLHDRSupportFormat(17), 0);
}

TEST_F(LlhdrRunTest, DebugLevelDumpsSimulatesAndOverridesUnderEachVersionsFolder) {
    g_PropEnableFlag = true;
    // 7 combines three bits: 1 for dumps, 2 for simulated capture values and faces, and 4 for the
    // tuning override.
    dizandroid::setProperty("persist.camera.asllhdr.debug", "7");
    dizandroid::setProperty("persist.camera.llhdr.sintensity", "70");
    struct Case {
        const Version& v;
        int cameraId;
        // The versions write to different places, so each pass looks in its own folder and then
        // removes it.
        std::string folder;
        const char* outName;
    } cases[] = {
        {kV1, 1, root.root() + "/data/vendor/camera_dump/hdrdump/", "_out_64x48_idx10_64x48.yuv"},
        {kV2, 0, root.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/", "_out_64x48_idx10_64x48.yuv"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.v.number);
        clearJournal(kLib);
        Capture c = darkCapture(5, k.cameraId);
        EXPECT_EQ(run(k.v, c), 0);
        // Simulation without properties: ISO 10000, the tuning override on top of its row.
        EXPECT_TRUE(journalHas("iso=10000", kLib));
        // 70 from the property replaces the row's 50, so the override is applied after the row has
        // been chosen.
        EXPECT_TRUE(journalHas("sharpen 70 ", kLib));
        EXPECT_TRUE(journalHas("faces n=0", kLib));
        int frames = 0, outputs = 0;
        std::string text;
        for (const std::string& n : files(k.folder)) {
            // The simulated ISO is part of the frame names, so the input frames are written after
            // the simulation has replaced 1200.
            frames += n.rfind("llhdr_", 0) == 0 && n.find("_64x48_iso10000_idx") != std::string::npos;
            outputs += n.find(k.outName) != std::string::npos;
            if (n.rfind("llhdr_params_dump_", 0) == 0) {
                std::ifstream in(k.folder + n);
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
        }
        EXPECT_EQ(frames, 5);
        EXPECT_EQ(outputs, 1);
        EXPECT_NE(text.find("nISO                       : 10000\n"), std::string::npos) << text;
        EXPECT_NE(text.find("i32SharpenIntensity        : 50\n"), std::string::npos);  // the ISO-3600 row, before the override
        EXPECT_NE(text.find("SDK Version : ArcSoft low light HDR stand-in "), std::string::npos) << text;
        // Five frames use entries 0 to 4. The second version's text also lists entry 5, while the
        // first version's does not.
        EXPECT_EQ(text.find("EV[5]") != std::string::npos, k.v.number == 2);
        EXPECT_EQ(std::system(("rm -rf '" + k.folder + "'").c_str()), 0);
    }
    dizandroid::setProperty("persist.camera.asllhdr.debug", "");
    dizandroid::setProperty("persist.camera.llhdr.sintensity", "");
}

// The simulated face is given by its corners and an orientation, and the engine receives it
// unchanged. The capture has no faces of its own, so n=1 can only come from the properties.
TEST_F(LlhdrRunTest, DebugPropertiesSimulateTheFirstFaceAndOverrideTheTuning) {
    g_PropEnableFlag = true;
    // Faces and tuning, no dumps. The first two tuning names end with a blank.
    const std::vector<std::pair<std::string, std::string>> props = {
        {"persist.camera.asllhdr.debug", "6"},         {"persist.camera.llhdr.faceorient", "270"},
        {"persist.camera.llhdr.faceleft", "12"},       {"persist.camera.llhdr.facetop", "7"},
        {"persist.camera.llhdr.faceright", "41"},      {"persist.camera.llhdr.facebottom", "33"},
        {"persist.camera.llhdr.intensity ", "61"},     {"persist.camera.llhdr.lintensity ", "62"},
        {"persist.camera.llhdr.saturation", "63"},     {"persist.camera.llhdr.yintensity", "64"},
        {"persist.camera.llhdr.uvintensity", "65"},
    };
    for (const auto& p : props) dizandroid::setProperty(p.first.c_str(), p.second.c_str());
    for (const Version* v : {&kV1, &kV2}) {
        SCOPED_TRACE(v->number);
        clearJournal(kLib);
        Capture c = darkCapture(5, v == &kV1 ? 1 : 0);
        EXPECT_EQ(run(*v, c), 0);
        EXPECT_TRUE(journalHas("faces n=1 [12,7,41,33/270]", kLib));
        // No sharpen property is set in this test, so the comparison stops before its value and
        // resumes after it in the next check.
        EXPECT_TRUE(journalHas("intensity 61 light 62 saturation 63 sharpen ", kLib));
        EXPECT_TRUE(journalHas(" y 64 uv 65 fdInside ", kLib));
        EXPECT_TRUE(journalHas(" ori=270 ", kLib));
    }
    // Without the tuning bit, or with the value 10000, the tuning fields stay the engine's own; a
    // face of 10000s leaves the orientation alone to make the one face.
    for (const char* debug : {"2", "6"}) {
        SCOPED_TRACE(debug);
        // In the pass with debug level 2 the tuning properties still hold 61 to 65, and the
        // missing bit alone must keep them out. In the pass with level 6 the bit is set, and the
        // value 10000 must do so.
        const bool sentinels = debug[0] == '6';
        dizandroid::setProperty("persist.camera.asllhdr.debug", debug);
        // The debug level and the face orientation are spared. The first keeps the simulation
        // running, and the second is what still produces the one face.
        for (const auto& p : props)
            if (sentinels && p.first != "persist.camera.asllhdr.debug" && p.first != "persist.camera.llhdr.faceorient")
                dizandroid::setProperty(p.first.c_str(), "10000");
        clearJournal(kLib);
        Capture c = darkCapture(5, 0);
        EXPECT_EQ(run(kV2, c), 0);
        EXPECT_TRUE(journalHas("intensity ", kLib));
        EXPECT_FALSE(journalHas("intensity 61", kLib));
        EXPECT_FALSE(journalHas(" y 64 uv 65 ", kLib));
        // The remaining checks concern a face whose corners are 10000, which is set up only in the
        // second pass.
        if (!sentinels) continue;
        EXPECT_TRUE(journalHas("faces n=1 [", kLib));
        EXPECT_FALSE(journalHas("[12,7,41,33/270]", kLib));
    }
    // Properties are not cleared by the fixture, so each one set here is blanked for the later
    // tests.
    for (const auto& p : props) dizandroid::setProperty(p.first.c_str(), "");
    for (const char* folder : {"/data/vendor/camera_dump/hdrdump/", "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/"})
        EXPECT_EQ(std::system(("rm -rf '" + root.root() + folder + "'").c_str()), 0);
}

// Trace sections are recorded as one text in which a name marks a begin and a closing bracket an
// end. Register must come first and close with nothing nested in it, and unregister must be the
// last section.
TEST_F(LlhdrRunTest, EachVersionTracesItsEntriesAndNamesItsMemoryScope) {
    const struct {
        const Version& v;
        int cameraId;
        const char* reg;
        const char* process;
        const char* unreg;
        const char* mem;
    } cases[] = {{kV1, 1, "llhdrRegisterV1", "llhdrProcessV1", "llhdrUnregisterV1", "mem: llhdrV1 "},
                 {kV2, 0, "llhdrRegisterV2", "llhdrProcessV2", "llhdrUnregisterV2", "mem: llhdrV2 "}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.v.number);
        Capture c = darkCapture(5, k.cameraId);
        std::string sections;
        Logged log;
        {
            // Counts only during this block. The text is copied out before the object goes away,
            // and the trace switch is on just for the run.
            TraceCounters trace;
            g_dizInterfaceLogInfo.traceSwitch = 1;
            EXPECT_EQ(run(k.v, c), 0);
            g_dizInterfaceLogInfo.traceSwitch = 0;
            sections = trace.sections();
        }
        const std::string reg = std::string(k.reg) + ",),";
        const std::string unreg = std::string(",") + k.unreg + ",)";
        EXPECT_EQ(sections.rfind(reg, 0), 0u) << sections;
        // Only the beginning of the process section is compared, since further sections may be
        // nested inside it.
        EXPECT_NE(sections.find(std::string(",") + k.process + ","), std::string::npos) << sections;
        // Stops the test if the text is too short, because the subtraction below would wrap round
        // to a huge offset.
        ASSERT_GE(sections.size(), unreg.size());
        EXPECT_EQ(sections.substr(sections.size() - unreg.size()), unreg) << sections;
        EXPECT_TRUE(log.has(k.mem));
    }
}

// All three steps go through the common entry points, which pick the version from the request's
// camera id. The same capture is passed to each step, so register, process and unregister meet the
// same version.
TEST_F(LlhdrRunTest, GlueTakesTheFirstVersionForCameraOneAndTheSecondElsewhere) {
    const struct {
        int cameraId;
        // The register line identifies the version that was taken. The first version's text really
        // has two blanks before "in", and the search needs them both.
        const char* line;
    } cases[] = {{1, "llhdr_v1_register  in param="}, {0, "llhdr_v2_register in param="}};
    for (const auto& k : cases) {
        Capture c = darkCapture(5, k.cameraId);
        Logged log;
        EXPECT_EQ(llhdrRegister(&c.pd()), 0);
        EXPECT_EQ(llhdrProcess(&c.pd()), 0);
        EXPECT_EQ(llhdrUnregister(&c.pd()), 0);
        EXPECT_TRUE(log.has(k.line)) << k.cameraId;
    }
}

}  // namespace
