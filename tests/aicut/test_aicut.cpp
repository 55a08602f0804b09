// AI cut: the duplicate rules and the bitmap-to-image translation, the crops placed in slots 1...,
// the bitmap checks, and the registration failures.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <dirent.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ArcImageTest.h"
#include "PointerText.h"
#include "DIZAlgoEntries.h"
#include "aicut/AICutRects.h"
#include "aicut/VimoAICut.h"

namespace {

using android::AutoCropRect;
using arcimagetest::luma;

// Names the library in its control file and journal, while kFile below is the file name handed to
// useRoot.
constexpr const char* kLib = "libautocropImg";
constexpr const char* kFile = "libautocropImg.so";

bool same(const AutoCropRect& a, const AutoCropRect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// Calls the rectangle helpers directly, without the library. The table gives candidates and the
// expected selection in its expected order, largest first.
TEST(AICutRects, SelectionKeepsTheLargestOfNearDuplicates) {
    struct Case {
        const char* what;
        std::vector<AutoCropRect> candidates, selected;
    };
    // Two rectangles are near duplicates when their corners lie less than a tenth of the selected
    // width apart. For {5, 5, 95, 95} against {0, 0, 100, 100} the farthest corner is about 7.1
    // away, under the limit of 10, so it is dropped. A distance of exactly 10 is kept, and a
    // selected width of 0 gives a limit that no distance is below.
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {{1, 2, 3, 4}}, {{1, 2, 3, 4}}},
        {"a near duplicate of the larger", {{5, 5, 95, 95}, {0, 0, 100, 100}}, {{0, 0, 100, 100}}},
        {"apart", {{0, 0, 100, 100}, {40, 40, 50, 50}}, {{0, 0, 100, 100}, {40, 40, 50, 50}}},
        // The third is close to the second but not to the first, which is the last selected.
        {"compared with the last selected", {{0, 0, 100, 100}, {6, 6, 92, 92}, {12, 12, 84, 84}},
         {{0, 0, 100, 100}, {12, 12, 84, 84}}},
        {"zero width selected: the next one is kept", {{0, 0, 0, 10}, {0, 0, 0, 5}}, {{0, 0, 0, 10}, {0, 0, 0, 5}}},
        {"corners a tenth of the width away are kept", {{0, 0, 100, 100}, {10, 0, 90, 100}},
         {{0, 0, 100, 100}, {10, 0, 90, 100}}},
        // Corners 9 away: within a tenth of the selected width (100), not of the candidate's (82).
        {"distances over the selected width", {{9, 0, 82, 100}, {0, 0, 100, 100}}, {{0, 0, 100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<AutoCropRect> candidates = c.candidates, selected;
        android::selectResult(candidates, selected);
        // Must be an ASSERT: the loop below indexes both lists by the size of one.
        ASSERT_EQ(selected.size(), c.selected.size());
        for (size_t i = 0; i < selected.size(); ++i) EXPECT_TRUE(same(selected[i], c.selected[i])) << i;
    }
    // Fractions are cut off, not rounded: 100 * 3000 / 1080 is 277.8 and gives 277, and 700 * 4000
    // / 1440 is 1944.4 and gives 1944.
    std::vector<AutoCropRect> r = {{100, 200, 500, 700}};
    android::translateRect(r, 1080, 1440, 3000, 4000);
    EXPECT_TRUE(same(r[0], {277, 555, 1388, 1944}));
    // Left and width scale with the widths, top and height with the heights.
    r = {{10, 20, 30, 40}};
    // The widths scale by 3 and the heights by 8, so a mix-up of the two axes would show: 10 and
    // 30 become 30 and 90, 20 and 40 become 160 and 320.
    android::translateRect(r, 100, 50, 300, 400);
    EXPECT_TRUE(same(r[0], {30, 160, 90, 320}));
    // 3 x 2 pixels of 4 bytes are 24 bytes. A zero or negative side gives 0 instead of a huge
    // unsigned size.
    EXPECT_EQ(android::aicut::bitmapBytes(3, 2, 4), 24u);
    EXPECT_EQ(android::aicut::bitmapBytes(0, 2, 4), 0u);
    EXPECT_EQ(android::aicut::bitmapBytes(-3, 2, 4), 0u);
    // The product 2^30 * 2^30 * 4 is 2^62, which fits 64 bits but would overflow if it were worked
    // out in int.
    EXPECT_EQ(android::aicut::bitmapBytes(1 << 30, 1 << 30, 4), 1ull << 62);
}

// Fixture of the tests that run the whole step: it prepares slot 0 and the bitmap parameters,
// while each test writes the control file that decides which rectangles the library returns.
class AICutTest : public arcimagetest::StepTest {
protected:
    AICutTest() : StepTest(kLib) {}
    void unregisterAll() override { android::aiCutUnregister(nullptr); }
    // A 64 x 48 NV21 frame (luma x + y) and a 32 x 24 bitmap whose first pixel is half transparent.
    void input(uint32_t format = DIZ_FMT_NV21, size_t bitmapBytes = 32 * 24 * 4) {
        // With luma x + y, a pixel read from a crop tells where in the frame the crop began.
        request->dizInputBuff[0].imageBuffer =
            arcimagetest::frame(format, 64, 48, [](uint32_t x, uint32_t y) { return uint8_t(x + y); });
        request->frameNum = 1;
        // The block is taken through the memory trace and may be made smaller than the parameters
        // claim, which is how a test offers a bitmap that does not fit. Bytes after the first
        // pixel are zero.
        auto* bmp = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, bitmapBytes, __FILE__, __LINE__));
        // With alpha 128 the colours should reach the library scaled by 128 / 255: 200, 100 and 50
        // become 100, 50 and 25.
        const uint8_t first[4] = {200, 100, 50, 128};
        std::memcpy(bmp, first, 4);
        // The step gets the bitmap as an address stored in a number parameter, so the block must
        // stay alive for as long as the parameter names it.
        params().set<long>("aicutparambmpobj", reinterpret_cast<long>(bmp));
        params().set<int>("ai_cut_bmp_width", 32);
        params().set<int>("ai_cut_bmp_height", 24);
    }
    // A slot without a readable buffer gives {0, 0}, so a missing crop fails the size comparison
    // instead of reading an unset layout.
    std::pair<uint32_t, uint32_t> size(int slot) {
        DizHostBufferLayout l;
        if (!DizHostBuffers::layout(request->dizInputBuff[slot].imageBuffer, &l)) return {0, 0};
        return {l.width, l.height};
    }
};

TEST_F(AICutTest, CropsGoToSlotsOneOnwards) {
    input();
    // The bitmap is 32 x 24 and the frame 64 x 48, so each value doubles on its way to the frame.
    // The areas are 192, 768, 713 and 21, which makes the second rectangle the first crop.
    root->writeControl(kLib, R"({"rects": [{"left": 2, "top": 3, "width": 16, "height": 12},
                                          {"left": 0, "top": 0, "width": 32, "height": 24},
                                          {"left": 1, "top": 1, "width": 31, "height": 23},
                                          {"left": 20, "top": 20, "width": 7, "height": 3}]})");
    // Slot 1 is filled beforehand to check that the step replaces the pointer there without
    // releasing a buffer it did not make.
    void* hostOutput = arcimagetest::frame(DIZ_FMT_NV21, 64, 48, [](uint32_t, uint32_t) { return uint8_t(0); });
    request->dizInputBuff[1].imageBuffer = hostOutput;
    standintest::KeptLog registers;
    // The load lines must appear once and the register lines twice: the second call succeeds
    // without loading again.
    ASSERT_EQ(android::aiCutRegister(request.get()), 0);
    ASSERT_EQ(android::aiCutRegister(request.get()), 0) << "a second register keeps the library";
    for (const char* line : {"aiCutLoadLib E", "aiCutLoadLib X", "init  X"}) EXPECT_EQ(registers.at("INFO", line), 1u) << line;
    for (const char* line : {"aiCutRegister E", "aiCutRegister X"}) EXPECT_EQ(registers.at("INFO", line), 2u) << line;
    registers.clear();
    request->aiSceneId = 7;
    params().set<int>("ai_cut_enable", 1);
    standintest::KeptLog log;
    EXPECT_EQ(android::aiCutProcess(request.get()), 0);
    // By area: 32 x 24, 31 x 23 (within a tenth of its width at every corner: skipped), 16 x 12
    // (compared with the first), 7 x 3 (compared with the 16 x 12 now last).
    const std::vector<std::pair<std::string, size_t>> lines = {
        {"aiCutProcess E ", 1},
        {"aiCut param, aiCutEnable:1", 1},
        {"aiCutProcess bitmapHeight 24 bitmapWidth 32.", 1},
        {"aiCutProcess aiScene : 7", 1},
        {"selectResult rectCrop i Diff:  1, leftTopDiff: 1.414214, rightTopDiff: 1.000000, leftBottomDiff 1.000000, "
         "rightBottomDiff: 0.000000, width  32, height:  24 ", 1},
        {"selectResult skip : after select:  1, left: 1, top: 1, width 31, height: 23", 1},
        {"selectResult rectCrop i Diff:  2, leftTopDiff: 3.605551, rightTopDiff: 14.317822, leftBottomDiff 9.219544, "
         "rightBottomDiff: 16.643316, width  32, height:  24 ", 1},
        {"selectResult rectCrop i Diff:  3, leftTopDiff: 24.758837, rightTopDiff: 19.235384, leftBottomDiff 19.697716, "
         "rightBottomDiff: 12.041595, width  16, height:  12 ", 1},
        {"aiCutProcess ret: 0, cropbox sie: 4, cropboxSelected sie: 3", 1},
        {"translateRect baseWidth 32 baseHeight 24 targetWidth 64 targetHeight 48.", 1},
        {"translateRect before left 2 top 3 width 16 height 12 ", 1},
        {"translateRect after left 4 top 6 width 32 height 24 ", 1},
        {"translateRect before left 20 top 20 width 7 height 3 ", 1},
        {"translateRect after left 40 top 40 width 14 height 6 ", 1},
        // Each crop before and after its size is rounded down to 16.
        {"aiCutProcess rectCrop i :  0, left: 0, top: 0, width 64, height: 48", 2},
        {"aiCutProcess rectCrop i :  1, left: 4, top: 6, width 32, height: 24", 1},
        {"aiCutProcess rectCrop i :  1, left: 4, top: 6, width 32, height: 16", 1},
        {"aiCutProcess rectCrop i :  2, left: 40, top: 40, width 14, height: 6", 1},
        {"aiCutProcess rectCrop i :  2, left: 40, top: 40, width 0, height: 0", 1},
        {"aiCutProcess doYuvCrop e", 2},
        {"aiCutProcess doYuvCrop x, ", 2},
        {"aiCutProcess swap buffer e", 2},
        {"aiCutProcess swap buffer x outBuffer " + pointerText(hostOutput) + " ", 1},
        {"aiCutProcess swap buffer x outBuffer " + pointerText(nullptr) + " ", 1},
        {"release outBuffer", 0},
        {"dump input pic", 0},
        {"dump output pic", 0},
        {"aiCutProcess X", 1},
    };
    // Counts are exact, and 0 means that the line must not appear: on a first run there is no
    // earlier crop to release, and dumping is off. The crop and swap lines come twice for three
    // selected rectangles, because the third is rounded down to 0 x 0 and skipped.
    for (const auto& [line, n] : lines) EXPECT_EQ(log.at("INFO", line), n) << line;
    // The candidates as the library gave them, before the sort.
    EXPECT_EQ(log.at("DEBUG", "selectResult rectCrop befor sort i :  0, left: 2, top: 3, width 16, height: 12"), 1u);
    EXPECT_TRUE(DizHostBuffers::isBuffer(hostOutput)) << "the host's buffer in slot 1 is not released";
    EXPECT_EQ(log.at("WARN", "slot 1 held the host's buffer " + pointerText(hostOutput) + ": left to the host"), 1u);
    // Slot 1 now holds the crop, so the test has the last pointer to this buffer and must release
    // it itself.
    DIZMemTrace::HardwareBuff::release(hostOutput);
    // Shows that the library got the bitmap's size and its first pixel already multiplied by
    // alpha.
    EXPECT_TRUE(standintest::journalHas(kLib, "run 32x24 first=100,50,25"));
    // The RGB pixels are a block of the memory trace while the library runs, and timed steps.
    EXPECT_TRUE(standintest::journalHas(kLib, "rgb entered=1"));
    // After the run no object block from the step's source file may be outstanding, so the RGB
    // pixels were given back.
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
        EXPECT_NE(a.file, "VimoAICut.cpp") << "line " << a.line;
    for (const char* step : {"aicut rgba to rgb", "aicut process"}) {
        EXPECT_TRUE(log.has(std::string(step) + " start")) << step;
        EXPECT_TRUE(log.has(std::string(step) + " process_time ")) << step;
    }
    // The count follows the selection, not the slots filled: it is 4 although two crops were
    // placed.
    EXPECT_EQ(request->aiCutResultCount, 4) << "three kept (one near duplicate dropped) plus one";
    EXPECT_EQ(size(1), (std::pair<uint32_t, uint32_t>{64, 48}));
    EXPECT_EQ(size(2), (std::pair<uint32_t, uint32_t>{32, 16})) << "32 x 24, height rounded down to 16";
    // The crop starts at x 4, y 6 of the frame, where the luma is 4 + 6 = 10.
    EXPECT_EQ(luma(request->dizInputBuff[2].imageBuffer, 0, 0), 4 + 6);
    EXPECT_EQ(request->dizInputBuff[3].imageBuffer, nullptr) << "14 x 6 is under 16 pixels: dropped";

    log.clear();
    // The run still makes its crops without this parameter; the value is seen just in the log.
    params().removeValue("ai_cut_enable");
    EXPECT_EQ(android::aiCutProcess(request.get()), 0) << "a second run replaces the crops";
    EXPECT_EQ(log.at("INFO", "aiCut param, aiCutEnable:0"), 1u) << "not given: 0";
    EXPECT_EQ(size(2), (std::pair<uint32_t, uint32_t>{32, 16}));
    // The log was cleared before the second run, so these two lines are the crops of the first run
    // leaving slots 1 and 2.
    EXPECT_EQ(log.at("INFO", "release outBuffer"), 2u);

    // A crop without its buffer ends the run.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    // The first hardware buffer asked for in this run is the one for the first crop. The checks
    // that follow make sure that this early exit still unlocks the input.
    EXPECT_EQ(android::aiCutProcess(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "allocate crop buffer failed"), 1u);
    EXPECT_EQ(DizHostBuffers::lockCount(request->dizInputBuff[0].imageBuffer), 0) << "input unlocked";
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(request->dizInputBuff[0].imageBuffer), 0) << "no fence";
    // Clearing the journal first lets the count below see just the closing done by this
    // unregister.
    standin_journal_clear(kLib);
    // One unregister closes the library although register was called twice: registrations are not
    // counted.
    EXPECT_EQ(android::aiCutUnregister(nullptr), 0);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u) << "unregister closes the library";
    EXPECT_EQ(log.at("INFO", "aiCutUnregister E!"), 1u);
    EXPECT_EQ(log.at("INFO", "aiCutUnregister X!"), 1u);
    // Without the library record nothing is loaded; a record that cannot be made fails the register.
    EXPECT_EQ(android::aiCutLoadLib(), -1);
    EXPECT_EQ(log.at("ERROR", "gAICutLib is null!"), 1u);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    // The first native block that register asks for is the library record, so the injected failure
    // hits it.
    EXPECT_EQ(android::aiCutRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "gAICutLib malloc fail!"), 1u);
}

