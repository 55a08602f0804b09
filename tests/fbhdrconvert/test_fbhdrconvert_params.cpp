// The portrait conversion's input records by direction, their summary record and light-up inputs,
// and the source gamma tables of an HDR-to-SDR run.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "FbHdrConvertFixture.h"
#include "system/camera_metadata.h"

namespace fbhctest {
namespace {

using namespace android;
using hdrtranstest::Request;

// Fixture for the tests of fbHdrConvertPrepareInputParam. A test builds a Request, registers it
// through instance(), prepares a record for one direction, checks its fields and hands the record
// to fbHdrConvertReleaseInputParam.
class InputRecord : public FbHdrConvertTest {
protected:
    // The request's object with a loaded instance.
    FBHdrConvert& instance(Request& r) {
        // GoogleTest's ASSERT macros return without a value, so they do not compile in a function
        // that returns a reference; EXPECT records a failed registration instead.
        EXPECT_EQ(fbHdrConvertRegister(&r.pd()), 0);
        return *fbhc::objectOf(&r.pd())->gFbHdrConvert;
    }
};

// One conversion direction and what its record must hold. The name becomes the test's suffix, so
// it may contain only letters, digits and underscores. The tables flag covers both gamma tables:
// either both pointers are set or both are null.
struct DirectionCase {
    const char* name;
    HdrTransformType direction;
    int apiType;
    int gammaEnable;
    bool tables;
};

class Directions : public InputRecord, public ::testing::WithParamInterface<DirectionCase> {};

// Prepares one record per direction and checks the log lines, the fields and then the release. The
// gamma sources are given different values at index 256, so the last entry alone tells which
// source filled a table.
TEST_P(Directions, FieldsByDirection) {
    const DirectionCase& c = GetParam();
    // The IPE's HLG curve 3.9 x i, so that the two gamma tables differ.
    hdrtest::Meta m = hdrtest::Meta::typical();
    std::vector<float> g(257);
    for (int i = 0; i < 257; ++i) g[i] = 3.9f * static_cast<float>(i);
    m.floats.push_back({"com.tavro.ipe.gamma.info", g});
    Request r(16, 8, m);
    FBHdrConvert& f = instance(r);
    // Written after registration, straight into the loaded instance: entry 256 becomes 257, which
    // neither the IPE curve (998) nor the built-in ramp (1024) can give.
    for (int i = 0; i < 257; ++i) f.mHlgGammaTable[i] = i + 1;
    r.param("sunsetStatus", "2");
    // Three numbers for five places: the record must hold 1.5, 2, 3 and then two zeros, as the
    // comparison with coeff checks.
    r.param("light_up_coeff", "[1.5, 2, 3]");
    HDRTransformProcess_InputParams in{};
    // Drops the lines logged by the registration, so that the first INFO line left is the entry
    // line of the step itself.
    logs.take();
    ASSERT_EQ(fbHdrConvertPrepareInputParam(&r.pd(), in, c.direction, "stamp"), 0);
    const std::vector<LogLine> lines = logs.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(linesAt({lines.back()}, "INFO", "X"), 1u);  // the step's closing line, after the summary
    const std::vector<std::string> info = bodiesAt(lines, "INFO");
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], "E");
    EXPECT_EQ(info[1], "lightUpEnable: 0");
    char summary[512];
    // The expected line can be built only after the call, because it prints the addresses of the
    // tables that the call put into the record.
    std::snprintf(summary, sizeof(summary),
                  "APIType: %d, transTypeFlag: %d, tmcModeFlag: 2, hlgGammaTableLength: 257, srgbGammaTableLength: "
                  "257, hlgGammaTable: %p, srgbGammaTable: %p, hardWareBuffer: %p, hdrTransformFlag: 0, "
                  "timeStamp: stamp, lightUpEnable: 0",
                  c.apiType, static_cast<int>(c.direction), static_cast<void*>(in.hlgGammaTable),
                  static_cast<void*>(in.srgbGammaTable), f.mRgba16fBuffer);
    EXPECT_EQ(linesAt({lines[lines.size() - 2]}, "INFO", summary), 1u);
    EXPECT_EQ(in.renderMode, 0);
    EXPECT_EQ(in.APIType, c.apiType);
    EXPECT_EQ(in.transTypeFlag, c.direction);
    EXPECT_EQ(in.tmcModeFlag, 2);
    EXPECT_EQ(in.GammaEnable, c.gammaEnable);
    EXPECT_EQ(in.LutEnable, 0);
    EXPECT_EQ(in.SharpenEnable, 0);
    EXPECT_EQ(in.hlgGammaTableLength, 257);
    EXPECT_EQ(in.srgbGammaTableLength, 257);
    EXPECT_EQ(in.hlgGammaTable != nullptr, c.tables);
    EXPECT_EQ(in.srgbGammaTable != nullptr, c.tables);
    EXPECT_EQ(in.lightUpEnable, 0);
    EXPECT_EQ(in.linearImage, nullptr);
    EXPECT_STREQ(in.timeStamp, "stamp");
    const float coeff[5] = {1.5f, 2, 3, 0, 0};
    // A byte comparison works here because 1.5, 2, 3 and 0 are exact as floats; a value such as
    // 0.1 could differ in its last bits depending on how it was parsed.
    EXPECT_EQ(std::memcmp(in.imageCoeff, coeff, sizeof(coeff)), 0);
    ASSERT_NE(in.Metadatas[0], nullptr);
    EXPECT_EQ(in.Metadatas[0]->LuxIndex, 240);
    if (c.direction == SDR_TO_HDR) EXPECT_EQ(in.hlgGammaTable[256], 257);  // the instance's table
    if (c.direction == HDR_TO_SDR) {
        EXPECT_EQ(in.hlgGammaTable[256], 998);    // the IPE tag's, 3.9 x 256
        EXPECT_EQ(in.srgbGammaTable[256], 1024);  // the built-in ramp (no tuning file)
    }
    // Release also sets the record's pointers to null, so the same record can be prepared again,
    // as the light-up test does.
    fbHdrConvertReleaseInputParam(&r.pd(), in);
    EXPECT_EQ(in.Metadatas[0], nullptr);
    EXPECT_EQ(in.hlgGammaTable, nullptr);
    EXPECT_EQ(in.imageCoeff, nullptr);
}

