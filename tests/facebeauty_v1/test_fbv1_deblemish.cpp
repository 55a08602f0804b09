// The AI deblemish stage on the retouch stand-in: which models an init reads, the levels and face
// boxes (with the neck extension), the library call and its record, the guards and the blur-edit
// pass.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <cutils/properties.h>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "SceneDump.h"
#include "facebeauty/v1/AiFaceBeauty/AiDeblemishProcessV1.h"
#include "fbv1_face.h"
#include "fbv1_fixture.h"

namespace {

// The same name serves lib_ in SetUp and the control files with which later tests make the library
// fail, so both must stay tied to this constant.
constexpr const char* kRetouchLib = "libTZAlgoCamAiBeautyFaceRetouchCn";
// Boxes are clamped to this size. luma() is indexed as y * kW + x, so it has to deliver rows
// without the stride's padding.
constexpr int kW = 96, kH = 64;
// The order matters: the tables below name a model by its index here. Index 0 is needed by every
// init, 1 by soften type 4, 2 when the feature value has bit 4 set, 3 when it has bit 2 set.
constexpr const char* kModels[] = {"face_retouch_chinese.bin", "face_retouch_chinese_aisoften.bin",
                                   "face_faceshadow_chinese.bin", "face_facewarp_chinese.bin"};

// Bench with two faces side by side in one small frame. record_ holds pointers to the other
// members, so a test changes a level, a face or the command in place and the next getParameters()
// or process() sees it without refilling the record.
class DeblemishStage : public fbv1test::V1Bench {
protected:
    void SetUp() override {
        V1Bench::SetUp();
        lib_ = kRetouchLib;
        for (const char* m : kModels) writeModel(m);
        frame_.face(10, 10, 40, 40);
        // The x offsets are 0, 7, 14 or 21 and the y offsets run from 0 to 27, so face 0 spans
        // columns 10 to 31 and rows 10 to 37. A margin of a sixteenth of the span (21 / 16 and 27
        // / 16) gives 8.69, 8.31, 32.31 and 38.69, cut to the box [8, 8, 32, 38]. Face 1 lies 42
        // columns further right: [50, 8, 74, 38].
        for (int i = 0; i < 2; ++i) {
            const int l = 10 + 42 * i;
            for (int k = 0; k < kFaceLandmarkSlots; ++k) {
                faces_[i].points[k].x = l + (k * 7) % 28;
                faces_[i].points[k].y = 10 + (k * 13) % 28;
            }
            faces_[i].points[18] = {l + 15, 11, 0, {}};  // chin point near the top corners
            // Soften levels are multiplied by 4 as a percentage, so 20 becomes 0.80. A slim-face
            // level above 0 is what lets the face-warp level of 80 through as 0.80.
            levels_[i].skinSoften = 20;
            levels_[i].slimFace = 10;
            levels_[i].aiFaceWarp = 80;
        }
        image_ = fbv1test::imageOf(frame_);
        // Set here so that process() runs by default; the guard test switches stages off through
        // the words of this same structure.
        command_.DIZFbEnable = 1;
        record_.pImgOut = &image_;
        record_.beautyParams = levels_;
        record_.ffdResult = &result_;
        record_.faceInfoAnalyse = analyses_;
        record_.fbCommand = &command_;
        record_.fbConfigParam = &config_;
        // Version 1 is the record with one level and up to four boxes; tests that need version 2
        // or 3 overwrite this field before process().
        record_.aiDeblemishSDKVersion = 1;
    }
    void TearDown() override {
        // The stage is released while the bench is still up, because its destructor logs and gives
        // back library memory that the bench keeps account of.
        stage_.reset();
        V1Bench::TearDown();
    }
    // The five bytes of "model" are counted on later: the kept model configuration must show a
    // size of 5 for a model that was read.
    void writeModel(const char* file) const { root_.write(root_.camera(std::string("fb_model/") + file), "model"); }
    // Creates the stage on first use and reuses it afterwards, so a second call after a failed
    // init tests the retry on the same object. A test that wants a fresh stage resets stage_
    // first.
    void init(int function = 1, int softenType = 0, bool functionFlag = true) {
        if (!stage_) stage_.reset(new fbv1::DIZAiDeblemishProcessCnV1(nullptr));
        // Zeroed, so the ratio flag stays off with value 0; the levels are then still multiplied
        // by 4, as the group photo's log line shows.
        fbv1::snapshotInitParam_t p{};
        p.versionId = 12;
        p.aiDeblemishFunction_flag = {functionFlag ? 1 : 0, function};
        p.softenType_flag = {1, softenType};
        stage_->init(&p);
    }
    std::vector<uint8_t> luma() const { return frame_.lumaRows(); }
    // Rewrites face i's analysis with this gender score. Scores up to 50 keep the face-warp level
    // and 51 drops it to 0.
    void gender(int i, int score) {
        fbv1test::Face f;
        f.attr.gender = score;
        f.analyse(analyses_[i]);
    }

