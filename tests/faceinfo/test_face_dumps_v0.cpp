// Generation 0 of the face-information dumps: a capture's input dump read back in simulation mode,
// the preview rectangles and attribute overlays, and the failures of dump and simulation, over the
// stand-in SDK.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "face_fixture.h"
#include "frame_info.h"
#include "faceinfo/v0/FaceInfoFactory.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"
#include "faceinfo/v0/utils/FaceSimulation.h"
#include "simulation_faults.h"

using namespace facetest;

namespace {

// Generation 0: a capture's input dump read back in simulation mode gives the same faces; the
// preview face of its name reaches the detector.
class FaceSimulationV0 : public ::testing::Test {
protected:
    void SetUp() override {
        root.write(root.camera("fb_model/beauty_body.bin"), "MODEL");
        root.fbDefault(2, 0, 0, 0);
        android::AlgoProcessData request;
        ASSERT_EQ(android::faceInfoLoadlib(&request), 0);
        FaceInfoParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.faceInfoMode = 18;
        p.debugLevel = 4;
        factory = std::make_unique<FaceInfoFactory>(&p);
        dizfs::mkdir("/data", 0771);
        dizfs::mkdir("/data/fbdump", 0771);
        frame.face(100, 100, 300, 340);
        frame.face(700, 200, 900, 460);
    }
    void TearDown() override {
        factory.reset();
        android::faceInfoUnLoadlib();
    }
    void run(FaceInfoDebug_t& debug) {
        capture = {};
        capture.width = frame.width;
        capture.height = frame.height;
        capture.stride = frame.stride;
        capture.scanline = frame.scanline;
        capture.preFaceNum = preFaceNum;
        capture.preFaceArray = preFaces;
        capture.preGender = preGender;
        capture.hardwareBuffer = &frame;
        capture.iso = 800;
        capture.colorTemperature = 5000;
        capture.faceLumaRatio = 0.45f;
        capture.zoomRatio = 100;
        info = frameInfo(frame, &orientation);
        factory->doProcess(&info, &capture, &debug);
    }
    FaceRoot root;
    Frame frame{1280, 960};
    int32_t orientation = 90;
    int32_t preFaceNum = 1;
    cv_face_t preFaces[10] = {};
    int32_t preGender[10] = {};
    FaceInfoParam_t capture{};
    img_info info{};
    std::unique_ptr<FaceInfoFactory> factory;
};

TEST_F(FaceSimulationV0, InputDumpReadBackGivesTheSameFaces) {
    preFaces[0].rect[0] = 120;
    preFaces[0].rect[1] = 340;
    preFaces[0].rect[2] = 560;
    preFaces[0].rect[3] = 780;
    preGender[0] = 1;
    FaceInfoDebug_t debug{};
    debug.fbdumpMode = 1;
    debug.detectExMode = -1;
    debug.snapOutFlag = 1;
    std::snprintf(debug.currentTime, sizeof(debug.currentTime), "%s", "T5");
    run(debug);
    ASSERT_EQ(factory->getFaceNum(), 2);
    std::vector<FfdFace> first(factory->getFfdResult(), factory->getFfdResult() + 2);
    const std::string name = "IMGT5_1280x960_1312x968_90-800-5000-45-0-100_1+0120-0340-0560-0780-0001.yuv";
    const std::string dumped = root.root() + "/data/vendor/camera_dump/fbdump/" + name;
    ASSERT_EQ(::rename(dumped.c_str(), (root.root() + "/data/fbdump/" + name).c_str()), 0) << dumped;
    std::ifstream snap(root.root() + "/data/vendor/camera_dump/fbdump/IMGT5_1280x960_1312X968_snap_out.txt");
    std::string line;
    std::getline(snap, line);
    EXPECT_EQ(line, "2 0 0 0");

    // Simulation of that file on a capture of another frame.
    std::memset(frame.luma(), 90, static_cast<size_t>(frame.stride) * frame.scanline);
    std::memset(preFaces, 0, sizeof(preFaces));
    debug.fbdumpMode = 2;
    standin_journal_clear("libstface_fd_api");
    LogCapture log;
    run(debug);
    const std::vector<Said> said = objectLines(log);
    EXPECT_EQ(countSaid(said, "inputYuvName:" + name + ", inputpath:/data/fbdump/" + name), 1u);
    EXPECT_EQ(countSaid(said, "simulation: mPreFaceNum:1"), 1u);
    EXPECT_EQ(countSaid(said, "simulation: PreFace:[0]:[120,340,560,780], preGender: 1"), 1u);
    EXPECT_EQ(countContaining(journal("libstface_fd_api"), "preview face 0 [120, 340, 560, 780]"), 1);
    EXPECT_STREQ(debug.simulationName, "IMGT5");
    EXPECT_EQ(debug.deviceOrientation, 90);
    ASSERT_EQ(factory->getFaceNum(), 2);
    EXPECT_EQ(std::memcmp(first.data(), factory->getFfdResult(), 2 * sizeof(FfdFace)), 0);
    ASSERT_NE(capture.hardwareBuffer, static_cast<void*>(&frame));
    camDizBufferUnlock(capture.hardwareBuffer, -1);
    EXPECT_EQ(DIZMemTrace::HardwareBuff::release(capture.hardwareBuffer, __FILE__, __LINE__), 0);
}


// With the rectangle switch, every preview face of the name is drawn into the frame before the
// second dump: both rectangles are in it, neither in the first.
TEST_F(FaceSimulationV0, InputDumpDrawsEveryPreviewRectangle) {
    const int rects[2][4] = {{120, 500, 400, 700}, {1000, 600, 1200, 900}};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(preFaces[i].rect, rects[i], sizeof(rects[i]));
        preGender[i] = i;
    }
    preFaceNum = 2;
    FaceInfoDebug_t debug{};
    debug.fbdumpMode = 1;
    debug.drawRectFlag = 1;
    debug.detectExMode = -1;
    std::snprintf(debug.currentTime, sizeof(debug.currentTime), "%s", "T6");
    run(debug);
    const std::string dir = root.root() + "/data/vendor/camera_dump/fbdump/";
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string input =
        read(dir + "IMGT6_1280x960_1312x968_90-800-5000-45-0-100_2+0120-0500-0400-0700-0000+1000-0600-1200-0900-0001.yuv");
    const std::string drawn = read(dir + "IMGT6_1280x960_1312x968_90_fd-preRect-out.yuv");
    ASSERT_EQ(input.size(), 1312u * 968 * 3 / 2);
    ASSERT_EQ(drawn.size(), input.size());
    for (const auto& r : rects) {
        SCOPED_TRACE(r[0]);
        const size_t topEdge = static_cast<size_t>(r[1]) * 1312 + (r[0] + r[2]) / 2;
        EXPECT_NE(static_cast<uint8_t>(input[topEdge]), 255);
        EXPECT_EQ(static_cast<uint8_t>(drawn[topEdge]), 255);
        // A frame 6 wide in 2 x 2 blocks: rows top..top+5 and bottom-4..bottom-1, columns
        // left..left+5 and right-4..right-1 (the edges here are multiples of 4).
        const int midX = (r[0] + r[2]) / 2, midY = (r[1] + r[3]) / 2;
        auto at = [&](const std::string& image, int x, int y) {
            return static_cast<uint8_t>(image[static_cast<size_t>(y) * 1312 + static_cast<size_t>(x)]);
        };
        for (int d = 0; d < 7; ++d) {
            SCOPED_TRACE(d);
            const bool near = d < 6;
            EXPECT_EQ(at(drawn, midX, r[1] + d) == 255, near);
            EXPECT_EQ(at(drawn, r[0] + d, midY) == 255, near);
            EXPECT_EQ(at(drawn, midX, r[3] - 1 - d) == 255, d < 4);
            EXPECT_EQ(at(drawn, r[2] - 1 - d, midY) == 255, d < 4);
            EXPECT_NE(at(input, midX, r[1] + d), 255);
        }
    }
}

