// The full-feature stage on the stand-in library: its init rule and feature bits, the run's
// parameter record, the blur-edit pass, the scene dumps of failed library calls; the rules of the
// mode choice.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "DIZHostUtils.h"
#include "SceneDump.h"
#include "fbv1_stage_bench.h"

namespace {

using fbv1::snapshotInitParam_t;

using fbv1test::initRecord;

// Each row fills an init record and compares the feature word stageFeatures builds from it. On
// version 11, platform 1 gives a rear camera 0x10 and platform 0 gives it 0x08; a front camera
// adds 0xFBA4, so 0x10 becomes 0xFBB4 and 0x08 becomes 0xFBAC.
TEST(FbV1Rules, FeatureBits) {
    struct Row {
        bool front, video;
        int version, platform, modeKey, allFeature;
        FlagData_t feature;
        uint32_t bits;
    };
    // The rows with a set feature pair show when the caller's word replaces the derived one. Rear
    // keys 1 and 3 pass 0x400018 unchanged, while key 2 drops bit 22 and leaves 0x18. A front
    // video with key 1 keeps 0x78 out of 0x4000FF, unless video_allfeature_flag is 1, which lets
    // the whole word through.
    for (const Row& r : {Row{false, false, 11, 1, 0, 0, {0, 0}, 0x10}, Row{false, false, 11, 0, 0, 0, {0, 0}, 0x08},
                         Row{true, false, 11, 1, 0, 0, {0, 0}, 0xFBB4}, Row{true, false, 11, 0, 0, 0, {0, 0}, 0xFBAC},
                         Row{false, false, 12, 0, 0, 0, {0, 0}, 0x28}, Row{false, true, 12, 1, 0, 1, {0, 0}, 0x28},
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
        // The message prints version, platform and mode key but not camera or video, so two rows
        // can print the same text: the first and third both read "11 1 0". Tell them apart by the
        // bits.
        EXPECT_EQ(fbv1::stageFeatures(p).featureFlag, r.bits) << r.version << " " << r.platform << " " << r.modeKey;
    }
    struct Kinds {
        bool front, video;
        int version, platform;
        int soften, whiten;
    };
    // Soften and whiten types follow camera, video flag, version and platform together. A front
    // photo on version 5 gets no whitening type (0), while version 11 on the same platform gets 2.
    // On version 12 a front video loses its soften type (0) but keeps whiten type 1.
    for (const Kinds& k : {Kinds{true, false, 5, 0, 2, 0}, Kinds{true, false, 6, 1, 1, 2}, Kinds{true, false, 11, 0, 2, 2},
                           Kinds{false, false, 12, 0, 0, 2}, Kinds{true, true, 12, 0, 0, 1}}) {
        snapshotInitParam_t p = initRecord(k.front, k.version);
        p.videoFlag = k.video;
        p.platFormId = k.platform;
        EXPECT_EQ(fbv1::stageFeatures(p).softenType, k.soften) << k.front << " " << k.version << " " << k.platform;
        EXPECT_EQ(fbv1::stageFeatures(p).whitenType, k.whiten) << k.front << " " << k.version << " " << k.platform;
    }
    snapshotInitParam_t p = initRecord(true, 12);
    EXPECT_EQ(fbv1::stageFeatures(p).softenType, 2);
    EXPECT_EQ(fbv1::stageFeatures(p).whitenType, 1);
    // The first member of the pair switches the override on and the second is the value: {1, 4}
    // makes the soften type 4, where the same record gave 2 just before.
    p.softenType_flag = {1, 4};
    EXPECT_EQ(fbv1::stageFeatures(p).softenType, 4);
}

// keepInitialisation compares a new init record with the geometry and mode key of the last init;
// true means that the stage stays as it is. Each row changes the first one by a field or two, to
// show which of them force a new init.
TEST(FbV1Rules, InitKeyRule) {
    struct Row {
        int width, initVersion;
        uint8_t done, blurEdit;
        int modeKey;
        bool keep;
    };
    // With fbinitversion 0 an unchanged record is kept, and another width, a set blurEditEnable or
    // a different mode key (3 against the last key 0) ends that. Version 1 with fbInitDone clear
    // initialises again even for the same geometry. Version 2 keeps the stage although the width
    // went to 80, whether fbInitDone is set or not.
    for (const Row& r : {Row{fbv1test::kWidth, 0, 1, 0, 0, true}, Row{80, 0, 1, 0, 0, false}, Row{fbv1test::kWidth, 1, 0, 0, 0, false},
                         Row{80, 2, 1, 0, 0, true}, Row{80, 2, 0, 0, 0, true}, Row{fbv1test::kWidth, 0, 1, 1, 0, false},
                         Row{fbv1test::kWidth, 0, 1, 0, 3, false}}) {
        snapshotInitParam_t p = initRecord();
        p.width = r.width;
        p.fbinitversion = r.initVersion;
        p.fbInitDone = r.done;
        p.blurEditEnable = r.blurEdit;
        p.initModeKey = r.modeKey;
        // The last argument is the mode key of the previous init. Rows that differ just in blur
        // edit or mode key print the same message, as it holds width and fbinitversion alone.
        EXPECT_EQ(fbv1::keepInitialisation(p, fbv1test::kWidth, fbv1test::kHeight, fbv1test::kStride, fbv1test::kScanline, 0), r.keep) << r.width << " " << r.initVersion;
    }
}

// Checks selectBeautyMode as a plain function, without a stage or library. The rows pin single
// points of the choice, so a new branch in the function needs a row of its own here.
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
    // The mode numbers do not rise with the version: front cameras on versions 4, 7, 9, 10, 11 and
    // 12 give 6, 5, 4, 12, 13 and 12. Bit 29 of the feature word counts just when the pair's first
    // member is 1: {0, 0x20000000} leaves a rear camera at mode 3, {1, 0x20000000} moves it to 14.
    // Mode 15 needs region and useAi both set; with one of them it stays 14. A ten-bit front frame
    // falls to mode 3 instead of 12.
    for (const Row& r : {Row{true, 0, 50, 12, {0, 0}, 0, 0, false, 0, false, 3},
                         Row{false, 0, 50, 12, {0, 0}, 0, 0, false, 0, false, 12},
                         Row{false, 0, 50, 7, {0, 0}, 0, 0, false, 0, false, 5},
                         Row{false, 0, 50, 10, {0, 0}, 0, 0, false, 0, false, 12},
                         Row{false, 0, 50, 11, {0, 0}, 0, 0, false, 0, false, 13},
                         Row{true, 3, 0, 4, {0, 0}, 0, 0, false, 0, false, 11},
                         Row{true, 0, 50, 9, {0, 0}, 0, 0, false, 0, false, 1},
                         Row{true, 2, 0, 9, {0, 0}, 0, 0, false, 0, false, 0},
                         Row{true, 2, 1, 4, {0, 0}, 0, 0, false, 0, false, 2},
                         Row{false, 0, 50, 4, {0, 0}, 0, 0, false, 0, false, 6},
                         Row{false, 0, 50, 9, {0, 0}, 0, 0, false, 0, false, 4},
                         Row{true, 0, 50, 12, {0, 0x20000000}, 0, 0, false, 0, false, 3},
                         Row{true, 0, 50, 12, {1, 0x20000000}, 1, 0, false, 0, false, 14},
                         Row{false, 0, 50, 12, {1, 0x30000000}, 1, 1, false, 0, false, 18},
                         Row{true, 0, 50, 12, {1, 0x20000000}, 0, 1, false, 0, false, 14},
                         Row{true, 0, 50, 12, {1, 0x20000000}, 1, 1, false, 0, false, 15},
                         Row{false, 0, 50, 12, {0, 0x20000000}, 0, 0, false, 0, true, 3},
                         Row{false, 0, 50, 12, {0, 0}, 0, 0, true, 4, false, 17},
                         Row{false, 0, 50, 12, {0, 0}, 0, 0, true, 0, false, 16}}) {
        // The values are matched to the fields of ModeInputs by position, so a change in the order
        // of its fields has to be repeated here.
        const fbv1::ModeInputs in{r.rear, r.capMode, r.level, r.version, r.flag, r.region, r.useAi, r.other,
                                  r.stage, r.tenBit};
        // The expected mode is the whole message, and several rows share one: 3 stands in three
        // rows, 12 and 14 in two each. Read the actual value too when looking for the failing row.
        EXPECT_EQ(fbv1::selectBeautyMode(in), r.mode) << r.mode;
    }
}

using V1Stage = fbv1test::StageBench<fbv1::DIZBeautyAllProcessV1>;

// Four inits run on one stage: a first one, a repeat with the same key, one with fbinitversion 1
// and one with fbinitversion 2. The journal is marked once at the start, so its counts add up over
// the test, whereas the log is emptied by each take and shows one init at a time.
TEST_F(V1Stage, InitRowsOnTheLibrary) {
    mark();
    log_.take();
    init();
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "softenType_flag: {0, 0}, whitenType_flag: {0, 0}, featureFlag: {0, 0}"), 1u);
    // A front camera on platform 0: soften 2, whiten 1, 0x20 + 0x08 + 0xFB84.
    EXPECT_EQ(fbv1test::exactLines(lines_, "width: 96, height: 64, stride: 128, scanline: 72, versionId: 12, region: 0, "
                                           "path: /odm/etc/camera/fb_model/, shaderPath: /odm/etc/camera/pfb_bin/, "
                                           "skinsoftenType: 2, skinwhitenType: 1, aiDeblemishFunctionFlag: 0, "
                                           "featureFlag: 0xFBAC\n"),
              1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB init Slender3D_init success"), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines_, "DIZ face beauty init time = [0-9]+ ms"), 1u);
    // A first init has nothing to release, so the destroy line must be missing; it appears once
    // the stage initialises again.
    EXPECT_EQ(fbv1test::exactLines(lines_, "fbAlgoDestroy"), 0u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "fbAlgoInit"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "initAlgo success!"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "numOfFileInDir"), 0u);  // no shader folder
    init();  // same key: nothing
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "init param[96, 64, 128, 72], last param [96, 64, 128, 72], blurEditEnable: 0"),
              1u);
    // This line belongs to a real init. Its absence shows that the second call returned after
    // comparing the keys, before it worked out any features.
    EXPECT_EQ(fbtest::countLogged(lines_, "softenType_flag: "), 0);
    EXPECT_EQ(journalCount("algoInitHandle"), 1);
    quorvel_test::expectImageRecord(journal(), "init width={w} height={h} stride={s} scanline={sl} ", frame_.size());
    EXPECT_EQ(journalCount("releaseHandle"), 0);
    snapshotInitParam_t p = initRecord();
    p.fbinitversion = 1;
    init(p);  // fbinitversion 1 and fbInitDone clear: again
    lines_ = log_.take();
    // A repeated init releases the old library handle before it asks for a new one, hence one
    // destroy line and one releaseHandle beside the second algoInitHandle.
    EXPECT_EQ(fbv1test::exactLines(lines_, "fbAlgoDestroy"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB uninit Slender3D_destory success"), 1u);
    EXPECT_EQ(journalCount("algoInitHandle"), 2);
    EXPECT_EQ(journalCount("releaseHandle"), 1);
    p.fbinitversion = 2;
    p.fbInitDone = 1;
    p.width = p.stride = 80;
    init(p);  // another geometry with fbinitversion 2: none
    // The parameters are logged before the decision, so the refused geometry 80 appears next to
    // the remembered 96. The count of algoInitHandle below staying at 2 is what proves that no
    // init followed.
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "init param[80, 64, 80, 72], last param [96, 64, 128, 72], "
                                                "blurEditEnable: 0"),
              1u);
    EXPECT_EQ(journalCount("algoInitHandle"), 2);
    // Both counts equal the number of library inits, 2, so the repeated init handed over the same
    // two folders as the first.
    EXPECT_EQ(journalCount("shaderPath=/odm/etc/camera/pfb_bin/ "), 2);
    EXPECT_EQ(journalCount(" path=/odm/etc/camera/fb_model/ featureFlag="), 2);
}

