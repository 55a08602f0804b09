/*
 * Implements the host's register, pre-process, info and unregister entries of the second
 * face-beauty generation. Register loads the algorithm library, then facebeauty_algo_init_V1
 * collects geometry and face data, has faceBeauty_init_V1 build the handle and runs the pre-init
 * preparation. The handle, the library adapter and EntryState are process-wide and shared under
 * entryMutex. A handle is built for one capture mode and camera and rebuilt when either changes;
 * it has to go before the library is unloaded.
 */
#include "VimoFaceBeautyV1.h"

#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "facebeauty/v0/AiFaceBeauty/stages/ProcessDecrator.h"
#include "facebeauty/v1/AiFaceBeauty/BeautyParamsParseV1.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"
#include "facebeauty/v1/Utils/FbOfflineV1.h"

namespace fbv1 {

namespace {

using facebeauty::trackedDelete;
using facebeauty::trackedNew;

constexpr const char* kLogTag = "facebeauty_debug";
constexpr const char* kLibrary = "/odm/lib64/libTZAlgoCamRiveDezoduZur.so";
constexpr const char* kDebugFile = "/odm/etc/camera/config/fbparam.txt";
constexpr uint32_t kRaw10 = 37;
constexpr uint32_t kRaw16 = 32;
// 1 log level + 17 entries of kDebugFields + 10 simulated + 17 simulated2 = 45; a change to one of
// these parts has to be matched here.
constexpr int kDebugValues = 45;

// Allocated by faceBeauty_init_V1 and freed by faceBeauty_uninit_V1; null means nothing is built.
FaceBeautyHandle* gHandle = nullptr;
bool gTzLibraryBound = false;  // gTzRiveDezoduZur holds a loaded library

// Which command field each value of the debug file feeds.
struct DebugField {
    // Index into the values that faceBeauty_debug_V1 reads, counted from 0.
    int value;
    int32_t FbCommand::*field;
};
// Indices 1 to 17 appear once each, in no particular order; index 0 is absent because it goes to
// EntryState::debugLevel.
constexpr DebugField kDebugFields[] = {
    {1, &FbCommand::fbdump},         {2, &FbCommand::value2},      {3, &FbCommand::dumpEnable},
    {10, &FbCommand::drawmarks},     {9, &FbCommand::value9},      {4, &FbCommand::enable6},
    {5, &FbCommand::enable7},        {6, &FbCommand::DIZFbEnable}, {7, &FbCommand::enable9},
    {11, &FbCommand::simulate},      {8, &FbCommand::value8},      {12, &FbCommand::simWidth},
    {13, &FbCommand::simHeight},     {14, &FbCommand::fbparamFileExisted}, {15, &FbCommand::countryRegion},
    {17, &FbCommand::raceType},      {16, &FbCommand::human_type},
};
constexpr int kSimulatedFirst = 18;   // values 18..27 -> simulated, 28..44 -> simulated2

// These four switches are on unless the debug file says otherwise; the rest starts at 0.
void defaultCommand(FbCommand* c) {
    std::memset(c, 0, sizeof(*c));
    c->enable6 = c->enable7 = c->DIZFbEnable = c->enable9 = 1;
}

// 2 s and 500000 ns give 2000500. The monotonic clock is not moved by changes of the wall time, so
// differences stay usable as durations.
int64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Reads debugLevel at the time of the call, so a config made before faceBeauty_debug_V1 has run
// carries the previous level.
configParam_t logConfig() { return configParam_t{kLogTag, entryState().debugLevel, 0}; }

// The first input frame's geometry: the buffer manager's planes, else the locking call's (then
// unlocked again). False when neither gives planes.
bool bufferGeometry(void* buffer, DizBufferPlanes* planes) {
    if (android::DIZBufferManager::getLockPlanes(buffer, planes, 51, -1) == 0) return true;
    // Clears what the failed first attempt may have left before the second one fills the planes.
    planes->reset();
    const params_list_t attrs(1);
    if (camDizBufferLockPlanes(buffer, planes, 51, -1, attrs) != 0) return false;
    // Only sizes, strides and format are read by the caller, so the lock is not needed any longer;
    // the plane addresses must not be used after this.
    camDizBufferUnlock(buffer, 0, attrs);
    return true;
}

}  // namespace

// Constructed on first use. The reference itself is not guarded: whoever reads or writes through
// it should hold entryMutex.
EntryState& entryState() {
    static EntryState state;
    return state;
}

// The pointer dies with the next faceBeauty_uninit_V1, which a change of mode or camera also
// triggers, so it should be used under entryMutex and not kept.
FaceBeautyHandle* beautyHandle() { return gHandle; }

// One lock over the entries: the host may call them on two threads at once, and they share the
// process-wide handle, strategy and flags (nothing would keep a rebuild from a running process).
std::recursive_mutex& entryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// The lock is taken again inside faceBeauty_uninit_V1, which is why the mutex is recursive. The
// state is overwritten last, as the uninit still writes to it.
void resetEntryState() {
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    faceBeauty_uninit_V1();
    faceBeautyUnLoadlib_V1();
    entryState() = EntryState{};
}

// Base 0 lets the property be decimal, hex or octal: "0x10" gives 16 and "010" gives 8. An unset
// property, text without a number and a cleared g_PropEnableFlag all give 0.
long debugProperty(const char* key) {
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(key, value, "") <= 0) return 0;
    return std::strtol(value, nullptr, 0);
}

