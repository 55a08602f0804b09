// Sky beauty: the sky of an outdoor frame enhanced in a new frame 0, the model by aspect ratio,
// the indoor rule, the tuning, and each failure keeping frame 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <system/camera_metadata.h>

#include "ArcImageTest.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "skybeautyengine/VimoSkyBeautyEngine.h"

namespace {

constexpr const char* kSkyLib = "libskyseg_image_3072p";
constexpr const char* kSkyFile = "libskyseg_image_3072p.so";
constexpr const char* kModelKey = "com.tavro.skybeauty.unet.modelpath";
constexpr const char* kParamsKey = "com.tavro.skybeauty.params";
constexpr const char* kLuxKey = "com.tavro.colorsensor.lux";

class SkyBeautyTest : public arcimagetest::StepTest {
protected:
    SkyBeautyTest() : StepTest(kSkyLib) {}
    void SetUp() override {
        StepTest::SetUp();
        for (const char* t : {"com.tavro.awb.colorsensor.dataIR", "com.qti.chi.statsaec.AecLux"})
            android::DIZVendorTags::registerTag(t, TYPE_FLOAT);
        android::DIZVendorTags::registerTag("com.tavro.ai.scene.app.enable", TYPE_INT32);
        android::DIZVendorTags::fillVendorTagMap(tags);
        request->vendorTagMap = &tags;
        DIZJsonParser::setJsonValue(kModelKey, R"(["/m/0", "/m/1", "/m/2", "/m/3"])");
        DIZJsonParser::setJsonValue(kParamsKey, R"(["0.5", "0.2", "0"])");
        frame(16, 8);
        meta(0.9f, 100.0f, true);
    }
    void TearDown() override {
        StepTest::TearDown();
        for (const char* k : {kModelKey, kParamsKey, kLuxKey, "com.tavro.skybeauty.aiscene.params"})
            DIZJsonParser::removeJsonValue(k);
    }
    void unregisterAll() override { android::skyBeautyEngineUnregister(nullptr); }

