// Super night, first generation on the stand-in engine: the fused first frame, the records the
// engine is handed, refused requests, engine failures, the library binding, get-info, dumps and
// the face reader both generations share.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <type_traits>

#include "DIZAlgoBaseParams.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "LlhdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "RowCases.h"
#include "SnTestUtil.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "supernight/SuperNightFrames.h"
#include "supernight/v1/SuperNightV1Keys.h"
#include "supernight/v1/VimoSuperNightV1.h"

using namespace android;
using namespace sntest;

namespace {

// The three values differ from the keys' absent default of 0, so a log line such as "camera id :
// 1, camera mode : 5, src format : 3348" can only come from this entry. Pattern 7 is the one that
// maps to code 3348. The entry is found by sensor name: a burst under another name falls back to
// the defaults.
const char* kTuning = R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 7, "NIGHT_SCENE_CAMERA_MODE": 5,
                        "SENSOR_PHYSICAL_ID": 1}}})";

// Tests script the engine with a control file, push a Burst through register, process and
// unregister, then judge the result by three traces: the engine's journal, the captured log and
// the pixels of frame 0. The generation keeps its state in one global reached through
// snv1::state(), so the fixture resets what a test may have changed and checks that the handle and
// the face rectangles are gone.
class SuperNightV1Test : public ::testing::Test {
protected:
    // The static metadata is built before the two counts are taken, so whatever it keeps belongs
    // to the baseline and does not show up later as something a run left behind.
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        standin_rt_reset(root.root().c_str());
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(kTuning);
        staticMeta();  // kept for the whole process
        hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    // Unregistering again here covers tests that end while registered or stop at an ASSERT. The
    // JSON values, properties and the two switches are process-wide, so a value left set would
    // change how the next test runs.
    void TearDown() override {
        superNightUnregisterV1(nullptr);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        DIZDump::mDumpEnable = false;
        g_PropEnableFlag = false;
        // The root is shared between tests, so a control file left in place would hand its
        // scripted failure or crop to the next one.
        root.removeControl(kSnLib);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        EXPECT_EQ(snv1::state().hHandle, nullptr);
        EXPECT_EQ(snv1::state().faceInfo.pFaceRects, nullptr);
    }
    // Compares with the counts from SetUp, so call it only after the test's Burst objects have
    // gone out of scope. That is why several tests wrap their body in an extra block: buffers
    // still owned by a live Burst would count as outstanding.
    void expectNothingOutstanding() {
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore);
    }
    // A count of 0 means each lock the run took on that buffer was paired with an unlock, on the
    // early exits too. The index stops at 24 whatever frameNum says.
    static void expectUnlocked(Burst& b) {
        for (int i = 0; i < b.pd().frameNum && i < 24; ++i)
            EXPECT_EQ(DizHostBuffers::lockCount(b.pd().dizInputBuff[i].imageBuffer), 0) << i;
    }
    // Register, process, unregister; the process status.
    static int run(Burst& b) {
        // The journal is cleared between register and process, so what a test reads afterwards
        // covers process and unregister only. The control file has to be written before the call.
        // The returned status says little about the engine: the tests expect 0 for refused
        // requests and for engine failures as well.
        EXPECT_EQ(superNightRegisterV1(&b.pd()), 0);
        standin_journal_clear(kSnLib);
        const int status = superNightProcessV1(&b.pd());
        EXPECT_EQ(superNightUnregisterV1(&b.pd()), 0);
        return status;
    }
    // A folder that does not exist gives the same empty set as an empty one, which suits cases
    // where no dump is expected. The set is sorted, so callers that join the files' text do so in
    // name order.
    static std::set<std::string> files(const std::string& folder) {
        std::set<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") names.insert(n);
            }
            closedir(d);
        }
        return names;
    }
    // This is the folder's path on the host. Log lines name the same folder without the root, as
    // /data/vendor/camera_dump/rawhdr/, so the two forms cannot be swapped in an expectation.
    std::string dumpFolder() const { return root.root() + "/data/vendor/camera_dump/rawhdr"; }
    // Bytes are written in memory order, high digit first, so a 32-bit field appears
    // little-endian: 3348 is 0x0D14 and reads 140d0000, and -12 reads f4ffffff. Padding inside a
    // record is included, so compare only records that were zeroed first.
    static std::string hexBytes(const void* data, size_t size) {
        static const char kDigits[] = "0123456789abcdef";
        std::string out;
        for (size_t i = 0; i < size; ++i) {
            const uint8_t v = static_cast<const uint8_t*>(data)[i];
            out += kDigits[v >> 4];
            out += kDigits[v & 15];
        }
        return out;
    }
    // A missing file gives -1, which keeps it apart from an existing empty file of size 0.
    static long long fileSize(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }

    LogMasksOn masks;
    // Held by reference and shared by the tests, so control files and dump folders stay on disk
    // after a test unless it removes them.
    const StandinRoot& root = hdrtest::hdrRoot();
    size_t hardwareBefore = 0, nativeBefore = 0;
};

// Each text the first generation reads with a default and the value it takes while absent.
TEST(SuperNightV1Keys, KeyDefaults) {
    using snv1::Key;
    // The defaults decide what a request without tags or properties does: the algorithm is on,
    // dumps are off, and the scene value is 2, which leads to camera state 2.
    testutil::expectRows(snv1::keyRow, &supernight::KeyRow::key, {
        {Key::CameraMode, "NIGHT_SCENE_CAMERA_MODE", 0},
        {Key::BayerPattern, "NIGHT_SCENE_SENSOR_BAYER_PATTERN", 0},
        {Key::PhysicalId, "SENSOR_PHYSICAL_ID", 0},
        {Key::SuperNightScene, "super_night_scene", 2},
        {Key::AlgoEnable, "vendor.tavro.dizSN.algo.enable", 1},
        {Key::RawDump, "vendor.tavro.rawhdr.dump", 0},
    });
}

// Averaging n frames of independent noise divides sigma by the square root of n. With sigma 8, six
// frames should give 3.27 and four should give 4.0, each within 15 percent, while the mean has to
// stay within 3 of frame 0's level of 300.
TEST_F(SuperNightV1Test, BurstFusesIntoTheFirstFrameWithLessNoise) {
    struct Case {
        const char* name;
        std::vector<BurstFrame> frames;
        const char* enable = nullptr;  // "vendor.tavro.dizSN.algo.enable", set with the property gate off
    } cases[] = {
        {"equal exposures", std::vector<BurstFrame>(6, BurstFrame{300, 33333333})},
        // Twice the exposure, twice the level above black: corrected back to frame 0's level.
        {"mixed exposures", {{300, 33333333}, {536, 66666666}, {300, 33333333}, {536, 66666666}, {300, 33333333}, {300, 33333333}}},
        {"four frames, the fewest that run", std::vector<BurstFrame>(4, BurstFrame{300, 33333333})},
        {"switch read only through the property gate", std::vector<BurstFrame>(6, BurstFrame{300, 33333333}), "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec;
        // The mixed row is built around the black level of 64: 300 is 236 above black, twice that
        // is 472, and 472 + 64 = 536. Without the exposure correction the two bright frames would
        // pull the fused mean well above 300.
        spec.frames = k.frames;
        spec.sigma = 8;
        Burst b(spec);
        // g_PropEnableFlag stays false here, so the "0" must be ignored and the burst must still
        // fuse. The refused-requests test sets the same property with the flag on and gets no run.
        if (k.enable != nullptr) dizandroid::setProperty("vendor.tavro.dizSN.algo.enable", k.enable);
        const int n = static_cast<int>(k.frames.size());
        void* first = b.pd().dizInputBuff[0].imageBuffer;
        // Measured before the run, to show that the input really carried its noise. Otherwise a
        // low sigma in the fused frame could come from a quiet burst and not from the fusion.
        const Stats one = stats(b.samples(1));
        EXPECT_EQ(run(b), 0);
        // The result is written in place: frame 0 keeps its buffer handle, and the request still
        // lists all its frames afterwards.
        EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, first);
        EXPECT_EQ(b.pd().frameNum, n);
        const Stats fused = stats(b.samples(0));
        EXPECT_NEAR(fused.mean, 300, 3.0);
        EXPECT_NEAR(fused.sigma, 8.0 / std::sqrt(n), 0.15 * 8.0 / std::sqrt(n));
        EXPECT_GT(one.sigma, 7.0);
        expectUnlocked(b);
        for (int i = 0; i < n; ++i) EXPECT_EQ(DizHostBuffers::lastLockUsage(b.pd().dizInputBuff[i].imageBuffer), 51u) << i;
        // One raw record reaches the engine per input frame, so this count also shows that no
        // frame was dropped or added twice.
        EXPECT_EQ(journalCount("raw format=3348"), static_cast<size_t>(n));
        dizandroid::clearProperties();
    }
    expectNothingOutstanding();
}

