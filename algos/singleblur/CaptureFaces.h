// The host's face record on a capture frame, as the face-driven capture effects read it: the
// entry, the faces it holds, their rectangles scaled to the frame and the roll's quadrant.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoBaseParams.h"
#include "DIZCommon.h"

namespace android {
namespace captureface {

constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr size_t kFaceRecordBytes = sizeof(PlatformFaceROIInfo);
static_assert(kFaceRecordBytes == 12072, "the host's face record");

// Rectangles the record holds between its first face and fdDimensionW.
constexpr uint32_t kRectCapacity =
    uint32_t((offsetof(PlatformFaceROIInfo, fdDimensionW) - offsetof(PlatformFaceROIInfo, faces) - 16) /
                 sizeof(PlatformFaceROIInfo::Face) +
             1);
static_assert(kRectCapacity == 11, "eleven rectangles fit before fdDimensionW");

// The face entry of a frame's metadata: present (copied into record) only when it holds the
// whole record, of exactly its size or, for a reader that takes the first 12072 bytes, of at
// least its size; *count is the entry's element count (0 when absent).
enum class FaceEntry { Present, Absent, WrongSize };
enum class FaceSize { Exact, AtLeast };
FaceEntry readFaceEntry(AlgoProcessData* data, camera_metadata* meta, PlatformFaceROIInfo* record, size_t* count,
                        FaceSize size = FaceSize::Exact);
// The same over raw entry bytes (the reader behind readFaceEntry).
FaceEntry readFaceBytes(const void* data, size_t count, PlatformFaceROIInfo* record, FaceSize size = FaceSize::Exact);

// ROICount bounded to the rectangles the record holds.
uint32_t faceCount(const PlatformFaceROIInfo& record);

// A rectangle scaled into the frame.
struct ScaledFace {
    int32_t left, top, width, height;
};
// Face i (below kRectCapacity) scaled from the fdDimensionW x fdDimensionH detection frame
// to width x height in single precision; each product truncated toward zero, saturating at
// the 32-bit limits, a NaN giving 0.
ScaledFace scaleFace(const PlatformFaceROIInfo& record, uint32_t i, uint32_t width, uint32_t height);

// A float truncated toward zero to 32 bits, saturating, NaN 0.
int32_t saturatingInt(float v);
// 1 for 46..135 degrees, 2 for 136..225, 3 for 226..315, else 0.
int rollQuadrant(int32_t degrees);

}  // namespace captureface
}  // namespace android
