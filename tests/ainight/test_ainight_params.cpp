// AI night's frame information (size and camera, colour, faces, orientation, the EV
// rebalancing) and engine options (defaults, the sensor's record by zoom and lux, the common
// table's rows).
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AiNightFixture.h"

using namespace android;
using namespace aintest;

namespace {

ainight::AiNightParam paramOf(Burst& b) {
    ainight::AiNightParam p{};
    p.width = 64;
    p.height = 48;
    p.stride = 128;
    ainight::getAiNightAlgoMetaData(&p, &b.pd());
    return p;
}

TEST_F(AiNightTest, FrameInformationRows) {
    struct Case {
        const char* name;
        std::string sensor;
        std::vector<float> gains;
        std::vector<int32_t> size;
        const char* tuning;  // IMX_NIGHT's and imx586's keys
        int32_t jpegOrientation;
        int32_t cameraId, orientation;
        std::vector<float> wb;
    } cases[] = {
        {"3264 x 2448, sensor named, no id", kSnSensor, {2.0f, 2.0f, 2.0f, 3.0f}, {3264, 2448}, "", 0, 0, 0, {1, 1, 1, 1.5f}},
        {"3264 x 2448, no sensor", "", {1.8f, 1.0f, 1.0f, 2.2f}, {3264, 2448}, "", 0, 2, 0, {1.8f, 1, 1, 2.2f}},
        {"flip 3, 90", kSnSensor, {1.8f, 1.0f, 1.0f, 2.2f}, {}, R"("FLIP_MIRROR_TYPE": 3, "SENSOR_PHYSICAL_ID": 3)", 90, 3, 270,
         {1.8f, 1, 1, 2.2f}},
        {"flip 3, 0", kSnSensor, {1.8f, 1.0f, 1.0f, 2.2f}, {}, R"("FLIP_MIRROR_TYPE": 3)", 0, 0, 180, {1.8f, 1, 1, 2.2f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(std::string("{\"sensors\": {\"IMX_NIGHT\": {") + k.tuning + "}}}");
        BurstSpec spec;
        spec.wbGains = k.gains;
        if (!k.size.empty()) spec.extra.ints.push_back({"com.tavro.ainight.snapshot.size", k.size});
        spec.extra.standard.push_back({ANDROID_JPEG_ORIENTATION, k.jpegOrientation});
        // Seven faces: four reach the engine.
        spec.faceBlocks = {hdrtest::faceBlock(std::vector<hdrtest::Face>(7, hdrtest::Face{4, 4, 8, 8, 0}), 0, 0)};
        Burst b(spec);
        if (k.sensor.empty()) {
            // Frame 0 without a sensor name.
            hdrtest::Meta m;
            m.ints.push_back({"com.tavro.ainight.snapshot.size", k.size});
            DIZMemTrace::Native::free(b.pd().logicMeta[0], "test", __LINE__);
            b.pd().logicMeta[0] = hdrtest::buildMetadata(m);
        }
        const ainight::AiNightParam p = paramOf(b);
        if (!k.sensor.empty()) {
            EXPECT_EQ(p.cameraId, k.cameraId);
            EXPECT_EQ(p.orientation, k.orientation);
            EXPECT_EQ(p.faceNum, 4);
            EXPECT_EQ(p.faces[3].right, 12);
            for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(p.wbGain[c], k.wb[c]) << c;
        } else {
            EXPECT_EQ(p.cameraId, k.cameraId);
        }
        EXPECT_EQ(p.frameNum, 6);
    }
}

TEST_F(AiNightTest, OtherEvFramesTradeGainForExposure) {
    struct Case {
        const char* name;
        const char* sensor;
        int iso;
        const char* evs;
        std::vector<int64_t> exposure;  // ns
        std::vector<float> gain;
        std::vector<int32_t> totalIso;
    } cases[] = {
        {"imx586, two stops and four", "imx586", 400, "[0, -12, -24]",
         {100000000, static_cast<int64_t>(1.0 / 1.122807 * 1e8), static_cast<int64_t>(0.25 / 1.122807 * 1e8)},
         {4.0f, 1.122807f, 1.122807f}, {400, 112, 112}},
        {"one stop, gain kept above the base", "IMX_NIGHT", 800, "[0, -6]", {100000000, 100000000}, {8.0f, 4.0f}, {800, 400}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec;
        spec.sensor = k.sensor;
        spec.iso = k.iso;
        spec.evList = k.evs;
        spec.frames = std::vector<BurstFrame>(k.exposure.size(), BurstFrame{300, 100000000});
        Burst b(spec);
        const ainight::AiNightParam p = paramOf(b);
        for (size_t i = 0; i < k.exposure.size(); ++i) {
            EXPECT_NEAR(static_cast<double>(p.exposureTime[i]), static_cast<double>(k.exposure[i]), 20.0) << i;
            EXPECT_FLOAT_EQ(p.sensorGain[i], k.gain[i]) << i;
            EXPECT_EQ(p.totalIso[i], k.totalIso[i]) << i;
        }
    }
    // Fifteen frames: twelve entries, the count kept.
    BurstSpec spec;
    spec.frames = std::vector<BurstFrame>(15);
    Burst b(spec);
    EXPECT_EQ(paramOf(b).frameNum, 15);
}

ainight::trigger_data trigger(float lux, float drc, int faces, int code, float zoom = 1.0f, float cct = 5000) {
    return ainight::trigger_data{lux, drc, faces, code, cct, zoom};
}

TEST_F(AiNightTest, DefaultOptions) {
    SMegSdkOptions o{};
    ainight::defaultOptions(trigger(30, 2.0f, 0, ainight::cameraCode(0)), &o);
    EXPECT_EQ(o.camera_id, 1);
    EXPECT_FLOAT_EQ(o.hdr_target_lum, 0.5f);
    EXPECT_FLOAT_EQ(o.noise_blend_threshold, 8.0f);
    EXPECT_FLOAT_EQ(o.noise_blend_strength, 60.0f);
    EXPECT_FLOAT_EQ(o.face_brighten_strength, 0.8f);
    EXPECT_FLOAT_EQ(o.hdr_highlight_suppress_strength, 0.3f);
    EXPECT_FLOAT_EQ(o.denoise_strength, 0.9f);
    ainight::defaultOptions(trigger(30, 0.4f, 2, ainight::cameraCode(3)), &o);
    EXPECT_EQ(o.camera_id, 4);
    EXPECT_FLOAT_EQ(o.hdr_target_lum, 0.65f);
    EXPECT_FLOAT_EQ(o.noise_blend_threshold, 4.0f);
    EXPECT_FLOAT_EQ(o.face_brighten_strength, 0.25f);
    EXPECT_FLOAT_EQ(o.hdr_highlight_suppress_strength, 0.05f);
    EXPECT_EQ(ainight::cameraCode(2), 2);
    EXPECT_EQ(ainight::cameraCode(7), 1);
}

// A sensor record: red 0.95, three lux rows (100, 50, 10), zoom rows bounded 2.0 and 8.0.
std::vector<float> sensorRecord(size_t size = 82) {
    std::vector<float> r(82, 0.0f);
    r[0] = 0.95f;
    r[1] = 3;
    const float lux[3][5] = {{100, 0.1f, 0.2f, 0.3f, 0.4f}, {50, 0.5f, 0.6f, 0.7f, 0.8f}, {10, 0.9f, 1.0f, 1.1f, 1.2f}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 5; ++c) {
            r[static_cast<size_t>(2 + 5 * i + c)] = lux[i][c];
            r[static_cast<size_t>(27 + 5 * i + c)] = lux[i][c] * (c == 0 ? 1.0f : 2.0f);
        }
    const float zoom[2][3] = {{2.0f, 0.2f, 0.9f}, {8.0f, 0.4f, 0.8f}};
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 3; ++c) r[static_cast<size_t>(52 + 3 * k + c)] = zoom[k][c];
    r.resize(size);
    return r;
}

TEST_F(AiNightTest, SensorRecordRows) {
    struct Case {
        const char* name;
        ainight::trigger_data t;
        float denoise, sharpen, brighten, local;
    } cases[] = {
        {"drc 1.2, code 1", trigger(30, 1.2f, 0, 1), 0.9f * 0.7f, 0.2f, 0.7f, 1.0f},
        {"drc 0.9: raised to 0.5", trigger(30, 0.9f, 0, 1), 0.5f, 0.2f, 0.7f, 1.0f},
        {"code 2 keeps it", trigger(30, 1.2f, 0, 2), 0.9f, 0.2f, 0.7f, 1.0f},
        {"zoom 3, lux above row 0", trigger(120, 2.0f, 0, 1, 3.0f), 0.8f, 0.4f, 0.1f, 0.4f},
        {"lux below every row", trigger(5, 2.0f, 0, 1), 0.9f, 0.2f, 0.0f, 0.3f},
        {"faces", trigger(30, 2.0f, 1, 1), 0.9f, 0.2f, 1.4f, 2.0f},
    };
    DIZJsonParser::setJsonFloats("diz.params.snapshot.ainight", sensorRecord(), kSnSensor);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SMegSdkOptions o{};
        ainight::defaultOptions(k.t, &o);
        EXPECT_EQ(ainight::getSensorJsonParams(k.t, &o, kSnSensor), 0);
        EXPECT_FLOAT_EQ(o.red_gain_correction, 0.95f);
        EXPECT_NEAR(o.denoise_strength, k.denoise, 1e-5);
        EXPECT_FLOAT_EQ(o.sharpen_strength, k.sharpen);
        EXPECT_NEAR(o.brighten_strength, k.brighten, 1e-5);  // halfway between rows 2 and 1 at lux 30
        EXPECT_NEAR(o.local_contrast_strength, k.local, 1e-5);
    }
    // A record shorter than 82 values is missing.
    DIZJsonParser::setJsonFloats("diz.params.snapshot.ainight", sensorRecord(81), kSnSensor);
    SMegSdkOptions o{};
    EXPECT_EQ(ainight::getSensorJsonParams(trigger(30, 2, 0, 1), &o, kSnSensor), -1);
    EXPECT_FLOAT_EQ(ainight::linear_interp(5, 1, 1.005f, 2, 4), 3.0f);
}

TEST_F(AiNightTest, CommonTableRows) {
    std::vector<float> table;
    auto row = [&](float camera, float zoom, float mode, float denoise, uint32_t word) {
        std::vector<float> r = {camera, zoom, -1, -1, mode, 7, denoise};
        for (int i = 0; i < 16; ++i) r.push_back(0.01f * static_cast<float>(i));
        float w;
        std::memcpy(&w, &word, sizeof(w));
        r.push_back(w);
        table.insert(table.end(), r.begin(), r.end());
    };
    row(1, 2.0f, 3, 0.6f, 11);
    row(1, -1, 4, 0.7f, 12);
    table.push_back(1);  // an incomplete row
    SMegSdkOptions o{};
    EXPECT_EQ(ainight::getCommonJsonParams(trigger(30, 2, 0, 1), &o), -1);
    std::vector<int32_t> words(table.size());
    std::memcpy(words.data(), table.data(), table.size() * sizeof(float));
    DIZJsonParser::setJsonRawWords("com.tavro.diz.params.ainight", words);
    struct Case {
        float zoom;
        int code;
        int32_t mode;
        float denoise;
        uint32_t word;
    } cases[] = {{1.0f, 1, 3, 0.6f, 11}, {3.0f, 1, 4, 0.7f, 12}, {1.0f, 2, 0, 0.9f, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.zoom);
        ainight::trigger_data t = trigger(30, 2, 0, k.code, k.zoom);
        ainight::defaultOptions(t, &o);
        EXPECT_EQ(ainight::getCommonJsonParams(t, &o), 0);
        EXPECT_EQ(o.mode, k.mode);
        EXPECT_FLOAT_EQ(o.denoise_strength, k.denoise);
        EXPECT_EQ(o.word19, k.word);
        if (k.code == 1) EXPECT_EQ(o.camera_id, 7);
    }
}

}  // namespace
