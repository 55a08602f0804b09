// Remosaic: the vendor chosen per camera id, the four-cell frame reordered into Bayer in a new
// frame 0 (RAW16 and RAW10 either way), the engine kept for its first size, the records handed
// to the engine, the parameter keys written, and each failure keeping frame 0.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <system/camera_metadata.h>

#include "ArcImageTest.h"
#include "DIZCmdThread.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "remosaic/VimoRemosaic.h"
#include "remosaic/samsung/samRemosaic.h"

namespace {

using android::RemosaicJsonParams;
namespace rm = android::remosaic;

// The name without suffix keys the engine's journal, records and control text; the name with
// suffix is used only where a test swaps the library file itself.
constexpr const char* kRmLib = "libremosaic_wrapper";
constexpr const char* kRmFile = "libremosaic_wrapper.so";
constexpr const char* kRmKey = "com.tavro.diz.params.remosaic_init_config";
// Both sides are multiples of 4, so the frame holds whole 4 x 4 tiles and each RAW10 row holds
// whole groups of four samples. The 128 positions also stay below the step of 300 between colours
// in quadSample, which colourOf relies on.
constexpr uint32_t kRmW = 16, kRmH = 8;

// Colour of a four-cell position: 0 R, 1 G, 2 B (2 x 2 blocks R G / G B in each 4 x 4 tile).
int quadColour(uint32_t x, uint32_t y) {
    // The two quarters on the diagonal are R and B, the other two G. Position (2, 0) is right but
    // not low, so it gives 1; (2, 2) is both and gives 2.
    const bool right = (x % 4) >= 2, low = (y % 4) >= 2;
    return right == low ? (right ? 2 : 0) : 1;
}
int bayerColour(uint32_t x, uint32_t y) { return (x % 2 == 0 && y % 2 == 0) ? 0 : (x % 2 == 1 && y % 2 == 1) ? 2 : 1; }
// Sample values that tell colour and position apart (all below 1024).
uint16_t quadSample(uint32_t x, uint32_t y) { return uint16_t(quadColour(x, y) * 300 + y * kRmW + x); }
// Integer division drops the position part, since y * 16 + x is at most 127 in a 16 x 8 frame.
// Sample (2, 0) is 302 and gives 1; the largest, 727 at (15, 7), gives 2.
int colourOf(uint16_t v) { return v / 300; }

uint32_t formatOf(void* b) {
    DizHostBufferLayout l{};
    DizHostBuffers::layout(b, &l);
    return l.format;
}

// RAW16 is read low byte first. RAW10 packs four samples in five bytes: bytes 0 to 3 hold the
// upper eight bits of each, byte 4 the lower two bits of all four, the first sample in its lowest
// bits. Sample x = 5 thus comes from byte 6 and from bits 2 and 3 of byte 9.
uint16_t readPixel(void* b, uint32_t x, uint32_t y) {
    const uint8_t* row = DizHostBuffers::planeRow(b, 0, y);
    if (formatOf(b) == DIZ_FMT_RAW16) return uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
    const uint8_t* g = row + (x / 4) * 5;
    return uint16_t((g[x % 4] << 2) | ((g[4] >> (2 * (x % 4))) & 3));
}

// Inverse of readPixel; the format comes from the buffer, so callers use one call for both
// layouts.
void writePixel(void* b, uint32_t x, uint32_t y, uint16_t v) {
    uint8_t* row = DizHostBuffers::planeRow(b, 0, y);
    if (formatOf(b) == DIZ_FMT_RAW16) {
        row[2 * x] = uint8_t(v);
        row[2 * x + 1] = uint8_t(v >> 8);
        return;
    }
    uint8_t* g = row + (x / 4) * 5;
    const int k = int(x % 4);
    g[k] = uint8_t(v >> 2);
    // The fifth byte is shared by four samples, so only this sample's two bits are replaced and
    // pixels can be written in any order. Writing 302 at x = 2 stores 75 in byte 2 and the value 2
    // in bits 4 and 5; reading gives 75 * 4 + 2 = 302.
    g[4] = uint8_t((g[4] & ~(3 << (2 * k))) | ((v & 3) << (2 * k)));
}

// Holds a configuration in which camera 0 runs through the engine without error. Each test changes
// one part of it, in p, the metadata or the engine's control text, and then registers, because the
// parameters and the calibration are picked up at register time and frame 0 at process time.
class RemosaicTest : public arcimagetest::StepTest {
protected:
    RemosaicTest() : StepTest(kRmLib) {}
    // The order matters: the tags are registered before the map is filled from them, and the map
    // is filled before calibration() and frameMeta() write entries through it.
    void SetUp() override {
        StepTest::SetUp();
        for (const char* t : {"com.tavro.fcell.crosstalk.data", "com.tavro.fcell.otp.data"})
            android::DIZVendorTags::registerTag(t, TYPE_BYTE);
        for (const char* t : {"com.tavro.fcell.awb.gain", "com.tavro.fcell.af.pos", "com.tavro.fcell.ae.gain"})
            android::DIZVendorTags::registerTag(t, TYPE_INT32);
        android::DIZVendorTags::fillVendorTagMap(tags);
        request->vendorTagMap = &tags;
        request->frameNum = 1;  // frame 0 owns its metadata
        calibration(rm::kCrosstalkBytes, rm::kOtpBytes);
        frameMeta();
        // Vendor 1 for camera 0; sizes, crop, engine values; the thread's own core set.
        p = RemosaicJsonParams();
        // The table is grouped by setting, with one entry per camera in each group. Entry 0 is the
        // vendor of camera 0, and entry 1 that of camera 1.
        p.v[0] = 1;
        p.v[15] = 12, p.v[16] = 6;
        // Camera 0's four engine values sit five entries apart, at 25, 30, 35 and 40. They become
        // 10, 11, 12 and 13, so a mixed-up order shows in the init record.
        for (int k = 0; k < 4; ++k) p.v[25 + 5 * k] = 10 + k;
        p.v[45] = 0, p.v[50] = 0;
        // Asking for the set the thread already has means process has no reason to bind it;
        // CoreSetChangedForTheRunAndRestored covers the other case.
        p.v[55] = android::DIZCmdThread::getCpuCores();
        p.v[56] = 1;
        setParams(57);
    }
    // The request points at staticMeta without being given ownership, so the block is freed here,
    // after the base has finished. The parameter key lives in the parser's shared store and would
    // otherwise carry over into the next test.
    void TearDown() override {
        StepTest::TearDown();
        if (staticMeta != nullptr) free_camera_metadata(staticMeta);
        DIZJsonParser::removeJsonValue(kRmKey);
    }
    // The entry's unregister follows the vendor chosen at register, so tests that registered the
    // engine directly need the second call.
    void unregisterAll() override {
        android::remosaicUnregister(request.get());
        android::samRemosaicUnregister(request.get());
    }
    // Stores the first count values of p, where 57 is the full table and a smaller count makes it
    // too short. Changes to p have no effect until this is called and a register follows.
    void setParams(size_t count) {
        DIZJsonParser::setJsonInts(kRmKey, std::vector<int32_t>(p.v, p.v + count));
    }
    // Rebuilds the static metadata with blocks of the given sizes, a size of 0 leaving the tag
    // out. The old block is freed first and the request is pointed at the new one, so a pointer
    // taken earlier is no longer valid. The fill values 7 and 9 tell the two blocks apart in the
    // engine's journal.
    void calibration(size_t crosstalk, size_t otp) {
        if (staticMeta != nullptr) free_camera_metadata(staticMeta);
        staticMeta = allocate_camera_metadata(4, 60000);
        std::vector<uint8_t> a(crosstalk, 7), b(otp, 9);
        if (crosstalk > 0)
            android::DIZMetadata::setMetadata(staticMeta, tags, "com.tavro.fcell.crosstalk.data", a.data(), int(a.size()));
        if (otp > 0)
            android::DIZMetadata::setMetadata(staticMeta, tags, "com.tavro.fcell.otp.data", b.data(), int(b.size()));
        request->staticMetadata = staticMeta;
    }
    void frameMeta() {
        camera_metadata_t* m = allocate_camera_metadata(4, 64);
        // The first and last white balance gains have bits above the low 16, so the param record
        // shows whether they are cut off: 0x10400 must arrive as 0x400.
        const int32_t awb[4] = {0x10400, 0x200, 0x300, 0x20500}, af = 321, ae[2] = {3, 5};
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.fcell.awb.gain", awb, 4);
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.fcell.af.pos", &af, 1);
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.fcell.ae.gain", ae, 2);
        // The request gets a copyMetadata block, which a test can free through DIZMemTrace; the
        // plain block is only scratch and goes back to the metadata library.
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    // Fills a new buffer with four-cell samples and puts it in slot 0. Whatever the slot held
    // before is not released, so a test that calls this again must release it first.
    void* input(uint32_t format, uint32_t w = kRmW, uint32_t h = kRmH) {
        void* b = nullptr;
        EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &b, 0x20003, "test", __FILE__, __LINE__), 0);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) writePixel(b, x, y, quadSample(x, y));
        request->dizInputBuff[0].imageBuffer = b;
        request->frameNum = 1;
        return b;
    }
    // Every sample of the new frame has its Bayer position's colour and each 4 x 4 tile holds the
    // same samples as before.
    void expectBayer(void* out) {
        for (uint32_t ty = 0; ty < kRmH; ty += 4)
            for (uint32_t tx = 0; tx < kRmW; tx += 4) {
                // Sample values are unique in the frame, so comparing the sets catches a sample
                // that was lost, duplicated or moved to another tile. The colour check alone would
                // accept one red sample copied to every red position.
                std::multiset<uint16_t> before, after;
                for (uint32_t y = ty; y < ty + 4; ++y)
                    for (uint32_t x = tx; x < tx + 4; ++x) {
                        before.insert(quadSample(x, y));
                        after.insert(readPixel(out, x, y));
                        EXPECT_EQ(colourOf(readPixel(out, x, y)), bayerColour(x, y)) << x << "," << y;
                    }
                EXPECT_EQ(before, after) << "tile " << tx << "," << ty;
            }
    }

    android::DIZVendorTagMap tags;
    camera_metadata_t* staticMeta = nullptr;
    RemosaicJsonParams p;
};

