// Faces and objects moved onto the hybrid raw output and written back into the frame's vendor
// tags: the second version's step after its IPE pass, and the staged version's members (the
// multi-object tag, the face ROI block, the focus rectangle). Blocks are handled as far as the
// tag holds them and written back at the size they had.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "dizcommon/DIZGeometry.h"
#include "hybridraw/HybridRawRecords.h"

namespace android {

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Second version: the reference frame's face ROI block moved by the capture's crop rectangle
// (platform 1) or the MediaTek face lists written from it (any other platform).
void hybridRawUpdateFaceRoi(AlgoProcessData* data);

// Staged version: 0, or -1 without request or parameter holder, or when the platform-1 path
// fails; sets "hybridraw_adjuct_crop" to "1" otherwise. The moved objects also go to the face
// rectangles of the first frame record of the request's staged process record.
int hybridRawUpdateMutliObject(AlgoProcessData* data, APSRECT const& rect);
int hybridRawUpdateFaceRoiMTK(AlgoProcessData* data, APSRECT const& rect);
int hybridRawUpdateMutliObjectQcom(AlgoProcessData* data, APSRECT const& rect);
int hybridRawUpdateFaceInfoQcom(AlgoProcessData* data, APSRECT const& rect, int imageWidth, int imageHeight,
                                float scaleW, float scaleH);

// Debug outline of rect (left, top, right, bottom) into a 16-bit image; nothing is drawn for a
// rectangle that does not lie inside the image.
void drawRect(unsigned short* image, Rect rect, int stride, int scanline, int thickness, int* value);

}  // namespace android
