// The mask's distortion restore on the stand-ins: the face-rectify and morph warps move the
// refined mask as they moved the image, the lens rectification is replayed only when the
// capture went through it, its calibration copies live across requests, and a copy that could
// not be had turns the rectification off.
#include <gtest/gtest.h>

#include <algorithm>

#include <dirent.h>

#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "MaskCapture.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "TraceCounters.h"
#include "maskrefine/VimoMaskRefine.h"
#include "standin_rectify.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace {

using android::AlgoProcessData;
using android::LocalHDRData;
using Rows = std::vector<std::vector<int>>;
using maskcap::recordWord;

constexpr const char* kFdc = "libFaceDistortionCorrection";
constexpr const char* kWarp = "libImageWarpMask";
constexpr const char* kRectify = "lib_rectify";
const Rows kPlain = {{1, 1, 0, 0}, {1, 0, 0, 0}};

// A mask dump's name: the tag, the host's time stamp, then the sizes.
bool stampedDump(const std::string& name, const std::string& tag, const std::string& sizes) {
    return std::regex_match(name, std::regex(tag + "[0-9]{8}_[0-9]{6}_[0-9]{3}" + sizes));
}

// The bytes of the last journalled record of that name, as text.
std::string recordText(const char* lib, const std::string& name) {
    const std::string head = "record " + name + " ";
    std::string text;
    for (const std::string& line : standintest::journal(lib)) {
        const size_t at = line.find(head);
        if (at == std::string::npos) continue;
        const std::string rest = line.substr(at + head.size());
        const std::string hex = rest.substr(rest.find(' ') + 1);
        text.clear();
        for (size_t i = 0; i + 1 < hex.size(); i += 2) text += char(std::stoul(hex.substr(i, 2), nullptr, 16));
    }
    return text;
}

void* meshAt(float dx, float dy, size_t bytes) {
    auto* m = static_cast<float*>(DIZMemTrace::Native::calloc(1, bytes));
    m[0] = dx;
    m[1] = dy;
    return m;
}

class MaskDistortionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        held = maskcap::HeldMemory{};
        using android::DIZVendorTags;
        DIZVendorTags::registerTag("com.tavro.diz.sat.snapshot.sensors.mask", TYPE_INT32);
        DIZVendorTags::registerTag("com.tavro.bokeh.dual.calibration", TYPE_BYTE);
        DIZVendorTags::registerTag("com.tavro.distortion.calibration", TYPE_BYTE);
        DIZVendorTags::registerTag("com.mediatek.control.capture.scalerCropRegion", TYPE_INT32);
        DIZVendorTags::registerTag("com.tavro.diz.optical.zoom.param", TYPE_BYTE);
        DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        DIZVendorTags::fillVendorTagMap(tags);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("com.tavro.diz.jpegr.enable", "1");
        android::setPlatform(2);
        android::resetHalfFinalImg();
    }
    void TearDown() override {
        for (auto& r : requests) {
            // The test's metadata, the host's on a device.
            for (camera_metadata** m : {&r->staticMetadata, &r->logicMeta[0], &r->physicMeta[0]}) {
                if (*m != nullptr) free_camera_metadata(*m);
                *m = nullptr;
            }
            r.reset();
        }
        android::refineUnregister(nullptr);
        DIZMemTrace::clearFaults();
        android::setPlatform(1);
        DIZJsonParser::clearJsonValues();
        held.expectSame();
    }

    AlgoProcessData* capture(int mode = 0) {
        requests.push_back(maskcap::capture(0, 0, mode));
        AlgoProcessData* r = requests.back().get();
        r->vendorTagMap = &tags;
        return r;
    }
    // A capture through the ultra-wide rectification: its calibration blobs of these lengths.
    AlgoProcessData* rectified(size_t stereoBytes, size_t distortionBytes, std::vector<int32_t> sensors,
                               bool mtkCrop = true,
                               const standin_rectify::LensCalibration& lens = standin_rectify::centredLens(8, 4, 0.625f,
                                                                                                           0, 0)) {
        AlgoProcessData* r = capture();
        r->enabledAlgoList.push_back(DIZ_ALGO_RECTIFY);
        r->logicMeta[0] = allocate_camera_metadata(16, 4096);
        r->staticMetadata = allocate_camera_metadata(8, 8192);
        if (!sensors.empty())
            android::DIZMetadata::setMetadata(r->logicMeta[0], tags, "com.tavro.diz.sat.snapshot.sensors.mask",
                                              sensors.data(), int(sensors.size()));
        const int32_t crop[4] = {0, 0, 8, 4};
        if (mtkCrop)
            android::DIZMetadata::setMetadata(r->logicMeta[0], tags, "com.mediatek.control.capture.scalerCropRegion",
                                              crop, 4);
        std::vector<uint8_t> stereo(stereoBytes, 7), distortion(std::max<size_t>(distortionBytes, 48));
        std::memcpy(distortion.data(), &lens, sizeof(lens));
        distortion.resize(distortionBytes);
        if (stereoBytes != 0)
            android::DIZMetadata::setMetadata(r->staticMetadata, tags, "com.tavro.bokeh.dual.calibration",
                                              stereo.data(), int(stereo.size()));
        if (distortionBytes != 0)
            android::DIZMetadata::setMetadata(r->staticMetadata, tags, "com.tavro.distortion.calibration",
                                              distortion.data(), int(distortion.size()));
        return r;
    }

    StandinRoot root;
    LogMasksOn masks;
    standintest::KeptLog log;
    android::DIZVendorTagMap tags;
    std::vector<std::unique_ptr<AlgoProcessData>> requests;
    maskcap::HeldMemory held;
};

