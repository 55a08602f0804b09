// Super-clear portrait stand-in: the version text into the caller's 128 bytes, and a process
// call that journals its records (addresses zeroed) and raises the luma of the output image
// inside each kept face by 8 + 40 x lighten_face, clipped at 255.
#include <cstring>

#include "ScpRecords.h"
#include "standin_rt.h"

namespace {

void journalImage(const char* name, const SCP_img_info_t* img) {
    if (img == nullptr) return;
    SCP_img_info_t seen = *img;
    for (uint8_t*& d : seen.data) d = nullptr;
    standin_journal_record(standin_self(), name, &seen, sizeof(seen));
    standin_journal(standin_self(), "%s planes %s %s", name, standin_ptr(img->data[0]), standin_ptr(img->data[1]));
}

}  // namespace

void behave_SCP_GetVersion(char* version) {
    if (version == nullptr) return;
    // Fills the 128 bytes the callers pass: a text that long is left without its terminator.
    std::strncpy(version, standin_version(standin_self()), 128);
}

int behave_SCPortrait_Process_MultipleIn_OneOut(void*, SCP_meta_t* meta, SCP_ffd_result_t* faces,
                                                SCP_img_info_t* inputs, int, int count, SCP_tune_strength_t* strength,
                                                SCP_rect_t crop, SCP_img_info_t* output, void*) {
    if (meta == nullptr || faces == nullptr || inputs == nullptr || strength == nullptr || output == nullptr ||
        count < 1)
        return -1;
    standin_lib* self = standin_self();
    standin_journal_record(self, "ScpMeta", meta, sizeof(*meta));
    standin_journal_record(self, "ScpFaces", faces, sizeof(*faces));
    standin_journal_record(self, "ScpStrength", strength, sizeof(*strength));
    standin_journal_record(self, "ScpCrop", &crop, sizeof(crop));
    journalImage("ScpInput", inputs);
    journalImage("ScpOutput", output);
    uint8_t* y = output->data[0];
    if (y == nullptr) return 0;
    const int raise = 8 + int(40.0f * strength->lighten_face);
    for (int f = 0; f < faces->face_num && f < SCP_ffd_result_t::kMaxFaces; ++f) {
        const SCP_rect_t& r = faces->rect[f];
        const int x0 = r.left < 0 ? 0 : r.left, x1 = r.right > output->width ? output->width : r.right;
        const int y0 = r.top < 0 ? 0 : r.top, y1 = r.bottom > output->height ? output->height : r.bottom;
        for (int row = y0; row < y1; ++row) {
            uint8_t* p = y + size_t(row) * size_t(output->stride);
            for (int x = x0; x < x1; ++x) p[x] = uint8_t(p[x] + raise > 255 ? 255 : p[x] + raise);
        }
    }
    return 0;
}
