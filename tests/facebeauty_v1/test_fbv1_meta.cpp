// What a second-generation call gathers from the request: the additional levels, the portrait
// levels, the ISO, the gallery defaults, and the exported text helpers.
#include "LogCapture.h"
#include "LogMasks.h"
#include "fbv1_fixture.h"

namespace {

class V1Meta : public fbv1test::V1Bench {
protected:
    fbv1::face_beauty_meta_t read(facetest::FaceRequest& req) {
        fbv1::face_beauty_meta_t m{};
        EXPECT_EQ(fbv1::getAlgoMetaData_V1(&m, req.get()), 0);
        return m;
    }
};

TEST_F(V1Meta, AdditionalAndPortraitLevels) {
    facetest::FaceRequest req(1, 64, 48);
    req.set("custom_beauty_param", "1,2,3,4,5,6,7,8");
    req.set("portrait_beauty_param", "-1");
    fbv1::face_beauty_meta_t m = read(req);
    EXPECT_EQ(m.appBeautyParam[7], 8);
    EXPECT_EQ(m.stretchFace, 0);
    EXPECT_EQ(m.skinWhiten, -1);
    EXPECT_FALSE(m.portraitParamEnable);
    req.set("custom_beauty_param", "1,2,3,4,5,6,7,8,9,10,11,12,5,-7");
    req.set("portrait_beauty_param", "10,20,30,40,2");
    req.set("makeup_type", "snow_white");
    req.set("face_beauty_type", "2");
    m = read(req);
    EXPECT_EQ(m.stretchFace, 9);
    EXPECT_EQ(m.narrowFace, 10);
    EXPECT_EQ(m.squeezeZygoma, 5);
    EXPECT_EQ(m.skinWhiten, -7);
    EXPECT_TRUE(m.portraitParamEnable);
    EXPECT_EQ(m.portraitBeautyParam[4], 2);
    EXPECT_EQ(m.makeupType, 14);
    EXPECT_EQ(m.faceBeautyType, 2);
}

TEST_F(V1Meta, IsoAndGalleryDefaults) {
    facetest::FaceRequest capture(1, 64, 48);
    capture.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {800});
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(read(capture).iso, 800);  // no boost tag: 100
        // This generation's missing face luma is an info line.
        size_t info = 0, error = 0;
        for (const LogLine& l : log.take()) {
            if (l.text.find("aec.faceLuma is NULL!") == std::string::npos) continue;
            info += l.text.rfind("[INFO]", 0) == 0;
            error += l.text.rfind("[ERROR]", 0) == 0;
        }
        EXPECT_EQ(info, 1u);
        EXPECT_EQ(error, 0u);
    }
    facetest::FaceRequest gallery(1, 64, 48);
    gallery.set("input_is_gallery", "1");
    const fbv1::face_beauty_meta_t m = read(gallery);
    EXPECT_EQ(m.faceBeautyLevel, 0);
    EXPECT_EQ(m.iso, 1000);
    EXPECT_EQ(m.colorTemperature, 4500);
    EXPECT_FLOAT_EQ(m.faceLumaRatio, 0.0f);
    EXPECT_STREQ(m.sensorName, "marshfront");
    EXPECT_EQ(m.hdrSceneState, 9);
    EXPECT_EQ(m.previewFaceNum, -1);
}

TEST(FbV1Texts, ExportedHelpers) {
    struct Row {
        const char* text;
        uint32_t value;
    };
    for (const Row& r : {Row{"42abc", 42}, Row{"-7,3", static_cast<uint32_t>(-7)}, Row{"", 0}, Row{"x12", 0},
                         Row{"1-2", 1}})
        EXPECT_EQ(atoui32_t_V1(r.text), r.value) << r.text;
    EXPECT_EQ(atoui32_t_V1(nullptr), 0u);
    char text[] = " 4, -5,x,12";
    int out[4] = {9, 9, 9, 9};
    EXPECT_EQ(str2nums_V1(text, out, 3), 3);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], -5);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(str2nums_V1(nullptr, out, 3), 0);
    EXPECT_EQ(getCustomParamNum(""), 1);
    EXPECT_EQ(getCustomParamNum("1,2,3"), 3);
    int list[3] = {0, 0, 0};
    EXPECT_EQ(parseFBList_V1(list, "12345,6", 3), 2);  // one item per run of digits
    EXPECT_EQ(list[0], 12345);
}

}  // namespace
