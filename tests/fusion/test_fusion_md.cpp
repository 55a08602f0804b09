// The dual-camera multi-frame denoise of the auxiliary burst on the stand-in Visidon dual-camera
// library: the frame the library picks takes the denoised image (up to the smaller of the two
// buffers), the set-up and process records, the ISO rows (built in, JSON, debug property), and the
// failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DirFiles.h"
#include "FusionTestSupport.h"
#include "dizandroid/PropertyTable.h"
#include "fusion/qcom/md/VimoFusionMultiframeDenoise.h"
#include "system/camera_metadata.h"

namespace {

using android::AlgoProcessData;
using android::DateTime;
using blurlesstest::Pixels;
using namespace android::fusion;
using namespace fusiontest;

constexpr const char* kLib = "libVDDualCameraBlurlessAPI";
constexpr const char* kFile = "libVDDualCameraBlurlessAPI.so";

// Rounded mean of frames [from, from + n).
Pixels meanOf(const std::vector<Pixels>& frames, size_t from, size_t n) {
    Pixels out = frames[from];
    auto plane = [&](std::vector<uint16_t> Pixels::*member) {
        for (size_t i = 0; i < (out.*member).size(); ++i) {
            unsigned sum = 0;
            for (size_t f = from; f < from + n; ++f) sum += (frames[f].*member)[i];
            (out.*member)[i] = static_cast<uint16_t>((sum + n / 2) / n);
        }
    };
    plane(&Pixels::y);
    plane(&Pixels::uv);
    return out;
}

// The bytes of a host buffer from its first plane on, as many as its planes hold.
std::vector<uint8_t> bufferBytes(const void* buffer) {
    DizHostBufferLayout l;
    if (!DizHostBuffers::layout(buffer, &l)) return {};
    std::vector<uint8_t> b(l.size);
    EXPECT_TRUE(DizHostBuffers::read(buffer, 0, b.data(), b.size()));
    return b;
}

// Slot `slot` in a new NV21 buffer `height` rows high, its first bytes the former buffer's (as
// many as fit), the rest 0x5A.
void reheight(AlgoProcessData& pd, int slot, int height) {
    const std::vector<uint8_t> former = bufferBytes(pd.dizInputBuff[slot].imageBuffer);
    DIZMemTrace::HardwareBuff::release(pd.dizInputBuff[slot].imageBuffer);
    void* buffer = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, static_cast<uint32_t>(height), 17, &buffer, 0x20003, "test",
                                                  __LINE__),
              0);
    pd.dizInputBuff[slot].imageBuffer = buffer;
    std::vector<uint8_t> bytes(bufferBytes(buffer).size(), 0x5A);
    std::copy(former.begin(), former.begin() + static_cast<std::ptrdiff_t>(std::min(former.size(), bytes.size())),
              bytes.begin());
    ASSERT_TRUE(DizHostBuffers::write(buffer, 0, bytes.data(), bytes.size()));
}

class FusionMd : public EngineTest {
protected:
    explicit FusionMd(DizHostLayoutConfig layout = {}) : EngineTest(kLib, layout) {}
    void unload() override { android::dualCameraBlurlessMdUnloadLibrary(); }
    dc_blurless_process_param_t lastParams() {
        return blurlesstest::recordAs<dc_blurless_process_param_t>(rectifytest::lastRecord(kLib, "dc_blurless_process_param_t"));
    }
    DcBlurlessInitConfig lastInit() {
        return blurlesstest::recordAs<DcBlurlessInitConfig>(rectifytest::lastRecord(kLib, "DcBlurlessInitConfig"));
    }
    int run(AlgoProcessData& pd, int& base) {
        Views v(pd);
        return android::dualCameraBlurlessProcess(&pd, v.views, base, DateTime{}, pd.frameNum / 2);
    }
};

