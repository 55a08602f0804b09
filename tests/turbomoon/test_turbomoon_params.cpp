// Turbo moon parameter assembly: snapshot size, sensor switches and codes, dynamic black-level
// check, zoom rectangle, EV list, IPE gamma table, gamma curve, colour matrix and faces; tags and
// keys shorter than what is read count as absent.
#include <gtest/gtest.h>

#include <cstdio>

#include <system/camera_metadata_tags.h>

#include "DIZCropUtils.h"
#include "DIZMetadata.h"
#include "TurboMoonFixture.h"
#include "turbomoon/TurboMoonInputs.h"

using namespace android;
using namespace moontest;

namespace {

// Feeds bursts with chosen metadata tags, tuning keys and host parameters to
// tmoon::prepareParaInfo and reads the result from tmoon::state(): the parameters, the process
// record, the gamma tables and the faces. The tests share that state and the tuning store, so
// tables that set keys clear them between cases, and values that must not leak from one case to
// the next are checked after a case that filled them. Log lines tell apart sources that would give
// the same numbers.
class TurboMoonParams : public TurboMoonTest {
protected:
    // The assembly as the process step runs it: the parameters cleared first.
    static int assemble(Burst& b) {
        // Only the parameter record is reset. The IPE gamma tables, the process record and the
        // switches lie beside it in the state, so their zeros in later cases come from the
        // assembly itself.
        tmoon::state().param = tmoon::Params{};
        const int status = tmoon::prepareParaInfo(&b.pd());
        return status;
    }
    void TearDown() override {
        // Faces that a test left in the state are given back before the fixture's own teardown
        // runs.
        tmoon::releaseFaces();
        TurboMoonTest::TearDown();
    }
    // Gives start, start + step and so on: ramp(9, 0.5, 0.5) runs from 0.5 to 4.5. Values that
    // differ at each index show which source and which entry a result came from.
    static std::vector<float> ramp(size_t n, float start, float step) {
        std::vector<float> v(n);
        for (size_t k = 0; k < n; ++k) v[k] = start + step * static_cast<float>(k);
        return v;
    }
};

TEST_F(TurboMoonParams, SnapshotSizeAndPitch) {
    // The pitch is two bytes per pixel of the chosen width: 4000 gives 8000 and the burst's 64
    // gives 128. A zero width discards the height of 3000 as well, so width and height come from
    // the same source.
    struct Case {
        std::vector<int32_t> size;  // empty: no tag
        int32_t width, height, stride;
        const char* line;
    } cases[] = {
        {{4000, 3000}, 4000, 3000, 8000, "iWidth = 4000 iHeight = 3000"},
        {{0, 3000}, 64, 48, 128, "do not get right size, use the size of input image"},
        {{4000}, 64, 48, 128, "getHDRAlgoMetaData turbomoon.snapshot.size is null, use the size of input image"},
        {{}, 64, 48, 128, "getHDRAlgoMetaData turbomoon.snapshot.size is null, use the size of input image"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        BurstSpec spec = eight();
        if (!k.size.empty()) spec.extra.ints.push_back({"com.tavro.ainight.snapshot.size", k.size});
        Burst b(spec);
        llhdrtest::Logged log;
        assemble(b);
        const tmoon::Params& p = tmoon::state().param;
        EXPECT_EQ(p.srcWidth, k.width);
        EXPECT_EQ(p.srcHeight, k.height);
        EXPECT_EQ(p.srcStride, k.stride);
        EXPECT_TRUE(log.has(k.line));
    }
    // Without frame 0's metadata nothing is assembled.
    Burst b(eight());
    replaceMeta(b, 0, nullptr);
    // A marker value: if it survives, the early return came before anything was written. The
    // assembly is called directly below because the helper would clear the marker.
    tmoon::state().param.srcWidth = 77;
    llhdrtest::Logged log;
    EXPECT_EQ(tmoon::prepareParaInfo(&b.pd()), -1);
    EXPECT_TRUE(log.has("meta is NULL, return"));
    EXPECT_EQ(tmoon::state().param.srcWidth, 77);
}

TEST_F(TurboMoonParams, SensorKeysCodesAndDefaults) {
    // The first argument says whether the key is present; without it the code is the same as for
    // pattern 0.
    EXPECT_EQ(tmoon::bayerCode(false, 0), 3337);
    struct Bayer {
        // Values outside 0 to 7, here 8 and -1, fall back to 3339, the code of pattern 3.
        int32_t value, code;
    } bayers[] = {{0, 3337}, {1, 3340}, {2, 3338}, {3, 3339}, {4, 3347}, {5, 3346}, {6, 3345}, {7, 3348}, {8, 3339}, {-1, 3339}};
    for (const Bayer& k : bayers) EXPECT_EQ(tmoon::bayerCode(true, k.value), k.code) << k.value;

    // Every key absent but the fixture's: the defaults and one line each.
    {
        Burst b(eight());
        llhdrtest::Logged log;
        assemble(b);
        const tmoon::Params& p = tmoon::state().param;
        EXPECT_EQ(p.sceneMode, 3);
        EXPECT_EQ(p.cameraState, 2);
        EXPECT_EQ(p.cameraId, 0);
        EXPECT_EQ(p.dataType, 0);
        // Not a default: 4 comes from the key the fixture sets. A sensor with no keys gets 0, as
        // the IMX_BARE case further down shows.
        EXPECT_EQ(p.cameraMode, 4);
        EXPECT_FALSE(p.supportSetIpeGamma);
        EXPECT_EQ(tmoon::state().pureRawLsc, 0);
        for (const char* line : {"sensor IMX_NIGHT : data type not config !!!",
                                 "sensor IMX_NIGHT : scene mode not config,use default !!!",
                                 "sensor IMX_NIGHT : camera state not config,use default !!!",
                                 "TR_SUPPORT_SET_IPEGAMMA_PARAMS is null", "sensor IMX_NIGHT : use idle raw",
                                 "sensor IMX_NIGHT :   physical id not config !!!", "turboMoon ob is fixed by json",
                                 "camera id : 0, camera mode : 4, src format : 3337"})
            EXPECT_TRUE(log.has(line)) << line;
    }
    // Every key set.
    DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 7,
        "TURBO_MOON_DATA_TYPE": 5, "NIGHT_AI_PURERAW_ENABLE_LSC": 1, "TR_SUPPORT_SET_IPEGAMMA_PARAMS": 1,
        "SENSOR_EV_BLACK_LEVEL_SUPPORT": 1, "SENSOR_PHYSICAL_ID": 3, "TURBO_MOON_SCENE_MODE": 9,
        "TURBO_MOON_CAMERA_STATE": 1}}})");
    Burst b(eight());
    // The log is opened after the keys are loaded and the burst is built, so it covers this
    // assembly and not the one with defaults above.
    llhdrtest::Logged log;
    assemble(b);
    const tmoon::Params& p = tmoon::state().param;
    // Pattern 7 maps to 3348, as in the table at the top of the test.
    EXPECT_EQ(p.srcFormat, 3348);
    EXPECT_EQ(p.dataType, 5);
    EXPECT_EQ(p.cameraId, 3);
    EXPECT_EQ(p.sceneMode, 9);
    EXPECT_EQ(p.cameraState, 1);
    EXPECT_TRUE(p.supportSetIpeGamma);
    EXPECT_EQ(tmoon::state().pureRawLsc, 1);
    EXPECT_EQ(tmoon::state().evBlackLevelSupport, 1);
    EXPECT_EQ(p.inputNum, 8);
    EXPECT_TRUE(log.has("inputParams, inputNum:8,srcWidth:64 srcHeight:48  cameraMode:4 cameraState:1 sceneMode:9 dataType:5"));
    EXPECT_EQ(linesAt(log.lines(), "INFO", "TR_SUPPORT_SET_IPEGAMMA_PARAMS:1"), 1u);
}

