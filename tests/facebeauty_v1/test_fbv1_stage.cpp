// The full-feature stage on the stand-in library: its init rule and feature bits, the run's
// parameter record, the blur-edit pass, the scene dumps of failed library calls; the rules of the
// mode choice.
#include <sys/stat.h>

#include <vector>

#include "DIZHostUtils.h"
#include "SceneDump.h"
#include "fbv1_stage_bench.h"

namespace {

using fbv1::snapshotInitParam_t;

using fbv1test::initRecord;

TEST(FbV1Rules, FeatureBits) {
    struct Row {
        bool front, video;
        int version, platform, modeKey, allFeature;
        FlagData_t feature;
        uint32_t bits;
    };
    for (const Row& r : {Row{false, false, 11, 1, 0, 0, {0, 0}, 0x10}, Row{false, false, 11, 0, 0, 0, {0, 0}, 0x08},
                         Row{true, false, 11, 1, 0, 0, {0, 0}, 0xFBB4}, Row{true, false, 11, 0, 0, 0, {0, 0}, 0xFBAC},
                         Row{false, false, 12, 0, 0, 0, {0, 0}, 0x28},
                         Row{false, false, 12, 0, 2, 0, {1, 0x400018}, 0x18},
                         Row{false, false, 12, 0, 1, 0, {1, 0x400018}, 0x400018},
                         Row{false, false, 12, 0, 3, 0, {1, 0x400018}, 0x400018},
                         Row{true, true, 12, 0, 1, 0, {1, 0x4000FF}, 0x78},
                         Row{true, true, 12, 0, 1, 1, {1, 0x4000FF}, 0x4000FF}}) {
        snapshotInitParam_t p = initRecord(r.front, r.version);
        p.videoFlag = r.video;
        p.platFormId = r.platform;
        p.initModeKey = r.modeKey;
        p.video_allfeature_flag = r.allFeature;
        p.featureFlag = r.feature;
        EXPECT_EQ(fbv1::stageFeatures(p).featureFlag, r.bits) << r.version << " " << r.platform << " " << r.modeKey;
    }
    snapshotInitParam_t p = initRecord(true, 12);
    EXPECT_EQ(fbv1::stageFeatures(p).softenType, 2);
    EXPECT_EQ(fbv1::stageFeatures(p).whitenType, 1);
    p.softenType_flag = {1, 4};
    EXPECT_EQ(fbv1::stageFeatures(p).softenType, 4);
}

TEST(FbV1Rules, InitKeyRule) {
    struct Row {
        int width, initVersion;
        uint8_t done, blurEdit;
        int modeKey;
        bool keep;
    };
    for (const Row& r : {Row{fbv1test::kWidth, 0, 1, 0, 0, true}, Row{80, 0, 1, 0, 0, false}, Row{fbv1test::kWidth, 1, 0, 0, 0, false},
                         Row{80, 2, 1, 0, 0, true}, Row{80, 2, 0, 0, 0, true}, Row{fbv1test::kWidth, 0, 1, 1, 0, false},
                         Row{fbv1test::kWidth, 0, 1, 0, 3, false}}) {
        snapshotInitParam_t p = initRecord();
        p.width = r.width;
        p.fbinitversion = r.initVersion;
        p.fbInitDone = r.done;
        p.blurEditEnable = r.blurEdit;
        p.initModeKey = r.modeKey;
        EXPECT_EQ(fbv1::keepInitialisation(p, fbv1test::kWidth, fbv1test::kHeight, fbv1test::kStride, fbv1test::kScanline, 0), r.keep) << r.width << " " << r.initVersion;
    }
}

TEST(FbV1Rules, BeautyMode) {
    struct Row {
        bool rear;
        int capMode, level, version;
        FlagData_t flag;
        int region, useAi;
        bool other;
        int stage;
        bool tenBit;
        int mode;
    };
    for (const Row& r : {Row{true, 0, 50, 12, {0, 0}, 0, 0, false, 0, false, 3},
                         Row{false, 0, 50, 12, {0, 0}, 0, 0, false, 0, false, 12},
                         Row{false, 0, 50, 7, {0, 0}, 0, 0, false, 0, false, 5},
                         Row{false, 0, 50, 10, {0, 0}, 0, 0, false, 0, false, 12},
                         Row{false, 0, 50, 11, {0, 0}, 0, 0, false, 0, false, 13},
                         Row{true, 3, 0, 4, {0, 0}, 0, 0, false, 0, false, 11},
                         Row{true, 0, 50, 9, {0, 0}, 0, 0, false, 0, false, 1},
                         Row{false, 0, 50, 12, {1, 0x30000000}, 1, 1, false, 0, false, 18},
                         Row{true, 0, 50, 12, {1, 0x20000000}, 0, 1, false, 0, false, 14},
                         Row{true, 0, 50, 12, {1, 0x20000000}, 1, 1, false, 0, false, 15},
                         Row{false, 0, 50, 12, {0, 0x20000000}, 0, 0, false, 0, true, 3},
                         Row{false, 0, 50, 12, {0, 0}, 0, 0, true, 4, false, 17},
                         Row{false, 0, 50, 12, {0, 0}, 0, 0, true, 0, false, 16}}) {
        const fbv1::ModeInputs in{r.rear, r.capMode, r.level, r.version, r.flag, r.region, r.useAi, r.other,
                                  r.stage, r.tenBit};
        EXPECT_EQ(fbv1::selectBeautyMode(in), r.mode) << r.mode;
    }
}

using V1Stage = fbv1test::StageBench<fbv1::DIZBeautyAllProcessV1>;

TEST_F(V1Stage, InitRowsOnTheLibrary) {
    mark();
    init();
    init();  // same key: nothing
    EXPECT_EQ(journalCount("algoInitHandle"), 1);
    quorvel_test::expectImageRecord(journal(), "init width={w} height={h} stride={s} scanline={sl} ", frame_.size());
    EXPECT_EQ(journalCount("releaseHandle"), 0);
    snapshotInitParam_t p = initRecord();
    p.fbinitversion = 1;
    init(p);  // fbinitversion 1 and fbInitDone clear: again
    EXPECT_EQ(journalCount("algoInitHandle"), 2);
    EXPECT_EQ(journalCount("releaseHandle"), 1);
    p.fbinitversion = 2;
    p.fbInitDone = 1;
    p.width = p.stride = 80;
    init(p);  // another geometry with fbinitversion 2: none
    EXPECT_EQ(journalCount("algoInitHandle"), 2);
    EXPECT_EQ(journalCount("shaderPath=/odm/etc/camera/pfb_bin/ "), 2);
    EXPECT_EQ(journalCount(" path=/odm/etc/camera/fb_model/ featureFlag="), 2);
}

TEST_F(V1Stage, ShaderFolderWithThreeBinaries) {
    const std::string dir = root_.root() + "/mnt/wexa/shader/fb_binary";
    StandinRoot::mkdirs(dir);
    for (const char* f : {"a", "b", ".hidden"}) root_.write(dir + "/" + f, "x");
    mark();
    init();
    EXPECT_EQ(journalCount("shaderPath=/odm/etc/camera/pfb_bin/ "), 1);
    root_.write(dir + "/c", "x");
    snapshotInitParam_t p = initRecord();
    p.initModeKey = 1;
    init(p);
    EXPECT_EQ(journalCount("shaderPath=/mnt/wexa/shader/fb_binary/ "), 1);
}

TEST_F(V1Stage, FacesLevelsAndMakeUp) {
    init();
    FfdFace face = faces_[0];
    FaceAttrResult attr{};
    attr.gender = 50;
    analyses_[0].process(&face, reinterpret_cast<int*>(&attr), 96, 64, kRegion0, kStreamCapture, kFaceLandmarkSlots);
    record_.aiMakeUpStyle = 12;
    mark();
    stage_->process(&record_);
    fbv1test::expectLibraryImage(journal(), frame_);
    EXPECT_EQ(journalCount("face_num=2"), 1);
    EXPECT_EQ(journalCount("face 0 levels=40,25,0,0,90 gender=50"), 1) << ::testing::PrintToString(journal());
    EXPECT_EQ(journalCount("face 1 levels=40,25,0,0,10 gender=0"), 1);
    // Every level of the face in the full stage's line; without face-warp data its pointer is logged too.
    EXPECT_EQ(logged("mDIZFbParams[0]: HigherNose:"), 1);
    EXPECT_EQ(fbtest::countLogged(lines_, "AIMakeupLevel:90, NarrowFace:"), 1);
    EXPECT_EQ(fbtest::countLogged(lines_, "send nullptr to snapshot"), 1);
    EXPECT_EQ(fbtest::countLogged(lines_, "AIfaceWarpData:"), 1);
    // More faces than the region-ratio table holds: 30.
    result_.faceNum = 31;
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("face_num=30"), 1);
    // A positive count without a face array counts as no face.
    result_.faceNum = 2;
    result_.faces = nullptr;
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("face_num=0"), 1);
    result_.faces = faces_;
}

