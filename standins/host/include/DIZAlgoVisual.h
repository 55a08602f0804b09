// The host's debug overlay of the preview: texts handed to it and face landmarks drawn into a
// locked frame.
#pragma once

#include <vector>

#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZKeyValue.h"

namespace android {

class DIZAlgoVisual {
public:
    // Hands the overlay its texts for the current frame (copied; the last list wins).
    static void fillExtensionVector(std::vector<params_key_value_t>& list);
    // What the overlay holds now (tests).
    static std::vector<params_key_value_t> extensionVector();
    static void clearExtensionVector();
};

// Draws the landmarks of a face record (the payload of "com.tavro.fb.face.info": face count
// int32 at byte 4, then from byte 48 up to 4 blocks of 1644 bytes, each 137 x, 137 y and 137
// occlusion int32) as 3x3 white dots into the luma plane of a locked 8-bit 4:2:0 or P010 view.
// Points outside the image are skipped; the face count is taken at most 4. Answers the number
// of points drawn, -1 for a null record or a view without a luma plane.
int drawFFDPoint(DizBufferPlanes& planes, const void* faceRecord);

}  // namespace android
