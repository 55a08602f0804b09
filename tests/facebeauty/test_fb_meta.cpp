// What face beauty gathers about a request: the capture path's tags, the gallery path's
// parameters and defaults, the face-data override, and the three text parsers.
#include <cutils/properties.h>

#include <climits>

#include "face_request.h"
#include "facebeauty/v0/FaceBeautyMeta.h"
#include "fb_fixture.h"

namespace {

// The parsers are called directly, without a request. Outputs start from marker values such as -9,
// -1 or 5, so a check can tell a slot the parser wrote from one it left alone.
TEST(FbParsers, IntegerListsStyleNamesAndOtherAppRequests) {
    LogMasksOn masks;
    LogCapture log;
    struct ListRow {
        const char* text;
        int max;
        int count;
        std::vector<int> values;  // the first values of out afterwards (out starts at -9)
    };
    // Text between numbers is skipped, so "-7 x 8" gives -7 and 8, but the minus right after a
    // digit in "5-3" ends the reading after one value. A lone "-" counts as one value of 0, while
    // "abc" counts as none. Numbers beyond the int range clamp to INT_MAX or INT_MIN instead of
    // wrapping, and a max of 0 stores nothing.
    const ListRow lists[] = {{"[10, 20]", 8, 2, {10, 20, -9}},  {"5,12", 8, 2, {5, 12, -9}},
                             {"-7 x 8", 8, 2, {-7, 8}},         {"5-3", 8, 1, {5, -9}},
                             {"-", 8, 1, {0, -9}},              {"abc", 8, 0, {-9}},
                             {"", 8, 0, {-9}},                  {"1,2,3", 0, 0, {-9}},
                             {"1,2,3", 2, 2, {1, 2, -9}},      {"99999999999,-99999999999", 8, 2, {INT_MAX, INT_MIN}}};
    for (const ListRow& r : lists) {
        SCOPED_TRACE(r.text);
        int out[10];
        // Refilled for every row, so a number left by the row before cannot satisfy a check.
        std::fill(std::begin(out), std::end(out), -9);
        EXPECT_EQ(parseFBList(out, r.text, r.max), r.count);
        // The -9 at the end of a row's values shows that nothing was written past the returned
        // count.
        for (size_t i = 0; i < r.values.size(); ++i) EXPECT_EQ(out[i], r.values[i]) << i;
    }
    EXPECT_EQ(parseFBList(nullptr, "1", 1), 0);

    // Names must match in case and in full: "Snow" and "rosy" give 0. Lower-case "snow" is also
    // accepted as 14, the id of "snowflake", which CaptureTagsAndParameters relies on. The ids do
    // not follow the order of this table, since "smokey_eyes" is 11.
    const std::pair<const char*, int> styles[] = {
        {"reset", 1},          {"rosy_nude", 2},       {"unique_eyes", 3}, {"orange_crush", 4}, {"peach_pink", 5},
        {"red_velvet", 6},     {"first_love", 7},      {"midnight", 8},    {"sparkling_sea", 9}, {"violet_shimmer", 10},
        {"groomed", 12},       {"dream", 13},          {"snowflake", 14},  {"Snow", 0},         {"new_year", 15},
        {"smokey_eyes", 11},   {"", 0},                {"rosy", 0}};
    for (const auto& [text, id] : styles) {
        // Starting from -1 shows that an unknown or empty name is actively set to 0 and not just
        // skipped.
        int type = -1;
        parseMakeUpParam(text, &type);
        EXPECT_EQ(type, id) << text;
    }
    // A null text differs from an empty one: the output keeps its value instead of becoming 0.
    int untouched = 5;
    parseMakeUpParam(nullptr, &untouched);
    EXPECT_EQ(untouched, 5);

    bool open = false;
    int params[10];
    std::fill(std::begin(params), std::end(params), -1);
    // Drops the lines logged so far, so that the counts below belong to the next parse alone.
    log.take();
    parseFbParam(R"({"isOpen": 1, "fbParam": "1,2,3,4,5,6,7,8,9,10"})", open, params);
    EXPECT_TRUE(open);
    EXPECT_EQ(params[8], 9);
    // The text holds ten numbers but nine are taken, so the tenth slot keeps its -1.
    EXPECT_EQ(params[9], -1);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(fbtest::countLogged(lines, "()  isFbOpen: 1"), 1);
    EXPECT_EQ(fbtest::countLogged(lines, "()  paramStr: 1,2,3,4,5,6,7,8,9,10"), 1);
    // A bare word is not a JSON object. The parse logs this and leaves open as the previous call
    // set it, which is why it is still true.
    parseFbParam("isOpen", open, params);
    EXPECT_TRUE(open);
    EXPECT_EQ(fbtest::countLogged(log.take(), "()  jsonObjectPtr is null!"), 1);
    // With no "fbParam" the list from the first parse stays in params, so its first value is still
    // 1.
    parseFbParam(R"({"isOpen": 0})", open, params);
    EXPECT_FALSE(open);
    EXPECT_EQ(params[0], 1);
    EXPECT_EQ(fbtest::countLogged(log.take(), "paramStr:"), 0);  // no "fbParam", nothing read
}

// Googletest builds a new fixture for each test, so requests do not leak between tests. Within one
// test the same request is read several times through run(), and tags or parameters added in
// between add to what is already there.
class FbMeta : public ::testing::Test {
protected:
    FbMeta() : request_(1, 16, 16) {
        for (const auto& t : {std::pair<const char*, int>{"com.tavro.makeup.state", TYPE_INT32},
                              {"com.tavro.scenehdr.state", TYPE_INT32},
                              {"com.tavro.aec.faceLuma", TYPE_FLOAT}})
            android::DIZVendorTags::registerTag(t.first, t.second);
        // The three tags are registered with their value types first, so that the request's map is
        // filled with them present.
        android::DIZVendorTags::fillVendorTagMap(*request_.get()->vendorTagMap);
        // A successful capture read copies these two properties into locale and region.
        property_set("persist.sys.locale", "en-US");
        property_set("persist.sys.tavro.region", "IN");
    }
    // One read; its log lines are kept in lines_.
    face_beauty_meta_t run(int expected = 0) {
        face_beauty_meta_t m;
        // Zeroing first gives a known value to fields a read does not reach, such as the empty
        // locale after a failed read.
        std::memset(&m, 0, sizeof m);
        log_.take();
        // An EXPECT and not an ASSERT, because ASSERT macros need a function that returns void.
        // The metadata is returned even when the result differs.
        EXPECT_EQ(android::getAlgoMetaData(&m, request_.get()), expected);
        lines_ = log_.take();
        return m;
    }
    // Lines of the last read whose message, after the logger's prefix, is exactly text.
    int line(const std::string& text) const {
        int n = 0;
        for (const LogLine& l : lines_) {
            // The message starts four characters after the found position, past "()  ". Comparing
            // up to npos takes the whole rest, so "aimakeup state:1" would not match "aimakeup
            // state:10".
            const size_t body = l.text.find("()  ");
            n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, text) == 0 ? 1 : 0;
        }
        return n;
    }
    void sensor(const std::string& name) {
        // The bytes go in without a terminating zero, so the reader has to take the length from
        // the tag's count.
        request_.addVendor<uint8_t>("com.tavro.SensorName", std::vector<uint8_t>(name.begin(), name.end()));
    }
    facetest::FaceRequest request_;
    // Members are built in declaration order, so the log masks are set before the capture starts.
    LogMasksOn masks_;
    LogCapture log_;
    std::vector<LogLine> lines_;
};

