// Fisheye capture: the stand-in's warp then the centred square, a failing library still giving
// the square, the init record, the object's two sides and the scheduler's figures.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "OwnProcess.h"
#include "StandinJournal.h"
#include "fisheye/AlgoFisheye.h"
#include "fisheye/VimoFisheye.h"
#include "standin_fisheye.h"
#include "standin_root.h"

namespace {

// The journal, the control files and the handle count are keyed by the name without its suffix;
// kFile is the name on disk, used to remove or swap the library.
constexpr const char* kLib = "libalgoFisheye";
constexpr const char* kFile = "libalgoFisheye.so";

// A copy of the image as read back after a capture. The size comes from the locked buffer, so a
// cut to the square shows here as well as in the pixels.
struct Frame {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> y, vu;  // packed rows
};

// Neighbours differ by 7 across and 3 down, so a cut that is one pixel off changes the values. A
// frame cut at x 6 starts with 6 * 7 = 42.
uint8_t lumaAt(int x, int y) { return uint8_t((x * 7 + y * 3) & 0xff); }

// Gives each test a fresh library root, an empty request and metadata with a known sensor size. A
// test fills the request with image(), registers, processes, and compares frame() with expected().
// The registered object and the time figures are shared by the process, so TearDown unregisters
// and then checks that no buffer or library handle is left over.
class FisheyeTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // The tests read log lines back, so the fisheye tag is switched on at each of these
        // levels.
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_FISHEYE.id;
        // Assigning over a live root would build the new one first and destroy the old one after
        // it, which would undo the new setting.
        root.reset();  // the old root's teardown clears the runtime's root
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        // A baseline rather than zero: TearDown then blames this test just for the buffers it
        // added itself.
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        request = std::make_unique<android::AlgoProcessData>();
        staticMeta = allocate_camera_metadata(4, 64);
        // Left, top, width and height. The non-zero origin would show up if the init took the far
        // corner, or the origin itself, for the sensor size.
        const int32_t active[4] = {8, 4, 4000, 3000};
        add_camera_metadata_entry(staticMeta, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active, 4);
        request->staticMetadata = staticMeta;
    }
    // The order matters: the object lets go of its library handle first, then the request goes,
    // before the metadata it points at is freed and before the buffers are counted.
    void TearDown() override {
        android::fisheyeUnregister(nullptr);
        request.reset();
        free_camera_metadata(staticMeta);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kLib), 0);
        g_PropEnableFlag = false;
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }

    // Allocates the first input buffer and writes the known pattern. Rows are addressed through
    // rowStride because a buffer may pad them beyond the width.
    void image(uint32_t format, uint32_t w, uint32_t h) {
        request->frameNum = 1;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &request->dizInputBuff[0].imageBuffer, 0x20003), 0);
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        for (uint32_t r = 0; r < h; ++r)
            for (uint32_t x = 0; x < w; ++x) static_cast<uint8_t*>(v.planes[0].data)[r * v.planes[0].rowStride + x] = lumaAt(x, r);
        for (uint32_t r = 0; r < h / 2; ++r)
            for (uint32_t x = 0; x < w; ++x)
                static_cast<uint8_t*>(v.planes[1].data)[r * v.planes[1].rowStride + x] = uint8_t(x + 2 * r);
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
    }
    // Takes the size from the lock and copies width bytes from each row, leaving the padding out
    // so that the result can be compared with expected() byte for byte.
    Frame frame() {
        Frame f;
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        f.width = v.width;
        f.height = v.height;
        for (uint32_t r = 0; r < v.height; ++r) {
            const auto* row = static_cast<const uint8_t*>(v.planes[0].data) + r * v.planes[0].rowStride;
            f.y.insert(f.y.end(), row, row + v.width);
        }
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        return f;
    }
    // The luma the capture must give: the source pattern, warped (or not), cut to the square.
    static std::vector<uint8_t> expected(int w, int h, bool warped, const android::RectangleCoordinate& sq) {
        std::vector<uint8_t> out;
        for (uint32_t r = 0; r < sq.height; ++r)
            for (uint32_t c = 0; c < sq.width; ++c) {
                // The square's own position is first moved back into full-frame coordinates,
                // because the warp runs on the whole frame and the cut comes after it.
                int x = int(sq.x + c), y = int(sq.y + r), sx = x, sy = y;
                // The coefficient goes through float as in the library's record, which shows
                // 1.20000005; a double 1.2 could round to another source pixel.
                if (warped) standin_fisheye::source(x, y, w, h, double(1.2f), 1.0, &sx, &sy);
                out.push_back(lumaAt(sx, sy));
            }
        return out;
    }

    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    // Owned by the fixture and freed in TearDown; each request just borrows it.
    camera_metadata* staticMeta = nullptr;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
};

