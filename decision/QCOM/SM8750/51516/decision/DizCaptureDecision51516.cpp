// Project 51516's capture decision and its rear-normal, front-normal, rear- and front-bokeh
// pipeline builders (53041's design, with its own rear-normal tables and removal blocks).
#include <iterator>

#include "DizCapDecisionScenes.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"

namespace {

// Pairs algorithms with the stage rows that belong to them, and gives the list to the rear-normal
// builder together with 51516's tables. The capture decision then registers that builder and three
// others by mode, and the factory entry at the end leads to the decision. The stage names are
// plain strings that have to match the tables exactly, including uneven spellings such as
// faceinfoinit beside faceInfoModule. Renaming a stage in a table therefore means renaming it here
// too.
const DizRemovalBlock kRearNormalBlocks[] = {
    {{DIZ_ALGO_FACEBEAUTY}, "remove facebeauty", {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}},
    {{DIZ_ALGO_FACEBASE_RETOUCH}, "remove facebaseretouch", {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}},
    {{DIZ_ALGO_FACE_RESTORE}, "remove facerestore",
     {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"}},
    {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE}, "remove faceinfo",
     {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}, true},
    {{DIZ_ALGO_PORTRAITREPAIR}, "remove portraitrepair", {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
    {{DIZ_ALGO_TEXT_ENHANCE}, "remove textenhance", {"teInit", "teProcess", "teUninit"}},
    {{DIZ_ALGO_AIMOON}, "remove aimoon", {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"}},
    {{DIZ_ALGO_RECTIFY}, "remove rectify", {"rectifyInit", "rectifyModule", "rectifyUninit"}},
};

// std::size takes the count from the array itself, 8 entries at present, so adding a block needs
// no second edit.
const DizRearNormalRules kRearNormal51516 = {"51516", dizscenes::rearNormal51516, kRearNormalBlocks,
                                             std::size(kRearNormalBlocks)};
// Uses 53041's bokeh tables directly, so a change to those tables changes this project's rear
// bokeh as well.
const DizRearBokehRules kRearBokeh51516 = {"51516", dizscenes::rearBokeh53041};

}  // namespace

class DizCapDecisionRearNormal51516 : public DizCapDecisionRearNormalScenes {
public:
    DizCapDecisionRearNormal51516() : DizCapDecisionRearNormalScenes(kRearNormal51516) {}
};

class DizCapDecisionFrontNormal51516 : public DizCapDecisionFrontNormalScenes {
public:
    DizCapDecisionFrontNormal51516() : DizCapDecisionFrontNormalScenes("51516") {}
};

class DizCapDecisionRearBokeh51516 : public DizCapDecisionRearBokehScenes {
public:
    DizCapDecisionRearBokeh51516() : DizCapDecisionRearBokehScenes(kRearBokeh51516) {}
};

class DizCapDecisionFrontBokeh51516 : public DizCapDecisionFrontBokehScenes {
public:
    DizCapDecisionFrontBokeh51516() : DizCapDecisionFrontBokehScenes("51516") {}
};

class DizCaptureDecision51516 : public DizCaptureDecision {
public:
    DizCaptureDecision51516() {
        constexpr int slot = kFeatureSlotCapDecisionMode;
        // Each registrar is built once, however many decision objects are created. The rear-normal
        // type is registered for two modes, rear normal and AI high pixel; street parallel and
        // high picture size, which 51406 and 51425 register, are not registered here.
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51516>
            sCapDecisionModeDizCapDecisionRearNormal51516DIZ_CAPMODE_REAR_NORMAL(slot, android::DIZ_CAPMODE_REAR_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNormal51516>
            sCapDecisionModeDizCapDecisionFrontNormal51516DIZ_CAPMODE_FRONT_NORMAL(slot, android::DIZ_CAPMODE_FRONT_NORMAL);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearBokeh51516>
            sCapDecisionModeDizCapDecisionRearBokeh51516DIZ_CAPMODE_REAR_BOKEH(slot, android::DIZ_CAPMODE_REAR_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontBokeh51516>
            sCapDecisionModeDizCapDecisionFrontBokeh51516DIZ_CAPMODE_FRONT_BOKEH(slot, android::DIZ_CAPMODE_FRONT_BOKEH);
        static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal51516>
            sCapDecisionModeDizCapDecisionRearNormal51516DIZ_CAPMODE_AI_HIGH_PIXEL(slot, android::DIZ_CAPMODE_AI_HIGH_PIXEL);
    }
};

// Creates a new decision object on each call through the helper; the first one also runs the
// static registrars in the constructor above.
DizCaptureDecision* objectCreator51516() {
    return dizCreateProjectDecision<DizCaptureDecision51516>("51516");
}

namespace {
// The call runs as a side effect of initialising this constant, before any code of this file is
// used through the factory. The key must equal the string given to the creator helper.
const bool gRegistered51516 = DizCaptureDecisionFactory::registerProject("51516", objectCreator51516);
}  // namespace
