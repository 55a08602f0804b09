// Per-stage single portrait's couple-HDR units on the couple-HDR stand-in: the merge written over
// frame 0, the crop handed on, the five-frame order, the tuning rows and faces the library
// receives, the refusals (each leaving frame 0 and no lock behind), and the dumps.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>

#include "DIZFileSystem.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "PortraitFixture.h"
#include "TraceCounters.h"
#include "glue/DIZGlueCommon.h"
#include "glue/DIZGlueEntries.h"
#include "singleportrait/v3/SinglePortraitV3Internal.h"
#include "singleportrait/v3/hdr/SinglePortraitChdrV3.h"
#include "singleportrait/v3/VimoSinglePortrait_V3.h"

namespace {

using namespace android;

constexpr const char* kCoupleLib = "libarcsoft_hdr_couple_api";

using sptest::frameBytes;
using sptest::fused;

class SinglePortraitV3Chdr : public ::testing::Test {
protected:
    // The outstanding allocations are counted last, after the clean-up above, so they form the
    // baseline TearDown compares with. Tuning values and the journal are cleared because they are
    // not tied to one fixture object.
    void SetUp() override {
        dizfs::setDeviceRoot(root_.root());
        DIZJsonParser::clearJsonValues();
        standin_journal_clear(kCoupleLib);
        before_ = DIZMemTrace::outstanding();
    }
    // The requests are locals of the test body and are gone by now, so a count above the baseline
    // points to a block or buffer that a run did not give back, including on its failure paths.
    void TearDown() override {
        v3::setDumpEnable(0);
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before_.count) << DIZMemTrace::report();
    }
    // Register and input preparation, the couple-HDR init; frame 1 made brighter than frame 0.
    std::unique_ptr<hdrtest::Capture> prepared(sptest::Scene s = sptest::Scene(), bool init = true) {
        auto c = sptest::capture(s);
        for (int i = 1; i < c->pd().frameNum; ++i) {
            DizBufferPlanes v;
            EXPECT_EQ(camDizBufferLockPlanes(c->pd().dizInputBuff[i].imageBuffer, &v, 3, -1), 0);
            auto* y = static_cast<uint8_t*>(v.planes[0].data);
            // Frame i gains 20 x i, capped at 255: frame 1 gets 20 and frame 4 gets 80. Distinct
            // frames let the fused bytes show which two were merged and in which order. Row
            // padding is raised too, since the loop covers the full stride: 80 x 48 = 3840 bytes
            // for the default scene.
            for (uint32_t k = 0; k < v.planes[0].rowStride * v.height; ++k) y[k] = uint8_t(std::min(255, y[k] + 20 * i));
            camDizBufferUnlock(c->pd().dizInputBuff[i].imageBuffer);
        }
        // The process type is a parameter of the request itself, so it has to be rewritten between
        // the init call and the process call.
        c->param(glue::processTypeKey(), "17");
        EXPECT_EQ(singlePortraitInitItf(&c->pd()), 0);
        c->param(glue::processTypeKey(), "22");
        EXPECT_EQ(singlePortraitProcessItf(&c->pd()), 0);
        // Without this call the couple library stays unloaded. Tests pass false to provoke that
        // refusal, or to run the init themselves and look at what it writes.
        if (init) EXPECT_EQ(doChdrInitItf_sp(&c->pd()), 0);
        return c;
    }
    // Also used after a run whose library was never loaded, so the couple uninit has to return 0
    // in that case too. Locks are counted on the buffers that sit in the slots now, which is why
    // exchanged buffers must be back in place before this call.
    void finish(hdrtest::Capture& c) {
        EXPECT_EQ(doChdrUninitItf_sp(&c.pd()), 0);
        EXPECT_FALSE(isSinglePortraitCHdrLibraryLoaded_V3(singlePortraitChdrEngineV3()));
        EXPECT_EQ(singlePortraitUninitItf(&c.pd()), 0);
        for (int i = 0; i < c.pd().frameNum; ++i)
            EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0) << "slot " << i;
    }
    // The prefix needs its trailing space to tell entries apart: "face " matches "face 0 ..." but
    // not "faces 10". rfind from position 0 matches only at the start of the line.
    static std::vector<std::string> coupleJournal(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : journalLines(kCoupleLib))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // The text of the parameter dump a run left under selfbokeh, removed once read.
    std::string takeParamText() {
        // Gives an empty text when the directory or the file does not exist. Were several files
        // left, the last one read would win, so removing each keeps a run from being judged by its
        // predecessor's text.
        const std::string dir = root_.root() + "/data/vendor/camera_dump/selfbokeh";
        std::string text;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name).rfind("CHDR_Params_", 0) == 0) {
                    const std::string path = dir + "/" + e->d_name;
                    std::ifstream in(path);
                    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                    ::remove(path.c_str());
                }
            ::closedir(d);
        }
        return text;
    }
    // Lines that hold text.
    static size_t holding(const std::vector<LogLine>& lines, const std::string& text) {
        size_t n = 0;
        for (const LogLine& l : lines)
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    // Uses up the captured lines. Tests with several questions about one run take the lines once
    // and call holding on them instead.
    size_t logged(const std::string& text) { return holding(log_.take(), text); }

    StandinRoot root_;
    LogMasksOn masks_;
    LogCapture log_;
    DIZMemTrace::Usage before_;
};

