// Debug modes of captures of both generations on the stand-in libraries: the overlay on the
// output frame and the files under "bokehdump/" (and the calibration images), per mode and
// switch. Each row runs in a child process of its own on a private device root.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "BokehCaptureFixture.h"
#include "BokehFixtures.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "GlueScenario.h"
#include "NodeTestRoot.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v1/bokeh/VimvAridoProcessV1.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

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
            if (e->d_name[0] != '.')
                names.push_back(std::regex_replace(e->d_name, std::regex("^IMG[0-9]+|^[0-9]+"), "N"));
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + std::regex_replace(std::regex_replace(n, std::regex("ts_[0-9]+"), "ts_N"),
                                                              std::regex("_[0-9]+_type"), "_N_type");
    return "dumps: " + (out.empty() ? std::string("none") : out);
}

Fixture v1(Fixture f) {
    f.variants = {{"bokeh-v1", "libarcsoft_dualcam_bokeh_api.so"}, {"bokeh-v1", "libarcsoft_dualcam_bokeh_frt_api.so"}};
    return f;
}

void captureAndLookV1(Session& s);

// Where a generation's parameter file holds the focus rectangle and the master stride, and the
// golden of its text.
struct ParamsLayout {
    size_t focusAt;
    size_t strideAt;
    const char* golden;
};
constexpr ParamsLayout kParams0 = {792, 228, "params_capture.txt"};
constexpr ParamsLayout kParams1 = {744, 216, "params_capture_v1.txt"};

void look(Session& s, StereoCapture& c, int rc, const int32_t* f, const ParamsLayout& layout = kParams0);

void captureAndLook(Session& s) {
    StereoCapture c;
    dvAridoRegister(c.get());
    const int rc = dvAridoProcess(c.get());
    look(s, c, rc, g_pBokeh->param.refocusParam.focus_rect);
    dvAridoUnregister(nullptr);
}

void captureAndLookV1(Session& s) {
    StereoCapture c;
    dvAridoRegisterV1(c.get());
    const int rc = dvAridoProcessV1(c.get());
    const bokeh_rect_t& r = bokehv1::g_pBokeh->param.refocusParam.focus_rect;
    const int32_t f[4] = {r.left, r.top, r.width, r.height};
    look(s, c, rc, f, kParams1);
    dvAridoUnregisterV1(nullptr);
}

void look(Session& s, StereoCapture& c, int rc, const int32_t* f, const ParamsLayout& layout) {
    const int cx = f[0] + f[2] / 2;
    const int cy = f[1] + f[3] / 2;
    // 255 at (x, y) of frame 0; a point off the frame is not drawn.
    auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < c.scene().width && y < c.scene().height && c.luma(0, x, y) == 255;
    };
    const bool outline = lit(f[0], f[1]) && lit(f[0] + f[2] - 1, f[1] + f[3]) && lit(f[0] + f[2], f[1]) &&
                         !lit(f[0] + f[2], f[1] + f[3]);
    const bool cross = lit(cx - 3, cy) && lit(cx + 3, cy) && lit(cx, cy - 3) && lit(cx, cy + 3);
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
            if (bin.size() >= layout.focusAt + sizeof(rect)) {
                std::memcpy(rect, bin.data() + layout.focusAt, sizeof(rect));
                std::memcpy(&stride, bin.data() + layout.strideAt, sizeof(stride));
            }
            s.note("params.bin " + std::to_string(bin.size()) + " bytes, master stride " + std::to_string(stride) +
                   (std::memcmp(rect, f, sizeof(rect)) == 0 ? ", focus rectangle at " + std::to_string(layout.focusAt)
                                                            : ", no focus rectangle"));
            const std::string text = fileBytes(dir + name.substr(0, name.size() - 3) + "txt");
            const std::string golden =
                fileBytes(std::string(QUORVEL_SOURCE_DIR) + "/tests/bokeh/golden/" + layout.golden);
            // The text's dump line counts the characters written.
            const std::string txtName = name.substr(0, name.size() - 3) + "txt";
            const size_t logged = s.loggedMatching(
                "dumped file: .*/bokehdump/" + txtName + " size:" + std::to_string(text.size()), ANDROID_LOG_INFO);
            s.note((text == golden ? "params.txt as the golden" : "params.txt:\n" + text) + ", logged " +
                   std::to_string(logged));
        }
        closedir(d);
    }
}

