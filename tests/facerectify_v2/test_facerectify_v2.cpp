// Face rectify on the first-generation algorithm API: the bypass rule, the process record from
// metadata and parameters, the switches and the failure paths, over the stand-in library (which
// pulls the outer fifths of the luma in).
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <dirent.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ArcImageTest.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FdcRequestFixture.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "facerectify/v2/VimoFaceRectifyV2.h"

namespace {

using android::AlgoProcessData;

constexpr const char* kV2Lib = fdctest::kFdcLib;
using fdctest::kW;
using fdctest::kH;
using fdctest::ramp;

class FaceRectifyV2 : public fdctest::FdcRequestTest {
protected:
    void unregisterGeneration() override {
        android::faceRectifyUnregisterV2(request.get());
        property_set("vendor.tavro.facerectify.open", "");
        property_set("persist.camera.facerectify.debug", "");
    }
    std::string lastCall() { return lastLine("v2 mode="); }
};

TEST_F(FaceRectifyV2, FacesOutsideTheCentreOrOnTheWideSensorAreCorrected) {
    struct Row {
        const char* name;
        int capMode;
        int physicalId;  // of the sensor "wide"; -1 unset
        std::vector<fdctest::FaceBox> boxes;
        uint32_t frameW, frameH;
        bool corrected;
    };
    // W / 5 = 40, 4W / 5 = 160, H / 5 = 24, 4H / 5 = 96.
    std::vector<fdctest::FaceBox> elevenFaces(10, {50, 30, 40, 30});
    elevenFaces.push_back({5, 30, 20, 20});
    const Row rows[] = {
        {"no face", 0, -1, {}, 0, 0, false},
        {"central face", 0, -1, {{50, 30, 40, 30}}, 0, 0, false},
        {"face starting at W/5 exactly", 0, -1, {{40, 30, 40, 30}}, 0, 0, true},
        {"border face", 0, -1, {{5, 30, 20, 20}}, 0, 0, true},
        {"central face scaled out of the centre", 0, -1, {{50, 30, 40, 30}}, 100, 50, true},
        {"central face on physical id 2", 0, 2, {{50, 30, 40, 30}}, 0, 0, true},
        {"front central face", 1, -1, {{50, 30, 40, 30}}, 0, 0, false},
        {"border face of another capture mode (class 0)", 7, -1, {{5, 30, 20, 20}}, 0, 0, true},
        {"front border face", 1, -1, {{5, 30, 20, 20}}, 0, 0, true},
        {"front central face on physical id 2", 1, 2, {{50, 30, 40, 30}}, 0, 0, false},
        {"face ending at 4W/5 exactly", 0, -1, {{60, 30, 100, 30}}, 0, 0, true},
        {"face starting at H/5 exactly", 0, -1, {{80, 24, 20, 30}}, 0, 0, true},
        {"central face near the lower right", 0, -1, {{140, 82, 15, 10}}, 0, 0, false},
        {"face scaled to end past 4H/5", 0, -1, {{25, 15, 30, 40}}, 100, 60, true},
        {"frame width 0 keeps both scales 1", 0, -1, {{50, 30, 40, 30}}, 0, 50, false},
        {"two central faces", 0, -1, {{50, 30, 40, 30}, {60, 40, 30, 30}}, 0, 0, false},
        {"an eleventh face is not read", 0, -1, elevenFaces, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DIZJsonParser::clearJsonValues();
        if (row.physicalId >= 0) DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {row.physicalId}, "wide");
        freshFrame();
        request->capMode = static_cast<android::DIZCapMode>(row.capMode);
        faces(row.boxes, row.frameW, row.frameH);
        if (row.physicalId == 2)
            setMeta([&](camera_metadata_t* m) {
                putTag(m, "com.tavro.PlatformFaceROIInfoDIZ", fdctest::faceRecord(12072, 1, row.boxes));
                const int32_t crop[4] = {10, 20, 300, 200};
                add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
            });
        ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
        LogCapture log;
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_EQ(corrected(), row.corrected);
        if (row.corrected) expectFrameRecord();
        EXPECT_EQ(standintest::logged(log, "bypass face rectify for face in center"), !row.corrected);
        // The middle three fifths are never touched.
        EXPECT_EQ(arcimagetest::luma(slot0(), 100, 50), 100);
        EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(slot0()), 0x33u);
        EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
    }
    // The count is the record's signed word: a negative one names no face, the border box is not read.
    freshFrame();
    request->capMode = static_cast<android::DIZCapMode>(0);
    faces({{5, 30, 20, 20}}, 0, 0, static_cast<uint32_t>(-1));
    ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
    LogCapture log;
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    EXPECT_FALSE(corrected());
    EXPECT_TRUE(standintest::logged(log, "bypass face rectify for face in center"));
    EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
}

