#include "iceainr/VimoIceAinr.h"

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {

VimoIceAinr* gIceAinrObj = nullptr;

VimoIceAinr::~VimoIceAinr() { clearMask(); }

int VimoIceAinr::initAlgo(const char* path) {
    modelPath = path;
    return mInitStatus;
}

void VimoIceAinr::clearMask() {
    if (maskBuffer != nullptr) DIZMemTrace::Native::free(maskBuffer, dizBaseName(__FILE__), __LINE__);
    maskBuffer = nullptr;
    maskWidth = 0;
    maskHeight = 0;
}

int iceAinrInit() {
    VimoIceAinr* obj = gIceAinrObj;
    if (obj == nullptr || obj->initialised) return -1;
    const int status = obj->initAlgo(kIceAinrModelPath);
    if (status != 0) {
        delete obj;
        gIceAinrObj = nullptr;
        DIZ_LOGE(ALGO_ICE_AINR, "initAlgo failed: %d", status);
        return status;
    }
    obj->initialised = true;
    DIZ_LOGI(ALGO_ICE_AINR, "initAlgo success.");
    return 0;
}

}  // namespace android