// Values are chosen to differ between frames, so a field taken from the wrong frame shows up in
// the journal. Gains must come from frame 0, shutters from each frame itself, and faces from the
// base frame.
TEST_F(SuperNightV1Test, EngineIsHandedTheCaptureRecords) {
    {
    BurstSpec spec;
    spec.evList = "[0, -12, 12, 12, 0, 0]";
    // Only frame 3 is exposed for 50 ms. The single 50000000 shutter in the journal then proves
    // that the exposure time is read per frame, unlike the sensitivity, which the later frames set
    // to 1600 without effect.
    spec.frames[3].exposureNs = 50000000;
    // The gains of every frame come from the first.
    for (size_t i = 1; i < spec.frames.size(); ++i) spec.frames[i].iso = 1600;
    // Faces on the base frame only (frame 2: the first with the largest positive EV).
    spec.faceBlocks.resize(6);
    // The detection size of 16x12 against the 64x48 image gives a factor of 4 on both sides. Frame
    // 0's face would arrive with its left edge at 36, so reading the wrong frame cannot pass
    // unnoticed.
    spec.faceBlocks[2] = hdrtest::faceBlock({{1, 2, 3, 4, 0}}, 16, 12);
    spec.faceBlocks[0] = hdrtest::faceBlock({{9, 9, 9, 9, 0}}, 16, 12);
    // This tag is rounded to the nearest whole number, so 120.6 becomes 121. The vendor lux index
    // is treated differently and is cut, as the 240.7 row of the log-line test shows.
    spec.extra.floats.push_back({"com.qti.chi.statsaec.AecLux", {120.6f}});
    Burst b(spec);
    root.writeControl(kSnLib, R"({"crop": [2, 4, 60, 44]})");
    llhdrtest::Logged log;
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(log.has("crop rect (2,4,60,44)"));
    EXPECT_TRUE(journalHas("engine #")) << journalText();
    EXPECT_TRUE(journalHas("mode=5 size=64x48"));
    // Pattern 7: B, Go, Ge, R of the gains (R 2.0, Ge 1.0, Go 1.1, B 1.5); ISO 800 gives 8.0;
    // no ISP gain tag: 1.0; shutter in nanoseconds.
    EXPECT_TRUE(journalHas("raw format=3348 ev=0,-12,12,12,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 bright=1023,1023,1023,1023 "
                           "black=64,64,64,64 wb=1.5,1.1,1,2 shutter=33333332.0 sensor=8 isp=1 lux=121 exp=100 adrc=1"));
    // Shutters pass through a float. At 33333333 neighbouring floats are 2 apart, and the tie goes
    // to the even one, so the other frames read 33333332.0, while 50000000 is held exactly.
    EXPECT_TRUE(journalHas("shutter=50000000.0"));
    // The pitch is in bytes: 64 pixels of 2 bytes make 128. RAW16 has a single plane, so the
    // second address is null and its pitch 0.
    EXPECT_TRUE(journalHas("input state=2 index=2 count=6 format=3348 size=64x48 planes=ptr,null pitch=128,0 ev=12 fd=ok"));
    EXPECT_TRUE(journalHas("output state=2 index=0 count=1 format=3348 size=64x48 planes=ptr,null pitch=128,0 ev=0 fd=ok"));
    // The output record whole (addresses zeroed): the first frame's buffer descriptor, the rest zero.
    SNImageInfo output{};
    // The expected record starts from all zeros and sets only the fields that should be filled.
    // Comparing the whole of it as hex catches a stray value in a field the text lines do not
    // print.
    output.i32CameraState = 2;
    output.i32FrameNum = 1;
    output.i32Format = 3348;
    output.i32Width = 64;
    output.i32Height = 48;
    output.i32Pitch[0] = 128;
    output.i32Fd = camDizBufferGetFd(b.pd().dizInputBuff[0].imageBuffer);
    // A failed lookup would put the same negative number in both the expected and the real record,
    // and the byte comparison would still match. This rules that out.
    EXPECT_GE(output.i32Fd, 0);
    EXPECT_TRUE(journalHas("output bytes " + hexBytes(&output, sizeof(output)))) << journalText();
    // Frame 2's record: its own index, EV and buffer descriptor.
    SNImageInfo input = output;
    // Input and output frames share state, format, size and pitch, so the copy needs only the four
    // fields that belong to frame 2. The count is 6 here, against 1 on the output side.
    input.i32FrameIndex = 2;
    input.i32FrameNum = 6;
    input.fEV = 12.0f;
    input.i32Fd = camDizBufferGetFd(b.pd().dizInputBuff[2].imageBuffer);
    EXPECT_TRUE(journalHas("input bytes " + hexBytes(&input, sizeof(input))));
    EXPECT_TRUE(journalHas("process engine #"));
    EXPECT_TRUE(journalHas("scene=3 reserved=null,null,null"));
    // Scale 4 both ways: (1, 2, 3, 4) becomes (4, 8, 16, 24).
    EXPECT_TRUE(journalHas("faces count=1 orientation=0"));
    // The face is stored as left, top, width and height. Its right edge is 1 + 3 = 4 and its
    // bottom 2 + 4 = 6, and the factor of 4 then turns (1, 2, 4, 6) into (4, 8, 16, 24).
    EXPECT_TRUE(journalHas("face 0 (4, 8, 16, 24)"));
    // The raw record byte for byte: format code, then the EVs.
    EXPECT_TRUE(journalHas("raw bytes 140d0000" "00000000" "f4ffffff" "0c000000" "0c000000"));
    EXPECT_EQ((std::vector<int>{b.pd().cropRect.left, b.pd().cropRect.top, b.pd().cropRect.right, b.pd().cropRect.bottom}),
              (std::vector<int>{2, 4, 60, 44}));
    }
    expectNothingOutstanding();
}