TEST_F(MaskDistortionTest, FaceWarpsMoveTheMaskAsTheImage) {
    struct Mesh {
        bool on;
        float dx, dy;
    };
    struct Case {
        const char* name;
        Mesh faceRectify;
        bool cropSensor, fusion;
        Mesh morph;
        Rows gain;
        int procType;  // journalled face-rectify process type; -1 none
        const char* line;
        int capMode = 0;
        int rotation = 0;
        bool fusionKey = true;  // false: the request has no fusion key
    } cases[] = {
        {"face rectify by its result mesh", {true, 1, 0}, true, false, {}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, 2,
         "algoProcess, procType:2"},
        {"no crop-sensor data outside fusion", {true, 1, 0}, false, false, {}, kPlain, -1,
         "error distortionMesh:"},
        {"no fusion key: no fusion", {true, 1, 0}, false, false, {}, kPlain, -1, "error distortionMesh:", 0, 0, false},
        {"fusion reads the difference buffer", {true, 1, 0}, false, true, {}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, 4,
         "algoProcess, procType:4"},
        {"fusion in capture mode 3", {true, 1, 0}, false, true, {}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, 4,
         "algoProcess, procType:4", 3},
        {"fusion in capture mode 2", {true, 1, 0}, false, true, {}, {}, 5, "algoProcess, procType:5", 2},
        {"face rectify of a turned capture", {true, 1, 0}, true, false, {}, {}, 2, "algoProcess, procType:2", 0, 90},
        {"morph warp", {}, false, false, {true, 0, 1}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, -1, "faceNum:2"},
        {"face rectify, then the morph warp", {true, -1, 0}, true, false, {true, 0, 1},
         {{1, 1, 0, 0}, {1, 1, 0, 0}}, 2, "algoProcess, procType:2"},
        {"no meshes: untouched", {}, false, false, {}, kPlain, -1, "X no morphMesh \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(android::refineRegister(nullptr), 0);
        standin_journal_clear(kFdc);
        AlgoProcessData* r = capture(c.capMode);
        LocalHDRData& h = *r->pLocalHDRMeta;
        h.rotation = c.rotation;
        if (c.faceRectify.on) h.faceGrid = meshAt(c.faceRectify.dx, c.faceRectify.dy, 66360);
        if (c.cropSensor) {
            h.fdcCropSensor = meshAt(0, 0, 16);
            const int32_t sensor[4] = {3, 5, 11, 13};
            std::memcpy(h.fdcCropSensor, sensor, sizeof(sensor));
        }
        h.fdcPictureWidth = 40;
        h.fdcPictureHeight = 30;
        h.fdcMode = 6;
        if (c.morph.on) {
            h.gridCount = 1;
            h.morphFaceNum = 2;
            h.morphGrid = meshAt(c.morph.dx, c.morph.dy, 9 * 16 * 4);
        }
        if (c.fusionKey) r->pParamsHolder->set<bool>("fb_fdc_fusion_process", c.fusion);
        // The preview's face information: three faces.
        const int32_t faceInfo[3] = {0, 0, 3};
        r->logicMeta[0] = allocate_camera_metadata(4, 256);
        android::DIZMetadata::setMetadata(r->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ", faceInfo,
                                          int(sizeof(faceInfo)));
        log.clear();
        std::string sections;
        {
            TraceCounters trace;
            const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
            g_dizInterfaceLogInfo.traceSwitch = 1;
            const int rc = android::refineProcess(r);
            g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
            ASSERT_EQ(rc, 0);
            sections = trace.sections();
        }
        EXPECT_NE(sections.find("FDcorrect,)"), std::string::npos) << sections;
        EXPECT_GE(log.at("INFO", "FaceRectify previewFaceNum: 3"), 1u);
        if (!c.gain.empty()) EXPECT_EQ(maskcap::bits(h.gainMapBuffer, 4, 2), c.gain);
        EXPECT_EQ(recordWord(kFdc, "FdcProcess", 8), c.procType);
        // The warp's named entries: the HDR switch, then the result mesh and crop-sensor block,
        // or the fusion's difference buffer.
        if (c.procType == 2)
            EXPECT_TRUE(standintest::journalHas(kFdc, "fdc entries 0:HDRWARP:1 1:setFDCResultMesh:66360 2:setFDCropSensor:8"));
        if (c.procType == 4 || c.procType == 5)
            EXPECT_TRUE(standintest::journalHas(kFdc, "fdc entries 0:HDRWARP:1 7:fdc_diff_buffer:"));
        if (c.procType != -1) {
            // The mode and the preview's face count.
            EXPECT_EQ(recordWord(kFdc, "FdcProcess", 0), 6);
            EXPECT_EQ(recordWord(kFdc, "FdcProcess", 4), 3);
            EXPECT_GE(log.at("INFO", "faceCnt:3 nMode:6 \n"), 1u);
            // Initialised with the one HDR-warp entry {1, size 1} and the configuration folder.
            EXPECT_EQ(recordWord(kFdc, "FdcInit", 0), 1);
            EXPECT_EQ(recordWord(kFdc, "FdcInit", 4), 1);
            EXPECT_EQ(recordWord(kFdc, "FdcInit", 8), 1);
            EXPECT_EQ(recordWord(kFdc, "FdcInit", 12), 1);
            EXPECT_EQ(recordText(kFdc, "HDRWARP"), "/odm/etc/camera/");
        }
        EXPECT_TRUE(log.has(c.line)) << c.line;
        if (c.faceRectify.on)
            EXPECT_GE(log.at("INFO", c.fusion ? "E, isFDCFusionProc:1 \n" : "E, isFDCFusionProc:0 \n"), 1u);
        // The warped 4 x 2 mask, one gray plane; the picture size as the capture left it.
        // The mask's rows (8 bytes; the front bokeh packed them at the output width) in the one
        // gray plane; plane 1 has the stride and half the rows, no data.
        const bool warped = c.procType != -1;
        const std::string stride = c.capMode == 3 ? "4" : "8";
        // The version-1 flow logs the whole mask and its crop under its own name.
        const std::string maskInfo = "maskinfo stride/width/height: (8/8/4), left/top/right/bottom: (2/1/6/3)";
        EXPECT_EQ(log.at("INFO", maskInfo), 1u);
        EXPECT_TRUE(log.has("refineProcess_V1()  " + maskInfo));
        EXPECT_EQ(log.at("INFO", "imagewidth:4,imageheight:2,stride:" + stride + ",scanline:2,dizImageFormat:1\n") > 0,
                  warped);
        EXPECT_EQ(log.at("INFO", "srcImg.imageWidth:4,imageHeight:2,orientation:" + std::to_string(c.rotation) +
                                     " format:1,imageBufferSize:" + std::to_string(2 * std::stoi(stride)) +
                                     ",fdcPicturewxh:40x30 \n") > 0,
                  warped);
        EXPECT_EQ(standintest::journalHas(kFdc, "fdc image 4x2 orientation " + std::to_string(c.rotation) + " plane0 " +
                                                    stride + "/2 plane1 " + stride + "/1 planes 1"),
                  warped);
        EXPECT_EQ(log.at("INFO", "fdcCropSensorData:3,5,11,13\n") > 0, warped && !c.fusion);
        EXPECT_EQ(log.at("INFO", "releaseHandle done ret:0 \n") > 0, warped);
        if (c.morph.on) {
            EXPECT_EQ(log.at("DEBUG", "FDMorphWrap initParams.gridCount:9 "), 1u);
            EXPECT_TRUE(log.has("mesh:", " mesh[0] = 0.000000/1.000000  faceNum:2 \n"));
            // 1, the mask's width, height, stride and height, 16 grid rows, (gridCount + 2) x 3
            // columns, 1; the morph's face count.
            std::vector<int> init;
            for (size_t at = 0; at < 32; at += 4) init.push_back(recordWord(kWarp, "MorphInit", at));
            EXPECT_EQ(init, (std::vector<int>{1, 4, 2, 8, 2, 16, 9, 1}));
            EXPECT_EQ(recordWord(kWarp, "MorphProcess", 8), 2);
            // One plane; plane 1 right after width x height bytes of the buffer.
            EXPECT_TRUE(standintest::journalHas(kWarp, "morph image 4x2 planes 1 plane1 +8"));
            EXPECT_TRUE(standintest::journalHas(kWarp, "morph input count 1")) << "one image, the rest of the list zero";
            for (const char* call : {"setInitParameters(ptr, null)", "getParameters(ptr, null)", "releaseHandle(ptr, ptr)"})
                EXPECT_TRUE(standintest::journalHas(kWarp, call)) << call;
        }
        android::refineUnregister(nullptr);
    }
}

// The preview's face count is read only from a face record of at most 12072 elements.
TEST_F(MaskDistortionTest, PreviewFaceCountFromABoundedRecord) {
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (const auto& [count, read] : std::vector<std::pair<int, bool>>{{12072, true}, {12073, false}}) {
        SCOPED_TRACE(count);
        AlgoProcessData* r = capture();
        std::vector<uint8_t> faceInfo(size_t(count), 0);
        faceInfo[8] = 3;
        r->logicMeta[0] = allocate_camera_metadata(4, size_t(count) + 256);
        ASSERT_EQ(android::DIZMetadata::setMetadata(r->logicMeta[0], tags, "com.tavro.PlatformFaceROIInfoDIZ",
                                                    faceInfo.data(), count),
                  0);
        log.clear();
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_EQ(log.at("INFO", "FaceRectify previewFaceNum: 3"), read ? 1u : 0u);
    }
}

// With the mask debug switch the face-rectify warp dumps the mask before and after it:
// "<tag>_<time>_<stride>x<height>_w<width>.raw".
TEST_F(MaskDistortionTest, DebugSwitchDumpsTheMaskAroundTheFaceWarp) {
    const std::string dir = root.root() + "/data/vendor/camera_dump";
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    g_PropEnableFlag = true;
    property_set("tavro.diz.debug.maskrefine", "1");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    property_set("tavro.diz.debug.maskrefine", "");
    AlgoProcessData* r = capture();
    LocalHDRData& h = *r->pLocalHDRMeta;
    h.faceGrid = meshAt(1, 0, 66360);
    h.fdcCropSensor = meshAt(0, 0, 16);
    property_set("tavro.diz.debug.maskrefine", "1");
    ASSERT_EQ(android::refineProcess(r), 0);
    property_set("tavro.diz.debug.maskrefine", "");
    g_PropEnableFlag = false;
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
        closedir(d);
    }
    for (const char* tag : {"FDCHDRWrapIn_", "FDCHDRWrapOut_"}) {
        SCOPED_TRACE(tag);
        // The 4 x 2 crop of the mask in its rows of 8.
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [&](const std::string& n) {
                                    return stampedDump(n, tag, "_8x2_w4.raw");
                                }),
                  1)
            << ::testing::PrintToString(names);
    }
    android::refineUnregister(nullptr);
}

