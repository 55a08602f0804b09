// The preview beauty stages and strategies over a fake 2D slender table: init record (types, feature
// bits, overrides), per-frame record (strengths by variant, genders, landmarks), the switches that
// stop a stage, and instance ownership.
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "facebeauty/v0/AiFaceBeauty/BeautyStrategies.h"
#include "facebeauty/v0/AiFaceBeauty/stages/DIZPreviewProcess.h"
#include "facebeauty/v0/FaceBeautyLib.h"
#include "fb_stage_fixture.h"

namespace {

using fbtest::countLogged;

// What the fake library saw.
struct Fake {
    int inits = 0, processes = 0, resets = 0, destroys = 0;
    Slender2DInitRecord init{};
    // A shallow copy: pointers in it still lead into the stage's own buffers, which later frames
    // may overwrite. Contents that are checked after the call therefore get copies of their own in
    // the fields below.
    Slender2DProcessRecord proc{};
    int32_t beauty[kFbMaxFaces][kPreviewParamSlots] = {};
    int32_t genderMale[kFbMaxFaces] = {};
    std::vector<int32_t> landmarks;
    uint8_t scratch[16] = {};
    float ratios[kFbMaxFaces][8] = {};
    int textureIn = 0;
    bool failInit = false;
    int processResult = 1, resetResult = 1, destroyResult = 1;
    // Successful inits minus destroys. TearDown expects 0, so both a leaked instance and one
    // destroyed twice show up.
    int live = 0;
};
Fake g_fake;
// Nothing reads its value; its address serves as the non-null handle that fakeInit hands out.
int g_instance = 0;

// Counts the attempt before it can fail, so inits includes failed calls while live rises only for
// an instance really handed out.
void* fakeInit(void* record) {
    ++g_fake.inits;
    std::memcpy(&g_fake.init, record, sizeof(g_fake.init));
    if (g_fake.failInit) return nullptr;
    ++g_fake.live;
    return &g_instance;
}
// Records everything even when it is told to return a failure, so tests can still inspect the
// record of a frame that the stage reports as failed. The output texture is the input plus one: 7
// in gives 8 out.
int32_t fakeProcess(void*, int32_t in, int32_t* out, void* record) {
    ++g_fake.processes;
    g_fake.textureIn = in;
    *out = in + 1;
    std::memcpy(&g_fake.proc, record, sizeof(g_fake.proc));
    std::memcpy(g_fake.beauty, g_fake.proc.beautyParam, sizeof(g_fake.beauty));
    std::memcpy(g_fake.genderMale, g_fake.proc.genderMale, sizeof(g_fake.genderMale));
    std::memcpy(g_fake.scratch, g_fake.proc.scratch, sizeof(g_fake.scratch));
    // Stages without region ratios pass null here; the ratios from an earlier call then stay in
    // the fake, so check the pointer before trusting them.
    if (g_fake.proc.regionRatios != nullptr)
        std::memcpy(g_fake.ratios, g_fake.proc.regionRatios, sizeof(g_fake.ratios));
    // Copies the full extent for kFbMaxFaces faces whatever the frame's face count, so the stage
    // has to supply a buffer of that whole size.
    g_fake.landmarks.assign(g_fake.proc.landmarks, g_fake.proc.landmarks + kFbMaxFaces * kPreviewMaxPoints * 3);
    return g_fake.processResult;
}
float fakeZoom() { return 1.25f; }
int32_t fakeReset(void*) { return ++g_fake.resets, g_fake.resetResult; }
// The comma expression lowers live even when the result reports a failure, which keeps the balance
// in TearDown right for tests that make destroy fail.
int32_t fakeDestroy(void*) { return ++g_fake.destroys, --g_fake.live, g_fake.destroyResult; }

// Binds the fake functions into the global library table and builds the init and frame records
// that the tests pass to stages and strategies.
class FbPreview : public fbtest::StageBench {
protected:
    void SetUp() override {
        StageBench::SetUp();
        // Counters, results and failure switches are global, so each test has to start from a
        // fresh Fake.
        g_fake = Fake{};
        // Read after the base SetUp; the assertion ends the setup before any entry is written
        // through a null table.
        FaceBeautyLib* lib = g_ai_face_beauty_lib;
        ASSERT_NE(lib, nullptr);
        lib->Slender2D_init = fakeInit;
        lib->Slender2D_process = fakeProcess;
        lib->Slender2D_zoomScale = fakeZoom;
        lib->Slender2D_Reset = fakeReset;
        lib->Slender2D_destory = fakeDestroy;
    }
    void TearDown() override {
        // Stages are locals of the test bodies, so their destructors have already run by now and
        // every instance should have been returned.
        EXPECT_EQ(g_fake.live, 0);
        StageBench::TearDown();
    }
    // Value-initialised, so whatever isn't set here, such as the override flags and the switches,
    // is zero and leaves the stage to its own choice.
    static pfbInitParam_t initRec(bool front, int version, int platform, bool video = false) {
        pfbInitParam_t p{};
        p.width = 640;
        p.height = 480;
        p.region = 1;
        p.versionID = version;
        p.platFormId = platform;
        p.front_camera_flag = front ? 1 : 0;
        p.isVideoMode = video ? 1 : 0;
        return p;
    }
    // Faces with their genders analysed from the fixture's records.
    void analyse(const std::vector<int>& genders) {
        for (size_t i = 0; i < genders.size(); ++i) {
            // Shifts each face by 30 in x: face 0 is added with 2, 4, 30, 40 and face 1 with 32,
            // 4, 60, 40. The different positions let the landmark checks tell one face's points
            // from another's.
            addFace(2 + 30 * static_cast<int>(i), 4, 30 + 30 * static_cast<int>(i), 40);
            regender(static_cast<int>(i), static_cast<int>(genders.size()), genders[i]);
        }
    }
    // Runs the analysis of one face again with a given gender and a fixed age. Since it adds no
    // face, a test can also call it later to change the gender of a face that exists.
    void regender(int i, int count, int gender) {
        int attrs[kFaceAttrSlots] = {};
        attrs[kAttrAge] = 30;
        attrs[kAttrGender] = gender;
        // Each record gets the total count, not its own index, because the stage takes the number
        // of faces from the first record.
        analyses[i].setFaceNum(count);
        analyses[i].process(&faces[i], attrs, frame.width, frame.height, kRegion0, kStreamCapture, 296);
    }
    // The record holds pointers to fixture members, not copies. Changes made to params, analyses
    // or textureOut_ after this call are therefore seen by the next process call that uses the
    // same record.
    previewProcessParam_t frameRec(int apply, int points) {
        previewProcessParam_t p{};
        p.textureIn = 7;
        p.textureOut = &textureOut_;
        p.beautyParams = params;
        p.ffdResult = &result;
        p.faceInfoAnalyse = analyses;
        p.zoomScale = &zoom_;
        p.faceBeautyApply = apply;
        // Deliberately not 1: the full stage is expected to pass any set flag on as 1, which the
        // contourFlag check and the logged contourOptiFlag both confirm.
        p.contourOptiFlag = 5;
        p.AIMakeUpType = 2;
        p.pointCount = points;
        return p;
    }
    int32_t textureOut_ = 0;
    // Starts at 0 so that finding 1.25 here proves that the stage wrote the library's zoom back.
    float zoom_ = 0;
};

// Runs each variant's init against a table of cameras, versions and overrides and compares the
// record that reached the library. The bits can be read by difference: 0x1BA8 without softening is
// 0x1BA0, so softening is 8 there, and 0x1B80 without whitening too, so whitening is 0x20.
TEST_F(FbPreview, InitTypesAndFeatureBitsByVariant) {
    struct Row {
        const char* name;
        int variant;  // 0 all, 1 without soften, 2 without soften and whiten
        bool front, video;
        int version, platform, keep;
        // The first member switches the override on and the second is the value. {1, 9} forces 9,
        // while {} leaves the stage's own choice.
        FlagData_t feature, soften, whiten;
        int bits, softenType, whitenType;
    };
    // The last two rows show the order of the steps. An override replaces the computed bits, even
    // those a variant would have left out, and the video mask is applied afterwards, so 0xFFF on a
    // front video stage comes out as 0x78.
    const Row rows[] = {
        {"front v12", 0, true, false, 12, 0, 0, {}, {}, {}, 0x1BA8, 2, 1},
        {"front v12 no soften", 1, true, false, 12, 0, 0, {}, {}, {}, 0x1BA0, 2, 1},
        {"front v12 no soften or whiten", 2, true, false, 12, 0, 0, {}, {}, {}, 0x1B80, 2, 1},
        {"rear v11 video", 0, false, true, 11, 3, 0, {}, {}, {}, 8, 0, 2},
        {"rear v11 photo", 0, false, false, 11, 3, 0, {}, {}, {}, 16, 0, 2},
        {"rear v12 photo", 0, false, false, 12, 0, 0, {}, {}, {}, 40, 0, 2},
        {"front platform 1", 0, true, false, 5, 1, 0, {}, {}, {}, 0x1BB0, 1, 0},
        {"front v6", 0, true, false, 6, 0, 0, {}, {}, {}, 0x1BA8, 2, 2},
        {"front v11", 0, true, false, 11, 0, 0, {}, {}, {}, 0x1BA8, 2, 2},
        {"front video kept", 0, true, true, 8, 0, 1, {}, {}, {}, 40, 0, 2},
        {"rear no soften", 1, false, false, 12, 0, 0, {}, {}, {}, 32, 0, 2},
        {"rear no soften or whiten", 2, false, false, 12, 0, 0, {}, {}, {}, 0, 0, 2},
        {"overrides", 0, true, false, 12, 0, 0, {1, 0x7FF}, {1, 9}, {1, 4}, 0x7FF, 9, 4},
        {"override then video mask", 2, true, true, 12, 0, 0, {1, 0xFFF}, {}, {}, 0x78, 0, 1},
    };
    // Opened before the loop because each stage logs its end when its iteration finishes, and
    // those lines are counted after the loop.
    LogCapture log;
    int withoutSoften = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        withoutSoften += r.variant == 1 ? 1 : 0;
        // Cleared for each row so that a stage which didn't reach the library would show zeros,
        // not the values of the previous row.
        g_fake.init = Slender2DInitRecord{};
        pfbInitParam_t p = initRec(r.front, r.version, r.platform, r.video);
        p.videoFeatureKeep = r.keep;
        p.featureFlag = r.feature;
        p.softenType_flag = r.soften;
        p.whitenType_flag = r.whiten;
        // The variants are held and deleted through the base type, so the base destructor must
        // stay virtual.
        std::unique_ptr<DIZPreviewProcess> stage;
        if (r.variant == 0)
            stage = std::make_unique<DIZPreviewProcess>(&config);
        else if (r.variant == 1)
            stage = std::make_unique<DIZPreviewProcessWithoutSoften>(&config);
        else
            stage = std::make_unique<DIZPreviewProcessWithoutSoftenWhiten>(&config);
        stage->init(&p);
        EXPECT_NE(stage->handle(), nullptr);
        EXPECT_EQ(g_fake.init.featureBits, r.bits);
        EXPECT_EQ(g_fake.init.skinSoftenType, r.softenType);
        EXPECT_EQ(g_fake.init.skinWhitenType, r.whitenType);
        EXPECT_EQ(g_fake.init.width, 640);
        EXPECT_EQ(g_fake.init.width2, 640);
        EXPECT_EQ(g_fake.init.height, 480);
        EXPECT_EQ(g_fake.init.height2, 480);
        EXPECT_EQ(g_fake.init.versionID, r.version);
        EXPECT_EQ(g_fake.init.region, 1);
        EXPECT_STREQ(g_fake.init.modelPath, "/odm/etc/camera/fb_model/");
        EXPECT_STREQ(g_fake.init.shaderPath, "/odm/etc/camera/pfb_bin/");
    }
    // The stage without softening and whitening leaves under the first stage's name.
    const auto lines = log.take();
    const int rowCount = static_cast<int>(sizeof(rows) / sizeof(rows[0]));
    // With 14 rows, two of them without softening, this expects 12 lines here and 2 on the next.
    // The numbers work only because the pattern has to match the whole message; as a substring it
    // would also count the longer names.
    EXPECT_EQ(fbtest::stageLines(lines, "destroy DIZPreviewProcess"), rowCount - withoutSoften);
    EXPECT_EQ(fbtest::stageLines(lines, "destroy DIZPreviewProcessWithoutSoften"), withoutSoften);
    EXPECT_EQ(fbtest::stageLines(lines, "destroy DIZPreviewProcessWithoutSoftenWhiten"), 0);
}