// The attribute text holds age, gender, skin luma and skin type in this order; the point overlay
// draws the 296 landmark slots of each face, refusing those out of the image.
TEST_F(FaceSimulationV0, AttributeTextAndLandmarkOverlay) {
    root.writeControl("libstface_fd_api", R"({"attr0_age": 31, "attr0_skin_type": 3, "attr1_skin_type": 4})");
    FaceInfoDebug_t debug{};
    debug.detectExMode = -1;
    debug.drawAttrFlag = 1;
    debug.drawRectFlag = 1;
    std::snprintf(debug.currentTime, sizeof(debug.currentTime), "%s", "T8");
    LogCapture log;
    run(debug);
    ASSERT_EQ(factory->getFaceNum(), 2);
    const int32_t* a = factory->getAttrResult();
    ASSERT_EQ(a[kAttrSkinLuma], kMarker);
    ASSERT_EQ(a[kAttrSkinType], 3);
    std::ifstream in(root.root() + "/data/vendor/camera_dump/fbdump/IMGT8_1280x960_1312X968_snap_out_attr.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u + 2 * 13);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"2", "31", std::to_string(a[kAttrGender]), "201", "3"}));
    EXPECT_EQ(lines[13 + 4], "4");  // the second face's skin type
    // In the frame, 13 lines a face, one every scanline / 50 rows at a tenth of the stride: the
    // second face's last line is drawn, and nothing below it.
    const int step = frame.scanline / 50;
    const int left = static_cast<int>(frame.stride * 0.1);
    auto drawn = [&](int top, int bottom) {
        size_t n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < left + 8 * 12; ++x) n += frame.luma()[static_cast<size_t>(y) * frame.stride + x] != kBackground;
        return n;
    };
    EXPECT_GT(drawn(26 * step, 26 * step + 16), 0u);
    EXPECT_EQ(drawn(27 * step, frame.height), 0u);
    size_t outside = 0;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < kFaceLandmarkSlots; ++k) {
            const FfdPoint& pt = factory->getFfdResult()[i].points[k];
            outside += pt.x - 3 < 0 || pt.y - 3 < 0 || pt.x + 3 > frame.stride || pt.y + 3 > frame.scanline;
        }
    size_t refused = 0;
    for (const LogLine& l : log.take()) refused += l.text.find("[drawPoint_FD][63]: point out of image!") != std::string::npos;
    EXPECT_EQ(refused, outside);
}

