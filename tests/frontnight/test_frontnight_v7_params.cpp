// Front night, seventh generation: the capture parameters gathered from the tuning and the
// frames' metadata, and the frame records built from them.
#include <algorithm>

#include "FrontNightV7Fixture.h"

using namespace android;
using namespace sntest;
using namespace fnv7test;

namespace {

// Tables past what the records hold: a gamma tag longer than 257 values is cut to the table, a
// colour matrix of other than 9 values is not taken.
// Without SENSOR_BRIGHT_LEVEL and SENSOR_BLACK_LEVEL_V7 the levels follow the pure-raw switch:
// 1023 and 64 with it off, 4095 and 1024 with it on.
TEST_F(FrontNightV7Test, LevelDefaultsFollowThePureRawSwitch) {
    // The pass with the switch off comes first because it runs on the tuning already in place. The
    // second pass loads the switch on top of it and nothing in the loop takes it out again, so the
    // reverse order would leave pure raw on for both.
    for (const bool pureRaw : {false, true}) {
        SCOPED_TRACE(pureRaw);
        if (pureRaw)
            DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0,
                "NIGHT_AI_PURERAW_ENABLE_LSC_V7": 1, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
        Burst b(spec(8));
        fnv7::prepareFrontParaInfo(&b.pd());
        EXPECT_EQ(fnv7::state().para.brightLevel, pureRaw ? 4095 : 1023);
        EXPECT_EQ(fnv7::state().para.staticBlackLevel, pureRaw ? 1024 : 64);
        // The face records sit in the shared state and not in the burst, so they outlive it. They
        // are released after the checks and before the next gathering fills them again.
        supernight::releaseFaceRects(&fnv7::state().faces);
    }
    // Without the sensor's switch the black level is the HAL's dynamic one.
    DIZJsonParser::removeJsonValue("SENSOR_BLACK_LEVEL_ISDYNAMIC", "IMX_NIGHT");
    // The tuning loaded by the loop is still in force here, less the one key just removed. The log
    // line alone tells which source was chosen; no level value is checked.
    Burst b(spec(8));
    LogCapture log;
    fnv7::prepareFrontParaInfo(&b.pd());
    EXPECT_EQ(linesAt(log.take(), "INFO", "sensor IMX_NIGHT : SENSOR_BLACK_LEVEL_V7 is DynamicObEnable From The HAL !!!"),
              1u);
    supernight::releaseFaceRects(&fnv7::state().faces);
}

// Gathers once per row from a burst whose static metadata the test builds itself, then compares
// the log and the shared state with the row. The rows vary where the source format and the black
// level come from. The frames, their EVs and the face block are the same in each row, so a
// difference in the result can only come from the tuning or the arrangement entry.
TEST_F(FrontNightV7Test, CaptureParametersFromTuningAndMetadata) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> sensorJson;
        int arrangement;  // the static metadata's colour filter arrangement, -1 for none, -2 for no value
        int32_t forcedBlack;  // "com.tavro.blackLevel.force", 0 for none
        int32_t format, staticBlack;
        int32_t faces;  // of the face frame: the first largest EV above 0; frame 2 carries a face
    };
    // The rows show which source wins. With SUPERNINGT_USEPATTEN_FROM_SCF at 1, arrangements 2 and
    // 3 decide the format (3347 and 3348) over the tuning's value 0. Arrangement 4 and an entry
    // without a value both fall back to the tuning, whose 1 gives 3340. The forced 2048 replaces
    // the 1024 that pure raw would give by default.
    const Case cases[] = {
        {"bayer value 6", {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "6"}}, -1, 0, 3347, 64, 1},
        {"bayer value 7", {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "7"}}, -1, 0, 3339, 64, 1},
        {"bayer value -1", {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "-1"}}, -1, 0, 3339, 64, 1},
        {"arrangement 2 of the static metadata",
         {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "0"}, {"SUPERNINGT_USEPATTEN_FROM_SCF", "1"}}, 2, 0, 3347, 64, 1},
        {"arrangement 3 of the static metadata",
         {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "0"}, {"SUPERNINGT_USEPATTEN_FROM_SCF", "1"}}, 3, 0, 3348, 64, 1},
        {"arrangement 4 keeps the tuning's code",
         {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "1"}, {"SUPERNINGT_USEPATTEN_FROM_SCF", "1"}}, 4, 0, 3340, 64, 1},
        {"forced black level with pure raw", {{"NIGHT_AI_PURERAW_ENABLE_LSC_V7", "1"}}, -1, 2048, 3337, 2048, 1},
        {"an arrangement entry without a value",
         {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "1"}, {"SUPERNINGT_USEPATTEN_FROM_SCF", "1"}}, -2, 0, 3340, 64, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tuning is global, so keys of the previous row are dropped first; otherwise its
        // pattern or pure-raw switch would still count in this one.
        DIZJsonParser::clearJsonValues();
        // Keeps the black level static. Without this key the level is the HAL's dynamic one and
        // the row's static value would not be what is tested.
        DIZJsonParser::setJsonValue("SENSOR_BLACK_LEVEL_ISDYNAMIC", "0", kSnSensor);
        for (const auto& [key, value] : c.sensorJson) DIZJsonParser::setJsonValue(key, value, kSnSensor);
        // This key is set without a sensor name, unlike the ones above. A row value of 0 writes no
        // key at all rather than a forced level of zero.
        if (c.forcedBlack != 0) DIZJsonParser::setJsonValue("com.tavro.blackLevel.force", std::to_string(c.forcedBlack));
        BurstSpec s = spec(8);
        // The largest EV, 2, stands at indexes 2 and 3, and only frame 2 is given a face block
        // below. A count of one face therefore proves that the first of two equal maxima is taken;
        // picking frame 3 would find none.
        s.evList = "[-2, 0, 2, 2, -2, -2, -2, -2]";
        s.faceBlocks.resize(3);
        s.faceBlocks[2] = hdrtest::faceBlock({{10, 8, 6, 4, 0.0f}}, 64, 48);
        Burst b(s);
        camera_metadata* statics = allocate_camera_metadata(4, 16);
        // Three situations are told apart: -1 adds no entry, so the tag is missing; -2 adds the
        // tag with a count of 0, for which the byte passed is only a placeholder; 0 and above adds
        // one real value.
        if (c.arrangement != -1) {
            const uint8_t a = static_cast<uint8_t>(c.arrangement >= 0 ? c.arrangement : 0);
            add_camera_metadata_entry(statics, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &a, c.arrangement >= 0 ? 1 : 0);
        }
        // The burst only borrows this buffer. The fixture's metadata is put back before the buffer
        // is freed at the end of the row, so the burst is never destroyed while pointing at freed
        // memory.
        b.pd().staticMetadata = statics;
        llhdrtest::Logged log;
        fnv7::prepareFrontParaInfo(&b.pd());
        const std::vector<LogLine>& lines = log.lines();
        // Finds out from the row's own keys whether pure raw was configured, since the line about
        // its default is expected exactly when the key is absent.
        bool pureRawGiven = false;
        for (const auto& kv : c.sensorJson) pureRawGiven |= std::string(kv.first) == "NIGHT_AI_PURERAW_ENABLE_LSC_V7";
        EXPECT_EQ(linesAt(lines, "INFO", "sensorName_const = IMX_NIGHT"), 1u);
        EXPECT_EQ(linesAt(lines, "WARN", "sensor IMX_NIGHT : camera mode not config !!!"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "sensor IMX_NIGHT : pureraw enable not config, use default set: disable"),
                  pureRawGiven ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "sensor IMX_NIGHT : SENSOR_BRIGHT_LEVEL not config !!!"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "sensor IMX_NIGHT : SENSOR_BLACK_LEVEL_V7 not config !!!"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "get blackLevel: 2048"), c.forcedBlack == 2048 ? 1u : 0u);
        char line[64];
        // For rows with -1 or -2 this text holds a negative arrangement and is expected zero
        // times, as the line is logged only when a value was read. For arrangement 2 it ends in
        // 0xd13, which is 3347.
        std::snprintf(line, sizeof(line), "color filter arrangement: %d, src_format: 0x%x", c.arrangement, c.format);
        EXPECT_EQ(linesAt(lines, "INFO", line), c.arrangement >= 0 ? 1u : 0u) << line;
        EXPECT_EQ(linesAt(lines, "ERROR", "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT"),
                  c.arrangement == -2 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "setGlobalInputParams, inputNum:8, srcWidth:64 srcHeight:48, cameraMode:0, camera_state:2 "
                          "sceneMode:3"),
                  1u);
        // The same numbers as the EV list given to the burst. Each must be logged once under its
        // own index, so a shifted or shortened read of the list shows up.
        const int evs[8] = {-2, 0, 2, 2, -2, -2, -2, -2};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(linesAt(lines, "INFO", "get gRawInfo.i32EV[" + std::to_string(i) + "]: " + std::to_string(evs[i])),
                      1u);
        EXPECT_EQ(fnv7::state().para.srcFormat, c.format);
        EXPECT_EQ(fnv7::state().para.staticBlackLevel, c.staticBlack);
        EXPECT_EQ(fnv7::state().faces.i32FaceNum, c.faces);
        supernight::releaseFaceRects(&fnv7::state().faces);
        b.pd().staticMetadata = staticMeta();
        free_camera_metadata(statics);
    }
    // The forced level is a field of the shared state and lasts longer than a burst. After the row
    // that forced 2048 it is set to 1024, the level the pure-raw default test expects.
    fnv7::state().forcedBlackLevel = 1024;
}

