// quorvel-sim on the Ultra HDR roads: the portrait conversion's stages (sub-algorithm 1093) in
// pipeline order, the whole road through the HDR transform's final and source stages, and the HDR
// transform's reference path through its wrapper record.
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

struct StageRow {
    const char* name;
    int sub;
    const char* func;
    int type;
};

// Stage records in a chain, each depending on the one before.
std::string chain(const std::vector<StageRow>& rows) {
    std::string stages;
    const char* previous = nullptr;
    for (const StageRow& s : rows) {
        stages += std::string(previous ? ", " : "") + R"({"name": ")" + s.name + R"(", "dependencies": [)" +
                  (previous ? "\"" + std::string(previous) + "\"" : "") + R"(], "steps": [{"sub": )" +
                  std::to_string(s.sub) + R"(, "func": ")" + s.func + "\"" +
                  (s.type ? ", \"process_type\": " + std::to_string(s.type) : "") + "}]}";
        previous = s.name;
    }
    return stages;
}

class UltraHdrSim : public Sim {
protected:
    // The report's request after every stage returned 0.
    json_object* stagesOk(const Json& rep, size_t count) {
        json_object* pipe = get(rep.get(), "pipeline");
        EXPECT_NE(pipe, nullptr);
        if (pipe == nullptr) return nullptr;
        EXPECT_EQ(num(pipe, "status"), 0);
        json_object* list = get(pipe, "stages");
        EXPECT_EQ(json_object_array_length(list), count);
        for (size_t i = 0; i < json_object_array_length(list); ++i)
            EXPECT_EQ(num(at(list, i), "status"), 0) << str(at(list, i), "name");
        return get(rep.get(), "request");
    }
};

TEST_F(UltraHdrSim, ConversionStagesRunInPipelineOrder) {
    const fs::path root = linkedDeviceRoot();
    std::error_code ec;
    fs::remove(root / "standin/journal/libTZAlgoCamPortraitHDRTransform.log", ec);
    const std::string stages = chain({{"fbHdrConvertInit", 1093, "init", 0},
                                      {"fbHdrConvertProcessH2S", 1093, "process", 78},
                                      {"fbHdrConvertProcessYUV2RGB", 1093, "process", 81},
                                      {"fbHdrConvertProcessRGB2YUV", 1093, "process", 82},
                                      {"fbHdrConvertProcessS2H", 1093, "process", 79},
                                      {"fbHdrConvertUninit", 1093, "uninit", 0}});
    writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(",
        "frames": [{"generate": {"format": "P010", "width": 64, "height": 48}}],
        "params": {"ultra_hdr_enable": "1"}, "stages": [)" + stages + "]}");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json rep = report(dir_ / "out");
    json_object* request = stagesOk(rep, 6);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(str(get(rep.get(), "result"), "format"), "P010");
    json_object* values = get(request, "paramValues");
    EXPECT_NE(get(values, "hdrTransformHLGGamma"), nullptr);
    EXPECT_NE(get(values, "fb_hdr_convert_global_object"), nullptr);
    // The four conversions in order, then the handle's release by the SDR-to-HDR stage.
    const std::string journal = readText(root / "standin/journal/libTZAlgoCamPortraitHDRTransform.log");
    size_t pos = 0;
    for (const char* step : {"transTypeFlag=0", "transTypeFlag=2", "transTypeFlag=3", "transTypeFlag=1",
                             "release hdrTransformFlag=1"}) {
        const size_t next = journal.find(step, pos);
        ASSERT_NE(next, std::string::npos) << step << "\n" << journal;
        pos = next;
    }
}

// The Ultra HDR road: the portrait conversion back to HLG on the output and on the JPEG-R source,
// then the HDR transform's final stage (71, the output's gain map and conversion record) and
// source stage (72, the source's NV21 image, gain map and P010 copy).
TEST_F(UltraHdrSim, UltraHdrRoadThroughPortraitAndCaptureStages) {
    const std::string stages = chain({{"fbHdrConvertInit", 1093, "init", 0},
                                      {"fbHdrConvertProcessH2S", 1093, "process", 78},
                                      {"fbHdrConvertProcessS2H_copyUltraHDR", 1093, "process", 80},
                                      {"fbHdrConvertProcessS2H", 1093, "process", 79},
                                      {"fbHdrConvertUninit", 1093, "uninit", 0},
                                      {"hdrTransformInit", 1088, "init", 0},
                                      {"hdrTransformProc", 1088, "process", 71},
                                      {"jpegrSrcCodec", 1088, "process", 72},
                                      {"hdrTransformUninit", 1088, "uninit", 0}});
    const std::string frame = R"({"generate": {"format": "P010", "width": 64, "height": 48}})";
    writeText(dir_ / "s.json", R"({"device_root": ")" + linkedDeviceRoot().string() + R"(", "frames": [)" + frame +
                                   R"(], "params": {"ultra_hdr_enable": "1"}, "ultra_hdr": true, "stages": [)" +
                                   stages + "]}");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json rep = report(dir_ / "out");
    json_object* request = stagesOk(rep, 9);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(str(get(rep.get(), "result"), "format"), "NV21");
    json_object* source = get(request, "ultraHdrSource");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(num(get(source, "nv21Image"), "format"), 17);
    EXPECT_EQ(num(get(source, "p010Image"), "format"), 54);
    EXPECT_EQ(num(get(source, "gainMap"), "width"), 32);
    EXPECT_EQ(num(get(source, "gainMap"), "height"), 24);
    json_object* output = get(request, "ultraHdrOutput");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(num(get(output, "gainMap"), "width"), 32);
    EXPECT_TRUE(json_object_get_boolean(get(output, "hdrTransformData")));

}

// The reference path through the wrapper record of row 84: an sRGB-in run (the switch cleared by
// it) and then an HLG-in run on its P010 result, which hands the gain map to the output record.
TEST_F(UltraHdrSim, ReferencePathSrgbInThenHlgIn) {
    const fs::path root = linkedDeviceRoot();
    std::error_code ec;
    fs::remove(root / "standin/journal/libTZAlgoCamHDRTransformQuick.log", ec);
    writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(",
        "frames": [{"generate": {"format": "P010", "width": 64, "height": 48}}],
        "params": {"ultra_hdr_enable": "true", "hdr_trans_srgb_in": "true"}, "ultra_hdr": true, "steps": [],
        "wrapper": {"algo": 84, "calls": ["ref_register", "ref_process", "ref_process", "ref_unregister"]}})");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json rep = report(dir_ / "out");
    json_object* calls = get(get(rep.get(), "wrapper"), "calls");
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << str(at(calls, i), "call");
    EXPECT_EQ(str(get(rep.get(), "result"), "format"), "NV21");
    json_object* output = get(get(rep.get(), "request"), "ultraHdrOutput");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(num(get(output, "gainMap"), "width"), 32);
    const std::string journal = readText(root / "standin/journal/libTZAlgoCamHDRTransformQuick.log");
    const size_t srgbIn = journal.find("transTypeFlag=1");
    ASSERT_NE(srgbIn, std::string::npos) << journal;
    EXPECT_NE(journal.find("transTypeFlag=0", srgbIn), std::string::npos) << journal;
}

}  // namespace
