// Rear-normal scene tables of projects 51203 and 51406 (one table where both hold the same),
// the add-ons and the group-photo records.
#include "DizRearNormalTables.h"

namespace dizrearnormal {

using namespace dizstage;

namespace {

constexpr const char* E = "endCaptureParallelProc";

// Steps by row name.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

const StageSpec kHybridRaw[] = {
    {"hybridrawinit", 1, {step(1072, kInit)}, {}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"hybridrawProc", 0, {step(1072, kProc)}, {"hybridrawinit", "unpack", E}},
    {"hybridrawUninit", 0, {step(1072, kUninit)}, {"hybridrawProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"hybridrawProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"hybridrawProc", "faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "hybridrawProc"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoUninit"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "portraitrepair", "faceBaseRetouchProcess", "facerestoreProcess"}},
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

const StageSpec kTurboHdrFrCopied[] = {
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit), step(1026, kInit)}, {}},
    {"copyFrame", 0, {step(1033, kPre)}, {E}},
    {"unpack", 0, {step(1085, kProc)}, {"copyFrame"}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack"}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"raw2yuv", 0, {step(1043, kProc)}, {"copyFrame", "unpack"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "raw2yuv"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess", "offlineIPEProc"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"fRProcess"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"turboHDRProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"releaseCopyFrame", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"offlineIPEProc", "fRProcess", "faceBeauty", "facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fRProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "fRProcess", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

const StageSpec kTurboHdrFr[] = {
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit), step(1026, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", E}},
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
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"offlineIPEProc", "fRProcess", "faceBeauty", "facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fRProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceBaseRetouchInit", "offlineIPEProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "fRProcess", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

const StageSpec kTurboHdr[] = {
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", E}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "offlineIPEProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"turboHDRProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "rectifyModule"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"offlineIPEProc", "faceBeauty", "facerestoreProcess"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "offlineIPEProc"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

const StageSpec kMfnrFr[] = {
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "MFNRProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"fR_facedetectInit", 1, {step(1026, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "fR_facedetectInit", "rectifyModule"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "fRProcess"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit", "MFNRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceBeauty"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
     {"MFNRProc", "portraitrepair", "facerestoreProcess", "CfrInit", "faceBeauty"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "cfrModule"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

const StageSpec kMfnr[] = {
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "MFNRProc"}},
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
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceBeauty"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
     {"MFNRProc", "portraitrepair", "facerestoreProcess", "CfrInit", "faceBeauty"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "cfrModule"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Placed in two pieces: the first four stages, then the rest.
const StageSpec kSingleFrHead[] = {
    {"rectifyInit", 1, {step(1027, kInit)}, {}},
    {"faceRectifyInitItf", 1, {step(1025, kInit), step(1024, kInit)}, {}},
    {"faceRectifyFaceInitItf", 1, {step(1026, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"faceRectifyFaceInitItf"}},
};

const StageSpec kSingleFrTail[] = {
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyInit", E}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"faceRectifyPre", 0, {step(1024, kPre)}, {"faceRectifyInitItf", "rectifyModule"}, kDataA},
    {"faceRectifyFaceProc", 0, {step(1026, kProc)}, {"faceRectifyFaceInitItf", "faceRectifyPre", E}, kDataA},
    {"faceRectifySegProc", 0, {step(1025, kProc)}, {"faceRectifyInitItf", "faceRectifyPre"}},
    {"faceRectifyLineDetect", 0, {step(1024, kProc, 1)}, {"faceRectifyPre", "faceRectifyInitItf"}},
    {"faceRectifyProcessItf", 0, {step(1024, kProc, 2), step(1033, kProc)},
     {"faceRectifySegProc", "faceRectifyLineDetect", "faceRectifyFaceProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceRectifyProcessItf", "faceinfoinit"}, kDataA},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}, kDataA},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"portraitrepair"}, kDataA},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "faceRectifyProcessItf"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceRectifyUninitItf", 0, {step(1025, kUninit), step(1024, kUninit)},
     {"faceRectifyProcessItf", "faceBeauty", "faceBaseRetouchProcess"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceRectifyUninitItf", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"pfV1Init", 1, {step(1055, kInit)}, {}},
    {"pfV1Process", 0, {step(1055, kProc)}, {"pfV1Init", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"pfV1Uninit", 0, {step(1055, kUninit)}, {"pfV1Process"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "pfV1Process"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "pfV1Process"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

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
    {"pfV1Init", 1, {step(1055, kInit)}, {}},
    {"pfV1Process", 0, {step(1055, kProc)}, {"pfV1Init", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"pfV1Uninit", 0, {step(1055, kUninit)}, {"pfV1Process"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "pfV1Process"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "pfV1Process", "teProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

const StageSpec kTurboMoon[] = {
    {"turbomooninit", 1, {step(1083, kInit)}, {}},
    {"turbomoonProc", 0, {step(1083, kProc), step(1061, kProc)}, {"turbomooninit", E}},
    {"turbomoonUninit", 0, {step(1083, kUninit)}, {"turbomoonProc"}},
    {"pfV1Init", 1, {step(1055, kInit)}, {}},
    {"pfV1Process", 0, {step(1055, kProc)}, {"pfV1Init", "turbomoonUninit"}},
    {"pfV1Uninit", 0, {step(1055, kUninit)}, {"pfV1Process"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "pfV1Process"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "pfV1Process", "teProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

const StageSpec kCfrHybridRaw[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"CfrInit", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

const StageSpec kCfrTurboHdr[] = {
    {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
     {"faceBeauty", "facerestoreProcess", "CfrInit", "AIMoonProcess", "teProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

const StageSpec kCfrSingle[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
     {"faceBeauty", "CfrInit", "pfV1Process", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

const StageSpec kCfrTurboMoon[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"pfV1Process", "CfrInit", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

const StageSpec kSerial[] = {
    {"serialinit", 1, {step(1048, kInit)}, {}},
    {"serialprocess", 0, {step(1048, kProc)}, {"serialinit"}, kDataF},
    {"serialuninit", 0, {step(1048, kUninit)}, {"serialprocess"}},
};

const StageSpec kWatermark[] = {
    {"watermarkPreProcess", 0, {step(1022, kPre)}, {"turboHDRProc", E}},
};

// Group-photo records; the trailing "faceInfoModule" of procGroupFrame is dropped where the
// project does not wait for it.
const StageSpec kGroupMfnr[] = {
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "copyGroupFrame", "MFNRInit"}},
};
const StageSpec kGroupMfnrPair[] = {
    {"copyGroupFrame", 0, {step(1034, kPre)}, {E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame", "faceInfoModule"}},
};
const StageSpec kGroupTurbo[] = {
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", "copyGroupFrame"}},
    {"unpack", 0, {step(1085, kProc)}, {E, "copyGroupFrame"}},
};
const StageSpec kGroupTurboPair[] = {
    {"copyGroupFrame", 0, {step(1034, kPre)}, {E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame", "unpack", "faceInfoModule"}},
};
const StageSpec kGroupCopied[] = {
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", "copyGroupFrame"}},
    {"unpack", 0, {step(1085, kProc)}, {"copyFrame", "copyGroupFrame"}},
};
const StageSpec kGroupCopiedPair[] = {
    {"copyGroupFrame", 0, {step(1034, kPre)}, {"copyFrame", E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame", "raw2yuv", "unpack", "faceInfoModule"}},
};

}  // namespace

TableSpec sceneTable(Scene scene) {
    switch (scene) {
        case Scene::HybridRaw: return table(kHybridRaw);
        case Scene::TurboHdrFrCopied: return table(kTurboHdrFrCopied);
        case Scene::TurboHdrFr: return table(kTurboHdrFr);
        case Scene::TurboHdr: return table(kTurboHdr);
        case Scene::MfnrFr: return table(kMfnrFr);
        case Scene::Mfnr: return table(kMfnr);
        case Scene::SingleFrHead: return table(kSingleFrHead);
        case Scene::SingleFrTail: return table(kSingleFrTail);
        case Scene::Single: return table(kSingle);
        case Scene::TurboMoon: return table(kTurboMoon);
        case Scene::Edof: break;  // 52813 only
    }
    return {nullptr, 0};
}

TableSpec cfrTable(Cfr addon) {
    switch (addon) {
        case Cfr::HybridRaw: return table(kCfrHybridRaw);
        case Cfr::TurboHdr: return table(kCfrTurboHdr);
        case Cfr::Single: return table(kCfrSingle);
        case Cfr::TurboMoon: return table(kCfrTurboMoon);
    }
    return {nullptr, 0};
}

TableSpec serialTable() { return table(kSerial); }
TableSpec watermarkTable() { return table(kWatermark); }

GroupRecords groupRecords(GroupKind kind) {
    switch (kind) {
        case GroupKind::Mfnr: return {table(kGroupMfnr), table(kGroupMfnrPair)};
        case GroupKind::TurboHdr: return {table(kGroupTurbo), table(kGroupTurboPair)};
        case GroupKind::TurboHdrCopied: return {table(kGroupCopied), table(kGroupCopiedPair)};
    }
    return {};
}

}  // namespace dizrearnormal
