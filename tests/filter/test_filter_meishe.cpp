// Meishe colour filter: the effect record and image views each set-up hands the stand-in and the
// pixels it gives, 8-bit, through the NV21 copy and ultra-HDR; grain looks per caller type; the
// kept unfiltered copy and the look record of the request; refusals, library failures,
// ownership of cores and effects.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "FilterFixture.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/DIZFilterEffectInfo.h"
#include "filter/meishe/VimoFilterMeishe.h"
#include "standin_msfilter.h"

namespace {

using namespace android;

constexpr const char* kMs = "libmsnativefilter";
constexpr const char* kMsFile = "libmsnativefilter.so";
constexpr const char* kDir = "/odm/etc/camera/meishe_lut/";

// Android data space of BT.709, limited range: colour code 2.
constexpr int kBt709Limited = (1 << 16) | (2 << 27);

// Runs the filter on the request itself: the picture is rendered back into frame 0, so a test that
// needs the untouched ramp again calls fresh(). Caller type 0 is the capture and 1 the reference;
// each has a render core and an effect of its own, while the loaded library is shared in
// gMsEffectFilterAlgoWrapper.
class MeisheTest : public filtertest::FilterTest {
protected:
    void SetUp() override {
        FilterTest::SetUp();
        request->filterEffectInfo = &info;
    }
    void TearDown() override {
        // Both types are released before the checks, since the library is closed only with the
        // last one. Calling this after a test that unregistered by itself changes nothing.
        doFilterUnregister(nullptr, 0);
        doFilterUnregister(nullptr, 1);
        EXPECT_EQ(gMsEffectFilterAlgoWrapper.handle, nullptr);
        EXPECT_EQ(standin_handle_count(kMs), 0);
        // A fault armed by a test that stopped at a failed ASSERT would otherwise strike an
        // allocation of the teardown or of the next test.
        DIZMemTrace::clearFaults();
        FilterTest::TearDown();
    }
    // Hides the base's fresh() and gives one stride to both planes. The info pointer is set again
    // for the new request, and the P010 formats get their ramp written in 16-bit samples.
    void fresh(uint32_t format = DIZ_FMT_NV21, uint32_t rowStride = 0, uint32_t scanline = 0) {
        FilterTest::fresh(format, rowStride, rowStride, scanline);
        request->filterEffectInfo = &info;
        if (format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC) fillP010();
    }
    void registerBoth() {
        ASSERT_EQ(doFilterRegister(request.get(), 0), 0);
        ASSERT_EQ(doFilterRegister(request.get(), 1), 0);
    }
    // An empty name, a name with a comma and a name starting with "fuji" give the identity map,
    // where 200 stays 200. Other names are read from the staged folder.
    static std::vector<uint8_t> look(const std::string& name) {
        if (name.empty() || name.find(',') != std::string::npos || name.rfind("fuji", 0) == 0) {
            std::vector<uint8_t> id(standin_msfilter::kLookBytes);
            for (int i = 0; i < standin_msfilter::kLookBytes; ++i) id[i] = uint8_t(i);
            return id;
        }
        return lookFile(name.c_str(), "meishe_lut");
    }
    // The luma the stand-in kernel gives the ramp under the record p with the looks named.
    static std::vector<uint8_t> shaded(const MsLutEffectParam& p, const std::string& first, const std::string& second,
                                       float intp, bool intpSet, float roughness = 0.f) {
        // Without a second look the first is used for both, so a blend between them cannot change
        // the result.
        const std::vector<uint8_t> a = look(first), b = look(second.empty() ? first : second);
        standin_msfilter::EffectState e{};
        e.intp = intp;
        e.intpSet = intpSet ? 1 : 0;
        e.roughness = roughness;
        std::vector<uint8_t> out;
        for (uint32_t r = 0; r < kH; ++r)
            for (uint32_t x = 0; x < kW; ++x) {
                const uint8_t v = blurtest::lumaAt(x, r);
                out.push_back(standin_msfilter::shade(v, a[v], b[v], int(x), int(r), kW, kH, p, e));
            }
        return out;
    }
    static std::string journalLine(const char* prefix) {
        for (const std::string& l : standintest::journal(kMs))
            if (l.rfind(prefix, 0) == 0) return l;
        return std::string();
    }
    // Process fills this through request->filterEffectInfo. fresh() sets the pointer but does not
    // clear the values, so a test that runs twice and checks what was recorded must reset it in
    // between.
    FilterEffectInfo info;
};

// The filter's messages, in order, with the measured times and the data address replaced by "#".
std::vector<std::string> filterLines(LogCapture& log) {
    // Keeps only lines with the filter's tag and makes them repeatable: "sepnd time : 12" becomes
    // "sepnd time : #", and the address after "pData = " is cut up to the comma. take() hands over
    // what came since the last take, so a second call sees just the newer lines.
    std::vector<std::string> out;
    const std::regex measured("(sepnd time : )-?[0-9]+|(pData = )[^,]*");
    for (const LogLine& l : log.take()) {
        const std::optional<std::string> m = messageAt(l.text);
        if (m && l.text.find("[ ALGO_FILTER ]") != std::string::npos)
            out.push_back(std::regex_replace(*m, measured, "$1$2#"));
    }
    return out;
}

// One table drives the 8-bit, copied and ultra-HDR routes. The journalled record is compared with
// the expected text first; then the pixels are computed from that same text, so a row needs no
// second description of its settings.
TEST_F(MeisheTest, SetUpsHandTheRecordAndThePixelsFollowTheKernel) {
    struct Case {
        const char* name;
        uint32_t format;
        std::vector<std::pair<const char*, std::string>> params;
        std::string render;  // the render call's journal line
        std::string param;   // the record as journalled
        std::string first, second;
        float intp;
        bool intpCall;
    };
    const std::string inv = std::string(kDir) + "invert.bin";
    // With the vignette off the record still carries its six default values, so they are part of
    // the expected text.
    const std::string noVig = "vignette=0 -0.5 0.5 0.5 0 0 1";
    // The intensity here is a percentage: "50" becomes 0.5. A look pair is split only when a
    // factor comes with it. Both names then get the folder; without a factor the text is one path
    // with the folder in front once, and the pixels follow the first look. P010 is rendered from
    // an NV21 copy, hence the layout 1 in its call; with ultra HDR on, it goes to the HDR entry
    // instead.
    const Case cases[] = {
        {"NV21 look", DIZ_FMT_NV21, {{"filter_type", "invert.bin"}},
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 40, 30, 0)",
         "param lut=1 path=\"" + inv + "\" intensity=1 " + noVig + " grain=0 0.35 promist=0 0", "invert.bin", "", 0.f,
         false},
        {"format 35 with the vignette set and half strength", DIZ_FMT_YCBCR_420_888,
         {{"filter_type", "invert.bin"}, {"filter_withvignette", "1"}, {"filter_intensity", "50"}},
         "MsRender(ptr, ptr, ptr, ptr, 0, 0, 1, ptr, 40, 30, 0)",
         "param lut=1 path=\"" + inv + "\" intensity=0.5 vignette=1 -0.7 0.44 0.83 0.25 -0.74 0.98 grain=0 0.35 promist=0 0",
         "invert.bin", "", 0.f, false},
        {"pro-mist alone, type 7 clamped to 2", DIZ_FMT_NV21, {{"blacksoft_enable", "1"}, {"blacksoft_type", "7"}},
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 40, 30, 0)",
         "param lut=0 path=\"\" intensity=1 " + noVig + " grain=0 0.35 promist=1 2", "", "", 0.f, false},
        {"pro-mist without a type: type 2", DIZ_FMT_NV21, {{"blacksoft_enable", "1"}},
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 40, 30, 0)",
         "param lut=0 path=\"\" intensity=1 " + noVig + " grain=0 0.35 promist=1 2", "", "", 0.f, false},
        {"pro-mist type -3 clamped to 0, BT.709 limited", DIZ_FMT_NV21,
         {{"filter_type", "invert.bin"}, {"blacksoft_enable", "1"}, {"blacksoft_type", "-3"},
          {"input_buffer_dataspace", std::to_string(kBt709Limited)}},
         "MsRender(ptr, ptr, ptr, ptr, 1, 1, 0, ptr, 40, 30, 0)",
         "param lut=1 path=\"" + inv + "\" intensity=1 " + noVig + " grain=0 0.35 promist=1 0", "invert.bin", "", 0.f,
         false},
        {"interpolated pair", DIZ_FMT_NV21,
         {{"filter_type", "invert.bin,DL_C_R3_80.bin"}, {"filter_lut_intp_factor", "0.3"}},
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 40, 30, 0)",
         "param lut=1 path=\"" + inv + "," + kDir + "DL_C_R3_80.bin\" intensity=1 " + noVig + " grain=0 0.35 promist=0 0",
         "invert.bin", "DL_C_R3_80.bin", 0.3f, true},
        {"pair without a factor: one path", DIZ_FMT_NV21, {{"filter_type", "invert.bin,DL_C_R3_80.bin"}},
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 40, 30, 0)",
         "param lut=1 path=\"" + inv + ",DL_C_R3_80.bin\" intensity=1 " + noVig + " grain=0 0.35 promist=0 0",
         "invert.bin", "", 0.f, false},
        {"grain look", DIZ_FMT_NV21, {{"filter_type", "DL_C_R3_80.bin"}, {"filter_grain_amount", "0.5"}},
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 40, 30, 0)",
         "param lut=1 path=\"" + std::string(kDir) + "DL_C_R3_80.bin\" intensity=1 " + noVig + " grain=1 0.5 promist=0 0",
         "DL_C_R3_80.bin", "", 0.f, false},
        {"P010 through the NV21 copy", DIZ_FMT_P010, {{"filter_type", "invert.bin"}},
         "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 40, 30, 0)",
         "param lut=1 path=\"" + inv + "\" intensity=1 " + noVig + " grain=0 0.35 promist=0 0", "invert.bin", "", 0.f,
         false},
        {"ultra HDR P010", DIZ_FMT_P010_QC, {{"filter_type", "invert.bin"}, {"ultra_hdr_enable", "1"}},
         "MsRenderHDRHostBuffer(ptr, ptr, ptr, 1, ptr, ptr, ptr, 0)",
         "param lut=1 path=\"" + inv + "\" intensity=1 " + noVig + " grain=0 0.35 promist=0 0", "invert.bin", "", 0.f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame for each case, because the filter writes over its input; without it the
        // second case would start from an already inverted ramp.
        fresh(c.format);
        for (const auto& kv : c.params) param(kv.first, kv.second);
        registerBoth();
        standin_journal_clear(kMs);
        // Counted after the frame exists, so that the 8-bit copy made for P010 shows up as a leak
        // if process does not release it.
        const size_t hw = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(doFilterProcess(request.get(), 1), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hw);
        {
            // The set-up's lines from the request's own values and the path the record holds.
            auto given = [&](const char* key, const char* otherwise) {
                for (const auto& kv : c.params)
                    if (std::string(kv.first) == key) return kv.second;
                return std::string(otherwise);
            };
            // The path is cut out of the expected record: 6 is the length of path=" with its
            // quote, and the text up to the next quote is what the log must show.
            const size_t at = c.param.find("path=\"") + 6;
            const std::string path = c.param.substr(at, c.param.find('"', at) - at);
            const bool mist = given("blacksoft_enable", "0") != "0";
            char look[256];
            std::snprintf(look, sizeof(look), "filterType is %s, filterWithVignette is %d, filterGrainAmount is %f",
                          given("filter_type", "").c_str(), std::atoi(given("filter_withvignette", "0").c_str()),
                          std::atof(given("filter_grain_amount", "0").c_str()));
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO",
                              "proMistEnable: " + std::to_string(mist ? 1 : 0) + ", filterType is: " +
                                  given("filter_type", "") + ", Path is (" + path + ")"),
                      1u);
            EXPECT_EQ(linesAt(lines, "INFO", look), 1u) << look;
            EXPECT_EQ(linesAt(lines, "INFO", "set MsLutEffectVignetteParam"), given("filter_withvignette", "0") == "1" ? 1u : 0u);
            // The 10-bit flag follows the frame's format, not the call made: P010 through the
            // 8-bit copy is logged as 10bit: 1 as well.
            const std::vector<std::string> setUp = bodiesAt(lines, "INFO", c.format == DIZ_FMT_NV21 || c.format == DIZ_FMT_YCBCR_420_888 ? "10bit: 0, RenderCore: " : "10bit: 1, RenderCore: ");
            ASSERT_EQ(setUp.size(), 1u);
            EXPECT_NE(setUp[0].find(", lutFilePath: " + path + ", vignette: "), std::string::npos) << setUp[0];
            EXPECT_NE(setUp[0].find(", input: 40x30 "), std::string::npos) << setUp[0];
        }
        EXPECT_TRUE(standintest::journalHas(kMs, c.render)) << testing::PrintToString(standintest::journal(kMs));
        EXPECT_EQ(journalLine("param "), c.param);
        // The factor's setter must be called for the interpolated pair and left alone otherwise;
        // it belongs to the effect, apart from the record.
        EXPECT_EQ(standintest::journalHas(kMs, "MsSetLutIntpFactor("), c.intpCall);
        if (c.intpCall) EXPECT_TRUE(standintest::journalHas(kMs, "MsSetLutIntpFactor(ptr, 0.3)"));
        if (c.format == DIZ_FMT_P010_QC)
            EXPECT_EQ(journalLine("hdr "), "hdr 40x30 type=5 words=2,2,0 range=1,0");
        // The expected pixels come from the record as journalled, read back field by field.
        std::string fields = c.param;
        // The path is taken out because sscanf below expects fixed text between the numbers. from
        // + 7 steps over the opening quote to look for the closing one, and the blank after that
        // stays: lut=1 path="x" intensity=1 becomes lut=1 intensity=1.
        const size_t from = fields.find(" path=\""), to = fields.find("\" ", from + 7);
        ASSERT_NE(to, std::string::npos);
        fields.erase(from, to + 1 - from);
        MsLutEffectParam p;
        int lut = 0, vig = 0, grain = 0, mist = 0;
        // 13 values: four switches, the intensity, six vignette values, the grain amount and the
        // pro-mist type. The switches are read as int because sscanf has no conversion for bool.
        ASSERT_EQ(std::sscanf(fields.c_str(),
                              "param lut=%d intensity=%f vignette=%d %f %f %f %f %f %f grain=%d %f promist=%d %d", &lut,
                              &p.lutIntensity, &vig, &p.vignetteAmount, &p.vignetteFeather, &p.vignetteHighlight,
                              &p.vignetteExposure, &p.vignetteRoundness, &p.vignetteSize, &grain, &p.grainAmount, &mist,
                              &p.proMistType),
                  13);
        p.lutEnable = lut != 0;
        p.vignetteEnable = vig != 0;
        p.grainEnable = grain != 0;
        p.proMistEnable = mist != 0;
        const std::vector<uint8_t> want = shaded(p, c.first, c.second, c.intp, c.intpCall);
        // 10-bit results are compared as four times the 8-bit result, on both the copied and the
        // HDR route: a shaded 55 must come back as 220.
        if (c.format == DIZ_FMT_P010 || c.format == DIZ_FMT_P010_QC)
            EXPECT_EQ(p010Luma(), times4(want));
        else
            EXPECT_EQ(planes().y, want);
        EXPECT_FLOAT_EQ(info.scale, 1.0f);
        // Unregistering inside the loop gives the next case a new core and effect, so a blend
        // factor set on one effect cannot carry over.
        doFilterUnregister(request.get(), 0);
        doFilterUnregister(request.get(), 1);
    }
}

