// Face rectangle conversions and the key-point overlay.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "NodeLogSwitch.h"

#include "fad/APSFADGeometry.h"

namespace {

using android::DizDimension;

bool same(const APSRECT& a, const APSRECT& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

TEST(FadGeometry, RectanglesBetweenCurrentAndReference) {
    const DizDimension any{10, 10};
    const DizDimension second{2000, 1000};
    const APSRECT crop{100, 50, 1000, 500};
    const APSRECT roi{200, 100, 400, 200};
    EXPECT_TRUE(same(android::ConvertROIFromCurrentToReference(&any, &second, &crop, &roi), {200, 100, 200, 100}));
    const APSRECT ref{200, 100, 200, 100};
    EXPECT_TRUE(same(android::ConvertROIFromReferenceToCurrent(&any, &second, &crop, &ref), {200, 100, 400, 200}));
    EXPECT_TRUE(same(android::ConvertROIFromCurrentToReference(&any, &second, &crop, nullptr), {1, 1, 1, 1}));
    const APSRECT flat{100, 50, 1000, 0};
    EXPECT_TRUE(same(android::ConvertROIFromCurrentToReference(&any, &second, &flat, &roi), roi));
    // A roi starting before the crop: its offset is 0, not a wrapped-around number.
    const APSRECT before{50, 10, 100, 100};
    EXPECT_TRUE(same(android::ConvertROIFromReferenceToCurrent(&any, &second, &crop, &before), {0, 0, 200, 200}));
}

// Messages of the captured lines.
std::vector<std::string> messagesOf(LogCapture& log) {
    std::vector<std::string> out;
    for (const LogLine& l : log.take()) out.push_back(NodeLogSwitch::message(l.text));
    return out;
}

TEST(FadGeometry, FaceResultsToTheReferenceAreLoggedBeforeAndAfter) {
    NodeLogSwitch logSwitch;
    LogCapture log;
    android::CVFaceROIInformation roi{};
    roi.faceCount = 2;
    roi.faceROICur[0].rect = {10, 20, 30, 40};
    roi.faceROICur[1].rect = {5, 6, 7, 8};
    android::FDPerFrameSettings settings;
    settings.crop = {100, 50, 1280, 960};  // twice the 640 x 480 image
    const DizDimension reference{1280, 960};
    android::ConvertFDResultToReference(&roi, &settings, 640, 480, &reference);
    EXPECT_TRUE(same(roi.faceROIRef[0].rect, {120, 90, 60, 80}));
    EXPECT_TRUE(same(roi.faceROIRefCopy[1].rect, {110, 62, 14, 16}));
    EXPECT_EQ(messagesOf(log), (std::vector<std::string>{"Face left 10 top 20 width 30 height 40 E",
                                                         "Face left 120 top 90 width 60 height 80 X",
                                                         "Face left 5 top 6 width 7 height 8 E",
                                                         "Face left 110 top 62 width 14 height 16 X"}));
    android::ConvertFDResultToReference(nullptr, &settings, 640, 480, &reference);
    EXPECT_EQ(messagesOf(log), (std::vector<std::string>{"fatal Assert", "pFaceROIInfo is NULL."}));
    android::ConvertFDResultToReference(&roi, nullptr, 640, 480, &reference);
    EXPECT_EQ(messagesOf(log), std::vector<std::string>{"fatal Assert"});

    const DizDimension current{640, 480};
    const APSRECT crop{0, 0, 640, 320};
    android::ConvertKeyPointFromCurrentToReference(1, &current, &reference, &crop, &roi);
    EXPECT_EQ(messagesOf(log), std::vector<std::string>{"downscaleRatioWidth 0.500000, downscaleRatioHeight 0.333333"});
    android::ConvertKeyPointFromCurrentToReference(0, &current, &reference, &crop, &roi);
    EXPECT_TRUE(messagesOf(log).empty());
}

// The face record's layout: ten reference, copy and current entries of 24 bytes, twenty
// 1644-byte key-point blocks, then per-face words for ten faces.
TEST(FadGeometry, FaceRecordLayout) {
    using R = android::CVFaceROIInformation;
    EXPECT_EQ(sizeof(android::FaceROIEntry), 24u);
    EXPECT_EQ(sizeof(android::FaceLandmarks), 1644u);
    const std::vector<size_t> offsets = {offsetof(R, faceCount),  offsetof(R, faceROIRef), offsetof(R, faceROIRefCopy),
                                         offsetof(R, landmarks),  offsetof(R, faceROICur), offsetof(R, smile),
                                         offsetof(R, frameWidth), offsetof(R, frameHeight), offsetof(R, age),
                                         offsetof(R, gender),     offsetof(R, attr3),      offsetof(R, attr2),
                                         offsetof(R, yaw),        offsetof(R, roll),       offsetof(R, pitch)};
    EXPECT_EQ(offsets, (std::vector<size_t>{8, 12, 252, 492, 33372, 33612, 33652, 33656, 33660, 33700, 33740, 33780,
                                            33820, 33860, 33900}));
}

// A face count past the record's ten entries converts those ten only.
TEST(FadGeometry, AFaceCountPastTheRecordConvertsItsTenFaces) {
    NodeLogSwitch logSwitch;
    LogCapture log;
    auto roi = std::make_unique<android::CVFaceROIInformation>();
    roi->faceCount = 12;
    for (uint32_t i = 0; i < 10; ++i) roi->faceROICur[i].rect = {i, 2 * i, 30, 40};
    android::FDPerFrameSettings settings;
    settings.crop = {0, 0, 640, 480};
    const DizDimension reference{640, 480};
    android::ConvertFDResultToReference(roi.get(), &settings, 640, 480, &reference);
    const std::vector<std::string> lines = messagesOf(log);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[18], "Face left 9 top 18 width 30 height 40 E");
    EXPECT_TRUE(same(roi->faceROIRefCopy[9].rect, {9, 18, 30, 40}));
}

TEST(FadGeometry, KeyPointPlusSignsStayInsideThePlane) {
    std::vector<uint8_t> luma(8 * 6, 0);
    android::CVFaceROIInformation roi{};
    roi.landmarks[0].x[0] = 0;
    roi.landmarks[0].y[0] = 2;
    for (int k = 1; k < 137; ++k) {
        roi.landmarks[0].x[k] = 100;  // outside: skipped
        roi.landmarks[0].y[k] = 100;
    }
    int32_t colour = 0x1FF;
    android::fadDrawKeyPoints(luma.data(), 8, 6, &roi, 1, &colour);
    EXPECT_EQ(luma[2 * 8 + 0], 0xFF);
    EXPECT_EQ(luma[2 * 8 + 2], 0xFF);
    EXPECT_EQ(luma[1 * 8 + 7], 0xFF);  // x - 1 of row 2 is the end of row 1
    EXPECT_EQ(luma[4 * 8 + 0], 0xFF);
    int marked = 0;
    for (uint8_t v : luma) marked += v != 0;
    EXPECT_EQ(marked, 9);
    android::fadDrawKeyPoints(luma.data(), 8, 6, nullptr, 1, &colour);
    // The last pixel: the sign's right and lower arms fall at or past the plane's size.
    std::vector<uint8_t> edge(8 * 6 + 1, 0);  // one byte past the plane, never written
    roi.landmarks[0].x[0] = 7;
    roi.landmarks[0].y[0] = 5;
    android::fadDrawKeyPoints(edge.data(), 8, 6, &roi, 1, &colour);
    EXPECT_EQ(edge[8 * 6], 0);
    marked = 0;
    for (uint8_t v : edge) marked += v != 0;
    EXPECT_EQ(marked, 5);  // (7, 3), (7, 4), (5, 5), (6, 5), (7, 5)
}

}  // namespace
