// quorvel-sim's wrapper step on the super night record with the engine's code base 3: the third
// generation fuses a noisy burst into slot 0, hands the engine the raw records the tuning and
// metadata give, keeps the engine between captures and falls back as the host sees it; the raw
// super night SE record (row 53) on the same run with its own engine.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim_harness.h"
#include "sim_night.h"

using namespace simtest;

namespace {


// The platform face block of one face [left, top, width, height] found on a 1000 x 750 frame.
std::string faceBlock(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    return R"({"tag": "com.tavro.PlatformFaceROIInfoDIZ", "type": "byte", "values": [)" +
           faceBlockValues(left, top, width, height) + "]}";
}

// The lens-shading map of 17 x 13 points, four gains a point.
std::string shadingEntry() {
    std::string v;
    for (int i = 0; i < 17 * 13 * 4; ++i) v += std::string(v.empty() ? "" : ",") + (i % 2 ? "1.25" : "1.5");
    return R"({"tag": "android.statistics.lensShadingMap", "type": "float", "values": [)" + v + "]}";
}

struct Capture {
    int frames = 6;
    int width = 320, height = 240;
    int iso = 800;
    std::string evs = "[0, 0, 0, 0, 0, 0]";
    std::string tuning;                    // the sensor's keys, after the common ones
    std::string control;                   // the stand-in's keys, after the generation
    std::string extraMetadata;             // entries of every frame
    std::vector<std::string> frameMeta;    // entries of frame i
    std::string globalJson;                // keys of the JSON parameters' global section
    std::string properties = "{}";
    std::string wrapper = R"({"algo": "supernight"})";
    std::string lib = "libarcsoft_super_night_raw";  // the stand-in engine
    std::string engineKeys = R"("code_base": 3, "generation": 3)";
};

class SuperNightV3Sim : public Sim {
protected:
    Json runCapture(const Capture& c) {
        root_ = linkedDeviceRoot();
        fs::create_directories(root_ / "odm/etc/camera");
        fs::create_directories(root_ / "standin");
        writeText(root_ / "standin" / (c.lib + ".json"), "{" + c.engineKeys + (c.control.empty() ? "" : ", " + c.control) + "}");
        writeText(root_ / "odm/etc/camera/sn.json", R"({"global": {)" + c.globalJson + R"(}, "sensors": {"IMX_NIGHT": {
            "NIGHT_SCENE_CAMERA_MODE": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0)" +
                                                        (c.tuning.empty() ? "" : ", " + c.tuning) + "}}}");
        std::string frames;
        for (int i = 0; i < c.frames; ++i) {
            frames += std::string(frames.empty() ? "" : ", ") + R"({"generate": {"format": "RAW16", "width": )" +
                      std::to_string(c.width) + R"(, "height": )" + std::to_string(c.height) +
                      R"(, "pattern": "flat", "noise": 3, "seed": )" + std::to_string(70 + i) + "}";
            if (size_t(i) < c.frameMeta.size() && !c.frameMeta[size_t(i)].empty())
                frames += R"(, "metadata": [)" + c.frameMeta[size_t(i)] + "]";
            frames += "}";
        }
        writeText(dir_ / "s.json", R"({"device_root": ")" + root_.string() + R"(", "json_params": "/odm/etc/camera/sn.json",
            "properties": )" + c.properties + R"(,
            "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [)" + std::to_string(c.iso) + R"(]},
                         {"tag": "android.sensor.exposureTime", "type": "int64", "values": [33333333]},
                         {"tag": "com.tavro.SensorName", "type": "byte", "values": [73, 77, 88, 95, 78, 73, 71, 72, 84, 0]})" +
                                           (c.extraMetadata.empty() ? "" : ", " + c.extraMetadata) + R"(],
            "frames": [)" + frames + R"(], "params": {"input_ev_list:": ")" + c.evs + R"("},
            "steps": [], "wrapper": )" + c.wrapper + "}");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        journal_ = readText(root_ / "standin/journal" / (c.lib + ".log"));
        return report(dir_ / "out");
    }
    bool journalHas(const std::string& text) const { return journal_.find(text) != std::string::npos; }
    size_t journalCount(const std::string& text) const {
        size_t n = 0;
        for (size_t at = journal_.find(text); at != std::string::npos; at = journal_.find(text, at + 1)) ++n;
        return n;
    }
    // The 16-bit samples of an output file.
    std::vector<uint16_t> samples(const std::string& file) const {
        const std::string bytes = readText(dir_ / "out" / file);
        std::vector<uint16_t> v(bytes.size() / 2);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = uint16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
        return v;
    }
    // Every call succeeded and slot 0 holds a new buffer: the six frames' mean at 1/sqrt(6) of a frame's noise.
    void expectFused(json_object* w) const {
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(get(w, "calls"), i), "status"), 0) << i;
        EXPECT_EQ(num(at(get(w, "calls"), 2), "runTimeMemSize"), 600);
        EXPECT_NE(str(get(w, "slot0_before"), "handle"), str(get(w, "slot0_after"), "handle"));
        double oneMean = 0, oneSigma = 0, fusedMean = 0, fusedSigma = 0;
        rawStats(readText(dir_ / "out/output_01.raw16"), &oneMean, &oneSigma);
        rawStats(readText(dir_ / "out/result_00.raw16"), &fusedMean, &fusedSigma);
        EXPECT_NEAR(fusedMean, oneMean, 0.01 * oneMean);
        EXPECT_NEAR(fusedSigma, oneSigma / std::sqrt(6.0), 0.15 * oneSigma / std::sqrt(6.0));
    }
    // The metadata entries of a slot as the report gives them, each as its JSON text.
    static std::vector<std::string> slotEntries(json_object* rep, size_t slot) {
        json_object* list = get(at(get(get(rep, "request"), "slots"), slot), "metadata");
        std::vector<std::string> out;
        for (size_t i = 0; i < json_object_array_length(list); ++i)
            out.push_back(json_object_to_json_string_ext(at(list, i), JSON_C_TO_STRING_PLAIN));
        return out;
    }
    fs::path root_;
    std::string journal_;
};

