// Bokeh scene tables of project 52813 (its default rear and HDR front scenes use the shared ones),
// most written as edits of the shared tables or of one another.
#include "DizBokehTables.h"

namespace dizbokeh {

using namespace dizstage;

namespace {

// Supplies the stage tables that the rear and front scenes of project 52813 run from. A row is a
// named stage with its steps and the names of the stages it waits for, so control follows these
// names and not the order of the rows. Three scenes have their rows written out in full, two take
// the shared table unchanged, and the others are lists of row edits laid over a shared table or
// over another table of this project. The two lookup functions at the end pick the source for a
// scene and apply its edits. Edits are order-dependent: many name a row that an earlier edit in
// the same list put in.
constexpr const char* E = "endCaptureParallelProc";

// Builds one step from a sub id, a function code and a process type. The cast is needed because
// brace initialization rejects an implicit narrowing from a non-constant int; the ids used here
// run from 1005 to 1096, well within int16_t. The process type tells apart several kProc steps on
// the same sub: step(1020, kProc, 32) and step(1020, kProc, 33) are separate pieces of work, and
// step(1085, kProc) leaves it at 0.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Turbo bokeh table with face rectify (39 records)
const StageSpec kTurboBokehFr[] = {
    {"bokehinit", 1, {step(1011, kInit)}, {}},
    {"copyFrame", 0, {step(1033, kPre)}, {E}},
    {"checkTRBokehInit", 0, {step(1011, kProc, 34), step(1011, kProc, 41)}, {"bokehinit", E}},
    {"unpack", 0, {step(1085, kProc)}, {"copyFrame", "checkTRBokehInit"}},
    {"r2y&depth", 0, {step(1043, kProc, 55), step(1043, kProc, 56), step(1011, kProc, 40), step(1011, kProc, 36)},
     {"checkTRBokehInit", "copyFrame", "unpack"}},
    {"TRBokehProcess", 0, {step(1011, kProc, 35)}, {"checkTRBokehInit", "unpack"}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"TRBokehProcess", "r2y&depth"}},
    {"deflareInit", 1, {step(1096, kInit)}, {}},
    {"deflareProcess", 0, {step(1096, kProc)}, {"offlineIPEProc", "deflareInit"}},
    {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}},
    {"getDepthMap", 0, {step(1011, kProc, 37)}, {"r2y&depth"}},
    {"doTRBokehMatting", 0, {step(1011, kProc, 38)}, {"deflareProcess"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)},
     {"deflareProcess", "doTRBokehMatting", "faceinfoinit"}},
    {"fR_init", 0, {step(1024, kInit), step(1025, kInit)}, {E}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"doTRBokehMatting", "fR_init"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"r2y&depth", "faceinfoproc", "getDepthMap"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit", "TRBokehProcess"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoproc", "facerestoreProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"TRBokehProcess"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"facebeautyinit", "TRBokehProcess"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
     {"offlineIPEProc", "faceBeautyPreprocess", "faceinfoproc", "faceBaseRetouchProcess"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "offlineIPEProc"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)},
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "facerestoreProcess"}},
    {"bokeh2", 0, {step(1011, kProc, 39)},
     {"r2y&depth", "doTRBokehMatting", "faceBaseRetouchProcess", "facebeautyMorph", "facerestoreProcess"}},
    {"bokekdospotlight", 0, {step(1011, kProc, 42)}, {"bokeh2"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)},
     {"faceinfoproc", "fRSegmentProcess", "fRlinedetectProcess", "facebeautyMorph", "bokeh2"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"facebeautyMorph", "fRProcessDiff"}},
    {"maskDvArido", 0, {step(1076, kInit), step(1076, kProc, 43)}, {"offlineIPEProc", "getDepthMap"}},
    {"maskAfterBokeh", 0, {step(1076, kProc, 44), step(1076, kUninit)},
     {"offlineIPEProc", "fRProcessRemap", "maskDvArido"}},
    {"bokehuninit", 0, {step(1011, kUninit)}, {"bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
};

// Turbo bokeh table (32 records)
const StageSpec kTurboBokeh[] = {
    {"bokehinit", 1, {step(1011, kInit)}, {}},
    {"copyFrame", 0, {step(1033, kPre)}, {E}},
    {"checkTRBokehInit", 0, {step(1011, kProc, 34), step(1011, kProc, 41)}, {"bokehinit", E}},
    {"unpack", 0, {step(1085, kProc)}, {"copyFrame", "checkTRBokehInit"}},
    {"r2y&depth", 0, {step(1043, kProc, 55), step(1043, kProc, 56), step(1011, kProc, 40), step(1011, kProc, 36)},
     {"checkTRBokehInit", "copyFrame", "unpack"}},
    {"TRBokehProcess", 0, {step(1011, kProc, 35)}, {"checkTRBokehInit", "unpack"}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"TRBokehProcess", "r2y&depth"}},
    {"deflareInit", 1, {step(1096, kInit)}, {}},
    {"deflareProcess", 0, {step(1096, kProc)}, {"offlineIPEProc", "deflareInit"}},
    {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}},
    {"getDepthMap", 0, {step(1011, kProc, 37)}, {"r2y&depth"}},
    {"doTRBokehMatting", 0, {step(1011, kProc, 38)}, {"deflareProcess"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"doTRBokehMatting", "faceinfoinit"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"r2y&depth", "faceinfoproc", "getDepthMap"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit", "TRBokehProcess"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoproc", "facerestoreProcess"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"TRBokehProcess"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"facebeautyinit", "TRBokehProcess"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
     {"deflareProcess", "faceBeautyPreprocess", "faceinfoproc", "faceBaseRetouchProcess"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "deflareProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"bokeh2", 0, {step(1011, kProc, 39)},
     {"r2y&depth", "doTRBokehMatting", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "facerestoreProcess"}},
    {"bokekdospotlight", 0, {step(1011, kProc, 42)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)},
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "bokeh2"}},
    {"maskDvArido", 0, {step(1076, kInit), step(1076, kProc, 43)}, {"deflareProcess", "getDepthMap"}},
    {"maskAfterBokeh", 0, {step(1076, kProc, 44), step(1076, kUninit)},
     {"deflareProcess", "facebeautyMorph", "maskDvArido"}},
    {"bokehuninit", 0, {step(1011, kUninit)}, {"bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
};

// Bokeh HDR table (20 records)
const RowEdit kBokehHdrEdits[] = {
    {kSet, nullptr,
     {"faceBaseRetouchProcess", 0, {step(1005, kProc, 9), step(1071, kProc)},
      {"faceBaseRetouchInit", "faceinfoproc", "bokehhdr", "facerestoreProcess"}}},
    {kSet, nullptr,
     {"facerestoreProcess", 0, {step(1070, kProc)},
      {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "bokehhdr", "bokeh1"}}},
};

// Turbo HDR table (26 records)
const RowEdit kRearTurboHdrEdits[] = {
    {kDrop, "maskrefine"},
    {kSet, nullptr,
     {"r2y&depth", 0, {step(1043, kProc, 55), step(1043, kProc, 56), step(1005, kProc, 4), step(1005, kProc, 3)},
      {"bokehinit", "copyFrame"}}},
    {kSet, nullptr,
     {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "offlineIPEProc", "facerestoreProcess"}}},
    {kSet, nullptr,
     {"facerestoreProcess", 0, {step(1070, kProc)},
      {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "r2y&depth"}}},
    // getDepthMap is not a stage of this scene: the pipeline drops the wait.
    {kAfter, "facebeautyunit",
     {"maskDvArido", 0, {step(1076, kInit), step(1076, kProc, 43)}, {"offlineIPEProc", "getDepthMap"}}},
    {kAfter, "maskDvArido",
     {"maskAfterBokeh", 0, {step(1076, kProc, 44), step(1076, kUninit)},
      {"offlineIPEProc", "facebeautyMorph", "maskDvArido"}}},
};

