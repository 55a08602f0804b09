// The reduced beauty stages on the stand-in library: each member's init record, its words per face,
// the face count it passes, its init rule and its failures; mode 16 carries the soften-whiten one.
#include <ctime>

#include "DIZParamsHolder.h"
#include "facebeauty/v1/AiFaceBeauty/BeautyStrategiesV1.h"
#include "facebeauty/v1/AiFaceBeauty/ReducedStagesV1.h"
#include "fbv1_stage_bench.h"

namespace {

using fbv1::snapshotInitParam_t;
using fbv1test::initRecord;

// The monotonic clock in whole microseconds, as the members take it.
uint64_t monotonicUs() {
    // The cast comes before the multiplication so the product is formed in 64 bits. Division drops
    // the part below a microsecond: 2 s and 1999 ns give 2000001.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// A microsecond time line "<text><n>": n is at most the span of the call around it.
void expectSpanWithin(const std::vector<LogLine>& lines, const std::string& text, uint64_t spanUs) {
    // ASSERT_EQ leaves only this helper, not the calling test, and keeps n[0] from being read on
    // an empty vector. The sign is checked before the cast, since a negative number cast to
    // uint64_t would become huge. The upper bound needs no tolerance: readings of the same clock
    // taken inside the call, cut to whole microseconds in the same way, cannot span more than the
    // outer pair.
    const std::vector<long long> n = fbtest::numbersAfter(lines, text);
    ASSERT_EQ(n.size(), 1u) << text;
    EXPECT_GE(n[0], 0) << text;
    EXPECT_LE(static_cast<uint64_t>(n[0]), spanUs) << text;
}

// Each member once, as the strategies would hold it.
std::unique_ptr<fbv1::DIZBeautyReducedV1> member(int i) {
    // The index is the key of the test tables and of the name list further down, so a new order
    // here must be carried into them. Any index outside 0 to 3 gives the soften-whiten member.
    switch (i) {
        case 0: return std::make_unique<fbv1::DIZBeautyWithoutSoftenV1>(nullptr);
        case 1: return std::make_unique<fbv1::DIZBeautyWithoutSoftenWhitenV1>(nullptr);
        case 2: return std::make_unique<fbv1::DIZBeautyWithoutDeblemishDepouchEyeEnhanceV1>(nullptr);
        case 3: return std::make_unique<fbv1::DIZBeautyWithoutDeblemishDepouchV1>(nullptr);
        default: return std::make_unique<fbv1::DIZBeautySoftenWhitenV1>(nullptr);
    }
}

// Tests pick a member by index through use() and then drive it through the common base class,
// while records, configuration, log and journal come from the bench.
class ReducedStage : public fbv1test::StageBench<fbv1::DIZBeautyWithoutSoftenV1> {
protected:
    // The bench's own stage goes first. The new member is then built before the assignment
    // destroys the previous one, so a switch between members can log a construction ahead of a
    // destruction.
    void use(int i) { stage_.reset(); reduced_ = member(i); }
    // The record is taken by value, so the pointer given to init is good only during the call and
    // the caller's record stays as it was. A null record therefore has to go to init directly.
    void initAs(snapshotInitParam_t p) { reduced_->init(&p); }
    std::unique_ptr<fbv1::DIZBeautyReducedV1> reduced_;
    // The member has to go before the bench is torn down, because its destructor still logs and
    // may release library state. Left to the fixture's own destruction, it would outlive
    // StageBench::TearDown().
    void TearDown() override {
        reduced_.reset();
        StageBench::TearDown();
    }
};

TEST_F(ReducedStage, InitRecordPerMember) {
    // The init text is looked up in the library journal, while soften, whiten and mask build the
    // member's own log line, so both sides are held to the same values. The space closing init
    // ends its last number: "whiten=1 " cannot match whiten=10.
    struct Row {
        int member;
        bool front, video;
        int platform, version;
        const char* init;
        int soften, whiten;
        const char* mask;
    };
    // The video rows show the mask at work: 0x3BA0 & 0x78 leaves 0x20 for member 0, and 0x3BA8 &
    // 0x78 leaves 0x28 for member 2. Rows that give only the flag in the journal text still check
    // soften and whiten through the log line.
    for (const Row& r : {
             Row{0, true, false, 0, 12, "featureFlag=0x3BA0 soften=2 whiten=1 shaderPath=null ", 2, 1, "0x3BA0"},
             Row{0, false, false, 0, 12, "featureFlag=0x20 soften=0 whiten=2 ", 0, 2, "0x20"},
             Row{0, true, true, 3, 12, "featureFlag=0x20 soften=0 whiten=1 ", 0, 1, "0x20"},  // video keeps soften/whiten bits
             Row{1, true, false, 3, 11, "featureFlag=0x3B80 soften=1 whiten=2 ", 1, 2, "0x3B80"},
             Row{1, false, false, 0, 5, "featureFlag=0x0 soften=0 whiten=0 ", 0, 0, "0x0"},
             Row{2, false, false, 0, 12, "featureFlag=0x3BA8 soften=0 whiten=2 ", 0, 2, "0x3BA8"},
             Row{2, true, true, 0, 12, "featureFlag=0x28 ", 0, 1, "0x28"},
             Row{3, true, false, 0, 12, "featureFlag=0x3BA8 ", 2, 1, "0x3BA8"},
             Row{3, false, false, 0, 12, "featureFlag=0x28 ", 0, 2, "0x28"},
             Row{4, false, true, 3, 5, "featureFlag=0x50 soften=2 whiten=1 shaderPath=/odm/etc/camera/pfb_bin/ ", 2, 1,
                 "0x50"},
         }) {
        // A fresh member per row is needed because an earlier geometry would otherwise suppress
        // the init. The journal mark and the emptied log then limit the counts to this one init.
        use(r.member);
        snapshotInitParam_t p = initRecord(r.front, r.version);
        p.videoFlag = r.video;
        p.platFormId = r.platform;
        mark();
        log_.take();
        const uint64_t start = monotonicUs();
        initAs(p);
        const uint64_t span = monotonicUs() - start;
        lines_ = log_.take();
        EXPECT_EQ(journalCount(r.init), 1) << r.member << " " << r.init << ::testing::PrintToString(journal());
        const bool softenWhiten = r.member == 4;
        // The soften-whiten member is left out because its line counts milliseconds, while the
        // span is in microseconds.
        if (!softenWhiten) expectSpanWithin(lines_, "DIZ face beauty init time = ", span);
        EXPECT_EQ(fbv1test::exactLines(lines_, "softenType_flag: {0, 0}, whitenType_flag: {0, 0}, featureFlag: {0, 0}"), 1u)
            << r.member;
        // The logged mask is the one left after the video rule, and the line break at the end
        // belongs to the expected text.
        EXPECT_EQ(fbv1test::exactLines(lines_, "width: 96, height: 64, stride: 128, scanline: 72, versionId: " +
                                                   std::to_string(r.version) + ", region: 0, path: /odm/etc/camera/fb_model/, " +
                                                   (softenWhiten ? "shaderPath: /odm/etc/camera/pfb_bin/, " : "") +
                                                   "skinsoftenType: " + std::to_string(r.soften) +
                                                   ", skinwhitenType: " + std::to_string(r.whiten) +
                                                   ", featureFlag: " + r.mask + "\n"),
                  1u)
            << r.member << " " << r.init;
        // Host clock in milliseconds for the soften-whiten member, microseconds for the others.
        EXPECT_EQ(fbv1test::matchingLines(lines_, softenWhiten ? "DIZ face beauty init time = [0-9]+ ms"
                                                               : "DIZ face beauty init time = [0-9]+"),
                  1u)
            << r.member;
    }
    // The override pairs reach every member but the soften-whiten one.
    for (int i : {0, 4}) {
        // The first number of a pair switches the override on and the second is the value. For
        // member 0 the mask becomes 0x18 and whitening 3, while soften stays 2 because its pair is
        // {0, 0}. Member 4 logs the same pairs, with 0x18 printed as 24, but still passes 0x50 and
        // whitening 1.
        use(i);
        snapshotInitParam_t p = initRecord();
        p.featureFlag = {1, 0x18};
        p.whitenType_flag = {1, 3};
        mark();
        log_.take();
        initAs(p);
        EXPECT_EQ(fbv1test::exactLines(log_.take(), "softenType_flag: {0, 0}, whitenType_flag: {1, 3}, featureFlag: {1, 24}"),
                  1u)
            << i;
        EXPECT_EQ(journalCount(i == 0 ? "featureFlag=0x18 soften=2 whiten=3 " : "featureFlag=0x50 soften=2 whiten=1 "),
                  1) << i;
    }
    // In video without all features only the bits of 0x78 stay; with all features every bit stays.
    for (int all : {0, 1}) {
        // The override is on here too, which shows that the video rule also cuts an overridden
        // mask: 0xFF & 0x78 is 0x78.
        use(0);
        snapshotInitParam_t p = initRecord();
        p.videoFlag = 1;
        p.video_allfeature_flag = all;
        p.featureFlag = {1, 0xFF};
        mark();
        initAs(p);
        EXPECT_EQ(journalCount(all == 0 ? "featureFlag=0x78 " : "featureFlag=0xFF "), 1) << all;
    }
}

// Each member names itself at debug level when it is made and when it goes; an initialised member
// releases the library state as it goes, one never initialised releases nothing.
TEST_F(ReducedStage, MembersNameThemselvesWhenMadeAndDestroyed) {
    // The order must match the indices of member(), as both are read with the same i.
    const char* names[5] = {"DIZBeautyWithoutSoftenV1", "DIZBeautyWithoutSoftenWhitenV1",
                            "DIZBeautyWithoutDeblemishDepouchEyeEnhanceV1", "DIZBeautyWithoutDeblemishDepouchV1",
                            "DIZBeautySoftenWhitenV1"};
    for (int i = 0; i < 5; ++i) {
        // The first round destroys a member that had no init, the second one that had. The log is
        // emptied after the init, so the release lines counted below can only come from the
        // destructor.
        use(i);
        const std::vector<LogLine> made = log_.take();
        EXPECT_EQ(fbtest::moduleLines(made, "DEBUG", std::string("construct ") + names[i]), 1) << names[i];
        reduced_.reset();
        const std::vector<LogLine> gone = log_.take();
        EXPECT_EQ(fbtest::moduleLines(gone, "DEBUG", std::string("destroy ") + names[i]), 1) << names[i];
        EXPECT_EQ(fbtest::moduleLines(gone, "DEBUG", "construct ", false), 0) << names[i];
        EXPECT_EQ(fbtest::moduleLines(gone, "INFO", "fbAlgoDestroy"), 0) << names[i];
        use(i);
        initAs(initRecord());
        log_.take();
        reduced_.reset();
        const std::vector<LogLine> released = log_.take();
        EXPECT_EQ(fbtest::moduleLines(released, "INFO", "fbAlgoDestroy"), 1) << names[i];
        EXPECT_EQ(fbtest::moduleLines(released, "DEBUG", "3dFB uninit Slender3D_destory success"), 1) << names[i];
        EXPECT_EQ(fbtest::moduleLines(released, "DEBUG", std::string("destroy ") + names[i]), 1) << names[i];
    }
}

// The soften-whiten member's shader folder: the cached binaries once three entries not beginning
// with "." are there.
TEST_F(ReducedStage, SoftenWhitenShaderFolderWithThreeBinaries) {
    const std::string dir = root_.root() + "/mnt/wexa/shader/fb_binary";
    StandinRoot::mkdirs(dir);
    // Two visible entries and a hidden one count as two, so the default folder is expected. Adding
    // "c" makes three and switches to the cached folder.
    for (const char* f : {"a", "b", ".hidden"}) root_.write(dir + "/" + f, "x");
    use(4);
    mark();
    initAs(initRecord(false, 12));
    EXPECT_EQ(journalCount("shaderPath=/odm/etc/camera/pfb_bin/ "), 1);
    root_.write(dir + "/c", "x");
    // A new member is needed for the second look, because the old one would skip an init with
    // unchanged geometry.
    use(4);
    mark();
    initAs(initRecord(false, 12));
    EXPECT_EQ(journalCount("shaderPath=/mnt/wexa/shader/fb_binary/ "), 1);
}

// One member runs through all steps, since each result depends on the geometry and state left by
// the step before.
TEST_F(ReducedStage, InitRuleAndAFailedInit) {
    use(0);
    mark();
    // The journal is marked once before the loop, so inits is a running total and a step without
    // an init repeats the previous number.
    struct Step {
        int width, scanline, initVersion;
        uint8_t done;
        int inits;  // library inits so far
    };
    // Version 0 goes by geometry: the first init counts, the repeat does not, and scanline 62
    // instead of 64 gives the second. Version 1 goes by fbInitDone: width 80 alone changes nothing
    // while it is 1, and 0 gives the third. Version 2 starts no init, even with new geometry and
    // fbInitDone 0.
    for (const Step& s : {Step{96, 64, 0, 1, 1}, Step{96, 64, 0, 1, 1}, Step{96, 62, 0, 1, 2}, Step{80, 62, 1, 1, 2},
                          Step{80, 62, 1, 0, 3}, Step{64, 40, 2, 0, 3}}) {
        snapshotInitParam_t p = initRecord();
        p.width = p.stride = s.width;
        p.scanline = s.scanline;
        p.fbinitversion = s.initVersion;
        p.fbInitDone = s.done;
        initAs(p);
        EXPECT_EQ(journalCount("algoInitHandle"), s.inits) << s.width << " " << s.scanline << " " << s.initVersion;
    }
    // A member never initialised (fbinitversion 2) refuses every frame.
    use(1);
    // With version 2 a fresh member gets no library handle, and process must stop at that check.
    snapshotInitParam_t p = initRecord();
    p.fbinitversion = 2;
    initAs(p);
    log_.take();
    reduced_->process(&record_);
    EXPECT_EQ(logged("mDIZHandle is NULL!!!"), 1);
    // Without a record: each member's text.
    for (int i = 0; i < 5; ++i) {
        // init is called directly because initAs would pass the address of a copy, never null.
        use(i);
        reduced_->init(nullptr);
        EXPECT_EQ(fbv1test::exactLines(log_.take(), i == 4 ? "snapshotInitParam is NULL!!!" : "snapshot_init_param is NULL!!!"),
                  1u)
            << i;
    }
    // A failed init records the geometry: the same geometry does not retry.
    use(0);
    // The failure control is removed before the second init, so the count of 0 comes from the
    // recorded geometry and not from a library that still fails. The mark after the first attempt
    // keeps that attempt out of the count.
    root_.writeControl(fbv1test::kLib, "{\"fail_init\": 3}");
    log_.take();
    initAs(initRecord());
    root_.removeControl(fbv1test::kLib);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "3dFB init Slender3D_init failed!!!\n"), 1u);
    mark();
    initAs(initRecord());
    EXPECT_EQ(journalCount("algoInitHandle"), 0);
    EXPECT_FALSE(reduced_->initialised());
}

