// Video-bokeh capture, second generation: the style values the library gets, blur and neon on
// packed and gapped frames (the packed copy written back), register failures, the log level
// and the estimate.
#include <cutils/properties.h>

#include <sys/stat.h>

#include "CaptureBlurFixture.h"
#include "StdioFault.h"
#include "standin_retention.h"
#include "standin_stblur.h"
#include "videoblurcapture/v2/VimoVideoBlurCaptureV2.h"

namespace {

using blurtest::CaptureBlurTest;

constexpr const char* kLib = "libIxoHumanSegFigureFusion";
constexpr const char* kFile = "libIxoHumanSegFigureFusion.so";

class VideoBlurV2Test : public CaptureBlurTest {
protected:
    void SetUp() override {
        CaptureBlurTest::SetUp();
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_VIDEOBLURCAPTURE.id;
        model();
    }
    void TearDown() override {
        android::videoBlurCaptureUnregisterV2(nullptr);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        android::videoblur::stateV2().estimate = android::captureblur::Estimate{270, 200, 270, 270};
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.videoBlur");
        CaptureBlurTest::TearDown();
    }
    void model() {
        ASSERT_EQ(0, system(("mkdir -p " + root->root() + "/odm/etc/camera/ixo").c_str()));
        std::ofstream(root->root() + "/odm/etc/camera/ixo/fusion_model_post") << "fusion";
    }
    bool journalled(const std::string& text) { return standintest::journalHas(kLib, text); }
};

TEST_F(VideoBlurV2Test, BlurAndNeonInPlaceOrThroughThePackedCopy) {
    struct Case {
        const char* status;  // "video_fusion_status", null: absent
        int feature;
        uint32_t rowStride;
        std::vector<std::string> params;
    };
    const std::string blurStyle = "videoStatus:1, blurIntensity:0.80, saturation:0.30, faculaDensity:0.00, "
                                  "lightFactor:0.05, bokehSmoothAmount:0.00, red:0.01, green:0.02, blue:0.03, "
                                  "yellow:0.04, bgLightFactor:0.07, bokehMaxRadiusFactor:22.00";
    const std::string neonStyle = "videoStatus:5, blurIntensity:0.80, saturation:0.20, faculaDensity:0.30, "
                                  "lightFactor:0.40, bokehSmoothAmount:0.50, red:0.70, green:0.80, blue:0.90, "
                                  "yellow:0.95, bgLightFactor:0.11, bokehMaxRadiusFactor:0.60";
    const Case cases[] = {
        {nullptr, 1, 0, {"param 0x50001 int 1", "param 0x50000 float 0.80", "param 0x50002 float 0.30",
                         "param 0x50003 float 0.00", "param 0x50004 float 0.05", "param 0x50008 float 0.00",
                         "param 0x10001 float 22.00", "param 0x50009 float 0.01", "param 0x5000a float 0.02",
                         "param 0x5000b float 0.03", "param 0x5000c float 0.04", "param 0x50005 float 0.07"}},
        {"1", 1, 48, {"param 0x50001 int 1", "param 0x10001 float 22.00"}},
        {"5", 5, 0, {"param 0x50001 int 5", "param 0x50000 float 0.80", "param 0x50002 float 0.20",
                     "param 0x50003 float 0.30", "param 0x50004 float 0.40", "param 0x50008 float 0.50",
                     "param 0x10001 float 0.60", "param 0x50009 float 0.70", "param 0x5000a float 0.80",
                     "param 0x5000b float 0.90", "param 0x5000c float 0.95", "param 0x50005 float 0.11"}},
        {"5", 5, 48, {"param 0x50001 int 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.feature) + " stride " + std::to_string(c.rowStride));
        fresh(DIZ_FMT_NV21, c.rowStride);
        if (c.status != nullptr) param("video_fusion_status", c.status);
        param("blur_value", "80");
        param("video_blur_params", "[30, 1, 2, 3, 4, 5, 7]");
        param("video_neon_params", "[0, 20, 30, 40, 50, 60, 70, 80, 90, 95, 11, 12]");
        ASSERT_EQ(android::videoBlurCaptureRegisterV2(request.get()), 0);
        standin_journal_clear(kLib);
        standintest::KeptLog log;
        EXPECT_EQ(android::videoBlurCaptureProcessV2(request.get()), 0);
        EXPECT_EQ(log.has("use input buffer"), c.rowStride == 0);
        EXPECT_EQ(log.has("Release local buffer"), c.rowStride != 0);
        EXPECT_EQ(log.at("INFO", c.feature == 1 ? blurStyle : neonStyle), 1u);
        const std::string stride = std::to_string(c.rowStride != 0 ? c.rowStride : kW);
        EXPECT_TRUE(log.has("()  width: 40, heigh: 30, stride: " + stride + ", scanline: 30, otation: 90, pHardwareBuffer: ",
                            ", format 17"));
        EXPECT_EQ(log.has("()  Alloc a local buffer imageBuffer: 0x", ", bufferSize: 1800"), c.rowStride != 0);
        EXPECT_TRUE(log.has("getMetaData SensorName is null, use default angle"));
        for (const std::string& p : c.params) EXPECT_TRUE(journalled(p)) << p << testing::PrintToString(standintest::journal(kLib));
        EXPECT_TRUE(journalled("fusion feature=" + std::to_string(c.feature) +
                               " codes=1,2/2,0 40x30 size=1800 orientation=90/90 same=1"));
        const blurtest::Planes before = original(), after = planes();
        for (int y = 0; y < int(kH); ++y)
            for (int x = 0; x < int(kW); ++x) {
                uint8_t want = before.y[y * kW + x];
                if (!standin_retention::inPerson(x, y, kW, kH))
                    want = c.feature == 1 ? standin_stblur::boxMean(before.y.data(), kW, kW, kH, x, y, 2)
                                          : uint8_t((x % 4 == 0 && y % 4 == 0) ? 255 : 16);
                ASSERT_EQ(after.y[y * kW + x], want) << x << "," << y;
            }
        EXPECT_EQ(after.vu, before.vu);
        android::videoBlurCaptureUnregisterV2(request.get());
    }
}

TEST_F(VideoBlurV2Test, OtherStatusSetsZerosAndTheSensorAngleGivesTheOrientation) {
    const char name[] = "imx890";
    ASSERT_EQ(0, android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.SensorName", name,
                                                   int(sizeof(name))));
    DIZJsonParser::setJsonInts("VIDEO_BLUR_ANGLE", {270}, "imx890");
    param("video_fusion_status", "3");
    ASSERT_EQ(android::videoBlurCaptureRegisterV2(request.get()), 0);
    standintest::KeptLog log;
    EXPECT_EQ(android::videoBlurCaptureProcessV2(request.get()), 0);
    EXPECT_TRUE(log.has("sensorName : imx890, angle : 270"));
    EXPECT_TRUE(journalled("param 0x50001 int 3"));
    EXPECT_TRUE(journalled("param 0x10001 float 0.00"));
    EXPECT_TRUE(journalled("param 0x50000 float 0.00"));
    EXPECT_TRUE(journalled("orientation=270/270"));
    param("video_blur_orientation", "0");
    EXPECT_EQ(android::videoBlurCaptureProcessV2(request.get()), 0);
    EXPECT_TRUE(journalled("orientation=0/0"));
    EXPECT_EQ(planes().y, original().y);
    root->writeControl(kLib, R"({"status": {"fusion_process": 6, "fusion_set_param": 2}})");
    EXPECT_EQ(android::videoBlurCaptureProcessV2(request.get()), -1);
    EXPECT_TRUE(log.has("videoBlurCapture process failed, status: 6"));
    EXPECT_TRUE(log.has("set FEATURE_TYPE failed, error:2"));
    EXPECT_TRUE(log.has("set IXOHUM_NEON_BG_LIGHT_FACTOR failed, error:2"));
    DIZJsonParser::removeJsonValue("VIDEO_BLUR_ANGLE", "imx890");
}

// The parameter block is needed; the packed copy of a padded frame is not.
TEST_F(VideoBlurV2Test, AllocationFailures) {
    fresh(DIZ_FMT_NV21, 48);
    ASSERT_EQ(android::videoBlurCaptureRegisterV2(request.get()), 0);
    standintest::KeptLog log;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::videoBlurCaptureProcessV2(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "gIxoParams malloc failed"), 1u);
    EXPECT_FALSE(journalled("fusion_process("));
    EXPECT_EQ(planes().y, original().y);
    ASSERT_EQ(android::videoBlurCaptureProcessV2(request.get()), 0);  // the block is made now
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::videoBlurCaptureProcessV2(request.get()), 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "Alloc memory failed! still use input buffer!"), 1u);
    EXPECT_EQ(log.at("INFO", "Release local buffer: ", false), 1u) << "only the run with its copy";
}