// MFNR table (24 records)
const RowEdit kRearMfnrEdits[] = {
    {kDrop, "facebeautyWithoutMorph"},
    {kDrop, "jpegSrcCodec"},
    {kDrop, "facerestoreInit"},
    {kDrop, "facerestorePreProcess"},
    {kDrop, "facerestoreProcess"},
    {kDrop, "facerestoreUninit"},
    {kSet, nullptr, {"r2y", 0, {step(1043, kProc, 55), step(1043, kProc, 56)}, {"bokehinit", "copyFrame"}}},
    {kSet, nullptr, {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "facerestoreProcess"}}},
    {kAfter, "faceBeautyPreprocess",
     {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
      {"faceBeautyPreprocess", "faceinfoproc", "faceBaseRetouchProcess"}}},
    {kAfter, "facebeautyWithoutMorph", {"facerestoreInit", 0, {step(1070, kInit)}, {E}}},
    {kAfter, "facerestoreInit", {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}}},
    {kAfter, "facerestorePreProcess",
     {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceinfoproc"}}},
    {kAfter, "facerestoreProcess", {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}}},
};

// MFNR table with face rectify (34 records)
const RowEdit kRearMfnrFrEdits[] = {
    {kDrop, "bokeh2"},
    {kDrop, "facebeautyMorph"},
    {kSet, nullptr, {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"faceinfoinit", "fRPreProcess"}}},
    {kSet, nullptr, {"releaseCopyFrame", 0, {step(1033, kProc)}, {"depth", "faceinfoproc", "deflareProcess"}}},
    {kSet, nullptr,
     {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "facerestoreProcess", "faceinfoproc"}}},
    {kAfter, "MFNRUninit", {"deflareInit", 1, {step(1096, kInit)}, {}}},
    {kAfter, "deflareInit", {"deflareProcess", 0, {step(1096, kProc)}, {"MFNRProc", "deflareInit"}}},
    {kAfter, "deflareProcess", {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}}},
    {kAfter, "depth", {"fR_init", 0, {step(1024, kInit), step(1025, kInit)}, {E}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "depth"}}},
    {kAfter, "fRPreProcess", {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}}},
    {kAfter, "fRSegmentProcess", {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}}},
    {kAfter, "facerestoreUninit",
     {"facebeautyMorph", 0, {step(1020, kProc, 33)},
      {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "facerestoreProcess"}}},
    {kAfter, "facebeautyMorph",
     {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)},
      {"depth", "deflareProcess", "faceBaseRetouchProcess", "facebeautyMorph", "facerestoreProcess"}}},
    {kAfter, "bokeh2",
     {"fRProcessDiff", 0, {step(1024, kProc, 69)},
      {"fRSegmentProcess", "fRlinedetectProcess", "faceinfoproc", "facebeautyMorph", "bokeh2"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"facebeautyMorph", "fRProcessDiff"}}},
    {kAfter, "facebeautyunit", {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}}},
};

