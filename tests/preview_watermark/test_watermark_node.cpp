// The video watermark node: the path and library format by buffer format, the bitmap drawn in
// place or into the output, the re-initialisation on an orientation change, the scheduling hint
// of 4K 60 fps dolby recording, the surface buffer copy, and the failures that leave frames
// undrawn but handed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AllocFault.h"
#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZQmv.h"
#include "DIZSurfaceBuffer.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "watermark/DIZWaterMarkNode.h"

namespace {

using android::DIZFrameFate;
using android::DIZWaterMarkNode;

constexpr const char* kWm = "libWaterMark";
constexpr const char* kWmSo = "libWaterMark.so";
constexpr uint8_t kBack = 40;  // frame luma

// A 4 x 2 bitmap: luma 200 + column, chroma after it.
struct Bitmap {
    uint8_t pixels[4 * 2 * 3 / 2] = {200, 201, 202, 203, 200, 201, 202, 203, 90, 91, 92, 93};
};

uint8_t flatFrame(int, int) { return kBack; }

// Messages of the node's tag at the level that are text, or begin with it (whole false).
size_t wmLines(const std::vector<LogLine>& lines, const std::string& level, const std::string& text, bool whole = true) {
    size_t n = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, level, "ALGO_WATERMARK"))
        n += whole ? m == text : m.compare(0, text.size(), text) == 0;
    return n;
}

class WaterMarkNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        android::DizSurfaceBufScript::reset();
        android::setPlatform(1);
        android::DIZQmv::getInstance()->clearJournal();
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kWm);
    }
    void TearDown() override {
        stream.stop();
        root->restore(kWmSo);
        android::setPlatform(1);
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        android::DizSurfaceBufScript::reset();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kWm), 0);
        EXPECT_EQ(android::DIZQmv::getInstance()->heldCount(), 0u);
    }
    std::unique_ptr<PreviewTestFrame> frame(int index, uint32_t format = DIZ_FMT_NV21, bool output = true,
                                            uint32_t w = 32, uint32_t h = 16, uint32_t scanline = 0,
                                            uint32_t batch = 0, uint32_t stride = 0) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(format, w, h, stride, scanline);
        spec.batch = batch;
        f->addInput(spec, 0, flatFrame);
        if (output) f->addOutput(format, w, h);
        f->data.identity = 7000 + index;
        f->data.inputImages[0].frameId = 900 + index;
        f->data.watermarkWord = 77;
        f->data.watermarkWidth = 4;
        f->data.watermarkHeight = 2;
        f->data.sloganBuffer = bitmap.pixels;
        f->setParam("video_watermark_enable", "1");
        f->setParam("watermark_border_x", "5");
        f->setParam("watermark_border_Y", "3");
        return f;
    }
    DIZWaterMarkNode* start(const char* name = "video_watermark_process_on_input", int cameraId = 0) {
        auto f = frame(0);
        f->data.cameraId = cameraId;
        return static_cast<DIZWaterMarkNode*>(stream.open(name, pipeline, &f->data));
    }
    // Luma of row y, columns x0..x0+n-1 (P010: the high bytes).
    static std::vector<int> luma(void* buffer, uint32_t y, int x0, int n, bool wide = false) {
        std::vector<int> v;
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
        for (int x = x0; x < x0 + n; ++x) v.push_back(wide ? row[2 * x + 1] : row[x]);
        return v;
    }
    // Chroma pairs (10, 20) over the first rowBytes of each of the 8 chroma rows.
    static void chromaPairs(void* buffer, int rowBytes) {
        for (uint32_t y = 0; y < 8; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
            for (int x = 0; x < rowBytes; x += 2) row[x] = 10, row[x + 1] = 20;
        }
    }
    // Journal lines of the stand-in holding text.
    static size_t journalCount(const std::string& text) {
        size_t n = 0;
        for (const std::string& line : NodeTestRoot::journal(kWm)) n += line.find(text) != std::string::npos;
        return n;
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    Bitmap bitmap;
    android::DIZAlgoPipeline pipeline;
    NodeStream<DIZWaterMarkNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST(WaterMarkFormats, PathAndLibraryFormatOfEachBufferFormat) {
    struct Case {
        uint32_t format;
        bool dolby;
        int platform;
        bool sun;
        bool supported;
        int libFormat;
        uint32_t path;
    } const cases[] = {
        {0x11, false, 1, false, true, 6, 0},       {0x11, false, 2, false, true, 5, 0},
        {0x11, false, 1, true, true, 5, 0},        {0x23, true, 2, true, true, 6, 0},
        {0x36, false, 2, false, true, 9, 0},       {0x36, true, 1, false, true, 9, 2},
        {0x36, true, 2, false, true, 10, 1},       {0x7FA30C0A, true, 1, false, true, 9, 2},
        {0x7FA30C0A, false, 1, false, true, 9, 0}, {0x250B, false, 1, false, true, 46, 1},
        {0x250C, false, 1, false, true, 45, 1},    {0x250F, false, 1, false, true, 44, 1},
        {0x32315659, false, 1, false, true, 2, 0}, {0x7FA30C09, false, 1, false, true, 42, 2},
        {0x7FA30C06, false, 1, false, true, 43, 2}, {0x20, false, 1, false, false, 0, 0},
        {0x7FA30C07, true, 2, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZWaterMarkNode::FormatChoice choice{-1, 99};
        ASSERT_EQ(DIZWaterMarkNode::chooseFormat(c.format, c.dolby, c.platform, c.sun, &choice), c.supported);
        if (!c.supported) continue;
        EXPECT_EQ(choice.libFormat, c.libFormat);
        EXPECT_EQ(choice.path, c.path);
    }
}

TEST(WaterMarkFormats, OrientationsOtherThanQuarterTurnsCountAsZero) {
    const int in[] = {0, 90, 180, 270, 45, 360, -90};
    const int out[] = {0, 90, 180, 270, 0, 0, 0};
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (size_t i = 0; i < sizeof(in) / sizeof(in[0]); ++i) {
        log.take();
        EXPECT_EQ(DIZWaterMarkNode::imageOrientationTranslate(in[i]), out[i]) << in[i];
        EXPECT_EQ(wmLines(log.take(), "INFO",
                          "src orientation " + std::to_string(in[i]) + ", dst orientation " + std::to_string(out[i])),
                  1u);
    }
}

TEST_F(WaterMarkNode, PositionAndEnableSwitch) {
    for (const char* name : {"video_watermark_process_on_input", "video_watermark_process_on_output"}) {
        SCOPED_TRACE(name);
        DIZWaterMarkNode* node = start(name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->isProcessOnInputMem(), std::string(name).find("input") != std::string::npos);
        auto f = frame(1);
        EXPECT_TRUE(node->getEnable(&f->data));
        f->setParam("video_watermark_enable", "0");
        EXPECT_FALSE(node->getEnable(&f->data));
        // The base's switch gates it too.
        f->setParam("video_watermark_enable", "1");
        node->setEnable(false);
        EXPECT_FALSE(node->getEnable(&f->data));
        stream.stop();
    }
}

// The node's process-queue length: the JSON key's value, else 8.
TEST_F(WaterMarkNode, ProcessQueueLengthFromItsJsonKey) {
    struct Case {
        std::vector<int32_t> length;  // empty: the key is absent
        int expected;
    } const cases[] = {{{}, 8}, {{3}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        DIZJsonParser::clearJsonValues();
        if (!c.length.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.waterwark.pq.length", c.length);
        DIZWaterMarkNode* node = start();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getProcessQueueMaxLength(), c.expected);
        stream.stop();
    }
}

// Init loads the library under the algorithm's name in its memory scope; a frame runs in the
// trace section named with its identity.
TEST_F(WaterMarkNode, InitScopeAndTheFramesTraceSection) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    log.take();
    ASSERT_NE(start(), nullptr);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "mem: watermarkNode "), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "algo: gVideoWaterMark loadlibrary:dlopen in /odm/lib64/libWaterMark.so sucessed"),
              1u);
    auto f = frame(4);
    {
        TraceCounters trace;
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(trace.sections().rfind("DIZ WaterMark doProcess_7004,", 0), 0u) << trace.sections();
    }
    // The first frame initialises the library with log status 1.
    EXPECT_EQ(journalCount("wmSetLogStatus(1)"), 1u);
    EXPECT_EQ(journalCount("wmSetLogStatus("), 1u);
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(WaterMarkNode, CpuPathDrawsInPlaceAtTheBordersAndExchanges) {
    struct Case {
        const char* mirrorSwitch;  // JSON first value; nullptr: default (1)
        const char* mirrored;      // "video_is_mirrored"
        float factor;              // 0: default luminance factor
        std::vector<int> row3;     // luma of row 3, columns 4..9
    } const cases[] = {
        {nullptr, "0", 0, {kBack, 200, 201, 202, 203, kBack}},
        {nullptr, "1", 0, {kBack, 203, 202, 201, 200, kBack}},
        {"0", "1", 0, {kBack, 200, 201, 202, 203, kBack}},
        {nullptr, "0", 0.5f, {kBack, 100, 101, 101, 102, kBack}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::clearJsonValues();
        if (c.mirrorSwitch != nullptr) DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark", {std::atoi(c.mirrorSwitch), 35});
        if (c.factor != 0) DIZJsonParser::setJsonFloats("com.tavro.diz.params.video.watermark.luminance.factor", {c.factor});
        log.take();
        DIZWaterMarkNode* node = start("video_watermark_process_on_input", 1);
        ASSERT_NE(node, nullptr);
        std::vector<LogLine> lines = log.take();
        EXPECT_EQ(wmLines(lines, "INFO", "pParams->cameraId 1"), 1u);
        EXPECT_EQ(wmLines(lines, "INFO", "watermark oftenEnable false"), 1u);
        EXPECT_EQ(wmLines(lines, "INFO",
                          "watermark dolby luminance Factor " + std::to_string(c.factor != 0 ? c.factor : 1.0f)),
                  1u);
        auto f = frame(1);
        f->setParam("video_is_mirrored", c.mirrored);
        void* in = f->data.inputImages[0].imageBuffer;
        void* out = f->data.outputImages[0].imageBuffer;
        const auto r = stream.driver->runFrame(&f->data);
        lines = log.take();
        // No "ro.board.platform"; an NV21 frame on the CPU path, library format 6 with two planes.
        EXPECT_EQ(wmLines(lines, "ERROR", "Failed to obtain platform info"), 1u);
        EXPECT_EQ(wmLines(lines, "INFO", "isOpenCL:0, isOpneGL:0, inputBuffer.format:17"), 1u);
        EXPECT_EQ(wmLines(lines, "INFO", "input image format: 6, plane count:2"), 1u);
        EXPECT_EQ(wmLines(lines, "INFO", "watermark process framerId:901, result:0"), 1u);
        EXPECT_EQ(wmLines(lines, "INFO", "watermark process time:", false), 1u);
        EXPECT_EQ(wmLines(lines, "INFO", "waterMark doProcess X"), 1u);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.deliveries, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Exchanged);
        EXPECT_EQ(f->data.outputImages[0].imageBuffer, in);
        EXPECT_EQ(f->data.inputImages[0].imageBuffer, out);
        EXPECT_EQ(luma(in, 3, 4, 6), c.row3);
        EXPECT_EQ(luma(in, 4, 5, 1)[0], c.row3[1]);
        EXPECT_EQ(luma(in, 2, 5, 1)[0], kBack);
        EXPECT_EQ(luma(in, 5, 5, 1)[0], kBack);
        EXPECT_EQ(luma(out, 3, 5, 1)[0], 0);
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
        const auto& init = node->initRecord();
        EXPECT_EQ(init.path, 0u);
        EXPECT_EQ(init.bitmapWord, 77u);
        EXPECT_EQ(init.word24, 3u);
        EXPECT_EQ(init.word28, 2u);
        EXPECT_EQ(init.word32, 0u);
        EXPECT_EQ(std::count(std::begin(init.reserved40), std::end(init.reserved40), 0), 64);
        const auto& cfg = node->config();
        EXPECT_EQ(cfg.width, 32u);
        EXPECT_EQ(cfg.height, 16u);
        EXPECT_EQ(cfg.isFront, 1);
        EXPECT_EQ(cfg.borderX, 5);
        EXPECT_EQ(cfg.borderY, 3);
        EXPECT_EQ(journalCount("init path 0 format 6 bitmap 4x2 word 77 dolby 0"), 1u);
        // The input's descriptor goes with its luma plane, its buffer handle in the last bytes.
        EXPECT_EQ(journalCount(" fd yes "), 1u);
        char handles[64];
        std::snprintf(handles, sizeof(handles), "process handles in %p out -", in);
        EXPECT_EQ(journalCount(handles), 1u) << handles;
        stream.stop();
        standin_journal_clear(kWm);
    }
}

