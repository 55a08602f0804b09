// The preview face beauty node over the stand-in preview beauty library: the own path (library
// call, republished face record, lip colour, timestamps), the outside-app path (rectangles, load
// shedding, data space), the enable rules, and the frames that pass unprocessed.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZBufferDataspace.h"
#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeDriver.h"
#include "DIZNodeUtils.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "PfbLog.h"
#include "TraceCounters.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "dizandroid/PropertyTable.h"
#include "facebeauty/DIZFaceBeautyNode.h"
#include "facebeauty/faceBeautyPreview.h"

namespace {

using android::DIZFaceBeautyNode;
using android::DIZFrameFate;
using android::PlatformFaceROIInfo;
using android::face_data_app_new_t;

constexpr const char* kPfb = "libFaceBeautyPre";
constexpr const char* kPfbSo = "libFaceBeautyPre.so";
using pfblog::kTag;
using pfblog::logged;
using pfblog::loggedAround;

uint32_t scanlineOf(void* buffer) {
    DizHostBufferLayout l;
    return DizHostBuffers::layout(buffer, &l) ? l.planes[0].scanline : 0;
}

// The default file: the given version (12 unless told), the given platform, and a front preview
// group whose feature mask applies soften and whiten.
std::string defaultFile(int platform, int version = 12, int featureFlag = 80) {
    const std::string group =
        "{\"preview\": {\"default_params\": {"
        "\"SkinSoften\": \"30,1,30,30,100,100,1,1,1,1,1,1,1,1,1,1,1,1,1,1\", "
        "\"SkinWhiten\": \"50,1,30,30,100,100,1,1,1,1,1,1,1,1,1,1,1,1,1,1\", "
        "\"SoftenSharp\": \"0,1,0,0,0,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1\"}, "
        "\"feature_flag\": {\"enable\": 1, \"value\": " + std::to_string(featureFlag) + "}}}";
    return "{\"facebeauty_version_id\": " + std::to_string(version) +
           ", \"facebeauty_platform\": " + std::to_string(platform) +
           ", \"front\": " + group + ", \"back\": " + group + "}";
}

// Lines under the parameter parser's tag that announce its construction.
size_t parserLines(const std::vector<LogLine>& lines, const std::string& tag) {
    size_t n = 0;
    for (const LogLine& l : lines) n += l.tag == tag && l.text.find("construct BeautyParamsParse, ") != std::string::npos;
    return n;
}

class FaceBeautyNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        writeDefaults(1);
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kPfb);
    }
    void TearDown() override {
        stream.stop();
        g_PropEnableFlag = false;
        root->restore(kPfbSo);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        ::remove((root->path() + "/odm/etc/camera/fb_default").c_str());
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kPfb), 0);
    }
    void writeDefaults(int platform, int version = 12, int featureFlag = 80) const {
        privateCameraFolder();
        std::ofstream(root->path() + "/odm/etc/camera/fb_default") << defaultFile(platform, version, featureFlag);
    }
    // The root's camera folder links the staged one, which other processes share: the file goes
    // into a folder of this process's own that links the staged entries.
    void privateCameraFolder() const {
        const std::string camera = root->path() + "/odm/etc/camera";
        struct stat st {};
        if (::lstat(camera.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) return;
        ::remove(camera.c_str());
        ::mkdir(camera.c_str(), 0755);
        const std::string staged = std::string(QUORVEL_DEVICE_DIR) + "/odm/etc/camera";
        if (DIR* d = ::opendir(staged.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    ::symlink((staged + "/" + name).c_str(), (camera + "/" + name).c_str());
            }
            ::closedir(d);
        }
    }
    // faces < 0: no platform record; level < 0: no level tag; faceInfo: a face attribute record
    // with one face.
    static std::unique_ptr<PreviewTestFrame> frame(int index, int cameraId, int level, int faces, bool faceInfo = false,
                                                   uint32_t format = DIZ_FMT_NV21) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->data.cameraId = cameraId;
        f->data.identity = 1000 * (index + 1);
        f->addInput(format, 32, 16, 0, [](int, int) { return uint8_t(80); }, 48);  // padded rows
        if (faces >= 0) {
            auto r = std::make_unique<PlatformFaceROIInfo>();
            r->ROICount = uint32_t(faces);
            r->fdDimensionW = 64;
            r->fdDimensionH = 32;
            r->previewScaleRatioW = r->previewScaleRatioH = 1.0f;
            r->faces[0] = {5, 0, 8, 4, 16, 12};
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", r.get(), sizeof(*r));
        }
        if (faceInfo) {
            auto d = std::make_unique<face_data_app_new_t>();
            d->face_num = 1;
            d->points_count = 137;
            d->gender[0] = 100;
            for (int k = 0; k < 137; ++k) {
                d->ffd_data[0].x[k] = 6 + k % 8;
                d->ffd_data[0].y[k] = 4 + k % 6;
            }
            std::vector<int32_t> words(sizeof(*d) / 4);
            std::memcpy(words.data(), d.get(), sizeof(*d));
            f->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
        }
        if (level >= 0) f->setTag<int32_t>(0, "com.tavro.facebeauty.level", {level});
        f->setTag<int32_t>(0, "com.tavro.facebeauty.custom", {60, 0, 0, 0, 0, 0, 0, 0});
        f->setAndroidTag<int32_t>(0, ANDROID_SENSOR_SENSITIVITY, {800});
        f->setAndroidTag<int32_t>(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150});
        return f;
    }
    DIZFaceBeautyNode* start(int cameraId, const std::string& outsideText = "") {
        auto f = frame(0, cameraId, 50, 1);
        if (!outsideText.empty()) f->setParam("diz_facebeauty_params", outsideText);
        return static_cast<DIZFaceBeautyNode*>(stream.open("preview_fb", pipeline, &f->data));
    }
    static std::vector<std::string> calls(const std::string& text) {
        std::vector<std::string> out;
        for (const std::string& line : NodeTestRoot::journal(kPfb))
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
    static uint8_t luma(PreviewTestFrame& f, uint32_t x, uint32_t y) {
        return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 0, y)[x];
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<DIZFaceBeautyNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST_F(FaceBeautyNode, OwnPathBeautifiesInPlaceAndRepublishesTheFaces) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->inited());
    EXPECT_EQ(calls("init 32x16").size(), 1u);
    EXPECT_EQ(calls("model /odm/etc/camera/fb_model/ flag 40").size(), 1u) << NodeTestRoot::journal(kPfb).back();
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    for (int i = 1; i <= 2; ++i) {
        frames.push_back(frame(i, 1, 50, 1, true));
        const auto r = stream.driver->runFrame(&frames.back()->data);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered) << i;
        EXPECT_EQ(r.deliveries, 1);
    }
    // Custom soften 60 and whiten 50 on identity curves and unit ratios; whiten lifts luma by 5.
    const auto processed = calls("process type 1 32x16 faces 1 soften 60 whiten 50 slim 0 small 0 sharp 0 lut 0 rect 0");
    ASSERT_EQ(processed.size(), 2u) << NodeTestRoot::journal(kPfb).back();
    EXPECT_EQ(luma(*frames[1], 3, 3), 85);
    // The republished record: the node's version, marker word, point model and the scene values.
    PreviewTestFrame& f = *frames[1];
    void* data = nullptr;
    size_t count = 0;
    ASSERT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.fb.face.info",
                                                &data, &count),
              0);
    ASSERT_EQ(count, 1717u);
    const auto* out = static_cast<const face_data_app_new_t*>(data);
    EXPECT_EQ(out->versionId, 12);
    EXPECT_EQ(out->fixedWord, -1);
    EXPECT_EQ(out->points_count, 137);
    EXPECT_EQ(out->face_num, 1);
    EXPECT_EQ(out->iso, 1200);
    EXPECT_EQ(out->gender[0], 100);
    EXPECT_EQ(out->ffd_data[0].x[9], 6 + 9 % 8);
    // Grey lips: hue 0, saturation 0, value 31 (luma 80 before the library ran).
    EXPECT_EQ(out->lip_HSV[0][0], 0);
    EXPECT_EQ(out->lip_HSV[0][1], 0);
    EXPECT_EQ(out->lip_HSV[0][2], 31);
    // Front camera: the second timestamp carries the previous frame's time, the identity stays.
    EXPECT_EQ(frames[0]->data.secondTimeStamp, 2000);
    EXPECT_EQ(frames[1]->data.secondTimeStamp, 2000);
    EXPECT_EQ(frames[1]->data.identity, 3000);
    EXPECT_EQ(DizHostBuffers::lockCount(f.data.inputImages[0].imageBuffer), 0);
    // The end of the stream releases the live instance, then closes the library.
    log.take();
    stream.stop();
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "pfb_uninit finished"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "dlclose finished"), 1u);
    // The adapter's release ends with its own "X" once the table is gone.
    const auto infos = NodeLogSwitch::messages(lines, "INFO", "ALGO_PREFACEBEAUTY");
    const auto closed = std::find(infos.begin(), infos.end(), "dlclose finished");
    ASSERT_NE(closed, infos.end());
    ASSERT_NE(closed + 1, infos.end());
    EXPECT_EQ(*(closed + 1), "X");
    EXPECT_EQ(logged(lines, "INFO", "DIZPreFaceBeautyNode douninit"), 1u);
}

