// Generation-1 capture parameters: names, engine enables by frame count, master type, EV list
// and blur value; the refocus block from the AF region, the faces, the sensor and the lux, and
// its simulation overrides.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "BokehTuningFixture.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogMasks.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace {

using namespace android;
using bokehtest::TuningTest;
namespace v1 = android::bokehv1;

using BokehV1Refocus = TuningTest;

// A parameter holder as the host makes it (traced, so the request's destructor gives it back).
DIZParamsHolder* hostHolder() {
    auto* h = new DIZParamsHolder();
    // The recorded file and line are those of this helper, so every holder made here is traced to
    // the same place whichever test asked for it.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(*h), __FILE__, __LINE__));
    return h;
}

// One capture's context and metadata with workable defaults. A test changes the fields it cares
// about and then calls run(). The context outlives a run, so a second run on the same object sees
// what the first one left, which several tests below use on purpose.
struct Capture {
    std::unique_ptr<v1::Vbokeh> ctx = std::make_unique<v1::Vbokeh>();
    std::unique_ptr<BokehMetaData> meta = std::make_unique<BokehMetaData>();
    Capture(const char* sensor, int blur, int portraitMode = 2) {
        ctx->bokehLib = v1::bokehLibRow(1);
        ctx->param.portraitMode = portraitMode;
        ctx->param.captureMode = DIZ_CAPMODE_REAR_BOKEH;
        ctx->param.blurValue = blur;
        std::snprintf(ctx->param.sensorName, sizeof(ctx->param.sensorName), "%s", sensor);
        CameraMetadataDIZ& cam = meta->inputMeta.cameraMetadata[0];
        // Field of view and applied crop are the same 4000 x 3000 area, so AF coordinates reach
        // the focus rectangle unscaled and the expected numbers can be worked out directly.
        cam.fovRectIFE = {0, 0, 4000, 3000};
        cam.ifeAppliedCrop = {0, 0, 4000, 3000};
        cam.focusDistCm = 100.0f;
        // The region is given by its corners, unlike a face, which is given by position and size:
        // 400 - 100 = 300 wide and 320 - 200 = 120 high.
        meta->focusRoi.region = {100, 200, 400, 320, 1};  // 300 x 120
    }
    // A master-image face; capture counts it as a capture face too.
    void face(int left, int top, int width, int height) {
        auto& m = ctx->master.meta;
        const int32_t r[4] = {left, top, width, height};
        // Faces are appended, so the order of the face() calls sets their index. The first one
        // added is face 0, which the front camera and 12M crop cases depend on.
        std::copy(r, r + 4, m.faces[m.face_num++]);
        meta->faceInfo.faceNum = static_cast<uint32_t>(m.face_num);
    }
    // The returned reference points into the context: it is valid while this Capture lives, and
    // the next run() overwrites what it shows.
    const v1::BokehRefocusParam& run() {
        v1::configRefocusParamsV1(ctx.get(), meta.get());
        return ctx->param.refocusParam;
    }
};

// Puts position, size and the valid flag into one string, so a single comparison checks all five
// and a failure prints them together.
std::string rect(const v1::BokehRefocusParam& rf) {
    const bokeh_rect_t& r = rf.focus_rect;
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + (rf.focus_rect_valid ? " valid" : " invalid");
}

TEST_F(BokehV1Refocus, BlurIntensityByTableSensorAndNeon) {
    struct Case {
        const char* what;
        const char* sensor;
        int faceWidth;  // 0: no face
        int blur;
        int portraitMode;
        bool neon;
        int intensity;
    };
    // The neon row repeats the first row's sensor, face and blur, so the step from 20 to 100 comes
    // from the neon switch alone.
    const Case cases[] = {
        {"imx586, face 420, blur 50", "imx586", 420, 50, 2, false, 20},
        {"imx586, no face at 100 cm, blur 100", "imx586", 0, 100, 2, false, 35},
        {"other sensor, blur 100", "imx999", 0, 100, 2, false, 48},
        {"half portrait uses the table", "imx999", 600, 100, 1, false, 60},
        {"neon", "imx586", 420, 50, 2, true, 100},
    };
    for (const Case& c : cases) {
        Capture cap(c.sensor, c.blur, c.portraitMode);
        cap.ctx->neonEnable = c.neon;
        // Width 0 adds no face, which leaves the 100 cm focus distance set by the constructor as
        // the subject information.
        if (c.faceWidth > 0) cap.face(0, 0, c.faceWidth, c.faceWidth);
        EXPECT_EQ(cap.run().blur_intensity, c.intensity) << c.what;
    }
}

