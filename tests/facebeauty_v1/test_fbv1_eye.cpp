// The eye retouch stage on its stand-in library: which eyes count as open and their boxes, the
// level and record the library gets, the guards, the model and library failures, the blur-edit
// pass and the strategies that carry the stage (and the AI deblemish stage).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <cutils/properties.h>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "facebeauty/v1/AiFaceBeauty/AiDeblemishProcessV1.h"
#include "facebeauty/v1/AiFaceBeauty/BeautyStrategiesV1.h"
#include "facebeauty/v1/AiFaceBeauty/EyeRetouchProcessV1.h"
#include "TraceCounters.h"
#include "fbv1_fixture.h"

namespace {

constexpr const char* kEyeLib = "libTZAlgoCamAiBeautyEyeRetouchCn";
constexpr const char* kEyeFile = "libTZAlgoCamAiBeautyEyeRetouchCn.so";
// The picture size also bounds the expected boxes: an eye whose enlarged bottom edge would fall on
// row 196 is cut at 160.
constexpr int kW = 200, kH = 160;

// An eye of the face's landmarks: corners at left and left + width, lids at top and top + height.
struct Eye {
    // In pixels; right and bottom are left + width and top + height, so 10, 20, 40, 60 spans
    // columns 10 to 50 and rows 20 to 80.
    int left, top, width, height;
};

// k picks the eye: 0 for the left one (points 125 to 148), 24 for the right one (149 to 172). All
// 24 points go to the centre first, then four of them are pulled out to the edges. The order
// matters, since the fill covers those four points too. Each gets just one coordinate changed, so
// the spread of the points is exactly width by height.
void drawEye(FfdFace& f, int k, const Eye& e) {
    for (int j = 125 + k; j < 149 + k; ++j) f.points[j] = {e.left + e.width / 2, e.top + e.height / 2, 0, {}};
    f.points[143 + k].x = e.left;
    f.points[130 + k].x = e.left + e.width;
    f.points[125 + k].y = e.top;
    f.points[137 + k].y = e.top + e.height;
}

// Bench for one eye stage over a 200 x 160 frame. The record handed to the stage holds pointers to
// the fixture's own members, so a test changes result_, command_ or a face in place and the next
// call sees it. Usual order: init() builds and loads the stage, process() retouches, and luma()
// taken before and after shows what changed. getParameters() also works on a stage that was never
// initialised.
class EyeStage : public fbv1test::V1Bench {
protected:
    // The base bench comes first, because the model is written under its device root. Seven of the
    // eight face entries get two open eyes; the last stays zeroed.
    void SetUp() override {
        V1Bench::SetUp();
        lib_ = kEyeLib;
        writeModel();
        // The image describes frame_'s own pixels, which is why luma() shows what the stage
        // writes.
        image_ = fbv1test::imageOf(frame_);
        command_.DIZFbEnable = 1;
        for (int i = 0; i < 7; ++i) {
            drawEye(faces_[i], 0, Eye{10, 20, 40, 60});
            drawEye(faces_[i], 24, Eye{100, 20, 40, 60});
            // Levels run 30, 40, up to 90, a different one for each face, so the level in the
            // library's journal tells whose was used.
            levels_[i].eyeRetouch = 30.0f + 10.0f * i;
        }
        record_.pImgOut = &image_;
        record_.beautyParams = levels_;
        record_.ffdResult = &result_;
        record_.fbCommand = &command_;
        record_.fbConfigParam = &config_;
    }
    // Destroying the stage runs its uninit, so it has to go while the base bench is still
    // standing.
    void TearDown() override {
        stage_.reset();
        V1Bench::TearDown();
    }
    // The text is 15 bytes long; the journal's model_size=15 and the failed allocation's fileSize:
    // 15 come from it.
    void writeModel() const { root_.write(root_.camera("fb_model/eye_retouch_chinese.bin"), "eye model bytes"); }
    // An existing stage is kept, so a second call exercises init on the same object: a retry after
    // a failure, or no work when loaded. Reset stage_ first to start afresh. Version 12 reappears
    // in the journal's init line.
    void init() {
        if (!stage_) stage_.reset(new fbv1::DIZEyeRetouchProcessCnv1(nullptr));
        fbv1::snapshotInitParam_t p{};
        p.versionId = 12;
        stage_->init(&p);
    }
    // A copy of the brightness rows, so a value taken before a call stays unchanged by it.
    std::vector<uint8_t> luma() const { return frame_.lumaRows(); }

