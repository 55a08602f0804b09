// The four-entry face libraries' binding, engine and faces, shared by face whitening and skin
// uniformity.
#include "facewhiten/TzFaceLibrary.h"

#include <dlfcn.h>

#include <cutils/properties.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZStepInputs.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZSaturate.h"
#include "hybridraw/HybridRawMeta.h"

namespace android {
namespace tzface {

// Binds a face library's four functions at run time, keeps one engine per image geometry and
// prepares the input of a run. registerLib allocates the record and fills it through loadLib; the
// record must outlive the engine, since dropEngine calls the library through it. For a run,
// readFaces copies the platform's faces, then Run::start locks the image, has the caller's init
// make the engine and scales the faces to image pixels. Run's destructor undoes the lock and the
// allocation, whether or not the start succeeded.
int loadLib(Binding* record, const Library& lib) {
    if (record == nullptr) {
        DIZ_LOGE_TAG(lib.tag, "%s is null!", lib.recordName);
        return -1;
    }
    // With RTLD_NODELETE the library's code stays mapped after dlclose, so closing the handle does
    // not unload it.
    void* handle = dizfs::dlopen(lib.path, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE_TAG(lib.tag, "dlopen failed, %s", why != nullptr ? why : "");
        return -1;
    }
    // Pairs each name suffix with the address of its field, so one loop can fill fields of
    // different pointer types. With the prefix "tz_fw" the second lookup is "tz_fw_init".
    struct Slot {
        const char* entry;
        void* slot;
    } slots[] = {{"printVersion", &record->printVersion},
                 {"init", &record->init},
                 {"process", &record->process},
                 {"uninit", &record->uninit}};
    for (const Slot& s : slots) {
        char name[64];
        std::snprintf(name, sizeof(name), "%s_%s", lib.prefix, s.entry);
        void* sym = dizfs::dlsym(handle, name);
        // Copying the bytes avoids a cast between object and function pointers. A null symbol is
        // stored as well, before the test below.
        std::memcpy(s.slot, &sym, sizeof(sym));
        if (sym == nullptr) {
            const char* why = dlerror();
            DIZ_LOGE_TAG(lib.tag, "load %s failed, %s", name, why != nullptr ? why : "");
            // Fields bound in earlier rounds keep their values after a failure, so a record that
            // failed to load must not be used; registerLib frees it.
            dizfs::dlclose(handle);
            return -1;
        }
    }
    // Set last, so a zeroed record has a handle only once all four functions were found.
    record->handle = handle;
    return 0;
}

// Takes the pointer by reference, and a non-null record means the library is already loaded, so
// repeated calls return 0 and do nothing. On failure the pointer is null again, which lets a later
// call retry.
int registerLib(Binding*& record, const Library& lib) {
    if (record != nullptr) return 0;
    void* block = DIZMemTrace::Native::malloc(sizeof(Binding), dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) {
        DIZ_LOGE_TAG(lib.tag, "%s DIZ_MEM_MALLOC fail!", lib.recordName);
        return -1;
    }
    std::memset(block, 0, sizeof(Binding));
    record = static_cast<Binding*>(block);
    if (loadLib(record, lib) != 0) {
        DIZ_LOGE_TAG(lib.tag, "%s fail!", lib.loadName);
        DIZMemTrace::Native::free(record, dizBaseName(__FILE__), __LINE__);
        record = nullptr;
        return -1;
    }
    record->printVersion();
    return 0;
}

// Compares the whole record bytewise, so a different stride or scanline counts as a new geometry
// even when width and height match. Without an engine the answer is false.
bool sameGeometry(const Engine& e, const FImageSizeInfo& size) {
    return e.engine != nullptr && std::memcmp(&size, &e.cached, sizeof(size)) == 0;
}

// The engine is forgotten even when uninit reports an error, so it is not uninitialised a second
// time. The reset also clears the cached geometry.
void dropEngine(Binding* record, Engine& e, const Library& lib) {
    if (e.engine != nullptr && record != nullptr) {
        const int rc = record->uninit(e.engine);
        DIZ_LOGI_TAG(lib.tag, "uninit result:%d", rc);
    }
    e = Engine{};
}

// The order matters: uninit is called through the record, the handle is read from it, and only
// then is it freed. A null record makes the call do nothing, so it can be repeated.
void unregisterLib(Binding*& record, Engine& e, const Library& lib) {
    if (record == nullptr) return;
    dropEngine(record, e, lib);
    if (record->handle != nullptr) dizfs::dlclose(record->handle);
    DIZMemTrace::Native::free(record, dizBaseName(__FILE__), __LINE__);
    record = nullptr;
}

FaceSet readFaces(AlgoProcessData* data, camera_metadata* meta, const DIZLogModule& tag) {
    FaceSet out;
    static PlatformFaceROIInfo info;
    // The record is static and keeps the previous call's bytes. Clearing it makes the part that a
    // short block does not cover read as zero, so a block ending before the face count gives no
    // faces.
    std::memset(&info, 0, sizeof(info));
    const hybridraw::TagValue t = hybridraw::vendorTag(data, meta, "com.tavro.PlatformFaceROIInfoDIZ");
    if (!t) {
        DIZ_LOGE_TAG(tag, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return out;
    }
    std::memcpy(&info, t.data, std::min(t.bytes, sizeof(info)));
    // Taken before the detection frame is checked, so the gender value can be set even when the
    // face count stays 0.
    out.gender = info.genderClass[0];
    // At most the record's 10 faces, and none without a detection frame: scaling would read past
    // the record's rectangles or divide by a zero size.
    if (info.fdDimensionW <= 0 || info.fdDimensionH <= 0) return out;
    out.count = int(std::min<uint32_t>(info.faceNum, kMaxFaces));
    out.fdWidth = info.fdDimensionW;
    out.fdHeight = info.fdDimensionH;
    for (int i = 0; i < out.count; ++i) {
        const PlatformFaceROIInfo::Face& f = info.faces[i];
        out.faces[i][0] = f.left;
        out.faces[i][1] = f.top;
        out.faces[i][2] = f.width;
        out.faces[i][3] = f.height;
    }
    return out;
}

// The caller provides room for four values per face. Each axis has its own factor: a 640 x 480
// detection frame and a 4000 x 3000 image give 6.25 for both, so a left edge of 100 becomes 625.
// When there is nothing to scale, rects is left as it was.
void scaleFaces(const FaceSet& set, int width, int height, int32_t* rects) {
    if (set.count <= 0 || set.fdWidth <= 0 || set.fdHeight <= 0) return;
    const float sx = float(width) / float(set.fdWidth);
    const float sy = float(height) / float(set.fdHeight);
    for (int i = 0; i < set.count && i < kMaxFaces; ++i) {
        rects[4 * i + 0] = dizcommon::saturatedInt32(float(set.faces[i][0]) * sx);
        rects[4 * i + 1] = dizcommon::saturatedInt32(float(set.faces[i][1]) * sy);
        rects[4 * i + 2] = dizcommon::saturatedInt32(float(set.faces[i][2]) * sx);
        rects[4 * i + 3] = dizcommon::saturatedInt32(float(set.faces[i][3]) * sy);
    }
}

// Any format other than 17 is given code 6. Run::start lets only 17 and 35 through before it calls
// this, so there the code 6 stands for 35.
FImageSizeInfo sizeOf(const DizBufferPlanes& planes) {
    return FImageSizeInfo{int32_t(planes.width), int32_t(planes.height), int32_t(planes.planes[0].rowStride),
                          int32_t(planes.planes[0].scanline), planes.format == 17 ? 5 : 6};
}

// The data pointers are those of the locked planes, so the record may be used only while the image
// stays locked. The format flag here is 1 or 0, not the 5 or 6 of the size record.
FaceWhitenImage imageOf(const DizBufferPlanes& planes) {
    const FImageSizeInfo s = sizeOf(planes);
    return FaceWhitenImage{static_cast<uint8_t*>(planes.planes[0].data), static_cast<uint8_t*>(planes.planes[1].data),
                           planes.format == 17 ? 1 : 0, s.width, s.height, s.stride, s.scanline, 0};
}

// The flag is set only after a successful lock, so a start that failed to lock unlocks nothing,
// while one that failed later still releases the image.
Run::~Run() {
    if (locked_) camDizBufferUnlock(buffer_, 0, stepinput::oneEmptyEntry());
    if (rects != nullptr) DIZMemTrace::Native::free(rects, dizBaseName(__FILE__), __LINE__);
}

// Reads the first input slot. On failure it returns without cleaning up and leaves that to the
// destructor, so the object should go out of scope soon after, because the image stays locked
// until then.
bool Run::start(AlgoProcessData* data, const FaceSet& faces, const Library& lib,
                int (*init)(FImageSizeInfo*, AlgoProcessData*), const char* allocFailLine) {
    buffer_ = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer_ == nullptr || camDizBufferLockPlanes(buffer_, planes, 51, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE_TAG(lib.tag, "lock input buffer failed");
        return false;
    }
    locked_ = true;
    if (planes.format != 17 && planes.format != 35) {
        DIZ_LOGE_TAG(lib.tag, "format:%d not support", int(planes.format));
        return false;
    }
    // The geometry comes from the locked planes, so init can run only after the lock. It also
    // follows the format check, so no engine is made for an unsupported image.
    size = sizeOf(planes);
    const int rc = init(&size, data);
    if (rc != 0) {
        DIZ_LOGE_TAG(lib.tag, "init failed, result:%d", rc);
        return false;
    }
    image = imageOf(planes);
    // Sixteen bytes per face hold four 32-bit values, so 3 faces take 48 bytes. They are zeroed
    // because scaleFaces may return without writing.
    rects = static_cast<int32_t*>(DIZMemTrace::Native::malloc(size_t(faces.count) * 16, dizBaseName(__FILE__), __LINE__));
    if (rects == nullptr) {
        DIZ_LOGE_TAG(lib.tag, "%s", allocFailLine);
        return false;
    }
    std::memset(rects, 0, size_t(faces.count) * 16);
    scaleFaces(faces, size.width, size.height, rects);
    return true;
}

// Only the first two characters count, and case matters. A version starting with "US" gives 2 for
// region "FR", 1 for "IN" and 0 for "DE"; any other version gives 0 whatever the region is.
int32_t regionCode(const char* version, const char* region) {
    if (std::strncmp(version, "US", 2) != 0) return 0;
    static const char* const kTwo[] = {"RU", "ES", "FR", "IT", "PL", "NL", "TR", "KZ", "NZ", "GB", "AE", "SA"};
    for (const char* r : kTwo)
        if (std::strncmp(region, r, 2) == 0) return 2;
    return std::strncmp(region, "IN", 2) == 0 ? 1 : 0;
}

int32_t countryRegion() {
    char version[PROPERTY_VALUE_MAX] = {0};
    char region[PROPERTY_VALUE_MAX] = {0};
    // Both properties default to empty text, which matches no prefix, so an unset version or
    // region gives code 0.
    property_get("ro.tavro.version", version, "");
    property_get("persist.sys.tavro.region", region, "");
    return regionCode(version, region);
}

// metaIndex names the frame whose metadata describes the request; on the finished one-frame
// captures these steps see it is 0 (steps that merge a burst set it so), i.e. entry 0.
camera_metadata* requestMeta(AlgoProcessData* data) {
    // The index is checked against both ends of the slot array before use. The returned entry may
    // itself be null.
    if (data == nullptr || data->metaIndex < 0 || data->metaIndex >= AlgoProcessData::kMaxBuffers) return nullptr;
    return data->logicMeta[data->metaIndex];
}

}  // namespace tzface
}  // namespace android