TEST_F(TurboMoonParams, FixtureSensorsWithEveryKeyAndWithNone) {
    // The fixture's own keys go first; the camera mode of 4 they hold would otherwise hide what
    // the file and the defaults give.
    DIZJsonParser::clearJsonValues();
    ASSERT_EQ(DIZJsonParser::loadJsonFile(QUORVEL_SOURCE_DIR "/tests/fixtures/turbomoon/tuning.json"), 0);
    // A frame without a sensor name reads the keys of imx586.
    ASSERT_EQ(DIZJsonParser::loadJsonString(R"({"sensors": {"imx586": {"NIGHT_SCENE_CAMERA_MODE_V7": 5,
        "TURBO_MOON_DATA_TYPE": 1, "NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1, "TURBO_MOON_SCENE_MODE": 7,
        "TURBO_MOON_CAMERA_STATE": 1}}})"),
              0);
    // The sensor with all its keys comes first on purpose: the two after it expect no gamma curve,
    // no matrix and zero table entries, so anything left over from the first would show.
    struct Case {
        const char* sensor;  // null: no sensor name
        int32_t mode, type, format, scene, state, gammaCount, dynamic, pureRaw;
        bool ipeGamma, tunedCcm;
        uint16_t ipeX10, ipeY10;
    } cases[] = {
        {"IMX_MOON", 6, 2, 3348, 4, 2, 257, 0, 1, true, true, 40, 41},
        {"IMX_BARE", 0, 0, 3337, 3, 2, 0, 0, 0, false, false, 0, 0},
        {nullptr, 5, 1, 3340, 7, 1, 0, 0, 0, false, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sensor != nullptr ? k.sensor : "no sensor name");
        BurstSpec spec = eight();
        if (k.sensor != nullptr) spec.sensor = k.sensor;
        Burst b(spec);
        // Leaving the name out of the specification keeps the burst's default sensor, so the tag
        // has to be removed from the finished metadata.
        if (k.sensor == nullptr) dropTag(b, 0, "com.tavro.SensorName");
        assemble(b);
        const tmoon::State& s = tmoon::state();
        const tmoon::Params& p = s.param;
        EXPECT_EQ(p.cameraMode, k.mode);
        EXPECT_EQ(p.dataType, k.type);
        EXPECT_EQ(p.srcFormat, k.format);
        EXPECT_EQ(p.sceneMode, k.scene);
        EXPECT_EQ(p.cameraState, k.state);
        EXPECT_EQ(s.proc.i32GammaLen, k.gammaCount);
        EXPECT_EQ(s.dynamicObEnable, k.dynamic);  // on without the key, off for want of the tag
        EXPECT_EQ(s.pureRawLsc, k.pureRaw);
        EXPECT_EQ(p.supportSetIpeGamma, k.ipeGamma);
        EXPECT_EQ(s.proc.pCCM != nullptr, k.tunedCcm);
        // Guarded because the pointer is null for the sensors without a tuned matrix.
        if (k.tunedCcm) EXPECT_FLOAT_EQ(s.proc.pCCM[0], 1.5f);
        EXPECT_EQ(s.ipeGammaX[10], k.ipeX10);
        EXPECT_EQ(s.ipeGammaY[10], k.ipeY10);
    }
}