// Off needs an explicit zero: "0" switches off, while an unset property or "abc" does not. strtol
// gives 0 for "abc" too, so the test of the first character tells the two apart.
bool beautySwitchedOff() {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    return property_get("vendor.tavro.facebeatuty.open", value, "") > 0 && std::strtol(value, nullptr, 0) == 0 &&
           value[0] >= '0' && value[0] <= '9';
}

// Reports the first missing pointer only, in a fixed order, so each code names one member.
// faceBeauty_init_V1 hands version, region and language on without testing them, hence this check
// comes before it.
int checkParamPointers(const faceBeauty_processParam_t* p, const char* prefix) {
    if (p->modelPath == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s->modelPath is null, return", prefix);
        return -8;
    }
    if (p->appBeautyParam == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "appBeautyParam is null, return");
        return -9;
    }
    const char* const texts[3] = {p->language, p->version, p->region};
    const char* const names[3] = {"language", "version", "region"};
    for (int i = 0; i < 3; ++i)
        if (texts[i] == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "%s->%s, return", prefix, names[i]);
            // Index 0 to 2 gives -10 for language, -11 for version and -12 for region.
            return -10 - i;
        }
    return 0;
}

// Picks a base from camera side and version, then lets later conditions replace it, so the order
// of the tests is their priority. A third-party request with beautyStage 2 and ten-bit input
// without ultra HDR goes 16, 17, 3 and ends at 3.
int selectBeautyMode(const ModeInputs& in) {
    const int v = in.versionId;
    int base = 5;
    // A rear camera in capture mode 2 or 3 at level 0 has its own row: version 4 gives 11 here,
    // but 2 at any other level.
    if (in.isRear && (in.capMode == 2 || in.capMode == 3) && in.faceBeautyLevel == 0)
        base = v == 4 ? 11 : v == 9 ? 0 : 5;
    else if (in.isRear)
        base = v == 4 ? 2 : v == 9 ? 1 : 5;
    else
        base = v == 4 ? 6 : v == 9 ? 4 : v == 10 || v == 12 ? 12 : v == 11 ? 13 : 5;
    // Unsigned, so that the bit tests do not depend on the sign of the stored value.
    const uint32_t value = static_cast<uint32_t>(in.featureFlag.value);
    int mode = base;
    // Bit 29 is the gate and bit 28 refines it: 0x30000000 gives 18, while 0x20000000 gives 15
    // with a non-zero region and the deblemish flag, else 14. Without the gate, rear versions
    // other than 4 and 9 end at 3.
    if (in.featureFlag.enable != 0 && (value & (1u << 29)) != 0)
        mode = (value & (1u << 28)) != 0 ? 18 : in.countryRegion != 0 && in.useAiDeblemishFlagIN != 0 ? 15 : 14;
    else if (in.isRear && v != 4 && v != 9)
        mode = 3;
    if (in.thirdParty) mode = 16;
    if (in.beautyStage != 0) mode = 17;
    if (in.tenBitWithoutUltraHdr) mode = 3;
    return mode;
}