// doInit and the adapter's init log the settings they start from.
// Init runs in its memory scope and trace section, a frame and the uninit in their sections;
// init and uninit each run the node base's part once.
TEST_F(FaceBeautyNode, InitFrameAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    log.take();
    const int inits = android::DIZAlgoNode::baseInits(), uninits = android::DIZAlgoNode::baseUninits();
    std::string sections;
    {
        TraceCounters trace;
        ASSERT_NE(start(1), nullptr);
        sections = trace.sections();
    }
    EXPECT_EQ(android::DIZAlgoNode::baseInits(), inits + 1);
    EXPECT_NE(sections.find("DIZ PFB doInit,"), std::string::npos) << sections;
    size_t scopes = 0;
    for (const LogLine& l : log.take()) scopes += NodeLogSwitch::message(l.text).rfind("mem: faceBeautyNode ", 0) == 0;
    EXPECT_EQ(scopes, 1u);
    auto f = frame(1, 1, 50, 1, true);
    {
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        sections = trace.sections();
    }
    EXPECT_NE(sections.find("DIZ PFB doProcess,"), std::string::npos) << sections;
    {
        TraceCounters trace;
        EXPECT_EQ(stream.stop(), 0);
        sections = trace.sections();
    }
    EXPECT_EQ(sections.rfind("DIZ PFB doUninit,", 0), 0u) << sections;
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(FaceBeautyNode, InitLogsTheSettingsItStartsFrom) {
    writeDefaults(2, 13);  // a version other than the member's 12
    dizandroid::setProperty("persist.sys.locale", "en-US");
    dizandroid::setProperty("ro.ruvi.version", "V15.0.1");
    dizandroid::setProperty("persist.sys.tavro.region", "IN");  // region 1
    dizandroid::setProperty("vendor.tavro.diz.preview.drawmarks", "1");
    dizandroid::setProperty("vendor.tavro.diz.preview.lip.points", "2");
    dizandroid::setProperty("vendor.tavro.diz.enviro.param.debug", "3");
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facebueatynode", {4, 15});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.fb.thirdparty.dataspaceflag", {1});
    auto f = frame(0, 1, 50, 1);
    f->setAndroidTag<uint8_t>(-1, ANDROID_LENS_FACING, {1});
    g_PropEnableFlag = true;
    log.take();
    auto* node = static_cast<DIZFaceBeautyNode*>(stream.open("preview_fb", pipeline, &f->data));
    g_PropEnableFlag = false;
    ASSERT_NE(node, nullptr);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::messages(lines, "INFO", "ALGO_FACEBEAUTY"),
              std::vector<std::string>{"DIZPreFaceBeauty doinit"});
    // The 32 x 16 preview gets the host's 64-aligned stride and scanline; the front camera outside
    // video, version 13 and the small preview's outside-app platform 1 choose the options.
    for (const char* line :
         {"lensFacing: 1, m_versionId: 13, m_platformId: 2, m_wechatPlatform: 1", "FaceBeautyPreview init E",
          "load library success",
          "m_width: 32, m_height: 16, m_stride: 64, m_country_region: 1, m_front_camera_flag: 1, m_isVideoMode: 0, "
          "m_versionId: 13",
          "initData, width: 32, height: 16, stride: 64, scanline: 64, region: 1, path: /odm/etc/camera/fb_model/, "
          "skinsoftenType: 3, skinsoftenType2: 0, skinwhitenType: 1, featureFlag:40, pfbPlatform:1, isCacheFrame:1",
          "m_drawFFD: 1, m_drawLipPoints: 2, m_printDebugInfo: 3", "maxNofaceFrameProcess: 4, bindCpuMask: 15",
          "dataspaceflag is 1"})
        EXPECT_EQ(logged(lines, "INFO", line), 1u) << line;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    EXPECT_EQ(logged(log.take(), "INFO", "DIZFaceBeautyNode docancel"), 1u);
}

// Null records are refused with their lines; a record that cannot be had fails the init; the
// lens facing counts 0 when absent or empty; the outside-app platform comes from the default file.
TEST_F(FaceBeautyNode, NullRecordsAFailedInitAndTheDefaultsOfInit) {
    std::string defaults = defaultFile(1);
    defaults.insert(defaults.size() - 1, R"(, "wechat": {"wechat_platform": 4})");
    privateCameraFolder();
    std::ofstream(root->path() + "/odm/etc/camera/fb_default") << defaults;
    auto f = frame(0, 1, 50, 1);
    auto* node = static_cast<DIZFaceBeautyNode*>(stream.open("preview_fb", pipeline, &f->data, false));
    ASSERT_NE(node, nullptr);
    log.take();
    EXPECT_FALSE(node->getEnable(nullptr));
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -1);
    std::vector<LogLine> lines = log.take();
    for (const char* line : {"pParams is nullptr", "input param is NULL!", "pParams is NULL!"})
        EXPECT_EQ(logged(lines, "ERROR", line), 1u) << line;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(node->doInit(&f->data), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(logged(log.take(), "ERROR", "new m_pFaceBeautyMetaData failed!"), 1u);
    EXPECT_FALSE(node->getEnable(&f->data)) << "no record to decide with";
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        auto g = frame(0, 1, 50, 1);
        if (empty) g->setAndroidTag<uint8_t>(-1, ANDROID_LENS_FACING, {});
        EXPECT_EQ(node->doInit(&g->data), 0);
        lines = log.take();
        EXPECT_EQ(logged(lines, "ERROR", "get meta data ANDROID_LENS_FACING fail!"), 1u);
        EXPECT_EQ(logged(lines, "INFO", "lensFacing: 0, m_versionId: 12, m_platformId: 1, m_wechatPlatform: 4"), 1u);
    }
    // A processed frame logs its time.
    auto p = frame(1, 1, 50, 1, true);
    EXPECT_EQ(stream.driver->runFrame(&p->data).fate, DIZFrameFate::Delivered);
    size_t timed = 0;
    for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", kTag)) timed += m.rfind("process_time: ", 0) == 0;
    EXPECT_EQ(timed, 1u);
}

// The library starts with the camera's facing and the video flag of the stream (mode word 9); the
// outside-app mode asks the host for a queue of 20 frames (the host holds it at its most, 8), the
// own mode leaves the length as it was.
TEST_F(FaceBeautyNode, InitOptionsAndTheOutsideAppQueueLimit) {
    struct Case {
        int cameraId, streamKind;
        bool outsideApp;
        const char* options;
        int queue;
    } const cases[] = {{1, 0, false, "m_front_camera_flag: 1, m_isVideoMode: 0,", 3},
                       {0, 9, false, "m_front_camera_flag: 0, m_isVideoMode: 1,", 3},
                       {1, 9, true, "m_front_camera_flag: 1, m_isVideoMode: 1,", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        auto f = frame(0, c.cameraId, 50, 1);
        f->data.streamKind = c.streamKind;
        if (c.outsideApp) f->setParam("diz_facebeauty_params", R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})");
        auto* node = static_cast<DIZFaceBeautyNode*>(stream.open("preview_fb", pipeline, &f->data));
        ASSERT_NE(node, nullptr);
        node->setProcessQueueMaxLength(3);
        log.take();
        EXPECT_EQ(node->doInit(&f->data), 0);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), c.options), 1u);
        EXPECT_EQ(node->getProcessQueueMaxLength(), c.queue);
        // The outside-app text's numbers are in the record from the init on.
        EXPECT_EQ(node->meta()->fbParam[0], c.outsideApp ? 50 : 0);
        EXPECT_EQ(node->meta()->fbParam[8], c.outsideApp ? 40 : 0);
        stream.stop();
    }
}

// The command thread is bound to the node's mask for a frame of mode 2 only, and given back its
// cores after it; a mask of 255 binds nothing.
TEST_F(FaceBeautyNode, CpuBindingForModeTwoFrames) {
    struct Case {
        int32_t mask, streamKind;
        size_t binds;
    } const cases[] = {{3, 2, 2}, {3, 0, 0}, {255, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::setJsonInts("com.tavro.diz.params.facebueatynode", {0, c.mask});
        // The node's command thread starts with this thread's cores.
        char initial[32];
        std::snprintf(initial, sizeof(initial), "bindCpuCores(0x%x)", android::DIZCmdThread::getCpuCores());
        ASSERT_NE(start(1), nullptr);
        android::DIZCmdThread::clearJournal();
        auto f = frame(1, 1, 50, 1, true);
        f->data.streamKind = c.streamKind;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        std::vector<std::string> binds;
        for (const std::string& line : android::DIZCmdThread::journal())
            if (line.rfind("bindCpuCores(", 0) == 0) binds.push_back(line.substr(0, line.find(')') + 1));
        ASSERT_EQ(binds.size(), c.binds);
        if (c.binds != 0) {
            EXPECT_EQ(binds[0], "bindCpuCores(0x3)");
            EXPECT_EQ(binds[1], initial);  // the cores the thread had at doInit
        }
        stream.stop();
    }
}

// A second init replaces the working record and the adapter; the teardown leaves nothing behind.
TEST_F(FaceBeautyNode, ASecondInitLeavesNothingBehind) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    auto again = frame(0, 1, 50, 1);
    EXPECT_EQ(node->doInit(&again->data), 0);
    EXPECT_TRUE(node->inited());
    EXPECT_EQ(calls("init 32x16").size(), 2u);
}

// Without the node's JSON pair no frame without a face is allowed.
// Without the node's JSON pair (or with half of it) no frame without a face is allowed and no
// core is bound.
TEST_F(FaceBeautyNode, WithoutTheNodeKeyNoFacelessFrameIsAllowed) {
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half);
        DIZJsonParser::clearJsonValues();
        if (half) DIZJsonParser::setJsonInts("com.tavro.diz.params.facebueatynode", {4});
        DIZFaceBeautyNode* node = start(1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->maxNofaceFrames(), 0);
        EXPECT_EQ(node->cpuMask(), 255);
        stream.stop();
    }
}

