// Turbo moon process on the stand-in engine: the fused 10-bit frame and the request afterwards,
// every path of a run (bypass, output failure, a refused frame, fall-backs, refused requests),
// the reference index, the checks of the frames, the tags written back, the time-out and the
// thread's cores.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "DIZMetadata.h"
#include "DIZTimeCalculater.h"
#include "TurboMoonFixture.h"

using namespace android;
using namespace moontest;

namespace {

// Adds to the shared fixture the helpers that work out expected brightness and copy integer tags
// out of metadata. The tests keep no state in the class itself, so each one builds its own bursts
// and registers before it runs.
class TurboMoonProcess : public TurboMoonTest {
protected:
    // The stand-in's output for the burst: the mean of every 2x2 cell over the frames, black
    // (1024 / 16) off, each frame at EV 0.
    static double expectedMean(Burst& b, int frames) {
        // Averaging 2x2 cells and then averaging the cells gives the same number as averaging
        // every sample once, so no cells are formed here.
        double sum = 0;
        size_t n = 0;
        for (int i = 0; i < frames; ++i)
            for (uint16_t v : b.samples(i)) {
                // 64.0 makes the subtraction a double, so a sample below black counts as negative
                // instead of wrapping: 60 adds -4.
                sum += v - 64.0;
                ++n;
            }
        return sum / static_cast<double>(n);
    }
    // An empty vector gives 0/0, which is NaN. EXPECT_NEAR fails on NaN, so a missing plane cannot
    // pass as a match.
    static double mean(const std::vector<uint16_t>& v) {
        double sum = 0;
        for (uint16_t x : v) sum += x;
        return sum / static_cast<double>(v.size());
    }
    // Returns a copy, so the values stay usable whatever later happens to the metadata. A tag that
    // cannot be read gives an empty vector, so a caller that indexes the result needs the tag to
    // be in the burst.
    static std::vector<int32_t> ints(camera_metadata* meta, const char* tag) {
        void* data = nullptr;
        size_t count = 0;
        if (DIZMetadata::getMetadata(meta, &hdrtest::vendorTagMap(), tag, &data, &count) != 0 || data == nullptr) return {};
        const auto* p = static_cast<const int32_t*>(data);
        return std::vector<int32_t>(p, p + count);
    }
};

TEST_F(TurboMoonProcess, EightFramesFuseIntoANewTenBitFrame) {
    // The two rows change the platform and the 10-bit parameter together. The decimal 2141391882
    // is 0x7FA30C0A, so the first row's parameter names the format that the second row's output
    // buffer has.
    struct Case {
        int platform;
        uint32_t format;
        const char* tenBits;
        const char* ipeFormat;
    } cases[] = {{2, 54, "true", "2141391882"}, {0, 0x7FA30C0A, "false", "17"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.platform);
        setPlatform(k.platform);
        BurstSpec spec = eight();
        // Eight different values show which half is rewritten: the first four must survive, the
        // last four become the full output rectangle. With the factor of 2 set below, a 64x48
        // frame gives 0, 0, 128, 96.
        spec.extra.ints.push_back({"com.qti.cropregions.crop_regions", {1, 2, 3, 4, 5, 6, 7, 8}});
        // Starts at nonzero values so that the zeros written by the run can be seen.
        spec.extra.ints.push_back({"com.tavro.snapshot.outputshift", {9, 9}});
        Burst b(spec);
        b.param("10bits_enable", k.tenBits);
        b.param("ref_frame_index", "2");
        b.param(kQcfaFactorKey, "[2]");
        // The callback travels as the decimal text of a function address in this process.
        b.param("jni_custom_data_callback_ptr", std::to_string(reinterpret_cast<uintptr_t>(&hostCallback)));
        // The metadata pointer, the first buffer and the expected mean are all taken before the
        // run, because afterwards slots 1 to 7 are empty and slot 0 holds something else.
        camera_metadata* meta2 = b.pd().logicMeta[2];
        void* first = b.pd().dizInputBuff[0].imageBuffer;
        const double want = expectedMean(b, 8);
        root.writeControl(kLib, R"({"crop": [2, 2, 62, 46]})");
        gCallbacks = 0;
        standin_journal_clear(kLib);
        DIZTimer::clearJournal();
        ASSERT_EQ(turboMoonRegister(&b.pd()), 0);
        llhdrtest::Logged log;
        // On a clock that stands still the run takes no time.
        setPresentTimeClock([]() -> int64_t { return 1000000; });
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        // Put back right after the run, so the fixed clock does not reach the second row or a
        // later test.
        setPresentTimeClock(nullptr);
        EXPECT_EQ(tmoon::state().lastProcessTime, 0);
        EXPECT_EQ(linesAt(log.lines(), "INFO", "process_time:0"), 1u);
        // No cancel time is configured in this test, so this is the time-out the run uses by
        // default.
        EXPECT_EQ(DIZTimer::journal().front(), "start type=8 seconds=15 ns=0");
        EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, first);
        EXPECT_EQ(format(b.pd().dizInputBuff[0].imageBuffer), k.format);
        // Eight frames went in and one comes out. The used slots must be null as well, so nobody
        // can take the old buffers for live frames.
        EXPECT_EQ(b.pd().frameNum, 1);
        for (int i = 1; i < 8; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, nullptr) << i;
        // Slot 0 takes over the metadata of reference frame 2. Both indices must therefore become
        // 0, or they would point at slots that no longer hold a frame.
        EXPECT_EQ(b.pd().logicMeta[0], meta2);
        EXPECT_EQ(b.pd().baseFrameIndex, 0);
        EXPECT_EQ(b.pd().metaIndex, 0);
        EXPECT_EQ(gCallbacks, 1);
        EXPECT_EQ(gLastCode, 6);
        DIZParamsHolder* h = b.pd().pParamsHolder;
        EXPECT_EQ(h->getValue("crop_type"), "2");
        EXPECT_EQ(h->getValue("ipe_output_buffer_format"), k.ipeFormat);
        EXPECT_EQ(h->getValue("ipe_crop"), "1");
        EXPECT_EQ(h->getValue("crop_stage"), "1");
        EXPECT_EQ(b.pd().reserved4352, 1);  // need-IPE
        EXPECT_EQ(b.pd().cropRect.left, 2);
        EXPECT_EQ(b.pd().cropRect.bottom, 46);
        // Black is already off in the fused picture, so its mean is compared directly with the
        // expected one, within 1 percent.
        EXPECT_NEAR(mean(luma(b)), want, 0.01 * want);
        EXPECT_EQ(ints(b.pd().logicMeta[0], "com.qti.cropregions.crop_regions"),
                  (std::vector<int32_t>{1, 2, 3, 4, 0, 0, 128, 96}));
        EXPECT_EQ(ints(b.pd().logicMeta[0], "com.tavro.snapshot.outputshift"), (std::vector<int32_t>{0, 0}));
        EXPECT_TRUE(journalHas(" frames=8 reserved=null scene=3 state=2 type=0 zoom=0,0,0,0 user=null composition=0 orientation=0 ref=2"));
        EXPECT_EQ(journalCount("raw type=3337"), 8u);
        // This journal text belongs to the conversion of the saved copy. Its absence proves that
        // the picture came from the fusion and not from the fall-back.
        EXPECT_FALSE(journalHas("correct input"));
        // Each row registers and unregisters for itself, so the second platform does not run on
        // the first one's state.
        turboMoonUnregister(nullptr);
        root.removeControl(kLib);
    }
}

