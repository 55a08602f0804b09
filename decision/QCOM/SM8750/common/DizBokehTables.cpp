// Bokeh scene tables of project 51203, which 51406 takes with explicit edits, and the bokeh-HDR,
// default, HDR, offline-MFNR and none-HDR tables the projects share.
#include "DizBokehTables.h"

namespace dizbokeh {

using namespace dizstage;

namespace {

// Every table uses this name in predecessor lists, yet no table has a stage called that, so it
// stands for an event that comes from outside the table. Each other name in those lists matches a
// stage of the same table, and a check for dangling names must except this one. The spelling has
// to match exactly and differs between tables: kBokehHdr and kRearDefault have facebeautyInit,
// while kTurboBokeh and kRearMfnr have facebeautyinit. A row copied from one table to another
// therefore needs its list checked name by name.
constexpr const char* E = "endCaptureParallelProc";

// Builds one step record in the order unit number, function, process type. The braces refuse a
// narrowing conversion from an int parameter, hence the explicit cast; it also means a unit number
// above 32767 would be changed without an error, though those used here run from 1004 to 1094.
// With the type left out, step(1011, kInit) gives {1011, kInit, 0}, while step(1011, kProc, 34)
// gives {1011, kProc, 34}. The type is what tells several kProc steps on one unit apart, so it
// must be kept when a step is moved to another stage.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Turbo-bokeh scene table of project 51203 (29 records)
const StageSpec kTurboBokeh[] = {
    {"bokehinit", 1, {step(1011, kInit)}, {}},
    {"copyFrame", 0, {step(1033, kPre)}, {E}},
    {"checkTRBokehInit", 0, {step(1011, kProc, 34), step(1011, kProc, 41)}, {"bokehinit", E}},
    {"unpack", 0, {step(1085, kProc)}, {"copyFrame", "checkTRBokehInit"}},
    {"TRBokehProcess", 0, {step(1011, kProc, 35)}, {"checkTRBokehInit", "unpack"}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"TRBokehProcess", "r2y&depth"}},
    {"r2y&depth", 0, {step(1043, kProc), step(1011, kProc, 40), step(1011, kProc, 36)},
     {"checkTRBokehInit", "copyFrame", "unpack"}},
    {"getDepthMap", 0, {step(1011, kProc, 37)}, {"r2y&depth"}},
    {"doTRBokehMatting", 0, {step(1011, kProc, 38)}, {"offlineIPEProc"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"faceinfoinit", "doTRBokehMatting"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"r2y&depth", "faceinfoproc", "getDepthMap"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit", "TRBokehProcess"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoproc"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"TRBokehProcess"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"facebeautyinit", "TRBokehProcess"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
     {"offlineIPEProc", "faceBeautyPreprocess", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth", "facerestoreProcess"}},
    {"bokeh2", 0, {step(1011, kProc, 39)},
     {"r2y&depth", "doTRBokehMatting", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "facerestoreProcess"}},
    {"jpegSrcCodec", 0, {step(1094, kProc)}, {"bokeh2"}},
    {"bokekdospotlight", 0, {step(1011, kProc, 42)}, {"bokeh2"}},
    {"bokehuninit", 0, {step(1011, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)},
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "getDepthMap", "facebeautyWithoutMorph", "bokeh2"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"doTRBokehMatting", "facebeautyMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth", "offlineIPEProc"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// Bokeh HDR scene table of projects 51203 and 51406 (20 records)
const StageSpec kBokehHdr[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"bokehinit"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit"}, kDataC},
    {"bokehprocinit", 0, {step(1005, kProc, 4)}, {"bokehinit", "faceinfoinit"}, kDataD},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)},
     {"faceinfoinit", "bokehprocinit", "facebeautyInit"}},
    {"bokeh1", 0, {step(1005, kProc, 3)}, {"bokehprocinit", "faceinfoproc"}},
    {"bokehhdr", 0, {step(1004, kProc, 14), step(1004, kProc, 15), step(1005, kProc, 8)}, {"bokehprocinit"}, kDataD},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1005, kProc, 9), step(1071, kProc)},
     {"faceBaseRetouchInit", "faceinfoproc", "bokehhdr"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
     {"facebeautyInit", "faceinfoproc", "bokehhdr", "faceBaseRetouchProcess", "bokeh1", "facerestoreProcess"}},
    {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)},
     {"bokeh1", "facebeautyWithoutMorph", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"bokehHdrUninit", 0, {step(1004, kProc, 16)}, {"bokehhdr"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)},
     {"facebeautyInit", "faceinfoproc", "bokehhdr", "faceBaseRetouchProcess", "bokeh1", "facebeautyWithoutMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "bokehhdr", "faceBaseRetouchProcess", "bokeh1"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// Turbo HDR scene table of project 51203 (25 records)
const StageSpec kRearTurboHdr[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"copyFrame", 0, {step(1033, kPre)}, {E}},
    {"unpack", 0, {step(1085, kProc)}, {"copyFrame"}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack"}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"r2y&depth", 0, {step(1043, kProc), step(1005, kProc, 4), step(1005, kProc, 3)}, {"bokehinit", "copyFrame"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"faceinfoinit", "r2y&depth"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"r2y&depth", "faceinfoproc"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit", "turboHDRProc"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "offlineIPEProc"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"offlineIPEProc"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth", "facerestoreProcess"}},
    {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)},
     {"r2y&depth", "offlineIPEProc", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "facerestoreProcess"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)},
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth", "facebeautyWithoutMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
     {"offlineIPEProc", "facebeautyMorph", "bokeh2"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// MFNR scene table of project 51203 (25 records)
const StageSpec kRearMfnr[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"copyFrame", 0, {step(1033, kPre)}, {E}},
    {"r2y", 0, {step(1043, kProc)}, {"bokehinit", "copyFrame"}},
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit", "r2y"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"depth", 0, {step(1005, kProc, 4), step(1005, kProc, 3)}, {"r2y"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"faceinfoinit", "depth"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"depth", "faceinfoproc", "MFNRProc"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit", "MFNRProc"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"MFNRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"facebeautyinit", "MFNRProc"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
     {"faceBeautyPreprocess", "faceinfoproc", "faceBaseRetouchProcess", "depth", "facerestoreProcess"}},
    {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)},
     {"depth", "MFNRProc", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "facerestoreProcess"}},
    {"jpegSrcCodec", 0, {step(1094, kProc)}, {"bokeh2"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)},
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "faceBaseRetouchProcess", "depth"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// Default scene table of projects 51203 and 51406, also used by project 52813 (20 records)
const StageSpec kRearDefault[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"bokehinit"}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"bokehinit", "faceinfoinit"}, kDataC},
    {"bokeh1", 0, {step(1005, kProc, 4), step(1005, kProc, 3)}, {"bokehinit"}, kDataC},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceinfoproc"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
     {"facebeautyInit", "faceinfoproc", "faceBaseRetouchProcess", "bokeh1", "facerestoreProcess"}},
    {"bokeh2", 0, {step(1005, kProc, 5)},
     {"bokeh1", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "facerestoreProcess"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)},
     {"facebeautyInit", "faceinfoproc", "faceBaseRetouchProcess", "bokeh1", "facebeautyWithoutMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "faceBaseRetouchProcess", "bokeh1"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// HDR scene table of projects 51203 and 51406, also used by project 52813 (27 records)
const StageSpec kFrontHdr[] = {
    {"singleportraitinit", 1, {step(1049, kInit, 17)}, {}},
    {"commoninit", 0, {step(1050, kInit, 18)}, {"singleportraitinit"}},
    {"segmentinit", 0, {step(1052, kInit, 19), step(1053, kInit, 21)}, {"commoninit"}},
    {"depthinit", 0, {step(1051, kInit, 20)}, {"commoninit"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"depthinit"}},
    {"faceinfoproc", 0, {step(1019, kProc)}, {"faceinfoinit"}},
    {"segment", 0, {step(1049, kProc, 22), step(1049, kProc, 23)}, {"segmentinit", "depthinit"}, kDataA},
    {"faceinfouninit", 0, {step(1019, kUninit)}, {"faceinfoproc"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"faceinfoproc"}},
    {"chdrinit", 0, {step(1054, kInit)}, {"depthinit", "segmentinit"}},
    {"chdrproc", 0, {step(1054, kProc)}, {"chdrinit", "faceinfoproc"}, kDataC},
    {"chdruninit", 0, {step(1054, kUninit)}, {"chdrproc"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "chdrproc", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"blurmap", 0, {step(1049, kProc, 24)}, {"facerestoreProcess", "segment"}},
    {"dofmask", 0, {step(1049, kProc, 25)}, {"blurmap"}},
    {"render", 0, {step(1049, kProc, 26)}, {"blurmap"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoproc", "dofmask"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyproc", 0, {step(1020, kProc, 30)}, {"dofmask", "facebeautyinit", "faceBaseRetouchProcess"}},
    {"refine", 0, {step(1049, kProc, 27)}, {"render", "dofmask", "facebeautyproc", "faceBaseRetouchProcess"}},
    {"bokehuninit", 0, {step(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {step(1020, kProc, 31)}, {"refine"}},
    {"facebeautyuninit", 0, {step(1020, kUninit)}, {"makeup"}},
};

// Turbo HDR scene table of project 51203 (29 records)
const StageSpec kFrontTurboHdr[] = {
    {"singleportraitinit", 1, {step(1049, kInit, 17), step(1050, kInit, 18), step(1052, kInit, 19), step(1053, kInit, 21), step(1051, kInit, 20)},
     {}},
    {"turboHDRinit", 1, {step(1064, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"turboHDRProc", 0, {step(1064, kProc)}, {"turboHDRinit", "unpack", E}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"turboHDRProc"}},
    {"turboHDRUninit", 0, {step(1064, kUninit)}, {"offlineIPEProc"}},
    {"spPreProcess", 0, {step(1049, kProc, 22)}, {"offlineIPEProc", "singleportraitinit"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"turboHDRProc"}},
    {"faceinfoproc", 0, {step(1019, kProc)}, {"spPreProcess", "faceinfoinit"}},
    {"faceinfouninit", 0, {step(1019, kUninit)}, {"faceinfoproc"}},
    {"segment", 0, {step(1049, kProc, 23)}, {"spPreProcess", "singleportraitinit"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "faceinfoproc", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"blurmap", 0, {step(1049, kProc, 24)}, {"segment", "facerestoreProcess"}},
    {"dofmask", 0, {step(1049, kProc, 25)}, {"blurmap"}},
    {"render", 0, {step(1049, kProc, 26)}, {"blurmap"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"singleportraitinit"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoproc", "dofmask"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"spPreProcess"}},
    {"facebeautyproc", 0, {step(1020, kProc, 30)}, {"dofmask", "facebeautyinit", "faceBaseRetouchProcess"}},
    {"refine", 0, {step(1049, kProc, 27)}, {"render", "dofmask", "facebeautyproc", "faceBaseRetouchProcess"}},
    {"bokehuninit", 0, {step(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {step(1020, kProc, 31)}, {"refine"}},
    {"maskDvArido", 0, {step(1076, kInit), step(1076, kProc, 43)}, {"offlineIPEProc", "segment"}},
    {"maskAfterBokeh", 0, {step(1076, kProc, 44), step(1076, kUninit, 44)},
     {"offlineIPEProc", "makeup", "maskDvArido"}},
    {"facebeautyuninit", 0, {step(1020, kUninit)}, {"makeup"}},
};

// Offline MFNR scene table of projects 51203 and 51406 (26 records)
const StageSpec kFrontMfnr[] = {
    {"singleportraitinit", 1, {step(1049, kInit, 17)}, {}},
    {"commoninit", 0, {step(1050, kInit, 18)}, {"singleportraitinit"}},
    {"segmentinit", 0, {step(1052, kInit, 19), step(1053, kInit, 21)}, {"commoninit"}},
    {"depthinit", 0, {step(1051, kInit, 20)}, {"commoninit"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"depthinit"}},
    {"faceinfoproc", 0, {step(1019, kProc)}, {"MFNRProc", "faceinfoinit"}},
    {"segment", 0, {step(1049, kProc, 22), step(1049, kProc, 23)}, {"MFNRProc", "segmentinit", "depthinit"}},
    {"faceinfouninit", 0, {step(1019, kUninit)}, {"faceinfoproc"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"faceinfoproc"}},
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "faceinfoproc", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"blurmap", 0, {step(1049, kProc, 24)}, {"segment", "facerestoreProcess"}},
    {"render", 0, {step(1049, kProc, 25), step(1049, kProc, 26)}, {"blurmap"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceinfoproc", "blurmap"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyproc", 0, {step(1020, kProc, 30)}, {"blurmap", "facebeautyinit", "faceBaseRetouchProcess"}},
    {"refine", 0, {step(1049, kProc, 27)}, {"render", "facebeautyproc", "faceBaseRetouchProcess"}},
    {"bokehuninit", 0, {step(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {step(1020, kProc, 31)}, {"refine"}},
    {"facebeautyuninit", 0, {step(1020, kUninit)}, {"makeup"}},
};

// None-HDR scene table of projects 51203 and 51406 (24 records)
const StageSpec kFrontNone[] = {
    {"singleportraitinit", 1, {step(1049, kInit, 17)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"singleportraitinit"}},
    {"commoninit", 0, {step(1050, kInit, 18)}, {"singleportraitinit"}},
    {"segmentinit", 0, {step(1052, kInit, 19)}, {"commoninit"}},
    {"depthinit", 0, {step(1051, kInit, 20), step(1053, kInit, 21)}, {"commoninit"}},
    {"faceinfoproc", 0, {step(1019, kProc)}, {"segmentinit", "depthinit", "faceinfoinit"}, kDataA},
    {"faceinfouninit", 0, {step(1019, kUninit)}, {"faceinfoproc"}},
    {"segment", 0, {step(1049, kProc, 22), step(1049, kProc, 23)},
     {"segmentinit", "depthinit", "faceinfoinit"}, kDataA},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"faceinfouninit"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "faceinfoproc", "facerestorePreProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"blurmap", 0, {step(1049, kProc, 24)}, {"facebeautyinit", "segment", "facerestoreProcess"}},
    {"render", 0, {step(1049, kProc, 26)}, {"blurmap"}},
    {"singlePortraitdofmask", 0, {step(1049, kProc, 25)}, {"blurmap"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)},
     {"faceBaseRetouchInit", "faceinfoproc", "singlePortraitdofmask"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyproc", 0, {step(1020, kProc, 30)}, {"singlePortraitdofmask", "faceBaseRetouchProcess"}},
    {"refine", 0, {step(1049, kProc, 27)},
     {"render", "singlePortraitdofmask", "facebeautyproc", "faceBaseRetouchProcess"}},
    {"bokehuninit", 0, {step(1049, kUninit)}, {"refine"}},
    {"makeup", 0, {step(1020, kProc, 31)}, {"refine"}},
    {"facebeautyuninit", 0, {step(1020, kUninit)}, {"makeup"}},
};
}  // namespace

// Chooses a rear table by scene alone. No project number is looked at, so the same scene yields
// the same rows for each project that asks. The arrays sit at namespace scope and live as long as
// the program, so the result never refers to storage that ends with this call. They are const and
// shared by all callers, so a variation for one project has to be made on a copy.
TableSpec rearBokehTable(BokehScene scene) {
    // The five rear tables share one order around bokeh2. Stage facerestoreProcess comes before
    // facebeautyWithoutMorph (unit 1020, type 32), both come before bokeh2, and facebeautyMorph
    // (type 33) comes after it; facebeautyunit waits for both 1020 passes, so the unit is not
    // released between them. The predecessor lists carry this order, not the position of the rows:
    // the facerestore rows stand at the end of each array although bokeh2 names one of them. Code
    // that reads a table must therefore cope with names defined further down.
    switch (scene) {
        // The one table whose bokeh work runs on unit 1011 instead of 1005. After types 34 and 41
        // in checkTRBokehInit, the work splits: TRBokehProcess runs type 35, and r2y&depth runs
        // unit 1043 and then types 40 and 36. Stage offlineIPEProc names both, so it joins the
        // branches, although its row stands above that of r2y&depth. Matting (38), faceinfoproc,
        // the retouch and beauty stages and bokeh2 (39) follow. Stage releaseCopyFrame names
        // r2y&depth, faceinfoproc and getDepthMap, which keeps the copied frame until those three
        // are done.
        case BokehScene::TurboBokeh: return table(kTurboBokeh);
        // Here two units work together. Stage bokehhdr runs unit 1004 with types 14 and 15, then
        // 1005 with type 8, and the steps of 1005 with types 9 and 10 open faceBaseRetouchProcess
        // and bokeh2. Unit 1004 has no kInit or kUninit step in this table: bokehHdrUninit is a
        // kProc step with type 16, so a search for kUninit does not find it. Both bokeh1 and
        // bokehhdr wait for bokehprocinit but not for each other; facebeautyWithoutMorph names
        // both and so brings them together.
        case BokehScene::BokehHdr: return table(kBokehHdr);
        // Two branches start from copyFrame. One goes through unpack, turboHDRProc and
        // offlineIPEProc; the other is r2y&depth, which needs only bokehinit and the copied frame
        // and so does not wait for the HDR result. They meet again in bokeh2, which names both
        // r2y&depth and offlineIPEProc. Stage turboHDRUninit follows offlineIPEProc and not
        // turboHDRProc directly, so unit 1064 stays up until the stage after it has finished.
        case BokehScene::TurboHdr: return table(kRearTurboHdr);
        // Unit 1043 has its own stage r2y here, apart from depth, where the two turbo tables of
        // this function join them in r2y&depth. The split matters because MFNRProc names r2y but
        // not depth: it can start as soon as r2y is done, while depth runs types 4 and 3 of unit
        // 1005 beside it. Joining the stages again would make MFNRProc wait for the depth work
        // too. Stage releaseCopyFrame names MFNRProc as well as depth and faceinfoproc, so the
        // frame copy outlasts all three.
        case BokehScene::Mfnr: return table(kRearMfnr);
        // BokehScene::Default is a scene of its own with a full table; it is not the default label
        // below. This is the only table with unit 1056: faceinfoproc leads to portraitrepair, and
        // that to faceBaseRetouchProcess. Stage bokeh1 needs just bokehinit, so it can run beside
        // that face chain until facebeautyWithoutMorph and bokeh2 name results from both. Here
        // bokeh2 is a single type 5 step, whereas the HDR, turbo HDR and MFNR tables of unit 1005
        // put type 10 before it.
        case BokehScene::Default: return table(kRearDefault);
        // A scene without a rear table yields a null pointer with a count of zero. A loop bounded
        // by the count then does nothing, but code that reads the first row has to test for this
        // result first. Because this label catches everything, a compiler's usual warning about
        // unhandled enumerators stays silent, and a newly added scene ends up here until it gets
        // its own case.
        default: return {nullptr, 0};
    }
}

// Counterpart of rearBokehTable for the front tables, with the same kind of result and the same
// empty answer for a scene it does not handle. The same scene value leads to different stage names
// and units in the two functions, so a stage name taken from a rear table can't be assumed to
// exist in the front one: bokeh2, for example, is in no front table.
TableSpec frontBokehTable(BokehScene scene) {
    // All four front tables are built on unit 1049, whose process types follow the flow: 17 at
    // init, 22 and 23 up to the segment stage, 24 for blurmap, 25 and 26 after it, and 27 for
    // refine. Unit 1020 is used on both sides of refine, with type 30 in facebeautyproc before it
    // and type 31 in makeup after it. That is why facebeautyuninit waits for makeup, while
    // bokehuninit, which ends unit 1049, needs only refine.
    switch (scene) {
        // Unit 1054 adds the HDR work. Stage chdrproc waits for faceinfoproc, and
        // facerestoreProcess names chdrproc but not faceinfoproc, so it gets the face data order
        // only through chdrproc; taking the HDR stage out would mean naming faceinfoproc there, as
        // the other front tables do. Stage segment does not wait for chdrproc, and blurmap is
        // where the two paths join. After it, dofmask and render depend on blurmap alone and may
        // overlap.
        case BokehScene::BokehHdr: return table(kFrontHdr);
        // The five init steps that the other front tables spread over several stages are one stage
        // here, run with types 17, 18, 19, 21 and 20. Type 22 has its own stage, spPreProcess, so
        // faceinfoproc and facebeautyinit can start after it without waiting for segment. Unit
        // 1076 is initialised in maskDvArido and released only in maskAfterBokeh, after makeup, so
        // the two stages must stay a pair. The kUninit step there carries type 44, the only
        // release step in these tables with a type other than 0.
        case BokehScene::TurboHdr: return table(kFrontTurboHdr);
        // Both faceinfoproc and segment name MFNRProc, so they wait for the merged result, while
        // the init stages do not and can be finished during capture. Types 25 and 26 share the
        // stage render, so this table has no dofmask stage; faceBaseRetouchProcess and
        // facebeautyproc name blurmap instead. A row brought over from kFrontHdr that names
        // dofmask would point to nothing here.
        case BokehScene::Mfnr: return table(kFrontMfnr);
        // For this scene the front side uses the table without any HDR or MFNR stage. Type 25 is
        // in singlePortraitdofmask, and unit 1053 is initialised in depthinit beside 1051 instead
        // of in segmentinit. Stage facebeautyproc does not name facebeautyinit: it reaches it only
        // through singlePortraitdofmask and then blurmap, which does name it. Dropping that name
        // from blurmap would let unit 1020 run type 30 before its init.
        case BokehScene::Default: return table(kFrontNone);
        // BokehScene::TurboBokeh arrives here too, since only the rear side has a table for it. A
        // caller that handles both sides must therefore expect a filled table from one function
        // and a null pointer with count zero from the other for the same scene.
        default: return {nullptr, 0};
    }
}

}  // namespace dizbokeh
