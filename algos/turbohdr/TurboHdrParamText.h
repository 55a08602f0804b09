// The parameter text of a frame handed to the Turbo RAW SDK, as both generations write it under
// "turbohdr/" of the dump folder: a header, the frame block and, once per burst, the tail.
#pragma once

#include <cstdint>
#include <string>

#include "turbohdr/TurboHdrRawInfo.h"

namespace android {
namespace turbohdr {

// The second generation's crop, bokeh and zoom lines of the tail.
struct ParamTextEngineTail {
    int32_t trBokehCameraID = 0;
    int32_t isNeedCrop = 0;
    int32_t crop[4] = {};  // left, top, right, bottom
    int32_t mainInputWidth = 0;
    int32_t mainInputHeight = 0;
    int32_t subInputWidth = 0;
    int32_t subInputHeight = 0;
    int32_t needFallback = 0;
    float mainCaliCrop[4] = {};
    float subCaliCrop[4] = {};
    int32_t fakePslNum = 0;
    float zoomRatio = 0.0f;
    bool hasZoom = false;
    int32_t zoom[4] = {};  // left, top, right, bottom
    int32_t livePhotoMode = 0;
};

struct ParamText {
    int generation = 1;
    bool header = false;
    bool tail = false;
    // Header.
    const char* sdkVersion = nullptr;
    const char* algVersion = nullptr;
    int64_t identity = 0;
    // Frame block.
    int frameIndex = 0;
    int64_t frameId = 0;
    const TRMetaInfo* record = nullptr;
    int32_t ev = 0;
    int32_t metaEv = 0;
    bool hasFlash = false;  // second generation: "bFlashUsed[i]:" with flashUsed
    int32_t flashUsed = 0;
    const float* ccm = nullptr;  // nine values, or none
    float faceLightRatio = 0.0f;
    int32_t turboRawMode = 0;
    bool izoomMode = false;
    int32_t sceneMode = 0;
    int32_t inputMode = 0;
    int32_t algMode = 0;
    int32_t dataZoomMode = 0;
    int32_t cameraState = 0;
    int32_t cameraMode = 0;
    int32_t deviceOrientation = 0;
    int32_t cls[2] = {};
    float precision[2] = {};
    int32_t hdrScope = 0;
    const TRFaceRect* faces = nullptr;
    int32_t faceSlots = 0;  // rectangles faces holds; no more are written
    int32_t faceCount = 0;
    int32_t faceOrientation = 0;
    float irRatio = 0.0f;
    int32_t fogScene = 0;
    int32_t flickerMode = 0;
    // Tail.
    const TRBackGroundParam* background = nullptr;
    int32_t turnONTMC = 0;
    int32_t turnONTMCEV = 0;
    float eVFixAE = 0.0f;
    const TRFace1DLut* faceCurve = nullptr;
    int32_t gammaCount = 0;
    const float* gammaX = nullptr;  // 256 values written
    const float* gammaY = nullptr;
    const uint16_t* ipeGammaX = nullptr;  // 257 values
    const uint16_t* ipeGammaY = nullptr;
    int32_t cct = 0;      // first generation
    float cctFloat = 0;   // second generation (the record's)
    int32_t baseFrameIndex = 0;
    std::string deleteFrames;  // "2,5", or empty for no line
    const float* faceCcm = nullptr;
    const ParamTextEngineTail* engine = nullptr;  // second generation
};

// Red and blue white-balance entries of a raw code: RGGB 0 and 3, GRBG 1 and 2, GBRG 2 and 1, BGGR
// 3 and 0, others 0 and 3.
void redBlueEntries(int32_t rawType, int* red, int* blue);

// The text of one call.
std::string paramText(const ParamText& p);

// Appends text to a file of the dump folder (device path); false when it does not open.
bool appendText(const char* path, const std::string& text);

}  // namespace turbohdr
}  // namespace android