    // Grey 100; chroma U 200 (blue) in the top half, 100 below; V 128.
    void frame(uint32_t w, uint32_t h) {
        // The buffer only: the slot's metadata stays.
        if (void*& old = request->dizInputBuff[0].imageBuffer) DIZMemTrace::HardwareBuff::release(old, __FILE__, __LINE__);
        void* b = arcimagetest::frame(DIZ_FMT_NV21, w, h, [](uint32_t, uint32_t) { return uint8_t(100); });
        for (uint32_t y = 0; y < h / 2; ++y)
            for (uint32_t x = 0; x < w; x += 2) {
                DizHostBuffers::planeRow(b, 1, y)[x] = 128;
                DizHostBuffers::planeRow(b, 1, y)[x + 1] = y < h / 4 ? 200 : 100;
            }
        request->dizInputBuff[0].imageBuffer = b;
        request->frameNum = 1;
    }
    // Frame 0's metadata: the infrared index (negative: absent), the lux, the orientation, the
    // AI scene switch (negative: absent).
    void meta(float ir, float lux, bool orientation, int32_t aiScene = -1) {
        if (request->logicMeta[0] != nullptr) DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        camera_metadata_t* m = allocate_camera_metadata(8, 64);
        if (ir >= 0) android::DIZMetadata::setMetadata(m, tags, "com.tavro.awb.colorsensor.dataIR", &ir, 1);
        if (lux >= 0) android::DIZMetadata::setMetadata(m, tags, "com.qti.chi.statsaec.AecLux", &lux, 1);
        const int32_t degrees = 90;
        if (orientation) add_camera_metadata_entry(m, ANDROID_JPEG_ORIENTATION, &degrees, 1);
        if (aiScene >= 0) android::DIZMetadata::setMetadata(m, tags, "com.tavro.ai.scene.app.enable", &aiScene, 1);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    int run() {
        if (android::skyBeautyEngineRegister(request.get()) != 0) return -100;
        return android::skyBeautyEngineProcess(request.get());
    }
    bool initWith(const std::string& model) { return standintest::journalHas(kSkyLib, "(\"" + model + "\", "); }
    // Plane 0's row stride and rows of slot 0.
    std::pair<int, int> slotPitch() {
        DizBufferPlanes view;
        EXPECT_EQ(camDizBufferLockPlanes(slot0(), view, 51, -1), 0);
        camDizBufferUnlock(slot0());
        return {int(view.planes[0].rowStride), int(view.planes[0].scanline)};
    }
    static std::string ptr(const void* p) {
        char text[32];
        std::snprintf(text, sizeof(text), "%p", p);
        return text;
    }

    android::DIZVendorTagMap tags;
};

TEST_F(SkyBeautyTest, OutdoorSkyEnhancedInANewFrame) {
    void* const before = slot0();
    const auto [stride, rows] = slotPitch();
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(run(), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(bodiesAt(lines, "INFO", "skyBeautyEngine"),
              (std::vector<std::string>{"skyBeautyEngineRegister E ", "skyBeautyEngineLoadLib E",
                                        "skyBeautyEngineLoadLib X", "skyBeautyEngineRegister X",
                                        "skyBeautyEngineProcess E ", "skyBeautyEngineProcess X "}));
    // The load's lines: one after each of the first two entry points, one after the last.
    {
        const std::vector<std::string> all = bodiesAt(lines, "");
        const auto from = std::find(all.begin(), all.end(), "skyBeautyEngineLoadLib E");
        const auto to = std::find(all.begin(), all.end(), "skyBeautyEngineLoadLib X");
        ASSERT_TRUE(from != all.end() && to != all.end() && from < to);
        EXPECT_EQ(std::vector<std::string>(from + 1, to),
                  (std::vector<std::string>{"find SKYSEGVideoEnhanceInit Successful!",
                                            "find SKYSEGVideoEnhanceProcess Successful!",
                                            "find SKYSEGVideoEnhanceDestroy Successful!"}));
    }
    EXPECT_EQ(linesAt(lines, "ERROR", "get json data com.tavro.colorsensor.lux failed, use default param"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "awb dataIR index: 0.900000"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "preview lux index: 100"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "angle_of_shot:90"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "sky AiScene state:0"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "Unet model path:/m/3, size_ratio:2.000000"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "saturation:0.500000, brightness:0.200000, rawdump:0"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO",
                      "SkyBeautyEngine process angle:90, Width:" + std::to_string(stride) + ", Height:" +
                          std::to_string(rows) + ", saturation:0.500000, brightness:0.200000"),
              1u);
    EXPECT_EQ(countMessages(lines, "INFO",
                            [](const std::string& m) {
                                return m.rfind("SkyBeautyEngine photo process_time = ", 0) == 0 &&
                                       m.find_first_not_of("0123456789", 37) == std::string::npos && m.size() > 37;
                            }),
              1u);
    // The input copy and the output are both described.
    EXPECT_EQ(bodiesAt(lines, "INFO", "PrepareImage_info:  numPlane:2, imageWidth:16, imageHeight:8, imageBufferSize:")
                  .size(),
              2u);
    EXPECT_NE(slot0(), before);
    EXPECT_EQ(arcimagetest::luma(slot0(), 3, 0), 120) << "sky luma + 100 x 0.2";
    EXPECT_EQ(arcimagetest::chroma(slot0(), 1, 0), 236) << "blue pushed out by 1.5";
    EXPECT_EQ(arcimagetest::luma(slot0(), 3, 7), 100);
    EXPECT_EQ(arcimagetest::chroma(slot0(), 1, 3), 100);
    EXPECT_TRUE(standintest::journalHas(kSkyLib, "sky pairs=16 angle=90"));
    EXPECT_TRUE(initWith("/m/3")) << "16 x 8: ratio 2";
    EXPECT_FLOAT_EQ(android::sky_saturation, 0.5f);
    EXPECT_EQ(android::pre_lux, 100);

    // A two-item tuning keeps the last values; a second register finds the library loaded.
    DIZJsonParser::setJsonValue(kParamsKey, R"(["0.9", "0.9"])");
    frame(16, 8);
    ASSERT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(android::sky_brightness, 0.2f);
    const std::vector<LogLine> again = log.take();
    EXPECT_EQ(bodiesAt(again, "INFO", "skyBeautyEngine"),
              (std::vector<std::string>{"skyBeautyEngineRegister E ", "skyBeautyEngineRegister X",
                                        "skyBeautyEngineProcess E ", "skyBeautyEngineProcess X "}));
    EXPECT_EQ(linesAt(again, "ERROR", "get json data com.tavro.skybeauty.params failed, use default param"), 1u);

    // With the AI scene on, its own tuning.
    DIZJsonParser::setJsonValue("com.tavro.skybeauty.aiscene.params", R"(["0.75", "0.25", "0"])");
    frame(16, 8);
    meta(0.9f, 100.0f, true, 1);
    ASSERT_EQ(run(), 0);
    const std::vector<LogLine> ai = log.take();
    EXPECT_EQ(linesAt(ai, "ERROR", "sky AiScene state:1"), 1u);
    EXPECT_EQ(linesAt(ai, "INFO", "AI Scene chooses new sky algorithm parameters"), 1u);
    EXPECT_EQ(linesAt(ai, "INFO", "saturation:0.750000, brightness:0.250000, rawdump:0"), 1u);

    standin_journal_clear(kSkyLib);
    EXPECT_EQ(android::skyBeautyEngineUnregister(request.get()), 0);
    EXPECT_EQ(standintest::journalCount(kSkyLib, "dlclose"), 1u) << "unregister closes the library";
    EXPECT_EQ(bodiesAt(log.take(), "INFO"),
              (std::vector<std::string>{"skyBeautyEngineUnregister E", "skyBeautyEngineUnregister X!"}));

    android::AlgoInfoData info;
    EXPECT_EQ(android::skyBeautyEngineGetInfoFunc(&info), -1);
    EXPECT_EQ(info.processTimeEstimate, 15);
    EXPECT_EQ(info.runTimeMemSize, 600);
}

TEST_F(SkyBeautyTest, ModelByAspectRatio) {
    struct Row {
        uint32_t w, h;
        const char* model;
        const char* ratio;
    };
    const Row rows[] = {{8, 8, "/m/0", "1.000000"},   {16, 12, "/m/1", "1.333333"},
                        {32, 18, "/m/2", "1.777778"}, {40, 18, "/m/3", "2.222222"},
                        {26, 20, "/m/1", "1.300000"}, {32, 20, "/m/2", "1.600000"},  // each bound opens its range
                        {8, 16, "/odm/etc/camera/simpleunet_4_3.dlc", "0.500000"},
                        {12, 10, "/odm/etc/camera/simpleunet_4_3.dlc", "1.200000"}};
    LogMasksOn masks;
    standintest::KeptLog log;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        frame(r.w, r.h);
        standin_journal_clear(kSkyLib);
        log.clear();
        ASSERT_EQ(run(), 0);
        EXPECT_TRUE(initWith(r.model));
        EXPECT_EQ(log.at("INFO", std::string("Unet model path:") + r.model + ", size_ratio:" + r.ratio), 1u);
        EXPECT_EQ(log.at("ERROR", "The resolution is incorrect"), r.model[1] == 'o' ? 1u : 0u);
    }
    log.clear();
    DIZJsonParser::removeJsonValue(kModelKey);
    frame(16, 8);
    standin_journal_clear(kSkyLib);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(log.at("ERROR", "Unet model path is not configured"), 1u);
    EXPECT_EQ(log.at("INFO", "Unet model path:", false), 0u);
    EXPECT_TRUE(initWith("/odm/etc/camera/simpleunet_4_3.dlc"));
    DIZJsonParser::setJsonValue(kModelKey, R"(["/m/0", "/m/1", "/m/2"])");
    frame(16, 8);
    standin_journal_clear(kSkyLib);
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(log.has("Unet model path number is incorrect"));
    EXPECT_TRUE(initWith("/odm/etc/camera/simpleunet_4_3.dlc"));
}

TEST_F(SkyBeautyTest, OnlyOutdoors) {
    struct Row {
        const char* name;
        const char* lux;  // colour-sensor JSON, null: absent
        float ir, aec;
        int result;
        std::vector<std::pair<const char*, const char*>> lines;  // level, message, in order
    };
    const char* noJson = "get json data com.tavro.colorsensor.lux failed, use default param";
    const char* indoor = "Indoor environment does not run algorithm!";
    const Row rows[] = {
        {"no sensor, lux 299 runs", "[0, 300]", -1, 299, 0,
         {{"INFO", "isColorSesor:0, preLuxLimit:300"}, {"INFO", "preview lux index: 299"}}},
        {"no sensor, lux 300 indoor", "[0, 300]", -1, 300, -1,
         {{"INFO", "isColorSesor:0, preLuxLimit:300"}, {"INFO", "preview lux index: 300"}, {"WARN", indoor}}},
        {"default limit: ir 0.79 indoor", nullptr, 0.79f, 100, -1,
         {{"ERROR", noJson}, {"INFO", "awb dataIR index: 0.790000"}, {"INFO", "preview lux index: 100"}, {"WARN", indoor}}},
        {"ir 0.8f counts as outdoor", nullptr, 0.8f, 100, 0,
         {{"ERROR", noJson}, {"INFO", "awb dataIR index: 0.800000"}, {"INFO", "preview lux index: 100"}}},
        {"lux at the default limit", nullptr, 0.9f, 260, -1,
         {{"ERROR", noJson}, {"INFO", "awb dataIR index: 0.900000"}, {"INFO", "preview lux index: 260"}, {"WARN", indoor}}},
        {"sensor present without an ir index", nullptr, -1, 100, -1, {{"ERROR", noJson}, {"ERROR", "get awb dataIR failed!"}}},
        {"no lux", "[0, 300]", -1, -1, -1, {{"INFO", "isColorSesor:0, preLuxLimit:300"}, {"INFO", "get AecLux failed!"}}},
    };
    LogMasksOn masks;
    LogCapture log;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.lux != nullptr) DIZJsonParser::setJsonValue(kLuxKey, r.lux);
        else DIZJsonParser::removeJsonValue(kLuxKey);
        frame(16, 8);
        meta(r.ir, r.aec, true);
        void* const before = slot0();
        log.take();
        EXPECT_EQ(run(), r.result);
        EXPECT_EQ(slot0() != before, r.result == 0);
        // The outdoor test's lines, between the process's first line and the orientation's.
        std::vector<std::string> got, want;
        for (const auto& [level, text] : r.lines) want.push_back(std::string(level) + " " + text);
        for (const LogLine& l : log.take())
            for (const char* level : {"INFO", "WARN", "ERROR"}) {
                const std::optional<std::string> m = messageAt(l.text, level);
                if (m && (m->rfind("isColorSesor", 0) == 0 || m->rfind("preview lux", 0) == 0 ||
                          m->rfind("awb dataIR", 0) == 0 || m->rfind("get awb", 0) == 0 ||
                          m->rfind("get AecLux", 0) == 0 || *m == indoor || *m == noJson))
                    got.push_back(std::string(level) + " " + *m);
            }
        EXPECT_EQ(got, want);
    }
}

