// The in-house rectify path on the stand-in lib_rectify.so: grid straightening through the
// wrapper record, crop and sensor size handed to the library, output mode (and in place without
// its buffer), bypasses, register failures (an oversized map among them) and ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "DIZAlgoWrapperList.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "RectifyTestSupport.h"
#include "StandinJournal.h"
#include "rectify/tavro/VimoDCShot.h"
#include "standin_root.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoInfoData;
using android::AlgoProcessData;
using android::VimoDCShot;
using blurlesstest::Burst;
using blurlesstest::Entry;
using blurlesstest::FrameSpec;
using namespace rectifytest;

constexpr const char* kLib = "lib_rectify";
// The vendor tag under which request() stores the calibration blob. Leaving it out is how the "no
// calibration tag" case makes the register fail with -1.
constexpr const char* kDistortionTag = "com.tavro.distortion.calibration";

// The optical-zoom block: entries of (camera id, master id, crop, sensor size).
struct ZoomInput {
    // camera and master decide which entry is used: the crop tests expect the entry whose two ids
    // are equal. crop is left, top, width, height, and the last two values of sensor are the width
    // and height handed to the library.
    int32_t camera, master;
    int32_t crop[4];
    int32_t sensor[4];
};
// Builds the raw bytes of the tag: a 12-byte header, then 136 bytes per entry. declared overrides
// the entry count written in the header, where -1 means the true count, and cut drops bytes from
// the end. Together they make blocks whose header promises more than the data holds. Two entries
// take 12 + 2 * 136 = 284 bytes, so a cut of 1 leaves 283.
std::vector<uint8_t> zoomBlock(const std::vector<ZoomInput>& inputs, int declared = -1, size_t cut = 0) {
    // Zero-filled, so the parts of an entry that are not written below read as 0.
    std::vector<uint8_t> b(12 + 136 * inputs.size(), 0);
    const uint32_t frameId = 9;
    std::memcpy(&b[0], &frameId, 4);
    // The count is a single byte at offset 4, right after the four-byte frame id.
    b[4] = static_cast<uint8_t>(declared >= 0 ? declared : static_cast<int>(inputs.size()));
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Within an entry the camera id is at offset 0, the master id at 8, the crop at 28 and the
        // sensor rectangle at 80. The second entry starts at 12 + 136 = 148, so its crop is at
        // byte 176.
        uint8_t* e = &b[12 + 136 * i];
        std::memcpy(e, &inputs[i].camera, 4);
        std::memcpy(e + 8, &inputs[i].master, 4);
        std::memcpy(e + 28, inputs[i].crop, 16);
        std::memcpy(e + 80, inputs[i].sensor, 16);
    }
    // Cut after the entries are written, so the header still states the full count while the last
    // entry is incomplete.
    b.resize(b.size() - cut);
    return b;
}

// The product's file layer and the stand-ins' runtime both on this root.
void useRoot(const StandinRoot& root) {
    dizfs::setDeviceRoot(root.root());
    standin_rt_reset(root.root().c_str());
}

// These four shorthands fix the library name. They hide the rectifytest functions of the same
// names, so a call that passes kLib itself has to be written with the rectifytest:: prefix, as
// several tests below do.
std::vector<std::string> journal() { return rectifytest::journal(kLib); }
size_t calls(const std::string& symbol) { return rectifytest::calls(kLib, symbol); }
std::vector<uint8_t> lastRecord(const std::string& name) { return rectifytest::lastRecord(kLib, name); }
std::vector<int32_t> lastRect(const std::string& name) { return rectifytest::lastRect(kLib, name); }

class RectifyDCShot : public ::testing::Test {
protected:
    void SetUp() override {
        useRoot(root_);
        DIZJsonParser::clearJsonValues();
        // Eight integers, the length the register accepts. In order they include the sat camera 7,
        // the ultra-wide camera 2, the calibration length 3441, the estimate 50 and the memory
        // size 210, as the log line in ConfigurationAndEstimate shows.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify", {7, 2, -1, 3441, 50, 210, 1, 0});
        // Platform 1 is the starting point for these tests. The crop cases switch to 2 to have the
        // optical-zoom block read.
        android::setPlatform(1);
        // Taken before the test builds a request, so TearDown compares against a count that holds
        // none of this test's allocations.
        nativeBefore_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        hwBefore_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    }
    void TearDown() override {
        // The request holds metadata and image buffers, so it has to go before the counts are
        // compared, or its own memory would show as a leak.
        req_.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore_)
            << DIZMemTrace::report(DIZMemTrace::Kind::Native);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore_);
        // Zero handles means that a library opened during the test was closed again, by an
        // unregister or by the object's destructor.
        EXPECT_EQ(standin_handle_count(kLib), 0);
        DIZJsonParser::clearJsonValues();
        android::setPlatform(0);
    }

    // One ultra-wide frame (role 2) on camera 2 with the calibration, and optional extra frames.
    AlgoProcessData& request(const Pixels& frame, std::vector<Entry> meta = {}, bool calibration = true) {
        std::vector<Entry> tags;
        // The blob has 3441 bytes, the same length as the one configured in SetUp.
        if (calibration) tags.push_back(blurlesstest::vendorBytes(kDistortionTag, calibrationBlob(lens(), 3441)));
        req_ = std::make_unique<Request>(frame, meta, tags);
        return req_->pd();
    }

    StandinRoot root_;
    std::unique_ptr<Request> req_;
    size_t nativeBefore_ = 0, hwBefore_ = 0;
    Log log_;
};

