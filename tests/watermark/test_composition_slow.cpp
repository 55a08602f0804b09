// The composition's one real wait: an application that never answers.
#include <chrono>

#include "WaterMarkProcess.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::WaterMarkTest;

namespace {

// Runs watermarkProcess against an application that stays silent, and checks that the call waits
// out its full time, fails, and leaves the photo and the memory count as they were.
class CompositionTimeOut : public WaterMarkTest {};

TEST_F(CompositionTimeOut, NoAnswerWithinTenSecondsReleasesTheHandedGainMap) {
    params().setValue("jni_custom_data_callback_ptr", "1");
    params().setValue("ai_master_watermark_rebuild", "1");
    void* input = putPhoto(17, 64, 48);
    putGainMap(16, 12);
    DizWatermarkApp::Answer never;
    never.delivery = DizWatermarkApp::Delivery::Never;
    DizWatermarkApp::push(never);
    // Counted with the photo, the map and the answer in place, so whatever is added during the
    // call has to be gone again.
    const auto usage = DIZMemTrace::outstanding();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(-1, watermarkProcess(request.get()));
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(kAppAnswerTimeoutMs));
    // The extra 5000 ms allow for a busy machine.
    EXPECT_LT(waited, std::chrono::milliseconds(kAppAnswerTimeoutMs + 5000));
    EXPECT_TRUE(has(lines(), "retrieve WaterMark Param From App time out, above 10000 ms"));
    EXPECT_EQ(input, photo());
    EXPECT_EQ(usage.count, DIZMemTrace::outstanding().count) << "the gain-map copy is released";
}

}  // namespace
