/*
 * Builds the synthetic bursts the fusion tests feed an engine and brackets each test with an
 * ownership check. SetUp points the host at a private device root and notes the memory counts and
 * the buffer layout; burst() then fills a request, which a test registers, locks through Views and
 * processes. TearDown drops the burst and unloads the engine before it compares the counts, since
 * buffers or a library still held would show as leaks.
 */
#include "FusionTestSupport.h"

#include <filesystem>

#include "DIZTimeCalculater.h"
#include "OwnProcess.h"

namespace fusiontest {

using blurlesstest::vendorFloat;
using blurlesstest::vendorInt;

std::vector<Entry> isoEntries(float shortGain, float dark, float drc, int faces) {
    return {vendorFloat("com.qti.stats_control.aec_short_gain", shortGain),
            vendorFloat("com.qti.stats_control.dark_boost_gain", dark),
            vendorFloat("com.qti.stats_control.drc_gain", drc), vendorInt("com.qti.stats_control.aec_face_num", faces)};
}

Pixels meanOf(const std::vector<Pixels>& frames, int n) {
    Pixels m = frames[0];
    auto mean = [&](std::vector<uint16_t> Pixels::*plane) {
        for (size_t k = 0; k < (m.*plane).size(); ++k) {
            // Half the divisor is added before the division, so samples 10, 11 and 11 give (32 +
            // 1) / 3 = 11 instead of the truncated 10. n must lie between 1 and the number of
            // frames.
            int sum = 0;
            for (int f = 0; f < n; ++f) sum += (frames[static_cast<size_t>(f)].*plane)[k];
            (m.*plane)[k] = static_cast<uint16_t>((sum + n / 2) / n);
        }
    };
    mean(&Pixels::y);
    mean(&Pixels::uv);
    return m;
}

Pixels flatFrame(uint8_t y, uint8_t uv) {
    Pixels p;
    p.width = kW;
    p.height = kH;
    p.y.assign(static_cast<size_t>(kW) * kH, y);
    p.uv.assign(static_cast<size_t>(kW) * kH / 2, uv);
    return p;
}

// The request is held by reference and must outlive the views. The destructor reads each slot
// again, so it unlocks the buffer the slot holds by then, which after a merge may not be the one
// locked here.
Views::Views(AlgoProcessData& pd) : views(static_cast<size_t>(pd.frameNum)), pd_(pd) {
    for (int i = 0; i < pd.frameNum; ++i)
        EXPECT_EQ(camDizBufferLockPlanes(pd.dizInputBuff[i].imageBuffer, &views[static_cast<size_t>(i)], 0x30, -1), 0);
}

Views::~Views() {
    for (int i = 0; i < pd_.frameNum; ++i) camDizBufferUnlock(pd_.dizInputBuff[i].imageBuffer);
}

void EngineTest::SetUp() {
    dizfs::setDeviceRoot(root_.root());
    standin_rt_reset(root_.root().c_str());
    DIZJsonParser::clearJsonValues();
    native_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    hardware_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    layout_ = DizHostBuffers::defaultLayout();
    DizHostBuffers::setDefaultLayout(bufferLayout_);
}

void EngineTest::TearDown() {
    burst_.reset();
    unload();
    DIZMemTrace::clearFaults();
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native_)
        << DIZMemTrace::report(DIZMemTrace::Kind::Native);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardware_)
        << DIZMemTrace::report(DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(standin_handle_count(lib_), 0);
    DizHostBuffers::setDefaultLayout(layout_);
    DIZJsonParser::clearJsonValues();
    g_PropEnableFlag = false;
}

AlgoProcessData& EngineTest::burst(int n, std::vector<Entry> extra, bool front, uint32_t format) {
    frames_ = blurlesstest::texturedFrames(n, kW, kH, false, 1);
    std::vector<blurlesstest::FrameSpec> specs;
    for (const Pixels& p : frames_) specs.push_back({p, 1, 0, {}});
    std::vector<Entry> common;
    if (!sensor_.empty()) common.push_back(blurlesstest::sensorName(sensor_));
    common.insert(common.end(), extra.begin(), extra.end());
    burst_ = std::make_unique<blurlesstest::Burst>(std::move(specs), format, std::move(common), front);
    burst_->pd().cameraId = front ? 1 : 0;
    return burst_->pd();
}

void EngineTest::expectFirstReportAfterOneMillisecondRun(const std::function<AlgoProcessData&()>& request, Entries e,
                                                         const std::string& timeLine) {
    expectInOwnProcess([&] {
        AlgoProcessData& pd = request();
        // A clock without captures can keep its state only in a static, reset before the run: the
        // first reading gives 5000 and later ones 5001, so a start and an end reading lie 1 ms
        // apart.
        static bool read;
        read = false;
        android::setPresentTimeClock([]() -> int64_t {
            const int64_t now = read ? 5001 : 5000;
            read = true;
            return now;
        });
        const bool ran = e.reg(&pd) == 0 && e.process(&pd) == 0;
        android::setPresentTimeClock(nullptr);
        android::AlgoInfoData first;
        e.getInfo(&first);
        const bool ok = ran && log_.count(timeLine + " 1 ms") == 1 && first.processTimeEstimate == 350;
        std::filesystem::remove_all(root_.root());  // the child's own root
        return ok;
    });
}

}  // namespace fusiontest