TEST_F(FbMeta, CaptureTagsAndParameters) {
    request_.set("face_beauty_version", "11");
    request_.set("custom_beauty_param", "[10, 20]");
    request_.set("portrait_beauty_param", "[1, 2, 3, 4, -1]");
    request_.set("face_beauty_enable", "1");
    request_.set("makeup_value", "30");
    request_.set("makeup_type", "snow");
    request_.set("support_makeup", "1");
    request_.set("algo_process_type", "2");
    request_.add<int32_t>(ANDROID_JPEG_ORIENTATION, {270});
    request_.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {800});
    request_.addVendor<int32_t>("com.tavro.facebeauty.level", {3});
    request_.addVendor<int32_t>("com.tavro.makeup.state", {1});
    request_.addVendor<int32_t>("com.tavro.pf.colortemperature", {5000});
    request_.addVendor<float>("com.tavro.aec.faceLumaRatio", {0.35f});
    request_.addVendor<float>("com.tavro.aec.faceLuma", {88.9f});
    // Longer than the name field: 63 characters are expected back, which leaves room for the
    // terminator in 64 bytes.
    sensor(std::string(70, 's'));
    const face_beauty_meta_t m = run();
    EXPECT_EQ(m.faceBeautyVersion, 11);
    // The version is also written back into the request itself.
    EXPECT_EQ(request_.get()->faceBeautyVersion, 11);
    EXPECT_EQ(m.customBeautyParam[1], 20);
    EXPECT_EQ(m.customBeautyParam[2], 0);
    // There is no parameter for this flag. It follows from the portrait list: five values turn it
    // on, a single "-1" further down turns it off.
    EXPECT_EQ(m.portraitParamEnable, 1);
    EXPECT_EQ(m.portraitBeautyParam[4], -1);
    EXPECT_EQ(m.faceBeautyEnable, 1);
    EXPECT_EQ(m.makeupValue, 30);
    EXPECT_EQ(m.makeupType, 14);
    EXPECT_EQ(m.supportMakeup, 1);
    EXPECT_EQ(m.deviceOrientation, 270);
    EXPECT_EQ(m.faceBeautyLevel, 3);
    EXPECT_EQ(m.aiMakeupState, 1);
    EXPECT_EQ(m.iso, 800);
    EXPECT_EQ(std::string(m.sensorName), std::string(63, 's'));
    EXPECT_EQ(m.colorTemperature, 5000);
    // The HDR state tag is absent at this point, and 9 is the value reported for that.
    EXPECT_EQ(m.hdrSceneState, 9);
    EXPECT_FLOAT_EQ(m.faceLumaRatio, 0.35f);
    // The float is truncated, not rounded: 88.9 becomes 88.
    EXPECT_EQ(m.faceLuma[0], 88);
    EXPECT_EQ(m.previewFaceNum, -1);
    EXPECT_STREQ(m.locale, "en-US");
    EXPECT_STREQ(m.region, "IN");
    // The two values of the custom list fill soften and slimface in that order, and the other
    // levels are printed as 0.
    EXPECT_EQ(line("facebeauty get version: 11, params soften(smooth) 10 slimface 20 smallface 0 dragchin 0 "
                   "enlargeeyes 0 narrownose 0 touchup(buzhuang) 0, modelling(liti) 0"),
              1);
    EXPECT_EQ(line("portraitParaEnable:1, data: [1, 2, 3, 4, -1]"), 1);
    EXPECT_EQ(line("don't have support_makeup"), 0);
    EXPECT_EQ(line("facebeauty faceBeauty_enable:1, makeup_type: 14, makeup_value: 30"), 1);
    EXPECT_EQ(line("facebeauty isGallery:0, algoProcessType:2"), 1);
    EXPECT_EQ(line("aimakeup state:1"), 1);
    EXPECT_EQ(line("colortemperature: 5000"), 1);
    EXPECT_EQ(line("scenehdr.state is NULL! isHDRSceneState: 9"), 1);
    EXPECT_EQ(line("faceLumaRatio: 0.35"), 1);
    EXPECT_EQ(line("faceLuma: 88"), 1);
    EXPECT_EQ(line("com.tavro.PlatformFaceROIInfoDIZ is NULL!"), 1);
    // CaptureWithoutTagsLogsEachMissingOne expects the same six texts once each, so a zero here
    // does not come from a misspelled message.
    for (const char* present : {"com.tavro.facebeauty.level is NULL!", "com.tavro.makeup.state is NULL!",
                                "com.tavro.SensorName is NULL!", "aec.faceLumaRatio is NULL!",
                                "ANDROID_JPEG_ORIENTATION is NULL!", "ANDROID_SENSOR_SENSITIVITY is NULL!"})
        EXPECT_EQ(line(present), 0) << present;
    EXPECT_EQ(line("ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!"), 1);  // no boost yet: 100

    request_.add<int32_t>(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {200});
    request_.addVendor<int32_t>("com.tavro.scenehdr.state", {2});
    request_.set("portrait_beauty_param", "-1");
    request_.set("custom_beauty_param", "[1, 2, 3, 4, 5, 6, 7, 8, 9]");  // eight levels are read
    request_.set("support_makeup", "");  // held without a value: false
    const face_beauty_meta_t b = run();
    EXPECT_EQ(b.supportMakeup, 0);
    EXPECT_EQ(line("don't have support_makeup"), 0);
    EXPECT_EQ(b.customBeautyParam[7], 8);
    // The boost is a percentage of the sensitivity: 800 x 200 / 100 = 1600.
    EXPECT_EQ(b.iso, 1600);
    EXPECT_EQ(line("ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!"), 0);
    EXPECT_EQ(b.hdrSceneState, 2);
    EXPECT_EQ(b.portraitParamEnable, 0);
    EXPECT_EQ(b.portraitBeautyParam[0], 0);
    EXPECT_EQ(line("portraitParaEnable:0, data: -1"), 1);
    // A substring search, because the real line goes on with the state number and would escape an
    // exact match on this text.
    EXPECT_EQ(fbtest::countLogged(lines_, "scenehdr.state is NULL!"), 0);
}

