#include "FbParamHeaders.h"

#include <json.h>

#include <cstdio>

#include "BeautyParamsParse.h"
#include "DIZFileSystem.h"
#include "FaceBeautyRecords.h"

namespace {

#define HEADER_LOG(level, fn, fmt, ...) \
    cameraLog::logPrint(kFaceBeautyLogTag, level, "[%s][%d]: " fmt, fn, __LINE__, ##__VA_ARGS__)

// The integer at the dotted path; the two failure lines are the caller's.
int readHeader(const char* fn, const char* path, const char* key, const char* openFailed, const char* missing,
               bool keyInMissing, int* out) {
    HEADER_LOG(LOG_LEVEL_INFO, fn, "E");
    json_object* root = path != nullptr ? dizfs::jsonFromFile(path) : nullptr;
    if (root == nullptr) {
        HEADER_LOG(LOG_LEVEL_ERROR, fn, "%s", openFailed);
        return -1;
    }
    json_object* value = nullptr;
    const int found = JsonGetObj(root, key, &value);
    int result = -1;
    if (found == 0 || value == nullptr) {
        if (keyInMissing)
            HEADER_LOG(LOG_LEVEL_ERROR, fn, "json_object '%s' is null !!!", key);
        else
            HEADER_LOG(LOG_LEVEL_ERROR, fn, "%s", missing);
    } else {
        if (out != nullptr) *out = json_object_get_int(value);
        result = 0;
    }
    json_object_put(root);
    return result;
}

// "json file '<path>' open parse failed!!!"
int readNamedHeader(const char* fn, char* path, const char* key, int* out) {
    char failed[320];
    std::snprintf(failed, sizeof(failed), "json file '%s' open parse failed!!!", path != nullptr ? path : "(null)");
    return readHeader(fn, path, key, failed, "json_object is null !!!", false, out);
}

}  // namespace

extern "C" {

int getFbVersionID(char* path, int* out) { return readNamedHeader(__func__, path, "facebeauty_version_id", out); }

int getFbPlatform(char* path, int* out) { return readNamedHeader(__func__, path, "facebeauty_platform", out); }

int getFbAlgoLibFlag(char* path, int* out) {
    return readHeader(__func__, path, "facebeauty_algo_lib_flag", "json file open parse failed!!!", nullptr, true,
                      out);
}

int getWechatPlatform(char* path, int* out) {
    char key[256];
    std::snprintf(key, sizeof(key), "%s.%s", "wechat", "wechat_platform");
    return readNamedHeader(__func__, path, key, out);
}

}  // extern "C"
