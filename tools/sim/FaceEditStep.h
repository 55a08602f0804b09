// The gallery-edit face edit: the gallery host's calls of the face-edit row (algorithm type 15)
// over one parameter holder, with frame 0 as the gallery image (an NV21 host buffer named by
// address), an RGBA texture pair in the host's EGL context and the state after each call.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct json_object;

namespace android {
struct AlgoProcessData;
}

namespace sim {

class Library;
struct Frame;

struct FaceEditCall {
    enum class Kind { Register, Process, Unregister };
    enum class Context { Recorded, Other, None };  // what is current on the calling thread first
    Kind kind = Kind::Register;
    int type = -1;       // "algo_init_type" / "algo_process_type" stored first (-1: left as it is)
    Context context = Context::Recorded;
    int threads = 1;     // >1: that many calls at once, each on a thread of its own
    std::vector<std::pair<std::string, std::string>> params;    // holder keys stored first
    std::vector<std::string> remove;                            // holder keys removed first
    std::vector<std::pair<std::string, std::string>> controls;  // stand-in control files written first
    std::vector<std::pair<std::string, std::string>> properties;  // system properties set first
};

struct FaceEditSpec {
    bool present = false;
    bool pbuffer = true;          // the host's context has a pbuffer for draw and read (else surfaceless)
    int width = 0, height = 0;    // the textures (0: frame 0's size)
    std::string input;            // a PPM for the input texture ("": frame 0 as RGB)
    bool alphaPattern = false;    // the input texture's alpha a pattern (else opaque)
    int tolerance = 8;            // a pixel counts as changed when a channel moved by more
    int debugProperties = -1;     // the host's debug-property switch for the calls (-1: left as it is)
    std::vector<std::pair<std::string, std::string>> params;  // holder keys before the first call
    std::vector<FaceEditCall> calls;
    std::vector<std::string> journals;  // stand-ins whose journals the report carries
};

// The scenario's "face_edit" object: {"context": "pbuffer" | "surfaceless", "texture": {"width",
// "height", "input", "alpha": "opaque" | "pattern", "tolerance"}, "params": {...}, "journals": [...],
// "debug_properties": bool, "calls": [...]} where a call is "register" | "process" | "unregister"
// or {"call", "type", "context": "recorded" | "other" | "none", "threads", "params", "remove",
// "controls", "properties"}; calls
// default to register 1, process 2, unregister. Throws ScenarioError naming the field.
void parseFaceEditStep(json_object* value, const std::string& baseDir, FaceEditSpec* spec);
// True when a call writes stand-in control files (they need the scenario's own device root).
bool faceEditWritesControls(const FaceEditSpec& spec);

// Runs the calls; the report's "face_edit" entry (null without the section). Writes the textures
// as "face_edit_in.ppm" and "face_edit_out.ppm" into outDir.
json_object* runFaceEditStep(const Library& lib, const FaceEditSpec& spec, const std::vector<Frame>& frames,
                             android::AlgoProcessData* request, const std::string& deviceRoot,
                             const std::string& outDir, std::vector<std::string>* lines);

}  // namespace sim
