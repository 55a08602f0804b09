#include "aidehazy/VimoAIDeHazyInterface.h"

#include "DIZAlgoBase.h"
#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"
#include "glue/DIZGlueObjects.h"

namespace android {

namespace {

constexpr const char* kArcLibrary = "/odm/lib64/libarcsoft_dehaze.so";
constexpr const char* kArcSymbol = "ARC_DEHAZE_GetVersion";
constexpr int kCapture = 0;
constexpr int kReference = 1;

VimoArcAIDeHaze* gAIDeHazy = nullptr;
VimoArcAIDeHaze* gRefAIDeHazy = nullptr;

int unregisterPath(VimoArcAIDeHaze*& object, AlgoProcessData* data) {
    if (object == nullptr) return 0;
    object->aiDeHazyUnregisterArc(data);  // its result is not passed on
    glue::deleteTracked(object, dizBaseName(__FILE__), __LINE__);
    return 0;
}

// A register while the path's object still exists releases that object first.
int registerPath(VimoArcAIDeHaze*& object, AlgoProcessData* data) {
    unregisterPath(object, data);
    object = glue::newTracked<VimoArcAIDeHaze>(dizBaseName(__FILE__), __LINE__);
    if (object == nullptr) {  // out of memory: -1, not a throw into the host
        DIZ_LOGE(ALGO_FACEBEAUTY, "dehaze object allocation failed");
        return -1;
    }
    return object->aiDeHazyRegisterArc(data);
}

// Register lines name the function "getVersion".
void getVersion() {
    if (DIZAlgoBase::isSupportAlgoAPI(kArcLibrary, kArcSymbol)) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "DIZ AIDehazyCap Arc");
    } else {
        DIZ_LOGI(ALGO_FACEBEAUTY, "DIZ AIDehazyCap Fenwix");
    }
}

}  // namespace

int aiDeHazyRegister(AlgoProcessData* data) { return registerPath(gAIDeHazy, data); }

int aiDeHazyRefRegister(AlgoProcessData* data) {
    getVersion();
    return registerPath(gRefAIDeHazy, data);
}

int aiDeHazyUnregister(AlgoProcessData* data) { return unregisterPath(gAIDeHazy, data); }
int aiDeHazyRefUnregister(AlgoProcessData* data) { return unregisterPath(gRefAIDeHazy, data); }

int aiDeHazyProcess(AlgoProcessData* data) {
    return gAIDeHazy != nullptr ? gAIDeHazy->aiDeHazyProcessArc(data, kCapture) : -1;
}

int aiDeHazyRefProcess(AlgoProcessData* data) {
    return gRefAIDeHazy != nullptr ? gRefAIDeHazy->aiDeHazyProcessArc(data, kReference) : -1;
}

// The wrapper has no estimate: the record is left as the host filled it.
int aiDeHazyGetInfo(AlgoInfoData*) { return gAIDeHazy != nullptr ? 0 : -1; }

int ipuArcDeHazyRegister(std::shared_ptr<DIZParamsHolder> holder) { return doIPUArcDeHazyRegister(holder); }
int ipuArcDeHazyUnregister(std::shared_ptr<DIZParamsHolder> holder) { return doIPUArcDeHazyUnregister(holder); }
int ipuArcDeHazyProcess(std::shared_ptr<DIZParamsHolder> holder) { return doIPUArcDeHazyProcess(holder); }

}  // namespace android