    facetest::Frame frame_{kW, kH};
    FfdFace faces_[8] = {};
    // One face by default; a test raises faceNum to bring in the others already drawn.
    FfdResultWithFaceNum result_{1, 0, faces_};
    fbv1::FaceBeautyParam_t levels_[8] = {};
    fbv1::FbImageData image_{};
    fbv1::FbCommand command_{};
    fbv1::FaceBeautyConfigParam_t config_{};
    fbv1::snapshotProcessParam_t record_{};
    std::unique_ptr<fbv1::DIZEyeRetouchProcessCnv1> stage_;
};

// Only face 0's left eye varies; its right eye stays open throughout. An eye counts as open when
// it is at least 50 high and its width to height ratio is at least 0.2. Boxes of open eyes are
// packed, so a closed left eye moves the right eye's box to index 0.
TEST_F(EyeStage, OpenEyesAndTheirBoxes) {
    struct Row {
        Eye left;
        int eyeNum;
        fbv1::RetouchBox_t box0;  // the left eye's when open, else the right eye's
        const char* ratio;        // the left eye's, as logged
    };
    // Box: 0.2 of the landmark spread on each side, truncated, within the picture.
    const fbv1::RetouchBox_t right{92, 8, 148, 92};
    // First row: 0.2 of 40 is 8 and of 60 is 12, giving 10 - 8, 20 - 12, 50 + 8, 80 + 12, or 2, 8,
    // 58, 92. Last row: the left edge 2 - 8 is held at 0 and the bottom 180 + 16 at 160. The
    // logged ratio is width over height, as 40 / 60 = 0.666667.
    for (const Row& r : {Row{{10, 20, 40, 60}, 2, {2, 8, 58, 92}, "0.666667"},     // open
                         Row{{10, 20, 40, 49}, 1, right, "0.816327"},              // too low, whatever its ratio
                         Row{{10, 20, 40, 50}, 2, {2, 10, 58, 80}, "0.800000"},    // 50 high: open
                         Row{{10, 20, 6, 60}, 1, right, "0.100000"},               // ratio 0.1: closed
                         Row{{10, 20, 20, 100}, 2, {6, 0, 34, 140}, "0.200000"},   // ratio 0.2 exactly: open, top clamped
                         Row{{2, 100, 40, 80}, 2, {0, 84, 50, 160}, "0.500000"}}) { // past the left and bottom edges
        drawEye(faces_[0], 0, r.left);
        // A new stage for each row keeps the previous row's boxes out of the result. It needs no
        // init, as the boxes come from landmarks alone.
        fbv1::DIZEyeRetouchProcessCnv1 stage(nullptr);
        log_.take();
        stage.getParameters(&record_);
        lines_ = log_.take();
        const std::string eye = std::to_string(r.left.width) + "x" + std::to_string(r.left.height);
        // The right eye (40 x 60 at 100, 20) is open and logged after the left one.
        const bool likeRight = r.left.width == 40 && r.left.height == 60;
        EXPECT_EQ(fbv1test::exactLines(lines_, "EyeRecouch start left"), 1u);
        // When the left eye has the right one's size both log the same text, so the line is
        // counted twice; otherwise the right eye's line is checked by itself just below.
        EXPECT_EQ(fbv1test::exactLines(lines_, "mEyeInfo eyeOpenWidth" + std::to_string(r.left.width) + ", eyeOpenHeight:" +
                                                   std::to_string(r.left.height) + ", closeEyeRatio:" + r.ratio),
                  likeRight ? 2u : 1u)
            << eye;
        if (!likeRight)
            EXPECT_EQ(fbv1test::exactLines(lines_, "mEyeInfo eyeOpenWidth40, eyeOpenHeight:60, closeEyeRatio:0.666667"), 1u)
                << eye;
        // The bounds in this line are the right eye's bare landmarks, without the added margin,
        // whether or not the left eye was open.
        EXPECT_EQ(fbv1test::exactLines(lines_, "mEyeInfo.eyeNum:" + std::to_string(r.eyeNum) +
                                                   " EyeRetouch minx:100  miny:20  maxx:140 maxy:80 , pointNum:296!"),
                  1u)
            << eye;
        // The right eye's box is the last one: index 1 when both eyes are open, 0 when it is the
        // only one.
        EXPECT_EQ(fbv1test::exactLines(lines_, "mEyeInfo[" + std::to_string(r.eyeNum - 1) +
                                                   "]: [left, top, right, bottom] = [92, 8, 148, 92]"),
                  1u)
            << eye;
        EXPECT_EQ(fbv1test::exactLines(lines_, "DIZEyeRetouchProcessCnv1::getParameters() X"), 1u);
        const fbv1::RetouchEyeInfo_t& info = stage.eyeInfo();
        EXPECT_EQ(info.eyeNum, r.eyeNum) << r.left.width << "x" << r.left.height;
        const fbv1::RetouchBox_t& b = info.boxes[0];
        EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}),
                  (std::vector<int>{r.box0.left, r.box0.top, r.box0.right, r.box0.bottom}))
            << r.left.width << "x" << r.left.height;
    }
}

