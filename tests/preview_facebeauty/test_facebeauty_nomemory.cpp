// The preview face beauty node when its engine object cannot be made.
#include <new>

#include "AllocFault.h"
#include "FaceBeautyNodeTest.h"

namespace {

TEST_F(FaceBeautyNode, AnEngineThatCannotBeMadeLeavesTheNodeUninitialised) {
    if (!allocfault::available()) GTEST_SKIP() << "the runtime owns operator new here";
    allocfault::atSize(sizeof(android::FaceBeautyPreview), [] { throw std::bad_alloc(); });
    log.take();
    DIZFaceBeautyNode* node = start(1);
    allocfault::atSize(0, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->inited());
    EXPECT_EQ(logged(log.take(), "ERROR", "new FaceBeautyPreview failed!"), 1u);
    EXPECT_TRUE(calls("init 32x16").empty());
}

}  // namespace