    facetest::Frame frame_{kW, kH};
    // More slots than the two faces in use, so tests can raise faceNum to 6 or 12 without moving
    // the arrays that record_ points at. Slots from 2 on start zeroed, levels included.
    FfdFace faces_[31] = {};
    FfdResultWithFaceNum result_{2, 0, faces_};
    fbv1::FaceBeautyParam_t levels_[31] = {};
    fbv1::FaceInfoAnalyseV1 analyses_[31];
    fbv1::FbImageData image_{};
    fbv1::FbCommand command_{};
    fbv1::FaceBeautyConfigParam_t config_{};
    fbv1::snapshotProcessParam_t record_{};
    // Empty until init(); declared last, so it would also be destroyed before the data its record
    // points at.
    std::unique_ptr<fbv1::DIZAiDeblemishProcessCnV1> stage_;
};

TEST_F(DeblemishStage, FeatureValueAndSoftenTypeChooseTheModels) {
    struct Row {
        int function, softenType;
        // An init may still succeed with a model missing, as long as its feature value and soften
        // type do not ask for that model.
        int missing;  // index in kModels of the model taken away, -1 none
        bool loaded;
        // Expected number of "don't use" lines. A failed init can have 0 here even for a feature
        // that is off, because it ended before reaching that model.
        int noWarpLine, noShadowLine;
    };
    // The rows also pin the reading order: retouch model, then face shadow, then face warp. With
    // value 5 and no shadow model, init ends before it can log that warp is not used; with value 3
    // and no warp model, the shadow line is already out.
    for (const Row& r : {Row{1, 0, 3, true, 1, 1}, Row{1, 0, 2, true, 1, 1}, Row{3, 0, 2, true, 0, 1},
                         Row{3, 0, 3, false, 0, 1}, Row{5, 0, 3, true, 1, 0}, Row{5, 0, 2, false, 0, 0},
                         Row{7, 0, -1, true, 0, 0}, Row{1, 0, 1, true, 1, 1}, Row{1, 4, 1, false, 0, 0},
                         Row{1, 0, 0, false, 0, 0}}) {
        if (r.missing >= 0) ::remove(root_.camera(std::string("fb_model/") + kModels[r.missing]).c_str());
        // Drops what came before, including the previous row's teardown, so the counts below
        // belong to this init alone.
        log_.take();
        init(r.function, r.softenType);
        lines_ = log_.take();
        EXPECT_EQ(stage_->loaded(), r.loaded) << r.function << " " << r.missing;
        const std::string function = "aiDeblemishFunction : " + std::to_string(r.function);
        EXPECT_EQ(fbv1test::exactLines(lines_, function + ", so don't use face warp!"), r.noWarpLine)
            << r.function << " " << r.missing;
        EXPECT_EQ(fbv1test::exactLines(lines_, function + ", so don't use face shadow!"), r.noShadowLine)
            << r.function << " " << r.missing;
        EXPECT_EQ(fbv1test::exactLines(lines_, "DIZAiDeblemishProcessCnV1::init() E"), 1u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "aiDeblemishRatio_flag enable: 0, value: 0"), 1u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "aiDeblemishFunction_flag enable: 1, value: " + std::to_string(r.function)),
                  1u);
        // The time line and the exit line stand at the end of a successful init; a failing one
        // returns early and must log neither.
        EXPECT_EQ(fbv1test::matchingLines(lines_, "DIZAiDeblemishProcessCnV1 init time = [0-9]+ ms"), r.loaded ? 1u : 0u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "DIZAiDeblemishProcessCnV1::init() X"), r.loaded ? 1u : 0u);
        if (!r.loaded) {
            // The message carries the device path, not the place under the test's root where the
            // file was removed. A count of 1 also shows that init gave up at the first model it
            // could not open.
            EXPECT_EQ(fbtest::countLogged(lines_, std::string("fopen '/odm/etc/camera/fb_model/") + kModels[r.missing] +
                                                      "' failed!!!"),
                      1);
            // Put back before the retry, and it also leaves all four models in place for the next
            // row.
            writeModel(kModels[r.missing]);
            init(r.function, r.softenType);  // the next init tries again
            EXPECT_TRUE(stage_->loaded()) << r.function;
        } else if (r.missing >= 0) {
            // This row loaded without the model, but the next one may need it.
            writeModel(kModels[r.missing]);
        }
        log_.take();
        // Resetting inside the loop gives each row a new stage; the log was emptied just before,
        // so the uninit lines counted are the destructor's.
        stage_.reset();
        lines_ = log_.take();
        EXPECT_EQ(fbv1test::exactLines(lines_, "DIZAiDeblemishProcessCnV1::uninit() E"), 1u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "DIZAiDeblemishProcessCnV1::uninit() X"), 1u);
        // The destructor's entry and exit lines at info level, around the release.
        const std::vector<std::string> teardown = {"DIZAiDeblemishProcessCnV1::~DIZAiDeblemishProcessCnV1() E",
                                                   "DIZAiDeblemishProcessCnV1::uninit() E",
                                                   "DIZAiDeblemishProcessCnV1::uninit() X",
                                                   "DIZAiDeblemishProcessCnV1::~DIZAiDeblemishProcessCnV1() X"};
        // Comparing whole vectors checks the order and that no other info line with this prefix
        // slips in between.
        EXPECT_EQ(bodiesAt(lines_, "INFO", "DIZAiDeblemishProcessCnV1::"), teardown);
    }
    // The feature flag left off: the value 1 reads neither the face-warp nor the face-shadow model.
    log_.take();
    // Passes 7, which would ask for both extra models, to show that with the flag off the value is
    // ignored and 1 is used.
    init(7, 0, false);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "aiDeblemishFunction : 1, so don't use face warp!"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "aiDeblemishFunction : 1, so don't use face shadow!"), 1u);
    // An explicit uninit followed by the destructor: the second release finds nothing left to
    // free, and the allocation count must come out at 0.
    stage_->uninit();  // releases the library and forgets it
    EXPECT_FALSE(stage_->loaded());
    stage_.reset();
    EXPECT_EQ(ownAllocations(), 0u);
}

