// The host's record of one encoded JPEG image handed to the document capture.
#pragma once

#include <cstdint>

namespace android {

// Only the buffer (a graphics buffer holding the JPEG bytes from its start) and the JPEG's
// length are read or written by the library.
struct DIZJpegRecord {
    void* imageBuffer = nullptr;
    int32_t jpegLength = 0;
};

}  // namespace android
