// The turbo raw engine hands the SDK every frame at the snapshot's size and row stride: a locked
// frame smaller than that is not added (pre-sent or added by the process step), the step fails
// and takes the corrected base frame, and nothing stays allocated.
#include <gtest/gtest.h>

#include <string>

#include "GlueScenario.h"
#include "TurboBurst.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using namespace trburst;

TEST(TurboRawEngineFrameSize, FrameSmallerThanTheSnapshotIsNotAdded) {
    using namespace android;
    const FrameSizeEntries v2{turboHdrRegisterV2,
                              [](AlgoProcessData* d) { TurboRaw::getInstance()->checkAndInitBeforeProcess(d); },
                              turbohdrPreSendFrameV2, turboHdrProcessV2, turboHdrUnregisterV2};
    gluetest::runRows(frameSizeRows(
        v2,
        [](gluetest::Session& s, AlgoProcessData*, void*) {
            s.note("corrected " + std::to_string(s.logged("doCorrectImage nRet = 0")));
            s.note("status " + std::to_string(gTurboHdrStatus.load()));
        },
        [](const FrameSizeCase& c) {
            return std::vector<std::string>{"corrected " + std::to_string(c.corrected), "status 90"};
        }));
}
