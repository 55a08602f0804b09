// Project 51327's rear-normal scene tables, group-photo stages and records, and closing groups.
// Tables written as edits of another are built on first use.
#include "DizRearNormalTables51327.h"

namespace diz51327 {

using namespace dizstage;

namespace {

// Wait name shared by the tables below. No stage here carries it, so it is an outside signal and
// not a row to look for. It is where work enters a scene: copyFrame, MFNRProc, edofProc and the
// single-frame rectifyModule all wait for it, and later stages follow from them by name. The
// serial table is the exception and does not use it. Using the constant lets the compiler catch a
// misspelling, which it cannot do for the wait names written as plain strings.
constexpr const char* E = "endCaptureParallelProc";

// Builds an unflagged step. processType may be left out and is then 0, so step(1072, kInit) gives
// {1072, kInit, 0, false} while step(1072, kProc, 76) gives {1072, kProc, 76, false}. That third
// value is what tells apart the many stages that run the same sub with the same function. The sub
// arrives as int, so plain literals and DIZ_ALGO_BASIC_TONE both fit the parameter; the cast is
// needed because braces reject a narrowing conversion. Values must stay within int16_t, up to
// 32767.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) {
    return {static_cast<int16_t>(sub), func, processType, false};
}
// Same as step() but with the last field true. It is used for three rows of the hybrid raw base
// table: copyFrame, raw2yuv and tavroSegmentProcess. The edit lists leave those rows alone, so
// both derived hybrid raw scenes inherit the flag. The flag belongs to the row and not to the sub:
// the early face rectify turbo HDR scene adds its own copyFrame and raw2yuv on the same subs, 1033
// and 1043, through plain step().
constexpr StepSpec flagged(int sub, int8_t func, int16_t processType = 0) {
    return {static_cast<int16_t>(sub), func, processType, true};
}


// Hybrid raw with face rectify and rectify (57 stages)
const StageSpec kHybridRawFrRectify[] = {
    {"hybridrawinit", 1, {step(1072, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"hybridrawProcStageOne"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"copyFrame", 0, {flagged(1033, kPre)}, {E}},
    {"unpack", 0, {step(1085, kProc)}, {"hybridrawProcStageOnePreProcess", "copyFrame"}},
    {"raw2yuv", 0, {flagged(1043, kProc, 57)}, {"unpack"}},
    {"tavroSegmentRegister", 1, {step(1092, kInit)}, {}},
    {"tavroSegmentProcess", 0, {flagged(1092, kProc)}, {"tavroSegmentRegister", "raw2yuv"}},
    {"tavroSegmentUnregister", 0, {step(1092, kUninit)}, {"tavroSegmentProcess"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"tavroSegmentProcess"}},
    {"hybridrawProcStageOneInit", 0, {step(1072, kProc, 76)}, {"hybridrawinit"}},
    {"hybridrawProcStageOnePreProcess", 0, {step(1072, kProc, 86)}, {"hybridrawProcStageOneInit", E}},
    {"hybridrawProcStageOneRawAlign", 0, {step(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack"}},
    {"hybridrawProcStageOne", 0, {step(1072, kProc, 64)}, {"hybridrawProcStageOneRawAlign", "tavroSegmentProcess"}},
    {"hybridrawProcStageOneUninit", 0, {step(1072, kProc, 77)}, {"hybridrawProcStageOne", "hybridrawProcStageOnePreProcess"}},
    {"hybridrawProcStageIPE", 0, {step(1072, kProc, 65)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePostInit", 0, {step(1072, kProc, 83)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePost", 0, {step(1072, kProc, 66)}, {"hybridrawProcStageIPE", "fbHdrConvertProcessH2S", "hybridrawProcStagePostInit", "cfrModule"}},
    {"hybridrawProcStagePostUninit", 0, {step(1072, kProc, 84)}, {"hybridrawProcStagePost"}},
    {"notifyNextJob", 0, {step(1095, kProc, 90)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}},
    {"hybridrawUninit", 0, {step(1072, kUninit)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "hybridrawProcStagePost"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"rectifyModule", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {"hybridrawProcStageOne", "unpack"}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", "hybridrawProcStagePost"}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {step(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {step(1093, kProc, 78)}, {"fbHdrConvertInit", "hybridrawProcStageIPE"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {step(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"fbHdrConvertProcessS2H", 0, {step(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty", "fRProcessRemap"}},
    {"fbHdrConvertUninit", 0, {step(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessS2H"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"CfrInit", "fbHdrConvertProcessH2S"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"fbHdrConvertInit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"hybridrawProcStageOne"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"hybridrawProcStagePost", "fRProcessRemap", "faceBeauty", "facerestoreProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess", "fbHdrConvertProcessS2H"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "teProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

// Hybrid raw with face rectify (54 stages)
const RowEdit kHybridRawFrEdits[] = {
    {kDrop, "rectifyinit"},
    {kDrop, "rectifyModule"},
    {kDrop, "rectifyUninit"},
    {kSet, nullptr, {"faceInfoModule", 0, {step(1019, kProc)}, {"hybridrawProcStagePost", "faceinfoinit"}}},
    {kSet, nullptr, {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "hybridrawProcStagePost"}}},
    {kMove, "fRPreProcess", {"fRSegmentProcess", 0, {}, {}}},
};

// Hybrid raw without face rectify (50 stages)
const RowEdit kHybridRawEdits[] = {
    {kDrop, "fR_init"},
    {kDrop, "fRPreProcess"},
    {kDrop, "fRlinedetectProcess"},
    {kDrop, "fRSegmentProcess"},
    {kDrop, "fRProcessDiff"},
    {kDrop, "fRProcessRemap"},
    {kDrop, "fRUninit"},
    {kSet, nullptr, {"unpack", 0, {step(1085, kProc)}, {E, "hybridrawProcStageOnePreProcess", "copyFrame"}}},
    {kSet, nullptr, {"fbHdrConvertProcessS2H", 0, {step(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty"}}},
    {kSet, nullptr, {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"hybridrawProcStagePost", "faceBeauty", "facerestoreProcess"}}},
};

// Group-photo records of hybrid raw with face rectify and rectify (4 stages)
const StageSpec kHybridRawFrRectifyGroup[] = {
    {"hybridrawProcStageOneRawAlign", 0, {step(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack", "copyGroupFrame"}},
    {"unpack", 0, {step(1085, kProc)}, {E, "copyGroupFrame", "hybridrawProcStageOnePreProcess"}},
    {"copyGroupFrame", 0, {step(1034, kPre)}, {"copyFrame", E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame", "raw2yuv", "unpack", "faceInfoModule"}},
};

// Group-photo records of hybrid raw with face rectify (4 stages)
const StageSpec kHybridRawFrGroup[] = {
    {"hybridrawProcStageOneRawAlign", 0, {step(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack", "copyGroupFrame"}},
    {"unpack", 0, {step(1085, kProc)}, {"hybridrawProcStageOnePreProcess", "copyFrame", "copyGroupFrame"}},
    {"copyGroupFrame", 0, {step(1034, kPre)}, {"copyFrame", E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame", "raw2yuv", "unpack", "faceInfoModule"}},
};

// Group-photo records of hybrid raw without face rectify (4 stages)
const StageSpec kHybridRawGroup[] = {
    {"hybridrawProcStageOneRawAlign", 0, {step(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack", "copyGroupFrame"}},
    {"unpack", 0, {step(1085, kProc)}, {E, "copyGroupFrame", "hybridrawProcStageOnePreProcess"}},
    {"copyGroupFrame", 0, {step(1034, kPre)}, {"copyFrame", E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame", "raw2yuv", "unpack", "faceInfoModule"}},
};

// Turbo HDR with rectify and face rectify (38 stages)
const StageSpec kTurboHdrFr[] = {
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit), step(1026, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack"}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "offlineIPEProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"offlineIPEProc", "fRProcess", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fRProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceBaseRetouchInit", "offlineIPEProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "fRProcess", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "facerestoreProcess", "CfrInit", "AIMoonProcess", "teProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Turbo HDR with early face rectify (39 stages)
const RowEdit kTurboHdrEarlyFrEdits[] = {
    {kDrop, "rectifyinit"},
    {kDrop, "rectifyModule"},
    {kDrop, "rectifyUninit"},
    {kSet, nullptr, {"unpack", 0, {step(1085, kProc)}, {"copyFrame"}}},
    {kSet, nullptr, {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "raw2yuv"}}},
    {kSet, nullptr, {"fRProcess", 0, {step(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess", "offlineIPEProc"}}},
    {kSet, nullptr, {"faceinfoinit", 0, {step(1019, kInit)}, {"turboHDRProc"}}},
    {kSet, nullptr, {"faceInfoModule", 0, {step(1019, kProc)}, {"releaseCopyFrame", "faceinfoinit"}}},
    {kSet, nullptr, {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}}},
    {kSet, nullptr, {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}}},
    {kSet, nullptr, {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}}},
    {kAfter, "fR_init", {"copyFrame", 0, {step(1033, kPre)}, {E}}},
    {kAfter, "turboHDRUninit", {"raw2yuv", 0, {step(1043, kProc)}, {"copyFrame"}}},
    {kAfter, "fRUninit", {"releaseCopyFrame", 0, {step(1033, kProc)}, {"fRProcess"}}},
    {kAfter, "faceBeautyInit", {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}}},
    {kMove, "fRfaceinfoProcess", {"fRSegmentProcess", 0, {}, {}}},
};

// Turbo HDR without face rectify (32 stages)
const RowEdit kTurboHdrEdits[] = {
    {kDrop, "fR_init"},
    {kDrop, "fRPreProcess"},
    {kDrop, "fRfaceinfoProcess"},
    {kDrop, "fRlinedetectProcess"},
    {kDrop, "fRSegmentProcess"},
    {kDrop, "fRProcess"},
    {kDrop, "fRUninit"},
    {kSet, nullptr, {"faceinfoinit", 0, {step(1019, kInit)}, {"turboHDRProc"}}},
    {kSet, nullptr, {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "rectifyModule"}}},
    {kSet, nullptr, {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"offlineIPEProc", "faceBeauty"}}},
    {kSet, nullptr, {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "offlineIPEProc"}}},
    {kSet, nullptr, {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}}},
    {kSet, nullptr, {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}}},
    {kSet, nullptr, {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}}},
    {kAfter, "faceBeautyInit", {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}}},
};

// Offline MFNR with face rectify (38 stages)
const StageSpec kMfnrFr[] = {
    {"MFNRProc", 0, {step(1079, kProc)}, {E}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "MFNRProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule", "fbHdrConvertProcessH2S"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "faceBeauty"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "rectifyModule", "fbHdrConvertProcessH2S"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {step(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {step(1093, kProc, 78)}, {"fbHdrConvertInit", "rectifyModule"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {step(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"fbHdrConvertProcessS2H", 0, {step(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty", "fRProcessRemap"}},
    {"fbHdrConvertUninit", 0, {step(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessS2H"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"fbHdrConvertInit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit", "MFNRProc", "fbHdrConvertInit"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceBeauty"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"MFNRProc", "portraitrepair", "faceBeauty", "fbHdrConvertProcessS2H", "CfrInit"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "cfrModule"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Offline MFNR without face rectify (31 stages)
const RowEdit kMfnrEdits[] = {
    {kDrop, "fR_init"},
    {kDrop, "fRPreProcess"},
    {kDrop, "fRSegmentProcess"},
    {kDrop, "fRlinedetectProcess"},
    {kDrop, "fRProcessDiff"},
    {kDrop, "fRProcessRemap"},
    {kDrop, "fRUninit"},
    {kDrop, "portraitrepairinit"},
    {kDrop, "portraitrepair"},
    {kDrop, "portraitrepairUninit"},
    {kSet, nullptr, {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "fbHdrConvertProcessH2S"}}},
    {kSet, nullptr, {"fbHdrConvertProcessS2H", 0, {step(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty"}}},
    {kSet, nullptr, {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"CfrInit", "AIMoonProcess"}}},
    {kSet, nullptr, {"teProcess", 0, {step(1066, kProc)}, {"teInit", "cfrModule", "AIMoonProcess"}}},
    {kAfter, "faceBeautyUninit", {"AIMoonInit", 1, {step(1073, kInit)}, {}}},
    {kAfter, "AIMoonInit", {"AIMoonProcess", 0, {step(1073, kProc)}, {"MFNRProc", "AIMoonInit", "faceBeauty", "fbHdrConvertProcessS2H", "faceBaseRetouchProcess", "facerestoreProcess"}}},
    {kAfter, "AIMoonProcess", {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}}},
};

// Group-photo records of both offline MFNR tables (3 stages)
const StageSpec kMfnrGroup[] = {
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "copyGroupFrame"}},
    {"copyGroupFrame", 0, {step(1034, kPre)}, {E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame", "faceInfoModule"}},
};

// EDOF (3 stages)
const StageSpec kEdof[] = {
    {"edofinit", 1, {step(1089, kInit)}, {}},
    {"edofProc", 0, {step(1089, kProc)}, {"edofinit", E}},
    {"edofUninit", 0, {step(1089, kUninit)}, {"edofProc"}},
};

// Serial; serialprocess waits for the request's frames (3 stages)
const StageSpec kSerial[] = {
    {"serialinit", 1, {step(1048, kInit)}, {}},
    {"serialprocess", 0, {step(1048, kProc)}, {"serialinit"}, dataFrames(4, 4)},
    {"serialuninit", 0, {step(1048, kUninit)}, {"serialprocess"}},
};

// Group-photo stages, put in front of the scene (2 stages)
const StageSpec kGroupStages[] = {
    {"copyGroupFrame", 0, {step(1034, kPre)}, {E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame"}},
};

// Single frame with face rectify (38 stages)
const StageSpec kSingleFr[] = {
    {"rectifyInit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyInit", E}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "faceBeauty", "facerestoreProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff", "facerestoreProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRPreProcess", "faceinfoinit"}, {2, 4, 1}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}, {2, 4, 1}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"portraitrepair"}, {2, 4, 1}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"pfV1Init", 1, {step(1055, kInit)}, {}},
    {"pfV1Process", 0, {step(1055, kProc)}, {"pfV1Init", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess", "fRProcessRemap"}},
    {"pfV1Uninit", 0, {step(1055, kUninit)}, {"pfV1Process"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "pfV1Process", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "pfV1Process"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "CfrInit", "pfV1Process", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Single frame without face rectify (31 stages)
const RowEdit kSingleEdits[] = {
    {kDrop, "fR_init"},
    {kDrop, "fRPreProcess"},
    {kDrop, "fRSegmentProcess"},
    {kDrop, "fRlinedetectProcess"},
    {kDrop, "fRProcessDiff"},
    {kDrop, "fRProcessRemap"},
    {kDrop, "fRUninit"},
    {kSet, nullptr, {"faceinfoinit", 0, {step(1019, kInit)}, {}}},
    {kSet, nullptr, {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "rectifyModule", E}, {2, 4, 1}}},
    {kSet, nullptr, {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}}},
    {kSet, nullptr, {"pfV1Process", 0, {step(1055, kProc)}, {"pfV1Init", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}}},
    {kSet, nullptr, {"teProcess", 0, {step(1066, kProc)}, {"teInit", "pfV1Process"}}},
    {kSet, nullptr, {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "pfV1Process", "teProcess"}}},
    {kMove, "faceInfoModule", {"faceInfoUninit", 0, {}, {}}},
    {kMove, "faceInfoUninit", {"portraitrepairinit", 0, {}, {}}},
    {kMove, "portraitrepairinit", {"portraitrepair", 0, {}, {}}},
    {kMove, "portraitrepair", {"portraitrepairUninit", 0, {}, {}}},
    {kMove, "faceBeauty", {"faceBeautyUninit", 0, {}, {}}},
};

// Basic tone with Ultra HDR; the uninit step carries the algorithm type 78 (resolved by the host).
const StageSpec kBasicTone[] = {
    {"basictoneInit", 0, {step(1080, kInit)}, {}},
    {"basictoneCSLmtProc", 0, {step(1080, kProc, 63)}, {"basictoneInit", E}},
    {"basictoneUninit", 0, {step(DIZ_ALGO_BASIC_TONE, kUninit)}, {"basictoneCSLmtProc"}},
};

// Filter with Ultra HDR; copyUhdrP010 waits for the preceding stage only.
const StageSpec kFilterUltraHdr[] = {
    {"copyUhdrP010", 0, {step(1090, kProc)}, {}},
    {"jpegrSrcCodec", 0, {step(1088, kProc, 72), step(1091, kProc)}, {"copyUhdrP010", "hdrTransformInit"}},
    {"filterInit", 1, {step(1021, kInit)}, {}},
    {"filterProc", 0, {step(1021, kProc)}, {"filterInit", "copyUhdrP010"}},
    {"filterUninit", 0, {step(1021, kUninit)}, {"filterProc"}},
};

// A straight chain in which each stage waits for the one before it, so the transform is
// initialised before it runs and released after it. The name hdrTransformInit is also used outside
// this table: jpegrSrcCodec in kFilterUltraHdr runs the same sub 1088, with processType 72 instead
// of 71, and waits for that init. Rename the stage in both places or that wait no longer refers to
// anything.
const StageSpec kHdrTransform[] = {
    {"hdrTransformInit", 0, {step(1088, kInit)}, {}},
    {"hdrTransformProc", 0, {step(1088, kProc, 71)}, {"hdrTransformInit"}},
    {"hdrTransformUninit", 0, {step(1088, kUninit)}, {"hdrTransformProc"}},
};

// One stage with a single process step and no init or uninit partner. With no other row in the
// table to order it, its start is tied directly to the end-of-capture signal.
const StageSpec kPostProcess[] = {
    {"postprocess", 0, {step(1047, kProc)}, {E}},
};

// Stands for "no stages": a null pointer with a count of 0. Code that walks a table must go by the
// count, since there is no first row to read.
const TableSpec kEmpty = {nullptr, 0};

}  // namespace

// Maps a scene to its stage table. Six scenes return an array written out in full; the other six
// are edit lists applied to one of four bases: hybrid raw, turbo HDR, MFNR and single frame. A
// change to a base row therefore also reaches the scenes derived from it, unless their edits drop
// or replace that row. When a base stage is renamed, the edit lists that name it and the wait
// lists that mention it have to follow.
TableSpec rearNormalTable(RearScene scene) {
    switch (scene) {
        // Base of the hybrid raw family. Rectify runs on the output of hybridrawProcStagePost, and
        // both face info and face rectify preprocessing wait for rectifyModule. A new stage added
        // here also appears in the two scenes below.
        case RearScene::HybridRawFrRectify: return table(kHybridRawFrRectify);
        // Drops the three rectify rows, 57 - 3 = 54. In the base, faceInfoModule and fRPreProcess
        // wait for rectifyModule, so both are rewritten to wait for hybridrawProcStagePost, the
        // stage rectifyModule itself waited for. Without that they would name a stage that no
        // longer exists. The kMove row has empty steps and waits because it changes only the
        // position of fRSegmentProcess, not its content.
        case RearScene::HybridRawFr: return editedTable<kHybridRawFrEdits>(table(kHybridRawFrRectify));
        // Drops the seven face rectify rows, 57 - 7 = 50. Two surviving rows waited for
        // fRProcessRemap, namely fbHdrConvertProcessS2H and maskrefine, so both are rewritten
        // without it. The rectify rows stay, which is why faceInfoModule needs no edit and goes on
        // waiting for rectifyModule. The edit list is a template argument, so it must have static
        // storage and cannot be an ordinary local array.
        case RearScene::HybridRaw: return editedTable<kHybridRawEdits>(table(kHybridRawFrRectify));
        // Three rectify rows go and four rows come in (copyFrame, raw2yuv, releaseCopyFrame,
        // faceBeautyPreprocess), 38 - 3 + 4 = 39. What makes it early is that fRPreProcess waits
        // for raw2yuv, made from the copied frame, instead of for rectifyModule behind
        // offlineIPEProc. fRProcess then waits for offlineIPEProc as well, so the two paths join
        // there. releaseCopyFrame must stay behind fRProcess, and faceInfoModule waits for that
        // release.
        case RearScene::TurboHdrEarlyFr: return editedTable<kTurboHdrEarlyFrEdits>(table(kTurboHdrFr));
        // Base of the turbo HDR family. Face rectify comes late here: offlineIPEProc, then
        // rectifyModule, then fRPreProcess, with face info, segmentation and line detection side
        // by side before fRProcess joins them.
        case RearScene::TurboHdrFr: return table(kTurboHdrFr);
        // Seven face rectify rows go and faceBeautyPreprocess is added, 38 - 7 + 1 = 32. Four
        // remaining rows waited for fRProcess: faceInfoModule, maskrefine, faceBaseRetouchProcess
        // and facerestoreProcess. Each is rewritten, and faceInfoModule now takes its turn after
        // rectifyModule, which this scene keeps.
        case RearScene::TurboHdr: return editedTable<kTurboHdrEdits>(table(kTurboHdrFr));
        // Base of the MFNR pair. The face work sits between two conversions of sub 1093:
        // fbHdrConvertProcessH2S (78) follows rectifyModule, and fbHdrConvertProcessS2H (79) waits
        // for retouch, beauty and fRProcessRemap. cfrModule and then teProcess come after the
        // second conversion. A stage added to the face work has to be put in the wait list of
        // fbHdrConvertProcessS2H if it must finish before that conversion.
        case RearScene::MfnrFr: return table(kMfnrFr);
        // Ten rows go, seven for face rectify and three for portrait repair, and three AIMoon rows
        // come in, 38 - 10 + 3 = 31. The order of the edits matters: AIMoonProcess is placed after
        // AIMoonInit and AIMoonUninit after AIMoonProcess, and those anchors exist only once the
        // edit before has been applied. cfrModule can wait for just CfrInit and AIMoonProcess,
        // because AIMoonProcess already waits for MFNRProc, faceBeauty and the S2H conversion.
        case RearScene::Mfnr: return editedTable<kMfnrEdits>(table(kMfnrFr));
        case RearScene::Edof: return table(kEdof);
        // The one scene whose stages do not wait for the end-of-capture signal. serialprocess is
        // held back by its init and by the frame condition in its fourth field instead, so
        // removing that condition would let it start as soon as serialinit is done.
        case RearScene::Serial: return table(kSerial);
        // Base of the single-frame pair. With no merge stage in front, rectifyModule waits for the
        // end-of-capture signal itself. Face info follows fRPreProcess, then portrait repair,
        // retouch and beauty in turn, and fRProcessRemap and facerestoreProcess must both finish
        // before pfV1Process.
        case RearScene::SingleFr: return table(kSingleFr);
        // Only drops change the count, 38 - 7 = 31; the moves reorder rows, each anchored on a row
        // the edit before has just placed. The waits of teProcess and AIMoonProcess are swapped
        // compared with the base: there teProcess waits for AIMoonProcess, here AIMoonProcess
        // waits for teProcess. Change the two together, since restoring just one of them would
        // leave each waiting for the other. The new faceInfoModule row repeats {2, 4, 1} to keep
        // the base row's fourth field.
        case RearScene::Single: return editedTable<kSingleEdits>(table(kSingleFr));
    }
    // Reached only by a value that matches no case. The switch has no default on purpose of
    // coverage: compilers that check enum switches can then point out a scene that was added to
    // the enum but not here.
    return kEmpty;
}

// Gives the rows that differ when a scene takes a group photo. Some reuse a name from the scene
// table, such as unpack or MFNRProc, with copyGroupFrame added to the waits, so that processing
// does not start before the group frame has been copied. The other two, copyGroupFrame and
// procGroupFrame, are stages the scene table lacks. The wait lists mention scene stages such as
// raw2yuv and faceInfoModule, so the records make sense only together with the table of the same
// scene.
TableSpec rearGroupRecords(RearScene scene) {
    switch (scene) {
        // unpack does not list copyFrame here, yet still runs after it: unpack waits for
        // copyGroupFrame, and copyGroupFrame waits for copyFrame.
        case RearScene::HybridRawFrRectify: return table(kHybridRawFrRectifyGroup);
        // Differs from the other two hybrid raw sets in the unpack row alone, which lists
        // copyFrame where they list the end-of-capture signal.
        case RearScene::HybridRawFr: return table(kHybridRawFrGroup);
        // Holds the same rows as the set for face rectify with rectify, but in an array of its
        // own, so a change to one does not carry over to the other.
        case RearScene::HybridRaw: return table(kHybridRawGroup);
        case RearScene::MfnrFr:
        // One set can serve both MFNR scenes because the scene stages it names, MFNRProc and
        // faceInfoModule, are in both tables. copyGroupFrame waits for the end-of-capture signal
        // alone, as these tables have no copyFrame stage.
        case RearScene::Mfnr: return table(kMfnrGroup);
        // The turbo HDR, EDOF, serial and single-frame scenes have no records, so an empty result
        // is a normal answer and not an error. Because of this default, a newly added scene also
        // ends up here without a compiler warning; check whether it needs records.
        default: return kEmpty;
    }
}

// The two stages are the same for every scene, hence no parameter. In this form procGroupFrame
// waits for the copy alone, while the records of the hybrid raw and MFNR scenes use the same two
// stage names and make procGroupFrame wait for faceInfoModule too. Keep the names identical in
// both places.
TableSpec groupPhotoStages() { return table(kGroupStages); }

// Pairs a closing table with two numbers that belong to that group. They differ from group to
// group, so a new case needs its own values and should not simply copy those of its neighbour.
ClosingGroup rearClosingGroup(RearClosing group) {
    switch (group) {
        // basictoneInit has an empty wait list, while basictoneCSLmtProc waits for both that init
        // and the end-of-capture signal, so initialisation does not have to hold until capture
        // ends.
        case RearClosing::BasicTone: return {table(kBasicTone), 1, 1};
        // jpegrSrcCodec waits for hdrTransformInit, which is defined in kHdrTransform and not in
        // this table, so the two groups are linked by that name. Its two steps, sub 1088 and then
        // sub 1091, share one stage and one set of waits. filterProc waits for copyUhdrP010 but
        // not for jpegrSrcCodec, so nothing in this table orders the filter and the codec against
        // each other.
        case RearClosing::FilterUltraHdr: return {table(kFilterUltraHdr), 0, 0};
        // Contains the hdrTransformInit stage that the Ultra HDR filter group waits for, so the
        // contents of these two groups should be changed with each other in mind.
        case RearClosing::HdrTransform: return {table(kHdrTransform), 1, 1};
        case RearClosing::PostProcess: return {table(kPostProcess), 0, 1};
    }
    // A value outside the four cases yields no stages and zeros for both numbers. As in
    // rearNormalTable, leaving out a default lets the compiler report an enumerator that is not
    // handled.
    return {kEmpty, 0, 0};
}

}  // namespace diz51327
