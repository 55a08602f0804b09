// Reader of the second generation's parameter files ("fb_<sensor>", else "fb_default" or, for the
// original mode, "fb_original", in the folder of the file choice): one object per read.
#pragma once

#include "DIZExport.h"
#include "FbRecordsV1.h"

struct json_object;

class BeautyParamsParseV1 {
public:
    // Copies the file choice and the log configuration; a null choice leaves no file to read. Every
    // line goes to the module logger under "ALGO_FACEBEAUTY".
    BeautyParamsParseV1(fileParseInfo_t* fileParseInfo, configParam_t* config);
    ~BeautyParamsParseV1();
    BeautyParamsParseV1(const BeautyParamsParseV1&) = delete;
    BeautyParamsParseV1& operator=(const BeautyParamsParseV1&) = delete;

    // 0 with the whole set replaced by the file's values (but the eye-retouch level and its mapping
    // column); -1 with the set untouched; -2 (set untouched) for a capture mode, camera or stream
    // outside the name tables.
    int getFacebeautyParam(fbv1::FaceBeautyParamSet_t* set);
    int getFacebeautyOriginModeParam(fbv1::FaceBeautyParamSet_t* set);
    // The preview set: the node's soften, whiten and soften-sharpen numbers (20 each) packed into
    // the set's first 60 floats, the ISO rows 0, the ids and the feature flag (the next seven flags
    // 0/0); nothing else is touched. 0, or -1 with the set untouched.
    int getPreFaceBeautyParam(fbv1::FaceBeautyParamSet_t* set);
    // The other-application levels of the camera type's node ("wechat.snapshot"; rear_self reads
    // front), 16 keys of which the record holds the first 11: 0, or -1 with the set untouched.
    int getPreFaceBeautyParam3rd(FaceBeautyParamSet3rd* set);

    // Every group of a set at debug level (the back-portrait rows only for that camera).
    void printBeautyParam(const fbv1::FaceBeautyParamSet_t* set) const;
    void printBeautyParam3rd(const FaceBeautyParamSet3rd* set) const;

    // The camera node of the file choice ("front.snapshot", "commonMode.back.snapshot", ...).
    static void nodeName(const fileParseInfo_t& info, bool modeParams, char* out, size_t size);

private:
    void chooseNode(json_object* root, bool modeParams, char* node, size_t size) const;
    void printRow(const char* title, const float* values, int count) const;
    int read(const char* fallback, const char* pathFailure, fbv1::FaceBeautyParamSet_t* set);
    // The chosen file's tree (the caller releases it), or null (logged).
    json_object* openChosen(const char* fallback, const char* pathFailure);
    // 0, or -2 without the camera's object or node.
    int parseWechat(json_object* root, FaceBeautyParamSet3rd* set);
    // 0, or -2 for a back-portrait node of more than five members.
    int parse(json_object* root, fbv1::FaceBeautyParamSet_t* out);

    fileParseInfo_t mInfo;
    bool mHaveInfo = false;
    [[maybe_unused]] configParam_t mConfig{};  // kept, not consulted: the lines go to the module logger
};

extern "C" {
// "facebeauty_algo_lib_flag" of the JSON file at path into *flag: 0, or -1 with *flag unchanged.
DIZ_EXPORT int getFbAlgoLibFlagV1(const char* path, int* flag);
// "facebeauty_version_id", "facebeauty_platform" and "wechat"."wechat_platform" of the file at
// path into *out: 0, or -1 with *out unchanged.
DIZ_EXPORT int getFbVersionIDV1(const char* path, int* out);
DIZ_EXPORT int getFbPlatformV1(const char* path, int* out);
DIZ_EXPORT int getWechatPlatformV1(const char* path, int* out);
}
