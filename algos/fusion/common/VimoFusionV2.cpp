// Zoom fusion, second generation: the two libraries, the fusion object and its cameras,
// register, unregister, get-info, the run into a working buffer, the master-only bypass and the
// dumps.
#include "fusion/common/VimoFusionV2.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZDateTime.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "fusion/common/FusionJsonParams.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/qcom/FusionDumpFiles.h"
#include "DualFusionRecords.h"

namespace android {

using namespace fusion;

namespace {

constexpr const char* kFusionLib = "/odm/lib64/libarc.fusion.so";
constexpr const char* kZoomLib = "/odm/lib64/libtriplecam_image_optical_zoom.so";
constexpr uint64_t kInputLockUsage = 0x33;
constexpr uint64_t kWorkUsage = 0x20003;
constexpr uint64_t kWorkLockUsage = 0x30;

// State of the second generation, shared by register, process, get-info and unregister. It has no
// lock of its own, so those calls must not overlap. A null object is the sign that fusion is not
// available, and fusionProcessV2 tests for it.
struct FusionV2 {
    void* fusionLib = nullptr;
    void* zoomLib = nullptr;
    GetFpOfGetArcFusionFn getFp = nullptr;
    const void* (*getVersion)() = nullptr;
    std::shared_ptr<IArcFusion> object;
    JsonParamsFusion json;
    // estimate is the smoothed time reported to the host and lastTime the duration of the latest
    // run, both in milliseconds. They start equal, so the first answer is the configured time
    // itself.
    int32_t estimate = 700;
    int64_t lastTime = 700;
    int dumpIndex = 0;
    FusionV2Cameras cameras;
};

// Values used until a register finds a complete JSON record. initParams reads the rows: fovMap
// holds the field of view in millionths and the camera id, defaultCameraInfo the fetch window size
// followed by the active array size.
JsonParamsFusion defaultJson() {
    JsonParamsFusion j;
    j.defaultCameraId = 1;
    j.calibrationSizeUW = 3230;
    j.calibrationSizeWT = 2578;
    const int32_t fov[3][2] = {{106568970, 2}, {79964676, 0}, {45475002, 3}};
    const int32_t info[3][4] = {{3264, 2448, 3264, 2448}, {8000, 6000, 4000, 3000}, {4208, 3120, 4000, 3000}};
    std::memcpy(j.fovMap, fov, sizeof(fov));
    std::memcpy(j.defaultCameraInfo, info, sizeof(info));
    j.estimateTime = 700;
    j.runTimeMemSize = 300;
    return j;
}

FusionV2& v2() {
    // The defaults are set when the state is first touched, so get-info has usable numbers even
    // before a register.
    static FusionV2 s = [] {
        FusionV2 f;
        f.json = defaultJson();
        return f;
    }();
    return s;
}

bool bypassed() {
    char value[PROPERTY_VALUE_MAX] = {};
    // property_get returns the length of the value, so an unset or empty property does not bypass.
    // Text that is not a number becomes 0 in atoi and does not bypass either.
    return g_PropEnableFlag && property_get("vendor.camera.fusion.bypass", value, "") > 0 && std::atoi(value) != 0;
}

const char* loaderError() {
    // dlerror returns null when no error is pending, and a null must not reach a %s.
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// The object goes before its library: its code lives there.
void closeLibraries(FusionV2& s) {
    s.object.reset();
    if (s.fusionLib != nullptr) dizfs::dlclose(s.fusionLib);
    if (s.zoomLib != nullptr) dizfs::dlclose(s.zoomLib);
    // Clearing the pointers makes a repeated call harmless, which register relies on when it
    // closes before opening and again on its failure paths.
    s.fusionLib = s.zoomLib = nullptr;
    s.getFp = nullptr;
    s.getVersion = nullptr;
}

// Just labels the output dump's file name; 0 stands for a version that cannot be read.
long buildNumber(const FusionV2& s) {
    if (s.getVersion == nullptr) return 0;
    const auto* v = static_cast<const ARC_DCIOZ_VERSION*>(s.getVersion());
    return v != nullptr ? static_cast<long>(v->lBuild) : 0;
}

// The static tag's data when it holds at least size bytes, else null.
const void* calibrationOf(AlgoProcessData* data, const char* tag, int32_t size) {
    void* value = nullptr;
    size_t count = 0, element = 0;
    // A size of 0 or less counts as no calibration, so a JSON record with such a size makes
    // register fail.
    if (size <= 0 || data->staticMetadata == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(data->staticMetadata, *data->vendorTagMap, tag, &value, &count, &element) != 0 ||
        value == nullptr || count * (element > 0 ? element : 1) < static_cast<size_t>(size))
        return nullptr;
    return value;
}

// Builds one entry for each of the first three JSON rows. The ultra-wide entry gets the uw data
// and the tele entry the wt data; an entry with another id keeps its calibration empty.
std::vector<FusionInitParam> initParams(const JsonParamsFusion& j, const void* uw, const void* wt) {
    std::vector<FusionInitParam> cameras(3);
    for (int k = 0; k < 3; ++k) {
        FusionInitParam& c = cameras[static_cast<size_t>(k)];
        c = FusionInitParam{};
        // Fixed point with six decimals: 79964676 becomes 79.964676.
        c.Fov = static_cast<float>(j.fovMap[k][0]) / 1000000.0f;
        c.nCameraId = j.fovMap[k][1];
        if (c.nCameraId == CameraIdTypeUltraWide) {
            c.calibration = uw;
            c.calibrationSize = j.calibrationSizeUW;
        } else if (c.nCameraId == CameraIdTypeTele) {
            c.calibration = wt;
            c.calibrationSize = j.calibrationSizeWT;
        }
        // Edges are inclusive, hence the - 1. The default second row {8000, 6000, 4000, 3000}
        // gives the active array [0, 0, 3999, 2999] and the fetch window [0, 0, 7999, 5999].
        c.activeArray = ArcRect{0, 0, j.defaultCameraInfo[k][2] - 1, j.defaultCameraInfo[k][3] - 1};
        c.fetchWindowBasedOnCalRect = ArcRect{0, 0, j.defaultCameraInfo[k][0] - 1, j.defaultCameraInfo[k][1] - 1};
        DIZ_LOGI(ALGO_FUSION, "activeArray: [%d, %d, %d, %d], fetchWindowBasedOnCalRect: [%d, %d, %d, %d]", c.activeArray.left,
                 c.activeArray.top, c.activeArray.right, c.activeArray.bottom, c.fetchWindowBasedOnCalRect.left,
                 c.fetchWindowBasedOnCalRect.top, c.fetchWindowBasedOnCalRect.right, c.fetchWindowBasedOnCalRect.bottom);
    }
    return cameras;
}

// The buffer and both of its metadata pointers move together, so each index keeps describing one
// frame.
void swapFirstTwo(AlgoProcessData* data) {
    std::swap(data->dizInputBuff[0], data->dizInputBuff[1]);
    std::swap(data->logicMeta[0], data->logicMeta[1]);
    std::swap(data->physicMeta[0], data->physicMeta[1]);
}

float zoomRatio(AlgoProcessData* data) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->get<float>("zoom_ratio", 1.0f) : 1.0f;
}

// Modes 1, 3 and 5 write the master image and modes 2, 3 and 5 the auxiliary one. Mode 4 writes no
// input, as it is for the output alone.
void dumpInputs(FusionV2& s, int mode, const DateTime& t, const ASVLOffscreen& master, const ASVLOffscreen& aux) {
    const bool m = mode == 1 || mode == 3 || mode == 5;
    const bool a = mode == 2 || mode == 3 || mode == 5;
    const std::string prefix = dumpfiles::folder();
    for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? m : a)) continue;
        char name[512];
        dumpfiles::inputName(name, sizeof(name), prefix.c_str(), t, s.dumpIndex, k == 0 ? master : aux,
                             k == 0 ? s.cameras.master : s.cameras.aux);
        dumpfiles::writeImage(k == 0 ? &master : &aux, name, "[ARC_TCF] ");
    }
}

