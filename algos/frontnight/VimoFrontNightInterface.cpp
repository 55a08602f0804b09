/*
 * Routes the front night calls to one of three generations, V1, V3 or V7. The first register
 * settles a number in gFrontNightVersion, and register, unregister, process and get-info turn it
 * into a table of function pointers through ops() at every call. Until then the number is -1,
 * which selects the V1 table. Cancel does not dispatch and returns 0.
 */
#include "frontnight/VimoFrontNightInterface.h"

#include <cstdint>

#include "glue/DIZGlueCommon.h"
#include "glue/DIZNightVersion.h"

namespace android {

namespace {

constexpr const char* kFromLibraryKey = "com.tavro.diz.front.supernight.GetVersion.from.lib";
constexpr const char* kVersionKey = "com.tavro.diz.params.supernight.version";
constexpr const char* kFrontVersionKey = "com.tavro.diz.params.front.supernight.version";
constexpr const char* kLibrary = "/odm/lib64/libarcsoft_portrait_super_night_raw.so";
constexpr const char* kVersionSymbol = "ARC_PSN_GetVersion";

int64_t gFrontNightVersion = -1;
int32_t gDizSupernightVersion = -1;
int32_t gDizFrontSupernightVersion = -1;

bool direct(int32_t v) { return v == 3 || v == 6 || v == 7; }

int64_t chooseVersion() {
    int32_t fromLibrary = 0;
    if (!glue::jsonFirstInt(kFromLibraryKey, &fromLibrary) || fromLibrary == 0) {
        glue::preloadNightQnn();
        glue::readNightVersion(kVersionKey, &gDizSupernightVersion);
        // A 7 under this key wins before the front key is read, so gDizFrontSupernightVersion then
        // keeps its earlier value.
        if (gDizSupernightVersion == 7) return 7;
        glue::readNightVersion(kFrontVersionKey, &gDizFrontSupernightVersion);
        // A front value of 6 is returned as it is and runs V3; a 5 is not accepted, and the
        // library's code base decides instead.
        if (direct(gDizFrontSupernightVersion)) return gDizFrontSupernightVersion;
    }
    return glue::arcCodeBase(kLibrary, kVersionSymbol);
}

struct Ops {
    int (*registerFn)(AlgoProcessData*);
    int (*unregisterFn)(AlgoProcessData*);
    int (*processFn)(AlgoProcessData*);
    int (*getInfoFn)(AlgoInfoData*);
};

const Ops kV1{frontNightRegisterV1, frontNightUnregisterV1, frontNightProcessV1, frontNightGetInfoV1};
const Ops kV3{frontNightRegisterV3, frontNightUnregisterV3, frontNightProcessV3, frontNightGetInfoV3};
const Ops kV7{frontNightRegisterV7, frontNightUnregisterV7, frontNightProcessV7, frontNightGetInfoV7};

// Ranges and not exact values, because the library's code base is not filtered by direct(): 4 runs
// V3, 9 runs V7, and 2 or less runs V1.
const Ops& ops() {
    if (gFrontNightVersion >= 7) return kV7;
    if (gFrontNightVersion >= 3) return kV3;
    return kV1;
}

}  // namespace

int frontNightRegister(AlgoProcessData* data) {
    glue::chooseVersion(gFrontNightVersion, glue::Choice::Once, chooseVersion);
    return ops().registerFn(data);
}

int frontNightUnregister(AlgoProcessData* data) { return ops().unregisterFn(data); }
int frontNightProcess(AlgoProcessData* data) { return ops().processFn(data); }
int frontNightGetInfo(AlgoInfoData* info) { return ops().getInfoFn(info); }
int frontNightCancel(AlgoProcessData*) { return 0; }

}  // namespace android
