// Refocus tuning after the focus rectangle: the library record by sensor and from JSON, neon
// values, light spots, saturations, curve value, foreground blur scale and blur intensity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BokehTuningFixture.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"

namespace {

using namespace android;
using bokehtest::TuningTest;

// The helpers build a context, call the tuning function directly and return or inspect the fields
// it wrote, so most tests here skip the focus rectangle and scene steps. The tests share
// process-wide state besides the context: JSON values, properties, the log and g_PropEnableFlag.
// The order of set calls inside a test therefore matters.
class BokehRefocus : public TuningTest {
protected:
    // A context on library row 1 for sensor at lux, full portrait, no faces.
    std::unique_ptr<Vbokeh> context(const char* sensor, float lux = 100.0f) {
        auto ctx = std::make_unique<Vbokeh>();
        std::snprintf(ctx->param.sensorName, sizeof(ctx->param.sensorName), "%s", sensor);
        ctx->param.aecLuxIdx = lux;
        ctx->param.portraitMode = kFullPortrait;
        // 8 is the marker for an untouched scale: CurveAndForegroundScale expects it back when the
        // property is unset or "-1".
        ctx->param.foregroundBlurScale = 8;
        // Starting on row 1 lets a test tell whether the tuning moved the pointer; a sensor
        // without its own record is expected to stay here.
        ctx->bokehLib = bokehLibRow(1);
        return ctx;
    }
    // Only the second member of the focus position is filled, from distance. The default of 100
    // together with no face leads to the level 35 that the blur cases below use in their sums.
    void run(Vbokeh* ctx, bool night = false, int distance = 100) {
        VimoAfFocusPos af{0, distance, 0, 0};
        bokehRefocusTuning(ctx, &af, night);
    }
    // Each call builds a fresh context, so a strength left by an earlier call can't pass for the
    // result of this one.
    int strength(const char* sensor, float lux, bool night = false) {
        auto ctx = context(sensor, lux);
        run(ctx.get(), night);
        return ctx->param.light.light_spot_strength;
    }
};

TEST_F(BokehRefocus, LibraryRecordBySensorAndFromJson) {
    struct Case {
        const char* sensor;
        int row;
        const char* line;
    };
    // A null line means that no log message is checked for that sensor. imx999 has no library row
    // of its own and keeps row 1, which is why the JSON parts of these tests use it.
    for (const Case& c : {Case{"imx362", 3, "this is imx362_s5k2t7sxPortrait"},
                          Case{"imx586", 2, "this is imx586_Gc5035Portrait"}, Case{"s5k3m5", 4, nullptr},
                          Case{"imx999", 1, nullptr}}) {
        SCOPED_TRACE(c.sensor);
        auto ctx = context(c.sensor);
        run(ctx.get());
        EXPECT_EQ(ctx->bokehLib, bokehLibRow(c.row));
        // The mode follows the record: 0 on row 1, 1 on rows 2, 3 and 4.
        EXPECT_EQ(ctx->param.refocusParam.refocus_mode, c.row == 1 ? 0 : 1);
        if (c.line != nullptr) EXPECT_EQ(logged(c.line), 1u);
    }

    // A JSON record needs an id and a path; its tables replace the rows given.
    std::vector<int32_t> rows(28, 0);
    // The table is one scene value followed by nine triples, 1 + 9 x 3 = 28. Triple k starts at
    // index 1 + 3k, so k = 0 fills indexes 2 and 3 and k = 8 fills 26 and 27. The first value of
    // each triple stays 0.
    rows[0] = kBokehObjectScene;
    for (int k = 0; k < 9; ++k) {
        rows[1 + 3 * k + 1] = 1000;
        rows[1 + 3 * k + 2] = 77;
    }
    std::string full = "[";
    for (size_t i = 0; i < rows.size(); ++i) full += (i ? ", " : "") + std::to_string(rows[i]);
    full += "]";
    DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.fullportrait", full, "imx999");
    // Two paths are given so that the choice shows: the record must take the last one, b.so.
    DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.path", "[\"/odm/lib64/a.so\", \"/odm/lib64/b.so\"]",
                                "imx999");
    // The table and the path are already set at this point and only the id is absent, so staying
    // on row 1 shows that the id is required.
    auto noId = context("imx999");
    run(noId.get());
    EXPECT_EQ(noId->bokehLib, bokehLibRow(1));

    DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.id", "7", "imx999");
    auto rear = context("imx999");
    // Both contexts are created now, but front runs only after the id has changed to 9. Running it
    // earlier would not show whether a later build disturbs the record of rear.
    auto front = context("imx999");
    run(rear.get());
    // The record lives inside the context and bokehLib points at it, so the pointer is good only
    // while that context exists and still refers to the old object if the context is copied.
    EXPECT_EQ(rear->bokehLib, &rear->jsonLib);
    EXPECT_EQ(rear->jsonLib.id, 7);
    EXPECT_STREQ(rear->jsonLib.libPath, "/odm/lib64/b.so");
    EXPECT_EQ(rear->param.refocusParam.blur_intensity, 0);  // 0 / 100 x 77
    // The blur value is 0 in this context, which makes the intensity 0 whatever the table holds.
    // The parsed 77 therefore has to be checked in the record itself.
    EXPECT_EQ(rear->jsonLib.fullPortraitBlur[0].param[0].blurIntensity, 77);

    // The other context's step builds its own record: this one's stays.
    DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.id", "9", "imx999");
    run(front.get());
    EXPECT_EQ(front->bokehLib, &front->jsonLib);
    EXPECT_EQ(rear->jsonLib.id, 7);
    EXPECT_STREQ(rear->bokehLib->libPath, "/odm/lib64/b.so");
}

TEST_F(BokehRefocus, PathListEntries) {
    char out[128];
    // The list is a 4-byte count followed by 32 entries of 128 bytes: 4 + 32 x 128 = 4100.
    std::vector<char> list(4100, 0);
    uint32_t n = 0;
    std::memcpy(list.data(), &n, 4);
    // A count of 0 inside the buffer means there is no last entry, so the call reports failure.
    EXPECT_FALSE(bokehLastListEntry(list.data(), 1, out));
    n = 1;  // a single entry is the last one
    std::memcpy(list.data(), &n, 4);
    // 18 bytes are the 17 characters of the path and its terminator.
    std::memcpy(list.data() + 4, "/odm/lib64/one.so", 18);
    ASSERT_TRUE(bokehLastListEntry(list.data(), 1, out));
    EXPECT_STREQ(out, "/odm/lib64/one.so");
    n = 40;  // more than the 32 entries a list holds
    std::memcpy(list.data(), &n, 4);
    // Entry 31 covers bytes 3972 to 4099, the very end of the buffer. A count of 40 must be cut to
    // 32, since entry 39 would lie outside the vector.
    std::memset(list.data() + 4 + 31 * 128, 'x', 128);  // no terminator
    ASSERT_TRUE(bokehLastListEntry(list.data(), 40, out));
    // All 128 bytes of the entry are 'x', so the copy has to stop at 127 characters to leave room
    // for the terminator in out.
    EXPECT_EQ(std::string(out), std::string(127, 'x'));
    EXPECT_FALSE(bokehLastListEntry(nullptr, 1, out));
}

TEST_F(BokehRefocus, LightSpotStrengthByLux) {
    struct Case {
        const char* sensor;
        float lux;
        int strength;
    };
    // The rows pin the edges of the lux bands. For imx689 a lux of exactly 300 gives -1 and 301
    // gives 64; for s5k3m5 the same step lies between 320 and 321. imx999 has no table yet and
    // gets 64.
    const Case cases[] = {
        {"imx689", 199, 20}, {"imx689", 220, 45}, {"imx689", 250, 50}, {"imx689", 285, 75},
        {"imx689", 300, -1}, {"imx689", 301, 64}, {"s5k3m5", 229, 10}, {"s5k3m5", 255, 18},
        {"s5k3m5", 290, 16}, {"s5k3m5", 310, 24}, {"s5k3m5", 320, -1}, {"s5k3m5", 321, 64},
        {"imx586", 50, 10},  {"imx999", 50, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sensor) + " " + std::to_string(c.lux));
        EXPECT_EQ(strength(c.sensor, c.lux), c.strength);
    }
    // Night changes the result for the same sensor and lux: 32 here against 10 in the table above.
    EXPECT_EQ(strength("imx586", 50, true), 32);
    // The log isn't cleared in this test, so the count covers all the runs above: the message is
    // expected once among them.
    EXPECT_EQ(logged("getJsonMetadata lightspotstrength Null"), 1u);

