// The pass-through node: enabled only by its debug property, copies within both buffers,
// shifts chroma within both buffers, draws the published face points, survives failed locks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "PreviewTestFrame.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::DIZFrameFate;

uint8_t pattern(int x, int y) { return uint8_t((x * 7 + y * 13) & 0xFF); }

class DummyNode : public ::testing::Test {
protected:
    void SetUp() override {
        before = DIZMemTrace::outstanding().count;
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.diz.algo.dummy.copytype", "1");
    }
    void TearDown() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // Makes the node, runs doInit and one frame; returns the frame's record.
    android::DIZNodeFrameRecord runOne(PreviewTestFrame& f) {
        android::DIZAlgoNode* node = createNode("preview_default", &pipeline, &f.data);
        EXPECT_NE(node, nullptr);
        if (node == nullptr) return {};
        android::DIZNodeDriver driver(node, &pipeline);
        driver.startStream(&f.data);
        const android::DIZNodeFrameRecord r = driver.runFrame(&f.data);
        driver.stopStream(&f.data);
        android::releaseAlgoNode(node);
        return r;
    }
    static std::vector<uint8_t> row(void* buffer, int plane, uint32_t y, size_t bytes) {
        const uint8_t* p = DizHostBuffers::planeRow(buffer, plane, y);
        return std::vector<uint8_t>(p, p + bytes);
    }

    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeLogSwitch logSwitch;
};

TEST_F(DummyNode, EnabledOnlyByItsPropertyWhileDebugPropertiesAreRead) {
    struct Case {
        bool propSwitch;
        const char* copyType;  // nullptr: absent
        bool enabled;
    } const cases[] = {
        {false, "1", false}, {true, "0", false}, {true, "abc", false}, {true, nullptr, false},
        {true, "2", true},   {true, " 1", true}, {true, "", false},    {true, "-3", true},
    };
    for (const Case& c : cases) {
        dizandroid::clearProperties();
        g_PropEnableFlag = c.propSwitch;
        if (c.copyType != nullptr) dizandroid::setProperty("vendor.diz.algo.dummy.copytype", c.copyType);
        PreviewTestFrame f;
        f.addInput(DIZ_FMT_NV21, 16, 8, 0, pattern);
        f.addOutput(DIZ_FMT_NV21, 16, 8);
        const auto r = runOne(f);
        EXPECT_EQ(r.enabled, c.enabled) << (c.copyType ? c.copyType : "(absent)") << " switch " << c.propSwitch;
        EXPECT_EQ(r.fate, c.enabled ? DIZFrameFate::Forwarded : DIZFrameFate::Skipped);
    }
}

// Before doInit the node's switch reads 0, and the base's own switch gates it as well.
TEST_F(DummyNode, OffBeforeInitAndWhileTheBaseSwitchIsOff) {
    PreviewTestFrame f;
    f.addInput(DIZ_FMT_NV21, 16, 8, 0, pattern);
    f.addOutput(DIZ_FMT_NV21, 16, 8);
    android::DIZAlgoNode* node = createNode("preview_default", &pipeline, &f.data);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->getEnable(&f.data));
    android::DIZNodeDriver driver(node, &pipeline);
    driver.startStream(&f.data);
    EXPECT_TRUE(node->getEnable(&f.data));
    node->setEnable(false);
    EXPECT_FALSE(node->getEnable(&f.data));
    driver.stopStream(&f.data);
    android::releaseAlgoNode(node);
}

// The node's lines over one stream: its switches at init, each frame, a cancel and the end.
TEST_F(DummyNode, TheLinesOfAStream) {
    dizandroid::setProperty("vendor.diz.algo.dummy.copytype", "3");
    PreviewTestFrame f;
    f.addInput(DIZ_FMT_NV21, 16, 8, 0, pattern);
    f.addOutput(DIZ_FMT_NV21, 16, 8);
    LogCapture log;
    android::DIZAlgoNode* node = createNode("preview_default", &pipeline, &f.data);
    ASSERT_NE(node, nullptr);
    android::DIZNodeDriver driver(node, &pipeline);
    EXPECT_EQ(driver.startStream(&f.data), 0);
    driver.runFrame(&f.data);
    EXPECT_EQ(node->doCancel(&f.data), 0);
    const int baseUninits = android::DIZAlgoNode::baseUninits();
    EXPECT_EQ(driver.stopStream(&f.data), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);  // the node's teardown calls the base's
    android::releaseAlgoNode(node);
    char frame[32];
    std::snprintf(frame, sizeof(frame), "%p", static_cast<void*>(&f.data));
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", std::string("dummy doinit, pParams: ") + frame + ", m_previewCopyType: 3, m_useFile: 0"),
              1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "dummy doprocess"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "copy input to output"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "dummy docancel"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "dummy douninit"), 1u);
}

