#include "videoblurcapture/VimoVideoBlurCaptureInterface.h"

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kVersionKey = "com.tavro.diz.params.videoblur.capture.version";
constexpr const char* kFusionModel = "/odm/etc/camera/ixo/fusion_model_post";

int32_t gVideoBlurCaptureVersion = -1;

struct Ops {
    int (*registerFn)(AlgoProcessData*);
    int (*unregisterFn)(AlgoProcessData*);
    int (*processFn)(AlgoProcessData*);
    int (*getInfoFn)(AlgoInfoData*);
};

const Ops kOps[] = {
    {videoBlurCaptureRegisterV1, videoBlurCaptureUnregisterV1, videoBlurCaptureProcessV1, videoBlurCaptureGetInfoFuncV1},
    {videoBlurCaptureRegisterV2, videoBlurCaptureUnregisterV2, videoBlurCaptureProcessV2, videoBlurCaptureGetInfoFuncV2},
    {videoBlurCaptureRegisterV3, videoBlurCaptureUnregisterV3, videoBlurCaptureProcessV3, videoBlurCaptureGetInfoFuncV3},
    {videoBlurCaptureRegisterV4, videoBlurCaptureUnregisterV4, videoBlurCaptureProcessV4, videoBlurCaptureGetInfoFuncV4},
};

// Generations 2 to 4 by their number, every other value generation 1.
const Ops& ops() {
    const int32_t v = gVideoBlurCaptureVersion;
    return v >= 2 && v <= 4 ? kOps[v - 1] : kOps[0];
}

// A JSON value without elements names no version.
void chooseVersion() {
    if (glue::jsonFirstInt(kVersionKey, &gVideoBlurCaptureVersion)) {
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "gVideoBlurCaptureVersion: V%d", gVideoBlurCaptureVersion);
    }
    if (gVideoBlurCaptureVersion == -1) gVideoBlurCaptureVersion = glue::fileExists(kFusionModel) ? 2 : 1;
}

}  // namespace

int videoBlurCaptureRegister(AlgoProcessData* data) {
    chooseVersion();
    return ops().registerFn(data);
}

int videoBlurCaptureUnregister(AlgoProcessData* data) { return ops().unregisterFn(data); }
int videoBlurCaptureProcess(AlgoProcessData* data) { return ops().processFn(data); }
int videoBlurCaptureGetInfoFunc(AlgoInfoData* info) { return ops().getInfoFn(info); }

}  // namespace android
