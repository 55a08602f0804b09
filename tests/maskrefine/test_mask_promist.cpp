// The pro-mist filter's own entries on the stand-in library: the load and its missing entries,
// the render core and effect made and released, and the render of a mask over its crop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogMasks.h"
#include "MaskCapture.h"
#include "StandinJournal.h"
#include "maskrefine/ProMist.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace {

constexpr const char* kMs = "libmsnativefilter";

int count(const std::string& text) {
    int n = 0;
    for (const std::string& l : standintest::journal(kMs)) n += l.find(text) != std::string::npos;
    return n;
}

class MaskProMistTest : public ::testing::Test {
protected:
    void SetUp() override { dizfs::setDeviceRoot(root.root()); }
    void TearDown() override { android::proMistUninit(); }

    StandinRoot root;
    LogMasksOn masks;
    standintest::KeptLog log;
};

// A missing entry is told by its name, the library is let go, and the next load starts again.
TEST_F(MaskProMistTest, LoadNamesTheMissingEntryAndTriesAgain) {
    struct Case {
        const char* variant;
        const char* line;
    } cases[] = {
        {"msfilter-nocore", "dlsym MsCreateRenderCore failed."},
        {"msfilter-nodestroyeffect", "dlsym MsDestoryEffect failed."},
        {"msfilter-noeffect", "dlsym MsCreateLutEffect failed."},
        {"msfilter-nodestroycore", "dlsym mMsDestroyRenderCore failed."},
        {"msfilter-norender", "dlsym MsRender failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        own.useVariant(c.variant, "libmsnativefilter.so");
        standintest::KeptLog lines;
        EXPECT_EQ(android::proMistInit(), -1);
        EXPECT_EQ(lines.at("ERROR", c.line), 1u);
        EXPECT_EQ(lines.at("ERROR", "loadMsEffectLib failed."), 1u);
        EXPECT_EQ(android::maskLoadMsEffectLib(), -1);
        EXPECT_EQ(count("dlopen(mode=1)"), 2);  // lazy binding, opened again
        EXPECT_EQ(count("dlclose"), 2);         // and closed after each refusal
        dizfs::setDeviceRoot(root.root());
    }
    // No library at all: the loader's message.
    StandinRoot bare;
    dizfs::setDeviceRoot(bare.root());
    ::remove(bare.lib64("libmsnativefilter.so").c_str());
    standintest::KeptLog lines;
    EXPECT_EQ(android::maskLoadMsEffectLib(), -1);
    EXPECT_EQ(lines.at("ERROR", "dlerror: ", false), 1u);
    dizfs::setDeviceRoot(root.root());
}

// The core and the effect: either not made fails the init with its line; the release takes the
// effect, then the core, once; a release without an init does nothing.
TEST_F(MaskProMistTest, CoreAndEffectMadeAndReleased) {
    EXPECT_EQ(android::proMistUninit(), 0);
    EXPECT_EQ(count("MsDestroyRenderCore("), 0);
    ASSERT_EQ(android::proMistInit(), 0);
    EXPECT_EQ(android::proMistUninit(), 0);
    EXPECT_EQ(android::proMistUninit(), 0);
    const std::vector<std::string> lines = standintest::journal(kMs);
    std::vector<std::string> releases;
    for (const std::string& l : lines)
        if (l.rfind("MsDestoryEffect(", 0) == 0 || l.rfind("MsDestroyRenderCore(", 0) == 0) releases.push_back(l.substr(0, 8));
    EXPECT_EQ(releases, (std::vector<std::string>{"MsDestor", "MsDestro"}));
    EXPECT_EQ(count("dlopen(mode=1)"), 1);
    EXPECT_EQ(count("dlclose"), 1);
    ASSERT_EQ(android::proMistInit(), 0);  // the library let go at the release: opened again
    EXPECT_EQ(count("dlopen(mode=1)"), 2);
    android::proMistUninit();

    struct Case {
        const char* call;
        const char* line;
    } cases[] = {{"MsCreateRenderCore", "CreateRenderCore failed."}, {"MsCreateLutEffect", "CreateLutEffect failed."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        root.writeControl(kMs, std::string(R"({"status": {")") + c.call + R"(": -1}})");
        standintest::KeptLog own;
        EXPECT_EQ(android::proMistInit(), -1);
        EXPECT_EQ(own.at("ERROR", c.line), 1u);
        // Without an effect nothing is rendered.
        auto r = maskcap::capture();
        std::vector<uint8_t> mask(16, 0);
        android::MaskInfo info;
        info.right = info.width = 4, info.bottom = info.height = 2, info.stride = 8;
        info.maskBuffer = mask.data();
        EXPECT_EQ(android::proMistProcess(r.get(), &info), 0);
        EXPECT_EQ(count("MsRender("), 0);
        android::proMistUninit();
        root.removeControl(kMs);
    }
}

// Right after a fresh load the filter parameters are read and told; without 11 values the
// library runs on its defaults.
TEST_F(MaskProMistTest, FilterParametersReadAtTheLoad) {
    for (const auto& [json, count] : std::vector<std::pair<const char*, int>>{
             {"[1,2,3,4,5,6,7,8,9,10,11]", 11}, {"[1,2,3,4,5,6,7,8,9,10,11,12]", 12}, {nullptr, 0}}) {
        SCOPED_TRACE(count);
        DIZJsonParser::clearJsonValues();
        if (json != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.params.filter", json);
        standintest::KeptLog lines;
        ASSERT_EQ(android::proMistInit(), 0);
        EXPECT_TRUE(lines.has("[DEBUG][ ALGO_FILTER ]", "()  tag: com.tavro.diz.params.filter, pData = "));
        EXPECT_TRUE(lines.has("[DEBUG][ ALGO_FILTER ]", ", count = " + std::to_string(count)));
        EXPECT_EQ(lines.at("INFO", "get filter json pProcData com.tavro.diz.params.filter failed, use default pProcData"),
                  count == 11 ? 0u : 1u);
        android::proMistUninit();
    }
    DIZJsonParser::clearJsonValues();
}

// The mask rendered in its rows over the crop with the clamped type and the colour selectors of
// the request's data space; the lowest bit of the library's answer comes back.
TEST_F(MaskProMistTest, RendersTheMaskInItsRows) {
    ASSERT_EQ(android::proMistInit(), 0);
    struct Case {
        int type;
        int dataspace;
        const char* call;
        int lifted;  // the stand-in lifts blacks to 8 x (type + 1)
    } cases[] = {
        {-1, (1 << 16) | (1 << 27), "MsRender(ptr, ptr, ptr, ptr, 4, 1, 1, ptr, 3, 2, 0)", 8},   // code 3
        {1, (2 << 16) | (1 << 27), "MsRender(ptr, ptr, ptr, ptr, 4, 0, 1, ptr, 3, 2, 0)", 16},   // code 1
        {2, (2 << 16) | (2 << 27), "MsRender(ptr, ptr, ptr, ptr, 4, 0, 0, ptr, 3, 2, 0)", 24},   // code 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        auto r = maskcap::capture();
        r->pParamsHolder->set<int>("blacksoft_type", c.type);
        r->pParamsHolder->set<int>("input_buffer_dataspace", c.dataspace);
        // A 3 x 2 crop of a 5 x 3 mask in rows of 8.
        std::vector<uint8_t> mask(24, 0);
        android::MaskInfo info;
        info.left = 1, info.top = 1, info.right = 4, info.bottom = 3;
        info.width = 5, info.height = 3, info.stride = 8;
        info.maskBuffer = mask.data();
        standin_journal_clear(kMs);
        EXPECT_EQ(android::proMistProcess(r.get(), &info), 1);
        EXPECT_EQ(count(c.call), 1);
        EXPECT_EQ(count("in planes=ptr,null,null,null strides=8,0,0,0"), 1);
        EXPECT_EQ(count("promist=1 " + std::to_string(std::max(0, std::min(c.type, 2)))), 1);
        std::vector<uint8_t> want(24, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) want[size_t(y) * 8 + x] = uint8_t(c.lifted);
        EXPECT_EQ(mask, want);
    }
    // The library's answer 3: its lowest bit.
    root.writeControl(kMs, R"({"status": {"MsRender": 3}})");
    standin_control_reload(kMs);
    auto r = maskcap::capture();
    std::vector<uint8_t> mask(24, 0);
    android::MaskInfo info;
    info.right = 3, info.bottom = 2, info.width = 5, info.height = 3, info.stride = 8;
    info.maskBuffer = mask.data();
    EXPECT_EQ(android::proMistProcess(r.get(), &info), 1);
    root.removeControl(kMs);
}

}  // namespace
