// Video-bokeh capture, first generation: the strength only when switched on, the frame blurred
// in place over its stride, the register sequence and its failures, the running estimate.
#include "CaptureBlurFixture.h"
#include "standin_retention.h"
#include "standin_stblur.h"
#include "videoblurcapture/v1/VimoVideoBlurCaptureV1.h"

namespace {

using blurtest::CaptureBlurTest;

constexpr const char* kPostLib = "libIxoHumBokehPost";
constexpr const char* kPostFile = "libIxoHumBokehPost.so";

class VideoBlurV1Test : public CaptureBlurTest {
protected:
    void SetUp() override {
        CaptureBlurTest::SetUp();
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_VIDEOBLURCAPTURE.id;
        mergedModel();
    }
    void TearDown() override {
        android::videoBlurCaptureUnregisterV1(nullptr);
        EXPECT_EQ(standin_handle_count(kPostLib), 0);
        EXPECT_EQ(android::videoblurcapture_handle, nullptr);
        android::videoblur::estimateV1() = android::captureblur::Estimate{270, 200, 270, 270};
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.videoblur");
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.videoBlur");
        CaptureBlurTest::TearDown();
    }
    void mergedModel() {
        ASSERT_EQ(0, system(("mkdir -p " + root->root() + "/odm/etc/camera/ixo").c_str()));
        std::ofstream(root->root() + "/odm/etc/camera/ixo/merged_model_post") << "merged";
    }
};

TEST_F(VideoBlurV1Test, StrengthOnlyWhenSwitchedOn) {
    struct Case {
        const char* status;       // "blur_status", null: absent
        const char* orientation;  // null: absent
        uint32_t rowStride;
        const char* line;
        int radius;  // 0: the frame stays
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, "image 40x30 stride=40 scanline=30 size=1800 orientation=90 intensity=0.00", 0},
        {"false", "270", 0, "image 40x30 stride=40 scanline=30 size=1800 orientation=270 intensity=0.00", 0},
        {"true", nullptr, 0, "image 40x30 stride=40 scanline=30 size=1800 orientation=90 intensity=0.80", 3},
        {"true", "0", 48, "image 40x30 stride=48 scanline=30 size=", 3},
    };
    ASSERT_EQ(android::videoBlurCaptureRegisterV1(request.get()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fresh(DIZ_FMT_NV21, c.rowStride);
        param("blur_value", "80");
        if (c.status != nullptr) param("blur_status", c.status);
        if (c.orientation != nullptr) param("video_blur_orientation", c.orientation);
        standin_journal_clear(kPostLib);
        standintest::KeptLog log;
        EXPECT_EQ(android::videoBlurCaptureProcessV1(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(kPostLib, c.line)) << testing::PrintToString(standintest::journal(kPostLib));
        EXPECT_TRUE(log.has("video blur capture algo process result status: 0, process_time: "));
        const bool on = c.status != nullptr && std::string(c.status) == "true";
        EXPECT_EQ(log.at("INFO", std::string("width: 40, heigh: 30, rotation: ") +
                                     (c.orientation != nullptr ? c.orientation : "90") +
                                     ", intensity: 0.800000, blurEnable: " + (on ? "1" : "0")),
                  1u);
        const blurtest::Planes before = original(), after = planes();
        for (int y = 0; y < int(kH); ++y)
            for (int x = 0; x < int(kW); ++x) {
                uint8_t want = before.y[y * kW + x];
                if (c.radius > 0 && !standin_retention::inPerson(x, y, kW, kH))
                    want = standin_stblur::boxMean(before.y.data(), kW, kW, kH, x, y, c.radius);
                ASSERT_EQ(after.y[y * kW + x], want) << x << "," << y;
            }
        EXPECT_EQ(after.vu, before.vu);
    }
    root->writeControl(kPostLib, R"({"fail_process": -5})");
    EXPECT_EQ(android::videoBlurCaptureProcessV1(request.get()), -1);
}

// A frame that cannot be locked never reaches the library: -1 with an error line, no process
// line and no measured run.
TEST_F(VideoBlurV1Test, AFrameThatCannotBeLockedIsRefused) {
    ASSERT_EQ(android::videoBlurCaptureRegisterV1(request.get()), 0);
    void* frame = request->dizInputBuff[0].imageBuffer;
    request->dizInputBuff[0].imageBuffer = nullptr;
    standin_journal_clear(kPostLib);
    LogCapture log;
    EXPECT_EQ(android::videoBlurCaptureProcessV1(request.get()), -1);
    request->dizInputBuff[0].imageBuffer = frame;
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(bodiesAt(lines, "ERROR").size(), 1u);
    EXPECT_TRUE(bodiesAt(lines, "INFO", "width: ").empty());
    EXPECT_TRUE(bodiesAt(lines, "INFO", "video blur capture algo process result status: ").empty());
    for (const std::string& l : standintest::journal(kPostLib)) EXPECT_EQ(l.find("image "), std::string::npos) << l;
    EXPECT_EQ(planes().y, original().y);
}

TEST_F(VideoBlurV1Test, RegisterSequenceAndFailures) {
    // The parent of the camera's folder exists on a device; the two folders below it are made.
    ASSERT_EQ(0, system(("mkdir -p " + root->root() + "/sdcard/Android/data").c_str()));
    standintest::KeptLog log;
    ASSERT_EQ(android::videoBlurCaptureRegisterV1(request.get()), 0);
    const std::vector<std::string> want = {
        "_ixo_human_effects_get_api_impl(ptr, 120, 2, 1, 0)",
        "bokehpost_set_log_level(4)",
        "_ixo_human_effects_init_default_config(ptr, 32, 2, 1, 0)",
        "default config size=32 version=2.1.0",
        "bokehpost_create(ptr, ptr, 6, ptr)",
        "config cache=sdcard/Android/data/com.tavro.camera/cache77 lib=odm/lib64 flag=1 model=set size=6",
    };
    std::vector<std::string> calls;  // the library's own calls, the loader's lines aside
    for (const std::string& l : standintest::journal(kPostLib))
        if (l.rfind("dl", 0) != 0) calls.push_back(l);
    EXPECT_EQ(calls, want);
    EXPECT_TRUE(log.has("VideoBlurCapture library dlopen sucessed"));
    EXPECT_TRUE(log.has("video_blur_capture_algo_init success"));
    struct stat st {};
    EXPECT_EQ(stat((root->root() + "/sdcard/Android/data/com.tavro.camera/cache77").c_str(), &st), 0);
    EXPECT_EQ(log.at("INFO", "VIDEO : model open succeed"), 1u);
    EXPECT_EQ(log.at("INFO", "nativeinit model size = 6 "), 1u);
    EXPECT_EQ(log.at("INFO", "video_blur_capture_algo_init ", false), 1u) << "only the success line";
    standin_journal_clear(kPostLib);
    EXPECT_EQ(android::videoBlurCaptureUnregisterV1(request.get()), 0);
    EXPECT_EQ(standintest::journalCount(kPostLib, "dlclose"), 1u);
    EXPECT_TRUE(log.has("release_handle status: 0"));

    // The folder made, a second register finds it; a file in its place cannot become it.
    ASSERT_EQ(android::videoBlurCaptureRegisterV1(request.get()), 0);
    EXPECT_EQ(log.at("INFO", "video_blur_capture_algo_init cache fold already exist"), 1u);
    EXPECT_EQ(android::videoBlurCaptureUnregisterV1(request.get()), 0);
    const std::string cache = root->root() + "/sdcard/Android/data/com.tavro.camera/cache77";
    ASSERT_EQ(::rmdir(cache.c_str()), 0);
    std::ofstream(cache) << "x";
    ASSERT_EQ(android::videoBlurCaptureRegisterV1(request.get()), 0);
    EXPECT_EQ(log.at("INFO", "video_blur_capture_algo_init cache2 fold create failed :File exists"), 1u);
    EXPECT_EQ(android::videoBlurCaptureUnregisterV1(request.get()), 0);

    struct Case {
        const char* variant;  // null: missing; "": staged
        bool model;
        const char* control;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {nullptr, true, nullptr, -1, "dlopen VideoBlurCapture library failed "},
        {"bokehpost-noapi", true, nullptr, -1, "dlsym get_api_impl failed: "},
        {"bokehpost-noconfig", true, nullptr, -1, "dlsym init_default_config failed: "},
        {"", false, nullptr, -1, "video_blur_capture_algo_init fail"},
        {"", false, R"({"accept_no_model": 1})", 0, "VIDEO buffer fill failed ,buff address is "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reroot(kPostFile, c.variant);
        if (c.model) mergedModel();
        if (c.control != nullptr) root->writeControl(kPostLib, c.control);
        fresh();
        standintest::KeptLog failed;
        standin_journal_clear(kPostLib);
        EXPECT_EQ(android::videoBlurCaptureRegisterV1(request.get()), c.status);
        EXPECT_TRUE(failed.has(c.line));
        // A missing entry closes the library; a failed init keeps it for the unregister.
        const bool opened = c.variant != nullptr;
        EXPECT_EQ(standintest::journalCount(kPostLib, "dlclose"), opened && *c.variant != '\0' ? 1u : 0u);
        if (!c.model) {
            EXPECT_TRUE(standintest::journalHas(kPostLib, "model=null size=0"));
            // A fresh root has no camera folders, and nothing above them to make them in.
            EXPECT_EQ(failed.at("INFO", "video_blur_capture_algo_init cache1 fold create failed :No such file or directory"),
                      1u);
            EXPECT_EQ(failed.at("INFO", "nativeinit model size = 0 "), 1u);
            EXPECT_EQ(failed.at("INFO", "VIDEO : model open succeed"), 0u);
        }
        if (c.status != 0) {
            EXPECT_EQ(android::videoBlurCaptureProcessV1(request.get()), -1);
            EXPECT_FALSE(standintest::journalHas(kPostLib, "bokehpost_process("));
            EXPECT_EQ(planes().y, original().y);
        }
        EXPECT_EQ(android::videoBlurCaptureUnregisterV1(request.get()), 0);
        EXPECT_EQ(standintest::journalCount(kPostLib, "dlclose"), opened ? 1u : 0u);
    }

    // A model whose size cannot be read (a folder in its place): no handle is asked for.
    reroot(kPostFile, "");
    ASSERT_EQ(0, system(("mkdir -p " + root->root() + "/odm/etc/camera/ixo/merged_model_post").c_str()));
    fresh();
    standintest::KeptLog unreadable;
    EXPECT_EQ(android::videoBlurCaptureRegisterV1(request.get()), -1);
    EXPECT_EQ(unreadable.at("INFO", "VIDEO : model open succeed"), 1u);
    EXPECT_EQ(unreadable.at("ERROR", "fseek fail"), 1u);
    EXPECT_EQ(unreadable.at("ERROR", "video_blur_capture_algo_init fail"), 1u);
    EXPECT_FALSE(standintest::journalHas(kPostLib, "bokehpost_create("));
    EXPECT_EQ(android::videoBlurCaptureUnregisterV1(request.get()), 0);
}

TEST_F(VideoBlurV1Test, EstimateFollowsTheMeasuredRuns) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.videoBlur", {500, 10});  // the other generations' key
    ASSERT_EQ(android::videoBlurCaptureRegisterV1(request.get()), 0);
    android::AlgoInfoData info;
    android::videoblur::estimateV1().lastMs = 330;
    for (int want : {300, 315}) {
        EXPECT_EQ(android::videoBlurCaptureGetInfoFuncV1(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, want);
        EXPECT_EQ(info.runTimeMemSize, 200);
    }
    android::videoBlurCaptureUnregisterV1(request.get());
    DIZJsonParser::setJsonInts("com.tavro.diz.params.videoblur", {300, 90});
    ASSERT_EQ(android::videoBlurCaptureRegisterV1(request.get()), 0);
    EXPECT_EQ(android::videoBlurCaptureGetInfoFuncV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 300);  // register set the estimate and the last time
    EXPECT_EQ(info.runTimeMemSize, 90);
    EXPECT_EQ(android::videoBlurCaptureGetInfoFuncV1(nullptr), 0);
}

}  // namespace
