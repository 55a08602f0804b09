// Rules of the preview face beauty node: mapping curves, the skin look-up-table vote, both
// strength adjustments, the library's start-up options, the outside-app text, the lip colour and
// the 296-point marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZNodeUtils.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "PfbLog.h"
#include "PreviewTestFrame.h"
#include "dizandroid/PropertyTable.h"
#include "facebeauty/DIZFaceBeautyNode.h"
#include "facebeauty/faceBeautyPreview.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"
#include "facebeauty/v0/AiFaceBeauty/FbDefaultSets.h"

namespace {

using android::PfbCurvePoint;

using pfblog::kTag;
using pfblog::logged;

TEST(FaceBeautyRules, MappingCurves) {
    const PfbCurvePoint rising[3] = {{0, 0}, {30, 40}, {100, 70}};
    const PfbCurvePoint falling[3] = {{0, 0}, {30, 70}, {100, 40}};
    const PfbCurvePoint identity[3] = {{0, 0}, {30, 30}, {100, 100}};
    const PfbCurvePoint flatStart[3] = {{0, 0}, {0, 40}, {100, 70}};
    const PfbCurvePoint zeroOutput[3] = {{0, 0}, {30, 0}, {100, 70}};
    const PfbCurvePoint upright[3] = {{0, 0}, {30, 40}, {30, 70}};
    const PfbCurvePoint lateStart[3] = {{30, 0}, {30, 40}, {100, 70}};
    const PfbCurvePoint level[3] = {{0, 0}, {30, 40}, {100, 40}};
    struct Case {
        const PfbCurvePoint* curve;
        bool morph;
        float in;
        float out;
        const char* log;  // the debug line of a mapped value
    } const cases[] = {
        {rising, false, 15, 20, "mapping curve input adjust: 20.000000"},
        {rising, false, 65, 55, "mapping curve input adjust: 55.000000"},
        {rising, false, 120, 120, nullptr},
        {rising, false, 0.7f, 0, "mapping curve input adjust: 0.000000"},
        {rising, false, 0, 0, nullptr},
        {identity, false, 15, 15, nullptr},
        {flatStart, false, 15, 15, nullptr},
        {rising, true, 50, 55, "face mapping curve input adjust:55.00"},
        {falling, true, 50, 50, nullptr},
        {identity, true, 50, 50, nullptr},
        {zeroOutput, false, 15, 15, nullptr},
        {upright, false, 30, 40, "mapping curve input adjust: 40.000000"},  // the first point at least 30
        {lateStart, false, 15, 15, nullptr},  // found point's input equals the one before
        {flatStart, true, 50, 50, nullptr},
        {zeroOutput, true, 50, 50, nullptr},
        {level, true, 50, 50, nullptr},  // point 1's output not below point 2's
    };
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const Case& c : cases) {
        float v = c.in;
        log.take();
        if (c.morph)
            android::updateMorphParamByCurve(&v, c.curve, 3);
        else
            android::updateParamByCurve(&v, c.curve, 3);
        EXPECT_NEAR(v, c.out, 1e-4) << (&c - cases);
        const std::vector<std::string> debug = NodeLogSwitch::messages(log.take(), "DEBUG", kTag);
        EXPECT_EQ(debug, c.log != nullptr ? std::vector<std::string>{c.log} : std::vector<std::string>{}) << (&c - cases);
    }
    float v = 15;
    log.take();
    android::updateParamByCurve(&v, rising, 0);
    android::updateParamByCurve(nullptr, rising, 3);
    // One point passes the count check (only a count below 1 fails); no point is searched then.
    android::updateParamByCurve(&v, rising, 1);
    EXPECT_EQ(v, 15);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(logged(lines, "ERROR", "curve need two points or more!"), 1u);
    EXPECT_EQ(logged(lines, "ERROR", "pParamValue or adjustCurve is NULL!!!"), 1u);
}

