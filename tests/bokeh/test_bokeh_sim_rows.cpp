// quorvel-sim runs of bokeh captures of both generations that carry the tuning rows into what
// the vendor libraries receive: the focus record and faces the effect journals, the blur
// strength, the denoise row the multi-frame engine is handed, and the parameter text of a failed
// effect's error record (light spots, foreground scale). One scenario per row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BokehSimFixture.h"

namespace fs = std::filesystem;

namespace {

using bokehtest::SimShot;

constexpr const char* kEffectFails = R"("status": {"bokehdvAridoEffect": -5}, )";

struct Row {
    const char* what;
    std::string bokeh;     // fields of the "bokeh" section besides generation and preview state
    std::string params;    // request parameters, each with a leading comma
    std::string json;      // the JSON parameter file ("" for none)
    std::string control;   // more control keys of the rear (or front) stand-in, each with a trailing comma
    std::vector<std::string> seen;  // lines of the journals and error records
    const char* algo = "bokeh";
    int frames = 2;        // 2, or a denoise capture's 16 (generation 0) or 8 (generation 1)
    std::string properties = "";
    bool tables = false;   // the AI-colour bitmaps on the device root
};

// The denoise row as the multi-frame engine's parameter record holds it: the luma strength at
// byte 0, the sharpness threshold at 24.
std::string denoiseLine(const std::string& line) {
    const std::string head = "record dc_blurless_process_param_t ";
    if (line.rfind(head, 0) != 0) return "";
    const std::string hex = line.substr(line.find(' ', head.size()) + 1);
    auto word = [&hex](size_t offset) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4 && 2 * (offset + k) + 1 < hex.size(); ++k)
            v |= uint32_t(std::stoul(hex.substr(2 * (offset + k), 2), nullptr, 16)) << (8 * k);
        return int32_t(v);
    };
    return "denoise lnr " + std::to_string(word(0)) + ", sharpness threshold " + std::to_string(word(24)) + "\n";
}

class BokehSimRows : public bokehtest::BokehSimFixture {
protected:
    void runRows(int generation, const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.what);
            const fs::path root = stageRoot(generation == 1 ? "bokeh-v1" : nullptr, r.tables);
            const bool front = std::strcmp(r.algo, "front_bokeh") == 0;
            control(root, front ? bokehtest::kSimFrontLib : bokehtest::kSimRearLib,
                    "{" + r.control + "\"journal_records\": 1}");
            SimShot shot;
            shot.algo = r.algo;
            shot.bokeh = "\"generation\": " + std::to_string(generation) + ", \"preview_state\": 1" +
                         (r.bokeh.empty() ? "" : ", " + r.bokeh) +
                         (r.control.find("status") != std::string::npos ? ", \"dump\": true" : "") +
                         (r.properties.empty() ? "" : ", \"debug_properties\": true");
            if (!r.json.empty()) {
                simtest::writeText(dir_ / "params.json", r.json);
                shot.top = "\"json_params\": \"" + (dir_ / "params.json").string() + "\", ";
            }
            if (!r.properties.empty()) shot.top += "\"properties\": {" + r.properties + "}, ";
            std::vector<std::string> frames;
            for (int i = 0; i < r.frames; ++i)
                frames.push_back(std::string("\"view\": \"") + (i < r.frames / 2 ? "master" : "slave") + "\"");
            std::string text = scenario(root, frames, r.params, kW, kH, shot);
            if (r.frames > 2) text.replace(text.find("\"capture_feature_type\": \"1\""), 27, "\"capture_feature_type\": \"8\"");
            simtest::Json report = runScenario(text);
            const std::string all = seen(report.get());
            for (const std::string& s : r.seen) EXPECT_NE(all.find(s), std::string::npos) << s << "\n" << all;
            clearRun();
        }
    }

    // Both bokeh journals, the denoise rows and the error records' texts.
    static std::string seen(json_object* report) {
        std::string all = journal(report) + journal(report, bokehtest::kSimFrontLib);
        const std::string md = journal(report, "libVDDualCameraBlurlessAPI");
        for (size_t at = 0, end; (end = md.find('\n', at)) != std::string::npos; at = end + 1)
            all += denoiseLine(md.substr(at, end - at));
        json_object* records = simtest::get(simtest::get(report, "error_records"), "records");
        for (size_t i = 0; records != nullptr && i < json_object_array_length(records); ++i)
            all += simtest::str(simtest::at(records, i), "text");
        return all;
    }
};

