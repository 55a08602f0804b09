// Crop rectangle of an input frame from the optical-zoom record, the snapshot output shift and
// reference index written back to the frames' metadata, the 10X QBC shift correction and the
// text-scene test, for versions 1 and 2 (the V2 names act on the second version's state).
#pragma once

#include <cstdint>

#include "DIZCommon.h"

namespace android {

struct PictureSize {
    int32_t width;
    int32_t height;
};

// The application found enough text: "ocr_text_detected" and the bounding box of
// "ocr_text_rect" covering more than the sensor's text-area ratio of the picture.
bool isOcrTextScene(AlgoProcessData* data);
bool isOcrTextSceneV2(AlgoProcessData* data);

// The crop rectangle of a frame in input-buffer pixels; 0, or -1 for a null request or a frame
// without metadata.
int hybridRawGetMetaCropRectData(AlgoProcessData* data, int frameIndex, APSRECT& rect);
int hybridRawGetMetaCropRectDataV2(AlgoProcessData* data, int frameIndex, APSRECT& rect);

// The crop rectangle of a frame read over rect (left, top, width, height), as the version's
// gathering keeps it.
void readCropInto(int32_t* rect, AlgoProcessData* data, int frameIndex, bool v2);

// Writes the reference frame's output shift and the reference index back to the metadata; the
// two shift values written, or null when there is none.
int32_t* hybridRawUpdatMetaInfo2HAL(AlgoProcessData* data, int frameIndex);
int32_t* hybridRawUpdatMetaInfo2HALV2(AlgoProcessData* data, int frameIndex);

// Keeps a 10X QBC crop inside a 1 % margin of src with the aspect of param; crop and correct are
// both written. Always 0 (the rectangle unchanged for an empty src or param).
int updateCropRegionWithShift(APSRECT& crop, PictureSize& correct, PictureSize& src, PictureSize& param,
                              PictureSize& dst);

// The thresholds of a crop fit: the crop's edges stay inside them.
struct CropBorder {
    uint32_t minLeft;
    uint32_t minTop;
    uint32_t maxRight;
    uint32_t maxBottom;
};
// Width and height held inside the border, then fitted to the aspect of param; with dst the
// width or height follows src's aspect where param differs from dst, and the corner stays;
// without it the crop is centred in src. tenX picks the 10X QBC wording of the first log line.
// Always 0.
int fitCropInside(APSRECT& crop, const CropBorder& border, PictureSize& correct, PictureSize& src, PictureSize& param,
                  const PictureSize* dst, bool tenX);

namespace hybridraw2 {
// The sensor's active-array width seen by the last crop rectangle (read by the raw-to-YUV
// fallback).
extern uint32_t gActiveArrayWidth;
}  // namespace hybridraw2

}  // namespace android
