// Merge HDR requests on the stand-in library: NV21 bursts of the HDR tests' synthetic scene on
// the process's device root, the log, the library's journal and the state of the engine object.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "mergehdr/HybridHDR.h"
#include "standin_root.h"

namespace android {
// Puts the engine object back to its state at construction.
class MergeHdrTestAccess {
public:
    static void reset();
    static void setTriple(int denoise, int cameraMode, int hdrMode);
    static void setParam(MergeHdrParam* param);
    static int improveFrequency();
    // An engine object of its own, as constructed.
    static std::unique_ptr<HybridHDR> fresh();
};
}  // namespace android

namespace mergehdrtest {

constexpr const char* kLib = "libarcsoft_merge_hdr_denoise_api";
constexpr const char* kFile = "libarcsoft_merge_hdr_denoise_api.so";

class MergeHdrTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A rear-camera burst at the given brightness steps (EV list in sixths: 6 per step).
    static hdrtest::Capture capture(std::vector<double> steps, int width = 64, int height = 48,
                                    const hdrtest::Meta& meta = hdrtest::Meta::typical());
    bool logged(const std::string& text);
    size_t loggedCount(const std::string& text);
    // Lines whose message (after the function name) is exactly text.
    size_t loggedLine(const std::string& text);
    // Journal lines of the stand-in library since the fixture started (or the last clear).
    std::vector<std::string> journal() const { return hdrtest::journal(kLib); }
    bool journalHas(const std::string& text) const { return hdrtest::journalHas(text, kLib); }
    size_t journalCount(const std::string& text) const;
    void control(const std::string& json) const;
    std::string dumpDir() const;
    // The files of the dump folder, name -> contents.
    std::map<std::string, std::string> dumpFiles() const;
    static std::string readFile(const std::string& path);
    // A file of tests/fixtures/mergehdr.
    static std::string fixture(const std::string& name);

    const StandinRoot& root = hdrtest::hdrRoot();
    android::HybridHDR& hdr = android::HybridHDR::getInstance();
    LogMasksOn masks;
    LogCapture log;
    std::vector<LogLine> lines;
};

}  // namespace mergehdrtest
