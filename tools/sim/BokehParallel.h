// The parallel dual-camera bokeh's host side (the "bokeh" section's "parallel"): the request's
// parallel-mode key and real-time bokeh state, the rear-depth hand-off record the host gives such
// a capture, and the report of what the capture left in it (the depth map as a file beside the
// report) with the calls the rear stand-in library received, in order. The units run as steps of
// sub-algorithm 1005 in `stages`.
#pragma once

#include <json-c/json.h>

#include <cstdint>
#include <memory>
#include <string>

namespace android {
struct AlgoProcessData;
namespace paral {
struct BokehRearDepthInfo;
}
}

namespace sim {

struct Scenario;

struct BokehParallelSpec {
    bool enabled = false;
    int32_t rtOutputMsg = 1;  // the request's real-time bokeh state
    bool rearDepth = true;    // the host gives the rear-depth record
};

// Reads "bokeh.parallel": true, false or an object {"rt_output_msg", "rear_depth"}. Throws
// ScenarioError naming the field.
void parseBokehParallel(json_object* v, const std::string& where, BokehParallelSpec* out);

class BokehParallelHost {
public:
    BokehParallelHost();
    ~BokehParallelHost();
    BokehParallelHost(const BokehParallelHost&) = delete;
    BokehParallelHost& operator=(const BokehParallelHost&) = delete;

    // Nothing outside parallel mode.
    void prepare(const Scenario& s, android::AlgoProcessData* request);
    // The "parallel" object of the section's report (null outside parallel mode); the depth map
    // goes to outDir/rear_depth.y8.
    json_object* report(const Scenario& s, const std::string& outDir) const;

private:
    std::unique_ptr<android::paral::BokehRearDepthInfo> record_;
};

}  // namespace sim