// The table is static so that the returned reference outlives the call. It is filled again on each
// call, and its size is passed in bytes, not in records.
const AlgoWrapper& record10() {
    static AlgoWrapper table[kDizAlgoWrapperCount];
    getAlgoWrapperList(table, sizeof(table));
    return table[10];
}

TEST_F(RectifyDCShot, GridThroughWrapperRecordComesOutStraight) {
    const LensCalibration m = lens();
    // The grid is drawn as the lens would distort it. The spread above 5 checked next guards the
    // test itself: were the input already straight, the limit of 1.0 after the correction would
    // prove nothing.
    const Pixels distorted = grid(&m);
    const Straightness before = measure(distorted, &m);
    EXPECT_GT(before.maxSpread, 5.0);

    AlgoProcessData& pd = request(distorted);
    const AlgoWrapper& w = record10();
    // Stops here if the record at index 10 is of another algorithm, as the calls through its
    // function pointers below would then exercise something else.
    ASSERT_EQ(w.algoType, 10);
    // Cleared so that the exact counts below cover the register alone.
    log_.clear();
    ASSERT_EQ(w.registerFunc(&pd), 0);
    // The calibration read back from the lens record, the map and the instance over it.
    for (const char* l : {"Get strero calibration data failed", "Print distortion param:",
                          "Calibration distance: 0, image dimension: WxH (320 x 240)", "Intrinsic params:",
                          "\tCenter: (u, v) = (160.000, 120.000), (fx, fy) = (200.000, 200.000)",
                          "\tRadial distortion params: (k1, k2, k3, k4) = (-0.250, 0.030, 0.000, 0.000)",
                          "\tTangential distortion params: (p1, p2) = (0.000, 0.000)",
                          "DCShot Print outputPoints: disto_x      disto_y:\n",
                          "metaInfo stZoomCropRegion: (left, top, right, bottom) = (0, 0, 320, 240)",
                          "mDCShotParam bMapInit: 1, capture MapMode 0"})
        EXPECT_EQ(log_.exact(l), 1u) << l;
    // The register prints ten sample points of the map, numbered 0 to 9. The check on [10] after
    // the loop shows that the printing stops there.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(log_.around("DCShot          \t[" + std::to_string(i) + "]: ", "\n"), 1u) << i;
    EXPECT_EQ(log_.around("DCShot          \t[10]: ", "\n"), 0u);
    EXPECT_EQ(log_.around("inputData, stereo path: (null), distoration path: (null), stereo (", ") length: 3441"), 1u);
    EXPECT_EQ(log_.around("hRectifySDK ", ", ret 0"), 1u);
    EXPECT_EQ(log_.starting("Rectify Lib Version: Rectify 3.2.0, mDCShotParam: ").size(), 1u);
    const std::vector<std::string> j = rectifytest::journal(kLib);
    EXPECT_EQ(std::count(j.begin(), j.end(), "map mode 0 ratio 1"), 1);  // the map step's 0 and 1
    log_.clear();
    EXPECT_EQ(w.process(&pd), 0);
    for (const char* l : {"start process images, input frame num: 1", "image format is ASVL_PAF_NV21",
                          "role 2, width 320, height 240"})
        EXPECT_EQ(log_.exact(l), 1u) << l;
    EXPECT_EQ(log_.count("()  X, process_time:"), 1u);
    {
        // The last process time is the run's length (start and end read from the clock), so the
        // estimate stays near half the default.
        AlgoInfoData info;
        EXPECT_EQ(w.getInfo(&info), 0);
        // The configured estimate is 50, so 25 is the value for a run that took no measurable
        // time, and a longer run can only raise it. The upper limit is wide enough for a slow
        // machine, yet it catches a time that was not taken as a difference, such as a raw clock
        // value.
        EXPECT_GE(info.processTimeEstimate, 25);
        EXPECT_LT(info.processTimeEstimate, 25 + 60000);
    }
    // Read back from slot 0 of the request, the same slot that was handed in: the caller finds the
    // corrected picture where it put the distorted one.
    const Straightness after = measure(req_->read(0));
    EXPECT_LE(after.maxSpread, 1.0);
    EXPECT_LE(after.maxOffset, 1.0);
    // A corrected frame leaves its slot number in "rectify_index". The bypass cases check the
    // opposite, that a frame passed by leaves the value alone.
    EXPECT_EQ(pd.pParamsHolder->getValue("rectify_index"), "0");
    EXPECT_EQ(calls("DC_APIProcess"), 1u);
    // The map went over wrapped at the calibration's size, with the word 1.
    const auto info = lastRecord("DCMapInfo");
    // The size is asserted before the record is read, because the copy below and the byte at
    // offset 32 rely on it.
    ASSERT_EQ(info.size(), 40u);
    int32_t words[2];
    std::memcpy(words, info.data(), 8);
    EXPECT_EQ(words[0], kWidth);
    EXPECT_EQ(words[1], kHeight);
    EXPECT_EQ(info[32], 1);
    log_.clear();
    // The two log lines that follow come from the wrapper and from the class behind it, so finding
    // each once shows that the call went through both layers.
    EXPECT_EQ(w.unregister(&pd), 0);
    EXPECT_EQ(log_.exact("RectifyUnregister E"), 1u);
    EXPECT_EQ(log_.exact("tavroRectifyUnregister E"), 1u);
}

