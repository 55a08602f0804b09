/*
 * Forwards the basic tone calls to the generation 0 or generation 1 function of the same purpose,
 * chosen by one integer that they all share. Both registers and the resource release load it from
 * JSON, while process, info and unregister calls only test the stored value and so stay with the
 * last choice read. The chosen function's result goes back to the caller unchanged.
 */
#include "basictone/VimoBasicToneItf.h"

#include <cstdint>

#include "DIZJsonValue.h"

namespace android {

namespace {

constexpr const char* kVersionKey = "com.tavro.diz.basictone.version";

// 1 selects generation 1, every other value generation 0. Unregisters follow the last value
// read, also one a resource release read after the register.
int32_t gBasicToneVersion = -1;

void getBasicToneVersion() { gBasicToneVersion = DIZJsonParser::getJsonValue<int>(kVersionKey, 0); }

// Until the first read the value is -1, so a call made that early goes to generation 0.
bool v1() { return gBasicToneVersion == 1; }

}  // namespace

int basicToneRegister(AlgoProcessData* data) {
    // The read comes before v1(), or this register would still choose by the previous value.
    getBasicToneVersion();
    return v1() ? basicToneRegisterV1(data) : basicToneRegisterV0(data);
}

int basicToneUnregister(AlgoProcessData* data) {
    return v1() ? basicToneUnregisterV1(data) : basicToneUnregisterV0(data);
}

int basicToneProcess(AlgoProcessData* data) { return v1() ? basicToneProcessV1(data) : basicToneProcessV0(data); }

int basicToneGetInfoFunc(AlgoInfoData* info) {
    return v1() ? basicToneGetInfoFuncV1(info) : basicToneGetInfoFuncV0(info);
}

int basicToneRefRegister(AlgoProcessData* data) {
    getBasicToneVersion();
    return v1() ? basicToneRefRegisterV1(data) : basicToneRefRegisterV0(data);
}

int basicToneRefUnregister(AlgoProcessData* data) {
    return v1() ? basicToneRefUnregisterV1(data) : basicToneRefUnregisterV0(data);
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
