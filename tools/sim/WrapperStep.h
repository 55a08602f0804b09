// The wrapper step: one record of the library's algorithm-wrapper table driven as the host drives
// it (register, process, get-info, unregister) on the scenario's request, with slot 0's buffer
// before and after and the request's crop rectangle.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct json_object;
struct AlgoWrapper;
namespace android {
struct AlgoProcessData;
}

namespace sim {

class Library;

// What one call changes just before it runs: request parameters (set after the spec's
// processParams), the n-th hardware-buffer allocation failing (0: none), as a host out of
// graphic memory (cleared after the call), metadata entries stored in every frame's block (as
// the scenario's entries, in JSON text; "" for none) and stand-in control files rewritten
// (library name -> control object text).
struct WrapperCallSetup {
    std::vector<std::pair<std::string, std::string>> params;
    int failHardwareAllocation = 0;
    std::string metadata;
    std::string metadataWhere;
    std::vector<std::pair<std::string, std::string>> controls;
};

struct WrapperSpec {
    bool present = false;
    int algo = 0;                    // the record's algorithm type
    std::vector<std::string> calls;  // "register", "process", "get_info", "unregister" (default), and
                                     // "check_switch_model", "context_init", "cancel", "context_uninit",
                                     // "release_resource", "ref_register", "ref_pre_process", "ref_process",
                                     // "ref_process_alt", "ref_unregister"
    std::vector<WrapperCallSetup> setups;  // one per call (empty for a call given by name)
    std::vector<std::string> journals;  // stand-ins whose journals the report carries
    // Request parameters set just before every "process" call (what the host changed since
    // the register).
    std::vector<std::pair<std::string, std::string>> processParams;
    int debugProperties = -1;           // the host's debug-property switch for the calls (-1: left as it is)
    // Process types of a parallel step: each "process" call then runs once per type, all at once,
    // each on a thread of its own that sets "process_type<thread id>" to its type first.
    std::vector<int> processTypes;
    // Frames the host delivered early: a copy of request slot `frame`'s buffer for slot `slot`.
    struct PreSent {
        int frame = 0;
        int slot = 0;
    };
    std::vector<PreSent> preSent;
    // Request parameters the report reads back after the calls (what a step left for later stages).
    std::vector<std::string> readParams;
    // AI cut's subject bitmap (RGBA, every pixel opaque grey) that the host hands over by address in
    // "aicutparambmpobj"; 0 x 0: none.
    int aiCutBitmap[2] = {0, 0};
    std::string deviceRoot;             // where those journals are (set by the runner)
};

// The last record of the library's wrapper table for algorithm type algo, copied to *out; false
// without the export or the record.
bool findWrapperRecord(const Library& lib, int algo, AlgoWrapper* out);

// The scenario's "wrapper" object: {"algo": number or name, "calls": [...], "journals": [...],
// "process_params": {...}, "debug_properties": bool, "process_types": [...], "read_params": [...],
// "pre_sent": [{"frame", "slot"}], "ai_cut_bitmap": [width, height]}
// (calls default to all four, in that order; a call is its name or {"call", "params",
// "fail_hardware_allocation", "metadata", "controls"}). The report carries the host's Bayer-to-YUV journal of the calls
// ("b2y_journal") when it has lines.
// Throws ScenarioError naming the field.
void parseWrapperStep(json_object* value, WrapperSpec* spec);
// The journals of the stand-ins the spec names, read from its device root now.
json_object* wrapperJournals(const WrapperSpec& spec);
// {library name: [journal lines]} of the named stand-ins under deviceRoot, read now.
json_object* readJournals(const std::vector<std::string>& names, const std::string& deviceRoot);
// A "controls" object (library name -> control object) into *out as (name, control text).
void parseControls(json_object* controls, const std::string& where, std::vector<std::pair<std::string, std::string>>* out);
// Writes each control text as "<deviceRoot>/standin/<name>.json"; throws ScenarioError (where.name).
void writeControls(const std::vector<std::pair<std::string, std::string>>& controls, const std::string& deviceRoot,
                   const std::string& where);
// Runs the calls on the request; the report's "wrapper" object (null without the section). One
// line per call goes to *lines.
json_object* runWrapperStep(const Library& lib, const WrapperSpec& spec, android::AlgoProcessData* request,
                            std::vector<std::string>* lines);

}  // namespace sim
