// Zoom fusion, first generation: library binding, tuning record, calibration blocks, engine
// set-up, burst engines, get-info, and the file and sort utilities of the library's surface.
#include "fusion/qcom/VimoFusion.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "fusion/common/FusionJsonParams.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "fusion/qcom/blurless/VimoFusionBlurless.h"
#include "fusion/qcom/dualcamfusion/VimoDualFusion.h"
#include "fusion/qcom/md/VimoFusionMultiframeDenoise.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"

namespace android {

using namespace fusion;

namespace fusion {

// Sets up and tears down the optical zoom engine held in process-wide globals. Register reads the
// dual-camera switch first; when it is set, register, unregister and get-info all pass to the dual
// fusion instead. Otherwise register follows a fixed order: release what an earlier register left,
// bind the library, read the JSON record, allocate and fill the calibration blocks, create the
// engine, and last register the burst engines. Unregister undoes this through releaseAll. Get-info
// averages the last run time into a running estimate. The file readers and the sort at the end
// keep no state.
bool isDualCameraFusion = false;
FusionV1Lib fusion_handle;
void* m_hEngine = nullptr;
JsonParamsFusion gFusionV1JsonParams = {1,    3230, 2578, {{106568970, 2}, {79964676, 0}, {45475002, 3}},
                                        {{3264, 2448, 3264, 2448}, {8000, 6000, 4000, 3000}, {4208, 3120, 4000, 3000}},
                                        700,  300,  0};
ARC_TCIOZ_INITPARAM initParam;
int64_t gFusionV1LastTime = 700;

void FusionJsonParamsDebugPrint(const JsonParamsFusion& j) { logJsonParamsFusion(j, "Fusion", 3); }

}  // namespace fusion

namespace {

constexpr const char* kLibPath = "/odm/lib64/libtriplecam_image_optical_zoom.so";
int32_t gEstimate = 700;
// Slots 0 and 2 own traced heap blocks; slot 1 is never allocated and reaches the engine as null
// with size 0.
void* m_calibrations[3] = {};
int32_t m_calSize[3] = {};

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// Resetting the whole record also nulls the entry pointers, which is what releaseAll tests before
// it calls Uninit.
void closeLibrary() {
    dlsymErrorClose(fusion_handle.handle);
    fusion_handle = FusionV1Lib();
}

// Nulling each slot after the free lets this run again, or on a half-finished register, without
// freeing a block twice.
void freeCalibrations() {
    for (int i : {0, 2}) {
        if (m_calibrations[i] != nullptr) DIZMemTrace::Native::free(m_calibrations[i], dizBaseName(__FILE__), __LINE__);
        m_calibrations[i] = nullptr;
    }
}

// Binds the eleven entries the engine needs, or none: one missing name closes the library again
// and answers -1. RTLD_NODELETE keeps the library's code mapped after the handle is closed.
int loadLibrary() {
    void* dl = dizfs::dlopen(kLibPath, RTLD_LAZY | RTLD_NODELETE);
    if (dl == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "dlopen libtriplecam_image_optical_zoom.so failed %s", loaderError());
        return -1;
    }
    FusionV1Lib& l = fusion_handle;
    l.handle = dl;
    const EntrySlot entries[] = {
        {"ARC_TCIOZ_GetVersion", &l.GetVersion, nullptr},
        {"ARC_TCIOZ_Init", &l.Init, nullptr},
        {"ARC_TCIOZ_Uninit", &l.Uninit, nullptr},
        {"ARC_TCIOZ_GetZoomVal", &l.GetZoomVal, nullptr},
        {"ARC_TCIOZ_SetImageSize", &l.SetImageSize, nullptr},
        {"ARC_TCIOZ_SetMinViewRatio", &l.SetMinViewRatio, nullptr},
        {"ARC_TCIOZ_SetMappedFOVRatio", &l.SetMappedFOVRatio, nullptr},
        {"ARC_TCIOZ_Process", &l.Process, nullptr},
        {"ARC_TCIOZ_GetMetaData", &l.GetMetaData, nullptr},
        {"ARC_TCIOZ_GetInputCropROI", &l.GetInputCropROI, nullptr},
        {"ARC_TCIOZ_ConvertImageShiftFromActiveRangeToFectchWin", &l.ConvertImageShift, nullptr},
    };
    if (const EntrySlot* missing = bindEntries(dl, entries, std::size(entries))) {
        // The loader's reason is read before the close, because another dl call may replace or
        // clear it.
        DIZ_LOGE(ALGO_FUSION, "%s failed: %s", missing->name, loaderError());
        closeLibrary();
        return -1;
    }
    void* dump = dizfs::dlsym(dl, "ARC_TCOZ_SetDump");
    // Copying the bits turns the data pointer from dlsym into a function pointer without a cast. A
    // missing entry stays null, is only logged, and makes register skip the dump set-up.
    std::memcpy(&l.SetDump, &dump, sizeof(dump));
    if (dump == nullptr) DIZ_LOGE(ALGO_FUSION, "ARC_TCOZ_SetDump failed: %s", loaderError());
    return 0;
}

// Block `index` from the static tag, at least its size; logged either way.
void copyCalibration(AlgoProcessData* data, const char* tag, const char* what, int index) {
    void* value = nullptr;
    size_t count = 0, element = 0;
    const size_t size = static_cast<size_t>(m_calSize[index]);
    // An element size of 0 counts as 1. A tag longer than the block is accepted and cut: with a
    // block of 3230 bytes, a tag of 4096 gives its first 3230, while a tag of 3000 is refused.
    if (data != nullptr && data->staticMetadata != nullptr && data->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(data->staticMetadata, *data->vendorTagMap, tag, &value, &count, &element) == 0 &&
        value != nullptr && count * (element > 0 ? element : 1) >= size) {
        std::memcpy(m_calibrations[index], value, size);
        DIZ_LOGI(ALGO_FUSION, "Read %s Data OK!", what);
    } else {
        DIZ_LOGE(ALGO_FUSION, "Read %s Data error!", what);
    }
}

// The JSON switch picks one of the two burst engines, and the super photo engine is registered
// either way. Their results are not looked at, so the zoom register can succeed while the blurless
// calls later answer -1.
void registerEngines(AlgoProcessData* data) {
    if (gFusionV1JsonParams.enableMultiFrameDenoise != 0)
        dualCameraBlurlessMdLoadLibrary();
    else
        fusionBlurlessRegister(data);
    fusionsuperphotoRegister(data);
}

// Must see the same switch value as the matching registerEngines. On a repeated register this
// holds because releaseAll runs before the new JSON values are read.
void unregisterEngines(AlgoProcessData* data) {
    if (gFusionV1JsonParams.enableMultiFrameDenoise != 0)
        dualCameraBlurlessMdUnloadLibrary();
    else
        fusionBlurlessUnregister(data);
    fusionsuperphotoUnregister(data);
}

// What a register leaves: engine, calibration blocks, library, burst engines.
void releaseAll(AlgoProcessData* data, bool engines) {
    // The engine goes first: its set-up record points at the calibration blocks, and closeLibrary
    // clears the Uninit pointer needed here. With nothing set up, these steps find nulls and do
    // nothing.
    if (m_hEngine != nullptr && fusion_handle.Uninit != nullptr) fusion_handle.Uninit(&m_hEngine);
    m_hEngine = nullptr;
    freeCalibrations();
    closeLibrary();
    if (engines) unregisterEngines(data);
}

// True from the end of a completed register until the next register or unregister, so a repeated
// register knows whether there are burst engines to release.
bool gRegistered = false;

}  // namespace

