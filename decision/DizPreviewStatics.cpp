// Process-wide values of the preview decision.
#include "DizPreviewStatics.h"

#include "DizPreviewDecision.h"
#include "DizPreviewDecisionByCode.h"

DizPreviewStatics gDizPd;
DizTurboRawDecisionDebug sDizTurboRawDecisionDebug;

void resetDizPreviewStatics() {
    gDizPd = DizPreviewStatics{};
    sDizTurboRawDecisionDebug = DizTurboRawDecisionDebug{};
    for (auto& c : DizPreviewDecision::mAlgoFlagCnt) c.store(0);
    DizPreviewDecision::sBurstCaptureNums.store(0);
    DizPreviewDecision::sTotalBurstCaptureNums.store(0);
    DizPreviewDecision::sTurboRawBurstCaptureNums.store(0);
    DizPreviewDecision::sMFNRBurstCaptureNums.store(0);
    DizPreviewDecision::mCurAddMainImageIdx.store(-1);
    DizPreviewDecision::sLastThermalLevel.store(-1);
    DizPreviewDecision::sLastTime.store(0);
}
