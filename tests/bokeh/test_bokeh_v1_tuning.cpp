// Generation-1 helpers: faces and the focus rectangle, table intensities, curve values, light
// spots and scene tests; calibration sources and the calibration paths.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BokehFixtures.h"
#include "BokehMetaFixture.h"
#include "BokehTuningFixture.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v1/bokeh/VimvAridoBlurV1.h"
#include "bokeh/v1/bokeh/VimvAridoCalibV1.h"

namespace {

using namespace android;
using bokehtest::TuningTest;

using BokehV1 = TuningTest;

bokehv1::image_metadata_t oneFace(int width) {
    bokehv1::image_metadata_t m{};
    m.face_num = width > 0 ? 1 : 0;
    m.faces[0][2] = width;
    m.faces[0][3] = width;
    return m;
}

TEST_F(BokehV1, TableIntensityAndCurve) {
    const BokehLib* lib = gBokehLibTable[1];
    VimoAfFocusPos at100{0, 100, 0, 0};
    bokehv1::image_metadata_t face420 = oneFace(420), none = oneFace(0);
    EXPECT_EQ(adjustBlurLevelV1(&face420, &at100, kFullPortrait, lib), 40);  // (350, 20, 40)
    EXPECT_EQ(adjustBlurLevelV1(&none, &at100, kFullPortrait, lib), 35);     // (155, 120, 35)
    EXPECT_EQ(getBlurIntensityV1(kBokehObjectScene, 0, 120, getBlurParamV1(kFullPortrait, lib)), 35);
    EXPECT_EQ(getBlurParamV1(kHalfPortrait, lib), &lib->halfPortraitBlur);

    struct Curve {
        const char* sensor;
        int width;
        PortraitMode mode;
        float value;
    };
    const Curve curves[] = {
        {"imx362", 150, kFullPortrait, 1.8f}, {"imx586", 200, kFullPortrait, 1.2f}, {"s5k3m5", 150, kFullPortrait, 1.5f},
        {"other", 300, kFullPortrait, 1.5f},  {"imx362", 149, kHalfPortrait, 1.5f}, {"imx586", 0, kFullPortrait, 1.1f},
        {"s5k3m5", 10, kHalfPortrait, 1.8f},  {"other", 10, kFullPortrait, 1.1f},
    };
    for (const Curve& c : curves) {
        bokehv1::image_metadata_t m = oneFace(c.width);
        EXPECT_FLOAT_EQ(getCurveValueV1(c.sensor, &m, c.mode), c.value) << c.sensor << " " << c.width;
    }
    bokehv1::image_metadata_t order{};
    order.face_num = 2;
    const int32_t sizes[2][4] = {{0, 0, 200, 100}, {0, 0, 100, 300}};
    std::memcpy(order.faces, sizes, sizeof(sizes));
    EXPECT_EQ(findBiggestFaceWidthV1(&order), 100);
}

TEST_F(BokehV1, LightSpotsAndScenes) {
    struct Case {
        const char* sensor;
        float lux;
        int iso;
        int strength;
    };
    DIZJsonParser::setJsonValue("diz.params.bokeh.lightspotstrength", "[100.0, 200, 300, 400, 10, 20, 40, 80]",
                                "imx999");
    const Case cases[] = {
        {"imx689", 220, 100, 45}, {"imx689", 250, 100, 50}, {"imx689", 285, 100, 75}, {"imx689", 300, 100, 64},
        {"imx689", 400, 100, 64}, {"s5k3m5", 255, 100, 18}, {"s5k3m5", 310, 100, 24}, {"s5k3m5", 320, 100, 64},
        {"imx586", 0, 601, 32},   {"imx586", 0, 600, 10},   {"imx999", 150, 100, 15}, {"imx888", 150, 100, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bokehLightSpotStrengthV1(c.sensor, c.lux, c.iso), c.strength) << c.sensor << " " << c.lux;
    }
    char imx362[] = "imx362", ov64b[] = "ov64b", imx689[] = "imx689";
    EXPECT_FALSE(isNightSceneTypeV1(imx362, 800));
    EXPECT_TRUE(isNightSceneTypeV1(imx362, 801));
    EXPECT_TRUE(isNightSceneTypeV1(imx689, 601));
    EXPECT_FALSE(isNightSceneTypeV1(ov64b, 601));  // no JSON and no ov64b row in this generation
    EXPECT_EQ(getCurrentSceneTypeV1(imx362, 900, 3), 2);
    EXPECT_EQ(getCurrentSceneTypeV1(imx362, 100, 3), 1);
    EXPECT_EQ(getCurrentSceneTypeV1(imx362, 100, 5), 0);
    EXPECT_TRUE(isBokehHdrSceneV1(4));
    EXPECT_FALSE(isBokehHdrSceneV1(0));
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
    APSRECT frame{0, 0, 4000, 3000};
    bokehv1::image_metadata_t image{};
    EXPECT_EQ(bokehFillFaceInfoV1(meta.get(), &frame, &image), 0);
    EXPECT_EQ(image.face_num, 1);
    EXPECT_EQ(image.faces[0][0], 40);
    EXPECT_EQ(image.faces[0][3], 160);
    EXPECT_EQ(image.faceAngles[0], 90);
    meta->faceInfo.fdDimensionW = 0;
    bokehv1::image_metadata_t none{};
    EXPECT_EQ(bokehFillFaceInfoV1(meta.get(), &frame, &none), 0);
    EXPECT_EQ(none.face_num, 0);

    CameraMetadataDIZ camera{};
    camera.fovRectIFE = {0, 0, 2000, 1500};
    camera.ifeAppliedCrop = {0, 0, 4000, 3000};
    WeightedRegion region{100, 100, 400, 220, 1};
    bokeh_rect_t r{};
    bokehFillAfInfoV1(&camera, &region, &r, 0);  // doubled, then halved about the centre
    EXPECT_EQ(r.left, 350);
    EXPECT_EQ(r.top, 260);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 120);
    bokehFillAfInfoV1(&camera, &region, &r, 2);  // with faces: not shrunk
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.width, 600);
    dizandroid::setProperty("persist.camera.bokeh.scale", "1");
    bokehFillAfInfoV1(&camera, &region, &r, 0);
    EXPECT_EQ(r.width, 600);
    camera.fovRectIFE.width = 0;  // no field of view: an empty (invalid) rectangle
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -rf '" + root_ + "'/*").c_str());
        for (const auto& [path, bytes] : c.files) writeFile(path, bytes);
        std::vector<Tag> tags = c.tags;
        tags.push_back(bokehtest::intsTag("com.tavro.unused", {0}));
        bokehtest::MetaRequest request(tags);
        if (c.operationMode) request.set("operation_mode", c.operationMode);
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        calibData_t calib{};
        int32_t state = 0;
        EXPECT_EQ(bokehAcquireCalibV1(request.get(), c.teleMaster, &calib, &state), c.found);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(calib.data), calib.size), c.data);
        freeCalibdataV1(&calib);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
    }
    EXPECT_GE(logged("Dual Calibration data error!"), 1u);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -rf '" + root_ + "'/*").c_str());
        if (c.stereo) writeFile(kStereo, "s");
        if (c.saved) writeFile("/mnt/vendor/persist/camera/fuseId.bin", c.saved);
        if (c.current) writeFile("/proc/fuseid", c.current);
        char path[256];
        std::memset(path, 'z', sizeof(path));
        getCalibdataPathV1(path);
        EXPECT_STREQ(path, c.path);
        EXPECT_EQ(path[255], '\0');
        getDIZCalibdataPathV1(path);
        EXPECT_STREQ(path, c.stereo ? kStereo : kModule);
    }
}

}  // namespace
