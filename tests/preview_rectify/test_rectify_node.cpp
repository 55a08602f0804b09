// The distortion rectify node over the stand-in rectify libraries: a barrel-distorted grid comes
// back straight in both engines, faces follow the correction, the first frame waits for the
// init thread, other cameras and failed registrations pass unchanged, and each library,
// symbol, calibration and map failure gives its line and code.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "DIZTimeCalculater.h"
#include "PreviewTestFrame.h"
#include "RectifyTestSupport.h"
#include "StandinJournal.h"
#include "FusionRecords.h"
#include "rectify/DIZRectifyNode.h"
#include "rectify/arcsoft/VimoRectify.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "standin_rt.h"
#include "TraceCounters.h"
#include "NodeStream.h"
#include "PointerText.h"

namespace {

using android::DIZFrameFate;
using rectifytest::kHeight;
using rectifytest::kWidth;
using rectifytest::Pixels;

// Reads of the stepped clock; atomic, as the node's own threads may read the clock too.
std::atomic<int> steppedClockReads{0};

// Names without ".so": the journals, the handle counts and the control files go by them, while the
// calls that remove or swap a library add the extension, as in root->lib64("lib_rectify.so").
constexpr const char* kArcLib = "libarcsoft_distortion_correction";
constexpr const char* kOwnLib = "lib_rectify";

// The three tags hold calibration bytes and go into the static metadata. A frame without the first
// one makes rectifyPrepareParam fail with -22 and sends the registration to the raw blob of the
// second.
constexpr const char* kDistortionTag = "com.tavro.distortion.calibration";
constexpr const char* kArcBlobTag = "com.tavro.arc.distortion.calibration";
constexpr const char* kDualTag = "com.tavro.bokeh.dual.calibration";

// Chooses which calibration tags a frame carries. The defaults give the distortion blob alone,
// which leads to the map path; {false, true, {}} leads to the raw calibration path and {false,
// false, {}} to a registration that ends in -22. An empty dual leaves the dual-camera tag out
// altogether.
struct Statics {
    bool distortion = true;  // "com.tavro.distortion.calibration"
    bool arcBlob = false;    // "com.tavro.arc.distortion.calibration"
    std::vector<uint8_t> dual;
};

// Runs at the head of rectifyFrame, because setTagBytes looks the tags up by these names. It is
// repeated for each frame built, so registering a name again has to be harmless.
void registerRectifyTags() {
    for (const char* t : {kDistortionTag, kArcBlobTag, kDualTag}) android::DIZVendorTags::registerTag(t, TYPE_BYTE);
}

// Builds one NV21 frame with a single input. Slot -1 is the static metadata (calibration, active
// array) and slot 0 the metadata of the input image (crop region, faces). Passing an empty crop or
// face list leaves that tag out, which is how the tests make a frame that lacks its sizes.
std::unique_ptr<PreviewTestFrame> rectifyFrame(int number, const Pixels& px, int camera, const Statics& s,
                                               std::vector<int32_t> crop = {0, 0, kWidth, kHeight},
                                               std::vector<int32_t> faces = {}) {
    registerRectifyTags();
    auto f = std::make_unique<PreviewTestFrame>(number);
    f->data.logicCameraId = camera;
    // The row stride is the width plus 16, so 336 bytes for a row of 320 pixels. Code that took
    // the width for the stride would shear the grid, and the straightness and equality checks
    // would then fail.
    f->addInput(DIZ_FMT_NV21, uint32_t(px.width), uint32_t(px.height), 0,
                [&px](int x, int y) { return uint8_t(px.y[size_t(y) * px.width + x]); }, uint32_t(px.width) + 16);  // padded rows
    // 3441 bytes is also the calibration length that useEngine configures, so the raw path neither
    // cuts nor pads this blob. Both calibration tags carry the same bytes, so either path corrects
    // the same lens.
    const std::vector<uint8_t> blob = rectifytest::calibrationBlob(rectifytest::lens(), 3441);
    if (s.distortion) f->setTagBytes(-1, kDistortionTag, blob.data(), blob.size());
    if (s.arcBlob) f->setTagBytes(-1, kArcBlobTag, blob.data(), blob.size());
    if (!s.dual.empty()) f->setTagBytes(-1, kDualTag, s.dual.data(), s.dual.size());
    // The active array has the size of the image. With the default crop the zoom is therefore 320
    // / 320 = 1, and face rectangles in sensor coordinates equal image pixels. A test that wants
    // another scale overwrites this tag after the call.
    f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, kWidth, kHeight});
    if (!crop.empty()) f->setAndroidTag<int32_t>(0, ANDROID_SCALER_CROP_REGION, crop);
    if (!faces.empty()) f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, faces);
    return f;
}

// Copies plane 0 through planeRow, which finds each row by the buffer's own stride, so the padding
// bytes stay out and the result compares directly with a Pixels of the same width.
Pixels readLuma(void* buffer, int width, int height) {
    Pixels p;
    p.width = width;
    p.height = height;
    p.y.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 0, uint32_t(y));
        for (int x = 0; x < width; ++x) p.y[size_t(y) * width + x] = row[x];
    }
    return p;
}

// Copies the rectangles out, so the result stays valid when the metadata is written again. The
// count is in int32 values, four to a face: two faces give eight. A missing entry gives an empty
// vector.
std::vector<int32_t> faceRects(PreviewTestFrame& f) {
    void* data = nullptr;
    size_t count = 0;
    if (android::DIZMetadata::getMetadata(f.metaOf(0), ANDROID_STATISTICS_FACE_RECTANGLES, &data, &count) != 0) return {};
    const auto* v = static_cast<const int32_t*>(data);
    return std::vector<int32_t>(v, v + count);
}

// The grid seen through the stand-in's lens, and seen straight (drawn once).
const Pixels& bentGrid() {
    // Both objects are function statics: they are made at the first call, the lens before the grid
    // that is drawn from it, and the returned reference stays valid between tests. Frames copy its
    // pixels, so a correction made in a frame does not reach it.
    static const rectifytest::LensCalibration lens = rectifytest::lens();
    static const Pixels p = rectifytest::grid(&lens);
    return p;
}
// The same grid drawn without a lens. The tests about sizes, formats and library failures use it,
// since they look at logs and journals and not at how straight the picture is.
const Pixels& straightGrid() {
    static const Pixels p = rectifytest::grid(nullptr);
    return p;
}

// Runs the node in a stream over a fresh device root and checks after each test that nothing is
// left behind. A test builds frame 0, calls start with it, runs later frames through
// driver->runFrame and ends with stop. Counts of log lines depend on where the test last called
// log.clear.
class RectifyNode : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken first, before the root and the node exist, so that TearDown can demand the very
        // same number of outstanding blocks.
        before = DIZMemTrace::outstanding().count;
        useRoot();
        DIZJsonParser::clearJsonValues();
    }
    // The stream has to stop before the counts are read: a node still alive holds its library
    // handles and its parameter blocks. Tests that returned early on a failed ASSERT reach the
    // same stop here.
    void TearDown() override {
        stop();
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kArcLib), 0);
        EXPECT_EQ(standin_handle_count(kOwnLib), 0);
    }
    // Gives the test an untouched set of libraries and control files and points the file system
    // and the library runtime at it. Tests with several cases call it for each one; otherwise a
    // removed library, a swapped variant or a control written for one case would still act in the
    // next.
    void useRoot() {
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        standin_rt_reset(root->root().c_str());
    }
    // The engine: 1 ArcSoft, 0 the own library.
    void useEngine(int arc) { DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify", {7, 2, -1, 3441, 50, 210, arc, 1}); }
    // Creates the node by its factory name, keeps it only when it is a DIZRectifyNode, and then
    // starts the stream with the given frame. The camera id of that frame decides whether an init
    // thread begins the registration, so a true result does not mean that the registration is done
    // or has succeeded.
    bool start(PreviewTestFrame& first) {
        node = dynamic_cast<android::DIZRectifyNode*>(createNode("preview_rectify", &pipeline, &first.data));
        if (node == nullptr) return false;
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        return driver->startStream(&first.data) == 0;
    }
    // May be called more than once: most tests stop the stream themselves to look at the teardown,
    // and TearDown calls it again.
    void stop() { stream.stop(); }

    size_t before = 0;
    std::unique_ptr<StandinRoot> root;
    // Declared ahead of stream because the node and the driver in it are given this object's
    // address. Members are destroyed in reverse order, so the pipeline outlives them both.
    android::DIZAlgoPipeline pipeline;
    NodeStream<android::DIZRectifyNode> stream;
    // node and driver are references to the stream's own members, so what start assigns is what
    // stream.stop and stream.abandon release. They must stay below stream, since a reference can
    // bind only to a member that already exists.
    android::DIZRectifyNode*& node = stream.node;
    std::unique_ptr<android::DIZNodeDriver>& driver = stream.driver;
    rectifytest::Log log;
};

