// The centre stage node over the stand-in crop library: the output holds the scaled subject crop
// (straight or through the backup buffer of the input's format), the face, body and track
// entries and the matrix follow it, the subject region rules, every failure copies the input,
// video frames take their buffer from the host, the orientation code, dumps when switched on.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AllocFault.h"
#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeDriver.h"
#include "DIZSurfaceBuffer.h"
#include "DirFiles.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "TraceCounters.h"
#include "centerstage/DIZCenterStageNode.h"
#include "dizandroid/PropertyTable.h"
#include "standin_rt.h"

namespace {

using android::DIZCenterStageNode;

constexpr const char* kStageLib = "libRuviCentorStage";
constexpr const char* kStageSo = "libRuviCentorStage.so";
// Five int32 words: a reset word, then left, top, right and bottom in input pixels. {0, 16, 12,
// 48, 36} follows the region at (16, 12) that is 32 wide and 24 high; a word other than 0 makes it
// a reset frame.
constexpr const char* kFollow = "com.tavro.sod.follow.track.data";
// A count word, then left, top, right and bottom of each body in active array coordinates, so two
// bodies take nine words.
constexpr const char* kBodies = "com.tavro.sod.follow.detect.region";
// Four words without a count: left, top, right and bottom in active array coordinates.
constexpr const char* kTrack = "com.tavro.sod.track.region";
// Nine floats in row order. The entry has to be there with all nine before the frame runs, since
// the node fills an existing entry and leaves a shorter one alone.
constexpr const char* kMatrix = "com.tavro.centerstage.reflection.matrix";

// One column further adds 1 and one row further adds 2, so a crop that is off by a pixel in one
// direction shows. The value wraps at 256: within 64 x 48 it stays at or below 63 + 94 = 157, in
// the larger pictures it repeats.
uint8_t stageLuma(int x, int y) { return uint8_t(x + 2 * y); }

// Chroma pairs (10 + pair, 100 + row) of an interleaved buffer.
void paintStageChroma(void* buffer, uint32_t width, uint32_t height) {
    // Chroma has half the rows and half the columns of luma. For 64 x 48 the first bytes run from
    // 10 to 41 and the second bytes from 100 to 123; the two ranges do not meet, so an exchanged
    // pair cannot pass for a straight one.
    for (uint32_t y = 0; y < height / 2; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
        for (uint32_t j = 0; j < width / 2; ++j) {
            row[2 * j] = uint8_t(10 + j);
            row[2 * j + 1] = uint8_t(100 + y);
        }
    }
}

// What frame() builds. The defaults follow the centred half of a 64 x 48 picture, so the crop of
// 32 x 24 is doubled in each direction on its way to the output.
struct StageFrameSpec {
    uint32_t inFormat = DIZ_FMT_NV21;
    uint32_t outFormat = DIZ_FMT_NV21;
    uint32_t width = 64, height = 48;
    uint32_t outWidth = 64, outHeight = 48;
    std::vector<int32_t> follow = {0, 16, 12, 48, 36};  // empty: no record
    // False leaves the output list empty, as in the video test, where the node has to get its
    // buffer from the host.
    bool output = true;
};

class CenterStageNode : public ::testing::Test {
public:
    android::DIZNodeFrameRecord runOne(PreviewTestFrame& f) { return stream.driver->runFrame(&f.data); }

    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        android::setPlatform(1);
        android::DizSurfaceBufScript::reset();
        // The baseline for the leak check in TearDown. It is a count and not zero, so that
        // allocations already held when the test begins are not charged to it.
        before = DIZMemTrace::outstanding().count;
        // Call counts are read from the journal as totals, so each test has to begin with an empty
        // one.
        standin_journal_clear(kStageLib);
    }
    void TearDown() override {
        // Goes first: the node must have released its buffers and closed the library before the
        // allocation and handle counts below are compared. Many tests have stopped the stream
        // already, so this is often a second stop.
        stream.stop();
        // Undoes a removed or swapped library file even when a test left early through a failed
        // ASSERT.
        root->restore(kStageSo);
        root->clearControls();
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        android::DizSurfaceBufScript::reset();
        DIZMemTrace::clearFaults();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        // Whatever path the test took, including failed inits and missing symbols, no opened
        // library handle may be left.
        EXPECT_EQ(standin_handle_count(kStageLib), 0);
    }
    // Builds a 64 x 48 NV21 frame unless told otherwise. The index makes the identity (frame 3 has
    // 7003). The caller owns the frame and has to keep it alive while it looks at buffers or
    // metadata, which belong to it.
    static std::unique_ptr<PreviewTestFrame> frame(int index, const StageFrameSpec& s = {}) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->data.identity = 7000 + index;
        f->addInput(s.inFormat, s.width, s.height, 0, stageLuma);
        // Has to follow addInput, which makes the buffer that is painted here; stageLuma covers
        // the luma plane only.
        paintStageChroma(f->data.inputImages[0].imageBuffer, s.width, s.height);
        if (s.output) f->addOutput(s.outFormat, s.outWidth, s.outHeight);
        // 4000 x 3000 has the 4:3 shape of the default picture, so crop offsets appear only in
        // tests that choose another picture size.
        f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 4000, 3000});
        // Block 0 is the first input's metadata, the one that entry() and faces() read back after
        // the run.
        if (!s.follow.empty()) f->setTag<int32_t>(0, kFollow, s.follow);
        return f;
    }
    // Opens the stream with a throwaway frame that is gone on return. The library is bound here,
    // but its instance is created only by the first frame that runs. A node can come back together
    // with a failing status: with a missing library the pointer is set and rc is -1, so a test
    // that cares has to look at both.
    DIZCenterStageNode* start(const char* name = "preview_center_stage", int* rc = nullptr) {
        auto f = frame(0);
        int status = -1;
        auto* node = stream.open(name, pipeline, &f->data, true, &status);
        if (rc != nullptr) *rc = status;
        return node;
    }
    android::DIZNodeFrameRecord run(PreviewTestFrame& f) { return stream.driver->runFrame(&f.data); }
    // x counts bytes, not pixels: in plane 1 the pair j lies at 2 * j and 2 * j + 1.
    static uint8_t px(void* buffer, int plane, uint32_t x, uint32_t y) {
        return DizHostBuffers::planeRow(buffer, plane, y)[x];
    }
    // The output is the crop (cx, cy, cw, ch) of the painted input scaled to its size; swapped:
    // the chroma pairs exchanged (NV21 against NV12).
    static void expectCrop(void* out, uint32_t ow, uint32_t oh, int cx, int cy, int cw, int ch, bool swapped) {
        // Each output pixel takes the nearest source pixel, rounded down. With the crop (16, 12,
        // 32, 24) on 64 x 48, output (10, 2) reads column 16 + 10 * 32 / 64 = 21 and row 12 + 2 *
        // 24 / 48 = 13, which is 21 + 26 = 47. The casts to int keep the products signed.
        for (uint32_t y = 0; y < oh; ++y)
            for (uint32_t x = 0; x < ow; ++x)
                ASSERT_EQ(px(out, 0, x, y), stageLuma(cx + int(x) * cw / int(ow), cy + int(y) * ch / int(oh)))
                    << x << "," << y;
        // Chroma follows the same rule at half size; the halves of crop and output cancel out,
        // which leaves j * cw / ow. Pair 10 of that crop expects 10 + 8 + 5 = 23, and chroma row 4
        // expects 100 + 6 + 2 = 108.
        for (uint32_t y = 0; y < oh / 2; ++y) {
            for (uint32_t j = 0; j < ow / 2; ++j) {
                // The cast wraps at 256 just as the painting does, so wide pictures compare
                // correctly too.
                const uint8_t u = uint8_t(10 + cx / 2 + int(j) * cw / int(ow));
                const uint8_t v = uint8_t(100 + cy / 2 + int(y) * ch / int(oh));
                ASSERT_EQ(px(out, 1, 2 * j, y), swapped ? v : u) << j << "," << y;
                ASSERT_EQ(px(out, 1, 2 * j + 1, y), swapped ? u : v) << j << "," << y;
            }
        }
    }
    template <typename T>
    static std::vector<T> entry(PreviewTestFrame& f, const char* name) {
        // The lookup hands out a pointer into the metadata block. The values are copied into the
        // result, so a later run that rewrites the entry does not change what a test has already
        // read.
        void* data = nullptr;
        size_t count = 0;
        // A missing entry gives an empty vector, so check the size before indexing when the entry
        // may be absent.
        if (android::DIZMetadata::getMetadata(f.metaOf(0), f.tags(), name, &data, &count) != 0) return {};
        const T* v = static_cast<const T*>(data);
        return std::vector<T>(v, v + count);
    }
    static std::vector<int32_t> faces(PreviewTestFrame& f) {
        void* data = nullptr;
        size_t count = 0;
        // The platform's own entry is looked up by its tag number instead of by a vendor name. The
        // result holds four words a face: left, top, right, bottom.
        if (android::DIZMetadata::getMetadata(f.metaOf(0), ANDROID_STATISTICS_FACE_RECTANGLES, &data, &count) != 0)
            return {};
        const auto* v = static_cast<const int32_t*>(data);
        return std::vector<int32_t>(v, v + count);
    }
    static void expectNear(const std::vector<int32_t>& got, const std::vector<int32_t>& want, int tolerance) {
        // Stops before the loop when the sizes differ, since the loop indexes both vectors. It
        // leaves only this helper; the calling test carries on.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "value " << i;
    }

    // Messages of the captured lines.
    std::vector<std::string> messages() {
        // Drains the capture: a second call sees only what was logged since the first. Keep the
        // result when several checks need the same lines, and call log.take() before the step
        // whose lines are to be counted.
        std::vector<std::string> out;
        for (const LogLine& l : log.take()) out.push_back(NodeLogSwitch::message(l.text));
        return out;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        // Compares whole messages, so a longer line that merely begins with the text is not a
        // match.
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    // Declared before the stream, which is opened on it, so that it is destroyed after the stream.
    android::DIZAlgoPipeline pipeline;
    NodeStream<DIZCenterStageNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// Runs three growing outputs on one node, once with an output of the input's format and once with
// another, and checks the picture, the logged geometry and the library's calls. The library is
// initialised once for all three sizes.
TEST_F(CenterStageNode, OutputHoldsTheScaledSubjectCrop) {
    struct Case {
        const char* what;
        uint32_t outFormat;
        bool backup;
    } const cases[] = {
        {"same format: written straight", DIZ_FMT_NV21, false},
        {"other format: through the backup buffer", DIZ_FMT_YCBCR_420_888, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the lines of the previous case, so that the list of steps below holds one creation
        // only.
        log.take();
        int rc = -1;
        DIZCenterStageNode* node = start("preview_center_stage", &rc);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(node->getPriority(), -2);
        const auto init = messages();
        // Creation, the library's binding and its version, in order.
        std::vector<std::string> steps;
        // rfind(text, 0) == 0 tests for a prefix. Only the steps of interest are kept, so
        // unrelated lines in between do not matter, while comparing the whole list still fixes
        // their order and shows a step that ran twice.
        for (const std::string& l : init)
            if (l.rfind("create center stage", 0) == 0 || l.rfind("center stage isVideoMode", 0) == 0 ||
                l.rfind("centerStageLoadLib", 0) == 0 || l.rfind("DIZCenterStage doinit", 0) == 0 ||
                l.rfind("centerstage version", 0) == 0)
                steps.push_back(l);
        EXPECT_EQ(steps, (std::vector<std::string>{"create center stage node successfully", "center stage isVideoMode 0",
                                                   "DIZCenterStage doinit E", "centerStageLoadLib E",
                                                   "centerStageLoadLib X", "centerstage version CentorStage 2.1.0",
                                                   "DIZCenterStage doinit X"}));
        // Each later output is larger (the third only wider): the backup follows it.
        const std::pair<uint32_t, uint32_t> sizes[] = {{64, 48}, {96, 72}, {128, 72}};
        // The second size grows both ways; the third grows in width alone, which a check of the
        // height alone would miss. A backup left at the old size would show in the stride of the
        // logged line or in the picture.
        for (int i = 0; i < 3; ++i) {
            const bool first = i == 0;
            StageFrameSpec s;
            s.outFormat = c.outFormat;
            s.outWidth = sizes[i].first;
            s.outHeight = sizes[i].second;
            auto f = frame(i + 2, s);
            DizHostBufferLayout out{};
            ASSERT_TRUE(DizHostBuffers::layout(f->data.outputImages[0].imageBuffer, &out));
            log.take();
            const auto r = run(*f);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.fate, android::DIZFrameFate::Forwarded);
            // The image the library writes: the output itself (format code 1, NV21) or the backup of the
            // input's format, as wide as the output and with its own row pitch.
            DizHostBufferLayout written = out;
            // glibc prints a null pointer given to %p this way; it stays when the output is
            // written directly.
            std::string locked = "(nil)";
            if (c.backup) {
                // Read after the run, because the frame may have replaced the backup of the frame
                // before.
                ASSERT_TRUE(DizHostBuffers::layout(node->backupBuffer(), &written));
                char t[32];
                std::snprintf(t, sizeof(t), "%p", node->backupBuffer());
                locked = t;
            }
            // Width and height are the output's, but stride and scanline come from the buffer that
            // is really written, so in the backup case a line built from the output's own pitch
            // could differ.
            const std::string line = "output wxh " + std::to_string(s.outWidth) + "x" + std::to_string(s.outHeight) +
                                     ", stride " + std::to_string(written.planes[0].rowStride) + ", scanline " +
                                     std::to_string(written.planes[0].scanline) + ", format 1, bufferlocked " + locked;
            const auto lines = messages();
            EXPECT_TRUE(has(lines, line)) << line;
            // The first frame initialises the library and hands it code 1 after the starting 15.
            EXPECT_EQ(has(lines, "orientation 15, 1"), first);
            // The default follow record gives this crop. The last argument is true in the backup
            // case: the library writes the pairs in NV21 order, and copying them to the other
            // format exchanges the two bytes.
            expectCrop(f->data.outputImages[0].imageBuffer, s.outWidth, s.outHeight, 16, 12, 32, 24, c.backup);
            EXPECT_EQ(node->backupBuffer() != nullptr, c.backup);
            // The input and the output are locked with usage 0x33.
            EXPECT_EQ(DizHostBuffers::lastLockUsage(f->data.inputImages[0].imageBuffer), 0x33u);
            EXPECT_EQ(DizHostBuffers::lastLockUsage(f->data.outputImages[0].imageBuffer), 0x33u);
        }
        EXPECT_FALSE(node->resetFlag());
        // Still one after three output sizes: a new output size does not bring a new library
        // instance.
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageInit("), 1u);
        // The first frame's sizes, 1280.0, "not NV12", 1, 8 and the logical camera.
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "init in 64x48 out 64x48 base 1280 notNv12 1 words 1 8 camera 0"),
                  1u);
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageProcess("), 3u);
        log.take();
        // These counters run on across cases, so the checks below use differences. They show that
        // the teardown reaches the base class once and closes the library once.
        const int baseUninits = android::DIZAlgoNode::baseUninits();
        const size_t closes = NodeTestRoot::countCalls(kStageLib, "dlclose");
        stream.stop();
        EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "dlclose") - closes, 1u);
        const auto teardown = messages();
        EXPECT_TRUE(has(teardown, "DIZCenterStageNode douninit"));
        EXPECT_TRUE(has(teardown, "dlclose finished"));
        // The second case expects totals of 1 and 3 again, so the calls of this one must not stay
        // in the journal.
        standin_journal_clear(kStageLib);
    }
}