// Sends frames through the factory and strategy down to the fake for all three variants, then
// checks point counts and the gender limit on stages made directly.
TEST_F(FbPreview, StrengthsGendersAndLandmarksOfAFrame) {
    analyse({40, 70});
    for (int i = 0; i < 2; ++i) {
        // The fractions .9 and .8 tell truncation from rounding. Softening is feature 7, so face 0
        // has 17.9 and must arrive as 17; EnlargeEyes of face 1 is 33.8 and must arrive as 33.
        for (int k = 0; k < kFbFeatures; ++k) params[i].value[k] = 10.9f * static_cast<float>(i + 1) + k;
        params[i].skinLutType = 3;
    }
    struct Row {
        int variant;
        int soften, whiten, depouch, lut, contour, aiType;
        uint8_t noWhiten, video, sticker;
    };
    // Rows run from the full stage to the one without softening and whitening. A strength that a
    // variant leaves out is expected as 0, although params holds a value for it in each case.
    const Row rows[] = {{0, 17, 18, 12, 3, 1, 2, 0, 1, 0}, {1, 0, 18, 0, 0, 0, 0, 0, 0, 1},
                        {2, 0, 0, 0, 0, 0, 0, 1, 1, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.variant);
        // Process types 8, 9 and 10 select the three preview strategies, in the same order as the
        // variants.
        ProcessFactory factory(&config, 8 + r.variant);
        ASSERT_NE(dynamic_cast<PreviewStratery*>(factory.strategy()), nullptr);
        faceBeautyParam_init_t init{};
        init.preview = initRec(true, 6, 0, r.video != 0);
        init.preview.isStickerMode = r.sticker;
        factory.init(&init);
        faceBeautyParam_process_t rec{};
        rec.preview = frameRec(1, 300);
        factory.process(&rec);
        // One process call per frame; the counter is set back at the end of each pass, so this
        // holds for every variant.
        ASSERT_EQ(g_fake.processes, 1);
        EXPECT_EQ(g_fake.textureIn, 7);
        EXPECT_EQ(textureOut_, 8);
        EXPECT_FLOAT_EQ(zoom_, 1.25f);
        EXPECT_EQ(g_fake.proc.faceNum, 2);
        EXPECT_EQ(g_fake.genderMale[0], 0);
        EXPECT_EQ(g_fake.genderMale[1], 1);
        EXPECT_EQ(g_fake.beauty[0][0], r.soften);
        EXPECT_EQ(g_fake.beauty[0][1], r.whiten);
        EXPECT_EQ(g_fake.beauty[0][2], 20);   // HigherNose 10.9 + 10
        EXPECT_EQ(g_fake.beauty[1][4], 33);   // EnlargeEyes 21.8 + 12
        EXPECT_EQ(g_fake.beauty[0][15], r.depouch);
        // Slot 14 stays 0 in all variants, next to slot 15, which carries the depouch strength.
        EXPECT_EQ(g_fake.beauty[0][14], 0);
        // Each slot from its own strength; the three last only on the full stage.
        const std::pair<int, int> slots[] = {{3, kFbNarrowNose}, {5, kFbSlimFace},  {6, kFbSmallFace},
                                             {7, kFbCheekBone},  {8, kFbDragChin},  {9, kFbShadow},
                                             {10, kFbMakeUp},    {11, kFbEyeBrown}, {12, kFbLipsPink},
                                             {13, kFbTeethWhite}};
        for (const auto& s : slots)
            EXPECT_EQ(g_fake.beauty[1][s.first], static_cast<int>(21.8f + static_cast<float>(s.second))) << s.first;
        EXPECT_EQ(g_fake.beauty[1][19], r.variant == 0 ? static_cast<int>(21.8f + kFbDefolds) : 0);
        EXPECT_EQ(g_fake.beauty[1][24], r.variant == 0 ? static_cast<int>(21.8f + kFbAiMakeUp) : 0);
        EXPECT_STREQ(g_fake.proc.modelPath, "/odm/etc/camera/fb_model/");
        for (uint8_t b : g_fake.scratch) EXPECT_EQ(b, 0);
        if (r.variant == 0) {
            const RegionRatioInfo ratio = analyses[1].getRegionRatioInfo();
            // Without this, the comparison below could pass by matching zero with zero.
            ASSERT_NE(ratio.fullFaceRatio, 0.0f);
            EXPECT_FLOAT_EQ(g_fake.ratios[1][0], ratio.fullFaceRatio);
            EXPECT_FLOAT_EQ(g_fake.ratios[1][7], ratio.mouthRatio);
        }
        EXPECT_EQ(g_fake.proc.skinLutType, r.lut);
        EXPECT_EQ(g_fake.proc.contourFlag, r.contour);
        EXPECT_EQ(g_fake.proc.noWhiten, r.noWhiten);
        EXPECT_EQ(g_fake.proc.AIMakeUpType, r.aiType);
        EXPECT_EQ(g_fake.proc.videoFlag, r.video);
        EXPECT_EQ(g_fake.proc.stickerFlag, r.sticker);
        EXPECT_EQ(g_fake.proc.regionRatios != nullptr, r.variant == 0);
        // 300 points on version 6: 137 per face, packed.
        EXPECT_EQ(g_fake.landmarks[0], faces[0].points[0].x);
        // Rows are packed by the points in use, not by kPreviewMaxPoints. Each point takes three
        // ints, so index 3 * 136 + 1 = 409 is the y of face 0's last point and 3 * 137 = 411 is
        // the x of face 1's first.
        EXPECT_EQ(g_fake.landmarks[3 * 136 + 1], faces[0].points[136].y);
        EXPECT_EQ(g_fake.landmarks[3 * 137], faces[1].points[0].x);
        EXPECT_EQ(g_fake.landmarks[2], 0);
        // One face on the next frame: the second face's row holds nothing of the last frame.
        analyses[0].setFaceNum(1);
        // The same record serves again, because it points at analyses and so picks up the new
        // count.
        factory.process(&rec);
        // Put back at once, as the next variant in the loop expects two faces again.
        analyses[0].setFaceNum(2);
        EXPECT_EQ(g_fake.proc.faceNum, 1);
        EXPECT_EQ(g_fake.beauty[0][2], 20);
        for (int slot = 0; slot < kPreviewParamSlots; ++slot) EXPECT_EQ(g_fake.beauty[1][slot], 0) << slot;
        factory.reset();
        EXPECT_EQ(g_fake.resets, 1);
        // The fake outlives the factory, so its counters have to be cleared by hand before the
        // next variant.
        g_fake.processes = g_fake.resets = 0;
    }
    // Point counts per face: 296 as given; otherwise 106 before version 6.
    for (const auto& c : {std::pair<int, int>{296, 6}, {300, 5}}) {
        DIZPreviewProcess stage(&config);
        pfbInitParam_t p = initRec(true, c.second, 0);
        stage.init(&p);
        previewProcessParam_t f = frameRec(1, c.first);
        stage.process(&f);
        const int per = c.first == 296 ? 296 : 106;
        // The start of face 1 reveals the row length: 3 * 296 = 888 for the first case and 3 * 106
        // = 318 for the second.
        EXPECT_EQ(stage.landmarks()[3 * per], faces[1].points[0].x) << c.first;
    }
    // A gender of 50 is not male, 51 is; faces held but not applied reach the library as none.
    regender(0, 2, 50);
    regender(1, 2, 51);
    DIZPreviewProcess stage(&config);
    pfbInitParam_t p = initRec(true, 6, 0);
    stage.init(&p);
    previewProcessParam_t f = frameRec(0, 300);
    LogCapture log;
    stage.process(&f);
    EXPECT_EQ(fbtest::stageLines(log.take(),
                                 "m_frame_count:1, m_faceNum:2, pointCount:300, FFD\\[0\\]:\\[-?[0-9]+, -?[0-9]+\\]"),
              1);
    EXPECT_EQ(stage.faceNum(), 2);
    // The stage keeps its own count of 2 while the library is told 0. Genders are still filled in,
    // as the next two lines show.
    EXPECT_EQ(g_fake.proc.faceNum, 0);
    EXPECT_EQ(g_fake.genderMale[0], 0);
    EXPECT_EQ(g_fake.genderMale[1], 1);
}