TEST_F(WaterMarkNode, DolbyP010GoesThroughTheOutputOnOpenCl) {
    struct Case {
        bool dolby;
        const char* line;
    } const cases[] = {{true, "init path 2 format 9 bitmap 4x2 word 77 dolby 1"},
                       {false, "init path 0 format 9 bitmap 4x2 word 77 dolby 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dolby);
        ASSERT_NE(start(), nullptr);
        auto f = frame(1, DIZ_FMT_P010);
        if (c.dolby) f->setParam("dolby_enable", "1");
        void* in = f->data.inputImages[0].imageBuffer;
        void* out = f->data.outputImages[0].imageBuffer;
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(journalCount(c.line), 1u);
        // The output's descriptor goes with its luma plane; each image carries its buffer's handle.
        EXPECT_EQ(journalCount(" out fd yes"), c.dolby ? 1u : 0u);
        char handles[64];
        if (c.dolby)
            std::snprintf(handles, sizeof(handles), "process handles in %p out %p", in, out);
        else
            std::snprintf(handles, sizeof(handles), "process handles in %p out -", in);
        EXPECT_EQ(journalCount(handles), 1u) << handles;
        if (c.dolby) {
            EXPECT_EQ(r.fate, DIZFrameFate::Forwarded);
            EXPECT_EQ(f->data.outputImages[0].imageBuffer, out);
            EXPECT_EQ(luma(out, 3, 4, 3, true), (std::vector<int>{kBack, 200, 201}));
            EXPECT_EQ(luma(in, 3, 4, 3, true), (std::vector<int>{kBack, kBack, kBack}));
            EXPECT_EQ(DizHostBuffers::lockCount(out), 0);
            // Both buffers locked for frequent software reads and writes.
            EXPECT_EQ(DizHostBuffers::lastLockUsage(out), 0x33u);
            EXPECT_EQ(DizHostBuffers::lastLockUsage(in), 0x33u);
        } else {
            EXPECT_EQ(r.fate, DIZFrameFate::Exchanged);
            EXPECT_EQ(luma(in, 3, 4, 3, true), (std::vector<int>{kBack, 200, 201}));
        }
        stream.stop();
        standin_journal_clear(kWm);
    }
    // An output that cannot be locked (the frame's second lock) fails the frame undrawn.
    ASSERT_NE(start(), nullptr);
    auto f = frame(1, DIZ_FMT_P010);
    f->setParam("dolby_enable", "1");
    void* in = f->data.inputImages[0].imageBuffer;
    void* out = f->data.outputImages[0].imageBuffer;
    log.take();
    DizHostBuffers::failNthLock(2);
    const auto r = stream.driver->runFrame(&f->data);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "process water mark failed!"), 1u);
    EXPECT_EQ(luma(in, 3, 4, 3, true), (std::vector<int>{kBack, kBack, kBack}));
    EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
    EXPECT_EQ(DizHostBuffers::lockCount(out), 0);
}