// The rectangle is drawn by getParameters() itself, so the pixel can be checked without a
// process() call. The lambdas hand the shared check the stage's steps: start, run, look, destroy.
TEST_F(EyeStage, DebugPropertiesLogLevelAndBoxes) {
    // The left eye's box is [2, 8, 58, 92]: its top edge, 8 rows thick, runs through (30, 10).
    expectDebugProperties(
        "vendor.tavro.eyeRetouch.loglevel", 6, "vendor.tavro.EyeRetouch.drawRect", [&] { init(); },
        [&] { stage_->getParameters(&record_); }, [&] { return luma()[10 * kW + 30] == 255; }, [&] { stage_.reset(); });
}

// The shipped model cache is copied to the camera's data folder once, when that has none.
TEST_F(EyeStage, ShippedModelCacheCopiedOnce) {
    StandinRoot::mkdirs(root_.camera("fb_cache/eyeretouch"));
    root_.write(root_.camera("fb_cache/eyeretouch/a.bin"), "shipped");
    const std::string copy = root_.root() + "/data/data/com.tavro.camera/fb_cache/eyeretouch/a.bin";
    // Round 0 must copy the cache. Round 1 changes the shipped file first, so an unwanted second
    // copy would show as "newer" in the text as well as in the log.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) root_.write(root_.camera("fb_cache/eyeretouch/a.bin"), "newer");
        log_.take();
        init();
        EXPECT_EQ(fbv1test::exactLines(lines_ = log_.take(), "copy fb_cache"), round == 0 ? 1u : 0u);
        std::ifstream in(copy);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "shipped");
        // Without this, the next init() would reuse the loaded stage and prove nothing about the
        // copy already on disk.
        stage_.reset();
    }
}

// Faces past the fifth are left out: 5 x 2 eyes less the closed one makes 9. The closed eye is 10
// high, under the 50 needed.
TEST_F(EyeStage, SevenFacesExamineFive) {
    result_.faceNum = 7;
    drawEye(faces_[1], 24, Eye{100, 20, 40, 10});  // face 1's right eye closed
    fbv1::DIZEyeRetouchProcessCnv1 stage(nullptr);
    stage.getParameters(&record_);
    EXPECT_EQ(stage.eyeInfo().eyeNum, 9);
    // Indices 0 and 1 hold face 0, 2 holds face 1's left eye, so 3 is face 2's left eye at column
    // 2. Had the closed eye been kept, 92 would stand here.
    EXPECT_EQ(stage.eyeInfo().boxes[3].left, 2);  // face 2's left eye follows face 1's left one
}