// One crop source and what the library should receive. rect is left, top, right, bottom, while the
// tags give left, top, width, height. sensorCalls is the number of sensor-size calls expected, 0
// or 1.
struct CropCase {
    const char* what;
    std::vector<Entry> meta;
    int platform;
    std::vector<int32_t> rect;
    int sensorCalls;
};

TEST_F(RectifyDCShot, CropReachesLibraryAsRectangle) {
    // The rectangle when no usable crop is found: the full frame, not an empty one.
    const std::vector<int32_t> whole = {0, 0, kWidth, kHeight};
    // The first entry has camera 0 under master 2 and is skipped. The second has camera 2 under
    // master 2 and is used: {100, 50, 800, 600} becomes right 100 + 800 = 900 and bottom 50 + 600
    // = 650.
    const auto zoom = blurlesstest::vendorBytes(
        "com.tavro.diz.optical.zoom.param",
        zoomBlock({{0, 2, {1, 2, 3, 4}, {0, 0, 640, 480}}, {2, 2, {100, 50, 800, 600}, {0, 0, 4000, 3000}}}));
    // The same rectangle as in the zoom block. Where both tags are present on platform 2, it is
    // therefore the sensor-size call that shows the block was read.
    const auto scaler = vendorInts("com.mediatek.control.capture.scalerCropRegion", {100, 50, 800, 600});
    // On platform 2 the zoom block is used if it is complete and has a master entry. On platform 1
    // it is ignored and the scaler tag counts: {5, 6, 7, 8} gives 5 + 7 = 12 and 6 + 8 = 14. A
    // block one byte short of its two declared entries is dropped whole, so the result is the full
    // frame and not {7, 7, 14, 14}.
    const CropCase cases[] = {
        {"no crop", {}, 1, whole, 0},
        {"scaler crop tag", {scaler}, 1, {100, 50, 900, 650}, 0},
        {"standard crop region", {stdInts(ANDROID_SCALER_CROP_REGION, {10, 20, 30, 40})}, 1, {10, 20, 40, 60}, 0},
        {"zoom block on platform 2", {zoom, scaler}, 2, {100, 50, 900, 650}, 1},
        // A sensor size without a height is not handed over.
        {"zoom block without a sensor height",
         {blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", zoomBlock({{2, 2, {100, 50, 800, 600}, {0, 0, 4000, 0}}}))},
         2, {100, 50, 900, 650}, 0},
        {"zoom block ignored elsewhere", {zoom, vendorInts("com.mediatek.control.capture.scalerCropRegion", {5, 6, 7, 8})}, 1,
         {5, 6, 12, 14}, 0},
        {"zoom block without a master entry", {blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param",
                                                                          zoomBlock({{0, 2, {1, 2, 3, 4}, {0, 0, 9, 9}}}))},
         2, whole, 0},
        {"zoom block shorter than its inputs",
         {blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param",
                                    zoomBlock({{0, 2, {1, 2, 3, 4}, {0, 0, 9, 9}}, {2, 2, {7, 7, 7, 7}, {0, 0, 9, 9}}}, 2, 1))},
         2, whole, 0},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot(root_);
        android::setPlatform(c.platform);
        AlgoProcessData& pd = request(grid(nullptr), c.meta);
        VimoDCShot shot;
        ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
        EXPECT_EQ(shot.tavroRectifyProcess(&pd), 0);
        // The same rectangle is expected in both records the library keeps, so one that was
        // converted twice or left as width and height would show.
        EXPECT_EQ(lastRect("crop"), c.rect);
        EXPECT_EQ(lastRect("rect"), c.rect);
        EXPECT_EQ(calls("DC_APISET_SensorSize"), static_cast<size_t>(c.sensorCalls));
        if (c.sensorCalls == 1) {
            // The master entry's sensor width and height, in that order.
            const std::vector<std::string> j = rectifytest::journal(kLib);
            EXPECT_EQ(std::count(j.begin(), j.end(), "DC_APISET_SensorSize(ptr, 4000, 3000)"), 1);
        }
        // Unregister is given the request, so it has to run before the request is released on the
        // next line.
        shot.tavroRectifyUnregister(&pd);
        req_.reset();
    }
}

// The image handed over: width, height, the planes' row strides (rows padded past the width) and
// the library's format code.
TEST_F(RectifyDCShot, PaddedPlanesReachTheLibraryWithTheirStrides) {
    // The default layout is shared by the whole process. It is saved here and put back at the end
    // so that later tests get their usual buffers.
    const DizHostLayoutConfig before = DizHostBuffers::defaultLayout();
    // Has to be set before request() allocates the frame. A row of 320 pixels then occupies 384
    // bytes, so a stride wrongly taken from the width would show up as 320.
    DizHostBuffers::setDefaultLayout({384, 1, 0});
    AlgoProcessData& pd = request(grid(nullptr));
    VimoDCShot shot;
    ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
    EXPECT_EQ(shot.tavroRectifyProcess(&pd), 0);
    const std::vector<uint8_t> in = lastRecord("input");
    ASSERT_EQ(in.size(), 64u);
    // The 64-byte record is read as sixteen 32-bit words: the two strides are words 10 and 11, at
    // bytes 40 and 44, and the format code is word 14, at byte 56.
    int32_t w[16];
    std::memcpy(w, in.data(), sizeof(w));
    EXPECT_EQ(w[0], kWidth);
    EXPECT_EQ(w[1], kHeight);
    EXPECT_EQ(w[10], 384);  // luma stride
    EXPECT_EQ(w[11], 384);  // chroma stride
    EXPECT_EQ(w[14], 0x802);
    shot.tavroRectifyUnregister(&pd);
    req_.reset();
    DizHostBuffers::setDefaultLayout(before);
}

