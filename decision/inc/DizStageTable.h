// Constant stage tables of the project pipeline builders, written as rows of names, steps,
// dependencies and a data letter, and placed into a capture's stage array as full records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "DIZCommon.h"

namespace dizstage {

using android::pipeline::ProcPipelineC;

// Function types of a step.
enum : int8_t { kInit = 0, kUninit = 1, kPre = 2, kProc = 3 };

struct StepSpec {
    int16_t sub;              // sub-algorithm id
    int8_t func;              // kInit, kUninit, kPre, kProc
    int16_t processType = 0;  // the step's process type (#n)
};

// Data letters, each one entry (data type, EV type, count): A = (2, 4, 1), B = (2, 4, 5),
// C = (2, 4, 2), D = (2, 4, 4), F = (4, 4, the request's frame number).
enum : char { kNoData = 0, kDataA = 'A', kDataB = 'B', kDataC = 'C', kDataD = 'D', kDataF = 'F' };

struct StageSpec {
    const char* name;
    int8_t state;  // 1: ready at once
    std::initializer_list<StepSpec> steps;
    std::initializer_list<const char*> deps;  // slot order, from slot 0
    char data = kNoData;
};

struct TableSpec {
    const StageSpec* rows;
    size_t size;
};

template <size_t N>
constexpr TableSpec table(const StageSpec (&rows)[N]) {
    return {rows, N};
}

// Writes one record from its row (the record is cleared first).
void writeStage(const StageSpec& spec, ProcPipelineC& record, int frameNum);
// Writes the table's records at index count and raises count; false (nothing written, an error
// line) when they do not fit into the kMaxStages records.
bool placeTable(const TableSpec& spec, ProcPipelineC* pipelines, int& count, int frameNum);

}  // namespace dizstage
