// The capture pipeline road: stage records or the automatic constructor, run on
// the host's pipeline runner with the library's step functions and trigger.
#pragma once

#include <string>
#include <vector>

#include "Library.h"
#include "Scenario.h"

struct json_object;
namespace android {
struct AlgoProcessData;
}

namespace sim {

struct PipelineOutcome {
    json_object* report = nullptr;   // the report's "pipeline" object; null without a road
    bool runnable = true;            // false: the set could not run (cycle, dangling name, no stage)
    std::string error;               // why not
    std::vector<std::string> lines;  // stdout summary
};

// Runs the scenario's road ("stages" or "auto_pipeline") on the request.
PipelineOutcome runPipeline(const Library& lib, const Scenario& s, android::AlgoProcessData* request);

}  // namespace sim
