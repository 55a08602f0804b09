// Rotation of locked image buffers and planes by a quarter or a half turn.
//
// Rotation code: 1 a quarter turn clockwise (orientation 90), 2 a half turn, 3 a quarter
// turn counter-clockwise; any other value turns nothing. Codes 1 and 3 undo each other.
#pragma once

#include "DIZCommon.h"

// Turns a locked 8-bit 4:2:0 semi-planar image (formats 0x11, 0x23) with the semi-planar
// kernels below, or hands a P010 image (0x36, 0x7FA30C0A) to rotateP010. The 8-bit chroma
// plane is taken at plane-0 address + stride x scanline on both sides.
DIZ_EXPORT void rotateProcess(DizBufferPlanes& src, DizBufferPlanes& dst, int code);

// Semi-planar kernels between distinct buffers; width and height are the source's, the chroma
// plane lies stride x scanline bytes after the plane-0 address on each side.
DIZ_EXPORT void yuv420spRotate90_neon(unsigned char* dst, const unsigned char* src, int width, int height,
                                      int srcStride, int srcScanline, int dstStride, int dstScanline);
DIZ_EXPORT void yuv420spRotate180_neon(unsigned char* dst, const unsigned char* src, int width, int height,
                                       int srcStride, int srcScanline, int dstStride, int dstScanline);
DIZ_EXPORT void yuv420spRotateNegative90_neon(unsigned char* dst, const unsigned char* src, int width,
                                              int height, int srcStride, int srcScanline, int dstStride,
                                              int dstScanline);

// Plane by plane from one record into another, or within one buffer (a plane whose source and
// destination addresses are equal). Each plane is found through its own address and stride;
// a stride of 0 means the plane's width in bytes. Source sizes come from the source record,
// destination sizes from the destination record.
DIZ_EXPORT void rotateP010(DizBufferPlanes& src, DizBufferPlanes& dst, int code);
DIZ_EXPORT void rotateNV21NV12(DizBufferPlanes& src, DizBufferPlanes& dst, int code);
DIZ_EXPORT void rotateYV12I420(DizBufferPlanes& src, DizBufferPlanes& dst, int code);

namespace zoz {

enum RotateOrient { kRotate180 = 1, kRotateCW90 = 2, kRotateCCW90 = 3 };

namespace neon {
namespace imgproc {

// Turns one plane of T samples with N interleaved channels (a pixel is N samples that move
// together). A row of width w holds w pixels for N = 1 and w / 2 for N = 2. Null pointers or
// empty sizes write nothing; a stride of 0 is the width times sizeof(T). src == dst turns in
// place (through a temporary block of dstStride x dstHeight bytes for the quarter turns).
template <typename T, RotateOrient O, int N, int K>
int rotate_v00(const T* src, T* dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight, int srcStride,
               int dstStride);

namespace detail20200728 {
// Quarter turn between distinct buffers (O = 2 or 3). extent: for O = 2 the destination width
// in samples, for O = 3 the destination height in rows.
template <typename T, RotateOrient O, int N, int K>
int rotate_diffIO_v00(const T* src, T* dst, int srcWidth, int srcHeight, int extent, int srcStride,
                      int dstStride, int);
}  // namespace detail20200728

}  // namespace imgproc
}  // namespace neon
}  // namespace zoz
