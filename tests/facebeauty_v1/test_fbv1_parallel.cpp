// The parallel stage on the stand-in library: each run's feature bits and face count, the skin and
// depth-of-field masks before the run, the AI soften mask of run 1, the blur-edit pass of runs 2 and 3.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "facebeauty/v1/AiFaceBeauty/BeautyStrategiesV1.h"
#include "fbv1_stage_bench.h"

namespace {

using fbv1::snapshotInitParam_t;
using fbv1test::initRecord;

class ParallelStage : public fbv1test::StageBench<fbv1::DIZBeautyParallelProcessV1> {
protected:
    // Front camera, version 11, platform 0: feature bits 0xFBAC (or the given override).
    void initWith(int featureOverride = -1) {
        snapshotInitParam_t p = initRecord(true, 11);
        // A negative value leaves the record's own feature pair alone; 0 and above is forced in as
        // {1, bits}. Since the override is an int, bit 31 cannot be set this way.
        if (featureOverride >= 0) p.featureFlag = {1, featureOverride};
        p.initModeKey = 1;
        init(p);
    }
    // Isolates one run: take() throws away the earlier log lines and mark() sets the point
    // journalCount() counts from, so a count of 1 holds inside a loop too. Taking the log empties
    // it, which is why lines_ keeps the result for several checks.
    void run(int strategy) {
        record_.parallelStrategy = strategy;
        log_.take();
        mark();
        stage_->process(&record_);
        lines_ = log_.take();
    }
    int line(const std::string& text) const { return fbtest::countLogged(lines_, text); }
};

// The stage's bits are cut down by the run's own mask, listed in EachRunKeepsItsMaskOfAllBits. Run
// 1: 0xFBAC & 0x707FE01E = 0xE00C; run 5: 0xFBAC & 0x80 = 0x80. Runs 2 and 3 look alike here
// because their masks differ only in bit 22, which 0xFBAC lacks.
TEST_F(ParallelStage, RunFeatureBitsAndFaceCount) {
    log_.take();
    initWith();
    lines_ = log_.take();
    // The flags line with the two morph pairs; success at info level; no key line.
    EXPECT_EQ(fbv1test::exactLines(lines_, "softenType_flag: {0, 0}, whitenType_flag: {0, 0}, featureFlag: {0, 0}, "
                                           "morphTypeFlag: {0, 0},morphRefineTypeFlag: {0, 0}"),
              1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB init Slender3D_init success\n"), 1u);
    EXPECT_EQ(fbtest::countLogged(lines_, "init param["), 0);
    // The rows below are worked out from this value, so a different one ends the test here instead
    // of failing row by row.
    ASSERT_EQ(stage_->featureFlag(), 0xFBACu);
    config_.colorTemperature = 5200;
    config_.iso = 640;
    struct Row {
        int strategy;
        const char* bits;
        const char* line;
        int faceNum;  // rear, not a selfie
        unsigned runBits;
    };
    // The blank that ends the bits text closes the match: without it "0x80" would also fit
    // "0x8000". Number 7 matches no run, yet the library is still called, with bits 0 and no
    // faces.
    for (const Row& r : {Row{1, "featureFlag=0xE00C ", "do aideblemish and facebeauty, featureFlag: 0xE00C", 0, 0xE00C},
                         Row{2, "featureFlag=0x1BA0 ", "do makeup, featureFlag: 0x1BA0", 0, 0x1BA0},
                         Row{3, "featureFlag=0x1BA0 ", "do touchup, featureFlag: 0x1BA0", 0, 0x1BA0},
                         Row{4, "featureFlag=0xFB2C ", "do without morph, featureFlag: 0xFB2C", 2, 0xFB2C},
                         Row{5, "featureFlag=0x80 ", "do morph, featureFlag: 0x80", 2, 0x80},
                         Row{7, "featureFlag=0x0 ", "parallel process featureflag do not match!", 0, 0}}) {
        run(r.strategy);
        EXPECT_EQ(journalCount(r.bits), 1) << r.strategy;
        EXPECT_EQ(journalCount("face_num=" + std::to_string(r.faceNum) + " "), 1) << r.strategy;
        EXPECT_EQ(line(r.line), 1) << r.strategy;
        // This line prints the bits in decimal, so runBits holds the hex value as a number: 0xE00C
        // shows up as 57356. The pointers differ from run to run and are matched by pattern only.
        EXPECT_EQ(fbv1test::matchingLines(lines_, "cct_value: 5200, iso_value: 640, hdr_flag: 0, paramData.face_num: " +
                                                      std::to_string(r.faceNum) +
                                                      ", video_flag: 0, faceLumaRatio: 0.000000, skinLutType: 0, "
                                                      "contourOptiFlag: 0, AIMakeUpType: 0, featureFlag: " +
                                                      std::to_string(r.runBits) +
                                                      ", hwBuffer:.+, triangles: .+, AIsoftenMask: .+"),
                  1u)
            << r.strategy;
        EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB process Slender3D_process\n"), 1u) << r.strategy;
        EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_process success"), 1u) << r.strategy;
        EXPECT_EQ(fbv1test::matchingLines(lines_, "snapshotProcessParam->frontDepthInfo is .+, snapshotProcessParam->srcImg "
                                                  "is .+, snapshotProcessParam->parallelStrategy is " +
                                                      std::to_string(r.strategy)),
                  1u)
            << r.strategy;
        EXPECT_EQ(fbv1test::matchingLines(lines_, "FB_RGBA: fb portrait process bufferData_rgba: .+"), 1u);
    }
    // A selfie passes its faces in every run, a video without all features none.
    config_.isSelfieMode = 1;
    // Run 1 passed 0 faces in the table above; the selfie word alone raises that to 2.
    run(1);
    EXPECT_EQ(journalCount("face_num=2 "), 1);
    config_.isVideoMode = 1;
    // isSelfieMode is still 1, so video mode wins over it. Run 5 passed 2 faces above even without
    // the selfie word.
    run(5);
    EXPECT_EQ(journalCount("face_num=0 "), 1);
    config_.videoAllFeatureFlag = 1;  // a video with all features keeps them
    run(5);
    EXPECT_EQ(journalCount("face_num=2 "), 1);
    config_.videoAllFeatureFlag = 0;
    // The group and beauty-type words stay 0 here.
    config_.isGroupPhoto = 1;
    record_.beautyType = 2;
    run(1);
    EXPECT_EQ(journalCount("group=0 beautyType=0 "), 1);
}

// Every feature bit on (0 to 30): each run keeps exactly the bits of its mask.
TEST_F(ParallelStage, EachRunKeepsItsMaskOfAllBits) {
    initWith(0x7FFFFFFF);
    ASSERT_EQ(stage_->featureFlag(), 0x7FFFFFFFu);
    struct Row {
        int strategy;
        const char* bits;
        const char* line;
    };
    // Run 4's mask is that of runs 1, 2 and 3 joined, less bit 7: 0x707FE01E | 0x5C1FE0 | 0x1C1FE0
    // = 0x707FFFFE, and without 0x80 that is 0x707FFF7E. Run 5 is bit 7 alone, so runs 4 and 5
    // together cover what the first three do. A bit added to one of those three belongs in this
    // relation too.
    for (const Row& r : {Row{1, "featureFlag=0x707FE01E ", "do aideblemish and facebeauty, featureFlag: 0x707FE01E"},
                         Row{2, "featureFlag=0x5C1FE0 ", "do makeup, featureFlag: 0x5C1FE0"},
                         Row{3, "featureFlag=0x1C1FE0 ", "do touchup, featureFlag: 0x1C1FE0"},
                         Row{4, "featureFlag=0x707FFF7E ", "do without morph, featureFlag: 0x707FFF7E"},
                         Row{5, "featureFlag=0x80 ", "do morph, featureFlag: 0x80"}}) {
        run(r.strategy);
        EXPECT_EQ(journalCount(r.bits), 1) << r.strategy;
        EXPECT_EQ(fbv1test::exactLines(lines_, r.line), 1u) << r.strategy;
    }
}

TEST_F(ParallelStage, MasksBeforeEachRunOnlyWithBits16And17) {
    // Masks with rows padded past their width (stride, scanline, width, height after the planes).
    std::vector<uint8_t> skin(112 * 72, 2), dof(48 * 32, 3);
    // Stride 112 and scanline 72 come before width 96 and height 64. The sum in the journal covers
    // the padding as well: 112 * 72 * 2 = 16128, where the visible part alone would give 96 * 64 *
    // 2 = 12288.
    SkinMaskData skinMask{skin.data(), nullptr, 112, 72, 96, 64};
    SkinMaskData dofMask{dof.data(), nullptr, 48, 32, 48, 32};
    record_.skinMaskData = &skinMask;
    record_.dofMaskData = &dofMask;
    record_.dofMaskDataEnable = 1;
    initWith();
    // 0xFBAC has neither bit 16 nor bit 17, so both masks stay behind although the record carries
    // them and the depth mask is enabled.
    run(2);
    EXPECT_EQ(journalCount("mask type="), 0);
    EXPECT_EQ(line("setMask() E"), 0);
    stage_.reset();
    // Bit 16 plus bit 7. Run 2's mask 0x5C1FE0 drops bit 16, leaving 0x80 for the run, and still
    // the masks go out: the decision rests on the stage's bits from init, not on the bits the run
    // passes on.
    initWith(0x10080);
    run(2);
    quorvel_test::expectImageRecord(journal(), "mask type=1 flag=1 width={w} height={h} stride={s} scanline={sl} sum=16128",
                                    {96, 64, 112, 72});
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZBeautyParallelProcessV1::setMask() E"), 1u);
    EXPECT_EQ(fbv1test::matchingLines(lines_, "skinMaskData: 0x[0-9a-f]+, pBuffer: 0x[0-9a-f]+, maskWidth: 96, "
                                              "maskHeight: 64, maskStride: 112, maskScanline: 72"),
              1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_setMask success"), 2u);  // the skin mask's, the depth mask's
    EXPECT_EQ(fbv1test::exactLines(lines_, "DIZBeautyParallelProcessV1::setMask() X"), 1u);
    EXPECT_EQ(journalCount("mask type=2 flag=1 width=48 height=32 stride=48 scanline=32 sum=4608"), 1);
    record_.dofMaskDataEnable = 0;  // the depth mask goes out empty
    record_.skinMaskData = nullptr;
    run(5);
    // Clearing the enable word does not suppress the call: type 2 goes out with zero geometry even
    // though dofMaskData is still set. A null skin mask behaves differently and leaves no type 1
    // entry.
    EXPECT_EQ(journalCount("mask type=2 flag=1 width=0 height=0 stride=0 scanline=0 sum=0"), 1);
    EXPECT_EQ(journalCount("mask type=1"), 0);
    // Bit 17 alone hands the masks over too.
    stage_.reset();
    record_.skinMaskData = &skinMask;
    initWith(0x20080);
    run(2);
    EXPECT_EQ(journalCount("mask type=1 flag=1 width=96 "), 1);
    // Masks the library refuses are logged; the run goes on.
    root_.writeControl(fbv1test::kLib, "{\"status\": {\"setInitParameters\": 5}}");
    run(2);
    root_.removeControl(fbv1test::kLib);
    // Two failures, because the refusal of the skin mask does not keep the depth mask from being
    // tried.
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_setMask failed!!! result = 5"), 2u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_setMask success"), 0u);
    EXPECT_EQ(journalCount("processImage"), 1);
    log_.take();
    // Called directly, without run(), so the log is emptied just before and read through logged()
    // instead of lines_.
    stage_->setMask(nullptr);
    EXPECT_EQ(logged("nullptr setMask failed!"), 1);
}

TEST_F(ParallelStage, SoftenMaskOnlyInRunOneAndTheDifferenceBuffer) {
    std::vector<uint8_t> soften(96 * 64, 1);
    record_.AIsoftenMaskData = soften.data();
    std::vector<uint8_t> diff(64, 0);
    record_.fdcNeedFbDiff = 1;
    record_.fbDiffBuf = diff.data();
    initWith();
    for (int strategy : {1, 2, 3, 4, 5}) {
        run(strategy);
        // The record holds the soften mask through the whole loop, so the run number alone decides
        // whether it is handed over. The difference buffer goes along in all five runs.
        EXPECT_EQ(line("softenMaskData: "), strategy == 1 ? 1 : 0) << strategy;
        EXPECT_EQ(line("FbDiff: "), 1) << strategy;
    }
    // A buffer not asked for is not handed over.
    record_.fdcNeedFbDiff = 0;
    // fbDiffBuf still points at the buffer here; fdcNeedFbDiff is what withholds it.
    run(1);
    EXPECT_EQ(line("FbDiff: "), 0);
    record_.fdcNeedFbDiff = 1;
    // The full stage's levels for each face, but NeckSoften stays 0 with the soften bits.
    levels_[0].neckSoften = levels_[1].neckSoften = 30;
    run(4);
    // Two matches, one line for each of the two faces. The 30 set above does not come through:
    // NeckSoften is logged as 0.
    EXPECT_EQ(line("SkinSoften: 40, SkinWhiten:25, NeckSoften:0, LipsPink"), 2);
}

TEST_F(ParallelStage, BlurEditPassOnlyInRunsTwoAndThree) {
    facetest::FaceRequest src(1, 96, 64, DIZ_FMT_NV21);
    std::vector<uint8_t> depth(24 * 16, 0);
    // Both maps share one 24 x 16 buffer, much smaller than the 96 x 64 source, so the bokeh entry
    // in the journal can be told from the frame's own geometry.
    fbv1::FbFrontDepthMaps front{depth.data(), depth.data(), 24, 16, 24, 16};
    void* srcBuffer = src.get()->dizInputBuff[0].imageBuffer;
    record_.srcImg = srcBuffer;
    record_.frontDepthInfo = &front;
    record_.blurEditEnable = 1;
    std::vector<uint8_t> skin(96 * 64, 2);
    SkinMaskData skinMask{skin.data(), nullptr, 96, 64, 96, 64};
    record_.skinMaskData = &skinMask;
    // Bit 16 is on so that the skin mask is handed over and its hand-overs can be counted below.
    initWith(0x10080);
    struct Row {
        int strategy;
        int runs, inits, masks;
    };
    // In runs 2 and 3 the extra pass adds one processImage, one algoInitHandle and a second
    // hand-over of the skin mask. The init made by initWith() is not in these counts, since it
    // comes before run() sets its mark; that is why the other runs show 0.
    for (const Row& r : {Row{1, 1, 0, 1}, Row{2, 2, 1, 2}, Row{3, 2, 1, 2}, Row{4, 1, 0, 1}, Row{5, 1, 0, 1}}) {
        run(r.strategy);
        EXPECT_EQ(journalCount("processImage"), r.runs) << r.strategy;
        const size_t pass = r.runs == 2 ? 1u : 0u;
        EXPECT_EQ(fbv1test::exactLines(lines_, "3dFB process Slender3D_process for blurEdit\n"), pass) << r.strategy;
        EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_process front depth success"), pass) << r.strategy;
        for (const char* map : {"DOF", "SEG"})
            EXPECT_EQ(fbv1test::matchingLines(lines_, std::string("bokeh") + map + "Data:0x[0-9a-f]+, bokeh" + map +
                                                          "Data.width:24, bokeh" + map + "Data.height:16, bokeh" + map +
                                                          "Data.ImgData:0x[0-9a-f]+"),
                      pass)
                << r.strategy << map;
        EXPECT_EQ(journalCount("algoInitHandle"), r.inits) << r.strategy;
        EXPECT_EQ(journalCount("mask type=1"), r.masks) << r.strategy;  // again after the re-initialisation
        EXPECT_EQ(journalCount("bokeh width=24 height=16 stride=24 scanline=16 type=5"), r.runs - 1) << r.strategy;
        // The pass locks the source to read it, so a count other than 0 would mean a path that
        // leaves it locked.
        EXPECT_EQ(DizHostBuffers::lockCount(srcBuffer), 0);
        // The next run's init brings the frame's geometry back.
        initWith(0x10080);
    }
    // A failed run or a source that cannot be locked: no pass.
    root_.writeControl(fbv1test::kLib, "{\"fail_process\": 7}");
    // The first processImage fails with 7 and the pass is not tried, hence a count of 1 where run
    // 2 otherwise gives 2.
    run(2);
    root_.removeControl(fbv1test::kLib);
    EXPECT_EQ(journalCount("processImage"), 1);
    EXPECT_EQ(line("Slender3D_process failed!!! result = 7"), 1);
    root_.writeControl(fbv1test::kLib, "{\"fail_with_bokeh\": 6}");
    // Here the ordinary run succeeds and only the one with the bokeh maps fails, so both calls are
    // in the journal and the error carries the front depth wording.
    run(2);
    root_.removeControl(fbv1test::kLib);
    EXPECT_EQ(journalCount("processImage"), 2);
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_process front depth failed!!! result = 6"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "Slender3D_process front depth success"), 0u);
    // The first lock of the run fails and takes the pass with it, while the ordinary run still
    // reaches the library once.
    DizHostBuffers::failNthLock(1);
    run(3);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(journalCount("processImage"), 1);
    EXPECT_EQ(line("no blur-edit pass"), 1);
    // With the stages' dumps on, the pass dumps the source before and after its run, tagged by the run.
    command_.dumpEnable = 1;
    command_.fbdump = 1;
    command_.dump_time = 8765;
    // The folder has to exist before the run, as the dumps are looked for under it afterwards.
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump/fbdump/");
    run(2);
    fbv1test::expectBlurEditDumps(root_.root(), 8765, src.size(), "DIZ-makeup-paralle_withoutbokeh_");
}

// The output dump of each run is tagged with the run's name.
TEST_F(ParallelStage, OutputDumpTaggedByTheRun) {
    initWith();
    command_.dumpEnable = 1;
    command_.fbdump = 1;
    std::snprintf(command_.currentTime, sizeof(command_.currentTime), "%s", "T7");
    const std::string folder = root_.root() + "/data/vendor/camera_dump/fbdump/";
    StandinRoot::mkdirs(folder);
    const fbv1::FbImageData& img = *record_.pImgOut;
    // Built from the output image's own stride and scanline, so the expected name follows the
    // bench's geometry if that changes.
    const std::string head = folder + "IMGT7_" + std::to_string(img.width) + "x" + std::to_string(img.height) + "_" +
                             std::to_string(img.stride) + "x" + std::to_string(img.scanline) + "_270_";
    struct Row {
        int strategy;
        const char* tag;
    };
    // Number 6 matches no run but still writes its dump, under the bare "DIZ" tag: the name then
    // ends in "_270_DIZ-snap-out.yuv".
    for (const Row& r : {Row{1, "DIZ-fb"}, Row{2, "DIZ-makeup"}, Row{3, "DIZ-retouch"}, Row{4, "DIZ-withoutmorph"},
                         Row{5, "DIZ-morph"}, Row{6, "DIZ"}}) {
        const std::string name = head + r.tag + "-snap-out.yuv";
        run(r.strategy);
        struct stat st{};
        EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
        ::remove(name.c_str());
    }
}

// The depth mask's debug dump: only with the property switch and "tavro.diz.debug.dofmask".
TEST_F(ParallelStage, DepthMaskDump) {
    initWith();
    const std::string folder = "/data/vendor/camera_dump/";
    StandinRoot::mkdirs(root_.root() + folder);
    // 8 x 5 = 40 bytes, the length expected in the log and on disk. The mask's 48 x 32 only goes
    // into the file name; were it used for the length, 1536 bytes would be read from this 40-byte
    // vector.
    const std::vector<uint8_t> image(8 * 5, 9);
    const tz_AIMask_data_t mask{nullptr, 1, 48, 32, 48, 32, 2};
    const std::string path = folder + "dofmask_out_48x32_idx_8x5.yuv";
    log_.take();
    // With the switch and the property both off, nothing is written or logged.
    stage_->dump(image.data(), mask, 8, 5);
    EXPECT_EQ(fbtest::countLogged(log_.take(), "dofmask_out"), 0);
    g_PropEnableFlag = true;
    property_set("tavro.diz.debug.dofmask", "1");
    stage_->dump(image.data(), mask, 8, 5);
    // Property and switch are global, so they are put back before the checks: the ASSERT further
    // down can leave the test early and must not carry them into another one.
    property_set("tavro.diz.debug.dofmask", "");
    g_PropEnableFlag = false;
    lines_ = log_.take();
    EXPECT_EQ(fbv1test::exactLines(lines_, "dump path " + path + " \n"), 1u);
    EXPECT_EQ(fbv1test::exactLines(lines_, "write dump buf:" + path + ",length:40 "), 1u);
    struct stat st {};
    // The log shows the path without the test root, while the file itself lies below it.
    ASSERT_EQ(::stat((root_.root() + path).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 40);
}

}  // namespace

namespace {

// The three-stage strategies (modes 14 and 17) on the stand-in libraries: which stages and dumps a
// beauty stage number runs, and the face-warp block the deblemish feature value asks for.
class ThreeStageStrategy : public fbv1test::StageBench<fbv1::DIZBeautyParallelProcessV1> {
protected:
    void SetUp() override {
        StageBench::SetUp();
        for (const char* m : {"face_retouch_chinese.bin", "face_facewarp_chinese.bin", "eye_retouch_chinese.bin"})
            root_.write(root_.camera(std::string("fb_model/") + m), "model");
        // Level 1 is enough for the dumps counted here. Level 2 would also make init take its
        // geometry from the simulation sizes, see OnlyLevelTwoTakesTheSimulationGeometry.
        command_.fbdump = 1;
    }
    // The old strategy is destroyed before the new one is built. Assigning alone would build first
    // and have both alive for a moment. Any release line of the old one is therefore logged inside
    // make().
    void make(int mode) {
        factory_.reset();
        factory_ = std::make_unique<fbv1::ProcessFactoryV1>(&config_log_, mode, &params_);
    }
    // The value goes in as the pair {1, value}. Bits 0 and 1 of it together ask for the face-warp
    // block, so 3 does and 1 does not.
    int init(int deblemishFunction) {
        fbv1::faceBeautyParam_init_t p{};
        p.snapshot_init_param = initRecord(true, 11);
        p.snapshot_init_param.aiDeblemishFunction_flag = {1, deblemishFunction};
        return factory_->init(&p);
    }
    struct Runs {
        int deblemish, eye, inDumps, outDumps;
        bool warpHanded;
    };
    // The two libraries' journals keep growing, so their lengths are noted first and only later
    // entries are counted. The stage number is set in a copy, leaving record_ as it was, and
    // warpHanded is read from that same copy after the call, where the strategy puts its block.
    Runs process(int step) {
        const size_t d0 = facetest::journal(kRetouch).size(), e0 = facetest::journal(kEye).size();
        fbv1::faceBeautyParam_process_t p{};
        p.snapshotProcessParam = record_;
        p.snapshotProcessParam.parallelStrategy = step;
        log_.take();
        factory_->process(&p);
        lines_ = log_.take();
        auto since = [](const char* lib, size_t from) {
            const std::vector<std::string> all = facetest::journal(lib);
            return facetest::countContaining(std::vector<std::string>(all.begin() + static_cast<long>(from), all.end()),
                                             "processImage");
        };
        return {since(kRetouch, d0), since(kEye, e0), fbtest::countLogged(lines_, "all-snap-in.yuv"),
                fbtest::countLogged(lines_, "all-snap-out.yuv"), p.snapshotProcessParam.AIfaceWarpData != nullptr};
    }
    // Live blocks of the face-warp record: the record and its three planes.
    static size_t warpBlocks() {
        size_t n = 0;
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList())
            n += a.file.find("BeautyStrategiesV1") != std::string::npos &&
                         (a.size == 630784 || a.size == 168)
                     ? 1
                     : 0;
        return n;
    }
    // The strategy goes first, while the bench it was working on is still up.
    void TearDown() override {
        factory_.reset();
        StageBench::TearDown();
    }
    static constexpr const char* kRetouch = "libTZAlgoCamAiBeautyFaceRetouchCn";
    static constexpr const char* kEye = "libTZAlgoCamAiBeautyEyeRetouchCn";
    configParam_t config_log_{"fb", 1, 0};
    android::DIZParamsHolder params_;
    // Declared after config_log_ and params_, whose addresses it is given, so it is also destroyed
    // before them.
    std::unique_ptr<fbv1::ProcessFactoryV1> factory_;
};

TEST_F(ThreeStageStrategy, ParallelStageNumberChoosesStagesAndDumps) {
    log_.take();
    make(17);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "featureFlagEnable: 1, featureFlagValue: 2147483647"), 1u);
    init(1);
    struct Row {
        int step;
        Runs runs;
    };
    // Deblemish and eye retouch and the input dump with numbers 1 and 4; the output dump with 2, 3 and 5.
    for (const Row& r : {Row{1, {1, 1, 1, 0, false}}, Row{2, {0, 0, 0, 1, false}}, Row{3, {0, 0, 0, 1, false}},
                         Row{4, {1, 1, 1, 0, false}}, Row{5, {0, 0, 0, 1, false}}}) {
        SCOPED_TRACE(r.step);
        const Runs got = process(r.step);
        EXPECT_EQ(got.deblemish, r.runs.deblemish);
        EXPECT_EQ(got.eye, r.runs.eye);
        EXPECT_EQ(got.inDumps, r.runs.inDumps);
        EXPECT_EQ(got.outDumps, r.runs.outDumps);
        // init(1) sets bit 0 without bit 1, so there is no face-warp block and each stage number
        // logs the nil line.
        EXPECT_EQ(fbtest::countLogged(lines_, "AIfacewarpData: (nil), so don't facewarp"), 1);
    }
    params_.setValue("facebeauty_feature_flag_enable", "0");
    params_.setValue("facebeauty_feature_flag_value", "268435456");
    log_.take();
    // The flag line is written while the strategy is built, so the parameters are set first and a
    // new one is made. The value 268435456 is bit 28 alone.
    make(17);
    EXPECT_EQ(fbv1test::exactLines(log_.take(), "featureFlagEnable: 0, featureFlagValue: 268435456"), 1u);
}

