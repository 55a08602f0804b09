// The second generation over the stand-in library: a private device root with "fb_default", a
// capture request with drawn faces, the library journal since a mark, captured log lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "fb_driver_fixture.h"
#include "facebeauty/v1/VimoFaceBeautyV1.h"

namespace fbv1test {

constexpr const char* kLib = "libTZAlgoCamRiveDezoduZur";

// "fb_default" with a version, feature pair, platform and library flag on every node.
inline std::string paramFile(int version, int featureEnable = 0, int featureValue = 0, int platform = 0,
                             int libFlag = 7) {
    std::string text = fbtest::paramFile(version, featureEnable, featureValue, platform);
    const std::string from = "\"facebeauty_algo_lib_flag\": 7";
    text.replace(text.find(from), from.size(), "\"facebeauty_algo_lib_flag\": " + std::to_string(libFlag));
    return text;
}

// The capture image record of a frame, as the driver hands it to the stages.
inline fbv1::FbImageData imageOf(facetest::Frame& f, uint32_t format = 3) {
    fbv1::FbImageData image{};
    image.format = format;
    image.planes[0] = f.luma();
    image.planes[1] = f.chroma();
    image.width = f.width;
    image.height = f.height;
    image.stride = f.stride;
    image.scanline = f.scanline;
    return image;
}

// Lines at any level whose message, after the logger's prefix, is exactly text.
inline size_t exactLines(const std::vector<LogLine>& lines, const std::string& text) {
    size_t n = 0;
    for (const LogLine& l : lines) {
        const size_t body = l.text.find("()  ");
        n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, text) == 0;
    }
    return n;
}

// Lines at any level whose whole message, after the logger's prefix, matches pattern.
inline size_t matchingLines(const std::vector<LogLine>& lines, const std::string& pattern) {
    const std::regex re(pattern);
    size_t n = 0;
    for (const LogLine& l : lines) {
        const size_t body = l.text.find("()  ");
        n += body != std::string::npos && std::regex_match(l.text.substr(body + 4), re);
    }
    return n;
}

// The library's image record of one process call, each size against the frame handed over.
inline void expectLibraryImage(const std::vector<std::string>& lines, const facetest::Frame& f) {
    quorvel_test::expectProcessImages(lines, f.size());
}

// Word k (from 0) of the debug command record, as the debug file fills it.
inline int32_t& commandWord(fbv1::FbCommand& c, int k) { return reinterpret_cast<int32_t*>(&c)[k]; }

// A kernel file whose size (a page) exceeds the bytes it reads, so a model linked to it reads
// short; empty where the machine has none.
inline std::string shortReadSource() {
    for (const char* p : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        FILE* f = std::fopen(p, "rb");
        if (f == nullptr) continue;
        char buf[4096];
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        const size_t got = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
        if (size > 0 && got < static_cast<size_t>(size)) return p;
    }
    return {};
}

