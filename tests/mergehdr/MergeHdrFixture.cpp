#include "MergeHdrFixture.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTunelo.h"
#include "dizandroid/PropertyTable.h"
#include "standin_rt.h"

namespace android {

void MergeHdrTestAccess::reset() {
    HybridHDR& h = HybridHDR::getInstance();
    h.processTimeEstimate = 470;
    h.mLastProcessTime = 470;
    h.estimateTime = 270;
    h.runTimeMemSize = 160;
    h.bufferReuseFlag = 0;
    h.improveFrequencyFlag = 0;
    h.resetTriple();
}

void MergeHdrTestAccess::setTriple(int denoise, int cameraMode, int hdrMode) {
    HybridHDR& h = HybridHDR::getInstance();
    h.mLastInitDenoise = denoise;
    h.mLastInitCameraMode = cameraMode;
    h.mLastInitHdrMode = hdrMode;
}

void MergeHdrTestAccess::setParam(MergeHdrParam* param) { HybridHDR::getInstance().mParamPtr = param; }

int MergeHdrTestAccess::improveFrequency() { return HybridHDR::getInstance().improveFrequencyFlag; }

std::unique_ptr<HybridHDR> MergeHdrTestAccess::fresh() { return std::unique_ptr<HybridHDR>(new HybridHDR()); }

}  // namespace android

namespace mergehdrtest {

using namespace android;

void MergeHdrTest::SetUp() {
    dizfs::setDeviceRoot(root.root());
    DIZJsonParser::clearJsonValues();
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    DIZDump::mDumpEnable = false;
    DIZTunelo::clearCalls();
    DIZBufferManager::clearJournal();
    MergeHdrTestAccess::reset();
    root.removeControl(kLib);
    standin_control_reload(kLib);
    hdrtest::clearJournal(kLib);
    log.take();
}

void MergeHdrTest::TearDown() {
    mergeHdrUnregister(nullptr);
    EXPECT_EQ(standin_handle_count(kLib), 0);
    EXPECT_EQ(hdr.param(), nullptr);
    DIZJsonParser::clearJsonValues();
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    DIZDump::mDumpEnable = false;
    DIZMemTrace::clearFaults();
    root.removeControl(kLib);
    standin_control_reload(kLib);
    EXPECT_EQ(std::system(("rm -rf '" + root.root() + "/data/vendor/camera_dump' '" + root.root() +
                           "/odm/etc/camera/ashdr'")
                              .c_str()),
              0);
}

hdrtest::Capture MergeHdrTest::capture(std::vector<double> steps, int width, int height, const hdrtest::Meta& meta) {
    hdrtest::Capture c(steps, width, height, meta);
    c.pd().cameraId = 0;
    std::string ev = "[";
    for (size_t i = 0; i < steps.size(); ++i) ev += (i ? ", " : "") + std::to_string(static_cast<int>(steps[i] * 6));
    c.param("input_ev_list:", ev + "]");
    return c;
}

bool MergeHdrTest::logged(const std::string& text) { return loggedCount(text) != 0; }

size_t MergeHdrTest::loggedCount(const std::string& text) {
    for (LogLine& l : log.take()) lines.push_back(std::move(l));
    size_t n = 0;
    for (const LogLine& l : lines) n += l.text.find(text) != std::string::npos;
    return n;
}

size_t MergeHdrTest::loggedLine(const std::string& text) {
    loggedCount(text);
    size_t n = 0;
    for (const LogLine& l : lines) {
        const size_t at = l.text.find("()  ");
        n += at != std::string::npos && l.text.compare(at + 4, std::string::npos, text) == 0;
    }
    return n;
}

size_t MergeHdrTest::journalCount(const std::string& text) const {
    size_t n = 0;
    for (const std::string& l : journal()) n += l.find(text) != std::string::npos;
    return n;
}

void MergeHdrTest::control(const std::string& json) const {
    root.writeControl(kLib, json);
    standin_control_reload(kLib);
}

std::string MergeHdrTest::dumpDir() const { return root.root() + "/data/vendor/camera_dump/hdrdump/"; }

std::map<std::string, std::string> MergeHdrTest::dumpFiles() const {
    std::map<std::string, std::string> files;
    if (DIR* d = opendir(dumpDir().c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') files[e->d_name] = readFile(dumpDir() + e->d_name);
        }
        closedir(d);
    }
    return files;
}

std::string MergeHdrTest::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MergeHdrTest::fixture(const std::string& name) {
    return readFile(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/mergehdr/" + name);
}

}  // namespace mergehdrtest