// A refused face-rectify call: no table or no engine leaves the mask; a refused warp still
// releases the engine, and the release's status is logged.
TEST_F(MaskDistortionTest, FaceRectifyRefusals) {
    struct Case {
        const char* call;
        const char* level;
        const char* line;
        bool imaged, released;
    } cases[] = {
        {"getAlgoAPI", "ERROR", "faceRectifyApiFunc error ret:-7\n", false, false},
        {"algoInitHandle", "ERROR", "algoInitHandle ret:-7\n", true, false},
        {"processImage", "ERROR", "handleapi->processImage error ret:-7\n", true, true},
        {"releaseHandle", "INFO", "releaseHandle done ret:-7 \n", true, false},
    };
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        root.writeControl(kFdc, std::string(R"({"status": {")") + c.call + R"(": -7}})");
        AlgoProcessData* r = capture();
        LocalHDRData& h = *r->pLocalHDRMeta;
        h.faceGrid = meshAt(1, 0, 66360);
        h.fdcCropSensor = meshAt(0, 0, 16);
        log.clear();
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_EQ(log.at(c.level, c.line), 1u);
        EXPECT_EQ(log.has("srcImg.imageWidth:"), c.imaged);
        EXPECT_EQ(log.at("INFO", "releaseHandle done ret:0 \n"), c.released ? 1u : 0u);
    }
    root.removeControl(kFdc);
    EXPECT_EQ(standin_handles_release(kFdc), 1) << "the handle whose release was refused";
}

