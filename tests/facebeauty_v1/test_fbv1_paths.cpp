// The image paths around the strategy: the input frame chosen and locked, the faces handed on,
// the lip colour, the dumps; and two overlapping requests.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <vector>
#include <cutils/properties.h>


#include "AllocFault.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "fbv1_fixture.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"

namespace {

using fbv1test::paramFile;
using fbv1test::runCapture;
using fbv1test::twoFaces;

class V1Paths : public fbv1test::V1Bench {
protected:
    // A registered two-face request with its process record filled and its faces read.
    void twoFaceRecord(fbtest::DriverRequest& req, fbv1::faceBeauty_processParam_t* p) {
        writeParams(paramFile(12));
        twoFaces(req);
        ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
        fbv1::face_beauty_meta_t meta{};
        meta.previewFaceNum = -1;
        fbv1::fillProcessParam(req.get(), meta, p);
        int n = 0;
        ASSERT_EQ(fbv1::getFaceData(req.get(), meta, p, n, nullptr), 0);
        ASSERT_EQ(n, 2);
        p->faceNum = n;
    }
};

TEST_F(V1Paths, AnInputFrameThatCannotBeUsedKeepsTheImage) {
    writeParams(paramFile(12));
    fbtest::DriverRequest req(true, 0);
    twoFaces(req);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    void* buffer = req.get()->dizInputBuff[0].imageBuffer;
    const std::vector<uint8_t> before = req.luma();
    req.set("face_beauty_index", "1");  // only one input
    EXPECT_EQ(android::faceBeautyProcessV1(req.get()), -1);
    EXPECT_EQ(fbv1test::exactLines(lines_ = log_.take(), "usingIndex :1"), 1u);
    EXPECT_EQ(fbtest::countLogged(lines_, "face_beauty_index 1 names no input buffer"), 1);
    EXPECT_EQ(fbv1test::exactLines(lines_, "faceBeauty_process_V1 fail"), 1u);
    req.set("face_beauty_index", "0");
    DizHostBuffers::failNthLock(1);
    EXPECT_EQ(android::faceBeautyProcessV1(req.get()), -1);
    DizHostBuffers::clearLockFaults();
    // A lock (usage 51) that gives no planes.
    DizHostBuffers::nullPlanesOnNthLock(1);
    EXPECT_EQ(android::faceBeautyProcessV1(req.get()), -1);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(DizHostBuffers::lastLockUsage(buffer), 51u);
    EXPECT_EQ(req.luma(), before);
    // Locks of its own are ended; the host's buffer manager keeps the one it took.
    EXPECT_EQ(DizHostBuffers::lockCount(buffer) - DizHostBuffers::keptLockCount(buffer), 0);
}

// "face_beauty_index" picks the input frame among the request's frames; one past their count is
// refused, even with a buffer in its slot.
TEST_F(V1Paths, TheIndexedInputFrameIsTheOneLocked) {
    writeParams(paramFile(12));
    fbtest::DriverRequest req(true, 0, DIZ_FMT_NV21, 96, 64, 3);
    req.get()->frameNum = 2;
    twoFaces(req);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    void* second = req.get()->dizInputBuff[1].imageBuffer;
    ASSERT_NE(second, nullptr);
    req.set("face_beauty_index", "1");
    log_.take();
    EXPECT_EQ(android::faceBeautyProcessV1(req.get()), 0);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "usingIndex :1"), 1u);
    EXPECT_EQ(fbtest::countLogged(lines_, "names no input buffer"), 0);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(second), 51u);
    req.set("face_beauty_index", "2");
    EXPECT_EQ(android::faceBeautyProcessV1(req.get()), -1);
    EXPECT_EQ(fbtest::countLogged(log_.take(), "face_beauty_index 2 names no input buffer"), 1);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(req.get()->dizInputBuff[2].imageBuffer), 0u);
    req.get()->frameNum = 3;  // the request gives back the three frames it made
}