TEST_F(FusionMd, ThePickedAuxiliaryFrameTakesTheDenoisedBurst) {
    AlgoProcessData& pd = burst(6);
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    EXPECT_TRUE(android::isdualCameraBlurlessMdLibraryLoaded());
    root_.writeControl(kLib, R"({"base_index": 1})");
    int base = 2;
    log_.clear();
    EXPECT_EQ(run(pd, base), 0);
    EXPECT_EQ(base, 1);
    EXPECT_EQ(blurlesstest::distance(burst_->read(4), meanOf(frames_, 3, 3)), 0u);
    // The 800 row of the built-in table, the DSP word as preset, the staged library's version.
    for (const char* line : {"dualCameraBlurlessProcess framenum 6", "##ptrParam->preview_iso:800",
                             "VDDualCameraBlurless_InitializeWithCores ret:0, use_dsp:0",
                             "VDDualCameraBlurless version:VDDualCameraBlurless 1.3.0",
                             "fusionblurlessVDDualCameraBlurless luminanceNoiseReduction:2 chromaNoiseReduction:0 sharpen:1.000000 "
                             "brightening:0colorBoost:0 movingObjectNoiseRemoval:2 inputSharpnessThreshold:25 allocate:",
                             "baseFrame:2 faceNoiseReductionStrength:2 skinNoiseReductionStrength:1",
                             // No tuning set: the built-in table, its half blocks empty, full blocks of types 0 and 1.
                             "get jason params failed, use default params",
                             "[0/2]half process type: 0, json process_type: 0.000000",
                             "[1/2]half process type: 0, json process_type: 0.000000", "[0/2]full process type: 0",
                             "[1/2]full process type: 1"})
        EXPECT_EQ(log_.count(line), 1u) << line;
    EXPECT_EQ(log_.count("openId is null "), 0u);  // the static metadata carries the lens facing
    for (int slot : {0, 1, 2, 3, 5}) EXPECT_EQ(blurlesstest::distance(burst_->read(slot), frames_[slot]), 0u) << slot;
    const DcBlurlessInitConfig init = lastInit();
    EXPECT_EQ(init.format, 8);
    EXPECT_EQ(init.width, kW);
    EXPECT_EQ(init.height, kH);
    EXPECT_EQ(init.frames, 3);
    // ISO 800 takes the 800 row; the caller's base frame goes to the library.
    const dc_blurless_process_param_t p = lastParams();
    EXPECT_EQ(p.baseFrame, 2);
    EXPECT_EQ(p.luminanceNoiseReduction, 2);
    EXPECT_FLOAT_EQ(p.sharpen, 1.0f);
    EXPECT_EQ(p.inputSharpnessThreshold, 25);
    EXPECT_EQ(p.faceNoiseReductionStrength, 2);
    EXPECT_EQ(p.skinNoiseReductionStrength, 1);
    EXPECT_EQ(rectifytest::calls(kLib, "VDDualCameraBlurless_Release"), 1u);
}

// Rows padded past the width and the height: the set-up record carries the padding, not the
// stride and scanline themselves, on the library's four cores.
class FusionMdPadded : public FusionMd {
protected:
    FusionMdPadded() : FusionMd(kPaddedLayout) {}
};

TEST_F(FusionMdPadded, TheSetUpRecordCarriesThePadding) {
    AlgoProcessData& pd = burst(6);
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    log_.clear();
    int base = 0;
    EXPECT_EQ(run(pd, base), 0);
    const DcBlurlessInitConfig init = lastInit();
    EXPECT_EQ(init.width, kW);
    EXPECT_EQ(init.height, kH);
    EXPECT_EQ(init.extraRows, 60 - kH);
    EXPECT_EQ(init.extraBytes, 80 - kW);
    EXPECT_EQ(init.frames, 3);
    const std::vector<std::string> j = rectifytest::journal(kLib);
    EXPECT_EQ(std::count(j.begin(), j.end(), "cores 4 useDsp 0"), 1);
    for (const char* line : {"VD denoise frame_count:3  size 64 x 48  padding 80 x 60 frame_num 3", " status 0"})
        EXPECT_EQ(log_.count(line), 1u) << line;
}

