// Source stage (process type 72): NV21 and gain map of the Ultra HDR source on the stand-in's
// formula, the P010 copy, and the choice among the four gamma sources.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZParamsHolder.h"
#include "DIZPresetGamma.h"
#include "HdrTransformFixture.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "system/camera_metadata.h"

namespace hdrtranstest {
namespace {

using namespace android;

// Registers the algorithm before each test body, through a request of its own, so a test can build
// its Request and go straight to hdrTransformProcess. If registration fails, the ASSERT in SetUp
// makes gtest skip the body.
class SourceStage : public HdrTransformTest {
protected:
    void SetUp() override {
        HdrTransformTest::SetUp();
        ASSERT_EQ(hdrTransformRegister(&probe.pd()), 0);
    }
    // Built with the fixture object, so it already exists when SetUp hands it to the registration.
    // The tests below process requests of their own and leave this one alone.
    Request probe{8, 8};
};

// One geometry of the source and of the buffers the stage allocates. Source stride and allocation
// alignment are separate, so a stage that mixes the two strides up reads or writes the wrong rows.
struct SizeCase {
    int width, height;
    // In bytes, two per sample: width 61 needs 122 bytes, so a stride of 160 leaves 38 bytes of
    // padding per row. The cases with 0 ask for no particular stride.
    uint32_t rowStride;  // of the source P010
    uint32_t align;      // host stride alignment of the buffers the stage allocates
    bool ultra;
    // Half the width, rounded down, times three bytes, then rounded up to the alignment. Width 61
    // gives 30 pixels, 90 bytes, stride 128 at alignment 64; height 37 gives 18 rows, 24 after
    // rounding to a multiple of 8.
    uint32_t maskStride, maskScanline;  // of the half-size RGB888 gain mask under that alignment
};

class SourceSizes : public SourceStage, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SourceSizes, ConvertsThroughPublishedTablesAndPacksTheMask) {
    const SizeCase c = GetParam();
    // Has to come before the stage runs, because its buffers take the default layout when they are
    // allocated. Rows round up to a multiple of 8 as soon as the stride has an alignment above 1.
    DizHostBuffers::setDefaultLayout(DizHostLayoutConfig{c.align, c.align > 1 ? 8u : 1u, 0});
    Request r(c.width, c.height);
    UltraHDRInfo& info = r.source(c.rowStride);
    void* original = info.p010Image;
    // The luma is saved now because the stage releases the original buffer; after the run only
    // this copy can be compared with the P010 copy. Samples are 16 bits, hence twice the width in
    // bytes.
    const std::vector<uint8_t> before = plane8(original, 0, 2 * c.width, c.height);
    r.publishRampTables();
    r.param("ultra_hdr_enable", c.ultra ? "true" : "false");
    r.processType(72);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);

    ASSERT_NE(info.nv21Image, nullptr);
    // hlg = 4i: luma is the sample's high byte; srgb = 4 (255 - i): chroma is 255 minus it, V first.
    const std::vector<uint8_t> y = plane8(info.nv21Image, 0, c.width, c.height);
    // An odd width loses its last column here: 61 gives 60 bytes per row, 30 V/U pairs, and height
    // 37 gives 18 chroma rows.
    const std::vector<uint8_t> vu = plane8(info.nv21Image, 1, c.width / 2 * 2, c.height / 2);
    // Mismatches are summed into one number, so a wrong table or stride yields a single failure
    // instead of one per pixel.
    int bad = 0;
    for (int row = 0; row < c.height; ++row)
        for (int x = 0; x < c.width; ++x) bad += y[row * c.width + x] != lumaAt(x, row);
    for (int row = 0; row < c.height / 2; ++row)
        for (int x = 0; x < c.width / 2; ++x) {
            // The srgb ramp falls while the hlg ramp rises, so chroma comes out inverted and luma
            // does not. Swapped tables or a swapped V/U order would both show up here.
            bad += vu[row * (c.width / 2 * 2) + 2 * x] != 255 - vAt(x, row);
            bad += vu[row * (c.width / 2 * 2) + 2 * x + 1] != 255 - uAt(x, row);
        }
    EXPECT_EQ(bad, 0);

