#include "turbohdr/VimoTurboHdrInterface.h"

#include <cstdint>

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kVersionKey = "com.tavro.diz.turboraw.version";

// Above 1: the turbo raw engine; any other value generation 1. -1 until chosen.
int64_t gTRVersion = -1;

// The element, taken without sign, must be 2 or more to name the engine; a negative element
// thus becomes a negative version, which selects generation 1.
void getTRVersion() {
    if (gTRVersion != -1) return;
    int32_t element = 0;
    int64_t version = 1;
    if (glue::jsonFirstInt(kVersionKey, &element) && static_cast<uint32_t>(element) >= 2) version = element;
    gTRVersion = version;
    DIZ_LOGI(ALGO_TURBO_HDR, "turboVersion:%d, Version: %ld", element, static_cast<long>(gTRVersion));
}

bool engine() { return gTRVersion > 1; }

}  // namespace

int turboHdrContextInit(AlgoProcessData* data) {
    getTRVersion();
    return engine() ? turboHdrContextInitV2(data) : turboHdrContextInitV1(data);
}

int turboHdrRegister(AlgoProcessData* data) {
    getTRVersion();
    return engine() ? turboHdrRegisterV2(data) : turboHdrRegisterV1(data);
}

int turboHdrContextUnInit(AlgoProcessData* data) {
    return engine() ? turboHdrContextUnInitV2(data) : turboHdrContextUnInitV1(data);
}

int turboHdrUnregister(AlgoProcessData* data) {
    return engine() ? turboHdrUnregisterV2(data) : turboHdrUnregisterV1(data);
}

int turboHdrProcess(AlgoProcessData* data) { return engine() ? turboHdrProcessV2(data) : turboHdrProcessV1(data); }

int turboHdrCancel(AlgoProcessData* data) { return engine() ? turboHdrCancelV2(data) : turboHdrCancelV1(data); }

int turboHdrGetInfo(AlgoInfoData* info) { return engine() ? turboHdrGetInfoV2(info) : turboHdrGetInfoV1(info); }

int turbohdrPreSendFrame(AlgoProcessData* data) {
    if (glue::param<bool>(data, "preSendFrame_disable", false)) return -1;
    return engine() ? turbohdrPreSendFrameV2(data) : turbohdrPreSendFrameV1(data);
}

}  // namespace android
