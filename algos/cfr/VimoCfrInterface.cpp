#include "cfr/VimoCfrInterface.h"

#include <cstdint>

#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libalCFR.so";
constexpr const char* kPreRunSymbol = "alCFR_Instance_PreRun";

// 1 generation 1, 0 generation 0; -1 while the library could not be opened.
int32_t gCfrVersion = -1;

int32_t probeVersion() {
    glue::LibraryProbe probe(diztag::ALGO_CFR, kLibrary, glue::kProbeLazyNoDelete, "%s dlopen failed!! dlerror:%s");
    if (!probe.isOpen()) return -1;
    return probe.symbol(kPreRunSymbol, true) != nullptr ? 1 : 0;
}

void getCfrVersion() { glue::chooseVersion(gCfrVersion, glue::Choice::Once, probeVersion); }

bool v1() { return gCfrVersion == 1; }

}  // namespace

int cfrRegister(AlgoProcessData* data) {
    getCfrVersion();
    return v1() ? doCfrRegisterV1(data) : doCfrRegister(data);
}

int cfrUnregister(AlgoProcessData* data) { return v1() ? doCfrUnregisterV1(data) : doCfrUnregister(data); }
int cfrProcess(AlgoProcessData* data) { return v1() ? doCfrProcessV1(data) : doCfrProcess(data); }
int cfrGetInfo(AlgoInfoData* info) { return v1() ? doCfrGetInfoV1(info) : doCfrGetInfo(info); }

}  // namespace android