TEST_F(SkyBeautyTest, FailuresKeepFrameZero) {
    LogMasksOn masks;
    standintest::KeptLog log;
    EXPECT_EQ(android::skyBeautyEngineProcess(request.get()), -1);
    EXPECT_EQ(log.at("ERROR", "invalid input, param:" + ptr(request.get()) + ", gSkyBeautyEngineLib:" + ptr(nullptr)), 1u);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::skyBeautyEngineRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "gSkyBeautyEngineLib DIZ_MEM_MALLOC fail!"), 1u);
    EXPECT_EQ(log.at("INFO", "skyBeautyEngineLoadLib E"), 0u);
    for (const char* variant : {static_cast<const char*>(nullptr), "skyseg-nodestroy"}) {
        SCOPED_TRACE(variant != nullptr ? variant : "missing");
        StandinRoot own;
        useRoot(own, kSkyFile, variant);
        standin_journal_clear(kSkyLib);
        EXPECT_EQ(android::skyBeautyEngineRegister(request.get()), -1);
        EXPECT_TRUE(log.has("skyBeautyEngineLoadLib fail!"));
        EXPECT_EQ(standintest::journalCount(kSkyLib, "dlclose"), variant != nullptr ? 1u : 0u);
    }
    restoreRoot();
    EXPECT_TRUE(log.has("loadlibrary: find SKYSEGVideoEnhanceDestroy failed!"));

    void* const before = slot0();
    meta(0.9f, 100, false);
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(log.has("get orientation failed!"));
    meta(0.9f, 100, true);
    root->writeControl(kSkyLib, R"({"fail_init": -3})");
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(log.has("init failed, result:-3"));
    root->writeControl(kSkyLib, R"({"fail_process": -5})");
    EXPECT_EQ(run(), -5);
    EXPECT_TRUE(log.has("SkyBeautyEngine output failed!"));
    EXPECT_EQ(log.at("ERROR", "SkyBeautyEngine process fail -5"), 1u);
    root->removeControl(kSkyLib);
    // Neither copy nor output: the library is not run.
    for (const auto& [n, line] : {std::pair<int, const char*>{1, "SkyBeautyEngine inputImagePlanes failed!"},
                                  {2, "SkyBeautyEngine outImageBuffer failed!"}}) {
        SCOPED_TRACE(n);
        standin_journal_clear(kSkyLib);
        log.clear();
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::HardwareBuff);
        EXPECT_EQ(run(), -1);
        EXPECT_EQ(arcimagetest::calls(kSkyLib, "SKYSEGVideoEnhanceProcess"), 0u);
        EXPECT_EQ(log.at("ERROR", line), 1u);
    }
    EXPECT_EQ(slot0(), before);

    DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(16, 8, DIZ_FMT_RAW16, &request->dizInputBuff[0].imageBuffer, 0x20003,
                                                  "raw", __FILE__, __LINE__),
              0);
    request->frameNum = 1;
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(log.has("not support"));
}