// The library's init and release failing, and an init without a record.
TEST_F(V1Stage, InitAndReleaseFailuresAreLogged) {
    root_.writeControl(fbv1test::kLib, "{\"fail_init\": 3}");
    log_.take();
    init();
    root_.removeControl(fbv1test::kLib);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB init Slender3D_init failed!!!\n"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB init Slender3D_init success"), 0u);
    // The time line is logged for a failed init too, so it says nothing about success.
    EXPECT_EQ(fbv1test::matchingLines(lines_, "DIZ face beauty init time = [0-9]+ ms"), 1u);
    snapshotInitParam_t p = initRecord();
    // A new mode key makes sure that this init is carried out and not kept. It gives the stage a
    // working handle, which the failing release below needs.
    p.initModeKey = 1;
    init(p);
    root_.writeControl(fbv1test::kLib, "{\"status\": {\"releaseHandle\": 3}}");
    // Going from key 1 to key 3 forces another init, and that one must first release the handle
    // from key 1. This is how the release status 3 is reached without calling uninit.
    p.initModeKey = 3;
    log_.take();
    init(p);
    root_.removeControl(fbv1test::kLib);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "fbAlgoDestroy"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB uninit Slender3D_destory failed!!!\n"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB uninit Slender3D_destory success"), 0u);
    standin_handles_release(fbv1test::kLib);
    // A null record is logged and the call returns; the stage must not read from it.
    stage_->init(nullptr);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "snapshot_init_param is NULL!!!"), 1u);
}

