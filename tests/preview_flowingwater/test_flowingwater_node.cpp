// The flowing water node: the library by the exposure property, frames passed untouched with the
// skip flag until the capture's last frame, whose run writes the library's mean of the frames
// fed; the image records by format, and a failed load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "StandinJournal.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "flowingwater/DIZFlowingWaterNode.h"

namespace {

using android::DIZFlowingWaterNode;
using android::DIZFrameFate;

// Messages of the node's tag at the level that begin with head and hold middle after it (the
// rest carries addresses).
size_t fwLines(const std::vector<LogLine>& lines, const std::string& level, const std::string& head,
               const std::string& middle = "") {
    size_t n = 0;
    // Compares the first head.size() characters and looks for middle from there on, so text inside
    // head can't count as middle. An empty middle accepts any message with the right beginning.
    for (const std::string& m : NodeLogSwitch::messages(lines, level, "ALGO_FLOWING_WATER"))
        n += m.compare(0, head.size(), head) == 0 && (middle.empty() || m.find(middle, head.size()) != std::string::npos);
    return n;
}

class FlowingWaterNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        // With this flag off the node doesn't follow the exposure property: in the table below
        // "2000" then still gives the water library.
        g_PropEnableFlag = true;
        before = DIZMemTrace::outstanding().count;
        // Emptied so that the tests can expect absolute call counts instead of differences.
        standin_journal_clear("libWaterMode");
        standin_journal_clear("libTrafficMode");
    }
    void TearDown() override {
        // The answer isn't checked here, unlike in tests about stopping: doUninit passes on the
        // release function's result, and a test may have made that an error or already stopped the
        // stream.
        stream.stop();
        // Undoes removeLibrary and useVariant, or the next test would load the replaced library or
        // find none.
        root->restore("libWaterMode.so");
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count("libWaterMode"), 0);
        EXPECT_EQ(standin_handle_count("libTrafficMode"), 0);
    }
    // The whole image has one luma value, so the mean of several frames is a single number that
    // one pixel can show. The last-frame parameter is left unset, not set to false, for the other
    // frames.
    static std::unique_ptr<PreviewTestFrame> frame(uint8_t luma, bool last, uint32_t format = DIZ_FMT_NV21) {
        auto f = std::make_unique<PreviewTestFrame>(1);
        f->addInput(format, 16, 8, 0, [luma](int, int) { return luma; }, format == DIZ_FMT_RAW16 ? 0 : 32);  // padded rows
        f->addOutput(format, 16, 8);
        if (last) f->setParam("capture_last_frame", "true");
        return f;
    }
    // Opens the stream with a frame that isn't the capture's last. A failed library load still
    // gives a node, so a non-null result doesn't mean that the library is there.
    DIZFlowingWaterNode* start() {
        auto f = frame(0, false);
        return static_cast<DIZFlowingWaterNode*>(stream.open("preview_flowing_water", pipeline, &f->data));
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<DIZFlowingWaterNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST_F(FlowingWaterNode, LibraryByTheExposureProperty) {
    // Unset and "0" choose the water library, while the non-zero values choose traffic, the
    // negative one included. The last row repeats "2000" with the switch off and gets water again.
    struct Case {
        bool propSwitch;
        const char* exposure;  // nullptr: unset
        const char* name;
        const char* lib;
        const char* version;  // the stand-in library's version text
    } const cases[] = {
        {true, nullptr, "flowing_water", "libWaterMode", "StandinWaterMode 1.0.0"},
        {true, "0", "flowing_water", "libWaterMode", "StandinWaterMode 1.0.0"},
        {true, "2000", "flowing_traffic", "libTrafficMode", "StandinTrafficMode 1.0.0"},
        {true, "-1", "flowing_traffic", "libTrafficMode", "StandinTrafficMode 1.0.0"},
        {false, "2000", "flowing_water", "libWaterMode", "StandinWaterMode 1.0.0"},
    };
    for (const Case& c : cases) {
        // The rows share their names, so the trace shows the row's index, taken from its distance
        // to the start of the array.
        SCOPED_TRACE(std::to_string(&c - cases));
        dizandroid::clearProperties();
        g_PropEnableFlag = c.propSwitch;
        if (c.exposure != nullptr) dizandroid::setProperty("ro.tavro.exposure.time", c.exposure);
        // Several rows load the same library, and each expects exactly one init call, so the
        // journal starts empty for every row.
        standin_journal_clear(c.lib);
        log.take();
        DIZFlowingWaterNode* node = start();
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->isProcessOnInputMem());
        EXPECT_STREQ(node->algoName(), c.name);
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, "fwInitHandle("), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, "fwSetLogStatus(1)"), 1u);
        const std::vector<LogLine> init = log.take();
        const std::string lib = std::string("/odm/lib64/") + c.lib + ".so";
        EXPECT_EQ(fwLines(init, "INFO", "loadlibrary:dlopen in " + lib + " sucessed"), 1u);
        EXPECT_EQ(fwLines(init, "INFO", std::string("algoName ") + c.name), 1u);
        const std::vector<std::string> info = NodeLogSwitch::messages(init, "INFO", "ALGO_FLOWING_WATER");
        // Compares whole messages, not beginnings, so additional text after the version would fail
        // as well.
        EXPECT_EQ(std::count(info.begin(), info.end(), std::string("algo: ") + c.name + " version:" + c.version), 1);
        EXPECT_TRUE(NodeLogSwitch::messages(init, "ERROR", "ALGO_FLOWING_WATER").empty());
        stream.stop();
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, "fwRelease("), 1u);
        EXPECT_EQ(fwLines(log.take(), "INFO", std::string("algo: ") + c.name + " release_function: ", " algoHandle: "),
                  1u);
    }
}

