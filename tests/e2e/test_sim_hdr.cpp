// quorvel-sim's wrapper step on the HDR records: raw Bayer HDR (row 6, no sub-algorithm row), HDR
// version 2 and low-light HDR driven as the host drives a wrapper record, on a device root of the
// test's own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Generates bursts of frames, runs the program on them and judges the fused frame by sample
// statistics, not by exact pixels. One helper runs a scenario and returns its report; the other
// turns an output file into integers for counting highlights and shadows or measuring noise.
// Buffer handles in the report tell whether the first slot was replaced or kept, and the engines'
// journals tell which parameters arrived. A device root has to be made before the scenario text,
// which contains its path. Tests that loop over cases delete the root and the output folder after
// each one.
class HdrSim : public Sim {
protected:
    fs::path makeRoot() { return linkedDeviceRoot(); }
    // The checks here are non-fatal, as a function returning a value cannot hold a fatal one, so
    // the report is read even after a failed run. Each call uses the same scenario file and output
    // folder.
    Json runOk(const std::string& text) {
        writeText(dir_ / "s.json", text);
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }
    // 16-bit samples (RAW16) or luma bytes (NV21) of an output file.
    static std::vector<int> samples(const fs::path& file, bool wide, size_t count) {
        const std::string bytes = readText(file);
        std::vector<int> out;
        // A wide sample needs both of its bytes, so a file of 5 bytes yields two. A short file
        // gives a short list, which the callers' size checks on the fused frame catch.
        for (size_t i = 0; i < count && (wide ? 2 * i + 1 : i) < bytes.size(); ++i) {
            // Low byte first: 0xFF, 0x03 gives 255 + 3 * 256 = 1023. Without the casts a signed
            // char of 0x80 or more would turn negative and spoil the sum.
            out.push_back(wide ? (static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8)
                               : static_cast<uint8_t>(bytes[i]));
        }
        return out;
    }
};

TEST_F(HdrSim, RawHdrThroughTheWrapperRecordReplacesTheFirstBuffer) {
    const fs::path root = makeRoot();
    auto frame = [](int ev, long exposure, int seed) {
        return R"({"generate": {"format": "RAW16", "width": 320, "height": 240, "ev": )" + std::to_string(ev) +
               R"(, "noise": 1, "seed": )" + std::to_string(seed) +
               R"(}, "metadata": [{"tag": "android.sensor.exposureTime", "type": "int64", "values": [)" +
               std::to_string(exposure) + "]}]}";
    };
    // The exposure times differ by a factor of 4, which is 2 to the power of 2 and so agrees with
    // the step from ev 0 to ev 2. Entries of the ev list stand in frame order.
    const Json r = runOk(R"({"device_root": ")" + root.string() + R"(",
        "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [100]}],
        "frames": [)" + frame(0, 10000000, 7) + ", " + frame(2, 40000000, 8) + R"(],
        "params": {"input_ev_list:": "[0, 2]"}, "steps": [], "wrapper": {"algo": "raw_hdr"}})");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    json_object* calls = get(w, "calls");
    // Fatal, because the loop and the look-up of call 2 below index into exactly these four
    // entries.
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    EXPECT_EQ(num(at(calls, 2), "runTimeMemSize"), 160);
    EXPECT_NE(str(get(w, "slot0_before"), "handle"), str(get(w, "slot0_after"), "handle"));
    // A new handle alone would also fit a plain copy; the changed hash shows that the content
    // differs too.
    EXPECT_NE(str(get(w, "slot0_before"), "fnv1a"), str(get(w, "slot0_after"), "fnv1a"));
    // 32 is Android's value for the RAW16 pixel format.
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 32);
    json_object* crop = get(w, "crop_rect");
    // Left, top, right, bottom, with 4 cells taken off each side: 320 - 4 = 316 and 240 - 4 = 236.
    EXPECT_EQ((std::vector<int>{json_object_get_int(at(crop, 0)), json_object_get_int(at(crop, 1)),
                                json_object_get_int(at(crop, 2)), json_object_get_int(at(crop, 3))}),
              (std::vector<int>{4, 4, 316, 236}));
    // Fewer clipped cells than the long frame.
    const size_t cells = 320 * 240;
    const auto fused = samples(dir_ / "out/result_00.raw16", true, cells);
    const auto longFrame = samples(dir_ / "out/output_01.raw16", true, cells);
    ASSERT_EQ(fused.size(), cells);
    // 1023 is the largest 10-bit number; a cell at or above it counts as clipped.
    const auto clipped = [](const std::vector<int>& v) { return std::count_if(v.begin(), v.end(), [](int c) { return c >= 1023; }); };
    // Shows that the input does clip, so a failure of the next check speaks of the fusion and not
    // of the scene.
    EXPECT_GT(clipped(longFrame), 0);
    EXPECT_LT(clipped(fused), clipped(longFrame));
    // The engine parameters the run set over the engine's defaults.
    const std::string journal = readText(root / "standin/journal/libVDBayerHDR.log");
    EXPECT_NE(journal.find("brightening=50 targetBrightness=50 saturationPenalty=20 aeTarget=0"), std::string::npos) << journal;
    // Frame 1 is the second frame, counted from 0, with its own exposure time and ev from the
    // scenario.
    EXPECT_NE(journal.find("frame 1 levels=0x0fff0000 gain=1 exposure=40000000 ev=2"), std::string::npos);
}

