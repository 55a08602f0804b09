// Project 51609's rear-normal scene tables: super photo, offline MFNR, yuvsr, super night, the
// single frame, and the parts from which the HDR family (HDR, low-light HDR, couple HDR, merge
// HDR, blurless) assembles one pipeline per branch and variant.
#include "DizSceneTables.h"

namespace dizscenes {

using namespace dizstage;

namespace {

// Name of a stage that is not a row in any table below, though three stages wait for it: MFNRProc
// in kMfnr, superNightProc in kSuperNight and rectifyModule in kSingle. Later stages don't repeat
// it, since they already follow through the chain: in kSuperNight, faceInfoModule waits for
// rectifyModule, which waits for superNightProc, which waits for this name. A new stage that can
// start without one of those three needs the dependency itself if it must also come after this
// point.
constexpr const char* E = "endCaptureParallelProc";

// Builds one step; the cast avoids a narrowing error inside the braces, and process type defaults
// to 0. The type separates passes that share a number and function: line detection is step(1024,
// kProc, 1) and the later rectify pass is step(1024, kProc, 2), which waits for it. In the rows
// below, a 1 in the second field always goes with an empty dependency list, but the reverse does
// not hold: CfrInit, getBaseFrame and the copyFrame of two HDR variants have 0 and no
// dependencies.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Super photo (14)
const StageSpec kSuperPhoto[] = {
    {"superphotoinit", 1, {step(1038, kInit)}, {}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"superPhotoProc", 0, {step(1038, kProc)}, {"superphotoinit"}, {2, 4, 8}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"superPhotoProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "superPhotoProc", "faceInfoModule"}},
    {"portraitRepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoUninit"}, {2, 4, 1}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "portraitrepair"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"cfrInitItf", 0, {step(1028, kInit)}, {"faceBeautyUninit"}},
    {"cfrPre", 0, {step(1028, kPre)}, {"cfrInitItf"}},
    {"cfrModule", 0, {step(1028, kProc), step(1028, kUninit), step(1038, kUninit)}, {"cfrPre"}},
};

// Offline MFNR (21)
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
    {"faceinfoinit", 0, {step(1019, kInit)}, {"fRlinedetectProcess"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRProcess", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 1, {step(1070, kInit)}, {}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, 
     {"facerestoreInit", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// Yuvsr (15)
const StageSpec kYuvsr[] = {
    {"superphotoinit", 1, {step(1039, kInit)}, {}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"superPhotoProc", 0, {step(1039, kProc)}, {"superphotoinit"}, {2, 4, 8}},
    {"2ipeProc", 0, {step(1061, kProc)}, {"superPhotoProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"superPhotoProc", "faceinfoinit", "2ipeProc"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "superPhotoProc", "faceInfoModule", "2ipeProc"}},
    {"portraitRepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoUninit"}, {2, 4, 1}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "portraitrepair"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"cfrInitItf", 0, {step(1028, kInit)}, {"faceBeautyUninit"}},
    {"cfrPre", 0, {step(1028, kPre)}, {"cfrInitItf"}},
    {"cfrModule", 0, {step(1028, kProc), step(1028, kUninit), step(1039, kUninit)}, {"cfrPre"}},
};

// Super night (14)
const StageSpec kSuperNight[] = {
    {"supernightinit", 1, {step(1058, kInit)}, {}},
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"superNightProc", 0, {step(1058, kProc), step(1061, kProc)}, {"supernightinit", E}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "superNightProc"}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"rectifyModule", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule"}},
    {"portraitRepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoUninit"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "portraitrepair"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
};

// Single frame with face rectify (23)
const StageSpec kSingleFr[] = {
    {"faceRectifyInitItf", 1, {step(1025, kInit), step(1024, kInit), step(1027, kInit)}, {}},
    {"faceRectifyFaceInitItf", 1, {step(1026, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"faceRectifyFaceInitItf"}},
    {"rectifyProcessItf", 0, {step(1027, kProc)}, {"faceRectifyInitItf"}, {2, 4, 1}},
    {"rectifydeinit", 0, {step(1027, kUninit)}, {"rectifyProcessItf"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "rectifyProcessItf"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceRectifyPre", 0, {step(1024, kPre)}, {"rectifyProcessItf", "faceRectifyInitItf"}, {2, 4, 1}},
    {"faceRectifyFaceProc", 0, {step(1026, kProc)}, 
     {"rectifyProcessItf", "faceRectifyFaceInitItf", "faceRectifyPre"}, {2, 4, 1}},
    {"faceRectifySegProc", 0, {step(1025, kProc)}, {"faceRectifyInitItf", "faceRectifyPre"}},
    {"faceRectifyLineDetect", 0, {step(1024, kProc, 1)}, {"faceRectifyPre", "faceRectifyInitItf"}},
    {"faceRectifyProcessItf", 0, {step(1024, kProc, 2)}, 
     {"faceRectifySegProc", "faceRectifyLineDetect", "faceRectifyFaceProc", "faceRectifyInitItf", "portraitrepair"}},
    {"cfrInitItf", 0, {step(1028, kInit)}, {"faceRectifyLineDetect"}, {2, 4, 1}},
    {"faceRectifyUninitItf", 0, {step(1025, kUninit), step(1024, kUninit)}, {"cfrInitItf", "faceRectifyProcessItf"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceRectifyProcessItf", "faceinfoinit"}, {2, 4, 1}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoModule"}, {2, 4, 1}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule", "faceBeauty"}},
    {"cfrPre", 0, {step(1028, kPre), step(1026, kUninit)}, {"faceRectifyUninitItf", "cfrInitItf"}, {2, 4, 1}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"cfrModule", 0, {step(1028, kProc), step(1028, kUninit)}, {"cfrPre", "faceBeauty"}},
};

// Single frame (15)
const StageSpec kSingle[] = {
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", E}, {2, 4, 1}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "rectifyModule"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"rectifyModule", "faceinfoinit", "portraitrepair"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoModule"}, {2, 4, 1}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"cfrInitItf", 0, {step(1028, kInit), step(1027, kUninit)}, {"rectifyModule"}},
    {"cfrPre", 0, {step(1028, kPre)}, {"cfrInitItf", "faceInfoModule"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"cfrPre", "faceInfoModule"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"cfrModule", 0, {step(1028, kProc)}, {"cfrPre", "faceBeauty"}},
};

// HDR family, rectify-CFR branch: first part (2)
const StageSpec kRectifyCfrFirst[] = {
    {"rectifyInit", 1, {step(1027, kInit)}, {}},
    {"CfrInit", 0, {step(1028, kInit)}, {}, {2, 4, 1}},
};

// HDR variant (9)
const StageSpec kRectifyCfrHdr[] = {
    {"hdrInit", 0, {step(1032, kInit)}, {"rectifyInit"}},
    {"copyFrame", 0, {step(1033, kPre)}, {}, {2, 4, 1}},
    {"rectifyProcessCfrModule", 0, {step(1027, kProc)}, {"hdrInit", "copyFrame", "rectifyInit"}},
    {"hdrUnionProc", 0, {step(1032, kProc)}, {"hdrInit"}, dataFrames(2, 4)},
    {"cfrPre", 0, {step(1032, kUninit), step(1028, kPre)}, 
     {"rectifyProcessCfrModule", "hdrUnionProc", "CfrInit"}, {2, 4, 1}},
    {"rectifyMFModule", 0, {step(1027, kProc)}, {"hdrUnionProc", "rectifyInit", "rectifyProcessCfrModule"}, {2, 4, 1}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "rectifyMFModule"}},
    {"portraitRepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
};

// blurless variant (7)
const StageSpec kRectifyCfrBlurless[] = {
    {"blurlessInit", 0, {step(1037, kInit)}, {"rectifyInit"}},
    {"getBaseFrame", 0, {step(1036, kProc)}, {}, dataFrames(2, 4)},
    {"copyFrame", 0, {step(1033, kPre)}, {"getBaseFrame"}},
    {"rectifyProcessCfrModule", 0, {step(1027, kProc)}, {"rectifyInit", "blurlessInit", "copyFrame"}},
    {"blurless", 0, {step(1037, kProc)}, {"getBaseFrame", "blurlessInit"}},
    {"cfrPre", 0, {step(1037, kUninit), step(1028, kPre)}, 
     {"rectifyProcessCfrModule", "blurless", "CfrInit"}, {2, 4, 1}},
    {"rectifyMFModule", 0, {step(1027, kProc)}, {"blurless", "rectifyInit", "rectifyProcessCfrModule"}, {2, 4, 1}},
};

// blurless-with-merge-HDR variant (9)
const StageSpec kRectifyCfrMerge[] = {
    {"blurlessInit", 0, {step(1037, kInit)}, {"rectifyInit"}},
    {"hdrInit", 0, {step(1032, kInit)}, {"rectifyInit"}},
    {"getBaseFrame", 0, {step(1036, kProc)}, {}, {2, 4, 4}},
    {"copyFrame", 0, {step(1033, kPre)}, {"getBaseFrame"}},
    {"rectifyProcessCfrModule", 0, {step(1027, kProc)}, {"blurlessInit", "hdrInit", "copyFrame", "rectifyInit"}},
    {"blurless", 0, {step(1037, kProc)}, {"getBaseFrame", "blurlessInit"}, dataFrames(2, 4)},
    {"hdrUnionProc", 0, {step(1032, kProc)}, {"hdrInit", "blurless"}},
    {"cfrPre", 0, {step(1037, kUninit), step(1032, kUninit), step(1028, kPre)}, 
     {"rectifyProcessCfrModule", "hdrUnionProc", "CfrInit"}, {2, 4, 1}},
    {"rectifyMFModule", 0, {step(1027, kProc)}, {"hdrUnionProc", "rectifyInit", "rectifyProcessCfrModule"}, {2, 4, 1}},
};

// last part (3)
const StageSpec kRectifyCfrLast[] = {
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyMFModule"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"cfrModule", 0, {step(1028, kProc), step(1033, kProc)}, {"cfrPre", "rectifyMFModule"}},
};

// HDR family, face-rectify branch: first part (3)
const StageSpec kFaceRectifyFirst[] = {
    {"faceRectifyInitItf", 1, {step(1025, kInit), step(1024, kInit), step(1027, kInit)}, {}},
    {"faceRectifyFaceInitItf", 1, {step(1026, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"faceRectifyFaceInitItf"}},
};

// HDR variant (14)
const StageSpec kFaceRectifyHdr[] = {
    {"hdrInit", 0, {step(1032, kInit)}, {"faceinfoinit"}},
    {"copyFrame", 0, {step(1033, kPre)}, {}, {2, 4, 1}},
    {"portraitrepairinit", 0, {step(1056, kInit)}, {"hdrInit"}},
    {"hdrUnionProc", 0, {step(1032, kProc)}, {"hdrInit"}, dataFrames(2, 4)},
    {"rectifyMFModule", 0, {step(1027, kProc)}, 
     {"faceRectifyInitItf", "hdrUnionProc", "rectifyProcessFRModule"}, {2, 4, 1}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "rectifyMFModule"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"cfrInitItf", 0, {step(1028, kInit), step(1032, kUninit), step(1027, kUninit)}, {"rectifyMFModule"}},
    {"rectifyProcessFRModule", 0, {step(1027, kProc)}, {"faceRectifyInitItf", "copyFrame"}, {2, 4, 1}},
    {"faceRectifyPre", 0, {step(1024, kPre)}, {"rectifyProcessFRModule", "faceRectifyInitItf", "hdrInit"}, {2, 4, 1}},
    {"faceRectifyFaceProc", 0, {step(1026, kProc)}, {"faceRectifyFaceInitItf", "faceRectifyPre", "hdrInit"}, {2, 4, 1}},
    {"faceRectifySegProc", 0, {step(1025, kProc)}, {"faceRectifyInitItf", "faceRectifyPre", "hdrInit"}},
    {"faceRectifyLineDetect", 0, {step(1024, kProc, 1)}, {"faceRectifyFaceProc", "faceRectifyInitItf", "hdrInit"}},
    {"faceRectifyProcessItf", 0, {step(1024, kProc, 2), step(1033, kProc)}, 
     {"faceRectifySegProc", "faceRectifyLineDetect", "faceRectifyFaceProc", "rectifyMFModule", "portraitrepair"}},
};

// blurless variant (16)
const StageSpec kFaceRectifyBlurless[] = {
    {"blurlessInit", 0, {step(1037, kInit)}, {"faceinfoinit"}},
    {"iceAinrInit", 0, {step(1060, kInit)}, {"blurlessInit"}},
    {"getBaseFrame", 0, {step(1036, kProc)}, {}, dataFrames(2, 4)},
    {"copyFrame", 0, {step(1033, kPre)}, {"getBaseFrame"}, {2, 4, 1}},
    {"blurless", 0, {step(1037, kProc)}, {"getBaseFrame", "blurlessInit"}},
    {"iceAinrProc", 0, {step(1060, kProc)}, {"iceAinrInit", "blurless"}},
    {"2ipeProc", 0, {step(1061, kProc)}, {"iceAinrProc"}},
    {"iceAinrUninit", 0, {step(1060, kUninit)}, {"iceAinrProc"}},
    {"rectifyMFModule", 0, {step(1027, kProc)}, 
     {"iceAinrProc", "blurless", "faceRectifyInitItf", "2ipeProc", "rectifyProcessFRModule"}, {2, 4, 1}},
    {"cfrInitItf", 0, {step(1028, kInit), step(1037, kUninit), step(1027, kUninit)}, {"rectifyMFModule", "blurless"}},
    {"rectifyProcessFRModule", 0, {step(1027, kProc)}, {"faceRectifyInitItf", "copyFrame"}, {2, 4, 1}},
    {"faceRectifyPre", 0, {step(1024, kPre)}, {"rectifyProcessFRModule", "faceRectifyInitItf"}, {2, 4, 1}},
    {"faceRectifyFaceProc", 0, {step(1026, kProc)}, {"faceRectifyFaceInitItf", "faceRectifyPre"}, {2, 4, 1}},
    {"faceRectifySegProc", 0, {step(1025, kProc)}, {"faceRectifyInitItf", "faceRectifyPre"}},
    {"faceRectifyLineDetect", 0, {step(1024, kProc, 1)}, {"faceRectifyFaceProc", "faceRectifyInitItf"}},
    {"faceRectifyProcessItf", 0, {step(1024, kProc, 2), step(1033, kProc)}, 
     {"faceRectifySegProc", "faceRectifyLineDetect", "faceRectifyFaceProc", "rectifyMFModule"}},
};

// blurless-with-merge-HDR variant (14)
const StageSpec kFaceRectifyMerge[] = {
    {"blurlessInit", 0, {step(1037, kInit)}, {"faceinfoinit"}},
    {"hdrInit", 0, {step(1032, kInit)}, {"faceinfoinit"}},
    {"getBaseFrame", 0, {step(1036, kProc)}, {}, {2, 4, 4}},
    {"copyFrame", 0, {step(1033, kPre)}, {"getBaseFrame"}, {2, 4, 1}},
    {"blurless", 0, {step(1037, kProc)}, {"getBaseFrame", "blurlessInit"}, dataFrames(2, 4)},
    {"hdrUnionProc", 0, {step(1032, kProc)}, {"hdrInit", "blurless"}},
    {"rectifyMFModule", 0, {step(1027, kProc)}, 
     {"faceRectifyInitItf", "hdrUnionProc", "rectifyProcessFRModule"}, {2, 4, 1}},
    {"cfrInitItf", 0, {step(1028, kInit), step(1037, kUninit), step(1032, kUninit), step(1027, kUninit)}, 
     {"rectifyMFModule", "blurless"}},
    {"rectifyProcessFRModule", 0, {step(1027, kProc)}, {"faceRectifyInitItf", "copyFrame"}, {2, 4, 1}},
    {"faceRectifyPre", 0, {step(1024, kPre)}, {"rectifyProcessFRModule", "faceRectifyInitItf", "hdrInit"}, {2, 4, 1}},
    {"faceRectifyFaceProc", 0, {step(1026, kProc)}, {"faceRectifyFaceInitItf", "faceRectifyPre", "hdrInit"}, {2, 4, 1}},
    {"faceRectifySegProc", 0, {step(1025, kProc)}, {"faceRectifyInitItf", "faceRectifyPre", "hdrInit"}},
    {"faceRectifyLineDetect", 0, {step(1024, kProc, 1)}, {"faceRectifyFaceProc", "faceRectifyInitItf", "hdrInit"}},
    {"faceRectifyProcessItf", 0, {step(1024, kProc, 2), step(1033, kProc)}, 
     {"faceRectifySegProc", "faceRectifyLineDetect", "faceRectifyFaceProc", "rectifyMFModule"}},
};

// last part (9)
const StageSpec kFaceRectifyLast[] = {
    {"faceBeautyInit", 0, {step(1020, kInit)}, 
     {"faceRectifySegProc", "faceRectifyLineDetect", "faceRectifyFaceProc", "rectifyMFModule"}, {2, 4, 1}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"faceRectifyProcessItf", "faceinfoinit"}, {2, 4, 1}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceInfoModule"}},
    {"faceRectifyUninitItf", 0, {step(1025, kUninit), step(1024, kUninit)}, 
     {"cfrInitItf", "faceRectifyProcessItf", "faceBeauty"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceRectifyUninitItf", "faceInfoModule"}},
    {"faceRectifyFaceDetectUninit", 0, {step(1026, kUninit)}, {"faceInfoUninit", "faceRectifyProcessItf"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"cfrInitItf", "faceBeauty", "faceInfoUninit"}},
};

// HDR family, plain branch: first part (3)
const StageSpec kPlainFirst[] = {
    {"rectifyinit", 1, {step(1027, kInit)}, {}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"rectifyinit"}, {2, 4, 1}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
};

// HDR variant (9)
const StageSpec kPlainHdr[] = {
    {"hdrInit", 0, {step(1032, kInit)}, {"faceinfoinit"}},
    {"hdrUnionProc", 0, {step(1032, kProc)}, {"hdrInit"}, dataFrames(2, 4)},
    {"rectifyMFModule", 0, {step(1027, kProc)}, {"hdrUnionProc", "rectifyinit"}},
    {"cfrInitItf", 0, {step(1028, kInit), step(1032, kUninit), step(1027, kUninit)}, {"rectifyMFModule"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "rectifyMFModule"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"rectifyMFModule", "faceinfoinit", "portraitrepair"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceInfoModule", "portraitrepair"}},
};

// blurless variant (10)
const StageSpec kPlainBlurless[] = {
    {"blurlessInit", 0, {step(1037, kInit)}, {"faceinfoinit"}},
    {"iceAinrInit", 0, {step(1060, kInit)}, {"blurlessInit"}},
    {"blurless", 0, {step(1037, kProc)}, {"blurlessInit"}, dataFrames(2, 4)},
    {"iceAinrProc", 0, {step(1060, kProc)}, {"iceAinrInit", "blurless"}},
    {"2ipeProc", 0, {step(1061, kProc)}, {"iceAinrProc"}},
    {"iceAinrUninit", 0, {step(1060, kUninit)}, {"iceAinrProc"}},
    {"rectifyMFModule", 0, {step(1027, kProc)}, {"iceAinrProc", "blurless", "rectifyinit", "2ipeProc"}},
    {"cfrInitItf", 0, {step(1028, kInit), step(1037, kUninit), step(1027, kUninit)}, {"rectifyMFModule", "blurless"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"rectifyMFModule", "faceinfoinit"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceInfoModule"}},
};

// blurless-with-merge-HDR variant (8)
const StageSpec kPlainMerge[] = {
    {"blurlessInit", 0, {step(1037, kInit)}, {"faceinfoinit"}},
    {"hdrInit", 0, {step(1032, kInit)}, {"faceinfoinit"}},
    {"blurless", 0, {step(1037, kProc)}, {"blurlessInit"}, dataFrames(2, 4)},
    {"hdrUnionProc", 0, {step(1032, kProc)}, {"hdrInit", "blurless"}, dataFramesLess3(2, 4)},
    {"rectifyMFModule", 0, {step(1027, kProc)}, {"hdrUnionProc", "rectifyinit"}},
    {"cfrInitItf", 0, {step(1028, kInit), step(1037, kUninit), step(1032, kUninit), step(1027, kUninit)}, 
     {"rectifyMFModule"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"rectifyMFModule", "faceinfoinit"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceInfoModule"}},
};

// last part (4)
const StageSpec kPlainLast[] = {
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}},
    {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"cfrInitItf", "faceBeauty", "faceInfoUninit"}},
};

}  // namespace

// Gives access to the six whole tables and the three HDR branches. A branch's parts refer to each
// other by name, so they only work together. Each rectify-CFR variant must supply cfrPre and
// rectifyMFModule for the last part; each plain variant must supply faceBeauty, faceInfoModule and
// cfrInitItf; each face-rectify variant must supply cfrInitItf, rectifyMFModule and the
// faceRectify processing stages. Parts can't be swapped between branches: the rectify-CFR branch
// opens with rectifyInit, while the plain one spells it rectifyinit.
const RearNormalTables51609& rearNormal51609() {
    // Initialised once, thread-safely, on the first call, with values matched to fields by
    // position. Each nested group runs first part, HDR, blurless, blurless with merge HDR, last
    // part. Joining first, variant and last gives 14, 12 and 14 stages for rectify-CFR, 26, 28 and
    // 26 for face rectify, and 16, 17 and 15 for plain; for example, face-rectify blurless is 3 +
    // 16 + 9 = 28. Adding a row changes these totals, which matters to whatever holds the
    // assembled pipeline.
    static const RearNormalTables51609 t = {
        table(kSuperPhoto), table(kMfnr), table(kYuvsr), table(kSuperNight), table(kSingleFr), table(kSingle),
        {table(kRectifyCfrFirst), table(kRectifyCfrHdr), table(kRectifyCfrBlurless), table(kRectifyCfrMerge), table(kRectifyCfrLast)},
        {table(kFaceRectifyFirst), table(kFaceRectifyHdr), table(kFaceRectifyBlurless), table(kFaceRectifyMerge),
         table(kFaceRectifyLast)},
        {table(kPlainFirst), table(kPlainHdr), table(kPlainBlurless), table(kPlainMerge), table(kPlainLast)},
    };
    // Callers share this static const object, so the reference outlives the call. When changing a
    // table, keep every release behind the last use. In the face-rectify variants, cfrInitItf
    // releases 1027 and waits only for rectifyMFModule among the two stages that use it; that is
    // enough because rectifyMFModule itself waits for rectifyProcessFRModule. Dropping that link
    // would let the release overtake the other pass. Likewise, cfrModule in kSuperPhoto and kYuvsr
    // releases 1038 or 1039 at the end of the chain, long after superPhotoProc has used it.
    return t;
}

}  // namespace dizscenes
