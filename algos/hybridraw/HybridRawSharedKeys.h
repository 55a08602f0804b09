// Request parameters the parts shared by the versions read (gathering, crop, local HDR, tuning,
// fallback, lifecycle), and the value each read takes while the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw {

// One row per read; a key read at two places with two defaults has two rows.
enum class SharedKey : uint8_t {
    RefFrameIndex,
    CaptureFeatureType,
    CompositionCropLeftRatio,
    CompositionCropTopRatio,
    CompositionCropRightRatio,
    CompositionCropBottomRatio,
    OcrTextDetected,
    DngFd,
    RearSelfMode,
    MirrorEnable,
    SkipRotate,
    AsdSceneValue,
    AsdOverExposureRatio,
    PreviewdecisionSensorMode,
    LivephotoEnable,
    ExposureCompositionFromApp,
    TurboRawSence,
    HybridrawRemoveFramesNum,
    AlgoCancelStatus,
    TenBitsEnable,
    UltraHdrEnable,
    TotalMemory,
    CaptureJobType,
    JobLevel,
    Count
};

// Indexed by SharedKey.
inline constexpr KeyRow kSharedKeyRows[] = {
    {"ref_frame_index", -1},
    {"capture_feature_type", 0},
    {"composition_crop_left_ratio", 0.0},
    {"composition_crop_top_ratio", 0.0},
    {"composition_crop_right_ratio", 0.0},
    {"composition_crop_bottom_ratio", 0.0},
    {"ocr_text_detected", 0},
    {"dng_fd", -1},
    {"rearSelfMode", 0},
    {"mirror_enable", 0},
    {"skip_rotate", 0},
    {"asd_scene_value", -1},
    {"asd_over_exposure_ratio", 0.0},
    {"previewdecision_sensor_mode", 0},
    {"livephoto_enable", 0},
    {"exposure_composition_from_app", 0},
    {"turbo_raw_sence", 0},
    {"hybridraw_remove_frames_num", -1},
    {"algo_cancel_status", 0},
    {"10bits_enable", 0},
    {"ultra_hdr_enable", 0},
    {"total_memory", 0},
    {"capture_job_type", -1},
    {"job_level", 5},
};
static_assert(std::size(kSharedKeyRows) == static_cast<size_t>(SharedKey::Count));

constexpr const KeyRow& sharedKey(SharedKey k) { return rowAt(kSharedKeyRows, k); }

}  // namespace hybridraw
}  // namespace android
