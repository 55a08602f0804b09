// Colour-space code of a dataspace from its standard and range fields.
#include "DIZColorSpace.h"

namespace android {

int dataspace2Colorspace(int dataspace) {
    const unsigned standard = (unsigned(dataspace) >> 16) & 0x3F, range = (unsigned(dataspace) >> 27) & 0x7;
    if (standard == 0 && range == 0) return 7;
    return (standard == 1 ? 2 : 0) + (range == 1 ? 1 : 0);
}

}  // namespace android