// The own path logs the face record it reads (or, without one, the platform record), the scene
// values, and the face record it writes back.
TEST_F(FaceBeautyNode, OwnPathLogsTheRecordsItReadsAndWrites) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    // One face; the record's entries past face 0 are set but not copied.
    auto first = frame(1, 1, 50, 1, true);
    auto d = std::make_unique<face_data_app_new_t>();
    d->face_num = 1;
    d->points_count = 137;
    d->age[0] = 31;
    d->gender[0] = 100;
    d->gender[2] = 100;
    d->feature[0] = 3;
    d->feature[1] = 5;
    d->feature[2] = 7;
    for (int k = 0; k < 137; ++k) {
        d->ffd_data[0].x[k] = 9 + k % 5;
        d->ffd_data[0].y[k] = 7 + k % 3;
    }
    std::vector<int32_t> words(sizeof(*d) / 4);
    std::memcpy(words.data(), d.get(), sizeof(*d));
    ASSERT_TRUE(first->setTag<int32_t>(0, "com.tavro.fb.face.info", words));
    log.take();
    stream.driver->runFrame(&first->data);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(logged(lines, "DEBUG", "pfb doprocess"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.fb.face.info is NULL!"), 0u);
    EXPECT_EQ(logged(lines, "INFO", "fb_before, gender: [100 0 100], feature: [3 5 7]"), 1u);
    EXPECT_EQ(logged(lines, "INFO",
                     "com.tavro.fb.face.info, faceData, face number:1, age[0]:31, gender[0-3]: (100, 0, 0), "
                     "feature[0-3]: (3, 0, 0), fdDimension:(0, 0), ffd[0]:(9, 7)"),
              1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.facebeauty.custom = 60"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "sensitivity: 800, boost: 150, iso: 1200"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.scenehdr.state is NULL! isHDRSceneState: 9"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.facebeauty.level is NULL!"), 0u);
    EXPECT_EQ(logged(lines, "DEBUG", "--------PREVIEW FACE INFO-------------"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "set com.tavro.fb.face.info"), 1u);

    // Without the face record the platform record is read.
    auto second = frame(2, 1, 50, 1);
    stream.driver->runFrame(&second->data);
    lines = log.take();
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.fb.face.info is NULL!"), 1u);
    EXPECT_EQ(logged(lines, "DEBUG", "--------PREVIEW FACE BEAUTY-------------"), 1u);
    EXPECT_EQ(loggedAround(lines, "INFO", "fb_before", ""), 0u);

    // A frame without the level tag, with the scene state.
    auto third = frame(3, 1, -1, 1);
    third->setTag<int32_t>(0, "com.tavro.scenehdr.state", {2});
    EXPECT_EQ(node->doProcess(&third->data), 0);
    lines = log.take();
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.facebeauty.level is NULL!"), 1u);
    EXPECT_EQ(loggedAround(lines, "INFO", "com.tavro.scenehdr.state is NULL!", ""), 0u);

    auto meta = std::make_unique<android::pre_face_beauty_meta_t>();
    EXPECT_EQ(node->getInputMetaData(nullptr, meta.get()), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param invalid!"), 1u);
    EXPECT_EQ(node->updataInputMetaData(nullptr, meta.get()), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param invalid!"), 1u);
    EXPECT_EQ(node->updataInputMetaData296(nullptr, meta.get()), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param invalid!"), 1u);
    // A frame without any tag: absent factors count 0; all three succeed.
    PreviewTestFrame bare(4);
    bare.addInput(DIZ_FMT_NV21, 32, 16, 0, [](int, int) { return uint8_t(80); });
    android::FfdPreviewAppData ffd{};
    meta->ffd296 = &ffd;
    EXPECT_EQ(node->getInputMetaData(&bare.data, meta.get()), 0);
    EXPECT_EQ(node->updataInputMetaData(&bare.data, meta.get()), 0);
    EXPECT_EQ(node->updataInputMetaData296(&bare.data, meta.get()), 0);
    lines = log.take();
    EXPECT_EQ(logged(lines, "INFO", "ANDROID_SENSOR_SENSITIVITY is NULL!"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "sensitivity: 0, boost: 0, iso: 0"), 1u);
}

// The platform record is taken only at its exact size, and then rescaled to the locked image.
TEST_F(FaceBeautyNode, OwnPathTakesThePlatformRecordOfItsSizeOnly) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    auto f = frame(1, 1, 50, 1);
    log.take();
    stream.driver->runFrame(&f->data);
    // The rectangle (8, 4, 16, 12) of a 64 x 32 detection space on the 32 x 16 image.
    const android::FaceROIData& face = node->meta()->faceROI.faces[0];
    EXPECT_EQ(std::vector<uint32_t>({face.left, face.top, face.width, face.height}),
              std::vector<uint32_t>({4, 2, 8, 6}));
    std::vector<uint8_t> longer(sizeof(PlatformFaceROIInfo) + 4, 0);
    auto g = frame(2, 1, 50, -1);
    g->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", longer.data(), longer.size());
    log.take();
    stream.driver->runFrame(&g->data);
    EXPECT_EQ(logged(log.take(), "ERROR", "get meta data [com.tavro.PlatformFaceROIInfoDIZ] entryCount:12076 fail"), 1u);
    EXPECT_EQ(node->meta()->faceROI.faces[0].width, 8u);  // the record read before stays
}

// The republished record is rebuilt whole: a face of an earlier frame leaves nothing behind.
TEST_F(FaceBeautyNode, RepublishedRecordKeepsNoFaceOfAnEarlierFrame) {
    ASSERT_NE(start(1), nullptr);
    auto two = frame(1, 1, 50, 1, true);
    void* data = nullptr;
    size_t count = 0;
    ASSERT_EQ(android::DIZMetadata::getMetadata(two->data.inputImages[0].metadata, two->tags(), "com.tavro.fb.face.info",
                                                &data, &count),
              0);
    auto d = std::make_unique<face_data_app_new_t>();
    std::memcpy(d.get(), data, sizeof(*d));
    d->face_num = 2;
    for (int k = 0; k < 137; ++k) d->ffd_data[1].x[k] = d->ffd_data[1].y[k] = 3;
    std::vector<int32_t> words(sizeof(*d) / 4);
    std::memcpy(words.data(), d.get(), sizeof(*d));
    two->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
    stream.driver->runFrame(&two->data);
    ASSERT_EQ(android::DIZMetadata::getMetadata(two->data.inputImages[0].metadata, two->tags(), "com.tavro.fb.face.info",
                                                &data, &count),
              0);
    EXPECT_EQ(static_cast<const face_data_app_new_t*>(data)->ffd_data[1].x[0], 3);
    auto one = frame(2, 1, 50, 1);  // the platform record's single face
    stream.driver->runFrame(&one->data);
    ASSERT_EQ(android::DIZMetadata::getMetadata(one->data.inputImages[0].metadata, one->tags(), "com.tavro.fb.face.info",
                                                &data, &count),
              0);
    const auto* out = static_cast<const face_data_app_new_t*>(data);
    EXPECT_EQ(out->face_num, 1);
    EXPECT_EQ(out->ffd_data[1].x[0], 0);
    EXPECT_EQ(out->ffd_data[1].y[136], 0);
}

// More than four faces, in the face record or the platform record: four are republished.
TEST_F(FaceBeautyNode, OwnPathTakesAtMostFourFaces) {
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "face record" : "platform record");
        ASSERT_NE(start(1), nullptr);
        auto f = frame(1, 1, 50, 5, record);
        if (record) {
            void* data = nullptr;
            size_t count = 0;
            ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(),
                                                        "com.tavro.fb.face.info", &data, &count),
                      0);
            std::vector<int32_t> words(count);
            std::memcpy(words.data(), data, count * 4);
            words[1] = 5;
            f->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
        }
        log.take();
        standin_journal_clear(kPfb);
        stream.driver->runFrame(&f->data);
        const std::vector<LogLine> lines = log.take();
        if (record) EXPECT_EQ(loggedAround(lines, "INFO", "com.tavro.fb.face.info, faceData, face number:4, ", ""), 1u);
        EXPECT_EQ(calls("32x16 faces 4 ").size(), 1u) << "the library is given four";
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        EXPECT_EQ(static_cast<const face_data_app_new_t*>(data)->face_num, 4);
        stream.stop();
    }
}

// The 296-point queue holds one frame back: a frame's point model is read from the queue's front
// before the older record leaves it, so the model of the previous frame decides this frame.
TEST_F(FaceBeautyNode, PointModelOfTheHeldBack296PointRecord) {
    ASSERT_NE(start(1), nullptr);
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    // The queue holds 1, then 2 records when logged; frames 1 and 2 write the 296-point record back.
    const char* const sizes[3] = {"m_ffdDataQueue296.size():1", "m_ffdDataQueue296.size():2",
                                  "m_ffdDataQueue296.size():2"};
    const size_t writes[3] = {1, 1, 0};
    for (int i = 1; i <= 3; ++i) {
        frames.push_back(frame(i, 1, 50, 1, true));
        auto ffd = std::make_unique<android::FfdPreviewAppData>();
        ffd->pointCount = i == 1 ? 296 : 137;
        std::vector<int32_t> words(sizeof(*ffd) / 4);
        std::memcpy(words.data(), ffd.get(), sizeof(*ffd));
        ASSERT_TRUE(frames.back()->setTag<int32_t>(0, "com.tavro.preview.ffd", words));
        log.take();
        stream.driver->runFrame(&frames.back()->data);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(logged(lines, "INFO", sizes[i - 1]), 1u) << i;
        EXPECT_EQ(logged(lines, "DEBUG", "--------PREVIEW FACE INFO  296-------------"), writes[i - 1]) << i;
        EXPECT_EQ(logged(lines, "INFO", "set com.tavro.preview.ffd"), writes[i - 1]) << i;
    }
    auto lipValue = [](PreviewTestFrame& f) {
        void* data = nullptr;
        size_t count = 0;
        EXPECT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        return data != nullptr ? static_cast<const face_data_app_new_t*>(data)->lip_HSV[0][2] : -1;
    };
    // Frames 1 and 2 go by the 296-point model of frame 1 (no lip colour); frame 3 by frame 2's 137.
    EXPECT_EQ(lipValue(*frames[0]), 0);
    EXPECT_EQ(lipValue(*frames[1]), 0);
    EXPECT_EQ(lipValue(*frames[2]), 31);
}

