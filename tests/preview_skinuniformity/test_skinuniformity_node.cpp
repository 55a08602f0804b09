// The preview skin uniformity node: the country region, the cover-and-centre face scaling and the
// target table rules; the enable and first-frame decisions with the shared reset request; the
// in-place run with the frame's target; and the frames that stop before the library.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "dizandroid/PropertyTable.h"
#include "skinuniformity/DIZSkinUniformityNode.h"

namespace {

using android::DIZFrameFate;
using android::DIZSkinUniformityNode;
using android::PlatformFaceROIInfo;
using android::RealTimeParam;

constexpr const char* kSu = "libSkinUniformity_Prv";
constexpr const char* kSuSo = "libSkinUniformity_Prv.so";
// Logged once a frame is handed on, with its milliseconds.
constexpr const char* kProcessTime = "SkinUniformity Preview process_time:";

// Lux thresholds 100, 200, 300; colour temperatures 4000, 5000, 6000; the entry of group g
// (0: gender non-zero), table t, cell i has the low byte 100 g + 16 t + i over higher bits.
std::vector<int32_t> tuning() {
    std::vector<int32_t> v(199, 0);
    const int32_t head[6] = {100, 200, 300, 4000, 5000, 6000};
    for (int i = 0; i < 6; ++i) v[size_t(i)] = head[i];
    for (int g = 0; g < 2; ++g)
        for (int t = 0; t < 6; ++t)
            for (int i = 0; i < 16; ++i) v[size_t(6 + 96 * g + 16 * t + i)] = 0x700 + 100 * g + 16 * t + i;
    v[198] = 77;
    return v;
}

TEST(SkinUniformityRules, CountryRegion) {
    struct Case {
        const char* version;
        const char* region;
        const char* language;
        int region_;
    } const cases[] = {
        {"US1.0", "IN", "en-IN", 1}, {"US1.0", "IN", "ru-RU", 2}, {"CN2.0", "GB", "en-GB", 0},
        {"US1.0", "GB", "en-GB", 2}, {"US1.0", "SAX", "ar", 2},  {"US1.0", "DE", "de-DE", 0},
        {"CN2.0", "IN", "ru-RU", 2}, {nullptr, "IN", "en-IN", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(android::skinCountryRegion(c.version, c.region, c.language), c.region_)
            << (c.version ? c.version : "null") << " " << c.region << " " << c.language;
}

TEST(SkinUniformityRules, FacesCoverThePreviewCentred) {
    struct Case {
        int width, height;
        float ratio;
        uint32_t fdW, fdH;
        uint32_t left, top, size;  // of the face at (100, 500), 200 x 200
        float x0, y0;             // its first landmark, at (100, 500)
    } const cases[] = {
        {1920, 1080, 0.5f, 1000, 1000, 192, 540, 384, 192.0f, 540.0f},
        {1080, 1920, 0.5f, 1000, 1000, uint32_t(192 - 420), 960, 384, 192.0f - 420.0f, 960.0f},
        {1920, 1080, 1.0f, 1000, 1000, 100, 500, 200, 100.0f, 500.0f},
        {1920, 1080, 0.5f, 0, 1000, 100, 500, 200, 100.0f, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        auto faces = std::make_unique<PlatformFaceROIInfo>();
        faces->ROICount = 1;
        faces->previewScaleRatioW = faces->previewScaleRatioH = c.ratio;
        faces->fdDimensionW = c.fdW;
        faces->fdDimensionH = c.fdH;
        faces->faces[0] = {1, 0, 100, 500, 200, 200};
        faces->landmarks[0].x[0] = 100.0f;
        faces->landmarks[0].y[0] = 500.0f;
        faces->faces[1] = {2, 0, 7, 7, 7, 7};  // past the count: untouched
        android::scaleSkinFaces(c.width, c.height, *faces);
        EXPECT_EQ(faces->faces[0].left, c.left);
        EXPECT_EQ(faces->faces[0].top, c.top);
        EXPECT_EQ(faces->faces[0].width, c.size);
        EXPECT_EQ(faces->faces[0].height, c.size);
        EXPECT_FLOAT_EQ(faces->landmarks[0].x[0], c.x0);
        EXPECT_FLOAT_EQ(faces->landmarks[0].y[0], c.y0);
        EXPECT_EQ(faces->faces[1].left, 7u);
    }
}

TEST(SkinUniformityRules, TargetCellByLuxTemperatureAndGender) {
    const std::vector<int32_t> table = tuning();
    struct Case {
        int lux, cct, gender;
        int cell;  // 100 g + lux index x 4 + temperature index
    } const cases[] = {
        {301, 3999, 1, 0},   {300, 4000, 1, 5},    {200, 5000, 1, 10}, {100, 6000, 1, 15},
        {250, 5000, 0, 106}, {99, 7000, 0, 115},
    };
    for (const Case& c : cases) {
        RealTimeParam t{};
        android::skinTargetFromTable(table.data(), c.lux, c.cct, c.gender, &t);
        const uint8_t got[6] = {t.targetU, t.targetV, t.smoothRangeU, t.smoothRangeV, t.changeLimitU, t.changeLimitV};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.cell + 16 * k) << c.lux << " " << c.cct << " " << k;
    }
}

class SkinUniformityNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("com.tavro.diz.params.skincoloruniformity", tuning());
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kSu);
    }
    void TearDown() override {
        stream.stop();
        root->restore(kSuSo);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kSu), 0);
    }
    // faces < 0: no face record; faceBytes: the record's size.
    static std::unique_ptr<PreviewTestFrame> frame(int index, int faces = 1, uint8_t facing = 0, int level = 0,
                                                   size_t faceBytes = sizeof(PlatformFaceROIInfo)) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->addInput(DIZ_FMT_NV21, 32, 16, 0, [](int, int) { return uint8_t(80); }, 48);  // padded rows
        f->setAndroidTag<uint8_t>(-1, ANDROID_LENS_FACING, {facing});
        if (faces >= 0) {
            std::vector<uint8_t> bytes(faceBytes, 0);
            auto* r = reinterpret_cast<PlatformFaceROIInfo*>(bytes.data());
            if (faceBytes >= sizeof(PlatformFaceROIInfo)) {
                r->ROICount = uint32_t(faces);
                r->previewScaleRatioW = r->previewScaleRatioH = 1.0f;
                r->fdDimensionW = 32;
                r->fdDimensionH = 16;
                r->faces[0] = {1, 0, 4, 2, 8, 6};
                r->gender[0] = 1;
            } else if (faceBytes >= 12) {
                bytes[8] = uint8_t(faces);  // the face count the enable rule reads
            }
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", bytes.data(), bytes.size());
        }
        f->setTag<int32_t>(0, "com.tavro.facebeauty.level", {level});
        f->setTag<int32_t>(0, "com.tavro.pf.colortemperature", {5000});
        f->setTag<float>(0, "com.qti.chi.statsaec.AecLux", {250.0f});
        f->setTag<int32_t>(0, "com.tavro.preview.orientation", {90});
        return f;
    }
    DIZSkinUniformityNode* start(uint8_t facing = 0, int* rc = nullptr) {
        auto f = frame(0, 1, facing);
        return static_cast<DIZSkinUniformityNode*>(stream.open("preview_skin_uniformity", pipeline, &f->data, true, rc));
    }
    static size_t journalCount(const std::string& text) {
        size_t n = 0;
        for (const std::string& line : NodeTestRoot::journal(kSu)) n += line.find(text) != std::string::npos;
        return n;
    }
    static const uint8_t* chromaRow(PreviewTestFrame& f, uint32_t y) {
        return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 1, y);
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<DIZSkinUniformityNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST_F(SkinUniformityNode, FacesGetTheTargetOfTheFrameInPlace) {
    DIZSkinUniformityNode* node = start();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(journalCount("init 32x16 stride 64 scanline 64 region 0 flag 2 type 1 platform 1"), 1u);
    EXPECT_EQ(node->uniformityParam()[198], 77);
    auto f = frame(1);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", kProcessTime, false), 1u);
    // The luma plane's stride and rows (the chroma plane has half the rows).
    EXPECT_EQ(NodeLogSwitch::count(lines, "imageType: 1, width: 32, height: 16,stride: 48, scanline: 16, yBuffer: "), 1u);
    // Lux 250 and 5000 K: cell (1, 2) of the gender tables; NV21 pairs are V, U.
    EXPECT_EQ(journalCount("process type 1 32x16 faces 1 cct 5000 lux 250 target 6 22 range 38 54 limit 70 86 "
                           "orientation 90 p198 77 dump 0"),
              1u);
    EXPECT_EQ(journalCount("face 0 rect 4 2 8 6"), 1u);
    EXPECT_EQ(chromaRow(*f, 1)[4], 22);
    EXPECT_EQ(chromaRow(*f, 1)[5], 6);
    EXPECT_EQ(chromaRow(*f, 3)[11], 6);
    EXPECT_EQ(chromaRow(*f, 0)[4], 128);
    EXPECT_EQ(chromaRow(*f, 1)[12], 128);
    EXPECT_EQ(chromaRow(*f, 4)[4], 128);
    EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
}

