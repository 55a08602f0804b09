// The night captures' fuzz requests: frame count, reference index and EV list from the input,
// the standard int32 and exposure tags of a frame, and a frame block as the host holds it.
#pragma once

#include <system/camera_metadata.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"

namespace fuzz {

// A request of -1 to 30 frames with a reference index of -1 to 25, its holder tracked as the
// host's, and "input_ev_list:" from the input.
inline std::unique_ptr<android::AlgoProcessData> nightRequest(Input& in) {
    auto pd = std::make_unique<android::AlgoProcessData>();
    pd->frameNum = in.range(-1, 30);
    pd->metaIndex = in.range(-1, 25);
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder), "fuzz", __LINE__));
    pd->pParamsHolder->setValue("input_ev_list:", in.text(96));
    return pd;
}

// One int32 each of the tags the input picks, then maybe the exposure time.
inline void addIntsAndExposure(Input& in, camera_metadata* meta, std::initializer_list<uint32_t> tags) {
    for (uint32_t tag : tags) {
        if (!in.flag()) continue;
        const int32_t v = in.take<int32_t>();
        add_camera_metadata_entry(meta, tag, &v, 1);
    }
    if (in.flag()) {
        const int64_t v = in.take<int64_t>();
        add_camera_metadata_entry(meta, ANDROID_SENSOR_EXPOSURE_TIME, &v, 1);
    }
}

// Up to max floats, small whole numbers or any bits.
inline std::vector<float> floats(Input& in, int max) {
    std::vector<float> v(static_cast<size_t>(in.range(0, max)));
    for (float& x : v) x = in.flag() ? static_cast<float>(in.byte()) : in.take<float>();
    return v;
}

// The floats under the tag (none for tag 0 or no floats).
inline void addFloats(camera_metadata* meta, uint32_t tag, const std::vector<float>& v) {
    if (tag != 0 && !v.empty()) add_camera_metadata_entry(meta, tag, v.data(), v.size());
}

// Maybe the snapshot size (one or two values) and a platform face block of the full size or
// any other, with a few words poked.
inline void addSizeAndFaces(Input& in, camera_metadata* meta) {
    if (in.flag()) {
        const int32_t size[2] = {in.range(-2, 80), in.range(-2, 60)};
        add_camera_metadata_entry(meta, android::DIZVendorTags::registerTag("com.tavro.ainight.snapshot.size", TYPE_INT32), size,
                                  in.flag() ? 2 : 1);
    }
    if (in.flag()) {
        std::vector<uint8_t> b(in.flag() ? 12072 : in.byte(), 0);
        for (int k = in.byte() % 12; k > 0 && b.size() >= 4; --k) {
            const uint32_t v = in.take<uint32_t>();
            std::memcpy(&b[(in.take<uint16_t>() % (b.size() / 4)) * 4], &v, 4);
        }
        if (!b.empty())
            add_camera_metadata_entry(meta, android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE),
                                      b.data(), b.size());
    }
}

// The block as a request slot owns it (a tracked copy); the built one is freed.
inline camera_metadata* slotBlock(camera_metadata* built) {
    camera_metadata* copy = android::DIZMetadata::copyMetadata(built);
    free_camera_metadata(built);
    return copy;
}

}  // namespace fuzz
