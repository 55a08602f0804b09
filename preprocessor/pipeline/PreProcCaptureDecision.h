// The process-wide capture decision of the pre-processing road, handed to the host by name.
#pragma once

#include "DIZExport.h"

class DizCaptureDecision;

class PreProcCaptureDecision {
public:
    // The one instance, created on the first call (thread-safe).
    static PreProcCaptureDecision& getInstance();

    // The held decision; null when the decision factory gave none.
    DizCaptureDecision* getCaptureDecision() const { return mCaptureDecision; }

    PreProcCaptureDecision(const PreProcCaptureDecision&) = delete;
    PreProcCaptureDecision& operator=(const PreProcCaptureDecision&) = delete;

private:
    PreProcCaptureDecision();
    ~PreProcCaptureDecision();

    DizCaptureDecision* mCaptureDecision = nullptr;  // owned
};

// The held decision of the process-wide instance (created on first use); not owned by the caller.
extern "C" DIZ_EXPORT DizCaptureDecision* getPreProcCaptureDecision();
