// The geometry an image record hands a library, checked field by field against the frame it
// describes: a swapped pair, a size taken from the wrong plane or the padding dropped shows by
// name. The frame itself must tell the fields apart (width and height differ, rows and scan lines
// padded), else the check proves nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "DIZBufferAccess.h"

namespace framecheck {

// Width and height in pixels, row stride in bytes and scan lines of a plane; -1 for a field the
// record does not carry.
struct Geometry {
    int64_t width = -1, height = -1, stride = -1, scanline = -1;
    int64_t rowBytes = -1;  // bytes of image data in a row (frames only)
};

// A buffer's own geometry, plane 0 unless another is named.
inline Geometry of(void* buffer, int plane = 0) {
    DizHostBufferLayout l;
    EXPECT_TRUE(DizHostBuffers::layout(buffer, &l));
    const DizHostPlaneLayout& p = l.planes[plane];
    return {l.width, l.height, p.rowStride, p.scanline, p.rowBytes};
}

// The frame tells the fields apart: width and height differ, neither a multiple of the other,
// rows padded past the image data and scan lines past the height.
inline void expectTelling(const Geometry& frame) {
    EXPECT_NE(frame.width, frame.height);
    EXPECT_NE(frame.width % frame.height, 0) << frame.width << " x " << frame.height;
    EXPECT_NE(frame.height % frame.width, 0) << frame.width << " x " << frame.height;
    EXPECT_GT(frame.stride, frame.rowBytes);
    EXPECT_GT(frame.scanline, frame.height);
}

// Each field the record carries against the frame's, on its own.
inline void expectGeometry(const Geometry& record, const Geometry& frame, const char* what) {
    SCOPED_TRACE(what);
    expectTelling(frame);
    if (record.width >= 0) EXPECT_EQ(record.width, frame.width) << "width";
    if (record.height >= 0) EXPECT_EQ(record.height, frame.height) << "height";
    if (record.stride >= 0) EXPECT_EQ(record.stride, frame.stride) << "stride";
    if (record.scanline >= 0) EXPECT_EQ(record.scanline, frame.scanline) << "scanline";
}

}  // namespace framecheck
