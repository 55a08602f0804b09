// The raw-to-YUV fallback of a failed hybrid raw pass: the base frame's Bayer data (remosaicked
// in the full-resolution quad mode) converted by the host into input slot 0, the other inputs
// released.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "dizcommon/DIZGeometry.h"
#include "hybridraw/HybridRawRecords.h"
#include "hybridraw/HybridRawSharedKeys.h"

namespace android {

// 0 once the conversion was attempted (also when it failed: slot 0 is then empty), -1 for an
// early failure (inputs untouched).
int hybridRawFailProcess(AlgoProcessData* data);
int hybridRawFailProcessV2(AlgoProcessData* data);
// The staged version's, over the request's process record and the staged object (may be null
// under the process bypass); sets "hybridraw_status_flag" to 1 at its end.
int hybridRawFailProcessV3(AlgoProcessData* data, const HybridRawProcess_InputParamsV3& record, const void* object);

namespace hybridraw {

// The output pixel format of a capture: 17, or for 10-bit output 54 on platform 2 and
// 0x7FA30C0A elsewhere.
int outputFormat(bool tenBit);
// Basic tone (type 78) for the request and its 8-bit switch "com.tavro.diz.params.basictone.use.8bit".
struct BasicTone {
    bool enabled = false;
    int32_t use8bit = 0;
    // On and not switched to 8 bits.
    bool tenBit() const { return enabled && use8bit == 0; }
};
BasicTone basicTone(AlgoProcessData* data);
bool basicToneTenBit(AlgoProcessData* data);
// The 10-bit wish of versions 2 and 3: the switch ("10bits_enable", version 3 "ultra_hdr_enable"),
// or basic tone enabled without its 8-bit switch.
bool tenBitWanted(AlgoProcessData* data, const KeyRow& switchKey);

struct FallbackGeometry {
    uint32_t descW = 0, descH = 0;  // base frame size
    uint32_t cropW = 0, cropH = 0;  // "crop_width", "crop_height"
    int32_t region[4] = {};         // crop region left, top, right, bottom
    int32_t metaLeft = 0;           // version 1: left edge of the capture values' crop
    int32_t feature = 0;            // version 2: "capture_feature_type"
    uint32_t refW = 0, refH = 0;    // version 2: reference size
    uint32_t activeWidth = 0;       // version 2: active-array width
    int platform = 1;
};
// Crop rectangles of versions 1 and 2 and the output size.
APSRECT fallbackCropV1(const FallbackGeometry& g);
APSRECT fallbackCropV2(const FallbackGeometry& g);
void fallbackOutputSize(const FallbackGeometry& g, bool keepLarger, uint32_t* width, uint32_t* height);

}  // namespace hybridraw
}  // namespace android