INSTANTIATE_TEST_SUITE_P(All, Directions,
                         ::testing::Values(DirectionCase{"hdrToSdr", HDR_TO_SDR, 3, 1, true},
                                           DirectionCase{"sdrToHdr", SDR_TO_HDR, 3, 1, true},
                                           DirectionCase{"yuvToRgba", YUV_TO_RGBA, 4, 0, false},
                                           DirectionCase{"rgbaToYuv", RGBA_TO_YUV, 4, 0, false}),
                         [](const ::testing::TestParamInfo<DirectionCase>& i) { return std::string(i.param.name); });

// Prepares a mask and an outside summary in direction HDR_TO_SDR, then reuses the record for
// SDR_TO_HDR. With the mask, APIType is 0, where the same direction in Directions, without one,
// gives 3.
TEST_F(InputRecord, LightUpMaskAndTheHybridRawSummary) {
    Request r(16, 8, ispRampMeta());
    instance(r);
    lightUpMask(r, DIZ_FMT_RAW16);
    // Allocated through the tracer rather than plain calloc, since the isAllocated check after the
    // release asks the tracer whether the block is still there.
    auto* summary = static_cast<HdrTransformMetadataHDR*>(
        DIZMemTrace::Native::calloc(1, sizeof(HdrTransformMetadataHDR), "test", __LINE__));
    summary->LuxIndex = 777;
    // Request parameters are text, so the summary travels as its printed address and must stay
    // allocated as long as the record points to it.
    r.param("hybridRawMetadata", hdrtranstest::address(summary));
    r.pd().enabledAlgoList.push_back(static_cast<AlgoType>(69));

    HDRTransformProcess_InputParams in{};
    ASSERT_EQ(fbHdrConvertPrepareInputParam(&r.pd(), in, HDR_TO_SDR, "n"), 0);
    EXPECT_EQ(in.APIType, 0);
    EXPECT_EQ(in.lightUpEnable, 1);
    ASSERT_NE(in.linearImage, nullptr);
    EXPECT_EQ(in.linearImage->imageWidth, 8);
    EXPECT_TRUE(logged("()  linearImage->imageWidth: 8, linearImage->imageHeight: 4"));
    EXPECT_NE(in.linearMaskNativeHandle, nullptr);
    // Compares addresses, not contents: the record must borrow the request's summary and not make
    // a copy.
    EXPECT_EQ(in.Metadatas[0], summary);
    fbHdrConvertReleaseInputParam(&r.pd(), in);
    // The hybrid raw record stays with the request, which frees it.
    EXPECT_TRUE(DIZMemTrace::isAllocated(summary, DIZMemTrace::Kind::Native));

    // Direction 1 copies the switch; no mask image.
    ASSERT_EQ(fbHdrConvertPrepareInputParam(&r.pd(), in, SDR_TO_HDR, "n"), 0);
    EXPECT_EQ(in.lightUpEnable, 1);
    EXPECT_EQ(in.linearImage, nullptr);
    fbHdrConvertReleaseInputParam(&r.pd(), in);
}