TEST(FaceBeautyRules, SkinTableVoteDecidesEveryTwentyOneFrames) {
    NodeLogSwitch logSwitch;
    LogCapture log;
    android::resetPfbLutVote();
    int32_t lut = -1;
    for (int frame = 1; frame <= 21; ++frame) {
        android::adjustSkinLutType(0.3f, 5000, &lut);
        ASSERT_EQ(lut, 0) << frame;
    }
    log.take();
    android::adjustSkinLutType(0.3f, 5000, &lut);
    EXPECT_EQ(lut, 1);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "DEBUG", kTag), std::vector<std::string>{"*paramValue: 1"});
    android::adjustSkinLutType(0.8f, 5000, &lut);
    EXPECT_EQ(lut, 1);
    log.take();
    android::adjustSkinLutType(0.0f, 0, &lut);
    EXPECT_EQ(lut, 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(logged(lines, "INFO", "faceLumaRatio and colorTemperature is 0!"), 1u);
    EXPECT_EQ(NodeLogSwitch::messages(lines, "DEBUG", kTag), std::vector<std::string>{"*paramValue: 0"});
    // Each later window of 21 frames decides on its last frame, from the type the last one left.
    android::resetPfbLutVote();
    for (int frame = 1; frame <= 22; ++frame) android::adjustSkinLutType(0.3f, 5000, &lut);
    ASSERT_EQ(lut, 1);
    // A window's first frames vote with (ratio, temperature), the rest of its 21 with the second pair.
    const struct {
        float ratio;
        int32_t temperature;
        int32_t type;
        int first = 21;
        float ratio2 = 0;
        int32_t temperature2 = 0;
    } windows[] = {{0.8f, 5000, 2},
                   {0.8f, 3000, 3},
                   {0.8f, 4000, 0},
                   {0.3f, 4000, 1},
                   {0.8f, 4000, 0},
                   {0.3f, 4000, 1, 11, 0.8f, 4000},  // 11 dark face, 10 neutral
                   {0.8f, 4000, 0, 11, 0.3f, 4000},  // 11 neutral, 10 dark face
                   {0.8f, 5000, 2, 11, 0.8f, 4000},  // 11 high, 10 neutral
                   {0.8f, 3000, 3, 11, 0.8f, 5000},  // 11 low, 10 high
                   {0.8f, 3200, 0},                  // neither below 3200
                   {0.8f, 4500, 0}};                 // nor above 4500
    int32_t before = 1;
    for (const auto& w : windows) {
        for (int frame = 1; frame <= 21; ++frame) {
            const bool first = frame <= w.first;
            android::adjustSkinLutType(first ? w.ratio : w.ratio2, first ? w.temperature : w.temperature2, &lut);
            if (frame < 21) ASSERT_EQ(lut, before) << w.type << " frame " << frame;
        }
        EXPECT_EQ(lut, w.type) << (&w - windows);
        before = lut;
    }
    // A window without a winner keeps the type and its votes: 7 dark, 7 high, 7 low keep high;
    // then 4 dark of the next window make 11 and dark face wins over 17 high.
    const auto vote = [&lut](float ratio, int32_t temperature, int times) {
        for (int i = 0; i < times; ++i) android::adjustSkinLutType(ratio, temperature, &lut);
    };
    vote(0.8f, 5000, 21);
    ASSERT_EQ(lut, 2);
    vote(0.3f, 4000, 7);
    vote(0.8f, 5000, 7);
    vote(0.8f, 3000, 7);
    EXPECT_EQ(lut, 2) << "no winner";
    vote(0.3f, 4000, 4);
    vote(0.8f, 5000, 17);
    EXPECT_EQ(lut, 1) << "votes carried over";
    // A node's construction clears the counters too: earlier votes do not count.
    android::resetPfbLutVote();
    for (int frame = 1; frame <= 21; ++frame) android::adjustSkinLutType(0.3f, 4000, &lut);
    { android::DIZFaceBeautyNode built; }
    for (int frame = 1; frame <= 22; ++frame) android::adjustSkinLutType(0.8f, frame <= 11 ? 5000 : 3000, &lut);
    EXPECT_EQ(lut, 2);  // 11 high, 11 low: high comes first
    android::resetPfbLutVote();
}

std::unique_ptr<android::pre_face_beauty_meta_t> meta(int region, int gender, int custom = 0) {
    auto m = std::make_unique<android::pre_face_beauty_meta_t>();
    std::memset(m.get(), 0, sizeof(*m));
    m->countryRegion = region;
    m->faceROI.gender[0] = gender;
    m->customParam[0] = custom;
    m->fbParam[0] = 50;
    m->fbParam[8] = 40;
    m->isBackCamera = 1;
    return m;
}

TEST(FaceBeautyRules, OutsideAppStrengthsFromTheBuiltInSet) {
    FaceBeautyParamSet3rd set;
    facebeauty::fillDefaultParamSet3rd(&set);
    struct Case {
        int region, gender, faces;
        int soften, whiten, slim, makeUp;
        int start = 50;  // the record's outside-app number 0
    } const cases[] = {
        // Soften 50 on the curve (30, 40), (100, 70) is 48.57; region 2 halves it.
        {2, 100, 1, 24, 5, 21, 50},
        {0, 100, 1, 48, 10, 30, 50},
        {0, 0, 1, 48, 12, 40, 50},
        {0, 100, 0, 48, 12, 40, 40},
        // Soften 150 lies beyond the curve's last point and stays; the morph curve still maps it.
        {0, 100, 0, 150, 12, 60, 40, 150},
    };
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const Case& c : cases) {
        auto m = meta(c.region, c.gender);
        m->fbParam[0] = c.start;
        android::fb_process_param_t p{};
        p.faceNum = c.faces;
        log.take();
        ASSERT_EQ(android::adjustPfbParam3rd(m.get(), &set, &p), 0);
        EXPECT_EQ(p.strength[android::kPfbSkinSoften], c.soften) << (&c - cases);
        EXPECT_EQ(p.strength[android::kPfbSkinWhiten], c.whiten) << (&c - cases);
        EXPECT_EQ(p.strength[android::kPfbSlimFace], c.slim) << (&c - cases);
        EXPECT_EQ(p.strength[android::kPfbMakeUp], c.makeUp) << (&c - cases);
        const std::vector<LogLine> lines = log.take();
        size_t genderLines = 0;
        for (const std::string& msg : NodeLogSwitch::messages(lines, "DEBUG", kTag))
            genderLines += msg.rfind("after adjust by gender[", 0) == 0;
        EXPECT_EQ(genderLines, c.faces != 0 ? 11u : 0u) << (&c - cases);
        if (&c != cases) continue;
        // Region 2, one male face: every step of soften (feature 1) and slim face (feature 5).
        for (const char* step : {"after adjust by mapping curve[1] is: 48.57", "after adjust by ration[1] is: 48.57",
                                 "after adjust by country region[1] is: 24.29", "after adjust by gender[1] is: 24.29",
                                 "after adjust,fbParam[1] is 24", "after adjust by mapping curve[5] is: 40.00",
                                 "after adjust by ration[5] is: 40.00", "after adjust by country region[5] is: 28.00",
                                 "after adjust by gender[5] is: 21.00", "after adjust,fbParam[5] is 21"})
            EXPECT_EQ(logged(lines, "DEBUG", step), 1u) << step;
        std::vector<std::string> ratios;
        for (const std::string& msg : NodeLogSwitch::messages(lines, "DEBUG", kTag))
            if (msg.rfind("countryRegionRatioTmp:", 0) == 0) ratios.push_back(msg.substr(22));
        // 1, 0.5, 0.5, 1, 1, 0.7, 0.7, 1, 1, 1, 1 printed without decimals.
        EXPECT_EQ(ratios, (std::vector<std::string>{"1", "0", "0", "1", "1", "1", "1", "1", "1", "1", "1"}));
    }
    android::fb_process_param_t p{};
    log.take();
    EXPECT_EQ(android::adjustPfbParam3rd(meta(0, 0).get(), nullptr, &p), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param invalid!"), 1u);
}