// Register on one geometry, process another: the steps' lines with the request's values.
TEST_F(V1Paths, StepsLogTheRequestTheyPrepare) {
    writeParams(paramFile(12));
    fbtest::DriverRequest first(false, 0);
    twoFaces(first);
    const char* levels = "60,0,0,0,0,0,0,0,9,10,11,12,5,-7";
    first.set("custom_beauty_param", levels);
    first.set("portrait_beauty_param", "10,20,30,40,2");
    log_.take();
    ASSERT_EQ(android::faceBeautyRegisterV1(first.get()), 0);
    std::vector<LogLine> lines = log_.take();
    const std::string preInit =
        "facebeauty input app get additional paramsstretchFace 9 narrowFace 10 dragHairline 11 fullTemple 12 "
        "squeezeZygoma 5 skinWhiten -7";
    const std::string own =
        "facebeauty input app process get additional paramsstretchFace 9 narrowFace 10 dragHairline 11 "
        "fullTemple 12 squeezeZygoma 5 skinWhiten -7";
    EXPECT_EQ(fbv1test::exactLines(lines, "fbParamFile: /odm/etc/camera/fb_default, algoLibFlag: 7"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, "fbinitversion is 0"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, "fb simulation file is not exited, not do simulation!!!"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, "snapshot fbVersionID: 12, featureFlag: {0, 0}"), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines, "faceBeauty_init_V1 time: [0-9]+"), 1u);
    char text[96];
    std::snprintf(text, sizeof text, "ALLOC g_faceBeautyHandle %p", static_cast<void*>(fbv1::beautyHandle()));
    EXPECT_EQ(fbv1test::exactLines(lines, text), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, preInit), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, own), 0u);
    EXPECT_EQ(fbv1test::exactLines(lines, "use region 2 beauty lut"), 1u);
    // The registration's memory scope, reported by the host when it ends.
    size_t scopes = 0;
    for (const LogLine& l : lines) scopes += l.text.rfind("mem: faceBeautyV1 ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(scopes, 1u);

    fbtest::DriverRequest second(false, 0, DIZ_FMT_NV21, 120, 72);  // rows of 144, 80 rows
    twoFaces(second);
    second.set("custom_beauty_param", levels);
    second.set("portrait_beauty_param", "10,20,30,40,2");
    second.request.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {800});
    second.request.addVendor<int32_t>("com.tavro.pf.colortemperature", {5200});
    second.request.addVendor<float>("com.tavro.aec.faceLumaRatio", {0.35f});
    ASSERT_EQ(android::faceBeautyProcessV1(second.get()), 0);
    lines = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines, "usingIndex :0"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, "fb process bufferPlanes.format: 17, inImageData.pixel_format 3"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, "input [120, 72, 144, 80], last input[96, 64, 128, 72]"), 1u);
    // The new geometry initialises again before the own path prepares.
    EXPECT_EQ(fbv1test::exactLines(lines, preInit), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, own), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines, "use region 2 beauty lut"), 2u);
    // A rear capture takes no lip colour.
    EXPECT_EQ(fbv1test::exactLines(lines, "colorTemperature: 5200, faceLumaRatio: 0.35, faceLuma[0]: 0, lip_HSV[0]: "
                                          "[0, 0, 0], iso: 800"),
              1u);
    EXPECT_EQ(fbv1test::exactLines(lines, "param->spParam.facebeautyStrategy: 0, "
                                          "faceBeautyParam_init.snapshot_init_param.softenType_flag.value: 0, "
                                          "faceNum: 2"),
              1u);
    std::snprintf(text, sizeof text, "FB_RGBA: process sdr hardWareBuffer: %p", second.get()->fbBeautyOutput.sdrHwBuf);
    EXPECT_EQ(fbv1test::exactLines(lines, text), 1u);
    // A region level below 0 keeps the country region.
    second.set("portrait_beauty_param", "10,20,30,40,-1");
    ASSERT_EQ(android::faceBeautyProcessV1(second.get()), 0);
    EXPECT_EQ(fbtest::countLogged(log_.take(), "beauty lut"), 0);
    // Level 0 is a region of its own.
    second.set("portrait_beauty_param", "10,20,30,40,0");
    ASSERT_EQ(android::faceBeautyProcessV1(second.get()), 0);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "use region 0 beauty lut"), 1u);
}

// Either path called without a request or a record, or with a pointer of the record missing.
TEST_F(V1Paths, PathsRefuseMissingPointers) {
    writeParams(paramFile(12));
    fbtest::DriverRequest req(false, 0);
    twoFaces(req);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    using Path = int (*)(android::AlgoProcessData*, fbv1::faceBeauty_processParam_t*);
    struct Row {
        bool otherApp;
        int missing;  // 0 the request, 1 the record, 2 the model folder, 3 the app levels, 4..6 the texts
        int status;
        const char* line;
    };
    for (const Row& r : {Row{false, 0, -4, "AlgoProcessData is null, return"},
                         Row{false, 1, -4, "faceBeauty_param_ptr is null, return"},
                         Row{false, 2, -8, "faceBeauty_param_ptr->modelPath is null, return"},
                         Row{false, 3, -9, "appBeautyParam is null, return"},
                         Row{false, 4, -10, "faceBeauty_param_ptr->language, return"},
                         Row{false, 5, -11, "faceBeauty_param_ptr->version, return"},
                         Row{false, 6, -12, "faceBeauty_param_ptr->region, return"},
                         Row{true, 0, -4, "AlgoProcessData is null, return"},
                         Row{true, 1, -4, "faceBeautyParamPtr is null, return"},
                         Row{true, 2, -8, "faceBeautyParamPtr->modelPath is null, return"},
                         Row{true, 3, -9, "appBeautyParam is null, return"},
                         Row{true, 5, -11, "faceBeautyParamPtr->version, return"},
                         Row{true, 6, -12, "faceBeautyParamPtr->region, return"}}) {
        const Path path = r.otherApp ? fbv1::faceBeauty_process3rd_V1 : fbv1::faceBeauty_process_V1;
        fbv1::face_beauty_meta_t meta{};
        fbv1::faceBeauty_processParam_t p{};
        fbv1::fillProcessParam(req.get(), meta, &p);
        if (r.missing == 2) p.modelPath = nullptr;
        if (r.missing == 3) p.appBeautyParam = nullptr;
        if (r.missing == 4) p.language = nullptr;
        if (r.missing == 5) p.version = nullptr;
        if (r.missing == 6) p.region = nullptr;
        log_.take();
        EXPECT_EQ(path(r.missing == 0 ? nullptr : req.get(), r.missing == 1 ? nullptr : &p), r.status) << r.line;
        EXPECT_EQ(fbv1test::exactLines(lines_ = log_.take(), r.line), 1u) << r.otherApp << " " << r.line;
    }
    EXPECT_EQ(android::faceBeautyProcessV1(nullptr), -2);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "AlgoProcessData is null, return"), 1u);
}