TEST_F(SinglePortraitV3Chdr, MergeLandsInFrameZeroAndTheCropIsCentred) {
    struct Row {
        const char* what;
        const char* control;
        // False means that chdr_crop_enable must stay unset; the rectangle in the request is then
        // not compared.
        bool handed;
        // Held as left, top, right, bottom, the order of the control file too, whereas the log
        // lines print left, right, top, bottom.
        rect_info_t crop;
        const char* line;
        const char* also = nullptr;  // a further line of the run
    } rows[] = {
        {"margins from left and top", "{\"crop\": [2, 3, 61, 46]}", true, {4, 3, 60, 45}, "set cropRect(4, 60, 3, 45)",
         "getCropInfo (2, 61, 3, 46)"},
        {"top margin rules", "{\"crop\": [10, 20, 54, 40]}", true, {26, 20, 38, 28}, "set cropRect(26, 38, 20, 28)"},
        // 4 x 4 / 3 = 5.33 gives 5, cleared to 4; 7 x 3 / 4 = 5.25 gives 5, cleared to 4.
        {"an odd left margin loses its lowest bit", "{\"crop\": [1, 4, 63, 44]}", true, {4, 4, 60, 44},
         "set cropRect(4, 60, 4, 44)"},
        {"an odd top margin loses its lowest bit", "{\"crop\": [7, 1, 57, 47]}", true, {7, 4, 57, 44},
         "set cropRect(7, 57, 4, 44)"},
        {"the whole frame", "{\"crop\": [0, 0, 64, 48]}", true, {0, 0, 64, 48}, "set cropRect(0, 64, 0, 48)"},
        {"no crop", "{\"crop\": [0, 0, 0, 0]}", false, {}, "rect(0, 0, 0, 0)"},
        {"a right of 0 is no crop", "{\"crop\": [2, 3, 0, 46]}", false, {}, "rect(2, 0, 3, 46)"},
        {"crop past the right edge", "{\"crop\": [0, 0, 70, 48]}", false, {}, "outside the 64x48 frame"},
        {"negative left", "{\"crop\": [-4, 0, 60, 48]}", false, {}, "outside the 64x48 frame"},
        // Margins 40 and 30 of the 64 x 48 frame leave no crop.
        {"margins of half the frame", "{\"crop\": [40, 10, 50, 40]}", false, {}, "outside the 64x48 frame"},
        {"crop info fails", "{\"crop\": [2, 3, 61, 46], \"status\": {\"hdrApiGetCropInfo\": -9}}", false, {},
         "getCropInfo error -9", " ms, error -9"},
        {"a failed query's rectangle is not taken", "{\"crop\": [2, 3, 61, 46], \"crop_error\": -9}", false, {},
         "getCropInfo error -9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root_.writeControl(kCoupleLib, row.control);
        auto c = prepared();
        // Computed before the run, because the merge overwrites frame 0, one of its two sources.
        const auto expected = fused(frameBytes(c->pd(), 0), frameBytes(c->pd(), 1), 64, 48);
        // Drops what preparation wrote, so the journal checks below count this run's calls alone.
        standin_journal_clear(kCoupleLib);
        log_.take();
        // Expected in each row: a missing, unusable or failed crop does not fail the run, and
        // frame 0 still receives the merged picture.
        EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), 0);
        EXPECT_EQ(frameBytes(c->pd(), 0), expected);
        // Comparing the whole list also proves that the engine was set up once and no second time.
        EXPECT_EQ(coupleJournal("engine "), std::vector<std::string>{"engine mode=0 flags=256"});
        EXPECT_EQ(coupleJournal("process "), std::vector<std::string>{"process frames=2 format=0x802 size=64x48 pitch=80"});
        EXPECT_EQ(coupleJournal("hdrApiUninit(").size(), 1u) << "the run's engine handle is released";
        // The engine record outlives the run, so its handle and output size must be reset or the
        // next run would start from stale values.
        EXPECT_EQ(singlePortraitChdrEngineV3()->pAlgoHandle, nullptr);
        EXPECT_EQ(singlePortraitChdrEngineV3()->outputSize, 0);
        const std::vector<LogLine> lines = log_.take();
        for (const char* line : {row.line, row.also})
            if (line != nullptr) EXPECT_EQ(holding(lines, line), 1u) << line;
        EXPECT_EQ(holding(lines, "dump file name: "), 0u) << "nothing is dumped without the switch";
        const rect_info_t& r = c->pd().cropRect;
        if (row.handed) {
            EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<int>{row.crop.left, row.crop.top, row.crop.right, row.crop.bottom}));
        }
        // getValue answers an unset parameter with empty text.
        EXPECT_EQ(c->pd().pParamsHolder->getValue("chdr_crop_enable"), row.handed ? "1" : "");
        finish(*c);
        root_.removeControl(kCoupleLib);
    }
    // A 128 x 64 frame (ratio 2): margins 6 and 3 match the ratio exactly, so the top margin is
    // derived (6 / 2 = 3, cleared to 2) and the left one kept.
    sptest::Scene wide;
    wide.width = 128;
    wide.height = 64;
    wide.strideAlign = 144;
    wide.scanlineAlign = 72;
    root_.writeControl(kCoupleLib, "{\"crop\": [6, 3, 122, 61]}");
    auto c = prepared(wide);
    log_.take();
    EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), 0);
    EXPECT_EQ(logged("set cropRect(6, 122, 2, 62)"), 1u);
    const rect_info_t& r = c->pd().cropRect;
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{6, 2, 122, 62}));
    // The next run starts from a cleared crop: a failed merge reports none. A buffer in the slot
    // past the request's frames is neither locked nor unlocked.
    root_.writeControl(kCoupleLib, "{\"crop\": [6, 3, 122, 61], \"fail_process\": -5}");
    // This request has two frames, so slot 2 lies just past them.
    void* extra = DizHostBuffers::create(DizHostBufferSpec{17, 128, 64, 0x20003, 144, 72, 144});
    ASSERT_NE(extra, nullptr);
    DizBufferPlanes held;
    // The test's own lock makes a stray call visible: an unlock by the run would bring the count
    // to 0, and a lock it kept would bring it to 2.
    ASSERT_EQ(camDizBufferLockPlanes(extra, &held, 3, -1), 0);
    c->pd().dizInputBuff[2].imageBuffer = extra;
    EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), 0);
    // The merge before this one left 6, 2, 122, 62 in the same request, so zeros here show that
    // the rectangle was cleared.
    EXPECT_EQ(logged("rect(0, 0, 0, 0)"), 1u);
    EXPECT_EQ(DizHostBuffers::lockCount(extra), 1);
    // Taken out of the slot before its release, so the request does not keep a pointer to a buffer
    // that is gone.
    c->pd().dizInputBuff[2].imageBuffer = nullptr;
    camDizBufferUnlock(extra);
    DIZMemTrace::HardwareBuff::release(extra, "test", __LINE__);
    finish(*c);
    root_.removeControl(kCoupleLib);
}

