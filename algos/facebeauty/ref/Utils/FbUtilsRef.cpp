#include "FbUtilsRef.h"

#include "facebeauty/v0/Utils/FbDebugHelpers.h"
#include "facebeauty/v1/Utils/FbUtilsV1.h"
#include "faceinfo/v0/utils/CountryRegion.h"

extern "C" {

int trace_init_Ref(int32_t* fd) { return trace_init_V1(fd); }
void trace_uninit_Ref(int32_t fd) { trace_uninit_V1(fd); }
void trace_begin_Ref(int32_t fd, const char* name) { trace_begin_V1(fd, name); }
void trace_end_Ref(int32_t fd, const char* name) { trace_end_V1(fd, name); }
void trace_async_begin_Ref(int32_t fd, const char* name, int32_t cookie) { trace_async_begin_V1(fd, name, cookie); }
void trace_async_end_Ref(int32_t fd, const char* name, int32_t cookie) { trace_async_end_V1(fd, name, cookie); }
void trace_counter_Ref(int32_t fd, const char* name, int32_t value) { trace_counter_V1(fd, name, value); }
void vimo_trace_init_Ref(int32_t* fd, int32_t enable) { vimo_trace_init_V1(fd, enable); }
void vimo_trace_uninit_Ref(int32_t fd, int32_t enable) { vimo_trace_uninit_V1(fd, enable); }
void vimo_trace_begin_Ref(int32_t fd, const char* name, int32_t enable) { vimo_trace_begin_V1(fd, name, enable); }
void vimo_trace_end_Ref(int32_t fd, const char* name, int32_t enable) { vimo_trace_end_V1(fd, name, enable); }

// The reference path walks the first 255 characters of a longer path, where the second
// generation's lookups refuse it.
bool JsonGetObjRef(json_object* root, const char* path, json_object** out) {
    return fbv1::jsonNodeAt(root, path, out, false);
}
const char* JsonGetStrRef(json_object* root, const char* path) { return fbv1::jsonTextAt(root, path, false); }
int JsonGetObjLengthRef(json_object* root, const char* path) { return fbv1::jsonLengthAt(root, path, false); }

int getCountryRegionRef(const char* version, const char* region, const char* language) {
    return faceinfo::countryRegion("debug_info", __func__, version, region, language, "PREVIEW_FB: ");
}

bool detectPureSceneRef(const uint8_t* imageY, uint32_t width, uint32_t height) {
    // The shared test takes signed sizes: larger ones would wrap.
    if (width > INT32_MAX || height > INT32_MAX) return false;
    return detectPureScene(imageY, static_cast<int32_t>(width), static_cast<int32_t>(height)) != 0;
}

}  // extern "C"
