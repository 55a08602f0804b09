// The reference path's parameter-file reader: file and node choice, the conversion into the set,
// the ISO and back-portrait limits, refusals, the preview reading and the single-value readers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "fb_fixture.h"
#include "facebeauty/ref/ParamAdjust/BeautyParamsParseRef.h"

namespace {

using RefParamSet = fbref::FaceBeautyParamSet_t;

// Describes which file and node to read. Camera 0 selects "front", 1 "back" and 2 "back_portrait";
// stream 1 selects "snapshot" and 0 "preview", which tests set afterwards when they need it. The
// struct is zeroed first so that members not named here hold no garbage.
fileParseInfo_t refChoice(const char* sensor, int camera, int capMode = 0) {
    fileParseInfo_t info;
    std::memset(&info, 0, sizeof info);
    std::snprintf(info.fb_param_xml_path, sizeof info.fb_param_xml_path, "/odm/etc/camera/");
    std::snprintf(info.sensor_name, sizeof info.sensor_name, "%s", sensor);
    info.camera_type = camera;
    info.stream_type = 1;
    info.capmode_type = capMode;
    return info;
}

// A "camera.snapshot" body whose SkinSoften list starts with soften.
std::string refNode(int soften) {
    // refNode(10) gives the list "10,2,3". Its first number lands in originFbParam[7], which is
    // where most tests look to see which node was read.
    return "{\"snapshot\": {\"default_params\": {\"SkinSoften\": \"" + std::to_string(soften) + ",2,3\"}}}";
}

// Gives each test a parameter set filled with a known pattern and a copy of it, so a test can tell
// a field that the reader wrote from one it left alone.
class FbRefParams : public ::testing::Test {
protected:
    void SetUp() override {
        // As a float the repeated byte is a huge finite number, not a NaN, so an unwritten field
        // still compares equal to its copy. It also differs from every default the reader writes,
        // so an expected 0 or 2 can only come from the reader.
        std::memset(&set_, 0x7f, sizeof set_);  // the caller's defaults
        std::memcpy(&before_, &set_, sizeof set_);
    }
    // Builds a new parser for each reading and destroys it on return, so a capture opened before
    // the call also holds the line logged on destruction. The choice is taken by value because the
    // parser wants a pointer it may write through.
    int read(fileParseInfo_t info, bool original = false, int level = 2) {
        configParam_t config{"fbref_test", level, 0};
        BeautyParamsParseRef parser(&info, &config);
        return original ? parser.getFacebeautyOriginModeParam(&set_) : parser.getFacebeautyParam(&set_);
    }
    // Compares raw bytes, padding included. That works because both sets were filled bytewise, and
    // it would also notice a write to a field that no test names.
    bool untouched() const { return std::memcmp(&set_, &before_, sizeof set_) == 0; }
    fbtest::FbRoot root_;
    RefParamSet set_;
    RefParamSet before_;
};

TEST_F(FbRefParams, ChoosesTheModeNodeOrFallsBackToTheCommonMode) {
    const std::string modes = "{\"support_mode_param_flag\": 1, \"commonMode\": {\"front\": " + refNode(10) +
                              "}, \"portraitMode\": {\"front\": " + refNode(20) + "}, \"front\": " + refNode(30) + "}";
    const std::string plain = "{\"commonMode\": {\"front\": " + refNode(10) + "}, \"front\": " + refNode(30) + "}";
    struct Row {
        const std::string* file;
        int capMode;
        float soften;
        const char* fallback;  // the line of a mode node that is missing, or null
    };
    // Mode 1 has no "videoMode" node in the first file, so the common mode's 10 is read and the
    // fallback is logged. Mode 2 finds its own 20, and mode 0 is the common mode itself, so
    // nothing is missing. The second file lacks the mode flag: its "commonMode" is ignored and the
    // top-level "front" gives 30.
    for (const Row& r : {Row{&modes, 1, 10, "]: videoMode params not exist, use commonMode params"},
                         Row{&modes, 2, 20, nullptr}, Row{&modes, 0, 10, nullptr}, Row{&plain, 2, 30, nullptr}}) {
        SCOPED_TRACE(r.capMode);
        root_.writeCamera("fb_default", *r.file);
        LogCapture log;
        ASSERT_EQ(read(refChoice("imx", 0, r.capMode)), 0);
        EXPECT_FLOAT_EQ(set_.originFbParam[7], r.soften);
        const auto lines = log.take();
        // Counts the shared ending first, so a fallback line naming some other mode also fails the
        // test.
        EXPECT_EQ(fbtest::countLogged(lines, " params not exist, use commonMode params"), r.fallback ? 1 : 0);
        if (r.fallback) EXPECT_EQ(fbtest::countLogged(lines, r.fallback), 1);
        EXPECT_EQ(fbtest::countLogged(lines, "]: delete BeautyParamsParse"), 1);
    }
}

// Reads one file whose groups are partly filled, to show where given numbers go and what the
// missing ones become.
TEST_F(FbRefParams, ConvertsEveryGroupIntoTheSet) {
    std::string twentyFive;
    for (int n = 1; n <= 25; ++n) twentyFive += (n > 1 ? "," : "") + std::to_string(n);
    root_.writeCamera("fb_default",
                      "{\"facebeauty_version_id\": 7, \"facebeauty_platform\": 3, \"contour_optimize_flag\": 1,"
                      " \"support_back_camera_allfeature_flag\": 1, \"back\": {\"snapshot\": {"
                      "\"default_params\": {\"StretchFace\": \"" + twentyFive + "\", \"Deblemish\": \"5,,6,7\"},"
                      "\"adjust_params\": {\"softenMax\": \"1,2,3,4,5,6,7,8\", \"skinLumaT4\": \"70,71\"},"
                      "\"other_params\": {\"genderIsoThreshold\": 800, \"outdoorIsoThreshold\": \"90,91\"},"
                      "\"iso\": {\"IsoRange\": \"100,200\", \"SkinSoften\": \"0.5\"},"
                      "\"feature_flag\": {\"enable\": 1, \"value\": 255},"
                      "\"aiDeblemishRatio_flag\": {\"enable\": 1, \"value\": 2, \"netwidth\": 320, \"netheight\": 240},"
                      "\"morphType_flag\": {\"value\": 4}}}}");
    ASSERT_EQ(read(refChoice("imx", 1)), 0);
    // The 25-number list gives its first 20 to column 31 of the vectors in turn.
    EXPECT_FLOAT_EQ(set_.originFbParam[31], 1);
    // The order is origin (1), scale (2), the four mapping curves (3 to 6), the three country
    // ratios (7 to 9), the four race ratios (10 to 13) and the seven age and gender ratios (14 to
    // 20). The checks that follow take the last number of each range; 21 to 25 are dropped.
    EXPECT_FLOAT_EQ(set_.inputFbParamScale[31], 2);
    EXPECT_FLOAT_EQ(set_.inputMappingCurve[3][31], 6);
    EXPECT_FLOAT_EQ(set_.countryRegionRatio[2][31], 9);
    EXPECT_FLOAT_EQ(set_.raceAdjustRatio[3][31], 13);
    EXPECT_FLOAT_EQ(set_.ageGenderRegionAdjustRatio[6][31], 20);
    // Three numbers (an empty piece skipped): the later vectors keep 0 in that column.
    EXPECT_FLOAT_EQ(set_.originFbParam[0], 5);
    // From "5,,6,7" the 5 is the origin value and the 6 the scale, which makes 7 the first mapping
    // curve's number.
    EXPECT_FLOAT_EQ(set_.inputMappingCurve[0][0], 7);
    EXPECT_FLOAT_EQ(set_.inputMappingCurve[1][0], 0);
    EXPECT_FLOAT_EQ(set_.raceAdjustRatio[0][0], 0);
    // Columns past the file's features stay the caller's.
    EXPECT_EQ(std::memcmp(&set_.originFbParam[32], &before_.originFbParam[32], 3 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(&set_.unwritten, &before_.unwritten, sizeof set_.unwritten), 0);
    // Curve j takes number j + 1 of each adjust key.
    EXPECT_FLOAT_EQ(set_.attrAdjustCurve[0][0].maxParamRatio, 1);
    EXPECT_FLOAT_EQ(set_.attrAdjustCurve[6][0].maxParamRatio, 7);
    EXPECT_FLOAT_EQ(set_.attrAdjustCurve[1][1].paramT4, 71);
    // "softenMin" is not in the file, so its field becomes 0 and does not keep the caller's
    // pattern.
    EXPECT_FLOAT_EQ(set_.attrAdjustCurve[0][0].minParamRatio, 0);
    // A list gives only its first number here, and a bare JSON number, as in the next check, is
    // accepted as well as a text.
    EXPECT_FLOAT_EQ(set_.otherFbParam.outdoorIsoThreshold, 90);
    EXPECT_FLOAT_EQ(set_.otherFbParam.genderIsoThreshold, 800);
    EXPECT_FLOAT_EQ(set_.otherFbParam.outdoorMaleWhitenThreshold, 0);
    // ISO: given numbers, 1.0 for the rest of each key.
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[1].iso, 200);
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[2].iso, 1);
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[0].softenRatio, 0.5f);
    // A key missing from a group that is present gives 1 in every step, a ratio that changes
    // nothing when multiplied.
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[9].shadowRatio, 1);
    // The back portrait table is cleared for other cameras rather than left as the caller had it.
    EXPECT_EQ(set_.bp_params[0].iso, 0);
    EXPECT_EQ(set_.versionId, 7);
    EXPECT_EQ(set_.platFormId, 3);
    EXPECT_EQ(set_.contourOptiFlag, 1);
    // The cache size is not in the file and has the default 2, unlike the other top-level numbers,
    // whose default is 0.
    EXPECT_EQ(set_.gpuCacheFrameNum, 2);
    EXPECT_EQ(set_.supportBackCameraAllfeatureFlag, 1);
    EXPECT_EQ(set_.featureFlag.value, 255);
    EXPECT_EQ(set_.aiDeblemishRatio_flag.netwidth, 320);
    EXPECT_EQ(set_.aiDeblemishRatio_flag.netheight, 240);
    // A flag group may be given in part: "enable" is missing here and becomes 0 while the value is
    // kept. A group missing altogether, such as the soften type, also ends with 0.
    EXPECT_EQ(set_.morphType_flag.enable, 0);
    EXPECT_EQ(set_.morphType_flag.value, 4);
    EXPECT_EQ(set_.softenType_flag.enable, 0);
}