// Without an adapter the mask and process calls return 1025.
TEST_F(V1Stage, LibraryCallsWithoutAnAdapter) {
    log_.take();
    tz_AIMask_data_t mask{};
    EXPECT_EQ(fbv1::fbAlgoSetMask(nullptr, &mask), 1025);
    tz_image_data_t image{};
    tz_param_data_t param{};
    EXPECT_EQ(fbv1::fbAlgoProcess(nullptr, &image, &param), 1025);
    // Two lines, one from each call: the mask and the process function test the adapter themselves
    // before they touch their other arguments.
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "handle is null!"), 2u);
    // A stage whose library was released has no adapter to run.
    init();
    stage_->uninit();
    // Marked after init and uninit, so the journal count below covers the process call alone.
    mark();
    log_.take();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("processImage"), 0);
    EXPECT_EQ(logged("mDIZHandle is NULL!!!"), 1);
}

// The stage counts the files in the shader folder at init and picks the shader path by that count.
// Three cases follow: a path that is no folder, a folder with two visible files and a hidden one,
// and the same folder with a third visible file.
TEST_F(V1Stage, ShaderFolderWithThreeBinaries) {
    // A file where the folder should be: it cannot be read as a folder.
    StandinRoot::mkdirs(root_.root() + "/mnt/wexa/shader");
    root_.write(root_.root() + "/mnt/wexa/shader/fb_binary", "x");
    mark();
    log_.take();
    init();
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "numOfFileInDir"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "opendir fail: Not a directory"), 1u);
    EXPECT_EQ(journalCount("shaderPath=/odm/etc/camera/pfb_bin/ "), 1);  // no files counted
    // Dropping the stage makes the next init a first one. On the old stage the unchanged key would
    // be kept and the folder would not be counted again.
    stage_.reset();
    ::remove((root_.root() + "/mnt/wexa/shader/fb_binary").c_str());
    const std::string dir = root_.root() + "/mnt/wexa/shader/fb_binary";
    StandinRoot::mkdirs(dir);
    // The hidden name does not bring the folder up to the needed number: with a, b and .hidden the
    // default path under /odm stays in use.
    for (const char* f : {"a", "b", ".hidden"}) root_.write(dir + "/" + f, "x");
    mark();
    log_.take();
    const int open = fbtest::openFiles();
    init();
    EXPECT_EQ(fbtest::openFiles(), open) << "the folder is closed after the count";
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "numOfFileInDir"), 1u);
    EXPECT_EQ(fbtest::countLogged(lines_, "opendir fail"), 0);
    EXPECT_EQ(journalCount("shaderPath=/odm/etc/camera/pfb_bin/ "), 1);
    // With c there are three visible files, and the next init hands the library the folder itself
    // as shader path.
    root_.write(dir + "/c", "x");
    snapshotInitParam_t p = initRecord();
    // The geometry has not changed, so a new mode key is needed for the stage to initialise and
    // count the files again.
    p.initModeKey = 1;
    init(p);
    EXPECT_EQ(journalCount("shaderPath=/mnt/wexa/shader/fb_binary/ "), 1);
}

