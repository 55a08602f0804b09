// Project 51425's capture decision and its rear-normal (also street and high-picture-size),
// front-normal, rear- and front-bokeh pipeline builders (53041's design with 51425's tables).
#include <iterator>

#include "DizCapDecisionScenes.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"

namespace {
// Joins 51425's own rear-normal tables with 53041's removal blocks and registers the resulting
// builders by capture mode. The table function is passed uncalled, so no table is built while the
// globals are being initialised. The front builders need no rules object and pass just the project
// string to their bases.
const DizRearNormalRules kRearNormal51425 = {"51425", dizscenes::rearNormal51425, kRearNormalBlocks53041,
                                             std::size(kRearNormalBlocks53041)};
// Has no removal blocks of its own to pass, unlike the rear-normal rules; the scene tables are the
// only project-specific part.
const DizRearBokehRules kRearBokeh51425 = {"51425", dizscenes::rearBokeh51425};
}  // namespace

class DizCapDecisionRearNormal51425 : public DizCapDecisionRearNormalScenes {
public:
    DizCapDecisionRearNormal51425() : DizCapDecisionRearNormalScenes(kRearNormal51425) {}
};

class DizCapDecisionFrontNormal51425 : public DizCapDecisionFrontNormalScenes {
public:
    DizCapDecisionFrontNormal51425() : DizCapDecisionFrontNormalScenes("51425") {}
};

class DizCapDecisionRearBokeh51425 : public DizCapDecisionRearBokehScenes {
public:
    DizCapDecisionRearBokeh51425() : DizCapDecisionRearBokehScenes(kRearBokeh51425) {}
};

class DizCapDecisionFrontBokeh51425 : public DizCapDecisionFrontBokehScenes {
public:
    DizCapDecisionFrontBokeh51425() : DizCapDecisionFrontBokehScenes("51425") {}
};

class DizCaptureDecision51425 : public DizCaptureDecision {
public:
    DizCaptureDecision51425() {
        constexpr int slot = kFeatureSlotCapDecisionMode;
        // These registrars are static, so they are built on the first construction only and
        // outlive the decision object. Street parallel and high picture size reuse the rear-normal
        // type, so an edit to the rear-normal tables affects all three modes.
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51425>
            sCapDecisionModeDizCapDecisionRearNormal51425DIZ_CAPMODE_REAR_NORMAL(slot, android::DIZ_CAPMODE_REAR_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51425>
            sCapDecisionModeDizCapDecisionRearNormal51425DIZ_CAPMODE_STREET_PARALLEL(slot, android::DIZ_CAPMODE_STREET_PARALLEL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNormal51425>
            sCapDecisionModeDizCapDecisionFrontNormal51425DIZ_CAPMODE_FRONT_NORMAL(slot, android::DIZ_CAPMODE_FRONT_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearBokeh51425>
            sCapDecisionModeDizCapDecisionRearBokeh51425DIZ_CAPMODE_REAR_BOKEH(slot, android::DIZ_CAPMODE_REAR_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontBokeh51425>
            sCapDecisionModeDizCapDecisionFrontBokeh51425DIZ_CAPMODE_FRONT_BOKEH(slot, android::DIZ_CAPMODE_FRONT_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51425>
            sCapDecisionModeDizCapDecisionRearNormal51425DIZ_CAPMODE_HIGH_PIC_SIZE(slot, android::DIZ_CAPMODE_HIGH_PIC_SIZE);
    }
};

// Passes the project string as well as the type; it has to stay the same as the key used in the
// registration below.
DizCaptureDecision* objectCreator51425() {
    return dizCreateProjectDecision<DizCaptureDecision51425>("51425");
}

namespace {
// Stands after the rules objects on purpose of order: within one source file globals are
// initialised from top to bottom, so the rules are ready before the creator can be reached through
// the factory.
const bool gRegistered51425 = DizCaptureDecisionFactory::registerProject("51425", objectCreator51425);
}  // namespace