TEST_F(TurboMoonProcess, EveryPathOfARun) {
    // The rows fall into three groups. Fusion gives a new frame, a failed run falls back to the
    // converted copy or to the untouched reference, and a refused request keeps its frame count.
    // The first two groups end with exactly one frame.
    struct Case {
        const char* what;
        const char* control;
        // May be null when the row needs no change beyond its control text.
        std::function<void(Burst&)> setUp;
        int frames;
        uint32_t format;
        // 1 means the request was accepted, even if the engine then failed. Any other value marks
        // a refused request, and the loop derives its callback expectation from that.
        int frameNumAfter;
        bool newSlot0;     // slot 0 holds a new buffer
        // Tells whether the conversion was called, not whether it worked: the row where both calls
        // fail has true here and still keeps the old buffer.
        bool corrected;    // the stand-in converted the saved copy
        bool engineAfter;  // the engine is still prepared for camera 0
        // Text that must appear in the log. The process call returns 0 on every path, so this is
        // what tells apart rows with otherwise equal results.
        const char* line;
    } cases[] = {
        {"fusion", "{}", nullptr, 8, 32, 1, true, false, true, "crop rect (0,0,64,48)"},
        {"bypass", "{}", [](Burst&) { property("persist.vendor.tavro.turbomoon.bypass", "1"); }, 8, 32, 1, false, false,
         false, "TM_EXIT saveBuffer is null"},
        {"output not allocated", "{}",
         [](Burst&) { DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::HardwareBuff); }, 8, 32, 1, false, false,
         false, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed"},
        {"a frame refused", R"({"status": {"ARC_Turbo_Fusion_MoonLight_AddOneInputInfo": 7}})", nullptr, 8, 32, 1, true, true,
         true, "ARC_TFM_addOneInputInfo error::index = 0, nRet = 7 "},
        {"fusion fails, correct-image succeeds", R"({"status": {"ARC_Turbo_Fusion_MoonLight_Process": -5}})", nullptr, 8, 32, 1,
         true, true, true, "TM::ARC_TFM_Process fail -5"},
        {"both fail", R"({"status": {"ARC_Turbo_Fusion_MoonLight_Process": -5, "ARC_Turbo_Fusion_MoonLight_CorrectImage": -4}})",
         nullptr, 8, 32, 1, false, true, false, "TM_EXIT correctImage nRet: -4"},
        // No engine: the saved copy is not converted.
        {"engine not created", R"({"status": {"ARC_Turbo_Fusion_MoonLight_Init": -3}})", nullptr, 8, 32, 1, false, false, false,
         "ARC_TFM_PreProcess::error::nRet = -3"},
        {"no saved copy", R"({"status": {"ARC_Turbo_Fusion_MoonLight_Process": -5}})",
         [](Burst&) { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff); }, 8, 32, 1, false, false, false,
         "TM_EXIT saveBuffer is null"},
        // The eight frames' locks, then the saved copy's.
        {"saved copy cannot be locked", R"({"status": {"ARC_Turbo_Fusion_MoonLight_Process": -5}})",
         [](Burst&) { DizHostBuffers::failNthLock(9); }, 8, 32, 1, false, false, false,
         "saveBuffer cannot be locked: no saved copy"},
        {"3 frames", "{}", nullptr, 3, 32, 3, false, false, false,
         "inputNum: 3, format: 32 input params error! just Ignore it."},
        {"not RAW16", "{}", nullptr, 8, 17, 8, false, false, false,
         "inputNum: 8, format: 17 input params error! just Ignore it."},
        {"25 frames", "{}", [](Burst& b) { b.pd().frameNum = 25; }, 24, 32, 25, false, false, false,
         "25 frames past the request's 24 slots"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        root.writeControl(kLib, k.control);
        BurstSpec spec = eight(64, 48, k.frames);
        spec.format = k.format;
        spec.extra.ints.push_back({"com.qti.cropregions.crop_regions", {1, 2, 3, 4, 5, 6, 7, 8}});
        Burst b(spec);
        b.param("jni_custom_data_callback_ptr", std::to_string(reinterpret_cast<uintptr_t>(&hostCallback)));
        // Marker values: a left edge still at 5 after the run shows that the crop was not written.
        b.pd().cropRect = rect_info_t{5, 6, 7, 8};
        gCallbacks = 0;
        void* first = b.pd().dizInputBuff[0].imageBuffer;
        const auto before = b.samples(0);
        // Faults are armed only after the burst is built and read, so that its own allocations and
        // locks do not use up the count. In the run, the first hardware allocation is the saved
        // copy and the second is the output.
        if (k.setUp) k.setUp(b);
        ASSERT_EQ(turboMoonRegister(&b.pd()), 0);
        // Cleared after registering, so the journal checks below see only what the run itself
        // asked of the engine.
        standin_journal_clear(kLib);
        llhdrtest::Logged log;
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        // Disarms faults that may not have been reached. This has to come before the samples are
        // read again, since that reading must not run into an injected failure.
        DIZMemTrace::failNthAllocation(0);
        DizHostBuffers::clearLockFaults();
        const bool refused = k.frameNumAfter != 1;
        EXPECT_EQ(b.pd().frameNum, k.frameNumAfter);
        EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer != first, k.newSlot0);
        // Compares the content as well as the pointer: a fall-back that keeps the buffer must not
        // have written into it.
        if (!k.newSlot0) EXPECT_EQ(b.samples(0), before);  // frame 0 kept as it was
        EXPECT_EQ(journalHas("ARC_Turbo_Fusion_MoonLight_CorrectImage("), k.corrected);
        // The mask and the handle must agree. The engine stays prepared after a fusion and after a
        // successful conversion, but not when the conversion fails too.
        EXPECT_EQ(tmoon::state().initMask[0], k.engineAfter);
        EXPECT_EQ(tmoon::state().handle != nullptr, k.engineAfter);
        EXPECT_TRUE(log.has(k.line)) << k.line;
        // The host is called once for every accepted request, including bypass and failure, and
        // not at all for a refused one.
        EXPECT_EQ(gCallbacks, refused ? 0 : 1);
        // The crop and the crop-region tag change only after a fusion.
        const bool fused = std::string(k.what) == "fusion";
        EXPECT_EQ(b.pd().cropRect.left, fused ? 0 : 5);
        // Index 6 is the third value of the second rectangle: 64 is the frame width, 7 is the
        // value the burst started with.
        EXPECT_EQ(ints(b.pd().logicMeta[0], "com.qti.cropregions.crop_regions")[6], fused ? 64 : 7);
        // Every lock must be given back on every path. The limit of 24 keeps the row that claims
        // 25 frames inside the slot array.
        for (int i = 0; i < std::min(b.pd().frameNum, 24); ++i)
            EXPECT_EQ(DizHostBuffers::lockCount(b.pd().dizInputBuff[i].imageBuffer), 0) << i;
        // Back to the number of frames the burst really has, so that later code walking the slots
        // by this count stays within the array.
        if (std::string(k.what) == "25 frames") b.pd().frameNum = 24;
        // Undoes the bypass row's property, which would otherwise make the following rows skip the
        // fusion too.
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        turboMoonUnregister(nullptr);
    }
}

