// The preview and other-application parses of BeautyParamsParse.
#include <json.h>

#include <cstdio>
#include <cstring>

#include "BeautyParamsNames.h"
#include "BeautyParamsParse.h"

using namespace fbparse;

// Reads just the three preview lists and the feature flag pair. Missing lists leave zeros and are
// no failure, so only a null root gives an error.
int BeautyParamsParse::parseCpuParams(json_object* root) {
    if (root == nullptr) {
        log(1, "[%s][%d]: jsonObjectPtr: %p", __func__, __LINE__, static_cast<void*>(root));
        return -2;
    }
    const char* mode = nameAt(kCapModeNames, mFileParseInfo.capmode_type);
    const char* camera = nameAt(kCameraNames, mFileParseInfo.camera_type);
    const char* stream = nameAt(kStreamNames, mFileParseInfo.stream_type);
    char node[256];
    if (mCpuPfbParamData.modeParamFlag != 0)
        std::snprintf(node, sizeof(node), "%s.%s.%s", mode, camera, stream);
    else
        std::snprintf(node, sizeof(node), "%s.%s", camera, stream);
    if (JsonGetObjLength(root, node) == 0) {
        log(4, "[%s][%d]: %s params not exist, use commonMode params", __func__, __LINE__, mode);
        // The fallback path always starts with the first mode name, even when modeParamFlag is 0
        // and the first attempt had no mode level. As node is rewritten, both group paths below
        // follow the fallback.
        std::snprintf(node, sizeof(node), "%s.%s.%s", kCapModeNames[0], camera, stream);
    }
    char path[256];
    std::snprintf(path, sizeof(path), "%s.%s", node, kGroupNames[0]);
    log(4, "[%s][%d]: nodePath: %s, nodePath1: %s", __func__, __LINE__, node, path);
    json_object* group = nullptr;
    JsonGetObj(root, path, &group);
    log(4, "[%s][%d]: defaultParamLength: %d, nodePath1: %s", __func__, __LINE__, JsonGetObjLength(root, path), path);
    // Row k belongs to kPreviewKeys[k], and convertPfbParam uses the same k to pick the target
    // slot, so the two tables must keep the same order.
    for (int k = 0; k < 3; ++k) readList(group, kPreviewKeys[k], mCpuPfbParamData.defaultParams[k], 20);
    std::snprintf(path, sizeof(path), "%s.%s", node, kGroupNames[4]);
    log(4, "[%s][%d]: nodePath: %s, nodePath2: %s", __func__, __LINE__, node, path);
    // Only this flag pair is read. The other pairs in the record stay at the zeros set by getWith.
    getFlagData(root, path, &mCpuPfbParamData.featureFlag);
    return 0;
}

int BeautyParamsParse::parseCpuPfbParams() {
    json_object* root = openDocument(__func__);
    if (root == nullptr) return -1;
    pfb_file_data_t& d = mCpuPfbParamData;
    // The header comes first because parseCpuParams looks at modeParamFlag when it builds its
    // first path.
    d.versionId = headerInt(root, Header::VersionId);
    d.platFormId = headerInt(root, Header::PlatformId);
    d.modeParamFlag = headerInt(root, Header::ModeParamFlag);
    log(2, "[%s][%d]: mCpuPfbParamData versionId: %d, platFormId: %d, mode_param_flag: %d", __func__, __LINE__,
        d.versionId, d.platFormId, d.modeParamFlag);
    const int ret = parseCpuParams(root);
    if (ret != 0) log(1, "[%s][%d]: parseParams failed!", __func__, __LINE__);
    json_object_put(root);
    return ret;
}

// Writes selected parts of the set, so whatever the caller had in the remaining fields survives.
void BeautyParamsParse::convertPfbParam(const pfb_file_data_t* d, FaceBeautyParamSet_t* set) const {
    for (int k = 0; k < 3; ++k) {
        storeFeatureColumns(set, kPreviewSlots[k], d->defaultParams[k]);
    }
    // The preview parse does not fill isoParams, so the rows handed over here are the cleared
    // zeros.
    storeIsoRows(set, d->isoParams);
    set->versionId = d->versionId;
    set->platFormId = d->platFormId;
    set->featureFlag = d->featureFlag;
    set->softenType_flag = d->softenType_flag;
    set->whitenType_flag = d->whitenType_flag;
    set->skinwhiten_colortemperature_flag = d->skinwhiten_colortemperature_flag;
    set->aiDeblemishRatio_flag = d->aiDeblemishRatio_flag;
    set->aiDeblemishFunction_flag = d->aiDeblemishFunction_flag;
}