TEST_F(HdrSim, HdrVersionTwoFusesFourBracketedFramesIntoANewFirstBuffer) {
    // The P010 limits are the NV21 ones times 4, as 10-bit codes have four times the range: 250
    // becomes 1000 and 5 becomes 20.
    const struct {
        const char* format;
        bool wide;
        int clip, crush;  // highlight and shadow limits in the format's code values
    } cases[] = {{"NV21", false, 250, 5}, {"P010", true, 1000, 20}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.format);
        const fs::path root = makeRoot();
        std::string frames;
        // The order fixes the file numbers used below: output_00 is the darkest frame and
        // output_02 the brightest. The ev list in the params must follow it.
        for (int ev : {-2, 0, 2, 0}) {
            frames += std::string(frames.empty() ? "" : ", ") + R"({"generate": {"format": ")" + k.format +
                      R"(", "width": 320, "height": 240, "ev": )" + std::to_string(ev) + "}}";
        }
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(",
            "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [800]}],
            "frames": [)" + frames + R"(], "params": {"input_ev_list:": "[-2, 0, 2, 0]"}, "steps": [],
            "wrapper": {"algo": "hdr"}})");
        json_object* w = get(r.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(num(at(get(w, "calls"), 1), "status"), 0);
        EXPECT_NE(str(get(w, "slot0_before"), "handle"), str(get(w, "slot0_after"), "handle"));
        const size_t pixels = 320 * 240;
        const std::string ext = std::string(".") + (k.wide ? "p010" : "nv21");
        auto luma = [&](const fs::path& file) {
            auto v = samples(file, k.wide, pixels);
            // For example, a stored 65472 becomes 1023. The limits of the case are in 10-bit
            // codes, so without the shift almost any sample would count as a highlight.
            if (k.wide)
                for (int& x : v) x >>= 6;  // 10-bit values in the high bits
            return v;
        };
        const auto dark = luma(dir_ / ("out/output_00" + ext)), bright = luma(dir_ / ("out/output_02" + ext));
        // The report names the result file, so the path follows the format of the case.
        const auto fused = luma(dir_ / "out" / str(get(r.get(), "result"), "raw"));
        ASSERT_EQ(fused.size(), pixels);
        const auto atLeast = [](const std::vector<int>& v, int t) { return std::count_if(v.begin(), v.end(), [t](int c) { return c >= t; }); };
        const auto atMost = [](const std::vector<int>& v, int t) { return std::count_if(v.begin(), v.end(), [t](int c) { return c <= t; }); };
        EXPECT_GT(atLeast(bright, k.clip), 0);
        // Each end is held against the exposure that is worst there: highlights against the
        // brightest frame, shadows against the darkest.
        EXPECT_LT(atLeast(fused, k.clip), atLeast(bright, k.clip));
        EXPECT_LT(atMost(fused, k.crush), atMost(dark, k.crush));
        std::error_code ec;
        fs::remove_all(dir_ / "out", ec);
        fs::remove_all(root, ec);
    }
}

