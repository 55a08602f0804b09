// Face-whitening stand-in: journals the init record, the image record and the faces; inside each
// face rectangle raises luma by strength / 5 and moves chroma halfway toward the look-up-table
// type's target pair (type 0: neutral 128/128, 1: 120/136, 2: 124/132, 3: 132/124).
#include <algorithm>
#include <cstdint>

#include "FaceWhitenRecords.h"
#include "standin_rt.h"

namespace {

// Lives in the handle memory allocated by init, filled by plain assignment from the init record,
// so the caller's record need not outlive that call.
struct Engine {
    android::FImageSizeInfo size;
    int32_t type;
};

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

void* behave_tz_fw_init(android::FaceWhitenInitRecord* record) {
    if (record == nullptr || record->size.width <= 0 || record->size.height <= 0) return nullptr;
    standin_journal_record(standin_self(), "init", record, sizeof(*record));
    standin_journal(standin_self(), "init %dx%d stride %d scanline %d format %d region %d type %d lut %s",
                    record->size.width, record->size.height, record->size.stride, record->size.scanline,
                    record->size.format, record->region, record->type, standin_str(record->lutFolder));
    auto* e = static_cast<Engine*>(standin_handle_new(standin_self(), sizeof(Engine)));
    if (e != nullptr) *e = Engine{record->size, record->type};
    return e;
}

int behave_tz_fw_process(void* engine, android::FaceWhitenImage* image, android::FaceWhitenFaces* faces) {
    if (image == nullptr || faces == nullptr || image->luma == nullptr || image->chroma == nullptr) return -2;
    // A count of zero may come with null rects, but strength must be present even then, because
    // strength[0] is read below whatever the count.
    if (faces->count < 0 || (faces->count > 0 && faces->rects == nullptr) || faces->strength == nullptr) return -2;
    (void)engine;
    standin_journal_record(standin_self(), "image", image, sizeof(*image));
    standin_journal(standin_self(), "process %dx%d nv21 %d faces %d strength %d lut %d", image->width, image->height,
                    image->nv21, faces->count, faces->strength[0], faces->lutType);
    static const int kTarget[4][2] = {{128, 128}, {120, 136}, {124, 132}, {132, 124}};
    // An out-of-range type takes the nearest row instead of reading past the table: 7 uses row 3,
    // -1 uses row 0.
    const int* target = kTarget[std::clamp(faces->lutType, 0, 3)];
    // Integer division, so strength 50 lifts luma by 10 and strengths 1 to 4 leave it unchanged.
    const int lift = faces->strength[0] / 5;
    for (int f = 0; f < faces->count; ++f) {
        // Four integers per face: left, top, width, height.
        const int32_t* r = faces->rects + 4 * f;
        standin_journal(standin_self(), "face %d (%d,%d,%d,%d)", f, r[0], r[1], r[2], r[3]);
        // Clipping to the image keeps the writes inside the planes. Left -10 with width 50 covers
        // columns 0 to 39, and a rectangle wholly outside gives empty loops.
        const int x0 = std::max(r[0], 0), y0 = std::max(r[1], 0);
        const int x1 = std::min(r[0] + r[2], image->width), y1 = std::min(r[1] + r[3], image->height);
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = image->luma + static_cast<size_t>(y) * image->stride;
            // One chroma row serves two luma rows and has the same stride as luma.
            uint8_t* c = image->chroma + static_cast<size_t>(y / 2) * image->stride;
            for (int x = x0; x < x1; ++x) {
                row[x] = clampByte(row[x] + lift);
                // Each interleaved pair covers a 2 x 2 luma block, so it is moved once, at the
                // block's even corner. With type 1 a pair of 100/160 becomes 110/148. Where face
                // rectangles overlap, both the lift and the chroma move are applied again.
                if (y % 2 == 0 && x % 2 == 0) {
                    c[x] = clampByte((c[x] + target[0]) / 2);
                    c[x + 1] = clampByte((c[x + 1] + target[1]) / 2);
                }
            }
        }
    }
    return 0;
}
