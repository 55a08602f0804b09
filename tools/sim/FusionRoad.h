// The scenario's "fusion" section: the three-camera zoom scene drawn into the frames (fields of
// view from the tuning record "com.tavro.diz.params.fusion" the library reads), and builders of
// the metadata the zoom fusion and rectify paths read: the optical-zoom record, the optical-zoom
// parameter block, the sensor mask, the calibration tags, crop, active array, zoom ratio and lens
// facing, each frame's physical metadata (AF state, focus distance); the sensor-name list; the
// request's camera id and frame roles.
#pragma once

#include <json-c/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Frames.h"
#include "FusionSpec.h"

namespace android {
struct AlgoProcessData;
}

namespace sim {

struct Scenario;

// Reads the section; its blocks join the frames', every frame's and the static metadata.
// Throws ScenarioError naming the field.
void parseFusionSection(json_object* root, Scenario* s);
// Draws the scene frames over the generated ones (after the JSON parameters are loaded: the
// cameras' fields of view come from the host's store). Throws ScenarioError.
void drawFusionScene(Scenario* s, std::vector<Frame>* frames);
// The section's sensor-name list into the host's JSON store (after the JSON parameters are
// loaded).
void applyFusionJson(const FusionSpec& spec);
// The section's camera id and roles into the request.
void applyFusionRequest(const FusionSpec& spec, android::AlgoProcessData* r);
// The report's "fusion" object (null without the section); the clean pictures are written as
// fusion_clean_NN.<ext>.
json_object* fusionReport(const Scenario& s, const std::string& outDir);

}  // namespace sim
