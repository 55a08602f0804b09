// AI night's frame information (size and camera, colour, faces, orientation, the EV
// rebalancing) and engine options (defaults, the sensor's record by zoom and lux, the common
// table's rows).
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AiNightFixture.h"
#include "LogCapture.h"
#include "LogMasks.h"

using namespace android;
using namespace aintest;

namespace {

// Calls getAiNightAlgoMetaData on the burst's request with a zeroed record, so a field the call
// leaves alone reads as 0 in the checks. Width, height and stride go in beforehand, because the
// call takes them as the input image's size when the request has no snapshot size tag.
ainight::AiNightParam paramOf(Burst& b) {
    ainight::AiNightParam p{};
    p.width = 64;
    p.height = 48;
    p.stride = 128;
    ainight::getAiNightAlgoMetaData(&p, &b.pd());
    return p;
}

// Runs each row through paramOf and checks both the returned record and the lines logged. Flip 1
// swaps 90 and 270, flip 2 swaps 0 and 180, and flip 3 does both, so 90 with flip 3 gives 270
// while 0 with flip 1 stays 0. Gains are divided by the first green when it is above 1.0: {2, 2,
// 2, 3} becomes {1, 1, 1, 1.5}.
TEST_F(AiNightTest, FrameInformationRows) {
    struct Case {
        const char* name;
        std::string sensor;
        std::vector<float> gains;
        std::vector<int32_t> size;
        // Spliced as text into the sensor's JSON object below, so it must be a comma-separated
        // list of pairs or empty. An empty text leaves IMX_NIGHT with an empty object, which is
        // the unconfigured case.
        const char* tuning;  // IMX_NIGHT's and imx586's keys
        int32_t jpegOrientation;
        int32_t cameraId, orientation;
        std::vector<float> wb;
        const char* turn;  // the orientation change logged, if any
    } cases[] = {
        {"3264 x 2448, sensor named, no id", kSnSensor, {2.0f, 2.0f, 2.0f, 3.0f}, {3264, 2448}, "", 0, 0, 0, {1, 1, 1, 1.5f},
         nullptr},
        {"3264 x 2448, no sensor", "", {1.8f, 1.0f, 1.0f, 2.2f}, {3264, 2448}, "", 0, 2, 0, {1.8f, 1, 1, 2.2f}, nullptr},
        {"flip 3, 90", kSnSensor, {1.8f, 1.0f, 1.0f, 2.2f}, {}, R"("FLIP_MIRROR_TYPE": 3, "SENSOR_PHYSICAL_ID": 3)", 90, 3, 270,
         {1.8f, 1, 1, 2.2f}, "get orientation=90,change to 270"},
        {"flip 3, 0", kSnSensor, {1.8f, 1.0f, 1.0f, 2.2f}, {}, R"("FLIP_MIRROR_TYPE": 3)", 0, 0, 180, {1.8f, 1, 1, 2.2f},
         "get orientation=0,change to 180"},
        {"flip 1, 270", kSnSensor, {1.8f, 1.0f, 1.0f, 2.2f}, {}, R"("FLIP_MIRROR_TYPE": 1)", 270, 0, 90, {1.8f, 1, 1, 2.2f},
         "get orientation=270,change to 90"},
        {"flip 2, 180", kSnSensor, {1.8f, 1.0f, 1.0f, 2.2f}, {}, R"("FLIP_MIRROR_TYPE": 2)", 180, 0, 0, {1.8f, 1, 1, 2.2f},
         "get orientation=180,change to 0"},
        {"flip 1, 0", kSnSensor, {1.8f, 1.0f, 1.0f, 2.2f}, {}, R"("FLIP_MIRROR_TYPE": 1)", 0, 0, 0, {1.8f, 1, 1, 2.2f}, nullptr},
        // No flip configured: 90 stays; a first green of exactly 1.0 leaves the gains as they are.
        {"no flip, 90", kSnSensor, {1.8f, 1.0f, 1.2f, 2.2f}, {}, "", 90, 0, 90, {1.8f, 1, 1.2f, 2.2f}, nullptr},
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The parser's values outlive a row, so they are dropped first. Otherwise the flip type of
        // one row would still apply to a later row that configures none.
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(std::string("{\"sensors\": {\"IMX_NIGHT\": {") + k.tuning + "}}}");
        BurstSpec spec;
        spec.wbGains = k.gains;
        if (!k.size.empty()) spec.extra.ints.push_back({"com.tavro.ainight.snapshot.size", k.size});
        spec.extra.standard.push_back({ANDROID_JPEG_ORIENTATION, k.jpegOrientation});
        // Seven faces: four reach the engine.
        spec.faceBlocks = {hdrtest::faceBlock(std::vector<hdrtest::Face>(7, hdrtest::Face{4, 4, 8, 8, 0}), 0, 0)};
        Burst b(spec);
        if (k.sensor.empty()) {
            // Frame 0 without a sensor name.
            hdrtest::Meta m;
            // The replacement record starts empty, so the size tag has to be added again. The
            // camera id 2 expected for this row comes from that size.
            m.ints.push_back({"com.tavro.ainight.snapshot.size", k.size});
            // The request's slot owns its metadata block, so the old one is freed before the
            // pointer is overwritten; skipping this would leak it.
            DIZMemTrace::Native::free(b.pd().logicMeta[0], "test", __LINE__);
            b.pd().logicMeta[0] = hdrtest::buildMetadata(m);
        }
        // Opened after the burst is built, so the counts below cover what the call itself logs and
        // not the set-up.
        LogCapture log;
        char before[128] = {}, after[128] = {};
        getFormatTime(before, sizeof(before));
        const ainight::AiNightParam p = paramOf(b);
        getFormatTime(after, sizeof(after));
        const std::vector<LogLine> lines = log.take();
        // The host's stamp of the call, between those taken around it.
        EXPECT_LE(std::string(before), p.timeText);
        // The stamps are compared as text, which follows the order of time as long as the format
        // puts larger units first with fixed widths.
        EXPECT_GE(std::string(after), p.timeText);
        // Counts all four possible turn messages together. A wrong turn logged beside the right
        // one, or one logged for a row that expects none, then fails even though the check of the
        // expected line alone would pass.
        size_t turns = 0;
        for (const char* t : {"get orientation=90,change to 270", "get orientation=270,change to 90",
                              "get orientation=0,change to 180", "get orientation=180,change to 0"})
            turns += linesAt(lines, "INFO", t);
        EXPECT_EQ(turns, k.turn != nullptr ? 1u : 0u);
        if (k.turn != nullptr) EXPECT_EQ(linesAt(lines, "INFO", k.turn), 1u);
        const bool flipConfigured = std::string(k.tuning).find("FLIP_MIRROR_TYPE") != std::string::npos;
        // The warning depends on a sensor name as well as on the tuning. Without a name there is
        // no sensor whose flip type could be looked up, so the count is 0 although the tuning text
        // is empty.
        EXPECT_EQ(linesAt(lines, "WARN", "sensor IMX_NIGHT : flipMirror type not config !!!"),
                  !k.sensor.empty() && !flipConfigured ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", std::string("get current time is :") + p.timeText), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "orientation: " + std::to_string(k.jpegOrientation)), k.sensor.empty() ? 0u : 1u);
        const bool idConfigured = std::string(k.tuning).find("SENSOR_PHYSICAL_ID") != std::string::npos;
        EXPECT_EQ(linesAt(lines, "WARN", "sensor IMX_NIGHT : physical id not config !!!"),
                  !k.sensor.empty() && !idConfigured ? 1u : 0u);
        const size_t flipAt = std::string(k.tuning).find("\"FLIP_MIRROR_TYPE\": ");
        // atoi stops at the first character that is not a digit, so the text after the key, such
        // as 3, "SENSOR_PHYSICAL_ID": 3, gives 3. A tuning without the key counts as flip 0, the
        // value the log line then carries.
        const int flip = flipAt == std::string::npos ? 0 : std::atoi(k.tuning + flipAt + std::strlen("\"FLIP_MIRROR_TYPE\": "));
        EXPECT_EQ(linesAt(lines, "INFO",
                          "sensorName_const = IMX_NIGHT, cameraId : " + std::to_string(k.cameraId) +
                              ", flipMirrorType : " + std::to_string(flip)),
                  k.sensor.empty() ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "getAiNightAlgoMetaData SensorName is null"), k.sensor.empty() ? 1u : 0u);
        // Orientation, faces and gains are compared for rows with a sensor name. The row without
        // one swapped frame 0's record for one that holds just the size, so those values are not
        // there to read.
        if (!k.sensor.empty()) {
            EXPECT_EQ(p.cameraId, k.cameraId);
            EXPECT_EQ(p.orientation, k.orientation);
            EXPECT_EQ(p.faceNum, 4);
            // The fourth face is the last one copied, so it shows that the copy reached index 3.
            // Its right edge is the left edge plus the width: 4 + 8 = 12.
            EXPECT_EQ(p.faces[3].right, 12);
            for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(p.wbGain[c], k.wb[c]) << c;
        } else {
            EXPECT_EQ(p.cameraId, k.cameraId);
        }
        EXPECT_EQ(p.frameNum, 6);
    }
}

// The camera id without a sensor name: the request's, unless the size says otherwise (2 for a
// 3264 x 2448 snapshot, 0 for another, the slot's role word when the buffer gives the size).
TEST_F(AiNightTest, CameraIdWithoutASensorName) {
    // The four rows take the id from different sources. A size of 3264 x 2448 gives 2 and another
    // valid size gives 0; a size with a zero side is refused and leaves the request's 7; no size
    // tag at all gives the slot's role, 5.
    struct Case {
        std::vector<int32_t> size;  // empty: no snapshot size tag
        int32_t cameraId;
        const char* line;
    } cases[] = {
        {{3264, 2448}, 2, "iWidth = 3264 iHeight = 2448"},
        {{64, 48}, 0, "iWidth = 64 iHeight = 48"},
        {{0, 48}, 7, "do not get right size"},
        {{}, 5, "getAiNightAlgoMetaData ainight.snapshot.size is null, use the size of input image"},
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        // Frame 0's record is built first: its tag is then in the request's vendor tag map.
        hdrtest::Meta m;
        if (!k.size.empty()) m.ints.push_back({"com.tavro.ainight.snapshot.size", k.size});
        camera_metadata* frame0 = hdrtest::buildMetadata(m);
        Burst b(BurstSpec{});
        DIZMemTrace::Native::free(b.pd().logicMeta[0], "test", __LINE__);
        b.pd().logicMeta[0] = frame0;
        // The request's id and the slot's role get different values, neither of them 0 or 2, so
        // the id that comes back tells which source was used.
        b.pd().logicCameraId = 7;
        b.pd().dizInputBuff[0].role = 5;
        llhdrtest::Logged log;
        EXPECT_EQ(paramOf(b).cameraId, k.cameraId);
        EXPECT_TRUE(log.has(k.line));
    }
    // No record or no request: the line, nothing read.
    LogCapture log;
    Burst b(BurstSpec{});
    // A null parameter record must be refused before anything is written to it. The last argument
    // of the count below lets part of the line match, because the rest of the message holds
    // pointer values that change from run to run.
    ainight::getAiNightAlgoMetaData(nullptr, &b.pd());
    EXPECT_EQ(linesAt(log.take(), "ERROR", "ptrParam = ", false), 1u);
}

// Each value of the frames' metadata is logged as read, or its absence with the fallback taken.
TEST_F(AiNightTest, FrameValuesLoggedOrTheirFallbacks) {
    using Line = std::pair<std::string, std::string>;  // level, message
    // The cases below pick these lines by index, so a new entry belongs at the end or the indices
    // must be changed too. The total of 1600 at ISP gain 2.0 stands for a sensitivity of 800.
    const std::vector<Line> read = {
        {"INFO", "get WBGain[0]: 2.000000"},
        {"INFO", "get WBGain[1]: 1.000000"},
        {"INFO", "get WBGain[2]: 1.100000"},
        {"INFO", "get WBGain[3]: 1.500000"},
        {"INFO", "getAiNightAlgoMetaData Total iso with ISP digital gain 1600, ISP gain 2.000000"},
        {"INFO", "getAiNightAlgoMetaData get iShutter[0]: 33333333"},
        {"INFO", "get fLuxIndex[0]: 12.500000"},
        {"INFO", "get fDRCGain[0]: 1.500000"},
        {"INFO", "get ColorTemperature: 5000.000000"},
    };
    // Indexed by the cases as well. Entries 8 and 9, the orientation and the face block, are
    // expected in both cases because the burst built here sets neither.
    const std::vector<Line> fallbacks = {
        {"ERROR", "getAiNightAlgoMetaData ainight.snapshot.size is null, use the size of input image"},
        {"ERROR", "isp.wbgain is null"},
        {"INFO", "getAiNightAlgoMetaData ColorTemperature is null"},
        {"ERROR", "getAiNightAlgoMetaData  ANDROID_SENSOR_SENSITIVITY null"},
        {"WARN", "getAiNightAlgoMetaData ISP digital gain is null, use default value"},
        {"INFO", "getAiNightAlgoMetaData  night.sensor.exposure.time is null"},
        {"INFO", "getAiNightAlgoMetaData night.isp.luxindex is null"},
        {"INFO", "getAiNightAlgoMetaData drc_gain is null"},
        {"ERROR", "get meta data ANDROID_JPEG_ORIENTATION fail"},
        {"ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null"},
    };
    struct Case {
        const char* name;
        bool bare;  // frame 0 without any tag
        // Sensitivity and boost are taken from frame 0's record for both frames. Baring that
        // single record therefore turns the two total ISO lines into two sensitivity errors and
        // two gain warnings, although frame 1's metadata is unchanged.
        std::vector<std::pair<Line, size_t>> counts;  // lines of both lists not named here: none
    } cases[] = {
        {"every value present", false,
         {{read[0], 1}, {read[1], 1}, {read[2], 1}, {read[3], 1}, {read[4], 2}, {read[5], 1}, {read[6], 1}, {read[7], 1},
          {read[8], 1}, {fallbacks[8], 1}, {fallbacks[9], 1}}},
        {"frame 0 bare", true,
         {{fallbacks[0], 1}, {fallbacks[1], 1}, {fallbacks[2], 1}, {fallbacks[3], 2}, {fallbacks[4], 2}, {fallbacks[5], 1},
          {fallbacks[6], 1}, {fallbacks[7], 1}, {fallbacks[8], 1}, {fallbacks[9], 1}}},
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec;
        // The exposures differ so that the logged iShutter[0] and iShutter[1] can be told apart.
        // The EV list holds equal values, which keeps the rebalancing between gain and exposure
        // out of this test.
        spec.frames = {BurstFrame{300, 33333333}, BurstFrame{300, 20000000}};
        spec.evList = "[0, 0]";
        // The boost is in hundredths: 200 is the ISP gain 2.000000 in the expected lines, and 250
        // further down is 2.500000.
        spec.extra.standard.push_back({ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 200});
        spec.extra.floats.push_back({"com.qti.chi.statsaec.AecLux", {12.5f}});
        spec.extra.floats.push_back({"com.qti.stats_control.drc_gain", {1.5f}});
        spec.extra.ints.push_back({"com.tavro.pf.colortemperature", {5000}});
        spec.extra.ints.push_back({"com.tavro.ainight.snapshot.size", {64, 48}});
        Burst b(spec);
        if (k.bare) {
            DIZMemTrace::Native::free(b.pd().logicMeta[0], "test", __LINE__);
            // An empty record in place of frame 0's, rather than a null pointer, so the call finds
            // metadata and fails on each tag separately. That is what brings out one fallback line
            // per value.
            b.pd().logicMeta[0] = hdrtest::buildMetadata(hdrtest::Meta{});
        }
        LogCapture log;
        const ainight::AiNightParam p = paramOf(b);
        const std::vector<LogLine> lines = log.take();
        for (const std::vector<Line>* list : {&read, &fallbacks})
            for (const Line& l : *list) {
                // A line that the case does not name keeps the count 0. Each case thus also proves
                // the absence of the other lines, for instance that no fallback is logged beside a
                // value that was read.
                size_t want = 0;
                for (const auto& [line, n] : k.counts) want = line == l ? n : want;
                EXPECT_EQ(linesAt(lines, l.first, l.second), want) << l.second;
            }
        EXPECT_EQ(linesAt(lines, "INFO", "get WBGain[", false), k.bare ? 0u : 4u);  // the four gains, no more
        // Frame 1 keeps its own exposure and lux either way.
        EXPECT_EQ(linesAt(lines, "INFO", "getAiNightAlgoMetaData get iShutter[1]: 20000000"), 1u);
        // Lux and exposure are read from each frame's own record, unlike sensitivity and boost, so
        // frame 1's lines are the same whether or not frame 0 is bare.
        EXPECT_EQ(linesAt(lines, "INFO", "get fLuxIndex[1]: 12.500000"), 1u);
        // The defaults of a missing matrix and black level are taken in both.
        EXPECT_EQ(linesAt(lines, "INFO", "getAiNightAlgoMetaData ccm is null"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "getAiNightAlgoMetaData  night.sensor.blacklevel is null"), 1u);
        // Without gains the defaults, their first green not above 1.0.
        if (k.bare) EXPECT_EQ(std::vector<float>(p.wbGain, p.wbGain + 4), std::vector<float>({1.586f, 1.0f, 1.0f, 2.125f}));
        // Each row of three adds up to 1 within rounding, for example 1.40625 - 0.367188 -
        // 0.039062 = 1.0, so a neutral grey stays neutral under the default matrix.
        EXPECT_EQ(std::vector<float>(p.ccm, p.ccm + 9),
                  std::vector<float>({1.40625f, -0.367188f, -0.039062f, -0.546875f, 1.507812f, 0.039062f, -0.382812f,
                                      -0.265625f, 1.648438f}));
    }
    // A boost without a sensitivity: the sensitivity counts as 0 in the logged total.
    BurstSpec spec;
    spec.frames = {BurstFrame{300, 33333333}, BurstFrame{300, 20000000}};
    spec.evList = "[0, 0]";
    // A negative value makes the burst leave the sensitivity tag out, while the boost is still
    // added below. The total line depends on the boost, so it is logged here with a total of 0,
    // whereas the bare frame above, which has no boost either, logs none.
    spec.iso = -1;
    spec.extra.standard.push_back({ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 250});
    Burst b(spec);
    LogCapture log;
    const ainight::AiNightParam p = paramOf(b);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "getAiNightAlgoMetaData  ANDROID_SENSOR_SENSITIVITY null"), 2u);
    EXPECT_EQ(linesAt(lines, "INFO", "getAiNightAlgoMetaData Total iso with ISP digital gain 0, ISP gain 2.500000"), 2u);
    // Frame 1 is checked because its gain also comes from the boost in frame 0: 250 / 100 = 2.5.
    EXPECT_FLOAT_EQ(p.ispGain[1], 2.5f);
    EXPECT_EQ(p.totalIso[1], 0);
}

