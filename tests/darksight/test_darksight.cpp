// Dark sight: the burst registered into frame 1 and copied into frame 0 by the stand-in
// engines, the denoise rows, the refusals and the library binding.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>
#include <cutils/properties.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "darksight/VimoDarkSight.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace {

constexpr const char* kNight = "libapsdarksight";
constexpr const char* kReg = "libaps_frame_registration";
constexpr int kW = 16, kH = 8;

uint16_t sampleOf(int frame, int x, int y) { return uint16_t(100 * frame + x + 3 * y); }

class DarkSightTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level)
            g_dizInterfaceLogInfo.mask[0][level] |=
                diztag::ALGO_DARKSIGHT.id | diztag::ION_AI_Night.id | diztag::ALGO_RECTIFY.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        using android::DIZVendorTags;
        DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        DIZVendorTags::registerTag("com.qti.chi.statsaec.AecLux", TYPE_FLOAT);
        DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        DIZVendorTags::fillVendorTagMap(tags);
        DIZJsonParser::clearJsonValues();
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        android::darkSightUnregister(request.get());
        request.reset();
        EXPECT_EQ(android::g_diz_darksight_lib, nullptr);
        EXPECT_EQ(android::g_diz_frame_registration_lib_ptr, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kNight), 0);
        g_PropEnableFlag = false;
        DIZJsonParser::clearJsonValues();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }
    // frames RAW16 frames (formats[i] overrides a frame's format), lux 300 on each.
    void burst(int frames, std::vector<int> formats = {}) {
        request = std::make_unique<android::AlgoProcessData>();
        request->vendorTagMap = &tags;
        request->frameNum = frames;
        request->cropRect = {1, 1, 9, 9};
        for (int i = 0; i < frames; ++i) {
            const int format = i < int(formats.size()) ? formats[size_t(i)] : DIZ_FMT_RAW16;
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &request->dizInputBuff[i].imageBuffer,
                                                          0x20003),
                      0);
            if (format == DIZ_FMT_RAW16) fill(request->dizInputBuff[i].imageBuffer, i);
            camera_metadata* m = allocate_camera_metadata(16, 16384);
            request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
            const float lux = 300.0f;
            ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[i], tags, "com.qti.chi.statsaec.AecLux",
                                                        &lux, 1),
                      0);
        }
        android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.SensorName", "imx766", 7);
    }
    static void fill(void* buffer, int frame) {
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(buffer, v, 51, -1), 0);
        auto* p = static_cast<uint8_t*>(v.planes[0].data);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint16_t s = sampleOf(frame, x, y);
                std::memcpy(p + size_t(y) * v.planes[0].rowStride + 2 * size_t(x), &s, 2);
            }
        camDizBufferUnlock(buffer, 0);
    }
    // Samples of a RAW16 frame; empty when it cannot be locked.
    std::vector<uint16_t> samples(int frame) {
        DizBufferPlanes v;
        if (camDizBufferLockPlanes(request->dizInputBuff[frame].imageBuffer, v, 51, -1) != 0) return {};
        std::vector<uint16_t> out(size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(&out[size_t(y) * kW], static_cast<uint8_t*>(v.planes[0].data) + size_t(y) * v.planes[0].rowStride,
                        size_t(kW) * 2);
        camDizBufferUnlock(request->dizInputBuff[frame].imageBuffer, 0);
        return out;
    }
    static std::vector<uint16_t> original(int frame) {
        std::vector<uint16_t> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) out.push_back(sampleOf(frame, x, y));
        return out;
    }

    // Whether a line holding text was logged since the test began.
    bool saw(LogCapture& log, const std::string& text) {
        for (const LogLine& l : log.take()) lines.push_back(l.text);
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
    android::DIZVendorTagMap tags;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    size_t nativeBefore = 0;
};