TEST_F(DeblemishStage, ModelThatReadsShortEndsInit) {
    // Gives a file whose reported size is larger than what a read returns. Not every host has one,
    // hence the skip.
    const std::string source = fbv1test::shortReadSource();
    if (source.empty()) GTEST_SKIP() << "no file here reads shorter than its size";
    struct Row {
        int function, softenType;
        int model;  // index in kModels of the model that reads short
        // The three kinds of model report a short read under different variable names, so the line
        // tells which read failed.
        const char* line;
    };
    for (const Row& r : {Row{1, 0, 0, "fread failed! length : 4096"}, Row{1, 4, 1, "fread failed! length : 4096"},
                         Row{5, 0, 2, "fread failed! lengthShadow : 4096"},
                         Row{3, 0, 3, "fread failed! lengthFW : 4096"}}) {
        SCOPED_TRACE(kModels[r.model]);
        // The old file is removed first because symlink() fails on an existing path. Through the
        // link fopen succeeds, so init can be stopped only by comparing the bytes read with the
        // size.
        const std::string model = root_.camera(std::string("fb_model/") + kModels[r.model]);
        ::remove(model.c_str());
        ASSERT_EQ(::symlink(source.c_str(), model.c_str()), 0);
        log_.take();
        init(r.function, r.softenType);
        lines_ = log_.take();
        EXPECT_FALSE(stage_->loaded());
        EXPECT_EQ(fbtest::countLogged(lines_, r.line), 1);
        // The stage object still exists here, yet the count is 0: models read before the short
        // one, such as the retouch model in the row with value 5, must be freed too.
        EXPECT_EQ(ownAllocations(), 0u);  // every block read is released
        ::remove(model.c_str());
        // Written after the link is gone; a write through the link would go to the source file
        // instead of the model path.
        writeModel(kModels[r.model]);
        init(r.function, r.softenType);  // the next init tries again
        EXPECT_TRUE(stage_->loaded());
        stage_.reset();
    }
}