// Answers -1 when the library or the engine cannot be had and 4 when a calibration block is
// missing. Otherwise it returns the status of Init; success is judged by the engine handle, not by
// that status.
int fusionRegisterV1(AlgoProcessData* data) {
    size_t count = 0;
    const int32_t* dual = stepinput::jsonInts("com.tavro.diz.params.isDualCamFusion", &count);
    isDualCameraFusion = dual != nullptr && count > 0 && dual[0] != 0;
    if (isDualCameraFusion) return dualFusionRegister(data);
    DIZTraceScope trace("fusionRegisterV1");
    AutoMemCalculator memory("fusion");
    DIZ_LOGI(ALGO_FUSION, "fusionRegisterV1 E");
    // A second register ends what the first set up.
    releaseAll(data, gRegistered);
    // Cleared before the first step that can fail, so that after a failed register the next one
    // does not unregister burst engines that were never set up.
    gRegistered = false;
    if (loadLibrary() != 0) return -1;
    JsonParamsFusion& json = gFusionV1JsonParams;
    const int32_t* values = stepinput::jsonInts(kJsonParamsFusionKey, &count);
    if (jsonParamsFusionFrom(values, count, &json)) {
        // Both figures start equal, so the first get-info before any run returns the configured
        // time unchanged.
        gEstimate = json.estimateTime;
        gFusionV1LastTime = json.estimateTime;
    } else {
        DIZ_LOGE(ALGO_FUSION, "json param %s holds %zu of %zu values, defaults kept", kJsonParamsFusionKey, count,
                 kJsonParamsFusionValues);
    }
    FusionJsonParamsDebugPrint(json);
    initParam = ARC_TCIOZ_INITPARAM();
    initParam.defaultCameraId = json.defaultCameraId;
    for (int i = 0; i < 3; ++i) {
        // The JSON carries millionths: 106568970 becomes about 106.569.
        initParam.fov[i] = static_cast<float>(json.fovMap[i][0]) / 1000000.0f;
        initParam.cameraId[i] = json.fovMap[i][1];
        DIZ_LOGI(ALGO_FUSION, "fov[%d] %f camera %d", i, static_cast<double>(initParam.fov[i]), initParam.cameraId[i]);
    }
    // A negative size is held to 0 here, since the later cast to size_t would turn it into a huge
    // request.
    m_calSize[0] = json.calibrationSizeUW > 0 ? json.calibrationSizeUW : 0;
    m_calSize[1] = 0;
    m_calSize[2] = json.calibrationSizeWT > 0 ? json.calibrationSizeWT : 0;
    // A size of 0 gets no block (register ends with 4); the host is not asked for 0 bytes.
    for (int i : {0, 2})
        m_calibrations[i] = m_calSize[i] > 0 ? DIZMemTrace::Native::malloc(static_cast<size_t>(m_calSize[i]),
                                                                             dizBaseName(__FILE__), __LINE__)
                                             : nullptr;
    if (m_calibrations[0] == nullptr || m_calibrations[2] == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]%s:%d  errCode = %d: NULL POINTER!", __func__, __LINE__, 4);
        // Nothing of a refused register stays open: the host need not unregister it.
        freeCalibrations();
        closeLibrary();
        return 4;
    }
    copyCalibration(data, "com.tavro.bokeh.dual.calibration", "bokeh.dual.calibration", 0);
    copyCalibration(data, "com.tavro.tele.calibration", "tele.calibration", 2);
    for (int i = 0; i < 3; ++i) {
        // The record takes the addresses of the blocks, so they stay allocated until releaseAll
        // has ended the engine.
        initParam.calibrations[i].data = m_calibrations[i];
        initParam.calibrations[i].size = m_calSize[i];
    }
    std::memset(initParam.reserved80, 0, sizeof(initParam.reserved80));
    // Cleared so that a handle found after the call can only come from Init.
    m_hEngine = nullptr;
    const int status = fusion_handle.Init(&m_hEngine, &initParam);
    if (m_hEngine == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "fusion_init failed(%d)", status);
        freeCalibrations();
        closeLibrary();
        return -1;
    }
    if (fusion_handle.SetDump != nullptr) {
        const int level = stepinput::propertyInt("vendor.arcsoft.camera.fusion.dump", 0);
        const std::string folder = DIZDump::getDumpPath() + "fusionblurless/";
        fusion_handle.SetDump(m_hEngine, level, folder.c_str());
        DIZ_LOGI(ALGO_FUSION, "fusion setDump enabled:%d", level);
    }
    if (const auto* v = static_cast<const ARC_TCIOZ_VERSION*>(fusion_handle.GetVersion())) {
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] lCodebase: %d, lMajor: %d, lMinor: %d, lBuild: %d",
                 static_cast<int>(v->lCodebase), static_cast<int>(v->lMajor), static_cast<int>(v->lMinor),
                 static_cast<int>(v->lBuild));
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] Version: %s, BuildDate: %s, %s", v->Version != nullptr ? v->Version : "",
                 v->BuildDate != nullptr ? v->BuildDate : "", v->CopyRight != nullptr ? v->CopyRight : "");
    }
    // The burst engines come last, so the failure exits above have none of them to undo.
    registerEngines(data);
    gRegistered = true;
    DIZ_LOGI(ALGO_FUSION, "fusionregisterV1 X");
    return status;
}

