// The face_info section's debug files in the device root: the "FaceInfoParams:" switches of
// fbparam.txt and the simulation inputs of "/data/fbdump/".
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "FaceInfoSpec.h"
#include "Scenario.h"

namespace sim {

namespace {

void makeFolders(const std::string& path) {
    // Starting at 1 keeps a leading slash from yielding an empty name: "/a/b" makes "/a", then
    // "/a/b". The result of mkdir is ignored because a folder that already exists is normal; a
    // real failure shows when the file inside is opened.
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0771);
}

}  // namespace

// Writes each part only when the spec has entries for it, so an unused part leaves the device root
// untouched. An existing file of the same name is replaced.
void writeFaceDebugFiles(const FaceInfoSpec& spec, const std::string& deviceRoot) {
    if (!spec.switches.empty()) {
        makeFolders(deviceRoot + "/odm/etc/camera/config");
        std::ofstream out(deviceRoot + "/odm/etc/camera/config/fbparam.txt");
        out << "FaceInfoParams:\n";
        // Each pair takes two lines, in the order of the spec.
        for (const auto& s : spec.switches) out << s.first << "\n" << s.second << "\n";
        if (!out) throw ScenarioError("face_info.switches: fbparam.txt cannot be written");
    }
    if (spec.simulationInputs.empty()) return;
    makeFolders(deviceRoot + "/data/fbdump");
    for (const SimulationInputSpec& in : spec.simulationInputs) {
        std::ifstream src(in.file, std::ios::binary);
        if (!src) throw ScenarioError("face_info.simulation_inputs: \"" + in.file + "\" cannot be read");
        std::ofstream dst(deviceRoot + "/data/fbdump/" + in.name, std::ios::binary);
        dst << src.rdbuf();
        if (!dst) throw ScenarioError("face_info.simulation_inputs: \"" + in.name + "\" cannot be written");
    }
}

}  // namespace sim
