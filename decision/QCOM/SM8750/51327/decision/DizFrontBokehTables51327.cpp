// Project 51327's front-bokeh scene tables: CHDR, turbo HDR, hybrid raw and offline MFNR (the face
// rectify forms built on first use as edits of theirs) and the default single portrait.
#include "DizRearNormalTables51327.h"

namespace diz51327 {

using namespace dizstage;

namespace {

// Holds front-bokeh captures as constant stage tables and hands out the one for a scene. A row
// gives a stage its name, its steps and the names of the stages it waits for, so the rows form a
// graph and their order is not the running order: in hybrid raw, unpack waits for a stage listed
// further down. Two scenes are made by applying a list of edits to a base table, so a change to a
// base row can reach its face rectify form as well. The name declared here is waited for in each
// base table but is no row in them; it stands for an event outside the list.
constexpr const char* kBokehEnd = "endCaptureParallelProc";

// Shortens the rows to the values that differ: the last field of a step is false throughout, and
// processType stays 0 where a step needs none. sub is taken as int and cast, since braces refuse
// to narrow a parameter to int16_t; ids such as 1093 fit easily. One sub id appears in several
// rows with different process types, as 1049 does with 22 to 27, so id and function alone do not
// identify a step. Being constexpr, it lets the tables be built at compile time.
constexpr StepSpec fbstep(int sub, int8_t func, int16_t processType = 0) {
    return {static_cast<int16_t>(sub), func, processType, false};
}

// Front bokeh CHDR (27 stages)
const StageSpec kFbChdr[] = {
    {"singleportraitinit", 1, {fbstep(1049, kInit, 17)}, {}},
    {"commoninit", 0, {fbstep(1050, kInit, 18)}, {"singleportraitinit"}},
    {"segmentinit", 0, {fbstep(1052, kInit, 19), fbstep(1053, kInit, 21)}, {"commoninit"}},
    {"depthinit", 0, {fbstep(1051, kInit, 20)}, {"commoninit"}},
    {"faceinfoinit", 0, {fbstep(1019, kInit)}, {"depthinit"}},
    {"faceInfoModule", 0, {fbstep(1019, kProc)}, {"faceinfoinit"}},
    {"segment", 0, {fbstep(1049, kProc, 22), fbstep(1049, kProc, 23)}, {"segmentinit", "depthinit"}, {2, 4, 1}},
    {"faceInfoUninit", 0, {fbstep(1019, kUninit)}, {"faceInfoModule"}},
    {"faceBeautyinit", 0, {fbstep(1020, kInit)}, {"faceInfoModule"}},
    {"chdrinit", 0, {fbstep(1054, kInit)}, {"depthinit", "segmentinit"}},
    {"chdrproc", 0, {fbstep(1054, kProc)}, {"chdrinit", "faceInfoModule"}, {2, 4, 2}},
    {"chdruninit", 0, {fbstep(1054, kUninit)}, {"chdrproc"}},
    {"blurmap", 0, {fbstep(1049, kProc, 24)}, {"chdrproc", "segment"}},
    {"dofmask", 0, {fbstep(1049, kProc, 25)}, {"blurmap"}},
    {"render", 0, {fbstep(1049, kProc, 26)}, {"blurmap"}},
    {"faceBaseRetouchInit", 1, {fbstep(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {fbstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "dofmask"}},
    {"faceBaseRetouchUninit", 0, {fbstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyproc", 0, {fbstep(1020, kProc, 30)}, {"dofmask", "faceBeautyinit", "faceBaseRetouchProcess"}},
    {"refine", 0, {fbstep(1049, kProc, 27)}, {"render", "dofmask", "faceBeautyproc", "faceBaseRetouchProcess"}},
    {"bokehuninit", 0, {fbstep(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {fbstep(1020, kProc, 31)}, {"refine"}},
    {"faceBeautyuninit", 0, {fbstep(1020, kUninit)}, {"makeup"}},
    {"facerestoreInit", 0, {fbstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {fbstep(1070, kPre)}, {"facerestoreInit", kBokehEnd}},
    {"facerestoreProcess", 0, {fbstep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "faceBeautyproc", "refine", "makeup", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {fbstep(1070, kUninit)}, {"facerestoreProcess"}},
};

// Front bokeh turbo HDR (27 stages)
const StageSpec kFbTurboHdr[] = {
    {"singleportraitinit", 1, {fbstep(1049, kInit, 17), fbstep(1050, kInit, 18), fbstep(1052, kInit, 19), fbstep(1053, kInit, 21), fbstep(1051, kInit, 20)}, {}},
    {"turboHDRinit", 1, {fbstep(1064, kInit)}, {}},
    {"unpack", 0, {fbstep(1085, kProc)}, {kBokehEnd}},
    {"turboHDRProc", 0, {fbstep(1064, kProc)}, {"turboHDRinit", "unpack"}},
    {"offlineIPEProc", 0, {fbstep(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {fbstep(1064, kUninit)}, {"offlineIPEProc"}},
    {"spPreProcess", 0, {fbstep(1049, kProc, 22)}, {"offlineIPEProc", "singleportraitinit"}},
    {"faceinfoinit", 0, {fbstep(1019, kInit)}, {"turboHDRProc"}},
    {"faceInfoModule", 0, {fbstep(1019, kProc)}, {"spPreProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {fbstep(1019, kUninit)}, {"faceInfoModule"}},
    {"segment", 0, {fbstep(1049, kProc, 23)}, {"spPreProcess", "singleportraitinit"}},
    {"blurmap", 0, {fbstep(1049, kProc, 24)}, {"segment"}},
    {"dofmask", 0, {fbstep(1049, kProc, 25)}, {"blurmap"}},
    {"render", 0, {fbstep(1049, kProc, 26)}, {"blurmap"}},
    {"faceBaseRetouchInit", 0, {fbstep(1071, kInit)}, {"singleportraitinit"}},
    {"faceBaseRetouchProcess", 0, {fbstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "dofmask"}},
    {"faceBaseRetouchUninit", 0, {fbstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyinit", 0, {fbstep(1020, kInit)}, {"spPreProcess"}},
    {"faceBeautyproc", 0, {fbstep(1020, kProc, 30)}, {"dofmask", "faceBeautyinit", "faceBaseRetouchProcess"}},
    {"refine", 0, {fbstep(1049, kProc, 27)}, {"render", "dofmask", "faceBeautyproc", "faceBaseRetouchProcess"}},
    {"bokehuninit", 0, {fbstep(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {fbstep(1020, kProc, 31)}, {"refine"}},
    {"faceBeautyuninit", 0, {fbstep(1020, kUninit)}, {"makeup"}},
    {"facerestoreInit", 0, {fbstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {fbstep(1070, kPre)}, {"facerestoreInit", kBokehEnd}},
    {"facerestoreProcess", 0, {fbstep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "faceBeautyproc", "refine", "makeup", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {fbstep(1070, kUninit)}, {"facerestoreProcess"}},
};

// Front bokeh hybrid raw (50 stages)
const StageSpec kFbHybridRaw[] = {
    {"singleportraitinit", 1, {fbstep(1049, kInit, 17), fbstep(1050, kInit, 18), fbstep(1052, kInit, 19), fbstep(1053, kInit, 21), fbstep(1051, kInit, 20)}, {}},
    {"hybridrawinit", 1, {fbstep(1072, kInit)}, {}},
    {"copyFrame", 0, {fbstep(1033, kPre)}, {kBokehEnd}},
    {"unpack", 0, {fbstep(1085, kProc)}, {"hybridrawProcStageOnePreProcess", "copyFrame"}},
    {"raw2yuv", 0, {fbstep(1043, kProc, 57)}, {"unpack"}},
    {"tavroSegmentRegister", 1, {fbstep(1092, kInit)}, {}},
    {"tavroSegmentProcess", 0, {fbstep(1092, kProc)}, {"tavroSegmentRegister", "raw2yuv"}},
    {"tavroSegmentUnregister", 0, {fbstep(1092, kUninit)}, {"tavroSegmentProcess"}},
    {"releaseCopyFrame", 0, {fbstep(1033, kProc)}, {"tavroSegmentProcess"}},
    {"hybridrawProcStageOneInit", 0, {fbstep(1072, kProc, 76)}, {"hybridrawinit"}},
    {"hybridrawProcStageOnePreProcess", 0, {fbstep(1072, kProc, 86)}, {"hybridrawProcStageOneInit", kBokehEnd}},
    {"hybridrawProcStageOneRawAlign", 0, {fbstep(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack", "tavroSegmentProcess"}},
    {"hybridrawProcStageOne", 0, {fbstep(1072, kProc, 64)}, {"hybridrawProcStageOneRawAlign"}},
    {"hybridrawProcStageOneUninit", 0, {fbstep(1072, kProc, 77)}, {"hybridrawProcStageOne", "hybridrawProcStageOnePreProcess"}},
    {"hybridrawProcStageIPE", 0, {fbstep(1072, kProc, 65)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePostInit", 0, {fbstep(1072, kProc, 83)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePost", 0, {fbstep(1072, kProc, 66)}, {"hybridrawProcStageIPE", "fbHdrConvertProcessH2S", "hybridrawProcStagePostInit"}},
    {"hybridrawProcStagePostUninit", 0, {fbstep(1072, kProc, 84)}, {"hybridrawProcStagePost"}},
    {"hybridrawUninit", 0, {fbstep(1072, kUninit)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}},
    {"spPreProcess", 0, {fbstep(1049, kProc, 22)}, {"hybridrawProcStagePost", "singleportraitinit"}},
    {"faceinfoinit", 0, {fbstep(1019, kInit)}, {"hybridrawProcStagePost"}},
    {"faceInfoModule", 0, {fbstep(1019, kProc)}, {"spPreProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {fbstep(1019, kUninit)}, {"faceInfoModule"}},
    {"facerestoreInit", 0, {fbstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {fbstep(1070, kPre)}, {"facerestoreInit", "unpack", "hybridrawProcStagePost"}},
    {"facerestoreProcess", 0, {fbstep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {fbstep(1070, kUninit)}, {"facerestoreProcess"}},
    {"segment", 0, {fbstep(1049, kProc, 23)}, {"spPreProcess", "singleportraitinit"}},
    {"blurmap", 0, {fbstep(1049, kProc, 24)}, {"segment", "facerestoreProcess"}},
    {"dofmask", 0, {fbstep(1049, kProc, 25)}, {"blurmap"}},
    {"render", 0, {fbstep(1049, kProc, 26)}, {"blurmap"}},
    {"fbHdrConvertInit", 1, {fbstep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {fbstep(1093, kProc, 78)}, {"fbHdrConvertInit", "hybridrawProcStageIPE"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {fbstep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess", "dofmask"}},
    {"fbHdrConvertProcessRGB2YUV", 0, {fbstep(1093, kProc, 82)}, {"fbHdrConvertInit", "faceBaseRetouchProcess", "faceBeautyWithoutMorph"}},
    {"fbHdrConvertProcessS2H", 0, {fbstep(1093, kProc, 79)}, {"fbHdrConvertProcessS2H_copyUltraHDR", "faceBeautyMorph"}},
    {"fbHdrConvertProcessS2H_copyUltraHDR", 0, {fbstep(1093, kProc, 80)}, {"copyUhdrP010"}},
    {"fbHdrConvertUninit", 0, {fbstep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessRGB2YUV", "fbHdrConvertProcessS2H", "fbHdrConvertProcessS2H_copyUltraHDR"}},
    {"faceBaseRetouchInit", 0, {fbstep(1071, kInit)}, {"singleportraitinit"}},
    {"faceBaseRetouchProcess", 0, {fbstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "dofmask", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {fbstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyinit", 0, {fbstep(1020, kInit)}, {"spPreProcess"}},
    {"faceBeautyPreprocess", 0, {fbstep(1020, kPre)}, {"faceBeautyinit", "facerestoreProcess"}},
    {"faceBeautyWithoutMorph", 0, {fbstep(1020, kProc, 32)}, {"dofmask", "faceBeautyinit", "faceBeautyPreprocess", "faceBaseRetouchProcess"}},
    {"copyUhdrP010", 0, {fbstep(1090, kProc)}, {"fbHdrConvertProcessRGB2YUV"}},
    {"jpegrSrcCodec", 0, {fbstep(1088, kProc, 72), fbstep(1091, kProc)}, {"copyUhdrP010", "hdrTransformInit", "fbHdrConvertProcessS2H_copyUltraHDR"}},
    {"refine", 0, {fbstep(1049, kProc, 27)}, {"render", "dofmask", "faceBeautyWithoutMorph", "faceBaseRetouchProcess", "copyUhdrP010"}},
    {"bokehuninit", 0, {fbstep(1049, kUninit)}, {"refine"}},
    {"faceBeautyMorph", 0, {fbstep(1020, kProc, 33)}, {"refine"}},
    {"faceBeautyuninit", 0, {fbstep(1020, kUninit)}, {"faceBeautyMorph", "faceBeautyWithoutMorph"}},
};

// Hybrid raw with face rectify (56 stages): one face beauty stage for both passes, the face
// rectify front and end stages.
const RowEdit kFbHybridRawFrEdits[] = {
    {kDrop, "faceBeautyWithoutMorph"},
    {kDrop, "faceBeautyMorph"},
    {kSet, nullptr, {"fbHdrConvertProcessRGB2YUV", 0, {fbstep(1093, kProc, 82)}, {"fbHdrConvertInit", "faceBaseRetouchProcess", "faceBeauty"}}},
    {kSet, nullptr, {"fbHdrConvertProcessS2H", 0, {fbstep(1093, kProc, 79)}, {"fbHdrConvertProcessS2H_copyUltraHDR", "fRProcessRemap"}}},
    {kSet, nullptr, {"refine", 0, {fbstep(1049, kProc, 27)}, {"render", "dofmask", "faceBeauty", "faceBaseRetouchProcess", "copyUhdrP010"}}},
    {kSet, nullptr, {"faceBeautyuninit", 0, {fbstep(1020, kUninit)}, {"faceBeauty"}}},
    {kAfter, "faceInfoUninit", {"fR_init", 0, {fbstep(1024, kInit), fbstep(1025, kInit)}, {kBokehEnd}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {fbstep(1024, kPre)}, {"fR_init", "spPreProcess"}}},
    {kAfter, "fRPreProcess", {"fRSegmentProcess", 0, {fbstep(1025, kProc)}, {"fRPreProcess"}}},
    {kAfter, "fRSegmentProcess", {"fRlinedetectProcess", 0, {fbstep(1024, kProc, 1)}, {"fRPreProcess"}}},
    {kAfter, "faceBeautyPreprocess", {"faceBeauty", 0, {fbstep(1020, kProc, 32), fbstep(1020, kProc, 33)}, {"dofmask", "faceBeautyinit", "faceBeautyPreprocess", "faceBaseRetouchProcess"}}},
    {kAfter, "bokehuninit", {"fRProcessDiff", 0, {fbstep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "faceBeauty", "refine"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {fbstep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}}},
    {kAfter, "fRProcessRemap", {"fRUninit", 0, {fbstep(1024, kUninit), fbstep(1025, kUninit)}, {"fRProcessRemap"}}},
};

// Front bokeh MFNR (33 stages)
const StageSpec kFbMfnr[] = {
    {"singleportraitinit", 1, {fbstep(1049, kInit, 17), fbstep(1050, kInit, 18), fbstep(1052, kInit, 19), fbstep(1053, kInit, 21), fbstep(1051, kInit, 20)}, {}},
    {"MFNRProc", 0, {fbstep(1079, kProc)}, {kBokehEnd}},
    {"spPreProcess", 0, {fbstep(1049, kProc, 22)}, {"MFNRProc", "singleportraitinit"}},
    {"segment", 0, {fbstep(1049, kProc, 23)}, {"spPreProcess", "singleportraitinit"}},
    {"faceinfoinit", 0, {fbstep(1019, kInit)}, {"singleportraitinit"}},
    {"faceInfoModule", 0, {fbstep(1019, kProc)}, {"spPreProcess", "faceinfoinit", "fbHdrConvertProcessH2S"}},
    {"faceInfoUninit", 0, {fbstep(1019, kUninit)}, {"faceInfoModule"}},
    {"blurmap", 0, {fbstep(1049, kProc, 24)}, {"segment", "faceInfoModule"}},
    {"dofmask", 0, {fbstep(1049, kProc, 25)}, {"blurmap"}},
    {"render", 0, {fbstep(1049, kProc, 26)}, {"blurmap"}},
    {"facerestoreInit", 0, {fbstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {fbstep(1070, kPre)}, {"facerestoreInit", "faceBeautyPreprocess", kBokehEnd}},
    {"facerestoreProcess", 0, {fbstep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "dofmask", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {fbstep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {fbstep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {fbstep(1093, kProc, 78)}, {"fbHdrConvertInit", "spPreProcess"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {fbstep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"fbHdrConvertProcessRGB2YUV", 0, {fbstep(1093, kProc, 82)}, {"fbHdrConvertInit", "faceBaseRetouchProcess", "faceBeautyWithoutMorph"}},
    {"fbHdrConvertProcessS2H", 0, {fbstep(1093, kProc, 79)}, {"fbHdrConvertProcessS2H_copyUltraHDR", "faceBeautyMorph"}},
    {"fbHdrConvertProcessS2H_copyUltraHDR", 0, {fbstep(1093, kProc, 80)}, {"copyUhdrP010"}},
    {"fbHdrConvertUninit", 0, {fbstep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessRGB2YUV", "fbHdrConvertProcessS2H", "fbHdrConvertProcessS2H_copyUltraHDR"}},
    {"faceBaseRetouchInit", 1, {fbstep(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {fbstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {fbstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyinit", 0, {fbstep(1020, kInit)}, {"faceInfoModule"}},
    {"faceBeautyPreprocess", 0, {fbstep(1020, kPre)}, {"faceBeautyinit", "faceInfoModule"}},
    {"faceBeautyWithoutMorph", 0, {fbstep(1020, kProc, 32)}, {"dofmask", "faceBeautyPreprocess", "faceBaseRetouchProcess"}},
    {"copyUhdrP010", 0, {fbstep(1090, kProc)}, {"fbHdrConvertProcessRGB2YUV"}},
    {"jpegrSrcCodec", 0, {fbstep(1088, kProc, 72), fbstep(1091, kProc)}, {"copyUhdrP010", "hdrTransformInit", "fbHdrConvertProcessS2H_copyUltraHDR"}},
    {"refine", 0, {fbstep(1049, kProc, 27)}, {"render", "faceBeautyWithoutMorph", "faceBaseRetouchProcess", "facerestoreProcess", "copyUhdrP010"}},
    {"bokehuninit", 0, {fbstep(1049, kUninit)}, {"refine"}},
    {"faceBeautyMorph", 0, {fbstep(1020, kProc, 33)}, {"refine"}},
    {"faceBeautyuninit", 0, {fbstep(1020, kUninit)}, {"faceBeautyMorph", "faceBeautyWithoutMorph"}},
};

// Offline MFNR with face rectify (40 stages): the face rectify stages, the morph before refine.
const RowEdit kFbMfnrFrEdits[] = {
    {kSet, nullptr, {"faceInfoModule", 0, {fbstep(1019, kProc)}, {"spPreProcess", "fbHdrConvertProcessH2S", "faceinfoinit"}}},
    {kSet, nullptr, {"facerestoreProcess", 0, {fbstep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "facerestorePreProcess", "dofmask"}}},
    {kSet, nullptr, {"fbHdrConvertProcessRGB2YUV", 0, {fbstep(1093, kProc, 82)}, {"fbHdrConvertInit", "faceBaseRetouchProcess", "faceBeautyWithoutMorph", "faceBeautyMorph"}}},
    {kSet, nullptr, {"fbHdrConvertProcessS2H", 0, {fbstep(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessS2H_copyUltraHDR", "fRProcessRemap"}}},
    {kSet, nullptr, {"fbHdrConvertProcessS2H_copyUltraHDR", 0, {fbstep(1093, kProc, 80)}, {"fbHdrConvertInit", "copyUhdrP010"}}},
    {kSet, nullptr, {"faceBaseRetouchProcess", 0, {fbstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "dofmask", "facerestoreProcess", "fbHdrConvertProcessYUV2RGB"}}},
    {kSet, nullptr, {"faceBeautyMorph", 0, {fbstep(1020, kProc, 33)}, {"facerestoreProcess", "faceBeautyWithoutMorph"}}},
    {kSet, nullptr, {"refine", 0, {fbstep(1049, kProc, 27)}, {"render", "faceBeautyMorph", "faceBaseRetouchProcess", "facerestoreProcess", "copyUhdrP010"}}},
    {kAfter, "faceInfoUninit", {"fR_init", 0, {fbstep(1024, kInit), fbstep(1025, kInit)}, {kBokehEnd}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {fbstep(1024, kPre)}, {"fR_init", "spPreProcess", "fbHdrConvertProcessH2S"}}},
    {kAfter, "fRPreProcess", {"fRSegmentProcess", 0, {fbstep(1025, kProc)}, {"fRPreProcess"}}},
    {kAfter, "fRSegmentProcess", {"fRlinedetectProcess", 0, {fbstep(1024, kProc, 1)}, {"fRPreProcess"}}},
    {kMove, "faceBeautyWithoutMorph", {"faceBeautyMorph", 0, {}, {}}},
    {kAfter, "bokehuninit", {"fRProcessDiff", 0, {fbstep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "faceBeautyMorph", "refine"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {fbstep(1024, kProc, 70)}, {"faceBeautyMorph", "fRProcessDiff"}}},
    {kAfter, "fRProcessRemap", {"fRUninit", 0, {fbstep(1024, kUninit), fbstep(1025, kUninit)}, {"fRProcessRemap"}}},
};

// Front bokeh default (27 stages)
const StageSpec kFbDefault[] = {
    {"singleportraitinit", 1, {fbstep(1049, kInit, 17)}, {}},
    {"faceinfoinit", 0, {fbstep(1019, kInit)}, {"singleportraitinit"}},
    {"commoninit", 0, {fbstep(1050, kInit, 18)}, {"singleportraitinit"}},
    {"segmentinit", 0, {fbstep(1052, kInit, 19)}, {"commoninit"}},
    {"depthinit", 0, {fbstep(1051, kInit, 20), fbstep(1053, kInit, 21)}, {"commoninit"}},
    {"faceInfoModule", 0, {fbstep(1019, kProc)}, {"segmentinit", "depthinit", "faceinfoinit"}, {2, 4, 1}},
    {"faceInfoUninit", 0, {fbstep(1019, kUninit)}, {"faceInfoModule"}},
    {"segment", 0, {fbstep(1049, kProc, 22), fbstep(1049, kProc, 23)}, {"segmentinit", "depthinit", "faceinfoinit"}, {2, 4, 1}},
    {"faceBeautyinit", 0, {fbstep(1020, kInit)}, {"faceInfoUninit"}},
    {"faceBeautyPreprocess", 0, {fbstep(1020, kPre)}, {"faceBeautyinit"}},
    {"blurmap", 0, {fbstep(1049, kProc, 24)}, {"faceBeautyinit", "segment"}},
    {"render", 0, {fbstep(1049, kProc, 26)}, {"blurmap"}},
    {"singlePortraitdofmask", 0, {fbstep(1049, kProc, 25)}, {"blurmap"}},
    {"faceBaseRetouchInit", 1, {fbstep(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {fbstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "singlePortraitdofmask"}},
    {"faceBaseRetouchUninit", 0, {fbstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyWithoutMorph", 0, {fbstep(1020, kProc, 32)}, {"singlePortraitdofmask", "faceBaseRetouchProcess", "faceBeautyPreprocess"}},
    {"copyUhdrP010", 0, {fbstep(1090, kProc)}, {"faceBeautyWithoutMorph"}},
    {"jpegrSrcCodec", 0, {fbstep(1088, kProc, 72), fbstep(1091, kProc)}, {"copyUhdrP010", "hdrTransformInit"}},
    {"refine", 0, {fbstep(1049, kProc, 27)}, {"render", "singlePortraitdofmask", "faceBeautyWithoutMorph", "faceBaseRetouchProcess", "copyUhdrP010"}},
    {"bokehuninit", 0, {fbstep(1049, kUninit)}, {"refine"}},
    {"faceBeautyMorph", 0, {fbstep(1020, kProc, 33)}, {"refine"}},
    {"faceBeautyuninit", 0, {fbstep(1020, kUninit)}, {"faceBeautyMorph", "faceBeautyWithoutMorph"}},
    {"facerestoreInit", 0, {fbstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {fbstep(1070, kPre)}, {"facerestoreInit", kBokehEnd}},
    {"facerestoreProcess", 0, {fbstep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "faceBeautyWithoutMorph", "refine", "faceBeautyMorph", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {fbstep(1070, kUninit)}, {"facerestoreProcess"}},
};
}  // namespace

// Returns a small view, a row pointer and a size, and copies no rows. The base arrays are static
// and const, so the view stays valid for the whole run and callers must treat the rows as
// read-only. table() takes the size from the array itself, so adding a row needs no change here,
// though the stage totals in the comments above the tables do. Scenes with face rectify go through
// editedTable, which has its edit list as a template argument and so keeps a separate result for
// each list.
TableSpec frontBokehTable(FrontBokehScene scene) {
    // Two rules hold across the tables. In the base tables the number after the name is 1 exactly
    // where the dependency list is empty, so a row that gains a dependency must change to 0. And
    // since a wait for a stage the list lacks counts as met, a misspelled name raises no error but
    // lets its stage start too early. Case counts as well: the rows here say faceBeautyinit and
    // faceBeautyuninit, while the rear-normal removal list says faceBeautyInit and
    // faceBeautyUninit.
    switch (scene) {
        // Portrait setup is spread over four rows so that segmentinit and depthinit can run side
        // by side after commoninit. blurmap joins the two branches, chdrproc and segment; render
        // and dofmask then both need blurmap alone. refine gathers them with the face results,
        // makeup follows it, and face restore processing comes after both. faceBeautyuninit waits
        // for makeup rather than faceBeautyproc because makeup is a second pass of the same
        // algorithm, 1020, and would otherwise find it torn down.
        case FrontBokehScene::Chdr: return table(kFbChdr);
        // The five portrait init steps share one row here, where CHDR uses four. The frames go
        // through unpack, turboHDRProc and offlineIPEProc before any portrait work. turboHDRUninit
        // waits for offlineIPEProc, not just for turboHDRProc, so 1064 stays up until that stage
        // is done. Steps 22 and 23, one row in CHDR, are split into spPreProcess and segment;
        // faceInfoModule needs only the first of them and can therefore run beside the
        // segmentation.
        case FrontBokehScene::TurboHdr: return table(kFbTurboHdr);
        // 50 base rows, less 2 dropped, plus 8 inserted, make 56; the four kSet edits replace rows
        // in place. faceBeauty takes over process types 32 and 33 from the two dropped stages, so
        // the four rows that waited for the old names are rewritten; left alone, those waits would
        // count as met and the stages would start early. The order of the edits matters:
        // fRPreProcess goes in after fR_init, which the edit before it has just added.
        case FrontBokehScene::HybridRawFr: return editedTable<kFbHybridRawFrEdits>(table(kFbHybridRaw));
        // Raw merging and portrait work are chained through hybridrawProcStagePost, which itself
        // waits for the H2S conversion of the IPE result. Face restore comes before blurmap here,
        // so the blur is worked out after it, whereas in CHDR it follows makeup. The face stages
        // then run in a fixed line: YUV2RGB, base retouch, beauty without morph, RGB2YUV,
        // copyUhdrP010, refine, morph, S2H. fbHdrConvertUninit waits for all five conversions,
        // since the last of them comes long after the first.
        case FrontBokehScene::HybridRaw: return table(kFbHybridRaw);
        // Here 33 base rows plus 7 inserted make 40. The morph moves ahead of refine, which takes
        // edits on both sides: in the base table faceBeautyMorph waits for refine, so making
        // refine wait for the morph without also resetting the morph's own waits would leave the
        // two waiting for each other. The kMove row carries only a name and a target; the steps
        // and dependencies come from the kSet row before it. S2H now waits for fRProcessRemap, the
        // last face rectify pass, instead of the morph.
        case FrontBokehScene::MfnrFr: return editedTable<kFbMfnrFrEdits>(table(kFbMfnr));
        // MFNRProc is the single merge stage, and spPreProcess follows it directly. The H2S
        // conversion sits between spPreProcess and faceInfoModule, so face detection waits for
        // converted data. Face restore processing waits for dofmask and is itself awaited by
        // refine, which places it between the blur and the final composition, unlike hybrid raw,
        // where it precedes blurmap. jpegrSrcCodec also names hdrTransformInit, which is no row of
        // this table; that wait takes effect only when the stage is in the list from elsewhere.
        case FrontBokehScene::Mfnr: return table(kFbMfnr);
        // No merge stage stands in front: the portrait init starts the graph, and segmentinit and
        // depthinit follow commoninit in parallel. Step 1053 belongs to depthinit here but to
        // segmentinit in CHDR. The mask stage is called singlePortraitdofmask instead of dofmask,
        // so code that finds stages by name has to know both. There are no fbHdrConvert rows
        // either: copyUhdrP010 waits directly for faceBeautyWithoutMorph, and refine waits for
        // that copy.
        case FrontBokehScene::Default: return table(kFbDefault);
    }
    // Reached only with a value outside the listed enumerators, such as one cast from an integer.
    // The switch has no default label, so a compiler with switch warnings on can point out a new
    // scene that lacks a case. The empty view has size 0, so a loop over its rows, like the one in
    // applyGroupPhoto, does nothing and never touches the null pointer; code that reads a first
    // row must check the size beforehand.
    return {nullptr, 0};
}

}  // namespace diz51327