// The blur table in JSON: row 0 faces (widths 400, 350, ... 0; levels 60..68), row 1 objects
// (distances 50, 100, ... 450; levels 70..78), 56 values for one sensor's library record.
std::string jsonBlurRows() {
    std::string v = "0";
    for (int k = 0; k < 9; ++k) v += ", " + std::to_string(400 - 50 * k) + ", 0, " + std::to_string(60 + k);
    v += ", 1";
    for (int k = 0; k < 9; ++k) v += ", 0, " + std::to_string(50 * (k + 1)) + ", " + std::to_string(70 + k);
    return R"({"sensors": {"imx999": {"diz.params.bokeh.blus.param.id": 7,
        "diz.params.bokeh.blus.param.path": ["/odm/lib64/libarcsoft_dualcam_bokeh_api.so"],
        "diz.params.bokeh.blus.param.fullportrait": [)" + v + "]}}}";
}

// One face 65 x 65 at (20, 20) of a 1000 x 750 detection frame: 260 x 260 at (80, 80) of the
// 4000 x 3000 crop.
const std::string kFace260 = R"("faces": {"tag": "platform", "fd_size": [1000, 750], "faces": [[20, 20, 65, 65]]})";
const std::string kAt100cm = R"("cameras": [{"focus_dist_cm": 100}, {"camera_id": 2, "focus_dist_cm": 100}])";

TEST_F(BokehSimRows, GenerationZeroTuningReachesTheLibrary) {
    // The init parameters with the app-set blur switch on (block 0, value 4).
    const std::string appSet = R"({"global": {"com.tavro.diz.params.bokeh": [0, 2, 1, 0, 1, 8, 800, 4608, 3456, 4608,
        3456, 4608, 3456, 4608, 3456, 1, 1, 2592, 1940, 2592, 1940, 2592, 1940, 2592, 1940, 1, 0]},
        "sensors": {"imx999": {"diz.params.bokeh.blurlevel.ratio": [0.5, 3.0]}}})";
    const std::vector<Row> rows = {
        {"record 1 full table: face 260 -> 30, scaled by 4 from the face frame",
         "\"sensor\": \"imx999\", " + kFace260, ", \"blur_value\": \"100\"", "", "",
         {"blur 30, faces 1: 80,80 260x260"}},
        {"record 1: no face at 100 cm -> 35", "\"sensor\": \"imx999\", " + kAt100cm, ", \"blur_value\": \"100\"", "", "",
         {"blur 35, faces 0"}},
        {"imx586: record 2", "\"sensor\": \"imx586\", " + kAt100cm, ", \"blur_value\": \"100\"", "", "",
         {"blur 58, faces 0"}},
        {"imx362 at ISO 801 is night", "\"sensor\": \"imx362\", \"iso\": 801", "", "", "", {"scene 2 mode 1"}},
        {"imx362 at ISO 800 is not", "\"sensor\": \"imx362\", \"iso\": 800", "", "", "", {"scene 0 mode 1"}},
        {"56 JSON values: face row", "\"sensor\": \"imx999\", " + kFace260, ", \"blur_value\": \"100\"", jsonBlurRows(),
         "", {"mode 1 blur 63, faces 1"}},
        {"56 JSON values: object row", "\"sensor\": \"imx999\", " + kAt100cm, ", \"blur_value\": \"100\"",
         jsonBlurRows(), "", {"mode 1 blur 71, faces 0"}},
        {"blur ratio (0.5, 3) with blur 40 -> 23", "\"sensor\": \"imx999\", " + kAt100cm, ", \"blur_value\": \"40\"",
         appSet, "", {"blur 23, faces 0"}},
        {"imx689 at lux 220: light spots 45", "\"sensor\": \"imx689\", \"lux\": 220", "", "", kEffectFails,
         {"lightSpotStrength    :45,"}},
        {"imx689 at lux 300: light spots -1", "\"sensor\": \"imx689\", \"lux\": 300", "", "", kEffectFails,
         {"lightSpotStrength    :-1,"}},
        {"imx689 at lux 301: light spots 64", "\"sensor\": \"imx689\", \"lux\": 301", "", "", kEffectFails,
         {"lightSpotStrength    :64,"}},
        {"foreground scale 6 -> 1", "\"sensor\": \"imx999\"", "", "", kEffectFails, {"foregroundBlurScale  :1,"},
         "bokeh", 2, R"("persist.camera.bokeh.foregroundBlurScale": "6")"},
        {"AI colour: background table first, the effect takes retention_enable", "\"sensor\": \"imx999\"",
         ", \"retention_enable\": \"2\"", "", "",
         {"bokehSetAIColorLUPTable(ptr, ptr, ptr)\ntables background " + std::to_string(bokehtest::checksum(100)) +
              ", portrait " + std::to_string(bokehtest::checksum(1)),
          "bokehSetAIColorEffect(ptr, 2)"},
         "bokeh", 2, "", true},
        {"denoise at ISO 5000: row 5", "\"sensor\": \"imx999\", \"iso\": 5000", "", "", "",
         {"denoise lnr 3, sharpness threshold 35"}, "bokeh", 16},
        {"denoise at ISO 50: row 15", "\"sensor\": \"imx999\", \"iso\": 50", "", "", "",
         {"denoise lnr 1, sharpness threshold 25"}, "bokeh", 16},
    };
    runRows(0, rows);
}

