/*
 * Walks dotted key paths through a json-c tree, forwards trace markers to the first generation's
 * writers and maps a record's format to an image type. The text and length lookups both go through
 * jsonNodeAt, and the exported Json calls fix its wholePath to true. The vimo_ calls put a switch
 * in front of the plain _V1 ones; the descriptor stays with the caller.
 */
#include "FbUtilsV1.h"

#include <android/log.h>
#include <json.h>

#include <cstdio>
#include <cstring>

#include "facebeauty/v0/Utils/FbTrace.h"

namespace fbv1 {

// For "a.b" the dot in the copy becomes a string end, so "a" is looked up in root and "b" in the
// node found. A node that is no object makes json_object_object_get_ex give false, which ends the
// walk. *out is null after a failure; a node found is borrowed from root, so the caller must not
// release it.
bool jsonNodeAt(json_object* root, const char* path, json_object** out, bool wholePath) {
    if (out != nullptr) *out = nullptr;
    if (root == nullptr || path == nullptr) return false;
    char buf[256];
    if (wholePath && std::strlen(path) >= sizeof(buf)) return false;
    std::snprintf(buf, sizeof(buf), "%s", path);
    json_object* node = root;
    for (char* key = buf;;) {
        char* dot = std::strchr(key, '.');
        if (dot != nullptr) *dot = '\0';
        json_object* next = nullptr;
        if (!json_object_object_get_ex(node, key, &next)) return false;
        node = next;
        if (dot == nullptr) break;
        key = dot + 1;
    }
    if (out != nullptr) *out = node;
    return true;
}

// The text belongs to the node: it is gone once the tree is freed.
const char* jsonTextAt(json_object* root, const char* path, bool wholePath) {
    json_object* node = nullptr;
    return jsonNodeAt(root, path, &node, wholePath) ? json_object_get_string(node) : nullptr;
}

// A node that exists but is no object, such as an array, also counts as 0.
int jsonLengthAt(json_object* root, const char* path, bool wholePath) {
    json_object* node = nullptr;
    if (!jsonNodeAt(root, path, &node, wholePath) || !json_object_is_type(node, json_type_object)) return 0;
    return json_object_object_length(node);
}

}  // namespace fbv1

extern "C" {

// The local takes what trace_init writes, so a failed opening cannot disturb the caller's *fd.
int trace_init_V1(int32_t* fd) {
    int32_t opened = -1;
    if (fd == nullptr || trace_init(&opened) != 1) return -1;
    *fd = opened;
    return 1;
}

void trace_uninit_V1(int32_t fd) { trace_uninit(fd); }
void trace_begin_V1(int32_t fd, const char* name) { trace_begin(fd, name); }
void trace_end_V1(int32_t fd, const char* name) { trace_end(fd, name); }
void trace_async_begin_V1(int32_t fd, const char* name, int32_t cookie) { trace_async_begin(fd, name, cookie); }
void trace_async_end_V1(int32_t fd, const char* name, int32_t cookie) { trace_async_end(fd, name, cookie); }
void trace_counter_V1(int32_t fd, const char* name, int32_t value) { trace_counter(fd, name, value); }

// With enable below 1 *fd is not written, so the caller has to start it at 0 or below for the
// other vimo_ calls to stay silent.
void vimo_trace_init_V1(int32_t* fd, int32_t enable) {
    if (enable >= 1) trace_init_V1(fd);
}

void vimo_trace_uninit_V1(int32_t fd, int32_t enable) {
    if (fd >= 1 && enable >= 1) trace_uninit_V1(fd);
}

void vimo_trace_begin_V1(int32_t fd, const char* name, int32_t enable) {
    if (fd >= 1 && enable >= 1) trace_begin_V1(fd, name);
}

void vimo_trace_end_V1(int32_t fd, const char* name, int32_t enable) {
    if (fd >= 1 && enable >= 1) trace_end_V1(fd, name);
}

bool JsonGetObjV1(json_object* root, const char* path, json_object** out) {
    return fbv1::jsonNodeAt(root, path, out, true);
}

const char* JsonGetStrV1(json_object* root, const char* path) { return fbv1::jsonTextAt(root, path, true); }

int JsonGetObjLengthV1(json_object* root, const char* path) { return fbv1::jsonLengthAt(root, path, true); }

// A record with code 3, which imageFormatTransferDIZToVERID gives for host format 17, yields type
// 5.
void imageFormatTransferVERIDToImageType(const fbv1::FbImageData* image, uint32_t* type) {
    if (image == nullptr || type == nullptr) return;
    switch (image->format) {
        case 2: *type = 6; break;
        case 3: *type = 5; break;
        case 10:
        case 11:
            *type = 9;
            __android_log_print(ANDROID_LOG_ERROR, "debug_info", "[%s][%d]:  imageFormat: %d 10BIT ERROR!", __func__,
                                __LINE__, 9);
            break;
        default: break;
    }
}

}  // extern "C"