// The register and run lines: the binding, the version, the sensor's keys, the EVs, and every
// frame's values, gains and shutter taken from the first frame and from the frame itself.
TEST_F(SuperNightV1Test, RegisterAndRunLinesFollowTheTags) {
    // A count of 0 asserts that a line is absent, which is how a row shows that a fallback was not
    // taken. The tail is for messages with a changing middle, such as a handle or a measured time.
    struct Line {
        const char* level;
        std::string text;
        size_t count;
        const char* tail = nullptr;  // set: the message begins with text and ends with tail
    };
    struct Case {
        const char* name;
        const char* sensor;  // "": no sensor name tag
        bool aecLux;  // also the frames' sensitivity
        std::vector<Line> lines;
        bool boostAndLuxIndex = false;  // the ISP boost and the vendor lux index; frame 3 without exposure time
    } cases[] = {
        {"named sensor",
         "IMX_NIGHT",
         true,
         {{"INFO", "superNightRegister  in", 1},
          {"INFO", "supernight_loadlib E", 1},
          {"INFO", "super_night_loadlib out", 1},
          {"INFO", "superNightRegister out", 1},
          {"INFO", "SN_process in", 1},
          {"INFO", "ARC_SN_GetVersion Version=SuperNight 1.3.9\n", 1},
          {"ERROR", "getHDRAlgoMetaData ainight.snapshot.size is null, use the size of input image", 1},
          {"INFO", "sensorName_const = IMX_NIGHT", 1},
          {"WARN", "sensor IMX_NIGHT : camera mode not config !!!", 0},
          {"INFO", "setGlobalInputParams, input_num:6,src_w:64 src_h:48  camera_mode:5 camera_state:2 scene_mode:3", 1},
          {"INFO", "get g_SNRAWInfo.i32EV[0]: 0", 1},
          {"INFO", "get g_SNRAWInfo.i32EV[1]: -12", 1},
          {"INFO", "get g_SNRAWInfo.i32EV[3]: 12", 1},
          {"INFO", "get g_SNRAWInfo.i32EV[5]: 0", 1},
          {"DEBUG", "get tavro i32BrightLevel[0]: 1023", 6},
          {"DEBUG", "get tavro i32BrightLevel[3]: 1023", 6},
          {"DEBUG", "get tavro blacklevel[1]: 64", 6},
          {"DEBUG", "get tavro blacklevel[2]: 64", 6},
          {"INFO", "get tavro sensor gain: 8.000000", 6},
          {"INFO", "get tavro fISPGain: 1.000000", 6},
          {"INFO", "com.tavro.rawhdr.isp.luxindex is NULL", 6},
          {"INFO", "com.qti.chi.statsaec.AecLux is NULL", 0},
          {"INFO", "get tavro LuxIndex: 121", 6},
          {"DEBUG", "get tavro fADRCGain: 1.000000", 6},
          {"INFO", "get tavro iShutter: 33333332.000000", 5},
          {"INFO", "get tavro iShutter: 50000000.000000", 1},
          {"INFO", "ARC_SN_preProcess start", 1},
          {"INFO", "ARC_SN_AddOneInputInfo nRet:0", 6},
          {"INFO", "SN::ARC_SN_init::nRet = 0 \n", 1},
          {"INFO", "SN::ARC_SN_PreProcess::g_hHandle = ", 1, " \n"},
          {"INFO", "SN::ARC_SN_PreProcess::nRet = 0 \n", 1},
          {"INFO", "SN::ARC_SN_Process end, return=0 \n", 1},
          {"INFO", "SN::ARC_SN_PostProcess::nRet = 0 \n", 1},
          {"ERROR", "SN::ARC_SN_PostProcess::error::nRet = 0 \n", 0},
          {"INFO", "ARC_SN_getVersion start", 1},
          {"INFO", "ARC_SN_getVersion cost time ", 1, " ms"},
          {"INFO", "ARC_SN_Init start", 1},
          {"INFO", "ARC_SN_Init cost time ", 1, " ms"},
          {"INFO", "ARC_SN_Process start", 1},
          {"INFO", "ARC_SN_Process cost time ", 1, " ms"},
          {"INFO", "ARC_SN_postProcess start", 1},
          {"INFO", "ARC_SN_postProcess cost time ", 1, " ms"},
          {"INFO", "ARC_SN_Uninit start", 1},
          {"INFO", "ARC_SN_Uninit cost time ", 1, " ms"},
          {"INFO", "process_time:", 1, ""},
          {"INFO", "camera id : 1, camera mode : 5, src format : 3348", 1},
          {"WARN", "sensor IMX_NIGHT : bayer pattern not config !!!", 0},
          {"WARN", "sensor IMX_NIGHT :   physical id not config !!!", 0},
          {"INFO", "maxEvIndex:2", 1},
          // Pattern 7 stores the gains (R 2.0, Ge 1.0, Go 1.1, B 1.5) as B, Go, Ge, R.
          {"DEBUG", "get EV 0 WBGain[0]: 1.500000", 6},
          {"DEBUG", "get EV 0 WBGain[1]: 1.100000", 6},
          {"DEBUG", "get EV 0 WBGain[3]: 2.000000", 6},
          {"INFO", "ARC_SN::prepare rawInfo & add one input start", 1},
          {"INFO", "ARC_SN::prepare rawInfo & add one input cost time ", 1, " ms"},
          {"INFO", "ARC_SN_addOneInputInfo start", 6},
          {"INFO", "ARC_SN_addOneInputInfo cost time ", 6, " ms"}}},
        {"no sensor name, no lux, no sensitivity",
         "",
         false,
         {{"ERROR", "prepareInputInfo  ANDROID_SENSOR_SENSITIVITY null", 6},
          {"INFO", "sensorName_const = imx586", 1},
          {"WARN", "sensor imx586 : camera mode not config !!!", 1},
          {"INFO", "setGlobalInputParams, input_num:6,src_w:64 src_h:48  camera_mode:0 camera_state:2 scene_mode:3", 1},
          {"INFO", "com.qti.chi.statsaec.AecLux is NULL", 6},
          {"WARN", "sensor imx586 : bayer pattern not config !!!", 1},
          {"WARN", "sensor imx586 :   physical id not config !!!", 1},
          {"INFO", "camera id : 0, camera mode : 0, src format : 3337", 1}}},
        {"ISP boost, vendor lux index, a frame without exposure time",
         "IMX_NIGHT",
         true,
         {{"INFO", "get tavro fISPGain: 1.500000", 6},
          {"ERROR", "prepareInputInfo ISP digital gain is null, use default value", 0},
          // 240.7 truncated; the AecLux tag is not read.
          {"INFO", "get tavro LuxIndex: 240", 6},
          {"INFO", "com.tavro.rawhdr.isp.luxindex is NULL", 0},
          {"INFO", "rawhdr.sensor.exposure.time is null", 1},
          // Frame 3 keeps frame 2's exposure time.
          {"INFO", "get tavro iShutter: 33333332.000000", 6}},
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec;
        spec.sensor = k.sensor;
        spec.evList = "[0, -12, 12, 12, 0, 0]";
        // In the boost case -1 leaves frame 3 without an exposure time tag, and the run then
        // reuses the value read for frame 2. All six shutter lines therefore show 33333332.
        spec.frames[3].exposureNs = k.boostAndLuxIndex ? -1 : 50000000;
        if (k.boostAndLuxIndex) {
            // The boost is given in hundredths: 150 becomes an ISP gain of 1.5. Without the tag
            // the gain is 1.0, as the first case expects.
            spec.extra.standard.push_back({ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 150});
            spec.extra.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {240.7f}});
        }
        if (k.aecLux) {
            // The boost case gets this tag as well as the vendor lux index, so its expected 240
            // shows which of the two takes precedence.
            spec.extra.floats.push_back({"com.qti.chi.statsaec.AecLux", {120.6f}});
        } else {
            spec.iso = -1;
        }
        Burst b(spec);
        root.writeControl(kSnLib, R"({"version": "SuperNight 1.3.9"})");
        // Capturing starts before run() because the expected lines include those of register, such
        // as the library loading ones.
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        const std::vector<LogLine> lines = log.take();
        for (const Line& l : k.lines) {
            // Without a tail the text goes to linesAt. With one, only the beginning and the end of
            // a message are compared and the part between is left free.
            const size_t n = l.tail == nullptr ? linesAt(lines, l.level, l.text)
                                               : countMessages(lines, l.level, [&](const std::string& m) {
                                                     return framedBy(m, l.text, l.tail);
                                                 });
            EXPECT_EQ(n, l.count) << l.text;
        }
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) { return l.text.rfind("mem: superNightV1 ", 0) == 0; }))
            << "register's memory scope";
    }
}

// Vendor lux indexes beyond the engine's 32-bit field are cut to 2e9 either way.
TEST_F(SuperNightV1Test, LuxIndexBeyondTheRecordIsCut) {
    // 3.0e9 is above the 32-bit maximum of 2147483647, and converting an out-of-range float to an
    // integer is undefined in C++, so the limit has to be applied while the value is still a
    // float. 2e9 is exactly representable as a float (1953125 x 1024), so the log shows the limit
    // itself.
    const std::pair<float, const char*> rows[] = {{-2.5e9f, "get tavro LuxIndex: -2000000000"},
                                                  {3.0e9f, "get tavro LuxIndex: 2000000000"}};
    for (const auto& [lux, line] : rows) {
        SCOPED_TRACE(line);
        BurstSpec spec;
        spec.evList = "[0, -12, 12, 12, 0, 0]";
        spec.extra.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {lux}});
        Burst b(spec);
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", line), 6u);
    }
}