TEST_F(RectifyDCShot, OutputModeReplacesTheFrameAlsoOnLibraryError) {
    // Switches to output mode, where the result is written to a newly allocated buffer that then
    // takes the place of the slot's buffer.
    DIZJsonParser::setJsonValue("com.tavro.diz.rectify.process.on.output.buffer", "true");
    // With -4 the library reports an error, and the process call passes that code on unchanged.
    // The buffer is swapped all the same, so a caller must read the slot again after a failure
    // too.
    for (int status : {0, -4}) {
        SCOPED_TRACE(status);
        root_.writeControl(kLib, "{\"status\": {\"DC_APIProcess\": " + std::to_string(status) + "}}");
        AlgoProcessData& pd = request(grid(nullptr));
        // Kept for comparison only. After the process call this buffer has been released, so the
        // address must not be used to reach the picture.
        void* former = pd.dizInputBuff[0].imageBuffer;
        VimoDCShot shot;
        ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
        EXPECT_EQ(shot.tavroRectifyProcess(&pd), status);
        void* now = pd.dizInputBuff[0].imageBuffer;
        EXPECT_NE(now, former);
        EXPECT_FALSE(DIZMemTrace::isAllocated(former));
        // The name of the allocation tells whose buffer is now in the slot: it has to be the one
        // allocated as "rectifyOutput", not some other new buffer.
        bool named = false;
        for (const auto& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::HardwareBuff))
            if (a.ptr == now) named = a.name == "rectifyOutput";
        EXPECT_TRUE(named);
        DizHostBufferLayout out;
        ASSERT_TRUE(DizHostBuffers::layout(now, &out));
        EXPECT_EQ(out.usage, 0x20003u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(now), 51u);
        shot.tavroRectifyUnregister(&pd);
        // The replacement now belongs to the request and is released with it. TearDown's count of
        // hardware buffers would show it if it were not.
        req_.reset();
    }
}

// Without its "rectifyOutput" buffer the output mode corrects the frame in its own buffer.
TEST_F(RectifyDCShot, OutputModeWithoutItsBufferCorrectsInPlace) {
    DIZJsonParser::setJsonValue("com.tavro.diz.rectify.process.on.output.buffer", "true");
    const LensCalibration m = lens();
    AlgoProcessData& pd = request(grid(&m));
    void* former = pd.dizInputBuff[0].imageBuffer;
    VimoDCShot shot;
    ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
    // Armed after the register, and by name, so that the output buffer alone is refused and the
    // other allocations of the run succeed.
    DIZMemTrace::failAllocationsNamed("rectifyOutput");
    log_.clear();
    EXPECT_EQ(shot.tavroRectifyProcess(&pd), 0);
    // Disarmed at once, so that the setting does not reach the checks below or a later test.
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log_.count("rectifyOutput buffer not available, correcting in place"), 1u);
    // The opposite of the test above: the slot keeps its buffer and that buffer is still
    // allocated, so nothing was released on the way to the fallback.
    EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, former);
    ASSERT_TRUE(DIZMemTrace::isAllocated(former));
    EXPECT_EQ(calls("DC_APIProcess"), 1u);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(former), 51u);
    const Straightness after = measure(req_->read(0));
    EXPECT_LE(after.maxSpread, 1.0);
    EXPECT_LE(after.maxOffset, 1.0);
    EXPECT_EQ(pd.pParamsHolder->getValue("rectify_index"), "0");
    shot.tavroRectifyUnregister(&pd);
}