// Calls getParameters() directly, without process(), and reads back the level, the face-warp
// levels and the boxes it derived from the record.
TEST_F(DeblemishStage, LevelsAndBoxes) {
    struct Row {
        int function;
        float soften, slim;
        int gender;
        float level, warp;
        fbv1::RetouchBox_t box0;
    };
    // Soften 20 gives 0.8, while 30 would give 1.2 and is capped at 1.0. Face 1 stays at 20, so
    // the capture's level is the highest of the faces. Warp is 0 when slim face is 0 or the gender
    // score passes 50.
    for (const Row& r : {Row{1, 20, 10, 0, 0.8f, 0.8f, {8, 8, 32, 38}}, Row{1, 30, 0, 0, 1.0f, 0.0f, {8, 8, 32, 38}},
                         Row{1, 20, 10, 50, 0.8f, 0.8f, {8, 8, 32, 38}}, Row{1, 20, 10, 51, 0.8f, 0.0f, {8, 8, 32, 38}},
                         Row{2, 20, 10, 0, 0.8f, 0.8f, {8, 0, 32, 38}},
                         Row{3, 20, 10, 0, 0.8f, 0.8f, {8, 0, 32, 38}}}) {  // grown toward the top corners
        levels_[0].skinSoften = r.soften;
        levels_[0].slimFace = r.slim;
        // Set for every row, 0 included, so the score of 51 does not carry over into the rows
        // after it.
        gender(0, r.gender);
        init(r.function);
        log_.take();
        stage_->getParameters(&record_);
        lines_ = log_.take();
        EXPECT_FLOAT_EQ(stage_->level(), r.level) << r.soften;
        // The neck extension logs its factor for each face.
        EXPECT_EQ(fbv1test::exactLines(lines_, "face rect scale (down): 1.250000"), r.function >= 2 ? 2u : 0u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "mFaceInfo[0]: [left, top, right, bottom] = [" +
                                                   std::to_string(r.box0.left) + ", " + std::to_string(r.box0.top) +
                                                   ", " + std::to_string(r.box0.right) + ", " +
                                                   std::to_string(r.box0.bottom) + "]"),
                  1u);
        EXPECT_FLOAT_EQ(stage_->levelFW()[0], r.warp) << r.slim;
        // Each face takes four floats in this array, so index 4 is the first value of face 1. Its
        // levels are not touched by the rows and must not follow face 0's.
        EXPECT_FLOAT_EQ(stage_->levelFW()[4], 0.8f);  // face 1's
        const fbv1::RetouchFaceInfo_t& info = stage_->faceInfo();
        EXPECT_EQ(info.faceNum, 2);
        EXPECT_EQ((std::vector<int>{info.boxes[0].left, info.boxes[0].top, info.boxes[0].right, info.boxes[0].bottom}),
                  (std::vector<int>{r.box0.left, r.box0.top, r.box0.right, r.box0.bottom}))
            << r.function;
        stage_.reset();
    }
    // Six faces: the face record counts five and holds four boxes.
    for (int i = 2; i < 6; ++i) faces_[i] = faces_[i % 2];
    // The count is capped at 5 although six faces are given; the box array is not read here past
    // what the record holds.
    result_.faceNum = 6;
    init();
    stage_->getParameters(&record_);
    EXPECT_EQ(stage_->faceInfo().faceNum, 5);
    // Boxes past the image's left and right edges are clamped to 0 and the width.
    result_.faceNum = 2;
    // Face 0 now spans columns 0 to 21 and face 1 columns 75 to 96. With the margin of 21 / 16 the
    // edges would be -1.31 and 97.31, so one box is clamped on the left and the other on the
    // right, while their inner edges stay at 22 and 73.
    for (int k = 0; k < kFaceLandmarkSlots; ++k) {
        faces_[0].points[k].x -= 10;
        faces_[1].points[k].x += 23;
    }
    log_.take();
    stage_->getParameters(&record_);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "mFaceInfo[0]: [left, top, right, bottom] = [0, 8, 22, 38]"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "mFaceInfo[1]: [left, top, right, bottom] = [73, 8, 96, 38]"), 1u);
    // Landmark 0 counts too: alone at row 4 it sets the top (4 - 33 / 16) and the height.
    faces_[0].points[0].y = 4;
    log_.take();
    stage_->getParameters(&record_);
    lines_ = log_.take();
    // Rows 4 to 37 make a height of 33, so the margin is 2.06: the top is 1.94, cut to 1, and the
    // bottom 39.06, cut to 39. Both edges move although a single landmark did.
    EXPECT_EQ(fbv1test::exactLines(lines_, "mFaceInfo[0]: [left, top, right, bottom] = [0, 1, 22, 39]"), 1u);
    stage_.reset();
    // Landmark 18 far out (right, above): its two nearest corners are diagonal, so the neck step
    // logs its error and keeps the box, here the whole image.
    faces_[0].points[18].x = INT32_MAX;
    // The vertical span, from INT32_MIN to 37, does not fit in an int, and a sixteenth of it
    // reaches past every edge. Clamping must still turn that into the full 96 x 64 image.
    faces_[0].points[18].y = INT32_MIN;
    init(2);
    log_.take();
    stage_->getParameters(&record_);
    lines_ = log_.take();
    // One match for two faces: the error belongs to face 0, and face 1 is still extended as usual.
    EXPECT_EQ(fbv1test::matchingLines(lines_, "\\[ERROR\\]\\[ .* \\] .*: [0-9]+  .*\\(\\)  fail to contain neck"), 1u);
    EXPECT_EQ(fbtest::countLogged(lines_, "fail to contain neck", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(fbv1test::exactLines(lines_, "mFaceInfo[0]: [left, top, right, bottom] = [0, 0, " + std::to_string(kW) +
                                               ", " + std::to_string(kH) + "]"),
              1u);
}

TEST_F(DeblemishStage, DebugPropertiesLogLevelAndBoxes) {
    // Face 0's box is [8, 8, 32, 38]: its top edge, 8 rows thick, runs through (20, 9).
    // A drawRect value of 0 draws nothing.
    property_set("vendor.tavro.aideblemish.drawRect", "0");
    // The debug properties are tried with this global flag on; it and the property outlive the
    // test, so both are put back straight after the call.
    g_PropEnableFlag = true;
    init();
    stage_->getParameters(&record_);
    g_PropEnableFlag = false;
    property_set("vendor.tavro.aideblemish.drawRect", "");
    // Column 20 of row 9 lies within the top edge of face 0's box, and a drawn edge has luma 255
    // there.
    EXPECT_NE(luma()[9 * kW + 20], 255);
    stage_.reset();
    // The stage's steps are passed as callbacks, starting from an empty stage_, so the helper can
    // run init, the parameter step and the release under property values of its own choosing.
    expectDebugProperties(
        "vendor.tavro.aideblemish.loglevel", 5, "vendor.tavro.aideblemish.drawRect", [&] { init(); },
        [&] { stage_->getParameters(&record_); }, [&] { return luma()[9 * kW + 20] == 255; }, [&] { stage_.reset(); });
}

TEST_F(DeblemishStage, LibraryRetouchesInsideTheFacesOnly) {
    init();
    const std::vector<uint8_t> before = luma();
    // journalCount() below counts the library calls made since this mark.
    mark();
    log_.take();
    stage_->process(&record_);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZAiDeblemishProcessCnV1::process() E"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "faceRetouch inImageData->pixel_format 3, inputImage.format: 5"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "AiDeblemish level: 0.80"), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines_, "DIZAiDeblemishProcessCnV1 process time = [0-9]+ ms"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZAiDeblemishProcessCnV1::process() X"), 1u);
    fbv1test::expectLibraryImage(journal(), frame_);
    // The first record version has room for four boxes; the third is printed as zeros because the
    // frame has two faces.
    EXPECT_EQ(journalCount("retouch level=80% format=5 orientation=270 rects= 8,8,32,38 50,8,74,38 0,0,0,0"), 1);
    const std::vector<uint8_t> after = luma();
    int changed = 0;
    // Turns the index in the packed rows back into a column and a row. Boxes exclude their right
    // and bottom edges, so row 38 and columns 32 and 74 must be unchanged.
    for (int i = 0; i < kW * kH; ++i) {
        if (after[i] == before[i]) continue;
        const int x = i % kW, y = i / kW;
        EXPECT_TRUE(y >= 8 && y < 38 && ((x >= 8 && x < 32) || (x >= 50 && x < 74))) << x << "," << y;
        ++changed;
    }
    // Without this the loop would also pass if the library had changed nothing at all.
    EXPECT_GT(changed, 0);
    // Another record version: the library gets none and leaves the frame.
    record_.aiDeblemishSDKVersion = 3;
    mark();
    const std::vector<uint8_t> kept = luma();
    stage_->process(&record_);
    // The library is still called once, but without a record it logs no retouch and must leave
    // every luma byte as it was.
    EXPECT_EQ(journalCount("processImage"), 1);
    EXPECT_EQ(journalCount("retouch level"), 0);
    EXPECT_EQ(luma(), kept);
}