TEST_F(ReducedStage, WordsPerMemberWithAndWithoutFaces) {
    // Every level x.9 (x = its place): words are the truncated levels of the member's features.
    for (int i = 0; i < 31; ++i)
        for (int k = 0; k < fbv1::kLevels; ++k) levels_[i].levels()[k] = static_cast<float>(k) + 0.9f;
    // The face parameters are compared as 27 ints. The copy writes sizeof(f) bytes, so the struct
    // must not grow past 27 words without this size, the expected list and the loop below growing
    // too.
    auto words = [](const FbFaceParams& f) {
        std::vector<int> out(27);
        std::memcpy(out.data(), &f, sizeof(f));
        return out;
    };
    // Expected words: SkinSoften 0 (-0.9), SkinWhiten 8, HigherNose 10 ... (FbFaceParams order).
    const std::vector<int> all = {0, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0, 2, 5, 22, 23, 24, 4, 1, 25, 26, 0, 0, 0};
    struct Row {
        int member;
        bool faces;
        uint32_t set;  // bit = word
    };
    // Bits 2 to 13, twelve words, with expected levels 10 to 21.
    const uint32_t shape = 0x3FFC;  // HigherNose .. TeethWhite
    // Without faces the shape words drop out and only the skin words remain, plus word 17 for
    // member 4. With faces member 3 also gets words 16, 17, 18 and 20, expected as 5, 22, 23 and
    // 4.
    for (const Row& r : {Row{0, true, shape | 0x2}, Row{0, false, 0x2}, Row{1, true, shape}, Row{1, false, 0},
                         Row{2, true, shape | 0x3}, Row{2, false, 0x3},
                         Row{3, true, shape | 0x3 | (1u << 16) | (1u << 17) | (1u << 18) | (1u << 20)},
                         Row{3, false, 0x3}, Row{4, true, 0x3 | (1u << 13) | (1u << 17)},
                         Row{4, false, 0x3 | (1u << 17)}}) {
        use(r.member);
        initAs(initRecord());
        // The record is copied so that the missing face result stays in this row. config_ is
        // shared between rows, so bokeh mode is switched off again after the run.
        fbv1::snapshotProcessParam_t p = record_;
        if (!r.faces) {
            p.ffdResult = nullptr;
            config_.isBokehMode = 1;
        }
        // Both values must become word 0: truncation goes toward zero, so -0.9 gives 0, where
        // rounding down would give -1.
        for (fbv1::FaceBeautyParam_t& l : levels_) l.skinSoften = r.faces ? 0.9f : -0.9f;
        mark();
        reduced_->process(&p);
        config_.isBokehMode = 0;
        // An NV21 frame reaches the library as format 5, with the frame's sizes.
        quorvel_test::expectImageRecord(journal(), "image record (process): width {w}, height {h}, planes 2, format 5; "
                                                   "plane 0: width {w}, height {h}, stride {s}, scanline {sl}",
                                        frame_.size());
        // Words outside the set are expected as 0, so a nonzero level copied into the wrong word
        // fails as surely as a missing one.
        std::vector<int> want(27, 0);
        for (int w = 0; w < 27; ++w)
            if ((r.set & (1u << w)) != 0) want[w] = all[w];
        EXPECT_EQ(words(reduced_->faceParams()), want) << r.member << " faces " << r.faces;
    }
    // The soften-whiten member copies by its mask's groups.
    EXPECT_EQ(fbv1::reducedWordsOfMask(0x6 | 0x2000, true), (1u << 13) | (1u << 14) | (1u << 21) | (1u << 16) | (1u << 18) | (1u << 20));
    // Without faces even a mask of 24 set bits leaves words 0, 1 and 17, the same set the last row
    // above expects.
    EXPECT_EQ(fbv1::reducedWordsOfMask(0xFFFFFF, false), 0x3u | (1u << 17));
    // Bit 0x1 is in no group, 0x800 alone gives Makeup (word 10); TeethWhite (13) comes with faces.
    EXPECT_EQ(fbv1::reducedWordsOfMask(0x1, true), 1u << 13);
    EXPECT_EQ(fbv1::reducedWordsOfMask(0x800, true), (1u << 10) | (1u << 13));
}

