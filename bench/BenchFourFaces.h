// The four-face capture both face-beauty generations' benchmarks run: a 4000 x 3000 NV21 frame,
// a face block of four 600 x 600 faces and a gallery request's parameters.
#pragma once

#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZFaceRecords.h"

namespace benchfaces {

inline void* frame(uint32_t width, uint32_t height) {
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = width;
    spec.height = height;
    return DizHostBuffers::create(spec, "bench", 1);
}

// New block (delete it) of four faces with landmarks over each face.
inline SnapFaceInfo* fourFaces() {
    auto* block = new SnapFaceInfo();
    std::memset(block, 0, sizeof(SnapFaceInfo));
    SnapFaceFfdData& d = block->snapFaceFFdData;
    d.faceNum = 4;
    for (int i = 0; i < 4; ++i) {
        const int l = 200 + i * 900, t = 800;
        d.rect[i] = android::DIZFaceRect{l, t, l + 600, t + 600};
        for (int k = 0; k < kFaceLandmarkSlots; ++k) {
            d.landmarks[i].x[k] = l + 1 + (k * 7) % 598;
            d.landmarks[i].y[k] = t + 1 + (k * 13) % 598;
        }
        block->snapFaceAttrData.gender[i] = 25 * i;
    }
    return block;
}

inline void galleryRequest(android::DIZParamsHolder* holder) {
    holder->setValue("input_is_gallery", "1");
    holder->setValue("input_face_beauty_level", "3");
    holder->setValue("face_beauty_enable", "1");
    holder->setValue("custom_beauty_param", "40,40,40,40,40,40,40,40");
}

}  // namespace benchfaces
