// The sub-algorithm table and its lookups.
#include "DIZSubAlgoTable.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <new>

#include "DIZCaptureSteps.h"
#include "DIZFrameCopy.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZStepDispatch.h"
#include "VimoWaterMark.h"
#include "VimoRotateMirror.h"
#include "WaterMarkProcess.h"
#include "glue/DIZGlueEntries.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"
#include "bokeh/diz5/trbokeh/TRBokehEntries.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "cfr/v1/VimoCfrV1.h"
#include "textenhancement/VtextEnhanceTavro.h"
#include "portraitrepair/PortraitRepair.h"
#include "skinuniformity/VimoSkinUniformity.h"
#include "facebaseretouch/VimoFaceBaseRetouch.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "raw2yuv/qcom/VimoRtoY.h"
#include "maskrefine/VimoMaskRefine.h"
#include "unpackmipiraw/VimoUnpackMipiRaw.h"

namespace android {

namespace {

// These constants index funcs, counts and the step arrays, so their values must match the column
// order in RowDef: init, uninit, preprocess, process. If the two orders differed, fillRow would
// put functions in the wrong slots.
constexpr AlgoFuncType kI = ALGO_FUNC_INIT;
constexpr AlgoFuncType kU = ALGO_FUNC_UNINIT;
constexpr AlgoFuncType kPre = ALGO_FUNC_PREPROCESS;
constexpr AlgoFuncType kP = ALGO_FUNC_PROCESS;

// How a row's slots are filled.
enum StepsKind : int {
    kStandard,  // uninit slot 0 waits for own process 0; process slot 0 waits for own init 0
    kNone,      // no slot
    kListed,    // the slots of kListedSlots with the row's id
};

// Constant description of one sub-algorithm, which fillRow turns into a SubAlgoInfo. The id is the
// unique key, while mainAlgo and name may repeat: ids 1005 to 1010 share main algorithm 2 and the
// name bokeh.
struct RowDef {
    int32_t id;
    int32_t mainAlgo;
    const char* name;
    SubAlgoFunc funcs[SubAlgoInfo::kFuncTypes];  // init, uninit, preprocess, process
    // Copied as they stand into stepCount and not derived from the slots. Row 1011 has a process
    // count of 1 but seven listed process slots, and row 1071 has a preprocess function with a
    // count of 0.
    int32_t counts[SubAlgoInfo::kFuncTypes];
    StepsKind steps;
};

// Names a step that must come first, by sub-algorithm, function type and process type. It may
// point to another row: process type 2 of 1024 waits for process 0 of both 1025 and 1026.
struct RefDef {
    // Members left out of an initializer are zero, so a list shorter than kMaxRefs ends itself. No
    // row may therefore use id 0.
    int32_t id;  // 0 ends the list
    AlgoFuncType funcType;
    int32_t processType;
};

// Some lists use all four places, such as process type 23 of row 1049. Those have no closing 0, so
// loops over refs must also stop at this bound. A fifth reference in a SlotDef does not compile
// until this is raised.
constexpr int kMaxRefs = 4;

// One entry of kListedSlots: the place to fill, the process type to run there and the steps it
// waits for. The entry takes effect only if the row with the same id is marked kListed.
struct SlotDef {
    int32_t id;
    AlgoFuncType funcType;
    // Position within the function type's slots, which is neither the process type nor the run
    // order. In row 1024, slot 0 holds process type 2, which waits for process type 1 in slot 1.
    int32_t slot;
    int32_t processType;
    // Empty braces give a slot with no dependencies, as for 1061 and 1085.
    RefDef refs[kMaxRefs];
};

// The rows, in table order (not id order).
const RowDef kRows[kSubAlgoRowCount] = {
    {1001, 16, "rotateMirror", {rotateMirrorRegister, rotateMirrorUnregister, nullptr, rotateMirrorProcess}, {0, 1, 0, 1}, kStandard},
    {1002, 19, "upscale", {upScaleRegister, upScaleUnregister, nullptr, upScaleProcess}, {0, 1, 0, 1}, kStandard},
    {1003, 2, "MD", {nullptr, nullptr, nullptr, doMdProcessItf}, {0, 0, 0, 2}, kListed},
    {1004, 2, "bokehHdr", {nullptr, nullptr, nullptr, dvAridoHdrProcessItf}, {0, 0, 0, 2}, kListed},
    {1005, 2, "bokeh", {bokehRegisterParal, dvAridoUinit, nullptr, dvAridoProcessItf}, {0, 1, 0, 3}, kListed},
    {1006, 2, "bokeh", {bokehRegisterParal, dvAridoUinit, nullptr, dvAridoProcessItf}, {0, 0, 0, 0}, kNone},
    {1007, 2, "bokeh", {bokehRegisterParal, dvAridoUinit, nullptr, dvAridoProcessItf}, {0, 0, 0, 0}, kNone},
    {1008, 2, "bokeh", {bokehRegisterParal, dvAridoUinit, nullptr, dvAridoProcessItf}, {0, 0, 0, 0}, kNone},
    {1009, 2, "bokeh", {bokehRegisterParal, dvAridoUinit, nullptr, dvAridoProcessItf}, {0, 0, 0, 0}, kNone},
    {1010, 2, "bokeh", {bokehRegisterParal, dvAridoUinit, nullptr, dvAridoProcessItf}, {0, 0, 0, 0}, kNone},
    {1011, 2, "TRBokeh", {turbvAridoRegister, doTRBokehUnregister, doTRBokehPreSendFrame, doTRBokehProcessItf}, {0, 1, 0, 1}, kListed},
    {1086, 2, "bokeh", {tavrvAridoRegisterParal, doTavrvAridoUinit, nullptr, doTavrvAridoProcessItf}, {0, 1, 0, 3}, kListed},
    {1087, 2, "bokeh", {bokehIxoSegInit, bokehIxoSegUninit, nullptr, nullptr}, {0, 0, 0, 0}, kNone},
    {1012, 2, "bokeh", {turbvAridoRegister, doTRBokehUnregister, nullptr, doTRBokehProcessItf}, {0, 0, 0, 0}, kNone},
    {1013, 2, "bokeh", {turbvAridoRegister, doTRBokehUnregister, nullptr, doTRBokehProcessItf}, {0, 0, 0, 0}, kNone},
    {1014, 2, "bokeh", {turbvAridoRegister, doTRBokehUnregister, nullptr, doTRBokehProcessItf}, {0, 0, 0, 0}, kNone},
    {1015, 2, "bokeh", {turbvAridoRegister, doTRBokehUnregister, nullptr, doTRBokehProcessItf}, {0, 0, 0, 0}, kNone},
    {1016, 2, "bokeh", {turbvAridoRegister, doTRBokehUnregister, nullptr, doTRBokehProcessItf}, {0, 0, 0, 0}, kNone},
    {1017, 2, "bokeh", {turbvAridoRegister, doTRBokehUnregister, nullptr, doTRBokehProcessItf}, {0, 0, 0, 0}, kNone},
    {1018, 2, "bokeh", {turbvAridoRegister, doTRBokehUnregister, nullptr, doTRBokehProcessItf}, {0, 0, 0, 0}, kNone},
    {1019, 31, "faceinfo", {faceInfoRegister, faceInfoUnregister, nullptr, faceInfoProcess}, {0, 1, 0, 1}, kStandard},
    {1071, 68, "facebaseretouch", {faceBaseRetouchRegister, faceBaseRetouchUnregister, faceBaseRetouchPreProcess, faceBaseRetouchProcess}, {0, 1, 0, 1}, kStandard},
    {1020, 15, "facebeauty", {doFacebeautyInitItf, doFacebeautyUninitItf, doFacebeautyPreprocessItf, doFacebeautyProcessitf}, {0, 0, 0, 5}, kListed},
    {1070, 67, "facerestore", {faceRestoreRegister, faceRestoreUnregister, faceRestorePreProcess, faceRestoreProcess}, {0, 1, 1, 1}, kListed},
    {1021, 17, "filter", {filterRegister, filterUnregister, nullptr, filterProcess}, {0, 1, 0, 1}, kStandard},
    {1022, 14, "watermark", {watermarkRegister, watermarkUnregister, watermarkPreProcess, watermarkProcess}, {0, 1, 0, 1}, kStandard},
    {1023, 41, "pickbest", {picBestRegister, picBestUnregister, nullptr, picBestProcess}, {0, 1, 0, 1}, kStandard},
    {1024, 26, "facerectify", {faceRectifyRegisterV3, faceRectifyUnRegisterV3, faceRectifyPreProcess, doFaceRectifyProcessItf}, {0, 1, 1, 2}, kListed},
    {1025, 26, "facerectify_seg", {faceRectifySegmentRegister, faceRectifySegmentUnregister, nullptr, faceRectifySegmentProcess}, {0, 1, 0, 1}, kListed},
    {1026, 26, "facerectify_facedetect", {faceRectifyFaceDetectRegister, faceRectifyFaceDetectUnregister, nullptr, faceRectifyFaceDetectProcess}, {0, 1, 0, 1}, kListed},
    {1027, 10, "rectify", {RectifyRegister, RectifyUnregister, nullptr, RectifyProcess}, {0, 1, 0, 1}, kStandard},
    {1028, 45, "CFR", {cfrRegister, cfrUnregister, cfrPreProcess, cfrProcess}, {0, 1, 1, 1}, kListed},
    {1029, 4, "hdr", {hdrRegister, hdrUnregister, nullptr, hdrProcess}, {0, 1, 0, 1}, kStandard},
    {1030, 37, "chdr", {coupleHdrRegister, coupleHdrUnregister, nullptr, coupleHdrProcess}, {0, 1, 0, 1}, kStandard},
    {1031, 5, "llhdr", {llhdrRegister, llhdrUnregister, nullptr, llhdrProcess}, {0, 1, 0, 1}, kStandard},
    {1032, 0, "hdrUnion", {doHDRUnionInitItf, doHDRUnionUninitItf, nullptr, doHDRUnionProcessItf}, {0, 1, 0, 1}, kStandard},
    {1033, 0, "copyframe", {nullptr, nullptr, doCopyFrameItf, doReleaseCopyFrameItf}, {0, 0, 0, 1}, kListed},
    {1034, 0, "copyGroup", {nullptr, nullptr, doCopyGroupItf, rtoyGroupProcess}, {0, 0, 0, 0}, kNone},
    {1095, 0, "notify", {nullptr, nullptr, nullptr, notifyProcess}, {0, 0, 0, 0}, kNone},
    {1036, 0, "getbaseframe", {nullptr, nullptr, nullptr, doGetBaseFrameItf}, {0, 0, 0, 0}, kNone},
    {1037, 1, "blurless", {blurlessRegister, blurlessUnregister, nullptr, blurlessProcess}, {0, 1, 0, 1}, kStandard},
    {1038, 12, "superphoto", {superphotoRegister, superphotoUnregister, nullptr, superphotoProcess}, {0, 1, 0, 1}, kStandard},
    {1084, 49, "starmode", {starModeRegister, starModeUnregister, nullptr, starModeProcess}, {0, 1, 0, 1}, kStandard},
    {1039, 13, "yuvsr", {yuvsrRegister, yuvsrUnregister, nullptr, yuvsrProcess}, {0, 1, 0, 1}, kStandard},
    {1040, 0, "adjustframe", {nullptr, nullptr, nullptr, adjustFrame}, {0, 0, 0, 0}, kNone},
    {1062, 0, "sortframe", {nullptr, nullptr, nullptr, sortFrame}, {0, 0, 0, 0}, kNone},
    {1066, 62, "textEnhance", {textEnhanceRegister, textEnhanceUnregister, textEnhancePreProcess, textEnhanceProcess}, {0, 1, 0, 1}, kStandard},
    {1043, 0, "r2y", {nullptr, nullptr, nullptr, rtoyProcessParallel}, {0, 0, 0, 0}, kNone},
    {1044, 0, "encode", {nullptr, nullptr, rtojGroupProcess, jpegCodecGroupProcess}, {0, 0, 0, 0}, kNone},
    {1067, 36, "motionBlur", {motionBlurRegister, motionBlurUnregister, nullptr, motionBlurProcess}, {0, 1, 0, 1}, kStandard},
    {1045, 44, "AIDebulur", {deblurRegister, deblurUnregister, nullptr, deblurProcess}, {0, 1, 0, 1}, kStandard},
    {1046, 0, "sleep", {nullptr, nullptr, nullptr, sleepItf}, {0, 0, 0, 0}, kNone},
    {1047, 0, "postProcess", {nullptr, nullptr, nullptr, postProcess}, {0, 0, 0, 0}, kNone},
    {1048, 0, "serialproc", {serialInit, serialUninit, nullptr, serialProcess}, {0, 1, 0, 1}, kStandard},
    {1049, 48, "singleportrait", {singlePortraitInitItf, singlePortraitUninitItf, nullptr, singlePortraitProcessItf}, {0, 1, 0, 6}, kListed},
    {1050, 48, "singleportrait", {singlePortraitInitItf, singlePortraitUninitItf, nullptr, singlePortraitProcessItf}, {0, 0, 0, 0}, kNone},
    {1051, 48, "singleportrait", {singlePortraitInitItf, singlePortraitUninitItf, nullptr, singlePortraitProcessItf}, {0, 0, 0, 0}, kNone},
    {1052, 48, "singleportrait", {singlePortraitInitItf, singlePortraitUninitItf, nullptr, singlePortraitProcessItf}, {0, 0, 0, 0}, kNone},
    {1053, 48, "singleportrait", {singlePortraitInitItf, singlePortraitUninitItf, nullptr, singlePortraitProcessItf}, {0, 0, 0, 0}, kNone},
    {1054, 48, "chdr_sp", {doChdrInitItf_sp, doChdrUninitItf_sp, nullptr, doChdrProcessItf_sp}, {0, 1, 0, 1}, kStandard},
    {1055, 27, "pf_v1", {perfectlyClearRegister, perfectlyClearUnregister, nullptr, perfectlyClearProcess}, {0, 1, 0, 1}, kStandard},
    {1056, 60, "portraitrepair", {portraitRepairRegisterParallel, portraitRepairUnregisterParallel, nullptr, portraitRepairProcessParallel}, {0, 1, 0, 1}, kStandard},
    {1057, 59, "mhdr", {mergeHdrRegister, mergeHdrUnregister, nullptr, mergeHdrProcess}, {0, 1, 0, 1}, kStandard},
    {1058, 11, "supernight", {superNightRegister, superNightUnregister, nullptr, superNightProcess}, {0, 1, 0, 1}, kStandard},
    {1059, 24, "frontnight", {frontNightRegister, frontNightUnregister, nullptr, frontNightProcess}, {0, 1, 0, 1}, kStandard},
    {1061, 0, "2ipe", {nullptr, nullptr, nullptr, ipeProcess}, {0, 0, 0, 1}, kListed},
    {1060, 55, "iceAinr", {iceAinrRegister, iceAinrUnregister, nullptr, iceAinrProcess}, {0, 1, 0, 1}, kStandard},
    {1063, 8, "fusion", {fusionRegister, fusionUnregister, nullptr, fusionProcess}, {0, 1, 0, 1}, kStandard},
    {1064, 65, "turboHDR", {turboHdrRegister, turboHdrUnregister, turbohdrPreSendFrame, turboHdrProcess}, {0, 1, 0, 1}, kStandard},
    {1068, 61, "skinuniformity", {skinUniformityRegister, skinUniformityUnregister, nullptr, skinUniformityProcess}, {0, 1, 0, 1}, kStandard},
    {1065, 47, "tiltshift", {tiltShiftRegister, tiltShiftUnregister, nullptr, tiltShiftProcess}, {0, 1, 0, 1}, kStandard},
    {1069, 43, "singlebokeh", {singleBokehRegister, singleBokehUnregister, nullptr, singleBokehProcess}, {0, 1, 0, 1}, kStandard},
    {1072, 69, "hybridraw", {hybridRawRegisterItf, hybridRawUnregisterItf, hybridRawPreProcessItf, hybridRawProcessAllItf}, {0, 1, 1, 10}, kListed},
    {1073, 63, "aimoon", {aimoonRegister, aimoonUnregister, nullptr, aimoonProcess}, {0, 1, 0, 1}, kStandard},
    {1074, 70, "skybeautyengine", {skyBeautyEngineRegister, skyBeautyEngineUnregister, nullptr, skyBeautyEngineProcess}, {0, 1, 0, 1}, kStandard},
    {1075, 71, "swpngencode", {swPngEncodeRegister, swPngEncodeUnregister, nullptr, swPngEncodeProcess}, {0, 0, 0, 0}, kNone},
    {1076, 72, "maskrefine", {refineRegister, refineUnregister, nullptr, refineProcessitf}, {0, 3, 0, 3}, kListed},
    {1077, 73, "aiCut", {aiCutRegister, aiCutUnregister, nullptr, aiCutProcess}, {0, 1, 0, 1}, kStandard},
    {1079, 74, "MFNR", {mfnrRegister, mfnrUnregister, nullptr, mfnrProcess}, {0, 1, 0, 1}, kStandard},
    {1080, 78, "basictone", {basicToneRegister, basicToneUnregister, nullptr, basicToneProcess}, {0, 1, 0, 1}, kStandard},
    {1081, 57, "raw_sr", {rawSRRegister, rawSRUnregister, nullptr, rawSRProcess}, {0, 1, 0, 1}, kStandard},
    {1082, 53, "snse", {SNSERegister, SNSEUnregister, nullptr, SNSEProcess}, {0, 1, 0, 1}, kStandard},
    {1083, 81, "turboMoon", {turboMoonRegister, turboMoonUnregister, nullptr, turboMoonProcess}, {0, 1, 0, 1}, kStandard},
    {1089, 85, "edof", {edofRegister, edofUnregister, nullptr, edofProcess}, {0, 1, 0, 1}, kStandard},
    {1085, 0, "unpackMipiRaw", {nullptr, nullptr, nullptr, unpackMipiRawProcessItf}, {0, 0, 0, 1}, kListed},
    {1088, 84, "hdrtransform", {hdrTransformRegister, hdrTransformUnregister, nullptr, hdrTransformProcess}, {0, 1, 0, 1}, kStandard},
    {1090, 0, "copyUhdrP010", {nullptr, nullptr, nullptr, doCopyUltraHDRInfoP010}, {0, 0, 0, 1}, kListed},
    {1091, 0, "jpegrSrcCodec", {nullptr, nullptr, nullptr, doJpegrSrcCodecProcessItf}, {0, 0, 0, 1}, kListed},
    {1094, 0, "jpegSrcCodec", {nullptr, nullptr, nullptr, doJpegSrcCodecProcessItf}, {0, 0, 0, 1}, kListed},
    {1092, 86, "segment", {tavroSegmentItfRegister, tavroSegmentItfUnRegister, tavroSegmentItfPreProcess, tavroSegmentItfProcess}, {0, 4, 1, 4}, kListed},
    {1093, 87, "fbHdrConvert", {fbHdrConvertRegister, fbHdrConvertUnregister, nullptr, fbHdrConvertProcessItf}, {0, 4, 0, 4}, kListed},
    {1096, 91, "deflare", {deflareRegister, deflareUnregister, nullptr, deflareProcess}, {0, 1, 0, 1}, kStandard},
    {1097, 93, "aiDeHazy", {aiDeHazyRegister, aiDeHazyUnregister, nullptr, aiDeHazyProcess}, {0, 1, 0, 1}, kStandard},
    {1098, 94, "aiRectify", {landscapeRectifyRegister, landscapeRectifyUnregister, nullptr, landscapeRectifyProcess}, {0, 1, 0, 1}, kStandard},
};

// Slots of the listed rows, by row, function type and slot. Slots may lie past their count.
const SlotDef kListedSlots[] = {
    {1003, kP, 0, 12, {{1003, kP, 11}}},
    {1003, kP, 1, 13, {{1003, kP, 12}}},
    {1004, kP, 0, 15, {{1004, kP, 14}}},
    {1004, kP, 1, 16, {{1004, kP, 15}}},
    {1005, kU, 0, 0, {{1005, kP, 5}}},
    {1005, kP, 0, 4, {{1005, kI, 0}}},
    {1005, kP, 1, 3, {{1005, kP, 4}}},
    {1005, kP, 2, 5, {{1005, kP, 3}, {1005, kP, 4}}},
    {1011, kU, 0, 0, {{1011, kP, 39}}},
    {1011, kP, 0, 34, {{1011, kI, 0}}},
    {1011, kP, 1, 35, {{1011, kP, 34}}},
    {1011, kP, 2, 40, {{1011, kP, 34}}},
    {1011, kP, 3, 36, {{1011, kP, 40}, {1011, kP, 34}}},
    {1011, kP, 4, 37, {{1011, kP, 36}}},
    {1011, kP, 5, 38, {{1011, kP, 34}}},
    {1011, kP, 6, 39, {{1011, kP, 36}, {1011, kP, 35}, {1011, kP, 40}}},
    {1086, kU, 0, 0, {{1086, kP, 48}}},
    {1086, kP, 0, 46, {{1086, kI, 0}}},
    {1086, kP, 1, 47, {{1086, kI, 0}}},
    {1086, kP, 2, 49, {{1086, kP, 47}}},
    {1086, kP, 3, 52, {{1086, kP, 47}}},
    {1086, kP, 4, 45, {{1086, kP, 47}, {1086, kP, 49}, {1086, kP, 52}}},
    {1086, kP, 5, 48, {{1086, kP, 45}, {1086, kP, 47}}},
    {1086, kP, 6, 50, {{1086, kP, 48}}},
    {1020, kP, 0, 0, {{1019, kP, 0}}},
    {1020, kP, 1, 30, {{1019, kP, 0}}},
    {1020, kP, 2, 31, {{1020, kP, 30}}},
    {1020, kP, 3, 32, {{1019, kP, 0}}},
    {1020, kP, 4, 33, {{1020, kP, 32}}},
    {1070, kU, 0, 0, {{1070, kP, 0}}},
    {1070, kPre, 0, 0, {{1070, kI, 0}}},
    {1070, kP, 0, 0, {{1070, kI, 0}, {1070, kPre, 0}}},
    {1024, kU, 0, 0, {{1024, kP, 2}}},
    {1024, kPre, 0, 0, {{1024, kI, 0}}},
    {1024, kP, 0, 2, {{1024, kPre, 0}, {1024, kP, 1}, {1025, kP, 0}, {1026, kP, 0}}},
    {1024, kP, 1, 1, {{1024, kPre, 0}}},
    {1025, kU, 0, 0, {{1025, kP, 0}}},
    {1025, kP, 0, 0, {{1024, kPre, 0}, {1025, kI, 0}}},
    {1026, kU, 0, 0, {{1026, kP, 0}}},
    {1026, kP, 0, 0, {{1024, kPre, 0}, {1026, kI, 0}}},
    {1028, kU, 0, 0, {{1028, kP, 0}}},
    {1028, kPre, 0, 0, {{1028, kI, 0}}},
    {1028, kP, 0, 0, {{1028, kPre, 0}}},
    {1033, kP, 0, 0, {{1033, kPre, 0}}},
    {1049, kU, 0, 0, {{1049, kP, 27}}},
    {1049, kP, 0, 22, {{1049, kI, 17}}},
    {1049, kP, 1, 23, {{1050, kI, 18}, {1052, kI, 19}, {1049, kP, 22}, {1051, kI, 20}}},
    {1049, kP, 2, 24, {{1049, kP, 23}}},
    {1049, kP, 3, 25, {{1049, kP, 24}}},
    {1049, kP, 4, 26, {{1049, kP, 25}}},
    {1049, kP, 5, 27, {{1049, kP, 26}}},
    {1061, kP, 0, 0, {}},
    {1072, kU, 0, 0, {{1072, kP, 0}}},
    {1072, kPre, 0, 0, {{1072, kI, 0}}},
    {1072, kP, 0, 0, {{1072, kI, 0}, {1072, kPre, 0}}},
    {1072, kP, 1, 76, {{1072, kI, 0}, {1072, kPre, 0}}},
    {1072, kP, 2, 64, {{1072, kP, 76}}},
    {1072, kP, 3, 65, {{1072, kP, 64}}},
    {1072, kP, 4, 83, {{1072, kP, 64}}},
    {1072, kP, 5, 66, {{1072, kP, 65}, {1072, kP, 83}}},
    {1072, kP, 6, 84, {{1072, kP, 66}}},
    {1072, kP, 7, 67, {{1072, kP, 66}}},
    {1072, kP, 8, 68, {{1072, kP, 64}}},
    {1072, kP, 9, 77, {{1072, kP, 64}}},
    {1076, kU, 0, 0, {{1076, kP, 0}}},
    {1076, kU, 1, 43, {{1076, kP, 43}}},
    {1076, kU, 2, 44, {{1076, kP, 44}}},
    {1076, kP, 0, 0, {{1076, kI, 0}}},
    {1076, kP, 1, 43, {{1076, kI, 0}}},
    {1076, kP, 2, 44, {{1076, kI, 0}, {1076, kP, 43}}},
    {1085, kP, 0, 0, {}},
    {1090, kP, 0, 0, {}},
    {1091, kP, 0, 0, {}},
    {1094, kP, 0, 0, {}},
    {1092, kU, 0, 0, {{1092, kP, 0}}},
    {1092, kU, 1, 73, {{1092, kP, 73}}},
    {1092, kU, 2, 74, {{1092, kP, 74}}},
    {1092, kU, 3, 75, {{1092, kP, 75}}},
    {1092, kPre, 0, 0, {{1092, kI, 0}}},
    {1092, kP, 0, 0, {{1092, kI, 0}}},
    {1092, kP, 1, 73, {{1092, kI, 0}}},
    {1092, kP, 2, 74, {{1092, kP, 73}}},
    {1092, kP, 3, 75, {{1092, kP, 74}}},
    {1093, kU, 0, 78, {{1093, kP, 78}}},
    {1093, kU, 1, 79, {{1093, kP, 79}}},
    {1093, kU, 2, 81, {{1093, kP, 81}}},
    {1093, kU, 3, 82, {{1093, kP, 82}}},
    {1093, kP, 0, 78, {{1093, kI, 0}}},
    {1093, kP, 1, 81, {{1093, kI, 0}}},
    {1093, kP, 2, 82, {{1093, kP, 81}}},
    {1093, kP, 3, 79, {{1093, kP, 78}}},
};

// Owns the shared table together with what guards its construction. The rows are filled under
// lock, and ready turns true once they are complete; the lookups reach the rows only after that.
struct TableStorage {
    SubAlgoInfo rows[kSubAlgoRowCount];
    std::mutex lock;
    std::atomic<bool> ready{false};
};

// Constructed on first use (empty rows allocate nothing), destroyed at exit.
TableStorage& storage() {
    // A function-local static is initialized once even when several threads arrive together, and
    // its address does not change. Row pointers handed out by the lookups therefore stay valid
    // until the object is destroyed at exit.
    static TableStorage table;
    return table;
}

// Brings a row back to the empty state. It serves both as the start of fillRow and as the rollback
// after a failed build, so it must not allocate: it runs while std::bad_alloc is being handled.
void resetRow(SubAlgoInfo& row) {
    row.subAlgo = DIZ_SUB_ALGO_NONE;
    row.mainAlgo = DIZ_ALGO_NONE;
    // Swapping with an empty temporary gives the old memory back, whereas clear() could keep the
    // capacity. The dependency vectors below are emptied the same way.
    std::string().swap(row.algoName);
    row.pInit = row.pUninit = row.pPreprocess = row.pProcess = nullptr;
    for (int ft = 0; ft < SubAlgoInfo::kFuncTypes; ++ft) {
        row.stepCount[ft] = 0;
        // Walks through all the slots rather than the first stepCount of them, because a row can
        // have slots filled past its count.
        for (SubAlgoStepSlot& slot : row.stepSlots[ft]) {
            slot.processType = 0;
            std::vector<SubAlgoStep>().swap(slot.dependencies);
        }
    }
}

// One allocation of exactly the listed references.
void setSlot(SubAlgoInfo& row, AlgoFuncType funcType, int32_t index, int32_t processType, const RefDef* refs) {
    // Keeps the write inside stepSlots. An entry that is out of range is dropped without a log
    // line, so a mistyped slot number shows up as a missing step and not as an error.
    if (funcType < 0 || funcType >= SubAlgoInfo::kFuncTypes || index < 0 || index >= SubAlgoInfo::kMaxSlots) return;
    SubAlgoStep steps[kMaxRefs];
    int n = 0;
    // Stops at the closing 0 or after kMaxRefs entries, whichever comes first. For process slot 2
    // of row 1005 it copies the references to types 3 and 4, meets id 0 and leaves n at 2.
    for (; n < kMaxRefs && refs[n].id != 0; ++n) {
        steps[n].subAlgo = static_cast<SubAlgoType>(refs[n].id);
        steps[n].funcType = refs[n].funcType;
        steps[n].processType = refs[n].processType;
        steps[n].flag = false;
    }
    SubAlgoStepSlot& slot = row.stepSlots[funcType][index];
    slot.processType = processType;
    // Building from the range sizes the vector to n at once, where repeated push_back could
    // reallocate. The assignment replaces earlier dependencies, so setting the same slot twice
    // keeps the later values.
    slot.dependencies = n > 0 ? std::vector<SubAlgoStep>(steps, steps + n) : std::vector<SubAlgoStep>();
}

// Resets first, so the result depends on def alone and filling the same row again is harmless. The
// name and the dependency vectors may allocate and throw std::bad_alloc, which fillSubAlgoRows
// catches.
void fillRow(SubAlgoInfo& row, const RowDef& def) {
    resetRow(row);
    row.subAlgo = static_cast<SubAlgoType>(def.id);
    row.mainAlgo = static_cast<AlgoType>(def.mainAlgo);
    // The name must not be null, since std::string cannot be assigned from a null pointer. Each of
    // the kSubAlgoRowCount entries in kRows therefore needs a full initializer; a count larger
    // than the list would leave zeroed entries at the end.
    row.algoName = def.name;
    row.pInit = def.funcs[kI];
    row.pUninit = def.funcs[kU];
    row.pPreprocess = def.funcs[kPre];
    row.pProcess = def.funcs[kP];
    for (int ft = 0; ft < SubAlgoInfo::kFuncTypes; ++ft) row.stepCount[ft] = def.counts[ft];
    // Row 1021, for example, gets a process slot waiting for {1021, init, 0} and an uninit slot
    // waiting for {1021, process, 0}, which gives the order init, process, uninit. The trailing
    // empty braces are the closing id 0 that setSlot looks for.
    if (def.steps == kStandard) {
        const RefDef ownProcess[] = {{def.id, kP, 0}, {}};
        const RefDef ownInit[] = {{def.id, kI, 0}, {}};
        setSlot(row, kU, 0, 0, ownProcess);
        setSlot(row, kP, 0, 0, ownInit);
    } else if (def.steps == kListed) {
        // The whole list is scanned for each listed row, so entries need not be grouped or sorted;
        // their slot member decides where they go. A listed row without entries simply ends up
        // with no slots, like a kNone row.
        for (const SlotDef& s : kListedSlots) {
            // Row 1005 picks up four entries: type 4 waits for init, type 3 for 4, type 5 for 3
            // and 4, and uninit for 5. The resulting order is init, 4, 3, 5, uninit.
            if (s.id == def.id) setSlot(row, s.funcType, s.slot, s.processType, s.refs);
        }
    }
}

// Returning a std::string by value lets logRow call c_str() on the temporary, which lives until
// the logging call has finished.
std::string mainAlgoName(AlgoType type) { return algoTypeToString(type); }

// The %p format expects a void pointer, and a function pointer does not convert to one implicitly.
void* address(SubAlgoFunc f) { return reinterpret_cast<void*>(f); }

void logRow(const char* which, const SubAlgoInfo& row) {
    DIZ_LOGI(LOGIC, "[%s] mainAlgo: %s, subAlgo: %d, algoName: %s, pInit: %p, pUninit: %p, pPreprocess: %p, pProcess: %p",
             which, mainAlgoName(row.mainAlgo).c_str(), static_cast<int>(row.subAlgo), row.algoName.c_str(),
             address(row.pInit), address(row.pUninit), address(row.pPreprocess), address(row.pProcess));
}

}  // namespace

// Fills an array that must have room for kSubAlgoRowCount rows. The result is all or nothing: on a
// failed allocation the rows already filled are emptied again and false is returned. A null array
// also gives false.
bool fillSubAlgoRows(SubAlgoInfo* rows) {
    if (rows == nullptr) return false;
    try {
        // Row i always comes from kRows[i], so the table keeps the order of the list. The lookups
        // rely on ids being unique, not on ids being sorted.
        for (int i = 0; i < kSubAlgoRowCount; ++i) fillRow(rows[i], kRows[i]);
    } catch (const std::bad_alloc&) {
        // Caught: an exception leaving the library's load-time work would end the host process.
        for (int i = kSubAlgoRowCount - 1; i >= 0; --i) resetRow(rows[i]);
        DIZ_LOGE(LOGIC, "sub-algorithm table: out of memory, nothing built");
        return false;
    }
    return true;
}

// Double-checked build: the flag is tested without the lock, then again under it, and the rows are
// filled at most once successfully. The array, lock and flag come from the caller and must belong
// together, since the flag speaks for exactly these rows.
bool buildSubAlgoRowsOnce(SubAlgoInfo* rows, std::mutex& lock, std::atomic<bool>& ready) {
    // The acquire load pairs with the release store below: a thread that sees true here also sees
    // the finished rows, without taking the lock.
    if (ready.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> guard(lock);
    // Another thread may have finished the build while this one waited for the lock. Relaxed order
    // is enough here because the mutex already orders the two threads.
    if (ready.load(std::memory_order_relaxed)) return true;
    // On failure ready stays false, so the next call tries again instead of remembering the error.
    if (!fillSubAlgoRows(rows)) return false;
    // Must come after the fill. Set any earlier, it would let the unlocked test above pass while
    // rows are still being written.
    ready.store(true, std::memory_order_release);
    return true;
}

bool buildSubAlgoInfoTable() {
    TableStorage& table = storage();
    return buildSubAlgoRowsOnce(table.rows, table.lock, table.ready);
}

// Lookups go through here, so the first one builds the table if nothing else has. Null means the
// build failed, and callers have to check for it.
SubAlgoInfo* subAlgoInfoTable() { return buildSubAlgoInfoTable() ? storage().rows : nullptr; }

// Returns true when no id repeats. A duplicate does not give false: both rows are logged and the
// process is ended, so this must not be called where a duplicate should be survivable.
bool checkSubAlgoRowsUnique(const SubAlgoInfo* rows, int count) {
    // A null array or a negative count is treated as an empty table, which passes the check.
    if (rows == nullptr || count < 0) count = 0;
    DIZ_LOGI(LOGIC, "totalSubAlgoNum: %d", count);
    // Maps each id to the first row that has it, so that row can still be logged when a duplicate
    // turns up.
    std::map<int, const SubAlgoInfo*> seen;
    for (int i = 0; i < count; ++i) {
        const SubAlgoInfo& row = rows[i];
        // On a duplicate, emplace leaves the map unchanged and returns the existing entry. If rows
        // 3 and 9 shared an id, subalgo1 would show row 3 and subalgo2 row 9.
        auto inserted = seen.emplace(static_cast<int>(row.subAlgo), &row);
        if (inserted.second) {
            DIZ_LOGD(LOGIC, "subAlgo: %d is unique", static_cast<int>(row.subAlgo));
            continue;
        }
        logRow("subalgo1", *inserted.first->second);
        logRow("subalgo2", row);
        // Waits 200000 microseconds, or 0.2 seconds, between the log lines and the abort.
        usleep(200000);
        raise(SIGABRT);
        // Reached only if raise returns, for example because SIGABRT is ignored or its handler
        // returns; by default the signal has already ended the process.
        exit(0);
    }
    return true;
}

}  // namespace android

using android::kSubAlgoRowCount;
using android::SubAlgoInfo;

// Returns a pointer into the shared table, not a copy, so a change made through it is seen by
// later lookups. Null means that the id is below 1001, that no row has it or that the table could
// not be built.
SubAlgoInfo* getSubAlgoInfoById(SubAlgoType id) {
    // The lowest id in kRows is 1001, so smaller values are turned away before the table is built
    // or searched.
    if (static_cast<int32_t>(id) < 1001) return nullptr;
    SubAlgoInfo* rows = android::subAlgoInfoTable();
    if (rows == nullptr) return nullptr;
    // Searched from the start because the rows are not sorted by id; 1086, for instance, stands
    // between 1011 and 1012.
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        if (rows[i].subAlgo == id) return &rows[i];
    }
    return nullptr;
}

