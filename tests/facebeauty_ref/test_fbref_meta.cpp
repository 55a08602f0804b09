// What the reference path gathers from a request: the application's values and their list
// parser, make-up names, portrait values, the capture tags and their defaults, the comma count.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include "LogCapture.h"
#include "LogMasks.h"
#include "face_request.h"
#include "facebeauty/ref/FaceBeautyMetaRef.h"

namespace {

// Lines whose message, after the logger's prefix, is exactly text.
int exactLines(const std::vector<LogLine>& lines, const std::string& text) {
    int n = 0;
    for (const LogLine& l : lines) {
        // The message starts four characters past the marker, and all of it must match, so "type:
        // 1" does not count a line ending in "type: 12". A line without the marker is not counted.
        const size_t body = l.text.find("()  ");
        n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, text) == 0 ? 1 : 0;
    }
    return n;
}

// Runs the gathering on a value-initialised struct, so a field that the call leaves alone reads as
// its empty value and not as stack garbage. The tests below rely on this when they expect 0.
android::face_beauty_meta_t gather(facetest::FaceRequest& req) {
    android::face_beauty_meta_t m{};
    android::getAlgoMetaData_Ref(&m, req.get());
    return m;
}

TEST(FbRefMeta, ApplicationValues) {
    LogMasksOn masks;
    LogCapture log;
    struct Row {
        const char* custom;
        int first, third, stretch, narrow, skinWhiten;
    };
    // Eight numbers leave stretchFace and narrowFace at 0, while the ninth and tenth fill them.
    // The fourteenth is skinWhiten, which is -1 when the list is too short to hold it. In the
    // third row the spaces and the letter are skipped: "x7" still gives 7.
    for (const Row& r : {Row{"1,2,3,4,5,6,7,8", 1, 3, 0, 0, -1}, {"1,2,3,4,5,6,7,8,9,10", 1, 3, 9, 10, -1},
                         {"5, -3 ,x7", 5, 7, 0, 0, -1}, {"1,2,3,4,5,6,7,8,9,10,11,12,13,-4", 1, 3, 9, 10, -4}}) {
        facetest::FaceRequest req(1, 64, 48);
        req.set("custom_beauty_param", r.custom);
        const android::face_beauty_meta_t m = gather(req);
        EXPECT_EQ(m.customParams[0], r.first) << r.custom;
        EXPECT_EQ(m.customParams[2], r.third) << r.custom;
        EXPECT_EQ(m.stretchFace, r.stretch) << r.custom;
        EXPECT_EQ(m.narrowFace, r.narrow) << r.custom;
        EXPECT_EQ(m.skinWhiten, r.skinWhiten) << r.custom;
    }
    struct Style {
        const char* name;
        int type;
    };
    // Style names are matched with their case: "groomed" gives 12, but "Groomed" gives 0, the same
    // as an empty name.
    for (const Style& s : {Style{"groomed", 12}, {"Groomed", 0}, {"snowflake", 14}, {"", 0}, {"new_year", 15}}) {
        facetest::FaceRequest req(1, 64, 48);
        req.set("makeup_type", s.name);
        req.set("makeup_value", "25");
        // Drops what was logged so far, so the counts of exactly one below cover this gathering
        // alone.
        log.take();
        EXPECT_EQ(gather(req).makeUpType, s.type) << s.name;
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(exactLines(lines, std::string("makeUpTypeStr: ") + s.name + ", type: " + std::to_string(s.type)), 1)
            << s.name;
        EXPECT_EQ(exactLines(lines, "facebeauty faceBeauty_enable:0, makeup_type: " + std::to_string(s.type) +
                                        ", makeup_value: 25, support_makeup: 0"),
                  1)
            << s.name;
        // The notice appears when the holder lacks the key. An empty value, tried further down,
        // also gives 0 but logs no notice.
        EXPECT_EQ(exactLines(lines, "don't have support_makeup"), 1) << s.name;
    }
    {
        facetest::FaceRequest req(1, 64, 48);
        req.set("support_makeup", "1");
        req.set("face_beauty_enable", "1");
        log.take();
        EXPECT_EQ(gather(req).supportMakeUp, 1);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(exactLines(lines, "don't have support_makeup"), 0);
        EXPECT_EQ(exactLines(lines, "facebeauty faceBeauty_enable:1, makeup_type: 0, makeup_value: 0, support_makeup: 1"),
                  1);
        req.set("support_makeup", "");  // held without a value: false
        EXPECT_EQ(gather(req).supportMakeUp, 0);
        EXPECT_EQ(exactLines(log.take(), "don't have support_makeup"), 0);
    }
    // Both "-1" and an empty text leave the portrait values disabled, with the fifth at 0. A full
    // list enables them.
    struct Portrait {
        const char* text;
        bool enabled;
        int fifth;
    };
    // Past five values nothing more is read.
    for (const Portrait& p : {Portrait{"-1", false, 0}, {"10,20,30,40,50", true, 50}, {"", false, 0},
                              {"10,20,30,40,50,0", true, 50}}) {
        facetest::FaceRequest req(1, 64, 48);
        req.set("portrait_beauty_param", p.text);
        log.take();
        const android::face_beauty_meta_t m = gather(req);
        // The log shows the application's text as given, so the sixth number of the last row
        // appears in the line although it is not read.
        EXPECT_EQ(exactLines(log.take(), std::string("portraitParaEnable:") + (p.enabled ? "1" : "0") + ", data: " + p.text),
                  1)
            << p.text;
        EXPECT_EQ(m.portraitParaEnable, p.enabled) << p.text;
        EXPECT_EQ(m.portraitParams[4], p.fifth) << p.text;
    }
    // The count is the number of commas plus one. An empty text therefore counts as 1, and
    // "1,2,,3" with its three commas counts as 4, the empty piece included.
    EXPECT_EQ(android::getCustomParamCount(""), 1);
    EXPECT_EQ(android::getCustomParamCount("1,2,,3"), 4);
}