    // Other sensors: eight floats, linear between the thresholds.
    DIZJsonParser::setJsonValue("diz.params.bokeh.lightspotstrength", "[100.0, 200, 300, 400, 10, 20, 40, 80]",
                                "imx999");
    // The first four floats are lux thresholds, the last four their strengths. Lux 150 is halfway
    // from 100 to 200 and gives 15, halfway from 10 to 20; 350 gives 60, between 40 and 80. Below
    // 100 the first strength holds, from 400 on the last, however large the lux.
    const Case json[] = {{"imx999", 50, 10},  {"imx999", 150, 15}, {"imx999", 250, 30},
                         {"imx999", 350, 60}, {"imx999", 400, 80}, {"imx999", 1e9f, 80}};
    for (const Case& c : json) EXPECT_EQ(strength(c.sensor, c.lux), c.strength) << c.lux;
    DIZJsonParser::setJsonValue("diz.params.bokeh.lightspotstrength", "[100.0, 200, 300]", "imx999");
    EXPECT_EQ(strength("imx999", 50), 64);  // a short table is not read past its end

    // "-1" is the ignored value of this property, so the strength for imx689 at lux 220 stays 45.
    dizandroid::setProperty("persist.camera.bokeh.lightSpot", "-1");
    EXPECT_EQ(strength("imx689", 220), 45);
    dizandroid::setProperty("persist.camera.bokeh.lightSpot", "7");
    EXPECT_EQ(strength("imx689", 220), 7);
    // The property still holds 7; with the switch off it isn't applied and the table value 45
    // returns.
    g_PropEnableFlag = false;
    EXPECT_EQ(strength("imx689", 220), 45);
}