// A handle that cannot be built for another camera fails the call on either path; with memory the
// path logs the capture's colour facts.
TEST_F(V1Paths, AHandleThatCannotBeBuiltFailsEitherPath) {
    writeParams(paramFile(12));
    for (const bool otherApp : {false, true}) {
        SCOPED_TRACE(otherApp);
        fbv1::resetEntryState();
        fbtest::DriverRequest front(true, 0);
        twoFaces(front);
        ASSERT_EQ(android::faceBeautyRegisterV1(front.get()), 0);
        fbtest::DriverRequest rear(false, 0);
        twoFaces(rear);
        if (otherApp) rear.set("diz_facebeauty_params", R"({"isOpen": 1, "fbParam": "40,0,0,0,0,0,0,0,30"})");
        rear.request.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {640});
        rear.request.addVendor<int32_t>("com.tavro.pf.colortemperature", {4800});
        rear.request.addVendor<float>("com.tavro.aec.faceLumaRatio", {0.5f});
        log_.take();
        DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::Native);  // the face blocks, then the handle
        const int status = android::faceBeautyProcessV1(rear.get());
        DIZMemTrace::clearFaults();
        EXPECT_EQ(status, -1);
        lines_ = log_.take();
        EXPECT_EQ(fbv1test::exactLines(lines_, "faceBeauty_init_V1 fail, return"), 1u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "faceBeauty_process_V1 fail"), 1u);
        ASSERT_EQ(android::faceBeautyProcessV1(rear.get()), 0);
        EXPECT_EQ(fbv1test::exactLines(log_.take(), "colorTemperature: 4800, faceLumaRatio: 0.50, faceLuma[0]: 0, "
                                                    "lip_HSV[0]: [0, 0, 0], iso: 640"),
                  1u);
        android::faceBeautyUnregisterV1(rear.get());
    }
}

TEST_F(V1Paths, FaceCounts) {
    struct Row {
        int detected, preview;
        bool group, debug;
        int faces;
    };
    for (const Row& r : {Row{3, 2, false, false, 2}, Row{6, -1, false, false, 4}, Row{6, 2, false, true, 4},
                         Row{12, -1, true, false, 12}, Row{-3, -1, false, false, 0},
                         Row{3, 0, false, false, 0}}) {
        facetest::FaceRequest req(1, 96, 64);
        req.block().snapFaceFFdData.faceNum = r.detected;
        GroupSnapFaceFfdData group{};
        GroupSnapFaceAttrData groupAttrs{};
        for (int i = 0; i < r.detected; ++i) {
            const android::DIZFaceRect rect{8 + 3 * i, 5 + 2 * i, 40 + 3 * i, 45 + 2 * i};
            (r.group ? group.rect : req.block().snapFaceFFdData.rect)[i] = rect;
        }
        if (r.group) {
            group.faceNum = r.detected;
            req.block().groupSnapFaceFFdData = &group;
            req.block().groupSnapFaceAttrData = &groupAttrs;
            req.set("group_photo_on_off", "1");
        }
        fbv1::face_beauty_meta_t meta{};
        meta.previewFaceNum = r.preview;
        fbv1::faceBeauty_processParam_t p{};
        fbv1::FbCommand command{};
        command.fbdump = r.debug ? 1 : 0;
        int n = -1;
        log_.take();
        EXPECT_EQ(fbv1::getFaceData(req.get(), meta, &p, n, &command), 0);
        EXPECT_EQ(n, r.faces) << r.detected << " " << r.preview;
        EXPECT_EQ(p.landmarks != nullptr, r.faces > 0);
        const std::vector<LogLine> lines = log_.take();
        EXPECT_EQ(fbv1test::exactLines(lines, "getFaceData return faceNum is 0!"), r.faces == 0 ? 1u : 0u);
        EXPECT_EQ(fbtest::countLogged(lines, "ffdResult left: "), r.faces);
        for (int i = 0; i < r.faces; ++i) {
            const std::string rect = "ffdResult left: " + std::to_string(8 + 3 * i) + ", top: " +
                                     std::to_string(5 + 2 * i) + ", right: " + std::to_string(40 + 3 * i) +
                                     ", bottom: " + std::to_string(45 + 2 * i);
            EXPECT_EQ(fbv1test::exactLines(lines, (r.group ? "group " : "fb normal ") + rect), 1u) << i;
        }
        fbv1::freeFaceData(&p);
        req.block().groupSnapFaceFFdData = nullptr;
        req.block().groupSnapFaceAttrData = nullptr;
    }
    // A landmark allocation that fails leaves nothing allocated.
    facetest::FaceRequest req(1, 96, 64);
    req.block().snapFaceFFdData.faceNum = 2;
    fbv1::face_beauty_meta_t meta{};
    meta.previewFaceNum = -1;
    fbv1::faceBeauty_processParam_t p{};
    int n = 0;
    // A request without a face block has no faces.
    SnapFaceInfo* block = req.get()->pSnapFaceInfo;
    req.get()->pSnapFaceInfo = nullptr;
    log_.take();
    n = -1;
    EXPECT_EQ(fbv1::getFaceData(req.get(), meta, &p, n, nullptr), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "getFaceData return faceNum is 0!"), 1u);
    req.get()->pSnapFaceInfo = block;
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
    EXPECT_EQ(fbv1::getFaceData(req.get(), meta, &p, n, nullptr), -3);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(ownAllocations(), 0u);
}

