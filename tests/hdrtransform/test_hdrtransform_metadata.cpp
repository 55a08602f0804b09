// The frame summary gathered from frame 0's tags and the request, and the parameter text dumps.
#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <fstream>
#include <sstream>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZParamsHolder.h"
#include "HdrTransformFixture.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"

namespace hdrtranstest {
namespace {

using namespace android;

// Checks how getHDRMetadata turns a frame's tags and the request's parameters into one summary
// record, and how that record and the library's parameters are logged and written as text. In the
// table tests a row edits a typical tag set, then the request built from it, and finally checks
// the record. The later tests compare exact log lines, dump file names and file contents. Dump
// texts are appended to, and the EV offset is shared by the whole process, so tests remove the
// files and reset the offset they used.
struct SummaryCase {
    // Also becomes the test's name through the generator at the end of the table, so it must be
    // unique and hold letters and digits only.
    const char* name;
    // Plain function pointers, so a row's lambdas can't capture anything; whatever they need must
    // be written in their bodies.
    void (*tags)(hdrtest::Meta&);
    void (*request)(AlgoProcessData&, Request&);
    void (*check)(const HdrTransformMetadataHDR&);
};

class Summary : public HdrTransformTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(Summary, GathersFromTheTagsAndTheRequest) {
    const SummaryCase& c = GetParam();
    hdrtest::Meta meta = hdrtest::Meta::typical();
    // Tags are edited before the request exists because the request is built from meta; later
    // changes to the request go through c.request.
    c.tags(meta);
    Request r(8, 8, meta);
    c.request(r.pd(), r);
    HdrTransformMetadataHDR m{};
    ASSERT_EQ(getHDRMetadata(&r.pd(), 0, &m), 0);
    c.check(m);
}

// For rows that test the typical tags as they are.
void none(hdrtest::Meta&) {}
void plain(AlgoProcessData&, Request&) {}
// A capture of the given feature type, and the zoom flag it should give.
template <int kFeature>
void featureType(AlgoProcessData&, Request& r) {
    // The number is a template argument because SummaryCase holds bare function pointers, which
    // could not carry it as captured state.
    r.param("capture_feature_type", std::to_string(kFeature));
}
void zoomOn(const HdrTransformMetadataHDR& m) { EXPECT_EQ(m.IsZoomMode, 1); }
void zoomOff(const HdrTransformMetadataHDR& m) { EXPECT_EQ(m.IsZoomMode, 0); }
// Frame control of a total DRC gain of 301 over an exposure ratio of 2.
void frameControl(hdrtest::Meta& t) {
    // The block is 64 bytes with the exposure ratio at byte 52 and the total gain at byte 56. In
    // the master and parallel modes LuxIndex becomes total over ratio: 301 / 2 = 150.5, which must
    // come out as 150, not 151.
    std::vector<uint8_t> fc(64, 0);
    const float e = 2.0f, total = 301.0f;
    std::memcpy(fc.data() + 52, &e, 4);
    std::memcpy(fc.data() + 56, &total, 4);
    t.bytes.push_back({"com.qti.stats_control.aec_frame_control", fc});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Summary,
    ::testing::Values(
        SummaryCase{"standardGains", none, plain,
                    [](const HdrTransformMetadataHDR& m) {
                        EXPECT_FLOAT_EQ(m.SensorGain, 8.0f);
                        EXPECT_FLOAT_EQ(m.ISPGain, 1.5f);
                        // The total is the product of the two gains, 8 x 1.5 = 12, and ISO is 100
                        // times that, 1200.
                        EXPECT_FLOAT_EQ(m.TotoalGain, 12.0f);
                        EXPECT_FLOAT_EQ(m.ISO, 1200.0f);
                        EXPECT_EQ(m.ExpIndex, 100);
                        EXPECT_EQ(m.LuxIndex, 240);
                        // -1 marks a frame without a face ratio. It differs from the 0 that the
                        // next row gets from a negative tag.
                        EXPECT_FLOAT_EQ(m.FaceLightRatio, -1.0f);
                        EXPECT_FLOAT_EQ(m.AdrcGain, 1.0f);
                        EXPECT_FLOAT_EQ(m.DarkBoostGain, 1.0f);
                        EXPECT_FLOAT_EQ(m.ZoomFactor, 1.0f);
                        EXPECT_EQ(m.HRCameraMode, 1);
                        EXPECT_EQ(m.EV, 0) << "no exposure compensation";
                    }},
        SummaryCase{"vendorGainsAndFaces",
                    [](hdrtest::Meta& t) {
                        // These two gains take the place of the 8 and 1.5 seen in the first row: 2
                        // x 1.25 x 100 gives ISO 250.
                        t.floats.push_back({"com.tavro.rawhdr.sensor.gain", {2.0f}});
                        t.floats.push_back({"com.tavro.rawhdr.isp.digital.gain", {1.25f}});
                        t.floats.push_back({"com.qti.stats_control.drc_gain", {2.0f}});
                        t.floats.push_back({"com.qti.stats_control.hdr_EV_Zero", {6.0f}});
                        t.ints.push_back({"com.qti.stats_control.aec_face_num", {1}});
                        // A negative ratio in the tag is raised to 0, so it can't be mistaken for
                        // the -1 of a frame without one.
                        t.floats.push_back({"com.tavro.aec.faceLumaRatio", {-0.5f}});
                        // The block states nine faces though it lists one rectangle. Its count
                        // wins over the AEC count of 1 and is then limited to 5.
                        t.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ",
                                           hdrtest::faceBlock({{10, 10, 20, 20, 0}}, 100, 100, 9)});
                    },
                    plain,
                    [](const HdrTransformMetadataHDR& m) {
                        EXPECT_FLOAT_EQ(m.ISO, 250.0f);
                        EXPECT_FLOAT_EQ(m.AdrcGain, 4.0f) << "drc gain x 2^(6/6) with a face";
                        EXPECT_FLOAT_EQ(m.FaceLightRatio, 0.0f);
                        EXPECT_EQ(m.FaceInfos.faceNum, 5) << "nine faces capped";
                    }},
        SummaryCase{"unitDrcGainWithAFace",
                    [](hdrtest::Meta& t) {
                        // A DRC gain of exactly 1 is left alone: the face and the EV zero of 6
                        // would otherwise double it to 2.
                        t.floats.push_back({"com.qti.stats_control.drc_gain", {1.0f}});
                        t.floats.push_back({"com.qti.stats_control.hdr_EV_Zero", {6.0f}});
                        t.ints.push_back({"com.qti.stats_control.aec_face_num", {1}});
                    },
                    plain,
                    [](const HdrTransformMetadataHDR& m) {
                        EXPECT_FLOAT_EQ(m.AdrcGain, 1.0f);
                        EXPECT_EQ(m.FaceInfos.faceNum, 1) << "the AEC face count without a face block";
                    }},
        SummaryCase{"drcGainWithAFaceWithoutEvZero",
                    [](hdrtest::Meta& t) {
                        // With a face but no EV zero the factor falls back to 1, so the gain of 2
                        // passes through unchanged.
                        t.floats.push_back({"com.qti.stats_control.drc_gain", {2.0f}});
                        t.ints.push_back({"com.qti.stats_control.aec_face_num", {1}});
                    },
                    plain, [](const HdrTransformMetadataHDR& m) { EXPECT_FLOAT_EQ(m.AdrcGain, 2.0f) << "ratio 1"; }},
        SummaryCase{"drcGainWithoutFaces",
                    [](hdrtest::Meta& t) {
                        t.floats.push_back({"com.qti.stats_control.drc_gain", {2.0f}});
                        t.floats.push_back({"com.qti.stats_control.hdr_EV_Zero", {6.0f}});
                        // A face count of 0 switches the EV zero adjustment off; with a face these
                        // same tags would give 4.
                        t.ints.push_back({"com.qti.stats_control.aec_face_num", {0}});
                    },
                    plain, [](const HdrTransformMetadataHDR& m) { EXPECT_FLOAT_EQ(m.AdrcGain, 2.0f) << "no face"; }},
        SummaryCase{"masterModeLux",
                    frameControl,
                    [](AlgoProcessData& pd, Request&) { pd.capMode = DIZ_CAPMODE_MASTER; },
                    [](const HdrTransformMetadataHDR& m) { EXPECT_EQ(m.LuxIndex, 150); }},
        SummaryCase{"parallelModeLux",
                    frameControl,
                    [](AlgoProcessData& pd, Request&) { pd.capMode = DIZ_CAPMODE_QPAN_PARALLEL; },
                    [](const HdrTransformMetadataHDR& m) { EXPECT_EQ(m.LuxIndex, 150); }},
        SummaryCase{"zoomLivePhoto", none,
                    [](AlgoProcessData& pd, Request& r) {
                        // Feature type 63 needs more than its number to count as zoom. This row
                        // adds sensor mode 1 and live photo and gets 1; the last row leaves live
                        // photo out and gets 0.
                        r.param("capture_feature_type", "63");
                        r.param("previewdecision_sensor_mode", "1");
                        r.param("livephoto_enable", "1");
                        // Scene icons are mapped, not copied: 4 gives SceneMode 7 here, and
                        // further down 29 gives 6 and 12 gives 3.
                        pd.processDataResult.asdPipelineResult.sceneIcon = 4;
                        pd.physicCameraId = 3;
                    },
                    [](const HdrTransformMetadataHDR& m) {
                        EXPECT_EQ(m.IsZoomMode, 1);
                        EXPECT_EQ(m.SceneMode, 7);
                        EXPECT_EQ(m.HRCameraMode, 4);
                    }},
        // Values out of the int32 range are held to it (a plain conversion is undefined).
        SummaryCase{"outOfRangeValues",
                    [](hdrtest::Meta& t) {
                        // ISO is held to the int32 range although its field is a float, so an
                        // infinite gain ends at 2147483647. The nearest float to that is
                        // 2147483648, which the comparison accepts.
                        t.floats.push_back({"com.tavro.rawhdr.sensor.gain", {std::numeric_limits<float>::infinity()}});
                        // The typical set's own lux entry goes first, so that the value pushed
                        // below is the only one under that name.
                        t.floats.erase(std::remove_if(t.floats.begin(), t.floats.end(),
                                                      [](const auto& e) { return e.first == "com.tavro.rawhdr.isp.luxindex"; }),
                                       t.floats.end());
                        t.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {-1e20f}});
                    },
                    plain,
                    [](const HdrTransformMetadataHDR& m) {
                        EXPECT_FLOAT_EQ(m.ISO, 2147483647.0f);
                        EXPECT_EQ(m.LuxIndex, INT32_MIN);
                    }},
        SummaryCase{"zoomFeature52", none, featureType<52>, zoomOn},
        SummaryCase{"zoomFeature56", none, featureType<56>, zoomOn},
        SummaryCase{"zoomFeature64", none, featureType<64>, zoomOn},
        SummaryCase{"noZoomFeature72", none, featureType<72>, zoomOff},
        SummaryCase{"noZoomFeature53", none, featureType<53>, zoomOff},
        SummaryCase{"zoomFeatureOnAQbcFrame", none,
                    [](AlgoProcessData& pd, Request& r) {
                        r.param("capture_feature_type", "52");
                        // Feature 52 gives zoom on its own, as the zoomFeature52 row shows. A
                        // qbcMode of 6 on the input frame overrides it.
                        pd.dizInputBuff[0].qbcMode = 6;
                    },
                    [](const HdrTransformMetadataHDR& m) { EXPECT_EQ(m.IsZoomMode, 0); }},
        SummaryCase{"zoomFeatureAndScenes", none,
                    [](AlgoProcessData& pd, Request& r) {
                        r.param("capture_feature_type", "62");
                        pd.processDataResult.asdPipelineResult.sceneIcon = 29;
                    },
                    [](const HdrTransformMetadataHDR& m) {
                        EXPECT_EQ(m.IsZoomMode, 1);
                        EXPECT_EQ(m.SceneMode, 6);
                    }},
        SummaryCase{"noGainTagsAecLuxAndEvPlus",
                    [](hdrtest::Meta& t) {
                        // Removes the gains, the lux index and the standard tags, so each field
                        // has to take its fallback from the few tags pushed below.
                        t.floats.clear();
                        t.ints.clear();
                        t.standard.clear();
                        // Read in place of the missing lux index tag and rounded: 99.5 gives 100,
                        // where cutting off the fraction would give 99.
                        t.floats.push_back({"com.qti.chi.statsaec.AecLux", {99.5f}});
                        t.floats.push_back({"com.qti.stats_control.hdr_EV_Plus", {12.0f}});
                        t.floats.push_back({"com.qti.stats_control.drc_gain", {3.0f}});
                    },
                    [](AlgoProcessData& pd, Request& r) {
                        r.param("capture_feature_type", "60");
                        pd.processDataResult.asdPipelineResult.sceneIcon = 12;
                    },
                    [](const HdrTransformMetadataHDR& m) {
                        EXPECT_EQ(m.IsZoomMode, 0);
                        EXPECT_EQ(m.SceneMode, 3);
                        // Missing gains count as 0 rather than 1, so the total and the ISO are 0
                        // too.
                        EXPECT_FLOAT_EQ(m.TotoalGain, 0.0f);
                        EXPECT_FLOAT_EQ(m.ISO, 0.0f);
                        EXPECT_EQ(m.LuxIndex, 100);
                        EXPECT_FLOAT_EQ(m.AdrcGain, 3.0f) << "no face: the DRC gain unchanged";
                        EXPECT_FLOAT_EQ(m.IRRatio, 0.0f);
                    }},
        SummaryCase{"zoomWithoutLivePhoto", none,
                    [](AlgoProcessData&, Request& r) {
                        r.param("capture_feature_type", "63");
                        r.param("previewdecision_sensor_mode", "1");
                    },
                    [](const HdrTransformMetadataHDR& m) { EXPECT_EQ(m.IsZoomMode, 0); }}),
    [](const ::testing::TestParamInfo<SummaryCase>& i) { return std::string(i.param.name); });