// The map size comes from the library's calibration result: one of more than 2^28 cells is refused
// before any map is allocated, so the register fails and the frame is left as it was.
TEST_F(RectifyDCShot, OversizedMapIsRefused) {
    struct Case {
        int32_t width, height;
        const char* line;
    };
    // The limit is 268435456 cells. 16385 x 16384 is 268451840, just over it. The other two check
    // the width of the arithmetic: in 32 bits 2^20 x 2^20 would wrap to 0 and INT32_MAX squared to
    // 1, and both would pass as tiny maps.
    const Case cases[] = {
        {16385, 16384, "distortion map size 16385 x 16384 refused"},
        {1 << 20, 1 << 20, "distortion map size 1048576 x 1048576 refused"},
        {INT32_MAX, INT32_MAX, "distortion map size 2147483647 x 2147483647 refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        useRoot(root_);
        // Built by hand because request() uses the default lens, and the size under test is part
        // of the calibration.
        req_ = std::make_unique<Request>(
            grid(nullptr), std::vector<Entry>{},
            std::vector<Entry>{blurlesstest::vendorBytes(kDistortionTag, calibrationBlob(lens(c.width, c.height), 3441))});
        AlgoProcessData& pd = req_->pd();
        const Pixels before = req_->read(0);
        VimoDCShot shot;
        log_.clear();
        EXPECT_EQ(shot.tavroRectifyRegister(&pd), -1);
        EXPECT_EQ(log_.count(c.line), 1u);
        EXPECT_EQ(log_.count("prepare distortion param failed"), 1u);
        // Tells the refusal apart from a failed allocation: a huge request that the system turned
        // down would also end in -1, but through this other line.
        EXPECT_EQ(log_.count("distortion map allocation failed"), 0u);
        EXPECT_EQ(calls("WideAngleDistortionProcessFast"), 0u);
        // A process call after a failed register answers 0 and does not reach the library, so the
        // capture goes on with the uncorrected frame.
        EXPECT_EQ(shot.tavroRectifyProcess(&pd), 0);
        EXPECT_EQ(calls("DC_APIProcess"), 0u);
        EXPECT_EQ(blurlesstest::distance(before, req_->read(0)), 0u);
        shot.tavroRectifyUnregister(&pd);
        req_.reset();
    }
}

// setup changes the finished request before the register, while meta goes in when the request is
// built. line may be null when no log line is checked. processed tells whether the library should
// be called once or not at all.
struct BypassCase {
    const char* what;
    std::function<void(AlgoProcessData&)> setup;
    std::vector<Entry> meta;
    int result;
    const char* line;
    bool processed;
};

TEST_F(RectifyDCShot, BypassesLeaveTheFrame) {
    // Builds the sensor mask tag. A first value of 0 means no correction. With {1, 1} a frame that
    // is not of role 2 is passed by, unless fusion is in the list of enabled algorithms.
    const auto mask = [](std::vector<int32_t> v) { return vendorInts("com.tavro.diz.sat.snapshot.sensors.mask", v); };
    // Passing a frame by is not an error and gives 0, also for an index that names no frame. The
    // one failure here is missing input metadata, which gives -1. A missing mask does not stop the
    // correction.
    const BypassCase cases[] = {
        {"camera not concerned", [](AlgoProcessData& pd) { pd.logicCameraId = 0; }, {}, 0, "camera id: 0, no need to process", false},
        {"first mask value 0", [](AlgoProcessData& pd) { pd.pParamsHolder->setValue("rectify_index", "1"); }, {mask({0, 1})}, 0, nullptr, false},
        // On the slot it would correct: still no lock, no correction, the index as it was.
        {"first mask value 0, slot 0", [](AlgoProcessData&) {}, {mask({0, 1})}, 0, nullptr, false},
        {"two sensors, not the ultra-wide frame", [](AlgoProcessData& pd) { pd.dizInputBuff[0].role = 0; }, {mask({1, 1})}, 0,
         "Bypass the image", false},
        {"two sensors with fusion", [](AlgoProcessData& pd) {
             pd.dizInputBuff[0].role = 0;
             pd.enabledAlgoList.push_back(DIZ_ALGO_FUSION);
         }, {mask({1, 1})}, 0, nullptr, true},
        {"no mask", [](AlgoProcessData&) {}, {}, 0, "diz.sat.snapshot.sensors.mask vendorTAG is null", true},
        {"index off the slots", [](AlgoProcessData& pd) { pd.pParamsHolder->setValue("rectify_index", "30"); }, {}, 0,
         "rectify_index 30 names no frame", false},
        {"index on an empty slot", [](AlgoProcessData& pd) { pd.pParamsHolder->setValue("rectify_index", "5"); }, {}, 0,
         "rectify_index 5 names no frame", false},
        {"no input metadata", [](AlgoProcessData& pd) {
             // Released through the tracker that counted it, then set to null so that the request
             // does not release it a second time.
             DIZMemTrace::Native::free(pd.logicMeta[0]);
             pd.logicMeta[0] = nullptr;
         }, {}, -1, "input meta is null !", false},
        // From the camera extension with no extension camera configured: camera 0 is not it.
        {"from the extension, none configured", [](AlgoProcessData& pd) {
             pd.logicCameraId = 0;
             pd.pParamsHolder->setValue("is_from_camera_extension", "1");
             DIZJsonParser::removeJsonValue("com.tavro.diz.extension.logicCameraId");
         }, {}, 0, "()  camera id: 0, extensionCameraId -1 : isFromExtension 1", false},
        // Another camera, named as the camera-extension one and coming from it: corrected.
        {"camera of the extension", [](AlgoProcessData& pd) {
             pd.logicCameraId = 4;
             pd.pParamsHolder->setValue("is_from_camera_extension", "1");
             // The value outlives this case, as the configuration is shared. The next case sets it
             // again and the line after the loop removes it.
             DIZJsonParser::setJsonInts("com.tavro.diz.extension.logicCameraId", {4});
         }, {}, 0, "()  camera id: 4, extensionCameraId 4 : isFromExtension 1", true},
        // The same camera without "is_from_camera_extension": not from it, so not concerned.
        {"camera of the extension, request not from it", [](AlgoProcessData& pd) {
             pd.logicCameraId = 4;
             DIZJsonParser::setJsonInts("com.tavro.diz.extension.logicCameraId", {4});
         }, {}, 0, "camera id: 4, no need to process", false},
    };
    for (const BypassCase& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot(root_);
        AlgoProcessData& pd = request(grid(nullptr), c.meta);
        c.setup(pd);
        const Pixels before = req_->read(0);
        // Read after setup, so that the comparison below uses the value the process call actually
        // started from, be it set by the case or absent.
        const std::string index = pd.pParamsHolder->getValue("rectify_index");
        VimoDCShot shot;
        ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
        // Cleared after the register, so the expected line has to come from the process call.
        log_.clear();
        EXPECT_EQ(shot.tavroRectifyProcess(&pd), c.result);
        if (c.line != nullptr) EXPECT_GE(log_.count(c.line), 1u) << c.line;
        EXPECT_EQ(calls("DC_APIProcess"), c.processed ? 1u : 0u);
        if (!c.processed) {
            EXPECT_EQ(blurlesstest::distance(before, req_->read(0)), 0u);
            EXPECT_EQ(pd.pParamsHolder->getValue("rectify_index"), index);
        }
        shot.tavroRectifyUnregister(&pd);
        req_.reset();
    }
    DIZJsonParser::removeJsonValue("com.tavro.diz.extension.logicCameraId");
}

// The file's two fusion entries do nothing and answer 0: the frame stays, the library is not reached.
TEST_F(RectifyDCShot, FusionEntriesDoNothing) {
    // No register comes first: the two entries are free functions that take the request alone. The
    // second also gets a rectangle with a real size, so its lack of effect is not due to an empty
    // area.
    AlgoProcessData& pd = request(grid(nullptr));
    const Pixels before = req_->read(0);
    EXPECT_EQ(android::tavroFusionRectifyProcess(&pd), 0);
    EXPECT_EQ(android::tavroFusionRectifyProcessShift(&pd, rect_info_t{1, 2, 30, 20, {}}), 0);
    EXPECT_EQ(blurlesstest::distance(before, req_->read(0)), 0u);
    EXPECT_TRUE(journal().empty());
}

TEST_F(RectifyDCShot, UnsupportedSlotFormatIsRefused) {
    AlgoProcessData& pd = request(grid(nullptr));
    // The old buffer is released before its place is taken. The new one then belongs to the
    // request, which releases it in TearDown.
    DIZMemTrace::HardwareBuff::release(pd.dizInputBuff[0].imageBuffer);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, DIZ_FMT_RAW16, &pd.dizInputBuff[0].imageBuffer, 0x20003),
              0);
    VimoDCShot shot;
    ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
    // A first frame of an unsupported format is an error, -1. In SlotFormatLines the same format
    // in slot 1 is passed by with 0, because the check that fails here looks at the first frame.
    EXPECT_EQ(shot.tavroRectifyProcess(&pd), -1);
    EXPECT_GE(log_.count("format: 32 not support"), 1u);
    EXPECT_EQ(calls("DC_APIProcess"), 0u);
    shot.tavroRectifyUnregister(&pd);
}

