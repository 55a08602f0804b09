// The group-photo record: rotation, mirror, front-zoom crop and output scale of landmarks,
// rectangles and the focus rectangle.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizandroid/PropertyTable.h"
#include "face_request.h"
#include "faceinfo/FaceGroupPhoto.h"

using namespace facetest;

namespace {

// One zeroed detector face with the given rectangle.
std::vector<FfdFace> oneFace(const android::DIZFaceRect& rect) {
    std::vector<FfdFace> faces(1);
    std::memset(faces.data(), 0, sizeof(FfdFace));
    faces[0].left = rect.left;
    faces[0].top = rect.top;
    faces[0].right = rect.right;
    faces[0].bottom = rect.bottom;
    return faces;
}

struct Case {
    const char* name;
    int W, H, orientation, camera;
    const char* zoom;
    const char* mirror;
    const char* outW;
    const char* outH;
    android::DIZFaceRect face;
    int px, py;                 // landmark slot 0
    int32_t rect[4];            // expected rectangle
    int32_t point[2];           // expected slot 0
    const char* skipRotate = nullptr;
    bool noParam = false;       // no processing parameters
};

TEST(GroupPhoto, GeometryRows) {
    const Case cases[] = {
        {"rotate 90", 4000, 3000, 90, 0, "1", "0", nullptr, nullptr, {100, 200, 300, 400}, 50, 60,
         {3000 - 400, 100, 3000 - 200, 300}, {3000 - 60, 50}},
        // Without processing parameters the orientation is 0.
        {"no parameters", 1000, 800, 90, 0, "1", "0", nullptr, nullptr, {100, 50, 300, 250}, 10, 20,
         {100, 50, 300, 250}, {10, 20}, nullptr, true},
        {"front zoom 2", 4000, 3000, 0, 1, "2", "0", nullptr, nullptr, {1000, 750, 1400, 1050}, 1000, 750,
         {0, 0, 800, 600}, {0, 0}},
        {"point outside the crop", 4000, 3000, 0, 1, "2", "0", nullptr, nullptr, {100, 100, 900, 700}, 999, 800,
         {0, 0, 0, 0}, {-1, -1}},
        // Offset 1333.33 truncated to 1333, rounded down to the even 1332; length 1333.
        {"front zoom 3", 4000, 3000, 0, 1, "3", "0", nullptr, nullptr, {1332, 1000, 1632, 1300}, 1332, 1000,
         {0, 0, 900, 900}, {0, 0}},
        // At 270 the output's horizontal axis takes the vertical crop pair (750, 1500) and the
        // vertical axis the horizontal one (1000, 2000).
        {"front zoom 2 at 270", 4000, 3000, 270, 1, "2", "0", nullptr, nullptr, {1500, 1000, 1900, 1400}, 1600, 1200,
         {500, 2200, 1300, 3000}, {900, 2800}},
        // At 90 likewise: horizontally (750, 1500), vertically (1000, 2000).
        {"front zoom 2 at 90", 4000, 3000, 90, 1, "2", "0", nullptr, nullptr, {1000, 1200, 1400, 1600}, 1200, 1400,
         {1300, 0, 2100, 800}, {1700, 400}},
        {"rotate 180", 1000, 800, 180, 0, "1", "0", nullptr, nullptr, {100, 50, 300, 250}, 10, 20,
         {700, 550, 900, 750}, {990, 780}},
        {"another orientation leaves zeros", 1000, 800, 45, 0, "1", "0", nullptr, nullptr, {100, 50, 300, 250}, 10,
         20, {0, 0, 0, 0}, {0, 0}},
        {"rotation skipped", 1000, 800, 90, 0, "1", "0", nullptr, nullptr, {100, 50, 300, 250}, 10, 20,
         {100, 50, 300, 250}, {10, 20}, "1"},
        // The crop's end belongs to the window; a rectangle left of it but vertically inside empties.
        {"point at the crop end", 4000, 3000, 0, 1, "2", "0", nullptr, nullptr, {1000, 750, 3000, 2250}, 3000, 2250,
         {0, 0, 4000, 3000}, {4000, 3000}},
        {"left of the crop, vertically inside", 4000, 3000, 0, 1, "2", "0", nullptr, nullptr, {100, 800, 900, 1000},
         1000, 750, {0, 0, 0, 0}, {0, 0}},
        // Mirrored across the frame's width at 0 and 180, its height at 90 and 270.
        {"mirror at 90", 1000, 800, 90, 0, "1", "1", nullptr, nullptr, {100, 50, 300, 250}, 10, 20,
         {50, 100, 250, 300}, {20, 10}},
        {"mirror at 180", 1000, 800, 180, 0, "1", "1", nullptr, nullptr, {100, 50, 300, 250}, 10, 20,
         {100, 550, 300, 750}, {10, 780}},
        // At 90 and 270 the output's horizontal axis takes the height's factor.
        {"output twice as tall at 90", 1000, 800, 90, 0, "1", "0", "1000", "1600", {100, 50, 300, 250}, 10, 20,
         {1100, 100, 1500, 300}, {1560, 10}},
        {"output twice as wide at 270", 1000, 800, 270, 0, "1", "0", "2000", "800", {100, 50, 300, 250}, 10, 20,
         {50, 1400, 250, 1800}, {20, 1980}},
        {"mirror", 1000, 800, 0, 0, "1", "1", nullptr, nullptr, {100, 50, 300, 250}, 10, 20, {700, 50, 900, 250},
         {990, 20}},
        {"output twice as wide", 1000, 800, 0, 0, "1", "0", "2000", "800", {100, 50, 300, 250}, 10, 20,
         {200, 50, 600, 250}, {20, 20}},
        {"output narrower", 1000, 800, 0, 0, "1", "0", "900", "800", {100, 50, 300, 250}, 10, 20, {0, 50, 0, 250},
         {0, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaceRequest r(1, 64, 48);
        r.get()->cameraId = c.camera;
        r.set("zoom_ratio", c.zoom);
        r.set("mirror_enable", c.mirror);
        if (c.outW != nullptr) r.set("output_width", c.outW);
        if (c.outH != nullptr) r.set("output_height", c.outH);
        if (c.skipRotate != nullptr) r.set("skip_rotate", c.skipRotate);
        std::vector<FfdFace> faces = oneFace(c.face);
        faces[0].points[0] = {c.px, c.py, 1, {}};
        faces[0].ID = 4;
        int32_t attrs[32] = {};
        attrs[kAttrAge] = 33;
        attrs[kAttrGender] = 70;
        std::vector<std::pair<int, int>> ranked = {{0, 1}};
        android::faceInfo_processParam_t param{};
        param.orientation = c.orientation;
        android::fillGroupPhotoInfo(r.get(), faces.data(), attrs, ranked, c.W, c.H, 1, c.noParam ? nullptr : &param);
        const android::GroupPhotoInfo& g = r.group;
        EXPECT_EQ(g.faceNum, 1);
        EXPECT_EQ(g.id[0], 4);
        EXPECT_EQ(g.age[0], 33);
        EXPECT_EQ(g.gender[0], 70);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.rect[0][k], c.rect[k]) << k;
        EXPECT_EQ(g.landmarks[0].x[0], c.point[0]);
        EXPECT_EQ(g.landmarks[0].y[0], c.point[1]);
        EXPECT_EQ(g.landmarks[0].flag[0], 1);
        EXPECT_EQ(g.restoreMark[0], 0);  // neither face restoration nor portrait repair enabled
    }
}

// The record's zoom: the display ratio when it is 0 or more, except on the front camera.
TEST(GroupPhoto, ZoomOfTheRecord) {
    struct Row {
        int camera;
        const char* zoom;     // null: a request without parameters
        const char* display;  // null: absent
        float expected;
    };
    const Row rows[] = {{0, "2", nullptr, 2.0f}, {0, "2", "3.5", 3.5f}, {0, "2", "0", 0.0f},
                        {0, "2", "-0.5", 2.0f}, {1, "1", "3.5", 1.0f}, {0, nullptr, nullptr, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.camera) + " " + (row.display != nullptr ? row.display : "-"));
        FaceRequest r(1, 64, 48);
        r.get()->cameraId = row.camera;
        if (row.zoom != nullptr) r.set("zoom_ratio", row.zoom);
        if (row.display != nullptr) r.set("zoom_display_ratio", row.display);
        android::DIZParamsHolder* held = r.get()->pParamsHolder;
        if (row.zoom == nullptr) r.get()->pParamsHolder = nullptr;
        std::vector<FfdFace> faces(1);
        std::memset(faces.data(), 0, sizeof(FfdFace));
        int32_t attrs[32] = {};
        std::vector<std::pair<int, int>> ranked = {{0, 0}};
        android::faceInfo_processParam_t param{};
        android::fillGroupPhotoInfo(r.get(), faces.data(), attrs, ranked, 1000, 800, 1, &param);
        r.get()->pParamsHolder = held;
        EXPECT_FLOAT_EQ(r.group.zoomRatio, row.expected);
    }
}

// Generation 1 scales to the preferred output only for feature 77 with the QBC switch on; the
// switch is off when absent.
TEST(GroupPhoto, PreferredOutputNeedsTheQbcSwitch) {
    using Row = std::pair<const char*, std::vector<int32_t>>;  // the switch (null: absent), the rectangle
    for (const auto& [qbc, rect] : {Row{nullptr, {100, 50, 300, 250}}, Row{"true", {200, 100, 600, 500}}}) {
        SCOPED_TRACE(qbc != nullptr ? qbc : "absent");
        FaceRequest r(1, 64, 48);
        r.set("capture_feature_type", "77");
        r.set("output_width", "1000");
        r.set("output_height", "800");
        r.set("pref_output_width", "2000");
        r.set("pref_output_height", "1600");
        if (qbc != nullptr) r.set("full_bining_qbc_open", qbc);
        std::vector<FfdFace> faces(1);
        std::memset(faces.data(), 0, sizeof(FfdFace));
        faces[0].left = 100;
        faces[0].top = 50;
        faces[0].right = 300;
        faces[0].bottom = 250;
        int32_t attrs[32] = {};
        std::vector<std::pair<int, int>> ranked = {{0, 0}};
        faceinfov1::faceInfo_processParam_t param{};
        android::fillGroupPhotoInfoV1(r.get(), faces.data(), attrs, ranked, 1000, 800, 1, &param);
        EXPECT_EQ(std::vector<int32_t>(r.group.rect[0], r.group.rect[0] + 4), rect);
    }
}

TEST(GroupPhoto, FocusRectangleDeviceRecordAndPreferredOutput) {
    FaceRequest r(1, 64, 48);
    r.addVendor<int32_t>("com.tavro.af.focus.roi", {0, 400, 300, 800, 500});
    // An AF space smaller than the frame gives ratio 0: the rectangle stays in AF pixels.
    r.addVendor<int32_t>("com.tavro.af.rect.roi", {1000, 750});
    DIZJsonParser::setJsonValue("com.tavro.diz.group.photo.version", "1.5");
    r.set("capture_feature_type", "77");
    r.set("full_bining_qbc_open", "true");
    r.set("pref_output_width", "8000");
    r.set("pref_output_height", "6000");
    r.get()->cameraId = 1;
    std::vector<FfdFace> faces(1);
    std::memset(faces.data(), 0, sizeof(FfdFace));
    int32_t attrs[32] = {};
    std::vector<std::pair<int, int>> ranked = {{0, 0}};
    faceinfov1::faceInfo_processParam_t param{};
    dizandroid::setProperty("ro.product.model", "QV-2207");
    std::memset(r.device.productModel, 'x', sizeof(r.device.productModel));
    android::fillGroupPhotoInfoV1(r.get(), faces.data(), attrs, ranked, 4000, 3000, 1, &param);
    EXPECT_STREQ(r.device.productModel, "QV-2207");
    for (size_t i = 8; i < sizeof(r.device.productModel); ++i) EXPECT_EQ(r.device.productModel[i], 0) << i;
    // Unset: the model is empty.
    dizandroid::clearProperties();
    android::fillGroupPhotoInfoV1(r.get(), faces.data(), attrs, ranked, 4000, 3000, 1, &param);
    EXPECT_STREQ(r.device.productModel, "");
    EXPECT_EQ(r.group.focusRect[0], 800);
    EXPECT_EQ(r.group.focusRect[1], 600);
    EXPECT_EQ(r.group.focusRect[2], 800);
    EXPECT_EQ(r.group.focusRect[3], 400);
    EXPECT_FLOAT_EQ(r.group.version, 1.5f);
    EXPECT_FLOAT_EQ(r.device.version, 1.5f);
    EXPECT_EQ(r.device.isFront, 1);
    r.get()->cameraId = 0;
    android::fillGroupPhotoInfoV1(r.get(), faces.data(), attrs, ranked, 4000, 3000, 1, &param);
    EXPECT_EQ(r.device.isFront, 0);
    DIZJsonParser::clearJsonValues();
    // Without a group record nothing is written and nothing breaks.
    r.get()->pGroupPhotoInfo = nullptr;
    android::fillGroupPhotoInfo(r.get(), faces.data(), attrs, ranked, 4000, 3000, 1, nullptr);
    EXPECT_TRUE(faceinfo::safeDumpName("IMG_20240101"));
    EXPECT_FALSE(faceinfo::safeDumpName("a/b"));
    EXPECT_FALSE(faceinfo::safeDumpName(".."));
    EXPECT_FALSE(faceinfo::safeDumpName(""));
}

// The fill's lines: the mapped rectangle before and after the front crop, and the focus rectangle
// as read (in AF pixels over the AF-space ratio) and as mapped.
TEST(GroupPhoto, FillLogsRectanglesAndFocus) {
    struct Row {
        const char* name;
        int W, H, orientation, camera;
        const char* zoom;
        bool tags;
        android::DIZFaceRect face;
        std::vector<std::pair<const char*, const char*>> lines;  // level, message
        const char* rect;  // the debug line (its head when cropped; without a crop the window is empty)
        bool cropped;
        bool mirror = false;
        const char* outW = nullptr;
        const char* outH = nullptr;
        std::vector<int32_t> focus = {0, 2400, 1800, 3200, 2600};
    };
    const Row rows[] = {
        {"front zoom 2 with focus tags", 4000, 3000, 0, 1, "2", true, {1100, 800, 1500, 1200},
         {{"INFO", "fill group photo info"},
          {"INFO", "afRectROI:[8000,6000]"},
          {"INFO", "origin focus rect:[1200, 900, 400, 400],sensorCropRatio:[2.000000,2.000000]"},
          {"INFO", "faceNum: 1, orientation: 0, needCrop: 1, mirror: 0, width: 4000, height: 3000, zoomRatio: "
                   "2.000000, exp 0.020000"},
          {"INFO", "rect after crop: [200, 100, 1000, 900]"},
          {"INFO", "after focus rect:[400, 300, 800, 800]"}},
         "fillGroupPhotoInfo rect: [1100, 800, 1500, 1200], cropRect: [", true},
        {"rear at 90 without tags", 1000, 800, 90, 0, "1", false, {100, 50, 300, 250},
         {{"INFO", "fill group photo info"},
          {"ERROR", "get com.tavro.af.rect.roi fail"},
          {"ERROR", "get focus params fail"},
          {"INFO", "origin focus rect:[0, 0, 0, 0],sensorCropRatio:[1.000000,1.000000]"},
          {"INFO", "faceNum: 1, orientation: 90, needCrop: 0, mirror: 0, width: 1000, height: 800, zoomRatio: "
                   "1.000000, exp 0.000000"},
          {"INFO", "after focus rect:[800, 0, 0, 0]"}},
         "fillGroupPhotoInfo rect: [550, 100, 750, 300], cropRect: [0, 0, 0, 0]", false},
        {"front zoom 2 at 270 with focus tags", 4000, 3000, 270, 1, "2", true, {1500, 1000, 1900, 1400},
         {{"INFO", "faceNum: 1, orientation: 270, needCrop: 1, mirror: 0, width: 4000, height: 3000, zoomRatio: "
                   "2.000000, exp 0.020000"},
          {"INFO", "rect after crop: [500, 2200, 1300, 3000]"},
          {"INFO", "after focus rect:[300, 2800, 800, 800]"}},
         "fillGroupPhotoInfo rect: [1000, 2100, 1400, 2500], cropRect: [", true},
        // The front camera at zoom 1 crops nothing; the focus rectangle is mirrored after the
        // rotation and scaled on both axes.
        {"front at 180 mirrored, zoom 1, output twice the frame", 4000, 3000, 180, 1, "1", true, {1100, 800, 1500, 1200},
         {{"INFO", "faceNum: 1, orientation: 180, needCrop: 0, mirror: 1, width: 4000, height: 3000, zoomRatio: "
                   "1.000000, exp 0.020000"},
          {"INFO", "after focus rect:[2400, 3400, 800, 800]"}},
         "fillGroupPhotoInfo rect: [1100, 1800, 1500, 2200], cropRect: [0, 0, 0, 0]", false, true, "8000", "6000"},
        // A wider than tall focus rectangle turns tall at 90.
        {"rear at 90, focus wider than tall", 4000, 3000, 90, 0, "1", true, {1100, 800, 1500, 1200},
         {{"INFO", "origin focus rect:[1200, 900, 600, 400],sensorCropRatio:[2.000000,2.000000]"},
          {"INFO", "after focus rect:[1700, 1200, 400, 600]"}},
         "fillGroupPhotoInfo rect: [1800, 1100, 2200, 1500], cropRect: [0, 0, 0, 0]", false, false, nullptr, nullptr,
         {0, 2400, 1800, 3600, 2600}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FaceRequest r(1, 64, 48);
        r.get()->cameraId = row.camera;
        r.set("zoom_ratio", row.zoom);
        r.set("mirror_enable", row.mirror ? "1" : "0");
        if (row.outW != nullptr) r.set("output_width", row.outW);
        if (row.outH != nullptr) r.set("output_height", row.outH);
        if (row.tags) {
            r.addVendor<int32_t>("com.tavro.af.rect.roi", {8000, 6000});
            r.addVendor<int32_t>("com.tavro.af.focus.roi", row.focus);
            r.add<int64_t>(ANDROID_SENSOR_EXPOSURE_TIME, {20000000});
        }
        std::vector<FfdFace> faces = oneFace(row.face);
        int32_t attrs[32] = {};
        std::vector<std::pair<int, int>> ranked = {{0, 0}};
        android::faceInfo_processParam_t param{};
        param.orientation = row.orientation;
        LogMasksOn masks;
        LogCapture log;
        android::fillGroupPhotoInfo(r.get(), faces.data(), attrs, ranked, row.W, row.H, 1, &param);
        const std::vector<LogLine> lines = log.take();
        for (const auto& l : row.lines) EXPECT_EQ(linesAt(lines, l.first, l.second), 1u) << l.second;
        EXPECT_EQ(linesAt(lines, "DEBUG", row.rect, !row.cropped), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "rect after crop: ", false), row.cropped ? 1u : 0u);
        const std::vector<std::string> info = bodiesAt(lines, "INFO");
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(info.front(), "fill group photo info");
        EXPECT_EQ(info.back(), row.lines.back().second);
    }
}

// The second focus tag, with its left, top, right, bottom at elements 2 to 5; a negative size
// becomes 0, and one zero ratio leaves the rectangle unscaled. A zero frame side reads nothing.
TEST(GroupPhoto, FocusFromTheSecondTag) {
    FaceRequest r(1, 64, 48);
    r.addVendor<int32_t>("com.mediatek.3afeature.afroi", {9, 9, 500, 400, 300, 900});
    r.addVendor<int32_t>("com.tavro.af.rect.roi", {8000, 1000});
    android::GroupPhotoInfo info{};
    LogMasksOn masks;
    LogCapture log;
    android::getAFFocusROIV1(r.get(), &info, 4000, 3000);
    EXPECT_EQ(linesAt(log.take(), "INFO", "origin focus rect:[500, 400, 0, 500],sensorCropRatio:[2.000000,0.000000]"),
              1u);
    for (const auto& [w, h] : {std::pair{0, 3000}, std::pair{4000, 0}}) {
        std::memset(info.focusRect, 0x55, sizeof(info.focusRect));
        android::getAFFocusROI(r.get(), &info, w, h);
        EXPECT_EQ(info.focusRect[0], 0x55555555) << w << "x" << h;
        EXPECT_TRUE(log.take().empty());
    }
    // The first tag with negative edges: left and top become 0, a negative height 0; without the
    // AF-space tag the ratios are 1.
    FaceRequest neg(1, 64, 48);
    neg.addVendor<int32_t>("com.tavro.af.focus.roi", {7, -20, -5, 300, -30});
    std::memset(info.focusRect, 0x55, sizeof(info.focusRect));
    android::getAFFocusROI(neg.get(), &info, 4000, 3000);
    EXPECT_EQ(std::vector<int32_t>(info.focusRect, info.focusRect + 4), (std::vector<int32_t>{0, 0, 320, 0}));
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "get com.tavro.af.rect.roi fail"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "origin focus rect:[0, 0, 320, 0],sensorCropRatio:[1.000000,1.000000]"), 1u);
}

