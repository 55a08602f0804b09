// Byte blocks of the vendor tags hybrid raw reads from a capture frame, built from their fields:
// the face ROI block, the DOL exposure block and both forms of the optical-zoom record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim::hrblocks {

using Bytes = std::vector<uint8_t>;

constexpr size_t kFaceRoiBytes = 12072;
constexpr size_t kDolBytes = 48;
constexpr size_t kZoomParamHeader = 12;  // first form: frame id, camera count, then the cameras
constexpr size_t kZoomParamCamera = 136;
constexpr int kMaxFaces = 10;
constexpr int kMaxZoomCameras = 4;

// Faces as left, top, width, height. The capture tag holds them in capture-frame pixels, the
// platform tag in the face-detection frame of fdWidth x fdHeight.
struct FaceRoi {
    bool captureTag = true;
    std::vector<std::vector<uint32_t>> faces;  // at most kMaxFaces, four values each
    int32_t orientation = 0;
    uint32_t fdWidth = 0;
    uint32_t fdHeight = 0;
};
Bytes faceRoiBlock(const FaceRoi& f);

// Long, middle and short exposure.
struct Dol {
    float sensorGain[3] = {};
    float ispGain[3] = {};
    uint64_t exposureNs[3] = {};
};
Bytes dolBlock(const Dol& d);

// One camera of an optical-zoom record; rectangles are left, top, width, height. The first form
// holds the active array whole, the second its width and height.
struct ZoomCamera {
    int32_t cameraId = 0;
    int32_t masterCameraId = 0;
    int32_t userCrop[4] = {};
    int32_t pipelineCrop[4] = {};
    int32_t fovRect[4] = {};       // first form
    int32_t activeArray[4] = {};
    int32_t snapshotCrop[4] = {};  // second form
};
// "com.tavro.diz.optical.zoom.param": 12 + 136 bytes per camera.
Bytes zoomParamBlock(int32_t frameId, const std::vector<ZoomCamera>& cameras);
// "com.tavro.InputMetadataOpticalZoomDIZ": the whole record as the library declares it
// (fusion's InputMetadataOpticalZoom), the snapshot output shift in its header and the cameras in
// the first entries; the entries after them hold no camera.
Bytes zoomRecordBlock(int32_t shiftH, int32_t shiftV, const std::vector<ZoomCamera>& cameras);

// The staged version's blobs, little-endian as the host writes them.
constexpr size_t kGyroBytes = 2896;    // count, 4 reserved, start of frame, 120 x 24-byte samples
constexpr size_t kOisBytes = 1608;     // count, 4 reserved, 100 x 16-byte samples
constexpr size_t kGainToLscBytes = 1780;  // mode, scene, request id, 221 R gains, 221 B gains
constexpr size_t kMultiObjectBytes = 12128;
constexpr int kGyroSamples = 120;
constexpr int kOisSamples = 100;
constexpr int kLscGains = 221;
constexpr int kMaxObjects = 10;

struct GyroSample {
    float x = 0, y = 0, z = 0;
    uint64_t timestamp = 0;
};
Bytes gyroBlock(uint32_t count, uint64_t sof, const std::vector<GyroSample>& samples);
struct OisSample {
    int32_t x = 0, y = 0;
    uint64_t timestamp = 0;
};
Bytes oisBlock(uint32_t count, const std::vector<OisSample>& samples);
Bytes gainToLscBlock(uint32_t mode, int32_t scene, int32_t requestId, const std::vector<float>& rGain,
                     const std::vector<float>& bGain);
// One detected object: type 4 is a face; rectangles are x, y, width, height.
struct DetectedObject {
    int32_t type = 0;
    uint32_t id = 0, confidence = 0, score = 0;
    int32_t rect[4] = {};
    int32_t face[4] = {};
};
Bytes multiObjectBlock(uint64_t requestId, int32_t orientation, const uint8_t (&focus)[7],
                       const std::vector<DetectedObject>& objects);

}  // namespace sim::hrblocks
