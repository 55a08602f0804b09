// rtoyProcess: which slots, crop and frame count reach the host conversion; the DNG path's
// raw scaling, Bayer pattern and ownership.
#include <cutils/properties.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "NodeTestRoot.h"
#include "RtoyRequest.h"

#include "DIZHostUtils.h"

namespace {

using android::b2yJournal;

bool logged(LogCapture& log, const std::string& text) {
    for (const LogLine& l : log.take())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(RtoyTest, ConversionCallsByCaptureMode) {
    struct Case {
        const char* name;
        uint32_t format;
        int capMode;
        int frames;
        std::vector<std::string> journal;
        std::vector<std::string> cropLines;  // the long-exposure crop, scaled by the quad factor
    };
    const Case cases[] = {
        {"nv21 passes through", DIZ_FMT_NV21, 5, 1, {}, {}},
        {"plain", DIZ_FMT_RAW16, 5, 2, {"b2yProcess(slot=0, meta=1, third=0, flag=0, crop=none, frames=1) -> 0"}, {}},
        {"long exposure", DIZ_FMT_RAW16, 22, 2,
         {"b2yProcess(slot=0, meta=0, third=0, flag=0, crop=20,40,40,30, frames=2) -> 0"},
         {"LongExposure cropRegion (l: 20, t: 40, w: 40, h: 30)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRequest();
        android::clearB2yJournal();
        frames(c.frames, c.format, 96, 72);
        request->capMode = android::DIZCapMode(c.capMode);
        request->metaIndex = 1;
        set(android::kQcfaFactorKey, "[2]");
        set(DIZCropUtils::kLongExposureCropKey, "[10, 20, 20, 15]");
        LogCapture log;
        EXPECT_EQ(android::rtoyProcess(request.get()), 0);
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "LongExposure"), c.cropLines);
        EXPECT_EQ(b2yJournal(), c.journal);
    }
}

TEST_F(RtoyTest, ConversionFailureIsReturnedAndLogged) {
    frames(1);
    set(DIZCropUtils::kLongExposureCropKey, "[0, 0, 128, 96]");
    request->capMode = android::DIZCapMode(22);
    LogCapture log;
    EXPECT_EQ(android::rtoyProcess(request.get()), -1);
    EXPECT_TRUE(logged(log, "b2yProcess fail"));
}

TEST_F(RtoyTest, MissingRequestOrParametersFails) {
    EXPECT_NE(android::rtoyProcess(nullptr), 0);
    frames(1);
    android::DIZParamsHolder* params = request->pParamsHolder;
    request->pParamsHolder = nullptr;
    LogCapture log;
    EXPECT_NE(android::rtoyProcess(request.get()), 0);
    EXPECT_TRUE(logged(log, "request or its parameters missing"));
    request->pParamsHolder = params;
    EXPECT_EQ(b2yJournal(), std::vector<std::string>{});
}

TEST(RtoyInputCrop, DividedRoundedUpToEvenAndHeldInside) {
    struct Case {
        APSRECT k;
        uint32_t factor;
        APSRECT r;
    };
    const Case cases[] = {
        {{0, 0, 8000, 6000}, 2, {0, 0, 4000, 3000}},
        {{1, 1, 7999, 5999}, 2, {0, 0, 4000, 3000}},
        {{2, 2, 8000, 6000}, 2, {2, 2, 3998, 2998}},
        {{0, 0, 8000, 6000}, 0, {0, 0, 0, 0}},
        {{9000, 7000, 100, 100}, 2, {4500, 3500, 0, 0}},  // corner outside: nothing left, no wrap
    };
    for (const Case& c : cases) {
        const APSRECT r = android::rtoy::inputCrop(c.k, c.factor, 4000, 3000);
        EXPECT_EQ(std::vector<uint32_t>({r.left, r.top, r.width, r.height}),
                  std::vector<uint32_t>({c.r.left, c.r.top, c.r.width, c.r.height}))
            << c.k.left << "," << c.k.top << "," << c.k.width << "," << c.k.height << " / " << c.factor;
    }
}

// The scaled raw's dump folder, under a device root of this test's own: the dump tests run
// side by side and each empties the folder.
static std::string dumpFolder() {
    NodeTestRoot::get();
    return dizfs::devicePath(android::DIZDump::getDumpPath() + "R2YDump");
}

TEST_F(RtoyTest, DngScalesTheRawIntoTheRequestAndConvertsWithTheZoomCrop) {
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx_r2y": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1}}})");
    frames(1, DIZ_FMT_RAW16, 128, 96);
    metadata("imx_r2y", true);
    set("dng_fd", "7");
    set("output_width", "32");
    set("output_height", "24");
    set(DIZCropUtils::kCropRegionKey, "[0, 0, 128, 96]");
    set(android::kQcfaFactorKey, "[2]");
    // With debug properties on, the dump switch writes the scaled raw under the picture title.
    set("picture_title", "R1");
    const std::string folder = dumpFolder();
    std::filesystem::create_directories(folder);
    g_PropEnableFlag = true;
    property_set("vendor.camera.offlineR2Y.debug", "1");
    LogCapture log;
    EXPECT_EQ(android::rtoyProcess(request.get()), 0);
    property_set("vendor.camera.offlineR2Y.debug", "");
    g_PropEnableFlag = false;
    std::ifstream dumped(folder + "/R1_rawdump_32x24_scaleOutputBayer.raw", std::ios::binary);
    std::stringstream bytes;
    bytes << dumped.rdbuf();
    EXPECT_EQ(bytes.str().size(), 32u * 24u * 2u);
    std::filesystem::remove_all(folder);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "cropRegion (l: 0, t: 0, w: 128, h: 96)"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get SensorName:imx_r2y"), 1u);
    EXPECT_EQ(value("dng_bayer_pattern_type"), "3");
    EXPECT_EQ(b2yJournal(),
              std::vector<std::string>({"b2yProcess(slot=0, meta=0, third=0, flag=0, crop=0,0,128,96, frames=1) -> 0"}));
    android::RawImage* out = request->pOutputRawImage;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->width, 32);
    EXPECT_EQ(out->height, 24);
    EXPECT_EQ(out->stride, 64);
    EXPECT_EQ(out->bytesPerPixel, 2);
    // Nearest neighbour of the input crop (0, 0, 64, 48): output pixel (x, y) is input pixel (2x + 1, 2y + 1).
    const auto* px = static_cast<const uint16_t*>(out->getAddr());
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 128 + 1);
    EXPECT_EQ(px[1], 128 + 3);
    EXPECT_EQ(px[32], 3 * 128 + 1);
}

