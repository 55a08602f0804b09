// The ArcSoft rectify path on the stand-in distortion correction library: map and calibration-blob
// set-up, the zoom factor of a centre crop, the zoom range, resets on a size change, parallel-mode
// set-up, the map dump, fusion-mode correction, the engine layer's failures and ownership.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "DIZAlgoWrapperList.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "RectifyTestSupport.h"
#include "StandinJournal.h"
#include "dizandroid/PropertyTable.h"
#include "FusionRecords.h"
#include "rectify/VimoRectifyInterface.h"
#include "rectify/arcsoft/VimoRectify.h"
#include "standin_root.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoProcessData;
using android::VimoRectify;
using blurlesstest::Entry;
using namespace rectifytest;

constexpr const char* kArc = "libarcsoft_distortion_correction";
constexpr const char* kArcFile = "libarcsoft_distortion_correction.so";
constexpr const char* kOwn = "lib_rectify";

void useRoot(const StandinRoot& root) {
    dizfs::setDeviceRoot(root.root());
    standin_rt_reset(root.root().c_str());
}

size_t arcCalls(const std::string& symbol) { return calls(kArc, symbol); }
// Compares whole journal lines, arguments included, whereas arcCalls looks at the symbol alone.
size_t arcLines(const std::string& text) {
    const std::vector<std::string> j = journal(kArc);
    return static_cast<size_t>(std::count(j.begin(), j.end(), text));
}
std::vector<std::string> factors() {
    std::vector<std::string> out;
    for (const std::string& l : journal(kArc))
        if (l.rfind("factor ", 0) == 0) out.push_back(l.substr(7));
    return out;
}

// The optical-zoom record with one ultra-wide entry at index `at` (-1: none).
Entry opticalZoom(int at, android::fusion::APSRECT ife, uint32_t activeW, uint32_t activeH, android::fusion::APSRECT snapshot,
                  size_t cut = 0) {
    auto z = std::make_unique<android::fusion::InputMetadataOpticalZoom>();
    // Zeroing the whole record first gives unused entries and padding defined bytes before it is
    // copied out raw.
    std::memset(z.get(), 0, sizeof(*z));
    // Camera id 2 marks the ultra-wide entry; the other three entries get id 0, so with at = -1
    // none matches.
    for (int i = 0; i < 4; ++i) z->cameraMetadata[i].cameraId = i == at ? 2 : 0;
    if (at >= 0) {
        auto& e = z->cameraMetadata[at];
        e.ifeAppliedCrop = ife;
        e.activeWidth = activeW;
        e.activeHeight = activeH;
        e.snapshotCrop = snapshot;
    }
    std::vector<uint8_t> bytes(sizeof(*z));
    std::memcpy(bytes.data(), z.get(), bytes.size());
    // Dropping bytes from the end makes a record that is too short while its remaining contents
    // stay valid.
    bytes.resize(bytes.size() - cut);
    return blurlesstest::vendorBytes(android::fusion::kOpticalZoomTag, bytes);
}

// Puts a RAW16 buffer, a format no correction takes, into `slot`; the request releases it.
void rawSlot(AlgoProcessData& pd, int slot) {
    // The slot's pointer is overwritten by the allocation below, so the old buffer has to be
    // released first or it would leak.
    DIZMemTrace::HardwareBuff::release(pd.dizInputBuff[slot].imageBuffer);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, DIZ_FMT_RAW16, &pd.dizInputBuff[slot].imageBuffer, 0x20003),
              0);
}

// A 128-byte header with the magic at offset 0 and the data length at offset 48, then the data.
// The stated length is independent of dataBytes, so a packet can claim more than it holds: 17
// stated, 16 present.
std::vector<uint8_t> dualPacket(const char* magic, uint32_t length, size_t dataBytes) {
    std::vector<uint8_t> b(128 + dataBytes, 7);
    std::memset(b.data(), 0, 128);
    std::memcpy(b.data(), magic, std::strlen(magic));
    std::memcpy(&b[48], &length, 4);
    return b;
}

// Fixture that owns the device root, the current request and the log capture. Teardown checks that
// a test gave back its native allocations and closed the ArcSoft library, so a test has to
// unregister its VimoRectify before it ends.
class RectifyArc : public ::testing::Test {
protected:
    void SetUp() override {
        useRoot(root_);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::resetZoomValues();
        // The baseline is taken before the test body runs, so memory already outstanding in the
        // process is not blamed on the test.
        nativeBefore_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        // The request goes before the counts are compared, so that nothing it holds shows up as a
        // leak.
        req_.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore_)
            << DIZMemTrace::report(DIZMemTrace::Kind::Native);
        EXPECT_EQ(standin_handle_count(kArc), 0);
        DIZJsonParser::clearJsonValues();
        // The property switch is a global and would otherwise stay on for later tests in the same
        // process.
        g_PropEnableFlag = false;
    }

    // The ultra-wide frame on camera 2 with crop region and active array (none when empty); the
    // calibration as the map path reads it, or as the ArcSoft blob.
    AlgoProcessData& request(const Pixels& frame, std::vector<int32_t> crop = {0, 0, kWidth, kHeight},
                             bool blob = false, std::vector<Entry> extraStatic = {}, std::vector<Entry> frameMeta = {},
                             int frames = 1, std::vector<int32_t> active = {0, 0, kWidth, kHeight}) {
        std::vector<Entry> tags = extraStatic;
        // The same lens record is stored under one of two names. Since the other tag is absent,
        // the name decides which calibration path can succeed.
        tags.push_back(blurlesstest::vendorBytes(blob ? "com.tavro.arc.distortion.calibration" : "com.tavro.distortion.calibration",
                                                 calibrationBlob(lens(), 3441)));
        // An empty vector leaves the tag out altogether, which is how the refusal tests produce
        // missing metadata. The active array is static, the crop region belongs to the frames.
        if (!active.empty()) tags.push_back(stdInts(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active));
        if (!crop.empty()) frameMeta.push_back(stdInts(ANDROID_SCALER_CROP_REGION, crop));
        // Replaces the previous request, so a reference returned by an earlier call is dead from
        // here on. Tests reset req_ at the end of a round for the same reason.
        req_ = std::make_unique<Request>(frame, frameMeta, tags, frames);
        return req_->pd();
    }

    StandinRoot root_;
    std::unique_ptr<Request> req_;
    size_t nativeBefore_ = 0;
    Log log_;
};