TEST_F(TurboMoonProcess, RefusedRequestsKeepEveryFrameAndGetTheBoostTag) {
    // One registration serves all rows, since a refused request does not prepare the engine.
    ASSERT_EQ(turboMoonRegister(nullptr), 0);
    tmoon::State& s = tmoon::state();
    struct Case {
        const char* what;
        std::function<void(Burst&)> setUp;
        const char* line;
    } cases[] = {
        {"reference outside the frames", [](Burst& b) { b.param("ref_frame_index", "8"); },
         "reference frame 8 outside the 8 frames"},
        {"negative reference", [](Burst& b) { b.pd().baseFrameIndex = -2; }, "reference frame -2 outside the 8 frames"},
        {"a frame cannot be locked", [](Burst&) { DizHostBuffers::failNthLock(4); }, "frame 3 cannot be locked, no run"},
        {"frame 5 not RAW16", [](Burst& b) {
             void* other = nullptr;
             // Same size, other format, so only the format check can object. A failed ASSERT
             // leaves just this lambda, and the test body goes on.
             ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &other, 0x20003, "test", __LINE__), 0);
             // The old buffer is released before its slot is overwritten, because no other pointer
             // to it is kept here.
             DIZMemTrace::HardwareBuff::release(b.pd().dizInputBuff[5].imageBuffer, "test", __LINE__);
             b.pd().dizInputBuff[5].imageBuffer = other;
         },
         "frame 5 (format 17"},
        {"another stride", [](Burst& b) {
             // At two bytes a sample, a width of 128 gives a stride of 256 where the other frames
             // have 128. The format is unchanged, so the stride alone is wrong.
             void* wider = nullptr;
             ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(128, 48, 32, &wider, 0x20003, "test", __LINE__), 0);
             DIZMemTrace::HardwareBuff::release(b.pd().dizInputBuff[6].imageBuffer, "test", __LINE__);
             b.pd().dizInputBuff[6].imageBuffer = wider;
         },
         "frame 6 (format 32, stride 256"},
        {"a size past the buffers", [](Burst& b) {
             // Written to all eight metadata blocks, so it does not matter which frame's size is
             // read. The width stays 64 and the pitch 128; only the height of 4800 exceeds the 48
             // rows of the buffers.
             for (int i = 0; i < 8; ++i)
                 DIZMetadata::setMetadata(b.pd().logicMeta[i], &hdrtest::vendorTagMap(), "com.tavro.ainight.snapshot.size",
                                          std::vector<int32_t>{64, 4800}.data(), 2);
         },
         "does not hold the run 64x4800 pitch 128"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BurstSpec spec = eight();
        // The tag is present from the start, so the size row above only has to replace its values.
        spec.extra.ints.push_back({"com.tavro.ainight.snapshot.size", {0, 0}});
        Burst b(spec);
        b.pd().baseFrameIndex = 1;
        // An arbitrary value, looked for below in the reference frame's metadata: the boost is
        // written even when the request is refused.
        s.refPostRawBoost = 123;
        void* first = b.pd().dizInputBuff[0].imageBuffer;
        // Runs after the base index is set to 1, so a row that sets its own index wins.
        k.setUp(b);
        llhdrtest::Logged log;
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(b.pd().frameNum, 8);
        EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, first);
        // The fourth lock fails on frame 3, so frames 0 to 2 were already locked by then and must
        // have been unlocked again.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(DizHostBuffers::lockCount(b.pd().dizInputBuff[i].imageBuffer), 0) << i;
        EXPECT_TRUE(log.has(k.line)) << k.line;
        EXPECT_TRUE(log.has("input params error! just Ignore it."));
        EXPECT_FALSE(journalHas("init mode="));
        // The rows with a reference outside the frames may leave an index that names no metadata,
        // so the boost is checked only where the index is valid.
        if (b.pd().baseFrameIndex >= 0 && b.pd().baseFrameIndex < 8) {
            void* boost = nullptr;
            ASSERT_EQ(DIZMetadata::getMetadata(b.pd().logicMeta[b.pd().baseFrameIndex], ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST,
                                               &boost),
                      0);
            EXPECT_EQ(*static_cast<int32_t*>(boost), 123);
        }
    }
    // With no frame at all, format 0 is logged.
    Burst none(eight(16, 8, 1));
    // The burst still owns its one frame. Only the count is set to 0 for the call, and it is put
    // back at the end.
    none.pd().frameNum = 0;
    llhdrtest::Logged log;
    EXPECT_EQ(turboMoonProcess(&none.pd()), 0);
    EXPECT_TRUE(log.has("inputNum: 0, format: 0 input params error! just Ignore it."));
    none.pd().frameNum = 1;
}