TEST_F(V1Stage, FacesLevelsAndMakeUp) {
    init();
    FfdFace face = faces_[0];
    FaceAttrResult attr{};
    attr.gender = 50;
    // Feeds the attribute result for face 0 into its analysis, which is where the stage later gets
    // gender 50 from. Face 1 receives none and is journalled with gender 0.
    analyses_[0].process(&face, reinterpret_cast<int*>(&attr), 96, 64, kRegion0, kStreamCapture, kFaceLandmarkSlots);
    record_.aiMakeUpStyle = 12;
    // Visibility bytes 2, 1 and 7 among the 296 points handed over, and one past them.
    faces_[0].points[3].flag = 2;
    // Each non-zero byte among the points handed over adds 1 to the sum below, which therefore
    // starts at 3. Passing the bytes on unchanged would add 2 + 1 + 7 = 10, and reading a point
    // too many would count the byte at index 296.
    faces_[0].points[100].flag = 1;
    faces_[1].points[295].flag = 7;
    faces_[1].points[296].flag = 1;
    mark();
    log_.take();
    stage_->process(&record_);
    lines_ = log_.take();
    // The library reads 296 points per face: x and y as they are, visible 1 for a non-zero byte
    // (the stand-in journals the sum of 3x + 7y + visible).
    unsigned long long points = 3;
    // Rebuilds the coordinates of the test faces: face 1 lies 42 to the right of face 0. For i = 1
    // and k = 1, x is 10 + 42 + 7 = 59 and y is 10 + 13 = 23, which adds 3 * 59 + 7 * 23 = 338.
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 296; ++k) points += 3ULL * (10 + 42 * i + (k * 7) % 28) + 7ULL * (10 + (k * 13) % 28);
    // The spaces around the number keep it from matching as part of a longer one.
    EXPECT_EQ(journalCount(" points=" + std::to_string(points) + " "), 1) << ::testing::PrintToString(journal());
    EXPECT_EQ(fbv1test::exactLines(lines_, "CurrentMakeupStyle:12"), 2u);
    // Face 0 has a gender of 50 and style 12: its make-up level times 9.
    EXPECT_EQ(fbv1test::matchingLines(lines_, "mDIZFbParams\\[0\\]: HigherNose:0, NarrowNose:0, EnlargeEyes:0, SlimFace:0, "
                                              "SmallFace:0, CheekBone:0, DragChin:0, Shadow:0, Makeup:0, SkinSoften: 40, "
                                              "SkinWhiten:25, NeckSoften:0, LipsPink:0, EyeBrown:0, eyeSharpen:0, "
                                              "SoftenSharp:0, EyeBright:0, Deblemish:0, Depouch:0, Defolds:0, "
                                              "PupilBright:0, ProtectTilak:0, BeardSharp:0, UnifyColor:0, "
                                              "AIMakeupLevel:90, NarrowFace:0, FullTemple:0, SqueezeZygoma:0, "
                                              "DragHairline:0, StretchFace:0, gender:50, age:-?[0-9]+, "
                                              "yaw:-?[0-9.]+, pitch:-?[0-9.]+\n"),
              1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "AIfaceWarpData is NULL!!!"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZBeautyAllProcessV1 process isGroupPhoto: 0"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZBeautyAllProcessV1 process beautyType: 0"), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines_, "FB_RGBA: fb common process bufferData_rgba: .+"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB Slender3D_process success"), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines_, "Slender3D_process process time = [0-9]+ ms"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "fbAlgoProcess"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "transStructElement"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "fbAlgoSetMask"), 0u);  // no skin mask
    fbv1test::expectLibraryImage(journal(), frame_);
    EXPECT_EQ(journalCount("planes 2, format 5; "), 1);  // an NV21 frame
    EXPECT_EQ(journalCount("face_num=2"), 1);
    // The first two levels are soften and whiten and the last is make-up. Face 1 gets the same 40
    // and 25 but keeps make-up at 10, so the factor belongs to the face and not to the frame.
    EXPECT_EQ(journalCount("face 0 levels=40,25,0,0,90 gender=50"), 1) << ::testing::PrintToString(journal());
    EXPECT_EQ(journalCount("face 1 levels=40,25,0,0,10 gender=0"), 1);
    // Every level of the face in the full stage's line; without face-warp data its pointer is logged too.
    EXPECT_EQ(fbtest::countLogged(lines_, "mDIZFbParams[0]: HigherNose:"), 1);
    EXPECT_EQ(fbtest::countLogged(lines_, "AIMakeupLevel:90, NarrowFace:"), 1);
    EXPECT_EQ(fbtest::countLogged(lines_, "send nullptr to snapshot"), 1);
    EXPECT_EQ(fbtest::countLogged(lines_, "AIfaceWarpData:"), 1);
    // A group photo with the second beauty type.
    config_.isGroupPhoto = 1;
    record_.beautyType = 2;
    log_.take();
    stage_->process(&record_);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZBeautyAllProcessV1 process isGroupPhoto: 1"), 1u);
    // The logged number is not the one in the record: 2 there is logged as 1, and 0 as 0.
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZBeautyAllProcessV1 process beautyType: 1"), 1u);
    config_.isGroupPhoto = 0;
    record_.beautyType = 0;
    // More faces than the region-ratio table holds: 30.
    result_.faceNum = 31;
    mark();
    stage_->process(&record_);
    // A count of 31 is cut to 30 and the run still takes place; it is not refused.
    EXPECT_EQ(journalCount("face_num=30"), 1);
    // A positive count without a face array counts as no face.
    result_.faceNum = 2;
    result_.faces = nullptr;
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("face_num=0"), 1);
    // The array is put back because the make-up run below needs face 0 again.
    result_.faces = faces_;
    // Style 11 multiplies the make-up level of face 0 as style 12 does.
    record_.aiMakeUpStyle = 11;
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("face 0 levels=40,25,0,0,90 gender=50"), 1) << ::testing::PrintToString(journal());
}