// The face analyses of a preparation, one per face, go with it: one block given back.
TEST_F(V1Paths, APreparationGivesItsFaceAnalysesBack) {
    if (!allocfault::available()) GTEST_SKIP() << "no allocation counts in this build";
    fbtest::DriverRequest req(true, 0);
    fbv1::faceBeauty_processParam_t p{};
    ASSERT_NO_FATAL_FAILURE(twoFaceRecord(req, &p));
    const fbv1::ImageFacts facts{96, 64, 96, 64, 3, DIZ_FMT_NV21, false};
    {
        fbv1::Prepared prep;
        fbv1::prepareConfig(fbv1::PrepPath::Own, req.get(), &p, facts, &prep);
        ASSERT_EQ(fbv1::prepareRest(fbv1::PrepPath::Own, req.get(), &p, facts, &prep), 0);
        EXPECT_EQ(prep.analysisCount, 2);
        allocfault::resetCount();
    }
    EXPECT_EQ(allocfault::frees(), 1);
    fbv1::freeFaceData(&p);
    android::faceBeautyUnregisterV1(req.get());
}

// Each analysis takes the face count, the ISO and the handle's country region, the single one of
// a frame without faces too.
TEST_F(V1Paths, AnalysesTakeTheCountryRegionWithOrWithoutFaces) {
    fbtest::DriverRequest req(true, 0);
    fbv1::faceBeauty_processParam_t p{};
    ASSERT_NO_FATAL_FAILURE(twoFaceRecord(req, &p));
    fbv1::beautyHandle()->faceBeautyParam->countryRegion = 2;
    p.iso = 640;
    const fbv1::ImageFacts facts{96, 64, 96, 64, 3, DIZ_FMT_NV21, false};
    for (int faces : {2, 0}) {
        SCOPED_TRACE(faces);
        p.faceNum = faces;
        fbv1::Prepared prep;
        fbv1::prepareConfig(fbv1::PrepPath::Own, req.get(), &p, facts, &prep);
        ASSERT_EQ(fbv1::prepareRest(fbv1::PrepPath::Own, req.get(), &p, facts, &prep), 0);
        ASSERT_EQ(prep.analysisCount, faces > 0 ? faces : 1);
        for (int i = 0; i < prep.analysisCount; ++i) {
            EXPECT_EQ(prep.analyses[i].getCountryRegionV1(), 2) << i;
            EXPECT_EQ(prep.analyses[i].getFaceNum(), faces) << i;
            EXPECT_EQ(prep.analyses[i].getIso(), 640) << i;
        }
    }
    fbv1::freeFaceData(&p);
    android::faceBeautyUnregisterV1(req.get());
}

// The configuration record per path: the own path fills every field; the pre-initialisation all
// but the colour-temperature whitening and the rear all-feature flag; another app's path no
// ID-photo, make-up, group or snapshot mode either.
TEST_F(V1Paths, EachPathFillsItsShareOfTheConfiguration) {
    writeParams(paramFile(12));
    fbtest::DriverRequest req(true, 0);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    fbv1::FaceBeautyParamSet_t& set = *fbv1::beautyHandle()->faceBeautyParam->mClassicSet;
    set.skinwhiten_colortemperature_flag = {1, 50304500};
    set.support_back_camera_allfeature_flag = 1;
    set.whitenType_flag = {1, 6};
    set.video_allfeature_flag = 1;
    fbv1::faceBeauty_processParam_t p{};
    p.idPhotoMode = 1;
    p.makeupType = 3;
    p.aiMakeupState = 2;
    p.groupPhoto = 1;
    p.faceBeautyType = 4;
    const fbv1::ImageFacts facts{96, 64, 96, 64, 3, DIZ_FMT_NV21, false};
    struct Row {
        fbv1::PrepPath path;
        bool ownOnly, notOtherApp;
    };
    for (const Row& r : {Row{fbv1::PrepPath::Own, true, true}, Row{fbv1::PrepPath::PreInit, false, true},
                         Row{fbv1::PrepPath::OtherApp, false, false}}) {
        SCOPED_TRACE(static_cast<int>(r.path));
        fbv1::Prepared prep;
        fbv1::prepareConfig(r.path, req.get(), &p, facts, &prep);
        const fbv1::FaceBeautyConfigParam_t& c = prep.cfg;
        EXPECT_EQ(c.skinwhiten_colortemperature_flag.enable, r.ownOnly ? 1 : 0);
        EXPECT_EQ(c.skinwhiten_colortemperature_flag.value, r.ownOnly ? 50304500 : 0);
        EXPECT_EQ(c.support_back_camera_allfeature_flag, r.ownOnly ? 1 : 0);
        EXPECT_EQ(c.isIdPhotoMode, r.notOtherApp ? 1 : 0);
        EXPECT_EQ(c.makeupType, r.notOtherApp ? 3 : 0);
        EXPECT_EQ(c.aiMakeUpMode, r.notOtherApp ? 2 : 0);
        EXPECT_EQ(c.isGroupPhoto, r.notOtherApp ? 1 : 0);
        EXPECT_EQ(c.snapParamMode, r.notOtherApp ? 4 : 0);
        EXPECT_EQ(c.whitenType_flag.enable, 1);
        EXPECT_EQ(c.whitenType_flag.value, 6);
        EXPECT_EQ(c.videoAllFeatureFlag, 1);
        EXPECT_EQ(c.width, 96);
        EXPECT_EQ(c.height, 64);
    }
    android::faceBeautyUnregisterV1(req.get());
}

