// The night captures' fuzz requests: frame count, reference index and EV list from the input,
// the standard int32 and exposure tags of a frame, and a frame block as the host holds it.
#pragma once

#include <system/camera_metadata.h>

#include <initializer_list>
#include <memory>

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

// The block as a request slot owns it (a tracked copy); the built one is freed.
inline camera_metadata* slotBlock(camera_metadata* built) {
    camera_metadata* copy = android::DIZMetadata::copyMetadata(built);
    free_camera_metadata(built);
    return copy;
}

}  // namespace fuzz