// The slot's format names the library's image format; a slot of another format, chosen by
// "rectify_index" past the first frame's check, is passed by.
TEST_F(RectifyDCShot, SlotFormatLines) {
    struct Case {
        uint32_t format;
        int slot;
        int result;
        const char* line;
    };
    const Case cases[] = {{DIZ_FMT_YCBCR_420_888, 0, 0, "image format is ASVL_PAF_NV12"},
                          {DIZ_FMT_P010, 0, 0, "image format is ASVL_PAF_YCBCR_P010"},
                          {DIZ_FMT_P010_QC, 0, 0, "image format is ASVL_PAF_YCBCR_P010"},
                          {DIZ_FMT_RAW16, 1, 0, "Bypass unsupported format: 32"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AlgoProcessData& pd = request(grid(nullptr));
        // A reference to the slot's own pointer, so the allocation below writes straight into the
        // request. It must not be used once the request has been released.
        void*& buffer = pd.dizInputBuff[c.slot].imageBuffer;
        if (buffer != nullptr) DIZMemTrace::HardwareBuff::release(buffer);
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, c.format, &buffer, 0x20003), 0);
        // Points the correction at the slot just filled. Slot 0 keeps its usual frame, which lets
        // the run get past the check of the first frame.
        if (c.slot != 0) pd.pParamsHolder->setValue("rectify_index", std::to_string(c.slot));
        VimoDCShot shot;
        ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
        log_.clear();
        EXPECT_EQ(shot.tavroRectifyProcess(&pd), c.result);
        EXPECT_EQ(log_.exact(c.line), 1u);
        shot.tavroRectifyUnregister(&pd);
        // The test filled this extra slot itself, so it releases the buffer too. The buffer put in
        // slot 0 goes with the request.
        if (c.slot != 0) DIZMemTrace::HardwareBuff::release(buffer);
        req_.reset();
    }
    // The mapping alone: a format it does not know leaves the image record as it was.
    DizBufferPlanes planes;
    planes.reset();
    planes.format = DIZ_FMT_RAW16;
    planes.width = kWidth;
    planes.height = kHeight;
    dcshot::WDCImage image;
    // Filled with a pattern instead of zeros, so that a mapping which cleared the record or set
    // single fields to 0 would be noticed as well.
    std::memset(&image, 0x5a, sizeof(image));
    const dcshot::WDCImage before = image;
    log_.clear();
    // Called on an object that was never registered: the mapping works from its arguments and
    // needs no loaded library.
    VimoDCShot().rectifyPrepareImage(planes, &image);
    EXPECT_EQ(std::memcmp(&image, &before, sizeof(image)), 0);
    EXPECT_EQ(log_.exact("image format is not supported!"), 1u);
}

// One way for the register to go wrong. corrects tells whether the library's process entry is
// reached, not whether it succeeds, and processResult is what the process call then returns.
struct RegisterCase {
    const char* what;
    std::function<void(StandinRoot&)> setup;
    bool calibration;
    int result;
    std::vector<const char*> lines;
    bool corrects;
    int processResult = 0;
    std::function<void()> fault = nullptr;  // armed just before the register
};

