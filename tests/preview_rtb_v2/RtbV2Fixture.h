// Node, log capture and memory trace fixture of the generation-2 bokeh node's tests, over the
// dual-camera frame of RtbFrame.h and the stand-in preview dual-portrait library.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DIZCmdThread.h"
#include "DIZHostCallbacks.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "RtbFixture.h"
#include "rtb/v2/APSRTBNodeV2.h"
#include "standin_rt.h"

constexpr const char* kRtbV2Lib = "libTZAlgoCamPreviewDualPortrait";
constexpr const char* kRtbV2File = "libTZAlgoCamPreviewDualPortrait.so";

class RtbV2Test : public RtbLogTest {
protected:
    void SetUp() override {
        registerRtbTags();
        root = &NodeTestRoot::get();
        root->clearControls();
        root->restore(kRtbV2File);
        DIZJsonParser::clearJsonValues();
        standin_journal_clear(kRtbV2Lib);
        android::DIZCmdThread::clearJournal();
        before = DIZMemTrace::outstanding().count;
    }
    void TearDown() override {
        release();
        DIZJsonParser::clearJsonValues();
        root->restore(kRtbV2File);
        EXPECT_EQ(android::APSRTBNodeV2::gBokehPreivew, nullptr);
        EXPECT_EQ(android::APSRTBNodeV2::gBokehPreivewRefs, 0);
        EXPECT_EQ(standin_handle_count(kRtbV2Lib), 0);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    android::APSRTBNodeV2* make() {
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_rtb";
        info.pipeline = &pipeline;
        info.streamKind = 1;
        auto* n = static_cast<android::APSRTBNodeV2*>(android::APSRTBNodeV2::create(&info));
        if (n != nullptr) nodes.push_back(n);
        return n;
    }
    // Uninit and release every node made, through the host's release.
    void release() {
        for (android::APSRTBNodeV2* n : nodes) {
            android::AlgoPreviewProcessData empty;
            n->doUninit(&empty);
            android::releaseAlgoNode(n);
        }
        nodes.clear();
    }
    static std::vector<std::string> journalWith(const std::string& prefix) { return journalOf(kRtbV2Lib, prefix); }
    // The UX calls of the host journal without their thread ids.
    static std::vector<std::string> uxCalls() {
        std::vector<std::string> out;
        for (const std::string& l : android::DIZCmdThread::journal())
            if (l.rfind("setUxthread(", 0) == 0) out.push_back(l.substr(0, l.find(' ')));
        return out;
    }

    std::vector<android::APSRTBNodeV2*> nodes;
};