// Each source of the gathering logs what it found or that it is missing: a bare burst and one with
// every tag and key (the IPE gamma tag on the last frame only), and a snapshot size of width 0.
TEST_F(FrontNightV7Test, GatheringLogsEachSourceOrItsAbsence) {
    using Lines = std::vector<std::pair<const char*, const char*>>;  // level, message
    // A row gives the inputs (tuning keys, tags for the frames, EV list) and two sets of messages:
    // those that must appear exactly once and those that must not appear at all. Checking both
    // shows that a source logs either its value or its absence, not both.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> sensorJson;
        hdrtest::Meta extra;
        std::vector<float> lastFrameIpeGamma;  // "com.tavro.ipe.gamma.info" of the last frame only
        const char* evList;
        Lines lines;
        std::vector<const char*> absent;  // heads of lines at no level
        int32_t width, height, pitch;     // pitch -1: the buffer's row stride
        uint16_t ipeGammaY0;              // the tuning's over the last frame's
    };
    hdrtest::Meta full;
    full.ints = {{"com.tavro.ainight.snapshot.size", {40, 30}}, {"com.tavro.pf.colortemperature", {5000}}};
    full.floats = {{"com.tavro.gamma.info", {0.25f, 0.5f, 0.75f, 1.0f}},
                   {"com.tavro.custom.ccm.sync.result", {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    full.standard = {{ANDROID_JPEG_ORIENTATION, 90}};
    full.standardFloats = {{ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64, 65, 66, 67}}};
    // Sixty values of the form 10 * i + 0.9 make truncation visible: entry 1 is 10.9 and must be
    // stored as 10, entry 59 is 590.9 and must be stored as 590. Rounding would give 11 and 591.
    std::vector<float> ipe(60);
    for (size_t i = 0; i < ipe.size(); ++i) ipe[i] = static_cast<float>(i) * 10.0f + 0.9f;
    // The gathering's "get gamma" line quotes entry 50 as a float, before truncation. A value
    // outside the pattern, which would have been 500.9 here, identifies the entry. With a tag of
    // one value, as in the last row, the line shows 0.000000 instead.
    ipe[50] = 1234.5f;
    // A width of 0 makes the whole size unusable, the valid height of 30 included: that row
    // expects the 64 by 48 of the burst and the buffer's own row stride.
    hdrtest::Meta badSize;
    badSize.ints = {{"com.tavro.ainight.snapshot.size", {0, 30}}};
    // Openings of lines that are logged once a tag has been found, whether its content is usable
    // or not. The bare row carries none of these tags and must show none of them.
    const std::vector<const char*> foundHeads = {"iWidth: ", "do not get right size", "The size of gamma table",
                                                 "get cct: ", "prepareParaInfo get gamma: "};
    // In "every source" the snapshot size sets 40 by 30 and a pitch of 80, twice the width. EV 3
    // stands at indexes 3 and 4, and the first is taken. In "bare" no EV is above 0, so the index
    // stays 0 although frame 2 has a larger EV than frame 0. In the last row the tag's 7.9 is
    // stored as 7, as no tuning table overrides it.
    const Case cases[] = {
        {"bare",
         {{"SENSOR_BLACK_LEVEL_ISDYNAMIC", "0"}},
         {},
         {},
         "[-2, -4, 0, 0, -2, -2, -2, -2]",
         {{"INFO", "TAG SUPER_NIGHT_GAMMA is null"},
          {"ERROR", "fail to get gamma from vendor tag!"},
          {"INFO", "TAG SUPER_NIGHT_GAMMA_Y is null"},
          {"INFO", "TAG SUPER_NIGHT_CCM is null"},
          {"INFO", "get com.tavro.pf.colortemperature is null"},
          {"INFO", "get device  orientation is null!"},
          {"WARN", "sensor IMX_NIGHT : bayer pattern not config !!!"},
          {"INFO", "camera id : 0, camera mode : 0, src format : 3337"},
          {"INFO", "maxEvIndex: 0"},
          {"ERROR", "TAG TURBO_RAW_IPE_GAMMAX is null"},
          {"INFO", "TAG TURBO_RAW_IPE_GAMMAY is null"},
          {"ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null"}},
         foundHeads,
         64, 48, -1, 0},
        {"every source",
         {{"SUPER_NIGHT_GAMMA", "[0.5, 1.5, 2.5]"},
          {"NIGHT_SCENE_CAMERA_MODE_V7", "4"},
          {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "2"},
          {"SUPERNINGT_USEPATTEN_FROM_SCF", "1"},
          {"TURBO_RAW_IPE_GAMMAX", "[100.0]"},
          {"TURBO_RAW_IPE_GAMMAY", "[200.0]"}},
         full,
         ipe,
         "[-2, 0, 2, 3, 3, -2, -2, -2]",
         {{"INFO", "iWidth: 40, iHeight: 30"},
          {"INFO", "prepareParaInfo get gamma count: 4, gamma16[0]: 0.25"},
          {"WARN", "The size of gamma table is different, X: 3, Y: 4"},
          {"INFO", "get CCM[0]: 1.000000"},
          {"INFO", "get CCM[8]: 9.000000"},
          {"INFO", "TAG SUPER_NIGHT_CCM is null"},
          {"INFO", "get cct: 5000"},
          {"INFO", "get device  orientation:90 "},
          {"INFO", "frontNight dynamicBlackLevel is 64.000000, 65.000000, 66.000000, 67.000000, count is 4, "
                   "gDynamicObEnable is 1"},
          {"ERROR", "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT"},
          {"INFO", "camera id : 0, camera mode : 4, src format : 3338"},
          {"INFO", "maxEvIndex: 3"},
          {"INFO", "prepareParaInfo get gamma: 1234.500000"},
          {"INFO", "skelname QV-NIGHT "}},
         {"TAG SUPER_NIGHT_GAMMA is null", "fail to get gamma", "TAG SUPER_NIGHT_GAMMA_Y is null", "get ccm is null",
          "get com.tavro.pf.colortemperature is null", "get device  orientation is null!", "sensor IMX_NIGHT : bayer",
          "TAG TURBO_RAW_IPE_GAMMAX is null", "TAG TURBO_RAW_IPE_GAMMAY is null", "do not get right size",
          "get CCM[9]", "com.tavro.diz.params.sn.skelname not config"},
         40, 30, 80, 200},
        {"snapshot width 0", {{"SENSOR_BLACK_LEVEL_ISDYNAMIC", "0"}}, badSize, {7.9f}, "[0, 0, 0, 0, 0, 0, 0, 0]",
         {{"", "do not get right size"}, {"INFO", "prepareParaInfo get gamma: 0.000000"}}, {"iWidth: "}, 64, 48, -1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row because the second row leaves out SENSOR_BLACK_LEVEL_ISDYNAMIC on
        // purpose: a value kept from the first would switch off the dynamic black level that it
        // checks.
        DIZJsonParser::clearJsonValues();
        for (const auto& [key, value] : c.sensorJson) DIZJsonParser::setJsonValue(key, value, kSnSensor);
        // Recognises the full row by its 60 gamma values; the other two rows have none and one.
        const bool everySource = c.lastFrameIpeGamma.size() > 1;
        if (everySource) DIZJsonParser::setJsonText("com.tavro.diz.params.sn.skelname", "QV-NIGHT");
        BurstSpec s = spec(8);
        s.evList = c.evList;
        s.extra = c.extra;
        Burst b(s);
        // This tag is written straight into frame 7 instead of going through the burst's extra
        // tags, so finding its values in the state shows that the last frame is the one read. The
        // name is registered with its type before it is used for the write.
        if (!c.lastFrameIpeGamma.empty()) {
            DIZVendorTags::registerTag("com.tavro.ipe.gamma.info", TYPE_FLOAT);
            hdrtest::vendorTagMap();
            ASSERT_EQ(DIZMetadata::setMetadata(b.pd().logicMeta[7], b.pd().vendorTagMap, "com.tavro.ipe.gamma.info",
                                               c.lastFrameIpeGamma.data(), static_cast<int>(c.lastFrameIpeGamma.size())),
                      0);
        }
        // Capturing starts after the burst is built, so the counts below cover the gathering
        // alone.
        llhdrtest::Logged log;
        // Success is expected even for the bare burst, which logs several lines at level ERROR: a
        // missing optional source does not fail the gathering.
        EXPECT_EQ(fnv7::prepareFrontParaInfo(&b.pd()), 0);
        const std::vector<LogLine>& lines = log.lines();
        // An empty level matches a line at whatever level it was logged.
        for (const auto& [level, text] : c.lines) EXPECT_EQ(linesAt(lines, level, text), 1u) << text;
        // The last argument switches from comparing whole lines to comparing their beginnings, so
        // a line is caught whatever value follows the head.
        for (const char* head : c.absent) EXPECT_EQ(linesAt(lines, "", head, false), 0u) << head;
        const fnv7::State& st = fnv7::state();
        DizBufferDesc desc{};
        ASSERT_EQ(camDizBufferDesc(b.pd().dizInputBuff[0].imageBuffer, &desc), 0);
        EXPECT_EQ(st.para.width, c.width);
        EXPECT_EQ(st.para.height, c.height);
        EXPECT_EQ(st.para.pitch, c.pitch >= 0 ? c.pitch : static_cast<int32_t>(desc.rowStride));
        // Both the tuning and the last frame can fill this table. In the full row the tuning's
        // single value 200 replaces entry 0 only, which would otherwise be 0 from 0.9; the entries
        // after it are checked below.
        EXPECT_EQ(st.ipeGammaY[0], c.ipeGammaY0);
        // Cleared at every gathering: the row after "every source" has no X table.
        EXPECT_EQ(st.ipeGammaX[0], everySource ? 100 : 0);
        if (everySource) {
            EXPECT_EQ(st.isp.i32GammaLen, 3);
            // The matrix handed on is a pointer into the shared parameters and not a copy, so it
            // changes with the next gathering.
            EXPECT_EQ(st.isp.pCCM, st.para.ccm);
            EXPECT_EQ(st.para.ccm[8], 9.0f);
            EXPECT_EQ(st.para.cct, 5000);
            EXPECT_STREQ(st.para.skelName, "QV-NIGHT");
            EXPECT_EQ(st.para.orientation, 90);
            EXPECT_EQ(st.dynamicObEnable, 1);
            EXPECT_EQ(st.dynamicBlack[3], 67.0f);
            // The last frame's others stay, truncated.
            EXPECT_EQ(st.ipeGammaY[1], 10);
            EXPECT_EQ(st.ipeGammaY[59], 590);
            // The first entry past the tag's 60 values must be zero, so nothing is left over from
            // an earlier gathering.
            EXPECT_EQ(st.ipeGammaY[60], 0);
        } else {
            // A length of 0 goes together with null tables. These rows run before and after the
            // full one, so the last of them also shows that its pointers do not survive into the
            // next gathering.
            EXPECT_EQ(st.isp.i32GammaLen, 0);
            EXPECT_EQ(st.isp.pGammaX, nullptr);
            EXPECT_EQ(st.isp.pGammaY, nullptr);
            EXPECT_EQ(st.isp.pCCM, nullptr);
        }
        supernight::releaseFaceRects(&fnv7::state().faces);
    }
    // Without frame 0's metadata or the static metadata nothing is gathered.
    for (const bool staticMissing : {false, true}) {
        SCOPED_TRACE(staticMissing);
        Burst b(spec(8));
        // Kept so that the burst gets its own pointer back before it is destroyed, after the test
        // has nulled one of the two metadata pointers.
        camera_metadata* frame0 = b.pd().logicMeta[0];
        if (staticMissing) b.pd().staticMetadata = nullptr;
        else b.pd().logicMeta[0] = nullptr;
        // A marker no burst here would produce. Still finding 7 after the call shows that it
        // returned before writing the size.
        fnv7::state().para.width = 7;
        llhdrtest::Logged log;
        EXPECT_EQ(fnv7::prepareFrontParaInfo(&b.pd()), -1);
        char line[128];
        std::snprintf(line, sizeof(line), "metaAddr _%p staticMetadata:%p, meta is NULL, return",
                      static_cast<void*>(b.pd().logicMeta[0]), static_cast<void*>(b.pd().staticMetadata));
        EXPECT_EQ(linesAt(log.lines(), "ERROR", line), 1u) << line;
        EXPECT_EQ(fnv7::state().para.width, 7);
        b.pd().logicMeta[0] = frame0;
        b.pd().staticMetadata = staticMeta();
    }
}

// The face frame's count is signed: a negative one gives no face, fails the gathering and picks the
// plain IPE gamma Y; a count of one gives the portrait table and the generation's own log lines.
TEST_F(FrontNightV7Test, FaceCountIsSignedAndSizedBeforeTheRectangles) {
    // The status, the stored count and the gamma table are checked separately because they are
    // decided separately. A count of 2^27 fails the gathering and leaves no faces, yet it still
    // selects the portrait table, because that choice looks only at whether the count is above 0.
    struct Case {
        const char* what;
        int32_t count;
        int status;
        int32_t faces;
        uint16_t ipeGammaY0;  // 7: "TURBO_RAW_IPE_GAMMAY_PORTRAIT", 3: "TURBO_RAW_IPE_GAMMAY"
        const char* line;
    };
    const Case cases[] = {
        {"one face", 1, 0, 1, 7,
         "front night faceInfo.resultROI[0].faceRect.left: 10 top: 8 right: 16 bottom: 12 fdDimensionW: 64 "
         "fdDimensionH: 48 oritation: 270"},
        {"no face", 0, 0, 0, 3, "front night face_num _0"},
        {"a negative count", -1, -1, 0, 3, "pFaceRects is NULL"},
        {"a count of 2^27", 1 << 27, -1, 0, 7, "pFaceRects is NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are present in each row, with different values, so entry 0 names the one
        // that was picked: 3 for the plain table, 7 for the portrait one.
        DIZJsonParser::setJsonValue("TURBO_RAW_IPE_GAMMAY", "[3.0]", kSnSensor);
        DIZJsonParser::setJsonValue("TURBO_RAW_IPE_GAMMAY_PORTRAIT", "[7.0]", kSnSensor);
        BurstSpec s = spec(8);
        s.evList = "[-2, 0, 2, 2, -2, -2, -2, -2]";
        s.faceBlocks.resize(3);
        // The block holds one rectangle whatever count it claims; the last argument overwrites the
        // count alone. The rectangle is left 10, top 8, width 6, height 4, which the log gives as
        // right 10 + 6 = 16 and bottom 8 + 4 = 12.
        s.faceBlocks[2] = hdrtest::faceBlock({{10, 8, 6, 4, 0.0f}}, 64, 48, c.count);
        const int32_t rotation = 270;
        // The block is a plain byte buffer, so the field is written by offset with memcpy, which
        // needs no alignment and no cast to the record type.
        std::memcpy(&s.faceBlocks[2][offsetof(PlatformFaceROIInfo, orientation)], &rotation, sizeof(rotation));
        Burst b(s);
        llhdrtest::Logged log;
        EXPECT_EQ(fnv7::prepareFrontParaInfo(&b.pd()), c.status);
        EXPECT_EQ(fnv7::state().faces.i32FaceNum, c.faces);
        // Checked only when the gathering succeeded. The row with no face still expects 270, so
        // the orientation is taken over before or regardless of the count.
        if (c.status == 0) EXPECT_EQ(fnv7::state().faces.i32Orientation, rotation) << "the record's, with or without faces";
        EXPECT_EQ(fnv7::state().ipeGammaY[0], c.ipeGammaY0);
        EXPECT_TRUE(log.has("front night 0x")) << "the block's address and 12072";
        EXPECT_TRUE(log.has(" 12072 "));
        EXPECT_TRUE(log.has(c.line)) << c.line;
        supernight::releaseFaceRects(&fnv7::state().faces);
    }
}

// Works in two steps whose order matters: the gathering puts the levels and the pattern into the
// shared parameters, then the reference frame's record is filled from them and from the frame's
// tags. The log is opened between the two, so each message counted belongs to the second step.
TEST_F(FrontNightV7Test, ReferenceBlackLevelsGainsAndShading) {
    // Pairs of ISO threshold and offset, thresholds falling. The first threshold strictly below
    // the frame's ISO supplies the offset, which is added to 1024: ISO 5000 passes 6400, stops at
    // 3200 and gives 1024 + 20 = 1044. ISO 3200 is not above 3200, so it goes on to 800 and gives
    // 1034. ISO 500 is above none and gets offset 0. A list of odd length is not used, which
    // leaves the static 64.
    const char* kOffsets = "[6400, 30, 3200, 20, 800, 10]";
    struct Case {
        const char* what;
        int iso;              // sensitivity of every frame; no ISP gain tag
        const char* offsets;  // the sensor's ISO and black-level offset pairs, null for none
        const char* bayer;
        int32_t black;
        std::vector<float> wb;  // of the gains 2.0, 1.0, 1.0, 1.5
        bool named = true;      // frames carry the sensor-name tag
    };
    // The gains arrive as R, Gr, Gb, B and are stored in the order of the sensor's pattern. For
    // pattern value 2, GRBG, the gains 2.0, 1.0, 1.0, 1.5 become 1.0, 2.0, 1.5, 1.0; for value 0
    // the order stays.
    const Case cases[] = {
        {"offsets, ISO 5000", 5000, kOffsets, "0", 1044, {2.0f, 1.0f, 1.0f, 1.5f}},
        {"offsets, ISO 1000", 1000, kOffsets, "0", 1034, {2.0f, 1.0f, 1.0f, 1.5f}},
        {"offsets, ISO 3200 takes the first threshold below it", 3200, kOffsets, "0", 1034, {2.0f, 1.0f, 1.0f, 1.5f}},
        {"offsets, ISO 500 takes a cleared entry", 500, kOffsets, "0", 1024, {2.0f, 1.0f, 1.0f, 1.5f}},
        {"an odd offset list gives the static level", 5000, "[6400, 30, 3200]", "0", 64, {2.0f, 1.0f, 1.0f, 1.5f}},
        {"GRBG gains without offsets", 800, nullptr, "2", 64, {1.0f, 2.0f, 1.5f, 1.0f}},
        {"no sensitivity: gain 1", -1, nullptr, "0", 64, {2.0f, 1.0f, 1.0f, 1.5f}},
        // Unnamed frames: settings of "s5kgh1", offsets of "imx709".
        {"offsets of the unnamed sensor", 5000, kOffsets, "0", 1044, {2.0f, 1.0f, 1.0f, 1.5f}, false},
    };
    // Each value equals its own index, so a table entry tells where it came from: point p of
    // channel c must hold 4 * p + c. The last point of channel 2 is 4 * 339 + 2 = 1358.
    std::vector<float> map(1360);
    for (size_t k = 0; k < map.size(); ++k) map[k] = static_cast<float>(k);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        const char* settings = c.named ? kSnSensor : "s5kgh1";
        DIZJsonParser::setJsonValue("SENSOR_BLACK_LEVEL_ISDYNAMIC", "0", settings);
        DIZJsonParser::setJsonValue("NIGHT_SCENE_SENSOR_BAYER_PATTERN", c.bayer, settings);
        if (c.offsets != nullptr)
            DIZJsonParser::setJsonValue("SUPER_NIGHT_OB_OFFSET", c.offsets, c.named ? kSnSensor : "imx709");
        BurstSpec s = spec(8);
        if (!c.named) s.sensor = "";
        s.iso = c.iso;
        s.wbGains = {2.0f, 1.0f, 1.0f, 1.5f};
        s.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, map});
        Burst b(s);
        fnv7::prepareFrontParaInfo(&b.pd());
        llhdrtest::Logged log;
        fnv7::getEv0RawInfoMetaData(&b.pd());
        const _tag_ARC_TFRPSN_RawInfo& raw = fnv7::state().rawInfo;
        const std::vector<LogLine>& lines = log.lines();
        char line[96];
        // The levels are single numbers spread over the four channels, while the gains and the
        // shading lengths are per channel; each is logged once under its index.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(raw.i32BlackLevel[k], c.black);
            EXPECT_EQ(raw.i32BrightLevel[k], 1023);
            EXPECT_EQ(raw.fWBGain[k], c.wb[static_cast<size_t>(k)]);
            EXPECT_EQ(raw.i32LSChannelLength[k], 340);
            const std::string n = std::to_string(k);
            EXPECT_EQ(linesAt(lines, "INFO", "i32LSChannelLength[" + n + "]:340"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "get i32BrightLevel[" + n + "]: 1023"), 1u);
            // The offset table gives 1024 and more; below, the static level.
            if (c.black >= 1024)
                std::snprintf(line, sizeof(line), "ev0iso: %d, staticOb get blacklevel[%d]: %d", c.iso, k, c.black);
            else
                std::snprintf(line, sizeof(line), "get blacklevel[%d]: %d", k, c.black);
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
            std::snprintf(line, sizeof(line), "get tavro WBGain[%d]: %f", k, double(c.wb[static_cast<size_t>(k)]));
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        }
        // Sensor gain is the sensitivity over 100, so ISO 5000 logs 50.0. Without a sensitivity
        // tag it is 1.0.
        std::snprintf(line, sizeof(line), "get sensor gain: %f", c.iso >= 0 ? c.iso / 100.0 : 1.0);
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "ERROR", "getRawInfoMetaData  ANDROID_SENSOR_SENSITIVITY null"), c.iso < 0 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "get fISPGain: 1.000000"), 1u);
        EXPECT_EQ(raw.bEnableLSC, 0);
        EXPECT_EQ(linesAt(lines, "INFO", "bEnableLSC:0"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "ANDROID_STATISTICS_LENS_SHADING_MAP count: 1360"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "get tavro fADRCGain: 1.000000"), 1u);
        // 1360 values: 340 points of R, Gr, Gb, B in 20 rows of 17.
        EXPECT_EQ(fnv7::state().lscRows, 20);
        EXPECT_EQ(raw.fLscTable[0][1], 4.0f);
        EXPECT_EQ(raw.fLscTable[1][0], 1.0f);
        EXPECT_EQ(raw.fLscTable[2][339], 1358.0f);
        EXPECT_EQ(raw.fLscTable[3][0], 3.0f);
        EXPECT_EQ(raw.fADRCGain, 1.0f);
        EXPECT_EQ(raw.i32ExpIndex, 100);
        EXPECT_EQ(linesAt(lines, "ERROR", "the length of each row is not integral multiple of column!"), 0u);
        // No ISP gain on these frames; no other error for a map the tables hold.
        std::vector<std::string> errors = {"prepareInputInfo ISP digital gain is null, use default value"};
        if (c.iso < 0)
            errors.insert(errors.end(), {"getRawInfoMetaData  ANDROID_SENSOR_SENSITIVITY null",
                                         "prepareInputInfo  ANDROID_SENSOR_SENSITIVITY null"});
        // The complete set of error lines is compared, so an error nobody listed fails the row
        // too. Both sides are sorted because the order of logging is not part of the check. A
        // missing sensitivity accounts for two entries, as it is reported under two names.
        std::vector<std::string> logged = bodiesAt(lines, "ERROR");
        std::sort(errors.begin(), errors.end());
        std::sort(logged.begin(), logged.end());
        EXPECT_EQ(logged, errors);
        supernight::releaseFaceRects(&fnv7::state().faces);
    }
    {
        // A map past 1024 points per channel: the tables take the first 1024 of each, 60 rows.
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("SENSOR_BLACK_LEVEL_ISDYNAMIC", "0", kSnSensor);
        DIZJsonParser::setJsonValue("NIGHT_SCENE_SENSOR_BAYER_PATTERN", "0", kSnSensor);
        // 4104 values are 1026 points for each of the four channels, two more than a table holds.
        // The values are their own indexes again, so the last kept point of channel k must be 4 *
        // 1023 + k.
        std::vector<float> longMap(4104);
        for (size_t k = 0; k < longMap.size(); ++k) longMap[k] = static_cast<float>(k);
        BurstSpec s = spec(8);
        s.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, longMap});
        Burst b(s);
        fnv7::prepareFrontParaInfo(&b.pd());
        llhdrtest::Logged log;
        fnv7::getEv0RawInfoMetaData(&b.pd());
        const _tag_ARC_TFRPSN_RawInfo& raw = fnv7::state().rawInfo;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(raw.i32LSChannelLength[k], 1024);
            EXPECT_EQ(raw.fLscTable[k][1023], static_cast<float>(4 * 1023 + k));
            EXPECT_EQ(linesAt(log.lines(), "INFO", "i32LSChannelLength[" + std::to_string(k) + "]:1024"), 1u);
        }
        // 1024 / 17 is 60 with 4 points left over. The row count is taken from the cut length and
        // rounded down.
        EXPECT_EQ(fnv7::state().lscRows, 60);
        EXPECT_EQ(linesAt(log.lines(), "INFO", "ANDROID_STATISTICS_LENS_SHADING_MAP count: 4104"), 1u);
        EXPECT_EQ(linesAt(log.lines(), "ERROR", "lens shading map of 4104 values cut to 1024 per channel"), 1u);
        EXPECT_EQ(linesAt(log.lines(), "ERROR", "the length of each row is not integral multiple of column!"), 1u)
            << "1024 is no whole number of rows of 17";
        supernight::releaseFaceRects(&fnv7::state().faces);
    }
    // 342 points per channel are no whole rows of 17: logged, and the fill goes on. Without the
    // colour-correction gains an error is logged and none is taken.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonValue("SENSOR_BLACK_LEVEL_ISDYNAMIC", "0", kSnSensor);
    DIZJsonParser::setJsonValue("NIGHT_SCENE_SENSOR_BAYER_PATTERN", "0", kSnSensor);
    BurstSpec s = spec(8);
    // No colour-correction gains reach the frames, which is the second condition tested with this
    // burst.
    s.wbGains.clear();
    s.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, std::vector<float>(1368, 1.0f)});
    Burst b(s);
    fnv7::prepareFrontParaInfo(&b.pd());
    llhdrtest::Logged log;
    fnv7::getEv0RawInfoMetaData(&b.pd());
    // 1368 / 4 is 342 points, or 20 whole rows of 17 and 2 points more. The extra points are still
    // copied, as the last one, index 341, shows.
    EXPECT_EQ(fnv7::state().rawInfo.i32LSChannelLength[3], 342);
    EXPECT_EQ(fnv7::state().lscRows, 20);
    EXPECT_EQ(fnv7::state().rawInfo.fLscTable[3][341], 1.0f);
    EXPECT_EQ(linesAt(log.lines(), "ERROR", "the length of each row is not integral multiple of column!"), 1u);
    EXPECT_EQ(linesAt(log.lines(), "ERROR", "roiAdjustRatio is null"), 1u);
    // Looks through each line for the start of the gain message, so a gain logged for even one
    // channel fails the test.
    for (const LogLine& l : log.lines()) EXPECT_EQ(l.text.find("get tavro WBGain["), std::string::npos) << l.text;
    supernight::releaseFaceRects(&fnv7::state().faces);
}

