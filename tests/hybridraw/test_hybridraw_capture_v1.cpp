// The first version's capture through the glue on the stand-in library: a 4-frame RAW16 burst
// fused, put through the host's IPE pass and the second pass into slot 0; the library failing,
// never calling back, calling back late or twice; the fallback's output in their place.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DIZAlgoEntries.h"
#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "HybridRawSlots.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "standin_rt.h"

namespace {

struct Case {
    const char* what;
    const char* control;  // the stand-in's control file
    int timeoutMs;
    int lateWaitMs;       // sleep after the run before looking (a late callback)
    std::vector<std::string> expected;
};

TEST(HybridRawCaptureV1, FusedBurstOrFallbackInSlotZero) {
    // Frames of 400, 420, 440 and 460 (no black level in their metadata): the fused 10-bit grey is
    // the mean 430, which the IPE pass's NV21 keeps as 430 >> 2 = 107. The fallback converts the
    // base frame (ref_frame_index 1: 420 gives 105) at the aligned crop width 128.
    const std::vector<std::string> fused = {"ret 0", "slot0 17 32x24 uniform Y=107", "others empty",
                                            "ipe crop_width=0 crop_height=0", "crop 32x24",
                                            "fusion frames=4 64x48", "second pass 64x48 -> 32x24", "buffers 1"};
    const std::vector<std::string> fallback = {"ret -1", "slot0 17 128x96 uniform Y=105", "others empty",
                                               "no ipe", "crop 32x24", "fusion frames=4 64x48", "buffers 1"};
    const Case cases[] = {
        {"fusion", "{}", 2000, 0, fused},
        {"two completions", "{\"callback\": \"twice\"}", 2000, 0, fused},
        {"library fails", "{\"fail_status\": -5}", 2000, 0, fallback},
        {"never calls back", "{\"callback\": \"never\"}", 100, 0, fallback},
        {"calls back late", "{\"callback\": \"late\", \"callback_delay_ms\": 300}", 100, 500, fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "1"}};
        f.controls = {{"libTZAlgoCamHybridRaw", c.control}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            android::hybridraw::setPassTimeoutMs(c.timeoutMs);
            s.params().setValue("total_memory", "10000000001");
            android::hybridRawRegisterItf(&s.request());
            const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            {
                hrtest::Request r(4, 64, 48);
                for (int i = 0; i < 4; ++i) {
                    void* b = r->dizInputBuff[i].imageBuffer;
                    for (uint32_t y = 0; y < 48; ++y) {
                        auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(b, 0, y));
                        for (int x = 0; x < 64; ++x) row[x] = static_cast<uint16_t>(400 + 20 * i);
                    }
                }
                r.params().set<int>("crop_width", 32);
                r.params().set<int>("crop_height", 24);
                r.params().set<int>("ref_frame_index", 1);
                android::Quorvel host;
                r->pAlgoInterface = &host;
                s.note("ret " + std::to_string(android::hybridRawProcessItf(r.get())));
                if (c.lateWaitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.lateWaitMs));
                s.note("slot0 " + hrtest::slotText(r->dizInputBuff[0].imageBuffer));
                bool others = true;
                for (int i = 1; i < 4; ++i) others = others && r->dizInputBuff[i].imageBuffer == nullptr;
                s.note(others ? "others empty" : "others held");
                s.note(host.calls().empty() ? "no ipe" : "ipe " + host.calls()[0].note);
                s.note("crop " + r.params().getValue("crop_width") + "x" + r.params().getValue("crop_height"));
                for (const std::string& l : hrtest::journalLines({"fusion", "second pass"})) s.note(l);
                s.note("buffers " +
                       std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - before));
            }
            android::hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, c.expected);
    }
}

}  // namespace
