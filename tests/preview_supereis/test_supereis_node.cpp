// The super EIS node: set-up over the two libraries, the configuration it builds, the motion
// samples it reads, the preview and video frame steps, hyperlapse selection and the video stop.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZTimeCalculater.h"
#include "DIZNodeFactory.h"
#include "DIZStabilisationTags.h"
#include "DIZSurfaceBuffer.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "TraceCounters.h"
#include "supereis/DIZSuperEISDump.h"
#include "supereis/DIZSuperEISNode.h"
#include "supereis/SuperEISSamples.h"

namespace {

// Waits for the engine thread to make the node ready: at most 10 s (slow trees).
template <typename Node>
bool becomesReady(const Node* node) {
    for (int i = 0; i < 10000 && !node->ready(); ++i) usleep(1000);
    return node->ready();
}

using android::DIZSuperEISNode;

constexpr const char* kEis = "libEIS";
constexpr const char* kHyper = "libhyperlapse";
constexpr uint32_t kW = 16;
constexpr uint32_t kH = 8;
constexpr uint32_t kStride = 24;
constexpr uint32_t kScanline = 10;

std::string fixtureText() {
    std::ifstream in(std::string(SUPEREIS_FIXTURE_DIR) + "/eis_camera.vcfg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines of the form head + a count of microseconds.
size_t timed(const std::vector<std::string>& lines, const std::string& head) {
    return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.size() > head.size() && l.compare(0, head.size(), head) == 0 &&
               l.find_first_not_of("0123456789", head.size()) == std::string::npos;
    }));
}

std::string lineStarting(const std::vector<std::string>& lines, const std::string& prefix, size_t nth = 0) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0 && nth-- == 0) return l;
    return "";
}

class SuperEis : public ::testing::Test {
protected:
    void SetUp() override {
        android::registerStabilisationVendorTags();
        root = &NodeTestRoot::get();
        root->clearControls();
        privateCameraFolder();
        writeConfig(fixtureText());
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kEis);
        standin_journal_clear(kHyper);
        android::DizSurfaceBufScript::reset();
        DIZJsonParser::clearJsonValues();
        DIZSuperEISNode::clearGyroRing();
        property_set("foto.frame_count", "");
        property_set("fotonation.videoDump", "");
    }
    void TearDown() override {
        stream.stop();
        frames.clear();
        android::DizSurfaceBufScript::reset();
        DIZJsonParser::clearJsonValues();
        property_set("foto.frame_count", "");
        root->restore("libEIS.so");
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // The root's camera folder links to the staged one, shared by every suite: this process
    // gets a folder of its own (links to the staged files), so its configuration stays its own.
    void privateCameraFolder() {
        const std::string folder = root->path() + "/odm/etc/camera";
        struct stat st {};
        if (::lstat(folder.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) return;
        ::remove(folder.c_str());
        ::mkdir(folder.c_str(), 0755);
        const std::string staged = std::string(QUORVEL_DEVICE_DIR) + "/odm/etc/camera";
        if (DIR* d = ::opendir(staged.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name == "." || name == ".." || name == "eis_camera.vcfg") continue;
                if (symlink((staged + "/" + name).c_str(), (folder + "/" + name).c_str()) != 0) std::perror(name.c_str());
            }
            closedir(d);
        }
    }
    void writeConfig(const std::string& text) {
        std::ofstream(root->path() + "/odm/etc/camera/eis_camera.vcfg") << text;
    }
    // Frame i: mode word `mode`, luma 10 i (rows of kStride bytes, kScanline rows a plane), frameId
    // i, identity 1000 + i, a gyro blob of two samples whose frame time is 1000 i, exposure 100 us.
    PreviewTestFrame& frame(int i, int32_t mode, bool output = true, bool withGyro = true, bool withExposure = true) {
        auto f = std::make_unique<PreviewTestFrame>(i);
        f->addInput(DIZ_FMT_NV21, kW, kH, 0, [i](int, int) { return uint8_t(10 * i); }, kStride, kScanline);
        f->data.inputImages[0].frameId = i;
        f->data.identity = 1000 + i;
        f->data.streamKind = mode;
        f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
        if (output) f->addOutput(DIZ_FMT_NV21, kW, kH);
        android::EisGyroBlob gyro = {};
        gyro.count = 2;
        gyro.frameTime = uint64_t(1000 * i);
        for (int s = 0; s < 2; ++s) gyro.samples[s] = {0.1f * float(i), 0.2f, 0.3f, 0, uint64_t(1000000 + s)};
        if (withGyro) f->setTagBytes(0, "com.tavro.camera.gyro.value.gyrotoeis", &gyro, sizeof(gyro));
        if (withExposure) f->setAndroidTag(0, ANDROID_SENSOR_EXPOSURE_TIME, std::vector<int64_t>{100000});
        frames.push_back(std::move(f));
        return *frames.back();
    }
    DIZSuperEISNode* open(const char* name, int32_t mode) {
        PreviewTestFrame& f = frame(0, mode);
        return stream.open(name, pipeline, &f.data);
    }
    int run(PreviewTestFrame& f) { return stream.driver->runFrame(&f.data).status; }
    // The frame's OIS record with one sample.
    static void setOneOisSample(PreviewTestFrame& f, android::EisOisSample sample) {
        android::EisOisBlob ois = {};
        ois.activeNum = 1;
        ois.samples[0] = sample;
        f.setTagBytes(0, "com.tavro.camera.ois.value.oistoeis", &ois, sizeof(ois));
    }
    // The dump texts the writers of dump mode left.
    void removeDumpTexts() {
        const std::string folder = root->path() + "/data/vendor/camera_dump";
        if (DIR* d = ::opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.find("_gyro.txt") != std::string::npos || name.find("_frame.txt") != std::string::npos ||
                    name.find("_ois.txt") != std::string::npos)
                    ::remove((folder + "/" + name).c_str());
            }
            closedir(d);
        }
    }
    static std::vector<std::string> journal(const char* lib) { return NodeTestRoot::journal(lib); }
    static size_t count(const char* lib, const std::string& prefix) { return NodeTestRoot::countCalls(lib, prefix); }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<DIZSuperEISNode> stream;
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    NodeLogSwitch logSwitch;
};

TEST_F(SuperEis, CreationRecordLibrariesAndConfigurationFollowTheStream) {
    struct Case {
        const char* name;
        const char* version;  // "com.tavro.hyperlapse.video.version", or null
        bool video, hyperlapse, v2;
        size_t hyperlapseCreates;
        const char* create;  // the engine's configuration as the stand-in journals it
        std::vector<std::pair<const char*, const char*>> properties = {};
    } const cases[] = {
        {"preview_supereis", nullptr, false, false, false, 0,
         "create(flags=0xD0 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.2000 count=0 layout=new lag0=0)"},
        // Without the user buffer, without persistent samples.
        {"preview_supereis", nullptr, false, false, false, 0,
         "create(flags=0xC0 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.2000 count=0 layout=new lag0=0)",
         {{"fotonation.userGrbuf", "0"}}},
        {"preview_supereis", nullptr, false, false, false, 0,
         "create(flags=0x50 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.2000 count=0 layout=new lag0=0)",
         {{"foto.persistentSamples", "false"}}},
        {"preview_video_supereis", nullptr, true, false, false, 1,
         "create(flags=0xD2 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.1000 count=30 layout=new lag0=0)"},
        {"preview_video_hyperlapse", nullptr, true, true, false, 1,
         "create(flags=0x1D2 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.1000 count=30 layout=new lag0=0)"},
        {"preview_hyperlapse", nullptr, false, true, false, 0,
         "create(flags=0xD0 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.3000,1.2500 count=0 layout=new lag0=0)"},
        {"preview_video_supereis", "2", true, false, true, 0,
         "create(flags=0xD2 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.1000 count=20 layout=new lag0=0)"},
        {"preview_video_supereis", "1", true, false, false, 1,
         "create(flags=0xD2 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.1000 count=30 layout=new lag0=0)"},
        {"preview_video_supereis", "3", true, false, false, 1,
         "create(flags=0xD2 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.1000 count=30 layout=new lag0=0)"},
        // A delay of 0 holds no frame.
        {"preview_video_supereis", nullptr, true, false, false, 1,
         "create(flags=0xD2 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.1000 count=0 layout=new lag0=0)",
         {{"foto.frame_count", "0"}}},
        // A negative delay takes the default rather than wrapping to billions of frames.
        {"preview_video_supereis", nullptr, true, false, false, 1,
         "create(flags=0xD2 camera=0 cams=1 frame=16x8 out=1920x1080 crop=1.2000,1.1000 count=30 layout=new lag0=0)",
         {{"foto.frame_count", "-4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.version ? c.version : "-"));
        standin_journal_clear(kEis);
        standin_journal_clear(kHyper);
        DIZJsonParser::clearJsonValues();
        if (c.version != nullptr) DIZJsonParser::setJsonValue("com.tavro.hyperlapse.video.version", c.version);
        for (const auto& [name, value] : c.properties) property_set(name, value);
        LogCapture log;
        DIZSuperEISNode* node = open(c.name, 9);
        for (const auto& [name, value] : c.properties) property_set(name, "");
        ASSERT_NE(node, nullptr);
        const auto lines = log.take();
        const auto info = NodeLogSwitch::messages(lines, "INFO", "ALGO_SUPEREIS");
        std::vector<std::string> want = {
            c.video ? "DIZSuperEISNode initialize video " : "DIZSuperEISNode initialize preivew",
            c.hyperlapse ? "DIZSuperEISNode initialize HyperlapseMode" : "DIZSuperEISNode initialize SuperEISMode",
            "App Pass input w:16,h:8", "mEISlib libInfo: version 3-1-0-2, build date: 20261230", "X"};
        if (c.version != nullptr) want.push_back(std::string("get json data isSupportHyperlapseV2: ") + (c.v2 ? "1" : "0"));
        if (c.hyperlapseCreates != 0) {
            want.push_back(c.hyperlapse ? "m_hyperlapseCfg.speed set to : 10" : "m_hyperlapseCfg.speed set to : 1");
            want.push_back("m_hyperlapseLib version: 2-0-1-10, sResetSupported: 1");
        }
        for (const std::string& w : want) EXPECT_EQ(std::count(info.begin(), info.end(), w), 1) << w;
        EXPECT_EQ(timed(info, "load lib time: "), 1u);
        EXPECT_EQ(timed(info, "createEngTime time: "), 1u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "m_hyperlapseCfg.speed"), c.hyperlapseCreates);
        // The engine's set-up, and the hyperlapse library's load, each in its memory scope.
        EXPECT_EQ(NodeLogSwitch::count(lines, "mem: superEisNode "), 1u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "mem: superEisHyperNode "), c.hyperlapseCreates);
        const auto debug = NodeLogSwitch::messages(lines, "DEBUG", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(debug.begin(), debug.end(),
                             "get 'com.tavro.hyperlapse.v2.support' is null, use default isSupportHyperlapseV2: 0"),
                  c.version == nullptr ? 1 : 0);
        EXPECT_EQ(node->isVideo(), c.video);
        EXPECT_EQ(node->isHyperlapse(), c.hyperlapse);
        EXPECT_EQ(node->supportsHyperlapseV2(), c.v2);
        EXPECT_FLOAT_EQ(node->cropValue(), 1.0f);
        EXPECT_EQ(node->camCfgCapacity(), 3u);
        EXPECT_TRUE(node->ready());
        EXPECT_TRUE(node->hasEngine());
        EXPECT_EQ(std::count(node->easing(), node->easing() + 10, 0.0f), 10) << "set up in doInit: no easing table";
        EXPECT_TRUE(node->defaultHall()) << "version 1.0.1";
        EXPECT_EQ(count(kHyper, "create_engine"), c.hyperlapseCreates);
        if (c.hyperlapseCreates != 0) EXPECT_EQ(node->hyperlapseSpeed(), c.hyperlapse ? 10u : 1u);
        // The engine is made with zero lag coefficients; the node keeps them.
        EXPECT_EQ(lineStarting(journal(kEis), "create("), c.create);
        // Uninit runs the base's, ends both engines and leaves the node not ready.
        const int baseUninits = android::DIZAlgoNode::baseUninits();
        android::AlgoPreviewProcessData none;
        EXPECT_EQ(node->doUninit(&none), 0);
        EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);
        EXPECT_FALSE(node->ready());
        EXPECT_FALSE(node->hasHyperlapseEngine());
        EXPECT_EQ(count(kHyper, "destroy()"), c.hyperlapseCreates);
        stream.stop();
        EXPECT_EQ(count(kEis, "destroy()"), 1u);
        EXPECT_EQ(count(kHyper, "destroy()"), c.hyperlapseCreates);
    }
    // Only stream kind 2 is video.
    android::DIZNodeCreateInfo flowing;
    flowing.pipeline = &pipeline;
    flowing.streamKind = 3;
    auto* node = static_cast<DIZSuperEISNode*>(DIZSuperEISNode::create(&flowing));
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isVideo());
    android::releaseAlgoNode(node);
    // The host's init decides whether the node is made.
    android::DIZAlgoNode::failNextInits(1);
    EXPECT_EQ(createNode("preview_supereis", &pipeline, &frame(0, 9).data), nullptr);
}

// Init, a frame and the uninit run in their trace sections.
TEST_F(SuperEis, InitFrameAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    {
        TraceCounters trace;
        ASSERT_NE(open("preview_supereis", 9), nullptr);
        EXPECT_EQ(trace.sections().rfind("DIZ SuperEIS doInit,", 0), 0u) << trace.sections();
    }
    {
        TraceCounters trace;
        run(frame(1, 9));
        EXPECT_EQ(trace.sections().rfind("DIZ SuperEIS doProcess,", 0), 0u) << trace.sections();
    }
    {
        TraceCounters trace;
        stream.stop();
        EXPECT_EQ(trace.sections().rfind("DIZ SuperEIS doUninit,", 0), 0u) << trace.sections();
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(SuperEis, ConfigurationVersionPicksLayoutAndHallConversion) {
    struct Case {
        const char* from;
        const char* to;
        const char* layout;
        bool defaultHall;
    } const cases[] = {
        {"\"Ver\": \"1.0.1\",", "\"Ver\": \"1.0.0\",", "layout=new", false},
        {"\"Ver\": \"1.0.1\",", "\"Ver\": \"2.0\",", "layout=new", true},
        {"\"Ver\": \"1.0.1\",", "", "layout=old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = fixtureText();
        text.replace(text.find(c.from), std::strlen(c.from), c.to);
        writeConfig(text);
        standin_journal_clear(kEis);
        DIZSuperEISNode* node = open("preview_supereis", 9);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->defaultHall(), c.defaultHall);
        EXPECT_NE(lineStarting(journal(kEis), "create(").find(c.layout), std::string::npos);
        // Either layout's lag coefficients correct the gyro samples (no gravity lag in either).
        node->getEISAlgoMetaData(&frame(1, 9).data);
        EXPECT_EQ(lineStarting(journal(kEis), "imu("), "imu(type=1 count=2 x0=0.1 ts0=499900 exposure=100)");
        stream.stop();
    }
}

// The configuration's lines: its version, the frame's second-gyro flag, the two switches, an
// input of another shape than the section's, the old layout and records that cannot be made.
TEST_F(SuperEis, ConfigurationLines) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.supereis.resetmap", {1});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.supereis.ringbuffermode", {1});
    PreviewTestFrame& init = frame(0, 9);
    init.setTag<uint8_t>(-1, "com.tavro.isGyroSecondName", {1});
    LogCapture log;
    auto* node = stream.open("preview_supereis", pipeline, &init.data);
    ASSERT_NE(node, nullptr);
    auto lines = log.take();
    for (const char* want : {"cfgInitialize with camNewCfg, Configuration Version: 1.0.1, useDefaultHall 1",
                             "get hal isGyroSecondName 1", "resetmap", "ringbuffer mode", "m_videoDump:0"})
        EXPECT_EQ(linesAt(lines, "INFO", want), 1u) << want;
    // Each camera element read names its layout.
    EXPECT_GE(linesAt(lines, "INFO", "LoadCamSingle form new camcfg"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "LoadCamSingle form old camcfg"), 0u);
    // 16 x 8 against the section's 1920 x 1080: not 16:9, the crop stays.
    EXPECT_EQ(linesAt(lines, "WARN", "inputRatio is:2.000000, inFrameRatio is:1.777778"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "cropFactorH is:"), 0u);
    node->cfgInitialize(nullptr);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "cfgInitialize input param is NULL"), 1u);
    stream.stop();
    DIZJsonParser::clearJsonValues();

    // A video input of 2000 x 1120 against the section's 1920 x 1080.
    PreviewTestFrame& wide = frame(0, 9);
    wide.data.streamGeometry[0] = 2000;
    wide.data.streamGeometry[1] = 1120;
    ASSERT_NE(stream.open("preview_video_supereis", pipeline, &wide.data), nullptr);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "WARN", "inputRatio is:1.785714, inFrameRatio is:1.777778"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "cropFactorH is:"), 0u);
    stream.stop();

    // A zero input height against the section's 1920 x 1080: no ratio, so no check.
    PreviewTestFrame& flat = frame(0, 9);
    flat.data.streamGeometry[0] = 2000;
    flat.data.streamGeometry[1] = 0;
    ASSERT_NE(stream.open("preview_video_supereis", pipeline, &flat.data), nullptr);
    lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "inputRatio is:"), 0u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "isvideo:1 camera0 inputW:2000 inputH:0 "), 1u);
    stream.stop();

    // Mode word 0 at 1920 x 1080 against the multi-camera sections' 4000 x 3000: 16:9, so the
    // vertical crop takes the horizontal one.
    PreviewTestFrame& multi = frame(0, 0);
    multi.data.streamGeometry[0] = 1920;
    multi.data.streamGeometry[1] = 1080;
    node = stream.open("preview_supereis", pipeline, &multi.data);
    ASSERT_NE(node, nullptr);
    PreviewTestFrame& starter = frame(1, 0);
    starter.data.physicCameraId = 2;
    stream.node->doProcess(&starter.data);
    ASSERT_TRUE(becomesReady(node));
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "WARN", "inputRatio is:1.777778, inFrameRatio is:1.333333"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "cropFactorH is:1.200000, cropFactorV is:1.200000"), 1u);
    EXPECT_EQ(node->config().cameraId, 0u) << "mode word 0 starts on camera 0 whatever the record's camera";
    stream.stop();

    // Without a version: the old layout.
    std::string text = fixtureText();
    const std::string ver = "\"Ver\": \"1.0.1\",";
    text.replace(text.find(ver), ver.size(), "");
    writeConfig(text);
    ASSERT_NE(open("preview_supereis", 9), nullptr);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "cfgInitialize with old camCfg"), 1u);
    EXPECT_GE(linesAt(lines, "INFO", "LoadCamSingle form old camcfg"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "LoadCamSingle form new camcfg"), 0u);
    stream.stop();

    // Any non-zero OIS kind of the camera record takes OIS samples.
    text = fixtureText();
    const std::string ois = R"("oisEnabled": 1})";
    text.replace(text.find(ois), ois.size(), R"("oisEnabled": 2})");
    writeConfig(text);
    ASSERT_NE(open("preview_supereis", 9), nullptr);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), ", m_useOisSamples:1"), 1u);
    stream.stop();
}

// A record count the camera walks cannot hold is held to 1 to 8, with a warning.
TEST_F(SuperEis, ACameraRecordCountOutsideOneToEightIsHeldInRange) {
    for (const auto& [records, held] : {std::pair<int32_t, uint32_t>{0, 1}, {9, 8}}) {
        SCOPED_TRACE(records);
        DIZJsonParser::setJsonInts("com.diz.params.supereis.camCfgCount", {records});
        LogCapture log;
        DIZSuperEISNode* node = open("preview_supereis", 0);
        ASSERT_NE(node, nullptr);
        const std::string line =
            "camCfgCount " + std::to_string(records) + " outside 1-8: " + std::to_string(held);
        EXPECT_EQ(linesAt(log.take(), "WARN", line), 1u);
        EXPECT_EQ(node->camCfgCapacity(), held);
        stream.stop();
    }
}

TEST_F(SuperEis, CameraRecordsThatCannotBeMade) {
    struct Case {
        bool version;
        const char* line;
    } const cases[] = {{true, "malloc camNewCfg error"}, {false, "malloc camCfg error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = fixtureText();
        if (!c.version) {
            const std::string ver = "\"Ver\": \"1.0.1\",";
            text.replace(text.find(ver), ver.size(), "");
        }
        writeConfig(text);
        PreviewTestFrame& init = frame(0, 9);
        standin_journal_clear(kEis);
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        LogCapture log;
        ASSERT_NE(stream.open("preview_supereis", pipeline, &init.data), nullptr);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(log.take(), "ERROR", c.line), 1u);
        // The engine gets a zeroed record: no camera records to walk.
        EXPECT_EQ(lineStarting(journal(kEis), "create("),
                  "create(flags=0x0 camera=0 cams=0 frame=0x0 out=0x0 crop=0.0000,0.0000 count=0 layout=none lag0=0)");
        // Nor a record to read a readout or a lag from: no gyro samples.
        stream.node->getEISAlgoMetaData(&frame(1, 9).data);
        EXPECT_EQ(count(kEis, "imu("), 0u);
        stream.stop();
    }
}