TEST_F(SuperNightV3Sim, TwelveMegapixelBurstFusesWithTheRecordsOfItsTuning) {
    Capture c;
    c.width = 4000;
    c.height = 3000;
    c.evs = "[0, -2, 4, 4, 0, 0]";
    c.tuning = R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 9, "NIGHT_AI_PURERAW_ENABLE_LSC": 1)";
    c.extraMetadata = shadingEntry();
    c.frameMeta = {faceBlock(10, 10, 10, 10), "", faceBlock(100, 50, 100, 50)};
    const Json rep = runCapture(c);
    json_object* w = get(rep.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    expectFused(w);
    EXPECT_TRUE(journalHas("mode=4 state=2 size=4000x3000")) << journal_.substr(0, 1500);
    EXPECT_TRUE(journalHas("raw format=3339 "));
    EXPECT_TRUE(journalHas("white=1023,1023,1023,1023 black=64,64,64,64"));
    EXPECT_TRUE(journalHas("lsc=1 length=221,221,221,221"));
    EXPECT_EQ(journalCount("raw bytes "), 6u);
    // The faces of frame 2, the first of the largest EV, on the 4000 x 3000 frame.
    EXPECT_TRUE(journalHas("face 0 (400, 200, 800, 400)"));
    EXPECT_FALSE(journalHas("face 0 (40, 40, 80, 80)"));
}