// Only debug level 2 takes the simulation image's geometry into the init record.
TEST_F(ThreeStageStrategy, OnlyLevelTwoTakesTheSimulationGeometry) {
    make(14);
    // Level 3 is included to show that the test is for exactly 2, not for 2 and above.
    for (const int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        fbv1::FbCommand command{};
        command.fbdump = level;
        command.simWidth = 40;
        command.simHeight = 20;
        fbv1::faceBeautyParam_init_t p{};
        p.snapshot_init_param = initRecord(true, 11);
        p.snapshot_init_param.fbCommand = &command;
        factory_->init(&p);
        EXPECT_EQ(p.snapshot_init_param.width, level == 2 ? 40 : fbv1test::kWidth);
        // Only simWidth and simHeight are set and simScanline stays 0, so the 20 shows that the
        // scanline is taken from the height.
        EXPECT_EQ(p.snapshot_init_param.scanline, level == 2 ? 20 : fbv1test::kScanline);
    }
}

TEST_F(ThreeStageStrategy, DeblemishLineSkipsDeblemishOnlyAtNumberFive) {
    make(14);
    init(1);
    for (int step : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(step);
        const Runs got = process(step);
        // Unlike mode 17, mode 14 runs deblemish for 0 to 4 and writes both dumps at every number
        // tried here, 5 included.
        EXPECT_EQ(got.deblemish, step == 5 ? 0 : 1);
        EXPECT_EQ(got.inDumps, 1);
        EXPECT_EQ(got.outDumps, 1);
    }
}

