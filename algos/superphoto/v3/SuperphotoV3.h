// Zoom super resolution over the SuperPhoto library's engine interface: the capture summary, the
// general block and AISR list, the tuning sets, the process-wide values and the entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DIZDateTime.h"
#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "superphoto/VimoSuperphotoInterface.h"
#include "SuperphotoV3Records.h"

namespace android {
namespace superphotov3 {

// The per-run capture summary (65 words).
struct vd_superphoto_param_t {
    int32_t width, height, stride, scanline;
    int32_t outputWidth, outputHeight, outputStride, outputScanline;
    int32_t frameCount;
    int32_t iso;
    float adrcGain, darkBoostGain, shortGain;
    int32_t faceCount;
    int32_t word14;
    float zoomRatio;
    bool seamlessRemosaic;
    int32_t word17;
    char sensorName[64];
    int32_t word34;
    int32_t crop[4];  // left, top, right, bottom; -1 in all four: no crop, the zoom applies
    int32_t izoomSnapshot;
    int32_t masterPipeline;
    float gyro[24];
};
static_assert(offsetof(vd_superphoto_param_t, sensorName) == 72, "layout");
static_assert(offsetof(vd_superphoto_param_t, crop) == 140, "layout");
static_assert(sizeof(vd_superphoto_param_t) == 260, "layout");

constexpr int kGeneralValues = 23;
// "com.tavro.diz.params.superphoto": up to 23 values replace the built-in ones from index 0.
struct GeneralBlock {
    int32_t v[kGeneralValues] = {450, 4096, 4096, 90, 90, 150, 300, 600, 150, 250, 350, 600,
                                 1,   0,    0,    2,  0,  6,   -1,  25,  20,  1,   -1};
};
enum GeneralIndex : int {
    kEstimateTime = 0,
    kMemoryWidth = 1,
    kMemoryHeight = 2,
    kShortGainThreshold = 3,
    kDarkBoostThreshold = 4,
    kAisrLuminance = 13,
    kAisrSharpen = 14,
    kAisrMovingObject = 15,
    kAisrPreSharpen = 16,
    kAisrEffectiveFrames = 17,
    kAisrBaseFrame = 18,
    kAisrNeighbors = 19,
    kAisrSharpnessThreshold = 20,
    kAisrSaveMask = 21,
    kRuntimeMemory = 22,
};

// "com.tavro.params.aisr": header words (switch, list count) and the float entries.
struct AisrList {
    int32_t header[2] = {};
    std::vector<float> entries;
};

// The stored sets: the count, then 5 zoom blocks of a limit and 12 ISO entries of 44 values.
constexpr int kBlocks = 5;
constexpr int kRows = 12;
constexpr int kRowValues = 44;
constexpr int kBlockValues = 1 + kRows * kRowValues;     // 529
constexpr int kSetValues = 1 + kBlocks * kBlockValues;   // 2646
constexpr int kBrightValues = 64;
constexpr int kBrightBlockValues = 1 + kRows * (1 + kBrightValues);  // 781
constexpr int kBrightSetValues = 1 + kBlocks * kBrightBlockValues;   // 3906

struct JsonParamSuperphoto {
    float values[kSetValues] = {};
};

struct IsoEntry {
    int32_t iso;
    float luminance[10], chroma[10], sharpen[10];
    int32_t contrastStretching;
    int32_t word32;
    float word33;
    int32_t dynamicRangeBoost, lowIntensityBoost, colorBoost, deghostingStrength, effectiveFrames,
        inputSharpnessThreshold;
    float alphaBlendingWeight, alphaBlendingStep, preSharpenStrength;
    int32_t movingObjectNoiseRemoval;
};
static_assert(sizeof(IsoEntry) == kRowValues * 4, "layout");

struct ZoomBlock {
    float zoom;
    IsoEntry rows[kRows];
};
struct super_photo_param_t_bytype {
    ZoomBlock blocks[kBlocks];
};

struct BrightEntry {
    float iso;
    float values[kBrightValues];
};
struct BrightBlock {
    float zoom;
    BrightEntry rows[kRows];
};
struct BrightSet {
    float word0;
    BrightBlock blocks[kBlocks];
};
static_assert(sizeof(BrightSet) == kBrightSetValues * 4, "layout");

// The block for a zoom (first limit above it, else 0) and the entry for an ISO (first threshold
// at most it, else 0), for the tuning sets and the brightness sets alike.
template <typename Block>
int zoomBlockOf(const Block (&blocks)[kBlocks], float zoom) {
    for (int k = 0; k < kBlocks; ++k)
        if (blocks[k].zoom > zoom) return k;
    return 0;
}
template <typename Block, typename Iso>
int isoEntryOf(const Block& block, Iso iso) {
    for (int r = 0; r < kRows; ++r)
        if (block.rows[r].iso <= iso) return r;
    return 0;
}

constexpr int kZoomHdr = 57;  // the zoom-HDR feature type

// The first value of a JSON key (global for an empty sensor name); false when absent.
bool jsonValue(const char* key, void* out, size_t bytes, const char* sensor = "");
template <typename T>
bool jsonValue(const char* key, T* out, const char* sensor = "") {
    return jsonValue(key, static_cast<void*>(out), sizeof(T), sensor);
}

// Values that live as long as the process.
struct State {
    int32_t estimateMs = 450;
    int64_t lastUs = 450;
    GeneralBlock general;
    bool izoomCropRegion = true;
    AisrList aisr;
    bool sat = false;             // set by the first capture with the multi-camera zoom record
    bool isSupportIzoom = false;  // the latest capture's izoom snapshot
    int32_t bracketMode = 0;
};
State& state();

// The general block from count stored values (at most 23 taken); false (unchanged) when none.
bool generalBlockFrom(const int32_t* values, size_t count, GeneralBlock* out);
// The AISR list from count stored values (header words, then the list when count is 2n + 2).
void aisrListFrom(const int32_t* values, size_t count, AisrList* out);
// The AISR output for zoom z over a region of roiW x roiH: true (the engine's AISR mode) when an
// interval of the list holds z; *w and *h (the input size on entry) then become the region times
// the interval's scale, multiples of 64, at most the input size, unless that rounds to nothing.
bool aisrOutputSize(const AisrList& list, float z, int32_t roiW, int32_t roiH, uint32_t* w, uint32_t* h);
// Reads the register-time keys into state().
void readRegisterKeys();

// A stored set (exactly 2646 values) converted into table; false, table unchanged, otherwise.
bool storedSetFrom(const void* values, size_t count, super_photo_param_t_bytype* table);
const super_photo_param_t_bytype& builtInTable();
// The set key for a capture.
const char* setKey(int faceCount, int captureMode, bool izoom, int bracketMode, int featureType);
const char* brightKey(int faceCount, int captureMode, bool izoom, int bracketMode);

// Entries of the multi-camera zoom record, at most four (those whose fields the bytes hold).
struct ZoomEntry {
    uint32_t frameId;
    uint8_t inputs;
    int32_t shift[2];
    uint32_t valid;
    int32_t cameraId, masterCameraId;
    int32_t user[4];
    uint32_t pipeline[4];  // left, top, width, height
    uint32_t activeWidth, activeHeight;
    uint32_t snapshot[4];
};
constexpr size_t kZoomEntryBytes = 13896;
int zoomEntriesFrom(const void* bytes, size_t size, ZoomEntry out[4]);
bool anyValid(const ZoomEntry* entries, int count);

// Inputs of the crop rule of the record besides the entries.
struct RecordCropInputs {
    bool opticalZoomParam = false;  // "com.tavro.diz.optical.zoom.param" present
    bool frameDimension = false;
    int32_t fw = 0, fh = 0;
    int32_t isz = 0;
};
void cropFromRecord(const ZoomEntry* entries, int count, const RecordCropInputs& in, vd_superphoto_param_t* p);

void getAlgoMetaData(vd_superphoto_param_t* p, void* request, const DizBufferPlanes& frame);

// Burst length of a capture: the frame count, or for zoom HDR "capture_mfnr_num" held to
// [1, frames]; at most 24.
int burstLength(AlgoProcessData* data, int featureType);

}  // namespace superphotov3

// Register, unregister, process and get-info: superphoto/VimoSuperphotoInterface.h.
DIZ_EXPORT int superphotoCancelV3(AlgoProcessData* data);
DIZ_EXPORT int superphotoLoadlibV3();
DIZ_EXPORT int superphotoUnloadlibV3();
DIZ_EXPORT void set2IPEenableV3(superphotov3::vd_superphoto_param_t* summary, AlgoProcessData* data);
DIZ_EXPORT void prepreVDImage(const DizBufferPlanes& frame, superphotov3::VDImage_s* image);
DIZ_EXPORT int diz_superphoto_dump_v3(const void* y, void* uv, int index, int width, int height, const char* name,
                                      int group, DateTime* time);
DIZ_EXPORT void dumpVDSuperPhotoProcessParameters(superphotov3::VDSuperPhotoProcessParameters_s* process,
                                                  superphotov3::VDSuperPhotoInitParameters_s* init, int usedFrames,
                                                  int result);
DIZ_EXPORT int parseJsonParamsV3(char* sensorName, float zoomRatio, int iso, int faceCount, void* process,
                                 int captureMode, int featureType);
DIZ_EXPORT int parseJsonBrightNRAdjustments(char* sensorName, float zoomRatio, int iso, int faceCount, void* process,
                                            int captureMode);
DIZ_EXPORT int populateJsonToDIZDataV3(superphotov3::JsonParamSuperphoto& json,
                                       superphotov3::super_photo_param_t_bytype* table);
DIZ_EXPORT void printJsonDataV3(superphotov3::JsonParamSuperphoto& json);

}  // namespace android