TEST_F(AiNightTest, OtherEvFramesTradeGainForExposure) {
    // As a float this rounds up to 2^63, which int64_t cannot hold. Converting such a value back
    // is undefined in C++, so the scaled exposure has to be limited to the type's range before the
    // conversion.
    constexpr int64_t kLongest = INT64_MAX;
    // Six EV steps are one stop. A frame darker than frame 0 first lowers the gain: ISO 800 at -6
    // goes from 8.0 to 4.0 with the exposure unchanged. If the gain would come to 1.0 or less, it
    // is set to the base 1.122807 and the exposure is scaled instead. A frame with frame 0's EV
    // skips this, which is why 0.53 stays below the base.
    struct Case {
        const char* name;
        const char* sensor;
        int iso;
        const char* evs;
        std::vector<int64_t> exposure;  // ns; every frame's own is frame 0's
        std::vector<float> gain;
        std::vector<int32_t> totalIso;
        int boost = -1;  // ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST (negative: no tag)
    } cases[] = {
        // Single precision: (1.0f / 1.122807f) x 1e8f and (0.25f / 1.122807f) x 1e8f.
        {"imx586, two stops and four", "imx586", 400, "[0, -12, -24]", {100000000, 89062496, 22265624},
         {4.0f, 1.122807f, 1.122807f}, {400, 112, 112}},
        {"one stop, gain kept above the base", "IMX_NIGHT", 800, "[0, -6]", {100000000, 100000000}, {8.0f, 4.0f}, {800, 400}},
        // ISP gain 2: g = (8 x 2) / (2 x 2) = 4, total ISO 4 x 100 x 2.
        {"one stop with an ISP gain", "IMX_NIGHT", 800, "[0, -6]", {100000000, 100000000}, {8.0f, 4.0f}, {1600, 800}, 200},
        // g = 4 / 4 = 1.0, at the factor 1.0: the exposure scaled by 1 and the base gain taken.
        {"two stops down to the base", "IMX_NIGHT", 400, "[0, -12]", {100000000, 100000000}, {4.0f, 1.122807f}, {400, 112}},
        // Frame 0 too: 0.53f x 100 is just below 53 in single precision.
        {"same EV, frame 0 included", "IMX_NIGHT", 53, "[0, 0]", {100000000, 100000000}, {0.53f, 0.53f}, {52, 52}},
        // The longest exposure as a float is 2^63, one past the range; -4 x 2^63 far below it.
        {"scaled exposure held to the top", "IMX_NIGHT", 400, "[0, -12]", {kLongest, kLongest}, {4.0f, 1.122807f}, {400, 112}},
        {"scaled exposure held to the bottom", "IMX_NIGHT", -800, "[0, -6]", {kLongest, INT64_MIN}, {-8.0f, 1.122807f},
         {-800, 112}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec;
        spec.sensor = k.sensor;
        // Turned off here because the spec takes a negative value to mean no tag, and one row
        // needs a sensitivity of -800 to be present in the metadata.
        spec.iso = -1;  // the tag below, negative values too
        spec.extra.standard.push_back({ANDROID_SENSOR_SENSITIVITY, k.iso});
        if (k.boost >= 0) spec.extra.standard.push_back({ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, k.boost});
        spec.evList = k.evs;
        // The frames all start from frame 0's exposure, so a difference in the result comes from
        // the rebalancing and not from the input. The number of expected exposures also sets the
        // burst's length.
        spec.frames = std::vector<BurstFrame>(k.exposure.size(), BurstFrame{300, k.exposure[0]});
        Burst b(spec);
        const ainight::AiNightParam p = paramOf(b);
        for (size_t i = 0; i < k.exposure.size(); ++i) {
            EXPECT_EQ(p.exposureTime[i], k.exposure[i]) << i;
            EXPECT_FLOAT_EQ(p.sensorGain[i], k.gain[i]) << i;
            // The total is the gain times 100, and times the ISP gain, cut to an integer and not
            // rounded: 1.122807 x 100 = 112.28 gives 112, and 0.53 gives 52.
            EXPECT_EQ(p.totalIso[i], k.totalIso[i]) << i;
        }
    }
    // Fifteen frames: twelve entries, the count kept.
    BurstSpec spec;
    spec.frames = std::vector<BurstFrame>(15);
    // Index 11 is the first -6 and also the last entry the record has room for. Reading -6 there
    // shows that the twelfth entry is filled, and no slot beyond it may be written.
    spec.evList = "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -6, -6, -6, -6]";
    Burst b(spec);
    const ainight::AiNightParam p = paramOf(b);
    EXPECT_EQ(p.frameNum, 15);
    EXPECT_EQ(p.ev[11], -6);
    // One stop below the burst's ISO of 800 is 400, so the rebalancing also reaches the last
    // stored entry.
    EXPECT_EQ(p.totalIso[11], 400);
    // No frame: no entry.
    b.pd().frameNum = 0;
    LogMasksOn masks;
    LogCapture log;
    const ainight::AiNightParam none = paramOf(b);
    // Put back before the burst is destroyed, so that its clean-up sees the number of frames it
    // was built with and not 0.
    b.pd().frameNum = 15;
    EXPECT_EQ(none.frameNum, 0);
    EXPECT_EQ(none.totalIso[0], 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "getAiNightAlgoMetaData get iShutter[", false), 0u);
}

