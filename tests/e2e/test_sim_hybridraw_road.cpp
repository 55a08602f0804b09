// Hybrid raw captures on quorvel-sim's automatic road ("diz_subalgo_hybridraw", then
// "diz_subalgo_post_process"), on the stand-in library and a device root of the test's own: the
// first version's chart burst against the stand-in's rule, the second version after its
// pre-process, and the outcomes of failing, cancelled, silent and hinting libraries and of
// professional captures.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hybridraw_report.h"
#include "sim_harness.h"

using namespace simtest;

namespace {

class HybridRawRoadSim : public Sim {
protected:
    // Runs dir_/s.json into dir_/out; the report, or null (with a failure) unless the run ended
    // cleanly.
    Json runClean() {
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        if (!r.exited || r.code != 0 || r.err.find("Sanitizer") != std::string::npos) {
            ADD_FAILURE() << "exited " << r.exited << " code " << r.code << ": " << r.err;
            return Json();
        }
        return report(dir_ / "out");
    }
};

// A 4-frame RAW16 burst of the given pattern from sensor "imx_hr" through the automatic road;
// frame i is brightened by i / 2 stops (so the base frame shows in a fallback) and carries the
// sensitivity 100 (i + 1).
std::string roadScenario(const fs::path& root, int capMode, const std::string& params, const std::string& pattern,
                         const std::string& more = "") {
    std::string frames;
    for (int i = 0; i < 4; ++i)
        frames += std::string(i ? "," : "") + R"({"generate": {"format": "RAW16", "width": 64, "height": 48,
            "pattern": ")" + pattern + R"(", "ev": )" + std::to_string(0.5 * i) + R"(, "noise": 2, "seed": )" +
                  std::to_string(i + 1) + R"(}, "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32",
            "values": [)" + std::to_string(100 * (i + 1)) + R"(]}]})";
    return R"({"device_root": ")" + root.string() + R"(", "json_params": "params.json", "capture_mode": )" +
           std::to_string(capMode) + R"(, "metadata": [{"tag": "com.tavro.SensorName", "type": "byte",
        "values": [105, 109, 120, 95, 104, 114, 0]}],
        "params": {"total_memory": "10000000001", "ref_frame_index": "1")" + params +
           R"(}, "frames": [)" + frames + R"(], "steps": [],
        "auto_pipeline": {"flags": ["diz_subalgo_hybridraw", "diz_subalgo_post_process"]})" + more + "}";
}

std::string paramsJson(int version, const std::string& more = "") {
    return R"({"global": {"com.tavro.diz.hybridraw.support.version": [)" + std::to_string(version) + "]" + more +
           R"(}, "sensors": {"imx_hr": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": [0]}}})";
}

std::vector<uint16_t> raw16(const std::string& bytes) {
    std::vector<uint16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

template <class T>
T valueAt(const std::string& bytes, size_t offset) {
    T v{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

// The stand-in's fusion of an RGGB burst (mean, black level off, BT.601 in 10 bits), the host's
// IPE pass (top eight bits into NV21) and the second pass's nearest resample to outW x outH.
std::string expectedFirstVersionFrame(const std::vector<std::vector<uint16_t>>& frames, int w, int h, int stride,
                                      float black, int outW, int outH) {
    std::vector<int> mean(static_cast<size_t>(w) * h, 0);
    for (const auto& f : frames)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) mean[size_t(y) * w + x] += f[size_t(y) * (stride / 2) + x];
    for (int& v : mean) v = std::max(0, static_cast<int>(static_cast<float>(v / int(frames.size())) - black));
    auto clamp10 = [](int v) { return std::min(1023, std::max(0, v)); };
    auto cell = [&](int x, int y, int& r, int& g, int& b) {
        const int cx = std::min(x & ~1, w - 2), cy = std::min(y & ~1, h - 2);
        r = mean[size_t(cy) * w + cx];
        g = (mean[size_t(cy) * w + cx + 1] + mean[size_t(cy + 1) * w + cx]) / 2;
        b = mean[size_t(cy + 1) * w + cx + 1];
    };
    // IPE output (w x h NV21).
    std::vector<uint8_t> ipe(size_t(w) * h * 3 / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r, g, b;
            cell(x, y, r, g, b);
            ipe[size_t(y) * w + x] = uint8_t(clamp10((77 * r + 150 * g + 29 * b + 128) >> 8) >> 2);
        }
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x + 1 < w; x += 2) {
            int r, g, b;
            cell(x, 2 * y, r, g, b);
            uint8_t* c = &ipe[size_t(w) * h + size_t(y) * w + x];
            c[0] = uint8_t(clamp10(((128 * r - 107 * g - 21 * b + 128) >> 8) + 512) >> 2);  // V
            c[1] = uint8_t(clamp10(((-43 * r - 85 * g + 128 * b + 128) >> 8) + 512) >> 2);  // U
        }
    // Nearest resample, chroma keeping its order.
    std::string out(size_t(outW) * outH * 3 / 2, '\0');
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x)
            out[size_t(y) * outW + x] = char(ipe[size_t(std::min(h - 1, y * h / outH)) * w + std::min(w - 1, x * w / outW)]);
    for (int y = 0; y < outH / 2; ++y)
        for (int x = 0; x < outW; ++x) {
            const int sy = std::min(h / 2 - 1, y * (h / 2) / (outH / 2));
            const int sx = std::min(w - 1, ((x * w / outW) & ~1) | (x & 1));
            out[size_t(outW) * outH + size_t(y) * outW + x] = char(ipe[size_t(w) * h + size_t(sy) * w + sx]);
        }
    return out;
}

