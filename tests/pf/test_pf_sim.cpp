// quorvel-sim driving record 7 (automatic correction, generation 0) as the host does on a gradient
// capture (a dark one, so the automatic set applies): the engine corrects it, and AE compensation
// without faces leaves it.
#include <gtest/gtest.h>

#include <string>

#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;

class PfSim : public simtest::Sim {
protected:
    // Runs record 7 on a 64 x 48 capture with the given metadata; the engine's journal and the
    // number of luma samples the run changed.
    void runPf(const std::string& metadata, std::string* journal, int* changed) {
        const std::string root = linkedDeviceRoot().string();
        simtest::writeText(dir_ / "s.json", "{\"device_root\": \"" + root + "\", " + R"(
 "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48, "pattern": "gradient", "ev": -2}}],
 "steps": [], "metadata": )" + metadata + R"(,
 "wrapper": {"algo": 7, "calls": ["register", "process", "get_info", "unregister"],
             "journals": ["libPerfectlyClearCrux"]}})");
        const auto r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_TRUE(r.exited && r.code == 0) << r.err;
        simtest::Json report = this->report(dir_ / "out");
        json_object* w = get(report.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(simtest::at(get(w, "calls"), i), "status"), 0) << i;
        *journal = simtest::wrapperJournal(w, "libPerfectlyClearCrux");
        const std::string in = simtest::readText(dir_ / "out" / "output_00.nv21");
        const std::string out = simtest::readText(dir_ / "out" / "result_00.nv21");
        ASSERT_EQ(in.size(), out.size());
        *changed = 0;
        for (size_t i = 0; i < size_t(64) * 48; ++i) *changed += in[i] != out[i];
    }
};

TEST_F(PfSim, EngineCorrectsTheCapture) {
    std::string journal;
    int changed = 0;
    runPf(R"([{"tag": "com.tavro.pf.colortemperature", "type": "int32", "values": [5000]}])", &journal, &changed);
    EXPECT_NE(journal.find("correct 64x48 stride 64 format 8 reserved 0 enable 1 "), std::string::npos) << journal;
    EXPECT_GT(changed, 0) << journal;
}

TEST_F(PfSim, AeCompensationWithoutFacesLeavesTheCapture) {
    std::string journal;
    int changed = 0;
    runPf(R"([{"tag": "com.tavro.pf.colortemperature", "type": "int32", "values": [5000]},
              {"tag": "com.tavro.pf.AECompensation", "type": "int32", "values": [2]}])",
          &journal, &changed);
    EXPECT_EQ(journal.find("correct "), std::string::npos) << journal;
    EXPECT_EQ(changed, 0);
}

}  // namespace
