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

// A project's HDR count hook: it sees the count just chosen and may replace it.
struct HdrCountHook : DizMultiFeatureHdr {
    void getHdrNumInputExt(DizMetadataDecision& m) override {
        seen.push_back(m.finalResult.multiFrameCount);
        m.finalResult.multiFrameCount = 11;
    }
    std::vector<int> seen;
};

// The HDR count (front: entry 3 of sMDHdrParse; rear: entry 2) goes to multiFrameCount, then the hook runs.
TEST_F(FrameCounts, HdrCountThenItsHook) {
    for (const int camera : {0, 1}) {
        SetUp();
        resetDizPreviewStatics();
        md.tempResult.decisionSceneMode = 1;
        md.inputParam.cameraId = camera;
        HdrCountHook rule;
        rule.multiframeConfigDecision(md);
        EXPECT_EQ(rule.seen, std::vector<int>({camera == 1 ? 6 : 3})) << camera;
        EXPECT_EQ(count(), 11) << camera;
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

// Turbo raw counts: the portrait capture modes, the HDR enable by capture mode, the exposure
// compensation, the motion clamp of hdrEVMinus and the 2-DOL counts by streams and debug.
TEST_F(FrameCounts, TurboRawCountsByModeHdrAndExposure) {
    struct Row {
        const char* what;
        int type, mode;
        bool limiter;
        float lux;
        int hdrDetected, hdrMode, ec, bracket;
        float evMinus;
        int frames, zsl, fusion;
        float evAfter;
    };
    const Row rows[] = {
        {"portrait mode 2, limiter off: the short counts", 48, 2, false, 300.0f, 0, 0, 0, 0, 0.0f, 5, 4, 0, 0.0f},
        {"portrait mode 3, limiter off: the short counts", 48, 3, false, 300.0f, 0, 0, 0, 0, 0.0f, 5, 4, 0, 0.0f},
        {"bright, HDR detected without the HDR mode in mode 0", 48, 0, true, 300.0f, 1, 0, 0, 0, 0.0f, 7, 6, 0, 0.0f},
        {"dark, HDR detected in mode 4, hdrEVMinus -30: two", 48, 4, true, 100.0f, 1, 0, 0, 0, -30.0f, 6, 4, 1, -30.0f},
        {"the same with exposure compensation: one", 48, 4, true, 100.0f, 1, 0, 2, 0, -30.0f, 5, 4, 1, -30.0f},
        {"HDR mode 1, hdrEVMinus -31: three", 48, 0, true, 100.0f, 1, 1, 0, 0, -31.0f, 7, 4, 1, -31.0f},
        {"staggered 49 as 48, limiter off", 49, 0, false, 100.0f, 0, 0, 0, 0, 0.0f, 8, 0, 0, 0.0f},
        {"2-DOL, dark, two streams", 50, 0, false, 100.0f, 0, 0, 0, 0, 0.0f, 5, 4, 0, 0.0f},
        {"2-DOL, dark, two streams, exposure compensation", 50, 0, false, 100.0f, 0, 0, -1, 0, 0.0f, 4, 4, 0, 0.0f},
    };
    for (const Row& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        frameParams.setValue("2dol_capture_stream_number", "2");
        gDizPd.parse.sTurboRawNightLimiter = r.limiter;
        gDizPd.parse.g_DolIsStaggerState = r.type == 49 ? 1 : 0;
        md.tempResult.decisionSceneMode = 34;
        md.finalResult.decisionFeatureType = r.type;
        md.inputParam.captureMode = r.mode;
        md.parserMetadata.aecLux = r.lux;
        md.parserMetadata.isHdrDetected = r.hdrDetected;
        md.parserMetadata.isHDRmode = r.hdrMode;
        md.parserMetadata.exposureCompensation = r.ec;
        md.parserMetadata.hdrEVMinus = r.evMinus;
        DizMultiFeatureHdr{}.multiframeConfigDecision(md);
        EXPECT_EQ(count(), r.frames) << r.what;
        EXPECT_EQ(md.finalResult.turboRawZslFrameCount, r.zsl) << r.what;
        EXPECT_EQ(md.finalResult.preCollectFrameCount, r.zsl) << r.what;
        EXPECT_EQ(md.remapping.isHdrFusion, r.fusion) << r.what;
        EXPECT_EQ(md.superNight.superNightFrameMode, r.frames - 1) << r.what;
        // The debug override starts off: its line is not logged.
        size_t overrideLines = 0;
        for (const LogLine& l : log->take()) overrideLines += l.text.find("turboRawSceneDebug") != std::string::npos;
        EXPECT_EQ(overrideLines, 0u) << r.what;
    }
    frameParams.removeValue("2dol_capture_stream_number");

    // The motion clamp raises hdrEVMinus to its threshold only in the motion brackets.
    const struct {
        int bracket;
        float evAfter;
    } clamps[] = {{26, -42.0f}, {27, -42.0f}, {25, -50.0f}};
    for (const auto& c : clamps) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.parse.sTurboRawNightLimiter = true;
        gDizPd.tuning.sIsTurboRawMotionLowExpEVThreshEnable = 1.0f;
        md.tempResult.decisionSceneMode = 34;
        md.tempResult.bracketMode = c.bracket;
        md.finalResult.decisionFeatureType = 48;
        md.parserMetadata.isHdrDetected = 1;
        md.parserMetadata.isHDRmode = 1;
        md.parserMetadata.hdrEVMinus = -50.0f;
        DizMultiFeatureHdr{}.multiframeConfigDecision(md);
        EXPECT_FLOAT_EQ(md.parserMetadata.hdrEVMinus, c.evAfter) << c.bracket;
        EXPECT_EQ(count(), 4 + 3) << c.bracket;
    }

    // 2-DOL under its own debug switch: the debug counts; a count of -1 takes the plain one
    // (one stream, dark: 8 ZSL and 2 PSL frames).
    const struct {
        int zslDebug, pslDebug, frames, zsl;
    } dol[] = {{3, 2, 5, 3}, {3, -1, 5, 3}, {-1, 4, 12, 8}};
    for (const auto& c : dol) {
        SetUp();
        resetDizPreviewStatics();
        sDizTurboRawDecisionDebug.enable = 1;
        sDizTurboRawDecisionDebug.dolEnableDebug = 1;
        sDizTurboRawDecisionDebug.zslFrameCntDebug = c.zslDebug;
        sDizTurboRawDecisionDebug.pslFrameCntDebug = c.pslDebug;
        md.tempResult.decisionSceneMode = 34;
        md.finalResult.decisionFeatureType = 50;
        DizMultiFeatureHdr{}.multiframeConfigDecision(md);
        EXPECT_EQ(count(), c.frames) << c.zslDebug << " " << c.pslDebug;
        EXPECT_EQ(md.finalResult.turboRawZslFrameCount, c.zsl) << c.zslDebug << " " << c.pslDebug;
    }
}

// Rear ultra HDR with the motion-detection frames on: 9 and 8 frames; scene modes 22 and 23 and
// the common scenes 7 and 9 with their super-resolution count; the professional night ten.
TEST_F(FrameCounts, HdrNightAndSuperResolutionScenes) {
    for (const auto& [minus, frames, bracket] : std::vector<std::array<int, 3>>{{-30, 9, 22}, {-29, 8, 21}}) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.tuning.sHdrVersion = 7;
        gDizPd.tuning.sMDHdrParse[0] = 1;
        md.tempResult.decisionSceneMode = 1;
        md.parserMetadata.hdrEVMinus = static_cast<float>(minus);
        DizMultiFeatureHdr{}.multiframeConfigDecision(md);
        EXPECT_EQ(count(), frames) << minus;
        EXPECT_EQ(md.tempResult.bracketMode, bracket) << minus;
    }
    // MFSR at ISO 2500, DRC 700: 8 frames in the table.
    const struct {
        bool hdr;
        int scene, rawSR, offline, camera;
        int frames, mfsr, sensorMode;
    } rows[] = {
        {true, 22, 0, 0, 0, 2, 8, 0},  {true, 23, 0, 0, 0, 3, 8, 0},  {false, 7, 1, 0, 1, 4, -1, 0},
        {false, 7, 0, 0, 1, 1, 8, 1},  {false, 9, 0, 0, 1, 1, 8, 1},  {false, 9, 0, 1, 1, 8, 8, 0},
    };
    for (const auto& r : rows) {
        SetUp();
        resetDizPreviewStatics();
        gDizPd.parse.sFwkShortIso = 2500;
        gDizPd.parse.sFwkDrc = 700;
        md.tempResult.decisionSceneMode = r.scene;
        md.inputParam.rawSREnable = r.rawSR;
        md.inputParam.offlineMfnr = r.offline;
        md.inputParam.cameraId = r.camera;
        md.finalResult.mfsrFrameCount = -1;
        if (r.hdr) {
            DizMultiFeatureHdr{}.multiframeConfigDecision(md);
        } else {
            DizMultiFeatureCommon{}.multiframeConfigDecision(md);
        }
        EXPECT_EQ(count(), r.frames) << r.scene << " " << r.rawSR << " " << r.offline;
        EXPECT_EQ(md.finalResult.mfsrFrameCount, r.mfsr) << r.scene << " " << r.rawSR << " " << r.offline;
        EXPECT_EQ(md.tempResult.captureSensorMode, r.sensorMode) << r.scene << " " << r.rawSR << " " << r.offline;
    }
    SetUp();
    resetDizPreviewStatics();
    md.tempResult.decisionSceneMode = 15;
    md.parserMetadata.isNightProMode = 1;
    DizMultiFeatureNight{}.multiframeConfigDecision(md);
    EXPECT_EQ(count(), 10);
}

}  // namespace
