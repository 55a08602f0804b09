// Pro-mist on the mask: one render core and one LUT effect for the registration, the mask
// rendered in place with the request's black-soft type and colour range.
#include "maskrefine/ProMist.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "MsEffectRecords.h"

namespace android {

namespace {

using CreateCoreFn = void* (*)();
using DestroyEffectFn = void (*)(void*, void*);
using CreateLutFn = void* (*)(void*);
using DestroyCoreFn = void (*)(void*);
using RenderFn = int (*)(void*, void*, MsImageBuffer*, MsImageBuffer*, int, int, int, MsLutEffectParam*, int, int,
                         int);

constexpr const char* kMsLib = "/odm/lib64/libmsnativefilter.so";

// Outside maskLoadMsEffectLib, a set handle means that all five entry points below are bound as
// well, because a partial load is undone before that function returns.
void* gMsHandle = nullptr;
CreateCoreFn gCreateCore = nullptr;
DestroyEffectFn gDestroyEffect = nullptr;
CreateLutFn gCreateLut = nullptr;
DestroyCoreFn gDestroyCore = nullptr;
RenderFn gRender = nullptr;
// proMistInit fills both and proMistUninit destroys them. The effect is tied to its core: the
// core's pointer is needed to create the effect and again to destroy it.
void* gRenderCore = nullptr;
void* gLutEffect = nullptr;

// The entry points are cleared together with the handle because they point into the library being
// closed. proMistProcess tests gRender, so after this it returns early instead of calling through
// a stale pointer.
void forgetLibrary() {
    if (gMsHandle != nullptr) dizfs::dlclose(gMsHandle);
    gMsHandle = nullptr;
    gCreateCore = nullptr;
    gDestroyEffect = nullptr;
    gCreateLut = nullptr;
    gDestroyCore = nullptr;
    gRender = nullptr;
}

// F is deduced from the slot, so the untyped symbol address takes on the type of the pointer it
// lands in. A missing name leaves the slot null.
template <typename F>
bool bind(F& slot, const char* name) {
    slot = reinterpret_cast<F>(dizfs::dlsym(gMsHandle, name));
    return slot != nullptr;
}

}  // namespace

// All or nothing: 0 means every symbol was found, now or by an earlier call, and -1 means the
// globals are back to null, so a later call tries the load again.
int maskLoadMsEffectLib() {
    if (gMsHandle != nullptr) return 0;
    gMsHandle = dizfs::dlopen(kMsLib, RTLD_LAZY);
    if (gMsHandle == nullptr) {
        // dlerror may return null, which %s must not be given, hence the fallback text.
        const char* e = dlerror();
        DIZ_LOGE(ALGO_FILTER, "dlerror: %s", e != nullptr ? e : "unknown");
        return -1;
    }
    const char* missing = nullptr;
    if (!bind(gCreateCore, "MsCreateRenderCore"))
        missing = "dlsym MsCreateRenderCore failed.";
    else if (!bind(gDestroyEffect, "MsDestoryEffect"))
        missing = "dlsym MsDestoryEffect failed.";
    else if (!bind(gCreateLut, "MsCreateLutEffect"))
        missing = "dlsym MsCreateLutEffect failed.";
    else if (!bind(gDestroyCore, "MsDestroyRenderCore"))
        missing = "dlsym mMsDestroyRenderCore failed.";
    else if (!bind(gRender, "MsRender"))
        missing = "dlsym MsRender failed.";
    if (missing == nullptr) return 0;
    DIZ_LOGE(ALGO_FILTER, "%s", missing);
    forgetLibrary();
    return -1;
}

int proMistInit() {
    AutoTimeCalculater timer("proMistInit", 0, 0);
    if (gMsHandle == nullptr) {
        if (maskLoadMsEffectLib() != 0) {
            DIZ_LOGE(ALGO_FILTER, "loadMsEffectLib failed.");
            return -1;
        }
        // The looked-up metadata only decides which lines are logged; neither the pointer nor the
        // size is used afterwards.
        const void* v = nullptr;
        size_t n = 0;
        DIZJsonParser::getJsonMetadata("com.tavro.diz.params.filter", &v, &n, "");
        DIZ_LOGD(ALGO_FILTER, "tag: %s, pData = %p, count = %d", "com.tavro.diz.params.filter", v, int(n));
        if (v == nullptr || n != 11)
            DIZ_LOGI(ALGO_FILTER, "get filter json pProcData %s failed, use default pProcData", "com.tavro.diz.params.filter");
    }
    gRenderCore = gCreateCore();
    if (gRenderCore == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "CreateRenderCore failed.");
        return -1;
    }
    // If this fails, the core stays in gRenderCore with no effect beside it; proMistProcess then
    // does nothing and proMistUninit still destroys the core.
    gLutEffect = gCreateLut(gRenderCore);
    if (gLutEffect == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "CreateLutEffect failed.");
        return -1;
    }
    return 0;
}

// Teardown runs from the inside out: effect, core, library. The destroy functions live in the
// library, so it has to be closed last. With nothing created, only the library is released.
int proMistUninit() {
    AutoTimeCalculater timer("proMistUninit", 0, 0);
    if (gRenderCore != nullptr) {
        if (gLutEffect != nullptr) gDestroyEffect(gRenderCore, gLutEffect);
        gLutEffect = nullptr;
        gDestroyCore(gRenderCore);
        gRenderCore = nullptr;
    }
    forgetLibrary();
    return 0;
}

int proMistProcess(AlgoProcessData* data, MaskInfo* info) {
    // Only the scope's name is fixed for this step; its tag and flag are left at 0.
    AutoTimeCalculater timer("proMistProcess", 0, 0);
    // Without a loaded library, core, effect or mask the step is skipped with 0, and the mask
    // keeps its samples.
    if (gRender == nullptr || gRenderCore == nullptr || gLutEffect == nullptr || info->maskBuffer == nullptr) return 0;
    DIZParamsHolder* p = data->pParamsHolder;
    const int type = std::clamp(p != nullptr ? p->get<int>("blacksoft_type", 0) : 0, 0, 2);
    const int code = dataspace2Colorspace(p != nullptr ? p->get<int>("input_buffer_dataspace", 0) : 0);
    // A colour code of 0 to 3 packs two values, matrix in the upper bit and range in the lower: 3
    // gives matrix 1 and range 1, 2 gives matrix 1 and range 0. Any other code falls back to
    // matrix 0, range 1.
    const int matrix = code >= 0 && code <= 3 ? code / 2 : 0;
    const int range = code >= 0 && code <= 3 ? code % 2 : 1;
    MsImageBuffer image{};
    image.planes[0] = info->maskBuffer;
    image.strides[0] = info->stride;
    // The copy keeps the same plane pointer, which is what makes the render work in place.
    MsImageBuffer out = image;
    // The record's defaults (intensity 1, vignette -0.5/0.5/0.5 at size 1, grain 0.35), pro-mist on.
    MsLutEffectParam params;
    params.proMistEnable = true;
    params.proMistType = type;
    // The image had the filter at its crop: the mask is rendered over its crop, not the whole
    // plane, so samples cut away do not bleed in.
    const int width = std::max(info->right - info->left, 0), height = std::max(info->bottom - info->top, 0);
    return gRender(gRenderCore, gLutEffect, &image, &out, kMsYuvMask, matrix, range, &params, width, height, 0) & 1;
}

}  // namespace android
