// The gallery-edit face edit as the gallery reaches it: a private device root, an NV21 gallery
// image in a host buffer with drawn faces, the caller's holder, a pbuffer context current, and
// the log lines of the calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "face_fixture.h"
#include "facebeauty/ipu/FaceEditState.h"
#include "facebeauty/ipu/RodoDadeRevaraZUV.h"
#include "facebeauty/ipu/hwbuffer2oes/TexConvertIPU.h"
#include "standin_egl.h"

namespace faceedittest {

// The process's one context, current with a pbuffer for draw and read.
inline standin_egl::Context& glContext() {
    static standin_egl::Context context(standin_egl::Surface::Pbuffer);
    return context;
}

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// An NV21 host buffer of the gallery image with one face [16, 48) x [12, 36).
struct GalleryImage {
    void* buffer = nullptr;
    GalleryImage(int w = kWidth, int h = kHeight) {
        EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, DIZ_FMT_NV21, &buffer, 0x33, "gallery", "test", 1), 0);
        DizBufferPlanes planes;
        if (camDizBufferLockPlanes(buffer, &planes, 0x33, -1) != 0) return;
        const uint32_t stride = planes.planes[0].rowStride;
        auto* y = static_cast<uint8_t*>(planes.planes[0].data);
        std::memset(y, facetest::kBackground, static_cast<size_t>(stride) * planes.planes[0].scanline);
        std::memset(planes.planes[1].data, 128, static_cast<size_t>(stride) * planes.planes[0].scanline / 2);
        for (int row = 12; row < 36; ++row) std::memset(y + row * stride + 16, facetest::kMarker, 32);
        camDizBufferUnlock(buffer);
    }
    ~GalleryImage() {
        if (buffer != nullptr) DIZMemTrace::HardwareBuff::release(buffer, "test", 2);
    }
    std::string handle() const { return std::to_string(reinterpret_cast<intptr_t>(buffer)); }
};

// One device root for the process: the host keeps the first root it is given.
// The second generation's parameter file is in place.
inline facetest::FaceRoot& root() {
    static facetest::FaceRoot shared;
    static const bool params = [] {
        std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/facebeauty_v1/fb_default");
        std::ofstream(shared.camera("fb_default")) << in.rdbuf();
        return true;
    }();
    (void)params;
    return shared;
}

// Handles as the log prints them ("%p"), joined by ", ".
inline std::string pointers(std::initializer_list<const void*> handles) {
    std::string out;
    for (const void* h : handles) {
        char text[32];
        std::snprintf(text, sizeof text, "%p", h);
        out += (out.empty() ? "" : ", ") + std::string(text);
    }
    return out;
}

class FaceEdit : public ::testing::Test {
protected:
    void SetUp() override {
        root();
        ASSERT_TRUE(glContext().ok());
        ASSERT_TRUE(glContext().makeCurrent());
        DIZJsonParser::clearJsonValues();
        holder_ = std::make_shared<android::DIZParamsHolder>();
        holder_->setValue("input_image_data", image_.handle());
    }
    void TearDown() override {
        if (std::getenv("FACEEDIT_LOGS") != nullptr)
            for (LogLine& l : log_.take()) std::fprintf(stderr, "%s: %s\n", l.tag.c_str(), l.text.c_str());
        android::ipuFaceEditUnregister(holder_);
        glContext().makeCurrent();
        EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
        DIZJsonParser::clearJsonValues();
        DIZMemTrace::clearFaults();
    }
    int registerType(int type) {
        holder_->set<int>("algo_init_type", type);
        return android::ipuFaceEditRegister(holder_);
    }
    int process(int type) {
        holder_->set<int>("algo_process_type", type);
        return android::ipuFaceEditProcess(holder_);
    }
    std::string result(const char* phase, const char* name = "result") {
        return holder_->getValue(android::faceedit::resultKey(phase, name));
    }
    // Lines logged since the last call that contain text.
    int logged(const std::string& text) {
        for (LogLine& l : log_.take()) {
            if (std::getenv("FACEEDIT_LOGS") != nullptr) std::fprintf(stderr, "%s: %s\n", l.tag.c_str(), l.text.c_str());
            lines_.push_back(l.text);
        }
        int n = 0;
        for (const std::string& l : lines_) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Lines logged since the last forget() whose message, after the logger's prefix, is exactly text.
    int exact(const std::string& text) {
        logged("");
        int n = 0;
        for (const std::string& l : lines_) {
            const size_t body = l.find("()  ");
            n += body != std::string::npos && l.compare(body + 4, std::string::npos, text) == 0 ? 1 : 0;
        }
        return n;
    }
    // The same with the whole message matching pattern.
    int matching(const std::string& pattern) {
        logged("");
        const std::regex re(pattern);
        int n = 0;
        for (const std::string& l : lines_) {
            const size_t body = l.find("()  ");
            n += body != std::string::npos && std::regex_match(l.substr(body + 4), re) ? 1 : 0;
        }
        return n;
    }
    void forget() {
        log_.take();
        lines_.clear();
    }
    // Live allocations made by the face edit's own files.
    static size_t ownAllocations() {
        size_t n = 0;
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList())
            n += a.file.find("FaceEdit") != std::string::npos || a.file.find("RodoDadeRevaraZUV") != std::string::npos ||
                         a.file.find("TexConvert") != std::string::npos
                     ? 1
                     : 0;
        return n;
    }

    LogMasksOn masks_;
    LogCapture log_;
    std::vector<std::string> lines_;
    GalleryImage image_;
    std::shared_ptr<android::DIZParamsHolder> holder_;
};

}  // namespace faceedittest