// The first version: the burst's mean demosaiced, through the IPE pass (crop size "0" while it
// runs, given back after) and the second pass into a 32 x 24 frame equal to the stand-in's rule;
// the inputs are gone, the host's post-process ran on the result.
TEST_F(HybridRawRoadSim, FirstVersionChartBurstEndsAsTheStandInsFrame) {
    const fs::path root = linkedDeviceRoot();
    writeText(dir_ / "params.json", paramsJson(1));
    writeText(dir_ / "s.json", roadScenario(root, 0, R"(, "crop_width": "32", "crop_height": "24")", "bars"));
    const Json rep = runClean();
    json_object* h = get(rep.get(), "hybrid_raw");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(num(get(h, "slot0"), "format"), 17);
    EXPECT_EQ(num(get(h, "slot0"), "width"), 32);
    EXPECT_EQ(num(get(h, "slot0"), "height"), 24);
    json_object* passes = get(h, "host_passes");
    ASSERT_EQ(json_object_array_length(passes), 2u);
    EXPECT_STREQ(json_object_get_string(at(passes, 0)), "ipeHWProcess crop_width=0 crop_height=0");
    EXPECT_EQ(std::string(json_object_get_string(at(passes, 1))).rfind("postProcess", 0), 0u);
    EXPECT_EQ(str(get(h, "params"), "crop_width"), "32");
    EXPECT_EQ(str(get(h, "params"), "crop_height"), "24");
    EXPECT_EQ(str(get(h, "params_written"), "ipe_output_buffer_format"), "17");
    json_object* slots = get(get(rep.get(), "request"), "slots");
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(get(at(slots, i), "buffer"), nullptr) << i;

    std::vector<std::vector<uint16_t>> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(raw16(readText(dir_ / "out" / ("output_0" + std::to_string(i) + ".raw16"))));
    const int stride = num(at(get(rep.get(), "outputs"), 0), "stride");
    const std::string record = readText(root / "standin/libTZAlgoCamHybridRaw.record0");
    ASSERT_EQ(record.size(), 58576u);
    EXPECT_EQ(valueAt<int32_t>(record, 12), 11);  // RGGB
    const std::string want = expectedFirstVersionFrame(frames, 64, 48, stride, valueAt<float>(record, 112), 32, 24);
    const std::string got = readText(dir_ / "out/result_00.nv21");
    ASSERT_EQ(got.size(), want.size());
    size_t wrong = 0;
    for (size_t k = 0; k < want.size(); ++k)
        if (got[k] != want[k] && ++wrong < 10) ADD_FAILURE() << "byte " << k << ": " << int(uint8_t(got[k])) << " not "
                                                             << int(uint8_t(want[k]));
    EXPECT_EQ(wrong, 0u);
}