// Turbo HDR table (30 records)
const RowEdit kFrontTurboHdrEdits[] = {
    {kDrop, "facebeautyproc"},
    {kDrop, "refine"},
    {kDrop, "makeup"},
    {kDrop, "maskDvArido"},
    {kDrop, "maskAfterBokeh"},
    {kDrop, "facebeautyuninit"},
    {kAfter, "facebeautyinit", {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"facebeautyinit", "turboHDRProc"}}},
    {kAfter, "faceBeautyPreprocess",
     {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
      {"dofmask", "facebeautyinit", "faceBeautyPreprocess", "faceBaseRetouchProcess"}}},
    {kAfter, "facebeautyWithoutMorph",
     {"refine", 0, {step(1049, kProc, 27)}, {"render", "dofmask", "facebeautyWithoutMorph", "faceBaseRetouchProcess"}}},
    {kAfter, "refine", {"facebeautyMorph", 0, {step(1020, kProc, 33)}, {"refine"}}},
    {kAfter, "facebeautyMorph",
     {"maskDvArido", 0, {step(1076, kInit), step(1076, kProc, 43)}, {"offlineIPEProc", "segment"}}},
    {kAfter, "maskDvArido",
     {"maskAfterBokeh", 0, {step(1076, kProc, 44), step(1076, kUninit)},
      {"offlineIPEProc", "facebeautyMorph", "maskDvArido"}}},
    {kAfter, "bokehuninit", {"facebeautyuninit", 0, {step(1020, kUninit)}, {"facebeautyMorph", "facebeautyWithoutMorph"}}},
};

