// Portrait repair tests: a private device root with the four stand-in builds, a small NV21
// request with metadata, and the process-wide state reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <memory>
#include <string>
#include <vector>

#include "BlurlessTestSupport.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "portraitrepair/PortraitRepair.h"
#include "standin_root.h"

namespace prtest {

using blurlesstest::Entry;

// The tests hand-place face boxes and probe single pixels on this 64 x 48 grid, so a smaller size
// would push them outside the plane. A dumped frame is 64 x 48 x 3 / 2 = 4608 bytes.
constexpr int kW = 64;
constexpr int kH = 48;
constexpr const char* kOcl = "libportrait_repair_ocl";
// request() writes this name into the metadata and the tests store their per-sensor JSON values
// under it; the two must agree or the tuning lookup finds nothing.
constexpr const char* kSensor = "IMX_PR";

// x, y, w, h in pixels of the capture (the HAL block at 260).
struct Rect {
    // Four int32_t without padding: faceBlock() copies 16 raw bytes per rectangle, so neither the
    // order nor the size of the members may change.
    int32_t x, y, w, h;
};
// The 12072-byte face block: HAL rectangles at 260, preview ones at 11468, rolls at 11952.
inline std::vector<uint8_t> faceBlock(const std::vector<Rect>& hal, const std::vector<Rect>& preview, int fdW, int fdH,
                                      int32_t count, float roll = 0.0f) {
    // Zero-filled, so slots beyond the given rectangles read as 0, 0, 0, 0.
    std::vector<uint8_t> b(12072, 0);
    // The count is written as given and not derived from the lists, which lets a test claim 40 or
    // -1 faces while supplying one rectangle.
    std::memcpy(&b[8], &count, 4);
    // Entries lie 24 bytes apart and only the first 16 bytes of each are filled. The tenth HAL
    // entry starts at 260 + 24 x 9 = 476; further rectangles are dropped.
    for (size_t i = 0; i < hal.size() && i < 10; ++i) std::memcpy(&b[260 + 24 * i], &hal[i], 16);
    // The eleventh preview entry starts at 11468 + 240 = 11708 and its 16 bytes end at 11724,
    // short of the size fields at 11740.
    for (size_t i = 0; i < preview.size() && i < 11; ++i) std::memcpy(&b[11468 + 24 * i], &preview[i], 16);
    std::memcpy(&b[11740], &fdW, 4);
    std::memcpy(&b[11744], &fdH, 4);
    // All ten faces get the same roll; the last value ends at 11952 + 40 = 11992, inside the
    // block.
    for (int i = 0; i < 10; ++i) std::memcpy(&b[11952 + 4 * i], &roll, 4);
    return b;
}
inline Entry halFaces(const std::vector<Rect>& faces, float roll = 0.0f) {
    return blurlesstest::vendorBytes("com.tavro.diz.capture.HalInputFaceROI",
                                     faceBlock(faces, {}, 0, 0, int32_t(faces.size()), roll));
}
// Each inner list is left, top, right, bottom, unlike Rect, which holds a width and a height.
inline Entry androidRects(const std::vector<std::vector<int32_t>>& rects) {
    blurlesstest::Entry e;
    e.tag = ANDROID_STATISTICS_FACE_RECTANGLES;
    e.type = TYPE_INT32;
    for (const auto& r : rects)
        for (int32_t v : r) {
            const auto* p = reinterpret_cast<const uint8_t*>(&v);
            e.bytes.insert(e.bytes.end(), p, p + 4);
        }
    // The count is in int32 values, not in bytes or faces: two rectangles are 32 bytes and count
    // 8.
    e.count = e.bytes.size() / 4;
    return e;
}
inline Entry platformFaces(const std::vector<Rect>& preview, int fdW, int fdH, int32_t count) {
    return blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ", faceBlock({}, preview, fdW, fdH, count));
}
// Sensitivity 800 and no boost: ISO 800 x boost / 100.
inline std::vector<Entry> gains(int sensitivity, int boost) {
    // The sensitivity must stay first: the ISO test takes element 0 to get a sensitivity without
    // its boost.
    return {blurlesstest::stdInt(ANDROID_SENSOR_SENSITIVITY, sensitivity),
            blurlesstest::stdInt(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, boost)};
}

// One counter shared by every caller in the process. It is not reset between tests, so only
// differences between readings mean anything.
inline int64_t& fakeNow() {
    static int64_t now = 0;
    return now;
}
// Each reading of the clock advances it by 101 ms.
inline int64_t steppingClock() { return fakeNow() += 101; }

class PortraitRepairTest : public ::testing::Test {
protected:
    // Runs before each test and clears what an earlier one may have left in the process. The
    // memory baseline is read last, so that whatever these resets allocate or free is not charged
    // to the test.
    void SetUp() override {
        root_ = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root_->root());
        DIZJsonParser::clearJsonValues();
        android::portraitrepair::resetTuning();
        android::portraitrepair::state() = android::portraitrepair::State{};
        android::DIZTunelo::clearCalls();
        android::setPlatform(1);
        g_PropEnableFlag = false;
        nativeBefore_ = DIZMemTrace::nativeMemTotal();
    }
    // The request and the engine go first, because the memory and hint checks below count whatever
    // is still held. The result of the unregister is ignored: it is -1 when the test has already
    // unregistered.
    void TearDown() override {
        burst_.reset();
        android::portraitRepairUnregister(nullptr);
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore_) << DIZMemTrace::report();
        EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
        // Drops a clock such as steppingClock(), which would otherwise go on timing the next test.
        android::setPresentTimeClock(nullptr);
        for (const char* p : {"vendor.camera.portraitrepair.debug", "vendor.tavro.prface.roi.drawing"}) property_set(p, "");
        g_PropEnableFlag = false;
        android::setPlatform(1);
        DIZJsonParser::clearJsonValues();
        android::portraitrepair::resetTuning();
        android::portraitrepair::state() = android::portraitrepair::State{};
        root_.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
    }

    // A textured kW x kH capture in the given format with the sensor name and the entries.
    android::AlgoProcessData& request(std::vector<Entry> meta, uint32_t format = 17) {
        meta.push_back(blurlesstest::sensorName(kSensor));
        std::vector<blurlesstest::FrameSpec> frames(1);
        frames[0].pixels = blurlesstest::pattern(kW, kH, false);
        // The dump test looks for this 77 in its file names.
        frames[0].frameId = 77;
        burst_ = std::make_unique<blurlesstest::Burst>(frames, format, meta);
        return burst_->pd();
    }
    // Reads the current pixels of frame 0, so a run's changes show here. Needs a request() first,
    // as burst_ is null until then.
    blurlesstest::Pixels image() const { return burst_->read(0); }

    static std::vector<std::string> journal(const char* lib = kOcl) { return standintest::journal(lib); }
    // The journal's "setting" lines, as "id value".
    static std::vector<std::string> settings(const char* lib = kOcl) {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the line, and substr(8) drops the
        // prefix: "setting 1 0.3" becomes "1 0.3".
        for (const std::string& l : journal(lib))
            if (l.rfind("setting ", 0) == 0) out.push_back(l.substr(8));
        return out;
    }

    LogMasksOn masks_;
    std::unique_ptr<StandinRoot> root_;
    std::unique_ptr<blurlesstest::Burst> burst_;
    int64_t nativeBefore_ = 0;
};

}  // namespace prtest
