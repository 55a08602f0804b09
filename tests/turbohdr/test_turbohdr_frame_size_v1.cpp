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

TEST(TurboHdrFrameSizeV1, FrameSmallerThanTheSnapshotIsNotAdded) {
    using namespace android;
    std::vector<Row> rows;
    for (const FrameSizeCase& c : frameSizeCases()) {
        const FrameSizeCase k = c;
        std::vector<std::string> expected = c.notes;
        expected.insert(expected.end(), {"slot 0 new", "corrected " + std::to_string(c.corrected),
                                         "0 hardware buffers, 0 native blocks outstanding"});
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
                turboHdrRegisterV1(r->get());
                s.note("pre-send " + preSend(*r, k.preSent));
                const size_t sdkRuns = trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Process(").size();
                void* own = r->get()->dizInputBuff[0].imageBuffer;
                s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
                s.note("added " + added());
                s.note("refused " + std::to_string(s.logged(k.line, ANDROID_LOG_ERROR)));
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
