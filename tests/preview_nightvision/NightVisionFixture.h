// A night vision node over one stream of small NV21 frames, with the stand-ins' journals cleared
// and the memory trace checked at the end.
#pragma once

#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "dizandroid/PropertyTable.h"
#include "nightvision/DIZNightVisionNode.h"

// SetUp takes a baseline of outstanding traced memory, and TearDown stops the stream before
// comparing against it, so what the test body left behind shows up as a mismatch. In between, a
// test calls start() to open the node, runs further frames through stream.driver, and reads the
// outcome from the luma plane, the log and the libraries' journals.
constexpr const char* kNvLib = "libnightvision";
constexpr const char* kDhLib = "libtavro_dehaze_module";
constexpr uint32_t kNvWidth = 64;
constexpr uint32_t kNvHeight = 8;

class NightVisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kNvLib);
        standin_journal_clear(kDhLib);
    }
    void TearDown() override {
        // Has to precede the count check, or memory held by a running node would be reported; a
        // test may already have stopped the stream itself.
        stream.stop();
        dizandroid::clearProperties();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // A frame of flat luma; lux < 0 leaves the lux tag out.
    static std::unique_ptr<PreviewTestFrame> frame(int index, float lux, uint8_t luma = 50, uint32_t stride = kNvWidth) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->addInput(DIZ_FMT_NV21, kNvWidth, kNvHeight, 0, [luma](int, int) { return luma; }, stride);
        f->data.inputImages[0].frameId = 200 + index;
        f->data.cameraId = 1;
        if (lux >= 0) f->setTag<float>(0, "com.qti.chi.statsaec.AecLux", {lux});
        return f;
    }
    android::DIZNightVisionNode* start() {
        // Lives only until start() returns, so the node cannot rely on this frame after opening.
        auto f = frame(0, 0);
        // Starts nonzero so that an open which never sets it fails the check below.
        int rc = -1;
        auto* node = stream.open("preview_night_vision", pipeline, &f->data, true, &rc);
        EXPECT_EQ(rc, 0);
        return node;
    }
    // The journal sequence number of the first call with the prefix (0 when none).
    static unsigned long long callSeq(const char* lib, const std::string& prefix) {
        // Callers comparing order must first know the call happened: 0 sorts before a real
        // sequence number.
        const std::vector<std::string> lines = NodeTestRoot::journal(lib);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].compare(0, prefix.size(), prefix) == 0) return standin_journal_seq(lib, i);
        return 0;
    }
    static uint8_t lumaAt(PreviewTestFrame& f, int x, int y) {
        return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 0, uint32_t(y))[x];
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    // Declared before stream, so it is destroyed after it.
    android::DIZAlgoPipeline pipeline;
    NodeStream<android::DIZNightVisionNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};