// Takes no lock itself; faceBeautyRegisterV1 holds entryMutex around it.
int faceBeautyLoadlib_V1() {
    char path[256];
    std::snprintf(path, sizeof(path), "%s%s", "/odm", "/etc/camera/fb_default");
    // 7 has bit 4 set, so the library is loaded unless getFbAlgoLibFlagV1 writes a value without
    // that bit. A cleared bit counts as success with no library bound.
    int flag = 7;
    getFbAlgoLibFlagV1(path, &flag);
    DIZ_LOGI(ALGO_FACEBEAUTY, "fbParamFile: %s, algoLibFlag: %d", path, flag);
    // A second register keeps the bound adapter rather than binding (and losing) another one;
    // an adapter whose load failed stays until unload and is loaded again, so that register
    // does not answer 0 with no library bound.
    if ((flag & 4) == 0 || (gTzRiveDezoduZur != nullptr && gTzLibraryBound)) return 0;
    if (gTzRiveDezoduZur == nullptr) gTzRiveDezoduZur = facebeauty::trackedNew<android::DIZAlgoBase_V2>(__LINE__);
    if (gTzRiveDezoduZur == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "construct DIZAlgoBase_V2 failed!");
        return -3;
    }
    const int ret = gTzRiveDezoduZur->loadAlgoAPI(kLibrary, "RiveDezoduZur");
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "loadAlgoAPI failed! ret = %d", ret);
        return -3;
    }
    gTzLibraryBound = true;
    return 0;
}

// Goes after faceBeauty_uninit_V1, as both callers here do, so that no stage object is left when
// the library is unloaded.
int faceBeautyUnLoadlib_V1() {
    if (gTzRiveDezoduZur != nullptr) {
        gTzRiveDezoduZur->unLoadAlgoAPI();
        trackedDelete(gTzRiveDezoduZur, __LINE__);
    }
    gTzLibraryBound = false;
    return 0;
}

// Works on a half-built handle as well, since faceBeauty_init_V1 calls it when a construction
// fails. Calling it with no handle logs a line, resets the markers and still returns 0.
int faceBeauty_uninit_V1() {
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    EntryState& s = entryState();
    if (gHandle == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyHandle is null, return");
    } else {
        trackedDelete(gHandle->paramAdjustFactory, __LINE__);
        trackedDelete(gHandle->processFactory, __LINE__);
        trackedDelete(gHandle->faceBeautyParam, __LINE__);
        DIZ_LOGI(ALGO_FACEBEAUTY, "free g_faceBeautyHandle %p", static_cast<void*>(gHandle));
        // Freed last: faceBeautyParam holds a pointer to the fbCommand that lies inside this
        // block.
        DIZMemTrace::Native::free(gHandle, __FILE__, __LINE__);
        gHandle = nullptr;
    }
    // The markers kept while nothing is built. They go back together with the handle, so that the
    // next init does not take the old mode for a built one.
    s.lastCapMode = 37;
    s.lastCameraId = -1;
    s.algoInitDone = false;
    return 0;
}

