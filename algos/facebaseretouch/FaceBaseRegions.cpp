// The face rectangles handed to the unify-skin library: from the capture face block (with
// landmarks, genders and skin mask) or from the preview face record, widened toward the neck.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "facebaseretouch/VimoFaceBaseRetouch.h"
#include "facebaseretouch/utils/FaceBaseCommon.h"

namespace facebase {

namespace {

constexpr int kCaptureColour = 0xffff;
constexpr int kPreviewColour = 0x8888;
constexpr int kOutlineThickness = 8;
constexpr int kNeckPoint = 18;
constexpr double kNeckScale = 1.25;
constexpr float kPreviewRatio[3] = {0.25f, 0.25f, 0.0f};

bool outsideRectangle(int i) {
    switch (i) {
        case 68: case 69: case 70: case 173: case 174: case 175: case 177: case 178: case 179: case 254: case 255:
            return true;
        default:
            return false;
    }
}

int32_t limitTo(double v, int32_t max) { return int32_t(std::clamp(v, 0.0, double(std::max(max, 0)))); }

void drawIfDebugging(Image& image, Rect& rect, int colour) {
    if (debugDrawing()) drawRect(image, rect, kOutlineThickness, colour);
}

// Stretches the rectangle toward the side of the neck, named by the two corners nearest to (px, py).
void stretchTowardNeck(Rect& r, int32_t px, int32_t py, int32_t width, int32_t height) {
    const int64_t dL = std::llabs(int64_t(px) - r.left), dR = std::llabs(int64_t(px) - r.right);
    const int64_t dT = std::llabs(int64_t(py) - r.top), dB = std::llabs(int64_t(py) - r.bottom);
    // Corners in the order top-left, bottom-left, bottom-right, top-right.
    const int64_t sums[4] = {dT + dL, dB + dL, dB + dR, dT + dR};
    int first = 0;
    for (int i = 1; i < 4; ++i)
        if (sums[i] < sums[first]) first = i;
    int second = first == 0 ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        if (i != first && sums[i] < sums[second]) second = i;
    const int a = std::min(first, second), b = std::max(first, second);
    if (a == 0 && b == 1) r.left = limitTo(r.right - kNeckScale * (r.right - r.left), width);
    else if (a == 1 && b == 2) r.bottom = limitTo(r.top + kNeckScale * (r.bottom - r.top), height);
    else if (a == 2 && b == 3) r.right = limitTo(r.left + kNeckScale * (r.right - r.left), width);
    else if (a == 0 && b == 3) r.top = limitTo(r.bottom - kNeckScale * (r.bottom - r.top), height);
    else DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "fail to contain neck");
}

}  // namespace

void getProcFaceInfo(android::AlgoProcessData* data, Image& image, FaceInfo& faces, FaceBaseSkinMask& mask,
                     FaceBaseLandmark** landmarks, int32_t** genders) {
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    const SnapFaceInfo& block = *data->pSnapFaceInfo;
    const int n = std::clamp(block.snapFaceFFdData.faceNum, 0, FaceInfo::kMaxFaces);
    faces.count = n;
    if (const SkinMaskData* skin = block.skinMaskData) {
        mask.data = skin->Y;
        mask.valid = 1;
        mask.width = skin->width;
        mask.height = skin->height;
        mask.stride = skin->stride;
        mask.scanline = skin->scanline;
    }
    const size_t listBytes = size_t(n) * kFaceBaseLandmarks * sizeof(FaceBaseLandmark);
    *landmarks = static_cast<FaceBaseLandmark*>(DIZMemTrace::Native::malloc(listBytes, dizBaseName(__FILE__), __LINE__));
    *genders = static_cast<int32_t*>(DIZMemTrace::Native::malloc(size_t(n) * 4, dizBaseName(__FILE__), __LINE__));
    if (*landmarks != nullptr) std::memset(*landmarks, 0, listBytes);
    if (*genders != nullptr) std::memset(*genders, 0xff, size_t(n) * 4);
    for (int f = 0; f < n; ++f) {
        const FaceLandmarks& points = block.snapFaceFFdData.landmarks[f];
        if (*landmarks != nullptr)
            for (int i = 0; i < kFaceBaseLandmarks; ++i)
                (*landmarks)[f * kFaceBaseLandmarks + i] = {points.x[i], points.y[i], points.flag[i] != 0 ? 1 : 0};
        int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
        for (int i = 0; i < kFaceBaseLandmarks; ++i) {
            if (outsideRectangle(i)) continue;
            minX = std::min(minX, points.x[i]);
            maxX = std::max(maxX, points.x[i]);
            minY = std::min(minY, points.y[i]);
            maxY = std::max(maxY, points.y[i]);
        }
        const float w = float(int64_t(maxX) - minX) / 16.0f, h = float(int64_t(maxY) - minY) / 16.0f;
        Rect& r = faces.faces[f];
        r.left = limitTo(minX - w, image.imageWidth);
        r.right = limitTo(maxX + w, image.imageWidth);
        r.top = limitTo(minY - h, image.imageHeight);
        r.bottom = limitTo(maxY + h, image.imageHeight);
        const int32_t gender = block.snapFaceAttrData.gender[f];
        if (*genders != nullptr) (*genders)[f] = gender;
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "faceInfo[%d]: [left, top, right, bottom] = [%d, %d, %d, %d], gender:%d", f,
                 r.left, r.top, r.right, r.bottom, gender);
        stretchTowardNeck(r, points.x[kNeckPoint], points.y[kNeckPoint], image.imageWidth, image.imageHeight);
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "face rect scale (down): %f", kNeckScale);
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "faceInfo[%d]: [left, top, right, bottom] = [%d, %d, %d, %d]", f, r.left,
                 r.top, r.right, r.bottom);
        drawIfDebugging(image, r, kCaptureColour);
    }
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
}

}  // namespace facebase