// Turbo HDR table with face rectify (36 records)
const RowEdit kFrontTurboHdrFrEdits[] = {
    {kDrop, "facebeautyWithoutMorph"},
    {kDrop, "refine"},
    {kDrop, "facebeautyMorph"},
    {kDrop, "facebeautyuninit"},
    {kSet, nullptr, {"faceinfoproc", 0, {step(1019, kProc)}, {"faceinfoinit", "spPreProcess", "offlineIPEProc"}}},
    {kSet, nullptr,
     {"maskAfterBokeh", 0, {step(1076, kProc, 44), step(1076, kUninit)},
      {"offlineIPEProc", "fRProcessRemap", "maskDvArido"}}},
    {kAfter, "spPreProcess", {"fR_init", 0, {step(1024, kInit), step(1025, kInit)}, {E}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "spPreProcess"}}},
    {kAfter, "fRPreProcess", {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}}},
    {kAfter, "fRSegmentProcess", {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}}},
    {kAfter, "faceBeautyPreprocess",
     {"facebeauty", 0, {step(1020, kProc, 32), step(1020, kProc, 33)},
      {"dofmask", "facebeautyinit", "faceBeautyPreprocess", "faceBaseRetouchProcess"}}},
    {kAfter, "facebeauty",
     {"refine", 0, {step(1049, kProc, 27)}, {"render", "dofmask", "facebeauty", "faceBaseRetouchProcess"}}},
    {kAfter, "refine", {"facebeautyuninit", 0, {step(1020, kUninit)}, {"facebeauty"}}},
    {kAfter, "bokehuninit",
     {"fRProcessDiff", 0, {step(1024, kProc, 69)},
      {"faceinfoproc", "fRSegmentProcess", "fRlinedetectProcess", "facebeauty", "refine"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"facebeauty", "fRProcessDiff"}}},
    {kAfter, "fRProcessRemap", {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}}},
};

// Offline MFNR table (26 records)
const StageSpec kFrontMfnr[] = {
    {"singleportraitinit", 1, {step(1049, kInit, 17), step(1050, kInit, 18), step(1052, kInit, 19), step(1053, kInit, 21), step(1051, kInit, 20)},
     {}},
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"spPreProcess", 0, {step(1049, kProc, 22)}, {"MFNRProc", "singleportraitinit"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"singleportraitinit"}},
    {"faceinfoproc", 0, {step(1019, kProc)}, {"spPreProcess", "faceinfoinit"}},
    {"faceinfouninit", 0, {step(1019, kUninit)}, {"faceinfoproc"}},
    {"segment", 0, {step(1049, kProc, 23)}, {"spPreProcess", "singleportraitinit"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "faceinfoproc", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"blurmap", 0, {step(1049, kProc, 24)}, {"segment", "facerestoreProcess"}},
    {"dofmask", 0, {step(1049, kProc, 25)}, {"blurmap"}},
    {"render", 0, {step(1049, kProc, 26)}, {"blurmap"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoproc", "dofmask"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"faceinfoproc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"facebeautyinit", "faceinfoproc"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
     {"dofmask", "facebeautyinit", "faceBaseRetouchProcess", "faceBeautyPreprocess"}},
    {"refine", 0, {step(1049, kProc, 27)},
     {"render", "dofmask", "facerestoreProcess", "faceBaseRetouchProcess", "facebeautyWithoutMorph"}},
    {"bokehuninit", 0, {step(1049, kUninit)}, {"refine"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)}, {"refine"}},
    {"facebeautyuninit", 0, {step(1020, kUninit)}, {"facebeautyMorph", "facebeautyWithoutMorph"}},
};

// Offline MFNR table with face rectify (32 records)
const RowEdit kFrontMfnrFrEdits[] = {
    {kDrop, "facebeautyWithoutMorph"},
    {kDrop, "refine"},
    {kDrop, "facebeautyMorph"},
    {kDrop, "facebeautyuninit"},
    {kSet, nullptr, {"faceinfoproc", 0, {step(1019, kProc)}, {"faceinfoinit"}}},
    {kAfter, "spPreProcess", {"fR_init", 0, {step(1024, kInit), step(1025, kInit)}, {E}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "spPreProcess"}}},
    {kAfter, "fRPreProcess", {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}}},
    {kAfter, "fRSegmentProcess", {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}}},
    {kAfter, "faceBeautyPreprocess",
     {"facebeauty", 0, {step(1020, kProc, 32), step(1020, kProc, 33)},
      {"dofmask", "facebeautyinit", "faceBaseRetouchProcess", "faceBeautyPreprocess"}}},
    {kAfter, "facebeauty",
     {"refine", 0, {step(1049, kProc, 27)},
      {"render", "dofmask", "facerestoreProcess", "faceBaseRetouchProcess", "facebeauty"}}},
    {kAfter, "bokehuninit", {"facebeautyuninit", 0, {step(1020, kUninit)}, {"facebeauty"}}},
    {kAfter, "facebeautyuninit",
     {"fRProcessDiff", 0, {step(1024, kProc, 69)},
      {"faceinfoproc", "fRSegmentProcess", "fRlinedetectProcess", "facebeauty", "refine"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"facebeauty", "fRProcessDiff"}}},
    {kAfter, "fRProcessRemap", {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}}},
};

