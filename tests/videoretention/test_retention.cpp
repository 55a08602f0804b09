// Colour retention, both generations: the config, look-up images and image records the library
// gets, the person kept and the background greyed in packed and gapped frames and in the other
// chroma order, the register failures and the time estimate.
#include <cutils/properties.h>
#include <dirent.h>

#include <filesystem>

#include "CaptureBlurFixture.h"
#include "DIZDump.h"
#include "standin_retention.h"
#include "videoretention/v1/VimoVideoRetentionCapture.h"
#include "videoretention/v2/VimoVideoRetentionCaptureV2.h"

namespace {

using blurtest::CaptureBlurTest;

struct Gen {
    int number;
    const char* lib;
    const char* file;
    int (*reg)(android::AlgoProcessData*);
    int (*unreg)(android::AlgoProcessData*);
    int (*process)(android::AlgoProcessData*);
    int (*info)(android::AlgoInfoData*);
    android::retention::State& (*state)();
};

int registerV1(android::AlgoProcessData*) { return android::videoRetentionCaptureRegisterV1(); }

const Gen kGens[] = {
    {1, "libIxoHumVideoBasePost", "libIxoHumVideoBasePost.so", registerV1, android::videoRetentionCaptureUnregisterV1,
     android::videoRetentionCaptureProcessV1, android::videoRetentionCaptureGetInfoFuncV1, android::retention::stateV1},
    {2, "libIxoHumanRetain", "libIxoHumanRetain.so", android::videoRetentionCaptureRegisterV2,
     android::videoRetentionCaptureUnregisterV2, android::videoRetentionCaptureProcessV2,
     android::videoRetentionCaptureGetInfoFuncV2, android::retention::stateV2},
};

class RetentionTest : public CaptureBlurTest {
protected:
    void SetUp() override {
        CaptureBlurTest::SetUp();
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_VIDEORETENTION.id;
        model();
    }
    void TearDown() override {
        for (const Gen& g : kGens) {
            g.unreg(nullptr);
            EXPECT_EQ(standin_handle_count(g.lib), 0);
            g.state().estimate = android::retention::State{}.estimate;
        }
        DIZJsonParser::removeJsonValue(android::retention::kEstimateKey);
        CaptureBlurTest::TearDown();
    }
    void model() {
        ASSERT_EQ(0, system(("mkdir -p " + root->root() + "/odm/etc/camera/ixo").c_str()));
        std::ofstream(root->root() + "/odm/etc/camera/ixo/video_retention_model_post") << "model";
    }
    void sensor() {
        const char name[] = "imx766";
        ASSERT_EQ(0, android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.SensorName", name,
                                                       int(sizeof(name))));
    }
};

TEST_F(RetentionTest, PersonKeptAndBackgroundGreyedInEveryLayout) {
    struct Case {
        uint32_t format;
        uint32_t rowStride;  // 0: packed rows
        int camera;
    };
    const Case cases[] = {{DIZ_FMT_NV21, 0, 0}, {DIZ_FMT_NV21, 48, 1}, {DIZ_FMT_YCBCR_420_888, 0, 0}, {DIZ_FMT_NV21, 0, 2}};
    for (const Gen& g : kGens) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(g.number) + " stride " + std::to_string(c.rowStride) + " format " +
                         std::to_string(c.format));
            fresh(c.format, c.rowStride);
            sensor();
            request->cameraId = c.camera;
            standin_journal_clear(g.lib);
            standintest::KeptLog log;
            ASSERT_EQ(g.reg(request.get()), 0);
            EXPECT_EQ(g.process(request.get()), 0);
            // Frame 0 was locked for CPU reads and writes, and unlocked again.
            EXPECT_EQ(DizHostBuffers::lastLockUsage(request->dizInputBuff[0].imageBuffer), 51u);
            EXPECT_EQ(DizHostBuffers::lockCount(request->dizInputBuff[0].imageBuffer), 0);
            EXPECT_EQ(log.has("use input buffer"), c.rowStride == 0);
            EXPECT_TRUE(log.has("sensor imx766 : angle not config"));
            // The first generation reports the status and the time it keeps for its estimate.
            EXPECT_EQ(log.at("INFO", "video retention capture algo process result status: 0, cost time: " +
                                         std::to_string(g.state().estimate.lastMs) + " ms"),
                      g.number == 1 ? 1u : 0u);
            // Camera 1 takes the front portrait look-up image, every other camera the other one.
            const std::string portrait = c.camera == 1 ? "/odm/etc/camera/ixo/videolut_portrait_front.png"
                                                       : "/odm/etc/camera/ixo/videolut_portrait.png";
            std::vector<std::string> want = {
                "config mode=2 flag=1 model=5 cache=/sdcard/Android/data/com.tavro.camera//ixo/cache77 lib=odm/lib64 "
                "tail=0x5a",
                g.number == 1 ? "process codes=2,1/2,0 40x30 orientation=90 same=1"
                              : "process codes=1,2/2,0 40x30 orientation=90 same=1"};
            if (g.number == 1) {
                want.push_back("param key=0x0 value=2 size=1");
                want.push_back("param key=0x20000 path=" + portrait + " size=" + std::to_string(2 * portrait.size()));
                want.push_back("param key=0x20001 path=/odm/etc/camera/ixo/videolut_background.png size=86");
            } else {
                want.push_back("lut key=0x20000 kind=1 path=" + portrait + " length=" + std::to_string(portrait.size()));
                want.push_back("lut key=0x20001 kind=1 path=/odm/etc/camera/ixo/videolut_background.png length=43");
            }
            for (const std::string& w : want)
                EXPECT_TRUE(standintest::journalHas(g.lib, w)) << w << testing::PrintToString(standintest::journal(g.lib));
            const blurtest::Planes before = original(), after = planes();
            EXPECT_EQ(after.y, before.y);
            for (uint32_t r = 0; r < kH / 2; ++r)
                for (uint32_t x = 0; x < kW; ++x) {
                    const size_t i = r * kW + x;
                    const bool person = standin_retention::inPerson(int(x & ~1u), int(2 * r), kW, kH);
                    ASSERT_EQ(after.vu[i], person ? before.vu[i] : 128) << x << "," << r;
                }
            g.unreg(request.get());
        }
    }
}