// The 296-point landmarks are drawn over the output only when property reads are allowed and the
// debug property is non-zero: visible points in luma 0, hidden ones in luma 255.
TEST_F(FaceBeautyNode, DebugPropertyDrawsThe296PointLandmarks) {
    struct Case {
        bool propSwitch;
        const char* draw;  // nullptr: unset
        bool drawn;
        int faces = 1;  // of the face attribute record
    } const cases[] = {
        {true, "1", true},
        {true, "0", false},
        {true, nullptr, false},
        {false, "1", false},
        {true, "1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        dizandroid::clearProperties();
        g_PropEnableFlag = c.propSwitch;
        if (c.draw != nullptr) dizandroid::setProperty("vendor.tavro.diz.preview.drawFFD", c.draw);
        ASSERT_NE(start(1), nullptr);
        auto f = frame(1, 1, 50, 1, true);
        if (c.faces != 1) {
            auto d = std::make_unique<face_data_app_new_t>();
            d->face_num = c.faces;
            d->points_count = 137;
            std::vector<int32_t> record(sizeof(*d) / 4);
            std::memcpy(record.data(), d.get(), sizeof(*d));
            ASSERT_TRUE(f->setTag<int32_t>(0, "com.tavro.fb.face.info", record));
        }
        auto ffd = std::make_unique<android::FfdPreviewAppData>();
        ffd->pointCount = 296;
        // Point 0 visible, point 1 hidden; the rest sit in the corner, outside the drawable area.
        // The second face's point lies past the face count.
        ffd->faces[0].x[0] = 12;
        ffd->faces[0].y[0] = 9;
        ffd->faces[0].flag[0] = 1;
        ffd->faces[0].x[1] = 24;
        ffd->faces[0].y[1] = 6;
        ffd->faces[1].x[0] = 6;
        ffd->faces[1].y[0] = 8;
        ffd->faces[0].x[296] = 20;  // past the 296 points
        ffd->faces[0].y[296] = 8;
        ffd->faces[0].flag[296] = 1;
        std::vector<int32_t> words(sizeof(*ffd) / 4);
        std::memcpy(words.data(), ffd.get(), sizeof(*ffd));
        ASSERT_TRUE(f->setTag<int32_t>(0, "com.tavro.preview.ffd", words));
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        const uint8_t plain = luma(*f, 3, 3);
        EXPECT_NE(plain, 0);
        EXPECT_NE(plain, 255);
        EXPECT_EQ(luma(*f, 12, 9), c.drawn ? 0 : plain);
        EXPECT_EQ(luma(*f, 24, 6), c.drawn ? 255 : plain);
        EXPECT_EQ(luma(*f, 3, 8), plain);
        EXPECT_EQ(luma(*f, 17, 10), plain);
        // Chroma pairs of the squares: (255, 255) visible, (0, 255) hidden.
        const auto chroma = [&](uint32_t x, uint32_t y) {
            const uint8_t* p = DizHostBuffers::planeRow(f->data.inputImages[0].imageBuffer, 1, y / 2) + x;
            return std::pair<int, int>{p[0], p[1]};
        };
        const std::pair<int, int> plainChroma = chroma(2, 14);
        const std::pair<int, int> visible{255, 255}, hidden{0, 255};
        EXPECT_EQ(chroma(12, 9), c.drawn ? visible : plainChroma);
        EXPECT_EQ(chroma(24, 6), c.drawn ? hidden : plainChroma);
        stream.stop();
    }
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

// Without an active face attribute node each frame's face record is queued: the first frame
// republishes its own faces, every later frame those of the frame before it.
TEST_F(FaceBeautyNode, InactiveFaceAttributesDelayTheFaceRecordByOneFrame) {
    ASSERT_NE(start(1), nullptr);
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    for (int i = 1; i <= 3; ++i) {
        frames.push_back(frame(i, 1, 50, 1, true));
        auto d = std::make_unique<face_data_app_new_t>();
        d->face_num = 1;
        d->points_count = 137;
        d->age[0] = 20 + i;
        d->gender[0] = 10 * i;
        for (int k = 0; k < 137; ++k) {
            d->ffd_data[0].x[k] = 6 + i + k % 8;
            d->ffd_data[0].y[k] = 4 + k % 6;
        }
        std::vector<int32_t> words(sizeof(*d) / 4);
        std::memcpy(words.data(), d.get(), sizeof(*d));
        ASSERT_TRUE(frames.back()->setTag<int32_t>(0, "com.tavro.fb.face.info", words));
        stream.driver->runFrame(&frames.back()->data);
    }
    const int expected[3] = {1, 1, 2};  // the frame whose faces each frame republishes
    for (int i = 0; i < 3; ++i) {
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(frames[i]->data.inputImages[0].metadata, frames[i]->tags(),
                                                    "com.tavro.fb.face.info", &data, &count),
                  0);
        const auto* out = static_cast<const face_data_app_new_t*>(data);
        EXPECT_EQ(out->gender[0], 10 * expected[i]) << i;
        EXPECT_EQ(out->age[0], 20 + expected[i]) << i;
        EXPECT_EQ(out->ffd_data[0].x[0], 6 + expected[i]) << i;
    }
}

// The republished face record carries the frame's scene values (face luma truncated, the ratio
// times 1000, colour temperature); a 296-point record goes back out as this frame received it.
TEST_F(FaceBeautyNode, RepublishedRecordsCarryTheSceneValuesAndThe296PointRecord) {
    ASSERT_NE(start(1), nullptr);
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    for (int i = 1; i <= 2; ++i) {
        frames.push_back(frame(i, 1, 50, 1, true));
        PreviewTestFrame& f = *frames.back();
        const float ratio = 0.4567f;
        const float faceLuma = 87.9f;
        const int32_t cct = 5100 + i;
        f.setTag<float>(0, "com.tavro.aec.faceLumaRatio", {ratio});
        f.setTag<float>(0, "com.tavro.aec.faceLuma", {faceLuma});
        f.setTag<int32_t>(0, "com.tavro.pf.colortemperature", {cct});
        // The 296-point model measures no lip colour: the incoming record's colour goes on.
        void* info = nullptr;
        size_t infoCount = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.fb.face.info",
                                                    &info, &infoCount),
                  0);
        std::vector<int32_t> record(infoCount);
        std::memcpy(record.data(), info, infoCount * 4);
        for (int k = 0; k < 3; ++k) record[6696 / 4 + k] = 10 * (k + 1);
        ASSERT_TRUE(f.setTag<int32_t>(0, "com.tavro.fb.face.info", record));
        auto ffd = std::make_unique<android::FfdPreviewAppData>();
        ffd->pointCount = 296;
        ffd->faces[0].x[0] = 300 + i;
        ffd->faces[4].flag[295] = 7 * i;
        std::vector<int32_t> words(sizeof(*ffd) / 4);
        std::memcpy(words.data(), ffd.get(), sizeof(*ffd));
        ASSERT_TRUE(f.setTag<int32_t>(0, "com.tavro.preview.ffd", words));
        stream.driver->runFrame(&f.data);
    }
    for (int i = 1; i <= 2; ++i) {
        PreviewTestFrame& f = *frames[size_t(i - 1)];
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        const auto* out = static_cast<const face_data_app_new_t*>(data);
        EXPECT_EQ(out->faceLuma[0], 87) << i;
        EXPECT_EQ(out->faceLumaRatio, 456) << i;
        EXPECT_EQ(out->colorTemperature, 5100 + i) << i;
        EXPECT_EQ(std::vector<int32_t>({out->lip_HSV[0][0], out->lip_HSV[0][1], out->lip_HSV[0][2]}),
                  std::vector<int32_t>({10, 20, 30}))
            << i;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.preview.ffd",
                                                    &data, &count),
                  0);
        ASSERT_EQ(count, 7681u);
        const auto* ffd = static_cast<const android::FfdPreviewAppData*>(data);
        EXPECT_EQ(ffd->pointCount, 296) << i;
        EXPECT_EQ(ffd->faces[0].x[0], 300 + i) << i;
        EXPECT_EQ(ffd->faces[4].flag[295], 7 * i) << i;
    }
}

// The library's image type: 0 for a buffer laid out as NV12 (format 35), 1 for NV21, on both paths.
TEST_F(FaceBeautyNode, ImageTypeFollowsTheBufferFormat) {
    const std::string outside = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    struct Case {
        bool outsideApp;
        uint32_t format;
        int cameraId;
        const char* process;
    } const cases[] = {
        {false, DIZ_FMT_NV21, 1, "process type 1 32x16"},
        {false, DIZ_FMT_YCBCR_420_888, 1, "process type 0 32x16"},
        {true, DIZ_FMT_NV21, 1, "process type 1 32x16"},
        {true, DIZ_FMT_YCBCR_420_888, 1, "process type 0 32x16"},
        {true, DIZ_FMT_NV21, 0, "process type 1 32x16 faces 0"},  // rear: no faces are read, rectangle mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outsideApp) + " " + std::to_string(c.format) + " " + std::to_string(c.cameraId));
        standin_journal_clear(kPfb);
        ASSERT_NE(start(c.cameraId, c.outsideApp ? outside : ""), nullptr);
        auto f = frame(1, c.cameraId, 50, 1, true, c.format);
        if (c.outsideApp) f->setParam("diz_facebeauty_params", outside);
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(calls(c.process).size(), 1u) << NodeTestRoot::journal(kPfb).back();
        EXPECT_EQ(calls(" fd yes").size(), 1u);  // the buffer's descriptor goes with the image
        EXPECT_EQ(logged(log.take(), "INFO", "back camera"), c.outsideApp && c.cameraId == 0 ? 1u : 0u);
        if (c.outsideApp && c.cameraId == 0) {
            const std::string last = calls(c.process).back();
            EXPECT_NE(last.find(" lut 0 rect 1 "), std::string::npos) << last;
        }
        stream.stop();
    }
}