// The reference frame index is the request's base frame index; the host's metaIndex (6 here)
// names no frame of the run.
TEST_F(TurboMoonProcess, ReferenceIndexForUsAndForTheEngine) {
    // Three sources of the index: without the parameter both sides use the base index, -1 goes to
    // the engine unchanged while the run falls back on the base index, and 5 overrides a base
    // index of 0 for both.
    struct Case {
        const char* param;  // nullptr: absent
        int baseFrameIndex;
        int engineRef, ourRef;
    } cases[] = {{nullptr, 2, 2, 2}, {"-1", 3, -1, 3}, {"5", 0, 5, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.engineRef);
        Burst b(eight());
        if (k.param != nullptr) b.param("ref_frame_index", k.param);
        b.pd().baseFrameIndex = k.baseFrameIndex;
        b.pd().metaIndex = 6;
        camera_metadata* ours = b.pd().logicMeta[k.ourRef];
        // A fusion failure shows which frame was saved.
        root.writeControl(kLib, R"({"status": {"ARC_Turbo_Fusion_MoonLight_Process": -5}})");
        // Read before the run, because the frame's buffer is no longer in its slot afterwards.
        const auto saved = b.samples(k.ourRef);
        ASSERT_EQ(turboMoonRegister(nullptr), 0);
        standin_journal_clear(kLib);
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        // The process call's last arguments: composition, orientation, reference index.
        EXPECT_TRUE(journalHas(", null, 0, 0, " + std::to_string(k.engineRef) + ")"));
        EXPECT_EQ(b.pd().logicMeta[0], ours);
        EXPECT_EQ(b.pd().baseFrameIndex, 0);
        EXPECT_EQ(b.pd().metaIndex, 0);
        // The corrected copy is the reference frame's: its mean (black off, gains 2/1/1.1/1.5
        // in the RGGB cell).
        double sum = 0;
        for (size_t i = 0; i < saved.size(); ++i) {
            // The samples are treated as rows of 64 without padding. Sample 65 is x 1, y 1, so it
            // takes gain index 3, which is 1.5.
            const size_t x = i % 64, y = i / 64;
            const double gains[4] = {2.0, 1.0, 1.1, 1.5};
            sum += (saved[i] - 64.0) * gains[(y & 1) * 2 + (x & 1)];
        }
        // The gains average 1.4 over a cell: a flat frame of 164 gives 200, 100, 110 and 150, so a
        // mean of 140.
        const double want = sum / static_cast<double>(saved.size());
        double got = 0;
        for (uint16_t v : luma(b)) got += v;
        got /= static_cast<double>(luma(b).size());
        EXPECT_NEAR(got, want, 0.01 * want);
        turboMoonUnregister(nullptr);
    }
}

