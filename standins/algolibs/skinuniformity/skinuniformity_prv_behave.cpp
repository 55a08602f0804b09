// Behaviour of the preview skin uniformity stand-in (libSkinUniformity_Prv.so): the chroma inside
// every face rectangle becomes the target U and V of the process record (NV12 order for image
// type 0, NV21 otherwise). Init, image and target are journalled.
#include <algorithm>
#include <cstring>

#include "DIZSkinUniformityRecords.h"
#include "standin_rt.h"

using android::RealTimeParam;
using android::SkinUniformityPrvImage;
using android::SkinUniformityPrvInit;
using android::SkinUniformityPrvProcess;

// Paints the face rectangles of the caller's chroma plane with one fixed colour pair. Init copies
// its record, journals it and returns a new handle, or null for a null record. Process works from
// the two records passed with the call and ignores the handle, so nothing given to init affects
// the painting. The pixels are reached through the pointer in the image record and changed in
// place.
void* behave_tz_psu_init(void* record) {
    if (record == nullptr) return nullptr;
    SkinUniformityPrvInit init;
    std::memcpy(&init, record, sizeof(init));
    standin_journal(standin_self(), "init %dx%d stride %d scanline %d region %d flag %d type %d platform %d", init.width,
                    init.height, init.stride, init.scanline, init.countryRegion, init.featureFlag, init.type,
                    init.platformId);
    return standin_handle_new(standin_self(), 0);
}

int behave_tz_psu_process(void* instance, void* image, void* process) {
    (void)instance;
    if (image == nullptr || process == nullptr) return -1;
    SkinUniformityPrvImage im;
    std::memcpy(&im, image, sizeof(im));
    SkinUniformityPrvProcess p;
    std::memcpy(&p, process, sizeof(p));
    // Zeroed first because the copy below fills only as many bytes as p.target has; a field beyond
    // them reads as 0.
    RealTimeParam t{};
    std::memcpy(&t, p.target, sizeof(p.target));
    standin_journal(standin_self(), "process type %d %dx%d faces %d cct %d lux %d target %u %u range %u %u limit %u %u orientation %d p198 %d dump %d",
                    im.imageType, im.width, im.height, p.faceNum, t.colorTemperature, t.luxValue, t.targetU, t.targetV,
                    t.smoothRangeU, t.smoothRangeV, t.changeLimitU, t.changeLimitV, p.faceOrientation, p.param198,
                    p.dumpLevel);
    // Tested after the journal line, so a refused call still leaves its entry. faceRects may be
    // null when faceNum is 0.
    if (im.chroma == nullptr || p.faceNum < 0 || (p.faceNum > 0 && p.faceRects == nullptr)) return -1;
    for (int f = 0; f < p.faceNum; ++f) {
        const int32_t* r = p.faceRects + 4 * f;
        standin_journal(standin_self(), "face %d rect %d %d %d %d", f, r[0], r[1], r[2], r[3]);
        // Halved because one U/V pair covers 2x2 pixels. In an image 640 wide, left 101 and width
        // 100 give x0 = 50 and x1 = 201 / 2 = 100, so pairs 50 to 99 are painted. A rectangle
        // wholly outside the image ends with an empty range.
        const int x0 = std::max(0, r[0]) / 2, x1 = std::min(im.width, r[0] + r[2]) / 2;
        const int y0 = std::max(0, r[1]) / 2, y1 = std::min(im.height, r[1] + r[3]) / 2;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint8_t* pair = im.chroma + size_t(y) * im.stride + 2 * size_t(x);
                pair[0] = im.imageType == 0 ? t.targetU : t.targetV;
                pair[1] = im.imageType == 0 ? t.targetV : t.targetU;
            }
    }
    return 0;
}
