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

struct WrapperSpec {
    bool present = false;
    int algo = 0;                    // the record's algorithm type
    std::vector<std::string> calls;  // "register", "process", "get_info", "unregister" (default), and
                                     // "check_switch_model", "context_init", "cancel", "context_uninit",
                                     // "ref_register", "ref_process", "ref_unregister"
    std::vector<std::string> journals;  // stand-ins whose journals the report carries
    // Request parameters set just before every "process" call (what the host changed since
    // the register).
    std::vector<std::pair<std::string, std::string>> processParams;
    std::string deviceRoot;             // where those journals are (set by the runner)
};

// The last record of the library's wrapper table for algorithm type algo, copied to *out; false
// without the export or the record.
bool findWrapperRecord(const Library& lib, int algo, AlgoWrapper* out);

// The scenario's "wrapper" object: {"algo": number or name, "calls": [...]} (calls default to all
// four, in that order). Throws ScenarioError naming the field.
void parseWrapperStep(json_object* value, WrapperSpec* spec);
// The journals of the stand-ins the spec names, read from its device root now.
json_object* wrapperJournals(const WrapperSpec& spec);
// Runs the calls on the request; the report's "wrapper" object (null without the section). One
// line per call goes to *lines.
json_object* runWrapperStep(const Library& lib, const WrapperSpec& spec, android::AlgoProcessData* request,
                            std::vector<std::string>* lines);

}  // namespace sim