// The library's descriptor carries the luma plane's pitch, also when the chroma rows are wider.
TEST_F(CenterStageNode, LibraryReadsTheLumaAtItsOwnPitch) {
    // The frame is built by hand, as frame() takes a size but no pitch. Luma rows are 80 bytes
    // apart and chroma rows 112: a descriptor with the chroma pitch would fetch luma row 12 from
    // offset 1344 instead of 960. Only luma is compared, since the chroma plane is not painted.
    ASSERT_NE(start(), nullptr);
    auto f = std::make_unique<PreviewTestFrame>(2);
    f->data.identity = 7002;
    DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 64, 48, 80, 50);
    spec.chromaRowStride = 112;
    f->addInput(spec, 0, stageLuma);
    f->addOutput(DIZ_FMT_NV21, 64, 48);
    f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 4000, 3000});
    f->setTag<int32_t>(0, kFollow, {0, 16, 12, 48, 36});
    ASSERT_EQ(run(*f).status, 0);
    void* out = f->data.outputImages[0].imageBuffer;
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(px(out, 0, x, y), stageLuma(16 + int(x) * 32 / 64, 12 + int(y) * 24 / 48)) << x << "," << y;
}

// A one-plane input is still described by its luma plane: size, pitch and rows (the format is
// not one of the library's and counts as code 0).
TEST_F(CenterStageNode, OnePlaneInputIsDescribedByItsLuma) {
    // Looks only at the status and the logged descriptor. The buffer has 80 bytes a row and 50
    // rows for a 64 x 48 picture, so size and pitch cannot be mistaken for each other.
    ASSERT_NE(start(), nullptr);
    auto f = std::make_unique<PreviewTestFrame>(2);
    f->data.identity = 7002;
    f->addInput(PreviewTestFrame::bufferSpec(DIZ_FMT_Y8, 64, 48, 80, 50), 0, stageLuma);
    f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 4000, 3000});
    f->setTag<int32_t>(0, kFollow, {0, 16, 12, 48, 36});
    log.take();
    EXPECT_EQ(run(*f).status, 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "input wxh 64x48, stride 80, scanline 50, format " +
                                                   std::to_string(uint32_t(DIZ_FMT_Y8)) + ", 0"),
              1u);
}

