#include "supernight/VimoSuperNightInterface.h"

#include <cstdint>

#include "glue/DIZGlueCommon.h"
#include "glue/DIZNightVersion.h"

namespace android {

namespace {

constexpr const char* kVersionKey = "com.tavro.diz.params.supernight.version";
constexpr const char* kLibrary = "/odm/lib64/libarcsoft_super_night_raw.so";
constexpr const char* kVersionSymbol = "ARC_SN_GetVersion";

int64_t gSuperNightVersion = -1;
int32_t gDizSupernightVersion = -1;

int64_t chooseVersion() {
    glue::preloadNightQnn();
    glue::readNightVersion(kVersionKey, &gDizSupernightVersion);
    if (gDizSupernightVersion == 3 || gDizSupernightVersion == 6 || gDizSupernightVersion == 7) {
        return gDizSupernightVersion;
    }
    return glue::arcCodeBase(kLibrary, kVersionSymbol);
}

struct Ops {
    int (*registerFn)(AlgoProcessData*);
    int (*unregisterFn)(AlgoProcessData*);
    int (*processFn)(AlgoProcessData*);
    int (*getInfoFn)(AlgoInfoData*);
};

const Ops kV1{superNightRegisterV1, superNightUnregisterV1, superNightProcessV1, superNightGetInfoV1};
const Ops kV3{superNightRegisterV3, superNightUnregisterV3, superNightProcessV3, superNightGetInfoV3};
const Ops kV6{superNightRegisterV6, superNightUnregisterV6, superNightProcessV6, superNightGetInfoV6};
const Ops kV7{superNightRegisterV7, superNightUnregisterV7, superNightProcessV7, superNightGetInfoV7};

// V6 only when the JSON parameters name version 6 or more too: a code base of 6 alone is V3.
const Ops& ops() {
    if (gSuperNightVersion >= 7) return kV7;
    if (gSuperNightVersion == 6 && gDizSupernightVersion >= 6) return kV6;
    if (gSuperNightVersion >= 3) return kV3;
    return kV1;
}

}  // namespace

int superNightRegister(AlgoProcessData* data) {
    glue::chooseVersion(gSuperNightVersion, glue::Choice::Once, chooseVersion);
    return ops().registerFn(data);
}

int superNightUnregister(AlgoProcessData* data) { return ops().unregisterFn(data); }
int superNightProcess(AlgoProcessData* data) { return ops().processFn(data); }
int superNightGetInfo(AlgoInfoData* info) { return ops().getInfoFn(info); }
int superNightCancel(AlgoProcessData*) { return 0; }

}  // namespace android
