#include "faceinfo/VimoFaceInfoInterface.h"

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

int32_t g_faceInfoVersion = -1;

namespace android {

namespace {

constexpr const char* kSdkV0 = "/odm/lib64/libstface_fd_api.so";
constexpr const char* kSdkV1 = "/odm/lib64/libvega_common.so";

// The Vega generation only when the SenseTime SDK is missing and the Vega library is there.
int32_t getVersion() {
    const bool v0 = fileExists(kSdkV0);
    const bool v1 = fileExists(kSdkV1);
    if (!v0 && v1) {
        DIZ_LOGI(ALGO_FACEINFO, "DIZ VimoFaceInfo V1, fileExists v0: %d, v1: %d", 0, 1);
        return 1;
    }
    DIZ_LOGI(ALGO_FACEINFO, "DIZ VimoFaceInfo V0, fileExists v0: %d, v1: %d", v0 ? 1 : 0, v1 ? 1 : 0);
    return 0;
}

bool useV1() { return g_faceInfoVersion == 1; }

}  // namespace

bool fileExists(const char* path) { return glue::fileExists(path); }

int faceInfoRegister(AlgoProcessData* data) {
    g_faceInfoVersion = getVersion();
    return useV1() ? faceInfoRegisterV1(data) : faceInfoRegisterV0(data);
}

int faceInfoUnregister(AlgoProcessData* data) {
    return useV1() ? faceInfoUnregisterV1(data) : faceInfoUnregisterV0(data);
}

int faceInfoProcess(AlgoProcessData* data) { return useV1() ? faceInfoProcessV1(data) : faceInfoProcessV0(data); }

int faceInfoGetInfoFunc(AlgoInfoData* info) {
    return useV1() ? faceInfoGetInfoFuncV1(info) : faceInfoGetInfoFuncV0(info);
}

}  // namespace android
