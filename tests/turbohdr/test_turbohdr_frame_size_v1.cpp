// The first generation hands the SDK every frame at the snapshot's size and row stride: a locked
// frame smaller than that is not added (pre-sent or added by the process step), the step fails
// and takes the corrected base frame, and nothing stays allocated.
#include <gtest/gtest.h>

#include <android/log.h>

#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TurboBurst.h"
#include "TurboRequest.h"
#include "TurboTest.h"
#include "turbohdr/v1/VimoTurboHdr.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

using namespace trburst;

namespace {

// Replaces slot i with a RAW16 buffer of w x h at the given row stride (0: packed), filled with
// its EV 0 samples within its own size.
void replaceFrame(android::AlgoProcessData* d, int i, uint32_t w, uint32_t h, uint32_t stride) {
    DIZMemTrace::HardwareBuff::release(d->dizInputBuff[i].imageBuffer, __FILE__, __LINE__);
    DizHostBufferSpec spec;
    spec.format = 32;
    spec.width = w;
    spec.height = h;
    spec.rowStride = stride;
    void* b = DizHostBuffers::create(spec, __FILE__, __LINE__);
    DizBufferPlanes p;
    camDizBufferLockPlanes(b, &p, 3, -1);
    for (uint32_t y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride);
        for (uint32_t x = 0; x < w; ++x) row[x] = sample(static_cast<int>(x), static_cast<int>(y), 0);
    }
    camDizBufferUnlock(b);
    d->dizInputBuff[i].imageBuffer = b;
}

}  // namespace

TEST(TurboHdrFrameSizeV1, FrameSmallerThanTheSnapshotIsNotAdded) {
    using namespace android;
    struct Case {
        const char* what;
        int frame;            // the replaced slot
        uint32_t w, h, stride;
        bool padded;          // every frame at a 64-byte row stride, the snapshot from frame 0
        int preSent;          // frames pre-sent before the step
        std::vector<std::string> expected;
    };
    const char* kLine = "input frame 3 ";
    const std::vector<Case> cases = {
        {"snapshot's size", 3, kW, kH, 0, false, 0,
         {"pre-send ", "process 0", "added 0,1,2,3,4,5", "refused 0", "sdk process calls 1", "slot 0 new",
          "corrected 0"}},
        {"narrower", 3, kW - 4, kH, 0, false, 0,
         {"pre-send ", "process 0", "added 0,1,2", "refused 1", "sdk process calls 0", "slot 0 new", "corrected 1"}},
        {"shorter", 3, kW, kH - 4, 0, false, 0,
         {"pre-send ", "process 0", "added 0,1,2", "refused 1", "sdk process calls 0", "slot 0 new", "corrected 1"}},
        {"smaller row stride", 3, kW, kH, 2 * kW, true, 0,
         {"pre-send ", "process 0", "added 0,1,2", "refused 1", "sdk process calls 0", "slot 0 new", "corrected 1"}},
        {"pre-sent narrower: refused there and by the step", 3, kW - 4, kH, 0, false, 4,
         {"pre-send 0,0,0,-1", "process 0", "added 0,1,2", "refused 2", "sdk process calls 0", "slot 0 new",
          "corrected 1"}},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        const Case k = c;
        std::vector<std::string> expected = c.expected;
        expected.push_back("0 hardware buffers, 0 native blocks outstanding");
        rows.push_back({c.what, Fixture{}, [k, kLine](Session& s) {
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
                replaceFrame(r->get(), k.frame, k.w, k.h, k.stride);
                turboHdrRegisterV1(r->get());
                s.note("pre-send " + preSend(*r, k.preSent));
                const size_t sdkRuns = trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Process(").size();
                void* own = r->get()->dizInputBuff[0].imageBuffer;
                s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
                s.note("added " + added());
                s.note("refused " + std::to_string(s.logged(std::string(kLine) + std::to_string(k.w) + "x" +
                                                                std::to_string(k.h) + " smaller than the snapshot 16x12: not added",
                                                            ANDROID_LOG_ERROR)));
                s.note("sdk process calls " +
                       std::to_string(trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Process(").size() - sdkRuns));
                s.note(std::string("slot 0 ") + (r->get()->dizInputBuff[0].imageBuffer == own ? "own" : "new"));
                s.note("corrected " + std::to_string(s.logged("SN_EXIT ARC_Turbo_HDR_CorrectImage nRet = 0")));
            }
            turboHdrUnregisterV1(&s.request());
            s.note(std::to_string(outstandingBuffers()) + " hardware buffers, " +
                   std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native) +
                   " native blocks outstanding");
        }, expected});
    }
    gluetest::runRows(rows);
}
