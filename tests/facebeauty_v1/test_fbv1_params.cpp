// The second generation's parameter-file reader: file choice, node choice, top-level keys, the
// level lists and the flag pairs; the library flag.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>

#include "LogCapture.h"
#include "fb_fixture.h"
#include "facebeauty/v1/AiFaceBeauty/BeautyParamsParseV1.h"

namespace {

using fbv1::FaceBeautyParamSet_t;

// Builds a whole parameter file around the given nodes. The text of nodes goes in as the last
// members, so it must hold at least one member and no trailing comma. The gpu_cache_frame_num key
// is left out on purpose of the tests that expect its default of 2, and modeFlag 1 makes the
// reader look for nodes below a mode node such as commonMode.
std::string file(int version, const std::string& nodes, int modeFlag = 0) {
    return "{\"facebeauty_version_id\": " + std::to_string(version) +
           ", \"facebeauty_platform\": 1, \"support_mode_param_flag\": " + std::to_string(modeFlag) +
           ", \"use_aiDeblemishFlag_IN\": 1, \"aideblemish_sdk_version\": 3, \"facebeauty_algo_lib_flag\": 3, " +
           nodes + "}";
}

// Builds one camera node. The first of the twenty SkinSoften numbers is the caller's and the
// others equal their place in the list, so a value found in the set tells which number of the list
// was put there. Only three default_params keys are given; the remaining ones count as missing.
std::string node(const std::string& name, int soften, int featureValue) {
    return "\"" + name + "\": {\"snapshot\": {\"default_params\": {\"SkinSoften\": \"" + std::to_string(soften) +
           ",2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\", \"AiDeFacialShine\": \"9\", \"AiFaceShadow\": \"13\"}, "
           "\"feature_flag\": {\"enable\": 1, \"value\": " +
           std::to_string(featureValue) +
           "}, \"morphType_flag\": {\"enable\": 1, \"value\": 2}, \"eyeRetouchRatio_flag\": {\"enable\": 1, "
           "\"value\": 3}, \"morphRefineType_flag\": {\"enable\": 1, \"value\": 5}}}";
}

// The ten flag groups in the set's order.
constexpr FlagData_t FaceBeautyParamSet_t::*kFlags[] = {
    &FaceBeautyParamSet_t::featureFlag,          &FaceBeautyParamSet_t::softenType_flag,
    &FaceBeautyParamSet_t::whitenType_flag,      &FaceBeautyParamSet_t::skinwhiten_colortemperature_flag,
    &FaceBeautyParamSet_t::aiDeblemishRatio_flag, &FaceBeautyParamSet_t::aiDeblemishFunction_flag,
    &FaceBeautyParamSet_t::eyeRetouchRatio_flag, &FaceBeautyParamSet_t::eyeRetouchFunction_flag,
    &FaceBeautyParamSet_t::morphType_flag,       &FaceBeautyParamSet_t::morphRefineType_flag};
// Runs in step with kFlags: index f names the JSON group whose pair lands in member kFlags[f], so
// an entry moved in one table must move in the other. The preview test also relies on the two
// morph groups being at 8 and 9.
constexpr const char* kFlagGroups[] = {"feature_flag",         "softenType_flag",
                                       "whitenType_flag",      "skinwhiten_colortemperature_flag",
                                       "aiDeblemishRatio_flag", "aiDeblemishFunction_flag",
                                       "eyeRetouchRatio_flag", "eyeRetouchFunction_flag",
                                       "morphType_flag",       "morphRefineType_flag"};

// The camera number selects the node, as the tests show: 0 front, 1 back, 2 back_portrait, 3
// wechat, 4 rear_self. The capture mode matters only where the file sets support_mode_param_flag;
// 3 then selects nightMode.
fileParseInfo_t choice(const char* sensor, int camera, int capMode = 0) {
    fileParseInfo_t info;
    // Zeroes the whole struct, not just the named fields, so the bytes after a name are known. The
    // test with an unterminated sensor name needs the zero that follows it for camera 0.
    std::memset(&info, 0, sizeof info);
    std::snprintf(info.fb_param_xml_path, sizeof info.fb_param_xml_path, "/odm/etc/camera/");
    std::snprintf(info.sensor_name, sizeof info.sensor_name, "%s", sensor);
    info.camera_type = camera;
    info.stream_type = 1;
    info.capmode_type = capMode;
    return info;
}

class FbV1Params : public ::testing::Test {
protected:
    // Runs one read with a parser of its own. The parser gets pointers to info and config, and
    // both outlive it because it is declared last. It is also destroyed before read returns, so
    // its closing log line is already captured when a test takes the log.
    int read(fileParseInfo_t info, FaceBeautyParamSet_t* set, bool original = false) {
        configParam_t config{"facebeauty_debug", 2, 0};
        BeautyParamsParseV1 parser(&info, &config);
        return original ? parser.getFacebeautyOriginModeParam(set) : parser.getFacebeautyParam(set);
    }
    // The folder tree that stands behind the "/odm/etc/camera/" paths. It is built anew with the
    // fixture for each test, so a file written by one test is not found by the next, but within a
    // test files stay until they are overwritten or removed.
    fbtest::FbRoot root_;
    // Starts as zeros in each test and is then shared by that test's reads, so a value may stem
    // from an earlier read unless the test resets the set first.
    FaceBeautyParamSet_t set_{};
};

// A list in default_params is spread down one column of several groups. SkinSoften is column 7:
// number 1 goes to originFbParam, 2 to inputFbParamScale, 3 to 6 to the four mapping curves, 7 to
// 9 to the three country rows, 10 to 13 to the four race rows and 14 to 20 to the seven age and
// gender rows.
TEST_F(FbV1Params, ReadsTopKeysLevelColumnsAndFlagPairs) {
    // The two nodes differ in their first number and in their feature value, so a read that took
    // the wrong camera's node shows in both.
    root_.writeCamera("fb_default", file(12, node("front", 30, 0x30000000) + ", " + node("back", 40, 7)));
    ASSERT_EQ(read(choice("imx", 0), &set_), 0);
    EXPECT_EQ(set_.versionId, 12);
    EXPECT_EQ(set_.platFormId, 1);
    EXPECT_EQ(set_.useAiDeblemishFlagIN, 1);
    EXPECT_EQ(set_.aiDeblemishSDKVersion, 3);
    EXPECT_FLOAT_EQ(set_.originFbParam.skinSoften, 30.0f);
    EXPECT_FLOAT_EQ(set_.inputFbParamScale[7], 2.0f);
    // Mapping curve row 3 takes number 3 + 3 = 6, country row 2 takes 7 + 2 = 9, race row 0 takes
    // 10 and age row 6 takes 14 + 6 = 20. Checking the last row of a group also shows that the
    // next group starts where it should.
    EXPECT_FLOAT_EQ(set_.inputMappingCurve[3][7], 6.0f);
    EXPECT_FLOAT_EQ(set_.countryRegionRatio[2][7], 9.0f);
    EXPECT_FLOAT_EQ(set_.raceAdjustRatio[0][7], 10.0f);
    EXPECT_FLOAT_EQ(set_.ageGenderRegionAdjustRatio[6][7], 20.0f);
    EXPECT_FLOAT_EQ(set_.originFbParam.aiDeFacialShine, 9.0f);
    EXPECT_EQ(set_.featureFlag.enable, 1);
    EXPECT_EQ(set_.featureFlag.value, 0x30000000);
    EXPECT_EQ(set_.morphType_flag.value, 2);
    EXPECT_FLOAT_EQ(set_.originFbParam.aiFaceShadow, 13.0f);
    EXPECT_EQ(set_.eyeRetouchRatio_flag.enable, 1);
    EXPECT_EQ(set_.eyeRetouchRatio_flag.value, 3);
    EXPECT_EQ(set_.morphRefineType_flag.enable, 1);
    EXPECT_EQ(set_.morphRefineType_flag.value, 5);
    // Reads into the same set again: the back node's 40 and 7 must replace the front node's 30 and
    // 0x30000000.
    ASSERT_EQ(read(choice("imx", 1), &set_), 0);
    EXPECT_FLOAT_EQ(set_.originFbParam.skinSoften, 40.0f);
    EXPECT_EQ(set_.featureFlag.value, 7);
}

// The version number tells which file was read, since the files are otherwise alike but for the
// first SkinSoften number.
TEST_F(FbV1Params, ChoosesTheSensorFileAndRefusesNamesLeavingTheFolder) {
    root_.writeCamera("fb_default", file(12, node("front", 30, 0)));
    root_.writeCamera("fb_imx", file(9, node("front", 31, 0)));
    // Lies one level above the camera folder. Its version 4 is in no expected row, so reading it
    // would fail the test.
    root_.write(root_.root() + "/odm/etc/fb_up", file(4, node("front", 32, 0)));
    struct Row {
        const char* sensor;
        int version;
    };
    // A sensor with its own file gets it, 9 for "imx". A sensor without one gets fb_default and
    // its 12, and so do the two names that contain a path; the read succeeds in these cases too.
    for (const Row& r : {Row{"imx", 9}, Row{"other", 12}, Row{"../fb_up", 12}, Row{"x/../../fb_up", 12}}) {
        ASSERT_EQ(read(choice(r.sensor, 0), &set_), 0) << r.sensor;
        EXPECT_EQ(set_.versionId, r.version) << r.sensor;
    }
    // Original mode has its own fallback: a sensor without a file gets fb_original with version
    // 10, although fb_default with version 12 is there as well.
    root_.writeCamera("fb_original", file(10, node("front", 33, 0)));
    ASSERT_EQ(read(choice("other", 0), &set_, true), 0);
    EXPECT_EQ(set_.versionId, 10);
}

// The stored files: each sensor's file with its version, platform and feature pair, and the
// original-mode set beside fb_default.
TEST_F(FbV1Params, StoredFiles) {
    auto stored = [](const std::string& name) { return fbtest::fixture("../facebeauty_v1/" + name); };
    const struct Row {
        const char* sensor;
        int version, platform, featureEnable, featureValue;
    } rows[] = {{"v4", 4, 0, 0, 0},  {"v9", 9, 0, 0, 0}, {"v10", 10, 0, 0, 0}, {"v11", 11, 1, 0, 0},
                {"v11p0", 11, 0, 0, 0}, {"v12", 12, 0, 0, 0}, {"v12p1", 12, 1, 0, 0},
                {"v12_deblemish", 12, 0, 1, 0x20000000}, {"v12_eyes", 12, 0, 1, 0x30000000},
                {"v12_makeup", 12, 0, 1, 0x400018}, {"v12_video", 12, 0, 1, 0x4000FF}};
    root_.writeCamera("fb_default", stored("fb_default"));
    root_.writeCamera("fb_original", stored("fb_original"));
    for (const Row& r : rows) {
        // Each stored file is installed under its sensor's name beside fb_default, so a read that
        // missed it would fall back to fb_default instead of failing. The version, platform and
        // feature pair are there to show such a mix-up.
        root_.writeCamera(std::string("fb_") + r.sensor, stored(std::string("fb_") + r.sensor));
        for (const int camera : {0, 1}) {
            // Clears the set before each camera's read, so the back camera's checks can't pass on
            // values left by the front camera.
            set_ = FaceBeautyParamSet_t{};
            ASSERT_EQ(read(choice(r.sensor, camera), &set_), 0) << r.sensor;
            EXPECT_EQ(set_.versionId, r.version) << r.sensor;
            EXPECT_EQ(set_.platFormId, r.platform) << r.sensor;
            EXPECT_EQ(set_.featureFlag.enable, r.featureEnable) << r.sensor;
            EXPECT_EQ(set_.featureFlag.value, r.featureValue) << r.sensor;
            EXPECT_FLOAT_EQ(set_.originFbParam.skinSoften, 40.0f) << r.sensor;
        }
    }
    ASSERT_EQ(read(choice("other", 1), &set_, true), 0);  // no sensor file: fb_original
    EXPECT_EQ(set_.versionId, 10);
    int flag = 0;
    root_.writeCamera("fb_flag3", stored("fb_default_flag3"));
    // The single-key readers take the full path of one file; there is no choice by sensor and no
    // fallback. The second call must replace the 3 of the first with 7.
    EXPECT_EQ(getFbAlgoLibFlagV1("/odm/etc/camera/fb_flag3", &flag), 0);
    EXPECT_EQ(flag, 3);
    EXPECT_EQ(getFbAlgoLibFlagV1("/odm/etc/camera/fb_default", &flag), 0);
    EXPECT_EQ(flag, 7);
}

// A file without any top-level key: each field takes its own default, whatever it held.
TEST_F(FbV1Params, MissingTopKeysTakeTheirDefaults) {
    // Written without file(), which would add the top-level keys this test needs to be absent.
    root_.writeCamera("fb_default", "{" + node("front", 30, 1) + "}");
    struct Row {
        const char* key;
        // A pointer to member lets one table drive both loops below: the first sets the field, the
        // second checks it after the read.
        int32_t FaceBeautyParamSet_t::*field;
        int32_t fallback;
    };
    // Two defaults are not 0: gpu_cache_frame_num gives 2 and aideblemish_sdk_version gives 1. A
    // new top-level key with a default belongs in this table.
    const Row rows[] = {
        {"facebeauty_version_id", &FaceBeautyParamSet_t::versionId, 0},
        {"facebeauty_platform", &FaceBeautyParamSet_t::platFormId, 0},
        {"support_mode_param_flag", &FaceBeautyParamSet_t::supportModeParamFlag, 0},
        {"support_video_allfeature_flag", &FaceBeautyParamSet_t::video_allfeature_flag, 0},
        {"contour_optimize_flag", &FaceBeautyParamSet_t::contourOptiFlag, 0},
        {"use_aiDeblemishFlag_IN", &FaceBeautyParamSet_t::useAiDeblemishFlagIN, 0},
        {"use_eyeRetouchFlag_IN", &FaceBeautyParamSet_t::useEyeRetouchFlagIN, 0},
        {"use_beautyBodyLib_IN", &FaceBeautyParamSet_t::useBeautyBodyLibIN, 0},
        {"gpu_cache_frame_num", &FaceBeautyParamSet_t::gpuCacheFrameNum, 2},
        {"ai_make_up_version", &FaceBeautyParamSet_t::aiMakeUpVersion, 0},
        {"face_info_version", &FaceBeautyParamSet_t::faceInfoVersion, 0},
        {"aideblemish_sdk_version", &FaceBeautyParamSet_t::aiDeblemishSDKVersion, 1},
        {"face_info_sd_parallel", &FaceBeautyParamSet_t::faceInfoSdParallel, 0},
        {"support_back_camera_allfeature_flag", &FaceBeautyParamSet_t::support_back_camera_allfeature_flag, 0},
    };
    // 77 is no field's default, so a field that the reader skips keeps 77 and fails its row. With
    // zeros here, the rows whose default is 0 would pass even if nothing was written.
    for (const Row& r : rows) set_.*r.field = 77;
    ASSERT_EQ(read(choice("imx", 0), &set_), 0);
    for (const Row& r : rows) EXPECT_EQ(set_.*r.field, r.fallback) << r.key;
    // The missing keys don't stop the read: with the mode flag at its default of 0, the front node
    // is still found directly at the top level.
    EXPECT_FLOAT_EQ(set_.originFbParam.skinSoften, 30.0f);
}

TEST_F(FbV1Params, NodeFallbacks) {
    // Rear-self falls back to the front node, a mode node that is missing or has no members to
    // commonMode; the preview read of the same file takes the same node.
    const std::string common = "\"commonMode\": {" + node("front", 35, 1) + "}";
    // Camera 4 is rear_self; mode 3 is nightMode and mode 6 has no node in these files. The last
    // row fixes the order of the fallbacks: an empty rear_self is first replaced by the front node
    // of the same mode, 43, and only if that fails too by commonMode, 35.
    struct Row {
        const char* name;
        std::string nodes;
        int camera, capMode;
        float soften;
    } rows[] = {
        {"missing mode, rear_self", common, 4, 6, 35},
        {"empty mode node", common + ", \"nightMode\": {\"front\": {\"snapshot\": {}}}", 0, 3, 35},
        {"empty rear_self node", common + ", \"nightMode\": {\"rear_self\": {\"snapshot\": {}}}", 4, 3, 35},
        {"mode node with members", common + ", \"nightMode\": {" + node("front", 41, 1) + "}", 0, 3, 41},
        {"empty rear_self, front of the mode", common + ", \"nightMode\": {\"rear_self\": {\"snapshot\": {}}, " +
                                                   node("front", 43, 1) + "}", 4, 3, 43},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The final 1 sets support_mode_param_flag, which puts the mode name in front of the
        // camera name in the node path.
        root_.writeCamera("fb_default", file(12, r.nodes, 1));
        set_ = {};
        ASSERT_EQ(read(choice("imx", r.camera, r.capMode), &set_), 0);
        EXPECT_FLOAT_EQ(set_.originFbParam.skinSoften, r.soften);
        EXPECT_EQ(set_.featureFlag.enable, 1);
        fileParseInfo_t info = choice("imx", r.camera, r.capMode);
        configParam_t config{"facebeauty_debug", 2, 0};
        FaceBeautyParamSet_t preview{};
        ASSERT_EQ(BeautyParamsParseV1(&info, &config).getPreFaceBeautyParam(&preview), 0);
        // The preview read packs its lists from the first float of originFbParam on, so the first
        // SkinSoften number is at float 0. The skinSoften member is at the full set's column 7 and
        // would hold the eighth number here.
        EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(&preview.originFbParam)[0], r.soften);
    }
    char name[64];
    // Builds the node path from the info alone, without a file: camera 1 with mode 3 and the mode
    // level switched on gives mode, camera and "snapshot" joined by dots.
    BeautyParamsParseV1::nodeName(choice("imx", 1, 3), true, name, sizeof name);
    EXPECT_STREQ(name, "nightMode.back.snapshot");
}