TEST_F(ThreeStageStrategy, FaceWarpBlockOnlyForBitsZeroAndOne) {
    struct Row {
        int mode, function;
        size_t blocks;
    };
    size_t held = 0;  // the blocks of the strategy the next make() releases
    // Both low bits are needed: 3 and 7 have them, while 1 and 5 lack bit 1 and 2 lacks bit 0. The
    // upper bit of 7 makes no difference.
    for (const Row& r : {Row{14, 1, 0}, Row{14, 2, 0}, Row{14, 3, 4}, Row{17, 7, 4}, Row{17, 5, 0}}) {
        SCOPED_TRACE(testing::Message() << r.mode << " " << r.function);
        log_.take();
        make(r.mode);
        // The line belongs to the strategy of the previous row, destroyed inside make(). It
        // therefore appears for the fourth and fifth rows, which follow rows holding 4 blocks, and
        // not for the first three.
        EXPECT_EQ(fbv1test::exactLines(log_.take(), "release pAIfacewarpData success!"), held != 0 ? 1u : 0u);
        held = r.blocks;
        init(r.function);
        EXPECT_EQ(warpBlocks(), r.blocks);
        // A second allocation would show as 8 blocks, or as 4 with the first set lost from view.
        init(r.function);  // the next init keeps the block
        EXPECT_EQ(warpBlocks(), r.blocks);
        EXPECT_EQ(process(1).warpHanded, r.blocks != 0);
    }
    factory_.reset();
    EXPECT_EQ(warpBlocks(), 0u);
    // A failed allocation: the record, or its second plane. The strategy goes on without face warp.
    for (int nth : {1, 3}) {
        SCOPED_TRACE(nth);
        make(14);
        log_.take();
        // Armed after make(), so that the count starts with the allocations of init().
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        init(3);
        DIZMemTrace::clearFaults();
        lines_ = log_.take();
        EXPECT_EQ(warpBlocks(), 0u);
        EXPECT_EQ(fbtest::countLogged(lines_, nth == 1 ? "malloc AIfacewarpData failed, return"
                                                       : "malloc AIfacewarpData[1].pBuffer failed, return"),
                  1);
        // The plane failure frees what it made under its own line.
        EXPECT_EQ(fbv1test::exactLines(lines_, "release AIfacewarpData success!"), nth == 1 ? 0u : 1u);
        // The wording with the leading "p" is what a strategy logs when it gives up a block it
        // holds, as in the loop above. After a failed allocation it holds none.
        EXPECT_EQ(fbv1test::exactLines(lines_, "release pAIfacewarpData success!"), 0u);
        EXPECT_FALSE(process(1).warpHanded);
        EXPECT_EQ(fbtest::countLogged(lines_, "AIfacewarpData: (nil), so don't facewarp"), 1);
    }
    for (int nth : {1, 2}) {
        tz_AIfaceWarp_data_t* data = nullptr;
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        // On failure the function returns -1 and leaves the caller's pointer null, both when the
        // record fails and when its first plane does, so a caller can go by the pointer alone.
        EXPECT_EQ(fbv1::mallocFaceWarpBuffer(&data), -1) << nth;
        DIZMemTrace::clearFaults();
        EXPECT_EQ(data, nullptr);
    }
}

}  // namespace