// The telling defaults of the own set: whiten 30 and sharpness 0 at their origin, ratios 1 but for
// the male soften and whiten ones, the identity curves, and no feature bit that calls the library;
// a read from a folder without a parameter file leaves the working set at them.
TEST(FaceBeautyRules, OwnSetDefaults) {
    FaceBeautyParamSet_t filled;
    android::fillDefaultPfbParamSet(&filled);
    fileParseInfo_t info{};
    std::snprintf(info.fb_param_xml_path, sizeof(info.fb_param_xml_path), "%s", "/odm/etc/camera/absent/");
    std::snprintf(info.sensor_name, sizeof(info.sensor_name), "%s", "imx766");
    android::getFbParamFromFile(&info);
    FaceBeautyParamSet_t read = android::pfbParamSet();
    for (const FaceBeautyParamSet_t* set : {&filled, &read}) {
        SCOPED_TRACE(set == &filled ? "filled" : "read");
        EXPECT_EQ(set->originFbParam.value[8], 30.0f);
        EXPECT_EQ(set->originFbParam.value[22], 0.0f);
        for (const float v : set->inputFbParamScale) EXPECT_EQ(v, 1.0f);
        for (const auto& row : set->countryRegionRatio)
            for (const float v : row) EXPECT_EQ(v, 1.0f);
        for (const float v : set->ageGenderRegionAdjustRatio[2]) EXPECT_EQ(v, 1.0f);  // female
        EXPECT_EQ(set->ageGenderRegionAdjustRatio[3][7], 0.5f);                      // male soften
        EXPECT_EQ(set->ageGenderRegionAdjustRatio[3][8], 0.8f);                      // male whiten
        const float curve[4] = {30.0f, 30.0f, 100.0f, 100.0f};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(set->inputMappingCurve[k].value[7], curve[k]) << k;
            EXPECT_EQ(set->inputMappingCurve[k].value[8], curve[k]) << k;
        }
        EXPECT_EQ(set->featureFlag.value & 0x50, 0);
    }
}

