// The gallery-edit step: one gallery-edit record driven as the gallery host drives it, over a
// parameter holder that names frame 0's buffer and an output buffer of the host's.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct json_object;
struct IPUAlgoWrapper;

namespace android {
struct AlgoProcessData;
}

namespace sim {

class Library;

struct GallerySpec {
    bool present = false;
    int algo = 0;                    // the gallery-edit record's algorithm type
    std::vector<std::string> calls;  // "register", "process", "unregister" (default: those, in order)
    bool nv21Output = false;         // the output buffer NV21 (default NV12)
    std::vector<std::pair<std::string, std::string>> params;  // further holder keys
    bool depthMap = false;           // a depth map of frame 0's size for the holder
    int nearRect[4] = {};            // left, top, width, height of its near part
    int nearValue = 200, farValue = 20;
};

// The last gallery-edit record of algorithm type algo in the library's list, copied to *out;
// false without the export or the record.
bool findGalleryRecord(const Library& lib, int algo, IPUAlgoWrapper* out);

// The scenario's "gallery" object: {"algo": number or name, "calls": [...], "output_format":
// "NV21" | "NV12", "params": {...}, "depth_map": {"near": [l, t, w, h], "near_value", "far_value"}}.
// Throws ScenarioError naming the field.
void parseGalleryStep(json_object* value, GallerySpec* spec);

// Runs the calls and writes the output buffer as "gallery_00.<ext>" into outDir; the report's
// "gallery" entry, or null without the section.
json_object* runGalleryStep(const Library& lib, const GallerySpec& spec, android::AlgoProcessData* request,
                            const std::string& outDir, std::vector<std::string>* lines);

}  // namespace sim
