// The dual-camera bokeh library run on the mask: loaded at the first mask bokeh, one engine per
// master type, the mask blurred through the capture's depth, faces and refocus.
#include <dlfcn.h>

#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "maskrefine/MaskBokeh.h"

namespace android {

namespace {

constexpr const char* kArcBokehLib = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";

// The library's entry points together with the one engine made from them. The record is allocated
// zeroed, so null library and engine pointers mean not loaded and not created. masterType is the
// type the engine was created with and has meaning only while engine is set.
struct ArcMaskBokeh {
    int (*initializeEx)(void** handle, int masterType, int flag);
    int (*deInitialize)(void** handle);
    int (*setHalfsize)(void* h, int half);
    int (*setSpotLightImgs)(void* h, void* image);
    int (*setExtraEffects)(void* h, int effect, int value);
    int (*setCameraExtension)(void* h, void* extension);
    int (*dvAridoEffect)(void* h, void* mask, void* out, void* depth, void* refocus);
    void* library;
    void* engine;
    int32_t masterType;
};

// Exists from a successful arcBokehRegister until arcBokehUnregister. Every engine call goes
// through it.
ArcMaskBokeh* gBokehParameter = nullptr;

// dlerror returns null when no error is pending, and a null must not reach the %s of the log.
const char* arcLoaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "unknown";
}

// Clearing the pointer matters because a failed load closes the library in bokehLoadLibrary and
// then passes through here again from arcBokehRegister; without it the same handle would be closed
// twice. The record itself may be null when its allocation failed.
void closeLibrary() {
    if (gBokehParameter != nullptr && gBokehParameter->library != nullptr) dizfs::dlclose(gBokehParameter->library);
    if (gBokehParameter != nullptr) gBokehParameter->library = nullptr;
}

// Integer division drops the remainder towards zero: 7 becomes 3 and -7 becomes -3.
void halve(int32_t* v, int n) {
    for (int i = 0; i < n; ++i) v[i] /= 2;
}

}  // namespace

// Needs the record to be allocated already. All seven entries are required: one that is missing
// fails the load and closes the library again.
int bokehLoadLibrary() {
    DIZTraceScope trace("bokehLoadLibrary");
    DIZ_LOGI(ALGO_MASKREFINE, "bokehLoadLibrary E");
    ArcMaskBokeh& b = *gBokehParameter;
    int rc = 0;
    // RTLD_NODELETE keeps the library mapped after dlclose, so a later register finds it still in
    // the process, with its static data as it was left.
    b.library = dizfs::dlopen(kArcBokehLib, RTLD_LAZY | RTLD_NODELETE);
    if (b.library == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "%s dlopen failed! dlerror: %s", kArcBokehLib, arcLoaderError());
        rc = -1;
    } else {
        struct Entry {
            const char* name;
            void** slot;
        } const entries[] = {
            {"bokehInitializeEx", reinterpret_cast<void**>(&b.initializeEx)},
            {"bokehdeInitialize", reinterpret_cast<void**>(&b.deInitialize)},
            {"bokehSetHalfsize", reinterpret_cast<void**>(&b.setHalfsize)},
            {"bokehSetSpotLightImgs", reinterpret_cast<void**>(&b.setSpotLightImgs)},
            {"bokehSetExtraEffects", reinterpret_cast<void**>(&b.setExtraEffects)},
            {"bokehSetCameraExtension", reinterpret_cast<void**>(&b.setCameraExtension)},
            {"bokehdvAridoEffect", reinterpret_cast<void**>(&b.dvAridoEffect)},
        };
        for (const Entry& e : entries) {
            *e.slot = dizfs::dlsym(b.library, e.name);
            if (*e.slot == nullptr) {
                DIZ_LOGE(ALGO_MASKREFINE, "%s failed! dlerror: %s", e.name, arcLoaderError());
                rc = -1;
                break;
            }
        }
    }
    if (rc != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "failed to do bokehLoadLibrary! rc: %d", -1);
        closeLibrary();
    }
    DIZ_LOGI(ALGO_MASKREFINE, "bokehLoadLibrary X");
    return rc;
}

