#include "hdr/VimoHdrInterface.h"

#include "DIZAlgoBase.h"
#include "DIZInterfaceLog.h"

int32_t gHdrVersion = -1;
int32_t gllHdrVersion = -1;
int32_t gPreHDRCapMode = -1;
int32_t gPreLLHDRCapMode = -1;

namespace android {

namespace {

constexpr const char* kHdrV4Library = "/odm/lib64/libarcsoft_hdr_denoise_api_v4.so";
constexpr const char* kHdrV4Symbol = "hdrApiGetHDRVersion";
constexpr int32_t kFrontCameraId = 1;
constexpr int32_t kV2 = 1;

struct Ops {
    int (*registerFn)(AlgoProcessData*);
    int (*unregisterFn)(AlgoProcessData*);
    int (*processFn)(AlgoProcessData*);
    int (*getInfoFn)(AlgoInfoData*);
};

// One of the two families: its statics and its two implementations.
struct Family {
    const char* name;
    int32_t& version;
    int32_t& capMode;
    Ops v1;
    Ops v2;

    const Ops& ops(int32_t v) const { return v == kV2 ? v2 : v1; }
};

Family gHdr{"hdr", gHdrVersion, gPreHDRCapMode,
            {hdrRegister_v1, hdrUnregister_v1, hdrProcess_v1, hdrGetInfoFunc_v1},
            {hdrRegister_v2, hdrUnregister_v2, hdrProcess_v2, hdrGetInfoFunc_v2}};
Family gLlHdr{"llhdr", gllHdrVersion, gPreLLHDRCapMode,
              {llhdrRegister_v1, llhdrUnregister_v1, llhdrProcess_v1, llhdrGetInfoFunc_v1},
              {llhdrRegister_v2, llhdrUnregister_v2, llhdrProcess_v2, llhdrGetInfoFunc_v2}};

// Camera 1 always uses v1; elsewhere v2 when the version-4 library exports its version query.
int32_t chooseVersion(const AlgoProcessData& data) {
    if (data.cameraId == kFrontCameraId) return 0;
    return DIZAlgoBase::isSupportAlgoAPI(kHdrV4Library, kHdrV4Symbol) ? kV2 : 0;
}

// A null request is refused: the choice reads its camera id and capture mode.
int registerFamily(Family& f, AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HDR, "%sRegister: no request", f.name);
        return -1;
    }
    f.version = chooseVersion(*data);
    f.capMode = data->capMode;
    return f.ops(f.version).registerFn(data);
}

// A capture in a new mode may switch the implementation before it is processed: the stored
// version is unregistered and the new one registered (its status is not used).
int processFamily(Family& f, AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HDR, "%sProcess: no request", f.name);
        return -1;
    }
    if (data->capMode != f.capMode) {
        f.capMode = data->capMode;
        if (chooseVersion(*data) != f.version) {
            f.ops(f.version).unregisterFn(data);
            registerFamily(f, data);
        }
    }
    return f.ops(f.version).processFn(data);
}

}  // namespace

int hdrRegister(AlgoProcessData* data) { return registerFamily(gHdr, data); }
int hdrUnregister(AlgoProcessData* data) { return gHdr.ops(gHdr.version).unregisterFn(data); }
int hdrProcess(AlgoProcessData* data) { return processFamily(gHdr, data); }
int hdrGetInfoFunc(AlgoInfoData* info) { return gHdr.ops(gHdr.version).getInfoFn(info); }

int llhdrRegister(AlgoProcessData* data) { return registerFamily(gLlHdr, data); }
int llhdrUnregister(AlgoProcessData* data) { return gLlHdr.ops(gLlHdr.version).unregisterFn(data); }
int llhdrProcess(AlgoProcessData* data) { return processFamily(gLlHdr, data); }
int llhdrGetInfoFunc(AlgoInfoData* info) { return gLlHdr.ops(gLlHdr.version).getInfoFn(info); }

}  // namespace android