// Messages at a level that begin with head and hold part.
size_t headed(const std::vector<LogLine>& lines, const std::string& level, const std::string& head,
              const std::string& part = "") {
    // The default empty part is found in any message, so leaving it out tests the head alone.
    return countMessages(lines, level,
                         [&](const std::string& m) { return m.rfind(head, 0) == 0 && m.find(part) != std::string::npos; });
}

// A unit's entry and exit lines, once each.
void framed(const std::vector<LogLine>& lines) {
    for (const char* line : {"proc list test E", "proc list test X"}) EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
}

// The preparation and the run write what they took: the sensor, the exposures, the frames' planes;
// each record they cannot allocate, a frame that does not lock, a run without an engine.
TEST_F(SinglePortraitV3Chdr, PreparationAndRunWriteTheirLines) {
    // The init is left out so that its entry and exit lines can be captured separately below.
    auto c = prepared(sptest::Scene(), false);
    c->param("input_ev_list:", "[-2, 2]");
    DizBufferPlanes v[2];
    for (int i = 0; i < 2; ++i) {
        // Locked only to learn the plane addresses that the log lines should name, and unlocked at
        // once so that the run finds the frames free.
        ASSERT_EQ(camDizBufferLockPlanes(c->pd().dizInputBuff[i].imageBuffer, &v[i], 3, -1), 0);
        camDizBufferUnlock(c->pd().dizInputBuff[i].imageBuffer);
    }
    // The luma address and the chroma address derived from it: 80 bytes x 56 lines puts chroma
    // 4480 bytes further on. Half as much again for chroma gives the size of 6720 expected below.
    // The second pair's ", " is replaced by "," when the line is put together, because that line
    // is written without the space.
    const auto planes = [&v](int i) {
        auto* y = static_cast<uint8_t*>(v[i].planes[0].data);
        return pointerText(y) + ", " + pointerText(y + size_t(v[i].planes[0].rowStride) * v[i].planes[0].scanline);
    };
    log_.take();
    EXPECT_EQ(doChdrInitItf_sp(&c->pd()), 0);
    framed(log_.take());
    EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), 0);
    std::vector<LogLine> lines = log_.take();
    // Exists since prepared() ran the portrait init. Only its addresses are needed, to match the
    // pointers printed by the run.
    android::SinglePortraitV3* ctx = singlePortraitContextV3();
    for (const std::string line : {std::string("singlePortraitCHdrAllocSetupParam E"),
                                   std::string("singlePortraitCHdrGetMetaData sensorName: ") + hdrtest::kSensor,
                                   std::string("pHdrProcParam->evList[0]: -2"), std::string("pHdrProcParam->evList[1]: 2"),
                                   std::string("singlePortraitCHdrAllocSetupParam X"),
                                   std::string("singlePortraitCHdrRoutine E"), std::string("proc list test E"),
                                   std::string("proc list test X"),
                                   std::string("ArcSoft_HDR_Couple_Standin_1.0 2026-01-01 stand-in")})
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    EXPECT_EQ(headed(lines, "INFO",
                     "parallel pSinglePortrait: " + pointerText(ctx) + ", pAlgoParam: " + pointerText(&ctx->param) +
                         ", listImage: " + pointerText(&ctx->param.imageList) + ", image: "),
              1u);
    // Once when prepared and once when run.
    EXPECT_EQ(headed(lines, "INFO", "test handle: ",
                     ", inputNum: 2, input0 addr: " + planes(0) + ", input1 addr: " + planes(1).replace(planes(1).find(", "), 2, ",") +
                         ", output addr: "),
              2u);
    // The output address is not known in advance, so only its leading 0x is matched.
    EXPECT_EQ(headed(lines, "INFO", "input0 addr: " + pointerText(v[0].planes[0].data) + ", output addr: 0x"), 1u);
    EXPECT_EQ(headed(lines, "INFO", "pHdrProcParam->evList[2]"), 0u) << "one line per frame of the request";
    // Each frame's geometry (64 x 48, rows of 80 bytes over 56 lines) and buffer.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(linesAt(lines, "INFO",
                          "[" + std::to_string(i) + "/2] width, height = (64, 48), stride, scanline = (80, 56); size = 6720; buffer: " +
                              pointerText(c->pd().dizInputBuff[i].imageBuffer)),
                  1u);
    // No tuning table for the sensor: the defaults.
    EXPECT_EQ(linesAt(lines, "INFO", "get json param diz.params.snapshot.singleportrait.couplehdr failed, use default params"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "i32ToneLength:25,i32Brightness:3,i32Saturation:0"), 1u);
    // Each number is the position of the failing native allocation within one run, so an
    // allocation added or moved ahead of these shifts the numbers. The order is parameters, face
    // record, rectangles, orientations, output image.
    const std::pair<int, const char*> missing[] = {
        {2, "malloc for pHDRParams failed!"},     {3, "malloc for pFaceInfo failed!"},
        {4, "Malloc for face rectangle failed!"}, {5, "Malloc for face orientation failed!"},
        {6, "allocate CHDR output image buffer failed!"},
    };
    for (const auto& [n, line] : missing) {
        // The fault is armed for one run and cleared straight after it, so it cannot hit a later
        // allocation. TearDown's count then covers the blocks that the run had obtained before the
        // failing one.
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), -1) << line;
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(log_.take(), "ERROR", line), 1u) << line;
    }
    void* kept = c->pd().dizInputBuff[1].imageBuffer;
    c->pd().dizInputBuff[1].imageBuffer = nullptr;
    EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), -1);
    // Put back before the tear-down, so the request owns its second buffer again.
    c->pd().dizInputBuff[1].imageBuffer = kept;
    EXPECT_EQ(linesAt(log_.take(), "ERROR", "lock input frame 1 failed, buffer: " + pointerText(nullptr)), 1u);
    // The steps of finish() are written out here because the couple uninit's lines are examined
    // between the two calls.
    EXPECT_EQ(doChdrUninitItf_sp(&c->pd()), 0);
    framed(log_.take());
    EXPECT_EQ(singlePortraitUninitItf(&c->pd()), 0);
    // No context: neither the unit nor the routine has an engine.
    log_.take();
    // The portrait context went with the uninit above. The unit answers -1 and the routine null,
    // and each writes the same line, hence the count of 2.
    EXPECT_EQ(doChdrProcess(&c->pd()), -1);
    EXPECT_EQ(singlePortraitCHdrRoutine_V3(nullptr), nullptr);
    EXPECT_EQ(linesAt(log_.take(), "ERROR", "hdrEngine is NULL!"), 2u);
}

