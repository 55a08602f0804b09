// quorvel-sim's wrapper step on the single-image steps: dehaze stretching slot 0 on both paths and
// into the gallery's output,
// landscape rectify turning it by the gravity reading, and the PNG encode step leaving it.
#include <algorithm>
#include <string>

#include "sim_harness.h"

using namespace simtest;

namespace {

constexpr int kSide = 48;

class ArcImageSim : public Sim {
protected:
    // Runs one wrapper record over a 48 x 48 NV21 frame on a device root of the test's own; the report.
    Json runWrapper(const std::string& extra, const std::string& wrapper, const std::string& pattern = R"("ev": -1)") {
        const fs::path root = linkedDeviceRoot();
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(",
                                      "frames": [{"generate": {"format": "NV21", "width": 48, "height": 48, )" + pattern +
                                       R"(}}], "steps": [], )" + extra + R"("wrapper": )" + wrapper + "}");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }
    std::string luma(const char* file) { return readText(dir_ / "out" / file).substr(0, size_t(kSide) * kSide); }
    static int brightest(const std::string& y) {
        int m = 0;
        for (char c : y) m = std::max(m, int(uint8_t(c)));
        return m;
    }
    static std::vector<int> statuses(const Json& r) {
        std::vector<int> s;
        json_object* calls = get(get(r.get(), "wrapper"), "calls");
        for (size_t i = 0; calls != nullptr && i < json_object_array_length(calls); ++i) s.push_back(num(at(calls, i), "status"));
        return s;
    }
};

TEST_F(ArcImageSim, DehazeStretchesTheCaptureAndTheReference) {
    const Json r = runWrapper(R"("params": {"orientation": "180"}, )",
                              R"({"algo": "diz_algo_ai_de_hazy", "calls": ["register", "process", "get_info",
                                  "ref_register", "ref_process", "ref_unregister", "unregister"],
                                  "journals": ["libarcsoft_dehaze"]})");
    EXPECT_EQ(statuses(r), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    const std::string before = luma("output_00.nv21"), after = luma("result_00.nv21");
    ASSERT_EQ(after.size(), size_t(kSide) * kSide);
    EXPECT_LT(uint8_t(*std::max_element(before.begin(), before.end())), 200);
    EXPECT_EQ(uint8_t(*std::min_element(after.begin(), after.end(), [](char a, char b) { return uint8_t(a) < uint8_t(b); })), 0);
    EXPECT_EQ(uint8_t(*std::max_element(after.begin(), after.end(), [](char a, char b) { return uint8_t(a) < uint8_t(b); })), 255);
    const std::string journal = json_object_to_json_string(get(get(r.get(), "wrapper"), "journals"));
    EXPECT_EQ(occurrences(journal, "orientation=2"), 2u) << journal;
    EXPECT_EQ(occurrences(journal, "ARC_DEHAZE_Init("), 2u) << "one engine per path";
}

TEST_F(ArcImageSim, DehazeStretchesIntoTheGalleryOutputInItsOrder) {
    writeText(dir_ / "s.json", R"({"device_root": ")" + linkedDeviceRoot().string() + R"(",
        "frames": [{"generate": {"format": "NV21", "width": 48, "height": 48, "ev": -1}}], "steps": [],
        "gallery": {"algo": "diz_algo_ai_de_hazy", "output_format": "NV12"}})");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const Json rep = report(dir_ / "out");
    json_object* calls = get(get(rep.get(), "gallery"), "calls");
    ASSERT_EQ(json_object_array_length(calls), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    const std::string before = readText(dir_ / "out" / "output_00.nv21"), after = readText(dir_ / "out" / "gallery_00.nv12");
    ASSERT_EQ(after.size(), before.size());
    const size_t lumaBytes = size_t(kSide) * kSide;
    EXPECT_LT(brightest(before.substr(0, lumaBytes)), 200);
    EXPECT_EQ(brightest(after.substr(0, lumaBytes)), 255);
    // NV21's V, U pairs land as NV12's U, V.
    EXPECT_EQ(after[lumaBytes], before[lumaBytes + 1]);
    EXPECT_EQ(after[lumaBytes + 1], before[lumaBytes]);
}

TEST_F(ArcImageSim, LandscapeRectifyTurnsByTheGravityReading) {
    const Json r = runWrapper(R"("params": {"ai_gravity_value": "[9.8,0,0]"}, )",
                              R"({"algo": "diz_algo_ai_rectify", "calls": ["register", "process", "unregister"]})");
    EXPECT_EQ(statuses(r), (std::vector<int>{0, 0, 0}));
    const std::string before = luma("output_00.nv21"), after = luma("result_00.nv21");
    ASSERT_EQ(after.size(), size_t(kSide) * kSide);
    // A quarter turn of the square: out(x, y) = in(y, side - 1 - x).
    for (const auto& [x, y] : {std::pair{3, 7}, std::pair{40, 10}, std::pair{20, 44}})
        EXPECT_EQ(after[size_t(y) * kSide + x], before[size_t(kSide - 1 - x) * kSide + y]) << x << "," << y;
    EXPECT_NE(after, before);
}

TEST_F(ArcImageSim, PngEncodeLeavesTheFrame) {
    const Json r = runWrapper("", R"({"algo": "diz_algo_sw_png_encode"})");
    EXPECT_EQ(statuses(r), (std::vector<int>{0, 0, 0, 0}));
    json_object* w = get(r.get(), "wrapper");
    EXPECT_EQ(str(get(w, "slot0_before"), "fnv1a"), str(get(w, "slot0_after"), "fnv1a"));
    EXPECT_EQ(num(at(get(w, "calls"), 2), "runTimeMemSize"), 0);
}

TEST_F(ArcImageSim, DeflareFillsTheBrightSamples) {
    const Json r = runWrapper("", R"({"algo": "diz_algo_deflare"})", R"("pattern": "bars", "ev": 0.5)");
    EXPECT_EQ(statuses(r), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_GE(brightest(luma("output_00.nv21")), 240);
    EXPECT_LT(brightest(luma("result_00.nv21")), 240);
}

TEST_F(ArcImageSim, AIMoonPutsTheEnhancedFrameInSlotZero) {
    const Json r = runWrapper("", R"({"algo": "diz_algo_aimoon"})", R"("pattern": "bars", "ev": 0.2)");
    EXPECT_EQ(statuses(r), (std::vector<int>{0, 0, 0, 0}));
    json_object* w = get(r.get(), "wrapper");
    EXPECT_NE(str(get(w, "slot0_before"), "handle"), str(get(w, "slot0_after"), "handle"));
    EXPECT_LT(brightest(luma("output_00.nv21")), 255);
    EXPECT_EQ(brightest(luma("result_00.nv21")), 255);
}

}  // namespace
