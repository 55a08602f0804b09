// The front-normal and front-bokeh scene tables of projects 53041, 51425 and 51516: those of
// 51203, with a face-restore pre-process that waits only for the capture in the turbo-HDR scenes.
#include "DizBokehTables.h"
#include "DizFrontTables.h"
#include "DizSceneTables.h"

namespace dizscenes {

using namespace dizstage;

namespace {

constexpr const char* E = "endCaptureParallelProc";

// One list per base table (a list is applied to the first base it is given).
const RowEdit kFrontNormalTurboEdits[] = {
    {kSet, nullptr, {"facerestorePreProcess", 0, {{1070, kPre}}, {"facerestoreInit", E}}},
};
const RowEdit kFrontBokehTurboEdits[] = {
    {kSet, nullptr, {"facerestorePreProcess", 0, {{1070, kPre}}, {"facerestoreInit", E}}},
};

}  // namespace

const FrontNormalTables& frontNormal() {
    using dizfront::FrontScene;
    auto base = [](FrontScene s) { return dizfront::frontNormalTable(s, false); };
    static const FrontNormalTables t = {
        base(FrontScene::MergeHdr),
        base(FrontScene::MergeHdrFaces),
        base(FrontScene::SuperNight),
        base(FrontScene::Mfnr),
        editedTable<kFrontNormalTurboEdits>(base(FrontScene::TurboHdr)),
        base(FrontScene::Single),
    };
    return t;
}

const FrontBokehTables& frontBokeh() {
    using dizbokeh::BokehScene;
    static const FrontBokehTables t = {
        dizbokeh::frontBokehTable(BokehScene::BokehHdr),
        editedTable<kFrontBokehTurboEdits>(dizbokeh::frontBokehTable(BokehScene::TurboHdr)),
        dizbokeh::frontBokehTable(BokehScene::Mfnr),
        dizbokeh::frontBokehTable(BokehScene::Default),
    };
    return t;
}

}  // namespace dizscenes