TEST_F(SuperNightV3Sim, SeRecordFusesTwelveMegapixelsWithTheEngineCrop) {
    Capture c;
    c.width = 4000;
    c.height = 3000;
    c.wrapper = R"({"algo": "supernight_se"})";
    c.lib = "libarcsoft_super_night_se_raw";
    c.engineKeys = R"("generation": 6)";
    c.control = R"("crop": [16, 12, 3984, 2988])";
    const Json rep = runCapture(c);
    json_object* w = get(rep.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    expectFused(w);
    EXPECT_TRUE(journalHas("mode=4 state=3 size=4000x3000")) << journal_.substr(0, 1500);
    EXPECT_TRUE(journalHas("frames=6 scene=3 reserved=null progress=ptr"));
    json_object* crop = get(w, "crop_rect");
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(std::string(json_object_to_json_string_ext(crop, JSON_C_TO_STRING_PLAIN)), "[16,12,3984,2988]");
}

TEST_F(SuperNightV3Sim, BlackLevelFromTheOffsetPairsAtTheCaptureIso) {
    Capture c;
    c.iso = 600;
    c.tuning = R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6, "SUPER_NIGHT_OB_OFFSET": [800, 10, 400, 20])";
    runCapture(c);
    EXPECT_TRUE(journalHas("raw format=3345 ")) << journal_.substr(0, 1500);
    EXPECT_TRUE(journalHas("white=4095,4095,4095,4095 black=276,276,276,276"));
}

// With "isneeddelete" the engine of camera 2 is started by the first capture and kept for the
// second; a capture in the other camera state starts it again.
TEST_F(SuperNightV3Sim, KeptEngineStartsOncePerCameraState) {
    Capture c;
    c.globalJson = R"("com.tavro.diz.params.isneeddelete": 1)";
    c.tuning = R"("SENSOR_PHYSICAL_ID": 2)";
    c.wrapper = R"({"algo": "supernight", "calls": ["register", "process", "process",
        {"call": "process", "params": {"super_night_scene": "1"}}, "unregister"]})";
    const Json rep = runCapture(c);
    json_object* calls = get(get(rep.get(), "wrapper"), "calls");
    ASSERT_EQ(json_object_array_length(calls), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    EXPECT_EQ(journalCount("mode=4 state=2 size=320x240"), 1u) << journal_.substr(0, 2000);
    EXPECT_EQ(journalCount("mode=4 state=1 size=320x240"), 1u);
    EXPECT_EQ(journalCount("process engine #"), 3u);
}

TEST_F(SuperNightV3Sim, FailedEngineLeavesTheCorrectedBaseFrame) {
    Capture c;
    c.control = R"("status": {"ARC_SN_Process": -5}, "correct_factor": 1.5)";
    const Json rep = runCapture(c);
    EXPECT_EQ(num(at(get(get(rep.get(), "wrapper"), "calls"), 1), "status"), 0);
    EXPECT_TRUE(journalHas("correct factor=1.5"));
    const std::vector<uint16_t> base = samples("output_00.raw16"), out = samples("result_00.raw16");
    ASSERT_EQ(out.size(), base.size());
    size_t wrong = 0;
    for (size_t i = 0; i < out.size(); ++i)
        wrong += out[i] != std::min(1023.0, std::max(0.0, std::round(64 + (base[i] - 64) * 1.5)));
    EXPECT_EQ(wrong, 0u);
}

// Without room for the copy the frame of the largest EV, the first of them, becomes slot 0.
TEST_F(SuperNightV3Sim, WithoutACopyTheLargestEvFrameTakesSlotZero) {
    Capture c;
    c.frames = 4;
    c.evs = "[4, 2, 3, 1]";
    c.control = R"("status": {"ARC_SN_Process": -5})";
    c.wrapper = R"({"algo": "supernight", "calls": ["register", {"call": "process", "fail_hardware_allocation": 1}, "unregister"]})";
    const Json rep = runCapture(c);
    EXPECT_FALSE(journalHas("correct factor"));
    EXPECT_TRUE(journalHas("ARC_SN_Process(ptr"));
    EXPECT_EQ(readText(dir_ / "out/result_00.raw16"), readText(dir_ / "out/output_02.raw16"));
}