TEST_F(BokehSimRows, GenerationOneTuningReachesTheLibrary) {
    // A face far from the AF region at (3000, 2000) of the crop, and one over it.
    const std::string farFace = R"("faces": {"tag": "platform", "fd_size": [1000, 750], "faces": [[750, 500, 12, 12]]})";
    const std::string twoFaces =
        R"("faces": {"tag": "platform", "fd_size": [1000, 750], "faces": [[750, 500, 12, 12], [37, 52, 20, 22]]})";
    const std::string afRegion = R"("focus_roi": [1, 100, 200, 400, 320, 1])";
    const std::vector<Row> rows = {
        {"imx586, face 420, blur 50 -> 20",
         R"("sensor": "imx586", "faces": {"tag": "platform", "fd_size": [1000, 750], "faces": [[20, 20, 105, 105]]})",
         ", \"blur_value\": \"50\"", "", "", {"bokehSetBackgroundSaturation(ptr, 20)", "faces 1: 80,80 420x420"}},
        {"imx586, no face at 100 cm, blur 100 -> 35", "\"sensor\": \"imx586\", " + kAt100cm, ", \"blur_value\": \"100\"",
         "", "", {"bokehSetBackgroundSaturation(ptr, 35)"}},
        {"other sensor, blur 100 -> 48", "\"sensor\": \"imx999\"", ", \"blur_value\": \"100\"", "", "",
         {"bokehSetBackgroundSaturation(ptr, 48)"}},
        {"AF 300 x 120 beside a face -> 120 x 120", "\"sensor\": \"imx586\", " + farFace + ", " + afRegion, "", "", "",
         {"focus rect 100,200 120x120, faces 1: 3000,2000 48x48"}},
        {"front: face 0", "\"sensor\": \"imx586\", " + twoFaces + ", " + afRegion, "", "", "",
         {"focus rect 3000,2000 48x48, faces 2"}, "front_bokeh"},
        {"imx689 at lux 285: light spots 75", "\"sensor\": \"imx689\", \"lux\": 285", "", "", kEffectFails,
         {"lightSpotStrength    :75,"}},
        {"s5k3m5 at lux 255: light spots 18", "\"sensor\": \"s5k3m5\", \"lux\": 255", "", "", kEffectFails,
         {"lightSpotStrength    :18,"}},
        {"denoise at ISO 5000: row 5", "\"sensor\": \"imx999\", \"iso\": 5000", "", "", "",
         {"denoise lnr 3, sharpness threshold 35"}, "bokeh", 8},
    };
    runRows(1, rows);
}

}  // namespace