TEST_F(TurboMoonProcess, TagsWrittenBackOnlyWhereTheyHoldTheValues) {
    struct Case {
        // The first row has tags longer than needed: the written values change and the extra 9 and
        // 7 stay. The second has 6 values where 8 are needed and 1 where 2 are, so both tags must
        // stay as they are.
        std::vector<int32_t> regions, shift;
        std::vector<int32_t> wantRegions, wantShift;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {5, 6, 7}, {1, 2, 3, 4, 0, 0, 64, 48, 9}, {0, 0, 7}},
        {{1, 2, 3, 4, 5, 6}, {5}, {1, 2, 3, 4, 5, 6}, {5}},
    };
    for (const Case& k : cases) {
        BurstSpec spec = eight();
        spec.extra.ints.push_back({"com.qti.cropregions.crop_regions", k.regions});
        spec.extra.ints.push_back({"com.tavro.snapshot.outputshift", k.shift});
        Burst b(spec);
        // The callback address is no address: nothing is called.
        b.param("jni_custom_data_callback_ptr", "0x12ab");
        gCallbacks = 0;
        ASSERT_EQ(turboMoonRegister(nullptr), 0);
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        EXPECT_EQ(ints(b.pd().logicMeta[0], "com.qti.cropregions.crop_regions"), k.wantRegions);
        EXPECT_EQ(ints(b.pd().logicMeta[0], "com.tavro.snapshot.outputshift"), k.wantShift);
        EXPECT_EQ(gCallbacks, 0);
        turboMoonUnregister(nullptr);
    }
}

