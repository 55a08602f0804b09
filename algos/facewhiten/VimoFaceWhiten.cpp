// Face whitening: library binding, the region code, the engine kept for one geometry, and the
// run on slot 0 with the platform's faces scaled to the image.
#include "facewhiten/VimoFaceWhiten.h"

#include <dlfcn.h>

#include <cutils/properties.h>

#include <algorithm>
#include <cstring>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZSaturate.h"
#include "hybridraw/HybridRawMeta.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libFaceWhiten.so";
constexpr const char* kLutFolder = "/odm/etc/camera/fw_lut/";
constexpr uint64_t kLockUsage = 51;

struct Binding {
    void* handle;
    int (*printVersion)();
    void* (*init)(FaceWhitenInitRecord* record);
    int (*process)(void* engine, FaceWhitenImage* image, FaceWhitenFaces* faces);
    int (*uninit)(void* engine);
};
static_assert(sizeof(Binding) == 40, "five pointer-sized fields");

Binding* gFaceWhitenLib = nullptr;

using facewhiten::state;

camera_metadata* requestMeta(AlgoProcessData* data) {
    if (data == nullptr || data->metaIndex < 0 || data->metaIndex >= AlgoProcessData::kMaxBuffers) return nullptr;
    return data->logicMeta[data->metaIndex];
}

void dropEngine() {
    facewhiten::State& s = state();
    if (s.engine != nullptr && gFaceWhitenLib != nullptr) {
        const int rc = gFaceWhitenLib->uninit(s.engine);
        DIZ_LOGI(ALGO_FACE_WHITEN, "uninit result:%d", rc);
    }
    s.engine = nullptr;
    s.cached = FImageSizeInfo{};
}

void readTuning(facewhiten::State& s) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.facewhiten", &data, &count, "");
    s.tuning = facewhiten::Tuning{};
    if (data != nullptr && count == 8) {
        const float* v = static_cast<const float*>(data) + (s.type == 1 ? 0 : 4);
        s.tuning = facewhiten::Tuning{v[0], v[1], v[2], v[3]};
    } else {
        DIZ_LOGE(ALGO_FACE_WHITEN, "face whiten json para get failed !!!");
    }
    DIZ_LOGI(ALGO_FACE_WHITEN, "JsonParams, level:%f, thresholds:[%f, %f, %f]", double(s.tuning.level),
             double(s.tuning.lumaThreshold), double(s.tuning.upperCct), double(s.tuning.lowerCct));
}

}  // namespace

namespace facewhiten {

State& state() {
    static State s;
    return s;
}

bool registered() { return gFaceWhitenLib != nullptr; }

int32_t regionCode(const char* version, const char* region) {
    if (std::strncmp(version, "US", 2) != 0) return 0;
    static const char* const kTwo[] = {"RU", "ES", "FR", "IT", "PL", "NL", "TR", "KZ", "NZ", "GB", "AE", "SA"};
    for (const char* r : kTwo)
        if (std::strncmp(region, r, 2) == 0) return 2;
    return std::strncmp(region, "IN", 2) == 0 ? 1 : 0;
}

FaceSet readFaces(AlgoProcessData* data, camera_metadata* meta) {
    FaceSet out;
    static PlatformFaceROIInfo info;
    std::memset(&info, 0, sizeof(info));
    const hybridraw::TagValue t = hybridraw::vendorTag(data, meta, "com.tavro.PlatformFaceROIInfoDIZ");
    if (!t) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return out;
    }
    std::memcpy(&info, t.data, std::min(t.bytes, sizeof(info)));
    // At most the record's faces; no detection frame, no faces to place.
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

int32_t strengthOf(float level, float ratio) { return dizcommon::saturatedInt32(level + (ratio - 1.0f) * 100.0f); }

int32_t getSkinLutType(AlgoProcessData* data, camera_metadata* meta) {
    const State& s = state();
    if (s.type == 2) return 0;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "metaAddr is NULL!");
        return 0;
    }
    float luma = 0.0f;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.aec.faceLumaRatio"), &luma))
        DIZ_LOGE(ALGO_FACEBEAUTY, "aec.faceLumaRatio is NULL!");
    if (luma < s.tuning.lumaThreshold) return 1;
    int32_t cct = 0;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.pf.colortemperature"), &cct))
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.pf.colortemperature is null");
    if (float(cct) > s.tuning.upperCct) return 2;
    if (float(cct) < s.tuning.lowerCct) return 3;
    return 0;
}

}  // namespace facewhiten

int faceWhitenLoadLib() {
    if (gFaceWhitenLib == nullptr) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "gFaceWhitenLib is null!");
        return -1;
    }
    void* handle = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_FACE_WHITEN, "dlopen failed, %s", why != nullptr ? why : "");
        return -1;
    }
    Binding& b = *gFaceWhitenLib;
    struct Slot {
        const char* name;
        void* slot;
    } slots[] = {{"tz_fw_printVersion", &b.printVersion},
                 {"tz_fw_init", &b.init},
                 {"tz_fw_process", &b.process},
                 {"tz_fw_uninit", &b.uninit}};
    for (const Slot& s : slots) {
        void* sym = dizfs::dlsym(handle, s.name);
        std::memcpy(s.slot, &sym, sizeof(sym));
        if (sym == nullptr) {
            const char* why = dlerror();
            DIZ_LOGE(ALGO_FACE_WHITEN, "load %s failed, %s", s.name, why != nullptr ? why : "");
            dlclose(handle);
            return -1;
        }
    }
    b.handle = handle;
    return 0;
}

