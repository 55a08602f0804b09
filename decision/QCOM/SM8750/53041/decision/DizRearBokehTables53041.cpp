// Project 53041's rear-bokeh scene tables, which 51516 shares and 51425 extends.
#include "DizSceneTables.h"

namespace dizscenes {

using namespace dizstage;

namespace {

// Holds the stage graphs for rear bokeh, one array per scene, and hands them out as a single set.
// Each row gives a stage name, its steps and the names of the stages it waits for, so the graph is
// tied together by strings and not by row order. E is such a name too, but no row here defines it;
// the turbo-raw, turbo-HDR and MFNR tables wait for it before copying frames, while the HDR and
// default tables do not mention it. Spelling is local to a table: "facebeautyInit" in two of them
// is "facebeautyinit" in the other three.
constexpr const char* E = "endCaptureParallelProc";

// Shortens the rows by leaving processType at 0 where a step needs none: step(1033, kPre) becomes
// {1033, kPre, 0}, and step(1011, kProc, 34) becomes {1011, kProc, 34}. The process type tells
// apart several kProc calls on one sub id; the turbo-raw table calls 1011 with 34 to 41, spread
// over six stages. The cast is written out because braces reject an implicit narrowing from an int
// parameter. It also silences the compiler, so a sub id must stay within 32767; those used here
// end at 1085.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Turbo-raw bokeh (26)
const StageSpec kTurboRaw[] = {
    {"bokehinit", 1, {step(1011, kInit)}, {}},
    {"copyFrame", 0, {step(1033, kPre)}, {E}},
    {"unpack", 0, {step(1085, kProc)}, {"copyFrame"}},
    {"checkTRBokehInit", 0, {step(1011, kProc, 34), step(1011, kProc, 41)}, {"bokehinit", E}},
    {"TRBokehProcess", 0, {step(1011, kProc, 35)}, {"checkTRBokehInit", "unpack"}},
    {"offlineIPEProc", 0, {step(1061, kProc)}, {"TRBokehProcess"}},
    {"portraitrepairinit", 0, {step(1056, kInit)}, {"checkTRBokehInit"}},
    {"portraitrepair", 0, {step(1056, kProc), step(1056, kUninit)}, {"portraitrepairinit", "offlineIPEProc"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"r2y&depth", 0, {step(1043, kProc), step(1011, kProc, 40), step(1011, kProc, 36)}, 
     {"checkTRBokehInit", "copyFrame", "unpack"}},
    {"getDepthMap", 0, {step(1011, kProc, 37)}, {"r2y&depth"}},
    {"doTRBokehMatting", 0, {step(1011, kProc, 38)}, {"offlineIPEProc"}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"doTRBokehMatting"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"r2y&depth", "faceinfoproc", "getDepthMap"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit", "TRBokehProcess"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"TRBokehProcess"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"facebeautyinit", "TRBokehProcess"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)}, 
     {"offlineIPEProc", "faceBeautyPreprocess", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth"}},
    {"bokeh2", 0, {step(1011, kProc, 39)}, 
     {"r2y&depth", "doTRBokehMatting", "faceBaseRetouchProcess", "facebeautyWithoutMorph"}},
    {"bokehuninit", 0, {step(1011, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)}, 
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "getDepthMap", "facebeautyWithoutMorph", "bokeh2"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, 
     {"doTRBokehMatting", "facebeautyMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
};

// Bokeh with HDR, feature type 26 (16)
const StageSpec kBokehHdr[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"bokehinit"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit"}, {2, 4, 2}},
    {"bokehprocinit", 0, {step(1005, kProc, 4)}, {"bokehinit", "faceinfoinit"}, {2, 4, 4}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"faceinfoinit", "bokehprocinit", "facebeautyInit"}},
    {"bokeh1", 0, {step(1005, kProc, 3)}, {"bokehprocinit", "faceinfoproc"}},
    {"bokehhdr", 0, {step(1004, kProc, 14), step(1004, kProc, 15), step(1005, kProc, 8)}, {"bokehprocinit"}, {2, 4, 4}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1005, kProc, 9), step(1071, kProc)}, 
     {"faceBaseRetouchInit", "faceinfoproc", "bokehhdr"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)}, 
     {"facebeautyInit", "faceinfoproc", "bokehhdr", "faceBaseRetouchProcess", "bokeh1"}},
    {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)}, 
     {"bokeh1", "facebeautyWithoutMorph", "faceBaseRetouchProcess"}},
    {"bokehHdrUninit", 0, {step(1004, kProc, 16)}, {"bokehhdr"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)}, 
     {"facebeautyInit", "faceinfoproc", "bokehhdr", "faceBaseRetouchProcess", "bokeh1", "facebeautyWithoutMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
};

// Turbo HDR (24)
const StageSpec kTurboHdr[] = {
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
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc), step(1056, kUninit)}, {"portraitrepairinit", "facebeautyWithoutMorph"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)}, 
     {"r2y&depth", "offlineIPEProc", "faceBaseRetouchProcess", "facebeautyWithoutMorph"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)}, 
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth", "facebeautyWithoutMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, 
     {"offlineIPEProc", "facebeautyMorph", "bokeh2"}},
};