TEST_F(SuperEis, ModeWordZeroTakesTheMultiCameraSectionAtTheInputSize) {
    // Lags of their own in each of the three records: the engine is created with zeros, then
    // every record gets its own back.
    std::string text = fixtureText();
    for (int k = 0, at = 0; k < 3; ++k) {
        const std::string from = "\"calibModle\": \"Normal\"";
        at = int(text.find(from, size_t(at)));
        ASSERT_NE(at, int(std::string::npos));
        const std::string lag = ", \"lagCoeffs\": [" + std::to_string(k + 1) + ", 0.5, 0.25, " + std::to_string(10 * (k + 1)) + "]";
        text.insert(size_t(at) + from.size(), lag);
        at += int(from.size() + lag.size());
    }
    writeConfig(text);
    // The first frame starts the init thread; until it is done preview frames are handed on.
    auto* node = open("preview_supereis", 0);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->ready());
    EXPECT_EQ(count(kEis, "create("), 0u);
    PreviewTestFrame& f = frame(1, 0);
    EXPECT_EQ(stream.node->doProcess(&f.data), -22);
    ASSERT_TRUE(becomesReady(node));
    EXPECT_EQ(lineStarting(journal(kEis), "create("),
              "create(flags=0xD0 camera=0 cams=3 frame=16x8 out=16x8 crop=1.2000,1.2000 count=0 layout=new lag0=0)");
    ASSERT_NE(node->config().camNewCfg, nullptr);
    for (int k = 0; k < 3; ++k) {
        const float* lag = node->config().camNewCfg[k].head.lagCoeffs;
        EXPECT_EQ(std::vector<float>(lag, lag + 4), (std::vector<float>{float(k + 1), 0.5f, 0.25f, float(10 * (k + 1))}))
            << k;
    }
    // The easing table of the quick crop ramp; filling it again answers 1.0 and gives the same table.
    const float expected[10] = {0.3520f, 0.5300f, 0.6623f, 0.7583f, 0.8324f, 0.8960f, 0.9314f, 0.9664f, 0.9860f, 0.9974f};
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(node->easing()[k], expected[k], 5e-4) << k;
    EXPECT_FLOAT_EQ(node->bezier(), 1.0f);
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(node->easing()[k], expected[k], 5e-4) << k;
}

TEST_F(SuperEis, TheStreamSizeAndCropFollowTheApplicationInput) {
    // The engine's frame is the application input; a hyperlapse video of 3840 wide or 2160 high
    // streams at that size, or at 4K when asked; the vertical crop takes the horizontal one only
    // for an input of 16:9 within 0.001.
    struct Case {
        const char* name;
        int32_t width, height;
        const char* outputSize;  // "hyperlapse_video_output_size", or null
        const char* create;      // part of the engine's creation line
        const char* info;        // the configuration's summary line
    } const cases[] = {
        // The video sections have no OIS: m_useOisSamples 0 throughout.
        {"preview_video_hyperlapse", 1920, 2160, nullptr, "frame=1920x2160 out=1920x2160 crop=1.2000,1.1000",
         "isvideo:1 camera0 inputW:1920 inputH:2160 outputW:1920 outputH:2160            cropFactorH:1.200000 cropFactorV:1.100000, m_useOisSamples:0"},
        {"preview_video_hyperlapse", 3839, 2159, nullptr, "frame=3839x2159 out=1920x1080 crop=1.2000,1.1000",
         "isvideo:1 camera0 inputW:3839 inputH:2159 outputW:1920 outputH:1080            cropFactorH:1.200000 cropFactorV:1.100000, m_useOisSamples:0"},
        {"preview_video_hyperlapse", 3840, 1080, nullptr, "frame=3840x1080 out=3840x1080 crop=1.2000,1.1000",
         "isvideo:1 camera0 inputW:3840 inputH:1080 outputW:3840 outputH:1080            cropFactorH:1.200000 cropFactorV:1.100000, m_useOisSamples:0"},
        {"preview_video_hyperlapse", 1920, 1080, "3840x2160", "frame=1920x1080 out=3840x2160 crop=1.1000,1.1000",
         "isvideo:1 camera0 inputW:1920 inputH:1080 outputW:3840 outputH:2160            cropFactorH:1.100000 cropFactorV:1.100000, m_useOisSamples:0"},
        {"preview_video_hyperlapse", 1920, 1080, "1920x1080", "frame=1920x1080 out=1920x1080 crop=1.2000,1.1000",
         "isvideo:1 camera0 inputW:1920 inputH:1080 outputW:1920 outputH:1080            cropFactorH:1.200000 cropFactorV:1.100000, m_useOisSamples:0"},
        {"preview_video_supereis", 3840, 2160, nullptr, "frame=3840x2160 out=1920x1080 crop=1.2000,1.1000",
         "isvideo:1 camera0 inputW:3840 inputH:2160 outputW:1920 outputH:1080            cropFactorH:1.200000 cropFactorV:1.100000, m_useOisSamples:0"},
        {"preview_video_supereis", 2000, 1120, nullptr, "frame=2000x1120 out=1920x1080 crop=1.2000,1.1000",
         "isvideo:1 camera0 inputW:2000 inputH:1120 outputW:1920 outputH:1080            cropFactorH:1.200000 cropFactorV:1.100000, m_useOisSamples:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        standin_journal_clear(kEis);
        PreviewTestFrame& init = frame(0, 9);
        init.data.streamGeometry[0] = c.width;
        init.data.streamGeometry[1] = c.height;
        if (c.outputSize != nullptr) init.setParam("hyperlapse_video_output_size", c.outputSize);
        LogCapture log;
        ASSERT_NE(stream.open(c.name, pipeline, &init.data), nullptr);
        EXPECT_NE(lineStarting(journal(kEis), "create(").find(c.create), std::string::npos)
            << lineStarting(journal(kEis), "create(");
        EXPECT_EQ(linesAt(log.take(), "INFO", c.info), 1u);
        // The node's stream size is the engine's output size.
        unsigned outW = 0, outH = 0;
        ASSERT_EQ(std::sscanf(std::strstr(c.create, "out="), "out=%ux%u", &outW, &outH), 2);
        EXPECT_EQ(stream.node->streamWidth(), outW);
        EXPECT_EQ(stream.node->streamHeight(), outH);
        EXPECT_FALSE(stream.node->oisSamplesUsed());
        stream.stop();
    }
}

// Against a 4:3 element whose crop factors differ, only an input of 16:9 within 0.001 takes the
// horizontal factor for the vertical one.
TEST_F(SuperEis, TheVerticalCropTakesTheHorizontalOneAtSixteenByNine) {
    std::string text = fixtureText();
    const auto replaceFirst = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replaceFirst(R"("calibModle": "Realt", "frameSize": [1920, 1080])", R"("calibModle": "Realt", "frameSize": [4000, 3000])");
    replaceFirst(R"("cropFactor": [1.2, 1.2])", R"("cropFactor": [1.2, 1.0])");
    writeConfig(text);
    struct Case {
        int32_t width, height;
        const char* crop;
        size_t cropLines;  // "cropFactorH is:..."
    } const cases[] = {{1920, 1080, "crop=1.2000,1.2000", 1}, {1778, 1000, "crop=1.2000,1.2000", 1},
                       {2000, 1120, "crop=1.2000,1.0000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        standin_journal_clear(kEis);
        PreviewTestFrame& init = frame(0, 9);
        init.data.streamGeometry[0] = c.width;
        init.data.streamGeometry[1] = c.height;
        LogCapture log;
        ASSERT_NE(stream.open("preview_supereis", pipeline, &init.data), nullptr);
        EXPECT_NE(lineStarting(journal(kEis), "create(").find(c.crop), std::string::npos)
            << lineStarting(journal(kEis), "create(");
        const auto warnings = NodeLogSwitch::messages(log.take(), "WARN", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [](const std::string& m) { return m.rfind("inputRatio is:", 0) == 0; }),
                  1);
        EXPECT_EQ(size_t(std::count(warnings.begin(), warnings.end(), "cropFactorH is:1.200000, cropFactorV is:1.000000")),
                  c.cropLines);
        stream.stop();
    }
}

// A frame whose device has a second gyro takes the lag coefficients of exactly four JSON values
// for its first camera record.
TEST_F(SuperEis, TheSecondGyroReplacesTheFirstRecordsLagCoefficients) {
    struct Case {
        uint8_t flag;
        std::vector<float> values;
        float lag[4];
    } const cases[] = {{1, {0.25f, 1, 2, 3}, {0.25f, 1, 2, 3}},
                       {0, {0.25f, 1, 2, 3}, {0.5f, 0, 0, 100}},
                       {1, {0.25f, 1, 2, 3, 4}, {0.5f, 0, 0, 100}},
                       {1, {0.25f, 1, 2}, {0.5f, 0, 0, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.values.size()));
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonFloats("com.tavro.diz.params.superEis.secondGyro", c.values);
        PreviewTestFrame& init = frame(0, 9);
        init.setTag<uint8_t>(-1, "com.tavro.isGyroSecondName", {c.flag});
        auto* node = stream.open("preview_supereis", pipeline, &init.data);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->config().camNewCfg, nullptr);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(node->config().camNewCfg[0].head.lagCoeffs[k], c.lag[k]) << k;
        stream.stop();
    }
}

// The reset-map and ring-buffer bits: a JSON parameter of exactly one value, 1.
TEST_F(SuperEis, ResetMapAndRingBufferFlagsTakeOneValueOfOne) {
    struct Case {
        const char* key;
        const char* value;
        uint32_t flags;
        const char* line;  // null: none
    } const cases[] = {
        {"com.tavro.diz.params.supereis.resetmap", "[1]", 0xD0 | 0x800, "resetmap"},
        {"com.tavro.diz.params.supereis.ringbuffermode", "[1]", 0xD0 | 0x400, "ringbuffer mode"},
        {"com.tavro.diz.params.supereis.resetmap", "[1, 1]", 0xD0, nullptr},
        {"com.tavro.diz.params.supereis.ringbuffermode", "[2]", 0xD0, nullptr},
        {"com.tavro.diz.params.supereis.resetmap", "[0]", 0xD0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue(c.key, c.value);
        LogCapture log;
        DIZSuperEISNode* node = open("preview_supereis", 9);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->config().flags, c.flags);
        EXPECT_EQ(node->config().reserved84, 0u) << "cleared with the flags";
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "resetmap") + linesAt(lines, "INFO", "ringbuffer mode"), c.line ? 1u : 0u);
        if (c.line != nullptr) EXPECT_EQ(linesAt(lines, "INFO", c.line), 1u);
        stream.stop();
    }
}

// The engine's camera: 0 for the hyperlapse V2 element (mode word 10, second mode word 0),
// else the record's camera; the metadata read takes the multi-camera path for the same records.
TEST_F(SuperEis, HyperlapseVersionTwoTakesCameraZero) {
    DIZJsonParser::setJsonValue("com.tavro.hyperlapse.video.version", "2");
    struct Case {
        const char* name;
        int32_t mode, second;
        uint32_t camera;
    } const cases[] = {{"preview_video_hyperlapse", 10, 0, 0}, {"preview_video_hyperlapse", 10, 1, 2},
                       {"preview_video_hyperlapse", 9, 0, 2}, {"preview_hyperlapse", 10, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode) + "/" + std::to_string(c.second));
        PreviewTestFrame& init = frame(0, c.mode);
        init.data.physicCameraId = 2;
        init.data.cameraId = c.second;
        DIZSuperEISNode* node = stream.open(c.name, pipeline, &init.data);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->config().cameraId, c.camera);
        // The same records take the multi-camera path of the metadata read (it looks for the
        // master pipeline).
        LogCapture log;
        node->getEISAlgoMetaData(&init.data);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "get master pipeline null"), c.camera == 0 ? 1u : 0u);
        stream.stop();
    }
}

TEST_F(SuperEis, DumpModeInVideoOrWithModeWordZeroOnly) {
    property_set("fotonation.videoDump", "1");
    struct Case {
        const char* name;
        int32_t mode;
        bool dump;
    } const cases[] = {{"preview_supereis", 3, false}, {"preview_supereis", 0, true}, {"preview_video_supereis", 9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
        auto* node = open(c.name, c.mode);
        ASSERT_NE(node, nullptr);
        if (c.mode == 0) {
            PreviewTestFrame& f = frame(1, 0);
            stream.node->doProcess(&f.data);
            ASSERT_TRUE(becomesReady(node));
            // Preview in dump mode: the first frame is held, the next leaves with 0 and the
            // engine sees neither (the mode word 0 is not enabled: the frames go in directly).
            EXPECT_EQ(stream.node->doProcess(&frame(2, 0).data), -1024);
            LogCapture log;
            EXPECT_EQ(stream.node->doProcess(&frame(3, 0).data), 0);
            EXPECT_EQ(count(kEis, "frame("), 0u);
            // The leaving frame went to the writer's preview dump instead.
            EXPECT_EQ(linesAt(log.take(), "INFO", "previewFrameDump inputRowStride:", false), 1u);
        }
        ASSERT_TRUE(node->ready());
        if (c.dump && c.mode != 0) {
            // Video in dump mode: a start-up frame reaches the writer only, and keeps its timestamp.
            PreviewTestFrame& f = frame(1, 9);
            f.data.outputTimeStamp = 7;
            EXPECT_EQ(stream.node->doProcess(&f.data), -1024);
            EXPECT_EQ(count(kEis, "frame("), 0u);
            EXPECT_EQ(f.data.outputTimeStamp, 7);
            // Its gyro samples went to the writer (Defer has no lag), and OIS samples go there too;
            // the engine gets none of them.
            const std::string zeros = "0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0\n";
            EXPECT_NE(std::string(node->dumpWriter()->gyroText())
                          .find("\n1.000000, 0.100000, 0.200000, 0.300000, " + zeros + "1.000001, 0.100000, 0.200000, "
                                "0.300000, " + zeros),
                      std::string::npos)
                << node->dumpWriter()->gyroText();
            float x[2] = {1.5f, 0.5f};
            float y[2] = {-2.5f, 4.0f};
            float dual[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
            uint64_t ts[2] = {3000000, 3500000};
            node->addOISSamples(2, x, y, ts, 100);
            node->addDualOISSamples(2, dual, ts, 100);
            EXPECT_EQ(std::string(node->dumpWriter()->oisText()),
                      "TimeStamp , ShiftX , ShiftY \n3.000000, 1.500000, -2.500000 \n3.500000, 0.500000, 4.000000 \n"
                      "3.000000, 1.000000, 2.000000, 3.000000, 4.000000, 5.000000 \n"
                      "3.500000, 6.000000, 7.000000, 8.000000, 9.000000, 10.000000 \n");
            EXPECT_EQ(count(kEis, "imu(") + count(kEis, "ois(") + count(kEis, "dualOis("), 0u);
        }
        EXPECT_EQ(node->videoDump(), c.dump);
        EXPECT_EQ(node->dumpWriter() != nullptr, c.dump);
        // The writer has its files set up: its gyro text begins with the header line.
        if (c.dump && node->dumpWriter() != nullptr) {
            const char* gyro = node->dumpWriter()->gyroText();
            ASSERT_NE(gyro, nullptr);
            EXPECT_EQ(std::string(gyro).rfind("TimeStamp , RotateX , RotateY , RotateZ , AccelX , AccelY , AccelZ , "
                                              "MagnetX , MagnetY , MagnetZ , FSYNC \n",
                                              0),
                      0u);
        }
        // The teardown closes and frees the dump writer.
        android::AlgoPreviewProcessData empty;
        EXPECT_EQ(stream.driver->stopStream(&empty), 0);
        EXPECT_EQ(node->dumpWriter(), nullptr);
        stream.driver.reset();
        android::releaseAlgoNode(stream.node);
        stream.node = nullptr;
    }
    property_set("fotonation.videoDump", "");
    removeDumpTexts();
}

TEST_F(SuperEis, TheLagCoefficientsCorrectTheGyroTimestamps) {
    // A sample at 1000000 and an exposure of 100: |c0| above 1 takes the larger of c2 x e + c3
    // and c0; otherwise c2 x e + c3 + c1 x e^2 + c0 x e^3 is taken away.
    struct Case {
        const char* lag;
        const char* imu;
        const char* secondGyro = nullptr;  // the second gyro's lags, with the static flag set
    } const cases[] = {
        {"[1.0, 0, 0, 100]", "ts0=18446744073709551516 "},  // 1000000 - 1000100 in 64 unsigned bits
        {"[-1.0, 0, 0, 100]", "ts0=1999900 "},
        {"[2000.0, 0, 0, 500]", "ts0=998000 "},
        {"[2000.0, 0, 30.0, 500]", "ts0=996500 "},
        {"[2.0, 0, 0, 500]", "ts0=999500 "},  // |c0| just above 1: the larger of 500 and 2
        {"[0.5, 0.25, 3.0, 100]", "ts0=497100 "},  // 300 + 100 + 2500 + 500000
        // A second gyro's four lags replace the camera's; any other count leaves them.
        {"[1.0, 0, 0, 100]", "ts0=1999900 ", "[-1.0, 0, 0, 100]"},
        {"[1.0, 0, 0, 100]", "ts0=18446744073709551516 ", "[-1.0, 0, 100]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lag) + (c.secondGyro != nullptr ? c.secondGyro : ""));
        std::string text = fixtureText();
        const std::string from = "\"lagCoeffs\": [0.5, 0, 0, 100]";
        text.replace(text.find(from), from.size(), std::string("\"lagCoeffs\": ") + c.lag);
        writeConfig(text);
        standin_journal_clear(kEis);
        DIZJsonParser::clearJsonValues();
        PreviewTestFrame& first = frame(0, 9);
        if (c.secondGyro != nullptr) {
            ASSERT_TRUE(first.setTag<uint8_t>(-1, "com.tavro.isGyroSecondName", {1}));
            DIZJsonParser::setJsonValue("com.tavro.diz.params.superEis.secondGyro", c.secondGyro);
        }
        LogCapture log;
        ASSERT_NE(stream.open("preview_supereis", pipeline, &first.data), nullptr);
        const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "get hal isGyroSecondName 1"), c.secondGyro != nullptr ? 1 : 0);
        run(frame(1, 9));
        EXPECT_NE(lineStarting(journal(kEis), "imu(").find(c.imu), std::string::npos) << lineStarting(journal(kEis), "imu(");
        stream.stop();
    }
}

// Mode word 0: the master pipeline and its sensor mode pick the source camera; the engine is told
// when it changes and reset when the camera index changes too (three camera records).
TEST_F(SuperEis, TheMasterPipelineAndItsSensorModePickTheSourceCamera) {
    auto* node = open("preview_supereis", 0);
    ASSERT_NE(node, nullptr);
    PreviewTestFrame& first = frame(1, 0);
    stream.node->doProcess(&first.data);
    ASSERT_TRUE(becomesReady(node));
    struct Row {
        int32_t pipeline;  // < 0: no tag
        std::vector<int32_t> modes;
        int32_t source;  // the engine is told this camera; -1: nothing told
        bool reset;
        int32_t cameraIndex;
        int32_t idWord = 1;  // the record's camera id word
    } const rows[] = {
        {2, {0, 0, 0, 3}, 3, true, 2},     // camera index 3, no in-sensor zoom
        {2, {0, 0, 0, 1}, -1, false, 2},   // in-sensor zoom gives 5, beyond the 3 records: index 3 again
        {1, {1, 0, 0, 0}, 0, true, 0},     // index 0 zoomed gives 8, beyond: index 0
        {0, {0, 0, 0, 0}, 2, true, 1},     // index 2
        {3, {0, 0, 0, 0, 0}, 4, true, 3},  // index 4 gives 4, beyond: index 4
        {9, {0, 0, 0, 0}, 1, true, 0},     // a larger pipeline: the camera id word (1)
        {-1, {}, -1, false, 0},            // no tag: the camera id word again
        {9, {}, 0, true, 0, 6},            // index 6 has no source of its own: 0
        {9, {}, 1, true, 0, 5},            // index 5 is source 1
        {4, {0, 0, 0, 0, 0}, 2, true, 1, 2},  // pipeline 4 is past the table: the camera id word (2)
    };
    int n = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(n);
        standin_journal_clear(kEis);
        PreviewTestFrame& f = frame(n++, 0);
        f.data.physicCameraId = r.idWord;
        if (r.pipeline >= 0) f.setTag<int32_t>(0, "com.tavro.diz.sat.snapshot.master.pipeline", {r.pipeline});
        if (!r.modes.empty()) f.setTag<int32_t>(0, "com.tavro.sensor.mode.list.result", r.modes);
        stream.node->doProcess(&f.data);
        EXPECT_EQ(count(kEis, "setSourceCamera("), r.source >= 0 ? 1u : 0u);
        if (r.source >= 0) EXPECT_EQ(count(kEis, "setSourceCamera(" + std::to_string(r.source) + ")"), 1u);
        EXPECT_EQ(count(kEis, "reset()"), r.reset ? 1u : 0u);
        EXPECT_EQ(node->cameraIndex(), r.cameraIndex);
    }
    stream.stop();
    // Five camera records: a zoomed camera 3 is source 5; a zoomed camera 4 (6) falls back to 4.
    // Each change of sensor resets the engine; camera 3 in sensor mode 5 (in-sensor zoom) is source
    // 5, and back in mode 0 source 3 on the same sensor: told to the engine without a reset. Modes
    // 4 and 7 are multi-exposure, 1 and 5 are not. Eight records: a zoomed camera 0 is source 8
    // (the same sensor: no reset), a zoomed camera 4 source 6.
    struct Step {
        int32_t pipeline;
        std::vector<int32_t> modes;
        int32_t source;
        size_t resets;
        bool multiExposure;
    };
    struct Stage {
        int32_t records;
        std::vector<Step> steps;
    } const stages[] = {
        {5,
         {{2, {0, 0, 0, 1, 4}, 5, 1, false}, {3, {0, 0, 0, 1, 4}, 4, 1, true}, {2, {0, 0, 0, 5, 0}, 5, 1, false},
          {2, {0, 0, 0, 0, 0}, 3, 0, false}, {2, {0, 0, 0, 7, 0}, 5, 0, true}, {2, {0, 0, 0, 3, 0}, 3, 0, true},
          {2, {0, 0, 0, 4, 0}, 5, 0, true}, {2, {}, 3, 0, false}}},
        {8, {{1, {1, 0, 0, 0, 0}, 8, 0, false}, {3, {0, 0, 0, 0, 1}, 6, 1, false}}},
    };
    for (const Stage& stage : stages) {
        DIZJsonParser::setJsonInts("com.diz.params.supereis.camCfgCount", {stage.records});
        LogCapture init;
        node = open("preview_supereis", 0);
        ASSERT_NE(node, nullptr);
        const auto infos = NodeLogSwitch::messages(init.take(), "INFO", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "camCfgCount " + std::to_string(stage.records)), 1);
        PreviewTestFrame& start = frame(20, 0);
        stream.node->doProcess(&start.data);
        ASSERT_TRUE(becomesReady(node));
        for (const Step& st : stage.steps) {
            SCOPED_TRACE(n);
            standin_journal_clear(kEis);
            PreviewTestFrame& f = frame(n++, 0);
            f.setTag<int32_t>(0, "com.tavro.diz.sat.snapshot.master.pipeline", {st.pipeline});
            f.setTag<int32_t>(0, "com.tavro.sensor.mode.list.result", st.modes);
            stream.node->doProcess(&f.data);
            EXPECT_EQ(count(kEis, "setSourceCamera(" + std::to_string(st.source) + ")"), 1u);
            EXPECT_EQ(count(kEis, "reset()"), st.resets);
            EXPECT_EQ(node->cameraIndex(), st.source - 1);
            EXPECT_EQ(node->multiExposure(), st.multiExposure);
        }
        stream.stop();
    }
}