// Draws the grid bent by the lens, corrects it in place and measures it without a lens model, so
// the lines must end up at their plain multiples of 32 and within one pixel. Both calibration
// sources must give this result.
TEST_F(RectifyArc, MapAndBlobPathsStraightenTheGrid) {
    const LensCalibration m = lens();
    for (bool blob : {false, true}) {
        SCOPED_TRACE(blob ? "calibration blob" : "map");
        useRoot(root_);
        AlgoProcessData& pd = request(grid(&m), {0, 0, kWidth, kHeight}, blob);
        VimoRectify arc;
        // The fixture's log spans both rounds and also holds the lines of request building;
        // clearing it makes the exact counts below belong to this round.
        log_.clear();
        ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
        EXPECT_EQ(arcCalls("ARC_DC_Init"), 0u);  // not a parallel capture: set up by the first process
        EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
        if (!blob) {
            // The own calibration: no dual-camera block, the map from the default ratio.
            for (const char* l : {"Read Distortion Calibration Data OK!", "Read DualCam Calibration data error!",
                                  "Print distortion param:", "Intrinsic params:", "dcRatio 1"})
                EXPECT_EQ(log_.count(std::string("()  ") + l), 1u) << l;
            // These lines show the record's fields as they were read back: the centre is half of
            // 320 x 240, and the two radial terms are those lens() sets.
            for (const char* l : {"Calibration distance: 0, image dimension: WxH (320 x 240)",
                                  "\tCenter: (u, v) = (160.000, 120.000), (fx, fy) = (200.000, 200.000)",
                                  "\tRadial distortion params: (k1, k2, k3, k4) = (-0.250, 0.030, 0.000, 0.000)",
                                  "\tTangential distortion params: (p1, p2) = (0.000, 0.000)"})
                EXPECT_EQ(log_.exact(l), 1u) << l;
        }
        // Measured without a lens, so maxOffset also catches a frame whose lines are straight but
        // shifted.
        const Straightness s = measure(req_->read(0));
        EXPECT_LE(s.maxSpread, 1.0);
        EXPECT_LE(s.maxOffset, 1.0);
        EXPECT_EQ(arcCalls("ARC_DC_SET_CaliData"), blob ? 1u : 0u);
        EXPECT_EQ(arcCalls("ARC_DC_SET_MapInfo"), blob ? 0u : 1u);
        // The two paths hand over different rectangles: the map path uses the size of its map, the
        // blob path a fixed 3264 x 2448 whatever the frame's size.
        const std::vector<int32_t> crop = blob ? std::vector<int32_t>{0, 0, 3264, 2448} : std::vector<int32_t>{0, 0, kWidth, kHeight};
        EXPECT_EQ(lastRect(kArc, "crop"), crop);
        EXPECT_EQ(factors(), std::vector<std::string>{"1.0000"});
        for (const std::string& l : {std::string("arcRectifyRegister X"), std::string("RectifyInitArc X"),
                                     "arcRectifyInit E, cameraId " + std::to_string(pd.logicCameraId),
                                     std::string("arcRectifyInit X"),
                                     std::string(blob ? "RectifyPrepareArcsoftParam X" : "RectifyPrepareParam X")})
            EXPECT_EQ(log_.exact(l), 1u) << l;
        EXPECT_EQ(log_.around("process_time:", ", RectifyProcess X"), 1u);
        // The engine made, the maps handed over, each plane of the frame mapped.
        EXPECT_EQ(log_.count("()  mRectifyLibHandle->m_asUnit:0x"), 1u);
        EXPECT_EQ(log_.count("()  release mapX: "), 1u);
        // NV21 has two planes, luma and interleaved chroma, hence two lines for one frame.
        EXPECT_EQ(log_.count("()  [ARC_TCF]: (stImage.ppu8Plane[i] : 0x"), 2u);
        log_.clear();
        arc.arcRectifyUnregister(&pd);
        for (const char* l : {"arcRectifyUnregister E", "RectifyDestroyParam E", "RectifyDestroyParam X", "arcRectifyUnregister X"})
            EXPECT_EQ(log_.exact(l), 1u) << l;
        // The log was cleared before the unregister, so this one line comes from tearing the
        // engine down, not from making it.
        EXPECT_EQ(log_.count("()  mRectifyLibHandle->m_asUnit:0x"), 1u) << "the engine ended";
        req_.reset();
    }
}

// The distortion map is computed with the first value of "com.tavro.diz.params.dcRatio", 1 without it.
TEST_F(RectifyArc, MapRatioFromItsJsonKey) {
    const LensCalibration m = lens();
    // 0 stands for a missing key. It has to come first, because the key set for ratio 3 stays
    // until the fixture clears the JSON values.
    for (const int32_t ratio : {0, 3}) {
        SCOPED_TRACE(ratio);
        // The second value, 9, is there to show that it is not used.
        if (ratio != 0) DIZJsonParser::setJsonInts("com.tavro.diz.params.dcRatio", {ratio, 9});
        const int32_t want = ratio != 0 ? ratio : 1;
        AlgoProcessData& pd = request(grid(&m), {0, 0, kWidth, kHeight}, false);
        VimoRectify arc;
        ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
        // Register may already have written to this journal; clearing it here leaves just the map
        // computed by the process call.
        standin_journal_clear("lib_rectify");
        log_.clear();
        EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
        EXPECT_EQ(log_.count("()  dcRatio " + std::to_string(want)), 1u);
        const std::vector<std::string> j = rectifytest::journal("lib_rectify");
        EXPECT_EQ(std::count(j.begin(), j.end(), "map mode 0 ratio " + std::to_string(want)), 1)
            << testing::PrintToString(j);
        arc.arcRectifyUnregister(&pd);
        req_.reset();
    }
}

// The frame shows the central half of the sensor, so the correction straightens it only when it is
// told a factor of 2. The case with crop width 0 cannot form a ratio, falls back to 1.0000, and
// the lines stay bent.
TEST_F(RectifyArc, CentreCropNeedsTheZoomFactor) {
    const LensCalibration m = lens();
    struct Case {
        std::vector<int32_t> crop;
        const char* factor;
        bool straight;
    };
    // The smaller of the two ratios: 320 / 160 across, 240 / 80 down.
    for (const Case& c : {Case{{80, 60, 160, 120}, "2.0000", true}, Case{{80, 60, 0, 120}, "1.0000", false},
                          Case{{80, 60, 160, 80}, "2.0000", true}}) {
        SCOPED_TRACE(c.factor);
        useRoot(root_);
        // Drawn with factor 2 for all the cases; what changes is the crop region that is meant to
        // describe it.
        AlgoProcessData& pd = request(grid(&m, 2.0), c.crop);
        VimoRectify arc;
        ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
        log_.clear();
        EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(pd.dizInputBuff[0].imageBuffer), 51u);  // CPU reads and writes
        EXPECT_EQ(factors(), std::vector<std::string>{c.factor});
        EXPECT_EQ(log_.count("()  rectify crop region(80, 60, " + std::to_string(c.crop[2]) + ", " +
                             std::to_string(c.crop[3]) + ")"),
                  1u);
        EXPECT_EQ(log_.count("()  sensorWidth,sensorHeight(320, 240)"), 1u);
        const Straightness s = measure(req_->read(0));
        if (c.straight) {
            EXPECT_LE(s.maxSpread, 1.0);
        } else {
            // With factor 1 the map is applied as if the whole sensor were shown, which leaves
            // more than 2 pixels of wander. This also shows that measure can tell a wrong
            // correction from a right one.
            EXPECT_GT(s.maxSpread, 2.0);
        }
        arc.arcRectifyUnregister(&pd);
        req_.reset();
    }
}