TEST_F(DarkSightTest, BurstRegisteredIntoFrameOneAndDenoisedIntoFrameZero) {
    burst(8);
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"com.diz.params.darksight": [500, 0.3, 100, 0.7],
                                      "NIGHT_SCENE_SENSOR_BAYER_PATTERN": [2]}}})");
    root->writeControl(kReg, R"({"frames_used": 6, "rect_top": 4, "rect_left": 3, "rect_right": 14, "rect_bottom": 7})");
    ASSERT_EQ(android::darkSightRegister(request.get()), 0);
    EXPECT_TRUE(standintest::journalHas(kNight, "darksight init \"/odm/etc/camera/darksight/darksight_main.bin\" "
                                                "\"/odm/etc/camera/darksight/darksight_ultrawide.bin\" "
                                                "\"/odm/lib64/libSNPE.so\" noise 1"));
    LogCapture log;
    EXPECT_EQ(android::darkSightProcess(request.get()), 0);

    std::vector<uint16_t> mean;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int sum = 0;
            for (int i = 0; i < 6; ++i) sum += sampleOf(i, x, y);
            mean.push_back(uint16_t(sum / 6));
        }
    EXPECT_EQ(samples(1), mean);
    EXPECT_EQ(samples(0), mean);
    EXPECT_EQ(samples(7), original(7));
    // Lux 300: the row of 100 (0.7), then 8 - 6 unused frames raise it by 0.02.
    EXPECT_TRUE(standintest::journalHas(kNight, "darksight run 16x8 pixels 128 camera 0 zero 0 bayer 2 one 1 "
                                                "denoise 0.72"));
    EXPECT_TRUE(standintest::journalHas(kReg, "registration count 8 16x8 level 1 five 5 wb 0 0 scale 1 zoom 1 lux 300 "
                                              "kick 0.99 zero 0 bayer 2 black 64 64 64"));
    EXPECT_EQ(request->cropRect.left, 5);
    EXPECT_EQ(request->cropRect.top, 6);
    EXPECT_EQ(request->cropRect.right, 12);
    EXPECT_EQ(request->cropRect.bottom, 5);
    EXPECT_TRUE(saw(log, "DS: MF Use 6 Frames"));
    EXPECT_TRUE(saw(log, "darksight process_denoiseLevel[1]:0.720000"));
    EXPECT_TRUE(saw(log, "darksight param: luxIndex:300.000000 Count:4 JSON:lux=100.000000 "
                                         "denoiseLevel=0.700000"));
    EXPECT_TRUE(saw(log, "sensor imx766 : physical id not config !!!"));
    EXPECT_TRUE(saw(log, "darksight process_images status:0"));

    android::AlgoInfoData info;
    EXPECT_EQ(android::darkSightGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 270);
    EXPECT_EQ(info.runTimeMemSize, 200);
    EXPECT_EQ(android::darkSightGetInfoFunc(nullptr), 0);
}

TEST_F(DarkSightTest, DenoiseRows) {
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::vector<float> values;
        bool full;
        float lux;
        float level;
        int rows;  // rows with a non-zero lux threshold
    } cases[] = {
        {"full, two rows, lux below both: a zero row", {500, 0.3f, 6, 0.9f, 400, 0.4f, 5, 0.8f}, true, 300, 0.0f, 2},
        {"plain, 30 values fill 10 rows", std::vector<float>(30, 1000.0f), false, 300, 0.5f, 10},
        {"plain, a partial last row is dropped", {500, 0.3f, 200, 0.6f, 100}, false, 150, 0.0f, 2},
        {"plain, the first row below the lux", {100, 0.3f, 50, 0.6f}, false, 150, 0.3f, 2},
        {"lux not a number", {100, 0.3f}, false, nan, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(android::darksight::chooseDenoise(c.values.data(), c.values.size(), c.full, c.lux), c.level);
        const android::DarkSightDenoiseTable& t = android::darksight::denoiseTable();
        int rows = 0;
        for (const android::DarkSightDenoiseRow& r : t.rows) rows += r.lux != 0.0f;
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(t.full, c.full);
    }
    const android::DarkSightDenoiseRow& r1 = android::darksight::denoiseTable().rows[0];
    EXPECT_FLOAT_EQ(r1.denoise, 0.3f);
}

