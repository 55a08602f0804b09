// Records and entry types of the SenseTime face SDK (libstface_fd_api.so and its relatives).
// Little-endian, LP64.
#pragma once

#include <cstddef>
#include <cstdint>

// The SDK's face record (4712 bytes); only the named fields are read.
struct cv_pointf_t {
    float x;
    float y;
};

struct cv_face_attr_point_t {  // one of the 106 attribute points, 12 bytes apart
    float x;
    float y;
    uint8_t reserved8[4];
};

struct cv_face_t {
    static constexpr int kLandmarks = 285;
    int32_t rect[4];                   // left, top, right, bottom
    float score;
    float yaw;
    float pitch;
    float roll;
    float eye_dist;
    int32_t ID;                        // tracking id
    cv_face_attr_point_t* points_array;  // 106 attribute points
    uint8_t reserved48[48];
    cv_pointf_t landmarks[kLandmarks];
    uint8_t reserved2376[1816];
    uint8_t visibility[kLandmarks];    // 0 = not visible
    uint8_t reserved4477[235];
};

// Main-face configuration (16 bytes), handed to the SDK unchanged.
struct FaceMainfaceConfig {
    int32_t enabled;
    float detect_score_weight;
    float rect_area_weight;
    float center_distance_weight;
};

// The SDK's detection setting pair.
struct cv_detect_setting_t {
    uint32_t setting;
    int32_t minFaceSize;          // pixels
};

// Landmark record of the attribute calls (56 bytes).
struct cv_face_landmarks_t {
    cv_face_attr_point_t* points;
    uint8_t reserved8[8];
    int32_t count;                // 106
    uint8_t reserved20[36];
};

using cv_handle_t = void*;

// Functions of the face SDK, as the binding resolves them.
extern "C" {
typedef int (*cv_face_open_log_fn)(int enable);
typedef int (*cv_face_create_detector_fn)(cv_handle_t* handle, const char* modelPath, unsigned int config);
typedef int (*cv_face_detect_set_threshold_fn)(cv_handle_t handle, float threshold);
typedef void (*cv_face_destroy_detector_fn)(cv_handle_t handle, void* reserved);
typedef int (*cv_face_detect_fn)(cv_handle_t handle, const uint8_t* image, int32_t pixelFormat, int32_t width,
                                 int32_t height, int32_t stride, const cv_detect_setting_t* setting,
                                 int32_t orientation, cv_face_t** faces, int32_t* count);
typedef int (*cv_face_detect_ex_fn)(cv_handle_t handle, const uint8_t* image, const void* reserved,
                                    int32_t pixelFormat, int32_t width, int32_t height, int32_t stride,
                                    const cv_face_t* preFaces, int32_t preCount, const cv_detect_setting_t* setting,
                                    int32_t orientation, cv_face_t** faces, int32_t* count);
typedef int (*cv_face_detect_nv21_fn)(cv_handle_t handle, const uint8_t* luma, const uint8_t* chroma, int32_t width,
                                      int32_t height, int32_t stride, const cv_detect_setting_t* setting,
                                      int32_t orientation, cv_face_t** faces, int32_t* count);
typedef int (*cv_face_detect_ex_set_mode_fn)(cv_handle_t handle, int32_t mode);
typedef void (*cv_face_release_detector_result_fn)(cv_face_t* faces, int32_t count);
typedef int (*cv_face_create_attribute_detector_fn)(cv_handle_t* handle, const char* modelPath, int32_t config);
typedef void (*cv_face_destroy_attribute_detector_fn)(cv_handle_t handle);
typedef int (*cv_face_attribute_detect_with_landmarks_fn)(cv_handle_t handle, const uint8_t* image,
                                                          int32_t pixelFormat, int32_t width, int32_t height,
                                                          int32_t stride, const cv_face_landmarks_t* landmarks,
                                                          int32_t* out, int32_t* out2);
typedef int (*cv_face_attribute_detect_with_landmarks_nv21_fn)(cv_handle_t handle, const uint8_t* luma,
                                                               const uint8_t* chroma, int32_t width, int32_t height,
                                                               int32_t stride, const cv_face_landmarks_t* landmarks,
                                                               int32_t* out, int32_t* out2);
typedef int (*cv_face_detect_set_mainface_config_fn)(cv_handle_t handle, const FaceMainfaceConfig* config);
}

static_assert(offsetof(cv_face_t, points_array) == 40, "layout");
static_assert(offsetof(cv_face_t, landmarks) == 96, "layout");
static_assert(offsetof(cv_face_t, visibility) == 4192, "layout");
static_assert(sizeof(cv_face_t) == 4712, "layout");
static_assert(sizeof(FaceMainfaceConfig) == 16, "layout");
static_assert(sizeof(cv_detect_setting_t) == 8, "layout");
static_assert(offsetof(cv_face_landmarks_t, count) == 16, "layout");
static_assert(sizeof(cv_face_landmarks_t) == 56, "layout");
