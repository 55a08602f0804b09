#include "bokeh/VimvAridoInterface.h"

#include <cstdio>

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kQnnKey = "com.tavro.diz.params.qnn.libpath";
constexpr const char* kRearLibrary = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kFrontLibrary = "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so";
constexpr const char* kDepthSymbol = "bokehSetDepthMapSize";
constexpr const char* kDlopenFailed = "%s dlopen failed!! dlerror:%s";
// Estimate of a bokeh that reports none: the rear bokeh's starting figures.
constexpr int32_t kDefaultTimeMs = 490;
constexpr int32_t kDefaultMemoryMb = 800;

// The probed rear generation: 0, 1, or 2 (parallel mode with the depth-size API); -1 while no
// probe succeeded. Only the probe writes it.
int32_t gBokehVersion = -1;
int32_t gFrontBokehVersion = -1;

// What the last rear register registered, kept apart from the probed generation: the staged
// inits register their own kinds, and unregister, process, cancel, get-info and release follow
// the kind actually registered.
enum class Kind { None, Gen0, Gen1, Parallel, TurboRaw, DualPortrait };
Kind gBokehKind = Kind::None;
// Get-info keeps asking the kind registered last, also after its unregister (its own fallback
// figures then apply).
Kind gBokehInfoKind = Kind::None;

void registered(Kind k) {
    gBokehKind = k;
    gBokehInfoKind = k;
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Gen0: return "generation 0";
        case Kind::Gen1: return "generation 1";
        case Kind::Parallel: return "parallel";
        case Kind::TurboRaw: return "turbo-raw";
        case Kind::DualPortrait: return "dual-portrait";
        default: return "no";
    }
}

// The QNN runtime named in the JSON parameters, preloaded for the probe; false when it names
// one that cannot be opened (the probe then does not run).
bool preloadQnn(std::unique_ptr<glue::LibraryProbe>& qnn) {
    char name[128];
    if (!glue::jsonText(kQnnKey, name, sizeof(name))) {
        DIZ_LOGI(ALGO_BOKEH, "QNNPath not config, load default libs");
        return true;
    }
    char path[128];
    std::snprintf(path, sizeof(path), "/odm/lib64/%s", name);
    DIZ_LOGI(ALGO_BOKEH, "QNNPath %s", path);
    qnn = std::make_unique<glue::LibraryProbe>(diztag::ALGO_BOKEH, path, glue::kProbeLazyNoDelete);
    return qnn->isOpen();
}

void getBokehVersion(AlgoProcessData* data) {
    if (gBokehVersion != -1) return;
    std::unique_ptr<glue::LibraryProbe> qnn;
    if (!preloadQnn(qnn)) return;
    const bool parallel = glue::param<bool>(data, "is_diz_parallel_mode", false);
    glue::LibraryProbe bokeh(diztag::ALGO_BOKEH, kRearLibrary, glue::kProbeLazyNoDelete, kDlopenFailed);
    if (!bokeh.isOpen()) return;
    const bool depthApi = bokeh.symbol(kDepthSymbol, true) != nullptr;
    if (depthApi && parallel) {
        gBokehVersion = 2;
        DIZ_LOGI(ALGO_BOKEH, "paral mode use bokehversion : %d", gBokehVersion);
    } else {
        gBokehVersion = depthApi ? 0 : 1;
    }
    bokeh.close();
}

void getFrontBokehVersion() {
    if (gFrontBokehVersion != -1) return;
    glue::LibraryProbe bokeh(diztag::ALGO_BOKEH, kFrontLibrary, glue::kProbeLazyNoDelete, kDlopenFailed);
    if (!bokeh.isOpen()) return;
    gFrontBokehVersion = bokeh.symbol(kDepthSymbol, true) != nullptr ? 0 : 1;
}

// With no kind registered there is no engine to drive: -1 rather than the generation-0 call.
int refuseUnregistered(const char* entry) {
    DIZ_LOGE(ALGO_BOKEH, "%s: no bokeh registered", entry);
    return -1;
}

bool frontV1() { return gFrontBokehVersion == 1; }

// The gallery-edit bokeh: the dual-portrait one from "vbokeh_version" 1 on.
bool ipuDualPortrait(const std::shared_ptr<DIZParamsHolder>& holder) {
    return holder != nullptr && holder->get<int32_t>("vbokeh_version", 0) >= 1;
}

}  // namespace

