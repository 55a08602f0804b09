/*
 * Runs a vendor image library through entries looked up at run time, with one engine record at a
 * time held in Statics. registerEngine loads the library and checks its version, but creates no
 * instance; initInstance does that once the record has a sensor name, which picks the tuning file,
 * and an image size. takeSensorName reports when a changed name calls for a new instance, and
 * closeInstance ends the old one. timedOnLocked runs a step on locked planes and stores its
 * duration, from which getInfo forms its estimate. Release goes from instance to library to
 * record, because the library holds the code and the record holds both handles.
 */
#include "cfr/CfrEngine.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "dizcommon/DIZSaturate.h"
#include "faceinfo/FaceGroupPhoto.h"

namespace android {
namespace cfr {

namespace {

// The only row; selectLib uses it whatever the property says, and the record merely points at it,
// so it is never freed.
const CfrLibInfo kAltekRow = {0, "/odm/lib64/libalCFR.so", "/odm/etc/camera/cfr_bin/"};

// Takes the pointer by reference so that the owner's copy becomes null too. The tuning data is
// freed first, as only the record knows its address. The library handle is not closed here:
// callers must do that before, or the handle is lost with the record.
void freeRecord(VcfrEngine*& engine) {
    if (engine == nullptr) return;
    if (engine->pCFRTuningData != nullptr)
        DIZMemTrace::Native::free(engine->pCFRTuningData, dizBaseName(__FILE__), __LINE__);
    DIZMemTrace::Native::free(engine, dizBaseName(__FILE__), __LINE__);
    engine = nullptr;
}

// fn is written even when the lookup fails, so a missing optional entry is null, which is what
// setFaces and initInstance test for. The mandatory flag changes only the log; the caller decides
// what a false result means.
template <typename Fn>
bool bind(VcfrEngine* engine, Fn& fn, const char* name, bool mandatory) {
    fn = reinterpret_cast<Fn>(dizfs::dlsym(engine->hLib, name));
    if (fn != nullptr) return true;
    if (mandatory) {
        // dlerror may return null and clears the error as it is read, so it is called once and
        // replaced by an empty text where there is none.
        const char* err = dlerror();
        DIZ_LOGE(ALGO_CFR, "%s failed!! dlerror:%s", name, err != nullptr ? err : "");
    } else {
        DIZ_LOGI(ALGO_CFR, "%s Invalid", name);
    }
    return false;
}

// A name that would leave its folder: a '/' or "..".
bool namesPath(const char* name) { return name[0] != '\0' && !faceinfo::safeDumpName(name); }

// Tries the sensor's own file, then the default. A sensor name of imx586 leads to
// /odm/etc/camera/cfr_bin/CFR_imx586.bin. A refused name goes straight to the default, while an
// empty one is not refused and looks for CFR_.bin first. path is left holding the last name tried,
// which the caller logs on failure.
FILE* openTuning(const VcfrEngine* engine, char* path, size_t size) {
    FILE* f = nullptr;
    if (namesPath(engine->sensorName)) {
        DIZ_LOGE(ALGO_CFR, "sensor name %s refused for the tuning path", engine->sensorName);
    } else {
        std::snprintf(path, size, "%sCFR_%s.bin", engine->pLibInfo->pTuningDir, engine->sensorName);
        DIZ_LOGI(ALGO_CFR, "Altek CFR tuning file Path:%s", path);
        f = dizfs::fopen(path, "rb");
    }
    if (f != nullptr) return f;
    std::snprintf(path, size, "%s%s", engine->pLibInfo->pTuningDir, kDefaultTuning);
    DIZ_LOGW(ALGO_CFR, "CFR tuning file not found, use default. Path:%s", path);
    return dizfs::fopen(path, "rb");
}

}  // namespace

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

// The entry is optional and an empty list is not handed on, so in both cases the library is not
// called. The call takes a writable pointer, hence the copy of the const argument. A failure is
// only logged, and processing goes on without it.
void setFaces(VcfrEngine* engine, const alCFR_FACE_T& faces) {
    if (engine->alCFR_Instance_FaceInfo_Set == nullptr || faces.m_dFaceInfoCount == 0) return;
    alCFR_FACE_T copy = faces;
    const int status = engine->alCFR_Instance_FaceInfo_Set(engine->hInstance, &copy);
    if (status != 0)
        DIZ_LOGI(ALGO_CFR, "Error: set faceinfo return %d", status);
    else
        DIZ_LOGI(ALGO_CFR, "run Altek set faceinfo Successfully");
}

// No null test here, unlike setFaces: loadLib refuses a library without this entry. The image size
// must already be in the record. A failure is logged and not returned.
void setZoomWindow(VcfrEngine* engine, const alCFR_WOI_T& window) {
    const int status = engine->alCFR_Instance_ZoomInfo_Set(engine->hInstance, window, engine->imgWidth, engine->imgHeight);
    if (status != 0)
        DIZ_LOGE(ALGO_CFR, "Error: set zoominfo return %d", status);
    else
        DIZ_LOGI(ALGO_CFR, "run Altek set zoominfo Successfully");
}

// start comes from the caller, so work done between taking it and this call counts as well. The
// result is the step's own, or -1 when the buffer is null or cannot be locked, in which case the
// step does not run. The planes are valid only during the step.
int timedOnLocked(Statics& s, void* buffer, const struct timespec& start, int (*step)(AlgoProcessData*, DizBufferPlanes&, void*),
                  AlgoProcessData* data, void* ctx) {
    DizBufferPlanes planes;
    int result = -1;
    const bool locked = buffer != nullptr && camDizBufferLockPlanes(buffer, planes, 0x33, -1, attrs()) == 0;
    if (locked)
        result = step(data, planes, ctx);
    else
        DIZ_LOGE(ALGO_CFR, "lock input buffer %p failed", buffer);
    struct timespec end {};
    clock_gettime(CLOCK_MONOTONIC, &end);
    // Seconds and microseconds are subtracted separately, so a negative microsecond part is made
    // up by the seconds: from 1 s 999999 us to 2 s 1000 us gives 1000000 + 1000 - 999999 = 1001.
    // The duration is stored after a failed lock too, and leaves out the unlock.
    s.lastProcessUs = (int64_t(end.tv_sec) - int64_t(start.tv_sec)) * 1000000 + end.tv_nsec / 1000 - start.tv_nsec / 1000;
    if (locked) camDizBufferUnlock(buffer, 0, attrs());
    DIZ_LOGI(ALGO_CFR, "end! process_time:%lld err:%d", static_cast<long long>(s.lastProcessUs), result);
    return result;
}

// A value other than 0 is logged but changes nothing, so pLibInfo is set after this call in every
// case, before loadLib needs it.
void selectLib(VcfrEngine* engine) {
    const int select = stepinput::propertyInt("persist.camera.cfr.selectc", 0);
    if (select != 0)
        DIZ_LOGE(ALGO_CFR, "lib id mismatch, id:%d, CfrLibSelect:%d use default AlTek CFR", select, 0);
    engine->pLibInfo = &kAltekRow;
}

int loadLib(VcfrEngine* engine, bool prerun) {
    DIZTraceScope trace("dlopen pLibPath");
    if (engine->pLibInfo == nullptr || engine->pLibInfo->pLibPath == nullptr) {
        DIZ_LOGE(ALGO_CFR, "invalid arguments, pLibPath is NULL");
        return -1;
    }
    const char* path = engine->pLibInfo->pLibPath;
    // RTLD_NOW resolves the library's own symbols at once, so an unresolved dependency fails here
    // instead of at a later call.
    engine->hLib = dizfs::dlopen(path, RTLD_NOW);
    if (engine->hLib == nullptr) {
        const char* err = dlerror();
        DIZ_LOGE(ALGO_CFR, "%s dlopen failed!! dlerror:%s", path, err != nullptr ? err : "");
        return -1;
    }
    // The chain stops at the first missing entry, and those after it stay null from the zeroed
    // record.
    bool ok = bind(engine, engine->alCFR_VersionInfo_Get, "alCFR_VersionInfo_Get", true) &&
              bind(engine, engine->alCFR_TuningData_VersionInfo_Get, "alCFR_TuningData_VersionInfo_Get", true) &&
              bind(engine, engine->alCFR_Instance_ExposureInfo_Set, "alCFR_Instance_ExposureInfo_Set", true) &&
              bind(engine, engine->alCFR_Instance_ZoomInfo_Set, "alCFR_Instance_ZoomInfo_Set", true) &&
              bind(engine, engine->alCFR_Instance_Init, "alCFR_Instance_Init", true) &&
              bind(engine, engine->alCFR_Instance_Run, "alCFR_Instance_Run", true);
    // These two are required only when the caller asks for the pre-run path. Otherwise they are
    // not looked up and stay null, so they must not be called for an engine registered without
    // prerun.
    if (ok && prerun)
        ok = bind(engine, engine->alCFR_Instance_PreRun, "alCFR_Instance_PreRun", true) &&
             bind(engine, engine->alCFR_Instance_PostRun, "alCFR_Instance_PostRun", true);
    ok = ok && bind(engine, engine->alCFR_Instance_Close, "alCFR_Instance_Close", true);
    if (!ok) {
        // The handle is cleared after closing because failRegister closes any handle it finds;
        // without this the library would be closed twice.
        dizfs::dlclose(engine->hLib);
        engine->hLib = nullptr;
        DIZ_LOGE(ALGO_CFR, "parse lib:%s failed!!", path);
        return -1;
    }
    // Looked up only after the mandatory entries are complete, with the results ignored: a library
    // without them still loads.
    bind(engine, engine->alCFR_Instance_Set_Working_Path, "alCFR_Instance_Set_Working_Path", false);
    bind(engine, engine->alCFR_Instance_FaceInfo_Set, "alCFR_Instance_FaceInfo_Set", false);
    DIZ_LOGI(ALGO_CFR, "parse lib:%s OK!", path);
    return 0;
}

// Replaces the record's tuning data with the file's content. Returns 0, -1 when neither file
// opens, -2 for an empty or oversized file, or -3 when memory or the read falls short. After -3
// the record holds no data; after -1 or -2 the earlier data is still there.
int loadTuningFile(VcfrEngine* engine) {
    char path[256] = {0};
    FILE* f = openTuning(engine, path, sizeof(path));
    if (f == nullptr) {
        DIZ_LOGE(ALGO_CFR, "Error: Altek CFR tuning file not found. Path:%s", path);
        return -1;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // ftell reports a failure as -1, so the lower bound catches that along with an empty file,
    // before the size is cast to size_t for the allocation.
    if (size <= 0 || size > long(kMaxTuningBytes)) {
        DIZ_LOGE(ALGO_CFR, "Error: Altek CFR tuning file size %ld is greater than allowed size %d", size,
                 int(kMaxTuningBytes));
        std::fclose(f);
        return -2;
    }
    if (engine->pCFRTuningData != nullptr)
        DIZMemTrace::Native::free(engine->pCFRTuningData, dizBaseName(__FILE__), __LINE__);
    engine->pCFRTuningData = DIZMemTrace::Native::malloc(size_t(size), dizBaseName(__FILE__), __LINE__);
    // A failed allocation counts as 0 bytes read. As size is above 0 here, it takes the same exit
    // as a short read.
    const long got = engine->pCFRTuningData != nullptr ? long(std::fread(engine->pCFRTuningData, 1, size_t(size), f)) : 0;
    if (got != size) {
        DIZ_LOGE(ALGO_CFR, "Error: Altek CFR tuning file size %ld but read file size  %ld", size, got);
        if (engine->pCFRTuningData != nullptr)
            DIZMemTrace::Native::free(engine->pCFRTuningData, dizBaseName(__FILE__), __LINE__);
        // Cleared so that neither the next load nor freeRecord frees the block again.
        engine->pCFRTuningData = nullptr;
        std::fclose(f);
        return -3;
    }
    std::fclose(f);
    DIZ_LOGI(ALGO_CFR, "Altek CFR tuning file loaded successfully.");
    return 0;
}

// Reading the version also serves as a check: a non-zero status stops initialisation. The loaded
// data then stays in the record until the next load or freeRecord.
int loadTuningData(VcfrEngine* engine) {
    int status = loadTuningFile(engine);
    if (status != 0) {
        DIZ_LOGE(ALGO_CFR, "Error: Failed to get Tuning data Error:%d ", status);
        return status;
    }
    uint32_t version = 0;
    status = engine->alCFR_TuningData_VersionInfo_Get(&version, engine->pCFRTuningData);
    if (status != 0) {
        DIZ_LOGE(ALGO_CFR, "Error: Failed to get Tuning data version. Error:%d ", status);
        return status;
    }
    DIZ_LOGI(ALGO_CFR, "The CFR Tuning Data Version:%d", int(version));
    return 0;
}

// The instance is closed while the library's code is still loaded, then the library, then the
// record that holds both handles. Without a record it does nothing and returns 0. The local
// pointer outlives the record only to be printed.
int unregisterEngine(Statics& s) {
    DIZTraceScope trace("cfrUnregister");
    VcfrEngine* engine = s.engine;
    if (engine != nullptr) {
        if (engine->alCFR_Instance_Close != nullptr) engine->alCFR_Instance_Close(&engine->hInstance);
        engine->hInstance = nullptr;
        if (engine->hLib != nullptr) dizfs::dlclose(engine->hLib);
        freeRecord(s.engine);
    }
    DIZ_LOGI(ALGO_CFR, "cfrUnregister end! param:%p", static_cast<void*>(engine));
    return 0;
}

int getInfo(Statics& s, AlgoInfoData* info) {
    if (info == nullptr) return 0;
    const int64_t lastMs = int64_t(uint64_t(s.lastProcessUs) / 1000);
    // Averages the old estimate with the last run in milliseconds: an estimate of 100 and a run of
    // 300000 microseconds give 200. Each query repeats the step, so the estimate closes in on the
    // last run.
    s.timeEstimateMs = int32_t((int64_t(s.timeEstimateMs) + lastMs) / 2);
    info->processTimeEstimate = s.timeEstimateMs;
    info->runTimeMemSize = 160;
    return 0;
}

// Clean-up for a registration that stops half way. No instance is closed because registration has
// not created one. The status is handed back unchanged, so callers can return this call directly.
int failRegister(Statics& s, int status) {
    if (s.engine != nullptr) {
        if (s.engine->hLib != nullptr) dizfs::dlclose(s.engine->hLib);
        freeRecord(s.engine);
    }
    DIZ_LOGE(ALGO_CFR, "failed to register!! ret:%d", status);
    return status;
}

int registerEngine(Statics& s, AlgoProcessData* data, bool prerun) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_CFR, "pParam is NULL!");
        return -1;
    }
    // A record of an earlier registration goes with its instance and library (never leaked).
    if (s.engine != nullptr) unregisterEngine(s);
    char folder[VcfrEngine::kCachedPath] = {0};
    // The package name becomes part of a path, so one with a '/' or ".." is refused. Registration
    // then continues with an empty working folder, as it does without a name. com.example.camera
    // gives /sdcard/Android/data/com.example.camera/cache.
    const std::string package = data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("package_name") : "";
    if (!package.empty() && namesPath(package.c_str()))
        DIZ_LOGE(ALGO_CFR, "package name %s refused for the working folder", package.c_str());
    else if (!package.empty())
        std::snprintf(folder, sizeof(folder), "/sdcard/Android/data/%s/cache", package.c_str());
    s.engine = static_cast<VcfrEngine*>(DIZMemTrace::Native::malloc(sizeof(VcfrEngine), dizBaseName(__FILE__), __LINE__));
    if (s.engine == nullptr) {
        DIZ_LOGE(ALGO_CFR, "DIZ_MEM_MALLOC fail!");
        return failRegister(s, -1);
    }
    // The clean-up paths test handles, entries and the tuning pointer for null, so the record must
    // be zero before anything can fail.
    std::memset(s.engine, 0, sizeof(VcfrEngine));
    selectLib(s.engine);
    if (folder[0] != '\0') std::memcpy(s.engine->cachedPath, folder, sizeof(folder));
    if (loadLib(s.engine, prerun) != 0) {
        DIZ_LOGE(ALGO_CFR, "CFRLoadLib fail");
        return failRegister(s, -1);
    }
    char version[256] = {0};
    const int status = s.engine->alCFR_VersionInfo_Get(version, int(sizeof(version)));
    if (status != 0) {
        DIZ_LOGE(ALGO_CFR, "Failed to get Altek CFR Lib Version. Error:%d ", status);
        return failRegister(s, status);
    }
    // Ends the text inside the buffer even if the library filled all 256 bytes.
    version[sizeof(version) - 1] = '\0';
    DIZ_LOGI(ALGO_CFR, "The CFR Lib Version: %s", version);
    return 0;
}