// The answers of the loader, the init, the stop and the image calls, with and without a library.
TEST_F(FlowingWaterNode, AnswersOfTheOperations) {
    auto f = frame(10, true);
    int rc = -1;
    auto* node = static_cast<DIZFlowingWaterNode*>(stream.open("preview_flowing_water", pipeline, &f->data, true, &rc));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(node->stopProcess(), 0);
    EXPECT_EQ(node->doInit(nullptr), -22);
    android::AlgoPreviewProcessData empty;
    // After this the node object is still there but has neither library nor handle, which is the
    // state the direct calls below start from.
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);  // released and closed
    log.take();
    // The load fails in four ways in turn: no function name, no such file, no such symbol, and a
    // symbol whose call answers 5. The first gives -22, the others -1, and the last two share one
    // message.
    EXPECT_EQ(node->doLoadlib(nullptr, "/odm/lib64/libWaterMode.so"), -22);
    EXPECT_EQ(fwLines(log.take(), "ERROR", "algoFunName "), 1u);
    EXPECT_EQ(node->doLoadlib("flowing_water_get_API", "/odm/lib64/libNoSuchMode.so"), -1);
    EXPECT_EQ(fwLines(log.take(), "ERROR", "loadlibrary: /odm/lib64/libNoSuchMode.so failed reason = "), 1u);
    EXPECT_EQ(node->doLoadlib("no_such_get_API", "/odm/lib64/libWaterMode.so"), -1);
    EXPECT_EQ(fwLines(log.take(), "ERROR", "loadlibrary:find image_algo_get_api failed!"), 1u);
    root->writeControl("libWaterMode", "{\"status\": {\"flowing_water_get_API\": 5}}");
    EXPECT_EQ(node->doLoadlib("flowing_water_get_API", "/odm/lib64/libWaterMode.so"), -1);
    EXPECT_EQ(fwLines(log.take(), "ERROR", "loadlibrary:find image_algo_get_api failed!"), 1u);
    root->clearControls();
    // Without a table every call is refused.
    EXPECT_EQ(node->stopProcess(), -22);
    EXPECT_EQ(node->singleProcessImage(&f->data), -22);
    EXPECT_EQ(node->getResultProcessImage(&f->data), -22);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_EQ(node->doFlowingwaterInit(1, "flowing_water"), 0);  // only logs the missing entries
    // With the control cleared the same load succeeds, which shows that the failed attempts don't
    // block a later one. It fills the table but creates no handle, so stopping is still refused.
    EXPECT_EQ(node->doLoadlib("flowing_water_get_API", "/odm/lib64/libWaterMode.so"), 0);
    EXPECT_EQ(node->stopProcess(), -22);  // a table, but no handle
    EXPECT_EQ(fwLines(log.take(), "INFO", "loadlibrary:dlopen in /odm/lib64/libWaterMode.so sucessed"), 1u);
}

