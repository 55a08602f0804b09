// Project 51327's capture decision: its seven pipeline builders under nine capture modes, in
// place of the generic ones; mode 35 keeps the generic rear-normal builder.
#include "DizCapDecision51327.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"

class DizCaptureDecision51327 : public DizCaptureDecision {
public:
    DizCaptureDecision51327() {
        constexpr int slot = kFeatureSlotCapDecisionMode;
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51327>
            sCapDecisionModeDizCapDecisionRearNormal51327DIZ_CAPMODE_REAR_NORMAL(slot, android::DIZ_CAPMODE_REAR_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNormal51327>
            sCapDecisionModeDizCapDecisionFrontNormal51327DIZ_CAPMODE_FRONT_NORMAL(slot, android::DIZ_CAPMODE_FRONT_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearBokeh51327>
            sCapDecisionModeDizCapDecisionRearBokeh51327DIZ_CAPMODE_REAR_BOKEH(slot, android::DIZ_CAPMODE_REAR_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontBokeh51327>
            sCapDecisionModeDizCapDecisionFrontBokeh51327DIZ_CAPMODE_FRONT_BOKEH(slot, android::DIZ_CAPMODE_FRONT_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51327>
            sCapDecisionModeDizCapDecisionRearNormal51327DIZ_CAPMODE_AI_HIGH_PIXEL(slot, android::DIZ_CAPMODE_AI_HIGH_PIXEL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearMaster51327>
            sCapDecisionModeDizCapDecisionRearMaster51327DIZ_CAPMODE_MASTER(slot, android::DIZ_CAPMODE_MASTER);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearMaster51327>
            sCapDecisionModeDizCapDecisionRearMaster51327DIZ_CAPMODE_QPAN_PARALLEL(slot, android::DIZ_CAPMODE_QPAN_PARALLEL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNight51327>
            sCapDecisionModeDizCapDecisionRearNight51327DIZ_CAPMODE_REAR_NIGHT(slot, android::DIZ_CAPMODE_REAR_NIGHT);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNight51327>
            sCapDecisionModeDizCapDecisionFrontNight51327DIZ_CAPMODE_FRONT_NIGHT(slot, android::DIZ_CAPMODE_FRONT_NIGHT);
    }
};

namespace capdecision51327 {
// The trigger decision of this project has a creator of the same name at file scope. A plain new,
// entered in the memory trace as every decision the factory makes is (its owners take it out);
// a failed registration's exception goes on to the caller.
DizCaptureDecision* objectCreator51327() {
    return dizNewDecision<DizCaptureDecision51327>();
}
}  // namespace capdecision51327

namespace {
const bool gCaptureDecisionRegistered51327 =
    DizCaptureDecisionFactory::registerProject("51327", capdecision51327::objectCreator51327);
}  // namespace