// Describes locked planes for the library without copying pixels, so info may be used only while
// the buffer stays locked, as within a step of timedOnLocked. An unsupported format returns false
// with info left all zero.
bool fillImage(const DizBufferPlanes& planes, CFRInImgInfo& info) {
    std::memset(&info, 0, sizeof(info));
    uint32_t shift = 0;
    switch (planes.format) {
        case 17: info.m_udFormat = 0xF01; break;
        case 35: info.m_udFormat = 0xF00; break;
        case 54:
        case 0x7FA30C0A:
            info.m_udFormat = 0xF09;
            // These two formats halve the strides: a rowStride of 8192 is passed as 4096. The
            // other formats pass it unchanged.
            shift = 1;
            break;
        default:
            DIZ_LOGE(ALGO_CFR, "ERROR: Altek CFR Wrong Format: %d", int(planes.format));
            return false;
    }
    info.m_udStride_0 = planes.planes[0].rowStride >> shift;
    info.m_udStride_1 = planes.planes[1].rowStride >> shift;
    info.m_udStride_2 = planes.planes[2].rowStride >> shift;
    info.m_pBuf_0 = planes.planes[0].data;
    info.m_pBuf_1 = planes.planes[1].data;
    info.m_pBuf_2 = planes.planes[2].data;
    return true;
}

