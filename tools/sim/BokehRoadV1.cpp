/*
 * Tells the bokeh generation of a device root by loading each library and looking for one exported
 * symbol. Nothing is cached: the check before the capture and the later report each open the files
 * anew.
 */
#include "BokehRoadV1.h"

#include <dlfcn.h>
#include <json-c/json.h>
#include <sys/stat.h>

#include "Scenario.h"

namespace sim {

namespace {

constexpr const char* kRearFile = "libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kFrontFile = "libarcsoft_dualcam_bokeh_frt_api.so";
constexpr const char* kDepthSizeSymbol = "bokehSetDepthMapSize";

}  // namespace

int bokehLibraryGeneration(const std::string& root, const char* file) {
    const std::string path = root + "/odm/lib64/" + file;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    void* h = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (h == nullptr) return -1;
    // Only the symbol's presence counts; it is never called. The answer must be taken before the
    // handle is closed.
    const int generation = ::dlsym(h, kDepthSizeSymbol) != nullptr ? 0 : 1;
    ::dlclose(h);
    return generation;
}

void checkBokehDeviceRoot(const Scenario& s) {
    if (!s.bokeh.enabled) return;
    for (const char* file : {kRearFile, kFrontFile}) {
        const int found = bokehLibraryGeneration(s.deviceRoot, file);
        // A result of -1 passes, so a device root may lack either library. With generation 0
        // requested, a library without the symbol yields 1 and throws.
        if (found >= 0 && found != s.bokeh.generation)
            throw ScenarioError("bokeh.generation: " + std::to_string(s.bokeh.generation) + ", but " + file +
                                " of the device root is generation " + std::to_string(found) +
                                (found == 0 ? " (it offers " : " (it lacks ") + kDepthSizeSymbol + ")");
    }
}

json_object* bokehLibrariesReport(const std::string& root) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "rear", json_object_new_int(bokehLibraryGeneration(root, kRearFile)));
    json_object_object_add(o, "front", json_object_new_int(bokehLibraryGeneration(root, kFrontFile)));
    return o;
}

}  // namespace sim
