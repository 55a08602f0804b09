// quorvel-sim's wrapper step on the detail and raw rows: a raw frame through raw-to-YUV (row 22)
// and a raw burst through quad raw super resolution (row 57), on a device root of the test's own.
#include <string>

#include "sim_harness.h"

using namespace simtest;

namespace {

class DetailSim : public Sim {
protected:
    Json runOk(const std::string& text) {
        writeText(dir_ / "s.json", text);
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }
    static std::string rawFrames(int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += std::string(i ? ", " : "") + R"({"generate": {"format": "RAW16", "width": 64, "height": 48, "seed": )" +
                   std::to_string(i) + "}}";
        return out;
    }
};

TEST_F(DetailSim, RawFrameBecomesYuvThroughRawToYuv) {
    const fs::path root = linkedDeviceRoot();
    const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + rawFrames(1) +
                         R"(], "steps": [], "wrapper": {"algo": 22}})");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    json_object* calls = get(w, "calls");
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    EXPECT_EQ(num(at(calls, 2), "processTimeEstimate"), 50);
    EXPECT_EQ(num(get(w, "slot0_before"), "format"), 32);
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 17);
}

TEST_F(DetailSim, RawBurstBecomesOneP010FrameThroughQuadRawSuperResolution) {
    const fs::path root = linkedDeviceRoot();
    const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + rawFrames(5) +
                         R"(], "steps": [], "wrapper": {"algo": 57}})");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    json_object* calls = get(w, "calls");
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 0x7FA30C0A);
    EXPECT_EQ(num(w, "frame_num"), 1);
    const std::string journal = readText(root / "standin/journal/libarcsoft_quad_super_resolution_raw.log");
    EXPECT_NE(journal.find("process frames 5 scene 3 64x48 format 3842"), std::string::npos) << journal;
}

}  // namespace
