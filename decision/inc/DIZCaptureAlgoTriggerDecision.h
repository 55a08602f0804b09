// The trigger decision: creates the trigger mode of a capture by its main algorithm (factory
// slot 3), the class picked by device project.
#pragma once

#include <map>
#include <string>

#include "DIZCommon.h"
#include "DizProjectFactory.h"

class DIZCaptureAlgoTriggerMode;

class DIZCaptureAlgoTriggerDecision {
public:
    // Registers the default modes (once per process).
    DIZCaptureAlgoTriggerDecision();
    virtual ~DIZCaptureAlgoTriggerDecision();
    // A new mode of the class registered for type (entered in the memory trace), or null.
    virtual DIZCaptureAlgoTriggerMode* createCaptureAlgoTriggerMode(AlgoType type);
};

class DIZCaptureAlgoTriggerDecisionFactory : public DizProjectFactory<DIZCaptureAlgoTriggerDecision> {
public:
    // A new decision of the project in the host's table, else the default class (entered in the
    // memory trace); the caller owns it.
    static DIZCaptureAlgoTriggerDecision* createClient();

    static DecisionProjectTable sTriggerDecisionProjects;
};
