// The parameter files: the sample file equals the built-in set table by table, the file choice,
// the node fallback, the failures that keep the caller's set, the preview and other-app parses and
// the number lists.
#include <json.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "facebeauty/v0/AiFaceBeauty/FaceBeautyParam.h"
#include "facebeauty/v0/AiFaceBeauty/FbDefaultSets.h"
#include "fb_fixture.h"

namespace {

using fbtest::FbRoot;
namespace fs = std::filesystem;

// Text with the first occurrence of from replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // Fails the test when the text is absent, so a change to the sample file cannot quietly turn
    // an edited case into a plain copy of the sample.
    EXPECT_NE(at, std::string::npos) << from;
    // Calling replace at npos would throw std::out_of_range, so a miss returns the text unchanged
    // after the failure is recorded.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Describes which file and node a parser reads. The file is the folder plus "fb_" plus the sensor
// name. In these tests camera 0 reads "front", 2 the back-portrait group and 3 the "wechat"
// object, and for camera 0 stream 0 reads "preview" and stream 1 "snapshot". A capmode other than
// 0 asks for a mode's own node first.
fileParseInfo_t info(const char* sensor, int camera, int stream = 1, int capmode = 0) {
    fileParseInfo_t f;
    // Zeroes the fields not set below, so the project name is empty and the region is 0 unless a
    // test fills them in.
    std::memset(&f, 0, sizeof f);
    // The folder has to end with a slash, because the file name is appended to it directly.
    std::snprintf(f.fb_param_xml_path, sizeof f.fb_param_xml_path, "/odm/etc/camera/");
    std::snprintf(f.sensor_name, sizeof f.sensor_name, "%s", sensor);
    f.camera_type = camera;
    f.stream_type = stream;
    f.capmode_type = capmode;
    return f;
}

// The set a handle holds after its parse: the built-in set, then the file.
struct Parsed {
    int result;
    FaceBeautyParamSet_t set;
};
// Runs one whole capture parse and prints the result. A failing parse is not asserted here: the
// caller checks result and compares the set.
Parsed parse(const fileParseInfo_t& f, int level = 2) {
    Parsed p{};
    // Filling the set first lets a test tell a failed parse, which leaves these values, from a
    // successful one, which replaces them even with zeros for keys the file lacks.
    facebeauty::fillDefaultParamSet(&p.set);
    // The parser takes a pointer to a description that is not const, so it gets its own copy.
    fileParseInfo_t copy = f;
    // The second member is the log level, which decides the lines a test can count.
    configParam_t config{"facebeauty_debug", level, 0};
    BeautyParamsParse parser(&copy, &config);
    p.result = parser.getFacebeautyParam(&p.set);
    parser.printBeautyParam(&p.set);
    return p;
}

FaceBeautyParamSet_t defaults() {
    // The struct starts uninitialised, so the byte comparisons rely on the fill reaching
    // everything they compare.
    FaceBeautyParamSet_t d;
    facebeauty::fillDefaultParamSet(&d);
    return d;
}

// A macro and not a function, so that the failure message can name the table through #field. It
// compares bytes, which means the floats must be identical and not merely close.
#define EXPECT_SAME_TABLE(a, b, field) EXPECT_EQ(0, std::memcmp(&(a).field, &(b).field, sizeof((a).field))) << #field

// The ten tables are compared one by one so that a failure names the table. A table added to the
// struct before versionId needs its own line here, or a difference in it goes unnoticed.
void expectSameSet(const FaceBeautyParamSet_t& a, const FaceBeautyParamSet_t& b) {
    EXPECT_SAME_TABLE(a, b, originFbParam);
    EXPECT_SAME_TABLE(a, b, inputFbParamScale);
    EXPECT_SAME_TABLE(a, b, raceAdjustRatio);
    EXPECT_SAME_TABLE(a, b, ageGenderRegionAdjustRatio);
    EXPECT_SAME_TABLE(a, b, attrAdjustCurve);
    EXPECT_SAME_TABLE(a, b, otherFbParam);
    EXPECT_SAME_TABLE(a, b, bp_params);
    EXPECT_SAME_TABLE(a, b, countryRegionRatio);
    EXPECT_SAME_TABLE(a, b, inputMappingCurve);
    EXPECT_SAME_TABLE(a, b, isoAdjustRatio);
    // Covers everything from versionId to the end of the struct in one comparison, so the result
    // depends on that member's place in the struct. Header words or flags added after it are
    // included without a change here.
    EXPECT_EQ(0, std::memcmp(&a.versionId, &b.versionId,
                             sizeof(FaceBeautyParamSet_t) - offsetof(FaceBeautyParamSet_t, versionId)))
        << "header words and flags";
}

TEST(FbParams, SampleFileEqualsTheBuiltInSetOnEveryCameraNode) {
    FbRoot root;
    root.writeCamera("fb_default", fbtest::fixture("fb_default"));
    const FaceBeautyParamSet_t d = defaults();
    for (int camera : {0, 1}) {
        SCOPED_TRACE(camera);
        // An empty sensor name leads to fb_default. Level 4 also sends the whole set through the
        // verbose printing.
        const Parsed p = parse(info("", camera), 4);
        ASSERT_EQ(p.result, 0);
        expectSameSet(p.set, d);
    }
    // Spot values of the built-in set the tables above rely on.
    EXPECT_FLOAT_EQ(d.ageGenderRegionAdjustRatio[4][kFbMakeUp], 0.2f);
    EXPECT_FLOAT_EQ(d.inputMappingCurve[3].value[kFbShadow], 80.0f);
    EXPECT_EQ(d.bp_params[1].skinSoften, 30);
    EXPECT_FLOAT_EQ(d.isoAdjustRatio[9].iso, 0.0f);
    // The back-portrait rows {iso, soften, whiten, style}; the ISO rows share the thresholds.
    const int32_t backPortrait[10][4] = {{8000, 25, 0, 50}, {6000, 30, 0, 50}, {4000, 35, 0, 50}, {3200, 35, 0, 50},
                                         {2400, 35, 0, 50}, {1600, 35, 0, 50}, {1000, 30, 0, 50}, {400, 25, 0, 50},
                                         {200, 25, 0, 50},  {0, 25, 0, 50}};
    for (int i = 0; i < 10; ++i) {
        const FbBackPortraitParam& b = d.bp_params[i];
        // Comparing whole rows as vectors prints all four numbers when one of them differs.
        EXPECT_EQ((std::vector<int32_t>{b.iso, b.skinSoften, b.skinWhiten, b.skinStyle}),
                  std::vector<int32_t>(std::begin(backPortrait[i]), std::end(backPortrait[i])))
            << "back-portrait row " << i;
        EXPECT_FLOAT_EQ(d.isoAdjustRatio[i].iso, float(backPortrait[i][0])) << "ISO row " << i;
    }
}

TEST(FbParams, FileChoiceFallbackAndFailuresThatKeepTheSet) {
    FbRoot root;
    const std::string sample = fbtest::fixture("fb_default");
    root.writeCamera("fb_default", sample);
    // The copies differ from the sample in the version id alone, so the id in the parsed set tells
    // which file was read.
    root.writeCamera("fb_imx586", replaced(sample, "\"facebeauty_version_id\": 12", "\"facebeauty_version_id\": 10"));
    EXPECT_EQ(parse(info("imx586", 0)).set.versionId, 10);
    // There is no file for this sensor, so the id 12 of fb_default comes back.
    EXPECT_EQ(parse(info("imx999", 0)).set.versionId, 12);
    // The folder and sensor line is verbose: a logger at level 4 shows it, one at 3 does not.
    for (const auto& [level, lines] : {std::pair{4, 1}, {3, 0}}) {
        LogCapture log;
        parse(info("imx586", 0), level);
        EXPECT_EQ(fbtest::countLogged(log.take(), "]: paramsFileDir: /odm/etc/camera/, sensor_name: imx586",
                                      ANDROID_LOG_VERBOSE),
                  lines)
            << level;
    }
    // A sensor name that leaves the folder is refused: fb_default is read.
    fs::create_directories(root.camera("fb_sub"));
    // Both target files really exist, with ids 9 and 8. Getting 12 therefore means the name was
    // refused, not that a file was missing.
    root.write(root.camera("fb_sub/x"), replaced(sample, "\"facebeauty_version_id\": 12", "\"facebeauty_version_id\": 9"));
    root.write(root.camera("fb_up"), replaced(sample, "\"facebeauty_version_id\": 12", "\"facebeauty_version_id\": 8"));
    for (const char* sensor : {"sub/x", "../camera/fb_up"}) EXPECT_EQ(parse(info(sensor, 0)).set.versionId, 12) << sensor;

    // Mode level on: a mode without its node reads "commonMode"; without the flag no fallback.
    const std::string modeFile = "{\"support_mode_param_flag\": 1, \"commonMode\": {\"front\": {\"snapshot\": "
                                 "{\"default_params\": {\"SkinSoften\": \"40\"}, \"feature_flag\": {\"enable\": 3}}}}}";
    root.writeCamera("fb_modes", modeFile);
    // Captures from here to the end of the test. Each take() empties it, and the parses between
    // two calls share one batch of lines.
    LogCapture log;
    // Capture mode 2 has no node in this file, so the parse has to fall back. Level 3 is needed
    // because the lines about missing keys are logged from that level on.
    Parsed p = parse(info("modes", 0, 1, 2), 3);
    ASSERT_EQ(p.result, 0);
    // Absent members and groups read 0; absent header words and keys are logged.
    EXPECT_EQ(p.set.featureFlag.enable, 3);
    EXPECT_EQ(p.set.featureFlag.value, 0);
    EXPECT_EQ(p.set.softenType_flag.enable, 0);
    EXPECT_EQ(p.set.softenType_flag.value, 0);
    const auto absent = log.take();
    EXPECT_EQ(fbtest::stageLines(absent, "json_object 'facebeauty_version_id' is null"), 1);
    // The exact number of missing keys is checked in ParseLinesAtTheirLevels. Here it matters that
    // the count of these lines equals the count of "is null" messages.
    const int missingKeys = fbtest::countLogged(absent, "[str2nums]");
    EXPECT_GE(missingKeys, 1);
    EXPECT_EQ(fbtest::countLogged(absent, "]:  fb json str is null, return"), missingKeys);
    // The numbers of a key's list go to different tables: the first is the base strength, the
    // second the input scale. "40" has one number, so the strength is 40 and the scale stays 0.
    EXPECT_FLOAT_EQ(p.set.originFbParam.value[kFbSkinSoften], 40.0f);
    EXPECT_FLOAT_EQ(p.set.inputFbParamScale[kFbSkinSoften], 0.0f);  // a short list leaves 0
    EXPECT_FLOAT_EQ(p.set.isoAdjustRatio[3].iso, 1.0f);              // no "iso" group: 1.0
    // This header word falls back to 2 when it is absent, while the nine words below fall back to
    // 0.
    EXPECT_EQ(p.set.gpuCacheFrameNum, 2);
    EXPECT_EQ((std::vector<int32_t>{p.set.versionId, p.set.platFormId, p.set.video_allfeature_flag,
                                    p.set.contourOptiFlag, p.set.useAiDeblemishFlagIN, p.set.useBeautyBodyLibIN,
                                    p.set.aiMakeUpVersion, p.set.faceInfoVersion, p.set.faceInfoSdParallel}),
              std::vector<int32_t>(9, 0));
    // A second parse by the same parser starts from zero again, not from the first file's numbers.
    {
        root.writeCamera("fb_again", "{\"front\": {\"snapshot\": {\"default_params\": {\"SkinSoften\": \"40,5\"}}}}");
        // The parser object is kept across both parses while the file changes under it.
        fileParseInfo_t again = info("again", 0);
        configParam_t config{"facebeauty_debug", 2, 0};
        BeautyParamsParse parser(&again, &config);
        FaceBeautyParamSet_t set = defaults();
        ASSERT_EQ(parser.getFacebeautyParam(&set), 0);
        // "40,5" has a second number, so the scale becomes 5, a value the next parse must not
        // keep.
        EXPECT_FLOAT_EQ(set.inputFbParamScale[kFbSkinSoften], 5.0f);
        // Same path, new content: the file is read again on each parse, and the shorter list must
        // bring the scale back to 0.
        root.writeCamera("fb_again", "{\"front\": {\"snapshot\": {\"default_params\": {\"SkinSoften\": \"41\"}}}}");
        ASSERT_EQ(parser.getFacebeautyParam(&set), 0);
        EXPECT_FLOAT_EQ(set.originFbParam.value[kFbSkinSoften], 41.0f);
        EXPECT_FLOAT_EQ(set.inputFbParamScale[kFbSkinSoften], 0.0f);
    }
    // Renaming the flag removes it. The mode still has no node, but "commonMode" is not consulted
    // now, so the strength is 0 and neither the file's 40 nor the built-in 30.
    root.writeCamera("fb_nomode", replaced(modeFile, "\"support_mode_param_flag\": 1", "\"x\": 1"));
    p = parse(info("nomode", 0, 1, 2));
    EXPECT_FLOAT_EQ(p.set.originFbParam.value[kFbSkinSoften], 0.0f);

    // Back portrait: only bp_params and the header words carry file values; 25.9 is 25.
    std::string bp = replaced(sample, "\"SkinSoften\": \"25,30", "\"SkinSoften\": \"25.9,30");
    bp = replaced(replaced(bp, "\"SkinWhiten\": \"0,", "\"SkinWhiten\": \"5,"),
                 "\"ISO\": \"8000,6000,4000,3200,2400,1600,1000,400,200,0\"",
                 "\"ISO\": \"8000,6000,4000,3200,2400,1600,1000,400,200,7\"");
    root.writeCamera("fb_bp", bp);
    p = parse(info("bp", 2));
    ASSERT_EQ(p.result, 0);
    // Each row {ISO, soften, whiten, style} from its own list.
    for (const auto& [row, want] : {std::pair{0, std::vector<int32_t>{8000, 25, 5, 50}},
                                    std::pair{9, std::vector<int32_t>{7, 25, 0, 50}}}) {
        const FbBackPortraitParam& b = p.set.bp_params[row];
        EXPECT_EQ((std::vector<int32_t>{b.iso, b.skinSoften, b.skinWhiten, b.skinStyle}), want) << row;
    }
    EXPECT_FLOAT_EQ(p.set.originFbParam.value[kFbDeblemish], 0.0f);
    // Five members are still read; six are refused (below).
    root.writeCamera("fb_bp5", replaced(sample, "\"SkinStyle\": \"50,50", "\"A\": \"1\", \"SkinStyle\": \"50,50"));
    p = parse(info("bp5", 2));
    ASSERT_EQ(p.result, 0);
    // The unknown member "A" is ignored and the style is still found by its own key.
    EXPECT_EQ(p.set.bp_params[0].skinStyle, 50);

    struct Failing {
        // Used both as the ending of the file name and as the sensor name, so the parser picks
        // exactly this file.
        const char* name;
        std::string text;
        int camera;
    };
    // The first row breaks off in the middle of the JSON, and the other two are valid JSON with
    // too many members. Camera 2 is needed for the portrait group, since camera 0 does not read
    // it.
    const Failing failing[] = {
        {"malformed", "{\"facebeauty_version_id\": 12, \"front\": ", 0},
        {"bp6", replaced(sample, "\"SkinStyle\": \"50,50", "\"A\": \"1\", \"B\": \"2\", \"SkinStyle\": \"50,50"), 2},
        // Seventeen ISO keys would zero every ISO-corrected strength: refused as a whole.
        {"iso17", replaced(sample, "\"IsoRange\":", "\"x1\": \"1\", \"x2\": \"2\", \"IsoRange\":"), 0},
    };
    const FaceBeautyParamSet_t d = defaults();
    // Paired with the failing rows by index, so both lists must keep the same order. The entries
    // are patterns, which lets the member counts in the messages vary.
    const std::vector<std::vector<std::string>> failLines = {
        {"json file open parse failed!!!", "parse_fb_params failed!!! ret = -1"},
        {"paramTypeLength more than BP_FB_PARAM_DEFAULT_MAX_LENGTH: [0-9]+", "parseParams failed!",
         "parse_fb_params failed!!! ret = -2"},
        {"isoParamLength more than FB_PARAM_ADJUST_MAX_LENGTH: [0-9]+", "parseParams failed!",
         "parse_fb_params failed!!! ret = -2"},
    };
    for (size_t i = 0; i < std::size(failing); ++i) {
        const Failing& f = failing[i];
        SCOPED_TRACE(f.name);
        root.writeCamera(std::string("fb_") + f.name, f.text);
        p = parse(info(f.name, f.camera));
        // The caller gets -1 whatever went wrong. The stage is visible in the logged code alone:
        // -1 for the JSON, -2 for a refused group, -3 for the path.
        EXPECT_EQ(p.result, -1);
        // A refused file must leave no trace, including values the parser had read before it met
        // the group that is too long.
        expectSameSet(p.set, d);
        // Emptying the capture in each round keeps the lines of one failing file out of the counts
        // of the next.
        const auto lines = log.take();
        for (const std::string& line : failLines[i]) EXPECT_EQ(fbtest::stageLines(lines, line), 1) << line;
    }
    // No folder: -1 and the set untouched.
    fileParseInfo_t missing = info("", 0);
    // This folder is not created under the test root, so neither a sensor file nor fb_default can
    // be found.
    std::snprintf(missing.fb_param_xml_path, sizeof missing.fb_param_xml_path, "/odm/etc/none/");
    p = parse(missing);
    EXPECT_EQ(p.result, -1);
    expectSameSet(p.set, d);
    EXPECT_EQ(fbtest::stageLines(log.take(), "getFbFilePath failed!!! ret = -3"), 1);
    // A path that would not fit the 256-byte buffer is refused, not read cut short: the sensor's
    // file past the end (the default would fit), and the default past the end.
    struct LongPath {
        size_t folder;  // characters of the folder, "/" included
        const char* sensor;
    };
    // In the first row 240 + "fb_" + 27 characters is 270, too long, while 240 + "fb_default" is
    // 250 and would fit. In the second row the sensor name leaves the folder and is refused, and
    // the default itself needs 250 + 10 = 260.
    for (const LongPath& l : {LongPath{240, "imx586abcdefghijklmnopqrstu"}, LongPath{250, "../imx586"}}) {
        SCOPED_TRACE(l.folder);
        // "/odm/etc/camera/" has 16 characters and the closing slash is one more, so folder - 17
        // letters give the wanted length: 240 needs 223.
        const std::string folder = "/odm/etc/camera/" + std::string(l.folder - 17, 'd') + "/";
        ASSERT_EQ(folder.size(), l.folder);
        // Cutting the first 16 characters leaves the part below the camera folder, which is what
        // root.camera() expects.
        fs::create_directories(root.camera(folder.substr(16)));
        // A valid default lies in the long folder, so a parser that fell back to it or read it
        // some other way would succeed and be noticed.
        root.write(root.camera(folder.substr(16) + "fb_default"), sample);
        fileParseInfo_t longer = info(l.sensor, 0);
        std::snprintf(longer.fb_param_xml_path, sizeof longer.fb_param_xml_path, "%s", folder.c_str());
        p = parse(longer);
        EXPECT_EQ(p.result, -1);
        expectSameSet(p.set, d);
        const auto lines = log.take();
        EXPECT_EQ(fbtest::stageLines(lines, "parameter file path too long"), 1);
        EXPECT_EQ(fbtest::stageLines(lines, "getFbFilePath failed!!! ret = -3"), 1);
        // No line about a failed JSON parse means that the refusal came before a file was opened.
        EXPECT_EQ(fbtest::stageLines(lines, "json file open parse failed!!!"), 0);
    }
    // No file description: logged, and every parse fails.
    {
        configParam_t config{"facebeauty_debug", 2, 0};
        // Building a parser without a description is allowed. The parse is what reports the
        // failure, and the set stays as it was.
        BeautyParamsParse parser(nullptr, &config);
        FaceBeautyParamSet_t set = defaults();
        EXPECT_EQ(parser.getFacebeautyParam(&set), -1);
        expectSameSet(set, d);
    }
    EXPECT_EQ(fbtest::stageLines(log.take(), "fileParseInfo_ptr is NULL!!!"), 1);
}

TEST(FbParams, PreviewAndOtherAppParses) {
    FbRoot root;
    const std::string sample = fbtest::fixture("fb_default");
    root.writeCamera("fb_default", sample);
    configParam_t config{"facebeauty_debug", 4, 0};

    // Preview: only the three CPU features, ISO rows 0, the other fields the caller's.
    FaceBeautyParamSet_t set;
    // Marks every byte with a pattern, so a field the preview parse leaves alone can be told from
    // one it sets to 0.
    std::memset(&set, 0x11, sizeof set);
    // The third argument is the stream, and 0 selects the preview node.
    fileParseInfo_t f = info("", 0, 0);
    {
        BeautyParamsParse parser(&f, &config);
        ASSERT_EQ(parser.getPreFaceBeautyParam(&set), 0);
    }
    EXPECT_FLOAT_EQ(set.originFbParam.value[kFbSkinSoften], 30.0f);
    EXPECT_FLOAT_EQ(set.ageGenderRegionAdjustRatio[1][kFbSkinSoften], 0.4f);
    // The marker bytes would not read as 0, so the preview parse really wrote this row.
    EXPECT_FLOAT_EQ(set.isoAdjustRatio[0].iso, 0.0f);
    EXPECT_EQ(set.versionId, 12);
    FaceBeautyParamSet_t marked;
    std::memset(&marked, 0x11, sizeof marked);
    // Deblemish is not one of the preview features. Its four bytes, one float, must still hold the
    // caller's pattern.
    EXPECT_EQ(0, std::memcmp(&set.originFbParam.value[kFbDeblemish], &marked.originFbParam.value[kFbDeblemish], 4));
    // The five other flag pairs come from the preview record, which never reads them.
    for (const FlagData_t* flag : {&set.softenType_flag, &set.whitenType_flag, &set.skinwhiten_colortemperature_flag,
                                   &set.aiDeblemishRatio_flag, &set.aiDeblemishFunction_flag}) {
        EXPECT_EQ(flag->enable, 0);
        EXPECT_EQ(flag->value, 0);
    }
    // Preview nodes: without the mode flag "front.preview"; a mode without its node reads
    // "commonMode.front.preview", also with the flag off.
    struct PreviewNode {
        const char* sensor;
        std::string text;
        int capmode;
        float soften;
    };
    // The two strengths differ from each other and from the built-in 30, so the number tells which
    // node was read. The second file has no mode flag and still falls back, while the capture
    // parse of "fb_nomode" does not.
    const PreviewNode nodes[] = {
        {"pv_flat", "{\"front\": {\"preview\": {\"default_params\": {\"SkinSoften\": \"33\"}}}}", 0, 33.0f},
        {"pv_common", "{\"commonMode\": {\"front\": {\"preview\": {\"default_params\": {\"SkinSoften\": \"34\"}}}}}",
         2, 34.0f},
    };
    for (const PreviewNode& n : nodes) {
        SCOPED_TRACE(n.sensor);
        root.writeCamera(std::string("fb_") + n.sensor, n.text);
        fileParseInfo_t pf = info(n.sensor, 0, 0, n.capmode);
        BeautyParamsParse parser(&pf, &config);
        // Starts from the built-in strength of 30, so the expected 33 or 34 can come from the file
        // alone.
        FaceBeautyParamSet_t ps = defaults();
        ASSERT_EQ(parser.getPreFaceBeautyParam(&ps), 0);
        EXPECT_FLOAT_EQ(ps.originFbParam.value[kFbSkinSoften], n.soften);
    }
    // A file that is not JSON: -1 and the set untouched.
    {
        root.writeCamera("fb_pv_malformed", "{\"front\": ");
        fileParseInfo_t pf = info("pv_malformed", 0, 0);
        FaceBeautyParamSet_t ps = defaults();
        LogCapture log;
        {
            // The inner block destroys the parser before the lines are taken, so its closing lines
            // belong to this capture.
            BeautyParamsParse parser(&pf, &config);
            EXPECT_EQ(parser.getPreFaceBeautyParam(&ps), -1);
        }
        expectSameSet(ps, defaults());
        const auto lines = log.take();
        for (const char* line : {"]: json file open parse failed!!!", "]: parse_fb_params failed!!! ret = -1"})
            EXPECT_EQ(fbtest::countLogged(lines, line), 1) << line;
    }

    // Other app: the sample's "wechat" object equals the built-in other-app set.
    FaceBeautyParamSet3rd third{}, builtIn{};
    facebeauty::fillDefaultParamSet3rd(&builtIn);
    // Camera 3 selects the "wechat" object.
    f = info("", 3);
    {
        BeautyParamsParse parser(&f, &config);
        ASSERT_EQ(parser.getPreFaceBeautyParam3rd(&third), 0);
        parser.printBeautyParam3rd(&third);
    }
    EXPECT_EQ(0, std::memcmp(&third, &builtIn, sizeof third));
    // Without "wechat_platform" the platform id is 0.
    root.writeCamera("fb_noplatform", replaced(sample, "\"wechat_platform\": 1,", ""));
    f = info("noplatform", 3);
    {
        BeautyParamsParse parser(&f, &config);
        // Set to 7 first, so that the 0 must have been written by the parse and is not a value
        // that happened to be there.
        third.wechatPlatformId = 7;
        ASSERT_EQ(parser.getPreFaceBeautyParam3rd(&third), 0);
        EXPECT_EQ(third.wechatPlatformId, 0);
    }
    // A file without the camera's object, or without its stream node: -1, set untouched.
    struct Failing {
        const char* sensor;
        std::string text;
        std::vector<std::string> lines;
    };
    // The rows fail at successive steps: the JSON itself, then the missing object that holds the
    // platform id, then the missing stream node. In the last row a new "wechat" object with just
    // the platform is put in front and the old content is renamed to "old", which keeps the JSON
    // valid.
    const Failing failing[] = {
        {"malformed", "{\"wechat\": ", {"]: json file open parse failed!!!", "]: parse_fb_params failed!!! ret = -1"}},
        {"nowechat", replaced(sample, "\"wechat\":", "\"other\":"),
         {"]: defaultParamObject is NULL: ", "]: parse PlatFormId failed!", "]: parse_fb_params failed!!! ret = -2"}},
        {"nostream", replaced(sample, "\"wechat\": {", "\"wechat\": {\"wechat_platform\": 2}, \"old\": {"),
         {"]: defaultParamObject: ", "]: parseParams failed!", "]: parse_fb_params failed!!! ret = -2"}},
    };
    for (const Failing& fail : failing) {
        SCOPED_TRACE(fail.sensor);
        root.writeCamera(std::string("fb_") + fail.sensor, fail.text);
        // A copy of the built-in set, so that any write by a failing parse shows up in the
        // comparison with the original.
        FaceBeautyParamSet3rd untouched = builtIn;
        f = info(fail.sensor, 3);
        LogCapture log;
        {
            BeautyParamsParse parser(&f, &config);
            EXPECT_EQ(parser.getPreFaceBeautyParam3rd(&untouched), -1);
        }
        EXPECT_EQ(0, std::memcmp(&untouched, &builtIn, sizeof untouched));
        const auto lines = log.take();
        for (const std::string& line : fail.lines) EXPECT_EQ(fbtest::countLogged(lines, line), 1) << line;
    }
}

// The lines of one capture parse, each only from its own level on.
TEST(FbParams, ParseLinesAtTheirLevels) {
    FbRoot root;
    // The header numbers 3 to 10 are all different, so two swapped fields would change the logged
    // line. One default key, two adjust keys and an empty flag group give the lengths 1, 2 and 3
    // expected below.
    root.writeCamera("fb_lv", "{\"facebeauty_version_id\": 12, \"facebeauty_platform\": 1, "
                              "\"support_video_allfeature_flag\": 3, \"contour_optimize_flag\": 4, "
                              "\"use_aiDeblemishFlag_IN\": 5, \"use_beautyBodyLib_IN\": 6, \"gpu_cache_frame_num\": 7, "
                              "\"ai_make_up_version\": 8, \"face_info_version\": 9, \"face_info_sd_parallel\": 10, "
                              "\"front\": {\"snapshot\": {\"default_params\": {\"SkinSoften\": \"40\"}, "
                              "\"adjust_params\": {\"softenMin\": \"1\", \"softenMax\": \"2\"}, \"feature_flag\": {}}}}");
    struct Row {
        const char* pattern;
        // The level is the lowest one at which the line appears, and count is how often it appears
        // from there on.
        int level, count;
    };
    // The patterns are regular expressions, which is why the dots of the node paths are escaped.
    // In the path line, 3 is the number of groups under the snapshot node: default, adjust and
    // feature flag.
    const Row rows[] = {
        {"construct BeautyParamsParse, fb_param_xml_path: /odm/etc/camera/, project_name: proj, sensor_name: lv, "
         "capmode_type: 3, camera_type: 0, stream_type: 1, region_type: 2", 2, 1},
        {"E", 2, 1},
        {"paramFilePath: /odm/etc/camera/fb_lv", 4, 1},
        {"mParamFilePath: /odm/etc/camera/fb_lv", 2, 1},
        {"tag: facebeauty_version_id, paramValue: 12", 4, 1},
        {"tag: face_info_sd_parallel, paramValue: 10", 4, 1},
        {"json_object 'support_mode_param_flag' is null", 3, 1},
        {"mFbParamData versionId: 12, platFormId: 1, mode_param_flag: 0, video_allfeature_flag: 3, contourOptiFlag: 4, "
         "useAiDeblemishFlagIN: 5, useBeautyBodyLibIN: 6, cacheFrameNum: 7, aiMakeUpVersion:8, faceInfoVersion:9, "
         "faceInfoSdParallel:10", 2, 1},
        {"nodePath: front\\.snapshot, paramTypeLength: 3, PARAM_TYPE_MAX: 10", 4, 1},
        {"nodePath: front\\.snapshot\\.default_params", 4, 1},
        {"nodePath: front\\.snapshot\\.aiDeblemishFunction_flag", 4, 1},
        {"defaultParamLength: 1, FB_PARAM_DEFAULT_MAX_LENGTH: 28", 4, 1},
        {"adjustParamLength: 2, FB_PARAM_ADJUST_MAX_LENGTH: 12", 4, 1},
        {"otherParamLength: 0, FB_PARAM_OTHER_MAX_LENGTH: 5", 4, 1},
        {"defaultParamName: AiMakeUp", 4, 1},
        {"defaultParamName: skinLumaT4", 4, 1},
        {"defaultParamName: genderIsoThreshold", 4, 1},
        {"defaultParamName: soften_p2_y", 4, 1},
        {"X", 2, 1},
        {"destroy BeautyParamsParse", 2, 1},
    };
    // Going through the levels 0 to 4 tests every row below its threshold as well as at or above
    // it.
    for (int level = 0; level <= 4; ++level) {
        SCOPED_TRACE(level);
        // Capture mode 3 shows up in the constructor's line, but without the mode flag in the file
        // the node read is still front.snapshot.
        fileParseInfo_t f = info("lv", 0, 1, 3);
        std::snprintf(f.project_name, sizeof f.project_name, "proj");
        f.region_type = 2;
        configParam_t config{"facebeauty_debug", level, 0};
        FaceBeautyParamSet_t set = defaults();
        LogCapture log;
        {
            // The parser lives inside the capture's scope, and its block ends before take(), so
            // both the "construct" and the "destroy" line can be counted.
            BeautyParamsParse parser(&f, &config);
            ASSERT_EQ(parser.getFacebeautyParam(&set), 0);
        }
        const auto lines = log.take();
        for (const Row& r : rows) EXPECT_EQ(fbtest::stageLines(lines, r.pattern), level >= r.level ? r.count : 0) << r.pattern;
        // One line per key without a value: 28 default keys less SkinSoften is 27, 12 adjust keys
        // less the two given is 10, then 5 other keys and 15 ISO keys, 57 in all.
        EXPECT_EQ(fbtest::countLogged(lines, "[str2nums][", ANDROID_LOG_DEBUG), level >= 3 ? 27 + 10 + 5 + 15 : 0);
    }
}

// The lines of a preview and an other-app parse, each only from its own level on.
TEST(FbParams, PreviewAndOtherAppLinesAtTheirLevels) {
    FbRoot root;
    // One file serves both parses. The version and platform words belong to the preview parse,
    // while the other-app parse takes its platform from inside "wechat".
    root.writeCamera("fb_pv", "{\"facebeauty_version_id\": 12, \"facebeauty_platform\": 1, \"front\": {\"preview\": "
                              "{\"default_params\": {\"SkinSoften\": \"33\"}, \"feature_flag\": {\"enable\": 1}}}, "
                              "\"wechat\": {\"wechat_platform\": 2, \"preview\": {\"Depouch\": \"1\"}}}");
    struct Row {
        const char* pattern;
        int level, count;
    };
    // The last two rows have count 0, so these failure lines must be absent at every level, also
    // where errors would be shown.
    const Row preview[] = {
        {"E", 2, 1},
        {"mCpuPfbParamData versionId: 12, platFormId: 1, mode_param_flag: 0", 2, 1},
        {"nodePath: front\\.preview, nodePath1: front\\.preview\\.default_params", 4, 1},
        {"defaultParamLength: 1, nodePath1: front\\.preview\\.default_params", 4, 1},
        {"nodePath: front\\.preview, nodePath2: front\\.preview\\.feature_flag", 4, 1},
        {"X", 2, 1},
        {"parseParams failed!", 1, 0},
        {"parse_fb_params failed!!!.*", 1, 0},
    };
    // The object lines contain addresses that change from run to run, so they are matched by
    // pattern. The 2 in the integer line is the platform given in the file.
    const Row other[] = {
        {"E", 2, 1},
        {"mFileParseInfo\\.camera_type:3", 4, 1},
        {"cameraTypeValue: wechat", 4, 1},
        {"defaultParamObject:0x[0-9a-f]+", 4, 1},
        {"paramObject:0x[0-9a-f]+", 4, 1},
        {"json_object_get_int\\(paramObject\\):2", 4, 1},
        {"nodePath:wechat\\.preview", 4, 1},
        {"defaultParamName:Depouch", 4, 1},
        {"defaultParamName:MakeUp", 4, 1},
        {"X", 2, 1},
        {"parse PlatFormId failed!", 1, 0},
        {"parseParams failed!", 1, 0},
        {"parse_fb_params failed!!!.*", 1, 0},
    };
    for (int level = 0; level <= 4; ++level) {
        SCOPED_TRACE(level);
        configParam_t config{"facebeauty_debug", level, 0};
        for (bool wechat : {false, true}) {
            // Camera 3 for the other app and 0 for the preview, both with stream 0.
            fileParseInfo_t f = info("pv", wechat ? 3 : 0, 0);
            LogCapture log;
            {
                BeautyParamsParse parser(&f, &config);
                FaceBeautyParamSet_t set = defaults();
                FaceBeautyParamSet3rd third{};
                // One parser is built per round and makes one parse, so the "E" and "X" lines are
                // expected once.
                ASSERT_EQ(wechat ? parser.getPreFaceBeautyParam3rd(&third) : parser.getPreFaceBeautyParam(&set), 0);
            }
            const auto lines = log.take();
            // The two arrays differ in length, and the conditional operator needs one common type,
            // so each is copied into a vector.
            for (const Row& r : wechat ? std::vector<Row>(std::begin(other), std::end(other))
                                       : std::vector<Row>(std::begin(preview), std::end(preview)))
                EXPECT_EQ(fbtest::stageLines(lines, r.pattern), level >= r.level ? r.count : 0) << r.pattern;
            // The keys without a value: SkinWhiten and SoftenSharp; ten of the eleven other-app keys.
            EXPECT_EQ(fbtest::countLogged(lines, "[str2nums][", ANDROID_LOG_DEBUG), level >= 3 ? (wechat ? 10 : 2) : 0);
        }
    }
}

// Every value printed is its own field's: a set of distinct values, and the rows each table has.
TEST(FbParams, PrintedLinesCarryTheirRowsValues) {
    FaceBeautyParamSet_t set;
    std::memset(&set, 0, sizeof set);
    for (int s = 0; s < kFbFeatures; ++s) {
        // Each slot holds its own index, and the other tables use 0.01 times the index or 100 plus
        // the index. A value printed under the wrong name or from the wrong table changes the
        // line.
        set.originFbParam.value[s] = static_cast<float>(s);
        set.raceAdjustRatio[3][s] = 0.01f * static_cast<float>(s);
        set.inputMappingCurve[3].value[s] = 100.0f + static_cast<float>(s);
    }
    set.originFbParam.skinLutType = 3;
    // With two decimals this number takes 43 characters, so the line tests that long values are
    // not cut off or run into the next name.
    set.raceAdjustRatio[2][3] = -FLT_MAX;  // the widest ratio, under one of the longest names
    set.attrAdjustCurve[6][1] = {0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f};
    set.otherFbParam = {1.1f, 2.2f, 3.3f, 4.4f, 5.5f};
    // Row 9 is the last ISO row, so these values also show that the printing reaches the end of
    // the table.
    set.isoAdjustRatio[9] = {9000, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f,
                             0.08f, 0.09f, 0.10f, 0.11f, 0.12f, 0.13f, 0.14f};
    // The header words and flag pairs carry 1 to 14 without a repeat, so a swapped pair of fields
    // would be seen in the line.
    set.versionId = 1;
    set.platFormId = 2;
    set.video_allfeature_flag = 3;
    set.contourOptiFlag = 4;
    set.useAiDeblemishFlagIN = 5;
    set.useBeautyBodyLibIN = 6;
    set.gpuCacheFrameNum = 7;
    set.faceInfoVersion = 8;
    set.featureFlag = {9, 10};
    set.softenType_flag = {11, 12};
    set.whitenType_flag = {13, 14};
    // Row 9 becomes {800, 29, 49, 69}. The first three are expected in the portrait line below.
    for (int j = 0; j < 10; ++j) set.bp_params[j] = {8000 - 800 * j, 20 + j, 40 + j, 60 + j};
    // These patterns follow the printed text to the letter, double spaces and spelling included,
    // so a change to a log message needs the same change here. The curve line ends with
    // unifyColor, slot 26, and does not show slot 27.
    const std::vector<std::string> lines = {
        "originFbParam, deblemish:0, protectTilak:1, depouch:2, pupilContrast:3, pupilBright:4, eyeWhiten:5, "
        "eyeSharpening:6",
        // The other 21 features and the skin table type on the second line.
        "originFbParam, skinSoften:7, skinWhiten:8, neckSoften:9, higherNose:10, narrowNose:11, enlargeEyes:12, "
        "slimFace:13, smallFace:14, cheekBone:15, dragChin:16, shadow:17, makeUp:18, eyeBrown:19, lipsPink:20, "
        "teethWhite:21, softenSharp:22, eyeSharpenOwn:23, defolds:24, beardSharp:25, unifyColor:26, aiMakeUp:27, "
        "skinLutType:3",
        "raceAdjustRatio\\[3\\], skinSoftenRatio:0.07, skinWhitenRatio:0.08, neckSoftenRatio:0.09, "
        "higherNoseRatio:0.10, narrowNoseRatio:0.11, enlargeEyesRatio:0.12, slimFaceRatio:0.13, smallFaceRatio:0.14, "
        "cheekBoneRatio:0.15, dragChinRatio:0.16, shadowRatio:0.17, makeUpRatio:0.18, eyeBrownRatio:0.19, "
        "lipsPinkRatio:0.20, teethWhiteRatio:0.21, softenSharpRatio:0.22, eyeSharpenOwnRatio:0.23, defoldsRatio:0.24, "
        "beardSharpRatio:0.25, unifyColorRatio:0.26, aiMakeUpRatio:0.27",
        "raceAdjustRatio\\[3\\], deblemishRatio:0.00, protectTilakRatio:0.01, depouchRatio:0.02, "
        "pupilContrastRatio:0.03, pupilBrightRatio:0.04, eyeWhitenRatio:0.05, eyeSharpeningRatio:0.06",
        "raceAdjustRatio\\[2\\], deblemishRatio:0.00, protectTilakRatio:0.00, depouchRatio:0.00, "
        "pupilContrastRatio:-340282346638528859811704183484516925440.00, pupilBrightRatio:0.00, eyeWhitenRatio:0.00, "
        "eyeSharpeningRatio:0.00",
        "inputMappingCurve\\[3\\], skinSoften:107, skinWhiten:108, neckSoften:109, higherNose:110, narrowNose:111, "
        "enlargeEyes:112, slimFace:113, smallFace:114, cheekBone:115, dragChin:116, shadow:117, makeUp:118, "
        "eyeBrown:119, lipsPink:120, teethWhite:121, softenSharp:122, eyeSharpenOwn:123, defolds:124, "
        "beardSharp:125, unifyColor:126",
        "attrAdjustCurve\\[6\\]\\[1\\], minParamRatio:0.11, maxParamRatio:0.12, paramT1:0.13, paramT2:0.14, "
        "paramT3:0.15, paramT4:0.16",
        "otherFbParam, outdoorIsoThreshold:1.10, outdoorFemaleWihtenThreshold:2.20,  outdoorMaleWhitenThreshold:3.30, "
        "genderFaceLumaRatioThreshold:4.40, genderIsoThreshold:5.50",
        "isoAdjustRatio\\[9\\], iso:9000, depouchRatio:0.01, softenRatio:0.02, neckSoftenRatio:0.03, "
        "softenSharpenRatio:0.04, skinWhitenRatio:0.05, eyeWhiteningRatio:0.06, eyeSharpenOwnRatio:0.07, "
        "shadowRatio:0.08, makeUpRatio:0.09, lipsPinkRatio:0.10, softenPoint1X:0.11, softenPoint1Y:0.12, "
        "softenPoint2X:0.13, softenPoint2Y:0.14",
        "versionId: 1, platFormId: 2, video_allfeature_flag: 3, contourOptiFlag: 4, useAiDeblemishFlagIN: 5, "
        "useBeautyBodyLibIN: 6, gpuCacheFrameNum: 7, faceInfoVersion: 8, featureFlag: \\{9, 10\\}, "
        "softenType_flage: \\{11, 12\\}, whitenType_flag: \\{13, 14\\}",
    };
    // The last row of each table is printed, none past it.
    const std::vector<std::pair<std::string, int>> rows = {
        {"raceAdjustRatio", 4}, {"ageGenderRegionAdjustRatio", 7}, {"countryRegionRatio", 3},
        {"inputMappingCurve", 4}, {"isoAdjustRatio", 10}, {"attrAdjustCurve", 7}};
    // No test root is needed in this test, because the parsers are built just to print and do not
    // open a file.
    fileParseInfo_t f = info("", 0);
    configParam_t config{"facebeauty_debug", 4, 0};
    LogCapture log;
    {
        BeautyParamsParse parser(&f, &config);
        parser.printBeautyParam(&set);
    }
    const auto printed = log.take();
    // The optional newline accepts a logged line with or without one at its end.
    for (const std::string& l : lines) EXPECT_EQ(fbtest::stageLines(printed, l + "\\n?"), 1) << l;
    EXPECT_EQ(fbtest::countLogged(printed, "]: originFbParam, "), 2);
    for (const auto& [table, count] : rows) {
        // The highest index must appear and the one after it must not, which pins both ends of the
        // loop: for raceAdjustRatio, [3] but not [4]. At least one line is asked for, since a row
        // may be split over several.
        EXPECT_GE(fbtest::countLogged(printed, "]: " + table + "[" + std::to_string(count - 1) + "]"), 1) << table;
        EXPECT_EQ(fbtest::countLogged(printed, "]: " + table + "[" + std::to_string(count) + "]"), 0) << table;
    }
    // The back-portrait camera prints its ten rows only, without the style.
    f = info("", 2);
    {
        BeautyParamsParse parser(&f, &config);
        parser.printBeautyParam(&set);
    }
    const auto bp = log.take();
    EXPECT_EQ(fbtest::stageLines(bp, "bp_params\\[9\\], iso: 800, skinSoften:29, skinWhiten: 49\\n?"), 1);
    EXPECT_EQ(fbtest::countLogged(bp, "]: bp_params["), 10);
    // The portrait camera skips the feature tables altogether, although the set holds values for
    // them.
    EXPECT_EQ(fbtest::countLogged(bp, "originFbParam"), 0);
    // The other-app set: each row in two lines, the base levels split after slimFace.
    FaceBeautyParamSet3rd third;
    std::memset(&third, 0, sizeof third);
    for (int s = 0; s < kFb3rdFeatures; ++s) {
        // The same scheme as above with 200 as the curve's base, so the numbers differ between
        // tables and between slots.
        third.originFbParam[s] = static_cast<float>(s);
        third.GenderAdjustRatio[1][s] = 0.01f * static_cast<float>(s);
        third.inputMappingCurve[3][s] = 200.0f + static_cast<float>(s);
    }
    third.wechatPlatformId = 3;
    f = info("", 3);
    {
        BeautyParamsParse parser(&f, &config);
        parser.printBeautyParam3rd(&third);
    }
    const auto other = log.take();
    for (const std::string& l : std::vector<std::string>{
             "originFbParam, depouch:0, skinSoften:1, skinWhiten:2, narrowNose:3, enlargeEyes:4, slimFace:5",
             "originFbParam, smallFace:6, cheekBone:7, dragChin:8, shadow:9, makeUp:10",
             "GenderAdjustRatio\\[1\\], depouchRatio:0.00, skinSoftenRatio:0.01, skinWhitenRatio:0.02, "
             "narrowNoseRatio:0.03, enlargeEyesRatio:0.04",
             "GenderAdjustRatio\\[1\\], slimFaceRatio:0.05, smallFaceRatio:0.06, cheekBoneRatio:0.07, "
             "dragChinRatio:0.08, shadowRatio:0.09, makeUpRatio:0.10",
             "inputMappingCurve\\[3\\], depouch:200, skinSoften:201, skinWhiten:202, narrowNose:203, enlargeEyes:204",
             "inputMappingCurve\\[3\\], slimFace:205, smallFace:206, cheekBone:207, dragChin:208, shadow:209, "
             "makeUp:210",
             "wechatPlatformId:3"})
        EXPECT_EQ(fbtest::stageLines(other, l + "\\n?"), 1) << l;
}

// Each row gives a list, the most values to store and the result. The return value is the number
// of values stored, which can be smaller than the number of fields.
TEST(FbParams, NumberLists) {
    struct Row {
        std::string text;
        int max;
        std::vector<float> values;
    };
    const std::string blanks(70, ' ');
    const std::string zeros(100, '0');
    // Empty fields are skipped and not counted, so "1,,2" gives two values and ",,," none. Text
    // after a number is dropped, but a field without a number still counts as 0, so "abc" gives
    // one value here while parseFBList finds none. Signs and exponents are understood: 25e-1 after
    // a minus is -2.5.
    const Row rows[] = {{"70,1,50,40", 20, {70, 1, 50, 40}},
                        {"1,,2", 20, {1, 2}},
                        {"30abc", 20, {30}},
                        {"abc", 20, {0}},
                        {" 5, 6", 20, {5, 6}},
                        {"300,5", 1, {300}},
                        {"", 20, {}},
                        {",,,", 20, {}},
                        // Fields longer than any fixed buffer.
                        {"1," + blanks + "5", 20, {1, 5}},
                        {"6" + blanks + ",\t" + blanks + "8" + blanks, 20, {6, 8}},
                        {zeros + "7," + zeros + "2.5", 20, {7, 2.5f}},
                        {"-" + zeros + "25e-1,3", 20, {-2.5f, 3}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        float out[24];
        std::fill(std::begin(out), std::end(out), -1.0f);
        // An ASSERT, because the checks below use the expected count as an index into out.
        ASSERT_EQ(BeautyParamsParse::str2nums(r.text.c_str(), out, r.max), static_cast<int>(r.values.size()));
        for (size_t i = 0; i < r.values.size(); ++i) EXPECT_FLOAT_EQ(out[i], r.values[i]);
        // The slot after the last value must keep its -1, which shows that nothing is written past
        // the count.
        EXPECT_FLOAT_EQ(out[r.values.size()], -1.0f);
    }
    std::string many;
    // Gives 0 to 24 with a comma after each, which is five numbers more than the maximum passed
    // below.
    for (int i = 0; i < 25; ++i) many += std::to_string(i) + ",";
    float out[25] = {};
    EXPECT_EQ(BeautyParamsParse::str2nums(many.c_str(), out, 20), 20);
    // The array has room for 25, so a parser that ignored the maximum would store 20 here without
    // leaving the array, and the check would see it.
    EXPECT_FLOAT_EQ(out[20], 0.0f);
}

// Dotted paths: each member in turn, 0 and null once one is missing; a path is read up to its
// 255th character.
TEST(FbParams, JsonMemberPaths) {
    const std::string key(253, 'k');  // "z." and the key: 255 characters
    // The tree mixes objects, a string, a number and an array, so that paths can end in or pass
    // through each kind.
    const std::string text = R"({"a": {"b": {"c": "1,2", "d": 7}, "e": [1]}, "z": {")" + key + R"(": {"x": 1}}})";
    json_object* root = json_tokener_parse(text.c_str());
    ASSERT_NE(root, nullptr);
    json_object* out = nullptr;
    EXPECT_EQ(JsonGetObj(root, "a.b", &out), 1);
    EXPECT_EQ(json_object_object_length(out), 2);
    EXPECT_STREQ(JsonGetStr(root, "a.b.c"), "1,2");
    // A number is returned as its text when it is asked for as a string.
    EXPECT_STREQ(JsonGetStr(root, "a.b.d"), "7");
    EXPECT_EQ(JsonGetObjLength(root, "a.b"), 2);
    EXPECT_EQ(JsonGetObjLength(root, "a.b.c"), 0);  // not an object
    EXPECT_EQ(JsonGetObjLength(root, "a.e"), 0);
    // The paths break in different ways: a missing middle member, a step into a string, a name
    // that exists deeper but not at the root, and a step into an array.
    for (const char* missing : {"a.x.c", "a.b.c.d", "b", "a.e.x"}) {
        SCOPED_TRACE(missing);
        // Set to a valid pointer first, so the null afterwards proves that a failed lookup clears
        // the output. A caller therefore does not keep an old object by mistake.
        out = root;
        EXPECT_EQ(JsonGetObj(root, missing, &out), 0);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(JsonGetStr(root, missing), nullptr);
        EXPECT_EQ(JsonGetObjLength(root, missing), 0);
    }
    out = root;
    // A null root or path counts as not found and clears the output too. With a null output there
    // is nothing to clear, and the call just returns 0.
    EXPECT_EQ(JsonGetObj(nullptr, "a", &out), 0);
    EXPECT_EQ(out, nullptr);
    out = root;
    EXPECT_EQ(JsonGetObj(root, nullptr, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(JsonGetObj(root, "a", nullptr), 0);
    // 255 characters are followed in full; a 256th is not read.
    EXPECT_EQ(JsonGetObjLength(root, ("z." + key).c_str()), 1);
    // The added "y" would be the 256th character. It is cut off, the rest matches the key, and the
    // object with its one member is found.
    EXPECT_EQ(JsonGetObjLength(root, ("z." + key + "y").c_str()), 1);
    // Dropping the first "k" makes room, so here the "y" is the 255th character. It is read, the
    // name no longer matches, and the length is 0.
    EXPECT_EQ(JsonGetObjLength(root, ("z." + key.substr(1) + "y").c_str()), 0);
    // Releases the whole tree. The objects the lookups put in out are not released separately, so
    // they must not be used after this.
    json_object_put(root);
}

}  // namespace