TEST_F(DarkSightTest, RefusedRequestsKeepTheirFrames) {
    struct Case {
        const char* name;
        int frames;
        std::vector<int> formats;
        const char* property;
        const char* line;
    } cases[] = {
        {"first frame NV21", 3, {DIZ_FMT_NV21}, nullptr, nullptr},
        {"switched off", 3, {}, "0", nullptr},
        {"one frame", 1, {}, nullptr, "darksight needs 2 frames, the request holds 1, bypass"},
        {"third frame NV21", 3, {DIZ_FMT_RAW16, DIZ_FMT_RAW16, DIZ_FMT_NV21}, nullptr,
         "input frame 2 format 17 does not hold RAW16 16x8 stride 32, bypass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        burst(c.frames, c.formats);
        ASSERT_EQ(android::darkSightRegister(request.get()), 0);
        g_PropEnableFlag = c.property != nullptr;
        if (c.property != nullptr) property_set("vendor.tavro.night.algo", c.property);
        standin_rt_reset(root->root().c_str());
        LogCapture log;
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        if (c.line != nullptr) EXPECT_TRUE(saw(log, c.line));
        EXPECT_FALSE(standintest::journalHas(kNight, "darksight run"));
        EXPECT_FALSE(standintest::journalHas(kReg, "registration"));
        for (int i = 0; i < c.frames; ++i)
            if (i >= int(c.formats.size()) || c.formats[size_t(i)] == DIZ_FMT_RAW16) EXPECT_EQ(samples(i), original(i));
        if (c.property != nullptr) property_set("vendor.tavro.night.algo", "");
        g_PropEnableFlag = false;
        android::darkSightUnregister(request.get());
    }
}

TEST_F(DarkSightTest, LibraryBindingAndInitFailures) {
    burst(3);
    {
        StandinRoot variant;
        variant.useVariant("darksight-noapi", "libapsdarksight.so");
        dizfs::setDeviceRoot(variant.root());
        LogCapture log;
        EXPECT_EQ(android::darkSightRegister(request.get()), -1);
        EXPECT_TRUE(saw(log, "loadlibrary: find NyFunc failed!"));
        EXPECT_TRUE(saw(log, "darksight loadlib fail"));
        EXPECT_EQ(android::g_diz_darksight_lib, nullptr);
        // The registration record stays for the next register.
        EXPECT_NE(android::g_diz_frame_registration_lib_ptr, nullptr);
        ::remove(variant.lib64("libapsdarksight.so").c_str());
        EXPECT_EQ(android::darkSightRegister(request.get()), -1);
        EXPECT_TRUE(saw(log, "loadlibrary: /odm/lib64/libapsdarksight.so failed reason = "));
        android::darkSightUnloadlib();
        EXPECT_TRUE(saw(log, "release g_diz_frame_registration_lib_ptr"));
    }
    {
        // Without the registration function the engine runs on the unregistered second frame.
        StandinRoot variant;
        variant.useVariant("registration-nofunc", "libaps_frame_registration.so");
        dizfs::setDeviceRoot(variant.root());
        LogCapture log;
        EXPECT_EQ(android::darkSightRegister(request.get()), 0);
        EXPECT_TRUE(saw(log, "can not find function tzNoxviewPreProcess"));
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        EXPECT_TRUE(saw(log, "g_diz_frame_registration_lib_ptr is null"));
        EXPECT_TRUE(saw(log, "DS: MF Use 3 Frames"));
        EXPECT_TRUE(saw(log, "ainight json para not configure !!!"));
        EXPECT_EQ(samples(0), original(1));
        EXPECT_EQ(samples(1), original(1));
        EXPECT_EQ(request->cropRect.left, 1);
        EXPECT_EQ(request->cropRect.bottom, 9);
        android::darkSightUnregister(request.get());
    }
    {
        // A failed init leaves no handle: each process retries once, then leaves the frames.
        // The variant roots left the runtime without a root: point it back at the test's own.
        setenv("QUORVEL_DEVICE_ROOT", root->root().c_str(), 1);
        standin_rt_reset(root->root().c_str());
        dizfs::setDeviceRoot(root->root());
        root->writeControl(kNight, R"({"fail_init": -3})");
        LogCapture log;
        EXPECT_EQ(android::darkSightRegister(request.get()), 0);
        EXPECT_TRUE(saw(log, "init_handle status: -3"));
        const std::vector<uint16_t> before = samples(0);
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        EXPECT_TRUE(saw(log, "algo handle is null to init"));
        EXPECT_TRUE(saw(log, "dsPtr or darkhandle is null"));
        EXPECT_EQ(samples(0), before);
        root->writeControl(kNight, R"({"status": {"process_images": 9}})");
        EXPECT_EQ(android::darkSightProcess(request.get()), 0);
        EXPECT_TRUE(saw(log, "darksight process_images status error:9"));
        EXPECT_TRUE(saw(log, "AI_EXIT darksight status = 9"));
    }
}

TEST_F(DarkSightTest, GatheringFacesCameraAndBlackLevel) {
    burst(2);
    ::PlatformFaceROIInfo faces{};
    faces.faceNum = 9;
    faces.fdDimensionW = kW / 2;
    faces.fdDimensionH = kH / 2;
    faces.orientation = 90;
    for (int i = 0; i < ::PlatformFaceROIInfo::kFaceSlots; ++i) faces.faces[i] = {uint32_t(i), 1, 2, 3, {}};
    ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ",
                                                &faces, int(sizeof(faces))),
              0);
    const float black[4] = {63.9f, 64.0f, 65.5f, 66.0f};
    add_camera_metadata_entry(request->logicMeta[0], ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, black, 4);
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"SENSOR_PHYSICAL_ID": [2]}}})");
    android::DarkSightParam p{};
    android::getDarkSightAlgoMetaData(&p, request.get());
    EXPECT_EQ(p.iWidth, kW);
    EXPECT_EQ(p.stride, 2 * kW);
    EXPECT_EQ(p.iCameraId, 1);
    EXPECT_STREQ(p.sensorName, "imx766");
    EXPECT_EQ(p.faceCount, 5);
    EXPECT_EQ(p.faceOrientation, 90);
    // Detection frame of half the size: x2, then right = 2 x width + left.
    EXPECT_EQ(p.faces[4].left, 8);
    EXPECT_EQ(p.faces[4].top, 2);
    EXPECT_EQ(p.faces[4].right, 12);
    EXPECT_EQ(p.faces[4].bottom, 8);
    EXPECT_EQ(p.blackLevel[0], 63);
    EXPECT_EQ(p.blackLevel[2], 65);
    EXPECT_FLOAT_EQ(p.scale, 1.0f);
    EXPECT_FLOAT_EQ(p.fLuxIndex[1], 300.0f);
    EXPECT_FLOAT_EQ(p.ccm[0], 1.40625f);

    // Camera id 1 doubles the registration's intensity level (lux 300: level 1).
    std::vector<DizBufferPlanes> planes(2);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[i].imageBuffer, planes[size_t(i)], 51, -1), 0);
    ASSERT_EQ(android::darkSightRegister(request.get()), 0);
    EXPECT_EQ(android::mult_image_registration(request.get(), &p, planes), 2);
    EXPECT_TRUE(standintest::journalHas(kReg, "registration count 2 16x8 level 2 five 5"));
    for (int i = 0; i < 2; ++i) camDizBufferUnlock(request->dizInputBuff[i].imageBuffer, 0);

    // A face block shorter than the record is absent.
    burst(2);
    ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ",
                                                &faces, 1000),
              0);
    android::DarkSightParam q{};
    LogCapture log;
    android::getDarkSightAlgoMetaData(&q, request.get());
    EXPECT_EQ(q.faceCount, 0);
    EXPECT_TRUE(saw(log, "getDarkSightAlgoMetaData com.tavro.PlatformFaceROIInfoDIZ is null"));
}

}  // namespace