// With the stage dumps on, every member dumps the frame before and after its run, tagged "DIZ".
TEST_F(ReducedStage, FrameDumpsAroundTheRun) {
    // Both switches are set, and currentTime becomes part of the file name, which makes the name
    // predictable: it starts with IMGT9_ and goes on with the image's sizes.
    command_.dumpEnable = 1;
    command_.fbdump = 1;
    std::snprintf(command_.currentTime, sizeof(command_.currentTime), "%s", "T9");
    const std::string folder = root_.root() + "/data/vendor/camera_dump/fbdump/";
    StandinRoot::mkdirs(folder);
    const fbv1::FbImageData& img = *record_.pImgOut;
    const std::string head = folder + "IMGT9_" + std::to_string(img.width) + "x" + std::to_string(img.height) + "_" +
                             std::to_string(img.stride) + "x" + std::to_string(img.scanline) + "_270_DIZ-snap-";
    for (int member : {0, 4}) {
        use(member);
        initAs(initRecord());
        reduced_->process(&record_);
        // Both members write the same names, so each file is removed once checked; otherwise the
        // files of member 0 would satisfy the check for member 4.
        for (const char* tail : {"in.yuv", "out.yuv"}) {
            struct stat st{};
            EXPECT_EQ(::stat((head + tail).c_str(), &st), 0) << member << " " << head + tail;
            ::remove((head + tail).c_str());
        }
    }
}