// The set-up answers -1 without its library or engine; the node is ready all the same.
TEST_F(SuperEis, MissingLibraryOrEngineRefusesEveryFrame) {
    struct Case {
        const char* variant;  // null: the library is missing
        const char* control;
        const char* line;     // null: the engine is made
    } const cases[] = {
        {nullptr, "{}", "eiseis dlopen libEIS.so failed "},
        {"eis-noentry", "{}", "eiseis EISLibGet failed: "},
        {"", R"({"create_status": -3})", "eiseis Failed to create lib: -3"},
        {"", R"({"create_status": 3})", "eiseis Failed to create lib: 3"},
        {"", "{}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line != nullptr ? c.line : "engine made");
        if (c.variant == nullptr) root->removeLibrary("libEIS.so");
        else if (c.variant[0] != '\0') root->useVariant(c.variant, "libEIS.so");
        root->writeControl(kEis, c.control);
        // Mode word 0: the init leaves the set-up to this call.
        DIZSuperEISNode* node = open("preview_supereis", 0);
        ASSERT_NE(node, nullptr);
        ASSERT_FALSE(node->ready());
        LogCapture log;
        EXPECT_EQ(node->doEISInit(&frame(0, 9).data), c.line != nullptr ? -1 : 0);
        const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS");
        EXPECT_TRUE(node->ready());
        EXPECT_EQ(node->hasEngine(), c.line == nullptr);
        if (c.line == nullptr) {
            EXPECT_TRUE(errors.empty());
            stream.stop();
            continue;
        }
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].rfind(c.line, 0), 0u) << errors[0];
        PreviewTestFrame& f = frame(1, 9);
        EXPECT_EQ(stream.node->doProcess(&f.data), -22);
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS").back(), "EIS Engine is NULL");
        stream.stop();
        root->restore("libEIS.so");
        root->writeControl(kEis, "{}");
    }
}

// Before the engine is ready a preview frame goes on unprocessed and a video frame is skipped;
// neither starts the set-up unless its mode word is 0.
TEST_F(SuperEis, FramesBeforeTheNodeIsReadyAreRefused) {
    struct Case {
        const char* node;
        bool delivered;
        const char* line;
    } const cases[] = {
        {"preview_supereis", true, "Node not enable,deliver origin frame"},
        {"preview_video_supereis", false, "Node not enable,skip this frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        auto* node = open(c.node, 0);
        ASSERT_NE(node, nullptr);
        ASSERT_FALSE(node->ready());
        LogCapture log;
        EXPECT_EQ(node->doInit(nullptr), -22);
        EXPECT_EQ(node->doProcess(nullptr), -22);
        PreviewTestFrame& f = frame(1, 9);
        EXPECT_EQ(node->doProcess(&f.data), -22);
        EXPECT_EQ(pipeline.deliveries(&f.data), c.delivered ? 1 : 0);
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
                  (std::vector<std::string>{"input param is NULL", "input param is NULL", c.line}));
        EXPECT_FALSE(node->ready());
        EXPECT_EQ(node->processedFrames(), 0u);
        // The 50 ms pause after the engine's destroy is taken whatever was set up.
        const auto start = std::chrono::steady_clock::now();
        stream.stop();
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
        EXPECT_EQ(count(kEis, "create("), 0u) << "a frame with a non-zero mode word starts no init thread";
    }
}

// A refused init keeps the construction's application input size, 0 x 0: the init thread of the
// first preview frame hands the engine that size, and a zero height has no aspect to check.
TEST_F(SuperEis, AFrameAfterARefusedInitConfiguresTheConstructionSize) {
    PreviewTestFrame& created = frame(0, 0);
    DIZSuperEISNode* node = stream.open("preview_supereis", pipeline, &created.data, false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(stream.driver->startStream(nullptr), -22);
    LogCapture log;
    stream.node->doProcess(&frame(1, 0).data);
    ASSERT_TRUE(becomesReady(node));
    const std::string create = lineStarting(journal(kEis), "create(");
    EXPECT_NE(create.find(" frame=0x0 out=0x0 "), std::string::npos) << create;
    const auto lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "inputRatio is:"), 0u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "isvideo:0 camera0 inputW:0 inputH:0 outputW:0 outputH:0 "), 1u);
}

// A ready node refuses a record without an input image before the engine sees it; the record
// still counts as processed.
TEST_F(SuperEis, ARecordWithoutAnInputImageIsRefused) {
    ASSERT_NE(open("preview_supereis", 9), nullptr);
    PreviewTestFrame& f = frame(1, 9);
    f.data.inputImages.clear();
    LogCapture log;
    EXPECT_EQ(stream.node->doProcess(&f.data), -22);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "frame 1 has no input image"), 1u);
    EXPECT_EQ(count(kEis, "frame("), 0u);
    EXPECT_EQ(pipeline.deliveries(&f.data), 0);
    EXPECT_EQ(stream.node->processedFrames(), 1u);
    EXPECT_EQ(stream.node->doUninit(&f.data), 0);
    EXPECT_EQ(stream.node->processedFrames(), 0u) << "uninit clears the count";
}

// The image format: 10-bit when "video_3hdr_10bit" is 1 or "ultra_hdr_enable" is true.
TEST_F(SuperEis, TheFramesParametersPickTheImageFormat) {
    ASSERT_NE(open("preview_supereis", 9), nullptr);
    const std::vector<std::pair<std::string, std::string>> params = {
        {"", ""}, {"video_3hdr_10bit", "1"}, {"video_3hdr_10bit", "2"}, {"ultra_hdr_enable", "true"},
        {"ultra_hdr_enable", "false"}};
    for (size_t i = 0; i < params.size(); ++i) {
        PreviewTestFrame& f = frame(int(i) + 1, 9);
        if (!params[i].first.empty()) f.setParam(params[i].first, params[i].second);
        run(f);
    }
    const char* formats[] = {"0x30100001", "0x31100001", "0x30100001", "0x31100001", "0x30100001"};
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string line = lineStarting(journal(kEis), "frame(", i);
        EXPECT_NE(line.find(std::string("fmt=") + formats[i]), std::string::npos) << params[i].first << " " << line;
    }
}

TEST_F(SuperEis, HyperlapseVersionDecidesTheReset) {
    for (const auto& [version, reset] : {std::pair<const char*, bool>{"2.0.1.9", false}, {"2.0.1.10", true},
                                         {"2.1.0.0", true}}) {
        SCOPED_TRACE(version);
        root->writeControl(kHyper, std::string(R"({"version_text": ")") + version + "\"}");
        LogCapture log;
        DIZSuperEISNode* node = open("preview_video_hyperlapse", 10);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(DIZSuperEISNode::resetSupported(), reset);
        // A reset reaches the hyperlapse engine only when its library can take it.
        standin_journal_clear(kHyper);
        standin_journal_clear(kEis);
        node->reset();
        EXPECT_EQ(count(kHyper, "reset()"), reset ? 1u : 0u);
        EXPECT_EQ(count(kEis, "reset()"), 1u);
        std::string dashed = version;
        std::replace(dashed.begin(), dashed.end(), '.', '-');
        const std::string line = "m_hyperlapseLib version: " + dashed + ", sResetSupported: " + (reset ? "1" : "0");
        EXPECT_EQ(linesAt(log.take(), "INFO", line), 1u) << line;
        stream.stop();
    }
}

// A hyperlapse library that is missing, has no entry or makes no engine: video goes on without it.
TEST_F(SuperEis, HyperlapseLibraryFailures) {
    struct Case {
        const char* variant;  // null: the library is missing; "": the staged one
        const char* control;
        const char* line;     // the error line's beginning
    } const cases[] = {
        {"", R"({"create_status": -5})", "m_hyperlapseLib Failed to create_engine: -5"},
        {nullptr, "{}", "dlopen libhyperlapse.so failed "},
        {"hyperlapse-noentry", "{}", "HYPERLAPSELibGet failed "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.variant == nullptr) root->removeLibrary("libhyperlapse.so");
        else if (c.variant[0] != '\0') root->useVariant(c.variant, "libhyperlapse.so");
        root->writeControl(kHyper, c.control);
        LogCapture log;
        DIZSuperEISNode* node = open("preview_video_supereis", 9);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->hasEngine());
        EXPECT_NE(lineStarting(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"), c.line), "");
        if (c.variant != nullptr && c.variant[0] == '\0') {
            // A load whose engine is refused answers -1 and keeps no engine. It took one more
            // reference on the library; that one is dropped here, the node's goes at uninit.
            EXPECT_EQ(node->doLoadHyperlib(), -1);
            EXPECT_FALSE(node->hasHyperlapseEngine());
            void* lib = dlopen(dizfs::devicePath("/odm/lib64/libhyperlapse.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
            ASSERT_NE(lib, nullptr);
            dlclose(lib);
            dlclose(lib);
        }
        stream.stop();
        root->restore("libhyperlapse.so");
        root->writeControl(kHyper, "{}");
    }
}

// The member hands the hyperlapse engine's answer and selection back as they came.
TEST_F(SuperEis, HyperlapseProcessForwardsTheEnginesAnswer) {
    root->writeControl(kHyper, R"({"process_status": -3})");
    DIZSuperEISNode* node = open("preview_video_supereis", 9);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->hasHyperlapseEngine());
    android::hyperlapse_image_frame_t_ frame = {};
    frame.frameId = 5;
    android::hyperlapse_to_eis_t_ result = {};
    EXPECT_EQ(node->doHyperlapseProcess(nullptr, &frame, &result), -3);
    EXPECT_EQ(result.id_num, 1u);
    EXPECT_EQ(result.ids[0], 5u);
    stream.stop();
}

TEST_F(SuperEis, CropValueAndCancelLines) {
    DIZJsonParser::setJsonValue("com.diz.params.supereis.cropvalue", "[1.5]");
    LogCapture log;
    DIZSuperEISNode* node = open("preview_supereis", 9);
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->cropValue(), 1.5f);
    EXPECT_EQ(linesAt(log.take(), "INFO", "cropValue 1.500000"), 1u);
    PreviewTestFrame& f = frame(1, 9);
    EXPECT_EQ(stream.driver->cancel(&f.data), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "m_processedFrame:0"), 1u);
    run(frame(2, 9));
    EXPECT_EQ(stream.driver->cancel(&f.data), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "m_processedFrame:1"), 1u);
    EXPECT_EQ(node->processedFrames(), 0u) << "a cancel clears the count";
    stream.stop();
    EXPECT_EQ(linesAt(log.take(), "INFO", "doProcessVideoStop start X"), 0u) << "no video stop in preview";
}

// A first frame without an exposure time hands the engine the initial 0.
TEST_F(SuperEis, AFirstFrameWithoutExposureKeepsZero) {
    ASSERT_NE(open("preview_supereis", 9), nullptr);
    LogCapture log;
    EXPECT_EQ(run(frame(1, 9, true, true, false)), -1024);
    EXPECT_EQ(linesAt(log.take(), "INFO", "[previewEIS]inFrame.timeStamp:1000 exposureTime:0  frameId:1"), 1u);
}

TEST_F(SuperEis, PreviewLeavesOneFrameLateAndTheSameTimeBypasses) {
    DIZSuperEISNode* node = open("preview_supereis", 9);
    ASSERT_NE(node, nullptr);
    PreviewTestFrame& f1 = frame(1, 9);
    void* heldOutput = f1.data.outputImages[0].imageBuffer;
    LogCapture first;
    EXPECT_EQ(run(f1), -1024) << "the first preview frame is held";
    {
        const auto lines = first.take();
        EXPECT_EQ(linesAt(lines, "INFO", "[previewEIS]inFrame.timeStamp:1000 exposureTime:100  frameId:1"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "X m_processedFrame: 1"), 1u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "isStable: "), 0u) << "no stability tag for a non-zero mode word";
    }
    PreviewTestFrame& f2 = frame(2, 9);
    EXPECT_EQ(run(f2), 0);
    EXPECT_EQ(f2.data.frameNumber, 1);
    EXPECT_EQ(f2.data.inputImages[0].frameId, 1);
    EXPECT_EQ(f2.data.identity, 1001);
    EXPECT_EQ(f2.data.outputImages[0].imageBuffer, heldOutput) << "the held frame leaves with its own output";
    EXPECT_EQ(node->heldCount(), 1u) << "preview holds exactly one record";
    PreviewTestFrame& f3 = frame(3, 9);
    root->writeControl(kEis, R"({"frame_sleep_ms": 20})");
    LogCapture deque;
    EXPECT_EQ(run(f3), 0);
    root->writeControl(kEis, "{}");
    EXPECT_EQ(f3.data.inputImages[0].frameId, 2);
    EXPECT_EQ(node->heldCount(), 1u);
    std::vector<std::string> calls, handles;
    for (const std::string& l : journal(kEis)) {
        if (l.rfind("frame(", 0) != 0) continue;
        calls.push_back(l.substr(0, l.find(" luma")));
        handles.push_back(l.substr(l.find(" handleLuma=") + 1));
        // The output frame and its image carry the handle of the held record's output buffer; the
        // image has no plane addresses.
        EXPECT_NE(l.find(" outPlanes=0,0 outImageHandle=frame outBuffer=16x8) "), std::string::npos) << l;
    }
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(count(kEis, "frame input image has non-zero reserved bytes"), 0u);
    // Exposure and the camera record's readout (no rolling-shutter time) in microseconds, zoom 1;
    // the input image at the application's size with plane 0's row stride and plane 1's column
    // stride; the output image at the stream size (1920 x 1080 here), its width and height as strides.
    EXPECT_NE(lineStarting(journal(kEis), "frame(in=1 out=2 ")
                  .find(" exp=100 readout=10 zoom=1.00 inSize=16x8 stride=24 scan=2 outStride=1920 outScan=1080 "),
              std::string::npos)
        << lineStarting(journal(kEis), "frame(in=1 out=2 ");
    EXPECT_EQ(calls[0], "frame(in=1 out=1 ts=1000");
    // The held frame with the new frame's samples; the output frame keeps the arriving id.
    EXPECT_EQ(calls[1], "frame(in=1 out=2 ts=1000");
    EXPECT_EQ(calls[2], "frame(in=2 out=3 ts=2000");
    // The input handle is the held frame's buffer (luma 10 i of frame i).
    EXPECT_EQ(handles, (std::vector<std::string>{"handleLuma=10", "handleLuma=10", "handleLuma=20"}));
    // The arriving frame's id; the engine's time, in microseconds, lies within the step's total.
    int engineUs = -1, totalUs = -1;
    const auto lines = deque.take();
    const std::string timing =
        lineStarting(NodeLogSwitch::messages(lines, "INFO", "ALGO_SUPEREIS"), "previewEIS Deque,index:3 ");
    ASSERT_EQ(std::sscanf(timing.c_str(), "previewEIS Deque,index:3    algoProcessTime:   %d    totalTime:    %d",
                          &engineUs, &totalUs),
              2)
        << timing;
    EXPECT_GE(engineUs, 20000);
    EXPECT_LE(engineUs, totalUs);
    EXPECT_EQ(linesAt(lines, "INFO", "previewEIS Deque, input idx:2, output idx:3***********"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "X m_processedFrame: 3"), 1u);
    // The same frame time: input and output change places, the engine is not called.
    PreviewTestFrame& same = frame(3, 9);
    void* in = same.data.inputImages[0].imageBuffer;
    void* out = same.data.outputImages[0].imageBuffer;
    LogCapture log;
    EXPECT_EQ(run(same), 0);
    EXPECT_EQ(same.data.inputImages[0].imageBuffer, out);
    EXPECT_EQ(same.data.outputImages[0].imageBuffer, in);
    EXPECT_EQ(count(kEis, "frame("), 3u);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS").back(),
              "The timestamp of the two frames is same 3000, superEIS bypass");
    EXPECT_EQ(stream.node->processedFrames(), 4u);
}

// The video node says so in each OIS sample's line (its element with OIS).
TEST_F(SuperEis, OisSampleLinesOfAVideoNode) {
    std::string text = fixtureText();
    const std::string end = "\"fullFrameSize\": [4000, 3000]}";
    text.insert(text.find(end, text.find("\"Defer\"")) + end.size() - 1, ", \"oisEnabled\": 1");
    writeConfig(text);
    auto* node = open("preview_video_supereis", 9);
    ASSERT_NE(node, nullptr);
    PreviewTestFrame& f = frame(1, 9);
    setOneOisSample(f, {5, 0xFFFF, 777});  // version 1.0.1: hall values unscaled
    LogCapture log;
    node->getEISAlgoMetaData(&f.data);
    const auto debug = NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_SUPEREIS");
    EXPECT_EQ(lineStarting(debug, "[isVideoMode: "),
              "[isVideoMode: 1] m_oisXShift[0]: oisHallX = 5.000000, oisHallY = -1.000000 m_oisTimestamp=:777");
}

TEST_F(SuperEis, MotionSamplesAreBoundedConvertedAndCorrected) {
    // Version 1.0.0: the hall values are scaled.
    std::string text = fixtureText();
    text.replace(text.find("1.0.1"), 5, "1.0.0");
    writeConfig(text);
    ASSERT_NE(open("preview_supereis", 9), nullptr);
    PreviewTestFrame& f = frame(1, 9);
    android::EisGyroBlob gyro = {};
    gyro.count = 150;
    gyro.frameTime = 5000;
    for (auto& s : gyro.samples) s = {0.5f, 0, 0, 0, 1000000};
    f.setTagBytes(0, "com.tavro.camera.gyro.value.gyrotoeis", &gyro, sizeof(gyro));
    android::EisOisBlob ois = {};
    ois.activeNum = 1;
    ois.samples[0] = {0xFFFF, 0x8001, 777};
    f.setTagBytes(0, "com.tavro.camera.ois.value.oistoeis", &ois, sizeof(ois));
    LogCapture log;
    run(f);
    // Both corrections' debug lines carry the name of the member that made them.
    const auto lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "  calculateTimeStamp()  before timeStamp 1000000, fabs(lagCoeffs[0]) = 0.500000"),
              120u);
    for (const LogLine& l : lines) {
        if (l.text.find("  calculateTimeStamp()  before timeStamp ") == std::string::npos) continue;
        EXPECT_EQ(l.priority, ANDROID_LOG_DEBUG) << l.text;
    }
    // Below a first coefficient of 1 the logged difference is 0.
    EXPECT_EQ(NodeLogSwitch::count(lines, "  hyperlapseCalculateTimeStamp()  after timeStamp 499900, exposureTime 100, "
                                          "lagCoeffs[5.00000000e-01, 0.00000000e+00, 0.00000000e+00, 1.00000000e+02], "
                                          "timeDiff 0"),
              120u);
    // lagCoeffs (0.5, 0, 0, 100), exposure 100 us: 100 + 0.5 x 100^3 earlier.
    EXPECT_EQ(lineStarting(journal(kEis), "imu("), "imu(type=1 count=120 x0=0.5 ts0=499900 exposure=100)");
    // 0xFFFF is -1: -1 / 3540 x 67 / 400 x 240; 0x8001 is -32767 (single precision, in that order).
    EXPECT_EQ(lineStarting(journal(kEis), "ois("),
              "ois(type=0 count=1 x0=-0.01136 y0=-372.09985 ts0=777 exposure=100)");

    // Dual OIS takes the place of OIS: X from the second value, Y from the first.
    PreviewTestFrame& g = frame(2, 9);
    android::EisDualOisBlob dual = {};
    dual.activeNum = 1;
    dual.samples[0] = {{10, 20, 0, 0, 0}, 0, 888};
    g.setTagBytes(0, "com.tavro.camera.dualois.value.oistoeis", &dual, sizeof(dual));
    g.setTagBytes(0, "com.tavro.camera.ois.value.oistoeis", &ois, sizeof(ois));
    run(g);
    EXPECT_EQ(lineStarting(journal(kEis), "dualOis("), "dualOis(type=0 count=1 X=20 Y=10 ts0=888 exposure=100)");
    EXPECT_EQ(count(kEis, "ois("), 1u);

    // Three samples reach the engine packed, five values each: X, Y, A, B, R of the last one.
    PreviewTestFrame& h = frame(3, 9);
    dual.activeNum = 3;
    dual.samples[1] = {{1, 2, 3, 4, 5}, 0, 889};
    dual.samples[2] = {{6, 7, 8, 9, 11}, 0, 890};
    h.setTagBytes(0, "com.tavro.camera.dualois.value.oistoeis", &dual, sizeof(dual));
    standin_journal_clear(kEis);
    run(h);
    EXPECT_EQ(lineStarting(journal(kEis), "dualOisLast("), "dualOisLast(X=7 Y=6 A=8 B=9 R=11 ts=890)");
}