TEST_F(MeisheTest, UltraHdrWithoutAP010FrameOrTheEntryRendersNothing) {
    // Two ways to miss the HDR route: the full library with an NV21 frame, and a P010 frame with a
    // library that lacks the HDR entry. Neither may fall back to the ordinary render, and both
    // still return 0.
    for (const char* variant : {"", "msfilter-nohdr"}) {
        SCOPED_TRACE(variant);
        reroot(kMsFile, variant);
        const uint32_t format = variant[0] == '\0' ? DIZ_FMT_NV21 : DIZ_FMT_P010;
        fresh(format);
        // The slot is offered on purpose, so that a null srcImage at the end shows a decision and
        // not a lack of room for the copy.
        request->srcImageSlot = &request->srcImage;
        param("filter_type", "invert.bin");
        param("ultra_hdr_enable", "1");
        // Without the reset, the second round would find hasLook already 1 from the first. The
        // look is recorded although nothing is rendered.
        info = FilterEffectInfo();
        ASSERT_EQ(doFilterRegister(request.get(), 0), 0);
        standin_journal_clear(kMs);
        EXPECT_EQ(doFilterProcess(request.get(), 0), 0);
        // The text is the beginning of both render entries' names, so it rules out the ordinary
        // call and the HDR call together.
        EXPECT_FALSE(standintest::journalHas(kMs, "MsRender"));
        EXPECT_EQ(info.hasLook, 1);
        if (format == DIZ_FMT_NV21) EXPECT_EQ(planes().y, original().y);
        EXPECT_EQ(request->srcImage, nullptr);  // no source copy of an ultra-HDR picture
        doFilterUnregister(request.get(), 0);
    }
}

