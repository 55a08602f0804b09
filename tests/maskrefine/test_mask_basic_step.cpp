// The basic refinement step on a hand-built working record: the tone tune it asks for, the crop
// it skips for hybrid raw, the rear and front bokeh copies and the front mask's scale or packing.
// The expected masks come from the geometry and tone operations run on a copy with the records
// the step is to build.
#include <gtest/gtest.h>
#include <cutils/properties.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogMasks.h"
#include "MaskCapture.h"
#include "StandinJournal.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "maskrefine/MaskBokeh.h"
#include "maskrefine/Tonetune.h"
#include "maskrefine/VimoMaskRefine.h"
#include "standin_root.h"

namespace {

using android::AlgoProcessData;
using android::MaskInfo;
using Bytes = std::vector<uint8_t>;

// A 10 x 6 16-bit mask in rows of 12 samples, crop (2, 1)-(8, 5): a ramp with its top at 1023.
constexpr int kW = 10, kH = 6, kStride = 12;

std::vector<uint16_t> rampMask() {
    std::vector<uint16_t> m(size_t(kStride) * kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) m[size_t(y) * kStride + x] = uint16_t(std::min(1023, 40 * x + 150 * y));
    return m;
}

MaskInfo infoOf(std::vector<uint16_t>& mask, int outWidth = 6, int outHeight = 4) {
    MaskInfo info;
    info.left = 2, info.top = 1, info.right = 8, info.bottom = 5;
    info.bitDepth = 16;
    info.outBitDepth = 8;
    info.width = kW, info.height = kH, info.stride = kStride;
    info.outWidth = outWidth, info.outHeight = outHeight;
    info.maskBuffer = mask.data();
    info.maskBytes = int64_t(mask.size() * sizeof(uint16_t));
    return info;
}

// The tone tune the step is to ask for: thresholds 0.1 and 0.6, "heif_enable" as given.
android::ToneTune tuneOf(bool heif) { return {kW, kH, kStride, 16, 8, 0.1f, 0.6f, heif}; }

Bytes bytesOf(const std::vector<uint16_t>& m) {
    const auto* p = reinterpret_cast<const uint8_t*>(m.data());
    return Bytes(p, p + m.size() * sizeof(uint16_t));
}

// The 8-bit samples of rows x cols of a mask whose rows are `stride` bytes apart.
Bytes samples(const void* mask, int cols, int rows, int stride) {
    Bytes out;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) out.push_back(static_cast<const uint8_t*>(mask)[size_t(y) * stride + x]);
    return out;
}

class MaskBasicStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        held = maskcap::HeldMemory{};
        DIZJsonParser::clearJsonValues();
        android::setPlatform(2);
        ASSERT_EQ(android::refineRegister(nullptr), 0);
    }
    void TearDown() override {
        DIZMemTrace::clearFaults();
        g_PropEnableFlag = false;
        property_set("tavro.diz.debug.maskrefine", "");
        requests.clear();
        android::refineUnregister(nullptr);
        android::setPlatform(1);
        DIZJsonParser::clearJsonValues();
        held.expectSame();
    }
    AlgoProcessData* request(int mode) {
        requests.push_back(maskcap::capture(0, 0, mode));
        return requests.back().get();
    }

    StandinRoot root;
    LogMasksOn masks;
    standintest::KeptLog log;
    std::vector<std::unique_ptr<AlgoProcessData>> requests;
    maskcap::HeldMemory held;
};