namespace android {

void getProcFaceInfoFromPreview(AlgoProcessData* data, Image& image, facebase::FaceInfo& faces) {
    using facebase::Rect;
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "cameraID is %d", data->cameraId);
    void* value = nullptr;
    size_t count = 0;
    if (data->logicMeta[0] == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &value,
                                 &count) != 0 ||
        value == nullptr || count < sizeof(PlatformFaceROIInfo)) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "com.tavro.PlatformFaceROIInfoDIZ is NULL!");
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
        return;
    }
    PlatformFaceROIInfo record;
    std::memcpy(&record, value, sizeof(record));
    faces.count = int32_t(std::min<uint32_t>(record.ROICount, facebase::FaceInfo::kMaxFaces));
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "FacebaseRetouch previewFaceNum: %d, orientation: %d", int(record.ROICount),
             int(record.orientation));
    float scaleW = 1.0f, scaleH = 1.0f;
    if (int32_t(record.fdDimensionW) >= 1 && int32_t(record.fdDimensionH) >= 1) {
        scaleW = float(image.imageWidth) / float(record.fdDimensionW);
        scaleH = float(image.imageHeight) / float(record.fdDimensionH);
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH,
                 "fdDimensionW: %d, fdDimensionH: %d, imageWidth: %d, imageHeight: %d, scaleW: %f, scaleH: %f",
                 int(record.fdDimensionW), int(record.fdDimensionH), image.imageWidth, image.imageHeight, scaleW,
                 scaleH);
    }
    const int platform = facebase::platformId();
    const int ratioIndex = platform == 1 || platform == 2 ? platform : 0;
    const float ratio = facebase::kPreviewRatio[ratioIndex];
    for (int i = 0; i < faces.count; ++i) {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "ratioIndex = %d", ratioIndex);
        const FaceROIData& roi = record.faces[i];
        const int32_t L = int32_t(scaleW * float(roi.left)), T = int32_t(scaleH * float(roi.top));
        const int32_t R = int32_t(scaleW * float(roi.width) + float(L));
        const int32_t B = int32_t(scaleH * float(roi.height) + float(T));
        const float W = float(R - L), H = float(B - T);
        float left = float(int32_t(float(L) - 0.15f * W)), right = float(int32_t(float(R) + 0.15f * W));
        float top = float(int32_t(float(T) - 0.15f * H)), bottom = float(int32_t(float(B) + 0.15f * H));
        if (data->cameraId != 1) {
            switch (record.orientation) {
                case 1: top = float(int32_t(top - ratio * H)); bottom = float(int32_t(bottom + 0.25f * H)); break;
                case 2: left = float(int32_t(left - ratio * W)); right = float(int32_t(right + 0.25f * W)); break;
                case 4: bottom = float(int32_t(bottom + ratio * H)); top = float(int32_t(top - 0.25f * H)); break;
                case 8: right = float(int32_t(right + ratio * W)); left = float(int32_t(left - 0.25f * W)); break;
                default: break;
            }
        }
        Rect& r = faces.faces[i];
        r.left = facebase::limitTo(left, image.imageWidth);
        r.right = facebase::limitTo(right, image.imageWidth);
        r.top = facebase::limitTo(top, image.imageHeight);
        r.bottom = facebase::limitTo(bottom, image.imageHeight);
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "faceRect[%d]: [faceLeft, faceTop, faceRight, faceBottom] = [%d, %d, %d, %d]",
                 i, r.left, r.top, r.right, r.bottom);
        facebase::drawIfDebugging(image, r, facebase::kPreviewColour);
    }
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
}

}  // namespace android
