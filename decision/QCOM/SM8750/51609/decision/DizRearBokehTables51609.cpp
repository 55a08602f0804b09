// Project 51609's rear-bokeh scene tables.
#include "DizSceneTables.h"

namespace dizscenes {

using namespace dizstage;

namespace {

// Builds one entry of a stage's step list. The cast is needed because brace initialisation rejects
// a narrowing conversion from an int parameter; the numbers used here, 1003 to 1056, fit easily in
// int16_t. Leaving out the third argument gives process type 0. That argument tells apart several
// kProc steps on one number: every table here uses 1005 with types 4, 3 and 5, in separate stages
// or within a longer list, as in bokeh2 of kFiveFrames, which lists 1005 type 8, 1004 type 16,
// then 1005 type 5.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// S1, five frames (16)
const StageSpec kFiveFrames[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"bokehinit"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit"}, {2, 4, 2}},
    {"bokehprocinit", 0, {step(1005, kProc, 4)}, {"bokehinit", "faceinfoinit"}, {2, 4, 8}},
    {"mdInit", 0, {step(1003, kProc, 11)}, {"bokehprocinit"}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, 
     {"mdInit", "faceinfoinit", "bokehprocinit", "facebeautyInit"}},
    {"mdprocess", 0, {step(1003, kProc, 12)}, {"mdInit"}},
    {"bokeh1", 0, {step(1005, kProc, 3)}, {"bokehprocinit", "mdprocess", "faceinfoproc"}},
    {"bokehhdr", 0, {step(1005, kProc, 6), step(1003, kProc, 13), step(1004, kProc, 14), step(1004, kProc, 15)}, 
     {"mdprocess"}, {2, 4, 10}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "bokehhdr"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"bokeh2", 0, {step(1005, kProc, 8), step(1004, kProc, 16), step(1005, kProc, 5)}, 
     {"bokeh1", "bokehhdr", "portraitrepair"}},
    {"facebeauty", 0, {step(1020, kProc)}, {"facebeautyInit", "faceinfoproc", "portraitrepair", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeauty"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
};

// S2, four frames (14)
const StageSpec kFourFrames[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"bokehinit"}},
    {"bokehprocinit", 0, {step(1005, kProc, 4)}, {"bokehinit"}, {2, 4, 8}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"bokehprocinit", "faceinfoinit"}, {2, 4, 8}},
    {"mdprocess", 0, {step(1003, kProc, 11), step(1003, kProc, 12)}, {"bokehprocinit", "faceinfoproc"}},
    {"bokeh1", 0, {step(1005, kProc, 3)}, {"bokehprocinit"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"bokeh1", "mdprocess"}},
    {"bokeh2", 0, {step(1005, kProc, 6), step(1003, kProc, 13), step(1005, kProc, 5)}, {"mdprocess", "bokeh1"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "bokeh2"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeauty"}},
    {"facebeauty", 0, {step(1020, kProc)}, {"facebeautyInit", "faceinfoproc", "portraitrepair"}},
};

// S3, feature type 26 (14)
const StageSpec kHdr[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"bokehinit"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit"}, {2, 4, 2}},
    {"bokehprocinit", 0, {step(1005, kProc, 4)}, {"bokehinit", "faceinfoinit"}, {2, 4, 4}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"bokehprocinit", "faceinfoinit", "facebeautyInit"}},
    {"bokeh1", 0, {step(1005, kProc, 3)}, {"bokehprocinit", "faceinfoproc"}},
    {"bokehhdr", 0, {step(1004, kProc, 14), step(1004, kProc, 15)}, {"bokehprocinit"}, {2, 4, 4}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "bokehhdr", "bokeh1"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"bokeh2", 0, {step(1005, kProc, 8), step(1004, kProc, 16), step(1005, kProc, 5)}, 
     {"bokeh1", "bokehhdr", "portraitrepair"}},
    {"bokehuninit", 0, {step(1005, kUninit)}, {"bokeh2"}},
    {"facebeauty", 0, {step(1020, kProc)}, {"facebeautyInit", "faceinfoproc", "portraitrepair", "bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeauty"}},
};

// S4, default bokeh (12)
const StageSpec kPlain[] = {
    {"bokehinit", 1, {step(1005, kInit)}, {}},
    {"faceinfoinit", 0, {step(1019, kInit)}, {"bokehinit"}},
    {"bokehprocinit", 0, {step(1005, kProc, 4)}, {"bokehinit"}, {2, 4, 2}},
    {"faceinfoproc", 0, {step(1019, kProc), step(1019, kUninit)}, {"bokehprocinit", "faceinfoinit"}, {2, 4, 2}},
    {"bokeh1", 0, {step(1005, kProc, 3)}, {"bokehprocinit"}},
    {"bokeh2", 0, {step(1005, kProc, 5), step(1005, kUninit)}, {"bokeh1"}},
    {"facebeautyInit", 0, {step(1020, kInit)}, {"bokeh2"}},
    {"facebeautyunit", 0, {step(1020, kUninit)}, {"facebeauty"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "bokeh2"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"facebeauty", 0, {step(1020, kProc)}, {"facebeautyInit", "faceinfoproc", "portraitrepair"}},
};

}  // namespace

// Gives access to the four bokeh tables, whose stages are linked by name, so renaming one means
// changing each list that mentions it. A list may name a later row: in kFourFrames and kPlain,
// facebeautyunit stands before the facebeauty it waits for. The position of portraitrepair
// differs: with five frames and in kHdr, bokeh2 waits for it, while with four frames and in kPlain
// it waits for bokeh2. In each table faceinfoproc also releases 1019, so a new step that needs
// 1019 must come before that kUninit.
const RearBokehTables51609& rearBokeh51609() {
    // Built once, on the first call; C++ makes that initialisation thread-safe. Values are matched
    // to fields by position, so the order must stay five frames, four frames, feature type 26,
    // default. kPlain has no bokehuninit row because its bokeh2 lists the kUninit of 1005 right
    // after process type 5.
    static const RearBokehTables51609 t = {table(kFiveFrames), table(kFourFrames), table(kHdr), table(kPlain)};
    // The reference stays valid after the call because the object is static, and all callers share
    // this one const instance.
    return t;
}

}  // namespace dizscenes