TEST_F(V1Stage, SkinMaskAndSoftenMaskReachTheLibrary) {
    std::vector<uint8_t> skin(96 * 64, 2), soften(96 * 64, 0);
    SkinMaskData mask{skin.data(), nullptr, 96, 64, 96, 64};
    record_.skinMaskData = &mask;
    record_.AIsoftenMaskData = soften.data();
    snapshotInitParam_t p = initRecord();
    p.featureFlag = {1, 0x20010018};
    p.initModeKey = 1;
    init(p);
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("mask type=0 flag=1 width=96 height=64 stride=96 scanline=64 sum=12288"), 1)
        << ::testing::PrintToString(journal());
    EXPECT_EQ(journalCount("softenMask=ptr"), 1);
    EXPECT_EQ(journalCount("featureFlag=0x0 "), 1);  // the run's own feature word stays 0 in this stage
    // Either of bits 16 and 17 sends the skin mask, neither keeps it back (each row a new mode key,
    // so the stage initialises with its feature word).
    struct Row {
        uint32_t featureFlag;
        int modeKey;
        int sent;
    };
    for (const Row& row : {Row{0x20020018, 3, 1}, Row{0x20000018, 1, 0}}) {
        SCOPED_TRACE(row.featureFlag);
        p.featureFlag = {1, static_cast<int32_t>(row.featureFlag)};
        p.initModeKey = row.modeKey;
        init(p);
        mark();
        stage_->process(&record_);
        EXPECT_EQ(journalCount("mask type=0 flag=1 width=96 height=64 stride=96 scanline=64 sum=12288"), row.sent);
    }
}

