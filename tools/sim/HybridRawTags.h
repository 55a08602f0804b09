// The scenario's "hybrid_raw" section: the tag blocks a hybrid raw capture reads, placed on the
// frames' metadata (one frame's or every frame's), the static metadata and the request's scene
// results.
#pragma once

#include <json-c/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace android {
struct AlgoProcessData;
}

namespace sim {

struct Scenario;

// A cancel the host sends from a thread of its own while the road runs: the wrapper record's
// cancel entry on a request whose "algo_cancel_status" is status, after_ms after the road starts.
struct HybridRawCancel {
    int afterMs = 0;
    bool status = true;
};

struct HybridRawSpec {
    bool present = false;
    std::vector<HybridRawCancel> cancels;  // in time order
    bool hasScene = false;
    int32_t sceneIcon = 0;
    int32_t outScene = 0;  // the AI scene chosen for output
    int32_t hdrScope = 0;
    std::vector<std::pair<int32_t, float>> classes;  // at most two: scene class, precision
};

// Limits of the section's tables.
constexpr size_t kMaxShiftPairs = 64;
constexpr size_t kMaxLscPoints = 4096;  // past the library's 1,024, to reach its bound
constexpr size_t kMaxCancels = 8;
constexpr int kMaxCancelDelayMs = 60000;

// A "face_roi" block ({"tag", "faces", "orientation", "fd_size"}) as its metadata entry. Throws
// ScenarioError naming the field.
struct MetaEntry;
MetaEntry faceRoiEntry(json_object* v, const std::string& where);

// Reads the section, if any: its blocks become metadata entries of s->frames[i].metadata,
// s->metadata (every frame) and s->staticMetadata. Throws ScenarioError naming the field.
void parseHybridRawSection(json_object* root, Scenario* s);
// The tags the library writes back into a frame's metadata (output shift, reference index, the
// face lists of the second version's write-back on platform 2), registered with the host before the
// request's tag map is made.
void registerHybridRawWriteBackTags(const HybridRawSpec& spec);
// The section's scene results into the request.
void applyHybridRawScene(const HybridRawSpec& spec, android::AlgoProcessData* r);

}  // namespace sim