TEST_F(HdrTransformTest, SummaryLogsTheIrRatioFoundOrMissing) {
    struct Case {
        bool present;
        const char* line;
    } cases[] = {
        {true, "get irratio 0.750000"},
        {false, "get 'com.tavro.rawhdr.isp.irratio' is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        hdrtest::Meta meta = hdrtest::Meta::typical();
        // The value is chosen so that found and missing differ in the record as well as in the
        // log: 0.75 against the default 0.
        if (c.present) meta.floats.push_back({"com.tavro.rawhdr.isp.irratio", {0.75f}});
        Request r(8, 8, meta);
        HdrTransformMetadataHDR m{};
        ASSERT_EQ(getHDRMetadata(&r.pd(), 0, &m), 0);
        EXPECT_FLOAT_EQ(m.IRRatio, c.present ? 0.75f : 0.0f);
        EXPECT_TRUE(logged(c.line));
        logs.take();
        // Both stores are emptied so that the lines of this case can't satisfy the check of the
        // next one.
        seen.clear();
    }
}

// The lines of the values found and of the tags missing, per frame.
TEST_F(HdrTransformTest, SummaryLogsTheValuesFoundAndTheTagsMissing) {
    // A line has to match in level as well as text, and must occur exactly once per call.
    struct Line {
        const char* level;
        const char* text;
    };
    struct Case {
        const char* name;
        void (*tags)(hdrtest::Meta&);
        DIZCapMode capMode;
        std::vector<Line> lines;
    } cases[] = {
        {"nothing",
         [](hdrtest::Meta& t) {
             // With these lists empty, the lines that name two tags show that neither source of
             // that gain was found, and the two lux lines show both lux tags being tried.
             t.floats.clear();
             t.ints.clear();
             t.standard.clear();
         },
         DIZCapMode{},
         {{"ERROR", "ANDROID_SENSOR_SENSITIVITY and com.tavro.rawhdr.sensor.gain is null"},
          {"ERROR", "ANDROID_SENSOR_EXPOSURE_TIME is null"},
          {"DEBUG", "hdrEVZero is null"},
          {"INFO", "com.tavro.rawhdr.isp.luxindex is NULL"},
          {"INFO", "com.qti.chi.statsaec.AecLux is NULL"},
          {"INFO", "get 'com.tavro.aec.faceLumaRatio' is null"},
          {"ERROR", "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST and com.tavro.rawhdr.isp.digital.gain is null"},
          {"ERROR", "ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION is null"},
          {"ERROR", "faceNum is null"},
          {"INFO", "get 'com.qti.stats_control.hdr_EV_Plus' is null !"},
          {"ERROR", "get com.tavro.pf.colortemperature is null"},
          {"INFO", "com.tavro.PlatformFaceROIInfoDIZ is null"}}},
        {"found",
         [](hdrtest::Meta& t) {
             // An EV zero of 6 gives the factor 2^(6/6) = 2, and with a face present the DRC gain
             // of 1.5 becomes 3.
             t.floats.push_back({"com.qti.stats_control.hdr_EV_Zero", {6.0f}});
             t.ints.push_back({"com.qti.stats_control.aec_face_num", {2}});
             t.floats.push_back({"com.qti.stats_control.drc_gain", {1.5f}});
             t.floats.push_back({"com.tavro.aec.faceLumaRatio", {0.25f}});
             t.ints.push_back({"com.tavro.pf.colortemperature", {5100}});
             // The dark boost follows the same rule of six steps per doubling: 2^(12/6) = 4.
             t.floats.push_back({"com.qti.stats_control.hdr_EV_Plus", {12.0f}});
             // The block says 3 faces and the AEC tag says 2. Each number is logged on its own
             // line, so both are looked for.
             t.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ",
                                hdrtest::faceBlock({{10, 10, 20, 20, 0}}, 100, 100, 3)});
         },
         DIZCapMode{},
         {{"INFO", "get LuxIndex: 240"},
          {"INFO", "get HDR EV_Plus: 12.000000, DarkBoostGain: 4.000000"},
          {"INFO", "face_num _3"},
          {"INFO", "localHDRMeta.hdrEVZero: 6.000000, zslEvZeroAdjRatio:2.000000"},
          {"INFO", "get faceNum: 2"},
          {"INFO", "get aDrcGain: 3.000000"},
          {"INFO", "get faceLumaRatio:0.250000 "},
          {"INFO", "get cct: 5100.000000"}}},
        {"masterLux",
         [](hdrtest::Meta& t) {
             std::vector<uint8_t> fc(64, 0);
             // 602 / 4 is 150.5 again, giving lux 150 from other inputs than the table's frame
             // control.
             const float e = 4.0f, total = 602.0f;
             std::memcpy(fc.data() + 52, &e, 4);
             std::memcpy(fc.data() + 56, &total, 4);
             t.bytes.push_back({"com.qti.stats_control.aec_frame_control", fc});
         },
         DIZ_CAPMODE_MASTER,
         {{"INFO", "master mode get totalDrcgain: 602.000000, expRatioIn2DOL: 4.000000, set luxIndex: 150"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hdrtest::Meta meta = hdrtest::Meta::typical();
        c.tags(meta);
        Request r(8, 8, meta);
        r.pd().capMode = c.capMode;
        // The capture path only reads the EV zero; the local-HDR record keeps its value.
        LocalHDRData local;
        // Differs from the 6 in the tags, so a write to the record would show.
        local.hdrEVZero = -2.5f;
        r.pd().pLocalHDRMeta = &local;
        // Drops lines logged while the request was set up, since the counts below must cover this
        // one call.
        logs.take();
        HdrTransformMetadataHDR m{};
        const int result = getHDRMetadata(&r.pd(), 0, &m);
        // local is declared after r and so is destroyed before it; the pointer is cleared to keep
        // r from holding a dead address. The result is kept in a variable because a failing ASSERT
        // returns at once and would skip this step.
        r.pd().pLocalHDRMeta = nullptr;
        ASSERT_EQ(result, 0);
        EXPECT_EQ(local.hdrEVZero, -2.5f);
        const std::vector<LogLine> all = logs.take();
        for (const Line& l : c.lines) EXPECT_EQ(linesAt(all, l.level, l.text), 1u) << l.text;
    }
}

// A summary with every field set, each to a value of its own.
HdrTransformMetadataHDR everyField() {
    // The float values are exact in binary, such as 33.25 and 0.75, so the log's six decimals and
    // the text file's three both print them without rounding.
    HdrTransformMetadataHDR m{};
    m.FrameIdx = 2;
    m.EV = -3;
    m.LuxIndex = 240;
    m.ExpIndex = 100;
    m.HRCameraMode = 4;
    m.SceneMode = 7;
    m.IsZoomMode = 1;
    m.TotoalGain = 12.5f;
    m.SensorGain = 5.0f;
    m.ISPGain = 2.5f;
    m.ISO = 1250.0f;
    m.Shutter = 33.25f;
    m.AdrcGain = 1.75f;
    m.DarkBoostGain = 2.0f;
    m.ZoomFactor = 3.0f;
    m.FaceLightRatio = 0.5f;
    m.IRRatio = 0.75f;
    m.CCT = 5100.0f;
    m.FaceInfos.faceNum = 3;
    return m;
}

TEST_F(HdrTransformTest, SummaryPrintsEveryFieldInRecordOrder) {
    const HdrTransformMetadataHDR m = everyField();
    logs.take();
    printHdrTransformMetadataHDR(m);
    EXPECT_EQ(linesAt(logs.take(), "INFO",
                      "printHdrTransformMetadataHDR, FrameIdx: 2, EV: -3, LuxIndex: 240, ExpIndex: 100, HRCameraMode: "
                      "4SceneMode: 7, IsZoomMode: 1, TotoalGain: 12.500000, SensorGain: 5.000000, ISPGain: 2.500000, "
                      "ISO: 1250.000000, Shutter: 33.250000, AdrcGain: 1.750000, DarkBoostGain: 2.000000ZoomFactor: "
                      "3.000000, FaceLightRatio: 0.500000, IRRatio: 0.750000, CCT: 5100.000000, faceNum: 3"),
              1u);
}

// The frame asked for, its exposure time in milliseconds, its EV and the request's zoom ratio.
TEST_F(HdrTransformTest, SummaryDescribesTheFrameAsked) {
    hdrtest::Meta meta = hdrtest::Meta::typical();
    // The tag is in nanoseconds and the record in milliseconds: 33333333 / 1000000 = 33.333333.
    meta.standardInt64.push_back({ANDROID_SENSOR_EXPOSURE_TIME, 33333333});
    meta.standard.push_back({ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, -2});
    // Two frames, so that asking for index 1 shows the index reaching FrameIdx.
    hdrtest::Capture c({0, 0}, 8, 6, meta, DIZ_FMT_P010);
    c.param("zoom_ratio", "2.5");
    HdrTransformMetadataHDR m{};
    ASSERT_EQ(getHDRMetadata(&c.pd(), 1, &m), 0);
    EXPECT_EQ(m.FrameIdx, 1);
    EXPECT_FLOAT_EQ(m.Shutter, 33.333333f);
    EXPECT_EQ(m.EV, -2);
    EXPECT_FLOAT_EQ(m.ZoomFactor, 2.5f);
    // A fractional EV from the host's adjustment goes to the nearest integer, halves away from zero.
    struct Row {
        float offset;
        int32_t ev;
    } rows[] = {{-0.5f, -3}, {-0.6f, -3}, {-0.4f, -2}, {0.5f, -2}, {0.7f, -1}};
    // The offset is added to the tag's -2 before rounding: -0.5 gives -2.5 and so -3, -0.4 gives
    // -2.4 and so -2, 0.5 gives -1.5 and so -2, and 0.7 gives -1.3 and so -1.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offset);
        android::setEvAdjustmentOffset(r.offset);
        HdrTransformMetadataHDR adjusted{};
        ASSERT_EQ(getHDRMetadata(&c.pd(), 1, &adjusted), 0);
        EXPECT_EQ(adjusted.EV, r.ev);
    }
    // The offset is not part of the request, so it would carry over to later tests if it stayed
    // set.
    android::setEvAdjustmentOffset(0.0f);
}

TEST_F(HdrTransformTest, SummaryNeedsARequestARecordAndFrameMetadata) {
    HdrTransformMetadataHDR m{};
    // A marker: none of the refused calls may write to the record, so the 5 must still be there at
    // the end.
    m.LuxIndex = 5;
    EXPECT_EQ(getHDRMetadata(nullptr, 0, &m), -1);
    Request r(8, 8);
    EXPECT_EQ(getHDRMetadata(&r.pd(), 0, nullptr), -1);
    // The request has no metadata for index 3. This is refused at a later check than the null
    // arguments, with a message of its own.
    EXPECT_EQ(getHDRMetadata(&r.pd(), 3, &m), -1);
    EXPECT_EQ(m.LuxIndex, 5);
    // Matches the ways C libraries print a null pointer. Used on either side of the message, it
    // tells which of the two arguments was missing.
    const char* null = "(\\(nil\\)|0x0|0)";
    EXPECT_EQ(bodiesMatching(std::string("pParam :") + null + " is nullptr, or mataData:0x[0-9a-f]+ is nullptr!"), 1u);
    EXPECT_EQ(bodiesMatching("pParam :0x[0-9a-f]+ is nullptr, or mataData:" + std::string(null) + " is nullptr!"), 1u);
    EXPECT_EQ(bodiesMatching(std::string("pMetadata:") + null + " is nullptr!"), 1u);
}

// Both parameter texts of a final run with dumps on, in their two folders, with the same content.
TEST_F(HdrTransformTest, FinalStageWritesItsParameterTexts) {
    // The temporary request lives until the register call has returned. The stage below runs with
    // another request, so the two need not be the same.
    ASSERT_EQ(hdrTransformRegister(&Request(8, 8).pd()), 0);
    // Dumps are switched on by this flag together with the property set on the next line.
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.hdrtrans.debug", "1");
    // Log lines name the device path, while the test opens files under the path that devicePath
    // returns, so both forms are needed.
    const std::string dump = dizfs::devicePath(DIZDump::getDumpPath());
    // The folders must exist beforehand: writing a text into a missing folder just logs an error,
    // as the next test shows.
    for (const char* d : {"", "hdrTransformDump", "odtdump", "JPEG"}) DIZDump::createDumpDirectory(DIZDump::getDumpPath() + d);
    Request r(16, 8);
    r.output();
    r.param("ultra_hdr_enable", "true");
    r.param("picture_title", "T1");
    r.param("light_up_coeff", "[1, 2, 3, 4, 5]");
    // The identity becomes part of the image file names, here 99, but not of the text or gain map
    // names.
    r.pd().identity = 99;
    r.processType(71);
    logs.take();
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    const std::vector<LogLine> all = logs.take();
    for (const char* d : {"hdrTransformDump", "odtdump"})
        EXPECT_EQ(linesAt(all, "INFO",
                          "saveParametes buf:" + DIZDump::getDumpPath() + d + "/T1_rawdump_16x8_cap_hlg_to_srgb_nv21.txt"),
                  1u)
            << d;
    EXPECT_EQ(linesAt(all, "INFO", "imageCoeff {1.000000, 2.000000, 3.000000, 4.000000, 5.000000}"), 1u);
    auto text = [&](const char* dir) {
        std::ifstream f(dump + dir + "/T1_rawdump_16x8_cap_hlg_to_srgb_nv21.txt");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    const std::string a = text("hdrTransformDump");
    EXPECT_EQ(a, text("odtdump"));
    const std::string head = "HDR transform Algorithm\nVersion: TZAlgoCamHDRTransformCamera 2.3.0\nfeatureType:0\n"
                             "renderMode:0\nAPIType:0\nFrameNum:1\ntmcModeFlag:0\nGammaEnable:1\nLutEnable:0\n"
                             "SharpenEnable:0\nkernelSize:3\nsigma:3.000000\nscale:2\nlightUpEnable:0\n"
                             "imageCoeff:1.000000 ,2.000000 ,3.000000 ,4.000000 ,5.000000 \n"
                             "hlgGammaTableLength:257\nsrgbGammaTableLength:257\ntransTypeFlag:0\nhlgGammaTable:1 ,5 ,";
    // Only the start is compared, up to the first two entries of the HLG table, which has 257.
    EXPECT_EQ(a.substr(0, head.size()), head);
    // The summary record is freed before the texts are written: no summary lines.
    EXPECT_EQ(a.find("FrameIdx: "), std::string::npos);
    // Looks for the tone curve by its label and first two values, since it comes after the long
    // tables.
    EXPECT_NE(a.find("\naitmGTMCurve:0.000000 ,16.000000 ,"), std::string::npos);
    {
        // The tone curve's 65 values.
        const size_t at = a.find("\naitmGTMCurve:");
        ASSERT_NE(at, std::string::npos);
        // at points to the newline before the label, so at + 1 starts the line and the next
        // newline ends it.
        const std::string curve = a.substr(at + 1, a.find('\n', at + 1) - at - 1);
        // Commas stand between values and none follows the last, so 65 values have 64 commas.
        EXPECT_EQ(std::count(curve.begin(), curve.end(), ','), 64) << curve;
    }
    // Texts are appended to, and the failing run below uses the same names; without this removal
    // its check for non-empty files would pass on the old contents.
    for (const char* d : {"hdrTransformDump", "odtdump"})
        std::remove((dump + d + "/T1_rawdump_16x8_cap_hlg_to_srgb_nv21.txt").c_str());
    // The images: P010 rows of 32 bytes, NV21 rows of 16, an 8 x 4 gain map.
    EXPECT_EQ(takeDump("hdrTransformDump/T1_rawdump_32x8_99_hdrtrans_final_in_p010.yuv").size(), 32u * 8 * 3 / 2);
    EXPECT_EQ(takeDump("hdrTransformDump/T1_rawdump_16x8_99_hdrtrans_final_out_nv21.yuv").size(), 16u * 8 * 3 / 2);
    // Three bytes per pixel on half the width and height of the image: 8 x 4 x 3 = 96.
    EXPECT_EQ(takeDump("JPEG/T1_DIZ_JpegR_GainMAP_final_dump_8x4.rgb").size(), 8u * 4 * 3);

    // A failed library call still dumps its output and its texts.
    root.writeControl(kLib, R"({"fail_process": -5})");
    Request failed(16, 8);
    failed.output();
    failed.param("ultra_hdr_enable", "true");
    failed.param("picture_title", "T1");
    failed.pd().identity = 98;
    failed.processType(71);
    // No new register is needed, as the object outlives a finished stage. The library's -5 comes
    // back unchanged, unlike a failed init, which gives -1.
    EXPECT_EQ(hdrTransformProcess(&failed.pd()), -5);
    EXPECT_EQ(takeDump("hdrTransformDump/T1_rawdump_32x8_98_hdrtrans_final_in_p010.yuv").size(), 32u * 8 * 3 / 2);
    EXPECT_EQ(takeDump("hdrTransformDump/T1_rawdump_16x8_98_hdrtrans_final_out_nv21.yuv").size(), 16u * 8 * 3 / 2);
    EXPECT_EQ(takeDump("JPEG/T1_DIZ_JpegR_GainMAP_final_dump_8x4.rgb").size(), 8u * 4 * 3);
    for (const char* d : {"hdrTransformDump", "odtdump"})
        EXPECT_FALSE(takeDump(std::string(d) + "/T1_rawdump_16x8_cap_hlg_to_srgb_nv21.txt").empty()) << d;
}

// A record with a summary, no optional arrays and an empty HLG list, written twice by a caller
// that is neither capture nor reference; then a folder that does not exist.
TEST_F(HdrTransformTest, ParameterTextOfARecordWithASummary) {
    ASSERT_EQ(hdrTransformRegister(&Request(8, 8).pd()), 0);
    const std::string dump = dizfs::devicePath(DIZDump::getDumpPath());
    DIZDump::createDumpDirectory(DIZDump::getDumpPath() + "hdrTransformDump");
    const std::string file = dump + "hdrTransformDump/T3_rawdump_24x10_ref_sfx.txt";
    // A leftover file would be appended to and break the exact comparison below.
    std::remove(file.c_str());
    Request r(16, 8);
    r.param("picture_title", "T3");
    r.param("capture_feature_type", "5");
    HdrTransformMetadataHDR m = everyField();
    // The two sRGB arrays differ so the text shows which one is written: the srgbGammaTable line
    // holds the output's 9 and 8, not the input's 21 and 22.
    int32_t hlg[2] = {11, 12}, srgb[2] = {21, 22}, srgbDst[2] = {9, 8};
    HDRTransformProcess_InputParams in{};
    HDRTransformProcess_OutputParams out{};
    in.APIType = 3;
    in.transTypeFlag = 1;
    in.FrameNum = 1;
    in.tmcModeFlag = 2;
    in.GammaEnable = 1;
    in.SharpenEnable = 1;
    in.kernelSize = 3;
    in.sigma = 1.5f;
    in.scale = 2;
    // The file name takes its size from these parameters, 24x10, and not from the request, which
    // is 16x8.
    in.width = 24;
    in.height = 10;
    // With length 0 the pointer is set but nothing is read from it: 11 and 12 do not appear, and
    // the next label follows on the same line.
    in.hlgGammaTableLength = 0;
    // This length also bounds the output's table, which has two entries, so it must not exceed
    // either array.
    in.srgbGammaTableLength = 2;
    in.hlgGammaTable = hlg;
    in.srgbGammaTable = srgb;
    // With a summary attached, its fields are added after the tables. The optional arrays stay
    // null and leave no line in the text.
    in.Metadatas[0] = &m;
    out.srgbDstGammaTable = srgbDst;
    logs.take();
    // The second call shows whether the file is extended or replaced. The caller value 2 puts
    // "ref" in the name where a capture has "cap".
    for (int i = 0; i < 2; ++i)
        hdrTransformSaveParametes(&r.pd(), &in, &out, static_cast<CallerType>(2), "sfx", "hdrTransformDump");
    std::vector<LogLine> all = logs.take();
    EXPECT_EQ(linesAt(all, "INFO", "saveParametes buf:" + DIZDump::getDumpPath() + "hdrTransformDump/T3_rawdump_24x10_ref_sfx.txt"),
              2u);
    EXPECT_EQ(linesAt(all, "INFO", "captureFeatureType: 5"), 2u);
    std::ifstream f(file);
    std::stringstream text;
    text << f.rdbuf();
    const std::string once =
        "HDR transform Algorithm\nVersion: TZAlgoCamHDRTransformCamera 2.3.0\nfeatureType:5\nrenderMode:0\nAPIType:3\n"
        "FrameNum:1\ntmcModeFlag:2\nGammaEnable:1\nLutEnable:0\nSharpenEnable:1\nkernelSize:3\nsigma:1.500000\n"
        "scale:2\nlightUpEnable:0\nhlgGammaTableLength:0\nsrgbGammaTableLength:2\ntransTypeFlag:1\nhlgGammaTable:"
        "srgbGammaTable:9 ,8 \nFrameIdx: 2\nEV: -3\nLuxIndex: 240\nExpIndex: 100\nHRCameraMode: 4\nSceneMode: 7\n"
        "IsZoomMode: 1\nTotoalGain: 12.500\nSensorGain: 5.000\nISPGain: 2.500\nISO: 1250.000\nShutter: 33.250\n"
        "AdrcGain: 1.750\nDarkBoostGain: 2.000\nZoomFactor: 3.000\nFaceLightRatio: 0.500\nIRRatio: 0.750\n"
        "CCT: 5100.000\nFaceInfos.faceNum: 3\n";
    // Two copies in a row prove that the writer appends, and that one call's text does not depend
    // on what the file already holds.
    EXPECT_EQ(text.str(), once + once);
    std::remove(file.c_str());

    // The writer does not create the folder; it logs the full path it could not open. The name now
    // has "cap", from the caller type.
    hdrTransformSaveParametes(&r.pd(), &in, &out, CALLER_CAPTURE, "sfx", "noSuchFolder");
    EXPECT_EQ(linesAt(logs.take(), "ERROR",
                      "open file fail :" + DIZDump::getDumpPath() + "noSuchFolder/T3_rawdump_24x10_cap_sfx.txt"),
              1u);
}

TEST_F(HdrTransformTest, ParameterTextNeedsARequest) {
    HDRTransformProcess_InputParams in{};
    HDRTransformProcess_OutputParams out{};
    // The parameter records are valid, so the single error line comes from the null request alone.
    hdrTransformSaveParametes(nullptr, &in, &out, CALLER_CAPTURE, "hlg_to_srgb_nv21", "hdrTransformDump");
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "param->pParamsHolder is nullptr"), 1u);
}

}  // namespace
}  // namespace hdrtranstest
