// Project 53041's capture decision and its rear-normal, front-normal, rear- and front-bokeh
// pipeline builders.
#include <iterator>

#include "DizCapDecisionScenes.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"

// Describes project 53041 as data and registers its builders. The blocks tie algorithm ids to the
// names of the pipeline stages that belong to them, so the names must match the scene tables
// letter for letter, for example "faceinfoinit" but "faceInfoModule". The rules records join the
// project code, the table functions and these blocks, and the thin builder classes pass them to
// the shared scene bases. The factory creates the decision object through objectCreator53041, and
// its constructor enters the builders per capture mode.
const DizRemovalBlock kRearNormalBlocks53041[8] = {
    {{DIZ_ALGO_PF_V1}, "remove pf_v1", {"pfV1Init", "pfV1Process", "pfV1Uninit"}},
    {{DIZ_ALGO_FACEBEAUTY}, "remove facebeauty", {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}},
    {{DIZ_ALGO_FACEBASE_RETOUCH}, "remove facebaseretouch", {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}},
    {{DIZ_ALGO_FACE_RESTORE}, "remove facerestore",
     {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"}},
    {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE}, "remove faceinfo",
     {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}, true},
    {{DIZ_ALGO_PORTRAITREPAIR}, "remove portraitrepair", {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
    {{DIZ_ALGO_TEXT_ENHANCE}, "remove textenhance", {"teInit", "teProcess", "teUninit"}},
    {{DIZ_ALGO_AIMOON}, "remove aimoon", {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"}},
};

namespace {
// The table function is named, not called, so the stage tables are not built during static
// initialisation. The count is the declared array bound of 8: a ninth block does not compile until
// the bound is raised, and a dropped one leaves an empty entry that is still counted.
const DizRearNormalRules kRearNormal53041 = {"53041", dizscenes::rearNormal53041, kRearNormalBlocks53041,
                                             std::size(kRearNormalBlocks53041)};
// Unlike the rear-normal rules, this record carries no removal blocks.
const DizRearBokehRules kRearBokeh53041 = {"53041", dizscenes::rearBokeh53041};
}  // namespace

class DizCapDecisionRearNormal53041 : public DizCapDecisionRearNormalScenes {
public:
    DizCapDecisionRearNormal53041() : DizCapDecisionRearNormalScenes(kRearNormal53041) {}
};

class DizCapDecisionFrontNormal53041 : public DizCapDecisionFrontNormalScenes {
public:
    // The front builders take only the project code, so no table function is chosen for them here.
    DizCapDecisionFrontNormal53041() : DizCapDecisionFrontNormalScenes("53041") {}
};

class DizCapDecisionRearBokeh53041 : public DizCapDecisionRearBokehScenes {
public:
    DizCapDecisionRearBokeh53041() : DizCapDecisionRearBokehScenes(kRearBokeh53041) {}
};

class DizCapDecisionFrontBokeh53041 : public DizCapDecisionFrontBokehScenes {
public:
    DizCapDecisionFrontBokeh53041() : DizCapDecisionFrontBokehScenes("53041") {}
};

class DizCaptureDecision53041 : public DizCaptureDecision {
public:
    // Five modes are registered, on the first construction only, since the registrars are static
    // locals. Rear normal appears twice, the second time for high pixel, and no night mode is
    // entered.
    DizCaptureDecision53041() {
        constexpr int slot = kFeatureSlotCapDecisionMode;
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal53041>
            sCapDecisionModeDizCapDecisionRearNormal53041DIZ_CAPMODE_REAR_NORMAL(slot, android::DIZ_CAPMODE_REAR_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNormal53041>
            sCapDecisionModeDizCapDecisionFrontNormal53041DIZ_CAPMODE_FRONT_NORMAL(slot, android::DIZ_CAPMODE_FRONT_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearBokeh53041>
            sCapDecisionModeDizCapDecisionRearBokeh53041DIZ_CAPMODE_REAR_BOKEH(slot, android::DIZ_CAPMODE_REAR_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontBokeh53041>
            sCapDecisionModeDizCapDecisionFrontBokeh53041DIZ_CAPMODE_FRONT_BOKEH(slot, android::DIZ_CAPMODE_FRONT_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal53041>
            sCapDecisionModeDizCapDecisionRearNormal53041DIZ_CAPMODE_AI_HIGH_PIXEL(slot, android::DIZ_CAPMODE_AI_HIGH_PIXEL);
    }
};

DizCaptureDecision* objectCreator53041() {
    return dizCreateProjectDecision<DizCaptureDecision53041>("53041");
}

namespace {
// Initialising this constant is what makes the project known to the factory; the value is not read
// here.
const bool gRegistered53041 = DizCaptureDecisionFactory::registerProject("53041", objectCreator53041);
}  // namespace