// The frame after detection is named after the capture's time for a dumpFlag of 1 and after the
// simulation input above 1, as the result text is.
TEST_F(FaceSimulationV0, DetectionFrameAndTextNamedByTheDumpSwitch) {
    struct Row {
        int32_t dumpFlag;
        const char* frameName;
        const char* textName;
    } const rows[] = {
        {1, "IMGT4_1280x960_1312x968_fd-snap-out.yuv", "IMGT4_1280x960_1312X968_snap_out.txt"},
        {2, "SIM_1280x960_1312x968_fd-snap-out.yuv", "IMGSIM_1280x960_1312X968_snap_out.txt"},
    };
    const std::string dir = root.root() + "/data/vendor/camera_dump/fbdump/";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dumpFlag);
        FaceInfoDebug_t debug{};
        debug.detectExMode = -1;
        debug.snapOutFlag = 1;
        debug.dumpFlag = row.dumpFlag;
        std::snprintf(debug.currentTime, sizeof(debug.currentTime), "%s", "T4");
        std::snprintf(debug.simulationName, sizeof(debug.simulationName), "%s", "SIM");
        run(debug);
        ASSERT_EQ(factory->getFaceNum(), 2);
        std::ifstream dumped(dir + row.frameName, std::ios::binary | std::ios::ate);
        ASSERT_TRUE(dumped.good()) << row.frameName;
        EXPECT_EQ(static_cast<size_t>(dumped.tellg()), 1312u * 968 * 3 / 2);
        std::ifstream text(dir + row.textName);
        std::string first;
        std::getline(text, first);
        EXPECT_EQ(first, "2 0 0 0") << row.textName;
        std::remove((dir + row.frameName).c_str());
        std::remove((dir + row.textName).c_str());
    }
}

// A simulation name's leading field gives the simulation name, of at most 127 characters.
TEST(SimulationName, LeadingFieldKeepsAtMost127Characters) {
    for (size_t length : {size_t{1}, size_t{127}, size_t{128}, size_t{200}}) {
        SCOPED_TRACE(length);
        const std::string first(length, 'S');
        const faceinfo::SimulationName s = faceinfo::parseSimulationName((first + "_1280x960_1312x0968_90_0.yuv").c_str());
        ASSERT_TRUE(s.matched);
        EXPECT_EQ(std::string(s.prefix), first.substr(0, 127));
        EXPECT_EQ(s.width, 1280);
        EXPECT_EQ(s.scanline, 968);
    }
}

// Each failure of the input dump or of the simulation input is said; the capture keeps its frame.
TEST_F(FaceSimulationV0, FailuresSayWhatWasMissing) {
    const std::vector<SimulationFault> rows = {
        {nullptr, false, 2, 0, 0, false, false, "Simulation find InputYuv error, failed!!!"},
        {"plain.yuv", false, 2, 0, 0, false, false, "simulation: Image name does not match rule! Use fbparam info!"},
        {"IMGT1_1280x960_0000x0000_90_0.yuv", false, 2, 0, 0, false, false, "fbSimulateBuffer is NULL,failed!!!"},
        {"IMGT1_1280x960_1312x0968_90_0.yuv", true, 2, 0, 0, false, false,
         "simulation: read fail, inputpath: /data/fbdump/"},
        {"IMGT1_1280x960_1312x0968_90_0.yuv", false, 2, 0, 0, true, false,
         "faceinfo pBuffer is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!!"},
        {nullptr, false, 1, 0, 1, false, false, "pBuffer is NULL,failed!!!"},
        {nullptr, false, 1, 1, 2, false, false, "pBuffer_rect is NULL,failed!!!"},
    };
    expectFaultLines<FaceInfoDebug_t>(
        root, rows, 1312 * 968 * 3 / 2, [this](FaceInfoDebug_t& debug) { run(debug); },
        [this] { releaseSimulated(capture.hardwareBuffer, &frame); });
}

}  // namespace