// The stage dump switch at 1 writes the image before and after the library call, tagged "AI".
TEST_F(DeblemishStage, ImageDumpsAroundTheCall) {
    init();
    command_.dumpEnable = 1;
    command_.fbdump = 1;
    // The time string becomes part of the dump's file name, so a fixed "T7" makes the name
    // predictable.
    std::snprintf(command_.currentTime, sizeof(command_.currentTime), "%s", "T7");
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "fbdump/");
    StandinRoot::mkdirs(folder);
    // The name holds the size, then stride x scanline, the orientation 270 and the tag. Stride and
    // scanline are taken from image_ because they can exceed 96 and 64.
    const std::string head = folder + "IMGT7_" + std::to_string(kW) + "x" + std::to_string(kH) + "_" +
                             std::to_string(image_.stride) + "x" + std::to_string(image_.scanline) + "_270_AI-snap-";
    stage_->process(&record_);
    for (const char* tail : {"in.yuv", "out.yuv"}) {
        struct stat st{};
        EXPECT_EQ(::stat((head + tail).c_str(), &st), 0) << head + tail;
        ::remove((head + tail).c_str());
    }
}

TEST_F(DeblemishStage, GuardsAndBlurEditPass) {
    init();
    const std::vector<uint8_t> before = luma();
    fbv1test::commandWord(command_, 8) = 0;  // the stage switch
    // Covers three refused calls in a row: the switch off, no faces, and a count of 2 with no
    // array. Each condition is undone before the next, so every call is refused for its own
    // reason.
    mark();
    stage_->process(&record_);
    fbv1test::commandWord(command_, 8) = 1;
    result_.faceNum = 0;
    stage_->process(&record_);
    result_.faceNum = 2;
    result_.faces = nullptr;  // a count without a face array
    stage_->process(&record_);
    result_.faces = faces_;
    EXPECT_EQ(journalCount("processImage"), 0);
    EXPECT_EQ(luma(), before);
    // Word 6 at 0 must not stop the stage. The count of 1 below still runs from the earlier mark,
    // so it also confirms that the three refused calls added nothing.
    fbv1test::commandWord(command_, 6) = 0;  // not the switch
    result_.faceNum = 2;
    stage_->process(&record_);
    EXPECT_EQ(journalCount("processImage"), 1);
    fbv1test::commandWord(command_, 6) = 1;
    result_.faceNum = 2;
    // Supplies a second NV21 buffer of the same size to act as the blur-edit source; srcImg takes
    // its buffer handle, which the stage has to lock before it can use the pixels.
    facetest::FaceRequest src(1, kW, kH, DIZ_FMT_NV21);
    void* srcBuffer = src.get()->dizInputBuff[0].imageBuffer;
    record_.srcImg = srcBuffer;
    record_.blurEditEnable = 1;
    mark();
    log_.take();
    stage_->process(&record_);
    EXPECT_EQ(fbv1test::matchingLines(log_.take(), "blurEditEnable: 1, srcImg: 0x[0-9a-f]+"), 1u);
    EXPECT_EQ(journalCount("retouch level=80%"), 2);
    // Both calls: the image of that size, plane 0 of that size with the rows of its buffer.
    const std::string srcSize = "width " + std::to_string(kW) + ", height " + std::to_string(kH) + ", planes 0, ";
    const std::string srcPlane = "; plane 0: width " + std::to_string(kW) + ", height " + std::to_string(kH) +
                                 ", stride " + std::to_string(facetest::paddedStride(kW)) + ", scanline " +
                                 std::to_string(facetest::paddedScanline(kH));
    // A journal line counts only if it has both the image's size and plane 0's stride and
    // scanline, so a call with the wrong row length is not taken for a match.
    int srcImages = 0;
    for (const std::string& l : journal())
        srcImages += l.find(srcSize) != std::string::npos && l.find(srcPlane) != std::string::npos;
    EXPECT_EQ(srcImages, 2) << ::testing::PrintToString(journal());  // the capture, then the source
    // The stage must unlock the source after its pass; a lock left behind would show here as a
    // count above 0.
    EXPECT_EQ(DizHostBuffers::lockCount(srcBuffer), 0);
    // Makes the next lock fail. The capture is retouched as before, so one call remains, and the
    // second pass is dropped with a log line.
    DizHostBuffers::failNthLock(1);
    mark();
    log_.take();
    stage_->process(&record_);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(journalCount("retouch level=80%"), 1);
    EXPECT_EQ(logged("no blur-edit pass"), 1);

    // A refused parameter block is only reported.
    root_.writeControl(kRetouchLib, R"({"status": {"setInitParameters": 5}})");
    log_.take();
    stage_->preProcess();
    root_.removeControl(kRetouchLib);
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "preProcess failed! ret = 5"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZAiDeblemishProcessCnV1::preProcess() X"), 1u);
}

