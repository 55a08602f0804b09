// Frame dumps and the offline input of the reference-frame face beauty (system log tag
// "debug_info", lines prefixed with function and line).
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "facebeauty/ref/ParamAdjust/FbRecordsRef.h"
#include "facebeauty/v1/AiFaceBeauty/FbRecordsV1.h"

extern "C" {
// Writes stride x scanline x 3 / 2 bytes of data to path (created or truncated).
DIZ_EXPORT void saveDumpDataRef(const void* data, const char* path, int32_t stride, int32_t scanline);
// With the command's fbdump at least 1: the luma and chroma planes in one file named from format
// with (dump_time, stride, scanline, width, height, name).
DIZ_EXPORT void fbdumpRef(fbv1::FbImageData* image, fbref::FbCommand* command, const char* name, const char* format);
// With the command's fbdump 2: the image takes the command's simulation size and its planes point
// into *simulationY (made on first use; the caller owns it), filled from "/data/fbdump/int.yuv".
// A missing, unreadable or short file leaves the image as it was.
DIZ_EXPORT void replaceOfflineDataRef(fbv1::FbImageData* image, fbref::FbCommand* command, uint8_t** simulationY);
}
