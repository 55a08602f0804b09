// A long exposure node in a preview or a capture pipeline over small flat NV21 frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZTunelo.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "dizandroid/PropertyTable.h"
#include "longexposure/DIZLongExposureNode.h"

// Sets up a fresh long exposure node test and checks afterwards that nothing leaked. A test calls
// start() with one of the two pipelines, runs frames from frame() through the stream's driver,
// then reads the pixel, the log or the pipeline's record. Controls, properties, JSON values and
// engine journals outlive a single test, so SetUp clears them before the test body runs.
constexpr const char* kLePreview = "libarcsoft_long_exposure_preview";
constexpr const char* kLeCapture = "libarcsoft_long_exposure_capture";

// Records, at each delivery, whether the frame's first input buffer was still locked.
class LockWatchingPipeline : public android::DIZAlgoPipeline {
public:
    using android::DIZAlgoPipeline::DIZAlgoPipeline;
    int deliverBuffer(android::DIZAlgoNode* node, android::AlgoPreviewProcessData* frame, int flag) override {
        // Sampled before the base class handles the delivery, so the entry shows the lock state
        // the node left. A frame without input images adds no entry.
        if (frame != nullptr && !frame->inputImages.empty())
            lockedAtDelivery.push_back(DizHostBuffers::lockCount(frame->inputImages[0].imageBuffer) != 0);
        return android::DIZAlgoPipeline::deliverBuffer(node, frame, flag);
    }
    std::vector<bool> lockedAtDelivery;
};

class LongExposureTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        android::DIZTunelo::clearCalls();
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kLePreview);
        standin_journal_clear(kLeCapture);
    }
    void TearDown() override {
        // Stopping comes first: a node still running would hold memory and an engine handle, and
        // the checks below would fail.
        stream.stop();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kLePreview), 0);
        EXPECT_EQ(standin_handle_count(kLeCapture), 0);
    }
    // A frame of a running sequence (gyro < 0: no gyro tag).
    static std::unique_ptr<PreviewTestFrame> frame(int index, uint8_t luma, bool enable = true, bool last = false,
                                                   float gyro = 0.001f) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->addInput(DIZ_FMT_NV21, 16, 8, 0, [luma](int, int) { return luma; });
        if (enable) f->setParam("long_exposure_capture_enable", "true");
        if (last) f->setParam("capture_last_frame", "true");
        // A gyro of 0 still gets a tag; -1 leaves it out.
        if (gyro >= 0) f->setTag<float>(0, "com.tavro.gyroSqrCutom", {gyro});
        return f;
    }
    android::DIZLongExposureNode* start(android::DIZAlgoPipeline& p) {
        auto f = frame(0, 0, false);
        // Starts at -1 so that an open that never writes a status fails the check.
        int rc = -1;
        auto* node = stream.open("preview_long_exposure", p, &f->data, true, &rc);
        EXPECT_EQ(rc, 0);
        return node;
    }
    // Reads column 5 of row 3, so the image must be at least 6 x 4; one pixel is enough because
    // frame() fills the plane evenly.
    static uint8_t luma(PreviewTestFrame& f) { return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 0, 3)[5]; }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    LockWatchingPipeline preview;
    LockWatchingPipeline capture{"pipeline_capture"};
    // Declared after both pipelines, so it is destroyed before them.
    NodeStream<android::DIZLongExposureNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};
