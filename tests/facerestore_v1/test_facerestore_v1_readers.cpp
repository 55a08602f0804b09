// Face restore, first generation: the configuration, simulation-file and simulation-name readers,
// and the face labels drawn into a picture.
#include <gtest/gtest.h>

#include <json.h>

#include "facerestore/common/FrDebugOverlay.h"
#include "facerestore/v1/FaceRestoreV1Config.h"
#include "facerestore/v1/FaceRestoreV1Debug.h"

namespace {

namespace fr1 = android::facerestorev1;

TEST(FaceRestoreV1Readers, AlphaFusionArraysFillOnlyWhatTheyHold) {
    struct Row {
        const char* name;
        const char* json;
        int32_t iso[4];
        float alpha[5];
    };
    const Row rows[] = {
        {"full", R"({"alphaFusionISOThreshold":[1,2,3,4],"alphaFusion":[0.1,0.2,0.3,0.4,0.5]})", {1, 2, 3, 4},
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},
        {"short", R"({"alphaFusionISOThreshold":[1,2,3],"alphaFusion":[0.5]})", {1, 2, 3, 19000},
         {0.5f, 1.0f, 1.0f, 1.0f, 0.6f}},
        {"long", R"({"alphaFusionISOThreshold":[1,2,3,4,5,6],"alphaFusion":[0,0,0,0,0,9,9]})", {1, 2, 3, 4},
         {0, 0, 0, 0, 0}},
        {"no iso array: weights untouched", R"({"alphaFusion":[0,0,0,0,0]})", {400, 6400, 12800, 19000},
         {1.0f, 1.0f, 1.0f, 1.0f, 0.6f}},
        {"not an array", R"({"alphaFusionISOThreshold":7,"alphaFusion":[0,0,0,0,0]})", {400, 6400, 12800, 19000},
         {1.0f, 1.0f, 1.0f, 1.0f, 0.6f}},
    };
    for (const Row& r : rows) {
        fr1::FaceRestoreInitParam_t init{};
        const int32_t iso[4] = {400, 6400, 12800, 19000};
        const float alpha[5] = {1.0f, 1.0f, 1.0f, 1.0f, 0.6f};
        std::copy(iso, iso + 4, init.alphaFusionISOThreshold);
        std::copy(alpha, alpha + 5, init.alphaFusion);
        json_object* root = json_tokener_parse(r.json);
        ASSERT_NE(root, nullptr) << r.name;
        fr1::readAlphaFusion(root, init);
        json_object_put(root);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(init.alphaFusionISOThreshold[i], r.iso[i]) << r.name << " " << i;
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(init.alphaFusion[i], r.alpha[i]) << r.name << " " << i;
    }
}

TEST(FaceRestoreV1Readers, IsoThresholdsTakeTheirDefaultsForMissingKeys) {
    struct Row {
        const char* name;
        const char* json;
        int32_t normal[4];
        int32_t beauty[4];
    };
    const Row rows[] = {
        {"empty", "{}", {2800, 10000, 15000, 20000}, {2800, 10000, 15000, 20000}},
        {"some", R"({"midISOThreshold":5,"topISOThresholdWithFB":7})", {2800, 5, 15000, 20000},
         {2800, 10000, 15000, 7}},
    };
    for (const Row& r : rows) {
        fr1::IsoThresholds got{{1, 1, 1, 1}, {1, 1, 1, 1}};
        json_object* root = json_tokener_parse(r.json);
        ASSERT_NE(root, nullptr) << r.name;
        fr1::readIsoThresholds(root, got);
        json_object_put(root);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got.normal[i], r.normal[i]) << r.name << " " << i;
            EXPECT_EQ(got.beauty[i], r.beauty[i]) << r.name << " " << i;
        }
    }
}

TEST(FaceRestoreV1Readers, FbSimulationLevelIsTheSecondValueAfterTheHeader) {
    struct Row {
        const char* text;
        uint32_t level;
    };
    const Row rows[] = {
        {"FbParams:\nsmooth\n5\nsimulation\n2\nwhiten\n9\n", 2},
        {"junk\nmore\nFbParams:\na\n1\nb\n3\n", 3},
        {"a\n1\nb\n3\n", 0},                  // no header line
        {"FbParams:\na\n1\n", 0},             // no second pair
        {"FbParams:\na\n1\nb\nx7\n", 0},      // not a number
        {"FbParams:\na\n1\nb\n99999999999\n", UINT32_MAX},
        {"", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(fr1::fbSimulationLevel(r.text), r.level) << r.text;
}

TEST(FaceRestoreV1Readers, SimulationNamesGiveTheirPrefixAndIso) {
    struct Row {
        const char* name;
        bool hasName;
        const char* prefix;
        bool hasIso;
        int32_t iso;
    };
    const Row rows[] = {
        {"face01_4000x3000_rear_iso-3200_a.yuv", true, "face01", true, 3200},
        {"face01_4000x3000_rear_iso-3200.yuv", false, "", true, 3200},       // four fields
        {"face01_4000x3000_rear.yuv", false, "", false, 0},                  // three fields
        {"a_b_c_iso_e.yuv", true, "a", false, 0},                            // fourth field too short
        {"a_b_c_iso-123456789012345678901234567_e.yuv", true, "a", false, 0},  // too long
        {"a_b_c_isoxx_e", true, "a", false, 0},                              // no '-'
        {"a_b_c_iso-99999999999_e", true, "a", true, INT32_MAX},
        {"a_b_c_d_e_f.yuv", false, "", false, 0},
    };
    for (const Row& r : rows) {
        const fr1::SimulationName got = fr1::parseSimulationName(r.name);
        EXPECT_EQ(got.hasName, r.hasName) << r.name;
        EXPECT_EQ(got.name, r.prefix) << r.name;
        EXPECT_EQ(got.hasIso, r.hasIso) << r.name;
        EXPECT_EQ(got.iso, r.iso) << r.name;
    }
}

// A label runs along the luma rows, whatever the chroma plane's own row stride.
TEST(FaceRestoreV1Labels, RunAlongTheLumaStride) {
    constexpr int32_t W = 120, S = 128, H = 48;
    std::vector<uint8_t> luma(static_cast<size_t>(S) * H, 7), chroma(static_cast<size_t>(S) * H / 2, 7);
    std::vector<uint8_t> expected = luma;
    Image image;
    image.imageWidth = W, image.imageHeight = H, image.numPlane = 2;
    image.planes[0] = {W, H, S, H, S * H, 0, luma.data()};
    image.planes[1] = {W, H / 2, S / 2, H / 2, S * H / 4, 0, chroma.data()};
    fr1::FaceRestoreInputParam_t in{};
    in.faceNum = 1;
    in.faces[0] = {0, 12, 4, 20, 10, 0, 0, 0};
    fr1::FaceRestoreOutputParam_t out{};
    out.faceNum = 1;
    out.faces[0].faceID = 0;
    out.faces[0].blurDetectLevel = 2;
    fr1::drawFaceLabels(image, in, out, true);
    fr1::printTextFD("FaceID: 0, blurDetectLevel: 2, doDeblur: 0, doFaceSR: 0", expected.data(), 12, 14, S, H);
    EXPECT_NE(expected, std::vector<uint8_t>(expected.size(), 7));
    EXPECT_TRUE(luma == expected);
}

}  // namespace
