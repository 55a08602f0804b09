// The turbo raw engine hands the SDK every frame at the snapshot's size and row stride: a locked
// frame smaller than that is not added (pre-sent or added by the process step), the step fails
// and takes the corrected base frame, and nothing stays allocated.
#include <gtest/gtest.h>

#include <android/log.h>

#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TurboBurst.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

using namespace trburst;

TEST(TurboRawEngineFrameSize, FrameSmallerThanTheSnapshotIsNotAdded) {
    using namespace android;
    struct Case {
        const char* what;
        uint32_t w, h, stride;  // frame 3's size and row stride (0: packed)
        bool padded;            // every frame at a 64-byte row stride, the snapshot from frame 0
        int preSent;            // frames pre-sent before the step
        const char* line;       // the refusal's log line
        std::vector<std::string> expected;
    };
    const char* kNarrower = "input frame 3 12x12 stride 24 smaller than the snapshot 16x12 stride 32: not added";
    const char* kShorter = "input frame 3 16x8 stride 32 smaller than the snapshot 16x12 stride 32: not added";
    const char* kStride = "input frame 3 16x12 stride 32 smaller than the snapshot 16x12 stride 64: not added";
    const std::vector<Case> cases = {
        {"snapshot's size", kW, kH, 0, false, 0, kNarrower,
         {"pre-send ", "process 0", "added 0,1,2,3,4,5", "refused 0", "sdk process calls 1", "corrected 0", "status 90"}},
        {"narrower", kW - 4, kH, 0, false, 0, kNarrower,
         {"pre-send ", "process 0", "added 0,1,2", "refused 1", "sdk process calls 0", "corrected 1", "status 90"}},
        {"shorter", kW, kH - 4, 0, false, 0, kShorter,
         {"pre-send ", "process 0", "added 0,1,2", "refused 1", "sdk process calls 0", "corrected 1", "status 90"}},
        {"smaller row stride", kW, kH, 2 * kW, true, 0, kStride,
         {"pre-send ", "process 0", "added 0,1,2", "refused 1", "sdk process calls 0", "corrected 1", "status 90"}},
        {"pre-sent narrower: refused there and by the step", kW - 4, kH, 0, false, 4, kNarrower,
         {"pre-send 0,0,0,-1", "process 0", "added 0,1,2", "refused 2", "sdk process calls 0", "corrected 1",
          "status 90"}},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        const Case k = c;
        std::vector<std::string> expected = c.expected;
        expected.push_back("0 hardware buffers, 0 native blocks outstanding");
        rows.push_back({c.what, Fixture{}, [k](Session& s) {
            setPlatform(2);
            tuning();
            if (k.padded) {
                DizHostLayoutConfig layout;
                layout.strideAlign = 64;
                DizHostBuffers::setDefaultLayout(layout);
            }
            const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
            {
                auto r = burst({0, 0, -6, -12, 6, 0}, 0.0, {}, !k.padded);
                replaceFrame(r->get(), 3, k.w, k.h, k.stride);
                turboHdrRegisterV2(r->get());
                TurboRaw::getInstance()->checkAndInitBeforeProcess(r->get());
                s.note("pre-send " + preSend(*r, k.preSent, turbohdrPreSendFrameV2));
                const size_t sdkRuns = trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Process(").size();
                s.note("process " + std::to_string(turboHdrProcessV2(r->get())));
                s.note("added " + added());
                s.note("refused " + std::to_string(s.logged(k.line, ANDROID_LOG_ERROR)));
                s.note("sdk process calls " +
                       std::to_string(trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Process(").size() - sdkRuns));
                s.note("corrected " + std::to_string(s.logged("doCorrectImage nRet = 0")));
                s.note("status " + std::to_string(gTurboHdrStatus.load()));
            }
            turboHdrUnregisterV2(&s.request());
            s.note(std::to_string(outstandingBuffers()) + " hardware buffers, " +
                   std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native) +
                   " native blocks outstanding");
        }, expected});
    }
    gluetest::runRows(rows);
}
