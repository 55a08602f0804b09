// quorvel-sim's stage road on the portrait HDR conversion (sub-algorithm 1093): the pipeline's
// conversion stages around the face steps run the portrait library in order on one request and
// leave slot 0 an HLG image again, with the gamma tables published for the request.
#include <string>

#include "sim_harness.h"

using namespace simtest;

namespace {

class PortraitHdrSim : public Sim {};

TEST_F(PortraitHdrSim, ConversionStagesRunInPipelineOrder) {
    const fs::path root = linkedDeviceRoot();
    std::error_code ec;
    fs::remove(root / "standin/journal/libTZAlgoCamPortraitHDRTransform.log", ec);
    std::string stages;
    const struct {
        const char* name;
        const char* func;
        int type;
    } rows[] = {{"fbHdrConvertInit", "init", 0},           {"fbHdrConvertProcessH2S", "process", 78},
                {"fbHdrConvertProcessYUV2RGB", "process", 81}, {"fbHdrConvertProcessRGB2YUV", "process", 82},
                {"fbHdrConvertProcessS2H", "process", 79},     {"fbHdrConvertUninit", "uninit", 0}};
    const char* previous = nullptr;
    for (const auto& s : rows) {
        stages += std::string(previous ? ", " : "") + R"({"name": ")" + s.name + R"(", "dependencies": [)" +
                  (previous ? "\"" + std::string(previous) + "\"" : "") + R"(], "steps": [{"sub": 1093, "func": ")" +
                  s.func + "\"" + (s.type ? ", \"process_type\": " + std::to_string(s.type) : "") + "}]}";
        previous = s.name;
    }
    writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(",
        "frames": [{"generate": {"format": "P010", "width": 64, "height": 48}}],
        "params": {"ultra_hdr_enable": "1"}, "stages": [)" + stages + "]}");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json rep = report(dir_ / "out");
    json_object* pipe = get(rep.get(), "pipeline");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(num(pipe, "status"), 0);
    json_object* list = get(pipe, "stages");
    ASSERT_EQ(json_object_array_length(list), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(num(at(list, i), "status"), 0) << str(at(list, i), "name");
    EXPECT_EQ(str(get(rep.get(), "result"), "format"), "P010");
    json_object* values = get(get(rep.get(), "request"), "paramValues");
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

}  // namespace