TEST(FaceBeautyRules, OwnStrengthsFollowTheFeatureMask) {
    FaceBeautyParamSet_t set;
    android::fillDefaultPfbParamSet(&set);
    set.originFbParam.value[22] = 20;     // soften sharpness
    set.inputFbParamScale[22] = 0.5f;
    set.countryRegionRatio[2][7] = 0.5f;  // soften
    set.countryRegionRatio[2][8] = 0.5f;  // whiten
    // Back camera: no vote, the table type stays 0. Region 1 has the default ratios 1.
    struct Case {
        int region;
        int32_t mask;
        int gender;
        int custom;
        int adjustedSoften, adjustedWhiten;  // before the feature mask applies them
        int soften, sharp, whiten, lut;
        float whitenScale = 1.0f;
    } const cases[] = {
        {1, 0x50, 0, 60, 60, 30, 60, 10, 30, 0},    // female: ratios 1
        {1, 0x50, 100, 60, 30, 24, 30, 10, 24, 0},  // male: soften 0.5, whiten 0.8
        {1, 0x10, 100, 60, 30, 24, 30, 10, -1, -1},
        {1, 0x40, 100, 60, 30, 24, -1, -1, 24, 0},
        {1, 0, 0, 60, 60, 30, -1, -1, -1, -1},
        {1, 0x50, 0, 100, 100, 30, 100, 10, 30, 0},  // the built-in curves are the identity up to their end
        {2, 0x50, 0, 60, 30, 15, 30, 10, 15, 0},     // region ratios 0.5 after the curves
        {1, 0x50, 0, 60, 60, 15, 60, 10, 15, 0, 0.5f},  // the whiten scale before the curve
    };
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const Case& c : cases) {
        set.featureFlag.value = c.mask;
        set.inputFbParamScale[8] = c.whitenScale;
        auto m = meta(c.region, c.gender, c.custom);
        m->versionId = 12;
        m->colorTemperature = 4800;
        m->faceLumaRatio = 0.45f;
        android::fb_process_param_t p{};
        p.faceNum = 1;
        p.strength[android::kPfbSkinSoften] = p.softenSharpness = p.strength[android::kPfbSkinWhiten] = -1;
        p.skinLutType = -1;
        log.take();
        ASSERT_EQ(android::adjustPfbParam(m.get(), &set, &p), 0);
        EXPECT_EQ(p.strength[android::kPfbSkinSoften], c.soften) << (&c - cases);
        EXPECT_EQ(p.softenSharpness, c.sharp) << (&c - cases);
        EXPECT_EQ(p.strength[android::kPfbSkinWhiten], c.whiten) << (&c - cases);
        EXPECT_EQ(p.skinLutType, c.lut) << (&c - cases);
        const std::string female = c.gender == 0 ? "1" : "0";
        const std::vector<std::string> want = {
            "versionId: 12, countryRegion: " + std::to_string(c.region) + ", colorTemperature: 4800, faceLumaRatio: 0.45, isFrontCamera: 0, "
            "existFemale: " + female,
            "before adjust, soften:" + std::to_string(c.custom) + ", softenSharpness:20, skinWhiten:30, skinLutType: 0",
            "after adjust, soften:" + std::to_string(c.adjustedSoften) + ", softenSharpness:10, skinWhiten:" +
                std::to_string(c.adjustedWhiten) + ", skinLutType: 0",
            "fbParam, soften: " + std::to_string(c.soften) + ", softenSharpness: " + std::to_string(c.sharp) +
                ", skinWhiten: " + std::to_string(c.whiten) + ", skinLutType: " + std::to_string(c.lut),
        };
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "INFO", kTag), want) << (&c - cases);
    }
    // Only a front camera from version 12 on votes for the skin table.
    set.featureFlag.value = 0x50;
    for (const auto& [version, front, votes] : {std::tuple{12, true, 1}, {13, true, 1}, {11, true, 0}, {12, false, 0}}) {
        auto m = meta(1, 0, 60);
        m->versionId = version;
        m->isBackCamera = front ? 0 : 1;
        m->colorTemperature = 4800;
        m->faceLumaRatio = 0.45f;
        android::fb_process_param_t q{};
        q.faceNum = 1;
        log.take();
        ASSERT_EQ(android::adjustPfbParam(m.get(), &set, &q), 0);
        int voted = 0;
        for (const std::string& msg : NodeLogSwitch::messages(log.take(), "DEBUG", kTag))
            voted += msg.rfind("*paramValue: ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(voted, votes) << "version " << version << (front ? " front" : " back");
    }
    android::fb_process_param_t p{};
    log.take();
    EXPECT_EQ(android::adjustPfbParam(meta(0, 0).get(), nullptr, &p), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param invalid!"), 1u);
}

TEST(FaceBeautyRules, LibraryStartOptions) {
    struct Case {
        int width, height, version, wechat;
        bool front, video;
        int soften, soften2, whiten, platform, flag, cache;
    } const cases[] = {
        {640, 480, 12, 5, false, false, 0, 0, 2, 5, 40, 1},
        {1920, 1080, 12, 5, false, false, 0, 1, 2, 1, 40, 1},
        {1920, 1080, 12, 5, true, false, 3, 1, 1, 1, 40, 1},
        {1920, 1080, 12, 3, true, false, 2, 1, 1, 3, 80, 0},
        {1920, 1080, 12, 3, true, true, 0, 1, 1, 3, 80, 0},
        {1920, 1080, 8, 0, true, false, 3, 1, 2, 0, 168, 0},
        {640, 700, 5, -1, false, false, 0, 0, 0, 1, 40, 1},
        {699, 1080, 12, 5, false, false, 0, 0, 2, 1, 40, 1},  // the smaller side not above 699
        {700, 1080, 12, 5, false, false, 0, 1, 2, 1, 40, 1},
        {1920, 1080, 6, 0, false, false, 0, 1, 2, 0, 168, 0},
        {1920, 1080, 11, 0, true, false, 3, 1, 2, 0, 168, 0},
        {641, 480, 12, 5, false, false, 0, 0, 2, 1, 40, 1},  // wider than 640: no longer small
        {640, 481, 12, 5, false, false, 0, 0, 2, 1, 40, 1},  // higher than 480
        {1920, 1080, 12, 4, false, false, 0, 1, 2, 1, 40, 1},
    };
    for (const Case& c : cases) {
        android::fb_init_param_t in{};
        in.width = c.width;
        in.height = c.height;
        in.versionId = c.version;
        in.wechatPlatform = c.wechat;
        in.frontCamera = c.front;
        in.videoMode = c.video;
        const android::PfbStartOptions o = android::pfbStartOptions(in);
        const int got[6] = {o.skinsoftenType, o.skinsoftenType2, o.skinwhitenType, o.pfbPlatform, o.featureFlag,
                            o.isCacheFrame};
        const int want[6] = {c.soften, c.soften2, c.whiten, c.platform, c.flag, c.cache};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], want[k]) << (&c - cases) << " field " << k;
    }
    // The debug settings replace the soften type and the platform below 4, while property reads
    // are on; the platform's flags follow it, and platforms 1 and 3 set their own soften type.
    struct Override {
        bool properties;
        const char* soften;
        const char* platform;
        int wantSoften, wantPlatform, wantFlag;
    } const overrides[] = {
        {true, "1", "0", 1, 0, 168}, {true, "4", "4", 3, 1, 40}, {false, "1", "0", 3, 1, 40},
        {true, "0", "3", 2, 3, 80},  {true, "1", "2", 1, 2, 40}, {true, "4", "2", 3, 2, 40},
    };
    for (const Override& c : overrides) {
        SCOPED_TRACE(std::string(c.soften) + "/" + c.platform + (c.properties ? "" : " without property reads"));
        dizandroid::clearProperties();
        dizandroid::setProperty("tavro.camera.softentype", c.soften);
        dizandroid::setProperty("tavro.camera.pfb.platform", c.platform);
        g_PropEnableFlag = c.properties;
        android::fb_init_param_t in{};
        in.width = 1920;
        in.height = 1080;
        in.versionId = 12;
        in.wechatPlatform = 1;
        in.frontCamera = true;
        const android::PfbStartOptions o = android::pfbStartOptions(in);
        EXPECT_EQ(o.skinsoftenType, c.wantSoften);
        EXPECT_EQ(o.pfbPlatform, c.wantPlatform);
        EXPECT_EQ(o.featureFlag, c.wantFlag);
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

TEST(FaceBeautyRules, OutsideAppText) {
    struct Case {
        const char* text;
        bool open;
        int32_t first, second, ninth;
        std::vector<std::string> logs;  // "[ERROR]" marks an error line
    } const cases[] = {
        {R"({"isOpen": 0, "fbParam": "11,22,3,4,5,6,7,8,99,100"})", false, 11, 22, 99,
         {"isFbOpen: 0", "paramStr: 11,22,3,4,5,6,7,8,99,100"}},
        {R"({"fbParam": "x,5"})", true, 0, 5, -1, {"paramStr: x,5"}},
        {R"({"isOpen": 2})", true, -1, -1, -1, {"isFbOpen: 1"}},
        {"not json", true, -1, -1, -1, {"[ERROR]jsonObjectPtr is null!"}},
        {R"([1, 2])", true, -1, -1, -1, {"[ERROR]jsonObjectPtr is null!"}},
        // "fbParam" is read only as a text.
        {R"({"isOpen": 1, "fbParam": 7})", true, -1, -1, -1, {"isFbOpen: 1"}},
        // A null "isOpen" holds no integer: the flag is left as it was.
        {R"({"isOpen": null, "fbParam": "4"})", true, 4, -1, -1, {"paramStr: 4"}},
    };
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const Case& c : cases) {
        bool open = true;
        int32_t n[10];
        for (int32_t& v : n) v = -1;
        log.take();
        android::DIZFaceBeautyNode::parseFbParam(c.text, &open, n);
        const std::vector<LogLine> lines = log.take();
        std::vector<std::string> logs;
        for (const std::string& m : NodeLogSwitch::messages(lines, "ERROR", kTag)) logs.push_back("[ERROR]" + m);
        for (const std::string& m : NodeLogSwitch::messages(lines, "INFO", kTag)) logs.push_back(m);
        EXPECT_EQ(logs, c.logs) << c.text;
        EXPECT_EQ(open, c.open) << c.text;
        EXPECT_EQ(n[0], c.first) << c.text;
        EXPECT_EQ(n[1], c.second) << c.text;
        EXPECT_EQ(n[8], c.ninth) << c.text;
        EXPECT_EQ(n[9], -1) << c.text;
    }
    // Up to n pieces; none for n below 1.
    for (const auto& [count, first] : {std::pair{1, 7}, {0, -1}}) {
        int32_t n[2] = {-1, -1};
        android::DIZFaceBeautyNode::str2nums("7,8", n, count);
        EXPECT_EQ(n[0], first) << count;
        EXPECT_EQ(n[1], -1) << count;
    }
}

