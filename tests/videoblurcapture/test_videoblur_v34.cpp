// Video-bokeh capture, third and fourth generations: the style values each gets, the instance
// kind and the mono-depth image of generation 3, the F-number, highlight and focus region of
// generation 4, frames changed in place, register failures and the estimate.
#include <cutils/properties.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "CaptureBlurFixture.h"
#include "DIZDump.h"
#include "DirFiles.h"
#include "standin_retention.h"
#include "standin_stblur.h"
#include "standin_videvarido.h"
#include "videoblurcapture/v2/VimoVideoBlurCaptureV2.h"
#include "videoblurcapture/v3/VimoVideoBlurCaptureV3.h"
#include "videoblurcapture/v4/VimoVideoBlurCaptureV4.h"

namespace {

using blurtest::CaptureBlurTest;

constexpr const char* kFusionLib = "libIxoHumanSegFigureFusion";
constexpr const char* kFocusTag = "com.tavro.af.focus.normalization.roi";

class VideoBlurV34Test : public CaptureBlurTest {
protected:
    void SetUp() override {
        CaptureBlurTest::SetUp();
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_VIDEOBLURCAPTURE.id;
        EXPECT_NE(0u, android::DIZVendorTags::registerTag(kFocusTag, TYPE_FLOAT));
        android::DIZVendorTags::fillVendorTagMap(tags);
        model();
    }
    void TearDown() override {
        android::videoBlurCaptureUnregisterV3(nullptr);
        android::videoBlurCaptureUnregisterV4(nullptr);
        EXPECT_EQ(standin_handle_count(kFusionLib), 0);
        android::videoblur::stateV3().estimate = android::captureblur::Estimate{270, 200, 270, 270};
        android::videoblur::stateV4().estimate = android::captureblur::Estimate{270, 200, 270, 270};
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.videoBlur");
        CaptureBlurTest::TearDown();
    }
    void model() {
        ASSERT_EQ(0, system(("mkdir -p " + root->root() + "/odm/etc/camera/ixo").c_str()));
        std::ofstream(root->root() + "/odm/etc/camera/ixo/fusion_model_post") << "fusion";
    }
    // The second buffer of frame 0: mono depth 255 (near) on the left half, 0 on the right.
    void monoDepth() {
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = kW;
        spec.height = kH;
        void* buffer = DizHostBuffers::create(spec);
        ASSERT_NE(buffer, nullptr);
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(buffer, v, 51, -1), 0);
        for (uint32_t r = 0; r < kH; ++r)
            for (uint32_t x = 0; x < kW; ++x)
                static_cast<uint8_t*>(v.planes[0].data)[r * v.planes[0].rowStride + x] = x < kW / 2 ? 255 : 0;
        camDizBufferUnlock(buffer, 0);
        request->dizInputBuff[0].tdataBuffer = buffer;
    }
    bool journalled(const std::string& text) { return standintest::journalHas(kFusionLib, text); }
    // The luma the stand-in leaves: a radius-2 box mean where keep() is false.
    template <typename Keep>
    static std::vector<uint8_t> blurredWhere(Keep keep) {
        const std::vector<uint8_t> y = original().y;
        std::vector<uint8_t> want = y;
        for (int r = 0; r < int(kH); ++r)
            for (int x = 0; x < int(kW); ++x)
                if (!keep(x, r)) want[size_t(r) * kW + x] = standin_stblur::boxMean(y.data(), kW, kW, kH, x, r, 2);
        return want;
    }
};

