// Rear-normal scene tables of project 52813 and their CFR add-ons.
#include "DizRearNormalTables.h"

namespace dizrearnormal {

using namespace dizstage;

namespace {

constexpr const char* E = "endCaptureParallelProc";

constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Hybrid raw (30 stages)
const StageSpec kHybridRaw[] = {
    {"hybridrawinit", 1, {step(1072, kInit)}, {}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"hybridrawProc", 0, {step(1072, kProc)}, {"hybridrawinit", "unpack", E}},
    {"hybridrawUninit", 0, {step(1072, kUninit)}, {"hybridrawProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"hybridrawProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"hybridrawProc", "faceBeauty"}},
    {"deflareInit", 1, {step(1096, kInit)}, {}},
    {"deflareProcess", 0, {step(1096, kProc)}, {"hybridrawProc", "deflareInit"}},
    {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "deflareProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoUninit"}},
    {"faceBeauty", 0, {step(1020, kProc)},
     {"faceBeautyInit", "portraitrepair", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "portraitrepair", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "teProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

// Turbo HDR with face rectify (41 stages)
const StageSpec kTurboHdrFr[] = {
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", E}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "offlineIPEProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"deflareInit", 1, {step(1096, kInit)}, {}},
    {"deflareProcess", 0, {step(1096, kProc)}, {"rectifyModule", "deflareInit"}},
    {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "offlineIPEProc", "deflareProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"rectifyModule", "offlineIPEProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "fRProcessDiff"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"offlineIPEProc", "fRProcessRemap", "faceBeauty", "facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)},
     {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceBaseRetouchInit", "offlineIPEProc"}},
    {"faceBeauty", 0, {step(1020, kProc)},
     {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "rectifyModule"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)},
     {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
     {"CfrInit", "AIMoonProcess", "teProcess", "fRProcessRemap"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Turbo HDR without face rectify (35 stages)
const StageSpec kTurboHdr[] = {
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", E}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "offlineIPEProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"deflareInit", 1, {step(1096, kInit)}, {}},
    {"deflareProcess", 0, {step(1096, kProc)}, {"rectifyModule", "deflareInit"}},
    {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"turboHDRProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "deflareProcess"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"offlineIPEProc", "faceBeauty", "facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "offlineIPEProc"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)},
     {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)},
     {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
     {"faceBeauty", "facerestoreProcess", "CfrInit", "AIMoonProcess", "teProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Offline MFNR with face rectify (38 stages)
const StageSpec kMfnrFr[] = {
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"deflareInit", 1, {step(1096, kInit)}, {}},
    {"deflareProcess", 0, {step(1096, kProc)}, {"MFNRProc", "deflareInit"}},
    {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "deflareProcess"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "MFNRProc", "rectifyModule"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "MFNRProc", "rectifyModule"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "fRProcessDiff", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)},
     {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "rectifyModule"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit", "MFNRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)},
     {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceBeauty"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
     {"MFNRProc", "portraitrepair", "facerestoreProcess", "CfrInit", "faceBeauty", "fRProcessRemap"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "cfrModule"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Offline MFNR without face rectify (35 stages)
const StageSpec kMfnr[] = {
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"deflareInit", 1, {step(1096, kInit)}, {}},
    {"deflareProcess", 0, {step(1096, kProc)}, {"MFNRProc", "deflareInit"}},
    {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "deflareProcess"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "rectifyModule"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"facerestorePreProcess"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "facerestorePreProcess"}},
    {"faceBeauty", 0, {step(1020, kProc)},
     {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceBeauty"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)},
     {"AIMoonInit", "deflareProcess", "portraitrepair", "facerestoreProcess", "faceBeauty"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"AIMoonProcess", "CfrInit"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "cfrModule"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// EDOF (3 stages)
const StageSpec kEdof[] = {
    {"edofinit", 1, {step(1089, kInit)}, {}},
    {"edofProc", 0, {step(1089, kProc)}, {"edofinit", E}},
    {"edofUninit", 0, {step(1089, kUninit)}, {"edofProc"}},
};

// Single frame with face rectify (32 stages)
const StageSpec kSingleFr[] = {
    {"rectifyInit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyInit", E}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)},
     {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "faceBeauty", "facerestoreProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff", "facerestoreProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRPreProcess", "faceinfoinit"}, kDataA},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}, kDataA},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"portraitrepair"}, kDataA},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)},
     {"teInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)},
     {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

// Single frame without face rectify (25 stages)
const StageSpec kSingle[] = {
    {"rectifyInit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyInit", E}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "rectifyModule", E}, kDataA},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}, kDataA},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"portraitrepair"}, kDataA},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)},
     {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess", "teProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

// After the hybrid-raw table
const StageSpec kCfrHybridRaw[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"CfrInit", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// After either single-frame table
const StageSpec kCfrSingle[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "CfrInit", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};
}  // namespace

TableSpec sceneTable52813(Scene scene) {
    switch (scene) {
        case Scene::HybridRaw: return table(kHybridRaw);
        case Scene::TurboHdrFr: return table(kTurboHdrFr);
        case Scene::TurboHdr: return table(kTurboHdr);
        case Scene::MfnrFr: return table(kMfnrFr);
        case Scene::Mfnr: return table(kMfnr);
        case Scene::Edof: return table(kEdof);
        case Scene::SingleFrHead: return table(kSingleFr);  // placed in one piece
        case Scene::Single: return table(kSingle);
        default: return {nullptr, 0};
    }
}

TableSpec cfrTable52813(Cfr addon) {
    switch (addon) {
        case Cfr::HybridRaw: return table(kCfrHybridRaw);
        case Cfr::Single: return table(kCfrSingle);
        default: return {nullptr, 0};
    }
}

}  // namespace dizrearnormal
