// The node road of the simulator: preview nodes made with the library's createNode and driven
// as the host's preview pipeline drives them, over generated frames.
#pragma once

#include <string>
#include <vector>

#include "Frames.h"
#include "Library.h"
#include "Scenario.h"

struct json_object;

namespace sim {

// Keeps the scenario's "node_road" object for runNodeRoad (checked there).
void parseNodeRoad(json_object* root, Scenario& s);

// Runs the road; returns its report (null when the scenario has none) and one summary line
// per stream in *lines. Throws ScenarioError for a malformed road.
json_object* runNodeRoad(const Library& lib, const Scenario& s, const std::vector<Frame>& scenarioFrames,
                         const std::string& outDir, std::vector<std::string>* lines);

}  // namespace sim
