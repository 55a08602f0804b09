// Night scene tables of project 52813: front night (single frame, offline MFNR, turbo HDR) and
// rear night (hybrid raw, turbo HDR, offline MFNR, single frame) with the rear add-ons.
#include "DizFrontTables.h"

namespace dizfront {

using namespace dizstage;

namespace {

constexpr const char* E = "endCaptureParallelProc";

constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Front night, single frame (20 stages)
const StageSpec kFrontSingle[] = {
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init"}, kDataA},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}, kDataA},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}, kDataA},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)},
     {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "facerestoreProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"facerestoreProcess", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoInit", 0, {step(1019, kInit)}, {"fRlinedetectProcess"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRPreProcess", "faceinfoInit", E}, kDataA},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}, kDataA},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}, kDataA},
    {"facebeautyProcess", 0, {step(1020, kProc)},
     {"faceInfoModule", "facebeautyInit", "faceBaseRetouchProcess"}, kDataA},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "faceInfoModule", "facebeautyProcess", "faceBaseRetouchProcess", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// Front night, offline MFNR (23 stages)
const StageSpec kFrontMfnr[] = {
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "MFNRProc", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "MFNRProc"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"MFNRProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "fRProcessDiff", "faceBaseRetouchUninit"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)},
     {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
};

// Front night, turbo HDR (27 stages)
const StageSpec kFrontTurboHdr[] = {
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", E}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "offlineIPEProc", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "offlineIPEProc"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"offlineIPEProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "fRProcessRemap", "faceBaseRetouchProcess"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"offlineIPEProc", "fRProcessRemap", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"turboHDRProc"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)},
     {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
};

// Hybrid raw (18 stages)
const StageSpec kRearHybridRaw[] = {
    {"hybridrawinit", 1, {step(1072, kInit)}, {}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"hybridrawProc", 0, {step(1072, kProc)}, {"hybridrawinit", "unpack", E}},
    {"hybridrawUninit", 0, {step(1072, kUninit)}, {"hybridrawProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"hybridrawProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"hybridrawProc", "faceBeauty"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "hybridrawProc"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoUninit"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// CFR add-on after hybrid raw (3 stages)
const StageSpec kRearCfrHybridRaw[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"facerestoreProcess", "CfrInit"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Turbo HDR without face rectify (26 stages)
const StageSpec kRearTurboHdr[] = {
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
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"offlineIPEProc", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "offlineIPEProc"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "facerestoreProcess", "CfrInit"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Turbo HDR with face rectify (32 stages)
const StageSpec kRearTurboHdrFr[] = {
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", E}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "offlineIPEProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"offlineIPEProc", "faceinfoinit", "rectifyModule"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "fRProcessRemap"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"offlineIPEProc", "fRProcessRemap", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)},
     {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceBaseRetouchInit", "offlineIPEProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
     {"faceBeauty", "facerestoreProcess", "CfrInit", "fRProcessRemap"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Offline MFNR without face rectify (23 stages)
const StageSpec kRearMfnr[] = {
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
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"facerestorePreProcess"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "facerestorePreProcess"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"MFNRProc", "facerestoreProcess", "CfrInit"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Offline MFNR with face rectify (29 stages)
const StageSpec kRearMfnrFr[] = {
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "MFNRProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "rectifyModule"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "fRProcessDiff", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)},
     {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit", "MFNRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
     {"MFNRProc", "faceBaseRetouchProcess", "CfrInit", "fRProcessRemap"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Single frame without face rectify (19 stages)
const StageSpec kRearSingle[] = {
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
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// Single frame with face rectify (23 stages)
const StageSpec kRearSingleFr[] = {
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
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}, kDataA},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoModule"}, kDataA},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// CFR add-on after either single-frame table (3 stages)
const StageSpec kRearCfrSingle[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "CfrInit", "facerestoreProcess"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};
}  // namespace

TableSpec frontNightTable(FrontScene scene) {
    switch (scene) {
        case FrontScene::Mfnr: return table(kFrontMfnr);
        case FrontScene::TurboHdr: return table(kFrontTurboHdr);
        case FrontScene::Single: return table(kFrontSingle);
        default: return {nullptr, 0};
    }
}

TableSpec rearNightTable(RearNightScene scene) {
    switch (scene) {
        case RearNightScene::HybridRaw: return table(kRearHybridRaw);
        case RearNightScene::CfrAfterHybridRaw: return table(kRearCfrHybridRaw);
        case RearNightScene::TurboHdr: return table(kRearTurboHdr);
        case RearNightScene::TurboHdrFr: return table(kRearTurboHdrFr);
        case RearNightScene::Mfnr: return table(kRearMfnr);
        case RearNightScene::MfnrFr: return table(kRearMfnrFr);
        case RearNightScene::Single: return table(kRearSingle);
        case RearNightScene::SingleFr: return table(kRearSingleFr);
        case RearNightScene::CfrAfterSingle: return table(kRearCfrSingle);
    }
    return {nullptr, 0};
}

}  // namespace dizfront
