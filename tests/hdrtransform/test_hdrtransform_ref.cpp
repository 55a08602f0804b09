// Reference path: sRGB-in and HLG-in runs on the quick library through the pool's one worker,
// the gamma caches and published tables between them; the pool itself.
#include <sys/prctl.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZParamsHolder.h"
#include "DIZPresetGamma.h"
#include "HdrTransformFixture.h"
#include "NewFault.h"
#include "dizcommon/DIZRecordRelease.h"
#include "hdrtransform/DIZThreadPoolA.h"
#include "hdrtransform/HdrTransformRef.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace hdrtranstest {
namespace {

using namespace android;

constexpr const char* kQuick = "libTZAlgoCamHDRTransformQuick";

std::string quickJournal() {
    char* text = standin_journal_text(kQuick);
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}

size_t quickCount(const std::string& needle) {
    const std::string j = quickJournal();
    size_t n = 0;
    for (size_t at = j.find(needle); at != std::string::npos; at = j.find(needle, at + 1)) ++n;
    return n;
}

class ReferencePath : public HdrTransformTest {
protected:
    void SetUp() override {
        HdrTransformTest::SetUp();
        ASSERT_EQ(hdrTransformRefRegister(&probe.pd()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(hdrTransformRefUnregister(nullptr), 0);
        HdrTransformTest::TearDown();
    }
    // The tables an sRGB-in run published go with the HLG-in request, which releases them.
    static void passTables(Request& from, Request& to) {
        for (const char* key : {"refHdrTransformHLGGamma", "refHdrTransformSRGBGamma"}) {
            to.param(key, from.pd().pParamsHolder->getValue(key));
            from.pd().pParamsHolder->removeValue(key);
        }
    }
    static const int32_t* table(Request& r, const char* key) {
        return static_cast<const int32_t*>(dizrec::readAddress(r.pd().pParamsHolder, key));
    }
    Request probe{8, 8};
};

TEST_F(ReferencePath, SrgbInThenHlgInPassesTheTablesOnAndClearsThem) {
    Request first(32, 16);
    first.param("ultra_hdr_enable", "true");
    first.param("hdr_trans_srgb_in", "true");
    ASSERT_EQ(hdrTransformRefProcess(&first.pd()), 0);
    DizHostBufferLayout layout;
    ASSERT_TRUE(DizHostBuffers::layout(first.pd().dizInputBuff[0].imageBuffer, &layout));
    EXPECT_EQ(layout.format, static_cast<uint32_t>(DIZ_FMT_P010));
    EXPECT_EQ(first.pd().pParamsHolder->getValue("hdr_trans_srgb_in"), "0");
    // Preset tables 4i + 4 (HLG) and 4i + 5 (sRGB); the stand-in returns them exchanged, and the
    // caches publish the sRGB destination under the HLG key.
    const int32_t* hlg = table(first, "refHdrTransformHLGGamma");
    const int32_t* srgb = table(first, "refHdrTransformSRGBGamma");
    ASSERT_NE(hlg, nullptr);
    ASSERT_NE(srgb, nullptr);
    EXPECT_EQ(hlg[256], 1028);
    EXPECT_EQ(srgb[256], 1029);
    const std::vector<std::string> preset = GetPresetGammaFP32::journal();
    ASSERT_EQ(preset.size(), 2u);
    EXPECT_NE(preset[0].find("processMode=4"), std::string::npos);
    EXPECT_NE(preset[1].find("processMode=5"), std::string::npos);
    // The destination tables are the source tables exchanged: HLG 4i + 5, sRGB 4i + 4.
    logged("");
    const std::vector<LogLine> firstRun = seen;
    EXPECT_EQ(linesAt(firstRun, "INFO", "getHDRMetadata not from HR!"), 1u);
    EXPECT_EQ(bodiesMatching("after process, outputParams: hlgDstGammaTable 0x[0-9a-f]+, srgbDstGammaTable "
                             "0x[0-9a-f]+, aitmGTMCurve 0x[0-9a-f]+, outputNativeHandle 0x[0-9a-f]+, out hlg gam\\[0\\] "
                             "= 5, gam\\[50\\] = 205, gam\\[100\\] = 405, gam\\[256\\] = 1029, out srgb gam\\[0\\] = 4, "
                             "gam\\[50\\] = 204, gam\\[100\\] = 404, gam\\[256\\] = 1028"),
              1u);
    EXPECT_EQ(linesAt(firstRun, "INFO",
                      "copy dst gamma, outputParams.hlg gam[0]: 5, gam[100]: 405, gam[256]: 1029 outputParams.srgb "
                      "gam[0]: 4, gam[100]: 404, gam[256]: 1028"),
              1u);

    Request second(32, 16);
    UltraHDRInfo& out = second.output();
    second.param("ultra_hdr_enable", "true");
    second.param("refHdrTransformHLGGamma", first.pd().pParamsHolder->getValue("refHdrTransformHLGGamma"));
    second.param("refHdrTransformSRGBGamma", first.pd().pParamsHolder->getValue("refHdrTransformSRGBGamma"));
    first.pd().pParamsHolder->removeValue("refHdrTransformHLGGamma");
    first.pd().pParamsHolder->removeValue("refHdrTransformSRGBGamma");
    logged("");
    const size_t beforeSecond = seen.size();
    ASSERT_EQ(hdrTransformRefProcess(&second.pd()), 0);
    // The HLG source table is the first run's sRGB destination (from the caches).
    EXPECT_NE(quickJournal().find("transTypeFlag=0 FrameNum=1"), std::string::npos);
    EXPECT_NE(quickJournal().find("hlg256=1028 srgb256=1029"), std::string::npos);
    EXPECT_EQ(GetPresetGammaFP32::journal().size(), 2u);
    EXPECT_EQ(second.pd().pParamsHolder->getValue("refHdrTransformHLGGamma"), "0");
    EXPECT_EQ(second.pd().pParamsHolder->getValue("refHdrTransformSRGBGamma"), "0");
    ASSERT_TRUE(DizHostBuffers::layout(second.pd().dizInputBuff[0].imageBuffer, &layout));
    EXPECT_EQ(layout.format, static_cast<uint32_t>(DIZ_FMT_NV21));
    ASSERT_NE(out.gainMap, nullptr);
    EXPECT_FLOAT_EQ(out.gainMap->metadata->ratioMax[0], 1000.0f / 203.0f);
    EXPECT_EQ(out.gainMap->image->width, 16u);
    logged("");
    const std::vector<LogLine> secondRun(seen.begin() + static_cast<std::ptrdiff_t>(beforeSecond), seen.end());
    EXPECT_EQ(linesAt(secondRun, "INFO", "GammaCheck_hlg interpolation: gam[1] = 8, gam[50] = 204, gam[100] = 404, gam[255] = 1024"),
              1u);
    EXPECT_EQ(linesAt(secondRun, "INFO", "GammaCheck_srgb interpolation: gam[1] = 9, gam[50] = 205, gam[100] = 405, gam[255] = 1025"),
              1u);
    EXPECT_TRUE(logged("gainmask stride: "));
    EXPECT_FALSE(logged("outputParams.gainMask:")) << "the capture stages' line";
    // A handle made by the sRGB-in run, released after the HLG-in run.
    EXPECT_EQ(quickCount("init word0"), 1u);
    EXPECT_EQ(quickCount("release hdrTransformFlag"), 1u);

    Request third(32, 16);
    third.output();
    third.param("ultra_hdr_enable", "true");
    ASSERT_NE(hdrTransformRefProcess(&third.pd()), 0) << "no handle without an sRGB-in run";
    EXPECT_EQ(GetPresetGammaFP32::journal().size(), 4u) << "the caches were cleared";
    EXPECT_EQ(hdrTransformRefRegister(&probe.pd()), 0);
    logged("");
    EXPECT_EQ(linesAt(seen, "INFO", "doHdrTransformRefRegister E"), 2u);
    EXPECT_EQ(linesAt(seen, "INFO", "pHDRTransformRef is not null!"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "doHdrTransformRefProcess E"), 3u);
    EXPECT_EQ(linesAt(seen, "INFO", "doHdrTransformRefProcess X"), 3u);
    // The preset inputs of the first and third runs, from the summary of the typical frame.
    EXPECT_EQ(linesAt(seen, "INFO", "faceNum: 0, faceLightRatio: -1.000000, lux: 240, cameraMode: 1, processMode: 4"), 2u);
}

// The enable flags by direction and capture mode (the master modes: gamma for sRGB-in, LUT and
// sharpening for HLG-in), and the colour matrix only for an HLG-in run outside the master modes
// with both "filter_enable" and "blacksoft_enable" false.
TEST_F(ReferencePath, FlagsAndColourMatrixByDirectionAndMode) {
    DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_TEST": {"HDR_TRANSFORM_CCM": [2.0, 0.0, 0.0, 0.0, 2.0,
        0.0, 0.0, 0.0, 2.0], "MASTER_MODE_SHARPENING_KERNEL_SIZE": [5], "MASTER_MODE_SHARPENING_SIGMA": [2.5]}}})");
    const std::string none = "-1,-1,-1,-1,-1,-1,-1,-1,-1";
    struct Case {
        DIZCapMode mode;
        bool filtersOff;
        const char *srgbFlags, *hlgFlags;  // GammaEnable, LutEnable, SharpenEnable
        std::string hlgCcm;
    } cases[] = {
        {DIZ_CAPMODE_REAR_NORMAL, true, "100", "100", "2,0,0,0,2,0,0,0,2"},
        {DIZ_CAPMODE_REAR_NORMAL, false, "100", "100", none},
        {DIZ_CAPMODE_MASTER, true, "100", "011", none},
        {DIZ_CAPMODE_QPAN_PARALLEL, true, "100", "011", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.filtersOff ? " filters off" : ""));
        standin_journal_clear(kQuick);
        Request srgb(32, 16), hlg(32, 16);
        hlg.output();
        for (Request* r : {&srgb, &hlg}) {
            r->pd().capMode = c.mode;
            r->param("ultra_hdr_enable", "true");
            if (c.filtersOff) {
                r->param("filter_enable", "false");
                r->param("blacksoft_enable", "false");
            }
        }
        srgb.param("hdr_trans_srgb_in", "true");
        ASSERT_EQ(hdrTransformRefProcess(&srgb.pd()), 0);
        passTables(srgb, hlg);
        ASSERT_EQ(hdrTransformRefProcess(&hlg.pd()), 0);
        auto flags = [](size_t n) {
            return journalField("process ", "GammaEnable", n, kQuick) + journalField("process ", "LutEnable", n, kQuick) +
                   journalField("process ", "SharpenEnable", n, kQuick);
        };
        EXPECT_EQ(flags(0), c.srgbFlags);
        EXPECT_EQ(journalField("process ", "ccm", 0, kQuick), none) << "no matrix for an sRGB-in run";
        EXPECT_EQ(flags(1), c.hlgFlags);
        EXPECT_EQ(journalField("process ", "ccm", 1, kQuick), c.hlgCcm);
        // The sensor's sharpening tuning in both directions.
        for (size_t n : {0u, 1u}) {
            EXPECT_EQ(journalField("process ", "kernelSize", n, kQuick), "5") << n;
            EXPECT_EQ(journalField("process ", "sigma", n, kQuick), "2.5") << n;
        }
    }
}

