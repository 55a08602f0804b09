// Node, pipeline, log capture and memory trace fixture of the generation-1 bokeh node's tests:
// the 14-entry edition of the stand-in library staged, the default-mode tuning loaded.
#pragma once

#include "DIZHostUtils.h"
#include "RtbFixture.h"
#include "dizandroid/PropertyTable.h"
#include "rtb/v1/APSRTBNodeV1.h"

class RtbV1Test : public RtbLogTest {
protected:
    void SetUp() override {
        registerRtbTags();
        root = &NodeTestRoot::get();
        root->clearControls();
        root->useVariant("rtb-v1", kRtbFile);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        loadRtbTuning();
        standin_journal_clear(kRtbLib);
        // Taken last, after the tuning is loaded, so that TearDown compares against a count that
        // already includes this setup.
        before = DIZMemTrace::outstanding().count;
    }
    void TearDown() override {
        // Comes first, because the handle and memory counts below can only match once the nodes
        // are gone.
        release();
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        root->restore(kRtbFile);
        EXPECT_EQ(standin_handle_count(kRtbLib), 0);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // The node is created but not initialised. It is recorded in nodes, which owns it, so tests
    // must not release it themselves.
    android::APSRTBNodeV1* make() {
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_rtb";
        info.pipeline = &pipeline;
        info.streamKind = 1;
        auto* n = static_cast<android::APSRTBNodeV1*>(android::APSRTBNodeV1::create(&info));
        nodes.push_back(n);
        return n;
    }
    // Uses EXPECT because a gtest ASSERT needs a function returning void; after a failed init the
    // node is still returned, and release still handles it.
    android::APSRTBNodeV1* started(int w = 64, int h = 48, bool y8 = false) {
        android::APSRTBNodeV1* n = make();
        RtbFrame init(0, w, h, y8);
        EXPECT_EQ(n->doInit(&init.data), 0);
        return n;
    }
    // Uninit and release every node made, through the host's release.
    void release() {
        for (android::APSRTBNodeV1* n : nodes) {
            android::AlgoPreviewProcessData empty;
            n->doUninit(&empty);
            android::releaseAlgoNode(n);
        }
        // Emptying the list lets a test call release inside its loop and TearDown call it again
        // without releasing a node twice.
        nodes.clear();
    }
    static std::vector<std::string> journalWith(const std::string& prefix) { return journalOf(kRtbLib, prefix); }

    std::vector<android::APSRTBNodeV1*> nodes;
};