TEST(BokehDebugCapture, OverlayAndDumpsPerMode) {
    const std::string depthYuv = "N_144x104_depth.yuv, ";
    const std::string inputs = "N_144x104_idx0_master.yuv, ";
    const std::string depthMap = "N_id_size_900x1200header0stride900_N_type_depthmap.gray, ";
    const std::string params = "N_idx_w0_t1_params.bin, N_idx_w0_t1_params.txt";
    const std::string slave = "N_144x104_idx1_slave.yuv, ";
    const std::string bin = "params.bin 264954 bytes, master stride 144, focus rectangle at 792";
    const std::string txt = "params.txt as the golden, logged 1";
    std::vector<Row> rows = {
        {"mode 8, focus drawn",
         debug("8", true, true),
         captureAndLook,
         {"process 0, focus outline drawn, cross drawn",
          "dumps: " + depthYuv + inputs + "N_144x104_idx0_ts_N_bokeh.yuv, " + slave + depthMap + params,
          "sdcard dumps: none", bin, txt}},
        {"mode 2 without the draw switches",
         debug("2", false, false),
         captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn",
          "dumps: " + depthYuv + inputs + "N_144x104_idx0_ts_N_bokeh.yuv, " + slave + depthMap + params,
          "sdcard dumps: none", bin, txt}},
        {"mode 0",
         debug("0", true, true),
         captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn", "dumps: none", "sdcard dumps: none"}},
        {"mode 1: inputs, no overlay",
         debug("1", true, true),
         captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn",
          "dumps: " + depthYuv + inputs + slave + depthMap + params, "sdcard dumps: none", bin, txt}},
        {"mode 0 with the calibration images",
         debug("0", true, true, true),
         captureAndLook,
         {"process 0, focus outline not drawn, cross not drawn", "dumps: " + depthYuv + params,
          "sdcard dumps: Tele.yuv, Wide.yuv", bin, txt}},
    };
    gluetest::runRows(rows);
}

// The spot-light image handed to the library is dumped in debug modes 1, 2 and 8 only, named by
// its first plane's stride and scanline (48 x 32 for the 40 x 24 image; the chroma rows are 64).
TEST(BokehDebugCapture, SpotlightImageDumpedInTheMaskModes) {
    auto run = [](Session& s) {
        StereoCapture c;
        DizHostBufferSpec spec;
        spec.format = 17;
        spec.width = 40;
        spec.height = 24;
        spec.rowStride = 48;
        spec.scanline = 32;
        spec.chromaRowStride = 64;
        void* spot = DizHostBuffers::create(spec);
        s.note(std::string("spot ") + (spot != nullptr ? "made" : "missing"));
        c.get()->spotlightImgo = spot;
        dvAridoRegister(c.get());
        s.note("process " + std::to_string(dvAridoProcess(c.get())));
        dvAridoUnregister(nullptr);
        c.get()->spotlightImgo = nullptr;
        DIZMemTrace::HardwareBuff::release(spot);
        const std::string listing = dumpListing(s);
        s.note(std::string("spotlight ") +
               (listing.find("N_48x32_spotlightimg.gray16") != std::string::npos
                    ? "dumped"
                    : (listing.find("spotlightimg") != std::string::npos ? "dumped as " + listing : "not dumped")));
    };
    const std::vector<std::string> dumped = {"spot made", "process 0", "spotlight dumped"};
    const std::vector<std::string> kept = {"spot made", "process 0", "spotlight not dumped"};
    std::vector<Row> rows = {
        {"mode 1", debug("1", false, false), run, dumped}, {"mode 2", debug("2", false, false), run, dumped},
        {"mode 8", debug("8", false, false), run, dumped}, {"mode 0", debug("0", false, false), run, kept},
        {"mode 5", debug("5", false, false), run, kept},   {"mode 9", debug("9", false, false), run, kept},
    };
    gluetest::runRows(rows);
}