// Despite returning a status, its real result goes into mWechatData.wechatPlatformId. It returns
// -2 when the camera object cannot be found.
int BeautyParamsParse::getFaceBeautyPlatFormId3rd(json_object* root) {
    const char* camera = nameAt(kCameraNames, mFileParseInfo.camera_type);
    log(4, "[%s][%d]: mFileParseInfo.camera_type:%d", __func__, __LINE__, mFileParseInfo.camera_type);
    log(4, "[%s][%d]: cameraTypeValue: %s", __func__, __LINE__, camera);
    json_object* cameraObject = nullptr;
    JsonGetObj(root, camera, &cameraObject);
    log(4, "[%s][%d]: defaultParamObject:%p", __func__, __LINE__, static_cast<void*>(cameraObject));
    // The empty name needs its own test: JsonGetObj takes no step for an empty path and returns
    // the root, which would pass for a camera object.
    if (cameraObject == nullptr || camera[0] == '\0') {
        log(1, "[%s][%d]: defaultParamObject is NULL: %p", __func__, __LINE__, static_cast<void*>(cameraObject));
        return -2;
    }
    json_object* value = nullptr;
    json_object_object_get_ex(cameraObject, "wechat_platform", &value);
    log(4, "[%s][%d]: paramObject:%p", __func__, __LINE__, static_cast<void*>(value));
    // An absent or null member is not an error and reads as 0; only the camera object is required.
    mWechatData.wechatPlatformId = value != nullptr ? json_object_get_int(value) : 0;
    log(4, "[%s][%d]: json_object_get_int(paramObject):%d", __func__, __LINE__, mWechatData.wechatPlatformId);
    return 0;
}

// Stricter than the preview parse: without the stream node it fails instead of leaving zeros.
// Single lists may still be absent.
int BeautyParamsParse::parseCpuParams3rd(json_object* root) {
    char node[256];
    std::snprintf(node, sizeof(node), "%s.%s", nameAt(kCameraNames, mFileParseInfo.camera_type),
                  nameAt(kStreamNames, mFileParseInfo.stream_type));
    log(4, "[%s][%d]: nodePath:%s", __func__, __LINE__, node);
    json_object* group = nullptr;
    JsonGetObj(root, node, &group);
    if (group == nullptr) {
        log(1, "[%s][%d]: defaultParamObject: %p", __func__, __LINE__, static_cast<void*>(group));
        return -2;
    }
    for (int k = 0; k < kFb3rdFeatures; ++k) {
        log(4, "[%s][%d]: defaultParamName:%s", __func__, __LINE__, k3rdKeys[k]);
        readList(group, k3rdKeys[k], mWechatData.params[k], 11);
    }
    return 0;
}

// The platform number is read first, and the lists only if that succeeded. Both failures fall
// through to the common release, so the document is freed once on each path.
int BeautyParamsParse::parseCpuPfbParams3rd() {
    json_object* root = openDocument(__func__);
    if (root == nullptr) return -1;
    int ret = getFaceBeautyPlatFormId3rd(root);
    if (ret != 0) {
        log(1, "[%s][%d]: parse PlatFormId failed!", __func__, __LINE__);
    } else if ((ret = parseCpuParams3rd(root)) != 0) {
        log(1, "[%s][%d]: parseParams failed!", __func__, __LINE__);
    }
    json_object_put(root);
    return ret;
}

// Splits each feature's list of 11 by position: 0 origin, 1 scale, 2 to 5 mapping curve, 6 to 8
// region ratios, 9 and 10 gender ratios. The tables are indexed by row first, so number 7 of
// feature f goes to countryRegionRatio[1][f].
void BeautyParamsParse::convertPfbParam3rd(const PfbWechatFileData* d, FaceBeautyParamSet3rd* set) const {
    for (int f = 0; f < kFb3rdFeatures; ++f) {
        const float* col = d->params[f];
        set->originFbParam[f] = col[0];
        set->inputFbParamScale[f] = col[1];
        for (int r = 0; r < 4; ++r) set->inputMappingCurve[r][f] = col[2 + r];
        for (int r = 0; r < 3; ++r) set->countryRegionRatio[r][f] = col[6 + r];
        for (int r = 0; r < 2; ++r) set->GenderAdjustRatio[r][f] = col[9 + r];
    }
    set->wechatPlatformId = d->wechatPlatformId;
}