TEST_F(SinglePortraitV3Chdr, FiveFramesMergeFrameFourIntoTheLowerIdSlot) {
    sptest::Scene s;
    s.frames = 5;
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump/selfbokeh");
    for (bool swapSlots : {false, true}) {
        SCOPED_TRACE(swapSlots ? "slot 0 has the later id" : "ids in order");
        auto c = prepared(s);
        AlgoProcessData& pd = c->pd();
        c->param("input_ev_list:", "[-2, 0, 2, 4, 6]");
        // The exposures are checked through the parameter text, which is written only while
        // dumping is on.
        v3::setDumpEnable(1);
        void* buffers[5];
        for (int i = 0; i < 5; ++i) buffers[i] = pd.dizInputBuff[i].imageBuffer;
        // 20 is later than slot 1's id of 11, so the two front slots have to change places.
        if (swapSlots) pd.dizInputBuff[0].frameId = 20;
        // Copied before the run, as frame 0 is overwritten and the slots are rearranged.
        const auto b0 = frameBytes(pd, 0), b4 = frameBytes(pd, 4);
        EXPECT_EQ(doChdrProcessItf_sp(&pd), 0);
        EXPECT_EQ(pd.dizInputBuff[4].imageBuffer, buffers[1]);
        // First slots 1 and 4 exchange buffers but keep their ids. Then, if slot 0 has the later
        // id, slots 0 and 1 change places whole: slot 0 ends with id 11 and the buffer of frame 4,
        // and slot 1 with the buffer that was in slot 0. The fused bytes follow, with the frame
        // now in slot 0 as the first source.
        EXPECT_EQ(pd.dizInputBuff[swapSlots ? 0 : 1].imageBuffer, buffers[4]);
        EXPECT_EQ(pd.dizInputBuff[swapSlots ? 1 : 0].imageBuffer, buffers[0]);
        EXPECT_EQ(pd.dizInputBuff[swapSlots ? 0 : 1].frameId, 11) << "frame ids stay with their slots";
        EXPECT_EQ(frameBytes(pd, 0), swapSlots ? fused(b4, b0, 64, 48) : fused(b0, b4, 64, 48));
        // Exposures 1 and 4 change places with their buffers; the slot swap leaves them.
        const std::string text = takeParamText();
        // From -2, 0, 2, 4, 6 the exchange of 1 and 4 gives -2, 6, 2, 4, 0. The same text is
        // expected with the slots swapped, although slot 0 then holds the buffer of frame 4.
        EXPECT_NE(text.find("EV[0]:-2\nEV[1]:6\n"), std::string::npos) << text;
        v3::setDumpEnable(0);
        finish(*c);
    }
}