// One capture of the generation with the request's feature type; the dump names matching pattern.
std::string captureFiles(Session& s, bool v1Capture, int frames, const char* feature, const char* pattern,
                         const char* filter = nullptr) {
    StereoCapture c(frames);
    c.meta().set("capture_feature_type", feature);
    if (filter != nullptr) c.meta().set("filter_type", filter);
    if (v1Capture) {
        dvAridoRegisterV1(c.get());
        dvAridoProcessV1(c.get());
        dvAridoUnregisterV1(nullptr);
    } else {
        dvAridoRegister(c.get());
        dvAridoProcess(c.get());
        dvAridoUnregister(nullptr);
    }
    std::string names;
    const std::string listing = dumpListing(s);
    const std::regex match(pattern);
    for (auto it = std::sregex_iterator(listing.begin(), listing.end(), match); it != std::sregex_iterator(); ++it)
        names += (names.empty() ? "" : ", ") + std::regex_replace(it->str(), std::regex("use[0-9]+"), "useN");
    return names.empty() ? "none" : names;
}

// A denoise capture (generation 0: feature 9 over four frames; generation 1: eight frames): the
// burst's frames and the after-denoise file in mode 8 (process core) and mode 5 (the bypass of
// the process step), none in mode 3. Frames used are the library's count.
TEST(BokehDebugCapture, DenoiseFiles) {
    auto run = [](bool v1Capture) {
        return [v1Capture](Session& s) {
            s.note("denoise: " + captureFiles(s, v1Capture, v1Capture ? 8 : 4, "9", "[^ ,]*_denoise[^ ,]*"));
        };
    };
    auto mdHdr = [](Fixture f) {
        f.json.push_back({"com.tavro.mdhdr.enable", "[1]"});
        return f;
    };
    auto runMdHdr = [](Session& s) {
        s.note("denoise: " + captureFiles(s, false, 8, "11", "[^ ,]*_after_denoise[^ ,]*"));
    };
    // Every frame of the master half as "other"; in modes 1, 2 and 8 the base frame once more as "max".
    auto before = [](const std::string& prefix, int frames, bool max) {
        std::string out = max ? prefix + "_144x104_sh9926_iso100_max_before_denoise_id0.yuv, " : "";
        for (int i = 0; i < frames; ++i)
            out += prefix + "_144x104_sh9926_iso100_other_before_denoise_id" + std::to_string(i) + ".yuv, ";
        return out;
    };
    const std::string after0 = "N_id0_144x104_useN_after_denoise.yuv";
    const std::string after1 = "Ngroup_id0_144x104_useN_after_denoise.yuv";
    std::vector<Row> rows = {
        {"generation 0, mode 8", debug("8", false, false), run(false), {"denoise: " + before("N", 2, true) + after0}},
        {"generation 0, mode 5", debug("5", false, false), run(false), {"denoise: " + before("N", 2, false) + after0}},
        {"generation 0, mode 3", debug("3", false, false), run(false), {"denoise: none"}},
        // Denoise then HDR (eight frames): the result on frame 0, chosen frame 2.
        {"generation 0, denoise then HDR, mode 5", mdHdr(debug("5", false, false)), runMdHdr,
         {"denoise: N_id2_144x104_useN_after_denoise.yuv"}},
        {"generation 0, denoise then HDR, mode 3", mdHdr(debug("3", false, false)), runMdHdr, {"denoise: none"}},
        {"generation 1, mode 8",
         v1(debug("8", false, false)),
         run(true),
         {"denoise: " + before("Ngroup", 4, true) + after1}},
        {"generation 1, mode 5",
         v1(debug("5", false, false)),
         run(true),
         {"denoise: " + before("Ngroup", 4, false) + after1}},
    };
    gluetest::runRows(rows);
}