// Every key of the file reaches its own field of the set.
TEST_F(FbRefParams, EveryKeyReachesItsField) {
    // The position in this list is the column in every per-feature vector: "SkinSoften" at 7 is
    // originFbParam[7]. A new feature has to keep the existing columns in place.
    const char* features[32] = {"Deblemish",  "ProtectTilak", "Depouch",    "PupilContrast", "PupilBright",
                                "EyeWhiten",  "EyeSharpening", "SkinSoften", "SkinWhiten",   "HigherNose",
                                "NarrowNose", "EnlargeEyes",  "SlimFace",   "SmallFace",     "CheekBone",
                                "DragChin",   "Shadow",       "MakeUp",     "EyeBrown",      "LipsPink",
                                "TeethWhite", "SoftenSharp",  "EyeSharpenOwn", "Defolds",    "BeardSharp",
                                "UnifyColor", "AiMakeUp",     "NarrowFace", "FullTemple",    "SqueezeZygoma",
                                "DragHairline", "StretchFace"};
    // The first six keys fill the soften curve and the last six the whiten curve, in the order in
    // which got collects the fields below.
    const char* adjust[12] = {"softenMin", "softenMax", "skinTypeT1", "skinTypeT2", "skinTypeT3", "skinTypeT4",
                              "whitenMin", "whitenMax", "skinLumaT1", "skinLumaT2", "skinLumaT3", "skinLumaT4"};
    // Keys and fields are paired by position, since their names differ:
    // "outdoorFemaleBrightThreshold" fills outdoorFemaleWihtenThreshold.
    const char* other[5] = {"outdoorIsoThreshold", "outdoorFemaleBrightThreshold", "outdoorMaleBrightThreshold",
                            "genderFaceLumaRatioThreshold", "genderIsoThreshold"};
    const char* iso[14] = {"IsoRange", "Depouch", "SkinSoften", "SoftenSharp", "SkinWhiten", "EyeWhiten",
                           "EyeSharpenOwn", "Shadow", "MakeUp", "LipsPink", "soften_p1_x", "soften_p1_y",
                           "soften_p2_x", "soften_p2_y"};
    // Writes one JSON object with every value quoted, because the lists in the file are texts. The
    // comma goes in front of each key but the first.
    auto group = [](const char* const* keys, int n, const std::function<std::string(int)>& value) {
        std::string g;
        for (int k = 0; k < n; ++k) g += std::string(k ? ", \"" : "\"") + keys[k] + "\": \"" + value(k) + "\"";
        return "{" + g + "}";
    };
    // Within each group every key has its own numbers, so two swapped fields cannot pass. The
    // third adjust key, for example, holds "21,22", and the third ISO key holds "302,402".
    const std::string body =
        "{\"default_params\": " + group(features, 32, [](int k) { return std::to_string(k + 1); }) +
        ", \"adjust_params\": " +
        group(adjust, 12, [](int k) { return std::to_string(10 * k + 1) + "," + std::to_string(10 * k + 2); }) +
        ", \"other_params\": " + group(other, 5, [](int k) { return std::to_string(201 + k); }) +
        ", \"iso\": " + group(iso, 14, [](int k) { return std::to_string(300 + k) + "," + std::to_string(400 + k); }) +
        ", \"feature_flag\": {\"enable\": 1, \"value\": 2}, \"softenType_flag\": {\"enable\": 3, \"value\": 4},"
        " \"whitenType_flag\": {\"enable\": 5, \"value\": 6},"
        " \"aiDeblemishRatio_flag\": {\"enable\": 7, \"value\": 8, \"netwidth\": 9, \"netheight\": 10},"
        " \"lightDeblemishRatio_flag\": {\"enable\": 11, \"value\": 12}, \"morphType_flag\": {\"enable\": 13, \"value\": 14}}";
    root_.writeCamera("fb_default",
                      "{\"facebeauty_version_id\": 21, \"facebeauty_platform\": 22, \"support_video_allfeature_flag\": 23,"
                      " \"contour_optimize_flag\": 24, \"gpu_cache_frame_num\": 25, \"ai_make_up_version\": 26,"
                      " \"support_back_camera_allfeature_flag\": 27, \"front\": {\"preview\": " + body + "}}");
    fileParseInfo_t info = refChoice("imx", 0);
    // The body stands under "preview", which is stream 0; the default of refChoice would look for
    // "snapshot" and miss it.
    info.stream_type = 0;
    LogCapture log;
    ASSERT_EQ(read(info, false, 3), 0);
    // At level 3 a missing key is named: here only the one top key the file leaves out.
    const auto lines = log.withTag("fbref_test");
    // The total and the named line are both counted: together they show that the mode flag is the
    // only key reported missing.
    EXPECT_EQ(fbtest::countLogged(lines, "json_object '"), 1);
    EXPECT_EQ(fbtest::countLogged(lines, "]: json_object 'support_mode_param_flag' is null"), 1);
    EXPECT_EQ(fbtest::countLogged(lines, "is NULL"), 0);
    EXPECT_EQ(fbtest::countLogged(lines, "fb json str is null"), 0);
    for (int k = 0; k < 32; ++k) EXPECT_FLOAT_EQ(set_.originFbParam[k], k + 1.0f) << features[k];
    // Curve j takes number j + 1 of each key: the soften keys into its first half, the whiten keys
    // into its second.
    for (int j = 0; j < 2; ++j) {
        const FbAttrAdjustCurve &sc = set_.attrAdjustCurve[j][0], &wc = set_.attrAdjustCurve[j][1];
        // For "whitenMax", k is 7 and the text is "71,72": curve 0 must hold 71 and curve 1 must
        // hold 72.
        const float got[12] = {sc.minParamRatio, sc.maxParamRatio, sc.paramT1, sc.paramT2, sc.paramT3, sc.paramT4,
                               wc.minParamRatio, wc.maxParamRatio, wc.paramT1, wc.paramT2, wc.paramT3, wc.paramT4};
        for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(got[k], 10.0f * k + 1 + j) << adjust[k] << " curve " << j;
    }
    const FbOtherParam& o = set_.otherFbParam;
    const float others[5] = {o.outdoorIsoThreshold, o.outdoorFemaleWihtenThreshold, o.outdoorMaleWhitenThreshold,
                             o.genderFaceLumaRatioThreshold, o.genderIsoThreshold};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(others[k], 201.0f + k) << other[k];
    const fbref::IsoAdjustRatio_t& i0 = set_.isoAdjustRatio[0];
    // Lists the fields of the first ISO step in the order of the keys above, so index k stands for
    // the same entry in both arrays.
    const float step0[14] = {i0.iso, i0.depouchRatio, i0.softenRatio, i0.softenSharpenRatio, i0.skinWhitenRatio,
                             i0.eyeWhiteningRatio, i0.eyeSharpenOwnRatio, i0.shadowRatio, i0.makeUpRatio,
                             i0.lipsPinkRatio, i0.softenPoint1X, i0.softenPoint1Y, i0.softenPoint2X, i0.softenPoint2Y};
    for (int k = 0; k < 14; ++k) EXPECT_FLOAT_EQ(step0[k], 300.0f + k) << iso[k];
    // The last key's second number is 400 + 13 = 413. Only two numbers were given, so the step
    // after it holds the filler 1.
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[1].softenPoint2Y, 413);
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[2].softenPoint2Y, 1);
    struct Word {
        const char* name;
        int got, want;
    };
    // Each value occurs once in the table, so a flag stored in its neighbour's field shows up with
    // the name of the row.
    const Word words[] = {
        {"version", set_.versionId, 21},           {"platform", set_.platFormId, 22},
        {"video", set_.video_allfeature_flag, 23}, {"contour", set_.contourOptiFlag, 24},
        {"cache", set_.gpuCacheFrameNum, 25},      {"ai make-up", set_.aiMakeUpVersion, 26},
        {"back all", set_.supportBackCameraAllfeatureFlag, 27},
        {"feature", set_.featureFlag.enable, 1},   {"feature value", set_.featureFlag.value, 2},
        {"soften", set_.softenType_flag.enable, 3}, {"soften value", set_.softenType_flag.value, 4},
        {"whiten", set_.whitenType_flag.enable, 5}, {"whiten value", set_.whitenType_flag.value, 6},
        {"ai deblemish", set_.aiDeblemishRatio_flag.enable, 7}, {"ai value", set_.aiDeblemishRatio_flag.value, 8},
        {"net width", set_.aiDeblemishRatio_flag.netwidth, 9}, {"net height", set_.aiDeblemishRatio_flag.netheight, 10},
        {"light", set_.lightDeblemishRatio_flag.enable, 11}, {"light value", set_.lightDeblemishRatio_flag.value, 12},
        {"morph", set_.morphType_flag.enable, 13}, {"morph value", set_.morphType_flag.value, 14},
    };
    for (const Word& w : words) EXPECT_EQ(w.got, w.want) << w.name;
}

