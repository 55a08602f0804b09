// Super-clear portrait's metadata reader, each tag of any size: the platform face record, the
// multi-camera crop record, the crops, gains and sensor name; then the clarity judgement of every
// face it keeps on a plane of the input's size. Kept faces lie inside the image and are at
// least 30 pixels wide and tall.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "scportrait/VimoSCPortrait.h"
#include "system/camera_metadata.h"

namespace {

// Turns one input into a metadata packet, static metadata and a luma plane, has scpGetAlgoMetaData
// read the packets into a zeroed parameter block, then runs scpClarity_judge on each face it kept
// and on one extra box. kByteTags, kTagCount and kLongest share one index with the lengths drawn
// per run, so a new tag needs an entry in both tables. The bytes left after the fixed fields serve
// twice, as tag content and as pixels. The tag map is built once and shared by all runs, while the
// packets belong to a single run and are freed at its end.
constexpr const char* kByteTags[] = {"com.tavro.PlatformFaceROIInfoDIZ", "com.tavro.InputMetadataOpticalZoomDIZ",
                                     "com.tavro.SensorName", "com.tavro.rawhdr.sensor.exposure.time",
                                     "com.qti.stats_control.aec_short_gain", "com.qti.stats_control.drc_gain",
                                     "com.qti.stats_control.dark_boost_gain",
                                     "com.tavro.diz.sat.snapshot.master.pipeline", "com.tavro.pf.colortemperature"};
constexpr size_t kTagCount = sizeof(kByteTags) / sizeof(kByteTags[0]);
// Upper limits in the order of kByteTags. They are inclusive, since a length is taken modulo the
// limit plus one.
constexpr size_t kLongest[kTagCount] = {12100, 55700, 80, 12, 6, 6, 6, 6, 6};

android::DIZVendorTagMap& tagMap() {
    // The initialiser runs on the first call only, and registers the tags before the map is filled
    // from the registry.
    static android::DIZVendorTagMap map = [] {
        for (const char* t : kByteTags) android::DIZVendorTags::registerTag(t, TYPE_BYTE);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace android;
    fuzz::Input in(data, size);
    const uint8_t flags = in.byte();
    size_t lengths[kTagCount];
    // With the limit 12, a drawn 100 becomes 100 % 13 = 9, and a drawn 13 becomes 0, which leaves
    // the tag out.
    for (size_t t = 0; t < kTagCount; ++t) lengths[t] = in.take<uint16_t>() % (kLongest[t] + 1);
    const int w = in.range(1, 96), h = in.range(1, 96);
    int32_t array[4], crop[4];
    for (int32_t& v : array) v = in.take<int32_t>();
    for (int32_t& v : crop) v = in.take<int32_t>();
    const std::string payload = in.rest();

    // The 512 spare bytes cover the 16 bytes of the crop region and the padding that aligns each
    // entry's data to 8 bytes.
    size_t total = 512;
    for (size_t l : lengths) total += l;
    camera_metadata_t* meta = allocate_camera_metadata(16, total);
    for (size_t t = 0; t < kTagCount; ++t) {
        // A zero length means an absent tag, not an empty one.
        if (lengths[t] == 0) continue;
        const std::vector<uint8_t> bytes = fuzz::cyclic(payload, lengths[t]);
        DIZMetadata::setMetadata(meta, tagMap(), kByteTags[t], bytes.data(), static_cast<int>(bytes.size()));
    }
    // Bits 0 and 1 of the flags act independently, so the reader meets the crop region and the
    // active array together, alone or not at all.
    if ((flags & 1) != 0) add_camera_metadata_entry(meta, ANDROID_SCALER_CROP_REGION, crop, 4);
    camera_metadata_t* st = allocate_camera_metadata(2, 64);
    if ((flags & 2) != 0) add_camera_metadata_entry(st, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, array, 4);

    auto request = std::make_unique<AlgoProcessData>();
    request->vendorTagMap = &tagMap();
    request->logicMeta[0] = meta;
    request->staticMetadata = st;
    std::vector<DizBufferPlanes> planes(1);
    planes[0].width = uint32_t(w);
    planes[0].height = uint32_t(h);
    planes[0].planes[0].rowStride = uint32_t(w);
    planes[0].planes[0].scanline = uint32_t(h);
    SCP_param_t param;
    // Fields the reader leaves alone must still be defined for the checks below: no faces, and a
    // sensor name of NULs.
    std::memset(&param, 0, sizeof(param));
    scpGetAlgoMetaData(&param, request.get(), planes);
    // Checked before the loop further down, which indexes param.rect up to this count.
    if (param.validFaceNum < 0 || param.validFaceNum > SCP_param_t::kMaxFaces) std::abort();
    if (param.sensorName[sizeof(param.sensorName) - 1] != '\0') std::abort();

    std::vector<uint8_t> luma(size_t(w) * size_t(h));
    // The payload repeats over the plane: with 100 bytes, pixel 250 takes byte 50. An empty
    // payload is handled apart because the modulo would divide by zero.
    for (size_t i = 0; i < luma.size(); ++i) luma[i] = payload.empty() ? 0 : uint8_t(payload[i % payload.size()]);
    SCP_img_info_t img{};
    img.data[0] = luma.data();
    img.width = img.stride = w;
    img.height = img.scanline = h;
    for (int i = 0; i < param.validFaceNum; ++i) {
        const SCP_rect_t& r = param.rect[i];
        // Right and bottom are exclusive, so a box from 0 to 30 is just wide enough. On a plane
        // under 30 pixels in either direction no face can pass.
        if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.right - r.left < 30 || r.bottom - r.top < 30)
            std::abort();
        float ratio = 0, per = 0, filt = 0, bright = 0;
        int flag = 0;
        scpClarity_judge(&img, r, ratio, per, filt, bright, flag);
        // The negated form also catches NaN, which fails both comparisons.
        if (!(bright >= 0 && bright <= 255)) std::abort();
    }
    // A box of any numbers is kept inside the plane.
    SCP_rect_t any{int32_t(flags) - 128, int32_t(w / 2) - 3, w + int32_t(flags % 5), h + 1};
    float ratio = 0, per = 0, filt = 0, bright = 0;
    int flag = 0;
    // With flags 200 and a 40x20 plane the box is left 72, top 17, right 40, bottom 21: inverted
    // across and one row too low. No result is checked; the call only has to return.
    scpClarity_judge(&img, any, ratio, per, filt, bright, flag);

    // The request is detached from both packets before it is destroyed, so that they are released
    // just once, by the two calls below.
    request->logicMeta[0] = nullptr;
    request->staticMetadata = nullptr;
    request.reset();
    free_camera_metadata(meta);
    free_camera_metadata(st);
    return 0;
}
