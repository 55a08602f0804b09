/*
 * Serialises capture-frame fields into fixed-layout byte blocks for vendor tags. Most functions
 * start from a zero-filled vector and write each field at a set offset, so bytes nobody writes
 * stay zero; the second zoom form instead fills the library's own struct and copies it out. Lists
 * longer than a block's capacity are cut to fit. The functions share no state and can be called in
 * any order.
 */
#include "HybridRawBlocks.h"

#include <cstddef>
#include <cstring>

#include "FusionRecords.h"

namespace sim::hrblocks {

namespace {

// Capture-frame faces of the face ROI block, 24 bytes each; platform faces at 11,468.
constexpr size_t kCaptureFacesAt = 260;
// The block has two separate face tables, and faceRoiBlock fills one of them depending on
// captureTag.
constexpr size_t kPlatformFacesAt = 11468;
// A face fills 16 of these 24 bytes with its four values; the remaining eight stay zero.
constexpr size_t kFaceStride = 24;
constexpr size_t kFaceCountAt = 8;
constexpr size_t kFdWidthAt = 11740;
constexpr size_t kFdHeightAt = 11744;
constexpr size_t kOrientationAt = 11908;

template <class T>
void put(Bytes& b, size_t at, T v) {
    // The number of bytes written follows from the argument's type, so changing a field's type
    // changes the layout. memcpy allows unaligned offsets; the caller must keep the offset plus
    // the size inside the block.
    std::memcpy(b.data() + at, &v, sizeof v);
}

void putRect(Bytes& b, size_t at, const int32_t (&r)[4]) {
    for (size_t k = 0; k < 4; ++k) put(b, at + 4 * k, r[k]);
}

}  // namespace

// The height of the second capture face lands at 260 + 24 + 12 = 296, and the top of the second
// platform face at 11468 + 24 + 4 = 11496.
Bytes faceRoiBlock(const FaceRoi& f) {
    Bytes b(kFaceRoiBytes, 0);
    // With 12 faces given, 10 are stored and the count field says 10 as well.
    const size_t n = f.faces.size() < size_t(kMaxFaces) ? f.faces.size() : size_t(kMaxFaces);
    put(b, kFaceCountAt, uint32_t(n));
    const size_t base = f.captureTag ? kCaptureFacesAt : kPlatformFacesAt;
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < 4 && k < f.faces[i].size(); ++k) put(b, base + kFaceStride * i + 4 * k, f.faces[i][k]);
    put(b, kFdWidthAt, f.fdWidth);
    put(b, kFdHeightAt, f.fdHeight);
    put(b, kOrientationAt, f.orientation);
    return b;
}

// Three arrays follow one another: sensor gains at 0, ISP gains at 12, exposure times at 24. The
// middle exposure (k = 1) thus has its fields at 4, 16 and 32, and the last time ends at byte 48.
Bytes dolBlock(const Dol& d) {
    Bytes b(kDolBytes, 0);
    for (size_t k = 0; k < 3; ++k) {
        put(b, 4 * k, d.sensorGain[k]);
        put(b, 12 + 4 * k, d.ispGain[k]);
        put(b, 24 + 8 * k, d.exposureNs[k]);
    }
    return b;
}

// The size varies with the number of cameras: two give 12 + 272 = 284 bytes, and the second entry
// starts at 148.
Bytes zoomParamBlock(int32_t frameId, const std::vector<ZoomCamera>& cameras) {
    const size_t n = cameras.size() < size_t(kMaxZoomCameras) ? cameras.size() : size_t(kMaxZoomCameras);
    Bytes b(kZoomParamHeader + kZoomParamCamera * n, 0);
    put(b, 0, frameId);
    // The count is a single byte; the rest of the header up to byte 12 stays zero.
    b[4] = uint8_t(n);
    for (size_t i = 0; i < n; ++i) {
        const ZoomCamera& c = cameras[i];
        const size_t e = kZoomParamHeader + kZoomParamCamera * i;
        put(b, e, c.cameraId);
        put(b, e + 8, c.masterCameraId);
        putRect(b, e + 12, c.userCrop);
        putRect(b, e + 28, c.pipelineCrop);
        putRect(b, e + 44, c.fovRect);
        putRect(b, e + 80, c.activeArray);
    }
    return b;
}