    ASSERT_NE(info.gainMap, nullptr);
    const buffer_info_t* map = info.gainMap->image;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->format, 3u);
    EXPECT_EQ(map->width, static_cast<uint32_t>(c.width / 2));
    EXPECT_EQ(map->height, static_cast<uint32_t>(c.height / 2));
    // The handed-over map is packed, without the padding of the library's mask: for width 61 the
    // mask rows are 128 bytes apart and the map rows 90. The pixel loop below indexes by width and
    // relies on this.
    EXPECT_EQ(map->stride, map->width * 3);
    EXPECT_EQ(info.gainMap->pMetaBlock, nullptr);
    ASSERT_NE(info.gainMap->metadata, nullptr);
    // The stage provides a metadata record but leaves it zero; the comparison is byte by byte
    // against a value-initialised one.
    const GainMapMetadata zero{};
    EXPECT_EQ(std::memcmp(info.gainMap->metadata, &zero, sizeof(zero)), 0);
    const auto* px = static_cast<const uint8_t*>(map->data);
    // Mask pixel (x, row) carries the luma of source pixel (2x, 2 row) in its three channels, so
    // the loop proves both the subsampling position and the removal of the row padding.
    bad = 0;
    for (uint32_t row = 0; row < map->height; ++row)
        for (uint32_t x = 0; x < map->width; ++x)
            for (int k = 0; k < 3; ++k)
                bad += px[(row * map->width + x) * 3 + k] != lumaAt(static_cast<int>(2 * x), static_cast<int>(2 * row));
    EXPECT_EQ(bad, 0);

    // With ultra_hdr_enable the request ends up with a copy in a new buffer, and without it with a
    // null pointer. The original is released in both cases, so nobody may keep using the old
    // handle.
    if (c.ultra) {
        ASSERT_NE(info.p010Image, nullptr);
        EXPECT_NE(info.p010Image, original);
        EXPECT_EQ(plane8(info.p010Image, 0, 2 * c.width, c.height), before);
    } else {
        EXPECT_EQ(info.p010Image, nullptr);
    }
    EXPECT_FALSE(DIZMemTrace::isAllocated(original));
    // The records as the library read them.
    for (const auto& kv : std::vector<std::pair<std::string, std::string>>{
             {"transTypeFlag", "0"}, {"FrameNum", "1"}, {"tmcModeFlag", "0"}, {"metaTail", "zero"}, {"GammaEnable", "1"},
             {"LutEnable", "0"}, {"SharpenEnable", "0"}, {"kernelSize", "1"}, {"sigma", "1"},
             {"lengths", "257,257"}, {"hlg256", "1024"}, {"srgb256", "0"}, {"scale", "2"},
             {"size", std::to_string(c.width) + "x" + std::to_string(c.height)}, {"timeStamp", "null"},
             {"lut", "null"}, {"linearImage", "null"}, {"inputHandle", "ptr"}, {"coeff", "0,0,0,0,0"}})
        EXPECT_EQ(journalField("process ", kv.first), kv.second) << kv.first;
    // The mask is an output of the library call, and its release must still be journaled after the
    // stage has packed it into the gain map.
    EXPECT_EQ(journalField("output ", "gainMask"), "ptr");
    EXPECT_EQ(journalField("output ", "maskLockKey"), "'unknown'");
    EXPECT_TRUE(journalHas("release hdrTransformFlag=0 tail=zero"));
    EXPECT_TRUE(logged("GammaCheck_hlg interpolation: gam[1] = 4, gam[50] = 200, gam[100] = 400, gam[255] = 1020"));
    const std::string mask = "stride: " + std::to_string(c.maskStride) + ", scanline: " + std::to_string(c.maskScanline);
    // Exactly one line must report the aligned stride and scanline, which are those of the
    // hardware buffer and not of the packed map.
    EXPECT_EQ(linesAt(seen, "INFO", "gainmask " + mask), 1u);
    EXPECT_EQ(bodiesMatching("outputParams\\.gainMask: 0x[0-9a-f]+, gainMask->hardwareBuffer: 0x[0-9a-f]+, "
                             "gainMaskNativeHandle: 0x[0-9a-f]+, width:" +
                             std::to_string(c.width / 2) + " height:" + std::to_string(c.height / 2) + ", stride:" +
                             std::to_string(c.maskStride) + ", scanline:" + std::to_string(c.maskScanline)),
              1u);
}