// Generation 1 reads the output size with default 0: without it every coordinate is 0, even on a
// frame one pixel wide or high, where a default of 1 would scale by 1.
TEST(GroupPhoto, Generation1WithoutOutputSizeScalesToZero) {
    struct Row {
        int W, H;
        android::DIZFaceRect face;
    };
    for (const Row& row : {Row{1, 800, {0, 50, 1, 250}}, Row{600, 1, {100, 0, 300, 1}}}) {
        SCOPED_TRACE(std::to_string(row.W) + "x" + std::to_string(row.H));
        FaceRequest r(1, 64, 48);
        std::vector<FfdFace> faces = oneFace(row.face);
        faces[0].points[0] = {row.face.right, row.face.bottom, 1, {}};
        int32_t attrs[32] = {};
        std::vector<std::pair<int, int>> ranked = {{0, 0}};
        faceinfov1::faceInfo_processParam_t param{};
        android::fillGroupPhotoInfoV1(r.get(), faces.data(), attrs, ranked, row.W, row.H, 1, &param);
        EXPECT_EQ(std::vector<int32_t>(r.group.rect[0], r.group.rect[0] + 4), (std::vector<int32_t>{0, 0, 0, 0}));
        EXPECT_EQ(r.group.landmarks[0].x[0], 0);
        EXPECT_EQ(r.group.landmarks[0].y[0], 0);
    }
}

