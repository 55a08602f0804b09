// What a second-generation call gathers from the request: the additional levels, the portrait
// levels, the ISO, the gallery defaults, and the exported text helpers.
#include <cutils/properties.h>

#include "LogCapture.h"
#include "LogMasks.h"
#include "fbv1_fixture.h"

namespace {

// Each read() empties the shared log, makes one call and keeps that call's lines in lines_. The
// line() checks after it therefore speak for the latest read only and must come before the next
// one.
class V1Meta : public fbv1test::V1Bench {
protected:
    // One read; its log lines are kept in lines_.
    fbv1::face_beauty_meta_t read(facetest::FaceRequest& req) {
        // Drops whatever was logged earlier; without this, lines from the request's setup or a
        // previous read would be counted too.
        log_.take();
        fbv1::face_beauty_meta_t m{};
        EXPECT_EQ(fbv1::getAlgoMetaData_V1(&m, req.get()), 0);
        lines_ = log_.take();
        return m;
    }
    size_t line(const std::string& text) const { return fbv1test::exactLines(lines_, text); }
};

// One request is read four times with keys changed in between. Keys persist, so a later read still
// sees everything set earlier that was not overwritten, such as the makeup type and value.
TEST_F(V1Meta, AdditionalAndPortraitLevels) {
    facetest::FaceRequest req(1, 64, 48);
    req.set("custom_beauty_param", "1,2,3,4,5,6,7,8");
    req.set("portrait_beauty_param", "-1");
    // Properties outlive the request, so all three are emptied first. An empty value takes the
    // "get prop ... fail" path expected below, whatever ran before.
    property_set("persist.sys.locale", "");
    property_set("ro.tavro.version", "");
    property_set("persist.sys.tavro.region", "");
    fbv1::face_beauty_meta_t m = read(req);
    EXPECT_EQ(m.appBeautyParam[7], 8);
    // With eight levels in the list, the additional ones take their defaults: 0 here, but -1 for
    // skin whitening.
    EXPECT_EQ(m.stretchFace, 0);
    EXPECT_EQ(m.skinWhiten, -1);
    EXPECT_FALSE(m.portraitParamEnable);
    EXPECT_EQ(m.faceBeautyVersion, 0);
    EXPECT_EQ(m.faceBeautyType, 0);
    EXPECT_EQ(line("portraitParaEnable:0, data: -1"), 1u);
    EXPECT_EQ(line("facebeauty get version: 0, params soften(smooth) 1 slimface 2 smallface 3 dragchin 4 enlargeeyes 5 "
                   "narrownose 6 touchup(buzhuang) 7, modelling(liti) 8"),
              1u);
    EXPECT_EQ(line("facebeauty fail to get additional params"), 1u);  // eight levels only
    EXPECT_EQ(line("don't have support_makeup"), 1u);
    EXPECT_EQ(line("makeUpTypeStr: , type: 0"), 1u);
    EXPECT_EQ(line("facebeauty faceBeauty_enable:0, makeup_type: 0, makeup_value: 0, support_makeup: 0"), 1u);
    EXPECT_EQ(line("facebeauty isGallery:0, algoProcessType:0"), 1u);
    for (const char* key : {"persist.sys.locale", "ro.tavro.version", "persist.sys.tavro.region"})
        EXPECT_EQ(line(std::string("get prop ") + key + " fail"), 1u) << key;
    property_set("ro.tavro.version", "V15.0.1");
    req.set("support_makeup", "1");
    req.set("face_beauty_enable", "1");
    req.set("makeup_value", "35");
    req.set("algo_process_type", "3");
    // Fourteen values: the first eight are the basic levels, then the ninth (9) goes to
    // stretchFace, the tenth (10) to narrowFace, the thirteenth (5) to squeezeZygoma and the last
    // (-7) to skinWhiten, which shows that negative levels are kept.
    req.set("custom_beauty_param", "1,2,3,4,5,6,7,8,9,10,11,12,5,-7");
    // Five levels switch the portrait values on, where the single -1 of the first read left them
    // off.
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
    EXPECT_EQ(line("portraitParaEnable:1, data: 10,20,30,40,2"), 1u);
    EXPECT_EQ(line("facebeauty fail to get additional params"), 0u);
    EXPECT_EQ(line("don't have support_makeup"), 0u);
    EXPECT_EQ(line("makeUpTypeStr: snow_white, type: 14"), 1u);
    EXPECT_EQ(line("facebeauty faceBeauty_enable:1, makeup_type: 14, makeup_value: 35, support_makeup: 1"), 1u);
    EXPECT_EQ(line("facebeauty isGallery:0, algoProcessType:3"), 1u);
    EXPECT_EQ(line("get prop ro.tavro.version fail"), 0u);
    EXPECT_EQ(line("get prop persist.sys.locale fail"), 1u);
    property_set("ro.tavro.version", "");
    // An absent key logs "don't have support_makeup", while a key that is present but empty reads
    // as false without that line.
    req.set("support_makeup", "");  // held without a value: false
    m = read(req);
    EXPECT_FALSE(m.supportMakeup);
    EXPECT_EQ(line("don't have support_makeup"), 0u);
    EXPECT_EQ(line("facebeauty faceBeauty_enable:1, makeup_type: 14, makeup_value: 35, support_makeup: 0"), 1u);
    // Ten levels: the two given additional ones, 0 for the other three and -1 for skin whitening.
    req.set("custom_beauty_param", "1,2,3,4,5,6,7,8,9,10");
    m = read(req);
    EXPECT_EQ(m.stretchFace, 9);
    EXPECT_EQ(m.narrowFace, 10);
    EXPECT_EQ(m.dragHairline, 0);
    EXPECT_EQ(m.fullTemple, 0);
    EXPECT_EQ(m.squeezeZygoma, 0);
    EXPECT_EQ(m.skinWhiten, -1);
}

TEST_F(V1Meta, IsoAndGalleryDefaults) {
    facetest::FaceRequest capture(1, 64, 48);
    capture.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {800});
    // Longer than the 63 characters kept, and stored without a terminating NUL, so the reader has
    // to cut and terminate the name itself.
    const std::string name(70, 's');
    capture.addVendor<uint8_t>("com.tavro.SensorName", std::vector<uint8_t>(name.begin(), name.end()));
    {
        EXPECT_EQ(read(capture).iso, 800);  // no boost tag: 100
        EXPECT_EQ(line("sensorName: " + name.substr(0, 63)), 1u);  // 63 characters and the NUL
        // This generation's missing face luma is an info line.
        size_t info = 0, error = 0;
        // The text is matched anywhere in the line, then rfind(..., 0) == 0 tests that the line
        // starts with the level tag; the bool adds 0 or 1 to its counter.
        for (const LogLine& l : lines_) {
            if (l.text.find("aec.faceLuma is NULL!") == std::string::npos) continue;
            info += l.text.rfind("[INFO]", 0) == 0;
            error += l.text.rfind("[ERROR]", 0) == 0;
        }
        EXPECT_EQ(info, 1u);
        EXPECT_EQ(error, 0u);
    }
    // No ISO or sensor name is set on this request, so the values checked below are the gallery
    // defaults. The orientation is the exception: it comes from the key set here.
    facetest::FaceRequest gallery(1, 64, 48);
    gallery.set("input_is_gallery", "1");
    gallery.set("jpeg_real_orientation", "90");
    const fbv1::face_beauty_meta_t m = read(gallery);
    // Compared as an exact line, so the two spaces after "iso = 1000," matter.
    EXPECT_EQ(line("deviceOrientation = 90, faceBeautyLevel = 0, aimakeupState=0, sensorName = marshfront, iso = 1000,  "
                   "beautyType = 0, colorTemperature = 4500, faceLumaRatio = 0.000000, faceLuma:0"),
              1u);
    EXPECT_EQ(line("facebeauty isGallery:1, algoProcessType:0"), 1u);
    EXPECT_EQ(m.faceBeautyLevel, 0);
    EXPECT_EQ(m.iso, 1000);
    EXPECT_EQ(m.colorTemperature, 4500);
    EXPECT_FLOAT_EQ(m.faceLumaRatio, 0.0f);
    EXPECT_STREQ(m.sensorName, "marshfront");
    EXPECT_EQ(m.hdrSceneState, 9);
    EXPECT_EQ(m.previewFaceNum, -1);
    // The version goes to the request; a capture without metadata stops with -2.
    facetest::FaceRequest bare(1, 64, 48);
    bare.set("face_beauty_version", "3");
    EXPECT_EQ(read(bare).faceBeautyVersion, 3);
    EXPECT_EQ(bare.get()->faceBeautyVersion, 3);
    bare.get()->metaIndex = 5;  // a slot without metadata
    fbv1::face_beauty_meta_t none{};
    // Cleared by hand because this call bypasses read(), which expects a result of 0.
    log_.take();
    EXPECT_EQ(fbv1::getAlgoMetaData_V1(&none, bare.get()), -2);
    EXPECT_EQ(fbtest::countLogged(log_.take(), "metaAddr is NULL!", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(fbv1::getAlgoMetaData_V1(&none, nullptr), -2);
}

// The process record: capture-mode flags, the fixed members and the portrait and other-app values.
TEST_F(V1Meta, TheProcessRecordFromTheRequest) {
    struct Row {
        int capMode;
        int video, sticker, portrait, night, idPhoto;
    };
    // Modes 2 and 3 both count as portrait, 4 and 5 both as night; 8, 9 and 24 set one flag each,
    // and mode 0 sets none.
    for (const Row& r : {Row{0, 0, 0, 0, 0, 0}, Row{2, 0, 0, 1, 0, 0}, Row{3, 0, 0, 1, 0, 0}, Row{4, 0, 0, 0, 1, 0},
                         Row{5, 0, 0, 0, 1, 0}, Row{8, 0, 1, 0, 0, 0}, Row{9, 1, 0, 0, 0, 0}, Row{24, 0, 0, 0, 0, 1}}) {
        facetest::FaceRequest req(1, 64, 48);
        req.get()->capMode = static_cast<android::DIZCapMode>(r.capMode);
        fbv1::face_beauty_meta_t m{};
        fbv1::faceBeauty_processParam_t p{};
        fbv1::fillProcessParam(req.get(), m, &p);
        EXPECT_EQ(p.videoMode, r.video) << r.capMode;
        EXPECT_EQ(p.stickerMode, r.sticker) << r.capMode;
        EXPECT_EQ(p.portraitMode, r.portrait) << r.capMode;
        EXPECT_EQ(p.nightMode, r.night) << r.capMode;
        EXPECT_EQ(p.idPhotoMode, r.idPhoto) << r.capMode;
    }
    facetest::FaceRequest req(1, 64, 48);
    req.get()->cameraId = 0;
    // Without "isOpen" the values are still parsed (the second one is 2) but thirdParty stays 0.
    req.set("diz_facebeauty_params", R"({"fbParam": "1,2"})");
    fbv1::face_beauty_meta_t m{};
    fbv1::faceBeauty_processParam_t p{};
    fbv1::fillProcessParam(req.get(), m, &p);
    EXPECT_EQ(p.flashState, 0);
    EXPECT_EQ(p.snapshotFlag, 1);
    EXPECT_STREQ(p.modelPath, "/odm/etc/camera/");
    EXPECT_EQ(p.portraitParamNum, 0);
    EXPECT_EQ(p.portraitParam, nullptr);
    EXPECT_FALSE(p.isFrontLogic);
    EXPECT_EQ(p.thirdParty, 0);  // no "isOpen"
    EXPECT_EQ(p.thirdPartyParam[1], 2);
    req.set("rearSelfMode", "1");
    m.portraitParamEnable = true;
    // Fills the same record again, so the portrait count goes from 0 to 5 and its pointer from
    // null to the levels.
    fbv1::fillProcessParam(req.get(), m, &p);
    EXPECT_TRUE(p.isFrontLogic);
    EXPECT_EQ(p.portraitParamNum, 5);
    // The pointers are equal: the record refers to the array inside m rather than holding a copy,
    // so m must outlive p.
    EXPECT_EQ(p.portraitParam, m.portraitBeautyParam);
}

TEST(FbV1Texts, ExportedHelpers) {
    struct Row {
        const char* text;
        uint32_t value;
    };
    // Parsing stops at the first character that cannot continue the number: "1-2" gives 1 and
    // "-7,3" gives -7, which wraps to 4294967289 as unsigned. Text with no leading number gives 0.
    for (const Row& r : {Row{"42abc", 42}, Row{"-7,3", static_cast<uint32_t>(-7)}, Row{"", 0}, Row{"x12", 0},
                         Row{"1-2", 1}})
        EXPECT_EQ(atoui32_t_V1(r.text), r.value) << r.text;
    EXPECT_EQ(atoui32_t_V1(nullptr), 0u);
    char text[] = " 4, -5,x,12";
    // The 9s reveal which slots get written. With a limit of 3, "x" still takes a slot as 0, "12"
    // is not stored and out[3] keeps its 9.
    int out[4] = {9, 9, 9, 9};
    EXPECT_EQ(str2nums_V1(text, out, 3), 3);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], -5);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(str2nums_V1(nullptr, out, 3), 0);
    // The result matches the commas plus one, so empty text counts as one item, not none.
    EXPECT_EQ(getCustomParamNum(""), 1);
    EXPECT_EQ(getCustomParamNum("1,2,3"), 3);
    int list[3] = {0, 0, 0};
    EXPECT_EQ(parseFBList_V1(list, "12345,6", 3), 2);  // one item per run of digits
    EXPECT_EQ(list[0], 12345);
}

}  // namespace
