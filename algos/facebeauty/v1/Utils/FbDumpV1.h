// Image dumps and small utilities of the second face-beauty generation (system log tag
// "debug_info", lines prefixed with function and line).
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "facebeauty/v1/AiFaceBeauty/FbRecordsV1.h"
#include "TzBeautyRecords.h"

extern "C" {
// Writes stride x scanline x 3 / 2 bytes of data to path (created or truncated): 0, or -1.
DIZ_EXPORT int saveDumpDataV1(const void* data, const char* path, int stride, int scanline);
// With the command's fbdump at least 1: the luma and chroma planes in one file named from pattern
// with (prefix, name, width, height, stride, scanline, tag).
DIZ_EXPORT void fbdumpV1(fbv1::FbImageData* image, fbv1::FbCommand* command, const char* tag, const char* pattern);
// The same for the image's hardware buffer, locked again for the copy (it stays locked).
DIZ_EXPORT void fbdumpHardwareBufferV1(fbv1::FbImageData* image, fbv1::FbCommand* command, const char* tag,
                                       const char* pattern);
}
// With the command's fbdump at least 1: the semi-planar image in one file named from pattern with
// (dump_time, width, height, stride, scanline, tag); silent on every failure.
void fbdumpV2(tz_image_data_t image, fbv1::FbCommand* command, const char* tag, const char* pattern);
// width x height bytes of a mask to path (an existing file is not cut): the write result, 0 when
// it cannot be opened.
int DumpMask(const char* buffer, int width, int height, char* path);
// Host format to the library's code and ten-bit flag (17 -> 3, 35 -> 2, 54 -> 11, 0x7FA30C0A -> 10);
// other formats leave both.
extern "C" DIZ_EXPORT void imageFormatTransferDIZToVERID(int32_t format, int32_t* code, bool* tenBit);