// The arguments are not in the order of the struct: zoom comes before colour temperature here,
// while trigger_data holds cct first and zoom last. The initialisation goes by position, so a
// change to the struct's order would mix up values without an error where the types still convert.
ainight::trigger_data trigger(float lux, float drc, int faces, int code, float zoom = 1.0f, float cct = 5000) {
    return ainight::trigger_data{lux, drc, faces, code, cct, zoom};
}

// The same options object goes through three calls, so each call must overwrite what the one
// before left. Without faces the target is 0.5 and the highlight suppression 0.3; with one or more
// faces they become 0.65 and 0.05.
TEST_F(AiNightTest, DefaultOptions) {
    SMegSdkOptions o{};
    ainight::defaultOptions(trigger(30, 2.0f, 0, ainight::cameraCode(0)), &o);
    EXPECT_EQ(o.camera_id, 1);
    EXPECT_FLOAT_EQ(o.hdr_target_lum, 0.5f);
    EXPECT_FLOAT_EQ(o.noise_blend_threshold, 8.0f);
    EXPECT_FLOAT_EQ(o.noise_blend_strength, 60.0f);
    EXPECT_FLOAT_EQ(o.face_brighten_strength, 0.8f);
    EXPECT_FLOAT_EQ(o.hdr_highlight_suppress_strength, 0.3f);
    EXPECT_FLOAT_EQ(o.denoise_strength, 0.9f);
    EXPECT_EQ(o.mode, 0);
    // These are compared exactly, since a default of zero is assigned and not computed.
    for (const float zero : {o.brighten_strength, o.noise_blend_start_strength, o.face_saturation_suppress, o.enable_handshake_detect,
                             o.face_noise_blend_strength, o.sharpen_strength})
        EXPECT_EQ(zero, 0.0f);
    EXPECT_FLOAT_EQ(o.shading_correction_strength, 0.5f);
    EXPECT_FLOAT_EQ(o.background_brighten_strength, 0.4f);
    EXPECT_FLOAT_EQ(o.evn2_max_blend_ratio, 1.0f);
    EXPECT_FLOAT_EQ(o.red_gain_correction, 0.98f);
    EXPECT_FLOAT_EQ(o.local_contrast_strength, 0.3f);
    EXPECT_EQ(o.word19, 0u);
    // One face counts as faces.
    ainight::defaultOptions(trigger(30, 2.0f, 1, ainight::cameraCode(0)), &o);
    EXPECT_FLOAT_EQ(o.hdr_target_lum, 0.65f);
    EXPECT_FLOAT_EQ(o.hdr_highlight_suppress_strength, 0.05f);
    // DRC gain, face count and camera all change in this call, so the new noise and face values
    // cannot be put down to one of them from this check alone.
    ainight::defaultOptions(trigger(30, 0.4f, 2, ainight::cameraCode(3)), &o);
    EXPECT_FLOAT_EQ(o.noise_blend_strength, 50.0f);
    EXPECT_EQ(o.camera_id, 4);
    EXPECT_FLOAT_EQ(o.hdr_target_lum, 0.65f);
    EXPECT_FLOAT_EQ(o.noise_blend_threshold, 4.0f);
    EXPECT_FLOAT_EQ(o.face_brighten_strength, 0.25f);
    EXPECT_FLOAT_EQ(o.hdr_highlight_suppress_strength, 0.05f);
    EXPECT_EQ(ainight::cameraCode(2), 2);
    // An id without a code of its own falls back to 1, the same code as camera 0.
    EXPECT_EQ(ainight::cameraCode(7), 1);
}