TEST_F(HdrSim, LowLightHdrThroughTheWrapperRecordBrightensTheFirstFrameInPlace) {
    const fs::path root = makeRoot();
    std::string frames;
    // The frames share one flat pattern and ev, and the seeds 100 to 105 vary the noise, so what
    // merging does to the noise can be measured.
    for (int i = 0; i < 6; ++i) {
        frames += std::string(i ? ", " : "") + R"({"generate": {"format": "NV21", "width": 320, "height": 240, "ev": -1, "pattern": "flat", "noise": 4, "seed": )" +
                  std::to_string(100 + i) + "}}";
    }
    const Json r = runOk(R"({"device_root": ")" + root.string() + R"(",
        "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [800]},
                     {"tag": "com.qti.stats_control.drc_gain", "type": "float", "values": [2.0]}],
        "frames": [)" + frames + R"(], "params": {"input_ev_list:": "[0, 0, 0, 0, 0, 0]"}, "steps": [],
        "wrapper": {"algo": "lowlight_hdr"}})");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(num(at(get(w, "calls"), 1), "status"), 0);
    // Equal handles: the result stays in the first frame's own buffer, unlike in the two tests
    // above.
    EXPECT_EQ(str(get(w, "slot0_before"), "handle"), str(get(w, "slot0_after"), "handle"));
    const size_t pixels = 320 * 240;
    const auto one = samples(dir_ / "out/output_00.nv21", false, pixels);
    const auto merged = samples(dir_ / "out/result_00.nv21", false, pixels);
    ASSERT_EQ(merged.size(), pixels);
    // Mean and standard deviation over all samples. On a flat pattern the deviation is the noise
    // itself.
    auto stats = [](const std::vector<int>& v) {
        double mean = 0, var = 0;
        for (int x : v) mean += x;
        mean /= static_cast<double>(v.size());
        for (int x : v) var += (x - mean) * (x - mean);
        return std::make_pair(mean, std::sqrt(var / static_cast<double>(v.size())));
    };
    const auto [m1, s1] = stats(one);
    const auto [m6, s6] = stats(merged);
    EXPECT_NEAR(m6, 2.0 * m1, 2.0);  // the DRC gain; no ISP gain without the boost
    // Averaging six independent noises divides the deviation by the square root of 6, and the gain
    // of 2 doubles it: a deviation of 4 would end near 2 * 4 / 2.449 = 3.27. The tolerance is 30
    // percent of the measured value.
    EXPECT_NEAR(s6, 2.0 * s1 / std::sqrt(6.0), 0.3 * s6);
    // The space after the 6 keeps a count such as 60 from matching.
    EXPECT_NE(readText(root / "standin/journal/libarcsoft_low_light_hdr.log").find("images=6 "), std::string::npos);
}

}  // namespace

