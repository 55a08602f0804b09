// Generation-1 helpers: faces and the focus rectangle, table intensities, curve values, light
// spots and scene tests; calibration sources and the calibration paths; the denoise row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BokehFixtures.h"
#include "BokehMetaFixture.h"
#include "BokehTuningFixture.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/diz5/bokeh/VimvAridoParalExports.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v1/bokeh/VimvAridoBlurV1.h"
#include "bokeh/v1/bokeh/VimvAridoCalibV1.h"
#include "bokeh/v1/bokeh/VimvAridoDenoiseV1.h"

namespace {

using namespace android;
using bokehtest::TuningTest;

using BokehV1 = TuningTest;

// The width fills the third and the fourth value of face 0, so the face is square. A width of 0 or
// less leaves face_num at 0, which is how the tests ask for a record without a face.
bokehv1::image_metadata_t oneFace(int width) {
    bokehv1::image_metadata_t m{};
    m.face_num = width > 0 ? 1 : 0;
    m.faces[0][2] = width;
    m.faces[0][3] = width;
    return m;
}

TEST_F(BokehV1, TableIntensityAndCurve) {
    const BokehLib* lib = bokehLibRow(1);
    VimoAfFocusPos at100{0, 100, 0, 0};
    bokehv1::image_metadata_t face420 = oneFace(420), none = oneFace(0);
    EXPECT_EQ(adjustBlurLevelV1(&face420, &at100, kFullPortrait, lib), 40);  // (350, 20, 40)
    EXPECT_EQ(adjustBlurLevelV1(&none, &at100, kFullPortrait, lib), 35);     // (155, 120, 35)
    EXPECT_EQ(getBlurIntensityV1(kBokehObjectScene, 0, 120, getBlurParamV1(kFullPortrait, lib)), 35);
    // The comparison is between addresses: the half portrait must use the table inside the library
    // row itself, and a copy with equal contents would fail here.
    EXPECT_EQ(getBlurParamV1(kHalfPortrait, lib), &lib->halfPortraitBlur);

    struct Curve {
        const char* sensor;
        int width;
        PortraitMode mode;
        float value;
    };
    // The value depends on sensor, width and mode together. For imx362 the full portrait gives 1.8
    // at 150 and the half portrait 1.5 at 149; "other" gives 1.5 at 300 but 1.1 at 10. The row of
    // width 0 has no face and still gets a value.
    const Curve curves[] = {
        {"imx362", 150, kFullPortrait, 1.8f}, {"imx586", 200, kFullPortrait, 1.2f}, {"s5k3m5", 150, kFullPortrait, 1.5f},
        {"other", 300, kFullPortrait, 1.5f},  {"imx362", 149, kHalfPortrait, 1.5f}, {"imx586", 0, kFullPortrait, 1.1f},
        {"s5k3m5", 10, kHalfPortrait, 1.8f},  {"other", 10, kFullPortrait, 1.1f},
    };
    LogMasksOn masks;
    for (const Curve& c : curves) {
        LogCapture log;
        bokehv1::image_metadata_t m = oneFace(c.width);
        EXPECT_FLOAT_EQ(getCurveValueV1(c.sensor, &m, c.mode), c.value) << c.sensor << " " << c.width;
        EXPECT_EQ(linesAt(log.take(), "INFO", "face_width: " + std::to_string(c.width)), 1u) << c.sensor;
    }
    // The taller second face is the biggest: its width is taken.
    bokehv1::image_metadata_t order{};
    // The faces measure 200 x 100 and 100 x 300, that is 20000 and 30000 pixels. A choice by width
    // would return 200, so the expected 100 shows that the width is read from the chosen face and
    // does not choose it.
    order.face_num = 2;
    const int32_t sizes[2][4] = {{0, 0, 200, 100}, {0, 0, 100, 300}};
    std::memcpy(order.faces, sizes, sizeof(sizes));
    EXPECT_EQ(findBiggestFaceWidthV1(&order), 100);
    LogCapture log;
    EXPECT_FLOAT_EQ(getCurveValueV1("other", &order, kFullPortrait), 1.1f);
    EXPECT_EQ(linesAt(log.take(), "INFO", "face_width: 100"), 1u);
}

TEST_F(BokehV1, LightSpotsAndScenes) {
    struct Case {
        const char* sensor;
        float lux;
        int iso;
        int strength;
    };
    // The eight values are four light bounds followed by four strengths. A light of 150 lies
    // halfway between the bounds 100 and 200, so the imx999 row expects 15, halfway between 10 and
    // 20.
    DIZJsonParser::setJsonValue("diz.params.bokeh.lightspotstrength", "[100.0, 200, 300, 400, 10, 20, 40, 80]",
                                "imx999");
    // Past the end of a table the last strength is not held: imx689 climbs from 45 at 220 to 75 at
    // 285 and then gives 64 at 300 and 400, and s5k3m5 goes from 24 at 310 to 64 at 320. For
    // imx586 the ISO decides: 600 gives 10 and 601 gives 32.
    const Case cases[] = {
        {"imx689", 220, 100, 45}, {"imx689", 250, 100, 50}, {"imx689", 285, 100, 75}, {"imx689", 300, 100, 64},
        {"imx689", 400, 100, 64}, {"s5k3m5", 255, 100, 18}, {"s5k3m5", 310, 100, 24}, {"s5k3m5", 320, 100, 64},
        {"imx586", 0, 601, 32},   {"imx586", 0, 600, 10},   {"imx999", 150, 100, 15}, {"imx888", 150, 100, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bokehLightSpotStrengthV1(c.sensor, c.lux, c.iso), c.strength) << c.sensor << " " << c.lux;
    }
    char imx362[] = "imx362", ov64b[] = "ov64b", imx689[] = "imx689";
    // The bound is exclusive, as ISO 800 is not yet a night scene for imx362 while 801 is. It also
    // differs by sensor: imx689 is already at night with 601.
    EXPECT_FALSE(isNightSceneTypeV1(imx362, 800));
    EXPECT_TRUE(isNightSceneTypeV1(imx362, 801));
    EXPECT_TRUE(isNightSceneTypeV1(imx689, 601));
    EXPECT_FALSE(isNightSceneTypeV1(ov64b, 601));  // no JSON and no ov64b row in this generation
    // The night scene is decided before the third argument counts: with the same 3, ISO 900 gives
    // 2 and ISO 100 gives 1. Without night and with 5 the type is 0.
    EXPECT_EQ(getCurrentSceneTypeV1(imx362, 900, 3), 2);
    EXPECT_EQ(getCurrentSceneTypeV1(imx362, 100, 3), 1);
    EXPECT_EQ(getCurrentSceneTypeV1(imx362, 100, 5), 0);
    EXPECT_TRUE(isBokehHdrSceneV1(4));
    EXPECT_FALSE(isBokehHdrSceneV1(0));
    // The rectangles are left, top, width, height. The first covers 0 to 9 on both axes, so one
    // starting at 9 shares a pixel with it, and one starting at 10 merely touches its edge and
    // does not overlap.
    EXPECT_TRUE(isOverlapV1({0, 0, 10, 10}, {9, 9, 5, 5}));
    EXPECT_FALSE(isOverlapV1({0, 0, 10, 10}, {10, 0, 5, 5}));
}

TEST_F(BokehV1, FacesAndFocusRectangle) {
    auto meta = std::make_unique<BokehMetaData>();
    meta->faceInfo.faceNum = 1;
    meta->faceInfo.fdDimensionW = 1000;
    meta->faceInfo.fdDimensionH = 750;
    meta->faceInfo.faces[0] = {10, 20, 30, 40, {}};
    meta->orientation = 90;
    // Face coordinates refer to the 1000 x 750 detection size and are scaled to this 4000 x 3000
    // frame, a factor of 4 on both axes: the 10 becomes 40 and the fourth value, 40, becomes 160.
    APSRECT frame{0, 0, 4000, 3000};
    bokehv1::image_metadata_t image{};
    EXPECT_EQ(bokehFillFaceInfoV1(meta.get(), &frame, &image), 0);
    EXPECT_EQ(image.face_num, 1);
    EXPECT_EQ(image.faces[0][0], 40);
    EXPECT_EQ(image.faces[0][3], 160);
    EXPECT_EQ(image.faceAngles[0], 90);
    // A detection size of 0 cannot be a divisor. The call must still return 0 and report no face,
    // although faceNum is 1; a fresh record is used because the first one already holds a face.
    meta->faceInfo.fdDimensionW = 0;
    bokehv1::image_metadata_t none{};
    EXPECT_EQ(bokehFillFaceInfoV1(meta.get(), &frame, &none), 0);
    EXPECT_EQ(none.face_num, 0);

    CameraMetadataDIZ camera{};
    camera.fovRectIFE = {0, 0, 2000, 1500};
    camera.ifeAppliedCrop = {0, 0, 4000, 3000};
    // The region holds left, top, right, bottom and a weight, so it is 300 x 120. The ratio 4000 /
    // 2000 makes it 600 x 240 at (200, 200); halved about its centre it becomes 300 x 120 at (350,
    // 260).
    WeightedRegion region{100, 100, 400, 220, 1};
    bokeh_rect_t r{};
    EXPECT_EQ(bokehFillAfInfoV1(&camera, &region, &r, 0), 0);  // doubled, then halved about the centre
    EXPECT_EQ(r.left, 350);
    EXPECT_EQ(r.top, 260);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 120);
    bokehFillAfInfoV1(&camera, &region, &r, 2);  // with faces: not shrunk
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.width, 600);
    // With this property at 1 the rectangle keeps its full 600 even without faces. It stays set
    // for the rest of the test, which is why the next case expects 300 x 2.5 = 750 and not half of
    // that.
    dizandroid::setProperty("persist.camera.bokeh.scale", "1");
    bokehFillAfInfoV1(&camera, &region, &r, 0);
    EXPECT_EQ(r.width, 600);
    // Ratios differ per axis and are logged.
    camera.fovRectIFE = {0, 0, 1600, 1000};
    {
        LogMasksOn masks;
        LogCapture log;
        bokehFillAfInfoV1(&camera, &region, &r, 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "widthRatio:2.500000, heightRatio:3.000000"), 1u);
    }
    EXPECT_EQ(r.left, 250);
    EXPECT_EQ(r.top, 300);
    EXPECT_EQ(r.width, 750);
    EXPECT_EQ(r.height, 360);
    camera.fovRectIFE.width = 0;  // no field of view: an empty (invalid) rectangle
    // Non-zero values are put in first, so that the zero sum below proves the call overwrote the
    // rectangle and did not just leave it alone.
    r = {1, 2, 3, 4};
    EXPECT_EQ(bokehFillAfInfoV1(&camera, &region, &r, 0), 0);
    EXPECT_EQ(r.left + r.top + r.width + r.height, 0);
}