TEST_F(BokehV1Refocus, FocusRectangle) {
    {
        Capture cap("imx586", 50);  // no faces: halved about the centre by the default scale 2
        // The centre of the region is (250, 260). Half of 300 x 120 is 150 x 60, so left is 250 -
        // 75 = 175 and top is 260 - 30 = 230.
        EXPECT_EQ(rect(cap.run()), "175,230 150x60 valid");
    }
    {
        Capture cap("imx586", 50);  // a face elsewhere: the square of the smaller side
        cap.face(3000, 2000, 50, 50);
        // The smaller side is 120. The square keeps the region's top left corner instead of being
        // centred.
        EXPECT_EQ(rect(cap.run()), "100,200 120x120 invalid");
    }
    {
        Capture cap("imx586", 50);  // an overlapping face is taken, and faces make it invalid
        cap.face(3000, 2000, 50, 50);
        // This face spans 150 to 230 across and 210 to 300 down, inside the AF region, while the
        // first one starts far beyond it. Taking the second shows that overlap decides, not the
        // index.
        cap.face(150, 210, 80, 90);
        EXPECT_EQ(rect(cap.run()), "150,210 80x90 invalid");
    }
    {
        Capture cap("imx586", 50);  // front: face 0 whatever it overlaps
        cap.ctx->param.captureMode = DIZ_CAPMODE_FRONT_BOKEH;
        cap.face(3000, 2000, 50, 50);
        cap.face(150, 210, 80, 90);
        EXPECT_EQ(rect(cap.run()), "3000,2000 50x50 invalid");
    }
    {
        Capture cap("imx586", 50);  // the 12M crop of a 16M sensor: face 0 as well
        DIZJsonParser::setJsonInts("com.tavro.diz.sensor16m.crop12m", {1});
        cap.face(3000, 2000, 50, 50);
        cap.face(150, 210, 80, 90);
        EXPECT_EQ(rect(cap.run()), "3000,2000 50x50 invalid");
        // Removed again at once, because the setting is global and would affect the captures in
        // the blocks below.
        DIZJsonParser::removeJsonValue("com.tavro.diz.sensor16m.crop12m");
    }
    // The log checks below need the masks on. Declared at this level, they stay on until the test
    // ends.
    LogMasksOn masks;
    {
        Capture cap("imx586", 50, 3);  // portrait mode 3 moves it up; with denoise less
        clearLog();
        // The top moves from 230 up by 438 to -208. A negative top is kept as it is, not clamped
        // to the image.
        EXPECT_EQ(rect(cap.run()), "175,-208 150x60 valid");
        EXPECT_EQ(loggedLine("focusRect valid, portrait_mode=3"), 1u);
        cap.ctx->param.mdEnable = 1;
        // With denoise the shift is 241: 230 - 241 = -11. The second run starts again from the AF
        // region, since moving the earlier -208 would have given -449.
        EXPECT_EQ(rect(cap.run()), "175,-11 150x60 valid");
    }
    {
        Capture cap("imx586", 50);  // no field of view: the last rectangle stays, not valid
        // This first run fills the rectangle, so that the next one has something to keep.
        cap.run();
        cap.meta->inputMeta.cameraMetadata[0].fovRectIFE = {0, 0, 0, 0};
        clearLog();
        // Only the flag tells that the numbers are left over, so a reader of focus_rect has to
        // look at focus_rect_valid first.
        EXPECT_EQ(rect(cap.run()), "175,230 150x60 invalid");
        EXPECT_EQ(loggedLine("focusRect not valid"), 1u);
        EXPECT_EQ(logged("focusRect valid"), 0u);
    }
    // "persist.camera.bokeh.scale": the divisor of a faceless region; a negative one makes it invalid.
    const struct {
        const char* scale;
        const char* rect;
    } scales[] = {{"4", "213,245 75x30 valid"}, {"1", "100,200 300x120 valid"}, {"-1", "0,0 0x0 invalid"}};
    for (const auto& k : scales) {
        SCOPED_TRACE(k.scale);
        dizandroid::setProperty("persist.camera.bokeh.scale", k.scale);
        // A new Capture per value keeps the previous scale's rectangle from lingering, as it does
        // when a run cannot compute one.
        Capture cap("imx586", 50);
        EXPECT_EQ(rect(cap.run()), k.rect);
    }
}