TEST_F(SuperEis, ShortBlobsAreReadOnlyAsFarAsTheyReach) {
    // A blob that claims more samples than its bytes hold.
    std::vector<uint8_t> bytes(8 + 16 * 3, 0);
    const uint32_t claimed = 100;
    std::memcpy(bytes.data(), &claimed, 4);
    android::EisOisBlob ois;
    EXPECT_EQ(android::readEisOisBlob(bytes.data(), bytes.size(), &ois), 3u);
    android::EisDualOisBlob dual;
    EXPECT_EQ(android::readEisDualOisBlob(bytes.data(), bytes.size(), &dual), 1u);
    android::EisGyroBlob gyro;
    EXPECT_EQ(android::readEisGyroBlob(bytes.data(), 10, &gyro), 0u);
    // The record is zero past the blob's bytes, whatever it held before.
    std::memset(&ois, 0xAB, sizeof(ois));
    EXPECT_EQ(android::readEisOisBlob(bytes.data(), 2, &ois), 0u);
    EXPECT_EQ(ois.activeNum, 100u);
    EXPECT_EQ(ois.samples[0].timestamp, 0u);
    // Whole blobs that claim more than they can hold: cut to 100 samples.
    ois = {};
    ois.activeNum = 150;
    android::EisOisBlob oisOut;
    EXPECT_EQ(android::readEisOisBlob(&ois, sizeof(ois), &oisOut), 100u);
    dual = {};
    dual.activeNum = 150;
    android::EisDualOisBlob dualOut;
    EXPECT_EQ(android::readEisDualOisBlob(&dual, sizeof(dual), &dualOut), 100u);
    struct Hall {
        uint32_t word;
        int32_t value;
    } const halls[] = {{0, 0}, {0x7FFF, 32767}, {0x8000, 0}, {0x8001, -32767}, {0xFFFF, -1}};
    for (const Hall& h : halls) EXPECT_EQ(DIZSuperEISNode::convertComplement2Original(h.word), h.value) << h.word;
}

TEST_F(SuperEis, IspCropFollowsTheUserZoom) {
    // The application input of 1920 x 1080 against the full sensor frame of 4000 x 3000.
    PreviewTestFrame& init = frame(0, 9);
    init.data.streamGeometry[0] = 1920;
    init.data.streamGeometry[1] = 1080;
    ASSERT_NE(stream.open("preview_supereis", pipeline, &init.data), nullptr);
    struct Case {
        std::vector<int32_t> userCrop;
        const char* crop;
    } const cases[] = {
        {{0, 0, 4000, 3000}, "crop=0,375,4000,2250"},
        {{1000, 0, 4000, 3000}, "crop=667,750,2666,1500"},
        // A crop wider than its span zooms out: a side that would start before 0 starts at 0.
        {{-500, 0, 5000, 3000}, "crop=0,94,4000,2812"},
        {{-1000, 0, 6000, 3000}, "crop=0,0,4000,3000"},
        // No span, so no scale: the crop stays the full frame.
        {{0, 0, 0, 0}, "crop=0,0,4000,3000"},
        {{-500, 0, 1000, 3000}, "crop=0,0,4000,3000"},
    };
    // The lines of the crop: the IFE crop of the frame, the residual IPE crop, the user crop.
    const std::vector<std::vector<std::string>> lines = {
        {"m_userCrop: [0, 0, 4000, 3000], scale: 1.000000", "updated cropRegion: [0, 375, 4000, 2250], inputw: 1920, inputh: 1080"},
        {"m_userCrop: [1000, 0, 4000, 3000], scale: 0.666667",
         "updated cropRegion: [667, 750, 2666, 1500], inputw: 1920, inputh: 1080"},
        {"m_userCrop: [-500, 0, 5000, 3000], scale: 1.250000",
         "updated cropRegion: [0, 94, 4000, 2812], inputw: 1920, inputh: 1080"},
        {"m_userCrop: [-1000, 0, 6000, 3000], scale: 1.500000",
         "updated cropRegion: [0, 0, 4000, 3000], inputw: 1920, inputh: 1080"},
        {"m_userCrop: [0, 0, 0, 0], scale: 1.000000", "updated cropRegion: [0, 0, 4000, 3000], inputw: 1920, inputh: 1080"},
        {"m_userCrop: [-500, 0, 1000, 3000], scale: 1.000000",
         "updated cropRegion: [0, 0, 4000, 3000], inputw: 1920, inputh: 1080"},
    };
    const int32_t ife[4] = {10, 20, 300, 400};
    const int32_t ipe[4] = {5, 0, 90, 60};
    int i = 1;
    for (const Case& c : cases) {
        PreviewTestFrame& f = frame(i++, 9);
        f.setAndroidTag(0, ANDROID_SCALER_CROP_REGION, c.userCrop);
        f.setTagBytes(0, "org.quic.camera.ifecropinfo.AppliedCrop", ife, sizeof(ife));
        f.setTagBytes(0, "org.quic.camera.ifecropinfo.ResidualCrop", ipe, sizeof(ipe));
        LogCapture log;
        run(f);
        const auto got = log.take();
        const auto debug = NodeLogSwitch::messages(got, "DEBUG", "ALGO_SUPEREIS");
        // Scales: 300 / (300 + 2 x 10) and 90 / (90 + 2 x 5).
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "m_ifeCrop: [10, 20, 300, 400], ifeAppliedScaling: 0.937500"), 1);
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "m_ipeCrop: [5, 0, 90, 60], ipeAppliedScaling: 0.900000"), 1);
        const auto& want = lines[size_t(i - 2)];
        EXPECT_EQ(std::count(debug.begin(), debug.end(), want[0]), 1) << want[0];
        EXPECT_EQ(linesAt(got, "INFO", want[1]), 1u) << want[1];
    }
    const auto j = journal(kEis);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_NE(lineStarting(j, "frame(", k).find(cases[k].crop), std::string::npos) << lineStarting(j, "frame(", k);

    // Crop tags longer than 112 bytes: their first 112 bytes only; without a user crop the last
    // one stays.
    std::vector<int32_t> longCrop(32);
    for (int k = 0; k < 32; ++k) longCrop[size_t(k)] = 100 + k;
    PreviewTestFrame& longer = frame(i, 9);
    longer.setTagBytes(0, "org.quic.camera.ifecropinfo.AppliedCrop", longCrop.data(), 128);
    longer.setTagBytes(0, "org.quic.camera.ifecropinfo.ResidualCrop", longCrop.data(), 128);
    LogCapture log;
    stream.node->getEISAlgoMetaData(&longer.data);
    android::GT_RECT crop{};
    EXPECT_EQ(stream.node->calcISPCrop(0, 4000, 3000, &crop), 0);
    const auto debug = NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_SUPEREIS");
    EXPECT_NE(lineStarting(debug, "m_ifeCrop: [100, 101, 102, 103], "), "");
    EXPECT_NE(lineStarting(debug, "m_ipeCrop: [100, 101, 102, 103], "), "");
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "m_userCrop: [-500, 0, 1000, 3000], scale: 1.000000"), 1);
    // The member after the IFE crop (the active array) is still unset.
    EXPECT_EQ(stream.node->adjustRectangle(&longer.data), -1);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
              std::vector<std::string>{"Unable to get meta data for ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE"});
}

// The lines of the metadata read, single-camera path (mode word 9, preview): every tag present,
// then none; the OIS samples of the preview record.
TEST_F(SuperEis, MetadataLinesOfASingleCameraFrame) {
    auto* node = open("preview_supereis", 9);
    ASSERT_NE(node, nullptr);
    auto words = [](std::vector<int32_t> v) {
        std::vector<uint8_t> b(v.size() * 4);
        std::memcpy(b.data(), v.data(), b.size());
        return b;
    };
    PreviewTestFrame& f = frame(1, 9);
    const auto residual = words({7, 0, 0, 0});
    f.setTagBytes(0, "org.quic.camera.ifecropinfo.ResidualCrop", residual.data(), residual.size());
    const auto applied = words({1, 2, 3, 4});
    f.setTagBytes(0, "org.quic.camera.ifecropinfo.AppliedCrop", applied.data(), applied.size());
    f.setAndroidTag(0, ANDROID_SCALER_CROP_REGION, std::vector<int32_t>{0, 0, 16, 8});
    f.setAndroidTag(0, ANDROID_SENSOR_ROLLING_SHUTTER_SKEW, std::vector<int64_t>{5000000});
    const std::vector<uint8_t> aec(80, 0);
    f.setTagBytes(0, "com.qti.stats_control.aec_frame_control", aec.data(), aec.size());
    const auto faceRecord = words({0, 0, 2});
    f.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", faceRecord.data(), faceRecord.size());
    f.setAndroidTag(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, std::vector<int32_t>{0, 0, 3840, 2880});
    f.setAndroidTag(0, ANDROID_STATISTICS_FACE_RECTANGLES, std::vector<int32_t>{100, 100, 300, 300, 400, 400, 600, 600});
    setOneOisSample(f, {5, 0xFFFF, 777});  // version 1.0.1: hall values unscaled
    LogCapture log;
    node->getEISAlgoMetaData(&f.data);
    auto lines = log.take();
    auto debug = NodeLogSwitch::messages(lines, "DEBUG", "ALGO_SUPEREIS");
    // lagCoeffs (0.5, 0, 0, 100), exposure 100 us: the samples at 1000000 and 1000001 go down by 500100.
    for (const char* want :
         {"m_ipeCrop is:7", "m_userCrop success", "getEISAlgoMetaData m_exposureTime is:100",
          "get m_rollingShutterTime is:5000", "get AECTavroFrameControl sucess", " m_ifeCrop is:1 2 3 4",
          "OEMFDResults m_faceNum is:2", "m_activeArray success", "ANDROID_STATISTICS_FACE_RECTANGLES m_faceNum is:2",
          "m_faceRect success", "[previewEIS]diz gyro idx:0 x:0.100000 y:0.200000, z:0.300000, 499900",
          "[previewEIS]diz gyro idx:1 x:0.100000 y:0.200000, z:0.300000, 499901",
          "[isVideoMode: 0] m_oisXShift[0]: oisHallX = 5.000000, oisHallY = -1.000000 m_oisTimestamp=:777"})
        EXPECT_EQ(std::count(debug.begin(), debug.end(), want), 1) << want;
    EXPECT_EQ(NodeLogSwitch::count(lines, "m_userCrop fail"), 0u);
    EXPECT_EQ(node->frameTimestamp(), 1000u) << "the gyro blob's frame time";
    EXPECT_TRUE(node->oisSamplesUsed());
    // No sensor mode on this path: not a multi-exposure mode.
    EXPECT_FALSE(node->multiExposure());

    // Nothing but the gyro blob and the exposure; dual OIS.
    PreviewTestFrame& g = frame(2, 9);
    android::EisDualOisBlob dual = {};
    dual.activeNum = 1;
    dual.samples[0] = {{10, 20, 3, 4, 5}, 0, 888};
    g.setTagBytes(0, "com.tavro.camera.dualois.value.oistoeis", &dual, sizeof(dual));
    node->getEISAlgoMetaData(&g.data);
    EXPECT_EQ(node->frameTimestamp(), 2000u);
    lines = log.take();
    debug = NodeLogSwitch::messages(lines, "DEBUG", "ALGO_SUPEREIS");
    const auto errors = NodeLogSwitch::messages(lines, "ERROR", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "m_userCrop fail"), 1);
    for (const char* want : {"get ANDROID_STATISTICS_FACE_RECTANGLES failed",
                             "[previewEIS] m_dualOISShift[0]: X = 20.000000, Y = 10.000000, A = 3.000000, B = 4.000000, "
                             "R = 5.000000, Timestamp=:888"})
        EXPECT_EQ(std::count(debug.begin(), debug.end(), want), 1) << want;
    for (const char* absent : {"m_ipeCrop is:", "get m_rollingShutterTime", "get AECTavroFrameControl", "m_ifeCrop is:",
                               "OEMFDResults", "m_activeArray success", "m_faceRect success"})
        EXPECT_EQ(NodeLogSwitch::count(lines, absent), 0u) << absent;

    // A dual-OIS blob without samples.
    PreviewTestFrame& h = frame(3, 9);
    dual.activeNum = 0;
    h.setTagBytes(0, "com.tavro.camera.dualois.value.oistoeis", &dual, sizeof(dual));
    node->getEISAlgoMetaData(&h.data);
    const auto empty = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(empty.begin(), empty.end(), "m_dualOISData.activeNum is 0"), 1);

    // No gyro blob and no OIS blob: nothing is sent.
    standin_journal_clear(kEis);
    PreviewTestFrame& none = frame(4, 9, true, false);
    node->getEISAlgoMetaData(&none.data);
    const auto missing = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "get gyro failed"), 1);
    EXPECT_EQ(node->frameTimestamp(), 3000u) << "without a gyro blob the frame time stays";
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "get OIS failed."), 1);
    EXPECT_EQ(count(kEis, "imu("), 0u);
    EXPECT_EQ(count(kEis, "ois("), 0u);

    // One gyro sample is sent; an OIS blob without samples is not.
    PreviewTestFrame& one = frame(5, 9);
    android::EisGyroBlob single = {};
    single.count = 1;
    single.samples[0] = {0.5f, 0, 0, 0, 1000000};
    one.setTagBytes(0, "com.tavro.camera.gyro.value.gyrotoeis", &single, sizeof(single));
    const android::EisOisBlob ois = {};
    one.setTagBytes(0, "com.tavro.camera.ois.value.oistoeis", &ois, sizeof(ois));
    node->getEISAlgoMetaData(&one.data);
    EXPECT_EQ(node->frameTimestamp(), 0u) << "a blob's frame time of 0 counts too";
    const auto noOis = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(noOis.begin(), noOis.end(), "m_ois_data.activeNum is 0"), 1);
    EXPECT_EQ(lineStarting(journal(kEis), "imu("), "imu(type=1 count=1 x0=0.5 ts0=499900 exposure=100)");
    EXPECT_EQ(count(kEis, "ois("), 0u);

    // The face record's count stands when the rectangles hold that many faces (or when there are
    // no rectangles, which nothing then maps), and is cut to the rectangles given when it counts more.
    for (const auto& [counted, rectangles, kept] :
         {std::tuple<int32_t, bool, uint32_t>{1, true, 1}, {3, true, 2}, {2, false, 2}}) {
        PreviewTestFrame& faces = frame(6 + counted, 9);
        const auto record = words({0, 0, counted});
        faces.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", record.data(), record.size());
        faces.setAndroidTag(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, std::vector<int32_t>{0, 0, 3840, 2880});
        if (rectangles)
            faces.setAndroidTag(0, ANDROID_STATISTICS_FACE_RECTANGLES,
                                std::vector<int32_t>{100, 100, 300, 300, 400, 400, 600, 600});
        node->getEISAlgoMetaData(&faces.data);
        EXPECT_EQ(node->faceCount(), kept) << counted;
        if (!rectangles) EXPECT_EQ(node->adjustRectangle(&faces.data), -1);
    }
}

// A camera record whose readout is 0 takes no gyro samples.
TEST_F(SuperEis, AReadoutOfZeroSendsNoGyroSamples) {
    std::string text = fixtureText();
    const std::string readout = "\"Readout\": 10";
    text.replace(text.find(readout), readout.size(), "\"Readout\": 0");
    writeConfig(text);
    auto* node = open("preview_supereis", 9);
    ASSERT_NE(node, nullptr);
    standin_journal_clear(kEis);
    PreviewTestFrame& f = frame(1, 9);
    node->getEISAlgoMetaData(&f.data);
    EXPECT_EQ(count(kEis, "imu("), 0u);
}

// Video frames: without a hyperlapse engine (version 2) and without OIS, then with both.
TEST_F(SuperEis, MetadataLinesOfVideoFrames) {
    DIZJsonParser::setJsonValue("com.tavro.hyperlapse.video.version", "2");
    auto* node = open("preview_video_supereis", 9);
    ASSERT_NE(node, nullptr);
    PreviewTestFrame& f = frame(1, 9);
    LogCapture log;
    node->getEISAlgoMetaData(&f.data);
    const auto lines = log.take();
    const auto debug = NodeLogSwitch::messages(lines, "DEBUG", "ALGO_SUPEREIS");
    EXPECT_NE(lineStarting(debug, "[videoEIS]diz gyro idx:0 x:0.100000 y:0.200000, z:0.300000, "), "");
    EXPECT_NE(lineStarting(debug, "[videoEIS]diz gyro idx:1 x:0.100000 y:0.200000, z:0.300000, "), "");
    EXPECT_EQ(lineStarting(debug, "[previewEIS]diz gyro"), "");
    const auto errors = NodeLogSwitch::messages(lines, "ERROR", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "m_hyperlapseEngine is NULL, can not doHyperlapseAddImuSamples"), 1);
    const auto info = NodeLogSwitch::messages(lines, "INFO", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(info.begin(), info.end(), "m_useOisSamples is 0"), 1);
    stream.stop();

    // A video record with OIS: the dual-OIS samples' video line.
    std::string text = fixtureText();
    const std::string defer = "\"calibModle\": \"Defer\",";
    text.replace(text.find(defer), defer.size(), defer + " \"oisEnabled\": 1,");
    writeConfig(text);
    DIZJsonParser::clearJsonValues();  // with a hyperlapse engine
    node = open("preview_video_supereis", 9);
    ASSERT_NE(node, nullptr);
    // The configuration's summary line reports the record's OIS.
    EXPECT_EQ(countMessages(log.take(), "INFO",
                            [](const std::string& m) { return framedBy(m, "isvideo:1 camera", ", m_useOisSamples:1"); }),
              1u);
    PreviewTestFrame& g = frame(2, 9);
    android::EisDualOisBlob dual = {};
    dual.activeNum = 1;
    dual.samples[0] = {{10, 20, 3, 4, 5}, 0, 888};
    g.setTagBytes(0, "com.tavro.camera.dualois.value.oistoeis", &dual, sizeof(dual));
    node->getEISAlgoMetaData(&g.data);
    // The hyperlapse engine gets the gyro samples too (Defer has no lag).
    EXPECT_EQ(lineStarting(journal(kHyper), "imu("), "imu(count=2 ts0=1000000 exposure=100)");
    const auto video = NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(video.begin(), video.end(),
                         "[videoEIS] m_dualOISShift[0]: X = 20.000000, Y = 10.000000, A = 3.000000, B = 4.000000, "
                         "R = 5.000000, Timestamp=:888"),
              1);
}

// Mode word 0: the master pipeline, the sensor mode and the crops of the multi-camera path.
TEST_F(SuperEis, MetadataLinesOfAMultiCameraFrame) {
    // The third multi-camera record (camera 3) has a gravity lag of 40.
    std::string text = fixtureText();
    const std::string last = "\"oisEnabled\": 1}";
    text.replace(text.rfind(last), last.size(), "\"oisEnabled\": 1, \"gravityLagCoeffs\": [40, 0, 0, 0]}");
    writeConfig(text);
    auto* node = open("preview_supereis", 0);
    ASSERT_NE(node, nullptr);
    PreviewTestFrame& first = frame(1, 0);
    stream.node->doProcess(&first.data);
    ASSERT_TRUE(becomesReady(node));
    std::vector<uint8_t> regions(32, 0);
    const int32_t rects[8] = {1, 2, 3, 9, 4, 5, 6, 7};
    std::memcpy(regions.data(), rects, sizeof(rects));
    std::vector<uint8_t> residual(16, 0);
    residual[0] = 9;
    LogCapture log;
    std::vector<LogLine> lines;
    for (int n = 2; n <= 3; ++n) {
        PreviewTestFrame& f = frame(n, 0);
        f.data.physicCameraId = 1;
        f.setTag<int32_t>(0, "com.tavro.diz.sat.snapshot.master.pipeline", {2});
        f.setTag<int32_t>(0, "com.tavro.sensor.mode.list.result", {0, 0, 0, 3});
        f.setTagBytes(0, "com.qti.cropregions.crop_regions", regions.data(), regions.size());
        f.setTagBytes(0, "com.qti.cropregions.ChiNodeResidualCrop", residual.data(), residual.size());
        node->getEISAlgoMetaData(&f.data);
        const auto more = log.take();
        lines.insert(lines.end(), more.begin(), more.end());
    }
    const auto info = NodeLogSwitch::messages(lines, "INFO", "ALGO_SUPEREIS");
    const auto debug = NodeLogSwitch::messages(lines, "DEBUG", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(info.begin(), info.end(), "get master pipeline: 2"), 2);
    EXPECT_EQ(std::count(info.begin(), info.end(), "set source camera: 3"), 1);
    // The second frame: the source camera the first one set.
    EXPECT_EQ(std::count(debug.begin(), debug.end(),
                         "get master pipeline: 3, srcCamID: 3, m_lastSrcCamID: 3, m_cameraIndex 2, curSensorMode: 3 from "
                         "com.tavro.sensor.mode.list.result, cameraId: 1, inSensorZoomEnable: 0, mVhdrMultiExp: 1"),
              1);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "m_userCrop success"), 2);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "m_ipeCrop is:9"), 2);
    // The user crop is the second rectangle of the regions.
    android::GT_RECT crop{};
    EXPECT_EQ(node->calcISPCrop(0, 4000, 3000, &crop), 0);
    const auto cropDebug = NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(cropDebug.begin(), cropDebug.end(), "m_userCrop: [4, 5, 6, 7], scale: 0.428571"), 1);
    // Sensor mode 3 is multi-exposure: each gyro sample gets the lag.
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "add gyro lag offset 40"), 4);

    // No master pipeline and no sensor mode list: the camera id word.
    PreviewTestFrame& bare = frame(4, 0);
    bare.data.physicCameraId = 1;
    standin_journal_clear(kEis);
    node->getEISAlgoMetaData(&bare.data);
    // No record has camera 1: its gyro times stay as they came (record 0 reads them).
    EXPECT_EQ(lineStarting(journal(kEis), "imu("), "imu(type=1 count=2 x0=0.4 ts0=1000000 exposure=100)");
    const auto rest = log.take();
    const auto errors = NodeLogSwitch::messages(rest, "ERROR", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "get master pipeline null"), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "m_userCrop fail"), 1);
    const auto restDebug = NodeLogSwitch::messages(rest, "DEBUG", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(restDebug.begin(), restDebug.end(), "com.tavro.sensor.mode.list is null or cameraId is 1"), 1);

    // The sensor mode is read only at an index inside the list: camera index 3 beyond three
    // entries has none; camera index 0 takes the first entry.
    PreviewTestFrame& shortList = frame(5, 0);
    shortList.data.physicCameraId = 1;
    shortList.setTag<int32_t>(0, "com.tavro.diz.sat.snapshot.master.pipeline", {2});
    shortList.setTag<int32_t>(0, "com.tavro.sensor.mode.list.result", {3, 3, 3});
    node->getEISAlgoMetaData(&shortList.data);
    const auto beyond = NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(beyond.begin(), beyond.end(), "com.tavro.sensor.mode.list is null or cameraId is 3"), 1);
    // A list entry below 0 is a sensor mode still (no zoom, no multi-exposure), not a missing list.
    PreviewTestFrame& negative = frame(7, 0);
    negative.data.physicCameraId = 1;
    negative.setTag<int32_t>(0, "com.tavro.diz.sat.snapshot.master.pipeline", {1});
    negative.setTag<int32_t>(0, "com.tavro.sensor.mode.list.result", {-1});
    node->getEISAlgoMetaData(&negative.data);
    const auto belowZero = log.take();
    EXPECT_EQ(NodeLogSwitch::count(belowZero, "com.tavro.sensor.mode.list is null"), 0u);
    EXPECT_NE(lineStarting(NodeLogSwitch::messages(belowZero, "DEBUG", "ALGO_SUPEREIS"), "get master pipeline: 0, srcCamID: 0, ")
                  .find(", curSensorMode: -1 from com.tavro.sensor.mode.list.result, cameraId: 1, inSensorZoomEnable: 0, mVhdrMultiExp: 0"),
              std::string::npos);
    PreviewTestFrame& firstEntry = frame(6, 0);
    firstEntry.data.physicCameraId = 1;
    firstEntry.setTag<int32_t>(0, "com.tavro.diz.sat.snapshot.master.pipeline", {1});
    firstEntry.setTag<int32_t>(0, "com.tavro.sensor.mode.list", {3});
    node->getEISAlgoMetaData(&firstEntry.data);
    const auto atZero = NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_SUPEREIS");
    EXPECT_NE(lineStarting(atZero, "get master pipeline: 0, srcCamID: 0, ")
                  .find(", curSensorMode: 3 from com.tavro.sensor.mode.list, cameraId: 1, inSensorZoomEnable: 0, mVhdrMultiExp: 1"),
              std::string::npos)
        << lineStarting(atZero, "get master pipeline: 0, srcCamID: 0, ");
}

