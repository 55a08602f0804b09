// Parameter-holder keys the gallery-edit bokeh paths read, and the value each read takes while
// the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "DIZParamsHolder.h"

#include "DIZEnumRows.h"

namespace android {
namespace gallery {

using KeyRow = KeyDefault<double>;

// One row per read; a key read at two places with two defaults has two rows.
enum class Key : uint8_t {
    FocusRectValid,
    SceneMode,
    RefocusMode,
    BlurStrength,
    LightSpotStrength,
    TriggerLightSpotBright,
    CurveVal,
    ShineThres,
    ShineLevel,
    SpotSharpenAmount,
    SpotSharpenRadius,
    ForegroundBlurScale,
    RefocusRectWidth,
    RefocusRectHeight,
    RefocusRectLeft,
    RefocusX,
    RefocusRectTop,
    RefocusY,
    DumpType,
    DepthImageWidth,
    DepthImageHeight,
    DepthImageLength,
    MasterType,
    BigfaceEnable,
    PetsEnable,
    MultiSemsegEnable,
    InputImageFormat,
    InputImageWidth,
    InputImageHeight,
    InputImageStride,
    InputImageScanline,
    ObjectDistance,
    OutputImageWidth,
    OutputImageHeight,
    OutputImageStride,
    OutputImageScanline,
    ScaleSize,
    CameraRoll,
    FAperture,
    SpotlightImageWidth,
    SpotlightImageHeight,
    SpotlightImageLength,
    NeedLinearMaskProcess,
    NeedAlgoReinit,
    Iso,
    ZoomRatio,
    Shutter,
    FocusRoiType,
    LuxIndex,
    Orientation,
    ScaleSizeOfFaces,
    FaceCount,
    Count
};

// Indexed by Key.
inline constexpr KeyRow kKeyRows[] = {
    {"focus_rect_valid", 0},
    {"scene_mode", 0},
    {"refocus_mode", 0},
    {"blur_strength", 0},
    {"light_spot_strength", 0},
    {"trigger_light_spot_bright", 0},
    {"curve_val", 0},
    {"shine_thres", 0},
    {"shine_level", 0},
    {"spot_sharpen_amount", 0},
    {"spot_sharpen_radius", 0},
    {"foreground_blur_scale", 0},
    {"refocus_rect_width", 0},
    {"refocus_rect_height", 0},
    {"refocus_rect_left", 0},
    {"refocus_x", 0},
    {"refocus_rect_top", 0},
    {"refocus_y", 0},
    {"dump_type", 0},
    {"depth_image_width", 0},
    {"depth_image_height", 0},
    {"depth_image_length", 0},
    {"master_type", 1},
    {"bigface_enable", 0},
    {"pets_enable", 0},
    {"multi_semseg_enable", 0},
    {"input_image_format", 0},
    {"input_image_width", 0},
    {"input_image_height", 0},
    {"input_image_stride", 0},
    {"input_image_scanline", 0},
    {"object_distance", 0},
    {"output_image_width", 0},
    {"output_image_height", 0},
    {"output_image_stride", 0},
    {"output_image_scanline", 0},
    {"scaleSize", 0},
    {"camera_roll", 0},
    {"f_aperture", 0},
    {"spotlight_image_width", 0},
    {"spotlight_image_height", 0},
    {"spotlight_image_length", 0},
    {"need_linear_mask_process", 0},
    {"need_algo_reinit", 0},
    {"iso", 0},
    {"zoom_ratio", 0},
    {"shutter", 0},
    {"focus_roi_type", 0},
    {"luxIndex", 0},
    {"orientation", 0},
    {"scaleSize", 0.5},
    {"face_count", 0},
};
static_assert(std::size(kKeyRows) == static_cast<size_t>(Key::Count));

constexpr const KeyRow& keyRow(Key k) { return rowAt(kKeyRows, k); }

// The key's value as T; the row's default when the key is missing.
template <typename T>
T param(DIZParamsHolder& holder, Key k) {
    return paramOf<T>(holder, keyRow(k));
}

}  // namespace gallery
}  // namespace android
