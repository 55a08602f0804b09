// Gallery-edit colour filter: the input rendered into the holder's own output with the look,
// vignette and grain rules, the pro-mist glow over the gallery's blur mask handed back as a new
// bitmap, the record published under "filter_struct", refusals that call nothing.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "DIZAppBitmaps.h"
#include "DIZFileSystem.h"
#include "FilterFixture.h"
#include "LogMasks.h"
#include "filter/ipu/VimoFilterIPU.h"
#include "standin_msfilter.h"

namespace {

constexpr const char* kIpuLib = "libmsnativefilter";
constexpr const char* kIpuDir = "/odm/etc/camera/meishe_lut/";
// The application's blur mask is named by a bitmap id, written as a decimal string under one of
// these two keys. The mask step reads the id there and, on success, writes the id of its result
// back under the same key.
const std::string kBackMask = "back_blur:process:linear_mask_result:BITMAP_OBJECT";
const std::string kFrontMask = "front_blur:process:linear_mask_result:BITMAP_OBJECT";

class FilterIpuTest : public filtertest::FilterTest {
protected:
    void SetUp() override {
        // The base comes first: outputBuffer() below fills slots of the request that the base
        // provides.
        FilterTest::SetUp();
        for (int level = 0; level <= 3; ++level)
            g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_BOKEH.id | diztag::ALGO_WATERMARK.id;
        DizAppBitmaps::clear();
        holder = std::make_shared<android::DIZParamsHolder>();
        outputBuffer();
    }
    void TearDown() override {
        // Unregister finds the record through the holder's "filter_struct", so it must run before
        // holder.reset(). It returns 0 when there is no record, which lets it follow a test that
        // has already unregistered. The handle count then shows whether a render core or effect
        // was left alive.
        android::doIPUFilterUnregister(holder);
        EXPECT_EQ(standin_handle_count(kIpuLib), 0);
        holder.reset();
        DizAppBitmaps::clear();
        FilterTest::TearDown();
    }
    // A kW x kH frame in a slot of the fixture's request, released with it.
    void frameInSlot(int slot, uint32_t format) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = kW;
        spec.height = kH;
        // frameNum is raised to cover the slot and never lowered: slot 2 gives 3, and filling slot
        // 1 afterwards leaves it at 3.
        request->frameNum = std::max(request->frameNum, slot + 1);
        request->dizInputBuff[slot].imageBuffer = DizHostBuffers::create(spec);
        ASSERT_NE(request->dizInputBuff[slot].imageBuffer, nullptr);
    }
    // Frame 0 of the fixture's request is the input, slot 1 the output.
    void outputBuffer() {
        // The frame has to exist before the two addresses are written, since they are taken from
        // the slots at that moment. A test that puts another buffer in play must set the address
        // key again.
        frameInSlot(1, DIZ_FMT_NV21);
        set("input_image_data", std::to_string(reinterpret_cast<uintptr_t>(request->dizInputBuff[0].imageBuffer)));
        set("output_image_addr", std::to_string(reinterpret_cast<uintptr_t>(request->dizInputBuff[1].imageBuffer)));
    }
    void set(const std::string& key, const std::string& value) { holder->setValue(key, value); }
    // Copies kW bytes from each row and skips the stride padding, so the result compares directly
    // with a packed row-major vector. Chroma is not looked at.
    std::vector<uint8_t> outputLuma() {
        std::vector<uint8_t> y;
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[1].imageBuffer, v, 51, -1), 0);
        for (uint32_t r = 0; r < kH; ++r) {
            const auto* row = static_cast<const uint8_t*>(v.planes[0].data) + r * v.planes[0].rowStride;
            y.insert(y.end(), row, row + kW);
        }
        camDizBufferUnlock(request->dizInputBuff[1].imageBuffer, 0);
        return y;
    }
    // Gives the first "param " line of the journal, or an empty string. When pro-mist also renders
    // a mask, the run journals two such lines, the image's first, so this one describes the image.
    static std::string renderLine() {
        for (const std::string& l : standintest::journal(kIpuLib))
            if (l.rfind("param ", 0) == 0) return l;
        return std::string();
    }
    std::shared_ptr<android::DIZParamsHolder> holder;
};