TEST_F(MaskDistortionTest, MorphLibraryWithoutItsTableLeavesTheMask) {
    root.useVariant("imagewarp-noapi", "libImageWarpMask.so");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    AlgoProcessData* r = capture();
    LocalHDRData& h = *r->pLocalHDRMeta;
    h.gridCount = 1;
    h.morphGrid = meshAt(0, 1, 9 * 16 * 4);
    ASSERT_EQ(android::refineProcess(r), 0);
    EXPECT_EQ(maskcap::bits(h.gainMapBuffer, 4, 2), kPlain);
    EXPECT_EQ(log.at("ERROR", "X no getAlgoAPI \n"), 1u);
}

TEST_F(MaskDistortionTest, DroppedRectifyLibraryReadsNoCalibration) {
    root.useVariant("rectify-nouninit", "lib_rectify.so");
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    ASSERT_EQ(android::refineProcess(rectified(32, 64, {1})), 0);
    EXPECT_EQ(log.at("ERROR", "mOperatorInstance.gRectifydata is null !"), 1u);
    EXPECT_FALSE(standintest::journalHas(kRectify, "DC_APIInit("));
}

TEST_F(MaskDistortionTest, LensRectificationOnlyWhereTheCaptureHadIt) {
    struct Case {
        const char* name;
        std::vector<int32_t> sensors;
        int role;
        bool fusion;
        bool rectifies;
    } cases[] = {
        {"no sensors mask", {}, 0, false, true},
        {"one sensor", {1}, 0, false, true},
        {"first sensor off", {0, 1}, 0, false, false},
        {"two sensors", {1, 1}, 0, false, false},
        {"two sensors, ultra-wide input", {1, 1}, 2, false, true},
        {"two sensors in a fusion", {1, 1}, 0, true, true},
    };
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_journal_clear(kRectify);
        AlgoProcessData* r = rectified(32, 64, c.sensors);
        r->dizInputBuff[0].role = c.role;
        if (c.fusion) r->enabledAlgoList.push_back(DIZ_ALGO_FUSION);
        log.clear();
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_EQ(standintest::journalHas(kRectify, "DC_APIInit("), c.rectifies);
        EXPECT_EQ(log.at("INFO", "bypass do rectify mask"), c.rectifies ? 0u : 1u);
        EXPECT_EQ(log.has("need to do rectify dumpSettings:0", "rectifydlPtr: "), c.rectifies);
        EXPECT_EQ(log.at("ERROR", "input meta is null !"), 0u);  // frame 0's metadata
        if (c.rectifies) {
            EXPECT_EQ(recordWord(kRectify, "WideCalibInput", 8), 32);
            EXPECT_EQ(recordWord(kRectify, "WideCalibInput", 24), 64);
            EXPECT_EQ(recordWord(kRectify, "crop", 8), 8);  // right = x + width
            EXPECT_EQ(recordWord(kRectify, "input", 0), 4);  // the crop's width, a multiple of 4
        }
    }
    // A fusion with multi-frame merge reads the mask of the first per-frame physical entry.
    standin_journal_clear(kRectify);
    AlgoProcessData* merged = rectified(32, 64, {1});
    merged->enabledAlgoList.push_back(DIZ_ALGO_FUSION);
    merged->enabledAlgoList.push_back(DIZ_ALGO_MFLL);
    merged->physicMeta[0] = allocate_camera_metadata(4, 256);
    const int32_t firstOff[2] = {0, 1};
    android::DIZMetadata::setMetadata(merged->physicMeta[0], tags, "com.tavro.diz.sat.snapshot.sensors.mask", firstOff, 2);
    log.clear();
    ASSERT_EQ(android::refineProcess(merged), 0);
    EXPECT_EQ(log.at("INFO", "bypass do rectify mask"), 1u);
    EXPECT_FALSE(standintest::journalHas(kRectify, "DC_APIInit("));
    // No frame metadata: rectified, and the crop is not read.
    AlgoProcessData* bare = rectified(32, 64, {1});
    free_camera_metadata(bare->logicMeta[0]);
    bare->logicMeta[0] = nullptr;
    log.clear();
    ASSERT_EQ(android::refineProcess(bare), 0);
    EXPECT_EQ(log.at("ERROR", "input meta is null !"), 2u);
    EXPECT_TRUE(log.has("enableRectifyWarping:1"));
    EXPECT_FALSE(log.has("rectify crop region("));
    // Without the rectify algorithm no calibration is read.
    standin_journal_clear(kRectify);
    AlgoProcessData* plain = rectified(32, 64, {1});
    plain->enabledAlgoList.clear();
    ASSERT_EQ(android::refineProcess(plain), 0);
    EXPECT_FALSE(standintest::journalHas(kRectify, "DC_APIInit("));
    EXPECT_TRUE(log.has("enableRectifyWarping:0, enableFaceRectifyWarping:0, enableFaceBeautyWarping:0"));
}