TEST_F(RectifyDCShot, RegisterFailures) {
    // Two kinds of failure. Trouble with the library, its instance or its records gives 0, so the
    // capture goes on without correction. Trouble with the calibration or the map gives -1. The
    // sensor-size entry is optional, so the frame is still corrected without it. A refused map
    // hand-over is logged at register and surfaces later, when the library is called and answers
    // -2.
    const RegisterCase cases[] = {
        {"no library", [](StandinRoot& r) { ::remove(r.lib64("lib_rectify.so").c_str()); }, true, 0,
         {"rectifyLoadLib dlopen failed", "rectifyLoadLib failed!"}, false},
        {"a required symbol missing", [](StandinRoot& r) { r.useVariant("rectify-nouninit", "lib_rectify.so"); }, true, 0,
         {"loadlibrary: find DC_APIUninit failed", "rectifyLoadLib failed!"}, false},
        {"no sensor-size entry", [](StandinRoot& r) { r.useVariant("rectify-nosensorsize", "lib_rectify.so"); }, true, 0,
         {"loadlibrary: find DC_APISET_SensorSize failed"}, true},
        {"no calibration tag", [](StandinRoot&) {}, false, -1,
         {"Get distortion calibration data failed", "Get calibration data failed, ret -2", "prepare distortion param failed"}, false},
        {"map step failing", [](StandinRoot& r) { r.writeControl(kLib, "{\"status\": {\"WideAngleDistortionProcessFast\": -6}}"); },
         true, -1, {"WideAngleDistortionProcessFast failed -6", "prepare distortion param failed"}, false},
        {"no wrapped-map size", [](StandinRoot& r) { r.writeControl(kLib, "{\"status\": {\"DC_APIGetMapBytes\": 0}}"); },
         true, -1, {"mapXY is NULL!"}, false},
        {"instance creation failing", [](StandinRoot& r) { r.writeControl(kLib, "{\"fail_init\": -3}"); }, true, 0,
         {"algo init failed !"}, false},
        {"map hand-over failing", [](StandinRoot& r) { r.writeControl(kLib, "{\"status\": {\"DC_APISET_MapInfo\": -8}}"); }, true,
         0, {"algoSetMap failed -8"}, true, -2},
        // Native allocations: the library's handle record, then the parameter record.
        {"handle record not allocated", [](StandinRoot&) {}, true, 0, {"()  mDCShotLibHandle malloc fail!", "()  rectifyLoadLib failed!"},
         false, 0, [] { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native); }},
        {"parameter record not allocated", [](StandinRoot&) {}, true, 0,
         {"mDCShotParam malloc failed!", "rectifyPrepareParam failed!"}, false, 0,
         [] { DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native); }},
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A root of its own for each case, because setup may delete the library or put a variant
        // in its place. The fixture's root stays intact.
        StandinRoot root;
        useRoot(root);
        c.setup(root);
        // Built before the fault is armed. The request allocates native memory too, and those
        // allocations would otherwise use up the count meant for the register.
        AlgoProcessData& pd = request(grid(nullptr), {}, c.calibration);
        VimoDCShot shot;
        log_.clear();
        standin_journal_clear(kLib);
        if (c.fault) c.fault();
        EXPECT_EQ(shot.tavroRectifyRegister(&pd), c.result);
        // Cleared before the process call, so that what follows shows the effect of the failed
        // register and not of a second fault.
        DIZMemTrace::clearFaults();
        for (const char* line : c.lines) EXPECT_GE(log_.count(line), 1u) << line;
        EXPECT_EQ(shot.tavroRectifyProcess(&pd), c.processResult);
        // Covers the failed registers as well: where no usable instance came out of the register,
        // the process call must not reach the library.
        EXPECT_EQ(calls("DC_APIProcess"), c.corrects ? 1u : 0u);
        shot.tavroRectifyUnregister(&pd);
        // Checked while shot still exists, so it is the unregister that has to close the library,
        // not the destructor.
        EXPECT_EQ(standin_handle_count(kLib), 0);
        // The library is closed once for each open, by the failed load or by the unregister.
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), standintest::journalStarting(kLib, "dlopen("));
        req_.reset();
    }
    // The last case's root is gone by now, so both layers are pointed back at the fixture's.
    useRoot(root_);
}

