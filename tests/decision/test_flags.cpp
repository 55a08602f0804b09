// Sub-algorithm flags of the automatic road, the generic bokeh builders' flag rules, and the
// frame numbers given to the units.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DecisionTestUtil.h"
#include "DizCapDecisionGeneric.h"
#include "PipelineConstructor.h"

using namespace dectest;
using Names = std::vector<std::string>;

namespace {

// Each test gets a fresh fixture, and logsOn lives exactly as long as the test. What the bodies
// change outside their own objects, the platform and the JSON values, is put back in TearDown and
// not before the body.
class FlagsTest : public ::testing::Test {
protected:
    // This also runs when an ASSERT has left the body early, so a test that switched to platform 2
    // or set a group photo version does not pass that on to the next one.
    void TearDown() override {
        android::setPlatform(1);
        DIZJsonParser::clearJsonValues();
    }
    LogsOn logsOn;
};

// Each row runs one algorithm list through the two steps of the base class, reading the feature
// type and expanding the algorithms into flags. The flags are compared as whole vectors, so their
// order and number matter as well as their names.
TEST_F(FlagsTest, BaseRulesExpandFaceRectifyBokehAndIpe) {
    struct Case {
        std::vector<AlgoType> algos;
        int featureType;  // -1: no "capture_feature_type", read as 0
        int platform;
        Names flags;
    } cases[] = {
        {{DIZ_ALGO_FACE_RECTIFY}, 0, 1,
         {"diz_subalgo_face_rectify_segment", "diz_subalgo_face_rectify_facedetect", "diz_subalgo_face_rectify",
          "diz_subalgo_post_process"}},
        {{DIZ_ALGO_BOKEH}, 26, 1, {"diz_subalgo_prebokeh", "diz_subalgo_bokehhdr", "diz_subalgo_bokeh", "diz_subalgo_post_process"}},
        {{DIZ_ALGO_BOKEH}, 2, 1, {"diz_subalgo_prebokeh", "diz_subalgo_bokeh", "diz_subalgo_post_process"}},
        {{DIZ_ALGO_BOKEH}, -1, 1, {"diz_subalgo_prebokeh", "diz_subalgo_bokeh", "diz_subalgo_post_process"}},
        {{DIZ_ALGO_TURBO_HDR}, 0, 1, {"diz_subalgo_turbo_hdr", "diz_subalgo_ipe", "diz_subalgo_post_process"}},
        {{DIZ_ALGO_TURBO_HDR}, 0, 2, {"diz_subalgo_turbo_hdr", "diz_subalgo_post_process"}},
        {{DIZ_ALGO_HDR, DIZ_ALGO_FACE_RESTORE}, 0, 1, {"diz_subalgo_hdr", "diz_subalgo_facerestore", "diz_subalgo_post_process"}},
    };
    for (const Case& c : cases) {
        // The platform has to be set before the conversion: the same turbo HDR request gets
        // diz_subalgo_ipe on platform 1 and goes without it on platform 2.
        android::setPlatform(c.platform);
        auto req = request(c.algos);
        // For -1 the parameter is left out altogether, so the default is tested and not a
        // parameter that holds "0".
        if (c.featureType >= 0) setParam(*req, "capture_feature_type", std::to_string(c.featureType));
        DizCapDecisionMode mode;
        LogCapture log;
        mode.updateHDRFeatureType(req.get());
        // The row with -1 expects the logged type 0, as max(-1, 0) is 0; for 26 the expected type
        // is 26.
        EXPECT_EQ(linesAt(log.take(), "INFO", "hdr featureType: " + std::to_string(std::max(c.featureType, 0))), 1u);
        Names flags;
        mode.convertAlgoFlagToSubAlgoFlag(flags, req.get());
        EXPECT_EQ(flags, c.flags);
    }
    // Not from the main camera application: no bokeh HDR.
    auto req = request({DIZ_ALGO_BOKEH});
    // This is the type that put diz_subalgo_bokehhdr between prebokeh and bokeh in the table. With
    // is_from_main_menu_app at "0" the same type must give the plain three flags.
    setParam(*req, "capture_feature_type", "26");
    setParam(*req, "is_from_main_menu_app", "0");
    DizCapDecisionMode mode;
    mode.updateHDRFeatureType(req.get());
    Names flags;
    mode.convertAlgoFlagToSubAlgoFlag(flags, req.get());
    EXPECT_EQ(flags, (Names{"diz_subalgo_prebokeh", "diz_subalgo_bokeh", "diz_subalgo_post_process"}));
}

// The algorithm look-up names the type; the frame-number step names its inputs, and says when
// there is no MFNR frame, or nothing to work on.
TEST_F(FlagsTest, LookUpAndFrameNumberLines) {
    DizCapDecisionMode mode;
    LogCapture log;
    const std::vector<AlgoType> list = {DIZ_ALGO_MFNR};
    // HDR is looked up in a list that holds only MFNR. The answer is false, and the logged name is
    // that of the type asked for, not of the one in the list.
    EXPECT_FALSE(mode.algoEnable(DIZ_ALGO_HDR, &list));
    EXPECT_EQ(linesAt(log.take(), "INFO", "capture decision algo: diz_algo_hdr"), 1u);

    auto req = request({DIZ_ALGO_HDR}, 0, 3);
    req->hdrDecisionIndex = 1;
    // Two flags go in, but the line expected below ends after diz_subalgo_hdr, the first of them.
    Names flags = {"diz_subalgo_hdr", "diz_subalgo_post_process"};
    android::pipeline::PipelineConstructor pc(flags, req.get());
    // Drops what was logged so far, including lines from building the constructor, so that the
    // counts below belong to setDependencyFrameNum alone.
    log.take();
    mode.setDependencyFrameNum(&pc, req.get());
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "captureMfnrNum: 0, frameNum: 3, hdrDecisionIndex: 1, mAlgoFlagNameList: diz_subalgo_hdr"),
              1u);
    EXPECT_EQ(linesAt(lines, "INFO", "sorry, we don't get any mfnrFrame"), 1u);
    // Each of the two calls misses one argument, and either is enough for a refusal. That makes
    // two error lines and no captureMfnrNum line, so the refusal comes before the inputs are
    // logged.
    mode.setDependencyFrameNum(nullptr, req.get());
    mode.setDependencyFrameNum(&pc, nullptr);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "constructor point is null or procData is null!!!"), 2u);
    EXPECT_EQ(linesAt(lines, "INFO", "captureMfnrNum: ", false), 0u);
}

