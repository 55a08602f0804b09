// The turbo-bokeh support value of the host's JSON (any text under its key) with any raw scene,
// read by project 52813's rear bokeh builder: the list it builds keeps within its records,
// its names are unique and terminated, and every dependency names a stage or the capture end.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DizCaptureDecision.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

constexpr const char* kKey = "com.tavro.diz.turbvarido.support";

DizCaptureDecision* decision() {
    static DizCaptureDecision* d = [] {
        DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"52813\"]");
        return DizCaptureDecisionFactory::createClient();
    }();
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::AlgoProcessData request;
    request.capMode = static_cast<android::DIZCapMode>(2);
    request.frameNum = in.range(0, 8);
    const AlgoType pool[] = {DIZ_ALGO_BOKEH,           DIZ_ALGO_TURBO_HDR,   DIZ_ALGO_FACE_RECTIFY,
                             DIZ_ALGO_MFNR,            DIZ_ALGO_FACEBEAUTY,  DIZ_ALGO_MASK_REFINE,
                             DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_PORTRAITREPAIR};
    const uint8_t bits = in.byte();
    const uint8_t more = in.byte();
    for (size_t i = 0; i < sizeof(pool) / sizeof(pool[0]); ++i)
        if (((i < 8 ? bits >> i : more) & 1) != 0) request.enabledAlgoList.push_back(pool[i]);
    android::DIZParamsHolder holder;
    holder.setValue("turbo_raw_sence", std::to_string(in.range(-1, 4)));
    request.pParamsHolder = &holder;
    DIZJsonParser::removeJsonValue(kKey);
    DIZJsonParser::setJsonValue(kKey, in.rest());  // refused values leave the key absent

    std::vector<android::pipeline::ProcPipelineC> records(android::pipeline::ProcPipelineC::kMaxStages);
    const int count = decision()->captureDecision(&request, records.data());
    request.pParamsHolder = nullptr;
    if (count < 0 || count > android::pipeline::ProcPipelineC::kMaxStages) std::abort();
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) {
        const auto& r = records[static_cast<size_t>(i)];
        if (memchr(r.pipelineName, 0, sizeof(r.pipelineName)) == nullptr) std::abort();
        if (!names.insert(r.pipelineName).second) std::abort();
    }
    for (int i = 0; i < count; ++i) {
        for (const auto& dep : records[static_cast<size_t>(i)].dependency) {
            if (memchr(dep, 0, sizeof(dep)) == nullptr) std::abort();
            if (dep[0] != '\0' && std::strcmp(dep, "endCaptureParallelProc") != 0 && names.count(dep) == 0) std::abort();
        }
    }
    return 0;
}
