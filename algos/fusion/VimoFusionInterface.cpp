/*
 * Sends the fusion entry points to their V2 or V1 implementation. Register settles the version
 * number from the JSON store, and the other calls just test that stored number. Before a register
 * it is -1, which is not 2, so they go to V1.
 */
#include "fusion/VimoFusionInterface.h"

#include <cstdint>

#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kVersionKey = "com.tavro.diz.params.fusionVersion";

// 2 selects V2, any other value V1; -1 until the first register.
int32_t gFusionVersion = -1;

int32_t readVersion() {
    int32_t value = 1;
    // An absent key counts as version 1.
    return glue::jsonFirstInt(kVersionKey, &value) ? value : 1;
}

bool v2() { return gFusionVersion == 2; }

}  // namespace

int fusionRegister(AlgoProcessData* data) {
    glue::chooseVersion(gFusionVersion, glue::Choice::Once, readVersion);
    return v2() ? fusionRegisterV2(data) : fusionRegisterV1(data);
}

int fusionUnregister(AlgoProcessData* data) { return v2() ? fusionUnregisterV2(data) : fusionUnregisterV1(data); }
int fusionProcess(AlgoProcessData* data) { return v2() ? fusionProcessV2(data) : fusionProcessV1(data); }
int fusionGetInfoFunc(AlgoInfoData* info) { return v2() ? fusionGetInfoFuncV2(info) : fusionGetInfoFuncV1(info); }

}  // namespace android