// The face count held to the record's 30 slots (none below 0), each face with its own
// attributes; portrait repair alone also marks the three largest.
TEST(GroupPhoto, FaceCountHeldToTheRecordAndRepairMarks) {
    FaceRequest r(1, 64, 48);
    r.get()->enabledAlgoList = {static_cast<AlgoType>(60)};
    std::vector<FfdFace> faces(31);
    std::memset(faces.data(), 0, sizeof(FfdFace) * faces.size());
    std::vector<int32_t> attrs(31 * kFaceAttrSlots, 0);
    for (int i = 0; i < 31; ++i) {
        faces[static_cast<size_t>(i)].ID = 100 + i;
        attrs[static_cast<size_t>(i * kFaceAttrSlots + kAttrAge)] = 10 + i;
    }
    std::vector<std::pair<int, int>> ranked = {{29, 900}, {3, 800}, {0, 700}, {7, 600}};
    android::faceInfo_processParam_t param{};
    android::fillGroupPhotoInfo(r.get(), faces.data(), attrs.data(), ranked, 1000, 800, 31, &param);
    EXPECT_EQ(r.group.faceNum, 30);
    EXPECT_EQ(r.group.id[29], 129);
    EXPECT_EQ(r.group.age[29], 39);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(r.group.restoreMark[i], i == 29 || i == 3 || i == 0 ? 1 : 0) << i;
    android::fillGroupPhotoInfo(r.get(), faces.data(), attrs.data(), ranked, 1000, 800, -1, &param);
    EXPECT_EQ(r.group.faceNum, 0);
    EXPECT_EQ(r.group.facesEntered, 0);
    EXPECT_EQ(r.group.restoreMark[29], 0);
}

