/*
 * Reads one integer out of a JSON parameter file, parsing the document afresh on each call and
 * releasing it before returning. The exported readers differ just in key and message style; they
 * go through readHeader, which sets up the log, to readFbHeader, which does the work.
 */
#include "FbParamHeaders.h"

#include <json.h>

#include <cstdio>

#include "BeautyParamsParse.h"
#include "DIZFileSystem.h"
#include "FaceBeautyRecords.h"

int readFbHeader(const char* path, const char* key, bool named, int* out, const FbChooserLog& log) {
    json_object* root = path != nullptr ? dizfs::jsonFromFile(path) : nullptr;
    if (root == nullptr) {
        if (named)
            fbSinkLine(log, 1, __FILE__, __LINE__, "json file '%s' open parse failed!!!", path != nullptr ? path : "(null)");
        else
            fbSinkLine(log, 1, __FILE__, __LINE__, "json file open parse failed!!!");
        return -1;
    }
    json_object* value = nullptr;
    int result = -1;
    // A result of 0 from JsonGetObj means failure here, the reverse of this function's own
    // convention.
    if (JsonGetObj(root, key, &value) == 0 || value == nullptr) {
        if (named)
            fbSinkLine(log, 1, __FILE__, __LINE__, "json_object is null !!!");
        else
            fbSinkLine(log, 1, __FILE__, __LINE__, "json_object '%s' is null !!!", key);
    } else {
        // The integer is taken before root is released below; value gets no release of its own. A
        // null out still yields 0, which makes the call a test for the key.
        if (out != nullptr) *out = json_object_get_int(value);
        result = 0;
    }
    json_object_put(root);
    return result;
}

namespace {

// Under the face beauty tag, every level, in the reader's name, after its entry line.
int readHeader(const char* fn, const char* path, const char* key, bool named, int* out) {
    // fn is the caller's __func__; using __func__ here would log the helper's name instead.
    const TaggedChooserLog log(kFaceBeautyLogTag, LOG_LEVEL_VERBOSE, fn);
    fbSinkLine(log, LOG_LEVEL_INFO, __FILE__, __LINE__, "E");
    return readFbHeader(path, key, named, out, log);
}

}  // namespace

extern "C" {

int getFbVersionID(char* path, int* out) { return readHeader(__func__, path, "facebeauty_version_id", true, out); }

int getFbPlatform(char* path, int* out) { return readHeader(__func__, path, "facebeauty_platform", true, out); }

int getFbAlgoLibFlag(char* path, int* out) { return readHeader(__func__, path, "facebeauty_algo_lib_flag", false, out); }

int getWechatPlatform(char* path, int* out) {
    char key[256];
    std::snprintf(key, sizeof(key), "%s.%s", "wechat", "wechat_platform");
    return readHeader(__func__, path, key, true, out);
}

}  // extern "C"
