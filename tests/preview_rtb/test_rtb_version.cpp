// The version choice, one process per case (it is made once per process): the JSON support flag,
// the debug property with and without the host's switch, the probe of the camera's library and
// a probe that fails.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "RtbFixture.h"
#include "dizandroid/PropertyTable.h"
#include "rtb/APSRTBNodeInterface.h"
#include "rtb/v1/APSRTBNodeV1.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace {

using android::APSRTBNodeInterface;

// Collects failed checks as text, because a case runs in a child process whose exit status is what
// the parent judges. A check does not stop the run, so one pass can report several failures.
struct Outcome {
    std::vector<std::string> failures;
    void check(bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    }
    // _Exit skips destructors and exit handlers and need not flush stdio, so stderr is flushed by
    // hand. The node and log objects still on the caller's stack are not torn down.
    [[noreturn]] void finish() {
        for (const std::string& f : failures) std::fprintf(stderr, "FAILED: %s\n", f.c_str());
        std::fflush(stderr);
        std::_Exit(failures.empty() ? 0 : 1);
    }
};

// The camera id travels inside the frame, which the create info reaches through processData. The
// info lives just for this call; the frame and the pipeline stay the caller's.
android::DIZAlgoNode* createFor(int32_t cameraId, android::AlgoPreviewProcessData* frame, android::DIZAlgoPipeline* p) {
    frame->cameraId = cameraId;
    android::DIZNodeCreateInfo info;
    info.nodeName = "preview_rtb";
    info.processData = frame;
    info.pipeline = p;
    return APSRTBNodeInterface::create(&info);
}

// RTLD_NOLOAD gives a handle only if the library is already in the process. A hit still adds a
// reference, so it is closed again; otherwise asking would itself keep the library open.
bool loaded(const char* file) {
    const std::string path = NodeTestRoot::get().lib64(file);
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr) dlclose(h);
    return h != nullptr;
}

std::vector<std::string> lines(LogCapture& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const LogLine& l : log.take()) {
        const std::string m = NodeLogSwitch::message(l.text);
        if (m.compare(0, prefix.size(), prefix) == 0) out.push_back(m);
    }
    return out;
}

// The table below fills this by position, so inserting or reordering fields shifts its rows. A
// null json or property leaves that setting cleared; version and node are what the first creation
// must give.
struct Case {
    const char* name;
    int32_t cameraId;
    const char* json;      // support flag
    const char* property;  // "persist.camera.diz.bokeh.HR.suport"
    bool propEnable;
    const char* variant;   // "" staged library, "-" removed
    int version;
    bool node;
    std::vector<std::string> logged;  // "DIZ RTB" lines in order
};

// Runs one row in the child and ends the process through finish, so it does not return. The
// settings and the library staging must come before the first createFor, because that call makes
// the choice and later changes would come too late.
void runCase(const Case& c) {
    Outcome run;
    registerRtbTags();
    NodeLogSwitch logSwitch;
    LogCapture log;
    DIZJsonParser::clearJsonValues();
    dizandroid::clearProperties();
    if (c.json != nullptr) DIZJsonParser::setJsonInts("com.tavro.diz.tavro.bokeh.support", {std::atoi(c.json)});
    if (c.property != nullptr) dizandroid::setProperty("persist.camera.diz.bokeh.HR.suport", c.property);
    g_PropEnableFlag = c.propEnable;
    const char* file = c.cameraId != 0 ? "libarcsoft_dualcam_bokeh_frt_api.so" : kRtbFile;
    if (std::string(c.variant) == "-") NodeTestRoot::get().removeLibrary(file);
    else if (c.variant[0] != '\0') NodeTestRoot::get().useVariant(c.variant, file);
    android::DIZAlgoPipeline pipeline;
    RtbFrame frame(0);
    run.check(APSRTBNodeInterface::getVersion() == -1, "starts at -1");
    android::DIZAlgoNode* node = createFor(c.cameraId, &frame.data, &pipeline);
    run.check(APSRTBNodeInterface::getVersion() == c.version, "version " + std::to_string(APSRTBNodeInterface::getVersion()));
    run.check(g_rtbVersion.load() == c.version, "the exported word");
    run.check((node != nullptr) == c.node, "node");
    // Reads as an implication: the cast is tried only when the row expects this generation.
    // Casting a null node gives null, so a missing node fails here too.
    run.check(c.version != 2 || dynamic_cast<android::APSRTBNodeV2*>(node) != nullptr, "a generation-2 node");
    run.check(c.version != 1 || dynamic_cast<android::APSRTBNodeV1*>(node) != nullptr, "a generation-1 node");
    run.check(dynamic_cast<android::APSRTBNode*>(node) != nullptr || !c.node, "a node of the family");
    const auto got = lines(log, "");
    std::vector<std::string> rtbLines;
    for (const std::string& l : got)
        if (l.compare(0, 7, "DIZ RTB") == 0 || l.compare(0, 6, "dlopen") == 0 || l.compare(0, 8, "rtb node") == 0)
            rtbLines.push_back(l);
    // The whole list is compared, so an extra dlopen or rtb node line fails the row just like a
    // missing or reordered one. The failure text shows only the first line found.
    run.check(rtbLines == c.logged, "lines: " + (rtbLines.empty() ? std::string("none") : rtbLines.front()));
    run.check(!loaded(file), "nothing left open");  // generation 2 opens nothing, a probe closes its library
    if (c.version == 1) run.check(APSRTBNodeInterface::rtbQuickProcess(nullptr, nullptr, 0, nullptr) == -1, "quick -1");
    // A second creation: a made choice reads nothing, a failed probe probes again.
    const size_t lookups = DIZJsonParser::getLookupCount();
    // The first node goes before the second is made, so the version checked below has to outlast
    // the node whose creation chose it.
    if (node != nullptr) android::releaseAlgoNode(node);
    android::DIZAlgoNode* again = createFor(c.cameraId, &frame.data, &pipeline);
    if (c.version == -1) {
        run.check(lines(log, "dlopen").size() == 1, "probes again");
    } else {
        run.check(DIZJsonParser::getLookupCount() == lookups, "reads nothing the second time");
        run.check(APSRTBNodeInterface::getVersion() == c.version, "same version");
    }
    if (again != nullptr) android::releaseAlgoNode(again);
    run.finish();
}