int fusionUnregisterV1(AlgoProcessData* data) {
    if (isDualCameraFusion) return dualFusionUnregister(data);
    DIZTraceScope trace("fusionUnregisterV1");
    DIZ_LOGI(ALGO_FUSION, "fusionUnregisterV1 E");
    releaseAll(data, true);
    gRegistered = false;
    DIZ_LOGI(ALGO_FUSION, "fusionUnregisterV1 X");
    return 0;
}

// Each call changes the estimate, even without a new run. With an estimate of 700 and a last time
// of 500, successive calls give 600, 550 and 525.
int fusionGetInfoFuncV1(AlgoInfoData* info) {
    if (isDualCameraFusion) return dualFusionGetInfoFunc(info);
    if (info == nullptr) return 0;
    // Keeps the low 32 bits of the stored time; the sum on the next line is then formed in 64 bits
    // and cannot overflow.
    const int32_t last = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(gFusionV1LastTime)));
    gEstimate = heldInt((int64_t{gEstimate} + last) / 2);
    info->processTimeEstimate = gEstimate;
    info->runTimeMemSize = gFusionV1JsonParams.runTimeMemSize;
    return 0;
}

namespace {

// path1 when it exists, else path2, else null.
const char* existingOf(const char* path1, const char* path2) {
    // F_OK asks only whether the path exists, so a file chosen here can still fail to open.
    if (path1 != nullptr && dizfs::access(path1, F_OK) == 0) return path1;
    if (path2 != nullptr && dizfs::access(path2, F_OK) == 0) return path2;
    return nullptr;
}

}  // namespace

