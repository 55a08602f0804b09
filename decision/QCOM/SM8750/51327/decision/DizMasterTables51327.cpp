// Project 51327's master-mode scene tables; the hybrid raw single-channel table is built on
// first use as edits of the Ultra HDR one.
#include "DizMasterTables51327.h"

namespace diz51327 {

using namespace dizstage;

namespace {

// Chooses the stage list for a master-mode scene and the groups appended to it. The image source,
// basic tone, rectify and cfr form the common chain, and each scene varies the source and the form
// of basic tone. Ultra HDR scenes run two limit passes and leave basic tone initialised for the
// vignette group, which performs the vignette pass and then the uninit; the single-channel scenes
// uninit it themselves. The HDR transform group waits for the vignette pass, so it relies on that
// group being present.
constexpr const char* kMasterEnd = "endCaptureParallelProc";

// Builds a step whose last field is false; processType falls back to 0. That default matters for
// basic tone: masterStep(1080, kProc) is the plain pass with 0, while the Ultra HDR stages pass
// 63, 61 and 62 to the same module.
constexpr StepSpec masterStep(int sub, int8_t func, int16_t processType = 0) {
    // The explicit cast lets an int go into the int16_t field inside braces, where an implicit
    // narrowing would not compile.
    return {static_cast<int16_t>(sub), func, processType, false};
}

// Hybrid raw with Ultra HDR (22 stages); basic tone runs its two limit passes.
const StageSpec kMasterHybridRawUhdr[] = {
    {"hybridrawinit", 1, {masterStep(1072, kInit)}, {}},
    {"unpack", 0, {masterStep(1085, kProc)}, {kMasterEnd, "hybridrawProcStageOnePreProcess"}},
    {"hybridrawProcStageOneInit", 0, {masterStep(1072, kProc, 76)}, {"hybridrawinit"}},
    {"hybridrawProcStageOnePreProcess", 0, {masterStep(1072, kProc, 86)}, {"hybridrawProcStageOneInit", kMasterEnd}},
    {"hybridrawProcStageOneRawAlign", 0, {masterStep(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack", kMasterEnd}},
    {"hybridrawProcStageOne", 0, {masterStep(1072, kProc, 64)}, {"hybridrawProcStageOneRawAlign"}},
    {"hybridrawProcStageOneUninit", 0, {masterStep(1072, kProc, 77)}, {"hybridrawProcStageOne", "hybridrawProcStageOnePreProcess"}},
    {"hybridrawProcStageIPE", 0, {masterStep(1072, kProc, 65)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePostInit", 0, {masterStep(1072, kProc, 83)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePost", 0, {masterStep(1072, kProc, 66)}, {"hybridrawProcStageIPE", "hybridrawProcStagePostInit"}},
    {"hybridrawProcStagePostUninit", 0, {masterStep(1072, kProc, 84)}, {"hybridrawProcStagePost"}},
    {"hybridrawUninit", 0, {masterStep(1072, kUninit)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}},
    {"maskrefine", 0, {masterStep(1076, kInit), masterStep(1076, kProc), masterStep(1076, kUninit)}, {"hybridrawProcStagePost"}},
    {"basictoneInit", 0, {masterStep(1080, kInit)}, {}},
    {"basictoneCSLmtProc", 0, {masterStep(1080, kProc, 63)}, {"basictoneInit", "hybridrawProcStagePost"}},
    {"basictoneLmtProc", 0, {masterStep(1080, kProc, 61)}, {"basictoneCSLmtProc"}},
    {"rectifyinit", 1, {masterStep(1027, kInit)}, {}},
    {"rectifyProc", 0, {masterStep(1027, kProc)}, {"rectifyinit", "basictoneLmtProc"}},
    {"rectifyUninit", 0, {masterStep(1027, kUninit)}, {"rectifyProc"}},
    {"CfrInit", 1, {masterStep(1028, kInit)}, {}},
    {"cfrProc", 0, {masterStep(1028, kPre), masterStep(1028, kProc)}, {"CfrInit", "rectifyProc", "basictoneLmtProc"}},
    {"cfrUninit", 0, {masterStep(1028, kUninit)}, {"cfrProc"}},
};

// Hybrid raw single channel (22 stages): one plain basic-tone pass with its own uninit (the
// algorithm type 78, resolved by the host), the stage-one uninit after the post chain.
const RowEdit kMasterHybridRawEdits[] = {
    {kSet, nullptr, {"unpack", 0, {masterStep(1085, kProc)}, {kMasterEnd}}},
    {kMove, "hybridrawProcStagePostUninit", {"hybridrawProcStageOneUninit", 0, {}, {}}},
    {kDrop, "basictoneCSLmtProc"},
    {kDrop, "basictoneLmtProc"},
    {kAfter, "basictoneInit", {"basictoneProc", 0, {masterStep(1080, kProc)}, {"basictoneInit", "hybridrawProcStagePost"}}},
    {kAfter, "basictoneProc", {"basictoneUninit", 0, {masterStep(DIZ_ALGO_BASIC_TONE, kUninit)}, {"basictoneProc"}}},
    {kSet, nullptr, {"rectifyProc", 0, {masterStep(1027, kProc)}, {"rectifyinit"}}},
    {kSet, nullptr, {"cfrProc", 0, {masterStep(1028, kPre), masterStep(1028, kProc)}, {"CfrInit", "rectifyProc"}}},
};

// Offline MFNR with Ultra HDR (10 stages).
const StageSpec kMasterMfnrUhdr[] = {
    {"MFNRProc", 0, {masterStep(1079, kProc)}, {kMasterEnd}},
    {"basictoneInit", 0, {masterStep(1080, kInit)}, {}},
    {"basictoneCSLmtProc", 0, {masterStep(1080, kProc, 63)}, {"basictoneInit", "MFNRProc"}},
    {"basictoneLmtProc", 0, {masterStep(1080, kProc, 61)}, {"basictoneCSLmtProc"}},
    {"rectifyinit", 1, {masterStep(1027, kInit)}, {}},
    {"rectifyProc", 0, {masterStep(1027, kProc)}, {"rectifyinit", "basictoneLmtProc"}},
    {"rectifyUninit", 0, {masterStep(1027, kUninit)}, {"rectifyProc"}},
    {"CfrInit", 1, {masterStep(1028, kInit)}, {}},
    {"cfrProc", 0, {masterStep(1028, kPre), masterStep(1028, kProc)}, {"CfrInit", "rectifyProc"}},
    {"cfrUninit", 0, {masterStep(1028, kUninit)}, {"cfrProc"}},
};

// Offline MFNR single channel (10 stages).
const StageSpec kMasterMfnr[] = {
    {"MFNRProc", 0, {masterStep(1079, kProc)}, {kMasterEnd}},
    {"basictoneInit", 0, {masterStep(1080, kInit)}, {}},
    {"basictoneProc", 0, {masterStep(1080, kProc)}, {"basictoneInit", "MFNRProc"}},
    {"basictoneUninit", 0, {masterStep(DIZ_ALGO_BASIC_TONE, kUninit)}, {"basictoneProc"}},
    {"rectifyinit", 1, {masterStep(1027, kInit)}, {}},
    {"rectifyProc", 0, {masterStep(1027, kProc)}, {"rectifyinit", "basictoneProc"}},
    {"rectifyUninit", 0, {masterStep(1027, kUninit)}, {"rectifyProc"}},
    {"CfrInit", 1, {masterStep(1028, kInit)}, {}},
    {"cfrProc", 0, {masterStep(1028, kPre), masterStep(1028, kProc)}, {"CfrInit", "rectifyProc", "basictoneProc"}},
    {"cfrUninit", 0, {masterStep(1028, kUninit)}, {"cfrProc"}},
};

// Single frame with Ultra HDR (9 stages): basic tone starts once the capture has ended.
const StageSpec kMasterSingleUhdr[] = {
    {"basictoneInit", 0, {masterStep(1080, kInit)}, {}},
    {"basictoneCSLmtProc", 0, {masterStep(1080, kProc, 63)}, {"basictoneInit", kMasterEnd}},
    {"basictoneLmtProc", 0, {masterStep(1080, kProc, 61)}, {"basictoneCSLmtProc"}},
    {"rectifyinit", 1, {masterStep(1027, kInit)}, {}},
    {"rectifyProc", 0, {masterStep(1027, kProc)}, {"rectifyinit", "basictoneLmtProc"}},
    {"rectifyUninit", 0, {masterStep(1027, kUninit)}, {"rectifyProc"}},
    {"CfrInit", 1, {masterStep(1028, kInit)}, {}},
    {"cfrProc", 0, {masterStep(1028, kPre), masterStep(1028, kProc)}, {"CfrInit", "rectifyProc"}},
    {"cfrUninit", 0, {masterStep(1028, kUninit)}, {"cfrProc"}},
};

// Single frame single channel (9 stages).
const StageSpec kMasterSingle[] = {
    {"basictoneInit", 0, {masterStep(1080, kInit)}, {}},
    {"basictoneProc", 0, {masterStep(1080, kProc)}, {"basictoneInit", kMasterEnd}},
    {"basictoneUninit", 0, {masterStep(DIZ_ALGO_BASIC_TONE, kUninit)}, {"basictoneProc"}},
    {"rectifyinit", 1, {masterStep(1027, kInit)}, {}},
    {"rectifyProc", 0, {masterStep(1027, kProc)}, {"rectifyinit", "basictoneProc"}},
    {"rectifyUninit", 0, {masterStep(1027, kUninit)}, {"rectifyProc"}},
    {"CfrInit", 1, {masterStep(1028, kInit)}, {}},
    {"cfrProc", 0, {masterStep(1028, kPre), masterStep(1028, kProc)}, {"CfrInit", "rectifyProc", "basictoneProc"}},
    {"cfrUninit", 0, {masterStep(1028, kUninit)}, {"cfrProc"}},
};

// The vignette pass waits for upscaling and the scene's basic-tone init.
const StageSpec kMasterBasicToneVignette[] = {
    {"basictoneVigProc", 0, {masterStep(1080, kProc, 62)}, {"basictoneInit", "upscale"}},
    {"basictoneUninit", 0, {masterStep(DIZ_ALGO_BASIC_TONE, kUninit)}, {"basictoneVigProc"}},
};

// Its init waits for nothing, but the transform needs basictoneVigProc, which exists only in the
// vignette group. The resulting order is upscale, vignette, transform, then uninit.
const StageSpec kMasterHdrTransform[] = {
    {"hdrTransformInit", 0, {masterStep(1088, kInit)}, {}},
    {"hdrTransformProc", 0, {masterStep(1088, kProc, 71)}, {"hdrTransformInit", "basictoneVigProc"}},
    {"hdrTransformUninit", 0, {masterStep(1088, kUninit)}, {"hdrTransformProc"}},
};

}  // namespace

// Returns the stage list of one scene; the array-backed tables are static, so the caller owns
// nothing.
TableSpec masterTable(MasterScene scene) {
    switch (scene) {
        // There is no basictoneUninit row here, nor in the other two Ultra HDR tables, because the
        // vignette group still uses the module. Using one of these scenes without that group would
        // leave basic tone without its uninit.
        case MasterScene::HybridRawUhdr: return table(kMasterHybridRawUhdr);
        // The edits drop the two limit passes and insert basictoneProc and basictoneUninit, so 22
        // - 2 + 2 leaves 22 rows. rectifyProc and cfrProc are replaced as well because both rows
        // of the base, directly or through their waits, name a dropped limit pass. Any later
        // change to the Ultra HDR table flows into this scene, so check that the edited row names
        // still exist there.
        case MasterScene::HybridRaw: return editedTable<kMasterHybridRawEdits>(table(kMasterHybridRawUhdr));
        case MasterScene::MfnrUhdr: return table(kMasterMfnrUhdr);
        // Uninit follows the single basic-tone pass at once, since this scene needs no later
        // vignette pass. cfrProc lists basictoneProc as well as rectifyProc, although rectifyProc
        // already waits for it.
        case MasterScene::Mfnr: return table(kMasterMfnr);
        case MasterScene::SingleUhdr: return table(kMasterSingleUhdr);
        case MasterScene::Single: return table(kMasterSingle);
    }
    // Keeps an out-of-range scene from running off the end of the function, which would be
    // undefined behaviour.
    return {nullptr, 0};
}

// Both groups belong after an Ultra HDR scene table, with the vignette group supplying the stage
// that the transform waits for.
ClosingGroup masterClosingGroup(MasterClosing group) {
    switch (group) {
        // Takes over the module that the scene table initialised: basictoneVigProc waits for the
        // scene's basictoneInit, and the group ends with the uninit. After a single-channel table,
        // basic tone would be given a second uninit.
        case MasterClosing::BasicToneVignette: return {table(kMasterBasicToneVignette), -1, 0};
        case MasterClosing::HdrTransform: return {table(kMasterHdrTransform), -1, 0};
    }
    // Gives an empty group, with the same trailing -1 and 0 as the filled ones.
    return {{nullptr, 0}, -1, 0};
}

}  // namespace diz51327