// Loads the library but creates no engine; bokehInit does that once a request supplies the master
// type. An earlier record is released first, so neither its engine nor its library handle is lost.
int arcBokehRegister() {
    DIZTraceScope trace("bokehRegister");
    DIZ_LOGI(ALGO_MASKREFINE, "bokehRegister E");
    if (gBokehParameter != nullptr) arcBokehUnregister();
    int rc = 0;
    gBokehParameter = static_cast<ArcMaskBokeh*>(
        DIZMemTrace::Native::calloc(1, sizeof(ArcMaskBokeh), dizBaseName(__FILE__), __LINE__));
    if (gBokehParameter == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "malloc fail!");
        rc = -1;
    } else if ((rc = bokehLoadLibrary()) != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "load library fail! rc: %d", rc);
    }
    if (rc != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "failed to do bokehRegister! rc: %d", -1);
        closeLibrary();
        DIZMemTrace::Native::free(gBokehParameter, dizBaseName(__FILE__), __LINE__);
        gBokehParameter = nullptr;
        return -1;
    }
    DIZ_LOGI(ALGO_MASKREFINE, "bokehRegister X");
    return 0;
}

int arcBokehUnregister() {
    DIZTraceScope trace("bokehUnregister");
    DIZ_LOGI(ALGO_MASKREFINE, "bokehUnregister E");
    if (gBokehParameter != nullptr) {
        // The engine must be released while the library is still open and the record still exists,
        // since deInitialize is reached through both.
        bokehUninit();
        closeLibrary();
        DIZMemTrace::Native::free(gBokehParameter, dizBaseName(__FILE__), __LINE__);
        gBokehParameter = nullptr;
    }
    DIZ_LOGI(ALGO_MASKREFINE, "bokehUnregister X");
    return 0;
}

// Creates the engine for the request's master type. It stores the new handle over the old one, so
// an existing engine has to be released with bokehUninit beforehand, as arcBokehProcess does.
int bokehInit(void* request) {
    DIZTraceScope trace("bokehInit");
    DIZ_LOGI(ALGO_MASKREFINE, "bokehInit E");
    auto* data = static_cast<AlgoProcessData*>(request);
    // This value is what the caller gets when the request, its bokeh info or the record is
    // missing; otherwise the library's own status replaces it.
    int rc = 22;
    if (data != nullptr && data->pLocalHdrBokehInfo != nullptr && gBokehParameter != nullptr) {
        const int32_t master = data->pLocalHdrBokehInfo->initMasterType;
        DIZ_LOGI(ALGO_MASKREFINE, "bokehMasterType: %d", master);
        rc = gBokehParameter->initializeEx(&gBokehParameter->engine, master, 2);
        if (rc == 0)
            gBokehParameter->masterType = master;
        else
            DIZ_LOGE(ALGO_MASKREFINE, "failed to initializeEx, rc: %d", rc);
    }
    if (rc != 0) DIZ_LOGE(ALGO_MASKREFINE, "failed to do bokehInit! rc: %d", rc);
    DIZ_LOGI(ALGO_MASKREFINE, "bokehInit X");
    return rc;
}

// Returns 0 when there is no engine. If the library refuses, the handle is kept, and
// arcBokehProcess then stops before bokehInit could overwrite it.
int bokehUninit() {
    DIZTraceScope trace("bokehUninit");
    DIZ_LOGI(ALGO_MASKREFINE, "bokehUninit E");
    int rc = 0;
    if (gBokehParameter != nullptr && gBokehParameter->engine != nullptr) {
        rc = gBokehParameter->deInitialize(&gBokehParameter->engine);
        if (rc == 0)
            gBokehParameter->engine = nullptr;
        else
            DIZ_LOGE(ALGO_MASKREFINE, "failed to deinitialize, rc: %d", rc);
    }
    DIZ_LOGI(ALGO_MASKREFINE, "bokehUninit X");
    return rc;
}