TEST_F(FaceRectifyV2, RecordCarriesModeMicroModeAndCrops) {
    struct Row {
        const char* name;
        int capMode;
        const char* zoom;  // null: not given
        int multiAngle;
        int physicalId;     // of the sensor "wide"; -1 unset (the logical camera maps to 0)
        bool sameSensor;    // the logical camera maps to physical id 2
        std::vector<uint8_t> zoomTag;
        float lux;          // 0: no lux tag
        const char* expect;
    };
    const auto full = fdctest::zoomRecord(4000, 3000, 2000, 1500);
    const auto shortTag = fdctest::zoomRecord(4000, 3000, 2000, 1500, 20 + 3 * 13896 + 392);
    // Entries with selector 2: (index, sensor width, sensor height, crop width, crop height).
    const auto entries = [](std::vector<std::array<uint32_t, 5>> rows) {
        std::vector<uint8_t> out(20 + 4 * 13896, 0);
        auto put = [&out](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
        for (const auto& e : rows) {
            const size_t at = 20 + 13896 * e[0];
            put(at, 2);
            put(at + 164, e[1]);
            put(at + 168, e[2]);
            put(at + 384, e[3]);
            put(at + 388, e[4]);
        }
        return out;
    };
    const Row rows[] = {
        {"front at 1.00005 with multi-angle", 1, "1.00005", 1, -1, false, {}, 0, "mode=4 micro=0 "},
        {"front at 1.0002", 1, "1.0002", 1, -1, false, {}, 0, "mode=3 micro=0 "},
        {"rear at 1.0 with multi-angle", 0, "1.0", 1, -1, false, {}, 0, "mode=0 micro=0 "},
        {"wide at 1.5", 0, "1.5", 0, 2, false, {}, 0, "mode=1 micro=1 faces=1 lux=0.0 zoomcrop=10,20,310,220 "},
        {"wide at 2.0", 0, "2.0", 0, 2, false, {}, 0, "mode=1 micro=0 "},
        {"wide without a zoom ratio (1.0)", 0, nullptr, 0, 2, false, {}, 0, "mode=1 micro=1 "},
        {"wide at 1.5 on the logical camera's own sensor", 0, "1.5", 0, 2, true, {}, 0, "mode=1 micro=0 "},
        {"rear on sensor 5 at 1.0", 0, "1.0", 0, 5, false, {}, 0, "mode=0 micro=0 "},
        {"lux tag", 0, "1.0", 0, -1, false, {}, 250.5f, "lux=250.5 "},
        {"no zoom tag", 0, "1.0", 0, -1, false, {}, 0, "microrect=0,0,1,1 "},
        {"centred crop", 0, "1.0", 0, -1, false, full, 0, "microrect=1000,750,3000,2250 "},
        {"short zoom tag counts as absent", 0, "1.0", 0, -1, false, shortTag, 0, "microrect=0,0,1,1 "},
        {"only the last entry", 0, "1.0", 0, -1, false, entries({{3, 400, 300, 200, 100}}), 0,
         "microrect=100,100,300,200 "},
        {"the first entry before the second", 0, "1.0", 0, -1, false,
         entries({{0, 400, 300, 200, 100}, {1, 4000, 3000, 2000, 1500}}), 0, "microrect=100,100,300,200 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DIZJsonParser::clearJsonValues();
        android::gMultiAngleParam = row.multiAngle;
        if (row.physicalId >= 0) DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {row.physicalId}, "wide");
        android::setLogic2Physic(request->logicCameraId, row.sameSensor ? 2 : -1);
        request->capMode = static_cast<android::DIZCapMode>(row.capMode);
        if (row.zoom != nullptr)
            request->pParamsHolder->setValue("zoom_ratio", row.zoom);
        else
            request->pParamsHolder->removeValue("zoom_ratio");
        setMeta([&](camera_metadata_t* m) {
            putTag(m, "com.tavro.PlatformFaceROIInfoDIZ", fdctest::faceRecord(12072, 1, {{5, 30, 20, 20}}));
            const int32_t crop[4] = {10, 20, 300, 200};
            add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
            if (!row.zoomTag.empty()) putTag(m, "com.tavro.InputMetadataOpticalZoomDIZ", row.zoomTag);
            if (row.lux != 0) android::DIZMetadata::setMetadata(m, tags(), "com.qti.chi.statsaec.AecLux", &row.lux, 1);
        });
        ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
        ASSERT_EQ(android::faceRectifyProcessV2(request.get()), 0);
        EXPECT_NE(lastCall().find(row.expect), std::string::npos) << lastCall();
        EXPECT_NE(lastCall().find("same=1"), std::string::npos) << "corrected in place";
        EXPECT_NE(lastCall().find(" fd=0"), std::string::npos) << lastCall();
        EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
    }
    android::setLogic2Physic(request->logicCameraId, -1);
}

// Register, three requests (a face on the wide sensor at zoom 1.25; no face record and no lens
// facing; a RAW16 frame) and unregister; then a register without a request.
TEST_F(FaceRectifyV2, EachStepLogsItsLines) {
    standintest::KeptLog log;
    request->logicCameraId = 3;
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2}, "wide");
    request->pParamsHolder->setValue("zoom_ratio", "1.25");
    ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
    const auto meta = [&](bool withFaces) {
        setMeta([&](camera_metadata_t* m) {
            // Frame 100 x 40 against the 200 x 120 image: scales 2 and 3.
            if (withFaces) {
                putTag(m, "com.tavro.PlatformFaceROIInfoDIZ", fdctest::faceRecord(12072, 1, {{5, 30, 20, 20}}, 100, 40));
                const float lux = 250.5f;
                android::DIZMetadata::setMetadata(m, tags(), "com.qti.chi.statsaec.AecLux", &lux, 1);
            }
            putTag(m, "com.tavro.InputMetadataOpticalZoomDIZ", fdctest::zoomRecord(4000, 3000, 2000, 1500));
            const int32_t crop[4] = {10, 20, 300, 200};
            add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
        });
    };
    meta(true);
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    EXPECT_TRUE(corrected());
    meta(false);
    free_camera_metadata(request->staticMetadata);
    request->staticMetadata = allocate_camera_metadata(2, 16);
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RAW16, &request->dizInputBuff[0].imageBuffer, 0x20003,
                                                  __FILE__, __LINE__),
              0);
    const uint64_t fenced = DizHostBuffers::fencedUnlocks();
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0) << "RAW16 unlocked";
    EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "with no fence";
    EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
    EXPECT_EQ(android::faceRectifyRegisterV2(nullptr), 0);
    EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
    struct Line {
        const char* level;
        const char* text;
        size_t times;
        bool whole;
    };
    const Line lines[] = {
        {"INFO", "faceRectifyRegister E", 2, true},
        {"INFO", "faceRectifyRegister X", 2, true},
        {"ERROR", "FDCInitParams is null", 1, true},
        {"ERROR", "PFDCInitParams ", 1, false},
        {"INFO", "capMode 1 imageformat 6 path /odm/etc/camera/", 1, true},
        // The mode class at register, at each process and for each face.
        {"INFO", "sensorName_const = wide", 4, true},
        {"INFO", "nMode 1 logicCameraId 3 capMode 0 cameraid = ", 4, false},
        {"INFO", "faceRectifyProcess E, cameraId 3", 3, true},
        {"INFO", "get meta data [ANDROID_LENS_FACING]: 0", 1, true},
        {"ERROR", "get meta data [ANDROID_LENS_FACING] fail", 1, true},
        {"INFO", " scale_x: 2.000000, scale_y: 3.000000", 1, true},
        // Class 1 (rear, physical id 2) clears the bypass whatever the face.
        {"INFO", "FaceRectify face[0], faceRect:[10, 90, 50, 150], needToBypass is 0", 1, true},
        {"", "FaceRectify get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount: 0 fail", 1, true},
        {"INFO", "FaceRectify previewFaceNum: 1", 1, true},
        {"INFO", "facerectify zoom ration: 1.250000", 2, true},
        {"INFO", "facerectify isMicroMode = 1", 2, true},
        {"INFO", "facerectify nMode = 1", 2, true},
        {"INFO", "GetMetaData 'InputMetadataOpticalZoom' success, pData: ", 2, false},
        {"INFO", "sensorWidth 4000.000000, sensorHeight 3000.000000, cropWidth 2000.000000, cropHeight 1500.000000)", 2,
         true},
        {"INFO", "frame number 0, crop region(1000, 750, 3000, 2250)", 2, true},
        {"INFO", "get fLuxIndex: 250.500000", 1, true},
        {"ERROR", "get com.qti.chi.statsaec.AecLux failed", 1, true},
        {"INFO", "format is error!", 1, true},
        {"INFO", "faceRectifyUnregister E", 2, true},
        {"INFO", "faceRectifyUnregister X", 2, true},
    };
    for (const Line& l : lines) EXPECT_EQ(log.at(l.level, l.text, l.whole), l.times) << l.level << " " << l.text;
}

