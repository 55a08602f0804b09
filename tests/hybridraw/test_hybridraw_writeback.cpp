// Faces and objects moved onto the hybrid raw output: the MediaTek face lists, the second
// version's and the staged version's moves of the face ROI block, the multi-object block and the
// focus rectangle, blocks shorter than their full size, and the debug outline's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "HybridRawRequest.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/AlgoProcessData.h"
#include "hybridraw/HybridRawFaceWriteback.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace {

using ::PlatformFaceROIInfo;

constexpr const char* kFaceTag = "com.tavro.diz.capture.HalInputFaceROI";
constexpr const char* kObjectTag = "com.tavro.diz.capture.HalInputMultiObjects";

void registerWritebackTags() {
    android::DIZVendorTags::registerTag(kObjectTag, TYPE_BYTE);
    for (const char* t : {"com.tavro.af.focus.roi", "com.tavro.face.left", "com.tavro.face.top", "com.tavro.face.width",
                          "com.tavro.face.height"})
        android::DIZVendorTags::registerTag(t, TYPE_INT32);
}

struct Face {
    int32_t x, y, w, h;
};

// A face ROI block of `bytes` bytes (the full 12,072 by default) with these faces and count.
std::vector<uint8_t> faceBlock(const std::vector<Face>& faces, int32_t count, size_t bytes = sizeof(PlatformFaceROIInfo)) {
    std::vector<uint8_t> b(bytes, 0);
    std::memcpy(&b[8], &count, 4);
    for (size_t i = 0; i < faces.size(); ++i)
        if (260 + 24 * i + 16 <= bytes) std::memcpy(&b[260 + 24 * i], &faces[i], 16);
    return b;
}

Face faceAt(const std::vector<uint8_t>& b, size_t i) {
    Face f{};
    std::memcpy(&f, &b[260 + 24 * i], 16);
    return f;
}

struct Fixture {
    explicit Fixture(uint32_t w, uint32_t h, int platform) : r(1, w, h) {
        registerWritebackTags();
        android::DIZVendorTags::fillVendorTagMap(tagsAfter);
        r->vendorTagMap = &tagsAfter;
        android::setPlatform(platform);
    }
    ~Fixture() {
        android::setPlatform(1);
        if (staged != nullptr) {
            android::HybridRawRequestState& state = android::hybridraw3::stateOf(staged);
            state.params->metaDatas[0] = nullptr;  // the test's own record
            state.clear();
            android::hybridraw3::pool().cache(staged);
        }
    }
    // The request bound to a pooled record whose staged process record names meta as frame 0's.
    void stage(android::HybridRawMetadata* meta, int32_t stageOneW = 0, int32_t stageOneH = 0) {
        staged = android::hybridraw3::bindRecord(r.get());
        android::HybridRawRequestState& state = android::hybridraw3::stateOf(staged);
        state.params = std::make_unique<android::HybridRawProcess_InputParamsV3>();
        std::memset(state.params.get(), 0, sizeof(android::HybridRawProcess_InputParamsV3));
        state.params->metaDatas[0] = meta;
        state.params->inputImageWidthStageOne = stageOneW;
        state.params->inputImageHeightStageOne = stageOneH;
    }
    std::vector<uint8_t> tagBytes(const char* name) {
        void* v = nullptr;
        size_t count = 0;
        android::DIZMetadata::getMetadata(r.meta(0), tagsAfter, name, &v, &count);
        const auto* p = static_cast<const uint8_t*>(v);
        return p == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(p, p + count);
    }
    std::vector<int32_t> ints(const char* name) {
        void* v = nullptr;
        size_t count = 0;
        if (android::DIZMetadata::getMetadata(r.meta(0), tagsAfter, name, &v, &count) != 0) return {-1};
        std::vector<int32_t> out(count);
        if (count > 0) std::memcpy(out.data(), v, count * 4);
        return out;
    }
    void set(const char* name, const std::vector<uint8_t>& bytes) {
        android::DIZMetadata::setMetadata(r.meta(0), tagsAfter, name, bytes.data(), static_cast<int>(bytes.size()));
    }
    hrtest::Request r;
    android::DIZVendorTagMap tagsAfter;
    android::HybridRawGlobalObject* staged = nullptr;
};

// Each of want is logged exactly once at INFO.
void expectInfo(const std::vector<LogLine>& all, const std::vector<std::string>& want) {
    for (const std::string& w : want) EXPECT_EQ(linesAt(all, "INFO", w), 1u) << w;
}

