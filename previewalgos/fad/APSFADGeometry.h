// Face records the face attribute node passes between its steps, the conversions of face
// rectangles between the processed image and a reference frame, the key-point overlay.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"

namespace android {

// Both members start at zero, and the conversions treat a zero size as unusable.
struct DizDimension {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Built anew by doProcess for each frame. The two plane pointers lead into the locked image buffer
// and are not owned, so they must not be used after that lock is released.
struct FDPerFrameSettings {
    int64_t frameIndex = 0;
    uint8_t skip = 0;
    uint8_t process = 0;
    APSRECT crop;
    uint8_t* chroma = nullptr;
    uint8_t* luma = nullptr;
    int32_t deviceOrientation = 0;  // degrees; -1 has its own code
};

// The stride times the scanline is the number of luma bytes that runFAD may copy, so doProcess
// checks the buffer against both before it fills this.
struct FDSWEngineFrameInfo {
    uint32_t fdFrameWidth = 0;
    uint32_t fdFrameHeight = 0;
    uint32_t stride = 0;
    uint32_t scanline = 0;
    DizDimension current;
    DizDimension reference;
    APSRECT crop;
    // 1 for camera id 1, otherwise 0. It chooses between the orientation codes and between the
    // detection intervals in runFAD.
    uint32_t imageSensorFacing = 0;
};

struct FaceROIEntry {
    uint32_t id = 0;
    uint32_t word = 0;  // 540
    APSRECT rect;
};

struct FaceLandmarks {
    int32_t x[137] = {};
    int32_t y[137] = {};
    // Only the first 106 entries can carry a tracker value. The others are set to 0.
    int32_t occlusion[137] = {};
};

// The arrays run in parallel: index i is the same face in each of them. runFAD fills at most four
// entries, so the record must arrive zeroed for the rest to be defined.
struct CVFaceROIInformation {
    static constexpr int kMaxFaces = 10;
    uint64_t frameIndex = 0;
    // Holds the tracker's own count after runFAD, which may exceed four. doProcess cuts it to four
    // before it copies faces out.
    uint32_t faceCount = 0;
    FaceROIEntry faceROIRef[kMaxFaces];
    FaceROIEntry faceROIRefCopy[kMaxFaces];
    FaceLandmarks landmarks[20];
    // Rectangles in processed-image coordinates, the input from which both reference arrays are
    // computed.
    FaceROIEntry faceROICur[kMaxFaces];
    int32_t smile[kMaxFaces] = {};
    uint32_t frameWidth = 0;
    uint32_t frameHeight = 0;
    int32_t age[kMaxFaces] = {};
    // The class number times 100, as the attribute thread stores it.
    int32_t gender[kMaxFaces] = {};
    int32_t attr3[kMaxFaces] = {};
    int32_t attr2[kMaxFaces] = {};
    // The three angles are kept as the tracker gives them. doProcess turns them into whole
    // thousandths.
    float yaw[kMaxFaces] = {};
    float roll[kMaxFaces] = {};
    float pitch[kMaxFaces] = {};
};

DIZ_EXPORT APSRECT ConvertROIFromCurrentToReference(const DizDimension* first, const DizDimension* second,
                                                    const APSRECT* crop, const APSRECT* roi);
DIZ_EXPORT APSRECT ConvertROIFromReferenceToCurrent(const DizDimension* first, const DizDimension* second,
                                                    const APSRECT* crop, const APSRECT* roi);
DIZ_EXPORT void ConvertFDResultToReference(CVFaceROIInformation* roi, const FDPerFrameSettings* settings,
                                           uint32_t width, uint32_t height, const DizDimension* reference);
DIZ_EXPORT void ConvertKeyPointFromCurrentToReference(uint32_t count, const DizDimension* current,
                                                      const DizDimension* reference, const APSRECT* crop,
                                                      CVFaceROIInformation* roi);
DIZ_EXPORT void fadDrawKeyPoints(uint8_t* luma, int32_t width, int32_t height, CVFaceROIInformation* roi,
                                 int32_t count, int32_t* colour);

}  // namespace android
