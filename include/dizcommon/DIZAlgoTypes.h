// Algorithm, sub-algorithm, step-function, capture-mode and job-level numbering shared with the host.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Main capture algorithm; indexes the algorithm-wrapper table (0 = no algorithm).
enum AlgoType : int32_t {
    DIZ_ALGO_NONE = 0,
    DIZ_ALGO_BLURLESS = 1,
    DIZ_ALGO_BOKEH = 2,
    DIZ_ALGO_FRONT_BOKEH = 3,
    DIZ_ALGO_HDR = 4,
    DIZ_ALGO_LOWLIGHT_HDR = 5,
    DIZ_ALGO_RAW_HDR = 6,
    DIZ_ALGO_PF = 7,
    DIZ_ALGO_FUSION = 8,
    DIZ_ALGO_AI_NIGHT = 9,
    DIZ_ALGO_RECTIFY = 10,
    DIZ_ALGO_SUPERNIGHT = 11,
    DIZ_ALGO_SUPERPHOTO = 12,
    DIZ_ALGO_YUVSR = 13,
    DIZ_ALGO_WATERMARK = 14,
    DIZ_ALGO_FACEBEAUTY = 15,
    DIZ_ALGO_ROTATE_MIRROR = 16,
    DIZ_ALGO_FILTER = 17,
    DIZ_ALGO_SINGLE_BLUR = 18,
    DIZ_ALGO_UPSCALE = 19,
    DIZ_ALGO_VIDEO_BLUR = 20,
    DIZ_ALGO_DARKSIGHT = 21,
    DIZ_ALGO_RAW2YUV = 22,
    DIZ_ALGO_MFLL = 23,
    DIZ_ALGO_PORTRAIT_SUPERNIGHT = 24,
    DIZ_ALGO_SUPERSENSOR = 25,
    DIZ_ALGO_FACE_RECTIFY = 26,
    DIZ_ALGO_PF_V1 = 27,
    DIZ_ALGO_SUPER_TEXT = 28,
    DIZ_ALGO_AINR = 29,
    DIZ_ALGO_NREE = 30,
    DIZ_ALGO_FACE_INFO = 31,
    DIZ_ALGO_SCPORTRAIT = 32,
    DIZ_ALGO_DERED_EYE = 33,
    DIZ_ALGO_VIDEO_RETENTION = 34,
    DIZ_ALGO_SINGLE_AICOLOR = 35,
    DIZ_ALGO_MOTION_BLUR = 36,
    DIZ_ALGO_COUPLE_HDR = 37,
    DIZ_ALGO_AIHDR = 38,
    DIZ_ALGO_FILTER_MICROSCOPE = 39,
    DIZ_ALGO_SUPER_RAW = 40,
    DIZ_ALGO_PIC_BEST = 41,
    DIZ_ALGO_YUVNIGHT = 42,
    DIZ_ALGO_SINGLE_BOKEH = 43,
    DIZ_ALGO_AI_DEBLUR = 44,
    DIZ_ALGO_CFR = 45,
    DIZ_ALGO_PORTRAITYUVNIGHT = 46,
    DIZ_ALGO_TILT_SHIFT = 47,
    DIZ_ALGO_SINGLE_PORTRAIT = 48,
    DIZ_ALGO_STARMODE = 49,
    DIZ_ALGO_EYE_ENHANCE = 50,
    DIZ_ALGO_STARBURST = 51,
    DIZ_ALGO_AI_SR = 52,
    DIZ_ALGO_SUPERNIGHT_SE = 53,
    DIZ_ALGO_FISHEYE = 54,
    DIZ_ALGO_ICE_AINR = 55,
    DIZ_ALGO_3D_PHOTO = 56,
    DIZ_ALGO_RAW_SR = 57,
    DIZ_ALGO_FACE_WHITEN = 58,
    DIZ_ALGO_MERGE_HDR = 59,
    DIZ_ALGO_PORTRAITREPAIR = 60,
    DIZ_ALGO_SKIN_UNIFORMITY = 61,
    DIZ_ALGO_TEXT_ENHANCE = 62,
    DIZ_ALGO_AIMOON = 63,
    DIZ_ALGO_UPC_PHOTO = 64,
    DIZ_ALGO_TURBO_HDR = 65,
    DIZ_ALGO_RESERVED_66 = 66,
    DIZ_ALGO_FACE_RESTORE = 67,
    DIZ_ALGO_FACEBASE_RETOUCH = 68,
    DIZ_ALGO_HYBRIDRAW = 69,
    DIZ_ALGO_SKYBEAUTYENGINE = 70,
    DIZ_ALGO_SW_PNG_ENCODE = 71,
    DIZ_ALGO_MASK_REFINE = 72,
    DIZ_ALGO_AICUT = 73,
    DIZ_ALGO_MFNR = 74,
    DIZ_ALGO_LPNR = 75,
    DIZ_ALGO_REMOSAIC = 76,
    DIZ_ALGO_AVATOON = 77,
    DIZ_ALGO_BASIC_TONE = 78,
    DIZ_ALGO_BASIC_TONE_LMT_ODT = 79,
    DIZ_ALGO_BASIC_TONE_VIG = 80,
    DIZ_ALGO_TURBO_MOON = 81,
    DIZ_ALGO_RESERVED_82 = 82,
    DIZ_ALGO_UNPACK_MIPI_RAW = 83,
    DIZ_ALGO_HDR_TRANSFORM = 84,
    DIZ_ALGO_EDOF = 85,
    DIZ_ALGO_SEGMENT = 86,
    DIZ_ALGO_FB_HDR_CONVERT = 87,
    DIZ_ALGO_RESERVED_88 = 88,
    DIZ_ALGO_BASIC_TONE_LMT = 89,
    DIZ_ALGO_RESERVED_90 = 90,
    DIZ_ALGO_DEFLARE = 91,
    DIZ_ALGO_RAW2YUV_PARALLEL = 92,
    DIZ_ALGO_AI_DE_HAZY = 93,
    DIZ_ALGO_AI_RECTIFY = 94,
    DIZ_ALGO_MAX = 95,  // number of algorithm types (size of the wrapper table)
};

