// The seventh super night generation's test fixture: a private device root with the stand-in
// engine, the sensor's tuning, the host callback it counts, and the balance of buffers and
// engine blocks checked after every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "SnTestUtil.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "supernight/v7/VimoSuperNightV7.h"

namespace sntest {

using namespace android;

inline constexpr const char* kV7Lib = "libarcsoft_turbo_fusion_raw_super_night";
inline constexpr const char* kV7File = "libarcsoft_turbo_fusion_raw_super_night.so";

// SetUp zeroes gCallbacks but not gLastCode, so gLastCode means something only after gCallbacks
// shows a call in the current test.
inline int gCallbacks = 0;
inline int gLastCode = -1;
inline void hostCallback(int code, std::vector<callback_data_t>& data, void*, std::vector<params_key_value_t>&) {
    ++gCallbacks;
    gLastCode = code;
    EXPECT_EQ(data.size(), 1u);
}

class SuperNightV7Test : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        standin_rt_reset(root.root().c_str());
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0,
            "NIGHT_SCENE_CAMERA_MODE_V7": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
        staticMeta();
        // The counts are a baseline, not an expected zero: blocks that were outstanding before the
        // test do not fail it.
        hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        gCallbacks = 0;
        setPlatform(0);
        DIZCmdThread::clearJournal();
    }
    void TearDown() override {
        // Must come before the balance checks below, because whatever a registration still holds
        // would be counted there. It also cleans up after a test that left early on a failed
        // ASSERT.
        superNightUnregisterV7(nullptr);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        root.removeControl(kV7Lib);
        DIZMemTrace::failNthAllocation(0);
        // The state outlives the fixture, so a limit or switch changed by one test would steer the
        // next one if it were not put back here.
        snv7::State& s = snv7::state();
        s.processTimeout = 15000;
        s.bindCpuMask = s.prevCpuMask = 0xFF;
        s.bypass = 0;
        s.lastCameraState = 2;
        s.usePhysicalMeta = 0;
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore);
        setPlatform(0);
    }
    static BurstSpec eight(int width = 64, int height = 48) {
        BurstSpec spec;
        spec.frames = std::vector<BurstFrame>(8, BurstFrame{300, 33333333});
        // One EV for each of the eight frames; keep the list as long as the frame vector.
        spec.evList = "[0, 0, 0, 0, 0, 0, 0, 0]";
        spec.width = width;
        spec.height = height;
        spec.sigma = 16;
        return spec;
    }
    // Luma (10-bit) of slot 0's P010 buffer.
    static std::vector<uint16_t> luma(Burst& b) { return p010CellLuma(b); }
    static uint32_t format(void* buffer) { return bufferFormat(buffer); }
    const StandinRoot& root = hdrtest::hdrRoot();
    size_t hardwareBefore = 0, nativeBefore = 0;
};

}  // namespace sntest