// The draw switches: the touch box (centre (20, 30), from the left and top edges) goes into the
// input in 255 before the library reads it, the mapped boxes into the output in 0 after it wrote it.
TEST_F(CenterStageNode, DrawSwitchesMarkTheInputAndTheOutput) {
    struct Case {
        const char* drawInput;   // nullptr: unset
        const char* drawOutput;  // nullptr: unset
        size_t draws;
    } const cases[] = {
        {"1", nullptr, 1},
        {nullptr, "1", 1},
        {"1", "1", 2},
        {nullptr, nullptr, 0},
    };
    // Property reads stay allowed in all four cases, so in the last one the missing marks come
    // from the unset switches and not from blocked reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        // A switch set by the previous case would otherwise stay on.
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.diz.centerstage.touchpointx", "20");
        dizandroid::setProperty("vendor.diz.centerstage.touchpointy", "30");
        if (c.drawInput != nullptr) dizandroid::setProperty("vendor.diz.centerstage.drawInput", c.drawInput);
        if (c.drawOutput != nullptr) dizandroid::setProperty("vendor.diz.centerstage.drawOutput", c.drawOutput);
        ASSERT_NE(start(), nullptr);
        auto f = frame(1);
        log.take();
        EXPECT_EQ(run(*f).status, 0);
        size_t draws = 0;
        // One such line is logged for each image drawn into; the comparison adds 0 or 1.
        for (const std::string& m : messages()) draws += m.rfind("drawCount ", 0) == 0;
        EXPECT_EQ(draws, c.draws);
        // The top edge of the touch box, five rows thick.
        void* in = f->data.inputImages[0].imageBuffer;
        // Row 2 lies within the edge and row 6 below it. Unmarked, they hold 10 + 4 = 14 and 10 +
        // 12 = 22, so neither can be taken for the drawn 255.
        EXPECT_EQ(px(in, 0, 10, 2), c.drawInput != nullptr ? 255 : stageLuma(10, 2));
        EXPECT_EQ(px(in, 0, 10, 6), stageLuma(10, 6));
        // In the output the box is drawn in 0 over the crop (16, 12, 32, 24) scaled to 64 x 48.
        void* out = f->data.outputImages[0].imageBuffer;
        // Output (10, 2) reads input (21, 13), which is 47, and (10, 6) reads (21, 15), which is
        // 51. Both source pixels lie clear of the box drawn into the input, so the same values
        // hold when drawInput is on.
        EXPECT_EQ(px(out, 0, 10, 2), c.drawOutput != nullptr ? 0 : stageLuma(21, 13));
        EXPECT_EQ(px(out, 0, 10, 6), stageLuma(21, 15));
        stream.stop();
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

// The library's log level: the property, read only while property reads are allowed, else 3.
TEST_F(CenterStageNode, LibraryLogLevelFromItsProperty) {
    struct Case {
        bool properties;
        const char* level;  // nullptr: unset
        const char* call;
    } const cases[] = {
        {true, "5", "CenterStageSetLogLevel(ptr, 5)"},
        {true, nullptr, "CenterStageSetLogLevel(ptr, 3)"},
        {false, "5", "CenterStageSetLogLevel(ptr, 3)"},
    };
    // The third case sets the property but forbids reading it, so the answer has to be the default
    // and not 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        dizandroid::clearProperties();
        g_PropEnableFlag = c.properties;
        if (c.level != nullptr) dizandroid::setProperty("vendor.diz.centerstage.logLevel", c.level);
        ASSERT_NE(start(), nullptr);
        // Cleared after the start, so the single call counted below belongs to the frame, where
        // the level is handed over.
        standin_journal_clear(kStageLib);
        auto f = frame(1);
        EXPECT_EQ(run(*f).status, 0);
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageSetLogLevel("), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, c.call), 1u);
        stream.stop();
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

// Init runs in its memory scope; a frame in its trace section and timing scope, and a copy of the
// input into the output in its own timing scope.
TEST_F(CenterStageNode, InitAndFrameRunInTheirScopes) {
    log.take();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "mem: centerStageNode "), 1u);
    // The trace switch is global; it is saved here and put back before the ASSERTs further down,
    // which could leave the test early.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    auto f = frame(1);
    {
        // The counters live only for this block, so they see the sections of this one frame.
        TraceCounters trace;
        EXPECT_EQ(run(*f).status, 0);
        EXPECT_EQ(trace.sections().rfind("DIZCenterStageNode::doProcess,", 0), 0u) << trace.sections();
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "time: DIZCenterStageNode::doProcess "), 1u);
    // The copy is called directly, on planes locked here and released right after. The log was
    // drained just before, so the single timing line counted below comes from this call.
    DizBufferPlanes src = {}, dst = {};
    void* in = f->data.inputImages[0].imageBuffer;
    void* out = f->data.outputImages[0].imageBuffer;
    ASSERT_EQ(camDizBufferLockPlanes(in, &src, 0x33, -1, nullptr), 0);
    ASSERT_EQ(camDizBufferLockPlanes(out, &dst, 0x33, -1, nullptr), 0);
    stream.node->copyBufferToOutput(&src, &dst);
    camDizBufferUnlock(in, nullptr);
    camDizBufferUnlock(out, nullptr);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "time: DIZCenterStageNode::copyBufferToOutput "), 1u);
}

// The code goes to the library with its first frame and after that only when it differs from the
// last one given. Here no entry gives 1, 90 degrees gives 2 and 0 degrees gives 4.
TEST_F(CenterStageNode, OrientationCodeGoesToTheLibraryWhenItChanges) {
    struct Step {
        int32_t degrees;  // -1: no orientation entry
        const char* call;  // the library's new call, or nullptr
    } const steps[] = {
        {-1, "CenterStageOrientChanged(ptr, 1)"},  // no entry: the starting code, given at init
        {90, "CenterStageOrientChanged(ptr, 2)"},
        {90, nullptr},                              // unchanged: not given again
        {0, "CenterStageOrientChanged(ptr, 4)"},
    };
    ASSERT_NE(start(), nullptr);
    size_t calls = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "step " << (&s - steps));
        auto f = frame(int(&s - steps) + 1);
        if (s.degrees >= 0) f->setTag<int32_t>(0, "com.tavro.preview.orientation", {s.degrees});
        EXPECT_EQ(run(*f).status, 0);
        if (s.call != nullptr) {
            ++calls;
            // The journal is not cleared between steps, so this holds only as long as no two steps
            // name the same code. A new step that returns to an earlier one needs a running count.
            EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, s.call), 1u);
        }
        // The running total catches an extra call with any code, above all in the step that
        // repeats 90 degrees.
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageOrientChanged("), calls);
    }
}