TEST_F(BokehRefocus, NeonTriggerAndSaturations) {
    auto day = context("imx999", 150);
    run(day.get());
    EXPECT_EQ(day->param.light.trigger_light_spot_bright, 1);
    EXPECT_FLOAT_EQ(day->param.light.lightSpotSaturation, 2.0f);
    EXPECT_FLOAT_EQ(day->param.backgroundSaturation, 0.0f);
    // The neon fields are filled even though this context doesn't enable the neon look; with no
    // JSON they take these defaults.
    EXPECT_EQ(day->param.neonLightSpotStrength, 64);
    EXPECT_EQ(day->param.neonTrigerLightSpotBright, 5);
    EXPECT_FLOAT_EQ(day->param.neonLightSpotSaturation, 3.5f);
    EXPECT_EQ(day->param.neonBlurIntensity, 100);
    // This is counted before the night context runs, so it covers the day run alone.
    EXPECT_EQ(logged("sensor imx999 : lightSpotSaturation use defalut !!!"), 1u);
    auto night = context("imx999", 150);
    run(night.get(), true);
    EXPECT_FLOAT_EQ(night->param.light.lightSpotSaturation, 3.5f);

    // The order inside the pairs differs by key. The trigger lists night first, so [3, 9] gives 3
    // at night and 9 by day. The two pairs below, light spot saturation and neon strength, list
    // day first: 1.5 and 40 by day, 4.5 and 50 at night.
    DIZJsonParser::setJsonValue("diz.params.bokeh.trigerLightSpotBright", "[3, 9]", "imx999");
    DIZJsonParser::setJsonValue("diz.params.bokeh.LightSpotSaturation", "[1.5, 4.5]", "imx999");
    // Five values: two lux thresholds, then the three saturations for the bands they form.
    DIZJsonParser::setJsonValue("diz.params.bokeh.backgroundsaturation", "[100.0, 200, 0.1, 0.2, 0.3]", "imx999");
    DIZJsonParser::setJsonValue("diz.params.bokeh.llhdr.neon.lightSpotStrength", "[40, 50]", "imx999");
    DIZJsonParser::setJsonValue("diz.params.bokeh.llhdr.neon.blurIntensity", "[90, 91, 92]", "imx999");
    struct Case {
        float lux;
        bool night;
        int trigger;
        float saturation, background;
        int neonStrength;
    };
    // Lux below t0 (100) gives the first value, from t0 up to below t1 (200) the second, from t1 the third.
    for (const Case& c : {Case{99, false, 9, 1.5f, 0.1f, 40}, Case{100, false, 9, 1.5f, 0.2f, 40},
                          Case{150, true, 3, 4.5f, 0.2f, 50}, Case{200, false, 9, 1.5f, 0.3f, 40}}) {
        SCOPED_TRACE(c.lux);
        auto ctx = context("imx999", c.lux);
        ctx->master.meta.face_num = 1;
        run(ctx.get(), c.night);
        EXPECT_EQ(ctx->param.light.trigger_light_spot_bright, c.trigger);
        // The pair is stored in the order listed, whichever of its values the run picked.
        EXPECT_EQ(ctx->param.triggerBrightPair[0], 3);
        EXPECT_EQ(ctx->param.triggerBrightPair[1], 9);
        EXPECT_FLOAT_EQ(ctx->param.light.lightSpotSaturation, c.saturation);
        EXPECT_FLOAT_EQ(ctx->param.backgroundSaturation, c.background);
        EXPECT_EQ(ctx->param.neonLightSpotStrength, c.neonStrength);
        EXPECT_EQ(ctx->param.neonBlurIntensity, 90);  // three values: the first
    }

    // Without a face the switch can turn the background saturation off.
    DIZJsonParser::setJsonValue("BOKEH_SATURATION_DISABLE", "1", "imx999");
    // Lux 150 lies in the second band, which gave 0.2 with a face; here the switch and the lack of
    // a face make it 0.
    auto noFace = context("imx999", 150);
    run(noFace.get());
    EXPECT_FLOAT_EQ(noFace->param.backgroundSaturation, 0.0f);

    // The neon look takes the neon values.
    DIZJsonParser::setJsonValue("diz.params.bokeh.neonbackgroundsaturation", "[100.0, 200, 0.6, 0.7, 0.8]", "imx999");
    auto neon = context("imx999", 150);
    neon->param.neonEnable = 1;
    // BOKEH_SATURATION_DISABLE is still 1 from the step above, so this context needs a face to
    // receive the 0.7 of the second band.
    neon->master.meta.face_num = 1;
    run(neon.get(), true);
    EXPECT_EQ(neon->param.light.light_spot_strength, 50);
    // The neon default 5 wins over the night value 3 of the trigger pair. In the same way the
    // saturation below is the neon 3.5, not the 4.5 of the ordinary pair.
    EXPECT_EQ(neon->param.light.trigger_light_spot_bright, 5);
    EXPECT_FLOAT_EQ(neon->param.light.lightSpotSaturation, 3.5f);
    EXPECT_FLOAT_EQ(neon->param.backgroundSaturation, 0.7f);
    EXPECT_EQ(neon->param.refocusParam.blur_intensity, 90);

    // The properties are applied over the JSON values: by day those give trigger 9 and saturation
    // 1.5. The background property also wins over the switch, which without a face would leave 0.
    dizandroid::setProperty("persist.camera.bokeh.tlightSpot", "4");
    dizandroid::setProperty("persist.camera.bokeh.saturation", "0.25");
    dizandroid::setProperty("vendor.camera.intensity", "0.75");
    auto props = context("imx999", 150);
    run(props.get());
    EXPECT_EQ(props->param.light.trigger_light_spot_bright, 4);
    EXPECT_FLOAT_EQ(props->param.light.lightSpotSaturation, 0.25f);
    EXPECT_FLOAT_EQ(props->param.backgroundSaturation, 0.75f);
}