// Multi-exposure sensor mode 3 on camera 3: the gravity lag is added when its magnitude is above
// 1 and the frame's exposure control (float at byte 76) is absent or non-zero.
TEST_F(SuperEis, TheGravityLagNeedsMoreThanOneAndAnExposingFrame) {
    const std::vector<uint8_t> still(80, 0);
    std::vector<uint8_t> exposing(80, 0);
    const float on = 1.0f;
    std::memcpy(exposing.data() + 76, &on, sizeof(on));
    // Zero at byte 76, non-zero bytes right after it.
    std::vector<uint8_t> stillThenMore(84, 0);
    std::memcpy(stillThenMore.data() + 80, &on, sizeof(on));
    struct Case {
        int lag;
        const std::vector<uint8_t>* control;  // null: no tag
        int lines;                            // gyro samples that get the lag
        int32_t sensorMode = 3;               // 3 is multi-exposure, 0 is not
    } const cases[] = {
        {40, nullptr, 2}, {2, nullptr, 2}, {1, nullptr, 0}, {-1, nullptr, 0}, {-2, nullptr, 2},
        {40, &still, 0},  {40, &exposing, 2}, {40, &stillThenMore, 0}, {40, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lag) + " mode " + std::to_string(c.sensorMode) +
                     (c.control == &exposing ? " exposing" : c.control == &still ? " still"
                                                           : c.control != nullptr ? " still, more after" : ""));
        std::string text = fixtureText();
        const std::string last = "\"oisEnabled\": 1}";
        text.replace(text.rfind(last), last.size(),
                     "\"oisEnabled\": 1, \"gravityLagCoeffs\": [" + std::to_string(c.lag) + ", 0, 0, 0]}");
        writeConfig(text);
        auto* node = open("preview_supereis", 0);
        ASSERT_NE(node, nullptr);
        PreviewTestFrame& first = frame(1, 0);
        stream.node->doProcess(&first.data);
        ASSERT_TRUE(becomesReady(node));
        // A frame with the control, then one without: the second never sees the first's control.
        for (const std::vector<uint8_t>* control : {c.control, static_cast<const std::vector<uint8_t>*>(nullptr)}) {
            PreviewTestFrame& f = frame(2, 0);
            f.setTag<int32_t>(0, "com.tavro.diz.sat.snapshot.master.pipeline", {2});
            f.setTag<int32_t>(0, "com.tavro.sensor.mode.list.result", {0, 0, 0, c.sensorMode});
            if (control != nullptr) f.setTagBytes(0, "com.qti.stats_control.aec_frame_control", control->data(), control->size());
            android::EisOisBlob ois = {};
            ois.activeNum = 1;
            ois.samples[0] = {5, 6, 777};
            f.setTagBytes(0, "com.tavro.camera.ois.value.oistoeis", &ois, sizeof(ois));
            standin_journal_clear(kEis);
            LogCapture log;
            node->getEISAlgoMetaData(&f.data);
            const auto debug = NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_SUPEREIS");
            const int want =
                control != nullptr ? c.lines : (c.sensorMode == 3 && (c.lag > 1 || c.lag < -1) ? 2 : 0);
            EXPECT_EQ(std::count(debug.begin(), debug.end(), "add gyro lag offset " + std::to_string(c.lag)), want)
                << (control != nullptr ? "with control" : "without control");
            // The lag moves the gyro samples (camera 3 has no lag coefficients) and the OIS samples.
            const long long lag = want != 0 ? c.lag : 0;
            EXPECT_NE(lineStarting(journal(kEis), "imu(").find(" ts0=" + std::to_string(1000000 + lag) + " "),
                      std::string::npos)
                << lineStarting(journal(kEis), "imu(");
            EXPECT_NE(lineStarting(journal(kEis), "ois(").find(" ts0=" + std::to_string(777 + lag) + " "), std::string::npos)
                << lineStarting(journal(kEis), "ois(");
        }
        stream.stop();
    }
}

// Active array 3840 x 2880, application input 960 x 541, stream 1920 x 1080: into the engine
// the faces scale by 0.25 and move up by (720 - 541) / 2 = 89; back out they scale by 1 / 0.5
// after moving down by (1440 - 1080) / 2 = 180. The stand-in engine moves a rectangle by (7, -3).
TEST_F(SuperEis, FaceRectanglesMapThroughTheEngineIntoTheFrame) {
    PreviewTestFrame& init = frame(0, 9);
    init.data.streamGeometry[0] = 960;
    init.data.streamGeometry[1] = 541;
    auto* node = stream.open("preview_supereis", pipeline, &init.data);
    ASSERT_NE(node, nullptr);
    root->writeControl(kEis, R"({"rect_dx": 7, "rect_dy": -3})");
    auto faceFrame = [&](int i, const std::vector<int32_t>& active, const std::vector<int32_t>& faces) -> PreviewTestFrame& {
        PreviewTestFrame& f = frame(i, 9);
        if (!active.empty()) f.setAndroidTag(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active);
        if (!faces.empty()) f.setAndroidTag(0, ANDROID_STATISTICS_FACE_RECTANGLES, faces);
        node->getEISAlgoMetaData(&f.data);
        return f;
    };
    auto written = [](PreviewTestFrame& f) {
        void* v = nullptr;
        size_t n = 0;
        if (android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, ANDROID_STATISTICS_FACE_RECTANGLES, &v,
                                              &n) != 0 || v == nullptr)
            return std::vector<int32_t>{};
        return std::vector<int32_t>(static_cast<int32_t*>(v), static_cast<int32_t*>(v) + n);
    };
    const std::vector<int32_t> active = {0, 0, 3840, 2880};
    const std::vector<int32_t> faceA = {1001, 803, 1602, 1407};
    const std::vector<int32_t> faceB = {2000, 2000, 2399, 2599};
    LogCapture log;

    // Without the active array nothing is written.
    PreviewTestFrame& bare = faceFrame(1, {}, faceA);
    log.take();
    EXPECT_EQ(node->adjustRectangle(&bare.data), -1);
    EXPECT_EQ(written(bare), faceA);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
              std::vector<std::string>{"Unable to get meta data for ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE"});

    // Two faces: each through the engine, both written back.
    std::vector<int32_t> two = faceA;
    two.insert(two.end(), faceB.begin(), faceB.end());
    PreviewTestFrame& pair = faceFrame(2, active, two);
    standin_journal_clear(kEis);
    EXPECT_EQ(node->adjustRectangle(&pair.data), 0);
    std::vector<std::string> asked;
    for (const std::string& l : journal(kEis))
        if (l.rfind("adjusted(", 0) == 0) asked.push_back(l);
    EXPECT_EQ(asked, (std::vector<std::string>{"adjusted(250,111,151,152 arg=0)", "adjusted(500,411,100,150 arg=0)"}));
    EXPECT_EQ(written(pair), (std::vector<int32_t>{514, 576, 814, 878, 1014, 1176, 1212, 1474}));
    // The same faces with no record, or one without input images, to write into: refused.
    android::AlgoPreviewProcessData noImages;
    EXPECT_EQ(node->adjustRectangle(&noImages), -1);
    EXPECT_EQ(node->adjustRectangle(nullptr), -1);

    // Twelve faces: the first ten.
    std::vector<int32_t> twelve;
    for (int k = 0; k < 12; ++k) twelve.insert(twelve.end(), faceA.begin(), faceA.end());
    PreviewTestFrame& many = faceFrame(3, active, twelve);
    standin_journal_clear(kEis);
    EXPECT_EQ(node->adjustRectangle(&many.data), 0);
    EXPECT_EQ(count(kEis, "adjusted("), 10u);
    const std::vector<int32_t> tenFaces = written(many);
    ASSERT_EQ(tenFaces.size(), 40u);
    EXPECT_EQ(std::vector<int32_t>(tenFaces.end() - 4, tenFaces.end()), (std::vector<int32_t>{514, 576, 814, 878}));

    // One face.
    PreviewTestFrame& single = faceFrame(9, active, faceA);
    standin_journal_clear(kEis);
    EXPECT_EQ(node->adjustRectangle(&single.data), 0);
    EXPECT_EQ(count(kEis, "adjusted(250,111,151,152 arg=0)"), 1u);
    EXPECT_EQ(written(single), (std::vector<int32_t>{514, 576, 814, 878}));
    // An engine that leaves the output rectangle: the face comes back from the zeroed one.
    root->writeControl(kEis, R"({"rect_dx": 7, "rect_dy": -3, "rect_status": -1})");
    EXPECT_EQ(node->adjustRectangle(&single.data), 0);
    EXPECT_EQ(written(single), (std::vector<int32_t>{0, 360, -2, 358}));
    root->writeControl(kEis, R"({"rect_dx": 7, "rect_dy": -3})");

    // Fewer than four values: no face, nothing asked or written.
    PreviewTestFrame& none = faceFrame(4, active, {5, 5, 9});
    standin_journal_clear(kEis);
    EXPECT_EQ(node->faceCount(), 0u);
    EXPECT_EQ(node->adjustRectangle(&none.data), 0);
    EXPECT_EQ(count(kEis, "adjusted("), 0u);
    EXPECT_EQ(written(none), (std::vector<int32_t>{5, 5, 9}));

    // An active array without a width, or without a height.
    for (const std::vector<int32_t>& size : {std::vector<int32_t>{0, 0, 0, 2880}, std::vector<int32_t>{0, 0, 3840, 0}}) {
        PreviewTestFrame& flat = faceFrame(5, size, {0, 0, 0, 0});
        log.take();
        EXPECT_EQ(node->adjustRectangle(&flat.data), -1);
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
                  std::vector<std::string>{"active Array Size is 0!"});
    }

    // Only the first face is checked against the active array; one outside clears the face data.
    struct Check {
        const char* name;
        std::vector<int32_t> faces;
        uint32_t kept;
    } const checks[] = {
        {"right on the edge", {0, 0, 3840, 2880}, 1},
        {"right one beyond", {0, 0, 3841, 2880}, 0},
        {"left one beyond", {3841, 0, 3841, 10}, 0},
        {"top one beyond", {0, 2881, 10, 2881}, 0},
        {"bottom one beyond", {0, 0, 10, 2881}, 0},
        {"second face beyond", {0, 0, 10, 10, 5000, 5000, 5001, 5001}, 2},
        {"left and top on the edge", {3840, 2880, 3840, 2880}, 1},
        {"left alone beyond", {3841, 0, 10, 10}, 0},
        {"top alone beyond", {0, 2881, 10, 10}, 0},
    };
    // The frame step maps the arriving frame's faces into the record that leaves.
    PreviewTestFrame& held = frame(20, 9);
    EXPECT_EQ(run(held), -1024);
    PreviewTestFrame& arriving = frame(21, 9);
    arriving.setAndroidTag(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active);
    arriving.setAndroidTag(0, ANDROID_STATISTICS_FACE_RECTANGLES, two);
    EXPECT_EQ(run(arriving), 0);
    EXPECT_EQ(arriving.data.inputImages[0].frameId, 20);
    EXPECT_EQ(written(arriving), (std::vector<int32_t>{514, 576, 814, 878, 1014, 1176, 1212, 1474}));

    int i = 6;
    for (const Check& c : checks) {
        log.take();
        PreviewTestFrame& f = faceFrame(i++, active, c.faces);
        EXPECT_EQ(node->faceCount(), c.kept) << c.name;
        const std::vector<std::string> warnings = NodeLogSwitch::messages(log.take(), "WARN", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "m_faceRect error, clear!"), c.kept == 0 ? 1 : 0)
            << c.name;
        if (c.kept == 0) {
            EXPECT_EQ(node->adjustRectangle(&f.data), -1) << c.name;
            EXPECT_EQ(NodeLogSwitch::messages(log.take(), "INFO", "ALGO_SUPEREIS"),
                      std::vector<std::string>{"Unable to get meta data for ANDROID_STATISTICS_FACE_RECTANGLES"})
                << c.name;
            EXPECT_EQ(written(f), c.faces) << c.name;
        }
    }
}

// The frame travels: its number, identity, the four words after it, the first image entries,
// the static metadata, the pointer vector, the surface block, the keep word and the parameters.
TEST_F(SuperEis, RecordExchangeCarriesTheFrameAndLeavesTheRest) {
    auto record = [](int k) {
        auto r = std::make_unique<android::AlgoPreviewProcessData>();
        r->frameNumber = k;
        r->identity = 100 + k;
        r->streamKind = 200 + k;
        r->cameraId = 300 + k;
        r->logicCameraId = 400 + k;
        r->physicCameraId = 500 + k;
        for (auto* v : {&r->extraImages, &r->inputImages, &r->outputImages}) {
            v->assign(1, image_info_t{});
            (*v)[0].frameId = 10 * k + int64_t(v == &r->extraImages ? 1 : v == &r->inputImages ? 2 : 3);
            (*v)[0].params.resize(size_t(k));
        }
        r->metadata = reinterpret_cast<camera_metadata*>(uintptr_t(0x1000 * k));
        r->vendorTagMap = reinterpret_cast<android::DIZVendorTagMap*>(uintptr_t(0x2000 * k));
        r->values128.assign(size_t(k), 7);
        r->reserved200 = 1000 + k;
        r->passedFrameMarker = k - 1;
        r->outputBufferSupplier = reinterpret_cast<void*>(uintptr_t(0x3000 * k));
        r->windowBuff = reinterpret_cast<void*>(uintptr_t(0x4000 * k));
        r->outputTimeStamp = 600 + k;
        r->streamGeometry[0] = 700 + k;
        r->dropOutput = k;
        r->carryWord = 800 + k;
        r->teleEisWord = k;
        r->secondTimeStamp = 900 + k;
        r->keepWord = k;
        return r;
    };
    for (bool withOutput : {true, false}) {
        SCOPED_TRACE(withOutput);
        auto a = record(1);
        auto b = record(2);
        ASSERT_TRUE(DIZSuperEISNode::swapAlgoPreviewProcessData(a.get(), b.get(), withOutput));
        EXPECT_EQ(a->frameNumber, 2);
        EXPECT_EQ(a->identity, 102);
        EXPECT_EQ(a->streamKind, 202);
        EXPECT_EQ(a->cameraId, 302);
        EXPECT_EQ(a->logicCameraId, 402);
        EXPECT_EQ(a->physicCameraId, 502);
        EXPECT_EQ(a->extraImages[0].frameId, 21);
        EXPECT_EQ(a->inputImages[0].frameId, 22);
        EXPECT_EQ(a->inputImages[0].params.size(), 2u) << "entries change places whole";
        EXPECT_EQ(a->outputImages[0].frameId, withOutput ? 23 : 13);
        EXPECT_EQ(a->metadata, reinterpret_cast<camera_metadata*>(0x2000));
        EXPECT_EQ(a->values128.size(), 2u);
        EXPECT_EQ(a->outputBufferSupplier, reinterpret_cast<void*>(0x6000));
        EXPECT_EQ(a->windowBuff, reinterpret_cast<void*>(0x8000));
        EXPECT_EQ(a->outputTimeStamp, 602);
        EXPECT_EQ(a->reserved200, 1002) << "the whole surface block travels";
        EXPECT_EQ(a->passedFrameMarker, 1);
        EXPECT_EQ(a->keepWord, 2);
        EXPECT_EQ(b->frameNumber, 1);
        EXPECT_EQ(b->inputImages[0].frameId, 12);
        // What stays with its record.
        EXPECT_EQ(a->vendorTagMap, reinterpret_cast<android::DIZVendorTagMap*>(0x2000));
        EXPECT_EQ(a->streamGeometry[0], 701);
        EXPECT_EQ(a->dropOutput, 1);
        EXPECT_EQ(a->carryWord, 801);
        EXPECT_EQ(a->teleEisWord, 1);
        EXPECT_EQ(a->secondTimeStamp, 901);
    }
    // Outputs asked for but one record has none: the rest is exchanged, the outputs stay.
    {
        auto a = record(1);
        auto b = record(2);
        b->outputImages.clear();
        ASSERT_TRUE(DIZSuperEISNode::swapAlgoPreviewProcessData(a.get(), b.get(), true));
        EXPECT_EQ(a->inputImages[0].frameId, 22);
        EXPECT_EQ(a->outputImages[0].frameId, 13);
        EXPECT_TRUE(b->outputImages.empty());
    }
    // A record without the entry an exchange needs: nothing moves.
    auto a = record(1);
    auto b = record(2);
    b->inputImages.clear();
    EXPECT_FALSE(DIZSuperEISNode::swapAlgoPreviewProcessData(a.get(), b.get(), true));
    EXPECT_EQ(a->frameNumber, 1);
    EXPECT_EQ(b->frameNumber, 2);
}

TEST_F(SuperEis, EnableTestResetsAfterAPauseAndFollowsQuickVideoEis) {
    auto* node = open("preview_supereis", 9);
    ASSERT_NE(node, nullptr);
    // The direct path (mode words 9 and 10): a frame time 300001 or more past the last test's
    // resets the engine, in preview.
    struct Pause {
        int32_t mode;
        uint64_t frameTime;
        size_t resets;
    } const pauses[] = {
        {9, 300001, 1},         // 300001 past the 0 that initialisation leaves
        {10, 0, 1},             // back to 0: no pause
        {10, 300000, 1},        // 300000 past 0
        {9, 600001, 2},         // 300001 past 300000
        {10, 600001, 2},        // no time passed
        {9, 1000001, 3},        // 400000 past
    };
    const size_t before = count(kEis, "reset()");
    PreviewTestFrame& f = frame(1, 9);
    for (const Pause& p : pauses) {
        f.data.streamKind = p.mode;
        node->setFrameTimestamp(p.frameTime);
        EXPECT_TRUE(node->getEnable(&f.data)) << p.frameTime;
        EXPECT_EQ(count(kEis, "reset()") - before, p.resets) << p.frameTime;
    }
    node->setEnable(false);
    EXPECT_FALSE(node->getEnable(&f.data)) << "the base decision";
    node->setEnable(true);

    // Elsewhere "quick_video_eis" decides: 1 runs the node, anything else runs it only while the
    // quick crop is active; an absent one records a request (the next frame step ramps the crop).
    auto quick = [&](const char* value) {
        PreviewTestFrame& q = frame(2, 0);
        if (value != nullptr) q.setParam("quick_video_eis", value);
        return node->getEnable(&q.data);
    };
    EXPECT_FALSE(quick("2"));
    EXPECT_TRUE(quick("1"));
    EXPECT_FALSE(quick(nullptr)) << "requested, not yet active";
    PreviewTestFrame& ramp = frame(3, 0);
    ramp.setParam("quick_video_eis", "1");
    EXPECT_EQ(run(ramp), -1024) << "the first preview frame is held";
    EXPECT_EQ(count(kEis, "crop("), 1u);
    EXPECT_TRUE(quick("2")) << "active";
    EXPECT_TRUE(quick("0"));
    node->setEnable(false);
    EXPECT_FALSE(quick("1")) << "the base decision first";
    node->setEnable(true);
    // The direct path clears the request and the active crop.
    f.data.streamKind = 9;
    EXPECT_TRUE(node->getEnable(&f.data));
    EXPECT_FALSE(quick("2"));
}