TEST_F(RemosaicTest, ReordersFrameZeroIntoBayerWithTheRecordsAndKeys) {
    void* before = input(DIZ_FMT_RAW16);
    LogCapture log;
    // Registering writes exactly eight INFO lines, and comparing the whole list checks their order
    // and nesting, not just their presence.
    ASSERT_EQ(android::remosaicRegister(request.get()), 0);
    EXPECT_EQ(android::gSensorVendor, 1);
    // Both readers of the parameters; the engine's register inside the entry's.
    EXPECT_EQ(bodiesAt(log.take(), "INFO"),
              (std::vector<std::string>{"remosaicRegister E", "json meta count:57, size is 228, int32 size is 4",
                                        "samRemosaicRegister E", "remosaicLoadLib E", "remosaicLoadLib X",
                                        "json meta count:57, size is 228, int32 size is 4", "remosaicRegister X",
                                        "remosaicRegister X"}));
    ASSERT_EQ(android::remosaicProcess(request.get()), 0);
    const std::vector<LogLine> run = log.take();
    for (const char* line : {"remosaicProcess E ", "samRemosaicProcess E ", "buffer widthxheight is 16x8, format 32",
                             "wait remosaic init done - err 0", "initRemosaicLibrary E ", "initRemosaicLibrary X ",
                             "crop size 12x6", "samRemosaicProcess X, result:0", "remosaicProcess X, result:0"})
        EXPECT_EQ(linesAt(run, "INFO", line), 1u) << line;
    // The core set is the register-time one: the thread is neither bound nor restored.
    char restored[64];
    std::snprintf(restored, sizeof(restored), "restore cpu cores mask:%x", android::DIZCmdThread::getCpuCores());
    EXPECT_EQ(linesAt(run, "INFO", restored), 0u);
    ASSERT_NE(slot0(), before);
    EXPECT_FALSE(DizHostBuffers::isBuffer(before)) << "the input was released";
    EXPECT_EQ(formatOf(slot0()), uint32_t(DIZ_FMT_RAW16));
    expectBayer(slot0());
    // The row R R G G becomes R G R G, so position 1 takes the first green sample, 302, from
    // position 2.
    EXPECT_EQ(readPixel(slot0(), 1, 0), quadSample(2, 0));

    const auto init = arcimagetest::lastRecord<rm::InitRecord>(kRmLib, "init");
    EXPECT_EQ(init.width, int(kRmW));
    EXPECT_EQ(init.height, int(kRmH));
    EXPECT_EQ(std::vector<int32_t>(init.engineValue, init.engineValue + 4), (std::vector<int32_t>{10, 11, 12, 13}));
    EXPECT_EQ(init.raw10Output, 0);
    EXPECT_EQ(init.cameraId, 0);
    // These are the fill bytes of calibration(), which shows that both blocks reached the engine
    // and were not swapped.
    EXPECT_TRUE(standintest::journalHas(kRmLib, "gainmap crosstalk[0]=7 otp[0]=9"));
    const auto param = arcimagetest::lastRecord<rm::ParamRecord>(kRmLib, "param");
    // Only the low 16 bits of each gain are kept: 0x10400 gives 0x400 and 0x20500 gives 0x500.
    EXPECT_EQ(std::vector<uint16_t>(param.awbGain, param.awbGain + 4), (std::vector<uint16_t>{0x400, 0x200, 0x300, 0x500}));
    EXPECT_EQ(param.afPosition, 321u);
    const auto gain = arcimagetest::lastRecord<rm::GainRecord>(kRmLib, "gain");
    // The total is the product of the two gains, 3 * 5, not their sum.
    EXPECT_EQ(gain.total, 15);
    EXPECT_EQ(gain.gain0, 3);
    EXPECT_EQ(gain.gain1, 5);
    // Source and destination are both RAW16: 16 * 8 samples of two bytes make 256.
    EXPECT_TRUE(standintest::journalHas(kRmLib, "remosaic 16x8 256 -> 256"));
    EXPECT_EQ(params().getValue("crop_width"), "12");
    EXPECT_EQ(params().getValue("crop_height"), "6");
    EXPECT_EQ(params().getValue("use_hw_jpeg_rotate"), "1");
}