// Without the file the defaults stand, debugLevel keeps its value and the result is -13. Once the
// file opens, its values replace the defaults, and a value that is missing or unreadable counts as
// 0, also for the four switches that default to 1.
int faceBeauty_debug_V1(FbCommand* c) {
    defaultCommand(c);
    FILE* f = dizfs::fopen(kDebugFile, "r");
    if (f == nullptr) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "fb simulation file is not exited, not do simulation!!!");
        return -13;
    }
    char line[301];
    bool found = false;
    // Skips everything before the line that starts with "FbParams:"; the values begin on the line
    // after it.
    while (!found && std::fgets(line, sizeof(line), f) != nullptr)
        found = std::strncmp(line, "FbParams", 8) == 0 && line[8] == ':';
    uint32_t values[kDebugValues] = {};
    // Each value takes two lines, a name and then a number. The name is only logged: the position
    // decides the field, so pairs must not be reordered. A pair without a number still uses up its
    // index, which keeps the later ones in place.
    for (int n = 0; found && n < kDebugValues; ++n) {
        char name[301], value[301];
        if (std::fgets(name, sizeof(name), f) == nullptr || std::fgets(value, sizeof(value), f) == nullptr ||
            std::sscanf(value, "%u", &values[n]) != 1) {
            values[n] = 0;
            continue;
        }
        name[std::strcspn(name, "\r\n")] = '\0';
        DIZ_LOGD(ALGO_FACEBEAUTY, "%s: %u", name, values[n]);
    }
    std::fclose(f);
    entryState().debugLevel = static_cast<int32_t>(values[0]);
    for (const DebugField& d : kDebugFields) c->*d.field = static_cast<int32_t>(values[d.value]);
    // Index 18 lands in simulated[0] and 27 in simulated[9]; the next loop carries on from 28 to
    // 44.
    for (int k = 0; k < 10; ++k) c->simulated[k] = static_cast<int32_t>(values[kSimulatedFirst + k]);
    for (int k = 0; k < 17; ++k) c->simulated2[k] = static_cast<int32_t>(values[kSimulatedFirst + 10 + k]);
    c->dump_time = monotonicUs();
    android::getFormatTime(c->currentTime, sizeof(c->currentTime));
    DIZ_LOGI(ALGO_FACEBEAUTY,
             "drawmarks: %d, fbparamFileExisted: %d, countryRegion: %d, human_type: %d, raceType: %d, dump_time: %lld, "
             "currentTime: %s",
             c->drawmarks, c->fbparamFileExisted, c->countryRegion, c->human_type, c->raceType,
             static_cast<long long>(c->dump_time), c->currentTime);
    return 0;
}