// Fills a record of its own from the frames' tags, without a gathering first, so no faces have to
// be released. The rows cover the fallbacks of each value: tag or sensitivity for the sensor gain,
// two different lux tags, and a shutter unit that depends on the platform.
TEST_F(FrontNightV7Test, PerFrameGainsLuxAndShutter) {
    struct Case {
        const char* what;
        int platform;
        std::vector<std::pair<const char*, float>> tags;
        float sensorGain, ispGain;
        // The two lux tags are converted differently. The ISP index is cut, 120.9 to 120. The AEC
        // value has a half added first, 120.6 to 121.1 and so 121. That sum must be made in
        // double: 0.49999997f + 0.5 rounds to 1.0 in float and would give 1, where 0 is expected.
        int32_t lux;
        float shutter;
    };
    // Sensitivity 400 and 20 ms of exposure on every frame; the lux index starts at -7.
    const Case cases[] = {
        {"sensitivity only", 0, {}, 4.0f, 1.0f, -7, 20.0f},
        {"gain tags, ISP gain below one raised", 0,
         {{"com.tavro.rawhdr.sensor.gain", 2.5f}, {"com.tavro.rawhdr.isp.digital.gain", 0.8f}}, 2.5f, 1.0f, -7, 20.0f},
        {"lux index truncated", 0, {{"com.tavro.rawhdr.isp.luxindex", 120.9f}}, 4.0f, 1.0f, 120, 20.0f},
        {"AEC lux plus a half", 0, {{"com.qti.chi.statsaec.AecLux", 120.6f}}, 4.0f, 1.0f, 121, 20.0f},
        {"AEC lux plus a half in double precision", 0, {{"com.qti.chi.statsaec.AecLux", 0.49999997f}}, 4.0f, 1.0f, 0,
         20.0f},
        {"platform 2 keeps nanoseconds", 2, {}, 4.0f, 1.0f, -7, 20000000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The platform is global, so it is set for each row and returned to 0 after the last one;
        // otherwise platform 2 would carry over into later tests.
        setPlatform(c.platform);
        BurstSpec s = spec(3);
        s.iso = 400;
        // 20000000 ns is 20 ms, the shutter expected on platform 0. On platform 2 the number is
        // kept as it is, and a float still holds it exactly.
        for (BurstFrame& f : s.frames) f.exposureNs = 20000000;
        for (const auto& [tag, value] : c.tags) s.extra.floats.push_back({tag, {value}});
        Burst b(s);
        _tag_ARC_TFRPSN_RawInfo raw{};
        // A value no tag supplies. Rows without a lux tag must still show it, which proves that
        // the field is left alone and not reset to 0.
        raw.i32LuxIndex = -7;
        llhdrtest::Logged log;
        fnv7::getRawInfoMetaData(&b.pd(), &raw, 1);
        char line[64];
        std::snprintf(line, sizeof(line), "get tavro iShutter: %f", double(c.shutter));
        EXPECT_EQ(linesAt(log.lines(), "INFO", line), 1u) << line;
        EXPECT_EQ(raw.fSensorGain, c.sensorGain);
        EXPECT_EQ(raw.fISPGain, c.ispGain);
        EXPECT_EQ(raw.i32LuxIndex, c.lux);
        EXPECT_EQ(raw.iShutter, c.shutter);
    }
    setPlatform(0);
}

// The gamma length: the tuning's X count, cut to the frame's Y count, with a warning when both
// tables exist and differ; 0 without an X table. Without a Y source Y is a copy of X.
TEST_F(FrontNightV7Test, GammaLengthFromTheXAndYTables) {
    struct Case {
        const char* what;
        int xValues;  // "SUPER_NIGHT_GAMMA", 0 for none
        size_t yValues;  // "com.tavro.gamma.info" of frame 0, 0 for none
        int32_t length;
        const char* warning;  // null for none
        bool emptyY = false;  // the tag is there without a value
    } cases[] = {{"X of 257, Y of 256", 257, 256, 256, "The size of gamma table is different, X: 257, Y: 256"},
                 {"no X table, Y of 256", 0, 256, 0, nullptr},
                 {"X of 3, Y of 1", 3, 1, 1, "The size of gamma table is different, X: 3, Y: 1"},
                 {"X of 3, no Y", 3, 0, 3, nullptr},
                 {"X of 3, an empty Y tag counts as none", 3, 0, 3, nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("SENSOR_BLACK_LEVEL_ISDYNAMIC", "0", kSnSensor);
        if (c.xValues > 0) {
            // Writes the table as text, "[0,1,2" and so on, with the closing bracket added when it
            // is set. Each entry equals its index, which lets the copy into Y be recognised at the
            // end of the row.
            std::string gamma = "[";
            for (int i = 0; i < c.xValues; ++i) gamma += std::string(i ? "," : "") + std::to_string(i);
            DIZJsonParser::setJsonValue("SUPER_NIGHT_GAMMA", gamma + "]", kSnSensor);
        }
        BurstSpec s = spec(8);
        if (c.yValues > 0) {
            // Only the first entry is 0.25, so the value in the count line is known to be entry 0.
            // The length of 256 or 1 against the X count decides the cut.
            std::vector<float> y(c.yValues, 0.75f);
            y[0] = 0.25f;
            s.extra.floats.push_back({"com.tavro.gamma.info", y});
        }
        if (c.emptyY) s.extra.floats.push_back({"com.tavro.gamma.info", {}});
        Burst b(s);
        llhdrtest::Logged log;
        fnv7::prepareFrontParaInfo(&b.pd());
        // The count and the first value of the frame's table.
        EXPECT_EQ(linesAt(log.lines(), "INFO",
                          "prepareParaInfo get gamma count: " + std::to_string(c.yValues) + ", gamma16[0]: 0.25"),
                  c.yValues > 0 ? 1u : 0u);
        // The empty tag is counted here as well: its row has no Y values, so it must log the same
        // error as a frame without the tag.
        EXPECT_EQ(linesAt(log.lines(), "ERROR", "fail to get gamma from vendor tag!"), c.yValues > 0 ? 0u : 1u);
        // Counts the warning by its beginning, so one with unexpected numbers is not overlooked;
        // the next check then compares the full text.
        EXPECT_EQ(linesAt(log.lines(), "WARN", "The size of gamma table is different", false), c.warning ? 1u : 0u);
        if (c.warning != nullptr) EXPECT_EQ(linesAt(log.lines(), "WARN", c.warning), 1u);
        const auto& isp = fnv7::state().isp;
        EXPECT_EQ(isp.i32GammaLen, c.length);
        EXPECT_EQ(isp.pGammaX != nullptr, c.xValues > 0);
        // Y is set in each row, from the frame's tag or as a copy of X. In the row without X it is
        // therefore set while the length is 0, so the length and not the pointer tells whether
        // there is a curve to use.
        EXPECT_NE(isp.pGammaY, nullptr);
        if (c.yValues == 0)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(fnv7::state().para.gammaY[k], static_cast<float>(k)) << k;
        supernight::releaseFaceRects(&fnv7::state().faces);
    }
}

// Unlike the tests above, this one goes through the public register, process and unregister calls,
// so it also sees the gamma length that is passed on to the library. A matrix is taken whole or
// not at all: 8 values are too few, and 12 are not cut to the first 9.
TEST_F(FrontNightV7Test, ColourTablesHeldToTheirRecords) {
    struct Case {
        size_t ccmValues;
        bool ccmTaken;
    } cases[] = {{9, true}, {8, false}, {12, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ccmValues);
        std::string gamma = "[", ccm = "[";
        for (int i = 0; i < 257; ++i) gamma += std::string(i ? "," : "") + std::to_string(i);
        for (size_t i = 0; i < k.ccmValues; ++i) ccm += std::string(i ? "," : "") + "0.5";
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"SENSOR_BLACK_LEVEL_ISDYNAMIC": 0,
            "SUPER_NIGHT_GAMMA": )" + gamma + R"(], "SUPER_NIGHT_CCM": )" + ccm + "]}}}");
        // Registration comes before processing, and the journal is cleared in between so that the
        // entry looked for below stems from the processing.
        ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
        standin_journal_clear(kLib);
        BurstSpec s = spec(8);
        // 300 Y values against an X table of 257: the length passed on must be 257, with nothing
        // written past the tables.
        s.extra.floats.push_back({"com.tavro.gamma.info", std::vector<float>(300, 0.25f)});
        Burst b(s);
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
        const std::vector<LogLine>& lines = log.lines();
        // The frames carry no matrix tag, so this line appears in each row, also when the tuning's
        // matrix is then used in its place.
        EXPECT_EQ(linesAt(lines, "INFO", "get ccm is null"), 1u);
        // A list of another length is refused with its count.
        EXPECT_EQ(linesAt(lines, "ERROR",
                          "SUPER_NIGHT_CCM holds " + std::to_string(k.ccmValues) + " values, 9 needed: ignored"),
                  k.ccmTaken ? 0u : 1u);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(linesAt(lines, "INFO", "get CCM[" + std::to_string(i) + "]: 0.500000 from json config"),
                      k.ccmTaken ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "", "get CCM[9]", false), 0u);
        EXPECT_TRUE(journalHas("gamma=257", kLib)) << journalText(kLib);
        // A refused list leaves the pointer null, so no partly filled matrix is handed on.
        EXPECT_EQ(fnv7::state().isp.pCCM != nullptr, k.ccmTaken);
        if (k.ccmTaken) EXPECT_EQ(fnv7::state().para.ccm[8], 0.5f);
        frontNightUnregisterV7(nullptr);
    }
}

}  // namespace