// The base frame is not reported directly, so it is found through the faces: each frame carries
// one face whose left edge is the frame's own index. In state 2 the first frame with the largest
// EV above 0 wins, or frame 0 if there is none. In state 1 it is the last frame, whatever the EVs
// say.
TEST_F(SuperNightV1Test, BaseFrameAndCropFollowTheCameraState) {
    struct Case {
        const char* name;
        const char* scene;
        const char* evs;
        int faceFrame;  // the frame whose faces reach the engine
        bool cropWritten;
    } cases[] = {
        {"state 2, largest EV", "2", "[0, -12, 12, 12, 0, 0]", 2, true},
        {"state 2, no positive EV", "0", "[-2, -4, -6, -6, -8, -1]", 0, true},
        {"state 2, a zero EV is not positive", "0", "[-2, 0, -4, -6, 0, -1]", 0, true},
        {"state 2, an EV of one is the largest", "0", "[0, -2, 1, 0, 1, -1]", 2, true},
        {"state 1: the last frame", "1", "[0, 0, 12, 0, 0, 0]", 5, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec;
        spec.evList = k.evs;
        // The zero detection size turns scaling off, so the index reaches the journal unchanged:
        // frame 2 gives the rectangle (2, 0, 3, 1).
        for (int i = 0; i < 6; ++i) spec.faceBlocks.push_back(hdrtest::faceBlock({{uint32_t(i), 0, 1, 1, 0}}, 0, 0));
        Burst b(spec);
        b.param("super_night_scene", k.scene);
        // A marker no written crop here would contain. If it survives, the run left the crop
        // alone; if it was written, the right edge is 64, the full width, since no crop is
        // scripted.
        b.pd().cropRect.left = -9;
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(journalHas("face 0 (" + std::to_string(k.faceFrame) + ", 0, " + std::to_string(k.faceFrame + 1) + ", 1)"))
            << journalText();
        EXPECT_EQ(b.pd().cropRect.left != -9, k.cropWritten);
        EXPECT_EQ(b.pd().cropRect.right, k.cropWritten ? 64 : 0);
    }
}

// This generation takes the record's face count signed: a count of -1 hands the engine no face.
TEST_F(SuperNightV1Test, ANegativeFaceCountGivesNoFace) {
    {
        BurstSpec spec;
        // The last argument is the declared count. Taken as unsigned, -1 would be 4294967295,
        // which the shared reader cuts to its cap instead of to zero, so the sign has to be
        // respected before that point.
        for (int i = 0; i < 6; ++i) spec.faceBlocks.push_back(hdrtest::faceBlock({{1, 2, 3, 4, 0}}, 16, 12, -1));
        Burst b(spec);
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(journalHas("faces count=0")) << journalText();
        EXPECT_FALSE(journalHas("face 0 ("));
    }
    expectNothingOutstanding();
}

// A refusal is not an error to the caller: process returns 0, the engine is not created and frame
// 0 keeps its pixels. The log line is what tells the reasons apart.
TEST_F(SuperNightV1Test, RefusedRequestsLeaveTheFirstFrame) {
    struct Case {
        const char* name;
        int frames;
        uint32_t format;
        bool registered;
        const char* property;  // "vendor.tavro.dizSN.algo.enable"
        std::vector<int32_t> size;  // "com.tavro.ainight.snapshot.size"
        const char* line;
        int timed;  // 1: the run's time is kept as the last measured one, 0: it is not, -1: either
        const char* sizeLine = nullptr;
    } cases[] = {
        {"three frames", 3, 32, true, nullptr, {}, "inputNum: 3, format: 32 input params error! just Ignore it.", 0},
        {"NV21", 4, 17, true, nullptr, {}, "inputNum: 4, format: 17 input params error! just Ignore it.", 0},
        {"switched off", 6, 32, true, "0", {}, "SN_else copy input to output", 1},
        {"not registered", 6, 32, false, nullptr, {}, "super night not register.", -1},
        {"size beyond the buffers", 6, 32, true, nullptr, {4000, 3000}, "does not hold the run 4000x3000 pitch 8000, no run", -1,
         "iWidth = 4000 iHeight = 3000"},
        {"one pixel wide", 6, 32, true, nullptr, {1, 4000}, "does not hold the run 1x4000 pitch 2, no run", -1,
         "iWidth = 1 iHeight = 4000"},
        {"zero size", 6, 32, true, nullptr, {0, 3000}, "run size 0x0 pitch 0 refused, no run", -1, "do not get right size"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec;
        spec.frames.resize(static_cast<size_t>(k.frames));
        spec.format = k.format;
        // This tag replaces the image size for the run. 4000 pixels of 2 bytes give a pitch of
        // 8000, more than the 64x48 buffers hold; a width of 1 fits, but 4000 rows do not. With
        // one side at 0, both sides end up 0.
        if (!k.size.empty()) spec.extra.ints.push_back({"com.tavro.ainight.snapshot.size", k.size});
        Burst b(spec);
        if (k.property != nullptr) {
            // The property is read only while this flag is on, so both must be set for the "0" to
            // switch the algorithm off.
            g_PropEnableFlag = true;
            dizandroid::setProperty("vendor.tavro.dizSN.algo.enable", k.property);
        }
        // Only the RAW16 rows can be read as 16-bit samples; the NV21 row is judged by its log
        // line and the journal alone.
        const std::vector<uint16_t> before = k.format == 32 ? b.samples(0) : std::vector<uint16_t>();
        llhdrtest::Logged log;
        // The "not registered" row depends on the unregister at the end of the previous pass: a
        // library still bound there would let the request run.
        if (k.registered) EXPECT_EQ(superNightRegisterV1(&b.pd()), 0);
        standin_journal_clear(kSnLib);
        // No measured duration is negative, so -1 shows whether process stored a time. The clock
        // readings around the call give the upper limit a stored time must respect.
        snv1::state().lastProcessTime = -1;
        const int64_t startMs = GetCurrentTime();
        EXPECT_EQ(superNightProcessV1(&b.pd()), 0);
        const int64_t took = GetCurrentTime() - startMs;
        EXPECT_TRUE(log.has(k.line)) << k.line;
        if (k.sizeLine != nullptr) EXPECT_TRUE(log.has(k.sizeLine)) << k.sizeLine;
        EXPECT_FALSE(journalHas("ARC_SN_Init")) << journalText();
        if (k.timed >= 0) {
            const int64_t t = snv1::state().lastProcessTime;
            // Both sides are truth values: a stored time between 0 and the time taken outside
            // counts as timed, and the -1 set earlier does not. The switched-off row is timed
            // although the engine does not run, because it goes through the copy branch.
            EXPECT_EQ(t >= 0 && t <= took, k.timed == 1) << t;
            EXPECT_EQ(log.has("process_time:"), k.timed == 1);
        }
        if (k.format == 32) EXPECT_EQ(b.samples(0), before);
        expectUnlocked(b);
        superNightUnregisterV1(nullptr);
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
    }
    {
        SCOPED_TRACE("no request");
        llhdrtest::Logged log;
        EXPECT_EQ(superNightProcessV1(nullptr), 0);
        EXPECT_TRUE(log.has("SN_process in"));
    }
    expectNothingOutstanding();
}

// Without the first frame's or the static metadata the parameters are all zero, even after a run
// that set them, and the engine is never created.
TEST_F(SuperNightV1Test, MissingMetadataZeroesTheParameters) {
    for (const bool frameMeta : {true, false}) {
        SCOPED_TRACE(frameMeta ? "first frame's metadata" : "static metadata");
        Burst b(BurstSpec{});
        EXPECT_EQ(superNightRegisterV1(&b.pd()), 0);
        EXPECT_EQ(superNightProcessV1(&b.pd()), 0);
        // Confirms that the first run filled the parameters. The zeros expected further down then
        // come from the failed preparation and not from a state that was empty all along.
        ASSERT_EQ(snv1::state().global.width, 64);
        // Held in an optional so that the hiding can be ended by hand, before the request is
        // unregistered and while the burst still exists.
        std::optional<HiddenMeta> hidden(std::in_place, b.pd(), frameMeta);
        const std::vector<uint16_t> before = b.samples(0);
        standin_journal_clear(kSnLib);
        LogCapture log;
        // Called directly first, to look at the zeroed parameters and the -1. The full process
        // call below goes through the same preparation, which is why the error line is expected
        // twice.
        EXPECT_EQ(snv1::prepareParaInfo(&b.pd()), -1);
        const snv1::GlobalParams& g = snv1::state().global;
        EXPECT_EQ((std::vector<int32_t>{g.cameraId, g.frameNum, g.width, g.height, g.srcFormat, g.pitch, g.cameraMode,
                                        g.sceneMode, g.cameraState}),
                  std::vector<int32_t>(9, 0));
        EXPECT_EQ(superNightProcessV1(&b.pd()), 0);
        EXPECT_EQ(countMessages(log.take(), "ERROR",
                                [](const std::string& m) { return framedBy(m, "metaAddr _", ", meta is NULL, return"); }),
                  2u);
        EXPECT_FALSE(journalHas("ARC_SN_Init")) << journalText();
        EXPECT_EQ(b.samples(0), before);
        hidden.reset();
        EXPECT_EQ(superNightUnregisterV1(&b.pd()), 0);
        expectUnlocked(b);
    }
    expectNothingOutstanding();
}

// The odd buffer sits at index 3, behind three good frames. The engine must still not be created,
// so the frames have to be checked as a whole before ARC_SN_Init and not one by one while they are
// added.
TEST_F(SuperNightV1Test, AFrameOfAnotherFormatOrStrideStopsTheRun) {
    for (uint32_t format : {17u, 54u}) {
        SCOPED_TRACE(format);
        Burst b(BurstSpec{});
        void* odd = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, format, &odd, 0x20003, "test", __LINE__), 0);
        // The original buffer is released before its handle is overwritten, or it would remain
        // outstanding. The replacement takes its slot in the request and goes away with the burst.
        DIZMemTrace::HardwareBuff::release(b.pd().dizInputBuff[3].imageBuffer, "test", __LINE__);
        b.pd().dizInputBuff[3].imageBuffer = odd;
        const std::vector<uint16_t> before = b.samples(0);
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(log.has("frame 3 (format " + std::to_string(format))) << format;
        EXPECT_FALSE(journalHas("ARC_SN_Init"));
        EXPECT_EQ(b.samples(0), before);
        expectUnlocked(b);
    }
    expectNothingOutstanding();
}