TEST_F(ReducedStage, FaceCountAndFlagByteOfTheRun) {
    struct Row {
        int member;
        uint8_t selfie, video;
        int allFeature;
        const char* param;
        int faceNum;
    };
    // Set once for all rows; both numbers must turn up unchanged in the log line of the run.
    config_.colorTemperature = 4800;
    config_.iso = 320;
    // The count is either 0 or 2. Members 0 and 1 pass 0 without selfie mode, and member 0 passes
    // 2 with it. Member 2 passes 2 without selfie mode, but 0 in video unless all features are on.
    // Member 4 in selfie video follows the same video rule: 0, then 2 with all features.
    for (const Row& r : {Row{0, 0, 0, 0, "face_num=0 ", 0}, Row{0, 1, 0, 0, "face_num=2 ", 2},
                         Row{1, 0, 0, 0, "face_num=0 ", 0}, Row{2, 0, 0, 0, "face_num=2 ", 2},
                         Row{2, 0, 1, 0, "face_num=0 ", 0}, Row{2, 0, 1, 1, "face_num=2 ", 2},
                         Row{3, 0, 0, 0, "face_num=0 ", 0}, Row{4, 0, 0, 0, "face_num=0 ", 0},
                         Row{4, 1, 1, 0, "face_num=0 ", 0}, Row{4, 1, 1, 1, "face_num=2 ", 2}}) {
        use(r.member);
        initAs(initRecord());
        // The modes are set after the init, so the run has to read them at process time.
        config_.isSelfieMode = r.selfie;
        config_.isVideoMode = r.video;
        config_.videoAllFeatureFlag = r.allFeature;
        mark();
        log_.take();
        const uint64_t start = monotonicUs();
        reduced_->process(&record_);
        const uint64_t span = monotonicUs() - start;
        lines_ = log_.take();
        const bool softenWhiten = r.member == 4;
        if (!softenWhiten) expectSpanWithin(lines_, "Slender3D_process process time = ", span);
        const std::string head = "cct_value: 4800, iso_value: 320, hdr_flag: 0, paramData.face_num: " +
                                 std::to_string(r.faceNum) + ", video_flag: " + std::to_string(r.video);
        // The text after hwBuffer is left open by the pattern; the numbers before it must match.
        EXPECT_EQ(fbv1test::matchingLines(lines_, head + (softenWhiten ? ", skinLutType: 0, contourOptiFlag: 0" : "") +
                                                      ", hwBuffer:.+"),
                  1u)
            << r.member << " " << r.param;
        EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_process success"), 1u) << r.member;
        EXPECT_EQ(fbv1test::matchingLines(lines_, softenWhiten ? "Slender3D_process process time = [0-9]+ ms"
                                                               : "Slender3D_process process time = [0-9]+"),
                  1u)
            << r.member;
        EXPECT_EQ(journalCount(r.param), 1) << r.member << " " << r.param;
        // Members 0 and 1 tell the library to leave softening out; members 2 to 4 pass 0.
        EXPECT_EQ(journalCount(std::string("withoutSoften=") + (r.member < 2 ? "1" : "0")), 1) << r.member;
        EXPECT_EQ(journalCount("param modelPath=/odm/etc/camera/fb_model/"), 1) << r.member;
    }
    // Contour switch: the soften-whiten member only.
    record_.contourOptiFlag = 5;
    for (int i : {0, 4}) {
        use(i);
        initAs(initRecord());
        mark();
        reduced_->process(&record_);
        EXPECT_EQ(journalCount(i == 4 ? "contour=1 " : "contour=0 "), 1) << i;
    }
}