TEST_F(SinglePortraitV3Chdr, TuningRowsDenoiseAndFacesReachTheLibrary) {
    // Lux 321.5 (the capture's tag). Rows: thresholds, tone, brightness, saturation, scene type.
    auto table = [](float rows, int denoise, std::vector<std::vector<float>> r, size_t total = 0) {
        // Eight header values, then ten per row. Index 1 holds the row count and index 2 the
        // denoise switch, so row 1 starts at index 18. The count is passed apart from the rows so
        // that a case can make the two disagree.
        std::vector<float> v(8 + 10 * r.size(), 0.0f);
        v[1] = rows;
        v[2] = float(denoise);
        for (size_t i = 0; i < r.size(); ++i)
            for (size_t k = 0; k < r[i].size(); ++k) v[8 + 10 * i + k] = r[i][k];
        // Filled with 7 rather than 0, so that values wrongly taken from beyond the rows would
        // show in the tuning.
        if (total > v.size()) v.resize(total, 7.0f);
        return v;
    };
    // Sixteen rows: only the fifteenth is exceeded among the first fifteen.
    std::vector<std::vector<float>> sixteen(14, {900, 30, 4, 5});
    // 321.5 exceeds this threshold and also the 50 of the sixteenth row, so a tone of 50 instead
    // of 60 shows that the search ended at fifteen.
    sixteen.push_back({100, 50, 8, 9});
    sixteen.push_back({50, 60, 1, 2});
    struct Row {
        const char* what;
        // A row is chosen by lux exceeding its threshold: 321.5 passes 300 but not 400, so the
        // second row's tone of 40 is used. When no threshold is exceeded, as with 900 and an equal
        // 321.5, the first row applies, not the built-in defaults.
        std::vector<float> json;  // empty: no table
        // The mode follows the table's denoise switch, and the flags follow the camera: 256 for id
        // 1 and 0 for the others tried.
        const char* engine;
        const char* tuning;
        const char* scene = "scene type=0";
        int camera = 1;
        // -1 leaves the log line unchecked.
        int index = -1;  // the row the tuning names in its line
    } rows[] = {
        {"no table: defaults", {}, "engine mode=0 flags=256", "tuning tone=25 brightness=3 saturation=0"},
        {"second row exceeded", table(2, 1, {{400, 30, 4, 5, 1}, {300, 40, 6, 7, 3}}), "engine mode=1 flags=256",
         "tuning tone=40 brightness=6 saturation=7", "scene type=3", 1, 1},
        {"equal threshold is not exceeded", table(2, 0, {{900, 30, 4, 5}, {321.5f, 40, 6, 7}}),
         "engine mode=0 flags=256", "tuning tone=30 brightness=4 saturation=5"},
        {"rows past the count are not looked at", table(1, 0, {{900, 30, 4, 5}, {100, 40, 6, 7}}),
         "engine mode=0 flags=256", "tuning tone=30 brightness=4 saturation=5"},
        {"a row count of 1.5 is one row", table(1.5f, 0, {{900, 30, 4, 5}, {100, 40, 6, 7}}),
         "engine mode=0 flags=256", "tuning tone=30 brightness=4 saturation=5"},
        {"a longer table is read up to its rows", table(2, 0, {{400, 30, 4, 5}, {300, 40, 6, 7}}, 400),
         "engine mode=0 flags=256", "tuning tone=40 brightness=6 saturation=7"},
        {"any non-zero switch turns denoise on", table(1, -1, {{100, 30, 4, 5}}), "engine mode=1 flags=256",
         "tuning tone=30 brightness=4 saturation=5"},
        {"the fifteenth row is looked at", table(16, 0, sixteen), "engine mode=0 flags=256",
         "tuning tone=50 brightness=8 saturation=9"},
        // Camera 0 is the rear camera; any other id than 1 is taken as it.
        {"camera 0", {}, "engine mode=0 flags=0", "tuning tone=25 brightness=3 saturation=0", "scene type=0", 0},
        {"camera 2", {}, "engine mode=0 flags=0", "tuning tone=25 brightness=3 saturation=0", "scene type=0", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this, a table set for one row would still answer for the later rows that expect
        // defaults.
        DIZJsonParser::clearJsonValues();
        if (!row.json.empty())
            ASSERT_EQ(DIZJsonParser::setJsonFloats("diz.params.snapshot.singleportrait.couplehdr", row.json, hdrtest::kSensor), 0);
        auto c = prepared();
        // Changed after preparation and before the run, so the flags must come from the id found
        // at run time.
        c->pd().cameraId = row.camera;
        standin_journal_clear(kCoupleLib);
        log_.take();
        EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), 0);
        if (row.index >= 0)
            EXPECT_EQ(logged(std::string("sensorName:") + hdrtest::kSensor + ", lux: 321.500000, lux index: " +
                             std::to_string(row.index)),
                      1u);
        EXPECT_EQ(coupleJournal("engine "), std::vector<std::string>{row.engine});
        EXPECT_EQ(coupleJournal("tuning "), std::vector<std::string>{row.tuning});
        EXPECT_EQ(coupleJournal("scene "), std::vector<std::string>{row.scene});
        finish(*c);
    }

    // Frames without a sensor name: the table is looked up under the empty name (none there).
    {
        SCOPED_TRACE("no sensor name");
        DIZJsonParser::clearJsonValues();
        // This table would give a tone of 40 if it were found, so the default 25 below proves that
        // the real sensor's entry was not used.
        ASSERT_EQ(DIZJsonParser::setJsonFloats("diz.params.snapshot.singleportrait.couplehdr", rows[1].json, hdrtest::kSensor), 0);
        sptest::Scene bare;
        bare.sensorName = false;
        auto c = prepared(bare);
        standin_journal_clear(kCoupleLib);
        log_.take();
        EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), 0);
        EXPECT_EQ(linesAt(log_.take(), "ERROR", "singlePortraitCHdrGetMetaData SensorName is null"), 1u);
        EXPECT_EQ(coupleJournal("tuning "), std::vector<std::string>{"tuning tone=25 brightness=3 saturation=0"});
        finish(*c);
        DIZJsonParser::clearJsonValues();
    }

    // Faces in the library's frame space with orientation codes of their roll; ten at most.
    sptest::Scene s;
    s.faces.clear();
    // The values sit on both sides of the limits, which belong to the lower range: 45 still gives
    // code 1 and 46 gives 2, 225 gives 4 and 226 gives 3, 315 gives 3 and 316 is back to 1. The
    // eleventh face, at 270, must be dropped.
    for (float roll : {45.0f, 46.0f, 135.0f, 180.0f, 225.0f, 226.0f, 315.0f, 316.0f, 0.0f, 90.0f, 270.0f})
        s.faces.push_back({2, 3, 4, 5, roll});
    auto c = prepared(s);
    standin_journal_clear(kCoupleLib);
    EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), 0);
    EXPECT_EQ(coupleJournal("faces "), std::vector<std::string>{"faces 10"});
    const int codes[] = {1, 2, 2, 4, 4, 3, 3, 1, 1, 2};
    std::vector<std::string> expected;
    // Coordinates are doubled and the extent becomes edges: 2, 3 with size 4 x 5 arrives as 4, 6,
    // (2 + 4) x 2 = 12 and (3 + 5) x 2 = 16.
    for (int i = 0; i < 10; ++i)
        expected.push_back("face " + std::to_string(i) + " 4 6 12 16 orientation=" + std::to_string(codes[i]));
    EXPECT_EQ(coupleJournal("face "), expected);
    finish(*c);
}