TEST_F(RemosaicTest, OutputFormatFollowsTheCamerasRaw10Value) {
    struct Case {
        uint32_t in;
        int32_t selector, value4, alternative;
        uint32_t out, srcBytes, dstBytes;
    };
    // Entry 45 chooses which entry decides the output: 0 takes entry 50, 1 takes entry 40, and a
    // decision of 1 means RAW10. In each row the entry not chosen holds the opposite value, so
    // reading the wrong one fails. A RAW10 frame is 16 / 4 * 5 * 8 = 160 bytes, a RAW16 one 256.
    for (const Case c : {Case{DIZ_FMT_RAW10, 0, 1, 0, DIZ_FMT_RAW16, 160, 256},
                         Case{DIZ_FMT_RAW16, 1, 1, 0, DIZ_FMT_RAW10, 256, 160},
                         Case{DIZ_FMT_RAW10, 0, 0, 1, DIZ_FMT_RAW10, 160, 160},
                         Case{DIZ_FMT_RAW16, 1, 0, 1, DIZ_FMT_RAW16, 256, 256}}) {
        SCOPED_TRACE(std::to_string(c.in) + " " + std::to_string(c.selector));
        p.v[45] = c.selector, p.v[40] = c.value4, p.v[50] = c.alternative;
        setParams(57);
        input(c.in);
        // Clearing here limits the size line and the dlclose count below to this case.
        standin_journal_clear(kRmLib);
        ASSERT_EQ(android::remosaicRegister(request.get()), 0);
        ASSERT_EQ(android::remosaicProcess(request.get()), 0);
        EXPECT_EQ(formatOf(slot0()), c.out);
        expectBayer(slot0());
        EXPECT_TRUE(standintest::journalHas(kRmLib, "remosaic 16x8 " + std::to_string(c.srcBytes) + " -> " +
                                                        std::to_string(c.dstBytes)));
        LogCapture log;
        EXPECT_EQ(android::remosaicUnregister(request.get()), 0);
        EXPECT_EQ(standintest::journalCount(kRmLib, "dlclose"), 1u);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "remosaicUnregister E!"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "remosaicUnregister X!"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "samRemosaicUnregister X!"), 1u);
        // Process has put its own output in the slot, and the next input() would overwrite the
        // pointer without releasing it.
        DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
        request->dizInputBuff[0].imageBuffer = nullptr;
    }
}

