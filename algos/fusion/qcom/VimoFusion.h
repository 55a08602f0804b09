// Zoom fusion, first generation: the triple-camera optical zoom engine from register to
// unregister, the camera geometry it is handed, and the process step (ultra-wide correction,
// fusion of the master and auxiliary frames, burst merge, the base frame to slot 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZDateTime.h"
#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "FusionV1Records.h"

namespace android {
namespace fusion {

// The library's entries, bound at register.
struct FusionV1Lib {
    void* handle = nullptr;
    const void* (*GetVersion)() = nullptr;
    int (*Init)(void** engine, void* init) = nullptr;
    int (*Uninit)(void** engine) = nullptr;
    int (*GetZoomVal)(void* engine, float* zoom) = nullptr;
    int (*SetImageSize)(void* engine, void* info, int mode) = nullptr;
    int (*SetMinViewRatio)(void* engine, float ratio) = nullptr;
    int (*SetMappedFOVRatio)(void* engine, float* ratios) = nullptr;
    int (*Process)(void* engine, void** images, void* ratio, void* camera, void* output, void* reserved1,
                   void* reserved2) = nullptr;
    int (*GetMetaData)(void* engine, void* data, int size) = nullptr;
    int (*GetInputCropROI)(void* engine, void* ratio, void** images, int master, int hShift, int vShift, void* used,
                           void* other) = nullptr;
    int (*ConvertImageShift)(void* engine, int* hShift, int* vShift) = nullptr;
    int (*SetDump)(void* engine, int level, const char* folder) = nullptr;  // optional
};

// Process-wide state of the generation.
extern bool isDualCameraFusion;
extern FusionV1Lib fusion_handle;
extern void* m_hEngine;
extern JsonParamsFusion gFusionV1JsonParams;
extern ARC_TCIOZ_INITPARAM initParam;
extern int64_t gFusionV1LastTime;
extern int m_FusionMasterCamera;  // camera index; 3 before the first capture
extern int m_FusionAuxCamera;

void FusionJsonParamsDebugPrint(const JsonParamsFusion& json);

// The debug switches (dump mode, view) from the gated properties.
void CheckPersist();
extern int m_nDumpYUV;
extern int m_nViewCtrl;

// The mapped fields of view handed to the engine: {0, 0, 5}.
extern float fMappedFOVRatio[3];

// Debug dumps of a run (mode m_nDumpYUV: 1 master, 2 auxiliary, 3 both inputs, 4 output, 5 inputs
// and output; any other non-zero mode the parameter text only) into "<dump path>fusionblurless/".
// The sequence number of the next dumped run, 0..20000.
extern int m_nDumpIndex;
// Before the run (afterRun false) the inputs the mode asks for, after it the output, its name
// carrying the zooms, the library's build and the status stored in ratio.result.
void DumpBufferIfNeeded(ASVLOffscreen& master, ASVLOffscreen& aux, ASVLOffscreen& output, DateTime* time, int index,
                        ARC_TCIOZ_RATIOPARAM& ratio, bool afterRun);
// The engine's parameter text (at most 2048 bytes) to path.
void DumpFusionParameters(const char* path, ARC_TCIOZ_CAMERAIMAGEINFO& info, ARC_TCIOZ_RATIOPARAM& ratio,
                          ARC_TCIOZ_CAMERAPARAM& camera, ASVLOffscreen& master, ASVLOffscreen& aux, DateTime* time);
// Plane 0 (height rows of pitch 0 bytes) and plane 1 (half as many rows) of an image.
void DumpYUVData(ASVLOffscreen* image, const char* path);
// size bytes of data (none for a size of 0); DumpText is the same. Only files of the dump folder
// are written.
void DumpBuffer(void* data, int size, const char* path);
void DumpText(void* data, int size, const char* path);

// The preparation on a record already read (current zooms written into it).
int prepareFromRecord(InputMetadataOpticalZoom& record, const JsonParamsFusion& json, ARC_TCIOZ_CAMERAIMAGEINFO& info,
                      ARC_TCIOZ_RATIOPARAM& ratio, ARC_TCIOZ_CAMERAPARAM& camera, ImageShiftDataDIZ& shift,
                      int inSensorZoomRequest);

}  // namespace fusion

DIZ_EXPORT int fusionRegisterV1(AlgoProcessData* data);
DIZ_EXPORT int fusionUnregisterV1(AlgoProcessData* data);
DIZ_EXPORT int fusionGetInfoFuncV1(AlgoInfoData* info);
DIZ_EXPORT int fusionProcessV1(AlgoProcessData* data);
int BlurlessProcessAndfusion(AlgoProcessData* data);

// Optical-zoom record of input frame 0 into the engine's records; 0 when fusion may run.
DIZ_EXPORT int PrepareParams(AlgoProcessData* data, fusion::ARC_TCIOZ_CAMERAIMAGEINFO& imageInfo,
                             fusion::ARC_TCIOZ_RATIOPARAM& ratio, fusion::ARC_TCIOZ_CAMERAPARAM& cameraParam,
                             fusion::ImageShiftDataDIZ& shift, int, int, int inSensorZoomRequest);
// right = left + width, bottom = top + height; and back.
DIZ_EXPORT void ChiRect2ArcRect(fusion::APSRECT& chi, fusion::ArcRect& arc);
DIZ_EXPORT void ArcRect2ChiRect(fusion::ArcRect& arc, fusion::APSRECT& chi);
// NV21 or NV12 buffer as a descriptor; other formats leave it untouched (false).
DIZ_EXPORT bool PrepareImage(DizBufferPlanes& planes, fusion::ASVLOffscreen& image);
// Rows of plane 0 (and half of plane 1) of the smaller image, each as wide as the smaller.
void CopyImage(fusion::ASVLOffscreen* source, fusion::ASVLOffscreen* destination);
// The source reduced by factor over the destination's top-left (held to the destination).
void MergeImage(fusion::ASVLOffscreen* destination, fusion::ASVLOffscreen* source, int factor);

// Face mapping: the source rectangle's offset from the final rectangle and its size scaled by
// outputWidth / final width (positions rounded, sizes rounded down to even numbers); nothing
// without sizes on both or a frame of at least 1 x 1.
DIZ_EXPORT void MapRectToInputData(fusion::APSRECT& source, fusion::APSRECT& finalRect, int& width, int& height,
                                   int outputWidth, fusion::APSRECT& result);
// Up to five platform faces into the engine's face record (which must hold five rectangles), through
// the final IPE rectangle of the frame's aspect ratio (and the shift when applyShift is set); faces
// outside the 1080-row output frame are left out.
DIZ_EXPORT void ConvertToArcFaceInfo(fusion::FDMetadataResults& faces, fusion::ImageShiftDataDIZ& shift,
                                     fusion::APSRECT& ipeRect, fusion::ARC_TCOZ_FACEINFO& result, int applyShift,
                                     int width, int height);

DIZ_EXPORT size_t GetFileSize(const char* path);
DIZ_EXPORT size_t GetCalibFileSize(const char* path1, const char* path2);
DIZ_EXPORT bool ReadCalibrationDataFromFile(const char* path1, const char* path2, void* buffer, size_t expected);
DIZ_EXPORT void SortFromLargest2Smallest(float* values, int* indexes, int count);
DIZ_EXPORT void dlsymErrorClose(void* handle);

}  // namespace android
