// The library's own capture steps: HDR union, base-frame choice, burst cut and ordering, and
// the IPE, serial, post-process, sleep and copy-group release steps. All take the request and
// return 0 on success; the host reaches them by name and through the sub-algorithm rows.
#pragma once

#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "DIZCommon.h"

namespace android {

// HDR union: the first enabled of merge HDR, HDR, low-light HDR and couple HDR. Each returns
// the chosen variant's result, or -1 when none is enabled.
DIZ_EXPORT int doHDRUnionInitItf(AlgoProcessData* data);
DIZ_EXPORT int doHDRUnionProcessItf(AlgoProcessData* data);
DIZ_EXPORT int doHDRUnionUninitItf(AlgoProcessData* data);
// Release step of the group copy: does nothing, returns 0.
DIZ_EXPORT int doReleaseCopyGroupItf(AlgoProcessData* data);

// Burst steps; each returns 0.
DIZ_EXPORT int doGetBaseFrameItf(AlgoProcessData* data);
DIZ_EXPORT int adjustFrame(AlgoProcessData* data);
DIZ_EXPORT int sortFrame(AlgoProcessData* data);

// Host passes and the wait; each returns 0.
DIZ_EXPORT int ipeProcess(AlgoProcessData* data);
DIZ_EXPORT int postProcess(AlgoProcessData* data);
DIZ_EXPORT int serialInit(AlgoProcessData* data);
DIZ_EXPORT int serialProcess(AlgoProcessData* data);
DIZ_EXPORT int serialUninit(AlgoProcessData* data);
DIZ_EXPORT int sleepItf(AlgoProcessData* data);

// Signature of the application's data callback under "jni_custom_data_callback_ptr".
using DIZDataCallback = void (*)(int code, std::vector<callback_data_t>& data, void* arg,
                                 std::vector<params_key_value_t>& params);

// Host-filled words of the shared records that the steps read by meaning.
namespace stepwords {

// Sharpness of a frame: the host-filled float at slot offset 128.
inline float slotSharpness(const DIZBufferInfo& slot) {
    float v;
    static_assert(sizeof(v) == sizeof(slot.reserved128), "sharpness is one 32-bit word");
    std::memcpy(&v, &slot.reserved128, sizeof(v));
    return v;
}
inline void setSlotSharpness(DIZBufferInfo& slot, float v) { std::memcpy(&slot.reserved128, &v, sizeof(v)); }

// Second-IPE-pass flag of the request (set by blurless and low-light HDR).
inline int32_t secondIpePass(const AlgoProcessData& data) { return data.reserved4352; }
inline void setSecondIpePass(AlgoProcessData& data, int32_t v) { data.reserved4352 = v; }

// Image list of a callback record (not owned by the record).
inline std::vector<image_info_t>* callbackImageList(const callback_data_t& record) {
    std::vector<image_info_t>* list;
    static_assert(sizeof(list) == sizeof(record.reserved120), "one pointer-sized word");
    std::memcpy(&list, &record.reserved120, sizeof(list));
    return list;
}
inline void setCallbackImageList(callback_data_t& record, std::vector<image_info_t>* list) {
    std::memcpy(&record.reserved120, &list, sizeof(list));
}

}  // namespace stepwords

// The sleep call of sleepItf (usleep by default); null restores it. For tests.
using DIZStepSleepFn = int (*)(useconds_t);
void setStepSleepFunction(DIZStepSleepFn fn);

}  // namespace android