TEST_F(MeisheTest, GrainLooksPerCallerTypeAndVideoSnapshot) {
    struct Case {
        const char* type;
        int callerType;
        bool snapshot;
        const char* variant;
        std::vector<std::string> calls;  // empty: no grain setter
        const char* grain;               // in the record
        bool colourKey = true;           // "filter_grain_color_enable" 1, else absent
    };
    // Traced for fuji-nc.bin: the capture uses the request's 0.4, 0.2 and 0.1 with amount 0.5, the
    // reference fixed values 0.7, 0.01 and 0.02 with amount 0.07 and no colour call. For
    // fuji_cc.bin the reference calls setters but leaves the grain switch off. A video snapshot,
    // or a library without the boolean setter, gets no grain for fuji-proNegHi.bin.
    const Case cases[] = {
        {"fuji-nc.bin", 0, false, "",
         {"MsSetGrainHighlight(ptr, 0.4)", "MsSetGrainSize(ptr, 0.2)", "MsSetGrainRoughness(ptr, 0.1)",
          "MsSetEffectBooleanValue(ptr, \"Grain Is Colored\", 1)"},
         "grain=1 0.5"},
        {"fuji-nc.bin", 1, false, "",
         {"MsSetGrainHighlight(ptr, 0.7)", "MsSetGrainSize(ptr, 0.01)", "MsSetGrainRoughness(ptr, 0.02)"},
         "grain=1 0.07"},
        {"fuji_cc.bin", 1, false, "", {"MsSetGrainHighlight(ptr, 0.4)", "MsSetGrainSize(ptr, 0.2)"}, "grain=0 0.5"},
        {"fuji_cc.bin", 0, false, "",
         {"MsSetGrainRoughness(ptr, 0.1)", "MsSetEffectBooleanValue(ptr, \"Grain Is Colored\", 0)"}, "grain=1 0.5", false},
        {"fuji-proNegHi.bin", 0, true, "", {}, "grain=0 0.35"},
        {"fuji-proNegHi.bin", 0, false, "msfilter-nobool", {}, "grain=0 0.35"},
        {"DL_A_Pacman.bin", 0, false, "", {}, "grain=0 0.35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " caller " + std::to_string(c.callerType) + " " + c.variant);
        // The library variant has to be in place before register opens it; the unregister at the
        // end of the round closes it, so that the next one can be loaded.
        reroot(kMsFile, c.variant);
        fresh();
        param("filter_type", c.type);
        param("filter_grain_amount", "0.5");
        param("filter_grain_highlight", "0.4");
        param("filter_grain_size", "0.2");
        param("filter_grain_roughness", "0.1");
        // With the key absent the colour setter is still called, with 0, as the fourth row
        // expects.
        if (c.colourKey) param("filter_grain_color_enable", "1");
        param("video_snapshot", c.snapshot ? "1" : "0");
        param("filter_seed", "seed-7");
        ASSERT_EQ(doFilterRegister(request.get(), c.callerType), 0);
        standin_journal_clear(kMs);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(doFilterProcess(request.get(), c.callerType), 0);
        // The grain line names what the setters were given.
        const bool reference = c.callerType == 1 && std::string(c.type) == "fuji-nc.bin";
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "Pacman seed seed-7, current don implement this"),
                  std::string(c.type) == "DL_A_Pacman.bin" ? 1u : 0u);
        EXPECT_EQ(bodiesAt(lines, "INFO", "grain highlight "),
                  c.calls.empty() ? std::vector<std::string>{}
                                  : std::vector<std::string>{reference ? "grain highlight 0.70, size 0.01, roughness 0.02"
                                                                       : "grain highlight 0.40, size 0.20, roughness 0.10"});
        const std::vector<std::string> j = standintest::journal(kMs);
        // The search goes on from where the last call was found, so the order is checked while
        // other calls may lie between. A missing call leaves the index at the end, and the calls
        // after it are then reported too.
        size_t at = 0;
        for (const std::string& call : c.calls) {
            while (at < j.size() && j[at].find(call) == std::string::npos) ++at;
            EXPECT_LT(at, j.size()) << call << "\n" << testing::PrintToString(j);
        }
        if (c.calls.empty()) EXPECT_FALSE(standintest::journalHas(kMs, "MsSetGrain"));
        EXPECT_NE(journalLine("param ").find(c.grain), std::string::npos) << journalLine("param ");
        doFilterUnregister(request.get(), c.callerType);
    }
}

