// Frame counts by scene mode of the common, HDR and night rules, the front blur count with faces,
// the super-photo conditions at their bounds and the in-sensor zoom turbo raw count.
#include <array>
#include <string>
#include <vector>

#include "DizPreviewDecisionByCode.h"
#include "DizPreviewStatics.h"
#include "preview_fixture.h"
#include "preview_frames.h"

namespace {

class FrameCounts : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        md = DizMetadataDecision{};
        md.inputParam.paramsHolder = &frameParams;
    }
    int count() const { return md.finalResult.multiFrameCount; }
    DizMetadataDecision md;
};

TEST_F(FrameCounts, ByRuleAndSceneMode) {
    enum Rule { Common, Hdr, Night };
    const struct {
        Rule rule;
        int scene, camera;
        int frames, sensorMode;
    } rows[] = {
        {Common, 19, 0, 10, 0}, {Common, 20, 0, 8, 0}, {Common, 21, 0, 6, 0}, {Common, 25, 0, 6, 0},
        {Common, 26, 0, 9, 0},  {Common, 3, 1, 1, 1},  {Common, 3, 0, 1, 0},  {Common, 19, 1, 10, 0},
        {Hdr, 12, 0, 2, 0},     {Hdr, 99, 0, 5, 0},    {Night, 29, 0, 15, 0}, {Night, 99, 0, 5, 0},
    };
    for (const auto& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        md.tempResult.decisionSceneMode = r.scene;
        md.inputParam.cameraId = r.camera;
        md.finalResult.multiFrameCount = -1;
        if (r.rule == Common) DizMultiFeatureCommon{}.multiframeConfigDecision(md);
        if (r.rule == Hdr) DizMultiFeatureHdr{}.multiframeConfigDecision(md);
        if (r.rule == Night) DizMultiFeatureNight{}.multiframeConfigDecision(md);
        const std::string what = "rule " + std::to_string(r.rule) + ", scene " + std::to_string(r.scene) + ", camera " +
                                 std::to_string(r.camera);
        EXPECT_EQ(count(), r.frames) << what;
        EXPECT_EQ(md.tempResult.captureSensorMode, r.sensorMode) << what;
    }
}

// The front normal capture of two to four faces, type 2 and bracket 15 or 0, takes six frames.
TEST_F(FrameCounts, FrontBlurWithFaces) {
    const struct {
        int faces, bracket, frames;
    } rows[] = {{2, 0, 6}, {4, 15, 6}, {5, 0, 4}, {1, 0, 4}, {3, 14, 4}};
    for (const auto& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        md.inputParam.cameraId = 1;
        md.inputParam.captureMode = 1;
        md.finalResult.decisionFeatureType = 2;
        md.tempResult.bracketMode = r.bracket;
        std::vector<std::array<int32_t, 4>> rects;
        for (int i = 0; i < r.faces; ++i) rects.push_back({100 + 150 * i, 300, 120, 90});
        const std::vector<uint8_t> block = faceBlock(rects, 4000, 3000, r.faces);
        md.parserMetadata.faceInfo.assign(block.data(), block.size());
        DizMultiFeatureBlur{}.multiframeConfigDecision(md);
        EXPECT_EQ(count(), r.frames) << r.faces << " faces, bracket " << r.bracket;
        EXPECT_EQ(gDizPd.rules.sIsNeedPicBest, r.frames == 6) << r.faces << " faces, bracket " << r.bracket;
    }
}

// Super photo: six frames inside the zoom range [low, high) and below the lux trigger, else eight.
TEST_F(FrameCounts, SuperPhotoBounds) {
    const struct {
        float zoom, lux;
        int frames;
    } rows[] = {{2.0f, 299.0f, 6}, {3.99f, 299.0f, 6}, {4.0f, 299.0f, 8}, {1.99f, 299.0f, 8}, {2.0f, 300.0f, 8}};
    for (const auto& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.settings.sIsAISRSupport = true;
        gDizPd.rules.sIsAISRScene = true;
        gDizPd.settings.sAISRRatioRange[0] = 2.0f;
        gDizPd.settings.sAISRRatioRange[1] = 4.0f;
        gDizPd.settings.sAISRLuxTrigger = 300;
        md.parserMetadata.pipeline = 2;
        md.inputParam.zoomRatio = r.zoom;
        md.parserMetadata.aecLux = r.lux;
        DizMultiFeatureSuperPhoto{}.multiframeConfigDecision(md);
        EXPECT_EQ(count(), r.frames) << r.zoom << " " << r.lux;
    }
}

// The in-sensor zoom turbo raw (type 49, not staggered): 6 frames up to the DRC-ISO bound, 8 above.
TEST_F(FrameCounts, InSensorZoomTurboRawByDrcIso) {
    for (const int drcIso : {800, 801}) {
        SetUp();
        resetDizPreviewStatics();
        md.tempResult.decisionSceneMode = 34;
        md.finalResult.decisionFeatureType = 49;
        gDizPd.parse.sFwkDrcIso = drcIso;
        DizMultiFeatureHdr{}.multiframeConfigDecision(md);
        EXPECT_EQ(count(), drcIso == 800 ? 6 : 8) << drcIso;
        EXPECT_EQ(md.finalResult.metaIndex, count() - 1) << drcIso;
    }
}

}  // namespace