TEST_F(BokehRefocus, CurveAndForegroundScale) {
    auto plain = context("imx586");
    run(plain.get());
    EXPECT_FLOAT_EQ(plain->param.light.curve_val, 1.2f);
    EXPECT_EQ(plain->param.foregroundBlurScale, 8);
    struct Case {
        const char* scale;
        int stored;
        std::vector<std::string> lines;  // the foreground lines
    };
    // A scale of 6 is stored as 1 and 5 is kept as it is. "-1" is ignored: the 8 of the context
    // stays and no foreground line is logged.
    for (const Case& c : {Case{"6", 1, {"foreground_blur 1"}}, Case{"5", 5, {"foreground_blur 5"}}, Case{"-1", 8, {}}}) {
        dizandroid::setProperty("persist.camera.bokeh.foregroundBlurScale", c.scale);
        dizandroid::setProperty("persist.camera.bokeh.curveVal", "1.7");
        auto ctx = context("imx586");
        // The log is cleared for each case, otherwise the lines of earlier cases would add to the
        // counts below.
        clearLog();
        run(ctx.get());
        EXPECT_EQ(ctx->param.foregroundBlurScale, c.stored) << c.scale;
        EXPECT_FLOAT_EQ(ctx->param.light.curve_val, 1.7f);
        std::vector<std::string> foreground;
        for (const std::string& m : messages())
            if (m.rfind("foreground_blur", 0) == 0) foreground.push_back(m);
        EXPECT_EQ(foreground, c.lines) << c.scale;
        // The value is logged with six decimals, so 1.7 has to be matched as 1.700000.
        EXPECT_EQ(loggedLine("curve_val 1.700000"), 1u);
    }
}