// None-HDR table (25 records)
const RowEdit kFrontNoneEdits[] = {
    {kDrop, "facebeautyproc"},
    {kDrop, "refine"},
    {kDrop, "makeup"},
    {kDrop, "facebeautyuninit"},
    {kAfter, "faceBaseRetouchUninit",
     {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"facebeautyinit", "faceBaseRetouchProcess"}}},
    {kAfter, "faceBeautyPreprocess",
     {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
      {"singlePortraitdofmask", "facebeautyinit", "faceBaseRetouchProcess", "faceBeautyPreprocess"}}},
    {kAfter, "facebeautyWithoutMorph",
     {"refine", 0, {step(1049, kProc, 27)},
      {"render", "singlePortraitdofmask", "facebeautyWithoutMorph", "faceBaseRetouchProcess"}}},
    {kAfter, "bokehuninit", {"facebeautyMorph", 0, {step(1020, kProc, 33)}, {"refine"}}},
    {kAfter, "facebeautyMorph",
     {"facebeautyuninit", 0, {step(1020, kUninit)}, {"facebeautyMorph", "facebeautyWithoutMorph"}}},
};
}  // namespace

// Maps a rear scene to its table, handling seven of the eight enumerators. The edited cases start
// from a base table fetched by another lookup, so a changed or renamed row in that base also
// reaches the scenes built on it. Before renaming a stage, check three places: the wait lists, the
// kDrop entries and the kAfter anchors that mention it.
TableSpec rearBokehTable52813(BokehScene scene) {
    switch (scene) {
        // Returned as written, 32 rows. Rows may wait for rows further down:
        // faceBaseRetouchProcess waits for facerestoreProcess, which is listed later. The main
        // chain is deflareProcess, doTRBokehMatting, faceinfoproc, facerestoreProcess,
        // faceBaseRetouchProcess, facebeautyWithoutMorph, bokeh2, facebeautyMorph, maskAfterBokeh.
        // Here the morph step comes after bokeh2.
        case BokehScene::TurboBokeh: return table(kTurboBokeh);
        // A separate full table rather than an edit of the previous one, so a change meant for
        // both has to be made twice. It has the same 32 stage names plus seven fR stages, which
        // gives 39. The order around bokeh2 is reversed: bokeh2 waits for facebeautyMorph, then
        // fRProcessDiff waits for both, fRProcessRemap follows, and maskAfterBokeh waits for the
        // remap instead of the morph.
        case BokehScene::TurboBokehFr: return table(kTurboBokehFr);
        // Two kSet edits replace existing rows by name, so the count stays at the shared table's
        // 20. Together they fix a chain: facerestoreProcess waits for bokehhdr and bokeh1, and
        // faceBaseRetouchProcess waits for bokehhdr and facerestoreProcess. The latter row also
        // carries a 1005 step listed ahead of its 1071 step.
        case BokehScene::BokehHdr: return editedTable<kBokehHdrEdits>(rearBokehTable(BokehScene::BokehHdr));
        // The shared table has 25 rows; dropping maskrefine and adding two mask rows gives 26.
        // maskAfterBokeh is anchored on maskDvArido, which the edit just before it inserts, so
        // these two edits can't be swapped. The three kSet edits change steps or waits and leave
        // the count alone.
        case BokehScene::TurboHdr: return editedTable<kRearTurboHdrEdits>(rearBokehTable(BokehScene::TurboHdr));
        // 25 shared rows, minus six dropped, plus five inserted, gives 24. Only jpegSrcCodec goes
        // for good: facebeautyWithoutMorph and the four facerestore rows are dropped and then put
        // back as a run after faceBeautyPreprocess, with the waits given here. The drops come
        // first so that the old rows are gone before rows of the same names go in, and each
        // inserted row is the anchor of the next.
        case BokehScene::Mfnr: return editedTable<kRearMfnrEdits>(rearBokehTable(BokehScene::Mfnr));
        // Builds on this project's own Mfnr table, not the shared one, so two edit lists are
        // stacked: 25 rows become 24, then two drops and twelve insertions make 34. The second
        // list relies on the first, since facebeautyMorph is anchored on the facerestoreUninit row
        // that the first list re-inserted. bokeh2 is dropped and put back behind facebeautyMorph
        // so that it waits for the morph, and fRProcessDiff can then wait for both. The inner call
        // takes the Mfnr case, so the recursion is one level deep.
        case BokehScene::MfnrFr: return editedTable<kRearMfnrFrEdits>(rearBokehTable52813(BokehScene::Mfnr));
        // No edits, so this project gets the 20 shared rows as they are. A change to the shared
        // default rear table therefore takes effect here directly.
        case BokehScene::Default: return rearBokehTable(scene);
        // Reached by TurboHdrFr, which is a front-only scene. The null pointer with a zero count
        // marks a scene without a table, so callers must test for it before reading rows. This
        // label also catches any enumerator added later: a new scene without a case here yields an
        // empty result instead of a compiler warning about an unhandled value.
        default: return {nullptr, 0};
    }
}