// A two-frame HDR capture (generation 0: feature 5; generation 1: four frames): its input files,
// the result's name by debug mode and "persist.camera.bokeh.hdr_select", and the parameter text,
// after the algorithm, after the bypass (a filter that needs no bokeh) and at the end of
// denoise-then-HDR (feature 11).
TEST(BokehDebugCapture, HdrFiles) {
    auto run = [](bool v1Capture, const char* feature = "5", int frames = 4, const char* filter = nullptr) {
        return [=](Session& s) {
            s.note("hdr: " + captureFiles(s, v1Capture, frames, feature,
                                          "[^ ,]*(HdrOutput|Master_HDR|params_HDR)[^ ,]*", filter));
        };
    };
    auto select = [](Fixture f, const char* value) {
        f.properties.push_back({"persist.camera.bokeh.hdr_select", value});
        return f;
    };
    auto mdHdr = [](Fixture f) {
        f.json.push_back({"com.tavro.mdhdr.enable", "[1]"});
        return f;
    };
    // The inputs in modes 1, 2 and 8 (both slots carry index 0), the result and the text in 2, 8
    // and 9.
    const std::string in0 = "N_144x104_idx0_Master_HDR+.yuv, N_144x104_idx0_Master_HDR-.yuv";
    const std::string in1 = "Ngroup_144x104_idx0_Master_HDR+.yuv, Ngroup_144x104_idx0_Master_HDR-.yuv";
    const std::string text0 = ", N_idx_params_HDR.txt";
    // Generation 0's text: the lux of "com.tavro.rawhdr.isp.luxindex", the version line last.
    auto text = [](Session& s) {
        const float lux = 250.5f;
        StereoCapture c(4, {}, {bokehtest::bytesTag("com.tavro.rawhdr.isp.luxindex", &lux, sizeof(lux))});
        c.meta().set("capture_feature_type", "5");
        dvAridoRegister(c.get());
        dvAridoProcess(c.get());
        dvAridoUnregister(nullptr);
        const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
        std::string lines;
        size_t dumped = 0;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.find("_idx_params_HDR.txt") == std::string::npos) continue;
                std::ifstream in(dir + name);
                for (std::string line; std::getline(in, line);) {
                    if (line.rfind("lux:", 0) == 0 || line.rfind("face_count:", 0) == 0 ||
                        line.rfind("hdrApiGetHDRVersion:", 0) == 0 || line.rfind("==========", 0) == 0)
                        lines += (lines.empty() ? "" : " ") + line.substr(0, 20);
                }
                // The dump line counts the characters written.
                dumped += s.loggedMatching("dumped file: .*/bokehdump/" + name + " size:" +
                                               std::to_string(fileBytes(dir + name).size()),
                                           ANDROID_LOG_ERROR);
            }
            closedir(d);
        }
        s.note("text: " + lines);
        s.note("lux fallback lines " + std::to_string(s.logged("get meta data [com.qti.chi.statsaec.AecLux")) +
               ", drc " + std::to_string(s.logged("get meta data [com.qti.stats_control.drc_gain] fail")));
        s.note("dumped lines " + std::to_string(dumped));
    };
    // Generation 1's text: the five scene values of the reference frame, the first five EVs and
    // the library's version line; the dump line counts the characters written.
    auto text1 = [](Session& s) {
        const float lux = 250.5f, drc = 1.25f, ratio = 0.75f, shortGain = 2.5f;
        const int32_t scope = 3;
        StereoCapture c(4, {},
                        {bokehtest::bytesTag("com.tavro.rawhdr.isp.luxindex", &lux, sizeof(lux)),
                         bokehtest::bytesTag("com.qti.stats_control.drc_gain", &drc, sizeof(drc)),
                         bokehtest::bytesTag("com.tavro.rawhdr.hdr.scope", &scope, sizeof(scope)),
                         bokehtest::bytesTag("com.tavro.aec.faceLumaRatio", &ratio, sizeof(ratio)),
                         bokehtest::bytesTag("com.qti.stats_control.aec_short_gain", &shortGain, sizeof(shortGain))});
        c.meta().set("capture_feature_type", "5");
        c.meta().set("input_ev_list:", "[-2, 0, 2, 4, 6, 8]");
        dvAridoRegisterV1(c.get());
        dvAridoProcessV1(c.get());
        dvAridoUnregisterV1(nullptr);
        const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.find("group_idx_params_HDR.txt") == std::string::npos) continue;
                const std::string body = fileBytes(dir + name);
                const size_t version = body.find("yuv-hdr version:");
                s.note("text: " + body.substr(0, version == std::string::npos ? body.size() : version + 16));
                s.note("version line ends the text: " +
                       std::string(version != std::string::npos && body.back() == '\n' &&
                                           body.find('\n', version) == body.size() - 1
                                       ? "yes"
                                       : "no"));
                s.note("dumped lines " + std::to_string(s.loggedMatching(
                                             "dumped file: .*/bokehdump/" + name + " size:" + std::to_string(body.size()),
                                             ANDROID_LOG_ERROR)));
            }
            closedir(d);
        }
    };
    std::vector<Row> rows = {
        {"generation 1, mode 8, the text", v1(debug("8", false, false)), text1,
         {"text: Bokeh Hdr params:", "lux_idx = 250.500", "aecDrcGain = 1.250", "scope = 3", "shortGain = 2.500000",
          "faceLumaRatio = 0.750", "0_Frame = -2", "1_Frame = 0", "2_Frame = 2", "3_Frame = 4", "4_Frame = 6",
          "yuv-hdr version:", "version line ends the text: yes", "dumped lines 1"}},
        {"generation 0, mode 8, the text", debug("8", false, false), text,
         {"text: ========== Face Info face_count:0 ========== Face Info ========== CHDR Para lux:250.500000 "
          "========== CHDR Para hdrApiGetHDRVersion:",
          "lux fallback lines 0, drc 1", "dumped lines 1"}},
        {"generation 0, mode 8", debug("8", false, false), run(false),
         {"hdr: " + in0 + ", N_NormalArcHdrOutput.yuv" + text0}},
        {"generation 0, mode 9", debug("9", false, false), run(false), {"hdr: N_SimulateArcHdrOutput.yuv" + text0}},
        {"generation 0, selection 1", select(debug("8", false, false), "1"), run(false),
         {"hdr: " + in0 + ", N_VDHdrOutput.yuv" + text0}},
        {"generation 0, selection 2", select(debug("8", false, false), "2"), run(false), {"hdr: " + in0 + text0}},
        {"generation 0, mode 1", debug("1", false, false), run(false), {"hdr: " + in0}},
        {"generation 0, bypass, mode 2", debug("2", false, false), run(false, "5", 4, "p4_1.cube.rgb.bin"),
         {"hdr: " + in0 + ", N_NormalArcHdrOutput.yuv" + text0}},
        {"generation 0, bypass, mode 5", debug("5", false, false), run(false, "5", 4, "p4_1.cube.rgb.bin"),
         {"hdr: none"}},
        {"generation 0, denoise then HDR, mode 8", mdHdr(debug("8", false, false)), run(false, "11", 10),
         {"hdr: " + in0 + ", N_NormalArcHdrOutput.yuv" + text0}},
        {"generation 0, denoise then HDR bypassed, mode 8", mdHdr(debug("8", false, false)),
         run(false, "11", 10, "p4_3.cube.rgb.bin"), {"hdr: " + in0 + ", N_NormalArcHdrOutput.yuv" + text0}},
        {"generation 1, mode 8", v1(debug("8", false, false)), run(true),
         {"hdr: " + in1 + ", Ngroup_NormalArcHdrOutput.yuv, Ngroup_idx_params_HDR.txt"}},
        {"generation 1, selection 1", select(v1(debug("2", false, false)), "1"), run(true),
         {"hdr: " + in1 + ", Ngroup_VDHdrOutput.yuv, Ngroup_idx_params_HDR.txt"}},
    };
    gluetest::runRows(rows);
}