TEST_F(MeisheTest, TheCaptureKeepsOneUnfilteredCopyAndRecordsTheLook) {
    struct Case {
        const char* name;
        int callerType;
        int capMode;
        bool slot;
        bool failAlloc;
        bool copy;
    };
    // The copy needs four things at once: the capture's caller type, a capture mode other than 29
    // or 34, a slot to put it in, and memory. Each later row takes away one of them, and the
    // picture must be filtered in all six.
    const Case cases[] = {
        {"capture", 0, 0, true, false, true},
        {"reference", 1, 0, true, false, false},
        {"capture mode 29", 0, 29, true, false, false},
        {"capture mode 34", 0, 34, true, false, false},
        {"no slot", 0, 0, false, false, false},
        {"copy not allocated: filtered all the same", 0, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        request->capMode = DIZCapMode(c.capMode);
        if (c.slot) request->srcImageSlot = &request->srcImage;
        param("filter_type", "invert.bin");
        registerBoth();
        // Armed after both registers so that the first buffer allocation of process is the one to
        // fail; for NV21 that is the kept copy.
        if (c.failAlloc) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        LogMasksOn masks;
        standintest::KeptLog log;
        EXPECT_EQ(doFilterProcess(request.get(), c.callerType), 0);
        EXPECT_EQ(c.failAlloc, log.has("alloc srcImage failed, skip the source copy"));
        EXPECT_EQ(request->srcImage != nullptr, c.copy);
        MsLutEffectParam p;
        p.lutEnable = true;
        EXPECT_EQ(planes().y, shaded(p, "invert.bin", "", 0.f, false));
        if (c.copy) {
            // The copy is the frame before the look; a second run of the request keeps it.
            void* kept = request->srcImage;
            DizBufferPlanes v;
            ASSERT_EQ(camDizBufferLockPlanes(kept, v, 51, -1), 0);
            // NV21 has one chroma row for two luma rows, so r / 2 visits each twice: luma rows 0
            // and 1 both check chroma row 0. The interleaved pairs fill kW bytes.
            for (uint32_t r = 0; r < kH; ++r) {
                const auto* y = static_cast<const uint8_t*>(v.planes[0].data) + r * v.planes[0].rowStride;
                const auto* vu = static_cast<const uint8_t*>(v.planes[1].data) + (r / 2) * v.planes[1].rowStride;
                for (uint32_t x = 0; x < kW; ++x) {
                    ASSERT_EQ(y[x], blurtest::lumaAt(int(x), int(r)));
                    ASSERT_EQ(vu[x], blurtest::chromaAt(int(x), int(r / 2)));
                }
            }
            camDizBufferUnlock(kept, 0);
            EXPECT_EQ(log.at("INFO", "buffersize: " + std::to_string(v.size)), 1u);
            // By now the frame already carries the look, so copying it again would lose the
            // unfiltered picture. An unchanged pointer shows that the first copy was left in
            // place.
            EXPECT_EQ(doFilterProcess(request.get(), 0), 0);
            EXPECT_EQ(request->srcImage, kept);
        } else {
            EXPECT_EQ(log.at("INFO", "buffersize: ", false), 0u);
        }
        DIZMemTrace::clearFaults();
        doFilterUnregister(request.get(), 0);
        doFilterUnregister(request.get(), 1);
    }
}

// With the dump switch on: the kept copy and the image around the look, each announced.
TEST_F(MeisheTest, DumpsAroundTheLookAreAnnounced) {
    // A 40 x 30 picture with rows of 48 bytes and 32 scanlines. The padding makes the frame's
    // layout differ from that of the kept copy, which is how the file names below are told apart.
    fresh(DIZ_FMT_NV21, 48, 32);  // padded rows; the kept copy has the host's own layout
    request->srcImageSlot = &request->srcImage;
    param("filter_type", "invert.bin");
    ASSERT_EQ(doFilterRegister(request.get(), 0), 0);
    // The dump folder is made in the private root beforehand; the sizes of the written files are
    // read from there at the end.
    std::filesystem::create_directories(root->root() + "/data/vendor/camera_dump/filter");
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.diz.filter.dumpenable", "1");
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(doFilterProcess(request.get(), 0), 0);
    const std::vector<std::string> lines = filterLines(log);
    // Flag and property are put back straight after the run, before the first ASSERT that could
    // leave the test and carry the dump switch into later ones.
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    ASSERT_NE(request->srcImage, nullptr);
    DizBufferPlanes kept;
    // Locked just to learn the layout and size; the values stay in the struct after the unlock.
    ASSERT_EQ(camDizBufferLockPlanes(request->srcImage, kept, 51, -1), 0);
    camDizBufferUnlock(request->srcImage, 0);
    const std::vector<std::string> want = {"buffersize: " + std::to_string(kept.size), "origin image & srcImage dump",
                                           "before filter dump", "after filter dump"};
    // k moves on only when the next wanted line appears, so it reaches 4 if the four come in this
    // order. Lines between them, such as the announced paths, are passed over; the count below
    // then excludes repeats.
    size_t k = 0;
    for (const std::string& l : lines) k += k < want.size() && l == want[k] ? 1 : 0;
    EXPECT_EQ(k, want.size()) << testing::PrintToString(lines);
    for (const std::string& w : want) EXPECT_EQ(std::count(lines.begin(), lines.end(), w), 1) << w;
    // Each dump announced by its path: "<dump path>filter/IMG<time>[_<look>]_<w>x<h>_<stride>x<scanline>_<what>.yuv",
    // the geometry of the frame or of the kept copy.
    void* frame = request->dizInputBuff[0].imageBuffer;
    DizBufferPlanes image;
    ASSERT_EQ(camDizBufferLockPlanes(frame, image, 51, -1), 0);
    camDizBufferUnlock(frame, 0);
    ASSERT_NE(image.planes[0].rowStride, kept.planes[0].rowStride);
    // For a stride of 48 and 32 scanlines this gives "_40x30_48x32_".
    auto geometry = [](const DizBufferPlanes& v) {
        return "_" + std::to_string(v.width) + "x" + std::to_string(v.height) + "_" +
               std::to_string(v.planes[0].rowStride) + "x" + std::to_string(v.planes[0].scanline) + "_";
    };
    const std::string stamp = "IMG[0-9]{8}_[0-9]{6}_[0-9]{3}";
    // The dumps made around the source copy carry no look name; the two around the render do. The
    // dot of the look name is escaped because these strings become part of a regular expression.
    const std::pair<std::string, uint32_t> dumps[] = {{stamp + geometry(image) + "origin_image", image.size},
                                                      {stamp + geometry(kept) + "srcImage", kept.size},
                                                      {stamp + "_invert\\.bin" + geometry(image) + "input", image.size},
                                                      {stamp + "_invert\\.bin" + geometry(image) + "meishe_output", image.size}};
    for (const auto& [name, size] : dumps) {
        const std::regex path("path: (/data/vendor/camera_dump/filter/" + name + "\\.yuv)");
        std::vector<std::string> paths;
        std::smatch m;
        for (const std::string& l : lines)
            if (std::regex_match(l, m, path)) paths.push_back(m[1]);
        // The single match is asserted because paths[0] is used next. The file must hold the whole
        // buffer, padding included, so its size is compared with that of the lock and not with 40
        // x 30 x 3 / 2.
        ASSERT_EQ(paths.size(), 1u) << name;
        EXPECT_EQ(std::filesystem::file_size(root->root() + paths[0]), size) << paths[0];
    }
    doFilterUnregister(request.get(), 0);
}

TEST_F(MeisheTest, TheLookRecordOfTheRequest) {
    // Orientation from the base frame, a long name cut to 99 characters, pro-mist type only when on.
    fresh();
    // Two frames with frame 1 as the base, so its 90 degrees must be recorded and not the 270 that
    // orientation() writes to frame 0.
    request->frameNum = 2;
    request->baseFrameIndex = 1;
    request->logicMeta[1] = allocate_camera_metadata(4, 64);
    const int32_t degrees = 90;
    ASSERT_EQ(0, add_camera_metadata_entry(request->logicMeta[1], ANDROID_JPEG_ORIENTATION, &degrees, 1));
    orientation(270);  // frame 0's is not the one recorded
    const std::string longType(120, 'a');
    param("filter_type", longType);
    param("filter_intensity", "80");
    // A type without "blacksoft_enable": the record must show 0 for it, not 1. The intensity, in
    // contrast, is recorded as the request gives it, 80 and not 0.8.
    param("blacksoft_type", "1");
    registerBoth();
    EXPECT_EQ(doFilterProcess(request.get(), 0), 0);
    EXPECT_FLOAT_EQ(info.scale, 1.0f);
    EXPECT_EQ(info.intensity, 80);
    EXPECT_EQ(info.orientation, 90);
    EXPECT_EQ(info.proMistEnable, 0);
    EXPECT_EQ(info.proMistType, 0);
    EXPECT_EQ(info.hasLook, 1);
    EXPECT_EQ(std::string(info.lookName), longType.substr(0, 99));
    // Pro-mist alone: no look; no base-frame orientation gives 0.
    fresh();
    param("blacksoft_enable", "1");
    param("blacksoft_type", "1");
    // No register is needed after fresh(): cores and effects belong to the caller type and not to
    // the request, so those made above still serve.
    EXPECT_EQ(doFilterProcess(request.get(), 0), 0);
    EXPECT_EQ(info.orientation, 0);
    EXPECT_EQ(info.proMistEnable, 1);
    EXPECT_EQ(info.proMistType, 1);
    EXPECT_EQ(info.hasLook, 0);
    EXPECT_STREQ(info.lookName, "");
    EXPECT_EQ(getOrientation(nullptr), 0);
}

TEST_F(MeisheTest, RefusalsLeaveTheFrameAndCallNothing) {
    struct Case {
        const char* name;
        const char* type;
        uint32_t format;
        bool registered;
        bool failCopy;
        int status;
        const char* line;
    };
    // The statuses differ by reason: an empty type with no pro-mist means there is nothing to do
    // and gives 0, an unsupported format gives 22, and the other rows give -1. In each row the
    // library must not be called and no look may be recorded.
    const Case cases[] = {
        {"empty type, no pro-mist", "", DIZ_FMT_NV21, true, false, 0, "filterType is empty, skip filter"},
        {"type with a folder", "../meishe_lut/invert.bin", DIZ_FMT_NV21, true, false, -1, "is not a file name, skip filter"},
        {"unsupported format", "invert.bin", DIZ_FMT_RAW16, true, false, 22, "inputbuffer format:32 not support"},
        {"not registered", "invert.bin", DIZ_FMT_NV21, false, false, -1, "no render core for callerType 0"},
        {"no 8-bit copy", "invert.bin", DIZ_FMT_P010, true, true, -1, "convertImageAddr is null"},
        {"no input buffer", "invert.bin", 0, true, false, -1, "no input buffer"},  // format 0: slot emptied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RAW16 and the missing buffer start from an ordinary NV21 request, whose buffer is then
        // exchanged or taken away.
        fresh(c.format == DIZ_FMT_RAW16 || c.format == 0 ? DIZ_FMT_NV21 : c.format);
        if (c.format == DIZ_FMT_RAW16 || c.format == 0) {
            // A reference to the slot, so that both the null and the newly allocated buffer reach
            // the request. The old buffer is released first; overwriting the pointer would lose
            // it.
            void*& slot = request->dizInputBuff[0].imageBuffer;
            DIZMemTrace::HardwareBuff::release(slot);
            slot = nullptr;
            if (c.format != 0) ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, c.format, &slot, 0x20003), 0);
        }
        request->srcImageSlot = &request->srcImage;
        param("filter_type", c.type);
        if (c.registered) ASSERT_EQ(doFilterRegister(request.get(), 0), 0);
        // Armed after the frame and the register have made their allocations. The next buffer
        // asked for is then the 8-bit copy of the P010 frame, and without it nothing may be
        // rendered.
        if (c.failCopy) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        standin_journal_clear(kMs);
        standintest::KeptLog log;
        EXPECT_EQ(doFilterProcess(request.get(), 0), c.status);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_EQ(standin_journal_count(kMs), 0u) << testing::PrintToString(standintest::journal(kMs));
        // Pixels are compared where the frame still has a ramp to compare with; the RAW16 buffer
        // is new, and format 0 has no buffer at all.
        if (c.format == DIZ_FMT_NV21) EXPECT_EQ(planes().y, original().y);
        if (c.format == DIZ_FMT_P010) EXPECT_EQ(p010Luma(), times4(original().y));
        EXPECT_EQ(info.hasLook, 0);
        DIZMemTrace::clearFaults();
        doFilterUnregister(request.get(), 0);
    }
}