// Runs the same bent grid through the three ways of correcting it: arc engine with maps, arc
// engine with raw calibration, own engine with maps. Afterwards it checks by journal and log that
// the intended way was taken, as the picture alone would look the same for each.
TEST_F(RectifyNode, BothEnginesStraightenTheGrid) {
    const Pixels& bent = bentGrid();
    // The input has to be clearly bent first. With more than 3 pixels of offset before and at most
    // 1 after, a node that passed frames unchanged cannot meet the limits below.
    ASSERT_GT(rectifytest::measure(bent).maxOffset, 3.0);
    struct Case {
        const char* what;
        int arc;
        Statics statics;
        const char* engineInit;
        const char* calibrationCall;
        std::vector<const char*> registration;  // its trace sections (the threads' order may vary)
    } const cases[] = {
        {"ArcSoft engine, maps", 1, {}, "ARC_DC_Init(", "ARC_DC_SET_MapInfo(",
         {"rectifyRegister,", "rectifyPrepareParam,", "rectifyInitArc,"}},
        {"ArcSoft engine, raw calibration", 1, {false, true, {}}, "ARC_DC_Init(", "ARC_DC_SET_CaliData(",
         {"rectifyRegister,", "rectifyPrepareParam,", "RectifyPrepareParam,", "rectifyInitArc,"}},
        {"own engine, maps", 0, {}, "DC_APIInit(", "DC_APISET_MapInfo(",
         {"rectifyRegister,", "rectifyPrepareParam,", "rectifyInitTavro,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot();
        useEngine(c.arc);
        // Frame 0 only starts the stream and is not sent through runFrame. The counts of 2 further
        // down stand for frames 1 and 2.
        auto first = rectifyFrame(0, bent, 2, c.statics);
        log.clear();
        // The start and the frames run inside the lambda so that the trace sections of the
        // registration thread are collected too. The first runFrame waits for that thread, so its
        // sections are closed by the time the lambda returns.
        const std::string sections = sectionsOf([&] {
            ASSERT_TRUE(start(*first));
            for (int i = 1; i <= 2; ++i) {
                auto f = rectifyFrame(i, bent, 2, c.statics);
                const auto r = driver->runFrame(&f->data);
                EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
                EXPECT_EQ(r.deliveries, 1);
                // The result is read from the input buffer, because the node corrects in place and
                // has no separate output image.
                const rectifytest::Straightness s =
                    rectifytest::measure(readLuma(f->data.inputImages[0].imageBuffer, kWidth, kHeight));
                EXPECT_LE(s.maxSpread, 1.0);
                EXPECT_LE(s.maxOffset, 1.0);
            }
        });
        // An ASSERT inside the lambda leaves only the lambda. Without this second check a failed
        // start would go on here and use an empty driver and node.
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(node->registrationResult(), 0);
        for (const char* section : c.registration) EXPECT_NE(sections.find(section), std::string::npos) << sections;
        for (const char* line : {"rectifyRegister E", "rectifyRegister X"}) EXPECT_EQ(log.exact(line), 1u) << line;
        EXPECT_EQ(log.exact("rectifyInitArc E"), c.arc ? 1u : 0u);
        EXPECT_EQ(log.exact("rectifyInitArc X"), c.arc ? 1u : 0u);
        // The engine took the maps at its init: the node keeps none of them.
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
            EXPECT_NE(a.file, "RectifyMaps.cpp") << a.line;
        const char* lib = c.arc ? kArcLib : kOwnLib;
        // calls takes the bare function name, so the last character is cut off: "DC_APIInit("
        // becomes "DC_APIInit". One call in total means that neither of the two frames set the
        // engine up again.
        EXPECT_EQ(rectifytest::calls(lib, std::string(c.engineInit).substr(0, std::strlen(c.engineInit) - 1)), 1u);
        EXPECT_EQ(rectifytest::calls(lib, std::string(c.calibrationCall).substr(0, std::strlen(c.calibrationCall) - 1)),
                  1u);
        if (c.arc == 0) EXPECT_EQ(rectifytest::lastRect(kOwnLib, "crop"), (std::vector<int32_t>{0, 0, kWidth, kHeight}));
        // Registration: the library versions (the stand-ins' texts), the calibration path taken.
        if (c.arc)
            EXPECT_EQ(log.exact("Rectify Version: ArcDistortionCorrection 1.2.0.7, BuildDate: 2024-05-01"), 1u);
        else
            EXPECT_EQ(log.exact("Rectify Lib Version: Rectify 3.2.0"), 1u);
        // The distortion tag alone separates the two paths. With it the registration computes
        // maps; without it rectifyPrepareParam gives -22 and the raw blob is handed over, which
        // only the second case does.
        const bool maps = c.statics.distortion;
        if (c.arc) {
            // The ArcSoft engine is made in mode 5; the raw calibration comes with a 3264 x 2448 crop.
            const auto j = rectifytest::journal(kArcLib);
            EXPECT_EQ(std::count(j.begin(), j.end(), std::string("ARC_DC_Init(ptr, 5)")), 1);
            const std::vector<int32_t> crop = maps ? std::vector<int32_t>{0, 0, kWidth, kHeight}
                                                   : std::vector<int32_t>{0, 0, 3264, 2448};
            EXPECT_EQ(rectifytest::lastRect(kArcLib, "crop"), crop);
        }
        // Expected in successful map runs as well: no case here has the dual-camera tag, and the
        // map path goes on without it. On the raw path the missing distortion tag ends
        // rectifyPrepareParam before that tag is read, so the line does not appear.
        EXPECT_EQ(log.exact("Read DualCam Calibration data error!"), maps ? 1u : 0u);
        EXPECT_EQ(log.exact("rectifyPrepareParam X"), maps ? 1u : 0u);
        EXPECT_EQ(log.exact("rectifyRegister rectifyPrepareParam failed: -22, try to rectifyPrepareArcsoftParam!"),
                  maps ? 0u : 1u);
        // The fallback's lines differ from those of rectifyPrepareParam only in their capital R.
        // They must be compared exactly, and a change of case in either method would mix the two
        // up.
        EXPECT_EQ(log.exact("RectifyPrepareParam E"), maps ? 0u : 1u);
        EXPECT_EQ(log.exact("RectifyPrepareParam X"), maps ? 0u : 1u);
        EXPECT_EQ(log.exact("release mapInfo.mapX in initArc"), c.arc && maps ? 1u : 0u);
        EXPECT_EQ(log.exact("release mapInfo.mapY in initArc"), c.arc && maps ? 1u : 0u);
        // Each frame: an NV21 buffer (0x11) and its engine format, the crop and sensor sizes.
        EXPECT_EQ(log.exact("rectifyProcess E, logicCameraId 2"), 2u);
        EXPECT_EQ(log.exact(c.arc ? "arc, bufferFormat: 0x11, stImage.format: 0x802"
                                  : "tavro, bufferFormat: 0x11, stImage.format: 0x802"),
                  2u);
        // None of these frames has a sensor name, so the node logs this for each of them and takes
        // the crop size from the frame's crop region instead.
        EXPECT_EQ(log.exact("camera sensor name get fail"), 2u);
        EXPECT_EQ(log.exact("rectify crop size (320.000000, 240.000000), sensor size: (320.000000, 240.000000)"), 2u);
        EXPECT_EQ(log.around("rectifyProcess X, ret: 0, process_time: ", " ms"), 2u);
        // Everything logged from here on comes from stop, so each release line below can be
        // expected exactly once.
        log.clear();
        const size_t ownCloses = standintest::journalCount(kOwnLib, "dlclose");
        const size_t arcCloses = standintest::journalCount(kArcLib, "dlclose");
        stop();
        // This holds for the arc cases too. Their loader opens the own library as well, since the
        // calibration and the maps are computed there, so both handles have to be closed; with the
        // own engine only this one was opened.
        EXPECT_EQ(standintest::journalCount(kOwnLib, "dlclose") - ownCloses, 1u) << "the unregister closes the own library";
        EXPECT_EQ(standintest::journalCount(kArcLib, "dlclose") - arcCloses, c.arc ? 1u : 0u);
        for (const char* line : {"release ptr i32faceOrient", "release mDCLibHandle", "release mRectifyLibHandle",
                                 "rectifyDestroyParam E", "rectifyDestroyParam X"})
            EXPECT_EQ(log.exact(line), 1u) << line;
        first.reset();
    }
}

// The zoom ratio the ArcSoft engine gets and the crop rectangle the own engine gets.
TEST_F(RectifyNode, CropRegionGivesZoomAndCrop) {
    // One row describes a crop and what each engine must be told about it. The region is left,
    // top, width, height; the own engine gets edges instead. {80, 60, 160, 120} becomes {80, 60,
    // 240, 180}, from 80 + 160 and 60 + 120, and its zoom is the smaller of 320 / 160 and 240 /
    // 120, which is 2.
    struct Case {
        std::vector<int32_t> crop;
        std::vector<int32_t> sensorCrop;  // the sensor's "PREVIEW_RECTIFY_CROP_SIZE"; empty: no sensor name
        // True only for a sensor crop of exactly two values, neither of them zero. In the other
        // rows with a sensor crop the size is there but not used, so w and h come from the region
        // again.
        bool fromSensor;
        int32_t w, h;                      // crop size
        // Text as the arc engine's journal prints it, with four decimals. The node's own log
        // prints six, so the check below appends "00": "2.0000" becomes "2.000000".
        const char* factor;
        std::vector<int32_t> ownCrop;
    } const cases[] = {
        {{0, 0, kWidth, kHeight}, {}, false, kWidth, kHeight, "1.0000", {0, 0, kWidth, kHeight}},
        {{80, 60, 160, 120}, {}, false, 160, 120, "2.0000", {80, 60, 240, 180}},
        {{0, 0, 160, 80}, {}, false, 160, 80, "2.0000", {0, 0, 160, 80}},  // the smaller of 2 and 3
        // The sensor's own crop size replaces the region; with a zero in it the region counts.
        {{0, 0, kWidth, kHeight}, {160, 80}, true, 160, 80, "2.0000", {0, 0, 160, 80}},
        {{80, 60, 160, 120}, {0, 2000}, false, 160, 120, "2.0000", {80, 60, 240, 180}},
        {{80, 60, 160, 120}, {64, 48, 5}, false, 160, 120, "2.0000", {80, 60, 240, 180}},  // not two values
        {{8, 6, 1, 1}, {}, false, 1, 1, "240.0000", {8, 6, 9, 7}},  // a one-pixel crop: the smaller of 320 and 240
    };
    const Pixels& flat = straightGrid();
    // registerRectifyTags does not know this tag, and setText below needs it to be registered.
    android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
    for (int arc : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(arc ? "ArcSoft " : "own ") + c.factor + " " + std::to_string(c.w));
            useRoot();
            // Removes the sensor crop size set by an earlier row, which would otherwise still be
            // found for the same sensor name. It has to come before useEngine, whose configuration
            // it would wipe out as well.
            DIZJsonParser::clearJsonValues();
            useEngine(arc);
            // The own engine's process record: the rectangle, then 1.
            if (!arc) root->writeControl(kOwnLib, "{\"process_rect_bytes\": 20}");
            auto first = rectifyFrame(0, flat, 2, {});
            ASSERT_TRUE(start(*first));
            auto f = rectifyFrame(1, flat, 2, {}, c.crop);
            if (!c.sensorCrop.empty()) {
                // Set after the start and before the frame. The crop size is stored under the
                // sensor's name, so the node must read the name from this frame's metadata before
                // it can find the size.
                f->setText(0, "com.tavro.SensorName", "IMX766");
                DIZJsonParser::setJsonInts("PREVIEW_RECTIFY_CROP_SIZE", c.sensorCrop, "IMX766");
            }
            log.clear();
            // A clock that reads 5000 ms first and 5037 ms after: the frame's process time is 37 ms.
            steppedClockReads = 0;
            // The first read gives 5000 and each later one 5037, so the frame's time is 37 ms only
            // if its starting time is the first read after this line. The lambda captures nothing
            // and therefore counts in the file-level variable, which is set back to zero for each
            // case.
            android::setPresentTimeClock([]() -> int64_t { return steppedClockReads++ == 0 ? 5000 : 5037; });
            EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
            android::setPresentTimeClock(nullptr);
            EXPECT_EQ(log.exact("rectifyProcess X, ret: 0, process_time: 37 ms"), 1u);
            EXPECT_EQ(log.exact("sensor name: IMX766 cropWith: 160 cropHight: 80"), c.fromSensor ? 1u : 0u);
            // std::to_string of a double writes six decimals, which is the node's format: 160
            // becomes "160.000000". The sensor size stays at 320 by 240 whatever the crop.
            EXPECT_EQ(log.exact("rectify crop size (" + std::to_string(double(c.w)) + ", " + std::to_string(double(c.h)) +
                                "), sensor size: (320.000000, 240.000000)"),
                      1u);
            if (arc) {
                // Collects the values behind "factor " and compares the whole list. The engine
                // must thus be given exactly one zoom factor, for the one frame that ran, and none
                // during the registration.
                std::vector<std::string> factors;
                for (const std::string& l : rectifytest::journal(kArcLib))
                    if (l.rfind("factor ", 0) == 0) factors.push_back(l.substr(7));
                EXPECT_EQ(factors, std::vector<std::string>{c.factor});
                EXPECT_EQ(log.count(std::string("frame number 0, zoomRatio = ") + c.factor + "00"), 1u);
            } else {
                EXPECT_EQ(rectifytest::lastRect(kOwnLib, "crop"), c.ownCrop);
                // Filled with -999 so that a record of another size fails the comparison: it is
                // copied only when it has exactly 20 bytes, which is five int32 values, the four
                // edges and the closing 1.
                std::vector<int32_t> record(5, -999);
                const auto bytes = rectifytest::lastRecord(kOwnLib, "rect");
                if (bytes.size() == 20) std::memcpy(record.data(), bytes.data(), 20);
                std::vector<int32_t> want = c.ownCrop;
                want.push_back(1);
                EXPECT_EQ(record, want);
            }
            stop();
        }
    }
}

