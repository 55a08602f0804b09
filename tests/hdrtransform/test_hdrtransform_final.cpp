// Final stage (process type 71): the NV21 output, the gain map with its fixed metadata and the
// conversion record for gallery editing; the empty-node bypass; failures that keep the P010.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTraceJournal.h"
#include "DIZParamsHolder.h"
#include "DIZPresetGamma.h"
#include "HdrTransformFixture.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"

namespace hdrtranstest {
namespace {

using namespace android;

// Adds a successful registration to the base fixture, whose own SetUp registers with null and
// expects 22. The base TearDown unregisters for both.
class FinalStage : public HdrTransformTest {
protected:
    void SetUp() override {
        HdrTransformTest::SetUp();
        ASSERT_EQ(hdrTransformRegister(&probe.pd()), 0);
    }
    // Writes one field into an expected byte image; offset + n must stay within the vector, as
    // nothing here checks it.
    static void put(std::vector<uint8_t>& bytes, size_t offset, const void* v, size_t n) {
        std::memcpy(bytes.data() + offset, v, n);
    }
    // Built with the fixture, before SetUp takes its counts, and destroyed after TearDown compares
    // them, so its buffers are in both counts and do not upset the balance.
    Request probe{8, 8};
};

// Gives 0 when the buffer has no readable layout, so a comparison with a real format fails instead
// of reading an unset field.
uint32_t formatOf(void* buffer) {
    DizHostBufferLayout layout;
    return DizHostBuffers::layout(buffer, &layout) ? layout.format : 0;
}

TEST_F(FinalStage, HandsOverTheNv21TheGainMapAndTheConversionRecord) {
    Request r(40, 24);
    UltraHDRInfo& out = r.output();
    // Kept because a successful run puts another buffer in the slot.
    void* p010 = r.pd().dizInputBuff[0].imageBuffer;
    r.publishRampTables();
    r.param("ultra_hdr_enable", "true");
    r.param("picture_title", "IMG_0001");
    // Comes back as tone mapping mode 2 in the conversion record and in the log.
    r.param("sunsetStatus", "2");
    r.processType(71);
    // Empties the release list so that it holds only what the run itself releases.
    DIZMemTrace::clearReleased();
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);

    void* nv21 = r.pd().dizInputBuff[0].imageBuffer;
    EXPECT_FALSE(DIZMemTrace::isAllocated(p010));
    // The stage's own summary block goes back before the P010 output is released.
    const std::vector<DIZMemTrace::Allocation> released = DIZMemTrace::releasedList();
    // Gives a block's position in release order, or the list's size when it is not there. The two
    // ASSERT_LT checks therefore prove both blocks were found before their order is compared.
    auto at = [&](auto pred) { return std::find_if(released.begin(), released.end(), pred) - released.begin(); };
    // The test never learns the summary's address, so the block is recognised by kind, size and
    // allocating file.
    const auto summaryAt = at([](const DIZMemTrace::Allocation& a) {
        return a.kind == DIZMemTrace::Kind::Native && a.size == sizeof(HdrTransformMetadataHDR) &&
               a.file.find("HdrTransformRun.cpp") != std::string::npos;
    });
    const auto p010At = at([&](const DIZMemTrace::Allocation& a) { return a.ptr == p010; });
    ASSERT_LT(p010At, static_cast<std::ptrdiff_t>(released.size()));
    ASSERT_LT(summaryAt, static_cast<std::ptrdiff_t>(released.size()));
    EXPECT_LT(summaryAt, p010At);
    ASSERT_EQ(formatOf(nv21), 17u);
    const std::vector<uint8_t> y = plane8(nv21, 0, 40, 24);
    int bad = 0;
    for (int row = 0; row < 24; ++row)
        for (int x = 0; x < 40; ++x) bad += y[row * 40 + x] != lumaAt(x, row);
    EXPECT_EQ(bad, 0);

    ASSERT_NE(out.gainMap, nullptr);
    // The gain map has half the image's width and height: 40x24 gives 20x12.
    EXPECT_EQ(out.gainMap->image->width, 20u);
    EXPECT_EQ(out.gainMap->image->height, 12u);
    EXPECT_EQ(journalField("output ", "maskLockKey"), "''") << "the gain mask locked with an empty entry";
    // version, ratioMin x3, ratioMax x3, gamma x3, epsilonSdr x3, epsilonHdr x3, display ratios, scale, type.
    const float peak = 1000.0f / 203.0f;
    // The 19 floats fill 76 bytes; the last 4 of the 80 stay zero and stand for base image type 0.
    // The peak 1000 / 203 is the 4.926108 of the log line.
    const float metaGolden[19] = {1, 1, 1, 1, peak, peak, peak, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, peak, peak};
    std::vector<uint8_t> metaBytes(80, 0);
    put(metaBytes, 0, metaGolden, sizeof(metaGolden));
    EXPECT_EQ(std::memcmp(out.gainMap->metadata, metaBytes.data(), 80), 0);

