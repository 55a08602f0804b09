// Face base retouch face regions: capture faces widened toward the neck from their landmarks,
// preview faces scaled from the detection space with margins by orientation and platform, the
// limits at the frame's edges, the records handed on, and the debug outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "FaceBaseRetouchFixture.h"
#include "LogCapture.h"

namespace {

using namespace facebasetest;

// The debug property outlines each final rectangle 8 pixels deep, in 2 x 2 blocks from the
// rectangle aligned down to 4: capture faces in 0xffff, preview faces in 0x8888 (luma and the
// first chroma byte from the low bytes; the checkerboard never holds 255 or 136). The library's
// process is refused so that nothing smooths the outline.
TEST_F(FaceBaseRetouchTest, DebugPropertyOutlinesTheFaces) {
    struct Case {
        const char* name;
        bool capture;
        uint8_t colour;  // luma and first chroma byte; the second is 0
        Rect aligned;
        uint32_t band, inner, y;  // on row y, a column 6 deep in the left band and one 8 deep
    };
    const Case cases[] = {
        {"capture face [19, 9, 37, 31]", true, 255, {16, 8, 36, 28}, 22, 24, 18},
        {"preview face [21, 14, 42, 29]", false, 136, {20, 12, 40, 28}, 26, 28, 20},
    };
    g_PropEnableFlag = true;
    property_set("persist.camera.facebaseretouch.debug", "1");
    root->writeControl(kLib, R"({"fail_process": -5})");
    standin_control_reload(kLib);
    android::setPlatform(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                DizHostBuffers::planeRow(slot0(), 0, y)[x] = checker(x, y);
                DizHostBuffers::planeRow(slot0(), 1, y / 2)[x] = x % 2 == 0 ? uint8_t(x) : 128;
            }
        if (c.capture) {
            captureFace(28, 26);
        } else {
            request->pSnapFaceInfo->snapFaceFFdData.faceNum = 0;  // the capture row's block
            const uint32_t face[4] = {12, 8, 8, 6};
            std::copy(face, face + 4, previewFace);
            previewFaces(0, 32, 24);
        }
        ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
        EXPECT_EQ(android::faceBaseRetouchPreProcess(request.get()), 0);
        EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), -1);
        size_t inside = 0, outside = 0;
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                if (luma(slot0(), x, y) != c.colour) continue;
                const Rect& a = c.aligned;
                (int(x) >= a.left && int(x) <= a.right && int(y) >= a.top && int(y) <= a.bottom ? inside : outside) += 1;
            }
        EXPECT_GT(inside, 0u);
        EXPECT_EQ(outside, 0u);
        EXPECT_EQ(luma(slot0(), c.band, c.y), c.colour);
        EXPECT_EQ(arcimagetest::chroma(slot0(), c.band, c.y / 2), c.colour);
        EXPECT_EQ(arcimagetest::chroma(slot0(), c.band + 1, c.y / 2), 0);
        EXPECT_NE(luma(slot0(), c.inner, c.y), c.colour) << "the middle stays";
        EXPECT_EQ(android::faceBaseRetouchUnregister(nullptr), 0);
    }
    property_set("persist.camera.facebaseretouch.debug", "");
    g_PropEnableFlag = false;
}

// Point 18 at the centre of [19, 9, 37, 27] is equally far from every corner: it counts as the
// top-left and bottom-left corners, so the left side moves to 37 - 1.25 x 18 = 14.5, cut to 14.
TEST_F(FaceBaseRetouchTest, NeckPointEquallyFarFromEveryCornerStretchesTheLeft) {
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    captureFace(28, 18);
    EXPECT_EQ(android::faceBaseRetouchPreProcess(request.get()), 0);
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    const auto faces = arcimagetest::lastRecord<FaceInfo>(kLib, "faces");
    ASSERT_EQ(faces.count, 1);
    EXPECT_EQ((std::vector<int>{faces.faces[0].left, faces.faces[0].top, faces.faces[0].right, faces.faces[0].bottom}),
              (std::vector<int>{14, 9, 37, 27}));
}

