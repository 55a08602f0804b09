// The preview beauty library ("/odm/lib64/libFaceBeautyPre.so") behind the preview face beauty
// node: loading, start-up options, the per-frame call with its dumps, reset and release.
#pragma once

#include <cstdint>

#include "DIZFaceBeautyRecords.h"

namespace android {

// The start-up options the adapter derives for tz_pfb_init.
struct PfbStartOptions {
    int32_t skinsoftenType;
    int32_t skinsoftenType2;
    int32_t skinwhitenType;
    int32_t pfbPlatform;
    int32_t featureFlag;
    int32_t isCacheFrame;
};

// From the preview size, camera, video flag, version and outside-app platform, with the debug
// properties "tavro.camera.softentype" and "tavro.camera.pfb.platform" (below 4 replace).
PfbStartOptions pfbStartOptions(const fb_init_param_t& param);

class FaceBeautyPreview {
public:
    struct Lib {
        void* handle;
        void* (*init)(void* record);
        int (*process)(void* instance, void* image, void* param);
        int (*uninit)(void* instance);
        int (*reset)(void* instance);
        int (*printVersion)();
        bool loaded;
    };

    FaceBeautyPreview() = default;
    ~FaceBeautyPreview() = default;
    FaceBeautyPreview(const FaceBeautyPreview&) = delete;
    FaceBeautyPreview& operator=(const FaceBeautyPreview&) = delete;

    int init(fb_init_param_t* param);
    void loadLib();
    int process(fb_image_data_t* image, fb_process_param_t* param);
    void reset();
    void uninit();

    bool hasInstance() const { return m_handle != nullptr; }
    int64_t frameCount() const { return m_frameCount; }

private:
    void dumpImage(const PfbLibImage& image, const char* pattern, const char* what);

    Lib* m_facebeauty_lib = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    void* m_handle = nullptr;
    int64_t m_frameCount = 0;
    bool m_front_camera_flag = false;
    bool m_isVideoMode = false;
    bool m_fbenable = true;
    int32_t m_country_region = 0;
    int32_t m_versionId = 0;
    int32_t m_beautyParam[kPfbLibParams] = {};
};

}  // namespace android
