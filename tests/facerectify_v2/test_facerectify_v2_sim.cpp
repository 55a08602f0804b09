// quorvel-sim driving record 26 on the staged correction library (its first-generation algorithm
// table: version 2), as the host does on a rear capture: a face near the border is corrected, a
// central one is left alone; at process type 12 the light generation corrects the capture; a
// library of plain entries only takes the first generation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "FdcTagBuilders.h"
#include "sim_harness.h"

namespace {

namespace fs = std::filesystem;

class FaceRectifyV2Sim : public simtest::Sim {
protected:
    // Luma samples changed by a register-process-unregister run with this face; the library's journal.
    // extra: more scenario fields (first); lib: the stand-in whose journal is returned.
    int changedWith(const fdctest::FaceBox& face, std::string* journal, const std::string& extra = "",
                    const char* lib = "libFaceDistortionCorrection", const std::string& wrapperExtra = "") {
        const std::vector<uint8_t> record = fdctest::faceRecord(12072, 1, {face});
        const fs::path faceFile = dir_ / "faces.bin";
        FILE* f = std::fopen(faceFile.c_str(), "wb");
        if (f == nullptr) return -1;
        std::fwrite(record.data(), 1, record.size(), f);
        std::fclose(f);
        if (root_.empty()) root_ = linkedDeviceRoot();
        simtest::writeText(dir_ / "fdc.json",
                           "{" + extra + "\"device_root\": \"" + root_.string() +
                               "\", \"face_info\": {\"steps\": [], \"byte_tags\": [{\"tag\": "
                               "\"com.tavro.PlatformFaceROIInfoDIZ\", \"file\": \"" + faceFile.string() + "\"}]}, " + R"(
 "frames": [{"generate": {"format": "NV21", "width": 200, "height": 100, "pattern": "gradient"}}],
 "steps": [],
 "wrapper": {"algo": 26, "calls": ["register", "process", "get_info", "unregister"],
             "journals": [")" + std::string(lib) + "\"]" + wrapperExtra + "}}");
        const fs::path out = dir_ / "out";
        fs::remove_all(out);
        fs::remove(root_ / "standin/journal" / (std::string(lib) + ".log"));
        const auto r = run({(dir_ / "fdc.json").string(), "--out", out.string()});
        EXPECT_TRUE(r.exited && r.code == 0) << r.err;
        const simtest::Json report = this->report(out);
        json_object* w = simtest::get(report.get(), "wrapper");
        if (w == nullptr) return -1;
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(simtest::num(simtest::at(simtest::get(w, "calls"), i), "status"), 0) << i;
        EXPECT_GE(simtest::num(simtest::at(simtest::get(w, "calls"), 2), "processTimeEstimate"), 25);
        *journal = simtest::wrapperJournal(w, lib);
        const std::string in = simtest::readText(out / "output_00.nv21");
        const std::string res = simtest::readText(out / "result_00.nv21");
        EXPECT_EQ(in.size(), res.size());
        int changed = 0;
        for (size_t i = 0; i < in.size() && i < res.size() && i < 200u * 100u; ++i) changed += in[i] != res[i] ? 1 : 0;
        return changed;
    }
    fs::path root_;
};

TEST_F(FaceRectifyV2Sim, CorrectsABorderFaceAndBypassesACentralOne) {
    std::string journal;
    EXPECT_GT(changedWith({5, 30, 20, 20}, &journal), 0) << "border face";
    EXPECT_NE(journal.find("v2 mode="), std::string::npos) << journal;
    EXPECT_EQ(changedWith({80, 30, 40, 30}, &journal), 0) << "central face";
    EXPECT_EQ(journal.find("v2 mode="), std::string::npos) << "the library is not asked";
}

// Process type 12: the light generation corrects the capture through its turned copy.
TEST_F(FaceRectifyV2Sim, ProcessTypeTwelveTakesTheLightGenerationsCapturePath) {
    std::string journal;
    EXPECT_GT(changedWith({5, 30, 20, 20}, &journal,
                          R"("metadata": [{"tag": "android.statistics.faceRectangles", "type": "int32",
                                           "values": [5, 30, 25, 50]}], )",
                          "libFDClite", R"(, "process_params": {"process_type": "12"})"),
              0);
    EXPECT_NE(journal.find("FDC_APIProcess("), std::string::npos) << journal;
}

// A library without either algorithm table: version 1, whose init thread the first border face joins.
TEST_F(FaceRectifyV2Sim, PlainEntriesTakeTheFirstGeneration) {
    root_ = linkedDeviceRoot();
    const fs::path lib = root_ / "odm/lib64/libFaceDistortionCorrection.so";
    fs::remove(lib);
    fs::create_symlink(fs::path(QUORVEL_BINARY_DIR) / "standin-variants/fdc-own-functions-only/odm/lib64" / lib.filename(),
                       lib);
    const std::string sensor =
        R"("metadata": [{"tag": "com.tavro.SensorName", "type": "byte", "values": [119, 105, 100, 101, 0]}], )";
    std::string journal;
    EXPECT_GT(changedWith({5, 30, 20, 20}, &journal, sensor), 0) << "border face";
    EXPECT_NE(journal.find("FDC_APIProcess("), std::string::npos) << journal;
    EXPECT_EQ(changedWith({80, 30, 40, 30}, &journal, sensor), 0) << "central face";
    EXPECT_EQ(journal.find("FDC_APIProcess("), std::string::npos) << journal;
}

}  // namespace