// Pins both ends of the range: 0.6 and 2.99 are corrected, 0.5 and 3.0 are not. An excluded zoom
// is no error; process still returns 0 and leaves the frame as it was.
TEST_F(RectifyArc, ZoomRange) {
    struct Case {
        const char* zoom;
        bool corrected;
    };
    // Without the key the zoom is 1: inside a range that ends at 1.5.
    for (const Case& c : {Case{"0.6", true}, Case{"2.99", true}, Case{"3.0", false}, Case{"0.5", false}, Case{nullptr, true}}) {
        SCOPED_TRACE(c.zoom != nullptr ? c.zoom : "no zoom");
        useRoot(root_);
        AlgoProcessData& pd = request(grid(nullptr));
        if (c.zoom != nullptr) pd.pParamsHolder->setValue("zoom_ratio", c.zoom);
        else DIZJsonParser::satSuperPhotoZoomRatioRange[1] = 1.5f;
        // Taken before the correction, which works in place and would overwrite the only copy.
        const Pixels before = req_->read(0);
        VimoRectify arc;
        ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
        EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
        EXPECT_EQ(arcCalls("ARC_DC_Process"), c.corrected ? 1u : 0u);
        if (!c.corrected) {
            EXPECT_EQ(blurlesstest::distance(before, req_->read(0)), 0u);
            EXPECT_GE(log_.count("not support"), 1u);
        }
        arc.arcRectifyUnregister(&pd);
        req_.reset();
        // The case without a zoom narrows the upper limit, which is shared state, so the default
        // range is put back for the next round.
        DIZJsonParser::resetZoomValues();
    }
}

TEST_F(RectifyArc, SizeChangeResetsOnceAndExtraSlotGoesFirst) {
    AlgoProcessData& pd = request(grid(nullptr), {0, 0, kWidth, kHeight}, false, {}, {}, 2);
    VimoRectify arc;
    ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
    // frameNum doubles as the index of the extra slot, and this raises it from the value the
    // request was built with.
    pd.frameNum = 1;  // slot 1 holds a buffer: corrected first, then slot 0
    EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
    // Two frames of one size are corrected in this call, yet the engine is reset for the first one
    // alone, since the remembered size then matches.
    EXPECT_EQ(arcCalls("ARC_DC_Reset"), 1u);  // from the initial 4000 x 3000
    EXPECT_EQ(log_.exact("last W*H:[4000, 3000], now W*H:[320, 240], do reset, ret = 0"), 1u);
    EXPECT_GE(log_.count("first goto rectify, usingIndex = 1"), 1u);
    EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
    EXPECT_GE(log_.count("second goto rectify, usingIndex = 0"), 1u);
    EXPECT_EQ(arcCalls("ARC_DC_Reset"), 1u);
    // Another size resets once more.
    DIZMemTrace::HardwareBuff::release(pd.dizInputBuff[1].imageBuffer);
    // With slot 1 empty, the later runs correct slot 0 only. If the old 320 x 240 buffer stayed,
    // the two slots would differ in size and the reset count would no longer be 2.
    pd.dizInputBuff[1].imageBuffer = nullptr;
    DIZMemTrace::HardwareBuff::release(pd.dizInputBuff[0].imageBuffer);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(160, 120, DIZ_FMT_NV21, &pd.dizInputBuff[0].imageBuffer, 0x20003), 0);
    log_.clear();
    EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
    EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
    // The count is a running total: one for 320 x 240, one for 160 x 120, and none for the
    // repeated run at the same size.
    EXPECT_EQ(arcCalls("ARC_DC_Reset"), 2u);
    EXPECT_EQ(log_.exact("last W*H:[320, 240], now W*H:[160, 120], do reset, ret = 0"), 1u);
    EXPECT_EQ(arc.arcRectifyUnregister(&pd), 0);
    pd.frameNum = 2;  // the request releases both frames' metadata
}

// In parallel mode the engine is set up by register instead of by the first process call. That
// makes register itself return the set-up failures, which the second half of the test relies on.
TEST_F(RectifyArc, ParallelCaptureSetsUpAtRegister) {
    AlgoProcessData& pd = request(grid(nullptr));
    pd.pParamsHolder->setValue("is_diz_parallel_mode", "1");
    VimoRectify arc;
    log_.clear();
    ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
    EXPECT_EQ(log_.exact("Rectify lCodebase: 1, lMajor: 2, lMinor: 0, lBuild: 7"), 1u);
    EXPECT_EQ(arcCalls("ARC_DC_Init"), 1u);
    EXPECT_EQ(arcLines("ARC_DC_Init(ptr, 4)"), 1u);
    EXPECT_EQ(arc.initStatus(), 0);
    EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
    // Still one: process finds the engine ready and does not create it again.
    EXPECT_EQ(arcCalls("ARC_DC_Init"), 1u);
    EXPECT_EQ(arcLines("ARC_DC_Process(ptr, ptr, ptr, ptr, 1)"), 1u);  // in place, the capture's 1.0
    android::AlgoInfoData info;
    EXPECT_EQ(arc.arcRectifyGetInfoFunc(&info), 0);
    // No configuration was set, so this is the built-in default.
    EXPECT_EQ(info.runTimeMemSize, 210);
    arc.arcRectifyUnregister(&pd);
    EXPECT_EQ(arc.initStatus(), -1);

    // Switched off by its property, or without memory for the handle record or its parameters.
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.rectify.open", "0");
    log_.clear();
    // pd is still the parallel-mode request, so the set-up runs here and the switched-off property
    // surfaces as -1.
    EXPECT_EQ(arc.arcRectifyRegister(&pd), -1);
    EXPECT_EQ(log_.exact("tets no to arcRectifyInit"), 1u);
    dizandroid::setProperty("vendor.tavro.rectify.open", "");
    g_PropEnableFlag = false;
    for (const auto& fault : {std::make_pair(1, "RectifyRegister malloc DizRectifyLibHandle failed!"),
                              std::make_pair(2, "RectifyRegister malloc PRectifyParam failed!")}) {
        SCOPED_TRACE(fault.second);
        VimoRectify fresh;
        log_.clear();
        // Counted from this call: the first native allocation is the handle record, the second its
        // parameters. Moving the fault above other allocating code would hit a different
        // allocation.
        DIZMemTrace::failNthAllocation(fault.first, DIZMemTrace::Kind::Native);
        EXPECT_EQ(fresh.arcRectifyRegister(&pd), -1);
        // Cleared before anything else allocates, so the fault cannot strike the next round.
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log_.exact(fault.second), 1u);
        EXPECT_EQ(log_.exact("arcRectifyInit fail"), 1u);
        // The setup stops there: no parameters prepared, no engine made.
        EXPECT_EQ(log_.count("RectifyPrepare"), 0u);
        EXPECT_EQ(log_.count("RectifyInitArc"), 0u);
        // Also in the second round, where the handle record had been allocated: a failed set-up
        // must give it back and leave the pointer null.
        EXPECT_EQ(fresh.libHandle(), nullptr);
    }
    log_.clear();
    EXPECT_EQ(android::RectifyLoadLib(nullptr), -1);
    EXPECT_EQ(log_.exact("RectifyLoadLib NULL pLibHandle"), 1u);
}

