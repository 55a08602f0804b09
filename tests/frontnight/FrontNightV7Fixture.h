// The seventh generation's test fixture: the stand-in device root, the sensor's tuning, the
// memory and engine checks after each test, and the P010 the stand-in engine writes.
#pragma once

#include <cutils/properties.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZCaptureSteps.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "DIZTimer.h"
#include "LlhdrTestUtil.h"
#include "LogMasks.h"
#include "SnTestUtil.h"
#include "dizandroid/PropertyTable.h"
#include "frontnight/VimoFrontNightInterface.h"
#include "frontnight/v7/VimoFrontNightV7.h"
#include "standin_root.h"

namespace fnv7test {

using namespace android;
using namespace sntest;

constexpr const char* kLib = "libarcsoft_turbo_fusion_raw_portrait_super_night";
constexpr const char* kFile = "libarcsoft_turbo_fusion_raw_portrait_super_night.so";

// An inline variable, so the test sources that include this header share one counter.
inline int gCallbacks = 0;
// Counts its calls and checks them as they arrive. A test that expects a callback must also look
// at gCallbacks, because a callback that never comes fails nothing here.
inline void hostCallback(int code, std::vector<callback_data_t>& data, void*, std::vector<params_key_value_t>&) {
    ++gCallbacks;
    EXPECT_EQ(code, 6);
    EXPECT_EQ(data.size(), 1u);
}

class FrontNightV7Test : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        standin_rt_reset(root.root().c_str());
        DIZJsonParser::clearJsonValues();
        // The old values are cleared first, so a test starts from this tuning and nothing left by
        // an earlier one.
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0,
            "NIGHT_SCENE_CAMERA_MODE_V7": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
        staticMeta();
        setPlatform(0);
        gCallbacks = 0;
        // The allocation counts are taken as a baseline, and TearDown compares against them and
        // not against zero.
        hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        // Unregistering comes before the checks, so a test that stopped halfway is still torn down
        // and what it held does not count as a leak.
        frontNightUnregisterV7(nullptr);
        EXPECT_EQ(fnv7::state().lib, nullptr);
        EXPECT_EQ(fnv7::state().hHandle, nullptr);
        EXPECT_EQ(fnv7::state().faces.pFaceRects, nullptr);
        // The timeout sits in the generation's global state, which outlives the test, so a
        // shortened value would carry over to the next one.
        fnv7::state().processTimeout = 15000;
        DIZTimer::setTimeScale(1);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        root.removeControl(kLib);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
    }
    // Frame 2 gets EV 0 and the others -2: spec(4) gives "[-2, -2, 0, -2]". With fewer than three
    // frames there is no EV 0.
    static BurstSpec spec(int frames) {
        BurstSpec s;
        s.frames.assign(static_cast<size_t>(frames), BurstFrame{});
        std::string evs = "[";
        for (int i = 0; i < frames; ++i) evs += std::string(i ? ", " : "") + (i == 2 ? "0" : "-2");
        s.evList = evs + "]";
        return s;
    }
    // The P010 the stand-in writes from planes: luma min(mean, 1023) << 6 per sample, chroma 512 << 6.
    static void expectP010Of(Burst& b, const std::vector<std::vector<uint16_t>>& planes,
                             uint32_t format = 0x7FA30C0Au) {
        void* out = b.pd().dizInputBuff[0].imageBuffer;
        EXPECT_EQ(bufferFormat(out), format);
        DizHostBufferLayout layout;
        ASSERT_TRUE(DizHostBuffers::layout(out, &layout));
        // Mismatches are counted and reported once, because an expectation per sample could print
        // thousands of failures.
        size_t bad = 0;
        for (uint32_t y = 0; y < layout.height; ++y) {
            const uint8_t* row = DizHostBuffers::planeRow(out, 0, y);
            // One chroma row serves two luma rows. It holds as many 16-bit samples as a luma row,
            // so the same offset 2 * x walks both.
            const uint8_t* uv = DizHostBuffers::planeRow(out, 1, y / 2);
            for (uint32_t x = 0; x < layout.width; ++x) {
                unsigned long sum = 0;
                // The planes must be packed without row padding, and at least one must be given
                // because the sum is divided by their number.
                for (const auto& p : planes) sum += p[y * layout.width + x];
                // The division truncates and the cap comes before the shift: means of 100 and 103
                // give 101 << 6 = 6464, and the cap gives 1023 << 6 = 65472, which still fits 16
                // bits.
                const uint16_t want = static_cast<uint16_t>(std::min<unsigned long>(sum / planes.size(), 1023) << 6);
                uint16_t v = 0, c = 0;
                std::memcpy(&v, row + 2 * x, 2);
                std::memcpy(&c, uv + 2 * x, 2);
                bad += v != want || c != (512 << 6);
            }
        }
        EXPECT_EQ(bad, 0u);
    }

    LogMasksOn masks;
    const StandinRoot& root = hdrtest::hdrRoot();
    size_t hardwareBefore = 0, nativeBefore = 0;
};

}  // namespace fnv7test