// The binding step on its own: a failure of any kind is reported and leaves nothing bound.
TEST_F(RectifyDCShot, LibraryBindingReportsItsFailures) {
    // The same binding failures as in the test above, seen from the step itself. The register
    // turns them into 0, whereas here the status is not 0.
    const struct {
        const char* what;
        std::function<void(StandinRoot&)> setup;
        int failNative;  // the n-th native allocation fails (0: none)
        bool bound;
    } cases[] = {
        {"bound", [](StandinRoot&) {}, 0, true},
        {"handle record not allocated", [](StandinRoot&) {}, 1, false},
        {"no library", [](StandinRoot& r) { ::remove(r.lib64("lib_rectify.so").c_str()); }, 0, false},
        {"a required symbol missing", [](StandinRoot& r) { r.useVariant("rectify-nouninit", "lib_rectify.so"); }, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandinRoot root;
        useRoot(root);
        c.setup(root);
        VimoDCShot shot;
        if (c.failNative != 0) DIZMemTrace::failNthAllocation(c.failNative, DIZMemTrace::Kind::Native);
        const int status = shot.rectifyLoadLib();
        DIZMemTrace::clearFaults();
        EXPECT_EQ(status == 0, c.bound) << status;
        // The status and the handle have to agree: a handle left behind by a failed binding would
        // be taken for a loaded library.
        EXPECT_EQ(shot.libHandle() != nullptr, c.bound);
        // Unregister accepts a null request. It closes the library in the first case and has
        // nothing to close in the others.
        shot.tavroRectifyUnregister(nullptr);
        EXPECT_EQ(standin_handle_count(kLib), 0);
    }
    useRoot(root_);
}

TEST_F(RectifyDCShot, NullRequestAtRegister) {
    VimoDCShot shot;
    // A null request is an error at register, unlike the null info at the end of
    // ConfigurationAndEstimate, which gives 0.
    EXPECT_EQ(shot.tavroRectifyRegister(nullptr), -1);
    EXPECT_GE(log_.count("param is null, return"), 1u);
}

TEST_F(RectifyDCShot, MapModeOneGivesTheFixedMapSize) {
    // The mode comes from a key of its own with a single value, apart from the block of eight.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify.mapmode", {1});
    AlgoProcessData& pd = request(grid(nullptr));
    VimoDCShot shot;
    log_.clear();
    ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
    EXPECT_EQ(shot.mapMode(), 1);
    EXPECT_EQ(log_.exact("mDCShotParam bMapInit: 1, capture MapMode 1"), 1u);
    const auto j = journal();
    // In mode 1 the map size is asked for at 1440 x 1080, although the calibration here is for 320
    // x 240.
    EXPECT_NE(std::find(j.begin(), j.end(), "DC_APIGetMapBytes(ptr, 1440, 1080)"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "DC_APIInit(ptr, 1)"), j.end());
    // Each register starts from mode 0: without the key the next one is back to it.
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.rectify.mapmode");
    // Cleared so that the single DC_APIInit counted below belongs to the second register.
    standin_journal_clear(kLib);
    log_.clear();
    // Registered again on the same object without an unregister in between. The mode is part of
    // the instance, so a new one has to be created with 0.
    ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
    EXPECT_EQ(shot.mapMode(), 0);
    EXPECT_EQ(log_.exact("mDCShotParam bMapInit: 1, capture MapMode 0"), 1u);
    EXPECT_EQ(calls("DC_APIInit"), 1u);
    const auto again = journal();
    EXPECT_NE(std::find(again.begin(), again.end(), "DC_APIInit(ptr, 0)"), again.end());
    shot.tavroRectifyUnregister(&pd);
}

TEST_F(RectifyDCShot, ConfigurationAndEstimate) {
    struct Case {
        std::vector<int32_t> block;
        int32_t satCamera;
        int32_t estimate;
        const char* line;  // null: no configuration line
    };
    // The block counts only if it has exactly eight values. With seven or nine it is ignored as a
    // whole: the sat camera stays 7 instead of 9, the estimate 50 instead of 30, and no
    // configuration line is logged.
    const Case cases[] = {
        {{7, 2, -1, 3441, 30, 300, 1, 0}, 7, 30,
         "satCameraId: 7, ultraWideCameraId: 2, caliDataLen: 3441, estimateTime: 30, runTimeMemSize: 300"},
        {{9, 2, -1, 3441, 30, 300, 1}, 7, 50, nullptr},
        {{9, 2, -1, 3441, 30, 300, 1, 0, 5}, 7, 50, nullptr},
        {{4, 3, -1, 2000, 80, 250, 1, 0}, 4, 80,
         "satCameraId: 4, ultraWideCameraId: 3, caliDataLen: 2000, estimateTime: 80, runTimeMemSize: 250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.size());
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify", c.block);
        AlgoProcessData& pd = request(grid(nullptr));
        // A new object for each case, so the defaults expected for a refused block are not values
        // left over from the case before.
        VimoDCShot shot;
        log_.clear();
        ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
        EXPECT_EQ(log_.count("satCameraId: "), c.line != nullptr ? 1u : 0u);
        if (c.line != nullptr) EXPECT_EQ(log_.exact(c.line), 1u);
        EXPECT_EQ(shot.config().satCameraId, c.satCamera);
        AlgoInfoData info;
        EXPECT_EQ(shot.tavroRectifyGetInfoFunc(&info), 0);
        // No frame has been processed yet, so the configured estimate comes back in full. After a
        // run it is mixed with the measured time, as the first test shows.
        EXPECT_EQ(info.processTimeEstimate, c.estimate);
        // 210 is reported in each case, also where the block says 300 or 250. The configured
        // memory size appears in the log line but not in this answer.
        EXPECT_EQ(info.runTimeMemSize, 210);
        EXPECT_EQ(shot.tavroRectifyGetInfoFunc(nullptr), 0);
        shot.tavroRectifyUnregister(&pd);
        req_.reset();
    }
}

TEST_F(RectifyDCShot, SecondRegisterReusesLibraryAndMap) {
    AlgoProcessData& pd = request(grid(nullptr));
    VimoDCShot shot;
    ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
    // The address of the wrapped map is kept to show that the second register uses the very same
    // map instead of building an equal one.
    const void* map = shot.param()->mapInfo.wrappedMap;
    ASSERT_EQ(shot.tavroRectifyRegister(&pd), 0);
    EXPECT_EQ(shot.param()->mapInfo.wrappedMap, map);
    EXPECT_EQ(calls("WideAngleDistortionProcessFast"), 1u);
    // The map is kept but the instance is not: the second register makes a new one and releases
    // the old, hence two inits and one uninit so far.
    EXPECT_EQ(calls("DC_APIInit"), 2u);
    EXPECT_EQ(calls("DC_APIUninit"), 1u);
    // Still one handle after two registers, so the library was not opened a second time.
    EXPECT_EQ(standin_handle_count(kLib), 1);
    // The object's destructor releases what unregister would.
}

}  // namespace
