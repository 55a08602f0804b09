// The kernels against libyuv where it has the same operation, and on full-size frames.
#include <gtest/gtest.h>
#include <libyuv.h>

#include "NeonImageMirror.h"
#include "NeonImageRotate.h"
#include "kernel_fixture.h"

using namespace rmtest;

namespace {

// Runs one filled source through a NEON kernel and through the libyuv call for the same operation,
// then compares the two blocks byte for byte. Kernel output and reference share one geometry and
// format, so padding is compared as well. Turns go from one buffer to another, while mirrors work
// in place and need libyuv to read the image first. Two full-size tests have no reference: they
// undo an operation and expect the starting bytes back. Turn code 1 maps to 90 degrees, 2 to 180
// and anything else to 270.
libyuv::RotationMode modeOf(int code) {
    return code == 1 ? libyuv::kRotate90 : code == 2 ? libyuv::kRotate180 : libyuv::kRotate270;
}

struct Case {
    Geometry src;
    int code;
    int dstStride;  // bytes; 0 = tight
    // Read only when dstStride is not 0; a tight case ignores it.
    int dstScanline;
};

// 8-bit: luma by RotatePlane, chroma pairs by RotatePlane_16 on the plane seen as 16-bit units.
TEST(AgainstLibyuv, SemiPlanarTurnsEqualRotatePlaneAndRotatePlane16) {
    for (const Case& c : {Case{{30, 18}, 1, 0, 0}, Case{{30, 18}, 3, 0, 0}, Case{{30, 18}, 2, 0, 0},
                          Case{{1920, 1080}, 2, 0, 0}, Case{{3998, 2998}, 1, 0, 0},
                          Case{{4000, 3000, 4096, 3008}, 3, 3072, 4008}}) {
        SCOPED_TRACE(c.src.name() + " code " + std::to_string(c.code));
        Image src(c.src, 0x11);
        src.fill(uint32_t(c.code));
        Geometry dg = turned(c.src, c.code);
        // Replaces the tight layout before dst and ref are built, so both get the same one. The
        // 4000 x 3000 case becomes 3000 x 4000, which fits rows of 3072 bytes and 4008 scanlines.
        if (c.dstStride != 0) {
            dg.stride = c.dstStride;
            dg.scanline = c.dstScanline;
        }
        Image dst(dg, 0x11);
        rotateProcess(src.view, dst.view, c.code);

        Image ref(dg, 0x11);
        libyuv::RotatePlane(src.luma(), c.src.s(), ref.luma(), dg.s(), c.src.width, c.src.height, modeOf(c.code));
        // RotatePlane_16 counts strides in 16-bit units, hence the halves, which need even byte
        // strides. A 30 x 18 image has 15 pairs in 9 rows and goes from a stride of 15 units to
        // one of 9.
        libyuv::RotatePlane_16(reinterpret_cast<const uint16_t*>(src.chroma()), c.src.s() / 2,
                               reinterpret_cast<uint16_t*>(ref.chroma()), dg.s() / 2, c.src.pairs(),
                               c.src.chromaRows(), modeOf(c.code));
        EXPECT_EQ(firstDiff(dst.block.bytes(), ref.block.bytes()), -1);
    }
}

// P010: luma by RotatePlane_16, chroma pairs (4 bytes) by ARGBRotate.
TEST(AgainstLibyuv, P010TurnsEqualRotatePlane16AndARGBRotate) {
    for (const Case& c : {Case{{30, 18, 0, 0, 2}, 1, 0, 0}, Case{{30, 18, 0, 0, 2}, 2, 0, 0},
                          Case{{30, 18, 0, 0, 2}, 3, 0, 0}, Case{{4000, 3000, 8192, 3008, 2}, 1, 0, 0}}) {
        SCOPED_TRACE(c.src.name() + " code " + std::to_string(c.code));
        Image src(c.src, 0x36);
        src.fill(uint32_t(c.code) + 3);
        const Geometry dg = turned(c.src, c.code);
        Image dst(dg, 0x36);
        rotateProcess(src.view, dst.view, c.code);

        Image ref(dg, 0x36);
        libyuv::RotatePlane_16(reinterpret_cast<const uint16_t*>(src.luma()), c.src.s() / 2,
                               reinterpret_cast<uint16_t*>(ref.luma()), dg.s() / 2, c.src.width, c.src.height,
                               modeOf(c.code));
        // ARGBRotate moves 4-byte pixels but takes strides in bytes, so they are not halved here.
        libyuv::ARGBRotate(src.chroma(), c.src.s(), ref.chroma(), dg.s(), c.src.pairs(), c.src.chromaRows(),
                           modeOf(c.code));
        EXPECT_EQ(firstDiff(dst.block.bytes(), ref.block.bytes()), -1);
    }
}

// Left-right: MirrorPlane and MirrorUVPlane (8-bit), MirrorUVPlane on P010 luma (2-byte units)
// and ARGBMirror on P010 pairs. libyuv writes into a second buffer.
TEST(AgainstLibyuv, LeftRightMirrorsEqualTheLibyuvMirrors) {
    for (const Geometry& base : {Geometry{30, 18}, Geometry{1920, 1080, 1984, 1088}}) {
        for (int sample : {1, 2}) {
            Geometry g = base;
            g.sample = sample;
            // Strides are in bytes: 1984 becomes 3968 for 2-byte samples. A 0 keeps its meaning of
            // a tight row.
            if (g.stride != 0) g.stride *= sample;
            SCOPED_TRACE(g.name());
            Image img(g, sample == 2 ? 0x36 : 0x11);
            img.fill(8);
            Image ref(g, sample == 2 ? 0x36 : 0x11);
            if (sample == 1) {
                // The reference has to be made before the kernel runs, since the kernel overwrites
                // img, the source of both.
                libyuv::MirrorPlane(img.luma(), g.s(), ref.luma(), g.s(), g.width, g.height);
                libyuv::MirrorUVPlane(img.chroma(), g.s(), ref.chroma(), g.s(), g.pairs(), g.chromaRows());
                horMirror_neon(img.view);
            } else {
                libyuv::MirrorUVPlane(img.luma(), g.s(), ref.luma(), g.s(), g.width, g.height);
                libyuv::ARGBMirror(img.chroma(), g.s(), ref.chroma(), g.s(), g.pairs(), g.chromaRows());
                horMirror_neon_p010(img.view);
            }
            EXPECT_EQ(firstDiff(img.block.bytes(), ref.block.bytes()), -1);
        }
    }
}

// Top-bottom: CopyPlane with a negative height reads the rows bottom up.
TEST(AgainstLibyuv, TopBottomMirrorEqualsAnUpsideDownCopy) {
    const Geometry g{1080, 720, 1080, 720};
    Image img(g, 0x11);
    img.fill(12);
    Image ref(g, 0x11);
    libyuv::CopyPlane(img.luma(), g.s(), ref.luma(), g.s(), g.width, -g.height);
    // The chroma width is in bytes: 540 pairs of 2 bytes make 1080 again.
    libyuv::CopyPlane(img.chroma(), g.s(), ref.chroma(), g.s(), g.width, -g.chromaRows());
    verMirror_neon(img.view);
    EXPECT_EQ(firstDiff(img.block.bytes(), ref.block.bytes()), -1);
}

TEST(FullSizeFrames, MirroringTwiceInTheSameDirectionRestoresA4000x3000Frame) {
    for (auto fn : {horMirror_neon, verMirror_neon, horMirror_neon_p010, verMirror_neon_p010}) {
        const int sample = (fn == horMirror_neon_p010 || fn == verMirror_neon_p010) ? 2 : 1;
        Image img({4000, 3000, 4096 * sample, 3008, sample}, sample == 2 ? 0x36 : 0x11);
        img.fill(21);
        const std::vector<uint8_t> before = img.block.bytes();
        fn(img.view);
        // Without this check a kernel that does nothing would pass the second comparison.
        EXPECT_NE(firstDiff(img.block.bytes(), before), -1);
        fn(img.view);
        EXPECT_EQ(firstDiff(img.block.bytes(), before), -1);
    }
}

TEST(FullSizeFrames, P010QuarterTurnsInPlaceRestoreA3998x2998Frame) {
    const Geometry g{3998, 2998, 0, 0, 2};
    Image img(g, 0x36);
    img.fill(30);
    const std::vector<uint8_t> before = img.block.bytes();
    // The copy keeps the plane addresses of img, so both records describe the same memory.
    DizBufferPlanes turnedView = img.view;
    turnedView.width = uint32_t(g.height);
    turnedView.height = uint32_t(g.width);
    // Tight rows make the turned planes fill the same bytes: 3998 rows of 5996 bytes are as many
    // as 2998 rows of 7996. Chroma rows are equally long, 1499 pairs of 4 bytes.
    turnedView.planes[0].rowStride = turnedView.planes[1].rowStride = uint32_t(2 * g.height);
    rotateP010(img.view, turnedView, 1);
    EXPECT_NE(firstDiff(img.block.bytes(), before), -1);
    rotateP010(turnedView, img.view, 3);
    EXPECT_EQ(firstDiff(img.block.bytes(), before), -1);
}

}  // namespace