// A mask image the instance cannot prepare (the adapter refuses RGBA with 1): the record is still
// filled and the failure is the result.
TEST_F(InputRecord, RefusedLightUpImageIsTheResult) {
    Request r(16, 8, ispRampMeta());
    instance(r);
    lightUpMask(r, DIZ_FMT_RGBA_8888);
    r.param("light_up_coeff", "[1.5, 2]");

    HDRTransformProcess_InputParams in{};
    EXPECT_EQ(fbHdrConvertPrepareInputParam(&r.pd(), in, HDR_TO_SDR, "n"), 1);
    EXPECT_TRUE(logged("prepare linearImage error, bufferPlanes: "));
    EXPECT_EQ(in.APIType, 0);
    EXPECT_EQ(in.lightUpEnable, 1);
    // A failed preparation still leaves an image, a handle, tables and coefficients in the record,
    // so the caller has to release it after an error just as after a success.
    EXPECT_NE(in.linearImage, nullptr);
    EXPECT_NE(in.linearMaskNativeHandle, nullptr);
    EXPECT_NE(in.hlgGammaTable, nullptr);
    ASSERT_NE(in.imageCoeff, nullptr);
    EXPECT_FLOAT_EQ(in.imageCoeff[1], 2.0f);
    fbHdrConvertReleaseInputParam(&r.pd(), in);
    EXPECT_EQ(in.linearImage, nullptr);
}

TEST_F(InputRecord, WithoutObjectOrInstanceMinusOne) {
    // instance() is not called for this request, so no conversion object is registered and the
    // step ends with -1 before it can fill the record.
    Request r(16, 8);
    HDRTransformProcess_InputParams in{};
    EXPECT_EQ(fbHdrConvertPrepareInputParam(&r.pd(), in, HDR_TO_SDR, "n"), -1);
    EXPECT_TRUE(logged("obj is nullptr!"));
}

// Without a hybridRawMetadata parameter the step builds the summary itself from the frame's tags.
// The face block is given 12 and the summary reports 10 faces; the ratio of -0.5 is reported as 0.
TEST_F(InputRecord, OwnSummaryOfFrameZero) {
    hdrtest::Meta m = ispRampMeta();
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", hdrtest::faceBlock({}, 64, 48, 12)});
    m.floats.push_back({"com.tavro.aec.faceLumaRatio", {-0.5f}});
    m.floats.push_back({"com.qti.stats_control.hdr_EV_Zero", {6.0f}});
    Request r(16, 8, m);
    instance(r);
    auto* local = new LocalHDRData();
    // The block comes from plain new, so it is entered in the tracer's books by hand before the
    // request gets the pointer.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(local, sizeof(LocalHDRData), "test", __LINE__));
    r.pd().pLocalHDRMeta = local;
    r.pd().capMode = DIZ_CAPMODE_MASTER;
    HDRTransformProcess_InputParams in{};
    ASSERT_EQ(fbHdrConvertPrepareInputParam(&r.pd(), in, HDR_TO_SDR, "n"), 0);
    const HdrTransformMetadataHDR& s = *in.Metadatas[0];
    EXPECT_EQ(s.FaceInfos.faceNum, 10);
    EXPECT_EQ(s.FaceLightRatio, 0.0f);
    EXPECT_EQ(s.LuxIndex, 240);  // no master-mode override
    EXPECT_EQ(s.ExpIndex, 100);
    // Preparing the record has a side effect on the request: the EV tag of 6.0 is stored in its
    // local HDR data after passing through adjustEvValue.
    EXPECT_EQ(local->hdrEVZero, adjustEvValue(6.0f));
    fbHdrConvertReleaseInputParam(&r.pd(), in);
}

