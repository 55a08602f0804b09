// Zoom super resolution over the SuperPhoto library's older interface: the capture summary, the
// general tuning block, the process-wide values and the entries. The engine's records and the
// stored tuning sets have the layouts the fusion's merge hands the same library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DIZDateTime.h"
#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "FusionRecords.h"
#include "SuperphotoRecords.h"
#include "superphoto/VimoSuperphotoInterface.h"

namespace android {
namespace superphotov2 {

using JsonParamSuperphoto = fusion::JsonParamSuperphoto;
using super_photo_param_t_bytype = fusion::super_photo_param_t_bytype;
using SuperPhotoV2InitParams = fusion::FusionSuperPhotoInitParams;
using SuperPhotoV2ProcessParams = fusion::FusionSuperPhotoRuntimeParams;
using superphoto_params_select_scene = fusion::superphoto_params_select_scene;

// The per-run capture summary (41 words).
struct vd_superphoto_param_t {
    int32_t width, height, stride, scanline;
    int32_t outputWidth, outputHeight, outputStride, outputScanline;
    int32_t frameCount;
    int32_t iso;
    float adrcGain, darkBoostGain, shortGain;
    int32_t faceCount;
    int32_t word14;
    float zoomRatio;
    int32_t word16[2];
    char sensorName[64];
    int32_t word34;
    int32_t crop[4];  // left, top, right, bottom
    int32_t izoomSnapshot;
    int32_t masterPipeline;
};
static_assert(sizeof(vd_superphoto_param_t) == 164, "layout");

// "com.tavro.diz.params.superphoto": taken only as exactly 13 values.
struct GeneralBlock {
    int32_t estimateTime = 450;
    int32_t memoryLimit[2] = {4096, 4096};
    int32_t gainThreshold[2] = {90, 90};
    int32_t zoomType0[3] = {150, 300, 600};
    int32_t zoomType1[4] = {150, 250, 350, 600};
    int32_t useLegacyMode = 1;
};
static_assert(sizeof(GeneralBlock) == 13 * 4, "layout");

// Values that live as long as the process.
struct State {
    int32_t estimateMs = 450;
    int64_t lastUs = 450;
    float inSensorZoomBase = 2.0f;
    int32_t priority = 0;
    GeneralBlock general;
    float userZoom = 1.0f;
    bool sat = false;  // set by the first run with the multi-camera zoom record
};
State& state();

// The general block from stored values: false (block unchanged) unless exactly 13.
bool generalBlockFrom(const void* values, size_t count, GeneralBlock* out);
// A global key stored as exactly one value; false (out unchanged) otherwise.
bool singleGlobalInt(const char* key, int32_t* out);
// Reads the register-time keys into state() and applies the core binding.
void readRegisterKeys();

// A stored set (exactly 2406 values) converted into table; false, table unchanged, otherwise.
bool storedSetFrom(const void* values, size_t count, super_photo_param_t_bytype* table);
int populateJsonToDIZData(JsonParamSuperphoto& json, super_photo_param_t_bytype* table);
// The set key for a capture.
const char* setKey(bool izoomSwitch, superphoto_params_select_scene scene, int captureMode, int izoomSnapshot);

// Entries of the multi-camera zoom record: at most four, and only those wholly inside size
// bytes; the rest of out is zero. The number read.
int zoomEntriesFrom(const void* bytes, size_t size, fusion::InputMetadataOpticalZoom* out);
// The crop rule with the record (path B) over the first `entries` entries; sets the SAT flag.
void cropFromZoomRecord(const fusion::InputMetadataOpticalZoom& record, int entries, vd_superphoto_param_t* p);
// The crop rule from "android.scaler.cropRegion" (path A): region x, y, w, h on active aw x ah.
void cropFromScaler(const int32_t region[4], uint32_t aw, uint32_t ah, bool inSensorZoom, vd_superphoto_param_t* p);

void getAlgoMetaData(vd_superphoto_param_t* p, AlgoProcessData* data, std::vector<DizBufferPlanes>& frames);

}  // namespace superphotov2

// Register, unregister, process and get-info: superphoto/VimoSuperphotoInterface.h.
DIZ_EXPORT int superphotoCancelV2(AlgoProcessData* data);
DIZ_EXPORT int superphotoLoadlib();
DIZ_EXPORT int superphotoUnloadlib();
DIZ_EXPORT void APSsuperZoomConfigPara(char* sensorName, float zoomRatio, bool highRes, bool maskZoom, int iso,
                                       void* params, int unused, superphotov2::superphoto_params_select_scene scene,
                                       DIZCapMode captureMode, int izoomSnapshot);
DIZ_EXPORT int diz_superphoto_dump(const void* y, void* uv, int index, int width, int height, const char* name,
                                   int group, DateTime* time);
DIZ_EXPORT void crop2padding(unsigned char* source, unsigned char* destination, int width, int height,
                             int destinationStride, int destinationScanline);

}  // namespace android
