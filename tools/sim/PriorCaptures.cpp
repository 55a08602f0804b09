/*
 * Runs each earlier capture of a scenario through the pipeline and gathers what came of it in one
 * JSON object. A capture works on its own copy of the scenario, with its parameters laid over the
 * scenario's and its stages in place of the scenario's when it has some. The captures run one
 * after another in list order, and each request is destroyed when its run returns. The scenario's
 * own request is added later by a separate call, once the caller has it.
 */
#include "PriorCaptures.h"

#include <json-c/json.h>

#include "BokehParallel.h"
#include "BokehRoad.h"
#include "DIZParamsHolder.h"
#include "HostRequest.h"
#include "Pipeline.h"
#include "dizcommon/AlgoProcessData.h"

namespace sim {
namespace {

constexpr const char* kBokehObjectKey = "bokeh_global_object";

json_object* bokehObjectText(android::AlgoProcessData* request) {
    // A request without a holder and a holder without the key both give null, which the report
    // shows as JSON null.
    if (request == nullptr || request->pParamsHolder == nullptr || !request->pParamsHolder->hasValue(kBokehObjectKey))
        return nullptr;
    return json_object_new_string(request->pParamsHolder->getValue(kBokehObjectKey).c_str());
}

// Every step's status, stage after stage.
json_object* stepStatuses(json_object* pipeline) {
    json_object* out = json_object_new_array();
    json_object* stages = nullptr;
    // Without a report or its stages the result is an empty array, not null.
    if (pipeline == nullptr || !json_object_object_get_ex(pipeline, "stages", &stages)) return out;
    for (size_t i = 0; i < json_object_array_length(stages); ++i) {
        json_object* steps = nullptr;
        if (!json_object_object_get_ex(json_object_array_get_idx(stages, i), "steps", &steps)) continue;
        for (size_t k = 0; k < json_object_array_length(steps); ++k) {
            json_object* status = nullptr;
            json_object_object_get_ex(json_object_array_get_idx(steps, k), "status", &status);
            // The array takes over one reference, so the borrowed status needs json_object_get to
            // outlive the pipeline report. A step without a status adds null, which keeps the
            // entries in line with the steps.
            json_object_array_add(out, status != nullptr ? json_object_get(status) : nullptr);
        }
    }
    return out;
}

json_object* runOne(const Library& lib, const Scenario& s, const PriorCaptureSpec& spec,
                    const std::vector<Frame>& frames, std::vector<std::string>* lines) {
    Scenario c = s;
    c.priorCaptures.clear();
    if (spec.hasStages) c.stages = spec.stages;
    json_object* given = json_object_new_object();
    for (const auto& [key, value] : spec.params) {
        bool replaced = false;
        // An override changes the value in place, so the parameter keeps its position; a new key
        // goes to the end. With a=1, b=2 given and a=3, c=4 in the capture, the result is a=3,
        // b=2, c=4.
        for (auto& kv : c.params)
            if (kv.first == key) {
                kv.second = value;
                replaced = true;
            }
        if (!replaced) c.params.emplace_back(key, value);
        json_object_object_add(given, key.c_str(), json_object_new_string(value.c_str()));
    }
    json_object* o = json_object_new_object();
    json_object_object_add(o, "params", given);
    // The host record outlives the request that points at it.
    BokehParallelHost parallel;
    HostRequest request;
    try {
        request.build(c, frames);
        applyBokehRequest(c, request.record());
        parallel.prepare(c, request.record());
    } catch (const ScenarioError& e) {
        // A request that cannot be built ends this capture alone: its object holds "params" and
        // "error", and the next capture still runs.
        json_object_object_add(o, "error", json_object_new_string(e.what()));
        return o;
    }
    const PipelineOutcome pipe = runPipeline(lib, c, request.record());
    json_object* status = nullptr;
    if (pipe.report != nullptr && json_object_object_get_ex(pipe.report, "status", &status))
        json_object_object_add(o, "status", json_object_get(status));
    json_object_object_add(o, "steps", stepStatuses(pipe.report));
    json_object_object_add(o, "bokeh_object", bokehObjectText(request.record()));
    if (!pipe.runnable) json_object_object_add(o, "error", json_object_new_string(pipe.error.c_str()));
    for (const std::string& line : pipe.lines) lines->push_back("prior capture: " + line);
    // The status and the step statuses taken above hold references of their own, so the report can
    // be released here.
    json_object_put(pipe.report);
    return o;
}

}  // namespace

json_object* runPriorCaptures(const Library& lib, const Scenario& s, const std::vector<Frame>& frames,
                              std::vector<std::string>* lines) {
    if (s.priorCaptures.empty()) return nullptr;
    json_object* captures = json_object_new_array();
    for (const PriorCaptureSpec& spec : s.priorCaptures) json_object_array_add(captures, runOne(lib, s, spec, frames, lines));
    json_object* o = json_object_new_object();
    json_object_object_add(o, "captures", captures);
    return o;
}

void finishPriorCaptures(json_object* report, android::AlgoProcessData* request) {
    // The scenario without earlier captures has a null report, and then there is nothing to add
    // to.
    if (report != nullptr) json_object_object_add(report, "bokeh_object", bokehObjectText(request));
}

}  // namespace sim