// One source of the HLG table: the tags to add to the frame, the expected last entry and a piece
// of the log line that names the source. The tags member is a plain function pointer, so its
// lambdas cannot capture anything.
struct GammaCase {
    const char* name;
    void (*tags)(hdrtest::Meta&);
    int hlg256;
    const char* line;
};

class GammaSources : public FbHdrConvertTest, public ::testing::WithParamInterface<GammaCase> {};

TEST_P(GammaSources, FirstSourceThatApplies) {
    const GammaCase& c = GetParam();
    hdrtest::Meta m = hdrtest::Meta::typical();
    c.tags(m);
    Request r(16, 8, m);
    // Both tables start as zeros, so a non-zero last entry shows that the call filled them to the
    // end.
    int32_t hlg[257] = {}, srgb[257] = {};
    ASSERT_EQ(getGammaTable(&r.pd(), hlg, srgb), 0);
    EXPECT_EQ(hlg[256], c.hlg256);
    EXPECT_NE(srgb[256], 0);
    EXPECT_TRUE(logged(c.line));
}

// The 3.9 x i ramp with entry 50 replaced. Since 3.9 x 50 = 195, ipe(195) leaves the ramp
// unbroken, while ipe(0) makes the tag count as empty.
std::vector<float> ipe(float at50) {
    std::vector<float> g(257);
    for (int i = 0; i < 257; ++i) g[i] = 3.9f * static_cast<float>(i);
    g[50] = at50;
    return g;
}

// A tone curve of 256 points stored as input, output pairs, 512 floats in all. Outputs are
// fractions of 1023: point 1 gives 1023 / 300 = 3.41, hence gam[1] = 3 in the log.
std::vector<float> curve(float last2, float last1) {
    std::vector<float> c;
    for (int i = 0; i < 256; ++i) {
        c.push_back(static_cast<float>(i) / 255.0f);
        c.push_back(static_cast<float>(i) / 300.0f);
    }
    // The output of point n sits at 2n + 1, so these are indexes 509 and 511, the last two
    // outputs. Entry 256 of the table lies one step beyond the curve and is extended from them.
    c[2 * 254 + 1] = last2 / 1023.0f;
    c[2 * 255 + 1] = last1 / 1023.0f;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, GammaSources,
    ::testing::Values(
        // 3.9 x 256 = 998.4, whole part 998.
        GammaCase{"ipe", [](hdrtest::Meta& m) { m.floats.push_back({"com.tavro.ipe.gamma.info", ipe(195.0f)}); }, 998,
                  "GammaCheck_hlg from IPE: gam[1] = 3, gam[50] = 195,"},
        // Zero at index 50: both from the presets (no tuning file: the 4 x i ramp).
        GammaCase{"ipeEmpty", [](hdrtest::Meta& m) { m.floats.push_back({"com.tavro.ipe.gamma.info", ipe(0.0f)}); },
                  1024, "GammaCheck_hlg interpolation: gam[1] = 4,"},
        // 1022 + (1022 - 1020) is capped at 1023.
        GammaCase{"toneCurve",
                  [](hdrtest::Meta& m) { m.standardFloats.push_back({ANDROID_TONEMAP_CURVE_GREEN, curve(1020, 1022)}); },
                  1023, "GammaCheck_hlg from ANDROID_TONEMAP_CURVE_GREEN: gam[1] = 3,"},
        GammaCase{"none", [](hdrtest::Meta&) {}, 1024, "get meta gamma failed, get preset gamma from config"}),
    [](const ::testing::TestParamInfo<GammaCase>& i) { return std::string(i.param.name); });