TEST(BokehDebugCapture, GenerationOneFiles) {
    const std::string depth = "Ngroup_144x104_depth.yuv, ";
    const std::string out = "Ngroup_144x104_idx0_ts_N_bokeh.yuv, ";
    const std::string map = "N_id_size_64x48header0stride64_N_type_depthmap";
    const std::string params = "Ngroup_idx_w0_t1_params.bin, Ngroup_idx_w0_t1_params.txt";
    std::vector<Row> rows = {
        {"mode 8",
         v1(debug("8", true, false)),
         captureAndLookV1,
         {"process 0, focus outline drawn, cross drawn",
          "dumps: " + map + ", " + depth + "Ngroup_144x104_idx0_master.yuv, " + out + "Ngroup_144x104_idx1_slave.yuv, " +
              params,
          "sdcard dumps: none", "params.bin 4770 bytes, master stride 144, focus rectangle at 744",
          "params.txt as the golden, logged 1"}},
        {"mode 0 with the calibration images",
         v1(debug("0", true, false, true)),
         captureAndLookV1,
         {"process 0, focus outline not drawn, cross not drawn", "dumps: " + depth + params,
          "sdcard dumps: Tele.yuv, Wide.yuv", "params.bin 4770 bytes, master stride 144, focus rectangle at 744",
          "params.txt as the golden, logged 1"}},
        {"mode 3: the depth files only",
         v1(debug("3", true, false)),
         captureAndLookV1,
         {"process 0, focus outline not drawn, cross not drawn",
          "dumps: " + map + ", " + depth.substr(0, depth.size() - 2), "sdcard dumps: none"}},
        {"mode 0",
         v1(debug("0", true, false)),
         captureAndLookV1,
         {"process 0, focus outline not drawn, cross not drawn", "dumps: none", "sdcard dumps: none"}},
    };
    gluetest::runRows(rows);
}