TEST_F(BokehV1Refocus, SceneLightSpotsAndProperties) {
    struct Case {
        const char* sensor;
        float lux;
        int iso;
        bool neon, hdr;
        int scene, strength, trigger;
    };
    // Rows three to five reach their results by different ways: lux picks the strength for imx689,
    // and an ISO just over the sensor's limit makes the scene 2. In the last two rows neon wins
    // over HDR: with both on the scene is 2 and the trigger 5, with HDR alone the scene is 1 and
    // the strength 10.
    const Case cases[] = {
        {"imx689", 285, 100, false, false, 0, 75, 1}, {"s5k3m5", 255, 100, false, false, 0, 18, 1},
        {"imx689", 301, 100, false, false, 0, 64, 1}, {"imx586", 0, 601, false, false, 2, 32, 1},
        {"imx362", 0, 801, false, false, 2, 64, 1},   {"imx586", 0, 100, true, true, 2, 64, 5},
        {"imx586", 0, 100, false, true, 1, 10, 1},
    };
    for (const Case& c : cases) {
        Capture cap(c.sensor, 50);
        // The metadata gets a name different from the one in the parameters. The log line must
        // show both, and the results must follow the parameters' name.
        std::snprintf(cap.meta->sensorName, sizeof(cap.meta->sensorName), "%s", "capture-cam");
        cap.ctx->param.lux = c.lux;
        cap.ctx->param.iso = c.iso;
        cap.ctx->neonEnable = c.neon;
        cap.ctx->param.hdrEnable = c.hdr;
        // Clearing here limits the counts below to this row's run.
        clearLog();
        const v1::BokehRefocusParam& rf = cap.run();
        EXPECT_EQ(loggedLine(std::string("pBokehMetaData->sensorName:capture-cam, pBokehParam->sensorName:") + c.sensor +
                             ", scene:" + std::to_string(c.scene)),
                  1u)
            << c.sensor << " " << c.lux;
        EXPECT_EQ(loggedLine("trigger_light, bright: " + std::to_string(c.trigger) +
                             ", strength:" + std::to_string(c.strength)),
                  1u)
            << c.sensor << " " << c.lux;
        EXPECT_EQ(logged("foreground_blur"), 0u);  // no property
        EXPECT_EQ(rf.scene, c.scene) << c.sensor << " " << c.lux;
        EXPECT_EQ(rf.light_spot_strength, c.strength) << c.sensor << " " << c.lux;
        EXPECT_EQ(rf.trigger_light_spot_bright, c.trigger) << c.sensor;
        // Spot amount and radius are the same in every row, whatever the sensor, lux, ISO or mode.
        EXPECT_EQ(rf.spotAmount, 150);
        EXPECT_EQ(rf.spotRadius, 1);
    }
    dizandroid::setProperty("persist.camera.bokeh.foregroundBlurScale", "6");
    dizandroid::setProperty("persist.camera.bokeh.lightSpot", "7");
    Capture cap("imx689", 50);
    // Starts at a value that is neither the property's nor the expected one, so the 1 below must
    // have been written by the run: a property of 6 is turned into 1, while 5 further down is
    // taken as it is.
    cap.ctx->param.foregroundBlurScale = 8;
    clearLog();
    // The property replaces the strength that the sensor and lux would have given.
    EXPECT_EQ(cap.run().light_spot_strength, 7);
    EXPECT_EQ(cap.ctx->param.foregroundBlurScale, 1);
    EXPECT_EQ(loggedLine("foreground_blur 1"), 1u);
    dizandroid::setProperty("persist.camera.bokeh.foregroundBlurScale", "5");
    cap.run();
    EXPECT_EQ(cap.ctx->param.foregroundBlurScale, 5);
    EXPECT_EQ(loggedLine("foreground_blur 5"), 1u);
    // The trigger's property, unless -1.
    dizandroid::setProperty("persist.camera.bokeh.tlightSpot", "9");
    EXPECT_EQ(cap.run().trigger_light_spot_bright, 9);
    dizandroid::setProperty("persist.camera.bokeh.tlightSpot", "-1");
    // The result is 1 and not the 9 of the previous run, so the trigger is worked out anew on each
    // run before the property is considered.
    EXPECT_EQ(cap.run().trigger_light_spot_bright, 1);

    // Simulation overrides: each property taken unless it holds its excluded value, which leaves
    // the field; the curve is 2.0 without its property. Values: light spot, trigger, spot amount,
    // spot radius, blur intensity.
    struct Sim {
        // Same order as keys below. The two arrays after it leave out the curve and so have five
        // entries, not six.
        const char* props[6];  // lightSpot, tlightSpot, curveVal (null: unset), spotAmount, spotRadius, blur_img
        std::array<int32_t, 5> before;
        std::array<int32_t, 5> after;
        float curve;
    };
    // The first row keeps 8, 99 and 12 because -1, 150 and -1 are the excluded values, and takes 7
    // and 3. The second keeps 2 and 5 because of -1 and 1, and takes 4, 40 and 33. The row without
    // a curve property has to come first, since nothing unsets curveVal once the other row has set
    // it.
    const Sim sims[] = {
        {{"7", "-1", nullptr, "150", "3", "-1"}, {1, 8, 99, 0, 12}, {7, 8, 99, 3, 12}, 2.0f},
        {{"-1", "4", "1.25", "40", "1", "33"}, {2, 8, 99, 5, 12}, {2, 4, 40, 5, 33}, 1.25f},
    };
    const char* keys[6] = {"lightSpot", "tlightSpot", "curveVal", "spotAmount", "spotRadius", "blur_img"};
    v1::BokehParam& p = cap.ctx->param;
    v1::BokehRefocusParam& rf = p.refocusParam;
    for (const Sim& c : sims) {
        for (int k = 0; k < 6; ++k)
            if (c.props[k] != nullptr) dizandroid::setProperty(std::string("persist.camera.bokeh.") + keys[k], c.props[k]);
        // The pointers must stay in the order of before and after, because values are matched by
        // index alone.
        int32_t* fields[5] = {&rf.light_spot_strength, &rf.trigger_light_spot_bright, &rf.spotAmount, &rf.spotRadius,
                              &rf.blur_intensity};
        for (int k = 0; k < 5; ++k) *fields[k] = c.before[k];
        // Called directly and not through run(), which would recompute the fields and wipe out the
        // start values just written.
        v1::configSimulateModeRefocusParamsV1(&p);
        EXPECT_EQ((std::array<int32_t, 5>{rf.light_spot_strength, rf.trigger_light_spot_bright, rf.spotAmount,
                                          rf.spotRadius, rf.blur_intensity}),
                  c.after)
            << c.props[5];
        EXPECT_FLOAT_EQ(rf.curve_val, c.curve) << c.props[5];
    }
}