// doUninit answers the release function's result; without a handle it answers 0.
TEST_F(FlowingWaterNode, UninitAnswersTheRelease) {
    // Both counters run on across tests, so the start values are kept and the expected step is
    // one.
    const int inits = android::DIZAlgoNode::baseInits(), uninits = android::DIZAlgoNode::baseUninits();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(android::DIZAlgoNode::baseInits(), inits + 1);  // the base's first
    // Makes the library's release answer 3, a value that must come back unchanged through doUninit
    // and the stream's stop.
    root->writeControl("libWaterMode", "{\"status\": {\"fwRelease\": 3}}");
    EXPECT_EQ(stream.stop(), 3);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    root->clearControls();
    standin_handles_release("libWaterMode");
    // The second start finds no library and gets no handle. There is nothing to release, so the
    // stop answers 0.
    root->removeLibrary("libWaterMode.so");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(stream.stop(), 0);
}

// doUninit closes the library itself; the node's end closes nothing more.
TEST_F(FlowingWaterNode, UninitClosesTheLibrary) {
    DIZFlowingWaterNode* node = start();
    ASSERT_NE(node, nullptr);
    android::AlgoPreviewProcessData empty;
    // Called on the node directly, so that the stop further down meets a node whose library is
    // already closed. A second close would raise the journal's count to 2.
    EXPECT_EQ(node->doUninit(&empty), 0);
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "fwRelease("), 1u);
    EXPECT_EQ(standintest::journalCount("libWaterMode", "dlclose"), 1u);
    stream.stop();
    EXPECT_EQ(standintest::journalCount("libWaterMode", "dlclose"), 1u);
}

// A second init releases the first handle and closes the first load before it loads the
// library again; every load is closed in the end.
TEST_F(FlowingWaterNode, ASecondInitReleasesTheFirstHandle) {
    DIZFlowingWaterNode* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(0, false);
    // Inits again with no uninit between. The counts must then be two inits, one release and one
    // close; the stop brings releases and closes to two each, so the handles balance.
    EXPECT_EQ(node->doInit(&f->data), 0);
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "fwInitHandle("), 2u);
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "fwRelease("), 1u);
    EXPECT_EQ(standintest::journalCount("libWaterMode", "dlclose"), 1u);
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "fwRelease("), 2u);
    EXPECT_EQ(standintest::journalCount("libWaterMode", "dlclose"), 2u);
    EXPECT_EQ(standin_handle_count("libWaterMode"), 0);
}