// The process record of either version is an object entered in the host's memory map while the
// library reads it (both calls of a blur-edit capture), and goes back on every way out; the third
// version hands over none.
TEST_F(DeblemishStage, ProcessRecordIsEnteredForTheCallsAndGivenBack) {
    init();
    // Taken after init, so the loop compares against what a loaded stage holds by right; anything
    // above it is a record that was not given back.
    const size_t held = ownAllocations();  // the stage's adapter
    facetest::FaceRequest src(1, kW, kH, DIZ_FMT_NV21);
    struct Row {
        int version;
        bool blurEdit;
        const char* control;
        // Blur edit doubles the number because both calls read the record. It is 0 for the failing
        // rows, where the check that matters is the allocation count, and for version 3, which has
        // no record.
        int entered;  // library calls that read an entered record
    } const rows[] = {
        {1, false, nullptr, 1}, {1, true, nullptr, 2}, {1, true, R"({"fail_process": 7})", 0},
        {2, true, nullptr, 2},  {2, false, R"({"fail_process": 7})", 0}, {3, false, nullptr, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.version) + (r.blurEdit ? " blur edit" : "") + (r.control ? " failing" : ""));
        record_.aiDeblemishSDKVersion = r.version;
        record_.blurEditEnable = r.blurEdit ? 1 : 0;
        record_.srcImg = r.blurEdit ? src.get()->dizInputBuff[0].imageBuffer : nullptr;
        if (r.control != nullptr) root_.writeControl(kRetouchLib, r.control);
        mark();
        stage_->process(&record_);
        // Removed on every pass, so a failure set for one row does not reach the next.
        root_.removeControl(kRetouchLib);
        EXPECT_EQ(journalCount("record entered=1"), r.entered) << ::testing::PrintToString(journal());
        EXPECT_EQ(journalCount("record entered=0"), 0);
        EXPECT_EQ(ownAllocations(), held) << DIZMemTrace::report();
    }
}

