/*
 * Turns the facts and metadata of a request into the records the parameter adjustment reads. Each
 * filler clears its target first, so fields it does not write are zero. fillFileInfo comes first
 * in a run, as it names the parameter file; fillConfig needs the set parsed from that file. The
 * configuration holds copies of the values and arrays, while the level record points into the
 * metadata.
 */
#include "FaceBeautyRequest.h"

#include <cstdio>
#include <cstring>

namespace facebeauty {

// With 6 blocks and an unknown preview count (-1) the result is 4; with 3 blocks and a preview
// count of 1 it is 1. A preview count can only lower the result, so 0 gives 0, and a negative
// block count also ends at 0.
int beautyFaceNum(int blockCount, int previewFaceNum) {
    int n = blockCount < kFbMaxFaces ? blockCount : kFbMaxFaces;
    if (previewFaceNum >= 0 && previewFaceNum < n) n = previewFaceNum;
    return n < 0 ? 0 : n;
}

namespace {
bool isPortrait(int m) { return m == 2 || m == 3; }
bool isNight(int m) { return m == 4 || m == 5; }
}  // namespace

void fillFileInfo(const char* sensor, const RequestFacts& f, int countryRegion, fileParseInfo_t* info) {
    std::memset(info, 0, sizeof(*info));
    std::snprintf(info->fb_param_xml_path, sizeof(info->fb_param_xml_path), "%s%s", "/odm", "/etc/camera/");
    std::snprintf(info->sensor_name, sizeof(info->sensor_name), "%s", sensor != nullptr ? sensor : "");
    info->camera_type = f.front ? 0 : 1;
    info->stream_type = 1;
    info->region_type = countryRegion;
    info->capmode_type = f.capMode == 9 ? 1 : isPortrait(f.capMode) ? 2 : isNight(f.capMode) ? 3 : f.capMode == 8 ? 4 : 0;
}

void fillConfig(const face_beauty_meta_t& meta, const RequestFacts& f, const FaceBeautyParamSet_t& set,
                int countryRegion, const configParam_t& config, FaceBeautyConfigParam_t* cfg) {
    std::memset(cfg, 0, sizeof(*cfg));
    cfg->isFrontCamera = f.front;
    cfg->isVideoMode = f.capMode == 9;
    cfg->isPortraitMode = isPortrait(f.capMode);
    cfg->flashStatus = f.flash;
    cfg->isNightMode = isNight(f.capMode);
    cfg->isStickerMode = f.capMode == 8;
    cfg->ParamLevel = meta.faceBeautyLevel;
    cfg->width = f.width;
    cfg->height = f.height;
    cfg->stride = f.stride;
    cfg->scanline = f.scanline;
    cfg->iso = meta.iso;
    cfg->snapshotFlag = 1;
    cfg->versionId = set.versionId;
    cfg->imageFormat = f.imageFormat;
    cfg->logTag = config.logTag;
    cfg->logLevel = config.logLevel;
    cfg->option = config.option;
    cfg->colorTemperature = meta.colorTemperature;
    cfg->isHDRSceneState = meta.hdrSceneState;
    cfg->skinLutDecisionMode = 1;
    cfg->faceLumaRatio = meta.faceLumaRatio;
    // The length is that of the target array, so the metadata array must be at least as large.
    std::memcpy(cfg->faceLuma, meta.faceLuma, sizeof(cfg->faceLuma));
    std::memcpy(cfg->lip_HSV, meta.lipHSV, sizeof(cfg->lip_HSV));
    cfg->countryRegion = countryRegion;
    cfg->video_allfeature_flag = set.video_allfeature_flag;
    cfg->whitenType_flag = set.whitenType_flag;
    cfg->skinwhiten_colortemperature_flag = set.skinwhiten_colortemperature_flag;
    cfg->makeupType = meta.makeupType;
    cfg->aiMakeupState = meta.aiMakeupState;
}

void fillApp(face_beauty_meta_t& meta, bool hasSupportMakeup, AppFaceBeautyParam_t* app) {
    std::memset(app, 0, sizeof(*app));
    app->appBeautyParam = meta.customBeautyParam;
    app->appBeautyParamCount = 8;
    app->makeupType = meta.makeupType;
    app->makeupValue = meta.makeupValue;
    // Otherwise the pointer stays null and the count 0 from the memset, which is how runDriver
    // sees that there is no region override.
    if (meta.portraitParamEnable != 0) {
        app->portraitParam = meta.portraitBeautyParam;
        app->portraitParamCount = 5;
    }
    app->supportMakeup = hasSupportMakeup ? meta.supportMakeup : 0;
}

}  // namespace facebeauty
