// Text enhancement: a neural model of the wrapper library run in place on the request's frame.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"

namespace android {

struct AlgoInfoData;

// The engine record, one per process (zero-filled, tracked native memory).
struct VtextEnhanceTavroEngine {
    using CreateFn = void (*)(void** handle);
    using DestroyFn = void (*)(void* handle);
    using InitFn = int (*)(void* handle, const char* model);
    using RunFn = int (*)(void* handle, unsigned char* src, unsigned char* dst, int height, int width, int scanline,
                          int stride);
    using ReleaseFn = int (*)(void* handle);

    void* libHandle;
    CreateFn create;
    DestroyFn destroy;
    InitFn init;
    RunFn run;
    ReleaseFn release;
    void* engineHandle;
    bool initialised;
};

// The current engine; null when not registered.
extern VtextEnhanceTavroEngine* g_textEnhanceEngine;

int textEnhanceRegister(AlgoProcessData* data);
int textEnhanceUnregister(AlgoProcessData* data);
int textEnhanceProcess(AlgoProcessData* data);
int textEnhanceGetInfo(AlgoInfoData* info);
int textEnhancePreProcess(AlgoProcessData* data);
int textEnhanceLoadLib(VtextEnhanceTavroEngine* engine, AlgoProcessData* data);
int textEnhanceInit();
int textEnhanceUninit();
void textEnhanceDump(void* image, int stride, int scanline, bool input);

namespace textenhance {

// Inclusive frame-size bounds (height min, height max, width min, width max).
struct AllowedRange {
    uint32_t heightMin, heightMax, widthMin, widthMax;
};
AllowedRange& allowedRange();
bool sizeAllowed(uint32_t width, uint32_t height);
// The timing statics: last process time (us) and the estimate (ms).
int64_t& lastProcessTimeUs();
int32_t& processTimeEstimateMs();

}  // namespace textenhance
}  // namespace android