// The lens maps' steps, each logged; a refused step skips the rest and the engine is still released.
TEST_F(MaskDistortionTest, LensRectificationStepLines) {
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    ASSERT_EQ(android::refineProcess(rectified(32, 64, {1})), 0);
    // The 8 x 4 calibration centred at (4, 2) with focal lengths 5 and no distortion; its maps are
    // half size (4 x 2), so the entries are their own positions, and the rest of the 32 stay zero.
    for (const char* line : {"stereoCaliData caliDataLen:32,distortion DataLen:64",
                             "Print distortion param:", "Calibration distance: 0, image dimension: WxH (8 x 4)",
                             "Intrinsic params:",
                             "\tCenter: (u, v) = (4.000, 2.000), (fx, fy) = (5.000, 5.000)",
                             "\tRadial distortion params: (k1, k2, k3, k4) = (0.000, 0.000, 0.000, 0.000)",
                             "\tTangential distortion params: (p1, p2) = (0.000, 0.000)",
                             "DCShot Print outputPoints: disto_x      disto_y:\n", "DCShot         \t[0]: 0.000     0.000\n",
                             "DCShot         \t[3]: 3.000     0.000\n", "DCShot         \t[5]: 1.000     1.000\n",
                             "DCShot         \t[9]: 0.000     0.000\n", "algoGetMapBytes done\n", "algoSetMap done\n",
                             "DC_APISET_MapInfo done\n", "algoUninit done\n"})
        EXPECT_EQ(log.at("INFO", line), 1u) << line;
    EXPECT_FALSE(log.has("DCShot         \t[10]:"));
    EXPECT_TRUE(log.has("rectifyDataPtr:", ",dlPtr:"));
    EXPECT_TRUE(standintest::journalHas(kRectify, "DC_APIInit(ptr, 1)"));
    EXPECT_TRUE(standintest::journalHas(kRectify, "map mode 0 ratio 1"));
    // The half-size maps handed over: width, height, then the two maps as the map record had them.
    EXPECT_EQ(recordWord(kRectify, "DCMapInfo", 0), 4);
    EXPECT_EQ(recordWord(kRectify, "DCMapInfo", 4), 2);
    EXPECT_EQ(recordWord(kRectify, "DCMapInfo", 8), recordWord(kRectify, "DistortionMapXY", 0));
    EXPECT_EQ(recordWord(kRectify, "DCMapInfo", 16), recordWord(kRectify, "DistortionMapXY", 8));
    EXPECT_NE(recordWord(kRectify, "DCMapInfo", 8), recordWord(kRectify, "DCMapInfo", 16));
    // The 4 x 2 mask: its image is 4 wide and rounded down to no rows, which the library refuses.
    EXPECT_EQ(log.at("INFO", "pDPparam wxh:4x2,srcImg wxh:4x0,stride:", false), 1u);
    EXPECT_TRUE(log.has("pDPparam wxh:", ",inHeight:2\n"));
    EXPECT_EQ(log.at("ERROR", "CaptureWDC algoProcess Failed!"), 1u);
    EXPECT_EQ(log.at("INFO", "algoProcess done\n"), 0u);
    // A library that accepts the image.
    root.writeControl(kRectify, R"({"status": {"DC_APIProcess": 0}})");
    {
        standintest::KeptLog own;
        ASSERT_EQ(android::refineProcess(rectified(32, 64, {1})), 0);
        EXPECT_EQ(own.at("INFO", "algoProcess done\n"), 1u);
        EXPECT_EQ(own.at("ERROR", "CaptureWDC algoProcess Failed!"), 0u);
    }
    root.removeControl(kRectify);

    struct Case {
        const char* call;
        const char* line;
        const char* skipped;  // the next step's line, not reached
    } cases[] = {
        {"getWideSingleCalibrationData", "CaptureWDC algoGetWideSingleCalibrationData Failed!", "Print distortion param:"},
        {"WideAngleDistortionProcessFast", "CaptureWDC WideAngleDistortionProcessFast Failed!", "DCShot Print outputPoints"},
        {"DC_APISET_MapInfo", "CaptureWDC algoSetMap Failed!", "algoSetMap done"},
        {"DC_APISET_CropSize", "CaptureWDC DC_APISET_CropSize Failed!", "pDPparam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        root.writeControl(kRectify, std::string(R"({"status": {")") + c.call + R"(": -3}})");
        standintest::KeptLog own;
        ASSERT_EQ(android::refineProcess(rectified(32, 64, {1})), 0);
        EXPECT_EQ(own.at("ERROR", c.line), 1u);
        EXPECT_FALSE(own.has(c.skipped));
        EXPECT_TRUE(own.has("algoUninit done\n"));
    }
    // A refused init: its line (the source line 73 and the status), nothing more, no release.
    root.writeControl(kRectify, R"({"status": {"DC_APIInit": -3}})");
    {
        standintest::KeptLog own;
        ASSERT_EQ(android::refineProcess(rectified(32, 64, {1})), 0);
        EXPECT_EQ(own.at("ERROR", "73 err:-3"), 1u);
        EXPECT_FALSE(own.has("stereoCaliData caliDataLen:"));
        EXPECT_FALSE(own.has("algoUninit"));
    }
    root.writeControl(kRectify, R"({"status": {"DC_APIUninit": -4}})");
    standintest::KeptLog own;
    ASSERT_EQ(android::refineProcess(rectified(32, 64, {1})), 0);
    EXPECT_TRUE(own.has(" algoUninit err:-4", "[ERROR]"));
    EXPECT_FALSE(own.has("algoUninit done"));
    root.removeControl(kRectify);
    EXPECT_EQ(standin_handles_release(kRectify), 1) << "the engine whose uninit was refused";
}

