// The second generation's entries called by two host threads at once: one lock over them, each
// request beautified.
#include <thread>

#include "fbv1_fixture.h"

namespace {

using fbv1test::paramFile;
using fbv1test::twoFaces;

class V1Threads : public fbv1test::V1Bench {};

TEST_F(V1Threads, TwoOverlappingRequests) {
    writeParams(paramFile(12));
    fbtest::DriverRequest a(true, 0), b(true, 0);
    twoFaces(a);
    twoFaces(b);
    ASSERT_EQ(android::faceBeautyRegisterV1(a.get()), 0);
    int ra = -9, rb = -9;
    std::thread ta([&] { for (int i = 0; i < 3; ++i) ra = android::faceBeautyProcessV1(a.get()); });
    std::thread tb([&] { for (int i = 0; i < 3; ++i) rb = android::faceBeautyProcessV1(b.get()); });
    ta.join();
    tb.join();
    EXPECT_EQ(ra, 0);
    EXPECT_EQ(rb, 0);
    EXPECT_NE(a.luma(), fbtest::DriverRequest(true, 0).luma());
}

}  // namespace