// Two masks take different ways. The skin mask goes to the library in a call of its own before the
// run, if the feature word asks for it; the soften mask travels as a pointer with the run's
// parameters.
TEST_F(V1Stage, SkinMaskAndSoftenMaskReachTheLibrary) {
    // The soften mask has the output image's stride and scanlines, as the host allocates it.
    std::vector<uint8_t> skin(96 * 64, 2),
        soften(static_cast<size_t>(record_.pImgOut->stride) * record_.pImgOut->scanline, 0);
    SkinMaskData mask{skin.data(), nullptr, 96, 64, 96, 64};
    record_.skinMaskData = &mask;
    record_.AIsoftenMaskData = soften.data();
    snapshotInitParam_t p = initRecord();
    // The word holds bit 29 for face warp, bit 16 for the skin mask, and 0x18. Mode key 1 is one
    // of the keys for which the caller's word is taken over whole.
    p.featureFlag = {1, 0x20010018};
    p.initModeKey = 1;
    init(p);
    mark();
    log_.take();
    stage_->process(&record_);
    // The sum proves that the mask's content arrived: 96 * 64 bytes of value 2 make 12288.
    EXPECT_EQ(journalCount("mask type=0 flag=1 width=96 height=64 stride=96 scanline=64 sum=12288"), 1)
        << ::testing::PrintToString(journal());
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "fbAlgoSetMask"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_setMask success"), 1u);
    // Bit 29 is set, but the record has no warp block yet, so the stage logs the null pointer and
    // goes on.
    EXPECT_EQ(fbv1test::exactLines(lines_, "AIfaceWarpData is NULL!!!"), 1u);
    // A face-warp block with bit 29 of the feature word goes to the library.
    std::vector<uint8_t> warp(4096, 0);
    record_.AIfaceWarpData = warp.data();
    stage_->process(&record_);
    record_.AIfaceWarpData = nullptr;
    const std::vector<LogLine> warped = log_.take();
    char warpLine[64];
    // Built with the same %p format as the stage's log line, so the comparison shows that the very
    // pointer from the record was passed.
    std::snprintf(warpLine, sizeof warpLine, "paramData.AIfaceWarpData:%p", static_cast<void*>(warp.data()));
    EXPECT_EQ(fbv1test::exactLines(warped, warpLine), 1u);
    EXPECT_EQ(fbtest::countLogged(warped, "send nullptr to snapshot"), 0);
    // With the stage dumps on, the soften mask is written, named by the dump name or, from debug
    // level 2, by the simulation name.
    const fbv1::FbImageData& img = *record_.pImgOut;
    const std::string folder = root_.root() + "/data/vendor/camera_dump/fbdump/";
    StandinRoot::mkdirs(folder);
    // For a 96x64 image with stride 128 and 72 scanlines the name at level 1 is
    // IMGT9_96x64_128x72_270_AIsoftenmask.gray; at level 2 "sim" takes the place of IMGT9.
    const std::string geometry = "_" + std::to_string(img.width) + "x" + std::to_string(img.height) + "_" +
                                 std::to_string(img.stride) + "x" + std::to_string(img.scanline) + "_270_AIsoftenmask.gray";
    std::snprintf(command_.currentTime, sizeof(command_.currentTime), "%s", "T9");
    std::snprintf(command_.simName, sizeof(command_.simName), "%s", "sim");
    command_.dumpEnable = 1;
    for (int level : {1, 2}) {
        command_.fbdump = level;
        const std::string name = folder + (level == 1 ? "IMGT9" : "sim") + geometry;
        stage_->process(&record_);
        struct stat st{};
        EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
        // The dump covers stride times scanlines, padding included: 128 * 72 = 9216 bytes for such
        // an image, not 96 * 64 = 6144.
        EXPECT_EQ(st.st_size, static_cast<off_t>(img.stride) * img.scanline) << name;
        ::remove(name.c_str());
    }
    // Dumps go off again so that the runs below write no files.
    command_.dumpEnable = 0;
    command_.fbdump = 0;
    log_.take();
    // A mask the library refuses is logged; the run goes on.
    root_.writeControl(fbv1test::kLib, "{\"status\": {\"setInitParameters\": 5}}");
    mark();
    stage_->process(&record_);
    root_.removeControl(fbv1test::kLib);
    lines_ = log_.take();
    // The mask is sent through the library's setInitParameters, so the status 5 set for that call
    // comes back here as the result of setMask.
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_setMask failed!!! result = 5"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_setMask success"), 0u);
    EXPECT_EQ(journalCount("processImage"), 1);
    EXPECT_EQ(journalCount("softenMask=ptr"), 1);
    EXPECT_EQ(journalCount("featureFlag=0x0 "), 1);  // the run's own feature word stays 0 in this stage
    // Either of bits 16 and 17 sends the skin mask, neither keeps it back (each row a new mode key,
    // so the stage initialises with its feature word).
    struct Row {
        uint32_t featureFlag;
        int modeKey;
        int sent;
    };
    // The previous key is 1, so the rows use 3 and then 1 again. Just the last key is compared,
    // which is why a key used earlier still starts a new init.
    for (const Row& row : {Row{0x20020018, 3, 1}, Row{0x20000018, 1, 0}}) {
        SCOPED_TRACE(row.featureFlag);
        // The cast is needed because braces do not allow an unsigned value to narrow to int32_t.
        // Both words are below 0x80000000 and keep their value.
        p.featureFlag = {1, static_cast<int32_t>(row.featureFlag)};
        p.initModeKey = row.modeKey;
        init(p);
        mark();
        stage_->process(&record_);
        EXPECT_EQ(journalCount("mask type=0 flag=1 width=96 height=64 stride=96 scanline=64 sum=12288"), row.sent);
    }
}