// The second version after its pre-process: the library's 16-byte information, the type-1 release
// giving back the frames besides the base one, one frame with the swapped metadata, the shifted
// faces, the linear mask of half the crop in the local-HDR record and the reported AIGC flag.
TEST_F(HybridRawRoadSim, SecondVersionAfterItsPreProcessHandsOverOneFrame) {
    const fs::path root = linkedDeviceRoot();
    writeText(dir_ / "params.json", paramsJson(2));
    fs::create_directories(root / "standin");
    writeText(root / "standin/libTZAlgoCamHybridRaw.json", R"({"aigc_flag": 1})");
    const std::string params = R"(, "crop_width": "4001", "crop_height": "3001", "capture_mem_size": "10000000000",
        "capture_feature_type": "56", "capture_master_pipeline": "1", "decision_bracket_mode": "29",
        "zoom_ratio": "1.5")";
    const std::string more = R"(, "platform": 2, "hybrid_raw": {
        "every_frame": {"face_roi": {"faces": [[8, 6, 16, 12]], "fd_size": [64, 48]}}})";
    writeText(dir_ / "s.json", roadScenario(root, 0, params, "flat", more));
    const Json rep = runClean();
    json_object* h = get(rep.get(), "hybrid_raw");
    ASSERT_NE(h, nullptr);

    const std::string pre = readText(root / "standin/libTZAlgoCamHybridRaw.pre");
    ASSERT_EQ(pre.size(), 16u);
    EXPECT_EQ(valueAt<int32_t>(pre, 0), 3);  // feature 56
    EXPECT_EQ(valueAt<int32_t>(pre, 4), 1);  // master pipeline 1
    EXPECT_EQ(valueAt<int32_t>(pre, 8), 1);  // bracket 29
    EXPECT_EQ(valueAt<float>(pre, 12), 1.5f);

    EXPECT_EQ(num(h, "frame_num"), 1);
    json_object* written = get(h, "params_written");
    EXPECT_EQ(str(written, "ref_frame_index"), "0");
    EXPECT_EQ(str(written, "capture_mem_size"), std::to_string(10000000000LL - 3 * 64 * 48 * 2));
    EXPECT_EQ(str(written, "aigc_flag"), "2");
    EXPECT_EQ(str(written, "hr_shift_face_num"), "0");  // cleared after the IPE pass
    const std::string faces = str(written, "hr_shift_face_info");
    EXPECT_EQ(faces.rfind("[8, 6, 24, 18, 0, 0", 0), 0u) << faces;
    json_object* lhdr = get(h, "local_hdr");
    EXPECT_EQ(num(lhdr, "valid"), 1);
    EXPECT_EQ(num(lhdr, "mask_width"), 2000);
    EXPECT_EQ(num(lhdr, "mask_height"), 1500);
    EXPECT_EQ(num(get(lhdr, "mask"), "width"), 2000);

    // Slot 0 carries frame 2's metadata (the one after the base frame) with the faces written back
    // as platform 2's lists.
    json_object* meta = get(at(get(get(rep.get(), "request"), "slots"), 0), "metadata");
    std::string sensitivity, left;
    for (size_t i = 0; i < json_object_array_length(meta); ++i) {
        const std::string tag = str(at(meta, i), "tag");
        const std::string values = json_object_to_json_string(get(at(meta, i), "values"));
        if (tag == "android.sensor.sensitivity") sensitivity = values;
        if (tag == "com.tavro.face.left") left = values;
    }
    EXPECT_EQ(sensitivity, "[ 300 ]");
    EXPECT_EQ(left, "[ 1976 ]");  // 8 + (4001 - 64) / 2: into the centred crop
}

