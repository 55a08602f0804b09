#include "FbUtilsRef.h"

#include "facebeauty/v1/Utils/FbUtilsV1.h"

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

bool JsonGetObjRef(json_object* root, const char* path, json_object** out) { return JsonGetObjV1(root, path, out); }
const char* JsonGetStrRef(json_object* root, const char* path) { return JsonGetStrV1(root, path); }
int JsonGetObjLengthRef(json_object* root, const char* path) { return JsonGetObjLengthV1(root, path); }

}  // extern "C"