TEST_F(FilterIpuTest, RendersIntoItsOwnOutputWithTheLookRules) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> keys;
        bool look, vignette, grain;
        float grainAmount;
        const char* line;
    };
    // Two results are easy to miss. The request's "filter_intensity" of 0.2 still gives
    // intensity=1 in the record, and a vignette switches the look itself off (lut=0) although its
    // path is still filled in.
    const Case cases[] = {
        {"look", {{"filter_type", "invert.bin"}, {"filter_intensity", "0.2"}}, true, false, false, 0.35f,
         "param lut=1 path=\"/odm/etc/camera/meishe_lut/invert.bin\" intensity=1 vignette=0"},
        {"vignette without the look", {{"filter_type", "invert.bin"}, {"filter_withvignette", "1"}}, false, true, false,
         0.35f, "param lut=0 path=\"/odm/etc/camera/meishe_lut/invert.bin\" intensity=1 vignette=1 -0.7 0.44 0.83 0.25 -0.74 0.98 grain=0"},
        {"grain look", {{"filter_type", "DL_C_R3_80.bin"}, {"filter_grain_amount", "0.5"}}, true, false, true, 0.5f,
         "grain=1 0.5 promist=0 0"},
        {"no look", {}, false, false, false, 0.35f, "param lut=0 path=\"/odm/etc/camera/meishe_lut/\" intensity=1 vignette=0"},
    };
    ASSERT_EQ(android::doIPUFilterRegister(holder), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One holder serves the whole table, so keys of the case before have to go first;
        // otherwise the vignette of the second case would reach the third.
        for (const char* key : {"filter_type", "filter_intensity", "filter_withvignette", "filter_grain_amount"})
            holder->removeValue(key);
        for (const auto& kv : c.keys) set(kv.first, kv.second);
        standin_journal_clear(kIpuLib);
        LogMasksOn masks;
        standintest::KeptLog log;
        EXPECT_EQ(android::doIPUFilterProcess(holder), 0);
        EXPECT_NE(renderLine().find(c.line), std::string::npos) << renderLine();
        EXPECT_TRUE(log.has("filterPath is (/odm/etc/camera/meishe_lut/"));
        {
            // The look's line from the request's values, then the set-up after the two addresses.
            auto given = [&](const char* key, const char* otherwise) {
                for (const auto& kv : c.keys)
                    if (std::string(kv.first) == key) return std::string(kv.second);
                return std::string(otherwise);
            };
            const std::string type = given("filter_type", "");
            char look[160], setUp[200];
            // This line shows the request's raw values, the set-up line what the record holds.
            // Without a grain amount the first prints 0.000000 while the second prints 0.350000,
            // the record's own default.
            std::snprintf(look, sizeof(look), "filterType is %s, filterWithVignette is %s, filterGrainAmount is %f",
                          type.c_str(), given("filter_withvignette", "0").c_str(),
                          std::atof(given("filter_grain_amount", "0").c_str()));
            std::snprintf(setUp, sizeof(setUp), ", lutFilePath: %s%s, vignette: %d, grain: %d %f, in: %ux%u, out: %ux%u",
                          kIpuDir, type.c_str(), c.vignette ? 1 : 0, c.grain ? 1 : 0, double(c.grainAmount), kW, kH, kW,
                          kH);
            EXPECT_EQ(log.at("INFO", look), 1u) << look;
            EXPECT_EQ(log.at("INFO", "set MsLutEffectVignetteParam"), c.vignette ? 1u : 0u);
            EXPECT_TRUE(log.has("()  RenderCore: ", setUp)) << setUp;
        }
        MsLutEffectParam p;
        p.lutEnable = c.look;
        // keys[0] is taken as the look name, so "filter_type" has to stand first in a case that
        // has keys.
        p.lutFilePath = std::string(kIpuDir) + (c.keys.empty() ? "" : c.keys[0].second);
        p.vignetteEnable = c.vignette;
        if (c.vignette) {
            p.vignetteAmount = -0.7f;
            p.vignetteFeather = 0.44f;
            p.vignetteHighlight = 0.83f;
            p.vignetteExposure = 0.25f;
            p.vignetteRoundness = -0.74f;
            p.vignetteSize = 0.98f;
        }
        p.grainEnable = c.grain;
        p.grainAmount = c.grainAmount;
        // With the look off, a zero map of the same length takes its place, because map[v] is
        // still evaluated for each pixel below.
        const std::vector<uint8_t> map =
            c.look ? lookFile(c.keys[0].second, "meishe_lut") : std::vector<uint8_t>(standin_msfilter::kLookBytes, 0);
        std::vector<uint8_t> want;
        const standin_msfilter::EffectState e{};
        for (uint32_t r = 0; r < kH; ++r)
            for (uint32_t x = 0; x < kW; ++x) {
                const uint8_t v = blurtest::lumaAt(x, r);
                // The kernel takes the values of two looks to blend between. This filter names a
                // single look, so the same map value is passed twice, beside an effect state with
                // no blend factor set.
                want.push_back(standin_msfilter::shade(v, map[v], map[v], int(x), int(r), kW, kH, p, e));
            }
        EXPECT_EQ(outputLuma(), want);
        EXPECT_EQ(planes().y, original().y);  // the input stays
    }
}

