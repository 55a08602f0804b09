// Front-normal scene tables: the merge-HDR and portrait super-night scenes every project shares,
// the single-frame, offline-MFNR and turbo-HDR tables of 51203 (51406 edits one record of its
// turbo-HDR table) and of 52813.
#include "DizFrontTables.h"

namespace dizfront {

using namespace dizstage;

namespace {

constexpr const char* E = "endCaptureParallelProc";

constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Merge HDR without detected faces (17 stages)
const StageSpec kMergeHdr[] = {
    {"faceinfoInit", 1, {step(1019, kInit)}, {}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"hdr"}},
    {"hdr", 0, {step(1032, kInit), step(1032, kProc), step(1032, kUninit)}, {}, kDataB},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"hdr", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "hdr", "facerestorePreProcess", "aiDeblurProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"faceinfoInit", "facerestoreProcess"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit", "faceBaseRetouchProcess"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// Merge HDR with detected faces (25 stages)
const StageSpec kMergeHdrFaces[] = {
    {"faceinfoInit", 1, {step(1019, kInit)}, {}},
    {"fR_facedetectInit", 0, {step(1026, kInit)}, {"faceinfoInit"}},
    {"fR_Init", 0, {step(1024, kInit), step(1025, kInit)}, {"faceinfoInit"}},
    {"hdr", 0, {step(1032, kInit), step(1032, kProc), step(1032, kUninit)}, {}, kDataB},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"hdr", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "aiDeblurProcess", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_Init", "fR_facedetectInit", "facerestoreProcess"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}, kDataA},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess", "aiDeblurProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"hdr", "fRPreProcess", "aiDeblurProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)},
     {"fRfaceinfoProcess", "fRSegmentProcess", "fRlinedetectProcess", "aiDeblurProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoInit", "aiDeblurProcess"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"hdr", "fRSegmentProcess"}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit", "faceBaseRetouchProcess"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// Portrait super night (23 stages)
const StageSpec kSuperNight[] = {
    {"fR_facedetectInit", 1, {step(1026, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"frontnightinit", 1, {step(1059, kInit)}, {}},
    {"frontnightProc", 0, {step(1059, kProc), step(1061, kProc)}, {"frontnightinit", E}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "frontnightProc", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "fR_facedetectInit", "facerestoreProcess"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoInit", 0, {step(1019, kInit)}, {"fRlinedetectProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoInit"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit", "faceBaseRetouchProcess"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// Single frame (21 stages)
const StageSpec kSingle[] = {
    {"fR_facedetectInit", 1, {step(1026, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "fR_facedetectInit", "facerestoreProcess"}, kDataA},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}, kDataA},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}, kDataA},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}, kDataA},
    {"fRProcess", 0, {step(1024, kProc, 2)},
     {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess", E}, kDataA},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoInit", 0, {step(1019, kInit)}, {"fRlinedetectProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoInit", E}, kDataA},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoProcess"}, kDataA},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}, kDataA},
    {"facebeautyProcess", 0, {step(1020, kProc)},
     {"faceinfoProcess", "facebeautyInit", "faceBaseRetouchProcess"}, kDataA},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// Offline MFNR (24 stages)
const StageSpec kMfnr[] = {
    {"fR_facedetectInit", 1, {step(1026, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "MFNRProc", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "fR_facedetectInit", "facerestoreProcess"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"fRlinedetectProcess"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
};

// Turbo HDR (27 stages; project 51203)
const StageSpec kTurboHdr[] = {
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit), step(1026, kInit)}, {}},
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", E}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "offlineIPEProc", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "facerestoreProcess"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"offlineIPEProc", "fRProcess", "faceBeauty"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"turboHDRProc"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"turboHDRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"faceBeautyInit", "turboHDRProc"}},
    {"faceBeauty", 0, {step(1020, kProc)},
     {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess", "fRProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
};

// Front normal, single frame (20 stages)
const StageSpec kSingle52813[] = {
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init"}, kDataA},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}, kDataA},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}, kDataA},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)},
     {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "facerestoreProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"facerestoreProcess", "fRProcessDiff"}},
    // The segmenter's uninit twice, as the scene lists it (the second finds it released).
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoInit", 0, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRPreProcess", "faceinfoInit", E}, kDataA},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}, kDataA},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}, kDataA},
    {"facebeautyProcess", 0, {step(1020, kProc)},
     {"faceInfoModule", "facebeautyInit", "faceBaseRetouchProcess"}, kDataA},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// Front normal, offline MFNR (23 stages)
const StageSpec kMfnr52813[] = {
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "MFNRProc", "facerestorePreProcess", "faceInfoModule"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"MFNRProc", "fR_init"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"MFNRProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "fRProcessDiff"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)},
     {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
};

// Front normal, turbo HDR (27 stages)
const StageSpec kTurboHdr52813[] = {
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
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"offlineIPEProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "fRProcessDiff"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "offlineIPEProc"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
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
}  // namespace

TableSpec frontNormalTable(FrontScene scene, bool project52813) {
    switch (scene) {
        case FrontScene::MergeHdr: return table(kMergeHdr);
        case FrontScene::MergeHdrFaces: return table(kMergeHdrFaces);
        case FrontScene::SuperNight: return table(kSuperNight);
        case FrontScene::Mfnr: return project52813 ? table(kMfnr52813) : table(kMfnr);
        case FrontScene::TurboHdr: return project52813 ? table(kTurboHdr52813) : table(kTurboHdr);
        case FrontScene::Single: return project52813 ? table(kSingle52813) : table(kSingle);
    }
    return {nullptr, 0};
}

}  // namespace dizfront