// MFNR (23)
const StageSpec kMfnr[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"copyFrame", 0, {step(1033, kPre)}, {E}},
    {"r2y", 0, {step(1043, kProc)}, {"bokehinit", "copyFrame"}},
    {"MFNRInit", 1, {step(1079, kInit)}, {}},
    {"MFNRProc", 0, {step(1079, kProc)}, {E, "MFNRInit", "r2y"}},
    {"MFNRUninit", 0, {step(1079, kUninit)}, {"MFNRProc"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc), step(1056, kUninit)}, {"portraitrepairinit", "MFNRProc"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"depth", 0, {step(1005, kProc, 4), step(1005, kProc, 3)}, {"r2y"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"faceinfoinit", "depth"}},
    {"releaseCopyFrame", 0, {step(1033, kProc)}, {"depth", "faceinfoproc", "MFNRProc"}},
    {"faceBaseRetouchInit", 0, {step(1071, kInit)}, {"faceinfoinit", "MFNRProc"}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyinit", 0, {step(1020, kInit)}, {"MFNRProc"}},
    {"faceBeautyPreprocess", 0, {step(1020, kPre)}, {"facebeautyinit", "MFNRProc", "portraitrepair"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)}, 
     {"faceBeautyPreprocess", "faceinfoproc", "faceBaseRetouchProcess", "depth"}},
    {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)}, 
     {"depth", "MFNRProc", "faceBaseRetouchProcess", "facebeautyWithoutMorph"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)}, 
     {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "facebeautyWithoutMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
};

// Default bokeh (16)
const StageSpec kPlain[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"bokehinit"}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"bokehinit", "faceinfoinit"}, {2, 4, 2}},
    {"bokeh1", 0, {step(1005, kProc, 4), step(1005, kProc, 3)}, {"bokehinit"}, {2, 4, 2}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceinfoproc"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit"}},
    {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)}, 
     {"facebeautyInit", "faceinfoproc", "faceBaseRetouchProcess", "bokeh1"}},
    {"bokeh2", 0, {step(1005, kProc, 5)}, {"bokeh1", "faceBaseRetouchProcess", "facebeautyWithoutMorph"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeautyMorph", 0, {step(1020, kProc, 33)}, 
     {"facebeautyInit", "faceinfoproc", "faceBaseRetouchProcess", "bokeh1", "facebeautyWithoutMorph", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeautyWithoutMorph", "facebeautyMorph"}},
};

}  // namespace

// Gives the rear-bokeh builders their graphs. The five tables share one backbone that an edit has
// to keep: facebeautyWithoutMorph (1020 with type 32) comes before bokeh2, bokeh2 before
// facebeautyMorph (1020 with type 33), and facebeautyunit waits for both beauty passes, so 1020 is
// not released between them. Likewise bokehuninit waits for bokeh2. The turbo-raw table drives sub
// id 1011 for its bokeh steps where the other four use 1005, so bokeh rows cannot be copied
// between them unchanged. Because other projects build on this set, a changed row reaches them as
// well.
const RearBokehTables& rearBokeh53041() {
    // The initialiser is positional: turbo raw, bokeh HDR, turbo HDR, MFNR, default. The order has
    // to follow the fields of RearBokehTables, because each entry is made by the same table() call
    // and a swap could go unnoticed by the compiler. No row count is passed, so adding a row to an
    // array needs no change here. When adding a stage that reads the copied frames, also add it to
    // the waits of releaseCopyFrame; in the MFNR table that stage names depth, faceinfoproc and
    // MFNRProc, and r2y is covered because depth waits for it.
    static const RearBokehTables t = {table(kTurboRaw), table(kBokehHdr), table(kTurboHdr), table(kMfnr), table(kPlain)};
    // The set is built on the first call and the same object is returned from then on; C++ makes
    // threads that arrive during that first call wait until it is complete. The reference stays
    // valid until static objects are destroyed at exit, so callers need not keep a copy to hold on
    // to it. It is const, so a builder that drops or alters stages for one capture has to work on
    // its own copy.
    return t;
}

}  // namespace dizscenes