TEST_F(VideoBlurV2Test, RegisterFailuresLeaveTheFrame) {
    struct Case {
        const char* variant;  // null: missing; "": staged
        bool model;
        std::vector<const char*> lines;
        bool unreadable = false;  // the model's read fails
    };
    const Case cases[] = {
        {nullptr, true, {"dlopen VideoNeonCapture library failed "}},
        {"fusion-noapi", true, {"dlsym get_api_impl failed: "}},
        // No model file: no model data, so the fill fails as well.
        {"", false,
         {"VIDEO : model open failed", "VIDEO buffer fill failed ,buff address is (nil)", "video_blur_capture_algo_init fail"}},
        // A model that cannot be read: its block goes back, and the fill fails the same way.
        {"", true, {"fread fail length:6", "VIDEO buffer fill failed ,buff address is (nil)", "video_blur_capture_algo_init fail"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        reroot(kFile, c.variant);
        if (c.model) model();
        fresh();
        standintest::KeptLog log;
        if (c.unreadable) stdiofault::failNth(stdiofault::Call::Read, 1);
        standin_journal_clear(kLib);
        EXPECT_EQ(android::videoBlurCaptureRegisterV2(request.get()), -1);
        // A missing entry closes the library; a failed init keeps it for the unregister.
        const bool opened = c.variant != nullptr;
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), opened && *c.variant != '\0' ? 1u : 0u);
        EXPECT_FALSE(stdiofault::armed(stdiofault::Call::Read));
        stdiofault::clear();
        for (const char* line : c.lines) EXPECT_TRUE(log.has(line)) << line;
        if (c.unreadable) EXPECT_EQ(log.at("ERROR", c.lines[0]), 1u);
        EXPECT_FALSE(log.has("create_handle IXOHUMStatus"));
        EXPECT_EQ(android::videoBlurCaptureProcessV2(request.get()), -1);
        EXPECT_FALSE(journalled("fusion_process("));
        EXPECT_EQ(planes().y, original().y);
        EXPECT_EQ(android::videoBlurCaptureUnregisterV2(request.get()), 0);
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), opened ? 1u : 0u);
    }
}