// Each capture mode reads its own node under the mode level; a mode without one reads "commonMode".
TEST_F(FbRefParams, EveryModeKeyNamesItsNode) {
    // The position is the capture mode number, so this order must match the reader's own table: 2
    // is "portraitMode" and 6, the last valid mode, is "idPhotoMode".
    const char* modes[7] = {"commonMode",  "videoMode",         "portraitMode", "nightMode",
                            "stickerMode", "dualViewVideoMode", "idPhotoMode"};
    std::string file = "{\"support_mode_param_flag\": 1";
    for (int m = 0; m < 7; ++m)
        file += std::string(", \"") + modes[m] + "\": {\"back\": {\"preview\": {\"default_params\": {\"SkinSoften\": \"" +
                std::to_string(m + 10) + "\"}}}}";
    // One file serves all seven readings. Each node holds its mode number plus 10, so a wrong node
    // or a fallback to the common mode gives a different number.
    root_.writeCamera("fb_default", file + "}");
    for (int m = 0; m < 7; ++m) {
        SCOPED_TRACE(modes[m]);
        fileParseInfo_t info = refChoice("imx", 1, m);
        info.stream_type = 0;
        ASSERT_EQ(read(info), 0);
        EXPECT_FLOAT_EQ(set_.originFbParam[7], m + 10.0f);
    }
}