// A sensor record: red 0.95, three lux rows (100, 50, 10), zoom rows bounded 2.0 and 8.0.
std::vector<float> sensorRecord(size_t size = 82) {
    // The layout is fixed: red gain at 0, the number of lux rows at 1, lux rows of five from 2,
    // the rows for faces from 27, and zoom rows of three from 52 to the end. Unused rows stay
    // zero.
    std::vector<float> r(82, 0.0f);
    r[0] = 0.95f;
    r[1] = 3;
    const float lux[3][5] = {{100, 0.1f, 0.2f, 0.3f, 0.4f}, {50, 0.5f, 0.6f, 0.7f, 0.8f}, {10, 0.9f, 1.0f, 1.1f, 1.2f}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 5; ++c) {
            r[static_cast<size_t>(2 + 5 * i + c)] = lux[i][c];
            // The face rows repeat the lux bounds but double the strengths, so a result shows
            // which table was read. At lux 30 the brightening is 0.7 without faces and 1.4 with
            // one.
            r[static_cast<size_t>(27 + 5 * i + c)] = lux[i][c] * (c == 0 ? 1.0f : 2.0f);
        }
    const float zoom[2][3] = {{2.0f, 0.2f, 0.9f}, {8.0f, 0.4f, 0.8f}};
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 3; ++c) r[static_cast<size_t>(52 + 3 * k + c)] = zoom[k][c];
    // Cutting the record to 81 drops just the last value of an unused zoom row. The refusal of
    // such a record therefore rests on its length and not on its contents.
    r.resize(size);
    return r;
}