TEST_F(FaceBaseRetouchTest, PreviewFacesByOrientationAndCamera) {
    struct Case {
        int platform;
        int32_t camera;
        uint32_t orientation;
        uint32_t fdW, fdH;
        Rect want;
        std::array<uint32_t, 4> face = {10, 10, 20, 20};  // left, top, width, height
    };
    // Face 10..30 in a 32 x 24 detection space: x2 in both directions -> 20..60, 20..60 (clipped
    // to 64 x 48), 0.15 margin 6 -> [14, 14, 66, 66] before the neck and the limits.
    // A face inside the frame, (12, 8, 8, 6) -> [24, 16, 40, 28], W 16, H 12: margin -> [21, 14, 42, 29];
    // the neck side moves by r x W or H (r 0.25, on platform 2 0), the other side by 0.25 x W or H.
    const std::array<uint32_t, 4> inside = {12, 8, 8, 6};
    const Case cases[] = {
        {0, 0, 0, 32, 24, {14, 14, 64, 48}},
        {0, 0, 1, 32, 24, {14, 4, 64, 48}},   // top up by 0.25 H (10)
        {2, 0, 1, 32, 24, {14, 14, 64, 48}},  // platform 2: ratio 0, only the bottom moves
        {0, 0, 2, 32, 24, {4, 14, 64, 48}},
        {2, 0, 4, 32, 24, {14, 4, 64, 48}},   // platform 2, face down: the top still rises by 0.25 H
        {2, 0, 8, 32, 24, {4, 14, 64, 48}},   // platform 2, face right: the left still moves by 0.25 W
        {0, 1, 2, 32, 24, {14, 14, 64, 48}},  // front camera: margin only
        {0, 0, 0, 0, 0, {7, 7, 33, 33}},      // no detection size: unscaled
        {0, 0, 0, 32, 0, {7, 7, 33, 33}},     // no detection height: unscaled
        {0, 0, 0, 1, 1, {0, 0, 64, 48}, {0, 0, 1, 1}},  // a 1 x 1 detection space is scaled
        {0, 0, 0, 32, 24, {21, 14, 42, 29}, inside},
        {0, 0, 1, 32, 24, {21, 11, 42, 32}, inside},
        {1, 0, 1, 32, 24, {21, 11, 42, 32}, inside},
        {2, 0, 1, 32, 24, {21, 14, 42, 32}, inside},
        {0, 0, 2, 32, 24, {17, 14, 46, 29}, inside},
        {2, 0, 2, 32, 24, {21, 14, 46, 29}, inside},
        {0, 0, 4, 32, 24, {21, 11, 42, 32}, inside},
        {2, 0, 4, 32, 24, {21, 11, 42, 29}, inside},
        {0, 0, 8, 32, 24, {17, 14, 46, 29}, inside},
        {2, 0, 8, 32, 24, {17, 14, 42, 29}, inside},
        {0, 0, 3, 32, 24, {21, 14, 42, 29}, inside},  // no neck side of its own
        {0, 1, 1, 32, 24, {21, 14, 42, 29}, inside},  // front camera: margin only
        // At the top-left corner, (1, 1, 8, 6) -> [2, 2, 18, 14]: the margin and the neck reach past
        // the frame and are cut at 0.
        {0, 0, 2, 32, 24, {0, 0, 24, 15}, {1, 1, 8, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << "/" << c.camera << "/" << c.orientation << " face "
                                        << c.face[0] << "," << c.face[1] << " size " << c.fdW << "x" << c.fdH);
        android::setPlatform(c.platform);
        request->cameraId = c.camera;
        std::copy(c.face.begin(), c.face.end(), previewFace);
        previewFaces(c.orientation, c.fdW, c.fdH);
        standintest::KeptLog log;
        ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
        EXPECT_EQ(log.at("INFO", "platform is " + std::to_string(c.platform)), 1u);
        EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
        // No face of the capture: the preview's faces; no face luma ratio.
        EXPECT_EQ(log.at("INFO", "snapFace = 0"), 1u);
        EXPECT_EQ(log.at("INFO", "facebase_retouch getProcFaceInfoFromPreview!"), 1u);
        EXPECT_EQ(log.at("ERROR", "aec.faceLumaRatio is nullptr!"), 1u);
        std::vector<std::string> lines = {
            "cameraID is " + std::to_string(c.camera),
            "FacebaseRetouch previewFaceNum: 1, orientation: " + std::to_string(c.orientation),
            "ratioIndex = " + std::to_string(c.platform),
            "faceRect[0]: [faceLeft, faceTop, faceRight, faceBottom] = [" + std::to_string(c.want.left) + ", " +
                std::to_string(c.want.top) + ", " + std::to_string(c.want.right) + ", " + std::to_string(c.want.bottom) + "]"};
        const bool scaled = c.fdW != 0 && c.fdH != 0;
        if (scaled) {
            char line[160];
            std::snprintf(line, sizeof(line),
                          "fdDimensionW: %u, fdDimensionH: %u, imageWidth: 64, imageHeight: 48, scaleW: %f, scaleH: %f",
                          c.fdW, c.fdH, 64.0 / c.fdW, 48.0 / c.fdH);
            lines.push_back(line);
        }
        for (const std::string& line : lines) EXPECT_EQ(log.at("INFO", line), 1u) << line;
        EXPECT_EQ(log.at("INFO", "fdDimensionW: ", false), scaled ? 1u : 0u);
        const auto faces = arcimagetest::lastRecord<FaceInfo>(kLib, "faces");
        EXPECT_EQ(faces.count, 1);
        EXPECT_EQ((std::vector<int>{faces.faces[0].left, faces.faces[0].top, faces.faces[0].right, faces.faces[0].bottom}),
                  (std::vector<int>{c.want.left, c.want.top, c.want.right, c.want.bottom}));
        const auto param = arcimagetest::lastRecord<FaceBaseProcessParam>(kLib, "param");
        EXPECT_EQ(param.landmarks, nullptr);
        EXPECT_EQ(android::faceBaseRetouchUnregister(nullptr), 0);
    }
}

// The preview path without its face record (an error, no face), and with six faces (four pass).
TEST_F(FaceBaseRetouchTest, PreviewRecordMissingOrCrowded) {
    const struct {
        const char* name;
        uint32_t faces;  // 0: no face record in the frame's metadata
        std::vector<std::string> path;
    } rows[] = {
        {"no record", 0, {"E", "cameraID is 0", "com.tavro.PlatformFaceROIInfoDIZ is NULL!", "X"}},
        {"six faces",
         6,
         {"E", "cameraID is 0", "FacebaseRetouch previewFaceNum: 6, orientation: 0",
          "fdDimensionW: 32, fdDimensionH: 24, imageWidth: 64, imageHeight: 48, scaleW: 2.000000, scaleH: 2.000000",
          "ratioIndex = 0", "faceRect[0]: [faceLeft, faceTop, faceRight, faceBottom] = [21, 14, 42, 29]",
          "ratioIndex = 0", "faceRect[1]: [faceLeft, faceTop, faceRight, faceBottom] = [23, 14, 44, 29]",
          "ratioIndex = 0", "faceRect[2]: [faceLeft, faceTop, faceRight, faceBottom] = [25, 14, 46, 29]",
          "ratioIndex = 0", "faceRect[3]: [faceLeft, faceTop, faceRight, faceBottom] = [27, 14, 48, 29]", "X"}},
    };
    android::setPlatform(0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.faces == 0) {
            camera_metadata_t* m = allocate_camera_metadata(4, 256);
            const float lux = 100.0f;
            android::DIZMetadata::setMetadata(m, tags, "com.qti.chi.statsaec.AecLux", &lux, 1);
            request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
        } else {
            previewCount = r.faces;
            const uint32_t face[4] = {12, 8, 8, 6};  // -> [21, 14, 42, 29], the next ones 1 to the right
            std::copy(face, face + 4, previewFace);
            previewFaces(0, 32, 24);
        }
        ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
        LogCapture log;
        EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
        std::vector<std::string> path;
        for (const LogLine& l : log.take())
            if (l.text.find(" getProcFaceInfoFromPreview()  ") != std::string::npos) path.push_back(*messageAt(l.text));
        EXPECT_EQ(path, r.path);
        const auto faces = arcimagetest::lastRecord<FaceInfo>(kLib, "faces");
        EXPECT_EQ(faces.count, r.faces == 0 ? 0 : 4);
        EXPECT_EQ(android::faceBaseRetouchUnregister(nullptr), 0);
        DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        request->logicMeta[0] = nullptr;
    }
}