// The input files carry the request's frame index (3 here), the slave's that index plus the
// slave offset (half the frames: 2 of four in generation 0, 1 of two in generation 1), whatever
// frame the capture chose as its master.
TEST(BokehDebugCapture, InputFilesCarryTheRequestsFrameIndex) {
    auto run = [](bool v1Capture) {
        return [v1Capture](Session& s) {
            StereoCapture c(v1Capture ? 2 : 4);
            c.get()->frameIndex = 3;
            v1Capture ? dvAridoRegisterV1(c.get()) : dvAridoRegister(c.get());
            v1Capture ? dvAridoProcessV1(c.get()) : dvAridoProcess(c.get());
            v1Capture ? dvAridoUnregisterV1(nullptr) : dvAridoUnregister(nullptr);
            const std::string listing = dumpListing(s);
            const std::regex match("[^ ,]*(_master|_slave|_params)[^ ,]*");
            std::string names;
            for (auto it = std::sregex_iterator(listing.begin(), listing.end(), match); it != std::sregex_iterator(); ++it)
                names += (names.empty() ? "" : ", ") + it->str();
            s.note("inputs: " + names);
        };
    };
    std::vector<Row> rows = {
        {"generation 0", debug("1", false, false), run(false),
         {"inputs: N_144x104_idx3_master.yuv, N_144x104_idx5_slave.yuv, N_idx_w3_t5_params.bin, N_idx_w3_t5_params.txt"}},
        {"generation 1", v1(debug("1", false, false)), run(true),
         {"inputs: Ngroup_144x104_idx3_master.yuv, Ngroup_144x104_idx4_slave.yuv, Ngroup_idx_w3_t4_params.bin, "
          "Ngroup_idx_w3_t4_params.txt"}},
    };
    gluetest::runRows(rows);
}

// The host's clock, held at 81234567 ms, names the files: the stamps carry it and generation 1's
// dump id is its whole seconds modulo 10000 on every file of the capture (generation 0's id is
// the host's date and time text, shown as "IMG").
TEST(BokehDebugCapture, HostClockNamesTheFiles) {
    auto held = [](bool v1Capture) {
        return [v1Capture](Session& s) {
            setPresentTimeClock([]() -> int64_t { return 81234567; });
            StereoCapture c;
            v1Capture ? dvAridoRegisterV1(c.get()) : dvAridoRegister(c.get());
            v1Capture ? dvAridoProcessV1(c.get()) : dvAridoProcess(c.get());
            v1Capture ? dvAridoUnregisterV1(nullptr) : dvAridoUnregister(nullptr);
            setPresentTimeClock(nullptr);
            std::vector<std::string> names;
            if (DIR* d = ::opendir((s.root() + "/data/vendor/camera_dump/bokehdump").c_str())) {
                while (dirent* e = readdir(d))
                    if (e->d_name[0] != '.') names.push_back(e->d_name);
                closedir(d);
            }
            std::sort(names.begin(), names.end());
            std::string stamped;
            for (const std::string& n : names)
                if (n.find("81234567") != std::string::npos || n.rfind("1234group", 0) == 0)
                    stamped += (stamped.empty() ? "" : ", ") + std::regex_replace(n, std::regex("^IMG[0-9]+"), "IMG");
            s.note("stamped: " + stamped);
        };
    };
    std::vector<Row> rows = {
        {"generation 0", debug("8", false, false), held(false),
         {"stamped: IMG_144x104_idx0_ts_81234567_bokeh.yuv, "
          "IMG_id_size_900x1200header0stride900_81234567_type_depthmap.gray"}},
        {"generation 1", v1(debug("8", false, false)), held(true),
         {"stamped: 1234_id_size_64x48header0stride64_81234567_type_depthmap, 1234group_144x104_depth.yuv, "
          "1234group_144x104_idx0_master.yuv, 1234group_144x104_idx0_ts_81234567_bokeh.yuv, "
          "1234group_144x104_idx1_slave.yuv, 1234group_idx_w0_t1_params.bin, 1234group_idx_w0_t1_params.txt"}},
    };
    gluetest::runRows(rows);
}

}  // namespace