// The engine is initialised on the first process, not at register. The test then sends a smaller
// frame, and after that calls initRemosaicLibrary directly for the same size, a new size and
// invalid values.
TEST_F(RemosaicTest, EngineStaysInitialisedForItsFirstSize) {
    LogCapture log;
    input(DIZ_FMT_RAW16);
    ASSERT_EQ(android::remosaicRegister(request.get()), 0);
    ASSERT_EQ(android::remosaicProcess(request.get()), 0);
    DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
    input(DIZ_FMT_RAW16, 8, 8);
    EXPECT_NE(android::remosaicProcess(request.get()), 0) << "the engine still runs at 16 x 8";
    EXPECT_EQ(arcimagetest::calls(kRmLib, "remosaic_init"), 1u);
    // Drains the lines of both runs, so the checks below see only what the direct calls write.
    log.take();
    // The second field is the sensor id, the last two are width and height. The same size as
    // before returns early with success and leaves the engine as it is.
    EXPECT_EQ(android::initRemosaicLibrary({0, 0, int(kRmW), int(kRmH)}), 0);
    EXPECT_TRUE(standintest::logged(log, "remosaic inited"));
    // A failing gain map still leaves the engine initialised.
    root->writeControl(kRmLib, R"({"status": {"remosaic_gainmap_gen": 3}})");
    // The new size makes the engine deinitialise and start again. The gain map failure is logged
    // but not returned, so the result is still 0.
    EXPECT_EQ(android::initRemosaicLibrary({1, 0, 8, 8}), 0);
    const std::vector<LogLine> reinit = log.take();
    EXPECT_EQ(linesAt(reinit, "INFO", "size changed 16x8->8x8, deinit"), 1u);
    EXPECT_EQ(linesAt(reinit, "ERROR", "remosaic gainmap fail!"), 1u);
    root->writeControl(kRmLib, "{}");
    EXPECT_EQ(arcimagetest::calls(kRmLib, "remosaic_deinit"), 1u);
    EXPECT_EQ(arcimagetest::lastRecord<rm::InitRecord>(kRmLib, "init").width, 0) << "the table size of camera 0";
    struct Bad {
        android::RemosaicInitParam param;
        const char* line;
    };
    // Ids on both sides of the range are refused before anything else happens. In the last line
    // the trailing 1 is the calibration flag, which shows that the zero width alone caused the
    // refusal; FailuresKeepFrameZero has the same line with 0.
    for (const Bad& b : {Bad{{0, 5, 8, 4}, "invalid sensorId"}, Bad{{0, -1, 8, 4}, "invalid sensorId"},
                         Bad{{0, 0, 0, 8}, "invalid param 0x8, 1"}}) {
        EXPECT_EQ(android::initRemosaicLibrary(b.param), -22);
        EXPECT_TRUE(standintest::logged(log, b.line)) << b.line;
    }
}