TEST_F(FbMeta, CaptureWithoutTagsLogsEachMissingOne) {
    const face_beauty_meta_t m = run();
    EXPECT_EQ(m.hdrSceneState, 9);
    EXPECT_EQ(m.supportMakeup, 0);
    EXPECT_EQ(m.iso, 0);  // no sensitivity: 0 x 100 / 100
    for (const char* missing : {"com.tavro.facebeauty.level is NULL!", "com.tavro.makeup.state is NULL!",
                                "com.tavro.SensorName is NULL!", "aec.faceLumaRatio is NULL!",
                                "ANDROID_JPEG_ORIENTATION is NULL!", "ANDROID_SENSOR_SENSITIVITY is NULL!",
                                "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!", "don't have support_makeup"})
        EXPECT_EQ(line(missing), 1) << missing;
    // Unlike line(), this count also checks that the message has error priority.
    EXPECT_EQ(fbtest::countLogged(lines_, "aec.faceLuma is NULL!", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(line("aimakeup state:0"), 1);
    EXPECT_EQ(line("colortemperature: 0"), 1);
    EXPECT_EQ(line("faceLumaRatio: 0.00"), 1);
    EXPECT_EQ(line("faceLuma: 0"), 1);
    EXPECT_EQ(line("facebeauty faceBeauty_enable:0, makeup_type: 0, makeup_value: 0"), 1);
    EXPECT_EQ(line("facebeauty isGallery:0, algoProcessType:0"), 1);  // both from the default table
}

TEST_F(FbMeta, PreviewFaceCountFromTheTagAndFaceData) {
    // The count is the record's third word; a tag of two words is not read.
    const PlatformFaceROIInfo faces = facetest::platformFaces(2, 640, 480);
    // The last argument is the tag's length in bytes. Eleven bytes end one short of the third
    // 32-bit word, and twelve just hold it.
    request_.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", faces, 11);
    EXPECT_EQ(run().previewFaceNum, -1);
    request_.addFaceTag("com.tavro.PlatformFaceROIInfoDIZ", faces, 12);
    EXPECT_EQ(run().previewFaceNum, 2);
    EXPECT_EQ(line("PlatformFaceROIInfoDIZ previewFaceNum: 2, previewFaceNum set 2"), 1);
    EXPECT_EQ(line("com.tavro.PlatformFaceROIInfoDIZ is NULL!"), 0);
    // Five characters plus 331 times ", 0" make 998. Cutting at 997 and adding the four characters
    // ", 0]" gives 1001.
    std::string data = "[0, 6";
    while (data.size() < 997) data += ", 0";
    request_.set("face_data", data.substr(0, 997) + ", 0]");  // 1001 characters
    ASSERT_EQ(request_.params().getValue("face_data").size(), 1001u);
    // The face data overrides the tag's count of 2, and its second value 6 is capped at 4.
    EXPECT_EQ(run().previewFaceNum, 4);
    EXPECT_EQ(line("KEY_FACE_DATA previewFaceNum: 6, previewFaceNum set 4"), 1);
    // A second value that is not positive keeps the tag's count.
    request_.set("face_data", "[0, 0" + data.substr(5, 992) + ", 0]");
    // The new start "[0, 0" has five characters, so 5 + 992 + 4 is again 1001 and the length still
    // qualifies.
    ASSERT_EQ(request_.params().getValue("face_data").size(), 1001u);
    EXPECT_EQ(run().previewFaceNum, 2);
    EXPECT_EQ(line("KEY_FACE_DATA previewFaceNum: 0, previewFaceNum set 2"), 1);
    // One character less, 996 + 4 = 1000, and the face data is not looked at, so the tag's 2
    // stands.
    request_.set("face_data", data.substr(0, 996) + ", 0]");
    EXPECT_EQ(run().previewFaceNum, 2);
    EXPECT_EQ(fbtest::countLogged(lines_, "KEY_FACE_DATA"), 0);
}

TEST_F(FbMeta, GalleryDefaultsAndMissingMetadata) {
    // This flag switches the read from metadata tags to parameters, with fixed defaults for those
    // that are missing.
    request_.set("input_is_gallery", "1");
    request_.set("jpeg_real_orientation", "90");
    face_beauty_meta_t g = run();
    EXPECT_EQ(line("deviceOrientation = 90, faceBeautyLevel = 0, aimakeupState=0, sensorName = marshfront, "
                   "iso = 1000,  colorTemperature = 4500, faceLumaRatio = 0.000000, faceLuma:0"),
              1);
    EXPECT_STREQ(g.sensorName, "marshfront");
    EXPECT_EQ(g.iso, 1000);
    EXPECT_EQ(g.colorTemperature, 4500);
    EXPECT_EQ(g.faceBeautyLevel, 0);
    EXPECT_EQ(g.aiMakeupState, 0);
    EXPECT_FLOAT_EQ(g.faceLumaRatio, 0.0f);
    EXPECT_EQ(g.hdrSceneState, 9);
    EXPECT_EQ(g.previewFaceNum, -1);
    request_.set("face_beauty_sensor_name", "imx586");
    request_.set("face_info_face_luma", "50");
    g = run();
    EXPECT_STREQ(g.sensorName, "imx586");
    // The single number is found at index 3, so it is not stored in the first slot alone.
    EXPECT_EQ(g.faceLuma[3], 50);

    request_.set("input_is_gallery", "0");
    request_.set("face_beauty_version", "7");
    request_.set("face_beauty_enable", "1");
    request_.get()->metaIndex = 5;  // a slot without metadata
    // Parameters are read before the metadata is looked up, so version and enable are already in
    // the result when the read fails with -2. The locale and the version copied back to the
    // request come later and stay unset.
    const face_beauty_meta_t m = run(-2);
    EXPECT_EQ(fbtest::countLogged(lines_, "metaAddr is NULL!", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(m.faceBeautyVersion, 7);
    EXPECT_EQ(m.faceBeautyEnable, 1);
    EXPECT_EQ(m.locale[0], '\0');
    EXPECT_EQ(request_.get()->faceBeautyVersion, 0);
}

}  // namespace