// The library's image: the crop width rounded up to a multiple of 4 but within the stride, the
// height rounded down to one; a buffer below two samples gets no scratch block.
TEST_F(MaskDistortionTest, LensRectificationImageOfTheCrop) {
    struct Case {
        int width, height, stride;
        const char* line;
    } cases[] = {
        {6, 5, 8, "pDPparam wxh:6x5,srcImg wxh:8x4,stride:8,inHeight:5\n"},
        {7, 4, 7, "pDPparam wxh:7x4,srcImg wxh:7x4,stride:7,inHeight:4\n"},
        {2, 1, 2, "pDPparam wxh:2x1,srcImg wxh:2x0,stride:2,inHeight:1\n"},
        {1, 1, 1, "DIZ_MEM_MALLOC 0 Failed!"},
    };
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<uint8_t> mask(size_t(c.stride) * c.height);
        android::MaskInfo info;
        info.right = info.width = c.width;
        info.bottom = info.height = c.height;
        info.stride = c.stride;
        info.outBitDepth = 8;
        info.downScale = 1;
        info.maskBuffer = mask.data();
        standin_journal_clear(kRectify);
        log.clear();
        android::distortionRestoreSteps(rectified(32, 64, {1}), &info);
        EXPECT_EQ(log.at(c.line[0] == 'D' ? "ERROR" : "INFO", c.line), 1u);
        EXPECT_TRUE(standintest::journalHas(kRectify, "DC_APIGetMapBytes(ptr, 4, 2)"));  // the 8 x 4 maps halved
        EXPECT_TRUE(log.has("algoUninit done\n"));
    }
}