// The HLG table from the ISP tag or the tone curve, and the preset modes beside it: 6 for the sRGB
// table of an sRGB-in run in the master modes, else 5; both tables preset (4, 5) when the ISP
// table's element 50 is zero.
TEST_F(ReferencePath, MetadataGammaAndItsPresetModes) {
    struct Case {
        const char* name;
        void (*tags)(hdrtest::Meta&);
        DIZCapMode mode;
        bool srgbIn;
        const char* hlg256;  // entry 256 of the HLG table the library got (nullptr: no library call)
        const char* hlgCheck;
        std::vector<int> modes;
    } cases[] = {
        {"isp", [](hdrtest::Meta& m) { m.floats.push_back({"com.tavro.ipe.gamma.info", ispGamma(195.0f)}); },
         DIZ_CAPMODE_REAR_NORMAL, true, "998", "GammaCheck_hlg from IPE: gam[1] = 3, gam[50] = 195,", {5}},
        {"ispMaster", [](hdrtest::Meta& m) { m.floats.push_back({"com.tavro.ipe.gamma.info", ispGamma(195.0f)}); },
         DIZ_CAPMODE_MASTER, true, "998", "GammaCheck_hlg from IPE: gam[1] = 3, gam[50] = 195,", {6}},
        {"ispHlgInMaster", [](hdrtest::Meta& m) { m.floats.push_back({"com.tavro.ipe.gamma.info", ispGamma(195.0f)}); },
         DIZ_CAPMODE_MASTER, false, nullptr, "GammaCheck_hlg from IPE: gam[1] = 3, gam[50] = 195,", {5}},
        {"ispZeroAt50", [](hdrtest::Meta& m) { m.floats.push_back({"com.tavro.ipe.gamma.info", ispGamma(0.0f)}); },
         DIZ_CAPMODE_MASTER, true, "1028", "GammaCheck_hlg interpolation: gam[1] = 8,", {4, 5}},
        // 950 + (950 - 900) stays below 1023.
        {"toneCurveQpan",
         [](hdrtest::Meta& m) { m.standardFloats.push_back({ANDROID_TONEMAP_CURVE_GREEN, toneCurve(256, 900, 950)}); },
         DIZ_CAPMODE_QPAN_PARALLEL, true, "1000", "GammaCheck_hlg from ANDROID_TONEMAP_CURVE_GREEN: gam[1] = 3,", {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetPresetGammaFP32::clearJournal();
        standin_journal_clear(kQuick);
        logs.take();
        seen.clear();
        hdrtest::Meta meta = hdrtest::Meta::typical();
        c.tags(meta);
        Request r(32, 16, meta);
        if (!c.srgbIn) r.output();
        r.pd().capMode = c.mode;
        r.param("ultra_hdr_enable", "true");
        if (c.srgbIn) r.param("hdr_trans_srgb_in", "true");
        const int status = hdrTransformRefProcess(&r.pd());
        std::vector<int> modes;
        for (const std::string& line : GetPresetGammaFP32::journal()) modes.push_back(line.back() - '0');
        EXPECT_EQ(modes, c.modes);
        EXPECT_TRUE(logged(c.hlgCheck));
        if (c.hlg256 != nullptr) EXPECT_EQ(journalField("process ", "hlg256", 0, kQuick), c.hlg256);
        if (!c.srgbIn) continue;
        ASSERT_EQ(status, 0);
        // An HLG-in run releases the published tables and clears the caches for the next row.
        Request after(32, 16);
        after.output();
        after.param("ultra_hdr_enable", "true");
        passTables(r, after);
        EXPECT_EQ(hdrTransformRefProcess(&after.pd()), 0);
    }
}

// The metadata of frame 1 serves an sRGB-in run of a couple-HDR capture; frame 0's an HLG-in one.
TEST_F(ReferencePath, CoupleHdrSrgbInRunsReadTheSecondFrame) {
    auto request = [](bool srgbIn) {
        auto r = std::make_unique<Request>(32, 16);
        r->output();
        r->param("ultra_hdr_enable", "true");
        if (srgbIn) r->param("hdr_trans_srgb_in", "true");
        hdrtest::Meta second = hdrtest::Meta::typical();
        const std::string pair = "IMX_PAIR";
        second.bytes[0].second.assign(pair.c_str(), pair.c_str() + pair.size() + 1);
        r->pd().logicMeta[1] = hdrtest::buildMetadata(second);
        r->pd().enabledAlgoList.push_back(static_cast<AlgoType>(37));
        return r;
    };
    std::unique_ptr<Request> first = request(true);
    ASSERT_EQ(hdrTransformRefProcess(&first->pd()), 0);
    EXPECT_TRUE(logged("com.tavro.SensorName: IMX_PAIR"));
    EXPECT_FALSE(logged(std::string("com.tavro.SensorName: ") + hdrtest::kSensor));

    std::unique_ptr<Request> second = request(false);
    passTables(*first, *second);
    ASSERT_EQ(hdrTransformRefProcess(&second->pd()), 0);
    EXPECT_TRUE(logged(std::string("com.tavro.SensorName: ") + hdrtest::kSensor));
    // Slot 1 holds metadata only, beyond the frame count: released here.
    first->pd().releaseInputBuffer(1);
    second->pd().releaseInputBuffer(1);
}

// "com.tavro.b2y.direct" on a bokeh capture takes the frame's physical metadata, in both directions.
TEST_F(ReferencePath, DirectBayerConversionOfABokehCaptureReadsThePhysicalMetadata) {
    struct Case {
        int direct;  // "com.tavro.b2y.direct" (-1: absent)
        DIZCapMode mode;
        bool physical;  // the physical metadata is read
    } cases[] = {
        {1, DIZ_CAPMODE_REAR_BOKEH, true},
        {-1, DIZ_CAPMODE_REAR_BOKEH, false},
        {0, DIZ_CAPMODE_REAR_BOKEH, false},
        {1, DIZ_CAPMODE_REAR_NORMAL, false},
    };
    auto reads = [&](const std::string& sensor) {
        logged("");
        size_t n = 0;
        for (const LogLine& l : seen) n += l.text.find("com.tavro.SensorName: " + sensor) != std::string::npos;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " direct " + std::to_string(c.direct));
        DIZJsonParser::clearJsonValues();
        if (c.direct >= 0) DIZJsonParser::setJsonInts("com.tavro.b2y.direct", {c.direct});
        Request srgb(32, 16), hlg(32, 16);
        hlg.output();
        hdrtest::Meta physical = hdrtest::Meta::typical();
        const std::string name = "IMX_PHYSICAL";
        physical.bytes[0].second.assign(name.c_str(), name.c_str() + name.size() + 1);
        for (Request* r : {&srgb, &hlg}) {
            r->param("ultra_hdr_enable", "true");
            r->pd().capMode = c.mode;
            r->pd().physicMeta[0] = hdrtest::buildMetadata(physical);
        }
        srgb.param("hdr_trans_srgb_in", "true");
        logs.take();
        seen.clear();
        ASSERT_EQ(hdrTransformRefProcess(&srgb.pd()), 0);
        passTables(srgb, hlg);
        ASSERT_EQ(hdrTransformRefProcess(&hlg.pd()), 0);
        EXPECT_EQ(reads("IMX_PHYSICAL"), c.physical ? 2u : 0u);
        EXPECT_EQ(reads(hdrtest::kSensor), c.physical ? 0u : 2u);
    }
}

// With dumps on, each direction writes its input and output buffers and its parameter text under
// the dump folder; the colour matrix is written only by the HLG-in run that has one.
TEST_F(ReferencePath, DumpsNameTheDirection) {
    DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_TEST": {"HDR_TRANSFORM_CCM": [2.0, 0.0, 0.0, 0.0, 2.0,
        0.0, 0.0, 0.0, 2.0]}}})");
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.hdrtrans.debug", "1");
    const std::string folder = dizfs::devicePath(DIZDump::getDumpPath()) + "hdrTransformDump/";
    DIZDump::createDumpDirectory(DIZDump::getDumpPath());
    DIZDump::createDumpDirectory(DIZDump::getDumpPath() + "hdrTransformDump");
    Request srgb(32, 16), hlg(32, 16);
    hlg.output();
    for (Request* r : {&srgb, &hlg}) {
        r->param("ultra_hdr_enable", "true");
        r->param("picture_title", "T2");
        r->param("filter_enable", "false");
        r->param("blacksoft_enable", "false");
    }
    srgb.param("hdr_trans_srgb_in", "true");
    ASSERT_EQ(hdrTransformRefProcess(&srgb.pd()), 0);
    passTables(srgb, hlg);
    ASSERT_EQ(hdrTransformRefProcess(&hlg.pd()), 0);
    auto read = [&](const std::string& name) {
        std::ifstream f(folder + name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return std::make_pair(f.is_open(), s.str());
    };
    // A 32 x 16 P010 frame of 64-byte rows: 64 x 16 x 3 / 2 bytes.
    const std::string frame = "T2_rawdump_64x16_" + std::to_string(srgb.pd().dizInputBuff[0].frameId) + "_hdrtrans_ref_";
    const auto in = read(frame + "srgb_to_hlg_p010_in.yuv");
    EXPECT_TRUE(in.first);
    EXPECT_EQ(in.second.size(), 1536u);
    EXPECT_TRUE(read(frame + "srgb_to_hlg_p010_out.yuv").first);
    const auto srgbText = read("T2_rawdump_32x16_ref_srgb_to_hlg_p010.txt");
    EXPECT_TRUE(srgbText.first);
    EXPECT_EQ(srgbText.second.find("ccmData:"), std::string::npos);
    // The summary record is printed with dumps on and gone from the record before the text.
    EXPECT_EQ(bodiesMatching("printHdrTransformMetadataHDR, FrameIdx: .*"), 2u);
    EXPECT_EQ(srgbText.second.find("LuxIndex:"), std::string::npos);
    const auto hlgText = read("T2_rawdump_32x16_ref_hlg_to_srgb_nv21.txt");
    EXPECT_TRUE(hlgText.first);
    EXPECT_NE(hlgText.second.find("\nccmData:2.000000 ,0.000000 ,0.000000 ,0.000000 ,2.000000 ,0.000000 ,0.000000 ,0.000000 "
                                  ",2.000000 \nhlgGammaTableLength:"),
              std::string::npos)
        << hlgText.second.substr(0, 600);
    std::filesystem::remove_all(folder);
}