// The first round finds no dump and writes one; the second finds a file already there and must
// leave it alone. The parameter text, by contrast, is written for each correction. The last loop
// shows which settings keep both from being written.
TEST_F(RectifyArc, MapDumpIsWrittenOnce) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.rectify.debug", "1");
    const std::string path = root_.root() + "/data/vendor/camera_dump/rectify/DistortionMap.bin";
    ::mkdir((root_.root() + "/data").c_str(), 0777);
    ::mkdir((root_.root() + "/data/vendor").c_str(), 0777);
    ::mkdir((root_.root() + "/data/vendor/camera_dump").c_str(), 0777);
    ::mkdir((root_.root() + "/data/vendor/camera_dump/rectify").c_str(), 0777);
    for (int round = 0; round < 2; ++round) {
        AlgoProcessData& pd = request(grid(nullptr));
        VimoRectify arc;
        ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
        EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // Two maps of 320 * 240 floats of 4 bytes make 614400 bytes in the first round. The second
        // round must still see the three bytes of "old".
        EXPECT_EQ(static_cast<size_t>(st.st_size), round == 0 ? 2u * kWidth * kHeight * sizeof(float) : 3u);
        // Each correction also writes its parameter text, one "name:value," line per parameter.
        const std::string folder = root_.root() + "/data/vendor/camera_dump";
        std::vector<std::string> texts;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            const std::string tail = "_rectify_arcsoft_para_output.txt";
            // The length test comes first because the subtraction in the comparison would wrap
            // around for a name shorter than the tail.
            if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) continue;
            std::ifstream in(e.path());
            texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Removed once read, so the next round again finds exactly one text, and the checks
            // after the loop find none.
            std::filesystem::remove(e.path());
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind("Rectify:\nAlgo Ret:0,\nCropLeft:", 0), 0u) << texts[0];
        EXPECT_NE(texts[0].find("\nMapSizeW:" + std::to_string(kWidth) + ",\nMapSizeH:" + std::to_string(kHeight) +
                                ",\nsensorWidth:"),
                  std::string::npos)
            << texts[0];
        // The crop rectangle of the map path: the whole map.
        EXPECT_NE(texts[0].find("\nCropLeft:0,\nCropTop:0,\nCropRight:" + std::to_string(kWidth) +
                                ",\nCropBottom:" + std::to_string(kHeight) + ",\nMapSizeW:"),
                  std::string::npos)
            << texts[0];
        if (round == 0) {
            // Map X, then map Y: the top-right corner comes from near the right edge and the top.
            std::ifstream bin(path, std::ios::binary);
            std::vector<float> maps(2u * kWidth * kHeight);
            bin.read(reinterpret_cast<char*>(maps.data()), static_cast<std::streamsize>(maps.size() * sizeof(float)));
            // Index 319 is the last column of the top row. In the Y map, which starts at 76800,
            // the same pixel is at 77119.
            const size_t corner = kWidth - 1;
            EXPECT_GT(maps[corner], kWidth / 2.0f);
            EXPECT_LT(maps[static_cast<size_t>(kWidth) * kHeight + corner], kHeight / 2.0f);
        }
        // Replaces the dump with short known contents; a rewrite in the second round would change
        // the size back.
        if (round == 0) std::ofstream(path, std::ios::trunc) << "old";
        arc.arcRectifyUnregister(&pd);
        req_.reset();
    }
    // Neither dump without bit 0 of the value, nor without the host's property switch.
    for (const std::pair<const char*, bool>& off :
         {std::make_pair("2", true), std::make_pair("1", false), std::make_pair("", true)}) {
        SCOPED_TRACE(std::string(off.first) + (off.second ? "" : " switch off"));
        ::remove(path.c_str());
        // The property is set in two of the three cases to a value that would not dump with the
        // switch on, and in the other to one that would, so switch and value are tested apart.
        g_PropEnableFlag = off.second;
        dizandroid::setProperty("persist.camera.rectify.debug", off.first);
        AlgoProcessData& pd = request(grid(nullptr));
        VimoRectify arc;
        ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
        EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);
        struct stat st {};
        // The file was removed at the top of the round, so its absence means this run wrote
        // nothing.
        EXPECT_NE(::stat(path.c_str(), &st), 0);
        size_t texts = 0;
        for (const auto& e : std::filesystem::directory_iterator(root_.root() + "/data/vendor/camera_dump"))
            texts += e.path().filename().string().find("_rectify_arcsoft_para_output.txt") != std::string::npos;
        EXPECT_EQ(texts, 0u);
        arc.arcRectifyUnregister(&pd);
        req_.reset();
    }
    dizandroid::setProperty("persist.camera.rectify.debug", "");
}

// The exported rectangle conversion: right and bottom are exclusive (left + width, top + height).
TEST(RectifyArcRect, ChiRectToArcRect) {
    struct Row {
        android::fusion::APSRECT in;
        android::fusion::ArcRect want;
    };
    // The second row traced: 300 + 1200 = 1500 and 40 + 900 = 940. The third starts at 0, where
    // size and edge coincide.
    constexpr Row rows[] = {
        {{10, 20, 100, 50}, {10, 20, 110, 70}},
        {{300, 40, 1200, 900}, {300, 40, 1500, 940}},
        {{0, 0, 4000, 3000}, {0, 0, 4000, 3000}},
    };
    for (const Row& r : rows) {
        // Filled with -1 so that a field the conversion leaves out is noticed, even where the
        // wanted value is 0.
        android::fusion::ArcRect out{-1, -1, -1, -1};
        VimoRectify::RectifyChiRect2ArcRect(r.in, &out);
        EXPECT_EQ(out.left, r.want.left) << r.in.left;
        EXPECT_EQ(out.top, r.want.top) << r.in.left;
        EXPECT_EQ(out.right, r.want.right) << r.in.left;
        EXPECT_EQ(out.bottom, r.want.bottom) << r.in.left;
    }
    VimoRectify::RectifyChiRect2ArcRect(rows[0].in, nullptr);  // nothing to fill
}

// The scheduler's values: the configured memory, and the estimate halving towards corrections
// measured at 0 ms (clock held), the capture's and the fusion mode's alike.
TEST_F(RectifyArc, InfoFollowsTheConfigurationAndTheMeasuredRuns) {
    // The fifth value is the time estimate, 80, and the sixth the memory size, 250; both differ
    // from the 50 and 210 used elsewhere, so a default cannot pass for them.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify", {7, 2, -1, 3441, 80, 250, 1, 1});
    // The crop is given twice: the capture correction reads it from the frame's metadata, the
    // fusion correction further down from the static metadata.
    AlgoProcessData& pd = request(grid(nullptr), {80, 60, 160, 120}, false, {stdInts(ANDROID_SCALER_CROP_REGION, {80, 60, 160, 120})});
    VimoRectify arc;
    ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
    // A clock that does not move makes the measured time 0, whatever the speed of the host.
    android::setPresentTimeClock([]() -> int64_t { return 7000; });
    EXPECT_EQ(arc.arcRectifyProcess(&pd), 0);  // set-up reads the configuration: estimate 80
    android::setPresentTimeClock(nullptr);
    android::AlgoInfoData info;
    // Asking for the info is what moves the estimate, not the correction: 80 becomes 40 on the
    // first query and 20 on the second. A caller that queries more often therefore sees it fall
    // faster.
    for (int32_t want : {40, 20}) {
        EXPECT_EQ(arc.arcRectifyGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, want);
        EXPECT_EQ(info.runTimeMemSize, 250);
    }
    // The fusion mode stores its own measured time too.
    android::setPresentTimeClock([]() -> int64_t { return 7000; });
    // An empty shift is enough here, as this camera takes its sizes from the static metadata.
    EXPECT_EQ(arc.arcFusionRectifyProcessShift(&pd, rect_info_t()), 0);
    android::setPresentTimeClock(nullptr);
    EXPECT_EQ(arcLines("ARC_DC_Process(ptr, ptr, ptr, ptr, 0)"), 1u);  // in place, the fusion mode's 0.0
    EXPECT_EQ(arc.arcRectifyGetInfoFunc(&info), 0);
    // The third query halves once more, from 20 to 10.
    EXPECT_EQ(info.processTimeEstimate, 10);
    arc.arcRectifyUnregister(&pd);
}