TEST_F(WaterMarkNode, OrientationChangeReinitialisesOnce) {
    ASSERT_NE(start(), nullptr);
    // A steady orientation first: only a change releases the library.
    const char* orientations[] = {"0", "0", "90", "90", "45", "0"};
    // The frame's orientation against the one the library was initialised at.
    const char* const compared[] = {"curOrientation:0 m_orientation:0", "curOrientation:0 m_orientation:0",
                                    "curOrientation:90 m_orientation:0", "curOrientation:90 m_orientation:90",
                                    "curOrientation:0 m_orientation:90", "curOrientation:0 m_orientation:0"};
    int i = 0;
    size_t released = 0;
    for (const char* o : orientations) {
        auto f = frame(++i);
        f->setParam("video_orientation", o);
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(wmLines(lines, "INFO", compared[i - 1]), 1u) << i;
        released += NodeLogSwitch::count(lines, "m_initHandle released due to changed orientation");
    }
    EXPECT_EQ(released, 2u);
    EXPECT_EQ(NodeTestRoot::countCalls(kWm, "wmInitHandle("), 3u);
    EXPECT_EQ(NodeTestRoot::countCalls(kWm, "wmReleaseHandle("), 2u);
    EXPECT_EQ(NodeTestRoot::countCalls(kWm, "wmProcessImage("), 6u);
    EXPECT_EQ(journalCount("process orientation 90 "), 2u);
    // Each initialisation starts at the orientation of its frame.
    std::vector<std::string> inits;
    for (const std::string& line : NodeTestRoot::journal(kWm))
        if (line.rfind("init path ", 0) == 0) inits.push_back(line.substr(line.rfind(" orientation ") + 1));
    EXPECT_EQ(inits, (std::vector<std::string>{"orientation 0", "orientation 90", "orientation 0"}));
}