void dumpOutput(FusionV2& s, int mode, const DateTime& t, const ASVLOffscreen& out, int result) {
    // Modes 4 and 5 write the output. It is written after a failed run too, with the result code
    // at the end of the name.
    if (mode != 4 && mode != 5) return;
    char name[512];
    // As in struct tm, the year counts from 1900 and the month from 0, hence the additions.
    std::snprintf(name, sizeof(name), "%sIMG_%04u%02u%02u%02u%02u%02u_%d_%uX%u_out_ratio_w%.2f_tl%.2f_UW%.2f_Ver%ld_FR%d.NV21",
                  dumpfiles::folder().c_str(), static_cast<unsigned>(t.year + 1900), static_cast<unsigned>(t.month + 1),
                  static_cast<unsigned>(t.day), static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
                  static_cast<unsigned>(t.second), s.dumpIndex, static_cast<unsigned>(out.i32Width),
                  static_cast<unsigned>(out.i32Height), 0.0, static_cast<double>(s.cameras.currentZoom), 0.0, buildNumber(s),
                  result);
    dumpfiles::writeImage(&out, name, "[ARC_TCF] ");
}

// Steps 7 and 8: the working buffer of the master's size and format, the three descriptors and
// the object's run; -1 when the buffer or a descriptor is not there. *work holds the buffer.
int fuse(FusionV2& s, AlgoProcessData*, const DizBufferPlanes& m, const DizBufferPlanes& a, int mode, void** work) {
    // The caller owns *work on each path out of here, including the failures after the allocation.
    // fusionProcessV2 either puts it into the frame or releases it, so it must not be released
    // here.
    DizBufferPlanes workPlanes;
    ASVLOffscreen master, aux, out;
    const bool allocated = DIZMemTrace::HardwareBuff::allocate(m.width, m.height, m.format, work, kWorkUsage,
                                                               dizBaseName(__FILE__), __LINE__) == 0 &&
                           *work != nullptr;
    if (!allocated) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] working buffer cannot be allocated");
        return -1;
    }
    if (camDizBufferLockPlanes(*work, workPlanes, kWorkLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] working buffer cannot be locked");
        return -1;
    }
    // The three descriptors share this message. The && chain stops at the first format refused,
    // and result then stays -1.
    const char* refused = "[ARC_TCF] format is not supported!";
    int result = -1;
    // No fusion on an image the object cannot read.
    if (offscreenOf(m, &master, "", refused, true, true) && offscreenOf(a, &aux, "", refused, true, true) &&
        offscreenOf(workPlanes, &out, "", refused, true, true)) {
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:DO ACTUAL FUSION");
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:m_MasterCamera(%d), m_AuxCamera(%d)", s.cameras.master, s.cameras.aux);
        DateTime t{};
        // Taken once, so the input and output dumps of one run carry the same time stamp.
        getDateTime(&t);
        // The inputs are written before the run, so their dumps show what the object was given.
        if (mode != 0) dumpInputs(s, mode, t, master, aux);
        // The order must match the image arguments of process, master first. The pointers lead
        // into s.cameras, which must not be changed during the run.
        std::vector<_tagFusionParam*> params = {&s.cameras.params[s.cameras.master], &s.cameras.params[s.cameras.aux]};
        result = s.object->process(2, &master, &aux, &out, params);
        if (mode != 0) {
            dumpOutput(s, mode, t, out, result);
            // The index advances after the output dump, so the files of one run share a number.
            // Runs without dumps do not use one up.
            s.dumpIndex = dumpfiles::nextIndex(s.dumpIndex);
        }
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:fusion_process with return value:%d", result);
    }
    // Needed after a refused format as well, and before the caller passes the buffer on or frees
    // it.
    camDizBufferUnlock(*work);
    return result;
}