// The multi-camera logical camera streaming from its ultra-wide member: the lowest-numbered
// ultra-wide entry of the optical-zoom record gives sensor and crop size.
TEST_F(RectifyNode, SatCameraTakesTheUltraWideZoomRecord) {
    // The record travels as int32 values under a tag of its own. The returned tag number is kept
    // because the entry is added below with the plain camera metadata call, which takes a number
    // and not a name.
    const uint32_t zoomTag = android::DIZVendorTags::registerTag(android::fusion::kOpticalZoomTag, TYPE_INT32);
    struct Case {
        // Indexes of the record entries that are given camera 2. Entry 1 has a 2000 x 1500 crop on
        // a 4000 x 3000 sensor, so a factor of 2; entry 3 has the full crop, so a factor of 1.
        // Expecting 2.0000 for {1, 3} proves that the lower index wins, and without such an entry
        // the factor is 1.
        std::vector<int> ultraWide;
        const char* factor;
    } const cases[] = {{{1, 3}, "2.0000"}, {{}, "1.0000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        useRoot();
        useEngine(1);
        // Without this switch the entry rule refuses logical camera 7 while it streams from
        // physical camera 2, and the frame would not be corrected.
        DIZJsonParser::setJsonInts("com.tavro.diz.satrectify.enable", {1});
        // The empty crop leaves the crop region out of the frame, so the sizes can come only from
        // the zoom record.
        auto first = rectifyFrame(0, straightGrid(), 7, {}, {});
        first->data.physicCameraId = 2;
        ASSERT_TRUE(start(*first));
        auto record = std::make_unique<android::fusion::InputMetadataOpticalZoom>();
        // Entries that the loop below does not fill keep camera id 0. The count of "cameraID: 0"
        // lines further down relies on it: with two of the four entries filled, two such lines
        // remain.
        std::memset(record.get(), 0, sizeof(*record));
        for (int i : c.ultraWide) {
            android::fusion::OpticalZoomCamera& e = record->cameraMetadata[i];
            e.cameraId = 2;
            e.activeWidth = 4000;
            e.activeHeight = 3000;
            e.snapshotCrop.width = i == 1 ? 2000 : 4000;
            e.snapshotCrop.height = i == 1 ? 1500 : 3000;
            // These values only have to be recognised in the log. Each is built from the index, so
            // entry 1 gives [10,20,3001,2001], and an entry that was logged twice or left out
            // shows up.
            e.ifeAppliedCrop = {10 * i, 20 * i, 3000 + i, 2000 + i};
        }
        camera_metadata_t* meta = allocate_camera_metadata(4, sizeof(*record) + 64);
        // The entry count is in int32 units, hence the size divided by 4. The buffer was allocated
        // with room for the whole record and 64 bytes more, as adding fails when the data does not
        // fit.
        ASSERT_EQ(add_camera_metadata_entry(meta, zoomTag, record.get(), sizeof(*record) / 4), 0);
        auto f = rectifyFrame(1, straightGrid(), 7, {}, {});
        f->data.physicCameraId = 2;
        // The frame's own metadata is set aside and put back before the frame is destroyed, while
        // the test frees the block it allocated itself. Without the swap back, the frame would be
        // left pointing at freed memory.
        camera_metadata* own = f->data.inputImages[0].metadata;
        f->data.inputImages[0].metadata = meta;
        log.clear();
        EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        f->data.inputImages[0].metadata = own;
        free_camera_metadata(meta);
        // Every ultra-wide entry is logged, from the fourth down.
        for (int i : c.ultraWide)
            EXPECT_EQ(log.exact("sensorIFEAppliedCrop(l,t,w,h)_UtraWide_[" + std::to_string(10 * i) + "," +
                                std::to_string(20 * i) + "," + std::to_string(3000 + i) + "," +
                                std::to_string(2000 + i) + "]:"),
                      1u)
                << i;
        EXPECT_EQ(log.count("sensorIFEAppliedCrop"), c.ultraWide.size());
        EXPECT_EQ(log.exact("cameraID: 2"), c.ultraWide.size());
        EXPECT_EQ(log.exact("cameraID: 0"), 4 - c.ultraWide.size());
        std::vector<std::string> factors;
        for (const std::string& l : rectifytest::journal(kArcLib))
            if (l.rfind("factor ", 0) == 0) factors.push_back(l.substr(7));
        EXPECT_EQ(factors, std::vector<std::string>{c.factor});
        stop();
    }
}

// A frame without the sizes its camera needs is neither rectified nor handed back.
TEST_F(RectifyNode, FramesWithoutTheirSizesAreNotHandedBack) {
    // Three ways for a size to be missing: no crop region for a plain ultra-wide camera, no zoom
    // record for camera 7, and a crop region whose static metadata has no active array.
    // Registration succeeds in each; only the frame lacks something.
    struct Case {
        int camera;
        const char* line;
        bool crop;  // the frame's crop region is there; the static metadata then lacks the active array
    } const cases[] = {
        {2, "GetMetaData cropRegion failed", false},
        {7, "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed", false},
        {2, "GetMetaData 'android.sensor.info.activeArraySize' failed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        useRoot();
        useEngine(1);
        DIZJsonParser::setJsonInts("com.tavro.diz.satrectify.enable", {1});
        auto first = rectifyFrame(0, straightGrid(), c.camera, {});
        first->data.physicCameraId = 2;
        ASSERT_TRUE(start(*first));
        auto f = c.crop ? rectifyFrame(1, straightGrid(), c.camera, {}) : rectifyFrame(1, straightGrid(), c.camera, {}, {});
        f->data.physicCameraId = 2;
        // Metadata with room for entries but none in it. The unique_ptr frees it with the metadata
        // library's own function.
        std::unique_ptr<camera_metadata_t, void (*)(camera_metadata_t*)> bare(allocate_camera_metadata(4, 64),
                                                                             free_camera_metadata);
        // The frame's static metadata stays replaced until after stop, because rectifyProcess is
        // called once more directly and has to meet the same gap. It goes back before the frame is
        // destroyed.
        camera_metadata_t* const own = f->data.metadata;
        if (c.crop) f->data.metadata = bare.get();
        log.clear();
        EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Forwarded);
        // Checked before the direct call below, which meets the same gap and could log the line
        // again.
        EXPECT_EQ(log.exact(c.line), 1u);
        EXPECT_EQ(log.count("rectifyProcess X"), 0u);
        // runFrame shows only what became of the frame. The direct call shows the answer itself,
        // -1, and again without the closing line, so the method leaves before the end of its
        // normal path.
        EXPECT_EQ(node->rectifyProcess(&f->data), -1);
        EXPECT_EQ(log.count("rectifyProcess X"), 0u);
        stop();
        f->data.metadata = own;
    }
}

// Slot 0's buffer format: NV21, YUV420 and the two P010 forms are corrected and handed back;
// any other is refused before the lock, with its line and -1, and not handed back.
TEST_F(RectifyNode, SlotZeroFormatDecidesTheFrame) {
    // The P010 rows need two bytes a pixel, so 2 * 320 + 32 = 672 bytes, against 320 + 16 = 336
    // for the 8-bit ones. Accepted formats are logged in hexadecimal and refused ones in decimal,
    // so RAW16 appears as 32.
    struct Case {
        uint32_t format;
        uint32_t rowBytes;  // padded
        const char* image;  // the engine image line, or the refusal
    } const cases[] = {
        {DIZ_FMT_NV21, kWidth + 16, "arc, bufferFormat: 0x11, stImage.format: 0x802"},
        {DIZ_FMT_YCBCR_420_888, kWidth + 16, "arc, bufferFormat: 0x23, stImage.format: 0x801"},
        {DIZ_FMT_P010, 2 * kWidth + 32, "arc, bufferFormat: 0x36, stImage.format: 0xf02"},
        {DIZ_FMT_P010_QC, 2 * kWidth + 32, "arc, bufferFormat: 0x7fa30c0a, stImage.format: 0xf02"},
        {DIZ_FMT_RAW16, 2 * kWidth + 32, "format:32 not support"},
        {DIZ_FMT_Y8, kWidth + 16, "format:538982489 not support"},
    };
    // One registration serves all rows. The format is looked at for each frame, so a refused
    // buffer must not spoil the stream for the frames after it.
    useEngine(1);
    auto first = rectifyFrame(0, straightGrid(), 2, {});
    ASSERT_TRUE(start(*first));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        auto f = rectifyFrame(1, straightGrid(), 2, {});
        // Only the image buffer is exchanged; crop, active array and faces stay as rectifyFrame
        // set them. A refusal can therefore come only from the format.
        f->data.inputImages[0].imageBuffer = f->makeBuffer(c.format, kWidth, kHeight, c.rowBytes);
        ASSERT_NE(f->data.inputImages[0].imageBuffer, nullptr);
        // Taken from the expected text, so a row needs no separate flag. A new row for a refused
        // format has to keep the words "not support" in its line.
        const bool refused = std::strstr(c.image, "not support") != nullptr;
        log.clear();
        const auto r = driver->runFrame(&f->data);
        EXPECT_EQ(log.exact(c.image), 1u);
        EXPECT_EQ(log.count("not support"), refused ? 1u : 0u);
        EXPECT_EQ(r.fate, refused ? DIZFrameFate::Forwarded : DIZFrameFate::Delivered);
        EXPECT_EQ(log.count("rectifyProcess X"), refused ? 0u : 1u);
        EXPECT_EQ(log.count("role: "), refused ? 0u : 1u) << "the lock of the entry";
        if (refused) {
            // Called directly for the return value, after the log counts above have been checked,
            // because this second refusal logs its line again.
            EXPECT_EQ(node->rectifyProcess(&f->data), -1);
            EXPECT_EQ(log.count("rectifyProcess X"), 0u);
        }
    }
}