TEST_F(TurboMoonProcess, IpeGammaParameterBeforeTheFusion) {
    DIZJsonParser::setJsonInts("TR_SUPPORT_SET_IPEGAMMA_PARAMS", {1}, kSensor);
    std::vector<float> x(257);
    // Runs from 0 to 1024 in steps of 4, so the first four points can be recognised in the journal
    // as 0,4,8,12.
    for (size_t k = 0; k < x.size(); ++k) x[k] = static_cast<float>(4 * k);
    DIZJsonParser::setJsonFloats("TURBO_RAW_IPE_GAMMAX", x, kSensor);
    Burst b(eight());
    ASSERT_EQ(turboMoonRegister(nullptr), 0);
    EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
    const std::string j = journalText();
    const size_t set = j.find("setparam id=1 count=257");
    // Stops here if the parameter was never set, since the comparison of positions below needs a
    // real one.
    ASSERT_NE(set, std::string::npos);
    EXPECT_LT(set, j.find("reserved=null scene="));
    EXPECT_TRUE(journalHas("ipe gamma x 0,4,8,12,"));
}

TEST_F(TurboMoonProcess, TimeOutStopsTheEngineWithTheCorrectedCopyInSlotZero) {
    // The timer gets whole seconds: 1500 ms becomes 1 s and 0 ns, as the timer journal shows
    // below.
    DIZJsonParser::setJsonInts("com.tavro.diz.turbomoon.process.canceltime", {1500});
    // Thirty slices over 3000 ms are about 100 ms each, so a timer of one second fires with many
    // slices still to go.
    root.writeControl(kLib, R"({"process_ms": 3000, "slices": 30})");
    Burst b(eight());
    ASSERT_EQ(turboMoonRegister(&b.pd()), 0);
    DIZTimer::clearJournal();
    void* first = b.pd().dizInputBuff[0].imageBuffer;
    standin_journal_clear(kLib);
    EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
    // Stopped by the time-out: the last answer is 6, given before the thirty slices ran out.
    const size_t answers = journalCount("progress ");
    // At least one answer is also needed for the subtraction below, where an unsigned 0 - 1 would
    // wrap.
    EXPECT_GE(answers, 1u);
    EXPECT_LT(answers, 30u);
    // Exactly one stop answer, with all the others 0, means that the engine asked nothing more
    // once it was told to stop.
    EXPECT_EQ(journalCount("answer 6"), 1u);
    EXPECT_EQ(journalCount(" answer 0"), answers - 1);
    EXPECT_FALSE(journalHas("progress 100 "));
    // A stopped fusion takes the same way out as a failed one: the saved copy is converted and
    // becomes the new slot 0.
    EXPECT_TRUE(journalHas("correct input"));
    EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, first);
    EXPECT_EQ(format(b.pd().dizInputBuff[0].imageBuffer), 0x7FA30C0Au);
    const std::vector<std::string> timer = DIZTimer::journal();
    ASSERT_GE(timer.size(), 2u);
    EXPECT_EQ(timer[0], "start type=8 seconds=1 ns=0");
    EXPECT_EQ(timer[1], "fired type=8");
    // Under 1000 ms the timer has 0 s and the host fires it at once: the engine stops at its
    // first answer.
    tmoon::state().processTimeout = 999;
    root.writeControl(kLib, R"({"process_ms": 3000, "slices": 30})");
    DIZTimer::clearJournal();
    standin_journal_clear(kLib);
    Burst next(eight());
    EXPECT_EQ(turboMoonProcess(&next.pd()), 0);
    EXPECT_EQ(DIZTimer::journal()[0], "start type=8 seconds=0 ns=0");
    EXPECT_EQ(journalCount("progress "), 1u);
    EXPECT_TRUE(journalHas("answer 6"));
}

