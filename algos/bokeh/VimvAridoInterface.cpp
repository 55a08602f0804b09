/*
 * Sends each bokeh entry to one of several implementations, chosen by process-wide version
 * numbers. A register call settles the number, either by looking for one symbol in the vendor
 * library or by setting it outright, and the later rear calls look up their target by it in small
 * tables, while the front ones choose between two functions. The numbers outlive unregistering, so
 * register has to come first for the later calls to reach the matching implementation. The
 * gallery-edit entries keep no number and decide from the holder at every call.
 */
#include "bokeh/VimvAridoInterface.h"

#include <array>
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

// The rear implementation: -1 until a probe succeeds, 0 and 1 the generations, 2 parallel
// (probed), 3 turbo-raw and 4 dual-portrait (set by their init steps at every call).
int32_t gBokehVersion = -1;
// Stays -1 until the front library opens. frontV1 tests for 1 only, so at -1 the front entries run
// generation 0.
int32_t gFrontBokehVersion = -1;

// A rear entry's targets by gBokehVersion -1, 0, 1, 2, 3, 4; null: the version has no such
// operation (0, nothing called).
template <typename Arg>
using Route = std::array<glue::Op<Arg*>, 6>;

using Req = AlgoProcessData;
// The column is the version plus one. The last two columns serve a plain bokehRegister that runs
// while the version is still 3 or 4 from a turbo-raw or dual-portrait registration, since those
// two entries call their own init directly.
constexpr Route<Req> kRegister = {dvAridoRegister, dvAridoRegister, dvAridoRegisterV1,
                                  dvAridoRegisterparal, dvAridoRegister, dvAridoRegister};
constexpr Route<Req> kUnregister = {dvAridoUnregister, dvAridoUnregister, dvAridoUnregisterV1,
                                    dvAridoUinit, dvAridoUnregister, dvAridoUnregister};
constexpr Route<Req> kProcess = {dvAridoProcess, dvAridoProcess, dvAridoProcessV1,
                                 dvAridoProcess, dvAridoProcess, dvAridoProcess};
// Versions -1, 0 and 1 have no cancel, so bokehCancel returns 0 for them without calling anything.
constexpr Route<Req> kCancel = {nullptr, nullptr, nullptr, dvAridoCancel, doTRBokehCancel, doTavrvAridoCancel};
constexpr Route<AlgoInfoData> kGetInfo = {nullptr, dvAridoGetInfoFunc, dvAridoGetInfoFuncV1,
                                          dvAridoGetInfoFunParal, doTRBokehGetInfoFun, nullptr};
constexpr Route<Req> kRelease = {nullptr, nullptr, nullptr, nullptr, nullptr, doTavrvAridoReleaseResource};

template <typename Arg>
int route(const Route<Arg>& targets, Arg* arg) {
    // Version -1 gives column 0 and version 4 gives column 5. A lower number would turn into a
    // huge unsigned value, fail the size test below and end as 0 with nothing called.
    const size_t column = static_cast<size_t>(gBokehVersion + 1);
    const glue::Op<Arg*> target = column < targets.size() ? targets[column] : nullptr;
    return target != nullptr ? target(arg) : 0;
}

// The QNN runtime named in the JSON parameters, preloaded for the probe; false when it names
// one that cannot be opened (the probe then does not run).
bool preloadQnn(std::unique_ptr<glue::LibraryProbe>& qnn) {
    char name[128];
    // Having no name is not a failure: qnn stays empty and the probe goes on with the default
    // libraries.
    if (!glue::jsonText(kQnnKey, name, sizeof(name))) {
        DIZ_LOGI(ALGO_BOKEH, "QNNPath not config, load default libs");
        return true;
    }
    char path[128];
    // The directory takes 11 of the 127 usable characters, so a name longer than 116 is cut.
    std::snprintf(path, sizeof(path), "/odm/lib64/%s", name);
    DIZ_LOGI(ALGO_BOKEH, "QNNPath %s", path);
    // Owned by the caller's pointer, so the runtime stays held after this function returns, while
    // the rear library is probed.
    qnn = std::make_unique<glue::LibraryProbe>(diztag::ALGO_BOKEH, path, glue::kProbeLazyNoDelete);
    return qnn->isOpen();
}

void getBokehVersion(AlgoProcessData* data) {
    // A settled version is kept for the life of the process, including 3 and 4. A probe that
    // failed leaves -1, so the next registration tries again.
    if (gBokehVersion != -1) return;
    // Declared before the rear library's probe and so destroyed after it.
    std::unique_ptr<glue::LibraryProbe> qnn;
    if (!preloadQnn(qnn)) return;
    // Read only while probing: once the version is settled, a later request with another value
    // does not change it.
    const bool parallel = glue::param<bool>(data, "is_diz_parallel_mode", false);
    glue::LibraryProbe bokeh(diztag::ALGO_BOKEH, kRearLibrary, glue::kProbeLazyNoDelete, kDlopenFailed);
    if (!bokeh.isOpen()) return;
    // The symbol tells the generations apart. Present with the parallel flag gives 2, present
    // without it gives 0, and absent gives 1 whatever the flag says.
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

bool frontV1() { return gFrontBokehVersion == 1; }

// The gallery-edit bokeh: the dual-portrait one from "vbokeh_version" 1 on.
bool ipuDualPortrait(const std::shared_ptr<DIZParamsHolder>& holder) {
    // A null holder or an unset key selects the ordinary edit bokeh. Register, process and
    // unregister each ask again, so the value has to stay the same between them for one run to
    // keep one implementation.
    return holder != nullptr && holder->get<int32_t>("vbokeh_version", 0) >= 1;
}

}  // namespace

// The probe comes first because route reads the version it sets.
int bokehRegister(AlgoProcessData* data) {
    getBokehVersion(data);
    return route(kRegister, data);
}

// Goes to the parallel registration whatever the probe finds; the probed version still decides
// where later unregister, cancel and info calls go.
int bokehRegisterParal(AlgoProcessData* data) {
    getBokehVersion(data);
    return dvAridoRegisterparal(data);
}

int turbvAridoRegister(AlgoProcessData* data) {
    // Set before the init and kept even if that fails, so later cancel and info calls go to the
    // turbo-raw targets.
    gBokehVersion = 3;
    return doTRBokehRegister(data);
}

int tavrvAridoRegisterParal(AlgoProcessData* data) {
    // Only this version has a release target; bokehReleaseResource returns 0 for the others.
    gBokehVersion = 4;
    return doTavrvAridoRegisterparal(data);
}

// Leaves the version as it is, so the next registration skips the probe.
int bokehUnregister(AlgoProcessData* data) { return route(kUnregister, data); }

// The staged bokehs process in their pipeline stages, not here.
int bokehProcess(AlgoProcessData* data) { return route(kProcess, data); }

int bokehCancel(AlgoProcessData* data) { return route(kCancel, data); }

int bokehGetInfoFunc(AlgoInfoData* info) { return route(kGetInfo, info); }

int bokehReleaseResource(AlgoProcessData* data) { return route(kRelease, data); }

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