TEST_F(V1Stage, BokehCaptureWithoutLandmarks) {
    init();
    record_.ffdResult = nullptr;
    config_.isBokehMode = 1;
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("face_num=0"), 1);
    EXPECT_EQ(journalCount("face 0 levels=40,25,0,0,0"), 1);  // only soften, whiten and soften-sharpen
    config_.faceBeautyLevel = 1;
    log_.take();
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("processImage"), 0);
    EXPECT_EQ(logged("ffdResult is NULL!!!"), 1);
}

TEST_F(V1Stage, MissingInputsStopBeforeAnyRun) {
    struct Row {
        const char* line;
        void (*spoil)(fbv1::snapshotProcessParam_t&, fbv1::FbCommand&);
    };
    for (const Row& r : {Row{"fbCommand is NULL!!!", [](fbv1::snapshotProcessParam_t& p, fbv1::FbCommand&) { p.fbCommand = nullptr; }},
                         Row{"DIZFbEnable is 0, return!", [](fbv1::snapshotProcessParam_t&, fbv1::FbCommand& c) { fbv1test::commandWord(c, 8) = 0; }},
                         Row{"pImgOut is NULL!!!", [](fbv1::snapshotProcessParam_t& p, fbv1::FbCommand&) { p.pImgOut = nullptr; }},
                         Row{"fbConfigParam is NULL!!!", [](fbv1::snapshotProcessParam_t& p, fbv1::FbCommand&) { p.fbConfigParam = nullptr; }}}) {
        init();
        fbv1::snapshotProcessParam_t p = record_;
        fbv1::FbCommand c = command_;
        p.fbCommand = &c;
        r.spoil(p, c);
        log_.take();
        mark();
        stage_->process(&p);
        EXPECT_EQ(journalCount("processImage"), 0) << r.line;
        EXPECT_EQ(logged(r.line), 1) << r.line;
    }
    // A failed allocation of the per-call arrays frees what was made and keeps the frame.
    const std::vector<uint8_t> before = frame_.data;
    DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::Native);
    stage_->process(&record_);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(frame_.data, before);
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
}

TEST_F(V1Stage, RearDepthMap) {
    init();
    std::vector<uint8_t> depth(100 + 24 * 16, 0);   // a map of 24 x 16 at the end: all "blur here"
    FbRearDepthInfo rear{depth.data(), static_cast<int32_t>(depth.size()), 24, 16};
    record_.rearDepthInfo = &rear;
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("bokeh width=24 height=16 stride=24 scanline=16 type=5"), 1);
    rear.size = 24 * 16 - 1;   // the map does not fit the block
    log_.take();
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("bokeh width="), 0);
    EXPECT_EQ(journalCount("processImage"), 1);
    EXPECT_EQ(logged("does not fit the block"), 1);
}

