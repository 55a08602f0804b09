/*
 * Converts the face-ROI record, read by byte offsets, into the SDK's face set. facesFromRoiRecord
 * empties the set, reads the count, orientation and detection size, turns each position and size
 * into left, top, right and bottom, and attaches the finished array last. The set owns that array,
 * so pFaceRects must be null or come from DIZMemTrace's malloc on entry, and clearFaces has to run
 * before the set is dropped.
 */
#include "turbohdr/TurboHdrFaces.h"

#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace turbohdr {

namespace {

template <typename T>
T word(const uint8_t* record, size_t offset) {
    // Copying the bytes avoids a misaligned or wrongly typed read through the byte pointer. The
    // offset is not checked here.
    T v;
    std::memcpy(&v, record + offset, sizeof(v));
    return v;
}

// Takes 64 bits so that the sum of two int32 values arrives unwrapped: 2147483647 + 10 becomes
// INT32_MAX.
int32_t clampInt(int64_t v) {
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

}  // namespace

void clearFaces(TRFaceParam& faces) {
    DIZMemTrace::Native::free(faces.pFaceRects, __FILE__, __LINE__);
    // Cleared after the free, so a second call cannot free the same array again.
    faces.pFaceRects = nullptr;
    faces.faceNum = 0;
}

bool facesFromRoiRecord(const uint8_t* record, size_t bytes, FaceLayout layout, int32_t snapshotWidth,
                        int32_t snapshotHeight, TRFaceParam& faces, int frame) {
    clearFaces(faces);
    // This one length test covers the reads below: orientation ends at byte 11912, and a tenth
    // Platform face at 11468 + 216 + 16 = 11700.
    if (record == nullptr || bytes < kFaceRoiBytes) return false;
    const uint32_t count = word<uint32_t>(record, 8);
    // Compared as unsigned, so a count with its top bit set is capped instead of turning negative.
    const int32_t n = count > static_cast<uint32_t>(kMaxFaces) ? kMaxFaces : static_cast<int32_t>(count);
    faces.orientation = word<int32_t>(record, 11908);
    const int32_t fdW = word<int32_t>(record, 11740);
    const int32_t fdH = word<int32_t>(record, 11744);
    // No faces still counts as success: the record was read and orientation is set, with the set
    // left empty.
    if (n == 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "pFaceRects is NULL");
        return true;
    }
    auto* rects = static_cast<TRFaceRect*>(DIZMemTrace::Native::malloc(sizeof(TRFaceRect) * n, __FILE__, __LINE__));
    if (rects == nullptr) {
        DIZ_LOGI(ALGO_TURBO_HDR, "pFaceRects is NULL");
        return true;
    }
    float sx = 1.0f;
    float sy = 1.0f;
    // Without a usable detection size the scale stays 1, which also avoids a division by zero.
    // With a snapshot width of 4000 and a detection width of 1000, x 100 and width 50 give left
    // 400 and right 600.
    if (layout == FaceLayout::Platform && fdW >= 1 && fdH >= 1) {
        sx = static_cast<float>(snapshotWidth) / static_cast<float>(fdW);
        sy = static_cast<float>(snapshotHeight) / static_cast<float>(fdH);
    }
    for (int32_t i = 0; i < n; ++i) {
        TRFaceRect& r = rects[i];
        if (layout == FaceLayout::Hal) {
            const size_t at = 260 + 24 * static_cast<size_t>(i);
            const int64_t x = word<int32_t>(record, at);
            const int64_t y = word<int32_t>(record, at + 4);
            r.left = clampInt(x);
            r.top = clampInt(y);
            r.right = clampInt(x + word<int32_t>(record, at + 8));
            r.bottom = clampInt(y + word<int32_t>(record, at + 12));
        } else {
            const size_t at = 11468 + 24 * static_cast<size_t>(i);
            const float x = static_cast<float>(word<uint32_t>(record, at));
            const float y = static_cast<float>(word<uint32_t>(record, at + 4));
            const float w = static_cast<float>(word<uint32_t>(record, at + 8));
            const float h = static_cast<float>(word<uint32_t>(record, at + 12));
            r.left = saturateToInt(std::trunc(sx * x));
            r.top = saturateToInt(std::trunc(sy * y));
            // The scaled width is added to the left edge already truncated, not to the exact one:
            // scale 1.5, x 3 and width 3 give left 4 and right 8, from 4.5 + 4. The sum is done in
            // double, which holds an int32 exactly.
            r.right = saturateToInt(std::trunc(static_cast<double>(sx * w) + r.left));
            r.bottom = saturateToInt(std::trunc(static_cast<double>(sy * h) + r.top));
        }
        if (frame >= 0) {
            DIZ_LOGI(ALGO_TURBO_HDR,
                     "MutipleFrameInfo faceInfo.resultROI[%d]-frame[%d].faceRect.left=%d top=%d right=%d bottom=%d "
                     "fdDimensionW=%d fdDimensionH=%d oritation=%d",
                     i, frame, r.left, r.top, r.right, r.bottom, fdW, fdH, faces.orientation);
        } else {
            DIZ_LOGI(ALGO_TURBO_HDR,
                     "super night faceInfo.resultROI[%d].faceRect.left=%d top=%d right=%d bottom=%d fdDimensionW=%d "
                     "fdDimensionH=%d oritation=%d",
                     i, r.left, r.top, r.right, r.bottom, fdW, fdH, faces.orientation);
        }
    }
    // Attached once the rectangles are filled, so the count never runs ahead of the array.
    faces.pFaceRects = rects;
    faces.faceNum = n;
    return true;
}

}  // namespace turbohdr
}  // namespace android