// Each row fails one engine step and follows what is still undone afterwards. However far the run
// got, it must end with a null handle, no live memory blocks and unlocked frames.
TEST_F(SuperNightV1Test, EngineFailuresTearTheEngineDown) {
    struct Case {
        const char* name;
        const char* control;
        // The frame is written once ARC_SN_Process has succeeded, so a post-process failure still
        // leaves the fused pixels. Uninit is expected only where Init gave a handle. An Init that
        // returns 0 without a handle also stops the run, but without the exit line.
        bool frameWritten, exitLine, uninit;
        bool postProcessed;  // ARC_SN_PostProcess ran, before ARC_SN_Uninit
        std::vector<const char*> lines = {};  // the failed call's lines
    } cases[] = {
        {"init fails", R"({"status": {"ARC_SN_Init": -5}})", false, true, false, false,
         {"SN::ARC_SN_init::nRet = -5 \n", "ARC_SN_Init fail, return=-5\n"}},
        {"init without a handle", R"({"null_handle": 1})", false, false, false, false, {"ARC_SN_Init fail, return=0\n"}},
        {"pre-process fails", R"({"status": {"ARC_SN_PreProcess": -5}})", false, true, true, false,
         {"SN::ARC_SN_PreProcess::error::nRet = -5 \n"}},
        {"frame refused", R"({"status": {"ARC_SN_AddOneInputInfo": -5}})", false, true, true, false,
         {"ARC_SN_AddOneInputInfo error::index = 0, nRet = -5 \n", "SN::ARC_SN_AddOneInputInfo::error::nRet = -5 \n"}},
        {"process fails", R"({"status": {"ARC_SN_Process": -5}})", false, true, true, true,
         {"SN::ARC_SN_Process end, return=-5 \n", "SN::ARC_SN_Process fail -5\n"}},
        {"post-process fails", R"({"status": {"ARC_SN_PostProcess": -5}})", true, true, true, true,
         {"SN::ARC_SN_PostProcess::error::nRet = -5 \n"}},
        {"uninit leaves its handle", R"({"leave_handle": 1})", true, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Burst b(BurstSpec{});
        root.writeControl(kSnLib, k.control);
        const std::vector<uint16_t> before = b.samples(0);
        llhdrtest::Logged log;
        // A failing engine does not reach the caller as a status: run() expects 0 throughout, so
        // the rows depend on pixels, log and journal.
        EXPECT_EQ(run(b), 0);
        EXPECT_EQ(b.samples(0) != before, k.frameWritten);
        EXPECT_EQ(log.has("SN_EXIT copy input to output"), k.exitLine);
        for (const char* line : k.lines) EXPECT_TRUE(log.has(line)) << line;
        EXPECT_EQ(journalHas("ARC_SN_Uninit("), k.uninit);
        const std::string calls = journalText();
        const size_t post = calls.find("ARC_SN_PostProcess(");
        EXPECT_EQ(post != std::string::npos, k.postProcessed) << calls;
        // Post-processing needs the engine handle, so it must come before Uninit. This holds for
        // the row where ARC_SN_Process itself failed too: the run still post-processes before
        // tearing down.
        if (k.postProcessed) EXPECT_LT(post, calls.find("ARC_SN_Uninit(")) << calls;
        // In the last row Uninit returns without clearing the handle, so the run has to clear its
        // own copy. A stale handle in the global state would look like a live engine to the next
        // run.
        EXPECT_EQ(snv1::state().hHandle, nullptr);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        expectUnlocked(b);
        root.removeControl(kSnLib);
    }
    expectNothingOutstanding();
}

// Goes through register's failure paths first, then checks that repeated registration and release
// leave the library's load count balanced.
TEST_F(SuperNightV1Test, RegisterBindsEverySymbolOrFails) {
    struct Case {
        const char* variant;  // nullptr: the library is absent
        const char* line;
    } cases[] = {
        {nullptr, "loadlibrary: /odm/lib64/libarcsoft_super_night_raw.so load failed reason = "},
        {"supernight-noinit", "loadlibrary: find ARC_SN_Init failed!"},
        {"supernight-nouninit", "loadlibrary: find ARC_SN_Uninit failed!"},
        {"supernight-nopreprocess", "loadlibrary: find ARC_SN_PreProcess failed!"},
        {"supernight-noaddinput", "loadlibrary: find ARC_SN_AddOneInputInfo failed!"},
        {"supernight-noprocess", "loadlibrary: find ARC_SN_Process failed!"},
        {"supernight-nopostprocess", "loadlibrary: find ARC_SN_PostProcess failed!"},
        {"supernight-noversion", "loadlibrary: find ARC_SN_GetVersion failed!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        // Each case gets a root of its own because it replaces or deletes the engine library.
        // Doing that in the shared root would break the tests that follow.
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (k.variant != nullptr) {
            own.useVariant(k.variant, "libarcsoft_super_night_raw.so");
        } else {
            ::remove(own.lib64("libarcsoft_super_night_raw.so").c_str());
        }
        llhdrtest::Logged log;
        // A null request is enough: binding the library uses only the global state and the device
        // root. On failure the library record must be released as well, so state().lib is null
        // again.
        EXPECT_EQ(superNightRegisterV1(nullptr), -1);
        EXPECT_TRUE(log.has(k.line));
        EXPECT_TRUE(log.has("superNightLoadlib fail"));
        EXPECT_EQ(snv1::state().lib, nullptr);
        // A library missing a symbol is closed again.
        EXPECT_EQ(dlopen(own.lib64("libarcsoft_super_night_raw.so").c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
        // A process after the failed register leaves the frames alone.
        Burst b(BurstSpec{});
        const std::vector<uint16_t> before = b.samples(0);
        EXPECT_EQ(superNightProcessV1(&b.pd()), 0);
        EXPECT_EQ(b.samples(0), before);
        expectUnlocked(b);
    }
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
    // The library record comes from the tracked allocator.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    {
        llhdrtest::Logged log;
        EXPECT_EQ(superNightRegisterV1(nullptr), -1);
        EXPECT_TRUE(log.has("g_diz_super_night_lib malloc fail!"));
        EXPECT_EQ(snv1::state().lib, nullptr);
    }
    // Cleared before the registers below, which have to succeed.
    DIZMemTrace::clearFaults();
    // Binding without a library record.
    {
        LogCapture log;
        EXPECT_EQ(snv1::superNightLoadlib(), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "g_diz_super_night_lib super night not register."), 1u);
    }
    // A second register keeps the loaded library.
    EXPECT_EQ(superNightRegisterV1(nullptr), 0);
    snv1::SuperNightLib* lib = snv1::state().lib;
    // Each dlopen adds a reference to the library. If the second register opened it again, the
    // single unregister further down would leave it loaded and the last RTLD_NOLOAD check would
    // fail.
    EXPECT_EQ(superNightRegisterV1(nullptr), 0);
    EXPECT_EQ(snv1::state().lib, lib);
    // Unregister closes the engine library.
    const std::string engine = root.lib64("libarcsoft_super_night_raw.so");
    // RTLD_NOLOAD gives a handle only if the library is already loaded, which makes it a probe. A
    // hit adds a reference of its own, so it has to be closed again or unregister could not unload
    // the library.
    void* held = dlopen(engine.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(held, nullptr);
    if (held != nullptr) dlclose(held);
    llhdrtest::Logged log;
    EXPECT_EQ(superNightUnregisterV1(nullptr), 0);
    EXPECT_EQ(snv1::state().lib, nullptr);
    EXPECT_EQ(dlopen(engine.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
    for (const char* line : {"superNightUnregister in", "supernight un loadlib in", "superNightUnregister out"})
        EXPECT_TRUE(log.has(line)) << line;
    expectNothingOutstanding();
}

// Each call replaces the stored estimate with the mean of itself and the last run's time: (2500 +
// 3000) / 2 = 2750, then (2750 + 3000) / 2 = 2875. The estimate thus moves half the remaining way
// per query, even with no new run between them.
TEST_F(SuperNightV1Test, GetInfoHalvesTowardTheLastRunAndCancelDoesNothing) {
    AlgoInfoData info{};
    // Both figures start at 2500 ms.
    snv1::state() = snv1::State{};
    EXPECT_EQ(snv1::state().timeEstimate, 2500);
    EXPECT_EQ(snv1::state().lastProcessTime, 2500);
    EXPECT_EQ(superNightGetInfoV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 2500);
    snv1::state().timeEstimate = 2500;
    snv1::state().lastProcessTime = 3000;
    EXPECT_EQ(superNightGetInfoV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 2750);
    EXPECT_EQ(info.runTimeMemSize, 600);
    EXPECT_EQ(superNightGetInfoV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 2875);
    // The sum of two such values does not fit in 32 bits, so the mean has to be formed in a way
    // that avoids the plain int sum.
    snv1::state().lastProcessTime = 0x7FFFFFFF;  // no overflow in the mean
    snv1::state().timeEstimate = 0x7FFFFFFF;
    EXPECT_EQ(superNightGetInfoV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 0x7FFFFFFF);
    // The last time is still 0x7FFFFFFF here, so if a null query or a cancel took an averaging
    // step, the estimate would jump far away from 2875.
    snv1::state().timeEstimate = 2875;
    EXPECT_EQ(superNightGetInfoV1(nullptr), 0);
    EXPECT_EQ(superNightCancelV1(nullptr), 0);
    EXPECT_EQ(snv1::state().timeEstimate, 2875);
}

// Level 1 writes inputs, argument texts and the output, level 2 only the output, and with the
// property gate off nothing is written. The 24-frame case also shows the limit of 20: only that
// many frames are dumped and handed to the engine.
TEST_F(SuperNightV1Test, DumpsLandUnderTheDumpFolder) {
    struct Case {
        const char* level;
        int frames;
        size_t inputs;
        bool text;
        bool gate = true;  // g_PropEnableFlag
    } cases[] = {{"1", 24, 20, true}, {"2", 6, 0, false}, {"1", 6, 0, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.level) + (k.gate ? "" : ", gate off"));
        BurstSpec spec;
        spec.frames.resize(static_cast<size_t>(k.frames));
        spec.width = 16;
        spec.height = 8;
        Burst b(spec);
        g_PropEnableFlag = k.gate;
        dizandroid::setProperty("vendor.tavro.rawhdr.dump", k.level);
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        // The input dump is bracketed by its lines, with the time text between.
        const std::vector<LogLine> lines = log.take();
        const size_t bracket = k.inputs > 0 ? 1u : 0u;
        EXPECT_EQ(linesAt(lines, "INFO", "begin dump"), bracket);
        EXPECT_EQ(linesAt(lines, "INFO", "end dump"), bracket);
        EXPECT_EQ(linesAt(lines, "INFO", "m_formatTime:", false), bracket);
        size_t inputs = 0, outputs = 0, texts = 0;
        for (const std::string& n : files(dumpFolder())) {
            SCOPED_TRACE(n);
            const bool raw = n.find("_rawhdr_dump_w[16]_h[8]_") != std::string::npos;
            // Row length 16 x 2 bytes, 8 rows.
            if (raw) EXPECT_EQ(fileSize(dumpFolder() + "/" + n), 16 * 2 * 8);
            if (n.find("_out_face.raw") != std::string::npos) {
                ++outputs;
                // The output file must match frame 0 as it stands after the run, so the dump has
                // to be taken once the fused pixels are in place.
                const std::vector<uint16_t> fused = b.samples(0);
                EXPECT_EQ(readFile(dumpFolder() + "/" + n),
                          std::string(reinterpret_cast<const char*>(fused.data()), fused.size() * 2));
            } else if (raw && n.find("_rawhdr_dump_w[16]_h[8]_[") != std::string::npos) {
                ++inputs;
            } else if (n.rfind("SN_args_", 0) == 0) {
                ++texts;
            }
        }
        EXPECT_EQ(inputs, k.inputs);
        EXPECT_EQ(outputs, k.gate ? 1u : 0u);
        EXPECT_EQ(texts > 0, k.text);  // one per time text
        // Works out to 20 records for the 24-frame case and 6 for the others, since only one of
        // the two conditions holds.
        EXPECT_EQ(journalCount("raw format="), 20u * (k.frames > 20) + 6u * (k.frames <= 20));
        // The folder is removed after each case, or the next one would count these files as its
        // own.
        EXPECT_EQ(std::system(("rm -rf '" + dumpFolder() + "'").c_str()), 0);
    }
    // A folder that cannot be made is logged; the run goes on and the dumps that cannot be opened
    // are skipped.
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.rawhdr.dump", "1");
    // A plain file under the folder's name makes creating the directory fail, and every file
    // opened below it fails too. The counts that follow are one output, input 5 once, and one
    // argument text for each of the six frames.
    ASSERT_EQ(std::system(("touch '" + dumpFolder() + "'").c_str()), 0);
    Burst b(BurstSpec{});
    LogCapture log;
    EXPECT_EQ(run(b), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "createDumpDirectory: /data/vendor/camera_dump/rawhdr/ failed !!"), 1u);
    EXPECT_EQ(countMessages(lines, "ERROR", [](const std::string& m) {
                  return framedBy(m, "the filename = /data/vendor/camera_dump/rawhdr/", "_rawhdr_dump_w[64]_h[48]_out_face.raw is not exist");
              }),
              1u);
    EXPECT_EQ(countMessages(lines, "ERROR", [](const std::string& m) {
                  return framedBy(m, "the filename = /data/vendor/camera_dump/rawhdr/", "_rawhdr_dump_w[64]_h[48]_[5].raw is not exist");
              }),
              1u);
    EXPECT_EQ(countMessages(lines, "ERROR", [](const std::string& m) {
                  return framedBy(m, "open file fail :/data/vendor/camera_dump/rawhdr/SN_args_", ".txt");
              }),
              6u);
    EXPECT_TRUE(journalHas("process engine #"));
    // The blocking file has to go, since later tests in the shared root need a real folder at this
    // path.
    EXPECT_EQ(::remove(dumpFolder().c_str()), 0);
}

// Runs the whole path with the host's dump switch alone: the property gate is off, so mDumpEnable
// must be enough to write both argument texts and input frames.
TEST_F(SuperNightV1Test, TextDumpWritesTheEngineArguments) {
    DIZJsonParser::clearJsonValues();
    // Pattern 5 selects code 3346. The entry has no camera mode, so the dump is expected to show
    // camera_mode:0 instead of the 5 from the fixture's tuning.
    DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 5}}})");
    BurstSpec spec;
    // Twelve faces declared: ten reach the engine and the dump.
    std::vector<hdrtest::Face> faces(10, hdrtest::Face{1, 1, 2, 2, 0});
    spec.faceBlocks = {hdrtest::faceBlock(faces, 0, 0, 12)};
    Burst b(spec);
    DIZDump::mDumpEnable = true;
    // A version text longer than a dump line.
    root.writeControl(kSnLib, R"({"version": ")" + std::string(400, 'v') + R"("})");
    LogCapture log;
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(journalHas("faces count=10"));
    // One file name per frame, under the dump folder's device path.
    size_t named = 0;
    // File names are counted in the log and not on disk, because frames dumped under the same time
    // text share a file. The contents are joined for the same reason, without assuming which file
    // holds which frame.
    for (const LogLine& l : log.take()) {
        const size_t at = l.text.find("()  saveParametes buf:/data/vendor/camera_dump/rawhdr/SN_args_");
        named += at != std::string::npos && l.text.rfind("[INFO]", 0) == 0 && l.text.size() > 4 &&
                 l.text.compare(l.text.size() - 4, 4, ".txt") == 0;
    }
    EXPECT_EQ(named, 6u);
    // The host's dump switch also dumps every input frame.
    size_t raws = 0;
    for (const std::string& n : files(dumpFolder())) raws += n.find("_rawhdr_dump_w[64]_h[48]_[") != std::string::npos;
    EXPECT_EQ(raws, 6u);
    std::string text;
    for (const std::string& n : files(dumpFolder()))
        if (n.rfind("SN_args_", 0) == 0) text += readFile(dumpFolder() + "/" + n);
    EXPECT_NE(text.find("SN Version:vvvv"), std::string::npos);
    EXPECT_EQ(text.find(std::string(300, 'v')), std::string::npos);
    EXPECT_NE(text.find("ArcsoftArgs SuperNight Algorithm\n"), std::string::npos);
    // Code 3346 holds 64 but dumps 256; red and blue from positions 1 and 2 (G R B G order).
    EXPECT_NE(text.find("blackLevel[0]:256\n"), std::string::npos);
    // The total gain is the product of sensor and ISP gain: 8.0 x 1.0 here, and 8 x 2 = 16 in the
    // test that calls the dump directly.
    EXPECT_NE(text.find("redGain:2.000000\nblueGain:1.500000\nsensorGain:8.000000\nispGain:1.000000\ntotalGain:8.000000\n"),
              std::string::npos);
    EXPECT_NE(text.find("shutter:33333332.000000\nluxIndex:"), std::string::npos);
    EXPECT_NE(text.find("lumIntensity:0\nlDnIntensity:20\nlSharpenIntensity:0\nlCSInensity:0\n"), std::string::npos);
    EXPECT_NE(text.find("face_cnt:10\n"), std::string::npos);
    EXPECT_NE(text.find("[InputFrameIndex:5]"), std::string::npos);
    EXPECT_NE(text.find("adrc_gain:1.000000\nscene_mode:3\ncamera_state:2\ncamera_mode:0\n"), std::string::npos);
    EXPECT_EQ(std::system(("rm -rf '" + dumpFolder() + "'").c_str()), 0);
}