TEST_F(AiNightTest, SensorRecordRows) {
    // Lux 30 lies halfway between the rows for 50 and 10, so brightening is (0.5 + 0.9) / 2 = 0.7
    // and local contrast (0.8 + 1.2) / 2 = 1.0. Above the top row, row 0 is taken as it is. Below
    // the last row the lux strengths keep their defaults, here 0.0 and 0.3.
    struct Case {
        const char* name;
        ainight::trigger_data t;
        float denoise, sharpen, brighten, local;
        // This line shows the denoise strength as the zoom row gives it, before the DRC gain
        // lowers it. For DRC 1.2 and code 1 it reads 0.90, while the final value is 0.9 x 0.7 =
        // 0.63.
        const char* zoomLine;
        const char* line;  // the closing line; null: not checked
    } cases[] = {
        {"drc 1.2, code 1", trigger(30, 1.2f, 0, 1), 0.9f * 0.7f, 0.2f, 0.7f, 1.0f, "sharpen_strength 0.20, denoise_strength 0.90",
         "camId:1 lux:30.0 drc:1.20 zoom:1.00 faceNum:0. get params: bright_str:0.70, hdr_tar:0.80, shading_cor_str:0.90, "
         "local_cont_str:1.00 sharp:0.20 denoise:0.63"},
        {"drc 0.9: raised to 0.5", trigger(30, 0.9f, 0, 1), 0.5f, 0.2f, 0.7f, 1.0f, "sharpen_strength 0.20, denoise_strength 0.90",
         "camId:1 lux:30.0 drc:0.90 zoom:1.00 faceNum:0. get params: bright_str:0.70, hdr_tar:0.80, shading_cor_str:0.90, "
         "local_cont_str:1.00 sharp:0.20 denoise:0.50"},
        {"code 2 keeps it", trigger(30, 1.2f, 0, 2), 0.9f, 0.2f, 0.7f, 1.0f, "sharpen_strength 0.20, denoise_strength 0.90",
         "camId:2 lux:30.0 drc:1.20 zoom:1.00 faceNum:0. get params: bright_str:0.70, hdr_tar:0.80, shading_cor_str:0.90, "
         "local_cont_str:1.00 sharp:0.20 denoise:0.90"},
        {"zoom 3, lux above row 0", trigger(120, 2.0f, 0, 1, 3.0f), 0.8f, 0.4f, 0.1f, 0.4f,
         "sharpen_strength 0.40, denoise_strength 0.80",
         "camId:1 lux:120.0 drc:2.00 zoom:3.00 faceNum:0. get params: bright_str:0.10, hdr_tar:0.20, shading_cor_str:0.30, "
         "local_cont_str:0.40 sharp:0.40 denoise:0.80"},
        {"lux below every row", trigger(5, 2.0f, 0, 1), 0.9f, 0.2f, 0.0f, 0.3f, "sharpen_strength 0.20, denoise_strength 0.90",
         nullptr},
        // A zoom bound equal to the ratio does not hold it.
        {"zoom 2, at row 0's bound", trigger(120, 2.0f, 0, 1, 2.0f), 0.8f, 0.4f, 0.1f, 0.4f,
         "sharpen_strength 0.40, denoise_strength 0.80", nullptr},
        {"faces", trigger(30, 2.0f, 1, 1), 0.9f, 0.2f, 1.4f, 2.0f, "sharpen_strength 0.20, denoise_strength 0.90",
         "camId:1 lux:30.0 drc:2.00 zoom:1.00 faceNum:1. get params: bright_str:1.40, hdr_tar:1.60, shading_cor_str:1.80, "
         "local_cont_str:2.00 sharp:0.20 denoise:0.90"},
    };
    DIZJsonParser::setJsonFloats("diz.params.snapshot.ainight", sensorRecord(), kSnSensor);
    LogMasksOn masks;
    LogCapture log;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SMegSdkOptions o{};
        // The defaults must be in place first, because getSensorJsonParams leaves a strength alone
        // when no row supplies it; the row with lux 5 relies on that.
        ainight::defaultOptions(k.t, &o);
        // Discards whatever was logged so far, so the counts below belong to this one call.
        log.take();
        EXPECT_EQ(ainight::getSensorJsonParams(k.t, &o, kSnSensor), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(bodiesAt(lines, "INFO", "sharpen_strength "), std::vector<std::string>{k.zoomLine});
        EXPECT_EQ(bodiesAt(lines, "INFO", "camId:").size(), 1u);
        if (k.line != nullptr) EXPECT_EQ(linesAt(lines, "INFO", k.line), 1u);
        EXPECT_FLOAT_EQ(o.red_gain_correction, 0.95f);
        EXPECT_NEAR(o.denoise_strength, k.denoise, 1e-5);
        EXPECT_FLOAT_EQ(o.sharpen_strength, k.sharpen);
        EXPECT_NEAR(o.brighten_strength, k.brighten, 1e-5);  // halfway between rows 2 and 1 at lux 30
        EXPECT_NEAR(o.local_contrast_strength, k.local, 1e-5);
    }
    // A record shorter than 82 values is missing.
    DIZJsonParser::setJsonFloats("diz.params.snapshot.ainight", sensorRecord(81), kSnSensor);
    SMegSdkOptions o{};
    log.take();
    EXPECT_EQ(ainight::getSensorJsonParams(trigger(30, 2, 0, 1), &o, kSnSensor), -1);
    // The record was stored under one sensor's name, so another name finds nothing and is answered
    // like a record that is too short.
    EXPECT_EQ(ainight::getSensorJsonParams(trigger(30, 2, 0, 3), &o, "OTHER"), -1);
    EXPECT_EQ(bodiesAt(log.take(), "INFO"),
              (std::vector<std::string>{"camera(id = 1) meta is null", "camera(id = 3) meta is null"}));
    // Bounds only 0.005 apart are treated as one point, and the mean of the two values is
    // returned: (2 + 4) / 2 = 3. This avoids dividing by a tiny difference; the input 5 would
    // otherwise give the upper value, 4.
    EXPECT_FLOAT_EQ(ainight::linear_interp(5, 1, 1.005f, 2, 4), 3.0f);
    // Bounds 0.01 apart interpolate; below, above and inside the bounds.
    EXPECT_NEAR(ainight::linear_interp(0, 0, 0.01f, 2, 4), 2.0f, 1e-5);
    EXPECT_FLOAT_EQ(ainight::linear_interp(0, 1, 3, 2, 4), 2.0f);
    EXPECT_FLOAT_EQ(ainight::linear_interp(5, 1, 3, 2, 4), 4.0f);
    // A quarter of the way from 1 to 3 gives a quarter of the way from 2 to 4, which is 2.5.
    EXPECT_FLOAT_EQ(ainight::linear_interp(1.5f, 1, 3, 2, 4), 2.5f);
}