    ASSERT_NE(out.pHdrTransformData, nullptr);
    // Starts as zeros and is compared whole, so every byte not written below must be zero in the
    // record too, such as offsets 20 and 2088 and the last 24 bytes.
    std::vector<uint8_t> golden(2164, 0);
    const float f12 = 1.2f, noFace = -1.0f, zoom = 1.0f, sigma = 3.0f;
    const int32_t tmcMode = 2, cameraMode = 1, lux = 240, gammaEnable = 1, radius = 3;
    put(golden, 0, &f12, 4);
    put(golden, 4, &tmcMode, 4);
    put(golden, 8, &cameraMode, 4);
    put(golden, 12, &lux, 4);
    put(golden, 16, &noFace, 4);
    put(golden, 24, &zoom, 4);
    put(golden, 28, &gammaEnable, 4);
    for (int i = 0; i < 257; ++i) {
        // Each table takes 257 * 4 = 1028 bytes, so the second starts at 32 + 1028 = 1060 and ends
        // at 2088. These are the ramps published above, which shows that the record carries the
        // tables' contents.
        const int32_t h = 4 * i, s = i > 255 ? 0 : 4 * (255 - i);
        put(golden, 32 + 4 * i, &h, 4);
        put(golden, 1060 + 4 * i, &s, 4);
    }
    put(golden, 2092, &radius, 4);
    put(golden, 2096, &sigma, 4);
    // No matrix tuning is loaded in this test, and the record then holds the identity.
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    put(golden, 2104, identity, sizeof(identity));
    EXPECT_EQ(std::memcmp(out.pHdrTransformData, golden.data(), golden.size()), 0);