// A vendor without an engine is not an error: all three calls return 0, log the vendor and leave
// frame 0 in place. The caller therefore cannot tell from the status whether the frame was
// reordered.
TEST_F(RemosaicTest, OtherVendorsAndCamerasAreLeftAlone) {
    LogCapture log;
    EXPECT_EQ(android::remosaicProcess(request.get()), 0);
    EXPECT_TRUE(standintest::logged(log, "sensor vendor 0 is not supported!")) << "process without register";
    p.v[1] = 2;
    setParams(57);
    struct Case {
        int32_t camera, vendor;
    };
    // Camera 1 has the vendor 2 set above and camera 2 an entry left at zero. The ids 5 and -1
    // must also end as vendor 0.
    for (const Case c : {Case{1, 2}, Case{5, 0}, Case{-1, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.camera);
        void* before = input(DIZ_FMT_RAW16);
        request->cameraId = c.camera;
        const std::string line = "sensor vendor " + std::to_string(c.vendor) + " is not supported!";
        EXPECT_EQ(android::remosaicRegister(request.get()), 0);
        EXPECT_EQ(android::gSensorVendor, c.vendor);
        EXPECT_TRUE(standintest::logged(log, line));
        EXPECT_EQ(android::remosaicProcess(request.get()), 0);
        EXPECT_TRUE(standintest::logged(log, line));
        EXPECT_EQ(slot0(), before);
        EXPECT_EQ(android::remosaicUnregister(request.get()), 0);
        EXPECT_TRUE(standintest::logged(log, line));
        // Unregister resets the vendor, so the next case cannot pass on a value left by this one.
        EXPECT_EQ(android::gSensorVendor, 0);
        DIZMemTrace::HardwareBuff::release(before, __FILE__, __LINE__);
        request->dizInputBuff[0].imageBuffer = nullptr;
    }
    EXPECT_EQ(standin_journal_count(kRmLib), 0u) << "the engine was never loaded";
    android::AlgoInfoData info{};
    info.processTimeEstimate = 7;
    EXPECT_EQ(android::remosaicGetInfoFunc(nullptr), 0);
    EXPECT_EQ(android::remosaicGetInfoFunc(&info), 0);
    // The estimate is overwritten, not added to: the 7 set before is gone.
    EXPECT_EQ(info.processTimeEstimate, 2400);
    EXPECT_EQ(info.runTimeMemSize, 400);
}

TEST_F(RemosaicTest, ShortParameterArrayKeepsThePreviousValues) {
    LogCapture log;
    // Vendor 2 is loaded first so that kept values can be told from new ones: the short table that
    // follows says 1.
    p.v[0] = 2;
    setParams(57);
    EXPECT_EQ(android::remosaicRegister(request.get()), 0);
    EXPECT_EQ(android::gSensorVendor, 2);
    android::remosaicUnregister(request.get());
    p.v[0] = 1;
    // One value short of 57. The whole table is then refused, not read in part, although entry 0
    // is present.
    setParams(56);
    log.take();
    EXPECT_EQ(android::remosaicRegister(request.get()), 0);
    EXPECT_TRUE(standintest::logged(log, "remosaic json para get failed !!!"));
    // Unregister has set the vendor back to 0, so this 2 must come from the table kept from the
    // earlier read.
    EXPECT_EQ(android::gSensorVendor, 2) << "the 57 values read before";
    // Without the key there are no elements to count.
    android::remosaicUnregister(request.get());
    DIZJsonParser::removeJsonValue(kRmKey);
    log.take();
    EXPECT_EQ(android::remosaicRegister(request.get()), 0);
    const std::vector<LogLine> lines = log.take();
    const std::string none = "json meta count:0, size is 228, int32 size is 4";
    EXPECT_EQ(bodiesAt(lines, "INFO", "json meta count:"), std::vector<std::string>{none});
    EXPECT_EQ(bodiesAt(lines, "ERROR", "remosaic json para get failed"),
              std::vector<std::string>{"remosaic json para get failed !!!"});
    EXPECT_EQ(android::gSensorVendor, 2);
}

TEST_F(RemosaicTest, FailuresKeepFrameZero) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int status;
        const char* line;
    };
    // Each arrange step runs after input() and before register. That way the faults hit the step's
    // own allocations and locks, not the test's, and a changed calibration is in place when
    // register reads it.
    const std::vector<Case> cases = {
        {"no frame metadata",
         [this] {
             // The block came from copyMetadata, so it is freed through DIZMemTrace and not with
             // free_camera_metadata.
             DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
             request->logicMeta[0] = nullptr;
         },
         -22, "metaAddr is NULL"},
        {"a YUV frame", [this] {
             DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
             request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, 16, 8, [](uint32_t, uint32_t) { return 1; });
         }, -22, "format:17 not support"},
        {"short crosstalk tag", [this] { calibration(rm::kCrosstalkBytes - 1, rm::kOtpBytes); }, -22,
         "invalid param 16x8, 0"},
        {"short otp tag", [this] { calibration(rm::kCrosstalkBytes, 100); }, -22,
         "invalid param 16x8, 0"},
        {"engine fails", [this] { root->writeControl(kRmLib, R"({"fail_process": -5})"); }, -5,
         "remosaic process failed, result:-5"},
        {"no output buffer", [] { DIZMemTrace::failAllocationsNamed("remosaicOutput"); }, -1, "dst buffer err:0"},
        // The output's lock (the second): refused, or without pixels (16 x 8 samples of two bytes).
        {"output not locked", [] { DizHostBuffers::failNthLock(2); }, -1, "dst buffer err:0"},
        {"output without pixels", [] { DizHostBuffers::nullPlanesOnNthLock(2); }, -1, "dst buffer err:256"},
        // 16 x 8 samples of two bytes.
        {"frame without pixels", [] { DizHostBuffers::nullPlanesOnNthLock(1); }, -22, "src buffer err:256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        input(DIZ_FMT_RAW16);
        c.arrange();
        // Taken after arrange because the YUV case replaces the buffer in the slot.
        void* before = slot0();
        // Register succeeds even with a short calibration block; the failure comes only from
        // process, as the flag 0 in its line shows.
        ASSERT_EQ(android::remosaicRegister(request.get()), 0);
        EXPECT_EQ(android::remosaicProcess(request.get()), c.status);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "", c.line), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "samRemosaicProcess fail " + std::to_string(c.status)), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "remosaicProcess X, result:" + std::to_string(c.status)), 1u);
        const std::string name = c.name;
        EXPECT_EQ(linesAt(lines, "ERROR", "remosaic crosstalk data not in static metadata "), name == "short crosstalk tag" ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "ERROR", "remosaic otp data not in static metadata "), name == "short otp tag" ? 1u : 0u);
        EXPECT_EQ(slot0(), before);
        EXPECT_TRUE(DizHostBuffers::isBuffer(before));
        android::remosaicUnregister(request.get());
        DIZMemTrace::HardwareBuff::release(before, __FILE__, __LINE__);
        request->dizInputBuff[0].imageBuffer = nullptr;
        // The cases share one request, so everything an arrange step may have changed is put back:
        // metadata, calibration, control text and faults.
        if (request->logicMeta[0] == nullptr) frameMeta();
        calibration(rm::kCrosstalkBytes, rm::kOtpBytes);
        root->writeControl(kRmLib, "{}");
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
    }
}

