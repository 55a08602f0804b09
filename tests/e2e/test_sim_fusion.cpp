// quorvel-sim's "fusion" section end to end: the three-camera scene and the zoom metadata built
// from their fields, driven through the fusion and rectify wrapper records on the stand-in
// libraries; the fused, merged or corrected frame measured in the files the run writes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RectifyTestSupport.h"
#include "sim_harness.h"

using namespace simtest;

namespace {

using blurlesstest::Pixels;

constexpr int kW = 640, kH = 480;

Pixels luma(const fs::path& file, int w = kW, int h = kH) {
    const std::string bytes = readText(file);
    Pixels p;
    p.width = w;
    p.height = h;
    if (bytes.size() < size_t(w) * h) return p;
    p.y.assign(bytes.begin(), bytes.begin() + long(w) * h);
    for (uint16_t& v : p.y) v = uint8_t(v);
    return p;
}

double px(const Pixels& p, int x, int y) { return p.y[size_t(y) * size_t(p.width) + size_t(x)]; }

// Standard deviation of a sample list.
double spread(const std::vector<double>& v) {
    double m = 0, s = 0;
    for (double x : v) m += x;
    m /= double(v.size());
    for (double x : v) s += (x - m) * (x - m);
    return std::sqrt(s / double(v.size()));
}

// The fine detail at (x, y): the sample less the mean of its four neighbours.
double detail(const Pixels& p, int x, int y) {
    return px(p, x, y) - (px(p, x - 1, y) + px(p, x + 1, y) + px(p, x, y - 1) + px(p, x, y + 1)) / 4;
}

// Detail energy (its spread) over a rectangle, at every `step`-th sample.
double energy(const Pixels& p, int x0, int y0, int x1, int y1, int step = 1) {
    std::vector<double> v;
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) v.push_back(detail(p, x, y));
    return spread(v);
}

// The columns where the detail energy of rows [y0, y1) rises steepest within 45 columns from
// `from` and falls steepest within 45 columns from `to`: the edges of a centre part whose detail
// differs from its surround.
std::pair<int, int> edges(const Pixels& p, int y0, int y1, int from, int to) {
    std::vector<double> col(size_t(p.width), 0);
    for (int x = 1; x < p.width - 1; ++x) {
        std::vector<double> v;
        for (int y = y0; y < y1; ++y) v.push_back(detail(p, x, y));
        col[size_t(x)] = spread(v);
    }
    auto step = [&](int x) {
        double in = 0, out = 0;
        for (int k = 1; k <= 6; ++k) in += col[size_t(x + k)], out += col[size_t(x - k)];
        return in - out;
    };
    int left = from, right = to;
    for (int x = from; x < from + 45; ++x)
        if (std::fabs(step(x)) > std::fabs(step(left))) left = x;
    for (int x = to; x < to + 45; ++x)
        if (std::fabs(step(x)) > std::fabs(step(right))) right = x;
    return {left, right};
}

// Rows [y0, y1) of a frame.
Pixels rows(const Pixels& p, int y0, int y1) {
    Pixels out;
    out.width = p.width;
    out.height = y1 - y0;
    out.y.assign(p.y.begin() + long(y0) * p.width, p.y.begin() + long(y1) * p.width);
    return out;
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s / double(v.size());
}

class FusionSim : public Sim {
protected:
    // Runs a fixture on a device root of the test's own; the run's output folder.
    fs::path runFixture(const std::string& name, const std::string& replaceFrom = "", const std::string& replaceTo = "") {
        std::string text = readText(kFixtures + "/fusion/" + name);
        if (!replaceFrom.empty()) {
            const size_t at = text.find(replaceFrom);
            EXPECT_NE(at, std::string::npos) << replaceFrom;
            if (at != std::string::npos) text.replace(at, replaceFrom.size(), replaceTo);
        }
        return runText(name, text);
    }
    // Runs a scenario of this text, written under the name, the same way.
    fs::path runText(const std::string& name, const std::string& text) {
        root_ = linkedDeviceRoot();
        writeText(dir_ / name, text);
        for (const char* params : {"params.json", "params_v2.json", "rectify_params.json", "rectify_own_params.json",
                                   "dual_params.json"})
            fs::copy_file(kFixtures + "/fusion/" + params, dir_ / params);
        ::setenv("QUORVEL_DEVICE_ROOT", root_.c_str(), 1);
        const RunResult r = run({(dir_ / name).string(), "--out", (dir_ / "out").string()});
        ::unsetenv("QUORVEL_DEVICE_ROOT");
        EXPECT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return dir_ / "out";
    }
    std::vector<int> statuses(const fs::path& out) {
        const Json rep = report(out);
        std::vector<int> s;
        json_object* calls = get(get(rep.get(), "wrapper"), "calls");
        for (size_t i = 0; calls != nullptr && i < json_object_array_length(calls); ++i) s.push_back(num(at(calls, i), "status"));
        return s;
    }
    std::string journal(const char* lib) { return readText(root_ / "standin/journal" / (std::string(lib) + ".log")); }