// A read must collect its values and check them before it writes to the caller's set, so that a
// caller can go on using the old values after a failure.
TEST_F(FbV1Params, FailuresLeaveTheSetAsItWas) {
    // A byte pattern that is neither zero nor a default, so clearing the set or filling in
    // defaults before the failure would show in the comparison.
    std::memset(&set_, 0x11, sizeof set_);
    const FaceBeautyParamSet_t before = set_;
    EXPECT_EQ(read(choice("imx", 0), &set_), -1);  // no file at all
    root_.writeCamera("fb_default", "{ not json");
    EXPECT_EQ(read(choice("imx", 0), &set_), -1);
    fileParseInfo_t missing = choice("imx", 0);
    std::snprintf(missing.fb_param_xml_path, sizeof missing.fb_param_xml_path, "/odm/etc/nowhere/");
    EXPECT_EQ(read(missing, &set_), -1);
    // One comparison at the end covers the three failed reads, since none of them may have changed
    // a byte.
    EXPECT_EQ(std::memcmp(&before, &set_, sizeof set_), 0);
}

// Every read gives its document back, also a document refused for not being an object: repeated
// reads of a large file leave the heap as they found it.
TEST_F(FbV1Params, ReadsGiveTheirDocumentsBack) {
    std::string numbers;
    // Two thousand numbers make the parsed document large, so that a single one left behind stands
    // out clearly from small changes in the heap.
    for (int i = 0; i < 2000; ++i) numbers += (i != 0 ? "," : "") + std::to_string(i);
    const std::string big = file(12, node("front", 10, 3) + ", \"padding\": [" + numbers + "]");
    // Written once, because the original-mode row reads this file while the loop below rewrites
    // only fb_default.
    root_.writeCamera("fb_original", big);
    // Adds the bytes in use in the malloc arenas to those in blocks mapped on their own, as a
    // large block may be served either way and would be missed by one figure alone.
    const auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    configParam_t config{"facebeauty_debug", 2, 0};
    fileParseInfo_t info = choice("imx", 0);
    BeautyParamsParseV1 parser(&info, &config);
    const struct {
        const char* name;
        const char* document;
        // The lambdas capture nothing, so they convert to a plain function pointer and one row
        // type can name different methods of the parser.
        int (*run)(BeautyParamsParseV1&, FaceBeautyParamSet_t*);
        int result;
    } rows[] = {
        {"full set", big.c_str(), [](BeautyParamsParseV1& b, FaceBeautyParamSet_t* s) { return b.getFacebeautyParam(s); }, 0},
        {"original mode", big.c_str(),
         [](BeautyParamsParseV1& b, FaceBeautyParamSet_t* s) { return b.getFacebeautyOriginModeParam(s); }, 0},
        {"preview set", big.c_str(),
         [](BeautyParamsParseV1& b, FaceBeautyParamSet_t* s) { return b.getPreFaceBeautyParam(s); }, 0},
        {"not an object", nullptr, [](BeautyParamsParseV1& b, FaceBeautyParamSet_t* s) { return b.getFacebeautyParam(s); },
         -1},
    };
    const std::string list = "[" + numbers + "]";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A null document stands for the bare list. It is valid JSON whose top is an array, so it
        // passes the parse and is refused afterwards, which is the path where a finished document
        // must still be released.
        root_.writeCamera("fb_default", r.document != nullptr ? r.document : list.c_str());
        // Runs once before the heap is measured, so memory that is allocated on first use and then
        // kept is not counted as growth.
        ASSERT_EQ(r.run(parser, &set_), r.result);
        const size_t before = inUse();
        for (int i = 0; i < 8; ++i) ASSERT_EQ(r.run(parser, &set_), r.result);
        const size_t after = inUse();
        // The sizes are unsigned, so a heap that shrank is taken as 0 instead of wrapping to a
        // huge number. The limit holds for the eight reads together, 2048 bytes for each on
        // average.
        EXPECT_LT(after > before ? after - before : 0, 16384u);  // one such document alone holds far more
    }
}

