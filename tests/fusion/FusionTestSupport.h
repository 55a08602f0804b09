// Bursts for the fusion engine tests: textured NV21 frames with the capture gains, their locked
// views, and a fixture on a private device root that checks ownership at the end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BlurlessTestSupport.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZDateTime.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "RectifyTestSupport.h"
#include "StandinJournal.h"
#include "standin_root.h"

namespace fusiontest {

using android::AlgoProcessData;
using blurlesstest::Entry;
using blurlesstest::Pixels;

constexpr int kW = 64, kH = 48;
// Buffers with rows padded past the width, luma rows past the height and a gap before the chroma
// plane (NV21 64 x 48: stride 80, 60 scan lines).
constexpr DizHostLayoutConfig kPaddedLayout{80, 20, 256};

// Gains giving ISO 800 (2 x 2 x 2 x 100) unless given others, and the face count.
std::vector<Entry> isoEntries(float shortGain = 2.0f, float dark = 2.0f, float drc = 2.0f, int faces = 0);

// The rounded per-sample mean of the first n frames (luma and chroma).
Pixels meanOf(const std::vector<Pixels>& frames, int n);

// A kW x kH frame of one luma and one chroma value.
Pixels flatFrame(uint8_t y, uint8_t uv);

// The locked views of every slot, as the fusion hands them over; unlocked at the end.
class Views {
public:
    explicit Views(AlgoProcessData& pd);
    ~Views();
    Views(const Views&) = delete;
    Views& operator=(const Views&) = delete;
    std::vector<DizBufferPlanes> views;

private:
    AlgoProcessData& pd_;
};

// A private device root; at the end no native memory, buffer or stand-in handle of `lib` left.
// The host's buffers take the given layout for the test (default: rows of the width).
class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(const char* lib, DizHostLayoutConfig layout = {}) : lib_(lib), bufferLayout_(layout) {}
    void SetUp() override;
    void TearDown() override;
    // Runs the engine's unregister before the ownership check.
    virtual void unload() = 0;

    // n textured frames (frame 1 blurred) of the given format, sensor sensor_ (empty: no sensor name
    // tag), camera 1 when front.
    AlgoProcessData& burst(int n, std::vector<Entry> extra = isoEntries(), bool front = false, uint32_t format = 17);
    // Runs `body` with the stand-in variant installed as `file` in a device root of its own (a
    // library stays loaded under its path), unloads, and points the host back at root_.
    template <typename Body>
    void inVariantRoot(const char* variant, const char* file, Body body) {
        {
            StandinRoot own;
            dizfs::setDeviceRoot(own.root());
            own.useVariant(variant, file);
            body();
            unload();
        }
        dizfs::setDeviceRoot(root_.root());
        setenv("QUORVEL_DEVICE_ROOT", root_.root().c_str(), 1);
        standin_rt_reset(root_.root().c_str());
    }

    // In a process of its own: register, one run the clock measures at 1 ms, get-info. Expects the
    // run's "<timeLine> 1 ms" and the report (700 + 1) / 2 from the start times.
    struct Entries {
        int (*reg)(AlgoProcessData*);
        int (*process)(AlgoProcessData*);
        int (*getInfo)(android::AlgoInfoData*);
    };
    void expectFirstReportAfterOneMillisecondRun(const std::function<AlgoProcessData&()>& request, Entries e,
                                                 const std::string& timeLine);
    // The library's journalled closes since its journal was last cleared.
    size_t closes() const { return standintest::journalCount(lib_, "dlclose"); }

    StandinRoot root_;
    std::unique_ptr<blurlesstest::Burst> burst_;
    std::vector<Pixels> frames_;
    rectifytest::Log log_;
    std::string sensor_ = "IMX_FUS";

private:
    const char* lib_;
    size_t native_ = 0, hardware_ = 0;
    DizHostLayoutConfig bufferLayout_, layout_;
};

}  // namespace fusiontest
