// Constant stage tables of the project pipeline builders, written as rows of names, steps,
// dependencies and a data letter, and placed into a capture's stage array as full records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "DIZCommon.h"

namespace dizstage {

using android::pipeline::ProcPipelineC;

// Function types of a step.
enum : int8_t { kInit = 0, kUninit = 1, kPre = 2, kProc = 3 };

struct StepSpec {
    int16_t sub;              // sub-algorithm id
    int8_t func;              // kInit, kUninit, kPre, kProc
    int16_t processType = 0;  // the step's process type (#n)
    bool flag = false;        // the record step's host flag
};

// Data letters, each one entry (data type, EV type, count): A = (2, 4, 1), B = (2, 4, 5),
// C = (2, 4, 2), D = (2, 4, 4), F = (4, 4, the request's frame number).
enum DataLetter : char { kNoData = 0, kDataA = 'A', kDataB = 'B', kDataC = 'C', kDataD = 'D', kDataF = 'F' };

// Where an entry's count comes from: the row, the request's frame number n, or n - 3 (signed).
enum DataCount : int8_t { kCountFixed, kCountFrames, kCountFramesLess3 };

// The one data-dependency entry a row may have; dataType 0: none.
struct DataSpec {
    int8_t dataType = 0;
    int8_t evType = 0;
    int16_t count = 0;
    DataCount countOf = kCountFixed;

    constexpr DataSpec() = default;
    constexpr DataSpec(int type, int ev, int fixedCount, DataCount of = kCountFixed)
        : dataType(static_cast<int8_t>(type)), evType(static_cast<int8_t>(ev)), count(static_cast<int16_t>(fixedCount)),
          countOf(of) {}
    constexpr DataSpec(DataLetter letter)  // NOLINT: rows written with letters
        : DataSpec(letter == kDataF ? 4 : letter == kNoData ? 0 : 2, letter == kNoData ? 0 : 4,
                   letter == kDataA ? 1 : letter == kDataB ? 5 : letter == kDataC ? 2 : letter == kDataD ? 4 : 0,
                   letter == kDataF ? kCountFrames : kCountFixed) {}
    // The letter of an entry that has one, 0 for none, '*' for any other entry.
    constexpr operator char() const {  // NOLINT
        if (dataType == 0) return kNoData;
        if (dataType == 4 && evType == 4 && countOf == kCountFrames) return kDataF;
        if (dataType != 2 || evType != 4 || countOf != kCountFixed) return '*';
        if (count == 1) return kDataA;
        if (count == 5) return kDataB;
        if (count == 2) return kDataC;
        return count == 4 ? char(kDataD) : '*';
    }
    constexpr int countFor(int frameNum) const {
        return countOf == kCountFrames ? frameNum : countOf == kCountFramesLess3 ? frameNum - 3 : count;
    }
};
// Entries counted in the request's frames: (type, ev, n) and (type, ev, n - 3).
constexpr DataSpec dataFrames(int type, int ev) { return DataSpec(type, ev, 0, kCountFrames); }
constexpr DataSpec dataFramesLess3(int type, int ev) { return DataSpec(type, ev, 0, kCountFramesLess3); }

struct StageSpec {
    const char* name;
    int8_t state;  // 1: ready at once
    std::initializer_list<StepSpec> steps;
    std::initializer_list<const char*> deps;  // slot order, from slot 0
    DataSpec data = {};
};

struct TableSpec {
    const StageSpec* rows;
    size_t size;
};

template <size_t N>
constexpr TableSpec table(const StageSpec (&rows)[N]) {
    return {rows, N};
}

// One edit of a base table: kDrop takes out the row named at, kSet puts row in place of the row
// of its name, kAfter inserts row after the row named at (null: at the front), kMove takes the
// row named row.name out and puts it back after the row named at (null: at the front).
enum RowEditOp : int8_t { kDrop, kSet, kAfter, kMove };
struct RowEdit {
    RowEditOp op;
    const char* at;
    StageSpec row = {};
};

// A table written as edits of a base table, applied in order once at construction (an edit
// naming an absent row is an error line and is skipped).
class EditedTable {
public:
    template <size_t N>
    EditedTable(const TableSpec& base, const RowEdit (&edits)[N]) : EditedTable(base, edits, N) {}
    EditedTable(const TableSpec& base, const RowEdit* edits, size_t count);
    TableSpec spec() const { return {rows_.data(), rows_.size()}; }

private:
    std::vector<StageSpec> rows_;
};

// The table Edits makes of base, built on the first call (each edit list has one base).
template <const auto& Edits>
TableSpec editedTable(const TableSpec& base) {
    static const EditedTable t(base, Edits);
    return t.spec();
}

// Writes one record from its row (the record is cleared first).
void writeStage(const StageSpec& spec, ProcPipelineC& record, int frameNum);
// Writes the table's records at index count and raises count; false (nothing written, an error
// line) when they do not fit into the kMaxStages records.
bool placeTable(const TableSpec& spec, ProcPipelineC* pipelines, int& count, int frameNum);
// Writes the table's records from index at, leaving count to the caller; false as above.
bool writeTableAt(const TableSpec& spec, ProcPipelineC* pipelines, int at, int frameNum);

}  // namespace dizstage
