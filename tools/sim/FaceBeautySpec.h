// The "face_beauty" section of a scenario: the face-beauty glue exports to call on the request.
#pragma once

#include <json-c/json.h>

#include <string>
#include <vector>

namespace android {
struct AlgoProcessData;
}

namespace sim {

struct Scenario;
class Library;

struct FaceBeautySpec {
    bool enabled = false;
    std::vector<std::string> steps;  // from faceBeautySteps(), in order
    int infoWidth = 4000;            // the get-info request's size
    int infoHeight = 3000;
};

// The steps the simulator knows: the glue's register, get-info, unregister and process, and
// hasRegistered.
const std::vector<std::string>& faceBeautySteps();

// Reads the section (absent: disabled). Throws ScenarioError.
void parseFaceBeautySection(json_object* root, Scenario* s);

// Runs the steps on the request, one line each to *lines; the report's "face_beauty" object
// (steps with their results, the native allocations the library still holds), or null without
// the section.
json_object* runFaceBeautySteps(const FaceBeautySpec& spec, const Library& lib, android::AlgoProcessData* request,
                                std::vector<std::string>* lines);

}  // namespace sim