// Crops fill the slots from 1 up to the last one; a crop beyond them is logged and not placed.
TEST_F(AICutTest, CropsBeyondTheLastSlotAreNotPlaced) {
    input();
    std::string rects;
    // Two rows of twelve 8 x 8 squares, 2 apart across and 8 apart down. A tenth of the width is
    // 0.8, so none is a near duplicate of another and all 24 are selected. In the frame each is 16
    // x 16, which rounding leaves as it is.
    for (int i = 0; i < 24; ++i)
        rects += std::string(i ? "," : "") + R"({"left": )" + std::to_string(2 * (i % 12)) + R"(, "top": )" +
                 std::to_string(8 * (i / 12)) + R"(, "width": 8, "height": 8})";
    root->writeControl(kLib, R"({"rects": [)" + rects + "]}");
    ASSERT_EQ(android::aiCutRegister(request.get()), 0);
    standintest::KeptLog log;
    EXPECT_EQ(android::aiCutProcess(request.get()), 0);
    // Crops are numbered from 0, so crop 23 is the last of the 24.
    EXPECT_TRUE(log.has("aiCutProcess no free slot for crop 23"));
    // Slot 0 is the input, so the crops are checked from slot 1.
    for (int slot = 1; slot < android::AlgoProcessData::kMaxBuffers; ++slot)
        EXPECT_EQ(size(slot), (std::pair<uint32_t, uint32_t>{16, 16})) << slot;
}