// The lip colour is measured for the front camera with a beauty level only; otherwise the
// republished record's lip block stays 0.
TEST_F(FaceBeautyNode, LipColourNeedsTheFrontCameraAndALevel) {
    struct Case {
        int cameraId, level, value;
    } const cases[] = {{1, 50, 31}, {1, 0, 0}, {0, 50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZFaceBeautyNode* node = start(c.cameraId);
        ASSERT_NE(node, nullptr);
        std::unique_ptr<PreviewTestFrame> f;
        for (int i = 1; i <= 2; ++i) {
            f = frame(i, c.cameraId, c.level, 1, true);
            EXPECT_EQ(node->doProcess(&f->data), 0);  // a level of 0 is taken too when asked
        }
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        EXPECT_EQ(static_cast<const face_data_app_new_t*>(data)->lip_HSV[0][2], c.value);
        stream.stop();
    }
}

// The output's times by camera, mode word and platform: the front camera, mode 2 and platform 3
// keep the frame's identity and carry the previous frame's time as the second stamp (platform 3's
// rear camera its own); any other frame carries the previous frame's time in both.
TEST_F(FaceBeautyNode, TimeHandOverByCameraModeAndPlatform) {
    struct Case {
        int platform, cameraId, streamKind;
        int64_t identity, second;  // of the second frame (own time 3000, previous 2000)
    } const cases[] = {{1, 0, 0, 2000, 2000}, {1, 1, 0, 3000, 2000}, {1, 0, 2, 3000, 2000},
                       {3, 0, 0, 3000, 3000}, {3, 1, 0, 3000, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        writeDefaults(c.platform);
        ASSERT_NE(start(c.cameraId), nullptr);
        std::unique_ptr<PreviewTestFrame> f;
        for (int i = 1; i <= 2; ++i) {
            f = frame(i, c.cameraId, 50, 1, true);
            f->data.streamKind = c.streamKind;
            EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        }
        EXPECT_EQ(f->data.identity, c.identity);
        EXPECT_EQ(f->data.secondTimeStamp, c.second);
        stream.stop();
    }
}

TEST_F(FaceBeautyNode, RearCameraOutputCarriesThePreviousFramesTime) {
    ASSERT_NE(start(0), nullptr);
    auto a = frame(1, 0, 50, 1);
    auto b = frame(2, 0, 50, 1);
    stream.driver->runFrame(&a->data);
    stream.driver->runFrame(&b->data);
    EXPECT_EQ(a->data.identity, 2000);
    EXPECT_EQ(b->data.identity, 2000);
    EXPECT_EQ(b->data.secondTimeStamp, 2000);
}

// The parameter file is chosen by the sensor the frame names; a frame without the tag keeps the
// record's name empty.
TEST_F(FaceBeautyNode, ParameterFileFollowsTheFramesSensorName) {
    struct Case {
        const char* sensor;
        const char* expected;
    } cases[] = {{"imx766", "sensor_name: imx766,"}, {nullptr, "sensor_name: ,"}};
    for (const Case& c : cases) {
        ASSERT_NE(start(1), nullptr);
        auto f = frame(1, 1, 50, 1);
        if (c.sensor != nullptr) f->setTagBytes(0, "com.tavro.SensorName", c.sensor, std::strlen(c.sensor) + 1);
        log.take();
        stream.driver->runFrame(&f->data);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(NodeLogSwitch::count(lines, c.expected), 1u) << (c.sensor != nullptr ? c.sensor : "(none)");
        // The own path's parser logs under its own tag.
        EXPECT_EQ(parserLines(lines, "pfb_debug"), 1u);
        EXPECT_EQ(parserLines(lines, "pfb_wechat_debug"), 0u);
        // Read once per init: a later frame keeps the set it read.
        auto next = frame(2, 1, 50, 1);
        stream.driver->runFrame(&next->data);
        EXPECT_EQ(parserLines(log.take(), "pfb_debug"), 0u);
        stream.stop();
    }
}

// The frame's sensor name: at most 63 characters, always terminated, whether or not the tag
// carries its terminator.
TEST_F(FaceBeautyNode, SensorNameIsCutAndTerminated) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    const std::string longName(70, 's');
    struct Case {
        std::string tag;  // without the terminator
        std::string kept;
    } const cases[] = {{"imx766", "imx766"}, {"s5k", "s5k"}, {longName, longName.substr(0, 63)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto f = frame(1, 1, 50, 1);
        f->setTagBytes(0, "com.tavro.SensorName", c.tag.data(), c.tag.size());
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(std::string(node->meta()->sensorName, strnlen(node->meta()->sensorName, 64)), c.kept);
    }
}

// The library's init record carries the country region of the locale and region properties; a
// property without text is logged and counts as empty.
TEST_F(FaceBeautyNode, InitRegionFollowsTheSystemProperties) {
    struct Case {
        const char* locale;
        const char* version;
        const char* region;
        int expected;  // -1: not looked at
        std::vector<std::string> failures;
    } const cases[] = {
        {"en-US", "V15.0.1", "IN", 1, {}},
        {"ru-RU", "V15.0.1", "CN", 2, {}},
        {"en-GB", "V15.0.1", "GB", 2, {}},
        {nullptr, nullptr, nullptr, 0, {"get language failed!!!", "get version failed!!!", "get region failed!!!"}},
        {"e", "V", "I", -1, {}},  // one character is a text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region != nullptr ? c.region : "(unset)");
        dizandroid::clearProperties();
        if (c.locale != nullptr) dizandroid::setProperty("persist.sys.locale", c.locale);
        if (c.version != nullptr) dizandroid::setProperty("ro.ruvi.version", c.version);
        if (c.region != nullptr) dizandroid::setProperty("persist.sys.tavro.region", c.region);
        standin_journal_clear(kPfb);
        log.take();
        ASSERT_NE(start(1), nullptr);
        const auto inits = calls("init 32x16");
        ASSERT_EQ(inits.size(), 1u);
        if (c.expected >= 0)
            EXPECT_NE(inits[0].find(" region " + std::to_string(c.expected) + " model "), std::string::npos) << inits[0];
        EXPECT_STREQ(stream.node->meta()->locale, c.locale != nullptr ? c.locale : "");
        EXPECT_STREQ(stream.node->meta()->versionText, c.version != nullptr ? c.version : "");
        EXPECT_STREQ(stream.node->meta()->regionText, c.region != nullptr ? c.region : "");
        std::vector<std::string> failures;
        for (const std::string& m : NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_PREFACEBEAUTY"))
            if (m.size() > 9 && m.compare(m.size() - 9, 9, "failed!!!") == 0) failures.push_back(m);
        EXPECT_EQ(failures, c.failures);
        stream.stop();
    }
}

TEST_F(FaceBeautyNode, PlatformZeroPassesEveryFrameUnprocessed) {
    writeDefaults(0);
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->inited());
    auto f = frame(1, 1, 50, 1);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "Error Cannot Process [0]"), 1u);
    EXPECT_TRUE(NodeTestRoot::journal(kPfb).empty());
    EXPECT_EQ(luma(*f, 3, 3), 80);
    // After a stream's end the platform starts from 1 when the file does not give one.
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_EQ(DIZFaceBeautyNode::resetPending(), false);
    std::ofstream(root->path() + "/odm/etc/camera/fb_default") << "{\"facebeauty_version_id\": 12}";
    auto again = frame(2, 1, 50, 1);
    EXPECT_EQ(node->doInit(&again->data), 0);
    EXPECT_TRUE(node->inited());
    // An initialised node cannot process a frame without an input image either: it goes on.
    PreviewTestFrame inputless(3);
    log.take();
    EXPECT_EQ(node->doProcess(&inputless.data), 0);
    EXPECT_EQ(pipeline.deliveries(&inputless.data), 1);
    char address[32];
    std::snprintf(address, sizeof(address), "][%p]", static_cast<const void*>(node->meta()));
    size_t refused = 0;
    for (const std::string& m : NodeLogSwitch::messages(log.take(), "ERROR", kTag))
        refused += m.rfind("Error Cannot Process [1][", 0) == 0 && m.size() > std::strlen(address) &&
                   m.compare(m.size() - std::strlen(address), std::string::npos, address) == 0;
    EXPECT_EQ(refused, 1u);
    // doUninit ends the library there and then.
    standin_journal_clear(kPfb);
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_FALSE(node->inited());
    EXPECT_EQ(calls("tz_pfb_uninit(").size(), 1u);
}

