// Preview frame metadata as the decision parses it: entries of the tags it reads, each with a
// count and bytes from the input (short, long or empty entries; texts without their NUL; any
// face block), decided by a warm decision of a capture mode from the input.
#include <system/camera_metadata.h>

#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "preview_frames.h"
#include "preview_rig.h"

namespace {

// Kept for the process (never destroyed: the host's stores they use go first at exit).
std::vector<PreviewRig*>* gRigs = nullptr;
std::vector<uint32_t> gTags;  // every tag of the full frame

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRigs = new std::vector<PreviewRig*>();
    for (int i : {0, 2, 4, 6}) gRigs->push_back(new PreviewRig(kPreviewRigScenes[i], QUORVEL_PREVIEW_TUNING));
    camera_metadata* full = fullFrame().build();
    for (size_t i = 0; i < get_camera_metadata_entry_count(full); ++i) {
        camera_metadata_entry_t e;
        if (get_camera_metadata_entry(full, i, &e) == 0) gTags.push_back(e.tag);
    }
    free_camera_metadata(full);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    PreviewRig& rig = *(*gRigs)[in.byte() % gRigs->size()];
    const int entries = in.byte() % 48;
    camera_metadata* meta = allocate_camera_metadata(64, 64 * 1024);
    if (meta == nullptr) return 0;
    std::vector<uint8_t> bytes;
    for (int k = 0; k < entries && !in.empty(); ++k) {
        const uint32_t tag = gTags[in.byte() % gTags.size()];
        const int type = get_camera_metadata_tag_type(tag);
        const size_t unit = camera_metadata_type_size[type];
        // Byte entries up to a face block and a little more; others up to 40 values.
        const size_t count = type == TYPE_BYTE ? in.take<uint16_t>() % 12200 : in.byte() % 40;
        bytes.assign(count * unit, 0);
        for (size_t b = 0; b < bytes.size() && !in.empty(); ++b) bytes[b] = in.byte();
        camera_metadata_entry_t found;
        if (find_camera_metadata_entry(meta, tag, &found) == 0) {
            update_camera_metadata_entry(meta, found.index, bytes.data(), count, nullptr);
        } else {
            add_camera_metadata_entry(meta, tag, bytes.data(), count);
        }
    }
    if (rig.frame(meta) != 0) std::abort();
    free_camera_metadata(meta);
    return 0;
}