// Too many ISO keys do not fail the reading. The call returns 0, the ISO table is all 0 rather
// than filled with 1, and one line gives the number of keys found.
TEST_F(FbRefParams, IsoGroupOfSixteenKeysIsNotRead) {
    std::string iso;
    for (int k = 0; k < 16; ++k) iso += (k ? ", " : "") + std::string("\"k") + std::to_string(k) + "\": \"3\"";
    root_.writeCamera("fb_default", "{\"front\": {\"snapshot\": {\"iso\": {" + iso + "}}}}");
    LogCapture log;
    ASSERT_EQ(read(refChoice("imx", 0)), 0);
    for (const auto& step : set_.isoAdjustRatio) EXPECT_FLOAT_EQ(step.shadowRatio, 0);
    EXPECT_EQ(fbtest::countLogged(log.take(), "isoParamLength more than FB_PARAM_ADJUST_MAX_LENGTH: 16"), 1);
}

// Fifteen ISO keys are still read; "Shadow" among them.
TEST_F(FbRefParams, IsoGroupOfFifteenKeysIsRead) {
    std::string iso = "\"Shadow\": \"0.5\"";
    // Fourteen unknown keys bring the group to the limit. They count towards it although no field
    // takes their values.
    for (int k = 0; k < 14; ++k) iso += ", \"k" + std::to_string(k) + "\": \"3\"";
    root_.writeCamera("fb_default", "{\"front\": {\"snapshot\": {\"iso\": {" + iso + "}}}}");
    ASSERT_EQ(read(refChoice("imx", 0)), 0);
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[0].shadowRatio, 0.5f);
    // The filler 1 proves that the group was read: a refused group would have left 0 here.
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[0].softenRatio, 1);
}