// The ArcSoft engine moves the faces with the image; they are written back in sensor
// coordinates, and a repeated frame index writes nothing.
TEST_F(RectifyNode, FacesFollowTheCorrection) {
    const rectifytest::LensCalibration lens = rectifytest::lens();
    useEngine(1);
    auto first = rectifyFrame(0, bentGrid(), 2, {});
    ASSERT_TRUE(start(*first));
    const std::vector<int32_t> face = {90, 70, 130, 110};
    // Faces come in sensor coordinates: a sensor of twice the width and three times the height
    // (all of it cropped, so no zoom) holds the face at twice and three times its image place.
    const std::vector<int32_t> sensorFace = {180, 210, 260, 330};
    // Frame 5 and not 0, since an index equal to the node's last one skips the scaling and the
    // writing back. The crop covers the whole enlarged sensor, so the zoom stays 1 and only the
    // scales of 2 and 3 act on the face.
    auto f = rectifyFrame(5, bentGrid(), 2, {}, {0, 0, 2 * kWidth, 3 * kHeight}, sensorFace);
    // rectifyFrame has set the active array to the image size; this overwrites it, so that sensor
    // and image differ by another factor in each direction and a mix-up of width and height cannot
    // pass.
    ASSERT_TRUE(f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 2 * kWidth, 3 * kHeight}));
    EXPECT_EQ(driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    const std::vector<int32_t> moved = faceRects(*f);
    ASSERT_EQ(moved.size(), 4u);
    // Corner 0 is left and top, corner 1 right and bottom. Each is corrected in image pixels and
    // then scaled to the sensor, so the tolerances of 2 and 3 sensor units are one image pixel in
    // each direction.
    for (int corner = 0; corner < 2; ++corner) {
        double x = 0, y = 0;
        standin_rectify::undistort(lens, face[2 * corner], face[2 * corner + 1], &x, &y);
        EXPECT_NEAR(moved[2 * corner], 2 * x, 2.0) << corner;
        EXPECT_NEAR(moved[2 * corner + 1], 3 * y, 3.0) << corner;
    }
    // Guards the comparison above: if the lens hardly moved this face, unchanged rectangles could
    // lie within the tolerance.
    EXPECT_NE(moved, sensorFace);
    // Registration hands ten zeroed orientations along with the rectangles.
    EXPECT_GE(standintest::journalCount(kArcLib, "face orientations zeroed"), 1u);
    EXPECT_EQ(standintest::journalCount(kArcLib, "face orientations null"), 0u);
    EXPECT_EQ(standintest::journalCount(kArcLib, "face orientations set"), 0u);
    // The same index again. The rectangles must come back exactly as they were put in, although
    // the picture is as bent as before.
    auto again = rectifyFrame(5, bentGrid(), 2, {}, {0, 0, kWidth, kHeight}, face);
    driver->runFrame(&again->data);
    EXPECT_EQ(faceRects(*again), face);
}

TEST_F(RectifyNode, FaceScalingBetweenSensorAndImage) {
    auto f = rectifyFrame(0, straightGrid(), 2, {});
    // Twelve faces are 48 values, two faces more than the ten the node handles. The last two must
    // survive in the metadata, which is why the entry still has 48 values after the writing back.
    std::vector<int32_t> twelve;
    for (int i = 0; i < 12; ++i) twelve.insert(twelve.end(), {400, 300, 800, 600});
    f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, twelve);
    android::DIZRectifyNode n;
    // Room for exactly ten faces of four values. The record only points at this array, so the test
    // sees and changes what the node holds.
    int32_t rects[40] = {};
    android::__tag_ARC_DC_FACE faces;
    faces.rects = rects;
    // Frame index 0 is the node's last index at start: the rectangles stay as read.
    void* entry = nullptr;
    ASSERT_EQ(android::DIZMetadata::getMetadata(f->metaOf(0), ANDROID_STATISTICS_FACE_RECTANGLES, &entry), 0);
    const std::string entryLine = "error pData: " + pointerText(entry);
    log.clear();
    ASSERT_EQ(n.prepareFaceInfo(f->metaOf(0), {1000, 750}, {4000, 3000}, &faces, 0), 0);
    EXPECT_EQ(faces.faceCount, 10);
    EXPECT_EQ(log.exact("prepareFaceInfo"), 1u);
    EXPECT_EQ(log.exact(entryLine), 1u);
    EXPECT_EQ(log.exact("face count : 10"), 1u);
    EXPECT_EQ(std::vector<int32_t>(rects, rects + 4), (std::vector<int32_t>{400, 300, 800, 600}));
    // With an index other than the last one the values are scaled by 1000 / 4000 and 750 / 3000,
    // both a quarter: {400, 300, 800, 600} becomes {100, 75, 200, 150}. Looking at values 36 to 39
    // shows that the tenth face was scaled as well.
    ASSERT_EQ(n.prepareFaceInfo(f->metaOf(0), {1000, 750}, {4000, 3000}, &faces, 3), 0);
    EXPECT_EQ(std::vector<int32_t>(rects + 36, rects + 40), (std::vector<int32_t>{100, 75, 200, 150}));
    // Plays the engine moving the left edge. On the way back the factor is 4, so 110 becomes 440,
    // while the untouched 75, 200 and 150 return to 300, 800 and 600.
    rects[0] = 110;
    log.clear();
    ASSERT_EQ(n.updataROI(f->metaOf(0), &faces, {1000, 750}, {4000, 3000}, 3), 0);
    EXPECT_EQ(log.exact(entryLine), 1u);
    const std::vector<int32_t> back = faceRects(*f);
    ASSERT_EQ(back.size(), 48u);
    EXPECT_EQ(std::vector<int32_t>(back.begin(), back.begin() + 4), (std::vector<int32_t>{440, 300, 800, 600}));
    // An image without width or height gives no scale: the faces go back as they are held.
    for (const android::PictureSize image : {android::PictureSize{0, 750}, android::PictureSize{1000, 0}}) {
        // updataROI scales the held rectangles in place, so after the call above they are {440,
        // 300, 800, 600} in sensor units. With no scale to apply, only the 120 written here
        // differs in what goes back. A zero on either side is enough to give up the scaling.
        rects[0] = 120;
        ASSERT_EQ(n.updataROI(f->metaOf(0), &faces, image, {4000, 3000}, 4), 0);
        const std::vector<int32_t> held = faceRects(*f);
        ASSERT_EQ(held.size(), 48u);
        EXPECT_EQ(std::vector<int32_t>(held.begin(), held.begin() + 4), (std::vector<int32_t>{120, 300, 800, 600}));
    }
    log.clear();
    // Slot -1 is the static metadata, which has no face entry. The count must drop to 0 along with
    // the -1, or a caller would go on with the ten faces of the call before.
    EXPECT_EQ(n.prepareFaceInfo(f->metaOf(-1), {1000, 750}, {4000, 3000}, &faces, 3), -1);
    EXPECT_EQ(faces.faceCount, 0);
    EXPECT_EQ(log.exact("prepareFaceInfo"), 1u);
    EXPECT_EQ(log.exact("can't get face info"), 1u);
    EXPECT_EQ(log.exact("error pData: " + pointerText(nullptr)), 1u);
    // The count is a quarter of the entry's values, at most 10; only that many are copied.
    for (const auto& [values, want] : {std::pair{14, 3}, std::pair{44, 10}}) {
        SCOPED_TRACE(values);
        auto g = rectifyFrame(0, straightGrid(), 2, {});
        std::vector<int32_t> entryValues;
        for (int i = 0; i < values; ++i) entryValues.push_back(500 + i);
        g->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, entryValues);
        // The -1 marks what was not written. 14 values make 14 / 4 = 3 faces, so value 11 holds
        // 500 + 11 = 511 and value 12 is still -1; the two left over are dropped. 44 values make
        // 11 faces, cut to 10, and the last one is 539.
        std::fill(std::begin(rects), std::end(rects), -1);
        ASSERT_EQ(n.prepareFaceInfo(g->metaOf(0), {1000, 750}, {4000, 3000}, &faces, 0), 0);
        EXPECT_EQ(faces.faceCount, want);
        EXPECT_EQ(rects[4 * want - 1], 500 + 4 * want - 1);
        // Skipped for ten faces, where index 40 would lie past the end of the array.
        if (want < 10) EXPECT_EQ(rects[4 * want], -1);
    }
}

TEST_F(RectifyNode, FirstFrameWaitsForRegistration) {
    useEngine(1);
    // The maps are computed in the own library even when the arc engine corrects the frames.
    // Slowing this call by 100 ms keeps the registration busy until the first frame arrives.
    root->writeControl(kOwnLib, "{\"sleep_ms\": {\"WideAngleDistortionProcessFast\": 100}}");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // All frames are built before the stream starts, so drawing them uses up none of the 100
        // ms.
        std::vector<std::unique_ptr<PreviewTestFrame>> frames;
        for (int i = 0; i <= 3; ++i) frames.push_back(rectifyFrame(i, bentGrid(), 2, {}));
        // The second round reuses the node after stopStream, so it tests that a stopped node can
        // register again. The extra start and stop without a frame would show a completion signal
        // that was left over: the first frame would then run without waiting.
        if (round == 0) {
            ASSERT_TRUE(start(*frames[0]));
        } else {
            // A stream stopped before its first frame leaves no completion behind for the next.
            ASSERT_EQ(driver->startStream(&frames[0]->data), 0);
            android::AlgoPreviewProcessData idle;
            ASSERT_EQ(driver->stopStream(&idle), 0);
            ASSERT_EQ(driver->startStream(&frames[0]->data), 0);  // a new stream after doUninit
        }
        log.clear();
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(driver->runFrame(&frames[size_t(i)]->data).fate, DIZFrameFate::Delivered);
            EXPECT_LE(rectifytest::measure(readLuma(frames[size_t(i)]->data.inputImages[0].imageBuffer, kWidth, kHeight))
                          .maxOffset,
                      1.0);
        }
        // One wait for three frames: the first frame waits, and the two after it find the
        // registration finished.
        EXPECT_EQ(log.count("wait until rectifyRegister done"), 1u);
        android::AlgoPreviewProcessData empty;
        EXPECT_EQ(driver->stopStream(&empty), 0);
        EXPECT_EQ(log.count("RectifyUnregister X"), 1u);
        // The result goes back to -1 after the stop, the same value as for a node that never
        // registered.
        EXPECT_EQ(node->registrationResult(), -1);
    }
    // doUninit unregistered; releasing the node afterwards unregisters nothing again.
    log.clear();
    stop();
    EXPECT_EQ(log.count("rectifyUnregister E"), 1u);
}