TEST_F(AiNightTest, CommonTableRows) {
    std::vector<float> table;
    auto row = [&](float camera, float zoom, float mode, float denoise, uint32_t word, float lux = -1, float cct = -1) {
        // A row is 24 words: four to match on (camera, zoom, lux, colour temperature) and twenty
        // to hand over, starting with the mode. A bound of -1 leaves that condition open;
        // otherwise the bound must be above the capture's value.
        std::vector<float> r = {camera, zoom, lux, cct, mode, 7, denoise};
        for (int i = 0; i < 16; ++i) r.push_back(0.01f * static_cast<float>(i));
        float w;
        // The last word is an integer in a table of floats. Copying its bits keeps 11 as 11,
        // whereas a numeric conversion would store the bit pattern of 11.0.
        std::memcpy(&w, &word, sizeof(w));
        r.push_back(w);
        table.insert(table.end(), r.begin(), r.end());
    };
    row(1, 2.0f, 3, 0.6f, 11);
    row(1, -1, 4, 0.7f, 12);
    row(2, 0.0f, 5, 0.8f, 13);  // a zoom bound of 0 is neither above the ratio nor negative
    // Lux and colour-temperature bounds equal to the capture's do not hold it.
    row(4, -1, 6, 0.1f, 14, 30, -1);
    row(4, -1, 7, 0.2f, 15, -1, 5000);
    // With both earlier rows for camera 4 refused, this open row is the one found, at index 5.
    // Rows are tried in order, so an open row placed earlier would hide those after it.
    row(4, -1, 8, 0.3f, 16);
    table.push_back(1);  // an incomplete row
    SMegSdkOptions o{};
    {
        LogCapture log;
        // Called before a table is stored, which is the case answered with -1. A table that exists
        // but has no matching row returns 0 instead and leaves the defaults, as the last case
        // below expects.
        EXPECT_EQ(ainight::getCommonJsonParams(trigger(30, 2, 0, 1), &o), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "ainight json para not configure !!!"), 1u);
    }
    std::vector<int32_t> words(table.size());
    // The table is stored as raw 32-bit words, so the floats are copied bit by bit; a cast would
    // turn a denoise strength of 0.6 into 0.
    std::memcpy(words.data(), table.data(), table.size() * sizeof(float));
    DIZJsonParser::setJsonRawWords("com.tavro.diz.params.ainight", words);
    struct Case {
        float zoom;
        int code;
        int32_t mode;
        float denoise;
        uint32_t word;
        const char* level;
        const char* line;
    } cases[] = {{1.0f, 1, 3, 0.6f, 11, "INFO", "para location index: 0"},
                 {3.0f, 1, 4, 0.7f, 12, "INFO", "para location index: 1"},
                 {2.0f, 1, 4, 0.7f, 12, "INFO", "para location index: 1"},
                 {1.0f, 4, 8, 0.3f, 16, "INFO", "para location index: 5"},
                 {1.0f, 2, 0, 0.9f, 0, "ERROR", "ainight para in json not configure !!!"}};
    LogMasksOn masks;
    LogCapture log;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.zoom);
        ainight::trigger_data t = trigger(30, 2, 0, k.code, k.zoom);
        // The options object is shared by all cases, so it is reset each time. The case without a
        // matching row expects mode 0 and denoise 0.9, which would otherwise be the previous row's
        // values.
        ainight::defaultOptions(t, &o);
        log.take();
        EXPECT_EQ(ainight::getCommonJsonParams(t, &o), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, k.level, k.line), 1u);
        // Exactly one of the two outcomes may be logged: a row index or the error that no row
        // fits.
        EXPECT_EQ(bodiesAt(lines, "INFO", "para location index: ").size() +
                      linesAt(lines, "ERROR", "ainight para in json not configure !!!"),
                  1u);
        EXPECT_EQ(o.mode, k.mode);
        EXPECT_FLOAT_EQ(o.denoise_strength, k.denoise);
        EXPECT_EQ(o.word19, k.word);
        // The row's own camera id of 7 replaces the code that defaultOptions set, so the id to
        // match on and the id handed over are separate values.
        if (k.code == 1) EXPECT_EQ(o.camera_id, 7);
        char trig[128];
        std::snprintf(trig, sizeof(trig), "camera id : %d, zoomRatio : %f, lux: 30.000000, cct : 5000.000000", k.code,
                      static_cast<double>(k.zoom));
        EXPECT_EQ(linesAt(lines, "INFO", trig), 1u);
    }
    // The twenty words in record order.
    {
        ainight::trigger_data t = trigger(30, 2, 0, 1, 1.0f);
        ainight::defaultOptions(t, &o);
        log.take();
        EXPECT_EQ(ainight::getCommonJsonParams(t, &o), 0);
        // The sixteen values after the denoise strength rise by 0.01 from 0.00 to 0.15, so a field
        // that is swapped or shifted shows up in this line. The text ends with a newline that
        // belongs to the message.
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          "3 7 0.60 0.00 0.01 0.02 0.03 0.04 0.05 0.06 0.07 0.08 0.09 0.10 0.11 0.12 0.13 0.14 0.15 11\n"),
                  1u);
    }
    // At most 512 rows are read: a matching row at index 511 is taken, one at 512 is not.
    for (const size_t before : {size_t{511}, size_t{512}}) {
        SCOPED_TRACE(before);
        table.clear();
        // The filler rows name camera 9, which the trigger with code 1 does not match. The search
        // must pass all of them to reach the row that fits.
        for (size_t i = 0; i < before; ++i) row(9, -1, 1, 0.1f, 1);
        row(1, -1, 2, 0.2f, 2);
        std::vector<int32_t> big(table.size());
        std::memcpy(big.data(), table.data(), table.size() * sizeof(float));
        DIZJsonParser::setJsonRawWords("com.tavro.diz.params.ainight", big);
        ainight::trigger_data t = trigger(30, 2, 0, 1);
        ainight::defaultOptions(t, &o);
        log.take();
        // The answer is 0 in both runs, so it cannot tell whether the row was reached; the logged
        // index does.
        EXPECT_EQ(ainight::getCommonJsonParams(t, &o), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "para location index: 511"), before == 511 ? 1u : 0u);
    }
}

}  // namespace
