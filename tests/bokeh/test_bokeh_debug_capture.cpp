// Debug modes of a generation-0 capture on the stand-in library: the overlay on the output frame
// and the output dump under "bokehdump/", per mode and draw switch. Each row runs in a child
// process of its own on a private device root.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "BokehCaptureFixture.h"
#include "BokehFixtures.h"
#include "GlueScenario.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;
using bokehtest::StereoCapture;

constexpr const char* kPersistCalib = "/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin";

Fixture debug(const char* mode, bool drawAf, bool drawFace) {
    Fixture f;
    f.files.push_back({kPersistCalib, bokehtest::packet()});
    f.propEnable = true;
    f.properties = {{"persist.vendor.camera.dizdump.enable", "1"},
                    {"persist.camera.bokeh.debugcap", mode},
                    {"persist.camera.bokeh.draw_af", drawAf ? "1" : "0"},
                    {"persist.camera.bokeh.draw_face", drawFace ? "1" : "0"}};
    return f;
}

// The dump folder's names, numbers of stamps and ids replaced by "N".
std::string dumpListing(const Session& s) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir((s.root() + "/data/vendor/camera_dump/bokehdump").c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') names.push_back(std::regex_replace(e->d_name, std::regex("IMG[0-9]+"), "IMGN"));
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + std::regex_replace(n, std::regex("ts_[0-9]+"), "ts_N");
    return "dumps: " + (out.empty() ? std::string("none") : out);
}

void captureAndLook(Session& s) {
    StereoCapture c;
    dvAridoRegister(c.get());
    const int rc = dvAridoProcess(c.get());
    const int32_t* f = g_pBokeh->param.refocusParam.focus_rect;
    const int cx = f[0] + f[2] / 2;
    const int cy = f[1] + f[3] / 2;
    const bool outline = c.luma(0, f[0], f[1]) == 255 && c.luma(0, f[0] + f[2] - 1, f[1] + f[3]) == 255 &&
                         c.luma(0, f[0] + f[2], f[1]) == 255 && c.luma(0, f[0] + f[2], f[1] + f[3]) != 255;
    const bool cross = c.luma(0, cx - 3, cy) == 255 && c.luma(0, cx + 3, cy) == 255 && c.luma(0, cx, cy - 3) == 255 &&
                       c.luma(0, cx, cy + 3) == 255;
    s.note("process " + std::to_string(rc) + ", focus outline " + (outline ? "drawn" : "not drawn") + ", cross " +
           (cross ? "drawn" : "not drawn"));
    s.note(dumpListing(s));
    dvAridoUnregister(nullptr);
}

TEST(BokehDebugCapture, OverlayAndOutputDumpPerMode) {
    const std::string out = "dumps: IMGN_128x96_idx0_ts_N_bokeh.yuv";
    std::vector<Row> rows = {
        {"mode 8, focus drawn", debug("8", true, true), captureAndLook,
         {"process 0, focus outline drawn, cross drawn", out}},
        {"mode 2 without the draw switches", debug("2", false, false), captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn", out}},
        {"mode 0", debug("0", true, true), captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn", "dumps: none"}},
        {"mode 1 draws nothing on the output", debug("1", true, true), captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn", "dumps: none"}},
    };
    gluetest::runRows(rows);
}

}  // namespace
