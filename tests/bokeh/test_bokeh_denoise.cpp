// Denoise rows by ISO (built-in, JSON, debug properties), the capture faces handed to the
// library, and the two failure reports.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BokehTuningFixture.h"
#include "DIZDump.h"
#include "DIZErrorCode.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoDenoise.h"
#include "bokeh/v0/bokeh/VimvAridoReport.h"
#include "bokeh/v1/bokeh/VimvAridoProcessV1.h"

namespace {

using namespace android;
using bokehtest::TuningTest;

// Each test works on its own context and capture metadata. The pattern is to change fields of meta
// or a property, call select(), and read the row that bokehSetupMultiframeParam left in
// ctx->param.denoiseParam. The platform number is the one setting touched here that lives outside
// these two objects.
class BokehDenoise : public TuningTest {
protected:
    // The sensor name is part of the lookup key: JSON values are registered for "imx999" below,
    // and a lookup under another name fails and leaves the built-in table in use.
    void SetUp() override {
        TuningTest::SetUp();
        ctx = std::make_unique<Vbokeh>();
        meta = std::make_unique<BokehMetaData>();
        std::snprintf(ctx->param.sensorName, sizeof(ctx->param.sensorName), "imx999");
    }
    // Runs after a failed test too, so the platform 2 chosen in BuiltInRowsByIso cannot leak into
    // the next test. The base fixture is torn down last.
    void TearDown() override {
        setPlatform(0);
        TuningTest::TearDown();
    }
    // Returns a reference into ctx, not a copy: the next select() overwrites the row an earlier
    // reference shows, so finish checking one result before asking for another. Only the ISO and
    // the face count are set here; halfProcess and the camera metadata keep whatever the test last
    // stored.
    const BokehDenoiseRow& select(int iso, int faces = 0) {
        meta->iso = iso;
        meta->faceInfo.faceNum = static_cast<uint32_t>(faces);
        bokehSetupMultiframeParam(ctx.get(), meta.get());
        return ctx->param.denoiseParam;
    }
    std::unique_ptr<Vbokeh> ctx;
    std::unique_ptr<BokehMetaData> meta;
};

// The rows run from high ISO to low, and the chosen one is the first whose ISO does not exceed the
// request: 5000 takes the 4800 row at index 5, and 50 falls through to the ISO 0 row at index 15.
TEST_F(BokehDenoise, BuiltInRowsByIso) {
    struct Case {
        int iso;
        int rowIso, lnr, sharpTh;
        float sharpen;
    };
    // The last three cases are the edges. 9000 matches its row exactly, 100000 lies above the
    // table and gets the same row, and -5 lies below even the ISO 0 row, matches nothing and also
    // ends on the 9000 row.
    for (const Case& c : {Case{5000, 4800, 3, 35, 1.0f}, Case{50, 0, 1, 25, 1.0f}, Case{9000, 9000, 4, 55, 0.7f},
                          Case{100000, 9000, 4, 55, 0.7f}, Case{-5, 9000, 4, 55, 0.7f}}) {
        SCOPED_TRACE(c.iso);
        // The reference names the same storage on each pass; select() refills it before the checks
        // read it.
        const BokehDenoiseRow& r = select(c.iso);
        EXPECT_EQ(r.iso, c.rowIso);
        EXPECT_EQ(r.lnr, c.lnr);
        EXPECT_EQ(r.sharpTh, c.sharpTh);
        EXPECT_FLOAT_EQ(r.sharpen, c.sharpen);
    }
    EXPECT_EQ(bokehDenoiseRowIndex(bokehDefaultBlurless().full[0], 5000), 5);
    EXPECT_EQ(bokehDenoiseRowIndex(bokehDefaultBlurless().full[0], 50), 15);
    // ISO 5000 has been looked up twice by now, once through select() and once directly, yet one
    // line is expected, so only one of the two paths writes it.
    EXPECT_EQ(logged("debug_boken_ISO_match blurless_param_process_index: 5, ISO: 5000"), 1u);
    // One fallback message for each of the five loop passes, as no JSON value is registered in
    // this test. The count has to be taken before the selects further down, which fall back as
    // well.
    EXPECT_EQ(logged("get blurless json param diz.params.bokeh.proc.blurless failed, use default param"), 5u);
    // 4294967295 is -1 held in an unsigned 32-bit field. The line reads iso_value:0 for all five
    // requests, so that field does not show the ISO asked for.
    EXPECT_EQ(logged("sensor_name:imx999, faceCnt:0, process_setting_type:0, iso_value:0, "
                     "blurless_sensor_index:4294967295"),
              5u);

    // select() leaves this flag alone, so it holds for both calls below and must be cleared by
    // hand. The half table picks the same 4800 row but carries a sharpening threshold of 15 where
    // the full one has 35.
    meta->halfProcess = 1;
    EXPECT_EQ(select(5000).iso, 4800);
    EXPECT_EQ(select(5000).sharpTh, 15);  // the half table
    meta->halfProcess = 0;

    // The property ISO when positive; on platform 2 the master camera's own ISO.
    meta->inputMeta.cameraMetadata[0].isoSensitivity = 1300;
    // A property of 0 counts as not set. With the platform still at its default the camera's 1300
    // is ignored too, and the requested 5000 decides, giving 4800.
    dizandroid::setProperty("persist.camera.bokeh.blurless.iso", "0");
    EXPECT_EQ(select(5000).iso, 4800);
    // Now the camera's 1300 replaces the requested 5000, and the nearest row at or below it is
    // 1200.
    setPlatform(2);
    EXPECT_EQ(select(5000).iso, 1200);
    // The property outranks the camera's ISO even on platform 2: 2500 gives the 2400 row, where
    // 1300 would have given 1200.
    dizandroid::setProperty("persist.camera.bokeh.blurless.iso", "2500");
    EXPECT_EQ(select(5000).iso, 2400);
}

// The value is one flat list of 804 floats: four blocks of 201, each a process type followed by 20
// rows of 10. The blocks come in the order half 0, half 1, full 0, full 1, where index 1 of a pair
// serves captures with faces. As lnr is the block number plus one, a single field tells which
// block was used.
TEST_F(BokehDenoise, JsonTablesByFaces) {
    // Block b, row r: iso 1000 x (20 - r) + b, lnr b + 1, sharpen r / 10.
    std::vector<float> v(804, 0.0f);
    for (int b = 0; b < 4; ++b) {
        // The first float of a block is its process type, here 0 for the tables without faces and
        // 1 for those with faces.
        v[b * 201] = static_cast<float>(b % 2);
        for (int r = 0; r < 20; ++r) {
            // The extra 1 steps over the process type. Row 5 of block 2, for example, starts at 2
            // x 201 + 1 + 50 = 453.
            float* f = &v[b * 201 + 1 + r * 10];
            f[0] = 1000.0f * static_cast<float>(20 - r) + static_cast<float>(b);
            f[1] = static_cast<float>(b + 1);
            f[3] = static_cast<float>(r) / 10.0f;
            // A negative fraction tells truncation from rounding: -2.7 becomes -2 when truncated
            // and would be -3 if rounded or floored.
            f[9] = -2.7f;
        }
    }
    DIZJsonParser::setJsonFloats("diz.params.bokeh.proc.blurless", v, "imx999");
    // In block 2 row 14 has ISO 6002 and row 15 has 5002, so 5500 stops at row 15, whose sharpen
    // is 15 / 10. These checks must precede the next select(), which reuses the row.
    const BokehDenoiseRow& noFace = select(5500);
    EXPECT_EQ(noFace.iso, 5002);  // full block 0
    EXPECT_EQ(noFace.lnr, 3);
    EXPECT_FLOAT_EQ(noFace.sharpen, 1.5f);
    EXPECT_EQ(noFace.snrs, -2);  // truncated toward zero
    // Full block 0, row 5 at debug: once as the tables are read, once as the row is searched.
    EXPECT_EQ(loggedLine("[ 5/20]: iso: 15002, lnr: 3, cnr: 0, sharpen: 0.50, brightening: 0, cb: 0, monr: 0, "
                         "sharpTh: 0, fnrs: 0, snrs: -2"),
              2u);
    EXPECT_EQ(select(5500, 2).lnr, 4);  // full block 1
    meta->halfProcess = 1;
    EXPECT_EQ(select(5500, 2).lnr, 2);  // half block 1
    meta->halfProcess = 0;

    // A short value: the missing positions count as 0; out-of-range floats are held.
    std::vector<float> shortValue(v.begin(), v.begin() + 210);
    // The 210 floats kept are block 0 whole and the first nine of block 1, so index 201 is the
    // process type of half block 1. That field is unsigned, and -3 is held at 0 instead of
    // wrapping to a huge number.
    shortValue[201 + 0] = -3.0f;
    // Index 1 is the ISO of the first row in block 0. 1e12 does not fit an int, and converting it
    // unchecked would be undefined, so the largest int is expected.
    shortValue[1] = 1e12f;
    DIZJsonParser::setJsonFloats("diz.params.bokeh.proc.blurless", shortValue, "imx999");
    blurlessParams out;
    // Registering the shorter list under the same key and sensor replaced the full one. A failed
    // parse must stop the test here, because the checks below read what it filled in.
    ASSERT_EQ(parseJsonParams("diz.params.bokeh.proc.blurless", "imx999", &out), 0);
    EXPECT_EQ(out.half[0].rows[0].iso, 2147483647);
    EXPECT_EQ(out.half[1].processType, 0u);
    EXPECT_EQ(out.full[1].rows[19].iso, 0);
    // Both halves of the lookup have to match: a known key with an unknown sensor fails, and so
    // does an unknown key with a known sensor.
    EXPECT_EQ(parseJsonParams("diz.params.bokeh.proc.blurless", "other", &out), -1);
    EXPECT_EQ(parseJsonParams("no.such.key", "imx999", &out), -1);
}

// The debug row takes its values from properties, with a fixed default for a field whose property
// is unset. A negative value is not used as given: -1 for sharpen yields 1.0 and -3 for
// brightening yields 0.
TEST_F(BokehDenoise, DebugPropertyRow) {
    // The nines differ from all expected results, so a field that was not rewritten shows up.
    // 1234, 7 and 8 mark the three fields that must survive.
    ctx->param.denoiseParam = {1234, 9, 9, 9.0f, 9, 9, 9, 9, 7, 8};
    dizandroid::setProperty("persist.camera.bokeh.vdsha", "-1");
    dizandroid::setProperty("persist.camera.bokeh.vdbri", "-3");
    dizandroid::setProperty("persist.camera.bokeh.vdlum", "5");
    dizandroid::setProperty("persist.camera.bokeh.vdcol", "4");
    bokehSetupDebugMultiframeParam(ctx.get());
    // As a reference, d also shows the result of the second setup call below.
    const BokehDenoiseRow& d = ctx->param.denoiseParam;
    EXPECT_EQ(d.lnr, 5);
    EXPECT_EQ(d.cnr, 3);
    EXPECT_FLOAT_EQ(d.sharpen, 1.0f);
    EXPECT_EQ(d.brightening, 0);
    EXPECT_EQ(d.cb, 4);
    EXPECT_EQ(d.monr, 2);
    EXPECT_EQ(d.sharpTh, 15);
    EXPECT_EQ(d.iso, 1234);  // iso, fnrs and snrs untouched
    EXPECT_EQ(d.fnrs, 7);
    EXPECT_EQ(d.snrs, 8);
    dizandroid::setProperty("persist.camera.bokeh.vdsha", "0.5");
    bokehSetupDebugMultiframeParam(ctx.get());
    EXPECT_FLOAT_EQ(d.sharpen, 0.5f);
}

// Face boxes arrive in the coordinates of the detection frame and leave in those of the crop. Here
// both axes scale by 4 (4000 / 1000 and 3000 / 750), so {10, 20, 30, 40} becomes {40, 80, 120,
// 160}. The one capture orientation is given to the faces as their angle.
TEST_F(BokehDenoise, FacesScaleIntoTheCrop) {
    PlatformFaceROIInfo& f = meta->faceInfo;
    f.faceNum = 2;
    f.fdDimensionW = 1000;
    f.fdDimensionH = 750;
    f.faces[0] = {10, 20, 30, 40, {}};
    f.faces[1] = {100, 200, 50, 50, {}};
    meta->orientation = 270;
    APSRECT crop{0, 0, 4000, 3000};
    image_metadata_t out{};
    bokehFillFaceInfo(meta.get(), &crop, &out);
    ASSERT_EQ(out.face_num, 2);
    EXPECT_EQ(std::vector<int>(out.faces[0], out.faces[0] + 4), (std::vector<int>{40, 80, 120, 160}));
    EXPECT_EQ(std::vector<int>(out.faces[1], out.faces[1] + 4), (std::vector<int>{400, 800, 200, 200}));
    EXPECT_EQ(out.faceAngles[1], 270);

    f.fdDimensionH = 0;  // no face frame: no faces
    // A new zeroed record is needed: the first one already holds two faces, and a fill that
    // returned early would leave that count standing. Zero cannot serve as the divisor of the
    // vertical scale.
    image_metadata_t none{};
    bokehFillFaceInfo(meta.get(), &crop, &none);
    EXPECT_EQ(none.face_num, 0);
}

using BokehReports = TuningTest;

// The record files the host wrote: names, and the parameter text of the one text file.
struct Written {
    std::vector<std::string> names;
    // Holds the last .txt file read, so it is only meaningful while the folder contains a single
    // one.
    std::string text;
};
// Reads the host folder behind the device path, one level deep. A missing folder gives no names
// and an empty text, just as an empty one does. The names are sorted because readdir promises no
// order.
Written written(const std::string& root) {
    Written w;
    const std::string dir = root + "/data/vendor/camera_dump/algoerror/";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            w.names.push_back(n);
            // The length test comes first because size() - 4 is unsigned; for a shorter name it
            // would wrap and substr would throw.
            if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") {
                std::ifstream in(dir + n);
                std::stringstream s;
                s << in.rdbuf();
                w.text = s.str();
            }
        }
        closedir(d);
    }
    std::sort(w.names.begin(), w.names.end());
    return w;
}