// Without a picture title the dump is named by the host's time stamp of the run.
TEST_F(RtoyTest, DngDumpWithoutTitleTakesTheTimeStamp) {
    frames(1, DIZ_FMT_RAW16, 128, 96);
    metadata("imx_r2y", false);
    set("dng_fd", "7");
    set("output_width", "32");
    set("output_height", "24");
    set(DIZCropUtils::kCropRegionKey, "[0, 0, 128, 96]");
    set(android::kQcfaFactorKey, "[2]");
    const std::string folder = dumpFolder();
    std::filesystem::create_directories(folder);
    g_PropEnableFlag = true;
    property_set("vendor.camera.offlineR2Y.debug", "1");
    char before[64] = {0}, after[64] = {0};
    android::getFormatTime(before, sizeof(before));
    EXPECT_EQ(android::rtoyProcess(request.get()), 0);
    android::getFormatTime(after, sizeof(after));
    property_set("vendor.camera.offlineR2Y.debug", "");
    g_PropEnableFlag = false;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::filesystem::remove_all(folder);
    ASSERT_EQ(names.size(), 1u);
    const std::string tail = "_rawdump_32x24_scaleOutputBayer.raw";
    ASSERT_GT(names[0].size(), tail.size());
    EXPECT_EQ(names[0].substr(names[0].size() - tail.size()), tail);
    const std::string stamp = names[0].substr(0, names[0].size() - tail.size());
    EXPECT_EQ(stamp.size(), std::strlen(before));
    EXPECT_LE(std::string(before), stamp);
    EXPECT_LE(stamp, std::string(after));
}

// The dump needs the debug properties on and a non-zero switch; without an output size the
// scaled raw keeps the input's; the conversion takes every frame.
TEST_F(RtoyTest, DngDumpFollowsTheSwitch) {
    struct Case {
        const char* name;
        bool propsOn;
        const char* property;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"switch on", true, "2", {"R3_rawdump_128x96_scaleOutputBayer.raw"}},
        {"switch negative", true, "-1", {"R3_rawdump_128x96_scaleOutputBayer.raw"}},
        {"property absent", true, "", {}},
        {"switch zero", true, "0", {}},
        {"debug properties off", false, "1", {}},
    };
    const std::string folder = dumpFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRequest();
        android::clearB2yJournal();
        frames(2, DIZ_FMT_RAW16, 128, 96);
        set("dng_fd", "7");
        set("picture_title", "R3");
        set(DIZCropUtils::kCropRegionKey, "[0, 0, 128, 96]");
        set(android::kQcfaFactorKey, "[1]");
        std::filesystem::create_directories(folder);
        g_PropEnableFlag = c.propsOn;
        property_set("vendor.camera.offlineR2Y.debug", c.property);
        LogCapture log;
        EXPECT_EQ(android::rtoyProcess(request.get()), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "inputCropRegion (l: 0, t: 0, w: 128, h: 96)"), 1u);
        property_set("vendor.camera.offlineR2Y.debug", "");
        g_PropEnableFlag = false;
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::filesystem::remove_all(folder);
        EXPECT_EQ(names, c.files);
        ASSERT_NE(request->pOutputRawImage, nullptr);
        EXPECT_EQ(request->pOutputRawImage->width, 128);
        EXPECT_EQ(request->pOutputRawImage->height, 96);
        EXPECT_EQ(b2yJournal(),
                  std::vector<std::string>({"b2yProcess(slot=0, meta=0, third=0, flag=0, crop=0,0,128,96, frames=2) -> 0"}));
    }
}

