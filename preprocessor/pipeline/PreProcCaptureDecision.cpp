// The process-wide capture decision of the pre-processing road.
#include "PreProcCaptureDecision.h"

#include "DIZInterfaceLog.h"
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
        // The decision's destructor takes it out of the memory trace, as for the host's decisions.
        delete mCaptureDecision;
        mCaptureDecision = nullptr;
    }
}

DizCaptureDecision* getPreProcCaptureDecision() { return PreProcCaptureDecision::getInstance().getCaptureDecision(); }
