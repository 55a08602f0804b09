// The request's output geometry in scenarios and reports: an EXIF block, the crop rectangle,
// and the parameter values later stages read.
#pragma once

#include <json-c/json.h>

#include <map>
#include <string>

#include "Scenario.h"

namespace android {
struct AlgoProcessData;
}

namespace sim {

// "exif_metadata" (boolean) and "crop_rect" ([left, top, right, bottom]); ScenarioError on
// a bad value.
void parseOutputGeometry(json_object* root, Scenario& s);
// After the frames are in the request: the EXIF block (a copy of frame 0's metadata, freed with
// the request) and the crop rectangle.
void applyOutputGeometry(const Scenario& s, android::AlgoProcessData* r);
// Every parameter of the request's holder (none without one).
std::map<std::string, std::string> paramValueMap(const android::AlgoProcessData* r);
// Adds "cropRect", "srcCropRect" and "paramValues" (every key of the holder) to a request report.
void describeOutputGeometry(const android::AlgoProcessData* r, json_object* report);

}  // namespace sim

namespace sim {
// Writes the first input slot's image as it stands after the run ("result_00.<ext>" and a JPEG
// to look at) into outDir; returns its report entry, or null (with *error) on failure.
json_object* writeFirstSlotResult(const android::AlgoProcessData* r, const std::string& outDir, std::string* error);
// Writes a host buffer's image as "<base>.<ext>" and "<base>.jpg" into outDir; its report entry,
// or null (with *error).
json_object* writeHostBufferImage(void* buffer, const std::string& base, const std::string& outDir, std::string* error);
}  // namespace sim