class V1Bench : public ::testing::Test {
protected:
    void SetUp() override {
        fbv1::resetEntryState();
        DIZJsonParser::clearJsonValues();
    }
    void TearDown() override {
        if (std::getenv("FBV1_LOGS") != nullptr)
            for (const LogLine& l : log_.take()) std::fprintf(stderr, "%s: %s\n", l.tag.c_str(), l.text.c_str());
        android::faceBeautyUnregisterV1(nullptr);
        EXPECT_EQ(fbv1::beautyHandle(), nullptr);
        EXPECT_EQ(gTzRiveDezoduZur, nullptr);
        EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
        DIZJsonParser::clearJsonValues();
    }
    void writeParams(const std::string& text) { root_.writeCamera("fb_default", text); }
    // Journal lines of the stand-in (lib_) since the last mark().
    void mark() { mark_ = facetest::journal(lib_).size(); }
    std::vector<std::string> journal() const {
        std::vector<std::string> all = facetest::journal(lib_);
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(mark_, all.size())), all.end());
    }
    int journalCount(const std::string& text) const { return facetest::countContaining(journal(), text); }
    // Live allocations made by face-beauty code.
    static size_t ownAllocations() {
        size_t n = 0;
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList())
            n += a.file.find("facebeauty") != std::string::npos ? 1 : 0;
        return n;
    }
    int logged(const std::string& text) { return fbtest::countLogged(lines_ = log_.take(), text); }
    // A stage's debug properties, read only while the host allows it: the library's log level (1
    // otherwise) and the boxes drawn into the capture (`drawn` looks at one edge pixel); a second
    // init keeps the handle it has.
    template <typename Init, typename Params, typename Drawn, typename Reset>
    void expectDebugProperties(const char* levelKey, int level, const char* drawKey, Init init, Params params,
                               Drawn drawn, Reset reset) {
        // The switch off; on with both properties unset; on (last: its boxes stay in the frame).
        for (const auto& [enabled, set] : {std::pair{false, true}, {true, false}, {true, true}}) {
            SCOPED_TRACE(std::to_string(enabled) + std::to_string(set));
            const bool on = enabled && set;
            property_set(levelKey, set ? std::to_string(level).c_str() : "");
            property_set(drawKey, set ? "1" : "");
            g_PropEnableFlag = enabled;
            mark();
            init();
            EXPECT_EQ(journalCount("setLogStatus("), 1);
            EXPECT_EQ(journalCount("setLogStatus(" + std::to_string(on ? level : 1) + ")"), 1);
            log_.take();
            init();
            EXPECT_EQ(fbtest::countLogged(lines_ = log_.take(), "mDIZHandle not NULL"), 1);
            EXPECT_EQ(journalCount("algoInitHandle"), 1);
            params();
            g_PropEnableFlag = false;
            property_set(levelKey, "");
            property_set(drawKey, "");
            EXPECT_EQ(drawn(), on);
            reset();
        }
    }

    fbtest::FbRoot root_;
    LogMasksOn masks_;
    LogCapture log_;
    std::vector<LogLine> lines_;
    size_t mark_ = 0;
    const char* lib_ = kLib;
};

// A capture with two drawn faces, registered and run once; the luma before and after.
struct Run {
    int registerStatus = 0;
    int processStatus = 0;
    std::vector<uint8_t> before, after;
};

inline Run runCapture(fbtest::DriverRequest& req) {
    Run r;
    r.before = req.luma();
    r.registerStatus = android::faceBeautyRegisterV1(req.get());
    r.processStatus = android::faceBeautyProcessV1(req.get());
    r.after = req.luma();
    return r;
}

// Two adult faces and the app's soften level 60.
inline void twoFaces(fbtest::DriverRequest& req, int level = 50) {
    req.addFace(10, 10, 40, 40);
    req.addFace(52, 16, 84, 50);
    for (int i = 0; i < 2; ++i) req.request.block().snapFaceAttrData.age[i] = 30;
    req.set("custom_beauty_param", "60,0,0,0,0,0,0,0");
    req.capture(level, "imx", -1);
}

// A group photo of count faces of size x size in a row on the request's face block, taken off the
// block again when it goes.
struct GroupFaces {
    GroupFaces(fbtest::DriverRequest& req, int count, int size) : req_(req) {
        group.faceNum = count;
        for (int i = 0; i < count; ++i) group.rect[i] = android::DIZFaceRect{size * i, 0, size * i + size, size};
        req.request.block().groupSnapFaceFFdData = &group;
        req.request.block().groupSnapFaceAttrData = &attrs;
        req.set("group_photo_on_off", "1");
    }
    ~GroupFaces() {
        req_.request.block().groupSnapFaceFFdData = nullptr;
        req_.request.block().groupSnapFaceAttrData = nullptr;
    }
    GroupSnapFaceFfdData group{};
    GroupSnapFaceAttrData attrs{};
    fbtest::DriverRequest& req_;
};

// Whether only pixels inside the two faces of twoFaces changed (and some did).
inline bool changedInsideFacesOnly(const Run& r, int width = 96) {
    bool any = false;
    for (size_t i = 0; i < r.before.size(); ++i) {
        if (r.before[i] == r.after[i]) continue;
        const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        const bool inside = (x >= 10 && x < 40 && y >= 10 && y < 40) || (x >= 52 && x < 84 && y >= 16 && y < 50);
        if (!inside) return false;
        any = true;
    }
    return any;
}

}  // namespace fbv1test
