// quorvel-sim's wrapper step on single portrait (row 48), dependency-driven form: a capture of
// each stage table on the stand-in library leaves frame 0 blurred outside the bright subject
// with the library's stages in order.
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

class SinglePortraitSim : public Sim {};

TEST_F(SinglePortraitSim, EveryTableBlursFrameZeroThroughTheWrapperRecord) {
    const struct {
        const char* feature;
        bool ev;
        const char* segmentation;
    } cases[] = {{"2", false, "stage procType=0"}, {"8", false, "stage procType=0"}, {"24", false, "stage procType=0"},
                 {"24", true, "stage procType=6"}};
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "odm/etc/camera");
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.feature) + (k.ev ? " ev-" : ""));
        std::error_code ec;
        fs::remove(root / "standin/journal/libTZAlgoCamSinglePortrait.log", ec);
        writeText(root / "odm/etc/camera/sp.json",
                  std::string(R"({"global": {"com.tavro.params.singleportrait": [1])") +
                      (k.ev ? R"(, "com.tavro.params.singleportraitEV-": [1])" : "") + R"(}, "sensors": {}})");
        std::string frames;
        for (int i = 0; i < 3; ++i)
            frames += std::string(i ? ", " : "") + R"({"generate": {"format": "NV21", "width": 64, "height": 48, "ev": 0}})";
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "/odm/etc/camera/sp.json",
            "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [100]}],
            "frames": [)" + frames + R"(], "params": {"capture_feature_type": ")" + k.feature +
                                        R"("}, "steps": [], "wrapper": {"algo": 48}})");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_EQ(r.code, 0) << r.err;
        const Json rep = report(dir_ / "out");
        json_object* w = get(rep.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        json_object* calls = get(w, "calls");
        ASSERT_EQ(json_object_array_length(calls), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
        EXPECT_EQ(num(at(calls, 2), "processTimeEstimate"), 240);
        EXPECT_NE(str(get(w, "slot0_before"), "fnv1a"), str(get(w, "slot0_after"), "fnv1a"));
        const std::string journal = readText(root / "standin/journal/libTZAlgoCamSinglePortrait.log");
        size_t at = 0;
        for (const std::string stage : {std::string(k.segmentation), std::string("stage procType=2"),
                                        std::string("stage procType=3"), std::string("stage procType=4"),
                                        std::string("stage procType=5")}) {
            const size_t next = journal.find(stage, at);
            ASSERT_NE(next, std::string::npos) << stage << "\n" << journal;
            at = next;
        }
        EXPECT_EQ(journal.find("refused"), std::string::npos);
    }
}

}  // namespace