// Traces one face, body and track rectangle from array coordinates to picture pixels, through the
// mapping and back into the entries. While following, the library maps bodies and track and the
// face entry comes back as zeros; on a reset frame plain scaling returns the input places; with
// mapping skipped, bodies and track are scaled plainly but faces are still zeros.
TEST_F(CenterStageNode, RegionsFollowTheReframedPicture) {
    struct Case {
        const char* what;
        int32_t resetWord;
        const char* skipMapping;
        std::vector<int32_t> faces;      // written back, one face
        std::vector<int32_t> bodies;     // after the count word
        std::vector<int32_t> track;
        std::vector<float> matrix;
        int tolerance;
        const char* forced;  // the plain-scaling line, or nullptr when the library maps
    } const cases[] = {
        {"following: the library maps", 0, nullptr, {0, 0, 0, 0}, {266, 466, 1866, 2066}, {266, 466, 1866, 2066},
         {0.5f, 0, 160, 0, 0.5f, 40, 0, 0, 1}, 1, nullptr},
        {"reset: plain scaling gives the input places", 1, nullptr, {1000, 600, 1400, 1100}, {800, 400, 1600, 1200},
         {800, 400, 1600, 1200}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, "force skipMapping 0 or resetFlag 1"},
        {"skip mapping while following", 0, "1", {0, 0, 0, 0}, {800, 400, 1600, 1200}, {800, 400, 1600, 1200},
         {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, "force skipMapping 1 or resetFlag 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dizandroid::clearProperties();
        g_PropEnableFlag = c.skipMapping != nullptr;
        if (c.skipMapping != nullptr) dizandroid::setProperty("vendor.diz.centerstage.skipMapping", c.skipMapping);
        DIZCenterStageNode* node = start();
        ASSERT_NE(node, nullptr);
        StageFrameSpec s;
        // Input and output have the same size, hence the ratio of 1.000000 in the plain-scaling
        // line.
        s.width = s.outWidth = 960;
        s.height = s.outHeight = 540;
        // A region at (160, 40) of 480 x 270, shown at twice its size. The matrix leads from
        // output back to input: 0.5 * x + 160. The body at 192 moves to (192 - 160) * 2 = 64,
        // which is 64 / 0.24 = 266 in the array; its top moves to (96 - 40) * 2 = 112, which is
        // 466.
        s.follow = {c.resetWord, 160, 40, 640, 310};
        auto f = frame(1, s);
        // Twelve faces: the first ten are taken.
        std::vector<int32_t> twelve;
        // Identical faces let one expected rectangle serve for all ten, and the two left over are
        // recognisable by their untouched words.
        for (int i = 0; i < 12; ++i) twelve.insert(twelve.end(), {1000, 600, 1400, 1100});
        f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, twelve);
        f->setTag<int32_t>(0, kBodies, {1, 800, 400, 1600, 1200});
        f->setTag<int32_t>(0, kTrack, {800, 400, 1600, 1200});
        // Zeros that no case expects as a result, so a matrix that was never written shows.
        f->setTag<float>(0, kMatrix, std::vector<float>(9, 0.f));
        log.take();
        EXPECT_EQ(run(*f).status, 0);
        const auto lines = messages();
        const android::CenterStageMappingState& m = node->mappingState();
        EXPECT_EQ(m.faceCount, 10);
        // The 960 x 540 picture shows rows 375 to 2625 of the 4000 x 3000 array, at 0.24 pixels each.
        for (const std::string& l :
             {std::string("active rect l 0, t 0, w 4000, h 3000, offset x 0, y 375"), std::string("face count : 10"),
              std::string("face rect i 0,  x 240, y 54, w 96, h 120"), std::string("face rect i 9,  x 240, y 54, w 96, h 120"),
              std::string("body count : 1"), std::string("body rect i 0, x 192, y 96, w 192, h 192"),
              std::string("track rect l 800, t400, r 1600, b 1200"), std::string("track rect x 192, y96, w 192, h 192")})
            EXPECT_TRUE(has(lines, l)) << l;
        // Logged only when plain scaling takes the place of the library's mapping, so its absence
        // matters in the first case.
        EXPECT_EQ(has(lines, "out/in preview ratio 1.000000, unit matrix ratio 1.000000"), c.forced != nullptr);
        if (c.forced != nullptr) EXPECT_TRUE(has(lines, c.forced)) << c.forced;
        EXPECT_EQ(m.bodyCount, 1);
        EXPECT_EQ(m.trackFlag, 1);
        EXPECT_EQ((std::vector<int32_t>{m.faces[0].x, m.faces[0].y, m.faces[0].width, m.faces[0].height}),
                  (std::vector<int32_t>{240, 54, 96, 120}));
        EXPECT_EQ((std::vector<int32_t>{m.bodies[0].x, m.bodies[0].y, m.bodies[0].width, m.bodies[0].height}),
                  (std::vector<int32_t>{192, 96, 192, 192}));
        // Read after the run: the node has changed the entry in place and kept its length of 48
        // words.
        const std::vector<int32_t> written = faces(*f);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            // The tolerance covers the rounding down on the way to pixels and back, where one
            // pixel is more than four array units.
            expectNear(std::vector<int32_t>(written.begin() + 4 * i, written.begin() + 4 * i + 4), c.faces, c.tolerance);
        }
        // Faces eleven and twelve begin at word 10 * 4 = 40 and have to keep their original words.
        EXPECT_EQ(std::vector<int32_t>(written.begin() + 40, written.end()),
                  (std::vector<int32_t>{1000, 600, 1400, 1100, 1000, 600, 1400, 1100}));
        const std::vector<int32_t> bodies = entry<int32_t>(*f, kBodies);
        ASSERT_EQ(bodies.size(), 5u);
        // The count word is not part of the mapped rectangles and has to survive the write.
        EXPECT_EQ(bodies[0], 1);
        expectNear(std::vector<int32_t>(bodies.begin() + 1, bodies.end()), c.bodies, c.tolerance);
        expectNear(entry<int32_t>(*f, kTrack), c.track, c.tolerance);
        const std::vector<float> matrix = entry<float>(*f, kMatrix);
        ASSERT_EQ(matrix.size(), 9u);
        for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(matrix[i], c.matrix[i], 1e-4) << i;
        // The lines give what was written back.
        const auto quad = [](const std::vector<int32_t>& v, size_t at) {
            // Formats the four words as they are stored, so behind w and h stand the entry's right
            // and bottom edges.
            return "x " + std::to_string(v[at]) + ", y " + std::to_string(v[at + 1]) + ", w " + std::to_string(v[at + 2]) +
                   ", h " + std::to_string(v[at + 3]);
        };
        for (int i = 0; i < 10; ++i) {
            const std::string l = "output face rect i " + std::to_string(i) + ",  " + quad(written, size_t(4 * i)) +
                                  ", resetFlag " + (c.resetWord != 0 ? "1" : "0");
            EXPECT_TRUE(has(lines, l)) << l;
        }
        EXPECT_TRUE(has(lines, "output body rect i 0, " + quad(bodies, 1)));
        EXPECT_TRUE(has(lines, "track rect  " + quad(entry<int32_t>(*f, kTrack), 0)));
        // Spelled as the node logs it; correcting the word here would break the match.
        std::string matix = "matix(";
        for (size_t i = 0; i < 9; ++i) {
            char t[32];
            std::snprintf(t, sizeof(t), "%s%f", i != 0 ? ", " : "", double(matrix[i]));
            matix += t;
        }
        EXPECT_TRUE(has(lines, matix + ")")) << matix;
        // The same metadata block again: the regions read before are kept. Its face entry now holds
        // one face: only that one is written back, the entry stored after it stays as it was.
        f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, {1000, 600, 1400, 1100});
        const std::vector<int32_t> after = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
        // A guard: twelve words that must come through the second run unchanged.
        f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_LANDMARKS, after);
        EXPECT_EQ(run(*f).status, 0);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "same logical meta!"), 1u);
        // The value of the first run, since the regions of a block that was already read are not
        // read again.
        EXPECT_EQ(node->mappingState().faces[0].x, 240);
        EXPECT_EQ(faces(*f).size(), 4u);
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f->metaOf(0), ANDROID_STATISTICS_FACE_LANDMARKS, &data, &count), 0);
        EXPECT_EQ(std::vector<int32_t>(static_cast<const int32_t*>(data), static_cast<const int32_t*>(data) + count), after);
        stream.stop();
    }
}

// The crop of the active array that the picture shows: a picture wider than the array (by more
// than -0.01 of aspect) keeps its width and is offset vertically, any other horizontally; faces
// are read in pixels of that crop.
TEST_F(CenterStageNode, PictureShapeDecidesTheCropOfTheArray) {
    struct Case {
        const char* what;
        uint32_t width, height;
        std::vector<int32_t> array;  // left, top, width, height
        std::vector<int32_t> face;   // left, top, right, bottom
        const char* activeLine;
        std::vector<int32_t> rect;  // x, y, width, height
    } const cases[] = {
        {"wider: offset vertically", 1920, 1080, {0, 0, 4000, 3000}, {1000, 600, 1400, 1100},
         "active rect l 0, t 0, w 4000, h 3000, offset x 0, y 375", {480, 108, 192, 240}},
        {"square: offset horizontally", 1080, 1080, {0, 0, 4000, 3000}, {1000, 600, 1400, 1100},
         "active rect l 0, t 0, w 4000, h 3000, offset x 500, y 0", {135, 162, 108, 135}},
        // 0.03 against 0.04: exactly -0.01 apart, which is not above it.
        {"narrower by exactly the margin: offset horizontally", 30, 1000, {8, 4, 40, 1000}, {21, 106, 35, 508},
         "active rect l 8, t 4, w 40, h 1000, offset x 5, y 0", {6, 76, 10, 301}},
    };
    // The offset is half of what the crop leaves over. Square: 3000 of 4000 columns, so 500. Last
    // case: 30 of 40 columns, so 5. The face is shifted by array corner and offset, then scaled by
    // picture width over array width: (21 - 8 - 5) * 30 / 40 = 6 and (106 - 4) * 0.75 = 76,
    // rounded down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZCenterStageNode* node = start();
        ASSERT_NE(node, nullptr);
        StageFrameSpec s;
        s.width = s.outWidth = c.width;
        s.height = s.outHeight = c.height;
        auto f = frame(1, s);
        // Replaces the array that frame() has set.
        f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, c.array);
        f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, c.face);
        log.take();
        EXPECT_EQ(run(*f).status, 0);
        const auto lines = messages();
        EXPECT_TRUE(has(lines, c.activeLine)) << c.activeLine;
        const android::CenterStageMappingState& m = node->mappingState();
        ASSERT_EQ(m.faceCount, 1);
        EXPECT_EQ((std::vector<int32_t>{m.faces[0].x, m.faces[0].y, m.faces[0].width, m.faces[0].height}), c.rect);
        stream.stop();
    }
}

