// The decision road: each capture's stages come from the library's capture decision through
// its pipeline builder (getPipelineInstance), and run on the host's pipeline runner with the
// trigger's job calls around them (addExecuteJob, getAllPipelineNodes, the step hooks,
// removeExecuteJob), one capture after another or overlapping.
#pragma once

#include <string>
#include <vector>

#include "Frames.h"
#include "Library.h"
#include "Scenario.h"

struct json_object;

namespace sim {

struct DecisionOutcome {
    json_object* report = nullptr;   // the report's "decision" object; null without the road
    bool ok = true;                  // false: the road could not run
    std::string error;
    std::vector<std::string> lines;  // stdout summary
};

// Reads the scenario's "decision" object into s (throws ScenarioError naming the field).
void parseDecisionRoad(json_object* value, Scenario* s);

// Runs the road; the result images go to outDir as result_NN.<nv21|nv12> and .jpg (NN the capture, from 00).
DecisionOutcome runDecisionRoad(const Library& lib, const Scenario& s, const std::vector<Frame>& frames,
                                const std::string& outDir);

}  // namespace sim