// lookParams builds the record from the holder and the name alone, so this test needs neither a
// register nor a library.
TEST_F(FilterIpuTest, PacmanLookIsNamedAndLeftAsItIs) {
    set("filter_seed", "seed-7");
    LogMasksOn masks;
    standintest::KeptLog log;
    const MsLutEffectParam p = android::filteripu::lookParams(*holder, "DL_A_Pacman.bin");
    EXPECT_EQ(log.at("INFO", "Pacman seed seed-7, current don implement this"), 1u);
    EXPECT_FALSE(p.grainEnable);
    EXPECT_FALSE(p.vignetteEnable);
}

// The first matching rule decides vignette or grain; the long-grain look adds its grain after it.
TEST_F(FilterIpuTest, GrainAndVignetteRulesByLookName) {
    struct Case {
        const char* type;
        const char* vignette;
        bool lut, vignetteOn, grainOn;
    };
    // Traced: p4_1 gets grain without a vignette, but with one the vignette rule matches first and
    // grain stays off. DL_C_R3_80 gets both, because its grain is added after that choice. p4_3
    // with the vignette off gets neither. The look is on exactly in the rows where the vignette is
    // "0".
    const Case cases[] = {
        {"p4_1.cube.rgb.bin", "0", true, false, true},
        {"p4_1.cube.rgb.bin", "1", false, true, false},
        {"DL_C_R3_80.bin", "1", false, true, true},
        {"p4_3.cube.rgb.bin", "0", true, false, false},
    };
    set("filter_grain_amount", "0.6");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " vignette " + c.vignette);
        set("filter_withvignette", c.vignette);
        const MsLutEffectParam p = android::filteripu::lookParams(*holder, c.type);
        EXPECT_EQ(p.lutEnable, c.lut);
        EXPECT_EQ(p.vignetteEnable, c.vignetteOn);
        EXPECT_EQ(p.grainEnable, c.grainOn);
        // The request's 0.6 reaches the record only together with the grain switch; otherwise the
        // default 0.35 stays, even though the key is set for all rows.
        EXPECT_FLOAT_EQ(p.grainAmount, c.grainOn ? 0.6f : 0.35f);
        EXPECT_FLOAT_EQ(p.lutIntensity, 1.0f);
    }
    // The name is compared and logged cut to 91 characters; the path keeps it whole.
    const std::string longType = std::string(91, 'a') + "DL_C_R3_8";
    set("filter_withvignette", "0");
    // The name is 91 letters plus the 9 of the suffix, 100 in all. Cut to 91, nothing of the
    // suffix is left in the log line, while the path must still end in it.
    standintest::KeptLog log;
    const MsLutEffectParam p = android::filteripu::lookParams(*holder, longType);
    EXPECT_EQ(log.at("INFO", "filterType is " + std::string(91, 'a') +
                                 ", filterWithVignette is 0, filterGrainAmount is 0.600000"),
              1u);
    EXPECT_EQ(p.lutFilePath, std::string(kIpuDir) + longType);
}

