// Project 51327's rear-bokeh scene tables and the serial notifyNextJob record. The face-rectify
// variants of the hybrid raw and staged MFNR tables are built on first use.
#include "DizRearNormalTables51327.h"

namespace diz51327 {

using namespace dizstage;

namespace {

constexpr const char* kBokehEnd = "endCaptureParallelProc";

constexpr StepSpec bstep(int sub, int8_t func, int16_t processType = 0) {
    return {static_cast<int16_t>(sub), func, processType, false};
}

// Turbo raw bokeh (27 stages)
const StageSpec kRbTurboRaw[] = {
    {"bokehinit", 1, {bstep(1011, kInit)}, {}},
    {"copyFrame", 0, {bstep(1033, kPre)}, {kBokehEnd}},
    {"checkTRBokehInit", 0, {bstep(1011, kProc, 34)}, {"bokehinit", kBokehEnd}},
    {"unpack", 0, {bstep(1085, kProc)}, {"copyFrame"}},
    {"TRBokehProcess", 0, {bstep(1011, kProc, 35)}, {"checkTRBokehInit", "unpack"}},
    {"offlineIPEProc", 0, {bstep(1061, kProc)}, {"TRBokehProcess"}},
    {"r2y&depth", 0, {bstep(1043, kProc), bstep(1011, kProc, 40), bstep(1011, kProc, 36)}, {"checkTRBokehInit", "copyFrame"}},
    {"getDepthMap", 0, {bstep(1011, kProc, 37)}, {"r2y&depth"}},
    {"doTRBokehMatting", 0, {bstep(1011, kProc, 38)}, {"offlineIPEProc"}},
    {"faceinfoinit", 1, {bstep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {bstep(1019, kProc), bstep(1019, kUninit)}, {"doTRBokehMatting"}},
    {"releaseCopyFrame", 0, {bstep(1033, kProc)}, {"r2y&depth", "faceInfoModule", "getDepthMap"}},
    {"faceBaseRetouchInit", 0, {bstep(1071, kInit)}, {"faceinfoinit", "TRBokehProcess"}},
    {"faceBaseRetouchProcess", 0, {bstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}},
    {"faceBaseRetouchUninit", 0, {bstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyinit", 0, {bstep(1020, kInit)}, {"TRBokehProcess"}},
    {"faceBeautyPreprocess", 0, {bstep(1020, kPre)}, {"faceBeautyinit", "TRBokehProcess"}},
    {"faceBeautyWithoutMorph", 0, {bstep(1020, kProc, 32)}, {"offlineIPEProc", "faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "r2y&depth"}},
    {"bokeh2", 0, {bstep(1011, kProc, 39)}, {"r2y&depth", "doTRBokehMatting", "faceBaseRetouchProcess", "faceBeautyWithoutMorph"}},
    {"bokehuninit", 0, {bstep(1011, kUninit)}, {"bokeh2"}},
    {"faceBeautyMorph", 0, {bstep(1020, kProc, 33)}, {"faceBeautyinit", "faceInfoModule", "faceBaseRetouchProcess", "getDepthMap", "faceBeautyWithoutMorph", "bokeh2"}},
    {"maskrefine", 0, {bstep(1076, kInit), bstep(1076, kProc), bstep(1076, kUninit)}, {"doTRBokehMatting", "faceBeautyMorph", "bokeh2"}},
    {"faceBeautyunit", 0, {bstep(1020, kUninit)}, {"faceBeautyWithoutMorph", "faceBeautyMorph"}},
    {"facerestoreInit", 0, {bstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {bstep(1070, kPre)}, {"facerestoreInit", kBokehEnd}},
    {"facerestoreProcess", 0, {bstep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeautyWithoutMorph", "faceBaseRetouchProcess", "r2y&depth", "faceBeautyMorph", "bokeh2"}},
    {"facerestoreUninit", 0, {bstep(1070, kUninit)}, {"facerestoreProcess"}},
};

// Hybrid raw bokeh (60 stages)
const StageSpec kRbHybridRaw[] = {
    {"bokehinit", 1, {bstep(1086, kInit)}, {}},
    {"hybridrawinit", 1, {bstep(1072, kInit)}, {}},
    {"copyFrame", 0, {bstep(1033, kPre)}, {kBokehEnd}},
    {"unpack", 0, {bstep(1085, kProc)}, {"hybridrawProcStageOnePreProcess", "copyFrame"}},
    {"hybridrawProcStageOneInit", 0, {bstep(1072, kProc, 76)}, {"hybridrawinit"}},
    {"hybridrawProcStageOnePreProcess", 0, {bstep(1072, kProc, 86)}, {"hybridrawProcStageOneInit", kBokehEnd}},
    {"hybridrawProcStageOneRawAlign", 0, {bstep(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack", "checkInit"}},
    {"hybridrawProcStageOne", 0, {bstep(1072, kProc, 64)}, {"hybridrawProcStageOneRawAlign", "segmentProcessStageOne", "segmentProcessStageTwo"}},
    {"hybridrawProcStageOneUninit", 0, {bstep(1072, kProc, 77)}, {"bokehSetHRStageOneResult", "hybridrawProcStageOnePreProcess"}},
    {"hybridrawProcStageIPE", 0, {bstep(1072, kProc, 65)}, {"bokehSetHRStageOneResult"}},
    {"hybridrawProcStagePostInit", 0, {bstep(1072, kProc, 83)}, {"bokehSetHRStageOneResult"}},
    {"hybridrawProcStagePost", 0, {bstep(1072, kProc, 66)}, {"hybridrawProcStageIPE", "fbHdrConvertProcessH2S", "hybridrawProcStagePostInit"}},
    {"hybridrawProcStagePostUninit", 0, {bstep(1072, kProc, 84)}, {"hybridrawProcStagePost"}},
    {"hybridrawUninit", 0, {bstep(1072, kUninit)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit", "hybridrawReleaseBuffer"}},
    {"checkInit", 0, {bstep(1086, kProc, 46)}, {"bokehinit", "copyFrame"}},
    {"r2yMaster", 0, {bstep(1043, kProc, 55)}, {"copyFrame"}},
    {"r2ySlave", 0, {bstep(1043, kProc, 56)}, {"copyFrame", "r2yMaster"}},
    {"tavroSegmentRegister", 1, {bstep(1092, kInit)}, {}},
    {"tavroSegmentPreProcess", 0, {bstep(1092, kPre)}, {"tavroSegmentRegister"}},
    {"segmentProcessStageOne", 0, {bstep(1092, kProc, 73)}, {"r2yMaster", "checkInit", "tavroSegmentPreProcess"}},
    {"segmentProcessStageTwo", 0, {bstep(1092, kProc, 74)}, {"r2yMaster", "segmentProcessStageOne"}},
    {"tavroSegmentUnregister", 0, {bstep(1092, kUninit)}, {"segmentProcessStageTwo"}},
    {"bokehInitParam", 0, {bstep(1086, kProc, 47)}, {"checkInit", "r2yMaster"}},
    {"bokehSetTavroSegResult1", 0, {bstep(1086, kProc, 87)}, {"bokehInitParam", "segmentProcessStageOne"}},
    {"bokehSetTavroSegResult2", 0, {bstep(1086, kProc, 88)}, {"bokehInitParam", "segmentProcessStageTwo"}},
    {"depthpreMaster", 0, {bstep(1086, kProc, 49)}, {"bokehInitParam", "r2yMaster"}},
    {"depthpreSlave", 0, {bstep(1086, kProc, 52)}, {"bokehInitParam", "r2ySlave"}},
    {"depth", 0, {bstep(1086, kProc, 45)}, {"depthpreSlave", "depthpreMaster"}},
    {"notifyNextJob", 0, {bstep(1095, kProc, 90)}, {"depth", "hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}},
    {"bokehSetHRStageOneResult", 0, {bstep(1086, kProc, 53)}, {"hybridrawProcStageOne"}},
    {"bokehCopyBeforeFB", 0, {bstep(1086, kProc, 51)}, {"hybridrawProcStagePost", "checkInit"}},
    {"faceinfoinit", 0, {bstep(1019, kInit)}, {"hybridrawProcStageOne"}},
    {"faceInfoModule", 0, {bstep(1019, kProc), bstep(1019, kUninit)}, {"faceinfoinit", "hybridrawProcStagePost", "bokehCopyBeforeFB"}},
    {"releaseCopyFrame", 0, {bstep(1033, kProc)}, {"depth", "segmentProcessStageTwo"}},
    {"facerestoreInit", 0, {bstep(1070, kInit)}, {"bokehSetHRStageOneResult", kBokehEnd}},
    {"facerestorePreProcess", 0, {bstep(1070, kPre)}, {"facerestoreInit", kBokehEnd}},
    {"facerestoreProcess", 0, {bstep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {bstep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {bstep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {bstep(1093, kProc, 78)}, {"fbHdrConvertInit", "hybridrawProcStageIPE"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {bstep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"fbHdrConvertProcessRGB2YUV", 0, {bstep(1093, kProc, 82)}, {"fbHdrConvertInit", "faceBaseRetouchProcess", "faceBeautyWithoutMorph"}},
    {"fbHdrConvertProcessS2H", 0, {bstep(1093, kProc, 79)}, {"fbHdrConvertProcessS2H_copyUltraHDR", "faceBeautyMorph"}},
    {"fbHdrConvertProcessS2H_copyUltraHDR", 0, {bstep(1093, kProc, 80)}, {"copyUhdrP010"}},
    {"fbHdrConvertUninit", 0, {bstep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessRGB2YUV", "fbHdrConvertProcessS2H", "fbHdrConvertProcessS2H_copyUltraHDR"}},
    {"faceBaseRetouchInit", 0, {bstep(1071, kInit)}, {"faceinfoinit", "hybridrawProcStagePost"}},
    {"faceBaseRetouchProcess", 0, {bstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {bstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {bstep(1020, kInit)}, {"hybridrawProcStagePost"}},
    {"faceBeautyWithoutMorph", 0, {bstep(1020, kProc, 32)}, {"faceBeautyInit", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"bokeh2", 0, {bstep(1086, kProc, 48)}, {"depth", "bokehCopyBeforeFB", "faceInfoModule"}},
    {"copyUhdrP010", 0, {bstep(1090, kProc)}, {"fbHdrConvertProcessRGB2YUV", "hybridrawProcStagePost"}},
    {"jpegrSrcCodec", 0, {bstep(1088, kProc, 72), bstep(1091, kProc)}, {"copyUhdrP010", "hdrTransformInit", "fbHdrConvertProcessS2H_copyUltraHDR"}},
    {"bokeh3", 0, {bstep(1086, kProc, 50)}, {"bokeh2", "faceBaseRetouchProcess", "faceBeautyWithoutMorph", "facerestoreProcess", "copyUhdrP010"}},
    {"hybridrawReleaseBuffer", 0, {bstep(1072, kProc, 68)}, {"bokehSetHRStageOneResult", "bokeh3"}},
    {"bokehuninit", 0, {bstep(1086, kUninit)}, {"bokeh3", "bokehSetTavroSegResult2"}},
    {"faceBeautyMorph", 0, {bstep(1020, kProc, 33)}, {"faceBeautyInit", "faceInfoModule", "faceBaseRetouchProcess", "faceBeautyWithoutMorph", "bokeh3"}},
    {"maskDvArido", 0, {bstep(1076, kInit), bstep(1076, kProc, 43)}, {"depth", "bokehCopyBeforeFB"}},
    {"maskAfterBokeh", 0, {bstep(1076, kProc, 44), bstep(1076, kUninit)}, {"faceBeautyMorph", "maskDvArido"}},
    {"faceBeautyunit", 0, {bstep(1020, kUninit)}, {"faceBeautyWithoutMorph", "faceBeautyMorph"}},
};

// Hybrid raw bokeh with face rectify (67 stages)
const RowEdit kRbHybridRawFrEdits[] = {
    {kDrop, "faceBeautyWithoutMorph"},
    {kDrop, "faceBeautyMorph"},
    {kSet, nullptr, {"faceInfoModule", 0, {bstep(1019, kProc), bstep(1019, kUninit)}, {"faceinfoinit", "bokehCopyBeforeFB"}}},
    {kSet, nullptr, {"fbHdrConvertProcessRGB2YUV", 0, {bstep(1093, kProc, 82)}, {"fbHdrConvertInit", "faceBaseRetouchProcess", "faceBeauty"}}},
    {kSet, nullptr, {"fbHdrConvertProcessS2H", 0, {bstep(1093, kProc, 79)}, {"fbHdrConvertProcessS2H_copyUltraHDR", "fRProcessRemap"}}},
    {kSet, nullptr, {"bokeh3", 0, {bstep(1086, kProc, 50)}, {"bokeh2", "faceBaseRetouchProcess", "faceBeauty", "facerestoreProcess", "copyUhdrP010"}}},
    {kSet, nullptr, {"maskAfterBokeh", 0, {bstep(1076, kProc, 44), bstep(1076, kUninit)}, {"fRProcessRemap", "maskDvArido"}}},
    {kSet, nullptr, {"faceBeautyunit", 0, {bstep(1020, kUninit)}, {"faceBeauty"}}},
    {kAfter, "faceInfoModule", {"fR_init", 0, {bstep(1024, kInit), bstep(1025, kInit)}, {kBokehEnd}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {bstep(1024, kPre)}, {"bokehCopyBeforeFB", "fR_init"}}},
    {kAfter, "fRPreProcess", {"fRSegmentProcess", 0, {bstep(1025, kProc)}, {"fRPreProcess"}}},
    {kAfter, "fRSegmentProcess", {"fRlinedetectProcess", 0, {bstep(1024, kProc, 1)}, {"fRPreProcess"}}},
    {kAfter, "faceBeautyInit", {"faceBeautyPreprocess", 0, {bstep(1020, kPre)}, {"faceBeautyInit", "hybridrawProcStagePost"}}},
    {kAfter, "faceBeautyPreprocess", {"faceBeauty", 0, {bstep(1020, kProc, 32), bstep(1020, kProc, 33)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}}},
    {kAfter, "bokehuninit", {"fRProcessDiff", 0, {bstep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "faceBeauty", "bokeh3"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {bstep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}}},
    {kAfter, "faceBeautyunit", {"fRUninit", 0, {bstep(1024, kUninit), bstep(1025, kUninit)}, {"fRProcessRemap"}}},
    {kMove, "r2ySlave", {"bokehInitParam", 0, {}, {}}},
    {kMove, "faceBaseRetouchUninit", {"bokeh2", 0, {}, {}}},
};

// CHDR (20 stages)
const StageSpec kRbChdr[] = {
    {"bokehinit", 1, {bstep(1005, kInit)}, {}},
    {"faceinfoinit", 0, {bstep(1019, kInit)}, {"bokehinit"}},
    {"faceBeautyInit", 0, {bstep(1020, kInit)}, {"faceinfoinit"}, {2, 4, 2}},
    {"bokehprocinit", 0, {bstep(1005, kProc, 4)}, {"bokehinit", "faceinfoinit"}, {2, 4, 4}},
    {"faceInfoModule", 0, {bstep(1019, kProc), bstep(1019, kUninit)}, {"faceinfoinit", "bokehprocinit", "faceBeautyInit"}},
    {"bokeh1", 0, {bstep(1005, kProc, 3)}, {"bokehprocinit", "faceInfoModule"}},
    {"bokehhdr", 0, {bstep(1004, kProc, 14), bstep(1004, kProc, 15), bstep(1005, kProc, 8)}, {"bokehprocinit"}, {2, 4, 4}},
    {"faceBaseRetouchInit", 1, {bstep(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {bstep(1005, kProc, 9), bstep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "bokehhdr"}},
    {"faceBaseRetouchUninit", 0, {bstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyWithoutMorph", 0, {bstep(1020, kProc, 32)}, {"faceBeautyInit", "faceInfoModule", "bokehhdr", "faceBaseRetouchProcess", "bokeh1"}},
    {"bokeh2", 0, {bstep(1005, kProc, 10), bstep(1005, kProc, 5)}, {"bokeh1", "faceBeautyWithoutMorph", "faceBaseRetouchProcess"}},
    {"bokehHdrUninit", 0, {bstep(1004, kProc, 16)}, {"bokehhdr"}},
    {"bokehuninit", 0, {bstep(1005, kUninit)}, {"bokeh2"}},
    {"faceBeautyMorph", 0, {bstep(1020, kProc, 33)}, {"faceBeautyInit", "faceInfoModule", "bokehhdr", "faceBaseRetouchProcess", "bokeh1", "faceBeautyWithoutMorph", "bokeh2"}},
    {"faceBeautyunit", 0, {bstep(1020, kUninit)}, {"faceBeautyWithoutMorph", "faceBeautyMorph"}},
    {"facerestoreInit", 0, {bstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {bstep(1070, kPre)}, {"facerestoreInit", kBokehEnd}},
    {"facerestoreProcess", 0, {bstep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "bokehhdr", "faceBaseRetouchProcess", "bokeh1", "faceBeautyMorph", "faceBeautyWithoutMorph", "bokeh2"}},
    {"facerestoreUninit", 0, {bstep(1070, kUninit)}, {"facerestoreProcess"}},
};

// Turbo HDR (25 stages)
const StageSpec kRbTurboHdr[] = {
    {"bokehinit", 1, {bstep(1005, kInit)}, {}},
    {"turboHDRinit", 1, {bstep(1064, kInit)}, {}},
    {"copyFrame", 0, {bstep(1033, kPre)}, {kBokehEnd}},
    {"unpack", 0, {bstep(1085, kProc)}, {"copyFrame"}},
    {"turboHDRProc", 0, {bstep(1064, kProc)}, {"turboHDRinit", "unpack"}},
    {"offlineIPEProc", 0, {bstep(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {bstep(1064, kUninit)}, {"offlineIPEProc"}},
    {"r2y&depth", 0, {bstep(1043, kProc), bstep(1005, kProc, 4), bstep(1005, kProc, 3)}, {"bokehinit", "copyFrame"}},
    {"faceinfoinit", 1, {bstep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {bstep(1019, kProc), bstep(1019, kUninit)}, {"faceinfoinit", "r2y&depth"}},
    {"releaseCopyFrame", 0, {bstep(1033, kProc)}, {"r2y&depth", "faceInfoModule"}},
    {"faceBaseRetouchInit", 0, {bstep(1071, kInit)}, {"faceinfoinit", "turboHDRProc"}},
    {"faceBaseRetouchProcess", 0, {bstep(1071, kProc)}, {"faceBaseRetouchInit", "offlineIPEProc"}},
    {"faceBaseRetouchUninit", 0, {bstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyinit", 0, {bstep(1020, kInit)}, {"offlineIPEProc"}},
    {"faceBeautyWithoutMorph", 0, {bstep(1020, kProc, 32)}, {"faceBeautyinit", "faceInfoModule", "faceBaseRetouchProcess", "r2y&depth"}},
    {"bokeh2", 0, {bstep(1005, kProc, 10), bstep(1005, kProc, 5)}, {"r2y&depth", "offlineIPEProc", "faceBaseRetouchProcess", "faceBeautyWithoutMorph"}},
    {"bokehuninit", 0, {bstep(1005, kUninit)}, {"bokeh2"}},
    {"faceBeautyMorph", 0, {bstep(1020, kProc, 33)}, {"faceBeautyinit", "faceInfoModule", "faceBaseRetouchProcess", "r2y&depth", "faceBeautyWithoutMorph", "bokeh2"}},
    {"faceBeautyunit", 0, {bstep(1020, kUninit)}, {"faceBeautyWithoutMorph", "faceBeautyMorph"}},
    {"maskrefine", 0, {bstep(1076, kInit), bstep(1076, kProc), bstep(1076, kUninit)}, {"offlineIPEProc", "faceBeautyMorph", "bokeh2"}},
    {"facerestoreInit", 0, {bstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {bstep(1070, kPre)}, {"facerestoreInit", kBokehEnd}},
    {"facerestoreProcess", 0, {bstep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeautyWithoutMorph", "faceBaseRetouchProcess", "r2y&depth", "faceBeautyMorph", "bokeh2"}},
    {"facerestoreUninit", 0, {bstep(1070, kUninit)}, {"facerestoreProcess"}},
};

// Staged MFNR (45 stages)
const StageSpec kRbStagedMfnr[] = {
    {"bokehinit", 1, {bstep(1086, kInit)}, {}},
    {"copyFrame", 0, {bstep(1033, kPre)}, {kBokehEnd}},
    {"MFNRProc", 0, {bstep(1079, kProc)}, {"copyFrame"}},
    {"checkInit", 0, {bstep(1086, kProc, 46)}, {"bokehinit", "copyFrame"}},
    {"r2yMaster", 0, {bstep(1043, kProc, 55)}, {"copyFrame"}},
    {"r2ySlave", 0, {bstep(1043, kProc, 56)}, {"copyFrame", "r2yMaster"}},
    {"tavroSegmentRegister", 1, {bstep(1092, kInit)}, {}},
    {"tavroSegmentPreProcess", 0, {bstep(1092, kPre)}, {"tavroSegmentRegister"}},
    {"segmentProcessStageOne", 0, {bstep(1092, kProc, 73)}, {"r2yMaster", "checkInit", "tavroSegmentPreProcess"}},
    {"segmentProcessStageTwo", 0, {bstep(1092, kProc, 74)}, {"r2yMaster", "segmentProcessStageOne"}},
    {"tavroSegmentUnregister", 0, {bstep(1092, kUninit)}, {"segmentProcessStageTwo"}},
    {"bokehInitParam", 0, {bstep(1086, kProc, 47)}, {"checkInit", "r2yMaster"}},
    {"bokehSetTavroSegResult1", 0, {bstep(1086, kProc, 87)}, {"bokehInitParam", "segmentProcessStageOne"}},
    {"bokehSetTavroSegResult2", 0, {bstep(1086, kProc, 88)}, {"bokehInitParam", "segmentProcessStageTwo"}},
    {"depthpreMaster", 0, {bstep(1086, kProc, 49)}, {"bokehInitParam", "r2yMaster"}},
    {"depthpreSlave", 0, {bstep(1086, kProc, 52)}, {"bokehInitParam", "r2ySlave"}},
    {"depth", 0, {bstep(1086, kProc, 45)}, {"depthpreSlave", "depthpreMaster"}},
    {"faceinfoinit", 1, {bstep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {bstep(1019, kProc), bstep(1019, kUninit)}, {"faceinfoinit", "fbHdrConvertProcessH2S"}},
    {"releaseCopyFrame", 0, {bstep(1033, kProc)}, {"depth", "faceInfoModule", "MFNRProc", "segmentProcessStageTwo"}},
    {"bokehCopyBeforeFB", 0, {bstep(1086, kProc, 51)}, {"MFNRProc", "checkInit", "fbHdrConvertProcessH2S"}},
    {"facerestoreInit", 0, {bstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {bstep(1070, kPre)}, {"facerestoreInit", kBokehEnd}},
    {"facerestoreProcess", 0, {bstep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {bstep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {bstep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {bstep(1093, kProc, 78)}, {"fbHdrConvertInit", "MFNRProc", "segmentProcessStageTwo"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {bstep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"fbHdrConvertProcessRGB2YUV", 0, {bstep(1093, kProc, 82)}, {"fbHdrConvertInit", "faceBaseRetouchProcess", "faceBeautyWithoutMorph"}},
    {"fbHdrConvertProcessS2H", 0, {bstep(1093, kProc, 79)}, {"fbHdrConvertProcessS2H_copyUltraHDR", "faceBeautyMorph"}},
    {"fbHdrConvertProcessS2H_copyUltraHDR", 0, {bstep(1093, kProc, 80)}, {"copyUhdrP010"}},
    {"fbHdrConvertUninit", 0, {bstep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessRGB2YUV", "fbHdrConvertProcessS2H", "fbHdrConvertProcessS2H_copyUltraHDR"}},
    {"faceBaseRetouchInit", 0, {bstep(1071, kInit)}, {"faceinfoinit", "bokehCopyBeforeFB"}},
    {"faceBaseRetouchProcess", 0, {bstep(1071, kProc)}, {"faceBaseRetouchInit", "facerestoreProcess", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {bstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {bstep(1020, kInit)}, {"bokehCopyBeforeFB"}},
    {"faceBeautyPreprocess", 0, {bstep(1020, kPre)}, {"faceBeautyInit", "MFNRProc"}},
    {"faceBeautyWithoutMorph", 0, {bstep(1020, kProc, 32)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "depth"}},
    {"bokeh2", 0, {bstep(1086, kProc, 48)}, {"depth", "MFNRProc", "bokehCopyBeforeFB", "faceInfoModule"}},
    {"copyUhdrP010", 0, {bstep(1090, kProc)}, {"fbHdrConvertProcessRGB2YUV"}},
    {"jpegrSrcCodec", 0, {bstep(1088, kProc, 72), bstep(1091, kProc)}, {"copyUhdrP010", "hdrTransformInit", "fbHdrConvertProcessS2H_copyUltraHDR"}},
    {"bokeh3", 0, {bstep(1086, kProc, 50)}, {"bokeh2", "faceBaseRetouchProcess", "faceBeautyWithoutMorph", "facerestoreProcess", "copyUhdrP010"}},
    {"bokehuninit", 0, {bstep(1005, kUninit)}, {"bokeh3", "bokehSetTavroSegResult2"}},
    {"faceBeautyMorph", 0, {bstep(1020, kProc, 33)}, {"faceBeautyInit", "faceInfoModule", "faceBaseRetouchProcess", "faceBeautyWithoutMorph", "bokeh3"}},
    {"faceBeautyunit", 0, {bstep(1020, kUninit)}, {"faceBeautyWithoutMorph", "faceBeautyMorph"}},
};

// Staged MFNR with face rectify (51 stages)
const RowEdit kRbStagedMfnrFrEdits[] = {
    {kDrop, "faceBeautyWithoutMorph"},
    {kDrop, "faceBeautyMorph"},
    {kSet, nullptr, {"fbHdrConvertProcessRGB2YUV", 0, {bstep(1093, kProc, 82)}, {"fbHdrConvertInit", "faceBaseRetouchProcess", "faceBeauty"}}},
    {kSet, nullptr, {"fbHdrConvertProcessS2H", 0, {bstep(1093, kProc, 79)}, {"fbHdrConvertProcessS2H_copyUltraHDR", "fRProcessRemap"}}},
    {kSet, nullptr, {"bokeh3", 0, {bstep(1086, kProc, 50)}, {"bokeh2", "faceBaseRetouchProcess", "faceBeauty", "facerestoreProcess", "copyUhdrP010"}}},
    {kSet, nullptr, {"faceBeautyunit", 0, {bstep(1020, kUninit)}, {"faceBeauty"}}},
    {kAfter, "faceInfoModule", {"fR_init", 0, {bstep(1024, kInit), bstep(1025, kInit)}, {kBokehEnd}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {bstep(1024, kPre)}, {"fbHdrConvertProcessH2S", "fR_init"}}},
    {kAfter, "fRPreProcess", {"fRSegmentProcess", 0, {bstep(1025, kProc)}, {"fRPreProcess"}}},
    {kAfter, "fRSegmentProcess", {"fRlinedetectProcess", 0, {bstep(1024, kProc, 1)}, {"fRPreProcess"}}},
    {kAfter, "faceBeautyPreprocess", {"faceBeauty", 0, {bstep(1020, kProc, 32), bstep(1020, kProc, 33)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}}},
    {kAfter, "bokehuninit", {"fRProcessDiff", 0, {bstep(1024, kProc, 69)}, {"fRSegmentProcess", "fRlinedetectProcess", "faceInfoModule", "faceBeauty", "bokeh3"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {bstep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}}},
    {kAfter, "fRProcessRemap", {"fRUninit", 0, {bstep(1024, kUninit), bstep(1025, kUninit)}, {"fRProcessRemap"}}},
    {kMove, "faceBaseRetouchUninit", {"bokeh2", 0, {}, {}}},
};

// Basic MFNR (21 stages)
const StageSpec kRbBasicMfnr[] = {
    {"bokehinit", 1, {bstep(1005, kInit)}, {}},
    {"copyFrame", 0, {bstep(1033, kPre)}, {kBokehEnd}},
    {"MFNRProc", 0, {bstep(1079, kProc)}, {"copyFrame"}},
    {"r2y&depth", 0, {bstep(1043, kProc), bstep(1005, kProc, 4), bstep(1005, kProc, 3)}, {"bokehinit", "copyFrame"}},
    {"faceinfoinit", 1, {bstep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {bstep(1019, kProc), bstep(1019, kUninit)}, {"faceinfoinit", "r2y&depth"}},
    {"releaseCopyFrame", 0, {bstep(1033, kProc)}, {"r2y&depth", "faceInfoModule", "MFNRProc"}},
    {"faceBaseRetouchInit", 0, {bstep(1071, kInit)}, {"faceinfoinit", "MFNRProc"}},
    {"faceBaseRetouchProcess", 0, {bstep(1071, kProc)}, {"faceBaseRetouchInit"}},
    {"faceBaseRetouchUninit", 0, {bstep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyinit", 0, {bstep(1020, kInit)}, {"MFNRProc"}},
    {"faceBeautyPreprocess", 0, {bstep(1020, kPre)}, {"faceBeautyinit", "MFNRProc"}},
    {"faceBeautyWithoutMorph", 0, {bstep(1020, kProc, 32)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "r2y&depth"}},
    {"bokeh2", 0, {bstep(1005, kProc, 10), bstep(1005, kProc, 5)}, {"r2y&depth", "MFNRProc", "faceBaseRetouchProcess", "faceBeautyWithoutMorph"}},
    {"bokehuninit", 0, {bstep(1005, kUninit)}, {"bokeh2"}},
    {"faceBeautyMorph", 0, {bstep(1020, kProc, 33)}, {"faceBeautyinit", "faceInfoModule", "faceBaseRetouchProcess", "faceBeautyWithoutMorph", "bokeh2"}},
    {"faceBeautyunit", 0, {bstep(1020, kUninit)}, {"faceBeautyWithoutMorph", "faceBeautyMorph"}},
    {"facerestoreInit", 0, {bstep(1070, kInit)}, {kBokehEnd}},
    {"facerestorePreProcess", 0, {bstep(1070, kPre)}, {"facerestoreInit", kBokehEnd}},
    {"facerestoreProcess", 0, {bstep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBaseRetouchProcess", "faceBeautyMorph", "faceBeautyWithoutMorph", "r2y&depth", "bokeh2"}},
    {"facerestoreUninit", 0, {bstep(1070, kUninit)}, {"facerestoreProcess"}},
};

// Default (20 stages)
const StageSpec kRbDefault[] = {
    {"faceinfoinit", 0, {bstep(1019, kInit)}, {"bokehinit"}},
    {"faceInfoModule", 0, {bstep(1019, kProc), bstep(1019, kUninit)}, {"bokehinit", "faceinfoinit", "depth", "segmentProcessStageTwo"}, {2, 4, 2}},
    {"bokehinit", 1, {bstep(1086, kInit)}, {}},
    {"checkInit", 0, {bstep(1086, kProc, 46)}, {"bokehinit"}, {2, 4, 2}},
    {"depth", 0, {bstep(1086, kProc, 47), bstep(1086, kProc, 49), bstep(1086, kProc, 52), bstep(1086, kProc, 45)}, {"bokehinit", "checkInit"}, {2, 4, 2}},
    {"tavroSegmentRegister", 1, {bstep(1092, kInit)}, {}},
    {"tavroSegmentPreProcess", 0, {bstep(1092, kPre)}, {"tavroSegmentRegister"}},
    {"segmentProcessStageOne", 0, {bstep(1092, kProc, 73)}, {"tavroSegmentRegister", "checkInit", "tavroSegmentPreProcess"}, {2, 4, 2}},
    {"segmentProcessStageTwo", 0, {bstep(1092, kProc, 74)}, {"tavroSegmentRegister", "segmentProcessStageOne"}, {2, 4, 2}},
    {"tavroSegmentUnregister", 0, {bstep(1092, kUninit)}, {"segmentProcessStageTwo"}},
    {"bokehSetTavroSegResult1", 0, {bstep(1086, kProc, 87)}, {"bokehinit", "checkInit", "segmentProcessStageOne"}},
    {"bokehSetTavroSegResult2", 0, {bstep(1086, kProc, 88)}, {"bokehinit", "checkInit", "segmentProcessStageTwo"}},
    {"bokehCopyBeforeFB", 0, {bstep(1086, kProc, 51)}, {"faceInfoModule", "checkInit"}},
    {"faceBeautyInit", 0, {bstep(1020, kInit)}, {"faceinfoinit"}},
    {"faceBeautyWithoutMorph", 0, {bstep(1020, kProc, 32)}, {"faceBeautyInit", "faceInfoModule", "depth", "bokehCopyBeforeFB"}},
    {"bokeh2", 0, {bstep(1086, kProc, 48)}, {"depth", "bokehCopyBeforeFB"}},
    {"bokeh3", 0, {bstep(1086, kProc, 50)}, {"bokeh2", "faceBeautyWithoutMorph"}},
    {"bokehuninit", 0, {bstep(1005, kUninit)}, {"bokeh3", "segmentProcessStageTwo", "bokehSetTavroSegResult2"}},
    {"faceBeautyMorph", 0, {bstep(1020, kProc, 33)}, {"faceBeautyInit", "faceInfoModule", "bokeh3", "faceBeautyWithoutMorph"}},
    {"faceBeautyunit", 0, {bstep(1020, kUninit)}, {"faceBeautyWithoutMorph", "faceBeautyMorph"}},
};

// notifyNextJob when bokeh may not run beside the next capture (1 stages)
const StageSpec kRbSerialNotify[] = {
    {"notifyNextJob", 0, {bstep(1095, kProc, 90)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit", "hybridrawReleaseBuffer"}},
};

}  // namespace

TableSpec rearBokehTable(BokehScene scene) {
    switch (scene) {
        case BokehScene::TurboRaw: return table(kRbTurboRaw);
        case BokehScene::HybridRaw: return table(kRbHybridRaw);
        case BokehScene::HybridRawFr: return editedTable<kRbHybridRawFrEdits>(table(kRbHybridRaw));
        case BokehScene::Chdr: return table(kRbChdr);
        case BokehScene::TurboHdr: return table(kRbTurboHdr);
        case BokehScene::StagedMfnr: return table(kRbStagedMfnr);
        case BokehScene::StagedMfnrFr: return editedTable<kRbStagedMfnrFrEdits>(table(kRbStagedMfnr));
        case BokehScene::BasicMfnr: return table(kRbBasicMfnr);
        case BokehScene::Default: return table(kRbDefault);
    }
    return {nullptr, 0};
}

TableSpec serialNotifyRecord() { return table(kRbSerialNotify); }

}  // namespace diz51327
