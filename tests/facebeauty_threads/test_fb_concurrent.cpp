// Two requests through face beauty at once, with get-info between them: every run succeeds on its
// own image, and the handle and libraries are gone after unregister.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "fb_driver_fixture.h"

namespace {

class FbConcurrent : public fbtest::DriverBench {};

TEST_F(FbConcurrent, TwoRequestsAtOnce) {
    registerWith(fbtest::paramFile(12));
    std::atomic<int> failures{0};
    // Requests are made here: only the entries run on the two threads.
    std::vector<std::unique_ptr<fbtest::DriverRequest>> requests[2];
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            requests[t].push_back(std::make_unique<fbtest::DriverRequest>(t == 0, 1));
            requests[t].back()->capture(3, "imx", -1);
            requests[t].back()->addFace(20, 10, 60, 50);
        }
    auto worker = [&failures, &requests](int t) {
        for (auto& req : requests[t]) {
            if (android::faceBeautyProcessV0(req->get()) != 0) ++failures;
            android::AlgoInfoData info;
            info.width = 96;
            info.height = 64;
            android::faceBeautyGetInfoFuncV0(&info);
        }
    };
    std::thread a(worker, 0);
    std::thread b(worker, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    android::faceBeautyUnregisterV0(nullptr);
    EXPECT_EQ(facebeauty::beautyHandle(), nullptr);
    for (auto& list : requests) list.clear();
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, baseline_);
}

}  // namespace