TEST_F(DummyNode, CopiesWithinBothBuffersWhateverTheStrides) {
    struct Case {
        uint32_t inStride, outStride, outW, outH;
        bool whole;  // equal geometry: one copy of the whole image
        uint32_t inPlanes = 0;  // the input view's plane count, when not the buffer's own
        uint32_t inH = 16;
    } const cases[] = {
        {32, 32, 32, 16, true},  // same stride and rows
        {32, 48, 32, 16, false}, // wider output rows
        {48, 32, 32, 16, false}, // narrower output rows: only what fits each row
        {32, 32, 32, 8, false},  // fewer output rows
        {32, 48, 32, 16, false, 8},  // more planes in use than the view holds: only its own are read
        {32, 48, 32, 16, false, 0, 8},  // fewer input rows: the output's further rows stay as they were
        {32, 48, 32, 16, false, 0, 2},  // a chroma plane of one row is copied too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inStride) + "->" + std::to_string(c.outStride));
        PreviewTestFrame f;
        f.addInput(DIZ_FMT_NV21, 32, c.inH, 0, pattern, c.inStride);
        f.addOutput(DIZ_FMT_NV21, c.outW, c.outH, c.outStride);
        if (c.inPlanes != 0) DizHostBuffers::misreportPlaneCountOnNthLock(1, c.inPlanes);  // the input locks first
        void* in = f.data.inputImages[0].imageBuffer;
        void* out = f.data.outputImages[0].imageBuffer;
        EXPECT_EQ(runOne(f).status, 0);
        const size_t rowBytes = std::min(c.inStride, c.outStride);
        const std::vector<uint8_t> untouched(rowBytes, 0);
        const uint32_t rows = std::min(c.outH, c.inH);
        for (uint32_t y = 0; y < c.outH; ++y)
            EXPECT_EQ(row(out, 0, y, rowBytes), y < rows ? row(in, 0, y, rowBytes) : untouched) << y;
        for (uint32_t y = 0; y < c.outH / 2; ++y)
            EXPECT_EQ(row(out, 1, y, rowBytes), y < rows / 2 ? row(in, 1, y, rowBytes) : untouched) << y;
        // Input first, then output; each with a list of one empty pair, locked with fence -1.
        EXPECT_LT(DizHostBuffers::lastUnlockOrder(in), DizHostBuffers::lastUnlockOrder(out));
        for (void* b : {in, out}) {
            EXPECT_EQ(DizHostBuffers::lastLockFence(b), -1);
            EXPECT_EQ(DizHostBuffers::lastLockAttributes(b), 1);
            EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(b), 1);
        }
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
        EXPECT_EQ(DizHostBuffers::lockCount(out), 0);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(in), 0x33u);  // frequent software reads and writes
        EXPECT_EQ(DizHostBuffers::lastLockUsage(out), 0x33u);
    }
}

TEST_F(DummyNode, PicksTheInputOfTheCamerasImageType) {
    struct Case {
        int32_t cameraId;
        std::vector<int32_t> roles;
        size_t chosen;
    } const cases[] = {{0, {1, 0}, 1}, {1, {0, 1}, 1}, {1, {0, 2}, 0}, {0, {2, 3}, 0}};
    for (const Case& c : cases) {
        PreviewTestFrame f;
        f.data.cameraId = c.cameraId;
        for (size_t i = 0; i < c.roles.size(); ++i) {
            const uint8_t value = uint8_t(40 + 50 * i);
            f.addInput(DIZ_FMT_NV21, 16, 8, c.roles[i], [value](int, int) { return value; });
        }
        f.addOutput(DIZ_FMT_NV21, 16, 8);
        runOne(f);
        EXPECT_EQ(DizHostBuffers::planeRow(f.data.outputImages[0].imageBuffer, 0, 3)[5], uint8_t(40 + 50 * c.chosen));
    }
}

