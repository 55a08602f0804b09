// Face rectangle conversions between the processed image and a reference frame, and the
// key-point overlay of the face attribute node.
#include "APSFADGeometry.h"

#include "DIZInterfaceLog.h"

namespace android {

namespace {

// The roi pointer itself is not tested, so callers must return on a null roi before they come
// here. The zero tests matter because the callers divide by the second size and, in the inverse
// direction, by a ratio built from the crop.
bool usable(const DizDimension* first, const DizDimension* second, const APSRECT* crop, const APSRECT* roi) {
    return first != nullptr && second != nullptr && crop != nullptr && first->width != 0 && first->height != 0 &&
           second->width != 0 && second->height != 0 && crop->width != 0 && crop->height != 0 && roi->width != 0 &&
           roi->height != 0;
}

// Fractions are cut off, so 2.9 gives 2. The test for zero and below comes first because
// converting a negative float to an unsigned type is undefined.
uint32_t toU32(float v) { return v <= 0.0f ? 0u : uint32_t(v); }

}  // namespace

// Scales by crop size over second size, then adds the crop origin. With a crop of 2000x1000 at
// (100, 50) and a second size of 1000x500 both ratios are 2, so left 10 and width 40 become left
// 120 and width 80. The first size is only tested for zero and does not enter the result.
APSRECT ConvertROIFromCurrentToReference(const DizDimension* first, const DizDimension* second, const APSRECT* crop,
                                         const APSRECT* roi) {
    if (roi == nullptr) return APSRECT{1, 1, 1, 1};
    // Without usable sizes the rectangle comes back unconverted, which a caller cannot tell from a
    // conversion at ratio 1.
    if (!usable(first, second, crop, roi)) return *roi;
    const float sx = float(crop->width) / float(second->width);
    const float sy = float(crop->height) / float(second->height);
    return APSRECT{crop->left + toU32(sx * float(roi->left)), crop->top + toU32(sy * float(roi->top)),
                   toU32(sx * float(roi->width)), toU32(sy * float(roi->height))};
}

// A roi that starts before the crop gives 0 for that side.
APSRECT ConvertROIFromReferenceToCurrent(const DizDimension* first, const DizDimension* second, const APSRECT* crop,
                                         const APSRECT* roi) {
    if (roi == nullptr) return APSRECT{1, 1, 1, 1};
    if (!usable(first, second, crop, roi)) return *roi;
    const float sx = float(crop->width) / float(second->width);
    const float sy = float(crop->height) / float(second->height);
    // The values are unsigned, so 90 - 100 would wrap to a huge offset without the comparison.
    // Only the position is limited this way: width and height are scaled whole, even when part of
    // the roi lies before the crop.
    const uint32_t dx = roi->left > crop->left ? roi->left - crop->left : 0;
    const uint32_t dy = roi->top > crop->top ? roi->top - crop->top : 0;
    return APSRECT{toU32(float(dx) / sx), toU32(float(dy) / sy), toU32(float(roi->width) / sx),
                   toU32(float(roi->height) / sy)};
}

// Reads faceROICur and writes only the rect of the two reference arrays. Their id and word fields
// are filled by runFAD before it calls this.
void ConvertFDResultToReference(CVFaceROIInformation* roi, const FDPerFrameSettings* settings, uint32_t width,
                                uint32_t height, const DizDimension* reference) {
    if (roi == nullptr || settings == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "fatal Assert");
        if (roi == nullptr) DIZ_LOGI(ALGO_FACEINFO, "pFaceROIInfo is NULL.");
        return;
    }
    const DizDimension size{width, height};
    // The record holds ten faces: a larger count converts those ten.
    for (uint32_t i = 0; i < roi->faceCount && i < uint32_t(CVFaceROIInformation::kMaxFaces); ++i) {
        const APSRECT& cur = roi->faceROICur[i].rect;
        DIZ_LOGI(ALGO_FACEINFO, "Face left %u top %u width %u height %u E", cur.left, cur.top, cur.width, cur.height);
        const APSRECT r = ConvertROIFromCurrentToReference(reference, &size, &settings->crop, &cur);
        roi->faceROIRef[i].rect = r;
        roi->faceROIRefCopy[i].rect = r;
        DIZ_LOGI(ALGO_FACEINFO, "Face left %u top %u width %u height %u X", r.left, r.top, r.width, r.height);
    }
}

void ConvertKeyPointFromCurrentToReference(uint32_t count, const DizDimension* current, const DizDimension* reference,
                                           const APSRECT* crop, CVFaceROIInformation* roi) {
    (void)roi;
    // The zero tests also protect the two divisions in the log line below.
    if (current == nullptr || reference == nullptr || crop == nullptr || current->width == 0 || current->height == 0 ||
        reference->width == 0 || reference->height == 0 || crop->width == 0 || crop->height == 0 || count == 0)
        return;
    DIZ_LOGI(ALGO_FACEINFO, "downscaleRatioWidth %f, downscaleRatioHeight %f",
             float(crop->width) / float(reference->width), float(crop->height) / float(reference->height));
}

// Sets a small plus sign, five pixels wide and five high, around each of the 137 points of a face.
// The index is built as x + y * width, so for a padded image the caller must pass the row stride
// as width, as doProcess does.
void fadDrawKeyPoints(uint8_t* luma, int32_t width, int32_t height, CVFaceROIInformation* roi, int32_t count,
                      int32_t* colour) {
    if (luma == nullptr || roi == nullptr || count < 1 || colour == nullptr) return;
    const int64_t size = int64_t(width) * int64_t(height);
    const uint8_t value = uint8_t(*colour & 0xFF);
    const int offsets[9][2] = {{0, -2}, {0, -1}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};
    // The landmark array has 20 entries, so the limit here differs from the ten faces of the
    // rectangle arrays.
    for (int32_t i = 0; i < count && i < 20; ++i) {
        for (int k = 0; k < 137; ++k) {
            const int64_t x = roi->landmarks[i].x[k];
            const int64_t y = roi->landmarks[i].y[k];
            for (const auto& o : offsets) {
                // The sum is done in 64 bits, so odd coordinates cannot overflow it before the
                // bounds test against the plane size.
                const int64_t at = (x + o[0]) + (y + o[1]) * int64_t(width);
                if (at >= 0 && at < size) luma[at] = value;
            }
        }
    }
}

}  // namespace android