// A 32 x 16 frame of one luma value and one chroma pair (bytes in memory order).
struct LipFrame {
    LipFrame(uint32_t format, uint8_t y, uint8_t c0, uint8_t c1) : frame(0) {
        frame.addInput(format, 32, 16, 0, [y](int, int) { return y; });
        void* b = frame.data.inputImages[0].imageBuffer;
        for (uint32_t row = 0; row < 8; ++row) {
            uint8_t* p = DizHostBuffers::planeRow(b, 1, row);
            for (int x = 0; x < 32; x += 2) {
                p[x] = c0;
                p[x + 1] = c1;
            }
        }
    }
    PreviewTestFrame frame;
};

TEST(FaceBeautyRules, LipColour) {
    struct Case {
        uint32_t format;
        uint8_t y, c0, c1;  // NV21: V, U; format 35: U, V
        int h, s, v;
        const char* yuv;  // the logged line after "LIP_YUV[face] "
        const char* rgb;  // the logged line after "LIP_RGB[face] "
    } const cases[] = {
        {DIZ_FMT_NV21, 128, 128, 128, 0, 0, 50, "Y: 128, U: 128, V: 128", "R: 128, G: 128, B: 128"},
        {DIZ_FMT_NV21, 100, 180, 110, 0, 60, 67, "Y: 100, U: 110, V: 180", "R: 171, G: 69, B: 68"},
        {DIZ_FMT_YCBCR_420_888, 100, 110, 180, 0, 60, 67, "Y: 100, U: 110, V: 180", "R: 171, G: 69, B: 68"},
        {DIZ_FMT_YCBCR_420_888, 100, 150, 100, 200, 55, 54, "Y: 100, U: 150, V: 100", "R: 61, G: 112, B: 138"},
        {DIZ_FMT_NV21, 100, 160, 140, 320, 48, 56, "Y: 100, U: 140, V: 160", "R: 143, G: 73, B: 120"},
        {DIZ_FMT_NV21, 100, 100, 110, 126, 51, 49, "Y: 100, U: 110, V: 100", "R: 61, G: 125, B: 68"},   // G the most
        {DIZ_FMT_NV21, 100, 140, 170, 264, 55, 67, "Y: 100, U: 170, V: 140", "R: 116, G: 77, B: 172"},  // B, over R over G
        {DIZ_FMT_NV21, 60, 103, 106, 116, 74, 32, "Y: 60, U: 106, V: 103", "R: 25, G: 84, B: 21"},  // 6300 / 84 just under 75
        {DIZ_FMT_NV21, 1, 127, 128, 180, 99, 0, "Y: 1, U: 128, V: 127", "R: 0, G: 1, B: 1"},  // a spread of 1
        // Ties for the maximum: R with G counts as R, R with B as R, G with B as B.
        {DIZ_FMT_NV21, 60, 133, 97, 59, 90, 25, "Y: 60, U: 97, V: 133", "R: 66, G: 66, B: 6"},
        {DIZ_FMT_NV21, 60, 129, 129, 301, 4, 23, "Y: 60, U: 129, V: 129", "R: 61, G: 58, B: 61"},
        {DIZ_FMT_NV21, 60, 127, 128, 180, 3, 23, "Y: 60, U: 128, V: 127", "R: 58, G: 60, B: 60"},
    };
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const Case& c : cases) {
        LipFrame f(c.format, c.y, c.c0, c.c1);
        android::NodeBufferLock lock(f.frame.data.inputImages[0].imageBuffer, 0x33);
        ASSERT_TRUE(lock.ok());
        auto m = meta(0, 0);
        m->imageWidth = 32;
        m->imageHeight = 16;
        m->faceROI.ROICount = 2;
        for (int k = 0; k < 137; ++k) {
            m->faceROI.landmarks[0].x[k] = m->faceROI.landmarks[1].x[k] = 10;
            m->faceROI.landmarks[0].y[k] = m->faceROI.landmarks[1].y[k] = 6;
        }
        m->faceROI.landmarks[1].x[85] = -5;    // clamped to column 0
        m->faceROI.landmarks[1].y[102] = 400;  // clamped to the last row
        log.take();
        ASSERT_EQ(android::calcuLipColor(lock.planes(), m.get(), false), 0);
        const std::vector<LogLine> lines = log.take();
        for (int face = 0; face < 2; ++face) {
            EXPECT_EQ(m->lipHSV[face][0], c.h) << (&c - cases);
            EXPECT_EQ(m->lipHSV[face][1], c.s) << (&c - cases);
            EXPECT_EQ(m->lipHSV[face][2], c.v) << (&c - cases);
            const std::string yuv = "LIP_YUV[" + std::to_string(face) + "] " + c.yuv;
            EXPECT_EQ(logged(lines, "DEBUG", yuv), 1u) << yuv;
            const std::string rgb = "LIP_RGB[" + std::to_string(face) + "] " + c.rgb;
            size_t rgbLines = 0;
            for (const LogLine& l : lines) rgbLines += NodeLogSwitch::message(l.text) == rgb;
            EXPECT_EQ(rgbLines, 1u) << rgb;
            const std::string hsv = "LIP_HSV[" + std::to_string(face) + "] H: " + std::to_string(c.h) +
                                    ", S: " + std::to_string(c.s) + ", V: " + std::to_string(c.v);
            EXPECT_EQ(logged(lines, "DEBUG", hsv), 1u) << hsv;
        }
    }
    LipFrame f(DIZ_FMT_NV21, 128, 128, 128);
    android::NodeBufferLock lock(f.frame.data.inputImages[0].imageBuffer, 0x33);
    log.take();
    EXPECT_EQ(android::calcuLipColor(lock.planes(), nullptr, false), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param is NULL!"), 1u);
    EXPECT_EQ(android::printDebugInfo(lock.planes(), nullptr), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param is NULL!"), 1u);
    EXPECT_EQ(android::printDebugInfo(lock.planes(), meta(0, 0).get()), 0);
    DizBufferPlanes none{};
    EXPECT_EQ(android::printDebugInfo(none, meta(0, 0).get()), 0);
}

// The scene text: five lines at nine tenths of the stride, one every scanline / 50 rows, the lip
// colour of face 0. A 240 x 500 frame with padded rows; face 1's colour differs.
TEST(FaceBeautyRules, DebugTextOfTheSceneValues) {
    auto m = meta(0, 0);
    m->iso = 1250;
    m->colorTemperature = 4870;
    m->faceLumaRatio = 0.456f;
    m->faceLuma = 97.8f;
    const int32_t lips[2][3] = {{12, 34, 56}, {345, 78, 91}};
    std::memcpy(m->lipHSV, lips, sizeof(lips));
    const auto luma = [](int x, int y) { return uint8_t(40 + (x + 3 * y) % 90); };
    PreviewTestFrame drawn(0);
    PreviewTestFrame expected(1);
    for (PreviewTestFrame* f : {&drawn, &expected}) f->addInput(DIZ_FMT_NV21, 240, 500, 0, luma, 256, 500);
    void* db = drawn.data.inputImages[0].imageBuffer;
    void* eb = expected.data.inputImages[0].imageBuffer;
    android::NodeBufferLock lock(db, 0x33);
    ASSERT_TRUE(lock.ok());
    ASSERT_EQ(android::printDebugInfo(lock.planes(), m.get()), 0);
    const char* const texts[] = {"iso: 1250", "colorTemperature: 4870", "faceLumaRatio: 0.46", "faceLuma: 97",
                                 "lip_HSV: [12, 34, 56]"};
    for (int k = 1; k <= 5; ++k)
        printStringMirror_Fb(texts[k - 1], 0, 255, DizHostBuffers::planeRow(eb, 0, 0), int32_t(256 * 0.9), k * 10,
                             256, 500);
    int differ = 0;
    for (uint32_t y = 0; y < 500; ++y)
        differ += std::memcmp(DizHostBuffers::planeRow(db, 0, y), DizHostBuffers::planeRow(eb, 0, y), 256) != 0;
    EXPECT_EQ(differ, 0);
    // The text is there: rows of the fifth line hold the ink.
    EXPECT_EQ(std::count(DizHostBuffers::planeRow(db, 0, 50), DizHostBuffers::planeRow(db, 0, 50) + 256, 0) +
                      std::count(DizHostBuffers::planeRow(db, 0, 53), DizHostBuffers::planeRow(db, 0, 53) + 256, 0) >
                  0,
              true);
}

// Landmarks are clamped into the image before sampling: bright pixels lie only in column 1, the
// last column and the last row of a dark frame. At most four faces are measured.
TEST(FaceBeautyRules, LipSamplesClampToTheImage) {
    LipFrame f(DIZ_FMT_NV21, 0, 128, 128);
    void* b = f.frame.data.inputImages[0].imageBuffer;
    for (uint32_t row = 0; row < 16; ++row)
        for (int x = 0; x < 32; ++x) DizHostBuffers::planeRow(b, 0, row)[x] = x == 1 || x == 31 || row == 15 ? 200 : 0;
    android::NodeBufferLock lock(b, 0x33);
    ASSERT_TRUE(lock.ok());
    auto m = meta(0, 0);
    m->imageWidth = 32;
    m->imageHeight = 16;
    const struct {
        float x, y;
        int value;  // Y 200 gives value 78, Y 0 value 0
    } faces[] = {{1, 6, 78}, {40, 6, 78}, {20, 400, 78}, {20, 6, 0}, {1, 6, -1}};
    m->faceROI.ROICount = 5;
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 137; ++k) {
            m->faceROI.landmarks[i].x[k] = faces[i].x;
            m->faceROI.landmarks[i].y[k] = faces[i].y;
        }
    NodeLogSwitch logSwitch;
    LogCapture log;
    ASSERT_EQ(android::calcuLipColor(lock.planes(), m.get(), false), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m->lipHSV[i][2], faces[i].value) << i;
    size_t measured = 0;
    for (const std::string& msg : NodeLogSwitch::messages(log.take(), "DEBUG", kTag)) measured += msg.rfind("LIP_HSV[", 0) == 0;
    EXPECT_EQ(measured, 4u);
    EXPECT_EQ(m->fbParam[0], 50);  // the field after the four colours is untouched
}