TEST_F(SkinUniformityNode, EnableByCameraFaceBeautyAndFacesArmsTheSharedReset) {
    struct Case {
        uint8_t facing;  // 0 front
        int level;
        int faces;
        bool enable;
    } const cases[] = {{0, 3, 1, true}, {1, 0, 2, true}, {1, 3, 1, false}, {0, 0, 0, false}, {0, 0, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZSkinUniformityNode* node = start(c.facing);
        ASSERT_NE(node, nullptr);
        auto clear = frame(1);
        stream.driver->runFrame(&clear->data);  // takes any earlier request
        EXPECT_FALSE(DIZSkinUniformityNode::resetPending());
        auto f = frame(2, c.faces, c.facing, c.level);
        EXPECT_EQ(node->getEnable(&f->data), c.enable);
        EXPECT_EQ(DIZSkinUniformityNode::resetPending(), !c.enable);
        stream.stop();
    }
    // The request is process-wide: one node arms it, another takes it with one reset.
    DIZSkinUniformityNode* first = start();
    ASSERT_NE(first, nullptr);
    NodeStream<DIZSkinUniformityNode> other;
    auto f0 = frame(0);
    ASSERT_NE(other.open("preview_skin_uniformity", pipeline, &f0->data), nullptr);
    auto off = frame(1, 0);
    EXPECT_FALSE(first->getEnable(&off->data));
    standin_journal_clear(kSu);
    for (int i = 2; i <= 3; ++i) {
        auto f = frame(i);
        EXPECT_EQ(other.driver->runFrame(&f->data).deliveries, 1);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_reset("), 1u);
    EXPECT_FALSE(DIZSkinUniformityNode::resetPending());
    other.stop();
}

TEST_F(SkinUniformityNode, FirstFrontFrameNeedsTheFaceRecord) {
    DIZSkinUniformityNode* node = start(0);
    ASSERT_NE(node, nullptr);
    auto bare = frame(1, -1);
    EXPECT_FALSE(node->tryProcess(&bare->data));
    EXPECT_TRUE(node->tryProcess(&bare->data));
    stream.stop();
    node = start(1);
    EXPECT_TRUE(node->tryProcess(&bare->data));
}

TEST_F(SkinUniformityNode, FramesThatStopBeforeOrAtTheLibrary) {
    struct Case {
        const char* name;
        int faces;
        size_t faceBytes;
        const char* control;
        const char* line;
        size_t processCalls;
    } const cases[] = {
        {"no faces", 0, sizeof(PlatformFaceROIInfo), nullptr, "faceNum is invalid!", 0},
        {"record one byte short", 1, sizeof(PlatformFaceROIInfo) - 1, nullptr, "entryCount:12071 fail", 0},
        {"record one byte long", 1, sizeof(PlatformFaceROIInfo) + 1, nullptr, "entryCount:12073 fail", 0},
        {"library error", 1, sizeof(PlatformFaceROIInfo), "{\"fail_process\": -9}", "skin uniformity process error, rc: -9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->clearControls();
        if (c.control != nullptr) root->writeControl(kSu, c.control);
        ASSERT_NE(start(), nullptr);
        standin_journal_clear(kSu);
        auto f = frame(1, c.faces, 0, 0, c.faceBytes);
        log.take();
        if (c.faces == 0) {
            // Disabled by getEnable; a host that still runs it gets no hand-on either.
            EXPECT_EQ(stream.node->doProcess(&f->data), 0);
        } else {
            const auto r = stream.driver->runFrame(&f->data);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.deliveries, 0);
        }
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", kProcessTime, false), 0u);
        EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_process("), c.processCalls);
        EXPECT_EQ(chromaRow(*f, 1)[4], 128);
        EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
        stream.stop();
    }
}

TEST_F(SkinUniformityNode, FailedInitLeavesTheNodeOff) {
    root->writeControl(kSu, "{\"fail_init\": -1}");
    int rc = 0;
    DIZSkinUniformityNode* node = start(0, &rc);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rc, -1);
    EXPECT_FALSE(node->hasInstance());
    auto f = frame(1);
    EXPECT_FALSE(node->getEnable(&f->data)) << "no per-frame record after a failed init";
    EXPECT_EQ(stream.driver->runFrame(&f->data).deliveries, 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_process("), 0u);
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -1);
    EXPECT_EQ(stream.stop(), 0);
}

TEST_F(SkinUniformityNode, ARepeatedInitThatFailsDropsWhatTheFirstOneMade) {
    DIZSkinUniformityNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1);
    EXPECT_TRUE(node->getEnable(&f->data));
    root->writeControl(kSu, "{\"fail_init\": -1}");
    EXPECT_EQ(node->doInit(&f->data), -1);
    EXPECT_FALSE(node->hasInstance());
    EXPECT_FALSE(node->getEnable(&f->data));
    EXPECT_EQ(stream.stop(), 0);
}

}  // namespace
