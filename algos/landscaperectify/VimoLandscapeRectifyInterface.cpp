#include "landscaperectify/VimoLandscapeRectifyInterface.h"

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"
#include "glue/DIZGlueObjects.h"

namespace android {

namespace {

constexpr int kCapture = 0;
constexpr int kReference = 1;

VimoLandscapeRectify* gLandscapeRectify = nullptr;
VimoLandscapeRectify* gRefLandscapeRectify = nullptr;
int32_t g_LandscapeRectifyVersion = 1;

int unregisterPath(VimoLandscapeRectify*& object, AlgoProcessData* data) {
    if (object == nullptr) return 0;
    object->arcRectifyUnregister(data);  // its result is not passed on
    glue::deleteTracked(object, dizBaseName(__FILE__), __LINE__);
    return 0;
}

// A register while the path's object still exists releases that object first.
int registerPath(VimoLandscapeRectify*& object, AlgoProcessData* data) {
    g_LandscapeRectifyVersion = 1;
    unregisterPath(object, data);
    object = glue::newTracked<VimoLandscapeRectify>(dizBaseName(__FILE__), __LINE__);
    if (object == nullptr) {  // out of memory: -1, not a throw into the host
        DIZ_LOGE(ALGO_RECTIFY, "landscape rectify object allocation failed");
        return -1;
    }
    return object->arcRectifyRegister(data);
}

}  // namespace

int landscapeRectifyRegister(AlgoProcessData* data) { return registerPath(gLandscapeRectify, data); }
int landscapeRectifyRefRegister(AlgoProcessData* data) { return registerPath(gRefLandscapeRectify, data); }
int landscapeRectifyUnregister(AlgoProcessData* data) { return unregisterPath(gLandscapeRectify, data); }
int landscapeRectifyRefUnregister(AlgoProcessData* data) { return unregisterPath(gRefLandscapeRectify, data); }

int landscapeRectifyProcess(AlgoProcessData* data) {
    return gLandscapeRectify != nullptr ? gLandscapeRectify->arcRectifyProcess(data, kCapture) : 0;
}

int landscapeRectifyRefProcess(AlgoProcessData* data) {
    if (g_LandscapeRectifyVersion != 1 || gRefLandscapeRectify == nullptr) return 0;
    return gRefLandscapeRectify->arcRectifyProcess(data, kReference);
}

// The wrapper has no estimate: the record is left as the host filled it.
int landscapeRectifyGetInfo(AlgoInfoData*) { return 0; }

}  // namespace android
