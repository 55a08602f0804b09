// Project 51327's front night scene tables.
#include "DizNightTables51327.h"

namespace diz51327 {

using namespace dizstage;

namespace {

constexpr const char* kNightEnd = "endCaptureParallelProc";

constexpr StepSpec nightStep(int sub, int8_t func, int16_t processType = 0) {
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

}  // namespace

TableSpec frontNightTable(FrontNightScene scene) {
    switch (scene) {
        case FrontNightScene::Mfnr: return table(kFnMfnr);
        case FrontNightScene::TurboHdr: return table(kFnTurboHdr);
        case FrontNightScene::HybridRaw: return table(kFnHybridRaw);
        case FrontNightScene::Single: return table(kFnSingle);
        case FrontNightScene::Serial: return rearNormalTable(RearScene::Serial);
    }
    return {nullptr, 0};
}

}  // namespace diz51327