// Follows one stage through frames without a face, repeated init and failing calls. The steps
// build on each other: the counters and the fake's results carry over, so an inserted call changes
// the numbers expected further down.
TEST_F(FbPreview, NoFaceApplySwitchAndInstances) {
    params[0].value[kFbSkinSoften] = 44.7f;
    params[0].value[kFbSkinWhiten] = 12.2f;
    DIZPreviewProcess stage(&config);
    pfbInitParam_t p = initRec(false, 12, 0);
    stage.init(&p);
    // With no face, softening and whitening still work on the whole picture and come from the
    // first parameter row: 44.7 arrives as 44 when applied. With the apply switch off both are 0.
    for (int apply : {0, 1}) {
        previewProcessParam_t f = frameRec(apply, 296);
        stage.process(&f);
        EXPECT_EQ(g_fake.proc.faceNum, 0);
        EXPECT_EQ(g_fake.beauty[0][0], apply ? 44 : 0);
        EXPECT_EQ(g_fake.beauty[0][1], apply ? 12 : 0);
    }
    // A second init replaces the instance instead of leaking it.
    stage.init(&p);
    EXPECT_EQ(g_fake.inits, 2);
    EXPECT_EQ(g_fake.destroys, 1);
    EXPECT_EQ(g_fake.live, 1);

    // Switch on, beauty off: no instance, every frame counted and stopped.
    LogCapture log;
    DIZPreviewProcess off(&config);
    pfbInitParam_t q = initRec(true, 12, 0);
    // switches[1] puts the switch in force and switches[2] holds its value, so 1 and 0 together
    // turn beauty off.
    q.switches[1] = 1;
    q.switches[2] = 0;
    off.init(&q);
    EXPECT_EQ(off.handle(), nullptr);
    previewProcessParam_t f = frameRec(1, 296);
    off.process(&f);
    off.process(&f);
    EXPECT_EQ(off.frameCount(), 2u);
    EXPECT_EQ(g_fake.inits, 2);
    // Both calls come from the loop over apply; the switched-off stage added none.
    EXPECT_EQ(g_fake.processes, 2);
    const auto lines = log.take();
    // One line from init and one from each of the two frames.
    EXPECT_EQ(countLogged(lines, "fbenable is 0!"), 3);

    // Failed init, missing records, a failing process.
    g_fake.failInit = true;
    DIZPreviewProcess failed(&config);
    // Leaves the stage without a handle, so the process and reset that follow each log the null
    // handle and return without calling the library.
    failed.init(&p);
    failed.process(&f);
    failed.reset();
    g_fake.failInit = false;
    previewProcessParam_t bare = frameRec(1, 296);
    bare.textureOut = nullptr;
    stage.process(&bare);
    bare = frameRec(1, 296);
    bare.faceInfoAnalyse = nullptr;
    stage.process(&bare);
    stage.process(nullptr);
    g_fake.processResult = -5;
    stage.process(&f);
    // Any result but 1 fails; the stages without softening log it without the value.
    DIZPreviewProcessWithoutSoften plain(&config);
    plain.init(&p);
    // A positive result other than 1 shows that success is exactly 1 and not merely a value that
    // isn't negative.
    g_fake.processResult = 2;
    plain.process(&f);
    g_fake.processResult = -5;
    const auto more = log.take();
    EXPECT_EQ(countLogged(more, "Slender2D_init failed!!!"), 1);
    EXPECT_EQ(countLogged(more, "m_pfb_handle is NULL!!!"), 2);
    EXPECT_EQ(countLogged(more, "input param textureOut is NULL!!!"), 1);
    EXPECT_EQ(countLogged(more, "input param param_ptr is NULL!!!"), 1);
    EXPECT_EQ(countLogged(more, "beautyParams or faceInfoAnalyse is NULL!!!"), 1);
    EXPECT_EQ(countLogged(more, "Slender2D_process faild!!! ret = -5"), 1);
    EXPECT_EQ(fbtest::stageLines(more, "Slender2D_process faild!!!"), 1);
    // Two frames from the loop, the one that returned -5 and the one from the stage without
    // softening. Frames with null inputs stopped before the library.
    EXPECT_EQ(g_fake.processes, 4);
    // The two loop frames plus four since: two with a null member, one null record and one
    // failure. Rejected frames count too, and the second init didn't start the count again.
    EXPECT_EQ(stage.frameCount(), 6u);

    // A negative face count is no face, not a negative count for the library.
    analyses[0].setFaceNum(-1);
    previewProcessParam_t negative = frameRec(1, 296);
    stage.process(&negative);
    EXPECT_EQ(stage.faceNum(), 0);
    EXPECT_EQ(g_fake.proc.faceNum, 0);
    // The negative count takes the path for no face, so the strength of the first row still
    // applies. The fake still returns -5 but has recorded the frame.
    EXPECT_EQ(g_fake.beauty[0][0], 44);

    // No face result, a null init record, a failing reset and destroy: logged, and the handle is
    // cleared all the same.
    previewProcessParam_t noFfd = frameRec(1, 296);
    noFfd.ffdResult = nullptr;
    stage.process(&noFfd);
    stage.init(nullptr);
    g_fake.resetResult = 0;
    // This reaches the library and logs its result, which shows that the null init before it left
    // the existing instance in place.
    stage.reset();
    g_fake.destroyResult = -2;
    const int destroys = g_fake.destroys;
    // The record has beauty switched off, so the old instance is destroyed and none takes its
    // place. The handle must be cleared even though destroy reports -2, or a later call would use
    // a dead instance.
    stage.init(&q);
    EXPECT_EQ(stage.handle(), nullptr);
    EXPECT_EQ(g_fake.destroys, destroys + 1);
    const auto last = log.take();
    EXPECT_EQ(fbtest::stageLines(last, "ffdResult is NULL!"), 1);
    EXPECT_EQ(fbtest::stageLines(last, "input param is NULL!!!"), 1);
    EXPECT_EQ(fbtest::stageLines(last, "Slender2D_Reset faild!!! ret = 0"), 1);
    EXPECT_EQ(fbtest::stageLines(last, "Slender2D_destory faild!!! ret = -2"), 1);

    // Without a face the other variants drop softening, and whitening too on the last one.
    {
        DIZPreviewProcessWithoutSoften noSoften(&config);
        DIZPreviewProcessWithoutSoftenWhiten neither(&config);
        // The casts give both list elements the same pointer type, which the braced list needs for
        // its type to be deduced.
        for (DIZPreviewProcess* s : {static_cast<DIZPreviewProcess*>(&noSoften), static_cast<DIZPreviewProcess*>(&neither)}) {
            s->init(&p);  // rear, version 12
            previewProcessParam_t f = frameRec(1, 296);
            s->process(&f);
            EXPECT_EQ(g_fake.beauty[0][0], 0);
            // The first analysis still holds the count of -1, so this is a frame without a face
            // and whitening comes from the 12.2 set at the start.
            EXPECT_EQ(g_fake.beauty[0][1], s == &noSoften ? 12 : 0);
        }
    }
}