// The restore called with its own record over the lens calibration a capture left: the image and
// crop records the library gets, the sensor size only when both sides are set, the stage dumps,
// a map that cannot be had, and the face warp's refusal of a missing crop-sensor block.
TEST_F(MaskDistortionTest, RestoreRecordsAndRefusals) {
    const std::string dir = root.root() + "/data/vendor/camera_dump";
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    std::vector<uint8_t> mask(8 * 5);
    android::MaskInfo info;
    info.right = info.width = 6;
    info.bottom = info.height = 5;
    info.stride = 8;
    info.outBitDepth = 8;
    info.downScale = 1;
    info.maskBuffer = mask.data();
    // A lens whose parameters all differ, and a crop whose sides all differ.
    standin_rectify::LensCalibration lens = standin_rectify::centredLens(8, 4, 0.625f, 0.01f, 0.02f);
    lens.fy = 6, lens.k3 = 0.03f, lens.k4 = 0.04f, lens.p1 = 0.05f, lens.p2 = 0.06f;
    android::distortionRestoreSteps(rectified(32, 64, {1}, true, lens), &info);  // the calibration copies
    android::RectifyData* rd = android::mOperatorInstance.gRectifydata;
    ASSERT_NE(rd, nullptr);
    android::MaskDistortionParams p;
    p.width = 6, p.height = 5, p.stride = 8, p.bitDepth = 8;
    p.rectifyData = rd;
    rd->cropSize = {1, 2, 7, 4};
    root.writeControl(kRectify, R"({"process_rect_bytes": 20})");
    struct Sensor {
        int32_t width, height;
        bool set;
    } sensors[] = {{8, 4, true}, {8, 0, false}, {0, 4, false}};
    for (const Sensor& sz : sensors) {
        SCOPED_TRACE(testing::Message() << sz.width << "x" << sz.height);
        std::memcpy(rd->zoomParam + 8, &sz, 8);
        standin_journal_clear(kRectify);
        log.clear();
        p.dumpSettings = sz.set ? 1 : 0;
        EXPECT_EQ(android::distortionHybridRestore(mask.data(), &p), 0);
        EXPECT_EQ(log.has("set rectify sensorSize"), sz.set);
        EXPECT_EQ(standintest::journalHas(kRectify, "DC_APISET_SensorSize(ptr, 8, 4)"), sz.set);
        EXPECT_EQ(log.has("buf:/data/vendor/camera_dump/rectifyOut_", ",size:32"), sz.set);
        // 8 x 4 (6 up to 8, 5 down to 4), the mask and a scratch plane, both in rows of 8,
        // gray format 256; the crop then a zero word.
        std::vector<int> words;
        for (size_t at : {0, 4, 24, 28, 32, 36, 40, 44, 48, 52, 56}) words.push_back(recordWord(kRectify, "input", at));
        EXPECT_EQ(words, (std::vector<int>{8, 4, 0, 0, 0, 0, 8, 8, 0, 0, 256}));
        EXPECT_EQ(recordWord(kRectify, "input", 8), int(reinterpret_cast<uintptr_t>(mask.data())));
        EXPECT_NE(recordWord(kRectify, "input", 16), recordWord(kRectify, "input", 8));
        EXPECT_NE(recordWord(kRectify, "input", 16), 0);
        std::vector<int> rect;
        for (size_t at = 0; at < 20; at += 4) rect.push_back(recordWord(kRectify, "rect", at));
        EXPECT_EQ(rect, (std::vector<int>{1, 2, 7, 4, 0}));
        for (const char* line : {"\tCenter: (u, v) = (4.000, 2.000), (fx, fy) = (5.000, 6.000)",
                                 "\tRadial distortion params: (k1, k2, k3, k4) = (0.010, 0.020, 0.030, 0.040)",
                                 "\tTangential distortion params: (p1, p2) = (0.050, 0.060)", " crop region(1, 2, 7, 4)"})
            EXPECT_EQ(log.at("INFO", line), 1u) << line;
    }
    // The dumps of the run with the switch: "<tag>_<time>_<stride>x<height>_w<width>.raw", height x stride bytes.
    for (const char* tag : {"rectifyIn_", "rectifyOut_"}) {
        SCOPED_TRACE(tag);
        size_t n = 0;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.rfind(tag, 0) != 0) continue;
                ++n;
                EXPECT_TRUE(stampedDump(name, tag, "_8x4_w8.raw")) << name;
            }
            closedir(d);
        }
        EXPECT_EQ(n, 1u);
    }
    root.removeControl(kRectify);
    // Either map not had: told with both addresses, no map calls, the engine released.
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        std::memset(rd->zoomParam, 0, sizeof(rd->zoomParam));
        standin_journal_clear(kRectify);
        log.clear();
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        android::distortionHybridRestore(mask.data(), &p);
        DIZMemTrace::clearFaults();
        EXPECT_TRUE(log.has("[ERROR]", nth == 1 ? "DIZ_MEM_MALLOC Failed! disto_x:(nil), disto_y:0x"
                                                : ", disto_y:(nil)"));
        if (nth == 2) EXPECT_TRUE(log.has("DIZ_MEM_MALLOC Failed! disto_x:0x"));
        EXPECT_FALSE(standintest::journalHas(kRectify, "map mode"));
        EXPECT_TRUE(log.has("algoUninit done\n"));
    }
    // The face warp without its crop-sensor block outside fusion: both addresses told.
    android::MaskDistortionParams f;
    f.width = 6, f.height = 5, f.stride = 8, f.bitDepth = 8;
    f.faceRectifyData = android::mOperatorInstance.gFaceRectifydata;
    ASSERT_NE(f.faceRectifyData, nullptr);
    int grid = 0;
    f.faceGrid = &grid;
    log.clear();
    EXPECT_EQ(android::distortionHybridRestore(mask.data(), &f), 0);
    EXPECT_TRUE(log.has("FDCHDRWrapPtr:", ",dlPtr:"));
    EXPECT_EQ(log.at("ERROR", "error distortionMesh:" + pointerText(&grid) + " fdcCropSensorData:" +
                                  pointerText(nullptr) + " \n"),
              1u);
}