TEST_F(FlagsTest, BokehFeatureTypesOutsideTheFourAreRefused) {
    LogCapture log;
    DizCapDecisionMode mode;
    // The field is set directly, so no request is needed. In the first two checks it equals the
    // argument; in the last one it stays at 24 while 30 is passed.
    mode.featureType = 3;
    EXPECT_FALSE(mode.bokehFeatureTypeEnable(3));
    bool line = false;
    for (const LogLine& l : log.take()) line = line || l.text.find("bokeh do not supported this feature type!") != std::string::npos;
    EXPECT_TRUE(line);
    mode.featureType = 24;
    EXPECT_TRUE(mode.bokehFeatureTypeEnable(24));
    EXPECT_FALSE(mode.bokehFeatureTypeEnable(30));
}

// updateSubAlgoFlag edits the list in place, and every row compares the full result. The rear
// class places the face flags between prebokeh and bokeh, and drops them when there is no bokeh.
// The front class puts a pre-stage before single portrait, drops an incoming face info flag, and
// replaces face beauty by face info, face_beauty_fb and makeup after the portrait.
TEST_F(FlagsTest, BokehClassesReorderTheFaceFlags) {
    struct Case {
        bool front;
        int featureType;
        int frameNum;
        Names in;
        Names out;
    } cases[] = {
        {false, 0, 1, {"diz_subalgo_face_info", "diz_subalgo_prebokeh", "diz_subalgo_bokeh", "diz_subalgo_face_beauty"},
         {"diz_subalgo_prebokeh", "diz_subalgo_face_info", "diz_subalgo_face_beauty", "diz_subalgo_bokeh"}},
        {false, 0, 1, {"diz_subalgo_face_info", "diz_subalgo_face_beauty", "diz_subalgo_hdr"}, {"diz_subalgo_hdr"}},
        {true, 26, 4, {"diz_subalgo_single_portrait", "diz_subalgo_face_beauty"},
         {"diz_subalgo_pre_single_portrait", "diz_subalgo_single_portrait_chdr", "diz_subalgo_single_portrait",
          "diz_subalgo_face_info", "diz_subalgo_face_beauty_fb", "diz_subalgo_face_beauty_makeup"}},
        {true, 26, 1, {"diz_subalgo_single_portrait"}, {"diz_subalgo_pre_single_portrait", "diz_subalgo_single_portrait"}},
        {true, 26, 2, {"diz_subalgo_single_portrait"},
         {"diz_subalgo_pre_single_portrait", "diz_subalgo_single_portrait_chdr", "diz_subalgo_single_portrait"}},
        {true, 0, 4, {"diz_subalgo_face_info", "diz_subalgo_single_portrait"},
         {"diz_subalgo_pre_single_portrait", "diz_subalgo_single_portrait"}},
        {true, 0, 1, {"diz_subalgo_face_info", "diz_subalgo_face_beauty", "diz_subalgo_hdr"}, {"diz_subalgo_hdr"}},
    };
    for (const Case& c : cases) {
        // Type 26 with frame counts 1, 2 and 4 covers the limit for the chdr flag: one frame gives
        // none, two are enough. Type 0 with four frames gives none either.
        auto req = request({}, c.front ? 3 : 2, c.frameNum);
        DizCapDecisionRearBokeh rear;
        DizCapDecisionFrontBokeh front;
        // The cast gives both branches the base class as their common type. The result is a
        // reference to the chosen object, not a copy, so the virtual call below reaches the rear
        // or front override.
        DizCapDecisionMode& mode = c.front ? static_cast<DizCapDecisionMode&>(front) : rear;
        mode.featureType = c.featureType;
        // Works on a copy, because the row's input is still needed below to decide whether the
        // warning is due.
        Names flags = c.in;
        LogCapture log;
        mode.updateSubAlgoFlag(flags, req.get());
        EXPECT_EQ(flags, c.out);
        // The front class says whether HDR is on: type 26 with more than one frame.
        const bool hdr = c.featureType == 26 && c.frameNum > 1;
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", hdr ? "HDR enable: 1" : "HDR enable: 0"), c.front ? 1u : 0u);
        // Face beauty with no single portrait to follow is dropped, with a warning.
        auto has = [&c](const char* f) { return std::find(c.in.begin(), c.in.end(), f) != c.in.end(); };
        // True only for the last row. The second row loses its face beauty too, but in the rear
        // class, from which no warning is expected; in the third row single portrait is there to
        // follow.
        const bool dropped = c.front && has("diz_subalgo_face_beauty") && !has("diz_subalgo_single_portrait");
        EXPECT_EQ(linesAt(lines, "WARN", "no diz_subalgo_single_portrait: face beauty dropped from the flags"),
                  dropped ? 1u : 0u);
    }
}