// Two conditions decide: the sensor's switch, where an absent key or 1 allows it and 2 forbids it,
// and a tag with four values. Three values turn it off just as a missing tag does.
TEST_F(TurboMoonParams, DynamicBlackLevelStaysOnOnlyWithFourValues) {
    struct Case {
        // A fragment pasted between the braces of the sensor's object, so an empty text gives a
        // sensor without keys.
        const char* json;  // the sensor's switch, "" for none
        std::vector<float> levels;
        int32_t enabled;
        const char* line;
    } cases[] = {
        {"", {64, 64, 64, 64}, 1, "turboMoon dynamicBlackLevel is 64.000000, 64.000000, 64.000000, 64.000000, count is 4"},
        {"", {64, 64, 64}, 0, "turboMoon get android.sensor.dynamicBlackLevel error"},
        {"", {}, 0, "turboMoon get android.sensor.dynamicBlackLevel error"},
        {R"("SENSOR_BLACK_LEVEL_ISDYNAMIC": 2)", {64, 64, 64, 64}, 0, "turboMoon ob is fixed by json"},
        {R"("SENSOR_BLACK_LEVEL_ISDYNAMIC": 1)", {64, 64, 64, 64}, 1, "count is 4, gDynamicObEnable is 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        // Loading adds to what is already stored, so the switch of the case before has to be
        // cleared first.
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {"IMX_NIGHT": {)") + k.json + "}}}");
        BurstSpec spec = eight();
        if (!k.levels.empty()) spec.extra.standardFloats.push_back({ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, k.levels});
        Burst b(spec);
        llhdrtest::Logged log;
        assemble(b);
        EXPECT_EQ(tmoon::state().dynamicObEnable, k.enabled);
        EXPECT_TRUE(log.has(k.line));
    }
}