// The pixel-layout, matrix and range selectors of both renders: NV21 or another 4:2:0 layout, and
// the colour space of the input's data space.
TEST_F(FilterIpuTest, RenderSelectorsFollowTheFormatAndTheDataSpace) {
    // In an Android data space the colour standard starts at bit 16 (1 is BT.709, 2 is BT.601) and
    // the range at bit 27 (1 is full, 2 is limited).
    constexpr int kBt709Limited = (1 << 16) | (2 << 27);
    constexpr int kBt709Full = (1 << 16) | (1 << 27);
    constexpr int kBt601Limited = (2 << 16) | (2 << 27);
    constexpr int kBt601Full = (2 << 16) | (1 << 27);
    struct Case {
        uint32_t format;
        int dataspace;
        const char* image;  // the image render's call
        const char* mask;   // the mask render's call
    };
    // The fifth argument is the layout: 1 for NV21, 0 for the other 4:2:0 format, 4 for the mask
    // whatever the input is. The sixth is 1 for BT.709 and the seventh 1 for full range. An unset
    // data space (0) gives 0 and 1, the same as BT.601 full.
    const Case cases[] = {
        {DIZ_FMT_NV21, 0, "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 40, 30, 0)",
         "MsRender(ptr, ptr, ptr, ptr, 4, 0, 1, ptr, 40, 30, 0)"},
        {DIZ_FMT_NV21, kBt709Limited, "MsRender(ptr, ptr, ptr, ptr, 1, 1, 0, ptr, 40, 30, 0)",
         "MsRender(ptr, ptr, ptr, ptr, 4, 1, 0, ptr, 40, 30, 0)"},
        {DIZ_FMT_NV21, kBt601Limited, "MsRender(ptr, ptr, ptr, ptr, 1, 0, 0, ptr, 40, 30, 0)",
         "MsRender(ptr, ptr, ptr, ptr, 4, 0, 0, ptr, 40, 30, 0)"},
        {DIZ_FMT_NV21, kBt601Full, "MsRender(ptr, ptr, ptr, ptr, 1, 0, 1, ptr, 40, 30, 0)",
         "MsRender(ptr, ptr, ptr, ptr, 4, 0, 1, ptr, 40, 30, 0)"},
        {DIZ_FMT_NV21, kBt709Full, "MsRender(ptr, ptr, ptr, ptr, 1, 1, 1, ptr, 40, 30, 0)",
         "MsRender(ptr, ptr, ptr, ptr, 4, 1, 1, ptr, 40, 30, 0)"},
        {DIZ_FMT_YCBCR_420_888, 0, "MsRender(ptr, ptr, ptr, ptr, 0, 0, 1, ptr, 40, 30, 0)",
         "MsRender(ptr, ptr, ptr, ptr, 4, 0, 1, ptr, 40, 30, 0)"},
    };
    frameInSlot(2, DIZ_FMT_YCBCR_420_888);
    ASSERT_EQ(android::doIPUFilterRegister(holder), 0);
    // The bytes are shared, but each case adds them as a new bitmap, since the run before has left
    // the id of its own result under the key.
    const std::vector<uint8_t> mask(size_t(kW) * kH, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " dataspace " + std::to_string(c.dataspace));
        void* input = request->dizInputBuff[c.format == DIZ_FMT_NV21 ? 0 : 2].imageBuffer;
        set("input_image_data", std::to_string(reinterpret_cast<uintptr_t>(input)));
        set("input_buffer_dataspace", std::to_string(c.dataspace));
        set("filter_type", "invert.bin");
        set("blacksoft_enable", "1");
        set("need_linear_mask_process", "true");
        set(kBackMask, std::to_string(DizAppBitmaps::add(kW, kH, 8, kW, mask)));
        standin_journal_clear(kIpuLib);
        EXPECT_EQ(android::doIPUFilterProcess(holder), 0);
        std::vector<std::string> renders;
        // The opening bracket belongs to the prefix: it keeps longer entry names such as
        // MsRenderHDRHostBuffer out of the list.
        for (const std::string& l : standintest::journal(kIpuLib))
            if (l.rfind("MsRender(", 0) == 0) renders.push_back(l);
        EXPECT_EQ(renders, (std::vector<std::string>{c.image, c.mask}));
    }
}

