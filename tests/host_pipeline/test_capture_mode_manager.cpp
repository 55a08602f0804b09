// Capture mode manager: capture records, parallel-capture parameters, parallel modes.
#include <gtest/gtest.h>

#include <memory>

#include "DIZCaptureModeManager.h"
#include "dizcommon/AlgoProcessData.h"

using namespace android;

namespace {

// Two separate requests are used so that the copy record set later can be told apart from the
// request that keys the capture. Lookups before addCapture, and with a null pointer, must return
// null instead of making a record.
TEST(CaptureModeManagerTest, CaptureRecordsAndParallelParameters) {
    DIZCaptureModeManager mgr;
    auto request = std::make_unique<AlgoProcessData>();
    auto copyRecord = std::make_unique<AlgoProcessData>();
    EXPECT_EQ(mgr.getAlgoCaptureProcessDataInfo(request.get()), nullptr);
    EXPECT_EQ(mgr.getAlgoCaptureProcessDataInfo(nullptr), nullptr);

    std::vector<pipeline::ProcPipeline> stages(2);
    AlgoCaptureProcessDataInfo* info = mgr.addCapture(request.get(), stages);
    ASSERT_EQ(mgr.getAlgoCaptureProcessDataInfo(request.get()), info);
    EXPECT_EQ(info->procData, request.get());
    EXPECT_EQ(info->pipelines.size(), 2u);
    DIZParalParamMgr* paral = info->paralParamMgr;
    ASSERT_NE(paral, nullptr);
#ifdef _LIBCPP_VERSION
    // The library reads the record by these offsets.
    auto* words = reinterpret_cast<void**>(info);
    // Indexing counts pointer-sized words, so with 8-byte pointers index 3 is byte offset 24 and
    // index 4 is byte offset 32. A field added ahead of these two shifts them and fails here.
    EXPECT_EQ(words[3], request.get());
    EXPECT_EQ(words[4], paral);
#endif

    EXPECT_FALSE(paral->useNewCopyMethod());
    EXPECT_EQ(paral->getCopyProcData(), nullptr);
    EXPECT_EQ(paral->getCopyInfo(), -1);
    paral->setUseNewCopyMethod(true);
    paral->setCopyProcData(copyRecord.get());
    paral->setCopyInfo(3);
    EXPECT_TRUE(paral->useNewCopyMethod());
    EXPECT_EQ(paral->getCopyProcData(), copyRecord.get());
    EXPECT_EQ(paral->getCopyInfo(), 3);

    // The request itself is still alive, so the null lookup that follows comes from the record
    // being gone.
    mgr.removeCapture(request.get());
    EXPECT_EQ(mgr.getAlgoCaptureProcessDataInfo(request.get()), nullptr);
    EXPECT_EQ(mgr.captureCount(), 0u);
}

TEST(CaptureModeManagerTest, ParallelModes) {
    for (int m : {0, 1, 2, 3, 4, 5, 13, 28, 33, 34, 35}) EXPECT_TRUE(isParallelMode(static_cast<DIZCapMode>(m))) << m;
    // These values sit just outside the accepted runs: 6 follows 5, 12 precedes 13, 29 follows 28
    // and 36 follows 35.
    for (int m : {-1, 6, 12, 29, 36, 1000}) EXPECT_FALSE(isParallelMode(static_cast<DIZCapMode>(m))) << m;
    // The given list replaces the default set instead of adding to it, so 7 is accepted and the
    // rear normal mode is not. The set belongs to no manager object, so the empty list at the end,
    // which brings the defaults back, also keeps this change from reaching later tests.
    setParallelModes({7});
    EXPECT_TRUE(isParallelMode(static_cast<DIZCapMode>(7)));
    EXPECT_FALSE(isParallelMode(DIZ_CAPMODE_REAR_NORMAL));
    setParallelModes({});
    EXPECT_TRUE(isParallelMode(DIZ_CAPMODE_REAR_NORMAL));
}

}  // namespace