namespace {

using namespace android;
using bokehtest::StereoCapture;
using bokehtest::StereoScene;

// Frame 0 after a generation-0 capture of scene in the given debug mode (set after register).
std::string outputOf(StereoScene scene, int mode, int frames = 2, const char* feature = nullptr) {
    StereoCapture c(frames, scene);
    if (feature != nullptr) c.meta().set("capture_feature_type", feature);
    dvAridoRegister(c.get());
    if (g_pBokeh == nullptr) return "no context";
    g_pBokeh->param.debugMode = mode;
    const int rc = dvAridoProcess(c.get());
    dvAridoUnregister(nullptr);
    return rc == 0 ? c.frameBytes() : "process " + std::to_string(rc);
}

// A capture dumped in mode 1, then a capture of another scene in a replay mode: the replay loads
// the dumped frames and parameters over the capture's, so the output is the dumped capture's.
std::function<void(Session&)> replay(int mode, bool dumpFirst, StereoScene other, int frames = 2,
                                     const char* feature = nullptr) {
    return [=](Session& s) {
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        const std::string dumped = dumpFirst ? outputOf({}, 1, frames, feature) : outputOf({}, 0, frames, feature);
        const std::string replayed = outputOf(other, mode, frames, feature);
        s.note(replayed == dumped ? "output as the dumped capture's" : "output differs");
        s.note("geometry refusals " + std::to_string(s.logged("does not match the capture's")));
        s.note(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count == before ? "memory clean" : "memory held");
    };
}

}  // namespace

// The parameter file's G-sensor line is the capture's own: a capture without the gravity tag
// after one with it carries zeros.
TEST(BokehDebugCapture, GravityOfEachCaptureInTheParameterFile) {
    auto body = [](Session& s) {
        const float g[3] = {1.5f, -2.0f, 9.75f};
        const std::string bytes(reinterpret_cast<const char*>(g), sizeof(g));
        StereoCapture tagged(2, {}, {{"com.tavro.nscdata.gravity", 0, TYPE_FLOAT, bytes}});
        StereoCapture plain;
        const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
        dvAridoRegister(tagged.get());
        for (StereoCapture* c : {&tagged, &plain}) {
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            dvAridoProcess(c->get());
            for (const auto& e : std::filesystem::directory_iterator(dir)) {
                const std::string name = e.path().filename().string();
                if (name.size() < 10 || name.compare(name.size() - 10, 10, "params.txt") != 0) continue;
                const std::string text = fileBytes(e.path().string());
                const size_t at = text.find("--GsensorParams:");
                s.note(at == std::string::npos ? "no G-sensor line" : text.substr(at, text.find('\n', at) - at));
            }
        }
        dvAridoUnregister(nullptr);
    };
    std::vector<Row> rows = {
        {"tagged, then plain", debug("1", false, false), body,
         {"--GsensorParams:  GsensorX=1.500000, GsensorY=-2.000000, GsensorZ=9.750000",
          "--GsensorParams:  GsensorX=0.000000, GsensorY=0.000000, GsensorZ=0.000000"}},
    };
    gluetest::runRows(rows);
}

TEST(BokehDebugCapture, ReplayReproducesTheDumpedCapture) {
    StereoScene other;
    other.seed = 7;
    other.subject[0] = 20;
    StereoScene smaller = other;
    smaller.width = 96;
    smaller.height = 64;
    smaller.subject[2] = 32;
    smaller.subject[3] = 24;
    std::vector<Row> rows = {
        {"mode 3", debug("1", false, false), replay(3, true, other),
         {"output as the dumped capture's", "geometry refusals 0", "memory clean"}},
        {"mode 6 (its slave is frame 4)", debug("1", false, false), replay(6, true, other, 8),
         {"output as the dumped capture's", "geometry refusals 0", "memory clean"}},
        {"mode 0 does not replay", debug("1", false, false), replay(0, true, other),
         {"output differs", "geometry refusals 0", "memory clean"}},
        {"mode 3 over an empty folder", debug("1", false, false), replay(3, false, other),
         {"output differs", "geometry refusals 0", "memory clean"}},
        {"mode 3, frames of another geometry", debug("1", false, false), replay(3, true, smaller),
         {"output differs", "geometry refusals 2", "memory clean"}},
        {"mode 3 in a denoise capture", debug("1", false, false), replay(3, true, other, 4, "9"),
         {"output as the dumped capture's", "geometry refusals 0", "memory clean"}},
        {"mode 3 in an HDR capture", debug("1", false, false), replay(3, true, other, 4, "5"),
         {"output as the dumped capture's", "geometry refusals 0", "memory clean"}},
    };
    gluetest::runRows(rows);
}