    // Without sensor tuning the kernel size and sigma are both 3; the master mode test loads 5 and
    // 2.5 instead.
    EXPECT_EQ(journalField("process ", "kernelSize"), "3");
    EXPECT_EQ(journalField("process ", "sigma"), "3");
    EXPECT_EQ(journalField("process ", "timeStamp"), "IMG_0001");
    EXPECT_EQ(journalField("process ", "transTypeFlag"), "0");
    // This call also moves the captured lines into seen, which the linesAt checks below search, so
    // it has to come first.
    EXPECT_TRUE(logged("version 1.000000 ratioMax 4.926108 ratioMin 1.000000"));
    EXPECT_EQ(linesAt(seen, "INFO",
                      "version 1.000000 ratioMax 4.926108 ratioMin 1.000000 gamma 1.000000 epsilonSdr 0.000000 "
                      "epsilonHdr 0.000000 displayRatioSdr 1.000000 displayRatioHdr 4.926108 scale 4.926108 "
                      "baseImageType 0"),
              1u);
    EXPECT_EQ(linesAt(seen, "INFO", "KEY_SUNSETSTATUS: 2, inputParams.tmcModeFlag: 2"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO",
                      "pHdrTransformData for gallery edit, tmcMode: 2, cameraMode: 1, luxIndex: 240, faceLumaRatio: "
                      "-1.000000, faceNum: 0, zoomFactor: 1.000000, sharpenEnable: 0, sharpenRadius: 3, sharpenSigma: "
                      "3.000000, LutEnable: 0, lightUpEnable:0, GammaEnable: 1, hlgGammaTable[0]: 0, "
                      "hlgGammaTable[100]: 400, hlgGammaTable[256]: 1024, srgbGammaTable[0]: 1020, "
                      "srgbGammaTable[100]: 620, srgbGammaTable[256]: 0, ccmData[0]: 1.000000, ccmData[1]: 0.000000, "
                      "ccmData[2]: 0.000000, ccmData[3]: 0.000000, ccmData[4]: 1.000000, ccmData[5]: 0.000000, "
                      "ccmData[6]: 0.000000, ccmData[7]: 0.000000, ccmData[8]: 1.000000, imageCoeff: [0.000000, "
                      "0.000000, 0.000000, 0.000000, 0.000000]"),
              1u);
    EXPECT_EQ(linesAt(seen, "INFO", "get Gamma from KEY_HDRTRANSFORM_HLG_GAMMA & KEY_HDRTRANSFORM_SRGB_GAMMA!"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "release gainmaskBuffer, ret = 0"), 1u);
    EXPECT_EQ(bodiesAt(seen, "ERROR", "pHdrTransformData"), std::vector<std::string>{}) << "the record was kept";
    // Matched as a pattern because the handle and metadata addresses change from run to run.
    EXPECT_EQ(bodiesMatching("inputParams: tmcModeFlag 2, renderMode 0 APIType 0, transTypeFlag: 0, inputNativeHandle "
                             "0x[0-9a-f]+, GammaEnable 1, LutEnable 0, SharpenEnable 0, lightUpEnable 0, "
                             "HDRTransformFlag: 0, Metadatas\\[0\\]: 0x[0-9a-f]+"),
              1u);
    EXPECT_EQ(linesAt(seen, "INFO", "hdrTransformProcessFinal X"), 1u);
}

struct ModeCase {
    DIZCapMode mode;
    const char* flags;   // GammaEnable, LutEnable, SharpenEnable as journalled
    const char* ccm;     // the library's colour matrix
    float dataCcm0;      // first entry of the inverse matrix kept for gallery editing
    const char* ccmLine;  // the tuned matrix's line (none in the master modes)
};

// FinalStage already derives from the googletest Test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class FinalModes : public FinalStage, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FinalModes, MasterModesSwitchFlagsAndDropTheMatrices) {
    const ModeCase c = GetParam();
    // The matrix and its inverse are 2 and 0.5 on the diagonal, so each can be told apart from the
    // other and from the identity. TearDown clears the values again.
    DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_TEST": {"HDR_TRANSFORM_CCM": [2.0, 0.0, 0.0, 0.0, 2.0,
        0.0, 0.0, 0.0, 2.0], "HDR_TRANSFORM_INVERSE_CCM": [0.5, 0.0, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.5],
        "MASTER_MODE_SHARPENING_KERNEL_SIZE": [5], "MASTER_MODE_SHARPENING_SIGMA": [2.5]}}})");
    Request r(16, 8);
    UltraHDRInfo& out = r.output();
    r.pd().capMode = c.mode;
    r.param("ultra_hdr_enable", "true");
    r.param("filter_enable", "false");
    r.param("blacksoft_enable", "false");
    r.processType(71);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    // Three digits joined in the order gamma, LUT, sharpen: "100" is gamma alone, "011" is the
    // other two without gamma.
    const std::string flags = journalField("process ", "GammaEnable") + journalField("process ", "LutEnable") +
                              journalField("process ", "SharpenEnable");
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(journalField("process ", "ccm"), c.ccm);
    // The sensor's sharpening tuning in every mode.
    EXPECT_EQ(journalField("process ", "kernelSize"), "5");
    EXPECT_EQ(journalField("process ", "sigma"), "2.5");
    ASSERT_NE(out.pHdrTransformData, nullptr);
    // In the master modes the library is given a matrix of -1 entries while the kept record holds
    // 1, the identity's first entry.
    EXPECT_FLOAT_EQ(out.pHdrTransformData->ccmData[0], c.dataCcm0);
    const std::vector<LogLine> all = logs.take();
    // The first check counts the matrix line whatever its numbers, so a master mode must not log
    // it at all; the second wants the exact tuned values.
    EXPECT_EQ(linesAt(all, "INFO", "HDR_TRANSFORM_CCM: [", false), c.ccmLine != nullptr ? 1u : 0u);
    if (c.ccmLine != nullptr) EXPECT_EQ(linesAt(all, "INFO", c.ccmLine), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FinalModes,
    ::testing::Values(ModeCase{DIZ_CAPMODE_REAR_NORMAL, "100", "2,0,0,0,2,0,0,0,2", 0.5f,
                               "HDR_TRANSFORM_CCM: [2.000000, 0.000000, 0.000000, 0.000000, 2.000000, 0.000000, "
                               "0.000000, 0.000000, 2.000000]"},
                      ModeCase{DIZ_CAPMODE_MASTER, "011", "-1,-1,-1,-1,-1,-1,-1,-1,-1", 1.0f, nullptr},
                      ModeCase{DIZ_CAPMODE_QPAN_PARALLEL, "011", "-1,-1,-1,-1,-1,-1,-1,-1,-1", 1.0f, nullptr}));

