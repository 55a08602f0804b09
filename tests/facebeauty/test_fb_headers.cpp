// The header readers of the parameter files, by name: the value, or -1 with the output untouched.
#include <algorithm>
#include <iterator>
#include <regex>

#include "facebeauty/v0/AiFaceBeauty/BeautyParamsNames.h"
#include "facebeauty/v0/AiFaceBeauty/FbParamHeaders.h"
#include "fb_fixture.h"

namespace {

TEST(FbParamHeaders, ValueOrMinusOneWithTheOutputUntouched) {
    fbtest::FbRoot root;
    // The four values differ, so a reader that looks up another reader's key fails.
    // wechat_platform sits one level down, inside its own object.
    root.writeCamera("fb_full", R"({"facebeauty_version_id": 12, "facebeauty_platform": 3,
        "facebeauty_algo_lib_flag": 5, "wechat": {"wechat_platform": 1}})");
    // Valid JSON without the wanted keys. The wechat object is present but empty, so for
    // getWechatPlatform only the inner key is missing.
    root.writeCamera("fb_empty", R"({"front": {}, "wechat": {}})");
    // The text breaks off after the colon, so parsing itself fails, unlike fb_empty.
    root.writeCamera("fb_bad", "{\"facebeauty_version_id\": ");
    using Reader = int (*)(char*, int*);
    struct Row {
        const char* name;
        Reader read;
        int value;
        // The error expected when the key is absent: getFbAlgoLibFlag names its key, the other
        // three share one text.
        const char* missingLine;
    };
    const Row rows[] = {{"getFbVersionID", getFbVersionID, 12, "json_object is null !!!"},
                        {"getFbPlatform", getFbPlatform, 3, "json_object is null !!!"},
                        {"getFbAlgoLibFlag", getFbAlgoLibFlag, 5, "json_object 'facebeauty_algo_lib_flag' is null !!!"},
                        {"getWechatPlatform", getWechatPlatform, 1, "json_object is null !!!"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The paths are writable arrays because the readers take char*, to which a string literal
        // does not convert.
        char full[] = "/odm/etc/camera/fb_full";
        char empty[] = "/odm/etc/camera/fb_empty";
        char bad[] = "/odm/etc/camera/fb_bad";
        char none[] = "/odm/etc/camera/fb_none";
        // -77 is neither a value in the table nor the -1 return code, so any write by a failing
        // reader is visible.
        int out = -77;
        LogCapture log;
        EXPECT_EQ(r.read(full, &out), 0);
        EXPECT_EQ(out, r.value);
        // The entry line, under the reader's name.
        const std::regex entry("\\[" + std::string(r.name) + "\\]\\[[0-9]+\\]: E");
        const auto lines = log.take();
        // Exactly one line may match in full; the pattern leaves the number in the second brackets
        // open.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return std::regex_match(l.text, entry); }), 1);
        // The successful read has overwritten out, so it is set back once for the four failing
        // reads that follow, and checked after the last of them.
        out = -77;
        EXPECT_EQ(r.read(empty, &out), -1);
        EXPECT_EQ(fbtest::countLogged(log.take(), r.missingLine, ANDROID_LOG_ERROR), 1);
        EXPECT_EQ(r.read(bad, &out), -1);
        EXPECT_EQ(r.read(none, &out), -1);
        // One line each for the broken file and the absent one, which are reported alike. The null
        // path is read afterwards and stays out of this count.
        EXPECT_EQ(fbtest::countLogged(log.take(), "open parse failed!!!", ANDROID_LOG_ERROR), 2);
        EXPECT_EQ(r.read(nullptr, &out), -1);
        EXPECT_EQ(out, -77);
    }
}

// Each integer at the top of a parameter file and the value it takes while missing.
TEST(FbParamHeaders, DefaultRows) {
    using fbparse::Header;
    const struct {
        Header row;
        const char* text;
        int def;
    } expected[] = {
        {Header::VersionId, "facebeauty_version_id", 0},
        {Header::PlatformId, "facebeauty_platform", 0},
        {Header::ModeParamFlag, "support_mode_param_flag", 0},
        {Header::VideoAllfeatureFlag, "support_video_allfeature_flag", 0},
        {Header::ContourOptimizeFlag, "contour_optimize_flag", 0},
        {Header::UseAiDeblemishFlagIn, "use_aiDeblemishFlag_IN", 0},
        {Header::UseBeautyBodyLibIn, "use_beautyBodyLib_IN", 0},
        {Header::GpuCacheFrameNum, "gpu_cache_frame_num", 2},
        {Header::AiMakeUpVersion, "ai_make_up_version", 0},
        {Header::FaceInfoVersion, "face_info_version", 0},
        {Header::FaceInfoSdParallel, "face_info_sd_parallel", 0},
    };
    // Ties the table's length to the enum: a new Header entry fails here until it gets a row with
    // its key and default.
    ASSERT_EQ(std::size(expected), static_cast<size_t>(Header::Count));
    for (const auto& e : expected) {
        EXPECT_STREQ(fbparse::headerRow(e.row).key, e.text);
        // Only gpu_cache_frame_num has a default other than 0, so this is the row that shows
        // defaults are kept per key.
        EXPECT_EQ(fbparse::headerRow(e.row).def, e.def) << e.text;
    }
}

}  // namespace