// The calibration read answers 1 only when both blocks were copied.
TEST_F(RemosaicTest, CalibrationReadAnswersWhetherBothBlocksWereCopied) {
    // One missing byte is enough for a 0. The short crosstalk and the short otp are tried
    // separately, so a result that depended on one block alone would fail.
    const struct {
        const char* name;
        size_t crosstalk, otp;
        int result;
    } cases[] = {{"both blocks", rm::kCrosstalkBytes, rm::kOtpBytes, 1},
                 {"short crosstalk tag", rm::kCrosstalkBytes - 1, rm::kOtpBytes, 0},
                 {"short otp tag", rm::kCrosstalkBytes, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calibration(c.crosstalk, c.otp);
        // Registers the engine directly, without the entry's vendor choice, and then repeats the
        // read to get at its result.
        ASSERT_EQ(android::samRemosaicRegister(request.get()), 0);
        EXPECT_EQ(android::readEeppromOTPInfo(request.get()), c.result);
        android::samRemosaicUnregister(request.get());
    }
}

TEST_F(RemosaicTest, MissingLibraryOrEntryPoint) {
    struct Case {
        const char* variant;
        const char* line;
    };
    // The first case has no library at all; each of the others has a library lacking one entry
    // point, and the error must name that one.
    for (const Case c : {Case{nullptr, "dlopen failed"}, Case{"remosaic-noinit", "load remosaic_init failed"},
                         Case{"remosaic-nogainmap", "load remosaic_gainmap_gen failed"},
                         Case{"remosaic-noparamset", "load remosaic_process_param_set failed"},
                         Case{"remosaic-nogainset", "load remosaic_process_gain_set failed"},
                         Case{"remosaic-noprocess", "load remosaic_process failed"},
                         Case{"remosaic-nodeinit", "load remosaic_deinit failed"}}) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        {
            // The block ends the life of this root before restoreRoot() brings the usual one back.
            StandinRoot own;
            useRoot(own, kRmFile, c.variant);
            standin_journal_clear(kRmLib);
            EXPECT_EQ(android::remosaicRegister(request.get()), -1);
            // A library that opened but lacks an entry point must be closed again exactly once;
            // when dlopen failed there is nothing to close.
            EXPECT_EQ(standintest::journalCount(kRmLib, "dlclose"), c.variant != nullptr ? 1u : 0u);
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(countMessages(lines, "ERROR", [&](const std::string& m) { return m.find(c.line) != std::string::npos; }), 1u);
            EXPECT_EQ(linesAt(lines, "ERROR", "samRemosaicLoadLib fail!"), 1u);
            EXPECT_EQ(linesAt(lines, "ERROR", "samRemosaicRegister fail -1"), 1u);
            android::remosaicUnregister(request.get());
        }
        restoreRoot();
    }
    LogCapture log;
    // After all those failures no engine table may be left, so both calls refuse instead of using
    // a half-loaded library.
    EXPECT_EQ(android::samRemosaicProcess(request.get()), -1) << "nothing registered";
    EXPECT_EQ(android::samRemosaicLoadLib(), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "gRemosaicLib is null!"), 1u);
    // The engine table itself not allocated.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    // The engine table is the first native allocation that register makes, so failing number 1
    // hits it.
    EXPECT_EQ(android::samRemosaicRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "gRemosaicLib DIZ_MEM_MALLOC fail!"), 1u);
}

