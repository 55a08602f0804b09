// Project 51327's front-normal scene tables, group-photo records and basic tone closing groups;
// the serial table, the group-photo stages and the other closing groups are the rear ones.
#include "DizRearNormalTables51327.h"

namespace diz51327 {

using namespace dizstage;

namespace {

// Supplies the front-normal stage lists: a scene value selects one table of named stages, and
// companion lookups give the extra group-photo rows and the groups that close a capture. Each row
// holds a stage name, its steps and the names it waits for, so execution order comes from matching
// strings rather than from row position. The main image work starts the chain, the face stages
// hang off its result, and uninit rows wait for the last user of their module. Several selections
// are passed on to the rear lookups, so a change to those rear tables also changes front captures.
constexpr const char* kFrontEnd = "endCaptureParallelProc";

// Builds one step with the last field false; the step lists above the lookups use it for nearly
// everything. Leaving out the third argument gives processType 0, so fstep(1079, kProc) becomes
// {1079, kProc, 0, false}, while fstep(1024, kProc, 69) becomes {1024, kProc, 69, false}. One sub
// value can therefore serve several stages that differ only in func or processType, as 1072 does
// throughout the hybrid raw table.
constexpr StepSpec fstep(int sub, int8_t func, int16_t processType = 0) {
    // The cast is required because braces reject an implicit narrowing from a non-constant int to
    // int16_t. It also silences range checks, so sub has to stay at or below 32767; the literals
    // used here lie between 1019 and 1095.
    return {static_cast<int16_t>(sub), func, processType, false};
}
// Same as fstep except that the last field is true. Just three stages use it, all in the front
// hybrid raw table: copyFrame, raw2yuv and tavroSegmentProcess. Replacing it with fstep would
// still compile and would silently clear that field.
constexpr StepSpec fflagged(int sub, int8_t func, int16_t processType = 0) {
    return {static_cast<int16_t>(sub), func, processType, true};
}

// Offline MFNR (26 stages)
const StageSpec kFrontMfnr[] = {
    {"MFNRProc", 0, {fstep(1079, kProc)}, {kFrontEnd}},
    {"faceinfoinit", 1, {fstep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {fstep(1019, kProc)}, {"fbHdrConvertProcessH2S", "faceinfoinit"}},
    {"faceInfoUninit", 0, {fstep(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"fR_init", 1, {fstep(1024, kInit), fstep(1025, kInit)}, {}},
    {"fRPreProcess", 0, {fstep(1024, kPre)}, {"fbHdrConvertProcessH2S", "fR_init"}},
    {"fRSegmentProcess", 0, {fstep(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {fstep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {fstep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {fstep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {fstep(1024, kUninit), fstep(1025, kUninit)}, {"fRProcessRemap"}},
    {"facerestoreInit", 0, {fstep(1070, kInit)}, {kFrontEnd}},
    {"facerestorePreProcess", 0, {fstep(1070, kPre)}, {"facerestoreInit", kFrontEnd}},
    {"facerestoreProcess", 0, {fstep(1070, kProc)}, {"facerestoreInit", "faceInfoModule"}},
    {"facerestoreUninit", 0, {fstep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {fstep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {fstep(1093, kProc, 78)}, {"fbHdrConvertInit", "MFNRProc"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {fstep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {fstep(1071, kInit)}, {"fbHdrConvertInit"}},
    {"faceBaseRetouchProcess", 0, {fstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {fstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {fstep(1020, kInit)}, {"fRSegmentProcess"}},
    {"faceBeauty", 0, {fstep(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {fstep(1020, kUninit)}, {"faceBeauty"}},
    {"fbHdrConvertProcessS2H", 0, {fstep(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty", "fRProcessRemap"}},
    {"fbHdrConvertUninit", 0, {fstep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessS2H"}},
};

// Turbo HDR (27 stages)
const StageSpec kFrontTurboHdr[] = {
    {"fR_init", 1, {fstep(1024, kInit), fstep(1025, kInit), fstep(1026, kInit)}, {}},
    {"turboHDRinit", 1, {fstep(1064, kInit)}, {}},
    {"unpack", 0, {fstep(1085, kProc)}, {kFrontEnd}},
    {"turboHDRProc", 0, {fstep(1064, kProc)}, {"turboHDRinit", "unpack"}},
    {"offlineIPEProc", 0, {fstep(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {fstep(1064, kUninit)}, {"offlineIPEProc"}},
    {"faceinfoinit", 1, {fstep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {fstep(1019, kProc)}, {"fRProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {fstep(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"fRPreProcess", 0, {fstep(1024, kPre)}, {"fR_init", "offlineIPEProc"}},
    {"fRfaceinfoProcess", 0, {fstep(1026, kProc)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {fstep(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {fstep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcess", 0, {fstep(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess"}},
    {"fRUninit", 0, {fstep(1024, kUninit), fstep(1026, kUninit), fstep(1025, kUninit)}, {"fRProcess"}},
    {"maskrefine", 0, {fstep(1076, kInit), fstep(1076, kProc), fstep(1076, kUninit)}, {"offlineIPEProc", "fRProcess", "faceBeauty"}},
    {"facerestoreInit", 0, {fstep(1070, kInit)}, {kFrontEnd}},
    {"facerestorePreProcess", 0, {fstep(1070, kPre)}, {"facerestoreInit", kFrontEnd}},
    {"facerestoreProcess", 0, {fstep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {fstep(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {fstep(1071, kInit)}, {"turboHDRProc"}},
    {"faceBaseRetouchProcess", 0, {fstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}},
    {"faceBaseRetouchUninit", 0, {fstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {fstep(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {fstep(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {fstep(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "fRProcess"}},
    {"faceBeautyUninit", 0, {fstep(1020, kUninit)}, {"faceBeauty"}},
};

// Hybrid raw (45 stages)
const StageSpec kFrontHybridRaw[] = {
    {"hybridrawinit", 1, {fstep(1072, kInit)}, {}},
    {"copyFrame", 0, {fflagged(1033, kPre)}, {kFrontEnd}},
    {"unpack", 0, {fstep(1085, kProc)}, {"hybridrawProcStageOnePreProcess", "copyFrame"}},
    {"raw2yuv", 0, {fflagged(1043, kProc, 57)}, {"unpack"}},
    {"hybridrawProcStageOneInit", 0, {fstep(1072, kProc, 76)}, {"hybridrawinit"}},
    {"hybridrawProcStageOnePreProcess", 0, {fstep(1072, kProc, 86)}, {"hybridrawProcStageOneInit", kFrontEnd}},
    {"hybridrawProcStageOneRawAlign", 0, {fstep(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack", "tavroSegmentProcess"}},
    {"hybridrawProcStageOne", 0, {fstep(1072, kProc, 64)}, {"hybridrawProcStageOneRawAlign"}},
    {"hybridrawProcStageOneUninit", 0, {fstep(1072, kProc, 77)}, {"hybridrawProcStageOne", "hybridrawProcStageOnePreProcess"}},
    {"hybridrawProcStageIPE", 0, {fstep(1072, kProc, 65)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePostInit", 0, {fstep(1072, kProc, 83)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePost", 0, {fstep(1072, kProc, 66)}, {"hybridrawProcStageIPE", "fbHdrConvertProcessH2S", "hybridrawProcStagePostInit"}},
    {"hybridrawProcStagePostUninit", 0, {fstep(1072, kProc, 84)}, {"hybridrawProcStagePost"}},
    {"notifyNextJob", 0, {fstep(1095, kProc, 90)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}},
    {"hybridrawUninit", 0, {fstep(1072, kUninit)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}},
    {"tavroSegmentRegister", 1, {fstep(1092, kInit)}, {}},
    {"tavroSegmentProcess", 0, {fflagged(1092, kProc)}, {"tavroSegmentRegister", "raw2yuv"}},
    {"tavroSegmentUnregister", 0, {fstep(1092, kUninit)}, {"tavroSegmentProcess"}},
    {"releaseCopyFrame", 0, {fstep(1033, kProc)}, {"tavroSegmentProcess"}},
    {"faceinfoinit", 0, {fstep(1019, kInit)}, {"hybridrawProcStageOne"}},
    {"faceInfoModule", 0, {fstep(1019, kProc)}, {"hybridrawProcStagePost", "faceinfoinit"}},
    {"faceInfoUninit", 0, {fstep(1019, kUninit)}, {"faceInfoModule", "faceBeauty", "fRProcessRemap"}},
    {"facerestoreInit", 0, {fstep(1070, kInit)}, {"unpack"}},
    {"facerestorePreProcess", 0, {fstep(1070, kPre)}, {"facerestoreInit", "unpack", "hybridrawProcStagePost"}},
    {"facerestoreProcess", 0, {fstep(1070, kProc)}, {"facerestorePreProcess", "hybridrawProcStagePost", "faceInfoModule"}},
    {"facerestoreUninit", 0, {fstep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fR_init", 1, {fstep(1024, kInit), fstep(1025, kInit)}, {}},
    {"fRPreProcess", 0, {fstep(1024, kPre)}, {"fR_init", "hybridrawProcStagePost"}},
    {"fRSegmentProcess", 0, {fstep(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {fstep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {fstep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {fstep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {fstep(1024, kUninit), fstep(1025, kUninit)}, {"fRProcessRemap"}},
    {"fbHdrConvertInit", 1, {fstep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {fstep(1093, kProc, 78)}, {"fbHdrConvertInit", "hybridrawProcStageIPE"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {fstep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {fstep(1071, kInit)}, {"fbHdrConvertInit"}},
    {"faceBaseRetouchProcess", 0, {fstep(1071, kProc)}, {"faceBaseRetouchInit", "hybridrawProcStagePost", "faceInfoModule", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {fstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"maskrefine", 0, {fstep(1076, kInit), fstep(1076, kProc), fstep(1076, kUninit)}, {"hybridrawProcStagePost", "fRProcessRemap", "faceBeauty", "facerestoreProcess"}},
    {"faceBeautyInit", 0, {fstep(1020, kInit)}, {"fbHdrConvertInit", "hybridrawProcStageOne"}},
    {"faceBeauty", 0, {fstep(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {fstep(1020, kUninit)}, {"faceBeauty"}},
    {"fbHdrConvertProcessS2H", 0, {fstep(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty", "fRProcessRemap"}},
    {"fbHdrConvertUninit", 0, {fstep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessS2H"}},
};

// Single frame (20 stages)
const StageSpec kFrontSingle[] = {
    {"fR_init", 1, {fstep(1024, kInit), fstep(1025, kInit)}, {}},
    {"fRPreProcess", 0, {fstep(1024, kPre)}, {"fR_init"}, {2, 4, 1}},
    {"fRSegmentProcess", 0, {fstep(1025, kProc)}, {"fRPreProcess"}, {2, 4, 1}},
    {"fRlinedetectProcess", 0, {fstep(1024, kProc, 1)}, {"fRPreProcess"}, {2, 4, 1}},
    {"faceinfoinit", 1, {fstep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {fstep(1019, kProc)}, {"fRPreProcess", "faceinfoinit", kFrontEnd}, {2, 4, 1}},
    {"faceInfoUninit", 0, {fstep(1019, kUninit)}, {"faceBeautyProcess", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {fstep(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {fstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}, {2, 4, 1}},
    {"faceBaseRetouchUninit", 0, {fstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {fstep(1020, kInit)}, {"fRSegmentProcess"}, {2, 4, 1}},
    {"faceBeautyProcess", 0, {fstep(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}, {2, 4, 1}},
    {"faceBeautyUninit", 0, {fstep(1020, kUninit)}, {"faceBeautyProcess"}},
    {"facerestoreInit", 0, {fstep(1070, kInit)}, {kFrontEnd}},
    {"facerestorePreProcess", 0, {fstep(1070, kPre)}, {"facerestoreInit", kFrontEnd}},
    {"facerestoreProcess", 0, {fstep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "faceBeautyProcess", "faceBaseRetouchProcess", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {fstep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fRProcessDiff", 0, {fstep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "facerestoreProcess"}},
    {"fRProcessRemap", 0, {fstep(1024, kProc, 70)}, {"facerestoreProcess", "fRProcessDiff"}},
    {"fRUninit", 0, {fstep(1024, kUninit), fstep(1025, kUninit)}, {"fRProcessRemap"}},
};

// Group-photo records of the hybrid raw table (4 stages)
const StageSpec kFrontHybridRawGroup[] = {
    {"hybridrawProcStageOneRawAlign", 0, {fstep(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack", "tavroSegmentProcess", "copyGroupFrame"}},
    {"unpack", 0, {fstep(1085, kProc)}, {kFrontEnd, "copyGroupFrame", "hybridrawProcStageOnePreProcess"}},
    {"copyGroupFrame", 0, {fstep(1034, kPre)}, {"copyFrame", kFrontEnd}},
    {"procGroupFrame", 0, {fstep(1044, kPre)}, {"copyGroupFrame", "raw2yuv", "unpack", "faceInfoModule"}},
};

// Basic tone with the IPE pass (hybrid raw or MFNR) (4 stages)
const StageSpec kFrontBasicToneIpe[] = {
    {"basictoneInit", 0, {fstep(1080, kInit)}, {}},
    {"basictoneProc", 0, {fstep(1080, kProc, 60)}, {"basictoneInit", "hybridrawProcStagePost", "upscale"}},
    {"offlineIPEProc", 0, {fstep(1061, kProc, 59)}, {"basictoneProc"}},
    {"basictoneUninit", 0, {fstep(DIZ_ALGO_BASIC_TONE, kUninit)}, {"offlineIPEProc"}},
};

// Basic tone of single frames (3 stages)
const StageSpec kFrontBasicTone[] = {
    {"basictoneInit", 0, {fstep(1080, kInit)}, {}},
    {"basictoneProc", 0, {fstep(1080, kProc, 60)}, {"basictoneInit", "upscale"}},
    {"basictoneUninit", 0, {fstep(DIZ_ALGO_BASIC_TONE, kUninit)}, {"basictoneProc"}},
};

}  // namespace

// Maps a scene to its complete stage list. The arrays have static storage duration, so they
// outlive the call and nothing has to be freed by the caller.
TableSpec frontNormalTable(FrontScene scene) {
    switch (scene) {
        // The face work runs in a converted format. H2S follows MFNRProc, then come face info,
        // face restore, YUV2RGB, base retouch and beauty; fRProcessRemap waits for beauty, and S2H
        // closes the chain after the remap. The converter's uninit waits for all three
        // conversions, since each one uses module 1093.
        case FrontScene::Mfnr: return table(kFrontMfnr);
        // Here face rectify is one pass, processType 2, and it precedes face info instead of being
        // split around beauty as 69 and 70. It needs the extra 1026 stage for its own faces, which
        // is why fR_init and fRUninit carry three steps. Face restore comes after beauty in this
        // scene, unlike in MFNR and hybrid raw.
        case FrontScene::TurboHdr: return table(kFrontTurboHdr);
        // The copied frame is unpacked, converted by raw2yuv and segmented before RawAlign may
        // start, and releaseCopyFrame waits for the segmentation that still depends on the copy.
        // Stage one then leads to IPE, H2S and the post stage, after which the face chain begins.
        // hybridrawUninit waits for both the stage-one and the post uninit, so module 1072 is
        // closed last.
        case FrontScene::HybridRaw: return table(kFrontHybridRaw);
        // Beauty is named faceBeautyProcess here, not faceBeauty, so rows copied from another
        // table need their wait names changed. The order is face info, base retouch, beauty,
        // restore, then the rectify diff and remap. Seven rows also fill the optional last field
        // with {2, 4, 1}; the others leave it at its default.
        case FrontScene::Single: return table(kFrontSingle);
        // The front camera has no serial rows of its own, so an edit to the rear serial table
        // applies here as well.
        case FrontScene::Serial: return rearNormalTable(RearScene::Serial);
    }
    // Reached only by a value outside the enumerators, for example one cast from an integer. With
    // no default label, compilers can still warn when a new scene lacks a case.
    return {nullptr, 0};
}

// Returns the rows that a group photo adds to a scene. Turbo HDR, single frame and serial have
// none and get a null pointer with count 0, so a caller has to go by the count before touching the
// pointer.
TableSpec frontGroupRecords(FrontScene scene) {
    if (scene == FrontScene::Mfnr) return rearGroupRecords(RearScene::Mfnr);
    // Two of the four rows, unpack and RawAlign, reuse names from the scene table with
    // copyGroupFrame added to what they wait for; the other two are new stages. The group version
    // of unpack no longer lists copyFrame, but the order holds because copyGroupFrame itself waits
    // for copyFrame. Renaming any of these stages in the scene table means renaming it here too.
    if (scene == FrontScene::HybridRaw) return table(kFrontHybridRawGroup);
    return {nullptr, 0};
}

// Returns a group of stages to append after the scene table. The two groups defined here carry the
// same trailing values, -1 and 0, as the empty fallback.
ClosingGroup frontClosingGroup(FrontClosing group) {
    switch (group) {
        case FrontClosing::FilterUltraHdr: return rearClosingGroup(RearClosing::FilterUltraHdr);
        case FrontClosing::HdrTransform: return rearClosingGroup(RearClosing::HdrTransform);
        // The uninit waits for offlineIPEProc and not for basictoneProc, which keeps module
        // teardown behind the IPE pass. The turbo HDR table already has a stage called
        // offlineIPEProc, so appending this group there would give two stages one name.
        case FrontClosing::BasicToneIpe: return {table(kFrontBasicToneIpe), -1, 0};
        // Without an IPE pass the uninit can follow basictoneProc directly. The pass itself waits
        // for upscale, a name that the scene tables here don't define.
        case FrontClosing::BasicTone: return {table(kFrontBasicTone), -1, 0};
        case FrontClosing::PostProcess: return rearClosingGroup(RearClosing::PostProcess);
    }
    // An out-of-range group yields an empty table, so there is nothing to append.
    return {{nullptr, 0}, -1, 0};
}

}  // namespace diz51327