TEST_F(AICutTest, BitmapAndRegistrationChecks) {
    LogCapture log;
    // The block is one byte short of 32 x 24 x 4 = 3072, while the parameters still say 32 x 24.
    // The test keeps this block throughout and changes one parameter at a time, putting each back
    // before the next.
    input(DIZ_FMT_NV21, 32 * 24 * 4 - 1);
    // Must come before the register: it checks that processing fails while no library is loaded.
    EXPECT_EQ(android::aiCutProcess(request.get()), -1) << "not registered";
    ASSERT_EQ(android::aiCutRegister(request.get()), 0);
    EXPECT_EQ(android::aiCutProcess(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "does not hold a 32x24 bitmap"));
    for (const char* key : {"ai_cut_bmp_width", "ai_cut_bmp_height"}) {
        params().set<int>(key, -5);
        EXPECT_EQ(android::aiCutProcess(request.get()), -1);
        // Character 11 is the first after "ai_cut_bmp_", w or h, and picks the value to put back.
        params().set<int>(key, key[11] == 'w' ? 32 : 24);
    }
    // A size that is not given is 0: nothing to crop.
    for (const char* key : {"ai_cut_bmp_width", "ai_cut_bmp_height"}) {
        params().removeValue(key);
        EXPECT_EQ(android::aiCutProcess(request.get()), -1);
        EXPECT_TRUE(standintest::logged(log, key[11] == 'w' ? "aiCutProcess bitmapHeight 24 bitmapWidth 0."
                                                            : "aiCutProcess bitmapHeight 0 bitmapWidth 32."))
            << key;
        params().set<int>(key, key[11] == 'w' ? 32 : 24);
    }
    // 32 x 23 x 4 is 2944 bytes, which fits the 3071 of the block. The check asks whether the
    // block is large enough, not whether it matches exactly.
    params().set<int>("ai_cut_bmp_height", 23);
    EXPECT_EQ(android::aiCutProcess(request.get()), 0) << "23 rows fit the block";
    EXPECT_TRUE(standintest::journalHas(kLib, "run 32x23"));
    const std::string address = params().getValue("aicutparambmpobj");
    params().setValue("aicutparambmpobj", "not a number");
    EXPECT_EQ(android::aiCutProcess(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "aiCutProcess param error"));
    params().setValue("aicutparambmpobj", address);  // the request frees the block it names
    // No parameter holder: every key reads as 0.
    {
        // The holder is put back before the checks, because the rest of the test and the clean-up
        // need the parameters.
        android::DIZParamsHolder* holder = request->pParamsHolder;
        request->pParamsHolder = nullptr;
        standintest::KeptLog kept;
        EXPECT_EQ(android::aiCutProcess(request.get()), -1);
        request->pParamsHolder = holder;
        for (const char* line : {"aiCut param, aiCutEnable:0", "aiCutProcess bitmapHeight 0 bitmapWidth 0.",
                                 "aiCutProcess param error"})
            EXPECT_EQ(kept.at("INFO", line), 1u) << line;
    }

    struct Case {
        const char* variant;
        const char* line;
    };
    // One way for loading to fail at each stage: the library cannot be opened, or one of its three
    // functions is not found. Register must fail each time, and a library that was opened must be
    // closed again, so one dlclose is expected except where opening itself failed.
    for (const Case c : {Case{nullptr, "dlopen failed, "}, Case{"autocrop-nocreate", "load autocrop_create failed, "},
                         Case{"autocrop-norun", "load autocrop_run failed, "},
                         Case{"autocrop-norelease", "load autocrop_release failed, "}}) {
        SCOPED_TRACE(c.line);
        // A library still registered would be kept by the next register, and the variant would
        // never be loaded.
        android::aiCutUnregister(nullptr);
        StandinRoot own;
        useRoot(own, kFile, c.variant);
        standintest::KeptLog kept;
        // Cleared after the unregister above, whose own dlclose would otherwise be counted.
        standin_journal_clear(kLib);
        EXPECT_EQ(android::aiCutRegister(request.get()), -1);
        EXPECT_TRUE(kept.has(c.line));
        EXPECT_TRUE(kept.has("aiCutLoadLib fail!"));
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), c.variant != nullptr ? 1u : 0u);
    }
    // The loop ran on roots of its own; the control files written below go to the fixture's root
    // again.
    restoreRoot();
    // No engine instance from the library: the register fails and holds nothing.
    android::aiCutUnregister(nullptr);
    // Here the library loads with all its functions, but making the engine instance fails.
    root->writeControl(kLib, R"({"fail_init": -3})");
    {
        standintest::KeptLog kept;
        standin_journal_clear(kLib);
        EXPECT_EQ(android::aiCutRegister(request.get()), -1);
        EXPECT_EQ(kept.at("ERROR", "create fail!"), 1u);
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u) << "no instance: the library is closed";
    }
    // An empty control file takes the failure back, so this register shows that the failed one
    // left nothing behind that blocks it.
    root->writeControl(kLib, "{}");
    EXPECT_EQ(android::aiCutRegister(request.get()), 0) << "a later register starts afresh";
    android::AlgoInfoData info;
    // The order of the calls matters, as successive calls give different estimates. Their distance
    // to 500 halves each time, with the fraction cut off: 50, 25, 12.
    for (int expected : {550, 525, 512}) {
        EXPECT_EQ(android::aiCutGetInfo(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, expected);
        EXPECT_EQ(info.runTimeMemSize, 500);
    }
}

