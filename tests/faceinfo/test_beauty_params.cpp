// The face-beauty parameter reader: file choice, node rules, number lists and conversion.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "face_fixture.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"

using namespace facetest;

namespace {

// Names the file and node to read. In the tests below camera 0 leads to the front node, 1 to back
// and 2 to back_portrait, while capmode 2 asks for portraitMode first.
fileParseInfo_t choice(const char* sensor, int camera, int capmode) {
    fileParseInfo_t info;
    std::memset(&info, 0, sizeof(info));
    std::snprintf(info.fb_param_xml_path, sizeof(info.fb_param_xml_path), "/odm/etc/camera/");
    std::snprintf(info.sensor_name, sizeof(info.sensor_name), "%s", sensor);
    info.camera_type = camera;
    info.stream_type = 1;
    info.capmode_type = capmode;
    return info;
}

// The record is taken by value, so the parser's pointer refers to a private copy, and a new parser
// per call carries nothing over from an earlier parse.
int parse(fileParseInfo_t info, FaceBeautyParamSet_t* set) {
    BeautyParamsParse parser(&info, nullptr);
    return parser.getFacebeautyParam(set);
}

TEST(BeautyParamsParse, NumberLists) {
    struct Row {
        const char* text;
        int max;
        int count;
        float first;
        float second;
    };
    // An empty piece between commas is skipped, but text without digits still counts as a number,
    // 0. With a limit of 1, "300,5" stops after 300. A second value of -1 means that the slot was
    // not written.
    const Row rows[] = {{"1,,2", 20, 2, 1, 2},     {"30abc", 20, 1, 30, -1}, {"abc", 20, 1, 0, -1},
                        {"300,5", 1, 1, 300, -1}, {" 0.5, 7", 20, 2, 0.5f, 7}, {"", 20, 0, -1, -1}};
    for (const Row& r : rows) {
        float out[20];
        for (float& v : out) v = -1;
        EXPECT_EQ(BeautyParamsParse::str2nums(r.text, out, r.max), r.count) << r.text;
        EXPECT_FLOAT_EQ(out[0], r.first) << r.text;
        EXPECT_FLOAT_EQ(out[1], r.second) << r.text;
    }
    float out[20];
    std::string many;
    // Twenty-one numbers meet an array of twenty: the last one must be dropped, leaving 20 in the
    // final slot.
    for (int i = 0; i < 21; ++i) many += std::to_string(i + 1) + ",";
    EXPECT_EQ(BeautyParamsParse::str2nums(many.c_str(), out, 20), 20);
    EXPECT_FLOAT_EQ(out[19], 20);
}

TEST(BeautyParamsParse, FileChoiceNodesAndConversion) {
    FaceRoot root;
    root.write(root.camera("fb_default"), R"({
      "facebeauty_version_id": 12, "support_mode_param_flag": 1, "face_info_version": 2,
      "face_info_sd_parallel": 1, "use_beautyBodyLib_IN": 1,
      "commonMode": {"front": {"snapshot": {
        "default_params": {"SkinSoften": "40", "Deblemish": "70,1,50,50,100,100,1,1,1,0.5"},
        "other_params": {"genderFaceLumaRatioThreshold": "0.7", "genderIsoThreshold": "3000,9"},
        "feature_flag": {"enable": 1, "value": 1610612736}}}}})");
    root.write(root.camera("fb_imx586"), R"({"facebeauty_version_id": 7, "front": {"snapshot": {
        "iso": {"IsoRange": "8000,6000"}}}})");
    FaceBeautyParamSet_t set;
    // A non-zero fill shows which fields the parser writes; the check of unwritten[0] relies on
    // it.
    std::memset(&set, 0x7F, sizeof(set));
    // portraitMode.front.snapshot is absent: the commonMode node is read.
    ASSERT_EQ(parse(choice("", 0, 2), &set), 0);
    EXPECT_EQ(set.versionId, 12);
    EXPECT_EQ(set.faceInfoVersion, 2);
    EXPECT_EQ(set.faceInfoSdParallel, 1);
    EXPECT_EQ(set.useBeautyBodyLibIN, 1);
    // The file has no such key, and the fill was 0x7F bytes, so this 2 comes from the parser
    // itself.
    EXPECT_EQ(set.gpuCacheFrameNum, 2);
    EXPECT_EQ(set.featureFlag.enable, 1);
    EXPECT_EQ(set.featureFlag.value, 1610612736);
    EXPECT_FLOAT_EQ(set.otherFbParam.genderFaceLumaRatioThreshold, 0.7f);
    // The text is "3000,9"; a single-valued field takes the first number of a list.
    EXPECT_FLOAT_EQ(set.otherFbParam.genderIsoThreshold, 3000.0f);
    // SkinSoften lands in slot 7 and Deblemish in slot 0. A lone "40" leaves its scale at 0, while
    // the ten-number Deblemish list also supplies the mapping curve and, from its last number, the
    // race ratio of 0.5.
    EXPECT_FLOAT_EQ(set.originFbParam.value[7], 40.0f);
    EXPECT_FLOAT_EQ(set.inputFbParamScale[7], 0.0f);
    EXPECT_FLOAT_EQ(set.originFbParam.value[0], 70.0f);
    EXPECT_FLOAT_EQ(set.inputMappingCurve[3].value[0], 100.0f);
    EXPECT_FLOAT_EQ(set.raceAdjustRatio[0][0], 0.5f);
    // No "iso" group: every ISO value reads 1.0.
    EXPECT_FLOAT_EQ(set.isoAdjustRatio[4].iso, 1.0f);
    EXPECT_EQ(set.unwritten[0], 0x7F7F7F7F);

    // A sensor file of its own wins; without the mode flag the node is front.snapshot.
    ASSERT_EQ(parse(choice("imx586", 0, 2), &set), 0);
    EXPECT_EQ(set.versionId, 7);
    // "8000,6000" fills slots 0 and 1; slot 2 lies past the list and reads 1.0.
    EXPECT_FLOAT_EQ(set.isoAdjustRatio[1].iso, 6000.0f);
    EXPECT_FLOAT_EQ(set.isoAdjustRatio[2].iso, 1.0f);
    // The set still held 2 from the first parse, so a successful parse also resets values that its
    // file does not name.
    EXPECT_EQ(set.faceInfoVersion, 0);
}

