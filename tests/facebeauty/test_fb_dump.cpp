// The parameter dump of a run: the init and process sections, one section per face with its 296
// landmark lines, and the skin mask file.
#include <dirent.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

#include "facebeauty/v0/FaceBeautyDriver.h"
#include "fb_stage_fixture.h"

namespace {

// Names in the dump folder ending in suffix.
std::vector<std::string> filesEnding(const std::string& dir, const std::string& suffix) {
    // The names come in readdir order, unsorted, and a folder that can't be opened gives an empty
    // list. Index the result only after checking its size.
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // The length test has to come first: for a short entry such as "." the unsigned
            // subtraction would wrap, and compare throws when its start lies past the end of the
            // name.
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(name);
        }
        closedir(d);
    }
    return out;
}

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class FbParamDump : public fbtest::StageBench {};

TEST_F(FbParamDump, TwoFacesAndTheSkinMask) {
    const std::string dir = root_.root() + "/data/vendor/camera_dump";
    root_.mkdirs(dir);
    addFace(2, 4, 30, 40);
    addFace(32, 4, 60, 40);
    // Index 295 is the last of the 296 landmarks. Its flag of 1 is the third number of the line
    // built near the end of the test.
    faces[1].points[295].flag = 1;
    // 55.5 is exact in binary, so the printed digits start with 55.5 whatever precision the dump
    // uses; the check below matches only that prefix.
    params[0].value[kFbSkinSoften] = 55.5f;
    params[1].skinLutType = 3;
    cfg.iso = 800;
    cfg.isFrontCamera = true;
    cfg.isVideoMode = true;
    cfg.ParamLevel = 3;
    cfg.colorTemperature = 5100;
    cfg.isHDRSceneState = 2;
    // The init record gets 104 for the field of the same name, so a value taken from the wrong
    // section shows up.
    cfg.video_allfeature_flag = 6;
    analyses[0].setCountryRegion(static_cast<CountryRegion_t>(2));
    // 48 bytes holding 0 to 47, all different, so a shifted, swapped or dropped byte changes the
    // file comparison.
    uint8_t maskBytes[8 * 6];
    for (size_t i = 0; i < sizeof(maskBytes); ++i) maskBytes[i] = static_cast<uint8_t>(i);
    // The expected file name, SkinMask_4_3_8_6.bin, puts the last pair given here before the first
    // one.
    SkinMaskData mask{maskBytes, nullptr, 8, 6, 4, 3};
    faceBeautyParam_init_t init{};
    init.snapshot = initRecord(true, 12);
    init.snapshot.aimakeupState = 2;
    // Distinct values in the fields between, so that a name paired with its neighbour's value shows.
    snapshotInitParam_t& si = init.snapshot;
    // The order follows the printed lines, with frontCameraFlag falling between region and
    // videoModeFlag. A field inserted here moves the number of every later one, and the expected
    // text must move with it.
    int32_t* const between[] = {&si.platFormId, &si.region, &si.videoModeFlag, &si.video_allfeature_flag,
                                &si.featureFlag_enable, &si.featureFlag_value, &si.softenType_flag_enable,
                                &si.softenType_flag_value, &si.whitenType_flag_enable, &si.whitenType_flag_value,
                                &si.skinwhiten_colortemperature_flag_enable,
                                &si.skinwhiten_colortemperature_flag_value, &si.aiDeblemishRatioFlag_enable,
                                &si.aiDeblemishRatioFlag_value, &si.aiDeblemishFunctionFlag_enable,
                                &si.aiDeblemishFunctionFlag_value};
    // The sixteen fields take 101 to 116: featureFlag_enable, at k = 4, gets 105 and is expected
    // as "featureFlag_enable:105".
    for (size_t k = 0; k < std::size(between); ++k) *between[k] = static_cast<int32_t>(101 + k);
    faceBeautyParam_process_t proc{};
    // The local proc hides the fixture's method of the same name, hence the explicit this->.
    proc.snapshot = this->proc();
    proc.snapshot.skinMaskData = &mask;
    proc.snapshot.aiMakeUpStyle = 7;
    proc.snapshot.contourOptiFlag = 9;
    android::dumpfaceBeautyProcessParameters(&init, &proc);

    const auto texts = filesEnding(dir, "_facebeauty_v0_para_output.txt");
    // Stops the test here unless exactly one dump exists, since texts[0] is read next.
    ASSERT_EQ(texts.size(), 1u);
    std::ifstream in(dir + "/" + texts[0]);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string t = ss.str();
    // Stride and scanline are taken from the fixture's frame, while the other numbers are literals
    // that must match the values set above.
    const std::string initSection =
        "FaceBeauty:\n***********************FaceBeautyParam Init***********************\nwidth:64,\nheight:48,\n"
        "stride:" + std::to_string(frame.stride) + ",\nscanline:" + std::to_string(frame.scanline) +
        ",\nversionId:12,\nplatFormId:101,\nregion:102,\nfrontCameraFlag:1,\nvideoModeFlag:103,\n"
        "video_allfeature_flag:104,\nfeatureFlag_enable:105,\nfeatureFlag_value:106,\nsoftenType_flag_enable:107,\n"
        "softenType_flag_value:108,\nwhitenType_flag_enable:109,\nwhitenType_flag_value:110,\n"
        "skinwhiten_colortemperature_flag_enable:111,\nskinwhiten_colortemperature_flag_value:112,\n"
        "aiDeblemishRatioFlag_enable:113,\naiDeblemishRatioFlag_value:114,\naiDeblemishFunctionFlag_enable:115,\n"
        "aiDeblemishFunctionFlag_value:116,\nimageFormat:3,\nformat:5,\naimakeupState:2,\n"
        "***********************FaceBeautyParam Process***********************\n";
    EXPECT_EQ(t.substr(0, initSection.size()), initSection);
    // The process section, in order: the configuration up to the luma ratio, then the rest.
    const std::string configHead = initSection +
        "isFrontCamera:1,\nisVideoMode:1,\nisPortraitMode:0,\nParamLevel:3,\niso:800,\ncolorTemperature:5100,\n"
        "isHDRSceneState:2,\nfaceLumaRatio:";
    // The head stops right after "faceLumaRatio:" because the test fixes no value for the ratio.
    EXPECT_EQ(t.substr(0, configHead.size()), configHead);
    const std::string configTail =
        ",\nvideo_allfeature_flag:6,\ncontourOptiFlag:9,\naiMakeUpStyle:7,\ngetCountryRegion:2,\np_faces_count:2,\n"
        "******************************Face[0]******************************\n";
    EXPECT_EQ(occurrences(t, configTail), 1);
    // The ratio value starts at configHead.size(), and the first ",\n" after it must already open
    // the tail, so no further line can slip in between. Two failed searches would compare equal
    // too, which the count of one above rules out.
    EXPECT_EQ(t.find(configTail), t.find(",\n", configHead.size())) << "one luma ratio value between";
    for (const char* line : {"versionId:12,\n", "aimakeupState:2,\n", "isFrontCamera:1,\n", "iso:800,\n",
                             "aiMakeUpStyle:7,\n", "p_faces_count:2,\n", "skinLutType[1]:3,\n",
                             "******************************Face[1]******************************\n"})
        EXPECT_EQ(occurrences(t, line), 1) << line;
    EXPECT_NE(t.find("skinSoften[0]:55.5"), std::string::npos);
    // The closing bracket and the next opening one tie the count to a single face, one hit for
    // each index from 0 to 295.
    EXPECT_EQ(occurrences(t, "ffdResult[0]["), 296);
    EXPECT_EQ(occurrences(t, "ffdResult[1]["), 296);
    char last[64];
    std::snprintf(last, sizeof(last), "ffdResult[1][295]:%d %d 1,\n", faces[1].points[295].x, faces[1].points[295].y);
    EXPECT_EQ(occurrences(t, last), 1);
    EXPECT_EQ(occurrences(t, "ffdResult[2]["), 0);

    std::ifstream maskFile(dir + "/SkinMask_4_3_8_6.bin", std::ios::binary);
    ASSERT_TRUE(maskFile);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(maskFile)), std::istreambuf_iterator<char>());
    // The length is passed explicitly because the first mask byte is 0, where a string built from
    // a plain pointer would end.
    EXPECT_EQ(bytes, std::string(reinterpret_cast<char*>(maskBytes), sizeof(maskBytes)));
}

}  // namespace