// Follows one stage from load to destruction with two faces, checking the log, the call the
// library receives and each pixel it leaves.
TEST_F(EyeStage, LibraryRetouchesOnlyTheEyesAtTheFirstFacesLevel) {
    result_.faceNum = 2;
    log_.take();
    init();
    ASSERT_TRUE(stage_->loaded());
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZEyeRetouchProcessCnv1::init() E"), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines_, "DIZEyeRetouchProcessCnv1 init time = [0-9]+ ms"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZEyeRetouchProcessCnv1::init() X"), 1u);
    // The model's size and the version given to init() must arrive unchanged at the library, next
    // to the cache and configuration paths.
    EXPECT_EQ(journalCount("eye init model=/odm/etc/camera/fb_model/eye_retouch_chinese.bin model_size=15 "
                       "cache=/data/data/com.tavro.camera/fb_cache/faceretouch-cn soften=0 value=4 version=12 "
                       "json=/odm/etc/camera/AiFace.json"),
              1);
    const std::vector<uint8_t> before = luma();
    // Journal counts start again from this point, so the init call above no longer shows in them.
    mark();
    stage_->process(&record_);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZEyeRetouchProcessCnv1::process() E"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "eyeRetouch inImageData->pixel_format 3, inputImage.format: 5"), 1u);
    // Face 1's level is 40, yet it never reaches the library: a single call covers both faces at
    // face 0's 30.
    EXPECT_EQ(fbv1test::exactLines(lines_, "EyeRetouch level: 30.00"), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines_, "blurEditEnable: 0, srcImg: .+"), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines_, "DIZEyeRetouchProcessCnv1 process time = [0-9]+ ms"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZEyeRetouchProcessCnv1::process() X"), 1u);
    fbv1test::expectLibraryImage(journal(), frame_);
    // Both faces have the same landmarks, hence the repeated pair of boxes: four eyes in one call.
    EXPECT_EQ(journalCount("eyeRetouch level=30 one=1 format=5 orientation=270 planes1=null eyes=4 "
                       "boxes= 2,8,58,92 92,8,148,92 2,8,58,92 92,8,148,92"),
              1);
    const std::vector<uint8_t> after = luma();
    int changed = 0;
    for (int i = 0; i < kW * kH; ++i) {
        const int x = i % kW, y = i / kW;
        // Right and bottom edges are exclusive: column 57 is retouched, column 58 is not.
        const bool inside = y >= 8 && y < 92 && ((x >= 2 && x < 58) || (x >= 92 && x < 148));
        EXPECT_EQ(after[i], inside ? std::min(255, before[i] + 60) : before[i]) << x << "," << y;
        changed += after[i] != before[i] ? 1 : 0;
        // One wrong pixel is enough; going on could print up to 32000 failures.
        if (::testing::Test::HasFailure()) break;
    }
    // Needed because a frame already at 255 inside the boxes would pass the loop without proving
    // that the library did anything.
    EXPECT_GT(changed, 0);
    init();  // loaded: no second model read
    EXPECT_EQ(journalCount("eye init"), 0);
    log_.take();
    // The uninit lines come from the stage's destructor; no test calls uninit by name.
    stage_.reset();
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZEyeRetouchProcessCnv1::uninit() E"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZEyeRetouchProcessCnv1::uninit() X"), 1u);
}

