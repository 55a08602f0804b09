// quorvel-sim's wrapper step on turbo HDR (row 65) at versions 1 and 2, one generation per process,
// with the stand-in SDK's journal in the report.
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

// makeRoot lays out a device root, runOk writes the parameters and scenario around it, runs the
// simulator and returns its report, and statuses and symbols reduce the report's wrapper section
// to lists that compare in one step. Everything lives under dir_, so a test that runs twice has to
// clear root and out in between.
class TurboHdrSim : public Sim {
protected:
    fs::path makeRoot(bool withLibrary) {
        const fs::path root = dir_ / "root";
        fs::create_directories(root / "odm/lib64");
        // Links rather than copies. A relative link target is resolved from the link's own
        // directory, so QUORVEL_DEVICE_DIR has to be absolute.
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64")) {
            if (!withLibrary && e.path().filename() == "libarcsoft_turbo_raw.so") continue;
            fs::create_symlink(e.path(), root / "odm/lib64" / e.path().filename());
        }
        return root;
    }
    // Uses EXPECT because the ASSERT macros need a function returning void. It therefore goes on
    // to read the report after a failed run, and callers check the wrapper section before using
    // it.
    Json runOk(int version, int platform, bool withLibrary) {
        const fs::path root = makeRoot(withLibrary);
        writeText(dir_ / "params.json", R"({"global": {"com.tavro.diz.turboraw.version": )" + std::to_string(version) +
                                            R"(, "com.tavro.diz.turbohdr.runtime.memsize": 640},
            "sensors": {"imx766": {"TURBO_HDR_RAW_WIDTH": 64, "TURBO_HDR_RAW_HEIGHT": 48,
                                   "NIGHT_SCENE_CAMERA_MODE_V7": 3}}})");
        // Width and height equal the sensor's TURBO_HDR_RAW sizes above. The scenario uses this
        // text twice, so both frames share one seed and exposure.
        const std::string frame = R"({"generate": {"format": "RAW16", "width": 64, "height": 48, "ev": 0, "seed": 3}})";
        // The tests index the results by position in "calls": 1 is register and 2 is get_info.
        // Adding or moving a call shifts those indices and the length of the expected status
        // lists.
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": ")" +
                                       (dir_ / "params.json").string() + R"(", "platform": )" +
                                       std::to_string(platform) + R"(,
            "frames": [)" + frame + ", " + frame + R"(],
            "params": {"is_from_system_camera": "true", "algo_cancel_status": "true"}, "steps": [],
            "wrapper": {"algo": "turbo_hdr", "journals": ["libarcsoft_turbo_raw"],
                        "calls": ["context_init", "register", "get_info", "cancel", "unregister", "context_uninit"]}})");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }
    static std::vector<int> statuses(json_object* w) {
        std::vector<int> out;
        json_object* calls = get(w, "calls");
        for (size_t i = 0; i < json_object_array_length(calls); ++i) out.push_back(num(at(calls, i), "status"));
        return out;
    }
    // The journal's symbol names in order.
    static std::vector<std::string> symbols(json_object* w) {
        std::vector<std::string> out;
        json_object* lines = get(get(w, "journals"), "libarcsoft_turbo_raw");
        for (size_t i = 0; i < json_object_array_length(lines); ++i) {
            std::string l = json_object_get_string(at(lines, i));
            // Drops the first word of the line. Without a space, find gives npos, and npos + 1
            // wraps to 0, so the line stays whole.
            l = l.substr(l.find(' ') + 1);
            // Calls only, not the records a call journals.
            if (l.rfind("ARC_", 0) == 0) out.push_back(l.substr(0, l.find('(')));
        }
        return out;
    }
};

TEST_F(TurboHdrSim, FirstGenerationOnBothPlatformKinds) {
    for (int platform : {1, 2}) {
        SCOPED_TRACE(platform);
        // create_symlink fails on an existing name, so the second pass needs the old root gone.
        // Removing the tree deletes the links, not the libraries they point to.
        fs::remove_all(dir_ / "root");
        // Keeps a report of the previous pass from being read as this one's.
        fs::remove_all(dir_ / "out");
        const Json r = runOk(1, platform, true);
        json_object* w = get(r.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(statuses(w), (std::vector<int>{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(num(at(get(w, "calls"), 2), "processTimeEstimate"), 2500);
        // The 640 is the runtime.memsize parameter written by runOk, passed through to get_info.
        EXPECT_EQ(num(at(get(w, "calls"), 2), "runTimeMemSize"), 640);
        std::vector<std::string> expected = {"ARC_Turbo_RAW_InitQNN", "ARC_Turbo_RAW_InitV2", "ARC_Turbo_RAW_PreProcess",
                                             "ARC_Turbo_RAW_GetAlgVersion", "ARC_Turbo_RAW_PostProcess",
                                             "ARC_Turbo_RAW_UnInit", "ARC_Turbo_RAW_UnInitQNN"};
        // Platform 2 also asks for the version, directly after InitQNN: begin() + 1 puts the name
        // at index 1 and moves InitV2 to index 2.
        if (platform == 2) expected.insert(expected.begin() + 1, "ARC_Turbo_RAW_GetVersion");
        EXPECT_EQ(symbols(w), expected);
    }
}

// Compared with the first generation on platform 2, Init_V4 takes the place of InitV2, and
// SetParam comes between GetAlgVersion and PostProcess.
TEST_F(TurboHdrSim, EngineRegistersAndUnloads) {
    const Json r = runOk(2, 2, true);
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(statuses(w), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(num(at(get(w, "calls"), 2), "runTimeMemSize"), 640);
    // Register in parallel mode initialises the engine early; unregister ends it.
    EXPECT_EQ(symbols(w), (std::vector<std::string>{"ARC_Turbo_RAW_InitQNN", "ARC_Turbo_RAW_GetVersion",
                                                   "ARC_Turbo_RAW_Init_V4", "ARC_Turbo_RAW_PreProcess",
                                                   "ARC_Turbo_RAW_GetAlgVersion", "ARC_Turbo_RAW_SetParam",
                                                   "ARC_Turbo_RAW_PostProcess", "ARC_Turbo_RAW_UnInit",
                                                   "ARC_Turbo_RAW_UnInitQNN"}));
}

// runOk still expects exit code 0, so the missing library has to show up as register's status and
// not end the process. The statuses of the other calls are left open.
TEST_F(TurboHdrSim, MissingLibraryFailsRegister) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        fs::remove_all(dir_ / "root");
        fs::remove_all(dir_ / "out");
        const Json r = runOk(version, 2, false);
        json_object* w = get(r.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(num(at(get(w, "calls"), 1), "status"), -1);
    }
}

}  // namespace