// The generation's own curve table, night thresholds by sensor, and the JSON light-spot rule
// for the sensors outside the fixed ones.
TEST_F(BokehV1Refocus, CurveNightThresholdsAndJsonLightSpots) {
    const struct {
        const char* sensor;
        int faceWidth;  // one face of that width and a height of 50; 0: no face
        int portraitMode;
        float curve;
    } curves[] = {
        {"imx362", 150, 2, 1.8f}, {"imx362", 149, 1, 1.5f}, {"imx362", 149, 2, 1.1f}, {"imx586", 150, 1, 1.2f},
        {"imx586", 0, 1, 1.5f},   {"s5k3m5", 150, 1, 1.5f}, {"s5k3m5", 149, 2, 1.8f}, {"imx999", 150, 1, 1.5f},
        {"imx999", 149, 1, 1.5f}, {"imx999", 149, 2, 1.1f},
    };
    for (const auto& c : curves) {
        Capture cap(c.sensor, 50, c.portraitMode);
        // The height stays at 50 in every row, so the change between 149 and 150 can come from the
        // width alone.
        if (c.faceWidth > 0) cap.face(500, 600, c.faceWidth, 50);
        EXPECT_FLOAT_EQ(cap.run().curve_val, c.curve) << c.sensor << " " << c.faceWidth << " " << c.portraitMode;
    }
    const struct {
        const char* sensor;
        int iso;
        bool night;
    } isos[] = {
        {"imx362", 800, false}, {"imx362", 801, true}, {"imx586", 600, false}, {"imx586", 601, true},
        {"imx689", 600, false}, {"imx689", 601, true}, {"s5k3m5", 1600, false}, {"s5k3m5", 1601, true},
    };
    for (const auto& c : isos) {
        Capture cap(c.sensor, 50);
        cap.ctx->param.iso = c.iso;
        EXPECT_EQ(cap.run().scene, c.night ? 2 : 0) << c.sensor << " " << c.iso;
    }
    // Under the capture's own sensor name: 20 + (40 - 20) x (250 - 200) / (300 - 200).
    DIZJsonParser::setJsonValue("diz.params.bokeh.lightspotstrength", "[100.0, 200, 300, 400, 10, 20, 40, 80]",
                                "imx999");
    // The list holds four lux points followed by their four strengths. Lux 250 lies between 200
    // and 300, whose strengths are 20 and 40.
    Capture cap("imx999", 50);
    cap.ctx->param.lux = 250;
    EXPECT_EQ(cap.run().light_spot_strength, 30);
    Capture other("imx998", 50);
    other.ctx->param.lux = 250;
    // The list was stored under imx999, so imx998 at the same lux does not see it and gets 64.
    EXPECT_EQ(other.run().light_spot_strength, 64);
}

