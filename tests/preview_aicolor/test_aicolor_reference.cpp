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
    // Without "retention_enable" (default 0) the live colour node is not asked.
    for (const auto& [live, retention] : {std::pair{true, true}, {false, true}, {true, false}}) {
        SCOPED_TRACE(std::string(live ? "live node" : "no node") + (retention ? "" : ", no retention key"));
        if (live) started();
        standin_journal_clear(kAicLibName);
        bokehtest::MetaRequest req({});
        android::AlgoProcessData* r = req.get();
        void* buffer = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
        r->dizInputBuff[0].imageBuffer = buffer;
        req.set("quick_jpeg_version", "2");
        req.set("ref_frame_timestamp", "77");
        if (retention) req.set("retention_enable", "1");
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        messages();
        EXPECT_EQ(android::bokehRefProcess(r), 0);
        const bool rendered = live && retention;
        EXPECT_EQ(r->dizInputBuff[0].imageBuffer != buffer, rendered);
        EXPECT_EQ(journalWith("quick timestamp "), rendered ? std::vector<std::string>{"quick timestamp 77"}
                                                            : std::vector<std::string>{});
        EXPECT_EQ(has(messages(), "bokeh ref rtb process error -1"), !rendered);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
        release();
    }
    g_rtbVersion.store(keptVersion);
}

// The focus ratios take the image over the AF rectangle (the master's IFE field of view) unless
// the ISP already mapped the focus region.
TEST_F(AIColorReference, FocusRatiosScaleTheAfRectangleUnlessTheIspMappedIt) {
    const int32_t keptVersion = g_rtbVersion.load();
    g_rtbVersion.store(0);
    using Row = std::pair<const char*, const char*>;  // the key's value (null: absent), the line
    for (const auto& [isp, line] : {Row{nullptr, "afRect(4000x3000), masterRatio(0.016000x0.016000), face_num(0)"},
                                    Row{"true", "afRect(4000x3000), masterRatio(1.000000x1.000000), face_num(0)"}}) {
        SCOPED_TRACE(line);
        bokehtest::MetaRequest req({bokehtest::inputTag(bokehtest::inputMeta())});
        android::AlgoProcessData* r = req.get();
        void* buffer = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
        r->dizInputBuff[0].imageBuffer = buffer;
        req.set("quick_jpeg_version", "2");
        if (isp != nullptr) req.set("foucusroi_transfered_by_isp", isp);
        messages();
        EXPECT_EQ(android::bokehRefProcess(r), 0);
        EXPECT_TRUE(has(messages(), line));
    }
    g_rtbVersion.store(keptVersion);
}

}  // namespace