// A result of 0 stands for a null path, a failed stat or an empty file alike.
size_t GetFileSize(const char* path) {
    struct stat st {};
    if (path == nullptr || dizfs::stat(path, &st) != 0) return 0;
    return static_cast<size_t>(st.st_size);
}

size_t GetCalibFileSize(const char* path1, const char* path2) {
    const char* path = existingOf(path1, path2);
    if (path == nullptr) return 0;
    const size_t size = GetFileSize(path);
    DIZ_LOGI(ALGO_FUSION, "File %s exist, length: %lu", path, static_cast<unsigned long>(size));
    return size;
}

// The buffer must hold expected bytes; a longer file is read only that far. A first path that
// exists but is too short ends the call, and the second is not tried. After a short read the
// buffer may be partly overwritten.
bool ReadCalibrationDataFromFile(const char* path1, const char* path2, void* buffer, size_t expected) {
    const char* path = existingOf(path1, path2);
    if (path == nullptr || buffer == nullptr) return false;
    const size_t size = GetFileSize(path);
    DIZ_LOGI(ALGO_FUSION, "File %s exist, length: %lu, expected size %zu", path, static_cast<unsigned long>(size),
             expected);
    if (size < expected) return false;
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "Open file: %s failed", path);
        return false;
    }
    const size_t read = std::fread(buffer, 1, expected, f);
    std::fclose(f);
    DIZ_LOGI(ALGO_FUSION, "Read %zu size of bin file, expect file length %zu", read, expected);
    return read == expected;
}

// Reorders only indexes: the values are sorted in a copy and the caller's array stays as it was.
// Values {1, 3, 2} with indexes {0, 1, 2} leave {1, 2, 0}. Equal values keep their order, because
// the comparison is strict.
void SortFromLargest2Smallest(float* values, int* indexes, int count) {
    if (values == nullptr || indexes == nullptr || count <= 0) return;
    std::vector<float> v(values, values + count);
    for (int i = 0; i + 1 < count; ++i)
        for (int j = 0; j + 1 < count - i; ++j)
            if (v[static_cast<size_t>(j)] < v[static_cast<size_t>(j + 1)]) {
                std::swap(v[static_cast<size_t>(j)], v[static_cast<size_t>(j + 1)]);
                std::swap(indexes[j], indexes[j + 1]);
            }
}

void dlsymErrorClose(void* handle) {
    if (handle != nullptr) dizfs::dlclose(handle);
}

}  // namespace android
