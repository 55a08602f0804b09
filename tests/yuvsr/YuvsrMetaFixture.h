// The YUV super resolution's metadata fixture: a burst of 64 x 48 frames whose metadata holds
// the given tags, static metadata with a 128 x 96 active array, and the crop step on frame 0.
#pragma once

#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <cstring>
#include <memory>
#include <vector>

#include "DIZHostUtils.h"
#include "FusionTestSupport.h"
#include "yuvsr/VimoYuvsr.h"

namespace yuvsrtest {

using android::AlgoProcessData;
using blurlesstest::Entry;
namespace ys = android::yuvsr;

class YuvsrMeta : public fusiontest::EngineTest {
protected:
    YuvsrMeta() : EngineTest("libsdk_sr", fusiontest::kPaddedLayout) {}
    void SetUp() override {
        EngineTest::SetUp();
        ys::state() = ys::State{};
        android::setPlatform(1);
    }
    void TearDown() override {
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = nullptr;
        EngineTest::TearDown();
        ys::state() = ys::State{};
        android::setPlatform(1);
    }
    void unload() override {}
    AlgoProcessData& request(std::vector<Entry> meta, int frames = 1) {
        burst_.reset();
        AlgoProcessData& pd = burst(frames, meta);
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = blurlesstest::metadataOf({rectifytest::stdInts(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 128, 96})});
        pd.staticMetadata = static_;
        return pd;
    }
    // One frame per entry list, each with only its own tags besides the sensor name.
    AlgoProcessData& framesWith(const std::vector<std::vector<Entry>>& perFrame) {
        burst_.reset();
        frames_ = blurlesstest::texturedFrames(int(perFrame.size()), fusiontest::kW, fusiontest::kH, false, 1);
        std::vector<blurlesstest::FrameSpec> specs;
        for (size_t i = 0; i < perFrame.size(); ++i) specs.push_back({frames_[i], 1, 0, perFrame[i]});
        burst_ = std::make_unique<blurlesstest::Burst>(std::move(specs), 17,
                                                       std::vector<Entry>{blurlesstest::sensorName(sensor_)});
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = blurlesstest::metadataOf({rectifytest::stdInts(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 128, 96})});
        burst_->pd().staticMetadata = static_;
        return burst_->pd();
    }
    android::vd_yuvsr_param_t crop(AlgoProcessData& pd) {
        android::vd_yuvsr_param_t c;
        std::memset(&c, 0, sizeof(c));
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(pd.dizInputBuff[0].imageBuffer, v, 0x33, -1), 0);
        android::getCropRect(&c, &pd, v);
        camDizBufferUnlock(pd.dizInputBuff[0].imageBuffer);
        return c;
    }
    camera_metadata* static_ = nullptr;
};

}  // namespace yuvsrtest