// What doInit reads: the front camera, the mirror switch and format (only from two values), the
// often switch and the queue length; the mirror and 10-bit switches count only at 1.
TEST_F(WaterMarkNode, SettingsReadAtInitAndFromTheFrame) {
    struct Case {
        int cameraId;
        std::vector<int32_t> params, often, queue;  // JSON values; empty: absent
        const char* mirroredParam;
        const char* tenBit;
        uint8_t isFront, mirrored;
        const char* oftenLine;
        int encoder, queueLength;
    } const cases[] = {
        {1, {}, {}, {}, "1", "1", 1, 1, "watermark oftenEnable false", 1, 8},
        {2, {0}, {2}, {5}, "1", "2", 0, 1, "watermark oftenEnable true", 0, 5},
        {0, {1, 35}, {0}, {}, "2", "0", 0, 0, "watermark oftenEnable false", 0, 8},
        {0, {0, 35}, {}, {}, "1", "1", 0, 0, "watermark oftenEnable false", 1, 8},
        {1, {}, {}, {}, "1", nullptr, 1, 1, "watermark oftenEnable false", 0, 8},  // no 10-bit parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::clearJsonValues();
        if (!c.params.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark", c.params);
        if (!c.often.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark.often", c.often);
        if (!c.queue.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.waterwark.pq.length", c.queue);
        android::DizSurfaceBufScript::reset();
        log.take();
        DIZWaterMarkNode* node = start("video_watermark_process_on_input", c.cameraId);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(wmLines(log.take(), "INFO", c.oftenLine), 1u);
        EXPECT_EQ(node->getProcessQueueMaxLength(), c.queueLength);
        auto f = frame(1);
        f->setParam("video_is_mirrored", c.mirroredParam);
        if (c.tenBit != nullptr) f->setParam("video_3hdr_10bit", c.tenBit);
        f->data.pParamsHolder->removeValue("watermark_border_x");
        f->data.pParamsHolder->removeValue("watermark_border_Y");
        f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        EXPECT_EQ(node->config().isFront, c.isFront);
        EXPECT_EQ(node->config().mirrored, c.mirrored);
        // No border or orientation parameters: borders 0, and orientation 0 for the frame's check
        // and for the library's record.
        EXPECT_EQ(node->config().borderX, 0);
        EXPECT_EQ(node->config().borderY, 0);
        EXPECT_EQ(wmLines(log.take(), "INFO", "src orientation 0, dst orientation 0"), 2u);
        // The 4 x 2 bitmap's image record: two planes, no total size.
        const auto* wm = static_cast<const Image*>(node->initRecord().watermark);
        ASSERT_NE(wm, nullptr);
        EXPECT_EQ(wm->imageSize, 4 * 2 * 3 / 2);
        EXPECT_EQ(wm->numPlane, 2);
        EXPECT_EQ(wm->imageBufferSize, 0);
        EXPECT_EQ(int(wm->format), 6);  // the NV21 input's library format
        EXPECT_EQ(wm->imageWidth, 4);
        EXPECT_EQ(wm->imageHeight, 2);
        const auto geometry = [](const Image::Plane& p) {
            return std::vector<int>{p.width, p.height, p.stride, p.scanline, p.plane_size, p.fd};
        };
        EXPECT_EQ(geometry(wm->planes[0]), (std::vector<int>{4, 2, 4, 2, 8, 0}));
        EXPECT_EQ(wm->planes[0].data, bitmap.pixels);
        EXPECT_EQ(geometry(wm->planes[1]), (std::vector<int>{4, 1, 4, 1, 4, 0}));
        EXPECT_EQ(wm->planes[1].data, bitmap.pixels + 8);
        const auto calls = android::DizSurfaceBufScript::calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].encoder, c.encoder);
        auto again = frame(2);
        EXPECT_EQ(node->doInit(&again->data), 0);
        EXPECT_EQ(stream.stop(), 0);
    }
    // The same node initialised again without the mirror switch: the earlier mirror flag goes.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark", {1, 35});
    DIZWaterMarkNode* node = start();
    ASSERT_NE(node, nullptr);
    auto mirrored = frame(1);
    mirrored->setParam("video_is_mirrored", "1");
    EXPECT_EQ(stream.driver->runFrame(&mirrored->data).status, 0);
    EXPECT_EQ(node->config().mirrored, 1);
    EXPECT_EQ(node->doUninit(&mirrored->data), 0);
    DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark", {0, 35});
    ASSERT_EQ(node->doInit(&mirrored->data), 0);
    auto next = frame(2);
    next->setParam("video_is_mirrored", "1");
    EXPECT_EQ(stream.driver->runFrame(&next->data).status, 0);
    EXPECT_EQ(node->config().mirrored, 0);
    EXPECT_EQ(stream.stop(), 0);
}

// The luminance factor goes to the library with every frame: a later doInit's factor counts from
// the next frame on, without a new initialisation.
TEST_F(WaterMarkNode, TheFactorOfALaterInitCountsFromTheNextFrame) {
    DIZWaterMarkNode* node = start();
    ASSERT_NE(node, nullptr);
    auto first = frame(1);
    void* in = first->data.inputImages[0].imageBuffer;
    EXPECT_EQ(stream.driver->runFrame(&first->data).status, 0);
    EXPECT_EQ(luma(in, 3, 5, 2), (std::vector<int>{200, 201}));
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.video.watermark.luminance.factor", {0.5f});
    EXPECT_EQ(node->doInit(&first->data), 0);
    auto second = frame(2);
    in = second->data.inputImages[0].imageBuffer;
    EXPECT_EQ(stream.driver->runFrame(&second->data).status, 0);
    EXPECT_EQ(luma(in, 3, 5, 2), (std::vector<int>{100, 101}));
    EXPECT_EQ(NodeTestRoot::countCalls(kWm, "wmInitHandle("), 1u);
}

// The image record from locked planes: three half-size chroma planes for library format 2, else
// one interleaved chroma plane; the sizes of the planes add up.
TEST_F(WaterMarkNode, ImageRecordOfLockedPlanes) {
    DIZWaterMarkNode* node = start();
    ASSERT_NE(node, nullptr);
    uint8_t bytes[64 * 48 * 2] = {};
    DizBufferPlanes planes;
    planes.width = 40;
    planes.height = 24;
    for (int i = 0; i < 3; ++i) {
        planes.planes[i].data = bytes + i * 1024;
        planes.planes[i].rowStride = i == 0 ? 64 : 32;
        planes.planes[i].scanline = i == 0 ? 32 : 16;
    }
    struct Case {
        int format;
        int numPlane, w1, h1, size2, total;
    } const cases[] = {{2, 3, 20, 12, 512, 2048 + 512 + 512}, {6, 2, 40, 12, 0, 2048 + 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Image image;
        node->prepareWaterMarkImage(&image, ImageFormatType(c.format), &planes);
        EXPECT_EQ(image.imageWidth, 40);
        EXPECT_EQ(image.imageHeight, 24);
        EXPECT_EQ(image.imageSize, 40 * 24 * 3 / 2);
        EXPECT_EQ(image.numPlane, c.numPlane);
        EXPECT_EQ(image.planes[1].width, c.w1);
        EXPECT_EQ(image.planes[1].height, c.h1);
        EXPECT_EQ(image.planes[2].plane_size, c.size2);
        EXPECT_EQ(image.imageBufferSize, c.total);
    }
}

// doUninit runs the base's, answers 0 and leaves no library behind: the adapter object itself
// and the input image record are given back too, while the node still exists.
TEST_F(WaterMarkNode, UninitReleasesTheLibrary) {
    DIZWaterMarkNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1, DIZ_FMT_NV21, true, 48, 20);
    EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
    EXPECT_TRUE(node->libraryInitialised());
    const void* adapter = nullptr;
    for (const auto& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
        if (a.file == "DIZWaterMarkNode.cpp" && a.size == sizeof(android::DIZAlgoBase_V2)) adapter = a.ptr;
    ASSERT_NE(adapter, nullptr);
    auto nodeNative = [] {
        size_t n = 0;
        for (const auto& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native)) n += a.file == "DIZWaterMarkNode.cpp";
        return n;
    };
    EXPECT_EQ(nodeNative(), 1u) << "the input image record";
    const int base = android::DIZAlgoNode::baseUninits();
    android::AlgoPreviewProcessData empty;
    allocfault::recordFrees(true);
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    allocfault::recordFrees(false);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), base + 1);
    EXPECT_FALSE(node->libraryInitialised());
    EXPECT_EQ(nodeNative(), 0u) << DIZMemTrace::report();
    if (allocfault::available()) EXPECT_TRUE(allocfault::freed(adapter));
}