// Each row breaks one condition and expects one log line, no call to the library and an untouched
// frame. The stage is loaded first, so a missing model cannot be the reason for the silence.
TEST_F(EyeStage, GuardsLeaveTheFrameAlone) {
    init();
    const std::vector<uint8_t> before = luma();
    struct Row {
        const char* what;
        // Plain function pointers; the lambdas in the table capture nothing and so convert to
        // them.
        void (*change)(fbv1::snapshotProcessParam_t&, fbv1::FbCommand&, fbv1::FaceBeautyConfigParam_t&,
                       FfdResultWithFaceNum&);
        const char* line;
    };
    for (const Row& r : std::vector<Row>{
             {"group photo",
              [](auto&, auto&, fbv1::FaceBeautyConfigParam_t& c, auto&) { c.isGroupPhoto = 1; },
              "group photo not support eyeretouch, return"},
             {"stage off", [](auto&, fbv1::FbCommand& c, auto&, auto&) { fbv1test::commandWord(c, 8) = 0; }, "DIZFbEnable is 0, return!"},
             {"no face", [](auto&, auto&, auto&, FfdResultWithFaceNum& f) { f.faceNum = 0; }, "faceNum is 0, return"},
             {"no levels", [](fbv1::snapshotProcessParam_t& p, auto&, auto&, auto&) { p.beautyParams = nullptr; },
              "beautyParams is NULL!!!"}}) {
        // Every row works on copies, so one row's change cannot trip the guard of the next.
        fbv1::snapshotProcessParam_t p = record_;
        fbv1::FbCommand c = command_;
        fbv1::FaceBeautyConfigParam_t conf = config_;
        FfdResultWithFaceNum f = result_;
        // The copied record still points at the fixture's members. It has to be turned to the
        // copies before change() runs, or edits to them would never reach the stage.
        p.fbCommand = &c;
        p.fbConfigParam = &conf;
        p.ffdResult = &f;
        r.change(p, c, conf, f);
        mark();
        log_.take();
        stage_->process(&p);
        EXPECT_EQ(journalCount("processImage"), 0) << r.what;
        EXPECT_EQ(logged(r.line), 1) << r.what;
    }
    EXPECT_EQ(luma(), before);
}

// The same stage is pushed through a missing model, an empty one and a failed allocation, then
// succeeds. This shows that a failed init leaves it able to try again. Later parts cover a short
// read and a library that cannot be used.
TEST_F(EyeStage, ModelAndLibraryFailures) {
    // Baseline for the leak checks: each path that opened the model must bring the count back to
    // this number.
    const int files = fbtest::openFiles();
    ::remove(root_.camera("fb_model/eye_retouch_chinese.bin").c_str());
    init();
    EXPECT_FALSE(stage_->loaded());
    EXPECT_EQ(logged("fopen '/odm/etc/camera/fb_model/eye_retouch_chinese.bin' failed!!!"), 1);
    root_.write(root_.camera("fb_model/eye_retouch_chinese.bin"), "");
    init();
    EXPECT_FALSE(stage_->loaded());
    EXPECT_EQ(logged("read file failed! modelPath: /odm/etc/camera/fb_model/eye_retouch_chinese.bin, fileSize: 0"), 1);
    EXPECT_EQ(fbtest::openFiles(), files);  // the empty model is closed
    writeModel();
    // No block for the model: logged with its size, the file closed, no adapter.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    init();
    // The injected fault must be cleared before any further allocation, or it could hit the retry
    // below.
    DIZMemTrace::clearFaults();
    EXPECT_FALSE(stage_->loaded());
    EXPECT_EQ(logged("DIZ_MEM_MALLOC failed! fileSize: 15"), 1);
    EXPECT_EQ(fbtest::openFiles(), files);
    // None of the three failed inits got as far as the library.
    EXPECT_EQ(journalCount("eye init"), 0);
    mark();
    init();  // the next init tries again
    EXPECT_TRUE(stage_->loaded());
    EXPECT_EQ(journalCount("eye init"), 1);
    stage_.reset();
    EXPECT_EQ(fbtest::openFiles(), files);  // and a model read whole is closed too
    // A model that reads short is logged and handed over as read.
    if (const std::string source = fbv1test::shortReadSource(); !source.empty()) {
        // The model path becomes a link to a file that reads short. Removing it afterwards deletes
        // the link, not its target, and writeModel() puts the ordinary model back. Where there is
        // no such file, this part is skipped.
        const std::string model = root_.camera("fb_model/eye_retouch_chinese.bin");
        ::remove(model.c_str());
        ASSERT_EQ(::symlink(source.c_str(), model.c_str()), 0);
        log_.take();
        init();
        // A short read does not fail the load, unlike an empty file or a missing block.
        EXPECT_TRUE(stage_->loaded());
        EXPECT_EQ(logged("fread failed! length : 4096"), 1);
        stage_.reset();
        ::remove(model.c_str());
        writeModel();
    }

    // A library without its table, then none at all (each on a device root of its own, so the
    // library is opened afresh): every capture logs its failure, frame kept.
    const std::vector<uint8_t> before = luma();
    // The dash stands for no library file at all; the other name is a variant that lacks its
    // table.
    for (const char* variant : {"eyeretouch-noapi", "-"}) {
        {
            fbtest::FbRoot other;
            // The new root starts without the model, and a missing one would end init before the
            // library is tried.
            other.write(other.camera("fb_model/eye_retouch_chinese.bin"), "eye model bytes");
            if (std::string(variant) == "-")
                other.removeLib(kEyeFile);
            else
                other.useVariant(variant, kEyeFile);
            log_.take();
            init();
            // loaded() is still true, because it does not depend on the library's table. That is
            // why process() goes on to try and logs its own failure.
            EXPECT_TRUE(stage_->loaded()) << variant;
            EXPECT_EQ(fbv1test::matchingLines(lines_ = log_.take(), "\\[ERROR\\]\\[ .* \\] .+: [0-9]+  .+\\(\\)  loadAlgoAPI "
                                                                    "failed! ret = -?[0-9]+"),
                      1u)
                << variant;
            // Twice, to show that the failure is reported on every capture and not only on the
            // first.
            for (int i = 0; i < 2; ++i) {
                stage_->process(&record_);
                EXPECT_EQ(logged("processImagef failed! ret = "), 1) << variant;
            }
            // The stage goes before the root it was loaded from is destroyed at the end of the
            // block.
            stage_.reset();
        }
        // Points the device root back at the fixture's own, since the temporary one no longer
        // exists.
        dizfs::setDeviceRoot(root_.root());
    }
    EXPECT_EQ(luma(), before);
}