// The library's matrix is written into its entry and logged in row order, all nine values.
TEST_F(CenterStageNode, LibraryMatrixIsWrittenAndLoggedInOrder) {
    // Gives the last row values other than the usual 0, 0, so that swapped or dropped elements are
    // seen both in the entry and in the log line.
    root->writeControl(kStageLib, R"({"perspective_x": 0.25, "perspective_y": 0.5})");
    ASSERT_NE(start(), nullptr);
    StageFrameSpec s;
    s.width = s.outWidth = 960;
    s.height = s.outHeight = 540;
    s.follow = {0, 160, 40, 640, 310};
    auto f = frame(1, s);
    f->setTag<float>(0, kMatrix, std::vector<float>(9, 0.f));
    log.take();
    EXPECT_EQ(run(*f).status, 0);
    const auto lines = messages();
    const std::vector<float> matrix = entry<float>(*f, kMatrix);
    ASSERT_EQ(matrix.size(), 9u);
    EXPECT_FLOAT_EQ(matrix[6], 0.25f);
    EXPECT_FLOAT_EQ(matrix[7], 0.5f);
    EXPECT_FLOAT_EQ(matrix[8], 1.0f);
    // The first six values are taken from the entry itself; std::to_string prints six decimals,
    // the same as %f in the log. The last three are written out, which pins their places.
    const std::string want = "matix(" + std::to_string(matrix[0]) + ", " + std::to_string(matrix[1]) + ", " +
                             std::to_string(matrix[2]) + ", " + std::to_string(matrix[3]) + ", " +
                             std::to_string(matrix[4]) + ", " + std::to_string(matrix[5]) +
                             ", 0.250000, 0.500000, 1.000000)";
    EXPECT_TRUE(has(lines, want)) << want;
    // An entry shorter than the nine floats is left as it is and nothing is logged for it.
    auto g = frame(2, s);
    // Four floats where nine are needed. Filling it anyway would write past the end of the entry.
    g->setTag<float>(0, kMatrix, std::vector<float>(4, 7.f));
    log.take();
    EXPECT_EQ(run(*g).status, 0);
    EXPECT_EQ(entry<float>(*g, kMatrix), std::vector<float>(4, 7.f));
    const auto later = messages();
    // Looks for any line with that beginning, since a wrongly logged matrix could hold any values.
    EXPECT_TRUE(std::none_of(later.begin(), later.end(), [](const std::string& l) { return l.rfind("matix(", 0) == 0; }));
    stream.stop();
}

// Each body of the entry is read from its own four words after the count.
TEST_F(CenterStageNode, EveryBodyIsReadFromItsOwnWords) {
    DIZCenterStageNode* node = start();
    ASSERT_NE(node, nullptr);
    StageFrameSpec s;
    s.width = s.outWidth = 960;
    s.height = s.outHeight = 540;
    auto f = frame(1, s);
    // Two different bodies, so that reading the second from the wrong offset gives other numbers.
    // Its words start at 1 + 4: 2000 * 0.24 = 480, 1000 * 0.24 = 240, and the size is 1000 x 500
    // array pixels, so 240 x 120.
    f->setTag<int32_t>(0, kBodies, {2, 800, 400, 1600, 1200, 2000, 1000, 3000, 1500});
    log.take();
    EXPECT_EQ(run(*f).status, 0);
    const auto lines = messages();
    const android::CenterStageMappingState& m = node->mappingState();
    EXPECT_EQ(m.bodyCount, 2);
    // 0.24 output pixels per array pixel each way.
    EXPECT_EQ((std::vector<int32_t>{m.bodies[0].x, m.bodies[0].y, m.bodies[0].width, m.bodies[0].height}),
              (std::vector<int32_t>{192, 96, 192, 192}));
    EXPECT_EQ((std::vector<int32_t>{m.bodies[1].x, m.bodies[1].y, m.bodies[1].width, m.bodies[1].height}),
              (std::vector<int32_t>{480, 240, 240, 120}));
    for (const char* l : {"body count : 2", "body rect i 0, x 192, y 96, w 192, h 192",
                          "body rect i 1, x 480, y 240, w 240, h 120"})
        EXPECT_TRUE(has(lines, l)) << l;
    stream.stop();
}

// A new metadata block is read afresh: what the previous frame had is gone, a negative body count
// is none, and a track rectangle needs at least a pixel each way (0.24 pixels per array pixel).
TEST_F(CenterStageNode, EachFrameReadsItsRegionsAfresh) {
    struct Case {
        const char* what;
        std::vector<int32_t> bodies;  // empty: no entry
        std::vector<int32_t> track;   // empty: no entry
        int32_t trackFlag;
        std::vector<int32_t> trackRect;
        int32_t resetWord = 0;  // of both frames' follow records
    } const cases[] = {
        {"no entries", {}, {}, 0, {0, 0, 0, 0}},
        {"no entries, reset", {}, {}, 0, {0, 0, 0, 0}, 1},
        {"negative body count", {-1, 800, 400, 1600, 1200}, {}, 0, {0, 0, 0, 0}},
        {"track one pixel each way", {}, {800, 400, 805, 405}, 1, {192, 96, 1, 1}},
        {"track under a pixel wide", {}, {800, 400, 804, 1200}, 0, {0, 0, 0, 0}},
        {"track under a pixel wide, reset", {}, {800, 400, 804, 1200}, 0, {0, 0, 0, 0}, 1},
        {"track under a pixel high", {}, {800, 400, 1600, 404}, 0, {0, 0, 0, 0}},
    };
    // Every case first runs a frame with a face, a body and a track, then a second one with a new
    // block. The track is measured after rounding down: 5 array pixels give 1.2, so 1 and a valid
    // track, while 4 give 0.96, so 0 and none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZCenterStageNode* node = start();
        ASSERT_NE(node, nullptr);
        StageFrameSpec s;
        s.width = s.outWidth = 960;
        s.height = s.outHeight = 540;
        // Replaces the reset word only; the region of the default record stays. The second frame
        // uses the same record.
        s.follow[0] = c.resetWord;
        auto f = frame(1, s);
        f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, {1000, 600, 1400, 1100});
        f->setTag<int32_t>(0, kBodies, {1, 800, 400, 1600, 1200});
        f->setTag<int32_t>(0, kTrack, {800, 400, 1600, 1200});
        EXPECT_EQ(run(*f).status, 0);
        // A single face is written back too: empty while following.
        if (c.resetWord == 0) EXPECT_EQ(faces(*f), (std::vector<int32_t>{0, 0, 0, 0}));
        // Has no face entry at all, so a count or rectangle other than zero below could only be
        // left over from the first frame.
        auto g = frame(2, s);
        if (!c.bodies.empty()) g->setTag<int32_t>(0, kBodies, c.bodies);
        if (!c.track.empty()) g->setTag<int32_t>(0, kTrack, c.track);
        EXPECT_EQ(run(*g).status, 0);
        const android::CenterStageMappingState& m = node->mappingState();
        EXPECT_EQ(m.faceCount, 0);
        EXPECT_EQ(m.bodyCount, 0);
        EXPECT_EQ(m.trackFlag, c.trackFlag);
        EXPECT_EQ((std::vector<int32_t>{m.faces[0].x, m.faces[0].y, m.faces[0].width, m.faces[0].height}),
                  (std::vector<int32_t>{0, 0, 0, 0}));
        EXPECT_EQ((std::vector<int32_t>{m.bodies[0].x, m.bodies[0].y, m.bodies[0].width, m.bodies[0].height}),
                  (std::vector<int32_t>{0, 0, 0, 0}));
        EXPECT_EQ((std::vector<int32_t>{m.track.x, m.track.y, m.track.width, m.track.height}), c.trackRect);
        // No track this frame: the entry is written back empty, whoever mapped it.
        if (c.trackFlag == 0 && !c.track.empty())
            EXPECT_EQ(entry<int32_t>(*g, kTrack), (std::vector<int32_t>{0, 0, 0, 0}));
        // The plain scaling starts from empty mapped regions.
        if (c.resetWord != 0) {
            EXPECT_EQ((std::vector<int32_t>{m.mappedFaces[0].x, m.mappedFaces[0].y, m.mappedFaces[0].width,
                                            m.mappedFaces[0].height}),
                      (std::vector<int32_t>{0, 0, 0, 0}));
            EXPECT_EQ((std::vector<int32_t>{m.mappedBodies[0].x, m.mappedBodies[0].y, m.mappedBodies[0].width,
                                            m.mappedBodies[0].height}),
                      (std::vector<int32_t>{0, 0, 0, 0}));
        }
        stream.stop();
    }
}