void logImage(bool needInit, const CFRInImgInfo& info, uint32_t width, uint32_t height) {
    DIZ_LOGI(ALGO_CFR, "needInit:%d format:0x%x stride:%u,%u,%u buf:%p,%p,%p size:%ux%u", int(needInit),
             info.m_udFormat, info.m_udStride_0, info.m_udStride_1, info.m_udStride_2, info.m_pBuf_0, info.m_pBuf_1,
             info.m_pBuf_2, width, height);
}

// Returns false when the tag is missing, leaving the stored name as it was. needInit is only ever
// set to true, never cleared, so the caller has to give it a starting value. A new name needs a
// new instance because initInstance picks the tuning file by it.
bool takeSensorName(VcfrEngine* engine, AlgoProcessData* data, bool& needInit) {
    void* v = nullptr;
    size_t n = 0;
    if (DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, "com.tavro.SensorName", &v, &n) != 0 ||
        v == nullptr) {
        DIZ_LOGE(ALGO_CFR, "sensorName is null");
        return false;
    }
    char name[VcfrEngine::kSensorName] = {0};
    // The length is bounded by the tag's size and by the buffer less one, so the tag needs no
    // terminator of its own, and the zeroed buffer supplies one. A longer name is cut.
    std::memcpy(name, v, strnlen(static_cast<const char*>(v), n < sizeof(name) - 1 ? n : sizeof(name) - 1));
    if (std::strcmp(name, engine->sensorName) != 0) {
        std::memset(engine->sensorName, 0, sizeof(engine->sensorName));
        std::memcpy(engine->sensorName, name, sizeof(name));
        needInit = true;
    }
    return true;
}