int dumpMode() {
    char value[PROPERTY_VALUE_MAX] = {};
    // 0, meaning no dumps, is also the answer when debug properties are disabled or the property
    // is empty.
    if (!g_PropEnableFlag || property_get("persist.arcsoft.camera.fusion.dumpyuv", value, "") <= 0) return 0;
    return std::atoi(value);
}

}  // namespace

namespace fusion {

void copyMasterImage(AlgoProcessData* data) {
    if (data == nullptr) return;
    const float z = zoomRatio(data);
    DIZ_LOGI(ALGO_FUSION, "fusion, zoomRatio: %.2f, param->dizInputBuff[%d].role = %d", static_cast<double>(z), 0,
             data->dizInputBuff[0].role);
    const int masterRole = z < 1.0f ? 2 : 0;
    // Frame 1 is chosen whenever frame 0 has another role. If its own role does not match either,
    // that is logged and frame 1 is still used.
    bool frame1 = data->dizInputBuff[0].role != masterRole;
    if (frame1) {
        DIZ_LOGI(ALGO_FUSION, "fusion, zoomRatio: %.2f, param->dizInputBuff[%d].role = %d", static_cast<double>(z), 1,
                 data->dizInputBuff[1].role);
        if (data->dizInputBuff[1].role != masterRole) DIZ_LOGE(ALGO_FUSION, "fusion master role not found!");
    }
    // A single frame stays where it is, since there is no second one to swap in or release.
    if (data->frameNum < 2) return;
    if (frame1) swapFirstTwo(data);
    data->releaseInputBuffer(1);
    data->frameNum = 1;
}

}  // namespace fusion

