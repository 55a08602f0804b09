// A parallel bokeh capture for the tests: the stereo request of the bokeh fixtures with a
// calibration tag, the real-time state 1, a rear-depth hand-off record, and the stand-in in its
// parallel mode (depth 0 inside the ellipse of the focus rectangle, 255 outside).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "BokehCaptureFixture.h"
#include "BokehFixtures.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"

namespace paraltest {

constexpr const char* kLib = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kLibFile = "libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kCalibTag = "com.tavro.bokeh.dual.calibration";

using bokehtest::bottomUpBitmap;

inline gluetest::Fixture fixture(const std::string& control = "{\"parallel\": 1}") {
    gluetest::Fixture f;
    f.controls.push_back({kLib, control});
    f.files.push_back({"/odm/etc/camera/aicolor/duallut_portrait.bmp", bottomUpBitmap(1)});
    f.files.push_back({"/odm/etc/camera/aicolor/duallut_background.bmp", bottomUpBitmap(100)});
    return f;
}

inline bokehtest::Tag calibTag(const std::string& packet = bokehtest::packet()) {
    return bokehtest::bytesTag(kCalibTag, packet.data(), packet.size());
}

// Two master and two slave frames (128 x 96, rows of 144 bytes over 104 lines) with the
// calibration tag; state 1.
struct Capture {
    bokehtest::StereoCapture c;
    android::paral::BokehRearDepthInfo rear{};
    explicit Capture(int frames = 4, std::vector<bokehtest::Tag> extra = {calibTag()}, bokehtest::StereoScene scene = {})
        : c(frames, scene, std::move(extra)) {
        c.get()->rtBokehOutputMsg = 1;
        c.get()->pRearDepthInfo = &rear;
    }
    ~Capture() {
        android::paral::bokehFreeTracked(rear.rearDepth.pData);
        android::paral::bokehFreeTracked(rear.rearSpotlight.pData);
    }
    android::AlgoProcessData* get() { return c.get(); }
    void set(const std::string& k, const std::string& v) { c.meta().set(k, v); }
};

// Every luma byte of input slot `frame` set to v.
inline void fillLuma(Capture& cap, int frame, uint8_t v) {
    void* b = cap.get()->dizInputBuff[frame].imageBuffer;
    for (int y = 0; y < cap.c.scene().height; ++y)
        std::memset(DizHostBuffers::planeRow(b, 0, static_cast<uint32_t>(y)), v, static_cast<size_t>(cap.c.scene().width));
}

// Master frames' luma 10, slave frames' 200; with "journal_images" 2 the depth calls' records then
// read as "<call> main 10 aux 200" when the master is the main image.
inline void markViews(Capture& cap) {
    const int frames = cap.get()->frameNum;
    for (int i = 0; i < frames; ++i) fillLuma(cap, i, i < frames / 2 ? 10 : 200);
}

inline std::string depthInputs() {
    std::string out;
    char buf[512], call[64], role[16];
    int luma = 0;
    for (size_t i = 0; standin_journal_line(kLib, i, buf, sizeof(buf)) >= 0; ++i) {
        if (std::sscanf(buf, "image %63s %15s width %*d height %*d stride %*d scanline %*d luma %d", call, role, &luma) != 3 ||
            std::strncmp(call, "bokehCalcDepthMap", 17) != 0)
            continue;
        out += std::string(out.empty() ? "" : " ") + (std::strcmp(role, "main") == 0 ? std::string(call) + " " : "") + role +
               " " + std::to_string(luma);
    }
    return out;
}

// The stand-in's symbols called from journal line `from` on, in order, arguments dropped.
inline std::string calls(size_t from = 0) {
    std::string out;
    char buf[512];
    for (size_t i = from; standin_journal_line(kLib, i, buf, sizeof(buf)) >= 0; ++i) {
        std::string line(buf);
        const size_t paren = line.find('(');
        if (paren == std::string::npos || line.compare(0, 5, "bokeh") != 0) continue;
        out += (out.empty() ? "" : " ") + line.substr(0, paren);
    }
    return out;
}

// Units 4, 3, 10, 5 after register; the results in one line.
inline std::string runUnits(android::AlgoProcessData* r) {
    const int setup = android::initBokehProcessParam(r);
    const int depth = android::dvAridoCalDepthMap(r);
    const int handover = android::bokehCopyOutputBuffer(r);
    const int effect = android::dvAridoDoeffect(r);
    return "units " + std::to_string(setup) + " " + std::to_string(depth) + " " + std::to_string(handover) + " " +
           std::to_string(effect);
}

// The dump folder's files whose names hold one of the words, sorted, as "<name> <size>" with
// the time stamp after a leading "IMG" dropped.
inline std::vector<std::string> dumpedFiles(const std::string& root, std::vector<std::string> words) {
    std::vector<std::string> out;
    const std::filesystem::path dir = root + "/data/vendor/camera_dump/bokehdump";
    if (!std::filesystem::exists(dir)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (std::none_of(words.begin(), words.end(), [&n](const std::string& w) { return n.find(w) != std::string::npos; }))
            continue;
        out.push_back(std::regex_replace(n, std::regex("^IMG[0-9]+"), "IMG") + " " +
                      std::to_string(std::filesystem::file_size(e)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace paraltest