// What each library behaviour leaves: fusion, failure (the fallback's conversion of the base frame
// in slot 0, no second pass; the professional flow answers 0), a cancel during a stalled pass, a
// library that never calls back (the bound), hints during the pass, and professional captures
// with and without their Bayer output.
TEST_F(HybridRawRoadSim, OutcomesOfTheLibraryAndTheCaptureMode) {
    struct Case {
        const char* what;
        int version, capMode;
        const char* control;
        const char* params;
        const char* more;
        int status;          // the process unit's
        bool secondPass;     // the stand-in's journal shows one
        bool raw;            // a Bayer image of the crop size, kind 1
        const char* hints;   // the scheduling-hint journal, joined by "; "
    };
    const Case cases[] = {
        {"v1 fails", 1, 0, R"({"fail_status": -5})", "", "", -1, false, false, ""},
        {"v2 fails", 2, 0, R"({"fail_status": -5})", "", "", -1, false, false, ""},
        {"professional fails", 2, 33, R"({"fail_status": -5})", "", "", 0, false, false, ""},
        {"cancel during a stall", 2, 0, R"({"stall_ms": 5000})", "",
         R"(, "hybrid_raw": {"cancel": [{"after_ms": 100}]})", -1, false, false, ""},
        {"never calls back", 2, 0, R"({"callback": "never"})", "", "", -1, false, false, ""},
        {"hints", 2, 0, R"({"hints": [205, 207]})", "", "", 0, true, false,
         "acquire 205 100 -> 1; release 1; acquire 207 100 -> 2; release 2"},
        {"professional raw", 2, 33, R"({"dng_baseline_exposure": 0.125})", "", "", 0, true, true, ""},
        {"professional jpg_max", 2, 33, "{}", R"(, "raw_value": "jpg_max")", "", 0, true, false, ""},
        {"mode 29", 2, 29, "{}", "", "", 0, true, false, ""},
    };
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "standin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool fails = !c.secondPass;
        writeText(dir_ / "params.json",
                  paramsJson(c.version, R"(, "com.tavro.diz.inner.hybridraw.vrms.params": [1, 100])"));
        writeText(root / "standin/libTZAlgoCamHybridRaw.json", c.control);
        fs::remove_all(root / "standin/journal");
        writeText(dir_ / "s.json", roadScenario(root, c.capMode,
                                                std::string(R"(, "crop_width": "32", "crop_height": "24")") + c.params,
                                                "flat", c.more));
        const Json rep = runClean();
        json_object* h = get(rep.get(), "hybrid_raw");
        ASSERT_NE(h, nullptr);
        // The process unit's status.
        json_object* stages = get(get(rep.get(), "pipeline"), "stages");
        int status = -100;
        for (size_t i = 0; i < json_object_array_length(stages); ++i)
            if (str(at(stages, i), "name") == "hybridRawProcessItf") status = num(at(stages, i), "status");
        EXPECT_EQ(status, c.status);
        const std::string journal = readText(root / "standin/journal/libTZAlgoCamHybridRaw.log");
        EXPECT_EQ(journal.find("second pass") != std::string::npos, c.secondPass) << journal;
        json_object* slot0 = get(h, "slot0");
        ASSERT_NE(slot0, nullptr);
        EXPECT_EQ(num(slot0, "format"), 17);
        if (fails) {
            // The host's conversion of the base frame (frame 1, 0.5 stop over frame 0; its mean
            // level in 8 bits), not the fused mean (near 83); frames 1 to 3 released.
            auto meanOf = [](const std::string& bytes, size_t n, int shift) {
                double sum = 0;
                for (size_t k = 0; k < n; ++k) sum += shift ? double(valueAt<uint16_t>(bytes, 2 * k) >> shift)
                                                            : double(uint8_t(bytes[k]));
                return sum / double(n);
            };
            const std::string base = readText(dir_ / "out/output_01.raw16");
            const std::string result = readText(dir_ / "out/result_00.nv21");
            const size_t luma = size_t(num(slot0, "width")) * size_t(num(slot0, "height"));
            ASSERT_GE(result.size(), luma);
            EXPECT_NEAR(meanOf(result, luma, 0), meanOf(base, 64 * 48, 2), 2.0);
            json_object* slots = get(get(rep.get(), "request"), "slots");
            for (size_t i = 1; i < 4; ++i) EXPECT_EQ(get(at(slots, i), "buffer"), nullptr) << i;
        } else {
            EXPECT_EQ(num(slot0, "width"), 32);
            EXPECT_EQ(num(slot0, "height"), 24);
        }
        expectRawImage(h, c.raw, 32, 24);
        if (c.raw) EXPECT_EQ(str(get(h, "params"), "dng_baseline_exposure"), "0.125000");
        std::string hints;
        json_object* lines = get(h, "hints");
        for (size_t i = 0; i < json_object_array_length(lines); ++i)
            hints += (i ? "; " : "") + std::string(json_object_get_string(at(lines, i)));
        if (*c.hints != '\0') EXPECT_EQ(hints, c.hints);
        if (std::string(c.what) == "cancel during a stall") {
            EXPECT_NE(journal.find("fusion cancelled"), std::string::npos) << journal;
            json_object* cancels = get(h, "cancels");
            ASSERT_EQ(json_object_array_length(cancels), 1u);
            EXPECT_EQ(num(at(cancels, 0), "result"), 0);
        }
        fs::remove_all(dir_ / "out");
    }
}

}  // namespace