// Unlike the first form, the size is fixed, since the whole struct goes out whatever the number of
// cameras.
Bytes zoomRecordBlock(int32_t shiftH, int32_t shiftV, const std::vector<ZoomCamera>& cameras) {
    const size_t n = cameras.size() < size_t(kMaxZoomCameras) ? cameras.size() : size_t(kMaxZoomCameras);
    android::fusion::InputMetadataOpticalZoom r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);  // padding too: the record goes out as bytes
    r.outputShiftSnapshot[0] = shiftH;
    r.outputShiftSnapshot[1] = shiftV;
    // Runs over all entries and not just the n given, because a zeroed entry would have equal
    // camera and master ids.
    for (size_t i = 0; i < size_t(kMaxZoomCameras); ++i) {
        android::fusion::OpticalZoomCamera& e = r.cameraMetadata[i];
        if (i >= n) {
            // No camera here: ids that never match, so no reader takes the entry for the master.
            e.cameraId = -1;
            e.masterCameraId = -2;
            continue;
        }
        const ZoomCamera& c = cameras[i];
        e.cameraId = c.cameraId;
        e.masterCameraId = c.masterCameraId;
        e.userCropRegion = {c.userCrop[0], c.userCrop[1], c.userCrop[2], c.userCrop[3]};
        e.pipelineCropRegion = {c.pipelineCrop[0], c.pipelineCrop[1], c.pipelineCrop[2], c.pipelineCrop[3]};
        // Elements 2 and 3 of the array rectangle are its width and height; left and top have no
        // field in this form.
        e.activeWidth = uint32_t(c.activeArray[2]);
        e.activeHeight = uint32_t(c.activeArray[3]);
        e.snapshotCrop = {c.snapshotCrop[0], c.snapshotCrop[1], c.snapshotCrop[2], c.snapshotCrop[3]};
    }
    Bytes b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

namespace {
template <class T>
void putAt(Bytes& b, size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof(v));
}
}  // namespace

// The count is written as given and is independent of how many samples follow. Sample 1 starts at
// 16 + 24 = 40, with x, y and z at 40, 44 and 48 and the timestamp at 56; the four bytes between
// stay zero and keep the timestamp on an 8-byte boundary.
Bytes gyroBlock(uint32_t count, uint64_t sof, const std::vector<GyroSample>& samples) {
    Bytes b(kGyroBytes, 0);
    putAt(b, 0, count);
    putAt(b, 8, sof);
    for (size_t i = 0; i < samples.size() && i < size_t(kGyroSamples); ++i) {
        const size_t at = 16 + 24 * i;
        putAt(b, at, samples[i].x);
        putAt(b, at + 4, samples[i].y);
        putAt(b, at + 8, samples[i].z);
        putAt(b, at + 16, samples[i].timestamp);
    }
    return b;
}

// Sample 2 starts at 8 + 32 = 40 and has its timestamp at 48. As in gyroBlock, the count comes
// from the caller.
Bytes oisBlock(uint32_t count, const std::vector<OisSample>& samples) {
    Bytes b(kOisBytes, 0);
    putAt(b, 0, count);
    for (size_t i = 0; i < samples.size() && i < size_t(kOisSamples); ++i) {
        const size_t at = 8 + 16 * i;
        putAt(b, at, samples[i].x);
        putAt(b, at + 4, samples[i].y);
        putAt(b, at + 8, samples[i].timestamp);
    }
    return b;
}

Bytes gainToLscBlock(uint32_t mode, int32_t scene, int32_t requestId, const std::vector<float>& rGain,
                     const std::vector<float>& bGain) {
    Bytes b(kGainToLscBytes, 0);
    putAt(b, 0, mode);
    putAt(b, 4, scene);
    putAt(b, 8, requestId);
    // The R table covers bytes 12 to 895 and the B table starts at 12 + 4 * 221 = 896. Short lists
    // are filled up with 0.0 and surplus gains are ignored.
    for (size_t i = 0; i < size_t(kLscGains); ++i) {
        putAt(b, 12 + 4 * i, i < rGain.size() ? rGain[i] : 0.0f);
        putAt(b, 12 + 4 * (kLscGains + i), i < bGain.size() ? bGain[i] : 0.0f);
    }
    return b;
}

Bytes multiObjectBlock(uint64_t requestId, int32_t orientation, const uint8_t (&focus)[7],
                       const std::vector<DetectedObject>& objects) {
    Bytes b(kMultiObjectBytes, 0);
    putAt(b, 0, requestId);
    putAt(b, 8, int32_t(objects.size()));
    putAt(b, 20, orientation);
    std::memcpy(b.data() + 32, focus, sizeof(focus));
    for (size_t k = 0; k < objects.size() && k < size_t(kMaxObjects); ++k) {
        const DetectedObject& o = objects[k];
        // The types sit together in an array of their own, bytes 44 to 83 for ten objects,
        // directly before the first object's record at 84.
        putAt(b, 44 + 4 * k, o.type);
        // Object 1 has its score at 1204 + 84 = 1288, its rectangle from 1300 and its face
        // rectangle from 1320.
        const size_t at = 1204 * k;
        putAt(b, at + 84, o.score);
        putAt(b, at + 88, o.id);
        putAt(b, at + 92, o.confidence);
        for (size_t i = 0; i < 4; ++i) {
            putAt(b, at + 96 + 4 * i, o.rect[i]);
            putAt(b, at + 116 + 4 * i, o.face[i]);
        }
    }
    return b;
}

}  // namespace sim::hrblocks