TEST_F(EyeStage, InitFailureAndBlurEditPass) {
    // The library is told to fail with 3, but the logged status is 1: the caller sees the
    // adapter's code, not the library's.
    root_.writeControl(kEyeLib, "{\"fail_init\": 3}");
    init();
    EXPECT_EQ(fbv1test::matchingLines(lines_ = log_.take(), "\\[ERROR\\]\\[ .* \\] .+: [0-9]+  .+\\(\\)  initAlgo failed! "
                                                            "ret = 1"),
              1u);  // the adapter's status
    root_.removeControl(kEyeLib);
    // A new stage is built so that the second half starts from a clean init with the control file
    // gone.
    stage_.reset();
    init();
    facetest::FaceRequest src(1, kW, kH, DIZ_FMT_NV21);
    void* srcBuffer = src.get()->dizInputBuff[0].imageBuffer;
    record_.srcImg = srcBuffer;
    record_.blurEditEnable = 1;
    mark();
    stage_->process(&record_);
    // One call for the output image and one for the source image, both at face 0's level.
    EXPECT_EQ(journalCount("eyeRetouch level=30"), 2);
    // Zero means that the stage released each lock it took on the source buffer.
    EXPECT_EQ(DizHostBuffers::lockCount(srcBuffer), 0);
    // A source image that cannot be locked: only the main call.
    DizHostBuffers::failNthLock(1);
    mark();
    stage_->process(&record_);
    DizHostBuffers::clearLockFaults();
    // The failed lock costs only the extra pass; the output image is still retouched.
    EXPECT_EQ(journalCount("eyeRetouch level="), 1);
    EXPECT_EQ(logged("no blur-edit pass"), 1);
}

