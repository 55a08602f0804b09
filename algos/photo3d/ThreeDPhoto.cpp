/*
 * Builds a 3D photo mesh from one captured frame and hands it on through the params holder.
 * Registration loads the 3D photo library and the segmentation library into process-wide records,
 * and processing refuses to run until both are bound. A run locks the frame, segments it into a
 * mask, lets the library create a model from image and mask, and copies that model into memory
 * allocated here so the library's own can be destroyed at once. The copy outlives the call: its
 * address is published as text, and photo3d::freeMesh is the matching release.
 */
#include "photo3d/ThreeDPhoto.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <system/camera_metadata.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

// Outside registration a non-null record means the library is loaded, because a failed load frees
// it and resets the pointer.
ThreeDPhotoLib* g3dPhotoLib = nullptr;
IxoSegLib* gIxoLib = nullptr;
// Holds the library's model only between create and destroy within a run; the published mesh is a
// separate copy.
V3DPHOTO_MODEL* g3dPhotoModel = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/lib3d_photo.so";
constexpr const char* kDepthNetwork = "/odm/etc/camera/3dphoto/midas_small_ver9_fp16_gpu.dlc";
constexpr const char* kInpaintNetwork = "/odm/etc/camera/3dphoto/color_depth_inpaint.dlc";
constexpr const char* kDumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/3dphoto/";
constexpr const char* kMeshKey = "photo_3d_mesh_ptr";

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

void* trackedAlloc(size_t bytes) { return DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__); }
void trackedFree(void* p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
}

int threeDPhotoLoadLib() {
    if (g3dPhotoLib == nullptr) {
        DIZ_LOGE(ALGO_3D_PHOTO, "g3dPhotoLib is null!");
        return -1;
    }
    void* handle = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_3D_PHOTO, "dlopen failed, %s", loaderError());
        return -1;
    }
    // Pairs each symbol name with the record field it fills, so one loop binds and checks them
    // all. A new entry point needs a field in the record and a line here.
    struct Entry {
        const char* name;
        void** slot;
    };
    const Entry entries[] = {
        {"v3dphoto_get_version", reinterpret_cast<void**>(&g3dPhotoLib->v3dphoto_get_version)},
        {"v3dphoto_init", reinterpret_cast<void**>(&g3dPhotoLib->v3dphoto_init)},
        {"v3dphoto_create", reinterpret_cast<void**>(&g3dPhotoLib->v3dphoto_create)},
        {"v3dphoto_destroy", reinterpret_cast<void**>(&g3dPhotoLib->v3dphoto_destroy)},
    };
    for (const Entry& e : entries) {
        *e.slot = dizfs::dlsym(handle, e.name);
        if (*e.slot == nullptr) {
            DIZ_LOGE(ALGO_3D_PHOTO, "load %s failed, %s", e.name, loaderError());
            dizfs::dlclose(handle);
            return -1;
        }
    }
    // Stored only when every symbol was found; on failure the handle is closed above and the
    // caller frees the half-filled record.
    g3dPhotoLib->library = handle;
    return 0;
}

int getInputDirection(AlgoProcessData* data) {
    void* value = nullptr;
    if (data->logicMeta[0] == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], ANDROID_JPEG_ORIENTATION, &value) != 0 || value == nullptr) {
        DIZ_LOGE(ALGO_3D_PHOTO, "get meta data ANDROID_JPEG_ORIENTATION fail");
        // The same direction that directionFor gives for an orientation of 0.
        return 2;
    }
    return photo3d::directionFor(*static_cast<const int32_t*>(value));
}

// Writes length bytes to fileName (a device path).
void dump(const char* data, int length, char* fileName) {
    // Owner and group only, and truncated: a dump never keeps an older dump's tail.
    const int fd = dizfs::open(fileName, O_RDWR | O_CREAT | O_TRUNC, 0660);
    if (fd < 0) {
        DIZ_LOGE(ALGO_3D_PHOTO, "failed to write dump, length:%d ", 0);
        return;
    }
    const ssize_t written = ::write(fd, data, size_t(length));
    DIZ_LOGI(ALGO_3D_PHOTO, "write dump fileName:%s,length:%d ", fileName, int(written));
    ::close(fd);
}

bool maskDumpOn() {
    // With the global flag off the property is not even read. Otherwise a value without a leading
    // number counts as 0, which is off.
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("cam.diz.3dphoto.mask.dump", value, "0");
    return std::atoi(value) != 0;
}

}  // namespace