// The first case has no padding at all. The second combines odd dimensions with a padded source
// and aligned outputs, so halving and rounding both matter. The third runs without
// ultra_hdr_enable: 30 x 20 gives a 15 x 10 mask, 45 bytes rounded up to 64 and 10 rows up to 16.
INSTANTIATE_TEST_SUITE_P(Sizes, SourceSizes,
                         ::testing::Values(SizeCase{64, 48, 0, 1, true, 96, 24}, SizeCase{61, 37, 160, 64, true, 128, 24},
                                           SizeCase{30, 20, 96, 32, false, 64, 16}));

// One row per gamma source: what the library got as its HLG table and which check lines ran.
struct GammaCase {
    const char* name;
    // Adds this case's gamma entries to the typical metadata before the request is built from it.
    void (*tags)(hdrtest::Meta&);
    bool published;  // ramp tables published in the request
    // Sets the rear bokeh capture mode together with the light-up parameter; the pair is what
    // turns transTypeFlag from 0 to 4.
    bool lightUpMode2;
    const char* hlg256;   // entry 256 of the HLG table the library got
    const char* srgb256;
    // A fragment of the expected log line, up to the values that identify the source; the rest of
    // the line is left open.
    const char* hlgCheck;
    const char* srgbCheck;  // nullptr: not checked
    // The processMode of each preset lookup, in call order. An empty list means that no preset was
    // consulted.
    std::vector<int> presetModes;
    const char* ispLine = nullptr;  // the ISP table's element-50 line
};

class SourceGamma : public SourceStage, public ::testing::WithParamInterface<GammaCase> {};

// Feeds the stage one gamma source per case and checks the result from three sides: the tables the
// library received, the check lines in the log and the preset lookups made on the way.
TEST_P(SourceGamma, TakesTheFirstSourceThatApplies) {
    const GammaCase& c = GetParam();
    hdrtest::Meta meta = hdrtest::Meta::typical();
    c.tags(meta);
    Request r(32, 16, meta);
    r.source();
    if (c.published) r.publishRampTables();
    if (c.lightUpMode2) {
        r.pd().capMode = DIZ_CAPMODE_REAR_BOKEH;
        r.param("hdrtransform_lightup", "true");
    }
    r.processType(72);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    EXPECT_EQ(journalField("process ", "hlg256"), c.hlg256);
    EXPECT_EQ(journalField("process ", "srgb256"), c.srgb256);
    EXPECT_EQ(journalField("process ", "transTypeFlag"), c.lightUpMode2 ? "4" : "0");
    EXPECT_TRUE(logged(c.hlgCheck));
    if (c.srgbCheck != nullptr) EXPECT_TRUE(logged(c.srgbCheck));
    if (c.ispLine != nullptr) EXPECT_EQ(linesAt(seen, "INFO", c.ispLine), 1u);
    std::vector<int> modes;
    // Each journal line ends in its processMode, so the last character minus '0' is the mode. This
    // holds for modes of a single digit.
    for (const std::string& line : GetPresetGammaFP32::journal())
        modes.push_back(line.back() - '0');
    EXPECT_EQ(modes, c.presetModes);
}

// The argument is the value of element 50. A table of 195 there rises by 3.9 per entry, which is
// where the 998 at entry 256 comes from.
void isp(hdrtest::Meta& m) { m.floats.push_back({"com.tavro.ipe.gamma.info", ispGamma(195.0f)}); }
void ispZero(hdrtest::Meta& m) { m.floats.push_back({"com.tavro.ipe.gamma.info", ispGamma(0.0f)}); }
// Small but above the threshold, so the table is accepted. With three decimals the log shows the
// value as 0.001.
void ispSmall(hdrtest::Meta& m) { m.floats.push_back({"com.tavro.ipe.gamma.info", ispGamma(0.0005f)}); }
// One element short: the stage must reject the whole table by its length and fall back to the
// preset, rather than read past its end.
void ispShort(hdrtest::Meta& m) {
    std::vector<float> g = ispGamma(195.0f);
    g.pop_back();
    m.floats.push_back({"com.tavro.ipe.gamma.info", g});
}
// The curve is a list of input and output pairs, so 256 points are 512 floats. The last two
// outputs, 1000 and 1020, set the slope used for entry 256.
void curve(hdrtest::Meta& m) { m.standardFloats.push_back({ANDROID_TONEMAP_CURVE_GREEN, toneCurve(256, 1000, 1020)}); }
void curveShort(hdrtest::Meta& m) {
    std::vector<float> c = toneCurve(256, 1000, 1020);
    // Cuts the list to 510 floats, 255 points, which the stage must treat as no curve at all.
    c.resize(510);
    m.standardFloats.push_back({ANDROID_TONEMAP_CURVE_GREEN, c});
}
void nothing(hdrtest::Meta&) {}

