// Shared pieces of the pipeline builder tests: stage and record makers, a small row table,
// a scripted stage source and log access.
#pragma once

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "DIZProcPipeline.h"
#include "LogCapture.h"

namespace buildertest {

using android::AlgoProcessData;
using android::algolistKeyValueS;
using android::SubAlgoInfo;
using android::pipeline::ProcPipeline;
using android::pipeline::ProcPipelineC;
using Stages = std::vector<ProcPipeline>;

// Takes plain ints and casts them to the enum types, so a test can use ids the way they appear in
// expected lists. With the defaults, step(1019) is the process function of 1019 with process type
// 0.
inline algolistKeyValueS step(int id, int func = ALGO_FUNC_PROCESS, int pt = 0) {
    algolistKeyValueS s;
    s.subAlgo = static_cast<SubAlgoType>(id);
    s.funcType = static_cast<AlgoFuncType>(func);
    s.processType = pt;
    return s;
}

// The vectors come in by value and are moved, so a braced list is not copied twice. State 0 means
// not ready; a test passes 1 to start with a ready stage.
inline ProcPipeline stage(const std::string& name, std::vector<std::string> deps = {},
                          std::vector<algolistKeyValueS> steps = {}, int state = 0) {
    ProcPipeline p;
    p.pipelineName = name;
    p.dependency = std::move(deps);
    p.procAlgoList = std::move(steps);
    p.state = state;
    return p;
}

// Writes a record in its fixed-size form. The loops run over the full input vectors, so callers
// keep them within the record's arrays: 100 steps is the longest list the tests use.
inline void fillRecord(ProcPipelineC& r, const std::string& name, std::vector<int> stepIds = {},
                       std::vector<std::string> deps = {}, std::vector<int> dataCounts = {}, int state = 0) {
    // Clearing the whole record first matters twice: unused step slots read as 0, which ends a
    // step list, and the last byte of each name stays NUL.
    std::memset(static_cast<void*>(&r), 0, sizeof(r));
    // One byte less than the array is copied, because strncpy adds no NUL to a source that fills
    // its limit. The zero left by memset then ends the name.
    std::strncpy(r.pipelineName, name.c_str(), sizeof(r.pipelineName) - 1);
    r.state = state;
    for (size_t i = 0; i < stepIds.size(); ++i) r.procAlgoList[i] = step(stepIds[i]);
    for (size_t i = 0; i < deps.size(); ++i) std::strncpy(r.dependency[i], deps[i].c_str(), ProcPipelineC::kNameLen - 1);
    // The entry count follows from the list: {0, 3} gives dependencyNum 2, and an empty list gives
    // 0.
    r.dataDependency.dependencyNum = static_cast<int32_t>(dataCounts.size());
    for (size_t i = 0; i < dataCounts.size(); ++i) r.dataDependency.data[i].count = dataCounts[i];
}

// Keeps order and duplicates, so one comparison checks replaced, dropped and untouched steps
// together.
inline std::vector<int> stepIds(const ProcPipeline& p) {
    std::vector<int> ids;
    for (const algolistKeyValueS& s : p.procAlgoList) ids.push_back(s.subAlgo);
    return ids;
}

inline std::vector<std::string> names(const Stages& stages) {
    std::vector<std::string> out;
    for (const ProcPipeline& p : stages) out.push_back(p.pipelineName);
    return out;
}

// Rows: 1019 "faceinfo", 1020 "facebeauty" (process 30 waits for 1019 process 0),
// 1029 "hdr", 1057 "mhdr". Other ids have no row.
inline int fakeProcess(AlgoProcessData*) { return 0; }
inline int fakeInit(AlgoProcessData*) { return 0; }

// Built on the first call and kept on the heap until the process ends, so no static destructor can
// remove it while something still points in. All tests share this one table, and a change made
// through the reference stays for later tests.
inline std::vector<SubAlgoInfo>& rows() {
    static std::vector<SubAlgoInfo>* table = [] {
        auto* t = new std::vector<SubAlgoInfo>(4);
        auto set = [](SubAlgoInfo& r, int id, const char* name) {
            r.subAlgo = static_cast<SubAlgoType>(id);
            r.algoName = name;
            r.pInit = &fakeInit;
            r.pProcess = &fakeProcess;
        };
        set((*t)[0], 1019, "faceinfo");
        set((*t)[1], 1020, "facebeauty");
        (*t)[1].stepCount[ALGO_FUNC_PROCESS] = 1;
        (*t)[1].stepSlots[ALGO_FUNC_PROCESS][0].processType = 30;
        (*t)[1].stepSlots[ALGO_FUNC_PROCESS][0].dependencies = {step(1019, ALGO_FUNC_PROCESS, 0)};
        // Init 30 waits for the same step; the uninit slot lies beyond the slots in use.
        (*t)[1].stepCount[ALGO_FUNC_INIT] = 1;
        (*t)[1].stepSlots[ALGO_FUNC_INIT][0].processType = 30;
        (*t)[1].stepSlots[ALGO_FUNC_INIT][0].dependencies = {step(1019, ALGO_FUNC_PROCESS, 0)};
        (*t)[1].stepSlots[ALGO_FUNC_UNINIT][0].processType = 30;
        (*t)[1].stepSlots[ALGO_FUNC_UNINIT][0].dependencies = {step(1019, ALGO_FUNC_PROCESS, 0)};
        set((*t)[2], 1029, "hdr");
        set((*t)[3], 1057, "mhdr");
        return t;
    }();
    return *table;
}

// Linear search that hands out a pointer into the shared table. It stays valid as long as nobody
// resizes the vector. An id without a row, such as 1080, gives nullptr.
inline SubAlgoInfo* fakeLookup(SubAlgoType id) {
    for (SubAlgoInfo& r : rows()) {
        if (r.subAlgo == id) return &r;
    }
    return nullptr;
}

// 32 bytes are enough for a 64-bit address: two for the prefix, up to 16 hex digits and the NUL.
inline std::string pointerText(const void* p) {
    char buf[32];
    snprintf(buf, sizeof(buf), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
    return buf;
}

// Stage source scripted by the test: copies its records (or stages) and reports a count.
class FakeDecision : public DIZPipelineDecisionHook {
public:
    // Held by pointer so that the reference add() returns survives growth of the vector; a test
    // may edit a record after adding the next one.
    std::vector<std::unique_ptr<ProcPipelineC>> records;
    Stages stages;
    // The sentinel differs from -1 and 0 because tests script both of those as real return values.
    int reportedCount = -2;  // -2: report what was written
    int calls = 0;
    size_t recordArrayBytes = 0;  // size the memory trace gave the array during the call
    bool recordArrayZeroed = false;
    const void* recordArray = nullptr;

    // Returns the stored record so a test can spoil it afterwards, for example with names that
    // lack a NUL.
    ProcPipelineC& add(const std::string& name, std::vector<int> ids = {}, std::vector<std::string> deps = {},
                       std::vector<int> dataCounts = {}, int state = 0) {
        records.push_back(std::make_unique<ProcPipelineC>());
        fillRecord(*records.back(), name, std::move(ids), std::move(deps), std::move(dataCounts), state);
        return *records.back();
    }
    // The record path. The array is measured and inspected before anything is copied, since the
    // copy would overwrite the bytes under test.
    int captureDecision(AlgoProcessData*, ProcPipelineC* out) override {
        ++calls;
        // Asked during the call because the builder releases the array before getPipelinesList
        // returns.
        recordArrayBytes = DIZMemTrace::allocationSize(out);
        recordArray = out;
        const auto* bytes = reinterpret_cast<const unsigned char*>(out);
        recordArrayZeroed = true;
        // Looks at every byte of all kMaxStages records, padding included, not just at the records
        // about to be filled.
        for (size_t i = 0; i < sizeof(ProcPipelineC) * ProcPipelineC::kMaxStages; ++i) {
            if (bytes[i] != 0) {
                recordArrayZeroed = false;
                break;
            }
        }
        // The copy stops at kMaxStages whatever count is reported, so a test can claim 150 stages
        // while 100 are written.
        for (size_t i = 0; i < records.size() && i < ProcPipelineC::kMaxStages; ++i) out[i] = *records[i];
        return reportedCount != -2 ? reportedCount : static_cast<int>(records.size());
    }
    // The auto pipeline path. It appends, so stages already in the list keep their place at the
    // front.
    int captureDecision(AlgoProcessData*, Stages& out) override {
        ++calls;
        out.insert(out.end(), stages.begin(), stages.end());
        return reportedCount != -2 ? reportedCount : static_cast<int>(stages.size());
    }
};

// A request with its own parameter holder.
struct Request {
    std::unique_ptr<AlgoProcessData> data = std::make_unique<AlgoProcessData>();
    android::DIZParamsHolder holder;
    explicit Request(std::vector<AlgoType> algos = {}, int capMode = android::DIZ_CAPMODE_REAR_NORMAL, int frames = 1) {
        data->enabledAlgoList = std::move(algos);
        data->capMode = static_cast<android::DIZCapMode>(capMode);
        data->frameNum = frames;
        data->pParamsHolder = &holder;
    }
    // Members are destroyed in reverse order, so holder goes before data. Clearing the pointer
    // first keeps data from pointing at a dead holder in between.
    ~Request() { data->pParamsHolder = nullptr; }
    AlgoProcessData* get() { return data.get(); }
};

struct Line {
    int priority;
    std::string msg;  // text after the "function()  " prefix
};

// Every mask open while a test runs; lines are captured.
class BuilderTest : public ::testing::Test {
protected:
    // Saves the global log settings before opening them. The builder is a member and already
    // exists here, so its construction ran under the old settings.
    void SetUp() override {
        saved_ = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (auto& group : g_dizInterfaceLogInfo.mask)
            for (uint64_t& m : group) m = ~0ULL;
        builder.setSubAlgoLookup(&fakeLookup);
        log.take();  // lines of the builder's construction
    }
    // The settings are global to the process; without this the opened masks would leak into later
    // tests.
    void TearDown() override { g_dizInterfaceLogInfo = saved_; }

    // Tests rely on a second call not repeating the lines of the first, so keep the result in a
    // local when several checks need it.
    std::vector<Line> lines() {
        std::vector<Line> out;
        for (const LogLine& l : log.withTag("DIZ_INTERFACE")) {
            size_t p = l.text.find("()  ");
            // Skips the four characters of the marker, so "f()  E" becomes "E". Text without the
            // marker is kept whole.
            out.push_back({l.priority, p == std::string::npos ? l.text : l.text.substr(p + 4)});
        }
        return out;
    }
    // Matches the whole message. A negative priority accepts any level.
    static bool has(const std::vector<Line>& ls, const std::string& msg, int priority = -1) {
        for (const Line& l : ls) {
            if (l.msg == msg && (priority < 0 || l.priority == priority)) return true;
        }
        return false;
    }
    // For messages whose tail varies. A line shorter than the prefix compares unequal and does not
    // throw.
    static bool hasPrefix(const std::vector<Line>& ls, const std::string& prefix, int priority = -1) {
        for (const Line& l : ls) {
            if (l.msg.compare(0, prefix.size(), prefix) == 0 && (priority < 0 || l.priority == priority)) return true;
        }
        return false;
    }

    // Declared before builder so that capture starts before the builder is constructed and ends
    // after it is destroyed.
    LogCapture log;
    DIZProcPipeline builder;

private:
    DIZInterfaceLogInfo saved_{};
};

}  // namespace buildertest
