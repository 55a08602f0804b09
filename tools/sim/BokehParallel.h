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
// 64-bit FNV-1a of the bytes as 16 hex digits.
std::string bokehFnv1a(const uint8_t* p, size_t n);

void parseBokehParallel(json_object* v, const std::string& where, BokehParallelSpec* out);
// Reads the section's sensor packets into every frame's metadata: "gyro" {"sof", "samples":
// [[time, x, y, z], ...]} (at most 120), "ois" {"samples": [[time, hall x, hall y], ...]} (at most
// 100; Hall words -32768..65535, sent as their low 16 bits) and "af_dac" [main, wide, tele].
// Throws ScenarioError naming the field.
void parseBokehPackets(json_object* section, const std::string& where, Scenario* s);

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
