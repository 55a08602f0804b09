// The staged units of a hybrid raw request, run through the glue's process-type dispatch.
#pragma once

#include <string>

#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "dizcommon/AlgoProcessData.h"
#include "hybridraw/VimoHybridRawInterface.h"

namespace hrtest {

inline int unit(android::AlgoProcessData* r, int type) {
    r->pParamsHolder->set<int>(gluetest::processTypeKey(), type);
    return android::hybridRawProcessAllItf(r);
}

// A parameter's text, "-" when absent.
inline std::string keyOr(android::DIZParamsHolder& p, const char* key) {
    return p.hasValue(key) ? p.getValue(key) : "-";
}

// The session's end: the release unit, the resources, a note when hardware buffers are left over the
// count the session began with.
inline void closeSession(gluetest::Session& s, size_t buffers) {
    unit(&s.request(), 77);
    android::hybridRawReleaseResource(&s.request());
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count != buffers) s.note("buffers left");
    android::hybridRawUnregisterItf(&s.request());
}

}  // namespace hrtest
