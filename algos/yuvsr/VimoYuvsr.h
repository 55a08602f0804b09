// YUV super resolution over the SR library: its records (shared with the stand-in), the
// module's parameter record and state, and the entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "YuvsrRecords.h"

namespace android {

class DIZTunelo;

// The per-run crop record.
struct vd_yuvsr_param_t {
    int32_t width, height;
    int32_t stride, scanline;
    int32_t outputWidth, outputHeight, outputStride, outputScanline;
    float zoomRatio;
    int32_t izoomSnapshot;
    int32_t crop[4];  // left, top, right, bottom
};

// "com.tavro.diz.optical.zoom.param" (MediaTek): a header and inputs of 136 bytes.
struct InputMetadataOpticalZoomMTK {
    static constexpr size_t kHeader = 12;
    static constexpr size_t kInputBytes = 136;
    static constexpr int kMaxInputs = 255;  // every input the count byte can name
    struct Input {
        int32_t cameraId, role, masterCameraId;
        int32_t crop[4];  // left, top, width, height
        uint32_t fullWidth, fullHeight;
    };
    uint32_t frameId = 0;
    uint8_t numInputs = 0;
    int count = 0;  // inputs the bytes hold, at most numInputs and kMaxInputs
    Input inputs[kMaxInputs] = {};
};
// The record from the tag's bytes; false when shorter than its header.
bool readZoomRecordMTK(const void* bytes, size_t size, InputMetadataOpticalZoomMTK* out);

namespace yuvsr {

// The parameter record's head and the tail the library reads.
struct YuvsrProcessParams {
    int32_t imageReferenceIndex = 0;
    int32_t inputCount = 0;
    int32_t inputHeight = 0, inputWidth = 0;
    int32_t inSensorZoomEnable = 0;
    float visualZoomRatio = 0, realZoomRatio = 0;
    int32_t pixelFormat = 0;
    int32_t cameraId = 0;
    const char* cameraName = nullptr;
    YuvsrParamBlocks blocks;
};

// The bound SR library.
struct YuvsrEngine {
    void* handle = nullptr;
    const char* (*sr_getversion)() = nullptr;
    int (*sr_create_ex)(const YuvsrModuleInfo* info, void** handle) = nullptr;
    int (*sr_set_extention_ptr)(void* handle, int32_t group, int32_t index, int32_t size, int32_t type, const void* data,
                                int32_t count, void* reserved) = nullptr;
    int (*sr_set_extention)(void* handle, int32_t id, const char* text) = nullptr;
    int (*sr_run_ex)(void* handle, const YuvsrImage* inputs, int32_t count, int32_t referenceIndex,
                     const int32_t* cropRect, const void* ispBlock, YuvsrImage* output) = nullptr;
    void* sr_run_scale_ex = nullptr;
    int (*sr_destroy)(void* handle) = nullptr;
};

struct State {
    YuvsrProcessParams params;
    float inSensorZoomBasicRatio = 2.0f;
    bool isSupportIzoom = false;
    int32_t telTwosetingIzoom = 0;
    int32_t eisShiftValid = 0;
    int32_t faceRect[5][4] = {};
    YuvsrOcrInfo ocr;
    YuvsrImuInfo imu;
    int32_t skipRegister = 0;
    bool registeredOnDemand = false;
    int32_t timeEstimate = 2500;
    int64_t lastProcessTime = 2500;
    char stamp[128] = {};
};
State& state();
// The library binding, null when not registered.
extern YuvsrEngine* g_pYuvsrEngine;

// The lens-shading map's grid points into the four arrays (at most 221 points).
void lensShadingFrom(const float* map, size_t count, YuvsrParamBlocks* blocks);
// The face count, rectangle i and roll i of a 12072-byte face record; false when too short.
bool faceRecordCount(const void* bytes, size_t size, uint32_t* count);
// The OCR box from the five pairs of "ocr_text_rect" on an input of w x h, held by the crop.
void ocrBox(const int32_t pairs[10], int32_t w, int32_t h, const int32_t cropRect[4], int32_t cameraId, int32_t out[4]);
// Widens a rectangle (left, top, right, bottom) by r about its centre.
void widen(int32_t rect[4], float r);

}  // namespace yuvsr

extern DIZ_EXPORT DIZTunelo* gVrmsYuvsrPtr;

DIZ_EXPORT int yuvsrRegister(AlgoProcessData* data);
DIZ_EXPORT int yuvsrUnregister(AlgoProcessData* data);
DIZ_EXPORT int yuvsrProcess(AlgoProcessData* data);
DIZ_EXPORT int yuvsrGetInfoFunc(AlgoInfoData* info);
DIZ_EXPORT int yuvsrRefRegister(AlgoProcessData* data);
DIZ_EXPORT int yuvsrRefUnregister(AlgoProcessData* data);
DIZ_EXPORT int yuvsrRefProcess(AlgoProcessData* data);
DIZ_EXPORT int YuvsrLoadlib();
DIZ_EXPORT int YuvsrUnloadlib();
DIZ_EXPORT bool isYUVSrBypassInnerQmvWhenDeferJob(AlgoProcessData* data);
DIZ_EXPORT void getPreParams(AlgoProcessData* data);
DIZ_EXPORT void fillProcessParams(AlgoProcessData* data);
DIZ_EXPORT void setProcessParams(AlgoProcessData* data, void* handle);
DIZ_EXPORT int roll2faceOrientation(int roll);
DIZ_EXPORT void saveParametes(AlgoProcessData* data);
DIZ_EXPORT void getCropRect(vd_yuvsr_param_t* crop, AlgoProcessData* data, DizBufferPlanes& image);
DIZ_EXPORT void getSrCropRegion(InputMetadataOpticalZoomMTK* zoom, APSRECT& rect, int i);

}  // namespace android
