// Two capture requests processed at once through the shared face-information factory.
#include <gtest/gtest.h>

#include <thread>

#include "face_request.h"
#include "faceinfo/FaceInfoCommon.h"
#include "faceinfo/FaceInfoEntries.h"

using namespace facetest;

namespace {

TEST(FaceRequests, TwoRequestsAtOnceShareOneFactorySafely) {
    FaceRoot root;
    root.write(root.camera("fb_model/beauty_body.bin"), "MODEL");
    root.fbDefault(2, 1, 1, 1 << 30);  // mode 26: the parallel skin thread in every run
    FaceRequest a;
    FaceRequest b;
    a.face(0, 40, 40, 120, 120);
    b.face(0, 40, 40, 120, 120);
    b.face(0, 180, 60, 260, 140);
    a.set("is_diz_parallel_mode", "1");  // each run copies the mask into its own request
    b.set("is_diz_parallel_mode", "1");
    ASSERT_EQ(android::faceInfoRegisterV0(a.get()), 0);
    int failures = 0;
    auto run = [&](FaceRequest& r, int faces) {
        for (int i = 0; i < 4; ++i) {
            if (android::faceInfoProcessV0(r.get()) != 0 || r.block().snapFaceFFdData.faceNum != faces) ++failures;
        }
    };
    std::thread one([&] { run(a, 1); });
    std::thread two([&] { run(b, 2); });
    one.join();
    two.join();
    EXPECT_EQ(failures, 0);
    EXPECT_NE(a.block().skinMaskData, b.block().skinMaskData);
    EXPECT_EQ(a.block().skinMaskData->Y[(80 * 2) * 640 + 80 * 2], 1);
    android::AlgoInfoData info{};
    std::thread report([&] { android::faceInfoGetInfoFuncV0(&info); });
    report.join();
    EXPECT_EQ(android::faceInfoUnregisterV0(a.get()), 0);
}

}  // namespace
