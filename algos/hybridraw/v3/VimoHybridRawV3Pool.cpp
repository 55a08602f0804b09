// Hybrid raw, staged version: the pool of per-request hand-off records, their binding to a
// request and the release of the hand-off buffers they name (release unit and sweeps).
// Lock order: a request's destruction callback runs under the request's mutex and takes the
// pool's inside; nothing here takes a request's mutex under the pool's.
#include <cinttypes>
#include <cstring>
#include <unordered_map>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v3/HybridRawV3Bokeh.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;
namespace hybridraw3 {

namespace {

constexpr const char* kRecordKey = "hybridraw_global_object";

void freshRecord(HybridRawGlobalObject* record) {
    std::memset(record, 0, sizeof(*record));
    record->hybridrawProcessResult = 1;
}

std::mutex& stateLock() {
    static std::mutex lock;
    return lock;
}

template <class Record>
void deleteRecord(Record*& record) {
    if (record == nullptr) return;
    hybridraw::untrackObject(record, __FILE__, __LINE__);
    delete record;
    record = nullptr;
}

template <class Table>
void releaseNativeTable(Table*& info) {
    if (info == nullptr) return;
    DIZMemTrace::Native::free(info->table, __FILE__, __LINE__);
    info->table = nullptr;
    deleteRecord(info);
}

void releaseHardware(void*& buffer) {
    if (buffer == nullptr) return;
    DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
    buffer = nullptr;
}

}  // namespace

AlgoObjectManager<HybridRawGlobalObject>& pool() {
    // Never destroyed, not even at exit: a request released while the process ends still finds
    // it, and its records stay reachable.
    static auto* instance = new AlgoObjectManager<HybridRawGlobalObject>("HybridRaw", freshRecord);
    return *instance;
}

// Made at load, before any entry of the library can run.
AlgoObjectManager<HybridRawGlobalObject>* const gPoolAtLoad = &pool();

HybridRawRequestState& stateOf(HybridRawGlobalObject* record) {
    static std::unordered_map<const HybridRawGlobalObject*, HybridRawRequestState> states;
    std::lock_guard<std::mutex> lock(stateLock());
    return states[record];
}

HybridRawGlobalObject* recordOf(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return nullptr;
    const int64_t address =
        hybridraw::paramOf<long long>(*data->pParamsHolder, stageKey(StageKey::HybridrawGlobalObject));
    return reinterpret_cast<HybridRawGlobalObject*>(static_cast<uintptr_t>(address));
}

HybridRawGlobalObject* bindRecord(AlgoProcessData* data) {
    HybridRawGlobalObject* record = pool().allocate();
    if (record == nullptr) return nullptr;
    data->addReleaseCallback([](AlgoProcessData* request) {
        // A pass the request began and no stage one ended: late events must not find it.
        if (passState().current() == request) passState().end();
        HybridRawGlobalObject* own = recordOf(request);
        if (own == nullptr) return;
        DIZ_LOGE(LOGIC, "cache obj=%p", static_cast<void*>(own));
        // What raw align made for a request that never reached the post stage goes with it.
        stateOf(own).clear();
        pool().cache(own);
    });
    data->pParamsHolder->set<int64_t>(kRecordKey, static_cast<int64_t>(reinterpret_cast<uintptr_t>(record)));
    // A request without a release unit may have left its buffers in the record.
    releaseHandOff(record);
    freshRecord(record);
    stateOf(record).clear();
    return record;
}

void releaseHandOff(HybridRawGlobalObject* record) {
    if (record == nullptr) return;
    hybridrawReleaseRemapTableInfo(record->pDepthRemapTableInfo);
    releaseNativeTable(record->pMotionMask);
    releaseNativeTable(record->pBaseTag);
    deleteRecord(record->pBokehEv0ImgInfo);
    deleteRecord(record->pBokehNegEv12ImgInfo);
    deleteRecord(record->pBokehNegEv24ImgInfo);
    releaseHardware(record->pBokehNegEv12ImgPtr);
    releaseHardware(record->pBokehNegEv24ImgPtr);
    releaseNativeTable(record->pEv12FlowXInfo);
    releaseNativeTable(record->pEv12FlowYInfo);
    releaseNativeTable(record->pEv24FlowXInfo);
    releaseNativeTable(record->pEv24FlowYInfo);
    if (record->hrStageOneOutImageP010 != nullptr) {
        void* copy = imageBuffer(*record->hrStageOneOutImageP010);
        releaseHardware(copy);
        deleteRecord(record->hrStageOneOutImageP010);
    }
}

void releaseRequestHandOff(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    if (recordOf(data) != nullptr) {
        hybridRawReleaseBokehBuffer(data);
        return;
    }
    pool().forEach([data](HybridRawGlobalObject* record) {
        data->pParamsHolder->set<int64_t>(kRecordKey, static_cast<int64_t>(reinterpret_cast<uintptr_t>(record)));
        hybridRawReleaseBokehBuffer(data);
        data->pParamsHolder->removeValue(kRecordKey);
    });
}

}  // namespace hybridraw3

void hybridraw3::releaseOutputImages(HybridRawProcess_OutputParamsV3& out) {
    for (::Image** image : {&out.grayImage, &out.linearImage, &out.fusionImage, &out.spotLightImage,
                            &out.skinMaskForFaceInfo}) {
        hybridraw3::deleteRecord(*image);
    }
    // The library's warped-image records.
    for (void** info : {&out.bokehHandOff.warpNegEv12ImageInfo, &out.bokehHandOff.warpNegEv24ImageInfo}) {
        auto* warp = static_cast<WarpNegImageInfo*>(*info);
        hybridraw3::deleteRecord(warp);
        *info = nullptr;
    }
}

void HybridRawRequestState::releaseMetadata() {
    if (params == nullptr) return;
    for (HybridRawMetadata*& block : params->metaDatas) {
        DIZMemTrace::Native::free(block, __FILE__, __LINE__);
        block = nullptr;
    }
}

void HybridRawRequestState::releaseRecords() {
    releaseMetadata();
    if (out != nullptr) hybridraw3::releaseOutputImages(*out);
}

void HybridRawRequestState::releaseSideTables() {
    if (params == nullptr) return;
    for (RemapTableInfo** table : {&params->pFaceMask, &params->pSkyMask, &params->hairMask, &params->petMask,
                                   &params->skinMask, &params->ev12FusionWeight})
        hybridrawReleaseRemapTableInfo(*table);
}

void HybridRawRequestState::unlockSpotlight() {
    if (spotlightLocked != nullptr) camDizBufferUnlock(spotlightLocked, 0, stepinput::oneEmptyEntry());
    spotlightLocked = nullptr;
}

void HybridRawRequestState::clear() {
    rawAlignDone = stageOneDone = ipeDone = false;
    inputsLocked = false;
    unlockSpotlight();
    releaseSideTables();
    releaseRecords();
    params.reset();
    out.reset();
    std::memset(outputRect, 0, sizeof(outputRect));
    std::memset(baseCropRegion, 0, sizeof(baseCropRegion));
    std::memset(adjustedCropRegion, 0, sizeof(adjustedCropRegion));
    std::memset(cropRect, 0, sizeof(cropRect));
    std::memset(p010Size, 0, sizeof(p010Size));
}

int hybridRawReleaseBokehBuffer(AlgoProcessData* data) {
    hybridraw3::releaseHandOff(hybridraw3::recordOf(data));
    return 0;
}

}  // namespace android
