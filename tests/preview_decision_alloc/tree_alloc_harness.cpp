// Heap allocations of one steady decision-tree preview frame on configurations of 10, 100 and
// 500 nodes, and of each project decision's frame on the 100-node configuration asking for every
// variable the project registers, against the copies the host's records force: each holder key
// longer than std::string's inline buffer (the holder takes keys by value), and each result
// parameter whose key or value is longer. Any other allocation, or a line logged at error level
// (beside the sensor-mode lines a project logs there on every frame), fails the run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AllocFault.h"
#include "TreeFrameRig.h"
#include "preview_rig.h"

namespace {

constexpr int kWarm = 64, kFrames = 200;

// One configuration's frames; false when a frame allocates beyond the forced copies or logs at
// error level.
bool measure(const char* dir, int nodes, const char* project) {
    TreeFrameRig f(dir, nodes, project);
    const ErrorLineCount errors(kSensorModeLines);
    for (int i = 0; i < kWarm; ++i) f.run();
    f.resetCounts();
    const long before = allocfault::count();
    for (int i = 0; i < kFrames; ++i) f.run();
    const long total = allocfault::count() - before;
    std::printf("%-6s %3d nodes: %6.2f allocations per frame (holder keys: %.2f, result parameters: %.2f)\n", project,
                nodes, double(total) / kFrames, double(f.holder.copies) / kFrames, double(f.resultCopies) / kFrames);
    bool ok = total == f.forcedCopies();
    if (errors.count() != 0) {
        std::printf("FAILED: %s %d nodes: frames logged %ld lines at error level, the first: %s\n", project, nodes,
                    errors.count(), errors.first());
        ok = false;
    }
    return ok;
}

}  // namespace

int main() {
    char dir[] = "/tmp/quorvel-tree-alloc-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    int status = 0;
    for (int nodes : {10, 100, 500})
        if (!measure(dir, nodes, "Tree")) status = 1;
    for (const char* project : {"51203", "51327", "52813", "51406", "53041", "51425", "51609", "51516"})
        if (!measure(dir, 100, project)) status = 1;
    for (const char* name : {"tree_10", "tree_100", "tree_500", "tree_100_51203", "tree_100_51327", "tree_100_52813",
                             "tree_100_51406", "tree_100_53041", "tree_100_51425", "tree_100_51609", "tree_100_51516"})
        std::remove((std::string(dir) + "/" + name + ".json").c_str());
    std::remove(dir);
    if (status != 0) std::printf("FAILED: a frame allocates beyond the key copies of the host's records\n");
    return status;
}
