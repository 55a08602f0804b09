// Project 51406's capture decision, its rear-normal, front-normal and bokeh pipeline builders.
#include "DizCapDecisionBokehProject.h"
#include "DizCapDecisionFrontNormalProject.h"
#include "DizCapDecisionRearNormalProject.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"

namespace {
// Hands project 51406's settings to the shared pipeline builders and ties those builders to
// capture modes. Each builder class below only passes one of these constants to its base
// constructor; the capture decision's constructor then pairs builder types with modes, and the
// registration at the end files the creator under "51406". The flags are positional bools, so
// swapping two of them still compiles.
constexpr DizRearNormalProject kProject51406 = {"51406", true, false, false};
constexpr DizFrontNormalProject kFrontProject51406 = {"51406", false, false, false};
// Both the rear and the front bokeh builder take this one constant, so a change here reaches both.
constexpr DizBokehProject kBokehProject51406 = {"51406", DizBokehProjectKind::P51406};
}  // namespace

class DizCapDecisionRearBokeh51406 : public DizCapDecisionRearBokehProject {
public:
    DizCapDecisionRearBokeh51406() : DizCapDecisionRearBokehProject(kBokehProject51406) {}
};

class DizCapDecisionFrontBokeh51406 : public DizCapDecisionFrontBokehProject {
public:
    DizCapDecisionFrontBokeh51406() : DizCapDecisionFrontBokehProject(kBokehProject51406) {}
};

class DizCapDecisionRearNormal51406 : public DizCapDecisionRearNormalProject {
public:
    DizCapDecisionRearNormal51406() : DizCapDecisionRearNormalProject(kProject51406) {}
};

class DizCapDecisionFrontNormal51406 : public DizCapDecisionFrontNormalProject {
public:
    DizCapDecisionFrontNormal51406() : DizCapDecisionFrontNormalProject(kFrontProject51406) {}
};

class DizCaptureDecision51406 : public DizCaptureDecision {
public:
    DizCaptureDecision51406() {
        constexpr int slot = kFeatureSlotCapDecisionMode;
        // Function-local statics are constructed once, when this constructor first runs, so a
        // second decision object adds no further registrars. One rear-normal builder type serves
        // three modes: rear normal, street parallel and high picture size.
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51406>
            sCapDecisionModeDizCapDecisionRearNormal51406DIZ_CAPMODE_REAR_NORMAL(slot, android::DIZ_CAPMODE_REAR_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51406>
            sCapDecisionModeDizCapDecisionRearNormal51406DIZ_CAPMODE_STREET_PARALLEL(slot, android::DIZ_CAPMODE_STREET_PARALLEL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNormal51406>
            sCapDecisionModeDizCapDecisionFrontNormal51406DIZ_CAPMODE_FRONT_NORMAL(slot, android::DIZ_CAPMODE_FRONT_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearBokeh51406>
            sCapDecisionModeDizCapDecisionRearBokeh51406DIZ_CAPMODE_REAR_BOKEH(slot, android::DIZ_CAPMODE_REAR_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontBokeh51406>
            sCapDecisionModeDizCapDecisionFrontBokeh51406DIZ_CAPMODE_FRONT_BOKEH(slot, android::DIZ_CAPMODE_FRONT_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51406>
            sCapDecisionModeDizCapDecisionRearNormal51406DIZ_CAPMODE_HIGH_PIC_SIZE(slot, android::DIZ_CAPMODE_HIGH_PIC_SIZE);
    }
};

// Has external linkage, so the project number in the name keeps it from clashing with the other
// projects' creators at link time.
DizCaptureDecision* objectCreator51406() { return dizNewDecision<DizCaptureDecision51406>(); }

namespace {
// Initialising this constant is what makes the registerProject call, during static initialisation.
// The order between source files is not fixed, so another global's initialiser must not count on
// the project being registered.
const bool gRegistered51406 = DizCaptureDecisionFactory::registerProject("51406", objectCreator51406);
}  // namespace