// A sensor name that fills its 32 bytes without an end is cut at its last byte: the file named
// by its first 31 characters is read, not one named by what follows the field.
TEST_F(FbV1Params, NamesWithoutTheirEndAreCutToTheirFields) {
    const std::string cut(31, 's');
    root_.writeCamera("fb_" + cut, file(13, node("front", 30, 1)));
    // This file's name has 32 characters. A reader that ran past the field would stop at the zero
    // byte after it and find this file, giving 14 instead of 13; giving up on the name would lead
    // to fb_default and 12.
    root_.writeCamera("fb_" + cut + "s", file(14, node("front", 30, 1)));
    root_.writeCamera("fb_default", file(12, node("front", 30, 1)));
    fileParseInfo_t info = choice("", 0);  // front: the field after the name starts with a zero byte
    // Overwrites the terminating zero that choice() wrote, leaving 32 letters and no end inside
    // the field.
    std::memset(info.sensor_name, 's', sizeof info.sensor_name);
    ASSERT_EQ(read(info, &set_), 0);
    EXPECT_EQ(set_.versionId, 13);
    // The folder likewise: the name after it stays out of the path.
    LogMasksOn masks;
    LogCapture log;
    fileParseInfo_t folder = choice("imx", 0);
    // Fills the folder field to its last byte in the same way. The logged path must then have 255
    // letters, one less than the field, with nothing of "imx" after them.
    std::memset(folder.fb_param_xml_path, 'p', sizeof folder.fb_param_xml_path);
    EXPECT_EQ(read(folder, &set_), -1);
    EXPECT_EQ(fbtest::moduleLines(log.take(), "ERROR", "access path '" + std::string(255, 'p') + "' failed!!!"), 1);
}

