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
        const size_t body = l.text.find("()  ");
        n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, text) == 0 ? 1 : 0;
    }
    return n;
}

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
    for (const Style& s : {Style{"groomed", 12}, {"Groomed", 0}, {"snowflake", 14}, {"", 0}, {"new_year", 15}}) {
        facetest::FaceRequest req(1, 64, 48);
        req.set("makeup_type", s.name);
        req.set("makeup_value", "25");
        log.take();
        EXPECT_EQ(gather(req).makeUpType, s.type) << s.name;
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(exactLines(lines, std::string("makeUpTypeStr: ") + s.name + ", type: " + std::to_string(s.type)), 1)
            << s.name;
        EXPECT_EQ(exactLines(lines, "facebeauty faceBeauty_enable:0, makeup_type: " + std::to_string(s.type) +
                                        ", makeup_value: 25, support_makeup: 0"),
                  1)
            << s.name;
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
    struct Portrait {
        const char* text;
        bool enabled;
        int fifth;
    };
    for (const Portrait& p : {Portrait{"-1", false, 0}, {"10,20,30,40,50", true, 50}, {"", false, 0}}) {
        facetest::FaceRequest req(1, 64, 48);
        req.set("portrait_beauty_param", p.text);
        log.take();
        const android::face_beauty_meta_t m = gather(req);
        EXPECT_EQ(exactLines(log.take(), std::string("portraitParaEnable:") + (p.enabled ? "1" : "0") + ", data: " + p.text),
                  1)
            << p.text;
        EXPECT_EQ(m.portraitParaEnable, p.enabled) << p.text;
        EXPECT_EQ(m.portraitParams[4], p.fifth) << p.text;
    }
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
        property_set("persist.sys.locale", "");
        property_set("ro.tavro.version", "V15");
        property_set("persist.sys.tavro.region", "");
        log.take();
        const android::face_beauty_meta_t m = gather(req);
        property_set("ro.tavro.version", "");
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(exactLines(lines, "get prop persist.sys.locale fail"), 1);
        EXPECT_EQ(exactLines(lines, "get prop ro.tavro.version fail"), 0);
        EXPECT_EQ(exactLines(lines, "get prop persist.sys.tavro.region fail"), 1);
        // The capture generations' value lines are not the reference path's.
        for (const char* own : {"sensorName: ", "colortemperature: 0", "faceLumaRatio: 0.00", "faceLuma: 0"})
            EXPECT_EQ(exactLines(lines, own), 0) << own;
        EXPECT_EQ(m.iso, 400);  // no boost: 100
        EXPECT_EQ(m.hdrSceneState, 9);
        EXPECT_EQ(m.previewFaceNum, -1);
        EXPECT_EQ(m.faceBeautyType, 2);
    }
    {
        facetest::FaceRequest req(1, 64, 48);
        req.add<int32_t>(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {200});
        const android::face_beauty_meta_t m = gather(req);
        EXPECT_EQ(m.iso, 0);
        // Without "face_beauty_version" and "face_beauty_type": 0 each.
        EXPECT_EQ(m.faceBeautyVersion, 0);
        EXPECT_EQ(m.faceBeautyType, 0);
    }
    {
        // No frame metadata: only the holder's values.
        facetest::FaceRequest req(1, 64, 48);
        req.set("makeup_value", "30");
        req.set("face_beauty_type", "1");
        req.get()->metaIndex = -1;
        const android::face_beauty_meta_t m = gather(req);
        EXPECT_EQ(m.makeUpValue, 30);
        EXPECT_EQ(m.previewFaceNum, 0);
        EXPECT_EQ(m.hdrSceneState, 0);
        EXPECT_EQ(m.faceBeautyType, 0);
    }
}

}  // namespace