// Every line of a stage's life, each only from its own level on: init, a frame with four faces and
// one without, a reset and the end. The variants without softening have shorter lines of their own.
TEST_F(FbPreview, LinesOfAStageAtTheirLevels) {
    analyse({40, 70, 51, 50});
    // Gives each strength a value that names its face and feature: feature 7 is 7.7 on face 0 and
    // 47.7 on face 1, logged as 7 and 47.
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < kFbFeatures; ++k) params[i].value[k] = 40.0f * static_cast<float>(i) + k + 0.7f;
    params[0].skinLutType = 3;
    // Escapes regex characters so that a log line can be written as plain text: FFD[0] becomes
    // FFD\[0\]. In the replacement, $& is the matched character and the backslash goes in front of
    // it. Parts that vary, such as addresses, are joined on unescaped.
    auto lit = [](const std::string& text) { return std::regex_replace(text, std::regex(R"([\[\]{}().*+?^$|\\])"), R"(\$&)"); };
    const std::string ptr = "0x[0-9a-f]+";
    struct Row {
        std::string pattern;
        // The lowest log level at which the line appears and how often it then appears in one run
        // of init, two frames, reset and end.
        int level, count;
    };
    // Lines for the full stage. A count of 2 means one per frame; lines that name a face count or
    // frame number fit just one of the two. The flags {0, 4} and {0, 5} are logged as given but
    // have no effect: the whitening type stays 1 and the feature bits 0x1BB0.
    const std::vector<Row> all = {
        {lit("construct DIZPreviewProcess"), 3, 1},
        {lit("DIZPreviewProcess::init E"), 2, 1},
        {lit("m_versionID: 12, m_isNewVersion: 1, m_front_camera_flag: 1, m_isEnableAI: 1, m_isVideoMode: 0, "
             "m_isStickerMode: 1, platFormId:3"), 2, 1},
        {lit("softenType_flag: {1, 9}, whitenType_flag: {0, 4}, featureFlag: {0, 5}"), 2, 1},
        {lit("pfb_init width: 640, height: 480, region: 1, path: /odm/etc/camera/fb_model/, "
             "shaderPath: /odm/etc/camera/pfb_bin/, skinSoftenType: 9, skinwhitenType: 1, featureFlag: 0x1BB0"), 2, 1},
        {lit("DIZPreviewProcess::init X"), 2, 1},
        {lit("DIZPreviewProcess::process E"), 3, 2},
        {lit("m_faceNum = 4"), 3, 1},
        {lit("m_faceNum = 0"), 3, 1},
        {lit("m_beauty_param[0], SkinSoften:7, SkinWhiten:8, HigherNose:10, NarrowNose:11, EnlargeEyes:12, "
             "SlimFace:13, SmallFace:14, CheekBone:15, DragChin:16, Shadow:17, Makeup:18, EyeBrown:19, LipsPink:20, "
             "TeethWhite:21, Depouch:2, Defolds:24, AIMakeupLevel:27"), 3, 1},
        {lit("m_beauty_param[1], SkinSoften:47, SkinWhiten:48, HigherNose:50, NarrowNose:51, EnlargeEyes:52, "
             "SlimFace:53, SmallFace:54, CheekBone:55, DragChin:56, Shadow:57, Makeup:58, EyeBrown:59, LipsPink:60, "
             "TeethWhite:61, Depouch:42, Defolds:64, AIMakeupLevel:67"), 3, 1},
        {lit("m_beauty_param, SkinSoften:7, SkinWhiten:8, HigherNose:0, NarrowNose:0, EnlargeEyes:0, SlimFace:0, "
             "SmallFace:0, CheekBone:0, DragChin:0, Shadow:0, Makeup:0, EyeBrown:0, LipsPink:0, TeethWhite:0, "
             "AIMakeupLevel:0"), 3, 1},
        {lit("m_gender:[40, 70, 51, 50], m_gender_male:[0, 1, 1, 0]"), 3, 2},
        {lit("m_frame_count:1, m_faceNum:4, pointCount:296, FFD[0]:[3, 5]"), 4, 1},
        {lit("m_frame_count:2, m_faceNum:0, pointCount:300, FFD[0]:[3, 5]"), 4, 1},
        {lit("process pfb_handle: ") + ptr + ", textureIn: 7, textureOut: " + ptr + "--0, ffd_points: " + ptr +
             ", faceNum: 4, gender: " + ptr + ", beauty_param: " + ptr +
             ", video_flag: 0, sticker_flag: 1, skinLutType: 3, contourOptiFlag: 1, AIMakeUpType: 2", 4, 1},
        {lit("Slender2D_process faild!!! ret = -5"), 1, 2},
        {lit("mZoomScale: 1.250000"), 4, 2},
        {"preview face beauty process_time = [0-9]+", 3, 2},
        {lit("DIZPreviewProcess::process X"), 4, 2},
        {"E", 2, 1},
        {"X", 2, 1},
        {lit("DIZPreviewProcess::uninit E"), 2, 1},
        {lit("DIZPreviewProcess::uninit X"), 2, 1},
        {lit("destroy DIZPreviewProcess"), 3, 1},
    };
    // Only lines whose text differs from the full stage are listed. Softening is logged as 0
    // though its strength is set, and the fields for depouch, defolds and AI makeup are gone.
    const std::vector<Row> withoutSoften = {
        {lit("m_versionID: 12, m_isNewVersion: 1, m_front_camera_flag: 1, m_isEnableAI: 1, m_isVideoMode: 0, "
             "m_isStickerMode: 1"), 2, 1},
        {lit("m_beauty_param[1], SkinSoften:0, SkinWhiten:48, HigherNose:50, NarrowNose:51, EnlargeEyes:52, "
             "SlimFace:53, SmallFace:54, CheekBone:55, DragChin:56, Shadow:57, Makeup:58, EyeBrown:59, LipsPink:60, "
             "TeethWhite:61"), 3, 1},
        {lit("m_beauty_param, SkinSoften:0, SkinWhiten:8, HigherNose:0, NarrowNose:0, EnlargeEyes:0, SlimFace:0, "
             "SmallFace:0, CheekBone:0, DragChin:0, Shadow:0, Makeup:0, EyeBrown:0, LipsPink:0, TeethWhite:0"), 3, 1},
        {lit("process pfb_handle: ") + ptr + ", textureIn: 7, textureOut: " + ptr + "--0, ffd_points: " + ptr +
             ", faceNum: 4, gender: " + ptr + ", beauty_param: " + ptr + ", video_flag: 0, sticker_flag: 1", 4, 1},
        {lit("Slender2D_process faild!!!"), 1, 2},
        {lit("DIZPreviewProcessWithoutSoften::process X"), 4, 2},
    };
    // Makes both frames fail so that the failure line can be counted too. The zoom, time and exit
    // lines are still expected twice, so a failing process doesn't cut the frame short.
    g_fake.processResult = -5;
    // Level 0 expects none of the listed lines, since the lowest level in either table is 1.
    for (int level = 0; level <= 4; ++level) {
        // Declared outside the stage's block, so it is still valid when the destructor writes its
        // last lines.
        const configParam_t at{"facebeauty_debug", level, 0};
        for (bool full : {true, false}) {
            SCOPED_TRACE(std::to_string(level) + (full ? " all" : " without soften"));
            // Has to enclose the inner block, as the uninit and destroy lines appear when the
            // stage leaves it.
            LogCapture log;
            {
                std::unique_ptr<DIZPreviewProcess> stage;
                if (full)
                    stage = std::make_unique<DIZPreviewProcess>(&at);
                else
                    stage = std::make_unique<DIZPreviewProcessWithoutSoften>(&at);
                pfbInitParam_t p = initRec(true, 12, 3);
                p.isEnableAI = 1;
                p.isStickerMode = 1;
                p.softenType_flag = {1, 9};
                p.whitenType_flag = {0, 4};
                p.featureFlag = {0, 5};
                stage->init(&p);
                // The previous run left 8 here. The expected line ends its texture part in --0,
                // which also shows that it is logged before the library writes the output.
                textureOut_ = 0;
                previewProcessParam_t f = frameRec(1, 296);
                stage->process(&f);
                // Turns the second frame into one without a face while the other records keep
                // theirs; the first record alone decides. It goes back to 4 below for the next
                // run.
                analyses[0].setFaceNum(0);
                textureOut_ = 0;
                f.pointCount = 300;
                stage->process(&f);
                analyses[0].setFaceNum(4);
                stage->reset();
            }
            const auto lines = log.take();
            // Below its level a line must be absent, not just uncounted, so a line moved to a
            // lower level fails here as well.
            for (const Row& r : full ? all : withoutSoften)
                EXPECT_EQ(fbtest::stageLines(lines, r.pattern), level >= r.level ? r.count : 0) << r.pattern;
        }
    }
    g_fake.processResult = 1;
}

