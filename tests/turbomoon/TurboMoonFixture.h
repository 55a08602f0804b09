// The turbo moon tests' fixture: the process's device root with the stand-in moonlight engine,
// the sensor's tuning, bursts built with the super night tests' helpers, the host callback it
// counts, and the balance of buffers, native blocks and engine blocks checked after every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZTimer.h"
#include "SnTestUtil.h"
#include "SnV7Fixture.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "turbomoon/VimoTurboMoon.h"

namespace moontest {

using namespace android;
using sntest::Burst;
using sntest::BurstFrame;
using sntest::BurstSpec;

inline constexpr const char* kLib = "libarcsoft_tfm";
inline constexpr const char* kFile = "libarcsoft_tfm.so";
inline constexpr const char* kSensor = "IMX_NIGHT";  // the bursts' sensor name

using sntest::gCallbacks;
using sntest::gLastCode;
using sntest::hostCallback;

inline std::string journalText() { return sntest::journalText(kLib); }
inline bool journalHas(const std::string& needle) { return sntest::journalHas(needle, kLib); }
inline size_t journalCount(const std::string& needle) { return sntest::journalCount(needle, kLib); }

class TurboMoonTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        standin_rt_reset(root.root().c_str());
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0,
            "NIGHT_SCENE_CAMERA_MODE_V7": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
        sntest::staticMeta();
        hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        errorsBefore = DIZMemTrace::errorCount();
        gCallbacks = 0;
        setPlatform(0);
        DIZCmdThread::clearJournal();
        resetState();
        savedLog = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // The moon's info lines (and the turbo HDR and block tags it writes some under).
        for (const DIZLogModule* tag : {&diztag::ALGO_TURBO_MOON, &diztag::ALGO_TURBO_HDR, &diztag::ALGO_BLOCK})
            for (int level = 0; level <= 2; ++level) g_dizInterfaceLogInfo.mask[1][level] |= tag->id;
    }
    void TearDown() override {
        turboMoonUnregister(nullptr);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        root.removeControl(kLib);
        DIZMemTrace::failNthAllocation(0);
        DizHostBuffers::clearLockFaults();
        resetState();
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore);
        EXPECT_EQ(DIZMemTrace::errorCount(), errorsBefore);
        setPlatform(0);
        g_dizInterfaceLogInfo = savedLog;
    }
    // Debug lines of the moon too, until the test ends.
    static void debugLines() { g_dizInterfaceLogInfo.mask[1][DIZ_LOG_DEBUG] |= diztag::ALGO_TURBO_MOON.id; }
    // The register-time settings as at load.
    static void resetState() {
        tmoon::State& s = tmoon::state();
        static_cast<tfusion::Settings&>(s) = tfusion::Settings{};
        s.lastCameraState = 2;
    }
    static BurstSpec eight(int width = 64, int height = 48, int frames = 8) {
        BurstSpec spec;
        spec.frames = std::vector<BurstFrame>(static_cast<size_t>(frames), BurstFrame{300, 33333333});
        spec.evList = "[0";
        for (int i = 1; i < frames; ++i) spec.evList += ", 0";
        spec.evList += "]";
        spec.width = width;
        spec.height = height;
        spec.sigma = 16;
        return spec;
    }
    static std::vector<uint16_t> luma(Burst& b) { return sntest::p010CellLuma(b); }
    // Replaces a frame's metadata (the old block released as the request releases it), with the
    // tag map refilled for tags registered since.
    static void replaceMeta(Burst& b, int frame, camera_metadata* meta) {
        DIZMemTrace::Native::free(b.pd().logicMeta[frame], "test", __LINE__);
        b.pd().logicMeta[frame] = meta;
        b.pd().vendorTagMap = &hdrtest::vendorTagMap();
    }
    // Removes a tag from a frame's metadata (a vendor tag by its name).
    static void dropTag(Burst& b, int frame, uint32_t tag) {
        camera_metadata_entry_t e;
        if (find_camera_metadata_entry(b.pd().logicMeta[frame], tag, &e) == 0)
            delete_camera_metadata_entry(b.pd().logicMeta[frame], e.index);
    }
    static void dropTag(Burst& b, int frame, const char* name) {
        uint32_t tag = 0;
        ASSERT_EQ(DIZVendorTags::findTag(name, &tag), 0) << name;
        dropTag(b, frame, tag);
    }
    static uint32_t format(void* buffer) { return sntest::bufferFormat(buffer); }
    static void property(const char* name, const char* value) {
        g_PropEnableFlag = true;
        dizandroid::setProperty(name, value);
    }
    const StandinRoot& root = hdrtest::hdrRoot();
    size_t hardwareBefore = 0, nativeBefore = 0, errorsBefore = 0;
    DIZInterfaceLogInfo savedLog{};
};

}  // namespace moontest