// An image the adapter cannot describe is not corrected; the adapter's status is returned.
TEST_F(FaceRectifyV2, UnknownImageFormatFailsThePreparation) {
    ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
    faces({{5, 30, 20, 20}});
    DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RGBA_8888, &request->dizInputBuff[0].imageBuffer,
                                                  0x20003, __FILE__, __LINE__),
              0);
    standintest::KeptLog log;
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 1);
    EXPECT_EQ(log.at("ERROR", "prepareImage err:1"), 1u);
    EXPECT_TRUE(lastCall().empty()) << "the library is not called";
}

// The parameter dump of a corrected frame, written at debug level 1 only.
TEST_F(FaceRectifyV2, ParameterDumpAtDebugLevelOne) {
    const std::string dir = root->root() + "/data/vendor/camera_dump";
    StandinRoot::mkdirs(dir);
    const auto dumps = [&] {
        std::vector<std::string> texts;
        const std::string suffix = "_facerectify_v2_para_output.txt";
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                    continue;
                std::ifstream in(dir + "/" + name);
                std::stringstream text;
                text << in.rdbuf();
                texts.push_back(text.str());
                ::remove((dir + "/" + name).c_str());
            }
            closedir(d);
        }
        return texts;
    };
    setMeta([&](camera_metadata_t* m) {
        putTag(m, "com.tavro.PlatformFaceROIInfoDIZ", fdctest::faceRecord(12072, 1, {{5, 30, 20, 20}}));
        putTag(m, "com.tavro.InputMetadataOpticalZoomDIZ", fdctest::zoomRecord(4000, 3000, 2000, 1500));
        const int32_t orientation = 270;
        add_camera_metadata_entry(m, ANDROID_JPEG_ORIENTATION, &orientation, 1);
    });
    ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
    property_set("persist.camera.facerectify.debug", "1");
    ASSERT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    EXPECT_TRUE(dumps().empty()) << "the level is read only with the host's property flag";
    g_PropEnableFlag = true;
    property_set("persist.camera.facerectify.debug", "2");
    ASSERT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    EXPECT_TRUE(dumps().empty());
    property_set("persist.camera.facerectify.debug", "1");
    ASSERT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    const std::vector<std::string> texts = dumps();
    ASSERT_EQ(texts.size(), 1u);
    const std::string& t = texts[0];
    // Not the physical camera 2: the zoom crop keeps its zeros; no lux tag: 0.
    EXPECT_EQ(t,
              "FaceRectify:\nAlgo Ret:0,\nstZoomCropRegionleft:0,\nstZoomCropRegiontop:0,\n"
              "stZoomCropRegionright:0,\nstZoomCropRegionbottom:0,\nenvLux:0,\nnMode:0,\nfaceCnt:1,\nisMicroMode:0,\n"
              "microModeRectleft:1000,\nmicroModeRecttop:750,\nmicroModeRectright:3000,\nmicroModeRectbottom:2250,\n"
              "orientation:270,\n");
}

