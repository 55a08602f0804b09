// Face rectify on the first-generation algorithm API: the bypass rule, the process record from
// metadata and parameters, the switches and the failure paths, over the stand-in library (which
// pulls the outer fifths of the luma in).
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <dirent.h>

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
    const Row rows[] = {
        {"no face", 0, -1, {}, 0, 0, false},
        {"central face", 0, -1, {{50, 30, 40, 30}}, 0, 0, false},
        {"face starting at W/5 exactly", 0, -1, {{40, 30, 40, 30}}, 0, 0, true},
        {"border face", 0, -1, {{5, 30, 20, 20}}, 0, 0, true},
        {"central face scaled out of the centre", 0, -1, {{50, 30, 40, 30}}, 100, 50, true},
        {"central face on physical id 2", 0, 2, {{50, 30, 40, 30}}, 0, 0, true},
        {"front central face", 1, -1, {{50, 30, 40, 30}}, 0, 0, false},
        {"border face of another capture mode (class 0)", 7, -1, {{5, 30, 20, 20}}, 0, 0, true},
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
        EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
        EXPECT_EQ(corrected(), row.corrected);
        if (row.corrected) expectFrameRecord();
        EXPECT_EQ(standintest::logged(log, "bypass face rectify for face in center"), !row.corrected);
        // The middle three fifths are never touched.
        EXPECT_EQ(arcimagetest::luma(slot0(), 100, 50), 100);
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
        const char* zoom;
        int multiAngle;
        bool wide;  // the sensor has physical id 2, the logical camera maps elsewhere
        std::vector<uint8_t> zoomTag;
        const char* expect;
    };
    const auto full = fdctest::zoomRecord(4000, 3000, 2000, 1500);
    const auto shortTag = fdctest::zoomRecord(4000, 3000, 2000, 1500, 20 + 3 * 13896 + 392);
    const Row rows[] = {
        {"front at 1.00005 with multi-angle", 1, "1.00005", 1, false, {}, "mode=4 micro=0 "},
        {"front at 1.0002", 1, "1.0002", 1, false, {}, "mode=3 micro=0 "},
        {"wide at 1.5", 0, "1.5", 0, true, {}, "mode=1 micro=1 faces=1 lux=0.0 zoomcrop=10,20,310,220 "},
        {"wide at 2.0", 0, "2.0", 0, true, {}, "mode=1 micro=0 "},
        {"no zoom tag", 0, "1.0", 0, false, {}, "microrect=0,0,1,1 "},
        {"centred crop", 0, "1.0", 0, false, full, "microrect=1000,750,3000,2250 "},
        {"short zoom tag counts as absent", 0, "1.0", 0, false, shortTag, "microrect=0,0,1,1 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DIZJsonParser::clearJsonValues();
        android::gMultiAngleParam = row.multiAngle;
        if (row.wide) DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2}, "wide");
        request->capMode = static_cast<android::DIZCapMode>(row.capMode);
        request->pParamsHolder->setValue("zoom_ratio", row.zoom);
        setMeta([&](camera_metadata_t* m) {
            putTag(m, "com.tavro.PlatformFaceROIInfoDIZ", fdctest::faceRecord(12072, 1, {{5, 30, 20, 20}}));
            const int32_t crop[4] = {10, 20, 300, 200};
            add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
            if (!row.zoomTag.empty()) putTag(m, "com.tavro.InputMetadataOpticalZoomDIZ", row.zoomTag);
        });
        ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
        ASSERT_EQ(android::faceRectifyProcessV2(request.get()), 0);
        EXPECT_NE(lastCall().find(row.expect), std::string::npos) << lastCall();
        EXPECT_NE(lastCall().find("same=1"), std::string::npos) << "corrected in place";
        EXPECT_EQ(android::faceRectifyUnregisterV2(request.get()), 0);
    }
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
            if (withFaces)
                putTag(m, "com.tavro.PlatformFaceROIInfoDIZ", fdctest::faceRecord(12072, 1, {{5, 30, 20, 20}}, 100, 40));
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
    EXPECT_EQ(android::faceRectifyProcessV2(request.get()), 0);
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
        {"INFO", "faceRectifyProcess E, cameraId 3", 3, true},
        {"INFO", "get meta data [ANDROID_LENS_FACING]: 0", 1, true},
        {"ERROR", "get meta data [ANDROID_LENS_FACING] fail", 1, true},
        {"INFO", " scale_x: 2.000000, scale_y: 3.000000", 1, true},
        // Class 1 (rear, physical id 2) clears the bypass whatever the face.
        {"INFO", "FaceRectify face[0], faceRect:[10, 90, 50, 150], needToBypass is 0", 1, true},
        {"", "FaceRectify get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount: 0 fail", 1, true},
        {"INFO", "facerectify zoom ration: 1.250000", 2, true},
        {"INFO", "facerectify isMicroMode = 1", 2, true},
        {"INFO", "facerectify nMode = 1", 2, true},
        {"INFO", "GetMetaData 'InputMetadataOpticalZoom' success, pData: ", 2, false},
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
    g_PropEnableFlag = true;
    setMeta([&](camera_metadata_t* m) {
        putTag(m, "com.tavro.PlatformFaceROIInfoDIZ", fdctest::faceRecord(12072, 1, {{5, 30, 20, 20}}));
        putTag(m, "com.tavro.InputMetadataOpticalZoomDIZ", fdctest::zoomRecord(4000, 3000, 2000, 1500));
        const int32_t orientation = 270;
        add_camera_metadata_entry(m, ANDROID_JPEG_ORIENTATION, &orientation, 1);
    });
    ASSERT_EQ(android::faceRectifyRegisterV2(request.get()), 0);
    property_set("persist.camera.facerectify.debug", "2");
    ASSERT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    EXPECT_TRUE(dumps().empty());
    property_set("persist.camera.facerectify.debug", "1");
    ASSERT_EQ(android::faceRectifyProcessV2(request.get()), 0);
    const std::vector<std::string> texts = dumps();
    ASSERT_EQ(texts.size(), 1u);
    const std::string& t = texts[0];
    // Not the physical camera 2: the zoom crop keeps its zeros; no lux tag: 0.
    EXPECT_EQ(t.rfind("FaceRectify:\nAlgo Ret:0,\nstZoomCropRegionleft:0,\nstZoomCropRegiontop:0,\n"
                      "stZoomCropRegionright:0,\nstZoomCropRegionbottom:0,\nenvLux:0,\nnMode:",
                      0),
              0u)
        << t;
    const std::string tail =
        "microModeRectleft:1000,\nmicroModeRecttop:750,\nmicroModeRectright:3000,\nmicroModeRectbottom:2250,\n"
        "orientation:270,\n";
    ASSERT_GE(t.size(), tail.size());
    EXPECT_EQ(t.substr(t.size() - tail.size()), tail) << t;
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
    property_set("vendor.tavro.facerectify.open", "");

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