TEST_F(RemosaicTest, WatermarkAndSecondRegister) {
    LogCapture log;
    input(DIZ_FMT_RAW16);
    params().setValue("watermark_makeup_enable", "1");
    ASSERT_EQ(android::remosaicRegister(request.get()), 0);
    // A second register clears the calibration flag and reads nothing again.
    log.take();
    ASSERT_EQ(android::remosaicRegister(request.get()), 0);
    // The library is already loaded, so the load lines and the engine's own parameter line are
    // missing from the list.
    EXPECT_EQ(bodiesAt(log.take(), "INFO"),
              (std::vector<std::string>{"remosaicRegister E", "json meta count:57, size is 228, int32 size is 4",
                                        "samRemosaicRegister E", "remosaicRegister X", "remosaicRegister X"}));
    // With the calibration flag cleared and nothing read again, the size is fine but the trailing
    // 0 makes process refuse the frame.
    EXPECT_EQ(android::remosaicProcess(request.get()), -22);
    EXPECT_TRUE(standintest::logged(log, "invalid param 16x8, 0"));
    EXPECT_FALSE(params().hasValue("use_hw_jpeg_rotate"));
}

TEST_F(RemosaicTest, CoreSetChangedForTheRunAndRestored) {
    const int cores = android::DIZCmdThread::getCpuCores();
    // Keeps the lowest set bit: 0xF0 gives 0x10. It differs from the current set only if that set
    // has more than one core, which the two binds expected below need.
    const int one = cores & -cores;
    p.v[55] = one;
    setParams(57);
    input(DIZ_FMT_RAW16);
    ASSERT_EQ(android::remosaicRegister(request.get()), 0);
    LogCapture log;
    // Cleared after register so that the journal holds only what process does to the thread.
    android::DIZCmdThread::clearJournal();
    ASSERT_EQ(android::remosaicProcess(request.get()), 0);
    EXPECT_EQ(android::DIZCmdThread::getCpuCores(), cores);
    std::vector<std::string> binds;
    for (const std::string& l : android::DIZCmdThread::journal())
        if (l.rfind("bindCpuCores", 0) == 0) binds.push_back(l.substr(0, l.find(' ')));
    char a[32], b[32];
    std::snprintf(a, sizeof(a), "bindCpuCores(0x%x)", one);
    std::snprintf(b, sizeof(b), "bindCpuCores(0x%x)", cores);
    // One bind to the requested set before the work and one back to the earlier set after it, in
    // that order.
    EXPECT_EQ(binds, (std::vector<std::string>{a, b}));
    char bound[128];
    std::snprintf(bound, sizeof(bound), "bind cpu cores current:0x%x lastCpuMask:0x%x, adjustCpuMask:0x%x", one, cores, one);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", bound), 1u) << bound;
    char restored[64];
    std::snprintf(restored, sizeof(restored), "restore cpu cores mask:%x", cores);
    EXPECT_EQ(linesAt(lines, "INFO", restored), 1u) << restored;
}

}  // namespace