// The preset tables by the face light ratio at lux 50: a negative ratio counts as 0 and so falls in
// the face entry of ratio [0, 1); without the ratio tag it is -1, below both ratio ranges of the lux
// group, and no entry is taken.
TEST_F(GammaSources, PresetFaceEntryByTheLightRatio) {
    auto gamma = [](int v) {
        std::string t = "[";
        for (int i = 0; i < 257; ++i) t += (i ? "," : "") + std::to_string(v);
        return t + "]";
    };
    // One face entry in JSON, valid for a lux range and a light ratio range. Its 257 table items
    // are all v, so a single item identifies the chosen entry.
    auto entry = [&](int luxLow, int luxHigh, double low, double high, int v) {
        return "{\"luxLow\": " + std::to_string(luxLow) + ", \"luxHigh\": " + std::to_string(luxHigh) +
               ", \"faceLightRatioLow\": " + std::to_string(low) +
               ", \"faceLightRatioHigh\": " + std::to_string(high) + ", \"gammaTable\": " + gamma(v) + "}";
    };
    // The configuration path lies under the test's own root. mkdir makes one level at a time, so
    // etc has to be made before camera.
    const std::string path = root.root() + "/odm/etc/camera/gamma_photo_sdr_conf.json";
    ::mkdir((root.root() + "/odm/etc").c_str(), 0755);
    ::mkdir((root.root() + "/odm/etc/camera").c_str(), 0755);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // first getGammaTable call. The other two entries hold 200 and 500, so a wrong match by ratio
    // or by lux would show in the result.
    std::ofstream(path) << "{\"MainGammaSet\": {\"NofaceGammaSet\": [], \"FaceGammaSet\": [" << entry(0, 100, 0, 1, 100) << ","
                        << entry(0, 100, 2, 3, 200) << "," << entry(200, 300, 0, 3, 500) << "]}}";
    struct Case {
        const char* what;
        bool ratioTag;
        float ratio;
        int srgb256;  // the sRGB table (processing mode 0): 100 the first face entry, 1024 the built-in ramp
    };
    const Case cases[] = {{"negative ratio", true, -0.5f, 100}, {"ratio 0.5", true, 0.5f, 100}, {"no ratio", false, 0, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hdrtest::Meta m = hdrtest::Meta::typical();
        // Changes the lux value in place, as pushing another item would leave two values under one
        // tag.
        for (auto& f : m.floats)
            if (f.first == "com.tavro.rawhdr.isp.luxindex") f.second = {50.0f};
        // One face in the block, so the lookup goes to FaceGammaSet; NofaceGammaSet is empty.
        m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", hdrtest::faceBlock({{10, 8, 20, 16, 0}}, 64, 48)});
        if (c.ratioTag) m.floats.push_back({"com.tavro.aec.faceLumaRatio", {c.ratio}});
        Request r(16, 8, m);
        int32_t hlg[257] = {}, srgb[257] = {};
        ASSERT_EQ(getGammaTable(&r.pd(), hlg, srgb), 0);
        EXPECT_EQ(srgb[256], c.srgb256);
    }
    ::remove(path.c_str());
}

TEST_F(GammaSources, NoFrameMetadataLeavesTheTables) {
    Request r(16, 8);
    camera_metadata* saved = r.pd().logicMeta[0];
    r.pd().logicMeta[0] = nullptr;
    int32_t hlg[257] = {}, srgb[257] = {};
    // EXPECT and not ASSERT, because an early return would skip the next line and leave the
    // request without its metadata pointer when it is torn down.
    EXPECT_EQ(getGammaTable(&r.pd(), hlg, srgb), -1);
    r.pd().logicMeta[0] = saved;
    EXPECT_TRUE(logged("metaAddr is Null!"));
    EXPECT_EQ(hlg[256], 0);
}

}  // namespace
}  // namespace fbhctest
