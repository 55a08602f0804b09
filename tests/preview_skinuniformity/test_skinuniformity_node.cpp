// The preview skin uniformity node: the country region, the cover-and-centre face scaling and the
// target table rules; the enable and first-frame decisions with the shared reset request; the
// in-place run with the frame's target; and the frames that stop before the library.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "TraceCounters.h"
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
    // The 199 entries are 6 thresholds, two groups of 6 tables with 16 cells each, and one last
    // value: 6 + 2 x 96 + 1. Group 1, table 2, cell 6 lies at 6 + 96 + 32 + 6 = 140.
    std::vector<int32_t> v(199, 0);
    const int32_t head[6] = {100, 200, 300, 4000, 5000, 6000};
    for (int i = 0; i < 6; ++i) v[size_t(i)] = head[i];
    // The largest low part is 100 + 80 + 15 = 195, so nothing carries into the 0x700 above it. The
    // targets are bytes, and a test that expects 195 also shows that the higher bits are dropped.
    for (int g = 0; g < 2; ++g)
        for (int t = 0; t < 6; ++t)
            for (int i = 0; i < 16; ++i) v[size_t(6 + 96 * g + 16 * t + i)] = 0x700 + 100 * g + 16 * t + i;
    // The last entry lies past both groups. Tests look for its 77 in the node's record and as p198
    // in the library's journal, which shows that the table arrived to its end.
    v[198] = 77;
    return v;
}

// Messages of the node's lines at a level.
std::vector<std::string> at(const std::vector<LogLine>& lines, const char* level) {
    return NodeLogSwitch::messages(lines, level, "ALGO_SKIN_UNIFORMITY");
}
size_t has(const std::vector<std::string>& messages, const std::string& text) {
    // Whole messages are compared, so an expected count of 1 fails on a changed word and also on a
    // line logged twice.
    return size_t(std::count(messages.begin(), messages.end(), text));
}
// Messages of the form head + a count + tail.
size_t timed(const std::vector<std::string>& messages, const std::string& head, const std::string& tail) {
    // The size test comes first: it demands at least one character between head and tail and keeps
    // the subtraction below from wrapping. The first non-digit after head must then be where tail
    // starts, so tail must not be empty or begin with a digit.
    return size_t(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
        return m.size() > head.size() + tail.size() && m.compare(0, head.size(), head) == 0 &&
               m.compare(m.size() - tail.size(), tail.size(), tail) == 0 &&
               m.find_first_not_of("0123456789", head.size()) == m.size() - tail.size();
    }));
}

TEST(SkinUniformityRules, CountryRegion) {
    NodeLogSwitch logSwitch;
    LogCapture log;
    // The same region can give different results. GB is 0 with the CN version but 2 with the US
    // one, IN is 1 or 2 depending on the language, and ru-RU gives 2 under both versions.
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
    for (const Case& c : cases) {
        // Drops the lines of the previous case, so the error counted below belongs to this one.
        log.take();
        // A null version must give region 0. The message swaps in the text "null" because
        // streaming a null char pointer is undefined.
        EXPECT_EQ(android::skinCountryRegion(c.version, c.region, c.language), c.region_)
            << (c.version ? c.version : "null") << " " << c.region << " " << c.language;
        EXPECT_EQ(has(at(log.take(), "ERROR"), "country region info is NULL!"), c.version == nullptr ? 1u : 0u);
    }
}