TEST_F(FaceBeautyNode, EnableFollowsLevelFacesAndTheFacelessAllowance) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facebueatynode", {3, 255});
    ASSERT_NE(start(0), nullptr);
    EXPECT_EQ(stream.node->maxNofaceFrames(), 3);
    struct Step {
        int level, faces;
        bool enabled;
    } const steps[] = {
        {50, 0, true}, {50, 0, true}, {50, 0, false}, {50, 0, false}, {50, 1, true}, {0, 1, false}, {-1, 1, false},
        {50, -1, true}, {50, -1, true}, {50, -1, false},  // a missing platform record counts no face
        {50, -2, true},                                    // a record that ends after its count: one face
    };
    for (const Step& s : steps) {
        auto f = frame(int(&s - steps) + 1, 0, s.level, s.faces < 0 ? -1 : s.faces);
        if (s.faces == -2) {
            const uint32_t head[3] = {0, 0, 1};  // request id, then the count
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", head, sizeof(head));
        }
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).enabled, s.enabled) << (&s - steps);
        if (&s == steps)
            EXPECT_EQ(logged(log.take(), "DEBUG", "1, m_platformId: 1, fbLevel: 50, faceNum: 0, isFrontCamera: 0, fbEnable: 1"),
                      1u);
    }
    // A disabled own-path frame asks for a library reset; the next processed frame takes it.
    standin_journal_clear(kPfb);
    auto off = frame(20, 0, 0, 1);
    stream.driver->runFrame(&off->data);
    EXPECT_TRUE(DIZFaceBeautyNode::resetPending());
    auto on = frame(21, 0, 50, 1);
    const int64_t own = on->data.identity;
    stream.driver->runFrame(&on->data);
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(calls("tz_pfb_reset(").size(), 1u);
    // After the reset there is no previous frame: the rear frame keeps its own time.
    EXPECT_EQ(on->data.identity, own);
    EXPECT_EQ(on->data.secondTimeStamp, own);
}

TEST_F(FaceBeautyNode, FirstFrontFrameNeedsThePlatformFaces) {
    // A first front frame that is null, or has no input image, is refused too.
    for (const bool inputless : {false, true}) {
        SCOPED_TRACE(inputless);
        DIZFaceBeautyNode* node = start(1);
        ASSERT_NE(node, nullptr);
        PreviewTestFrame none(1);
        EXPECT_FALSE(node->tryProcess(inputless ? &none.data : nullptr));
        stream.stop();
    }
    ASSERT_NE(start(1), nullptr);
    auto first = frame(1, 1, 50, -1);
    EXPECT_EQ(stream.driver->runFrame(&first->data).fate, DIZFrameFate::Refused);
    auto second = frame(2, 1, 50, -1);
    EXPECT_NE(stream.driver->runFrame(&second->data).fate, DIZFrameFate::Refused);
    stream.stop();
    // The rear camera's first frame is taken without them.
    DIZFaceBeautyNode* rear = start(0);
    ASSERT_NE(rear, nullptr);
    auto rearFirst = frame(1, 0, 50, -1);
    EXPECT_TRUE(rear->tryProcess(&rearFirst->data));
}

// The parameter file is read for the capture mode of the frame's mode word and the camera (type
// 1 for the rear one).
TEST_F(FaceBeautyNode, ParameterFileModeFollowsTheModeWord) {
    struct Case {
        int word, cameraId;
        const char* choice;
    } const cases[] = {{0, 1, "capmode_type: 0, camera_type: 0,"}, {2, 1, "capmode_type: 2, camera_type: 0,"},
                       {3, 1, "capmode_type: 2, camera_type: 0,"}, {5, 1, "capmode_type: 3, camera_type: 0,"},
                       {8, 1, "capmode_type: 4, camera_type: 0,"}, {9, 1, "capmode_type: 1, camera_type: 0,"},
                       {7, 1, "capmode_type: 0, camera_type: 0,"}, {9, 0, "capmode_type: 1, camera_type: 1,"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        ASSERT_NE(start(c.cameraId), nullptr);
        auto f = frame(1, c.cameraId, 50, 1, true);
        f->data.streamKind = c.word;
        log.take();
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), c.choice), 1u);
        stream.stop();
    }
}

// The end of a stream makes the next stream read the parameter file again.
TEST_F(FaceBeautyNode, EachStreamReadsTheParameterFileOnce) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            android::AlgoPreviewProcessData empty;
            EXPECT_EQ(stream.driver->stopStream(&empty), 0);
            auto init = frame(0, 1, 50, 1);
            EXPECT_EQ(stream.driver->startStream(&init->data), 0);
        }
        log.take();
        for (int i = 1; i <= 2; ++i) {
            auto f = frame(i, 1, 50, 1, true);
            stream.driver->runFrame(&f->data);
        }
        EXPECT_EQ(parserLines(log.take(), "pfb_debug"), 1u);
    }
}

// With property reads allowed, "vendor.tavro.diz.preview.drawmarks" draws the republished
// record's landmarks over the output, "vendor.tavro.diz.preview.lip.points" the lip samples and
// landmarks (before the library lifts luma by 5), "vendor.tavro.diz.enviro.param.debug" the
// scene text (ink 0 on 255).
TEST_F(FaceBeautyNode, OverlaysDrawnOnRequest) {
    struct Pixel {
        uint32_t x, y;
        int value;
    };
    struct Case {
        const char* property;  // nullptr: none
        std::vector<Pixel> pixels;
        bool ink;
    } const cases[] = {
        {nullptr, {{8, 6, 85}, {9, 3, 85}, {24, 12, 85}}, false},  // beautified luma 85
        {"vendor.tavro.diz.preview.drawmarks", {{8, 6, 255}, {24, 12, 85}}, false},
        {"vendor.tavro.diz.preview.lip.points", {{9, 3, 133}, {11, 3, 255}, {24, 12, 85}}, false},
        {"vendor.tavro.diz.enviro.param.debug", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property != nullptr ? c.property : "none");
        g_PropEnableFlag = true;
        dizandroid::clearProperties();
        if (c.property != nullptr) dizandroid::setProperty(c.property, "1");
        ASSERT_NE(start(1), nullptr);
        g_PropEnableFlag = false;
        std::unique_ptr<PreviewTestFrame> f;
        for (int i = 1; i <= 2; ++i) {
            f = frame(i, 1, 50, 1, true);
            EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        }
        for (const Pixel& p : c.pixels) EXPECT_EQ(luma(*f, p.x, p.y), p.value) << p.x << "," << p.y;
        size_t ink = 0;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 32; ++x) ink += luma(*f, x, y) == 0;
        EXPECT_EQ(ink > 0, c.ink);
        stream.stop();
    }
}