// The text dump of one frame's record for each engine code: red and blue from the code's positions,
// black levels 256 for the codes 3345 to 3348, the version header on frame 0 only.
TEST_F(SuperNightV1Test, TextDumpFollowsTheCodeOfTheRecord) {
    // The gains are stored as 1, 2, 3, 4, so an expected value names its position: red 2 means the
    // second slot. Black goes in as 64 for each code and comes out as 256 only for 3345 to 3348.
    // The neighbours 3344 and 3349 are dumped with the same positions and black level as 3337.
    struct Case {
        int32_t code;
        float red, blue;  // of the gains stored as 1, 2, 3, 4
        int black;
    } cases[] = {
        {3337, 1, 4, 64},  {3338, 2, 3, 64},  {3339, 3, 2, 64},  {3340, 4, 1, 64},  {3344, 1, 4, 64},
        {3345, 1, 4, 256}, {3346, 2, 3, 256}, {3347, 3, 2, 256}, {3348, 4, 1, 256}, {3349, 1, 4, 64},
    };
    SNFaceRect rect{1, 2, 3, 4};
    snv1::state().faceInfo = SNFaceInfo{};
    snv1::state().faceInfo.i32FaceNum = 1;
    // The global state points at a local variable here, so it is reset at the end of the test.
    // TearDown also expects this pointer to be null.
    snv1::state().faceInfo.pFaceRects = &rect;
    snv1::state().faceInfo.i32Orientation = 90;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        // The dump function is called without a run around it, so the test makes the folder
        // itself.
        ASSERT_EQ(std::system(("mkdir -p '" + dumpFolder() + "'").c_str()), 0);
        _tag_ARC_SN_RawInfo raw{};
        raw.i32SrcFormat = k.code;
        // Only index 1 has a nonzero EV, so the two dumps show that each call prints the EV of its
        // own frame: 0 for the first, -7 for the second.
        raw.i32EV[1] = -7;
        for (int c = 0; c < 4; ++c) {
            raw.i32BlackLevel[c] = 64;
            raw.fWBGain[c] = static_cast<float>(c + 1);
        }
        raw.fSensorGain = 8.0f;
        raw.fISPGain = 2.0f;
        EXPECT_EQ(snv1::saveParametes(0, raw), 0);
        EXPECT_EQ(snv1::saveParametes(1, raw), 0);
        std::string text;
        for (const std::string& n : files(dumpFolder()))
            if (n.rfind("SN_args_", 0) == 0) text += readFile(dumpFolder() + "/" + n);
        const auto count = [&](const std::string& needle) {
            size_t n = 0;
            for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("ArcsoftArgs SuperNight Algorithm\n"), 1u);
        EXPECT_EQ(text.find("ArcsoftArgs"), 0u);
        char gains[160];
        std::snprintf(gains, sizeof(gains), "redGain:%f\nblueGain:%f\nsensorGain:8.000000\nispGain:2.000000\ntotalGain:16.000000\n",
                      static_cast<double>(k.red), static_cast<double>(k.blue));
        // The block appears twice because gains are written for both frames, while the header is
        // counted once and must open the text.
        EXPECT_EQ(count(gains), 2u) << text;
        EXPECT_EQ(count("EV[0]:0\n"), 1u);
        EXPECT_EQ(count("\n[InputFrameIndex:1]\n"), 1u);
        EXPECT_EQ(count("EV[1]:-7\n"), 1u);
        const std::string black = std::to_string(k.black);
        EXPECT_EQ(count("blackLevel[0]:" + black + "\nblackLevel[1]:" + black + "\nblackLevel[2]:" + black + "\nblackLevel[3]:" +
                        black + "\n"),
                  2u);
        EXPECT_EQ(count("face_cnt:1\nleft:1\ntop:2\nright:3\nbottom:4\nrotation:90\n"), 2u);
        EXPECT_EQ(std::system(("rm -rf '" + dumpFolder() + "'").c_str()), 0);
    }
    snv1::state().faceInfo = SNFaceInfo{};
}