TEST(SkinUniformityRules, FacesCoverThePreviewCentred) {
    NodeLogSwitch logSwitch;
    LogCapture log;
    // The scale is the larger of width / fdW and height / fdH, and the overhang is cut off equally
    // on both sides. For 1920 x 1080 over 1000 x 1000 it is 1.92: left 100 becomes 192, top 500
    // becomes 960 less (1920 - 1080) / 2 = 540, and size 200 becomes 384.
    struct Case {
        int width, height;
        float ratio;
        uint32_t fdW, fdH;
        uint32_t left, top, size;  // of the face at (100, 500), 200 x 200
        float x0, y0;             // its first landmark, at (100, 500)
        const char* level;         // the line of a record left as it is
        const char* line;
        float ratioH = 0;          // 0: as ratio
    } const cases[] = {
        {1920, 1080, 0.5f, 1000, 1000, 192, 540, 384, 192.0f, 540.0f, nullptr, nullptr},
        {1080, 1920, 0.5f, 1000, 1000, uint32_t(192 - 420), 960, 384, 192.0f - 420.0f, 960.0f, nullptr, nullptr},
        {1920, 1080, 1.0f, 1000, 1000, 100, 500, 200, 100.0f, 500.0f, "DEBUG", "ratioW is 1.0"},
        {1920, 1080, 0.5f, 0, 1000, 100, 500, 200, 100.0f, 500.0f, "ERROR", "fdDimension is 0!"},
        {1920, 1080, 1.0f, 1000, 1000, 192, 540, 384, 192.0f, 540.0f, nullptr, nullptr, 0.5f},  // only one ratio 1.0
    };
    // In the portrait case the overhang is horizontal, so left is 192 - 420 = -228. The rectangle
    // fields are unsigned and hold the wrapped value, while the float landmark keeps -228.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        log.take();
        auto faces = std::make_unique<PlatformFaceROIInfo>();
        faces->ROICount = 1;
        faces->previewScaleRatioW = faces->previewScaleRatioH = c.ratio;
        // With the width ratio at 1.0 and the height ratio at 0.5 the result is the same as with
        // both at 0.5. The ratios only decide whether to scale; the factor comes from the preview
        // and detection sizes.
        if (c.ratioH != 0) faces->previewScaleRatioH = c.ratioH;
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
        const auto lines = log.take();
        if (c.line != nullptr) EXPECT_EQ(has(at(lines, c.level), c.line), 1u);
        // Counts both lines together at every level, so a scaled record must log neither of them
        // and a skipped one must log just its own.
        EXPECT_EQ(NodeLogSwitch::count(lines, "ratioW is 1.0") + NodeLogSwitch::count(lines, "fdDimension is 0!"),
                  c.line != nullptr ? 1u : 0u);
    }
    // A count above the record's ten faces scales all ten, the last one too.
    auto faces = std::make_unique<PlatformFaceROIInfo>();
    // The loop has to stop at the record's capacity rather than at this count, or it would run
    // past the arrays.
    faces->ROICount = 12;
    faces->previewScaleRatioW = faces->previewScaleRatioH = 0.5f;
    faces->fdDimensionW = faces->fdDimensionH = 1000;
    faces->faces[9] = {10, 0, 100, 500, 200, 200};
    // A high landmark index on the last face shows that scaling reaches beyond the first points:
    // 100 x 1.92 = 192.
    faces->landmarks[9].x[136] = 100.0f;
    android::scaleSkinFaces(1920, 1080, *faces);
    EXPECT_EQ((std::vector<uint32_t>{faces->faces[9].left, faces->faces[9].top, faces->faces[9].width}),
              (std::vector<uint32_t>{192, 540, 384}));
    EXPECT_FLOAT_EQ(faces->landmarks[9].x[136], 192.0f);
}

TEST(SkinUniformityRules, TargetCellByLuxTemperatureAndGender) {
    NodeLogSwitch logSwitch;
    LogCapture log;
    const std::vector<int32_t> table = tuning();
    // Lux is indexed downwards: above 300 gives 0, 300 gives 1, 200 gives 2, and 100 or less gives
    // 3. Temperature is indexed upwards: below 4000 gives 0, 4000 gives 1, 5000 gives 2, and 6000
    // or more gives 3. The cases sit on the thresholds to pin down which side each one belongs to.
    struct Case {
        int lux, cct, gender;
        int cell;  // 100 g + lux index x 4 + temperature index
    } const cases[] = {
        {301, 3999, 1, 0},   {300, 4000, 1, 5},    {200, 5000, 1, 10}, {100, 6000, 1, 15},
        {250, 5000, 0, 106}, {99, 7000, 0, 115},
    };
    for (const Case& c : cases) {
        RealTimeParam t{};
        log.take();
        android::skinTargetFromTable(table.data(), c.lux, c.cct, c.gender, &t);
        // Removes the group's 100, leaving the cell within a table. For 106 this is 6, which is
        // lux index 6 / 4 = 1 and temperature index 6 % 4 = 2.
        const int i = c.cell % 100;
        // Gives the low byte of the same cell in table k. For cell 106 the six tables hold 106,
        // 122, 138, 154, 170 and 186.
        auto v = [&](int k) { return std::to_string(c.cell + 16 * k); };
        const std::string line = "lux and CCT Index:(" + std::to_string(i / 4) + ", " + std::to_string(i % 4) +
                                 "), RealTimeParam target_uv:(" + v(0) + ", " + v(1) + "), smoothRange_uv:(" + v(2) +
                                 "," + v(3) + "), changelimit_uv:(" + v(4) + "," + v(5) + ")";
        EXPECT_EQ(has(at(log.take(), "INFO"), line), 1u) << line;
        // The order follows the tables: 0 and 1 hold the target, 2 and 3 the smooth range, 4 and 5
        // the change limit, U before V in each pair. Swapped fields would show up as a difference
        // of 16.
        const uint8_t got[6] = {t.targetU, t.targetV, t.smoothRangeU, t.smoothRangeV, t.changeLimitU, t.changeLimitV};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.cell + 16 * k) << c.lux << " " << c.cct << " " << k;
    }
}

// Notes whether the frame's input buffer is still locked when the node hands it on.
struct LockAtDeliveryPipeline : android::DIZAlgoPipeline {
    int deliverBuffer(android::DIZAlgoNode* node, android::AlgoPreviewProcessData* frame, int flag) override {
        // The count is read before the base class gets the frame, so it shows the state at the
        // moment of hand-on. Frames without an input add no entry.
        if (frame != nullptr && !frame->inputImages.empty())
            locks.push_back(DizHostBuffers::lockCount(frame->inputImages[0].imageBuffer));
        return DIZAlgoPipeline::deliverBuffer(node, frame, flag);
    }
    // Holds one entry per delivered frame with an input, so comparing the whole vector checks the
    // number of deliveries as well as the lock state.
    std::vector<int> locks;
};