// The presets here follow 4i plus the mode: mode 1 gives 5 at entry 1 and 1025 at entry 256, mode
// 0 gives 4 and 1024. A list of {0} therefore means that only the srgb table is a preset, while
// {1, 0} means that both are. In publishedLightUp the two published ramps change places: the hlg
// table starts with 4 x 254 = 1016 and ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Sources, SourceGamma,
    ::testing::Values(
        GammaCase{"published", nothing, true, false, "1024", "0", "GammaCheck_hlg interpolation: gam[1] = 4,", nullptr, {}},
        GammaCase{"publishedLightUp", nothing, true, true, "0", "1024", "GammaCheck_hlg interpolation: gam[1] = 1016,", nullptr, {}},
        // 3.9 x 256 = 998.4, whole part 998.
        GammaCase{"isp", isp, false, false, "998", "1024", "GammaCheck_hlg from IPE: gam[1] = 3, gam[50] = 195,",
                  "GammaCheck_srgb from interpolation: gam[1] = ", {0}, "prepareParaInfo get gamma: 195.000"},
        GammaCase{"ispZeroAt50", ispZero, false, false, "1025", "1024", "GammaCheck_hlg interpolation: gam[1] = 5,",
                  "GammaCheck_srgb interpolation: gam[1] = ", {1, 0}, "prepareParaInfo get gamma: 0.000"},
        // 0.0005 is not below 0.00001: the table is the ISP's.
        GammaCase{"ispSmallAt50", ispSmall, false, false, "998", "1024", "GammaCheck_hlg from IPE: gam[1] = 3, gam[50] = 0,",
                  "GammaCheck_srgb from interpolation: gam[1] = ", {0}, "prepareParaInfo get gamma: 0.001"},
        GammaCase{"ispShort", ispShort, false, false, "1025", "1024", "get meta gamma failed!!! get preset gamma from config",
                  "GammaCheck_srgb interpolation: gam[1] = ", {1, 0}},
        // 1020 + (1020 - 1000) is above 1023.
        GammaCase{"toneCurve", curve, false, false, "1023", "1024", "GammaCheck_hlg from IPE: gam[1] = 3,",
                  "GammaCheck_srgb from interpolation: gam[1] = ", {0}},
        GammaCase{"toneCurveShort", curveShort, false, false, "1025", "1024", "get meta gamma failed!!! get preset gamma from config",
                  "GammaCheck_srgb interpolation: gam[1] = ", {1, 0}},
        GammaCase{"preset", nothing, false, false, "1025", "1024", "GammaCheck_srgb interpolation: gam[1] = 4,", nullptr, {1, 0}}),
    [](const ::testing::TestParamInfo<GammaCase>& i) { return std::string(i.param.name); });

// A summary passed by address is borrowed: the stage reads it in place of gathering its own, and
// the block must still be allocated afterwards. The distinctive values let the test follow the
// record into the preset lookup.
TEST_F(SourceStage, UsesTheHandedOffSummaryWithoutFreeingIt) {
    Request r(16, 8);
    r.source();
    // Comes from the tracked native allocator, so that isAllocated can tell after the run whether
    // the stage freed it. Zeroed memory also explains the faceLightRatio=0 expected below.
    auto* summary = static_cast<HdrTransformMetadataHDR*>(
        DIZMemTrace::Native::calloc(1, sizeof(HdrTransformMetadataHDR), "test", __LINE__));
    summary->LuxIndex = 777;
    summary->FaceInfos.faceNum = 2;
    summary->HRCameraMode = 4;
    r.param("hybridRawMetadata", address(summary));
    r.pd().enabledAlgoList.push_back(static_cast<AlgoType>(69));
    r.processType(72);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    EXPECT_TRUE(DIZMemTrace::isAllocated(summary));
    EXPECT_TRUE(logged("getHDRMetadata FOR HR!"));
    // Two lookups, one per table. The first is for processMode 1 and must carry the face count,
    // lux index and camera mode of the handed-off record.
    ASSERT_EQ(GetPresetGammaFP32::journal().size(), 2u);
    EXPECT_EQ(GetPresetGammaFP32::journal()[0], "faceNum=2 lux=777 faceLightRatio=0 cameraMode=4 processMode=1");
}

