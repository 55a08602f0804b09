// Heap allocations of one steady decision-tree preview frame on configurations of 10, 100 and
// 500 nodes, against the copies the host's records force: each holder key longer than
// std::string's inline buffer (the holder takes keys by value), and each result parameter whose key
// or value is longer. Any other allocation, or a line logged at error level, fails the run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AllocFault.h"
#include "TreeFrameRig.h"
#include "preview_rig.h"

int main() {
    constexpr int kWarm = 64, kFrames = 200;
    char dir[] = "/tmp/quorvel-tree-alloc-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    int status = 0;
    for (int nodes : {10, 100, 500}) {
        TreeFrameRig f(dir, nodes);
        const ErrorLineCount errors;
        for (int i = 0; i < kWarm; ++i) f.run();
        f.resetCounts();
        const long before = allocfault::count();
        for (int i = 0; i < kFrames; ++i) f.run();
        const long total = allocfault::count() - before;
        std::printf("%3d nodes: %6.2f allocations per frame (holder keys: %.2f, result parameters: %.2f)\n", nodes,
                    double(total) / kFrames, double(f.holder.copies) / kFrames, double(f.resultCopies) / kFrames);
        if (total != f.forcedCopies()) status = 1;
        if (errors.count() != 0) {
            std::printf("FAILED: %d nodes: frames logged %ld lines at error level\n", nodes, errors.count());
            status = 1;
        }
    }
    std::remove((std::string(dir) + "/tree_10.json").c_str());
    std::remove((std::string(dir) + "/tree_100.json").c_str());
    std::remove((std::string(dir) + "/tree_500.json").c_str());
    std::remove(dir);
    if (status != 0) std::printf("FAILED: a frame allocates beyond the key copies of the host's records\n");
    return status;
}