// Sub-algorithm id of a pipeline step (1001..1098; 0 marks an unused step). Other ids by number.
enum SubAlgoType : int32_t {
    DIZ_SUB_ALGO_NONE = 0,
    DIZ_SUB_ALGO_MIN = 1001,
    DIZ_SUB_ALGO_HDR = 1029,
    DIZ_SUB_ALGO_CHDR = 1030,
    DIZ_SUB_ALGO_LLHDR = 1031,
    DIZ_SUB_ALGO_HDR_UNION = 1032,  // placeholder replaced by the HDR step that fits the request
    DIZ_SUB_ALGO_MHDR = 1057,
    DIZ_SUB_ALGO_MAX = 1098,
};

// Which function of a sub-algorithm row a step runs.
enum AlgoFuncType : int32_t {
    ALGO_FUNC_INIT = 0,
    ALGO_FUNC_UNINIT = 1,
    ALGO_FUNC_PREPROCESS = 2,
    ALGO_FUNC_PROCESS = 3,
};

// Processing level of a capture job ("levle_*" names of gStr2DJLevelMap).
enum DeferJobProcLevel : int32_t {
    DJ_LEVEL_RT = 0,
    DJ_LEVEL_DF_1 = 1,
    DJ_LEVEL_DF_2 = 2,
    DJ_LEVEL_DF_3 = 3,
    DJ_LEVEL_DF_DEFAULT = 4,
    DJ_LEVEL_UNSET = 5,  // a job whose level was never set
};