TEST(HybridRawWriteback, MediaTekFaceListsRelativeToTheCentredCrop) {
    struct Case {
        const char* what;
        std::vector<Face> faces;
        int32_t count;
        std::vector<int32_t> left, width;
        std::vector<std::string> lines;  // the face lines
    };
    std::vector<Face> twelve(12, Face{60, 10, 20, 20});
    const Case cases[] = {
        {"one face", {{40, 10, 20, 30}}, 1, {0}, {10}, {"preview faceNum: 1", "realFace[0] Rect_LTRB:[0, 0, 10, 15]"}},
        {"twelve reported: ten", twelve, 12, std::vector<int32_t>(10, 10), std::vector<int32_t>(10, 20),
         {"preview faceNum: 12", "realFace[9] Rect_LTRB:[10, 0, 30, 5]"}},
        {"none", {}, 0, {}, {}, {"preview faceNum: 0"}},
        // Bottom 275 held to the crop's height 250, not its width.
        {"past the crop's bottom", {{100, 200, 40, 100}}, 1, {50}, {40},
         {"preview faceNum: 1", "realFace[0] Rect_LTRB:[50, 175, 90, 250]"}},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(400, 300, 2);
        f.r.params().set<int>("crop_width", 300);  // offset 50 from the left, 25 from the top
        f.r.params().set<int>("crop_height", 250);
        f.set(kFaceTag, faceBlock(c.faces, c.count));
        LogCapture log;
        android::hybridRawUpdateFaceRoi(f.r.get());
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(f.ints("com.tavro.face.left"), c.left);
        EXPECT_EQ(f.ints("com.tavro.face.width"), c.width);
        EXPECT_EQ(f.tagBytes(kFaceTag), faceBlock(c.faces, c.count));  // the block stays
        expectInfo(all, c.lines);
        expectInfo(all, {"tagName: com.tavro.diz.capture.HalInputFaceROI", "input width: 400, height: 300",
                         "crop width: 300, height: 250", "succ to set metadata: com.tavro.face.left",
                         "succ to set metadata: com.tavro.face.top", "succ to set metadata: com.tavro.face.width",
                         "succ to set metadata: com.tavro.face.height"});
        EXPECT_EQ(linesAt(all, "INFO", "realFace[", false), std::min<size_t>(c.faces.size(), 10));
    }
    // Slot 0 without a buffer: an input of 0 x 0, the crop centred on it.
    {
        Fixture f(400, 300, 2);
        DIZMemTrace::HardwareBuff::release(f.r->dizInputBuff[0].imageBuffer);
        f.r->dizInputBuff[0].imageBuffer = nullptr;
        f.r.params().set<int>("crop_width", 300);  // offset -150 from the left, -125 from the top
        f.r.params().set<int>("crop_height", 250);
        f.set(kFaceTag, faceBlock({{40, 10, 20, 30}}, 1));
        LogCapture log;
        android::hybridRawUpdateFaceRoi(f.r.get());
        expectInfo(log.take(), {"input width: 0, height: 0", "realFace[0] Rect_LTRB:[190, 135, 210, 165]"});
        EXPECT_EQ(f.ints("com.tavro.face.left"), std::vector<int32_t>{190});
    }
    // Metadata without room for the lists: each write says so.
    Fixture f(400, 300, 2);
    free_camera_metadata(f.r->logicMeta[0]);
    f.r->logicMeta[0] = allocate_camera_metadata(1, sizeof(PlatformFaceROIInfo));
    f.set(kFaceTag, faceBlock({{40, 10, 20, 30}}, 1));
    LogCapture log;
    android::hybridRawUpdateFaceRoi(f.r.get());
    expectInfo(log.take(), {"fail to set metadata: com.tavro.face.left", "fail to set metadata: com.tavro.face.top",
                            "fail to set metadata: com.tavro.face.width", "fail to set metadata: com.tavro.face.height"});
    // No face block: said so, nothing written.
    Fixture none(400, 300, 2);
    LogCapture noneLog;
    android::hybridRawUpdateFaceRoi(none.r.get());
    const std::vector<LogLine> noneLines = noneLog.take();
    EXPECT_EQ(linesAt(noneLines, "ERROR", "com.tavro.diz.capture.HalInputFaceROI is NULL!"), 1u);
    EXPECT_EQ(linesAt(noneLines, "INFO", "preview faceNum: ", false), 0u);
    EXPECT_EQ(none.ints("com.tavro.face.left"), std::vector<int32_t>{-1});  // absent
}