// A node ended without doUninit still closes its library and frees what it held.
TEST_F(FaceBeautyNode, ANodeEndedWithoutUninitReleasesItsAdapter) {
    ASSERT_NE(start(1), nullptr);
    EXPECT_EQ(standin_handle_count(kPfb), 1);
    stream.abandon();
    EXPECT_EQ(standin_handle_count(kPfb), 0);
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

// A frame whose buffer cannot be locked goes on untouched on either path, without a library call.
TEST_F(FaceBeautyNode, AFrameThatCannotBeLockedGoesOnUntouched) {
    const std::string outside = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    for (const bool outsideApp : {false, true}) {
        SCOPED_TRACE(outsideApp);
        ASSERT_NE(start(1, outsideApp ? outside : ""), nullptr);
        standin_journal_clear(kPfb);
        auto f = frame(1, 1, 50, 1, true);
        if (outsideApp) f->setParam("diz_facebeauty_params", outside);
        DizHostBuffers::failNthLock(1);
        log.take();
        const auto r = stream.driver->runFrame(&f->data);
        DizHostBuffers::clearLockFaults();
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(logged(lines, "ERROR", "lock of frame 1 failed, not processed"), 1u);
        char delivered[96];  // the host's line: the frame goes on with flag 0
        std::snprintf(delivered, sizeof(delivered), "deliverBuffer: frame 1 node %p flag 0", static_cast<void*>(stream.node));
        EXPECT_EQ(NodeLogSwitch::count(lines, delivered), 1u) << delivered;
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(r.deliveries, 1);
        EXPECT_EQ(calls("tz_pfb_process(").size(), 0u);
        EXPECT_EQ(luma(*f, 3, 3), 80);
        stream.stop();
    }
}

// The own path calls the library only when the set's feature flags hold bit 4 or bit 6.
TEST_F(FaceBeautyNode, OwnPathNeedsFeatureBitFourOrSix) {
    const std::pair<int, size_t> flags[] = {{0x50, 1}, {0x40, 1}, {0x10, 1}, {0x2F, 0}};
    for (const auto& [flag, processed] : flags) {
        SCOPED_TRACE(flag);
        writeDefaults(1, 12, flag);
        standin_journal_clear(kPfb);
        ASSERT_NE(start(1), nullptr);
        auto f = frame(1, 1, 50, 1, true);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(calls("tz_pfb_process(").size(), processed);
        stream.stop();
    }
}

TEST_F(FaceBeautyNode, OutsideAppFramesUseThePlatformRectangles) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.fb.thirdparty.dataspaceflag", {1});
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    DIZFaceBeautyNode* node = start(1, text);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->meta()->faceBeautyLevel, 103);
    // A host answer of false, then true: the first enabled frame resets the library.
    auto off = frame(4, 1, 0, 1);
    node->setEnable(false);
    EXPECT_FALSE(node->getEnable(&off->data));
    node->setEnable(true);
    auto f = frame(5, 1, 0, 1);
    f->setParam("diz_facebeauty_params", text);
    DizHostBuffers::setDataspace(f->data.inputImages[0].imageBuffer, 142671872);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(logged(lines, "INFO", "Facebeauty Reset at 5 frame!"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.fb.face.info is NULL!"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "face info num : 1"), 1u);
    EXPECT_EQ(logged(lines, "ERROR", "getMetadataFaceInfo faceid[i] null"), 1u);
    const std::string scanline = std::to_string(scanlineOf(f->data.inputImages[0].imageBuffer));
    EXPECT_EQ(loggedAround(lines, "DEBUG", "imageType: 1, width: 32, height: 16,stride: 48, scanline: " + scanline +
                                               ", yBuffer: ",
                           ", m_isFirstReadFbParam:1"),
              1u);
    EXPECT_EQ(loggedAround(lines, "DEBUG", "imageData, bufferY: ",
                           ", image_width: 32, image_height: 16, image_stride: 48, image_scanline: " + scanline +
                               ", yuv_type: 1, SkinSoften: 48, SoftenSharp: 0, SkinWhiten: 12, SlimFace: 40, "
                               "SmallFace: 40\n"),
              1u);
    EXPECT_EQ(logged(lines, "DEBUG", "paramData, face_num: 1, skinLutType: 0"), 1u);
    EXPECT_EQ(parserLines(lines, "pfb_wechat_debug"), 1u);
    EXPECT_EQ(parserLines(lines, "pfb_debug"), 0u);
    // Built-in outside-app set, a female face (no gender in the platform record): soften 48,
    // whiten 40 on its curve 12, slim face 40.
    EXPECT_EQ(calls("faces 1 soften 48 whiten 12 slim 40 small 40 sharp 0 lut 0 rect 1").size(), 1u)
        << NodeTestRoot::journal(kPfb).back();
    // The rectangle (8, 4, 16, 12) of a 64 x 32 detection space on the 32 x 16 image.
    EXPECT_EQ(calls("face 0 rect 4 2 8 6").size(), 1u);
    EXPECT_EQ(luma(*f, 5, 3), 81);
    EXPECT_EQ(luma(*f, 3, 3), 80);
    EXPECT_EQ(f->data.pParamsHolder->getValue("input_buffer_dataspace"), "142671872");
    DizHostBuffers::setDataspace(f->data.inputImages[0].imageBuffer, 0);
    // The host still answers true: no reset is asked for again.
    auto again = frame(6, 1, 0, 1);
    EXPECT_TRUE(node->getEnable(&again->data));
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(logged(log.take(), "INFO", "Facebeauty Reset at 6 frame!"), 0u);

    // Two frames already waiting: the frame is marked skipped and goes on untouched.
    auto queued = frame(2, 1, 0, 1);
    pipeline.forget(&queued->data);
    node->setQueueState(2, true);
    EXPECT_EQ(node->doProcess(&queued->data), 0);
    EXPECT_EQ(queued->data.faceBeautyFlag, 1);
    EXPECT_EQ(pipeline.deliveries(&queued->data), 1);
    EXPECT_EQ(calls("tz_pfb_process(").size(), 1u);
    // Closed by the application: delivered untouched.
    node->setQueueState(0, true);
    auto closed = frame(3, 1, 0, 1);
    pipeline.forget(&closed->data);
    closed->setParam("diz_facebeauty_params", R"({"isOpen": 0})");
    EXPECT_EQ(node->doProcess(&closed->data), 0);
    EXPECT_EQ(closed->data.faceBeautyFlag, 0);
    EXPECT_EQ(pipeline.deliveries(&closed->data), 1);
    EXPECT_EQ(calls("tz_pfb_process(").size(), 1u);
    // Opened again: the outside-app set was read on the first frame only.
    auto next = frame(7, 1, 0, 1);
    next->setParam("diz_facebeauty_params", text);
    log.take();
    EXPECT_EQ(node->doProcess(&next->data), 0);
    const std::vector<LogLine> later = log.take();
    EXPECT_EQ(calls("tz_pfb_process(").size(), 2u);
    EXPECT_EQ(parserLines(later, "pfb_wechat_debug"), 0u);
    EXPECT_EQ(loggedAround(later, "DEBUG", "imageType: 1, width: 32, height: 16,stride: 48, scanline: ",
                           ", m_isFirstReadFbParam:0"),
              1u);
}

// The buffer's data space is published for input entries of kind 0, 2 and 3, only with the
// switch on and only when it differs from the frame's parameter.
TEST_F(FaceBeautyNode, OutsideAppDataSpaceByEntryKindAndSwitch) {
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    struct Case {
        int32_t flag, role;
        const char* before;  // "input_buffer_dataspace" of the frame (read as a number), nullptr: none
        const char* after;
        int32_t buffer = 142671872;  // the buffer's data space
    } const cases[] = {{1, 0, "5", "142671872"}, {1, 2, "5", "142671872"}, {1, 3, "5", "142671872"},
                       {1, 1, "5", "5"},         {0, 0, "5", "5"},         {1, 0, "0142671872", "0142671872"},
                       {1, 0, nullptr, "1", 1}};  // none counts 0
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::setJsonInts("com.tavro.diz.params.fb.thirdparty.dataspaceflag", {c.flag});
        ASSERT_NE(start(1, text), nullptr);
        auto f = frame(1, 1, 0, 1);
        f->setParam("diz_facebeauty_params", text);
        if (c.before != nullptr) f->setParam("input_buffer_dataspace", c.before);
        f->data.inputImages[0].role = c.role;
        DizHostBuffers::setDataspace(f->data.inputImages[0].imageBuffer, c.buffer);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(calls("tz_pfb_process(").size(), 1u);
        EXPECT_EQ(f->data.pParamsHolder->getValue("input_buffer_dataspace"), c.after);
        DizHostBuffers::setDataspace(f->data.inputImages[0].imageBuffer, 0);
        stream.stop();
        standin_journal_clear(kPfb);
    }
}

// The outside-app node keeps the process-wide reset request to the host's answers: after a false
// answer it asks for a reset only when the host says true (and takes it at once); after a true
// answer it clears a request another node left.
TEST_F(FaceBeautyNode, OutsideAppResetRequestFollowsTheHostsAnswers) {
    DIZFaceBeautyNode* outside = start(1, R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})");
    ASSERT_NE(outside, nullptr);
    auto f = frame(1, 1, 0, 1);
    outside->setEnable(false);
    EXPECT_FALSE(outside->getEnable(&f->data));  // whatever the last answer was, now it is false
    EXPECT_FALSE(outside->getEnable(&f->data));
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    outside->setEnable(true);
    EXPECT_TRUE(outside->getEnable(&f->data));
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(calls("tz_pfb_reset(").size(), 1u);
    // An own-mode node's disabled frame asks for a reset; the outside node's next answer clears it.
    NodeStream<DIZFaceBeautyNode> own;
    auto init = frame(0, 1, 50, 1);
    ASSERT_NE(own.open("preview_fb", pipeline, &init->data), nullptr);
    auto off = frame(2, 1, 0, 1);
    EXPECT_FALSE(own.node->getEnable(&off->data));
    EXPECT_TRUE(DIZFaceBeautyNode::resetPending());
    EXPECT_TRUE(outside->getEnable(&f->data));
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(calls("tz_pfb_reset(").size(), 1u);
    EXPECT_EQ(own.stop(), 0);
    // Without an adapter (after doUninit) the host's true answer stays asked for.
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    outside->setEnable(false);
    EXPECT_FALSE(outside->getEnable(&f->data));
    outside->setEnable(true);
    EXPECT_TRUE(outside->getEnable(&f->data));
    EXPECT_TRUE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(calls("tz_pfb_reset(").size(), 1u);
    // Building a node clears the request.
    { DIZFaceBeautyNode built; }
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
}

// An outside-app frame whose face record gives both detection dimensions uses the record's
// landmarks; a record with a zero dimension falls back to the platform rectangles.
TEST_F(FaceBeautyNode, OutsideAppFaceRecordNeedsBothDimensions) {
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    struct Case {
        int32_t dimA, dimB;
        const char* mode;
        int32_t faceId;  // ANDROID_STATISTICS_FACE_IDS, none when 0
        std::vector<std::string> logs;  // "[ERROR]" marks an error line
        int32_t faces = 1;              // in the face record and the platform record
        uint32_t fdWidth = 64;          // the platform record's detection width (0: rectangles unscaled)
        const char* face0 = nullptr;    // the library's first rectangle
    } cases[] = {
        {64, 32, "rect 0 model", 42, {"face info faceNum : 1, X:6, Y:4"}},
        {64, 1, "rect 0 model", 42, {"face info faceNum : 1, X:6, Y:4"}},
        {64, 0, "rect 1 model", 42, {"face info num : 1", "face info[0] id : 42"}, 1, 64, "face 0 rect 4 2 8 6"},
        {0, 32, "rect 1 model", 0, {"[ERROR]getMetadataFaceInfo faceid[i] null", "face info num : 1"}},
        {0, 32, "rect 1 model", 0, {"[ERROR]getMetadataFaceInfo faceid[i] null", "face info num : 1"}, 1, 0,
         "face 0 rect 8 4 16 12"},
        {64, 32, "faces 4 ", 42, {"face info faceNum : 4, X:6, Y:4"}, 5},
        {64, 0, "faces 4 ", 42, {"face info num : 4", "face info[0] id : 42"}, 5},
    };
    for (const Case& c : cases) {
        standin_journal_clear(kPfb);
        DIZFaceBeautyNode* node = start(1, text);
        ASSERT_NE(node, nullptr);
        auto f = frame(1, 1, 0, c.faces, true);
        f->setParam("diz_facebeauty_params", text);
        if (c.fdWidth != 64) {
            void* platform = nullptr;
            size_t bytes = 0;
            ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(),
                                                        "com.tavro.PlatformFaceROIInfoDIZ", &platform, &bytes),
                      0);
            auto r = std::make_unique<PlatformFaceROIInfo>();
            std::memcpy(r.get(), platform, sizeof(*r));
            r->fdDimensionW = c.fdWidth;
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", r.get(), sizeof(*r));
        }
        if (c.faceId != 0) f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_IDS, {c.faceId});
        std::vector<int32_t> words(sizeof(face_data_app_new_t) / 4);
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        std::memcpy(words.data(), data, words.size() * 4);
        words[6844 / 4] = c.dimA;  // the record's two face-dimension words
        words[6848 / 4] = c.dimB;
        words[1] = c.faces;
        f->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
        log.take();
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(calls(c.mode).size(), 1u) << c.dimA << "x" << c.dimB << ": " << NodeTestRoot::journal(kPfb).back();
        if (c.face0 != nullptr) EXPECT_EQ(calls(c.face0).size(), 1u) << c.face0;
        const std::vector<LogLine> lines = log.take();
        std::vector<std::string> logs;
        for (const std::string& m : NodeLogSwitch::messages(lines, "ERROR", kTag))
            if (m.rfind("getMetadataFaceInfo", 0) == 0) logs.push_back("[ERROR]" + m);
        for (const std::string& m : NodeLogSwitch::messages(lines, "INFO", kTag))
            if (m.rfind("face info", 0) == 0 || m == "com.tavro.fb.face.info is NULL!") logs.push_back(m);
        EXPECT_EQ(logs, c.logs) << c.dimA << "x" << c.dimB;
        if (&c == cases) {
            // The face's 137 points fill its own slot only; the next slot stays empty.
            const auto& landmarks = node->thirdPartyFaces().landmarks;
            EXPECT_EQ(landmarks[0][136].x, 6 + 136 % 8);
            EXPECT_EQ(landmarks[0][136].y, 4 + 136 % 6);
            EXPECT_EQ(landmarks[1][0].x, 0);
            EXPECT_EQ(landmarks[1][0].y, 0);
        }
        stream.stop();
    }
}

