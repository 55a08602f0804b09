// Zoom fusion's face conversion: platform face rectangles into the engine's face record through
// the aspect-ratio table, the optional shift and the output frame's bounds; the face mapping's
// rounding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "LogMasks.h"
#include "fusion/qcom/VimoFusion.h"

namespace {

using namespace android::fusion;

struct Rect4 {
    int32_t l, t, r, b;
    bool operator==(const Rect4& o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
};

std::vector<Rect4> convert(const std::vector<APSRECT>& in, int width, int height, APSRECT ipe, int applyShift = 0,
                           ImageShiftDataDIZ shift = {}, int declared = -1) {
    FDMetadataResults faces{};
    faces.numFaces = static_cast<uint8_t>(declared >= 0 ? declared : static_cast<int>(in.size()));
    for (size_t i = 0; i < in.size() && i < static_cast<size_t>(kFaceRects); ++i) faces.faceRect[i] = in[i];
    ArcRect out[kFaceRects] = {};
    ARC_TCOZ_FACEINFO info;
    info.count = -1;
    info.faces = out;
    android::ConvertToArcFaceInfo(faces, shift, ipe, info, applyShift, width, height);
    std::vector<Rect4> kept;
    for (int i = 0; i < info.count; ++i) kept.push_back({out[i].left, out[i].top, out[i].right, out[i].bottom});
    return kept;
}

TEST(FusionFaces, RecordLayout) {
    EXPECT_EQ(offsetof(FDMetadataResults, faceRect), 12u);
    EXPECT_EQ(sizeof(FDMetadataResults), 92u);
}

TEST(FusionFaces, ConversionByAspectRatio) {
    const APSRECT ipe{0, 0, 4000, 3000};
    struct Case {
        const char* what;
        int width, height;
        std::vector<APSRECT> faces;
        int applyShift;
        std::vector<Rect4> want;
    } cases[] = {
        // 4:3: the IPE rectangle as it is, 1440 wide (scale 0.36).
        {"4:3", 4000, 3000, {{1000, 750, 400, 300}}, 0, {{360, 270, 503, 377}}},
        // 16:9: the middle three quarters of the rows, 1920 wide (scale 0.48).
        {"16:9", 1920, 1080, {{1000, 1000, 400, 400}}, 0, {{480, 300, 671, 491}}},
        // 1:1: the middle three quarters of the columns, 1080 wide (scale 0.36).
        {"1:1", 3000, 3000, {{1500, 300, 100, 100}}, 0, {{360, 108, 395, 143}}},
        // 2.055: 0.17567 of the rows off the top, 2224 wide (scale 0.556).
        {"2.055", 2055, 1000, {{1000, 1000, 100, 100}}, 0, {{556, 263, 609, 316}}},
        // No matching row: an empty final rectangle maps nothing.
        {"2:1", 2000, 1000, {{1000, 750, 400, 300}}, 0, {}},
        // No height: no ratio, nothing mapped (and no division by zero).
        {"no height", 4000, 0, {{1000, 750, 400, 300}}, 0, {}},
        // A face left of the final rectangle lands at a negative position and is refused; one
        // reaching past the frame too; the third is kept in its place.
        {"bounds", 4000, 3000, {{-10, 750, 400, 300}, {3900, 750, 400, 300}, {1000, 750, 400, 300}}, 0,
         {{360, 270, 503, 377}}},
        // A face at the final rectangle's left edge (left 0) or top edge (top 0) is refused; one
        // whose bottom reaches row 1080 exactly is kept.
        {"edges", 4000, 3000, {{0, 750, 400, 300}, {1000, 0, 400, 300}, {1000, 2700, 400, 300}}, 0,
         {{360, 972, 503, 1079}}},
        // A face of negative width (or too small to keep a pixel) is no face.
        {"no size", 4000, 3000, {{1000, 750, -400, 300}, {1000, 750, 2, 300}}, 0, {}},
        // The shift moves the final rectangle: faces move the other way.
        {"shift", 4000, 3000, {{1000, 750, 400, 300}}, 1, {{324, 252, 467, 359}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(convert(c.faces, c.width, c.height, ipe, c.applyShift, {100, 50}), c.want);
    }
}

TEST(FusionFaces, LogsTheRatioAndEachFaceWithItsSource) {
    LogMasksOn masks;
    LogCapture capture;
    // 4:3, scale 0.36: the face left of the frame maps to -3.6 -> -4 and is refused, yet logged.
    convert({{-10, 750, 400, 300}, {1000, 750, 400, 300}}, 4000, 3000, {0, 0, 4000, 3000});
    std::vector<std::string> lines;
    for (const std::string& b : bodiesAt(capture.take(), "INFO", "[ARC_TCF] "))
        if (b.rfind("[ARC_TCF] rtOnOutput", 0) != 0) lines.push_back(b);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[ARC_TCF] fResolutionRatio = 1.333333",
                         "[ARC_TCF] rtSrcOnIFE(l, t, w, h)=-10_750_400_300",
                         "[ARC_TCF] : ConvertToArcFaceInfo facenum = 2,face[0] = (l,t,w,h)[-4,270,144,108]",
                         "[ARC_TCF] rtSrcOnIFE(l, t, w, h)=1000_750_400_300",
                         "[ARC_TCF] : ConvertToArcFaceInfo facenum = 2,face[1] = (l,t,w,h)[360,270,144,108]",
                     }));
}

TEST(FusionFaces, AtMostFiveFacesAndNoArray) {
    const APSRECT ipe{0, 0, 4000, 3000};
    const std::vector<APSRECT> five(5, APSRECT{1000, 750, 400, 300});
    EXPECT_EQ(convert(five, 4000, 3000, ipe, 0, {}, 200).size(), 5u);  // a count byte of 200 reads five
    EXPECT_EQ(convert(five, 4000, 3000, ipe, 0, {}, 2).size(), 2u);

    FDMetadataResults faces{};
    faces.numFaces = 1;
    faces.faceRect[0] = {1000, 750, 400, 300};
    ARC_TCOZ_FACEINFO info;
    info.count = 7;
    ImageShiftDataDIZ shift;
    APSRECT rect = ipe;
    LogMasksOn masks;
    LogCapture capture;
    android::ConvertToArcFaceInfo(faces, shift, rect, info, 0, 4000, 3000);
    EXPECT_EQ(info.count, 7);  // no rectangle array: left as it was
    EXPECT_EQ(bodiesAt(capture.take(), "ERROR", "[ARC_TCF] ConvertToArcFaceInfo pFaceRect = ").size(), 1u);
}

TEST(FusionFaces, MappingRoundsPositionsAndEvensSizes) {
    struct Case {
        APSRECT source, finalRect;
        int width, height, outputWidth;
        APSRECT want;
    } cases[] = {
        // Scale 0.5: 12.5 -> 13 (halves away from zero), sizes 12.5 -> 12, 13.5 -> 13 -> 12.
        {{25, 27, 25, 27}, {0, 0, 2880, 2000}, 4000, 3000, 1440, {13, 14, 12, 12}},
        // A source above and left of the final rectangle: -12.5 -> -13.
        {{-25, -25, 10, 10}, {0, 0, 2880, 2000}, 4000, 3000, 1440, {-13, -13, 4, 4}},
        // Zero sizes or no frame: the result untouched.
        {{25, 27, 0, 27}, {0, 0, 2880, 2000}, 4000, 3000, 1440, {9, 9, 9, 9}},
        {{25, 27, 25, 27}, {0, 0, 0, 2000}, 4000, 3000, 1440, {9, 9, 9, 9}},
        {{25, 27, 25, 27}, {0, 0, 2880, 2000}, 0, 3000, 1440, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        APSRECT source = c.source, finalRect = c.finalRect, result{9, 9, 9, 9};
        int w = c.width, h = c.height;
        android::MapRectToInputData(source, finalRect, w, h, c.outputWidth, result);
        EXPECT_EQ(result.left, c.want.left);
        EXPECT_EQ(result.top, c.want.top);
        EXPECT_EQ(result.width, c.want.width);
        EXPECT_EQ(result.height, c.want.height);
    }
}

}  // namespace