TEST_F(ReferencePath, ASecondSrgbInRunInitialisesAgainAndReplacesItsTables) {
    Request r(16, 8);
    r.param("ultra_hdr_enable", "true");
    r.param("hdr_trans_srgb_in", "true");
    ASSERT_EQ(hdrTransformRefProcess(&r.pd()), 0);
    const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    r.param("hdr_trans_srgb_in", "true");
    ASSERT_EQ(hdrTransformRefProcess(&r.pd()), 0);
    EXPECT_EQ(quickCount("init word0"), 2u);
    EXPECT_EQ(quickCount("release hdrTransformFlag"), 1u) << "the first handle, before the second init";
    EXPECT_EQ(standin_handle_count(kQuick), 1);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, held) << "earlier tables released";
    // An HLG-in run releases the handle.
    r.output();
    DIZMemTrace::HardwareBuff::release(r.pd().dizInputBuff[0].imageBuffer, "test", __LINE__);
    r.pd().dizInputBuff[0].imageBuffer = patternP010(16, 8);
    ASSERT_EQ(hdrTransformRefProcess(&r.pd()), 0);
    EXPECT_EQ(standin_handle_count(kQuick), 0);
}

TEST_F(ReferencePath, TwoHostThreadsCommitAtOnce) {
    Request a(16, 8), b(16, 8);
    for (Request* r : {&a, &b}) {
        r->param("ultra_hdr_enable", "true");
        r->param("hdr_trans_srgb_in", "true");
    }
    int ra = -9, rb = -9;
    std::thread ta([&] { ra = hdrTransformRefProcess(&a.pd()); });
    std::thread tb([&] { rb = hdrTransformRefProcess(&b.pd()); });
    ta.join();
    tb.join();
    EXPECT_EQ(ra, 0);
    EXPECT_EQ(rb, 0);
    EXPECT_EQ(quickCount("init word0"), 2u);
    EXPECT_EQ(standin_handle_count(kQuick), 1);
    // Each request's HLG-in run releases its tables; the first releases the one handle, so the
    // second finds none and fails.
    for (Request* r : {&a, &b}) {
        r->output();
        DIZMemTrace::HardwareBuff::release(r->pd().dizInputBuff[0].imageBuffer, "test", __LINE__);
        r->pd().dizInputBuff[0].imageBuffer = patternP010(16, 8);
    }
    EXPECT_EQ(hdrTransformRefProcess(&a.pd()), 0);
    EXPECT_NE(hdrTransformRefProcess(&b.pd()), 0);
    EXPECT_EQ(b.pd().pParamsHolder->getValue("refHdrTransformHLGGamma"), "0");
}