int bokehRegister(AlgoProcessData* data) {
    getBokehVersion(data);
    switch (gBokehVersion) {
        case 1:
            registered(Kind::Gen1);
            return dvAridoRegisterV1(data);
        case 2:
            registered(Kind::Parallel);
            return dvAridoRegisterparal(data);
        default:
            registered(Kind::Gen0);
            return dvAridoRegister(data);
    }
}

int bokehRegisterParal(AlgoProcessData* data) {
    getBokehVersion(data);
    registered(Kind::Parallel);
    return dvAridoRegisterparal(data);
}

int turbvAridoRegister(AlgoProcessData* data) {
    registered(Kind::TurboRaw);
    return doTRBokehRegister(data);
}

int tavrvAridoRegisterParal(AlgoProcessData* data) {
    registered(Kind::DualPortrait);
    return doTavrvAridoRegisterparal(data);
}

int bokehUnregister(AlgoProcessData* data) {
    const Kind kind = gBokehKind;
    gBokehKind = Kind::None;
    switch (kind) {
        case Kind::Gen0: return dvAridoUnregister(data);
        case Kind::Gen1: return dvAridoUnregisterV1(data);
        case Kind::Parallel: return dvAridoUinit(data);
        case Kind::TurboRaw: return doTRBokehUnregister(data);
        case Kind::DualPortrait: return doTavrvAridoUinit(data);
        default: return refuseUnregistered("bokehUnregister");
    }
}

// The staged bokehs process in their pipeline stages; nothing runs here for them.
int bokehProcess(AlgoProcessData* data) {
    switch (gBokehKind) {
        case Kind::Gen0: return dvAridoProcess(data);
        case Kind::Gen1: return dvAridoProcessV1(data);
        case Kind::None: return refuseUnregistered("bokehProcess");
        default:
            DIZ_LOGI(ALGO_BOKEH, "bokehProcess: the %s bokeh processes in its pipeline stages", kindName(gBokehKind));
            return 0;
    }
}

int bokehCancel(AlgoProcessData* data) {
    switch (gBokehKind) {
        case Kind::Parallel: return dvAridoCancel(data);
        case Kind::TurboRaw: return doTRBokehCancel(data);
        case Kind::DualPortrait: return doTavrvAridoCancel(data);
        default: return 0;
    }
}

int bokehGetInfoFunc(AlgoInfoData* info) {
    switch (gBokehInfoKind) {
        case Kind::Gen0:
            // Registered after a failed probe: no estimate is asked of it.
            return gBokehVersion == -1 ? glue::fillEstimate(info, kDefaultTimeMs, kDefaultMemoryMb)
                                       : dvAridoGetInfoFunc(info);
        case Kind::Gen1: return dvAridoGetInfoFuncV1(info);
        case Kind::Parallel: return dvAridoGetInfoFunParal(info);
        case Kind::TurboRaw: return doTRBokehGetInfoFun(info);
        default: return glue::fillEstimate(info, kDefaultTimeMs, kDefaultMemoryMb);
    }
}

int bokehReleaseResource(AlgoProcessData* data) {
    return gBokehKind == Kind::DualPortrait ? doTavrvAridoReleaseResource(data) : 0;
}

int frontBokehRegister(AlgoProcessData* data) {
    getFrontBokehVersion();
    return frontV1() ? doFrontBokehRegisterV1(data) : doFrontBokehRegister(data);
}

int frontBokehUnregister(AlgoProcessData* data) {
    return frontV1() ? doFrontBokehUnregisterV1(data) : doFrontBokehUnregister(data);
}

int frontBokehProcess(AlgoProcessData* data) {
    return frontV1() ? doFrontBokehProcessV1(data) : doFrontBokehProcess(data);
}

int frontBokehGetInfoFunc(AlgoInfoData* info) {
    return frontV1() ? doFrontBokehGetInfoFuncV1(info) : doFrontBokehGetInfoFunc(info);
}

int ipuBokehRegister(std::shared_ptr<DIZParamsHolder> holder) {
    return ipuDualPortrait(holder) ? doIpuTavrvAridoRegister(holder) : doIpuBokehRegister(holder);
}

int ipuBokehUnregister(std::shared_ptr<DIZParamsHolder> holder) {
    return ipuDualPortrait(holder) ? doIpuTavrvAridoUnregister(holder) : doIpuBokehUnregister(holder);
}

int ipuBokehProcess(std::shared_ptr<DIZParamsHolder> holder) {
    return ipuDualPortrait(holder) ? doIpuTavrvAridoProcess(holder) : doIpuBokehProcess(holder);
}

}  // namespace android