// Walks the mask step from its normal result through the ways it can stop. Called through process,
// a failing mask step does not fail the image: the status stays 0. Called directly, the same
// failure returns -1. In both, the key keeps the id it had.
TEST_F(FilterIpuTest, ProMistMaskBecomesANewBitmapUnderItsKey) {
    std::vector<uint8_t> mask(size_t(kW) * kH);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = uint8_t(i % 7);  // all below the glow's floor
    struct Case {
        const char* name;
        const std::string* key;  // where the mask lies; null: none
        const char* need;
        const char* proMist;
        bool failCreate;
        const char* line;  // null: a new bitmap replaces the key's id
    };
    // The last row must keep need "true" and pro-mist "1". The steps after the loop run on the
    // values it leaves in the holder, and with others they would not reach the mask at all.
    const Case cases[] = {
        {"front key only", &kFrontMask, "true", "1", false, nullptr},
        {"back key", &kBackMask, "true", "1", false, nullptr},
        {"not needed", &kBackMask, "false", "1", false, "no need to process mask"},
        {"no mask", nullptr, "true", "1", false, "no need to process mask"},
        {"pro-mist off", &kBackMask, "true", "0", false, ""},
        {"no new bitmap", &kFrontMask, "true", "1", true, "createAppBitmap failed!"},
    };
    ASSERT_EQ(android::doIPUFilterRegister(holder), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder->removeValue(kBackMask);
        holder->removeValue(kFrontMask);
        // The bitmap is added in the "no mask" case too, but its id is then under neither key, so
        // the step has nothing to find.
        const long id = DizAppBitmaps::add(kW, kH, 8, kW, mask);
        if (c.key != nullptr) set(*c.key, std::to_string(id));
        set("need_linear_mask_process", c.need);
        set("blacksoft_enable", c.proMist);
        set("blacksoft_type", "5");
        set("jni_callback_env", "env-7");
        // The last case leaves this switch on until the refusals below set it again. That does no
        // harm to the steps between, which stop before a bitmap is made: no mask, an unknown id,
        // no memory for the result.
        DizAppBitmaps::failCreate(c.failCreate);
        standintest::KeptLog log;
        EXPECT_EQ(android::doIPUFilterProcess(holder), 0);
        if (c.line != nullptr) {
            if (c.line[0] != '\0') EXPECT_TRUE(log.has(c.line));
            if (c.key != nullptr) EXPECT_EQ(holder->getValue(*c.key), std::to_string(id));
            continue;
        }
        // The comparison is by address, so the table has to point at the two constants themselves
        // and not at copies. The step must not create the key that was absent.
        const std::string other = c.key == &kFrontMask ? kBackMask : kFrontMask;
        EXPECT_FALSE(holder->hasValue(other));
        const long made = std::stol(holder->getValue(*c.key));
        ASSERT_NE(made, id);
        EXPECT_TRUE(log.has("load mask [stride: 40, width: 40, height: 30, format: 8]"));
        // The glow of type 2 (5 clamped) lifts every mask byte to 24, written as grey RGBA.
        const std::vector<uint8_t> rgba = DizAppBitmaps::bytes(made);
        // Four bytes per mask byte: 40 x 30 gives 4800. The size is asserted first because the
        // loop below indexes up to the last of them.
        ASSERT_EQ(rgba.size(), size_t(kW) * kH * 4);
        for (size_t i = 0; i < mask.size(); ++i) {
            ASSERT_EQ(rgba[4 * i], 24) << i;
            ASSERT_EQ(rgba[4 * i + 3], 255) << i;
        }
        for (const std::string& env : DizAppBitmaps::envs()) EXPECT_EQ(env, "env-7");
    }
    // No mask to process is no failure.
    holder->removeValue(kBackMask);
    holder->removeValue(kFrontMask);
    EXPECT_EQ(android::doIPUMaskProMistProcess(holder, EMsYuvRange(0), EMsYuvColorMatrix(0)), 0);
    // A mask id the application does not know.
    holder->removeValue(kFrontMask);
    set(kBackMask, "99");
    LogMasksOn masks;
    standintest::KeptLog log;
    EXPECT_EQ(android::doIPUFilterProcess(holder), 0);
    EXPECT_TRUE(log.has("get origin bitmap info failed!"));
    EXPECT_EQ(holder->getValue(kBackMask), "99");
    // No room for the result: the mask stays.
    const std::string known = std::to_string(DizAppBitmaps::add(kW, kH, 8, kW, mask));
    set(kBackMask, known);
    log.clear();
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    // The fault is armed after the mask has been added, so it strikes the first native allocation
    // of the step, the result buffer. Armed earlier, it could be used up by the set-up.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::doIPUMaskProMistProcess(holder, EMsYuvRange(0), EMsYuvColorMatrix(0)), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "malloc mask out buffer failed!"), 1u);
    EXPECT_EQ(holder->getValue(kBackMask), known);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
    // A result bitmap that cannot be made or read: -1, the mask stays, the result buffer freed.
    struct Refusal {
        bool failCreate;
        int failGet;
        const char* line;
    };
    // failNthGet counts bitmap reads: the first is the original mask, the second the new result,
    // so 2 lets the origin load and fails the result. 0 switches the fault off.
    for (const Refusal& r : {Refusal{true, 0, "createAppBitmap failed!"}, Refusal{false, 2, "get result bitmap info failed!"}}) {
        SCOPED_TRACE(r.line);
        DizAppBitmaps::failCreate(r.failCreate);
        DizAppBitmaps::failNthGet(r.failGet);
        log.clear();
        EXPECT_EQ(android::doIPUMaskProMistProcess(holder, EMsYuvRange(0), EMsYuvColorMatrix(0)), -1);
        EXPECT_EQ(log.at("ERROR", r.line), 1u);
        EXPECT_EQ(holder->getValue(kBackMask), known);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
    }
    DizAppBitmaps::failCreate(false);
    DizAppBitmaps::failNthGet(0);
    // The glow's kind, clamped to 0..2: "blacksoft_type" or 2 for the image, or 0 for the mask.
    struct Kind {
        const char* value;  // null: absent
        int image, mask;
    };
    // Traced: "-3" is raised to 0 for both renders and "1" is used as it is. The mask's id is set
    // again in each round, since the round before replaced it.
    for (const Kind& k : {Kind{nullptr, 2, 0}, Kind{"-3", 0, 0}, Kind{"1", 1, 1}}) {
        SCOPED_TRACE(k.value != nullptr ? k.value : "absent");
        if (k.value != nullptr)
            set("blacksoft_type", k.value);
        else
            holder->removeValue("blacksoft_type");
        set(kBackMask, known);
        standin_journal_clear(kIpuLib);
        log.clear();
        EXPECT_EQ(android::doIPUFilterProcess(holder), 0);
        std::vector<std::string> kinds;
        for (const std::string& l : standintest::journal(kIpuLib))
            if (l.rfind("param ", 0) == 0) kinds.push_back(l.substr(l.rfind("promist=")));
        EXPECT_EQ(kinds, (std::vector<std::string>{"promist=1 " + std::to_string(k.image),
                                                   "promist=1 " + std::to_string(k.mask)}));
        EXPECT_TRUE(log.has("time: doIPUMaskProMistProcess ", " ms (20, 0)"));
    }
}