// Turns a mask that has only a Y plane into an NV12 image by adding a chroma plane. That plane is
// allocated here and belongs to the caller; arcBokehProcess does not free it.
int fillBokehImgData(void* /*data*/, void* record) {
    auto* image = static_cast<image_data_t*>(record);
    if (image == nullptr) return -1;
    image->imageFormat = kBokehNV12;
    // NV12 chroma has half as many rows as luma at the same stride: 1024 x 768 needs 393216 bytes.
    // The 64-bit product avoids overflow for large planes.
    const int64_t bytes = int64_t(image->stride) * image->scanline / 2;
    auto* chroma = static_cast<uint8_t*>(
        bytes > 0 ? DIZMemTrace::Native::malloc(size_t(bytes), dizBaseName(__FILE__), __LINE__) : nullptr);
    // 128 is neutral chroma, so the mask reads as a grey image without colour.
    if (chroma != nullptr) std::memset(chroma, 128, size_t(bytes));
    image->U = chroma;
    // U and V alternate byte by byte, so V starts one byte after U. It stays null together with U.
    image->V = chroma != nullptr ? chroma + 1 : nullptr;
    return 0;
}

// Blurs the mask's Y plane in place and leaves its chroma as it was. Returns 22 when the mask,
// valid HDR metadata, refocus or depth is missing, -1 when loading or allocation fails, and
// otherwise the status of the failing engine step.
int arcBokehProcess(void* request, void* record) {
    DIZTraceScope trace("bokehProcess");
    DIZ_LOGI(ALGO_MASKREFINE, "bokehProcess E");
    auto* data = static_cast<AlgoProcessData*>(request);
    auto* mask = static_cast<image_data_t*>(record);
    const paral::BokehLocalHdrInfo* info = data != nullptr ? data->pLocalHdrBokehInfo : nullptr;
    if (data == nullptr || mask == nullptr || data->pLocalHDRMeta == nullptr || data->pLocalHDRMeta->valid == 0 ||
        info == nullptr || info->refocusParam == nullptr || info->depthData == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "bokehProcess X, param invalid!");
        return 22;
    }
    int rc = 0;
    auto fail = [&](int code) {
        DIZ_LOGE(ALGO_MASKREFINE, "failed to do bokehProcess! rc: %d", code);
        return code;
    };
    // The library is loaded by the first request that needs it and then kept for later ones.
    if (gBokehParameter == nullptr || gBokehParameter->library == nullptr) {
        if ((rc = arcBokehRegister()) != 0) {
            DIZ_LOGE(ALGO_MASKREFINE, "bokehRegister fail! rc: %d", rc);
            return fail(-1);
        }
    }
    ArcMaskBokeh& b = *gBokehParameter;
    // An engine is bound to its master type. When the request asks for another, the old engine is
    // released here and the next step creates the new one; with the same type both steps are
    // skipped.
    if (b.engine != nullptr && b.masterType != info->initMasterType && (rc = bokehUninit()) != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "bokehUninit fail! rc: %d", rc);
        return fail(rc);
    }
    if (b.engine == nullptr && (rc = bokehInit(data)) != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "bokehInit fail! rc: %d", rc);
        return fail(rc);
    }
    // Set on every run because the engine outlives the request and would otherwise keep the
    // previous choice. An error from this or the other setters is only logged, and the effect
    // still runs.
    if ((rc = b.setHalfsize(b.engine, isPortrait3xFallback(data) ? 0 : 1)) != 0)
        DIZ_LOGE(ALGO_MASKREFINE, "setHalfsize fail! rc: %d", rc);
    void* spot = data->spotlightInputBuffer;
    // Records whether the lock succeeded, so that each exit below unlocks exactly what was locked.
    bool spotLocked = false;
    if (spot != nullptr) {
        DIZ_LOGD(ALGO_MASKREFINE, "setSpotLightImgs");
        DizBufferPlanes planes;
        if (camDizBufferLockPlanes(spot, &planes, 3, -1, params_list_t(1)) == 0) {
            spotLocked = true;
            image_data_t light{};
            light.imageFormat = kBokehSpotLightImage;
            light.width = int32_t(planes.width);
            light.height = int32_t(planes.height);
            light.stride = int32_t(planes.planes[0].rowStride);
            light.scanline = int32_t(planes.planes[0].scanline);
            light.Y = static_cast<uint8_t*>(planes.planes[0].data);
            if ((rc = b.setSpotLightImgs(b.engine, &light)) != 0)
                DIZ_LOGE(ALGO_MASKREFINE, "setSpotLightImgs fail! rc: %d", rc);
        }
    }
    DIZ_LOGD(ALGO_MASKREFINE, "setExtraEffects, bokehIsBigfaceEnable: %d, bokehIsPetsEnable: %d", info->isBigfaceEnable,
             info->isPetsEnable);
    // Both switches are sent even when they are 0, which turns off what an earlier request enabled
    // on the same engine.
    b.setExtraEffects(b.engine, 1, info->isBigfaceEnable);
    b.setExtraEffects(b.engine, 2, info->isPetsEnable);
    if (info->imageExtension != nullptr) {
        DIZ_LOGD(ALGO_MASKREFINE, "setCameraExtension");
        if ((rc = b.setCameraExtension(b.engine, info->imageExtension)) != 0)
            DIZ_LOGE(ALGO_MASKREFINE, "setCameraExtension fail! rc: %d", rc);
    }
    // The output takes the mask's exact geometry, so its Y plane can be copied back as one block.
    image_data_t out{};
    out.imageFormat = mask->imageFormat;
    out.width = mask->width;
    out.height = mask->height;
    out.stride = mask->stride;
    out.scanline = mask->scanline;
    const int64_t plane = int64_t(mask->stride) * mask->scanline;
    // One block holds luma and interleaved chroma: for 1024 x 768 the plane is 786432 bytes, the
    // block 1179648, and U starts at offset 786432.
    auto* block = static_cast<uint8_t*>(
        plane > 0 ? DIZMemTrace::Native::malloc(size_t(plane * 3 / 2), dizBaseName(__FILE__), __LINE__) : nullptr);
    if (block == nullptr) {
        // The spotlight buffer has to be released on this early exit too.
        if (spotLocked) camDizBufferUnlock(spot, DizUnlockArg(), params_list_t(1));
        DIZ_LOGE(ALGO_MASKREFINE, "OOM");
        return fail(-1);
    }
    out.Y = block;
    out.U = block + plane;
    out.V = out.U + 1;
    depth_map_data_t depth{info->depthWidth, info->depthHeight, info->depthLength, 0, info->depthData};
    // Limits the loop to the face entries that exist: a count of -1 gives 0, and one above
    // kBokehMaxFaces gives kBokehMaxFaces.
    const int faces = mask->meta.face_num < 0 ? 0 : mask->meta.face_num > kBokehMaxFaces ? kBokehMaxFaces
                                                                                           : mask->meta.face_num;
    for (int i = 0; i < faces; ++i) {
        halve(mask->meta.faces[i], 4);
        DIZ_LOGD(ALGO_MASKREFINE, "face[%d]: %d, %d, %d, %d", i, mask->meta.faces[i][0], mask->meta.faces[i][1],
                 mask->meta.faces[i][2], mask->meta.faces[i][3]);
    }
    // The first four integers of the refocus record are halved in the request's own data, as the
    // face rectangles are in the mask's. Both must therefore arrive at full scale: a coordinate of
    // 400 reaches the engine as 200.
    halve(reinterpret_cast<int32_t*>(info->refocusParam), 4);
    rc = b.dvAridoEffect(b.engine, mask, &out, &depth, info->refocusParam);
    // Unlocking waits until the effect has run, because the spotlight image given to the engine
    // points into the locked memory.
    if (spotLocked) camDizBufferUnlock(spot, DizUnlockArg(), params_list_t(1));
    // Only a successful result is copied back, and only luma, since the chroma carries no mask
    // data. The copy must come before the block is freed.
    if (rc == 0) std::memcpy(mask->Y, out.Y, size_t(plane));
    DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
    if (rc != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "dvAridoEffect fail! rc: %d", rc);
        return fail(rc);
    }
    DIZ_LOGI(ALGO_MASKREFINE, "bokehProcess X");
    return 0;
}

}  // namespace android