TEST_F(BokehV1Refocus, CaptureParameters) {
    struct Case {
        int frames;
        int md, hdr, llhdr;
    };
    // At most one engine is on for a frame count: 4 and 5 select HDR, 8 and 9 denoise, 10 and 11
    // LLHDR. The counts 2, 6, 7 and 12 select none, which pins the edges of the three ranges.
    const Case cases[] = {{2, 0, 0, 0}, {4, 0, 1, 0}, {5, 0, 1, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}, {8, 1, 0, 0},
                          {9, 1, 0, 0}, {10, 0, 0, 1}, {11, 0, 0, 1}, {12, 0, 0, 0}};
    for (const Case& c : cases) {
        Capture cap("imx586", 0);
        AlgoProcessData request;
        request.frameNum = c.frames;
        // Each request needs a holder of its own, because its destructor gives the holder back at
        // the end of the round.
        request.pParamsHolder = hostHolder();
        // The setup must copy the name, ISO and lux from the metadata into the parameters, so
        // imx689 has to replace the imx586 that the constructor put there.
        std::snprintf(cap.meta->sensorName, sizeof(cap.meta->sensorName), "%s", "imx689");
        cap.meta->iso = 640;
        cap.meta->lux = 123.5f;
        cap.ctx->param.relightType = 3;  // a previous capture's
        v1::bokehSetupParametersV1(cap.ctx.get(), &request, cap.meta.get());
        const v1::BokehParam& p = cap.ctx->param;
        // The context is reused between captures, so a value not reset here would carry over into
        // the next one.
        EXPECT_EQ(p.relightType, 0) << c.frames;
        EXPECT_EQ(p.mdEnable, c.md) << c.frames;
        EXPECT_EQ(p.hdrEnable, c.hdr) << c.frames;
        EXPECT_EQ(p.llhdrEnable, c.llhdr) << c.frames;
        EXPECT_STREQ(p.sensorName, "imx689");
        EXPECT_EQ(p.iso, 640);
        EXPECT_FLOAT_EQ(p.lux, 123.5f);
        EXPECT_EQ(p.depthMapSize[0], 900);
        EXPECT_EQ(p.depthMapSize[1], 1200);
        EXPECT_EQ(p.masterType, 1);
    }
    Capture cap("imx586", 0);
    AlgoProcessData request;
    request.pParamsHolder = hostHolder();
    request.pParamsHolder->setValue("input_ev_list:", "[-2, 0, 2]");
    // Holder values are text. The setup turns this one into the number 70, replacing the 0 given
    // to the constructor.
    request.pParamsHolder->setValue("blur_value", "70");
    // Filling all 24 entries with a value that is not in the list makes untouched entries
    // recognisable afterwards.
    for (int i = 0; i < 24; ++i) cap.ctx->evList[i] = 9;
    dizandroid::setProperty("persist.camera.set.master", "1");
    v1::bokehSetupParametersV1(cap.ctx.get(), &request, cap.meta.get());
    // The property runs opposite to the field: set to 1 it gives master type 0, while the rounds
    // above, without it, give 1.
    EXPECT_EQ(cap.ctx->param.masterType, 0);
    EXPECT_EQ(cap.ctx->param.blurValue, 70);
    EXPECT_EQ(cap.ctx->evList[0], -2);
    EXPECT_EQ(cap.ctx->evList[2], 2);
    EXPECT_EQ(cap.ctx->evList[3], 9);  // entries past the list keep their values
}

}  // namespace