// Each test starts with cleared controls and properties, a valid 199-entry tuning and an empty
// journal. TearDown then checks that no traced allocation and no library handle outlives the node,
// so leaks are caught in every test that uses this fixture.
class SkinUniformityNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("com.tavro.diz.params.skincoloruniformity", tuning());
        // Taken before any node exists. TearDown compares with this number rather than with zero,
        // so memory that was already outstanding is not blamed on the test.
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kSu);
    }
    void TearDown() override {
        // The node has to go before the counts are read, since it holds the traced records and the
        // library handle. Many tests have stopped it themselves by then.
        stream.stop();
        // Puts the library file back for the tests that follow, as one test removes it.
        root->restore(kSuSo);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kSu), 0);
    }
    // faces < 0: no face record; faceBytes: the record's size.
    static std::unique_ptr<PreviewTestFrame> frame(int index, int faces = 1, uint8_t facing = 0, int level = 0,
                                                   size_t faceBytes = sizeof(PlatformFaceROIInfo),
                                                   bool orientation = true, uint32_t format = DIZ_FMT_NV21,
                                                   uint32_t chromaStride = 0) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        // Rows are 48 bytes apart for a width of 32, so code that took the width for the stride
        // would touch the wrong bytes.
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(format, 32, 16, 48);  // padded rows
        spec.chromaRowStride = chromaStride;  // 0: the luma stride
        f->addInput(spec, 0, [](int, int) { return uint8_t(80); });
        f->setAndroidTag<uint8_t>(-1, ANDROID_LENS_FACING, {facing});
        if (faces >= 0) {
            // The buffer has exactly the requested size and starts zeroed, which allows records
            // that are too short or too long. The size checks below keep the writes through the
            // typed pointer inside it.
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
                // A short record gets a single count byte, so only counts below 256 fit. Records
                // under 12 bytes stay all zero.
                bytes[8] = uint8_t(faces);  // the face count the enable rule reads
            }
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", bytes.data(), bytes.size());
        }
        // These defaults describe a scene the node accepts. 250 lux has index 1 and 5000 K has
        // index 2, so a face whose gender is non-zero takes cell 1 x 4 + 2 = 6.
        f->setTag<int32_t>(0, "com.tavro.facebeauty.level", {level});
        f->setTag<int32_t>(0, "com.tavro.pf.colortemperature", {5000});
        f->setTag<float>(0, "com.qti.chi.statsaec.AecLux", {250.0f});
        if (orientation) f->setTag<int32_t>(0, "com.tavro.preview.orientation", {90});
        return f;
    }
    // A face record of count faces in preview coordinates (no rescaling), face 0 at (4, 2) 8 x 6.
    static std::unique_ptr<PlatformFaceROIInfo> faceRecord(uint32_t count) {
        auto r = std::make_unique<PlatformFaceROIInfo>();
        r->ROICount = count;
        // Both ratios at 1.0 make the face scaling leave the rectangles alone, so the numbers set
        // here are the ones expected in the library's journal.
        r->previewScaleRatioW = r->previewScaleRatioH = 1.0f;
        r->fdDimensionW = 32;
        r->fdDimensionH = 16;
        r->faces[0] = {1, 0, 4, 2, 8, 6};
        r->gender[0] = 1;
        return r;
    }
    // Opens a node with a one-face init frame that lives only during this call. A node comes back
    // even when its init fails, so tests of failures must look at rc and not at the pointer.
    DIZSkinUniformityNode* start(uint8_t facing = 0, int* rc = nullptr) {
        auto f = frame(0, 1, facing);
        return static_cast<DIZSkinUniformityNode*>(stream.open("preview_skin_uniformity", pipeline, &f->data, true, rc));
    }
    static size_t journalCount(const std::string& text) {
        size_t n = 0;
        // Matches part of a line and counts each line at most once. The text searched for must be
        // distinctive enough not to match a line of another call.
        for (const std::string& line : NodeTestRoot::journal(kSu)) n += line.find(text) != std::string::npos;
        return n;
    }
    // Plane 1 holds interleaved pairs at half resolution. A byte index in a row therefore equals
    // the luma x, while row y covers luma rows 2y and 2y + 1.
    static const uint8_t* chromaRow(PreviewTestFrame& f, uint32_t y) {
        return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 1, y);
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    // Declared before the stream, so it is destroyed after it. The node works with this pipeline
    // and must not outlive it.
    LockAtDeliveryPipeline pipeline;
    NodeStream<DIZSkinUniformityNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST_F(SkinUniformityNode, FacesGetTheTargetOfTheFrameInPlace) {
    log.take();
    DIZSkinUniformityNode* node = start();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isProcessOnInputMem());  // the frame is worked on in place
    {
        const auto info = at(log.take(), "INFO");
        for (const char* want :
             {"create face white node successed ", "DIZPreSkinUniformity doinit E", "skinUniformityLoadLib E",
              "skinUniformityLoadLib X", "Prv UniformityParam count:199, size is 796, int size is 4, float size:4",
              "skin uniformity type: 1, feature flag: 2", "DIZPreSkinUniformity doinit X"})
            EXPECT_EQ(has(info, want), 1u) << want;
    }
    // The stride and scanline given at init are both 64, although the init frame's rows are 48
    // bytes wide. The buffer's own stride is passed with each frame and is checked further down.
    EXPECT_EQ(journalCount("init 32x16 stride 64 scanline 64 region 0 flag 2 type 1 platform 1"), 1u);
    EXPECT_EQ(node->uniformityParam()[198], 77);
    auto f = frame(1);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", kProcessTime, false), 1u);
    EXPECT_EQ(has(at(lines, "INFO"), "preview face l:4 t:2 w:8 h:6, gender[0]:1"), 1u);
    EXPECT_EQ(timed(at(lines, "INFO"), "skin uniformity preview process time: ", " ms"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "get face_orientation fail"), 0u);
    // The luma plane's stride and rows (the chroma plane has half the rows).
    EXPECT_EQ(NodeLogSwitch::count(lines, "imageType: 1, width: 32, height: 16,stride: 48, scanline: 16, yBuffer: "), 1u);
    // Lux 250 and 5000 K: cell (1, 2) of the gender tables; NV21 pairs are V, U.
    EXPECT_EQ(journalCount("process type 1 32x16 faces 1 cct 5000 lux 250 target 6 22 range 38 54 limit 70 86 "
                           "orientation 90 p198 77 dump 0"),
              1u);
    EXPECT_EQ(journalCount("face 0 rect 4 2 8 6"), 1u);
    // The face covers luma columns 4 to 11 and rows 2 to 7, which are bytes 4 to 11 of chroma rows
    // 1 to 3. Byte 4 is a V and takes 22, byte 5 is a U and takes 6, and byte 11 of row 3 is the
    // last one inside.
    EXPECT_EQ(chromaRow(*f, 1)[4], 22);
    EXPECT_EQ(chromaRow(*f, 1)[5], 6);
    EXPECT_EQ(chromaRow(*f, 3)[11], 6);
    // The neighbours just above, to the right of and below the rectangle keep the neutral 128, so
    // an area that is one pair or one row too large fails here.
    EXPECT_EQ(chromaRow(*f, 0)[4], 128);
    EXPECT_EQ(chromaRow(*f, 1)[12], 128);
    EXPECT_EQ(chromaRow(*f, 4)[4], 128);
    EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
    EXPECT_EQ(pipeline.locks, std::vector<int>{0}) << "unlocked before it is handed on";
    // No orientation tag: orientation 0.
    auto g = frame(2, 1, 0, 0, sizeof(PlatformFaceROIInfo), false);
    // The journal keeps growing over a test. It is cleared before each further frame so that a
    // count of 1 speaks of that frame alone.
    standin_journal_clear(kSu);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(has(at(log.take(), "ERROR"), "get face_orientation fail, com.tavro.preview.orientation is null"), 1u);
    EXPECT_EQ(journalCount("orientation 0 p198 77"), 1u);
    // Format 35 (NV12) is image type 0.
    auto nv12 = frame(3, 1, 0, 0, sizeof(PlatformFaceROIInfo), true, DIZ_FMT_YCBCR_420_888);
    standin_journal_clear(kSu);
    EXPECT_EQ(stream.driver->runFrame(&nv12->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(journalCount("process type 0 32x16 "), 1u);
    // Two faces reach the library in their order, each as left, top, width and height.
    auto two = frame(4, 2);
    {
        // Replaces the record that frame() attached, whose second face would be all zero, with one
        // that has two distinct rectangles.
        const auto r = faceRecord(2);
        r->faces[1] = {2, 0, 18, 4, 10, 8};
        ASSERT_TRUE(two->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", r.get(), sizeof(*r)));
    }
    standin_journal_clear(kSu);
    EXPECT_EQ(stream.driver->runFrame(&two->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(journalCount(" faces 2 cct "), 1u);
    for (const char* rect : {"face 0 rect 4 2 8 6", "face 1 rect 18 4 10 8"}) EXPECT_EQ(journalCount(rect), 1u) << rect;
    EXPECT_EQ(stream.driver->cancel(&g->data), 0);
    EXPECT_EQ(has(at(log.take(), "INFO"), "DIZSkinUniformityNode docancel"), 1u);
    // The counter is shared by all nodes of the process, so the test looks at the difference and
    // not at the value.
    const int baseUninits = android::DIZAlgoNode::baseUninits();
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);  // the base's teardown runs too
    const auto down = at(log.take(), "INFO");
    EXPECT_EQ(has(down, "DIZSkinUniformityNode douninit"), 1u);
    EXPECT_EQ(has(down, "uninit result:0"), 1u);
}

// The dump level handed to the library, read only while property reads are on; init runs in its
// memory scope and a frame in its trace section.
TEST_F(SkinUniformityNode, DumpLevelScopeAndTraceSection) {
    // The second case sets the same level as the first but turns property reads off, and 0 must
    // arrive. This separates a level that was not read from one that was not set.
    struct Case {
        bool properties;
        const char* level;  // nullptr: unset
        const char* handed;
    } const cases[] = {{true, "2", "dump 2"}, {false, "2", "dump 0"}, {true, nullptr, "dump 0"}};
    // The trace switch is global, so its value is kept and put back after the loop for the tests
    // that follow.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handed + std::string(c.properties ? "" : " without property reads"));
        dizandroid::clearProperties();
        if (c.level != nullptr) dizandroid::setProperty("vendor.tavro.skinuniformity.dump", c.level);
        // The flag stays as set over both the init and the frame, and goes back to false at the
        // end of each round.
        g_PropEnableFlag = c.properties;
        log.take();
        ASSERT_NE(start(), nullptr);
        size_t scopes = 0;
        // rfind with position 0 matches only at the start of a message, so lines that merely
        // contain the scope's name are not counted.
        for (const LogLine& l : log.take()) scopes += NodeLogSwitch::message(l.text).rfind("mem: skinUniformityNode ", 0) == 0;
        EXPECT_EQ(scopes, 1u);
        standin_journal_clear(kSu);
        auto f = frame(1);
        {
            // Lives only around the frame, so sections opened by init or stop cannot enter the
            // compared text. An additional section within the frame would make the comparison
            // fail.
            TraceCounters trace;
            EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
            EXPECT_EQ(trace.sections(), "DIZSkinUniformityNode::doProcess,)");
        }
        EXPECT_EQ(journalCount(std::string("orientation 90 p198 77 ") + c.handed), 1u);
        EXPECT_EQ(stream.stop(), 0);
        g_PropEnableFlag = false;
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

// The init record's country region comes from the version, region and locale properties.
TEST_F(SkinUniformityNode, InitHandsTheCountryRegionOfTheProperties) {
    // These values give region 1 by the rule tested above. With the properties cleared, as in the
    // other tests, init hands over region 0, so the 1 can only come from here.
    dizandroid::setProperty("ro.tavro.version", "US_13.0.2");
    dizandroid::setProperty("persist.sys.tavro.region", "IN");
    dizandroid::setProperty("persist.sys.locale", "en-IN");
    log.take();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(has(at(log.take(), "INFO"), "version: US_13.0.2, region: IN, language: en-IN, countryRegion: 1"), 1u);
    EXPECT_EQ(journalCount("init 32x16 stride 64 scanline 64 region 1 flag 2 type 1 platform 1"), 1u);
}

// Only a tuning value of exactly 199 entries is taken; 198 or 200 leave the record zero.
TEST_F(SkinUniformityNode, TuningOfAnotherLengthIsNotTaken) {
    for (const size_t n : {198u, 200u}) {
        SCOPED_TRACE(n);
        std::vector<int32_t> values = tuning();
        // 198 cuts off the final 77, and 200 appends a 9 behind an otherwise valid table. Neither
        // may be copied in part.
        values.resize(n, 9);
        DIZJsonParser::setJsonInts("com.tavro.diz.params.skincoloruniformity", values);
        log.take();
        DIZSkinUniformityNode* node = start();
        ASSERT_NE(node, nullptr);
        const auto lines = log.take();
        // The count is the length that was found, while the size stays 796 = 199 x 4, the size of
        // the node's own record.
        EXPECT_EQ(has(at(lines, "INFO"), "Prv UniformityParam count:" + std::to_string(n) +
                                             ", size is 796, int size is 4, float size:4"), 1u);
        EXPECT_EQ(has(at(lines, "ERROR"), "skin color uniformity json para get failed !!!"), 1u);
        const int32_t* kept = node->uniformityParam();
        EXPECT_EQ(std::vector<int32_t>(kept, kept + 199), std::vector<int32_t>(199, 0));
        stream.stop();
    }
}

// A node the host destroys without its uninit releases the instance, the library and its records.
TEST_F(SkinUniformityNode, ADestroyedNodeReleasesWhatItsInitMade) {
    ASSERT_NE(start(), nullptr);
    // Takes the node out of the stream and drops the driver, so that no uninit runs and TearDown's
    // stop has no node left. Destruction alone must then do the release.
    DIZSkinUniformityNode* node = stream.node;
    stream.node = nullptr;
    stream.driver.reset();
    standin_journal_clear(kSu);
    android::releaseAlgoNode(node);
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_uninit("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "dlclose"), 1u);
    EXPECT_EQ(standin_handle_count(kSu), 0);
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

TEST_F(SkinUniformityNode, InitWithoutLensFacingTakesTheFrontCamera) {
    PreviewTestFrame init(0);
    init.addInput(DIZ_FMT_NV21, 32, 16);
    log.take();
    // Starts at a failure value, so the 0 checked below must have been written by the init.
    int rc = -1;
    auto* node = static_cast<DIZSkinUniformityNode*>(stream.open("preview_skin_uniformity", pipeline, &init.data, true, &rc));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(has(at(log.take(), "ERROR"), "get meta data ANDROID_LENS_FACING fail!"), 1u);
    // Front: faces enable the node whatever the face beauty level.
    auto f = frame(1, 1, 1, 3);
    EXPECT_TRUE(node->getEnable(&f->data));
}

TEST_F(SkinUniformityNode, FailedAllocationsEndInitOrFrame) {
    struct Case {
        // The position of the failing allocation counted from the start of init: the function
        // table is made first and the metadata record second. A new native allocation ahead of
        // them would shift these numbers.
        int nth;
        const char* line;
    } const cases[] = {{1, "DIZ_NEW m_pSkinUniformityOps failed!"}, {2, "DIZ_NEW m_pSkinUniformityMetaData failed!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DIZMemTrace::failNthAllocation(c.nth, DIZMemTrace::Kind::Native);
        log.take();
        int rc = 0;
        ASSERT_NE(start(0, &rc), nullptr);
        // The fault is disarmed at once so that it cannot hit the stop or the next round.
        DIZMemTrace::clearFaults();
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(has(at(log.take(), "ERROR"), c.line), 1u);
        EXPECT_EQ(stream.stop(), 0);
    }
    ASSERT_NE(start(), nullptr);
    auto f = frame(1);
    // Armed only after a good init, so the first allocation it meets is the frame's face
    // rectangles. The frame must then end without a library call and without being handed on.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(r.deliveries, 0);
    EXPECT_EQ(has(at(log.take(), "ERROR"), "face_rect is NULL!"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_process("), 0u);
}

TEST_F(SkinUniformityNode, AMissingLibraryFailsTheInit) {
    const std::string path = dizfs::devicePath(std::string("/odm/lib64/") + kSuSo);
    // RTLD_NOLOAD returns a handle only if the library is already in the process, and that handle
    // adds a reference which must be closed again. An already loaded library could still be opened
    // after its file is gone, so the test would prove nothing.
    if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    root->removeLibrary(kSuSo);
    // Fails on purpose with the same path, to obtain the loader's own wording for the comparison
    // below.
    ASSERT_EQ(dlopen(path.c_str(), RTLD_LAZY), nullptr);
    const char* loaderText = dlerror();
    ASSERT_NE(loaderText, nullptr);
    // Copied right away, because the text belongs to the loader and a later dlopen, such as the
    // one in the node's init, may overwrite it.
    const std::string why = loaderText;
    log.take();
    int rc = 0;
    ASSERT_NE(start(0, &rc), nullptr);
    EXPECT_EQ(rc, -1);
    const auto errors = at(log.take(), "ERROR");
    EXPECT_EQ(has(errors, "dlopen failed, " + why), 1u);
    EXPECT_EQ(has(errors, "load skin uniformity lib failed, result: -1"), 1u);
    // Stopping after a failed load still reports success; the error line is the only trace of it.
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(has(at(log.take(), "ERROR"), "m_pSkinUniformityOps is NULL or load library failed!"), 1u);
}

TEST_F(SkinUniformityNode, EnableByCameraFaceBeautyAndFacesArmsTheSharedReset) {
    // Every camera needs at least one face. The front camera ignores the face beauty level, while
    // the rear one runs only at level 0. A missing record, given as -1, counts as no faces.
    struct Case {
        uint8_t facing;  // 0 front
        int level;
        int faces;
        bool enable;
        size_t faceBytes = sizeof(PlatformFaceROIInfo);
    } const cases[] = {{0, 3, 1, true}, {1, 0, 2, true}, {1, 3, 1, false}, {0, 0, 0, false}, {0, 0, -1, false},
                       {0, 0, 1, true, 12}};  // the count is all the rule reads of the record
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZSkinUniformityNode* node = start(c.facing);
        ASSERT_NE(node, nullptr);
        auto clear = frame(1);
        stream.driver->runFrame(&clear->data);  // takes any earlier request
        EXPECT_FALSE(DIZSkinUniformityNode::resetPending());
        auto f = frame(2, c.faces, c.facing, c.level, c.faceBytes);
        log.take();
        EXPECT_EQ(node->getEnable(&f->data), c.enable);
        const std::string line = "2, m_platformId: 1, fbLevel: " + std::to_string(c.level) + ", faceNum: " +
                                 std::to_string(std::max(c.faces, 0)) + ", isFrontCamera: " +
                                 std::to_string(c.facing == 0 ? 1 : 0) + ", fwEnable: " + std::to_string(c.enable ? 1 : 0);
        EXPECT_EQ(has(at(log.take(), "DEBUG"), line), 1u) << line;
        // Each refusal arms the reset, so that the next processed frame starts the library afresh.
        // An accepted frame leaves the request as it was, here cleared by the frame run before.
        EXPECT_EQ(DIZSkinUniformityNode::resetPending(), !c.enable);
        stream.stop();
    }
    // The request is process-wide: one node arms it, another takes it with one reset.
    DIZSkinUniformityNode* first = start();
    ASSERT_NE(first, nullptr);
    // A second node on the same pipeline, alive together with the first, since the request must
    // cross from one to the other.
    NodeStream<DIZSkinUniformityNode> other;
    auto f0 = frame(0);
    ASSERT_NE(other.open("preview_skin_uniformity", pipeline, &f0->data), nullptr);
    auto off = frame(1, 0);
    EXPECT_FALSE(first->getEnable(&off->data));
    standin_journal_clear(kSu);
    // The first frame takes the request and the second finds none. Two frames with one reset show
    // that it is used up and not repeated.
    for (int i = 2; i <= 3; ++i) {
        auto f = frame(i);
        EXPECT_EQ(other.driver->runFrame(&f->data).deliveries, 1);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_reset("), 1u);
    EXPECT_FALSE(DIZSkinUniformityNode::resetPending());
    other.stop();
    // A node's creation clears a pending request: its first frame is not reset.
    EXPECT_FALSE(first->getEnable(&off->data));
    stream.stop();
    ASSERT_NE(start(), nullptr);
    standin_journal_clear(kSu);
    auto fresh = frame(1);
    EXPECT_EQ(stream.driver->runFrame(&fresh->data).deliveries, 1);
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_reset("), 0u);
}

// The colour target when the scene tags are missing or zero. Table cell i holds i + 16 t for table t
// (gender non-zero); the default is cell 0 with 5000 K and lux 320.
TEST_F(SkinUniformityNode, ColourTargetFallsBackOnMissingOrZeroSceneValues) {
    // With 5000 K, 0.3 lux rounds to 0 and is replaced by 150, which is cell 2 x 4 + 2 = 10. 0.5
    // rounds up to 1 and is used as it is, cell 3 x 4 + 2 = 14. A temperature of 0 becomes 6500,
    // which at 250 lux is cell 1 x 4 + 3 = 7.
    struct Case {
        int cct;      // -1: no tag, -2: a tag without values
        float lux;    // -1: no tag, -2: a tag without values
        bool orientation;
        const char* handed;
        const char* line;
    } const cases[] = {
        {-1, 250, true, "cct 5000 lux 320 target 0 16 range 32 48 limit 64 80 orientation 0",
         "com.tavro.pf.colortemperature is null"},
        {0, 250, true, "cct 6500 lux 250 target 7 23 range 39 55 limit 71 87 orientation 90", nullptr},
        {5000, -1, true, "cct 5000 lux 320 target 0 16 range 32 48 limit 64 80 orientation 0",
         "com.qti.chi.statsaec.AecLux is null"},
        {5000, 0.3f, true, "cct 5000 lux 150 target 10 26 range 42 58 limit 74 90 orientation 90", nullptr},
        {5000, 0.5f, true, "cct 5000 lux 1 target 14 30 range 46 62 limit 78 94 orientation 90", nullptr},
        {-2, 250, true, "cct 5000 lux 320 target 0 16 range 32 48 limit 64 80 orientation 0",
         "com.tavro.pf.colortemperature is null"},
        {5000, -2, true, "cct 5000 lux 320 target 0 16 range 32 48 limit 64 80 orientation 0",
         "com.qti.chi.statsaec.AecLux is null"},
    };
    ASSERT_NE(start(1), nullptr);  // rear camera: runs only with face beauty off
    // The default target is not looked up: 320 lux and 5000 K would select cell 2, yet cell 0 is
    // handed on. The orientation is 0 too, although the tag says 90, so a missing scene value also
    // leaves the orientation at its default.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        // Built by hand because frame() attaches both scene tags, and these cases need them absent
        // or empty. An empty tag must act like an absent one.
        auto f = std::make_unique<PreviewTestFrame>(1);
        f->addInput(DIZ_FMT_NV21, 32, 16, 0, [](int, int) { return uint8_t(80); }, 48);
        const auto r = faceRecord(1);
        f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", r.get(), sizeof(*r));
        if (c.cct != -1)
            ASSERT_TRUE(f->setTag<int32_t>(0, "com.tavro.pf.colortemperature",
                                           c.cct == -2 ? std::vector<int32_t>{} : std::vector<int32_t>{c.cct}));
        if (c.lux != -1)
            ASSERT_TRUE(f->setTag<float>(0, "com.qti.chi.statsaec.AecLux",
                                         c.lux == -2 ? std::vector<float>{} : std::vector<float>{c.lux}));
        f->setTag<int32_t>(0, "com.tavro.preview.orientation", {90});
        standin_journal_clear(kSu);
        log.take();
        // No face beauty level tag: it counts as 0.
        EXPECT_TRUE(stream.node->getEnable(&f->data));
        EXPECT_EQ(stream.driver->runFrame(&f->data).deliveries, 1);
        EXPECT_EQ(journalCount(std::string("faces 1 ") + c.handed + " p198 77"), 1u);
        if (c.line != nullptr) EXPECT_EQ(has(at(log.take(), "ERROR"), c.line), 1u);
    }
}

TEST_F(SkinUniformityNode, FirstFrontFrameNeedsTheFaceRecord) {
    DIZSkinUniformityNode* node = start(0);
    ASSERT_NE(node, nullptr);
    auto bare = frame(1, -1);
    // The same frame is refused once and then accepted, so the check applies to the node's first
    // frame only and cannot hold back the preview for good.
    EXPECT_FALSE(node->tryProcess(&bare->data));
    EXPECT_TRUE(node->tryProcess(&bare->data));
    stream.stop();
    node = start(0);
    // With no input there is nowhere to read a face record from, and the first frame is refused in
    // the same way.
    PreviewTestFrame empty(1);  // no input entry
    EXPECT_FALSE(node->tryProcess(&empty.data));
    stream.stop();
    // Each start gives a new node whose first frame is still to come. On the rear camera the frame
    // refused above passes at once.
    node = start(1);
    EXPECT_TRUE(node->tryProcess(&bare->data));
}

TEST_F(SkinUniformityNode, FramesThatStopBeforeOrAtTheLibrary) {
    // The record size must match exactly: 12072 bytes are expected, and one byte less or more is
    // refused. Both odd sizes still carry a count of 1, so the frame gets past the enable rule and
    // stops in the processing.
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
        // Removes the control of an earlier round, which would otherwise carry its failure into
        // this one. The new control is written before the node starts.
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
        // The line appears only after a hand-on, so its absence confirms from the node's side what
        // the delivery count says.
        EXPECT_EQ(linesAt(lines, "INFO", kProcessTime, false), 0u);
        EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_process("), c.processCalls);
        // A processed frame would hold 22 at this byte. The frame stays unchanged even in the case
        // where the library was called and returned an error.
        EXPECT_EQ(chromaRow(*f, 1)[4], 128);
        // Every early end has to give back the buffer lock, whether it comes before or after the
        // library call.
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
    // The node object survives the failed init but holds no instance. Enabling and processing must
    // therefore refuse by themselves, which the next checks try in turn.
    EXPECT_FALSE(node->hasInstance());
    auto f = frame(1);
    EXPECT_FALSE(node->getEnable(&f->data)) << "no per-frame record after a failed init";
    EXPECT_EQ(stream.driver->runFrame(&f->data).deliveries, 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_process("), 0u);
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -1);
    // Drops the lines of the refused calls above, so that only the stop is judged.
    log.take();
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(has(at(log.take(), "ERROR"), "m_pSkinUniformityOps is NULL or load library failed!"), 1u);
}

// A repeated init loads the library, then releases the earlier instance.
TEST_F(SkinUniformityNode, ARepeatedInitReleasesTheEarlierInstanceAfterTheLoad) {
    DIZSkinUniformityNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1);
    log.take();
    EXPECT_EQ(node->doInit(&f->data), 0);
    const auto info = at(log.take(), "INFO");
    // Both lines are searched in one snapshot of the log, so their positions can be compared. The
    // two asserts come first because an end iterator would make that comparison meaningless.
    const auto loaded = std::find(info.begin(), info.end(), "skinUniformityLoadLib X");
    const auto released = std::find(info.begin(), info.end(), "uninit result:0");
    ASSERT_NE(loaded, info.end());
    ASSERT_NE(released, info.end());
    EXPECT_LT(loaded - info.begin(), released - info.begin());
    EXPECT_TRUE(node->hasInstance());
    // Two loads must leave one open handle. A count of 2 would mean that the earlier handle was
    // lost, and 0 that the new one was closed with it.
    EXPECT_EQ(standin_handle_count(kSu), 1);
    EXPECT_EQ(stream.stop(), 0);
}

// A repeated init whose new table cannot be made releases the first init's instance, table and library.
TEST_F(SkinUniformityNode, ARepeatedInitWithoutItsTableReleasesTheEarlierOne) {
    DIZSkinUniformityNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1);
    standin_journal_clear(kSu);
    // Armed after the first init, so the allocation that fails is the new function table of the
    // second one.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    log.take();
    EXPECT_EQ(node->doInit(&f->data), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(has(at(log.take(), "ERROR"), "DIZ_NEW m_pSkinUniformityOps failed!"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "tz_psu_uninit("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kSu, "dlclose"), 1u);
    EXPECT_EQ(standin_handle_count(kSu), 0);
    EXPECT_FALSE(node->hasInstance());
    EXPECT_EQ(stream.stop(), 0);
    // The frame was made after the baseline was taken, so it must be freed before the two counts
    // can be equal.
    f.reset();
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

TEST_F(SkinUniformityNode, ARepeatedInitThatFailsDropsWhatTheFirstOneMade) {
    DIZSkinUniformityNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1);
    EXPECT_TRUE(node->getEnable(&f->data));
    // Written only after the first init succeeded, so just the second one fails. A node that was
    // enabled a moment ago must then refuse the same frame.
    root->writeControl(kSu, "{\"fail_init\": -1}");
    log.take();
    EXPECT_EQ(node->doInit(&f->data), -1);
    EXPECT_EQ(has(at(log.take(), "INFO"), "uninit result:0"), 1u);  // the first instance went
    EXPECT_FALSE(node->hasInstance());
    EXPECT_FALSE(node->getEnable(&f->data));
    EXPECT_EQ(stream.stop(), 0);
}

}  // namespace

namespace {

// The image record takes plane 0's stride, also when the chroma plane's rows are wider.
TEST_F(SkinUniformityNode, TheImageTakesTheLumaStride) {
    DIZSkinUniformityNode* node = start();
    ASSERT_NE(node, nullptr);
    // Chroma rows are 64 bytes apart here and luma rows 48. In the other frames both are 48, so a
    // stride taken from the wrong plane would go unnoticed there.
    auto f = frame(1, 1, 0, 0, sizeof(PlatformFaceROIInfo), true, DIZ_FMT_NV21, 64);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "imageType: 1, width: 32, height: 16,stride: 48, scanline: 16, yBuffer: "),
              1u);
}

}  // namespace
