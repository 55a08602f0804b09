// Requests for the automatic-correction generations on their stand-in engines: a ramp capture
// with metadata, the engine's journal lines, and the memory trace checked at the end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BlurlessTestSupport.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "pf/VimoPf.h"
#include "standin_root.h"

namespace pftest {

constexpr int kW = 64, kH = 48;

// Luma rising 1 per column from 40 (spread 52, dark value 40), chroma away from neutral.
inline blurlesstest::Pixels ramp(int w, int h) {
    blurlesstest::Pixels p;
    p.width = w;
    p.height = h;
    p.y.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.y[size_t(y) * w + x] = uint16_t(40 + x);
    p.uv.assign(size_t(w) * (h / 2), 100);
    return p;
}

inline blurlesstest::Entry faces(const std::vector<blurlesstest::FaceRect>& rects, int fdW = 32, int fdH = 24,
                                 int32_t count = -1) {
    return blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ",
                                     blurlesstest::faceRecord(rects, fdW, fdH, 0, count));
}

class PfFixture : public ::testing::Test {
protected:
    explicit PfFixture(const char* lib) : lib_(lib) {}
    virtual void unregisterAll() = 0;
    void SetUp() override {
        root_ = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root_->root());
        DIZJsonParser::clearJsonValues();
        android::pf::reset();
        android::pf::resetV1();
        nativeBefore_ = DIZMemTrace::nativeMemTotal();
    }
    void TearDown() override {
        burst_.reset();
        unregisterAll();
        g_PropEnableFlag = false;
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore_) << DIZMemTrace::report();
        DIZJsonParser::clearJsonValues();
        android::pf::reset();
        android::pf::resetV1();
        root_.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
    }
    // A ramp capture; the colour temperature 5000 unless the entries give one.
    android::AlgoProcessData& request(std::vector<blurlesstest::Entry> meta, int scene = 0,
                                      const blurlesstest::Pixels* pixels = nullptr) {
        if (std::none_of(meta.begin(), meta.end(),
                         [](const blurlesstest::Entry& e) { return e.name == "com.tavro.pf.colortemperature"; }))
            meta.push_back(blurlesstest::vendorInt("com.tavro.pf.colortemperature", 5000));
        std::vector<blurlesstest::FrameSpec> frames(1);
        frames[0].pixels = pixels != nullptr ? *pixels : ramp(kW, kH);
        burst_ = std::make_unique<blurlesstest::Burst>(frames, 17, meta);
        burst_->pd().processDataResult.asdPipelineResult.sceneOut.outScene = scene;
        return burst_->pd();
    }
    // The engine's last journal line starting with the prefix, "" when none.
    std::string lastLine(const std::string& prefix) const {
        std::string last;
        for (const std::string& l : standintest::journal(lib_))
            if (l.rfind(prefix, 0) == 0) last = l;
        return last;
    }
    std::string corrected() const { return lastLine("correct "); }
    // The engine's line of the block's tuning fields in its last call.
    std::string lastParams() const { return lastLine("params "); }
    bool imageUnchanged() const { return burst_->read(0).y == ramp(kW, kH).y; }

    const char* lib_;
    LogMasksOn masks_;
    std::unique_ptr<StandinRoot> root_;
    std::unique_ptr<blurlesstest::Burst> burst_;
    int64_t nativeBefore_ = 0;
};

}  // namespace pftest