// Every line of a reading goes to the module logger under "ALGO_FACEBEAUTY" at its level, none to
// the tag the reader is given: the exits of the file choice, the parse and the node choice.
TEST_F(FbV1Params, LinesOfTheModuleLogger) {
    LogMasksOn masks;
    fileParseInfo_t noFolder = choice("imx", 0);
    std::snprintf(noFolder.fb_param_xml_path, sizeof noFolder.fb_param_xml_path, "/odm/etc/nowhere/");
    // Builds a back_portrait node of six members, k0 to k5, one more than the five that are
    // accepted.
    std::string six = "\"back_portrait\": {\"snapshot\": {";
    for (int k = 0; k < 6; ++k) six += (k ? ", " : "") + std::string("\"k") + std::to_string(k) + "\": \"1\"";
    six += "}}";
    struct Line {
        const char* word;
        std::string text;
        // The exact number of matching lines. A 0 demands that the line is absent, as for the
        // version key that file() does supply.
        int count;
    };
    struct Row {
        const char* name;
        std::string file;  // fb_default, empty for none
        fileParseInfo_t info;
        bool original;
        int result;
        std::vector<Line> lines;
    };
    const std::string missing = "paramFilePath not exist, using default paramFilePath: /odm/etc/camera/";
    const Row rows[] = {
        {"no folder", "{}", noFolder, false, -1,
         {{"ERROR", "access path '/odm/etc/nowhere/' failed!!!", 1}, {"ERROR", "getFbFilePath failed!!! ret = -3", 1}}},
        {"no folder, original mode", "{}", noFolder, true, -1,
         {{"ERROR", "getFbOriginalModeFilePath failed!!! ret = -3", 1}}},
        {"no file", "", choice("imx", 0), false, -1,
         {{"INFO", missing + "fb_default", 1},
          {"ERROR", "json file open parse failed!!!", 1},
          {"ERROR", "parse_fb_params failed!!! ret = -1", 1}}},
        {"original mode beside fb_default", "{}", choice("imx", 0), true, -1,
         {{"INFO", missing + "fb_original", 1}, {"ERROR", "json file open parse failed!!!", 1}}},
        {"not JSON", "{ not json", choice("imx", 0), false, -1,
         {{"ERROR", "json file open parse failed!!!", 1}, {"ERROR", "parse_fb_params failed!!! ret = -1", 1}}},
        {"back-portrait node of six", file(12, six), choice("imx", 2), false, -1,
         {{"ERROR", "paramTypeLength more than BP_FB_PARAM_DEFAULT_MAX_LENGTH: 5", 1},
          {"ERROR", "parseParams failed!", 1},
          {"ERROR", "parse_fb_params failed!!! ret = -2", 1}}},
        // Missing keys and members; a mode node that is missing twice, then the common mode's groups.
        {"mode node missing", file(12, "\"commonMode\": {" + node("front", 35, 1) + "}", 1), choice("imx", 0, 3), false,
         0,
         {{"DEBUG", "nodePath: nightMode.front.snapshot, paramTypeLength: 0, PARAM_TYPE_MAX: 14", 1},
          {"DEBUG", "nightMode.front.snapshot params not exist!!!", 2},
          {"DEBUG", "nodePath: commonMode.front.snapshot.default_params", 1},
          {"DEBUG", "nodePath: commonMode.front.snapshot.iso", 1},
          {"DEBUG", "nodePath: commonMode.front.snapshot.morphRefineType_flag", 1},
          {"DEBUG", "json_object 'gpu_cache_frame_num' is null", 1},
          {"DEBUG", "json_object 'facebeauty_version_id' is null", 0},
          // 34 default, 12 adjust, 5 other and 15 ISO keys have no text.
          {"DEBUG", " fb json str is null, return", 66}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share one folder, so the row without a file has to remove the fb_default that
        // the rows before it wrote.
        if (!r.file.empty()) root_.writeCamera("fb_default", r.file);
        else std::remove(root_.camera("fb_default").c_str());
        // A new capture for each row, so the counts cover one read and not the rows before it.
        LogCapture log;
        EXPECT_EQ(read(r.info, &set_, r.original), r.result);
        const std::vector<LogLine> lines = log.take();
        for (const Line& l : r.lines) EXPECT_EQ(fbtest::moduleLines(lines, l.word, l.text), l.count) << l.text;
        // The destructor writes this line once per read, after failed reads as well as good ones.
        EXPECT_EQ(fbtest::moduleLines(lines, "INFO", "destroy BeautyParamsParseV1"), 1);
        // "facebeauty_debug" is the tag that read() passes in the config; a line carrying it would
        // have gone around the module logger.
        for (const LogLine& l : lines) EXPECT_NE(l.tag, "facebeauty_debug") << l.text;
    }
    LogCapture log;
    // The module's info bit off: the chooser's info line is skipped, its errors are not.
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] &= ~diztag::ALGO_FACEBEAUTY.id;
    // Without fb_default and a sensor file the chooser reaches its info line again, so the count
    // of 0 below is due to the cleared bit.
    std::remove(root_.camera("fb_default").c_str());
    EXPECT_EQ(read(choice("imx", 0), &set_), -1);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(fbtest::countLogged(lines, "paramFilePath not exist"), 0);
    EXPECT_EQ(fbtest::moduleLines(lines, "ERROR", "json file open parse failed!!!"), 1);
    configParam_t config{"facebeauty_debug", 2, 0};
    // A parser can be made with a null info. The read then returns -1 with an error line instead
    // of using the pointer.
    EXPECT_EQ(BeautyParamsParseV1(nullptr, &config).getFacebeautyParam(&set_), -1);
    EXPECT_EQ(fbtest::moduleLines(log.take(), "ERROR", "fileParseInfo_ptr is NULL!!!"), 1);
}

// The single-key readers return 0 and store the value, or return -1 and leave the caller's
// variable alone, whether the file or only the key is missing.
TEST_F(FbV1Params, LibraryFlag) {
    LogMasksOn masks;
    LogCapture log;
    // Holds 7 while file() supplies 3, so it shows both that the failed calls write nothing and
    // that the good one does.
    int flag = 7;
    EXPECT_EQ(getFbAlgoLibFlagV1("/odm/etc/camera/fb_default", &flag), -1);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(fbtest::moduleLines(log.take(), "ERROR", "json file open parse failed!!!"), 1);
    root_.writeCamera("fb_default", "{}");
    EXPECT_EQ(getFbAlgoLibFlagV1("/odm/etc/camera/fb_default", &flag), -1);
    EXPECT_EQ(fbtest::moduleLines(log.take(), "ERROR", "json_object 'facebeauty_algo_lib_flag' is null !!!"), 1);
    root_.writeCamera("fb_default", file(12, node("front", 30, 0)));
    EXPECT_EQ(getFbAlgoLibFlagV1("/odm/etc/camera/fb_default", &flag), 0);
    EXPECT_EQ(flag, 3);
    // The other single-key readers: version, platform, and the other-application platform.
    int version = -1, platform = -1, wechat = -1;
    EXPECT_EQ(getFbVersionIDV1("/odm/etc/camera/fb_default", &version), 0);
    EXPECT_EQ(getFbPlatformV1("/odm/etc/camera/fb_default", &platform), 0);
    EXPECT_EQ(getWechatPlatformV1("/odm/etc/camera/fb_default", &wechat), -1);
    EXPECT_EQ(fbtest::moduleLines(log.take(), "ERROR", "json_object is null !!!"), 1);
    EXPECT_EQ(version, 12);
    EXPECT_EQ(platform, 1);
    EXPECT_EQ(wechat, -1);
    // The platform of the other application is not a top-level key; it is read from inside the
    // "wechat" object.
    root_.writeCamera("fb_default", file(12, "\"wechat\": {\"wechat_platform\": 4}"));
    EXPECT_EQ(getWechatPlatformV1("/odm/etc/camera/fb_default", &wechat), 0);
    EXPECT_EQ(wechat, 4);
    // This reader names the path in its error line, unlike the library-flag reader above, whose
    // line for a missing file has no path.
    EXPECT_EQ(getFbVersionIDV1("/odm/etc/camera/missing", &version), -1);
    EXPECT_EQ(fbtest::moduleLines(log.take(), "ERROR", "json file '/odm/etc/camera/missing' open parse failed!!!"), 1);
}

}  // namespace