TEST_F(FaceRectifyV2, SwitchesFailuresAndEstimates) {
    LogCapture log;
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), -1) << "not registered";
    EXPECT_TRUE(standintest::logged(log, "sVimoFaceRectifyV2 (nil) param"));
    EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
    EXPECT_TRUE(standintest::logged(log, "sVimoFaceRectifyV2 is null"));

    faces({{5, 30, 20, 20}});
    ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
    ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
    EXPECT_EQ(standin_handle_count(kV2Lib), 1) << "a second register keeps the object and its handle";
    EXPECT_TRUE(standintest::logged(log, "sVimoFaceRectifyV2 is not null"));

    // The switch is read only with the host's property flag.
    property_set("vendor.tavro.facerectify.open", "0");
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    EXPECT_TRUE(corrected());
    g_PropEnableFlag = true;
    freshFrame();
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "tets no to facerectify"));
    EXPECT_FALSE(corrected());
    property_set("vendor.tavro.facerectify.open", "1");
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    EXPECT_TRUE(corrected());
    property_set("vendor.tavro.facerectify.open", "");
    EXPECT_EQ(android::faceRectifyRegisterV2(nullptr), 0) << "registered already, no init record";

    android::AlgoInfoData info{};
    EXPECT_EQ(android::faceRectifyGetInfoFuncV2(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 50);
    EXPECT_EQ(info.runTimeMemSize, 210);
    EXPECT_EQ(android::faceRectifyGetInfoFuncV2(nullptr), 0);
    EXPECT_EQ(android::faceRectifyCancelV2(request.get()), 0);
    log.take();
    EXPECT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
    EXPECT_TRUE(standintest::logged(log, "mem: faceRectifyV2 ")) << "register's memory scope";
    android::faceRectifyProcessV2(request.get());
    EXPECT_TRUE(standintest::logged(log, "time: faceRectifyProcess ")) << "process's time scope";
}