// Front counterpart of the lookup above, with cases for six of the eight enumerators. The two
// face-rectify scenes call back into this function for their plain scene, so an edit to the plain
// table carries over to them and can also remove an anchor or a wait they depend on.
TableSpec frontBokehTable52813(BokehScene scene) {
    switch (scene) {
        // The shared table of 27 rows is used without edits. BokehHdr and Default swap roles
        // between the two sides: on the rear it is BokehHdr that is edited and Default that is
        // shared.
        case BokehScene::BokehHdr: return frontBokehTable(scene);
        // 29 shared rows, minus six, plus seven, gives 30. refine, the two mask rows and
        // facebeautyuninit are dropped only to return at new places with new waits, while
        // facebeautyproc and makeup stay out. In place of the single facebeautyproc stage, the
        // work is split around refine: facebeautyWithoutMorph, then refine, then facebeautyMorph,
        // and maskAfterBokeh waits for the morph.
        case BokehScene::TurboHdr: return editedTable<kFrontTurboHdrEdits>(frontBokehTable(BokehScene::TurboHdr));
        // Stacked on the 30-row table of the case above: four drops and ten insertions give 36.
        // The two beauty stages on either side of refine are merged into one, facebeauty, which
        // lists process types 32 and 33 together, so refine now follows both. Since
        // facebeautyMorph no longer exists, rows that waited for it have to be rewritten:
        // maskAfterBokeh is set to wait for fRProcessRemap, and facebeautyuninit is dropped and
        // re-added to wait for facebeauty.
        case BokehScene::TurboHdrFr: return editedTable<kFrontTurboHdrFrEdits>(frontBokehTable52813(BokehScene::TurboHdr));
        // Written out in full, 26 rows, with no link to the shared Mfnr table. MFNRProc gates the
        // image work: spPreProcess waits for it, segment and faceinfoproc follow, then
        // facerestoreProcess, then blurmap. dofmask and render both wait only for blurmap, so
        // neither orders the other, and refine waits for both to bring the branches together.
        case BokehScene::Mfnr: return table(kFrontMfnr);
        // Stacked on the 26-row table: four drops and ten insertions give 32. As in the front
        // TurboHdrFr scene, facebeauty replaces the two separate beauty stages, and refine and
        // facebeautyuninit are re-added so that they wait for the merged stage and not for names
        // that are gone. bokehuninit is kept from the base and serves as the anchor for
        // facebeautyuninit and, through it, for the last three fR rows.
        case BokehScene::MfnrFr: return editedTable<kFrontMfnrFrEdits>(frontBokehTable52813(BokehScene::Mfnr));
        // 24 shared rows, minus four, plus five, gives 25. refine and facebeautyuninit come back
        // with new waits, and facebeautyproc and makeup do not. The mask stage is called
        // singlePortraitdofmask in these rows, not dofmask as in the other front edits, so rows
        // can't be copied between the lists without adapting their waits. faceBeautyPreprocess
        // waits for faceBaseRetouchProcess, which puts retouching ahead of all the beauty
        // processing.
        case BokehScene::Default: return editedTable<kFrontNoneEdits>(frontBokehTable(BokehScene::Default));
        // Reached by TurboBokeh and TurboBokehFr, which exist only on the rear side; the result is
        // the same null table with zero rows as in the rear lookup.
        default: return {nullptr, 0};
    }
}

}  // namespace dizbokeh