// A bypass and a burst of three frames leave the pixels and write only the boost entry of the
// base frame.
TEST_F(SuperNightV3Sim, RefusedCapturesChangeOnlyTheBoostEntry) {
    struct Case {
        const char* name;
        int frames;
        bool bypass;
    } cases[] = {{"bypass", 6, true}, {"three frames", 3, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Capture c;
        c.frames = k.frames;
        if (k.bypass) {
            c.properties = R"({"vendor.tavro.dizSN.algo.enable": "0"})";
            c.wrapper = R"({"algo": "supernight", "debug_properties": true})";
        }
        const Json rep = runCapture(c);
        json_object* w = get(rep.get(), "wrapper");
        EXPECT_EQ(num(at(get(w, "calls"), 1), "status"), 0);
        EXPECT_EQ(str(get(w, "slot0_before"), "fnv1a"), str(get(w, "slot0_after"), "fnv1a"));
        EXPECT_FALSE(journalHas("engine #"));
        std::vector<std::string> base = slotEntries(rep.get(), 0);
        const std::vector<std::string> other = slotEntries(rep.get(), 1);
        ASSERT_EQ(base.size(), other.size() + 1);
        size_t boosts = 0;
        for (size_t i = 0; i < base.size(); ++i) {
            if (base[i].find("android.control.postRawSensitivityBoost") == std::string::npos) continue;
            EXPECT_NE(base[i].find("\"values\":[0]"), std::string::npos) << base[i];
            base.erase(base.begin() + long(i));
            ++boosts;
            break;
        }
        EXPECT_EQ(boosts, 1u);
        EXPECT_EQ(base, other);
        fs::remove_all(dir_ / "out");
        fs::remove_all(root_);
    }
}

// The per-call setups of the wrapper step and the fusion section's physical metadata and
// sensor-name list are refused by field.
TEST_F(SuperNightV3Sim, NewScenarioFieldsAreRefusedByField) {
    struct Row {
        const char* sections;
        const char* message;
    } rows[] = {
        {R"("wrapper": {"algo": "supernight", "calls": [{"params": {}}]})", "wrapper.calls[0]: missing field \"call\""},
        {R"("wrapper": {"algo": "supernight", "calls": [{"call": "proces"}]})", "wrapper.calls[0]: unknown call \"proces\""},
        {R"("wrapper": {"algo": "supernight", "calls": [{"call": "process", "fail_hardware_allocation": -1}]})",
         "wrapper.calls[0].fail_hardware_allocation"},
        {R"("wrapper": {"algo": "supernight", "calls": [{"call": "process", "params": {"a": 1}}]})", "wrapper.calls[0].params.a"},
        {R"("wrapper": {"algo": "supernight", "debug_properties": 1})", "wrapper.debug_properties"},
        {R"("wrapper": {"algo": "supernight", "calls": [{"call": "process", "controls": {"../x": {}}}]})",
         "wrapper.calls[0].controls: \"../x\" is not a library name"},
        {R"("wrapper": {"algo": "supernight", "calls": [{"call": "process", "controls": {"libx": 1}}]})",
         "wrapper.calls[0].controls.libx"},
        {R"("wrapper": {"algo": "supernight", "calls": [{"call": "process", "metadata": [{"tag": 1}]}]})",
         "wrapper.calls[0].metadata[0]"},
        {R"("fusion": {"physical": [{}, {}]})", "fusion.physical: 2 entries for 1 frames"},
        {R"("fusion": {"physical": [{"af_state": 256}]})", "fusion.physical[0].af_state"},
        {R"("fusion": {"physical": [{"focus": 1}]})", "fusion.physical[0].focus: unknown field"},
        {R"("fusion": {"sensor_names": []})", "fusion.sensor_names: holds 1 to 32 names"},
        {R"("fusion": {"sensor_names": [1]})", "fusion.sensor_names[0]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sections);
        writeText(dir_ / "s.json", std::string(R"({"frames": [{"generate": {"format": "RAW16", "width": 64,
            "height": 48}}], "steps": [], )") + row.sections + "}");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    }
}

}  // namespace