// The reader shared by both generations, for any cap and any count the record declares.
TEST(SuperNightFaces, CountKeepsToTheCapAndTheRecordSlots) {
    static_assert(std::extent_v<decltype(PlatformFaceROIInfo::faces)> == 11, "the rows below count 11 slots");
    PlatformFaceROIInfo record{};
    // Position and size vary with the slot, so each rectangle can be told apart: slot k runs from
    // k + 1 to k + 4 across and from 2k to 2k + 4 down. The detection size stays 0, which leaves
    // the values unscaled.
    for (uint32_t k = 0; k < std::size(record.faces); ++k) record.faces[k] = {k + 1, 2 * k, 3, 4, {}};
    static constexpr uint32_t counts[] = {0, 5, 11, 12, 30, UINT32_MAX};
    struct Row {
        int cap;
        int want[std::size(counts)];
    };
    // Each entry is the smallest of the declared count, the cap and the 11 slots, and a negative
    // cap gives 0. For a count of 30, cap 10 gives 10 and cap 100 gives 11, so a wild count cannot
    // lead past the record's array.
    const Row rows[] = {{-1, {0, 0, 0, 0, 0, 0}},      {0, {0, 0, 0, 0, 0, 0}},       {1, {0, 1, 1, 1, 1, 1}},
                        {10, {0, 5, 10, 10, 10, 10}},  {11, {0, 5, 11, 11, 11, 11}},  {12, {0, 5, 11, 11, 11, 11}},
                        {100, {0, 5, 11, 11, 11, 11}}};
    for (const Row& r : rows) {
        for (size_t c = 0; c < std::size(counts); ++c) {
            SCOPED_TRACE("cap " + std::to_string(r.cap) + " count " + std::to_string(counts[c]));
            record.faceNum = counts[c];
            SNFaceInfo faces{};
            // The reader reports 0 only when it delivers at least one face. An empty result is -1
            // with a null pointer, so callers can test either.
            EXPECT_EQ(supernight::readFaceRects(&record, 64, 48, r.cap, &faces), r.want[c] > 0 ? 0 : -1);
            ASSERT_EQ(faces.i32FaceNum, r.want[c]);
            EXPECT_EQ(faces.pFaceRects != nullptr, r.want[c] > 0);
            for (int k = 0; k < faces.i32FaceNum; ++k) {
                const SNFaceRect& f = faces.pFaceRects[k];
                EXPECT_EQ(f.left, k + 1);
                EXPECT_EQ(f.top, 2 * k);
                EXPECT_EQ(f.right, k + 4);
                EXPECT_EQ(f.bottom, 2 * k + 4);
            }
            // The rectangles belong to the caller after a successful read, so they are released on
            // each pass. It is also called after an empty read, with a null pointer.
            supernight::releaseFaceRects(&faces);
        }
    }
}