// The parallel strategy's init and process, each in its trace section around its stages' own.
TEST_F(EyeStage, ParallelStrategyTraceSections) {
    android::DIZParamsHolder params;
    // The value is 2 to the 28th; with it, strategy 17 carries the eye stage, whose sections are
    // expected below.
    params.setValue("facebeauty_feature_flag_value", "268435456");
    configParam_t config{"fb", 1, 0};
    fbv1::ProcessFactoryV1 factory(&config, 17, &params);
    fbv1::faceBeautyParam_init_t init{};
    init.snapshot_init_param.versionId = 12;
    fbv1::faceBeautyParam_process_t process{};
    process.snapshotProcessParam = record_;
    process.snapshotProcessParam.parallelStrategy = 1;
    // Splits the comma-separated record into section names and drops the entries that are only a
    // closing parenthesis. The added comma flushes the last name: "a,b,),)" gives a, b.
    auto named = [](const std::string& sections) {
        std::vector<std::string> out;
        std::string item;
        for (char c : sections + ",") {
            if (c != ',') {
                item += c;
                continue;
            }
            if (item != ")") out.push_back(item);
            item.clear();
        }
        return out;
    };
    // Keeps only the wanted names, in the order met, and compares the whole list. Other sections
    // may come in between, but a missing, repeated or swapped one fails.
    auto order = [](const std::vector<std::string>& all, std::vector<std::string> wanted) {
        std::vector<std::string> seen;
        for (const std::string& n : all)
            if (std::find(wanted.begin(), wanted.end(), n) != wanted.end()) seen.push_back(n);
        return seen == wanted;
    };
    g_dizInterfaceLogInfo.traceSwitch = 1;
    std::vector<std::string> inits, processes;
    {
        // Each call gets its own counter, so sections opened by init cannot appear among those of
        // process.
        TraceCounters trace;
        factory.init(&init);
        inits = named(trace.sections());
    }
    {
        TraceCounters trace;
        factory.process(&process);
        processes = named(trace.sections());
    }
    // The switch is global, so it is turned off again before any check can leave the test early.
    g_dizInterfaceLogInfo.traceSwitch = 0;
    ASSERT_FALSE(inits.empty());
    EXPECT_EQ(inits.front(), "DIZParallelProcessStrateryV1::init");
    EXPECT_TRUE(order(inits, {"DIZParallelProcessStrateryV1::init", "mAiDeblemish::init", "mEyeRetouch::init",
                              "mDIZBeauty::init"}))
        << ::testing::PrintToString(inits);
    ASSERT_FALSE(processes.empty());
    EXPECT_EQ(processes.front(), "DIZParallelProcessStrateryV1::process");
    EXPECT_TRUE(order(processes, {"DIZParallelProcessStrateryV1::process", "mAiDeblemish::process",
                                  "mEyeRetouch::process", "mDIZBeauty::process"}))
        << ::testing::PrintToString(processes);
    // Without the image: refused before any stage.
    process.snapshotProcessParam.pImgOut = nullptr;
    log_.take();
    factory.process(&process);
    // Under the tag of the configuration the strategy was built with.
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::matchingLines(lines_, "\\[ERROR\\]\\[ fb \\] .*  fbCommand or pImgOut is NULL!!!"), 1u);
}