namespace {

// Reads the remaining groups of a capture node. What a missing number becomes depends on the
// group: 1.0 in the ISO rows, 0 in the adjust curves.
TEST_F(FbV1Params, GroupsOfTheCaptureNode) {
    // The thresholds come both as text, "2500", and as plain numbers, 310 and 0.6, and both forms
    // must be read.
    const std::string adjust =
        "\"adjust_params\": {\"softenMin\": \"0.1,0.2,0.3,0.4,0.5,0.6,0.7\", \"skinLumaT4\": \"71,72\"}, "
        "\"other_params\": {\"genderIsoThreshold\": \"2500\", \"outdoorIsoThreshold\": 310, "
        "\"genderFaceLumaRatioThreshold\": 0.6}, ";
    struct Row {
        const char* name;
        std::string iso;
        float row0Depouch, row5Depouch, row9Iso;
    };
    // One member above the limit of sixteen. The ISO group is then left at 0 as a whole instead of
    // getting the 1.0 of missing keys, and the read still succeeds.
    std::string seventeen = "\"iso\": {";
    for (int k = 0; k < 17; ++k) seventeen += (k ? ", " : "") + std::string("\"k") + std::to_string(k) + "\": \"2\"";
    seventeen += "}";
    // Exactly at the limit: Depouch and fifteen unknown keys make sixteen. The unknown keys count
    // toward the limit but set no value, so rows without a number still get 1.0.
    std::string sixteen = "\"iso\": {\"Depouch\": \"0.5\"";
    for (int k = 0; k < 15; ++k) sixteen += ", \"k" + std::to_string(k) + "\": \"2\"";
    sixteen += "}";
    // Gives each group its own value, 100 + f, and alternating enables, so two groups that were
    // swapped would show.
    std::string flagNodes;
    for (int f = 0; f < 10; ++f)
        flagNodes += "\"" + std::string(kFlagGroups[f]) + "\": {\"enable\": " + std::to_string(f % 2) +
                     ", \"value\": " + std::to_string(100 + f) + "}, ";
    // Number n of an ISO list goes to row n. With "0.5,0.6,0.7,0.8" row 0 gets 0.5 and row 5,
    // beyond the list, gets 1.0; the ten IsoRange numbers reach row 9 with their last one, 0.
    const Row rows[] = {
        {"missing keys give 1.0", "\"iso\": {\"IsoRange\": \"8000,6000\"}", 1, 1, 1},
        {"four numbers and six 1.0", "\"iso\": {\"Depouch\": \"0.5,0.6,0.7,0.8\", \"IsoRange\": \"9,8,7,6,5,4,3,2,1,0\"}",
         0.5f, 1, 0},
        {"seventeen members: all 0", seventeen, 0, 0, 0},
        {"sixteen members are read", sixteen, 0.5f, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        root_.writeCamera("fb_default", file(12, "\"front\": {\"snapshot\": {" + adjust + flagNodes + r.iso + "}}"));
        // These two places belong to no key of default_params. The list columns end at 36, so the
        // reader must leave eyeRetouch and column 37 of the curve as the caller set them.
        set_.originFbParam.eyeRetouch = 3;
        set_.inputMappingCurve[2][37] = 4;
        ASSERT_EQ(read(choice("imx", 0), &set_), 0);
        EXPECT_FLOAT_EQ(set_.isoAdjustRatio[0].depouchRatio, r.row0Depouch);
        EXPECT_FLOAT_EQ(set_.isoAdjustRatio[5].depouchRatio, r.row5Depouch);
        EXPECT_FLOAT_EQ(set_.isoAdjustRatio[9].iso, r.row9Iso);
        // The first index is the place in the list and the second the kind of curve, 0 for soften
        // and 1 for skinLuma. The seventh softenMin number, 0.7, is thus in [6][0] and the second
        // skinLumaT4 number, 72, in [1][1]; the list ends there, so [2][1] is 0.
        EXPECT_FLOAT_EQ(set_.attrAdjustCurve[6][0].minParamRatio, 0.7f);
        EXPECT_FLOAT_EQ(set_.attrAdjustCurve[1][1].paramT4, 72);
        EXPECT_FLOAT_EQ(set_.attrAdjustCurve[2][1].paramT4, 0);
        // The five thresholds in this generation's key order: ..., "genderIsoThreshold", then
        // "genderFaceLumaRatioThreshold".
        const float* other = &set_.otherFbParam.outdoorIsoThreshold;
        EXPECT_FLOAT_EQ(other[0], 310);
        EXPECT_FLOAT_EQ(other[3], 2500);
        EXPECT_FLOAT_EQ(other[4], 0.6f);
        EXPECT_EQ(set_.gpuCacheFrameNum, 2);  // missing key: its default
        EXPECT_EQ(set_.originFbParam.eyeRetouch, 3);
        EXPECT_EQ(set_.inputMappingCurve[2][37], 4);
        for (int f = 0; f < 10; ++f) {
            EXPECT_EQ((set_.*kFlags[f]).enable, f % 2) << kFlagGroups[f];
            EXPECT_EQ((set_.*kFlags[f]).value, 100 + f) << kFlagGroups[f];
        }
    }
}

TEST_F(FbV1Params, BackPortraitRowsAndRefusals) {
    // Five members, the most that are accepted; Extra counts although no value of it is checked.
    // The front node is there to show that camera 2 takes nothing from it.
    const std::string five =
        "\"back_portrait\": {\"snapshot\": {\"ISO\": \"8000,2.9,1e12,-1e12,nan,inf\", \"SkinSoften\": \"-2.9,30\", \"SkinWhiten\": \"4\", "
        "\"SkinStyle\": \"50\", \"Extra\": \"1\"}}, \"front\": {\"snapshot\": {\"default_params\": "
        "{\"SkinSoften\": \"30\"}}}";
    root_.writeCamera("fb_default", file(12, five));
    ASSERT_EQ(read(choice("imx", 2), &set_), 0);
    // Number n of a list goes to field n of the rows: the ISO list fills iso of rows 0 to 5 and
    // the SkinSoften list fills skinSoften of rows 0 and 1.
    EXPECT_EQ(set_.bp_params[0].iso, 8000);
    EXPECT_EQ(set_.bp_params[1].iso, 2);
    // Toward zero within the int range; beyond it the nearest end, and NaN 0.
    EXPECT_EQ(set_.bp_params[2].iso, INT32_MAX);
    EXPECT_EQ(set_.bp_params[3].iso, INT32_MIN);
    EXPECT_EQ(set_.bp_params[4].iso, 0);
    EXPECT_EQ(set_.bp_params[5].iso, INT32_MAX);
    // Cutting toward zero turns -2.9 into -2, where rounding down would give -3.
    EXPECT_EQ(set_.bp_params[0].skinSoften, -2);
    EXPECT_EQ(set_.bp_params[1].skinSoften, 30);
    EXPECT_EQ(set_.bp_params[0].skinStyle, 50);
    EXPECT_EQ(set_.originFbParam.skinSoften, 0);  // no other group on the back-portrait camera
    EXPECT_EQ(set_.bp_params[9].iso, 0);          // ten rows, the rest of the ISO list unread
    const std::vector<uint8_t> zeros(sizeof set_.isoAdjustRatio, 0);
    // The ISO group is not touched for this camera. A capture camera would have put 1.0 here for
    // the missing keys.
    EXPECT_EQ(std::memcmp(set_.isoAdjustRatio, zeros.data(), zeros.size()), 0);
    EXPECT_EQ(set_.versionId, 12);

    std::string six = five;
    // The replaced text is seven characters long, the quotes included. The old value after it then
    // belongs to "More", which makes six members in valid JSON.
    six.replace(six.find("\"Extra\""), 7, "\"Extra\": \"1\", \"More\"");
    root_.writeCamera("fb_default", file(12, six));
    // Taken after the good read above, so the refusals below must preserve real values and not
    // just zeros.
    const FaceBeautyParamSet_t before = set_;
    EXPECT_EQ(read(choice("imx", 2), &set_), -1);
    EXPECT_EQ(std::memcmp(&before, &set_, sizeof before), 0);

    struct Index {
        int camera, stream, capMode;
    };
    // Each row has one index outside its table: camera 5, where 4 is the last one used, stream 2,
    // mode 7 and a negative camera.
    for (const Index& i : {Index{5, 1, 0}, Index{0, 2, 0}, Index{0, 1, 7}, Index{-1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << i.camera << " " << i.stream << " " << i.capMode);
        fileParseInfo_t info = choice("imx", i.camera, i.capMode);
        info.stream_type = i.stream;
        LogCapture log;
        // A bad index gives -2 from the capture read, apart from the -1 of a failed file or parse.
        // The preview read below returns -1 for the same info.
        EXPECT_EQ(read(info, &set_), -2);
        EXPECT_EQ(std::memcmp(&before, &set_, sizeof before), 0);
        // The refusal is an error line, for the capture sets and the preview set alike.
        configParam_t config{"facebeauty_debug", 1, 0};
        EXPECT_EQ(BeautyParamsParseV1(&info, &config).getPreFaceBeautyParam(&set_), -1);
        EXPECT_EQ(fbtest::moduleLines(log.take(), "ERROR", "outside the name tables", false), 2);
    }
}

}  // namespace

namespace {

// The dumps follow the module logger's debug mask, whatever level the reader was given.
TEST(FbV1ParamsPrint, GroupsAtDebugLevelOnly) {
    // Starts as zeros, so a number other than 0.00 in a printed row must come from the marks set
    // below. Most marks are in the last row of their group, where a loop that ends too early would
    // lose them.
    fbv1::FaceBeautyParamSet_t set{};
    set.isoAdjustRatio[9].lipsPinkRatio = 0.25f;
    set.countryRegionRatio[2][0] = 0.75f;
    set.bp_params[9].iso = 7;
    set.otherFbParam = {300, 0.8f, 0.75f, 0.6f, 2400};
    set.bp_params[0].iso = 8000;  // the group after otherFbParam
    // The last member, 9, does not appear in the line expected for this row below.
    set.bp_params[4] = {1600, 35, 45, 9};
    set.attrAdjustCurve[6][1] = {0, 1, 65, 75, 75, 75};
    set.isoAdjustRatio[9].iso = 100;
    FaceBeautyParamSet3rd third{};
    third.wechatPlatformId = 5;
    third.GenderAdjustRatio[0][0] = 0.5f;
    third.GenderAdjustRatio[1][1] = 0.25f;
    // The level given to the reader runs against the mask on purpose: level 0 still prints while
    // the debug bit is set, and level 3 prints nothing while it is clear. Camera 2 prints the
    // back-portrait rows in place of the other groups.
    struct Row {
        int camera, level;
        bool debug;  // the module's debug bit
        int isoLines, bpLines;
    };
    for (const Row& r : {Row{0, 0, true, 1, 0}, Row{2, 0, true, 0, 1}, Row{0, 3, false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << r.camera << " " << r.level);
        fileParseInfo_t info{};
        info.camera_type = r.camera;
        configParam_t config{"facebeauty_debug", r.level, 0};
        LogMasksOn masks;
        // Must follow LogMasksOn, which would otherwise switch the bit on again.
        if (!r.debug) g_dizInterfaceLogInfo.mask[0][DIZ_LOG_DEBUG] &= ~diztag::ALGO_FACEBEAUTY.id;
        LogCapture log;
        BeautyParamsParseV1 parser(&info, &config);
        parser.printBeautyParam(&set);
        parser.printBeautyParam3rd(&third);
        const auto lines = log.take();
        // Whole rows, each under its own group's title with its own record's values and no more.
        std::string zeros36;
        // Thirty-six zeros after the 0.75 make the 37 columns of a printed country row.
        for (int k = 0; k < 36; ++k) zeros36 += " 0.00";
        for (const std::string& row :
             {std::string("otherFbParam: 300.00 0.80 0.75 0.60 2400.00"),
              std::string("attrAdjustCurve[6][1]: 0.00 1.00 65.00 75.00 75.00 75.00"),
              std::string("isoAdjustRatio[9]: 100.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.25 0.00 0.00 0.00 0.00"),
              "countryRegionRatio[2]: 0.75" + zeros36})
            EXPECT_EQ(fbtest::moduleLines(lines, "DEBUG", row), r.isoLines) << row;
        // Every row of every group, once; the other-app set adds rows of its own under four titles.
        struct Group {
            const char* title;
            int rows, thirdRows;
        };
        // The attrAdjustCurve rows are seven times two. The other-application set prints whatever
        // the camera is: countryRegionRatio has 3 + 3 = 6 lines for camera 0, only its own 3 for
        // camera 2, and none once the debug bit is off.
        for (const Group& g : {Group{"originFbParam:", 1, 1}, Group{"inputFbParamScale:", 1, 1},
                               Group{"raceAdjustRatio[", 4, 0}, Group{"ageGenderRegionAdjustRatio[", 7, 0},
                               Group{"attrAdjustCurve[", 14, 0}, Group{"countryRegionRatio[", 3, 3},
                               Group{"inputMappingCurve[", 4, 4}, Group{"isoAdjustRatio[", 10, 0}}) {
            int n = 0;
            for (const LogLine& l : lines) {
                const std::optional<std::string> m = l.priority == ANDROID_LOG_DEBUG ? messageAt(l.text) : std::nullopt;
                // A match at position 0 means that the message starts with the title, so a title
                // inside another line is not counted.
                n += m && m->rfind(g.title, 0) == 0 ? 1 : 0;
            }
            EXPECT_EQ(n, g.rows * r.isoLines + (r.debug ? g.thirdRows : 0)) << g.title;
        }
        EXPECT_EQ(fbtest::countLogged(lines, "bp_params[9], iso: 7, skinSoften:0, skinWhiten: 0"), r.bpLines);
        EXPECT_EQ(fbtest::moduleLines(lines, "DEBUG", "bp_params[4], iso: 1600, skinSoften:35, skinWhiten: 45\n"),
                  r.bpLines);
        // The ten rows and no more.
        int bpRows = 0;
        for (const LogLine& l : lines) {
            const std::optional<std::string> m = l.priority == ANDROID_LOG_DEBUG ? messageAt(l.text) : std::nullopt;
            bpRows += m && m->rfind("bp_params[", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(bpRows, 10 * r.bpLines);
        EXPECT_EQ(fbtest::moduleLines(lines, "DEBUG", "wechatPlatformId:5\n"), r.debug ? 1 : 0);
        // Both gender rows of the other-app set.
        EXPECT_EQ(fbtest::moduleLines(lines, "DEBUG", "GenderAdjustRatio[0]: 0.50 0.00", false), r.debug ? 1 : 0);
        EXPECT_EQ(fbtest::moduleLines(lines, "DEBUG", "GenderAdjustRatio[1]: 0.00 0.25", false), r.debug ? 1 : 0);
    }
}

}  // namespace

namespace {

// The preview set: three keys of twenty numbers packed at the front of the set, the ISO rows 0, the
// ids and eight flags; the node falls back from rear_self to front, then to the common mode.
TEST_F(FbV1Params, PreviewSetPacksItsKeysAndTouchesNothingElse) {
    // The lists are shorter and longer than twenty on purpose: three numbers, one number and
    // twenty-two. Places without a number become 0, and 61 and 62 are dropped.
    const std::string preview =
        "\"commonMode\": {\"front\": {\"snapshot\": {\"default_params\": {\"SkinSoften\": \"1,2,3\", \"SkinWhiten\": "
        "\"21\", \"SoftenSharp\": \"41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62\"}, "
        "\"feature_flag\": {\"enable\": 1, \"value\": 24}, \"morphType_flag\": {\"enable\": 1, \"value\": 2}}}}";
    root_.writeCamera("fb_default", file(12, preview, 1));
    struct Row {
        int camera, capMode;
        bool found;
    };
    // Camera 4 finds the node by way of front, and with mode 3 by way of the common mode as well.
    // Camera 1 finds nothing in either mode; that is no error here, as the read returns 0 and the
    // packed floats and the feature pair become 0.
    for (const Row& r : {Row{0, 0, true}, Row{4, 0, true}, Row{4, 3, true}, Row{1, 3, false}}) {
        FaceBeautyParamSet_t set;
        // The pattern separates the two outcomes checked below: members that the preview read
        // clears become 0, members it doesn't own keep 0x11 in each byte.
        std::memset(&set, 0x11, sizeof set);
        const FaceBeautyParamSet_t before = set;
        fileParseInfo_t info = choice("imx", r.camera, r.capMode);
        configParam_t config{"facebeauty_debug", 2, 0};
        BeautyParamsParseV1 parser(&info, &config);
        ASSERT_EQ(parser.getPreFaceBeautyParam(&set), 0);
        // Number n of key k is at float 20 * k + n, which runs past originFbParam into the members
        // after it, hence the plain float pointer.
        const float* packed = reinterpret_cast<const float*>(&set.originFbParam);
        const float want[] = {1, 2, 3, 0, 21, 0, 41, 60, 0};
        // Places to go with want: 3 and 21 lie just behind the short lists and must be 0, 39 is
        // the end of the second key's part, and 59 holds the twentieth number of the third key,
        // 60.
        const int at[] = {0, 1, 2, 3, 20, 21, 40, 59, 39};
        for (size_t k = 0; k < std::size(at); ++k)
            EXPECT_FLOAT_EQ(packed[at[k]], r.found ? want[k] : 0.0f) << r.camera << " " << r.capMode << " " << at[k];
        EXPECT_FLOAT_EQ(set.inputFbParamScale[22], before.inputFbParamScale[22]);  // past the sixty floats
        EXPECT_FLOAT_EQ(set.isoAdjustRatio[9].softenPoint2Y, 0.0f);
        EXPECT_EQ(set.versionId, 12);
        EXPECT_EQ(set.platFormId, 1);
        EXPECT_EQ(set.featureFlag.value, r.found ? 24 : 0);
        // The seven flags after the feature pair are cleared, the last two kept.
        for (int f = 1; f < 10; ++f) {
            // The file sets morphType_flag to 1 and 2, but the preview read does not take it:
            // groups 8 and 9 keep what the caller had.
            const FlagData_t want = f < 8 ? FlagData_t{0, 0} : before.*kFlags[f];
            EXPECT_EQ((set.*kFlags[f]).enable, want.enable) << kFlagGroups[f];
            EXPECT_EQ((set.*kFlags[f]).value, want.value) << kFlagGroups[f];
        }
        EXPECT_EQ(std::memcmp(&set.bp_params, &before.bp_params, sizeof(set.bp_params)), 0);
        EXPECT_EQ(std::memcmp(set.countryRegionRatio, before.countryRegionRatio, sizeof(set.countryRegionRatio)), 0);
        EXPECT_EQ(set.gpuCacheFrameNum, before.gpuCacheFrameNum);
    }
    root_.writeCamera("fb_default", "not json");
    FaceBeautyParamSet_t set;
    std::memset(&set, 0x11, sizeof set);
    const FaceBeautyParamSet_t before = set;
    fileParseInfo_t info = choice("imx", 0);
    // The parser accepts a null config for this read, and the failure is still reported by the
    // return value.
    BeautyParamsParseV1 parser(&info, nullptr);
    EXPECT_EQ(parser.getPreFaceBeautyParam(&set), -1);
    EXPECT_EQ(std::memcmp(&set, &before, sizeof set), 0);
}

// The other-application set: sixteen keys read, the first eleven placed; rear_self reads front; a
// missing camera object or node leaves the set untouched.
TEST_F(FbV1Params, OtherApplicationSetOfSixteenKeys) {
    // Twelve numbers for the first key, one more than there are places in its column. MakeUp has a
    // single number and is the eleventh key placed.
    const std::string keys =
        "\"Depouch\": \"1,2,3,4,5,6,7,8,9,10,11,12\", \"MakeUp\": \"50\", \"StretchFace\": \"77\"";
    // The back object has a platform but no snapshot, and back_portrait is absent, which gives two
    // different refusals below.
    root_.writeCamera("fb_default",
                      file(12, "\"wechat\": {\"wechat_platform\": 3, \"snapshot\": {" + keys +
                                   "}}, \"front\": {\"wechat_platform\": 6, \"snapshot\": {" + keys +
                                   "}}, \"back\": {\"wechat_platform\": 1}"));
    struct Row {
        int camera;
        int result, platform;
        const char* word;
        const char* line;  // the platform line, or the refusal's last line
    };
    LogMasksOn masks;
    // Camera 4 takes the front object, platform 6. Camera 1 gets as far as its platform and fails
    // at the missing node; camera 2 fails at the platform already.
    for (const Row& r : {Row{3, 0, 3, "DEBUG", "wechat_platFormId: 3"}, Row{4, 0, 6, "DEBUG", "wechat_platFormId: 6"},
                         Row{1, -1, 0, "ERROR", "parseParams failed!"},
                         Row{2, -1, 0, "ERROR", "parse PlatFormId failed!"}}) {
        FaceBeautyParamSet3rd set;
        std::memset(&set, 0x11, sizeof set);
        const FaceBeautyParamSet3rd before = set;
        fileParseInfo_t info = choice("imx", r.camera);
        configParam_t config{"facebeauty_debug", 2, 0};
        BeautyParamsParseV1 parser(&info, &config);
        LogCapture log;
        ASSERT_EQ(parser.getPreFaceBeautyParam3rd(&set), r.result) << r.camera;
        EXPECT_EQ(fbtest::moduleLines(log.take(), r.word, r.line), 1) << r.camera;
        if (r.result != 0) {
            // For camera 1 a platform of 1 was in the file, so this also shows that the platform
            // is not stored before the node has been read.
            EXPECT_EQ(std::memcmp(&set, &before, sizeof set), 0) << r.camera;
            continue;
        }
        EXPECT_EQ(set.wechatPlatformId, r.platform);
        // Number n of the first key's list lands in its place of the first column.
        const float column[11] = {set.originFbParam[0],         set.inputFbParamScale[0],   set.inputMappingCurve[0][0],
                                  set.inputMappingCurve[1][0],  set.inputMappingCurve[2][0], set.inputMappingCurve[3][0],
                                  set.countryRegionRatio[0][0], set.countryRegionRatio[1][0],
                                  set.countryRegionRatio[2][0], set.GenderAdjustRatio[0][0], set.GenderAdjustRatio[1][0]};
        for (int n = 0; n < 11; ++n) EXPECT_FLOAT_EQ(column[n], n + 1.0f) << n;  // the twelfth number has no place
        // MakeUp is column 10. Its only number goes to the origin row, and the last gender row of
        // that column gets 0 for the missing one.
        EXPECT_FLOAT_EQ(set.originFbParam[10], 50.0f);
        EXPECT_FLOAT_EQ(set.GenderAdjustRatio[1][10], 0.0f);
    }
    // A file that is no document: refused, the set untouched.
    root_.writeCamera("fb_default", "not json");
    FaceBeautyParamSet3rd set;
    std::memset(&set, 0x11, sizeof set);
    const FaceBeautyParamSet3rd before = set;
    fileParseInfo_t info = choice("imx", 3);
    EXPECT_EQ(BeautyParamsParseV1(&info, nullptr).getPreFaceBeautyParam3rd(&set), -1);
    EXPECT_EQ(std::memcmp(&set, &before, sizeof set), 0);
}

}  // namespace