// Sources give x, y, width and height, while the parameter holds left, top, right and bottom: {10,
// 20, 300, 200} becomes {10, 20, 310, 220} and {100, 50, 2000, 1500} becomes {100, 50, 2100,
// 1550}.
TEST_F(TurboMoonParams, ZoomRectangleFromTheCropOrTheRegionTag) {
    struct Case {
        const char* what;
        // With the miss flag set, the host's crop is passed over even when it is there, as in the
        // second case.
        bool miss;
        const char* input;  // the host's input crop answer
        // Three values count as no region, and the rectangle then stays zero.
        std::vector<int32_t> region;
        std::vector<int32_t> rect;
    } cases[] = {
        {"host crop", false, "[10, 20, 300, 200]", {100, 50, 2000, 1500}, {10, 20, 310, 220}},
        {"crop miss: region tag", true, "[10, 20, 300, 200]", {100, 50, 2000, 1500}, {100, 50, 2100, 1550}},
        {"no input crop: region tag", false, nullptr, {100, 50, 2000, 1500}, {100, 50, 2100, 1550}},
        {"short region tag: zero", true, nullptr, {100, 50, 2000}, {0, 0, 0, 0}},
        {"nothing: zero", true, nullptr, {}, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Burst b(eight());
        if (!k.region.empty()) {
            // Setting the tag on the eight frames alike keeps the case independent of which frame
            // the region is read from.
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(DIZMetadata::setMetadata(b.pd().logicMeta[i], ANDROID_SCALER_CROP_REGION, k.region.data(),
                                                   static_cast<int>(k.region.size())),
                          0);
        }
        b.param(DIZCropUtils::kCropRegionMissKey, k.miss ? "1" : "0");
        if (k.input != nullptr) b.param(DIZCropUtils::kInputCropRegionKey, k.input);
        // A base frame other than 0 shows that the crop is asked for that frame; the journal entry
        // must say frame=2.
        b.pd().baseFrameIndex = 2;
        // The first journal entry is compared below, so entries of the case before have to go.
        DIZCropUtils::clearCropJournal();
        llhdrtest::Logged log;
        assemble(b);
        const int32_t* r = tmoon::state().param.zoomRect;
        EXPECT_EQ(std::vector<int32_t>(r, r + 4), k.rect);
        const bool none = k.rect == std::vector<int32_t>{0, 0, 0, 0};
        char line[96];
        std::snprintf(line, sizeof(line), "input image crop rect (%d,%d,%d,%d)", k.rect[0], k.rect[1], k.rect[2], k.rect[3]);
        // The rectangle's line and the error line exclude each other: a zero rectangle is reported
        // as an error and not as a crop.
        EXPECT_EQ(linesAt(log.lines(), "INFO", line), none ? 0u : 1u);
        EXPECT_EQ(linesAt(log.lines(), "INFO", "turboMoon get ANDROID_SCALER_CROP_REGION error"), none ? 1u : 0u);
        // Checked without the miss flag only; taking the front of a journal that may be empty
        // would be undefined.
        if (!k.miss) EXPECT_EQ(DIZCropUtils::cropJournal().front(), "getInputCropRegion(frame=2) " + std::string(k.input ? "found" : "not found"));
    }
}

TEST_F(TurboMoonParams, EvListAndTheBrightestFrame) {
    struct Case {
        int frames;
        const char* list;
        // The brightest frame is the one with the highest EV, and the first of equals wins: in
        // -12, 0, 6, 6 that is frame 2, and with equal values frame 0.
        int faceFrame;
    } cases[] = {{4, "[-12, 0, 6, 6]", 2}, {4, "[0, 0, 0, 0]", 0}, {24, "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]", 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.list);
        BurstSpec spec = eight(16, 8, k.frames);
        spec.evList = k.list;
        // Faces on every frame but with a count only on the brightest.
        spec.faceBlocks.assign(static_cast<size_t>(k.frames), hdrtest::faceBlock({}, 640, 480, 0));
        // The other frames carry a record with no faces, which makes the assembly return -1. A
        // status of 0 and one face therefore show that the brightest frame's record was read.
        spec.faceBlocks[static_cast<size_t>(k.faceFrame)] = hdrtest::faceBlock({{10, 20, 30, 40, 0}}, 640, 480);
        Burst b(spec);
        llhdrtest::Logged log;
        EXPECT_EQ(assemble(b), 0);
        EXPECT_TRUE(log.has("maxEvIndex:" + std::to_string(k.faceFrame)));
        EXPECT_EQ(tmoon::state().faces.i32FaceNum, 1);
        // Only the engine's 20 entries are logged.
        EXPECT_EQ(log.has("get gTurboMoonRAWInfo.i32EV[20]"), false);
    }
}

TEST_F(TurboMoonParams, IpeGammaTable) {
    // The table entries compared at the end of each case are logged at debug level and have to be
    // enabled first.
    debugLines();
    struct Case {
        const char* what;
        // The x table comes from its key alone. The y table is filled from the tag and then
        // overwritten by as many values as its key holds: ten values give 500 to 509, and from
        // entry 10 on the tag's 10 to 256 remain.
        std::vector<float> x, y;  // sensor keys, empty: absent
        // The tag needs the full 257 values; with 256 it is ignored as a whole.
        size_t metaValues;        // the last frame's tag, 0: absent
        bool emptyX;              // an x key held with no values
        // Values are forced into 16 bits. In the saturated case the ramp runs from -100 in steps
        // of 300, so entry 0 becomes 0, entry 9 is 2600 and entry 256, which would be 76700,
        // becomes 65535.
        std::vector<uint16_t> wantX, wantY;  // entries 0, 9, 10, 256
        // The order of the groups shows the order of filling: x key, then tag, then y key. With a
        // tag and a y key the y table is therefore logged twice, the second time with 500, 501,
        // 502.
        std::vector<int> logged;             // entries 64, 63, 62, 0, 1, 2 of each table filled, in order
    } cases[] = {
        {"tag and a short y key", {}, ramp(10, 500, 1), 257, false, {0, 0, 0, 0}, {500, 509, 10, 256},
         {64, 63, 62, 0, 1, 2, 64, 63, 62, 500, 501, 502}},
        {"x key, tag only", ramp(257, 0, 2), {}, 257, false, {0, 18, 20, 512}, {0, 9, 10, 256},
         {128, 126, 124, 0, 2, 4, 64, 63, 62, 0, 1, 2}},
        {"short tag: absent", {}, {}, 256, false, {0, 0, 0, 0}, {0, 0, 0, 0}, {}},
        {"saturated", ramp(257, -100, 300), {}, 0, false, {0, 2600, 2900, 65535}, {0, 0, 0, 0},
         {19100, 18800, 18500, 0, 200, 500}},
        {"x key of no values", {}, {}, 0, true, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (!k.x.empty()) DIZJsonParser::setJsonFloats("TURBO_RAW_IPE_GAMMAX", k.x, kSensor);
        // A key that exists without values is not reported as absent; its table is logged with
        // zeros.
        if (k.emptyX) DIZJsonParser::setJsonNoElements("TURBO_RAW_IPE_GAMMAX", kSensor, 777);
        if (!k.y.empty()) DIZJsonParser::setJsonFloats("TURBO_RAW_IPE_GAMMAY", k.y, kSensor);
        BurstSpec spec = eight();
        Burst b(spec);
        if (k.metaValues > 0) {
            std::vector<float> tag = ramp(k.metaValues, 0, 1);
            // A fraction shows that values are cut and not rounded: 1023.9 must be stored as 1023.
            // Entry 50 lies outside the entries compared through wantX and wantY.
            tag[50] = 1023.9f;
            hdrtest::Meta m;
            m.floats.push_back({"com.tavro.ipe.gamma.info", tag});
            // The last frame's tag only.
            replaceMeta(b, 7, hdrtest::buildMetadata(m));
        }
        llhdrtest::Logged log;
        assemble(b);
        const tmoon::State& s = tmoon::state();
        EXPECT_EQ(std::vector<uint16_t>({s.ipeGammaX[0], s.ipeGammaX[9], s.ipeGammaX[10], s.ipeGammaX[256]}), k.wantX);
        EXPECT_EQ(std::vector<uint16_t>({s.ipeGammaY[0], s.ipeGammaY[9], s.ipeGammaY[10], s.ipeGammaY[256]}), k.wantY);
        if (k.metaValues == 257) {
            EXPECT_EQ(s.ipeGammaY[50], 1023);
            EXPECT_TRUE(log.has("prepareParaInfo get gamma: 1023.900024"));
        }
        // The message marks an absent key, so the key without values must not cause it.
        EXPECT_EQ(log.has("TAG TURBO_RAW_IPE_GAMMAX is null"), k.x.empty() && !k.emptyX);
        EXPECT_EQ(log.has("TAG TURBO_RAW_IPE_GAMMAY is null"), k.y.empty());
        std::vector<int> logged;
        const std::string head = "prepareParaInfo gIPEGammaTable: ";
        for (const LogLine& l : log.lines()) {
            const size_t at = l.text.find(head);
            // The priority is checked too, so the same text at another level would not be counted.
            if (at != std::string::npos && l.priority == ANDROID_LOG_DEBUG)
                logged.push_back(std::stoi(l.text.substr(at + head.size())));
        }
        EXPECT_EQ(logged, k.logged);
        DIZJsonParser::clearJsonValues();
    }
}

// With both curves present the count is the smaller of the two, at most 257: 257 and 256 give 256,
// 257 and 300 give 257. The tag supplies y when its key is absent. Without x the count is 0 even
// though y was filled, while x alone keeps its own count of 40.
TEST_F(TurboMoonParams, GammaCurveCountAndSources) {
    struct Case {
        const char* what;
        size_t x, y, tag;  // counts, 0: absent
        int32_t count;
        bool px, py;
        std::vector<const char*> lines;
    } cases[] = {
        {"x 257, y 256", 257, 256, 0, 256, true, true, {"The size of gamma table is different, X:257, Y:256"}},
        {"x 257, y 300", 257, 300, 0, 257, true, true, {"The size of gamma table is different, X:257, Y:300"}},
        {"no keys, tag of 257", 0, 0, 257, 0, false, true,
         {"TAG SUPER_NIGHT_GAMMA is null", "TAG SUPER_NIGHT_GAMMA_Y is null", "prepareParaInfo get gamma count: 257, pGamma16[0]: 3.00"}},
        {"x 100, tag of 60", 100, 0, 60, 60, true, true, {"The size of gamma table is different, X: 100, Y: 60"}},
        {"x only", 40, 0, 0, 40, true, false, {"TAG SUPER_NIGHT_GAMMA_Y is null"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The three sources start at 1, 2 and 3, so the first entry of a curve names its source.
        if (k.x > 0) DIZJsonParser::setJsonFloats("SUPER_NIGHT_GAMMA", ramp(k.x, 1, 1), kSensor);
        if (k.y > 0) DIZJsonParser::setJsonFloats("SUPER_NIGHT_GAMMA_Y", ramp(k.y, 2, 1), kSensor);
        BurstSpec spec = eight();
        if (k.tag > 0) spec.extra.floats.push_back({"com.tavro.gamma.info", ramp(k.tag, 3, 1)});
        Burst b(spec);
        llhdrtest::Logged log;
        assemble(b);
        const tmoon::State& s = tmoon::state();
        EXPECT_EQ(s.proc.i32GammaLen, k.count);
        EXPECT_EQ(s.proc.pGammaX != nullptr, k.px);
        EXPECT_EQ(s.proc.pGammaY != nullptr, k.py);
        if (k.py) EXPECT_FLOAT_EQ(s.param.gammaY[0], k.y > 0 ? 2.0f : 3.0f);
        // Entries past the copied values stay zero; at most 257 are taken.
        if (k.y == 300) EXPECT_FLOAT_EQ(s.param.gammaY[256], 258.0f);
        // Forty values fill entries 0 to 39, so entry 40 is the first one that must still be zero.
        if (k.x == 40) EXPECT_FLOAT_EQ(s.param.gammaX[40], 0.0f);
        for (const char* line : k.lines) EXPECT_TRUE(log.has(line)) << line;
        DIZJsonParser::clearJsonValues();
    }
}

TEST_F(TurboMoonParams, ColourMatrixFirstSourceWins) {
    std::vector<int32_t> rationals;
    // Each element is a numerator and denominator pair, so the nine elements take 18 integers and
    // read as 1 to 9.
    for (int k = 1; k <= 9; ++k) rationals.insert(rationals.end(), {k, 1});
    std::vector<int32_t> zeroDen = rationals;
    // Index 1 is the denominator of the first element. A single zero there rejects the whole
    // transform, not just that element.
    zeroDen[1] = 0;
    // Sixteen integers are eight elements, one too few for a matrix.
    std::vector<int32_t> eightElements(rationals.begin(), rationals.begin() + 16);
    // The synced values end at 4.5 and the tuned ones start at 10, so the result shows its source.
    const std::vector<float> synced = ramp(9, 0.5f, 0.5f);
    const std::vector<float> tuned = ramp(9, 10, 1);
    struct Case {
        const char* what;
        std::vector<float> synced;
        std::vector<int32_t> transform;
        // The flip transposes the transform: rows 1 2 3, 4 5 6, 7 8 9 become 1 4 7, 2 5 8, 3 6 9.
        // It leaves a synced matrix as it is, and an absent key acts like 0.
        int flip;  // -1: key absent
        std::vector<float> json;
        // The tuned matrix is not copied: the pointer leads into the tuning store, so it must not
        // be used after the store is cleared.
        bool copied;  // ccm of the parameters, else the tuning store's values
        std::vector<float> want;
        bool fromTransform = false;
    } cases[] = {
        {"synced matrix", synced, rationals, 1, tuned, true, synced},
        {"short synced matrix: transform", ramp(8, 0.5f, 0.5f), rationals, -1, tuned, true, {1, 2, 3, 4, 5, 6, 7, 8, 9},
         true},
        {"transform", {}, rationals, 0, tuned, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
        {"flipped transform", {}, rationals, 1, tuned, true, {1, 4, 7, 2, 5, 8, 3, 6, 9}, true},
        {"eight elements: tuning", {}, eightElements, 1, tuned, false, tuned},
        {"zero denominator: tuning", {}, zeroDen, 0, tuned, false, tuned},
        {"short tuning: none", {}, {}, 0, ramp(8, 10, 1), false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (!k.json.empty()) DIZJsonParser::setJsonFloats("SUPER_NIGHT_CCM", k.json, kSensor);
        if (k.flip >= 0) DIZJsonParser::setJsonInts("com.tavro.ccm.main.diagonal.flip", {k.flip});
        BurstSpec spec = eight();
        if (!k.synced.empty()) spec.extra.floats.push_back({"com.tavro.custom.ccm.sync.result", k.synced});
        if (!k.transform.empty()) spec.extra.standardRationals.push_back({ANDROID_COLOR_CORRECTION_TRANSFORM, k.transform});
        Burst b(spec);
        llhdrtest::Logged log;
        assemble(b);
        const tmoon::State& s = tmoon::state();
        // An empty expectation means no source had nine usable values. The pointer is then null,
        // and the lines below must not read through it.
        if (k.want.empty()) {
            EXPECT_EQ(s.proc.pCCM, nullptr);
            EXPECT_TRUE(log.has("getRawSRAlgoMetaData is null"));
        } else {
            // A matrix taken from the transform is logged row by row.
            std::string rows;
            for (int r = 0; r < 3; ++r) {
                char row[64];
                // The expected text repeats the format of the logged line, with one space between
                // rows, so the comparison covers the order of the elements too.
                std::snprintf(row, sizeof(row), "%s[%f %f %f]", r == 0 ? "" : " ", double(k.want[3 * r]),
                              double(k.want[3 * r + 1]), double(k.want[3 * r + 2]));
                rows += row;
            }
            EXPECT_EQ(linesAt(log.lines(), "INFO", "get CCM: " + rows), k.fromTransform ? 1u : 0u) << rows;
            ASSERT_NE(s.proc.pCCM, nullptr);
            // Comparing addresses tells a copy in the parameters from a pointer into the tuning
            // store, which equal values would not.
            EXPECT_EQ(s.proc.pCCM == s.param.ccm, k.copied);
            EXPECT_EQ(std::vector<float>(s.proc.pCCM, s.proc.pCCM + 9), k.want);
            // The synced and the tuned matrix log their nine values one by one, no more.
            std::string valueLines, wantLines;
            for (const std::string& m : bodiesAt(log.lines(), "INFO", "get CCM[")) valueLines += m + "|";
            // The loop adds nothing for a transform, so a matrix logged row by row must have no
            // single-value lines as well.
            for (int i = 0; i < 9 && !k.fromTransform; ++i) {
                char line[96];
                std::snprintf(line, sizeof(line), k.copied ? "get CCM[%d]: %f|" : "get CCM[%d]: %f from json config|",
                              i, double(k.want[i]));
                wantLines += line;
            }
            EXPECT_EQ(valueLines, wantLines);
        }
        // Done after the last read of the matrix, since a tuned one still points into the store.
        DIZJsonParser::clearJsonValues();
    }
}

// Records are in a 640 x 480 space and the snapshot is 4096 x 3072, a factor of 6.4. The face at
// 10, 20 with size 30 x 40 starts at 64, 128 and, being 192 x 256 after scaling, ends at 256, 384.
TEST_F(TurboMoonParams, FacesInSnapshotPixels) {
    struct Case {
        const char* what;
        std::vector<uint8_t> block;  // empty: no tag
        // A record that says zero faces gives -1, while a missing or short record gives 0. A count
        // of 12 is limited to 10.
        int result, faces;
        std::vector<int32_t> rect = {};  // the one face's left, top, right, bottom
    } cases[] = {
        {"one face", hdrtest::faceBlock({{10, 20, 30, 40, 0}}, 640, 480), 0, 1, {64, 128, 256, 384}},
        // 6.4 x 2 = 12.8 cut to 12; right = 12.8 + 12 cut to 24 (not 6.4 x 4 = 25.6).
        {"one face off the pixel grid", hdrtest::faceBlock({{2, 2, 2, 2, 0}}, 640, 480), 0, 1, {12, 12, 24, 24}},
        {"twelve faces", hdrtest::faceBlock(std::vector<hdrtest::Face>(10, {1, 1, 2, 2, 0}), 640, 480, 12), 0, 10},
        {"no face", hdrtest::faceBlock({}, 640, 480, 0), -1, 0},
        {"no record", {}, 0, 0},
        {"short record", std::vector<uint8_t>(12071, 1), 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BurstSpec spec = eight();
        // Without this tag the scale would come from the 64 x 48 input image, and the rectangles
        // would be a fraction of the expected ones.
        spec.extra.ints.push_back({"com.tavro.ainight.snapshot.size", {4096, 3072}});
        if (!k.block.empty()) spec.faceBlocks = {k.block};
        Burst b(spec);
        llhdrtest::Logged log;
        EXPECT_EQ(assemble(b), k.result);
        const SNFaceInfo& f = tmoon::state().faces;
        EXPECT_EQ(f.i32FaceNum, k.faces);
        // Count and pointer go together: with no faces there is no list either.
        EXPECT_EQ(f.pFaceRects != nullptr, k.faces > 0);
        if (k.faces == 1) {
            const SNFaceRect& r = f.pFaceRects[0];
            EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}), k.rect);
            EXPECT_TRUE(log.has("turbo moon face_num _1"));
        }
        // Only a record of 12072 bytes is accepted, so one byte less is reported like a missing
        // tag.
        if (k.block.size() != 12072) EXPECT_TRUE(log.has("com.tavro.PlatformFaceROIInfoDIZ is null"));
        // Each case gives its list back, so the next starts without one and nothing is left
        // behind.
        tmoon::releaseFaces();
    }
}

// Both tags are optional. Without them the fields are 0 and one line is logged for each, and the
// assembly goes on.
TEST_F(TurboMoonParams, ColourTemperatureAndOrientation) {
    struct Case {
        bool present;
        int32_t cct, orientation;
    } cases[] = {{true, 5100, 90}, {false, 0, 0}};
    // The case without tags comes second, so values kept from the first case, 5100 and 90, would
    // be noticed.
    for (const Case& k : cases) {
        BurstSpec spec = eight();
        if (k.present) {
            spec.extra.ints.push_back({"com.tavro.pf.colortemperature", {k.cct}});
            spec.extra.standard.push_back({ANDROID_JPEG_ORIENTATION, k.orientation});
        }
        Burst b(spec);
        llhdrtest::Logged log;
        assemble(b);
        EXPECT_EQ(tmoon::state().param.cct, k.cct);
        EXPECT_EQ(tmoon::state().param.deviceOrientation, k.orientation);
        EXPECT_EQ(log.has("get com.tavro.pf.colortemperature is null"), !k.present);
        EXPECT_EQ(log.has("get device  orientation is null!"), !k.present);
    }
}

}  // namespace