// A node destroyed without its uninit, while the library is initialised and the 4K 60 fps hint
// is held, gives back everything: the library handle and the library, the adapter, the input
// image record and the hint.
TEST_F(WaterMarkNode, ADestroyedNodeGivesBackTheLibraryItsRecordsAndTheHint) {
    android::setPlatform(2);
    android::DIZQmv::getInstance()->setNextHandle(40);
    DIZWaterMarkNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1, DIZ_FMT_P010, true, 3840, 2160);
    f->setParam("dolby_enable", "1");
    f->setParam("video_fps", "video_60fps");
    EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
    ASSERT_TRUE(node->libraryInitialised());
    ASSERT_EQ(node->qmvHandle(), 40);
    f.reset();
    stream.abandon();
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    EXPECT_EQ(NodeTestRoot::countCalls(kWm, "wmReleaseHandle("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kWm, "dlclose"), 1u);
    EXPECT_EQ(standin_handle_count(kWm), 0);
    EXPECT_EQ(android::DIZQmv::getInstance()->journal(),
              (std::vector<std::string>{"acquire 302 8000 -> 40", "release 40"}));
}

// Each stream opens the library once, and its uninit closes it again.
TEST_F(WaterMarkNode, EachUninitClosesTheLibraryItOpened) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(start(), nullptr);
        auto f = frame(1);
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        EXPECT_EQ(NodeTestRoot::countCalls(kWm, "dlclose"), size_t(round));
        android::AlgoPreviewProcessData empty;
        EXPECT_EQ(stream.driver->stopStream(&empty), 0);
        EXPECT_EQ(NodeTestRoot::countCalls(kWm, "dlclose"), size_t(round) + 1);
        stream.stop();
    }
}

// The hint is for dolby 3840 x 2160 at 60 fps on platform 2 only: one condition off, no hint.
TEST_F(WaterMarkNode, NoHintWhenOneConditionFails) {
    struct Case {
        int platform;
        uint32_t w, h;
        const char* dolby;
        const char* fps;
    } const cases[] = {{2, 3856, 2160, "1", "video_60fps"},
                       {2, 3840, 2176, "1", "video_60fps"},
                       {2, 3840, 2160, "0", "video_60fps"},
                       {2, 3840, 2160, "1", "video_30fps"},
                       {1, 3840, 2160, "1", "video_60fps"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        android::setPlatform(c.platform);
        DIZWaterMarkNode* node = start();
        ASSERT_NE(node, nullptr);
        auto f = frame(1, DIZ_FMT_P010, true, c.w, c.h);
        f->setParam("dolby_enable", c.dolby);
        f->setParam("video_fps", c.fps);
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        EXPECT_TRUE(node->libraryInitialised());
        EXPECT_EQ(node->qmvHandle(), -1);
        stream.stop();
    }
    EXPECT_TRUE(android::DIZQmv::getInstance()->journal().empty());
}

TEST_F(WaterMarkNode, FourKSixtyDolbyHoldsOneHintPerInitialisation) {
    android::setPlatform(2);
    android::DIZQmv::getInstance()->setNextHandle(40);
    DIZWaterMarkNode* node = start();
    ASSERT_NE(node, nullptr);
    int i = 0;
    for (const char* o : {"0", "0", "90"}) {
        auto f = frame(++i, DIZ_FMT_P010, true, 3840, 2160);
        f->setParam("dolby_enable", "1");
        f->setParam("video_fps", "video_60fps");
        f->setParam("video_orientation", o);
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
    }
    EXPECT_EQ(journalCount("init path 1 format 10 "), 2u);
    EXPECT_EQ(android::DIZQmv::getInstance()->journal(),
              (std::vector<std::string>{"acquire 302 8000 -> 40", "release 40", "acquire 302 8000 -> 41"}));
    EXPECT_EQ(node->qmvHandle(), 41);
    EXPECT_EQ(node->doCancel(nullptr), 0);
    EXPECT_EQ(node->doCancel(nullptr), 0);
    EXPECT_EQ(node->qmvHandle(), -1);
    EXPECT_EQ(android::DIZQmv::getInstance()->journal().size(), 4u);
    EXPECT_EQ(android::DIZQmv::getInstance()->heldCount(), 0u);
}

TEST_F(WaterMarkNode, SurfaceBufferReceivesTheDrawnFrame) {
    struct Case {
        uint32_t stride;          // of the surface; 0: the input's
        bool swapChroma;          // watermark format 0x11
        bool supplied;
        uint32_t scanline = 0;    // of the input and the surface; 0: the host's
        uint32_t surfaceFormat = DIZ_FMT_NV21;  // Y8: a surface without a chroma plane takes the luma only
    } const cases[] = {{0, false, true},        {48, false, true},        {48, true, true}, {0, false, false},
                       {48, false, true, 24}, {0, false, true, 0, DIZ_FMT_Y8}, {48, true, true, 0, DIZ_FMT_Y8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::clearJsonValues();
        if (c.swapChroma) DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark", {1, 0x11});
        DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark.often", {1});
        android::DizSurfaceBufScript::reset();
        ASSERT_NE(start(), nullptr);
        auto f = frame(1, DIZ_FMT_NV21, false, 32, 16, c.scanline);
        chromaPairs(f->data.inputImages[0].imageBuffer, 32);
        if (c.scanline != 0) {
            // The input's padding rows below its chroma carry a mark that must not travel.
            for (uint32_t y = 8; y < 12; ++y) std::memset(DizHostBuffers::planeRow(f->data.inputImages[0].imageBuffer, 1, y), 99, 32);
        }
        void* surface = f->makeBuffer(c.surfaceFormat, 32, 16, c.stride, c.scanline);
        if (c.supplied) android::DizSurfaceBufScript::push(surface);
        f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
        f->setParam("video_3hdr_10bit", "1");
        log.take();
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.status, 0);
        const auto calls = android::DizSurfaceBufScript::calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, 1);
        EXPECT_EQ(calls[0].encoder, 1);
        EXPECT_EQ(f->data.outputTimeStamp, c.supplied ? 7001 : 0);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "[video DIZWaterMarkNode] get buffer fail"), c.supplied ? 0u : 1u);
        if (!c.supplied) {
            EXPECT_TRUE(f->data.outputImages.empty() || f->data.outputImages[0].imageBuffer == nullptr);
            stream.stop();
            continue;
        }
        EXPECT_EQ(r.fate, DIZFrameFate::Forwarded);
        EXPECT_EQ(f->data.outputImages[0].imageBuffer, surface);
        EXPECT_EQ(luma(surface, 3, 4, 6), (std::vector<int>{kBack, 200, 201, 202, 203, kBack}));
        EXPECT_EQ(luma(surface, 15, 31, 1)[0], kBack);
        EXPECT_EQ(luma(surface, 0, 0, 1)[0], kBack) << "the first row too";
        EXPECT_EQ(DizHostBuffers::lockCount(surface), 0);
        if (c.surfaceFormat == DIZ_FMT_Y8) {
            if (c.stride == 48) EXPECT_EQ(DizHostBuffers::planeRow(surface, 0, 3)[40], 0);
            stream.stop();
            continue;
        }
        EXPECT_EQ(DizHostBuffers::planeRow(surface, 1, 0)[0], c.swapChroma ? 20 : 10);
        const uint8_t* chroma = DizHostBuffers::planeRow(surface, 1, 7);
        EXPECT_EQ(chroma[0], c.swapChroma ? 20 : 10);
        EXPECT_EQ(chroma[31], c.swapChroma ? 10 : 20);
        if (c.stride == 48) {
            // The padding of the wider rows is left as it was.
            EXPECT_EQ(DizHostBuffers::planeRow(surface, 0, 3)[40], 0);
            EXPECT_EQ(chroma[40], 0);
        }
        if (c.scanline != 0) {
            // Taller planes: the rows below the picture and its height / 2 chroma rows stay as they were.
            EXPECT_EQ(DizHostBuffers::planeRow(surface, 0, 16)[0], 0);
            EXPECT_EQ(DizHostBuffers::planeRow(surface, 1, 8)[0], 0);
        }
        stream.stop();
    }
}

