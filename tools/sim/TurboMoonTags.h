// The scenario's "turbo_moon" section: every tag a turbo moon capture reads, on every frame, each
// with a default the section's fields replace (sensor, size, exposure and gains, black level,
// colour, gamma tables, shading map, face record, crop and shift).
#pragma once

#include <json-c/json.h>

namespace sim {

struct Scenario;

// Reads the section, if any: its tags become entries of s->metadata (after the common ones, so
// a scenario's own entry of the same tag comes first). Throws ScenarioError naming the field.
void parseTurboMoonSection(json_object* root, Scenario* s);

}  // namespace sim