TEST_F(SuperEis, QuickCropRampsOnTheEasingAndTheStabilityTagCountsTheRing) {
    // Crop factors that differ, so each axis of the ramp shows (the SAT section's first element
    // gives the global part).
    std::string text = fixtureText();
    const size_t at = text.find(R"("cropFactor": [1.2, 1.2])", text.find(R"("SAT_EIS")"));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(R"("cropFactor": [1.2, 1.2])"), R"("cropFactor": [1.2, 1.1])");
    writeConfig(text);
    auto* node = open("preview_supereis", 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(stream.node->doProcess(&frame(1, 0).data), -22);
    ASSERT_TRUE(becomesReady(node));
    // An absent "quick_video_eis" records the request (the frame passes the node); no ramp has
    // finished yet, so nothing is reset ...
    const size_t initialResets = count(kEis, "reset()");
    PreviewTestFrame& request = frame(2, 0);
    run(request);
    EXPECT_EQ(count(kEis, "reset()"), initialResets);
    // ... and "quick_video_eis" 1 ramps the crop from 1.0 to the configured (1.2, 1.1) in ten eased steps.
    std::vector<camera_metadata*> metas;
    LogCapture ramp;
    for (int i = 3; i <= 30; ++i) {
        PreviewTestFrame& f = frame(i, 0);
        f.setParam("quick_video_eis", "1");
        // Moving: a largest magnitude above 0.01, on each of the three axes in turn.
        std::vector<float> gyro(3, 0.0f);
        gyro[size_t(i % 3)] = i >= 14 ? -0.0101f : 0.01f;
        f.setTag(0, "com.tavro.gyro.data", gyro);
        metas.push_back(f.data.inputImages[0].metadata);
        run(f);
    }
    auto cropLines = [] {
        std::vector<std::string> crops;
        for (const std::string& l : journal(kEis))
            if (l.rfind("crop(", 0) == 0) crops.push_back(l);
        return crops;
    };
    {
        // The stability test of frames 13 to 30: the largest magnitude, then the ring's verdict.
        const auto debug = NodeLogSwitch::messages(ramp.take(), "DEBUG", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "maxGyro: 0.010000"), 1);
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "maxGyro: 0.010100"), 17);
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "isStable: 1"), 16);
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "isStable: 0"), 2);
    }
    const std::vector<std::string> crops = cropLines();
    ASSERT_GE(crops.size(), 11u);
    EXPECT_EQ(crops[0], "crop(1.0704,1.0352)");
    EXPECT_EQ(crops[1], "crop(1.1060,1.0530)");
    EXPECT_EQ(crops[9], "crop(1.1995,1.0997)");
    EXPECT_EQ(crops[10], "crop(1.2000,1.1000)");
    // From the eleventh frame on the stability test runs: frames 14 on move; the ring of twenty
    // holds fifteen moving frames at frame 28 (still stable) and sixteen at frame 29.
    auto stable = [&](int frameNumber) {
        void* v = nullptr;
        if (android::DIZMetadata::getMetadata(metas[size_t(frameNumber - 3)], frames.back()->data.vendorTagMap,
                                              "com.tavro.tele.eis.active", &v) != 0 || v == nullptr)
            return -1;
        return int(*static_cast<uint8_t*>(v));
    };
    // "quick_video_eis" 0 again: ten eased steps back down to the crop value, then the next
    // enable test resets the engine.
    const size_t rampUp = crops.size();
    const size_t resets = count(kEis, "reset()");
    LogCapture down_;
    for (int i = 31; i <= 40; ++i) {
        PreviewTestFrame& f = frame(i, 0);
        // Odd frames carry a gyro tag of two values only, which is no gyro value either.
        if (i % 2 != 0) f.setTag(0, "com.tavro.gyro.data", std::vector<float>{0.0f, 0.0f});
        run(f);
    }
    {
        // Frames 31 to 39 still take the stability test, without a whole gyro tag: each counts as
        // 1.0, a moving frame, so the ring stays unstable.
        const auto lines = down_.take();
        const auto warnings = NodeLogSwitch::messages(lines, "WARN", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "com.tavro.gyro.data is null"), 9);
        const auto debug = NodeLogSwitch::messages(lines, "DEBUG", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "isStable: 0"), 9);
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "isStable: 1"), 0);
    }
    const std::vector<std::string> down = cropLines();
    ASSERT_EQ(down.size(), rampUp + 10);
    EXPECT_EQ(down[rampUp], "crop(1.1296,1.0648)");
    EXPECT_EQ(down.back(), "crop(1.0005,1.0003)");
    EXPECT_EQ(count(kEis, "reset()"), resets);
    EXPECT_FALSE(node->getEnable(&frame(41, 0).data));
    EXPECT_EQ(count(kEis, "reset()"), resets + 1) << "the ramp is done";
    EXPECT_EQ(stable(12), -1) << "no stability test while the ramp is requested";
    EXPECT_EQ(stable(13), 1);
    EXPECT_EQ(stable(28), 1);
    EXPECT_EQ(stable(29), 0);
    // That enable test also recorded a new request: the next ramp starts again from the first step.
    for (int i = 42; i <= 52; ++i) {
        PreviewTestFrame& f = frame(i, 0);
        f.setParam("quick_video_eis", "1");
        run(f);
    }
    const std::vector<std::string> again = cropLines();
    ASSERT_EQ(again.size(), down.size() + 11);
    EXPECT_EQ(again[down.size()], "crop(1.0704,1.0352)");
    EXPECT_EQ(again[down.size() + 9], "crop(1.1995,1.0997)");
    EXPECT_EQ(again.back(), "crop(1.2000,1.1000)");
}

TEST_F(SuperEis, DumpWriterGathersLinesAndWritesThemAtTheEnd) {
    auto* dump = new android::DIZSuperEISDump();
    android::EIS_CFG cfg{};
    cfg.flags = 0x1D2;
    LogCapture names;
    const size_t heldBytes = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).bytes;
    ASSERT_EQ(dump->initDumpFiles(&cfg), 0);
    // Texts of 20 MiB, 2 MiB and 6 MiB in the host's tracked memory.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).bytes - heldBytes, size_t(20971520 + 2097152 + 6291456));
    const auto nameLines = NodeLogSwitch::messages(names.take(), "INFO", "ALGO_SUPEREIS");
    float xyz[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    unsigned long long ts[2] = {1000000000ULL, 1005000000ULL};
    EXPECT_EQ(dump->dumpIMUSamples(2, xyz, ts, 0), 0);
    const std::string gyro = dump->gyroText();
    const std::string header =
        "TimeStamp , RotateX , RotateY , RotateZ , AccelX , AccelY , AccelZ , MagnetX , MagnetY , MagnetZ , FSYNC \n";
    EXPECT_EQ(gyro, header +
                        "1000.000000, 0.100000, 0.200000, 0.300000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, "
                        "0.000000, 0\n"
                        "1005.000000, 0.400000, 0.500000, 0.600000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, "
                        "0.000000, 0\n");
    android::EIS_IMAGE_FRAME frame{};
    frame.timeStamp = 2000000;
    frame.exposureTime = 33000;
    frame.ispCrop = {1, 2, 3, 4};
    frame.zoomFactor = 1.5f;
    EXPECT_EQ(dump->dumpFrameSample(&frame, 7), 0);
    const std::string frameLine = "7, 2.000000, 0.033000, 0.000000, 1.500000, 1, 2, 3, 4\n";
    EXPECT_EQ(std::string(dump->frameText()),
              "FrameID , TimeStamp , Exposure Time , Readout Time , Zoom Factor , ISPCropX , ISPCropY , ISPCropW , "
              "ISPCropH \n" + frameLine);
    // A full text keeps what fits and reports the overflow once.
    dump->limitTexts(gyro.size() + 10, 2097152, 6291456);
    LogCapture log;
    EXPECT_EQ(dump->dumpIMUSamples(2, xyz, ts, 0), 0);
    EXPECT_EQ(std::string(dump->gyroText()), gyro);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
              std::vector<std::string>{"gyro buffer overflow ***************************"});
    // A line goes in only with room for its terminating zero too.
    const std::string frameBefore = dump->frameText();
    dump->limitTexts(gyro.size() + 10, frameBefore.size() + frameLine.size(), 6291456);
    EXPECT_EQ(dump->dumpFrameSample(&frame, 7), 0);
    EXPECT_EQ(std::string(dump->frameText()), frameBefore);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
              std::vector<std::string>{"frame buffer overflow ***************************"});
    dump->limitTexts(gyro.size() + 10, frameBefore.size() + frameLine.size() + 1, 6291456);
    EXPECT_EQ(dump->dumpFrameSample(&frame, 7), 0);
    EXPECT_EQ(std::string(dump->frameText()), frameBefore + frameLine);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"), std::vector<std::string>{});
    // An OIS text with no room past its header refuses both kinds of sample.
    dump->limitTexts(gyro.size() + 10, 2097152, std::strlen("TimeStamp , ShiftX , ShiftY \n"));
    float shift[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(dump->dumpOISSamples(1, shift, shift + 1, ts), 0);
    EXPECT_EQ(dump->dumpDualOISSamples(1, shift, ts), 0);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
              std::vector<std::string>(2, "OIS buffer overflow ***************************"));
    const std::string frameText = dump->frameText();
    const std::string oisText = dump->oisText();
    dump->closeDumpFiles();
    dump->closeDumpFiles();
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
              std::vector<std::string>{"DUMP file save failed in EngDestroy!"});
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).bytes, heldBytes);
    EXPECT_EQ(dump->dumpOISSamples(0, nullptr, nullptr, nullptr), -1);
    delete dump;
    // The gyro file holds its text and the zero after it.
    std::vector<std::string> files;
    const std::string folder = root->path() + "/data/vendor/camera_dump";
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 9 && name.compare(name.size() - 9, 9, "_gyro.txt") == 0) files.push_back(folder + "/" + name);
        }
        closedir(d);
    }
    ASSERT_EQ(files.size(), 1u);
    // The gyro and frame files end with a zero byte, the OIS file with its text.
    const std::string stem = files[0].substr(0, files[0].size() - 9);
    // The three names, each after the flags in hexadecimal.
    const std::string base = stem.substr(stem.rfind('/') + 1);
    EXPECT_TRUE(base.size() > 3 && base.rfind("VID", 0) == 0) << "VID and the time text: " << base;
    for (const auto& [head, kind] : {std::pair<const char*, const char*>{"1D2 filenameGyro: ", "_gyro.txt"},
                                     {"1D2 filenameFram: ", "_frame.txt"},
                                     {"1D2 filenameOIS: ", "_ois.txt"}}) {
        const std::string tail = "/" + base + kind;
        const std::string line = lineStarting(nameLines, head);
        EXPECT_TRUE(line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            << line << " / " << tail;
    }
    const std::pair<const char*, size_t> sizes[] = {
        {"_gyro.txt", gyro.size() + 1}, {"_frame.txt", frameText.size() + 1}, {"_ois.txt", oisText.size()}};
    for (const auto& [kind, bytes] : sizes) {
        struct stat st {};
        ASSERT_EQ(::stat((stem + kind).c_str(), &st), 0) << kind;
        EXPECT_EQ(size_t(st.st_size), bytes) << kind;
    }
    EXPECT_EQ(oisText, "TimeStamp , ShiftX , ShiftY \n");
    for (const char* kind : {"_gyro.txt", "_frame.txt", "_ois.txt"})
        ::remove((files[0].substr(0, files[0].size() - 9) + kind).c_str());
}

// A dump writer that could not get its texts or open its files keeps nothing and refuses every
// line; its close reports that nothing was saved.
TEST_F(SuperEis, DumpWriterWithoutItsTextsOrFilesRefusesEveryLine) {
    const std::string folder = root->path() + "/data/vendor/camera_dump";
    struct Case {
        const char* name;
        const char* line;
    } const cases[] = {{"second text", "Error malloc"}, {"files", "Error fopen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool files = std::string(c.line) == "Error fopen";
        if (files) ASSERT_EQ(::rename(folder.c_str(), (folder + ".away").c_str()), 0);
        else DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
        android::DIZSuperEISDump dump;
        android::EIS_CFG cfg{};
        LogCapture log;
        EXPECT_EQ(dump.initDumpFiles(&cfg), -1);
        DIZMemTrace::clearFaults();
        if (files) ASSERT_EQ(::rename((folder + ".away").c_str(), folder.c_str()), 0);
        EXPECT_EQ(dump.gyroText(), nullptr);
        EXPECT_EQ(dump.frameText(), nullptr);
        EXPECT_EQ(dump.oisText(), nullptr);
        float xyz[3] = {1, 2, 3};
        unsigned long long ts[1] = {1000000};
        android::EIS_IMAGE_FRAME frame{};
        EXPECT_EQ(dump.dumpIMUSamples(1, xyz, ts, 0), -1);
        EXPECT_EQ(dump.dumpOISSamples(1, xyz, xyz + 1, ts), -1);
        EXPECT_EQ(dump.dumpDualOISSamples(0, xyz, ts), -1);
        EXPECT_EQ(dump.dumpFrameSample(&frame, 1), -1);
        dump.closeDumpFiles();
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
                  (std::vector<std::string>{c.line, "Error writing to gyro file", "Error writing to ois file",
                                            "Error writing to ois file", "Error writing to frame file",
                                            "DUMP file save failed in EngDestroy!"}));
    }
}

// A 24 x 10 NV21 input (pitch 32, 12 rows a plane) into an output of pitch 40 and 14 rows:
// width bytes of each luma row and of half as many chroma rows, the padding left alone; buffers
// without padding are copied to their last byte, and a picture of two rows has one chroma row.
TEST_F(SuperEis, FrameDumpsCopyTheInputPictureRowByRow) {
    android::DIZSuperEISDump dump;
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "video");
        auto lumaOf = [](int x, int y) { return uint8_t(x + 20 * y); };
        auto chromaOf = [](int x, int y) { return uint8_t(60 + x + 7 * y); };
        struct Layout {
            uint32_t inPitch, inRows, outPitch, outRows;
            uint32_t height = 10;
        };
        PreviewTestFrame f(1);
        image_info_t in;
        image_info_t out;
        // Unpadded, padded, and two rows (one chroma row).
        for (const Layout& l : {Layout{24, 10, 24, 10}, Layout{32, 4, 40, 4, 2}, Layout{32, 12, 40, 14}}) {
            SCOPED_TRACE(std::to_string(l.inPitch) + "/" + std::to_string(l.height));
            f.data.inputImages.clear();
            f.data.outputImages.clear();
            in.imageBuffer = f.makeBuffer(DIZ_FMT_NV21, 24, l.height, l.inPitch, l.inRows);
            f.data.inputImages.push_back(in);
            out.imageBuffer = f.makeBuffer(DIZ_FMT_NV21, 24, l.height, l.outPitch, l.outRows);
            f.data.outputImages.push_back(out);
            // Every row of each plane, the padding rows too: picture or 0xEE in, 0x11 out.
            for (int plane : {0, 1}) {
                const uint32_t rows = plane == 0 ? l.height : l.height / 2;
                for (uint32_t y = 0; uint8_t* row = DizHostBuffers::planeRow(in.imageBuffer, plane, y); ++y)
                    for (int x = 0; x < int(l.inPitch); ++x)
                        row[x] = x < 24 && y < rows ? (plane == 0 ? lumaOf(x, int(y)) : chromaOf(x, int(y))) : 0xEE;
                for (uint32_t y = 0; uint8_t* row = DizHostBuffers::planeRow(out.imageBuffer, plane, y); ++y)
                    std::memset(row, 0x11, l.outPitch);
            }
            LogCapture log;
            EXPECT_EQ(preview ? dump.previewFrameDump(&f.data) : dump.processFrameDump(&f.data), 0);
            // The luma planes' pitch and rows, input then output.
            const std::string strides = "inputRowStride:" + std::to_string(l.inPitch) + ", inputColStride:" +
                                        std::to_string(l.inRows) + ", outputRowStride:" + std::to_string(l.outPitch) +
                                        ", outputColStride:" + std::to_string(l.outRows);
            EXPECT_EQ(linesAt(log.take(), "INFO", preview ? "previewFrameDump " + strides : strides), 1u);
            int lumaWrong = 0;
            int chromaWrong = 0;
            uint32_t outRows = 0;
            for (uint32_t y = 0; const uint8_t* row = DizHostBuffers::planeRow(out.imageBuffer, 0, y); ++y, ++outRows)
                for (int x = 0; x < int(l.outPitch); ++x)
                    lumaWrong += row[x] != (x < 24 && y < l.height ? lumaOf(x, int(y)) : 0x11);
            for (uint32_t y = 0; const uint8_t* row = DizHostBuffers::planeRow(out.imageBuffer, 1, y); ++y, ++outRows)
                for (int x = 0; x < int(l.outPitch); ++x)
                    chromaWrong += row[x] != (x < 24 && y < l.height / 2 ? chromaOf(x, int(y)) : 0x11);
            EXPECT_EQ(outRows, l.outRows * 3 / 2) << "every luma and chroma row checked";
            EXPECT_EQ(lumaWrong, 0);
            EXPECT_EQ(chromaWrong, 0);
        }
        // Luma rows land at the output's first-plane pitch, whatever its chroma pitch.
        {
            DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 24, 10, 40, 14);
            spec.chromaRowStride = 56;
            image_info_t wide;
            wide.imageBuffer = f.makeBuffer(spec);
            f.data.outputImages.clear();
            f.data.outputImages.push_back(wide);
            for (uint32_t y = 0; uint8_t* row = DizHostBuffers::planeRow(wide.imageBuffer, 0, y); ++y)
                std::memset(row, 0x11, 40);
            EXPECT_EQ(preview ? dump.previewFrameDump(&f.data) : dump.processFrameDump(&f.data), 0);
            int lumaWrong = 0;
            for (uint32_t y = 0; const uint8_t* row = DizHostBuffers::planeRow(wide.imageBuffer, 0, y); ++y)
                for (int x = 0; x < 40; ++x) lumaWrong += row[x] != (x < 24 && y < 10 ? lumaOf(x, int(y)) : 0x11);
            EXPECT_EQ(lumaWrong, 0);
        }
        const std::string strides = "inputRowStride:32, inputColStride:12, outputRowStride:40, outputColStride:14";
        LogCapture log;

        // An output without a buffer cannot be locked: nothing is copied, still 0.
        PreviewTestFrame bare(2);
        bare.data.inputImages.push_back(in);
        bare.data.outputImages.push_back(image_info_t{});
        EXPECT_EQ(preview ? dump.previewFrameDump(&bare.data) : dump.processFrameDump(&bare.data), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", preview ? "previewFrameDump " + strides : strides), 0u);

        // No record, or a record with an output and no input: the output is left as it is.
        PreviewTestFrame noInput(3);
        noInput.data.outputImages.push_back(out);
        std::memset(DizHostBuffers::planeRow(out.imageBuffer, 0, 0), 0x22, 40);
        android::AutoTimeCalculater::Print::reset();
        for (android::AlgoPreviewProcessData* r : {&noInput.data, static_cast<android::AlgoPreviewProcessData*>(nullptr)})
            EXPECT_EQ(preview ? dump.previewFrameDump(r) : dump.processFrameDump(r), 0);
        EXPECT_EQ(log.take().size(), 0u);
        EXPECT_EQ(android::AutoTimeCalculater::Print::lastCall().calls, 0);
        const uint8_t* first = DizHostBuffers::planeRow(out.imageBuffer, 0, 0);
        EXPECT_EQ(std::count(first, first + 40, 0x22), 40);
    }
}

// A video input whose chroma rows are narrower than its luma pitch: the chroma is read at the
// luma pitch from pitch x rows, and only the rows that lie inside the input buffer are copied.
TEST_F(SuperEis, VideoFrameDumpCopiesOnlyTheChromaRowsInsideTheInput) {
    android::DIZSuperEISDump dump;
    PreviewTestFrame f(1);
    DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 24, 10, 40, 10);
    spec.chromaRowStride = 24;
    spec.planeGap = 0;
    image_info_t in;
    in.imageBuffer = f.makeBuffer(spec);  // 400 luma bytes, then 5 chroma rows of 24: 520 bytes
    f.data.inputImages.push_back(in);
    DizHostBufferSpec outSpec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 24, 10, 40, 10);
    outSpec.planeGap = 0;
    image_info_t out;
    out.imageBuffer = f.makeBuffer(outSpec);
    f.data.outputImages.push_back(out);
    uint8_t* base = DizHostBuffers::planeRow(in.imageBuffer, 0, 0);
    for (int plane : {0, 1})
        for (uint32_t y = 0; uint8_t* row = DizHostBuffers::planeRow(in.imageBuffer, plane, y); ++y)
            for (int x = 0; x < (plane == 0 ? 40 : 24); ++x) row[x] = uint8_t(3 + 7 * ((row - base) + x));
    for (int plane : {0, 1})
        for (uint32_t y = 0; uint8_t* row = DizHostBuffers::planeRow(out.imageBuffer, plane, y); ++y)
            std::memset(row, 0x11, 40);
    EXPECT_EQ(dump.processFrameDump(&f.data), 0);
    // Chroma row y starts at 400 + 40 y: rows 0 to 2 end inside the 520 bytes, rows 3 and 4 do not.
    for (uint32_t y = 0; y < 5; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(out.imageBuffer, 1, y);
        ASSERT_NE(row, nullptr) << y;
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(row[x], x < 24 && y < 3 ? uint8_t(3 + 7 * (400 + 40 * y + x)) : 0x11) << y << " " << x;
    }
}