// Missing metadata returns no record: a border face is left alone, with status 0.
TEST_F(FaceRectifyV2, MissingMetadataLeavesTheRequestBypassed) {
    struct Row {
        const char* name;
        std::function<void()> apply;
        const char* line;
    };
    const Row rows[] = {
        {"no static metadata",
         [&] {
             free_camera_metadata(request->staticMetadata);
             request->staticMetadata = nullptr;
         },
         "pStaticMeta (nil) pMetaAddr 0x"},
        {"no frame metadata",
         [&] {
             DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
             request->logicMeta[0] = nullptr;
         },
         " pMetaAddr (nil)"},
        {"no crop region on physical id 2",
         [&] { DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2}, "wide"); },
         "GetMetaData 'android.scaler.cropRegion' failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        faces({{5, 30, 20, 20}});
        ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
        row.apply();
        standintest::KeptLog log;
        EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
        EXPECT_FALSE(corrected());
        EXPECT_TRUE(log.has(row.line));
        EXPECT_TRUE(log.has("bypass face rectify for face in center"));
        EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
        DIZJsonParser::clearJsonValues();
        if (request->staticMetadata == nullptr) request->staticMetadata = allocate_camera_metadata(2, 16);
    }
}

// The init record: the format from "10bits_enable", the mode class and the settings folder.
TEST_F(FaceRectifyV2, InitRecordCarriesFormatModeAndSettings) {
    struct Row {
        int capMode;
        const char* tenBits;  // null: not given
        const char* expect;
    };
    const Row rows[] = {
        {0, nullptr, "v2 init mode=0 format=6 settings=/odm/etc/camera/"},
        {1, "1", "v2 init mode=3 format=9 settings=/odm/etc/camera/"},
        {1, "0", "v2 init mode=3 format=6 settings=/odm/etc/camera/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expect);
        request->capMode = static_cast<android::DIZCapMode>(row.capMode);
        if (row.tenBits != nullptr) request->pParamsHolder->setValue("10bits_enable", row.tenBits);
        ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
        EXPECT_EQ(lastLine("v2 init "), row.expect);
        EXPECT_TRUE(standintest::journalHas(kV2Lib, "v1_setLogStatus(1)"));
        EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
    }
}

TEST_F(FaceRectifyV2, LibraryWithoutItsTableFailsOnlyTheCorrection) {
    StandinRoot own;
    useRoot(own, "libFaceDistortionCorrection.so", nullptr);
    faces({{5, 30, 20, 20}});
    EXPECT_EQ(android::faceRectifyRegisterV2(request.get()), 0) << "the init finds no entry and reports nothing";
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 1);
    EXPECT_FALSE(corrected());
    faces({});
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0) << "bypassed before the library";
    EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
    restoreRoot();
}

}  // namespace