TEST_F(V1Paths, LipColour) {
    // Uniform lips: the mean Y, U, V of the twelve samples are the frame's values.
    struct Row {
        uint8_t y, u, v;
        int h, s, val;
    };
    const Row rows[] = {
        {76, 85, 255, 0, 99, 98},
        {128, 128, 128, 0, 0, 50},
        // RGB 5, 65, 6: the hue (6 - 5) / 60.00001 x 60 + 120 in single precision is 121.0.
        {41, 108, 102, 121, 92, 25},
        // RGB 198, 38, 155: a hue of -43.875 truncates to -43 and wraps to 317.
        {100, 160, 200, 317, 80, 77},
        // RGB 32, 32, 7: R ties with G and stays the maximum, 25 / 25.00001 x 60 gives 59.
        {30, 115, 130, 59, 78, 12},
        // RGB 32, 11, 32: R ties with B and stays the maximum, -21 / 21.00001 x 60 gives -59, wrapped 301.
        {20, 135, 137, 301, 65, 12},
        // RGB 4, 26, 26: G ties with B and counts as the largest, 22 / 22.00001 x 60 + 120 gives 179.
        {20, 132, 117, 179, 84, 10},
    };
    auto planesOf = [](facetest::Frame& frame) {
        DizBufferPlanes planes;
        planes.format = 17;
        planes.width = 64;
        planes.height = 48;
        planes.planes[0].data = frame.luma();
        planes.planes[0].rowStride = static_cast<uint32_t>(frame.stride);
        planes.planes[0].scanline = static_cast<uint32_t>(frame.scanline);
        planes.planes[1].data = frame.luma() + static_cast<size_t>(frame.stride) * frame.scanline;
        planes.planes[1].rowStride = static_cast<uint32_t>(frame.stride);
        return planes;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.y));
        facetest::Frame frame(64, 48);
        std::memset(frame.luma(), r.y, static_cast<size_t>(frame.stride) * frame.scanline);
        uint8_t* chroma = frame.luma() + static_cast<size_t>(frame.stride) * frame.scanline;
        for (int i = 0; i < frame.stride * frame.scanline / 2; i += 2) {
            chroma[i] = r.v;      // NV21: V first
            chroma[i + 1] = r.u;
        }
        DizBufferPlanes planes = planesOf(frame);
        std::vector<FfdFace> faces(12);
        for (FfdFace& f : faces)
            for (int k = 198; k <= 250; ++k) f.points[k] = FfdPoint{20 + k % 7, 20 + k % 5, 0, {}};
        int hsv[12 * 3] = {};
        EXPECT_EQ(android::calcuLipColor_V1(planes, faces.data(), 12, hsv), 0);
        EXPECT_EQ(hsv[0], r.h);
        EXPECT_EQ(hsv[1], r.s);
        EXPECT_EQ(hsv[2], r.val);
        EXPECT_EQ(hsv[33], r.h);
        EXPECT_EQ(hsv[35], r.val);
        EXPECT_EQ(android::calcuLipColor_V1(planes, nullptr, 1, hsv), -22);
        EXPECT_EQ(android::calcuLipColor_V1(planes, faces.data(), 1, nullptr), -22);
    }
    // Points outside the frame are clamped to its border: face 0's at (-5, -5) sample (0, 0), face
    // 1's at (1000, 1000) sample (63, 47), whose chroma pair starts at x 62 of chroma row 23.
    facetest::Frame frame(64, 48);
    const size_t stride = static_cast<size_t>(frame.stride);
    std::memset(frame.luma(), 128, stride * frame.scanline * 3 / 2);
    uint8_t* chroma = frame.luma() + stride * frame.scanline;
    frame.luma()[0] = 76;
    chroma[0] = 255;
    chroma[1] = 85;
    frame.luma()[47 * stride + 63] = 76;
    chroma[23 * stride + 62] = 255;
    chroma[23 * stride + 63] = 85;
    DizBufferPlanes planes = planesOf(frame);
    std::vector<FfdFace> faces(2);
    for (int k = 198; k <= 250; ++k) {
        faces[0].points[k] = FfdPoint{-5, -5, 0, {}};
        faces[1].points[k] = FfdPoint{1000, 1000, 0, {}};
    }
    int hsv[2 * 3] = {};
    EXPECT_EQ(android::calcuLipColor_V1(planes, faces.data(), 2, hsv), 0);
    EXPECT_EQ((std::vector<int>(hsv, hsv + 6)), (std::vector<int>{0, 99, 98, 0, 99, 98}));
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(V1Paths, ImageDumps) {
    facetest::Frame frame(64, 48);
    fbv1::FbImageData image{};
    image.planes[0] = frame.luma();
    image.planes[1] = frame.chroma();
    image.width = image.stride = 64;
    image.height = image.scanline = 48;
    fbv1::FbCommand command{};
    std::snprintf(command.currentTime, sizeof(command.currentTime), "%s", "20261229");
    std::snprintf(command.simName, sizeof(command.simName), "%s", "sim");
    StandinRoot::mkdirs(root_.root() + "/data/fbdump");
    const char* pattern = "/data/fbdump/%s%s_%dx%d_%dx%d_270_%s-snap-in.yuv";
    auto size = [this](const std::string& name) {
        struct stat st{};
        return ::stat((root_.root() + "/data/fbdump/" + name).c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1L;
    };
    char addr[64];
    std::snprintf(addr, sizeof addr, "]: Current dump addr is %p", static_cast<void*>(image.planes[0]));
    log_.take();
    fbdumpV1(&image, &command, "DIZ", pattern);
    EXPECT_EQ(size("IMG20261229_64x48_64x48_270_DIZ-snap-in.yuv"), -1);  // fbdump 0
    EXPECT_EQ(fbtest::countLogged(log_.take(), "Current dump addr"), 0);
    command.fbdump = 1;
    fbdumpV1(&image, &command, "DIZ", pattern);
    EXPECT_EQ(size("IMG20261229_64x48_64x48_270_DIZ-snap-in.yuv"), 64 * 48 * 3 / 2);
    EXPECT_EQ(fbtest::countLogged(log_.take(), addr, ANDROID_LOG_ERROR), 1);
    command.fbdump = 2;
    fbdumpV1(&image, &command, "all", pattern);
    EXPECT_EQ(size("sim_64x48_64x48_270_all-snap-in.yuv"), 64 * 48 * 3 / 2);
    image.stride = 0;
    log_.take();
    fbdumpV1(&image, &command, "zero", pattern);
    EXPECT_EQ(logged("pBuffer is NULL!!!"), 1);
    // The hardware-buffer form on a buffer that cannot be locked again writes nothing.
    facetest::FaceRequest req(1, 64, 48);
    image.stride = 64;
    image.bufferHandle = req.get()->dizInputBuff[0].imageBuffer;
    DizBufferPlanes held;
    ASSERT_EQ(camDizBufferLockPlanes(image.bufferHandle, &held, 51, -1), 0);  // the caller's lock, which the dump ends
    DizHostBuffers::failAllLocks(true);
    fbdumpHardwareBufferV1(&image, &command, "hw", pattern);
    DizHostBuffers::failAllLocks(false);
    EXPECT_EQ(DizHostBuffers::lockCount(image.bufferHandle), 0);
    EXPECT_EQ(size("sim_64x48_64x48_270_hw-snap-in.yuv"), -1);
    // A file that cannot be opened is logged with its error.
    log_.take();
    const std::vector<uint8_t> bytes(8 * 2 * 3 / 2, 0);
    saveDumpDataV1(bytes.data(), "/data/no/such/folder/x.yuv", 8, 2);
    EXPECT_EQ(logged("open fail errno = 2 reason = No such file or directory \n"), 1);
    fbdumpV1(nullptr, &command, "DIZ", pattern);
    EXPECT_EQ(logged("inImageData or fbCommand is null, not dump"), 1);
    fbdumpHardwareBufferV1(&image, nullptr, "hw", pattern);
    EXPECT_EQ(logged("inImageData or fbCommand is null, not dump"), 1);
    EXPECT_EQ(fbtest::countLogged(lines_, "[fbdumpHardwareBufferV1]["), 1);

    // A padded frame: named by both geometries, its luma rows then its chroma rows back to back.
    std::vector<uint8_t> padLuma(72 * 50), padChroma(72 * 25, 200);
    for (size_t i = 0; i < padLuma.size(); ++i) padLuma[i] = static_cast<uint8_t>(i % 251);
    fbv1::FbImageData padImage{};
    padImage.planes[0] = padLuma.data();
    padImage.planes[1] = padChroma.data();
    padImage.width = 64;
    padImage.height = 48;
    padImage.stride = 72;
    padImage.scanline = 50;
    command.fbdump = 1;
    fbdumpV1(&padImage, &command, "pad", pattern);
    EXPECT_EQ(readAll(root_.root() + "/data/fbdump/IMG20261229_64x48_72x50_270_pad-snap-in.yuv"),
              std::string(padLuma.begin(), padLuma.end()) + std::string(padChroma.begin(), padChroma.end()));
    // The hardware-buffer form takes the geometry of the relocked buffer and keeps it locked.
    DizHostBufferSpec spec;
    spec.format = 17;
    spec.width = 64;
    spec.height = 48;
    spec.rowStride = 72;
    spec.scanline = 50;
    spec.chromaRowStride = 96;  // the stride comes from the luma plane
    void* buffer = DizHostBuffers::create(spec, "test", 1);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(camDizBufferLockPlanes(buffer, &held, 51, -1), 0);
    fbv1::FbImageData hwImage{};
    hwImage.bufferHandle = buffer;
    fbdumpHardwareBufferV1(&hwImage, &command, "hwpad", pattern);
    EXPECT_EQ(hwImage.width, 64);
    EXPECT_EQ(hwImage.height, 48);
    EXPECT_EQ(hwImage.stride, 72);
    EXPECT_EQ(hwImage.scanline, 50);
    EXPECT_EQ(size("IMG20261229_64x48_72x50_270_hwpad-snap-in.yuv"), 72 * 50 * 3 / 2);
    EXPECT_EQ(DizHostBuffers::lockCount(buffer), 1);
    EXPECT_EQ(camDizBufferUnlock(buffer), 0);
    DIZMemTrace::HardwareBuff::release(buffer, "test", 2);

    // The stage form: named with the dump time and both geometries, padded planes written whole.
    std::vector<uint8_t> padded(72 * 50 * 3 / 2, 3);
    tz_image_data_t stage{padded.data(), padded.data() + 72 * 50, 1, 64, 48, 72, 50, 0};
    command.dump_time = 1234;
    const char* stagePattern = "/data/fbdump/%lld_%dx%d_%dx%d_270_%s-all_in.yuv";
    command.fbdump = 0;
    fbdumpV2(stage, &command, "st", stagePattern);
    EXPECT_EQ(size("1234_64x48_72x50_270_st-all_in.yuv"), -1);
    command.fbdump = 1;
    fbdumpV2(stage, &command, "st", stagePattern);
    EXPECT_EQ(size("1234_64x48_72x50_270_st-all_in.yuv"), 72 * 50 * 3 / 2);
    stage.pBufferUV = nullptr;
    fbdumpV2(stage, &command, "nouv", stagePattern);
    EXPECT_EQ(size("1234_64x48_72x50_270_nouv-all_in.yuv"), -1);
    // No command, no luma plane or an empty geometry: nothing written.
    stage.pBufferUV = padded.data() + 72 * 50;
    fbdumpV2(stage, nullptr, "nocmd", stagePattern);
    EXPECT_EQ(size("1234_64x48_72x50_270_nocmd-all_in.yuv"), -1);
    stage.pBufferY = nullptr;
    fbdumpV2(stage, &command, "noy", stagePattern);
    EXPECT_EQ(size("1234_64x48_72x50_270_noy-all_in.yuv"), -1);
    stage.pBufferY = padded.data();
    stage.stride = 0;
    fbdumpV2(stage, &command, "empty", stagePattern);
    EXPECT_EQ(size("1234_64x48_0x50_270_empty-all_in.yuv"), -1);
    // A mask into a longer file overwrites only its beginning.
    std::string maskPath = "/data/fbdump/mask.bin";
    root_.write(root_.root() + maskPath, std::string(100, 'x'));
    const std::string mask(40, 'm');
    log_.take();
    EXPECT_EQ(DumpMask(mask.data(), 8, 5, &maskPath[0]), 40);
    EXPECT_EQ(size("mask.bin"), 100);
    EXPECT_EQ(fbv1test::exactLines(lines_ = log_.take(), "write dump fileName: /data/fbdump/mask.bin, rc: 40 "), 1u);
    EXPECT_EQ(fbtest::countLogged(lines_, "[INFO][ ALGO_PF_V1 ]"), 1);
    // A mask into a new file creates it, open to all.
    std::string newPath = "/data/fbdump/newmask.bin";
    const mode_t umaskWas = ::umask(0);
    EXPECT_EQ(DumpMask(mask.data(), 8, 5, &newPath[0]), 40);
    ::umask(umaskWas);
    EXPECT_EQ(size("newmask.bin"), 40);
    struct stat st{};
    ASSERT_EQ(::stat((root_.root() + newPath).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u);
    // A mask that cannot be opened: 0, and the error line with rc 0 under the same tag.
    std::string noFolder = "/data/no/such/folder/mask.bin";
    EXPECT_EQ(DumpMask(mask.data(), 8, 5, &noFolder[0]), 0);
    EXPECT_EQ(logged("[ERROR][ ALGO_PF_V1 ]"), 1);
    EXPECT_EQ(fbtest::countLogged(lines_, "DumpMask()  failed to write dump, rc: 0 "), 1);
}

// Another application's frame: with the debug switch and the dump property, the input before the
// beauty and the result after it, named with the rows' stride and count.
TEST_F(V1Paths, OtherApplicationInputAndResultDumps) {
    writeParams(paramFile(12));
    fbtest::DriverRequest req(false, 0, DIZ_FMT_NV21, 120, 72);  // rows of 144, 80 rows
    twoFaces(req);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    StandinRoot::mkdirs(root_.root() + "/data/misc/cameraserver");
    const std::string before = root_.root() + "/data/misc/cameraserver/fb_before_144x80.nv21";
    const std::string after = root_.root() + "/data/misc/cameraserver/fb_after_144x80.nv21";
    const auto read = readAll;
    struct stat st{};
    // The switch off; the switch on with the property unset; both on.
    for (const auto& [enabled, property] : {std::pair{false, "1"}, {true, ""}, {true, "1"}}) {
        SCOPED_TRACE(std::to_string(enabled) + property);
        const bool dumps = enabled && property[0] != '\0';
        const std::vector<uint8_t> luma = req.luma();
        fbv1::face_beauty_meta_t meta{};
        fbv1::faceBeauty_processParam_t p{};
        fbv1::fillProcessParam(req.get(), meta, &p);
        property_set("vendor.tavro.diz.singlejpeg.dump", property);
        g_PropEnableFlag = enabled;
        const int status = fbv1::faceBeauty_process3rd_V1(req.get(), &p);
        g_PropEnableFlag = false;
        property_set("vendor.tavro.diz.singlejpeg.dump", "");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(::stat(before.c_str(), &st) == 0, dumps);
        EXPECT_EQ(::stat(after.c_str(), &st) == 0, dumps);
        if (!dumps) continue;
        // The input's first row, as it was before the beauty ran.
        const std::string in = read(before);
        ASSERT_GE(in.size(), 144u * 80);
        EXPECT_EQ(in.compare(0, 120, std::string(luma.begin(), luma.begin() + 120)), 0);
        EXPECT_EQ(read(after).size(), in.size());
    }
}

// The other-app set comes from the request sensor's own parameter file.
TEST_F(V1Paths, OtherApplicationSetOfTheSensorFile) {
    writeParams(paramFile(12));
    root_.writeCamera("fb_imx", R"({"wechat": {"wechat_platform": 7, "snapshot": {}}})");
    fbtest::DriverRequest req(false, 0, DIZ_FMT_NV21, 120, 72);
    twoFaces(req);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    fbv1::face_beauty_meta_t meta{};
    std::snprintf(meta.sensorName, sizeof(meta.sensorName), "%s", "imx");
    fbv1::faceBeauty_processParam_t p{};
    fbv1::fillProcessParam(req.get(), meta, &p);
    log_.take();
    EXPECT_EQ(fbv1::faceBeauty_process3rd_V1(req.get(), &p), 0);
    EXPECT_EQ(fbtest::moduleLines(log_.take(), "DEBUG", "wechatPlatformId:7\n"), 1);
}

}  // namespace

namespace {

class V1PathFaults : public fbv1test::V1Bench {};

TEST_F(V1PathFaults, PreInitialisationReleasesWhatItTookOnEveryReturn) {
    writeParams(paramFile(12));
    fbtest::DriverRequest req(true, 0);
    twoFaces(req);
    void* buffer = req.get()->dizInputBuff[0].imageBuffer;
    // The buffer manager's plane call fails: the locking call serves and is unlocked again.
    DizHostBuffers::failNthLock(1);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    DizHostBuffers::clearLockFaults();
    // Locks of its own are ended; the host's buffer manager keeps the one it took.
    EXPECT_EQ(DizHostBuffers::lockCount(buffer) - DizHostBuffers::keptLockCount(buffer), 0);
    EXPECT_EQ(DizHostBuffers::totalUnlocks(buffer), DizHostBuffers::totalLocks(buffer));
    android::faceBeautyUnregisterV1(req.get());
    // Switched off after the faces were gathered: their blocks are freed (the fixture checks).
    g_PropEnableFlag = true;
    property_set("vendor.tavro.facebeatuty.open", "0");
    log_.take();
    EXPECT_EQ(fbv1::facebeauty_algo_init_V1(req.get()), -1);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "tets no to faceBeauty_process"), 1u);
    fbv1::face_beauty_meta_t meta{};
    fbv1::faceBeauty_processParam_t p{};
    fbv1::fillProcessParam(req.get(), meta, &p);
    EXPECT_EQ(fbv1::faceBeauty_process_V1(req.get(), &p), -1);
    EXPECT_EQ(fbv1::faceBeauty_process3rd_V1(req.get(), &p), -1);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "tets no to faceBeauty_process_V1"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "tets no to faceBeauty_process3rd_V1"), 1u);
    property_set("vendor.tavro.facebeatuty.open", "");
    g_PropEnableFlag = false;
}