// The output's frame id is drawn with its arguments as the dumps give them: a 1000 x 700 output
// (pitch 1024, 704 rows), the video form on 1024 x 1024 (both rounded up to 512) at
// (950, 620), the preview form on the output's pitch and rows at (900, 620).
TEST_F(SuperEis, FrameDumpsDrawTheOutputFrameId) {
    android::DIZSuperEISDump dump;
    struct Case {
        bool preview;
        int x, y, width, height;
        uint32_t outWidth = 1000, outHeight = 700, outPitch = 1024, outRows = 704;
    } const cases[] = {{false, 950, 620, 1024, 1024}, {true, 900, 620, 1024, 704},
                       // A width already a multiple of 512 stays; a height of 514 goes up to 1024.
                       {false, 974, 434, 1024, 1024, 1024, 514, 1024, 520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preview ? "preview " : "video ") + std::to_string(c.outWidth));
        android::AutoTimeCalculater::Print::reset();
        PreviewTestFrame f(1);
        image_info_t in;
        in.imageBuffer = f.makeBuffer(DIZ_FMT_NV21, c.outWidth, c.outHeight, c.outPitch + 8, c.outRows + 2);
        f.data.inputImages.push_back(in);
        image_info_t out;
        out.imageBuffer = f.makeBuffer(DIZ_FMT_NV21, c.outWidth, c.outHeight, c.outPitch, c.outRows);
        out.frameId = 37;
        f.data.outputImages.push_back(out);
        EXPECT_EQ(c.preview ? dump.previewFrameDump(&f.data) : dump.processFrameDump(&f.data), 0);
        const auto call = android::AutoTimeCalculater::Print::lastCall();
        EXPECT_EQ(call.calls, 1);
        EXPECT_EQ(call.text, "v_out:37");
        EXPECT_EQ(call.value, 255);
        EXPECT_EQ(call.plane, DizHostBuffers::planeRow(out.imageBuffer, 0, 0));
        EXPECT_EQ(call.x, c.x);
        EXPECT_EQ(call.y, c.y);
        EXPECT_EQ(call.width, c.width);
        EXPECT_EQ(call.height, c.height);
        EXPECT_EQ((std::vector<int>{call.scale, call.argA, call.argB}), (std::vector<int>{6, 100, 40}));
        EXPECT_FALSE(call.flag);
        const uint8_t* row = DizHostBuffers::planeRow(out.imageBuffer, 0, uint32_t(c.y));
        EXPECT_EQ(std::count(row + c.x, row + c.x + 8, 255), 8);
        EXPECT_NE(row[c.x + 8], 255);
        EXPECT_EQ(DizHostBuffers::lockCount(in.imageBuffer) + DizHostBuffers::lockCount(out.imageBuffer), 0);
        // Both locked with usage 0x33.
        EXPECT_EQ(DizHostBuffers::lastLockUsage(in.imageBuffer), 0x33u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(out.imageBuffer), 0x33u);
    }
}

class SuperEisVideo : public SuperEis {
protected:
    DIZSuperEISNode* openVideo(const char* name, const char* frameCount) {
        property_set("foto.frame_count", frameCount);
        return open(name, 10);
    }
    std::vector<android::DIZAlgoPipeline::HandBack> stop() {
        stream.node->doCancel(nullptr);
        stream.stop();
        return pipeline.handBacks();
    }
};

// Frames the engine refuses: a start-up frame in video, and a steady frame in preview and in
// video, each logged with the output frame's id.
TEST_F(SuperEisVideo, FramesTheEngineRefusesAreLogged) {
    ASSERT_NE(open("preview_supereis", 9), nullptr);
    run(frame(1, 9));
    root->writeControl(kEis, R"({"frame_status": -7})");
    LogCapture log;
    run(frame(2, 9));
    EXPECT_EQ(linesAt(log.take(), "ERROR", "[previewEIS] process Failed, result: -7, frameNum: 2"), 1u);
    root->writeControl(kEis, "{}");
    stream.stop();

    ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
    std::vector<PreviewTestFrame*> video;
    for (int i = 1; i <= 4; ++i) {
        root->writeControl(kEis, i == 1 || i == 4 ? R"({"frame_status": -7})" : "{}");
        PreviewTestFrame& f = frame(i, 10, i == 4);  // held records without an output of their own
        video.push_back(&f);
        f.data.carryWord = 1;
        if (i == 4) android::DizSurfaceBufScript::push(f.makeBuffer(DIZ_FMT_NV21, kW, kH));
        // The spare output buffer cannot be made on the first frame; the second makes it.
        if (i == 1) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        run(f);
        DIZMemTrace::clearFaults();
    }
    root->writeControl(kEis, "{}");
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "[videoEIS] process fail frameIdx: 1, -7"), 1u);
    // The start-up frames the engine takes log nothing.
    EXPECT_EQ(linesAt(lines, "", "[videoEIS] process fail frameIdx: ", false), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "[videoEIS] get tmp_buffer (nil) ifget -1"), 1u);
    EXPECT_EQ(linesAt(lines, "", "[videoEIS] get tmp_buffer ", false), 1u);  // the one made says nothing
    EXPECT_EQ(linesAt(lines, "ERROR", "[videoEIS] process Failed, result: -7, frameNum: 4"), 1u);
    // No output buffer for the record that leaves (frame 2's): dropped, with the supplier named.
    PreviewTestFrame& fifth = frame(5, 10);
    fifth.data.carryWord = 1;
    EXPECT_EQ(run(fifth), 0);
    char noBuffer[96];
    std::snprintf(noBuffer, sizeof(noBuffer), "[videoEIS] get buffer fail. getSurfaceBufFunc: %p",
                  reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply));
    EXPECT_EQ(linesAt(log.take(), "ERROR", noBuffer), 1u) << noBuffer;
    // Not lost: the record goes back to the host to be discarded.
    EXPECT_TRUE(pipeline.wasDropped(&video[1]->data));
    EXPECT_FALSE(pipeline.wasDropped(&video[2]->data));
    // The stop's frames, each with the records still queued behind it.
    for (int i = 0; i < 3; ++i) android::DizSurfaceBufScript::push(frames.back()->makeBuffer(DIZ_FMT_NV21, kW, kH));
    root->writeControl(kEis, R"({"frame_status": -7})");
    stop();
    root->writeControl(kEis, "{}");
    const auto stopLines = log.take();
    // Frame 2's record is gone and frame 5 was not held: records 3 and 4 remain.
    for (const char* want : {"Failed in fotonation processFrame, result: -7, size:1 frameNum: 3",
                             "Failed in fotonation processFrame, result: -7, size:0 frameNum: 4"})
        EXPECT_EQ(linesAt(stopLines, "ERROR", want), 1u) << want;
}

// The video stop returns the status of its last engine frame call.
TEST_F(SuperEisVideo, TheStopReturnsTheLastFrameStatus) {
    DIZSuperEISNode* node = openVideo("preview_video_supereis", "3");
    ASSERT_NE(node, nullptr);
    for (int i = 1; i <= 4; ++i) {
        PreviewTestFrame& f = frame(i, 10);
        android::DizSurfaceBufScript::push(f.makeBuffer(DIZ_FMT_NV21, kW, kH));
        run(f);
    }
    for (int i = 0; i < 3; ++i) android::DizSurfaceBufScript::push(frames.back()->makeBuffer(DIZ_FMT_NV21, kW, kH));
    root->writeControl(kEis, R"({"frame_status": -7})");
    LogCapture log;
    EXPECT_EQ(node->doProcessVideoStop(), -7);
    root->writeControl(kEis, "{}");
    EXPECT_EQ(linesAt(log.take(), "ERROR", "Failed in fotonation processFrame, result: -7, size:0 frameNum: 4"), 1u);
    stream.stop();
}

TEST_F(SuperEisVideo, HoldsFrameCountFramesAndHandsOnTheOldestWithItsOutput) {
    ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
    std::vector<PreviewTestFrame*> held;
    for (int i = 1; i <= 3; ++i) {
        held.push_back(&frame(i, 10, false));
        held.back()->data.carryWord = 1;  // as the host sets it on arriving frames
        held.back()->data.keepWord = 0;
        EXPECT_EQ(run(*held.back()), -1024) << i;
        EXPECT_EQ(held.back()->data.keepWord, 1) << "kept outside hyperlapse";
        EXPECT_EQ(held.back()->data.outputTimeStamp, 1000 + i) << "its identity outside dump mode";
    }
    // The leaving record's time is set again from its identity, whatever it held meanwhile.
    held[0]->data.outputTimeStamp = 5;
    PreviewTestFrame& fourth = frame(4, 10);
    fourth.data.carryWord = 1;
    void* supplied = fourth.makeBuffer(DIZ_FMT_NV21, kW, kH);
    android::DizSurfaceBufScript::push(supplied);
    root->writeControl(kEis, R"({"frame_sleep_ms": 20})");
    LogCapture deque;
    EXPECT_EQ(run(fourth), 0);
    root->writeControl(kEis, "{}");
    const auto lines = deque.take();
    // The engine's time, in microseconds, lies within the step's total.
    int engineUs = -1, totalUs = -1;
    const std::string timing =
        lineStarting(NodeLogSwitch::messages(lines, "INFO", "ALGO_SUPEREIS"), "videoEIS Deque,index:4 ");
    char deq[160];
    std::snprintf(deq, sizeof(deq), "videoEIS Deque, param:%p windowbuff %p, input idx:1, output idx:4**",
                  static_cast<void*>(&fourth.data), fourth.data.windowBuff);
    EXPECT_EQ(linesAt(lines, "INFO", deq), 1u) << deq;
    EXPECT_EQ(linesAt(lines, "INFO", "[videoEIS]inFrame.timeStamp:4000 exposureTime:100  frameId:4"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "doHyperlapseProcess is_selected:1, is_end:0, hyp2eis.id_num:1"), 1u);
    // The hyperlapse engine sees the frame's id, gyro time, exposure, the camera record's readout, zoom 1.
    EXPECT_EQ(count(kHyper, "process(frame=4 ts=4000 exposure=100 readout=10 zoom=1.00 "), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "surfaceBufferOps.timestamp: 1001"), 1u);
    ASSERT_EQ(std::sscanf(timing.c_str(), "videoEIS Deque,index:4     algoProcessTime:   %d    totalTime:    %d",
                          &engineUs, &totalUs),
              2)
        << timing;
    EXPECT_GE(engineUs, 20000);
    EXPECT_LE(engineUs, totalUs);
    EXPECT_EQ(fourth.data.frameNumber, 1);
    EXPECT_EQ(fourth.data.inputImages[0].frameId, 1);
    EXPECT_EQ(fourth.data.outputImages[0].imageBuffer, supplied);
    EXPECT_EQ(fourth.data.outputTimeStamp, 1001);
    EXPECT_EQ(held[0]->data.frameNumber, 4) << "frame 4 waits in frame 1's record";
    EXPECT_EQ(lineStarting(journal(kEis), "frame(in=4").substr(0, 47), "frame(in=4 out=4 ts=4000 luma=40 fmt=0x30100001");
    // The output frame and its image carry the supplied buffer's handle; no plane addresses.
    EXPECT_NE(lineStarting(journal(kEis), "frame(in=4").find(" outPlanes=0,0 outImageHandle=frame outBuffer=16x8) "),
              std::string::npos)
        << lineStarting(journal(kEis), "frame(in=4");
    EXPECT_EQ(count(kEis, "selected(count=1"), 4u) << "speed 1: every frame selected";

    // The stop hands the three held records back, the last carrying isVideoLastFrame.
    for (int i = 0; i < 3; ++i) android::DizSurfaceBufScript::push(fourth.makeBuffer(DIZ_FMT_NV21, kW, kH));
    LogCapture stopping;
    const auto backs = stop();
    {
        const auto info = NodeLogSwitch::messages(stopping.take(), "INFO", "ALGO_SUPEREIS");
        // The stand-in selects every record at the stop, with no ids.
        EXPECT_EQ(std::count(info.begin(), info.end(), "videoStop doHyperlapseProcess is_selected:1, is_end:0, hyp2eis.id_num:0"),
                  3);
        EXPECT_EQ(timed(info, "doProcessVideoStop queue size:2 ,diff:"), 1u);
        EXPECT_EQ(timed(info, "doProcessVideoStop queue size:1 ,diff:"), 1u);
        EXPECT_EQ(timed(info, "doProcessVideoStop send isVideoLastFrame diff:"), 1u);
        for (const char* t : {"surfaceBufferOps.timestamp: 1002", "surfaceBufferOps.timestamp: 1003",
                              "surfaceBufferOps.timestamp: 1004"})
            EXPECT_EQ(std::count(info.begin(), info.end(), t), 1) << t;
        EXPECT_EQ(std::count(info.begin(), info.end(), "doProcessVideoStop start X"), 1);
    }
    // The stop's buffers are asked for as 8-bit: the records carry no 10-bit parameter.
    const auto calls = android::DizSurfaceBufScript::calls();
    ASSERT_GE(calls.size(), 3u);
    for (size_t i = calls.size() - 3; i < calls.size(); ++i) EXPECT_EQ(calls[i].encoder, 0) << i;
    ASSERT_EQ(backs.size(), 3u);
    EXPECT_EQ(backs[0].frameNumber, 2);
    EXPECT_EQ(backs[2].frameNumber, 4);
    EXPECT_EQ(backs[0].lastFrame, 0);
    EXPECT_EQ(backs[2].lastFrame, 1);
    for (const auto& b : backs) EXPECT_EQ(b.carryWord, 0);
    EXPECT_EQ(count(kEis, "frame(in=-1"), 3u);
    // Output-only frames of the 8-bit format, each image with its frame's handle.
    for (size_t i = 0; i < 3; ++i) {
        const std::string line = lineStarting(journal(kEis), "frame(in=-1", i);
        EXPECT_NE(line.find(" fmt=0x30100001 "), std::string::npos) << line;
        EXPECT_NE(line.find(" outSize=1920x1080 outPlanes=0,0 outImageHandle=frame outBuffer=16x8) "), std::string::npos)
            << line;
    }
    EXPECT_GE(count(kEis, "reset()"), 1u);
}

// The steady video step: the held record's output goes to the record that leaves only when the
// host's supplier placed it there; otherwise each record keeps its own output. A held record that
// is not selected, or not kept (keep word other than 1), is rendered into the spare buffer, and an
// unselected one does not keep it.
// In dump mode the leaving video record goes to the writer and keeps its own time.
TEST_F(SuperEisVideo, InDumpModeTheLeavingRecordKeepsItsTime) {
    property_set("fotonation.videoDump", "1");
    DIZSuperEISNode* node = openVideo("preview_video_supereis", "1");
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->videoDump());
    PreviewTestFrame& first = frame(1, 10);
    first.data.keepWord = 0;
    EXPECT_EQ(run(first), -1024);
    first.data.outputTimeStamp = 7;
    PreviewTestFrame& second = frame(2, 10);
    android::DizSurfaceBufScript::push(second.makeBuffer(DIZ_FMT_NV21, kW, kH));
    EXPECT_EQ(run(second), 0);
    EXPECT_EQ(count(kEis, "frame("), 0u);
    EXPECT_EQ(second.data.outputTimeStamp, 7);
    stop();
    property_set("fotonation.videoDump", "");
    removeDumpTexts();
}

TEST_F(SuperEisVideo, TheLeavingRecordTakesOnlyAnOutputTheSupplierPlaced) {
    // Frame i arrives with an output of its own; the supplier holds another buffer.
    struct Arrival {
        PreviewTestFrame& f;
        void* own;
        void* placed;
    };
    auto arrive = [this](int i) {
        PreviewTestFrame& f = frame(i, 10);
        void* placed = f.makeBuffer(DIZ_FMT_NV21, kW, kH);
        android::DizSurfaceBufScript::push(placed);
        return Arrival{f, f.data.outputImages[0].imageBuffer, placed};
    };
    // Every frame selected: frame 1 is held, frame 2 leaves carrying it.
    struct Case {
        bool heldOutput;     // frame 1 arrives with an output buffer of its own
        const char* tenBit;  // frame 1's "video_3hdr_10bit"; null: none
        bool supplied;       // the supplier is asked for frame 1's record
        int encoder;
    } const cases[] = {{false, nullptr, true, 0}, {false, "1", true, 1}, {false, "2", true, 0}, {true, nullptr, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.heldOutput ? "own output" : "no output") + " 10bit " + (c.tenBit ? c.tenBit : "-"));
        android::DizSurfaceBufScript::reset();
        ASSERT_NE(openVideo("preview_video_supereis", "1"), nullptr);
        PreviewTestFrame& held = frame(1, 10, c.heldOutput);
        if (c.tenBit != nullptr) held.setParam("video_3hdr_10bit", c.tenBit);
        EXPECT_EQ(run(held), -1024);
        void* heldOwn = c.heldOutput ? held.data.outputImages[0].imageBuffer : nullptr;
        const Arrival next = arrive(2);
        EXPECT_EQ(run(next.f), 0);
        EXPECT_EQ(next.f.data.frameNumber, 1);
        const auto calls = android::DizSurfaceBufScript::calls();
        if (c.supplied) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].data, &held.data);
            EXPECT_EQ(calls[0].kind, 1);
            EXPECT_EQ(calls[0].encoder, c.encoder);
            EXPECT_EQ(next.f.data.outputImages[0].imageBuffer, next.placed);
            EXPECT_EQ(held.data.outputImages[0].imageBuffer, next.own);
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(next.f.data.outputImages[0].imageBuffer, next.own);
            EXPECT_EQ(held.data.outputImages[0].imageBuffer, heldOwn);
        }
        stream.stop();
    }

    // Hyperlapse, every tenth frame selected: frames 2 to 10 are not, frame 11 is and carries
    // frame 10, whose keep word the row gives.
    for (const int keep : {1, 2}) {
        SCOPED_TRACE("keep word " + std::to_string(keep));
        android::DizSurfaceBufScript::reset();
        ASSERT_NE(openVideo("preview_video_hyperlapse", "1"), nullptr);
        PreviewTestFrame& held = frame(1, 10);
        EXPECT_EQ(run(held), -1024);
        LogCapture log;
        for (int i = 2; i <= 10; ++i) {
            PreviewTestFrame& f = frame(i, 10);
            void* own = f.data.outputImages[0].imageBuffer;
            if (i == 10) f.data.keepWord = keep;
            EXPECT_EQ(run(f), 0) << i;
            EXPECT_EQ(f.data.dropOutput, 1) << i;
            EXPECT_EQ(f.data.outputImages[0].imageBuffer, own) << i;
            EXPECT_EQ(held.data.outputImages[0].imageBuffer, nullptr) << i;
        }
        // The spare buffer: 1920 x 1080 in the input's format, usage 0x20003.
        void* spare = nullptr;
        const std::string use = lineStarting(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS"),
                                             "[videoEIS] use m_tmpbuffer ");
        ASSERT_EQ(std::sscanf(use.c_str(), "[videoEIS] use m_tmpbuffer %p", &spare), 1) << use;
        DizBufferDesc spareDesc;
        DizBufferDesc inputDesc;
        ASSERT_EQ(camDizBufferDesc(spare, &spareDesc), 0);
        ASSERT_EQ(camDizBufferDesc(held.data.inputImages[0].imageBuffer, &inputDesc), 0);
        EXPECT_EQ(spareDesc.usage, 0x20003u);
        EXPECT_EQ(spareDesc.width, 1920u);
        EXPECT_EQ(spareDesc.height, 1080u);
        EXPECT_EQ(spareDesc.format, inputDesc.format);

        const Arrival last = arrive(11);
        EXPECT_EQ(run(last.f), 0);
        EXPECT_EQ(last.f.data.frameNumber, 10);
        EXPECT_EQ(last.f.data.dropOutput, 0);
        EXPECT_EQ(last.f.data.outputTimeStamp, 1010) << "the first hyperlapse time: the record's identity";
        const auto lines = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), use), keep == 1 ? 0 : 1);
        EXPECT_EQ(android::DizSurfaceBufScript::calls().size(), keep == 1 ? 1u : 0u);
        EXPECT_EQ(last.f.data.outputImages[0].imageBuffer, keep == 1 ? last.placed : last.own);
        EXPECT_EQ(held.data.outputImages[0].imageBuffer, keep == 1 ? last.own : spare);
        stream.stop();
    }
}

TEST_F(SuperEisVideo, EnableTestKeepsTheEngineAfterAPauseAndForgetsTheOldestMetadataOnARequest) {
    ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
    std::vector<PreviewTestFrame*> held;
    for (int i = 1; i <= 2; ++i) {
        held.push_back(&frame(i, 10, false));
        EXPECT_EQ(run(*held.back()), -1024) << i;
    }
    const size_t before = count(kEis, "reset()");
    PreviewTestFrame& f = frame(3, 10, false);
    stream.node->setFrameTimestamp(stream.node->frameTimestamp() + 400000);
    EXPECT_TRUE(stream.node->getEnable(&f.data));
    EXPECT_EQ(count(kEis, "reset()"), before) << "no reset in video";

    // Off the direct path without "quick_video_eis": the request is recorded once, and the
    // oldest held record loses its metadata.
    camera_metadata* oldest = held[0]->data.inputImages[0].metadata;
    camera_metadata* next = held[1]->data.inputImages[0].metadata;
    f.data.streamKind = 2;
    EXPECT_FALSE(stream.node->getEnable(&f.data));
    EXPECT_EQ(held[0]->data.inputImages[0].metadata, nullptr);
    EXPECT_EQ(held[1]->data.inputImages[0].metadata, next);
    held[0]->data.inputImages[0].metadata = oldest;
    EXPECT_FALSE(stream.node->getEnable(&f.data));
    EXPECT_EQ(held[0]->data.inputImages[0].metadata, oldest) << "already requested";
}

TEST_F(SuperEisVideo, UninitWithoutAStopDropsTheHeldRecords) {
    for (int heldFrames : {0, 2}) {
        SCOPED_TRACE(heldFrames);
        ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
        std::vector<PreviewTestFrame*> held;
        for (int i = 1; i <= heldFrames; ++i) {
            held.push_back(&frame(i, 10, false));
            EXPECT_EQ(run(*held.back()), -1024) << i;
        }
        LogCapture log;
        stream.stop();
        const std::vector<std::string> info = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(info.begin(), info.end(), "Queue size" + std::to_string(heldFrames)), 1);
        for (PreviewTestFrame* f : held) EXPECT_TRUE(pipeline.wasDropped(&f->data));
    }
}