int faceWhitenRegister(AlgoProcessData*) {
    DIZTraceScope trace("faceWhitenRegister");
    if (gFaceWhitenLib == nullptr) {
        void* block = DIZMemTrace::Native::malloc(sizeof(Binding), dizBaseName(__FILE__), __LINE__);
        if (block == nullptr) {
            DIZ_LOGE(ALGO_FACE_WHITEN, "gFaceWhitenLib DIZ_MEM_MALLOC fail!");
            return -1;
        }
        std::memset(block, 0, sizeof(Binding));
        gFaceWhitenLib = static_cast<Binding*>(block);
        if (faceWhitenLoadLib() != 0) {
            DIZ_LOGE(ALGO_FACE_WHITEN, "faceWhitenLoadLib fail!");
            DIZMemTrace::Native::free(gFaceWhitenLib, dizBaseName(__FILE__), __LINE__);
            gFaceWhitenLib = nullptr;
            return -1;
        }
        gFaceWhitenLib->printVersion();
    }
    char version[PROPERTY_VALUE_MAX] = {0};
    char region[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.tavro.version", version, "");
    property_get("persist.sys.tavro.region", region, "");
    state().region = facewhiten::regionCode(version, region);
    return 0;
}

int faceWhitenUnregister(AlgoProcessData*) {
    DIZTraceScope trace("faceWhitenUnregister E");
    if (gFaceWhitenLib != nullptr) {
        dropEngine();
        if (gFaceWhitenLib->handle != nullptr) dlclose(gFaceWhitenLib->handle);
        DIZMemTrace::Native::free(gFaceWhitenLib, dizBaseName(__FILE__), __LINE__);
        gFaceWhitenLib = nullptr;
    }
    DIZ_LOGI(ALGO_FACE_WHITEN, "faceWhitenUnregister X!");
    return 0;
}

int faceWhitenGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    info->processTimeEstimate = 15;
    info->runTimeMemSize = 100;
    return 0;
}

int faceWhitenInit(FImageSizeInfo* size, AlgoProcessData* data) {
    facewhiten::State& s = state();
    if (size == nullptr || data == nullptr || gFaceWhitenLib == nullptr) return -1;
    if (std::memcmp(size, &s.cached, sizeof(FImageSizeInfo)) == 0 && s.engine != nullptr) return 0;
    dropEngine();
    s.type = data->cameraId == 1 ? 1 : 2;
    DIZ_LOGI(ALGO_FACE_WHITEN, "face whiten type: %d", s.type);
    readTuning(s);
    FaceWhitenInitRecord record{};
    record.size = *size;
    record.region = s.region;
    record.lutFolder = kLutFolder;
    record.type = s.type;
    record.one = 1;
    s.engine = gFaceWhitenLib->init(&record);
    if (s.engine == nullptr) return -1;
    s.cached = *size;
    return 0;
}

int faceWhitenProcess(AlgoProcessData* data) {
    DIZTraceScope trace("faceWhitenProcess");
    AutoTimeCalculater timer("faceWhitenProcess", 0, 0);
    camera_metadata* meta = requestMeta(data);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "metaAddr is NULL");
        return -1;
    }
    if (gFaceWhitenLib == nullptr) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "gFaceWhitenLib is null!");
        return -1;
    }
    const facewhiten::FaceSet found = facewhiten::readFaces(data, meta);
    const int count = found.count;
    int32_t beauty = 0;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.facebeauty.level"), &beauty))
        DIZ_LOGE(ALGO_FACE_WHITEN, "com.tavro.facebeauty.level is NULL!");
    if (count == 0 || beauty != 0) {
        DIZ_LOGI(ALGO_FACE_WHITEN, "no need do process, return");
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "lock input buffer failed");
        return -1;
    }
    auto fail = [&](int rc) {
        camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
        return rc;
    };
    if (planes.format != 17 && planes.format != 35) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "format:%d not support", int(planes.format));
        return fail(-1);
    }
    FImageSizeInfo size{int32_t(planes.width), int32_t(planes.height), int32_t(planes.planes[0].rowStride),
                        int32_t(planes.planes[0].scanline), planes.format == 17 ? 5 : 6};
    const int init = faceWhitenInit(&size, data);
    if (init != 0) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "init failed, result:%d", init);
        return fail(-1);
    }
    FaceWhitenImage image{static_cast<uint8_t*>(planes.planes[0].data), static_cast<uint8_t*>(planes.planes[1].data),
                          planes.format == 17 ? 1 : 0, size.width, size.height, size.stride, size.scanline, 0};
    auto* rects = static_cast<int32_t*>(
        DIZMemTrace::Native::malloc(size_t(count) * 16, dizBaseName(__FILE__), __LINE__));
    if (rects == nullptr) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "malloc failed");
        return fail(-1);
    }
    std::memset(rects, 0, size_t(count) * 16);
    facewhiten::scaleFaces(found, size.width, size.height, rects);
    float ratio = 1.0f;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.facewhiten.adjratio"), &ratio)) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "com.tavro.facewhiten.adjratio is NULL!");
        ratio = 1.0f;
    }
    int32_t strength[4] = {facewhiten::strengthOf(state().tuning.level, ratio), 0, 0, 0};
    FaceWhitenFaces faces{};
    faces.count = count;
    faces.rects = rects;
    faces.strength = strength;
    faces.lutType = facewhiten::getSkinLutType(data, meta);
    const int rc = gFaceWhitenLib->process(state().engine, &image, &faces);
    if (rc != 0) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "process failed, result:%d", rc);
        DIZMemTrace::Native::free(rects, dizBaseName(__FILE__), __LINE__);
        return fail(-1);
    }
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    DIZMemTrace::Native::free(rects, dizBaseName(__FILE__), __LINE__);
    DIZ_LOGI(ALGO_FACE_WHITEN, "faceWhitenProcess X, result:%d", rc);
    return 0;
}

}  // namespace android