    fs::path root_;
};

TEST_F(FusionSim, ZoomFusionPutsTheTeleInTheWideCentreAndMergesTheBurst) {
    const fs::path out = runFixture("zoom_v1.json");
    EXPECT_EQ(statuses(out), (std::vector<int>{0, 0, 0, 0}));
    const Pixels result = luma(out / "result_00.nv21");
    const Pixels wide = luma(out / "output_01.nv21"), tele = luma(out / "output_04.nv21");
    const Pixels clean = luma(out / "fusion_clean_01.nv21");
    // Frame 1 (unblurred) is the sharpest: its buffer, fused, sits in slot 0.
    ASSERT_EQ(result.y.size(), size_t(kW) * kH);
    ASSERT_EQ(clean.y.size(), size_t(kW) * kH);

    // The tele's part, found by its texture along rows clear of the grid lines.
    const auto [left, right] = edges(result, 160, 225, 145, 450);
    EXPECT_NEAR((right - left) / double(kW), 0.500, 0.01) << left << " " << right;
    EXPECT_NEAR((left + right) / 2.0, kW / 2.0, 3);

    // Grid lines cross the seam at the top of the tele's part within one pixel.
    const int seam = kH / 4;
    for (double x0 : {224.6, 320.0, 415.4}) {
        const double above = mean(rectifytest::trackColumn(rows(result, seam - 20, seam - 2), x0, 2));
        const double below = mean(rectifytest::trackColumn(rows(result, seam + 2, seam + 20), x0, 2));
        EXPECT_NEAR(above, below, 1.0) << x0;
    }

    // The centre carries the tele's texture energy (the tele frame as it is placed: every other
    // sample), far more than the wide frames hold.
    Pixels placed;
    placed.width = kW / 2;
    placed.height = kH / 2;
    for (int y = 0; y < kH / 2; ++y)
        for (int x = 0; x < kW / 2; ++x) placed.y.push_back(tele.y[size_t(2 * y + 1) * kW + size_t(2 * x + 1)]);
    const double centre = energy(result, 240, 160, 305, 225);
    const double teleEnergy = energy(placed, 80, 40, 145, 105);
    EXPECT_GT(centre, 0.8 * teleEnergy);
    EXPECT_GT(centre, 1.3 * energy(wide, 240, 160, 305, 225));

    // Outside the texture, away from the lines, the burst merge leaves 1/sqrt(3) of the noise.
    std::vector<double> before, after;
    for (int y = 2; y < kH - 2; ++y) {
        for (int x = 2; x < kW - 2; ++x) {
            if (x > 85 && x < kW - 85) continue;
            bool flat = true;
            for (int dy = -2; dy <= 2 && flat; ++dy)
                for (int dx = -2; dx <= 2 && flat; ++dx) flat = px(clean, x + dx, y + dy) == 150;
            if (!flat) continue;
            before.push_back(px(wide, x, y) - px(clean, x, y));
            after.push_back(px(result, x, y) - px(clean, x, y));
        }
    }
    ASSERT_GT(before.size(), 10000u);
    EXPECT_NEAR(spread(after) / spread(before), 1 / std::sqrt(3.0), 0.06);

    // The sharpest wide frame (1) fused with its tele frame (4); the records reached the engine.
    const std::string j = journal("libtriplecam_image_optical_zoom");
    EXPECT_NE(j.find("record ARC_TCIOZ_INITPARAM 96"), std::string::npos);
    EXPECT_NE(j.find("crop query master 1 shift 0 0"), std::string::npos);
    EXPECT_NE(j.find("share 0.4998"), std::string::npos) << j;
}

