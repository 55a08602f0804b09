// The turbo-bokeh switch of the rear bokeh builders (projects 52813, 53041 and 51327): the support
// entry of the host's JSON as any text or as an integer array of 0 to 3 values, the property text
// (read or not), any raw scene, and the algorithms and frames of the request; for 51327 also the
// own-bokeh support array, the hybrid-raw property text and a store that keeps its outputs on a
// miss. The list a builder makes keeps within its records, its names are unique and terminated,
// and its dependency names are terminated.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DizCapDecisionMode.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"
#include "FuzzSupport.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/AlgoProcessData.h"

DizCaptureDecision* objectCreator53041();
namespace capdecision51327 {
DizCaptureDecision* objectCreator51327();
}

namespace {

constexpr const char* kKey = "com.tavro.diz.turbvarido.support";
constexpr const char* kOwnKey = "com.tavro.diz.tavro.bokeh.support";

// The rear bokeh registrations of both projects (each decision registers its own over the last).
IFeatureRegister<DizCapDecisionMode>* const* builders() {
    static IFeatureRegister<DizCapDecisionMode>* regs[3] = {};
    static DizCaptureDecision* decisions[3] = {};  // kept for the process
    if (decisions[0] == nullptr) {
        DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"52813\"]");
        decisions[0] = DizCaptureDecisionFactory::createClient();
        regs[0] = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, 2);
        decisions[1] = objectCreator53041();
        regs[1] = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, 2);
        decisions[2] = capdecision51327::objectCreator51327();
        regs[2] = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, 2);
    }
    return regs;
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
                             DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE, DIZ_ALGO_PORTRAITREPAIR,
                             DIZ_ALGO_HYBRIDRAW};
    const uint8_t bits = in.byte();
    const uint8_t more = in.byte();
    for (size_t i = 0; i < sizeof(pool) / sizeof(pool[0]); ++i)
        if (((i < 8 ? bits >> i : more >> (i == 8 ? 0 : 2)) & 1) != 0) request.enabledAlgoList.push_back(pool[i]);
    android::DIZParamsHolder holder;
    holder.setValue("turbo_raw_sence", std::to_string(in.range(-1, 4)));
    holder.setValue("capture_feature_type", (more & 2) != 0 ? "26" : "0");
    request.pParamsHolder = &holder;
    // 1: support as integers, 2: properties read, 4: project 53041, 8: project 51327
    const uint8_t form = in.byte();
    const bool p51327 = (form & 8) != 0;
    g_PropEnableFlag = (form & 2) != 0;
    dizandroid::clearProperties();
    const std::string property = in.text(32);
    if (!property.empty()) dizandroid::setProperty("persist.vendor.tavro.turbvarido.enable", property);
    DIZJsonParser::removeJsonValue(kOwnKey);
    if (p51327) {
        const uint8_t own = in.byte();  // 1: own-bokeh support as integers, 2: outputs kept on a miss
        const std::string hr = in.text(32);
        if (!hr.empty()) dizandroid::setProperty("persist.camera.diz.bokeh.HR.suport", hr);
        if ((own & 1) != 0) {
            std::vector<int32_t> values(static_cast<size_t>(in.byte() % 4));
            for (int32_t& v : values) v = in.take<int32_t>();
            if (!values.empty()) DIZJsonParser::setJsonInts(kOwnKey, values);
        }
        DIZJsonParser::setKeepOutputsOnMiss((own & 2) != 0);
    }
    DIZJsonParser::removeJsonValue(kKey);
    if ((form & 1) != 0) {
        std::vector<int32_t> values(static_cast<size_t>(in.byte() % 4));
        for (int32_t& v : values) v = in.take<int32_t>();
        if (!values.empty()) DIZJsonParser::setJsonInts(kKey, values);
    } else {
        DIZJsonParser::setJsonValue(kKey, in.rest());  // refused values leave the key absent
    }

    DizCapDecisionMode* builder = builders()[p51327 ? 2 : (form & 4) != 0 ? 1 : 0]->CreateFeature();
    std::vector<android::pipeline::ProcPipelineC> records(android::pipeline::ProcPipelineC::kMaxStages);
    int count = 0;
    builder->updatePipelines(&request, records.data(), count);
    delete builder;
    DIZJsonParser::setKeepOutputsOnMiss(false);
    request.pParamsHolder = nullptr;
    if (count < 0 || count > android::pipeline::ProcPipelineC::kMaxStages) std::abort();
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) {
        const auto& r = records[static_cast<size_t>(i)];
        if (memchr(r.pipelineName, 0, sizeof(r.pipelineName)) == nullptr) std::abort();
        if (!names.insert(r.pipelineName).second) std::abort();
    }
    // A wait may name a stage the list lacks (the builders write the waits their tables give;
    // the pipeline builder counts such a wait as met): each name is only bounded.
    for (int i = 0; i < count; ++i) {
        for (const auto& dep : records[static_cast<size_t>(i)].dependency)
            if (memchr(dep, 0, sizeof(dep)) == nullptr) std::abort();
    }
    return 0;
}