// The strategies' dumps: the soften-whiten one writes its input and output whatever the beauty
// stage number; the complete-feature one adds the output as the hardware buffer holds it; the
// other-app one writes its input and output in its own folder, nothing more. None of them opens
// the parallel strategy's whole-call trace sections.
TEST_F(EyeStage, StrategyDumpsByStrategy) {
    // The last three numbers are how many files of each kind a single process() call must leave in
    // the folder.
    struct Row {
        int mode;
        const char* folder;
        int in, out, outhw;
    };
    facetest::FaceRequest req(1, kW, kH);
    void* buffer = req.get()->dizInputBuff[0].imageBuffer;
    for (const Row& r : {Row{3, "/data/vendor/camera_dump/fbdump", 1, 1, 0}, Row{12, "/data/vendor/camera_dump/fbdump", 1, 1, 1},
                         Row{16, "/data/vendor/camera_dump", 1, 1, 0}}) {
        SCOPED_TRACE(r.mode);
        const std::string folder = root_.root() + r.folder;
        // Clears the previous strategy's files, as two of the rows share a folder and the counts
        // are exact.
        std::filesystem::remove_all(root_.root() + "/data/vendor/camera_dump");
        StandinRoot::mkdirs(folder);
        configParam_t config{"fb", 1, 0};
        fbv1::ProcessFactoryV1 factory(&config, r.mode, nullptr);
        fbv1::faceBeautyParam_init_t init{};
        init.snapshot_init_param.versionId = 12;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        std::string sections;
        {
            TraceCounters trace;
            factory.init(&init);
            sections = trace.sections();
        }
        DizBufferPlanes held;
        ASSERT_EQ(camDizBufferLockPlanes(buffer, &held, 51, -1), 0);  // the caller's lock
        // Rebuilt for every row: the pixels come from frame_, while the handle gives the stage the
        // hardware buffer that the third kind of dump reads.
        image_ = fbv1test::imageOf(frame_);
        image_.bufferHandle = buffer;
        command_.fbdump = 1;
        fbv1::faceBeautyParam_process_t process{};
        process.snapshotProcessParam = record_;
        process.snapshotProcessParam.parallelStrategy = 1;  // the input-only number of the parallel strategy
        {
            TraceCounters trace;
            factory.process(&process);
            sections += trace.sections();
        }
        g_dizInterfaceLogInfo.traceSwitch = 0;
        EXPECT_EQ(sections.find("DIZParallelProcessStrateryV1"), std::string::npos) << sections;
        // Succeeds only if processing left the caller's lock in place.
        EXPECT_EQ(camDizBufferUnlock(buffer), 0);
        int in = 0, out = 0, outhw = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            // Compares the end of the name, so a file ending in _all-snap-outhw.yuv is not also
            // counted as _all-snap-out.yuv.
            auto ends = [&](const std::string& tail) {
                return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
            };
            in += ends("_all-snap-in.yuv");
            out += ends("_all-snap-out.yuv");
            outhw += ends("_all-snap-outhw.yuv");
        }
        EXPECT_EQ(in, r.in);
        EXPECT_EQ(out, r.out);
        EXPECT_EQ(outhw, r.outhw);
    }
    std::filesystem::remove_all(root_.root() + "/data/vendor/camera_dump");
}

TEST(FbV1EyeStrategies, WhichStrategiesCarryTheStage) {
    struct Row {
        int mode;
        const char* featureValue;
        bool eye, deblemish;
        bool holder = true;  // false: a request without a holder, read as one without the keys
    };
    // Strategy 17 decides by the feature value: 268435456 carries the eye stage, 1 does not, and
    // an absent key or holder counts as carrying it. The default 2147483647 includes 268435456 in
    // its bits; 1 does not.
    for (const Row& r : {Row{18, nullptr, true, true}, Row{14, nullptr, false, true}, Row{12, nullptr, false, false},
                         Row{17, "268435456", true, true}, Row{17, "1", false, true}, Row{17, nullptr, true, true},
                         Row{17, nullptr, true, true, false}}) {
        android::DIZParamsHolder params;
        if (r.featureValue != nullptr) params.setValue("facebeauty_feature_flag_value", r.featureValue);
        configParam_t config{"fb", 1, 0};
        fbv1::ProcessFactoryV1 factory(&config, r.mode, r.holder ? &params : nullptr);
        const fbv1::StrategyStages s = factory.stages();
        // The cast gives null for an absent stage as well as for one of another type, so both read
        // as not carried.
        EXPECT_EQ(dynamic_cast<fbv1::DIZEyeRetouchProcessCnv1*>(s.eyeRetouch) != nullptr, r.eye) << r.mode;
        EXPECT_EQ(dynamic_cast<fbv1::DIZAiDeblemishProcessCnV1*>(s.aiDeblemish) != nullptr, r.deblemish) << r.mode;
        // The early preparation reaches the AI deblemish stage where there is one.
        LogMasksOn masks;
        LogCapture log;
        factory.preProcess();
        EXPECT_EQ(fbv1test::exactLines(log.take(), "DIZAiDeblemishProcessCnV1::preProcess() E"), r.deblemish ? 1u : 0u)
            << r.mode;
    }
    // Without a holder the pair is logged as the keys' defaults.
    LogMasksOn masks;
    // Capture starts before the factory is built, since the pair is logged during construction.
    LogCapture log;
    configParam_t config{"fb", 1, 0};
    fbv1::ProcessFactoryV1 factory(&config, 17, nullptr);
    EXPECT_EQ(fbv1test::exactLines(log.take(), "featureFlagEnable: 1, featureFlagValue: 2147483647"), 1u);
}

}  // namespace
