// Two scene nodes on two pipelines at once: each on its own command thread, sharing the
// process-wide configuration and delay counters.
#include <thread>

#include "asd_fixture.h"

namespace {

TEST_F(AsdFixture, TwoNodesOnTwoPipelines) {
    DIZJsonParser::setJsonValue("com.tavro.diz.hdr.montion.detect.bypass", "1");
    script("[{\"cls\": 2, \"det\": 5, \"score\": 0.9}]");
    auto streamOn = [](android::DIZAlgoPipeline* pipeline, int frames, std::vector<std::string>* values) {
        auto f0 = frame(0, grey);
        auto* asd = createNode("preview_asd", pipeline, &f0->data);
        ASSERT_NE(asd, nullptr);
        android::DIZNodeDriver drive(asd, pipeline);
        drive.startStream(&f0->data);
        for (int i = 0; i < frames; ++i) {
            auto f = frame(i, i % 2 ? brightOverDark : grey);
            drive.runFrame(&f->data);
            std::string v;
            values->push_back(f->result("asd_scene_value", &v) ? v : "-");
            // The configuration is read again while the other node runs.
            if (i % 5 == 0) static_cast<android::APSASDNode*>(asd)->parseJsonParams(&f->data);
        }
        drive.stopStream(&f0->data);
        android::releaseAlgoNode(asd);
    };
    android::DIZAlgoPipeline second("pipeline_video");
    std::vector<std::string> a;
    std::vector<std::string> b;
    std::thread one([&] { streamOn(&pipeline, 20, &a); });
    std::thread two([&] { streamOn(&second, 20, &b); });
    one.join();
    two.join();
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], "-");  // initialisation only
    EXPECT_EQ(a[1], "1");
    EXPECT_EQ(a[2], "0");
}

}  // namespace