// Clearing the handle makes a second call do nothing. The library and tuning data stay loaded, so
// initInstance can follow directly.
void closeInstance(VcfrEngine* engine) {
    if (engine->hInstance != nullptr) engine->alCFR_Instance_Close(&engine->hInstance);
    engine->hInstance = nullptr;
}

// Needs the sensor name and the image size in the record, and does not close an instance already
// there; closeInstance does that. The tuning data remains the record's own after the call, whether
// it succeeds or fails.
int initInstance(VcfrEngine* engine) {
    int status = loadTuningData(engine);
    if (status != 0) {
        DIZ_LOGE(ALGO_CFR, "Error: Failed to load tuning data. Error:%d ", status);
        return status;
    }
    DIZ_LOGI(ALGO_CFR, "Load tuning data Successfully");
    if (engine->alCFR_Instance_Set_Working_Path != nullptr) {
        // The folder is passed before the instance is created. The entry is optional and a failure
        // is only logged, so a working folder is not a condition for initialisation.
        const int path = engine->alCFR_Instance_Set_Working_Path(engine->cachedPath, int(VcfrEngine::kCachedPath));
        if (path != 0) DIZ_LOGE(ALGO_CFR, "Error: Failed to set working path. Error: %d", path);
    }
    status = engine->alCFR_Instance_Init(&engine->hInstance, engine->imgWidth, engine->imgHeight,
                                         engine->pCFRTuningData);
    if (status != 0) {
        DIZ_LOGE(ALGO_CFR, "Error: Failed to initialize Altek CFR. Error:%d ", status);
        return status;
    }
    DIZ_LOGI(ALGO_CFR, "Initialized Altek CFR Successfully");
    return 0;
}

