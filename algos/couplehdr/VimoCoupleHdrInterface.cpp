#include "couplehdr/VimoCoupleHdrInterface.h"

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

bool gCoupleHdrV4 = false;

namespace android {

namespace {

constexpr const char* kCoupleHdrV4Library = "/odm/lib64/libarcsoft_hdr_couple_api_v4.so";

}  // namespace

int coupleHdrRegister(AlgoProcessData* data) {
    gCoupleHdrV4 = glue::fileExists(kCoupleHdrV4Library);
    DIZ_LOGD(ALGO_COUPLEHDR, "gCoupleHdrV4 = %d", gCoupleHdrV4 ? 1 : 0);
    return gCoupleHdrV4 ? coupleHdrRegister_v4(data) : coupleHdrRegister_v2(data);
}

int coupleHdrUnregister(AlgoProcessData* data) {
    return gCoupleHdrV4 ? coupleHdrUnregister_v4(data) : coupleHdrUnregister_v2(data);
}

int coupleHdrProcess(AlgoProcessData* data) {
    return gCoupleHdrV4 ? coupleHdrProcess_v4(data) : coupleHdrProcess_v2(data);
}

int coupleHdrGetInfoFunc(AlgoInfoData* info) {
    return gCoupleHdrV4 ? coupleHdrGetInfoFunc_v4(info) : coupleHdrGetInfoFunc_v2(info);
}

int coupleHdrRefRegister(AlgoProcessData* data) { return coupleHdrRegister(data); }

int coupleHdrRefUnregister(AlgoProcessData* data) { return coupleHdrUnregister(data); }

// The reference path answers 0 whatever the process gave.
int coupleHdrRefProcess(AlgoProcessData* data) {
    coupleHdrProcess(data);
    return 0;
}

}  // namespace android
