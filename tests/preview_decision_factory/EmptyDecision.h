// A project decision that decides nothing: what the test creators and the sibling build.
#pragma once

#include "DizPreviewDecisionBase.h"

// Every override is an empty body or returns 0 or false, so an instance adds no behaviour to the
// base. Code only makes distinct types, whose typeid names tell a test which creator ran.
template <int Code>
class EmptyDecision : public DizPreviewDecisionBase {
public:
    void init(android::AlgoProcessData*, android::DIZCapMode, std::map<std::string, unsigned>&) override {}
    int handlerPreviewMetaArrived(decisionResult_info_t&, const void*, android::decisionInput_info_t&) override { return 0; }
    int onStartCapture(android::AlgoProcessData*) override { return 0; }
    int beforeCapture(android::DIZParamsHolder*) override { return 0; }
    int afterCapture(android::AlgoProcessData*) override { return 0; }
    int64_t beforeProcess(android::AlgoProcessData*) override { return 0; }
    int afterProcess(android::AlgoProcessData*) override { return 0; }
    void remapInputImages(android::AlgoProcessData*) override {}
    int updateAlgoRefs(android::DIZParamsHolder*) override { return 0; }
    bool isPreSendFrame2Algo(android::AlgoProcessData*) override { return false; }
    void freeAlgoTraversalMemory() override {}

    // The cast to the base comes before the conversion to void*, since the test casts that void*
    // back to DizPreviewDecisionBase*.
    static void* create() { return static_cast<DizPreviewDecisionBase*>(new EmptyDecision<Code>()); }
};
