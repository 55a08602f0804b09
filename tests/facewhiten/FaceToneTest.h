// A fixture for the face whitening and skin uniformity tests: a private device root, a flat grey
// capture with metadata, and the step's state reset around each test with the memory trace and
// the library's handles balanced at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BlurlessTestSupport.h"
#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "standin_root.h"

namespace facetonetest {

// What differs between the steps: the stand-in's name, the reset of the step's state, unregister.
struct Step {
    const char* lib;
    void (*reset)();
    int (*unregister)(android::AlgoProcessData*);
};

class FaceToneTest : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 48;
    explicit FaceToneTest(Step step) : step_(step) {}
    void SetUp() override {
        root_ = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root_->root());
        DIZJsonParser::clearJsonValues();
        step_.reset();
        nativeBefore_ = DIZMemTrace::nativeMemTotal();
    }
    void TearDown() override {
        burst_.reset();
        step_.unregister(nullptr);
        EXPECT_EQ(standin_handle_count(step_.lib), 0);
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore_) << DIZMemTrace::report();
        DIZJsonParser::clearJsonValues();
        step_.reset();
        root_.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
    }
    // A flat grey capture (luma 100, chroma 128) with the given entries.
    android::AlgoProcessData& request(std::vector<blurlesstest::Entry> meta, int w = kW, int h = kH,
                                      uint32_t format = 17) {
        std::vector<blurlesstest::FrameSpec> frames(1);
        blurlesstest::Pixels& p = frames[0].pixels;
        p.width = w;
        p.height = h;
        p.y.assign(size_t(w) * h, 100);
        p.uv.assign(size_t(w) * (h / 2), 128);
        burst_ = std::make_unique<blurlesstest::Burst>(frames, format, meta);
        return burst_->pd();
    }
    // Luma pixels raised to 110 inside the two faces (4, 4, 12, 10) and (40, 20, 16, 16), and those
    // changed outside them.
    std::pair<int, int> lifted() const {
        const blurlesstest::Pixels out = burst_->read(0);
        int inside = 0, outside = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const bool face = (x >= 4 && x < 16 && y >= 4 && y < 14) || (x >= 40 && x < 56 && y >= 20 && y < 36);
                const int v = out.y[size_t(y) * out.width + x];
                if (face)
                    inside += v == 110;
                else
                    outside += v != 100;
            }
        return {inside, outside};
    }
    bool has(const std::string& text) const { return standintest::journalHas(step_.lib, text); }
    std::vector<std::string> journal() const { return standintest::journal(step_.lib); }
    size_t calls(const std::string& symbol) const {
        size_t n = 0;
        for (const std::string& l : journal()) n += l.rfind(symbol + "(", 0) == 0;
        return n;
    }

    Step step_;
    LogMasksOn masks_;
    std::unique_ptr<StandinRoot> root_;
    std::unique_ptr<blurlesstest::Burst> burst_;
    int64_t nativeBefore_ = 0;
};

}  // namespace facetonetest