TEST(HybridRawWriteback, SecondVersionMovesFacesByTheCropRectangle) {
    Fixture f(400, 300, 1);
    const int32_t crop[4] = {100, 50, 200, 150};  // scale 2
    std::memcpy(android::hybridraw2::gSensorInfo.cropRect, crop, sizeof(crop));
    f.set(kFaceTag, faceBlock({{50, 60, 100, 20}, {150, 100, 400, 400}}, 2));
    {
        LogMasksOn masks;
        LogCapture log;
        android::hybridRawUpdateFaceRoi(f.r.get());
        const std::vector<LogLine> all = log.take();
        expectInfo(all, {"tagName: com.tavro.diz.capture.HalInputFaceROI", "preview faceNum: 2"});
        EXPECT_EQ(linesAt(all, "INFO", "before facerect: ", false), 0u);  // no per-face lines
    }
    const std::vector<uint8_t> b = f.tagBytes(kFaceTag);
    ASSERT_EQ(b.size(), sizeof(PlatformFaceROIInfo));
    EXPECT_EQ(faceAt(b, 0).x, 0);  // left of the crop: clamped after scaling
    EXPECT_EQ(faceAt(b, 0).w, 100);
    EXPECT_EQ(faceAt(b, 0).y, 20);
    EXPECT_EQ(faceAt(b, 1).x, 100);
    EXPECT_EQ(faceAt(b, 1).w, 300);  // held to the buffer
    // An empty crop is refused without a division.
    android::hybridraw2::gSensorInfo.cropRect[2] = 0;
    f.set(kFaceTag, faceBlock({{50, 60, 100, 20}}, 1));
    android::hybridRawUpdateFaceRoi(f.r.get());
    EXPECT_EQ(faceAt(f.tagBytes(kFaceTag), 0).x, 50);
    // No face block: said so.
    android::hybridraw2::gSensorInfo.cropRect[2] = 200;
    Fixture none(400, 300, 1);
    {
        LogMasksOn masks;
        LogCapture log;
        android::hybridRawUpdateFaceRoi(none.r.get());
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "ERROR", "com.tavro.diz.capture.HalInputFaceROI is NULL!"), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "preview faceNum: ", false), 0u);
    }
    android::hybridraw2::gSensorInfo = {};
}

TEST(HybridRawWriteback, StagedMovesObjectsFacesAndTheFocusRectangle) {
    Fixture f(400, 300, 1);
    android::HybridRawMetadata record{};
    f.stage(&record, 800, 600);
    const APSRECT rect{10, 5, 200, 150};  // scale 2
    // Faces only: clamped to the image before and after scaling.
    f.set(kFaceTag, faceBlock({{5, 5, 20, 20}, {100, 50, 120, 20}}, 2));
    const int32_t focus5[5] = {1, 2, 3, 4, 5};
    android::DIZMetadata::setMetadata(f.r.meta(0), f.tagsAfter, "com.tavro.af.focus.roi", focus5, 5);
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(android::hybridRawUpdateMutliObject(f.r.get(), rect), 0);
        const std::vector<LogLine> all = log.take();
        size_t sizes = 0;  // the request's stage-one size in the line
        for (const LogLine& l : all)
            sizes += l.text.find("imageWidth: 400, imageHeight:300 inputStageOne w h: 800 600 rect:[10 5 200 150]") !=
                     std::string::npos;
        EXPECT_EQ(sizes, 1u);
        // A face of the ROI block before the move: x, y, width, height.
        expectInfo(all, {"scaleWi: 2.000000 scaleHe:2.000000", "preview faceNum: 2", "before facerect: 5 5 20 20",
                         "after facerect: 0 0 30 40", "before facerect: 100 50 120 20", "after facerect: 180 90 220 40"});
    }
    std::vector<uint8_t> b = f.tagBytes(kFaceTag);
    EXPECT_EQ(faceAt(b, 0).x, 0);
    EXPECT_EQ(faceAt(b, 0).w, 30);
    EXPECT_EQ(faceAt(b, 1).x, 180);
    EXPECT_EQ(faceAt(b, 1).w, 220);  // right edge 420 held to 400
    EXPECT_EQ(f.ints("com.tavro.af.focus.roi"), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(f.r.params().getValue("hybridraw_adjuct_crop"), "1");

    // Objects: the face ROI block is left alone, objects 5..9 move only in the tag.
    std::vector<uint8_t> objects(12128, 0);
    const int32_t count = 7;
    std::memcpy(&objects[8], &count, 4);
    for (int k = 0; k < 7; ++k) {
        const int32_t type = k == 1 ? 4 : 1;
        std::memcpy(&objects[44 + 4 * k], &type, 4);
        const Face obj{20, 15, 10, 10};
        std::memcpy(&objects[1204 * k + (k == 1 ? 116 : 96)], &obj, 16);
    }
    f.set(kObjectTag, objects);
    const std::vector<uint8_t> facesBefore = f.tagBytes(kFaceTag);
    // Only five objects have a place in the record: the fields after its rectangles stay.
    const int32_t rotation = record.faceInfo.rotation;
    const int32_t faceCount = record.faceInfo.face_cnt;
    const int32_t focus6[6] = {9, 10, 5, 110, 305, 7};
    android::DIZMetadata::setMetadata(f.r.meta(0), f.tagsAfter, "com.tavro.af.focus.roi", focus6, 6);
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(android::hybridRawUpdateMutliObject(f.r.get(), rect), 0);
        // An object before the move: its edges.
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "INFO", "before facerect: 20 15 30 25"), 7u);
        EXPECT_EQ(linesAt(all, "INFO", "after facerect: 20 20 20 20"), 7u);
        expectInfo(all, {"[DIZ_REFOCUS_DBG] focusRect(xMin,yMin,xMax,yMax): (0, 0, 200, 300) updated"});
    }
    const std::vector<uint8_t> moved = f.tagBytes(kObjectTag);
    for (int k : {0, 1, 6}) {
        Face o{};
        std::memcpy(&o, &moved[1204 * k + (k == 1 ? 116 : 96)], 16);
        EXPECT_EQ(o.x, 20) << k;
        EXPECT_EQ(o.y, 20) << k;
        EXPECT_EQ(o.w, 20) << k;
    }
    EXPECT_EQ(record.faceInfo.faceRect[1][0], 20);
    EXPECT_EQ(record.faceInfo.faceRect[1][2], 40);
    EXPECT_EQ(record.faceInfo.faceRect[4][3], 40);
    EXPECT_EQ(record.faceInfo.rotation, rotation);
    EXPECT_EQ(record.faceInfo.face_cnt, faceCount);
    EXPECT_EQ(f.tagBytes(kFaceTag), facesBefore);
    EXPECT_EQ(f.ints("com.tavro.af.focus.roi"), (std::vector<int32_t>{9, 0, 0, 200, 300, 7}));
}