// The cache folder: its parent missing above it, made, found, or a file in its place; the
// register goes on in every case.
TEST_F(VideoBlurV2Test, CacheFolderMadeFoundOrRefused) {
    const std::string app = root->root() + "/sdcard/Android/data/com.tavro.camera";
    struct Step {
        const char* arrange;  // shell command run first, or null
        const char* level;    // null: no folder line
        const char* line;
    } steps[] = {
        {nullptr, "ERROR", "videoBlurCaptureAlgoInit cache1 fold create failed :No such file or directory"},
        {"mkdir -p", nullptr, nullptr},
        {nullptr, "INFO", "videoBlurCaptureAlgoInit cache fold already exist"},
        {"cache77 file", "ERROR", "videoBlurCaptureAlgoInit cache2 fold create failed :File exists"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.line != nullptr ? st.line : "made");
        if (st.arrange != nullptr && std::string(st.arrange) == "mkdir -p")
            ASSERT_EQ(0, system(("mkdir -p " + app).c_str()));
        if (st.arrange != nullptr && std::string(st.arrange) == "cache77 file")
            ASSERT_EQ(0, system(("rm -rf " + app + "/ixo/cache77 && touch " + app + "/ixo/cache77").c_str()));
        fresh();
        standintest::KeptLog log;
        EXPECT_EQ(android::videoBlurCaptureRegisterV2(request.get()), 0);
        EXPECT_EQ(log.at("", "videoBlurCaptureAlgoInit cache", false), st.line != nullptr ? 1u : 0u);
        if (st.line != nullptr) EXPECT_EQ(log.at(st.level, st.line), 1u);
        EXPECT_EQ(log.at("INFO", "nativeinit model size = 6"), 1u) << "the six bytes of the model file";
        EXPECT_EQ(android::videoBlurCaptureUnregisterV2(request.get()), 0);
    }
    struct stat info {};
    EXPECT_EQ(stat((app + "/ixo").c_str(), &info), 0);
}

TEST_F(VideoBlurV2Test, LogLevelAndEstimate) {
    struct Case {
        bool debug;
        const char* level;
        const char* panic;
        int want;
    };
    const Case cases[] = {{false, "5", "", 2}, {true, "5", "", 5}, {true, "5", "false", 0}};
    for (const Case& c : cases) {
        g_PropEnableFlag = c.debug;
        property_set("vendor.tavro.videoblur.loglevel", c.level);
        property_set("persist.sys.assert.panic", c.panic);
        standin_journal_clear(kLib);
        ASSERT_EQ(android::videoBlurCaptureRegisterV2(request.get()), 0);
        EXPECT_TRUE(journalled("fusion_set_log_level(" + std::to_string(c.want) + ")"));
        // Both entries are given the numbers 1, 0 and 456.
        EXPECT_TRUE(journalled("_ixo_human_effects_get_api_impl(ptr, 80, 1, 0, 456)"));
        EXPECT_TRUE(journalled("_ixo_human_effects_init_default_config(ptr, 56, 1, 0, 456)"));
        android::videoBlurCaptureUnregisterV2(request.get());
    }
    property_set("vendor.tavro.videoblur.loglevel", "");
    property_set("persist.sys.assert.panic", "");
    DIZJsonParser::setJsonInts("com.tavro.diz.params.videoBlur", {300, 90});
    ASSERT_EQ(android::videoBlurCaptureRegisterV2(request.get()), 0);
    EXPECT_EQ(android::videoBlurCaptureProcessV2(request.get()), 0);
    android::AlgoInfoData info;
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(android::videoBlurCaptureGetInfoFuncV2(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, 300);
        EXPECT_EQ(info.runTimeMemSize, 90);
    }
    EXPECT_EQ(android::videoBlurCaptureGetInfoFuncV2(nullptr), 0);
    android::videoBlurCaptureUnregisterV2(request.get());
    // Only a pair of values is the estimate: three leave the last one.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.videoBlur", {500, 40, 1});
    standintest::KeptLog log;
    ASSERT_EQ(android::videoBlurCaptureRegisterV2(request.get()), 0);
    EXPECT_TRUE(log.has("get com.tavro.diz.params.videoBlur failed"));
    EXPECT_EQ(android::videoBlurCaptureGetInfoFuncV2(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 300);
    EXPECT_EQ(info.runTimeMemSize, 90);
}

}  // namespace
