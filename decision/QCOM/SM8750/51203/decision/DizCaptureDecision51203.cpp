// Project 51203's capture decision, its rear-normal, front-normal and bokeh pipeline builders.
#include "DizCapDecisionBokehProject.h"
#include "DizCapDecisionFrontNormalProject.h"
#include "DizCapDecisionRearNormalProject.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"

namespace {
// Binds project 51203 to the shared capture builders and makes its decision available under the
// project code. The constants below configure thin subclasses whose constructors only pass them to
// the shared base classes. Creating the decision object registers those subclasses by capture
// mode, and a creator registered at load time makes that object. Being constexpr, the constants
// are ready before that load-time registration runs.
constexpr DizRearNormalProject kProject51203 = {"51203", false, true, true};
constexpr DizFrontNormalProject kFrontProject51203 = {"51203", true, true, false};
// Shared by the rear and the front bokeh builder, so a change here reaches both.
constexpr DizBokehProject kBokehProject51203 = {"51203", DizBokehProjectKind::P51203};
}  // namespace

class DizCapDecisionRearBokeh51203 : public DizCapDecisionRearBokehProject {
public:
    DizCapDecisionRearBokeh51203() : DizCapDecisionRearBokehProject(kBokehProject51203) {}
};

class DizCapDecisionFrontBokeh51203 : public DizCapDecisionFrontBokehProject {
public:
    DizCapDecisionFrontBokeh51203() : DizCapDecisionFrontBokehProject(kBokehProject51203) {}
};

class DizCapDecisionRearNormal51203 : public DizCapDecisionRearNormalProject {
public:
    DizCapDecisionRearNormal51203() : DizCapDecisionRearNormalProject(kProject51203) {}
};

class DizCapDecisionFrontNormal51203 : public DizCapDecisionFrontNormalProject {
public:
    DizCapDecisionFrontNormal51203() : DizCapDecisionFrontNormalProject(kFrontProject51203) {}
};

// Maps capture modes to builder types in one feature slot. The registrations are function-local
// statics, so they run once, at the first construction, and later instances add nothing.
class DizCaptureDecision51203 : public DizCaptureDecision {
public:
    DizCaptureDecision51203() {
        constexpr int slot = kFeatureSlotCapDecisionMode;
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51203>
            sCapDecisionModeDizCapDecisionRearNormal51203DIZ_CAPMODE_REAR_NORMAL(slot, android::DIZ_CAPMODE_REAR_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNormal51203>
            sCapDecisionModeDizCapDecisionFrontNormal51203DIZ_CAPMODE_FRONT_NORMAL(slot, android::DIZ_CAPMODE_FRONT_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearBokeh51203>
            sCapDecisionModeDizCapDecisionRearBokeh51203DIZ_CAPMODE_REAR_BOKEH(slot, android::DIZ_CAPMODE_REAR_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontBokeh51203>
            sCapDecisionModeDizCapDecisionFrontBokeh51203DIZ_CAPMODE_FRONT_BOKEH(slot, android::DIZ_CAPMODE_FRONT_BOKEH);
        // The rear-normal builder is registered a second time, so high-pixel captures use the same
        // class and the same project constant as ordinary rear ones.
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51203>
            sCapDecisionModeDizCapDecisionRearNormal51203DIZ_CAPMODE_AI_HIGH_PIXEL(slot, android::DIZ_CAPMODE_AI_HIGH_PIXEL);
    }
};

DizCaptureDecision* objectCreator51203() { return dizNewDecision<DizCaptureDecision51203>(); }

namespace {
// The variable exists for its initializer, which registers the creator while static objects are
// being set up.
const bool gRegistered51203 = DizCaptureDecisionFactory::registerProject("51203", objectCreator51203);
}  // namespace