TEST_F(FaceBeautyNode, FailedLibraryInitDeliversFramesUnprocessed) {
    root->writeControl(kPfb, "{\"fail_init\": -1}");
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->inited());
    auto f = frame(1, 1, 50, 1);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    EXPECT_GE(NodeLogSwitch::count(log.take(), "pfb_init failed!"), 1u);
    EXPECT_EQ(calls("tz_pfb_process(").size(), 0u);
    EXPECT_EQ(luma(*f, 3, 3), 80);
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -1);
    log.take();
    EXPECT_FALSE(node->getEnable(nullptr));
    EXPECT_EQ(logged(log.take(), "ERROR", "pParams is nullptr"), 1u);
    // No instance to release; the library is still closed.
    log.take();
    stream.stop();
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "pfb_uninit finished"), 0u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "dlclose finished"), 1u);
}

// The adapter on its own: calls it cannot serve, a disabled adapter, a repeated init, a failing
// library call and dumps into a folder that does not exist.
TEST_F(FaceBeautyNode, AdapterRefusesWhatItCannotServe) {
    using android::FaceBeautyPreview;
    PreviewTestFrame f(0);
    f.addInput(DIZ_FMT_NV21, 64, 20, 0, [](int, int) { return uint8_t(90); }, 80, 24);
    android::NodeBufferLock lock(f.data.inputImages[0].imageBuffer, 0x33);
    ASSERT_TRUE(lock.ok());
    android::fb_image_data_t image{};
    image.imageType = 1;
    image.yBuffer = static_cast<uint8_t*>(lock.planes().planes[0].data);
    image.uvBuffer = static_cast<uint8_t*>(lock.planes().planes[1].data);
    image.width = 64;
    image.height = 20;
    image.stride = 80;
    image.scanline = 24;
    android::fb_process_param_t param{};
    param.strength[android::kPfbSkinWhiten] = 30;
    android::fb_init_param_t init{};
    init.width = 64;
    init.height = 20;
    init.stride = 80;
    init.scanline = 24;
    init.versionId = 12;
    init.modelPath = "/odm/etc/camera/fb_model/";
    init.dataPath = "/odm/etc/camera/pfb_bin/";
    init.wechatPlatform = 1;
    init.platformId = 1;
    auto errors = [this] { return NodeLogSwitch::messages(log.take(), "ERROR", kTag); };
    using Lines = std::vector<std::string>;
    const std::string unloaded = "m_facebeauty_lib is NULL or load library failed!";
    {
        FaceBeautyPreview p;
        log.take();
        p.loadLib();
        EXPECT_EQ(errors(), Lines{"m_facebeauty_lib is NULL!"});
        EXPECT_EQ(p.init(nullptr), -1);
        EXPECT_EQ(errors(), Lines{"fb_param is NULL!"});
        EXPECT_EQ(p.process(nullptr, &param), -1);
        EXPECT_EQ(errors(), Lines{"image_data is NULL!"});
        EXPECT_EQ(p.process(&image, nullptr), -1);
        EXPECT_EQ(errors(), Lines{"fb_param is NULL!"});
        EXPECT_EQ(p.process(&image, &param), -1);
        EXPECT_EQ(errors(), Lines{unloaded});
        p.reset();
        EXPECT_EQ(errors(), Lines{unloaded});
        p.uninit();
        EXPECT_EQ(errors(), Lines{unloaded});
    }
    g_PropEnableFlag = true;
    {
        dizandroid::setProperty("tavro.camera.vd.fbenable", "0");
        FaceBeautyPreview p;
        log.take();
        EXPECT_EQ(p.init(&init), -1);
        EXPECT_EQ(errors(), Lines{"m_fbenable is false!"});
    }
    {
        dizandroid::setProperty("tavro.camera.vd.fbenable", "1");
        FaceBeautyPreview p;
        ASSERT_EQ(p.init(&init), 0);
        log.take();
        ASSERT_EQ(p.init(&init), 0);
        EXPECT_EQ(errors(), Lines{"m_facebeauty_lib failed!"});
        root->writeControl(kPfb, "{\"fail_process\": -3}");
        dizandroid::setProperty("tavro.camera.diz3.pfbdump", "1");
        EXPECT_EQ(p.process(&image, &param), 0);
        EXPECT_EQ(errors(), (Lines{"open file error! file: /data/vendor/camera_dump/fbdump/0_80x24__pin.yuv",
                                   "pfb_process failed!",
                                   "open file error! file: /data/vendor/camera_dump/fbdump/0_80x24_pout.yuv"}));
        // Disabled by a later init: the instance stays, process refuses at debug level.
        dizandroid::setProperty("tavro.camera.vd.fbenable", "0");
        EXPECT_EQ(p.init(&init), -1);
        log.take();
        EXPECT_EQ(p.process(&image, &param), -1);
        EXPECT_EQ(logged(log.take(), "DEBUG", "m_fbenable is false!"), 1u);
        p.uninit();
    }
    {
        // Every second frame dumped, counted from frame 0; without the setting none.
        root->clearControls();
        dizandroid::setProperty("tavro.camera.vd.fbenable", "1");
        dizandroid::setProperty("tavro.camera.diz3.pfbdump", "2");
        FaceBeautyPreview p;
        ASSERT_EQ(p.init(&init), 0);
        log.take();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p.process(&image, &param), 0);
        EXPECT_EQ(errors(), (Lines{"open file error! file: /data/vendor/camera_dump/fbdump/0_80x24__pin.yuv",
                                   "open file error! file: /data/vendor/camera_dump/fbdump/0_80x24_pout.yuv",
                                   "open file error! file: /data/vendor/camera_dump/fbdump/2_80x24__pin.yuv",
                                   "open file error! file: /data/vendor/camera_dump/fbdump/2_80x24_pout.yuv"}));
        dizandroid::clearProperties();
        EXPECT_EQ(p.process(&image, &param), 0);
        EXPECT_EQ(errors(), Lines{});
        // After uninit the next init opens a new instance; a second uninit finds nothing to release.
        standin_journal_clear(kPfb);
        p.uninit();
        ASSERT_EQ(p.init(&init), 0);
        EXPECT_EQ(calls("init 64x20 ").size(), 1u);
        p.uninit();
        log.take();
        p.uninit();
        EXPECT_EQ(errors(), Lines{unloaded});
    }
    {
        // A library instance that could not be made: the adapter stays loaded and refuses frames.
        root->writeControl(kPfb, "{\"fail_init\": -1}");
        FaceBeautyPreview p;
        log.take();
        EXPECT_EQ(p.init(&init), 0);
        EXPECT_EQ(errors(), Lines{"pfb_init failed!"});
        EXPECT_EQ(p.process(&image, &param), -1);
        EXPECT_EQ(errors(), Lines{"pfb_init failed!"});
        p.reset();
        EXPECT_EQ(errors(), Lines{"pfb_init failed!"});
        p.uninit();
        root->clearControls();
    }
    g_PropEnableFlag = false;
}

TEST_F(FaceBeautyNode, TwoNodesRunAtOnceOverTheSharedState) {
    // Two streams on two command threads share the parameter sets, the skin table vote and the
    // reset request; each frame still reaches its own library instance.
    DIZFaceBeautyNode* first = start(1);
    ASSERT_NE(first, nullptr);
    NodeStream<DIZFaceBeautyNode> other;
    auto init = frame(0, 1, 50, 1);
    ASSERT_NE(other.open("preview_fb", pipeline, &init->data), nullptr);
    constexpr int kFrames = 12;
    std::vector<std::unique_ptr<PreviewTestFrame>> frames[2];
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kFrames; ++i) frames[s].push_back(frame(100 * s + i, 1, i % 3 == 2 ? 0 : 50, 1, true));
    auto run = [](android::DIZNodeDriver* driver, std::vector<std::unique_ptr<PreviewTestFrame>>* list) {
        for (auto& f : *list) driver->runFrame(&f->data);
    };
    std::thread a(run, stream.driver.get(), &frames[0]);
    std::thread b(run, other.driver.get(), &frames[1]);
    a.join();
    b.join();
    EXPECT_EQ(calls("tz_pfb_process(").size(), size_t(2 * (kFrames - kFrames / 3)));
    EXPECT_EQ(other.stop(), 0);
}

}  // namespace