TEST_F(FlagsTest, FrontBokehBlackListsOneParallelUnitAndDropsDisabledBeauty) {
    DizCapDecisionFrontBokeh front;
    // The black list is read back from the ruler, not from the front object. The "neither" row
    // comes right after one that named a unit and expects an empty set, so nothing may carry over
    // from one request to the next.
    auto* ruler = android::pipeline::PipelineRuler::getRuler();
    // AINR decides the unit; MFLL only when AINR is off.
    struct Case {
        const char* name;
        std::vector<AlgoType> algos;
        std::set<std::string> black;
    } const cases[] = {
        {"both", {DIZ_ALGO_AINR, DIZ_ALGO_MFLL}, {"ainrProcessParallel"}},
        {"AINR", {DIZ_ALGO_AINR}, {"ainrProcessParallel"}},
        {"MFLL", {DIZ_ALGO_MFLL}, {"mfllProcessParallel"}},
        {"neither", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto req = request(c.algos);
        front.setBlackList(req.get());
        EXPECT_EQ(ruler->takeBlackList(), c.black);
    }
    // A request without algorithms has no face beauty, which is the condition for the removal
    // although the flags hold single portrait.
    auto none = request({});

    LogCapture log;
    Names flags = {"diz_subalgo_single_portrait"};
    android::pipeline::PipelineConstructor pc(flags, none.get());
    front.setRemoveAlgoName(&pc, none.get());
    bool removed = false;
    for (const LogLine& l : log.take()) removed = removed || l.text.find("remove doFacebeautyProcess") != std::string::npos;
    EXPECT_TRUE(removed);
}

// The removal steps of both generic bokeh classes log their entry and exit around the removal.
TEST_F(FlagsTest, BokehRemovalStepsLogEntryRemovalAndExit) {
    // Both objects are declared before the table because its rows keep pointers to them.
    DizCapDecisionFrontBokeh front;
    DizCapDecisionRearBokeh rear;
    struct Case {
        const char* name;
        DizCapDecisionMode* mode;
        std::vector<AlgoType> algos;
        Names info;
    } const cases[] = {
        {"front, no beauty", &front, {}, {"E", "remove doFacebeautyProcess", "X"}},
        {"front, beauty", &front, {DIZ_ALGO_FACEBEAUTY}, {"E", "X"}},
        {"rear, no beauty", &rear, {}, {"E", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto req = request(c.algos);
        Names flags = {"diz_subalgo_single_portrait"};
        android::pipeline::PipelineConstructor pc(flags, req.get());
        LogCapture log;
        c.mode->setRemoveAlgoName(&pc, req.get());
        const std::vector<LogLine> lines = log.take();
        // The INFO bodies are compared as a whole list, so an extra line or a removal logged after
        // the exit fails too. The rear row has no beauty either, yet expects no removal.
        EXPECT_EQ(bodiesAt(lines, "INFO"), c.info);
        for (const LogLine& l : lines) EXPECT_NE(l.text.find("ALGO_CAPTUREDECISION"), std::string::npos) << l.text;
    }
}

// Units of the flags with their frame numbers, after setDependencyFrameNum.
std::vector<std::pair<std::string, int>> frameNumbers(AlgoProcessData& req, Names flags) {
    // A new constructor is built for each call, because a unit that has its number keeps it. The
    // request comes in by reference, so callers can read afterwards whether captureMfnrNum was
    // cleared.
    android::pipeline::PipelineConstructor pc(flags, &req);
    DizCapDecisionMode mode;
    mode.setDependencyFrameNum(&pc, &req);
    std::vector<std::pair<std::string, int>> out;
    // Results follow the order of the flags. Units that need no frame number are left out, so the
    // list can be shorter than the number of flags suggests.
    for (const std::string& f : flags)
        for (auto& u : pc.getAlgoUnitSpListBySubAlgoName(f))
            if (u->needFrameNum) out.emplace_back(u->algoFuncName, u->frameNum);
    return out;
}

TEST_F(FlagsTest, FrameNumbersSplitBetweenTheMfnrUnitsAndTheRest) {
    auto req = request({}, 0, 8);
    req->captureMfnrNum = 6;
    req->hdrDecisionIndex = 1;
    const auto split = frameNumbers(*req, {"diz_subalgo_blurless", "diz_subalgo_hdr"});
    ASSERT_EQ(split.size(), 2u);
    // The unit of the first flag gets the MFNR count, 6. The other gets 4, which fits 8 - 6 +
    // hdrDecisionIndex + 1 with index 1.
    for (const auto& u : split) EXPECT_EQ(u.second, u.first == "hdrProcess" ? 4 : 6) << u.first;
    EXPECT_EQ(req->captureMfnrNum, 6);
    EXPECT_EQ(android::pipeline::PipelineRuler::getRuler()->mRuleValue, 500);

    // An MFNR count not below the frame count is cleared; every unit gets the frame count.
    req->captureMfnrNum = 8;
    for (const auto& u : frameNumbers(*req, {"diz_subalgo_blurless", "diz_subalgo_hdr"})) EXPECT_EQ(u.second, 8) << u.first;
    EXPECT_EQ(req->captureMfnrNum, 0);

    // The other two multi-frame noise reductions keep the split as well.
    for (const char* first : {"diz_subalgo_mfll", "diz_subalgo_ainr"}) {
        // Set again on each pass, since the call before may have cleared it to 0. The decision
        // index is still 1, hence the 4 for hdrProcess below.
        req->captureMfnrNum = 6;
        const auto rest = frameNumbers(*req, {first, "diz_subalgo_hdr"});
        // Only hdrProcess is listed: the units of the first flag, mfll or ainr, take no frame
        // number.
        ASSERT_EQ(rest.size(), 1u) << first;
        EXPECT_EQ(rest[0], (std::pair<std::string, int>{"hdrProcess", 4})) << first;
        EXPECT_EQ(req->captureMfnrNum, 6) << first;
    }

    // A first flag that is no multi-frame noise reduction clears it too.
    req->captureMfnrNum = 6;
    for (const auto& u : frameNumbers(*req, {"diz_subalgo_hdr"})) EXPECT_EQ(u.second, 8) << u.first;
    EXPECT_EQ(req->captureMfnrNum, 0);

    // Group photo (version 1.5 and switched on) keeps the split.
    DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f});
    setParam(*req, "group_photo_on_off", "1");
    req->captureMfnrNum = 6;
    // With index 0 the rest gets 8 - 6 + 0 + 1 = 3. HDR is the first flag this time, so hdrProcess
    // has the 6 and the blurless unit the 3.
    req->hdrDecisionIndex = 0;
    const auto group = frameNumbers(*req, {"diz_subalgo_hdr", "diz_subalgo_blurless"});
    ASSERT_EQ(group.size(), 2u);
    for (const auto& u : group) EXPECT_EQ(u.second, u.first == "hdrProcess" ? 6 : 3) << u.first;

    // Group photo needs both: the switch alone (version 1.0 by default) or the version alone
    // (switch off by default) clears the MFNR count.
    for (bool versionSet : {false, true}) {
        // The first pass must not see the version 1.5 set above. The new request likewise starts
        // without the switch set on the earlier one, so each pass has just one of the two
        // conditions.
        DIZJsonParser::clearJsonValues();
        auto plain = request({}, 0, 8);
        if (versionSet) {
            DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f});
        } else {
            setParam(*plain, "group_photo_on_off", "1");
        }
        plain->captureMfnrNum = 6;
        for (const auto& u : frameNumbers(*plain, {"diz_subalgo_hdr", "diz_subalgo_blurless"})) {
            EXPECT_EQ(u.second, 8) << u.first << versionSet;
        }
        EXPECT_EQ(plain->captureMfnrNum, 0) << versionSet;
    }
}

