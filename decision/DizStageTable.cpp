// Placement of constant stage tables.
#include "DizStageTable.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "DizCapDecisionMode.h"

namespace dizstage {

// Turns constant stage tables into records of the pipeline array. A table may first be copied into
// an EditedTable, which applies row edits in order, so a later edit sees the rows left by the
// earlier ones. The result is then written row by row, either at a given index or at the end of
// the list, where count also grows. Each row is written from a cleared record, and steps or waits
// beyond the record's capacity are dropped.
void writeStage(const StageSpec& spec, ProcPipelineC& record, int frameNum) {
    // Clearing first leaves unused steps and waits empty and the data dependency count at 0,
    // whatever the record held before.
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    setName(record.pipelineName, spec.name);
    record.state = spec.state;
    int i = 0;
    for (const StepSpec& s : spec.steps) {
        if (i >= ProcPipelineC::kMaxSteps) break;
        record.procAlgoList[i].subAlgo = static_cast<SubAlgoType>(s.sub);
        record.procAlgoList[i].funcType = static_cast<AlgoFuncType>(s.func);
        record.procAlgoList[i].processType = s.processType;
        record.procAlgoList[i].flag = s.flag;
        ++i;
    }
    int d = 0;
    for (const char* dep : spec.deps) {
        if (d >= ProcPipelineC::kMaxDependencies) break;
        setName(record.dependency[d++], dep);
    }
    // A data type of 0 marks a row without a data dependency.
    if (spec.data.dataType == 0) return;
    record.dataDependency.dependencyNum = 1;
    record.dataDependency.data[0] =
        android::pipeline::DataDependencyEntryC{spec.data.dataType, spec.data.evType, spec.data.countFor(frameNum)};
}

EditedTable::EditedTable(const TableSpec& base, const RowEdit* edits, size_t count)
    : rows_(base.rows, base.rows + base.size) {
    auto find = [this](const char* name) {
        // The first row of that name wins, and a null name finds nothing.
        for (size_t i = 0; i < rows_.size(); ++i)
            if (name != nullptr && std::strcmp(rows_[i].name, name) == 0) return static_cast<long>(i);
        return -1L;
    };
    for (size_t k = 0; k < count; ++k) {
        const RowEdit& e = edits[k];
        if (e.op == kMove) {
            const long from = find(e.row.name);
            // Both names are checked before anything is erased, so a move that fails leaves the
            // table as it was.
            if (from < 0 || (e.at != nullptr && find(e.at) < 0)) {
                DIZ_LOGE(ALGO_CAPTUREDECISION, "table edit %zu: no row %s", k, from < 0 ? e.row.name : e.at);
                continue;
            }
            const StageSpec moved = rows_[static_cast<size_t>(from)];
            rows_.erase(rows_.begin() + from);
            // The target is looked up again because the erase shifts the rows. Moving A after C in
            // A, B, C leaves B, C, where C is at 1, so A goes in at 2. A null target means the
            // front.
            rows_.insert(rows_.begin() + (e.at == nullptr ? 0 : find(e.at) + 1), moved);
            continue;
        }
        const long at = find(e.op == kSet ? e.row.name : e.at);
        // An insert with a null target is allowed through with at = -1, which makes its position
        // 0, the front of the table.
        if (at < 0 && !(e.op == kAfter && e.at == nullptr)) {
            DIZ_LOGE(ALGO_CAPTUREDECISION, "table edit %zu: no row %s", k, e.op == kSet ? e.row.name : e.at);
            continue;
        }
        switch (e.op) {
            case kDrop: rows_.erase(rows_.begin() + at); break;
            case kSet: rows_[static_cast<size_t>(at)] = e.row; break;
            case kAfter: rows_.insert(rows_.begin() + (at + 1), e.row); break;
            case kMove: break;
        }
    }
}

// Writes the whole table or nothing: two rows at kMaxStages - 1 are refused before the first is
// written. The caller's count is not changed here.
bool writeTableAt(const TableSpec& spec, ProcPipelineC* pipelines, int at, int frameNum) {
    // A start past the list's end is refused too (its room would be negative).
    if (pipelines == nullptr || at < 0 || at > ProcPipelineC::kMaxStages ||
        spec.size > static_cast<size_t>(ProcPipelineC::kMaxStages - at)) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "stage list cannot take a table of %zu stages at %d", spec.size, at);
        return false;
    }
    for (size_t i = 0; i < spec.size; ++i) writeStage(spec.rows[i], pipelines[at + static_cast<int>(i)], frameNum);
    return true;
}

bool placeTable(const TableSpec& spec, ProcPipelineC* pipelines, int& count, int frameNum) {
    if (!writeTableAt(spec, pipelines, count, frameNum)) return false;
    // Grows only after a successful write: three rows placed at count 5 fill 5 to 7 and leave
    // count at 8.
    count += static_cast<int>(spec.size);
    return true;
}

}  // namespace dizstage