// The DNG path records the sensor's Bayer pattern only for a SAT master pipeline.
TEST_F(RtoyTest, DngRecordsTheBayerPatternOnlyInSatMode) {
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx_r2y": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1}}})");
    frames(1, DIZ_FMT_RAW16, 128, 96);
    metadata("imx_r2y", false);
    set("dng_fd", "7");
    EXPECT_EQ(android::rtoyProcess(request.get()), 0);
    EXPECT_EQ(value("dng_bayer_pattern_type"), "");
    EXPECT_EQ(b2yJournal().size(), 1u);
}

TEST_F(RtoyTest, DngWithoutOutputBufferSkipsTheScalerAndStillConverts) {
    frames(1, DIZ_FMT_RAW16, 64, 48);
    set("dng_fd", "3");
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    LogCapture log;
    EXPECT_EQ(android::rtoyProcess(request.get()), 0);
    EXPECT_EQ(request->pOutputRawImage, nullptr);
    EXPECT_TRUE(logged(log, "output raw buffer failed, scaling skipped"));
    EXPECT_EQ(b2yJournal(),
              std::vector<std::string>({"b2yProcess(slot=0, meta=0, third=0, flag=0, crop=0,0,0,0, frames=1) -> 0"}));
}

TEST_F(RtoyTest, BayerPatternRows) {
    struct Case {
        const char* json;
        const char* sensor;
        uint32_t format;
        const char* stored;
        const char* line;
    };
    const Case cases[] = {
        {R"({"sensors": {"s": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0}}})", "s", DIZ_FMT_RAW16, "0", "set DNG bayer pattern type 0"},
        {R"({"sensors": {"s": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 2}}})", "s", DIZ_FMT_RAW16, "2", "set DNG bayer pattern type 2"},
        {R"({"sensors": {"s": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 3}}})", "s", DIZ_FMT_RAW16, "1", "set DNG bayer pattern type 1"},
        {R"({"sensors": {"s": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 4}}})", "s", DIZ_FMT_RAW16, "", "err: sensor s : bayer pattern :4 not config !!!"},
        {R"({"sensors": {}})", "s", DIZ_FMT_RAW16, "", "err: sensor s : bayer pattern not config !!!"},
        {R"({"sensors": {"s": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1}}})", "s", DIZ_FMT_RAW10, "", "err: sensor s : format is not raw16 !!!"},
        {R"({"sensors": {"s": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1}}})", nullptr, DIZ_FMT_RAW16, "", "get SensorName failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        freshRequest();
        request->vendorTagMap = &tags;
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(c.json);
        frames(1, c.format);
        metadata(c.sensor, true);
        LogCapture log;
        android::setRawPatternType(request.get());
        EXPECT_EQ(value("dng_bayer_pattern_type"), c.stored);
        EXPECT_TRUE(logged(log, c.line));
    }
}

TEST_F(RtoyTest, FixedEntriesAndSatMode) {
    android::AlgoInfoData info;
    info.width = 8000;
    info.height = 6000;
    EXPECT_EQ(android::rtoyGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 50);
    EXPECT_EQ(info.runTimeMemSize, 200);
    EXPECT_EQ(android::rtoyGetInfo(nullptr), 0);
    EXPECT_EQ(android::rtoyRegister(request.get()), 0);
    EXPECT_EQ(android::rtoyGroupProcess(request.get()), 0);
    EXPECT_EQ(android::rtoyUnregister(request.get()), 0);
    metadata("s", false);
    EXPECT_FALSE(android::isSATMode(request.get()));
    DIZMemTrace::Native::free(request->logicMeta[0]);
    metadata("s", true);
    EXPECT_TRUE(android::isSATMode(request.get()));
    EXPECT_TRUE(b2yJournal().empty());
    DIZMemTrace::Native::free(request->logicMeta[0]);  // no frames: the request frees no metadata
    request->logicMeta[0] = nullptr;
}

}  // namespace
