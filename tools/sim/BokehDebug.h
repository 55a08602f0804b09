// The bokeh section's debug side: the debug switches as named fields (each becomes its system
// property), a dump folder staged before the capture (the files a replay mode reads), a
// scripted host clock (which fixes the dump id and the stamps in dump names), and the report of
// the "bokehdump/" folder after the capture with the output frame's checksum.
#pragma once

#include <json-c/json.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace android {
struct AlgoProcessData;
}

namespace sim {

struct Scenario;

struct BokehDebugSpec {
    bool present = false;                                    // any of "debug", "dump_folder", "clock"
    std::string folder;                                      // "dump_folder" as a folder: every file in it
    std::vector<std::pair<std::string, std::string>> files;  // "dump_folder" as a list: (source, name)
    bool clock = false;
    int64_t clockStartMs = 0;
    int64_t clockStepMs = 0;
};

// Reads "debug", "dump_folder" and "clock" of the section; the switches join s->properties.
void parseBokehDebug(json_object* section, const std::string& where, const std::string& baseDir, Scenario* s);
// Copies the dump folder's files into the device root's "bokehdump/" and installs the clock.
// Throws ScenarioError for a file that cannot be read or written.
void stageBokehDebug(const Scenario& s);
// "dumps" (name, bytes, fnv1a of each file in name order) and "output_fnv1a" (frame 0's luma
// and chroma rows after the capture) into the report's bokeh object.
void addBokehDebugReport(const Scenario& s, android::AlgoProcessData* request, json_object* bokeh);

}  // namespace sim