// The record's dump: written byte for byte under the picture title when the property asks for it;
// a folder that cannot take the file says so and leaves nothing.
TEST(GroupPhoto, DumpWritesTheRecordOrSaysWhy) {
    struct Row {
        const char* name;
        const char* property;
        bool folder;
        bool written;
        size_t named, failed;  // "saveParametes buf:" (debug) and "open file fail :" (error) lines
    };
    const std::string path = "/data/vendor/camera_dump/faceinfo/GroupInfo_IMG7.bin";
    const Row rows[] = {
        {"written", "1", true, true, 1, 0},
        {"no folder", "1", false, false, 1, 1},
        {"property off", "0", true, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FaceRoot root;
        if (row.folder) StandinRoot::mkdirs(root.root() + "/data/vendor/camera_dump/faceinfo");
        dizandroid::setProperty("persist.vendor.tavro.GroupInfo.dump", row.property);
        g_PropEnableFlag = true;
        FaceRequest r(1, 64, 48);
        r.set("picture_title", "IMG7");
        std::vector<FfdFace> faces(2);
        std::memset(faces.data(), 0, sizeof(FfdFace) * faces.size());
        faces[1].ID = 7;
        faces[1].left = 300;
        faces[1].top = 200;
        faces[1].right = 420;
        faces[1].bottom = 360;
        std::vector<int32_t> attrs(2 * kFaceAttrSlots, 0);
        std::vector<std::pair<int, int>> ranked = {{1, 900}, {0, 100}};
        android::faceInfo_processParam_t param{};
        param.orientation = 90;
        LogMasksOn masks;
        LogCapture log;
        android::fillGroupPhotoInfo(r.get(), faces.data(), attrs.data(), ranked, 1000, 800, 2, &param);
        std::vector<LogLine> dumpLines;
        for (const LogLine& l : log.take())
            if (l.text.find("[ ALGO_FACEBEAUTY ]") != std::string::npos) dumpLines.push_back(l);
        EXPECT_EQ(linesAt(dumpLines, "DEBUG", "saveParametes buf:" + path), row.named);
        EXPECT_EQ(linesAt(dumpLines, "ERROR", "open file fail :" + path), row.failed);
        std::ifstream in(root.root() + path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (row.written) {
            ASSERT_EQ(bytes.size(), 81232u);
            EXPECT_EQ(std::memcmp(bytes.data(), &r.group, bytes.size()), 0);
        } else {
            EXPECT_FALSE(in.is_open());
        }
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
    }
}

}  // namespace
