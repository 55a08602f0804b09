// The process-wide capture decision of the pre-processing road.
#include "PreProcCaptureDecision.h"

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DizCaptureDecision.h"

PreProcCaptureDecision& PreProcCaptureDecision::getInstance() {
    static PreProcCaptureDecision instance;
    return instance;
}

PreProcCaptureDecision::PreProcCaptureDecision() : mCaptureDecision(DizCaptureDecisionFactory::createClient()) {
    if (mCaptureDecision == nullptr) {
        DIZ_LOGE(LOGIC, "no capture decision created; the pre-processing decision stays empty");
    }
}

PreProcCaptureDecision::~PreProcCaptureDecision() {
    if (mCaptureDecision != nullptr) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mCaptureDecision, dizBaseName(__FILE__), __LINE__));
        delete mCaptureDecision;
        mCaptureDecision = nullptr;
    }
}

DizCaptureDecision* getPreProcCaptureDecision() { return PreProcCaptureDecision::getInstance().getCaptureDecision(); }
