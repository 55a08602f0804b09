// Super sensor: a zoomed NV21 burst fused into frame 0 by the super-sensor engine
// (algorithm type 25).
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZDateTime.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZLayout.h"

namespace android {

struct vimo_supersensor_param_t {
    int32_t input_width, input_height, input_stride, input_scanline;
    int32_t output_width, output_height, output_stride, output_scanline;
    int32_t images_count;
    int32_t iso;
    float drc_gain, dark_boost_gain, aec_short_gain;
    int32_t izoom_snapshot;
    int32_t face_count;
    int64_t exposure_time;  // ns
    float zoom_ratio;
    char sensor_name[32];
    int32_t crop_left, crop_top, crop_width, crop_height;
    int32_t master_pipeline;
};
DIZ_CHECK_OFFSET(vimo_supersensor_param_t, images_count, 32);
DIZ_CHECK_OFFSET(vimo_supersensor_param_t, izoom_snapshot, 52);
DIZ_CHECK_OFFSET(vimo_supersensor_param_t, exposure_time, 64);
DIZ_CHECK_OFFSET(vimo_supersensor_param_t, zoom_ratio, 72);
DIZ_CHECK_OFFSET(vimo_supersensor_param_t, sensor_name, 76);
DIZ_CHECK_OFFSET(vimo_supersensor_param_t, crop_left, 108);
DIZ_CHECK_OFFSET(vimo_supersensor_param_t, master_pipeline, 124);
DIZ_CHECK_SIZE(vimo_supersensor_param_t, 128);

// The JSON profile entry: value 0 the profile id, then the engine's tuning values.
struct JsonParamsupersensor {
    static constexpr int kValues = 67;
    float values[kValues];
};
DIZ_CHECK_SIZE(JsonParamsupersensor, 268);

struct SuperSensorNamedParam {
    const char* name;
    void* value;
    int64_t reserved[2];
};
DIZ_CHECK_OFFSET(SuperSensorNamedParam, value, 8);
DIZ_CHECK_SIZE(SuperSensorNamedParam, 32);

// One camera entry of the optical-zoom blob "com.tavro.InputMetadataOpticalZoomDIZ".
struct OpticalZoomEntry {
    uint32_t inUse;
    int32_t cameraId;
    int32_t masterCameraId;
    uint32_t pipelineCrop[4];  // left, top, width, height
    uint32_t activeSize[2];    // width, height
    uint32_t snapshotCrop[4];  // left, top, width, height
};

struct OpticalZoomInfo {
    static constexpr int kEntries = 4;
    static constexpr size_t kEntryBytes = 13896;
    int32_t horizontalShift;
    int32_t verticalShift;
    OpticalZoomEntry entries[kEntries];
    bool valid;  // some entry is in use
};

constexpr const char* SupersensorParamsTagBase = "com.tavro.diz.params.supersensor";
constexpr const char* SupersensorParamsTagIzoom = "com.tavro.diz.params.supersensor.izoom";
extern const char profileStrDefault[];
constexpr int kSupersensorDefaultProfileId = 1208;
constexpr size_t kSupersensorProfileBytes = 1024;
// Room for a 31-character sensor name, "_izoom" and the NUL.
constexpr size_t kSupersensorSuffixBytes = 40;

int supersensorRegister(AlgoProcessData* data);
int supersensorUnregister(AlgoProcessData* data);
int supersensorProcess(AlgoProcessData* data);
int supersensorGetInfoFunc(AlgoInfoData* info);
int supersensorCancel(AlgoProcessData* data);
int supersensorLoadlib();
int supersensorLoadBaseApi();
int supersensorUnloadlib();

void supersensorGetAlgoMetaData(vimo_supersensor_param_t* param, void* request);
void supersensorGetAlgoParas(const char* sensorName, int izoom, char** profile, int* profileId);
int populateJsonToDIZData(JsonParamsupersensor& json, int* profileId, char* text);
void supersensorGetAlgoSuffixTag(const char* sensorName, int izoom, char* out);
void supersensorCrop2padding(const uint8_t* src, uint8_t* dst, int srcWidth, int srcRows, int dstStride,
                             int dstScanline);
int supersensorDump(const void* buffer, int index, int width, int height, const char* suffix, int group,
                    const DateTime* time);

namespace supersensor {
// The blob as held: entries past its end are not in use. False for a blob too short for the
// shifts.
bool readOpticalZoom(const void* blob, size_t bytes, OpticalZoomInfo& out);
// Crop selection, ratio adaptation, clamp and aspect fit on a record with the frame geometry.
void selectCrop(const OpticalZoomInfo& blob, int requestCameraId, vimo_supersensor_param_t& p);
int32_t& timeEstimate();
int32_t& lastProcessMs();
}  // namespace supersensor

}  // namespace android
