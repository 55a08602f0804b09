// The engine's cancel of a rear bokeh capture on one thread while another registers, initialises
// and unregisters the engine over and over on the stand-in SDK: the cancel's view of the library
// (loaded, bokeh run bound) is no data race, and it follows every load and unload.
//
// Runs in the test's own process rather than a scenario child, so a race report fails it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "DIZHostUtils.h"
#include "GlueScenario.h"
#include "TurboBurst.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace {

android::TurboRaw* engine() { return android::TurboRaw::getInstance(); }

}  // namespace

TEST(TurboHdrThreads, EngineCancelWhileAnotherCaptureLoadsAndUnloads) {
    using namespace android;
    gluetest::Fixture f;
    // Only the bokeh entry of a bound bokeh run supports the cancel, so the log tells which one
    // the cancel chose: "turboCancel" when bound, "turboCancel not support" when not.
    f.json = {{"com.tavro.diz.turboCancel.supportCancel", "[0, 0, 1, 0, 0]"},
              {"com.tavro.diz.turbvarido.support", "[1, 1]"}};
    gluetest::Session s(f);
    setPlatform(2);
    trburst::tuning();
    auto capture = trburst::burst({0, 0, -6, -12, 6, 0});
    AlgoProcessData* d = capture->get();
    d->capMode = DIZ_CAPMODE_REAR_BOKEH;
    d->pParamsHolder->setValue("is_diz_parallel_mode", "false");
    AlgoProcessData& other = s.request();
    other.capMode = DIZ_CAPMODE_REAR_BOKEH;

    auto cycle = [d] {
        EXPECT_EQ(engine()->turboHdrRegister(d), 0);
        engine()->checkAndInitBeforeProcess(d);
        engine()->turboHdrUnregister(d);
    };
    cycle();  // the bokeh settings and the last capture mode are now the bokeh capture's
    constexpr int kCycles = 200;
    std::atomic<bool> done{false};
    std::atomic<int> cancels{0};
    std::thread canceller([&] {
        while (!done.load()) {
            engine()->turboHdrCancel(&other);
            ++cancels;
        }
    });
    for (int i = 0; i < kCycles; ++i) cycle();
    // At least one cancel overlaps the cycles however the threads are scheduled.
    while (cancels.load() == 0) std::this_thread::yield();
    done = true;
    canceller.join();

    // Unloaded: the cancel sees no bokeh run.
    const size_t before = s.logged("turboCancel not support");
    engine()->turboHdrCancel(&other);
    EXPECT_EQ(s.logged("turboCancel not support"), before + 1);
    // Loaded and initialised: it sees the bound bokeh run.
    ASSERT_EQ(engine()->turboHdrRegister(d), 0);
    engine()->checkAndInitBeforeProcess(d);
    const size_t all = s.logged("turboCancel");
    engine()->turboHdrCancel(&other);
    EXPECT_EQ(s.logged("turboCancel"), all + 1);
    EXPECT_EQ(s.logged("turboCancel not support"), before + 1);
    engine()->turboHdrUnregister(d);
    EXPECT_EQ(engine()->mLib.sdkHandle, nullptr);
    capture.reset();
}
