/*
 * Extends the shared face analysis with this generation's thresholds and, for captures, the share
 * of the picture that the face box covers. The base analysis runs first; a capture then stores the
 * landmark pointer and computes the share from it. A preview call stops after the base step, so
 * the share keeps its value from the last capture, or 0 before the first one.
 */
#include "FbRecordsV1.h"

namespace fbv1 {

namespace {
constexpr FaceAnalysisLimits kLimitsV1{38.0f, 25.0f, -20.0f, 50, 12, true};
}  // namespace

FaceInfoAnalyseV1::FaceInfoAnalyseV1() : ::FaceInfoAnalyse(kLimitsV1) {}

void FaceInfoAnalyseV1::process(void* landmarks, int* attributes, int width, int height, CountryRegion_t region,
                                StreamType stream, int pointCount) {
    // Checked before the base call, so a failed call leaves the earlier results as they were.
    if (landmarks == nullptr || attributes == nullptr) {
        log(1, "[ERROR][ %s ] %s: %d  %s()  ffdResult or faceAttr is NULL!!!", logTag(), __FILE__, __LINE__,
            __func__);
        return;
    }
    ::FaceInfoAnalyse::process(landmarks, attributes, width, height, region, stream, pointCount);
    if (stream != kStreamCapture) return;
    // The pointer is kept without copying the record, so the landmarks must still exist when
    // computerFacePercentage() is called again later.
    mFace = static_cast<const FfdFace*>(landmarks);
    computerFacePercentage();
}

void FaceInfoAnalyseV1::computerFacePercentage() {
    if (mFace == nullptr) return;
    // The edges are widened to 64 bits before subtracting, so extreme coordinates cannot overflow
    // an int.
    const int64_t faceWidth = static_cast<int64_t>(mFace->right) - mFace->left;
    const int64_t faceHeight = static_cast<int64_t>(mFace->bottom) - mFace->top;
    const int width = imageWidth();
    const int height = imageHeight();
    // A 500 x 600 box in a 3000 x 4000 picture gives 300000 / 12000000 = 0.025. The result is not
    // clamped, and a picture without a size gives 0 instead of a division by zero.
    mFacePercentage = width > 0 && height > 0
                          ? static_cast<float>(static_cast<double>(faceWidth) * static_cast<double>(faceHeight) /
                                               (static_cast<double>(width) * height))
                          : 0.0f;
    log(3, "[%s][%d]: [faceWidth, faceHeight, mImageWidth, mImageWidth] = [%d, %d, %d, %d], mFacePercentage = %0.4f",
        __func__, __LINE__, static_cast<int>(faceWidth), static_cast<int>(faceHeight), width, height,
        static_cast<double>(mFacePercentage));
}

}  // namespace fbv1
