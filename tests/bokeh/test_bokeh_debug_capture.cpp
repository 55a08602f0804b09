// Debug modes of a generation-0 capture on the stand-in library: the overlay on the output frame
// and the output dump under "bokehdump/", per mode and draw switch. Each row runs in a child
// process of its own on a private device root.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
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

Fixture debug(const char* mode, bool drawAf, bool drawFace, bool calibImages = false) {
    Fixture f;
    f.files.push_back({kPersistCalib, bokehtest::packet()});
    f.files.push_back({"/sdcard/.keep", ""});  // the device's shared storage folder
    f.propEnable = true;
    f.properties = {{"persist.vendor.camera.dizdump.enable", "1"},
                    {"persist.camera.bokeh.debugcap", mode},
                    {"persist.camera.bokeh.draw_af", drawAf ? "1" : "0"},
                    {"persist.camera.bokeh.draw_face", drawFace ? "1" : "0"},
                    {"tavro.camera.cali.dump_img", calibImages ? "1" : "0"}};
    return f;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder's names, numbers of stamps and ids replaced by "N".
std::string dumpListing(const Session& s, const char* folder = "/data/vendor/camera_dump/bokehdump") {
    std::vector<std::string> names;
    if (DIR* d = ::opendir((s.root() + folder).c_str())) {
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
    s.note("sdcard " + dumpListing(s, "/sdcard"));
    // The parameter file: the record and the calibration after it; the block at 792 holds the
    // refocus record first.
    const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() < 10 || name.compare(name.size() - 10, 10, "params.bin") != 0) continue;
            const std::string bin = fileBytes(dir + name);
            int32_t rect[4] = {};
            int32_t stride = 0;
            if (bin.size() >= 808) {
                std::memcpy(rect, bin.data() + 792, sizeof(rect));
                std::memcpy(&stride, bin.data() + 228, sizeof(stride));
            }
            s.note("params.bin " + std::to_string(bin.size()) + " bytes, master stride " + std::to_string(stride) +
                   (std::memcmp(rect, f, sizeof(rect)) == 0 ? ", focus rectangle at 792" : ", no focus rectangle"));
            const std::string text = fileBytes(dir + name.substr(0, name.size() - 3) + "txt");
            const std::string golden = fileBytes(std::string(QUORVEL_SOURCE_DIR) + "/tests/bokeh/golden/params_capture.txt");
            s.note(text == golden ? "params.txt as the golden" : "params.txt:\n" + text);
        }
        closedir(d);
    }
    dvAridoUnregister(nullptr);
}

TEST(BokehDebugCapture, OverlayAndDumpsPerMode) {
    const std::string inputs = "IMGN_128x96_idx0_master.yuv, ";
    const std::string params = "IMGN_idx_w0_t1_params.bin, IMGN_idx_w0_t1_params.txt";
    const std::string slave = "IMGN_128x96_idx1_slave.yuv, ";
    const std::string bin = "params.bin 264954 bytes, master stride 128, focus rectangle at 792";
    const std::string txt = "params.txt as the golden";
    std::vector<Row> rows = {
        {"mode 8, focus drawn", debug("8", true, true), captureAndLook,
         {"process 0, focus outline drawn, cross drawn",
          "dumps: " + inputs + "IMGN_128x96_idx0_ts_N_bokeh.yuv, " + slave + params, "sdcard dumps: none", bin, txt}},
        {"mode 2 without the draw switches", debug("2", false, false), captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn",
          "dumps: " + inputs + "IMGN_128x96_idx0_ts_N_bokeh.yuv, " + slave + params, "sdcard dumps: none", bin, txt}},
        {"mode 0", debug("0", true, true), captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn", "dumps: none", "sdcard dumps: none"}},
        {"mode 1: inputs, no overlay", debug("1", true, true), captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn", "dumps: " + inputs + slave + params,
          "sdcard dumps: none", bin, txt}},
        {"mode 0 with the calibration images", debug("0", true, true, true), captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn", "dumps: " + params, "sdcard dumps: Tele.yuv, Wide.yuv",
          bin, txt}},
    };
    gluetest::runRows(rows);
}

}  // namespace