// Without a follow record the frame is a reset one: each face goes back as its array rectangle.
// A touch point is scaled only when both its coordinates are set. A picture narrower than the
// array (640 x 540) gives the faces back with the array's left offset, 222
// ((4000 - trunc(640 / 540 x 3000)) / 2), at 6.25 array pixels a pixel.
TEST_F(CenterStageNode, NoFollowRecordAndTheTouchPoint) {
    struct Case {
        const char* x;
        const char* y;
        std::vector<int32_t> mappedTouch;
        uint32_t width = 960;
        std::vector<int32_t> faces = {1000, 600, 1400, 1100};
    } const cases[] = {
        {"20", "30", {20, 30}},
        {"20", nullptr, {0, 0}},
        {nullptr, "30", {0, 0}},
        {nullptr, nullptr, {0, 0}, 640, {997, 600, 1397, 1100}},
    };
    // The touch point comes back unchanged as 20, 30 because input and output have the same size.
    // For the 640 wide picture the left edge goes (1000 - 222) * 0.16 = 124 in pixels, then 124 *
    // 6.25 + 222 = 997 back in the array.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x != nullptr ? c.x : "-") + "," + (c.y != nullptr ? c.y : "-") + " " +
                     std::to_string(c.width));
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        if (c.x != nullptr) dizandroid::setProperty("vendor.diz.centerstage.touchpointx", c.x);
        if (c.y != nullptr) dizandroid::setProperty("vendor.diz.centerstage.touchpointy", c.y);
        DIZCenterStageNode* node = start();
        ASSERT_NE(node, nullptr);
        StageFrameSpec s;
        s.width = s.outWidth = c.width;
        s.height = s.outHeight = 540;
        // Empty makes frame() leave the follow entry out altogether, which is not the same as a
        // record with an empty region.
        s.follow.clear();
        auto f = frame(1, s);
        f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, {1000, 600, 1400, 1100});
        EXPECT_EQ(run(*f).status, 0);
        expectNear(faces(*f), c.faces, 2);
        const android::CenterStageMappingState& m = node->mappingState();
        EXPECT_EQ((std::vector<int32_t>{m.mappedTouch.x, m.mappedTouch.y}), c.mappedTouch);
        stream.stop();
    }
}

// Turns follow records into the subject region and the reset flag. Right and bottom are cut at the
// picture: 40 to 80 becomes 24 columns of 64. A region that starts on or past an edge becomes
// empty, turns the frame into a reset one and puts 1 into word 0 of the record.
TEST_F(CenterStageNode, SubjectRegionAndResetFlag) {
    struct Case {
        const char* what;
        std::vector<int32_t> follow;  // empty: no record
        const char* bypass;
        std::vector<int32_t> region;
        bool reset;
        int32_t word0;  // word 0 of the record afterwards
        bool readReset = false;  // the reset flag as the region rule leaves it, before any bypass
        std::vector<int32_t> before = {};  // the follow record of a frame run first (empty: none)
    } const cases[] = {
        {"no record", {}, nullptr, {0, 0, 0, 0}, true, 0},
        {"no record after a followed frame", {}, nullptr, {0, 0, 0, 0}, true, 0, false, {0, 16, 12, 48, 36}},
        {"record a word short", {0, 16, 12, 48}, nullptr, {0, 0, 0, 0}, true, 0},
        {"past the right and bottom edges", {0, 40, 30, 80, 60}, nullptr, {40, 30, 24, 18}, false, 0},
        {"negative corner", {0, -8, -4, 20, 20}, nullptr, {0, 0, 28, 24}, false, 0},
        {"one column wide", {0, 20, 12, 21, 36}, nullptr, {20, 12, 1, 24}, false, 0},
        {"one row high", {0, 16, 20, 48, 21}, nullptr, {16, 20, 32, 1}, false, 0},
        {"starts right of the picture", {0, 70, 10, 90, 20}, nullptr, {0, 0, 0, 0}, true, 1},
        {"starts at the right edge", {0, 64, 10, 90, 20}, nullptr, {0, 0, 0, 0}, true, 1},
        {"starts at the bottom edge", {0, 10, 48, 20, 60}, nullptr, {0, 0, 0, 0}, true, 1},
        {"empty region after a reset", {0, 10, 10, 10, 10}, nullptr, {0, 0, 0, 0}, true, 1},
        {"record says reset", {3, 16, 12, 48, 36}, nullptr, {16, 12, 32, 24}, true, 3},
        {"bypass", {0, 16, 12, 48, 36}, "1", {16, 12, 32, 24}, true, 0, false},
    };
    // For a negative corner the size is taken before the corner moves to 0: -8 to 20 is 28 wide,
    // and the region then starts at 0 with those 28. A record that asks for reset keeps its region
    // and its own word 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dizandroid::clearProperties();
        g_PropEnableFlag = c.bypass != nullptr;
        if (c.bypass != nullptr) dizandroid::setProperty("vendor.diz.centerstage.bypass", c.bypass);
        standin_journal_clear(kStageLib);
        DIZCenterStageNode* node = start();
        ASSERT_NE(node, nullptr);
        // Brings the node into following first, so that the missing record has to switch the flag
        // back on. On a fresh node a flag that was never touched would look the same.
        if (!c.before.empty()) {
            StageFrameSpec b;
            b.follow = c.before;
            auto first = frame(1, b);
            EXPECT_EQ(run(*first).status, 0);
            ASSERT_FALSE(node->resetFlag());
        }
        StageFrameSpec s;
        s.follow = c.follow;
        auto f = frame(c.before.empty() ? 1 : 2, s);
        log.take();
        EXPECT_EQ(run(*f).status, 0);
        const auto logged = log.take();
        // A record short of its five words counts as none.
        EXPECT_EQ(linesAt(logged, "DEBUG", "get sod.follow.track.data null"), c.follow.size() < 5 ? 1u : 0u);
        // Only a full record is logged with its words.
        if (c.follow.size() == 5)
            EXPECT_EQ(linesAt(logged, "DEBUG",
                              "sod track roi " + std::to_string(c.follow[0]) + "," + std::to_string(c.follow[1]) + "," +
                                  std::to_string(c.follow[2]) + "," + std::to_string(c.follow[3]) + "," +
                                  std::to_string(c.follow[4])),
                      1u);
        // The region line is logged before the bypass acts, so in the bypass case it still shows
        // flag 0, although the node ends the frame with the flag set.
        const bool ruled = c.bypass != nullptr ? c.readReset : c.reset;
        EXPECT_EQ(linesAt(logged, "DEBUG",
                          "resetFlag " + std::to_string(ruled ? 1 : 0) + ", input roi x " + std::to_string(c.region[0]) +
                              ",y " + std::to_string(c.region[1]) + ", w " + std::to_string(c.region[2]) + ", h " +
                              std::to_string(c.region[3])),
                  1u);
        EXPECT_EQ(linesAt(logged, "INFO", "force bypass, resetFlag 0"), c.bypass != nullptr ? 1u : 0u);
        // The region is kept even when the flag is set: bypass and a record that asks for reset
        // both leave (16, 12, 32, 24) here, while the picture shows the whole input.
        const CenterStageRect& r = node->mappingState().subject;
        EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.width, r.height}), c.region);
        EXPECT_EQ(node->resetFlag(), c.reset);
        // Word 0 is written back only where the region rule itself forced the reset. The bypass
        // leaves it at 0, and so does a record that is a word short.
        if (!c.follow.empty()) EXPECT_EQ(entry<int32_t>(*f, kFollow)[0], c.word0);
        // The library crops the region only while following; a reset frame shows the whole picture.
        expectCrop(f->data.outputImages[0].imageBuffer, 64, 48, c.reset ? 0 : r.x & ~1, c.reset ? 0 : r.y & ~1,
                   c.reset ? 64 : r.width, c.reset ? 48 : r.height, false);
        stream.stop();
    }
}

// Two frames through a failing library: each is a copy of its input.
void runTwoCopiedFrames(CenterStageNode* test, uint32_t outFormat, bool failBackup) {
    // The follow record asks for a crop, so an output equal to the whole input shows that the copy
    // path ran. The frame still succeeds: the library's error goes to the log and not into the
    // status.
    StageFrameSpec s;
    s.outFormat = outFormat;
    for (int i = 1; i <= 2; ++i) {
        auto f = CenterStageNode::frame(i, s);
        // Armed after frame() has made its own buffers and cleared before the next frame is built,
        // so it meets only the hardware buffers asked for during the run.
        if (failBackup) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
        EXPECT_EQ(test->runOne(*f).status, 0);
        DIZMemTrace::clearFaults();
        // Crop and output have the same size, so each pixel is compared with its own place. With
        // another output format the copy also exchanges the chroma bytes.
        CenterStageNode::expectCrop(f->data.outputImages[0].imageBuffer, 64, 48, 0, 0, 64, 48,
                                          outFormat != DIZ_FMT_NV21);
    }
}