TEST_F(RetentionTest, RegisterFailuresAndProcessWithoutAHandle) {
    struct Case {
        int gen;  // index into kGens
        const char* variant;  // null: library missing; "": staged
        bool model;
        const char* control;
        const char* line;
    };
    const Case cases[] = {
        {0, nullptr, true, nullptr, "dlopen VideoRetentionCapture library failed "},
        {1, "retain-noconfig", true, nullptr, "dlsym init_default_config failed: "},
        {1, "retain-noapi", true, nullptr, "dlsym get_api_impl failed: "},
        {0, "", false, nullptr, "video_retention_capture_algo_init fail"},
        {1, "", false, nullptr, "videoRetentionCaptureAlgoInit fail"},
        {1, "", true, R"({"fail_init": 3})", "VIDEO : create_handle failed"},
    };
    for (const Case& c : cases) {
        const Gen& g = kGens[c.gen];
        SCOPED_TRACE(c.line);
        reroot(g.file, c.variant);
        if (c.model) model();
        if (c.control != nullptr) root->writeControl(g.lib, c.control);
        fresh();
        sensor();
        standintest::KeptLog log;
        EXPECT_EQ(g.reg(request.get()), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_EQ(g.process(request.get()), -1);
        EXPECT_TRUE(log.has("videoRetentionCapture not ready, frame kept"));
        EXPECT_FALSE(standintest::journalHas(g.lib, "retain_process("));
        EXPECT_EQ(planes().vu, original().vu);
        EXPECT_EQ(g.unreg(request.get()), 0);
    }
}

// Without model data the first generation takes create status 5 ("create_handle failed"), the
// second does not; an empty file is one that opened but gave no data. Only the first logs the
// create's status.
// Register runs in the generation's memory scope. With debug properties on, the dump property
// writes the frame before and after the run into the dump folder, and the second generation's
// library log level follows its property (the first always gets 4).
TEST_F(RetentionTest, MemoryScopesDumpsAndLogLevel) {
    const struct {
        const char* scope;
        const char* level;
    } expected[] = {{"mem: vedioRetention ", "retain_set_log_level(4)"}, {"mem: videoRetentionV2 ", "retain_set_log_level(5)"}};
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath());
    auto dumps = [&](const std::string& part) {
        size_t n = 0;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) n += std::string(e->d_name).find(part) != std::string::npos;
            closedir(d);
        }
        return n;
    };
    for (const Gen& g : kGens) {
        SCOPED_TRACE(g.number);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        fresh(DIZ_FMT_NV21, 0);
        sensor();
        g_PropEnableFlag = true;
        property_set("vendor.tavro.videoretention.loglevel", "5");
        property_set("vendor.tavro.videoretetion.dump", "1");
        standin_journal_clear(g.lib);
        standintest::KeptLog log;
        ASSERT_EQ(g.reg(request.get()), 0);
        EXPECT_EQ(g.process(request.get()), 0);
        property_set("vendor.tavro.videoretention.loglevel", "");
        property_set("vendor.tavro.videoretetion.dump", "");
        g_PropEnableFlag = false;
        const auto& e = expected[g.number - 1];
        EXPECT_TRUE(log.has(e.scope)) << "register's memory scope";
        EXPECT_TRUE(standintest::journalHas(g.lib, e.level)) << testing::PrintToString(standintest::journal(g.lib));
        EXPECT_EQ(dumps("_videoretention_dump_w[40]_h[30]_oritation["), 1u);
        EXPECT_EQ(dumps("_videoretention_after_dump_w[40]_h[30]_oritation["), 1u);
        EXPECT_EQ(g.unreg(request.get()), 0);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(RetentionTest, ModelAndCreateLines) {
    constexpr const char* kInfo = "[INFO][ ALGO_VIDEORETENTION ]";
    constexpr const char* kError = "[ERROR][ ALGO_VIDEORETENTION ]";
    constexpr const char* kFill = "VIDEO buffer fill failed ,buff address is (nil)";
    struct Line {
        const char* level;
        const char* text;
    };
    struct Case {
        const char* name;
        int gen;
        bool emptyFile;  // else no file
        std::vector<Line> lines;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {"first, no file", 0, false,
         {{kInfo, "VIDEO : model open failed"}, {kError, kFill}, {kError, "VIDEO : create_handle failed"}}, {}},
        {"first, empty file", 0, true, {{kError, kFill}, {kError, "VIDEO : create_handle failed"}}, {}},
        {"second, no file", 1, false, {{kError, "VIDEO : model open failed"}},
         {"VIDEO buffer fill failed", "VIDEO : create_handle failed"}},
        {"second, empty file", 1, true, {{kError, kFill}}, {"VIDEO : create_handle failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Gen& g = kGens[c.gen];
        reroot(g.file, "");
        if (c.emptyFile) {
            ASSERT_EQ(0, system(("mkdir -p " + root->root() + "/odm/etc/camera/ixo").c_str()));
            std::ofstream(root->root() + "/odm/etc/camera/ixo/video_retention_model_post");
        }
        standintest::KeptLog log;
        EXPECT_EQ(g.reg(request.get()), -1);
        for (const Line& l : c.lines) EXPECT_TRUE(log.has(l.level, l.text)) << l.level << " " << l.text;
        for (const char* text : c.absent) EXPECT_FALSE(log.has(text)) << text;
        EXPECT_FALSE(standintest::journalHas(g.lib, "create"));
        EXPECT_FALSE(log.has("nativeinit model size"));
        EXPECT_EQ(g.unreg(request.get()), 0);
    }
    for (const Gen& g : kGens) {
        SCOPED_TRACE(g.number);
        reroot(g.file, "");
        model();
        standintest::KeptLog log;
        EXPECT_EQ(g.reg(request.get()), 0);
        EXPECT_EQ(log.has("[INFO][ ALGO_VIDEORETENTION ]", "create_handle IXOHUMStatus status =  0 "), g.number == 1);
        EXPECT_FALSE(log.has("nativeinit model size"));
        EXPECT_EQ(g.unreg(request.get()), 0);
    }
}

TEST_F(RetentionTest, SensorAngleOrientationAndLibraryStatus) {
    for (const Gen& g : kGens) {
        SCOPED_TRACE(g.number);
        fresh();
        ASSERT_EQ(g.reg(request.get()), 0);
        standintest::KeptLog log;
        EXPECT_EQ(g.process(request.get()), -1);  // no sensor name
        EXPECT_TRUE(log.has("getMetaData SensorName is null"));
        sensor();
        // A frame that cannot be locked is a failed run: the library is not called.
        const size_t runs = standintest::journalStarting(g.lib, "retain_process(");
        DizHostBuffers::failNthLock(1);
        standintest::KeptLog unlocked;
        EXPECT_EQ(g.process(request.get()), -1);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(unlocked.at("ERROR", "lock input buffer failed"), 1u);
        EXPECT_EQ(standintest::journalStarting(g.lib, "retain_process("), runs);
        EXPECT_EQ(planes().y, original().y);
        EXPECT_EQ(planes().vu, original().vu);
        EXPECT_EQ(DizHostBuffers::lockCount(request->dizInputBuff[0].imageBuffer), 0);
        DIZJsonParser::setJsonInts("VIDEO_RETENTION_ANGLE", {270}, "imx766");
        standintest::KeptLog configured;
        EXPECT_EQ(g.process(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(g.lib, "orientation=270"));
        EXPECT_FALSE(configured.has("angle not config")) << "the configured angle is no warning";
        param("video_retention_orientation", "180");
        EXPECT_EQ(g.process(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(g.lib, "orientation=180"));
        root->writeControl(g.lib, R"({"status": {"retain_process": 6}})");
        EXPECT_EQ(g.process(request.get()), -1);
        if (g.number == 2) EXPECT_TRUE(log.has("videoRetentionCapture process failed, status: 6"));
        EXPECT_EQ(log.at("INFO", "video retention capture algo process result status: 6, cost time: ", false),
                  g.number == 1 ? 1u : 0u);
        root->removeControl(g.lib);
        // Refused look-up images are logged by the second generation, which goes on.
        if (g.number == 2) {
            root->writeControl(g.lib, R"({"status": {"retain_set_lut": 4}})");
            standintest::KeptLog lut;
            EXPECT_EQ(g.process(request.get()), 0);
            root->removeControl(g.lib);
            EXPECT_EQ(lut.at("ERROR", "set IXOHUM_RETAIN_FOREGROUND failed, error:4"), 1u);
            EXPECT_EQ(lut.at("ERROR", "set IXOHUM_RETAIN_BACKGROUND failed, error:4"), 1u);
        }
        // Gapped rows without memory for the packed copy: the frame's own memory is used.
        fresh(DIZ_FMT_NV21, 48);
        sensor();
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        standintest::KeptLog gapped;
        EXPECT_EQ(g.process(request.get()), 0);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(gapped.at("ERROR", "Alloc memory failed! still use input buffer!"), 1u);
        DIZJsonParser::removeJsonValue("VIDEO_RETENTION_ANGLE", "imx766");
        g.unreg(request.get());
    }
}

TEST_F(RetentionTest, EstimateFromJsonAndTheLastRun) {
    struct Case {
        std::vector<int32_t> json;  // empty: absent
        int32_t time, memory;
    };
    const Case cases[] = {{{}, 270, 200}, {{300}, 270, 200}, {{1, 2, 3}, 270, 200}, {{330, 90}, 330, 90}};
    for (const Gen& g : kGens) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(g.number) + " " + std::to_string(c.json.size()));
            // The load-time figures: without the key get-info reports them.
            g.state().estimate = android::retention::State{}.estimate;
            DIZJsonParser::removeJsonValue(android::retention::kEstimateKey);
            if (!c.json.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.videoretention", c.json);
            ASSERT_EQ(g.reg(request.get()), 0);
            android::AlgoInfoData info;
            EXPECT_EQ(g.info(&info), 0);
            EXPECT_EQ(info.processTimeEstimate, c.time);
            EXPECT_EQ(info.runTimeMemSize, c.memory);
            g.unreg(request.get());
        }
        // Generation 1 measures its runs: a 330 ms run after the estimate 270 gives 300.
        g.state().estimate = android::captureblur::Estimate{270, 200, 270, 330};
        android::AlgoInfoData info;
        EXPECT_EQ(g.info(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, 300);
        EXPECT_EQ(g.info(nullptr), 0);
    }
}

}  // namespace

namespace {

// The first generation's exported variables show its state: the open library, the bound entries
// and table, the handle; a register that made no handle leaves the library open and no handle.
TEST_F(RetentionTest, FirstGenerationStateIsExported) {
    using namespace android;
    ASSERT_EQ(videoRetentionCaptureRegisterV1(), 0);
    const retention::State& s = retention::stateV1();
    EXPECT_NE(videoretentioncapture_handle, nullptr);
    EXPECT_EQ(videoretentioncapture_handle, s.library);
    EXPECT_NE(retention_effects_init_default_config, nullptr);
    EXPECT_NE(retention_effects_get_api_impl, nullptr);
    EXPECT_NE(VideoRetentionCaptureFunctionsApi[7], nullptr);  // process
    EXPECT_EQ(VideoRetentionCaptureFunctionsApi[7], s.table[7]);
    EXPECT_NE(algoHandle, nullptr);
    EXPECT_EQ(algoHandle, s.handle);
    EXPECT_EQ(videoRetentionCaptureUnregisterV1(nullptr), 0);
    EXPECT_EQ(videoretentioncapture_handle, nullptr);
    EXPECT_EQ(algoHandle, nullptr);
    ::remove((root->root() + "/odm/etc/camera/ixo/video_retention_model_post").c_str());
    EXPECT_EQ(videoRetentionCaptureRegisterV1(), -1);
    EXPECT_NE(videoretentioncapture_handle, nullptr);
    EXPECT_EQ(algoHandle, nullptr);
    EXPECT_EQ(videoRetentionCaptureUnregisterV1(nullptr), 0);
    EXPECT_EQ(videoretentioncapture_handle, nullptr);
}

}  // namespace