// Camera 2 reads a flat table of its own in place of the usual groups. Its numbers become
// integers, and a node with more than five keys is refused.
TEST_F(FbRefParams, BackPortraitTruncatesAndRefusesLargeNodes) {
    root_.writeCamera("fb_default",
                      "{\"back_portrait\": {\"snapshot\": {\"ISO\": \"12.9,-3.7\", \"SkinSoften\": \"40\","
                      " \"SkinStyle\": \"2,3\"}}, \"back\": " + refNode(9) + "}");
    ASSERT_EQ(read(refChoice("imx", 2)), 0);
    // The fraction is cut towards zero, so 12.9 becomes 12 and -3.7 becomes -3, not -4.
    EXPECT_EQ(set_.bp_params[0].iso, 12);
    EXPECT_EQ(set_.bp_params[1].iso, -3);
    EXPECT_EQ(set_.bp_params[0].skinSoften, 40);
    EXPECT_EQ(set_.bp_params[1].skinStyle, 3);
    EXPECT_FLOAT_EQ(set_.originFbParam[7], 0);  // the groups are not read
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[0].iso, 0);

    // Six keys, one past the limit. Unlike an oversized ISO group, this makes the whole reading
    // fail.
    root_.writeCamera("fb_default", "{\"back_portrait\": {\"snapshot\": {\"ISO\": 1, \"SkinSoften\": 1, "
                                    "\"SkinWhiten\": 1, \"SkinStyle\": 1, \"a\": 1, \"b\": 1}}}");
    // The reading above has filled the set, so the pattern is put back; otherwise untouched()
    // would fail whatever the refused reading did.
    SetUp();
    {
        LogCapture log;
        EXPECT_EQ(read(refChoice("imx", 2)), -1);
        EXPECT_EQ(fbtest::countLogged(log.take(), "]: parseParams failed!"), 1);
    }
    EXPECT_TRUE(untouched());
    // Five keys are still read.
    root_.writeCamera("fb_default", "{\"back_portrait\": {\"snapshot\": {\"ISO\": 1, \"SkinSoften\": 1, "
                                    "\"SkinWhiten\": 6, \"SkinStyle\": 1, \"a\": 1}}}");
    ASSERT_EQ(read(refChoice("imx", 2)), 0);
    // The value is a bare JSON number here, which is accepted just as the texts above are.
    EXPECT_EQ(set_.bp_params[0].skinWhiten, 6);
}

TEST_F(FbRefParams, ChoosesSensorDefaultAndOriginalFiles) {
    root_.writeCamera("fb_default", "{\"front\": " + refNode(1) + "}");
    root_.writeCamera("fb_original", "{\"front\": " + refNode(2) + "}");
    ASSERT_EQ(read(refChoice("imx", 0)), 0);
    EXPECT_FLOAT_EQ(set_.originFbParam[7], 1);
    // Without a file for the sensor, the original mode reads "fb_original" where the normal
    // reading takes "fb_default".
    ASSERT_EQ(read(refChoice("imx", 0), true), 0);
    EXPECT_FLOAT_EQ(set_.originFbParam[7], 2);
    // Once the sensor has a file of its own, it comes before both others, and the two kinds of
    // reading give the same result.
    root_.writeCamera("fb_imx", "{\"front\": " + refNode(3) + "}");
    for (bool original : {false, true}) {
        ASSERT_EQ(read(refChoice("imx", 0), original), 0);
        EXPECT_FLOAT_EQ(set_.originFbParam[7], 3);
    }
    // A sensor name leaving the folder names no file.
    ASSERT_EQ(read(refChoice("../camera/fb_imx", 0)), 0);
    // The reading succeeds with the default file's 1. A 3 would mean that the sensor's file had
    // been reached through the path in its name.
    EXPECT_FLOAT_EQ(set_.originFbParam[7], 1);
}