TEST_F(FilterIpuTest, RecordLifecycleAndRefusalsThatCallNothing) {
    {
        LogMasksOn masks;
        standintest::KeptLog log;
        ASSERT_EQ(android::doIPUFilterRegister(holder), 0);
        android::Filter* record = android::filteripu::publishedRecord(holder.get());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(holder->getValue("filter_struct"), std::to_string(reinterpret_cast<uintptr_t>(record)));
        EXPECT_EQ(android::doIPUFilterProcess(holder), 0);
        EXPECT_EQ(android::doIPUFilterUnregister(holder), 0);
        EXPECT_EQ(holder->getValue("filter_struct"), "0");
        // RTLD_NOLOAD opens nothing and only finds a library that is still loaded. If it does find
        // one it adds a reference, which is why a non-null result is closed again.
        void* still = dlopen(dizfs::devicePath("/odm/lib64/libmsnativefilter.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << "the record's library is closed";
        if (still != nullptr) dlclose(still);
        // Entry and exit lines of the watermark tag; register has no exit line.
        const std::pair<const char*, size_t> brackets[] = {
            {"doIPUFilterRegister E", 1}, {"doIPUFilterRegister X", 0}, {"doIPUFilterProcess E", 1},
            {"doIPUFilterProcess X", 1},  {"doIPUFilterUnregister E", 1}, {"doIPUFilterUnregister X", 1}};
        for (const auto& b : brackets) {
            EXPECT_EQ(log.at("INFO", b.first), b.second) << b.first;
            if (b.second != 0) EXPECT_TRUE(log.has("[ ALGO_WATERMARK ]", std::string("()  ") + b.first)) << b.first;
        }
        for (const char* scope : {"doIPUFilterRegister", "doIPUFilterProcess", "doIPUFilterUnregister"})
            EXPECT_TRUE(log.has(std::string("time: ") + scope + " ", " ms (0, 0)")) << scope;
    }
    // No holder or no record to load into: refused.
    EXPECT_EQ(android::doIPUFilterRegister(nullptr), -1);
    EXPECT_EQ(android::doIPUMaskProMistProcess(nullptr, EMsYuvRange(0), EMsYuvColorMatrix(0)), -1);
    android::Filter* none = nullptr;
    EXPECT_EQ(android::loadFilterLib(none), -1);
    // No memory for the record: nothing published.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    // "filter_struct" still reads "0" from the unregister above; a failed allocation must leave it
    // so, and unregister then has nothing to free and returns 0.
    EXPECT_EQ(android::doIPUFilterRegister(holder), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(holder->getValue("filter_struct"), "0");
    EXPECT_EQ(android::doIPUFilterUnregister(holder), 0);

    // Process and the mask step with no record of this path: nothing is called, the output stays.
    set("filter_type", "invert.bin");
    set("blacksoft_enable", "1");
    set("need_linear_mask_process", "true");
    set(kBackMask, std::to_string(DizAppBitmaps::add(kW, kH, 8, kW, std::vector<uint8_t>(size_t(kW) * kH, 1))));
    // A real record, but not one that this path published. Together with 12345 it shows that the
    // number in the holder has to be recognised before it is used as a pointer. Unregister must
    // not free it either: it lies on the test's stack.
    android::Filter foreign{};
    for (const std::string value : {std::string(), std::string("0"), std::string("12345"),
                                    std::to_string(reinterpret_cast<uintptr_t>(&foreign))}) {
        SCOPED_TRACE(value);
        if (value.empty())
            holder->removeValue("filter_struct");
        else
            set("filter_struct", value);
        const std::vector<uint8_t> before = outputLuma();
        standin_journal_clear(kIpuLib);
        EXPECT_EQ(android::doIPUFilterProcess(holder), -1);
        EXPECT_EQ(android::doIPUMaskProMistProcess(holder, 0, 0), -1);
        EXPECT_EQ(standintest::journal(kIpuLib).size(), 0u);
        EXPECT_EQ(outputLuma(), before);
        EXPECT_EQ(android::doIPUFilterUnregister(holder), 0);
    }
    holder->removeValue("filter_struct");

    // A look name that leaves the look folder: refused before the library or the mask is reached.
    ASSERT_EQ(android::doIPUFilterRegister(holder), 0);
    // A parent folder, a subfolder, an absolute path and the bare "..", which holds no slash and
    // is refused all the same. The first would even lead back to an existing look.
    for (const char* type : {"../meishe_lut/invert.bin", "sub/invert.bin", "/data/invert.bin", ".."}) {
        SCOPED_TRACE(type);
        set("filter_type", type);
        const std::vector<uint8_t> before = outputLuma();
        const std::string mask = holder->getValue(kBackMask);
        standin_journal_clear(kIpuLib);
        standintest::KeptLog log;
        EXPECT_EQ(android::doIPUFilterProcess(holder), -1);
        EXPECT_TRUE(log.has(std::string("filter type ") + type + " is not a file name, skip filter"));
        EXPECT_EQ(standintest::journal(kIpuLib).size(), 0u);
        EXPECT_EQ(outputLuma(), before);
        EXPECT_EQ(holder->getValue(kBackMask), mask);
    }
    EXPECT_EQ(android::doIPUFilterUnregister(holder), 0);

    struct Failure {
        const char* variant;  // null: missing; "": staged
        const char* control;
        std::vector<const char*> lines;
    };
    const Failure failures[] = {
        {nullptr, nullptr, {"dlopen failed: ", "loadFilterLib failed."}},
        {"msfilter-norender", nullptr, {"dlsym MsRender failed.", "loadFilterLib failed."}},
        {"", R"({"status": {"MsCreateLutEffect": 0}})", {"CreateLutEffect failed."}},
        {"", R"({"status": {"MsCreateRenderCore": 0}})", {"CreateRenderCore failed."}},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.lines[0]);
        // The order matters: the library is opened by register, so the variant has to be in place
        // before it, and the control file is written into the root that reroot leaves.
        reroot("libmsnativefilter.so", c.variant);
        if (c.control != nullptr) root->writeControl(kIpuLib, c.control);
        standintest::KeptLog log;
        // Filled memory shows up a field that register forgets to clear: after a failed load,
        // unregister would take 0xA5 bytes for a handle to destroy. -1 turns the filling off
        // again.
        DIZMemTrace::fillNativeAllocations(0xA5);  // the record starts from memory that held anything
        EXPECT_EQ(android::doIPUFilterRegister(holder), -1);
        DIZMemTrace::fillNativeAllocations(-1);
        for (const char* line : c.lines) EXPECT_TRUE(log.has(line)) << line;
        EXPECT_NE(android::filteripu::publishedRecord(holder.get()), nullptr);  // published, freed by unregister
        standin_journal_clear(kIpuLib);
        EXPECT_EQ(android::doIPUFilterProcess(holder), -1);
        EXPECT_EQ(android::doIPUFilterUnregister(holder), 0);
        // Only what register made is destroyed: nothing after a failed load, but a library it
        // opened is closed.
        if (c.control == nullptr)
            EXPECT_EQ(standintest::journal(kIpuLib),
                      c.variant == nullptr ? std::vector<std::string>{} : std::vector<std::string>{"dlclose"});
        EXPECT_EQ(holder->getValue("filter_struct"), "0");
        EXPECT_EQ(standin_handle_count(kIpuLib), 0) << "what register made is destroyed";
    }
}


// Each register loads the gallery-edit copy of the tuning block; an entry of another length keeps
// the block as it was.
TEST_F(FilterIpuTest, RegisterLoadsTheTuningBlockOrKeepsIt) {
    struct Case {
        std::vector<int32_t> values;
        bool taken;
        const char* vignette;
    };
    // The last six of the eleven numbers are the vignette in hundredths: -50 becomes -0.5. The
    // second entry has ten numbers and is refused, so its -60 must not show and the first block
    // stays. The cases therefore depend on their order.
    const Case cases[] = {
        {{1, 30, 60, 2048, 2048, -50, 10, 20, 30, -40, 50}, true, "vignette=1 -0.5 0.1 0.2 0.3 -0.4 0.5 "},
        {{1, 30, 60, 2048, 2048, -60, 10, 20, 30, -40}, false, "vignette=1 -0.5 0.1 0.2 0.3 -0.4 0.5 "},
        {{1, 30, 60, 2048, 2048, -60, 10, 20, 30, -40, 60}, true, "vignette=1 -0.6 0.1 0.2 0.3 -0.4 0.6 "},
    };
    set("filter_type", "invert.bin");
    set("filter_withvignette", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        // The entry is written before register, as register is the call that reads it; process
        // uses the block already loaded.
        ASSERT_EQ(DIZJsonParser::setJsonInts(android::filtertuning::kTuningKey, c.values), 0);
        standintest::KeptLog log;
        ASSERT_EQ(android::doIPUFilterRegister(holder), 0);
        EXPECT_EQ(log.has("get filter json pProcData com.tavro.diz.params.filter failed, use default pProcData"),
                  !c.taken);
        standin_journal_clear(kIpuLib);
        EXPECT_EQ(android::doIPUFilterProcess(holder), 0);
        EXPECT_NE(renderLine().find(c.vignette), std::string::npos) << renderLine();
        EXPECT_EQ(android::doIPUFilterUnregister(holder), 0);
    }
    // The block outlives the record and the holder. Left at -0.6, it would break tests that expect
    // the default vignette of -0.7.
    android::filteripu::tuning() = android::filtertuning::FilterJsonParams{};
}

}  // namespace
