// Records the local-HDR mask refinement steps share: the working record of one request, the
// tone-tune request and the process-wide libraries and settings.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DCShotRecords.h"

namespace android {

class LocalHdrUlx;

// Working geometry of one refinement. The record does not own maskBuffer (the flow's lock
// does) nor the meshes (the local-HDR record does); it owns workBuffer.
struct MaskInfo {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // crop on the mask, right/bottom exclusive
    int32_t bitDepth = 0;     // as delivered; above 8: 16-bit samples
    int32_t outBitDepth = 0;  // after the tone tune (8)
    int32_t downScale = 0;    // image size over mask size
    int32_t width = 0, height = 0;
    int32_t outWidth = 0, outHeight = 0;
    int32_t stride = 0;  // in samples
    int32_t rotation = 0, mirror = 0, flip = 0;
    float faceNum = 0;
    int32_t previewFaceNum = 0;
    int32_t fdcMode = 0, fdcPictureWidth = 0, fdcPictureHeight = 0;
    void* faceGrid = nullptr;
    void* fdcCropSensor = nullptr;
    void* morphGrid = nullptr;
    void* maskBuffer = nullptr;
    void* workBuffer = nullptr;  // height x stride x 2 bytes, tracked native block
    int32_t gridCount = 0;
    // Bytes of the locked mask plane (maskBuffer's size); the band and scaler steps stay in it.
    int64_t maskBytes = 0;
};

// A tone-tune request.
struct ToneTune {
    int32_t width = 0, height = 0, stride = 0;
    int32_t bitDepth = 0, outBitDepth = 0;
    float lowThreshold = 0, highThreshold = 0;
    bool heifEnable = false;
};

enum SceneType : int32_t { kSceneNone = 0, kScene1 = 1, kScene2, kScene3, kScene4, kScene5 };

// The optical-distortion library record.
struct RectifyData {
    void* handle = nullptr;
    void* init = nullptr;
    void* setMapInfo = nullptr;
    void* setCropSize = nullptr;
    void* process = nullptr;
    void* uninit = nullptr;
    void* wrapMap = nullptr;
    void* getMapBytes = nullptr;
    void* getWideSingleCalibrationData = nullptr;
    void* wideAngleDistortionProcessFast = nullptr;
    void* setSensorSize = nullptr;
    // The calibration copies (tracked native blocks) as the library reads them.
    dcshot::WideCalibInput calib;
    dcshot::DCRect cropSize;
    uint8_t zoomParam[16] = {};  // from the optical-zoom entry; the last two int32: sensor size
};

struct FaceRectifyData {
    void* handle = nullptr;
    void* getAlgoAPI = nullptr;
};

// What the distortion restore of one mask buffer needs.
struct MaskDistortionParams {
    double scaleX = 0, scaleY = 0;
    int32_t width = 0, height = 0;  // crop of the mask
    int32_t stride = 0;
    int32_t bitDepth = 0;
    int32_t fdcMode = 0, fdcPictureWidth = 0, fdcPictureHeight = 0;
    int32_t rotation = 0;
    int32_t faceCount = 0;
    void* faceGrid = nullptr;
    void* fdcCropSensor = nullptr;
    void* imageWarpGetAlgoAPI = nullptr;
    RectifyData* rectifyData = nullptr;
    FaceRectifyData* faceRectifyData = nullptr;
    void* morphGrid = nullptr;
    int32_t faceNum = 0;
    int32_t dumpSettings = 0;
    int32_t gridCount = 0;
    bool fdcFusionProc = false;
    int32_t captureMode = 0;
};

// Restores the capture's optical and face warps on one 8-bit mask buffer in place; always 0.
int distortionHybridRestore(void* buffer, void* params);

// Libraries and settings every request of the refinement shares.
struct OperatorInstance {
    void* ispPreHandle = nullptr;
    int32_t dumpSettings = 0;
    int32_t localHdrVersion = 2;
    int32_t buildDateUtc = 0;
    void* processGamma = nullptr;
    void* processClip = nullptr;
    void* processCrop = nullptr;
    void* processFlip = nullptr;
    void* processRotate = nullptr;
    void* processResize = nullptr;
    void* imageWarpMaskHandle = nullptr;
    char* pUlxStr = nullptr;
    LocalHdrUlx* pLocalHdrUlx = nullptr;
    RectifyData* gRectifydata = nullptr;
    FaceRectifyData* gFaceRectifydata = nullptr;
    void* imageWarpMaskGetAlgoAPI = nullptr;
};

extern OperatorInstance mOperatorInstance;

// Whether the mask's crop is done by the upscale step.
bool needCropByUpscale(AlgoProcessData* data);
// Mask dumps, written only while "tavro.diz.debug.maskrefine" ("tavro.diz.debug.bokeh" for the
// gray one) is set.
void dumpMask(const char* tag, const void* data, int width, int height, int size);
void dumpGray(const char* tag, const void* data, int width, int height, int size);

}  // namespace android
