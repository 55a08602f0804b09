// The fixture of the engine interface's rules without the library: the tuned parameters of a
// zoom and ISO, and the capture summary of a burst of 64 x 48 frames.
#pragma once

#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BlurlessTestSupport.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "RectifyTestSupport.h"
#include "superphoto/v3/SuperphotoV3.h"
#include <cutils/properties.h>

namespace sp3test {

using android::AlgoProcessData;
using blurlesstest::Entry;
namespace sp3 = android::superphotov3;

constexpr const char* kSensor = "IMX_SP3";

// Each test starts from empty JSON values and a fresh engine state. `tuned()` exercises the
// parameter parser alone. `summary()` and `summaryOf()` build a burst, attach its static metadata
// and finish in `gather()`, which reads frame 0.
class SuperphotoV3Rules : public ::testing::Test {
protected:
    // Both the JSON values and `sp3::state()` outlive a fixture object, so they are reset before
    // and after each test, and neither leaks into the next.
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        sp3::state() = sp3::State{};
    }
    void TearDown() override {
        DIZJsonParser::clearJsonValues();
        sp3::state() = sp3::State{};
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        // Put back for tests that switch these on, since both outlive the fixture.
        g_PropEnableFlag = false;
        property_set("persist.vendor.camera.need2ipe", "");
    }
    // The parser's return value goes to `result` when one is given; the parameters come back
    // either way, zero wherever the parser wrote nothing.
    sp3::VDSuperPhotoProcessParameters_s tuned(float zoom, int iso, int faces, int mode = 0, int feature = 0,
                                               int* result = nullptr) {
        sp3::VDSuperPhotoProcessParameters_s p{};
        // Holds 15 characters and the terminator; `kSensor` takes 8 of the 16 bytes, and a longer
        // name would need a larger array.
        char name[16];
        std::strcpy(name, kSensor);
        const int r = android::parseJsonParamsV3(name, zoom, iso, faces, &p, mode, feature);
        if (result != nullptr) *result = r;
        return p;
    }
    // The summary of a 64 x 48 frame 0 with the entries, frames frames and the active array.
    sp3::vd_superphoto_param_t summary(std::vector<Entry> meta, int frames = 1, std::vector<int> active = {0, 0, 128, 96},
                                       std::vector<std::pair<std::string, std::string>> params = {}, int camera = 0) {
        burst_ = blurlesstest::texturedBurst(frames, 64, 48, 17, -1, std::move(meta));
        burst_->pd().logicCameraId = camera;
        // Needs the new `burst_` in place, as it writes the metadata pointer into it. The default
        // array, 128 x 96, is twice the frame in each direction.
        withActive(active);
        for (auto& [k, v] : params) burst_->param(k, v);
        return gather();
    }
    // The summary of 64 x 48 frames, each with its own entries besides the common ones.
    sp3::vd_superphoto_param_t summaryOf(std::vector<std::vector<Entry>> own, std::vector<Entry> common) {
        // `own` needs at least one element, because `gather()` locks frame 0.
        std::vector<blurlesstest::Pixels> pixels = blurlesstest::texturedFrames(int(own.size()), 64, 48, false, -1);
        std::vector<blurlesstest::FrameSpec> frames(own.size());
        for (size_t i = 0; i < own.size(); ++i) {
            frames[i].pixels = std::move(pixels[i]);
            frames[i].meta = std::move(own[i]);
        }
        burst_ = std::make_unique<blurlesstest::Burst>(std::move(frames), 17, std::move(common));
        withActive({0, 0, 128, 96});
        return gather();
    }
    void withActive(const std::vector<int>& active) {
        // Frees the block of an earlier call, so a test can build several summaries in turn.
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = blurlesstest::metadataOf({rectifytest::stdInts(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active)});
        burst_->pd().staticMetadata = static_;
    }
    // The summary of the burst as it stands.
    sp3::vd_superphoto_param_t gather() {
        sp3::vd_superphoto_param_t p;
        std::memset(&p, 0, sizeof(p));
        DizBufferPlanes view;
        // `EXPECT_EQ`, since gtest's `ASSERT_EQ` cannot be used in a function that returns a
        // value.
        EXPECT_EQ(camDizBufferLockPlanes(burst_->pd().dizInputBuff[0].imageBuffer, view, 51, -1), 0);
        // Must run between lock and unlock, while the planes in `view` are mapped.
        sp3::getAlgoMetaData(&p, &burst_->pd(), view);
        camDizBufferUnlock(burst_->pd().dizInputBuff[0].imageBuffer);
        return p;
    }
    std::unique_ptr<blurlesstest::Burst> burst_;
    // Owned here; the burst only borrows the pointer.
    camera_metadata* static_ = nullptr;
    rectifytest::Log log_;
};

}  // namespace sp3test
