// Stage records as the capture decision hands them over: names without an end, any state, steps
// and dependency names, data counts outside their array. They go through parsePipelineInfoC,
// then through the builder (dependency reduction and the pipeline check) as a decision's stages.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "DIZProcPipeline.h"
#include "FuzzSupport.h"

using android::pipeline::ProcPipeline;
using android::pipeline::ProcPipelineC;

namespace {

// Limits how many entries of the shared record array one input fills. It must stay within
// ProcPipelineC::kMaxStages, the length of that array.
constexpr int kMaxRecords = 6;
const char* const kNames[] = {"A", "B", "copyFrame", "endCaptureParallelProc", "postprocess", "hdr"};

// Writes either a known name, so that stages and dependencies can match each other, or raw bytes.
// The raw length runs up to room + 3 while the loop stops at room, so a draw of room or more fills
// the field and leaves no terminator.
void fillName(fuzz::Input& in, char* out, size_t room) {
    if (in.flag()) {
        const char* name = kNames[in.byte() % (sizeof(kNames) / sizeof(kNames[0]))];
        // Copying room - 1 bytes leaves the last one at the zero that fillRecord's memset put
        // there, so a known name ends inside its field.
        std::strncpy(out, name, room - 1);
        return;
    }
    const size_t n = in.byte() % (room + 4);
    for (size_t i = 0; i < n && i < room; ++i) out[i] = static_cast<char>(in.byte());  // maybe no NUL
}

// The records are reused from input to input, so the memset must come first: entries past the
// drawn steps and dependencies would otherwise still hold an earlier input's values.
void fillRecord(fuzz::Input& in, ProcPipelineC& r) {
    std::memset(static_cast<void*>(&r), 0, sizeof(r));
    fillName(in, r.pipelineName, sizeof(r.pipelineName));
    r.state = in.range(-1, 2);
    r.needCopy = in.flag();
    const int steps = in.range(0, 6);
    for (int k = 0; k < steps; ++k) {
        android::algolistKeyValueS& s = r.procAlgoList[k];
        s.subAlgo = static_cast<SubAlgoType>(in.flag() ? in.range(1000, 1099) : in.take<int32_t>());
        s.funcType = static_cast<AlgoFuncType>(in.range(0, 5));
        s.processType = in.range(-1, 90);
        s.flag = in.flag();
    }
    const int deps = in.range(0, 4);
    for (int k = 0; k < deps; ++k) fillName(in, r.dependency[k], ProcPipelineC::kNameLen);
    // Drawn apart from the entries filled below, so the count can be negative or far larger than
    // the array it describes.
    r.dataDependency.dependencyNum = in.flag() ? in.take<int32_t>() : in.range(0, 3);
    for (auto& d : r.dataDependency.data) {
        if (in.empty()) break;
        d.dataType = in.range(0, 6);
        d.evType = in.range(0, 3);
        d.count = in.range(-1, 30);
    }
}

// Stages from the records in place of the capture decision.
class Records : public DIZPipelineDecisionHook {
public:
    // Borrows the array, so the records must outlive this hook, and count must not exceed what the
    // receiving buffer holds.
    Records(const ProcPipelineC* records, int count) : mRecords(records), mCount(count) {}
    int captureDecision(android::AlgoProcessData*, ProcPipelineC* out) override {
        std::memcpy(static_cast<void*>(out), mRecords, sizeof(ProcPipelineC) * static_cast<size_t>(mCount));
        return mCount;
    }
    int captureDecision(android::AlgoProcessData*, std::vector<ProcPipeline>&) override { return 0; }

private:
    const ProcPipelineC* mRecords;
    int mCount;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int count = in.range(1, kMaxRecords);
    // Allocated once and kept for the whole run. After an input with six records, one with two
    // leaves old data in entries 2 to 5, so the count has to be passed along.
    static ProcPipelineC* records = new ProcPipelineC[ProcPipelineC::kMaxStages];
    for (int i = 0; i < count; ++i) fillRecord(in, records[i]);

    DIZProcPipeline* builder = DIZProcPipeline::getInstance();
    DIZProcPipeline::PipelineList parsed;
    builder->parsePipelineInfoC(records, &parsed, count);
    if (parsed.size() != static_cast<size_t>(count)) std::abort();
    for (const ProcPipeline& p : parsed) {
        // A name without a terminator may take up the whole field, so a size equal to the limit
        // passes.
        if (p.pipelineName.size() > static_cast<size_t>(ProcPipelineC::kNameLen)) std::abort();
        if (p.procAlgoList.size() > static_cast<size_t>(ProcPipelineC::kMaxSteps)) std::abort();
        if (p.dependency.size() > static_cast<size_t>(ProcPipelineC::kMaxDependencies)) std::abort();
    }
    builder->printPipelineInfo(&parsed);
    DIZProcPipeline::PipelineList reduced = parsed;
    builder->removeIndirectDependency(reduced);

    auto request = std::make_unique<android::AlgoProcessData>();
    request->pParamsHolder = new android::DIZParamsHolder();
    request->frameNum = in.range(0, 8);
    request->pParamsHolder->set<int>("capture_request_num", in.take<int32_t>());
    DIZPipelineCheckState state;
    builder->checkPipelineInfo(request.get(), &reduced, &state);

    Records source(records, count);
    builder->setDecisionHook(&source);
    DIZProcPipeline::PipelineList built;
    builder->getPipelinesList(request.get(), &built);
    // The hook is a local object, so the singleton builder must let go of it before this function
    // returns.
    builder->setDecisionHook(nullptr);
    delete request->pParamsHolder;
    request->pParamsHolder = nullptr;
    return 0;
}