namespace photo3d {

// Maps the JPEG orientation in degrees to the library's direction code: 90 gives 0, 270 gives 1,
// 180 gives 3. Zero and any unlisted value, such as 45, give 2.
int directionFor(int32_t orientation) {
    switch (orientation) {
        case 90: return 0;
        case 270: return 1;
        case 180: return 3;
        default: return 2;
    }
}

// Accepts null and a partly built mesh, since trackedFree skips null arrays. Only for meshes from
// getMeshPtr: the library's own model goes to v3dphoto_destroy.
void freeMesh(V3DPHOTO_MODEL* mesh) {
    if (mesh == nullptr) return;
    trackedFree(mesh->vertices);
    trackedFree(mesh->colours);
    trackedFree(mesh->faces);
    trackedFree(mesh->flags);
    trackedFree(mesh->extra);
    trackedFree(mesh);
}

// Deep copy: scalar fields come over with the record, then each array gets its own allocation.
// Returns null, with everything freed, if any part fails; model itself must not be null.
V3DPHOTO_MODEL* getMeshPtr(const V3DPHOTO_MODEL* model) {
    auto* mesh = static_cast<V3DPHOTO_MODEL*>(trackedAlloc(sizeof(V3DPHOTO_MODEL)));
    if (mesh == nullptr) return nullptr;
    std::memcpy(mesh, model, sizeof(*mesh));
    const size_t b = model->elementWidth, n = model->vertexCount, m = model->faceCount;
    struct Array {
        void* V3DPHOTO_MODEL::*field;
        size_t bytes;
    };
    // Vertices and faces share the element width, colours take 4 bytes per vertex and flags 1. For
    // a width of 12, 1000 vertices and 2000 faces that is 12000, 4000, 24000 and 1000 bytes.
    const Array arrays[] = {{&V3DPHOTO_MODEL::vertices, n * b},
                            {&V3DPHOTO_MODEL::colours, n * 4},
                            {&V3DPHOTO_MODEL::faces, m * b},
                            {&V3DPHOTO_MODEL::flags, n},
                            {&V3DPHOTO_MODEL::extra, model->extraLength}};
    // The memcpy also copied the model's array pointers. Without this reset, freeMesh on a failed
    // copy would free memory that belongs to the library.
    for (const Array& a : arrays) mesh->*a.field = nullptr;
    bool ok = true;
    for (const Array& a : arrays) {
        if (a.field == &V3DPHOTO_MODEL::extra && a.bytes == 0) continue;
        const void* from = model->*a.field;
        void* to = a.bytes != 0 ? trackedAlloc(a.bytes) : nullptr;
        // A non-zero size with a null source is a failure too, while a zero size just leaves the
        // array null. The new block is freed here because the mesh does not point to it yet.
        if (a.bytes != 0 && (to == nullptr || from == nullptr)) {
            trackedFree(to);
            ok = false;
            break;
        }
        if (a.bytes != 0) std::memcpy(to, from, a.bytes);
        mesh->*a.field = to;
    }
    if (!ok) {
        freeMesh(mesh);
        return nullptr;
    }
    return mesh;
}

}  // namespace photo3d

int threeDPhotoRegister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_3D_PHOTO, "threeDPhotoRegister E");
    DIZTraceScope trace("threeDPhotoRegister");
    AutoMemCalculator meter("3dPhoto");
    if (g3dPhotoLib == nullptr) {
        g3dPhotoLib = static_cast<ThreeDPhotoLib*>(trackedAlloc(sizeof(ThreeDPhotoLib)));
        if (g3dPhotoLib == nullptr) {
            DIZ_LOGE(ALGO_3D_PHOTO, "g3dPhotoLib malloc fail!");
            return -1;
        }
        std::memset(g3dPhotoLib, 0, sizeof(*g3dPhotoLib));
        if (threeDPhotoLoadLib() != 0) {
            DIZ_LOGE(ALGO_3D_PHOTO, "threeDPhotoLoadLib fail!");
            trackedFree(g3dPhotoLib);
            g3dPhotoLib = nullptr;
            return -1;
        }
        // Runs once per load, as a repeated registration skips this whole branch.
        g3dPhotoLib->v3dphoto_init();
        const char* version = g3dPhotoLib->v3dphoto_get_version();
        DIZ_LOGI(ALGO_3D_PHOTO, "3d photo Version=%s", version != nullptr ? version : "");
    }
    // A failed segmentation load does not fail the registration; threeDPhotoProcess checks for it
    // instead. The record then stays non-null, so another load is tried only after an unregister.
    if (gIxoLib == nullptr) ixoseg::load(diztag::ALGO_3D_PHOTO, &gIxoLib);
    DIZ_LOGI(ALGO_3D_PHOTO, "threeDPhotoRegister X");
    return 0;
}

int threeDPhotoUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_3D_PHOTO, "threeDPhotoUnregister E");
    DIZTraceScope trace("threeDPhotoUnregister");
    if (g3dPhotoLib != nullptr) {
        if (g3dPhotoLib->library != nullptr) dizfs::dlclose(g3dPhotoLib->library);
        trackedFree(g3dPhotoLib);
        g3dPhotoLib = nullptr;
        g3dPhotoModel = nullptr;
    }
    ixoseg::unload(&gIxoLib);
    DIZ_LOGI(ALGO_3D_PHOTO, "threeDPhotoUnregister X");
    return 0;
}

int threeDPhotoProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_3D_PHOTO, "threeDPhotoProcess E");
    DIZTraceScope trace("threeDPhotoProcess");
    AutoTimeCalculater timer("threeDPhotoProcess", 20, 0);
    // Unregistered (register failed or never ran): nothing bound to call; without a bound
    // segmentation there is no portrait mask to build a scene on, so the run is refused too.
    if (data == nullptr || g3dPhotoLib == nullptr || g3dPhotoLib->library == nullptr) {
        DIZ_LOGE(ALGO_3D_PHOTO, "3d photo lib not loaded");
        return -1;
    }
    if (gIxoLib == nullptr || gIxoLib->library == nullptr) {
        DIZ_LOGE(ALGO_3D_PHOTO, "ixo seg lib not bound");
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, 51, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_3D_PHOTO, "lock input buffer fail");
        return -1;
    }
    // Every return between here and the create call has to go through this, or the frame stays
    // locked.
    auto unlock = [&] { camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry()); };
    if (planes.format != 17 && planes.format != 35) {
        DIZ_LOGE(ALGO_3D_PHOTO, "format:%d not support", int(planes.format));
        unlock();
        return -1;
    }
    // Sized for the whole frame because segment describes the mask with planes.size. An empty
    // frame takes the same exit as a failed allocation.
    void* mask = planes.size != 0 ? trackedAlloc(planes.size) : nullptr;
    if (mask == nullptr) {
        DIZ_LOGE(ALGO_3D_PHOTO, "maskBuffer is NULL!");
        unlock();
        return -1;
    }
    ixoseg::segment(diztag::ALGO_3D_PHOTO, gIxoLib, data, planes, mask);
    if (maskDumpOn()) {
        char time[128] = {};
        getFormatTime(time, sizeof(time));
        char name[256];
        std::snprintf(name, sizeof(name), "%sIMG%s_mask_%dx%d_%lld.yuv", kDumpFolder, time,
                      int(planes.planes[0].rowStride), int(planes.planes[0].scanline),
                      static_cast<long long>(data->dizInputBuff[0].frameId));
        dump(static_cast<const char*>(mask), int(planes.size), name);
    }
    V3dPhotoCreateParams params{};
    params.kind = 2;
    // The stride, not the visible width: a picture 4000 wide with a 4096-byte stride is passed as
    // 4096, which matches the mask's row length.
    params.width = int32_t(planes.planes[0].rowStride);
    params.height = int32_t(planes.planes[0].scanline);
    params.imageSize = int32_t(planes.size);
    params.image = planes.planes[0].data;
    params.mask = mask;
    params.depthNetwork = kDepthNetwork;
    params.inpaintNetwork = kInpaintNetwork;
    params.direction = getInputDirection(data);
    int32_t error = 0;
    g3dPhotoModel = static_cast<V3DPHOTO_MODEL*>(g3dPhotoLib->v3dphoto_create(&params, &error));
    // The create call reads the image through the locked plane pointer, so the unlock must not
    // move above it.
    unlock();
    if (error != 0 || g3dPhotoModel == nullptr) {
        DIZ_LOGE(ALGO_3D_PHOTO, "threeDPhotoProcess X for error: %d", int(error));
        trackedFree(mask);
        return -1;
    }
    V3DPHOTO_MODEL* mesh = photo3d::getMeshPtr(g3dPhotoModel);
    // Must follow the copy, which reads the model's arrays.
    g3dPhotoLib->v3dphoto_destroy(g3dPhotoModel);
    g3dPhotoModel = nullptr;
    trackedFree(mask);
    if (mesh == nullptr) {
        DIZ_LOGE(ALGO_3D_PHOTO, "mesh copy fail");
        return -1;
    }
    if (data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_3D_PHOTO, "no params holder for %s", kMeshKey);
        // With no holder nobody would learn the address, so the copy is freed here.
        photo3d::freeMesh(mesh);
        return -1;
    }
    // The pointer travels as a decimal number: a mesh at 0x1000 is stored as "4096". The text
    // carries no ownership of its own, so the mesh stays allocated until freeMesh is called on it.
    data->pParamsHolder->setValue(kMeshKey, std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(mesh))));
    DIZ_LOGI(ALGO_3D_PHOTO, "threeDPhotoProcess X");
    return 0;
}

int threeDPhotoGetInfo(AlgoInfoData* info) {
    if (info != nullptr) {
        info->processTimeEstimate = 10000;
        info->runTimeMemSize = 1536;
    }
    return 0;
}

}  // namespace android
