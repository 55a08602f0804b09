// A dual-camera bokeh scenario's wrapper step as the host runs it, optionally with a second
// capture of the other context (the section's "alongside") on a request and thread of its own at
// the same time; what the captures left: locks on their frames and tracked memory made during the
// run and still held once the alongside request is gone.
#pragma once

#include <json-c/json.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WrapperStep.h"

namespace android {
struct AlgoProcessData;
}

namespace sim {

struct Scenario;
struct Frame;
struct MetaEntry;
class Library;

// The second capture: its request differs from the scenario's in these fields only.
struct BokehAlongsideSpec {
    int captureMode = 0;
    std::vector<std::pair<std::string, std::string>> params;  // replace or add to the scenario's
    WrapperSpec wrapper;                                       // its wrapper record and calls
    bool focusRoiGiven = false;                                // "focus_roi" given (else the scenario's)
    std::vector<int32_t> focusRoi;                             // empty: no focus tag
    bool previewStateGiven = false;
    int32_t previewState = 1;
    std::vector<int32_t> roles;                                // empty: the scenario's
};

// Reads "bokeh.alongside" (throws ScenarioError naming the field).
std::shared_ptr<BokehAlongsideSpec> parseBokehAlongside(json_object* v, const std::string& where);

class BokehRun {
public:
    // Runs the scenario's wrapper step on the request, and the alongside capture (when there is
    // one) at the same time; the report's "wrapper" object. One line per call goes to *lines.
    json_object* wrapperStep(const Library& lib, const Scenario& s, const std::vector<Frame>& frames,
                             android::AlgoProcessData* request, std::vector<std::string>* lines);
    // Adds to the section's report object: "locks_held", "memory_held" and "alongside".
    void addToReport(json_object* bokeh);

private:
    bool ran_ = false;
    int locks_ = 0;
    json_object* memory_ = nullptr;
    json_object* alongside_ = nullptr;
};

}  // namespace sim
