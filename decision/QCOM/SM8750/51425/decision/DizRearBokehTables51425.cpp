// Project 51425's rear-bokeh scene tables: 53041's with the four face-restore stages after the
// last stage, the pass without morphing and the second bokeh step waiting for face restore too,
// and, in the turbo-raw table, the turbo-raw check before the unpack.
#include "DizSceneTables.h"

namespace dizscenes {

using namespace dizstage;

namespace {

// Derives five rear-bokeh tables from those of rearBokeh53041() by running one edit list over
// each. A kSet entry has no anchor and goes by the name inside its stage, kAfter puts a stage
// behind the named row, and kDrop takes a row out. The kAfter entries for face restore form a
// chain, each naming the row added just before it, so their order matters. The finished set is
// built on the first call and kept.
constexpr const char* E = "endCaptureParallelProc";
constexpr const char* R = "facerestoreProcess";

// The cast is needed because brace initialisation rejects narrowing an int parameter to int16_t.
// For example, step(1011, kProc, 34) gives {1011, kProc, 34}, and leaving out the last argument
// gives process type 0.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

const StageSpec kRestoreInit = {"facerestoreInit", 0, {step(1070, kInit)}, {E}};
const StageSpec kRestorePre = {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}};
// Waits for the process stage, so the module is not torn down while face restore still has work to
// do.
const StageSpec kRestoreUninit = {"facerestoreUninit", 0, {step(1070, kUninit)}, {R}};

// Dropping checkTRBokehInit and adding it again after copyFrame moves the row; the drop comes
// first so that the name stays unique. Face restore stands at the end of the table, yet
// facebeautyWithoutMorph and bokeh2 wait for it: the dependencies decide, not the row position.
// Its own list must therefore never name either of those two, or the stages would wait for each
// other.
const RowEdit kTurboRawEdits[] = {
    {kDrop, "checkTRBokehInit"},
    {kAfter, "copyFrame",
     {"checkTRBokehInit", 0, {step(1011, kProc, 34), step(1011, kProc, 41)}, {"bokehinit", E}}},
    {kSet, nullptr,
     {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
      {"offlineIPEProc", "faceBeautyPreprocess", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth", R}}},
    {kSet, nullptr,
     {"bokeh2", 0, {step(1011, kProc, 39)}, {"r2y&depth", "doTRBokehMatting", "faceBaseRetouchProcess", "facebeautyWithoutMorph", R}}},
    {kAfter, "facebeautyunit", kRestoreInit},
    {kAfter, "facerestoreInit", kRestorePre},
    {kAfter, "facerestorePreProcess",
     {R, 0, {step(1070, kProc)},
      {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth", "offlineIPEProc"}}},
    {kAfter, R, kRestoreUninit},
};

// Here face restore waits for bokehhdr and bokeh1, the stages that take the place of
// offlineIPEProc and r2y&depth in the turbo-raw list.
const RowEdit kBokehHdrEdits[] = {
    {kSet, nullptr,
     {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)},
      {"facebeautyInit", "faceinfoproc", "bokehhdr", "faceBaseRetouchProcess", "bokeh1", R}}},
    {kSet, nullptr,
     {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)}, {"bokeh1", "facebeautyWithoutMorph", "faceBaseRetouchProcess", R}}},
    {kAfter, "facebeautyunit", kRestoreInit},
    {kAfter, "facerestoreInit", kRestorePre},
    {kAfter, "facerestorePreProcess",
     {R, 0, {step(1070, kProc)},
      {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "bokehhdr", "faceBaseRetouchProcess", "bokeh1"}}},
    {kAfter, R, kRestoreUninit},
};

// The chain is anchored on maskrefine, not on facebeautyunit as in the other lists. The init
// dependency is also spelled facebeautyinit here but facebeautyInit in the HDR and plain lists, so
// rows cannot be copied across unchanged.
const RowEdit kTurboHdrEdits[] = {
    {kSet, nullptr,
     {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)}, {"facebeautyinit", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth", R}}},
    {kSet, nullptr,
     {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)},
      {"r2y&depth", "offlineIPEProc", "faceBaseRetouchProcess", "facebeautyWithoutMorph", R}}},
    {kAfter, "maskrefine", kRestoreInit},
    {kAfter, "facerestoreInit", kRestorePre},
    {kAfter, "facerestorePreProcess",
     {R, 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "faceBaseRetouchProcess", "r2y&depth"}}},
    {kAfter, R, kRestoreUninit},
};

// The depth stage is called depth in this table, not r2y&depth, and bokeh2 waits for MFNRProc as
// well.
const RowEdit kMfnrEdits[] = {
    {kSet, nullptr,
     {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)}, {"faceBeautyPreprocess", "faceinfoproc", "faceBaseRetouchProcess", "depth", R}}},
    {kSet, nullptr,
     {"bokeh2", 0, {step(1005, kProc, 10), step(1005, kProc, 5)}, {"depth", "MFNRProc", "faceBaseRetouchProcess", "facebeautyWithoutMorph", R}}},
    {kAfter, "facebeautyunit", kRestoreInit},
    {kAfter, "facerestoreInit", kRestorePre},
    {kAfter, "facerestorePreProcess",
     {R, 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "faceBaseRetouchProcess", "depth"}}},
    {kAfter, R, kRestoreUninit},
};

// bokeh2 has the single process type 5 here, where the HDR, turbo-HDR and MFNR lists run 10 and
// then 5.
const RowEdit kPlainEdits[] = {
    {kSet, nullptr,
     {"facebeautyWithoutMorph", 0, {step(1020, kProc, 32)}, {"facebeautyInit", "faceinfoproc", "faceBaseRetouchProcess", "bokeh1", R}}},
    {kSet, nullptr, {"bokeh2", 0, {step(1005, kProc, 5)}, {"bokeh1", "faceBaseRetouchProcess", "facebeautyWithoutMorph", R}}},
    {kAfter, "facebeautyunit", kRestoreInit},
    {kAfter, "facerestoreInit", kRestorePre},
    {kAfter, "facerestorePreProcess",
     {R, 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceinfoproc", "faceBaseRetouchProcess", "bokeh1"}}},
    {kAfter, R, kRestoreUninit},
};

}  // namespace

const RearBokehTables& rearBokeh51425() {
    static const RearBokehTables t = [] {
        const RearBokehTables& base = rearBokeh53041();
        // The members are filled by position, so the order must follow their declaration in
        // RearBokehTables. Each edit list is a template argument, which is why the lists are named
        // arrays with static storage.
        return RearBokehTables{editedTable<kTurboRawEdits>(base.turboRaw), editedTable<kBokehHdrEdits>(base.hdr),
                               editedTable<kTurboHdrEdits>(base.turboHdr), editedTable<kMfnrEdits>(base.mfnr),
                               editedTable<kPlainEdits>(base.plain)};
    }();
    return t;
}

}  // namespace dizscenes