// The end of the capture waits for data type 4 with a split; without one, for the last numbered
// unit's type (2 for a unit without a type). A unit that has its number keeps it.
TEST_F(FlagsTest, FrameNumbersSetTheEndOfCaptureDataType) {
    const struct {
        int mfnr;
        android::DataType lastType;
        android::DataType end;
    } rows[] = {{6, android::DIZ_DATA_TYPE_1, android::DIZ_DATA_TYPE_4},
                {0, android::DIZ_DATA_TYPE_1, android::DIZ_DATA_TYPE_1},
                {0, android::DIZ_DATA_TYPE_NONE, android::DIZ_DATA_TYPE_2}};
    for (const auto& r : rows) {
        auto req = request({}, 0, 8);
        req->captureMfnrNum = r.mfnr;
        Names flags = {"diz_subalgo_blurless", "diz_subalgo_hdr"};
        android::pipeline::PipelineConstructor pc(flags, req.get());
        // These are shared pointers to the constructor's own units, so the types assigned below
        // are what setDependencyFrameNum finds.
        std::vector<std::shared_ptr<android::pipeline::AlgoUnit>> units;
        for (const std::string& f : flags)
            for (auto& u : pc.getAlgoUnitSpListBySubAlgoName(f))
                if (u->needFrameNum) units.push_back(u);
        ASSERT_EQ(units.size(), 2u);
        // Type 5 is expected in no row, so taking the type of the first unit instead of the last
        // numbered one would show up.
        units[0]->dataType = android::DIZ_DATA_TYPE_5;
        units[1]->dataType = r.lastType;
        // A third unit numbered already: not renumbered and its type not used.
        auto preset = std::make_shared<android::pipeline::AlgoUnit>(*units[1]);
        // The preset is a copy of the second unit, so it asks for a frame number as well; only the
        // number it already has, 5, keeps it from being counted.
        preset->frameNum = 5;
        preset->dataType = android::DIZ_DATA_TYPE_3;
        // It goes behind the last unit of the last flag. If the final unit were used without
        // regard to its number, the end type would be 3, which no row expects.
        pc.getAlgoUnitSpListBySubAlgoName(flags[1]).push_back(preset);
        DizCapDecisionMode mode;
        mode.setDependencyFrameNum(&pc, req.get());
        EXPECT_EQ(pc.getEndCaptureDataType(), r.end) << r.mfnr << " " << r.lastType;
        EXPECT_EQ(preset->frameNum, 5) << r.mfnr;
    }
}

}  // namespace