TEST_F(FlowingWaterNode, InitFrameAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    {
        // Each step has a counter in its own block, so the text it compares holds that step's
        // sections alone.
        TraceCounters trace;
        log.take();
        ASSERT_NE(start(), nullptr);
        // The text is compared whole, so a nested or repeated section would fail too.
        EXPECT_EQ(trace.sections(), "DIZ FW doInit,)");
        size_t scopes = 0;
        for (const LogLine& l : log.take()) scopes += NodeLogSwitch::message(l.text).rfind("mem: flowingWaterNode ", 0) == 0;
        EXPECT_EQ(scopes, 1u);
    }
    auto last = frame(90, true);
    {
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&last->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(trace.sections(), "DIZ FW doProcess,)");
    }
    {
        TraceCounters trace;
        stream.stop();
        EXPECT_EQ(trace.sections(), "DIZ FW doUninit,)");
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

// A table without its entries: each missing one is named; without a handle the release is refused.
TEST_F(FlowingWaterNode, LibraryEntriesThatAreMissing) {
    struct Case {
        const char* variant;
        // Compared as a complete list: the order counts, and an additional error line fails the
        // case.
        std::vector<std::string> errors;
    } const cases[] = {
        // Without a table the init still goes on and finds every entry missing.
        {"flowing_water-noapi",
         {"loadlibrary:find image_algo_get_api failed!", "algo: flowing_water function get_version is null",
          "algo: flowing_water function init_handle is null", "algo: flowing_water function set_log_status is null"}},
        {"flowing_water-bare",
         {"algo: flowing_water function get_version is null", "algo: flowing_water function init_handle is null",
          "algo: flowing_water function set_log_status is null"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // The variant must be in place before start(), because the init is what loads the library.
        root->useVariant(c.variant, "libWaterMode.so");
        log.take();
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_FLOWING_WATER"), c.errors);
        stream.stop();
        // No handle was created, so the stop logs the release as an error instead of calling the
        // library.
        EXPECT_EQ(fwLines(log.take(), "ERROR", "algo: flowing_water release_function: ", " algoHandle: "), 1u);
        root->restore("libWaterMode.so");
    }
    // Without stop and result entries the last frame's two calls are refused.
    root->useVariant("flowing_water-nostop", "libWaterMode.so");
    // This variant fails later than the two above: the missing entries show when a last frame
    // needs them. That frame is still delivered, with one error for the stop and one for the
    // result.
    ASSERT_NE(start(), nullptr);
    auto last = frame(90, true);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&last->data).fate, DIZFrameFate::Delivered);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(fwLines(lines, "ERROR", "algo:flowing_water handle ", " stop_process:"), 1u);
    EXPECT_EQ(fwLines(lines, "ERROR", "algo:flowing_water handle ", " api.get_process_image_result "), 1u);
    stream.stop();
}

TEST_F(FlowingWaterNode, LastFramesRunTheLibraryOthersPassWithTheSkipFlag) {
    ASSERT_NE(start(), nullptr);
    // The library sees the last frames alone. The first gives the mean 100, the second (100 + 200)
    // / 2 = 150. Had the 50 been fed too, the first result would be 75, so the values also prove
    // that the other frames are left out.
    struct Step {
        uint8_t luma;
        bool last;
        uint8_t result;  // luma after the node
    } const steps[] = {{50, false, 50}, {100, true, 100}, {80, false, 80}, {200, true, 150}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        auto f = frame(s.luma, s.last);
        void* in = f->data.inputImages[0].imageBuffer;
        log.take();
        const auto r = stream.driver->runFrame(&f->data);
        const std::vector<LogLine> lines = log.take();
        // The state is 0 on arrival for every frame, also for the one after a run, so a run
        // doesn't carry over into the next frame.
        EXPECT_EQ(fwLines(lines, "INFO", std::string("captureFrameOrder ") + (s.last ? "1" : "0") + " algoState 0"), 1u);
        EXPECT_EQ(fwLines(lines, "INFO", "captureFrameOrder DIZ_CAPTURE_FRAME_LAST"), s.last ? 1u : 0u);
        // Despite its wording, this line is logged for the frames that are not the last.
        EXPECT_EQ(fwLines(lines, "INFO", "first frame coming in as FRAME_LAST, bypass algo process"), s.last ? 0u : 1u);
        EXPECT_EQ(fwLines(lines, "INFO", "flowingWaterProcess X, process time "), 1u);
        // The 16 x 8 NV21 image, rows of 32 bytes, planes 0 and 1, run and read back.
        EXPECT_EQ(fwLines(lines, "INFO", "algo:flowing_water width 16 height 8 stride 32 scan_line ", " plane_num 2 data[0] "),
                  s.last ? 2u : 0u);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        // The flag is set on all four frames, those the library has processed included.
        EXPECT_EQ(f->data.faceBeautyFlag, 1);
        // The bottom right pixel of the 16 x 8 image. Its row starts at 7 x 32 = 224, so a result
        // written without regard to the padding would miss it.
        EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 7)[15], s.result);
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
        EXPECT_EQ(stream.node->algoState(), 0);
    }
    // Two of the four frames are last ones, and each makes one start, one process and one stop
    // call.
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "fwStartProcess("), 2u);
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "fwStopProcess("), 2u);
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "process 16x8 planes 2 format 4 stride 32 frame 0 0 16 8"), 2u);
    // Every run stopped within its frame: the teardown stops nothing more.
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "fwStopProcess("), 2u);
}

