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

// A plane of one value handed with the request (mask or depth map).
struct FaceBeautyPlaneSpec {
    bool set = false;
    int width = 0;
    int height = 0;
    int size = 0;    // bytes of the buffer (rear depth; else width x height)
    int value = 0;
    bool enable = true;  // the mask's flag byte
};

struct FaceBeautySpec {
    bool enabled = false;
    std::vector<std::string> steps;  // from faceBeautySteps(), in order
    int infoWidth = 4000;            // the get-info request's size
    int infoHeight = 3000;
    // Request fields face beauty reads, set before the first step.
    std::vector<int> cameraIds;      // camera id of the n-th process step (the last one repeats)
    bool singlePortraitDone = false; // single portrait already ran face beauty
    int stage = 0;                   // the face-beauty stage word
    FaceBeautyPlaneSpec dofMask, frontDepth, rearDepth;
    bool meshRecord = false;         // the portrait pipeline's mesh record, enabled
    std::vector<std::pair<std::string, int>> switches;  // "FbParams:" of fbparam.txt, in order
    bool appendSwitches = false;     // face_info wrote fbparam.txt first
};

// The steps the simulator knows: the glue's register, get-info, unregister and process, and
// hasRegistered.
const std::vector<std::string>& faceBeautySteps();

// Reads the section (absent: disabled). Throws ScenarioError.
void parseFaceBeautySection(json_object* root, Scenario* s);

// Runs the steps on the request, one line each to *lines; the report's "face_beauty" object
// (steps with their results, the native allocations the library still holds, what the process
// steps changed in the image and the depth maps, the mesh and output records, the in-house beauty
// library's journal lines of the run), or null without the section. The image after
// the steps goes to outDir/face_beauty_out.yuv.
json_object* runFaceBeautySteps(const FaceBeautySpec& spec, const Library& lib, android::AlgoProcessData* request,
                                std::vector<std::string>* lines, const std::string& outDir = "");

}  // namespace sim