// Takes the init entry out of the table and drives a strategy through it; the next SetUp binds the
// entry again.
TEST_F(FbPreview, UnboundTableMakesNoInstance) {
    g_ai_face_beauty_lib->Slender2D_init = nullptr;
    LogCapture log;
    {
        AllFeaturePreviewProcessStratery strategy(&config);
        faceBeautyParam_init_t init{};
        init.preview = initRec(true, 12, 0);
        strategy.init(&init);
        EXPECT_EQ(strategy.stage()->handle(), nullptr);
        // With no instance, the scale stays at the neutral 1 and not the fake's 1.25.
        EXPECT_FLOAT_EQ(strategy.stage()->zoomScale(), 1.0f);
        faceBeautyParam_process_t rec{};
        rec.preview = frameRec(1, 296);
        strategy.process(&rec);
        // Null records must be harmless at the strategy level: they add neither a second line
        // about the unbound library nor one about the handle, as the counts of 1 below confirm.
        strategy.init(nullptr);
        strategy.process(nullptr);
    }
    const auto lines = log.take();
    EXPECT_EQ(countLogged(lines, "the 2D slender library is not bound"), 1);
    EXPECT_EQ(countLogged(lines, "m_pfb_handle is NULL!!!"), 1);
    EXPECT_EQ(g_fake.processes, 0);
}

}  // namespace
