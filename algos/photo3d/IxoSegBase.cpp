/*
 * Loads the segmentation SDK at run time and turns a locked frame plus its face record into a
 * person mask. load fills a caller-owned record with the function table and one instance, segment
 * reads the face rectangles and passes them with plane 0 to run, and unload undoes load. The
 * library handle in the record is the sign of a complete load, and segment and unload both test
 * it. Only the version triple is shared between records, under a mutex.
 */
#include "photo3d/IxoSegBase.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

#include "DIZFileSystem.h"
#include "DIZLogTag.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "singleblur/CaptureFaces.h"

namespace android {
namespace ixoseg {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libIxoSegBaseSdk.so";
constexpr const char* kVersionKey = "com.tavro.diz.params.ixo.version";

std::mutex& tripleLock() {
    static std::mutex m;
    return m;
}
int32_t gTriple[3] = {1, 0, 104};

const char* loaderError() {
    // dlerror returns null when no error is pending, which must not reach a %s in the log.
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

}  // namespace

void versionTriple(int32_t out[3]) {
    std::lock_guard<std::mutex> hold(tripleLock());
    std::memcpy(out, gTriple, sizeof(gTriple));
}

void load(const DIZLogModule& tag, IxoSegLib** out) {
    auto* lib = static_cast<IxoSegLib*>(DIZMemTrace::Native::malloc(sizeof(IxoSegLib), dizBaseName(__FILE__), __LINE__));
    *out = lib;
    if (lib == nullptr) {
        DIZ_LOGE_TAG(tag, "gIxoLib DIZ_MEM_MALLOC fail!");
        return;
    }
    // Zeroing first means each early return below leaves library null, so unload then just frees
    // the record.
    std::memset(lib, 0, sizeof(*lib));
    // RTLD_NOW reports unresolved symbols here rather than at the first call. RTLD_NODELETE keeps
    // the code mapped after dlclose.
    void* handle = dizfs::dlopen(kLibrary, RTLD_NOW | RTLD_NODELETE);
    if (handle == nullptr) {
        DIZ_LOGE_TAG(tag, "dlopen ixo lib failed, %s", loaderError());
        return;
    }
    lib->getFunctions = reinterpret_cast<decltype(lib->getFunctions)>(dizfs::dlsym(handle, "_ixo_segbase_sdk_get_funcstions"));
    if (lib->getFunctions == nullptr) {
        DIZ_LOGE_TAG(tag, "load _ixo_segbase_sdk_get_funcstions failed, %s", loaderError());
        dizfs::dlclose(handle);
        return;
    }
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(kVersionKey, &count);
    int32_t triple[3];
    {
        std::lock_guard<std::mutex> hold(tripleLock());
        // Only a list of exactly three numbers replaces the triple; with two or four the current
        // one stays. A replacement persists for later loads in the process.
        if (values != nullptr && count == 3)
            std::memcpy(gTriple, values, sizeof(gTriple));
        else
            DIZ_LOGI_TAG(tag, "tag: %s not config, use default", kVersionKey);
        // Copied under the lock so that the library call below runs without holding it.
        std::memcpy(triple, gTriple, sizeof(triple));
    }
    if (lib->getFunctions(&lib->funcs, int32_t(sizeof(IxoSegBaseFuncs)), triple[0], triple[1], triple[2]) != 0) {
        DIZ_LOGE_TAG(tag, "load _ixo_segbase_sdk_get_funcstions failed, %s", loaderError());
        std::memset(&lib->funcs, 0, sizeof(lib->funcs));
        dizfs::dlclose(handle);
        return;
    }
    DIZ_LOGI_TAG(tag, "ixo seg base version: %s", lib->funcs.version != nullptr ? lib->funcs.version() : "");
    IxoSegBaseConfig config{0, 0, "/odm/etc/camera/ixosegbase/model.data", "/odm/etc/camera/ixosegbase/",
                            "/odm/lib64/"};
    const int rc = lib->funcs.create != nullptr ? lib->funcs.create(&config, &lib->instance) : -1;
    if (rc != 0) {
        DIZ_LOGE_TAG(tag, "ixoGetFunctions failed! rc: %d", rc);
        std::memset(&lib->funcs, 0, sizeof(lib->funcs));
        lib->instance = nullptr;
        dizfs::dlclose(handle);
        return;
    }
    // Set last, once the table is bound and the instance exists; the failure paths above have
    // closed the handle themselves.
    lib->library = handle;
}

void unload(IxoSegLib** lib) {
    if (*lib == nullptr) return;
    if ((*lib)->library != nullptr) {
        // The release function lives in the library, so it has to run before the close.
        if ((*lib)->funcs.release != nullptr) (*lib)->funcs.release((*lib)->instance);
        dizfs::dlclose((*lib)->library);
    }
    DIZMemTrace::Native::free(*lib, dizBaseName(__FILE__), __LINE__);
    *lib = nullptr;
}

int32_t faceRects(const DIZLogModule& tag, AlgoProcessData* data, int32_t rects[4 * kMaxFaceRects]) {
    static_assert(kMaxFaceRects == int(captureface::kRectCapacity), "rectangles of the face record");
    PlatformFaceROIInfo record;
    size_t entries = 0;
    camera_metadata* meta = data->logicMeta[0];
    // The first 12072 bytes of the entry, whatever its count; a shorter entry holds no whole record.
    if (meta == nullptr || captureface::readFaceEntry(data, meta, &record, &entries, captureface::FaceSize::AtLeast) !=
                               captureface::FaceEntry::Present) {
        DIZ_LOGE_TAG(tag, "get meta data com.tavro.PlatformFaceROIInfoDIZ fail");
        return 0;
    }
    DIZ_LOGI_TAG(tag, "faceNum: %u", record.faceNum);
    const int32_t faces = int32_t(captureface::faceCount(record));
    // Each rectangle is four 32-bit words, 16 bytes: face 2 lands in rects[8] to rects[11].
    for (int32_t i = 0; i < faces; ++i) std::memcpy(&rects[4 * i], &record.faces[i], 16);
    return faces;
}

int32_t run(const IxoSegBaseFuncs& funcs, void* instance, const int32_t* rects, int32_t faces, void* image,
            void* mask, int32_t rows, int32_t cols, uint64_t size) {
    if (funcs.segment == nullptr) return -1;
    IxoSegImage in{};
    in.rows = rows;
    in.cols = cols;
    in.data = image;
    in.size = size;
    // The mask descriptor repeats the image's rows, columns and size, so the mask buffer must hold
    // size bytes, not just rows * cols.
    IxoSegImage out = in;
    out.data = mask;
    return funcs.segment(instance, &in, faces > 0 ? rects : nullptr, faces, &out, 1);
}

bool segment(const DIZLogModule& tag, const IxoSegLib* lib, AlgoProcessData* data, const DizBufferPlanes& planes,
             void* mask) {
    AutoTimeCalculater timer("getPortraitMask", 20, 0);
    if (lib == nullptr || lib->library == nullptr || lib->funcs.segment == nullptr) {
        DIZ_LOGE_TAG(tag, "ixo seg lib not loaded, no portrait mask");
        return false;
    }
    int32_t rects[4 * kMaxFaceRects] = {};
    const int32_t faces = faceRects(tag, data, rects);
    // The row stride is passed as the column count, so mask rows include the padding and line up
    // with the image rows.
    const int32_t rc = run(lib->funcs, lib->instance, rects, faces, planes.planes[0].data, mask,
                           int32_t(planes.planes[0].scanline), int32_t(planes.planes[0].rowStride), planes.size);
    if (rc != 0) DIZ_LOGE_TAG(tag, "ixo segment image failed! rc: %d", rc);
    return true;
}

}  // namespace ixoseg
}  // namespace android