TEST_F(BokehV1, CalibrationSources) {
    using bokehtest::Tag;
    const std::string payload = bokehtest::payload();
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
        std::vector<Tag> tags;
        bool teleMaster;
        const char* operationMode;
        bool found;
        int state;
        std::string data;
    };
    const std::string tele = bokehtest::payload(100);
    // The persist file comes before the vendor file, and both come before the tags. A file that
    // exists but yields nothing still counts as found, with state 0 and no data. In the last row
    // the tag holds a 128-byte header and 3 bytes, so the announced 5000 is cut to "abc".
    const Case cases[] = {
        {"tag without header", {}, {bokehtest::bytesTag("com.tavro.bokeh.dual.calibration", payload.data(), 3946)},
         false, nullptr, true, 2, payload},
        {"persist file wins over the tag",
         {{kBokehCalibFileV1, bokehtest::packet()}, {kBokehVendorCalibFileV1, "vendor"}},
         {bokehtest::bytesTag("com.tavro.bokeh.dual.calibration", "x", 1)}, false, nullptr, true, 2, payload},
        {"vendor file", {{kBokehVendorCalibFileV1, "vendor"}}, {}, false, nullptr, true, 2, "vendor"},
        {"empty file: no calibration", {{kBokehCalibFileV1, ""}}, {}, false, nullptr, true, 0, ""},
        {"header of size 0: no calibration", {{kBokehCalibFileV1, bokehtest::header("ruvi", 0)}}, {}, false, nullptr,
         true, 0, ""},
        {"tele tag in 0x8010",
         {},
         {bokehtest::bytesTag("com.tavro.bokeh.dual.calibration", "x", 1),
          bokehtest::bytesTag("com.tavro.tele.calibration", tele.data(), tele.size())},
         true, "32784", true, 2, tele},
        {"tele master in 0x8011", {}, {bokehtest::bytesTag("com.tavro.bokeh.dual.calibration", "x", 1)}, true,
         nullptr, true, 2, "x"},
        {"no source", {}, {}, false, nullptr, false, 0, ""},
        {"header longer than the tag", {},
         {bokehtest::bytesTag("com.tavro.bokeh.dual.calibration", (bokehtest::header("tavro", 5000) + "abc").data(),
                              131)},
         false, nullptr, true, 2, "abc"},
    };
    size_t errors = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        // The files of the row before would take precedence over this row's tags, so the root is
        // emptied before anything is written.
        std::system(("rm -rf '" + root_ + "'/*").c_str());
        for (const auto& [path, bytes] : c.files) writeFile(path, bytes);
        std::vector<Tag> tags = c.tags;
        tags.push_back(bokehtest::intsTag("com.tavro.unused", {0}));
        bokehtest::MetaRequest request(tags);
        if (c.operationMode) request.set("operation_mode", c.operationMode);
        // Taken after the request is built, so that the difference holds the calibration alone.
        // The caller owns that data, and the count must be back at this value once freeCalibdataV1
        // has run.
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        calibData_t calib{};
        int32_t state = 0;
        EXPECT_EQ(bokehAcquireCalibV1(request.get(), c.teleMaster, &calib, &state), c.found);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(calib.data), calib.size), c.data);
        freeCalibdataV1(&calib);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
        // The tag's data taken (no file) is logged as such.
        EXPECT_EQ(loggedLine("Dual Calibration data OK!"), c.files.empty() && c.found ? 1u : 0u);
        errors += logged("Dual Calibration data error!");
    }
    EXPECT_GE(errors, 1u);
}

