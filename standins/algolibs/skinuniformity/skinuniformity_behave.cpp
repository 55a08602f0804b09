// Skin-uniformity stand-in: journals the init record, the image record, the faces and the target;
// inside each face rectangle raises luma by target value T3 and, when T1 and T2 are not both 0,
// moves the chroma pairs halfway toward (T1, T2) in the image's byte order.
#include <algorithm>
#include <cstdint>

#include "SkinUniformityRecords.h"
#include "standin_rt.h"

namespace {

// Brightens and tints face rectangles in place in a semi-planar 4:2:0 image. Init checks the size,
// journals the record and returns a handle; process takes all it needs from the image and face
// records and does not use that handle. The work runs face by face, so pixels covered by two
// rectangles are changed twice.
uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

void* behave_tz_su_init(android::SkinUniformityInitRecord* record) {
    if (record == nullptr || record->size.width <= 0 || record->size.height <= 0) return nullptr;
    standin_journal_record(standin_self(), "init", record, sizeof(*record));
    standin_journal(standin_self(), "init %dx%d stride %d scanline %d format %d region %d words %d %d %d",
                    record->size.width, record->size.height, record->size.stride, record->size.scanline,
                    record->size.format, record->region, record->two, record->one9, record->one10);
    return standin_handle_new(standin_self(), 16);
}

int behave_tz_su_process(void* engine, android::FaceWhitenImage* image, android::SkinUniformityFaces* faces) {
    (void)engine;
    if (image == nullptr || faces == nullptr || image->luma == nullptr || image->chroma == nullptr) return -2;
    // The rectangles may be null when the count is 0, but gender is read for the journal whatever
    // the count.
    if (faces->count < 0 || (faces->count > 0 && faces->rects == nullptr) || faces->gender == nullptr) return -2;
    standin_journal_record(standin_self(), "faces", faces, sizeof(*faces));
    const uint8_t* t = faces->target + 8;
    int32_t cct = 0, lux = 0;
    __builtin_memcpy(&cct, faces->target, 4);
    __builtin_memcpy(&lux, faces->target + 4, 4);
    standin_journal(standin_self(),
                    "process %dx%d nv21 %d faces %d gender %d cct %d lux %d target %d %d %d %d %d %d orientation %d "
                    "word %d dump %d %s",
                    image->width, image->height, image->nv21, faces->count, *faces->gender, cct, lux, t[0], t[1], t[2],
                    t[3], t[4], t[5], faces->orientation, faces->tuningWord, faces->dumpLevel,
                    standin_str(faces->dumpFolder));
    const bool shift = t[0] != 0 || t[1] != 0;
    // Position of the byte that moves toward t[0] within a chroma pair: second for NV21, first
    // otherwise. The other byte moves toward t[1].
    const int u = image->nv21 ? 1 : 0;
    for (int f = 0; f < faces->count; ++f) {
        const int32_t* r = faces->rects + 4 * f;
        standin_journal(standin_self(), "face %d (%d,%d,%d,%d)", f, r[0], r[1], r[2], r[3]);
        const int x0 = std::max(r[0], 0), y0 = std::max(r[1], 0);
        // Rectangles hold left, top, width and height, so the far edge is a sum. A left of -10
        // with width 50 covers columns 0 to 39.
        const int x1 = std::min(r[0] + r[2], image->width), y1 = std::min(r[1] + r[3], image->height);
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = image->luma + static_cast<size_t>(y) * image->stride;
            uint8_t* c = image->chroma + static_cast<size_t>(y / 2) * image->stride;
            for (int x = x0; x < x1; ++x) {
                row[x] = clampByte(row[x] + t[2]);
                // One chroma pair serves a 2 x 2 luma square, so it is changed only at the
                // square's even corner; otherwise it would be shifted up to four times. The width
                // check keeps the second byte inside the row.
                if (shift && y % 2 == 0 && x % 2 == 0 && x + 1 < image->width) {
                    // The average goes halfway: a byte of 100 with a target of 140 becomes 120.
                    c[x + u] = clampByte((c[x + u] + t[0]) / 2);
                    c[x + 1 - u] = clampByte((c[x + 1 - u] + t[1]) / 2);
                }
            }
        }
    }
    return 0;
}