// Goes through the ways a reading can fail. A missing folder, a missing or broken file and a null
// set give -1, while a choice without a name in the tables, or no choice at all, gives -2.
TEST_F(FbRefParams, FailedReadingsLeaveTheSetAlone) {
    struct Row {
        const char* name;
        fileParseInfo_t info;
        const char* file;  // fb_default contents, null for none
        int ret;
        const char* line;
        const char* step;  // the reader's own error line of the failed step, null for none
    };
    fileParseInfo_t noFolder = refChoice("imx", 0);
    std::snprintf(noFolder.fb_param_xml_path, sizeof noFolder.fb_param_xml_path, "/odm/etc/missing/");
    // The rows for the mode and camera numbers come with a file that parses, so their -2 can only
    // be due to the choice. Valid modes are 0 to 6 and valid cameras 0 to 2, which makes 7, 3 and
    // -1 the nearest values outside.
    const Row rows[] = {
        {"no folder", noFolder, "{}", -1, "access path '/odm/etc/missing/' failed!!!", "]: getFbFilePath failed!!! ret = "},
        {"no file", refChoice("imx", 0), nullptr, -1, "json file open parse failed!!!",
         "]: parse_fb_params failed!!! ret = -1"},
        {"not JSON", refChoice("imx", 0), "{\"front\": ", -1, "parse_fb_params failed!!! ret = -1",
         "]: parse_fb_params failed!!! ret = -1"},
        {"capture mode 7", refChoice("imx", 0, 7), "{}", -2, "outside the name tables", nullptr},
        {"camera 3", refChoice("imx", 3), "{}", -2, "outside the name tables", nullptr},
        {"camera -1", refChoice("imx", -1), "{}", -2, "outside the name tables", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The folder is shared by all rows, so a row without a file must remove the one that the
        // row before it left behind.
        if (r.file != nullptr) root_.writeCamera("fb_default", r.file);
        else std::remove(root_.camera("fb_default").c_str());
        LogCapture log;
        EXPECT_EQ(read(r.info), r.ret);
        // A failed reading must not write even its defaults, since the caller goes on with the
        // values it already had.
        EXPECT_TRUE(untouched());
        // Under the reader's own tag, the file chooser's lines included.
        const auto lines = log.withTag("fbref_test");
        // The tag matters: lines from helpers that the reader calls must appear under the caller's
        // tag too.
        EXPECT_EQ(fbtest::countLogged(lines, r.line), 1);
        // Errors are written at level 1, the error priority.
        if (r.step != nullptr) EXPECT_EQ(fbtest::countLogged(lines, r.step, ANDROID_LOG_ERROR), 1);
    }
    // The preview reading's failures: -1, its own error line, the set as it was.
    const Row preview[] = {
        {"preview, no folder", noFolder, "{}", -1, "]: getFbFilePath failed!!! ret = ", nullptr},
        {"preview, no file", refChoice("imx", 0), nullptr, -1, "]: parse_fb_params failed!!! ret = -1", nullptr},
        {"preview, not JSON", refChoice("imx", 0), "{\"front\": ", -1, "]: parse_fb_params failed!!! ret = -1", nullptr},
    };
    for (const Row& r : preview) {
        SCOPED_TRACE(r.name);
        if (r.file != nullptr) root_.writeCamera("fb_default", r.file);
        else std::remove(root_.camera("fb_default").c_str());
        // The table is const and the reader takes a plain pointer, so it is given a copy.
        fileParseInfo_t info = r.info;
        configParam_t config{"fbref_test", 2, 0};
        // Built by hand because read() covers only the two full readings, not the preview one.
        BeautyParamsParseRef reader(&info, &config);
        LogCapture log;
        EXPECT_EQ(reader.getPreFaceBeautyParam(&set_), r.ret);
        EXPECT_TRUE(untouched());
        EXPECT_EQ(fbtest::countLogged(log.withTag("fbref_test"), r.line, ANDROID_LOG_ERROR), 1);
    }
    // Streams 0 and 1 are the only ones with a name, so 2 is refused like the camera and mode
    // numbers above.
    fileParseInfo_t stream2 = refChoice("imx", 0);
    stream2.stream_type = 2;
    EXPECT_EQ(read(stream2), -2);
    // No set to fill: -1 from each reading, whatever the file holds.
    root_.writeCamera("fb_default", "{\"facebeauty_version_id\": 4, \"front\": {\"snapshot\": {}}}");
    {
        fileParseInfo_t info = refChoice("imx", 0);
        configParam_t config{"fbref_test", 2, 0};
        BeautyParamsParseRef reader(&info, &config);
        EXPECT_EQ(reader.getFacebeautyParam(nullptr), -1);
        EXPECT_EQ(reader.getFacebeautyOriginModeParam(nullptr), -1);
        EXPECT_EQ(reader.getPreFaceBeautyParam(nullptr), -1);
        EXPECT_EQ(reader.getPreFaceBeautyParam(&set_), 0);  // the same reader with a set reads it
    }
    // The successful reading just above wrote into the set, so the pattern must be restored before
    // untouched() can say anything about the next parser.
    std::memcpy(&set_, &before_, sizeof set_);
    LogCapture log;
    // The parser can be built without a choice or a configuration; each reading then returns -2.
    // The capture is opened before it so that lines from the constructor are counted as well.
    BeautyParamsParseRef parser(nullptr, nullptr);
    EXPECT_EQ(parser.getFacebeautyParam(&set_), -2);
    EXPECT_EQ(parser.getPreFaceBeautyParam(&set_), -2);
    EXPECT_TRUE(untouched());
    // One line for two failed readings: the missing choice is reported once for the parser, not
    // once per call.
    EXPECT_EQ(fbtest::countLogged(log.take(), "fileParseInfo_ptr is NULL!!!", ANDROID_LOG_ERROR), 1);
}

// The preview reading takes a few features, the version and the flags. Some other parts of the set
// are cleared, and the rest keeps the caller's values.
TEST_F(FbRefParams, PreviewReadingWritesItsColumnsOnly) {
    root_.writeCamera("fb_default", "{\"facebeauty_version_id\": 4, \"front\": {\"snapshot\": {\"default_params\": "
                                    "{\"SkinSoften\": \"11,12\", \"SkinWhiten\": \"21\", \"SoftenSharp\": \"31,32,33\","
                                    " \"Depouch\": \"99\"}, \"feature_flag\": {\"enable\": 1, \"value\": 6}}}}");
    configParam_t config{"fbref_test", 2, 0};
    fileParseInfo_t info = refChoice("imx", 0);
    BeautyParamsParseRef parser(&info, &config);
    ASSERT_EQ(parser.getPreFaceBeautyParam(&set_), 0);
    // Numbers are spread over the vectors as in the full reading: of "11,12" the first is the
    // origin value and the second the scale. The third number of "SoftenSharp", 33, goes to the
    // first mapping curve in column 21.
    EXPECT_FLOAT_EQ(set_.originFbParam[7], 11);
    EXPECT_FLOAT_EQ(set_.inputFbParamScale[7], 12);
    EXPECT_FLOAT_EQ(set_.originFbParam[8], 21);
    EXPECT_FLOAT_EQ(set_.inputMappingCurve[0][21], 33);
    EXPECT_EQ(set_.originFbParam[2], before_.originFbParam[2]);  // Depouch is no preview key
    // The adjust curves keep the caller's pattern, whereas the ISO ratios checked next are set to
    // 0. Code that uses the set after a preview reading cannot treat the two alike.
    EXPECT_EQ(std::memcmp(&set_.attrAdjustCurve, &before_.attrAdjustCurve, sizeof set_.attrAdjustCurve), 0);
    EXPECT_FLOAT_EQ(set_.isoAdjustRatio[3].softenRatio, 0);
    EXPECT_EQ(set_.versionId, 4);
    EXPECT_EQ(set_.featureFlag.value, 6);
    // This flag is missing from the file and is written as 0, so the flags do not keep old values.
    EXPECT_EQ(set_.morphType_flag.enable, 0);
    // The full reading would put 2 here when the key is missing; the preview reading does not
    // write the field at all.
    EXPECT_EQ(set_.gpuCacheFrameNum, before_.gpuCacheFrameNum);
}

// A file without any top-level key: each field takes its own default, whatever it held; the
// preview reading likewise, with the mode flag it logs.
TEST_F(FbRefParams, MissingTopKeysTakeTheirDefaults) {
    root_.writeCamera("fb_default", "{\"front\": {\"snapshot\": {\"default_params\": {\"SkinSoften\": \"30\"}}}}");
    // A pointer to member lets one loop check each field by the name of its key. A new top-level
    // key needs a row with its default here.
    const struct {
        const char* key;
        int32_t RefParamSet::*field;
        int32_t def;
    } rows[] = {
        {"facebeauty_version_id", &RefParamSet::versionId, 0},
        {"facebeauty_platform", &RefParamSet::platFormId, 0},
        {"support_video_allfeature_flag", &RefParamSet::video_allfeature_flag, 0},
        {"contour_optimize_flag", &RefParamSet::contourOptiFlag, 0},
        {"gpu_cache_frame_num", &RefParamSet::gpuCacheFrameNum, 2},
        {"ai_make_up_version", &RefParamSet::aiMakeUpVersion, 0},
        {"support_back_camera_allfeature_flag", &RefParamSet::supportBackCameraAllfeatureFlag, 0},
    };
    // The set still holds the fixture's pattern in every field, so each default found below was
    // written by this call.
    ASSERT_EQ(read(refChoice("imx", 0)), 0);
    for (const auto& r : rows) EXPECT_EQ(set_.*r.field, r.def) << r.key;
    EXPECT_FLOAT_EQ(set_.originFbParam[7], 30);

    // Puts the pattern back; without it the zeros checked next could be left over from the full
    // reading.
    std::memcpy(&set_, &before_, sizeof set_);
    configParam_t config{"fbref_test", 2, 0};
    fileParseInfo_t info = refChoice("imx", 0);
    BeautyParamsParseRef parser(&info, &config);
    LogCapture log;
    ASSERT_EQ(parser.getPreFaceBeautyParam(&set_), 0);
    EXPECT_EQ(set_.versionId, 0);
    EXPECT_EQ(set_.platFormId, 0);
    EXPECT_EQ(fbtest::countLogged(log.take(), "mCpuPfbParamData versionId: 0, platFormId: 0, mode_param_flag: 0"), 1);
}

TEST_F(FbRefParams, SingleValueReaders) {
    root_.writeCamera("fb_default", "{\"facebeauty_version_id\": 5, \"facebeauty_algo_lib_flag\": 4}");
    // These readers take the path of the file itself and choose no sensor or node.
    std::string path = "/odm/etc/camera/fb_default";
    int out = -9;
    EXPECT_EQ(getFbVersionIDRef(path.c_str(), &out, LOG_LEVEL_INFO), 0);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(getFbAlgoLibFlagRef(path.c_str(), &out, LOG_LEVEL_INFO), 0);
    EXPECT_EQ(out, 4);
    // A value that no reader returns here, so the last check shows that neither failure wrote to
    // the output.
    out = -9;
    // The file is there but has no platform key, and that is a failure of its own. The next call
    // fails because the file is missing.
    EXPECT_EQ(getFbPlatformRef(path.c_str(), &out, LOG_LEVEL_INFO), -1);
    EXPECT_EQ(getFbVersionIDRef("/odm/etc/camera/none", &out, LOG_LEVEL_INFO), -1);
    EXPECT_EQ(out, -9);
}

TEST_F(FbRefParams, PrintsTheSetAtVerboseOnly) {
    std::memset(&set_, 0, sizeof set_);
    set_.bp_params[9].iso = 7;
    set_.originFbParam[7] = 42;
    set_.inputFbParamScale[7] = 1.5f;
    set_.otherFbParam = {300, 50, 40, 0.6f, 2400};
    struct Row {
        int camera, level, soften, bp;
    };
    // Camera 0 prints the feature groups and camera 2 the back portrait table in their place. At
    // level 3 neither appears, since the set is printed from level 4 on.
    for (const Row& r : {Row{0, 4, 1, 0}, Row{2, 4, 0, 1}, Row{0, 3, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << r.camera << " " << r.level);
        fileParseInfo_t info = refChoice("imx", r.camera);
        configParam_t config{"fbref_test", r.level, 0};
        BeautyParamsParseRef parser(&info, &config);
        LogCapture log;
        parser.printBeautyParam(&set_);
        const auto lines = log.take();
        // Origin values are printed without decimals and scales with two, so 42 and 1.50 are
        // expected.
        EXPECT_EQ(fbtest::countLogged(lines, "originFbParam: SkinSoften:42 SkinWhiten:0"), r.soften);
        EXPECT_EQ(fbtest::countLogged(lines, "inputFbParamScale: SkinSoften:1.50 SkinWhiten:0.00"), r.soften);
        EXPECT_EQ(fbtest::countLogged(lines, "otherFbParam: 300 50 40 0.60 2400"), r.soften);
        EXPECT_EQ(fbtest::countLogged(lines, "bp_params[9], iso: 7, skinSoften:0, skinWhiten: 0"), r.bp);
    }
}

// The whole set at verbose level, line by line in its order: each per-feature vector as two
// lines labelled with its field (and entry), features 0 to 6 then 7 on; the curves, the other
// parameters, the ISO steps and the version line.
constexpr const char* kFeatureNames[32] = {
    "Deblemish",    "ProtectTilak", "Depouch",    "PupilContrast", "PupilBright", "EyeWhiten",     "EyeSharpening",
    "SkinSoften",   "SkinWhiten",   "HigherNose", "NarrowNose",    "EnlargeEyes", "SlimFace",      "SmallFace",
    "CheekBone",    "DragChin",     "Shadow",     "MakeUp",        "EyeBrown",    "LipsPink",      "TeethWhite",
    "SoftenSharp",  "EyeSharpenOwn", "Defolds",   "BeardSharp",    "UnifyColor",  "AiMakeUp",      "NarrowFace",
    "FullTemple",   "SqueezeZygoma", "DragHairline", "StretchFace"};

// Fills the set and builds the expected lines side by side, prints once, and compares the two
// lists in order. The steps that fill want must therefore stay in the order in which the parser
// prints the fields.
TEST_F(FbRefParams, PrintsEveryFieldOfTheSetInOrder) {
    std::memset(&set_, 0, sizeof set_);
    struct Vector {
        std::string label;
        float* values;
        bool ratio;  // "%.2f", else "%.0f"
    };
    // Vectors printed before the curves; those in late come after the other parameters. Each entry
    // points into the set, so the values written through it are the ones printed.
    std::vector<Vector> early = {{"originFbParam", set_.originFbParam, false},
                                 {"inputFbParamScale", set_.inputFbParamScale, true}};
    for (int r = 0; r < 4; ++r) early.push_back({"raceAdjustRatio[" + std::to_string(r) + "]", set_.raceAdjustRatio[r], true});
    for (int r = 0; r < 7; ++r)
        early.push_back({"ageGenderRegionAdjustRatio[" + std::to_string(r) + "]", set_.ageGenderRegionAdjustRatio[r], true});
    std::vector<Vector> late;
    for (int r = 0; r < 3; ++r) late.push_back({"countryRegionRatio[" + std::to_string(r) + "]", set_.countryRegionRatio[r], true});
    for (int r = 0; r < 4; ++r) late.push_back({"inputMappingCurve[" + std::to_string(r) + "]", set_.inputMappingCurve[r], false});
    // Each vector its own values in features 0 and 7, so a line under the wrong label shows.
    std::vector<std::string> want;
    std::vector<size_t> whole;  // the vector lines, compared whole
    int entry = 0;
    // Numbers the vector, stores that number in feature 0 and 100 more in feature 7, and adds the
    // two lines expected for it. raceAdjustRatio[0] is the third vector: its first line starts
    // with "Deblemish:3.00" and its second with "SkinSoften:103.00".
    const auto lines = [&](const Vector& v) {
        ++entry;
        v.values[0] = static_cast<float>(entry);
        v.values[7] = static_cast<float>(100 + entry);
        const char* tail = v.ratio ? ".00" : "";
        for (int part = 0; part < 2; ++part) {
            std::string line = v.label + ":";
            // The first part covers features 0 to 6 and the second 7 to 31, so each line has one
            // marked value, at its head.
            for (int k = part == 0 ? 0 : 7; k < (part == 0 ? 7 : 32); ++k) {
                const int value = k == 0 ? entry : k == 7 ? 100 + entry : 0;
                line += std::string(" ") + kFeatureNames[k] + ":" + std::to_string(value) + tail;
            }
            whole.push_back(want.size());
            want.push_back(line);
        }
    };
    for (const Vector& v : early) lines(v);
    for (int j = 0; j < 7; ++j)
        for (int c = 0; c < 2; ++c) {
            // Each curve has its own number, such as 61 for entry [6][1], so swapped curves or
            // swapped indices show up in the text.
            set_.attrAdjustCurve[j][c].paramT1 = static_cast<float>(10 * j + c);
            want.push_back("attrAdjustCurve[" + std::to_string(j) + "][" + std::to_string(c) + "]: 0.00 0.00 " +
                           std::to_string(10 * j + c) + " 0 0 0");
        }
    set_.otherFbParam = {300, 50, 40, 0.6f, 2400};
    want.push_back("otherFbParam: 300 50 40 0.60 2400");
    for (const Vector& v : late) lines(v);
    // Step i holds 100 * (i + 1), so the steps read 100, 200 and so on. Only the head of each line
    // is expected, up to the depouch ratio.
    for (int i = 0; i < fbref::kIsoSteps; ++i) {
        set_.isoAdjustRatio[i].iso = static_cast<float>(100 * (i + 1));
        want.push_back("isoAdjustRatio[" + std::to_string(i) + "]: iso " + std::to_string(100 * (i + 1)) + ", depouch 0.00");
    }
    set_.versionId = 3;
    set_.morphType_flag.value = 5;
    want.push_back("versionId:3, platFormId:0,");
    fileParseInfo_t info = refChoice("imx", 0);
    configParam_t config{"fbref_test", 4, 0};
    BeautyParamsParseRef parser(&info, &config);
    LogCapture log;
    // Printing comes after all values are stored, since the expected lines were written from them.
    parser.printBeautyParam(&set_);
    // Printed lines open with a word and a number in square brackets, and the group keeps what
    // follows. Lines of another shape are dropped, so other messages do not upset the count.
    const std::regex prefix("\\[[A-Za-z]+\\]\\[[0-9]+\\]: (.*)");
    std::vector<std::string> got;
    for (const LogLine& l : log.take()) {
        const size_t body = l.text.find("()  ");
        std::smatch m;
        const std::string text = body == std::string::npos ? l.text : l.text.substr(body + 4);
        if (std::regex_match(text, m, prefix)) got.push_back(m[1]);
    }
    // Stops the test when the numbers of lines differ, because the loops below use the same index
    // for both lists.
    ASSERT_EQ(got.size(), want.size());
    // The vector lines whole, the others by their head.
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i].compare(0, want[i].size(), want[i]), 0) << got[i] << "\n" << want[i];
    // The comparison by head would miss extra text at the end of a line, such as a feature printed
    // twice, so the vector lines are also compared in full.
    for (size_t i : whole) EXPECT_EQ(got[i], want[i]);
    // The version line is known only by its head above; this checks that its far end is printed
    // too, as the enable flag and then the value.
    EXPECT_NE(got.back().find("morphType_flag:{0, 5}"), std::string::npos) << got.back();
}

}  // namespace