// Gives only the fixed start of the error line; the loader's own text follows it, so the caller
// compares just this length.
std::string dlopenLine(const char* file) {
    return std::string("dlopen /odm/lib64/") + file + " failed!!! dlerror:";
}

TEST(RtbVersion, ChoiceCasesOneProcessEach) {
    // The threadsafe style starts the test binary afresh for each child instead of only forking,
    // so class statics begin at their initial values.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string rear = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";
    const std::string front = "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so";
    // The support flag gives version 2 for both cameras, yet the selected path differs: camera 0
    // gets the preview portrait library, camera 1 the front bokeh one. The same property value 1
    // gives version 0 with the switch clear and 2 with it set.
    const Case cases[] = {
        {"json rear", 0, "1", nullptr, false, "", 2, true,
         {"DIZ RTB select: /odm/lib64/libTZAlgoCamPreviewDualPortrait.so", "DIZ RTB version 2"}},
        {"json front", 1, "1", nullptr, false, "", 2, true,
         {"DIZ RTB select: " + front, "DIZ RTB version 2"}},
        {"property, switch clear", 0, nullptr, "1", false, "", 0, true,
         {"DIZ RTB select: " + rear, "DIZ RTB version 0"}},
        {"property, switch set", 0, nullptr, "1", true, "", 2, true,
         {"DIZ RTB select: /odm/lib64/libTZAlgoCamPreviewDualPortrait.so", "DIZ RTB version 2"}},
        {"probe without calibration type", 0, nullptr, nullptr, false, "rtb-v1", 1, true,
         {"DIZ RTB select: " + rear, "DIZ RTB version 1"}},
        {"front probe", 1, nullptr, nullptr, false, "", 0, true,
         {"DIZ RTB select: " + front, "DIZ RTB version 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(runCase(c), ::testing::ExitedWithCode(0), "");
    }
}

// A failed probe still yields a node of the family but must not fix the version: it stays at -1,
// and once the library is restored the next creation moves it to 0. Both creations share one
// child, since the choice belongs to the process.
TEST(RtbVersion, AFailedProbeLeavesTheChoiceOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Outcome run;
            registerRtbTags();
            NodeLogSwitch logSwitch;
            LogCapture log;
            NodeTestRoot::get().removeLibrary(kRtbFile);
            android::DIZAlgoPipeline pipeline;
            RtbFrame frame(0);
            android::DIZAlgoNode* node = createFor(0, &frame.data, &pipeline);
            run.check(node != nullptr && dynamic_cast<android::APSRTBNode*>(node) != nullptr, "a generation-0 node");
            run.check(APSRTBNodeInterface::getVersion() == -1, "still -1");
            const auto probe = lines(log, "dlopen");
            run.check(probe.size() == 1 && probe[0].compare(0, dlopenLine(kRtbFile).size(), dlopenLine(kRtbFile)) == 0,
                      "one error line");
            run.check(lines(log, "DIZ RTB version").empty(), "no version line");
            if (node != nullptr) android::releaseAlgoNode(node);
            NodeTestRoot::get().restore(kRtbFile);
            node = createFor(0, &frame.data, &pipeline);
            run.check(APSRTBNodeInterface::getVersion() == 0, "the next creation probes again");
            if (node != nullptr) android::releaseAlgoNode(node);
            run.finish();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
