// Landscape rectify: the gravity text and field of view handed to the library, the in-place turn
// of the image, the engine rebuilt for a new size, and the registration and process failures.
#include <gtest/gtest.h>
#include <cutils/properties.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ArcImageTest.h"
#include "DIZAlgoEntries.h"
#include "DIZFileSystem.h"
#include "DIZParamsHolder.h"
#include "LibraryCount.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "dizcommon/AlgoProcessData.h"
#include "landscaperectify/arc/LandscapeRectifyInputs.h"
#include "landscaperectify/arc/VimoLandscapeRectify.h"
#include "ArcRectifyRecords.h"
#include "standin_root.h"

namespace {

using arcimagetest::luma;

constexpr const char* kLib = "libhorizonlinecorrection";
constexpr const char* kFile = "libhorizonlinecorrection.arcsoft.so";

TEST(LandscapeInputs, GravityText) {
    struct Case {
        const char* text;
        std::vector<double> values;
        const char* rest;
    };
    const Case cases[] = {
        {"[0.12,-9.78,0.30]", {0.12, -9.78, 0.30}, "0.12 -9.78 0.30"},
        {"[1,2,3,4,5]", {1, 2, 3, 4, 5}, "1 2 3 4 5"},
        {"[1,2,3,4,5,6,7,8,9,10,11,12]", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1 2 3 4 5 6 7 8 9 10 11 12"},
        {"[1.5,x,2]", {1.5}, "1.5 x 2"},
        {"", {}, ""},
        {"[", {}, ""},
        {"[]", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        double out[android::landscape::kGravityValues] = {};
        ASSERT_EQ(android::landscape::parseGravity(text, out), int(c.values.size()));
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(out[i], c.values[i]);
        for (size_t i = c.values.size(); i < 10; ++i) EXPECT_EQ(out[i], 0.0);
        EXPECT_EQ(text, c.rest);
    }
    struct Fov {
        int id;
        float fov;
    };
    for (const Fov f : {Fov{2, 95.9f}, Fov{0, 71.8f}, Fov{1, 40.3f}, Fov{5, 40.3f}, Fov{-1, 40.3f}})
        EXPECT_EQ(android::landscape::fieldOfView(f.id), f.fov) << f.id;
    struct Format {
        int in;
        uint32_t out;
        bool unknown;
    };
    LogMasksOn masks;
    for (const Format f : {Format{17, 0x802u, false}, Format{35, 0x801u, false}, Format{1, 0x802u, true}}) {
        standintest::KeptLog log;
        EXPECT_EQ(android::getBufferFormat(f.in), f.out) << f.in;
        const std::string unknown = "unknown format:" + std::to_string(f.in) + ", set to default nv21";
        EXPECT_EQ(log.at("ERROR", unknown), f.unknown ? 1u : 0u) << f.in;
        EXPECT_EQ(log.at("INFO", "inFormat:" + std::to_string(f.in) + " outFormat:" + std::to_string(f.out)), 1u);
    }
}

class LandscapeTest : public arcimagetest::StepTest {
protected:
    LandscapeTest() : StepTest(kLib) {}
    void unregisterAll() override {
        android::landscapeRectifyUnregister(nullptr);
        android::landscapeRectifyRefUnregister(nullptr);
    }
    // A w x h NV21 frame, black but for a bright vertical bar in column w / 2.
    void input(uint32_t w, uint32_t h) {
        if (request->dizInputBuff[0].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer);
        request->dizInputBuff[0].imageBuffer =
            arcimagetest::frame(DIZ_FMT_NV21, w, h, [w](uint32_t x, uint32_t) { return uint8_t(x == w / 2 ? 250 : 0); });
        request->frameNum = 1;
    }
};

TEST_F(LandscapeTest, TurnsTheImageByTheGravityReading) {
    input(33, 33);
    request->frameIndex = 7;
    request->physicCameraId = 2;
    params().setValue("ai_gravity_value", "[9.8,0,0.5]");
    params().set<int>("orientation", 90);
    EXPECT_EQ(android::landscapeRectifyProcess(request.get()), 0) << "no object: nothing to do";
    standintest::KeptLog log;
    ASSERT_EQ(android::landscapeRectifyRegister(request.get()), 0);
    for (const char* line : {"aiRectifyRegister E", "aiRectifyLoadLib E", "aiRectifyLoadLib X", "aiRectifyRegister X"})
        EXPECT_EQ(log.at("INFO", line), 1u) << line;
    DizHostBufferLayout layout{};
    DizHostBuffers::layout(slot0(), &layout);
    DizBufferPlanes v;
    ASSERT_EQ(camDizBufferLockPlanes(slot0(), v, 51, -1), 0);
    camDizBufferUnlock(slot0(), 0);
    char frame[2][200];
    std::snprintf(frame[0], sizeof(frame[0]), "image width:33, image height:33, rowStride:%u", layout.planes[0].rowStride);
    std::snprintf(frame[1], sizeof(frame[1]),
                  "param->dizInputBuff[0].imageBuffer:%p,  inputBufferPlanes.planes[1].data:%p, width:33, height:33", slot0(),
                  v.planes[1].data);
    EXPECT_EQ(android::landscapeRectifyProcess(request.get()), 0);
    for (const char* line : frame) EXPECT_EQ(log.at("INFO", line), 1u) << line;
    EXPECT_EQ(log.at("INFO", "mArcHlcProcess result:0"), 1u);
    EXPECT_EQ(log.at("INFO", "RectifyProcess X  cost time:", false), 1u);
    EXPECT_EQ(log.at("INFO", "RectifyDump"), 0u);
    // A quarter turn: the vertical bar becomes the middle row.
    EXPECT_EQ(luma(slot0(), 16, 5), 0);
    EXPECT_EQ(luma(slot0(), 3, 16), 250);
    EXPECT_EQ(luma(slot0(), 30, 16), 250);

    const auto sensor = arcimagetest::lastRecord<archlc::SensorData>(kLib, "SensorData");
    EXPECT_EQ(sensor.type, 9);
    EXPECT_EQ(sensor.count, 4);
    EXPECT_EQ(sensor.fData[0], 9.8);
    EXPECT_EQ(sensor.fData[2], 0.5);
    EXPECT_EQ(sensor.fData[3], 0.0);
    const auto meta = arcimagetest::lastRecord<archlc::Meta>(kLib, "Meta");
    EXPECT_EQ(meta.i32FrameID, 7);
    EXPECT_EQ(meta.i32CameraMode, 0);
    EXPECT_EQ(meta.i32DeviceOrientation, 90);
    EXPECT_EQ(meta.fFov, 95.9f);
    EXPECT_EQ(meta.rectActive.right, 33);
    EXPECT_EQ(meta.rectSecond.bottom, 33);

    // With the dump switch: one line before the correction and one after it.
    g_PropEnableFlag = true;
    property_set("persist.camera.arc.rectify.dump", "1");
    log.clear();
    EXPECT_EQ(android::landscapeRectifyProcess(request.get()), 0);
    property_set("persist.camera.arc.rectify.dump", "");
    g_PropEnableFlag = false;
    EXPECT_EQ(log.at("INFO", "RectifyDump"), 2u);
    log.clear();
    const size_t closes = standintest::journalCount(kLib, "dlclose");
    android::landscapeRectifyUnregister(request.get());
    EXPECT_EQ(log.at("INFO", "aiRectifyUnregister E!"), 1u);
    EXPECT_EQ(log.at("INFO", "aiRectifyUnregister X!"), 1u);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), closes + 1) << "the library is closed";
}

// The descriptor line gives both planes' pitches and the locked strides, luma and chroma apart.
TEST_F(LandscapeTest, TheImageLineCarriesEachPlanesStride) {
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = 40;
    spec.height = 30;
    spec.rowStride = 48;
    spec.chromaRowStride = 64;
    request->dizInputBuff[0].imageBuffer = DizHostBuffers::create(spec, __FILE__, __LINE__);
    request->frameNum = 1;
    params().setValue("ai_gravity_value", "[0,9.8,0]");
    ASSERT_EQ(android::landscapeRectifyRegister(request.get()), 0);
    standintest::KeptLog log;
    EXPECT_EQ(android::landscapeRectifyProcess(request.get()), 0);
    EXPECT_EQ(log.at("INFO", "srcImg.i32Width = 40, srcImg.i32Height = 30, srcImg.u32PixelArrayFormat = 2050, "
                             "srcImg.pi32Pitch[0] = 48, srcImg.pi32Pitch[1] = 64, planes[0].rowStride:48,  "
                             "planes[1].rowStride:64."),
              1u);
}

TEST_F(LandscapeTest, ReferenceObjectAndRebuildForANewSize) {
    input(32, 24);
    params().setValue("ai_gravity_value", "[0,9.8,0]");
    ASSERT_EQ(android::landscapeRectifyRefRegister(request.get()), 0);
    ASSERT_EQ(android::landscapeRectifyRegister(request.get()), 0);
    EXPECT_EQ(standin_handle_count(kLib), 2);
    EXPECT_EQ(android::landscapeRectifyRefProcess(request.get()), 0);
    EXPECT_EQ(luma(slot0(), 16, 3), 250) << "upright: unchanged";
    EXPECT_EQ(android::landscapeRectifyProcess(request.get()), 0);
    EXPECT_EQ(arcimagetest::calls(kLib, "ARC_HLC_Init"), 2u) << "the first runs only store the size";

    input(16, 12);
    standintest::KeptLog log;
    EXPECT_EQ(android::landscapeRectifyProcess(request.get()), 0);
    // Unregister, then register again: the library record is given back and made anew.
    EXPECT_EQ(log.at("INFO", "aiRectifyUnregister X!"), 1u);
    EXPECT_EQ(log.at("INFO", "aiRectifyRegister X"), 1u);
    EXPECT_EQ(arcimagetest::calls(kLib, "ARC_HLC_Uninit"), 1u);
    EXPECT_EQ(arcimagetest::calls(kLib, "ARC_HLC_Init"), 3u);
    EXPECT_EQ(standin_handle_count(kLib), 2);
    EXPECT_EQ(arcimagetest::lastRecord<archlc::Meta>(kLib, "Meta").rectActive.right, 16);
    // A new height alone rebuilds too; the dumped text of the run goes under the picture's title.
    input(16, 20);
    request->frameIndex = 3;
    request->physicCameraId = 5;
    params().setValue("picture_title", "shot1");
    g_PropEnableFlag = true;
    property_set("persist.camera.arc.rectify.dump", "1");
    EXPECT_EQ(android::landscapeRectifyProcess(request.get()), 0);
    property_set("persist.camera.arc.rectify.dump", "");
    g_PropEnableFlag = false;
    EXPECT_EQ(arcimagetest::calls(kLib, "ARC_HLC_Init"), 4u);
    const std::string folder = root->root() + "/data/vendor/camera_dump/processdump/";
    std::ifstream in(folder + "shot1_arc_rectify.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "gravity_angle:0 9.8 0,  \nmFov:40.299999, \nmFrameID:3,  \nCameraMode:0, \nleft:0, \ntop:0, "
                    "\nright:16, \nbottom:20");
    DizHostBufferLayout layout{};
    DizHostBuffers::layout(slot0(), &layout);
    char image[128];
    std::snprintf(image, sizeof(image), "shot1_%ux%u_input_after_arcRectifyDump.yuv", layout.planes[0].rowStride,
                  layout.planes[0].scanline);
    EXPECT_TRUE(std::ifstream(folder + image).good()) << image;
    // A gravity text of any length is written whole.
    std::string ones(301 * 2 - 1, ' ');
    for (size_t i = 0; i < ones.size(); i += 2) ones[i] = '1';
    std::string listed = ones;
    std::replace(listed.begin(), listed.end(), ' ', ',');
    params().setValue("ai_gravity_value", "[" + listed + "]");
    params().setValue("picture_title", "shot2");
    g_PropEnableFlag = true;
    property_set("persist.camera.arc.rectify.dump", "1");
    EXPECT_EQ(android::landscapeRectifyProcess(request.get()), 0);
    property_set("persist.camera.arc.rectify.dump", "");
    g_PropEnableFlag = false;
    std::ifstream longIn(folder + "shot2_arc_rectify.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(longIn)), std::istreambuf_iterator<char>()),
              "gravity_angle:" + ones +
                  ",  \nmFov:40.299999, \nmFrameID:3,  \nCameraMode:0, \nleft:0, \ntop:0, \nright:16, \nbottom:20");

    ASSERT_EQ(android::landscapeRectifyRegister(request.get()), 0);
    EXPECT_EQ(standin_handle_count(kLib), 2) << "a second register leaves one engine";
}

TEST_F(LandscapeTest, LibraryFailures) {
    input(16, 12);
    ASSERT_EQ(android::landscapeRectifyRegister(request.get()), 0);
    struct Case {
        const char* control;
        const char* line;
    };
    const Case cases[] = {
        {R"({"status": {"ARC_HLC_SetSensorData": 5}})", "mArcHlcSetSensorData failed. ret:5"},
        {R"({"fail_process": 6})", "rectify process failed, ret:6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        root->writeControl(kLib, c.control);
        standintest::KeptLog log;
        EXPECT_EQ(android::landscapeRectifyProcess(request.get()), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_TRUE(log.has("rectify process failed, ret:"));
        EXPECT_EQ(luma(slot0(), 8, 2), 250);
    }
    EXPECT_EQ(arcimagetest::calls(kLib, "ARC_HLC_Process"), 1u) << "refused sensor data skips the correction";
    {
        // A buffer that does not lock has no view to hand over: the run fails before the library.
        standintest::KeptLog log;
        DizHostBuffers::failNthLock(1);
        EXPECT_EQ(android::landscapeRectifyProcess(request.get()), -1);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(log.at("ERROR", "lock input buffer failed"), 1u);
        EXPECT_EQ(arcimagetest::calls(kLib, "ARC_HLC_SetSensorData"), 2u);
    }

    root->writeControl(kLib, R"({"fail_init": -3})");
    standintest::KeptLog log;
    EXPECT_EQ(android::landscapeRectifyRegister(request.get()), 0);
    EXPECT_TRUE(log.has("arc hlc init failed. result:-3"));
    EXPECT_EQ(android::landscapeRectifyProcess(request.get()), -1);
    EXPECT_TRUE(log.has("hEnhancer is null."));
}

TEST_F(LandscapeTest, RegistrationFailures) {
    struct Case {
        const char* variant;  // null: the library is missing
        const char* line;
    };
    for (const Case c : {Case{nullptr, "dlopen failed. error:"},
                         Case{"hlc-noprocess", "load ARC_HLC_Process function failed, error:"}}) {
        SCOPED_TRACE(c.line);
        StandinRoot own;
        useRoot(own, kFile, c.variant);
        standintest::KeptLog log;
        const int open = sptest::librariesOpen();
        EXPECT_EQ(android::landscapeRectifyRegister(request.get()), -1);
        EXPECT_EQ(sptest::librariesOpen(), open) << "the library is left closed";
        // The loader's own text follows, naming the library.
        EXPECT_TRUE(log.has(c.line, kFile));
        EXPECT_TRUE(log.has("load Rectify lib failed."));
        android::landscapeRectifyUnregister(nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, baseline.native) << DIZMemTrace::report();
    }
    restoreRoot();
    standintest::KeptLog log;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::landscapeRectifyRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "arcRectifyLib is null."), 1u);
    android::landscapeRectifyUnregister(nullptr);
    // Loading without a library record.
    android::VimoLandscapeRectify bare;
    EXPECT_EQ(bare.arcRectifyLoadLib(), -1);
    EXPECT_EQ(log.at("ERROR", "arcRectifyLib is null!"), 1u);
}

}  // namespace
