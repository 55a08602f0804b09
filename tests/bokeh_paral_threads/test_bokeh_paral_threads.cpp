// The parallel bokeh's threads: the watchdog and a host cancel stopping a held depth call
// through the abort callback, and the turbo HDR pre-depth notification against registration and
// uninit (also under TSan). Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "BokehParalFixture.h"
#include "bokeh/diz5/hdr/VimvAridoParalHdr.h"
#include "bokeh/diz5/md/VimvAridoParalMd.h"
#include "DIZTimer.h"
#include "turbohdr/TurboBokehLink.h"

using gluetest::Row;
using gluetest::Session;
using paraltest::Capture;

namespace {

using namespace android;

constexpr const char* kHdr = "libarcsoft_hdr_couple_api";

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

// The CHDR stage tables run the HDR uninit (16) beside the bokeh uninit: in either order, or at
// once, the HDR library is closed, the pair unlocked and no block left.
TEST(BokehParalThreads, HdrUninitBesideTheBokehUninit) {
    enum Order { kHdrFirst, kBokehFirst, kAtOnce };
    auto captures = [](Capture& cap, Order order, int n) {
        for (int i = 0; i < n; ++i) {
            dvAridoRegisterparal(cap.get());
            initBokehProcessParam(cap.get());
            dvAridoHdrInit(cap.get());
            dvAridoHdrProcess(cap.get());
            if (order == kHdrFirst) {
                dvAridoHdrUinit(cap.get());
                dvAridoUinit(nullptr);
            } else if (order == kBokehFirst) {
                dvAridoUinit(nullptr);
                dvAridoHdrUinit(cap.get());
            } else {
                std::thread hdr([&cap] { dvAridoHdrUinit(cap.get()); });
                dvAridoUinit(nullptr);
                hdr.join();
            }
        }
    };
    auto row = [captures](Order order, int n) {
        return [captures, order, n](Session& s) {
            const size_t blocks = bokehtest::nativeBlocks();
            int locks = -1;
            {
                Capture cap;
                captures(cap, order, n);
                locks = cap.c.locks();
            }
            s.note("HDR handles " + std::to_string(standin_handle_count(kHdr)) + ", locks " + std::to_string(locks) +
                   ", engine uninits " + std::to_string(s.standinCalls(kHdr, "hdrApiUninit")) + ", blocks left " +
                   std::to_string(bokehtest::nativeBlocks() - blocks) + ", output " +
                   (getHdrOutputbufferAddr() == nullptr ? "none" : "left"));
        };
    };
    std::vector<Row> rows = {
        {"HDR uninit first", paraltest::fixture(), row(kHdrFirst, 1),
         {"HDR handles 0, locks 0, engine uninits 1, blocks left 0, output none"}},
        {"bokeh uninit first", paraltest::fixture(), row(kBokehFirst, 1),
         {"HDR handles 0, locks 0, engine uninits 1, blocks left 0, output none"}},
        {"both at once, 20 captures", paraltest::fixture(), row(kAtOnce, 20),
         {"HDR handles 0, locks 0, engine uninits 20, blocks left 0, output none"}},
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