// The second record version: level blocks, the buffers and the mode; a group photo's summary of
// every face (n + 1 values per array) instead of the face record; both released with the call.
TEST_F(DeblemishStage, SecondRecordVersionAndGroupSummary) {
    init();
    int hw = 0, sdr = 0;
    image_.bufferHandle = &hw;
    record_.bufferData_rgba = &sdr;
    record_.beautyType = 2;
    record_.aiDeblemishSDKVersion = 2;
    const std::vector<uint8_t> before = luma();
    mark();
    log_.take();
    stage_->process(&record_);
    const std::vector<LogLine> lines = log_.take();
    // One line per face, so two for this frame.
    EXPECT_EQ(fbv1test::exactLines(lines, "AiDeblemish level: 0.80, AiDeblemish modeType: 1"), 2u);
    char sdrLine[64];
    std::snprintf(sdrLine, sizeof sdrLine, "FB_RGBA: deblemish process sdrHwBuf: %p", static_cast<void*>(&sdr));
    EXPECT_EQ(fbv1test::exactLines(lines, sdrLine), 1u);
    // Four level slots, of which two are filled. The dual-mode maxima are 0 because no face has a
    // retouch, shadow or shine level yet.
    EXPECT_EQ(journalCount("retouch2 level=80% modeType=1 faceLevels=80,80,0,0 fwMax=80 dualMax=0,0,0 hw=ptr sdr=ptr "),
              1) << ::testing::PrintToString(journal());
    EXPECT_EQ(journalCount("rects= 8,8,32,38 50,8,74,38 one=1.00"), 1);
    EXPECT_EQ(journalCount("retouch summary"), 0);
    EXPECT_NE(luma(), before);
    // The dual-mode maxima are this capture's: lower levels on the next capture lower them.
    struct Levels {
        float retouch, shadow, shine;
        const char* maxima;
    };
    // The higher levels come first on purpose: if a maximum were kept from one capture to the
    // next, the second row would still show 50,40,60. The levels sit on face 1, so looking at face
    // 0 alone would give zeros.
    for (const Levels& l : {Levels{50, 40, 60, "dualMax=50,40,60 "}, Levels{10, 20, 30, "dualMax=10,20,30 "}}) {
        levels_[1].aiFaceRetouch = l.retouch;
        levels_[1].aiFaceShadow = l.shadow;
        levels_[1].aiDeFacialShine = l.shine;
        mark();
        stage_->process(&record_);
        EXPECT_EQ(journalCount(l.maxima), 1) << ::testing::PrintToString(journal());
    }
    // Back to 0, since the group summary below expects dualMax=0.
    levels_[1].aiFaceRetouch = levels_[1].aiFaceShadow = levels_[1].aiDeFacialShine = 0;
    // Twelve faces in a group photo: the summary carries all, the face record the last capture's.
    for (int i = 2; i < 12; ++i) faces_[i] = faces_[i % 2];
    // Soften 10 to 21 gives 0.40 to 0.84 in steps of 0.04, so each face has a level of its own and
    // a swapped index would be visible.
    for (int i = 0; i < 12; ++i) levels_[i].skinSoften = static_cast<float>(10 + i);
    // Face 2 has no slim face, face 3 a gender score of 50: only face 3 gets its face-warp level.
    levels_[2].aiFaceWarp = 90;
    levels_[3].aiFaceWarp = 85;
    levels_[3].slimFace = 10;
    gender(3, 50);
    result_.faceNum = 12;
    config_.isGroupPhoto = 1;
    for (int version : {2, 1}) {
        record_.aiDeblemishSDKVersion = version;
        mark();
        log_.take();
        stage_->process(&record_);
        lines_ = log_.take();
        // The capture's level is the highest face's: 21 times 4 is 84 percent.
        EXPECT_EQ(fbv1test::exactLines(lines_, "faceNum: 12, deblemishLevel: 0.84, aiDeblemishRatio: 4, "
                                               "aiDeblemishFunction: 1"),
                  1u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "face: 2, level: 0.48 levelFW: 0.00, levelShadow: 0.00, "
                                               "levelProtectTilak: 0.00"),
                  1u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "face: 3, level: 0.52 levelFW: 0.85, levelShadow: 0.00, "
                                               "levelProtectTilak: 0.00"),
                  1u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "faceInfo[0]: [left, top, right, bottom] = [8, 8, 32, 38]"), 1u);
        EXPECT_EQ(fbv1test::exactLines(lines_, "faceInfo[11]: [left, top, right, bottom] = [50, 8, 74, 38]"), 1u);
        EXPECT_EQ(fbtest::countLogged(lines_, "AiDeblemish level: "), version == 1 ? 1 : 0);  // no per-face levels
        // Thirteen values for twelve faces: the capture's maximum of 84 comes first, then one
        // level per face from 40 to 84. Version 1 works out and logs the same figures but hands no
        // summary to the library.
        EXPECT_EQ(journalCount("retouch summary one=1 faces=12 deblemish=84,40,44,48,52,56,60,64,68,72,76,80,84 "
                               "warpMax=85 tilakLast=0 dualMax=0"),
                  version == 2 ? 1 : 0) << ::testing::PrintToString(journal());
        // With a summary the per-face slots of version 2 stay 0. Version 1 still shows two boxes,
        // since a group photo leaves the face record as the previous capture filled it.
        EXPECT_EQ(journalCount(version == 2 ? "retouch2 level=84% modeType=1 faceLevels=0,0,0,0"
                                            : "retouch level=84% format=5 orientation=270 rects= 8,8,32,38 50,8,74,38 0,0,0,0"),
                  1) << version;
        // The summary lives for one call only, so after process() the stage must hold no pointer
        // to it.
        EXPECT_EQ(stage_->summary(), nullptr);
        EXPECT_EQ(stage_->faceInfo().faceNum, 2);
    }
    // A summary that cannot be made: logged, the library runs without one, nothing is left.
    record_.aiDeblemishSDKVersion = 2;
    const size_t held = ownAllocations();  // the stage's adapter
    // The first allocation is one of the four blocks named in the first message; the fifth is the
    // first level array after them. The second case therefore also checks that the four blocks
    // already made are freed.
    for (int nth : {1, 5}) {
        log_.take();
        mark();
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        stage_->process(&record_);
        // Cleared right after the call, so the checks that follow can allocate normally.
        DIZMemTrace::clearFaults();
        EXPECT_EQ(fbv1test::matchingLines(lines_ = log_.take(),
                                          std::string("\\[ERROR\\]\\[ .* \\] .+: [0-9]+  .+\\(\\)  ") +
                                              (nth == 1 ? "fail to DIZ_MEM_MALLOC mInfoSummary \\|\\| ratioSet \\|\\| "
                                                          "dualModeRatioSet \\|\\| faceInfo"
                                                        : "fail to DIZ_MEM_MALLOC ratioSet or dualModeRatioSet level")),
                  1u)
            << nth;
        EXPECT_EQ(journalCount("retouch summary"), 0);
        // The level is still 84 percent: it does not depend on the summary that could not be made.
        EXPECT_EQ(journalCount("retouch2 level=84%"), 1);
        EXPECT_EQ(ownAllocations(), held) << DIZMemTrace::report();
    }
}