TEST_F(SuperEisVideo, StopRowsEmptyQueueTooFewFramesAndBudget) {
    // An empty queue: one new record carrying isVideoLastFrame.
    ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
    auto backs = stop();
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(backs[0].frameNumber, -1);
    EXPECT_EQ(backs[0].lastFrame, 1);
    EXPECT_EQ(backs[0].carryWord, 0);
    EXPECT_EQ(backs[0].flag, 0);
    pipeline.clearHandBacks();

    // frameCount 20 and two frames out (at most 20 / 10): the first record ends the video as it
    // is, the others lose their output.
    ASSERT_NE(openVideo("preview_video_supereis", "20"), nullptr);
    for (int i = 1; i <= 22; ++i) {
        PreviewTestFrame& f = frame(i, 10);
        if (i > 20) android::DizSurfaceBufScript::push(f.makeBuffer(DIZ_FMT_NV21, kW, kH));
        run(f);
    }
    standin_journal_clear(kEis);
    LogCapture log;
    backs = stop();
    ASSERT_EQ(backs.size(), 20u);
    EXPECT_EQ(backs[0].lastFrame, 1);
    EXPECT_NE(backs[0].outputBuffer, nullptr);
    EXPECT_EQ(backs[1].outputBuffer, nullptr);
    EXPECT_EQ(backs[0].frame->dropOutput, 0);
    for (size_t i = 1; i < backs.size(); ++i) EXPECT_EQ(backs[i].frame->dropOutput, 1) << i;
    EXPECT_EQ(count(kEis, "frame("), 0u);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS")[0],
              "video mode size: 20 and [2/3] not enough, so we drop all frame");
    pipeline.clearHandBacks();

    // A budget of 600 ms: the record during which it runs out ends the video, the rest are dropped.
    ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
    std::vector<PreviewTestFrame*> last;
    for (int i = 1; i <= 4; ++i) {
        last.push_back(&frame(i, 10));
        android::DizSurfaceBufScript::push(last.back()->makeBuffer(DIZ_FMT_NV21, kW, kH));
        run(*last.back());
    }
    for (PreviewTestFrame* f : last) f->data.carryWord = 77;
    root->writeControl(kEis, R"({"frame_sleep_ms": 350})");
    log.take();
    backs = stop();
    root->writeControl(kEis, "{}");
    {
        const auto info = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_SUPEREIS");
        EXPECT_EQ(timed(info, "doProcessVideoStop send isVideoLastFrame diff:"), 1u);
        EXPECT_EQ(std::count(info.begin(), info.end(), "drop process data, size: 0"), 1);
        EXPECT_EQ(std::count(info.begin(), info.end(), "doProcessVideoStop start X"), 1);
    }
    ASSERT_EQ(backs.size(), 2u);
    EXPECT_EQ(backs[1].lastFrame, 1);
    // The third held record (frame 1's, carrying frame 4) is dropped.
    EXPECT_TRUE(pipeline.wasDropped(&last[0]->data));
    EXPECT_EQ(last[0]->data.frameNumber, 4);
    EXPECT_EQ(last[0]->data.carryWord, 0) << "dropped with its carry cleared";
    pipeline.clearHandBacks();

    // Nothing selected and no end: each record loses its output, and a new record ends the video.
    ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
    for (int i = 1; i <= 4; ++i) run(frame(i, 10));
    root->writeControl(kHyper, R"({"stop_selected": 0})");
    standin_journal_clear(kEis);
    backs = stop();
    root->writeControl(kHyper, "{}");
    ASSERT_EQ(backs.size(), 4u);
    // The engine writes them into the 1920 x 1080 spare buffer, not into their own.
    size_t spare = 0;
    for (const std::string& l : journal(kEis))
        spare += l.rfind("frame(", 0) == 0 && l.find(" outBuffer=1920x1080)") != std::string::npos;
    EXPECT_EQ(spare, 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(backs[i].outputBuffer, nullptr) << i;
        EXPECT_EQ(backs[i].frame->dropOutput, 1) << i;
    }
    EXPECT_EQ(backs[2].lastFrame, 1);
    EXPECT_EQ(backs[3].frameNumber, -1);
    EXPECT_EQ(backs[3].lastFrame, 1);
    EXPECT_EQ(backs[3].carryWord, 0);
    pipeline.clearHandBacks();

    // Selected records held without an output buffer: without a getSurfaceBufFunc they get the
    // spare buffer; with one that places none they go to the engine without a buffer.
    for (const bool supplier : {false, true}) {
        SCOPED_TRACE(supplier ? "a supplier that places nothing" : "no supplier");
        android::DizSurfaceBufScript::reset();  // buffers the rows above left unused
        ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
        std::vector<PreviewTestFrame*> held;
        for (int i = 1; i <= 3; ++i) {
            held.push_back(&frame(i, 10, false));
            run(*held.back());
        }
        android::DizSurfaceBufScript::push(held[0]->makeBuffer(DIZ_FMT_NV21, kW, kH));
        run(frame(4, 10));
        if (!supplier)
            for (PreviewTestFrame* f : held) f->data.outputBufferSupplier = nullptr;
        standin_journal_clear(kEis);
        LogCapture log;
        backs = stop();
        ASSERT_EQ(backs.size(), 3u);
        const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS");
        // Frames 2 and 3 are held without a buffer; the third record carries frame 4's.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), "[videoEIS] get buffer fail"), supplier ? 2 : 0);
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(backs[i].outputBuffer != nullptr, !supplier) << i;
        EXPECT_EQ(count(kEis, "frame("), 3u);
        pipeline.clearHandBacks();
    }
}

TEST_F(SuperEisVideo, HyperlapseKeepsEveryTenthFrameAtThirtyFramesASecond) {
    ASSERT_NE(openVideo("preview_video_hyperlapse", "2"), nullptr);
    std::vector<int64_t> stamps;
    int dropped = 0;
    LogCapture log;
    for (int i = 1; i <= 32; ++i) {
        PreviewTestFrame& f = frame(i, 10, false);
        android::DizSurfaceBufScript::push(f.makeBuffer(DIZ_FMT_NV21, kW, kH));
        const int rc = run(f);
        if (rc != 0) continue;
        if (f.data.dropOutput != 0) ++dropped;
        else stamps.push_back(f.data.outputTimeStamp);
    }
    // Frames 11, 21 and 31 are selected after start-up: each carries the frame two older; 30
    // frames left the node.
    ASSERT_EQ(stamps.size(), 3u);
    EXPECT_EQ(stamps[0], 1009);
    EXPECT_EQ(stamps[1], 1009 + 33333333);
    EXPECT_EQ(stamps[2], 1009 + 2 * 33333333);
    EXPECT_EQ(dropped, 27);
    const auto lines = log.take();
    for (const int64_t t : stamps) EXPECT_EQ(linesAt(lines, "INFO", "m_hyperlapseTimestamp: " + std::to_string(t)), 1u) << t;
    // Each frame left unselected was rendered into the spare buffer.
    EXPECT_EQ(linesAt(lines, "ERROR", "[videoEIS] use m_tmpbuffer 0x", false), size_t(dropped));
    // A record the host marks as not kept leaves at once without output.
    PreviewTestFrame& skip = frame(40, 10);
    skip.data.keepWord = 0;
    EXPECT_EQ(run(skip), 0);
    EXPECT_EQ(skip.data.dropOutput, 1);
    EXPECT_EQ(skip.data.outputImages[0].imageBuffer, nullptr);
    // The stop selects both held records: each 33333333 ns after the last one out.
    for (int i = 0; i < 2; ++i) android::DizSurfaceBufScript::push(skip.makeBuffer(DIZ_FMT_NV21, kW, kH));
    log.take();
    stop();
    const auto stopping = log.take();
    for (const int64_t t : {stamps[2] + 33333333, stamps[2] + 2 * 33333333})
        EXPECT_EQ(linesAt(stopping, "INFO", "m_hyperlapseTimestamp: " + std::to_string(t)), 1u) << t;
}

// The engine's own hyperlapse selection: at "fast_video_speed" (15 when absent or negative);
// at the stop, a selection with the end flag ends the video with its record.
TEST_F(SuperEisVideo, HyperlapseV2SpeedAndTheStopsEndFlag) {
    DIZJsonParser::setJsonValue("com.tavro.hyperlapse.video.version", "2");
    ASSERT_NE(openVideo("preview_video_supereis", "2"), nullptr);
    ASSERT_TRUE(stream.node->supportsHyperlapseV2());
    const char* speeds[] = {nullptr, "0", "-3", "4"};  // 0 is not negative: kept
    LogCapture log;
    for (int i = 1; i <= 4; ++i) {
        PreviewTestFrame& f = frame(i, 10);
        if (speeds[i - 1] != nullptr) f.setParam("fast_video_speed", speeds[i - 1]);
        run(f);
    }
    EXPECT_EQ(count(kEis, "hyperlapseV2(frame=1 speed=15 selected=1 end=0 ts=1000 exposure=100 readout=10 zoom=1.00)"), 1u);
    EXPECT_EQ(count(kEis, "hyperlapseV2(frame=2 speed=0 "), 1u);
    EXPECT_EQ(count(kEis, "hyperlapseV2(frame=3 speed=15 "), 1u);
    EXPECT_EQ(count(kEis, "hyperlapseV2(frame=4 speed=4 "), 1u);
    const auto lines = log.take();
    const auto errors = NodeLogSwitch::messages(lines, "ERROR", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "fast_video_speed is error: -3"), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "fast_video_speed is error: 0"), 0);
    // The speed as read, before the fall-back.
    const auto debug = NodeLogSwitch::messages(lines, "DEBUG", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "fast_video_speed: 15"), 1);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "fast_video_speed: 0"), 1);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "fast_video_speed: -3"), 1);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "fast_video_speed: 4"), 1);

    root->writeControl(kEis, R"({"stop_end_after": 1})");
    standin_journal_clear(kEis);
    android::DizSurfaceBufScript::push(frames.back()->makeBuffer(DIZ_FMT_NV21, kW, kH));
    const auto backs = stop();
    root->writeControl(kEis, "{}");
    ASSERT_EQ(backs.size(), 2u);
    EXPECT_EQ(backs[0].lastFrame, 1) << "selected, with the end flag";
    EXPECT_EQ(backs[1].lastFrame, 0);
    EXPECT_EQ(backs[1].outputBuffer, nullptr);
    EXPECT_EQ(count(kEis, "frame(in=-1"), 1u);
    // The stop's selection runs at speed 1, without a frame.
    EXPECT_EQ(count(kEis, "hyperlapseV2(frame=-1 speed=1 "), 1u);

    // Not selected, with the end flag: the stop drops from there on.
    pipeline.clearHandBacks();
    ASSERT_NE(openVideo("preview_video_supereis", "2"), nullptr);
    for (int i = 1; i <= 4; ++i) run(frame(10 + i, 10));
    root->writeControl(kEis, R"({"stop_end_after": 1, "stop_selected": 0})");
    log.take();
    const auto ended = stop();
    root->writeControl(kEis, "{}");
    EXPECT_EQ(linesAt(log.take(), "ERROR", "selectFlag: 0 endFlag: 1, so we drop frame"), 1u);
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended[0].lastFrame, 1) << "the end frame ends the video";
}

// A stop right after a cancel in dump mode writes every record it hands back through the dump
// writer, which the uninitialisation frees only once the stop has ended. In the first round the
// engine holds the stop at its first selection ("selected_gate") while the uninitialisation runs
// beside it: the writer stays in the memory trace until the gate opens. The plain rounds repeat
// the stop right after the cancel.
TEST_F(SuperEisVideo, UninitRightAfterACancelInDumpModeKeepsTheWriterUntilTheStopEnds) {
    using Clock = std::chrono::steady_clock;
    property_set("fotonation.videoDump", "1");
    // A video node in dump mode holding three records (frame_count 3, four frames), with output
    // buffers for the stop; the journal from here on.
    auto prepare = [this] {
        pipeline.clearHandBacks();
        ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
        ASSERT_TRUE(stream.node->videoDump());
        for (int i = 1; i <= 4; ++i) {
            PreviewTestFrame& f = frame(i, 10);
            if (i == 4) android::DizSurfaceBufScript::push(f.makeBuffer(DIZ_FMT_NV21, kW, kH));
            run(f);
        }
        for (int i = 0; i < 3; ++i) android::DizSurfaceBufScript::push(frames.back()->makeBuffer(DIZ_FMT_NV21, kW, kH));
        standin_journal_clear(kEis);
    };
    // The cancel, on a thread of its own: true once it has returned while the stop waits at the
    // gate. (A stop that takes the queue lock before the cancel's last step keeps the cancel
    // waiting until it ends: the gate opens, the stop runs through and the answer is false.)
    auto cancelBesideAHeldStop = [this] {
        root->writeControl(kEis, R"({"selected_gate": 1})");
        std::atomic<bool> returned{false};
        std::thread cancel([this, &returned] {
            stream.node->doCancel(nullptr);
            returned = true;
        });
        for (const auto end = Clock::now() + std::chrono::milliseconds(500);
             !(returned && count(kEis, "selected(") == 1) && Clock::now() < end;)
            usleep(1000);
        const bool held = returned && count(kEis, "selected(") == 1;
        if (!held) root->writeControl(kEis, "{}");
        cancel.join();
        return held;
    };
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        const bool gated = round == 0;
        std::unique_ptr<LogCapture> log;
        const void* writer = nullptr;
        bool held = false;
        for (int attempt = 0; attempt < (gated ? 5 : 1) && !held; ++attempt) {
            if (attempt > 0) stream.stop();
            prepare();
            writer = stream.node->dumpWriter();
            ASSERT_TRUE(DIZMemTrace::isAllocated(writer, DIZMemTrace::Kind::Object));
            log.reset();  // one capture at a time: a capture's end restores the plain logger
            log = std::make_unique<LogCapture>();
            if (gated) {
                held = cancelBesideAHeldStop();
            } else {
                stream.node->doCancel(nullptr);
            }
        }
        if (gated) {
            ASSERT_TRUE(held) << "no stop was held beside a returned cancel";
            std::thread uninit([this] { stream.stop(); });
            // However long the uninitialisation runs beside the held stop, the writer stays.
            bool freed = false;
            for (const auto end = Clock::now() + std::chrono::milliseconds(100); !freed && Clock::now() < end;) {
                usleep(1000);
                freed = !DIZMemTrace::isAllocated(writer, DIZMemTrace::Kind::Object);
            }
            EXPECT_FALSE(freed) << "the dump writer went while the stop still wrote through it";
            root->writeControl(kEis, "{}");
            uninit.join();
        } else {
            stream.stop();
        }
        EXPECT_FALSE(DIZMemTrace::isAllocated(writer, DIZMemTrace::Kind::Object));
        // Every record the stop handed back went through the writer's frame copy (dump mode calls
        // no engine frame); the last one ends the video. (Three, unless a slow machine spent the
        // stop's budget on the held one: then the others are dropped.)
        const auto backs = pipeline.handBacks();
        ASSERT_FALSE(backs.empty());
        EXPECT_EQ(backs.back().lastFrame, 1);
        const auto infos = NodeLogSwitch::messages(log->take(), "INFO", "ALGO_SUPEREIS");
        EXPECT_EQ(size_t(std::count_if(infos.begin(), infos.end(),
                                       [](const std::string& m) { return m.rfind("inputRowStride:", 0) == 0; })),
                  backs.size());
        EXPECT_EQ(count(kEis, "frame("), 0u);
    }
    property_set("fotonation.videoDump", "");
    removeDumpTexts();
}

TEST_F(SuperEisVideo, FramesArrivingDuringTheStopWaitForItsLock) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        pipeline.clearHandBacks();
        ASSERT_NE(openVideo("preview_video_supereis", "3"), nullptr);
        for (int i = 1; i <= 4; ++i) run(frame(i, 10));
        stream.node->doCancel(nullptr);
        // The stop runs on its own thread while these frames come in; a second cancel joins it.
        for (int i = 5; i <= 7; ++i) {
            const int rc = run(frame(i, 10));
            EXPECT_TRUE(rc == 0 || rc == -1024) << rc;
        }
        stream.node->doCancel(nullptr);
        stream.stop();
        const auto backs = pipeline.handBacks();
        // Frames the stop did not take yet wait in the queue for the second stop.
        ASSERT_GE(backs.size(), 3u);
        EXPECT_EQ(std::count_if(backs.begin(), backs.end(), [](const auto& b) { return b.lastFrame == 1; }), 2);
        for (const auto& b : backs) EXPECT_EQ(b.carryWord, 0);
    }
}

}  // namespace

namespace {

// Crop regions too short to hold their second rectangle are not read: the user crop stays.
TEST_F(SuperEis, ShortCropRegionsLeaveTheUserCrop) {
    writeConfig(fixtureText());
    auto* node = open("preview_supereis", 0);
    ASSERT_NE(node, nullptr);
    PreviewTestFrame& first = frame(1, 0);
    stream.node->doProcess(&first.data);
    ASSERT_TRUE(becomesReady(node));
    LogCapture log;
    for (size_t bytes : {size_t(16), size_t(31)}) {
        SCOPED_TRACE(bytes);
        std::vector<uint8_t> regions(bytes, 0x11);
        PreviewTestFrame& f = frame(2, 0);
        f.setTagBytes(0, "com.qti.cropregions.crop_regions", regions.data(), regions.size());
        log.take();
        node->getEISAlgoMetaData(&f.data);
        const auto lines = log.take();
        const auto errors = NodeLogSwitch::messages(lines, "ERROR", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(errors.begin(), errors.end(), "m_userCrop fail"), 1);
        EXPECT_EQ(NodeLogSwitch::count(lines, "m_userCrop success"), 0u);
        android::GT_RECT crop{};
        EXPECT_EQ(node->calcISPCrop(0, 4000, 3000, &crop), 0);
        const auto debug = NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_SUPEREIS");
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "m_userCrop: [0, 0, 0, 0], scale: 1.000000"), 1);
    }
}

}  // namespace

namespace {

// Open descriptors of the process.
size_t openDescriptors() {
    size_t n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (readdir(d) != nullptr) ++n;
        closedir(d);
    }
    return n;
}

// Only the frame file cannot be opened (a folder holds its name for the next two seconds): the
// set-up fails, closes the two files it opened and keeps no texts.
TEST_F(SuperEis, DumpSetUpFailsWhenOnlyTheFrameFileCannotBeOpened) {
    const std::string folder = root->path() + "/data/vendor/camera_dump";
    std::vector<std::string> blocked;
    const auto now = std::chrono::system_clock::now();
    for (int ms = 0; ms < 2000; ++ms) {
        const auto at = now + std::chrono::milliseconds(ms);
        const time_t secs = std::chrono::system_clock::to_time_t(at);
        const int milli = int(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000);
        struct tm t {};
        localtime_r(&secs, &t);
        char name[64];
        std::snprintf(name, sizeof(name), "VID%04d%02d%02d_%02d%02d%02d_%03d_frame.txt", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, milli);
        blocked.push_back(folder + "/" + name);
        ASSERT_EQ(::mkdir(blocked.back().c_str(), 0700), 0) << blocked.back();
    }
    const size_t descriptors = openDescriptors();
    android::DIZSuperEISDump dump;
    android::EIS_CFG cfg{};
    LogCapture log;
    EXPECT_EQ(dump.initDumpFiles(&cfg), -1);
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_EQ(dump.gyroText(), nullptr);
    EXPECT_EQ(dump.frameText(), nullptr);
    EXPECT_EQ(dump.oisText(), nullptr);
    const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_SUPEREIS");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Error fopen"), 1);
    for (const std::string& b : blocked) ::rmdir(b.c_str());
    if (DIR* d = ::opendir(folder.c_str())) {
        std::vector<std::string> left;
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.rfind("VID", 0) == 0) left.push_back(folder + "/" + name);
        }
        closedir(d);
        for (const std::string& l : left) ::remove(l.c_str());
    }
}

// The engine's V2 selection comes back to the node: the ids it picked are the ones handed to
// the selected-frames operation, with their count.
TEST_F(SuperEisVideo, HyperlapseV2HandsTheEnginesSelectedIdsOn) {
    DIZJsonParser::setJsonValue("com.tavro.hyperlapse.video.version", "2");
    ASSERT_NE(openVideo("preview_video_supereis", "2"), nullptr);
    ASSERT_TRUE(stream.node->supportsHyperlapseV2());
    for (int i = 1; i <= 3; ++i) {
        PreviewTestFrame& f = frame(i, 10);
        f.setParam("fast_video_speed", "1");
        run(f);
    }
    for (const char* line : {"selected(count=1 first=1)", "selected(count=1 first=2)", "selected(count=1 first=3)"})
        EXPECT_EQ(count(kEis, line), 1u) << line;
    stop();
}

// While set, the wall clock moves a whole second at each reading and has no microseconds.
std::atomic<bool> gSecondsClock{false};
std::atomic<long> gSecondsClockNow{1000};

// The engine's time and the step's total are microseconds: read on a clock of whole seconds,
// each is a whole number of millions, the engine's at least one.
TEST_F(SuperEis, StepTimesAreMicrosecondsOfTheWallClock) {
    ASSERT_NE(open("preview_supereis", 9), nullptr);
    EXPECT_EQ(run(frame(1, 9)), -1024);
    PreviewTestFrame& f2 = frame(2, 9);
    LogCapture log;
    gSecondsClock = true;
    EXPECT_EQ(run(f2), 0);
    gSecondsClock = false;
    int engineUs = -1, totalUs = -1;
    const std::string timing =
        lineStarting(NodeLogSwitch::messages(log.take(), "INFO", "ALGO_SUPEREIS"), "previewEIS Deque,index:2 ");
    ASSERT_EQ(std::sscanf(timing.c_str(), "previewEIS Deque,index:2    algoProcessTime:   %d    totalTime:    %d",
                          &engineUs, &totalUs),
              2)
        << timing;
    EXPECT_GE(engineUs, 1000000);
    EXPECT_EQ(engineUs % 1000000, 0) << engineUs;
    EXPECT_GT(totalUs, engineUs);
    EXPECT_EQ(totalUs % 1000000, 0) << totalUs;
}

}  // namespace

// The process's wall clock, held to whole seconds while a test asks for it.
extern "C" int gettimeofday(struct timeval* __restrict tv, void* __restrict) noexcept {
    if (gSecondsClock.load()) {
        tv->tv_sec = gSecondsClockNow.fetch_add(1);
        tv->tv_usec = 0;
        return 0;
    }
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = suseconds_t(ts.tv_nsec / 1000);
    return 0;
}

namespace {

// A preview node destroyed without its uninit, while it holds its copy of a frame, leaves nothing behind.
TEST_F(SuperEis, ADestroyedPreviewNodeReleasesItsHeldCopy) {
    ASSERT_NE(open("preview_supereis", 9), nullptr);
    EXPECT_EQ(run(frame(1, 9)), -1024) << "the first preview frame is held";
    stream.abandon();
    frames.clear();
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

}  // namespace