TEST_F(SinglePortraitV3Chdr, RefusedRunsKeepFrameZeroAndReleaseEverything) {
    struct Row {
        const char* what;
        int frames;
        bool init;
        const char* control;
        // An engine that cannot start passes its own status on, while a failed merge gives 0
        // because frame 0 is still usable as it was.
        int status;
        const char* line;
        const char* also = nullptr;
    } rows[] = {
        {"one frame", 1, true, nullptr, -1, "frameNum should not less than 2: 1!",
         "singlePortraitCHdrAllocSetupParam_V3 failed: -1"},
        {"library not loaded", 2, false, nullptr, -1, "couple HDR library not loaded"},
        {"engine init fails", 2, true, "{\"fail_init\": -3}", -3, "hdrApiInit error:-3"},
        {"merge fails", 2, true, "{\"fail_process\": -5}", 0, "process error -5, use input 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sptest::Scene s;
        s.frames = row.frames;
        auto c = prepared(s, row.init);
        // Written after preparation, which must succeed. The engine is initialised during the run,
        // so fail_init shows up there.
        if (row.control != nullptr) root_.writeControl(kCoupleLib, row.control);
        const auto before = frameBytes(c->pd(), 0);
        log_.take();
        EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), row.status);
        const std::vector<LogLine> lines = log_.take();
        for (const char* line : {row.line, row.also})
            if (line != nullptr) EXPECT_EQ(holding(lines, line), 1u) << line;
        EXPECT_EQ(frameBytes(c->pd(), 0), before);
        EXPECT_EQ(c->pd().pParamsHolder->getValue("chdr_crop_enable"), "");
        finish(*c);
        root_.removeControl(kCoupleLib);
    }
    EXPECT_EQ(doChdrProcess(nullptr), -1);
    // A frame of another geometry than the last, in slot 0 or 1: nothing to merge.
    for (int slot : {0, 1}) {
        SCOPED_TRACE("larger frame in slot " + std::to_string(slot));
        sptest::Scene s;
        // The third frame keeps the usual size and serves as the reference, so the odd frame can
        // be put in either front slot.
        s.frames = 3;
        auto c = prepared(s);
        void* larger = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(128, 96, 17, &larger, 0x20003, "test", __LINE__), 0);
        // From here until the swap back, larger holds the request's own buffer, and the big one
        // sits in the slot.
        std::swap(c->pd().dizInputBuff[slot].imageBuffer, larger);
        // The other front frame, since the swapped slot holds a buffer that does not belong to the
        // request.
        const auto before = frameBytes(c->pd(), 1 - slot);
        log_.take();
        EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), -1);
        // Frame 0's size against the last frame's.
        EXPECT_EQ(holding(log_.take(), slot == 0 ? "input frames differ in geometry: 128x96 and 64x48"
                                                 : "input frames differ in geometry: 64x48 and 64x48"),
                  1u);
        EXPECT_EQ(frameBytes(c->pd(), 1 - slot), before);
        std::swap(c->pd().dizInputBuff[slot].imageBuffer, larger);
        // Checked here because finish() sees only the request's own buffers; a lock left on the
        // exchanged one would go unnoticed.
        EXPECT_EQ(DizHostBuffers::lockCount(larger), 0);
        DIZMemTrace::HardwareBuff::release(larger, "test", __LINE__);
        finish(*c);
    }
    // Frames whose buffers are smaller than their rows and lines claim (chroma rows of 64 bytes
    // under luma rows of 80): no frame size, no output buffer.
    {
        auto c = prepared();
        void* narrow[2];
        for (int i = 0; i < 2; ++i) {
            // Both frames get the same narrow layout, so they agree in geometry and the run gets
            // as far as sizing its output.
            narrow[i] = DizHostBuffers::create(DizHostBufferSpec{17, 64, 48, 0x20003, 80, 56, 64});
            ASSERT_NE(narrow[i], nullptr);
            std::swap(c->pd().dizInputBuff[i].imageBuffer, narrow[i]);
        }
        log_.take();
        EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), -1);
        const std::vector<LogLine> lines = log_.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "allocate CHDR output image buffer failed!"), 1u);
        EXPECT_EQ(holding(lines, "Native::malloc(0)"), 0u);  // the host is not asked for an empty block
        for (int i = 0; i < 2; ++i) {
            // Swapped back first, so that what is released is the narrow buffer and not the
            // request's own.
            std::swap(c->pd().dizInputBuff[i].imageBuffer, narrow[i]);
            DIZMemTrace::HardwareBuff::release(narrow[i], "test", __LINE__);
        }
        finish(*c);
    }
}

