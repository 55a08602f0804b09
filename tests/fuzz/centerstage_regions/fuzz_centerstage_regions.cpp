// The centre stage node's readers of the frame's metadata: the follow record, the face
// rectangles, the body regions with their count word, the track region, the matrix entry and
// the active array, each of any length, read before and written back after a plain scaling;
// then the regions drawn into a small picture.
#include <system/camera_metadata.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DIZMetadata.h"
#include "DIZPreviewTags.h"
#include "FuzzSupport.h"
#include "centerstage/DIZCenterStageNode.h"

using namespace android;

namespace {

// Adds one entry of 0 to maxCount values taken from the input. T must have the size of the tag's
// own type, because the library copies count times that size from the vector. The add's result is
// ignored: an entry the block refuses is simply absent, which is one more case for the readers.
template <typename T>
void addEntry(camera_metadata_t* meta, uint32_t tag, fuzz::Input& in, int maxCount) {
    const int n = in.range(0, maxCount);
    std::vector<T> values(static_cast<size_t>(n));
    for (T& v : values) v = in.take<T>();
    add_camera_metadata_entry(meta, tag, values.data(), values.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for the process. The tags have to be registered before the
    // map is filled, or their names would be missing from it.
    static DIZVendorTagMap tags = [] {
        registerPreviewVendorTags();
        DIZVendorTagMap map;
        DIZVendorTags::fillVendorTagMap(map);
        return map;
    }();
    // One node serves every input, so the checks below have to hold whatever state the previous
    // input left in it.
    static DIZCenterStageNode node;
    fuzz::Input in(data, size);
    // Sizes start at 2. An exhausted input yields zeros, which range() turns into its lower bound,
    // so a very short input still runs with 2 x 2 pictures.
    const int32_t w = in.range(2, 4096), h = in.range(2, 4096);
    const int32_t ow = in.range(2, 4096), oh = in.range(2, 4096);
    camera_metadata_t* frameMeta = allocate_camera_metadata(4, 256);
    camera_metadata_t* meta = allocate_camera_metadata(8, 4096);
    if (in.flag()) addEntry<int32_t>(frameMeta, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, in, 6);
    const bool follow = in.flag();
    if (follow) addEntry<int32_t>(meta, tags["com.tavro.sod.follow.track.data"], in, 8);
    if (in.flag()) addEntry<int32_t>(meta, ANDROID_STATISTICS_FACE_RECTANGLES, in, 60);
    // Stays 0 when no body entry is added, and the later check then demands a body count of 0.
    size_t bodyWords = 0;
    if (in.flag()) {
        addEntry<int32_t>(meta, tags["com.tavro.sod.follow.detect.region"], in, 60);
        void* d = nullptr;
        DIZMetadata::getMetadata(meta, tags, "com.tavro.sod.follow.detect.region", &d, &bodyWords);
    }
    if (in.flag()) addEntry<int32_t>(meta, tags["com.tavro.sod.track.region"], in, 8);
    if (in.flag()) addEntry<float>(meta, tags["com.tavro.centerstage.reflection.matrix"], in, 12);

    AlgoPreviewProcessData frame;
    frame.metadata = frameMeta;
    frame.vendorTagMap = &tags;
    frame.inputImages.resize(1);
    frame.inputImages[0].metadata = meta;
    node.rememberMetadata(&frame);
    void* track = nullptr;
    size_t trackWords = 0;
    DIZMetadata::getMetadata(meta, tags, "com.tavro.sod.follow.track.data", &track, &trackWords);
    bool reset = false;
    // The record is handed over only with at least five words; a shorter or absent one becomes a
    // null pointer.
    node.subjectRegion(trackWords >= 5 ? static_cast<int32_t*>(track) : nullptr, w, h, &reset);
    const CenterStageRect& r = node.mappingState().subject;
    // An all-zero rectangle is accepted as it stands. Any other must be at least 1 x 1 and lie
    // wholly inside w x h. The sums are made in 64 bits, since x = 2147483647 with width 1 would
    // overflow an int32.
    if (r.width != 0 || r.height != 0 || r.x != 0 || r.y != 0) {
        if (r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1 || int64_t(r.x) + r.width > w ||
            int64_t(r.y) + r.height > h)
            std::abort();
    }
    if (node.prepareMappingInfo(&frame, w, h) != 0) std::abort();
    const CenterStageMappingState& m = node.mappingState();
    if (m.faceCount < 0 || m.faceCount > CenterStageMappingState::kMaxRegions) std::abort();
    if (m.bodyCount < 0 || m.bodyCount > CenterStageMappingState::kMaxRegions) std::abort();
    // Each body takes four words, after one count word. An entry of 8 words can therefore back one
    // body (5 words) but not two (9 words), whatever its count word claims.
    if (m.bodyCount > 0 && size_t(m.bodyCount) * 4 + 1 > bodyWords) std::abort();
    node.resizeRect(w, h, ow, oh);
    if (node.updateMappingInfo(&frame, ow, oh) != 0) std::abort();
    const int dw = in.range(1, 64), dh = in.range(1, 64);
    // Exactly dw x dh bytes with no slack, so under the address sanitizer a write past the last
    // row is reported.
    std::vector<unsigned char> picture(size_t(dw) * size_t(dh), 1);
    node.drawRoi(picture.data(), dw, dw, dh, in.flag());
    free_camera_metadata(meta);
    free_camera_metadata(frameMeta);
    return 0;
}