// Converts the platform's face rectangles to image coordinates. Returns false, with faces and
// valid untouched, when the tag is missing or shorter than the record. valid may be null if the
// caller does not want the range check.
bool platformFaces(AlgoProcessData* data, const VcfrEngine* engine, alCFR_FACE_T& faces, bool* valid) {
    void* v = nullptr;
    size_t n = 0;
    if (DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &v,
                                 &n) != 0 ||
        v == nullptr || n < sizeof(PlatformFaceROIInfo))
        return false;
    auto info = std::make_unique<PlatformFaceROIInfo>();
    std::memcpy(info.get(), v, sizeof(PlatformFaceROIInfo));
    // The count is limited while still unsigned, so a huge value becomes kMaxFaces instead of
    // turning negative in the cast.
    const int count = int(info->faceNum < uint32_t(alCFR_FACE_T::kMaxFaces) ? info->faceNum : alCFR_FACE_T::kMaxFaces);
    float scale = 1.0f;
    if (info->fdDimensionW != 0 && info->fdDimensionH != 0) {
        const float sx = float(engine->imgWidth) / float(info->fdDimensionW);
        const float sy = float(engine->imgHeight) / float(info->fdDimensionH);
        // One factor, the larger ratio, serves both axes, so faces keep their proportions. An
        // image of 4000 by 3000 over a detection size of 1000 by 1000 gives 4 and 3, hence 4, and
        // a left of 200 becomes 800. If either detection dimension is 0, the factor stays 1.
        scale = sx > sy ? sx : sy;
    }
    if (valid != nullptr) *valid = true;
    faces.m_dFaceInfoCount = count;
    for (int i = 0; i < count; ++i) {
        const PlatformFaceROIInfo::Face& f = info->faces[i];
        const int32_t l = dizcommon::saturatedInt32(float(f.left) * scale);
        const int32_t t = dizcommon::saturatedInt32(float(f.top) * scale);
        const int32_t w = dizcommon::saturatedInt32(float(f.width) * scale);
        const int32_t h = dizcommon::saturatedInt32(float(f.height) * scale);
        faces.m_tFaceInfoWOI[i] = {uint16_t(l), uint16_t(t), uint16_t(w), uint16_t(h)};
        // The sign is tested on the 32-bit values because narrowing hides it: -5 becomes 65531 as
        // uint16_t. A face that fails stays in the list; it clears valid for the whole set, and
        // later good faces do not set it again.
        if (valid != nullptr && (l < 0 || t < 0 || w < 0 || h < 0 || uint16_t(l) >= engine->imgWidth ||
                                 uint16_t(t) >= engine->imgHeight)) {
            DIZ_LOGE(ALGO_LAO, "Face coordinates exceed pic size,skip face");
            *valid = false;
        }
    }
    DIZ_LOGI(ALGO_CFR, "get faceinfo count %d", count);
    return true;
}

}  // namespace cfr
}  // namespace android