TEST_F(VideoBlurV34Test, ThirdGenerationStylesInstanceKindAndMonoDepth) {
    struct Case {
        const char* name;
        int32_t cameraId;
        const char* status;  // null: absent (blur)
        bool mono;           // the request carries the second buffer
        std::vector<std::string> params;  // in order; empty: none set
        const char* block;
        const char* style;                // the values line; "": none
    };
    const Case cases[] = {
        {"rear blur, unset items", 0, nullptr, true,
         {"param 0x10008 float 0.80", "param 0x10009 float -1.00", "param 0x1000a float -1.00", "param 0x1000b float -1.00",
          "param 0x1000c float -1.00", "param 0x1000d float -1.00"},
         "v3 block codes=1,2,257,0/2,0,257,0 40x30 size=1800 orientation=90/90/90 feature=2 same=1 timestamp=55 mono=set "
         "codes=0,0,257,0 40x30 size=1800 orientation=90 timestamp=55",
         "blurIntensity: 0.80, bokehMaxRadiusFactor: -1.00, lightFactor: -1.00, bgLightFactor: -1.00, "
         "maxLightThreshold: -1.00, minLightThreshold: -1.00"},
        {"front neon, mono not passed", 1, "5", true,
         {"param 0x10008 float 0.80", "param 0x10001 float 20.00", "param 0x10002 float 30.00", "param 0x1000a float 40.00",
          "param 0x10003 float 50.00", "param 0x1000b float 60.00", "param 0x1000c float 70.00", "param 0x1000d float 80.00",
          "param 0x10004 float 90.00", "param 0x10005 float 95.00", "param 0x10006 float 11.00", "param 0x10007 float 12.00"},
         "v3 block codes=2,2,257,0/2,0,257,0 40x30 size=1800 orientation=90/90/90 feature=0 same=1 timestamp=55 mono=null",
         "neonIntensity: 0.80, saturation: 20.00, faculaDensity: 30.00, lightFactor: 40.00,bokehSmoothAmount: 50.00, "
         "bgLightFactor: 60.00, maxLightThreshold: 70.00, minLightThreshold: 80.00,red: 90.00, green: 95.00, "
         "blue: 11.00, yellow: 12.00"},
        {"rear, other status, no mono", 2, "3", false, {},
         "v3 block codes=1,2,257,0/2,0,257,0 40x30 size=1800 orientation=90/90/90 feature=2 same=1 timestamp=55 mono=null",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        request->cameraId = c.cameraId;
        request->dizInputBuff[0].timestamp = 55;
        if (c.mono) monoDepth();
        if (c.status != nullptr) param("video_fusion_status", c.status);
        param("blur_value", "80");
        param("video_neon_params", "[0, 20, 30, 40, 50, 60, 70, 80, 90, 95, 11, 12]");
        standintest::KeptLog log;
        ASSERT_EQ(android::videoBlurCaptureRegisterV3(request.get()), 0);
        EXPECT_TRUE(log.has("ExtendedFeatureType: " + std::to_string(c.cameraId == 1 ? 0 : 2)));
        EXPECT_TRUE(journalled("default config size=56 version=2.0.1152"));
        EXPECT_TRUE(journalled("v3 config mode=1 feature=" + std::to_string(c.cameraId == 1 ? 0 : 2) +
                               " flag=1 model=6 cache=/sdcard/Android/data/com.tavro.camera//ixo/cache77 lib=odm/lib64"));
        standin_journal_clear(kFusionLib);
        LogCapture capture;
        EXPECT_EQ(android::videoBlurCaptureProcessV3(request.get()), 0);
        const std::vector<LogLine> lines = capture.take();
        std::vector<std::string> styles;
        for (const std::string& m : bodiesAt(lines, "INFO"))
            if (m.rfind("blurIntensity: ", 0) == 0 || m.rfind("neonIntensity: ", 0) == 0) styles.push_back(m);
        EXPECT_EQ(styles, *c.style != '\0' ? std::vector<std::string>{c.style} : std::vector<std::string>{});
        // Both buffers' geometry; zeros for a second buffer not handed on.
        const bool locked = c.mono && c.cameraId != 1;
        const std::string frames =
            "width: 40, heigh: 30, stride: 40, scanline: 30, otation: 90,pHardwareBuffer: 0x[0-9a-f]+, format 17, "
            "timestamp: 55, " +
            std::string(locked ? "monoWidth: 40, monoHeigh: 30, monoStride: 40,monoScanline: 30, monoOtation: 90, "
                                 "pSubHardwareBuffer: 0x[0-9a-f]+, format 17, timestamp: 55"
                               : "monoWidth: 0, monoHeigh: 0, monoStride: 0,monoScanline: 0, monoOtation: 0, "
                                 "pSubHardwareBuffer: [^,]+, format 0, timestamp: 0");
        EXPECT_EQ(countMessages(lines, "INFO", [&](const std::string& m) { return std::regex_match(m, std::regex(frames)); }),
                  1u);
        std::vector<std::string> set;
        for (const std::string& l : standintest::journal(kFusionLib))
            if (l.rfind("param ", 0) == 0) set.push_back(l);
        EXPECT_EQ(set, c.params);
        EXPECT_TRUE(journalled(c.block)) << testing::PrintToString(standintest::journal(kFusionLib));
        const bool mono = c.mono && c.cameraId != 1;
        EXPECT_EQ(planes().y, blurredWhere([&](int x, int y) {
                      return mono ? x < int(kW) / 2 : standin_retention::inPerson(x, y, kW, kH);
                  }));
        EXPECT_EQ(planes().vu, original().vu);
        // The next request of the registration without the second buffer gets a cleared record.
        if (mono) {
            fresh();
            request->dizInputBuff[0].timestamp = 55;
            EXPECT_EQ(android::videoBlurCaptureProcessV3(request.get()), 0);
            EXPECT_TRUE(journalled("feature=2 same=1 timestamp=55 mono=null codes=0,0,0,0 0x0 size=0 orientation=0 timestamp=0"));
        }
        EXPECT_EQ(android::videoBlurCaptureUnregisterV3(request.get()), 0);
    }
}

TEST_F(VideoBlurV34Test, FourthGenerationFNumberHighlightAndFocusRegion) {
    struct Case {
        const char* name;
        const char* blurValue;   // null: absent
        const char* blurParams;
        std::vector<float> focus;  // corners; empty: no tag
        uint32_t rowStride;
        int32_t cameraId;
        std::vector<std::string> params;
        float region[4];
    };
    const Case cases[] = {
        {"defaults", nullptr, "[]", {}, 0, 0,
         {"param 0x10000 float 0.00", "param 0x10007 float 1.00", "param 0x10002 array 0.40 0.40 0.20 0.20"},
         {0.4f, 0.4f, 0.2f, 0.2f}},
        {"values and a focus tag", "40", "[1, 2, 3, 4, 5, 150]", {0.3f, 0.2f, 0.7f, 0.6f}, 0, 1,
         {"param 0x10000 float 0.40", "param 0x10007 float 1.50", "param 0x10002 array 0.30 0.20 0.40 0.40"},
         {0.3f, 0.2f, 0.4f, 0.4f}},
        // 99 / 100: a divisor one off would read 0.98.
        {"gapped rows, short focus tag", "99", "[]", {0.1f, 0.1f, 0.9f}, 48, 2,
         {"param 0x10000 float 0.99", "param 0x10007 float 1.00", "param 0x10002 array 0.40 0.40 0.20 0.20"},
         {0.4f, 0.4f, 0.2f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(DIZ_FMT_NV21, c.rowStride);
        request->cameraId = c.cameraId;
        request->dizInputBuff[0].timestamp = 77;
        monoDepth();  // never read by this generation
        if (c.blurValue != nullptr) param("blur_value", c.blurValue);
        param("video_blur_params", c.blurParams);
        if (!c.focus.empty())
            ASSERT_EQ(0, android::DIZMetadata::setMetadata(request->logicMeta[0], tags, kFocusTag, c.focus.data(),
                                                           int(c.focus.size())));
        ASSERT_EQ(android::videoBlurCaptureRegisterV4(request.get()), 0);
        EXPECT_TRUE(journalled("default config size=64 version=0.0.2292"));
        // Word 0 keeps the library's default.
        EXPECT_TRUE(journalled("v4 config mode=1515870810 feature=2 flag=1 model=6 cache=/sdcard/Android/data/com.tavro.camera//ixo/cache77 lib=odm/lib64"));
        standin_journal_clear(kFusionLib);
        standintest::KeptLog log;
        EXPECT_EQ(android::videoBlurCaptureProcessV4(request.get()), 0);
        std::vector<std::string> set;
        for (const std::string& l : standintest::journal(kFusionLib))
            if (l.rfind("param ", 0) == 0) set.push_back(l);
        EXPECT_EQ(set, c.params);
        EXPECT_EQ(log.has("get af info failed"), c.focus.size() < 4);
        char rect[96];
        std::snprintf(rect, sizeof(rect), "set focus rect [%f, %f, %f, %f]", c.region[0], c.region[1], c.region[2],
                      c.region[3]);
        EXPECT_EQ(log.at("INFO", rect), c.focus.size() < 4 ? 0u : 1u) << rect;
        EXPECT_TRUE(log.has("()  width: 40, heigh: 30, stride: " + std::to_string(c.rowStride == 0 ? kW : c.rowStride) +
                                ", scanline: 30, otation: 90,pHardwareBuffer: ",
                            ", format 17, timestamp: 77"));
        const std::string stride = std::to_string(c.rowStride == 0 ? kW : c.rowStride);
        EXPECT_TRUE(journalled("v4 block codes=" + std::string(c.cameraId == 1 ? "2" : "1") + ",2,257,0/2,0,257,0 40x30 stride=" +
                               stride + "/" + stride + " scanline=30/30 size=1800 orientation=90/90/90 same=1 timestamp=77/0"))
            << testing::PrintToString(standintest::journal(kFusionLib));
        float region[4];
        std::copy(std::begin(c.region), std::end(c.region), region);
        EXPECT_EQ(planes().y, blurredWhere([&](int x, int y) { return standin_videvarido::inRegion(region, x, y, kW, kH); }));
        EXPECT_EQ(planes().vu, original().vu);
        EXPECT_EQ(android::videoBlurCaptureUnregisterV4(request.get()), 0);
    }
}

TEST_F(VideoBlurV34Test, RegisterFailuresLeaveTheFrameAndEstimates) {
    using Fn = int (*)(android::AlgoProcessData*);
    struct Generation {
        const char* name;
        Fn reg, process, unreg;
        const char* variant;  // the variant missing one of its entries
        const char* variantLine;
    };
    const Generation generations[] = {
        {"third", android::videoBlurCaptureRegisterV3, android::videoBlurCaptureProcessV3,
         android::videoBlurCaptureUnregisterV3, "fusion-novb3config", "dlsym init_default_config failed: "},
        {"fourth", android::videoBlurCaptureRegisterV4, android::videoBlurCaptureProcessV4,
         android::videoBlurCaptureUnregisterV4, "fusion-novb4api", "dlsym get_api_impl failed: "},
    };
    for (const Generation& g : generations) {
        struct Case {
            const char* variant;  // null: missing; "": staged
            bool model;
            const char* line;
        };
        const Case cases[] = {
            {nullptr, true, "dlopen VideoNeonCapture library failed "},
            {g.variant, true, g.variantLine},
            {"", false, "video_blur_capture_algo_init fail"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(g.name) + ": " + c.line);
            reroot("libIxoHumanSegFigureFusion.so", c.variant);
            if (c.model) model();
            fresh();
            standintest::KeptLog log;
            EXPECT_EQ(g.reg(request.get()), -1);
            EXPECT_TRUE(log.has(c.line));
            EXPECT_EQ(g.process(request.get()), -1);
            EXPECT_FALSE(journalled("_process("));
            EXPECT_EQ(planes().y, original().y);
            EXPECT_EQ(g.unreg(request.get()), 0);
        }
    }
    reroot("", "");
    model();
    fresh();
    // Without the parameter block neither registers.
    struct Block {
        Fn reg, unreg;
        const char* line;
    };
    for (const Block& b : {Block{android::videoBlurCaptureRegisterV3, android::videoBlurCaptureUnregisterV3,
                                 "gIxoParams malloc failed"},
                           Block{android::videoBlurCaptureRegisterV4, android::videoBlurCaptureUnregisterV4,
                                 "gIxoParams alloc failed"}}) {
        SCOPED_TRACE(b.line);
        standintest::KeptLog log;
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(b.reg(request.get()), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log.at("ERROR", b.line), 1u);
        EXPECT_EQ(b.unreg(request.get()), 0);
    }
    DIZJsonParser::setJsonInts("com.tavro.diz.params.videoBlur", {300, 90});
    ASSERT_EQ(android::videoBlurCaptureRegisterV3(request.get()), 0);
    ASSERT_EQ(android::videoBlurCaptureRegisterV4(request.get()), 0);
    EXPECT_EQ(android::videoBlurCaptureProcessV4(request.get()), 0);
    android::AlgoInfoData info;
    for (auto getInfo : {android::videoBlurCaptureGetInfoFuncV3, android::videoBlurCaptureGetInfoFuncV4})
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(getInfo(&info), 0);
            EXPECT_EQ(info.processTimeEstimate, 300);
            EXPECT_EQ(info.runTimeMemSize, 90);
        }
    // A failing process is reported; the set-parameter failures only logged.
    root->writeControl(kFusionLib, R"({"status": {"vb4_process": 6, "vb4_set_param": 2}})");
    standintest::KeptLog log;
    EXPECT_EQ(android::videoBlurCaptureProcessV4(request.get()), -1);
    EXPECT_TRUE(log.has("videoBlurCapture process failed, status: 6"));
    EXPECT_TRUE(log.has("set IXO_HUM_VIDEVARIDOV4_F_NUMBER failed, error:2"));
    EXPECT_TRUE(log.has("set IXO_HUM_VIDEVARIDOV4_HIGHLIGHT_FACTOR failed, error:2"));
}

// With the property flag and "vendor.tavro.videoblur.dump" non-zero, each generation writes the
// frame before and after the run (and the third its mono-depth image) into the dump folder, named by
// the time, the size and the orientation (the second's records are the packed copy of the gapped
// frame); register runs in the generation's memory scope and names
// the generation in its cache-folder line.
TEST_F(VideoBlurV34Test, DumpsMemoryScopesAndCacheLinesPerGeneration) {
    using Fn = int (*)(android::AlgoProcessData*);
    struct Generation {
        const char* name;
        Fn reg, process, unreg;
        uint32_t rowStride;
        bool mono;
        const char* scope;
        const char* cacheLine;
        const char* timer;  // the process step's timing scope
    };
    const Generation generations[] = {
        {"second", android::videoBlurCaptureRegisterV2, android::videoBlurCaptureProcessV2,
         android::videoBlurCaptureUnregisterV2, 48, false, "mem: videoBlurV2 ",
         "videoBlurCaptureAlgoInit cache fold already exist", "time: videoBlurCaptureProcessV2 "},
        {"third", android::videoBlurCaptureRegisterV3, android::videoBlurCaptureProcessV3,
         android::videoBlurCaptureUnregisterV3, 0, true, "mem: videoBlurV3 ",
         "videoBlurCaptureAlgoInitV3 cache fold already exist", "time: videoBlurCaptureProcessV3 "},
        {"fourth", android::videoBlurCaptureRegisterV4, android::videoBlurCaptureProcessV4,
         android::videoBlurCaptureUnregisterV4, 0, false, "mem: videoBlurV4 ",
         "videoBlurCaptureAlgoInitV4 cache fold already exist", "time: videoBlurCaptureProcessV4 "},
    };
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath());
    const std::string cache = root->root() + "/sdcard/Android/data/com.tavro.camera/ixo/cache77";
    ASSERT_EQ(0, system(("mkdir -p " + cache).c_str()));
    // The one file of the folder whose name ends with tail, its bytes; "" when none or several.
    auto dumped = [&](const std::string& tail) {
        std::vector<std::string> hits;
        for (const std::string& f : testutil::dirFiles(folder))
            if (f.size() > tail.size() && f.compare(f.size() - tail.size(), tail.size(), tail) == 0) hits.push_back(f);
        if (hits.size() != 1) return std::string();
        std::ifstream in(folder + "/" + hits[0], std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto bytes = [](const blurtest::Planes& p) {
        std::string s(p.y.begin(), p.y.end());
        return s.append(p.vu.begin(), p.vu.end());
    };
    for (const Generation& g : generations) {
        for (const char* value : {"1", "0"}) {
            SCOPED_TRACE(std::string(g.name) + " dump " + value);
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            fresh(DIZ_FMT_NV21, g.rowStride);
            if (g.mono) monoDepth();
            g_PropEnableFlag = true;
            property_set("vendor.tavro.videoblur.dump", value);
            standintest::KeptLog log;
            ASSERT_EQ(g.reg(request.get()), 0);
            EXPECT_EQ(g.process(request.get()), 0);
            property_set("vendor.tavro.videoblur.dump", "");
            g_PropEnableFlag = false;
            EXPECT_TRUE(log.has(g.scope));
            EXPECT_TRUE(log.has(g.timer, " ms (20, 0)"));
            EXPECT_EQ(log.at("INFO", g.cacheLine), 1u);
            const bool on = value[0] == '1';
            EXPECT_EQ(testutil::dirFiles(folder).size(), on ? (g.mono ? 3u : 2u) : 0u);
            if (on) {
                EXPECT_EQ(dumped("_videoblur_dump_w[40]_h[30]_oritation[90].yuv"), bytes(original()));
                EXPECT_EQ(dumped("_videoblur_after_dump_w[40]_h[30]_oritation[90].yuv"), bytes(planes()));
                if (g.mono) EXPECT_EQ(dumped("_videoblur_monodepth_dump_w[40]_h[30]_oritation[90].yuv").size(), 1800u);
            }
            EXPECT_EQ(g.unreg(request.get()), 0);
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