namespace {

// Merge HDR through the HDR-union step of a capture enabling type 59 and through its wrapper row,
// three frames of a rear capture in scene 1; four frames take HDR mode 1 with the sensor's rows.
TEST_F(HdrSim, MergeHdrThroughTheHdrUnionStepAndTheWrapperRow) {
    const struct {
        const char* name;
        bool union_;
        // In evList each step is multiplied by 6, so -2 becomes -12 and 1 becomes 6, in the same
        // order.
        std::vector<int> evs;  // brightness steps of the frames
        const char* evList;
        // Indices into evs. With four frames the brightest is the one at ev 1, again index 2.
        int dark, bright;      // output files of the darkest and brightest frame
        std::vector<const char*> journal;
    } cases[] = {
        {"union", true, {-2, 0, 2}, "[-12, 0, 12]", 0, 2,
         {"ev -24/fd", "hdrMode=0 frames=3 format=2050 size=320x240"}},
        {"wrapper", false, {-2, 0, 2}, "[-12, 0, 12]", 0, 2,
         {"ev -24/fd", "hdrMode=0 frames=3 format=2050 size=320x240"}},
        {"union, four frames", true, {-2, -1, 1, 0}, "[-12, -6, 6, 0]", 0, 2,
         {"ev -12/fd", "hdrMode=1 frames=4 format=2050 size=320x240", "hdrApiInit(ptr, 1, 0, 1)",
          "tone zero=0 length=26 brightness=27 saturation=28 contrast=29", "denoise lumin=21 color=22 sharp=23 ring=24"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const fs::path root = makeRoot();
        // HDR version 1 and two ISO rows (1000, 500) of the sensor; the capture's ISO 800 takes row 1.
        fs::create_directories(root / "odm/etc/camera");
        // Three leading values, then two rows of eleven that start at 1000 and 500. The second
        // row's values run from 21 to 29 where the first has 11 to 19, so the 21 to 24 and 26 to
        // 29 expected in the four-frame journal prove which row was used.
        writeText(root / "odm/etc/camera/mergehdr.json", R"({"sensors": {"IMX_MERGE": {"MERGE_HDR_VERSION_SUPPORT": [1, 0],
            "diz.params.snapshot.hdr": [0.0, 2.0, 1.0, 1000.0, 11.0, 12.0, 13.0, 14.0, 300.0, 16.0, 17.0, 18.0, 2.0, 19.0,
                                        500.0, 21.0, 22.0, 23.0, 24.0, 100.0, 26.0, 27.0, 28.0, 1.0, 29.0]}}})");
        std::string frames;
        for (int ev : k.evs) {
            frames += std::string(frames.empty() ? "" : ", ") +
                      R"({"generate": {"format": "NV21", "width": 320, "height": 240, "ev": )" + std::to_string(ev) + "}}";
        }
        // Two ways to the same engine: explicit init, process and uninit steps in that order, or
        // the wrapper row by its type. The first two cases expect the same journal lines from
        // both.
        const std::string how = k.union_ ? R"("stages": [{"name": "hdr", "steps": [{"sub": 1032, "func": "init"},
                                               {"sub": 1032, "func": "process"}, {"sub": 1032, "func": "uninit"}]}])"
                                         : R"("wrapper": {"algo": 59})";
        // json_params gives the path as the device sees it; the file itself was written under the
        // root at that path.
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "enabled_algos": [59],
            "json_params": "/odm/etc/camera/mergehdr.json",
            "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [800]},
                         {"tag": "com.tavro.SensorName", "type": "byte", "values": [73, 77, 88, 95, 77, 69, 82, 71, 69, 0]}],
            "frames": [)" + frames + R"(], "params": {"input_ev_list:": ")" + k.evList + R"(", "capture_scene": "1"},
            "steps": [], )" + how + "}");
        // The three or four input frames count as one after the merge.
        EXPECT_EQ(num(get(r.get(), "request"), "frameNum"), 1);
        const size_t pixels = 320 * 240;
        auto output = [&](int i) { return samples(dir_ / ("out/output_0" + std::to_string(i) + ".nv21"), false, pixels); };
        const auto dark = output(k.dark), bright = output(k.bright);
        const auto fused = samples(dir_ / "out/result_00.nv21", false, pixels);
        ASSERT_EQ(fused.size(), pixels);
        const auto atLeast = [](const std::vector<int>& v, int t) { return std::count_if(v.begin(), v.end(), [t](int c) { return c >= t; }); };
        const auto atMost = [](const std::vector<int>& v, int t) { return std::count_if(v.begin(), v.end(), [t](int c) { return c <= t; }); };
        EXPECT_GT(atLeast(bright, 250), 0);
        EXPECT_LT(atLeast(fused, 250), atLeast(bright, 250));
        EXPECT_LT(atMost(fused, 5), atMost(dark, 5));
        const std::string journal = readText(root / "standin/journal/libarcsoft_merge_hdr_denoise_api.log");
        for (const char* line : k.journal) EXPECT_NE(journal.find(line), std::string::npos) << line << "\n" << journal;
        // The journal lies under the root. The first two cases look for identical lines, so a
        // journal left behind could let the second pass on the first one's output.
        std::error_code ec;
        fs::remove_all(dir_ / "out", ec);
        fs::remove_all(root, ec);
    }
}

}  // namespace