// Needs non-null r and p, with the texts of p already tested by checkParamPointers. Builds
// parameters first, then the mode from them, then the stages from the mode; a failed allocation
// tears everything down and returns -3.
int faceBeauty_init_V1(android::AlgoProcessData* r, faceBeauty_processParam_t* p) {
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    // The scope's category is 20; its second number is 0 as in the other scopes.
    android::AutoTimeCalculater timing("faceBeauty_init_V1", 20, 0);
    DIZTraceScope trace("faceBeauty_init_V1");
    EntryState& s = entryState();
    android::DIZParamsHolder* h = r->pParamsHolder;
    const int rearSelf = h != nullptr ? h->get<int>("rearSelfMode", 0) : 0;
    // Camera 1 counts as front, and so does any camera while rearSelfMode is 1.
    const bool isRear = rearSelf != 1 && r->cameraId != 1;
    const int capMode = static_cast<int>(r->capMode);
    DIZ_LOGI(ALGO_FACEBEAUTY, "fb capMode: %d, g_lastCapMode: %d, cameraId: %d, g_lastCameraId: %d", capMode,
             s.lastCapMode, r->cameraId, s.lastCameraId);
    // Same mode and camera with a live handle: the existing build is reused, and p is not looked
    // at again.
    if (gHandle != nullptr && capMode == s.lastCapMode && r->cameraId == s.lastCameraId) return 0;
    const int64_t start = monotonicUs();
    // Has to run before the two assignments below, because it resets both markers.
    faceBeauty_uninit_V1();
    s.lastCapMode = capMode;
    s.lastCameraId = r->cameraId;
    // Zeroed memory leaves the members null, which faceBeauty_uninit_V1 relies on if the build
    // stops before all of them are set.
    gHandle = static_cast<FaceBeautyHandle*>(DIZMemTrace::Native::calloc(1, sizeof(FaceBeautyHandle), __FILE__, __LINE__));
    if (gHandle == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "g_faceBeautyHandle is null, memory alloc failed, return");
        // Forgotten again, so that no later call takes the missing handle for this mode's.
        s.lastCapMode = 37;
        s.lastCameraId = -1;
        return -3;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "ALLOC g_faceBeautyHandle %p", static_cast<void*>(gHandle));
    // Runs before logConfig so that the log level from the debug file reaches the factories. Its
    // result is not needed: a missing file leaves the defaults in place.
    faceBeauty_debug_V1(&gHandle->fbCommand);
    configParam_t config = logConfig();
    FaceBeautyConfigParam_t factoryCfg{};
    factoryCfg.logConfig = config;
    gHandle->paramAdjustFactory = trackedNew<ParamAdjustFactoryV1>(__LINE__, &factoryCfg);
    gHandle->faceBeautyParam = trackedNew<FaceBeautyParamV1>(__LINE__, &config);
    if (gHandle->paramAdjustFactory == nullptr || gHandle->faceBeautyParam == nullptr ||
        gHandle->faceBeautyParam->mClassicSet == nullptr || gHandle->faceBeautyParam->mFaceParams == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "g_faceBeautyHandle is null, memory alloc failed, return");
        faceBeauty_uninit_V1();
        return -3;
    }
    FaceBeautyParamV1* fp = gHandle->faceBeautyParam;
    fp->countryRegion = getCountryRegionV1(p->version, p->region, p->language);
    // Points into the handle, so the parameters must not outlive it.
    fp->fbCommand = &gHandle->fbCommand;
    fileParseInfo_t info{};
    std::snprintf(info.fb_param_xml_path, sizeof(info.fb_param_xml_path), "%s%s", "/odm", "/etc/camera/");
    std::snprintf(info.sensor_name, sizeof(info.sensor_name), "%s", p->sensorName != nullptr ? p->sensorName : "");
    // rearSelfMode comes first: with 1 the type is 4 whatever the camera; otherwise rear gives 1
    // and front 0.
    info.camera_type = rearSelf == 1 ? 4 : isRear ? 1 : 0;
    info.stream_type = 1;
    info.region_type = fp->countryRegion;
    // The first flag set wins: video together with night gives 1, not 3. No flag gives 0.
    info.capmode_type = p->videoMode ? 1 : p->portraitMode ? 2 : p->nightMode ? 3 : p->stickerMode ? 4
                        : p->idPhotoMode                                      ? 6
                                                                              : 0;
    // Fills the set that versionId and featureFlag are taken from below, so it comes before the
    // choice of mode. A failed read is logged and the build goes on with the set as it stands.
    const int read = gHandle->paramAdjustFactory->getClassicAndOriginalModeParamFromFile(fp, &info);
    if (read != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "read json failed! error = %d", read);
    const FaceBeautyParamSet_t& set = *fp->mClassicSet;
    DIZ_LOGI(ALGO_FACEBEAUTY, "snapshot fbVersionID: %d, featureFlag: {%d, %d}", set.versionId, set.featureFlag.enable,
             set.featureFlag.value);
    const bool ultraHdr = h != nullptr && h->get<bool>("ultra_hdr_enable", false);
    // Ten-bit input forces mode 3 only while ultra_hdr_enable is off.
    gHandle->mode = selectBeautyMode(ModeInputs{isRear, capMode, p->faceBeautyLevel, set.versionId, set.featureFlag,
                                                fp->countryRegion, set.useAiDeblemishFlagIN, p->thirdParty != 0,
                                                r->fbStageMode, p->is10BitImage && !ultraHdr});
    // Publishes the feature flag through the params holder before that holder is handed to
    // ProcessFactoryV1.
    if (h != nullptr) {
        h->setValue("facebeauty_feature_flag_enable", std::to_string(set.featureFlag.enable));
        h->setValue("facebeauty_feature_flag_value", std::to_string(set.featureFlag.value));
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "faceBeautyMode: %d", gHandle->mode);
    gHandle->processFactory = trackedNew<ProcessFactoryV1>(__LINE__, &config, gHandle->mode, h);
    if (gHandle->processFactory == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "g_faceBeautyHandle is null, memory alloc failed, return");
        faceBeauty_uninit_V1();
        return -3;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "faceBeauty_init_V1 time: %lld", static_cast<long long>(monotonicUs() - start));
    return 0;
}