// Opens the libraries, creates the fusion object, then configures it from JSON and the calibration
// data. A bypass, a missing library or symbol, or missing calibration gives -1. If the factory
// yields no object the answer is still 0, and process later delivers the master frame unfused.
// After a calibration failure the libraries stay open until unregister or the next register closes
// them.
int fusionRegisterV2(AlgoProcessData* data) {
    DIZTraceScope trace("fusionRegistervV2");
    if (bypassed()) {
        DIZ_LOGI(ALGO_FUSION, "Debug fusionRegisterV2 bypass !");
        return -1;
    }
    DIZ_LOGI(ALGO_FUSION, "fusionRegistervV2 E");
    FusionV2& s = v2();
    // A second register starts from closed libraries.
    closeLibraries(s);
    s.fusionLib = dizfs::dlopen(kFusionLib, RTLD_LAZY);
    // RTLD_NODELETE keeps this library mapped after dlclose, so its code and static data outlive
    // closeLibraries.
    s.zoomLib = dizfs::dlopen(kZoomLib, RTLD_LAZY | RTLD_NODELETE);
    if (s.fusionLib == nullptr || s.zoomLib == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "dlopen libarc.fusion.so or libtriplecam_image_optical_zoom.so failed %s", loaderError());
        // One of the two may have opened, and this closes whichever did.
        closeLibraries(s);
        return -1;
    }
    DIZ_LOGI(ALGO_FUSION, "param->frameNum = %d", data != nullptr ? data->frameNum : 0);
    s.getFp = reinterpret_cast<GetFpOfGetArcFusionFn>(dizfs::dlsym(s.fusionLib, "getFpOfGetArcFusion"));
    s.getVersion = reinterpret_cast<const void* (*)()>(dizfs::dlsym(s.zoomLib, "ARC_TCIOZ_GetVersion"));
    if (s.getFp == nullptr || s.getVersion == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "getFpOfGetArcFusion failed: %s", loaderError());
        closeLibraries(s);
        return -1;
    }
    if (const auto* v = static_cast<const ARC_DCIOZ_VERSION*>(s.getVersion()))
        DIZ_LOGI(ALGO_FUSION, "fusionGetVerison: %s", v->Version != nullptr ? v->Version : "");
    // getFp is itself a getter: it returns the factory, and the factory returns the object. Either
    // step may give null.
    GetArcFusionFn factory = s.getFp();
    s.object = factory != nullptr ? factory() : nullptr;
    if (s.object == nullptr) {
        DIZ_LOGE(ALGO_FUSION, " mpFusionAlgoImp is nullptr");
        DIZ_LOGI(ALGO_FUSION, "fusionRegistervV2 X");
        return 0;
    }
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(kJsonParamsFusionKey, &value, &count, "");
    DIZ_LOGI(ALGO_FUSION, "Fusion count: %d, (sizeof(JsonParamsFusion) / sizeof(int32)): %d", static_cast<int>(count),
             static_cast<int>(kJsonParamsFusionValues));
    // On failure s.json keeps what it held, the built-in defaults or the values of an earlier
    // register. The time estimates are replaced along with the record, so times measured before
    // this register no longer count.
    if (value != nullptr && jsonParamsFusionFrom(static_cast<const int32_t*>(value), count, &s.json)) {
        s.estimate = s.json.estimateTime;
        s.lastTime = s.json.estimateTime;
    } else {
        DIZ_LOGI(ALGO_FUSION, "get fusion json param %s failed, use default param", kJsonParamsFusionKey);
    }
    const JsonParamsFusion& j = s.json;
    logJsonParamsFusion(j, "Fusion", 3);
    const void* uw = data != nullptr ? calibrationOf(data, "com.tavro.bokeh.dual.calibration", j.calibrationSizeUW) : nullptr;
    const void* wt = data != nullptr ? calibrationOf(data, "com.tavro.tele.calibration", j.calibrationSizeWT) : nullptr;
    if (uw == nullptr || wt == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "get calibration failed, mwd: %p, mtd: %p", uw, wt);
        // Without an object fusionProcessV2 takes its unfused path instead of running one that was
        // never initialised.
        s.object.reset();
        return -1;
    }
    const std::vector<FusionInitParam> cameras = initParams(j, uw, wt);
    int32_t layout[2] = {};
    value = nullptr;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.fusion.sensorLayout", &value, &count, "");
    // The layout is optional: unless exactly two values are configured, the object keeps its own
    // setting and register goes on. When present it is set before init.
    if (value != nullptr && count == 2) {
        std::memcpy(layout, value, sizeof(layout));
        DIZ_LOGI(ALGO_FUSION, "sensorlayout[%d, %d]", layout[0], layout[1]);
        s.object->setSensorLayoutFirst(layout[0]);
        s.object->setSensorLayoutSecond(layout[1]);
    } else {
        DIZ_LOGE(ALGO_FUSION, "get com.tavro.diz.params.fusion.sensorLayout failed.");
    }
    s.object->init(cameras);
    DIZ_LOGI(ALGO_FUSION, "init param nCameraId[%d,%d,%d],Fov[%f,%f,%f]", cameras[0].nCameraId, cameras[1].nCameraId,
             cameras[2].nCameraId, static_cast<double>(cameras[0].Fov), static_cast<double>(cameras[1].Fov),
             static_cast<double>(cameras[2].Fov));
    DIZ_LOGI(ALGO_FUSION, "fusionRegistervV2 X");
    return 0;
}