TEST(BeautyParamsParse, FailuresLeaveTheSetUntouched) {
    FaceRoot root;
    FaceBeautyParamSet_t set;
    std::memset(&set, 0x33, sizeof(set));
    // No fb_default either.
    EXPECT_EQ(parse(choice("", 1, 0), &set), -1);
    root.write(root.camera("fb_default"), "not json");
    EXPECT_EQ(parse(choice("", 1, 0), &set), -1);
    // Six members in this node make the parse fail, whereas the same node with two members is
    // accepted further down.
    root.write(root.camera("fb_default"),
               R"({"back_portrait": {"snapshot": {"ISO": "800", "SkinSoften": "25.9", "a": 1, "b": 2, "c": 3, "d": 4}}})");
    EXPECT_EQ(parse(choice("", 2, 0), &set), -1);
    EXPECT_EQ(set.versionId, 0x33333333);
    root.write(root.camera("fb_default"), R"({"back_portrait": {"snapshot": {"ISO": "800", "SkinSoften": "25.9"}},
        "back": {"snapshot": {"iso": {"a":1,"b":1,"c":1,"d":1,"e":1,"f":1,"g":1,"h":1,"i":1,"j":1,"k":1,"l":1,
          "m":1,"n":1,"o":1,"p":1,"q":1}}}})");
    ASSERT_EQ(parse(choice("", 2, 0), &set), 0);
    // "25.9" goes into an integer field and loses its fraction.
    EXPECT_EQ(set.bp_params[0].skinSoften, 25);
    EXPECT_EQ(set.bp_params[0].iso, 800);
    // Seventeen ISO members would zero every ISO ratio: the parse fails and the set stays.
    const FaceBeautyParamSet_t before = set;
    EXPECT_EQ(parse(choice("", 1, 0), &set), -1);
    // Comparing the whole set catches a parse that stores some fields before it fails.
    EXPECT_EQ(0, std::memcmp(&before, &set, sizeof(set)));
    fileParseInfo_t missing = choice("", 1, 0);
    std::snprintf(missing.fb_param_xml_path, sizeof(missing.fb_param_xml_path), "/odm/etc/nowhere/");
    EXPECT_EQ(parse(missing, &set), -1);
    // A folder whose file names would not fit the path: refused, never the file the cut name
    // happens to give ("fb").
    const std::string longFolder(236, 'f');
    ASSERT_EQ(::mkdir(root.camera(longFolder).c_str(), 0755), 0);
    // A readable file sits at the cut name, so opening it by mistake would show as a success. The
    // folder path is 16 + 236 + 1 = 253 characters long; "fb" brings it to 255, or 256 bytes with
    // the terminator.
    root.write(root.camera(longFolder + "/fb"), R"({"back": {"snapshot": {"ISO": "800"}}})");
    fileParseInfo_t deep = choice("imx", 1, 0);
    std::snprintf(deep.fb_param_xml_path, sizeof(deep.fb_param_xml_path), "/odm/etc/camera/%s/", longFolder.c_str());
    std::memset(&set, 0x33, sizeof(set));
    EXPECT_EQ(parse(deep, &set), -1);
    EXPECT_EQ(set.versionId, 0x33333333);
    // Without a choice record the constructor still works, and the failure is reported by the
    // read.
    BeautyParamsParse none(nullptr, nullptr);
    EXPECT_EQ(none.getFacebeautyParam(&set), -1);
}

}  // namespace

// The face-information binding reads the file with the parser's log at level 1: its errors show.
TEST(BeautyParamsParse, FaceInfoBindingLogsTheParserErrors) {
    FaceRoot root;
    FaceBeautyParamSet_t set;
    // This fill makes the final check meaningful: a versionId of 0 can then come only from the
    // call.
    std::memset(&set, 0x33, sizeof(set));
    LogCapture log;
    faceinfo::readFaceBeautyValues(1, 8, &set, false);
    // No file: the two level-1 errors and nothing of the higher levels.
    std::vector<std::string> lines;
    for (const LogLine& l : log.withTag("faceinfo_debug")) lines.push_back(l.text);
    // A hard stop here, because the next lines index both entries. The inner reader's error comes
    // before its caller's.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(framedBy(lines[0], "[parseFbParams][", "]: json file open parse failed!!!")) << lines[0];
    EXPECT_TRUE(framedBy(lines[1], "[getFacebeautyParam][", "]: parse_fb_params failed!!! ret = -1")) << lines[1];
    EXPECT_EQ(set.versionId, 0);  // zeroed before the read
}
