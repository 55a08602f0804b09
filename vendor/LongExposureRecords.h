// The records the long exposure node hands the long-exposure engine (input, output, image
// descriptors, face block, parameter block), and the fill of the input record from the frame's
// metadata, the per-sensor JSON values and the locked image. Shared with the stand-in engines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct DizBufferPlanes;

namespace android {

struct AlgoPreviewProcessData;

constexpr int kPtShadingPoints = 1024;
constexpr int kPtMaxFaces = 10;
constexpr int kPtShadingWidth = 17;

struct PtImage {
    uint32_t format;
    int32_t width;
    int32_t height;
    uint8_t reserved12[4];
    uint8_t* planes[4];
    int32_t pitches[4];
};
static_assert(sizeof(PtImage) == 64, "PtImage");

struct PtFaceBlock {
    int32_t* rects;         // count x (left, top, right, bottom)
    int32_t* orientations;  // count
    int32_t count;
    uint8_t reserved20[4];
};
static_assert(sizeof(PtFaceBlock) == 24, "PtFaceBlock");

struct PtInputInfo {
    int32_t frameIndex;
    int32_t blackLevel[4];
    float wbGains[4];
    float ispGain;
    float sensorGain;
    float drcGain;
    int32_t i32LuxIndex;
    int32_t lscWidth;
    int32_t lscHeight;
    float lsc[4][kPtShadingPoints];  // R, Gr, Gb, B
    float ev;
    float iso;
    float shutterMs;
    PtFaceBlock* faces;
    void* reserved16464;
    PtImage* image;
};
static_assert(sizeof(PtInputInfo) == 16480, "PtInputInfo");
static_assert(offsetof(PtInputInfo, lsc) == 60, "PtInputInfo lsc");
static_assert(offsetof(PtInputInfo, ev) == 16444, "PtInputInfo ev");
static_assert(offsetof(PtInputInfo, image) == 16472, "PtInputInfo image");

struct PtOutputInfo {
    int32_t* crop;  // left, top, right, bottom
    PtImage* image;
};
static_assert(sizeof(PtOutputInfo) == 16, "PtOutputInfo");

struct PtParam {
    int32_t subMode;
    int32_t reserved4;
    int32_t crop;
    int32_t reserved12;
    float hdrPlus;
    int32_t reserved20;
};
static_assert(sizeof(PtParam) == 24, "PtParam");

// What the fill reads and keeps between frames.
struct PtFillState {
    int32_t shakeFrames = 0;  // consecutive shaking frames
    int32_t isPureRaw = 0;
    bool isDynamicOb = false;
};

// The sensor name of the frame's first input ("imx586" when absent).
std::string ptSensorName(AlgoPreviewProcessData* frame);
// Common fields: frame index, shutter, lux index, face block (allocated; free with
// ptFreeFaces), shake counter, and both descriptors from the locked planes.
void ptFillCommon(AlgoPreviewProcessData* frame, const DizBufferPlanes& planes, PtInputInfo* in, PtOutputInfo* out,
                  PtFillState* state);
void ptFillPreview(AlgoPreviewProcessData* frame, const DizBufferPlanes& planes, PtInputInfo* in);
void ptFillCapture(AlgoPreviewProcessData* frame, const std::string& sensor, PtInputInfo* in, PtFillState* state);
// The face block of a platform face record of 12072 bytes for an image of the given size; null
// when the record has no faces or an allocation fails.
PtFaceBlock* ptFacesFromRecord(const void* record, int32_t imageWidth, int32_t imageHeight);
void ptFreeFaces(PtFaceBlock*& faces);

}  // namespace android