TEST_F(FinalStage, EmptyNodeConvertsWithTheHostAndHandsNothingOver) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.hdrtrans.emptynode", "1");
    // Padded rows and scanlines: the converter must be given each buffer's own geometry.
    DizHostBuffers::setDefaultLayout(DizHostLayoutConfig{64, 8, 0});
    Request r(40, 22);
    UltraHDRInfo& out = r.output();
    r.param("ultra_hdr_enable", "true");
    r.processType(71);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    void* nv21 = r.pd().dizInputBuff[0].imageBuffer;
    ASSERT_EQ(formatOf(nv21), 17u);
    const std::vector<uint8_t> y = plane8(nv21, 0, 40, 22);
    int bad = 0;
    for (int row = 0; row < 22; ++row)
        for (int x = 0; x < 40; ++x) bad += y[row * 40 + x] != lumaAt(x, row);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(out.gainMap, nullptr);
    EXPECT_EQ(out.pHdrTransformData, nullptr);
    // The stage succeeds without the library having journalled a process call.
    EXPECT_EQ(journalCount("process "), 0u);
    EXPECT_TRUE(logged("convert 8bit during bypass hdrTransform"));
    EXPECT_EQ(linesAt(seen, "INFO", "nv12 stride 64, scanline 24"), 1u);

    // Without an NV21 buffer the P010 output stays.
    Request kept(16, 8);
    kept.output();
    kept.param("ultra_hdr_enable", "true");
    void* p010 = kept.pd().dizInputBuff[0].imageBuffer;
    kept.processType(71);
    // Armed once the request has its own buffers, so the first hardware buffer asked for from here
    // on is the NV21 output.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    const int status = hdrTransformProcess(&kept.pd());
    // Disarmed before the checks, so that a fault that did not fire cannot hit a later allocation.
    DIZMemTrace::clearFaults();
    // In the bypass a failed allocation still gives status 0; the untouched P010 pointer and its
    // format are what show that no conversion took place.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kept.pd().dizInputBuff[0].imageBuffer, p010);
    EXPECT_EQ(formatOf(p010), static_cast<uint32_t>(DIZ_FMT_P010));
}

// Failures that keep the P010 output: an empty-node bypass given a non-P010 input, and the library's own status.
TEST_F(FinalStage, FailuresKeepTheP010Output) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.hdrtrans.emptynode", "1");
    Request r(16, 8);
    UltraHDRInfo& out = r.output();
    void* p010 = r.pd().dizInputBuff[0].imageBuffer;
    r.processType(71);
    // The slot does hold P010, but ultra_hdr_enable is not set yet, and without it the bypass
    // refuses the input.
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("input buffer is not P010,return error!"));
    // Switches the bypass off, so the cases below go through the full stage.
    dizandroid::clearProperties();

    r.param("ultra_hdr_enable", "true");
    camera_metadata* meta = r.pd().logicMeta[0];
    // Taken away for one run only and put back at once, so that the next case gets as far as
    // allocating the gain mask.
    r.pd().logicMeta[0] = nullptr;
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -1);
    r.pd().logicMeta[0] = meta;
    // Reading the capture directly empties it, so each such count covers only the lines since the
    // previous read.
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "metaAddr is Null!!"), 1u);
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, p010);
    // The gain mask is the stage's second hardware buffer, after the NV21 output.
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "gainmaskBuffer alloc failed!"), 1u);
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, p010);

    // Makes the library's process call fail with -5, which the stage must return unchanged;
    // TearDown removes the control file.
    root.writeControl(kLib, R"({"fail_process": -5})");
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -5);
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, p010);
    // The gain map is already attached when the library fails and stays there, while the
    // conversion record is not handed over.
    EXPECT_NE(out.gainMap, nullptr);
    EXPECT_EQ(out.pHdrTransformData, nullptr);
    EXPECT_TRUE(logged("release process output buffer, ret = -5"));
    EXPECT_EQ(linesAt(seen, "INFO", "release gainmaskBuffer, ret = -5"), 1u);
}

