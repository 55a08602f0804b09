// Captures run through the stage road before the scenario's own, each on a request of its own
// that is destroyed before the next starts, as a host's earlier shots: what a request gives back
// when it ends (pooled objects) is there for the next.
#pragma once

#include <string>
#include <vector>

#include "Frames.h"
#include "Library.h"
#include "Scenario.h"

struct json_object;
namespace android {
struct AlgoProcessData;
}

namespace sim {

// The report's "prior_captures" object without its "bokeh_object" (null without the section);
// the stage road's lines go to *lines.
json_object* runPriorCaptures(const Library& lib, const Scenario& s, const std::vector<Frame>& frames,
                              std::vector<std::string>* lines);

// Adds the scenario's own request's "bokeh_object" to the object runPriorCaptures made.
void finishPriorCaptures(json_object* report, android::AlgoProcessData* request);

}  // namespace sim
