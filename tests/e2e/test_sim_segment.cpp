// quorvel-sim on the portrait segmentation: through the wrapper record (row 86) the one-shot run
// and the three staged runs leave the stand-in's masks and stage blocks on the request, per
// capture mode; through the stage road (sub-algorithm 1092) a pre-process and stages 73 to 75.
#include <string>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Has to match the 48 written out in the JSON frame sizes below, because the expected half-size
// masks (48 / 2 = 24) and first crop value (48 / 8 = 6) are computed from it.
constexpr int kSegmentSide = 48;

class SegmentSim : public Sim {
protected:
    // processTypes is pasted into the scenario as raw JSON, so it must already be an array such as
    // [73]. The order of calls fixes the indexes the test reads: get_info is third, so its results
    // sit at index 2.
    Json runSegment(int captureMode, const std::string& processTypes) {
        // The device root is made on the first call and kept, so later rows of a test run against
        // the same directory.
        if (root.empty()) root = linkedDeviceRoot();
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "capture_mode": )" +
                                       std::to_string(captureMode) + R"(,
            "frames": [{"generate": {"format": "NV21", "width": 48, "height": 48, "ev": 0}}],
            "steps": [], "wrapper": {"algo": 86, "calls": ["register", "process", "get_info", "unregister"],
            "process_types": )" + processTypes + R"(, "journals": ["libTZAlgoCamSegment"]}})");
        return runScenario(dir_ / "s.json");
    }
    fs::path root;
};

TEST_F(SegmentSim, RunsLeaveTheirMasksAndStageBlocksOnTheRequest) {
    struct Row {
        int captureMode;
        int processType;
        const char* initLine;   // the library's init record (journal lines carry a number first)
        int portraitCentre;     // -1: no masks delivered
        int stage;              // stage block filled (0: none)
        int stageImages;
    };
    // Type 0 is the one-shot run, which delivers masks and leaves all three stage blocks empty.
    // Types 73, 74 and 75 fill block 1, 2 and 3 in turn, and of these 73 alone delivers masks. The
    // init mode follows the capture mode, not the process type.
    const Row rows[] = {
        {0, 0, "init mode=256", 255, 0, 0},
        {2, 0, "init mode=128", 255, 0, 0},
        {0, 73, "init mode=256", 239, 1, 4},
        {0, 74, "init mode=256", -1, 2, 1},
        {2, 75, "init mode=128", -1, 3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("mode " + std::to_string(row.captureMode) + " type " + std::to_string(row.processType));
        const Json rep = runSegment(row.captureMode, "[" + std::to_string(row.processType) + "]");
        json_object* wrapper = get(rep.get(), "wrapper");
        json_object* calls = get(wrapper, "calls");
        ASSERT_NE(calls, nullptr);
        for (size_t i = 0; i < json_object_array_length(calls); ++i) EXPECT_EQ(num(at(calls, i), "status"), 0);
        EXPECT_EQ(num(at(calls, 2), "processTimeEstimate"), 100);
        EXPECT_EQ(num(at(calls, 2), "runTimeMemSize"), 500);
        // The space in front and the newline behind pin the record to its end, so mode=128 cannot
        // match a longer number that starts the same way.
        EXPECT_NE(wrapperJournal(wrapper, "libTZAlgoCamSegment").find(std::string(" ") + row.initLine + "\n"),
                  std::string::npos);
        json_object* seg = get(wrapper, "seg_result");
        ASSERT_NE(seg, nullptr);
        // The -1 is compared as well, so a mask that was not delivered has to read as -1 here.
        EXPECT_EQ(num(get(seg, "portrait"), "centre"), row.portraitCentre);
        if (row.portraitCentre >= 0) {
            // The hair mask is expected 16 below the portrait: 239 for the one-shot run's 255, and
            // 223 for stage one's 239.
            EXPECT_EQ(num(get(seg, "hair"), "centre"), row.portraitCentre - 16);
            EXPECT_EQ(num(get(seg, "pet"), "width"), kSegmentSide / 2);
        }
        json_object* stages = get(seg, "stages");
        for (int s = 1; s <= 3; ++s) {
            json_object* block = at(stages, size_t(s - 1));
            // Blocks the row does not name must hold no images. For type 74 the expected counts
            // are 0, 1, 0.
            const int images = s == row.stage ? row.stageImages : 0;
            EXPECT_EQ(num(block, "count"), images) << "stage " << s;
            if (images == 0) continue;
            EXPECT_EQ(num(block, "do_crop"), 1);
            EXPECT_EQ(json_object_get_int(at(get(block, "crop"), 0)), kSegmentSide / 8);
            EXPECT_EQ(num(at(get(block, "images"), 0), "centre"), 255);
            EXPECT_EQ(num(at(get(block, "images"), 0), "width"), kSegmentSide / 2);
        }
    }
}

// All three stages run on one request here, so their blocks fill up side by side, where a staged
// wrapper run fills a single one. The results are read under pipeline, since the scenario has no
// wrapper section.
TEST_F(SegmentSim, StageRoadPreProcessesThenRunsTheThreeStages) {
    root = linkedDeviceRoot();
    writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(",
        "frames": [{"generate": {"format": "NV21", "width": 48, "height": 48, "ev": 0}}],
        "steps": [], "stages": [{"name": "segment", "steps": [
          {"sub": 1092, "func": "init"}, {"sub": 1092, "func": "preprocess"},
          {"sub": 1092, "func": "process", "process_type": 73}, {"sub": 1092, "func": "process", "process_type": 74},
          {"sub": 1092, "func": "process", "process_type": 75}, {"sub": 1092, "func": "uninit"}]}]})");
    const Json rep = runScenario(dir_ / "s.json");
    json_object* pipeline = get(rep.get(), "pipeline");
    EXPECT_EQ(str(pipeline, "result"), "ok");
    json_object* seg = get(pipeline, "seg_result");
    ASSERT_NE(seg, nullptr);
    // Stages two and three run after this mask is made and deliver none themselves, so stage one's
    // value must still stand at the end.
    EXPECT_EQ(num(get(seg, "portrait"), "centre"), 239);  // stage one delivers outputs 1 to 3
    json_object* stages = get(seg, "stages");
    const int images[3] = {4, 1, 1};
    for (int s = 0; s < 3; ++s) EXPECT_EQ(num(at(stages, size_t(s)), "count"), images[s]) << "stage " << s + 1;
}

}  // namespace
