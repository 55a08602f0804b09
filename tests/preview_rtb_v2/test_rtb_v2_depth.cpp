// The capture side's depth fetch from the shared generation-2 preview library and the reference
// render with that depth map: the record handed over, its parameter texts, and the failures that
// leave the record untouched and free what was allocated.
#include "DIZBufferAccess.h"
#include "RtbV2Fixture.h"

namespace {

using android::APSRTBNodeV2;
using android::depth_map_data;

class RtbV2Depth : public RtbV2Test {
protected:
    void TearDown() override {
        for (uint8_t* b : buffers) DIZMemTrace::Native::free(b);
        RtbV2Test::TearDown();
    }
    void keep(const depth_map_data& d) {
        if (d.buffer != nullptr) buffers.push_back(d.buffer);
    }
    APSRTBNodeV2* started() {
        APSRTBNodeV2* node = make();
        RtbFrame init(0);
        EXPECT_EQ(node->doInit(&init.data), 0);
        return node;
    }
    std::vector<uint8_t*> buffers;
};

TEST_F(RtbV2Depth, WithoutALibraryTheRecordIsLeftAlone) {
    depth_map_data d;
    EXPECT_EQ(APSRTBNodeV2::rtbGetPreviewDepth(&d), 0);
    EXPECT_EQ(d.width, 0);
    EXPECT_EQ(d.buffer, nullptr);
    EXPECT_TRUE(d.params.empty());
    EXPECT_TRUE(has(messages(), "rtbGetPreviewDepth gBokehPreivew is null !"));
}

TEST_F(RtbV2Depth, TheMapAndItsParametersReachTheRecordAndTheRender) {
    root->writeControl(kRtbV2Lib, R"({"depth_zoom": 2})");
    started();
    depth_map_data d;
    ASSERT_EQ(APSRTBNodeV2::rtbGetPreviewDepth(&d), 0);
    keep(d);
    EXPECT_EQ(d.width, 48);
    EXPECT_EQ(d.height, 32);
    EXPECT_EQ(d.length, 48 * 32);
    ASSERT_NE(d.buffer, nullptr);
    EXPECT_EQ(d.buffer[31 * 48 + 47], uint8_t(78));
    std::vector<std::string> kv;
    for (const auto& p : d.params) kv.push_back(p.key + "=" + p.value);
    EXPECT_EQ(kv, (std::vector<std::string>{"depth_quant_scale=0.500000", "depth_quant_offset=2.000000",
                                            "depth_base_line=1.250000", "depth_focal_length=3.750000",
                                            "depth_rectify_scale_x=1.000000", "depth_zoom_type=2"}));
    // A second fetch appends six more; the render takes the later values.
    uint8_t* first = d.buffer;
    ASSERT_EQ(APSRTBNodeV2::rtbGetPreviewDepth(&d), 0);
    keep(d);
    EXPECT_NE(d.buffer, first);
    ASSERT_EQ(d.params.size(), 12u);
    d.params[6].value = "0.25";
    d.params[11].value = "5";

    RtbFrame capture(1);
    DizBufferPlanes master, output;
    ASSERT_EQ(camDizBufferLockPlanes(capture.data.inputImages[0].imageBuffer, &master, 51, -1), 0);
    ASSERT_EQ(camDizBufferLockPlanes(capture.data.outputImages[0].imageBuffer, &output, 51, -1), 0);
    uint8_t refocus[52] = {};
    android::rtb::image_data_t image{};
    android::quickProcessInputParam in;
    in.master = &master;
    in.output = &output;
    in.refocus = refocus;
    in.timestamp = 123456;
    in.params = capture.data.pParamsHolder;
    in.image = &image;
    in.depth = &d;
    capture.setParam("blur_show", "4.5");
    EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), 0);
    camDizBufferUnlock(capture.data.inputImages[0].imageBuffer, nullptr);
    camDizBufferUnlock(capture.data.outputImages[0].imageBuffer, nullptr);
    EXPECT_EQ(journalWith("process type=2"),
              std::vector<std::string>{"process type=2 count=0 blur_show=4.5 zoom=5 scale=0.25 depth=48x32"});
    const auto src = capture.luma(0), out = capture.luma(-1);
    EXPECT_EQ(out[1], uint8_t((src[0] + src[1] + src[2]) / 3));

    // Refused before the library: a missing refocus block or depth map.
    in.refocus = nullptr;
    EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), -1);
    in.refocus = refocus;
    in.depth = nullptr;
    EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), -1);
    EXPECT_EQ(journalWith("process type=2").size(), 1u);
    EXPECT_TRUE(has(messages(), "rtbQuickProcess failed, invalid input buffer"));
}

TEST_F(RtbV2Depth, AFailedFetchFreesItsBufferAndLeavesTheRecord) {
    struct Case {
        const char* control;
        const char* line;
    };
    const Case cases[] = {
        {R"({"depth_width": 0})", "depth map buffer is NULL"},
        {R"({"depth_height": 0})", "depth map buffer is NULL"},
        {R"({"depth_rc": 5})", "rtbGetPreviewDepth failed"},
    };
    started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        root->writeControl(kRtbV2Lib, c.control);
        const size_t outstanding = DIZMemTrace::outstanding().count;
        depth_map_data d;
        EXPECT_EQ(APSRTBNodeV2::rtbGetPreviewDepth(&d), -1);
        EXPECT_EQ(d.buffer, nullptr);
        EXPECT_EQ(d.length, 0);
        EXPECT_TRUE(d.params.empty());
        EXPECT_EQ(DIZMemTrace::outstanding().count, outstanding);
        EXPECT_TRUE(has(messages(), c.line));
    }
}

}  // namespace
