// The face-information dump names, the simulation input read back from them and the result text
// files, through the generation-1 objects over the stand-in Vega library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "dizandroid/PropertyTable.h"
#include "faceinfo/v0/utils/FaceSimulation.h"
#include "faceinfo/v1/FaceInfoFactoryV1.h"
#include "simulation_faults.h"
#include "vega_fixture.h"

using namespace facetest;

namespace {

TEST(FaceDumpNames, BuiltAndReadBack) {
    const faceinfo::NameFace face{120, 340, 560, 780, 1};
    const int32_t numbers[6] = {90, 800, 5000, 45, 0, 100};
    const std::string name =
        faceinfo::inputDumpName("/dump/", "T", 4000, 3000, 4032, 3008, numbers, 6, 1, &face);
    EXPECT_EQ(name, "/dump/fbdump/IMGT_4000x3000_4032x3008_90-800-5000-45-0-100_1+0120-0340-0560-0780-0001.yuv");
    // Group photos and counts above five.
    faceinfo::NameFace seven[5];
    for (auto& f : seven) f = face;
    const std::string many = faceinfo::inputDumpName("/d/", "T", 4000, 3000, 4032, 3008, numbers, 6, 7, seven);
    EXPECT_NE(many.find("_7+0120"), std::string::npos);
    EXPECT_EQ(std::count(many.begin(), many.end(), '+'), 5);
    const std::string manyName = many.substr(many.rfind('/') + 1);

    struct Row {
        const char* name;
        bool matched;
        int32_t width, height, stride, scanline, orientation, preFaceNum;
        bool faces;
    } rows[] = {
        {"IMGT_4000x3000_4032x3008_90-800-5000-45-0-100_1+0120-0340-0560-0780-0001.yuv", true, 4000, 3000, 4032, 3008,
         90, 1, true},
        {"IMGT_4000x3000_4032x3008_270_0.yuv", true, 4000, 3000, 4032, 3008, 270, 0, false},
        {"IMGT_4000x3000_4032x3008_90-800-5000-45-0-100_2+0001-0002-0003-0004-0005+0001-0002-0003-0004-0005+0001-0002-"
         "0003-0004-0005.yuv",
         true, 4000, 3000, 4032, 3008, 90, 2, false},
        {manyName.c_str(), true, 4000, 3000, 4032, 3008, 90, 7, false},
        // six face items after a count of 5: only six pieces are counted, so the count matches
        {"IMGT_4000x3000_4032x3008_90_5+0001-0002-0003-0004-0005+0001-0002-0003-0004-0005+0001-0002-0003-0004-0005+"
         "0001-0002-0003-0004-0005+0001-0002-0003-0004-0005+0001-0002-0003-0004-0005.yuv",
         true, 4000, 3000, 4032, 3008, 90, 5, true},
        {"IMGT_640x480_4032x3008_0_0.yuv", true, 640, 80, 4032, 3008, 0, 0, false},  // a three-digit field is misread
        {"IMGT_4000x3000_4032x3008_90_0_x.yuv", false, 0, 0, 0, 0, 0, 0, false},
        {"IMGT_4000x3000_403x30_90_0.yuv", false, 0, 0, 0, 0, 0, 0, false},
        {"", false, 0, 0, 0, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        const faceinfo::SimulationName s = faceinfo::parseSimulationName(r.name);
        EXPECT_EQ(s.matched, r.matched) << r.name;
        if (!r.matched) continue;
        EXPECT_EQ(s.width, r.width) << r.name;
        EXPECT_EQ(s.height, r.height) << r.name;
        EXPECT_EQ(s.stride, r.stride) << r.name;
        EXPECT_EQ(s.scanline, r.scanline) << r.name;
        EXPECT_EQ(s.orientation, r.orientation) << r.name;
        EXPECT_EQ(s.preFaceNum, r.preFaceNum) << r.name;
        EXPECT_EQ(s.facesTaken, r.faces) << r.name;
        EXPECT_STREQ(s.prefix, "IMGT");
    }
    const faceinfo::SimulationName one = faceinfo::parseSimulationName(rows[0].name);
    EXPECT_EQ(one.faces[0].left, 120);
    EXPECT_EQ(one.faces[0].bottom, 780);
    EXPECT_EQ(one.faces[0].gender, 1);
    // The list's pieces after the orientation: those present are read, the others stay 0.
    EXPECT_EQ(one.iso, 800);
    EXPECT_EQ(one.colorTemperature, 5000);
    EXPECT_EQ(one.faceLumaRatio, 45);
    const faceinfo::SimulationName two = faceinfo::parseSimulationName("IMGT_4000x3000_4032x3008_90-800_0.yuv");
    EXPECT_EQ(two.orientation, 90);
    EXPECT_EQ(two.iso, 800);
    EXPECT_EQ(two.colorTemperature, 0);
    EXPECT_EQ(two.faceLumaRatio, 0);
}

// A preview face reaching past the frame's top-left corner is dumped with signed four-character
// fields, which read back with their sign.
TEST(FaceDumpNames, SignedFaceFieldsReadBack) {
    const faceinfo::NameFace face{-5, -12, 560, 780, 1};
    const int32_t numbers[6] = {90, 800, 5000, 45, 0, 100};
    const std::string name = faceinfo::inputDumpName("", "T", 4000, 3000, 4032, 3008, numbers, 6, 1, &face);
    EXPECT_EQ(name, "fbdump/IMGT_4000x3000_4032x3008_90-800-5000-45-0-100_1+-005--012-0560-0780-0001.yuv");
    const faceinfo::SimulationName s = faceinfo::parseSimulationName(name.c_str() + 7);
    ASSERT_TRUE(s.facesTaken);
    EXPECT_EQ(s.faces[0].left, -5);
    EXPECT_EQ(s.faces[0].top, -12);
    EXPECT_EQ(s.faces[0].right, 560);
    EXPECT_EQ(s.faces[0].bottom, 780);
    EXPECT_EQ(s.faces[0].gender, 1);
}

class FaceSimulation : public VegaRoot {
protected:
    void SetUp() override {
        VegaRoot::SetUp();
        bind();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        faceinfov1::FaceInfoParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.faceInfoMode = 3;
        p.debugLevel = 4;
        factory = std::make_unique<FaceInfoFactoryV1>(&p);
        dizfs::mkdir("/data", 0771);
        dizfs::mkdir("/data/fbdump", 0771);
    }
    void TearDown() override {
        factory.reset();
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        VegaRoot::TearDown();
    }
    // The capture: a small frame of its own, one preview face.
    void run(faceinfov1::FaceInfoDebug_t& debug) {
        capture = {};
        capture.width = own.width;
        capture.height = own.height;
        capture.stride = own.stride;
        capture.scanline = own.scanline;
        capture.preFaceNum = 1;
        capture.preFaceArray = preFaces;
        capture.preGender = preGender;
        capture.hardwareBuffer = &own;
        capture.iso = numbers.iso;
        capture.colorTemperature = numbers.colorTemperature;
        capture.faceLumaRatio = numbers.faceLumaRatio;
        capture.cameraId = numbers.cameraId;
        capture.zoomRatio = numbers.zoomRatio;
        capture.faceBeautyType = numbers.faceBeautyType;
        image = imageOf(own, &orientation);
        factory->doProcess(&image, &capture, &debug);
    }
    std::string file(const std::string& path) const {
        std::ifstream in(root.root() + path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::unique_ptr<FaceInfoFactoryV1> factory;
    Frame own{320, 240};
    int32_t orientation = 0;
    // The capture's values that the input dump names.
    struct {
        int32_t iso = 0, colorTemperature = 0;
        float faceLumaRatio = 0.0f;
        int32_t cameraId = 0, zoomRatio = 0, faceBeautyType = 0;
    } numbers;
    faceinfov1::vega_face_t preFaces[10] = {};
    int32_t preGender[10] = {};
    faceinfov1::FaceInfoParam_t capture{};
    faceinfov1::img_info image{};
};

TEST_F(FaceSimulation, ADumpedInputReadBackReplacesTheCapture) {
    // A 1280 x 960 file with two faces, named as the input dump names it.
    Frame dumped(1280, 960);
    dumped.face(100, 100, 300, 340);
    dumped.face(700, 200, 900, 460);
    const std::string name = "IMGT1_1280x960_1312x968_90-800-5000-45-0-100-1_1+0120-0340-0560-0780-0077.yuv";
    std::ofstream(root.root() + "/data/fbdump/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(dumped.data.data()), static_cast<std::streamsize>(dumped.data.size()));
    std::ofstream(root.root() + "/data/fbdump/.hidden.yuv") << "x";
    faceinfov1::FaceInfoDebug_t debug{};
    debug.fbdumpMode = 2;
    debug.detectExMode = -1;
    debug.snapOutFlag = 1;
    debug.drawAttrFlag = 1;
    debug.dumpFlag = 2;
    // A longer name from an earlier input: the new one replaces it whole, zeros after its end.
    std::memset(debug.simulationName, 'x', sizeof(debug.simulationName) - 1);
    standin_journal_clear(kVega);
    LogCapture log;
    run(debug);
    const std::vector<Said> said = objectLines(log);
    EXPECT_EQ(countSaid(said, "inputYuvName:" + name + ", inputpath:/data/fbdump/" + name), 1u);
    EXPECT_EQ(countSaid(said, "simulation: iso:800, colorTemperature:5000, faceLumaRatio:45"), 1u);
    EXPECT_EQ(countSaid(said, "simulation: stride:1312, scanline:968, deviceOrientation:90"), 1u);
    EXPECT_EQ(countSaid(said, "simulation: mPreFaceNum:1"), 1u);
    EXPECT_EQ(countSaid(said, "simulation: PreFace:[0]:[120.000000,340.000000,560.000000,780.000000], preGender: 77"),
              1u);
    // The file's geometry, orientation and preview face reach the detector.
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 960);
    EXPECT_EQ(image.stride, 1312);
    EXPECT_EQ(image.scanline, 968);
    EXPECT_EQ(image.pitchY, 1312);
    EXPECT_EQ(image.planeUV, image.planeY + 1312 * 968);
    EXPECT_EQ(orientation, 0);
    EXPECT_EQ(debug.deviceOrientation, 90);
    EXPECT_STREQ(debug.simulationName, "IMGT1");
    EXPECT_EQ(std::count(std::begin(debug.simulationName), std::end(debug.simulationName), '\0'),
              static_cast<std::ptrdiff_t>(sizeof(debug.simulationName) - 5));
    const auto lines = journal(kVega);
    EXPECT_EQ(countContaining(lines, "vega_face_to_vega_common_result: face 0 [120, 340, 560, 780] age 0 gender 1 "
                                     "probability 0.77"),
              1);
    expectImageRecord(lines, "vega_common_detect: size 56, format 3, width {w}, height {h}, stride {s}, orientation 1",
                      {dumped.width, dumped.scanline, dumped.stride, -1});
    ASSERT_EQ(factory->getFaceNum(), 2);
    EXPECT_EQ(preGender[0], 77);
    // The slot's buffer becomes the simulation's hardware buffer, locked, holding the file.
    ASSERT_NE(capture.hardwareBuffer, static_cast<void*>(&own));
    DizBufferPlanes planes;
    ASSERT_EQ(camDizBufferLockPlanes(capture.hardwareBuffer, &planes, 48, -1), 0);
    EXPECT_EQ(static_cast<uint8_t*>(planes.planes[0].data)[150 * planes.planes[0].rowStride + 150], kMarker);
    camDizBufferUnlock(capture.hardwareBuffer, -1);
    camDizBufferUnlock(capture.hardwareBuffer, -1);
    EXPECT_EQ(DIZMemTrace::HardwareBuff::release(capture.hardwareBuffer, __FILE__, __LINE__), 0);
    // Text dumps named after the simulation input.
    const std::string snap = file("/data/vendor/camera_dump/fbdump/IMGIMGT1_1280x960_1312X968_snap_out.txt");
    std::istringstream snapLines(snap);
    std::string first;
    std::getline(snapLines, first);
    EXPECT_EQ(first, "2 0 0 0");
    EXPECT_EQ(std::count(snap.begin(), snap.end(), '\n'), 1 + 2 * (2 + 296));
    // Each face: left, right, top, bottom; pitch, roll, yaw and 0; then x, y, flag and 0 per point.
    for (int i = 0; i < 2; ++i) {
        const FfdFace& r = factory->getFfdResult()[i];
        char want[128];
        std::string got;
        std::getline(snapLines, got);
        std::snprintf(want, sizeof(want), "%d %d %d %d", r.left, r.right, r.top, r.bottom);
        EXPECT_EQ(got, want) << i;
        std::getline(snapLines, got);
        std::snprintf(want, sizeof(want), "%f %f %f 0", static_cast<double>(r.pitch), static_cast<double>(r.roll),
                      static_cast<double>(r.yaw));
        EXPECT_EQ(got, want) << i;
        for (int k = 0; k < 296; ++k) {
            std::getline(snapLines, got);
            std::snprintf(want, sizeof(want), "%d %d %d 0", r.points[k].x, r.points[k].y, r.points[k].flag);
            if (got != want) ADD_FAILURE() << i << " point " << k << ": " << got;
        }
    }
    const std::string attr = file("/data/vendor/camera_dump/fbdump/IMGIMGT1_1280x960_1312X968_snap_out_attr.txt");
    EXPECT_EQ(attr.substr(0, 2 + 3 + 3), "2\n30\n25\n");
    EXPECT_EQ(std::count(attr.begin(), attr.end(), '\n'), 1 + 2 * 13);
}

// The last preview face's gender marks the first preview record: male above 50, probability / 100.
TEST_F(FaceSimulation, TheLastPreviewGenderOfTheNameMarksTheFirstRecord) {
    Frame dumped(1280, 960);
    dumped.face(100, 100, 300, 340);
    struct Row {
        const char* gender;
        const char* seen;
    };
    for (const Row& r : {Row{"0050", "gender 0 probability 0.5"}, Row{"0051", "gender 1 probability 0.51"}}) {
        SCOPED_TRACE(r.gender);
        const std::string name =
            std::string("IMGT2_1280x960_1312x968_90-800-5000-45-0-100-1_1+0120-0340-0560-0780-") + r.gender + ".yuv";
        std::ofstream(root.root() + "/data/fbdump/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(dumped.data.data()), static_cast<std::streamsize>(dumped.data.size()));
        faceinfov1::FaceInfoDebug_t debug{};
        debug.fbdumpMode = 2;
        debug.detectExMode = -1;
        standin_journal_clear(kVega);
        run(debug);
        EXPECT_EQ(countContaining(journal(kVega),
                                  std::string("vega_face_to_vega_common_result: face 0 [120, 340, 560, 780] age 0 ") + r.seen),
                  1);
        ASSERT_NE(capture.hardwareBuffer, static_cast<void*>(&own));
        camDizBufferUnlock(capture.hardwareBuffer, -1);
        EXPECT_EQ(DIZMemTrace::HardwareBuff::release(capture.hardwareBuffer, __FILE__, __LINE__), 0);
        std::remove((root.root() + "/data/fbdump/" + name).c_str());
    }
}

TEST_F(FaceSimulation, ShortFilesAreZeroFilledAndCountSevenKeepsTheFaces) {
    const std::string name = "IMGT2_1280x960_1280x960_0-1-2-3-4-5-6_7+0001-0002-0003-0004-0005+0001-0002-0003-0004-"
                             "0005+0001-0002-0003-0004-0005+0001-0002-0003-0004-0005+0001-0002-0003-0004-0005.yuv";
    std::ofstream(root.root() + "/data/fbdump/" + name) << std::string(100, '\x33');
    preFaces[0].left = 11;
    faceinfov1::FaceInfoDebug_t debug{};
    debug.fbdumpMode = 2;
    debug.detectExMode = -1;
    run(debug);
    EXPECT_EQ(capture.preFaceNum, 7);
    EXPECT_EQ(preFaces[0].left, 11.0f);
    EXPECT_EQ(image.planeY[99], 0x33);
    EXPECT_EQ(image.planeY[100], 0);
    EXPECT_EQ(image.planeUV[1280 * 480 - 1], 0);
    camDizBufferUnlock(capture.hardwareBuffer, -1);
    DIZMemTrace::HardwareBuff::release(capture.hardwareBuffer, __FILE__, __LINE__);
}

TEST_F(FaceSimulation, TenBitFilesBecomeNv21OfHalfTheStride) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.faceinfo.simu_10bit", "1");
    // P010, values in the low bits: luma 201 << 0 as 16-bit words.
    const int w = 1280, h = 960, stride = 2 * w;
    std::vector<uint16_t> p010(static_cast<size_t>(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p010[static_cast<size_t>(y) * w + x] = (x >= 100 && x < 300 && y >= 100 && y < 340) ? 201 << 2 : 90 << 2;
    const std::string name = "IMGT3_1280x960_2560x960_0_0.yuv";
    std::ofstream(root.root() + "/data/fbdump/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(p010.data()), static_cast<std::streamsize>(p010.size() * 2));
    faceinfov1::FaceInfoDebug_t debug{};
    debug.fbdumpMode = 2;
    debug.detectExMode = -1;
    run(debug);
    (void)stride;
    EXPECT_EQ(image.stride, 1280);
    EXPECT_EQ(image.pitchY, 1280);
    EXPECT_EQ(capture.stride, 1280);
    EXPECT_EQ(image.pixelFormat, 3u);
    EXPECT_EQ(image.planeUV, image.planeY + 1280 * 960);
    EXPECT_EQ(factory->getFaceNum(), 1);
    camDizBufferUnlock(capture.hardwareBuffer, -1);
    DIZMemTrace::HardwareBuff::release(capture.hardwareBuffer, __FILE__, __LINE__);
    // The NV21 buffer cannot be had: the P010 copy goes back too.
    const size_t p010Bytes = p010.size() * 2;
    bool failed = false;
    for (int n = 1; n <= 40 && !failed; ++n) {
        LogCapture log;
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        run(debug);
        DIZMemTrace::clearFaults();
        for (const LogLine& l : log.take())
            failed = failed || l.text.find("faceinfo pBuffer is NULL, DIZ_MEM_MALLOC failed!!!") != std::string::npos;
        if (capture.hardwareBuffer != static_cast<void*>(&own)) {
            camDizBufferUnlock(capture.hardwareBuffer, -1);
            DIZMemTrace::HardwareBuff::release(capture.hardwareBuffer, __FILE__, __LINE__);
        }
        for (const DIZMemTrace::Allocation& live : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
            EXPECT_NE(live.size, p010Bytes) << n << " " << live.file << ":" << live.line;
    }
    EXPECT_TRUE(failed);
    // An empty file is read as zeros: the capture takes the converted frame, no read failure.
    std::ofstream(root.root() + "/data/fbdump/" + name, std::ios::trunc);
    LogCapture empty;
    run(debug);
    for (const LogLine& l : empty.take()) EXPECT_EQ(l.text.find("simulation: read fail"), std::string::npos) << l.text;
    ASSERT_NE(capture.hardwareBuffer, static_cast<void*>(&own));
    EXPECT_EQ(image.planeY[1280 * 960 - 1], 0);
    camDizBufferUnlock(capture.hardwareBuffer, -1);
    DIZMemTrace::HardwareBuff::release(capture.hardwareBuffer, __FILE__, __LINE__);
}

// Each failure of the input dump or of the simulation input is said; the capture keeps its frame.
TEST_F(FaceSimulation, FailuresSayWhatWasMissing) {
    const std::vector<SimulationFault> rows = {
        {nullptr, false, 2, 0, 0, false, false, "Simulation find InputYuv error, failed!!!"},
        {"plain.yuv", false, 2, 0, 0, false, false, "simulation: Image name does not match rule! Use fbparam info!"},
        {"IMGT1_1280x960_0000x0000_90_0.yuv", false, 2, 0, 0, false, false, "fbSimulateBuffer is NULL,failed!!!"},
        {"IMGT1_320x240_0352x0248_90_0.yuv", true, 2, 0, 0, false, false, "simulation: read fail, inputpath: /data/fbdump/"},
        {"IMGT1_320x240_0352x0248_90_0.yuv", false, 2, 0, 0, true, false,
         "faceinfo pBuffer is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!!"},
        {"IMGT1_1280x960_0000x0000_90_0.yuv", false, 2, 0, 0, false, true,
         "simulation: Invalid buffersize calculated: 0"},
        {"IMGT1_320x240_0704x0248_90_0.yuv", false, 2, 0, 1, false, true,
         "faceinfo pBuffer2 is NULL, DIZ_MEM_MALLOC failed!!!"},
        {"IMGT1_320x240_0704x0248_90_0.yuv", true, 2, 0, 0, false, true, "simulation: read fail, inputpath: /data/fbdump/"},
        {nullptr, false, 1, 0, 1, false, false, "pBuffer is NULL,failed!!!"},
    };
    expectFaultLines<faceinfov1::FaceInfoDebug_t>(
        root, rows, 352 * 248 * 3, [this](faceinfov1::FaceInfoDebug_t& debug) { run(debug); },
        [this] { releaseSimulated(capture.hardwareBuffer, &own); });
}

// This generation reads its debug switches unsigned: a dumpFlag of -1 (4294967295 in the file)
// dumps the detection's frame and names the outputs after the simulation input.
TEST_F(FaceSimulation, DebugSwitchesReadUnsigned) {
    faceinfov1::FaceInfoDebug_t debug{};
    debug.detectExMode = -1;
    debug.snapOutFlag = 1;
    debug.dumpFlag = -1;
    std::snprintf(debug.currentTime, sizeof(debug.currentTime), "%s", "T7");
    std::snprintf(debug.simulationName, sizeof(debug.simulationName), "%s", "SIM");
    own.face(40, 40, 100, 120);
    run(debug);
    EXPECT_FALSE(file("/data/vendor/camera_dump/fbdump/IMGSIM_320x240_352X248_snap_out.txt").empty());
    // No attribute switch: no attribute text, whatever the face count.
    EXPECT_FALSE(std::ifstream(root.root() + "/data/vendor/camera_dump/fbdump/IMGSIM_320x240_352X248_snap_out_attr.txt"));
    EXPECT_EQ(file("/data/vendor/camera_dump/fbdump/SIM_320x240_352x248_fd-snap-out.yuv").size(), 352u * 248 * 3 / 2);
}

TEST_F(FaceSimulation, NoFileKeepsTheCaptureAndTheInputDumpNamesIt) {
    faceinfov1::FaceInfoDebug_t debug{};
    debug.fbdumpMode = 2;
    debug.detectExMode = -1;
    own.face(40, 40, 100, 120);
    run(debug);
    EXPECT_EQ(image.planeY, own.luma());
    EXPECT_EQ(capture.hardwareBuffer, static_cast<void*>(&own));
    EXPECT_EQ(factory->getFaceNum(), 1);
    // Mode 1: the input with its parameters in the name, preview rectangles drawn after it.
    debug = {};
    debug.fbdumpMode = 1;
    debug.drawRectFlag = 1;
    debug.detectExMode = -1;
    std::snprintf(debug.currentTime, sizeof(debug.currentTime), "%s", "T9");
    std::snprintf(debug.simulationName, sizeof(debug.simulationName), "%s", "SIM");
    debug.snapOutFlag = 1;
    debug.dumpFlag = 1;  // below 2: the text dumps take the call's time, not the simulation name
    preFaces[0].left = 200;
    preFaces[0].top = 40;
    preFaces[0].right = 280;
    preFaces[0].bottom = 120;
    preGender[0] = 1;
    numbers = {800, 5000, 0.37f, 1, 150, 2};  // the luma ratio in hundredths
    run(debug);
    const std::string dumped =
        file("/data/vendor/camera_dump/fbdump/IMGT9_320x240_352x248_0-800-5000-37-1-150-2_1+0200-0040-0280-0120-0001.yuv");
    EXPECT_EQ(dumped.size(), 352u * 248 * 3 / 2);
    EXPECT_FALSE(file("/data/vendor/camera_dump/fbdump/IMGT9_320x240_352X248_snap_out.txt").empty());
    EXPECT_EQ(own.luma()[40 * own.stride + 200], 255);
}

}  // namespace