// Dumps on: each frame of the auxiliary burst and the output, named by the luma's stride and
// scanline, the output by the base frame handed in (not the library's) and the row's sharpen.
TEST_F(FusionMdPadded, DumpsTheBurstAndTheOutput) {
    const std::string dir = dizfs::devicePath("/data/vendor/camera_dump/fusionblurless/blurless/");
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.swmf.debug", "1");
    AlgoProcessData& pd = burst(4);
    pd.frameIndex = 7;
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    root_.writeControl(kLib, R"({"base_index": 0})");
    int base = 1;
    int status = -1;
    {
        Views v(pd);
        status = android::dualCameraBlurlessProcess(&pd, v.views, base, DateTime{126, 11, 28, 5, 7, 9}, 2);
    }
    dizandroid::setProperty("persist.camera.swmf.debug", "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(base, 0);
    const std::vector<std::string> want = {"IMG_20261228050709_group7_80x60_in0ISO800.NV21",
                                           "IMG_20261228050709_group7_80x60_in1ISO800.NV21",
                                           "IMG_20261228050709_group7_80x60_out_bf1sh1.0.NV21"};
    EXPECT_EQ(testutil::dirFiles(dir), want);
    for (const std::string& n : want) {
        struct stat st {};
        ASSERT_EQ(stat((dir + n).c_str(), &st), 0) << n;
        EXPECT_EQ(st.st_size, 80 * 60 * 3 / 2) << n;
        EXPECT_EQ(log_.exact("success write dump to :/data/vendor/camera_dump/fusionblurless/blurless/" + n + ", length:7200 "), 1u)
            << n;
    }
    // Unset: nothing dumped.
    ASSERT_EQ(system(("rm -f " + dir + "*").c_str()), 0);
    base = 1;
    {
        Views v(pd);
        EXPECT_EQ(android::dualCameraBlurlessProcess(&pd, v.views, base, DateTime{126, 11, 28, 5, 7, 9}, 2), 0);
    }
    EXPECT_TRUE(testutil::dirFiles(dir).empty());
}

// The output has frame 0's size and the picked frame its own: the copy over the picked frame
// stops at the smaller. A larger picked frame keeps its bytes past the output's; a larger frame 0
// (so a larger output) gives the picked frame only its own size.
TEST_F(FusionMd, EachMissingTagHasItsLine) {
    sensor_ = "";
    AlgoProcessData& pd = burst(6, {});
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    int base = 0;
    // Static metadata without the lens facing.
    camera_metadata* staticMeta = pd.staticMetadata;
    camera_metadata* bare = allocate_camera_metadata(1, 8);
    pd.staticMetadata = bare;
    log_.clear();
    run(pd, base);
    pd.staticMetadata = staticMeta;
    free_camera_metadata(bare);
    for (const char* line : {"openId is null ", "blurless vendorTAG is null", "aec_3hdr_ratio is null", "roiAdjustRatio is null",
                             "aec_short_gain vendorTAG is null",
                             "adrc_gain vendorTAG is null", "dark_boost_gain vendorTAG is null", "##ptrParam->preview_iso:100"})
        EXPECT_EQ(log_.count(line), 1u) << line;
    // No static metadata at all: no tag is read.
    pd.staticMetadata = nullptr;
    log_.clear();
    run(pd, base);
    pd.staticMetadata = staticMeta;
    EXPECT_EQ(log_.count("metaAddr _"), 1u);
    EXPECT_EQ(log_.count(" ,meta is NULL,return"), 1u);
    EXPECT_EQ(log_.count("vendorTAG is null"), 0u);
}

TEST_F(FusionMd, TheCopyOverThePickedFrameStopsAtTheSmallerBuffer) {
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    root_.writeControl(kLib, R"({"base_index": 1})");
    AlgoProcessData& same = burst(6);
    int base = 2;
    ASSERT_EQ(run(same, base), 0);
    const std::vector<uint8_t> denoised = bufferBytes(same.dizInputBuff[4].imageBuffer);
    ASSERT_EQ(blurlesstest::distance(burst_->read(4), meanOf(frames_, 3, 3)), 0u);
    for (int larger : {4, 0}) {
        SCOPED_TRACE(larger == 4 ? "larger picked frame" : "larger frame 0");
        AlgoProcessData& pd = burst(6);
        reheight(pd, larger, 2 * kH);
        const std::vector<uint8_t> before = bufferBytes(pd.dizInputBuff[4].imageBuffer);
        base = 2;
        ASSERT_EQ(run(pd, base), 0);
        EXPECT_EQ(base, 1);
        std::vector<uint8_t> want = denoised;
        want.insert(want.end(), before.begin() + static_cast<std::ptrdiff_t>(denoised.size()), before.end());
        EXPECT_TRUE(bufferBytes(pd.dizInputBuff[4].imageBuffer) == want);
    }
    // Only frame 0 gives the output its size: a smaller frame 1 leaves the copy whole.
    AlgoProcessData& pd = burst(6);
    reheight(pd, 1, kH / 2);
    base = 2;
    ASSERT_EQ(run(pd, base), 0);
    EXPECT_TRUE(bufferBytes(pd.dizInputBuff[4].imageBuffer) == denoised);
}

TEST_F(FusionMd, FormatCodes) {
    struct Case {
        uint32_t format;
        int code;
    } cases[] = {{17, 8}, {35, 9}, {54, 0}};
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        AlgoProcessData& pd = burst(4, isoEntries(), false, c.format);
        log_.clear();
        int base = 0;
        EXPECT_EQ(run(pd, base), 0);
        EXPECT_EQ(lastInit().format, c.code);
        EXPECT_EQ(log_.count("input format is error"), c.code == 0 ? 1u : 0u);
    }
}