// Gathers what a build needs from the request, builds, then prepares with the same geometry. A
// return of 0 does not prove that a handle exists: raw input and a picture without faces also end
// with 0. algoInitDone tells whether the end was reached.
int facebeauty_algo_init_V1(android::AlgoProcessData* r) {
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    if (r == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "param : %p is nullptr", static_cast<void*>(r));
        return -1;
    }
    EntryState& s = entryState();
    const void* data = nullptr;
    size_t count = 0;
    // When the metadata is absent the value from an earlier call stays in force.
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.fb.fbinitversion", &data, &count, "") == 0 &&
        data != nullptr && count != 0)
        s.fbinitversion = *static_cast<const int32_t*>(data);
    DIZ_LOGI(ALGO_FACEBEAUTY, "fbinitversion is %d", s.fbinitversion);
    void* buffer = r->dizInputBuff[0].imageBuffer;
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "no buffer info, return X");
        return -2;
    }
    android::DIZParamsHolder* h = r->pParamsHolder;
    ImageFacts img{};
    bool tenBit = false;
    bool fromBuffer = true;
    // A non-zero version takes a fixed 3328 x 2464 geometry without locking the buffer; ultra HDR
    // is the exception and still reads the real one.
    if (s.fbinitversion != 0) {
        const bool ultraHdr = h != nullptr && h->get<bool>("ultra_hdr_enable", false);
        tenBit = (h != nullptr && h->get<bool>("10bits_enable", false)) || ultraHdr;
        if (!ultraHdr) {
            img = ImageFacts{3328, 2464, 3328, 2464, 0, 17, tenBit};
            fromBuffer = false;
        }
    }
    if (fromBuffer) {
        DizBufferPlanes planes;
        if (!bufferGeometry(buffer, &planes)) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "no buffer info, return X");
            return -2;
        }
        // Raw input is left alone only under version 0, and nothing is built for it.
        if (s.fbinitversion == 0 && (planes.format == kRaw10 || planes.format == kRaw16)) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "current format is raw and return");
            return 0;
        }
        img = ImageFacts{static_cast<int32_t>(planes.width), static_cast<int32_t>(planes.height),
                         static_cast<int32_t>(planes.planes[0].rowStride), static_cast<int32_t>(planes.planes[0].scanline),
                         0, planes.format, tenBit};
        // A format this call does not know leaves formatCode at 0 and tenBit as set above.
        imageFormatTransferDIZToVERID(static_cast<int32_t>(planes.format), &img.formatCode, &img.tenBit);
    }
    DIZTraceScope trace("facebeauty_algo_init");
    face_beauty_meta_t meta{};
    getAlgoMetaData_V1(&meta, r);
    faceBeauty_processParam_t p{};
    int faceNum = 0;
    // An already built handle lends its command; on the first build there is none and null is
    // passed. After this succeeds, each return below goes through freeFaceData.
    const int faces = getFaceData(r, meta, &p, faceNum, gHandle != nullptr ? &gHandle->fbCommand : nullptr);
    if (faces != 0) return faces;
    p.faceNum = faceNum;
    p.is10BitImage = img.tenBit;
    p.fbInitVersion = s.fbinitversion;
    const bool front = isFrontLogic(r);
    // A rear picture with no face in either the preview or this request needs no build, unless the
    // beauty level is 0, which goes on.
    if (!front && meta.previewFaceNum == 0 && faceNum == 0 && meta.faceBeautyLevel != 0) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "no need do process, return");
        freeFaceData(&p);
        return 0;
    }
    fillProcessParam(r, meta, &p);
    int ret = 0;
    if (beautySwitchedOff()) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "tets no to faceBeauty_process");
        ret = -1;
    }
    // Each step runs only while ret is 0, so the first failure is the one returned and the face
    // data is freed in one place.
    if (ret == 0) ret = checkParamPointers(&p, "faceBeauty_param_ptr");
    if (ret == 0 && (ret = faceBeauty_init_V1(r, &p)) != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeauty_init fail, return");
    if (ret != 0) {
        freeFaceData(&p);
        return ret;
    }
    // Rounds up to a multiple of 64: a scanline of 2464 becomes 2496, a stride of 3328 stays. It
    // comes before the preparation, so that the stages and the remembered geometry see the same
    // sizes.
    if (h != nullptr && h->get<bool>("is_fb_stride_need_aligment", false)) {
        img.stride = (img.stride + 63) / 64 * 64;
        img.scanline = (img.scanline + 63) / 64 * 64;
    }
    {
        // prepareConfig and prepareRest share one Prepared, in this order. The braces end it
        // before freeFaceData releases the data in p that it was prepared with.
        Prepared prep;
        prepareConfig(PrepPath::PreInit, r, &p, img, &prep);
        prepareRest(PrepPath::PreInit, r, &p, img, &prep);
    }
    freeFaceData(&p);
    s.lastInitWidth = img.width;
    s.lastInitHeight = img.height;
    s.lastInitStride = img.stride;
    s.lastInitScanline = img.scanline;
    s.lastTenBit = img.tenBit;
    // Set last, so that true means the lastInit values above belong to a finished preparation.
    s.algoInitDone = true;
    return 0;
}

}  // namespace fbv1

