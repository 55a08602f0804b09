// The parallel bokeh's exported five-frame low-light HDR engine, driven as a host would: the
// stand-in's merge of the whole burst (five to eight frames), a refused short burst that is
// never waited for, the third frame kept by a failing merge, no merge without an output block,
// and the tuning row of the ISO zone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "HdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/diz5/hdr/VimvAridoParalLlHdr.h"
#include "standin_root.h"
#include "standin_rt.h"

using namespace android;
using hdrtest::Capture;
using hdrtest::Meta;

namespace {

constexpr const char* kLib = "libarcsoft_low_light_hdr_for_neon";

size_t merges() {
    size_t n = 0;
    char line[512];
    for (size_t i = 0; standin_journal_line(kLib, i, line, sizeof(line)) >= 0; ++i)
        n += std::string(line).rfind("ARC_LLHDR_Process(", 0) == 0;
    return n;
}

// Exposure values cycle through -2, 0, 2, 4, 6, so a burst of eight repeats the first three after
// the fifth frame.
std::vector<double> evs(int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(-2 + 2 * (i % 5));
    return v;
}

class BokehParalLlhdr : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(hdrtest::hdrRoot().root());
        standin_rt_reset(hdrtest::hdrRoot().root().c_str());
        DIZJsonParser::clearJsonValues();
        hdrtest::clearJournal(kLib);
        hdrtest::hdrRoot().removeControl(kLib);
        hdrtest::hdrRoot().removeControl("libmpbase");
        // The engine is a plain member without an initialiser, so it is cleared before the load
        // and init calls fill it.
        std::memset(static_cast<void*>(&engine_), 0, sizeof(engine_));
        meta_.orientation = 90;
        ASSERT_EQ(0, bokehLLHdrLoadLibraryParal(&engine_));
        ASSERT_EQ(0, bokehMpbaseLoadLibraryLLParal(&engine_));
        ASSERT_EQ(0, bokehLLHdrInitParal(&engine_));
        // Drops the messages of loading, so that logged() counts those of the test body.
        log_.take();
    }
    void TearDown() override {
        // Destroy, deinit, unload, in the reverse order of the set-up. Tests may already have
        // destroyed the engine themselves, so a second destroy has to do nothing; the live block
        // count then shows whether everything was given back.
        bokehLLHdrDestoryEngineParal(&engine_);
        bokehLLHdrDeinitParal(&engine_);
        bokehLLHdrUnloadLibraryParal(&engine_);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        DIZJsonParser::clearJsonValues();
        hdrtest::hdrRoot().removeControl(kLib);
        hdrtest::hdrRoot().removeControl("libmpbase");
        // The reload follows the removal of the control file, so a forced allocation failure does
        // not carry over to the next test.
        standin_control_reload("libmpbase");
    }
    // Set-up over every frame of the capture, start and wait: "start <rc> wait <0|1>".
    std::string run(Capture& c) {
        // A capture may hold more frames than the buffer list: ten frames give n = 8, and the
        // loops index no further.
        const int n = std::min(c.pd().frameNum, AlgoProcessData::kMaxBuffers);
        planes_.assign(static_cast<size_t>(n), DizBufferPlanes());
        for (int i = 0; i < n; ++i)
            camDizBufferLockPlanes(c.pd().dizInputBuff[i].imageBuffer, planes_[static_cast<size_t>(i)], 0x3, -1);
        bokehLLHdrPrepareDebugParal(&engine_, 0, 7);
        bokehLLHdrAllocSetupParamParal(&engine_, &c.pd(), &meta_, planes_);
        const int rc = bokehLLHdrProcessParal(&engine_);
        const bool done = bokehLLHdrWaitForRoutineDoneParal(&engine_);
        // The buffers stay locked until the wait has returned, because the worker reads the planes
        // while it merges.
        for (int i = 0; i < n; ++i) camDizBufferUnlock(c.pd().dizInputBuff[i].imageBuffer);
        return "start " + std::to_string(rc) + " wait " + std::to_string(done ? 1 : 0);
    }
    bool outputIsFrame(int k) const {
        // A full luma plane plus half as much chroma, row padding included. Without an output
        // block the comparison is skipped and the answer is false.
        const size_t bytes = static_cast<size_t>(engine_.capture.stride) * engine_.capture.scanline * 3 / 2;
        return engine_.outBuffer != nullptr && std::memcmp(engine_.outBuffer, planes_[k].planes[0].data, bytes) == 0;
    }
    size_t logged(const std::string& text) {
        size_t n = 0;
        for (LogLine& l : log_.take()) n += l.text.find(text) != std::string::npos;
        return n;
    }

    LogMasksOn masks_;
    LogCapture log_;
    hdr_5frame_engine engine_;
    paral::BokehMetaData meta_{};
    std::vector<DizBufferPlanes> planes_;
};