// The tone tune by the local-HDR version (4.0 and up: the second generation, which alone reads
// "heif_enable"), then the crop unless hybrid raw is on outside modes 2, 29 and 34.
TEST_F(MaskBasicStepTest, ToneTuneThenCropUnlessHybridRaw) {
    struct Case {
        const char* what;
        int mode;
        bool hybrid;
        float version;
        bool heif;
        bool cropped;
    } cases[] = {
        {"first generation below 4.0", 0, false, 3.9999f, false, true},
        {"second generation from exactly 4.0", 0, false, 4.0f, false, true},
        {"second generation with heif", 0, false, 4.0f, true, true},
        {"hybrid raw leaves the crop", 0, true, 2.5f, false, false},
        {"hybrid raw in mode 2 crops", 2, true, 2.5f, false, true},
        {"hybrid raw in mode 29 crops", 29, true, 2.5f, false, true},
        {"hybrid raw in mode 34 crops", 34, true, 2.5f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlgoProcessData* r = request(c.mode);
        if (c.hybrid) r->enabledAlgoList.push_back(static_cast<AlgoType>(69));
        r->pParamsHolder->set<bool>("heif_enable", c.heif);
        android::LocalHDRData& h = *r->pLocalHDRMeta;
        h.version = c.version;
        h.luxindex = 300;
        std::vector<uint16_t> mask = rampMask(), want = mask;
        android::LocalHDRData wantData = h;
        android::ToneTune tune = tuneOf(c.heif);
        const float ratio = c.version >= 4.0f ? android::toneTuneV2(want.data(), &tune, &wantData, &wantData.maskTune)
                                              : android::toneTune(want.data(), &tune);
        if (c.cropped) {
            android::MaskCropRecord rec{2, 1, 8, 5, 8, kW, kH, kStride};
            android::crop(want.data(), want.data(), &rec);
        }
        MaskInfo info = infoOf(mask);
        android::refineBasicProcess(r, &info);
        EXPECT_EQ(bytesOf(mask), bytesOf(want));
        EXPECT_FLOAT_EQ(h.maxRatio, ratio);
        EXPECT_EQ(h.maskTune.maxGain, wantData.maskTune.maxGain);
        EXPECT_FLOAT_EQ(h.imForceScale, wantData.imForceScale);
        if (c.version >= 4.0f) EXPECT_EQ(h.maskTune.maxGain, 1023);
        if (c.heif) EXPECT_GT(h.imForceScale, 1.0f);
    }
}

// Rear bokeh: the tone-tuned, uncropped mask copied row by row into a Y8 buffer of the mask's
// size (allocated with usage 0x20003, locked with 0x33); a second copy replaces the first. A
// hand-off without the bokeh's image record runs no bokeh.
TEST_F(MaskBasicStepTest, RearBokehKeepsTheUncroppedMask) {
    AlgoProcessData* r = request(2);
    android::paral::BokehLocalHdrInfo handOff{};
    r->pLocalHdrBokehInfo = &handOff;
    std::vector<uint16_t> mask = rampMask(), want = mask;
    android::ToneTune tune = tuneOf(false);
    android::toneTune(want.data(), &tune);
    const Bytes tuned = samples(want.data(), kW, kH, kStride);
    MaskInfo info = infoOf(mask);
    android::refineBasicProcess(r, &info);
    void* copy = r->pLocalHDRMeta->bokehMaskBuffer;
    ASSERT_NE(copy, nullptr);
    DizHostBufferLayout layout;
    ASSERT_TRUE(DizHostBuffers::layout(copy, &layout));
    EXPECT_EQ(layout.format, uint32_t(DIZ_FMT_Y8));
    EXPECT_EQ(layout.usage, 0x20003u);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(copy), 0x33u);
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < kH; ++y) rows.emplace_back(tuned.begin() + y * kW, tuned.begin() + (y + 1) * kW);
    EXPECT_EQ(maskcap::bytes(copy, kW, kH), rows);
    EXPECT_EQ(layout.width, uint32_t(kW));
    EXPECT_EQ(layout.height, uint32_t(kH));
    EXPECT_FALSE(log.has("bokehProcess E"));
    // Run again on the same request: one copy outstanding, the earlier one released.
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    mask = rampMask();
    info = infoOf(mask);
    android::refineBasicProcess(r, &info);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
}

