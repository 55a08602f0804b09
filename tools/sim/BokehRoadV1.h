// The bokeh generation of a device root: the glue takes generation 1 when the rear (front)
// library offers no bokehSetDepthMapSize. A scenario's "generation" names the one its device root
// must hold, checked before the capture.
#pragma once

#include <string>

struct json_object;

namespace sim {

struct Scenario;

// 0 or 1 by the library file under root's /odm/lib64; -1 when it is absent or cannot be opened.
int bokehLibraryGeneration(const std::string& root, const char* file);
// Throws ScenarioError when a bokeh library the device root holds is of another generation than
// the section's. Nothing without the section.
void checkBokehDeviceRoot(const Scenario& s);
// {"rear": g, "front": g} of the device root.
json_object* bokehLibrariesReport(const std::string& root);

}  // namespace sim
