#include "FaceSlotTable.h"

namespace faceinfo {

const LandmarkRun kLandmarkRuns[] = {
    {0, 68, 0, +1, 1},     {71, 11, 68, +1, 0},   {82, 9, 87, -1, 1},    {91, 11, 98, -1, 1},
    {102, 13, 99, +1, 1},  {115, 5, 115, +1, 1},  {120, 5, 129, -1, 1},  {125, 48, 135, +1, 1},
    {173, 3, -1, +1, 0},   {176, 1, 183, +1, 1},  {177, 3, -1, +1, 0},   {180, 1, 184, +1, 1},
    {181, 5, 120, +1, 1},  {186, 3, 112, +1, 1},  {189, 5, 134, -1, 1},  {194, 19, 185, +1, 1},
    {213, 13, 216, -1, 1}, {226, 13, 217, +1, 1}, {239, 15, 244, -1, 1}, {256, 40, 245, +1, 1},
};
const int kLandmarkRunCount = static_cast<int>(sizeof(kLandmarkRuns) / sizeof(kLandmarkRuns[0]));

void fillLandmarkSlots(const float (*xy)[2], const uint8_t* visibility, FfdPoint* points) {
    for (int r = 0; r < kLandmarkRunCount; ++r) {
        const LandmarkRun& run = kLandmarkRuns[r];
        for (int i = 0; i < run.count; ++i) {
            FfdPoint& slot = points[run.firstSlot + i];
            if (run.firstPoint < 0) {
                slot.x = slot.y = 0;
                slot.flag = 0;
                continue;
            }
            const int p = run.firstPoint + run.step * i;
            slot.x = static_cast<int32_t>(xy[p][0]);
            slot.y = static_cast<int32_t>(xy[p][1]);
            slot.flag = run.visibility != 0 && visibility != nullptr && visibility[p] == 0 ? 1 : 0;
        }
    }
}

int landmarkPointOfSlot(int slot) {
    for (int r = 0; r < kLandmarkRunCount; ++r) {
        const LandmarkRun& run = kLandmarkRuns[r];
        if (slot >= run.firstSlot && slot < run.firstSlot + run.count)
            return run.firstPoint < 0 ? -1 : run.firstPoint + run.step * (slot - run.firstSlot);
    }
    return -1;
}

}  // namespace faceinfo
