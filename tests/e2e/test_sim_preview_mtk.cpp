// The preview road on the second platform: its decision class, the AI-night lux hysteresis, the
// couple-HDR trigger, the AINR limit of quick captures, and the boosts the captures ask for.
#include <sstream>

#include "sim_harness.h"

namespace simtest {
namespace {

struct MtkPlan {
    int scene, type;
    std::string algos;  // the names joined by ','
    std::string evs;    // the first eight EVs joined by ','
};

class SimPreviewMtk : public Sim {
protected:
    // The run's plan per frame; the report in rep.
    std::vector<MtkPlan> plans(const std::string& scenario, Json* rep) {
        const fs::path out = dir_ / "out";
        const RunResult r = run({scenario, "--out", out.string()});
        EXPECT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        *rep = report(out);
        std::vector<MtkPlan> v;
        std::istringstream in(readText(out / "preview.jsonl"));
        for (std::string line; std::getline(in, line);) {
            Json l(json_tokener_parse(line.c_str()));
            json_object* res = get(l.get(), "result");
            MtkPlan p{num(res, "mDizDecisionSceneMode"), num(res, "mDizDecisionFeatureType"), "", ""};
            json_object* names = get(res, "mDizAlgoFlag");
            for (size_t i = 0; i < json_object_array_length(names); ++i)
                p.algos += (i ? "," : "") + std::string(json_object_get_string(at(names, i)));
            json_object* evs = get(res, "mCaptureEVList");
            for (size_t i = 0; i < 8; ++i) p.evs += (i ? "," : "") + std::to_string(json_object_get_int(at(evs, i)));
            v.push_back(p);
        }
        return v;
    }
};

TEST_F(SimPreviewMtk, AiNightFollowsTheLuxHysteresis) {
    Json rep;
    const auto p = plans(kFixtures + "/preview_mtk/ai_night_hysteresis.json", &rep);
    EXPECT_EQ(str(get(rep.get(), "preview"), "class"), "21DizPreviewDecisionMTK");
    ASSERT_EQ(p.size(), 31u);
    // Lux 330 + 2 per frame up to 360 (frame 15), then down: on above 350, off at 340.
    for (size_t f = 0; f < p.size(); ++f) {
        const bool night = f >= 11 && f <= 24;
        EXPECT_EQ(p[f].scene, night ? 15 : 2) << f;
        EXPECT_EQ(p[f].algos, night ? "diz_algo_supernight,diz_algo_raw2yuv" : "diz_algo_mfll") << f;
        if (night) EXPECT_EQ(p[f].evs, "-24,-12,0,0,0,0,0,0") << f;
    }
}

TEST_F(SimPreviewMtk, OverExposureTurnsCoupleHdrOn) {
    Json rep;
    const auto p = plans(kFixtures + "/preview_mtk/couple_hdr.json", &rep);
    ASSERT_EQ(p.size(), 21u);
    // The ratio climbs 50 a frame from 600; the threshold at bv 45 is 1100.
    for (size_t f = 0; f < p.size(); ++f) {
        const bool couple = f >= 11;
        EXPECT_EQ(p[f].scene, couple ? 22 : 2) << f;
        EXPECT_EQ(p[f].type, couple ? 30 : 3) << f;
        EXPECT_EQ(p[f].algos, couple ? "diz_algo_mfll,diz_algo_couple_hdr" : "diz_algo_mfll") << f;
    }
    // While the HDR icon waits, the quick capture's couple MFNR (7 frames); then the HDR rule's 5.
    EXPECT_EQ(p[11].evs, "0,0,0,0,0,0,-8,0");
    EXPECT_EQ(p[20].evs, "0,0,0,0,-8,0,0,0");
}

TEST_F(SimPreviewMtk, QuickCaptureFallsBackToMfllAndBoosts) {
    Json rep;
    const auto p = plans(kFixtures + "/preview_mtk/quick_ainr.json", &rep);
    ASSERT_EQ(p.size(), 10u);
    // 8 GB: one AINR capture in flight (from frame 3) is the limit.
    for (size_t f = 0; f < p.size(); ++f) {
        EXPECT_EQ(p[f].algos, f < 3 ? "diz_algo_ainr" : "diz_algo_mfll") << f;
        EXPECT_EQ(p[f].type, f < 3 ? 18 : 3) << f;
    }
    json_object* preview = get(rep.get(), "preview");
    json_object* hints = get(preview, "hints");
    struct Apply {
        int action, ms;
    };
    std::vector<Apply> applies;
    for (size_t i = 0; i < json_object_array_length(hints); ++i)
        if (str(at(hints, i), "op") == "apply") applies.push_back({num(at(hints, i), "action"), num(at(hints, i), "duration_ms")});
    // Scene 12: action 2 for 800 ms, the base boost around processing; scene 4 with a bokeh
    // capture: 600 ms, then action 2 for 8 s around its processing.
    ASSERT_EQ(applies.size(), 4u);
    EXPECT_EQ(applies[0].action, 2);
    EXPECT_EQ(applies[0].ms, 800);
    EXPECT_EQ(applies[1].action, 0);
    EXPECT_EQ(applies[1].ms, 8000);
    EXPECT_EQ(applies[2].action, 2);
    EXPECT_EQ(applies[2].ms, 600);
    EXPECT_EQ(applies[3].action, 2);
    EXPECT_EQ(applies[3].ms, 8000);
    json_object* hooks = get(preview, "capture_hooks");
    ASSERT_EQ(json_object_array_length(hooks), 2u);
    EXPECT_EQ(str(at(hooks, 1), "capture_request"), "4");  // the fourth hint's handle

    // The properties name the actions instead.
    Json scenario(json_object_from_file((kFixtures + "/preview_mtk/quick_ainr.json").c_str()));
    json_object* props = json_object_new_object();
    json_object_object_add(props, "persist.camera.diz.vrms.action.beforeCapture", json_object_new_string("boost_capture"));
    json_object_object_add(props, "persist.camera.diz.vrms.action.beforeProcess", json_object_new_string("boost_process"));
    json_object_object_add(scenario.get(), "properties", props);
    json_object_object_add(scenario.get(), "json_params",
                           json_object_new_string((kFixtures + "/preview_mtk/tuning.json").c_str()));
    const fs::path copy = dir_ / "quick_props.json";
    writeText(copy, json_object_to_json_string(scenario.get()));
    fs::remove_all(dir_ / "out");
    Json rep2;
    plans(copy.string(), &rep2);
    hints = get(get(rep2.get(), "preview"), "hints");
    std::vector<std::string> named;
    for (size_t i = 0; i < json_object_array_length(hints); ++i)
        if (str(at(hints, i), "op") == "apply")
            named.push_back(str(at(hints, i), "action_name") + "/" + std::to_string(num(at(hints, i), "duration_ms")));
    EXPECT_EQ(named, (std::vector<std::string>{"boost_capture/1000", "boost_process/8000", "boost_capture/1000",
                                                "boost_process/8000"}));
}

}  // namespace
}  // namespace simtest
