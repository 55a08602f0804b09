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
    std::vector<Row> rows;
    for (const FrameSizeCase& c : frameSizeCases()) {
        const FrameSizeCase k = c;
        std::vector<std::string> expected = c.notes;
        expected.insert(expected.end(), {"corrected " + std::to_string(c.corrected), "status 90",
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