// The call counts over two frames show how far each failure gets. A failed init is tried again by
// the next frame and never reaches processing; a failed process keeps its instance and is called
// again; without a backup buffer the library is initialised but not asked to process.
TEST_F(CenterStageNode, LibraryFailuresCopyTheInputIntoTheOutput) {
    struct Case {
        const char* what;
        const char* control;  // control file of the stand-in
        bool failBackup;      // the backup buffer cannot be allocated
        std::vector<const char*> lines;
        size_t initCalls;     // over two frames
        size_t processCalls;
    } const cases[] = {
        {"init fails: tried again", R"({"fail_init": -3})", false,
         {"center stage init fail, result -3", "center statge process err -3, copy input to output"}, 2, 0},
        {"process fails", R"({"fail_process": -5})", false,
         {"center stage process error -5", "center statge process err -5, copy input to output"}, 1, 2},
        {"no backup buffer", nullptr, true,
         {"alloc backup buffer fail", "center statge process err -1, copy input to output"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.control != nullptr) root->writeControl(kStageLib, c.control);
        standin_journal_clear(kStageLib);
        ASSERT_NE(start(), nullptr);
        log.take();
        // The backup case needs an output format other than the input's, since with equal formats
        // no backup is allocated and nothing would fail.
        runTwoCopiedFrames(this, c.failBackup ? DIZ_FMT_YCBCR_420_888 : DIZ_FMT_NV21, c.failBackup);
        const std::vector<LogLine> lines = log.take();
        // At least one: the table names the lines but does not fix how often two frames log them.
        for (const char* line : c.lines) EXPECT_GE(NodeLogSwitch::count(lines, line), 1u) << line;
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageInit("), c.initCalls);
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageProcess("), c.processCalls);
        // A failed frame maps no regions, neither through the library nor by plain scaling.
        EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageMapping("), 0u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "force skipMapping"), 0u);
        stream.stop();
        // The next case must not inherit this case's failure.
        root->clearControls();
    }
}

// One library file per process: the library is opened never to be unloaded.
class CenterStageBinding : public CenterStageNode, public ::testing::WithParamInterface<const char*> {};

TEST_P(CenterStageBinding, AMissingLibraryOrSymbolCopiesTheInput) {
    // The empty parameter stands for a library file that is missing; any other names the one
    // symbol that the library lacks.
    const std::string symbol = GetParam();
    std::vector<std::string> lines = {"load center stage lib failed, result: -1"};
    if (symbol.empty()) {
        root->removeLibrary(kStageSo);
        // Only the beginning of the message, as the loader's own text follows it.
        lines.push_back("dlopen failed, ");
    } else {
        // Builds the name of the prepared variant: CenterStageInit loses its first eleven letters,
        // gets the prefix and is lowered to cs-noinit. A library variant has to exist under that
        // name for each symbol in the list below.
        std::string variant = "cs-no" + symbol.substr(std::string("CenterStage").size());
        for (char& ch : variant) ch = char(std::tolower(ch));
        root->useVariant(variant, kStageSo);
        // With the loader's own text.
        lines.push_back("load " + symbol + " failed, " + dizfs::devicePath("/odm/lib64/libRuviCentorStage.so") +
                        ": undefined symbol: " + symbol);
    }
    // Starts at 0, so the -1 has to come from the start. The node itself is still created, and its
    // frames are copied.
    int rc = 0;
    log.take();
    const size_t closes = NodeTestRoot::countCalls(kStageLib, "dlclose");
    ASSERT_NE(start("preview_center_stage", &rc), nullptr);
    EXPECT_EQ(rc, -1);
    // A library without a symbol is closed again at once.
    EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "dlclose") - closes, symbol.empty() ? 0u : 1u);
    runTwoCopiedFrames(this, DIZ_FMT_NV21, false);
    // Stopped before the log is read, so the counts cover the whole life of the node: start, two
    // frames and teardown.
    stream.stop();
    root->restore(kStageSo);
    const std::vector<LogLine> got = log.take();
    for (const std::string& line : lines) EXPECT_EQ(NodeLogSwitch::count(got, line), 1u) << line;
    // Once for each of the two frames, whereas the line about the table may appear only once in
    // all.
    EXPECT_EQ(NodeLogSwitch::count(got, "center statge process err -1, copy input to output"), 2u);
    EXPECT_EQ(NodeLogSwitch::count(got, "m_pCenterStageOps is NULL or load library failed!"), 1u);
}

// A symbol that the binding newly requires needs an entry here besides its library variant. The
// empty first value is the run without a library file.
INSTANTIATE_TEST_SUITE_P(Symbols, CenterStageBinding,
                         ::testing::Values("", "CenterStageInit", "CenterStageGetVersion", "CenterStageSetLogLevel",
                                           "CenterStageOrientChanged", "CenterStageProcess", "CenterStageMapping",
                                           "CenterStageDestroy", "CenterStageResize"));

// No memory for the library's table at a repeated init: the init fails before the library is
// opened again.
TEST_F(CenterStageNode, NoMemoryForTheLibraryTableFailsTheInit) {
    // Needs a replaceable operator new; under a runtime that brings its own, the fault cannot be
    // placed.
    if (!allocfault::available()) GTEST_SKIP() << "the runtime owns operator new here";
    DIZCenterStageNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1);
    log.take();
    // The fault is chosen by size: an allocation as large as the table throws. The frame is
    // therefore built beforehand and the fault removed right after the call, before the checks
    // allocate anything.
    allocfault::atSize(sizeof(android::CenterStageOps), [] { throw std::bad_alloc(); });
    const int rc = node->doInit(&f->data);
    allocfault::atSize(0, nullptr);
    // The exception must not leave doInit; it has to come out as a status and one error line.
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "DIZ_NEW m_pCenterStageOps failed!"), 1u);
}

TEST_F(CenterStageNode, InitWithoutAnInstanceLeavesTheOutputAlone) {
    // The library reports success but hands back no instance, which is not treated as a failed
    // init: the second frame does not try again.
    root->writeControl(kStageLib, R"({"null_handle": 1})");
    ASSERT_NE(start(), nullptr);
    for (int i = 1; i <= 2; ++i) {
        auto f = frame(i);
        EXPECT_EQ(run(*f).status, 0);
        // The output is left at 0. A copy of the input would give 10 + 20 = 30 here, and the crop
        // 21 + 34 = 55.
        EXPECT_EQ(px(f->data.outputImages[0].imageBuffer, 0, 10, 10), 0);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageInit("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageProcess("), 0u);
}

// The teardown forgets the instance: a later start initialises the library again, with no handle
// left from before.
TEST_F(CenterStageNode, ARestartInitialisesTheLibraryAgain) {
    ASSERT_NE(start(), nullptr);
    auto f = frame(1);
    EXPECT_EQ(run(*f).status, 0);
    EXPECT_EQ(stream.driver->stopStream(&f->data), 0);
    EXPECT_EQ(stream.driver->startStream(&f->data), 0);
    // Written after the restart, so it hits the init that the next frame performs. The failing
    // init must log a null handle; one left from the first run would show in that line.
    root->writeControl(kStageLib, R"({"fail_init": -3})");
    log.take();
    auto g = frame(2);
    EXPECT_EQ(run(*g).status, 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "center stage init fail, result -3, initHandle (nil)"), 1u);
    root->clearControls();
    // With the control gone the next frame tries again and succeeds, so following resumes with the
    // usual crop.
    auto h = frame(3);
    EXPECT_EQ(run(*h).status, 0);
    expectCrop(h->data.outputImages[0].imageBuffer, 64, 48, 16, 12, 32, 24, false);
    // One in the first run, one that failed after the restart and one that succeeded.
    EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageInit("), 3u);
    // Restarted on an NV12 input, the init record says so.
    EXPECT_EQ(stream.driver->stopStream(&h->data), 0);
    EXPECT_EQ(stream.driver->startStream(&h->data), 0);
    StageFrameSpec nv12;
    // Both formats change together, so the output is still written directly and only the input's
    // format in the init record differs.
    nv12.inFormat = nv12.outFormat = DIZ_FMT_YCBCR_420_888;
    auto k = frame(4, nv12);
    EXPECT_EQ(run(*k).status, 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "init in 64x48 out 64x48 base 1280 notNv12 0 words 1 8 camera 0"),
              1u);
}