TEST_F(DummyNode, ChromaShiftStaysInsideBothBuffers) {
    for (int shift : {2, -2, 1 << 20, -(1 << 20), 200, -100, 130}) {
        SCOPED_TRACE(shift);
        dizandroid::setProperty("vendor.diz.algo.dummy.shiftuv", std::to_string(shift));
        PreviewTestFrame f;
        f.addInput(DIZ_FMT_NV21, 16, 8, 0, pattern);
        f.addOutput(DIZ_FMT_NV21, 16, 8);
        void* in = f.data.inputImages[0].imageBuffer;
        // Distinct chroma bytes so the shift shows.
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 16; ++x) DizHostBuffers::planeRow(in, 1, y)[x] = uint8_t(y * 16 + x);
        runOne(f);
        if (shift == 2) {
            // Chroma moved two bytes towards the end: output chroma byte k = input byte k - 2,
            // whose first two come from the end of the luma plane.
            const uint8_t* outUv = DizHostBuffers::planeRow(f.data.outputImages[0].imageBuffer, 1, 0);
            EXPECT_EQ(outUv[2], 0);
            EXPECT_EQ(outUv[10], 8);
            EXPECT_EQ(outUv[0], DizHostBuffers::planeRow(in, 0, 7)[14]);
        }
        if (shift == -2) {
            // Moved two bytes towards the start: output chroma byte k = input byte k + 2.
            const uint8_t* outUv = DizHostBuffers::planeRow(f.data.outputImages[0].imageBuffer, 1, 0);
            EXPECT_EQ(outUv[0], 2);
            EXPECT_EQ(outUv[10], 12);
        }
        if (shift == 130) {
            // Two bytes more than the luma plane: the first two chroma bytes would come from before
            // the input and keep their copy; the rest are the input's bytes from its start on.
            ASSERT_EQ(DizHostBuffers::planeRow(in, 1, 0) - DizHostBuffers::planeRow(in, 0, 0), 128);
            const uint8_t* outUv = DizHostBuffers::planeRow(f.data.outputImages[0].imageBuffer, 1, 0);
            EXPECT_EQ(outUv[1], 1);
            EXPECT_EQ(outUv[3], pattern(1, 0));
            EXPECT_EQ(outUv[18], pattern(0, 1));
            EXPECT_EQ(outUv[63], pattern(13, 3));
        }
    }
    // Into a taller output: a third of the input's size moves, the output's further chroma stays.
    for (int shift : {2, 130}) {
        SCOPED_TRACE(shift);
        dizandroid::setProperty("vendor.diz.algo.dummy.shiftuv", std::to_string(shift));
        PreviewTestFrame f;
        f.addInput(DIZ_FMT_NV21, 16, 8, 0, pattern);
        f.addOutput(DIZ_FMT_NV21, 16, 16);
        runOne(f);
        const uint8_t* outUv = DizHostBuffers::planeRow(f.data.outputImages[0].imageBuffer, 1, 0);
        EXPECT_EQ(outUv[63], shift == 2 ? 128 : pattern(13, 3));  // the input's chroma is 128
        for (int k = 64; k < 68; ++k) EXPECT_EQ(outUv[k], 0) << k;
    }
}

TEST_F(DummyNode, DrawsThePublishedFacePointsWhenAsked) {
    android::face_data_app_new_t faces;
    faces.versionId = 6;
    faces.face_num = 1;
    faces.points_count = 137;
    for (int p = 0; p < 137; ++p) {
        faces.ffd_data[0].x[p] = 3 + p % 10;
        faces.ffd_data[0].y[p] = 4;
    }
    faces.ffd_data[0].x[136] = 1000;  // outside: clipped
    for (const char* value : {"0", "1", "-1"}) {
        SCOPED_TRACE(value);
        const bool draw = std::string(value) != "0";
        dizandroid::setProperty("vendor.diz.algo.dummy.preview.drawmarks", value);
        PreviewTestFrame f(5);
        f.addInput(DIZ_FMT_NV21, 32, 16, 0, [](int, int) { return uint8_t(20); });
        f.addOutput(DIZ_FMT_NV21, 32, 16);
        ASSERT_TRUE(f.setTag(0, "com.tavro.fb.face.info",
                             std::vector<int32_t>(reinterpret_cast<int32_t*>(&faces),
                                                  reinterpret_cast<int32_t*>(&faces) + 1717)));
        LogCapture log;
        runOne(f);
        const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_DUMMY");
        EXPECT_NE(std::find(infos.begin(), infos.end(),
                            "get ffd sucess, frameIdx: 5, versionId: 6, points_count: 137, faceNum: 1, FFD[0](3, 4), "
                            "FFD[1](4, 4), FFD[2](5, 4)"),
                  infos.end());
        const uint8_t* out = DizHostBuffers::planeRow(f.data.outputImages[0].imageBuffer, 0, 4);
        EXPECT_EQ(out[5], draw ? 255 : 20);
        EXPECT_EQ(out[20], 20);
    }
}

