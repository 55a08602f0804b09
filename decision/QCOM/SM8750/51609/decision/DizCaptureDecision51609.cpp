// Project 51609's capture decision: its own rear-normal, front-normal, rear- and front-bokeh
// pipeline builders; modes 28 and 35 keep the generic rear-normal builder.
#include "DizCapDecision51609.h"
#include "DizCapDecisionScenes.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"

// Constructing this class is what makes the project's mode builders available. The registrations
// are function-local statics, so they run once, at the first construction, and later instances add
// nothing.
class DizCaptureDecision51609 : public DizCaptureDecision {
public:
    DizCaptureDecision51609() {
        constexpr int slot = kFeatureSlotCapDecisionMode;
        // Each register ties one builder class to one capture mode in the shared slot. A further
        // mode needs its own static here.
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51609>
            sCapDecisionModeDizCapDecisionRearNormal51609DIZ_CAPMODE_REAR_NORMAL(slot, android::DIZ_CAPMODE_REAR_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNormal51609>
            sCapDecisionModeDizCapDecisionFrontNormal51609DIZ_CAPMODE_FRONT_NORMAL(slot, android::DIZ_CAPMODE_FRONT_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearBokeh51609>
            sCapDecisionModeDizCapDecisionRearBokeh51609DIZ_CAPMODE_REAR_BOKEH(slot, android::DIZ_CAPMODE_REAR_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontBokeh51609>
            sCapDecisionModeDizCapDecisionFrontBokeh51609DIZ_CAPMODE_FRONT_BOKEH(slot, android::DIZ_CAPMODE_FRONT_BOKEH);
    }
};

DizCaptureDecision* objectCreator51609() {
    return dizCreateProjectDecision<DizCaptureDecision51609>("51609");
}

namespace {
// Initialised during static initialisation, so the project is known to the factory without an
// explicit call. The constant exists to make that call happen.
const bool gRegistered51609 = DizCaptureDecisionFactory::registerProject("51609", objectCreator51609);
}  // namespace