// The reference path on its worker beside a capture stage on a host thread (both read and write the
// sensor name).
TEST_F(ReferencePath, RunsBesideACaptureStage) {
    Request ref(16, 8), src(16, 8);
    ref.param("ultra_hdr_enable", "true");
    ref.param("hdr_trans_srgb_in", "true");
    src.source();
    ASSERT_EQ(hdrTransformRegister(&src.pd()), 0);
    int a = -9, b = -9;
    std::thread capture([&] {
        src.processType(72);
        a = hdrTransformProcess(&src.pd());
    });
    b = hdrTransformRefProcess(&ref.pd());
    capture.join();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(hdrtrans::sensorName(), hdrtest::kSensor);
    ref.output();
    DIZMemTrace::HardwareBuff::release(ref.pd().dizInputBuff[0].imageBuffer, "test", __LINE__);
    ref.pd().dizInputBuff[0].imageBuffer = patternP010(16, 8);
    // A release that fails after the HLG-in run is only logged.
    root.writeControl(kQuick, R"({"status": {"releaseHandle": 7}})");
    EXPECT_EQ(hdrTransformRefProcess(&ref.pd()), 0);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "ref hdrTransform uninit failed, ret 7"), 1u);
    root.removeControl(kQuick);
    EXPECT_EQ(standin_handles_release(kQuick), 1) << "the refused handle";
}

