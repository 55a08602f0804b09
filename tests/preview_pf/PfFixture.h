// A "preview_pf" node (version 1 unless the test sets the version key) over the stand-in
// libraries in the node-test root: frames of a flat luma with an AI scene id, the node made
// through the factory, and a wait for its init thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "NodeStream.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "pf/v1/DIZPfNode.h"
#include "pf/v2/DIZPfNodeV2.h"

// The preview pipeline, noting the locks the frame's first input buffer holds at each hand-on.
struct LockNotingPipeline : android::DIZAlgoPipeline {
    int deliverBuffer(android::DIZAlgoNode* node, android::AlgoPreviewProcessData* frame, int flag) override {
        if (frame != nullptr && !frame->inputImages.empty())
            locksAtDelivery.push_back(DizHostBuffers::lockCount(frame->inputImages[0].imageBuffer));
        return android::DIZAlgoPipeline::deliverBuffer(node, frame, flag);
    }
    std::vector<int> locksAtDelivery;
};

class PfNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.version", {1});
        standin_journal_clear("libCRuvLceTonemapAPI");
    }
    void TearDown() override {
        stop();
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    static std::unique_ptr<PreviewTestFrame> frame(int index, int32_t scene, uint8_t luma = 100, int32_t w = 32,
                                                   int32_t h = 16) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->addInput(DIZ_FMT_NV21, uint32_t(w), uint32_t(h), 0, [luma](int, int) { return luma; });
        f->addOutput(DIZ_FMT_NV21, uint32_t(w), uint32_t(h));
        f->data.processDataResult.asdPipelineResult.sceneOut.outScene = scene;
        f->setParam("pi_enable", "1");
        return f;
    }
    void start(int32_t w = 32, int32_t h = 16) {
        auto f = frame(0, 0);
        f->data.streamGeometry[0] = w;
        f->data.streamGeometry[1] = h;
        int rc = 0;
        ASSERT_NE(stream.open("preview_pf", pipeline, &f->data, true, &rc), nullptr);
        ASSERT_EQ(rc, 0);
    }
    void stop() { EXPECT_EQ(stream.stop(), 0); }
    // Runs the first frame (which starts the init thread) and waits until the thread is done.
    android::DIZNodeFrameRecord startLoading(bool expectReady = true) {
        auto f = frame(1, 6);
        const android::DIZNodeFrameRecord r = stream.driver->runFrame(&f->data);
        if (!expectReady) return r;  // the caller's stop joins the thread
        for (int i = 0; i < 2000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(ready());
        return r;
    }

    // Whether the init thread's memory scope has ended (logged "mem: <name> ..."), waiting at most
    // a second: the thread marks the node ready just before it leaves the scope.
    bool memoryScopeEnded(const std::string& name) {
        for (int i = 0; i < 1000; ++i) {
            for (const LogLine& l : log.take())
                if (NodeLogSwitch::message(l.text).rfind("mem: " + name + " ", 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    android::DIZPfNode* v1() const { return dynamic_cast<android::DIZPfNode*>(stream.node); }
    android::DIZPfNodeV2* v2() const { return dynamic_cast<android::DIZPfNodeV2*>(stream.node); }
    bool ready() const { return v1() != nullptr ? v1()->initialised() : v2() != nullptr && v2()->initialised(); }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    LockNotingPipeline pipeline;
    NodeStream<> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};