// The record from a locked view: both planes and their sizes for NV21 and YUV 4:2:0; any other
// format leaves the planes as they were and gives no buffer size.
TEST(SkyPrepareImage, PlanesOnlyForYuv420) {
    struct Case {
        uint32_t format;
        int32_t bufferSize;
        int32_t plane0Width;
    };
    uint8_t luma[1], chroma[1];
    LogMasksOn masks;
    LogCapture log;
    ::Image none{};
    android::skyPrepareImage(nullptr, &none);
    char refused[96];
    std::snprintf(refused, sizeof(refused), "skyPrepare Error, pBufferPlanes:%p, pImage:%p", static_cast<void*>(nullptr),
                  static_cast<void*>(&none));
    EXPECT_EQ(bodiesAt(log.take(), ""), std::vector<std::string>{refused});
    for (const Case c : {Case{17, 32 * 10 + 24 * 5, 32}, Case{35, 32 * 10 + 24 * 5, 32}, Case{54, 0, 7}}) {
        SCOPED_TRACE(c.format);
        DizBufferPlanes view;
        view.format = c.format;
        view.width = 20;
        view.height = 9;
        view.planeCount = 2;
        view.planes[0].rowStride = 32;
        view.planes[0].scanline = 10;
        view.planes[0].data = luma;
        view.planes[1].rowStride = 24;
        view.planes[1].scanline = 5;
        view.planes[1].data = chroma;
        ::Image image{};
        image.imageBufferSize = 999;
        image.planes[0].width = 7;
        android::skyPrepareImage(&view, &image);
        EXPECT_EQ(bodiesAt(log.take(), "INFO"),
                  std::vector<std::string>{"PrepareImage_info:  numPlane:2, imageWidth:20, imageHeight:9, imageBufferSize:" +
                                           std::to_string(c.bufferSize)});
        EXPECT_EQ(image.imageWidth, 20);
        EXPECT_EQ(image.imageHeight, 9);
        EXPECT_EQ(image.imageSize, 180);
        EXPECT_EQ(image.imageBufferSize, c.bufferSize);
        EXPECT_EQ(image.planes[0].width, c.plane0Width);
        if (c.bufferSize != 0) {
            EXPECT_EQ(image.planes[1].width, 32);
            EXPECT_EQ(image.planes[1].height, 5);
            EXPECT_EQ(image.planes[1].stride, 24);
            EXPECT_EQ(image.planes[1].data, chroma);
        }
    }
}

}  // namespace