// The enable switch, read while property reads are on: 0 keeps every frame from the node. The
// registration takes its thread priority and the own engine's map mode from the tuning.
TEST_F(RectifyNode, EnableSwitchMapModeAndRegisterPriority) {
    // The switch keeps frames out but does not stop the registration. In the first row both frames
    // are skipped, yet the own engine is still created, in map mode 1, which applies when no mode
    // is tuned. The second row sets the same "0" with property reads off, so it has no effect.
    const Pixels& bent = bentGrid();
    struct Case {
        bool properties;
        const char* enable;
        std::vector<int32_t> mapMode, priority;  // empty: not tuned
        DIZFrameFate fate;
        const char* init;
    } const cases[] = {
        {true, "0", {}, {}, DIZFrameFate::Skipped, "DC_APIInit(ptr, 1)"},
        {false, "0", {3}, {}, DIZFrameFate::Delivered, "DC_APIInit(ptr, 3)"},
        {true, "1", {}, {4}, DIZFrameFate::Delivered, "DC_APIInit(ptr, 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.enable) + (c.properties ? "" : " without property reads"));
        useRoot();
        // The map mode and the priority of an earlier row must not stay, since an empty list here
        // means that the key is absent.
        DIZJsonParser::clearJsonValues();
        useEngine(0);
        if (!c.mapMode.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.preview.rectify.mapmode", c.mapMode);
        if (!c.priority.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify.registerPriority", c.priority);
        dizandroid::clearProperties();
        dizandroid::setProperty("vendor.diz.rectify.enable", c.enable);
        // Set before the start, because doInit is where the switch is read. It is a global and is
        // turned off again after the frames, so that other tests do not read properties.
        g_PropEnableFlag = c.properties;
        // The thread journal is not tied to the device root, so useRoot does not empty it. Without
        // this, a setPriority line from an earlier stream would be counted.
        android::DIZCmdThread::clearJournal();
        auto first = rectifyFrame(0, bent, 2, {});
        log.clear();
        ASSERT_TRUE(start(*first));
        for (int i = 1; i <= 2; ++i) {
            auto f = rectifyFrame(i, bent, 2, {});
            EXPECT_EQ(driver->runFrame(&f->data).fate, c.fate) << i;
        }
        g_PropEnableFlag = false;
        // The registration's thread is joined by the stop.
        stop();
        const auto journal = rectifytest::journal(kOwnLib);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string(c.init)), 1) << c.init;
        size_t priorities = 0;
        // Adds one for each journal line that starts with the tuned priority. The test for an
        // empty list stands first in the condition, so priority[0] is not touched when nothing was
        // tuned.
        for (const std::string& l : android::DIZCmdThread::journal())
            priorities += !c.priority.empty() && l.rfind("setPriority(" + std::to_string(c.priority[0]) + ")", 0) == 0;
        EXPECT_EQ(priorities, c.priority.empty() ? 0u : 1u);
        EXPECT_EQ(log.count("rectify register thread priority: 4"), c.priority.empty() ? 0u : 1u);
    }
    dizandroid::clearProperties();
}

TEST_F(RectifyNode, OtherCamerasAndFailedRegistrationsPassUnchanged) {
    const Pixels& bent = bentGrid();
    // The two kinds of failure end differently. Without the library the result is -1 and frames
    // are handed back unchanged; without calibration it is -22 and they are skipped. For the main
    // camera -1 just means that no registration ran.
    struct Case {
        const char* what;
        int camera;
        Statics statics;
        bool removeOwnLibrary;
        int32_t result;
        DIZFrameFate fate;
    } const cases[] = {
        {"main camera starts nothing", 0, {}, false, -1, DIZFrameFate::Skipped},
        {"no library", 2, {}, true, -1, DIZFrameFate::Delivered},
        {"no calibration at all", 2, {false, false, {}}, false, -22, DIZFrameFate::Skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot();
        useEngine(1);
        // The arc engine is chosen here, yet removing the own library is enough to make the
        // registration fail, as the arc loader opens that one too.
        if (c.removeOwnLibrary) ::remove(root->lib64("lib_rectify.so").c_str());
        auto first = rectifyFrame(0, bent, c.camera, c.statics);
        ASSERT_TRUE(start(*first));
        log.clear();
        for (int i = 1; i <= 2; ++i) {
            auto f = rectifyFrame(i, bent, c.camera, c.statics);
            log.clear();
            const auto r = driver->runFrame(&f->data);
            // The enable answer comes before the wait: a first frame may still meet registration
            // in progress and be handed back unchanged.
            if (i == 2 || r.fate != DIZFrameFate::Delivered) EXPECT_EQ(r.fate, c.fate);
            // No entry corrected: the frame's status is 0.
            if (r.fate == DIZFrameFate::Delivered)
                EXPECT_EQ(log.around("rectifyProcess X, ret: 0, process_time: ", " ms"), 1u);
            // Compares every luma value with the input, not just the straightness, so a frame that
            // was rewritten with nearly the same picture would fail.
            EXPECT_EQ(readLuma(f->data.inputImages[0].imageBuffer, kWidth, kHeight).y, bent.y);
        }
        EXPECT_EQ(node->registrationResult(), c.result);
        stop();
    }
}

// A retry whose own preparation fails hands the raw-blob fallback's empty 3264 x 2448 map to the
// own engine, never the maps of the failed attempt before it.
TEST_F(RectifyNode, FallbackAfterAFailedInitHandsNoStaleMaps) {
    useEngine(0);
    // In the first attempt the maps are computed and only the creation of the engine fails, with
    // -4. The handle has thus seen valid maps, which is the state that the retry must not reuse.
    root->writeControl(kOwnLib, "{\"fail_init\": -4}");
    // Both blobs are needed: the distortion blob gives the maps of the first attempt, and the raw
    // blob lets the fallback of the second one succeed.
    const Statics both{true, true, {}};
    auto first = rectifyFrame(0, straightGrid(), 2, both);
    ASSERT_TRUE(start(*first));
    auto f = rectifyFrame(1, straightGrid(), 2, both);
    // The frame waits for the init thread, so the result read next is final and the direct call
    // below does not run beside that thread.
    driver->runFrame(&f->data);
    ASSERT_EQ(node->registrationResult(), -4);
    // This control takes the place of the first. Engine creation works again, and the calibration
    // call fails with -5, so the retry reaches the point where the map record is handed to the own
    // engine.
    root->writeControl(kOwnLib, "{\"status\": {\"getWideSingleCalibrationData\": -5}}");
    log.clear();
    EXPECT_EQ(node->rectifyRegister(&f->data), -1);
    EXPECT_EQ(log.count("Get calibration data failed, ret -5"), 1u);
    EXPECT_EQ(log.count("DC_APISET_MapInfo failed -2"), 1u);
    const auto bytes = rectifytest::lastRecord(kOwnLib, "DCMapInfo");
    // The record has to be at least as large as the struct, or the copy below would read past its
    // end.
    ASSERT_GE(bytes.size(), sizeof(dcshot::DCMapSource));
    dcshot::DCMapSource map;
    std::memcpy(&map, bytes.data(), sizeof(map));
    EXPECT_EQ(map.width, 3264);
    EXPECT_EQ(map.height, 2448);
    EXPECT_EQ(map.mapX, nullptr);
    EXPECT_EQ(map.mapY, nullptr);
}

// Makes a dual-camera packet: a zeroed header of 128 bytes with the magic text at its start and
// the payload length at byte 48, then payload bytes of 7. The length is separate from the real
// size on purpose, so a packet can claim 17 bytes and hold only 16.
std::vector<uint8_t> dualPacket(const char* magic, uint32_t length, size_t dataBytes) {
    std::vector<uint8_t> b(128 + dataBytes, 7);
    std::memset(b.data(), 0, 128);
    std::memcpy(b.data(), magic, std::strlen(magic));
    std::memcpy(b.data() + 48, &length, 4);
    return b;
}

TEST_F(RectifyNode, RegistrationFailuresAndPaths) {
    // Each row breaks one step of the registration or picks one path through it. Besides the two
    // forms named at the field, variant may be "fail" and a number, for the native allocation that
    // is to fail, or the name of a library build that replaces the file in library. Empty changes
    // nothing.
    struct Case {
        const char* what;
        int arc;
        Statics statics;
        std::string variant;  // "-": remove the library; "lib:control" writes a control
        const char* library;
        int32_t result;
        // Log lines that must appear at least once. A leading '=' asks for the whole message;
        // without it the text may be part of a longer line, which suits messages that end in a
        // varying loader error.
        std::vector<const char*> lines;
        size_t arcUninits = 0;  // at teardown: one when the ArcSoft engine was made
    } const cases[] = {
        {"no own library", 1, {}, "-", "lib_rectify.so", -1,
         {"dlopen /odm/lib64/lib_rectify.so failed, ", "rectifyRegister Load lib failed!"}},
        {"no ArcSoft library", 1, {}, "-", "libarcsoft_distortion_correction.so", -1, {"dlopen failed "}},
        {"no calibration symbol", 1, {}, "arcdc-nocalidata", "libarcsoft_distortion_correction.so", -1,
         {"dlsym m_asSetCalib failed "}},
        {"own engine without uninit", 0, {}, "rectify-nouninit", "lib_rectify.so", -1,
         {"loadlibrary: find DC_APIUninit failed"}},
        {"no distortion calibration, raw blob", 1, {false, true, {}}, "", "", 0,
         {"Read Distortion Calibration Data Error!",
          "=rectifyRegister rectifyPrepareParam failed: -22, try to rectifyPrepareArcsoftParam!", "m_asSetCalib success 0"},
         1},
        {"no calibration at all", 1, {false, false, {}}, "", "", -22,
         {"Get arc distortionsPrams data failed", "=rectifyRegister rectifyPrepareArcsoftParam failed: -22!"}},
        {"own engine with the raw blob only", 0, {false, true, {}}, "", "", -1,
         {"DC_APISET_MapInfo failed -2", "rectifyRegister init failed: -1"}},
        {"dual packet tavro", 1, {true, false, dualPacket("tavro", 16, 16)}, "", "", 0,
         {"Rectify caliDataHeader caliDataLen is 16"}, 1},
        {"dual packet ruvi", 1, {true, false, dualPacket("ruvi", 16, 16)}, "", "", 0,
         {"Rectify caliDataHeader caliDataLen is 16"}, 1},
        {"dual packet tavrx is an older blob", 1, {true, false, dualPacket("tavrx", 16, 16)}, "", "", 0,
         {"Read RectifyPacketHeader error, could be old calibration bin!"}, 1},
        {"dual packet length 0", 1, {true, true, dualPacket("ruvi", 0, 16)}, "", "", 0,
         {"pCaliData is NULL", "=rectifyRegister rectifyPrepareParam failed: -1, try to rectifyPrepareArcsoftParam!"}, 1},
        {"dual packet length past its end", 1, {true, true, dualPacket("ruvi", 17, 16)}, "", "", 0,
         {"pCaliData is NULL", "try to rectifyPrepareArcsoftParam!"}, 1},
        {"calibration refused", 1, {true, true, {}}, "lib_rectify:{\"status\": {\"getWideSingleCalibrationData\": -5}}", "", 0,
         {"Get calibration data failed, ret -5", "=rectifyRegister rectifyPrepareParam failed: -1, try to rectifyPrepareArcsoftParam!", "m_asSetCalib success 0"},
         1},
        {"maps refused", 1, {true, false, {}}, "lib_rectify:{\"status\": {\"WideAngleDistortionProcessFast\": -6}}", "",
         -22, {"WideAngleDistortionProcessFast failed -6", "=rectifyRegister rectifyPrepareParam failed: -1, try to rectifyPrepareArcsoftParam!"}},
        {"ArcSoft engine creation", 1, {}, "libarcsoft_distortion_correction:{\"fail_init\": -3}", "", -3,
         {"ARC_DC_Init failed, ret -3", "rectifyRegister init failed: -3"}},
        {"own engine creation", 0, {}, "lib_rectify:{\"fail_init\": -4}", "", -4, {"DC_APIInit failed, ret -4"}},
        {"crop size refused", 1, {}, "libarcsoft_distortion_correction:{\"status\": {\"ARC_DC_SET_CropSize\": -7}}", "",
         -1, {"ARC_DC_SET_CropSize failed -7", "=rectifyRegister init failed: -1"}, 1},
        {"raw calibration refused", 1, {false, true, {}},
         "libarcsoft_distortion_correction:{\"status\": {\"ARC_DC_SET_CaliData\": -8}}", "", -1,
         {"m_asSetCalib failed -8", "=rectifyRegister init failed: -1"}, 1},
        {"frame refused by the engine", 1, {}, "libarcsoft_distortion_correction:{\"status\": {\"ARC_DC_Process\": -4}}",
         "", 0, {"rectifyProcess X, ret: -4, process_time: "}, 1},
        {"map info refused", 1, {}, "libarcsoft_distortion_correction:{\"status\": {\"ARC_DC_SET_MapInfo\": -9}}", "",
         -1, {"ARC_DC_SET_MapInfo failed -9", "=rectifyRegister init failed: -1"}, 1},
        // The registration's first native blocks: the handle, its parameters, the own engine's table.
        {"no memory for the handle", 0, {}, "fail1", "", -1, {"=rectifyRegister malloc DizRectifyLibHandle failed!"}},
        {"no memory for the parameters", 0, {}, "fail2", "", -1, {"=rectifyRegister malloc PRectifyParam failed!"}},
        {"no memory for the own engine's table", 0, {}, "fail3", "", -1,
         {"=mDCLibHandle malloc fail!", "=rectifyRegister Load lib failed!"}},
        // The second correction map not had: the first one is given back.
        {"no memory for the second map", 1, {true, false, {}}, "fail5", "", -22,
         {"=distortion map allocation failed",
          "=rectifyRegister rectifyPrepareParam failed: -1, try to rectifyPrepareArcsoftParam!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot();
        useEngine(c.arc);
        if (c.variant == "-") {
            ::remove(root->lib64(c.library).c_str());
        } else if (c.variant.rfind("fail", 0) == 0) {
            // "fail5" gives 5. The counting starts here, ahead of building the frame, so the
            // numbers in the rows hold only while the test frame makes no native allocation of its
            // own and the registration keeps its order of allocations. Another allocation early in
            // rectifyRegister shifts them.
            DIZMemTrace::failNthAllocation(std::stoi(c.variant.substr(4)), DIZMemTrace::Kind::Native);
        } else if (c.variant.find(':') != std::string::npos) {
            // Splits at the first colon. The control text behind it has colons of its own and has
            // to stay in one piece.
            const size_t colon = c.variant.find(':');
            root->writeControl(c.variant.substr(0, colon), c.variant.substr(colon + 1));
        } else if (!c.variant.empty()) {
            root->useVariant(c.variant, c.library);
        }
        auto first = rectifyFrame(0, straightGrid(), 2, c.statics);
        log.clear();
        ASSERT_TRUE(start(*first));
        auto f = rectifyFrame(1, straightGrid(), 2, c.statics);
        // Sent for its wait: when it returns, the registration is over and its result and lines
        // are complete. For the row with a refused frame, this is also the frame that the engine
        // refuses with -4.
        driver->runFrame(&f->data);
        // Disarms the failing allocation before the checks and the teardown, in case fewer
        // allocations were made than the row names.
        DIZMemTrace::failNthAllocation(0);
        EXPECT_EQ(node->registrationResult(), c.result);
        // "=": the whole message.
        for (const char* line : c.lines)
            EXPECT_GE(line[0] == '=' ? log.exact(line + 1) : log.count(line), 1u) << line;
        // Read just before stop, so the difference counts the teardown alone. It is 1 in rows
        // where the arc engine was created, even when a later step such as the crop size was
        // refused, and 0 where creation was not reached or failed.
        const size_t uninits = rectifytest::calls(kArcLib, "ARC_DC_Uninit");
        stop();
        EXPECT_EQ(rectifytest::calls(kArcLib, "ARC_DC_Uninit") - uninits, c.arcUninits);
    }
}

// The calibration library gets the dual-camera payload after its header, an older blob whole,
// and no data of length 0 when the tag is absent.
TEST_F(RectifyNode, DualCalibrationReachesTheCalibrationInput) {
    struct Case {
        const char* what;
        std::vector<uint8_t> dual;
        // The length that the calibration input must show. The packet holds 128 + 16 = 144 bytes:
        // with a known magic the header is taken off and 16 remain, while the unknown "tavrx"
        // makes the node pass all 144.
        int32_t length;
    } const cases[] = {
        {"absent", {}, 0},
        {"tavro packet", dualPacket("tavro", 16, 16), 16},
        {"older blob", dualPacket("tavrx", 16, 16), 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot();
        useEngine(1);
        const Statics statics{true, false, c.dual};
        auto first = rectifyFrame(0, straightGrid(), 2, statics);
        ASSERT_TRUE(start(*first));
        auto f = rectifyFrame(1, straightGrid(), 2, statics);
        driver->runFrame(&f->data);
        EXPECT_EQ(node->registrationResult(), 0);
        const std::vector<uint8_t> bytes = rectifytest::lastRecord(kOwnLib, "WideCalibInput");
        // The record must have exactly the size of the struct, so that the copy below is complete
        // and stays within it.
        ASSERT_EQ(bytes.size(), sizeof(dcshot::WideCalibInput));
        dcshot::WideCalibInput in;
        std::memcpy(&in, bytes.data(), sizeof(in));
        EXPECT_EQ(in.stereoLength, c.length);
        // The pointer is a copy of the address that the library was given, so it is only compared
        // with null and not followed.
        EXPECT_EQ(in.stereoData == nullptr, c.length == 0);
        stop();
    }
}

// Without maps the ArcSoft engine gets the raw calibration at the configured length: the tag cut
// to it or zero-filled past its end. One byte is room enough to hand over, not to calibrate by.
TEST_F(RectifyNode, RawCalibrationTakesTheConfiguredLength) {
    const std::vector<uint8_t> blob = rectifytest::calibrationBlob(rectifytest::lens(), 3441);
    // The blob has 3441 bytes. 3441 passes it whole, 4000 adds 559 zeros, 1000 keeps the first
    // 1000, and with 1 the engine answers -2, which turns the registration result into -1.
    for (const int32_t length : {3441, 4000, 1000, 1}) {
        SCOPED_TRACE(length);
        useRoot();
        // useEngine fixes the length at 3441, so the configuration is written out here with the
        // length as its fourth value and the arc engine chosen by the seventh.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify", {7, 2, -1, length, 50, 210, 1, 1});
        const Statics raw{false, true, {}};
        auto first = rectifyFrame(0, straightGrid(), 2, raw);
        log.clear();
        ASSERT_TRUE(start(*first));
        auto f = rectifyFrame(1, straightGrid(), 2, raw);
        driver->runFrame(&f->data);
        EXPECT_EQ(node->registrationResult(), length == 1 ? -1 : 0);
        EXPECT_EQ(log.exact("m_asSetCalib failed -2"), length == 1 ? 1u : 0u);
        // Repeats the rule on the test's side: at most length bytes are copied and the rest is
        // filled with zeros. The journal is compared for the refused single byte too, since it
        // reaches the engine before being refused.
        std::vector<uint8_t> want(blob.begin(), blob.begin() + std::min<size_t>(blob.size(), size_t(length)));
        want.resize(size_t(length), 0);
        EXPECT_EQ(rectifytest::lastRecord(kArcLib, "calibration"), want);
        stop();
    }
}

// Each loader answers -1 for a library that cannot be opened or lacks an entry point, and
// leaves none of them open.
TEST_F(RectifyNode, LoadersRefuseMissingLibrariesAndSymbols) {
    // Calls the two loaders directly, without a stream. The counts of closes tell which library
    // was opened and then given up: one that could not be opened adds none.
    struct Case {
        const char* what;
        bool arc;               // the ArcSoft loader, else the own one
        std::string variant;    // "-": remove the library
        const char* library;
        const char* line;
        // With no calibration symbol in the arc library, that library is closed and the own one,
        // loaded before it, stays open. This is why ownCloses is 0 in that row and why the handle
        // has to be closed further down.
        size_t ownCloses, arcCloses;  // the library lacking an entry point is closed
    } const cases[] = {
        {"ArcSoft loader, no own library", true, "-", "lib_rectify.so", "dlopen /odm/lib64/lib_rectify.so failed, ", 0, 0},
        {"ArcSoft loader, no own calibration symbol", true, "rectify-nowidecalib", "lib_rectify.so",
         "dlsym getWideSingleCalibrationData failed ", 1, 0},
        {"ArcSoft loader, no ArcSoft library", true, "-", "libarcsoft_distortion_correction.so", "dlopen failed ", 0, 0},
        {"ArcSoft loader, no calibration symbol", true, "arcdc-nocalidata", "libarcsoft_distortion_correction.so",
         "dlsym m_asSetCalib failed ", 0, 1},
        {"own loader, no library", false, "-", "lib_rectify.so", "dlopen failed ", 0, 0},
        {"own loader, no uninit", false, "rectify-nouninit", "lib_rectify.so", "loadlibrary: find DC_APIUninit failed",
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot();
        if (c.variant == "-")
            ::remove(root->lib64(c.library).c_str());
        else
            root->useVariant(c.variant, c.library);
        android::DIZRectifyNode n;
        android::DizRectifyLibHandle handle{};
        log.clear();
        const size_t ownCloses = standintest::journalCount(kOwnLib, "dlclose");
        const size_t arcCloses = standintest::journalCount(kArcLib, "dlclose");
        // The arc loader fills the handle it is given. The own loader takes no argument, so its
        // outcome shows only in the result, the log and the journal.
        EXPECT_EQ(c.arc ? n.rectifyLoadLibArc(&handle) : n.rectifyLoadLibTavro(), -1);
        EXPECT_EQ(standintest::journalCount(kOwnLib, "dlclose") - ownCloses, c.ownCloses);
        EXPECT_EQ(standintest::journalCount(kArcLib, "dlclose") - arcCloses, c.arcCloses);
        EXPECT_GE(log.count(c.line), 1u) << c.line;
        // The own library stays open (never unloaded) when the ArcSoft one is the one missing.
        if (handle.ownHandle != nullptr) {
            // Gives back the reference that the loader left in the handle. RTLD_NOLOAD then
            // returns a handle only if the library is still in memory and does not load it. A
            // handle got that way counts as a reference of its own and is closed in turn.
            dlclose(handle.ownHandle);
            void* resident = ::dlopen(root->lib64("lib_rectify.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
            EXPECT_NE(resident, nullptr);
            if (resident != nullptr) dlclose(resident);
        }
        EXPECT_EQ(handle.arcHandle, nullptr);
        android::AlgoPreviewProcessData empty;
        // Nothing was registered on this node, and unregistering must still answer 0 and leave no
        // handle open.
        EXPECT_EQ(n.rectifyUnregister(&empty), 0);
        EXPECT_EQ(standin_handle_count(kOwnLib), 0);
        EXPECT_EQ(standin_handle_count(kArcLib), 0);
    }
}

// A version record or text the library leaves out is logged empty; the load goes on.
TEST_F(RectifyNode, ArcSoftLoaderLogsTheVersionTextsItIsGiven) {
    const struct {
        int fault;  // stand-in control: 1 no record, 2 no version text
        const char* line;
    } cases[] = {
        {1, "Rectify Version: , BuildDate: "},
        {2, "Rectify Version: , BuildDate: 2024-05-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        useRoot();
        root->writeControl(kArcLib, "{\"null_version\": " + std::to_string(c.fault) + "}");
        android::DIZRectifyNode n;
        android::DizRectifyLibHandle handle{};
        log.clear();
        EXPECT_EQ(n.rectifyLoadLibArc(&handle), 0);
        EXPECT_EQ(log.exact(c.line), 1u);
        // The function table must be filled although the version could not be read, so a missing
        // text does not cut the load short.
        EXPECT_NE(handle.ARC_DC_Init, nullptr);
        // The handle is a local of this test and no registration owns it, so the test closes both
        // libraries. TearDown expects both handle counts to be 0.
        for (void* lib : {handle.arcHandle, handle.ownHandle})
            if (lib != nullptr) dlclose(lib);
    }
}

// The set-up steps called without their records refuse before touching a library.
TEST(RectifyNodeRules, SetUpStepsWithoutRecords) {
    rectifytest::Log log;
    android::DIZRectifyNode n;
    android::AlgoPreviewProcessData frame;
    // A handle whose m_param is null. It stands for the state in which the library record exists
    // but its parameter block does not.
    android::DizRectifyLibHandle noParam{};
    using Step = int (android::DIZRectifyNode::*)(android::AlgoPreviewProcessData*, android::DizRectifyLibHandle*);
    struct Case {
        const char* what;
        Step step;
        android::AlgoPreviewProcessData* frame;
        android::DizRectifyLibHandle* handle;
    } const cases[] = {
        {"prepare, no handle", &android::DIZRectifyNode::rectifyPrepareParam, &frame, nullptr},
        {"prepare ArcSoft, no parameters", &android::DIZRectifyNode::rectifyPrepareArcsoftParam, &frame, &noParam},
        {"init ArcSoft, no frame", &android::DIZRectifyNode::rectifyInitArc, nullptr, &noParam},
        {"init ArcSoft, no handle", &android::DIZRectifyNode::rectifyInitArc, &frame, nullptr},
        {"init ArcSoft, no parameters", &android::DIZRectifyNode::rectifyInitArc, &frame, &noParam},
        {"init own, no frame", &android::DIZRectifyNode::rectifyInitTavro, nullptr, &noParam},
        {"init own, no handle", &android::DIZRectifyNode::rectifyInitTavro, &frame, nullptr},
        {"init own, no parameters", &android::DIZRectifyNode::rectifyInitTavro, &frame, &noParam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        EXPECT_EQ((n.*c.step)(c.frame, c.handle), -1);
        EXPECT_EQ(log.count("NULL Pointer pLibHandle or m_param"), 1u);
    }
    log.clear();
    EXPECT_EQ(n.rectifyRegister(nullptr), -1);
    EXPECT_EQ(log.exact("rectifyRegister NULL param!"), 1u);
    EXPECT_EQ(n.rectifyLoadLibArc(nullptr), -1);
    EXPECT_EQ(log.exact("pLibHandle is NULL"), 1u);
    EXPECT_EQ(n.rectifyUnregister(nullptr), -1);
    // rectifyDestroyParam takes the record over and the test does not free it afterwards. It
    // therefore comes from the traced native allocator and not from the stack.
    auto* record = static_cast<android::RectifyParam*>(
        DIZMemTrace::Native::calloc(1, sizeof(android::RectifyParam), "test_rectify_node.cpp", __LINE__));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(android::DIZRectifyNode::rectifyDestroyParam(record), 0);
    // Without a registered library the frame is refused (the two addresses are logged).
    EXPECT_EQ(n.rectifyProcess(&frame), -1);
    EXPECT_EQ(log.around("param: ", " is NULL return"), 1u);
    // A configured calibration length of 0 leaves no room for the raw calibration.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify", {7, 2, -1, 0, 50, 210, 1, 1});
    android::DIZRectifyNode empty;
    // The length of 0 becomes effective only through doInit, which reads the configuration, so
    // this needs a new node. The default frame is not from one of the rectified cameras, and no
    // init thread starts.
    ASSERT_EQ(empty.doInit(&frame), 0);
    android::RectifyParam param{};
    android::DizRectifyLibHandle handle{};
    // Both records are on the stack. That works because the handle is only passed to the
    // preparation step and not registered, so no teardown tries to release them.
    handle.m_param = &param;
    log.clear();
    EXPECT_EQ(empty.rectifyPrepareArcsoftParam(&frame, &handle), -1);
    EXPECT_EQ(log.exact("NULL Pointer pCaliData !"), 1u);
    EXPECT_EQ(empty.doUninit(&frame), 0);
    DIZJsonParser::clearJsonValues();
}

TEST(RectifyNodeRules, OrientationCodes) {
    // Pairs of an angle and its code, taken on both sides of each limit: up to 45 gives 1, 46 to
    // 135 gives 2, 136 to 225 gives 4, 226 to 315 gives 3, and from 316 it is 1 again. Codes do
    // not rise with the angle. A negative angle is not wrapped: -90 gives 1, while 270 would give
    // 3.
    const int32_t cases[][2] = {{0, 1},   {45, 1},  {46, 2},  {135, 2}, {136, 4}, {225, 4},
                                {226, 3}, {315, 3}, {316, 1}, {359, 1}, {-90, 1}};
    for (const auto& c : cases) EXPECT_EQ(android::DIZRectifyNode::convertToArcsoftOrientation(c[0]), c[1]) << c[0];
}

// Buffer format to engine image format: NV21 and YUV420 alike in both records, any other
// (P010 here) by engine; the sizes, and the address and row stride of each plane in use (at most
// the record's four), go into both records, each logged.
TEST(RectifyNodeRules, ImageFormats) {
    // The buffer formats are decimal here: 17, 35 and 54 are the 0x11, 0x23 and 0x36 of the log
    // lines. The last two rows repeat the first format with other plane counts: with 1 the other
    // three entries must stay empty, and with 6 the copying must stop at four.
    struct Case {
        uint32_t buffer, arc, own;
        uint32_t planeCount;
    } const cases[] = {{17, 0x802, 0x802, 2}, {35, 0x801, 0x801, 3}, {54, 0xF02, 0x200, 2},
                       {17, 0x802, 0x802, 1}, {17, 0x802, 0x802, 6}};  // a host that claims more than four
    android::DIZRectifyNode n;
    rectifytest::Log log;
    // Only the addresses are used and no pixel is read, so eight bytes a plane are enough.
    static uint8_t pixels[4][8];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buffer) + " planes " + std::to_string(c.planeCount));
        DizBufferPlanes planes;
        planes.format = c.buffer;
        planes.width = 64;
        planes.height = 48;
        planes.planeCount = c.planeCount;
        // Every main plane holds an address, those past the count too.
        for (int i = 0; i < DizBufferPlanes::kPlaneNum; ++i) {
            planes.planes[i].data = pixels[i];
            // Strides of 80, 96, 112 and 128, all different, so a plane stored in the wrong entry
            // is noticed by its stride as well as by its address.
            planes.planes[i].rowStride = 80 + 16 * uint32_t(i);
        }
        // Both records start zeroed, because entries of planes not in use are expected to be null
        // and 0 afterwards.
        android::fusion::ASVLOffscreen arc{};
        dcshot::WDCImage own{};
        log.clear();
        // The two calls reach different overloads, chosen by the type of the record. Each picks
        // its own format code, so 54 gives 0xF02 here and 0x200 in the next call.
        n.rectifyPrepareImage(planes, arc);
        n.rectifyPrepareImage(planes, own);
        EXPECT_EQ(arc.u32PixelArrayFormat, c.arc);
        EXPECT_EQ(uint32_t(own.format), c.own);
        EXPECT_EQ(arc.i32Width, 64);
        EXPECT_EQ(arc.i32Height, 48);
        EXPECT_EQ(own.width, 64);
        EXPECT_EQ(own.height, 48);
        for (uint32_t i = 0; i < 4; ++i) {
            const bool used = i < c.planeCount;
            EXPECT_EQ(arc.ppu8Plane[i], used ? pixels[i] : nullptr) << i;
            EXPECT_EQ(arc.pi32Pitch[i], used ? int32_t(80 + 16 * i) : 0) << i;
            EXPECT_EQ(own.planes[i], used ? static_cast<void*>(pixels[i]) : nullptr) << i;
            EXPECT_EQ(own.strides[i], used ? int32_t(80 + 16 * i) : 0) << i;
        }
        char line[96];
        std::snprintf(line, sizeof(line), "arc, bufferFormat: 0x%x, stImage.format: 0x%x", c.buffer, c.arc);
        EXPECT_EQ(log.exact(line), 1u) << line;
        std::snprintf(line, sizeof(line), "tavro, bufferFormat: 0x%x, stImage.format: 0x%x", c.buffer, c.own);
        EXPECT_EQ(log.exact(line), 1u) << line;
    }
}

TEST(RectifyNodeRules, EntryRule) {
    android::DIZRectifyNode n;  // SAT 7, ultra-wide 2, front ultra-wide -1, SAT rectify off
    EXPECT_TRUE(n.isProcessOnInputMem()) << "the correction is made in the input buffers";
    // The role decides which camera may pass. Role 0 takes the ultra-wide camera, and camera 7 on
    // physical camera 2 only with the SAT switch, which is off here. Role 1 takes the front
    // ultra-wide, whose default id is -1. Role 2 takes cameras 2 and 7 but not 0, and role 3 is
    // refused even for camera 2.
    struct Case {
        int32_t camera, physical, role;
        bool want;
    } const cases[] = {
        {2, 0, 0, true},  {7, 2, 0, false}, {2, 0, 1, false}, {-1, 0, 1, true},
        {2, 0, 2, true},  {7, 0, 2, true},  {0, 0, 2, false}, {2, 0, 3, false},
    };
    for (const Case& c : cases) {
        android::AlgoPreviewProcessData f;
        f.logicCameraId = c.camera;
        f.physicCameraId = c.physical;
        f.inputImages.resize(1);
        f.inputImages[0].role = c.role;
        EXPECT_EQ(n.isNeedRectify(&f, 0), c.want) << c.camera << " " << c.role;
    }
}

// The enable answer joins the entry rule, the base's switch and the rectify switch (any non-zero
// value enables, 1 before doInit); null records are refused after the base's teardown.
TEST(RectifyNodeRules, EnableAnswerAndNullRecords) {
    rectifytest::Log log;
    android::AlgoPreviewProcessData f;
    f.logicCameraId = 2;
    f.inputImages.resize(1);  // role 0 on the ultra-wide camera
    // A node before doInit: the rectify switch is on by default, so only the base's switch turns
    // the answer to false here.
    android::DIZRectifyNode fresh;
    EXPECT_TRUE(fresh.getEnable(&f));
    fresh.setEnable(false);
    EXPECT_FALSE(fresh.getEnable(&f));
    struct Case {
        const char* property;
        bool want;
    } const cases[] = {{"-1", true}, {"0", false}, {"2", true}};
    android::AlgoPreviewProcessData other;  // the main camera: no init thread
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        dizandroid::clearProperties();
        dizandroid::setProperty("vendor.diz.rectify.enable", c.property);
        g_PropEnableFlag = true;
        android::DIZRectifyNode n;
        n.setProcessQueueMaxLength(1);  // doInit sets 8 whatever the base held
        ASSERT_EQ(n.doInit(&other), 0);
        // Turned off before getEnable is asked. The answer still follows the property, so it rests
        // on the value that doInit stored and not on a new read.
        g_PropEnableFlag = false;
        EXPECT_EQ(n.getProcessQueueMaxLength(), 8);
        EXPECT_EQ(n.getEnable(&f), c.want);
        EXPECT_EQ(n.doUninit(&other), 0);
    }
    dizandroid::clearProperties();
    android::DIZRectifyNode n;
    log.clear();
    EXPECT_FALSE(n.getEnable(nullptr));
    EXPECT_EQ(n.doProcess(nullptr), -22);
    EXPECT_EQ(log.exact("rectify doprocess"), 1u);
    // The base counts its teardowns over all nodes, so the difference is taken. It must grow by
    // one even though the call is refused with -22: the base is torn down before the null check.
    const int uninits = android::DIZAlgoNode::baseUninits();
    EXPECT_EQ(n.doUninit(nullptr), -22);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - uninits, 1);
    EXPECT_EQ(log.exact("input param is NULL"), 2u);
}

}  // namespace

namespace {

// doInit's keys: the configuration array only with exactly eight values, the core binding unless
// 255, the SAT rectify switch that the entry rule reads.
TEST(RectifyNodeRules, InitKeys) {
    // A binding to the cores the process already has changes nothing; on eight cores (0-7) that
    // mask is 255, the value that means "no binding", so the row binds to cores 1-7 instead.
    const int allowed = android::DIZCmdThread::getCpuCores();
    const int mask = allowed != 255 ? allowed : 254;
    // Only a list of exactly eight values is taken. With 7 or 9 values the whole list is dropped,
    // not just the odd one, and the defaults {7, 2, -1, 3441, 50, 210, 1, 1} stay. The -3 shows
    // that a SAT switch other than 0 counts as on.
    struct Case {
        std::vector<int> config;
        int cores;
        int satRectify;  // -1: key absent
        std::vector<int32_t> want;  // the eight values after doInit
        bool bound, satUltraWide;   // bindCpuCores called; SAT main entry from the ultra-wide rectified
    } const cases[] = {
        {{7, 2, 5, 100, 60, 300, 0, 0}, 255, 1, {7, 2, 5, 100, 60, 300, 0, 0}, false, true},
        {{7, 2, 5, 100, 60, 300, 0, 0}, 255, -3, {7, 2, 5, 100, 60, 300, 0, 0}, false, true},
        {{7, 2, 5, 100, 60, 300, 0}, mask, -1, {7, 2, -1, 3441, 50, 210, 1, 1}, true, false},
        {{7, 2, 5, 100, 60, 300, 0, 0, 9}, 255, 0, {7, 2, -1, 3441, 50, 210, 1, 1}, false, false},
    };
    rectifytest::Log log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.config.size()) + " values, SAT rectify " + std::to_string(c.satRectify));
        log.clear();
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rectify", c.config);
        DIZJsonParser::setJsonInts("com.tavro.diz.rectify.bindCpuCores", {c.cores});
        if (c.satRectify != -1) DIZJsonParser::setJsonInts("com.tavro.diz.satrectify.enable", {c.satRectify});
        android::DIZCmdThread::clearJournal();
        android::DIZRectifyNode n;
        android::AlgoPreviewProcessData f;
        f.logicCameraId = 0;  // none of the three cameras: no init thread
        ASSERT_EQ(n.doInit(&f), 0);
        std::vector<int32_t> got(8);
        // Reads the configuration as eight int32 values in the order of the list. A field added to
        // RectifyConfig would need a longer vector here, since the copy takes the whole struct.
        std::memcpy(got.data(), &n.config(), sizeof(android::RectifyConfig));
        EXPECT_EQ(got, c.want);
        size_t binds = 0;
        for (const std::string& line : android::DIZCmdThread::journal()) binds += line.rfind("bindCpuCores(", 0) == 0;
        EXPECT_EQ(binds, c.bound ? 1u : 0u);
        EXPECT_EQ(log.exact("get com.tavro.diz.params.rectify failed"), c.config.size() == 8 ? 0u : 1u);
        EXPECT_EQ(log.exact("rectify satCameraId: " + std::to_string(c.want[0]) + ", ultraWideCameraId: " +
                            std::to_string(c.want[1]) + ", frontUltraWideCameraId:" + std::to_string(c.want[2]) +
                            " caliDataLen: " + std::to_string(c.want[3]) + ", estimateTime: " +
                            std::to_string(c.want[4]) + ", runTimeMemSize: " + std::to_string(c.want[5]) +
                            ", useArcForPreview: " + std::to_string(c.want[6])),
                  1u);
        EXPECT_EQ(log.exact("DIZ rectify bindCpuMask: " + std::to_string(mask)), c.bound ? 1u : 0u);
        // One line tells the SAT rectify switch: the value read, or that the key is absent.
        const std::vector<std::string> sat = log.starting("satrectify");
        ASSERT_EQ(sat.size(), 1u);
        const std::string value = std::to_string(c.satRectify);
        // Looks whether the line ends in the value, and checks the length first because the
        // subtraction would wrap around for a shorter line. For the absent key the value is -1,
        // and the line must not end in it.
        const bool endsInValue =
            sat[0].size() > value.size() && sat[0].compare(sat[0].size() - value.size(), value.size(), value) == 0;
        EXPECT_EQ(endsInValue, c.satRectify != -1) << sat[0];
        // The frame becomes a SAT frame only after doInit. Had it been camera 7 before, doInit
        // would have started a registration that this test neither needs nor prepares.
        f.logicCameraId = 7;
        f.physicCameraId = 2;
        f.inputImages.resize(1);
        EXPECT_EQ(n.isNeedRectify(&f, 0), c.satUltraWide);
        EXPECT_EQ(n.doCancel(&f), 0);
        EXPECT_EQ(log.exact("rectify docancel"), 1u);
        EXPECT_EQ(n.doUninit(&f), 0);
        EXPECT_EQ(log.exact("rectify douninit"), 1u);
    }
    DIZJsonParser::clearJsonValues();
}

}  // namespace

namespace {

// Every frame goes back through deliverBuffer with the flag 0: corrected by either engine, or
// passed unchanged when the registration failed.
TEST_F(RectifyNode, FramesAreHandedBackWithFlagZero) {
    const Pixels& bent = bentGrid();
    // The third row has no library to work with, so it covers the path on which the node hands a
    // frame back without correcting it. Count and flag must be the same there as after a
    // correction.
    struct Case {
        const char* what;
        int arc;
        bool removeOwnLibrary;
    } const cases[] = {{"ArcSoft engine", 1, false}, {"own engine", 0, false}, {"no library", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot();
        useEngine(c.arc);
        if (c.removeOwnLibrary) ::remove(root->lib64("lib_rectify.so").c_str());
        auto first = rectifyFrame(0, bent, 2, {});
        ASSERT_TRUE(start(*first));
        for (int i = 1; i <= 2; ++i) {
            auto f = rectifyFrame(i, bent, 2, {});
            const auto r = driver->runFrame(&f->data);
            EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
            EXPECT_EQ(r.deliveries, 1);
            EXPECT_EQ(r.deliveryFlag, 0);
        }
        stop();
    }
}

// A node released without doUninit (a stream that never ended) still waits for its init thread,
// then unregisters once: the engine made by the registration is torn down, the libraries closed
// and the frame copy freed.
TEST_F(RectifyNode, ANodeReleasedWithoutUninitWaitsForRegistrationThenUnregisters) {
    struct Case {
        const char* what;
        int arc;
        const char* lib;
        const char* init;
        const char* uninit;
    } const cases[] = {{"ArcSoft engine", 1, kArcLib, "ARC_DC_Init", "ARC_DC_Uninit"},
                       {"own engine", 0, kOwnLib, "DC_APIInit", "DC_APIUninit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useRoot();
        useEngine(c.arc);
        // Counted after useRoot and before the start, so the differences below show one creation
        // and one teardown of the engine within this case.
        const size_t inits = rectifytest::calls(c.lib, c.init);
        const size_t uninits = rectifytest::calls(c.lib, c.uninit);
        auto first = rectifyFrame(0, bentGrid(), 2, {});
        ASSERT_TRUE(start(*first));
        // Cleared before the release, so the single unregister line has to come from the release
        // and not from the start.
        log.clear();
        // Releases the node without stopStream and without sending a frame first, so nothing has
        // waited for the init thread yet. The engine counted below as created shows that the
        // release let the registration finish and did not cut it off.
        stream.abandon();
        EXPECT_EQ(log.count("rectifyUnregister E"), 1u);
        EXPECT_EQ(rectifytest::calls(c.lib, c.init) - inits, 1u);
        EXPECT_EQ(rectifytest::calls(c.lib, c.uninit) - uninits, 1u);
        EXPECT_EQ(standin_handle_count(kArcLib), 0);
        EXPECT_EQ(standin_handle_count(kOwnLib), 0);
        // The test's own frame has to go before the comparison, since it holds blocks that did not
        // exist when SetUp took the count.
        first.reset();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
}

}  // namespace