// The fixed fields of the input record in both directions, the lines that show it and the
// output record before the call, and the output buffer's usage.
TEST_F(ReferencePath, InputRecordOfBothDirections) {
    Request srgb(48, 16), hlg(48, 16);
    hlg.output();
    for (Request* r : {&srgb, &hlg}) r->param("ultra_hdr_enable", "true");
    srgb.param("picture_title", "T7");
    hlg.param("picture_title", std::string(300, 'b'));  // cut at 255 characters
    srgb.param("hdr_trans_srgb_in", "true");
    srgb.param("sunsetStatus", "2");
    srgb.publishRampTables();  // the capture stages' tables: not a source here
    ASSERT_EQ(hdrTransformRefProcess(&srgb.pd()), 0);
    // The init record is filled again from the run's request before the library starts.
    EXPECT_EQ(journalField("init ", "tmcModeFlag", 0, kQuick), "2") << quickJournal();
    EXPECT_EQ(journalField("init ", "GammaEnable", 0, kQuick), "1");
    EXPECT_EQ(GetPresetGammaFP32::journal().size(), 2u);
    DizHostBufferLayout layout;
    ASSERT_TRUE(DizHostBuffers::layout(srgb.pd().dizInputBuff[0].imageBuffer, &layout));
    EXPECT_EQ(layout.usage, 0x20003u);
    EXPECT_EQ(bodiesMatching("inputParams: tmcModeFlag 2, renderMode 0 APIType 0, transTypeFlag: 1, inputNativeHandle "
                             "0x[0-9a-f]+, GammaEnable 1, LutEnable 0, SharpenEnable 0, lightUpEnable 0, "
                             "HDRTransformFlag: 0, Metadatas\\[0\\]: 0x[0-9a-f]+"),
              1u);
    EXPECT_EQ(bodiesMatching("before process, outputParams: hlgDstGammaTable 0x[0-9a-f]+, srgbDstGammaTable "
                             "0x[0-9a-f]+, aitmGTMCurve 0x[0-9a-f]+, outputNativeHandle 0x[0-9a-f]+"),
              1u);
    EXPECT_EQ(bodiesMatching("algo: HDRTransform numPlane .* image_info\\(48 16 .*"), 1u) << "the input image";
    passTables(srgb, hlg);
    ASSERT_EQ(hdrTransformRefProcess(&hlg.pd()), 0);
    struct Field {
        const char* key;
        const char* srgb;
        const char* hlg;
    } fields[] = {
        {"renderMode", "0", "0"}, {"APIType", "0", "0"},       {"transTypeFlag", "1", "0"}, {"FrameNum", "1", "1"},
        {"tmcModeFlag", "2", "0"}, {"lengths", "257,257", "257,257"}, {"kernelSize", "3", "3"},
        {"sigma", "3", "3"},      {"size", "48x16", "48x16"}, {"scale", "2", "2"},         {"lightUpEnable", "0", "0"},
        {"HDRTransformFlag", "0", "0"},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(journalField("process ", f.key, 0, kQuick), f.srgb) << f.key;
        EXPECT_EQ(journalField("process ", f.key, 1, kQuick), f.hlg) << f.key;
    }
    EXPECT_EQ(journalField("process ", "timeStamp", 0, kQuick), "T7");
    EXPECT_EQ(journalField("process ", "timeStamp", 1, kQuick), std::string(255, 'b'));
    // Unregister after the HLG-in run has no handle to release.
    logs.take();
    EXPECT_EQ(hdrTransformRefUnregister(nullptr), 0);
    EXPECT_EQ(bodiesAt(logs.take(), "ERROR").size(), 0u);
}