int fusionUnregisterV2(AlgoProcessData*) {
    DIZTraceScope trace("fusionUnregisterV2");
    if (bypassed()) {
        DIZ_LOGI(ALGO_FUSION, "Debug fusionUnregisterV2 bypass !");
        return -1;
    }
    DIZ_LOGI(ALGO_FUSION, "fusionUnregisterV2 E");
    // The tuning record, time estimates and dump index survive, so get-info can still answer after
    // unregister.
    closeLibraries(v2());
    DIZ_LOGI(ALGO_FUSION, "fusionUnregisterV2 X");
    return 0;
}

int fusionGetInfoFuncV2(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    FusionV2& s = v2();
    // Each query moves the estimate halfway to the latest run: 700 with a run of 500 gives 600,
    // and a second query without a new run gives 550. The sum is made in 64 bits so that it cannot
    // overflow.
    s.estimate = static_cast<int32_t>((static_cast<int64_t>(s.estimate) + static_cast<int32_t>(s.lastTime)) / 2);
    info->processTimeEstimate = s.estimate;
    info->runTimeMemSize = s.json.runTimeMemSize;
    return 0;
}

// Fuses two frames into one and leaves the result in slot 0. When a run with two frames fails at
// any step, the unfused frame chosen as master is delivered instead, the other is released and
// frameNum becomes 1. Only 0 means slot 0 holds a fused image; other codes come with the plain
// frame.
int fusionProcessV2(AlgoProcessData* data) {
    DIZTraceScope trace("fusionProcessV2");
    if (data == nullptr) return -1;
    FusionV2& s = v2();
    if (bypassed()) {
        DIZ_LOGI(ALGO_FUSION, "Debug process bypass !");
        copyMasterImage(data);
        return -1;
    }
    if (s.object == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "fusion init fail!! do nothing ");
        copyMasterImage(data);
        return -1;
    }
    if (data->frameNum != 2) {
        DIZ_LOGE(ALGO_FUSION, "fusion no process, frameNum error, param->frameNum = %d", data->frameNum);
        copyMasterImage(data);
        return -1;
    }
    DIZ_LOGI(ALGO_FUSION, "fusionProcessV2 E, param->frameNum = %d", data->frameNum);
    const int64_t start = getPresentTime();
    const int mode = dumpMode();
    DizBufferPlanes inputs[2];
    // Records which locks succeeded, so that exactly those are undone. A null buffer counts as not
    // locked, and fusion is then skipped.
    bool locked[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        DIZ_LOGI(ALGO_FUSION, "param->dizInputBuff[%d].role = %d", i, data->dizInputBuff[i].role);
        locked[i] = data->dizInputBuff[i].imageBuffer != nullptr &&
                    camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, inputs[i], kInputLockUsage, -1) == 0;
    }
    int result = -1;
    // These starting values also serve the failure path: if frame 0 has an unusable role,
    // masterIndex stays 1 and frame 1 is the one delivered.
    int masterIndex = 1, auxIndex = 0;
    void* work = nullptr;
    const float z = zoomRatio(data);
    // Below zoom 1.0 the master role is 2 and the auxiliary 0 or 3; from 1.0 on the master is 0
    // and the auxiliary 3. At 0.8, roles 2 and 0 make frame 0 the master. At 2.0, roles 3 and 0
    // make it frame 1.
    const int masterRole = z < 1.0f ? 2 : 0;
    auto isAux = [&](int role) { return z < 1.0f ? (role == 0 || role == 3) : role == 3; };
    bool roles = true;
    const int r0 = data->dizInputBuff[0].role, r1 = data->dizInputBuff[1].role;
    DIZ_LOGI(ALGO_FUSION, "fusion, param->dizInputBuff[%d].role = %d", 0, r0);
    if (r0 == masterRole) {
        masterIndex = 0;
    } else if (isAux(r0)) {
        masterIndex = 1;
    } else {
        DIZ_LOGE(ALGO_FUSION, "zoomRatio: %f is out of range, fusion no process", static_cast<double>(z));
        roles = false;
    }
    if (roles) {
        DIZ_LOGI(ALGO_FUSION, "fusion, param->dizInputBuff[%d].role = %d", 1, r1);
        if (r1 == masterRole) {
            masterIndex = 1;
            auxIndex = 0;
        } else if (isAux(r1)) {
            // If both frames are auxiliary, such as roles 3 and 3 at zoom 2.0, both indices end up
            // at 1 and the equality test below rejects the pair.
            auxIndex = 1;
        } else {
            DIZ_LOGE(ALGO_FUSION, "zoomRatio: %f is out of range, fusion no process", static_cast<double>(z));
            roles = false;
        }
    }
    // Two frames of one side fit no fusion.
    if (roles && masterIndex == auxIndex) roles = false;
    if (roles) {
        DIZ_LOGI(ALGO_FUSION, "masterImage: dizInputBuff[%d], auxImage: dizInputBuff[%d]", masterIndex, auxIndex);
        // prepareCameras recognises a missing ultra-wide camera by its empty slot, so the cameras
        // of the previous run must be cleared first.
        s.cameras = FusionV2Cameras{};
        if (!locked[0] || !locked[1]) {
            DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] input buffers cannot be locked, fusion no process");
        } else if (isAuxFocusReady(data, auxIndex)) {
            DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:fusion process begin");
            // The camera record is read from logicMeta[0], so this has to run before the frames
            // are swapped.
            if (prepareCameras(data, &s.cameras)) {
                result = fuse(s, data, inputs[masterIndex], inputs[auxIndex], mode, &work);
            } else {
                DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]:PrepareParams failed with return value:%d", -1);
            }
        }
    }
    // Unlocking comes before the swap because locked[i] belongs to the buffer that was at index i,
    // and before the release because a buffer must not be freed while locked.
    for (int i = 0; i < 2; ++i)
        if (locked[i]) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer);
    // The surviving frame must be in slot 0 with its own metadata, whether or not fusion
    // succeeded.
    if (masterIndex == 1) swapFirstTwo(data);
    if (result == 0) {
        // The working buffer takes the place of the master's input buffer, which is released first
        // as nothing would refer to it afterwards. The frame owns the new buffer from here on,
        // while the master's metadata stays with it.
        DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        data->dizInputBuff[0].imageBuffer = work;
    } else if (work != nullptr) {
        // A failed run gives back its working buffer, and slot 0 keeps the master's original
        // image.
        DIZMemTrace::HardwareBuff::release(work, dizBaseName(__FILE__), __LINE__);
    }
    // After the swap slot 1 holds the frame not chosen as master, so this release cannot hit the
    // delivered image.
    data->releaseInputBuffer(1);
    data->frameNum = 1;
    // Feeds the average in fusionGetInfoFuncV2. Failed runs that get this far count too, while the
    // early returns above leave the previous time in place.
    s.lastTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_FUSION, "fusion cost time %lld ms", static_cast<long long>(s.lastTime));
    DIZ_LOGI(ALGO_FUSION, "fusionProcessV2 X");
    return result;
}

}  // namespace android
