// RAW super resolution: six RAW16 frames merged into frame 0 by the SuperRAW library through the
// first-generation adapter; for a DNG capture the merged raw is also scaled into the request's
// raw output image and converted into the YUV frame of slot 0.
#pragma once

#include <cstdint>

#include "DIZAlgoBase.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZGeometry.h"

namespace android {

class VimoSuperRaw : public DIZAlgoBase {
public:
    VimoSuperRaw() = default;
    ~VimoSuperRaw() override = default;
};

// The one object while registered, else null.
extern VimoSuperRaw* gSuperRaw;

// The merge's input record.
struct SuperRawInputParams {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t format;      // IMAGE_FORMAT_TYPE of the first prepared image
    int32_t frameNum;
    int32_t maxValue;    // 1023
    int32_t reserved28;
    ImageAlgoBaseParameters baseParams;
};

int superRawRegister(AlgoProcessData* data);
int superRawUnregister(AlgoProcessData* data);
int superRawProcess(AlgoProcessData* data);
int superRawCancel(AlgoProcessData* data);
int superRawGetInfoFunc(AlgoInfoData* info);

// DNG Bayer pattern type of an image format type.
int getRawPatternType(DIZAlgoBase::IMAGE_FORMAT_TYPE type);

namespace superraw {
// The DNG input crop of a width x height merged raw: divided by the QCFA factor on Qualcomm
// platforms (a factor of 0 leaves the whole frame), refined by the host elsewhere; each value
// rounded up to even and the rectangle held inside the frame.
APSRECT inputCrop(AlgoProcessData* data, const APSRECT& adjusted, uint32_t width, uint32_t height);
}  // namespace superraw

}  // namespace android