// Each sample is the midpoint of its pair of clamped landmarks, read at x + y x stride in luma and
// at its even column of row y / 2 in chroma (a 72 x 40 NV21 frame of rows of 80, every byte
// telling its place). With drawing on: the ten samples in (128, 0, 0), then both clamped
// landmarks of every pair in (255, 128, 128). Landmark 89 lies on 98, so its sample is painted
// over; 85 lies left of the image and 95 right of it, drawn in the first and the last column.
TEST(FaceBeautyRules, LipSamplesAndPointsOfAPatternedFrame) {
    const auto lumaAt = [](int x, int y) { return x + 4 * y; };
    const auto chromaAt = [](int column, int row) {
        return std::pair<int, int>{column / 2 + row, 150 - column / 2 + 3 * row};
    };
    PreviewTestFrame f(0);
    f.addInput(DIZ_FMT_NV21, 72, 40, 0, [&](int x, int y) { return uint8_t(lumaAt(x, y)); }, 80, 44);
    void* b = f.data.inputImages[0].imageBuffer;
    for (int row = 0; row < 22; ++row)
        for (int x = 0; x < 80; x += 2) {
            uint8_t* pair = DizHostBuffers::planeRow(b, 1, uint32_t(row)) + x;
            pair[0] = uint8_t(chromaAt(x, row).first);
            pair[1] = uint8_t(chromaAt(x, row).second);
        }
    android::NodeBufferLock lock(b, 0x33);
    ASSERT_TRUE(lock.ok());
    auto m = meta(0, 0);
    m->imageWidth = 72;
    m->imageHeight = 40;
    m->faceROI.ROICount = 1;
    auto& lm = m->faceROI.landmarks[0];
    const struct {
        int k;
        float x, y;
    } points[] = {{85, -5, 4}, {86, 18, 4}, {87, 22, 4}, {88, 30, 4}, {89, 18, 33},  {98, 18, 33},
                  {91, 46, 4}, {92, 54, 4}, {93, 62, 4}, {94, 68, 4}, {95, 200, 4}, {102, 56, 30}};
    for (const auto& p : points) {
        lm.x[p.k] = p.x;
        lm.y[p.k] = p.y;
    }
    NodeLogSwitch logSwitch;
    LogCapture log;
    ASSERT_EQ(android::calcuLipColor(lock.planes(), m.get(), true), 0);
    // Samples (9, 18), (18, 18), (20, 18), (24, 18), (18, 33), (51, 17), (55, 17), (59, 17),
    // (62, 17) and (63, 17): luma 1139 / 10, V (first in NV21) 279 / 10, U 1589 / 10, each sum
    // one short of the next ten.
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(logged(lines, "DEBUG", "LIP_YUV[0] Y: 113, U: 158, V: 27"), 1u);
    EXPECT_EQ(logged(lines, "DEBUG", "E"), 1u);
    EXPECT_EQ(logged(lines, "DEBUG", "X"), 1u);
    const auto pixel = [&](int x, int y) {
        const uint8_t* uv = DizHostBuffers::planeRow(b, 1, uint32_t(y / 2)) + (x & ~1);
        return std::tuple<int, int, int>{DizHostBuffers::planeRow(b, 0, uint32_t(y))[x], uv[0], uv[1]};
    };
    const std::tuple<int, int, int> landmark{255, 128, 128}, sample{128, 0, 0};
    for (const auto& p : points) {
        const int x = std::clamp(int(p.x), 0, 71);
        EXPECT_EQ(pixel(x, int(p.y)), landmark) << p.k;
    }
    for (const auto& [x, y] : {std::pair{9, 18}, {18, 18}, {20, 18}, {24, 18}, {51, 17}, {55, 17}, {59, 17}, {62, 17}})
        EXPECT_EQ(pixel(x, y), sample) << x << "," << y;
    // Untouched; landmark 0 (left at the corner) belongs to no pair.
    for (const auto& [x, y] : {std::pair{2, 4}, {10, 4}, {40, 18}, {66, 0}, {22, 37}, {0, 0}}) {
        const auto [c0, c1] = chromaAt(x & ~1, y / 2);
        EXPECT_EQ(pixel(x, y), std::make_tuple(lumaAt(x, y), c0, c1)) << x << "," << y;
    }
}