// The node's name selects video mode. Such a frame arrives without an output image; the node asks
// the supplier for one, adds it to the frame, stamps it with the frame's identity and leaves faces
// and other regions alone.
TEST_F(CenterStageNode, VideoFramesTakeTheirBufferFromTheHost) {
    DIZCenterStageNode* node = start("preview_video_center_stage");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isVideoMode());
    StageFrameSpec s;
    s.output = false;
    auto f = frame(1, s);
    f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, {1000, 600, 1400, 1100});
    f->setParam("video_3hdr_10bit", "1");
    // Made by the frame and only lent to the script, so the frame has to outlive its use.
    void* surface = f->makeBuffer(DIZ_FMT_NV21, 64, 48);
    android::DizSurfaceBufScript::push(surface);
    // The record holds the supplier as a plain pointer, hence the cast of the function.
    f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
    log.take();
    EXPECT_EQ(run(*f).status, 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "getVideoBuf 1"), 1u);
    ASSERT_EQ(f->data.outputImages.size(), 1u);
    EXPECT_EQ(f->data.outputImages[0].imageBuffer, surface);
    EXPECT_EQ(f->data.outputTimeStamp, f->data.identity);
    const auto calls = android::DizSurfaceBufScript::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 1);
    EXPECT_EQ(calls[0].encoder, 1);
    expectCrop(surface, 64, 48, 16, 12, 32, 24, false);
    EXPECT_EQ(faces(*f), (std::vector<int32_t>{1000, 600, 1400, 1100})) << "no mapping for video";
    EXPECT_EQ(NodeTestRoot::countCalls(kStageLib, "CenterStageMapping("), 0u);
    EXPECT_EQ(node->mappingState().faceCount, 0);
    EXPECT_EQ(node->mappingState().bodyCount, 0);
    // Without the 10-bit parameter the host is asked for an 8-bit buffer.
    auto e = frame(3, s);
    android::DizSurfaceBufScript::push(e->makeBuffer(DIZ_FMT_NV21, 64, 48));
    e->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
    EXPECT_EQ(run(*e).status, 0);
    // The script keeps its calls across frames, so the second request is at index 1.
    ASSERT_EQ(android::DizSurfaceBufScript::calls().size(), 2u);
    EXPECT_EQ(android::DizSurfaceBufScript::calls()[1].encoder, 0);
    // No buffer and no supplier: the frame goes on untouched.
    auto g = frame(2, s);
    log.take();
    // Having no buffer is no error for a video frame: the status stays 0 and only the log tells.
    EXPECT_EQ(run(*g).status, 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "output buffer is null, isVideo 1, getVideoBuf 0"), 1u);
}

TEST_F(CenterStageNode, NullRecordAndMissingMetadata) {
    DIZCenterStageNode* node = start();
    ASSERT_NE(node, nullptr);
    log.take();
    // Called on the node directly, past the driver, since a null record cannot be run as a frame.
    EXPECT_EQ(node->doProcess(nullptr), -1);
    EXPECT_EQ(node->doInit(nullptr), -22);
    auto f = frame(1);
    f->data.inputImages[0].metadata = nullptr;
    // Unlike a library failure, missing metadata fails the frame, and nothing is copied: the
    // output pixel checked below is still 0, where a copy would give 30.
    EXPECT_EQ(run(*f).status, -1);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "pParams is NULL!"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "metadata is NULL!"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "input param is NULL!"), 1u);
    EXPECT_EQ(px(f->data.outputImages[0].imageBuffer, 0, 10, 10), 0);
    // The mapping steps need the frame's own block besides its first input's.
    auto g = frame(2);
    // Only the frame's own block is missing now; the first input still has its metadata. Each of
    // the two mapping steps has to check for itself and log the error once.
    g->data.metadata = nullptr;
    node->rememberMetadata(&g->data);
    EXPECT_EQ(node->prepareMappingInfo(&g->data, 64, 48), -1);
    EXPECT_EQ(node->updateMappingInfo(&g->data, 64, 48), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "metadata is NULL!"), 2u);
}

TEST_F(CenterStageNode, DumpsWhenSwitchedOn) {
    // Without it the dump properties would not be read. TearDown switches it off again.
    g_PropEnableFlag = true;
    const std::string folder = root->path() + "/data/vendor/camera_dump/";
    const auto ending = [](const std::string& file, const std::string& end) {
        return file.size() > end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0;
    };
    // Each switch writes only its own image.
    const struct {
        const char* input;
        const char* output;
        const char* file;  // nullptr: none
    } singles[] = {{nullptr, nullptr, nullptr}, {"1", "0", "centerstage-in.yuv"}, {"0", "1", "centerstage-out.yuv"}};
    // The cases use an unset switch as well as one set to 0; both mean no dump.
    for (const auto& c : singles) {
        SCOPED_TRACE(c.file != nullptr ? c.file : "no dump");
        dizandroid::clearProperties();
        if (c.input != nullptr) dizandroid::setProperty("vendor.diz.centerstage.dumpInputBuffer", c.input);
        if (c.output != nullptr) dizandroid::setProperty("vendor.diz.centerstage.dumpOutputBuffer", c.output);
        // The folder is emptied before each start, so the number of files found later belongs to
        // this case alone.
        for (const std::string& name : testutil::dirFiles(folder)) ::remove((folder + name).c_str());
        ASSERT_NE(start(), nullptr);
        auto f = frame(3);
        EXPECT_EQ(run(*f).status, 0);
        stream.stop();
        const std::vector<std::string> files = testutil::dirFiles(folder);
        ASSERT_EQ(files.size(), c.file != nullptr ? 1u : 0u);
        if (c.file != nullptr) EXPECT_TRUE(ending(files[0], c.file)) << files[0];
    }
    dizandroid::setProperty("vendor.diz.centerstage.dumpInputBuffer", "1");
    dizandroid::setProperty("vendor.diz.centerstage.dumpOutputBuffer", "1");
    for (const std::string& name : testutil::dirFiles(folder)) ::remove((folder + name).c_str());
    DIZCenterStageNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(3);
    EXPECT_EQ(run(*f).status, 0);
    DizHostBufferLayout in;
    ASSERT_TRUE(DizHostBuffers::layout(f->data.inputImages[0].imageBuffer, &in));
    // The file name carries the padded size and the frame's index, here 3, as given to frame().
    const std::string geometry =
        "_" + std::to_string(in.planes[0].rowStride) + "x" + std::to_string(in.planes[0].scanline) + "_idx_3_";
    const std::vector<std::string> files = testutil::dirFiles(folder);
    ASSERT_EQ(files.size(), 2u);
    for (const char* name : {"centerstage-in.yuv", "centerstage-out.yuv"}) {
        SCOPED_TRACE(name);
        const auto it = std::find_if(files.begin(), files.end(), [name, &ending](const std::string& file) {
            return file.rfind("IMG", 0) == 0 && ending(file, name);
        });
        ASSERT_NE(it, files.end());
        EXPECT_NE(it->find(geometry), std::string::npos) << *it;
        struct stat st {};
        ASSERT_EQ(::stat((folder + *it).c_str(), &st), 0);
        // A 4:2:0 image takes one and a half times its luma plane, padding included. The input's
        // layout serves for both files because the two buffers have the same format and size.
        EXPECT_EQ(size_t(st.st_size), size_t(3) * in.planes[0].rowStride * in.planes[0].scanline / 2);
    }
    // A dump asked for directly writes its file and answers 0.
    std::vector<uint8_t> bytes(size_t(3) * 40 * 20 / 2, 9);
    su_image_data image{bytes.data(), bytes.data() + 40 * 20, 1, 36, 18, 40, 20, 0};
    EXPECT_EQ(node->dumpImage(&image, 5, "direct"), 0);
    // The two dumps of the frame and the one just written. The same total after each call below
    // shows that nothing was added.
    EXPECT_EQ(testutil::dirFiles(folder).size(), 3u);
    // Without pixels, a stride or a scanline nothing is written, and the answer is still 0.
    const su_image_data unwritable[] = {{nullptr, bytes.data() + 40 * 20, 1, 36, 18, 40, 20, 0},
                                        {bytes.data(), bytes.data() + 40 * 20, 1, 36, 18, 0, 20, 0},
                                        {bytes.data(), bytes.data() + 40 * 20, 1, 36, 18, 40, 0, 0}};
    int index = 6;
    // Taken by value, since the table is const and dumpImage is given a pointer to an image it
    // could change. Each call gets its own index, so a file written by mistake would not hide
    // behind an existing name.
    for (su_image_data bad : unwritable) {
        SCOPED_TRACE(index);
        EXPECT_EQ(node->dumpImage(&bad, index++, "skipped"), 0);
        EXPECT_EQ(testutil::dirFiles(folder).size(), 3u);
    }
}

}  // namespace