// Register fills the init record and ends with "X"; a second register stops at the instance it finds.
TEST_F(ReferencePath, RegisterLogsItsEnd) {
    EXPECT_EQ(hdrTransformRefUnregister(nullptr), 0);
    logs.take();
    ASSERT_EQ(hdrTransformRefRegister(&probe.pd()), 0);
    ASSERT_EQ(hdrTransformRefRegister(&probe.pd()), 0);
    std::vector<std::string> ends;
    for (const LogLine& l : logs.take()) {
        const std::optional<std::string> b = messageAt(l.text, "INFO");
        if (b && l.text.find("[ ALGO_HDR_TRANSFORM ]") != std::string::npos &&
            (*b == "doHdrTransformRefRegister E" || *b == "X" || *b == "pHDRTransformRef is not null!" ||
             b->rfind("X, initParam", 0) == 0))
            ends.push_back(*b);
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"doHdrTransformRefRegister E",
                                              "X, initParam tmcModeFlag: 0, GammaEnable: 1, LutEnable: 0 SharpenEnable: 0",
                                              "X", "doHdrTransformRefRegister E", "pHDRTransformRef is not null!"}));
}

// The destination tables and the tone curve reach the library zero-filled, also from an allocator
// that hands out dirty blocks; the gain-mask buffer has the usage of the run's buffers.
TEST_F(ReferencePath, OutputBlocksReachTheLibraryZeroFilled) {
    DIZMemTrace::fillNativeAllocations(0xA5);
    Request srgb(32, 16), hlg(32, 16);
    hlg.output();
    for (Request* r : {&srgb, &hlg}) r->param("ultra_hdr_enable", "true");
    srgb.param("hdr_trans_srgb_in", "true");
    ASSERT_EQ(hdrTransformRefProcess(&srgb.pd()), 0);
    passTables(srgb, hlg);
    ASSERT_EQ(hdrTransformRefProcess(&hlg.pd()), 0);
    DIZMemTrace::fillNativeAllocations(-1);
    for (size_t n : {0u, 1u}) {
        EXPECT_EQ(journalField("output ", "curveIn", n, kQuick), "zero") << n;
        EXPECT_EQ(journalField("output ", "dstIn", n, kQuick), "zero,zero") << n;
    }
    EXPECT_EQ(journalField("output ", "maskUsage", 1, kQuick), "0x20003") << "the HLG-in run's gain mask";
    EXPECT_EQ(journalField("output ", "maskLockKey", 1, kQuick), "''") << "locked with one empty entry";
}

