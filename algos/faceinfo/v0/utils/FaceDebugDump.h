// Frame files of the face debug tools: saving a frame, dumping a frame as the debug command asks,
// and replacing the input by the offline frame "/data/fbdump/int.yuv". Messages go to the system
// log under "debug_info".
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "faceinfo/v0/ffd/VeridFaceTypes.h"
#include "facebeauty/v0/AiFaceBeauty/FbCommand.h"

extern "C" {
// Writes width x height x 3 / 2 bytes of data to path (a device path), replacing the file.
DIZ_EXPORT void saveDumpData_FD(const void* data, const char* path, int32_t width, int32_t height);
// When the command's mode is at least 1: copies the frame's luma and chroma planes into one buffer
// and saves it under the name formed from format with (command dump time, stride, scanline, width,
// height, value).
DIZ_EXPORT void fbdump_FD(img_info* frame, FbCommand* command, uint64_t value, const char* format);
}

// When the command's mode is 2: reads "/data/fbdump/int.yuv" (created empty when missing; a short
// file leaves zeros) into *buffer (tracked; the caller owns it; a buffer too small for the size is
// replaced) and gives the frame the command's offline size with its planes on that buffer.
DIZ_EXPORT void replaceOfflineData_FD(img_info* frame, FbCommand* command, unsigned char** buffer);

namespace faceinfo {

// The bodies the face-information and face-beauty dump helpers share, logging under "debug_info"
// as the function fn.
// Writes width x height x 3 / 2 bytes of data to path (device path), replacing the file; a file
// that cannot be opened is logged at openFailPriority.
void saveFrameAt(const char* fn, int openFailPriority, const void* data, const char* path, int32_t width,
                 int32_t height, const char* tag = "debug_info");
// Copies stride x scanline luma bytes, then half as many chroma bytes (zeros without a chroma
// plane), into one tracked buffer and saves it under name; false when there is nothing to copy or
// no buffer.
bool dumpPlanesAt(const char* fn, int openFailPriority, const uint8_t* luma, const uint8_t* chroma, int32_t stride,
                  int32_t scanline, const char* name, const char* tag = "debug_info");
// Reads an offline frame of width x height (NV21/NV12) from path into *buffer, which the caller
// owns (tracked): made when null, replaced when it is smaller than the frame. A short file leaves
// zeros. The bytes read, or -1 (no buffer, no file), logged with the caller's texts.
struct OfflineTexts {
    const char* function;
    const char* noBuffer;       // debug, before the buffer is made
    const char* allocFailed;
    int allocFailedPriority;
    const char* openFailed;     // debug; null: not logged
    int64_t minBytes = 2;       // a frame of fewer bytes gets no buffer
    bool createMissing = false;  // a missing file is created empty first
};
int64_t readOfflineFrame(const OfflineTexts& texts, const char* path, int32_t width, int32_t height,
                         unsigned char** buffer);

}  // namespace faceinfo