// A crop takes the input's format: a YUV 4:2:0 input gives YUV 4:2:0 crops (NV21 above).
TEST_F(AICutTest, CropsKeepTheInputFormat) {
    input(DIZ_FMT_YCBCR_420_888);
    // Doubled to the frame's size, this is 32 x 24 at 8, 4; the height is then rounded down to 16,
    // which gives the 32 x 16 checked below.
    root->writeControl(kLib, R"({"rects": [{"left": 4, "top": 2, "width": 16, "height": 12}]})");
    ASSERT_EQ(android::aiCutRegister(request.get()), 0);
    EXPECT_EQ(android::aiCutProcess(request.get()), 0);
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(request->dizInputBuff[1].imageBuffer, &l));
    EXPECT_EQ(l.format, uint32_t(DIZ_FMT_YCBCR_420_888));
    EXPECT_EQ(std::make_pair(l.width, l.height), (std::pair<uint32_t, uint32_t>{32, 16}));
}

// Register does not depend on the input's format, so it succeeds here; the format is refused when
// the frame is processed.
TEST_F(AICutTest, OnlyYuvInputs) {
    input(DIZ_FMT_P010);
    ASSERT_EQ(android::aiCutRegister(request.get()), 0);
    LogCapture log;
    EXPECT_EQ(android::aiCutProcess(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "format:54 not support"));
}

