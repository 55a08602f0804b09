// Heap allocations of one steady preview frame per scene, against the holder keys the frame
// passes by value (previewRigKeyAllocations). Any other allocation, or a line logged at error
// level, fails the run.
#include <cstdio>
#include <string>

#include "AllocFault.h"
#include "preview_rig.h"

int main() {
    constexpr int kWarm = 64, kFrames = 200;
    int status = 0;
    std::printf("std::string holds %zu characters inline\n", std::string().capacity());
    for (int i = 0; i < kPreviewRigSceneCount; ++i) {
        const PreviewRigScene& scene = kPreviewRigScenes[i];
        PreviewRig rig(scene, QUORVEL_PREVIEW_TUNING);
        const ErrorLineCount errors;
        for (int f = 0; f < kWarm; ++f) rig.frame();
        const long before = allocfault::count();
        for (int f = 0; f < kFrames; ++f) rig.frame();
        const long total = allocfault::count() - before;
        const long expected = previewRigKeyAllocations(i) * kFrames;
        std::printf("%-28s %6.2f allocations per frame (holder keys: %ld)\n", scene.name, double(total) / kFrames,
                    previewRigKeyAllocations(i));
        if (total != expected) status = 1;
        if (errors.count() != 0) {
            std::printf("FAILED: %s frames logged %ld lines at error level\n", scene.name, errors.count());
            status = 1;
        }
    }
    if (status != 0) std::printf("FAILED: a frame allocates beyond its long holder keys\n");
    return status;
}
