// Serial single portrait's worker next to the segmentation: captures of every sub-step in turn,
// each rendering frame 0 only after its worker ended (run under ThreadSanitizer as well).
#include <gtest/gtest.h>

#include "DIZFileSystem.h"
#include "PortraitFixture.h"
#include "glue/DIZGlueEntries.h"
#include "singleportrait/v1/VimoSinglePortrait_V1.h"

namespace {

using namespace android;

TEST(SinglePortraitV1Threads, WorkersOfEverySubStepEndBeforeTheRender) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    DIZJsonParser::clearJsonValues();
    const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
    const char* features[] = {"4", "8", "2", "24", "0"};
    sptest::Scene s;
    s.frames = 5;
    auto c = sptest::capture(s);
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    for (int i = 0; i < 15; ++i) {
        c->param("capture_feature_type", features[i % 5]);
        c->param("ref_frame_index", "0");
        standin_journal_clear("libtavroblur_capture_api");
        ASSERT_EQ(singlePortraitProcess(&c->pd()), 0) << i;
        EXPECT_EQ(sptest::libLines("libtavroblur_capture_api", "render ").size(), 1u) << i;
        EXPECT_FALSE(singlePortraitContextV1()->routineThreadSet) << i;
    }
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    c.reset();
    EXPECT_EQ(DIZMemTrace::outstanding().count, before.count) << DIZMemTrace::report();
}

}  // namespace