// Capture faces: the side of the neck from point 18 (right, top; bottom and left above), the
// limits at the frame's right and bottom edges (64 x 48), at most four faces, the visibility of
// a landmark, and the skin mask handed on field by field.
TEST_F(FaceBaseRetouchTest, CaptureFacesNeckSidesLimitsAndMask) {
    struct Face {
        int32_t x18, y18, x0, y0;
    };
    struct Case {
        const char* name;
        std::vector<Face> faces;
        std::vector<Rect> want;  // the rectangles handed on
        std::vector<std::string> spans;  // "[l, t, r, b]" of each face before the neck step
        uint8_t visible18 = 1;   // face 0's visibility byte of point 18
        bool skinMask = false;
        int failAllocation = 0;  // the process's n-th tracked allocation fails (0: none)
    };
    const Case cases[] = {
        // [19, 9, 37, 27]: point 18 at the right middle names the right corners: 19 + 1.25 x 18.
        {"neck right", {{36, 18, 20, 10}}, {{19, 9, 41, 27}}, {"[19, 9, 37, 27]"}},
        // Near the top middle: the top moves to 27 - 1.25 x 18 = 4.5, cut to 4.
        {"neck up", {{28, 10, 20, 10}}, {{19, 4, 37, 27}}, {"[19, 9, 37, 27]"}},
        // Ties go to the corner earlier in the order top-left, bottom-left, bottom-right, top-right.
        // (32, 14): top-right nearest (10), top-left and bottom-right tied at 18: top-left, so the top
        // moves to 4.
        {"tie for the second corner", {{32, 14, 20, 10}}, {{19, 4, 37, 27}}, {"[19, 9, 37, 27]"}},
        // (21, 11): top-left nearest, bottom-left and top-right tied at 18: bottom-left; the left
        // moves to 37 - 1.25 x 18 = 14.5, cut to 14.
        {"tie after the nearest corner", {{21, 11, 20, 10}}, {{14, 9, 37, 27}}, {"[19, 9, 37, 27]"}},
        // (21, 25): bottom-left nearest, top-left and bottom-right tied at 18: top-left.
        {"tie between the two after it", {{21, 25, 20, 10}}, {{14, 9, 37, 27}}, {"[19, 9, 37, 27]"}},
        // [49, 9, 67, 27] limited to the width first; then the bottom to 9 + 1.25 x 18.
        {"right edge", {{58, 26, 50, 10}}, {{49, 9, 64, 31}}, {"[49, 9, 64, 27]"}},
        // [19, 29, 37, 47]: the bottom would reach 29 + 22.5, limited to the height 48.
        {"bottom edge", {{28, 46, 20, 30}}, {{19, 29, 37, 48}}, {"[19, 29, 37, 47]"}},
        {"hidden point 18", {{28, 26, 20, 10}}, {{19, 9, 37, 31}}, {"[19, 9, 37, 27]"}, 0},
        {"skin mask", {{28, 26, 20, 10}}, {{19, 9, 37, 31}}, {"[19, 9, 37, 27]"}, 1, true},
        // The landmark list is the process's first tracked allocation, the gender list its second:
        // the faces go on without either.
        {"no memory for the landmarks", {{28, 26, 20, 10}}, {{19, 9, 37, 31}}, {"[19, 9, 37, 27]"}, 1, false, 1},
        {"no memory for the genders", {{28, 26, 20, 10}}, {{19, 9, 37, 31}}, {"[19, 9, 37, 27]"}, 1, false, 2},
        // Six faces pass four; point 18 of face 0 reaches the library as face 0's.
        {"six faces",
         {{18, 16, 10, 0}, {36, 18, 20, 10}, {28, 26, 20, 10}, {28, 10, 20, 10}, {36, 18, 20, 10}, {36, 18, 20, 10}},
         {{9, 0, 27, 21}, {19, 9, 41, 27}, {19, 9, 37, 31}, {19, 4, 37, 27}},
         {"[9, 0, 27, 17]", "[19, 9, 37, 27]", "[19, 9, 37, 27]", "[19, 9, 37, 27]"}},
    };
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (request->pSnapFaceInfo != nullptr) std::memset(request->pSnapFaceInfo, 0, sizeof(SnapFaceInfo));
        standin_journal_clear(kLib);
        int gender = 1;
        for (const Face& f : c.faces) captureFace(f.x18, f.y18, f.x0, f.y0, gender++);
        request->pSnapFaceInfo->snapFaceFFdData.landmarks[0].flag[18] = c.visible18;
        SkinMaskData skin{};
        std::vector<uint8_t> maskPixels(48 * 32);
        if (c.skinMask) {
            skin = {maskPixels.data(), nullptr, 48, 32, 40, 30};
            request->pSnapFaceInfo->skinMaskData = &skin;
        }
        LogCapture log;
        DIZMemTrace::failNthAllocation(c.failAllocation, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
        DIZMemTrace::clearFaults();
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "snapFace = " + std::to_string(c.faces.size())), 1u);
        const auto faces = arcimagetest::lastRecord<FaceInfo>(kLib, "faces");
        ASSERT_EQ(faces.count, int(c.want.size()));
        for (size_t f = 0; f < c.want.size(); ++f) {
            const Rect& r = faces.faces[f];
            const Rect& w = c.want[f];
            EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{w.left, w.top, w.right, w.bottom}))
                << "face " << f;
            const std::string at = "faceInfo[" + std::to_string(f) + "]: [left, top, right, bottom] = ";
            EXPECT_EQ(linesAt(lines, "INFO", at + c.spans[f] + ", gender:" + std::to_string(f + 1)), 1u) << f;
        }
        EXPECT_EQ(linesAt(lines, "INFO", "faceInfo[4]: ", false), 0u);
        // The library's view of face 0's point 18 and gender (-2: no gender list).
        const Face& first = c.faces[0];
        EXPECT_EQ(standintest::journalHas(kLib, "landmark18 x=" + std::to_string(first.x18) + " y=" +
                                                    std::to_string(first.y18) + " visible=" +
                                                    std::to_string(c.visible18) +
                                                    (c.failAllocation == 2 ? " gender=-2" : " gender=1")),
                  c.failAllocation != 1);
        const auto mask = arcimagetest::lastRecord<FaceBaseSkinMask>(kLib, "mask");
        if (c.skinMask) {
            EXPECT_EQ(mask.data, maskPixels.data());
            EXPECT_EQ((std::vector<int>{mask.valid, mask.width, mask.height, mask.stride, mask.scanline}),
                      (std::vector<int>{1, 40, 30, 48, 32}));
        } else {
            EXPECT_EQ(mask.data, nullptr);
            EXPECT_EQ(mask.valid, 0);
        }
        request->pSnapFaceInfo->skinMaskData = nullptr;
    }
}

}  // namespace
