// Node, pipeline, log capture and memory trace fixture of the generation-0 bokeh node's tests,
// over the dual-camera frame of RtbFrame.h.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "RtbFrame.h"
#include "rtb/v0/APSRTBNode.h"
#include "standin_rt.h"

// The test root's dump folder (ends in '/'), the names of its files beginning with prefix
// (sorted), their removal, and a file's bytes.
inline std::string rtbDumpFolder() { return NodeTestRoot::get().path() + "/data/vendor/camera_dump/"; }
inline std::vector<std::string> rtbDumpFiles(const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* d = opendir(rtbDumpFolder().c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind(prefix, 0) == 0) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}
// Dump indexes of one frame's image files ("idx_<frame>_<name>_<index>.yuv"), highest first.
inline std::vector<int> rtbDumpIndexes(int frame, const std::string& name) {
    std::vector<int> out;
    const std::string key = "_idx_" + std::to_string(frame) + "_" + name + "_";
    for (const std::string& n : rtbDumpFiles("IMG")) {
        const size_t at = n.find(key);
        if (at != std::string::npos) out.push_back(std::stoi(n.substr(at + key.size())));
    }
    std::sort(out.rbegin(), out.rend());
    return out;
}
inline void removeRtbDumps(const std::string& prefix) {
    for (const std::string& n : rtbDumpFiles(prefix)) ::remove((rtbDumpFolder() + n).c_str());
}
inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Log capture, the pipeline and the test root of one bokeh-node test.
class RtbLogTest : public ::testing::Test {
protected:
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const LogLine& l : log.take()) out.push_back(NodeLogSwitch::message(l.text));
        return out;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l == text) return true;
        return false;
    }
    // The stand-in library's journal lines beginning with prefix.
    static std::vector<std::string> journalOf(const char* lib, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : NodeTestRoot::journal(lib))
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    int64_t nativeBefore = 0;
    android::DIZAlgoPipeline pipeline;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// Node, pipeline, log capture and the memory trace check of one test.
class RtbNodeTest : public RtbLogTest {
protected:
    void SetUp() override {
        registerRtbTags();
        root = &NodeTestRoot::get();
        root->clearControls();
        root->restore(kRtbFile);
        DIZJsonParser::clearJsonValues();
        standin_journal_clear(kRtbLib);
        before = DIZMemTrace::outstanding().count;
        nativeBefore = DIZMemTrace::nativeMemTotal();
    }
    void TearDown() override {
        release();
        DIZJsonParser::clearJsonValues();
        root->restore(kRtbFile);
        EXPECT_EQ(android::APSRTBNode::m_funcRTBHandle, nullptr);
        EXPECT_EQ(android::APSRTBNode::m_algoHandle, nullptr);
        EXPECT_EQ(standin_handle_count(kRtbLib), 0);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore);  // every traced byte handed back
    }
    android::APSRTBNode* make(uint32_t streamKind = 1) {
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_rtb";
        info.pipeline = &pipeline;
        info.streamKind = streamKind;
        auto* n = static_cast<android::APSRTBNode*>(android::APSRTBNode::create(&info));
        nodes.push_back(n);
        return n;
    }
    // Uninit and release every node made, through the host's release.
    void release() {
        for (android::APSRTBNode* n : nodes) {
            android::AlgoPreviewProcessData empty;
            n->doUninit(&empty);
            android::releaseAlgoNode(n);
        }
        nodes.clear();
    }
    static std::vector<std::string> journalWith(const std::string& prefix) { return journalOf(kRtbLib, prefix); }

    std::vector<android::APSRTBNode*> nodes;
};

// What a frame's output shows: the stand-in's effect (the focus box, or the left half, kept
// sharp and the rest blurred), one of the inputs, or the output as it was.
enum class Shows { Effect, Master, Slave, Untouched, HalfEffect };

inline void expectShows(Shows shows, const std::vector<uint8_t>& out, const std::vector<uint8_t>& master,
                        const std::vector<uint8_t>& slave, int w, int h) {
    switch (shows) {
        case Shows::Master: EXPECT_EQ(out, master); break;
        case Shows::Slave: EXPECT_EQ(out, slave); break;
        case Shows::Untouched: break;
        case Shows::Effect:
        case Shows::HalfEffect:
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const bool near = shows == Shows::HalfEffect ? x < 32 : (x >= 16 && x < 48 && y >= 12 && y < 36);
                    const uint8_t want = near ? master[size_t(y) * w + x] : boxMean(master, w, h, x, y, 5);
                    ASSERT_EQ(out[size_t(y) * w + x], want) << x << "," << y;
                }
            }
            break;
    }
}