// Only the end of a name is compared, so whatever precedes the suffix goes unchecked. The size
// test keeps the subtraction from wrapping on names shorter than the suffix.
bool endsWithSome(const std::vector<std::string>& names, const std::string& suffix) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        return n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
}

// A 64 x 48 image record of either generation over pixels.
template <typename Image>
void image64x48(Image& i, std::vector<uint8_t>& pixels, int format) {
    // The image records of the two generations are separate types with the same field names, hence
    // the template. The record borrows the vector's memory, so the vector must outlive it and must
    // not be resized.
    i.imageFormat = format;
    i.width = 64;
    i.height = 48;
    i.stride = 64;
    i.scanline = 48;
    i.Y = pixels.data();
}

TEST_F(BokehReports, DepthFailureWithoutDumps) {
    // The journal and the dump switch are static and outlast a test, so both are put in a known
    // state before the report runs.
    DIZErrorCode::clearJournal();
    DIZDump::mDumpEnable = false;
    auto ctx = std::make_unique<Vbokeh>();
    AlgoProcessData request;
    bokehDepthFailureReport(ctx.get(), &request, ctx->master, ctx->slave, -1);
    EXPECT_EQ(DIZErrorCode::journal(), std::vector<std::string>{"setErrorCode(0, 2, 304, 1)"});
    const Written w = written(root_);
    ASSERT_EQ(w.names.size(), 1u);
    EXPECT_TRUE(endsWithSome(w.names, "_bokehCalcDepthmap.txt"));
    EXPECT_NE(w.text.find("status: -1\n"), std::string::npos);
    EXPECT_NE(w.text.find("message: [-1: depth calculate,The brightness difference between the master and slave is "
                          "large,2. The crop  incorrect];[5: Incorrect calibration file for depth calculation];\n"),
              std::string::npos);
    // Nothing may follow the heading when dumps are off. If the heading itself were missing,
    // find() would return npos and substr() would throw, which also fails the test.
    EXPECT_EQ(w.text.substr(w.text.find("parameter:\n")), "parameter:\n");
}

