// Project 52813's capture decision: its rear-normal, front-normal, bokeh and night pipeline builders.
#include "DizCapDecisionBokehProject.h"
#include "DizCapDecisionFrontNormalProject.h"
#include "DizCapDecisionNight52813.h"
#include "DizCapDecisionRearNormalProject.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"

namespace {
// Connects the project code 52813 to the builders that lay out its capture pipelines. During
// static initialisation the factory receives objectCreator52813; calling that function builds
// DizCaptureDecision52813, whose constructor registers a builder class for each of seven capture
// modes. The normal and bokeh builders add no behaviour and just hand a project record to a shared
// base, while the night builders bring their own updatePipelines. The flags in the records are
// positional, so their order must follow the field order of the record type.
constexpr DizRearNormalProject kRearProject52813 = {"52813", false, true, false, true};
constexpr DizFrontNormalProject kFrontProject52813 = {"52813", true, false, true};
// The rear and front bokeh builders share this one record, so a change here reaches both modes.
constexpr DizBokehProject kBokehProject52813 = {"52813", DizBokehProjectKind::P52813};
}  // namespace

class DizCapDecisionRearBokeh52813 : public DizCapDecisionRearBokehProject {
public:
    DizCapDecisionRearBokeh52813() : DizCapDecisionRearBokehProject(kBokehProject52813) {}
};

class DizCapDecisionFrontBokeh52813 : public DizCapDecisionFrontBokehProject {
public:
    DizCapDecisionFrontBokeh52813() : DizCapDecisionFrontBokehProject(kBokehProject52813) {}
};

class DizCapDecisionRearNormal52813 : public DizCapDecisionRearNormalProject {
public:
    DizCapDecisionRearNormal52813() : DizCapDecisionRearNormalProject(kRearProject52813) {}
};

class DizCapDecisionFrontNormal52813 : public DizCapDecisionFrontNormalProject {
public:
    DizCapDecisionFrontNormal52813() : DizCapDecisionFrontNormalProject(kFrontProject52813) {}
};

class DizCaptureDecision52813 : public DizCaptureDecision {
public:
    // The registrars are function-local statics: they are built when the first decision object is
    // constructed, and constructing another does not register the modes again.
    DizCaptureDecision52813() {
        constexpr int slot = kFeatureSlotCapDecisionMode;
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal52813>
            sCapDecisionModeDizCapDecisionRearNormal52813DIZ_CAPMODE_REAR_NORMAL(slot, android::DIZ_CAPMODE_REAR_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNormal52813>
            sCapDecisionModeDizCapDecisionFrontNormal52813DIZ_CAPMODE_FRONT_NORMAL(slot, android::DIZ_CAPMODE_FRONT_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearBokeh52813>
            sCapDecisionModeDizCapDecisionRearBokeh52813DIZ_CAPMODE_REAR_BOKEH(slot, android::DIZ_CAPMODE_REAR_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontBokeh52813>
            sCapDecisionModeDizCapDecisionFrontBokeh52813DIZ_CAPMODE_FRONT_BOKEH(slot, android::DIZ_CAPMODE_FRONT_BOKEH);
        // High pixel runs the rear-normal builder; it needs its own static because each registrar
        // is given a single mode.
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal52813>
            sCapDecisionModeDizCapDecisionRearNormal52813DIZ_CAPMODE_AI_HIGH_PIXEL(slot, android::DIZ_CAPMODE_AI_HIGH_PIXEL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNight52813>
            sCapDecisionModeDizCapDecisionRearNight52813DIZ_CAPMODE_REAR_NIGHT(slot, android::DIZ_CAPMODE_REAR_NIGHT);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNight52813>
            sCapDecisionModeDizCapDecisionFrontNight52813DIZ_CAPMODE_FRONT_NIGHT(slot, android::DIZ_CAPMODE_FRONT_NIGHT);
    }
};

DizCaptureDecision* objectCreator52813() { return dizNewDecision<DizCaptureDecision52813>(); }

namespace {
// The bool exists for its initialiser, which performs the registration while statics are set up.
const bool gRegistered52813 = DizCaptureDecisionFactory::registerProject("52813", objectCreator52813);
}  // namespace
