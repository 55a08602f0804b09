/*
 * Passes each host call on to the trigger manager, which is looked up anew every time; if there is
 * none, the failure is logged and the call has no other effect. Construction is the one step that
 * changes something itself: it installs a decision client in the manager and frees the one it
 * replaces. The first getInstance call triggers that construction, and the exported C function
 * leads to the same object.
 */
#include "DIZCaptureAlgoTriggerInterface.h"

#include <new>

#include "DIZInterfaceLog.h"
#include "DIZCaptureAlgoTriggerDecision.h"
#include "DIZCaptureAlgoTriggerMgr.h"
#include "DIZMemTrace.h"

namespace {

// Logs the missing manager here, so the callers only need to test for null.
DIZCaptureAlgoTriggerMgr* manager() {
    DIZCaptureAlgoTriggerMgr* mgr = DIZCaptureAlgoTriggerMgr::getInstance();
    if (mgr == nullptr) DIZ_LOGE(LOGIC, "capture trigger manager is null");
    return mgr;
}

}  // namespace

DIZCaptureAlgoTriggerInterface::DIZCaptureAlgoTriggerInterface() {
    // Both pointers are fetched before either is tested, so a missing manager and a missing client
    // each get their own log line.
    DIZCaptureAlgoTriggerMgr* mgr = manager();
    DIZCaptureAlgoTriggerDecision* client = DIZCaptureAlgoTriggerDecisionFactory::createClient();
    if (client == nullptr) DIZ_LOGE(LOGIC, "capture trigger decision client is null");
    if (mgr == nullptr) return;
    DIZCaptureAlgoTriggerDecision* previous = mgr->mCaptureAlgoTriggerDecision;
    // The field is switched before the old client is deleted, so it does not point to a freed
    // object in between. A null client is stored as well.
    mgr->mCaptureAlgoTriggerDecision = client;
    // If the factory hands back the client already installed, deleting it would leave the manager
    // with a dangling pointer.
    if (previous != nullptr && previous != client) {
        // The tracking entry goes first, while the address still belongs to this object; once
        // freed, the allocator may give it out again.
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(previous, dizBaseName(__FILE__), __LINE__));
        delete previous;
    }
}

DIZCaptureAlgoTriggerInterface::~DIZCaptureAlgoTriggerInterface() = default;

DIZCaptureAlgoTriggerInterface* DIZCaptureAlgoTriggerInterface::getInstance() {
    // Static storage, built once under the guard of the local static, never destroyed.
    alignas(DIZCaptureAlgoTriggerInterface) static unsigned char storage[sizeof(DIZCaptureAlgoTriggerInterface)];
    // Placement new needs the alignas above, because a plain char array may start at any address.
    static DIZCaptureAlgoTriggerInterface* const instance = new (storage) DIZCaptureAlgoTriggerInterface();
    return instance;
}

extern "C" DIZCaptureAlgoTriggerInterface* getAlgoTriggerInstance() {
    DIZ_LOGI(LOGIC, "get getAlgoTriggerInstance");
    return DIZCaptureAlgoTriggerInterface::getInstance();
}

void DIZCaptureAlgoTriggerInterface::addExecuteJob(android::AlgoProcessData* request) {
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->addExecuteJob(request);
}

void DIZCaptureAlgoTriggerInterface::removeExecuteJob(android::AlgoProcessData* request) {
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->removeExecuteJob(request);
}

void DIZCaptureAlgoTriggerInterface::updateExecuteJob(int64_t identity, const std::vector<params_key_value_t>& list) {
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->updateExecuteJob(identity, list);
}

void DIZCaptureAlgoTriggerInterface::addReadyJob(const std::vector<params_key_value_t>& list,
                                                 const std::vector<AlgoType>& algoTypes) {
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->addReadyJob(list, algoTypes);
}

void DIZCaptureAlgoTriggerInterface::removeReadyJob(int64_t seqId) {
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->removeReadyJob(seqId);
}

void DIZCaptureAlgoTriggerInterface::clearReadyJob() {
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->clearReadyJob();
}

void DIZCaptureAlgoTriggerInterface::setDeferJobRunningStatusCallback(android::IAPSDeferJobStatusCallback* callback,
                                                                      DIZDeferJobStatusFunc statusFunc) {
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->setDeferJobRunningStatusCallback(callback, statusFunc);
}

void DIZCaptureAlgoTriggerInterface::subAlgoProcessBegin(android::pipeline::ProcPipeline* pipeline, int index,
                                                         android::AlgoProcessData* request) {
    // No lock is taken in this layer, so a call that blocks here does not keep other threads out
    // of the remaining operations.
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->subAlgoProcessBegin(pipeline, index, request);
}

void DIZCaptureAlgoTriggerInterface::subAlgoProcessEnd(android::pipeline::ProcPipeline* pipeline, int index,
                                                       android::AlgoProcessData* request) {
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->subAlgoProcessEnd(pipeline, index, request);
}

void DIZCaptureAlgoTriggerInterface::getAllPipelineNodes(android::AlgoCaptureProcessDataInfo* info) {
    // Without a manager, info is left as the caller passed it, and no return value tells the
    // caller so.
    if (DIZCaptureAlgoTriggerMgr* mgr = manager()) mgr->getAllPipelineNodes(info);
}