TEST_F(MaskDistortionTest, CalibrationCopiesFollowTheBlobsLength) {
    ASSERT_EQ(android::refineRegister(nullptr), 0);
    const android::RectifyData* rd = android::mOperatorInstance.gRectifydata;
    ASSERT_NE(rd, nullptr);
    ASSERT_EQ(android::refineProcess(rectified(32, 64, {1})), 0);
    EXPECT_EQ(log.at("INFO", "malloc stereoCaliData.caliDataLen:32,distortionCaliData.caliDataLen:64"), 1u);
    EXPECT_EQ(log.at("INFO", "stereoCaliData.caliDataLen:32,distortionCaliData.caliDataLen:64"), 1u);
    const void* stereo = rd->calib.stereoData;
    const void* distortion = rd->calib.distortionData;
    ASSERT_EQ(android::refineProcess(rectified(32, 64, {1})), 0);  // same lengths: kept
    EXPECT_EQ(rd->calib.stereoData, stereo);
    EXPECT_EQ(rd->calib.distortionData, distortion);
    for (const auto& [stereoBytes, distortionBytes] : {std::pair<size_t, size_t>{32, 0}, {0, 64}}) {
        log.clear();
        ASSERT_EQ(android::refineProcess(rectified(stereoBytes, distortionBytes, {1})), 0);  // one blob alone: kept
        EXPECT_EQ(rd->calib.stereoData, stereo);
        EXPECT_EQ(rd->calib.distortionData, distortion);
        EXPECT_EQ(rd->calib.stereoLength, 32);
        EXPECT_EQ(rd->calib.distortionLength, 64);
        EXPECT_FALSE(log.has("stereoCaliData.caliDataLen:"));
    }
    ASSERT_EQ(android::refineProcess(rectified(32, 80, {1})), 0);
    EXPECT_EQ(rd->calib.distortionLength, 80);
    EXPECT_TRUE(log.has("stereoCaliData.caliDataLen:32, malloc distortionCaliData.caliDataLen:80"));
    // Without the capture's crop key the crop is the request's scaler crop, else zero.
    for (const bool scaler : {true, false}) {
        AlgoProcessData* r = rectified(32, 80, {1}, false);
        const int32_t crop[4] = {1, 2, 6, 2};
        if (scaler) ASSERT_EQ(add_camera_metadata_entry(r->logicMeta[0], ANDROID_SCALER_CROP_REGION, crop, 4), 0);
        log.clear();
        ASSERT_EQ(android::refineProcess(r), 0);
        EXPECT_TRUE(log.has(scaler ? "rectify crop region(1, 2, 6, 2)" : "rectify crop region(0, 0, 0, 0)"));
        EXPECT_TRUE(log.has(scaler ? "gRectifydata->stCropSize(1, 2, 7, 4)" : "gRectifydata->stCropSize(0, 0, 0, 0)"));
    }
    // Platform 2 with no optical-zoom entry that is its own master: a zero crop.
    AlgoProcessData* r = rectified(32, 80, {1});
    std::vector<uint8_t> zoom(12 + 136);
    zoom[4] = 1;
    zoom[12] = 3;  // camera 3, master 0
    android::DIZMetadata::setMetadata(r->logicMeta[0], tags, "com.tavro.diz.optical.zoom.param", zoom.data(),
                                      int(zoom.size()));
    ASSERT_EQ(android::refineProcess(r), 0);
    EXPECT_TRUE(log.has("gRectifydata->stCropSize(0, 0, 0, 0)"));
    EXPECT_EQ(log.at("INFO", "set rectify sensorSize"), 0u);
    // Its own master: its crop, and the sensor size from the entry's last two words.
    AlgoProcessData* master = rectified(32, 80, {1});
    zoom[12 + 8] = 3;
    const int32_t zoomCrop[4] = {2, 1, 6, 3}, sensorSize[2] = {4000, 3000};
    std::memcpy(&zoom[12 + 28], zoomCrop, sizeof(zoomCrop));
    std::memcpy(&zoom[12 + 88], sensorSize, sizeof(sensorSize));
    android::DIZMetadata::setMetadata(master->logicMeta[0], tags, "com.tavro.diz.optical.zoom.param", zoom.data(),
                                      int(zoom.size()));
    standin_journal_clear(kRectify);
    ASSERT_EQ(android::refineProcess(master), 0);
    EXPECT_TRUE(log.has("gRectifydata->stCropSize(2, 1, 8, 4)"));
    EXPECT_EQ(log.at("INFO", "set rectify sensorSize"), 1u);
    EXPECT_TRUE(standintest::journalHas(kRectify, "DC_APISET_SensorSize(ptr, 4000, 3000)"));
    // A copy that cannot be had: no rectify warp, nothing read through the dropped copy.
    standin_journal_clear(kRectify);
    AlgoProcessData* starved = rectified(40, 80, {1});
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
    android::MaskInfo info;
    info.maskBuffer = nullptr;
    android::distortionRestoreSteps(starved, &info);
    DIZMemTrace::clearFaults();
    EXPECT_TRUE(log.has("calibration copy of 40/80 bytes not allocated: no rectify warp"));
    EXPECT_TRUE(log.has("enableRectifyWarping:0"));
    EXPECT_FALSE(standintest::journalHas(kRectify, "DC_APIInit("));
    EXPECT_EQ(rd->calib.stereoData, nullptr);
    EXPECT_EQ(rd->calib.stereoLength, 0);
}

}  // namespace
