// The host's release of the test memory on its own thread while frames force a case: the release
// never runs beside a frame's walk of the case records (ThreadSanitizer runs it), and the frames
// read the list back after each release.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DIZSimulation.h"
#include "DizAlgoTraversal.h"
#include "TreeRig.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

TEST(TraversalThreads, HostReleaseBesideForcedFrames) {
    ScratchDeviceRoot root;
    writeSwitchFile({DIZ_ALGO_HDR, DIZ_ALGO_MFNR, DIZ_ALGO_AINR, DIZ_ALGO_WATERMARK});
    DizAlgoTraversal::resetProcessState();
    DIZSimulation::resetJournal();
    {
        TreeRig rig("params_realistic.json", "config_realistic.json");
        rig.init(android::DIZ_CAPMODE_REAR_NORMAL, {DIZ_ALGO_HDR, DIZ_ALGO_MFNR, DIZ_ALGO_AINR, DIZ_ALGO_WATERMARK});
        rig.frame(defaultScene(), {{"algoTraversalFlag", "3"}});
        ASSERT_FALSE(DizAlgoTraversal::mKey2AlgoTraversalResult.empty());
        std::atomic<bool> done{false};
        std::thread host([&] {
            while (!done.load()) rig.decision->freeAlgoTraversalMemory();
        });
        const std::map<std::string, std::string> forced = {
            {"algoTraversalFlag", "3"}, {"algoTraversalCaseId", "case_0"}, {"simulationStateFlag", "1"}};
        for (int f = 0; f < 40; ++f) rig.frame(defaultScene(), forced);
        done = true;
        host.join();
        EXPECT_TRUE(rig.decision->mAlgoTraversal->isActive());
        rig.frame(defaultScene(), forced);
        EXPECT_FALSE(DizAlgoTraversal::mKey2AlgoTraversalResult.empty()) << "the list is read back";
        rig.decision->freeAlgoTraversalMemory();
    }
    DizAlgoTraversal::resetProcessState();
    EXPECT_EQ(0u, outstandingTraversalObjects());
}

}  // namespace