// Answers only when exactly one row belongs to the main algorithm. 16 gives row 1001, while 2 is
// shared by the bokeh rows and gives null, so callers must use getSubAlgoInfoById for such
// algorithms.
SubAlgoInfo* getSubAlgoInfoByMainAlgo(AlgoType mainAlgo) {
    if (static_cast<int32_t>(mainAlgo) > 999) return nullptr;
    SubAlgoInfo* rows = android::subAlgoInfoTable();
    if (rows == nullptr) return nullptr;
    SubAlgoInfo* found = nullptr;
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        if (rows[i].mainAlgo != mainAlgo) continue;
        // The loop goes on after a match to detect a second one. For main algorithm 26 it finds
        // row 1024 first, then meets 1025, logs the ambiguity and returns null rather than picking
        // one.
        if (found != nullptr) {
            DIZ_LOGE(LOGIC, "this mainalgo %d have more than one subalgo", static_cast<int>(mainAlgo));
            return nullptr;
        }
        found = &rows[i];
    }
    // Still null when no row matched; unlike the ambiguous case, this is not logged.
    return found;
}

// Adds to the caller's map without clearing it: entries with the same key are overwritten and
// others stay. If the table cannot be built, the map is left untouched.
void getEachSubAlgoUninit(android::SubAlgoUninitMap& uninitMap) {
    SubAlgoInfo* rows = android::subAlgoInfoTable();
    if (rows == nullptr) return;
    for (int i = 0; i < kSubAlgoRowCount; ++i) {
        // The key is made from the id because algoName repeats between rows. Rows without an
        // uninit function, such as 1003, are entered with a null pointer, so users of the map must
        // test the value before calling it.
        uninitMap[android::subAlgoType2String(rows[i].subAlgo)] = rows[i].pUninit;
    }
}

// False means only that the table could not be built; a repeated id ends the process inside
// checkSubAlgoRowsUnique instead.
bool checkSubAlgoUnique() {
    SubAlgoInfo* rows = android::subAlgoInfoTable();
    if (rows == nullptr) {
        DIZ_LOGE(LOGIC, "sub-algorithm table not built");
        return false;
    }
    return android::checkSubAlgoRowsUnique(rows, kSubAlgoRowCount);
}