// An address whose block is smaller than a summary record is no hand-off: the stage gathers its own.
TEST_F(SourceStage, ABlockTooSmallForASummaryIsNotTaken) {
    Request r(16, 8);
    r.source();
    // Eight bytes are a valid tracked block but too few for the record. The rest of the setup
    // matches the test above, so the size alone decides.
    void* small = DIZMemTrace::Native::calloc(1, 8, "test", __LINE__);
    r.param("hybridRawMetadata", address(small));
    r.pd().enabledAlgoList.push_back(static_cast<AlgoType>(69));
    r.processType(72);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    EXPECT_FALSE(logged("getHDRMetadata FOR HR!"));
    EXPECT_TRUE(logged("getHDRMetadata not HR!"));
}

// The stage's own summary block is its first native block: without it the stage fails before the
// library and leaves nothing behind.
TEST_F(SourceStage, AMissingSummaryBlockFailsTheStage) {
    Request r(16, 8);
    r.source();
    r.processType(72);
    // Armed after the request is complete, so that allocations made while building it do not use
    // up the count.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    const int status = hdrTransformProcess(&r.pd());
    // Cleared before the checks, so the fault cannot reach later allocations.
    DIZMemTrace::clearFaults();
    EXPECT_EQ(status, -1);
    // The sensor name is logged before the allocation and the summary line after it; together the
    // two checks pin down where the stage stopped.
    EXPECT_TRUE(logged("com.tavro.SensorName: "));
    EXPECT_FALSE(logged("getHDRMetadata not HR!"));
    EXPECT_EQ(journalCount("process "), 0u);
}

// A preset that writes nothing (a scene outside every tuned range) leaves a 4i ramp, not garbage.
TEST_F(SourceStage, AnUnwrittenPresetTableBecomesARamp) {
    // The switch is static and outlives the test, so it is turned off again right after the call
    // and before the ASSERT, which could leave the function early.
    GetPresetGammaFP32::setWritesNothing(true);
    Request r(16, 8);
    r.source();
    r.processType(72);
    const int status = hdrTransformProcess(&r.pd());
    GetPresetGammaFP32::setWritesNothing(false);
    ASSERT_EQ(status, 0);
    // 4 x 256 = 1024. The written mode 1 preset would give 1025 here, so the value proves that the
    // hlg table is the ramp.
    EXPECT_EQ(journalField("process ", "hlg256"), "1024");
    EXPECT_EQ(journalField("process ", "srgb256"), "1024");
    EXPECT_TRUE(logged("no preset selected for processMode 1, ramp gamma used"));
}

// The master capture modes 33 and 34 hand the library its LUT instead of the gamma tables.
TEST_F(SourceStage, MasterModesTakeTheLutInsteadOfTheGamma) {
    // Mode 0 is the control and runs last: it must bring the gamma tables back, which also shows
    // that the LUT choice does not stick from one request to the next.
    for (int mode : {33, 34, 0}) {
        SCOPED_TRACE(mode);
        // Each pass starts with an empty journal, so the fields read below belong to this pass.
        standin_journal_clear(kLib);
        Request r(32, 16);
        r.source();
        // Tables are published in all three passes, so the capture mode alone accounts for the
        // different flags.
        r.publishRampTables();
        r.pd().capMode = static_cast<DIZCapMode>(mode);
        r.processType(72);
        ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
        EXPECT_EQ(journalField("process ", "GammaEnable"), mode == 0 ? "1" : "0");
        EXPECT_EQ(journalField("process ", "LutEnable"), mode == 0 ? "0" : "1");
    }
}