TEST(FbRefMeta, CaptureTagsAndTheirDefaults) {
    LogMasksOn masks;
    LogCapture log;
    {
        facetest::FaceRequest req(1, 64, 48);
        req.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {400});
        req.set("face_beauty_type", "2");
        // Two properties are empty and one has a value: the empty ones must each log a failure
        // line and the filled one must not.
        property_set("persist.sys.locale", "");
        property_set("ro.tavro.version", "V15");
        property_set("persist.sys.tavro.region", "");
        log.take();
        const android::face_beauty_meta_t m = gather(req);
        // A property outlives the request, so it is cleared right after the call and the later
        // blocks do not see it.
        property_set("ro.tavro.version", "");
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(exactLines(lines, "get prop persist.sys.locale fail"), 1);
        EXPECT_EQ(exactLines(lines, "get prop ro.tavro.version fail"), 0);
        EXPECT_EQ(exactLines(lines, "get prop persist.sys.tavro.region fail"), 1);
        // The capture generations' value lines are not the reference path's.
        for (const char* own : {"sensorName: ", "colortemperature: 0", "faceLumaRatio: 0.00", "faceLuma: 0"})
            EXPECT_EQ(exactLines(lines, own), 0) << own;
        EXPECT_EQ(m.iso, 400);  // no boost: 100
        // With frame metadata present but the scene and face tags missing, the defaults are 9 and
        // -1. Without any frame metadata both stay 0, as the last block shows.
        EXPECT_EQ(m.hdrSceneState, 9);
        EXPECT_EQ(m.previewFaceNum, -1);
        EXPECT_EQ(m.faceBeautyType, 2);
    }
    {
        facetest::FaceRequest req(1, 64, 48);
        // A boost without a sensitivity has nothing to scale, so the ISO stays 0. Only the missing
        // sensitivity is reported.
        req.add<int32_t>(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {200});
        log.take();
        const android::face_beauty_meta_t m = gather(req);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(m.iso, 0);
        // Without "face_beauty_version" and "face_beauty_type": 0 each.
        EXPECT_EQ(m.faceBeautyVersion, 0);
        EXPECT_EQ(m.faceBeautyType, 0);
        // Every other tag missing: its error line, and the field at 0.
        for (const char* missing : {"ANDROID_JPEG_ORIENTATION is NULL!", "com.tavro.facebeauty.level is NULL!",
                                    "com.tavro.makeup.state is NULL!", "ANDROID_SENSOR_SENSITIVITY is NULL!",
                                    "com.tavro.SensorName is NULL!", "com.tavro.pf.colortemperature is null",
                                    "aec.faceLumaRatio is NULL!", "aec.faceLuma is NULL!"})
            EXPECT_EQ(exactLines(lines, missing), 1) << missing;
        EXPECT_EQ(exactLines(lines, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!"), 0);
        // The state line is written even when its tag is missing, with the value 0.
        EXPECT_EQ(exactLines(lines, "aimakeup state:0"), 1);
        EXPECT_EQ(m.jpegOrientation, 0);
        EXPECT_EQ(m.faceBeautyLevel, 0);
        EXPECT_EQ(m.makeUpState, 0);
        EXPECT_STREQ(m.sensorName, "");
        EXPECT_EQ(m.colorTemperature, 0);
        EXPECT_EQ(m.faceLumaRatio, 0.0f);
        EXPECT_EQ(m.faceLuma, 0);
    }
    {
        // Every capture tag given: each reaches its field.
        for (const auto& t : {std::pair<const char*, int>{"com.tavro.makeup.state", TYPE_INT32},
                              {"com.tavro.scenehdr.state", TYPE_INT32},
                              {"com.tavro.aec.faceLuma", TYPE_FLOAT}})
            android::DIZVendorTags::registerTag(t.first, t.second);
        facetest::FaceRequest req(1, 64, 48);
        req.add<int32_t>(ANDROID_JPEG_ORIENTATION, {90});
        req.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {300});
        req.add<int32_t>(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150});
        req.addVendor<int32_t>("com.tavro.facebeauty.level", {6});
        req.addVendor<int32_t>("com.tavro.makeup.state", {2});
        // Longer than the field: 63 characters are kept and the rest is cut, leaving a terminated
        // string.
        const std::string sensor(70, 'q');
        req.addVendor<uint8_t>("com.tavro.SensorName", std::vector<uint8_t>(sensor.begin(), sensor.end()));
        req.addVendor<int32_t>("com.tavro.pf.colortemperature", {4100});
        req.addVendor<int32_t>("com.tavro.scenehdr.state", {3});
        req.addVendor<float>("com.tavro.aec.faceLumaRatio", {0.45f});
        req.addVendor<float>("com.tavro.aec.faceLuma", {-17.8f});
        // The face count expected below is the 3 at byte offset 8, not the 1 at the start.
        req.addVendor<uint8_t>("com.tavro.PlatformFaceROIInfoDIZ", {1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0});
        log.take();
        const android::face_beauty_meta_t m = gather(req);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(m.jpegOrientation, 90);
        EXPECT_EQ(m.faceBeautyLevel, 6);
        EXPECT_EQ(m.makeUpState, 2);
        // The boost is a percentage: 300 * 150 / 100 = 450. In the first block the missing boost
        // counted as 100 and left 400 unchanged.
        EXPECT_EQ(m.iso, 450);
        EXPECT_EQ(std::string(m.sensorName), std::string(63, 'q'));
        EXPECT_EQ(m.colorTemperature, 4100);
        EXPECT_EQ(m.hdrSceneState, 3);
        EXPECT_FLOAT_EQ(m.faceLumaRatio, 0.45f);
        EXPECT_EQ(m.faceLuma, -17);  // toward zero
        EXPECT_EQ(m.previewFaceNum, 3);
        EXPECT_EQ(exactLines(lines, "aimakeup state:2"), 1);
        // With every tag given, no line may report a missing one.
        for (const LogLine& l : lines) EXPECT_EQ(l.text.find("NULL!"), std::string::npos) << l.text;
    }
    {
        // No frame metadata: only the holder's values.
        facetest::FaceRequest req(1, 64, 48);
        req.set("makeup_value", "30");
        req.set("face_beauty_type", "1");
        // Takes the frame metadata away while the holder keeps its values. makeup_value is still
        // read, but face_beauty_type is not: the "1" set above ends as 0, so that key depends on
        // the metadata being there.
        req.get()->metaIndex = -1;
        const android::face_beauty_meta_t m = gather(req);
        EXPECT_EQ(m.makeUpValue, 30);
        EXPECT_EQ(m.previewFaceNum, 0);
        EXPECT_EQ(m.hdrSceneState, 0);
        EXPECT_EQ(m.faceBeautyType, 0);
    }
}

}  // namespace