// The couple merge's set-up and its library run each open their trace section.
TEST_F(SinglePortraitV3Chdr, SetupAndRunAreTraced) {
    // The init is left to the traced block below, so that its sections would be counted along with
    // the run's.
    auto c = prepared(sptest::Scene(), false);
    std::string sections;
    {
        TraceCounters counters;
        const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
        // The switch is global: its earlier value is saved and put back before the block ends, and
        // finish() stays outside the traced span.
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(doChdrInitItf_sp(&c->pd()), 0);
        EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), 0);
        g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
        sections = counters.sections();
    }
    const size_t setup = sections.find("prepareParam,");
    const size_t run = sections.find("singlePortraitCHdr PROCESS,)");
    EXPECT_NE(setup, std::string::npos) << sections;
    EXPECT_NE(run, std::string::npos) << sections;
    // The offsets follow the order in which the sections were recorded, so the smaller one opened
    // first.
    EXPECT_LT(setup, run) << sections;
    finish(*c);
}

TEST_F(SinglePortraitV3Chdr, DumpsTheInputsTheResultAndTheParameterText) {
    const std::string dir = root_.root() + "/data/vendor/camera_dump/selfbokeh";
    // Created up front so that the parameter text has a directory to land in when takeParamText
    // looks there.
    StandinRoot::mkdirs(dir);
    auto c = prepared();
    // Turned on after preparation, so the dumps counted below come from the couple run alone. No
    // exposure list is set on this request, and the expected text accordingly has EV 0 for both
    // frames.
    v3::setDumpEnable(1);
    log_.take();
    EXPECT_EQ(doChdrProcessItf_sp(&c->pd()), 0);
    size_t dumps[3] = {};
    const char* tags[3] = {"_CHDR_input_0.yuv", "_CHDR_input_1.yuv", "_hdr_output.yuv"};
    for (const LogLine& l : log_.take())
        for (int i = 0; i < 3; ++i)
            if (l.text.find("dump file name: ") != std::string::npos && l.text.find(tags[i]) != std::string::npos) ++dumps[i];
    // Exactly one dump per tag: a missing input and a result written twice would both fail.
    EXPECT_EQ(std::vector<size_t>(dumps, dumps + 3), (std::vector<size_t>{1, 1, 1}));
    // No tuning table: the built-in tone values; camera 1; the capture's ISO 1200 and lux 321.5.
    EXPECT_EQ(takeParamText(),
              "========== Face Info Start ==========\nface_count:1\ntop:12_bottom:36_left:16_right:48_orient:1\n"
              "========== Face Info End ==========\n\n========== CHDR Parameters Start ==========\n"
              "Tonelength:25\nBrightness:3\nSaturation:0\nSceneType:0\ncameraMode:256\nEV[0]:0\nEV[1]:0\n"
              "bDenoiseEnabled:0\ni32EnableFD:0\ni32SceneRatio:0\niso_value:1200\nlux:321.500000\n"
              "========== CHDR Parameters End ==========\n\nArcSoft_HDR_Couple_Standin_1.0 2026-01-01 stand-in");
    finish(*c);
}

}  // namespace
