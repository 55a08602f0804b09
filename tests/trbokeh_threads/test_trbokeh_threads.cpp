// The turbo-raw bokeh's engine run (unit 35) held by the SDK after its frames until a cancel from
// the host's thread stops it: the unit returns without waiting for a completion (also under
// TSan). Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "GlueScenario.h"
#include "TurboBurst.h"
#include "bokeh/diz5/trbokeh/TRBokehEntries.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

size_t sdkLines(const std::string& text) { return trtest::journal(trtest::kSdk, text.c_str()).size(); }

TEST(TRBokehThreads, CancelDuringTheEngineRun) {
    using namespace android;
    constexpr size_t kFrames = 4;
    auto row = [](const char* what, bool cancel, std::vector<std::string> expected) {
        Fixture f;
        // After its frames the SDK asks until it is stopped (60 s at most): a cancel lands there.
        f.controls = {{trtest::kSdk, cancel ? R"({"stop_wait_ms": 60000})" : R"({"bokeh_done_ms": 5})"}};
        f.json = {{"com.tavro.diz.turbvarido.support", "[1, 1]"},
                  {"com.tavro.diz.turboCancel.supportCancel", "[1, 1, 1, 1, 1]"}};
        return Row{what, f, [cancel](Session& s) {
            setPlatform(2);
            trburst::tuning();
            auto r = trburst::burst({0, 0, -6, 6});
            AlgoProcessData* d = r->get();
            d->capMode = DIZ_CAPMODE_REAR_BOKEH;
            s.note("register " + std::to_string(doTRBokehRegister(d)));
            checkAndInitTRBokeh(d);
            std::thread host;
            if (cancel) {
                host = std::thread([d] {
                    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                    while (sdkLines("progress ") < kFrames && std::chrono::steady_clock::now() < limit)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    d->pParamsHolder->setValue("algo_cancel_status", "true");
                    doTRBokehCancel(d);
                });
            }
            const auto t0 = std::chrono::steady_clock::now();
            const int rc = dvAridoTRProcess(d);
            if (host.joinable()) host.join();
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
            s.note("35 " + std::to_string(rc) + (ms < 30000 ? ", returned before the hold ran out" : ", held") +
                   ", failure lines " + std::to_string(s.loggedLine("turboHdrProcess failed")));
            r.reset();
            // The SDK journals a completion after the callback returns, on its reporter thread:
            // counted once the unregister's uninit has joined that thread.
            doTRBokehUnregister(&s.request());
            s.note("bokeh run " + std::to_string(s.standinCalls(trtest::kSdk, "ARC_Turbo_RAW_Bokeh_Process")) +
                   ", stopped " + std::to_string(sdkLines("stop wait stopped")) + ", completions " +
                   std::to_string(sdkLines("progress 100 status 100")));
        }, expected};
    };
    gluetest::runRows({
        row("no cancel: the completion ends the wait", false,
            {"register 0", "35 0, returned before the hold ran out, failure lines 0", "bokeh run 1, stopped 0, completions 1"}),
        row("a cancel from the host thread stops the held run", true,
            {"register 0", "35 0, returned before the hold ran out, failure lines 0", "bokeh run 1, stopped 1, completions 0"}),
    });
}

}  // namespace