// Runs whose time-out fires before, during and after the engine call (ThreadSanitizer).
TEST_F(TurboMoonProcess, TimeOutsRaceNothing) {
    ASSERT_EQ(turboMoonRegister(nullptr), 0);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // With i % 3 at 0 the timer fires at once and the engine takes no time, at 1 it fires at
        // once against 6 ms of work, and at 2 it has 1 s and the engine finishes first. Twelve
        // runs give four of each.
        tmoon::state().processTimeout = i % 3 == 2 ? 1000 : 0;  // 0 s fires at once
        root.writeControl(kLib, "{\"process_ms\": " + std::to_string(i % 3 == 0 ? 0 : 6) + ", \"slices\": 3}");
        Burst b(eight(16, 8));
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        // Whether fusion or fall-back wins depends on timing, so only what both have in common is
        // checked: one frame, with a buffer in it.
        EXPECT_EQ(b.pd().frameNum, 1);
        EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, nullptr);
    }
}

TEST_F(TurboMoonProcess, ThreadBoundToTheCoresWhileTheRunLasts) {
    DIZJsonParser::setJsonInts("com.tavro.diz.turbomoon.bind.cores", {0x1});
    // Read before the run, as this is the mask that must be in force again afterwards.
    const int before = DIZCmdThread::getCpuCores();
    ASSERT_EQ(turboMoonRegister(nullptr), 0);
    // A fused request and a refused one: the cores must be given back on the early way out as
    // well.
    for (int frames : {8, 3}) {
        SCOPED_TRACE(frames);
        DIZCmdThread::clearJournal();
        Burst b(eight(64, 48, frames));
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        const std::vector<std::string> calls = DIZCmdThread::journal();
        std::string shown;
        for (const std::string& c : calls) shown += c + "\n";
        // Exactly one bind and one restore. The full call list is printed on failure, and the
        // check is fatal because front and back below need entries.
        ASSERT_EQ(calls.size(), 2u) << shown;
        // rfind with position 0 tests for a prefix, so a journal line may carry more text after
        // the call.
        EXPECT_EQ(calls.front().rfind("bindCpuCores(0x1)", 0), 0u) << shown;
        // The longest text is 15 characters, 8 hex digits, the bracket and the terminator, 25 in
        // all, so 40 is enough.
        char restore[40];
        std::snprintf(restore, sizeof(restore), "bindCpuCores(0x%x)", before);
        EXPECT_EQ(calls.back().rfind(restore, 0), 0u) << shown;
        EXPECT_EQ(DIZCmdThread::getCpuCores(), before) << shown;
    }
}

}  // namespace