// Without landmarks the stage still runs for a bokeh capture that is no selfie and has beauty
// level 0. The rest of the test breaks these conditions one at a time and expects the run to stop
// with a log line.
TEST_F(V1Stage, BokehCaptureWithoutLandmarks) {
    init();
    record_.ffdResult = nullptr;
    config_.isBokehMode = 1;
    mark();
    log_.take();
    stage_->process(&record_);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "mDIZFbParam: SkinSoften:40, SkinWhiten:25, SoftenSharp:0, UnifyColor:0"),
              1u);
    EXPECT_EQ(journalCount("face_num=0"), 1);
    // The levels are written to slot 0 although the face count is 0, so the frame is still
    // softened and whitened without a known face.
    EXPECT_EQ(journalCount("face 0 levels=40,25,0,0,0"), 1);  // only soften, whiten and soften-sharpen
    config_.faceBeautyLevel = 1;
    log_.take();
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("processImage"), 0);
    EXPECT_EQ(logged("ffdResult is NULL!!!"), 1);
    // A selfie, or a capture that is not a bokeh one, stops the same way at level 0.
    config_.faceBeautyLevel = 0;
    // One value drives both flags. The first round is a bokeh selfie, the second neither bokeh nor
    // selfie, so each round fails a different condition while the level stays 0.
    for (int bokeh : {1, 0}) {
        config_.isBokehMode = bokeh;
        config_.isSelfieMode = bokeh;
        log_.take();
        mark();
        stage_->process(&record_);
        EXPECT_EQ(journalCount("processImage"), 0) << bokeh;
        EXPECT_EQ(logged("ffdResult is NULL!!!"), 1) << bokeh;
    }
}

// Each row spoils one input and names the line the stage must log for it. The spoilers are lambdas
// without captures, which is what lets them be stored as plain function pointers.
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
        // Works on copies, so one row's damage does not reach the next. The copied record must
        // point to the copied command before the spoiler runs: the enable row changes the command,
        // and the first row clears the pointer.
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
    log_.take();
    stage_->process(nullptr);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "snapshotProcessParam is NULL!!!"), 1u);
    // A failed allocation of the landmark block (after the two parameter arrays) frees what was
    // made, is logged and keeps the frame.
    const std::vector<uint8_t> before = frame_.data;
    mark();
    // The number 3 depends on the order of allocations in process: two parameter arrays, then the
    // landmark block. An added native allocation ahead of them would move the fault to another
    // block, and this number would have to follow.
    DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::Native);
    stage_->process(&record_);
    // The fault is cleared right after the run so that it cannot hit a later allocation.
    DIZMemTrace::clearFaults();
    EXPECT_EQ(fbtest::moduleLines(log_.take(), "ERROR", "ffd_points DIZ_MEM_MALLOC failed!!!"), 1);
    EXPECT_EQ(journalCount("processImage"), 0);
    EXPECT_EQ(frame_.data, before);
    // Nothing may be left allocated: the two arrays made before the failure are released on this
    // path too.
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
}