// Front bokeh: the crop is scaled onto the output size when either side is smaller than the
// output's, else packed at the output width; the record then describes the output-size mask and
// the copy holds it.
TEST_F(MaskBasicStepTest, FrontBokehScalesOnlyACropSmallerThanTheOutput) {
    struct Case {
        const char* what;
        int outWidth, outHeight;
        bool scaled;
    } cases[] = {
        {"both sides larger", 4, 3, false},
        {"width equal, height larger", 6, 3, false},
        {"narrower, taller than the output", 8, 3, true},
        {"wider, shorter than the output", 5, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlgoProcessData* r = request(3);
        std::vector<uint16_t> mask = rampMask(), tuned = mask;
        android::ToneTune tune = tuneOf(false);
        android::toneTune(tuned.data(), &tune);
        android::MaskCropRecord rec{2, 1, 8, 5, 8, kW, kH, kStride};
        android::crop(tuned.data(), tuned.data(), &rec);
        Bytes crop = samples(tuned.data(), 6, 4, kStride), want;
        if (c.scaled) {
            want.resize(size_t(c.outWidth) * c.outHeight);
            android::MaskScalerRecord sp{6, 4, 6, c.outWidth, c.outHeight, 8};
            android::scaler(crop.data(), want.data(), &sp);
        } else {
            want = samples(crop.data(), c.outWidth, c.outHeight, 6);
        }
        MaskInfo info = infoOf(mask, c.outWidth, c.outHeight);
        android::refineBasicProcess(r, &info);
        EXPECT_EQ(samples(mask.data(), c.outWidth, c.outHeight, c.outWidth), want);
        EXPECT_EQ(std::vector<int>({info.left, info.top, info.right, info.bottom, info.width, info.height, info.stride}),
                  std::vector<int>({0, 0, c.outWidth, c.outHeight, c.outWidth, c.outHeight, c.outWidth}));
        std::vector<std::vector<int>> rows;
        for (int y = 0; y < c.outHeight; ++y)
            rows.emplace_back(want.begin() + y * c.outWidth, want.begin() + (y + 1) * c.outWidth);
        EXPECT_EQ(maskcap::bytes(r->pLocalHDRMeta->bokehMaskBuffer, c.outWidth, c.outHeight), rows);
        requests.clear();
    }
}

// No work block for the front mask: "OOM", no copy, the record keeps the crop, and the single
// portrait still runs on the crop: its one-plane image is the crop's size in the mask's rows.
TEST_F(MaskBasicStepTest, FrontBokehWithoutItsWorkBlockKeepsTheCrop) {
    AlgoProcessData* r = request(3);
    android::PortraitLocalHdrHandOff handOff;
    auto* ai = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, 168));
    void* block = DIZMemTrace::Native::calloc(1, 96);
    std::memcpy(ai + 160, &block, sizeof(block));
    handOff.maskImage = ai;
    handOff.paramCopy = DIZMemTrace::Native::calloc(1, 1024);
    r->pLocalHdrPortrait = &handOff;
    std::vector<uint16_t> mask = rampMask();
    MaskInfo info = infoOf(mask);
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);  // the tone table, then the work block
    android::refineBasicProcess(r, &info);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "OOM"), 1u);
    EXPECT_EQ(r->pLocalHDRMeta->bokehMaskBuffer, nullptr);
    EXPECT_EQ(std::vector<int>({info.left, info.top, info.right, info.bottom, info.width, info.height, info.stride}),
              std::vector<int>({2, 1, 8, 5, kW, kH, kStride}));
    ASSERT_TRUE(log.has("singlePortraitProcess X, ret:0"));
    // Image words: width, height, planes, size; plane 0: width, height, stride, scanline, size.
    const std::vector<size_t> at = {0, 4, 8, 12, 32, 36, 40, 44, 48};
    std::vector<int> words;
    for (size_t offset : at) words.push_back(maskcap::recordWord("libTZAlgoCamSinglePortrait", "input0", offset));
    EXPECT_EQ(words, (std::vector<int>{6, 4, 1, 24, 6, 4, kStride, kH, 24}));
    requests.clear();  // the request's release reads the hand-off, which lives on this frame
}

// With the mask dump switch: the tone-tuned mask in its rows ("<stride>x<height>", samples
// doubled for 16-bit), and the front crop before and after its scaling.
TEST_F(MaskBasicStepTest, DumpsTheToneTunedAndScaledMask) {
    const std::string dir = root.root() + "/data/vendor/camera_dump";
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    g_PropEnableFlag = true;
    property_set("tavro.diz.debug.maskrefine", "1");
    struct Case {
        const char* what;
        int mode, outBitDepth;
        std::vector<std::pair<std::string, size_t>> dumps;  // tag and size in the name, bytes
    } cases[] = {
        {"8-bit", 0, 8, {{"toneTune 12x6", 72}}},
        {"16-bit", 0, 16, {{"toneTune 12x6", 144}}},
        {"front, scaled", 3, 8, {{"toneTune 12x6", 72}, {"scaler-in 6x4", 24}, {"scaler-out 8x3", 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system(("rm -f " + dir + "/*.raw").c_str()), 0);
        AlgoProcessData* r = request(c.mode);
        std::vector<uint16_t> mask = rampMask();
        MaskInfo info = infoOf(mask, 8, 3);
        info.outBitDepth = c.outBitDepth;
        android::refineBasicProcess(r, &info);
        std::vector<std::pair<std::string, size_t>> seen;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                struct stat st {};
                if (name.size() < 4 || name.compare(name.size() - 4, 4, ".raw") != 0 ||
                    ::stat((dir + "/" + name).c_str(), &st) != 0)
                    continue;
                const size_t tag = name.find('_'), size = name.rfind('_');
                seen.emplace_back(name.substr(0, tag) + " " + name.substr(size + 1, name.size() - size - 5),
                                  size_t(st.st_size));
            }
            closedir(d);
        }
        for (const auto& dump : c.dumps)
            EXPECT_EQ(std::count(seen.begin(), seen.end(), dump), 1)
                << dump.first << " in " << ::testing::PrintToString(seen);
        requests.clear();
    }
}

}  // namespace