// The copy into a surface writes only the surface's own planes: a shorter surface (12 rows, a gap
// after its luma) takes its 12 luma and 6 chroma rows row by row; a narrower stride than the
// input's takes rows of its own stride; one of the input's geometry takes one luma block and one
// chroma block of stride x scanline / 2 bytes. The surface packs a second frame after the first,
// which must stay as it was.
TEST_F(WaterMarkNode, TheSurfaceCopyStaysInsideTheSurfacesPlanes) {
    struct Case {
        uint32_t height, stride, gap;
        bool swapChroma;       // watermark format 0x11
        uint32_t inStride = 0;  // 0: the input's width
    } const cases[] = {{12, 48, 4 * 48, false}, {12, 48, 4 * 48, true}, {16, 32, 0, false}, {16, 32, 64, false, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::clearJsonValues();
        if (c.swapChroma) DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark", {1, 0x11});
        android::DizSurfaceBufScript::reset();
        ASSERT_NE(start(), nullptr);
        // The input packs a second frame too, marked: nothing of it travels.
        auto f = frame(1, DIZ_FMT_NV21, false, 32, 16, 0, 2, c.inStride);
        void* in = f->data.inputImages[0].imageBuffer;
        chromaPairs(in, 32);
        for (uint32_t y = 0; y < 16 && c.inStride > 32; ++y)
            std::memset(DizHostBuffers::planeRow(in, 0, y) + 32, 99, c.inStride - 32);  // luma row padding
        DizHostBufferLayout inLayout;
        ASSERT_TRUE(DizHostBuffers::layout(in, &inLayout));
        const std::vector<uint8_t> mark(inLayout.frameBytes, 77);
        ASSERT_TRUE(DizHostBuffers::write(in, inLayout.frameBytes, mark.data(), mark.size()));
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 32, c.height, c.stride, c.height);
        spec.planeGap = c.gap;
        spec.batch = 2;
        void* surface = f->makeBuffer(spec);
        DizHostBufferLayout layout;
        ASSERT_TRUE(DizHostBuffers::layout(surface, &layout));
        android::DizSurfaceBufScript::push(surface);
        f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        ASSERT_EQ(f->data.outputImages[0].imageBuffer, surface);
        EXPECT_EQ(luma(surface, 3, 4, 6), (std::vector<int>{kBack, 200, 201, 202, 203, kBack}));
        EXPECT_EQ(luma(surface, c.height - 1, 31, 1)[0], kBack);
        for (uint32_t y = 0; y < c.height / 2; ++y) {
            const uint8_t* chroma = DizHostBuffers::planeRow(surface, 1, y);
            EXPECT_EQ(chroma[0], c.swapChroma ? 20 : 10) << y;
            EXPECT_EQ(chroma[31], c.swapChroma ? 10 : 20) << y;
        }
        // The gap after the luma and the whole second frame keep their zeros.
        std::vector<uint8_t> bytes(layout.allocSize);
        ASSERT_TRUE(DizHostBuffers::read(surface, 0, bytes.data(), bytes.size()));
        const size_t lumaEnd = size_t(c.stride) * c.height;
        EXPECT_EQ(std::count(bytes.begin() + lumaEnd, bytes.begin() + layout.planes[1].offset, 0), long(c.gap));
        EXPECT_EQ(std::count(bytes.begin() + layout.frameBytes, bytes.end(), 0), long(layout.frameBytes));
        EXPECT_EQ(DizHostBuffers::lockCount(surface), 0);
        stream.stop();
    }
}