TEST_F(BokehRefocus, BlurIntensity) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> json;
        int blur, appSet, zoom, faceWidth, distance;
        int intensity;
        std::vector<std::string> lines;  // the ratio and result lines after the sensor line
    };
    // The ratio and intercept are passed as text because the log prints them with six decimals;
    // writing them out keeps the comparison exact.
    auto ratioLine = [](const char* ratio, const char* intercept, int intensity) {
        return std::string("blurlevelRatio = ") + ratio + ", blurlevelIntercept = " + intercept +
               ", pBokehParam->refocusParam.blurIntensity = " + std::to_string(intensity);
    };
    // Blur 40 against a level table: the entry met, then temp and the result.
    auto levelLines = [](int entry, const char* ratio, int temp, int intensity) {
        return std::vector<std::string>{
            "tempblurIntensity param: appBlurValue:40.000000, count:" + std::to_string(entry) + ", blurlevelRatio:" + ratio,
            "tempblurIntensity is " + std::to_string(temp) + ", blur_value is 40, blurlevelRatio is " + ratio +
                ", blurIntensity is " + std::to_string(intensity)};
    };
    // 513 pairs: 512 levels of 60, then a level of 30 that the 512-entry table has no room for.
    std::string past = "[";
    for (int i = 0; i < 512; ++i) past += "60.0, 0.9, ";
    // The case table keeps only a pointer to this text through c_str(), so the string must stay
    // alive and unchanged until the loop below has finished.
    past += "30.0, 0.5]";
    // The numbers in a row are blur, appSet, zoom, face width, distance and the expected
    // intensity. Rows with appSet 1 use ratio x blur + intercept, cut to an integer: 0.48 x 40 =
    // 19.2 gives 19 and 0.5 x 40 + 3 gives 23. Rows with appSet 0 use the level of the record,
    // directly or through the bokehLevel table.
    const Case cases[] = {
        {"table level x blur / 100: no face at 100", {}, 100, 0, 1, 0, 100, 35, {}},
        {"record 1 face 260", {}, 100, 0, 1, 260, 0, 30, {}},
        {"default ratio 0.48", {}, 40, 1, 1, 0, 100, 19, {"sensor imx999 : BLUR_LEVEL_RATIO use defalut 0.480000!!!"}},
        {"ratio and intercept", {{"diz.params.bokeh.blurlevel.ratio", "[0.5, 3.0]"}}, 40, 1, 1, 0, 100, 23,
         {ratioLine("0.500000", "3.000000", 23)}},
        {"ratio alone", {{"diz.params.bokeh.blurlevel.ratio", "[0.5]"}}, 40, 1, 1, 0, 100, 20,
         {ratioLine("0.500000", "0.000000", 20)}},
        // An intercept only with exactly two values: three values give 0.5 x 40 = 20.
        {"ratio with three values", {{"diz.params.bokeh.blurlevel.ratio", "[0.5, 3.0, 7.0]"}}, 40, 1, 1, 0, 100, 20,
         {ratioLine("0.500000", "0.000000", 20)}},
        {"2x ratio at zoom 2",
         {{"diz.params.bokeh.blurlevel.ratio", "[0.5]"}, {"diz.params.bokeh.blurlevel.ratio.2x", "[0.25]"}}, 40, 1, 2,
         0, 100, 10, {ratioLine("0.250000", "0.000000", 10)}},
        {"2x ratio absent", {{"diz.params.bokeh.blurlevel.ratio", "[0.5]"}}, 40, 1, 2, 0, 100, 20,
         {ratioLine("0.500000", "0.000000", 20)}},
        {"minimum 1", {{"diz.params.bokeh.blurlevel.ratio", "[0.0]"}, {"com.tavro.diz.blurIntensity.min", "1"}}, 40,
         1, 1, 0, 100, 1, {ratioLine("0.000000", "0.000000", 1)}},
        {"levels: blur 0", {{"com.diz.params.bokehLevel", "[50.0, 0.5]"}}, 0, 0, 1, 0, 100, 0,
         {"tempblurIntensity is 0, blur_value is 0, blurlevelRatio is 1.000000, blurIntensity is 0"}},
        // level 35 (no face at 100), blur 40: temp = 40 / 10 x 35 = 140; first level below 40 is
        // 30 with ratio 0.5: 0.5 x 40 x 140 / 10 = 280.
        {"levels: first below the blur", {{"com.diz.params.bokehLevel", "[60.0, 0.9, 30, 0.5, 10, 0.2, 99]"}}, 40, 0,
         1, 0, 100, 280, levelLines(1, "0.500000", 140, 280)},
        // A level equal to the blur value is not below it: 40 is passed over, 30 (ratio 0.5) gives 280.
        {"levels: a level equal to the blur", {{"com.diz.params.bokehLevel", "[40.0, 0.9, 30, 0.5]"}}, 40, 0, 1, 0, 100,
         280, levelLines(1, "0.500000", 140, 280)},
        // No listed level below 40: the first unfilled entry (level 0, ratio 0) is, so the blur is 0.
        {"levels: none below", {{"com.diz.params.bokehLevel", "[60.0, 0.9]"}}, 40, 0, 1, 0, 100, 0,
         levelLines(1, "0.000000", 140, 0)},
        // No entry of the 512 read is below 40: ratio 1.0, 1.0 x 40 x 140 / 10 = 560.
        {"levels: pairs past 512 not read", {{"com.diz.params.bokehLevel", past.c_str()}}, 40, 0, 1, 0, 100, 560,
         {"tempblurIntensity is 140, blur_value is 40, blurlevelRatio is 1.000000, blurIntensity is 560"}},
        // Blur -10: no entry is below it, ratio 1.0; temp = -10 / 10 x 35 = -35, 1.0 x (-10 x -35) / 10 = 35.
        {"levels: none below, blur -10", {{"com.diz.params.bokehLevel", "[60.0, 0.9]"}}, -10, 0, 1, 0, 100, 35,
         {"tempblurIntensity is -35, blur_value is -10, blurlevelRatio is 1.000000, blurIntensity is 35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several rows depend on a key being absent, such as the one without a 2x ratio, so values
        // from the previous row must go first.
        DIZJsonParser::clearJsonValues();
        for (const auto& [k, v] : c.json) {
            // Only keys that start with com.tavro. are set apart from the sensor.
            // com.diz.params.bokehLevel doesn't match this prefix and is stored for imx999 like
            // the others.
            const bool global = std::string(k).rfind("com.tavro.", 0) == 0;
            DIZJsonParser::setJsonValue(k, v, global ? "" : "imx999");
        }
        auto ctx = context("imx999");
        ctx->param.blur_value = c.blur;
        ctx->param.isAppSetBlurintensity = c.appSet;
        ctx->param.bokehZoomRatio = c.zoom;
        // Width 0 stands for no face and leaves the face data alone; otherwise one face gets the
        // same number in elements 2 and 3.
        if (c.faceWidth > 0) {
            ctx->master.meta.face_num = 1;
            ctx->master.meta.faces[0][2] = c.faceWidth;
            ctx->master.meta.faces[0][3] = c.faceWidth;
        }
        clearLog();
        run(ctx.get(), false, c.distance);
        EXPECT_EQ(ctx->param.refocusParam.blur_intensity, c.intensity);
        // Every case must log the sensor line first. The vectors are compared whole, so a missing,
        // extra or reordered line fails the case.
        std::vector<std::string> expected = {"tempblurIntensity sensorName is imx999"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        std::vector<std::string> got;
        for (const std::string& m : messages()) {
            // Two patterns must stand at the start of the message. The default ratio line starts
            // with the sensor name, so its key is searched for anywhere in the text.
            if (m.rfind("tempblurIntensity", 0) == 0 || m.rfind("blurlevelRatio = ", 0) == 0 ||
                m.find("BLUR_LEVEL_RATIO") != std::string::npos)
                got.push_back(m);
        }
        EXPECT_EQ(got, expected);
    }

    BokehBlurLevel table[kBokehBlurLevels];
    // 1201 floats are 600 pairs and one left over, more than the 512 entries the table holds.
    std::vector<float> many(2 * 600 + 1, 2.0f);
    EXPECT_EQ(bokehParseBlurLevels(many.data(), many.size(), table), 512u);
    // Three floats make one pair; the odd one at the end is dropped.
    EXPECT_EQ(bokehParseBlurLevels(many.data(), 3, table), 1u);
    // The call before had filled this entry with level 2, so a 0 shows that the parser resets the
    // entries it doesn't fill.
    EXPECT_EQ(table[1].level, 0);
    // Elements 0 and 2 are the levels of the first two pairs. Converting NaN or 1e20 straight to
    // int is undefined in C++, so the parser has to turn NaN into 0 and hold 1e20 at the largest
    // int.
    many[0] = std::nanf("");
    many[2] = 1e20f;
    bokehParseBlurLevels(many.data(), 4, table);
    EXPECT_EQ(table[0].level, 0);
    EXPECT_EQ(table[1].level, 2147483647);
}

// The refocus step runs the tuning after the focus rectangle and scene, with the focus distance
// of the master camera, and sets the depth block's defaults.
TEST_F(BokehRefocus, RefocusStepRunsTheTuning) {
    // The last four numbers of a row are expectations: library row, light spot strength, blur
    // intensity and whether the focus rectangle is valid.
    struct Case {
        const char* what;
        const char* sensor;
        float lux;
        int blur, appSet;
        float distanceCm;
        int fovWidth;
        int row, strength, intensity, valid;
    };
    // The ratio is set for imx999 in every case but takes effect only in the row with appSet 1:
    // 0.5 x 40 + 3 = 23. The other imx999 rows still get their intensity from the record.
    DIZJsonParser::setJsonValue("diz.params.bokeh.blurlevel.ratio", "[0.5, 3.0]", "imx999");
    dizandroid::setProperty("persist.camera.bokeh.foregroundBlurScale", "6");
    // Blur is 100 in the rows with appSet 0, so the intensity equals the level of the record. A
    // NaN distance gives 45 where 100 cm gives 35. Without a field of view the rectangle is
    // invalid, yet the tuning still runs and gives 35.
    const Case cases[] = {
        {"imx689 at lux 220", "imx689", 220, 100, 0, 100, 4000, 1, 45, 35, 1},
        {"imx689 at lux 300", "imx689", 300, 100, 0, 100, 4000, 1, -1, 35, 1},
        {"imx689 at lux 301", "imx689", 301, 100, 0, 100, 4000, 1, 64, 35, 1},
        {"imx586: record 2", "imx586", 100, 100, 0, 100, 4000, 2, 10, 58, 1},
        {"ratio (0.5, 3) with blur 40", "imx999", 100, 40, 1, 100, 4000, 1, 64, 23, 1},
        {"a NaN distance counts 0", "imx999", 100, 100, 0, std::nanf(""), 4000, 1, 64, 45, 1},
        {"no field of view: no rectangle", "imx999", 100, 100, 0, 100, 0, 1, 64, 35, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ctx = context(c.sensor, c.lux);
        ctx->param.blur_value = c.blur;
        ctx->param.isAppSetBlurintensity = c.appSet;
        BokehMetaData meta{};
        CameraMetadataDIZ& cam = meta.inputMeta.cameraMetadata[0];
        // Apart from the row with width 0, the field of view equals the 4000 x 3000 crop set
        // below.
        cam.fovRectIFE = {0, 0, c.fovWidth, 3000};
        cam.ifeAppliedCrop = {0, 0, 4000, 3000};
        cam.focusDistCm = c.distanceCm;
        meta.focusRoi.region = {100, 100, 300, 200, 1};
        configRefocusParams(ctx.get(), &meta);
        const BokehParam& p = ctx->param;
        EXPECT_EQ(ctx->bokehLib, bokehLibRow(c.row));
        EXPECT_EQ(p.light.light_spot_strength, c.strength);
        EXPECT_EQ(p.refocusParam.blur_intensity, c.intensity);
        EXPECT_EQ(p.refocusParam.focus_rect_valid, c.valid);
        // The context starts at 8 and the property holds 6, which is stored as 1, so this shows
        // that property overrides also apply when the whole step runs.
        EXPECT_EQ(p.foregroundBlurScale, 1);
        // These six values are the same for every sensor, lux and distance in the table, even when
        // the rectangle is invalid.
        EXPECT_EQ((std::vector<int>{p.light.setDepthLowTh1, p.light.depthLowTh1BlurStrength, p.light.setDepthLowTh2,
                                    p.light.depthLowTh2BlurStrength, p.light.spotSharpenAmount,
                                    p.light.spotSharpenRadius}),
                  (std::vector<int>{1, 0, 4, 10, 150, 1}));
    }
}

// The simulate modes replace the refocus step by property overrides of the parameters a dump
// loaded: each set property overrides its field unless it holds the ignored value; without the
// host's property switch nothing changes.
TEST_F(BokehRefocus, SimulateModeOverrides) {
    struct Case {
        const char* property;
        const char* value;
        std::vector<float> fields;  // light spot, trigger, saturation, curve, amount, radius, blur
    };
    // The seven loaded values differ from each other and from the overriding values, so a write to
    // the wrong field shows up.
    const std::vector<float> loaded = {11, 12, 0.5f, 1.5f, 13, 14, 15};
    // The ignored value depends on the property: -1 for the light spot, trigger, saturation and
    // blur, but 2.0 for the curve, 150 for the sharpen amount and 1 for the radius. A new property
    // needs both a row that overrides and a row that is ignored.
    const Case cases[] = {
        {"persist.camera.bokeh.lightSpot", "7", {7, 12, 0.5f, 1.5f, 13, 14, 15}},
        {"persist.camera.bokeh.lightSpot", "-1", loaded},
        {"persist.camera.bokeh.tlightSpot", "4", {11, 4, 0.5f, 1.5f, 13, 14, 15}},
        {"persist.camera.bokeh.tlightSpot", "-1", loaded},
        {"persist.camera.bokeh.saturation", "0.25", {11, 12, 0.25f, 1.5f, 13, 14, 15}},
        {"persist.camera.bokeh.saturation", "-1.0", loaded},
        {"persist.camera.bokeh.curveVal", "1.7", {11, 12, 0.5f, 1.7f, 13, 14, 15}},
        {"persist.camera.bokeh.curveVal", "2.0", loaded},
        {"persist.camera.bokeh.spotAmount", "90", {11, 12, 0.5f, 1.5f, 90, 14, 15}},
        {"persist.camera.bokeh.spotAmount", "150", loaded},
        {"persist.camera.bokeh.spotRadius", "3", {11, 12, 0.5f, 1.5f, 13, 3, 15}},
        {"persist.camera.bokeh.spotRadius", "1", loaded},
        {"persist.camera.bokeh.blur_img", "40", {11, 12, 0.5f, 1.5f, 13, 14, 40}},
        {"persist.camera.bokeh.blur_img", "-1", loaded},
        {"persist.camera.bokeh.blur_img", "", loaded},  // unset
    };
    // The order here must match both the loaded vector and the fields of each case. The integers
    // are small enough for float to hold exactly, so comparing with == is sound.
    auto fields = [](const BokehParam& p) {
        return std::vector<float>{static_cast<float>(p.light.light_spot_strength),
                                  static_cast<float>(p.light.trigger_light_spot_bright),
                                  p.light.lightSpotSaturation,
                                  p.light.curve_val,
                                  static_cast<float>(p.light.spotSharpenAmount),
                                  static_cast<float>(p.light.spotSharpenRadius),
                                  static_cast<float>(p.refocusParam.blur_intensity)};
    };
    auto load = [](BokehParam& p) {
        p.light.light_spot_strength = 11;
        p.light.trigger_light_spot_bright = 12;
        p.light.lightSpotSaturation = 0.5f;
        p.light.curve_val = 1.5f;
        p.light.spotSharpenAmount = 13;
        p.light.spotSharpenRadius = 14;
        p.refocusParam.blur_intensity = 15;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + c.value);
        // Without this the property of the previous case would still be set and change a second
        // field.
        dizandroid::clearProperties();
        dizandroid::setProperty(c.property, c.value);
        auto p = std::make_unique<BokehParam>();
        load(*p);
        configSimulateModeRefocusParams(p.get());
        EXPECT_EQ(fields(*p), c.fields);
    }
    // This value would change the light spot from 11 to 7, as in the first case; with the switch
    // off all seven loaded values must survive.
    dizandroid::setProperty("persist.camera.bokeh.lightSpot", "7");
    g_PropEnableFlag = false;
    auto p = std::make_unique<BokehParam>();
    load(*p);
    configSimulateModeRefocusParams(p.get());
    EXPECT_EQ(fields(*p), loaded);
}

}  // namespace
