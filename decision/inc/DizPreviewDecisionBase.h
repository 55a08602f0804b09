// The preview decision interface the host drives: created by createClient, init once, one
// handlerPreviewMetaArrived per preview frame on one host thread, the capture hooks around
// each capture on capture threads, destroyed through the virtual destructor. The order of the
// operations is fixed (the host calls them through the table).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZDecisionRecords.h"

namespace android {
struct AlgoProcessData;
class DIZParamsHolder;
}  // namespace android

class DizPreviewDecisionBase {
public:
    virtual ~DizPreviewDecisionBase() = default;  // 0, 1
    virtual void init(android::AlgoProcessData* data, android::DIZCapMode mode,
                      std::map<std::string, unsigned>& vendorTags) = 0;  // 2
    virtual int handlerPreviewMetaArrived(decisionResult_info_t& result, const void* metadata,
                                          android::decisionInput_info_t& input) = 0;  // 3
    virtual int onStartCapture(android::AlgoProcessData* data) = 0;                    // 4
    virtual int beforeCapture(android::DIZParamsHolder* params) = 0;                   // 5
    virtual int afterCapture(android::AlgoProcessData* data) = 0;                      // 6
    virtual int64_t beforeProcess(android::AlgoProcessData* data) = 0;                 // 7
    virtual int afterProcess(android::AlgoProcessData* data) = 0;                      // 8
    virtual void remapInputImages(android::AlgoProcessData* data) = 0;                 // 9
    virtual int updateAlgoRefs(android::DIZParamsHolder* params) = 0;                  // 10
    virtual bool isPreSendFrame2Algo(android::AlgoProcessData* data) = 0;              // 11
    virtual void freeAlgoTraversalMemory() = 0;                                        // 12
};