// Scene dumps of the library calls: none after success, the records kept under the failure's name.
TEST_F(DeblemishStage, SceneDumpsRemainOnlyAfterFailures) {
    // A reference to an object shared by the stages, not a copy, so the level and path changed
    // here are saved and put back at the end.
    SceneDump& dump = fbv1::stageSceneDump();
    // A device folder: the dump's names are cut to 127 characters, so their length may not
    // depend on where the test's root is.
    const std::string device = "/data/vendor/camera_dump/fbscene";
    const std::string folder = root_.root() + device;
    StandinRoot::mkdirs(folder);
    const int savedLevel = dump.mDumpLevel;
    char savedPath[sizeof(dump.mDumpPath)];
    std::memcpy(savedPath, dump.mDumpPath, sizeof(savedPath));
    dump.mDumpLevel = 1;
    std::snprintf(dump.mDumpPath, sizeof(dump.mDumpPath), "%s", device.c_str());
    // Counts the files whose name contains the given part; a folder that cannot be opened counts
    // as 0.
    auto files = [&folder](const std::string& part) {
        int n = 0;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) n += std::string(e->d_name).find(part) != std::string::npos ? 1 : 0;
            closedir(d);
        }
        return n;
    };
    init();
    stage_->process(&record_);
    EXPECT_EQ(files("AiDeblemish"), 0);
    root_.writeControl(kRetouchLib, "{\"fail_process\": 7}");
    stage_->process(&record_);
    // One file for each name below: the parameters with their face record, the image with its
    // inner structure, and two planes of pixels.
    EXPECT_EQ(files("processFailed"), 6);
    for (const char* name : {"AiDeblemish__processImage__pInputParam", "AiDeblemish__processImage__pInputParam_faceInfo",
                             "AiDeblemish__processImage__pInputImage", "AiDeblemish__processImage__pInputImage_image",
                             "AiDeblemish__processImage__pInputImage_image_planes0_data",
                             "AiDeblemish__processImage__pInputImage_image_planes1_data"})
        EXPECT_EQ(files(std::string("__[") + name + "]__[processFailed]"), 1) << name;
    // Each plane at its own size (luma stride x scanline, chroma half of it).
    auto bytes = [&folder](const std::string& part) -> long long {
        if (DIR* d = opendir(folder.c_str())) {
            for (dirent* e = readdir(d); e != nullptr; e = readdir(d))
                if (std::string(e->d_name).find(part) != std::string::npos) {
                    struct stat st{};
                    // Copied before closedir(), because the entry's name is no longer valid once
                    // the directory is closed.
                    const std::string path = folder + "/" + e->d_name;
                    closedir(d);
                    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
                }
            closedir(d);
        }
        // Different from an empty file's size of 0, so a missing dump cannot pass as an empty one.
        return -1;
    };
    EXPECT_EQ(bytes("planes0_data"), frame_.stride * frame_.scanline);
    EXPECT_EQ(bytes("planes1_data"), frame_.stride * frame_.scanline / 2);
    // With a face-warp block, its 168 bytes as the third plane.
    tz_AIfaceWarp_data_t warp[kFaceWarpElements] = {};
    // A local array, so the record's pointer to it is cleared again right after the call.
    record_.AIfaceWarpData = warp;
    stage_->process(&record_);
    record_.AIfaceWarpData = nullptr;
    // One file although two calls have failed by now: the first had no face-warp block and so no
    // third plane.
    EXPECT_EQ(files("__[AiDeblemish__processImage__pInputImage_image_planes2_data]__[processFailed]"), 1);
    EXPECT_EQ(bytes("planes2_data"), 168);
    root_.removeControl(kRetouchLib);
    stage_.reset();
    // Written before init(), as the failure has to be in place when the library creates its
    // handle.
    root_.writeControl(kRetouchLib, "{\"fail_init\": 3}");
    init();
    root_.removeControl(kRetouchLib);
    EXPECT_EQ(files("initFailed"), 2);
    // The model configuration kept after a failed init: the face-warp and face-shadow models
    // (5 bytes each here) and their switches by the feature value's bits.
    struct Models {
        int function;
        uint64_t warpSize, shadowSize;
        uint8_t warpInit, shadowInit;
    };
    // Returns full paths as a list, so the directory is closed before the caller starts deleting
    // files.
    auto named = [&folder](const std::string& part) {
        std::vector<std::string> paths;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name).find(part) != std::string::npos) paths.push_back(folder + "/" + e->d_name);
            closedir(d);
        }
        return paths;
    };
    // Bit 2 of the value turns on face warp and bit 4 face shadow: 3 is 1 + 2 and sets warp alone,
    // 5 is 1 + 4 and sets shadow alone, 7 sets both.
    for (const Models& m : {Models{1, 0, 0, 0, 0}, Models{3, 5, 0, 1, 0}, Models{5, 0, 5, 0, 1}, Models{7, 5, 5, 1, 1}}) {
        SCOPED_TRACE(m.function);
        // Clears the previous round's files; otherwise more than one configuration would match
        // below.
        for (const std::string& path : named("initFailed")) ::remove(path.c_str());
        stage_.reset();
        root_.writeControl(kRetouchLib, "{\"fail_init\": 3}");
        init(m.function);
        root_.removeControl(kRetouchLib);
        const std::vector<std::string> kept = named("__[AiDeblemish__algoInitHandle__param_config]__[initFailed]");
        ASSERT_EQ(kept.size(), 1u);
        std::ifstream in(kept[0], std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::vector<uint8_t> config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(config.size(), 136u);
        uint64_t warpSize = 0, shadowSize = 0;
        // Each model's size is an 8-byte value followed directly by its switch: 88 and 96 for face
        // warp, 120 and 128 for face shadow. memcpy avoids reading a uint64_t through a byte
        // pointer.
        std::memcpy(&warpSize, config.data() + 88, sizeof warpSize);
        std::memcpy(&shadowSize, config.data() + 120, sizeof shadowSize);
        EXPECT_EQ(warpSize, m.warpSize);
        EXPECT_EQ(config[96], m.warpInit);
        EXPECT_EQ(shadowSize, m.shadowSize);
        EXPECT_EQ(config[128], m.shadowInit);
    }
    // Later tests use the same dump object, so it gets back its own level and path.
    dump.mDumpLevel = savedLevel;
    std::memcpy(dump.mDumpPath, savedPath, sizeof(savedPath));
}

}  // namespace