TEST_F(ReducedStage, RefusalsAndAllocationFailuresKeepTheFrame) {
    use(0);
    initAs(initRecord());
    // Selfie mode makes member 0 pass its faces; without it the count would be 0 and the gender
    // check below would find nothing.
    config_.isSelfieMode = 1;
    // Taken before any run, this copy is the reference for the frame after all four allocation
    // failures.
    const std::vector<uint8_t> before = frame_.data;
    fbv1test::commandWord(command_, 8) = 0;  // the stage switch
    mark();
    reduced_->process(&record_);
    fbv1test::commandWord(command_, 8) = 1;
    EXPECT_EQ(journalCount("processImage"), 0);
    // The missing face result must be refused here although bokeh mode is on. It is put back
    // before the table, whose rows need to get as far as the allocations.
    record_.ffdResult = nullptr;
    config_.isBokehMode = 1;
    config_.faceBeautyLevel = 3;
    log_.take();
    reduced_->process(&record_);
    EXPECT_EQ(logged("ffdResult is NULL!!!"), 1);
    record_.ffdResult = &result_;
    // Levels, landmarks or race missing: nothing runs, nothing is left; gender missing: the run goes on.
    struct Row {
        // nth is the place of the failing allocation within a run: levels, landmarks, gender,
        // race. A new native allocation ahead of one of these shifts the numbers.
        int nth;
        const char* line;
        int runs;
    };
    for (const Row& r : {Row{1, "mDIZFbParams DIZ_MEM_MALLOC failed!!!", 0}, Row{2, "ffd_points DIZ_MEM_MALLOC failed!!!", 0},
                         Row{3, "gender is null", 1}, Row{4, "race DIZ_MEM_MALLOC failed!!!", 0}}) {
        log_.take();
        mark();
        // The fault is set just before the run and cleared right after it, so the checks that
        // follow work with normal allocation.
        DIZMemTrace::failNthAllocation(r.nth, DIZMemTrace::Kind::Native);
        // The gender row does reach the library; with this control in place its run is expected to
        // leave the pixels alone, so the frame comparison holds for that row as well.
        root_.writeControl(fbv1test::kLib, "{\"pixels\": 0}");
        reduced_->process(&record_);
        DIZMemTrace::clearFaults();
        root_.removeControl(fbv1test::kLib);
        EXPECT_GE(logged(r.line), 1) << r.line;
        EXPECT_EQ(journalCount("processImage"), r.runs) << r.line;
        EXPECT_EQ(frame_.data, before) << r.line;
        EXPECT_EQ(ownAllocations(), 0u) << r.line << DIZMemTrace::report();
        // The run without gender passes -1 for both faces, 1 * 2 = 2 entries; a refused run passes
        // none.
        EXPECT_EQ(journalCount("gender=-1"), r.runs * 2) << r.line;
    }
}

TEST(FbV1ReducedStrategies, ModesSixteenAndSeventeenCarryTheirStages) {
    configParam_t config{"fb", 1, 0};
    fbv1::ProcessFactoryV1 other(&config, 16, nullptr);
    // The cast gives null for any unrelated stage type, so this checks the concrete class behind
    // the pointer and not just that a stage exists.
    EXPECT_NE(dynamic_cast<fbv1::DIZBeautySoftenWhitenV1*>(other.stages().beauty), nullptr);
    EXPECT_EQ(other.stages().aiDeblemish, nullptr);
    // Declared before the factory that receives its address, so it is destroyed after that
    // factory.
    android::DIZParamsHolder params;
    fbv1::ProcessFactoryV1 parallel(&config, 17, &params);
    EXPECT_NE(dynamic_cast<fbv1::DIZBeautyParallelProcessV1*>(parallel.stages().beauty), nullptr);
}

}  // namespace
