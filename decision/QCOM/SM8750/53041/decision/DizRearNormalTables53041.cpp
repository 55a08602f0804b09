// Project 53041's rear-normal scene tables (also the base of 51516's) and the group-photo records
// the rear- and front-normal builders of 53041, 51425 and 51516 share.
#include "DizSceneTables.h"

namespace dizscenes {

using namespace dizstage;

namespace {

// Holds the stage graphs for the rear-normal scenes, the CFR rows that follow some of them, and
// the extra rows for group photos. A row names a stage, its steps and the stages it waits for, and
// those names alone link the rows, also across arrays: the CFR and group rows refer to stages of
// the scene they join. E is a wait that no row here defines as a stage. rearNormal53041 returns
// the scene and CFR tables as one shared set, while groupRecords picks a pair of group tables by
// scene.
constexpr const char* E = "endCaptureParallelProc";

// Builds one step of a stage, with processType 0 unless given. The type matters where one sub id
// is processed in several passes: step(1024, kProc, 1) is the line-detect stage and step(1024,
// kProc, 2) the stage that waits for it, so mixing up the two numbers would break the face-rectify
// order without a compile error. The explicit cast lets an int parameter fill the 16-bit field
// inside braces, where implicit narrowing is not allowed; sub ids therefore have to stay within
// 32767.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Yuvsr (20 stages)
const StageSpec kYuvsr[] = {
    {"yuvsrinit", 1, {step(1039, kInit)}, {}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"yuvsrProc", 0, {step(1039, kProc)}, {"yuvsrinit"}, {2, 4, 8}},
    {"yuvsrUninit", 0, {step(1039, kUninit)}, {"yuvsrProc"}},
    {"offline-ipe", 0, {step(1061, kProc)}, {"yuvsrProc"}, {2, 4, 1}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"offline-ipe", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "yuvsrProc"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoUninit"}, {2, 4, 1}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "portraitrepair"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"cfrInit", 0, {step(1028, kInit)}, {}},
    {"cfrPre", 0, {step(1028, kPre)}, {"faceBeauty", "cfrInit"}},
    {"cfrModule", 0, {step(1028, kProc), step(1028, kUninit), step(1039, kUninit)}, {"cfrPre"}},
    {"pfV1Module", 0, {step(1055, kInit), step(1055, kProc), step(1055, kUninit)}, {"cfrModule"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "portraitrepair"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

// Hybrid raw (23)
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
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "portraitrepair", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "faceBeauty", "faceBaseRetouchProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "teProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

// Turbo HDR, face rectify on the copied frames (35)
const StageSpec kTurboFr1[] = {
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
    {"fRProcess", 0, {step(1024, kProc, 2)}, 
     {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess", "offlineIPEProc"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"fRProcess"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"turboHDRProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"releaseCopyFrame", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, 
     {"offlineIPEProc", "fRProcess", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fRProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "fRProcess", "faceBeauty"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Turbo HDR with face rectify (34)
const StageSpec kTurboFr2[] = {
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
     {"offlineIPEProc", "fRProcess", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "fRProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceBaseRetouchInit", "offlineIPEProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "fRProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "portraitrepair"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Turbo HDR without face rectify (28)
const StageSpec kTurbo[] = {
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", E}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "offlineIPEProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"portraitrepairinit", "turboHDRProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "rectifyModule"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"offlineIPEProc", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "offlineIPEProc"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "faceBeauty", "rectifyModule"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Offline MFNR with face rectify (32)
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
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit", "MFNRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceBeauty"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"MFNRProc", "portraitrepair", "CfrInit", "faceBeauty"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "cfrModule"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Offline MFNR (25)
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
    {"faceBeautyInit", 0, {step(1020, kInit)}, {}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceBeauty"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"MFNRProc", "portraitrepair", "CfrInit", "faceBeauty"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "cfrModule"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
};

// Single frame with face rectify, first part (4)
const StageSpec kSingleFrHead[] = {
    {"rectifyInit", 1, {step(1027, kInit)}, {}},
    {"faceRectifyInitItf", 1, {step(1025, kInit), step(1024, kInit)}, {}},
    {"faceRectifyFaceInitItf", 1, {step(1026, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"faceRectifyFaceInitItf"}},
};

// Single frame with face rectify, second part (28)
const StageSpec kSingleFrTail[] = {
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyInit", E}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"faceRectifyPre", 0, {step(1024, kPre)}, {"faceRectifyInitItf", "rectifyModule"}, {2, 4, 1}},
    {"faceRectifyFaceProc", 0, {step(1026, kProc)}, {"faceRectifyFaceInitItf", "faceRectifyPre", E}, {2, 4, 1}},
    {"faceRectifySegProc", 0, {step(1025, kProc)}, {"faceRectifyInitItf", "faceRectifyPre"}},
    {"faceRectifyLineDetect", 0, {step(1024, kProc, 1)}, {"faceRectifyPre", "faceRectifyInitItf"}},
    {"faceRectifyProcessItf", 0, {step(1024, kProc, 2), step(1033, kProc)}, 
     {"faceRectifySegProc", "faceRectifyLineDetect", "faceRectifyFaceProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceRectifyProcessItf", "faceinfoinit"}, {2, 4, 1}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}, {2, 4, 1}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"portraitrepair"}, {2, 4, 1}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "faceRectifyProcessItf"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceRectifyUninitItf", 0, {step(1025, kUninit), step(1024, kUninit)}, 
     {"faceRectifyProcessItf", "faceBeauty", "faceBaseRetouchProcess"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceRectifyUninitItf", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"pfV1Init", 1, {step(1055, kInit)}, {}},
    {"pfV1Process", 0, {step(1055, kProc)}, {"pfV1Init", "faceBeauty", "faceBaseRetouchProcess"}},
    {"pfV1Uninit", 0, {step(1055, kUninit)}, {"pfV1Process"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "pfV1Process"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "pfV1Process"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

// Single frame (24)
const StageSpec kSingle[] = {
    {"rectifyInit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyInit", E}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "rectifyModule", E}, {2, 4, 1}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}, {2, 4, 1}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"portraitrepair"}, {2, 4, 1}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"pfV1Init", 1, {step(1055, kInit)}, {}},
    {"pfV1Process", 0, {step(1055, kProc)}, {"pfV1Init", "faceBeauty", "faceBaseRetouchProcess"}},
    {"pfV1Uninit", 0, {step(1055, kUninit)}, {"pfV1Process"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)}, {"teInit", "pfV1Process"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "pfV1Process", "teProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

// The CFR block after each scene.
const StageSpec kCfrTurbo[] = {
    {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "portraitrepair", "CfrInit", "AIMoonProcess", "teProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// CfrInit waits for nothing here, unlike the turbo rows, where it waits for turboHDRProc. In the
// hybrid-raw table AIMoonProcess waits for teProcess, which waits for faceBeauty and
// faceBaseRetouchProcess, so cfrModule runs behind the whole beauty chain although it names
// neither of those two.
const StageSpec kCfrHybridRaw[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"pfV1Process", "CfrInit", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Serves both single-frame graphs, so its waits must suit each. In kSingle the chain is
// faceBeauty, pfV1Process, teProcess, AIMoonProcess, and the last name alone would be enough. In
// kSingleFrTail teProcess and AIMoonProcess both wait for pfV1Process but not for each other, so
// cfrModule has to name both. Listing the earlier stages too keeps the order when a later one is
// absent: without the AIMoon stages, cfrModule still waits for teProcess.
const StageSpec kCfrSingle[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "CfrInit", "pfV1Process", "teProcess", "AIMoonProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Group photo.
const StageSpec kGroupTurboFr1[] = {
    {"unpack", 0, {step(1085, kProc)}, {"copyFrame", "copyGroupFrame"}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", "copyGroupFrame"}},
};
// Two stages that the scene table does not have. copyGroupFrame follows copyFrame, and the
// restated unpack and turboHDRProc rows above wait for it, so the group copy is done before the
// frames are unpacked and merged. procGroupFrame also waits for raw2yuv, a stage that of the scene
// tables only kTurboFr1 has, which ties this pair to that scene.
const StageSpec kGroupPairTurboFr1[] = {
    {"copyGroupFrame", 0, {step(1034, kPre)}, {"copyFrame", E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame", "raw2yuv", "unpack"}},
};
// Restates two rows under the names they have in kTurboFr2 and kTurbo, with copyGroupFrame added
// to their waits. turboHDRProc no longer lists E itself, but still comes after it, since both
// unpack and copyGroupFrame wait for E. The steps are the same as in the scene tables, so a change
// to the steps of unpack or turboHDRProc there has to be repeated here.
const StageSpec kGroupTurbo[] = {
    {"unpack", 0, {step(1085, kProc)}, {E, "copyGroupFrame"}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", "copyGroupFrame"}},
};
// These scenes have no copyFrame stage, so copyGroupFrame waits for E alone. The resulting order
// is E, copyGroupFrame, unpack, then procGroupFrame and turboHDRProc, with no order set between
// the last two. Using the kTurboFr1 pair here would leave waits on copyFrame and raw2yuv, which
// kTurboFr2 and kTurbo do not define.
const StageSpec kGroupPairTurbo[] = {
    {"copyGroupFrame", 0, {step(1034, kPre)}, {E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame", "unpack"}},
};
// One row is enough because the MFNR tables have no unpack stage: MFNRProc is the stage that waits
// for E directly. It is identical in kMfnrFr and kMfnr, so this row suits both. The added wait
// holds the merge back until the group copy is done.
const StageSpec kGroupMfnr[] = {
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "copyGroupFrame", "MFNRInit"}},
};
// With nothing to unpack, procGroupFrame depends on the copy alone. It may run beside MFNRProc,
// since both wait for copyGroupFrame and neither names the other.
const StageSpec kGroupPairMfnr[] = {
    {"copyGroupFrame", 0, {step(1034, kPre)}, {E}},
    {"procGroupFrame", 0, {step(1044, kPre)}, {"copyGroupFrame"}},
};

}  // namespace

// Supplies the rear-normal graphs to the rules of 53041. Traced through kTurbo, the main path is
// E, unpack, turboHDRProc, offlineIPEProc, rectifyModule, faceInfoModule, faceBaseRetouchProcess,
// faceBeauty, AIMoonProcess, teProcess, and then cfrModule from the turbo CFR rows. The tail of
// that path is not the same everywhere: in kHybridRaw and kSingle AIMoonProcess waits for
// teProcess, and in the MFNR tables teProcess comes after cfrModule. Compare the waits before
// moving a row from one table to another.
const RearNormalTables& rearNormal53041() {
    // Thirteen positional entries that must follow the field order of RearNormalTables. The CFR
    // entries go hybrid raw, turbo, single, whereas the arrays above are defined with turbo first,
    // so do not copy the order from there. There is no CFR entry for yuvsr or MFNR because those
    // tables contain their own CFR stages. The single-frame graph with face rectify takes two
    // entries: stages in the tail wait for rectifyInit, faceRectifyInitItf, faceRectifyFaceInitItf
    // and faceinfoinit, which are defined in the head, so the tail cannot be used alone.
    static const RearNormalTables t = {
        table(kYuvsr),         table(kHybridRaw),    table(kTurboFr1), table(kTurboFr2),  table(kTurbo),
        table(kMfnrFr),        table(kMfnr),         table(kSingleFrHead), table(kSingleFrTail), table(kSingle),
        table(kCfrHybridRaw),  table(kCfrTurbo),     table(kCfrSingle),
    };
    // Each call returns the same const object, built once on first use, even when several threads
    // make that first call together. Per-capture changes such as dropping stages therefore belong
    // on a copy held by the builder.
    return t;
}

// Chooses the rows that turn a turbo-HDR or MFNR graph into its group-photo form. The first table
// of the result restates stages the scene already has, under the same names and with an added wait
// for copyGroupFrame; the second brings the new stages copyGroupFrame and procGroupFrame. The two
// belong together: the restated rows without the pair would wait for a stage that does not exist,
// and the pair without them would not hold back the merge.
dizrearnormal::GroupRecords groupRecords(GroupScene scene) {
    // There is no default label, so a compiler with switch warnings enabled can point out an
    // enumerator added later without a case.
    switch (scene) {
        // For the graph that works on copied frames: unpack goes from waiting for copyFrame to
        // waiting for copyFrame and copyGroupFrame.
        case GroupScene::TurboFr1: return {table(kGroupTurboFr1), table(kGroupPairTurboFr1)};
        // Fits the turbo graphs without copyFrame, where unpack waits for E directly. The result
        // holds two restated rows and two new ones.
        case GroupScene::TurboOther: return {table(kGroupTurbo), table(kGroupPairTurbo)};
        // Yields one restated row, MFNRProc, and two new stages. Both tables of a case are built
        // by the same call, so swapping them could compile and still exchange the restated and the
        // new rows; keep the restated ones first.
        case GroupScene::Mfnr: return {table(kGroupMfnr), table(kGroupPairMfnr)};
    }
    // Reached when the value matches none of the cases, for instance an integer cast to the enum.
    // The caller then gets a value-initialised record, and the function does not run off its end
    // without returning, which would be undefined behaviour.
    return {};
}

}  // namespace dizscenes