TEST_F(ReferencePath, FailuresKeepTheFrame) {
    EXPECT_EQ(hdrTransformRefProcess(nullptr), 22);
    Request bare(16, 8);
    bare.param("ultra_hdr_enable", "true");
    camera_metadata* meta = bare.pd().logicMeta[0];
    bare.pd().logicMeta[0] = nullptr;
    EXPECT_EQ(hdrTransformRefProcess(&bare.pd()), -1);
    bare.pd().logicMeta[0] = meta;
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "metaAddr is Null!!"), 1u);
    Request r(16, 8);
    void* frame = r.pd().dizInputBuff[0].imageBuffer;
    r.param("hdr_trans_srgb_in", "true");
    EXPECT_EQ(hdrTransformRefProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("input buffer is not P010,return error!"));
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, frame);
    EXPECT_EQ(r.pd().pParamsHolder->getValue("hdr_trans_srgb_in"), "true");
    // The handle that run made is released with the object.
    EXPECT_EQ(standin_handle_count(kQuick), 1);
    logs.take();
    EXPECT_EQ(hdrTransformRefUnregister(nullptr), 0);
    EXPECT_EQ(standin_handle_count(kQuick), 0);
    {
        const std::vector<LogLine> all = logs.take();
        EXPECT_EQ(linesAt(all, "INFO", "doHdrTransformRefUnregister E"), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "doHdrTransformRefUnregister X"), 1u);
    }
    EXPECT_EQ(hdrTransformRefProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("pHDRTransformRef is null!"));
}

// Failed allocations of a run: -1 before the library call, the frame and "hdr_trans_srgb_in" kept,
// every buffer and block of the run released (the fixture's balance).
TEST_F(ReferencePath, LateFailuresReleaseWhatTheRunMade) {
    struct Case {
        const char* name;
        int nth;  // the run's allocation of the kind that fails (native: 1 summary, 2 a destination
                  // table; buffers: 1 output, 2 gain mask)
        DIZMemTrace::Kind kind;
        const char* message;  // nullptr: none
        size_t newSize = 0;   // instead, the newSizeNth operator new of that size fails
        int newSizeNth = 1;
        bool colourMatrix = false;  // "filter_enable" and "blacksoft_enable" false
    } cases[] = {
        {"summary record", 1, DIZMemTrace::Kind::Native, nullptr},
        {"output buffer", 1, DIZMemTrace::Kind::HardwareBuff, "prepare output error, bufferPlanes: "},
        {"gain-mask buffer", 2, DIZMemTrace::Kind::HardwareBuff, "gainmaskBuffer alloc failed!"},
        {"destination table", 2, DIZMemTrace::Kind::Native, nullptr},
        {"input image", 0, DIZMemTrace::Kind::Any, "inputImages DIZ_NEW failed!", sizeof(DIZAlgoBase_V2::Image)},
        {"gain-mask image", 0, DIZMemTrace::Kind::Any, "outputParams.grayImage allocate failed!",
         sizeof(DIZAlgoBase_V2::Image), 2},
        {"colour matrix", 0, DIZMemTrace::Kind::Any, "allocate ccmData failed!", 9 * sizeof(float), 1, true},
        {"gamma table", 0, DIZMemTrace::Kind::Any, "allocate hlgGammaTable or srgbGammaTable failed!",
         257 * sizeof(int32_t)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.newSize != 0 && !newFaultsAvailable()) continue;
        Request r(32, 16);
        r.output();
        r.param("ultra_hdr_enable", "true");
        r.param("hdr_trans_srgb_in", "false");
        if (c.colourMatrix) {
            r.param("filter_enable", "false");
            r.param("blacksoft_enable", "false");
        }
        void* frame = r.pd().dizInputBuff[0].imageBuffer;
        DIZMemTrace::failNthAllocation(c.nth, c.kind);
        if (c.newSize != 0) failNewOfSize(c.newSize, c.newSizeNth);
        EXPECT_EQ(hdrTransformRefProcess(&r.pd()), -1);
        DIZMemTrace::clearFaults();
        clearNewFault();
        if (c.message != nullptr) EXPECT_TRUE(logged(c.message));
        EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, frame);
        EXPECT_EQ(journalField("process ", "FrameNum", 0, kQuick), "") << "no library call";
    }
}