namespace android {

using fbv1::entryMutex;
using fbv1::entryState;

// registered is cleared first and set at the end, so an early return leaves the algorithm
// unregistered.
int faceBeautyRegisterV1(AlgoProcessData* data) {
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    AutoMemCalculator memory("faceBeautyV1");
    DIZTraceScope trace("faceBeautyRegisterV1");
    fbv1::EntryState& s = entryState();
    s.registered = false;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "param_ptr is null, return");
        return -2;
    }
    // Makes the comparison in faceBeauty_init_V1 fail, so a handle left from an earlier register
    // is rebuilt and not reused.
    s.lastCapMode = 37;
    s.lastCameraId = -1;
    const int ret = fbv1::faceBeautyLoadlib_V1();
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyLoadlib_V1 fail, return");
        return ret;
    }
    s.algoInitDone = false;
    // The result is not passed on: register answers 0 once the library step has succeeded, and
    // algoInitDone stays false if the preparation stopped early.
    fbv1::facebeauty_algo_init_V1(data);
    s.registered = true;
    return 0;
}

int faceBeautyUnregisterV1(AlgoProcessData*) {
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    DIZTraceScope trace("faceBeautyUnregisterV1");
    fbv1::faceBeauty_uninit_V1();
    fbv1::faceBeautyUnLoadlib_V1();
    entryState().algoInitDone = false;
    entryState().registered = false;
    return 0;
}

// Returns -2 when there is no handle, which can follow a successful register whose input was raw
// or had no faces.
int faceBeautyPreprocessV1(AlgoProcessData*) {
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    DIZTraceScope trace("faceBeautyPreprocessV1");
    fbv1::FaceBeautyHandle* h = fbv1::beautyHandle();
    if (h == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "faceBeautyHandle is null, return");
        return -2;
    }
    if (h->processFactory == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "processFactory is null, return");
        return -2;
    }
    h->processFactory->preProcess();
    return 0;
}

int faceBeautyCancelV1(AlgoProcessData*) { return 0; }

int faceBeautyGetInfoFuncV1(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    fbv1::EntryState& s = entryState();
    // A running mean that gives the last run half the weight: 40 ms before and a last run of 60000
    // us give (40 + 60) / 2 = 50.
    s.averageTimeMs = static_cast<int32_t>((s.averageTimeMs + s.lastProcessTimeUs / 1000) / 2);
    info->processTimeEstimate = s.averageTimeMs;
    const int64_t pixels = static_cast<int64_t>(info->width) * info->height;
    // Ten bytes per pixel, in MiB: 3328 x 2464 is 8200192 pixels and gives 78. Above 16777215
    // pixels the field keeps what the caller put there. The 64-bit product avoids overflow for
    // large sizes.
    if (pixels <= 0xFFFFFF) info->runTimeMemSize = static_cast<int32_t>(pixels * 10 / 1048576);
    return 0;
}

// Waits for a register or unregister running on another thread, so the answer is never taken from
// the middle of one.
bool hasRegisteredV1() {
    std::lock_guard<std::recursive_mutex> lock(entryMutex());
    return entryState().registered;
}

}  // namespace android