// Runs the exported functions on three frames, of which slots 0 and 2 have role 2 and slot 1 has
// role 0. Two factors are therefore expected per case, one for each corrected frame, and a skip
// line for the middle one.
TEST_F(RectifyArc, FusionModeCorrectsEachUltraWideFrameWithTheShiftFactor) {
    using android::fusion::APSRECT;
    // The first value, 7, is the SAT camera's id; the requests below use it so that the sizes come
    // from the optical-zoom record.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify", {7, 2, -1, 3441, 50, 210, 1, 1});
    // The extension configuration gives no calibration length: neither calibration path can run.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.extension.rectify", {7, 2, -1, 0, 50, 210, 1, 1});
    // An empty factors list means that the correction never reached the library. rawSlot = -1
    // leaves all the frames as they are.
    struct Case {
        const char* what;
        Entry zoom;
        rect_info_t shift;
        int result;
        std::vector<std::string> factors;
        int rawSlot = -1;
        bool extension = false;  // the request being corrected comes from a camera extension
    };
    auto shift = [](int l, int t, int r, int b) {
        rect_info_t s;
        s.left = l;
        s.top = t;
        s.right = r;
        s.bottom = b;
        return s;
    };
    // The factor is the sensor size over the shifted size: 4000 / 3000 and 3000 / 2250 both give
    // 1.3333. A shift wider than the record's crop is dropped in favour of that crop: 3400 exceeds
    // 3200, so 4000 / 3200 = 1.25. With no entry the sizes are 1, and a 2 x 2 shift gives 1 / 2 =
    // 0.5.
    const Case cases[] = {
        {"shifted view", opticalZoom(1, {100, 100, 3200, 2400}, 4000, 3000, {}), shift(0, 0, 3000, 2250), 0, {"1.3333", "1.3333"}},
        {"shift beyond the crop", opticalZoom(1, {100, 100, 3200, 2400}, 4000, 3000, {}), shift(0, 0, 3400, 2250), 0,
         {"1.2500", "1.2500"}},
        // 4000 / 2000 = 2 across, 3000 / 2250 down: the smaller ratio.
        {"narrow shift", opticalZoom(1, {100, 100, 3200, 2400}, 4000, 3000, {}), shift(0, 0, 2000, 2250), 0,
         {"1.3333", "1.3333"}},
        {"no ultra-wide entry", opticalZoom(-1, {}, 0, 0, {}), shift(0, 0, 2, 2), 0, {"0.5000", "0.5000"}},
        // Without an entry every size stays 1.0: right - 1 or bottom - 1 above 1 keeps the crop.
        {"no entry, taller shift", opticalZoom(-1, {}, 0, 0, {}), shift(0, 0, 2, 3), 0, {"1.0000", "1.0000"}},
        {"no entry, wider shift", opticalZoom(-1, {}, 0, 0, {}), shift(0, 0, 3, 2), 0, {"1.0000", "1.0000"}},
        {"record one byte short", opticalZoom(1, {100, 100, 3200, 2400}, 4000, 3000, {}, 1), shift(0, 0, 3000, 2250), -1, {}},
        {"zero crop gives no factor", opticalZoom(1, {100, 100, 3200, 2400}, 4000, 3000, {}), shift(0, 0, 0, 0), 0,
         {"1.0000", "1.0000"}},
        {"unsupported frame skipped", opticalZoom(1, {100, 100, 3200, 2400}, 4000, 3000, {}), shift(0, 0, 3000, 2250), 0,
         {"1.3333"}, 2},
        {"configuration of the request being corrected", opticalZoom(1, {100, 100, 3200, 2400}, 4000, 3000, {}),
         shift(0, 0, 3000, 2250), -1, {}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot(root_);
        // No crop region is supplied at all, since for this camera the sizes come from the zoom
        // record.
        AlgoProcessData& pd = request(grid(nullptr), {}, false, {}, {c.zoom}, 3);
        pd.logicCameraId = 7;
        pd.dizInputBuff[2].role = 2;
        if (c.rawSlot >= 0) rawSlot(pd, c.rawSlot);
        ASSERT_EQ(android::RectifyRegister(&pd), 0);
        // Set after register on purpose: the configuration has to be chosen from the request now
        // being corrected. If the choice were made at register, the normal configuration would
        // apply and the case would return 0.
        if (c.extension) pd.pParamsHolder->setValue("is_from_camera_extension", "true");
        EXPECT_EQ(android::FusionRectifyProcessShift(&pd, c.shift), c.result);
        EXPECT_EQ(factors(), c.factors);
        if (c.result == 0) EXPECT_GE(log_.count("role 0 skip rectify"), 1u);
        // Holds for the raw buffer in slot 2 as well, so that frame is locked before its format is
        // turned down.
        if (c.result == 0) EXPECT_EQ(DizHostBuffers::lastLockUsage(pd.dizInputBuff[2].imageBuffer), 51u);
        EXPECT_EQ(android::RectifyUnregister(&pd), 0);
        req_.reset();
    }
}

// A shift before any register gave a calibration copy: refused, nothing corrected. The copy
// outlives every register of the process, so the case needs a process of its own (ctest runs
// each alone) and is skipped after a register.
TEST_F(RectifyArc, ShiftWithoutACalibrationCopyIsRefused) {
    if (android::rectifyRegisterCopy() != nullptr) GTEST_SKIP() << "a register ran in this process already";
    AlgoProcessData& pd = request(grid(nullptr), {}, false, {stdInts(ANDROID_SCALER_CROP_REGION, {80, 60, 160, 120})}, {}, 3);
    pd.logicCameraId = 3;
    pd.dizInputBuff[2].role = 2;
    // A register with a null request fails and leaves no copy behind, so the shift below still has
    // nothing to work with.
    EXPECT_EQ(android::RectifyRegister(nullptr), -1);
    EXPECT_EQ(log_.count("arcRectifyRegister NULL param!"), 1u);
    EXPECT_EQ(android::FusionRectifyProcessShift(&pd, rect_info_t()), -1);
    // (nil) is the missing calibration copy; the request passed in is not null.
    EXPECT_EQ(log_.count("param: (nil) or mRectifyLibHandle: "), 1u);
    EXPECT_EQ(arcCalls("ARC_DC_Process"), 0u);
    // Unregister succeeds although nothing was set up, so callers need not track whether the
    // correction ever ran.
    EXPECT_EQ(android::RectifyUnregister(&pd), 0);
}

// Another camera than the SAT one takes its crop and sensor sizes from the static metadata.
TEST_F(RectifyArc, FusionModeOfAnotherCameraReadsTheStaticCrop) {
    useRoot(root_);
    AlgoProcessData& pd = request(grid(nullptr), {}, false, {stdInts(ANDROID_SCALER_CROP_REGION, {80, 60, 160, 120})}, {}, 3);
    // 3 is neither the SAT camera's id nor the default ultra-wide one, yet the frames are
    // corrected.
    pd.logicCameraId = 3;
    pd.dizInputBuff[2].role = 2;
    ASSERT_EQ(android::RectifyRegister(&pd), 0);
    log_.clear();
    // The empty shift plays no part; had it been used, the factor would not come out as 2.0000.
    EXPECT_EQ(android::FusionRectifyProcessShift(&pd, rect_info_t()), 0);
    EXPECT_EQ(log_.exact("cropWidth, cropHeight(160, 120)"), 1u);
    EXPECT_EQ(log_.exact("sensorWidth,sensorHeight(320, 240)"), 1u);
    EXPECT_EQ(log_.count("()  FusionRectifyProcess, X, process_time:"), 1u);
    EXPECT_EQ(arcCalls("ARC_DC_Reset"), 1u);  // from the initial 4000 x 3000, once for both frames
    const std::vector<std::string> f = factors();  // min(320 / 160, 240 / 120) for each corrected frame
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(f.empty());
    for (const std::string& v : f) EXPECT_EQ(v, "2.0000");
    EXPECT_EQ(android::RectifyUnregister(&pd), 0);
    req_.reset();
}

// The capture correction for the SAT camera: the crop comes from the snapshot crop and the sensor
// size from the active size of the ultra-wide entry. A record that is too short is an error, but
// one without such an entry is not and gives a factor of 1.
TEST_F(RectifyArc, SatCameraReadsTheOpticalZoomRecord) {
    using android::fusion::APSRECT;
    struct Case {
        const char* what;
        Entry zoom;
        int result;
        std::vector<std::string> factors;
        std::vector<std::string> lines;  // the size lines in order, or the failure line
    };
    const std::string half = "sensorWidth:4000.000000, sensorHeight:3000.000000, cropWidth:2000.000000, cropHeight:1500.000000";
    const Case cases[] = {
        {"snapshot crop of the ultra-wide entry", opticalZoom(2, {}, 4000, 3000, {0, 0, 2000, 1500}), 0, {"2.0000"}, {half}},
        {"no ultra-wide entry", opticalZoom(-1, {}, 0, 0, {}), 0, {"1.0000"}, {}},
        {"55603 bytes", opticalZoom(2, {}, 4000, 3000, {0, 0, 2000, 1500}, 1), -1, {}, {"get 'InputMetadataOpticalZoomDIZ' failed"}},
        // Entries visited from the fourth to the first: the first ultra-wide entry decides.
        {"two ultra-wide entries", [] {
             // Entry 3 carries a 1000 x 750 crop and entry 1 a 2000 x 1500 one. Both are logged,
             // entry 3 before entry 1, and the result is 4000 / 2000 = 2; had entry 3's sizes been
             // kept it would be 4.
             auto z = std::make_unique<android::fusion::InputMetadataOpticalZoom>();
             std::memset(z.get(), 0, sizeof(*z));
             for (int i : {1, 3}) {
                 auto& e = z->cameraMetadata[i];
                 e.cameraId = 2;
                 e.activeWidth = 4000;
                 e.activeHeight = 3000;
                 e.snapshotCrop = i == 1 ? APSRECT{0, 0, 2000, 1500} : APSRECT{0, 0, 1000, 750};
             }
             std::vector<uint8_t> bytes(sizeof(*z));
             std::memcpy(bytes.data(), z.get(), bytes.size());
             return blurlesstest::vendorBytes(android::fusion::kOpticalZoomTag, bytes);
         }(), 0, {"2.0000"},
         {"sensorWidth:4000.000000, sensorHeight:3000.000000, cropWidth:1000.000000, cropHeight:750.000000", half}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot(root_);
        AlgoProcessData& pd = request(grid(nullptr), {}, false, {}, {c.zoom});
        pd.logicCameraId = 7;
        VimoRectify arc;
        ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
        log_.clear();
        EXPECT_EQ(arc.arcRectifyProcess(&pd), c.result);
        for (const std::string& l : c.lines) EXPECT_EQ(log_.exact(l), 1u) << l;
        // One size line appears per ultra-wide entry, so the count follows the list; after a
        // failed read no size may be logged at all.
        EXPECT_EQ(log_.count("()  sensorWidth:"), c.result == 0 ? c.lines.size() : 0u);
        if (c.result == 0) {
            // The request has no crop region tag, which this camera accepts: the rectangle is
            // logged as zeros and not refused.
            EXPECT_EQ(log_.exact("frame number 1, crop region(0, 0, 0, 0)"), 1u);
            EXPECT_EQ(log_.exact("param->dizInputBuff[param->frameNum].imageBuffer is NULL, using default value"), 1u);
        }
        EXPECT_EQ(factors(), c.factors);
        arc.arcRectifyUnregister(&pd);
        req_.reset();
    }
}

// One set-up scenario: what to change in the device root, which calibration and configuration to
// offer, and what the first process call must return and log.
struct FailCase {
    const char* what;
    // Runs on the fresh root before the libraries are opened, so it may remove, swap or script
    // them.
    std::function<void(StandinRoot&)> setup;
    std::vector<Entry> statics;
    bool ownCalibration;
    // In order: SAT camera, ultra-wide camera, front ultra-wide camera, calibration length, time
    // estimate and memory size, as the front-camera case's log line shows.
    std::vector<int32_t> config;  // empty: defaults
    int32_t camera;
    int result;
    std::vector<const char*> lines;
    int failNative = 0;  // the n-th native allocation of the first process fails (0: none)
    size_t arcCloses = 1, ownCloses = 1;  // closes by the end: once per library opened (a failed load: per try)
};

// Walks the set-up through its failures and fallbacks: the libraries are loaded first, then the
// own calibration is tried, then the ArcSoft blob, and the engine is made last. A failing own path
// is no error while the blob path works. Each case also checks that the libraries were closed the
// right number of times.
TEST_F(RectifyArc, EngineLayerFailuresAndPaths) {
    const auto none = [](StandinRoot&) {};
    const auto arcBlob = blurlesstest::vendorBytes("com.tavro.arc.distortion.calibration", calibrationBlob(lens(), 3441));
    const auto frontBlob = blurlesstest::vendorBytes("com.tavro.arc.front.distortion.calibration", calibrationBlob(lens(), 3441));
    const auto dual = [](const char* magic, uint32_t n, size_t bytes) {
        return blurlesstest::vendorBytes("com.tavro.bokeh.dual.calibration", dualPacket(magic, n, bytes));
    };
    // Failing loads are tried twice, once per process call, so libraries already open at that
    // point are closed twice. Without the ArcSoft library nothing was opened and both counts are
    // 0; without an in-house symbol both are 2. The size limit is tested from just above: 16384 *
    // 16385 is 16384 cells more than 2^28, while 2^20 * 2^20 is far beyond it.
    const FailCase cases[] = {
        {"no ArcSoft library", [](StandinRoot& r) { ::remove(r.lib64(kArcFile).c_str()); }, {}, true, {}, 2, -1,
         {"RectifyLoadLib dlopen failed", " RectifyRegister Load lib failed!", "arcRectifyInit fail"}, 0, 0, 0},
        {"no calibration symbol", [](StandinRoot& r) { r.useVariant("arcdc-nocalidata", kArcFile); }, {}, true, {}, 2, -1,
         {"RectifyLoadLib dlsym m_asSetCalib failed"}, 0, 2, 0},
        {"no in-house library", [](StandinRoot& r) { ::remove(r.lib64("lib_rectify.so").c_str()); }, {}, true, {}, 2, -1,
         {"RectifyLoadLib dlopen /odm/lib64/lib_rectify.so failed"}, 0, 2, 0},
        // A missing in-house entry point closes both libraries at every try.
        {"no wide calibration symbol", [](StandinRoot& r) { r.useVariant("rectify-nowidecalib", "lib_rectify.so"); }, {},
         true, {}, 2, -1,
         {"RectifyLoadLib dlsym getWideSingleCalibrationData failed", " RectifyRegister Load lib failed!", "arcRectifyInit fail"},
         0, 2, 2},
        {"no fast warp symbol", [](StandinRoot& r) { r.useVariant("rectify-nofastwarp", "lib_rectify.so"); }, {}, true, {},
         2, -1, {"RectifyLoadLib dlsym WideAngleDistortionProcessFast failed", " RectifyRegister Load lib failed!"}, 0, 2, 2},
        {"caliDataLen 0", none, {arcBlob}, true, {7, 2, -1, 0, 50, 210, 1, 1}, 2, -1,
         {"pCaliData is NULL !", "RectifyRegister RectifyPrepareArcsoftParam failed: -1"}},
        {"tag shorter than caliDataLen falls to the blob", none, {arcBlob}, true, {7, 2, -1, 4000, 50, 210, 1, 1}, 2, -1,
         {"shorter than caliDataLen", "Get arc distortionsPrams data failed"}},
        {"own path fails, blob path works", none, {arcBlob}, false, {}, 2, 0,
         {"Read Distortion Calibration Data error!", "()  RectifyRegister RectifyPrepareParam failed: -1, try to RectifyPrepareArcsoftParam!",
          "m_asSetCalib success 0"}},
        {"front camera reads the front blob", none, {frontBlob}, false, {7, 2, 5, 3441, 50, 210, 1, 1}, 5, 0,
         {"param->logicCameraId:5", "m_asSetCalib success 0",
          "()  rectify[snapshot] satCameraId: 7, ultraWideCameraId: 2, frontUltraWideCameraId:5, caliDataLen: 3441, "
          "estimateTime: 50, runTimeMemSize: 210"}},
        // The front camera's id that is also the SAT camera's reads the rear tag.
        {"front id of the SAT camera", none, {frontBlob}, false, {5, 2, 5, 3441, 50, 210, 1, 1}, 5, -1,
         {"param->logicCameraId:5", "Get arc distortionsPrams data failed"}},
        {"dual packet tavro", none, {dual("tavro", 16, 16)}, true, {}, 2, 0, {"Rectify caliDataHeader caliDataLen is 16"}},
        {"dual packet ruvi", none, {dual("ruvi", 16, 16)}, true, {}, 2, 0, {"Rectify caliDataHeader caliDataLen is 16"}},
        {"dual packet tavrx", none, {dual("tavrx", 16, 16)}, true, {}, 2, 0, {"()  Read PacketHeader error, could be old calibration bin!"}},
        {"dual packet length 0", none, {dual("tavro", 0, 16)}, true, {}, 2, -1, {"pCaliData is NULL !"}},
        {"calibration not readable", none,
         {blurlesstest::vendorBytes("com.tavro.distortion.calibration", calibrationBlob(lens(0, kHeight), 3441)), dual("tavro", 16, 16)},
         false, {}, 2, -1, {"()  free distortionCaliData", "()  free stereoCaliData"}},
        {"dual packet shorter than its length", none, {dual("ruvi", 17, 16), arcBlob}, true, {}, 2, 0,
         {"is shorter than its header and 17 bytes", "m_asSetCalib success 0"}},
        {"engine creation failing", [](StandinRoot& r) { r.writeControl(kArc, "{\"fail_init\": -3}"); }, {}, true, {}, 2, -1,
         {"ARC_DC_Init failed, ret -3", "RectifyRegister RectifyInitArc failed: -3"}},
        {"map hand-over failing", [](StandinRoot& r) { r.writeControl(kArc, "{\"status\": {\"ARC_DC_SET_MapInfo\": -4}}"); }, {},
         true, {}, 2, -1, {"ARC_DC_SET_MapInfo failed -4"}},
        {"map size past 2^28 cells", none,
         {blurlesstest::vendorBytes("com.tavro.distortion.calibration", calibrationBlob(lens(1 << 20, 1 << 20), 3441))}, false,
         {}, 2, -1, {"distortion map size 1048576 x 1048576 refused"}},
        {"map size one row past 2^28 cells", none,
         {blurlesstest::vendorBytes("com.tavro.distortion.calibration", calibrationBlob(lens(16384, 16385), 3441))}, false,
         {}, 2, -1, {"distortion map size 16384 x 16385 refused"}},
        // Handle record, parameters and the distortion copy come first: map X fails.
        {"map memory failing falls to the blob", none, {arcBlob}, true, {}, 2, 0,
         {"distortion map allocation failed", "()  RectifyRegister RectifyPrepareParam failed: -1, try to RectifyPrepareArcsoftParam!",
          "m_asSetCalib success 0"},
         4},
        // After the record, the parameters, the distortion copy and both maps: the crop meta record.
        {"crop meta memory failing", none, {}, true, {}, 2, -1, {"malloc metaInfo failed"}, 6},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A root per case, because the set-up may delete or replace library files that the next
        // case needs.
        StandinRoot root;
        useRoot(root);
        c.setup(root);
        DIZJsonParser::clearJsonValues();
        if (!c.config.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify", c.config);
        std::vector<Entry> statics = c.statics;
        if (c.ownCalibration)
            statics.push_back(blurlesstest::vendorBytes("com.tavro.distortion.calibration", calibrationBlob(lens(), 3441)));
        statics.push_back(stdInts(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, kWidth, kHeight}));
        // Built directly instead of through request(), which would add a calibration tag of its
        // own and spoil the cases that leave it out.
        req_ = std::make_unique<Request>(grid(nullptr), std::vector<Entry>{stdInts(ANDROID_SCALER_CROP_REGION, {0, 0, kWidth, kHeight})},
                                         statics);
        AlgoProcessData& pd = req_->pd();
        pd.logicCameraId = c.camera;
        VimoRectify arc;
        log_.clear();
        standin_journal_clear(kArc);
        standin_journal_clear(kOwn);
        // Succeeds even in the failing cases: outside parallel mode register defers the set-up,
        // and the failure shows in the first process call.
        ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
        // Armed after the request and register have done their allocating, so the count starts
        // with those of the set-up. 0 arms nothing.
        DIZMemTrace::failNthAllocation(c.failNative, DIZMemTrace::Kind::Native);
        EXPECT_EQ(arc.arcRectifyProcess(&pd), c.result);
        DIZMemTrace::clearFaults();
        for (const char* line : c.lines) EXPECT_GE(log_.count(line), 1u) << line;
        // A failed set-up holds no handle record; a second process tries again (without the
        // memory fault it succeeds).
        if (c.result != 0) {
            // The retry shows that a failure leaves no half-made state: a lasting cause fails
            // again with the same code, while a passed memory fault lets the set-up go through.
            EXPECT_EQ(arc.arcRectifyProcess(&pd), c.failNative != 0 ? 0 : c.result);
        }
        arc.arcRectifyUnregister(&pd);
        EXPECT_EQ(arc.libHandle(), nullptr);
        EXPECT_EQ(standin_handle_count(kArc), 0);
        // Read after the unregister, which closes what a successful set-up had kept open.
        EXPECT_EQ(standintest::journalCount(kArc, "dlclose"), c.arcCloses);
        EXPECT_EQ(standintest::journalCount(kOwn, "dlclose"), c.ownCloses);
        req_.reset();
    }
    // The case's own root is gone by now; teardown and later calls need the fixture's again.
    useRoot(root_);
}

// Inputs the capture correction turns down or passes through without reaching the library's
// process call. Missing metadata, a switched-off property and an unsupported slot 0 return -1; an
// unsupported extra frame or a failed lock returns 0 and skips the frame.
TEST_F(RectifyArc, RefusalsOfTheCaptureCorrection) {
    struct Case {
        const char* what;
        // Applied once the request exists and before register, so it can replace buffers or arm
        // faults on the finished request.
        std::function<void(AlgoProcessData&)> change;
        std::vector<int32_t> crop;
        int result;
        const char* line;
        int frames = 1;
        std::vector<int32_t> active = {0, 0, kWidth, kHeight};
    };
    const Case cases[] = {
        {"no crop region", [](AlgoProcessData&) {}, {}, -1, "GetMetaData 'android.scaler.cropRegion' failed"},
        {"crop region of three values", [](AlgoProcessData&) {}, {0, 0, 5}, -1, "GetMetaData 'android.scaler.cropRegion' failed"},
        {"no active array", [](AlgoProcessData&) {}, {0, 0, kWidth, kHeight}, -1,
         "GetMetaData 'android.sensor.info.activeArraySize' failed", 1, {}},
        {"active array of three values", [](AlgoProcessData&) {}, {0, 0, kWidth, kHeight}, -1,
         "GetMetaData 'android.sensor.info.activeArraySize' failed", 1, {0, 0, kWidth}},
        {"open property 0", [](AlgoProcessData&) {
             // Register still succeeds with the property at 0, as the request is not in parallel
             // mode; the refusal comes from the process call.
             g_PropEnableFlag = true;
             dizandroid::setProperty("vendor.tavro.rectify.open", "0");
         }, {0, 0, kWidth, kHeight}, -1, "tets no to RectifyProcess"},
        {"slot 0 of an unsupported format", [](AlgoProcessData& pd) { rawSlot(pd, 0); }, {0, 0, kWidth, kHeight}, -1,
         "format:32 not support"},
        // The frame picked by frameNum is locked, then found unsupported: unlocked, left alone.
        {"picked frame of an unsupported format", [](AlgoProcessData& pd) {
             pd.frameNum = 1;
             rawSlot(pd, 1);
         }, {0, 0, kWidth, kHeight}, 0, "[ARC_TCF]: format is not supported!", 2},
        // The frame to correct does not lock: it passes unchanged.
        {"frame that does not lock", [](AlgoProcessData&) { DizHostBuffers::failNthLock(1); }, {0, 0, kWidth, kHeight}, 0,
         "lock of frame 0 failed, bypass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot(root_);
        AlgoProcessData& pd = request(grid(nullptr), c.crop, false, {}, {}, c.frames, c.active);
        c.change(pd);
        VimoRectify arc;
        ASSERT_EQ(arc.arcRectifyRegister(&pd), 0);
        EXPECT_EQ(arc.arcRectifyProcess(&pd), c.result);
        EXPECT_GE(log_.count(c.line), 1u);
        EXPECT_EQ(arcCalls("ARC_DC_Process"), 0u);
        arc.arcRectifyUnregister(&pd);
        // One case changes frameNum to pick a frame. Left at 1 with two frames, the second frame's
        // metadata would not be released.
        pd.frameNum = c.frames;  // the request releases the frames it counts
        req_.reset();
        g_PropEnableFlag = false;
        // The property, its switch and the lock fault are process-wide, so they are undone after
        // every case, whether or not it used them.
        dizandroid::setProperty("vendor.tavro.rectify.open", "");
        DizHostBuffers::clearLockFaults();
    }
    // A P010 frame maps to the library's 16-bit 10-bit format; another format leaves the
    // descriptor as it was and says so.
    const struct {
        // The width shows whether the descriptor was written: it starts at 7, becomes 320 for P010
        // and stays 7 for RAW16.
        uint32_t host, library;
        int32_t width;
        const char* line;
    } mappings[] = {
        {DIZ_FMT_P010, uint32_t(android::fusion::ASVL_PAF_P010), kWidth, "[ARC_TCF]: format is ASVL_PAF_DEPTH10_U16_LSB"},
        {DIZ_FMT_RAW16, 0, 7, "[ARC_TCF]: format is not supported!"},
    };
    for (const auto& m : mappings) {
        SCOPED_TRACE(m.line);
        DizBufferPlanes planes;
        planes.reset();
        planes.format = m.host;
        planes.width = kWidth;
        planes.height = kHeight;
        android::fusion::ASVLOffscreen image{};
        image.i32Width = 7;
        log_.clear();
        // A temporary object is enough: describing an image needs neither a register nor an
        // engine.
        VimoRectify().RectifyPrepareImage(planes, &image);
        EXPECT_EQ(image.u32PixelArrayFormat, m.library);
        EXPECT_EQ(image.i32Width, m.width);
        EXPECT_EQ(log_.exact(m.line), 1u);
    }
    VimoRectify arc;
    log_.clear();
    EXPECT_EQ(arc.arcRectifyRegister(nullptr), -1);
    EXPECT_EQ(log_.exact("arcRectifyRegister NULL param!"), 1u);
    // The object has never been registered successfully here, so both the request and the handle
    // are missing.
    EXPECT_EQ(arc.arcRectifyProcess(nullptr), -1);
    log_.clear();
    EXPECT_EQ(arc.arcFusionRectifyProcessShift(nullptr, rect_info_t()), -1);
    // With no request to read it from, the camera id is logged as -1, so the entry line must cope
    // with null before the check that refuses it.
    EXPECT_EQ(log_.count("FusionRectifyProcess E, cameraId -1"), 1u);
    EXPECT_EQ(log_.count(" is NULL return"), 1u);
}

}  // namespace
