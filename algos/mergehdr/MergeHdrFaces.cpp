// Face records of the merge-HDR base frame.
#include "mergehdr/MergeHdrFaces.h"

#include <cstring>

#include "dizcommon/DIZSaturate.h"

namespace android {

namespace {

// Copies the bytes out rather than casting the pointer, so an offset need not suit the alignment
// of T. Nothing checks the offset: it must lie inside the record.
template <typename T>
T at(const void* block, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const uint8_t*>(block) + offset, sizeof(T));
    return v;
}

// A negative count is no face: min(count, max) alone would hand the library a negative face count.
int boundedCount(int32_t count, int max) { return count < 0 ? 0 : (count > max ? max : count); }

}  // namespace

void mergeHdrHalFaces(const void* block, MergeHdrParam& param) {
    // Entries past the count keep their earlier contents, so readers must stop at face_num.
    param.face_num = boundedCount(at<int32_t>(block, 8), 5);
    for (int i = 0; i < param.face_num; ++i) {
        for (int k = 0; k < 4; ++k) param.faceRect[i][k] = at<int32_t>(block, 260 + 24 * i + 4 * k);
        param.faceAngle[i] = dizcommon::saturatedInt32(static_cast<double>(at<float>(block, 11952 + 4 * i)));
    }
}

float mergeHdrPlatformFaces(const void* block, MergeHdrParam& param) {
    const int32_t detW = at<int32_t>(block, 11740);
    const int32_t detH = at<int32_t>(block, 11744);
    float scale = 1.0f;
    if (detW != 0 && detH != 0) {
        const float sw = static_cast<float>(param.Width) / static_cast<float>(detW);
        const float sh = static_cast<float>(param.Height) / static_cast<float>(detH);
        // The smaller ratio wins: a 4000 x 3000 frame over a 2000 x 1000 detection area gives 2
        // and 3, so the scale is 2.
        scale = sw < sh ? sw : sh;
    }
    param.face_num = boundedCount(at<int32_t>(block, 8), MERGE_HDR_MAX_FACES);
    for (int i = 0; i < param.face_num; ++i) {
        for (int k = 0; k < 4; ++k) {
            // Read unsigned, unlike the HAL rectangles: a word with its top bit set counts as a
            // large positive value, not a negative one.
            const uint32_t v = at<uint32_t>(block, 11468 + 24 * i + 4 * k);
            param.faceRect[i][k] = dizcommon::saturatedInt32(static_cast<double>(static_cast<float>(v) * scale));
        }
        param.faceAngle[i] = dizcommon::saturatedInt32(static_cast<double>(at<float>(block, 11952 + 4 * i)));
    }
    return scale;
}

}  // namespace android
