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

const std::string kWideSensor =
    R"("metadata": [{"tag": "com.tavro.SensorName", "type": "byte", "values": [119, 105, 100, 101, 0]}], )";

class FaceRectifyV2Sim : public simtest::Sim {
protected:
    // The face record of one face, written to dir_/name; its path.
    std::string faceFile(const fdctest::FaceBox& face, const char* name, uint32_t frameW = 0, uint32_t frameH = 0) {
        const std::vector<uint8_t> record = fdctest::faceRecord(12072, 1, {face}, frameW, frameH);
        const fs::path file = dir_ / name;
        FILE* f = std::fopen(file.c_str(), "wb");
        if (f == nullptr) return {};
        std::fwrite(record.data(), 1, record.size(), f);
        std::fclose(f);
        return file.string();
    }
    // Runs a scenario of record 26 on one frame whose faces come from faces (extra: more fields
    // first); the report, the scenario run's output in dir_/out.
    simtest::Json runRow(const std::string& faces, const std::string& frame, const std::string& wrapper,
                         const std::string& extra = "") {
        if (root_.empty()) root_ = linkedDeviceRoot();
        simtest::writeText(dir_ / "fdc.json",
                           "{" + extra + "\"device_root\": \"" + root_.string() +
                               "\", \"face_info\": {\"steps\": [], \"byte_tags\": [{\"tag\": "
                               "\"com.tavro.PlatformFaceROIInfoDIZ\", \"file\": \"" + faces + "\"}]}, " +
                               "\"frames\": [{\"generate\": " + frame + "}], \"steps\": [], \"wrapper\": " + wrapper + "}");
        const fs::path out = dir_ / "out";
        fs::remove_all(out);
        fs::remove_all(root_ / "standin/journal");
        const auto r = run({(dir_ / "fdc.json").string(), "--out", out.string()});
        EXPECT_TRUE(r.exited && r.code == 0) << r.err;
        return report(out);
    }
    // Luma samples of the first w x h the run changed.
    int changedLuma(size_t samples) {
        const std::string in = simtest::readText(dir_ / "out" / "output_00.nv21");
        const std::string res = simtest::readText(dir_ / "out" / "result_00.nv21");
        EXPECT_EQ(in.size(), res.size());
        int changed = 0;
        for (size_t i = 0; i < in.size() && i < res.size() && i < samples; ++i) changed += in[i] != res[i] ? 1 : 0;
        return changed;
    }
    // Luma samples changed by a register-process-unregister run with this face; the library's journal.
    // extra: more scenario fields (first); lib: the stand-in whose journal is returned.
    int changedWith(const fdctest::FaceBox& face, std::string* journal, const std::string& extra = "",
                    const char* lib = "libFaceDistortionCorrection", const std::string& wrapperExtra = "") {
        const simtest::Json report = runRow(faceFile(face, "faces.bin"),
                                            R"({"format": "NV21", "width": 200, "height": 100, "pattern": "gradient"})",
                                            R"({"algo": 26, "calls": ["register", "process", "get_info", "unregister"],
             "journals": [")" + std::string(lib) + "\"]" + wrapperExtra + "}",
                                            extra);
        json_object* w = simtest::get(report.get(), "wrapper");
        if (w == nullptr) return -1;
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(simtest::num(simtest::at(simtest::get(w, "calls"), i), "status"), 0) << i;
        EXPECT_GE(simtest::num(simtest::at(simtest::get(w, "calls"), 2), "processTimeEstimate"), 25);
        *journal = simtest::wrapperJournal(w, lib);
        return changedLuma(200u * 100u);
    }
    // Puts the plain-entries build of the correction library in the device root.
    void usePlainEntriesLibrary() {
        root_ = linkedDeviceRoot();
        const fs::path lib = root_ / "odm/lib64/libFaceDistortionCorrection.so";
        fs::remove(lib);
        fs::create_symlink(
            fs::path(QUORVEL_BINARY_DIR) / "standin-variants/fdc-own-functions-only/odm/lib64" / lib.filename(), lib);
    }
    static size_t count(const std::string& journal, const std::string& head) {
        size_t n = 0;
        for (size_t at = journal.find(head); at != std::string::npos; at = journal.find(head, at + 1)) ++n;
        return n;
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
    usePlainEntriesLibrary();
    std::string journal;
    EXPECT_GT(changedWith({5, 30, 20, 20}, &journal, kWideSensor), 0) << "border face";
    EXPECT_NE(journal.find("FDC_APIProcess("), std::string::npos) << journal;
    EXPECT_EQ(changedWith({80, 30, 40, 30}, &journal, kWideSensor), 0) << "central face";
    EXPECT_EQ(journal.find("FDC_APIProcess("), std::string::npos) << journal;
}

// The first generation with its init held: central requests come back at once, the next border
// face joins the init and is corrected; the estimate starts at 50 and follows a 130 ms correction.
TEST_F(FaceRectifyV2Sim, HeldInitLeavesCentralFacesAndTheBorderFaceJoinsIt) {
    usePlainEntriesLibrary();
    const std::vector<uint8_t> border = fdctest::faceRecord(12072, 1, {{5, 30, 20, 20}});
    std::string values;
    for (uint8_t b : border) values += (values.empty() ? "" : ",") + std::to_string(b);
    const std::string slow = R"("sleep_ms": {"FDC_APIProcess": 130})";
    const simtest::Json report = runRow(
        faceFile({80, 30, 40, 30}, "central.bin"), R"({"format": "NV21", "width": 200, "height": 100, "pattern": "gradient"})",
        R"({"algo": 26, "journals": ["libFaceDistortionCorrection"], "calls": [
            {"call": "register", "controls": {"libFaceDistortionCorrection": {"init_gate": 1, )" + slow + R"(}}},
            "get_info", "process", "process",
            {"call": "process", "controls": {"libFaceDistortionCorrection": {)" + slow + R"(}},
             "metadata": [{"tag": "com.tavro.PlatformFaceROIInfoDIZ", "type": "byte", "values": [)" + values + R"(]}]},
            "get_info", "get_info", "unregister"]})",
        kWideSensor);
    json_object* w = simtest::get(report.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    json_object* calls = simtest::get(w, "calls");
    for (size_t i : {0, 2, 3, 4, 7}) EXPECT_EQ(simtest::num(simtest::at(calls, i), "status"), 0) << i;
    const std::string journal = simtest::wrapperJournal(w, "libFaceDistortionCorrection");
    EXPECT_EQ(count(journal, "FDC_APIInit("), 1u) << journal;
    EXPECT_EQ(count(journal, "FDC_APIProcess("), 1u) << "the central requests did not wait for the init: " << journal;
    EXPECT_GT(changedLuma(200u * 100u), 0) << "the border face corrected";
    EXPECT_EQ(simtest::num(simtest::at(calls, 1), "processTimeEstimate"), 50);
    // 50 -> 90 -> 110 for a correction of 130 ms; a slower machine's extra milliseconds shift both
    // (no upper bound: the rule is checked against the time measured).
    const int second = simtest::num(simtest::at(calls, 5), "processTimeEstimate");
    const int third = simtest::num(simtest::at(calls, 6), "processTimeEstimate");
    EXPECT_GE(second, 90);
    EXPECT_TRUE(third == (second + 2 * second - 50) / 2 || third == (second + 2 * second - 49) / 2) << second << " " << third;
}

// The light generation's reference path on a 1440 x 1080 frame: a face of the 720 x 540 record
// near the corner is scaled and held inside the frame, and the frame is corrected.
TEST_F(FaceRectifyV2Sim, LightGenerationCorrectsAFullSizeReferenceFrame) {
    const simtest::Json report = runRow(
        faceFile({700, 500, 100, 100}, "corner.bin", 720, 540),
        R"({"format": "NV21", "width": 1440, "height": 1080, "pattern": "gradient"})",
        R"({"algo": 26, "journals": ["libFDClite"], "calls": ["ref_register", "ref_process", "ref_unregister"]})");
    json_object* w = simtest::get(report.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(simtest::num(simtest::at(simtest::get(w, "calls"), i), "status"), 0) << i;
    const std::string journal = simtest::wrapperJournal(w, "libFDClite");
    EXPECT_NE(journal.find("lite face 0 1400 1000 39 79"), std::string::npos) << journal;
    EXPECT_GT(changedLuma(1440u * 1080u), 0);
}

}  // namespace
