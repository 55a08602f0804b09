// Behaviour of the preview beauty stand-in (libFaceBeautyPre.so): luma inside every face (the
// rectangles in rectangle mode, else the box of each face's landmarks; the whole image without
// faces) is raised by skin whiten / 10. Init, image and strengths are journalled.
#include <algorithm>
#include <climits>
#include <cstring>

#include "DIZFaceBeautyRecords.h"
#include "standin_rt.h"

using android::PfbLibImage;
using android::PfbLibInit;
using android::PfbLibParam;

namespace {

// The right and bottom edges are exclusive. Clamping to the image lets callers pass boxes that
// hang partly or wholly outside it.
void raiseBox(const PfbLibImage& im, int x0, int y0, int x1, int y1, int lift) {
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(im.width, x1);
    y1 = std::min(im.height, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = im.luma + size_t(y) * size_t(im.stride) + size_t(x);
            *p = uint8_t(std::min(255, *p + lift));
        }
}

}  // namespace

// The record is copied into a local before its fields are read, so the pointer needs no particular
// alignment. A null record yields a null handle and no journal line.
void* behave_tz_pfb_init(void* record) {
    if (record == nullptr) return nullptr;
    PfbLibInit init;
    std::memcpy(&init, record, sizeof(init));
    standin_journal(standin_self(),
                    "init %dx%d stride %d scanline %d region %d model %s flag %d soften %d soften2 %d whiten %d data %s "
                    "platform %d cache %d",
                    init.width, init.height, init.stride, init.scanline, init.region,
                    init.modelPath != nullptr ? init.modelPath : "null", init.featureFlag, init.skinsoftenType,
                    init.skinsoftenType2, init.skinwhitenType, init.dataPath != nullptr ? init.dataPath : "null",
                    init.pfbPlatform, init.isCacheFrame);
    return standin_handle_new(standin_self(), 0);
}

int behave_tz_pfb_process(void* instance, void* image, void* param) {
    (void)instance;
    // Both records are needed, and a call refused here or by the pointer check below leaves no
    // journal line and no changed pixel.
    if (image == nullptr || param == nullptr) return -1;
    PfbLibImage im;
    std::memcpy(&im, image, sizeof(im));
    PfbLibParam p;
    std::memcpy(&p, param, sizeof(p));
    if (p.beautyParam == nullptr || im.luma == nullptr) return -1;
    const int32_t* s = p.beautyParam;
    standin_journal(standin_self(),
                    "process type %d %dx%d faces %d soften %d whiten %d slim %d small %d sharp %d lut %d rect %d "
                    "model %s handle %s fd %s",
                    im.imageType, im.width, im.height, p.faceNum, s[0], s[1], s[5], s[6], s[17], p.skinLutType,
                    p.rectMode, p.modelPath != nullptr ? p.modelPath : "null", p.inputHandle != nullptr ? "ptr" : "null",
                    p.fd > 0 ? "yes" : "no");
    // Integer division: strength 55 lifts by 5, and strengths 0 to 9 leave the luma as it is.
    const int lift = s[1] / 10;
    // At most four faces are worked on, though the journal line above shows the count as received.
    // A negative count becomes 0 and so leads to the whole image.
    const int faces = std::clamp(p.faceNum, 0, 4);
    // The mode alone picks the source. Rectangle mode with null rects falls through to the whole
    // image even when landmarks are present.
    if (p.rectMode != 0 && p.rects != nullptr && faces > 0) {
        for (int f = 0; f < faces; ++f) {
            const android::face_rect_t& r = p.rects[f];
            standin_journal(standin_self(), "face %d rect %d %d %d %d", f, r.left, r.top, r.width, r.height);
            // Turns width and height into exclusive edges: left 10 and width 20 cover columns 10
            // to 29. Where two faces overlap, the shared pixels are lifted twice.
            raiseBox(im, r.left, r.top, r.left + r.width, r.top + r.height, lift);
        }
    } else if (p.rectMode == 0 && p.landmarks != nullptr && faces > 0) {
        for (int f = 0; f < faces; ++f) {
            // The faces' landmarks lie back to back, 137 each, so face 2 starts at index 274.
            const android::pfb_point_t* pts = p.landmarks + 137 * f;
            // Reversed extremes, so that the first point sets all four edges. Points at the origin
            // count here and pull the box to the corner.
            int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
            for (int k = 0; k < 137; ++k) {
                x0 = std::min(x0, pts[k].x);
                y0 = std::min(y0, pts[k].y);
                x1 = std::max(x1, pts[k].x);
                y1 = std::max(y1, pts[k].y);
            }
            standin_journal(standin_self(), "face %d box %d %d %d %d", f, x0, y0, x1, y1);
            // The extremes are inclusive and raiseBox's edges are not, hence the + 1: points from
            // 10 to 20 cover 11 columns.
            raiseBox(im, x0, y0, x1 + 1, y1 + 1, lift);
        }
    } else {
        raiseBox(im, 0, 0, im.width, im.height, lift);
    }
    return 0;
}
