// quorvel-sim's wrapper step on more creative capture effects, as the host drives their records:
// the microscope filter named in the parameters, the avatar rendered by the wrapper library,
// starburst left alone without the preview's analysis and refusing RAW16, motion blur,
// tilt-shift, and video bokeh's first, third and fourth generations chosen by the JSON version,
// on a device root of the test's own.
#include <fstream>
#include <string>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Each test composes a scene as JSON text, lets the simulator run on it and judges the wrapper
// step by the report: the call statuses and texts searched for in the journals. wrapperOf does the
// run, keeps the parsed report in last_ and hands back a pointer into it, so that pointer is good
// only until the next wrapperOf call. Both tests walk a table of cases over one device root, which
// means what one case leaves there is still present for the next.
class CreativeSim : public Sim {
protected:
    // The wrapper section of a run and the statuses of its calls.
    json_object* wrapperOf(const std::string& text, std::vector<int>* statuses) {
        writeText(dir_ / "s.json", text);
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        // These are EXPECT checks because ASSERT cannot be used in a function that returns a
        // value; the callers stop on a null result instead.
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        // A sanitizer report need not change the exit code, so its text is looked for as well.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        last_ = report(dir_ / "out");
        json_object* w = get(last_.get(), "wrapper");
        EXPECT_NE(w, nullptr);
        if (w == nullptr) return nullptr;
        json_object* calls = get(w, "calls");
        // Statuses are appended, so the caller has to pass an empty vector; both loops declare a
        // new one for each case.
        for (size_t i = 0; i < json_object_array_length(calls); ++i) statuses->push_back(num(at(calls, i), "status"));
        return w;
    }
    // Yields a bare JSON member with no comma on either side; the caller places the commas.
    static std::string frames(const char* format) {
        return std::string(R"("frames": [{"generate": {"format": ")") + format + R"(", "width": 64, "height": 48}}])";
    }
    Json last_;
};

TEST_F(CreativeSim, EffectRowsCallTheirLibrariesAsTheHostDrivesThem) {
    struct Case {
        const char* name;
        const char* format;
        // Goes in after the steps member, just before the closing brace of the scene, so it must
        // be a list of members without a trailing comma.
        std::string rest;  // params and wrapper
        std::vector<int> statuses;
        std::vector<std::string> journal;  // texts the report's journals hold
    };
    // A 64x48 frame at 4:2:0 takes 64 * 48 * 3 / 2 = 4608 bytes, the size in the microscope line.
    // The avatar text, once its JSON escapes are undone, is 13 characters long, hence json 13
    // bytes.
    const Case cases[] = {
        {"microscope", "NV21",
         R"("params": {"filter_type": "ixo_filtert_cell_greenorange"}, "wrapper": {"algo": 39, "journals": ["libIxoFilter"]})",
         {0, 0, 0, 0},
         {"image 64x48 stride=64 scanline=48 size=4608 rotation=90 index=6", "green_orange_2.png 1152x864 word112=1"}},
        {"avatar", "NV21",
         R"("params": {"avatar_json_info": "{\"avatar\": 2}"}, "wrapper": {"algo": 77, "journals": ["libNamaWrapper"]})",
         {0, 0, 0, 0},
         {"FuWrapperInput orientation 0, 1, 64 x 48, 64 x 48, lens 1, 1 1, json 13 bytes, tail 0",
          "FuWrapperFrame format 4, 64 x 48, stride 64, scanline 48, orientation 0, lens 1, 0; n 1"}},
        {"starburst without the analysis", "NV21",
         R"("wrapper": {"algo": 51, "journals": ["lib_tavro_starburst_capture"]})", {0, 0, 0, 0}, {}},
        {"starburst on RAW16", "RAW16", R"("wrapper": {"algo": 51})", {0, -1, 0, 0}, {}},
        {"motion blur", "NV21", R"("wrapper": {"algo": 36, "journals": ["libmotionblur"]})", {0, 0, 0, 0},
         {"MbInitParam 0, 64 x 48, stride 64, scanline 48", "input 64 x 48, stride 64, scanline 48, chroma shared; mask 64 x 48",
          "mbdeInitialize"}},
        {"tilt-shift", "NV21", R"("wrapper": {"algo": 47, "journals": ["libCaptureBokeh"]})", {0, 0, 0, 0},
         {"TiltShiftBokeh_params 64 x 48, stride 64, in place yes"}},
    };
    const fs::path root = linkedDeviceRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> statuses;
        json_object* w = wrapperOf(R"({"device_root": ")" + root.string() + R"(", )" + frames(c.format) +
                                       R"(, "steps": [], )" + c.rest + "}",
                                   &statuses);
        ASSERT_NE(w, nullptr);
        // Comparing whole vectors also fixes the number of calls at four.
        EXPECT_EQ(statuses, c.statuses);
        const std::string journals = json_object_to_json_string(get(w, "journals"));
        for (const std::string& text : c.journal) EXPECT_NE(journals.find(text), std::string::npos) << text << "\n" << journals;
        // An empty list turns the check round: the calls succeed, yet no configuration may have
        // reached the library. The RAW16 case asks for no journals and is left out.
        if (c.journal.empty() && get(w, "journals") != nullptr)
            EXPECT_EQ(journals.find("StarburstConfig"), std::string::npos) << journals;
    }
}

TEST_F(CreativeSim, VideoBokehGenerationsByTheJsonVersion) {
    const fs::path root = linkedDeviceRoot();
    // An ofstream does not create directories, so this has to come before the model files.
    fs::create_directories(root / "odm/etc/camera/ixo");
    std::ofstream(root / "odm/etc/camera/ixo/fusion_model_post") << "fusion";
    std::ofstream(root / "odm/etc/camera/ixo/merged_model_post") << "merged";
    struct Case {
        int version;
        std::string block;
    };
    // The slashes are looked for as backslash and slash, the way json-c writes them. The root is
    // shared, so a new case needs a text that no earlier case produces.
    const Case cases[] = {
        {1, "image 64x48 stride=64 scanline=48 size=4608 orientation=90"},
        {3, "v3 block codes=1,2,257,0\\/2,0,257,0 64x48 size=4608 orientation=90\\/90\\/90 feature=2"},
        {4, "v4 block codes=1,2,257,0\\/2,0,257,0 64x48 stride=64\\/64 scanline=48\\/48 size=4608"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        writeText(dir_ / "params.json", R"({"global": {"com.tavro.diz.params.videoblur.capture.version": [)" +
                                            std::to_string(c.version) + "]}}");
        std::vector<int> statuses;
        // Journals of both libraries are requested and searched as one text, so the check does not
        // tell which of them wrote the block.
        json_object* w = wrapperOf(R"({"device_root": ")" + root.string() + R"(", "json_params": "params.json", )" +
                                       frames("NV21") +
                                       R"(, "steps": [], "wrapper": {"algo": 20, "journals": ["libIxoHumanSegFigureFusion", "libIxoHumBokehPost"]}})",
                                   &statuses);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(statuses, (std::vector<int>{0, 0, 0, 0}));
        const std::string journals = json_object_to_json_string(get(w, "journals"));
        EXPECT_NE(journals.find(c.block), std::string::npos) << journals;
    }
}

}  // namespace
