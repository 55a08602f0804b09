// The first generation hands the SDK every frame at the snapshot's size and row stride: a locked
// frame smaller than that is not added (pre-sent or added by the process step), the step fails
// and takes the corrected base frame, and nothing stays allocated.
#include <gtest/gtest.h>

#include <string>

#include "GlueScenario.h"
#include "TurboBurst.h"
#include "turbohdr/v1/VimoTurboHdr.h"

using namespace trburst;

TEST(TurboHdrFrameSizeV1, FrameSmallerThanTheSnapshotIsNotAdded) {
    using namespace android;
    const FrameSizeEntries v1{turboHdrRegisterV1, nullptr, turbohdrPreSendFrameV1, turboHdrProcessV1,
                              turboHdrUnregisterV1};
    gluetest::runRows(frameSizeRows(
        v1,
        [](gluetest::Session& s, AlgoProcessData* d, void* slot0) {
            s.note(std::string("slot 0 ") + (d->dizInputBuff[0].imageBuffer == slot0 ? "own" : "new"));
            s.note("corrected " + std::to_string(s.logged("SN_EXIT ARC_Turbo_HDR_CorrectImage nRet = 0")));
        },
        [](const FrameSizeCase& c) {
            return std::vector<std::string>{"slot 0 new", "corrected " + std::to_string(c.corrected)};
        }));
}
