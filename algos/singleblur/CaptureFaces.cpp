#include "singleblur/CaptureFaces.h"

#include <cmath>
#include <cstring>

#include "DIZMetadata.h"

namespace android {
namespace captureface {

FaceEntry readFaceBytes(const void* data, size_t count, PlatformFaceROIInfo* record, FaceSize size) {
    if (data == nullptr) return FaceEntry::Absent;
    if (size == FaceSize::Exact ? count != kFaceRecordBytes : count < kFaceRecordBytes) return FaceEntry::WrongSize;
    std::memcpy(record, data, kFaceRecordBytes);
    return FaceEntry::Present;
}

FaceEntry readFaceEntry(AlgoProcessData* data, camera_metadata* meta, PlatformFaceROIInfo* record, size_t* count,
                        FaceSize size) {
    void* value = nullptr;
    *count = 0;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, kFaceTag, &value, count) != 0) {
        *count = 0;
        return FaceEntry::Absent;
    }
    return readFaceBytes(value, *count, record, size);
}

uint32_t faceCount(const PlatformFaceROIInfo& record) {
    return record.faceNum < kRectCapacity ? record.faceNum : kRectCapacity;
}

int32_t saturatingInt(float v) {
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0f) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return int32_t(v);
}

ScaledFace scaleFace(const PlatformFaceROIInfo& record, uint32_t i, uint32_t width, uint32_t height) {
    const float ratioW = float(width) / float(record.fdDimensionW);
    const float ratioH = float(height) / float(record.fdDimensionH);
    const PlatformFaceROIInfo::Face& f = record.faces[i < kRectCapacity ? i : 0];
    return {saturatingInt(ratioW * float(f.left)), saturatingInt(ratioH * float(f.top)),
            saturatingInt(ratioW * float(f.width)), saturatingInt(ratioH * float(f.height))};
}

int rollQuadrant(int32_t degrees) {
    if (degrees >= 46 && degrees <= 135) return 1;
    if (degrees >= 136 && degrees <= 225) return 2;
    if (degrees >= 226 && degrees <= 315) return 3;
    return 0;
}

}  // namespace captureface
}  // namespace android