// Blur edit is not enabled here, so the depth map goes to the library with the main run. The map
// is taken from the end of the block: of 484 bytes the last 384 are the 24 x 16 map, behind 100
// bytes of other data.
TEST_F(V1Stage, RearDepthMap) {
    init();
    std::vector<uint8_t> depth(100 + 24 * 16, 0);   // a map of 24 x 16 at the end: all "blur here"
    FbRearDepthInfo rear{depth.data(), static_cast<int32_t>(depth.size()), 24, 16};
    record_.rearDepthInfo = &rear;
    mark();
    log_.take();
    stage_->process(&record_);
    EXPECT_EQ(fbv1test::matchingLines(log_.take(), "bokehDOFData:0x[0-9a-f]+, bokehDOFData.width:24, "
                                                   "bokehDOFData.height:16, bokehDOFData.ImgData:0x[0-9a-f]+"),
              1u);
    EXPECT_EQ(journalCount("bokeh width=24 height=16 stride=24 scanline=16 type=5"), 1);
    // One byte less than the 384 needed. The stage then logs it, drops the map and still processes
    // the frame, instead of reading outside the block.
    rear.size = 24 * 16 - 1;   // the map does not fit the block
    log_.take();
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("bokeh width="), 0);
    EXPECT_EQ(journalCount("processImage"), 1);
    EXPECT_EQ(logged("does not fit the block"), 1);
}

// With blur edit on, a successful main run is followed by a second library run on the source image
// that carries the depth map. Rear depth wins if both kinds are present, and a failed main run or
// a source image that cannot be locked leaves the second run out.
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
    log_.take();
    stage_->process(&record_);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB process Slender3D_process for blurEdit\n"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_process rear depth success"), 1u);
    // Both depth blocks are set, so the missing front line shows that the rear one was chosen and
    // that the front pass was not run in addition.
    EXPECT_EQ(fbtest::countLogged(lines_, "front depth"), 0);
    EXPECT_EQ(journalCount("processImage"), 2);
    // The main run on the frame, the pass on the source image, each with its own sizes.
    std::vector<std::string> images;
    for (const std::string& l : journal())
        if (l.find("image record (process)") != std::string::npos) images.push_back(l);
    // An ASSERT, because the two entries are indexed right below; with fewer images the test must
    // end here. The order matters as well: main run first, then the pass.
    ASSERT_EQ(images.size(), 2u);
    quorvel_test::expectProcessImages({images[0]}, frame_.size());
    quorvel_test::expectProcessImages({images[1]}, src.size());
    EXPECT_NE(images[1].find("planes 2, format 5; "), std::string::npos) << images[1];  // an NV21 source
    EXPECT_EQ(journalCount("bokeh width=24"), 1);  // the rear pass (the main run has a source image)
    // The pass locks the source buffer for its run and must give it back, so no lock may remain.
    EXPECT_EQ(DizHostBuffers::lockCount(srcBuffer), 0);
    // A rear block without data: the pass still runs, without a depth map.
    rear.buffer = nullptr;
    mark();
    stage_->process(&record_);
    rear.buffer = depth.data();
    EXPECT_EQ(journalCount("processImage"), 2);
    // The choice of the rear pass rests on the rear block being there, not on its data. Hence two
    // runs and the rear success line, but no depth map in either run.
    EXPECT_EQ(journalCount("bokeh width="), 0);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "Slender3D_process rear depth success"), 1u);
    root_.writeControl(fbv1test::kLib, "{\"fail_process\": 7}");
    mark();
    log_.take();
    stage_->process(&record_);
    // Just the main run is journalled: after its failure with 7 the source image is left alone.
    EXPECT_EQ(journalCount("processImage"), 1);
    root_.removeControl(fbv1test::kLib);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB Slender3D_process failed!!! result = 7"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB Slender3D_process success"), 0u);
    // Only the front depth: its pass.
    record_.rearDepthInfo = nullptr;
    mark();
    stage_->process(&record_);
    EXPECT_EQ(journalCount("processImage"), 2);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "Slender3D_process front depth success"), 1u);
    // This fault hits calls that carry a depth map. The main run has none and succeeds, so the
    // failure 6 comes from the pass and is logged under the front depth.
    root_.writeControl(fbv1test::kLib, "{\"fail_with_bokeh\": 6}");
    stage_->process(&record_);
    root_.removeControl(fbv1test::kLib);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_process front depth failed!!! result = 6"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_process front depth success"), 0u);
    record_.rearDepthInfo = &rear;
    // A source image that cannot be locked: no pass.
    DizHostBuffers::failNthLock(1);
    mark();
    stage_->process(&record_);
    DizHostBuffers::clearLockFaults();
    // The frame's own run does not depend on the source image, so it still takes place when the
    // lock fails.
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
    // The dump time becomes part of the names of the source dumps, which is how the check below
    // finds them.
    command_.dump_time = 4321;
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump/fbdump/");
    init();
    stage_->process(&record_);
    fbv1test::expectBlurEditDumps(root_.root(), 4321, src.size(), "DIZ-all_withoutbokeh_");
    // The frame itself is dumped before and after the main run, tagged "DIZ".
    std::snprintf(command_.currentTime, sizeof(command_.currentTime), "%s", "T9");
    const fbv1::FbImageData& img = *record_.pImgOut;
    const std::string head = root_.root() + "/data/vendor/camera_dump/fbdump/IMGT9_" + std::to_string(img.width) + "x" +
                             std::to_string(img.height) + "_" + std::to_string(img.stride) + "x" +
                             std::to_string(img.scanline) + "_270_DIZ-snap-";
    // With blur edit off the second run writes just the dumps of the frame. For a 96x64 image with
    // stride 128 and 72 scanlines the first is IMGT9_96x64_128x72_270_DIZ-snap-in.yuv.
    record_.blurEditEnable = 0;
    stage_->process(&record_);
    for (const char* tail : {"in.yuv", "out.yuv"}) {
        struct stat st{};
        EXPECT_EQ(::stat((head + tail).c_str(), &st), 0) << head + tail;
        ::remove((head + tail).c_str());
    }
}