TEST_F(FinalStage, EarlierHandOversAreReleasedAndAMissingRecordFails) {
    Request r(16, 8);
    r.param("ultra_hdr_enable", "true");
    r.processType(71);
    // The missing output record is reported as -1. The same request then succeeds once output()
    // has attached one.
    EXPECT_EQ(hdrTransformProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("pUltraHDRInfo is null!"));
    UltraHDRInfo& out = r.output();
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    // The first run left its converted image in the slot. It is released by hand before a new P010
    // pattern takes its place, or it would stay outstanding.
    DIZMemTrace::HardwareBuff::release(r.pd().dizInputBuff[0].imageBuffer, "test", __LINE__);
    r.pd().dizInputBuff[0].imageBuffer = patternP010(16, 8);
    // The second run's records take the place of the first run's: nothing more is outstanding.
    const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, held);
}

TEST_F(FinalStage, LogsTheHandedOffSummaryItTakes) {
    Request r(16, 8);
    r.output();
    r.param("ultra_hdr_enable", "true");
    // Allocated through the tracker, so that isAllocated can tell after the run whether the stage
    // released it.
    auto* summary = static_cast<HdrTransformMetadataHDR*>(
        DIZMemTrace::Native::calloc(1, sizeof(HdrTransformMetadataHDR), "test", __LINE__));
    // The summary's address is handed over as decimal text, like the gamma tables.
    r.param("hybridRawMetadata", address(summary));
    r.pd().enabledAlgoList.push_back(static_cast<AlgoType>(69));
    r.processType(71);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    char line[96];
    // Built at run time because the line carries this block's address.
    std::snprintf(line, sizeof(line), "getHDRMetadata FOR HR! hybridrawMetadata: %p", static_cast<void*>(summary));
    EXPECT_EQ(linesAt(logs.take(), "INFO", line), 1u);
    EXPECT_TRUE(DIZMemTrace::isAllocated(summary)) << "a handed-off summary stays its owner's";
}

// With light-up, the kept record carries the coefficients of the run.
TEST_F(FinalStage, TheConversionRecordKeepsTheLightUpCoefficients) {
    Request r(24, 16);
    UltraHDRInfo& out = r.output();
    r.param("ultra_hdr_enable", "true");
    r.param("hdrtransform_lightup", "true");
    // Mixes whole and decimal numbers, and all five must arrive as floats in the same order.
    r.param("light_up_coeff", "[1.5, 2, 3, 4, 5.25]");
    r.processType(71);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    ASSERT_NE(out.pHdrTransformData, nullptr);
    // The field is declared with another type; the cast reads the same bytes through the layout
    // that names the light-up fields.
    const auto* kept = reinterpret_cast<const HdrTransformData*>(out.pHdrTransformData);
    EXPECT_EQ(kept->lightUpEnable, 1);
    EXPECT_EQ(std::vector<float>(kept->imageCoeff, kept->imageCoeff + 5),
              std::vector<float>({1.5f, 2.0f, 3.0f, 4.0f, 5.25f}));
}

// A frame without a sensor name keeps the name an earlier run set.
TEST_F(FinalStage, WithoutASensorNameTheEarlierOneStays) {
    hdrtest::Meta meta = hdrtest::Meta::typical();
    // Leaves the metadata without a sensor name, which the stage logs as an error and still
    // succeeds.
    meta.bytes.clear();
    Request r(16, 8, meta);
    r.output();
    r.param("ultra_hdr_enable", "true");
    r.processType(71);
    // The name is kept outside the request, so one set here is still in place when the run starts.
    hdrtrans::setSensorName("IMX_EARLIER");
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "com.tavro.SensorName is NULL"), 1u);
    EXPECT_EQ(hdrtrans::sensorName(), "IMX_EARLIER");
}

TEST_F(FinalStage, FailedRawToYuvIgnoresTheIspGamma) {
    hdrtest::Meta meta = hdrtest::Meta::typical();
    // A flat curve that could be picked up as ISP gamma if the failure flag were ignored.
    std::vector<float> g(257, 100.0f);
    meta.floats.push_back({"com.tavro.ipe.gamma.info", g});
    Request r(16, 8, meta);
    r.output();
    r.param("ultra_hdr_enable", "true");
    r.param("is_b2yhdr_failed", "true");
    r.processType(71);
    ASSERT_EQ(hdrTransformProcess(&r.pd()), 0);
    // The value 1025 at the last entry, with the two interpolation lines, shows that the tables
    // were computed and not taken from the flat curve.
    EXPECT_EQ(journalField("process ", "hlg256"), "1025");
    EXPECT_TRUE(logged("GammaCheck_hlg interpolation"));
    EXPECT_TRUE(logged("GammaCheck_srgb interpolation"));
}

}  // namespace
}  // namespace hdrtranstest