namespace android {

// The host's capture-mode ids; values without a name are used by number.
enum DIZCapMode : int32_t {
    DIZ_CAPMODE_REAR_NORMAL = 0,
    DIZ_CAPMODE_FRONT_NORMAL = 1,
    DIZ_CAPMODE_REAR_BOKEH = 2,
    DIZ_CAPMODE_FRONT_BOKEH = 3,
    DIZ_CAPMODE_REAR_NIGHT = 4,
    DIZ_CAPMODE_FRONT_NIGHT = 5,
    DIZ_CAPMODE_HIGH_PIC_SIZE = 13,
    DIZ_CAPMODE_AI_HIGH_PIXEL = 28,
    DIZ_CAPMODE_MASTER = 33,
    DIZ_CAPMODE_QPAN_PARALLEL = 34,
    DIZ_CAPMODE_STREET_PARALLEL = 35,
};

}  // namespace android

// The 80 named algorithm types in their fixed order (not numeric). Built once, on first use.
inline const std::vector<std::pair<std::string, AlgoType>>& dizAlgoTypeNames() {
    static const std::vector<std::pair<std::string, AlgoType>> kNames = {
        {"diz_algo_blurless", DIZ_ALGO_BLURLESS}, {"diz_algo_bokeh", DIZ_ALGO_BOKEH},
        {"diz_algo_front_bokeh", DIZ_ALGO_FRONT_BOKEH}, {"diz_algo_hdr", DIZ_ALGO_HDR},
        {"diz_algo_lowlight_hdr", DIZ_ALGO_LOWLIGHT_HDR}, {"diz_algo_raw_hdr", DIZ_ALGO_RAW_HDR},
        {"diz_algo_pf", DIZ_ALGO_PF}, {"diz_algo_fusion", DIZ_ALGO_FUSION},
        {"diz_algo_ai_night", DIZ_ALGO_AI_NIGHT}, {"diz_algo_rectify", DIZ_ALGO_RECTIFY},
        {"diz_algo_supernight", DIZ_ALGO_SUPERNIGHT}, {"diz_algo_superphoto", DIZ_ALGO_SUPERPHOTO},
        {"diz_algo_yuvsr", DIZ_ALGO_YUVSR}, {"diz_algo_watermark", DIZ_ALGO_WATERMARK},
        {"diz_algo_face_beauty", DIZ_ALGO_FACEBEAUTY}, {"diz_algo_avatoon", DIZ_ALGO_AVATOON},
        {"diz_algo_rotate_mirror", DIZ_ALGO_ROTATE_MIRROR}, {"diz_algo_filter", DIZ_ALGO_FILTER},
        {"diz_algo_single_blur", DIZ_ALGO_SINGLE_BLUR}, {"diz_algo_upscale", DIZ_ALGO_UPSCALE},
        {"diz_algo_video_blur", DIZ_ALGO_VIDEO_BLUR}, {"diz_algo_darksight", DIZ_ALGO_DARKSIGHT},
        {"diz_algo_raw2yuv", DIZ_ALGO_RAW2YUV}, {"diz_algo_mfll", DIZ_ALGO_MFLL},
        {"diz_algo_portrait_supernight", DIZ_ALGO_PORTRAIT_SUPERNIGHT},
        {"diz_algo_supersensor", DIZ_ALGO_SUPERSENSOR}, {"diz_algo_face_rectify", DIZ_ALGO_FACE_RECTIFY},
        {"diz_algo_pf_v1", DIZ_ALGO_PF_V1}, {"diz_algo_super_text", DIZ_ALGO_SUPER_TEXT},
        {"diz_algo_ainr", DIZ_ALGO_AINR}, {"diz_algo_nree", DIZ_ALGO_NREE},
        {"diz_algo_face_info", DIZ_ALGO_FACE_INFO}, {"diz_algo_scportrait", DIZ_ALGO_SCPORTRAIT},
        {"diz_algo_dered_eye", DIZ_ALGO_DERED_EYE}, {"diz_algo_video_retention", DIZ_ALGO_VIDEO_RETENTION},
        {"diz_algo_single_aicolor", DIZ_ALGO_SINGLE_AICOLOR}, {"diz_algo_motion_blur", DIZ_ALGO_MOTION_BLUR},
        {"diz_algo_couple_hdr", DIZ_ALGO_COUPLE_HDR}, {"diz_algo_aihdr", DIZ_ALGO_AIHDR},
        {"diz_algo_filter_microscope", DIZ_ALGO_FILTER_MICROSCOPE}, {"diz_algo_super_raw", DIZ_ALGO_SUPER_RAW},
        {"diz_algo_pic_best", DIZ_ALGO_PIC_BEST}, {"diz_algo_yuvnight", DIZ_ALGO_YUVNIGHT},
        {"diz_algo_single_bokeh", DIZ_ALGO_SINGLE_BOKEH}, {"diz_algo_ai_deblur", DIZ_ALGO_AI_DEBLUR},
        {"diz_algo_cfr", DIZ_ALGO_CFR}, {"diz_algo_portraityuvnight", DIZ_ALGO_PORTRAITYUVNIGHT},
        {"diz_algo_tilt_shift", DIZ_ALGO_TILT_SHIFT}, {"diz_algo_single_portrait", DIZ_ALGO_SINGLE_PORTRAIT},
        {"diz_algo_eye_enhance", DIZ_ALGO_EYE_ENHANCE}, {"diz_algo_starmode", DIZ_ALGO_STARMODE},
        {"diz_algo_starburst", DIZ_ALGO_STARBURST}, {"diz_algo_ai_sr", DIZ_ALGO_AI_SR},
        {"diz_algo_supernight_se", DIZ_ALGO_SUPERNIGHT_SE}, {"diz_algo_fisheye", DIZ_ALGO_FISHEYE},
        {"diz_algo_ice_ainr", DIZ_ALGO_ICE_AINR}, {"diz_algo_hdr_transform", DIZ_ALGO_HDR_TRANSFORM},
        {"diz_algo_3d_photo", DIZ_ALGO_3D_PHOTO}, {"diz_algo_raw_sr", DIZ_ALGO_RAW_SR},
        {"diz_algo_face_whiten", DIZ_ALGO_FACE_WHITEN}, {"diz_algo_merge_hdr", DIZ_ALGO_MERGE_HDR},
        {"diz_algo_turbo_hdr", DIZ_ALGO_TURBO_HDR}, {"diz_algo_portraitrepair", DIZ_ALGO_PORTRAITREPAIR},
        {"diz_algo_skin_uniformity", DIZ_ALGO_SKIN_UNIFORMITY}, {"diz_algo_text_enhance", DIZ_ALGO_TEXT_ENHANCE},
        {"diz_algo_aimoon", DIZ_ALGO_AIMOON}, {"diz_algo_upc_photo", DIZ_ALGO_UPC_PHOTO},
        {"diz_algo_face_restore", DIZ_ALGO_FACE_RESTORE}, {"diz_algo_facebase_retouch", DIZ_ALGO_FACEBASE_RETOUCH},
        {"diz_algo_hybridraw", DIZ_ALGO_HYBRIDRAW}, {"diz_algo_skybeautyengine", DIZ_ALGO_SKYBEAUTYENGINE},
        {"diz_algo_sw_png_encode", DIZ_ALGO_SW_PNG_ENCODE}, {"diz_algo_mask_refine", DIZ_ALGO_MASK_REFINE},
        {"diz_algo_aicut", DIZ_ALGO_AICUT}, {"diz_algo_mfnr", DIZ_ALGO_MFNR},
        {"diz_algo_lpnr", DIZ_ALGO_LPNR}, {"diz_algo_remosaic", DIZ_ALGO_REMOSAIC},
        {"diz_algo_deflare", DIZ_ALGO_DEFLARE}, {"diz_algo_ai_de_hazy", DIZ_ALGO_AI_DE_HAZY},
        {"diz_algo_ai_rectify", DIZ_ALGO_AI_RECTIFY},
    };
    return kNames;
}
