// A burst on the older SuperPhoto interface's stand-in: the static metadata with the active
// array, the process-wide values reset, and the library record released at the end. The library
// stays loaded once opened (no-delete), so a test puts a variant in place before its first
// register.
#pragma once

#include <system/camera_metadata_tags.h>

#include <string>
#include <vector>

#include "FusionTestSupport.h"
#include "superphoto/v2/SuperphotoV2.h"

namespace sptest {

constexpr const char* kLib = "libVDSuperPhotoAPI";
constexpr const char* kFile = "libVDSuperPhotoAPI.so";

class SuperphotoV2Test : public fusiontest::EngineTest {
protected:
    SuperphotoV2Test() : EngineTest(kLib, fusiontest::kPaddedLayout) {}
    void SetUp() override {
        EngineTest::SetUp();
        root_.useVariant("superphoto-v2", kFile);
        android::superphotov2::state() = android::superphotov2::State{};
    }
    void TearDown() override {
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = nullptr;
        EngineTest::TearDown();
        android::superphotov2::state() = android::superphotov2::State{};
    }
    void unload() override {
        android::AlgoProcessData any;
        android::superphotoUnregisterV2(&any);
    }
    // n frames with the active array aw x ah.
    android::AlgoProcessData& request(int n, std::vector<blurlesstest::Entry> meta, int aw = fusiontest::kW * 2,
                                      int ah = fusiontest::kH * 2) {
        android::AlgoProcessData& pd = burst(n, std::move(meta));
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = blurlesstest::metadataOf({rectifytest::stdInts(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, aw, ah})});
        pd.staticMetadata = static_;
        return pd;
    }
    camera_metadata* static_ = nullptr;
};

}  // namespace sptest