// A failed library init destroys the reference instance: -1, and the next run finds none.
TEST_F(ReferencePath, AFailedInitLeavesNoInstance) {
    root.writeControl(kQuick, R"({"fail_init": -3})");
    Request r(16, 8);
    r.param("ultra_hdr_enable", "true");
    r.param("hdr_trans_srgb_in", "true");
    EXPECT_EQ(hdrTransformRefProcess(&r.pd()), -1);
    root.removeControl(kQuick);
    EXPECT_TRUE(logged("initAlgo failed! pHandler: "));
    EXPECT_EQ(pHDRTransformRef, nullptr);
    EXPECT_EQ(hdrTransformRefProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("pHDRTransformRef is null!"));
    if (!newFaultsAvailable()) return;
    failNewOfSize(sizeof(VimoHdrTransform));
    EXPECT_EQ(hdrTransformRefRegister(&r.pd()), -1);
    clearNewFault();
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "construct pHDRTransformRef failed!"), 1u);
    EXPECT_EQ(pHDRTransformRef, nullptr);
}

TEST(RefPool, RunsOnItsNamedWorkerInCommitOrder) {
    DIZThreadPoolA& pool = hdrtrans::referencePool();
    auto name = [] {
        char n[16] = {};
        prctl(PR_GET_NAME, n, 0, 0, 0);
        return std::string(n);
    };
    EXPECT_EQ(pool.commit(name).get(), "RefHdrTransform");
    std::vector<int> order;
    std::vector<std::future<void>> done;
    for (int i = 0; i < 5; ++i) done.push_back(pool.commit([&order, i] { order.push_back(i); }));
    for (auto& f : done) f.get();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A child forked from the process exits through the pool's destructor without waiting for a
// worker that only the parent has.
TEST(RefPool, AForkedChildExits) {
    ASSERT_EQ(hdrtrans::referencePool().commit([] { return 3; }).get(), 3);
    // Exited at all (the leak checker of the sanitizer trees may report the parent's worker and
    // change the code): a hang would fail the test by its time-out.
    EXPECT_EXIT(std::exit(0), [](int status) { return WIFEXITED(status); }, "");
}

TEST(RefPool, WithoutWorkersTasksRunOnTheCaller) {
    DIZThreadPoolA pool(0, false, "inline");
    const std::thread::id caller = std::this_thread::get_id();
    std::future<std::thread::id> f = pool.commit([] { return std::this_thread::get_id(); });
    ASSERT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(f.get(), caller);
}

int throwing(AlgoProcessData*) { throw std::runtime_error("boom"); }
int answer(AlgoProcessData*) { return 7; }

TEST(RefPool, AThrowingTaskOrAStoppedPoolGivesMinusOne) {
    DIZThreadPoolA live(1, false, "live");
    EXPECT_EQ(hdrtrans::awaitTask(live, throwing, nullptr), -1);
    EXPECT_EQ(hdrtrans::awaitTask(live, answer, nullptr), 7);

    auto* pool = new DIZThreadPoolA(1, false, "stopping");
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<bool> ran{false};
    std::future<void> blocker = pool->commit([&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
        ran = true;
    });
    std::thread destroyer([pool] { delete pool; });
    while (pool->running()) std::this_thread::yield();
    // Destruction has begun: nothing more is taken.
    EXPECT_EQ(hdrtrans::awaitTask(*pool, answer, nullptr), -1);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    destroyer.join();
    EXPECT_TRUE(ran) << "a task queued before destruction still runs";
}

TEST(RefPool, AutoGrowStopsAtEightWorkers) {
#if defined(__SANITIZE_THREAD__) || (defined(__has_feature) && __has_feature(thread_sanitizer))
    // Eight workers end tasks whose shared states the main thread still reads; the reference
    // counts live in the uninstrumented C++ runtime, so the sanitizer cannot see who frees last.
    GTEST_SKIP() << "shared-state release not visible to the thread sanitizer";
#endif
    DIZThreadPoolA pool(1, true, "grow");
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    int running = 0;
    std::vector<std::future<void>> tasks;
    auto commit = [&] {
        tasks.push_back(pool.commit([&] {
            std::unique_lock<std::mutex> lock(m);
            ++running;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        }));
    };
    // One blocking task at a time, each running before the next commit: every commit finds no
    // idle worker and starts one, up to the eighth.
    for (int i = 0; i < 8; ++i) {
        commit();
        std::unique_lock<std::mutex> lock(m);
        EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return running == i + 1; })) << i;
    }
    for (int i = 0; i < 12; ++i) commit();
    EXPECT_EQ(pool.startedThreads(), 8u);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    for (auto& f : tasks) f.get();
    EXPECT_LE(pool.startedThreads(), DIZThreadPoolA::kMaxThreads);
    // Asked for more at once, a pool still starts no more than eight.
    DIZThreadPoolA many(1, false, "many");
    many.addThread(10);
    EXPECT_EQ(many.startedThreads(), 8u);
}

}  // namespace
}  // namespace hdrtranstest
