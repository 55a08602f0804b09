// The gallery-edit key table: each parameter-holder key and the value it takes while missing.
#include <gtest/gtest.h>

#include <iterator>

#include "bokeh/ipu/VimvAridoGalleryKeys.h"

namespace {

// Each parameter-holder key the gallery-edit paths read and the value it takes while missing.
TEST(GalleryKeys, DefaultRows) {
    using android::gallery::Key;
    const struct {
        Key key;
        const char* text;
        double def;
    } expected[] = {
        {Key::FocusRectValid, "focus_rect_valid", 0},
        {Key::SceneMode, "scene_mode", 0},
        {Key::RefocusMode, "refocus_mode", 0},
        {Key::BlurStrength, "blur_strength", 0},
        {Key::LightSpotStrength, "light_spot_strength", 0},
        {Key::TriggerLightSpotBright, "trigger_light_spot_bright", 0},
        {Key::CurveVal, "curve_val", 0},
        {Key::ShineThres, "shine_thres", 0},
        {Key::ShineLevel, "shine_level", 0},
        {Key::SpotSharpenAmount, "spot_sharpen_amount", 0},
        {Key::SpotSharpenRadius, "spot_sharpen_radius", 0},
        {Key::ForegroundBlurScale, "foreground_blur_scale", 0},
        {Key::RefocusRectWidth, "refocus_rect_width", 0},
        {Key::RefocusRectHeight, "refocus_rect_height", 0},
        {Key::RefocusRectLeft, "refocus_rect_left", 0},
        {Key::RefocusX, "refocus_x", 0},
        {Key::RefocusRectTop, "refocus_rect_top", 0},
        {Key::RefocusY, "refocus_y", 0},
        {Key::DumpType, "dump_type", 0},
        {Key::DepthImageWidth, "depth_image_width", 0},
        {Key::DepthImageHeight, "depth_image_height", 0},
        {Key::DepthImageLength, "depth_image_length", 0},
        {Key::MasterType, "master_type", 1},
        {Key::BigfaceEnable, "bigface_enable", 0},
        {Key::PetsEnable, "pets_enable", 0},
        {Key::MultiSemsegEnable, "multi_semseg_enable", 0},
        {Key::InputImageFormat, "input_image_format", 0},
        {Key::InputImageWidth, "input_image_width", 0},
        {Key::InputImageHeight, "input_image_height", 0},
        {Key::InputImageStride, "input_image_stride", 0},
        {Key::InputImageScanline, "input_image_scanline", 0},
        {Key::ObjectDistance, "object_distance", 0},
        {Key::OutputImageWidth, "output_image_width", 0},
        {Key::OutputImageHeight, "output_image_height", 0},
        {Key::OutputImageStride, "output_image_stride", 0},
        {Key::OutputImageScanline, "output_image_scanline", 0},
        {Key::ScaleSize, "scaleSize", 0},
        {Key::CameraRoll, "camera_roll", 0},
        {Key::FAperture, "f_aperture", 0},
        {Key::SpotlightImageWidth, "spotlight_image_width", 0},
        {Key::SpotlightImageHeight, "spotlight_image_height", 0},
        {Key::SpotlightImageLength, "spotlight_image_length", 0},
        {Key::NeedLinearMaskProcess, "need_linear_mask_process", 0},
        {Key::NeedAlgoReinit, "need_algo_reinit", 0},
        {Key::Iso, "iso", 0},
        {Key::ZoomRatio, "zoom_ratio", 0},
        {Key::Shutter, "shutter", 0},
        {Key::FocusRoiType, "focus_roi_type", 0},
        {Key::LuxIndex, "luxIndex", 0},
        {Key::Orientation, "orientation", 0},
        {Key::ScaleSizeOfFaces, "scaleSize", 0.5},
        {Key::FaceCount, "face_count", 0},
    };
    for (const auto& e : expected) {
        EXPECT_STREQ(android::gallery::keyRow(e.key).key, e.text);
        EXPECT_EQ(android::gallery::keyRow(e.key).def, e.def) << e.text;
    }
}

}  // namespace