TEST_F(BokehV1, CalibrationPathByFuseId) {
    struct Case {
        const char* what;
        bool stereo;
        const char* saved;
        const char* current;
        const char* path;
    };
    const char* kStereo = "/mnt/vendor/persist/camera/mwStereoParams.bin";
    const char* kModule = "/mnt/vendor/persist/camera/dual_calibration/dual_cam_triple_mw_otp.bin";
    const Case cases[] = {
        {"no stereo parameters", false, "A", "A", kModule},
        {"matching fuse ids", true, "ABC", "ABC", kStereo},
        {"different fuse ids", true, "ABC", "ABD", kModule},
        {"no saved fuse id", true, nullptr, "ABC", kStereo},
    };
    size_t errors = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        std::system(("rm -rf '" + root_ + "'/*").c_str());
        if (c.stereo) writeFile(kStereo, "s");
        if (c.saved) writeFile("/mnt/vendor/persist/camera/fuseId.bin", c.saved);
        if (c.current) writeFile("/proc/fuseid", c.current);
        // The generation's own pair and the parallel generation's exports.
        using PathFn = void (*)(char*);
        // In each pair the first function compares the fuse ids and the second does not. With ABC
        // saved and ABD current the first gives the module path, while the second still gives the
        // stereo path.
        const std::pair<PathFn, PathFn> generations[] = {{getCalibdataPathV1, getDIZCalibdataPathV1},
                                                         {paral::getCalibdataPathParal, paral::getDIZCalibdataPathParal}};
        for (auto [fuse, plain] : generations) {
            char path[256];
            // The buffer is filled with a letter so that the zero at index 255 must come from the
            // call. Both paths are far shorter, so their own terminator cannot explain it; a
            // caller has to offer all 256 bytes.
            std::memset(path, 'z', sizeof(path));
            fuse(path);
            EXPECT_STREQ(path, c.path);
            EXPECT_EQ(path[255], '\0');
            plain(path);
            EXPECT_STREQ(path, c.stereo ? kStereo : kModule);
        }
    }
}

