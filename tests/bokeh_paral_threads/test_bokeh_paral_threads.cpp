// The parallel bokeh's threads: the watchdog and a host cancel stopping a held depth call
// through the abort callback, and the turbo HDR pre-depth notification against registration and
// uninit (also under TSan). Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "BokehParalFixture.h"
#include "bokeh/diz5/md/VimvAridoParalMd.h"
#include "DIZTimer.h"
#include "turbohdr/TurboBokehLink.h"

using gluetest::Row;
using gluetest::Session;
using paraltest::Capture;

namespace {

using namespace android;

// The depth call is held far beyond the watchdog; only the abort callback ends it.
gluetest::Fixture held() { return paraltest::fixture("{\"parallel\": 1, \"sleep_ms\": {\"bokehCalcDepthMap\": 600000}}"); }

void waitForDepthCall(Session& s) {
    while (s.standinCalls(paraltest::kLib, "bokehCalcDepthMap") == 0) std::this_thread::yield();
}

TEST(BokehParalThreads, HeldDepthCallEndsByTheAbortAnswer) {
    std::vector<Row> rows = {
        {"watchdog with the time scale shrunk", held(),
         [](Session& s) {
             DIZTimer::setTimeScale(0.0005);  // 10 s -> 5 ms
             Capture cap;
             dvAridoRegisterparal(cap.get());
             initBokehProcessParam(cap.get());
             s.note("depth " + std::to_string(dvAridoCalDepthMap(cap.get())));
             s.note("abort answer " + std::to_string(paral::processCallback(cap.get())));
             s.note("lines " + std::to_string(s.logged("failed to calc depthmap, rc=-1") > 0) + " " +
                    std::to_string(s.logged("bokeh algo flag 1 error!!!") > 0));
             // The effect unit starts its own watchdog: the flag is clear again.
             DIZTimer::setTimeScale(1);
             dvAridoDoeffect(cap.get());
             s.note("abort answer " + std::to_string(paral::processCallback(cap.get())));
             dvAridoUinit(nullptr);
         },
         {"depth -1", "abort answer 6", "lines 1 1", "abort answer 0"}},
        {"a cancel from another thread", held(),
         [](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             initBokehProcessParam(cap.get());
             cap.set("algo_cancel_status", "true");
             std::thread host([&] {
                 waitForDepthCall(s);
                 dvAridoCancel(cap.get());
             });
             const int rc = dvAridoCalDepthMap(cap.get());
             host.join();
             s.note("depth " + std::to_string(rc) + ", pre-depth notices " +
                    std::to_string(s.standinCalls(paraltest::kLib, "bokehNotifyPreDepth") > 0));
             // The next request clears the cancel.
             initBokehProcessParam(cap.get());
             s.note("abort answer " + std::to_string(paral::processCallback(cap.get())));
             dvAridoUinit(nullptr);
         },
         {"depth -1, pre-depth notices 1", "abort answer 0"}},
    };
    gluetest::runRows(rows);
}

TEST(BokehParalThreads, PreDepthNotificationAgainstRegistrationAndUninit) {
    std::vector<Row> rows = {
        {"notify loop on a second thread", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             std::atomic<bool> stop{false};
             std::thread turbo([&] {
                 while (!stop.load()) notifyCalcBokehDepth();
             });
             for (int i = 0; i < 20; ++i) {
                 dvAridoRegisterparal(cap.get());
                 initBokehProcessParam(cap.get());
                 dvAridoUinit(nullptr);
             }
             stop.store(true);
             turbo.join();
             notifyCalcBokehDepth();  // after uninit: nothing is called
             s.note(std::string("instance ") + (paral::g_pBokeh == nullptr ? "gone" : "left") + ", handles " +
                    std::to_string(standin_handle_count(paraltest::kLib)));
         },
         {"instance gone, handles 0"}},
    };
    gluetest::runRows(rows);
}

// The denoise output getter on the hand-over thread waits while the process unit's merge (held
// in the library) runs, then gets the merged frame, or nothing when the denoise fails.
TEST(BokehParalThreads, DenoiseGetterWaitsForTheProcessUnit) {
    auto body = [](Session& s) {
        Capture cap(8);
        cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(1));
        dvAridoRegisterparal(cap.get());
        initBokehProcessParam(cap.get());
        doMdInit(cap.get());
        const uint8_t* got = nullptr;
        uint8_t first = 0;
        std::thread handover([&] {
            got = getMdOutputbufferAddr(cap.get());
            if (got != nullptr) first = got[0];
        });
        // The getter says it waits before the process unit starts (at most 5 s).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (s.loggedLine("waiting for vd multiframe proc") == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        s.note(std::string("waiting ") + (s.loggedLine("waiting for vd multiframe proc") > 0 ? "logged" : "not logged"));
        const int rc = doMdProcess(cap.get());
        handover.join();
        // The four masters are the same view: their mean is frame 0.
        s.note("process " + std::to_string(rc) + ", output " + (got != nullptr ? "set" : "none") +
               (got != nullptr && first == cap.c.luma(0, 0, 0) ? ", the mean" : ""));
        doMdUinit(cap.get());
        s.note("locks " + std::to_string(cap.c.locks()));
        dvAridoUinit(nullptr);
    };
    auto held = [](const std::string& extra) {
        gluetest::Fixture f = paraltest::fixture();
        f.controls.push_back({"libVDDualCameraBlurlessAPI",
                              "{\"sleep_ms\": {\"VDDualCameraBlurless_InitializeWithCores\": 50}" + extra + "}"});
        return f;
    };
    std::vector<Row> rows = {
        {"a merge", held(""), body, {"waiting logged", "process 0, output set, the mean", "locks 0"}},
        {"a failing denoise", held(", \"null_handle\": 1"), body, {"waiting logged", "process -1, output none", "locks 0"}},
    };
    gluetest::runRows(rows);
}

}  // namespace
