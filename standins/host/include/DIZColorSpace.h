// The host's colour-space code of a buffer dataspace.
#pragma once

namespace android {

// Colour code of a dataspace: 2 x (1 for the BT.709 standard, else 0) + (1 for full range, else 0);
// 7 when the dataspace names neither a standard nor a range.
int dataspace2Colorspace(int dataspace);

}  // namespace android
