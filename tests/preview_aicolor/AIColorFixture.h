// Fixture of the colour-retention node's tests: the stand-in AI colour library, the two table
// bitmaps written into the test root's own camera folder, the dual-camera frame of RtbFrame.h.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "DIZHostUtils.h"
#include "RtbFixture.h"
#include "aicolor/APSAIColorNode.h"
#include "dizandroid/PropertyTable.h"

constexpr const char* kAicLibName = "libarcsoft_aicolor_video";
constexpr const char* kAicLibFile = "libarcsoft_aicolor_video.so";

// Pixel byte i of a table bitmap file's data (after the 54-byte header).
inline uint8_t aicTableByte(size_t i, uint8_t seed) { return uint8_t(i * 7 + seed + i / 1536); }

// The frame's input metadata with entry 1 the slave's (the master entry is the last whose camera
// is its master camera).
inline void slaveEntry(RtbFrame& f) {
    f.meta.cameraMetadata[1].cameraId = 2;
    f.writeMeta();
}

class AIColorTest : public RtbLogTest {
protected:
    void SetUp() override {
        registerRtbTags();
        root = &NodeTestRoot::get();
        root->clearControls();
        root->restore(kAicLibFile);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        standin_journal_clear(kAicLibName);
        ownCameraFolder();
        writeTable("duallut_portrait.bmp", 1, 54 + android::aicolor::kTableBytes);
        writeTable("duallut_background.bmp", 2, 54 + android::aicolor::kTableBytes);
        before = DIZMemTrace::outstanding().count;
    }
    void TearDown() override {
        release();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        DIZJsonParser::clearJsonValues();
        root->restore(kAicLibFile);
        EXPECT_EQ(android::APSAIColorNode::mAIColorLibHandle, nullptr);
        EXPECT_EQ(android::APSAIColorNode::m_algoHandle, nullptr);
        EXPECT_EQ(standin_handle_count(kAicLibName), 0);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // The root's camera folder as a folder of its own (the staged entries linked in).
    void ownCameraFolder() {
        const std::string camera = root->path() + "/odm/etc/camera";
        struct stat st {};
        if (lstat(camera.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            ::unlink(camera.c_str());
            ::mkdir(camera.c_str(), 0755);
        }
        ::mkdir((camera + "/aicolor").c_str(), 0755);
    }
    static std::string tablePath(const char* name) {
        return NodeTestRoot::get().path() + "/odm/etc/camera/aicolor/" + name;
    }
    // A bitmap file of size bytes: a zero header, then the pixel pattern.
    static void writeTable(const char* name, uint8_t seed, size_t size) {
        std::vector<uint8_t> bytes(size, 0);
        for (size_t i = 54; i < size; ++i) bytes[i] = aicTableByte(i - 54, seed);
        FILE* f = std::fopen(tablePath(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    android::APSAIColorNode* make() {
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_aicolor";
        info.pipeline = &pipeline;
        info.streamKind = 1;
        auto* n = static_cast<android::APSAIColorNode*>(android::APSAIColorNode::create(&info));
        nodes.push_back(n);
        return n;
    }
    android::APSAIColorNode* started() {
        android::APSAIColorNode* n = make();
        RtbFrame init(0);
        EXPECT_EQ(n->doInit(&init.data), 0);
        return n;
    }
    void release() {
        for (android::APSAIColorNode* n : nodes) {
            android::AlgoPreviewProcessData empty;
            n->doUninit(&empty);
            android::releaseAlgoNode(n);
        }
        nodes.clear();
    }
    static std::vector<std::string> journalWith(const std::string& prefix) { return journalOf(kAicLibName, prefix); }

    std::vector<android::APSAIColorNode*> nodes;
};