// The tele at zoom 2 takes a quarter of the width; a preview master the geometry does not give
// bypasses the engine (-1) and the base frame still reaches slot 0.
TEST_F(FusionSim, ZoomRecordDecidesShareAndBypass) {
    struct Case {
        const char* what;
        std::string from, to;
        int status;
        const char* journalLine;  // null: no engine process
    } cases[] = {
        {"tele zoom 2", "\"pipeline_crop\": [0, 0, 4208, 3120]", "\"pipeline_crop\": [1052, 780, 2104, 1560]", 0,
         "share 0.2499"},
        {"preview on the tele", "{\"entry\": 1, \"camera_id\": 3, \"master_camera_id\": 0",
         "{\"entry\": 1, \"camera_id\": 3, \"master_camera_id\": 3", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = runFixture("zoom_v1.json", c.from, c.to);
        EXPECT_EQ(statuses(out), (std::vector<int>{0, c.status, 0, 0}));
        const std::string j = journal("libtriplecam_image_optical_zoom");
        if (c.journalLine != nullptr) EXPECT_NE(j.find(c.journalLine), std::string::npos) << j;
        else EXPECT_EQ(j.find("ARC_TCIOZ_Process("), std::string::npos);  // a call, not the loader's look-up
        const Pixels result = luma(out / "result_00.nv21");
        const Pixels base = luma(out / "output_01.nv21");
        ASSERT_EQ(result.y.size(), base.y.size());
        // Outside the centre slot 0 holds the merged base frame either way.
        EXPECT_NEAR(px(result, 40, 40), px(base, 40, 40), 24);
        TearDown();
        SetUp();
    }
}

TEST_F(FusionSim, OwnRectifyStraightensTheUltraWideGrid) {
    const fs::path out = runFixture("rectify_uw.json");
    EXPECT_EQ(statuses(out), (std::vector<int>{0, 0, 0}));
    const rectifytest::LensCalibration lens = rectifytest::lens();
    const Pixels before = luma(out / "output_00.nv21", rectifytest::kWidth, rectifytest::kHeight);
    const Pixels after = luma(out / "result_00.nv21", rectifytest::kWidth, rectifytest::kHeight);
    ASSERT_EQ(after.y.size(), size_t(rectifytest::kWidth) * rectifytest::kHeight);
    EXPECT_GT(rectifytest::measure(before, &lens).maxSpread, 5.0);
    const rectifytest::Straightness s = rectifytest::measure(after);
    EXPECT_LE(s.maxSpread, 1.0);
    EXPECT_LE(s.maxOffset, 1.0);
}

// The preview rectify node on quorvel-sim's node road, in both engines: every frame of the bent
// grid comes back with straight lines, within a pixel.
TEST_F(FusionSim, RectifyNodeStraightensTheUltraWideGrid) {
    const std::vector<uint8_t> blob = rectifytest::calibrationBlob(rectifytest::lens(), 3441);
    std::string bytes;
    for (size_t i = 0; i < blob.size(); ++i) bytes += (i != 0 ? "," : "") + std::to_string(blob[i]);
    struct Case {
        const char* params;
        const char* lib;
        const char* processCall;
    } const cases[] = {
        {"rectify_params.json", "libarcsoft_distortion_correction", " ARC_DC_Process("},
        {"rectify_own_params.json", "lib_rectify", " DC_APIProcess("},
    };
    for (const Case& c : cases) {
        const char* params = c.params;
        SCOPED_TRACE(params);
        fs::remove_all(dir_ / "out");
        std::string text = readText(kFixtures + "/fusion/rectify_node.json");
        text.replace(text.find("CALIBRATION"), 11, bytes);
        text.replace(text.find("rectify_params.json"), 19, params);
        const fs::path out = runText("rectify_node.json", text);
        const Json rep = report(out);
        ASSERT_TRUE(rep);
        json_object* frames = get(at(get(get(rep.get(), "node_road"), "streams"), 0), "frames");
        ASSERT_NE(frames, nullptr);
        ASSERT_EQ(json_object_array_length(frames), 3u);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(str(at(get(at(frames, i), "nodes"), 0), "fate"), "delivered");
            char name[32];
            std::snprintf(name, sizeof name, "node_road_0_%02zu.y", i);
            const Pixels after = luma(out / name, rectifytest::kWidth, rectifytest::kHeight);
            ASSERT_EQ(after.y.size(), size_t(rectifytest::kWidth) * rectifytest::kHeight);
            const rectifytest::Straightness st = rectifytest::measure(after);
            EXPECT_LE(st.maxSpread, 1.0);
            EXPECT_LE(st.maxOffset, 1.0);
        }
        // The bent grid reached the engine: one correction per frame.
        const std::string j = journal(c.lib);
        size_t processed = 0;
        for (size_t at = j.find(c.processCall); at != std::string::npos; at = j.find(c.processCall, at + 1)) ++processed;
        EXPECT_EQ(processed, 3u) << j;
        TearDown();
        SetUp();
    }
}