// A YV12 surface takes the NV21 chroma split, row by row: the first byte of each pair into its
// second plane, the second byte into its third. The host's NV21 view reported as YV12 has the
// third plane one byte into the second, so each row then reads 16 first bytes and one second.
TEST_F(WaterMarkNode, Yv12SurfaceGetsTheChromaSplit) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark.often", {1});
    ASSERT_NE(start(), nullptr);
    auto f = frame(1, DIZ_FMT_NV21, false);
    chromaPairs(f->data.inputImages[0].imageBuffer, 32);
    void* surface = f->makeBuffer(DIZ_FMT_NV21, 32, 16);
    android::DizSurfaceBufScript::push(surface);
    f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
    f->setParam("video_3hdr_10bit", "1");
    DizHostBuffers::misreportFormatOnNthLock(2, 0x32315659);  // the surface's lock
    const auto r = stream.driver->runFrame(&f->data);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(f->data.outputImages[0].imageBuffer, surface);
    for (uint32_t y : {0u, 7u}) {
        const uint8_t* chroma = DizHostBuffers::planeRow(surface, 1, y);
        EXPECT_EQ(std::vector<int>(chroma, chroma + 18), (std::vector<int>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
                                                                          10, 10, 10, 10, 10, 20, 0}))
            << y;
    }
}

// The swapped-chroma watermark format leaves a P010 frame's chroma as it is in the surface.
TEST_F(WaterMarkNode, P010ChromaIsCopiedUnswapped) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.video.watermark", {1, 0x11});
    ASSERT_NE(start(), nullptr);
    auto f = frame(1, DIZ_FMT_P010, false);
    chromaPairs(f->data.inputImages[0].imageBuffer, 64);
    void* surface = f->makeBuffer(DIZ_FMT_P010, 32, 16);
    android::DizSurfaceBufScript::push(surface);
    f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(f->data.outputImages[0].imageBuffer, surface);
    const uint8_t* chroma = DizHostBuffers::planeRow(surface, 1, 7);
    EXPECT_EQ(chroma[0], 10);
    EXPECT_EQ(chroma[1], 20);
}

TEST_F(WaterMarkNode, FailuresLeaveTheFrameUndrawnButHandedOver) {
    struct Case {
        const char* name;
        const char* control;
        int status;
        const char* line;
        bool noImageRecord = false;  // the input image record cannot be allocated
    } const cases[] = {
        {"init fails", "{\"fail_init\": -4}", 0, nullptr},
        {"process fails", "{\"fail_process\": -5}", -1, "process water mark failed!"},
        {"no image record", "{}", -1, "input process water mark image failed!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->clearControls();
        root->writeControl(kWm, c.control);
        log.take();
        ASSERT_NE(start(), nullptr);
        auto f = frame(1);
        void* in = f->data.inputImages[0].imageBuffer;
        if (c.noImageRecord) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
        const auto r = stream.driver->runFrame(&f->data);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.fate, DIZFrameFate::Exchanged);
        if (c.status == 0) EXPECT_EQ(luma(in, 3, 5, 1)[0], kBack);
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
        const auto lines = log.take();
        if (c.line != nullptr) EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
        if (c.noImageRecord) EXPECT_EQ(NodeLogSwitch::count(lines, "input image allocation failed!"), 1u);
        stream.stop();
    }
}

TEST_F(WaterMarkNode, UnsupportedFormatAndNullRecords) {
    DIZWaterMarkNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1, DIZ_FMT_Y8);
    void* in = f->data.inputImages[0].imageBuffer;
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).status, -22);
    EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "format(" + std::to_string(DIZ_FMT_Y8) + ") is not supported!"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kWm, "wmInitHandle("), 0u);
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_EQ(node->doCancel(nullptr), 0);
    EXPECT_EQ(node->doUninit(nullptr), 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "input param is NULL"), 4u);
    EXPECT_FALSE(node->libraryInitialised());
    EXPECT_EQ(standin_handle_count(kWm), 0);
}

// A frame that brings its own window buffer is not given a surface: it is exchanged.
TEST_F(WaterMarkNode, AFrameWithAWindowBufferAsksForNoSurface) {
    ASSERT_NE(start(), nullptr);
    auto f = frame(1);
    int window = 0;
    f->data.windowBuff = &window;
    f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(android::DizSurfaceBufScript::calls().empty());
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "[video DIZWaterMarkNode] get buffer"), 0u);
    EXPECT_EQ(r.fate, DIZFrameFate::Exchanged);
}

}  // namespace