// dark boost x (short x drc) x 100, + 0.5, truncated toward zero, while the short and the dark
// boost gains exceed 0.9; 100 otherwise.
TEST_F(FusionMd, PreviewIsoFromTheGains) {
    struct Case {
        float shortGain, dark, drc;
        const char* line;
    } cases[] = {{2.0f, 1.5f, 1.0f, "##ptrParam->preview_iso:300"},  {1.0f, 1.0f, 0.0f, "##ptrParam->preview_iso:0"},
                 {1.0f, 1.0f, -1.0f, "##ptrParam->preview_iso:-99"}, {2.0f, 1.0f, -3.0f, "##ptrParam->preview_iso:-599"},
                 {0.9f, 2.0f, 2.0f, "##ptrParam->preview_iso:100"},  {2.0f, 0.9f, 2.0f, "##ptrParam->preview_iso:100"}};
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AlgoProcessData& pd = burst(4, isoEntries(c.shortGain, c.dark, c.drc));
        log_.clear();
        int base = 0;
        EXPECT_EQ(run(pd, base), 0);
        EXPECT_EQ(log_.count(c.line), 1u);
    }
}

TEST_F(FusionMd, IsoRows) {
    const MdBlock& block = mdIsoDefaults().blocks[2];
    EXPECT_EQ(mdIsoDefaults().blocks[3].processType, 1);
    for (auto [iso, row] : std::vector<std::pair<int, int>>{{300, 15}, {0, 15}, {400, 14}, {1600, 11}, {8999, 1},
                                                            {9000, 0}, {1 << 30, 0}, {-5, 0}})
        EXPECT_EQ(mdIsoRow(block, iso), row) << iso;

    // The debug property picks the row whatever the measured ISO.
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.fusion.blurless.iso", "1600");
    AlgoProcessData& pd = burst(4, isoEntries(1.0f, 1.0f, 1.0f));
    int base = 0;
    EXPECT_EQ(run(pd, base), 0);
    dizandroid::setProperty("persist.camera.fusion.blurless.iso", "");
    EXPECT_EQ(lastParams().skinNoiseReductionStrength, 2);
    EXPECT_EQ(lastParams().faceNoiseReductionStrength, 2);
    EXPECT_EQ(lastParams().luminanceNoiseReduction, 2);
    EXPECT_EQ(lastParams().chromaNoiseReduction, 0);
    EXPECT_EQ(lastParams().inputSharpnessThreshold, 25);

    // A JSON entry is taken only whole (804 values); row 0 of the first full block: chroma 3,
    // brightening 5, colour boost 6, sharpness threshold 77.
    for (size_t count : {size_t{804}, size_t{803}}) {
        SCOPED_TRACE(count);
        std::vector<std::string> words(count, "0.0");
        for (auto [word, value] : std::vector<std::pair<size_t, const char*>>{{2, "3.0"}, {4, "5.0"}, {5, "6.0"}, {7, "77.0"}})
            words[402 + 1 + word] = value;
        std::string values = "[";
        for (size_t i = 0; i < count; ++i) values += (i ? ", " : "") + words[i];
        values += "]";
        DIZJsonParser::clearJsonValues();
        ASSERT_EQ(DIZJsonParser::loadJsonString(R"({"diz.params.fusion.proc.blurless": )" + values + "}"), 0);
        AlgoProcessData& again = burst(4, isoEntries(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(run(again, base), 0);
        const dc_blurless_process_param_t p = lastParams();
        EXPECT_EQ(p.inputSharpnessThreshold, count == 804 ? 77 : 25);
        EXPECT_EQ(p.chromaNoiseReduction, count == 804 ? 3 : 0);
        EXPECT_EQ(p.brightening, count == 804 ? 5 : 0);
        EXPECT_EQ(p.colorBoost, count == 804 ? 6 : 0);
        EXPECT_EQ(p.allocate, 0);
    }
    // A key without elements: the built-in table.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonNoElements("diz.params.fusion.proc.blurless");
    AlgoProcessData& empty = burst(4, isoEntries(1.0f, 1.0f, 1.0f));
    log_.clear();
    EXPECT_EQ(run(empty, base), 0);
    EXPECT_EQ(log_.count("get jason params failed, use default params"), 1u);
    // A missing key on a host that leaves the outputs alone on a miss: none is counted.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setKeepOutputsOnMiss(true);
    AlgoProcessData& missing = burst(4, isoEntries(1.0f, 1.0f, 1.0f));
    log_.clear();
    EXPECT_EQ(run(missing, base), 0);
    DIZJsonParser::setKeepOutputsOnMiss(false);
    EXPECT_EQ(log_.count("get blurless json param diz.params.fusion.proc.blurless , pData: (nil), count: 0, "), 1u);
    // Loading again keeps the library.
    EXPECT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    EXPECT_TRUE(android::isdualCameraBlurlessMdLibraryLoaded());
}

TEST_F(FusionMd, ABaseOutsideTheBurstCopiesNothing) {
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    for (const char* control : {R"({"base_index": 3})", R"({"base_index": -1})"}) {
        SCOPED_TRACE(control);
        AlgoProcessData& pd = burst(6);
        root_.writeControl(kLib, control);
        log_.clear();
        int base = 2;
        EXPECT_EQ(run(pd, base), 0);
        EXPECT_EQ(base, 2);
        for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(blurlesstest::distance(burst_->read(slot), frames_[slot]), 0u);
        EXPECT_EQ(log_.count("is no frame of 3, nothing copied"), 1u);
    }
}

TEST_F(FusionMd, FailuresLeaveTheFramesAlone) {
    AlgoProcessData& pd = burst(4);
    int base = 0;
    log_.clear();
    EXPECT_EQ(run(pd, base), -1);
    EXPECT_EQ(log_.count("input param is NULL  md_engine:"), 1u);

    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    struct Case {
        const char* name;
        const char* control;
        bool failAllocation;
        int status;
        const char* line;
    } cases[] = {
        {"engine without handle", R"({"null_handle": 1})", false, -1, "dual-camera blurless engine not initialised (0)"},
        {"initialiser fails", R"({"fail_init": -3})", false, -3, "dual-camera blurless engine not initialised (-3)"},
        {"output allocation", "{}", true, -1, "denoise output buffer not ready, frames kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& frames = burst(4);
        root_.writeControl(kLib, c.control);
        log_.clear();
        if (c.failAllocation) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
        EXPECT_EQ(run(frames, base), c.status);
        DIZMemTrace::clearFaults();
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(blurlesstest::distance(burst_->read(slot), frames_[slot]), 0u);
        EXPECT_EQ(log_.count(c.line), 1u);
    }
    root_.removeControl(kLib);
    AlgoProcessData& one = burst(1);
    log_.clear();
    EXPECT_EQ(run(one, base), -1);
    EXPECT_EQ(log_.count("input frameNum 1"), 1u);
}

TEST_F(FusionMd, LoadFailures) {
    struct Case {
        const char* name;
        bool missing;
        const char* line;
    } cases[] = {
        {"missing library", true, "/odm/lib64/libVDDualCameraBlurlessAPI.so dlopen failed!! dlerror:"},
        {"missing entry", false, "VDDualCameraBlurless_GetNumberOfFramesUsedForOutput failed!! dlerror:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        if (c.missing)
            ::remove(root.lib64(kFile).c_str());
        else
            root.useVariant("dualblurless-noframesused", kFile);
        log_.clear();
        standin_journal_clear(kLib);
        EXPECT_EQ(android::dualCameraBlurlessMdLoadLibrary(), -1);
        EXPECT_EQ(closes(), c.missing ? 0u : 1u) << "an opened library is closed again";
        EXPECT_FALSE(android::isdualCameraBlurlessMdLibraryLoaded());
        EXPECT_EQ(log_.count(c.line), 1u);
        if (!c.missing) {
            EXPECT_EQ(log_.count("parse lib:/odm/lib64/libVDDualCameraBlurlessAPI.so failed!!"), 1u);
            // The module tag in brackets stands where the logger's own prefix would.
            EXPECT_EQ(log_.count("[ERROR] [ALGO_FUSION   ] VimoFusionMultiframeDenoise.cpp: "), 1u);
            EXPECT_EQ(log_.count("()  can not find function VDDualCameraBlurless_GetNumberOfFramesUsedForOutput"), 1u);
        }
        android::dualCameraBlurlessMdUnloadLibrary();
    }
    dizfs::setDeviceRoot(root_.root());
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    log_.clear();
    EXPECT_EQ(android::dualCameraBlurlessMdLoadLibrary(), -1);
    EXPECT_EQ(log_.count("invalid arguments"), 1u);
    DIZMemTrace::clearFaults();
    ASSERT_EQ(android::dualCameraBlurlessMdLoadLibrary(), 0);
    standin_journal_clear(kLib);
    EXPECT_EQ(android::dualCameraBlurlessMdUnloadLibrary(), 0);
    EXPECT_EQ(closes(), 1u) << "the unload closes the library";
}

}  // namespace