// The parameter on its own reaches the library as lightUpEnable and coefficients, but the
// conversion type stays 0. The 4 seen in the gamma cases also takes the rear bokeh capture mode.
TEST_F(SourceStage, LightUpOutsideRearBokehKeepsTheConversion) {
    Request r(16, 8);
    r.source();
    r.param("hdrtransform_lightup", "true");
    r.param("light_up_coeff", "[1.5, 2, 3]");
    r.processType(72);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    EXPECT_EQ(journalField("process ", "transTypeFlag"), "0");
    EXPECT_EQ(journalField("process ", "lightUpEnable"), "1");
    // Coefficients the parameter does not give are zero.
    EXPECT_EQ(journalField("process ", "coeff"), "1.5,2,3,0,0");
}

// A non-zero decimal integer in the property empties the stage; "a" is no decimal number.
TEST_F(SourceStage, EmptyNodeTouchesNothing) {
    g_PropEnableFlag = true;
    for (const auto& [value, empty] : std::vector<std::pair<const char*, bool>>{{"1", true}, {"-3", true}, {"a", false}}) {
        SCOPED_TRACE(value);
        dizandroid::setProperty("persist.camera.hdrtrans.emptynode", value);
        // The journal grows across the passes of the loop, so the runs are counted as a
        // difference.
        const size_t runs = journalCount("process ");
        // Discards what was logged so far; the EmptyProcess count below then covers this pass
        // alone.
        logs.take();
        Request r(16, 8);
        UltraHDRInfo& info = r.source();
        void* p010 = info.p010Image;
        r.processType(72);
        EXPECT_EQ(hdrTransformProcess(&r.pd()), 0);
        // The output must be missing exactly when the stage was emptied. The status is 0 either
        // way, so a caller cannot tell an emptied stage from the return value.
        EXPECT_EQ(info.nv21Image == nullptr, empty);
        if (empty) {
            EXPECT_EQ(info.gainMap, nullptr);
            // The source buffer stays with the request, neither released nor replaced by a copy.
            EXPECT_EQ(info.p010Image, p010);
        }
        EXPECT_EQ(journalCount("process ") - runs, empty ? 0u : 1u);
        EXPECT_EQ(linesAt(logs.take(), "INFO", "EmptyProcess"), empty ? 1u : 0u);
    }
}

// With dumps on, an Ultra HDR run writes its P010 input, its NV21 output and the packed gain map.
TEST_F(SourceStage, DumpsTheInputTheOutputAndTheGainMap) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.hdrtrans.debug", "1");
    const std::string dump = dizfs::devicePath(DIZDump::getDumpPath());
    for (const char* d : {"", "hdrTransformDump", "JPEG"}) DIZDump::createDumpDirectory(DIZDump::getDumpPath() + d);
    Request r(40, 22);
    UltraHDRInfo& info = r.source();
    // Saved before the run, because the stage releases this source buffer and puts a copy in its
    // place.
    const std::vector<uint8_t> luma = plane8(info.p010Image, 0, 80, 22);
    r.param("ultra_hdr_enable", "true");
    r.param("picture_title", "T4");
    // Larger than 32 bits can hold, so the file names below also show that the identity is printed
    // in full.
    r.pd().identity = 123456789012LL;
    r.processType(72);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    // 40 x 22 P010 has 80-byte rows; the NV21 output 40-byte rows; both 22 rows and a half-height chroma plane.
    const std::string in = takeDump("hdrTransformDump/T4_rawdump_80x22_123456789012_hdrtrans_src_in_p010.yuv");
    // 80 x 22 x 3 / 2 = 2640 bytes: luma rows followed by half as many chroma rows, with no
    // padding in the file.
    ASSERT_EQ(in.size(), 80u * 22 * 3 / 2);
    EXPECT_EQ(std::vector<uint8_t>(in.begin(), in.begin() + 80 * 22), luma);
    const std::string out = takeDump("hdrTransformDump/T4_rawdump_40x22_123456789012_hdrtrans_src_out_nv21.yuv");
    ASSERT_EQ(out.size(), 40u * 22 * 3 / 2);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 40 * 22), plane8(info.nv21Image, 0, 40, 22));
    const std::string map = takeDump("JPEG/T4_DIZ_JpegR_GainMAP_src_dump_20x11.rgb");
    // 20 x 11 pixels of three bytes, 660 in total, which must equal the packed map the request
    // received.
    ASSERT_EQ(map.size(), 20u * 11 * 3);
    ASSERT_NE(info.gainMap, nullptr);
    EXPECT_EQ(std::memcmp(map.data(), info.gainMap->image->data, map.size()), 0);

    // A failed library call writes no output.
    root.writeControl(kLib, R"({"fail_process": -5})");
    Request failed(40, 22);
    failed.source();
    failed.param("ultra_hdr_enable", "true");
    failed.param("picture_title", "T4");
    // A different identity gives the second run its own YUV names, so a file left by the first run
    // cannot satisfy or spoil the checks. The gain map name carries no identity.
    failed.pd().identity = 7;
    failed.processType(72);
    EXPECT_EQ(hdrTransformProcess(&failed.pd()), -1);
    EXPECT_EQ(takeDump("hdrTransformDump/T4_rawdump_80x22_7_hdrtrans_src_in_p010.yuv").size(), 80u * 22 * 3 / 2);
    EXPECT_FALSE(std::ifstream(dump + "hdrTransformDump/T4_rawdump_40x22_7_hdrtrans_src_out_nv21.yuv").is_open());
    takeDump("JPEG/T4_DIZ_JpegR_GainMAP_src_dump_20x11.rgb");
}

