// quorvel-sim's wrapper step on the creative capture effects: a fisheye capture cut to its
// centred square (and refused for another format), and the video-bokeh row choosing its second
// generation by the fusion model's presence, on a device root of the test's own.
#include <fstream>
#include <string>

#include "sim_harness.h"

using namespace simtest;

namespace {

class EffectsSim : public Sim {
protected:
    Json runOk(const std::string& text) {
        writeText(dir_ / "s.json", text);
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }
    static std::string frame(const char* format) {
        return std::string(R"({"generate": {"format": ")") + format + R"(", "width": 64, "height": 48}})";
    }
};

TEST_F(EffectsSim, FisheyeCutsTheCentredSquareOfNv21Only) {
    struct Case {
        const char* format;
        int process;
        int width, height;
    };
    const Case cases[] = {{"NV21", 0, 48, 48}, {"NV12", -22, 64, 48}};
    const fs::path root = linkedDeviceRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + frame(c.format) +
                             R"(], "steps": [], "wrapper": {"algo": 54}})");
        json_object* w = get(r.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        json_object* calls = get(w, "calls");
        ASSERT_EQ(json_object_array_length(calls), 4u);
        EXPECT_EQ(num(at(calls, 0), "status"), 0);
        EXPECT_EQ(num(at(calls, 1), "status"), c.process);
        EXPECT_EQ(num(get(w, "slot0_after"), "width"), c.width);
        EXPECT_EQ(num(get(w, "slot0_after"), "height"), c.height);
    }
}

TEST_F(EffectsSim, VideoBokehRowTakesTheSecondGenerationWithItsModel) {
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "odm/etc/camera/ixo");
    std::ofstream(root / "odm/etc/camera/ixo/fusion_model_post") << "fusion";
    const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + frame("NV21") +
                         R"(], "steps": [], "params": {"video_fusion_status": "5"},
                            "wrapper": {"algo": 20, "journals": ["libIxoHumanSegFigureFusion"]}})");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    json_object* calls = get(w, "calls");
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    const std::string journals = json_object_to_json_string(get(w, "journals"));
    // The report's JSON text writes "/" as "\/".
    EXPECT_NE(journals.find("fusion feature=5 codes=1,2\\/2,0 64x48 size=4608"), std::string::npos) << journals;
}

}  // namespace