TEST_F(FisheyeTest, WarpedFrameIsCutToItsCentredSquare) {
    struct Case {
        uint32_t w, h;
        android::RectangleCoordinate square;
    };
    // The side is the shorter dimension and the spare length is halved, rounding down: 80 - 60
    // leaves 10 on the left, and 81 - 60 = 21 leaves 10 at the top.
    const Case cases[] = {
        {80, 60, {10, 0, 60, 60}},
        {60, 81, {0, 10, 60, 60}},
        {64, 64, {0, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        request = std::make_unique<android::AlgoProcessData>();
        request->staticMetadata = staticMeta;
        image(DIZ_FMT_NV21, c.w, c.h);
        const android::RectangleCoordinate sq = android::fisheye::centredSquare(c.w, c.h);
        EXPECT_EQ(sq.x, c.square.x);
        EXPECT_EQ(sq.y, c.square.y);
        EXPECT_EQ(sq.width, c.square.width);
        ASSERT_EQ(android::fisheyeRegister(request.get()), 0);
        standintest::KeptLog log;
        EXPECT_EQ(android::fisheyeProcess(request.get()), 0);
        // The logged time is the same figure that lastRunMs() keeps for the next get-info call, so
        // it has to be read after the capture.
        EXPECT_EQ(log.at("INFO", "fisheye snapshot process_time " + std::to_string(android::fisheye::lastRunMs()) + " ms"),
                  1u);
        EXPECT_EQ(log.at("ERROR", "", false), 0u) << "a library that succeeds logs no error";
        for (const char* line : {"fisheyeProcess E", "fisheyeProcess X"}) EXPECT_EQ(log.at("INFO", line), 1u) << line;
        const Frame f = frame();
        EXPECT_EQ(f.width, c.square.width);
        EXPECT_EQ(f.height, c.square.height);
        EXPECT_EQ(f.y, expected(int(c.w), int(c.h), true, c.square));
        // The library is handed the full frame size, which shows that the warp came before the
        // cut.
        EXPECT_TRUE(standintest::journalHas(kLib, "warp " + std::to_string(c.w) + "x" + std::to_string(c.h)));
        android::fisheyeUnregister(request.get());
    }
    EXPECT_EQ(android::fisheye::centredSquare(4000, 3000).x, 500u);
    EXPECT_EQ(android::fisheye::centredSquare(3000, 4001).y, 500u);
}

// Each case breaks one step, from loading to processing. The object is tried alone first for its
// exact status, then the capture path, which answers 0 in spite of the failure and still cuts the
// frame.
TEST_F(FisheyeTest, LibraryFailuresStillGiveTheUnwarpedSquareAndRetryInit) {
    struct Case {
        const char* variant;  // null: the library is missing; "" the staged one with control
        const char* control;
        const char* line;
        long handles;  // library handles held after the captures
        int initStatus;  // the object's init: the failed step's status
    };
    const Case cases[] = {
        {nullptr, nullptr, "load algoAPI fail: 1", 0, 1},
        {"fisheye-notable", nullptr, "load algoAPI fail: 1", 0, 1},
        {"", R"({"fail_init": -3})", "initAlgo fail: 1", 0, 1},  // no instance: the adapter answers 1
        {"", R"({"status": {"setInitParameters": 5}})", "setParameters fail: 5", 0, 5},
        {"", R"({"fail_process": -4})", "processImage fail.", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        root.reset();  // the old root's teardown clears the runtime's root
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        // Null removes the library file, a name swaps in that variant, and an empty name keeps the
        // staged file for the control text to steer.
        if (c.variant == nullptr)
            ::remove(root->lib64(kFile).c_str());
        else if (c.variant[0] != '\0')
            root->useVariant(c.variant, kFile);
        if (c.control != nullptr) root->writeControl(kLib, c.control);
        {
            // The scope ends this object before the captures, so the handle count further down
            // belongs to the registered object alone.
            android::AlgoFisheye object(static_cast<android::ProcessAlgoType>(1));
            EXPECT_EQ(object.init(42, 30, APSRECT{0, 0, 400, 300}), c.initStatus);
            EXPECT_EQ(object.initialised(), c.initStatus == 0);
            object.uninit();
        }
        request = std::make_unique<android::AlgoProcessData>();
        request->staticMetadata = staticMeta;
        image(DIZ_FMT_NV21, 42, 30);
        ASSERT_EQ(android::fisheyeRegister(request.get()), 0);
        // The log starts anew for each capture, so the line has to appear both times: a failed
        // init is tried again on the next frame. When just the processing fails, the init stands
        // and its one handle is kept.
        for (int capture = 0; capture < 2; ++capture) {
            standintest::KeptLog log;
            EXPECT_EQ(android::fisheyeProcess(request.get()), 0);
            EXPECT_TRUE(log.has(c.line));
        }
        // A failed init releases the handle it made.
        EXPECT_EQ(standin_handle_count(kLib), c.handles);
        // The first capture cut the 42x30 frame at x 6; the second kept the 30x30 square.
        EXPECT_EQ(frame().y, expected(42, 30, false, {6, 0, 30, 30}));
        android::fisheyeUnregister(request.get());
        // Unregister releases the handle that the process failure case still holds.
        EXPECT_EQ(standin_handle_count(kLib), 0);
    }
}

// Walks one request through the refusals in order, sharing one log. A count of 1 therefore means
// that no earlier step wrote the line, and a missing line holds for all the steps so far.
TEST_F(FisheyeTest, OtherFormatsAndMissingStateAreRefused) {
    image(DIZ_FMT_YCBCR_420_888, 40, 30);
    standintest::KeptLog log;
    // Nothing is registered yet, so this answers -1 for the missing object even though the frame's
    // format is wrong too.
    EXPECT_EQ(android::fisheyeProcess(request.get()), -1);
    EXPECT_TRUE(log.has("gAlgofisheyePtr is not new"));
    EXPECT_EQ(android::fisheyeRegister(nullptr), -22);
    EXPECT_TRUE(log.has("input pParam is NULL"));
    EXPECT_EQ(android::fisheyeProcess(nullptr), -22);
    EXPECT_EQ(log.at("ERROR", "input pParam in NULL"), 1u);
    EXPECT_EQ(android::fisheyeInit(request.get()), -1);
    EXPECT_EQ(log.at("ERROR", "not Register"), 1u);
    ASSERT_EQ(android::fisheyeRegister(request.get()), 0);
    // A second register keeps the object already there, so the pointer must not change.
    android::AlgoFisheye* first = android::gAlgoFisheyePtr;
    ASSERT_EQ(android::fisheyeRegister(request.get()), 0);
    EXPECT_EQ(android::gAlgoFisheyePtr, first);
    EXPECT_EQ(android::fisheyeProcess(request.get()), -22);
    EXPECT_TRUE(log.has("image format need DIZ_BUFFER_FORMAT_NV21"));
    // A refused format leaves the frame whole: still 40 wide, neither warped nor cut to 30x30.
    const Frame f = frame();
    EXPECT_EQ(f.width, 40u);
    EXPECT_EQ(f.y, expected(40, 30, false, {0, 0, 40, 30}));
    EXPECT_FALSE(standintest::journalHas(kLib, "warp"));
    // No frame to lock: a general failure, nothing processed or timed.
    void* held = request->dizInputBuff[0].imageBuffer;
    // The buffer is set aside and put back afterwards, so that the request still holds it when it
    // is released.
    request->dizInputBuff[0].imageBuffer = nullptr;
    EXPECT_EQ(android::fisheyeProcess(request.get()), -1);
    EXPECT_EQ(log.at("ERROR", "lock input buffer failed"), 1u);
    EXPECT_FALSE(log.has("fisheye snapshot process_time"));
    EXPECT_FALSE(standintest::journalHas(kLib, "warp"));
    request->dizInputBuff[0].imageBuffer = held;
    // No active array: init fails, the square is still cut.
    request->staticMetadata = nullptr;
    android::fisheyeUnregister(request.get());
    request = std::make_unique<android::AlgoProcessData>();
    image(DIZ_FMT_NV21, 42, 30);
    ASSERT_EQ(android::fisheyeRegister(request.get()), 0);
    EXPECT_EQ(android::fisheyeProcess(request.get()), 0);
    EXPECT_TRUE(log.has("GetMetaData 'android.sensor.info.activeArraySize' failed"));
    EXPECT_EQ(frame().y, expected(42, 30, false, {6, 0, 30, 30}));
    android::fisheyeUnregister(request.get());
    EXPECT_TRUE(log.has("reset the gAlgoFisheyePtr = nullptr"));
    // The second unregister finds no object and just logs that, which is why TearDown may call it
    // again.
    android::fisheyeUnregister(request.get());
    EXPECT_TRUE(log.has("gAlgoFisheyePtr == null"));
}

// The properties are set for both rounds and the switch alone decides whether they count. Off, the
// built-in values reach the library; on, the properties replace them. The sensor size comes from
// the active array and the processMode of 1 from the capture side in both.
TEST_F(FisheyeTest, InitRecordFromDefaultsOrDebugProperties) {
    struct Case {
        bool debug;
        const char* record;
        bool coefficientLine;
        const char* level;
    };
    property_set("vendor.camera.Fisheye.forward", "2");
    property_set("vendor.camera.Fisheye.backward", "3");
    property_set("vendor.camera.Fisheye.k1", "0.3");
    property_set("vendor.camera.Fisheye.k2", "0.5");
    property_set("vendor.camera.Fisheye.loglevel", "6");
    const Case cases[] = {
        {false,
         "init f=1781 width=40 height=30 sensorWidth=4000 sensorHeight=3000 processMode=1 forwardType=6 backward=15 "
         "k1=1.20000005 k2=1",
         true, "setLogStatus(4)"},
        {true,
         "init f=1781 width=40 height=30 sensorWidth=4000 sensorHeight=3000 processMode=1 forwardType=2 backward=3 "
         "k1=0.300000012 k2=0.5",
         false, "setLogStatus(6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        g_PropEnableFlag = c.debug;
        request = std::make_unique<android::AlgoProcessData>();
        request->staticMetadata = staticMeta;
        image(DIZ_FMT_NV21, 40, 30);
        // Without this the second round could match a line that the first one wrote.
        standin_journal_clear(kLib);
        standintest::KeptLog log;
        ASSERT_EQ(android::fisheyeRegister(request.get()), 0);
        EXPECT_EQ(android::fisheyeProcess(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(kLib, c.record)) << testing::PrintToString(standintest::journal(kLib));
        EXPECT_TRUE(standintest::journalHas(kLib, c.level));
        EXPECT_EQ(log.has("k1:1.200000, k2:1.000000"), c.coefficientLine);
        android::fisheyeUnregister(request.get());
    }
    // Properties outlast the test, so they are blanked for whatever runs next in this process.
    property_set("vendor.camera.Fisheye.forward", "");
    property_set("vendor.camera.Fisheye.backward", "");
    property_set("vendor.camera.Fisheye.k1", "");
    property_set("vendor.camera.Fisheye.k2", "");
    property_set("vendor.camera.Fisheye.loglevel", "");
}

// The side picks the name used in the log and is passed on as processMode. A side of 7 has an
// empty name but still initialises.
TEST_F(FisheyeTest, ObjectSidesAndUninitBypass) {
    struct Case {
        int type;
        const char* name;
    };
    for (const Case& c : {Case{0, "Preview"}, Case{1, "Capture"}, Case{7, ""}}) {
        android::AlgoFisheye object(static_cast<android::ProcessAlgoType>(c.type));
        EXPECT_EQ(object.name(), c.name);
        standintest::KeptLog log;
        // Releasing an object that was never initialised succeeds and does nothing but log.
        EXPECT_EQ(object.uninit(), 0);
        EXPECT_TRUE(log.has("uninit bypass"));
        DizBufferPlanes planes;
        android::AlgoFisheyeProcessParam zero{};
        // A real parameter is passed, so the -1 can only mean the missing init; after init, a null
        // parameter gives -22 instead.
        EXPECT_EQ(object.process(&planes, -1, &zero), -1);
        ASSERT_EQ(object.init(40, 30, APSRECT{0, 0, 400, 300}), 0);
        EXPECT_EQ(log.at("INFO", std::string(c.name) + "::init E"), 1u) << "named by its side";
        EXPECT_EQ(object.process(&planes, -1, nullptr), -22);
        EXPECT_TRUE(standintest::journalHas(kLib, "processMode=" + std::to_string(c.type)));
        EXPECT_EQ(object.uninit(), 0);
        EXPECT_FALSE(object.initialised());
    }
    // A refused release is logged; the object is uninitialised all the same.
    android::AlgoFisheye object(static_cast<android::ProcessAlgoType>(1));
    ASSERT_EQ(object.init(40, 30, APSRECT{0, 0, 400, 300}), 0);
    // Written after the init has succeeded, so that the release is the one step to fail.
    root->writeControl(kLib, R"({"status": {"releaseHandle": -2}})");
    standintest::KeptLog log;
    EXPECT_EQ(object.uninit(), 0);
    EXPECT_EQ(log.at("ERROR", "uninitAlog fail.\n"), 1u);
    EXPECT_FALSE(object.initialised());
    root->removeControl(kLib);
    // The refused release left one handle behind. It is dropped here, or the handle count in
    // TearDown would not be zero.
    EXPECT_EQ(standin_handles_release(kLib), 1);
}

// Both accessors return references to figures shared by the process, so the test can set them
// directly. Each call stores the mean as the new estimate: 480 and 480 stay at 480, then 480 and
// 200 give 340.
TEST_F(FisheyeTest, GetInfoAveragesTheLastRunAndSizesTheMemory) {
    android::fisheye::timeEstimate() = 480;
    android::fisheye::lastRunMs() = 480;
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    EXPECT_EQ(android::fisheyeGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 480);
    EXPECT_EQ(info.runTimeMemSize, 44);
    android::fisheye::lastRunMs() = 200;
    // 4096x4096 is 16777216 pixels, one past the last size reported, so the 9 put in beforehand
    // has to survive.
    info.width = info.height = 4096;
    info.runTimeMemSize = 9;
    EXPECT_EQ(android::fisheyeGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 340);
    EXPECT_EQ(info.runTimeMemSize, 9);
    info.width = 4095;  // 16777215 pixels, the last size reported
    info.height = 4097;
    EXPECT_EQ(android::fisheyeGetInfoFunc(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 57);
    // Null is accepted with 0, as in the filter's get-info.
    EXPECT_EQ(android::fisheyeGetInfoFunc(nullptr), 0);
    // Puts the figures back so that later tests don't start from this test's averages.
    android::fisheye::timeEstimate() = 480;
    android::fisheye::lastRunMs() = 480;
}

// The estimate the library loads with: a first run of odd length halves toward it.
TEST(FisheyeLoad, EstimateAtLoad) {
    // Other tests write the estimate, so a separate process is needed to see the value set at
    // load. 480 + 201 = 681 halves to 340, the odd millisecond dropped.
    expectInOwnProcess([] {
        android::fisheye::lastRunMs() = 201;
        android::AlgoInfoData info;
        android::fisheyeGetInfoFunc(&info);
        return info.processTimeEstimate == (480 + 201) / 2;
    });
}

}  // namespace