// Staged: each offset is held to the image before it is scaled, which shows when the rectangle is
// larger than the image (scale 0.5); the focus rectangle's y values move by the top and scaleH.
TEST(HybridRawWriteback, StagedHoldsOffsetsToTheImageBeforeScaling) {
    Fixture f(400, 300, 1);
    android::HybridRawMetadata record{};
    f.stage(&record);
    f.set(kFaceTag, faceBlock({{700, 100, 200, 100}}, 1));
    EXPECT_EQ(android::hybridRawUpdateMutliObject(f.r.get(), APSRECT{0, 0, 800, 600}), 0);
    const Face moved = faceAt(f.tagBytes(kFaceTag), 0);
    EXPECT_EQ(moved.x, 200);  // 0.5 x min(700, 400)
    EXPECT_EQ(moved.w, 0);    // 0.5 x min(900, 400) - 200
    EXPECT_EQ(moved.y, 50);
    EXPECT_EQ(moved.h, 50);
    const int32_t focus[6] = {9, 30, 50, 110, 105, 7};
    android::DIZMetadata::setMetadata(f.r.meta(0), f.tagsAfter, "com.tavro.af.focus.roi", focus, 6);
    EXPECT_EQ(android::hybridRawUpdateMutliObject(f.r.get(), APSRECT{10, 5, 200, 150}), 0);  // scale 2
    EXPECT_EQ(f.ints("com.tavro.af.focus.roi"), (std::vector<int32_t>{9, 40, 90, 200, 200, 7}));
    // Scales of their own per axis: 400 / 160 and 300 / 200.
    android::DIZMetadata::setMetadata(f.r.meta(0), f.tagsAfter, "com.tavro.af.focus.roi", focus, 6);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(android::hybridRawUpdateMutliObject(f.r.get(), APSRECT{10, 5, 160, 200}), 0);
    EXPECT_EQ(f.ints("com.tavro.af.focus.roi"), (std::vector<int32_t>{9, 50, 67, 250, 150, 7}));
    expectInfo(log.take(), {"scaleWi: 2.500000 scaleHe:1.500000",
                            "[DIZ_REFOCUS_DBG] focusRect(xMin,yMin,xMax,yMax): (50, 67, 250, 150) updated"});
}