TEST_F(V1PathFaults, ASoftenMaskThatCannotBeMadeKeepsTheImageAndReleasesTheLock) {
    std::string text = paramFile(12);
    const std::string from = "\"softenType_flag\": {\n    \"enable\": 0,\n    \"value\": 0";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        text.replace(at, from.size(), "\"softenType_flag\": {\n    \"enable\": 1,\n    \"value\": 4");
    writeParams(text);
    fbtest::DriverRequest req(true, 0);
    twoFaces(req);
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    void* buffer = req.get()->dizInputBuff[0].imageBuffer;
    const std::vector<uint8_t> before = req.luma();
    log_.take();
    DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::Native);  // the face blocks, then the mask
    const int status = android::faceBeautyProcessV1(req.get());
    DIZMemTrace::clearFaults();
    EXPECT_EQ(status, -1);
    EXPECT_EQ(logged("snapshotProcessParam.AIsoftenMaskData is null,memory alloc failed,return"), 1);
    EXPECT_EQ(req.luma(), before);
    // Locks of its own are ended; the host's buffer manager keeps the one it took.
    EXPECT_EQ(DizHostBuffers::lockCount(buffer) - DizHostBuffers::keptLockCount(buffer), 0);
    // With memory the mask is made and the run goes on.
    log_.take();
    EXPECT_EQ(android::faceBeautyProcessV1(req.get()), 0);
    EXPECT_EQ(fbv1test::exactLines(lines_ = log_.take(), "param->spParam.facebeautyStrategy: 0, "
                                                         "faceBeautyParam_init.snapshot_init_param.softenType_flag."
                                                         "value: 4, faceNum: 2"),
              1u);
    EXPECT_EQ(fbtest::countLogged(lines_, "AIsoftenMaskData is NULL!!!"), 0);
    // The own path called for the faces: one face gets its mask too; a mask that cannot be made
    // returns -3.
    auto direct = [&](int faces, int failAt) {
        fbv1::face_beauty_meta_t meta{};
        fbv1::getAlgoMetaData_V1(&meta, req.get());
        fbv1::faceBeauty_processParam_t p{};
        int found = 0;
        fbv1::getFaceData(req.get(), meta, &p, found, &fbv1::beautyHandle()->fbCommand);
        p.faceNum = faces;
        fbv1::fillProcessParam(req.get(), meta, &p);
        if (failAt > 0) DIZMemTrace::failNthAllocation(failAt, DIZMemTrace::Kind::Native);
        const int status = fbv1::faceBeauty_process_V1(req.get(), &p);
        DIZMemTrace::clearFaults();
        fbv1::freeFaceData(&p);
        return status;
    };
    log_.take();
    EXPECT_EQ(direct(1, 0), 0);
    EXPECT_EQ(fbtest::countLogged(log_.take(), "AIsoftenMaskData is NULL!!!"), 0);
    EXPECT_EQ(direct(2, 1), -3);
    EXPECT_EQ(logged("snapshotProcessParam.AIsoftenMaskData is null,memory alloc failed,return"), 1);
}

}  // namespace

namespace {

class V1GroupLips : public fbv1test::V1Bench {};

TEST_F(V1GroupLips, TwelveFacesOnTheOwnPathFourForAnotherApplication) {
    writeParams(paramFile(12));
    for (const bool otherApp : {false, true}) {
        SCOPED_TRACE(otherApp);
        fbv1::resetEntryState();
        fbtest::DriverRequest req(true, 0);
        req.capture(50, "imx", -1);
        fbv1test::GroupFaces group(req, 12, 4);
        if (otherApp) req.set("diz_facebeauty_params", R"({"isOpen": 1, "fbParam": "40,0,0,0,0,0,0,0,30"})");
        ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
        log_.take();
        EXPECT_EQ(android::faceBeautyProcessV1(req.get()), 0);
        EXPECT_EQ(logged("LIP_HSV["), otherApp ? 4 : 12);
        android::faceBeautyUnregisterV1(req.get());
    }
}

}  // namespace
