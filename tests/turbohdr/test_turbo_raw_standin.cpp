// The stand-in Turbo RAW engine's run as the library drives it through its binding: frames added
// one by one, the merge with its progress reports on a thread of its own, the stop on the answer
// 6, the corrected reference frame and the bokeh run's late completion report.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "GlueScenario.h"
#include "TurboTest.h"
#include "turbo_raw_merge.h"
#include "turbohdr/TurboRawLib.h"

using gluetest::Fixture;
using gluetest::Session;

namespace {

// A plane holds 48 samples of 16 bits, so a tightly packed row takes 2 * kW = 16 bytes; the
// pitches set below are in bytes.
constexpr int kW = 8, kH = 6;

// Guards the report list, which progress extends on the engine's thread while the test reads it on
// its own.
std::mutex gLock;
std::vector<long> gStatuses;
std::thread::id gCaller;
// Starts true and is cleared by the first report that arrives on the thread that called reset.
// With no report at all it stays true, so it only means something beside the list of statuses.
bool gOtherThread = true;
long gStopAt = -1;  // answer 6 at this report (0-based), -1 never

// The report is stored before its position is compared, so the position is the new size less one.
// With gStopAt 1 the report 92 is answered 0 and the next one 6, which leaves "92,0" in the list;
// a gStopAt of -1 can match no position.
long progress(long, long status, void*) {
    std::lock_guard<std::mutex> lock(gLock);
    if (std::this_thread::get_id() == gCaller) gOtherThread = false;
    gStatuses.push_back(status);
    return static_cast<long>(gStatuses.size()) - 1 == gStopAt ? 6 : 0;
}

struct Burst {
    std::vector<std::vector<uint16_t>> planes;
    std::vector<trstandin::MetaInfo> metas;
    std::vector<trstandin::ImgInputInfo> inputs;
};

Burst burst(std::initializer_list<float> evs) {
    Burst b;
    int index = 0;
    for (float ev : evs) {
        // Six EV units double the light above the offset 64. Sample 0 is 64 + 0.1 * 959 = 159 at
        // EV 0, 111 at EV -6 and 255 at EV 6, after the fraction is cut. The brightest frame
        // reaches the cap of 1023 early in the plane, so the merge also sees clipped samples.
        std::vector<uint16_t> plane(kW * kH);
        for (int i = 0; i < kW * kH; ++i)
            plane[i] = static_cast<uint16_t>(std::min(1023.0, 64 + (0.1 + 0.05 * i) * std::exp2(ev / 6.0) * 959));
        b.planes.push_back(std::move(plane));
        trstandin::MetaInfo m{};
        m.i32RawType = 3338;
        for (int k = 0; k < 4; ++k) {
            m.i32BrightLevel[k] = 4095;
            m.i32BlackLevel[k] = 1024;
            m.fWBGain[k] = 1.0f + 0.1f * k;
        }
        b.metas.push_back(m);
        trstandin::ImgInputInfo in{};
        in.index = index++;
        in.imgNum = static_cast<int32_t>(evs.size());
        in.ev = ev;
        in.images[0].format = 3338;
        in.images[0].width = kW;
        in.images[0].height = kH;
        in.images[0].pitch[0] = 2 * kW;
        b.inputs.push_back(in);
    }
    // The records hold raw pointers into this burst's planes. Moving the burst out keeps those
    // buffers in place, but a copied Burst would still point at the planes of the one it was
    // copied from, so pass it by reference.
    for (size_t i = 0; i < b.inputs.size(); ++i) b.inputs[i].images[0].planes[0] = b.planes[i].data();
    return b;
}

// A P010 output record over two planes of its own.
struct Output {
    // The chroma plane has half the luma's samples, 24, in rows as long as the luma's, hence one
    // pitch for both. The record points into this object's own vectors, so a copy's record would
    // write to the source's planes.
    Output() : y(kW * kH, 0), uv(kW * kH / 2, 0) {
        rec.imgNum = 1;
        rec.images[0].format = trstandin::kFormatP010;
        rec.images[0].width = kW;
        rec.images[0].height = kH;
        rec.images[0].planes[0] = y.data();
        rec.images[0].planes[1] = uv.data();
        rec.images[0].pitch[0] = rec.images[0].pitch[1] = 2 * kW;
    }
    std::vector<uint16_t> y, uv;
    trstandin::ImgInputInfo rec{};
};

// What the merge gives for the frames from..to of the burst.
Output expected(const Burst& b, size_t from, size_t to) {
    // The end of the range is exclusive: from 1 to 2 merges frame 1 alone. The merger is called
    // directly, without engine, binding or thread, so equality with an engine's output shows that
    // the frames arrived whole and in order.
    trstandin::Merger m;
    for (size_t i = from; i < to; ++i) {
        trstandin::Frame f;
        trstandin::keepFrame(b.metas[i], b.inputs[i], f);
        m.add(f);
    }
    Output o;
    m.write(nullptr, o.rec);
    return o;
}

// Call this on the thread that will start the run, right before it: that thread becomes the one
// progress compares against, and reports of an earlier run are dropped.
void reset(long stopAt) {
    std::lock_guard<std::mutex> lock(gLock);
    gStatuses.clear();
    gCaller = std::this_thread::get_id();
    gOtherThread = true;
    gStopAt = stopAt;
}

std::string statuses() {
    std::lock_guard<std::mutex> lock(gLock);
    std::string s;
    for (long v : gStatuses) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// Both entry points have the same function type, so one argument list serves the plain and the
// bokeh run.
int runOn(android::TurboRawBinding& b, void* h, Output& out, int32_t* crop, bool bokeh) {
    auto fn = bokeh ? b.ops.Bokeh_Process : b.ops.Process;
    return fn(h, nullptr, nullptr, &out.rec, nullptr, 1, 2, 3, 0.5f, 0.0f, 0, crop, progress, nullptr, nullptr, nullptr,
              4, 90, -2);
}

// Loads the stand-in, makes an engine, adds the burst and runs the body; notes what happened.
void withEngine(Session& s, const Burst& burst, const std::function<void(android::TurboRawBinding&, void*)>& body) {
    android::TurboRawBinding b;
    // A failed assertion returns from this helper only. The body then never runs and its notes are
    // missing, so the caller's comparison of the lines fails as well.
    ASSERT_EQ(android::turboRawLoadLib(b), 0);
    void* h = nullptr;
    ASSERT_EQ(b.ops.Init(&h, 0, 1, kW, kH, 0, 0), 0);
    for (size_t i = 0; i < burst.inputs.size(); ++i) {
        // The engine gets copies that die at the end of each turn; only the sample planes they
        // point to live on, in the burst, until the run.
        auto meta = burst.metas[i];
        auto input = burst.inputs[i];
        s.note("add " + std::to_string(b.ops.AddOneInputInfo(h, &meta, &input)));
    }
    body(b, h);
    s.note("uninit " + std::to_string(b.ops.UnInit(&h)));
    android::turboRawUnloadLib(b);
}

TEST(TurboRawStandinRun, MergesReportsAndStops) {
    // Three frames give the reports 92, 0, 0, 90 and two frames give 92, 0, 90: one 0 fewer than
    // there are frames. A changed burst size therefore changes the expected status lines too.
    const Burst b3 = burst({0, -6, 6});
    struct Case {
        const char* what;
        Fixture fixture;
        long stopAt;
        std::vector<std::string> expected;
    };
    Fixture crop;
    // The same controls serve two cases: the stopped run returns the 33, and the run that finishes
    // hands back the rectangle 1 2 7 5. Without controls the rectangle covers the whole frame, 0 0
    // 8 6.
    crop.controls = {{trtest::kSdk, R"({"crop": [1, 2, 7, 5], "cancel_status": 33})"}};
    const Case cases[] = {
        {"merge", Fixture{}, -1,
         {"add 0", "add 0", "add 0", "process 0", "statuses 92,0,0,90", "other thread 1", "merge equal 1",
          "crop 0 0 8 6", "uninit 0"}},
        {"stop at the second frame", crop, 1,
         {"add 0", "add 0", "add 0", "process 33", "statuses 92,0", "other thread 1", "merge equal 0",
          "crop 0 0 0 0", "uninit 0"}},
        {"set crop", crop, -1,
         {"add 0", "add 0", "add 0", "process 0", "statuses 92,0,0,90", "other thread 1", "merge equal 1",
          "crop 1 2 7 5", "uninit 0"}},
    };
    for (const Case& c : cases) {
        const long stopAt = c.stopAt;
        const auto lines = gluetest::runIsolated(c.fixture, [&](Session& s) {
            withEngine(s, b3, [&](android::TurboRawBinding& b, void* h) {
                reset(stopAt);
                Output out;
                // Zeroed beforehand, so the 0 0 0 0 of the stopped run shows that a cancelled
                // merge leaves the caller's rectangle alone.
                int32_t rect[4] = {};
                s.note("process " + std::to_string(runOn(b, h, out, rect, false)));
                s.note("statuses " + statuses());
                s.note(std::string("other thread ") + (gOtherThread ? "1" : "0"));
                const Output ref = expected(b3, 0, 3);
                s.note(std::string("merge equal ") + (out.y == ref.y && out.uv == ref.uv ? "1" : "0"));
                s.note("crop " + std::to_string(rect[0]) + " " + std::to_string(rect[1]) + " " +
                       std::to_string(rect[2]) + " " + std::to_string(rect[3]));
            });
        });
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}

TEST(TurboRawStandinRun, CorrectImageRendersTheReferenceAlone) {
    const Burst b3 = burst({0, -6, 6});
    const auto lines = gluetest::runIsolated(Fixture{}, [&](Session& s) {
        withEngine(s, b3, [&](android::TurboRawBinding& b, void* h) {
            Output out;
            // Frame 1 is the EV -6 one. All three frames have been added, yet the result must
            // equal a merge of this one only.
            auto meta = b3.metas[1];
            auto input = b3.inputs[1];
            s.note("correct " + std::to_string(b.ops.CorrectImage(h, &meta, nullptr, &input, &out.rec)));
            const Output ref = expected(b3, 1, 2);
            s.note(std::string("equal ") + (out.y == ref.y && out.uv == ref.uv ? "1" : "0"));
            s.note("no output " + std::to_string(b.ops.CorrectImage(h, &meta, nullptr, &input, nullptr)));
            input.images[0].planes[0] = nullptr;
            s.note("no plane " + std::to_string(b.ops.CorrectImage(h, &meta, nullptr, &input, &out.rec)));
        });
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"add 0", "add 0", "add 0", "correct 0", "equal 1", "no output -2",
                                               "no plane -2", "uninit 0"}));
}

TEST(TurboRawStandinRun, BokehRunReportsCompletionAfterReturning) {
    const Burst b2 = burst({0, -6});
    struct Case {
        const char* mode;
        std::string hundreds;
    };
    // The status 100 is the completion report. It is absent from the statuses noted at return and
    // is counted only after PostProcess, which returns 0 even when no report ever comes.
    for (const Case& c : {Case{"once", "1"}, Case{"twice", "2"}, Case{"never", "0"}}) {
        Fixture f;
        f.controls = {{trtest::kSdk, std::string(R"({"bokeh_done": ")") + c.mode + R"(", "bokeh_done_ms": 5})"}};
        const auto lines = gluetest::runIsolated(f, [&](Session& s) {
            withEngine(s, b2, [&](android::TurboRawBinding& b, void* h) {
                reset(-1);
                Output out;
                int32_t rect[4] = {};
                s.note("bokeh " + std::to_string(runOn(b, h, out, rect, true)));
                s.note("at return " + statuses());
                s.note("postprocess " + std::to_string(b.ops.PostProcess(h)));  // waits for the report
                // Taken only now because progress needs the same lock: holding it while
                // PostProcess waits for the report would block both threads.
                std::lock_guard<std::mutex> lock(gLock);
                s.note("hundreds " + std::to_string(std::count(gStatuses.begin(), gStatuses.end(), 100)));
            });
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"add 0", "add 0", "bokeh 0", "at return 92,0,90", "postprocess 0",
                                                   "hundreds " + c.hundreds, "uninit 0"}))
            << c.mode;
    }
}

TEST(TurboRawStandinRun, RefusesWhatItCannotRun) {
    const auto lines = gluetest::runIsolated(Fixture{}, [&](Session& s) {
        android::TurboRawBinding b;
        ASSERT_EQ(android::turboRawLoadLib(b), 0);
        Burst one = burst({0});
        // The address of a local that Init never handed out, so the engine has to look the handle
        // up instead of using it blindly.
        int bogus = 0;
        s.note("unknown handle " + std::to_string(b.ops.AddOneInputInfo(&bogus, &one.metas[0], &one.inputs[0])));
        void* h = nullptr;
        ASSERT_EQ(b.ops.Init(&h, 0, 1, kW, kH, 0, 0), 0);
        Output out;
        int32_t rect[4] = {};
        s.note("no frames " + std::to_string(runOn(b, h, out, rect, false)));
        // Four bytes cannot hold a row of 8 samples, which needs 16. The refused frame does not
        // spoil the engine: the sound one added next is accepted with 0.
        one.inputs[0].images[0].pitch[0] = 4;
        s.note("short pitch " + std::to_string(b.ops.AddOneInputInfo(h, &one.metas[0], &one.inputs[0])));
        Burst big = burst({0});
        big.inputs[0].images[0].width = kW;
        s.note("add " + std::to_string(b.ops.AddOneInputInfo(h, &big.metas[0], &big.inputs[0])));
        // The output record is now 6 wide while the added frame is 8 wide, and the run is refused
        // rather than cropped.
        out.rec.images[0].width = kW - 2;
        s.note("output size " + std::to_string(runOn(b, h, out, rect, false)));
        s.note("uninit " + std::to_string(b.ops.UnInit(&h)));
        android::turboRawUnloadLib(b);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"unknown handle -2", "no frames -2", "short pitch -2", "add 0",
                                               "output size -2", "uninit 0"}));
}

}  // namespace
