// A parallel bokeh capture for the tests: the stereo request of the bokeh fixtures with a
// calibration tag, the real-time state 1, a rear-depth hand-off record, and the stand-in in its
// parallel mode (depth 0 inside the ellipse of the focus rectangle, 255 outside).
#pragma once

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

// A 512 x 512 24-bit bottom-up bitmap whose file row i holds byte seed + i.
inline std::string bitmap(int seed) {
    std::string h(54, '\0');
    auto put = [&h](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    h[0] = 'B';
    h[1] = 'M';
    put(2, 54 + 786432, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 512, 4);
    put(22, 512, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, 786432, 4);
    return h + bokehtest::bitmap(seed).substr(54);
}

inline gluetest::Fixture fixture(const std::string& control = "{\"parallel\": 1}") {
    gluetest::Fixture f;
    f.controls.push_back({kLib, control});
    f.files.push_back({"/odm/etc/camera/aicolor/duallut_portrait.bmp", bitmap(1)});
    f.files.push_back({"/odm/etc/camera/aicolor/duallut_background.bmp", bitmap(100)});
    return f;
}

inline bokehtest::Tag calibTag(const std::string& packet = bokehtest::packet()) {
    return bokehtest::bytesTag(kCalibTag, packet.data(), packet.size());
}

// Two master and two slave frames (128 x 96) with the calibration tag; state 1.
struct Capture {
    bokehtest::StereoCapture c;
    android::paral::BokehRearDepthInfo rear{};
    explicit Capture(int frames = 4, std::vector<bokehtest::Tag> extra = {calibTag()})
        : c(frames, {}, std::move(extra)) {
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

}  // namespace paraltest