// Faces scaled by raw size / detection size on each side, when both detection sides are at least 1.
TEST(SuperNightFaces, ScaleByEachSideOfTheDetectionSize) {
    // Scaling applies to the edges, not to position and size: 32x8 gives factors 64 / 32 = 2 and
    // 48 / 8 = 6, so (1, 2, 4, 6) becomes (2, 12, 8, 36). If either side is 0, neither is scaled,
    // as the last two rows show.
    struct Case {
        int32_t fdW, fdH;
        SNFaceRect want;  // of the face (1, 2, 3, 4) in a 64 x 48 raw image
    } cases[] = {
        {32, 8, {2, 12, 8, 36}},      // 2 across, 6 down
        {1, 1, {64, 96, 256, 288}},
        {0, 12, {1, 2, 4, 6}},
        {16, 0, {1, 2, 4, 6}},
    };
    PlatformFaceROIInfo record{};
    record.faceNum = 1;
    record.faces[0] = {1, 2, 3, 4, {}};
    record.orientation = 270;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.fdW) + "x" + std::to_string(k.fdH));
        record.fdDimensionW = k.fdW;
        record.fdDimensionH = k.fdH;
        SNFaceInfo faces{};
        ASSERT_EQ(supernight::readFaceRects(&record, 64, 48, 10, &faces), 0);
        ASSERT_EQ(faces.i32FaceNum, 1);
        EXPECT_EQ(faces.i32Orientation, 270);
        const SNFaceRect& f = faces.pFaceRects[0];
        EXPECT_EQ((std::vector<int32_t>{f.left, f.top, f.right, f.bottom}),
                  (std::vector<int32_t>{k.want.left, k.want.top, k.want.right, k.want.bottom}));
        supernight::releaseFaceRects(&faces);
    }
    // No face: no rectangles, and the line that says so.
    record.faceNum = 0;
    SNFaceInfo faces{};
    // There is no fixture in this test, so it holds its own log masks while the INFO line is
    // captured.
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(supernight::readFaceRects(&record, 64, 48, 10, &faces), -1);
    EXPECT_EQ(linesAt(log.take(), "INFO", "pFaceRects is NULL"), 1u);
    EXPECT_EQ(faces.pFaceRects, nullptr);
}

// The frame check both generations run before the engine: the run's pitch against its width on
// RAW16 frames of 64 x 48 with 128-byte rows and padded scanlines (they hold every pitch below).
TEST(SuperNightFrames, RunPitchAgainstTheWidth) {
    // A row of 64 RAW16 pixels takes 128 bytes, so 127 is one byte short, and 64 is the width in
    // pixels passed where bytes are expected. The buffers can hold all three pitches, which leaves
    // the pitch against the width as the only ground for refusal.
    struct Case {
        int pitch;
        bool held;
    } cases[] = {{128, true}, {127, false}, {64, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pitch);
        AlgoProcessData request;
        request.frameNum = 4;
        for (int i = 0; i < request.frameNum; ++i) {
            DizHostBufferSpec spec;
            spec.format = 32;
            spec.width = 64;
            spec.height = 48;
            spec.rowStride = 128;
            spec.scanline = 96;
            request.dizInputBuff[i].imageBuffer = DizHostBuffers::create(spec, __FILE__, __LINE__);
        }
        supernight::LockedFrames frames;
        frames.lockAll(&request);
        // Checked first, because a frame that failed to lock could make the run be refused for a
        // reason this table does not test.
        ASSERT_EQ(frames.locked, 4);
        llhdrtest::Logged log;
        EXPECT_EQ(supernight::framesHoldRun(frames, 64, 48, k.pitch), k.held);
        EXPECT_EQ(log.has("run size 64x48 pitch " + std::to_string(k.pitch) + " refused, no run"), !k.held);
    }
}

TEST(SuperNightV1Tables, BayerCodesAndGainOrders) {
    // A missing key gives the same code as the value 0, while values outside the table, 9 and -1,
    // fall to 3339. Codes eight apart share an order, such as 3340 and 3348, which both reverse
    // the gains to B, Go, Ge, R.
    struct Case {
        bool present;
        int32_t value, code;
        std::vector<float> order;  // of the gains R 1, Ge 2, Go 3, B 4
    } cases[] = {
        {false, 0, 3337, {1, 2, 3, 4}}, {true, 0, 3337, {1, 2, 3, 4}}, {true, 1, 3340, {4, 3, 2, 1}},
        {true, 2, 3338, {2, 1, 4, 3}},  {true, 3, 3345, {1, 2, 3, 4}}, {true, 4, 3347, {3, 4, 1, 2}},
        {true, 5, 3346, {2, 1, 4, 3}},  {true, 6, 3345, {1, 2, 3, 4}}, {true, 7, 3348, {4, 3, 2, 1}},
        {true, 9, 3339, {3, 4, 1, 2}},  {true, -1, 3339, {3, 4, 1, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        const int32_t code = snv1::bayerCode(k.present, k.value);
        EXPECT_EQ(code, k.code);
        const float rggb[4] = {1, 2, 3, 4};
        float out[4];
        snv1::orderGains(code, rggb, out);
        EXPECT_EQ(std::vector<float>(out, out + 4), k.order);
    }
}

TEST(SuperNightV1Tables, CurrentTimeIsWallClockMilliseconds) {
    // The reading is bracketed by two gettimeofday calls. Both limits are cut to whole
    // milliseconds, so a reading within the same millisecond as either call still passes, and a
    // clock counting from boot would fail.
    struct timeval before {}, after {};
    gettimeofday(&before, nullptr);
    const int64_t now = GetCurrentTime();
    gettimeofday(&after, nullptr);
    EXPECT_GE(now, static_cast<int64_t>(before.tv_sec) * 1000 + before.tv_usec / 1000);
    EXPECT_LE(now, static_cast<int64_t>(after.tv_sec) * 1000 + after.tv_usec / 1000);
}

}  // namespace
