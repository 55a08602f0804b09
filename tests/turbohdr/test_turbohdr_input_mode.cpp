// The SDK input mode of both generations: the bracket, AIS and bokeh rules, the ADRC switch and
// exposure composition they leave, the flicker mode, and the request readers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TurboRequest.h"
#include "TurboTest.h"
#include "dizandroid/PropertyTable.h"
#include "turbohdr/TurboHdrInputMode.h"
#include "turbohdr/TurboHdrInputModeRows.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using android::turbohdr::InputMode;
using android::turbohdr::InputModeFacts;
using android::turbohdr::inputModeV1;
using android::turbohdr::inputModeV2;

namespace {

InputModeFacts facts(int bracket, int ais = -1, int scene = 0, int capMode = 0) {
    InputModeFacts f;
    f.bracket = bracket;
    f.ais = ais;
    f.scene = scene;
    f.capMode = capMode;
    return f;
}

TEST(TurboInputMode, FirstGenerationRules) {
    struct Case {
        const char* what;
        InputModeFacts f;
        bool adrcIn;
        int compIn;
        int mode;
        bool adrc;
        int comp;
    };
    InputModeFacts motion = facts(0);
    motion.motion = true;
    InputModeFacts night25 = facts(25, -1, 3);
    night25.tableAbsent = false;
    night25.tableEntry = true;
    InputModeFacts night25NoSe = night25;
    night25NoSe.nightSe = 0;
    InputModeFacts forced = facts(31);
    forced.forceDaytimeMotionInputModeNumber = 5;
    InputModeFacts global = facts(31);
    global.supportInputMotionGlobal = true;
    InputModeFacts tff = facts(27);
    tff.supportTFFModifyInputMode = true;
    InputModeFacts tff26 = facts(26);
    tff26.supportTFFModifyInputMode = true;
    InputModeFacts motion27 = facts(27);
    motion27.motion = true;
    InputModeFacts flash = facts(32);
    flash.isFlashSnapshot = 1;
    InputModeFacts touch = facts(32);
    touch.touchEvValue = 3;
    InputModeFacts dol8 = facts(0, 8, 0, 2);
    dol8.is2Dol = true;
    InputModeFacts dol7 = facts(0, 7, 0, 2);
    dol7.is2Dol = true;
    InputModeFacts debug = facts(0, 5);
    debug.bokehDebug = 1;
    const Case cases[] = {
        {"nothing set", facts(0), false, 6, 2, false, 0},
        {"motion", motion, false, 0, 15, false, 0},
        {"bracket 7", facts(7), false, 6, 0, true, 6},
        {"bracket 28", facts(28), false, 6, 0, true, 6},
        {"bracket 32 clears adrc", facts(32), true, 0, 0, false, 0},
        {"bracket 32 flash", flash, true, 0, 2, false, 0},
        {"bracket 32 composition active", facts(32), true, 6, 2, false, 6},
        {"bracket 32 touch", touch, false, 0, 2, false, 0},
        {"bracket 25 night, composition 0", night25, false, 0, 2, false, 0},
        {"bracket 25 night, composition 6", night25, false, 6, 18, false, 0},
        {"bracket 25 night-SE off", night25NoSe, false, 0, 18, false, 0},
        {"bracket 26", facts(26), false, 6, 3, false, 0},
        {"bracket 27 with TFF", tff, false, 0, 4, false, 0},
        {"bracket 26 with TFF", tff26, false, 6, 4, false, 0},
        {"bracket 27 motion", motion27, false, 6, 15, false, 0},
        {"bracket 27 neither", facts(27), false, 6, 3, false, 0},
        {"bracket 29 keeps composition", facts(29), false, 6, 1, true, 6},
        {"bracket 30 keeps composition", facts(30), false, 6, 1, true, 6},
        {"bracket 31 forced", forced, false, 6, 5, false, 0},
        {"bracket 31 motion global", global, false, 0, 15, false, 0},
        {"bracket 31 neither", facts(31), false, 0, 3, false, 0},
        {"bracket 26, ais 9", facts(26, 9), false, 0, 13, false, 0},
        {"ais 7", facts(0, 7), false, 0, 11, false, 0},
        {"ais 8", facts(0, 8), false, 0, 10, false, 0},
        {"ais 10 keeps adrc", facts(7, 10), false, 6, 12, true, 6},
        {"rear bokeh night", facts(0, -1, 2, 2), false, 0, 14, true, 0},
        {"rear bokeh ais 8 two-exposure", dol8, false, 0, 16, false, 0},
        {"rear bokeh ais 7 two-exposure", dol7, false, 0, 17, false, 0},
        {"rear bokeh ais 5", facts(7, 5, 0, 2), false, 6, 4, true, 0},
        {"bokeh debug property", debug, false, 0, 4, false, 0},
        {"unknown bracket", facts(99), false, 6, 2, false, 0},
    };
    for (const Case& c : cases) {
        const InputMode r = inputModeV1(c.f, c.adrcIn, c.compIn);
        EXPECT_EQ(r.inputMode, c.mode) << c.what;
        EXPECT_EQ(r.adrcForced, c.adrc) << c.what;
        EXPECT_EQ(r.exposureComposition, c.comp) << c.what;
    }
}

TEST(TurboInputMode, SecondGenerationRules) {
    struct Case {
        const char* what;
        InputModeFacts f;
        int compIn;
        int mode;
        int comp;
        int flicker;
    };
    InputModeFacts burst = facts(0);
    burst.burstType = 2;
    burst.burstFlicker = 1;
    burst.twoDolFeature = true;
    InputModeFacts burstAis = burst;
    burstAis.ais = 8;
    InputModeFacts burstMotion = facts(27);
    burstMotion.motion = true;
    burstMotion.burstSupport = true;
    InputModeFacts flick1 = facts(0);
    flick1.hasFlicker = true;
    flick1.flickerValue = 1;
    InputModeFacts flick37 = facts(37);
    flick37.hasFlicker = true;
    flick37.flickerValue = 2;
    InputModeFacts flick25 = facts(25);
    flick25.hasFlicker = true;
    flick25.flickerValue = 3;
    flick25.flickerModeArcSupport = 1;
    flick25.is2Dol = true;
    InputModeFacts flick25Plain = flick25;
    flick25Plain.is2Dol = false;
    InputModeFacts burstAisFlicker = burstAis;
    burstAisFlicker.hasFlicker = true;
    burstAisFlicker.flickerValue = 1;
    InputModeFacts nightSe = facts(25);
    nightSe.disableNightSeInputMode = true;
    InputModeFacts flick4 = flick37;
    flick4.flickerValue = 4;
    InputModeFacts motion27 = facts(27);
    motion27.motion = true;
    InputModeFacts forced = facts(31);
    forced.forceDaytimeMotionInputModeNumber = 5;
    InputModeFacts global = facts(31);
    global.supportInputMotionGlobal = true;
    InputModeFacts flash = facts(32);
    flash.isFlashSnapshot = 1;
    const Case cases[] = {
        {"nothing set", facts(0), 6, 2, 0, 0},
        {"bracket 26 clears", facts(26), 9, 3, 0, 0},
        {"bracket 28 keeps", facts(28), 9, 0, 9, 0},
        {"bracket 7 keeps", facts(7), 9, 0, 9, 0},
        {"bracket 29 keeps", facts(29), 9, 1, 9, 0},
        {"bracket 30 keeps", facts(30), 9, 1, 9, 0},
        {"bracket 27 motion", motion27, 9, 15, 0, 0},
        {"bracket 27 neither", facts(27), 9, 3, 0, 0},
        {"bracket 31 forced", forced, 9, 5, 0, 0},
        {"bracket 31 motion global", global, 9, 15, 0, 0},
        {"bracket 31 neither", facts(31), 9, 3, 0, 0},
        {"bracket 32 flash keeps", flash, 9, 2, 9, 0},
        {"bracket 32 keeps", facts(32), 9, 0, 9, 0},
        {"bracket 25 plain", facts(25), 9, 2, 0, 0},
        {"ais 7", facts(28, 7), 4, 11, 4, 0},
        {"ais 9", facts(28, 9), 4, 13, 4, 0},
        {"ais 10", facts(28, 10), 4, 12, 4, 0},
        {"ais 12", facts(7, 12), 4, 2, 4, 0},
        {"flicker 4 bracket 37", flick4, 0, 2, 0, 0},
        {"burst flicker two-exposure", burst, 0, 25, 0, 0},
        {"then ais 8 without flicker mode", burstAis, 0, 24, 0, 0},
        {"ais 8 with flicker mode", burstAisFlicker, 0, 25, 0, 1},
        {"ais 8 alone", facts(0, 8), 0, 10, 0, 0},
        {"bracket 27 burst motion", burstMotion, 0, 24, 0, 0},
        {"bracket 25 night-SE mode", nightSe, 0, 18, 0, 0},
        {"bracket 36", facts(36), 4, 15, 0, 0},
        {"bracket 39 night", facts(39, -1, 2), 4, 0, 4, 0},
        {"bracket 39 day", facts(39), 4, 2, 4, 0},
        {"ais 11", facts(7, 11), 4, 2, 4, 0},
        {"flicker intensity 1", flick1, 0, 2, 0, 1},
        {"flicker 2 bracket 37", flick37, 0, 2, 0, 3},
        {"flicker 3 bracket 25 two-exposure", flick25, 0, 2, 0, 1},
        {"flicker 3 bracket 25 single", flick25Plain, 0, 2, 0, 0},
        {"rear bokeh bracket 34", facts(34, -1, 3, 2), 0, 28, 0, 0},
        {"rear bokeh night", facts(0, -1, 2, 2), 0, 14, 0, 0},
        {"rear bokeh night bracket 29", facts(29, -1, 3, 2), 6, 23, 6, 0},
        {"rear bokeh ais 5", facts(28, 5, 0, 2), 6, 4, 0, 0},
    };
    for (const Case& c : cases) {
        const InputMode r = inputModeV2(c.f, c.compIn);
        EXPECT_EQ(r.inputMode, c.mode) << c.what;
        EXPECT_EQ(r.exposureComposition, c.comp) << c.what;
        EXPECT_EQ(r.flickerMode, c.flicker) << c.what;
        EXPECT_FALSE(r.adrcForced) << c.what;
    }
}

// Each request parameter of the input mode and the value it takes while missing.
TEST(TurboInputMode, RequestParameterDefaultRows) {
    using android::turbohdr::InputParam;
    const testutil::RowCase<InputParam> expected[] = {
        {InputParam::Scene, "turbo_raw_sence", 0},
        {InputParam::Bracket, "decision_bracket_mode", 0},
        {InputParam::Ais, "ais_state", -1},
        {InputParam::Motion, "motion_capture_enable", 0},
        {InputParam::NightSe, "night_se_enable", 1},
        {InputParam::GlobalEvEnable, "global_ev_enable", 0},
        {InputParam::GlobalEvValue, "global_ev_value", 0},
        {InputParam::TouchEvValue, "touch_ev_value", 0},
        {InputParam::FeatureType, "capture_feature_type", 0},
        {InputParam::BurstSupport, "multi_frame_burst_shot_support", 0},
        {InputParam::BurstType, "burst_capture_type", -1},
        {InputParam::BurstFlicker, "burst_capture_is_flicker", 0},
        {InputParam::ExposureComposition, "exposure_composition_from_app", 0},
    };
    testutil::expectRows(android::turbohdr::inputParamRow, &android::turbohdr::DefaultRow::key, expected);
}

TEST(TurboInputMode, CompositionLimitTruncatesAndSaturates) {
    using android::turbohdr::limitComposition;
    EXPECT_EQ(limitComposition(12, 1.5f), 9);
    EXPECT_EQ(limitComposition(12, 1.99f), 11);
    EXPECT_EQ(limitComposition(3, 1.5f), 3);
    EXPECT_EQ(limitComposition(0, -0.9f), -5);
    EXPECT_EQ(limitComposition(0, -1.0f), -6);
    EXPECT_EQ(limitComposition(12, std::numeric_limits<float>::quiet_NaN()), 12);
    EXPECT_EQ(limitComposition(12, std::numeric_limits<float>::infinity()), 12);
    EXPECT_EQ(limitComposition(12, -std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::min());
}

TEST(TurboInputMode, FirstGenerationReadsRequestAndTable) {
    trtest::Request req(1, 8, 8, {}, {});
    auto& p = android::gTurboHdrParam;
    struct Case {
        int capMode;
        int expected;
    };
    // The table [0, 1, 1]: modes 1 and 2 set; mode 70 lies past the 64 entries.
    DIZJsonParser::setJsonValue("com.tavro.diz.support.disableNightSeTrigger.inputMode", "[0, 1, 1]", "");
    for (const Case& c : {Case{0, 2}, Case{1, 18}, Case{5, 2}, Case{70, 2}}) {
        req.get()->capMode = static_cast<android::DIZCapMode>(c.capMode);
        req.params().setValue("decision_bracket_mode", "25");
        req.params().setValue("turbo_raw_sence", "3");
        req.params().setValue("night_se_enable", "0");
        req.params().setValue("ais_state", "5");
        p.exposureComposition = 0;
        LogMasksOn masks;
        LogCapture log;
        android::parseInputMode(req.get());
        EXPECT_EQ(p.inputMode, c.expected) << c.capMode;
        // Mode 1 sets the night trigger (18), so scene 3 is a night scene.
        const std::string line = "bracketMode :25, aisState: 5, inputMode: " + std::to_string(c.expected) +
                                 ", turboRawScene: 3, supportDisNightTriInputMode: " +
                                 std::to_string(c.capMode == 1 ? 1 : 0) +
                                 ", isNightScene: 1, night_se_enable: 0, nightSeDisable: 0\n";
        size_t found = 0;
        for (const LogLine& l : log.take()) found += l.text.find(line) != std::string::npos;
        EXPECT_EQ(found, 1u) << line;
    }
    // The debug properties: the night SE switched off stands for "night_se_enable" 0 (mode 1 of the
    // table, a night scene: 18); the bokeh switch takes the bokeh rules in any mode (night: 14).
    g_PropEnableFlag = true;
    req.params().setValue("night_se_enable", "1");
    req.get()->capMode = static_cast<android::DIZCapMode>(1);
    for (const char* off : {"", "1"}) {
        SCOPED_TRACE(off);
        dizandroid::setProperty("com.tavro.diz.night.se.disable", off);
        p.exposureComposition = 0;
        android::parseInputMode(req.get());
        EXPECT_EQ(p.inputMode, *off != '\0' ? 18 : 2);
    }
    dizandroid::setProperty("com.tavro.diz.night.se.disable", "");
    req.get()->capMode = static_cast<android::DIZCapMode>(0);
    for (const char* bokeh : {"", "1"}) {
        SCOPED_TRACE(bokeh);
        dizandroid::setProperty("persist.vendor.tavro.turbohdr.bokeh.debug", bokeh);
        p.adrcForced = false;
        android::parseInputMode(req.get());
        EXPECT_EQ(p.inputMode, *bokeh != '\0' ? 14 : 2);
        EXPECT_EQ(p.adrcForced, *bokeh != '\0');
    }
    dizandroid::setProperty("persist.vendor.tavro.turbohdr.bokeh.debug", "");
    g_PropEnableFlag = false;
    req.params().setValue("night_se_enable", "0");
    DIZJsonParser::removeJsonValue("com.tavro.diz.support.disableNightSeTrigger.inputMode", "");
    req.get()->capMode = static_cast<android::DIZCapMode>(1);
    // No table; a touch EV and an app composition against the global value, or neither with the
    // global switch off.
    const struct {
        const char *enable, *global, *touch;
        int32_t composition;
        const char* line;
    } evCases[] = {{"1", "2", "3", 5, "totalevval,gloableEvVal,touchEvVal: [5 2 3], active: [1 1], touchEvValue:3\n"},
                   {"0", "4", "0", 4, "totalevval,gloableEvVal,touchEvVal: [4 4 0], active: [0 0], touchEvValue:0\n"}};
    for (const auto& k : evCases) {
        SCOPED_TRACE(k.line);
        LogMasksOn masks;
        LogCapture log;
        req.params().setValue("global_ev_enable", k.enable);
        req.params().setValue("global_ev_value", k.global);
        req.params().setValue("touch_ev_value", k.touch);
        p.exposureComposition = k.composition;
        android::parseInputMode(req.get());
        const std::vector<LogLine> lines = log.take();
        auto exact = [&lines](const std::string& text) {
            size_t n = 0;
            for (const LogLine& l : lines) {
                const size_t body = l.text.find("()  ");
                n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, text) == 0;
            }
            return n;
        };
        EXPECT_EQ(exact("get json data com.tavro.diz.support.disableNightSeTrigger.inputMode failed, count: 0"), 1u);
        EXPECT_EQ(exact(k.line), 1u);
        for (const char* key : {"global_ev_enable", "global_ev_value", "touch_ev_value"}) req.params().removeValue(key);
        p.exposureComposition = 0;
    }
    android::parseInputMode(req.get());
    EXPECT_EQ(p.inputMode, 2) << "no table, no trigger";
    req.params().setValue("decision_bracket_mode", "7");
    p.exposureComposition = 6;
    android::parseInputMode(req.get());
    EXPECT_EQ(p.inputMode, 0);
    EXPECT_TRUE(p.adrcForced);
    EXPECT_EQ(p.exposureComposition, 6);
    p = android::TurboHdrParam{};
}

TEST(TurboInputMode, SecondGenerationReadsFrameZeroTags) {
    trtest::Request req(2, 8, 8, {}, {},
                        {{trtest::floats("com.tavro.aec.preRealAdjMaxEV", {1.5f}),
                          trtest::ints("com.tavro.aec.flickermode", {2})}});
    android::TurboRaw* e = android::TurboRaw::getInstance();
    req.params().setValue("exposure_composition_from_app", "12");
    req.params().setValue("decision_bracket_mode", "37");
    LogMasksOn masks;
    LogCapture log;
    e->setProcessInputMode(req.get());
    EXPECT_EQ(linesAt(log.take(), "INFO", "flickerMode: 2"), 1u);
    EXPECT_EQ(e->inputMode, 2);
    EXPECT_EQ(e->exposureComposition, 0);
    EXPECT_EQ(e->flickerMode, 3);
    req.params().setValue("decision_bracket_mode", "28");
    e->setProcessInputMode(req.get());
    EXPECT_EQ(e->inputMode, 0);
    EXPECT_EQ(e->exposureComposition, 9);
    EXPECT_EQ(e->flickerMode, 0);
    // The intensity goes first when both are there.
    trtest::Request both(2, 8, 8, {}, {},
                         {{trtest::ints("com.tavro.aec.flickerIntensity", {4}), trtest::ints("com.tavro.aec.flickermode", {2})}});
    log.take();
    e->setProcessInputMode(both.get());
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "flickerIntensity: 4"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "flickerMode: 2"), 0u);
    // An intensity of 1 alone is a flicker value: mode 1.
    trtest::Request intensity(2, 8, 8, {}, {}, {{trtest::ints("com.tavro.aec.flickerIntensity", {1})}});
    e->setProcessInputMode(intensity.get());
    EXPECT_EQ(e->flickerMode, 1);
    // Bracket 0 with motion: the burst-shot support makes it 24; a burst of type 2 is 24, or 25 when
    // it flickers in a 2-DOL feature (type 50). Without the burst parameters (null): 15.
    struct Burst {
        const char* support;
        const char* type;
        const char* flicker;
        const char* feature;
        int inputMode;
    };
    for (const Burst& b : {Burst{"0", "-1", "0", "0", 15}, Burst{"1", "-1", "0", "0", 24}, Burst{"0", "2", "0", "50", 24},
                           Burst{"0", "2", "1", "0", 24}, Burst{"0", "2", "1", "50", 25},
                           Burst{nullptr, nullptr, nullptr, nullptr, 15}}) {
        SCOPED_TRACE(::testing::Message() << (b.support ? b.support : "-") << " " << (b.type ? b.type : "-"));
        trtest::Request q(2, 8, 8, {}, {});
        q.params().setValue("decision_bracket_mode", "0");
        q.params().setValue("motion_capture_enable", "1");
        const std::pair<const char*, const char*> given[] = {{"multi_frame_burst_shot_support", b.support},
                                                             {"burst_capture_type", b.type},
                                                             {"burst_capture_is_flicker", b.flicker},
                                                             {"capture_feature_type", b.feature}};
        for (const auto& [key, value] : given)
            if (value != nullptr) q.params().setValue(key, value);
        e->setProcessInputMode(q.get());
        EXPECT_EQ(e->inputMode, b.inputMode);
    }
}

}  // namespace