// Staged on MediaTek: the face lists of slot 0's metadata, the crop defaulting to the rect's size.
TEST(HybridRawWriteback, StagedMediaTekListsTakeTheCropFromTheRect) {
    Fixture f(400, 300, 2);
    const std::vector<uint8_t> block = faceBlock({{100, 60, 40, 30}, {100, 240, 40, 60}}, 2);
    f.set(kFaceTag, block);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(android::hybridRawUpdateMutliObject(f.r.get(), APSRECT{10, 5, 300, 250}), 0);  // offset 50, 25
    EXPECT_EQ(f.ints("com.tavro.face.left"), (std::vector<int32_t>{50, 50}));
    EXPECT_EQ(f.ints("com.tavro.face.top"), (std::vector<int32_t>{35, 215}));
    EXPECT_EQ(f.ints("com.tavro.face.width"), (std::vector<int32_t>{40, 40}));
    EXPECT_EQ(f.ints("com.tavro.face.height"), (std::vector<int32_t>{30, 35}));  // bottom held to 250
    EXPECT_EQ(f.tagBytes(kFaceTag), block);
    EXPECT_EQ(f.r.params().getValue("hybridraw_adjuct_crop"), "1");
    expectInfo(log.take(), {"crop width: 300, height: 250", "realFace[1] Rect_LTRB:[50, 215, 90, 250]"});
}

TEST(HybridRawWriteback, ShortBlocksEmptyRectsAndMissingMetadata) {
    // A block that holds two faces whole is moved that far and written back at its own size.
    {
        Fixture f(400, 300, 1);
        f.set(kFaceTag, faceBlock({{20, 20, 10, 10}, {40, 40, 10, 10}, {60, 60, 10, 10}}, 10, 300));
        EXPECT_EQ(android::hybridRawUpdateMutliObject(f.r.get(), APSRECT{0, 0, 200, 150}), 0);
        const std::vector<uint8_t> b = f.tagBytes(kFaceTag);
        ASSERT_EQ(b.size(), 300u);
        EXPECT_EQ(faceAt(b, 0).x, 40);
        EXPECT_EQ(faceAt(b, 1).x, 80);
        // An empty rect moves nothing.
        EXPECT_EQ(android::hybridRawUpdateMutliObject(f.r.get(), APSRECT{0, 0, 0, 150}), 0);
        EXPECT_EQ(faceAt(f.tagBytes(kFaceTag), 0).x, 40);
    }
    for (int platform : {1, 2}) {
        Fixture f(400, 300, platform);
        free_camera_metadata(f.r->logicMeta[0]);
        f.r->logicMeta[0] = nullptr;
        EXPECT_EQ(android::hybridRawUpdateMutliObject(f.r.get(), APSRECT{0, 0, 200, 150}), platform == 1 ? -1 : 0);
        EXPECT_EQ(f.r.params().getValue("hybridraw_adjuct_crop"), platform == 1 ? "" : "1");
    }
    EXPECT_EQ(android::hybridRawUpdateMutliObject(nullptr, APSRECT{}), -1);
}

TEST(HybridRawWriteback, OutlineStaysInsideTheImage) {
    struct Case {
        android::Rect rect;
        bool drawn;
        const char* box;  // left, top, right, bottom of the painted samples
        int samples;      // painted samples
    };
    // A 32 x 16 image: stride 64 bytes, 16 rows. Edges round down to multiples of 4; each position
    // paints its sample pair and the pair two rows on.
    for (const Case& c : {Case{{4, 4, 16, 12}, true, "4 4 15 12", 30}, Case{{4, 4, 40, 12}, false, "none", 0},
                          Case{{-4, 4, 16, 12}, false, "none", 0}, Case{{4, 4, 16, 15}, false, "none", 0},
                          Case{{4, 4, 16, 14}, true, "4 4 15 12", 30}, Case{{6, 5, 23, 11}, true, "4 4 19 8", 34}}) {
        std::vector<unsigned short> image(32 * 16, 0);
        int value = 0x12345;
        android::drawRect(image.data(), c.rect, 64, 16, 2, &value);
        int written = 0;
        int left = 32, top = 16, right = -1, bottom = -1;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                if (image[y * 32 + x] == 0x2345) {
                    ++written;
                    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(written > 0, c.drawn) << c.rect.left << "," << c.rect.bottom;
        EXPECT_EQ(written, c.samples) << c.rect.left << "," << c.rect.bottom;
        EXPECT_EQ(image[4 * 32 + 4], c.drawn ? 0x2345 : 0);
        EXPECT_EQ(written > 0 ? std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
                                    std::to_string(bottom)
                              : "none",
                  c.box)
            << c.rect.left << "," << c.rect.bottom;
    }
}

}  // namespace