// A denoise row as its ten values in order.
std::vector<double> values(const BokehDenoiseRow& r) {
    return {double(r.iso), double(r.lnr),     double(r.cnr),  double(r.sharpen), double(r.brightening),
            double(r.cb),  double(r.monr),    double(r.sharpTh), double(r.fnrs),  double(r.snrs)};
}

// The JSON record: half blocks and full blocks differ. Block b (half 0, half 1, full 0, full 1),
// row r: iso 1000 x (20 - r) + b, lnr b + 1, cnr 2.9, sharpen 0.85, brightening -0.5.
std::vector<float> jsonBlurless() {
    // 804 is 4 blocks of 201 values: a leading flag, then 20 rows of 10. Within a block the ISO
    // falls from 20000 + b in row 0 to 1000 + b in row 19, and the added b tells which block a
    // result came from.
    std::vector<float> v(804, 0.0f);
    for (int b = 0; b < 4; ++b) {
        v[b * 201] = float(b % 2);
        for (int r = 0; r < 20; ++r) {
            float* f = &v[b * 201 + 1 + r * 10];
            f[0] = 1000.0f * float(20 - r) + float(b);
            f[1] = float(b + 1);
            f[2] = 2.9f;
            f[3] = 0.85f;
            f[4] = -0.5f;
        }
    }
    return v;
}

