#include "basictone/VimoBasicToneItf.h"

#include <cstdint>

#include "DIZJsonValue.h"

namespace android {

namespace {

constexpr const char* kVersionKey = "com.tavro.diz.basictone.version";

// 1 selects generation 1, every other value generation 0.
int32_t gBasicToneVersion = -1;
// The generation each path's last register registered (-1: none): its unregister reaches it
// even after a resource release read another value, which would leave its instance loaded.
int32_t gCaptureRegistered = -1;
int32_t gReferenceRegistered = -1;

void getBasicToneVersion() { gBasicToneVersion = DIZJsonParser::getJsonValue<int>(kVersionKey, 0); }

bool v1() { return gBasicToneVersion == 1; }

bool registeredV1(int32_t& registered) {
    const int32_t version = registered != -1 ? registered : gBasicToneVersion;
    registered = -1;
    return version == 1;
}

}  // namespace

int basicToneRegister(AlgoProcessData* data) {
    getBasicToneVersion();
    gCaptureRegistered = gBasicToneVersion;
    return v1() ? basicToneRegisterV1(data) : basicToneRegisterV0(data);
}

int basicToneUnregister(AlgoProcessData* data) {
    return registeredV1(gCaptureRegistered) ? basicToneUnregisterV1(data) : basicToneUnregisterV0(data);
}

int basicToneProcess(AlgoProcessData* data) { return v1() ? basicToneProcessV1(data) : basicToneProcessV0(data); }

int basicToneGetInfoFunc(AlgoInfoData* info) {
    return v1() ? basicToneGetInfoFuncV1(info) : basicToneGetInfoFuncV0(info);
}

int basicToneRefRegister(AlgoProcessData* data) {
    getBasicToneVersion();
    gReferenceRegistered = gBasicToneVersion;
    return v1() ? basicToneRefRegisterV1(data) : basicToneRefRegisterV0(data);
}

int basicToneRefUnregister(AlgoProcessData* data) {
    return registeredV1(gReferenceRegistered) ? basicToneRefUnregisterV1(data) : basicToneRefUnregisterV0(data);
}

int basicToneRefProcess(AlgoProcessData* data) {
    return v1() ? basicToneRefProcessV1(data) : basicToneRefProcessV0(data);
}

int basicToneLmtOdtProcess(AlgoProcessData* data) {
    return v1() ? basicToneLmtOdtProcessV1(data) : basicToneLmtOdtProcessV0(data);
}

int basicToneVigProcess(AlgoProcessData* data) {
    return v1() ? basicToneVigProcessV1(data) : basicToneVigProcessV0(data);
}

// Generation 0 has no LMT-only pass.
int basicToneLmtProcess(AlgoProcessData* data) { return v1() ? basicToneLmtProcessV1(data) : 0; }

int basicToneReleaseResource(AlgoProcessData*) {
    getBasicToneVersion();
    return 0;
}

int basicToneCancel(AlgoProcessData*) { return 0; }

}  // namespace android
