// Shared pieces of the capture decision tests: requests, stage arrays in a compact notation,
// the invariants every stage list must keep, and the stage-list fixture format.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"

namespace dectest {

using android::AlgoProcessData;
using android::pipeline::ProcPipelineC;

// Every log mask on for the test's lifetime.
using LogsOn = LogMasksOn;

// A request with its own parameter holder (released by the record).
inline std::unique_ptr<AlgoProcessData> request(std::vector<AlgoType> algos, int capMode = 0, int frameNum = 1) {
    auto r = std::make_unique<AlgoProcessData>();
    r->enabledAlgoList = std::move(algos);
    r->capMode = static_cast<android::DIZCapMode>(capMode);
    r->frameNum = frameNum;
    r->pParamsHolder = new android::DIZParamsHolder();  // the record releases it through the trace
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder), "test", __LINE__));
    return r;
}

inline void setParam(AlgoProcessData& r, const std::string& key, const std::string& value) {
    r.pParamsHolder->setValue(key, value);
}

// The caller's array of 100 zeroed records.
struct StageArray {
    std::vector<ProcPipelineC> records = std::vector<ProcPipelineC>(ProcPipelineC::kMaxStages);
    int count = 0;
    StageArray() { clear(); }
    void clear() {
        std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(ProcPipelineC));
        count = 0;
    }
    ProcPipelineC* data() { return records.data(); }
    // Appends a stage: name, dependency names, sub-algorithm ids (process steps).
    ProcPipelineC& add(const std::string& name, std::vector<std::string> deps = {}, std::vector<int> subs = {}) {
        ProcPipelineC& r = records[static_cast<size_t>(count++)];
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        std::strncpy(r.pipelineName, name.c_str(), ProcPipelineC::kNameLen - 1);
        for (size_t i = 0; i < deps.size(); ++i) std::strncpy(r.dependency[i], deps[i].c_str(), ProcPipelineC::kNameLen - 1);
        for (size_t i = 0; i < subs.size(); ++i) {
            r.procAlgoList[i].subAlgo = static_cast<SubAlgoType>(subs[i]);
            r.procAlgoList[i].funcType = ALGO_FUNC_PROCESS;
        }
        return r;
    }
    const ProcPipelineC* find(const std::string& name) const {
        for (int i = 0; i < count; ++i)
            if (name == records[static_cast<size_t>(i)].pipelineName) return &records[static_cast<size_t>(i)];
        return nullptr;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.emplace_back(records[static_cast<size_t>(i)].pipelineName);
        return out;
    }
};

// s without blanks at either end; s cut at every sep, each piece trimmed.
std::string trimText(const std::string& s);
std::vector<std::string> splitText(const std::string& s, char sep);

// The non-empty dependency slots in slot order.
inline std::vector<std::string> deps(const ProcPipelineC& r) {
    std::vector<std::string> out;
    for (const auto& d : r.dependency)
        if (d[0] != '\0') out.emplace_back(d, strnlen(d, ProcPipelineC::kNameLen));
    return out;
}

inline bool isZero(const ProcPipelineC& r) {
    const auto* b = reinterpret_cast<const unsigned char*>(&r);
    for (size_t i = 0; i < sizeof(r); ++i)
        if (b[i] != 0) return false;
    return true;
}

// What is wrong with a stage list ("" when nothing): more than 100 records, a duplicate or
// unterminated name, a dependency on an unknown name, a cycle, or a step whose sub-algorithm row
// lacks that function. Records past count must be empty. With absentWaitsMet a dependency on
// an unknown name is no problem (the capture pipeline counts such a wait as met).
std::string stageListProblem(const ProcPipelineC* records, int count, bool absentWaitsMet = false);

// One stage per line: "name | state | steps | dependencies | data", steps as "sub/func/process"
// separated by blanks, dependencies separated by blanks, "-" for none, data as
// "dataType,evType,count". Lines starting with '#' are comments.
std::vector<ProcPipelineC> readStageFixture(const std::string& path);
// The differences of two lists, one line each ("" when equal).
std::string stageListDiff(const std::vector<ProcPipelineC>& expected, const ProcPipelineC* actual, int count);

}  // namespace dectest