// The multi-frame denoise row of an eight-frame capture's parameters.
TEST_F(BokehV1, DenoiseRowOfTheCapture) {
    const std::vector<float> json = jsonBlurless();
    // This odd row is loaded into the context before each call. Where it comes back unchanged, as
    // with four frames, no denoise row was written.
    const BokehDenoiseRow kept{1234, 9, 9, 9.0f, 9, 9, 9, 9, 7, 8};
    struct Case {
        const char* what;
        int iso;
        int faces;
        size_t jsonValues;     // 0: no JSON value for the sensor
        const char* isoProp;   // "persist.camera.bokeh.blurless.iso"
        bool propSwitch;
        int platform;
        int frames;
        int debugMode;
        BokehDenoiseRow row;
    };
    // The rows are searched from the highest ISO down to the first that is not above the
    // capture's. For ISO 5500 the JSON offers 6002 and then 5002 in block 2, so 5002 is taken,
    // with cnr 2.9 cut to 2 and brightening -0.5 cut to 0.
    const Case cases[] = {
        {"built in, ISO 5000: row 5", 5000, 0, 0, nullptr, true, 0, 8, 0, {4800, 3, 2, 1.0f, 0, 0, 2, 35, 3, 3}},
        {"built in, ISO 10000: row 0", 10000, 0, 0, nullptr, true, 0, 9, 0, {9000, 4, 2, 0.7f, 0, 0, 2, 55, 4, 4}},
        {"built in, ISO 100: row 15", 100, 0, 0, nullptr, true, 0, 8, 0, {0, 1, 0, 1.0f, 0, 0, 2, 25, 0, 0}},
        {"built in, faces: block 1", 5000, 1, 0, nullptr, true, 0, 8, 0, {4800, 3, 2, 1.0f, 0, 0, 2, 35, 3, 3}},
        {"JSON, no faces: full block 0, truncated", 5500, 0, 804, nullptr, true, 0, 8, 0,
         {5002, 3, 2, 0.85f, 0, 0, 0, 0, 0, 0}},
        {"JSON, faces: full block 1", 5500, 2, 804, nullptr, true, 0, 8, 0, {5003, 4, 2, 0.85f, 0, 0, 0, 0, 0, 0}},
        {"JSON of 100 values: built in", 5000, 0, 100, nullptr, true, 0, 8, 0, {4800, 3, 2, 1.0f, 0, 0, 2, 35, 3, 3}},
        {"ISO property 3000: row 8", 5000, 0, 0, "3000", true, 0, 8, 0, {2800, 3, 1, 1.0f, 0, 0, 2, 35, 3, 3}},
        {"ISO property 0: the capture ISO", 5000, 0, 0, "0", true, 0, 8, 0, {4800, 3, 2, 1.0f, 0, 0, 2, 35, 3, 3}},
        {"ISO property without the switch", 5000, 0, 0, "3000", false, 0, 8, 0, {4800, 3, 2, 1.0f, 0, 0, 2, 35, 3, 3}},
        {"platform 2: the master camera's ISO 1300", 5000, 0, 0, nullptr, true, 2, 8, 0,
         {1200, 2, 0, 1.0f, 0, 0, 2, 25, 2, 2}},
        {"platform 2, ISO property 3000", 5000, 0, 0, "3000", true, 2, 8, 0, {2800, 3, 1, 1.0f, 0, 0, 2, 35, 3, 3}},
        {"debug mode 6 without properties", 5000, 0, 0, nullptr, true, 0, 8, 6, {1234, 3, 3, 1.0f, 0, 0, 2, 15, 7, 8}},
        {"four frames: no multi-frame denoise", 5000, 0, 0, nullptr, true, 0, 4, 0, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        clearLog();
        if (c.jsonValues > 0) {
            DIZJsonParser::setJsonFloats("diz.params.bokeh.proc.blurless",
                                         std::vector<float>(json.begin(), json.begin() + long(c.jsonValues)), "imx999");
        }
        if (c.isoProp != nullptr) dizandroid::setProperty("persist.camera.bokeh.blurless.iso", c.isoProp);
        g_PropEnableFlag = c.propSwitch;
        setPlatform(c.platform);
        auto ctx = std::make_unique<bokehv1::Vbokeh>();
        auto meta = std::make_unique<BokehMetaData>();
        std::snprintf(meta->sensorName, sizeof(meta->sensorName), "imx999");
        meta->iso = c.iso;
        meta->faceInfo.faceNum = uint32_t(c.faces);
        meta->masterIndex = 1;
        // A value unlike the capture's ISO shows which of the two was used. It picks the row on
        // platform 2 alone, yet the log line checked below reports 1300 on platform 0 as well.
        meta->inputMeta.cameraMetadata[1].isoSensitivity = 1300;
        ctx->param.debugMode = c.debugMode;
        ctx->param.denoiseParam = kept;
        AlgoProcessData request;
        request.frameNum = c.frames;
        bokehv1::bokehSetupParametersV1(ctx.get(), &request, meta.get());
        // The platform and the property switch are globals, so both go back to their usual values
        // before the checks and the next row.
        setPlatform(0);
        g_PropEnableFlag = true;
        EXPECT_EQ(values(ctx->param.denoiseParam), values(c.row));
        if (c.frames == 8 && c.debugMode == 0) {
            EXPECT_EQ(logged("sensor_name:imx999, faceCnt:" + std::to_string(c.faces) + ", process_setting_type:" +
                             (c.faces != 0 ? "1" : "0") + ", iso_value:1300, blurless_sensor_index:4294967295"),
                      1u);
            // The look-up line names the value's address (none without a value); both lines at INFO.
            const std::vector<std::string> info = messagesAt("INFO");
            const std::string head = "get blurless json param diz.params.bokeh.proc.blurless , pData: ";
            const std::string tail = ", count: " + std::to_string(c.jsonValues) + ", sensorName: imx999, size: 804";
            // The address differs from run to run. With a value the message must be longer than
            // its fixed parts, so that some digits stand after the 0x; without one it must match
            // exactly.
            EXPECT_EQ(std::count_if(info.begin(), info.end(),
                                    [&](const std::string& m) {
                                        return c.jsonValues > 0 ? framedBy(m, head + "0x", tail) && m.size() > (head + "0x" + tail).size()
                                                                : m == head + "(nil)" + tail;
                                    }),
                      1);
            EXPECT_EQ(std::count(info.begin(), info.end(),
                                 "get blurless json param diz.params.bokeh.proc.blurless failed, use default param"),
                      c.jsonValues == 804 ? 0 : 1);
            EXPECT_EQ(logged("debug_boken_ISO_match blurless_param_process_index: "), 1u);
        }
        if (c.debugMode == 6) {
            EXPECT_EQ(logged("luminanceNoiseReduction:3 chromaNoiseReduction:3 sharpen:1.000000 brightening:0        "
                             "colorBoost:0 movingObjectNoiseRemoval:2 sinputSharpnessThreshold:15"),
                      1u);
        }
    }
    auto ctx = std::make_unique<bokehv1::Vbokeh>();
    auto meta = std::make_unique<BokehMetaData>();
    meta->iso = 5000;
    bokehv1::bokehSetupMultiframeParamV1(ctx.get(), meta.get());
    EXPECT_EQ(logged("debug_boken_ISO_match blurless_param_process_index: 5, ISO: 5000"), 1u);
}

TEST_F(BokehV1, DenoiseRowFromDebugProperties) {
    auto ctx = std::make_unique<bokehv1::Vbokeh>();
    ctx->param.denoiseParam = {1234, 9, 9, 9.0f, 9, 9, 9, 9, 7, 8};
    // Negative values for vdchr and vdbri and a 0 for vdmov are not accepted, and the defaults 3,
    // 0 and 2 take their place. The ISO and the last two fields have no property and keep what the
    // context held.
    const char* props[][2] = {{"persist.camera.bokeh.vdlum", "5"}, {"persist.camera.bokeh.vdchr", "-2"},
                              {"persist.camera.bokeh.vdsha", "0.5"}, {"persist.camera.bokeh.vdbri", "-3"},
                              {"persist.camera.bokeh.vdcol", "4"},  {"persist.camera.bokeh.vdmov", "0"},
                              {"persist.camera.bokeh.vdthr", "20"}};
    for (const auto& p : props) dizandroid::setProperty(p[0], p[1]);
    bokehv1::bokehSetupDebugMultiframeParamV1(ctx.get());
    const BokehDenoiseRow expected{1234, 5, 3, 0.5f, 0, 4, 2, 20, 7, 8};
    EXPECT_EQ(values(ctx->param.denoiseParam), values(expected));
    g_PropEnableFlag = false;  // no property is read
    bokehv1::bokehSetupDebugMultiframeParamV1(ctx.get());
    const BokehDenoiseRow defaults{1234, 3, 3, 1.0f, 0, 0, 2, 15, 7, 8};
    EXPECT_EQ(values(ctx->param.denoiseParam), values(defaults));
}

}  // namespace
