// Project 51609's front-normal and front-bokeh scene tables.
#include "DizSceneTables.h"

namespace dizscenes {

using namespace dizstage;

namespace {

// A stage name that no table here defines; it comes from outside them. MFNRProc in the offline
// MFNR table and cfrModule in the CFR table list it among the stages they follow. In the MFNR
// table fRPreProcess in turn lists MFNRProc, so the face rectify chain hangs on this name as well.
// The string has to stay exactly as it is for both rows.
constexpr const char* E = "endCaptureParallelProc";

// Lets rows be written with plain ints: the cast is needed because braces refuse to narrow a
// non-constant int to int16_t, so an id must fit that type. The last argument tells apart steps
// that share id and function. Id 1024 with kProc is line detection when it is 1 and the final face
// rectify step when it is 2; id 1049 with kProc covers segment to blurless with 22 to 28. Leaving
// it out gives 0, which would merge such steps into one kind.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Front normal.

// A14, blurless and HDR without face rectify (14)
const StageSpec kBlurlessHdr[] = {
    {"faceinfoInit", 1, {step(1019, kInit)}, {}},
    {"blurless", 0, {step(1037, kInit), step(1037, kProc), step(1037, kUninit)}, {}, {2, 4, 4}},
    {"hdr", 0, {step(1032, kInit), step(1032, kProc), step(1032, kUninit)}, {"blurless"}, {2, 4, 5}},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"hdr", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "aiDeblurProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"faceinfoInit", "hdr", "portraitrepair"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoInit"}, {2, 4, 1}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// A25, blurless and HDR with face rectify (25)
const StageSpec kBlurlessHdrFr[] = {
    {"fR_facedetectInit", 1, {step(1026, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"blurless", 0, {step(1037, kInit), step(1037, kProc), step(1037, kUninit)}, {}, {2, 4, 4}},
    {"getBaseFrame", 0, {step(1036, kProc), step(1033, kPre)}, {"blurless"}},
    {"hdr", 0, {step(1032, kInit), step(1032, kProc), step(1032, kUninit)}, {"blurless"}, {2, 4, 5}},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"hdr", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "aiDeblurProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"getBaseFrame", "fR_facedetectInit", "fR_init", "blurless"}},
    {"sleep", 0, {step(1046, kProc, 100)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"sleep", "fRPreProcess"}},
    {"faceinfoInit", 0, {step(1019, kInit)}, {"fRSegmentProcess", "hdr"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRSegmentProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRSegmentProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, 
     {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess", "hdr", "aiDeblurProcess", "portraitrepair"}},
    {"releaseBuffer", 0, {step(1033, kProc)}, {"fRfaceinfoProcess", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"faceinfoInit", "fRProcess", "releaseBuffer"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoInit"}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// M21, offline MFNR (21)
const StageSpec kMfnr[] = {
    {"fR_facedetectInit", 1, {step(1026, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "fR_facedetectInit", "MFNRProc"}},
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
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceInfoModule", "facebeautyInit", "faceBaseRetouchProcess"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
    {"facerestoreInit", 1, {step(1070, kInit)}, {}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, 
     {"facerestoreInit", "faceInfoModule", "facebeautyProcess", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// P27, best-picture selection and blurless (27)
const StageSpec kPickBest[] = {
    {"faceinfoInit", 0, {step(1019, kInit)}, {}},
    {"fR_facedetectInit", 0, {step(1026, kInit), step(1025, kInit)}, {"faceinfoInit"}},
    {"fR_init", 0, {step(1024, kInit)}, {"faceinfoInit"}},
    {"picBest_init", 0, {step(1023, kInit)}, {"faceinfoInit"}},
    {"picBest", 0, {step(1023, kProc)}, {"picBest_init"}, {2, 4, 6}},
    {"picBestUninit", 0, {step(1023, kUninit)}, {"picBest"}},
    {"getBaseFrame", 0, {step(1033, kPre)}, {"picBest"}},
    {"blurless", 0, {step(1037, kInit), step(1037, kProc), step(1037, kUninit)}, {"getBaseFrame"}},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"blurless", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "aiDeblurProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"getBaseFrame"}},
    {"sleep", 0, {step(1046, kProc, 100)}, {"fRPreProcess"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"blurless", "fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"sleep"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"blurless", "fRPreProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, 
     {"fRlinedetectProcess", "fRSegmentProcess", "fRfaceinfoProcess", "portraitrepair"}},
    {"releaseBuffer", 0, {step(1033, kProc)}, {"fRfaceinfoProcess", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"faceinfoInit", "fRProcess", "releaseBuffer"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess", "blurless"}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// H14, HDR alone (14)
const StageSpec kHdr[] = {
    {"faceinfoInit", 1, {step(1019, kInit)}, {}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"hdr"}},
    {"hdrInit", 0, {step(1032, kInit)}, {}},
    {"hdr", 0, {step(1032, kProc), step(1032, kUninit)}, {"hdrInit"}, dataFrames(2, 4)},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"hdr", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "aiDeblurProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"faceinfoInit", "hdr", "portraitrepair"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess"}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// H25, HDR alone with a detected face and face rectify (25)
const StageSpec kHdrFr[] = {
    {"faceinfoInit", 1, {step(1019, kInit)}, {}},
    {"fR_facedetectInit", 0, {step(1026, kInit)}, {"faceinfoInit"}},
    {"fR_Init", 0, {step(1024, kInit), step(1025, kInit)}, {"faceinfoInit"}},
    {"hdrInit", 0, {step(1032, kInit)}, {}},
    {"copyFrame", 0, {step(1033, kPre)}, {}, dataFrames(2, 4)},
    {"hdr", 0, {step(1032, kProc), step(1032, kUninit)}, {"copyFrame", "hdrInit"}},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"hdr", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "aiDeblurProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_Init", "fR_facedetectInit", "copyFrame", "hdrInit"}},
    {"sleep", 0, {step(1046, kProc, 100)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"sleep"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"hdr", "fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"hdr", "fRPreProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, 
     {"fRfaceinfoProcess", "fRSegmentProcess", "fRlinedetectProcess", "portraitrepair"}},
    {"releaseBuffer", 0, {step(1033, kProc)}, {"fRfaceinfoProcess", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoInit", "releaseBuffer"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"hdr", "fRSegmentProcess"}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// B13, blurless alone without face rectify (13)
const StageSpec kBlurless[] = {
    {"faceinfoInit", 1, {step(1019, kInit)}, {}},
    {"blurless", 0, {step(1037, kInit), step(1037, kProc), step(1037, kUninit)}, {}, {2, 4, 4}},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"blurless", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "aiDeblurProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"faceinfoInit", "blurless", "portraitrepair"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoInit"}, {2, 4, 1}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// B24, blurless alone with face rectify (24)
const StageSpec kBlurlessFr[] = {
    {"fR_facedetectInit", 1, {step(1026, kInit)}, {}},
    {"fR_init", 0, {step(1024, kInit), step(1025, kInit)}, {}},
    {"getBaseFrame", 0, {step(1036, kProc), step(1033, kPre)}, {}, {2, 4, 4}},
    {"blurless", 0, {step(1037, kInit), step(1037, kProc), step(1037, kUninit)}, {}, {2, 4, 4}},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"blurless", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "aiDeblurProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "fR_facedetectInit", "getBaseFrame"}},
    {"sleep", 0, {step(1046, kProc, 100)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"sleep"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"blurless", "fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"blurless", "fRPreProcess"}},
    {"faceinfoInit", 0, {step(1019, kInit)}, {"fRSegmentProcess", "blurless"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, 
     {"fRfaceinfoProcess", "fRSegmentProcess", "fRlinedetectProcess", "portraitrepair"}},
    {"releaseBuffer", 0, {step(1033, kProc)}, {"fRfaceinfoProcess", "fRSegmentProcess", "fRlinedetectProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoInit", "releaseBuffer"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoInit"}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// N22, portrait super night (22)
const StageSpec kPortraitNight[] = {
    {"fR_facedetectInit", 1, {step(1026, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"frontnightinit", 1, {step(1059, kInit)}, {}},
    {"frontnightProc", 0, {step(1059, kProc), step(1061, kProc)}, {"frontnightinit"}, {1, 4, 8}},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"frontnightProc", "aiDeblurInit"}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "aiDeblurProcess"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "fR_facedetectInit", "frontnightProc", "portraitrepair"}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, 
     {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess", "portraitrepair"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoInit", 0, {step(1019, kInit)}, {"fRlinedetectProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoInit"}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit"}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// S20, single frame (20)
const StageSpec kSingle[] = {
    {"fR_facedetectInit", 1, {step(1026, kInit)}, {}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"aiDeblurInit", 1, {step(1045, kInit)}, {}},
    {"aiDeblurProcess", 0, {step(1045, kProc)}, {"aiDeblurInit"}, {2, 4, 1}},
    {"aiDeblurUninit", 0, {step(1045, kUninit)}, {"aiDeblurProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "aiDeblurProcess"}, {2, 4, 1}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "fR_facedetectInit"}, {2, 4, 1}},
    {"fRfaceinfoProcess", 0, {step(1026, kProc)}, {"fRPreProcess"}, {2, 4, 1}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}, {2, 4, 1}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}, {2, 4, 1}},
    {"fRProcess", 0, {step(1024, kProc, 2)}, 
     {"fRfaceinfoProcess", "fRlinedetectProcess", "fRSegmentProcess", "portraitrepair"}, {2, 4, 1}},
    {"fRUninit", 0, {step(1024, kUninit), step(1026, kUninit), step(1025, kUninit)}, {"fRProcess"}},
    {"faceinfoInit", 0, {step(1019, kInit)}, {"fRlinedetectProcess"}},
    {"faceinfoProcess", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoInit"}, {2, 4, 1}},
    {"faceinfoUninit", 0, {step(1019, kUninit)}, {"facebeautyProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}, {2, 4, 1}},
    {"facebeautyProcess", 0, {step(1020, kProc)}, {"faceinfoProcess", "facebeautyInit"}, {2, 4, 1}},
    {"facebeautyUninit", 0, {step(1020, kUninit)}, {"facebeautyProcess"}},
};

// CFR stages after the scene (3)
const StageSpec kCfr[] = {
    {"CfrInit", 1, {step(1028, kInit)}, {}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"facebeautyProcess", "CfrInit", E}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
};

// Front bokeh.

// Q27, five frames without face beauty (27)
const StageSpec kFiveFramesNoBeauty[] = {
    {"singleportraitinit", 1, {step(1049, kInit, 17)}, {}},
    {"commoninit", 0, {step(1050, kInit, 18)}, {"singleportraitinit"}},
    {"segmentinit", 0, {step(1052, kInit, 19), step(1053, kInit, 21)}, {"commoninit"}},
    {"depthinit", 0, {step(1051, kInit, 20)}, {"commoninit"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"depthinit"}},
    {"getBaseFrame", 0, {step(1036, kProc)}, {}, {2, 4, 4}},
    {"copyFrame", 0, {step(1033, kPre)}, {"getBaseFrame"}},
    {"faceinfoproc", 0, {step(1019, kProc)}, {"faceinfoinit", "copyFrame"}},
    {"segment", 0, {step(1049, kProc, 22), step(1049, kProc, 23)}, 
     {"segmentinit", "depthinit", "blurlessproc"}, {2, 4, 4}},
    {"faceinfouninit", 0, {step(1019, kUninit)}, {"faceinfoproc"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"faceinfouninit"}},
    {"blurlessproc", 0, {step(1049, kProc, 28)}, {"getBaseFrame"}, {2, 4, 4}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"blurlessproc", "faceinfoproc"}},
    {"chdrinit", 0, {step(1054, kInit)}, {"blurlessproc", "depthinit", "segmentinit"}},
    {"chdrproc", 0, {step(1054, kProc)}, {"chdrinit", "faceinfoproc"}, {2, 4, 5}},
    {"chdruninit", 0, {step(1054, kUninit)}, {"chdrproc"}},
    {"blurmap", 0, {step(1049, kProc, 24)}, {"chdrproc", "segment"}},
    {"render", 0, {step(1049, kProc, 26)}, {"blurmap"}},
    {"dofmask", 0, {step(1049, kProc, 25)}, {"blurmap"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "blurmap"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"facebeautyproc", 0, {step(1020, kProc, 30)}, {"portraitrepair", "facebeautyinit"}},
    {"refine", 0, {step(1049, kProc, 27)}, {"render", "facebeautyproc", "portraitrepair"}},
    {"bokehuninit", 0, {step(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {step(1020, kProc, 31)}, {"refine"}},
    {"facebeautyuninit", 0, {step(1020, kUninit)}, {"makeup"}},
};

// F23a, four frames without face beauty (23)
const StageSpec kFourFramesNoBeauty[] = {
    {"singleportraitinit", 1, {step(1049, kInit, 17)}, {}},
    {"commoninit", 0, {step(1050, kInit, 18)}, {"singleportraitinit"}},
    {"segmentinit", 0, {step(1052, kInit, 19), step(1053, kInit, 21)}, {"commoninit"}},
    {"depthinit", 0, {step(1051, kInit, 20)}, {"commoninit"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"singleportraitinit"}},
    {"getBaseFrame", 0, {step(1036, kProc)}, {}, {2, 4, 4}},
    {"copyFrame", 0, {step(1033, kPre)}, {"getBaseFrame"}},
    {"faceinfoproc", 0, {step(1019, kProc)}, {"faceinfoinit", "copyFrame"}},
    {"segment", 0, {step(1049, kProc, 22), step(1049, kProc, 23)}, {"segmentinit", "depthinit"}, {2, 4, 4}},
    {"faceinfouninit", 0, {step(1019, kUninit), step(1033, kProc)}, {"faceinfoproc"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"blurlessproc", "faceinfoproc"}},
    {"blurlessproc", 0, {step(1049, kProc, 28)}, {"getBaseFrame"}, {2, 4, 4}},
    {"blurmap", 0, {step(1049, kProc, 24)}, {"blurlessproc", "segment"}},
    {"render", 0, {step(1049, kProc, 26)}, {"blurmap"}},
    {"dofmask", 0, {step(1049, kProc, 25)}, {"blurmap"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "blurmap"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"facebeautyproc", 0, {step(1020, kProc, 30)}, {"portraitrepair", "facebeautyinit"}},
    {"refine", 0, {step(1049, kProc, 27)}, {"render", "facebeautyproc", "portraitrepair"}},
    {"bokehuninit", 0, {step(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {step(1020, kProc, 31)}, {"refine"}},
    {"facebeautyuninit", 0, {step(1020, kUninit)}, {"makeup"}},
};

// R25, feature type 26 without face beauty (25)
const StageSpec kHdrNoBeauty[] = {
    {"singleportraitinit", 1, {step(1049, kInit, 17)}, {}},
    {"commoninit", 0, {step(1050, kInit, 18)}, {"singleportraitinit"}},
    {"segmentinit", 0, {step(1052, kInit, 19), step(1053, kInit, 21)}, {"commoninit"}},
    {"depthinit", 0, {step(1051, kInit, 20)}, {"commoninit"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"depthinit"}},
    {"copyFrame", 0, {step(1033, kPre)}, {}, {2, 4, 2}},
    {"faceinfoproc", 0, {step(1019, kProc)}, {"faceinfoinit", "copyFrame"}},
    {"segment", 0, {step(1049, kProc, 22), step(1049, kProc, 23)}, 
     {"segmentinit", "depthinit", "copyFrame"}, {2, 4, 2}},
    {"faceinfouninit", 0, {step(1019, kUninit)}, {"faceinfoproc"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"faceinfouninit"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"copyFrame", "faceinfoproc"}},
    {"chdrinit", 0, {step(1054, kInit)}, {"copyFrame", "depthinit", "segmentinit"}},
    {"chdrproc", 0, {step(1054, kProc)}, {"chdrinit", "faceinfoproc"}, {2, 4, 2}},
    {"chdruninit", 0, {step(1054, kUninit)}, {"chdrproc"}},
    {"blurmap", 0, {step(1049, kProc, 24)}, {"chdrproc", "segment"}},
    {"render", 0, {step(1049, kProc, 26)}, {"blurmap"}},
    {"dofmask", 0, {step(1049, kProc, 25)}, {"blurmap"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "blurmap"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"facebeautyproc", 0, {step(1020, kProc, 30)}, {"portraitrepair", "facebeautyinit"}},
    {"refine", 0, {step(1049, kProc, 27)}, {"render", "dofmask", "facebeautyproc", "portraitrepair"}},
    {"bokehuninit", 0, {step(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {step(1020, kProc, 31)}, {"refine"}},
    {"facebeautyuninit", 0, {step(1020, kUninit)}, {"makeup"}},
};

// S20, single frame (20)
const StageSpec kBokehSingle[] = {
    {"singleportraitinit", 1, {step(1049, kInit, 17)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"singleportraitinit"}},
    {"commoninit", 0, {step(1050, kInit, 18)}, {"singleportraitinit"}},
    {"segmentinit", 0, {step(1052, kInit, 19)}, {"commoninit"}},
    {"depthinit", 0, {step(1051, kInit, 20), step(1053, kInit, 21)}, {"commoninit"}},
    {"faceinfoproc", 0, {step(1019, kProc)}, {"segmentinit", "depthinit", "faceinfoinit"}, {2, 4, 1}},
    {"faceinfouninit", 0, {step(1019, kUninit)}, {"faceinfoproc"}},
    {"segment", 0, {step(1049, kProc, 22), step(1049, kProc, 23)}, 
     {"segmentinit", "depthinit", "faceinfoinit"}, {2, 4, 1}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"faceinfouninit"}},
    {"blurmap", 0, {step(1049, kProc, 24), step(1049, kProc, 24)}, {"facebeautyinit", "segment"}},
    {"render", 0, {step(1049, kProc, 26)}, {"blurmap"}},
    {"singlePortraitdofmask", 0, {step(1049, kProc, 25)}, {"blurmap"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "singlePortraitdofmask"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"facebeautyproc", 0, {step(1020, kProc, 30)}, {"portraitrepair"}},
    {"refine", 0, {step(1049, kProc, 27)}, {"render", "facebeautyproc", "portraitrepair"}},
    {"bokehuninit", 0, {step(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {step(1020, kProc, 31)}, {"refine"}},
    {"facebeautyuninit", 0, {step(1020, kUninit)}, {"makeup"}},
};

// With face beauty, one render stage does the depth-of-field mask too.
const StageSpec kRenderWithMask = {"render", 0, {step(1049, kProc, 25), step(1049, kProc, 26)}, {"blurmap"}};

// Q26 (26).
const RowEdit kFiveFramesEdits[] = {
    {kSet, nullptr, kRenderWithMask},
    {kDrop, "dofmask"},
};
// R24 (24).
const RowEdit kHdrEdits[] = {
    {kSet, nullptr, kRenderWithMask},
    {kDrop, "dofmask"},
    {kSet, nullptr, {"refine", 0, {step(1049, kProc, 27)}, {"render", "facebeautyproc", "portraitrepair"}}},
};
// F23b (23), which the feature-type-2 scene with face beauty shares.
const RowEdit kFourFramesEdits[] = {
    {kSet, nullptr, {"faceinfoinit", 0, {step(1019, kInit)}, {"depthinit"}}},
    {kSet, nullptr, {"faceinfouninit", 0, {step(1019, kUninit)}, {"faceinfoproc"}}},
    {kAfter, "faceinfouninit", {"releaseCopyFrame", 0, {step(1033, kProc)}, {"faceinfouninit"}}},
    {kSet, nullptr, kRenderWithMask},
    {kDrop, "dofmask"},
};
// N23a (23).
const RowEdit kPlainNoBeautyEdits[] = {
    {kSet, nullptr, {"refine", 0, {step(1049, kProc, 27)}, {"render", "dofmask", "facebeautyproc", "portraitrepair"}}},
};

}  // namespace

// Hands out the ten front-normal scene tables and the CFR table that the builder may append to any
// of them. In a row, the fourth field names the stages it comes after, and the position in the
// table does not follow that order: in kHdr, facebeautyInit names hdr, which stands two rows below
// it. When a stage is renamed, each list that names it must change too. Spelling varies between
// tables, such as fR_init in most and fR_Init in kHdrFr, so rows cannot be copied across
// unchecked.
const FrontNormalTables51609& frontNormal51609() {
    // The entries are matched to the struct's fields by position, and they all have the same type,
    // so swapping two would compile and quietly run the wrong scene. Four tables, kBlurlessHdrFr,
    // kPickBest, kHdrFr and kBlurlessFr, take a frame copy with step 1033 kPre and give it back in
    // releaseBuffer with 1033 kProc. That row follows the face info, segment and line detection
    // stages, and faceinfoProcess follows it, so the copy must not be released earlier. The same
    // four put a sleep stage between fRPreProcess and fRSegmentProcess.
    static const FrontNormalTables51609 t = {
        table(kBlurlessHdr), table(kBlurlessHdrFr), table(kMfnr),       table(kPickBest),      table(kHdr), table(kHdrFr),
        table(kBlurless),    table(kBlurlessFr),    table(kPortraitNight), table(kSingle), table(kCfr),
    };
    // The object lives until the program ends, so callers may keep the reference. In all ten scene
    // tables faceinfoUninit follows facebeautyProcess and not just its own process step, which
    // keeps face info set up until face beauty has run; a new table should hold to this. Except in
    // kMfnr, which has neither stage, portraitrepair follows aiDeblurProcess, so its output order
    // is deblur first, repair second.
    return t;
}

// Hands out nine front-bokeh scenes built from four full tables; the others are edits or copies of
// those. In each full table face beauty runs twice: the pass with process type 30 comes before
// refine, and makeup, with 31, comes after it. That is why facebeautyuninit follows makeup and not
// facebeautyproc; tied to the first pass it could tear face beauty down before makeup has run.
const FrontBokehTables51609& frontBokeh51609() {
    // The lambda runs once, on the first call, and C++ makes other threads wait until it is done.
    // A plain initialiser list would not do, because later scenes are derived from fields filled
    // earlier, so the order of the assignments matters.
    static const FrontBokehTables51609 t = [] {
        // Fields are set by name here, so their order in the struct is of no concern, unlike in
        // the front-normal list. All nine have to be assigned before the return, since the builder
        // can pick any of them.
        FrontBokehTables51609 own;
        // In spite of the field name, this table does contain facebeautyinit, facebeautyproc,
        // makeup and facebeautyuninit; the builder's removal blocks deal with them when face
        // beauty is off. From getBaseFrame the work splits into blurlessproc and the frame copy
        // for face info. Segment follows blurlessproc, chdrproc follows faceinfoproc, and blurmap
        // joins the two by following both chdrproc and segment.
        own.fiveFramesNoBeauty = table(kFiveFramesNoBeauty);
        // One row is replaced and one dropped, so 27 rows become 26. The new render row runs
        // process type 25 and then 26, which takes over the work of dofmask. Dropping dofmask
        // needs no further edit here, because no other row of the five-frame table names it. A
        // kSet edit carries no anchor name; the row it replaces is the one with the same name as
        // the new row.
        own.fiveFrames = editedTable<kFiveFramesEdits>(own.fiveFramesNoBeauty);
        // Has no chdr stages, so blurmap follows blurlessproc and segment directly, and segment no
        // longer follows blurlessproc. There is no releaseCopyFrame row either: the 1033 kProc
        // step that releases the copy is the second step of faceinfouninit. Anyone moving or
        // removing that row has to account for both steps. Two further scenes are derived from
        // this table, so a change here reaches them as well.
        own.fourFramesNoBeauty = table(kFourFramesNoBeauty);
        // The count stays at 23: dofmask goes and releaseCopyFrame comes in after faceinfouninit.
        // Two of the edits belong together. One replaces faceinfouninit by a row without the 1033
        // kProc step, the other brings that step back as a stage of its own; with only one of them
        // the step would run twice or not at all. Face info setup also moves behind depthinit,
        // where the base table has it directly after singleportraitinit.
        own.fourFrames = editedTable<kFourFramesEdits>(own.fourFramesNoBeauty);
        // This is the five-frame table without getBaseFrame and blurlessproc, hence 25 rows
        // instead of 27. The stages that followed blurlessproc there, namely segment,
        // facebeautyinit and chdrinit, follow copyFrame here, and copyFrame itself waits for
        // nothing. Unlike the five-frame table, refine also names dofmask, which matters for the
        // edits applied next.
        own.hdrNoBeauty = table(kHdrNoBeauty);
        // Needs one edit more than the five-frame scene. In the base table refine names dofmask,
        // so once that row is dropped the name would point at a stage that is not in the table;
        // the third edit rewrites refine without it. One row goes in total, which turns 25 rows
        // into 24.
        own.hdr = editedTable<kHdrEdits>(own.hdrNoBeauty);
        // Derived from the table without face beauty, not from fourFrames. The single edit makes
        // refine follow dofmask too, and fourFrames no longer has that row. Nothing is added or
        // dropped, so the count stays at 23, and the blurless stage and the combined
        // faceinfouninit row are kept.
        own.plainNoBeauty = editedTable<kPlainNoBeautyEdits>(own.fourFramesNoBeauty);
        // Feature type 2 with face beauty runs exactly the four-frame stages, so this is a second
        // handle on the same rows and has to come after fourFrames is filled. Changing
        // kFourFramesEdits changes both scenes. To let them differ, give this one its own edit
        // list, as plainNoBeauty has. Sharing rows does not disturb the builder's log, which only
        // tells the single-frame table apart.
        own.plain = own.fourFrames;
        // The one scene that serves face beauty on and off alike, and also captures without single
        // portrait. It has no base frame, frame copy or blurless stage, so face info and segment
        // start as soon as their setup stages are done. Some orders differ from the other tables:
        // the 1053 setup step sits in depthinit instead of segmentinit, portraitrepair follows the
        // mask stage instead of blurmap, and facebeautyinit follows faceinfouninit. Do not carry
        // rows over from the multi-frame tables without adjusting the names they list.
        own.single = table(kBokehSingle);
        return own;
    }();
    // The builder compares the address of a scene's rows with those of single, which holds up
    // because each call returns this same object.
    return t;
}

}  // namespace dizscenes
