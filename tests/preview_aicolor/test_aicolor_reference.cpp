// A quick-JPEG capture with colour retention on renders its reference frame through the live
// colour-retention node and keeps the rendered frame in slot 0.
#include "AIColorFixture.h"
#include "BokehMetaFixture.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "rtb/APSRTBNodeInterface.h"

namespace {

class AIColorReference : public AIColorTest {};

TEST_F(AIColorReference, RetentionRendersThroughTheLiveNode) {
    const int32_t keptVersion = g_rtbVersion.load();
    g_rtbVersion.store(0);
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "live node" : "no node");
        if (live) started();
        standin_journal_clear(kAicLibName);
        bokehtest::MetaRequest req({});
        android::AlgoProcessData* r = req.get();
        void* buffer = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
        r->dizInputBuff[0].imageBuffer = buffer;
        req.set("quick_jpeg_version", "2");
        req.set("ref_frame_timestamp", "77");
        req.set("retention_enable", "1");
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        messages();
        EXPECT_EQ(android::bokehRefProcess(r), 0);
        EXPECT_EQ(r->dizInputBuff[0].imageBuffer != buffer, live);
        EXPECT_EQ(journalWith("quick timestamp "), live ? std::vector<std::string>{"quick timestamp 77"}
                                                        : std::vector<std::string>{});
        EXPECT_EQ(has(messages(), "bokeh ref rtb process error -1"), !live);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
        release();
    }
    g_rtbVersion.store(keptVersion);
}

}  // namespace