// The only dump test of the suite (the host keeps the dump root of the first dump in a process).
TEST_F(AICutTest, DumpsUnderTheStepsFolder) {
    input();
    root->writeControl(kLib, R"({"rects": [{"left": 0, "top": 0, "width": 32, "height": 24}]})");
    // The test sets both this flag and the property before it runs the step.
    g_PropEnableFlag = true;
    property_set("persist.camera.aicut.dump", "1");
    ASSERT_EQ(android::aiCutRegister(request.get()), 0);
    // Local date in the form the dump names use. It is taken before and after the run, since a run
    // over midnight may put either day into a name.
    const auto today = [] {
        const time_t now = time(nullptr);
        struct tm t {};
        localtime_r(&now, &t);
        char day[16];
        std::strftime(day, sizeof(day), "%Y%m%d", &t);
        return std::string(day);
    };
    const std::string dayBefore = today();
    standintest::KeptLog log;
    EXPECT_EQ(android::aiCutProcess(request.get()), 0);
    const std::string dayAfter = today();
    // Reset straight after the run, before an ASSERT below can end the test and leave the property
    // set.
    property_set("persist.camera.aicut.dump", "");
    EXPECT_EQ(log.at("INFO", "dump input pic"), 1u);
    EXPECT_EQ(log.at("INFO", "dump output pic"), 1u);
    std::vector<std::string> names;
    // If the folder cannot be opened, names stays empty and the count below fails.
    if (DIR* d = opendir((root->root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/aicut").c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    DizHostBufferLayout in{}, out{};
    ASSERT_TRUE(DizHostBuffers::layout(slot0(), &in));
    ASSERT_TRUE(DizHostBuffers::layout(request->dizInputBuff[1].imageBuffer, &out));
    // The total length has to match as well as head and tail, because "Img_" also begins the names
    // of the RGBA and RGB dumps. The eight characters after the head must be one of the two days;
    // the time of day is not compared.
    auto has = [&](const std::string& head, const std::string& tail) {
        for (const std::string& n : names)
            // "Img_" + kind + 14 digits of the local date and time + "_" + size and what.
            if (n.rfind(head, 0) == 0 && n.size() == head.size() + 14 + tail.size() &&
                n.compare(n.size() - tail.size(), tail.size(), tail) == 0 &&
                (n.compare(head.size(), 8, dayBefore) == 0 || n.compare(head.size(), 8, dayAfter) == 0))
                return true;
        return false;
    };
    // The frame dumps are named by row stride and scanline of the first plane, which may be larger
    // than the visible size, so the expected text comes from the real layout.
    const auto geometry = [](const DizHostBufferLayout& l) {
        return std::to_string(l.planes[0].rowStride) + "x" + std::to_string(l.planes[0].scanline);
    };
    // One rectangle gives four files: the input frame, the RGBA bitmap, its RGB form and one crop.
    EXPECT_EQ(names.size(), 4u);
    EXPECT_TRUE(has("Img_", "_" + geometry(in) + "_input.yuv"));
    EXPECT_TRUE(has("Img_RGBA_", "_32x24_input.yuv"));
    EXPECT_TRUE(has("Img_RGB_", "_32x24_input.yuv"));
    EXPECT_TRUE(has("Img_", "_" + geometry(out) + "_output.yuv"));
}

}  // namespace