// A mode-3 replay hands the parameter file's calibration to the library: the stand-in journals
// the checksum of what it was handed, which is the file's after its calibration was rewritten.
TEST(BokehDebugCapture, ReplayHandsTheFilesCalibration) {
    Fixture f = debug("1", false, false);
    f.controls.push_back({"libarcsoft_dualcam_bokeh_api", R"({"journal_calib_sum": 1})"});
    auto body = [](Session& s) {
        outputOf({}, 1);
        const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
        uint32_t sum = 0;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.size() < 10 || name.compare(name.size() - 10, 10, "params.bin") != 0) continue;
                std::string bin = fileBytes(dir + name);
                for (size_t i = bin.size() - 3946; i < bin.size(); ++i) bin[i] = static_cast<char>(i * 7 + 1);
                for (size_t i = bin.size() - 3946; i < bin.size(); ++i) sum = sum * 31 + static_cast<uint8_t>(bin[i]);
                std::ofstream(dir + name, std::ios::binary) << bin;
            }
            closedir(d);
        }
        outputOf({}, 3);
        std::string last;
        for (const std::string& line : NodeTestRoot::journal("libarcsoft_dualcam_bokeh_api"))
            if (line.rfind("calibration ", 0) == 0) last = line;
        const std::string tail = ", checksum " + std::to_string(sum);
        s.note(last.size() > tail.size() && last.compare(last.size() - tail.size(), tail.size(), tail) == 0
                   ? "handed the file's calibration"
                   : "handed: " + last);
    };
    gluetest::runRows({{"mode 3", f, body, {"handed the file's calibration"}}});
}

// Mode 6 over dumped bursts: the denoise runs each complete burst in folder order and stops at
// the first one that is not complete (folder order is the file system's, so one kind per row).
TEST(BokehDebugCapture, DenoiseReplayRunsTheCompleteBursts) {
    auto bursts = [](std::vector<std::pair<int, int>> groups) {  // (group, frames present)
        Fixture f = debug("6", false, false);
        for (auto [group, frames] : groups) {
            for (int k = 0; k < frames; ++k) {
                f.files.push_back({"/data/vendor/camera_dump/bokehdump/" + std::to_string(group) +
                                       "_144x104_other_before_denoise_id" + std::to_string(k) + ".yuv",
                                   std::string(16, 'x')});
            }
        }
        return f;
    };
    auto replay = [](bool gen1) {
        return [gen1](Session& s) {
            StereoCapture c(8);
            c.meta().set("capture_feature_type", "9");
            gen1 ? dvAridoRegisterV1(c.get()) : dvAridoRegister(c.get());
            const int rc = gen1 ? dvAridoProcessV1(c.get()) : dvAridoProcess(c.get());
            gen1 ? dvAridoUnregisterV1(nullptr) : dvAridoUnregister(nullptr);
            s.note("process " + std::to_string(rc) + ", bursts run " +
                   std::to_string(s.standinCalls("libVDDualCameraBlurlessAPI", "VDDualCameraBlurless_Process")) +
                   ", indexes " + std::to_string(s.logged("debug_process_index:")));
        };
    };
    const auto run = replay(false);
    std::vector<Row> rows = {
        {"two complete bursts", bursts({{1, 4}, {2, 4}}), run, {"process 0, bursts run 2, indexes 2"}},
        {"a burst without frame 3", bursts({{3, 3}}), run, {"process 0, bursts run 0, indexes 0"}},
        {"no burst", bursts({}), run, {"process 0, bursts run 0, indexes 0"}},
        // Folder order decides where an incomplete burst stops the replay: the rows keep it alone.
        {"generation 1: two complete bursts", v1(bursts({{1, 4}, {2, 4}})), replay(true),
         {"process 0, bursts run 2, indexes 2"}},
        {"generation 1: a burst without frame 3", v1(bursts({{3, 3}})), replay(true),
         {"process 0, bursts run 0, indexes 0"}},
    };
    gluetest::runRows(rows);
}