// Makes the process, mask and init calls fail in turn and checks which argument dumps each leaves
// in the folder. The file names end in a tag for the failed call, so the counts do not mix
// although the folder is never emptied between the steps.
TEST_F(V1Stage, SceneDumpsRemainOnlyAfterFailures) {
    SceneDump& dump = fbv1::stageSceneDump();
    // A device folder: the dump's names are cut to 127 characters, so their length may not
    // depend on where the test's root is.
    const std::string device = "/data/vendor/camera_dump/fbscene";
    const std::string folder = root_.root() + device;
    StandinRoot::mkdirs(folder);
    // The dump object is reached by reference and outlives this test, so its level and path are
    // saved here and put back at the end. The checks in between are EXPECTs, which do not leave
    // the function, so the restoring lines are reached even after a failed check.
    const int savedLevel = dump.mDumpLevel;
    char savedPath[sizeof(dump.mDumpPath)];
    std::memcpy(savedPath, dump.mDumpPath, sizeof(savedPath));
    dump.mDumpLevel = 1;
    std::snprintf(dump.mDumpPath, sizeof(dump.mDumpPath), "%s", device.c_str());
    // Counts the entries whose name contains the given text. A folder that cannot be opened also
    // gives 0.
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
    // A successful run leaves no dump behind, even with the dump level on.
    EXPECT_EQ(files("RiveDezoduZur"), 0);
    root_.writeControl(fbv1test::kLib, "{\"fail_process\": 7}");
    stage_->process(&record_);
    // Nine files: the seven names listed below plus the gender and race arrays checked after them.
    EXPECT_EQ(files("processFailed"), 9);
    for (const char* name : {"RiveDezoduZur__processImage__pInputImage", "RiveDezoduZur__processImage__pInputImage_image",
                             "RiveDezoduZur__processImage__pInputImage_image_planes",
                             "RiveDezoduZur__processImage__pInputParam", "RiveDezoduZur__processImage__pInputParam_param",
                             "RiveDezoduZur__processImage__pInputParam_ffdpoints",
                             "RiveDezoduZur__processImage__pInputParam_regionRatio"})
        EXPECT_EQ(files(std::string("__[") + name + "]__[processFailed]"), 1) << name;
    // The per-face arrays of the two faces: one 32-bit value a face for gender and race.
    auto bytesOf = [&folder](const std::string& name) -> long long {
        // Starting at -1 keeps a missing file apart from an empty one, which would give 0.
        long long size = -1;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                struct stat st {};
                // The brackets make the name match as a whole; without them a name would also
                // match longer ones that begin with it.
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
    // Bit 16 is needed here: without bit 16 or 17 the skin mask is not sent, and there would be no
    // failing call to dump.
    p.featureFlag = {1, 0x10018};
    p.initModeKey = 1;
    init(p);
    stage_->process(&record_);
    // Two files, the parameter record and the mask buffer it points to.
    EXPECT_EQ(files("setParamFailed"), 2);
    for (const char* name : {"RiveDezoduZur__setParameters__param", "RiveDezoduZur__setParameters__param_pBuffer"})
        EXPECT_EQ(files(std::string("__[") + name + "]__[setParamFailed]"), 1) << name;
    root_.writeControl(fbv1test::kLib, "{\"fail_init\": 3}");
    p.initModeKey = 2;
    init(p);
    // After a failed init the stage must not count as initialised, even though the init before it
    // succeeded.
    EXPECT_FALSE(stage_->initialised());
    EXPECT_EQ(files("initFailed"), 1);
    EXPECT_EQ(files("__[RiveDezoduZur__algoInitHandle__param]__[initFailed]"), 1);
    root_.removeControl(fbv1test::kLib);
    // Puts the shared dump object back as it was found, so later tests do not write dumps into
    // this test's folder.
    dump.mDumpLevel = savedLevel;
    std::memcpy(dump.mDumpPath, savedPath, sizeof(savedPath));
}

}  // namespace
