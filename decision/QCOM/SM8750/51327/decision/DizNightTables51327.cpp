// Project 51327's rear and front night scene tables; the rear tables without face rectify are
// built on first use as edits of those with it.
#include "DizNightTables51327.h"

namespace diz51327 {

using namespace dizstage;

namespace {

// Selects the stage lists for front and rear night captures. In every table a stage names the
// stages it waits for, so the lists describe a graph: the image source first, then the face chain,
// with the rear scenes adding rectify, cfr, te or AIMoon work around it. Three rear tables are
// derived from a fuller one by edit lists that drop, replace, move or insert rows by name. A base
// table and its edits must therefore change together: when a row is dropped, each remaining row
// that waited for it needs a replacement row with new waits. Serial scenes come from the rear
// normal tables.
constexpr const char* kNightEnd = "endCaptureParallelProc";

// Builds one step for the night tables and their edit lists, with processType 0 unless given. For
// example, nightStep(1093, kProc, 78) becomes {1093, kProc, 78, false}, and the same module
// appears again with 81 and 79 for its other two conversions. There is no variant that sets the
// last field to true, so copyFrame, raw2yuv and tavroSegmentProcess have false here, whereas the
// front normal hybrid raw table has true.
constexpr StepSpec nightStep(int sub, int8_t func, int16_t processType = 0) {
    // sub is an int, so the cast is needed to place it in an int16_t field within braces. A value
    // above 32767 would not survive the cast, and no diagnostic would be required.
    return {static_cast<int16_t>(sub), func, processType, false};
}

// Offline MFNR (26 stages): the face chain after MFNR.
const StageSpec kFnMfnr[] = {
    {"MFNRProc", 0, {nightStep(1079, kProc)}, {kNightEnd}},
    {"faceinfoinit", 1, {nightStep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"MFNRProc", "fbHdrConvertProcessH2S", "faceinfoinit"}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"fR_init", 1, {nightStep(1024, kInit), nightStep(1025, kInit)}, {}},
    {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"fR_init", "MFNRProc", "fbHdrConvertProcessH2S"}},
    {"fRSegmentProcess", 0, {nightStep(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {nightStep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {nightStep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {nightStep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {nightStep(1024, kUninit), nightStep(1025, kUninit)}, {"fRProcessRemap"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {kNightEnd}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", kNightEnd}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {nightStep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {nightStep(1093, kProc, 78)}, {"fbHdrConvertInit", "MFNRProc"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {nightStep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {nightStep(1071, kInit)}, {"fbHdrConvertInit"}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"fRSegmentProcess"}},
    {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeauty"}},
    {"fbHdrConvertProcessS2H", 0, {nightStep(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty", "fRProcessRemap"}},
    {"fbHdrConvertUninit", 0, {nightStep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessS2H"}},
};

// Turbo HDR (27 stages): face rectify with its own face detection, no HDR conversion.
const StageSpec kFnTurboHdr[] = {
    {"fR_init", 1, {nightStep(1024, kInit), nightStep(1025, kInit), nightStep(1026, kInit)}, {}},
    {"turboHDRinit", 1, {nightStep(1064, kInit)}, {}},
    {"unpack", 0, {nightStep(1085, kProc)}, {kNightEnd}},
    {"turboHDRProc", 0, {nightStep(1064, kProc)}, {"turboHDRinit", "unpack"}},
    {"offlineIPEProc", 0, {nightStep(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {nightStep(1064, kUninit)}, {"offlineIPEProc"}},
    {"faceinfoinit", 1, {nightStep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"fRProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"fR_init", "offlineIPEProc"}},
    {"fRfaceinfoProcess", 0, {nightStep(1026, kProc)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {nightStep(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {nightStep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcess", 0, {nightStep(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess"}},
    {"fRUninit", 0, {nightStep(1024, kUninit), nightStep(1026, kUninit), nightStep(1025, kUninit)}, {"fRProcess"}},
    {"maskrefine", 0, {nightStep(1076, kInit), nightStep(1076, kProc), nightStep(1076, kUninit)}, {"offlineIPEProc", "fRProcess", "faceBeauty"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {kNightEnd}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", kNightEnd}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {nightStep(1071, kInit)}, {"turboHDRProc"}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {nightStep(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "fRProcess"}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeauty"}},
};

// Staged hybrid raw (44 stages) with segmentation on the copied frame.
const StageSpec kFnHybridRaw[] = {
    {"hybridrawinit", 1, {nightStep(1072, kInit)}, {}},
    {"faceinfoinit", 0, {nightStep(1019, kInit)}, {"hybridrawProcStageOne"}},
    {"copyFrame", 0, {nightStep(1033, kPre)}, {kNightEnd}},
    {"unpack", 0, {nightStep(1085, kProc)}, {kNightEnd, "hybridrawProcStageOnePreProcess", "copyFrame"}},
    {"raw2yuv", 0, {nightStep(1043, kProc, 57)}, {"copyFrame"}},
    {"tavroSegmentRegister", 1, {nightStep(1092, kInit)}, {}},
    {"tavroSegmentProcess", 0, {nightStep(1092, kProc)}, {"tavroSegmentRegister", "raw2yuv"}},
    {"tavroSegmentUnregister", 0, {nightStep(1092, kUninit)}, {"tavroSegmentProcess"}},
    {"releaseCopyFrame", 0, {nightStep(1033, kProc)}, {"tavroSegmentProcess"}},
    {"hybridrawProcStageOneInit", 0, {nightStep(1072, kProc, 76)}, {"hybridrawinit"}},
    {"hybridrawProcStageOnePreProcess", 0, {nightStep(1072, kProc, 86)}, {"hybridrawProcStageOneInit", kNightEnd}},
    {"hybridrawProcStageOneRawAlign", 0, {nightStep(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack", "tavroSegmentProcess"}},
    {"hybridrawProcStageOne", 0, {nightStep(1072, kProc, 64)}, {"hybridrawProcStageOneRawAlign"}},
    {"hybridrawProcStageOneUninit", 0, {nightStep(1072, kProc, 77)}, {"hybridrawProcStageOne", "hybridrawProcStageOnePreProcess"}},
    {"hybridrawProcStageIPE", 0, {nightStep(1072, kProc, 65)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePostInit", 0, {nightStep(1072, kProc, 83)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePost", 0, {nightStep(1072, kProc, 66)}, {"hybridrawProcStageIPE", "fbHdrConvertProcessH2S", "hybridrawProcStagePostInit"}},
    {"hybridrawProcStagePostUninit", 0, {nightStep(1072, kProc, 84)}, {"hybridrawProcStagePost"}},
    {"hybridrawUninit", 0, {nightStep(1072, kUninit)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"hybridrawProcStagePost", "faceinfoinit"}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceInfoModule"}},
    {"fR_init", 1, {nightStep(1024, kInit), nightStep(1025, kInit)}, {}},
    {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"hybridrawProcStagePost", "fR_init"}},
    {"fRSegmentProcess", 0, {nightStep(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {nightStep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {nightStep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {nightStep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {nightStep(1024, kUninit), nightStep(1025, kUninit)}, {"fRProcessRemap"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {"unpack"}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", "unpack", "hybridrawProcStagePost"}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestorePreProcess", "faceInfoModule", "hybridrawProcStagePost"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {nightStep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {nightStep(1093, kProc, 78)}, {"fbHdrConvertInit", "hybridrawProcStageIPE"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {nightStep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {nightStep(1071, kInit)}, {"fbHdrConvertInit"}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "hybridrawProcStagePost", "faceInfoModule", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"maskrefine", 0, {nightStep(1076, kInit), nightStep(1076, kProc), nightStep(1076, kUninit)}, {"hybridrawProcStagePost", "fRProcessRemap", "faceBeauty"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"faceInfoUninit", "fbHdrConvertInit"}},
    {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeauty"}},
    {"fbHdrConvertProcessS2H", 0, {nightStep(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty", "fRProcessRemap"}},
    {"fbHdrConvertUninit", 0, {nightStep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessS2H"}},
};

// Single frame (20 stages): face stages only.
const StageSpec kFnSingle[] = {
    {"fR_init", 1, {nightStep(1024, kInit), nightStep(1025, kInit)}, {}},
    {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"fR_init"}, {2, 4, 1}},
    {"fRSegmentProcess", 0, {nightStep(1025, kProc)}, {"fRPreProcess"}, {2, 4, 1}},
    {"fRlinedetectProcess", 0, {nightStep(1024, kProc, 1)}, {"fRPreProcess"}, {2, 4, 1}},
    {"faceinfoinit", 1, {nightStep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"fRPreProcess", "faceinfoinit", kNightEnd}, {2, 4, 1}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceBeautyProcess", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {nightStep(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}, {2, 4, 1}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"fRSegmentProcess"}, {2, 4, 1}},
    {"faceBeautyProcess", 0, {nightStep(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}, {2, 4, 1}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeautyProcess"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {kNightEnd}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", kNightEnd}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "faceInfoModule", "faceBeautyProcess", "faceBaseRetouchProcess", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fRProcessDiff", 0, {nightStep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "facerestoreProcess"}},
    {"fRProcessRemap", 0, {nightStep(1024, kProc, 70)}, {"facerestoreProcess", "fRProcessDiff"}},
    {"fRUninit", 0, {nightStep(1024, kUninit), nightStep(1025, kUninit)}, {"fRProcessRemap"}},
};

// Hybrid raw with face rectify and rectify (56 stages).
const StageSpec kRnHybridRawFr2[] = {
    {"hybridrawinit", 1, {nightStep(1072, kInit)}, {}},
    {"faceinfoinit", 0, {nightStep(1019, kInit)}, {"hybridrawProcStageOne"}},
    {"rectifyinit", 1, {nightStep(1027, kInit)}, {}},
    {"copyFrame", 0, {nightStep(1033, kPre)}, {kNightEnd}},
    {"unpack", 0, {nightStep(1085, kProc)}, {kNightEnd, "hybridrawProcStageOnePreProcess", "copyFrame"}},
    {"raw2yuv", 0, {nightStep(1043, kProc, 57)}, {"copyFrame"}},
    {"tavroSegmentRegister", 1, {nightStep(1092, kInit)}, {}},
    {"tavroSegmentProcess", 0, {nightStep(1092, kProc)}, {"tavroSegmentRegister", "raw2yuv"}},
    {"tavroSegmentUnregister", 0, {nightStep(1092, kUninit)}, {"tavroSegmentProcess"}},
    {"releaseCopyFrame", 0, {nightStep(1033, kProc)}, {"tavroSegmentProcess"}},
    {"hybridrawProcStageOneInit", 0, {nightStep(1072, kProc, 76)}, {"hybridrawinit"}},
    {"hybridrawProcStageOnePreProcess", 0, {nightStep(1072, kProc, 86)}, {"hybridrawProcStageOneInit", kNightEnd}},
    {"hybridrawProcStageOneRawAlign", 0, {nightStep(1072, kProc, 85)}, {"hybridrawProcStageOnePreProcess", "unpack"}},
    {"hybridrawProcStageOne", 0, {nightStep(1072, kProc, 64)}, {"hybridrawProcStageOneRawAlign", "tavroSegmentProcess"}},
    {"hybridrawProcStageOneUninit", 0, {nightStep(1072, kProc, 77)}, {"hybridrawProcStageOne", "hybridrawProcStageOnePreProcess"}},
    {"hybridrawProcStageIPE", 0, {nightStep(1072, kProc, 65)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePostInit", 0, {nightStep(1072, kProc, 83)}, {"hybridrawProcStageOne"}},
    {"hybridrawProcStagePost", 0, {nightStep(1072, kProc, 66)}, {"hybridrawProcStageIPE", "fbHdrConvertProcessH2S", "hybridrawProcStagePostInit", "cfrModule"}},
    {"hybridrawProcStagePostUninit", 0, {nightStep(1072, kProc, 84)}, {"hybridrawProcStagePost"}},
    {"hybridrawUninit", 0, {nightStep(1072, kUninit)}, {"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}},
    {"rectifyModule", 0, {nightStep(1027, kProc)}, {"rectifyinit", "hybridrawProcStagePost"}},
    {"rectifyUninit", 0, {nightStep(1027, kUninit)}, {"rectifyModule"}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"rectifyModule", "faceinfoinit"}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceInfoModule"}},
    {"fR_init", 1, {nightStep(1024, kInit), nightStep(1025, kInit)}, {}},
    {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRlinedetectProcess", 0, {nightStep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {nightStep(1025, kProc)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {nightStep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {nightStep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {nightStep(1024, kUninit), nightStep(1025, kUninit)}, {"fRProcessRemap"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {"hybridrawProcStageOne", "unpack"}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", "unpack", "hybridrawProcStagePost"}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {nightStep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {nightStep(1093, kProc, 78)}, {"fbHdrConvertInit", "hybridrawProcStageIPE"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {nightStep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"fbHdrConvertProcessS2H", 0, {nightStep(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty", "fRProcessRemap"}},
    {"fbHdrConvertUninit", 0, {nightStep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessS2H"}},
    {"CfrInit", 1, {nightStep(1028, kInit)}, {}},
    {"cfrModule", 0, {nightStep(1028, kPre), nightStep(1028, kProc)}, {"CfrInit", "fbHdrConvertProcessH2S"}},
    {"cfrUninit", 0, {nightStep(1028, kUninit)}, {"cfrModule"}},
    {"faceBaseRetouchInit", 0, {nightStep(1071, kInit)}, {"fbHdrConvertInit"}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"faceInfoUninit", "fbHdrConvertInit"}},
    {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeauty"}},
    {"maskrefine", 0, {nightStep(1076, kInit), nightStep(1076, kProc), nightStep(1076, kUninit)}, {"hybridrawProcStagePost", "fRProcessRemap", "faceBeauty", "facerestoreProcess", "faceBaseRetouchProcess"}},
    {"teInit", 1, {nightStep(1066, kInit), nightStep(1066, kPre)}, {}},
    {"teProcess", 0, {nightStep(1066, kProc)}, {"teInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess", "fbHdrConvertProcessS2H"}},
    {"teUninit", 0, {nightStep(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {nightStep(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {nightStep(1073, kProc)}, {"AIMoonInit", "teProcess"}},
    {"AIMoonUninit", 0, {nightStep(1073, kUninit)}, {"AIMoonProcess"}},
};

// Turbo HDR, face rectify on the copied frame (39 stages).
const StageSpec kRnTurboHdrFr1[] = {
    {"turboHDRinit", 1, {nightStep(1064, kInit)}, {}},
    {"fR_init", 1, {nightStep(1024, kInit), nightStep(1025, kInit), nightStep(1026, kInit)}, {}},
    {"copyFrame", 0, {nightStep(1033, kPre)}, {kNightEnd}},
    {"unpack", 0, {nightStep(1085, kProc)}, {"copyFrame"}},
    {"turboHDRProc", 0, {nightStep(1064, kProc)}, {"turboHDRinit", "unpack"}},
    {"offlineIPEProc", 0, {nightStep(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {nightStep(1064, kUninit)}, {"offlineIPEProc"}},
    {"raw2yuv", 0, {nightStep(1043, kProc)}, {"copyFrame"}},
    {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"fR_init", "raw2yuv"}},
    {"fRfaceinfoProcess", 0, {nightStep(1026, kProc)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {nightStep(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {nightStep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcess", 0, {nightStep(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess", "offlineIPEProc"}},
    {"fRUninit", 0, {nightStep(1024, kUninit), nightStep(1026, kUninit), nightStep(1025, kUninit)}, {"fRProcess"}},
    {"releaseCopyFrame", 0, {nightStep(1033, kProc)}, {"fRProcess"}},
    {"faceinfoinit", 0, {nightStep(1019, kInit)}, {"turboHDRProc"}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"releaseCopyFrame", "faceinfoinit"}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceInfoModule"}},
    {"maskrefine", 0, {nightStep(1076, kInit), nightStep(1076, kProc), nightStep(1076, kUninit)}, {"offlineIPEProc", "fRProcess", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {nightStep(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fRProcess"}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {nightStep(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {kNightEnd}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", kNightEnd}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "fRProcess", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"AIMoonInit", 1, {nightStep(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {nightStep(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {nightStep(1073, kUninit)}, {"AIMoonProcess"}},
    {"teInit", 1, {nightStep(1066, kInit), nightStep(1066, kPre)}, {}},
    {"teProcess", 0, {nightStep(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {nightStep(1066, kUninit)}, {"teProcess"}},
    {"CfrInit", 0, {nightStep(1028, kInit)}, {"turboHDRProc"}},
    {"cfrModule", 0, {nightStep(1028, kPre), nightStep(1028, kProc)}, {"faceBeauty", "facerestoreProcess", "CfrInit", "AIMoonProcess", "teProcess"}},
    {"cfrUninit", 0, {nightStep(1028, kUninit)}, {"cfrModule"}},
};

// Turbo HDR, face rectify after rectify (38 stages).
const StageSpec kRnTurboHdrFr2[] = {
    {"turboHDRinit", 1, {nightStep(1064, kInit)}, {}},
    {"rectifyinit", 1, {nightStep(1027, kInit)}, {}},
    {"fR_init", 1, {nightStep(1024, kInit), nightStep(1025, kInit), nightStep(1026, kInit)}, {}},
    {"unpack", 0, {nightStep(1085, kProc)}, {kNightEnd}},
    {"turboHDRProc", 0, {nightStep(1064, kProc)}, {"turboHDRinit", "unpack"}},
    {"offlineIPEProc", 0, {nightStep(1061, kProc)}, {"turboHDRProc"}},
    {"rectifyModule", 0, {nightStep(1027, kProc)}, {"rectifyinit", "offlineIPEProc"}},
    {"rectifyUninit", 0, {nightStep(1027, kUninit)}, {"rectifyModule"}},
    {"turboHDRUninit", 0, {nightStep(1064, kUninit)}, {"offlineIPEProc"}},
    {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRfaceinfoProcess", 0, {nightStep(1026, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {nightStep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {nightStep(1025, kProc)}, {"fRPreProcess"}},
    {"fRProcess", 0, {nightStep(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess"}},
    {"fRUninit", 0, {nightStep(1024, kUninit), nightStep(1026, kUninit), nightStep(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoinit", 1, {nightStep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"fRProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"maskrefine", 0, {nightStep(1076, kInit), nightStep(1076, kProc), nightStep(1076, kUninit)}, {"offlineIPEProc", "fRProcess", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {nightStep(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fRProcess"}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"faceBaseRetouchInit", "offlineIPEProc"}},
    {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {kNightEnd}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", kNightEnd}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "fRProcess", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"AIMoonInit", 1, {nightStep(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {nightStep(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {nightStep(1073, kUninit)}, {"AIMoonProcess"}},
    {"teInit", 1, {nightStep(1066, kInit), nightStep(1066, kPre)}, {}},
    {"teProcess", 0, {nightStep(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {nightStep(1066, kUninit)}, {"teProcess"}},
    {"CfrInit", 0, {nightStep(1028, kInit)}, {"turboHDRProc"}},
    {"cfrModule", 0, {nightStep(1028, kPre), nightStep(1028, kProc)}, {"faceBeauty", "facerestoreProcess", "CfrInit", "AIMoonProcess", "teProcess"}},
    {"cfrUninit", 0, {nightStep(1028, kUninit)}, {"cfrModule"}},
};

// Offline MFNR with face rectify (38 stages).
const StageSpec kRnMfnrFr[] = {
    {"MFNRProc", 0, {nightStep(1079, kProc)}, {kNightEnd}},
    {"rectifyinit", 1, {nightStep(1027, kInit)}, {}},
    {"rectifyModule", 0, {nightStep(1027, kProc)}, {"rectifyinit", "MFNRProc"}},
    {"rectifyUninit", 0, {nightStep(1027, kUninit)}, {"rectifyModule"}},
    {"faceinfoinit", 1, {nightStep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"faceinfoinit", "rectifyModule", "fbHdrConvertProcessH2S"}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceBeauty"}},
    {"fR_init", 1, {nightStep(1024, kInit), nightStep(1025, kInit)}, {}},
    {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"fR_init", "rectifyModule", "fbHdrConvertProcessH2S"}},
    {"fRSegmentProcess", 0, {nightStep(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {nightStep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {nightStep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {nightStep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {nightStep(1024, kUninit), nightStep(1025, kUninit)}, {"fRProcessRemap"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {kNightEnd}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", kNightEnd}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"fbHdrConvertInit", 1, {nightStep(1093, kInit)}, {}},
    {"fbHdrConvertProcessH2S", 0, {nightStep(1093, kProc, 78)}, {"fbHdrConvertInit", "rectifyModule"}},
    {"fbHdrConvertProcessYUV2RGB", 0, {nightStep(1093, kProc, 81)}, {"fbHdrConvertInit", "faceInfoModule", "facerestoreProcess"}},
    {"fbHdrConvertProcessS2H", 0, {nightStep(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty", "fRProcessRemap"}},
    {"fbHdrConvertUninit", 0, {nightStep(1093, kUninit)}, {"fbHdrConvertProcessH2S", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessS2H"}},
    {"faceBaseRetouchInit", 0, {nightStep(1071, kInit)}, {"fbHdrConvertInit"}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fbHdrConvertProcessYUV2RGB"}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"faceinfoinit", "MFNRProc", "fbHdrConvertInit"}},
    {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {nightStep(1056, kInit)}, {}},
    {"portraitrepair", 0, {nightStep(1056, kProc)}, {"portraitrepairinit", "faceBeauty", "fRProcessRemap"}},
    {"portraitrepairUninit", 0, {nightStep(1056, kUninit)}, {"portraitrepair"}},
    {"CfrInit", 1, {nightStep(1028, kInit)}, {}},
    {"cfrModule", 0, {nightStep(1028, kPre), nightStep(1028, kProc)}, {"MFNRProc", "portraitrepair", "faceBeauty", "fRProcessRemap", "fbHdrConvertProcessS2H", "CfrInit"}},
    {"cfrUninit", 0, {nightStep(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {nightStep(1066, kInit), nightStep(1066, kPre)}, {}},
    {"teProcess", 0, {nightStep(1066, kProc)}, {"teInit", "cfrModule"}},
    {"teUninit", 0, {nightStep(1066, kUninit)}, {"teProcess"}},
};

// Single frame with face rectify (35 stages).
const StageSpec kRnSingleFr[] = {
    {"rectifyInit", 1, {nightStep(1027, kInit)}, {}},
    {"rectifyModule", 0, {nightStep(1027, kProc)}, {"rectifyInit", kNightEnd}},
    {"rectifyUninit", 0, {nightStep(1027, kUninit)}, {"rectifyModule"}},
    {"fR_init", 1, {nightStep(1024, kInit), nightStep(1025, kInit)}, {}},
    {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRSegmentProcess", 0, {nightStep(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {nightStep(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {nightStep(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "faceBeauty", "facerestoreProcess"}},
    {"fRProcessRemap", 0, {nightStep(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff", "facerestoreProcess"}},
    {"fRUninit", 0, {nightStep(1024, kUninit), nightStep(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 1, {nightStep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"fRPreProcess", "faceinfoinit"}, {2, 4, 1}},
    {"faceBaseRetouchInit", 1, {nightStep(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}, {2, 4, 1}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"portraitrepair"}, {2, 4, 1}},
    {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"portraitrepairinit", 1, {nightStep(1056, kInit)}, {}},
    {"portraitrepair", 0, {nightStep(1056, kProc)}, {"portraitrepairinit", "faceInfoModule"}},
    {"portraitrepairUninit", 0, {nightStep(1056, kUninit)}, {"portraitrepair"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {kNightEnd}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", kNightEnd}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeauty"}},
    {"teInit", 1, {nightStep(1066, kInit), nightStep(1066, kPre)}, {}},
    {"teProcess", 0, {nightStep(1066, kProc)}, {"teInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess", "fRProcessRemap"}},
    {"teUninit", 0, {nightStep(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {nightStep(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {nightStep(1073, kProc)}, {"AIMoonInit", "teProcess", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {nightStep(1073, kUninit)}, {"AIMoonProcess"}},
    {"CfrInit", 1, {nightStep(1028, kInit)}, {}},
    {"cfrModule", 0, {nightStep(1028, kPre), nightStep(1028, kProc)}, {"faceBeauty", "CfrInit", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {nightStep(1028, kUninit)}, {"cfrModule"}},
};

// Single frame without face rectify (28 stages).
const StageSpec kRnSingle[] = {
    {"rectifyInit", 1, {nightStep(1027, kInit)}, {}},
    {"rectifyModule", 0, {nightStep(1027, kProc)}, {"rectifyInit", kNightEnd}},
    {"rectifyUninit", 0, {nightStep(1027, kUninit)}, {"rectifyModule"}},
    {"faceinfoinit", 0, {nightStep(1019, kInit)}, {}},
    {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"faceinfoinit", "rectifyModule", kNightEnd}, {2, 4, 1}},
    {"faceInfoUninit", 0, {nightStep(1019, kUninit)}, {"faceInfoModule"}},
    {"portraitrepairinit", 1, {nightStep(1056, kInit)}, {}},
    {"portraitrepair", 0, {nightStep(1056, kProc)}, {"portraitrepairinit", "faceInfoModule"}},
    {"portraitrepairUninit", 0, {nightStep(1056, kUninit)}, {"portraitrepair"}},
    {"faceBaseRetouchInit", 1, {nightStep(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}, {2, 4, 1}},
    {"faceBaseRetouchUninit", 0, {nightStep(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"portraitrepair"}, {2, 4, 1}},
    {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {nightStep(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {nightStep(1070, kInit)}, {kNightEnd}},
    {"facerestorePreProcess", 0, {nightStep(1070, kPre)}, {"facerestoreInit", kNightEnd}},
    {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {nightStep(1070, kUninit)}, {"facerestoreProcess"}},
    {"teInit", 1, {nightStep(1066, kInit), nightStep(1066, kPre)}, {}},
    {"teProcess", 0, {nightStep(1066, kProc)}, {"teInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"teUninit", 0, {nightStep(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {nightStep(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {nightStep(1073, kProc)}, {"AIMoonInit", "teProcess", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {nightStep(1073, kUninit)}, {"AIMoonProcess"}},
    {"CfrInit", 1, {nightStep(1028, kInit)}, {}},
    {"cfrModule", 0, {nightStep(1028, kPre), nightStep(1028, kProc)}, {"faceBeauty", "CfrInit", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {nightStep(1028, kUninit)}, {"cfrModule"}},
};

// Hybrid raw, face rectify without rectify (53 stages).
const RowEdit kRnHybridRawFr1Edits[] = {
    {kDrop, "rectifyinit"},
    {kDrop, "rectifyModule"},
    {kDrop, "rectifyUninit"},
    {kSet, nullptr, {"unpack", 0, {nightStep(1085, kProc)}, {"hybridrawProcStageOnePreProcess", "copyFrame"}}},
    {kSet, nullptr, {"raw2yuv", 0, {nightStep(1043, kProc, 57)}, {"unpack"}}},
    {kSet, nullptr, {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"hybridrawProcStagePost", "faceinfoinit"}}},
    {kSet, nullptr, {"fRPreProcess", 0, {nightStep(1024, kPre)}, {"fR_init", "hybridrawProcStagePost"}}},
    {kMove, "fRPreProcess", {"fRSegmentProcess", 0, {}, {}}},
};

// Hybrid raw without face rectify (49 stages).
const RowEdit kRnHybridRawEdits[] = {
    {kDrop, "fR_init"},
    {kDrop, "fRPreProcess"},
    {kDrop, "fRlinedetectProcess"},
    {kDrop, "fRSegmentProcess"},
    {kDrop, "fRProcessDiff"},
    {kDrop, "fRProcessRemap"},
    {kDrop, "fRUninit"},
    {kSet, nullptr, {"fbHdrConvertProcessS2H", 0, {nightStep(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty"}}},
    {kSet, nullptr, {"maskrefine", 0, {nightStep(1076, kInit), nightStep(1076, kProc), nightStep(1076, kUninit)}, {"hybridrawProcStagePost", "faceBeauty", "facerestoreProcess"}}},
};

// Turbo HDR without face rectify (32 stages).
const RowEdit kRnTurboHdrEdits[] = {
    {kDrop, "fR_init"},
    {kDrop, "fRPreProcess"},
    {kDrop, "fRfaceinfoProcess"},
    {kDrop, "fRlinedetectProcess"},
    {kDrop, "fRSegmentProcess"},
    {kDrop, "fRProcess"},
    {kDrop, "fRUninit"},
    {kSet, nullptr, {"faceinfoinit", 0, {nightStep(1019, kInit)}, {"turboHDRProc"}}},
    {kSet, nullptr, {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"faceinfoinit", "rectifyModule"}}},
    {kSet, nullptr, {"maskrefine", 0, {nightStep(1076, kInit), nightStep(1076, kProc), nightStep(1076, kUninit)}, {"offlineIPEProc", "faceBeauty"}}},
    {kSet, nullptr, {"faceBaseRetouchProcess", 0, {nightStep(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "offlineIPEProc"}}},
    {kSet, nullptr, {"faceBeautyInit", 0, {nightStep(1020, kInit)}, {"turboHDRProc"}}},
    {kAfter, "faceBeautyInit", {"faceBeautyPreprocess", 0, {nightStep(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}}},
    {kSet, nullptr, {"faceBeauty", 0, {nightStep(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}}},
    {kSet, nullptr, {"facerestoreProcess", 0, {nightStep(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}}},
};

// Offline MFNR without face rectify (31 stages).
const RowEdit kRnMfnrEdits[] = {
    {kDrop, "fR_init"},
    {kDrop, "fRPreProcess"},
    {kDrop, "fRSegmentProcess"},
    {kDrop, "fRlinedetectProcess"},
    {kDrop, "fRProcessDiff"},
    {kDrop, "fRProcessRemap"},
    {kDrop, "fRUninit"},
    {kSet, nullptr, {"faceInfoModule", 0, {nightStep(1019, kProc)}, {"faceinfoinit", "fbHdrConvertProcessH2S"}}},
    {kSet, nullptr, {"fbHdrConvertProcessS2H", 0, {nightStep(1093, kProc, 79)}, {"fbHdrConvertInit", "fbHdrConvertProcessYUV2RGB", "faceBaseRetouchProcess", "faceBeauty"}}},
    {kSet, nullptr, {"portraitrepair", 0, {nightStep(1056, kProc)}, {"portraitrepairinit", "faceBeauty"}}},
    {kSet, nullptr, {"cfrModule", 0, {nightStep(1028, kPre), nightStep(1028, kProc)}, {"MFNRProc", "portraitrepair", "fbHdrConvertProcessS2H", "CfrInit"}}},
};

}  // namespace

// Chooses a front night table. All cases return a whole table without edits, so a change to one of
// these arrays affects its own scene only; the serial case is shared with other lookups.
TableSpec frontNightTable(FrontNightScene scene) {
    switch (scene) {
        // Works like the front normal MFNR chain, with extra direct waits. Face info and
        // fRPreProcess list MFNRProc beside H2S, which adds no new order because H2S already waits
        // for MFNRProc. A wait that does matter is the one from facerestoreProcess to
        // facerestorePreProcess. From there the order is YUV2RGB, base retouch, beauty, remap and
        // S2H, and the converter's uninit comes after all three conversions.
        case FrontNightScene::Mfnr: return table(kFnMfnr);
        // The rows match the front normal turbo HDR table one for one, yet the two are separate
        // arrays, so a change meant for both has to be made twice. fRProcess joins three parallel
        // stages, its own face detection, segmentation and line detection, before face info may
        // run. turboHDRUninit waits for offlineIPEProc rather than turboHDRProc, so the module
        // stays open through the IPE step.
        case FrontNightScene::TurboHdr: return table(kFnTurboHdr);
        // raw2yuv waits for copyFrame only, so conversion and segmentation can proceed while
        // unpack is still waiting or running; RawAlign then joins both branches. The copied frame
        // is released once segmentation is done, because raw2yuv and the segmentation are its last
        // users here. Face info is torn down right after faceInfoModule, and faceBeautyInit waits
        // for that uninit, so beauty starts only after the face info module has closed. Moving
        // faceInfoUninit behind faceBeauty, as the front normal table has it, would create a cycle
        // with faceBeautyInit.
        case FrontNightScene::HybridRaw: return table(kFnHybridRaw);
        // Holds the same rows as the front normal single-frame table in an array of its own.
        // fRPreProcess waits for fR_init alone, while faceInfoModule also waits for the end of the
        // capture. Seven rows carry {2, 4, 1} in the optional field. Face restore follows beauty,
        // and the rectify diff waits for restore, so fRProcessRemap is the last image stage and
        // fRUninit comes after it.
        case FrontNightScene::Single: return table(kFnSingle);
        // Front night, rear night and front normal captures share the rear serial table, so a
        // change there reaches all of them.
        case FrontNightScene::Serial: return rearNormalTable(RearScene::Serial);
    }
    // A scene outside the enumerators gets a null table with count 0. The switch has no default
    // label, which lets compilers point out a newly added scene that has no case.
    return {nullptr, 0};
}

// Chooses a rear night table, either a complete array or one derived through editedTable. The edit
// list is a template argument, which requires an array with static storage and gives each list its
// own instantiation. Edits address rows by name, so renaming a stage in a base array also requires
// changing the edit list that mentions it. In the cases below, hybrid raw has one base with two
// derived forms, while turbo HDR and MFNR have one derived form each.
TableSpec rearNightTable(RearNightScene scene) {
    switch (scene) {
        // This is the 56-row base for both derived hybrid raw scenes. cfrModule sits early: it
        // waits for H2S, and the post stage waits for cfrModule, whereas the other rear tables put
        // cfr near the end. rectifyModule follows the post stage, and both face info and
        // fRPreProcess start from the rectified result. After S2H comes teProcess and then
        // AIMoonProcess. Segmentation joins at StageOne rather than at RawAlign, so alignment can
        // begin before the segmentation has finished.
        case RearNightScene::HybridRawFr2: return table(kRnHybridRawFr2);
        // Dropping the three rectify rows leaves 56 - 3 = 53. faceInfoModule and fRPreProcess
        // waited for rectifyModule, so both are replaced to wait for the post stage. unpack no
        // longer lists the end of the capture, but loses no ordering, because copyFrame and the
        // pre-process stage both wait for it. raw2yuv now waits for unpack instead of copyFrame,
        // which puts the two in sequence. The move places fRSegmentProcess directly after
        // fRPreProcess, ahead of line detection; its row in the edit list gives just the name,
        // with empty steps and waits.
        case RearNightScene::HybridRawFr1: return editedTable<kRnHybridRawFr1Edits>(table(kRnHybridRawFr2));
        // Removes the seven face-rectify rows, 56 - 7 = 49, and keeps the rectify stages. S2H and
        // maskrefine are the surviving rows that waited for fRProcessRemap, so both are replaced
        // without it. The new maskrefine also omits faceBaseRetouchProcess, yet it still runs
        // after it, because it waits for faceBeauty and faceBeauty waits for the retouch. If
        // another base row is made to wait for a face-rectify stage, it needs a replacement here
        // as well.
        case RearNightScene::HybridRaw: return editedTable<kRnHybridRawEdits>(table(kRnHybridRawFr2));
        // Face rectify prepares itself on the copied frame while turbo HDR runs: raw2yuv leads to
        // fRPreProcess and its three analysis stages, and fRProcess joins them with
        // offlineIPEProc. The copy has to stay until fRProcess is finished, so releaseCopyFrame
        // waits for it, and faceInfoModule waits for the release. raw2yuv uses the default
        // processType 0 here, not 57 as in the hybrid raw tables. The tail runs beauty, restore,
        // AIMoon, te and cfr, with no rectify stages anywhere in the table.
        case RearNightScene::TurboHdrFr1: return table(kRnTurboHdrFr1);
        // No frame is copied here, so face rectify can't start early: offlineIPEProc is followed
        // by rectifyModule, and only then by fRPreProcess. Face info, base retouch, beauty and
        // restore come after fRProcess in that order, followed by AIMoon, te and cfr. AIMoon
        // precedes te in both turbo HDR arrays, the reverse of the hybrid raw and single-frame
        // tables. These 38 rows are also the base of the scene without face rectify, so editing
        // them changes two scenes.
        case RearNightScene::TurboHdrFr2: return table(kRnTurboHdrFr2);
        // Seven rows go and one is inserted, so 38 - 7 + 1 = 32. The rows that waited for
        // fRProcess are all replaced: face info now starts from rectifyModule, base retouch lists
        // offlineIPEProc, and maskrefine and face restore simply lose that wait.
        // faceBeautyPreprocess is inserted after faceBeautyInit, and faceBeauty is replaced to
        // wait for it; the insertion needs its anchor row to exist in the base. faceinfoinit
        // changes from a row with no waits to one that waits for turboHDRProc.
        case RearNightScene::TurboHdr: return editedTable<kRnTurboHdrEdits>(table(kRnTurboHdrFr2));
        // Rectify comes before the conversion: MFNRProc, rectifyModule, H2S, then the face chain.
        // Portrait repair follows beauty and the remap, unlike in the single-frame tables, where
        // it precedes retouch. S2H and portrait repair both follow the remap without waiting for
        // each other, and cfrModule joins the two before teProcess ends the chain. This array has
        // no AIMoon stages, and it is the 38-row base of the scene without face rectify.
        case RearNightScene::MfnrFr: return table(kRnMfnrFr);
        // Dropping the seven face-rectify rows gives 38 - 7 = 31. S2H, portraitrepair and
        // cfrModule waited for fRProcessRemap, so each is replaced. cfrModule also stops listing
        // faceBeauty, but the order survives because portraitrepair still waits for it.
        // faceInfoModule no longer lists rectifyModule and still runs after it, because H2S waits
        // for rectifyModule. Removing that wait from H2S in the base would therefore let face info
        // run ahead of rectify here.
        case RearNightScene::Mfnr: return editedTable<kRnMfnrEdits>(table(kRnMfnrFr));
        // The capture end releases rectifyModule, and the rest follows in one long chain: face
        // info after fRPreProcess, then portrait repair, base retouch, beauty, restore, the
        // rectify diff and remap, te, AIMoon and cfr. The diff waits for beauty and restore here,
        // while in the MFNR and hybrid raw tables it can run before beauty. The init stage is
        // spelled rectifyInit in both rear single-frame tables but rectifyinit in the others, so a
        // copied wait name has to be adapted.
        case RearNightScene::SingleFr: return table(kRnSingleFr);
        // This is a separate 28-row array, not an edit of the 35-row one, so a change to the
        // shared stages has to be made in both. Without fRPreProcess, face info starts from
        // rectifyModule, and teProcess waits for beauty, retouch and restore but no remap.
        // faceinfoinit has no waits yet carries 0 in its second field, where the table with face
        // rectify has 1. The tail keeps the same order: te, AIMoon, cfr.
        case RearNightScene::Single: return table(kRnSingle);
        // Rear night serial captures use the normal serial list unchanged, so a stage needed only
        // at night can't be added to that list without also reaching the normal scenes.
        case RearNightScene::Serial: return rearNormalTable(RearScene::Serial);
    }
    // Returns the empty table for a value that matches no case; the count of 0 tells the caller
    // that there are no rows.
    return {nullptr, 0};
}

}  // namespace diz51327