TEST_F(SourceStage, LibraryFailureReleasesTheNv21AndStillHandsTheMaskOver) {
    root.writeControl(kLib, R"({"fail_process": -5})");
    Request r(16, 8);
    UltraHDRInfo& info = r.source();
    char entry[128];
    // Formatted before the run, while p010Image still names the source buffer; the stage swaps in
    // a copy later. The null also goes through %p, so the text matches however the C library
    // prints it.
    std::snprintf(entry, sizeof(entry), "hdrTransformProcessSrc E, srcImage p010Image: %p, nv21Image: %p",
                  info.p010Image, static_cast<void*>(nullptr));
    r.param("ultra_hdr_enable", "true");
    r.processType(72);
    // The library's -5 appears in the log only; the caller gets the stage's own -1.
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("hdr transform process failed, ret = -5"));
    EXPECT_EQ(linesAt(seen, "INFO", entry), 1u);
    // The stage's result, not the library's status.
    EXPECT_EQ(linesAt(seen, "INFO", "release gainmaskBuffer, ret = -1"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "hdrTransformProcessSrc X"), 1u);
    // After a failure the request must not name a half-made NV21 image, yet the gain map and the
    // P010 copy are still handed over.
    EXPECT_EQ(info.nv21Image, nullptr);
    EXPECT_NE(info.gainMap, nullptr);
    EXPECT_NE(info.p010Image, nullptr);
    EXPECT_TRUE(journalHas("release hdrTransformFlag=0"));
}

TEST_F(SourceStage, MissingRecordsFailBeforeTheLibrary) {
    Request r(16, 8);
    r.processType(72);
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("pSrcUltraHDRInfo is null!"));
    UltraHDRInfo& info = r.source();
    // The test releases the buffer itself and then clears the pointer, so the request no longer
    // names memory that is gone.
    DIZMemTrace::HardwareBuff::release(info.p010Image, "test", __LINE__);
    info.p010Image = nullptr;
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("pSrcUltraHDRInfo->p010Image is null!"));
    // Neither failure may get as far as initialising the library.
    EXPECT_EQ(journalCount("init "), 0u);
}

// Without "ultra_hdr_enable" there is no copy: the NV21 output is the stage's first hardware buffer.
TEST_F(SourceStage, AMissingNv21BufferFailsTheStage) {
    Request r(16, 8);
    UltraHDRInfo& info = r.source();
    void* p010 = info.p010Image;
    r.processType(72);
    // Armed after source() has allocated its buffer; otherwise the count would hit the source
    // instead of the output.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    const int status = hdrTransformProcess(&r.pd());
    DIZMemTrace::clearFaults();
    EXPECT_EQ(status, -1);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "nv21Image DIZ_MEM_HARDWARE_ALLOCATE failed!"), 1u);
    // On this path the request keeps its original source, and the output pointer stays null.
    EXPECT_EQ(info.p010Image, p010);
    EXPECT_EQ(info.nv21Image, nullptr);
}

}  // namespace
}  // namespace hdrtranstest