TEST_F(V1Stage, BlurEditPassRearOverFrontAndNoneAfterAFailedRun) {
    facetest::FaceRequest src(1, 96, 64, DIZ_FMT_NV21);
    std::vector<uint8_t> depth(24 * 16, 0);
    FbRearDepthInfo rear{depth.data(), static_cast<int32_t>(depth.size()), 24, 16};
    fbv1::FbFrontDepthMaps front{depth.data(), nullptr, 24, 16, 0, 0};
    void* srcBuffer = src.get()->dizInputBuff[0].imageBuffer;
    record_.srcImg = srcBuffer;
    record_.rearDepthInfo = &rear;
    record_.frontDepthInfo = &front;
    record_.blurEditEnable = 1;
    init();
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("processImage"), 2);
    // The main run on the frame, the pass on the source image, each with its own sizes.
    std::vector<std::string> images;
    for (const std::string& l : journal())
        if (l.find("image record (process)") != std::string::npos) images.push_back(l);
    ASSERT_EQ(images.size(), 2u);
    quorvel_test::expectProcessImages({images[0]}, frame_.size());
    quorvel_test::expectProcessImages({images[1]}, src.size());
    EXPECT_EQ(journalCount("bokeh width=24"), 1);  // the rear pass (the main run has a source image)
    EXPECT_EQ(DizHostBuffers::lockCount(srcBuffer), 0);
    root_.writeControl(fbv1test::kLib, "{\"fail_process\": 7}");
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("processImage"), 1);
    root_.removeControl(fbv1test::kLib);
    // A source image that cannot be locked: no pass.
    DizHostBuffers::failNthLock(1);
    mark();
    stage_->process(&record_);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(journalCount("processImage"), 1);
}

// The rear blur-edit pass dumps the source image before and after its run, named with the dump
// time and the source's sizes, tagged "DIZ".
TEST_F(V1Stage, BlurEditRearPassDumpsTheSourceBeforeAndAfter) {
    facetest::FaceRequest src(1, 96, 64, DIZ_FMT_NV21);
    std::vector<uint8_t> depth(24 * 16, 0);
    FbRearDepthInfo rear{depth.data(), static_cast<int32_t>(depth.size()), 24, 16};
    record_.srcImg = src.get()->dizInputBuff[0].imageBuffer;
    record_.rearDepthInfo = &rear;
    record_.blurEditEnable = 1;
    command_.dumpEnable = 1;
    command_.fbdump = 1;
    command_.dump_time = 4321;
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump/fbdump/");
    init();
    stage_->process(&record_);
    fbv1test::expectBlurEditDumps(root_.root(), 4321, src.size(), "DIZ-all_withoutbokeh_");
}

TEST_F(V1Stage, SceneDumpsRemainOnlyAfterFailures) {
    SceneDump& dump = fbv1::stageSceneDump();
    const std::string folder = root_.root() + "/scenedump";
    StandinRoot::mkdirs(folder);
    const int savedLevel = dump.mDumpLevel;
    char savedPath[sizeof(dump.mDumpPath)];
    std::memcpy(savedPath, dump.mDumpPath, sizeof(savedPath));
    dump.mDumpLevel = 1;
    std::snprintf(dump.mDumpPath, sizeof(dump.mDumpPath), "%s", folder.c_str());
    auto files = [&folder](const std::string& suffix) {
        int n = 0;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) n += std::string(e->d_name).find(suffix) != std::string::npos ? 1 : 0;
            closedir(d);
        }
        return n;
    };
    init();
    stage_->process(&record_);
    EXPECT_EQ(files("RiveDezoduZur"), 0);
    root_.writeControl(fbv1test::kLib, "{\"fail_process\": 7}");
    stage_->process(&record_);
    EXPECT_EQ(files("processFailed"), 9);
    // The per-face arrays of the two faces: one 32-bit value a face for gender and race.
    auto bytesOf = [&folder](const std::string& name) -> long long {
        long long size = -1;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                struct stat st {};
                if (std::string(e->d_name).find("[" + name + "]") != std::string::npos &&
                    ::stat((folder + "/" + e->d_name).c_str(), &st) == 0)
                    size = st.st_size;
            }
            closedir(d);
        }
        return size;
    };
    EXPECT_EQ(bytesOf("RiveDezoduZur__processImage__pInputParam_gender"), 2 * 4);
    EXPECT_EQ(bytesOf("RiveDezoduZur__processImage__pInputParam_race"), 2 * 4);
    root_.writeControl(fbv1test::kLib, "{\"status\": {\"setInitParameters\": 5}}");
    SkinMaskData mask{frame_.luma(), nullptr, 96, 64, 96, 64};
    record_.skinMaskData = &mask;
    snapshotInitParam_t p = initRecord();
    p.featureFlag = {1, 0x10018};
    p.initModeKey = 1;
    init(p);
    stage_->process(&record_);
    EXPECT_EQ(files("setParamFailed"), 2);
    root_.writeControl(fbv1test::kLib, "{\"fail_init\": 3}");
    p.initModeKey = 2;
    init(p);
    EXPECT_FALSE(stage_->initialised());
    EXPECT_EQ(files("initFailed"), 1);
    root_.removeControl(fbv1test::kLib);
    dump.mDumpLevel = savedLevel;
    std::memcpy(dump.mDumpPath, savedPath, sizeof(savedPath));
}

}  // namespace