TEST_F(BokehParalLlhdr, WholeBurstMergedOnTheWorker) {
    struct Case {
        int frames;
        const char* result;
        int inputs;
        bool refused;
    } cases[] = {
        {4, "start -1 wait 0", 0, true},  // frames 2 and 4 are read: refused, nothing to wait for
        {5, "start 0 wait 1", 5, false},
        {8, "start 0 wait 1", 8, false},
        {10, "start 0 wait 1", 8, false},  // the list holds eight
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frames);
        Capture c(evs(k.frames));
        EXPECT_EQ(run(c), k.result);
        EXPECT_EQ(engine_.inputCount, k.inputs);
        EXPECT_EQ(logged("frameNum(should >=5):"), k.refused ? 1u : 0u);
        if (!k.refused) {
            EXPECT_TRUE(hdrtest::journalHas("images=" + std::to_string(k.inputs) + " format=2050 size=64x48", kLib));
            EXPECT_TRUE(hdrtest::journalHas("ori=90", kLib));
            EXPECT_FALSE(outputIsFrame(0));
        }
        // Runs after the checks, since outputIsFrame() reads the output block this call releases.
        // The same engine then serves the next frame count.
        bokehLLHdrDestoryEngineParal(&engine_);
        EXPECT_EQ(engine_.outBuffer, nullptr);
    }
}

TEST_F(BokehParalLlhdr, FailuresKeepTheThirdFrameOrMergeNothing) {
    // The forced status makes the merge call itself fail, yet start and wait still report success:
    // the failure shows in the output, which must equal the frame at index 2.
    hdrtest::hdrRoot().writeControl(kLib, R"({"status": {"ARC_LLHDR_Process": 5}})");
    Capture failing(evs(5));
    EXPECT_EQ(run(failing), "start 0 wait 1");
    EXPECT_TRUE(outputIsFrame(2));
    bokehLLHdrDestoryEngineParal(&engine_);
    // No output block: the merge is not started and not waited for.
    hdrtest::hdrRoot().removeControl(kLib);
    hdrtest::hdrRoot().writeControl("libmpbase", R"({"fail_alloc_min": 1})");
    standin_control_reload("libmpbase");
    Capture noOutput(evs(5));
    EXPECT_EQ(run(noOutput), "start -1 wait 0");
    EXPECT_EQ(merges(), 1u);  // the failing run's only
}

TEST_F(BokehParalLlhdr, TuningOfTheIsoZone) {
    // Zones 6400, 3200, 1600, 800, 0; the capture's ISO is 800 x 1.5 = 1200: zone 3.
    std::vector<float> table{5};
    // The table opens with the zone count, then seven numbers per zone: its ISO and six values z *
    // 10 + k, 1 + 5 * 7 = 36 in all. Each value names its own zone and position, so 30 to 35 in
    // the journal can come from zone 3 alone.
    const int isos[5] = {6400, 3200, 1600, 800, 0};
    for (int z = 0; z < 5; ++z) {
        table.push_back(static_cast<float>(isos[z]));
        for (int k = 0; k < 6; ++k) table.push_back(static_cast<float>(z * 10 + k));
    }
    DIZJsonParser::setJsonFloats("diz.params.snapshot.bokehllhdr", table, hdrtest::kSensor);
    Capture c(evs(5));
    EXPECT_EQ(run(c), "start 0 wait 1");
    EXPECT_TRUE(hdrtest::journalHas("intensity 30 light 31 saturation 32 sharpen 33 y 34 uv 35 fdInside 0", kLib));
    bokehLLHdrDestoryEngineParal(&engine_);
    // With the table gone the next run has to fall back to the built-in values, which shows that
    // tuning is looked up for each run and not kept from the previous one.
    DIZJsonParser::clearJsonValues();
    Capture plain(evs(5));
    EXPECT_EQ(run(plain), "start 0 wait 1");
    EXPECT_TRUE(hdrtest::journalHas("intensity 60 light 40 saturation 55 sharpen 0 y 50 uv 50 fdInside 0", kLib));
}

}  // namespace