TEST_F(FlowingWaterNode, ImageRecordsByFormat) {
    DIZFlowingWaterNode* node = start();
    ASSERT_NE(node, nullptr);
    // Maps each frame format to the code in the library's record. The 4 for 0x11 is the same
    // "format 4" that the library journals for the NV21 frames above.
    struct Case {
        uint32_t format, code, planes;
    } const cases[] = {{0x11, 4, 2}, {0x23, 5, 2}, {0x20, 10, 1}};
    size_t unconfigured = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        DizBufferPlanes planes;
        planes.format = c.format;
        planes.width = 16;
        planes.height = 8;
        planes.planeCount = c.planes;
        // Sized for rows of 16 bytes: 8 rows of luma make 128 bytes, 4 rows of chroma make 64.
        uint8_t y[128], uv[64];
        planes.planes[0] = {y, 8, 16, 1, 0, {}};
        // Filled in for the one-plane format as well, where planeCount is 1. The record must then
        // leave its second plane at null and height 0, which shows that the count decides and not
        // the pointer.
        planes.planes[1] = {uv, 4, 16, 2, 0, {}};
        android::FlowingWaterImage image;
        log.take();
        EXPECT_EQ(node->prepareImage(&planes, &image), 0);
        // The two-plane line names the record's plane addresses in order.
        char tail[96];
        // How %p prints an address, above all a null one, depends on the C library, so the
        // expected text is built with the same conversion instead of being written out.
        std::snprintf(tail, sizeof(tail), " data[0] %p, [1] %p [2] %p", static_cast<void*>(y), static_cast<void*>(uv),
                      nullptr);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(fwLines(lines, "INFO", "algo:flowing_water width 16 height 8 ", tail), c.planes == 2 ? 1u : 0u);
        // Summed over the three formats and checked after the loop: exactly one line is expected
        // in total.
        unconfigured += NodeLogSwitch::count(lines, "bayer pattern not config !!!");
        EXPECT_EQ(image.format, c.code);
        EXPECT_EQ(image.one, 1u);
        EXPECT_EQ(image.planes[0].data, y);
        EXPECT_EQ(image.planes[0].stride, 16u);
        EXPECT_EQ(image.planes[1].data, c.planes == 2 ? uv : nullptr);
        EXPECT_EQ(image.planes[1].height, c.planes == 2 ? 4u : 0u);
    }
    EXPECT_EQ(unconfigured, 1u);
    EXPECT_EQ(node->prepareImage(nullptr, nullptr), -22);
}

TEST_F(FlowingWaterNode, WithoutLibraryLastFramesAreNotHandedBack) {
    root->removeLibrary("libWaterMode.so");
    // A missing library doesn't fail the start; the load error is in the log and the node goes on
    // without a table.
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "loadlibrary: /odm/lib64/libWaterMode.so failed reason"), 1u);
    auto plain = frame(60, false);
    // A frame that isn't the last needs no library, so it passes as usual.
    EXPECT_EQ(stream.driver->runFrame(&plain->data).fate, DIZFrameFate::Delivered);
    auto last = frame(60, true);
    const auto r = stream.driver->runFrame(&last->data);
    EXPECT_EQ(r.status, -1);
    // The failed last frame isn't delivered at all, so the caller has to look at the status and
    // must not wait for the frame.
    EXPECT_EQ(r.deliveries, 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "startProcess failed, ret = -1"), 1u);
}

// A node the host destroys without an uninit (a stream torn down early) still releases the
// handle and closes the library.
TEST_F(FlowingWaterNode, DestroyedWithoutUninitClosesTheLibrary) {
    const std::string path = dizfs::devicePath("/odm/lib64/libWaterMode.so");
    // RTLD_NOLOAD gives a handle only if the library is already loaded, and that handle adds a
    // reference, hence the dlclose. In that case the check at the end could not tell whether the
    // node closed its own load, so the test is skipped.
    if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    ASSERT_NE(start(), nullptr);
    // Makes sure there is a handle to release before the node is destroyed.
    ASSERT_EQ(standin_handle_count("libWaterMode"), 1);
    // The driver goes first, so that it doesn't outlive the node it drives.
    stream.driver.reset();
    android::releaseAlgoNode(stream.node);
    // The node is gone, so the pointer is cleared before TearDown stops the stream again.
    stream.node = nullptr;
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "fwRelease("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls("libWaterMode", "fwStopProcess("), 0u) << "no run was started";
    // Null means that the last reference is gone and the library is unloaded, which the journal's
    // release count alone would not show.
    void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(loaded, nullptr);
    if (loaded != nullptr) dlclose(loaded);
}

}  // namespace
