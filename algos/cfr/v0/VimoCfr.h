// CFR generation 0: the engine is initialised and run on input frame 0 inside the process step;
// the capture metadata and crop window it works with.
#pragma once

#include <cstdint>

#include "cfr/CfrEngine.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

struct vd_cfr_param_t {
    uint32_t width, height, stride, scanline;
    uint32_t width2, height2, stride2, scanline2;
    int32_t captureCount;
    int32_t preview_iso;
    float adrc_gain;
    float dark_boost_gain;
    float aec_short_gain;
    int32_t facecount;
    float zoomRatio;
    uint8_t seamlessRemosaicEnable;
    char sensorName[64];
    int32_t left, top, right, bottom;
    int32_t IZOOMsnapshot;
    int32_t masterPipeline;
    float gyroSqrCutom[10];
};

// The multi-camera optical-zoom record ("com.tavro.InputMetadataOpticalZoomDIZ").
namespace opticalzoom {
constexpr size_t kEntryBytes = 13896;
constexpr int kEntries = 4;
constexpr size_t kValid = 16, kCameraId = 20, kMasterId = 24, kUserCrop = 28, kPipelineCrop = 44,
                 kActiveArray = 184, kSnapshotCrop = 396;
constexpr size_t kRecordBytes = kEntryBytes * (kEntries - 1) + kSnapshotCrop + 16;
}  // namespace opticalzoom

int doCfrRegister(AlgoProcessData* data);
int doCfrUnregister(AlgoProcessData* data);
int doCfrProcess(AlgoProcessData* data);
int doCfrGetInfo(AlgoInfoData* info);

void getAlgoMetaData(vd_cfr_param_t* param, void* request, const DizBufferPlanes& planes);
void dumpcfrProcessParameters(VcfrEngine* engine, alCFR_FACE_T* faces, int ret);

namespace cfr0 {
cfr::Statics& statics();
// The register's JSON values: the 23 super-photo values, the in-sensor crop flag, the release flag.
int32_t* superPhotoParams();
bool& izoomCropRegion();
bool& releaseInitResource();
void resetTuning();
}  // namespace cfr0

}  // namespace android