// Without the dump switch the effect report files its status and hint only, and no error code.
TEST_F(BokehReports, EffectFailureWithoutDumps) {
    // The check below expects an empty journal, so entries left by an earlier depth report have to
    // go first.
    DIZErrorCode::clearJournal();
    DIZDump::mDumpEnable = false;
    auto ctx = std::make_unique<Vbokeh>();
    AlgoProcessData request;
    bokehEffectFailureReport(ctx.get(), &request, ctx->master, ctx->output, 65543);
    EXPECT_TRUE(DIZErrorCode::journal().empty());
    const Written w = written(root_);
    ASSERT_EQ(w.names.size(), 1u);
    EXPECT_TRUE(endsWithSome(w.names, "_bokehDvAridoEffect.txt"));
    EXPECT_NE(w.text.find("status: 65543\n"), std::string::npos);
    EXPECT_EQ(w.text.substr(w.text.find("parameter:\n")), "parameter:\n");
}

// With dumps on, one report leaves four files: the text and the master, depth and output images.
// The capture values are mostly distinct, so a value printed under the wrong label changes the
// compared text.
TEST_F(BokehReports, EffectFailureWithDumpsAndTwoFaces) {
    DIZErrorCode::clearJournal();
    DIZDump::mDumpEnable = true;
    auto ctx = std::make_unique<Vbokeh>();
    std::snprintf(ctx->param.libVersion, sizeof(ctx->param.libVersion), "VER1");
    // The images are 4:2:0, 64 x 48 x 3 / 2 = 4608 bytes each; the depth map has one byte per
    // pixel, 192 in all.
    std::vector<uint8_t> master(64 * 48 * 3 / 2, 1), output(64 * 48 * 3 / 2, 2), depth(16 * 12, 3);
    image64x48(ctx->master, master, 0);
    image64x48(ctx->output, output, 0);
    ctx->master.meta.face_num = 2;
    const int32_t rects[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // Copies two rows of four ints over the first two face boxes, in the order left, top, width,
    // height that the text prints.
    std::memcpy(ctx->master.meta.faces, rects, sizeof(rects));
    ctx->master.meta.faceAngles[0] = ctx->master.meta.faceAngles[1] = 90;
    ctx->master.meta.lens_shift_mm = 0.5f;
    ctx->depthMap = {16, 12, 192, 0, depth.data()};
    BokehParam& p = ctx->param;
    // After the rectangle the text prints these in another order: blur 33 and scene 2 come first,
    // then the valid flag and the rectangle, then the mode.
    p.refocusParam = {{10, 20, 30, 40}, 1, 2, 1, 33};
    p.light.light_spot_strength = 64;
    p.light.trigger_light_spot_bright = 5;
    p.light.lightSpotSaturation = 3.5f;
    p.light.curve_val = 1.5f;
    p.light.spotSharpenAmount = 150;
    p.light.spotSharpenRadius = 1;
    p.foregroundBlurScale = 8;
    AlgoProcessData request;
    // The frame index becomes the number in the image names, as in "_3_64x48_master.yuv".
    request.frameIndex = 3;
    bokehEffectFailureReport(ctx.get(), &request, ctx->master, ctx->output, 65543);
    // Switched off before the checks, since a failing ASSERT leaves the test at once and would
    // keep dumps on for later ones.
    DIZDump::mDumpEnable = false;

    EXPECT_TRUE(DIZErrorCode::journal().empty());
    const Written w = written(root_);
    ASSERT_EQ(w.names.size(), 4u);
    EXPECT_TRUE(endsWithSome(w.names, "_bokehDvAridoEffect.txt"));
    EXPECT_TRUE(endsWithSome(w.names, "_3_64x48_master.yuv"));
    EXPECT_TRUE(endsWithSome(w.names, "_3_16x12_depthmap.yuv"));
    EXPECT_TRUE(endsWithSome(w.names, "_3_64x48_output.yuv"));
    // The whole parameter text is matched, spacing included. Floats print in their short form, 0.5
    // rather than 0.500000, and fields the test never set appear as 0.
    const char* expected =
        "parameter:\n"
        "BokenlibVersion VER1\n"
        "\n metaData==>\n --master:\n"
        "width      :64,\nheight     :48,\nstride     :64,\nscanline   :48,\nscanline   :48,\n"
        "imageFormat:0,\nface_num   :2,\nlens_shift_mm:0.5,\n"
        "\nmetaData==>\n --out:"
        "width      :64,\nheight     :48,\nstride     :64,\nscanline   :48,\nscanline   :48,\n"
        "imageFormat:0,\nface_num   :0,\nlens_shift_mm:0,\n"
        "\nface info coordinate==>\n"
        "num:0,\nleft:1,\ntop:2,\nwidth:3,\nheight:4,\nfaceAngles:90,\n"
        "num:1,\nleft:5,\ntop:6,\nwidth:7,\nheight:8,\nfaceAngles:90,\n"
        "\nrefocusParam==>\n"
        "blurIntensity:33,\nscene        :2,\n"
        "\nrefocusParam==rect>\n"
        "focusRectValid:1,\nleft          :10,\ntop           :20,\nwidth         :30,\nheight        :40,\n"
        "refocus_mode  :1,\n"
        "\nrefocusParam==>Param\n"
        "lightSpotStrength    :64,\ntrigerLightSpotBright:5,\nlightSpotSaturation  :3.5,\n"
        "shrink_size          :0,\ncurveVal             :1.5,\nshineThres           :0,\n"
        "shineLevel           :0,\nforegroundBlurScale  :8,\nspotSharpenAmount    :150,\n"
        "spotSharpenRadius    :1,\n"
        "      \n";
    EXPECT_EQ(w.text.substr(w.text.find("parameter:\n")), expected);
}

// Generation 1's reports: the depth record with the two sensor crops and no lens shift, the
// effect record without the fields its library lacks.
TEST_F(BokehReports, GenerationOneTexts) {
    namespace v1 = android::bokehv1;
    DIZErrorCode::clearJournal();
    DIZDump::mDumpEnable = true;
    auto ctx = std::make_unique<v1::Vbokeh>();
    std::snprintf(ctx->param.libVersion, sizeof(ctx->param.libVersion), "VER2");
    std::vector<uint8_t> master(64 * 48 * 3 / 2, 1), slave(64 * 48 * 3 / 2, 4), output(64 * 48 * 3 / 2, 2),
        depth(16 * 12, 3);
    image64x48(ctx->master, master, 1);
    image64x48(ctx->slave, slave, 1);
    image64x48(ctx->output, output, 1);
    ctx->master.meta.face_num = 1;
    const int32_t rect[4] = {1, 2, 3, 4};
    std::memcpy(ctx->master.meta.faces[0], rect, sizeof(rect));
    ctx->master.meta.faceAngles[0] = 270;
    ctx->depthMap = {16, 12, 192, 0, depth.data()};
    v1::BokehParam& p = ctx->param;
    // Two pairs of width and height, the master's sensor crop first and the slave's second.
    const int32_t info[4] = {4608, 3456, 2592, 1940};
    std::memcpy(p.cameraImageInfo, info, sizeof(info));
    // Shifts the number in the slave's image name: frame 7 plus offset 1 gives "_bokeh_8_".
    p.slaveOffset = 1;
    // Rectangle, valid, scene, blur, light-spot strength and trigger, curve, spot amount and radius.
    p.refocusParam = {{10, 20, 30, 40}, 1, 2, 48, 45, 1, 2.0f, 150, 1};
    p.foregroundBlurScale = 1;
    AlgoProcessData request;
    request.frameIndex = 7;

    v1::bokehDepthFailureReportV1(ctx.get(), &request, ctx->master, ctx->slave, 5);
    // Status 5 records the same error code as status -1 does in the other generation, so the code
    // does not depend on the status.
    EXPECT_EQ(DIZErrorCode::journal(), std::vector<std::string>{"setErrorCode(0, 2, 304, 1)"});
    Written w = written(root_);
    // The text and two images: unlike the effect report below, the depth report writes no depth
    // map.
    ASSERT_EQ(w.names.size(), 3u);
    // The images carry no name; the second at the frame index plus the slave offset.
    EXPECT_TRUE(endsWithSome(w.names, "_bokeh_7_64x48.yuv"));
    EXPECT_TRUE(endsWithSome(w.names, "_bokeh_8_64x48.yuv"));
    const char* depthText =
        "parameter:\n"
        "BokenlibVersion VER2\n"
        "\n metaData==>\n --master\n"
        "width:64,\nheight:48,\nstride:64,\nscanline:48,\nscanline:48,\nimageFormat:1,\nface_num:1,\n"
        "face info==>\n"
        "num:0,\nleft:1,\ntop:2,\nwidth:3,\nheight:4,\nfaceAngles:270,\n"
        "\nmetaData==>\n --slave:\n"
        "width:64,\nheight:48,\nstride:64,\nscanline:48,\nscanline:48,\nimageFormat:1,\nface_num:0,\n"
        "caminfo setting crop==>\n --master\n"
        "sensorCropWidth:4608,\nsensorCropHeight:3456,\n"
        "caminfo setting crop==>\n --slave\n"
        "sensorCropWidth:2592,\nsensorCropHeight:1940,\n"
        "      \n";
    EXPECT_EQ(w.text.substr(w.text.find("parameter:\n")), depthText);

    // The depth record must be gone before the effect report runs: its files would add to the
    // count of four, and with two text files written() could return either one. The quotes guard
    // the shell command against spaces in the root path.
    std::system(("rm -rf '" + root_ + "/data'").c_str());
    v1::bokehEffectFailureReportV1(ctx.get(), &request, ctx->master, ctx->output, 65538);
    DIZDump::mDumpEnable = false;
    w = written(root_);
    ASSERT_EQ(w.names.size(), 4u);
    EXPECT_TRUE(endsWithSome(w.names, "_bokehDvAridoEffect.txt"));
    EXPECT_TRUE(endsWithSome(w.names, "_7_16x12_depthmap.yuv"));
    // Compared with the other generation's effect text, there is no lens shift, refocus mode, spot
    // saturation, shrink size or shine value, and some headings are laid out differently.
    const char* effectText =
        "parameter:\n"
        "BokenlibVersion VER2\n"
        "\n metaData==>\n --master:\n"
        "width      :64,\nheight     :48,\nstride     :64,\nscanline   :48,\nscanline   :48,\n"
        "imageFormat:1,\nface_num   :1,\n"
        "metaData==>\n --out\n"
        "width      :64,\nheight     :48,\nstride     :64,\nscanline   :48,\nscanline   :48,\n"
        "imageFormat:1,\nface_num   :0,\n"
        "face info coordinate==>\n"
        "num:0,\nleft:1,\ntop:2,\nwidth:3,\nheight:4,\nfaceAngles:270,\n"
        "\nrefocusParam==>\n"
        "blurIntensity:48,\nscene        :2,\n"
        "\nrefocusParam==rect>\n"
        "focusRectValid:1,\nleft          :10,\ntop           :20,\nwidth         :30,\nheight        :40,\n"
        "\nrefocusParam==>Param\n"
        "lightSpotStrength    :45,\ntrigerLightSpotBright:1,\ncurveVal             :2,\n"
        "foregroundBlurScale  :1,\nspotSharpenAmount    :150,\nspotSharpenRadius    :1,\n"
        "      \n";
    EXPECT_EQ(w.text.substr(w.text.find("parameter:\n")), effectText);
}

}  // namespace
