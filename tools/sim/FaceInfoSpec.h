// Face-information parts of a scenario: the "faces" frame pattern and the "face_info" section
// (requests, face block, group records, request fields, byte tags from files, steps).
#pragma once

#include <json-c/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct Scenario;

struct FaceBox {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
};

// Pattern "faces": a grey frame (luma 90, neutral chroma) with face markers (luma 201),
// occluders (luma 40) and bodies (luma 120) painted at the given boxes, in that order, clipped to
// the frame. P010 frames hold the values in the low 10 bits, as the face-information path reads
// them. The frame's "ev" has no effect on this pattern.
struct FacePatternSpec {
    std::vector<FaceBox> faces;
    std::vector<FaceBox> occluders;
    std::vector<FaceBox> bodies;
};

// A vendor tag whose bytes come from a file (at most kMaxByteTagBytes), added to every frame's
// metadata as a byte entry.
struct ByteTagSpec {
    std::string tag;
    std::string path;
    size_t bytes = 0;
};
constexpr size_t kMaxByteTagBytes = 1u << 20;

// A file put into the device root's "/data/fbdump/" under a name of its own (simulation input).
struct SimulationInputSpec {
    std::string file;
    std::string name;
};

struct FaceInfoSpec {
    bool enabled = false;
    int requests = 1;                 // requests built from the frames, 1..kMaxFaceRequests
    bool concurrent = false;          // "faceInfoProcess" runs on every request at once
    std::vector<std::string> steps;   // glue exports, in order
    std::string blockFile;            // preset face block (its byte size), "" for a zeroed one
    bool groupRecords = true;         // the request carries the host's group-photo records
    bool singlePortraitDone = false;  // the single-portrait face-information flag
    bool threadManagerLock = false;   // the request's thread-manager lock
    std::vector<ByteTagSpec> byteTags;
    std::vector<SimulationInputSpec> simulationInputs;
    std::vector<std::pair<std::string, int>> switches;  // "FaceInfoParams:" of fbparam.txt, in order
};

// Writes the section's debug files into the device root: fbparam.txt with its "FaceInfoParams:"
// switches (when it has any) and the simulation inputs. Throws ScenarioError.
void writeFaceDebugFiles(const FaceInfoSpec& spec, const std::string& deviceRoot);
constexpr int kMaxFaceRequests = 4;

// The face-information steps the simulator knows, in their usual order.
const std::vector<std::string>& faceInfoSteps();

// Reads "faces", "occluders" and "bodies" of a generate object (where names it); pattern is the
// frame's pattern and format its format, as read.
void parseFacePattern(json_object* generate, const std::string& where, const std::string& pattern, bool yuv,
                      FacePatternSpec* out);
// Reads the scenario's "face_info" section, if any, into s->faceInfo; its byte tags become byte
// entries of s->metadata.
void parseFaceInfoSection(json_object* root, const std::string& baseDir, Scenario* s);

}  // namespace sim