// An image one pixel wide or tall is measured (its landmarks clamp to column or row 0); one
// without width or height, or without a chroma plane, is not.
TEST(FaceBeautyRules, LipColourOfNarrowImages) {
    const struct {
        int32_t width, height;
        int value;  // Y 200 gives value 78; -1: not measured
    } cases[] = {{1, 16, 78}, {32, 1, 78}, {0, 16, -1}, {32, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        LipFrame f(DIZ_FMT_NV21, 200, 128, 128);
        android::NodeBufferLock lock(f.frame.data.inputImages[0].imageBuffer, 0x33);
        ASSERT_TRUE(lock.ok());
        auto m = meta(0, 0);
        m->imageWidth = c.width;
        m->imageHeight = c.height;
        m->faceROI.ROICount = 1;
        for (int k = 0; k < 137; ++k) {
            m->faceROI.landmarks[0].x[k] = 9;
            m->faceROI.landmarks[0].y[k] = 5;
        }
        m->lipHSV[0][2] = -1;
        ASSERT_EQ(android::calcuLipColor(lock.planes(), m.get(), false), 0);
        EXPECT_EQ(m->lipHSV[0][2], c.value);
        // Nor is one without a chroma plane.
        DizBufferPlanes lumaOnly = lock.planes();
        lumaOnly.planes[1].data = nullptr;
        m->lipHSV[0][2] = -1;
        ASSERT_EQ(android::calcuLipColor(lumaOnly, m.get(), false), 0);
        EXPECT_EQ(m->lipHSV[0][2], -1);
    }
}

TEST(FaceBeautyRules, LandmarkSquaresStayInsideTheImage) {
    LipFrame f(DIZ_FMT_NV21, 10, 128, 128);
    void* b = f.frame.data.inputImages[0].imageBuffer;
    android::NodeBufferLock lock(b, 0x33);
    const uint8_t colour[3] = {200, 1, 2};
    android::drawPointFfd296(lock.planes(), {1, 8}, 6, colour);   // reaches left of the image
    android::drawPointFfd296(lock.planes(), {10, 2}, 6, colour);  // reaches above it
    android::drawPointFfd296(lock.planes(), {10, 8}, 6, colour);
    EXPECT_EQ(DizHostBuffers::planeRow(b, 0, 0)[10], 10);
    const uint8_t* row8 = DizHostBuffers::planeRow(b, 0, 8);
    EXPECT_EQ(row8[0], 10);
    EXPECT_EQ(row8[1], 10);
    EXPECT_EQ(row8[4], 200);
    EXPECT_EQ(row8[13], 200);
    EXPECT_EQ(row8[14], 10);
    EXPECT_EQ(DizHostBuffers::planeRow(b, 0, 3)[8], 10);
    EXPECT_EQ(DizHostBuffers::planeRow(b, 0, 11)[8], 200);
    EXPECT_EQ(DizHostBuffers::planeRow(b, 0, 11)[13], 200);  // the last block's lower right
    EXPECT_EQ(DizHostBuffers::planeRow(b, 1, 2)[4], 1);
    EXPECT_EQ(DizHostBuffers::planeRow(b, 1, 2)[5], 2);
    // At the edges (size 6: three each way, and one more column and row for the 2 x 2 blocks).
    const int stride = int(lock.planes().planes[0].rowStride);
    const int scanline = int(lock.planes().planes[0].scanline);
    const struct {
        int x, y;
        int probeX, probeY;
        bool drawn;
        bool inside = drawn;  // the point's square lies in the image
    } edges[] = {{3, 8, 3, 8, true},
                 {10, 3, 10, 3, true},
                 {stride - 5, 8, stride - 5, 8, true},
                 {stride - 4, 8, stride - 4, 8, false},
                 {10, scanline - 5, 10, scanline - 5, true},
                 {10, scanline - 4, 10, scanline - 4, false},
                 {10, 10, 10, 4, true},  // rows start at 7 truncated to a multiple of 4
                 {9, 9, 13, 4, true},    // odd: the last column block starts at x + half
                 {9, 9, 4, 13, true},    // and the last row block at y + half
                 {11, 8, 5, 8, false, true},   // columns start at 8, a multiple of 4 already
                 {10, 11, 10, 5, false, true}};  // and rows
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const auto& e : edges) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
        LipFrame g(DIZ_FMT_NV21, 10, 128, 128);
        void* gb = g.frame.data.inputImages[0].imageBuffer;
        android::NodeBufferLock gl(gb, 0x33);
        log.take();
        android::drawPointFfd296(gl.planes(), {e.x, e.y}, 6, colour);
        EXPECT_EQ(DizHostBuffers::planeRow(gb, 0, uint32_t(e.probeY))[e.probeX], e.drawn ? 200 : 10);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(logged(lines, "INFO", "point out of image!"), e.inside ? 0u : 1u);
        const std::string where = "point.y = " + std::to_string(e.y) + ", point.x = " + std::to_string(e.x) +
                                  ", stride = " + std::to_string(stride) + ", scanline = " + std::to_string(scanline);
        EXPECT_EQ(logged(lines, "INFO", where), e.inside ? 0u : 1u) << where;
    }
    // Without a chroma plane nothing is drawn.
    LipFrame g(DIZ_FMT_NV21, 10, 128, 128);
    void* gb = g.frame.data.inputImages[0].imageBuffer;
    android::NodeBufferLock gl(gb, 0x33);
    DizBufferPlanes lumaOnly = gl.planes();
    lumaOnly.planes[1].data = nullptr;
    android::drawPointFfd296(lumaOnly, {10, 8}, 6, colour);
    EXPECT_EQ(DizHostBuffers::planeRow(gb, 0, 8)[10], 10);
}

TEST(FaceBeautyRules, PlatformRectanglesScaleToTheImage) {
    android::FaceROIData in[2] = {{7, 0, 10, 20, 30, 41}, {9, 0, 1, 1, 1, 1}};
    android::face_rect_t rects[2]{};
    int32_t ids[2]{};
    android::convertFaceROIData2unit(in, rects, ids, 0.5f, 0.25f, 1);
    EXPECT_EQ(rects[0].left, 5);
    EXPECT_EQ(rects[0].top, 5);
    EXPECT_EQ(rects[0].width, 15);
    EXPECT_EQ(rects[0].height, 10);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 0);
}

}  // namespace
