// The gallery-edit step: one gallery-edit record driven as the gallery host drives it, over a
// parameter holder that names frame 0's buffer and an output buffer of the host's.
#pragma once

#include <array>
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
    // Application bitmaps of one RGBA colour, their ids under holder keys: width, height, r, g, b, a.
    std::vector<std::pair<std::string, std::array<int, 6>>> bitmaps;
    int gainMap[2] = {};             // a gain map of 4-byte pixels for the holder (0: none)
};

// The last gallery-edit record of algorithm type algo in the library's list, copied to *out;
// false without the export or the record.
bool findGalleryRecord(const Library& lib, int algo, IPUAlgoWrapper* out);

// The scenario's "gallery" object: {"algo": number or name, "calls": [...], "output_format":
// "NV21" | "NV12", "params": {...}, "depth_map": {"near": [l, t, w, h], "near_value", "far_value"},
// "bitmaps": {"<holder key>": [w, h, r, g, b, a]}, "gain_map": [w, h]}.
// Throws ScenarioError naming the field.
void parseGalleryStep(json_object* value, GallerySpec* spec);

// Runs the calls and writes the output buffer the holder names afterwards (a canvas that replaced
// the host's) as "gallery_00.<ext>" into outDir; the report's "gallery" entry, with the holder's
// output keys and the handed-back gain map's size, or null without the section.
json_object* runGalleryStep(const Library& lib, const GallerySpec& spec, android::AlgoProcessData* request,
                            const std::string& outDir, std::vector<std::string>* lines);

}  // namespace sim
