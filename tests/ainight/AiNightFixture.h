// AI night's test fixture: a private device root with the SuperIQ stand-in, the sensor's tuning,
// and the balance of buffers, blocks and locks after every test.
#pragma once

#include <gtest/gtest.h>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "LlhdrTestUtil.h"
#include "SnTestUtil.h"
#include "ainight/VimoAiNight.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"

namespace aintest {

using namespace android;
using namespace sntest;

inline constexpr const char* kSiqLib = "libmegvii_superiq";

class AiNightTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        standin_rt_reset(root.root().c_str());
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 3}}})");
        staticMeta();
        hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        aiNightUnregister(nullptr);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        DIZDump::mDumpEnable = false;
        g_PropEnableFlag = false;
        root.removeControl(kSiqLib);
        ainight::State& s = ainight::state();
        s.timeEstimate = 1940;
        s.lastProcessTime = 1940;
        EXPECT_EQ(s.lib, nullptr);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore);
    }
    // Register, process (journal cleared first), unregister.
    static int run(Burst& b) {
        EXPECT_EQ(aiNightRegister(&b.pd()), 0);
        standin_journal_clear(kSiqLib);
        const int status = aiNightProcess(&b.pd());
        EXPECT_EQ(aiNightUnregister(&b.pd()), 0);
        return status;
    }
    static void expectUnlocked(Burst& b) {
        for (int i = 0; i < b.pd().frameNum && i < 24; ++i)
            EXPECT_EQ(DizHostBuffers::lockCount(b.pd().dizInputBuff[i].imageBuffer), 0) << i;
    }
    static bool siqHas(const std::string& text) { return journalHas(text, kSiqLib); }
    const StandinRoot& root = hdrtest::hdrRoot();
    size_t hardwareBefore = 0, nativeBefore = 0;
};

}  // namespace aintest
