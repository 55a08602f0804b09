// Per-frame values both versions gather from a frame's metadata: gains, exposure, lux index,
// black level, lens shading, faces, colour matrix, colour temperature and orientation. Each read
// logs what is missing and leaves the caller's value as it was.
#pragma once

#include <cstdint>

#include "DIZAlgoBaseParams.h"
#include "DIZCommon.h"
#include "hybridraw/HybridRawRecords.h"

struct camera_metadata;

namespace android {
namespace hybridraw {

constexpr size_t kFaceBlockBytes = sizeof(::PlatformFaceROIInfo);

// ANDROID_COLOR_CORRECTION_GAINS (R, G-even, G-odd, B); false (out untouched) when absent.
bool readColorGains(AlgoProcessData* data, camera_metadata* meta, float* gains);
// Sensor and ISP gain from the vendor tags or the sensitivities / 100.
void readSensorGain(AlgoProcessData* data, camera_metadata* meta, float* gain);
void readIspGain(AlgoProcessData* data, camera_metadata* meta, float* gain);
// Exposure time in ms.
void readShutter(camera_metadata* meta, float* shutterMs);
// "com.qti.stats_control.drc_gain", 1.0 when absent.
float readDrcGain(AlgoProcessData* data, camera_metadata* meta);
// Lux index from the platform's or the AEC's tag; false (out untouched) when neither is there.
// logPrefix starts the info line of the value read (aecLogPrefix that of the AEC's, when given).
bool readLuxIndex(AlgoProcessData* data, camera_metadata* meta, int32_t* lux, const char* logPrefix,
                  const char* aecLogPrefix = nullptr);
// Exactly four dynamic black levels.
void readDynamicBlackLevel(camera_metadata* meta, float* levels);
// The lens-shading map: at most kHybridRawLscMapValues values into map, its point count and row
// count (17 points a row); physical is read when the frame's own metadata has no map. A frame
// index of 0 or more names the frame in the line of a missing map.
void readLensShading(camera_metadata* meta, camera_metadata* physical, float* map, int32_t* pointCount, int32_t* rows,
                     int frameIndex = -1);
// The face-detection faces of a face block scaled to a reference size: at most five rectangles
// (left, top, right, bottom) and the rotation; the count.
int32_t scaledFaces(const ::PlatformFaceROIInfo& block, uint32_t refWidth, uint32_t refHeight, int32_t (*rects)[4],
                    int32_t* rotation);
// The nine values of "com.tavro.custom.ccm.sync.result"; false when absent.
bool readCustomCcm(AlgoProcessData* data, camera_metadata* meta, float* ccm);
// "com.tavro.pf.colortemperature"; false when absent.
bool readCct(AlgoProcessData* data, camera_metadata* meta, int32_t* cct);
// ANDROID_JPEG_ORIENTATION, 0 when absent.
int32_t readOrientation(camera_metadata* meta);
// A face block of its own size from a tag; false (block untouched) otherwise.
bool readFaceBlock(AlgoProcessData* data, camera_metadata* meta, const char* name, ::PlatformFaceROIInfo* block);

// Gamma tables: "com.tavro.gamma.info" (256 values, 1023 appended) and the JSON sides
// "HYBRIDRAW_SR_GAMMA_X" and "SUPER_NIGHT_GAMMAY".
void readGamma(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m);
// The colour matrix: the custom tag, else ANDROID_COLOR_CORRECTION_TRANSFORM (diagonal flip by JSON).
void readCcm(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m);
// Gamma tables, colour matrix, colour temperature and orientation; -1 (logged) when the request
// has no static metadata (what was read stays).
int readToneAndOrientation(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m);
// Face curves: "TURBO_RAW_FACE_1DLUT_X" and "com.tavro.face.1D.LUT" into the sensor record.
void readFaceCurves(AlgoProcessData* data, camera_metadata* meta, HybridRawSensorInfo& s);
// "com.tavro.bps.gamma.info" (256 values, entry 256 extrapolated, at most 3178); false (table
// cleared) when absent.
bool readBpsGamma(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m);

}  // namespace hybridraw
}  // namespace android