TEST_F(DummyNode, MissingOrShortFaceRecordIsReportedAndTheFrameStillCopied) {
    for (size_t words : {size_t(0), size_t(100)}) {
        PreviewTestFrame f(9);
        f.addInput(DIZ_FMT_NV21, 16, 8, 0, [](int, int) { return uint8_t(77); });
        f.addOutput(DIZ_FMT_NV21, 16, 8);
        if (words > 0) ASSERT_TRUE(f.setTag(0, "com.tavro.fb.face.info", std::vector<int32_t>(words, 1)));
        LogCapture log;
        runOne(f);
        const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_DUMMY");
        EXPECT_NE(std::find(errors.begin(), errors.end(), "get meta data [com.tavro.fb.face.info] fail, frameIdx: 9"),
                  errors.end());
        EXPECT_EQ(DizHostBuffers::planeRow(f.data.outputImages[0].imageBuffer, 0, 2)[2], 77);
    }
}

TEST_F(DummyNode, AFailedLockSkipsTheCopyAndTheUnlock) {
    for (int failing : {1, 2}) {  // the input's lock, then the output's
        PreviewTestFrame f;
        f.addInput(DIZ_FMT_NV21, 16, 8, 0, [](int, int) { return uint8_t(99); });
        f.addOutput(DIZ_FMT_NV21, 16, 8);
        android::DIZAlgoNode* node = createNode("preview_default", &pipeline, &f.data);
        ASSERT_NE(node, nullptr);
        android::DIZNodeDriver driver(node, &pipeline);
        driver.startStream(&f.data);
        const size_t errors = DizHostBuffers::errorCount();
        DizHostBuffers::failNthLock(failing);
        LogCapture log;
        EXPECT_EQ(driver.runFrame(&f.data).status, 0);
        EXPECT_EQ(linesAt(log.take(), "ERROR",
                          failing == 1 ? "lock failed (input 0, output 1): frame not copied"
                                       : "lock failed (input 1, output 0): frame not copied"),
                  1u);
        EXPECT_EQ(DizHostBuffers::errorCount(), errors);  // no unlock of a buffer that is not locked
        EXPECT_EQ(DizHostBuffers::planeRow(f.data.outputImages[0].imageBuffer, 0, 1)[1], 0);
        EXPECT_EQ(DizHostBuffers::lockCount(f.data.inputImages[0].imageBuffer), 0);
        EXPECT_EQ(DizHostBuffers::lockCount(f.data.outputImages[0].imageBuffer), 0);
        driver.stopStream(&f.data);
        android::releaseAlgoNode(node);
    }
}

// A frame without an input or an output image has nothing to copy: it passes as it is.
TEST_F(DummyNode, AFrameWithoutAnInputOrAnOutputPassesAsItIs) {
    for (bool withInput : {false, true}) {
        SCOPED_TRACE(withInput);
        PreviewTestFrame f;
        if (withInput) f.addInput(DIZ_FMT_NV21, 16, 8, 0, pattern);
        else f.addOutput(DIZ_FMT_NV21, 16, 8);
        void* buffer = withInput ? f.data.inputImages[0].imageBuffer : f.data.outputImages[0].imageBuffer;
        const auto r = runOne(f);
        EXPECT_TRUE(r.processed);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(DizHostBuffers::totalLocks(buffer), 0);
    }
}

TEST_F(DummyNode, LoadsTheInputFromTheHostsFileFirst) {
    const std::string path = android::DIZDump::getDumpPath() + "preview_input.yuv";
    FILE* fp = dizfs::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    const std::vector<uint8_t> bytes(16 * 8 * 3 / 2, 201);
    fwrite(bytes.data(), 1, bytes.size(), fp);
    fclose(fp);
    for (const char* value : {"1", "-1"}) {  // any non-zero value
        SCOPED_TRACE(value);
        dizandroid::setProperty("vendor.diz.algo.dummy.usefile", value);
        PreviewTestFrame f;
        f.addInput(DIZ_FMT_NV21, 16, 8, 0, pattern);
        f.addOutput(DIZ_FMT_NV21, 16, 8);
        runOne(f);
        EXPECT_EQ(DizHostBuffers::planeRow(f.data.outputImages[0].imageBuffer, 0, 7)[15], 201);
    }
    dizfs::remove(path.c_str());
}

}  // namespace