TEST_F(MeisheTest, LibraryFailuresAtRegister) {
    struct Case {
        const char* variant;  // null: no library
        int status;
        const char* line;
    };
    // The last three entries are optional: without them register logs a line and still returns 0.
    // A missing one of the others, or no library, makes it fail.
    const Case cases[] = {
        {nullptr, -1, "loadMsEffectLib failed."},
        {"msfilter-nocore", -1, "dlsym MsCreateRenderCore failed."},
        {"msfilter-nodestroyeffect", -1, "dlsym MsDestoryEffect failed."},
        {"msfilter-noeffect", -1, "dlsym MsCreateLutEffect failed."},
        {"msfilter-nodestroycore", -1, "dlsym MsDestroyRenderCore failed."},
        {"msfilter-norender", -1, "dlsym MsRender failed."},
        {"msfilter-nohighlight", -1, "dlsym MsSetGrainHighlight failed."},
        {"msfilter-nosize", -1, "dlsym MsSetGrainSize failed."},
        {"msfilter-noroughness", -1, "dlsym MsSetGrainRoughness failed."},
        {"msfilter-nohdr", 0, "dlsym MsRenderHDRHostBuffer failed."},
        {"msfilter-nointp", 0, "dlsym MsSetLutIntpFactor failed."},
        {"msfilter-nobool", 0, "dlsym MsSetEffectBooleanValue failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant != nullptr ? c.variant : "no library");
        reroot(kMsFile, c.variant);
        standintest::KeptLog log;
        // The journal is not cleared here, so closes are counted as a difference. One is expected
        // when the library was opened and then refused; none when there was nothing to open, or
        // when only an optional entry is missing and the library stays in use.
        const size_t closes = standintest::journalCount(kMs, "dlclose");
        EXPECT_EQ(doFilterRegister(request.get(), 0), c.status);
        EXPECT_TRUE(log.has(c.line));
        // A half-bound library is closed again.
        EXPECT_EQ(standintest::journalCount(kMs, "dlclose") - closes, c.variant != nullptr && c.status != 0 ? 1u : 0u);
        // A failed load keeps nothing bound, so the next register starts afresh.
        EXPECT_EQ(gMsEffectFilterAlgoWrapper.handle != nullptr, c.status == 0);
        EXPECT_EQ(gMsEffectFilterAlgoWrapper.render != nullptr, c.status == 0);
        // After a failed register this has nothing to release; after a good one it closes the
        // library, so that the next variant is really loaded.
        doFilterUnregister(request.get(), 0);
    }
    // The full library after a half-bound one.
    reroot(kMsFile, "");
    // This run shows that an earlier failed load left nothing behind: the full library binds anew
    // and the ramp changes.
    param("filter_type", "invert.bin");
    ASSERT_EQ(doFilterRegister(request.get(), 0), 0);
    EXPECT_EQ(doFilterProcess(request.get(), 0), 0);
    EXPECT_NE(planes().y, original().y);
    doFilterUnregister(request.get(), 0);
    // Failed creates: -1; the other of the two is kept; process calls nothing without both.
    struct Create {
        const char* control;
        const char* line;
    };
    for (const Create& k : {Create{R"({"status": {"MsCreateRenderCore": 0}})", "CreateRenderCore failed."},
                            Create{R"({"status": {"MsCreateLutEffect": 0}})", "CreateLutEffect failed."}}) {
        SCOPED_TRACE(k.line);
        fresh();
        param("filter_type", "invert.bin");
        root->writeControl(kMs, k.control);
        standintest::KeptLog log;
        EXPECT_EQ(doFilterRegister(request.get(), 0), -1);
        EXPECT_TRUE(log.has(k.line));
        // One handle: the core or the effect, whichever the control file did not fail. It remains
        // until unregister, although process refuses to work with half a pair.
        EXPECT_EQ(standin_handle_count(kMs), 1);
        standin_journal_clear(kMs);
        EXPECT_EQ(doFilterProcess(request.get(), 0), -1);
        EXPECT_EQ(standin_journal_count(kMs), 0u);
        doFilterUnregister(request.get(), 0);
        // Puts the control back to empty so that the next creates succeed; otherwise the failure
        // of the first round would join that of the second.
        root->writeControl(kMs, "{}");
    }
}

TEST_F(MeisheTest, CoresAndEffectsOfBothCallerTypesAndTheLibraryLife) {
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(doFilterRegister(request.get(), 0), 0);
    // The first register loads the library and reads the tuning (absent here).
    EXPECT_EQ(filterLines(log), (std::vector<std::string>{
                                    "callerType: 0, [0 is capture, 1 is ref]",
                                    "loadMsEffectLib sepnd time : #",
                                    "tag: com.tavro.diz.params.filter, pData = #, count = 0",
                                    "get filter json pProcData com.tavro.diz.params.filter failed, use default pProcData",
                                    "parser json sepnd time : #",
                                    "mMsCreateRenderCore sepnd time : #",
                                    "mMsCreateLutEffect sepnd time : #",
                                    "callerType: 0 --->end",
                                }));
    // A caller type has two handles, core and effect. Registering type 0 again must leave 2 and
    // not 4; type 1 then brings the count to 4.
    ASSERT_EQ(doFilterRegister(request.get(), 0), 0);  // the first pair is destroyed, not lost
    EXPECT_EQ(standin_handle_count(kMs), 2);
    ASSERT_EQ(doFilterRegister(request.get(), 1), 0);
    EXPECT_EQ(standin_handle_count(kMs), 4);
    // The lines about loading the library and reading the tuning are missing from this list: both
    // belong to the first register alone, while cores and effects are created each time.
    EXPECT_EQ(filterLines(log), (std::vector<std::string>{
                                    "callerType: 0, [0 is capture, 1 is ref]",
                                    "mMsCreateRenderCore sepnd time : #",
                                    "mMsCreateLutEffect sepnd time : #",
                                    "callerType: 0 --->end",
                                    "callerType: 1, [0 is capture, 1 is ref]",
                                    "mMsCreateRenderCore sepnd time : #",
                                    "mMsCreateLutEffect sepnd time : #",
                                    "callerType: 1 --->end",
                                }))
        << "loaded once";
    // Releasing one type must not take the library from the other: type 0 is refused from here on,
    // type 1 still renders, and only its own unregister closes the library.
    EXPECT_EQ(doFilterUnregister(request.get(), 0), 0);
    EXPECT_NE(gMsEffectFilterAlgoWrapper.handle, nullptr);  // the reference pair still holds it
    param("filter_type", "invert.bin");
    EXPECT_EQ(doFilterProcess(request.get(), 0), -1);
    EXPECT_EQ(doFilterProcess(request.get(), 1), 0);
    EXPECT_EQ(doFilterUnregister(request.get(), 1), 0);
    EXPECT_EQ(gMsEffectFilterAlgoWrapper.handle, nullptr);
    EXPECT_EQ(standin_handle_count(kMs), 0);
    // The exported entries carry their caller types.
    ASSERT_EQ(filterRefRegisterMeishe(request.get()), 0);
    // Process for the type that was not registered returns -1, so an entry passing on the wrong
    // caller type would show here. The same is then done the other way round.
    EXPECT_EQ(filterProcessMeishe(request.get()), -1);
    EXPECT_EQ(filterRefProcessMeishe(request.get()), 0);
    EXPECT_EQ(filterRefUnregisterMeishe(request.get()), 0);
    EXPECT_EQ(gMsEffectFilterAlgoWrapper.handle, nullptr);
    ASSERT_EQ(filterRegisterMeishe(request.get()), 0);
    EXPECT_EQ(filterRefProcessMeishe(request.get()), -1);
    EXPECT_EQ(filterProcessMeishe(request.get()), 0);
    EXPECT_EQ(filterUnregisterMeishe(request.get()), 0);
    EXPECT_EQ(gMsEffectFilterAlgoWrapper.handle, nullptr);
}

// Both caller types at once with get-info beside them (the tsan tree checks the sharing).
TEST_F(MeisheTest, BothCallerTypesInParallelWithGetInfo) {
    param("filter_type", "invert.bin");
    // Both types are registered before the threads start, so loading and creating do not run in
    // parallel; what is tested is process beside process and get-info.
    registerBoth();
    // Made after "filter_type" is set, because the parameters are cloned at this point. Each
    // thread has its own request and frame, so the filter's own state is what the threads share.
    auto second = secondRequest();
    std::thread ref([&] {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(doFilterProcess(second.get(), 1), 0);
    });
    std::thread infoThread([&] {
        AlgoInfoData d{};
        for (int i = 0; i < 50; ++i) filterGetInfoFuncMeishe(&d);
        EXPECT_EQ(d.processTimeEstimate, 20);  // the Meishe estimate only moves toward processTime
    });
    for (int i = 0; i < 4; ++i) EXPECT_EQ(doFilterProcess(request.get(), 0), 0);
    // Both threads are joined before the frame is read and before the second request, which one of
    // them uses, is released.
    ref.join();
    infoThread.join();
    // The look is applied in place four times, and an even number of inversions gives the ramp
    // back. With an odd number of runs this comparison would have to change.
    EXPECT_EQ(planes().y, original().y);  // four inversions
    second.reset();
}

}  // namespace