TEST_F(FusionSim, RectifyHandsTheCropToTheLibrary) {
    const fs::path out = runFixture("rectify_uw.json", "\"camera_id\": 2,", "\"camera_id\": 2, \"crop\": [100, 50, 800, 600],");
    EXPECT_EQ(statuses(out), (std::vector<int>{0, 0, 0}));
    // left 100, top 50, right 900, bottom 650
    EXPECT_NE(journal("lib_rectify").find("record rect 16 6400000032000000840300008a020000"), std::string::npos)
        << journal("lib_rectify");
}

TEST_F(FusionSim, DualFusionPutsTheWideInTheUltraWideCentre) {
    const fs::path out = runFixture("dual.json");
    EXPECT_EQ(statuses(out), (std::vector<int>{0, 0, 0, 0}));
    const Pixels result = luma(out / "result_00.nv21");
    ASSERT_EQ(result.y.size(), size_t(kW) * kH);
    // The quiet wide frame inside the noisy ultra-wide one.
    const auto [left, right] = edges(result, 190, 230, 95, 500);
    EXPECT_NEAR((right - left) / double(kW), 0.625, 0.01) << left << " " << right;
    EXPECT_NEAR((left + right) / 2.0, kW / 2.0, 3);
    EXPECT_NE(journal("libdualcam_image_optical_zoom").find("share 0.6254"), std::string::npos);
}

// The second generation: the tele's physical metadata (AF state, focus distance) read through the
// sensor-name list decides whether the tele joins the wide master.
TEST_F(FusionSim, SecondGenerationChecksTheAuxiliaryFocus) {
    struct Case {
        const char* what;
        std::string from, to;
        int status;
    } cases[] = {
        {"focused at 2 m", "", "", 0},
        {"not focused", "\"af_state\": 2", "\"af_state\": 4", -1},
        {"focused at 5 m, past the window", "\"focus_distance\": 0.5", "\"focus_distance\": 0.2", -1},
        {"no name at the tele's role: no check", "\"imx_uw\", \"imx_tele\"],\n    \"physical\": [{}, {\"af_state\": 2",
         "\"imx_uw\"],\n    \"physical\": [{}, {\"af_state\": 4", 0},
        {"no physical metadata", "\"physical\": [{}, {\"af_state\": 2, \"focus_distance\": 0.5}],", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = runFixture("zoom_v2.json", c.from, c.to);
        EXPECT_EQ(statuses(out), (std::vector<int>{0, c.status, 0, 0}));
        const Json rep = report(out);
        json_object* w = get(rep.get(), "wrapper");
        EXPECT_EQ(num(w, "frame_num"), 1);
        const std::string j = journal("libarc_fusion");
        EXPECT_NE(j.find("camera id=3 fov=45.475"), std::string::npos) << j;
        const Pixels result = luma(out / "result_00.nv21"), wide = luma(out / "output_00.nv21");
        ASSERT_EQ(result.y.size(), wide.y.size());
        if (c.status == 0) {
            EXPECT_NE(j.find("share=0.4998"), std::string::npos) << j;
            EXPECT_NE(str(get(w, "slot0_before"), "handle"), str(get(w, "slot0_after"), "handle"));
            // The wide frame around the tele's centre part.
            EXPECT_EQ(px(result, 20, 20), px(wide, 20, 20));
            EXPECT_NE(result.y, wide.y);
        } else {
            EXPECT_EQ(j.find("process frames="), std::string::npos) << j;
            EXPECT_EQ(str(get(w, "slot0_before"), "handle"), str(get(w, "slot0_after"), "handle"));
            EXPECT_EQ(result.y, wide.y);
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
