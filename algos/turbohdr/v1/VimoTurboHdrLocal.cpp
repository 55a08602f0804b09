/*
 * Passes the first generation's settings and parsed parameters to the shared turbohdr helpers,
 * which do the actual work on the local-HDR record, the HAL metadata and the performance hint. The
 * hint functions form a pair: adding stores a handle in the request's params, and removing reads
 * that handle back, releases it and deletes the key. Both must see the same settings in between,
 * because the same gate decides whether each of them runs.
 */
#include "turbohdr/v1/VimoTurboHdrLocal.h"

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "turbohdr/TurboHdrDumps.h"
#include "turbohdr/TurboHdrLocalHdr.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v1/VimoTurboHdrPropRows.h"

namespace android {

namespace {

turbohdr::HintPairs pairs() {
    const turbohdr1::Settings& st = turbohdr1::state().settings;
    return {{st.rearVrms[0], st.rearVrms[1]}, {st.frontVrms[0], st.frontVrms[1]}};
}

}  // namespace

void fillLocalHDRData(AlgoProcessData* request, void* /*unused*/, DizBufferPlanes* mask) {
    const turbohdr::LocalHdrRules rules{!turbohdr1::state().settings.raw2raw, turbohdr::rearSelfMirror(request)};
    turbohdr::fillLocalHdr(request, mask, rules);
    // The dump comes after the fill and needs a record and a mask, so a request without either
    // writes no file.
    if (request != nullptr && request->pLocalHDRMeta != nullptr && mask != nullptr &&
        turbohdr1::debugProperty(turbohdr1::Prop::LocalHdrDebug) >= 1) {
        turbohdr::dumpLinearMask(*mask, "LocalHDR", turboHdrDumpName());
    }
}

void updateMetaInfo2HAL(AlgoProcessData* request, int baseIndex) {
    if (request == nullptr) return;
    const int base = request->baseFrameIndex;
    // With is2Dol set, two consecutive frames share one reference number: base 4 and base 5 both
    // give 2.
    const int32_t ref = gTurboHdrParam.is2Dol ? base / 2 : base;
    turbohdr::metaInfoToHal(request, request->frameNum - 1, baseIndex, ref, &gTurboHdrParam.isSunset);
}

void addThdrInnerVrms(AlgoProcessData* request) {
    if (!turbohdr::innerHintGate(request, pairs(), false)) return;
    const int64_t handle = turbohdr::applyInnerHint(request, pairs(), false);
    request->pParamsHolder->setValue("capture_request", std::to_string(handle));
}

void removeThdrInnerVrms(AlgoProcessData* request) {
    if (!turbohdr::innerHintGate(request, pairs(), false)) return;
    // A missing key yields -1 as the handle.
    turbohdr::releaseInnerHint(request, turbohdr::param<long long>(request, "capture_request", -1LL));
    request->pParamsHolder->removeValue("capture_request");
}

}  // namespace android
